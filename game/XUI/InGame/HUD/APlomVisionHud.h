#pragma once
// The paint-vision overlay ("plomvision.xur"), pushed by the hero while the
// player holds the vision input: hero 0 fades out, the overlay and the pointer
// cursor take the hero's paint colour, and the scene pops itself once the input
// is released during play. Leaving it brings the hero back and tells its follow
// camera to leave vision.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"

class APlomVisionHud : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomVisionHud, Varen::TXUIScene)

public:
	// Load-order id of the tinted element in "plomvision.xur".
	static constexpr TINT ID_Tint = 1;
	// Rate of the hero model's fades out and back in.
	static constexpr TFLOAT HERO_FADE_RATE = 10.0f;

	APlomVisionHud() = default;
	// The cursor leaves its vision look and is disabled.
	~APlomVisionHud() override;

	// The hero colour index last applied (16 for ink).
	TUINT32 GetColour() const { return m_uiColour; }

	// ---- T2GUIElement ----
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	void OnCreated() override;

	// ---- TXUIScene ----
	void TransFrom() override;
	void TransBackTo() override;
	void OnTransBackToComplete() override;
	void OnTransBackFromComplete() override;

private:
	// Tints the overlay and the vision cursor with hero 0's paint colour.
	void ApplyColour();

	TUINT32 m_uiColour = 0;
};
