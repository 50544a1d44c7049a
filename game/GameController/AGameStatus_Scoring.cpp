// The game status's scoring: points, combos, score texts, awards, the paint amount of the
// environment colour and the score summary.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Varen/T2String16.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/AGameStatusNeighbours.h"
#include "game/GameController/AScoringNeighbours.h"
#include "game/GameController/AScoringProperties.h"
#include "game/Terrain2/TerrainTypes.h"

// Turns game events into points, combo multipliers, score texts, medals and awards, kept per
// player in LevelData. An event method such as OnBuildingPainted takes its base points, asks
// RunningMultiplier about the running combo, shows a text and hands the result to AddPoints, which
// goes through the score HUD in single player when there is one and otherwise to AddScoreDirect.
// UpdatePlayers does the timed work: it runs combos down, gives medals and awards and sets the
// environment colour. Without a scoring record the event methods do nothing and the field readers
// give 0.
TINT AGameStatus::ms_iDrawnInstances = 0;
// Sum of the painted weights of the instances counted in ms_iDrawnInstances. UpdatePaintAmount
// divides one by the other, so both must be counted and reset together.
TFLOAT AGameStatus::ms_fPaintedDrawn = 0.0f;

namespace {

typedef AScoringProperties SP;

// Callers pass this bonus for "none".
constexpr TINT NO_BONUS = -1;
constexpr TINT NO_TEXT = -1;
// Combo counts 2 to 8 each have a multiplier field of their own in the record; higher counts share
// one field.
constexpr TINT COMBO_MULTIPLIER_COUNTS = 8;

// Tutorial help topics.
constexpr TUINT32 HELP_FirstPoints = 0x8000;
constexpr TUINT32 HELP_Medal = 1024;
constexpr TUINT32 HELP_Award = 512;

// Locale texts.
constexpr TINT TEXT_ComboName = 17; // + the multiplier, for 2 .. 8
constexpr TINT TEXT_PositiveBonus = 29;
constexpr TINT TEXT_NegativeBonus = 30;
constexpr TINT TEXT_BonusPoints = 190;
constexpr TINT TEXT_CitizensFreed = 204;
constexpr TINT TEXT_Completion25 = 67; // .. 70 for 100 %
constexpr TINT TEXT_NoCompletion = 71;

constexpr TFLOAT COLOUR_FADE_SECONDS = 5.0f;
// A change of the colour amount up to this size is not passed on, so tiny steps do not set the
// blend again.
constexpr TFLOAT COLOUR_STEP = 0.05f;
constexpr TFLOAT COLOUR_SHARE_LIMIT = 0.9f;
constexpr TFLOAT COLOUR_DRAWN_SHARE_SCALE = 1.6f;
constexpr TFLOAT COLOUR_DRAWN_FULL = 8.0f;
// One landmark weighs as much as five buildings or trees. The weight must be the same in the total
// and in the painted sum, or a fully painted level would not reach 1.
constexpr TINT LANDMARK_PAINT_WEIGHT = 5;

constexpr TINT GAMETYPE_PaintTag = 1;
constexpr TINT GAMETYPE_Quarters = 3;

// m_auiLevelCounts entries.
enum : TINT
{
	COUNT_Buildings = 0,
	COUNT_Trees = 1,
	COUNT_Landmarks = 2,
	COUNT_Landmarks2 = 3,
	COUNT_GrassBombs = 4,
	COUNT_Citizens = 6,
};

TINT NumPlayers()
{
	return AGameStatusNeighbours::Get().GetNumPlayers();
}

// Player slot checks of the operations that assert against the four slots.
TBOOL IsPlayerSlot(TINT a_iPlayer)
{
	TASSERT(a_iPlayer >= 0 && a_iPlayer < AGameStatus::MAX_PLAYERS);
	// The range is tested again after the assertion, so callers can leave quietly if the assertion
	// does not stop the program.
	return a_iPlayer >= 0 && a_iPlayer < AGameStatus::MAX_PLAYERS;
}

TINT ModeOf(const AGameStatus* a_pStatus)
{
	return a_pStatus != TNULL ? a_pStatus->GetLevelMode() : AGameStatus::Mode_Normal;
}

TINT GameTypeOf(const AGameStatus* a_pStatus)
{
	return a_pStatus != TNULL ? a_pStatus->GetMultiPlayerGameType() : AGameStatus::GAMETYPE_MP_NONE;
}

// Point arithmetic is done in 64 bits and saturated to 32: the record's values are data.
TINT Saturate(TINT64 a_iValue)
{
	// For example 2147483647 + 100 stays 2147483647 instead of wrapping to a negative score. The
	// sum must already be 64 bits wide when it gets here.
	return TINT(std::clamp<TINT64>(a_iValue, INT32_MIN, INT32_MAX));
}

// Points times a factor of the record, truncated or rounded; 0 for a factor that is no number.
TINT ScalePoints(TINT a_iPoints, TFLOAT a_fFactor, TBOOL a_bRound)
{
	// A double holds every 32-bit integer exactly. With a factor of 0.5, 25 points give 12.5,
	// which becomes 13 rounded or 12 truncated; -12.5 rounds away from zero to -13.
	const double dValue = double(a_iPoints) * double(a_fFactor);
	if (dValue != dValue) return 0;
	const double dWhole = a_bRound ? std::round(dValue) : std::trunc(dValue);
	// The clamp comes before the cast because converting a double outside the integer range is
	// undefined.
	return TINT(std::clamp(dWhole, double(INT32_MIN), double(INT32_MAX)));
}

// The bonus of a multiplied event: the points once for each step of the multiplier above 1.
TINT ComboBonus(TINT a_iPoints, TINT a_iMultiplier)
{
	// With 100 points and multiplier 3 the bonus is 200, so points and bonus together make 300.
	// Multiplier 1 gives 0.
	return Saturate(TINT64(a_iPoints) * (TINT64(a_iMultiplier) - 1));
}

// Whole seconds of a time, truncated; 0 for a time that is no number.
TINT GameStatusScoringWholeSeconds(TFLOAT a_fSeconds)
{
	if (a_fSeconds != a_fSeconds) return 0;
	return TINT(std::clamp(std::trunc(double(a_fSeconds)), double(INT32_MIN), double(INT32_MAX)));
}

TINT ClampCount(TINT a_iValue, TUINT32 a_uiTotal)
{
	// The total must fit a signed integer, since std::clamp needs an upper bound that is not below
	// its lower one.
	return std::clamp(a_iValue, 0, TINT(a_uiTotal));
}

TINT BonusLine(TINT a_iBonus)
{
	if (a_iBonus > 0) return TEXT_PositiveBonus;
	if (a_iBonus < 0) return TEXT_NegativeBonus;
	return NO_TEXT;
}

TBOOL IsUncounted(const ABuildingInstance* a_pBuilding)
{
	const TerrainTypes::Instance* pInstance = a_pBuilding->GetTerrainInstance();
	// A building without a terrain instance is treated as counted and so earns the normal building
	// points.
	return pInstance != TNULL && (pInstance->m_uiFlags & TerrainTypes::InstanceFlags_Uncounted) != 0;
}

} // namespace

// ---- Scoring record ----

const TUINT32* AGameStatus::LoadScoringProperties(Varen::TVRB& a_rVRB)
{
	// Only returns the record's fields. The getters read ms_pScoringProperties, which is not set
	// here, so the result has to be stored there before any points can be scored.
	const AScoringProperties* pRecord = AScoringProperties::Load(a_rVRB);
	return pRecord != TNULL ? pRecord->m_auiFields : TNULL;
}

TINT AGameStatus::GetScoringInt(TINT a_iField)
{
	if (ms_pScoringProperties == TNULL || a_iField < 0 || a_iField >= SP::FIELD_NUMOF) return 0;
	// The record is an array of raw 32-bit words; the caller picks the type by choosing this
	// getter or GetScoringFloat. An index out of range reads as 0.
	return TINT(TINT32(ms_pScoringProperties[a_iField]));
}

TFLOAT AGameStatus::GetScoringFloat(TINT a_iField)
{
	if (ms_pScoringProperties == TNULL || a_iField < 0 || a_iField >= SP::FIELD_NUMOF) return 0.0f;
	TFLOAT fValue;
	static_assert(sizeof(fValue) == sizeof(ms_pScoringProperties[0]));
	// The bits are copied, not converted: the word already holds a float, and a cast would turn
	// its bit pattern into a large whole number.
	std::memcpy(&fValue, &ms_pScoringProperties[a_iField], sizeof(fValue));
	return fValue;
}

// ---- Points ----

TBOOL AGameStatus::LevelData::IsValidPlayer(TINT a_iPlayer) const
{
	const TINT iNumPlayers = NumPlayers();
	TASSERT(a_iPlayer >= 0 && a_iPlayer < iNumPlayers);
	(void)iNumPlayers;
	// The assertion checks against the current number of players, but the returned test is the
	// wider one against the four slots, which is what keeps the array access in bounds.
	return a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS;
}

void AGameStatus::LevelData::AddPoints(TINT a_iPlayer, TINT a_iPoints, TINT a_iBonus)
{
	if (!IsPlayerSlot(a_iPlayer) || ms_pScoringProperties == TNULL) return;
	AScoringNeighbours& rN = AScoringNeighbours::Get();
	// The direct path needs a number to add, so the "none" marker becomes 0. The HUD gets the
	// marker itself, which is why -1 cannot serve as a real bonus.
	const TINT iBonus = a_iBonus == NO_BONUS ? 0 : a_iBonus;
	if (NumPlayers() <= 1) {
		const PlayerData& rPlayer = m_aPlayerData[a_iPlayer];
		// With a score HUD the points and the combo state are handed over and m_iPoints is not
		// changed here. Without one, points and bonus go straight to the total.
		if (m_pScoreHud != TNULL)
			rN.AddScoreOnHud(m_pScoreHud, a_iPoints, a_iBonus, rPlayer.m_iComboCount == 1, rPlayer.m_fComboTime);
		else
			AddScoreDirect(a_iPlayer, Saturate(TINT64(a_iPoints) + iBonus));
		rN.AddMusicProgress(a_iPoints);
	}
	else {
		// With more than one player the bonus is left out, and neither the score HUD nor the music
		// progress takes part.
		AddScoreDirect(a_iPlayer, a_iPoints);
	}
	rN.ShowTutorialHelp(HELP_FirstPoints);
	AGameStatus* pStatus = GetSingleton();
	if (m_bMultiplayer && pStatus != TNULL) pStatus->ComputeRanks();
}

void AGameStatus::LevelData::AddScoreDirect(TINT a_iPlayer, TINT a_iPoints)
{
	if (!IsPlayerSlot(a_iPlayer)) return;
	AGameStatus* pStatus = GetSingleton();
	// After the end of a multiplayer level the standings are final.
	if (m_bMultiplayer && pStatus != TNULL && pStatus->IsLevelFinished()) return;
	PlayerData& rPlayer = m_aPlayerData[a_iPlayer];
	// The total never falls below 0, so a penalty larger than the score is partly lost: 30 points
	// with -50 give 0, and a following +20 gives 20.
	rPlayer.m_iPoints = std::max(Saturate(TINT64(rPlayer.m_iPoints) + a_iPoints), 0);
	if (!m_bMultiplayer) AScoringNeighbours::Get().UnlockGrassBombs(rPlayer.m_iPoints);
	else if (pStatus != TNULL) pStatus->ComputeRanks();
}

void AGameStatus::AddBonusPoints(TINT a_iPlayer, TINT a_iPoints, const Varen::TVector4& a_rvPosition)
{
	if (!IsPlayerSlot(a_iPlayer) || ms_pScoringProperties == TNULL) return;
	AScoringNeighbours& rN = AScoringNeighbours::Get();
	const PlayerData& rPlayer = m_oLevelData.m_aPlayerData[a_iPlayer];
	// Takes the same two ways as AddPoints, but without a multiplier, music progress or tutorial
	// help.
	if (NumPlayers() <= 1 && m_oLevelData.m_pScoreHud != TNULL)
		rN.AddScoreOnHud(m_oLevelData.m_pScoreHud, a_iPoints, NO_BONUS, rPlayer.m_iComboCount == 1, rPlayer.m_fComboTime);
	else
		m_oLevelData.AddScoreDirect(a_iPlayer, a_iPoints);
	if (APlomScoreFloatHud* pFloat = m_oLevelData.GetScoreFloat(a_iPlayer))
		rN.ShowFloatPoints(pFloat, TEXT_BonusPoints, a_iPoints, a_rvPosition);
}

// ---- Events ----

TINT AGameStatus::LevelData::BuildingPoints(const ABuildingInstance* a_pBuilding) const
{
	return GetScoringInt(IsUncounted(a_pBuilding) ? SP::FIELD_UncountedBuildingPoints : SP::FIELD_BuildingPoints);
}

TINT AGameStatus::LevelData::RunningMultiplier(TINT a_iPlayer, TINT a_eKind) const
{
	const PlayerData& rPlayer = m_aPlayerData[a_iPlayer];
	// A combo multiplies only events of its own kind: during an ink combo a painted building gets
	// 1. The count is raised by IncrementCombo, not by the scoring events themselves.
	return rPlayer.m_iComboState == a_eKind ? GetComboMultiplier(rPlayer.m_iComboCount) : 1;
}

void AGameStatus::LevelData::RefreshCombo(TINT a_iPlayer, TINT a_eKind)
{
	PlayerData& rPlayer = m_aPlayerData[a_iPlayer];
	// Only an event of the running kind renews the time, so painting cannot keep a kill combo
	// alive.
	if (rPlayer.m_iComboState == a_eKind) rPlayer.m_fComboTime = GetScoringFloat(SP::FIELD_ComboTime);
}

void AGameStatus::LevelData::OnBuildingPainted(ABuildingInstance* a_pBuilding, TINT a_iPlayer,
                                               const Varen::TVector4& a_rvPosition, TINT a_iBonus, TBOOL a_bSilent)
{
	if (!IsValidPlayer(a_iPlayer) || a_pBuilding == TNULL || ms_pScoringProperties == TNULL) return;
	PlayerData& rPlayer = m_aPlayerData[a_iPlayer];
	const TUINT32 uiFlags = a_pBuilding->GetFlags();
	// The flags must still show the state before this paint. If the building were marked as
	// painted first, every paint would score as a repaint and no first paint would be counted.
	const TBOOL bWasPainted = (uiFlags & ABuildingInstance::Flags_Painted) != 0;
	const TerrainTypes::Instance* pInstance = a_pBuilding->GetTerrainInstance();
	const TBOOL bFirstPaint = !(uiFlags & (ABuildingInstance::Flags_Painted | ABuildingInstance::Flags_PaintedOnce));
	// In single player only the first paint raises the count; in multiplayer a repaint counts as
	// well. Uncounted buildings and those without a model never do, which keeps the count
	// comparable to the level's total.
	if ((bFirstPaint || m_bMultiplayer) && pInstance != TNULL && !IsUncounted(a_pBuilding) &&
	    pInstance->m_szModel.Get() != TNULL) {
		rPlayer.m_iBuildingsPainted++;
		TASSERT(m_aPlayerData[a_iPlayer].m_iBuildingsPainted <= TINT(m_auiLevelCounts[0]));
		rPlayer.m_iBuildingsPainted = ClampCount(rPlayer.m_iBuildingsPainted, m_auiLevelCounts[COUNT_Buildings]);
	}

	TINT iPoints = BuildingPoints(a_pBuilding);
	TINT iBonus = a_iBonus;
	if (m_bMultiplayer) {
		// A building score of 0 or more replaces the record's value; a negative one means the
		// building has none. The record's factor then applies only if the building was not
		// painted, and the bonus is dropped.
		const TINT iScore = pInstance != TNULL ? a_pBuilding->Get_MP_BuildingScore() : -1;
		if (iScore >= 0) iPoints = iScore;
		if (!bWasPainted) iPoints = ScalePoints(iPoints, GetScoringFloat(SP::FIELD_MPFirstPaintFactor), TTRUE);
		iBonus = 0;
	}
	else if (bWasPainted) {
		// A repaint is truncated, unlike the rounded multiplayer factor: 15 points at a factor of
		// 0.5 give 7 here but would give 8 there.
		iPoints = ScalePoints(iPoints, GetScoringFloat(SP::FIELD_RepaintFactor), TFALSE);
	}
	// A silent paint still scores, but skips the text, the score HUD and the combo, and does not
	// renew the combo time.
	if (a_bSilent) {
		AddScoreDirect(a_iPlayer, Saturate(TINT64(iBonus) + iPoints));
		return;
	}

	const TBOOL bSprint = m_pLevelProps != TNULL && m_pLevelProps->m_sprintLevel != 0;
	// Sprint levels and multiplayer do not multiply paint points; sprint levels also show no score
	// text.
	const TINT iMultiplier = !m_bMultiplayer && !bSprint ? RunningMultiplier(a_iPlayer, COMBO_Paint) : 1;
	if (!bSprint) {
		if (APlomScoreFloatHud* pFloat = GetScoreFloat(a_iPlayer))
			AScoringNeighbours::Get().ShowFloatScore(pFloat, iPoints, iMultiplier, NO_TEXT, BonusLine(iBonus),
			                                         a_rvPosition);
	}
	// Example: 100 points, a bonus of 50 and multiplier 3 pass on 100 points and a bonus of 50 +
	// 200 = 250.
	AddPoints(a_iPlayer, iPoints, Saturate(TINT64(iBonus) + ComboBonus(iPoints, iMultiplier)));
	RefreshCombo(a_iPlayer, COMBO_Paint);
}

void AGameStatus::LevelData::OnBuildingUnpainted(ABuildingInstance* a_pBuilding, TINT a_iPlayer, TBOOL a_bByPlayer,
                                                 const Varen::TVector4& a_rvPosition, TINT a_iSign)
{
	if (!IsValidPlayer(a_iPlayer) || a_pBuilding == TNULL || ms_pScoringProperties == TNULL) return;
	PlayerData& rPlayer = m_aPlayerData[a_iPlayer];
	// When the player did not do it, only the count goes down and no points are lost. Uncounted
	// buildings are left out because they never raised the count.
	if (!a_bByPlayer) {
		if (IsUncounted(a_pBuilding)) return;
		rPlayer.m_iBuildingsPainted--;
		TASSERT(m_aPlayerData[a_iPlayer].m_iBuildingsPainted >= 0);
		rPlayer.m_iBuildingsPainted = ClampCount(rPlayer.m_iBuildingsPainted, m_auiLevelCounts[COUNT_Buildings]);
		return;
	}
	// The hero inked it: the ink combo's multiplier is shown, not applied.
	const TINT iMultiplier = RunningMultiplier(a_iPlayer, COMBO_Ink);
	RefreshCombo(a_iPlayer, COMBO_Ink);
	// Negated in 64 bits because the smallest 32-bit value has no positive counterpart. The points
	// are negative, and AddScoreDirect stops the total at 0.
	const TINT iPoints = Saturate(-TINT64(BuildingPoints(a_pBuilding)));
	if (APlomScoreFloatHud* pFloat = GetScoreFloat(a_iPlayer)) {
		// Multiplier 3 picks text 17 + 3 = 20. Outside 2 to 8 there is no name, so the index
		// cannot run into unrelated texts.
		const TINT iName = iMultiplier >= 2 && iMultiplier <= COMBO_MULTIPLIER_COUNTS ? TEXT_ComboName + iMultiplier : NO_TEXT;
		AScoringNeighbours::Get().ShowFloatScore(pFloat, iPoints, iMultiplier, iName, BonusLine(a_iSign), a_rvPosition);
	}
	AddPoints(a_iPlayer, iPoints, 0);
}

void AGameStatus::LevelData::OnEnemyKilled(TINT a_iPlayer, const Varen::TVector4& a_rvPosition, TINT a_iPoints)
{
	if (!IsValidPlayer(a_iPlayer) || ms_pScoringProperties == TNULL) return;
	// Game type 3 always uses multiplier 1, so neither the text nor the bonus shows a combo there.
	// Elsewhere a kill worth 50 at multiplier 2 passes on 50 points and a bonus of 50.
	const TINT iMultiplier =
	    GameTypeOf(GetSingleton()) != GAMETYPE_Quarters ? RunningMultiplier(a_iPlayer, COMBO_Kill) : 1;
	if (APlomScoreFloatHud* pFloat = GetScoreFloat(a_iPlayer))
		AScoringNeighbours::Get().ShowFloatScore(pFloat, a_iPoints, iMultiplier, NO_TEXT, NO_TEXT, a_rvPosition);
	AddPoints(a_iPlayer, a_iPoints, ComboBonus(a_iPoints, iMultiplier));
	RefreshCombo(a_iPlayer, COMBO_Kill);
}

void AGameStatus::LevelData::OnCitizenFreed(TINT a_iPlayer, const Varen::TVector4& a_rvPosition, TINT a_iPoints)
{
	if (!IsValidPlayer(a_iPlayer) || ms_pScoringProperties == TNULL) return;
	const TINT iMultiplier =
	    GameTypeOf(GetSingleton()) != GAMETYPE_Quarters ? RunningMultiplier(a_iPlayer, COMBO_Citizen) : 1;
	if (APlomScoreFloatHud* pFloat = GetScoreFloat(a_iPlayer))
		AScoringNeighbours::Get().ShowFloatScore(pFloat, a_iPoints, iMultiplier, NO_TEXT, NO_TEXT, a_rvPosition);
	AddPoints(a_iPlayer, a_iPoints, ComboBonus(a_iPoints, iMultiplier));
	RefreshCombo(a_iPlayer, COMBO_Citizen);
	// The count must go up before the counter is shown, because the message is formatted from the
	// stored value.
	AddCitizensFreed(a_iPlayer, 1);
	ShowCitizenCount(a_iPlayer);
}

void AGameStatus::LevelData::ShowCitizenCount(TINT a_iPlayer)
{
	AScoringNeighbours& rN = AScoringNeighbours::Get();
	// The message buffer and the counter element are shared with ShowHudMessage, so whichever
	// comes last replaces the other's text. Three of ten freed citizens read "3/10" above the
	// locale text.
	Varen::T2String16::Format(m_szCitizenMessage, TEXT_SIZE, u"%d/%d\n%ls", m_aPlayerData[a_iPlayer].m_iCitizensFreed,
	                          TINT(m_auiLevelCounts[COUNT_Citizens]), rN.GetText(TEXT_CitizensFreed));
	if (m_pCitizenCounter != TNULL) rN.ShowCounter(m_pCitizenCounter, m_szCitizenMessage, "Murkin", "EndMurkin", TFALSE);
}

void AGameStatus::OnPlayerKnockedOut(TINT a_iKillerPlayerNumber, TINT a_iPlayerToBeKilled)
{
	const TINT iNumPlayers = NumPlayers();
	TASSERT(a_iKillerPlayerNumber != a_iPlayerToBeKilled);
	TASSERT(a_iPlayerToBeKilled < iNumPlayers);
	if (!IsPlayerSlot(a_iKillerPlayerNumber) || !IsPlayerSlot(a_iPlayerToBeKilled)) return;
	const TINT iVictimPoints = m_oLevelData.GetPoints(a_iPlayerToBeKilled);
	// The victim counts as leader unless another player has strictly more points, so a tie for
	// first place pays the leader's reward: with 300, 300 and 100 either of the first two
	// qualifies. The scores are compared before the reward is added, so the reward cannot affect
	// the test.
	TBOOL bLeader = TTRUE;
	for (TINT i = 0; i < std::min(iNumPlayers, TINT(MAX_PLAYERS)); i++) {
		if (i != a_iPlayerToBeKilled && m_oLevelData.GetPoints(i) > iVictimPoints) bLeader = TFALSE;
	}
	m_oLevelData.AddPoints(a_iKillerPlayerNumber, GetScoringInt(bLeader ? SP::FIELD_KnockOutLeader : SP::FIELD_KnockOutPlayer),
	                       NO_BONUS);
}

void AGameStatus::OnPlayerTimedOut(TINT a_iPlayer)
{
	// Negative game types are not multiplayer, and game type 1 has no such penalty. The field is
	// added as it stands, so the record must hold a negative number for points to be taken away.
	if (m_iMultiPlayerGameType >= 0 && m_iMultiPlayerGameType != GAMETYPE_PaintTag)
		m_oLevelData.AddPoints(a_iPlayer, GetScoringInt(SP::FIELD_KnockedOutPenalty), NO_BONUS);
}

// ---- Counters ----

void AGameStatus::LevelData::AddTreesPainted(TINT a_iPlayer, TINT a_iCount)
{
	if (IsPlayerSlot(a_iPlayer)) m_aPlayerData[a_iPlayer].m_iTreesPainted += a_iCount;
}

void AGameStatus::LevelData::AddCitizensFreed(TINT a_iPlayer, TINT a_iCount)
{
	if (!IsPlayerSlot(a_iPlayer)) return;
	TINT& rFreed = m_aPlayerData[a_iPlayer].m_iCitizensFreed;
	// The result stays between 0 and the level's total, so citizens added during play must be
	// announced through AddCitizensToFree before they are freed, or the extra ones are lost.
	rFreed = ClampCount(rFreed + a_iCount, m_auiLevelCounts[COUNT_Citizens]);
}

void AGameStatus::LevelData::AddCitizensToFree(TINT a_iCount)
{
	TUINT32& ruiTotal = m_auiLevelCounts[COUNT_Citizens];
	// Calculated with signed numbers so that a negative count can lower the total, down to 0 at
	// the least. The players' freed counts are not adjusted to a lowered total.
	ruiTotal = TUINT32(std::max(TINT(ruiTotal) + a_iCount, 0));
}

void AGameStatus::LevelData::AddLandmarksCompleted(TINT a_iPlayer, TINT a_iCount)
{
	if (!IsPlayerSlot(a_iPlayer)) return;
	TINT& rCompleted = m_aPlayerData[a_iPlayer].m_iLandmarksCompleted;
	rCompleted += a_iCount;
	TASSERT(rCompleted >= 0 && rCompleted <= TINT(m_auiLevelCounts[2]));
	rCompleted = ClampCount(rCompleted, m_auiLevelCounts[COUNT_Landmarks]);
}

void AGameStatus::LevelData::AddCivilianHit(TINT a_iPlayer)
{
	if (IsPlayerSlot(a_iPlayer)) m_aPlayerData[a_iPlayer].m_iCiviliansHit++;
}

void AGameStatus::LevelData::AddGrassBombUsed(TINT a_iPlayer)
{
	if (IsPlayerSlot(a_iPlayer)) m_aPlayerData[a_iPlayer].m_iGrassBombsUsed++;
}

void AGameStatus::LevelData::AddPatternCollected(TINT a_iPlayer)
{
	if (IsPlayerSlot(a_iPlayer)) m_aPlayerData[a_iPlayer].m_iPatternsCollected++;
}

void AGameStatus::LevelData::AddBonusCollected(TINT a_iPlayer)
{
	if (IsPlayerSlot(a_iPlayer)) m_aPlayerData[a_iPlayer].m_iBonusesCollected++;
}

TFLOAT AGameStatus::LevelData::GetPercentComplete(TINT a_iPlayer) const
{
	if (!IsPlayerSlot(a_iPlayer)) return 0.0f;
	const TINT iTotal = TINT(m_auiLevelCounts[COUNT_Landmarks] + m_auiLevelCounts[COUNT_Buildings]);
	if (iTotal <= 0) return 0.0f;
	const PlayerData& rPlayer = m_aPlayerData[a_iPlayer];
	// Landmarks and buildings weigh the same here, unlike in UpdatePaintAmount. With 10 landmarks
	// and 40 buildings, 2 and 23 done give 25 * 100 / 50 = 50 percent.
	return TFLOAT((rPlayer.m_iLandmarksCompleted + rPlayer.m_iBuildingsPainted) * 100) / TFLOAT(iTotal);
}

TFLOAT AGameStatus::LevelData::GetLandmarkPercent(TINT a_iPlayer) const
{
	if (!IsPlayerSlot(a_iPlayer) || m_auiLevelCounts[COUNT_Landmarks] == 0) return 0.0f;
	return TFLOAT(m_aPlayerData[a_iPlayer].m_iLandmarksCompleted * 100) / TFLOAT(m_auiLevelCounts[COUNT_Landmarks]);
}

void AGameStatus::GiveCarAward()
{
	PlayerData& rPlayer = m_oLevelData.m_aPlayerData[0];
	// The award bit doubles as the "already shown" mark, so the banner is queued once however
	// often this is called.
	if (rPlayer.m_uiAwards & AWARD_Car) return;
	rPlayer.m_uiAwards |= AWARD_Car;
	AScoringNeighbours::Get().QueueAwardBanner(AWARD_Car);
}

// ---- Combos ----

TINT AGameStatus::GetComboMultiplier(TINT a_iCount)
{
	if (a_iCount <= 1 || ms_pScoringProperties == TNULL) return 1;
	// The fields for counts 2 to 8 must lie next to each other in the record: count 2 reads the
	// first of them and count 5 the one three places on.
	if (a_iCount <= COMBO_MULTIPLIER_COUNTS) return GetScoringInt(a_iCount + SP::FIELD_ComboMultiplier2 - 2);
	return GetScoringInt(SP::FIELD_ComboMultiplierMax);
}

TINT AGameStatus::LevelData::GetComboState(TINT a_iPlayer) const
{
	return IsPlayerSlot(a_iPlayer) ? m_aPlayerData[a_iPlayer].m_iComboState : COMBO_None;
}

TFLOAT AGameStatus::LevelData::StartCombo(TINT a_iPlayer, TINT a_eMode)
{
	TASSERT(0 != a_eMode);
	if (!IsPlayerSlot(a_iPlayer)) return 0.0f;
	PlayerData& rPlayer = m_aPlayerData[a_iPlayer];
	// Replaces a combo that is still running without banking its bonus on the HUD. The count
	// starts at 1, which still means multiplier 1; the second event is the first to be multiplied.
	rPlayer.m_iComboState = a_eMode;
	rPlayer.m_fComboTime = GetScoringFloat(SP::FIELD_ComboTime);
	rPlayer.m_iComboCount = 1;
	return rPlayer.m_fComboTime;
}

void AGameStatus::LevelData::IncrementCombo(TINT a_iPlayer)
{
	if (!IsPlayerSlot(a_iPlayer)) return;
	TASSERT(0 != m_aPlayerData[a_iPlayer].m_iComboState);
	// Raises the count only. The time left is renewed by RefreshCombo, so a combo can still run
	// out however high its count is.
	m_aPlayerData[a_iPlayer].m_iComboCount++;
}

void AGameStatus::LevelData::EndCombo(TINT a_iPlayer)
{
	if (!IsPlayerSlot(a_iPlayer)) return;
	PlayerData& rPlayer = m_aPlayerData[a_iPlayer];
	// The kind is tested before it is cleared below. Here only a paint combo banks its bonus on
	// the HUD, whereas a combo that runs out in RunDownCombo does so whatever its kind.
	if (rPlayer.m_iComboState == COMBO_Paint && m_pScoreHud != TNULL)
		AScoringNeighbours::Get().AccumulateNextBonus(m_pScoreHud);
	rPlayer.m_iComboState = COMBO_None;
	rPlayer.m_iComboCount = 0;
}

void AGameStatus::LevelData::RunDownCombo(PlayerData& a_rPlayer, TFLOAT a_fDeltaTime)
{
	if (a_rPlayer.m_iComboState == COMBO_None) return;
	a_rPlayer.m_fComboTime -= a_fDeltaTime;
	if (a_rPlayer.m_fComboTime > 0.0f) return;
	if (m_pScoreHud != TNULL) AScoringNeighbours::Get().AccumulateNextBonus(m_pScoreHud);
	a_rPlayer.m_iComboState = COMBO_None;
	a_rPlayer.m_iComboCount = 0;
}

// Landing ends a paint or ink combo; a hot plate, floating or death ends any.
void AGameStatus::LevelData::EndCombosOnHeroState(TINT a_iPlayer)
{
	const PlayerData& rPlayer = m_aPlayerData[a_iPlayer];
	// A combo that has not got past its first event survives the hero's state changes and ends
	// only by time or an explicit EndCombo.
	if (rPlayer.m_iComboCount <= 1) return;
	AGameStatusNeighbours& rN = AGameStatusNeighbours::Get();
	APlomEntity* pHero = rN.GetPlayerHero(a_iPlayer);
	if (pHero == TNULL) return;
	const TINT eState = rN.GetHeroState(pHero);
	TBOOL bEnds = eState == APlomEntity::STATE_HOTPLATE || eState == APlomEntity::STATE_FLOAT ||
	              eState == APlomEntity::STATE_DEAD;
	if (rPlayer.m_iComboState == COMBO_Paint || rPlayer.m_iComboState == COMBO_Ink)
		bEnds = bEnds || eState == APlomEntity::STATE_ROLL;
	if (bEnds) EndCombo(a_iPlayer);
}

// ---- Score texts ----

APlomScoreFloatHud* AGameStatus::LevelData::GetScoreFloat(TINT a_iPlayer)
{
	// Free paint shows no score texts. Callers must expect null here and leave out only the text,
	// not the points.
	if (ModeOf(GetSingleton()) == Mode_FreePaint) return TNULL;
	if (m_bMultiplayer) return IsPlayerSlot(a_iPlayer) ? m_apScoreFloats[a_iPlayer] : TNULL;
	TASSERT(0 == a_iPlayer);
	// Consecutive scores take turns on the registered elements.
	for (TINT i = 0; i < MAX_PLAYERS; i++) {
		// The cursor moves on before it is tested, so each call takes the next registered element.
		// With only elements 0 and 2 present it alternates between them; with none it goes once
		// round and returns null.
		m_iScoreFloatCursor = (m_iScoreFloatCursor + 1) % MAX_PLAYERS;
		if (m_apScoreFloats[m_iScoreFloatCursor] != TNULL) break;
	}
	return m_apScoreFloats[m_iScoreFloatCursor];
}

void AGameStatus::ShowHudMessage(const TWCHAR* a_szText, TINT a_iType, const Varen::TVector4& a_rvPosition,
                                 TINT a_iPlayer)
{
	struct Range
	{
		const TCHAR* m_szFrom;
		const TCHAR* m_szTo;
	};
	// Types 4 .. 10.
	static const Range s_aRanges[] = {
		{"TimeBonus", "EndTimeBonus"},
		{"TimeRunningOut", "EndTimeRunningOut"},
		{TNULL, TNULL},
		{"PatternCollected", "EndPatternCollected"},
		{"ChallengeCompleted", "EndChallengeCompleted"},
		{"AchievementUnlocked", "EndAchievementUnlocked"},
		{"Murkin", "EndMurkin"},
	};
	constexpr TINT TYPE_None = 1, TYPE_Float = 2, TYPE_FloatTime = 3, TYPE_FirstRange = 4, TYPE_Hide = 6,
	               TYPE_Patterns = 7, TYPE_LastRange = 10;
	AScoringNeighbours& rN = AScoringNeighbours::Get();
	// The text goes into a string format below, so null is replaced by an empty string first.
	const TWCHAR* szText = a_szText != TNULL ? a_szText : u"";
	if (a_iType == TYPE_None) return;
	if (a_iType == TYPE_Float || a_iType == TYPE_FloatTime) {
		if (APlomScoreFloatHud* pFloat = m_oLevelData.GetScoreFloat(a_iPlayer))
			rN.ShowFloatText(pFloat, szText, a_rvPosition, a_iType == TYPE_FloatTime);
		return;
	}
	if (m_oLevelData.m_pCitizenCounter == TNULL) return;
	TWCHAR* szMessage = m_oLevelData.m_szCitizenMessage;
	// Puts player 0's collected patterns and the level's number of patterns in front of the text.
	if (a_iType == TYPE_Patterns)
		Varen::T2String16::Format(szMessage, TEXT_SIZE, u"%d/%d\n%ls", m_oLevelData.m_aPlayerData[0].m_iPatternsCollected,
		                          m_oLevelData.m_iPatternsInLevel, szText);
	else
		Varen::T2String16::Format(szMessage, TEXT_SIZE, u"%ls", szText);
	const TBOOL bRange = a_iType >= TYPE_FirstRange && a_iType <= TYPE_LastRange;
	// The row is the type less 4, so type 7 takes the fourth row, "PatternCollected". The rows
	// must stay in type order. Type 6 has an empty row and sets the hide flag instead, and types
	// outside the table play no range.
	const Range oRange = bRange ? s_aRanges[a_iType - TYPE_FirstRange] : Range{TNULL, TNULL};
	rN.ShowCounter(m_oLevelData.m_pCitizenCounter, szMessage, oRange.m_szFrom, oRange.m_szTo, a_iType == TYPE_Hide);
}

// ---- Awards ----

TINT AGameStatus::FindMedal(const MedalTable& a_rTable, TINT a_iValue, TINT a_iSecondsLeft)
{
	// The highest medal is tried first, so the best one reached wins. With point thresholds of
	// 100, 200 and 300, no time thresholds and a value of 250, medal 3 fails and medal 2 is
	// returned.
	for (TINT iMedal = 3; iMedal >= 1; iMedal--) {
		const TINT iPoints = a_rTable.m_aiPoints[iMedal - 1];
		const TINT iSeconds = a_rTable.m_aiSeconds[iMedal - 1];
		// A threshold of -1 is not tested: a medal with neither is always reached.
		const TBOOL bPoints = iPoints == -1 || a_iValue >= iPoints;
		const TBOOL bTime = iSeconds == -1 || a_iSecondsLeft >= iSeconds;
		if (bPoints && bTime) return iMedal;
	}
	return 0;
}

void AGameStatus::LevelData::UpdatePlayers(TFLOAT a_fDeltaTime)
{
	const TINT iNumPlayers = std::min(NumPlayers(), TINT(MAX_PLAYERS));
	for (TINT i = 0; i < iNumPlayers; i++) {
		RunDownCombo(m_aPlayerData[i], a_fDeltaTime);
		// Awards and the paint amount need the scoring record, but combos run down and end on hero
		// states without it.
		if (ms_pScoringProperties != TNULL) {
			UpdateAwards(i);
			UpdatePaintAmount(m_aPlayerData[i]);
		}
		EndCombosOnHeroState(i);
	}
}

void AGameStatus::LevelData::UpdateAwards(TINT a_iPlayer)
{
	const AGameStatus* pStatus = GetSingleton();
	if (m_bMultiplayer || pStatus == TNULL) return;
	const TBOOL bSprint = m_pLevelProps != TNULL && m_pLevelProps->m_sprintLevel != 0;
	if (bSprint) {
		// A race sprint is judged only once it is finished; other sprints can earn a medal during
		// play.
		if (IsRaceSprint(pStatus->GetSprintLevel()) && !pStatus->IsLevelFinished()) return;
	}
	else if (pStatus->GetLevelMode() != Mode_Normal && pStatus->GetLevelMode() != -1) {
		return;
	}
	PlayerData& rPlayer = m_aPlayerData[a_iPlayer];
	TBOOL bMedalHelp = TFALSE;
	const TBOOL bMedal = GiveMedal(rPlayer, bMedalHelp);
	if (bSprint) return;
	// Par time only sets its bit and queues no banner, so setting it again on later updates
	// changes nothing.
	if (pStatus->IsLevelFinished() && IsWithinParTime()) rPlayer.m_uiAwards |= AWARD_ParTime;
	// At most one medal or award is given per call, because the tests stop at the first success.
	// Others that also hold follow on later updates, each with its own banner.
	const TBOOL bAward =
	    !bMedal && (GiveCompletionAward(rPlayer) || GiveCountAward(rPlayer) || GiveCollectionAward(rPlayer));
	if (bAward && !bMedalHelp) AScoringNeighbours::Get().ShowTutorialHelp(HELP_Award);
}

TBOOL AGameStatus::LevelData::GiveMedal(PlayerData& a_rPlayer, TBOOL& a_rbHelpShown)
{
	AGameStatus* pStatus = GetSingleton();
	// Without a level there is no medal table; a level's row of -1 thresholds is always reached.
	if (pStatus->GetLevelProps() == TNULL) return TFALSE;
	const MedalTable oTable = pStatus->GetMedalTable();
	// With a basis other than 0 or 1 the value stays at -1, which fails every threshold of 0 or
	// more.
	TINT iValue = -1;
	if (oTable.m_iBasis == 0) {
		iValue = a_rPlayer.m_iPoints;
	}
	else if (oTable.m_iBasis == 1) {
		TASSERT(m_pLevelProps != TNULL && m_pLevelProps->m_sprintLevel);
		iValue = AScoringNeighbours::Get().GetChallengeMedalValue();
	}
	const TINT iMedal = FindMedal(oTable, iValue, GameStatusScoringWholeSeconds(m_fTimeLeft));
	if (iMedal == 0) return TFALSE;
	const TBOOL bSprint = m_pLevelProps != TNULL && m_pLevelProps->m_sprintLevel != 0;
	// The gate opens only while the player holds no medal, so this has to come before the medal
	// bits change below.
	if (bSprint && !(a_rPlayer.m_uiAwards & AWARD_Medals) && pStatus->GetLevelEndGate() != TNULL)
		pStatus->OpenLevelEndGate();
	const TUINT32 uiBit = AWARD_Medal1 << (iMedal - 1);
	if (a_rPlayer.m_uiAwards & uiBit) return TFALSE;
	// The other medal bits are cleared first, so at most one is set. The shift relies on the three
	// medal bits being consecutive.
	a_rPlayer.m_uiAwards = (a_rPlayer.m_uiAwards & ~AWARD_Medals) | uiBit;
	AScoringNeighbours& rN = AScoringNeighbours::Get();
	rN.QueueAwardBanner(uiBit);
	rN.ShowTutorialHelp(HELP_Medal);
	a_rbHelpShown = TTRUE;
	return TTRUE;
}

TBOOL AGameStatus::LevelData::GiveCompletionAward(PlayerData& a_rPlayer)
{
	if (m_auiLevelCounts[COUNT_Buildings] == 0) return TFALSE;
	const TFLOAT fPercent = GetPercentComplete(0);
	TUINT32 uiBit = 0;
	if (fPercent >= 100.0f) uiBit = AWARD_Complete100;
	else if (fPercent >= 75.0f) uiBit = AWARD_Complete75;
	else if (fPercent >= 50.0f) uiBit = AWARD_Complete50;
	else if (fPercent >= 25.0f) uiBit = AWARD_Complete25;
	if (uiBit == 0 || (a_rPlayer.m_uiAwards & uiBit)) return TFALSE;
	// Only one completion bit stays set: going from 60 to 80 percent swaps the 50 bit for the 75
	// bit and queues a new banner.
	a_rPlayer.m_uiAwards = (a_rPlayer.m_uiAwards & ~AWARD_Completion) | uiBit;
	AScoringNeighbours::Get().QueueAwardBanner(uiBit);
	return TTRUE;
}

namespace {

// The first award of the list that holds and is not yet given: given, with its banner.
struct Award
{
	TBOOL m_bHolds;
	TUINT32 m_uiBit;
};

template <TINT N>
TBOOL GiveFirst(TUINT32& a_ruiAwards, const Award (&a_rAwards)[N])
{
	for (const Award& rAward : a_rAwards) {
		if (!rAward.m_bHolds || (a_ruiAwards & rAward.m_uiBit)) continue;
		a_ruiAwards |= rAward.m_uiBit;
		AScoringNeighbours::Get().QueueAwardBanner(rAward.m_uiBit);
		return TTRUE;
	}
	return TFALSE;
}

TBOOL AllDone(TUINT32 a_uiTotal, TINT a_iDone)
{
	// A level with none of a kind is never "all done"; otherwise 0 of 0 would give the award at
	// once.
	return a_uiTotal > 0 && a_iDone == TINT(a_uiTotal);
}

} // namespace

TBOOL AGameStatus::LevelData::GiveCountAward(PlayerData& a_rPlayer)
{
	AGameStatusNeighbours& rN = AGameStatusNeighbours::Get();
	const TINT iNumChallengesInLevel = rN.GetNumLevelChallenges();
	TASSERT(iNumChallengesInLevel >= 0);
	// When several conditions hold together, the order of the list decides which award comes
	// first.
	const Award aAwards[] = {
		{iNumChallengesInLevel > 0 && rN.GetTotalCompletedChallenges() == iNumChallengesInLevel, AWARD_AllChallenges},
		{AllDone(m_auiLevelCounts[COUNT_Landmarks], a_rPlayer.m_iLandmarksCompleted), AWARD_AllLandmarks},
		{AllDone(m_auiLevelCounts[COUNT_Landmarks2], a_rPlayer.m_iLandmarks2Completed), AWARD_AllLandmarks2},
		{AllDone(m_auiLevelCounts[COUNT_GrassBombs], a_rPlayer.m_iGrassBombsUsed), AWARD_AllGrassBombs},
	};
	return GiveFirst(a_rPlayer.m_uiAwards, aAwards);
}

TBOOL AGameStatus::LevelData::GiveCollectionAward(PlayerData& a_rPlayer)
{
	AScoringNeighbours& rN = AScoringNeighbours::Get();
	const TINT iPatterns = rN.GetNumPatternPickups();
	const Award aAwards[] = {
		{iPatterns > 0 && rN.GetPatternsCollected() == iPatterns, AWARD_AllPatterns},
		{AllDone(m_auiLevelCounts[COUNT_Trees], a_rPlayer.m_iTreesPainted), AWARD_AllTrees},
		{AllDone(m_auiLevelCounts[COUNT_Citizens], a_rPlayer.m_iCitizensFreed), AWARD_AllCitizens},
	};
	return GiveFirst(a_rPlayer.m_uiAwards, aAwards);
}

// ---- Paint amount ----

void AGameStatus::LevelData::UpdatePaintAmount(PlayerData& a_rPlayer)
{
	AScoringNeighbours& rN = AScoringNeighbours::Get();
	const TBOOL bSprint = m_pLevelProps != TNULL && m_pLevelProps->m_sprintLevel != 0;
	// Sprint levels and multiplayer get the full colour regardless of what is painted. Testing for
	// less than 1 means the blend is set once and not on every update.
	if (bSprint || m_bMultiplayer) {
		if (a_rPlayer.m_fColourAmount < 1.0f) {
			a_rPlayer.m_fColourAmount = 1.0f;
			rN.SetEnvironmentBlend(1.0f, COLOUR_FADE_SECONDS);
		}
		return;
	}
	const TINT eMode = ModeOf(GetSingleton());
	if (eMode < -1 || eMode > 3) return;
	const TINT iTotalPaintableObjects =
	    TINT(LANDMARK_PAINT_WEIGHT * m_auiLevelCounts[COUNT_Landmarks] + m_auiLevelCounts[COUNT_Landmarks2] +
	         m_auiLevelCounts[COUNT_Trees] + m_auiLevelCounts[COUNT_Buildings]);
	// A level without paintable objects (a boss arena, a level still setting up) has no amount.
	if (iTotalPaintableObjects <= 0) return;
	const TINT iPainted = LANDMARK_PAINT_WEIGHT * a_rPlayer.m_iLandmarksCompleted + a_rPlayer.m_iLandmarks2Completed +
	                      a_rPlayer.m_iTreesPainted + a_rPlayer.m_iBuildingsPainted;
	TFLOAT fAmount = TFLOAT(iPainted) / TFLOAT(iTotalPaintableObjects);
	// From nine tenths on, the true painted share is used, so the colour reaches 1 exactly when
	// everything is painted.
	if (fAmount < COLOUR_SHARE_LIMIT) {
		// Early in a level the colour follows what the player has seen painted.
		const TFLOAT fShare = ms_iDrawnInstances > 0 ? ms_fPaintedDrawn / TFLOAT(ms_iDrawnInstances) : 0.0f;
		const TFLOAT fCount = std::clamp(ms_fPaintedDrawn / COLOUR_DRAWN_FULL, 0.0f, 1.0f);
		// The smaller of two estimates wins. With 20 instances drawn and a painted weight of 4,
		// the share gives 1.6 * 0.2 = 0.32 and the count 4 / 8 = 0.5, so the amount is 0.32. With
		// 2 drawn and both painted the count holds it at 0.25, so a nearly empty view does not
		// look finished.
		fAmount = std::max(std::min(COLOUR_DRAWN_SHARE_SCALE * fShare, fCount), 0.0f);
	}
	// Compared with the amount last passed on, so slow changes add up until they count: from 0.30,
	// 0.34 is ignored and 0.36 is applied.
	if (std::fabs(fAmount - a_rPlayer.m_fColourAmount) <= COLOUR_STEP) return;
	a_rPlayer.m_fColourAmount = fAmount;
	rN.SetEnvironmentBlend(fAmount, COLOUR_FADE_SECONDS);
}

void AGameStatus::CountDrawnInstance(TFLOAT a_fPaintedWeight)
{
	ms_iDrawnInstances++;
	ms_fPaintedDrawn += a_fPaintedWeight;
}

void AGameStatus::ResetDrawnCounts()
{
	// UpdatePaintAmount has to run after the instances are counted and before this reset; with
	// both at 0 the early amount comes out as 0.
	ms_iDrawnInstances = 0;
	ms_fPaintedDrawn = 0.0f;
}

// ---- Summary ----

void AGameStatus::FillScoreSummary(ScoreSummary& a_rSummary) const
{
	const PlayerData& rPlayer = m_oLevelData.m_aPlayerData[0];
	// An untimed level has no time left to pay for.
	const TINT iSecondsLeft = std::max(GameStatusScoringWholeSeconds(m_oLevelData.m_fTimeLeft), 0);
	a_rSummary.m_iPoints = rPlayer.m_iPoints;
	// Only whole seconds pay: 42.7 seconds left at 10 points a second give 420.
	a_rSummary.m_iTimeBonus = Saturate(TINT64(iSecondsLeft) * GetScoringInt(SP::FIELD_PointsPerSecondLeft));
	a_rSummary.m_iPatternBonus =
	    Saturate(TINT64(GetScoringInt(SP::FIELD_PatternPickup)) * AScoringNeighbours::Get().GetPatternsCollected());
	a_rSummary.m_iCompletionBonus = 0;
	a_rSummary.m_iCompletionText = TEXT_NoCompletion;
	for (TINT i = 0; i < 4; i++) {
		// The completion bits, their record fields and their texts all run in the same order, so
		// index 2 means 75 percent and text 69. If no bit is set, the bonus stays 0 with the "no
		// completion" text.
		if (rPlayer.m_uiAwards & (AWARD_Complete25 << i)) {
			a_rSummary.m_iCompletionBonus = GetScoringInt(SP::FIELD_Completion25 + i);
			a_rSummary.m_iCompletionText = TEXT_Completion25 + i;
		}
	}
	// The first value is widened so that the whole sum is done in 64 bits before it is saturated.
	a_rSummary.m_iTotal = Saturate(TINT64(a_rSummary.m_iTimeBonus) + a_rSummary.m_iCompletionBonus +
	                               a_rSummary.m_iPoints + a_rSummary.m_iPatternBonus);
}

AGameStatus::MedalTable AGameStatus::GetMedalTable() const
{
	// These defaults test nothing, and FindMedal would return medal 3 for them. GiveMedal
	// therefore checks for level properties before it asks for the table.
	MedalTable oTable = {0, {-1, -1, -1}, {-1, -1, -1}};
	const LevelProperties* pProps = GetLevelProps();
	if (pProps == TNULL) return oTable;
	oTable.m_iBasis = pProps->m_medalBasis;
	for (TINT i = 0; i < 3; i++) {
		oTable.m_aiPoints[i] = pProps->m_aiMedalPoints[i];
		oTable.m_aiSeconds[i] = pProps->m_aiMedalSeconds[i];
	}
	return oTable;
}
