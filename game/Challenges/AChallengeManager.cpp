/*
 * Builds a level's challenges from its data block and runs them one at a time. Each kind has its
 * own array of objects, and m_apChallenges lists the ones that were built, in kind order. A
 * challenge waits as pending, becomes current in StartPendingChallenge and from then on receives
 * the frame updates and game events. Success or failure on an ordinary level first raises
 * m_bEnding, UpdateEndScreen then brings up the end screen, and EndChallenge closes the challenge.
 * Sprint levels skip the end screen and start the next linked challenge at once. Create has to run
 * before the rest has anything to work on, and Destroy drops every pointer into the arrays.
 */
#include "game/Challenges/AChallengeManager.h"

#include <cfloat>
#include <cmath>

#include "engine/File/TVRB.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TUtil.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/ARevolutionary/ARevolutionary.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Cameras/ACamera.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeData.h"
#include "game/Challenges/AChallengeNeighbours.h"
#include "game/Challenges/ACarChallenge.h"
#include "game/Challenges/ACivilianChallenge.h"
#include "game/Challenges/ACombatChallenge.h"
#include "game/Challenges/ALandmarkChallenge.h"
#include "game/Challenges/ANullChallenge.h"
#include "game/Challenges/APaintChallenge.h"
#include "game/Challenges/ARaceChallenge.h"
#include "game/Challenges/AUberChallenge.h"
#include "game/Challenges/AZJumpChallenge.h"
#include "game/Entities/ACiv.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/ALeechbot2/ALeechBot2.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/Entities/APropWaterHydrant.h"
#include "game/Entities/AWaypointData.h"
#include "game/Entities/AZJumpData.h"
#include "game/FXComposition/AFXCompositionInstance.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Input/APlomInputMap.h"
#include "game/Terrain2/ATerrain2.h"
#include "game/XUI/InGame/APlomChallengeScene.h"
#include "game/XUI/InGame/HUD/APlomChallengeEndHud.h"
#include "game/XUI/InGame/HUD/APlomChallengeStatusHud.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "game/XUI/InGame/HUD/APlomTimerHud.h"

using Varen::TVector4;

// One instance shared by all rewards. It is null outside CreateRewardEffect and
// DestroyRewardEffect, and PlayRewardEffect then does nothing.
AFXCompositionInstance* AChallengeManager::s_pEffect = TNULL;

namespace {

constexpr TINT CHALLENGE_MANAGER_PLAYER_0 = 0;
constexpr TINT FADE_VIEWPORT_0 = 0;
// Frame names of the HUD's challenge-mode ranges fit this buffer, terminator included.
constexpr TINT HUD_RANGE_NAME_SIZE = 64;
// Uber challenges nest at most this deep when the required colour is asked.
constexpr TINT MAX_UBER_DEPTH = 3;
// A challenge counts as on screen when a sphere of this radius at its place is in view.
constexpr TFLOAT ON_SCREEN_RADIUS = 0.01f;
// Entities whose flags under this mask are exactly ENTITYFLAGS_Pooled wait in a pool and are
// left alone when a challenge starts.
constexpr TUINT32 ENTITYFLAGS_PoolMask = 0xE00;
// The masked value is compared for equality, not tested for the bit: flags of 0x200 match, while
// 0x600 also carries the bit but masks to 0x600 and does not match.
constexpr TUINT32 ENTITYFLAGS_Pooled = 0x200;
// A leech bot's states 3 to 5 hold it away from play.
constexpr TINT LEECHSTATE_Mask = 0x7F;
constexpr TINT LEECHSTATE_HoldFirst = 3;
constexpr TINT LEECHSTATE_HoldLast = 5;

// The main HUD's challenge timer, else its level timer; null without a HUD or timer.
APlomTimerHud* HudTimer()
{
	const APlomHud* pHud = APlomHud::GetSingleton();
	if (pHud == TNULL) return TNULL;
	return pHud->GetChallengeTimerHud() != TNULL ? pHud->GetChallengeTimerHud() : pHud->GetTimerHud();
}

// Callers change m_pCurrentChallenge before this call, so that the timer is refreshed against the
// new state. Without a HUD it does nothing, which lets the flow code call it unguarded.
void RefreshHudTimer()
{
	if (APlomTimerHud* pTimer = HudTimer()) pTimer->UpdateTime();
}

// Null without a player manager. IsCameraIdle and Update read null as "nothing to wait for".
APlayerManager::PlomData* Player0()
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	return pPlayers != TNULL ? pPlayers->GetPlomData(TUINT8(CHALLENGE_MANAGER_PLAYER_0)) : TNULL;
}

// Missing player data counts as idle, otherwise the unlock message and the end of an outro shot
// would wait forever.
TBOOL IsCameraIdle()
{
	const APlayerManager::PlomData* pData = Player0();
	return pData == TNULL || pData->m_eCameraTransition == APlayerManager::TRANSITION_Idle;
}

// False without a hero, so a true answer also proves that the hero exists. FailCurrentChallenge
// relies on that when it uses the hero pointer without a test.
TBOOL IsHeroInState(TINT a_eState)
{
	const APlomEntity* pHero = APlayerManager::FindPlayerPlom(CHALLENGE_MANAGER_PLAYER_0);
	return pHero != TNULL && pHero->GetPlomState() == a_eState;
}

// Without a hero there is nothing to wait for.
TBOOL IsHeroRollingOrAbsent()
{
	const APlomEntity* pHero = APlayerManager::FindPlayerPlom(CHALLENGE_MANAGER_PLAYER_0);
	return pHero == TNULL || pHero->GetPlomState() == APlomEntity::STATE_ROLL;
}

TBOOL IsMainHudActive()
{
	return AGameStateServices::Get().GetActiveSceneKind() == AGameStateServices::SCENEKIND_Hud;
}

TFLOAT LevelTimeLeft()
{
	return AChallengeNeighbours::Get().GetLevelTimeLeft();
}

void ShowMessage(TINT a_iHelpType, TINT a_iText)
{
	AChallengeNeighbours::Get().ShowHelp(a_iHelpType, a_iText, AChallengeManager::MESSAGE_TIME);
}

// Player 0's hero is dead or in its death sequence.
TBOOL IsHeroDead()
{
	// Either source is enough. When the neighbours have no hero state to give, the hero's own
	// state decides alone.
	AChallengeNeighbours::HeroState oHero;
	if (AChallengeNeighbours::Get().GetHeroState(oHero) && oHero.m_bDead) return TTRUE;
	return IsHeroInState(APlomEntity::STATE_DEAD);
}

TVector4 ChallengePosition(const AChallenge* a_pChallenge)
{
	return a_pChallenge->GetPosition();
}

// Squared distance on the ground plane. Height is ignored and no root is taken, which is enough
// for comparing: (0, 0, 0) and (3, 50, 4) give 25.
TFLOAT DistanceXZSq(const TVector4& a_rvA, const TVector4& a_rvB)
{
	const TFLOAT fX = a_rvA.x - a_rvB.x;
	const TFLOAT fZ = a_rvA.z - a_rvB.z;
	return fX * fX + fZ * fZ;
}

// Inside or touching all six planes of the camera's view frustum.
TBOOL IsSphereInFrustum(const ACamera& a_rCamera, const TVector4& a_rvCentre, TFLOAT a_fRadius)
{
	const Varen::TPlane* pPlanes = a_rCamera.GetFrustumPlanes();
	for (TINT i = 0; i < ACamera::NUM_FRUSTUM_PLANES; i++) {
		const Varen::TVector3& rvNormal = pPlanes[i].AsNormal();
		// Signed distance from the plane, positive on the outer side. With a radius of 0.01 a
		// centre 0.005 outside a plane still passes, while one 0.02 outside fails, and a single
		// failing plane settles the answer.
		const TFLOAT fDistance =
		    rvNormal.x * a_rvCentre.x + rvNormal.y * a_rvCentre.y + rvNormal.z * a_rvCentre.z - pPlanes[i].GetD();
		if (fDistance > a_fRadius) return TFALSE;
	}
	return TTRUE;
}

// Null without level information, which callers treat as a level without challenges.
Varen::TVRB* LevelChallengeBlock()
{
	ACurrentLevelInformation* pLevel = ACurrentLevelInformation::GetSingleton();
	return pLevel != TNULL ? pLevel->GetDataBlock(ACurrentLevelInformation::DATABLOCK_ChallengeData) : TNULL;
}


TBOOL HasDataFlag(const AChallenge* a_pChallenge, TUINT32 a_uiFlag)
{
	return a_pChallenge->GetData()->HasFlag(a_uiFlag);
}

} // namespace

// Every array pointer starts as null because Create begins with Destroy, which deletes them all
// unconditionally.
AChallengeManager::AChallengeManager()
    : m_pChallengesData(TNULL), m_apChallenges(TNULL), m_aPaintChallenges(TNULL),
      m_aZJumpChallenges(TNULL), m_aCombatChallenges(TNULL), m_aRaceChallenges(TNULL), m_aLandmarkChallenges(TNULL),
      m_aCivilianChallenges(TNULL), m_aCarChallenges(TNULL), m_aNullChallenges(TNULL), m_aUberChallenges(TNULL),
      m_pPendingChallenge(TNULL), m_pCurrentChallenge(TNULL), m_pBriefingScene(TNULL), m_pStatusHud(TNULL),
      m_bBriefingActive(TFALSE), m_wszProgressText{}, m_iTotalNumChallenges(0), m_iTotalCompletedChallenges(0),
      m_iNumSubChallenges(0), m_bBriefingOpen(TFALSE), m_iLastPercentComplete(0), m_iProgressDone(0),
      m_iProgressTotal(0), m_fTutorialTimer(0.0f), m_bEnding(TFALSE), m_bEndingFailed(TFALSE), m_iLastNumLinked(0),
      m_bBriefingRequest(TFALSE), m_bUnlockMessagePending(TFALSE), m_completedChallenge(TNULL), m_oRetryPoint{}
{
	ClearRetryPoint();
}

AChallengeManager::~AChallengeManager()
{
	Destroy();
}

// ---- Life cycle --------------------------------------------------------------------------------

void AChallengeManager::Create()
{
	// A level without a challenge block still tears down the previous level's challenges, so no
	// pointer to them survives.
	Varen::TVRB* pVRB = LevelChallengeBlock();
	if (pVRB == TNULL) {
		Destroy();
		return;
	}
	Create(pVRB, GetLevelLimits());
}

// Builds one kind: T is the challenge class and R the record type its Create takes. a_riNext is
// the next free slot of m_apChallenges and carries over from kind to kind, so a refused record
// leaves no gap. Of three records with the second refused, the array holds three objects but the
// list gains two.
template <class T, class R>
void AChallengeManager::BuildKind(T*& a_rpObjects, TINT a_iKind, TINT& a_riNext)
{
	const TUINT32 uiCount = m_pChallengesData->GetCount(a_iKind);
	if (uiCount == 0) return;
	// The array never grows after this, so the addresses stored in m_apChallenges stay valid until
	// Destroy.
	a_rpObjects = new T[uiCount];
	for (TUINT32 i = 0; i < uiCount; i++) {
		T& rChallenge = a_rpObjects[i];
		// A record the challenge refuses (logged) stays unbuilt, out of every walk.
		if (!rChallenge.Create(reinterpret_cast<R*>(m_pChallengesData->GetRecord(a_iKind, i)))) continue;
		TASSERT(a_riNext < m_iTotalNumChallenges);
		// During the build m_iTotalNumChallenges still holds the data's full record count, which
		// is the size of m_apChallenges, so this test keeps the write in bounds even where the
		// assert does not stop the program.
		if (a_riNext < m_iTotalNumChallenges) m_apChallenges[a_riNext++] = &rChallenge;
	}
}

// The counts that ChallengesData::Check holds the data against. A missing subsystem counts as zero
// entries, so terrain, Z-jump and waypoint data need to be loaded before the challenges are
// created.
ChallengesData::Limits AChallengeManager::GetLevelLimits()
{
	ChallengesData::Limits oLimits;
	const ATerrain2* pTerrain = ATerrain2::GetInstance();
	const AZJumpData* pZJumps = AZJumpData::GetSingleton();
	const AWaypointData* pWaypoints = AWaypointData::GetSingleton();
	oLimits.m_iNumTerrainInstances = pTerrain != TNULL ? pTerrain->GetNumInstances() : 0;
	oLimits.m_iNumZJumpSets = pZJumps != TNULL ? pZJumps->GetSetCount() : 0;
	oLimits.m_iNumWaypointSets = pWaypoints != TNULL ? pWaypoints->GetSetCount() : 0;
	return oLimits;
}

TBOOL AChallengeManager::Create(Varen::TVRB* a_pVRB, const ChallengesData::Limits& a_rLimits)
{
	// Clearing first means that data failing the check leaves an empty manager, not the old
	// level's challenges.
	Destroy();
	ChallengesData* pData = ChallengesData::Check(a_pVRB, a_rLimits);
	if (pData == TNULL) return TFALSE;
	m_pChallengesData = pData;
	m_iTotalNumChallenges = TINT(pData->GetTotalCount());
	if (m_iTotalNumChallenges > 0) m_apChallenges = new AChallenge*[m_iTotalNumChallenges];

	// The order of these calls fixes the order of m_apChallenges, and with it the indices of
	// GetChallenge and which challenge wins a tie in the nearest searches.
	TINT iNext = 0;
	BuildKind<APaintChallenge, PaintChallengeData>(m_aPaintChallenges, ChallengesData::KIND_Paint, iNext);
	BuildKind<AZJumpChallenge, ZJumpChallengeData>(m_aZJumpChallenges, ChallengesData::KIND_ZJump, iNext);
	BuildKind<ACombatChallenge, CombatChallengeData>(m_aCombatChallenges, ChallengesData::KIND_Combat, iNext);
	BuildKind<ARaceChallenge, RaceChallengeData>(m_aRaceChallenges, ChallengesData::KIND_Race, iNext);
	BuildKind<ALandmarkChallenge, LandmarkChallengeData>(m_aLandmarkChallenges, ChallengesData::KIND_Landmark, iNext);
	BuildKind<ACivilianChallenge, CivilianChallengeData>(m_aCivilianChallenges, ChallengesData::KIND_Civilian, iNext);
	BuildKind<ACarChallenge, CarChallengeData>(m_aCarChallenges, ChallengesData::KIND_Car, iNext);
	// Null and uber challenges are built with the base's Create.
	BuildKind<ANullChallenge, ChallengeData>(m_aNullChallenges, ChallengesData::KIND_Null, iNext);
	BuildKind<AUberChallenge, ChallengeData>(m_aUberChallenges, ChallengesData::KIND_Uber, iNext);
	// Trims the count to what was really built: ten records with two refused leave 8. The slots
	// behind it were never written, so no walk may go past this count.
	m_iTotalNumChallenges = iNext;

	// Linking waits until all kinds are built and the count is trimmed, so that a challenge of a
	// later kind can be found as well.
	for (TINT i = 0; i < m_iTotalNumChallenges; i++) m_apChallenges[i]->ResolveLinks();
	// The marking has to come before the count below, which asks each record whether it is a
	// sub-challenge.
	for (TINT i = 0; i < m_iTotalNumChallenges; i++)
		if (m_apChallenges[i]->GetType() == AChallenge::Type_Uber)
			static_cast<AUberChallenge*>(m_apChallenges[i])->MarkSubChallenges();
	m_iNumSubChallenges = 0;
	for (TINT i = 0; i < m_iTotalNumChallenges; i++)
		if (m_apChallenges[i]->GetData()->IsSubChallenge()) m_iNumSubChallenges++;
	// Comes last because the reset works out availability from prerequisites, which needs the
	// finished list and its links.
	ResetChallenges();
	return TTRUE;
}

// The arrays per kind own the challenge objects, while m_apChallenges owns only its block of
// pointers. The challenge data is let go without a delete. Since everything is set back to null or
// zero, a second call, or one on a manager that was never created, does no harm.
void AChallengeManager::Destroy()
{
	delete[] m_aPaintChallenges;
	delete[] m_aZJumpChallenges;
	delete[] m_aCombatChallenges;
	delete[] m_aRaceChallenges;
	delete[] m_aLandmarkChallenges;
	delete[] m_aCivilianChallenges;
	delete[] m_aCarChallenges;
	delete[] m_aNullChallenges;
	delete[] m_aUberChallenges;
	delete[] m_apChallenges;
	m_aPaintChallenges = TNULL;
	m_aZJumpChallenges = TNULL;
	m_aCombatChallenges = TNULL;
	m_aRaceChallenges = TNULL;
	m_aLandmarkChallenges = TNULL;
	m_aCivilianChallenges = TNULL;
	m_aCarChallenges = TNULL;
	m_aNullChallenges = TNULL;
	m_aUberChallenges = TNULL;
	m_apChallenges = TNULL;
	m_pChallengesData = TNULL;
	m_iTotalNumChallenges = 0;
	m_iNumSubChallenges = 0;
	// These three point into the arrays just freed, as does the retry point cleared at the end.
	// Keeping one would leave a dangling pointer for the next Update or retry.
	m_pCurrentChallenge = TNULL;
	m_pPendingChallenge = TNULL;
	m_completedChallenge = TNULL;
	m_bUnlockMessagePending = TFALSE;
	m_bEnding = TFALSE;
	m_bEndingFailed = TFALSE;
	m_bBriefingRequest = TFALSE;
	ClearRetryPoint();
}

// Puts the built challenges and the manager's progress back to the start of the level without
// rebuilding anything.
void AChallengeManager::ResetChallenges()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	// Without a game status the mode reads -1, which the next test lets through together with
	// modes 0 and 3, so the camera regions stay as they are.
	const TINT iMode = pStatus != TNULL ? pStatus->GetLevelMode() : -1;
	if ((pStatus != TNULL && pStatus->IsMultiplayer()) || (iMode != 0 && iMode != 3 && iMode != -1))
		DisableAllCameraRegions();
	const TBOOL bSprint = IsSprintLevel();
	// Start and end name the same frame, so no transition is played through. Both conditions read
	// m_pCurrentChallenge and therefore have to stand before it is cleared.
	if (m_pCurrentChallenge != TNULL && !bSprint) PlayHudRange("EndChallengeToNormal", "EndChallengeToNormal");
	if (m_pCurrentChallenge != TNULL || !bSprint) PlayHudRange("EndNormalToChallenge", "EndNormalToChallenge");
	m_pCurrentChallenge = TNULL;
	m_pPendingChallenge = TNULL;
	RefreshAllChallenges();
	m_iTotalCompletedChallenges = 0;
	m_iProgressDone = 0;
	m_iProgressTotal = 0;
	m_fTutorialTimer = 0.0f;
	m_bEnding = TFALSE;
	m_bEndingFailed = TFALSE;
	m_iLastNumLinked = 0;
	m_bBriefingRequest = TFALSE;
	m_iLastPercentComplete = 0;
	RefreshHudTimer();
	ClearRetryPoint();
}

// Each challenge is reset first and then given its availability: one without prerequisites becomes
// available, the others wait. RetryChallenge passes true to Reset where this passes false.
void AChallengeManager::RefreshAllChallenges()
{
	for (TINT i = 0; i < m_iTotalNumChallenges; i++) {
		AChallenge* pChallenge = m_apChallenges[i];
		pChallenge->Reset(TFALSE);
		pChallenge->RefreshAvailability(!pChallenge->HasPrerequisites(), TFALSE);
	}
}

// The null challenge is what marks the point as empty, since RetryChallenge returns at once on it.
void AChallengeManager::ClearRetryPoint()
{
	m_oRetryPoint.m_vPosition = TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	m_oRetryPoint.m_pChallenge = TNULL;
	m_oRetryPoint.m_iColour = 0;
	m_oRetryPoint.m_uiPoints = 0;
}

void AChallengeManager::DisableAllCameraRegions()
{
	// Without built challenges the level's raw data is read; a container that fails the checks
	// lists no regions.
	const ChallengesData* pData = m_pChallengesData;
	if (pData == TNULL) {
		Varen::TVRB* pVRB = LevelChallengeBlock();
		pData = pVRB != TNULL ? ChallengesData::Check(pVRB, GetLevelLimits()) : TNULL;
	}
	if (pData == TNULL) return;
	AChallengeNeighbours& rNeighbours = AChallengeNeighbours::Get();
	// Walks the raw records instead of the built challenges, so regions of a record that its
	// challenge refused are switched off too.
	for (TINT iKind = 0; iKind < ChallengesData::KIND_NUMOF; iKind++) {
		const TUINT32 uiCount = pData->GetCount(iKind);
		for (TUINT32 i = 0; i < uiCount; i++) {
			const ChallengeData* pRecord = pData->GetRecord(iKind, i);
			const TINT16* piRegions = pRecord->m_aiCameraRegions;
			for (TINT j = pRecord->m_iNumCameraRegions - 1; j >= 0; j--) rNeighbours.EnableCameraRegion(piRegions[j], TFALSE);
		}
	}
}

// Skips the briefing and its conditions. A challenge already pending is replaced, but only when a
// nearest one is found.
void AChallengeManager::StartNearestChallenge()
{
	AChallenge* pNearest = FindNearestAvailableChallenge(TFALSE);
	if (pNearest == TNULL) return;
	m_pPendingChallenge = pNearest;
	StartPendingChallenge();
}

// The marker is hidden in both directions: showing the revolutionaries again does not bring their
// markers back.
void AChallengeManager::HideRevolutionaries(TBOOL a_bHide)
{
	for (TINT i = 0; i < m_iTotalNumChallenges; i++) {
		ARevolutionary* pRevolutionary = m_apChallenges[i]->GetRevolutionary();
		if (pRevolutionary == TNULL) continue;
		pRevolutionary->SetVisible(!a_bHide);
		pRevolutionary->HideMarker();
	}
}

void AChallengeManager::CreateRewardEffect()
{
	TASSERT(s_pEffect == TNULL);
	// A second call without DestroyRewardEffect between keeps the existing effect, as replacing
	// the pointer would leak it.
	if (s_pEffect != TNULL) return;
	s_pEffect = new AFXCompositionInstance;
	// A level without the composition plays nothing.
	s_pEffect->Create(REWARD_EFFECT);
}

// Setting the pointer back to null lets CreateRewardEffect run again and turns PlayRewardEffect
// into a no-op.
void AChallengeManager::DestroyRewardEffect()
{
	delete s_pEffect;
	s_pEffect = TNULL;
}

void AChallengeManager::PlayRewardEffect(const Varen::TMatrix44& a_rmTransform)
{
	if (s_pEffect != TNULL) s_pEffect->Start(a_rmTransform);
}

// ---- Update ------------------------------------------------------------------------------------

void AChallengeManager::Update(TFLOAT a_fDeltaTime)
{
	// Runs ahead of the branches below, so a waiting message gets out whether or not a challenge
	// is current.
	UpdateUnlockMessage();
	// The request stays raised until the interface can take a new scene. It is then dropped even
	// if OpenBriefing turns it down, for instance because the game is paused.
	if (m_bBriefingRequest && IsUIIdle() && IsMainHudActive()) {
		OpenBriefing();
		m_bBriefingRequest = TFALSE;
	}
	if (m_pCurrentChallenge == TNULL) {
		UpdateTutorialTimer(a_fDeltaTime);
		return;
	}
	// While the outro shot plays the challenge gets no updates. When camera sequence, camera
	// transition, interface and screen fade have all finished, success is reported a second time
	// to carry on from where the first report stopped.
	if (m_pCurrentChallenge->GetFlags() & AChallenge::FLAG_OutroShot) {
		const APlayerManager::PlomData* pData = Player0();
		const AGameStateController* pController = AGameStateController::GetSingleton();
		const TBOOL bFading = pController != TNULL && pController->IsFading(FADE_VIEWPORT_0);
		if ((pData == TNULL || !pData->IsInCameraSequence()) && IsCameraIdle() && IsUIIdle() && !bFading)
			ChallengeSucceeded(m_pCurrentChallenge, TFALSE);
		return;
	}
	// Once m_bEnding is up, the challenge itself is no longer updated from here and only the end
	// screen is driven.
	if (!m_bEnding) {
		UpdateRunning(a_fDeltaTime);
		return;
	}
	UpdateEndScreen();
}

// Shows the message that ChallengeSucceeded left behind, held back until the camera transition is
// over.
void AChallengeManager::UpdateUnlockMessage()
{
	if (!m_bUnlockMessagePending) return;
	TASSERT(m_completedChallenge != TNULL);
	if (!IsCameraIdle()) return;
	const TINT iLinked = m_completedChallenge != TNULL ? m_completedChallenge->GetNumLinkedChallenges() : 0;
	// The text depends on how many challenges are linked: 1 gives the singular text, 3 the plural
	// one, and 0 gives -1, which is passed on as it is.
	const TINT iText = iLinked == 1 ? TEXT_UnlockedOne : iLinked > 1 ? TEXT_UnlockedSeveral : -1;
	ShowMessage(APropTriggerHelp::HELPTYPE_LetterBox, iText);
	m_completedChallenge = TNULL;
	m_bUnlockMessagePending = TFALSE;
}

// Reached only while no challenge is current. Starting a challenge does not clear the timer, so
// the time spent between challenges adds up. After each hint it starts again from zero, which
// makes the hint repeat.
void AChallengeManager::UpdateTutorialTimer(TFLOAT a_fDeltaTime)
{
	if (m_iTotalNumChallenges == 0 || IsSprintLevel()) return;
	m_fTutorialTimer += a_fDeltaTime;
	if (m_fTutorialTimer < TUTORIAL_HINT_TIME) return;
	APropTriggerHelp::ShowTutorialHelp(TUTORIAL_Challenges);
	m_fTutorialTimer = 0.0f;
}

void AChallengeManager::UpdateRunning(TFLOAT a_fDeltaTime)
{
	m_pCurrentChallenge->Update(a_fDeltaTime);
	// The challenge can end inside its own Update, which clears m_pCurrentChallenge, so the
	// pointer is tested again before its time is read.
	if (!IsSprintLevel() && m_pCurrentChallenge != TNULL) ShowChallengeTime();
}

// Shows the smaller of challenge time and level time for a timed challenge, and the level time for
// the rest. Needs a current challenge, which UpdateRunning has tested.
void AChallengeManager::ShowChallengeTime()
{
	const TFLOAT fLevel = LevelTimeLeft();
	TFLOAT fTime = fLevel;
	if (m_pCurrentChallenge->GetData()->IsTimed()) {
		const TFLOAT fChallenge = m_pCurrentChallenge->GetTimeLeft();
		fTime = fChallenge <= fLevel ? fChallenge : fLevel;
	}
	APlomTimerHud* pTimer = HudTimer();
	if (pTimer == TNULL) return;
	// Splits the time into minutes, seconds and tenths, each cut off and not rounded: 95.37
	// seconds give 1, 35 and 3.
	const TFLOAT fSeconds = std::fmod(fTime, 60.0f);
	pTimer->SetTime(TINT(fTime / 60.0f), TINT(fSeconds), TINT(std::fmod(fSeconds, 1.0f) * 10.0f));
}

// Runs every frame while m_bEnding is up and returns without effect until the interface and the
// hero are ready. The challenge stays current during the wait.
void AChallengeManager::UpdateEndScreen()
{
	AGameStateServices& rServices = AGameStateServices::Get();
	const AGameStateServices::SCENEKIND eScene = rServices.GetActiveSceneKind();
	const TBOOL bLetterBox = eScene == AGameStateServices::SCENEKIND_LetterBoxHud;
	if (eScene == AGameStateServices::SCENEKIND_NoUI) {
		// A program without a user interface has no end screen: the challenge ends as the
		// screen's "Continue" would end it. A frame with no active scene (between a letterbox's
		// end and the HUD's return) waits below.
		EndChallenge(m_pCurrentChallenge, m_bEndingFailed, TFALSE);
		return;
	}
	// Only the letterbox or the main HUD may give way to the end screen. This also keeps a second
	// one from being made while a scene of another kind is active.
	if (!bLetterBox && eScene != AGameStateServices::SCENEKIND_Hud) return;
	if (!IsUIIdle() || !IsHeroRollingOrAbsent()) return;
	if (APlomEntity* pHero = APlayerManager::FindPlayerPlom(CHALLENGE_MANAGER_PLAYER_0)) pHero->ZeroVelocities();
	Varen::TXUIScene* pScene = rServices.CreateScene("challengeend.xur", TNULL);
	// If the scene cannot be made, the challenge is closed directly, otherwise m_bEnding would
	// stay up and this would be tried again every frame.
	if (pScene == TNULL) {
		EndChallenge(m_pCurrentChallenge, m_bEndingFailed, TFALSE);
		return;
	}
	// A scene of another class is still shown, only without being given the challenge and its
	// result.
	if (APlomChallengeEndHud* pEnd = Varen::TObject::DynamicCast<APlomChallengeEndHud>(pScene))
		pEnd->SetChallenge(m_pCurrentChallenge, m_bEndingFailed);
	if (!bLetterBox) {
		rServices.PushScene(pScene);
		return;
	}
	// The end screen takes the letterbox's place and its back scene.
	Varen::TXUIScene* pLetterBox = rServices.GetActiveScene();
	if (pLetterBox != TNULL) rServices.SetBackScene(pScene, pLetterBox->GetBackScene());
	rServices.SetActiveScene(pScene);
	// Deleted last, when its back scene has been read and it is no longer the active scene.
	delete pLetterBox;
}

// Plays a named frame range on the HUD's main element, which takes wide strings. Without a HUD or
// main element nothing happens, so callers need no test of their own.
void AChallengeManager::PlayHudRange(const TCHAR* a_szFrom, const TCHAR* a_szTo)
{
	APlomHud* pHud = APlomHud::GetSingleton();
	Varen::TXUIElement* pMain = pHud != TNULL ? pHud->GetMainElement() : TNULL;
	if (pMain == TNULL) return;
	TWCHAR wszFrom[HUD_RANGE_NAME_SIZE];
	TWCHAR wszTo[HUD_RANGE_NAME_SIZE];
	Varen::T2String16::CharToUnicode(wszFrom, a_szFrom, HUD_RANGE_NAME_SIZE - 1);
	Varen::T2String16::CharToUnicode(wszTo, a_szTo, HUD_RANGE_NAME_SIZE - 1);
	pMain->PlayNamedFrameRangeByName(wszFrom, wszTo);
}

// ---- Flow --------------------------------------------------------------------------------------

void AChallengeManager::OpenBriefing()
{
	// Every early return in this method leaves the pending challenge in place, so the briefing can
	// be asked for again later.
	const AInGameState* pInGame = AInGameState::GetCurrent();
	if (pInGame == TNULL || pInGame->IsPaused()) return;
	if (m_pPendingChallenge == TNULL || m_pPendingChallenge->IsCompleted()) return;
	APlomEntity* pHero = APlayerManager::FindPlayerPlom(CHALLENGE_MANAGER_PLAYER_0);
	if (pHero != TNULL && pHero->GetLeechbotsAttached() > 0) return;
	// Without a hero or colour component the colour reads 0, which has no ink bit and lets the
	// briefing go on.
	const TINT iColour = pHero != TNULL && pHero->GetColourComponent() != TNULL
	                         ? TINT(pHero->GetColourComponent()->GetColour())
	                         : 0;
	// An inked hero gets a message in place of the briefing, except for challenges that open
	// theirs automatically. The message is left out while another help text is showing, so
	// repeated calls do not pile up.
	if ((iColour & COLOUR_Ink) && !HasDataFlag(m_pPendingChallenge, ChallengeData::DATA_AutoBriefing)) {
		if (!APropTriggerHelp::IsShowing()) ShowMessage(APropTriggerHelp::HELPTYPE_HudBox, TEXT_InkedBriefing);
		return;
	}
	// Update has already tested this for a requested briefing. Testing again covers calls that
	// come here directly.
	if (!IsUIIdle() || !IsMainHudActive()) return;
	m_pPendingChallenge->OnBriefingOpened();
	if (pHero != TNULL) pHero->ZeroVelocities();
	if (APlomInputMap* pInputMap = APlomInputMap::GetInstance()) pInputMap->Reset();
	// The zero time step updates the buildings without letting game time pass.
	if (ABuildingManager* pBuildings = ABuildingManager::GetSingleton()) pBuildings->Update(0.0f);
	AGameStateServices& rServices = AGameStateServices::Get();
	Varen::TXUIScene* pScene = rServices.CreateScene("challenge.xur", TNULL);
	// The class test has to come first because the cast below is unchecked.
	if (pScene != TNULL && pScene->IsA(&TGetClass(APlomChallengeScene)) &&
	    HasDataFlag(m_pPendingChallenge, ChallengeData::DATA_BriefingLayout))
		static_cast<APlomChallengeScene*>(pScene)->UpdateLayout();
	if (pScene != TNULL) rServices.PushScene(pScene);
}

// The challenge is told but stays pending, so it can be offered again.
void AChallengeManager::DeclineBriefing()
{
	if (m_pPendingChallenge != TNULL) m_pPendingChallenge->OnBriefingDeclined();
}

void AChallengeManager::StartPendingChallenge()
{
	if (m_pPendingChallenge == TNULL) return;
	// The challenge becomes current before Start runs, so that anything reporting back to the
	// manager during the start finds it in place. The pending slot is emptied for the same reason.
	m_pCurrentChallenge = m_pPendingChallenge;
	m_pPendingChallenge = TNULL;
	m_pCurrentChallenge->Start();
	if (!IsSprintLevel()) PlayHudRange("NormalToChallenge", "EndNormalToChallenge");
}

// Starts the challenge of the retry point again without a briefing. Any pending challenge is
// dropped.
void AChallengeManager::RetryChallenge()
{
	AChallenge* pChallenge = m_oRetryPoint.m_pChallenge;
	if (pChallenge == TNULL) return;
	m_pPendingChallenge = TNULL;
	m_pCurrentChallenge = pChallenge;
	pChallenge->Reset(TTRUE);
	// Stands after Reset and before Start, so the mark is in place when the challenge starts.
	pChallenge->MarkRetry();
	RefreshHudTimer();
	pChallenge->Start();
	if (ARevolutionary* pRevolutionary = pChallenge->GetRevolutionary()) pRevolutionary->HideMarker();
}

void AChallengeManager::ChallengeSucceeded(AChallenge* a_pChallenge, TBOOL a_bAlreadyDone)
{
	// A message left from an earlier success is dropped by every call, including those that return
	// on the next test.
	m_bUnlockMessagePending = TFALSE;
	m_completedChallenge = TNULL;
	// A dead hero cannot win here. OnHeroDied settles the case where success had already been
	// reached before the death.
	if (a_pChallenge == TNULL || IsHeroDead()) return;
	const ChallengeData* pData = a_pChallenge->GetData();
	// A sub-challenge never reaches the end screen on its own. It is completed at once and the
	// current uber challenge moves on.
	if (pData->m_uiFlags & ChallengeData::DATA_SubChallenge) {
		a_pChallenge->Complete();
		AChallenge* pCurrent = m_pCurrentChallenge;
		TASSERT(pCurrent != TNULL && pCurrent->GetType() == AChallenge::Type_Uber);
		if (pCurrent != TNULL && pCurrent->GetType() == AChallenge::Type_Uber)
			static_cast<AUberChallenge*>(pCurrent)->NextSubChallenge(a_pChallenge);
		return;
	}
	// Chooses whether an outro shot is played: -1 means there is none, and DATA_OutroOnlyWhenDone
	// restricts it to calls with a_bAlreadyDone set.
	if ((!(pData->m_uiFlags & ChallengeData::DATA_OutroOnlyWhenDone) || a_bAlreadyDone) && pData->m_iOutroShot != -1) {
		m_bUnlockMessagePending = a_bAlreadyDone;
		if (a_bAlreadyDone) m_completedChallenge = a_pChallenge;
		// Two passes are told apart by FLAG_OutroShot. With shot 4 and no DATA_OutroOnlyWhenDone,
		// the first call plays shot 4, sets the flag and returns. Update waits for the shot and
		// calls again, and the second call finds the flag, clears it and goes on to the ending.
		if (!(a_pChallenge->GetFlags() & AChallenge::FLAG_OutroShot)) {
			AChallengeNeighbours::Get().PlayKeyFrameCamera(pData->m_iOutroShot);
			a_pChallenge->SetFlags(a_pChallenge->GetFlags() | AChallenge::FLAG_OutroShot);
			return;
		}
		a_pChallenge->SetFlags(a_pChallenge->GetFlags() & ~TUINT32(AChallenge::FLAG_OutroShot));
	}
	// An ordinary level only raises the ending here and leaves the closing to UpdateEndScreen. A
	// sprint level closes the challenge in the same call.
	if (!IsSprintLevel()) {
		m_bEnding = TTRUE;
		m_bEndingFailed = TFALSE;
	}
	else {
		EndChallenge(m_pCurrentChallenge, TFALSE, TFALSE);
	}
	// A challenge that has just succeeded must not stay on offer as the pending one.
	if (a_pChallenge == m_pPendingChallenge) m_pPendingChallenge = TNULL;
}

void AChallengeManager::SucceedCurrentChallenge()
{
	ChallengeSucceeded(m_pCurrentChallenge, TFALSE);
}

// A failed sub-challenge is handed to the current uber challenge, which decides what follows. For
// others, a failure counts only if it comes from the current challenge, so a late report from
// another one is ignored.
void AChallengeManager::ChallengeFailed(AChallenge* a_pChallenge)
{
	if (a_pChallenge == TNULL) return;
	if (HasDataFlag(a_pChallenge, ChallengeData::DATA_SubChallenge)) {
		AChallenge* pCurrent = m_pCurrentChallenge;
		TASSERT(pCurrent != TNULL && pCurrent->GetType() == AChallenge::Type_Uber);
		if (pCurrent != TNULL && pCurrent->GetType() == AChallenge::Type_Uber)
			static_cast<AUberChallenge*>(pCurrent)->SubChallengeFailed(a_pChallenge);
		return;
	}
	if (a_pChallenge == m_pCurrentChallenge) FailCurrentChallenge();
}

// Closes the current challenge as failed straight away, without the end screen.
void AChallengeManager::EndChallengeOnLifeLost()
{
	TASSERT(m_pCurrentChallenge != TNULL);
	if (m_pCurrentChallenge != TNULL) EndChallenge(m_pCurrentChallenge, TTRUE, TFALSE);
}

void AChallengeManager::FailCurrentChallenge()
{
	TASSERT(m_pCurrentChallenge != TNULL);
	if (m_pCurrentChallenge == TNULL) return;
	// In these cases the failure is closed at once: UpdateEndScreen waits for a rolling hero,
	// sprint levels have no end screen, and with no level time left there is nothing to return to.
	if (IsHeroDead() || IsSprintLevel() || LevelTimeLeft() <= 0.0f) {
		EndChallenge(m_pCurrentChallenge, TTRUE, TFALSE);
		return;
	}
	// The challenge stays current until the end screen is done with it, and m_bEndingFailed
	// carries the result there.
	m_bEnding = TTRUE;
	m_bEndingFailed = TTRUE;
	// The end screen waits for the rolling hero.
	if (IsHeroInState(APlomEntity::STATE_LMARK) || IsHeroInState(APlomEntity::STATE_BOSS))
		APlayerManager::FindPlayerPlom(CHALLENGE_MANAGER_PLAYER_0)->SetState(APlomEntity::STATE_ROLL);
}

// Leaves the current challenge without a result. Unless forced, this works only for challenges
// flagged as quittable.
void AChallengeManager::QuitChallenge(TBOOL a_bForce)
{
	if (m_pCurrentChallenge == TNULL) return;
	if (!HasDataFlag(m_pCurrentChallenge, ChallengeData::DATA_Quittable) && !a_bForce) return;
	// Abort stands in for EndChallenge, so nothing is counted as completed and Fail is not called.
	m_pCurrentChallenge->Abort();
	m_pCurrentChallenge = TNULL;
	RefreshHudTimer();
	// Taking the hero's body out of the world and back makes the trigger volumes it stands in
	// report it again.
	APlomEntity* pHero = APlayerManager::FindPlayerPlom(CHALLENGE_MANAGER_PLAYER_0);
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	Varen::TPhysicsObjectContainer* pBody = pHero != TNULL ? pHero->GetBody() : TNULL;
	if (pPhysics != TNULL && pBody != TNULL) {
		pPhysics->RemoveBody(pBody);
		pPhysics->AddBody(pBody);
		if (Varen::TPhysicsManager::IsDynamic(pBody)) pHero->WakeBody();
	}
	if (!IsSprintLevel()) PlayHudRange("EndChallengeToNormal", "EndChallengeToNormal");
	m_bEnding = TFALSE;
}

// Closes a challenge with its result, on every path that finishes one by success or failure. On an
// ordinary level no challenge is current afterwards if the given one was. On a sprint level
// success may leave the next linked one running instead.
void AChallengeManager::EndChallenge(AChallenge* a_pChallenge, TBOOL a_bFailed, TBOOL a_bSilent)
{
	if (a_pChallenge == TNULL) return;
	const TBOOL bSprint = IsSprintLevel();
	if (!a_bFailed) {
		// Null challenges are completed like the others but do not count towards the total or the
		// last percentage.
		if (a_pChallenge->GetType() != AChallenge::Type_Null) {
			TASSERT(m_iTotalCompletedChallenges < m_iTotalNumChallenges);
			if (m_iTotalCompletedChallenges < m_iTotalNumChallenges) m_iTotalCompletedChallenges++;
			m_iLastPercentComplete = a_pChallenge->GetPercentComplete();
		}
		a_pChallenge->Complete();
		m_iLastNumLinked = a_pChallenge->GetNumLinkedChallenges();
		if (!bSprint) {
			// The current challenge is cleared before the timer is refreshed, so the timer sees
			// that none is running.
			if (a_pChallenge == m_pCurrentChallenge) {
				m_pCurrentChallenge = TNULL;
				RefreshHudTimer();
				CheerNearbyCivilians();
			}
		}
		else if (m_iLastNumLinked == 0) {
			if (a_pChallenge == m_pCurrentChallenge) {
				m_pCurrentChallenge = TNULL;
				RefreshHudTimer();
				if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->OpenLevelEndGate();
			}
		}
		else {
			// A sprint chain follows the first link only, and its challenge starts without a
			// briefing.
			m_pPendingChallenge = a_pChallenge->GetLinkedChallenge(0);
			StartPendingChallenge();
			AGameStatus* pStatus = AGameStatus::GetSingleton();
			// When the challenge just started is the last of the chain, the level's goal is set
			// from the progress total as it stands after that start.
			if (m_pCurrentChallenge != TNULL && m_pCurrentChallenge->GetNumLinkedChallenges() == 0 && pStatus != TNULL &&
			    pStatus->GetLevelProps() != TNULL) {
				// The first medal's points are a percentage of the total, rounded up to whole
				// points: a total of 45 at 50 percent gives 22.5 and a goal of 23.
				const TFLOAT fGoal =
				    TFLOAT(m_iProgressTotal) * TFLOAT(pStatus->GetLevelProps()->m_aiMedalPoints[0]) / 100.0f;
				pStatus->GetLevelData().SetGoal(TINT(std::ceil(fGoal)), 0);
			}
		}
	}
	else {
		// A silent failure only takes the ending down. Fail is not called and the challenge stays
		// current.
		if (a_bSilent) {
			m_bEnding = TFALSE;
			m_bEndingFailed = TFALSE;
			return;
		}
		// Called while the challenge is still current, so anything it reports back is matched
		// against it.
		a_pChallenge->Fail();
		if (a_pChallenge == m_pCurrentChallenge) m_pCurrentChallenge = TNULL;
		if (APlomHud::GetSingleton() == TNULL) {
			m_bEnding = TFALSE;
			m_bEndingFailed = TFALSE;
			return;
		}
		RefreshHudTimer();
	}
	// The HUD goes back to its normal look only if no other challenge has taken over in the
	// meantime.
	if (a_pChallenge->GetType() != AChallenge::Type_Null && !bSprint && !a_bSilent &&
	    (m_pCurrentChallenge == TNULL || m_pCurrentChallenge == a_pChallenge))
		PlayHudRange("EndChallengeToNormal", "EndChallengeToNormal");
	m_bEnding = TFALSE;
	m_bEndingFailed = TFALSE;
}

// Makes the freed civilians around the hero cheer. The search returns at most CHEER_MAX_RESULTS
// entities.
void AChallengeManager::CheerNearbyCivilians()
{
	AEntityHash* pHash = AEntityHash::GetSingleton();
	const APlomEntity* pHero = APlayerManager::FindPlayerPlom(CHALLENGE_MANAGER_PLAYER_0);
	if (pHash == TNULL || pHero == TNULL) return;
	AEntityHashFilterOnlyThisType oFilter(&TGetClass(ACiv));
	TINT iCount = 0;
	ABaseEntity** ppFound = pHash->GetEntitiesInRange(pHero->GetPosition(), CHEER_RANGE, iCount, &oFilter, TFALSE,
	                                                  CHEER_MAX_RESULTS, TFALSE, TFALSE, TFALSE);
	for (TINT i = 0; i < iCount; i++) {
		// The filter lets through nothing but ACiv, which is what makes the unchecked cast valid.
		ACiv* pCiv = static_cast<ACiv*>(ppFound[i]);
		if (pCiv->GetCivType() == ACiv::CIVTYPE_Freed) pCiv->StartCheer();
	}
}

void AChallengeManager::OnHeroDied(APlomEntity* a_pHero)
{
	if (m_pCurrentChallenge == TNULL || IsSprintLevel()) return;
	// Success was already earned when the outro shot or a successful ending is under way, so a
	// death at this point completes the challenge instead of failing it.
	if ((m_pCurrentChallenge->GetFlags() & AChallenge::FLAG_OutroShot) || (m_bEnding && !m_bEndingFailed)) {
		EndChallenge(m_pCurrentChallenge, TFALSE, TFALSE);
		return;
	}
	// The challenge is not ended here. It is handed to the hero, and only if it is one that fails
	// on death.
	if (a_pHero != TNULL && m_pCurrentChallenge->GetData()->HasFlag(ChallengeData::DATA_FailOnDeath))
		a_pHero->SetEndingChallenge(m_pCurrentChallenge);
}

void AChallengeManager::OnCameraShotEnded()
{
	if (m_pCurrentChallenge != TNULL) m_pCurrentChallenge->OnCameraShotEnded();
}

// ---- Game events -------------------------------------------------------------------------------

void AChallengeManager::OnBuildingColourChanged(ABuildingInstance* a_pBuilding)
{
	// Like the event methods after it, this reaches the current challenge alone and is dropped
	// when there is none. For an uber challenge that is the uber challenge itself, which has to
	// pass the event on to its sub-challenge.
	if (m_pCurrentChallenge != TNULL) m_pCurrentChallenge->OnBuildingColourChanged(a_pBuilding);
}

void AChallengeManager::OnZJumpSet(const AZJumpData::Set* a_pSet)
{
	if (m_pCurrentChallenge != TNULL) m_pCurrentChallenge->OnZJumpSet(a_pSet);
}

void AChallengeManager::OnTargetDestroyed(TINT a_iEntityID)
{
	if (m_pCurrentChallenge != TNULL) m_pCurrentChallenge->OnTargetDestroyed(a_iEntityID);
}

void AChallengeManager::OnCivilianFreed(TINT a_iEntityID)
{
	if (m_pCurrentChallenge != TNULL) m_pCurrentChallenge->OnCivilianFreed(a_iEntityID);
}

void AChallengeManager::OnCarPainted(TINT a_iEntityID)
{
	if (m_pCurrentChallenge != TNULL) m_pCurrentChallenge->OnCarPainted(a_iEntityID);
}

void AChallengeManager::OnLandmarkTriggerPainted(ALandmarkInstance* a_pLandmark)
{
	if (m_pCurrentChallenge != TNULL) m_pCurrentChallenge->OnLandmarkTriggerPainted(a_pLandmark);
}

void AChallengeManager::OnLandmarkCompleted(ALandmarkInstance* a_pLandmark)
{
	if (m_pCurrentChallenge != TNULL) m_pCurrentChallenge->OnLandmarkCompleted(a_pLandmark);
}

void AChallengeManager::OnTreeColourChanged(ATreeInstance* a_pTree)
{
	if (m_pCurrentChallenge != TNULL) m_pCurrentChallenge->OnTreeColourChanged(a_pTree);
}

// ---- Queries -----------------------------------------------------------------------------------

void AChallengeManager::SetProgress(TINT a_iDone, TINT a_iTotal)
{
	// Stored before the HUD test because EndChallenge reads the total even when no status HUD
	// exists.
	m_iProgressDone = a_iDone;
	m_iProgressTotal = a_iTotal;
	// A done count of -1 updates the numbers but leaves the text on the HUD as it was.
	if (m_pStatusHud == TNULL || a_iDone == -1) return;
	// The type of the current challenge decides, not that of a sub-challenge, so an uber challenge
	// gets the number even while a paint challenge runs inside it.
	const TINT eType = m_pCurrentChallenge != TNULL ? m_pCurrentChallenge->GetType() : -1;
	if (eType == AChallenge::Type_Paint || eType == AChallenge::Type_Landmark) {
		m_pStatusHud->SetText(TNULL);
		return;
	}
	char szText[16];
	// The text shows what is left, not what is done: 3 of 10 gives "7".
	std::snprintf(szText, sizeof(szText), "%d", a_iTotal - a_iDone);
	TINT i = 0;
	// Only digits and a minus sign occur here, so widening them one by one is enough.
	for (; szText[i] != '\0' && i < 127; i++) m_wszProgressText[i] = TWCHAR(szText[i]);
	m_wszProgressText[i] = 0;
	m_pStatusHud->SetText(m_wszProgressText);
}

// Counts the challenges a player can be offered, leaving out null and sub-challenges.
TINT AChallengeManager::GetNumCountedChallenges() const
{
	TINT iCount = 0;
	for (TINT i = 0; i < m_iTotalNumChallenges; i++) {
		const AChallenge* pChallenge = m_apChallenges[i];
		if (pChallenge->GetType() != AChallenge::Type_Null && !pChallenge->GetData()->IsSubChallenge() &&
		    pChallenge->CanBeOffered())
			iCount++;
	}
	return iCount;
}

// Null for an index out of range, negative ones included.
AChallenge* AChallengeManager::GetChallenge(TINT a_iIndex) const
{
	return a_iIndex >= 0 && a_iIndex < m_iTotalNumChallenges ? m_apChallenges[a_iIndex] : TNULL;
}

// Returns the first match in list order, or null when no built challenge has the id. Refused
// records are not found.
AChallenge* AChallengeManager::FindChallenge(TINT a_iGUID) const
{
	for (TINT i = 0; i < m_iTotalNumChallenges; i++)
		if (m_apChallenges[i]->GetData()->m_iGUID == a_iGUID) return m_apChallenges[i];
	return TNULL;
}

// The type is tested before the cast, and the first Z-jump challenge that holds the set wins.
AZJumpChallenge* AChallengeManager::FindZJumpChallenge(const AZJumpData::Set* a_pSet) const
{
	for (TINT i = 0; i < m_iTotalNumChallenges; i++) {
		if (m_apChallenges[i]->GetType() != AChallenge::Type_ZJump) continue;
		AZJumpChallenge* pChallenge = static_cast<AZJumpChallenge*>(m_apChallenges[i]);
		if (pChallenge->HasSet(a_pSet)) return pChallenge;
	}
	return TNULL;
}

AChallenge* AChallengeManager::FindNearestAvailable(const TVector4& a_rvPosition) const
{
	AChallenge* pNearest = TNULL;
	TFLOAT fBest = FLT_MAX;
	for (TINT i = 0; i < m_iTotalNumChallenges; i++) {
		AChallenge* pChallenge = m_apChallenges[i];
		if (!pChallenge->IsAvailable() || pChallenge->IsCompleted()) continue;
		const TFLOAT fDistance = DistanceXZSq(a_rvPosition, ChallengePosition(pChallenge));
		// The strict comparison keeps the earlier challenge in the list when two are equally far
		// away.
		if (pNearest == TNULL || fDistance < fBest) {
			pNearest = pChallenge;
			fBest = fDistance;
		}
	}
	return pNearest;
}

// The same search as FindNearestAvailable, limited to challenges within the current camera's view.
// Without a camera nothing counts as on screen.
AChallenge* AChallengeManager::FindNearestAvailableOnScreen(const TVector4& a_rvPosition) const
{
	const ACameraManager* pCameras = ACameraManager::GetSingleton();
	ACamera* pCamera = pCameras != TNULL ? pCameras->GetCurrentCamera() : TNULL;
	if (pCamera == TNULL) return TNULL;
	AChallenge* pNearest = TNULL;
	TFLOAT fBest = FLT_MAX;
	for (TINT i = 0; i < m_iTotalNumChallenges; i++) {
		AChallenge* pChallenge = m_apChallenges[i];
		if (!pChallenge->IsAvailable() || pChallenge->IsCompleted()) continue;
		const TVector4 vPosition = ChallengePosition(pChallenge);
		if (!IsSphereInFrustum(*pCamera, vPosition, ON_SCREEN_RADIUS)) continue;
		const TFLOAT fDistance = DistanceXZSq(a_rvPosition, vPosition);
		if (pNearest == TNULL || fDistance < fBest) {
			pNearest = pChallenge;
			fBest = fDistance;
		}
	}
	return pNearest;
}

// Measures from player 0's hero, so the answer is null without a hero or a manager.
AChallenge* AChallengeManager::FindNearestAvailableChallenge(TBOOL a_bOnScreen)
{
	const AChallengeManager* pManager = GetSingleton();
	const APlomEntity* pHero = APlayerManager::FindPlayerPlom(CHALLENGE_MANAGER_PLAYER_0);
	if (pManager == TNULL || pHero == TNULL) return TNULL;
	return a_bOnScreen ? pManager->FindNearestAvailableOnScreen(pHero->GetPosition())
	                   : pManager->FindNearestAvailable(pHero->GetPosition());
}

// Looks at all built challenges, including completed and unavailable ones. The result is the
// squared ground distance, so a challenge 5 units away returns 25. Without challenges it is
// FLT_MAX and the position is the origin.
TFLOAT AChallengeManager::GetNearestChallengePosition(const TVector4& a_rvPosition, TVector4& a_rvOut) const
{
	a_rvOut = TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	TFLOAT fBest = FLT_MAX;
	for (TINT i = 0; i < m_iTotalNumChallenges; i++) {
		const TVector4 vPosition = ChallengePosition(m_apChallenges[i]);
		const TFLOAT fDistance = DistanceXZSq(a_rvPosition, vPosition);
		if (fDistance < fBest) {
			fBest = fDistance;
			a_rvOut = vPosition;
		}
	}
	return fBest;
}

// Looks one level into an uber challenge, so the answer can be null, or another uber challenge if
// they are nested.
AChallenge* AChallengeManager::GetActiveChallenge() const
{
	AChallenge* pChallenge = m_pCurrentChallenge;
	if (pChallenge != TNULL && pChallenge->GetType() == AChallenge::Type_Uber)
		pChallenge = static_cast<AUberChallenge*>(pChallenge)->GetCurrSubChallenge();
	return pChallenge;
}

// The colour the running paint challenge wants for the instance, or -1 when none is asked for.
TINT AChallengeManager::GetRequiredColour(const TerrainTypes::Instance* a_pInstance) const
{
	if (m_pCurrentChallenge == TNULL || a_pInstance == TNULL) return -1;
	AChallenge* pChallenge = m_pCurrentChallenge;
	// The depth limit ends the walk even if uber challenges refer to each other in a circle. One
	// that is still an uber challenge after three steps fails the type test below and gives -1.
	for (TINT i = 0; i < MAX_UBER_DEPTH && pChallenge != TNULL && pChallenge->GetType() == AChallenge::Type_Uber; i++)
		pChallenge = static_cast<AUberChallenge*>(pChallenge)->GetCurrSubChallenge();
	if (pChallenge == TNULL || pChallenge->GetType() != AChallenge::Type_Paint) return -1;
	return static_cast<APaintChallenge*>(pChallenge)->GetWantedColour(a_pInstance);
}

// Challenges with an automatic briefing are never offered. Completion and ink are not looked at
// here, as OpenBriefing tests them when the offer is taken.
TBOOL AChallengeManager::CanOfferBriefing() const
{
	if (m_pPendingChallenge == TNULL || HasDataFlag(m_pPendingChallenge, ChallengeData::DATA_AutoBriefing)) return TFALSE;
	const APlomEntity* pHero = APlayerManager::FindPlayerPlom(CHALLENGE_MANAGER_PLAYER_0);
	if (pHero != TNULL && pHero->GetLeechbotsAttached() >= 1) return TFALSE;
	return !m_bBriefingOpen;
}

TBOOL AChallengeManager::IsNormalPauseAnimation() const
{
	// An ending or an outro shot counts as normal although the challenge is still current, because
	// its play is over.
	return m_pCurrentChallenge == TNULL || m_bEnding || (m_pCurrentChallenge->GetFlags() & AChallenge::FLAG_OutroShot);
}

TBOOL AChallengeManager::IsSprintLevel()
{
	return AChallengeNeighbours::Get().IsSprintLevel();
}

// Reports only that no scene change is pending, not which scene is open, which is why callers also
// test the kind of the active scene.
TBOOL AChallengeManager::IsUIIdle()
{
	return !AGameStateServices::Get().GetUIFact(AGameStateServices::UIFACT_TransitionPending);
}

// Brings held leech bots back into play and resets water hydrants. Other entities are left alone.
void AChallengeManager::ResetChallengeEntities()
{
	AEntityFactory* pFactory = AEntityFactory::GetSingleton();
	if (pFactory == TNULL) return;
	const Varen::T2DList<ABaseEntity>& rEntities = pFactory->GetEntities();
	for (auto it = rEntities.Begin(); it != rEntities.End(); ++it) {
		ABaseEntity* pEntity = it.Get();
		if ((pEntity->GetFlags() & ENTITYFLAGS_PoolMask) == ENTITYFLAGS_Pooled) continue;
		if (pEntity->IsA(&TGetClass(ALeechBot2))) {
			// The mask drops the bits above the state number: a stored 0x84 gives 4, which lies in
			// the holding range.
			const TINT iState = pEntity->GetState() & LEECHSTATE_Mask;
			if (iState >= LEECHSTATE_HoldFirst && iState <= LEECHSTATE_HoldLast)
				static_cast<ALeechBot2*>(pEntity)->Activate(TTRUE, TFALSE);
		}
		else if (pEntity->IsA(&TGetClass(APropWaterHydrant))) {
			// Reset first and then activated, so the hydrant ends up active whatever the reset
			// leaves behind.
			pEntity->OnReset(TNULL);
			pEntity->SetActive(TTRUE);
		}
	}
}
