#pragma once
// A small scene floating over the world where points were earned: the points with their
// multiplier, a name and an optional bonus line, or a plain message, fading out over the last
// fifth of the score display time. The main HUD owns four; the game status picks one per event.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/XUI/TXUIScene.h"

class APlomScoreFloatHud : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomScoreFloatHud, Varen::TXUIScene)

public:
	static constexpr TINT TEXTLENGTH = 256;
	// The text fades out once this fraction of its display time is left.
	static constexpr TFLOAT FADEFRACTION = 0.2f;
	// Size of the GUI canvas whose quarters the split-screen players see.
	static constexpr TFLOAT CANVASWIDTH = 1920.0f;
	static constexpr TFLOAT CANVASHEIGHT = 1080.0f;

	APlomScoreFloatHud();
	~APlomScoreFloatHud() override;

	// ---- TXUIScene ----
	void Tick(TFLOAT a_fDeltaTime) override;

	// Player 0..3 in whose view the text floats.
	void SetPlayer(TUINT8 a_uiPlayer);
	// Points (with "+" above 0), the multiplier and its name above 1, the bonus and its text
	// when the bonus is not 0. Null texts count as empty. Nothing in a sprint level.
	void ShowScore(TINT a_iPoints, TINT a_iMultiplier, const TWCHAR* a_wszName, const Varen::TVector4* a_pvPosition,
	               const TWCHAR* a_wszBonusText, TINT a_iBonus);
	// A message with no fade; the animation alone ends it. Nothing in a sprint level.
	void ShowText(const TWCHAR* a_wszText, const Varen::TVector4* a_pvPosition, TBOOL a_bTimePickup);

	// The score display time of the scoring properties; 0 without them.
	static TFLOAT GetDisplayTime();

	// ---- Accessors ----
	TUINT8 GetPlayer() const { return m_uiPlayer; }
	const TWCHAR* GetShownText() const { return m_wszText; }
	TFLOAT GetTimer() const { return m_fTimer; }
	const Varen::TVector4& GetPosition() const { return m_vPosition; }

private:
	void SetWorldPosition(const Varen::TVector4* a_pvPosition);
	void Project();
	void Fade(TFLOAT a_fDeltaTime);

	TWCHAR m_wszText[TEXTLENGTH] = {};
	TFLOAT m_fTimer = 0.0f;
	TUINT8 m_uiPlayer = 0;
	Varen::TVector4 m_vPosition;
};
