// Placing the heroes at the level's start points and giving them their colours.

#include "game/GameController/APlayerManager.h"

#include "engine/Varen/TUtil.h"
#include "game/App/ALevelInformation.h"
#include "game/App/ARandom.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APointDataFunction.h"

using Varen::TVector4;

namespace {

constexpr TINT kPlacementLogWarning = 1;
constexpr TINT kPlacementFirstStartType = APointDataFunction::POINT_PLAYER_1_START;
constexpr TINT kPlacementStartTypes = APlayerManager::MAX_PLAYERS;
constexpr TINT kPlacementPointsPerTypeMP = 4;
constexpr TINT kPlacementGameTypeTeams = 3;
constexpr TINT kPlacementFirstPointsGame = 1;
constexpr TUINT32 kPlacementPointsGamePaint = 20;

// Level-table colour codes 0..8 as colour indices.
constexpr TINT s_aiPlacementLevelColours[] = {0, 1, 2, 4, 16, 6, 5, 3, 7};

TINT PlacementGameType()
{
	return AGameStatus::IsSingletonCreated() ? AGameStatus::GetSingleton()->GetMultiPlayerGameType()
	                                          : TINT(AGameStatus::GAMETYPE_MP_NONE);
}

TBOOL PlacementIsFreePaint()
{
	return AGameStatus::IsSingletonCreated() && AGameStatus::GetSingleton()->GetLevelMode() == AGameStatus::Mode_FreePaint;
}

const APointDataFunction* PlacementPoints()
{
	return AGameStatus::IsSingletonCreated() ? &AGameStatus::GetSingleton()->GetPointDataFunction() : TNULL;
}

// Distance by which a hero is set below a start point: the radius for START_POINT_SIZE plus
// START_POINT_CLEARANCE. When that size has no properties, the clearance alone is used.
TFLOAT PlacementLowering()
{
	const PlomEntityProperties* pSize = APlomEntity::GetSizeProperties(APlayerManager::START_POINT_SIZE);
	return (pSize != TNULL ? pSize->m_fRadius : 0.0f) + APlayerManager::START_POINT_CLEARANCE;
}

} // namespace

void APlayerManager::PlaceHeroes()
{
	// Negative types and type 3 use the ordered placement, types 0 to 2 the random one. A type
	// above 3 matches neither test, so its heroes are not moved here.
	const TINT iGameType = PlacementGameType();
	if (iGameType < 0 || iGameType == kPlacementGameTypeTeams)
		PlaceAtStartPoints();
	else if (iGameType < kPlacementGameTypeTeams)
		PlaceAtStartPointsMP();
}

// Takes the first point of each start type and packs the results, so an index is not a type: if
// just types 0 and 2 have a point, they land in entries 0 and 1. The array must hold
// kPlacementStartTypes entries.
TINT APlayerManager::CollectStartPoints(StartPoint* a_pPoints)
{
	const APointDataFunction* pPoints = PlacementPoints();
	TINT iCount = 0;
	for (TINT i = 0; pPoints != TNULL && i < kPlacementStartTypes; i++) {
		const APointDataFunction::Point* pPoint = pPoints->GetFirstPoint(kPlacementFirstStartType + i);
		if (pPoint == TNULL) continue;
		a_pPoints[iCount].m_vPosition = pPoint->GetPosition();
		a_pPoints[iCount].m_bGateSequence = (pPoint->m_uiFlags & APointDataFunction::POINTFLAG_GATE_SEQUENCE) != 0;
		iCount++;
	}
	return iCount;
}

// Gathers up to four points of each start type, type by type, packed in the same way as in
// CollectStartPoints. The array must hold MAX_START_POSITIONS entries.
TINT APlayerManager::CollectStartPointsMP(StartPoint* a_pPoints)
{
	const APointDataFunction* pPoints = PlacementPoints();
	TINT iCount = 0;
	for (TINT i = 0; pPoints != TNULL && i < kPlacementStartTypes; i++) {
		// Point numbers begin at 1. A missing number is passed over instead of ending the search,
		// so a gap does not hide later points.
		for (TINT n = 1; n <= kPlacementPointsPerTypeMP; n++) {
			const APointDataFunction::Point* pPoint = pPoints->GetNthPoint(kPlacementFirstStartType + i, n);
			if (pPoint == TNULL) continue;
			// At most MAX_START_POSITIONS; the rest are left out.
			TASSERT(iCount < MAX_START_POSITIONS);
			if (iCount >= MAX_START_POSITIONS) return iCount;
			a_pPoints[iCount].m_vPosition = pPoint->GetPosition();
			a_pPoints[iCount].m_bGateSequence = (pPoint->m_uiFlags & APointDataFunction::POINTFLAG_GATE_SEQUENCE) != 0;
			iCount++;
		}
	}
	return iCount;
}

// a_iPlayer must be a slot of m_aPlomData that holds a hero. The position is copied first, so the
// lowering does not alter the point, which several heroes may share.
void APlayerManager::MoveToStartPoint(TINT a_iPlayer, const StartPoint& a_rPoint, TBOOL a_bLower)
{
	APlomEntity* pPlom = m_aPlomData[a_iPlayer].m_pPlom;
	TVector4 vAt = a_rPoint.m_vPosition;
	vAt.w = 1.0f;
	if (a_bLower) vAt.y -= PlacementLowering();
	pPlom->RespawnAt(vAt, TTRUE, TFALSE);
}

// Works in two passes: the first moves the heroes, the second queues their animation states and
// decides whether these start now. The k-th hero takes the k-th point; with 2 points and 3 heroes
// the picks are 0, 1, 0.
void APlayerManager::PlaceAtStartPoints()
{
	TASSERT_SITE(m_iNumPlayers <= MAX_PLAYERS, "iTotalPlayers <= MAX_PLAYERS", "TASSERT");
	StartPoint aPoints[kPlacementStartTypes];
	const TINT iTotalStartPos = CollectStartPoints(aPoints);
	TASSERT_SITE(iTotalStartPos >= m_iNumPlayers, "iTotalStartPos >= iTotalPlayers", "TASSERT");
	if (iTotalStartPos == 0) {
		Varen::TUtil::Log(kPlacementLogWarning, "The level has no start point; the heroes stay where they are");
		return;
	}
	const TINT iPlayers = m_iNumPlayers < MAX_PLAYERS ? m_iNumPlayers : MAX_PLAYERS;
	// Heroes beyond the points share the first one.
	if (iTotalStartPos < iPlayers)
		Varen::TUtil::Log(kPlacementLogWarning, "The level has %d start points for %d heroes; the rest start at the first",
			iTotalStartPos, iPlayers);
	for (TINT k = 0; k < iPlayers; k++) {
		const TUINT8 uiPlayer = GetPlayerIndexOfNth(k);
		if (uiPlayer >= MAX_PLAYERS) continue;
		const StartPoint& rPoint = aPoints[k < iTotalStartPos ? k : 0];
		MoveToStartPoint(uiPlayer, rPoint, !rPoint.m_bGateSequence);
		if (!PlacementIsFreePaint()) UpdateCameraRegion(0.0f, uiPlayer, TTRUE);
	}
	// Here i serves both as a slot and as the order among the heroes, which holds while the heroes
	// fill the slots from 0 without gaps; the assertion checks this.
	for (TINT i = 0; i < iPlayers; i++) {
		PlomData& rData = m_aPlomData[i];
		TASSERT_SITE(GetNthPlom(i) == rData.m_pPlom, "GetNthPlom( i ) == m_aPlomData[ i ].m_pPlom", "TASSERT");
		if (rData.m_pPlom == TNULL) continue;
		rData.m_iQueuedAnimState = aPoints[i < iTotalStartPos ? i : 0].m_bGateSequence ? ANIMSTATE_LevelStart : 0;
		// With a key frame camera active or pending, the state stays queued and the hero is held
		// still until ApplyQueuedAnimState is called for the slot. Otherwise the state is applied
		// at once.
		if (rData.m_eCameraMode == CAMERAMODE_KeyFrame || rData.m_ePendingCameraMode == CAMERAMODE_KeyFrame) {
			TASSERT(!PlacementIsFreePaint());
			rData.m_pPlom->SuspendPhysics(TTRUE);
		} else {
			ApplyQueuedAnimState(i);
		}
	}
}

// Deals the points at random without repeats: a hero draws from the remaining entries and the
// drawn one is removed. Unlike PlaceAtStartPoints, this lowers every hero it moves, ignores the
// gate flag and queues no animation state.
void APlayerManager::PlaceAtStartPointsMP()
{
	StartPoint aPoints[MAX_START_POSITIONS];
	TINT iTotalStartPos = CollectStartPointsMP(aPoints);
	const TINT iPlayers = m_iNumPlayers < MAX_PLAYERS ? m_iNumPlayers : MAX_PLAYERS;
	TASSERT_SITE(iTotalStartPos >= iPlayers, "iTotalStartPos >= iTotalPlayers", "TASSERT");
	if (iTotalStartPos == 0) {
		Varen::TUtil::Log(kPlacementLogWarning, "The level has no start point; the heroes stay where they are");
		return;
	}
	if (iTotalStartPos < iPlayers)
		Varen::TUtil::Log(kPlacementLogWarning, "The level has %d start points for %d heroes; the rest start at the first",
			iTotalStartPos, iPlayers);
	// Copied before the draws, because removing entries can shift others over aPoints[0]. It
	// serves the heroes left over when the points run out.
	const StartPoint oFirst = aPoints[0];
	for (TINT k = 0; k < iPlayers; k++) {
		const TUINT8 uiPlayer = GetPlayerIndexOfNth(k);
		if (uiPlayer >= MAX_PLAYERS) continue;
		if (iTotalStartPos == 0) {
			MoveToStartPoint(uiPlayer, oFirst, TTRUE);
			continue;
		}
		// Without the random singleton entry 0 is drawn. Since removal moves the next point down
		// to 0, the heroes then get the points in order.
		const TINT iPick =
			ARandom::IsSingletonCreated() ? TINT(ARandom::GetSingleton()->GetRandom().GetInt(TUINT32(iTotalStartPos))) : 0;
		MoveToStartPoint(uiPlayer, aPoints[iPick], TTRUE);
		// Closes the gap, so the open points stay in entries 0 to iTotalStartPos - 1. Drawing
		// entry 2 of 5 moves entries 3 and 4 to 2 and 3 and leaves a count of 4.
		for (TINT i = iPick; i + 1 < iTotalStartPos; i++)
			aPoints[i] = aPoints[i + 1];
		iTotalStartPos--;
	}
}

// Consumes the queued state: -1 means nothing is queued, so a second call in a row changes
// nothing.
void APlayerManager::ApplyQueuedAnimState(TINT a_iPlayer)
{
	if (a_iPlayer < 0 || a_iPlayer >= MAX_PLAYERS) return;
	PlomData& rData = m_aPlomData[a_iPlayer];
	TASSERT_SITE(GetNthPlom(a_iPlayer) == rData.m_pPlom, "GetNthPlom( a_iPlayer ) == m_aPlomData[ a_iPlayer ].m_pPlom",
		"TASSERT");
	TASSERT_SITE(rData.m_iQueuedAnimState != -1, "-1 != m_aPlomData[ a_iPlayer ].m_iQueuedAnimState", "TASSERT");
	if (rData.m_pPlom == TNULL || rData.m_iQueuedAnimState == -1) return;
	if (APlomAnimationComponent* pAnimation = rData.m_pPlom->GetAnimationComponent())
		pAnimation->SetState(rData.m_iQueuedAnimState);
	// LevelStart holds the hero still and turns the gate sequence on; any other state frees the
	// hero and resumes the music. Both happen even when the hero has no animation component.
	if (rData.m_iQueuedAnimState == ANIMSTATE_LevelStart) {
		rData.m_pPlom->SuspendPhysics(TTRUE);
		if (AGameStatus::IsSingletonCreated()) AGameStatus::GetSingleton()->SetGateSequence(TTRUE, TFALSE);
	} else {
		rData.m_pPlom->SuspendPhysics(TFALSE);
		APlayerManagerNeighbours::Get().ResumeMusic(MUSIC_RESUME_FADE);
	}
	rData.m_iQueuedAnimState = -1;
}

// Colours

void APlayerManager::SetupColours()
{
	// A negative type is finished in the first branch, with slot 0 alone. For other types the
	// steps build on each other: player colours, then the current colour, then team colours that
	// replace both.
	const TINT iGameType = PlacementGameType();
	if (iGameType < 0) {
		TASSERT(m_iNumPlayers == 1);
		PlomData& rData = m_aPlomData[0];
		rData.m_iColour = 0;
		const ALevelInformation* pLevels = ALevelInformation::GetSingleton();
		const TINT iLevel = AGameStatus::IsSingletonCreated() ? AGameStatus::GetSingleton()->GetLevelIndex() : -1;
		const ALevelInformation::LevelProperties* pLevel =
			(pLevels != TNULL && iLevel >= 0 && iLevel < pLevels->GetNumLevels()) ? pLevels->GetLevel(iLevel) : TNULL;
		// A sprint level replaces colour 0 when its code lies within the table, 0 to 8; code 4,
		// for example, gives colour index 16.
		if (pLevel != TNULL && pLevel->m_sprintLevel != 0 && pLevel->m_sprintColourIndex >= 0 &&
			pLevel->m_sprintColourIndex < TINT(sizeof(s_aiPlacementLevelColours) / sizeof(s_aiPlacementLevelColours[0])))
			rData.m_iColour = s_aiPlacementLevelColours[pLevel->m_sprintColourIndex];
		if (rData.m_pPlom != TNULL && rData.m_pPlom->GetColourComponent() != TNULL) {
			APlomColourComponent* pColour = rData.m_pPlom->GetColourComponent();
			pColour->SetPlayerColours(TUINT(rData.m_iColour), TUINT(rData.m_iColour));
			pColour->SetColour(TUINT(rData.m_iColour));
		}
		return;
	}
	for (PlomData& rData : m_aPlomData)
		if (rData.m_pPlom != TNULL && rData.m_pPlom->GetColourComponent() != TNULL)
			rData.m_pPlom->GetColourComponent()->SetPlayerColours(TUINT(rData.m_iColour), TUINT(rData.m_iColour));
	if (iGameType > kPlacementGameTypeTeams) return;
	for (PlomData& rData : m_aPlomData) {
		if (rData.m_pPlom == TNULL || rData.m_pPlom->GetColourComponent() == TNULL) continue;
		APlomColourComponent* pColour = rData.m_pPlom->GetColourComponent();
		if (iGameType == kPlacementFirstPointsGame) {
			pColour->SetColour(0);
			rData.m_pPlom->SetPaintPoints(kPlacementPointsGamePaint);
		} else {
			pColour->SetColour(pColour->GetStartColour());
		}
	}
	// Team colours need the full MAX_PLAYERS heroes; with fewer, the heroes keep the colours set
	// above.
	if (iGameType != kPlacementGameTypeTeams || m_iNumPlayers != MAX_PLAYERS) return;
	TINT iColourA = 0;
	TINT iColourB = 0;
	GetTeamColours(iColourA, iColourB);
	for (TINT i = 0; i < MAX_PLAYERS; i++) {
		APlomEntity* pPlom = m_aPlomData[i].m_pPlom;
		if (pPlom == TNULL || pPlom->GetColourComponent() == TNULL) continue;
		const TUINT uiTeam = TUINT(i < 2 ? iColourA : iColourB);
		pPlom->GetColourComponent()->SetPlayerColours(uiTeam, uiTeam);
		pPlom->GetColourComponent()->SetColour(uiTeam);
	}
}

void APlayerManager::GetTeamColours(TINT& a_riColor1, TINT& a_riColor2) const
{
	TASSERT(4 == GetNumPlayers());
	auto MPColour = [this](TINT a_iPlayer) -> TUINT {
		const APlomEntity* pPlom = m_aPlomData[a_iPlayer].m_pPlom;
		return (pPlom != TNULL && pPlom->GetColourComponent() != TNULL) ? pPlom->GetColourComponent()->GetMPColour()
		                                                                 : TUINT(m_aPlomData[a_iPlayer].m_iColour);
	};
	a_riColor1 = TINT(APlomColourComponent::MixColours(MPColour(0), MPColour(1)));
	a_riColor2 = TINT(APlomColourComponent::MixColours(MPColour(2), MPColour(3)));
	// Two pairs can mix to the same colour, which would make the teams look alike, so slots 0 and
	// 2 then lend their own colours. The last assertion relies on those two being different.
	if (a_riColor1 == a_riColor2) {
		a_riColor1 = TINT(MPColour(0));
		a_riColor2 = TINT(MPColour(2));
	}
	TASSERT(a_riColor1 != a_riColor2);
}
