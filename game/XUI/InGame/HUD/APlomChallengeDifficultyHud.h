#pragma once
// A marker floating over the nearest open challenge in view: one to three stars
// for its difficulty, fading in as player 1's hero comes within 50 units.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/XUI/TXUIScene.h"

class APlomChallengeDifficultyHud : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomChallengeDifficultyHud, Varen::TXUIScene)

public:
	// Squared horizontal distance beyond which the marker hides.
	static constexpr TFLOAT SHOW_DISTANCE_SQ = 2500.0f;
	static constexpr TFLOAT MAX_OPACITY = 0.7f;
	// Opacity lost per squared unit of distance.
	static constexpr TFLOAT FADE_PER_DISTANCE_SQ = 0.0004f;
	// The opacity closes on its target at this multiple of the frame time.
	static constexpr TFLOAT FADE_RATE = 2.0f;
	// The marker sits this far below the challenge's position.
	static constexpr TFLOAT MARKER_DROP = 15.0f;

	APlomChallengeDifficultyHud() = default;
	~APlomChallengeDifficultyHud() override = default;

	// Difficulty 0..2 from the challenge flags' low byte: 0x02 gives 0, 0x04
	// gives 1, 0x08 gives 2, none gives 0.
	static TINT GetDifficulty(TUINT32 a_uiFlags);
	// The opacity the marker closes on at a squared distance (at most
	// MAX_OPACITY).
	static TFLOAT GetTargetOpacity(TFLOAT a_fDistanceSq);
	// Plays the star range of the difficulty on the scene's visual.
	void ShowStars(TINT a_iDifficulty);
	// One frame's work for a challenge with these data flags at a_rvChallenge,
	// player 1's hero at a_rvHero.
	void UpdateMarker(TUINT32 a_uiFlags, const Varen::TVector4& a_rvChallenge, const Varen::TVector4& a_rvHero,
	                  TFLOAT a_fDeltaTime);

	const Varen::TVector4& GetMarkerPosition() const { return m_vPosition; }
	TFLOAT GetOpacity() const { return m_fOpacity; }

	// ---- T2GUIElement ----
	void Tick(TFLOAT a_fDeltaTime) override;

private:
	void Hide();

	Varen::TVector4 m_vPosition = Varen::TVector4(0.0f, 0.0f, 0.0f, 0.0f);
	TFLOAT m_fOpacity = 0.0f;
};
