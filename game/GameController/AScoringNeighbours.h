#pragma once
// What the game status's scoring asks of the subsystems around it: the score HUD, the floating
// score texts, the award banners and the counter element, the music's progress, tutorial help,
// grass bombs, the environment colour, the challenge manager's progress and the pickups. One
// instance is installed at a time (tests install a recording one); the default calls what
// exists and leaves the rest as marked gaps. Each operation moves to its real owner once that
// exists.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

class APlomScoreHud;
class APlomScoreFloatHud;
namespace Varen {
class TXUIElement;
}

class AScoringNeighbours
{
public:
	static constexpr TINT POINTS_TEXT_SIZE = 128;

	AScoringNeighbours() = default;
	virtual ~AScoringNeighbours() = default;

	AScoringNeighbours(const AScoringNeighbours&) = delete;
	AScoringNeighbours& operator=(const AScoringNeighbours&) = delete;

	// The installed instance, or the default one.
	static AScoringNeighbours& Get();
	// Returns the previous instance (null for the default); null restores the default.
	static AScoringNeighbours* Install(AScoringNeighbours* a_pNeighbours);

	// The score HUD: APlomScoreHud::AddScore (points, bonus, whether the combo holds one event,
	// the combo time as the bonus delay) and APlomScoreHud::AccumulateNextBonus.
	virtual void AddScoreOnHud(APlomScoreHud* a_pHud, TINT a_iPoints, TINT a_iBonus, TBOOL a_bFirstOfCombo,
	                           TFLOAT a_fComboTime);
	virtual void AccumulateNextBonus(APlomScoreHud* a_pHud);
	// The floating score: APlomScoreFloatHud::ShowScore (points, multiplier, combo-name text id,
	// second line text id; -1 for none; no bonus figure) and APlomScoreFloatHud::ShowText (a
	// text, with the time-pickup timeline when asked; for points, locale text a_iTextId
	// formatted with them, at most POINTS_TEXT_SIZE characters).
	virtual void ShowFloatScore(APlomScoreFloatHud* a_pFloat, TINT a_iPoints, TINT a_iMultiplier, TINT a_iNameText,
	                            TINT a_iLineText, const Varen::TVector4& a_rvPosition);
	virtual void ShowFloatText(APlomScoreFloatHud* a_pFloat, const TWCHAR* a_szText, const Varen::TVector4& a_rvPosition,
	                           TBOOL a_bTimePickup);
	virtual void ShowFloatPoints(APlomScoreFloatHud* a_pFloat, TINT a_iTextId, TINT a_iPoints,
	                             const Varen::TVector4& a_rvPosition);
	// The main HUD's award banner of the bit.
	virtual void QueueAwardBanner(TUINT32 a_uiAward);
	// The counter element shows the text (its text presenters of association 0) and becomes
	// visible, then plays the range a_szFrom to a_szTo (none when null), or is hidden with
	// a_bHide. Nothing without a counter.
	virtual void ShowCounter(Varen::TXUIElement* a_pCounter, const TWCHAR* a_szText, const TCHAR* a_szFrom,
	                         const TCHAR* a_szTo, TBOOL a_bHide);
	// AMusicManager::AddProgress; nothing without the music.
	virtual void AddMusicProgress(TINT a_iPoints);
	// APropTriggerHelp::ShowTutorialHelp (each topic once).
	virtual void ShowTutorialHelp(TUINT32 a_uiTopic);
	// APropGrassBomb::OnPointsChanged: bombs whose threshold the points reached open.
	virtual void UnlockGrassBombs(TINT a_iPoints);
	// AEnvironmentFX::SetBlend: the environment colour moves to the amount over the seconds.
	virtual void SetEnvironmentBlend(TFLOAT a_fAmount, TFLOAT a_fSeconds);
	// APickupManager's pattern pickups in the level.
	virtual TINT GetNumPatternPickups();
	// APlayerManager's current player record: pattern pickups collected (0 without one).
	virtual TINT GetPatternsCollected();
	// AChallengeManager: the medal value of a level whose medals go by challenge progress (the
	// running challenge's GetPercentComplete when its record links no challenge, else
	// GetLastPercentComplete); 0 without the manager.
	virtual TINT GetChallengeMedalValue();
	// Locale string a_iId, empty when none is loaded.
	virtual const TWCHAR* GetText(TINT a_iId);
};
