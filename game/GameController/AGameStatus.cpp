/*
 * Tracks the level in play: its timer, checkpoints, gates, goal and result, together with the
 * tables of story and sprint levels. StartLevel resets LevelData from the level record and
 * OnLevelStarted clears what is left of the last run. Update then advances LevelData before it
 * applies the rules of the game type, until OnLevelComplete or OnGameOver sets the finished flag.
 * LevelData reads the level mode and the story level back through the singleton, so both have to
 * be set before StartLevel.
 */
#include "game/GameController/AGameStatus.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

#include "engine/Core/T2Allocator.h"
#include "engine/File/TVRB.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/TXUIVisual.h"
#include "game/Cameras/ACamera.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APropDoor.h"
#include "game/GameController/AGameStatusNeighbours.h"
#include "game/GameController/APlayerManager.h"
#include "game/XUI/InGame/HUD/APlomGoalHud.h"

// Set by the constructor from the record in ScoringContainer and cleared by the destructor when
// that container is closed, so it must not be kept beyond the status object.
const TUINT32* AGameStatus::ms_pScoringProperties = TNULL;

namespace {

// Player 0's hero, when present, turned to face along its current camera's view.
void FaceGateHeroAlongCamera()
{
	// A missing manager, hero or camera leaves the facing as it was. The direction is the third
	// row of the camera's matrix with w set to 0, so the camera's position plays no part.
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	APlomEntity* pPlom = pPlayers != TNULL ? pPlayers->GetPlayerPlom(0) : TNULL;
	const ACamera* pCamera = pPlom != TNULL ? pPlayers->GetCurrentCamera(TUINT8(0)) : TNULL;
	if (pCamera == TNULL) return;
	const Varen::TMatrix44& rView = pCamera->GetMatrix().m_mTransform;
	pPlom->SetFacing(Varen::TVector4(rView.m_f31, rView.m_f32, rView.m_f33, 0.0f));
}

// Holds the scoring-properties record for the whole run.
Varen::TVRB& ScoringContainer()
{
	// A function-local static is built on first use, so it is ready whenever the status
	// constructor asks for it.
	static Varen::TVRB s_oContainer;
	return s_oContainer;
}

const TINT TIMER_SOUND_GROUP = 1;
const TINT TIMER_WARNING_SOUND = 46;
const TINT TIMER_COUNTDOWN_SOUND = 45;
const TINT TIMER_WARNING_HELP = 893;
const TINT SPRINT_NO_MEDAL_HELP = 116;
const TFLOAT HELP_SECONDS = 5.0f;
// Whole seconds left at which the level warns.
const TINT WARNING_SECOND = 60;
const TINT SPRINT_WARNING_SECOND = 15;
const TINT LAST_COUNTDOWN_SECOND = 5;
// Minutes of a level mode that takes no limit of the level's record.
const TFLOAT DEFAULT_LIMIT_MINUTES = 15.0f;
// Compared by equality, so it has to be stored as it is and not be the result of arithmetic.
const TFLOAT UNTIMED = -1.0f;
const TINT EVENT_CHECKPOINT = 58;
const TINT MESSAGE_OPEN_GATE = 14;
// Any one of these three bits counts as a medal.
const TUINT32 MEDAL_AWARDS = 0x1 | 0x2 | 0x4;

enum SPRINTKIND
{
	SPRINT_Paint,
	SPRINT_Race,
	SPRINT_Combat,
	SPRINT_Landmark,
};

// The story and sprint names are two tables: nothing walks from one into the other.
const TCHAR* const s_aszStoryLevelNames[AGameStatus::SPLevel_NUMOF] = {
    "LastResort", "Bridge", "Slums", "Dam", "Prismoor", "Sootydocks", "Abyss", "Ink_Harvest", "Military_02", "Spaceship",
};

struct SprintLevel
{
	const TCHAR* m_szName;
	SPRINTKIND m_eKind;
};

// The sprint number is the index, so the order matters: index 4 is HotPlates_R_US_Sprint, a race.
const SprintLevel s_aSprintLevels[AGameStatus::SprintLevel_NUMOF] = {
    {"Plom_In_Venice_Sprint", SPRINT_Paint},       {"Top_Of_The_World_Sprint", SPRINT_Paint},
    {"Ship2Ship_Sprint", SPRINT_Paint},            {"Cannons_Above_Sprint", SPRINT_Paint},
    {"HotPlates_R_US_Sprint", SPRINT_Race},        {"Lost_Highway_Sprint", SPRINT_Paint},
    {"Sooty_Academy_Sprint", SPRINT_Combat},       {"Mile_High_Fight_Club_Sprint", SPRINT_Combat},
    {"Hells_Angels_Attack_Sprint", SPRINT_Race},   {"Trainspotting_Sprint", SPRINT_Paint},
    {"Miles_O_Silos_Sprint", SPRINT_Paint},        {"Forest_Sprint", SPRINT_Paint},
    {"Billboard_Orama_Sprint", SPRINT_Paint},      {"Full_Metal_Sooty_Sprint", SPRINT_Combat},
    {"Stamps_Sprint", SPRINT_Race},                {"Sootyball_Sprint", SPRINT_Combat},
    {"Hill_Climb_Sprint", SPRINT_Paint},           {"Deep_Down_Sprint", SPRINT_Paint},
    {"St_Peters_Square_Sprint", SPRINT_Landmark},  {"Tower_Of_Babel_Sprint", SPRINT_Race},
};

// Seconds, by story level.
const TFLOAT s_afParTimes[AGameStatus::SPLevel_NUMOF] = {480, 810, 1230, 1080, 1020, 1680, 1500, 1020, 1470, 1620};

// Goes by the level record and not by the chosen sprint number; a null record is no sprint.
TBOOL IsSprintLevel(const ALevelInformation::LevelProperties* a_pProps)
{
	return a_pProps != TNULL && a_pProps->m_sprintLevel != 0;
}

// The level record's time limit of a level mode, in minutes (-1 untimed): modes -1, 0 and 3 take
// the first timer value, mode 2 the second; a record without one is untimed. Other modes take
// the default.
TFLOAT TimeLimitMinutes(const ALevelInformation::LevelProperties* a_pProps, TINT a_eMode)
{
	const TINT32* pValue = TNULL;
	if (a_eMode == -1 || a_eMode == AGameStatus::Mode_Normal || a_eMode == 3)
		pValue = a_pProps != TNULL ? a_pProps->m_pTimerValue.Get() : TNULL;
	else if (a_eMode == 2)
		pValue = a_pProps != TNULL ? a_pProps->m_pTimerValueMode2.Get() : TNULL;
	else
		return DEFAULT_LIMIT_MINUTES;
	return pValue != TNULL ? TFLOAT(*pValue) : UNTIMED;
}

// Rounds down below zero too: -0.2 gives -1, where a plain cast would give 0.
TINT WholeSeconds(TFLOAT a_fSeconds)
{
	return TINT(std::floor(a_fSeconds));
}

} // namespace

AGameStatus::AGameStatus()
    : m_bNoColourLeft(TFALSE), m_pWingElement(TNULL), m_uiWingPlayer(0), m_bEndSequencePending(TFALSE),
      m_iLevelIndex(-1), m_iCurrentCheckPoint(-1), m_iMultiPlayerGameType(GAMETYPE_MP_NONE),
      m_oCheckPoints(Varen::GetGlobalAllocator(), MAX_CHECKPOINTS, 0), m_bLevelFinished(TFALSE),
      m_bResultsReady(TFALSE), m_iWinner(-1), m_aoRanks(), m_iNumFreeProjections(-1), m_aiFreeProjections(),
      m_iTargetSearchColour(0), m_iTargetColour(0), m_apNextBuildingPaintable(), m_iSPLevel(-1),
      m_iSelectedLevel(-1), m_iSprintLevel(-1), m_eLevelMode(Mode_Normal), m_iSelectedGallery(0),
      m_pLevelStartGate(TNULL), m_pLevelEndGate(TNULL), m_bGateSequence(TFALSE), m_bGateRespawn(TFALSE),
      m_bTargetsPending(TFALSE), m_pLeaderBoard(TNULL), m_pActiveGrassBomb(TNULL),
      m_pBossGrassBomb(TNULL)
{
	// The second value stays -1 until StartLevel gives entry i the value i.
	for (TINT i = 0; i < MAX_PLAYERS; i++) m_aoRanks[i] = {1, -1, 0, 0.0f};
	ms_pScoringProperties = LoadScoringProperties(ScoringContainer());
	ResetDrawnCounts();
}

AGameStatus::~AGameStatus()
{
	m_oCheckPoints.FreeMemory();
	ScoringContainer().Close();
	ms_pScoringProperties = TNULL;
}

// The 900 s used here equal the default limit of 15 minutes; Reset replaces them when a level
// starts.
AGameStatus::LevelData::LevelData()
    : m_bMultiplayer(TFALSE), m_fTimeLimit(900.0f), m_fTimeLeft(900.0f), m_bTimerPaused(TFALSE), m_aPlayerData(),
      m_auiLevelCounts(), m_iPatternsInLevel(0), m_iNumChallenges(0), m_iChallengesCompleted(0),
      m_szCitizenMessage(), m_iGoalMode(0), m_iGoalValue(-1), m_bCompletedByCheat(TFALSE), m_apScoreFloats(),
      m_iScoreFloatCursor(-1), m_pGoalHud(TNULL), m_pScoreHud(TNULL), m_pCitizenCounter(TNULL),
      m_fEndMurkinTime(0.0f), m_fLumrinFreeTime(0.0f), m_pLevelProps(TNULL), m_pMedalsHud(TNULL), m_fElapsed(0.0f),
      m_fParTime(-1.0f), m_iSectorSwitches(0), m_iNextSectorTarget(0), m_iCurrentSector(-1),
      m_bAllSectorsOpen(TFALSE), m_bCameraSequence(TFALSE)
{
}

// ---- Level set-up and play ----

TBOOL AGameStatus::SetLevelIndex(TINT a_iLevelIndex)
{
	// -1 is accepted and means no level. A lower index is refused with nothing changed, and no
	// upper bound is checked here.
	if (a_iLevelIndex < -1) return TFALSE;
	ResetDrawnCounts();
	m_iLevelIndex = a_iLevelIndex;
	m_iNumFreeProjections = -1;
	m_bEndSequencePending = TFALSE;
	return TTRUE;
}

void AGameStatus::StartLevel(const LevelProperties* a_pProps)
{
	m_oLevelData.m_iGoalMode = 0;
	m_oLevelData.m_iGoalValue = -1;
	m_oLevelData.m_bCompletedByCheat = TFALSE;
	const TCHAR* szName = a_pProps != TNULL ? a_pProps->m_name.Get() : TNULL;
	// The name's prefix decides, in any case: "MP_Arena" counts as multiplayer and a null name
	// does not. This has to be set before Reset, which reads it when it chooses the par time.
	m_oLevelData.m_bMultiplayer = szName != TNULL && strncasecmp(szName, "mp_", 3) == 0;
	m_oLevelData.Reset(a_pProps);
	// Comes after Reset, which unpauses the timer and would undo the pause set here.
	if (IsMultiplayer()) {
		// The timer waits for the start of play.
		m_oLevelData.m_bTimerPaused = TTRUE;
		// The game type of a multiplayer level has to be chosen before StartLevel; on the
		// single-player path it is forced to none.
		TASSERT(m_iMultiPlayerGameType != GAMETYPE_MP_NONE);
	}
	else {
		m_iMultiPlayerGameType = GAMETYPE_MP_NONE;
		AGameStatusNeighbours::Get().SetDesiredNumPlayers(1);
	}
	for (ABuildingInstance*& rpTarget : m_apNextBuildingPaintable) rpTarget = TNULL;
	m_bLevelFinished = TFALSE;
	m_bResultsReady = TFALSE;
	m_iWinner = -1;
	m_bGateSequence = TFALSE;
	for (TINT i = 0; i < MAX_PLAYERS; i++) m_aoRanks[i] = {1, i, 0, 0.0f};
}

void AGameStatus::OnLevelStarted()
{
	AGameStatusNeighbours& rN = AGameStatusNeighbours::Get();
	m_bEndSequencePending = TFALSE;
	m_bTargetsPending = TFALSE;
	m_bNoColourLeft = TFALSE;
	m_uiWingPlayer = 0;
	if (m_pWingElement != TNULL) m_pWingElement->SetVisible(TFALSE);
	rN.ClearLeaderBoard();
	if (IsMultiplayer()) rN.SetActiveCursors(0);
	// Types 2 and 3 have a set-up of their own; the other types begin without one.
	if (m_iMultiPlayerGameType == 2) StartTargetGame();
	else if (m_iMultiPlayerGameType == 3) StartQuarterGame();
}

// Drops the pointers to level objects and the counts gathered from the level. The timer, the goal
// and the player data are left for Reset at the next StartLevel.
void AGameStatus::Clear()
{
	m_oPointDataFunction.Unbind();
	m_pActiveGrassBomb = TNULL;
	m_pBossGrassBomb = TNULL;
	m_bGateSequence = TFALSE;
	m_pLevelStartGate = TNULL;
	m_pLevelEndGate = TNULL;
	// LevelData::Reset does not touch these counts, so this is where they return to 0.
	for (TUINT32& ruiCount : m_oLevelData.m_auiLevelCounts) ruiCount = 0;
	m_oLevelData.m_iPatternsInLevel = 0;
	m_oLevelData.m_iNumChallenges = 0;
	m_oLevelData.m_iChallengesCompleted = 0;
	m_oLevelData.m_iSectorSwitches = 0;
	m_oLevelData.m_iNextSectorTarget = 0;
	m_oLevelData.m_iCurrentSector = -1;
	m_oLevelData.m_bAllSectorsOpen = TFALSE;
	for (ABuildingInstance*& rpTarget : m_apNextBuildingPaintable) rpTarget = TNULL;
	ClearCheckPoints();
}

void AGameStatus::Update(TFLOAT a_fDeltaTime)
{
	// Once finished, the level data no longer advances, which freezes the timer. Only game type 1
	// still has something to update.
	if (m_bLevelFinished) {
		if (m_iMultiPlayerGameType == 1) UpdateWingPosition();
		return;
	}
	// Runs first so that the rules below see this frame's remaining time.
	m_oLevelData.Update(a_fDeltaTime);
	if (!IsMultiplayer()) {
		UpdateSinglePlayer();
		return;
	}
	switch (m_iMultiPlayerGameType) {
	case 0:
	case 3: UpdatePoints(); break;
	case 1: UpdatePaintTag(); break;
	case 2: UpdateTargets(a_fDeltaTime); break;
	default: break;
	}
}

// When the time is up, player 0's hero is told by its state.
void AGameStatus::UpdateSinglePlayer()
{
	AGameStatusNeighbours& rN = AGameStatusNeighbours::Get();
	TASSERT(rN.GetNumPlayers() == 1);
	// An untimed level keeps -1 as its time left, which the second test alone would take for
	// expired.
	if (!IsTimed() || m_oLevelData.m_fTimeLeft > 0.0f) return;
	APlomEntity* pHero = rN.GetPlayerHero(0);
	if (pHero == TNULL) return;
	// A hero in a state not listed is left alone. The time stays at 0, so the question comes up
	// again in later frames until the hero enters a listed state or the level finishes.
	switch (rN.GetHeroState(pHero)) {
	case APlomEntity::STATE_LMARK: rN.LeaveLandmark(pHero); break;
	case APlomEntity::STATE_BOSS: rN.LeaveBoss(pHero); break;
	case APlomEntity::STATE_ROLL:
	case APlomEntity::STATE_BALLISTIC:
	case APlomEntity::STATE_STUCKWALL:
	case APlomEntity::STATE_HOTPLATE:
	case APlomEntity::STATE_FLOAT: rN.TimeOutHero(pHero); break;
	default: break;
	}
}

void AGameStatus::OnLevelComplete()
{
	AGameStatusNeighbours& rN = AGameStatusNeighbours::Get();
	// The update below steps by 0 s, so the timer does not move and no whole second changes, which
	// keeps the warning and countdown sounds silent.
	m_bLevelFinished = TTRUE;
	// Awards reached at the end are given.
	m_oLevelData.Update(0.0f);
	if (m_eLevelMode == Mode_FreePaint) {
		m_iWinner = 0;
		m_bResultsReady = TTRUE;
	}
	else if (IsSprintLevel(GetLevelProps())) {
		// Read after that update, which can still give a medal. Without one the level is finished
		// but its results are not ready, so IsLevelCompleted stays false.
		if (m_oLevelData.m_aPlayerData[0].m_uiAwards & MEDAL_AWARDS) {
			m_iWinner = 0;
			m_bResultsReady = TTRUE;
		}
		else {
			rN.ShowHelp(SPRINT_NO_MEDAL_HELP, HELP_SECONDS);
		}
	}
	else {
		m_bResultsReady = TTRUE;
		m_iWinner = 0;
		// Both challenge figures are refreshed only on this path, not for free paint or sprints.
		m_oLevelData.m_iNumChallenges = rN.GetNumLevelChallenges();
		m_oLevelData.m_iChallengesCompleted = rN.GetTotalCompletedChallenges();
	}
	rN.DisableGameplayInput();
}

void AGameStatus::OnGameOver()
{
	// A winner is set but m_bResultsReady is not, so a level that ends only here does not count as
	// completed.
	m_iWinner = 0;
	AGameStatusNeighbours::Get().DisableGameplayInput();
	m_bLevelFinished = TTRUE;
}

TBOOL AGameStatus::IsLevelCompleted() const
{
	return m_bLevelFinished && m_bResultsReady;
}

TBOOL AGameStatus::IsSprint() const
{
	return IsSprintLevel(GetLevelProps());
}

void AGameStatus::SetMultiPlayerGameType(TINT a_iType)
{
	TASSERT(a_iType == GAMETYPE_MP_NONE || (a_iType >= 0 && a_iType < GAMETYPE_MP_COUNT));
	m_iMultiPlayerGameType = a_iType;
}

void AGameStatus::SetLevelStartGate(AProp* a_pGate)
{
	// A gate may be set only while none is held; Clear empties the slot between levels.
	TASSERT(m_pLevelStartGate == TNULL);
	m_pLevelStartGate = a_pGate;
}

const AGameStatus::Rank& AGameStatus::GetRank(TINT a_iEntry) const
{
	TASSERT(a_iEntry >= 0 && a_iEntry < MAX_PLAYERS);
	// An index out of range falls back to entry 0, so the returned reference is valid even where
	// asserts are off.
	return m_aoRanks[(a_iEntry >= 0 && a_iEntry < MAX_PLAYERS) ? a_iEntry : 0];
}

void AGameStatus::SetWingElement(Varen::TXUIElement* a_pElement)
{
	m_pWingElement = a_pElement;
	if (m_pWingElement != TNULL) m_pWingElement->SetVisible(TFALSE);
}

// ---- Level-start gate ----

void AGameStatus::SetGateSequence(TBOOL a_bActive, TBOOL a_bRespawn)
{
	// Starting the sequence pauses the timer and remembers whether it is a respawn. The ending
	// branch below does not lift that pause.
	if (a_bActive) {
		m_bGateSequence = TTRUE;
		m_bGateRespawn = a_bRespawn;
		// A start gate that is missing or not a door starts no sequence of its own, but the flag
		// is set all the same; GetGateCamera then clears it.
		if (APropDoor* pGate = Varen::TObject::DynamicCast<APropDoor>(m_pLevelStartGate))
			pGate->StartLevelSequence(a_bRespawn);
		m_oLevelData.m_bTimerPaused = TTRUE;
		return;
	}
	AGameStatusNeighbours& rN = AGameStatusNeighbours::Get();
	m_bGateSequence = TFALSE;
	FaceGateHeroAlongCamera();
	// A first start resumes the music with both flags, a respawn only with the second. The respawn
	// flag is therefore read before it is cleared below.
	if (!m_bGateRespawn) rN.ResumeMusic(TTRUE);
	rN.ResumeMusic(TFALSE);
	m_bGateRespawn = TFALSE;
}

// More than a getter: when the gate gives no camera, it ends the sequence by clearing the flag.
// The facing and music steps of SetGateSequence do not run on that path.
TBOOL AGameStatus::GetGateCamera(Varen::TMatrix44& a_rMatrix, TFLOAT& a_rBlend)
{
	const APropDoor* pGate = Varen::TObject::DynamicCast<APropDoor>(m_pLevelStartGate);
	if (pGate != TNULL && pGate->GetLevelStartCamera(a_rMatrix, a_rBlend)) return TTRUE;
	// Without the gate's camera the sequence is over.
	m_bGateSequence = TFALSE;
	return TFALSE;
}

TBOOL AGameStatus::GetGateAttachPoint(Varen::TVector4& a_rPoint)
{
	const APropDoor* pGate = Varen::TObject::DynamicCast<APropDoor>(m_pLevelStartGate);
	return pGate != TNULL && pGate->GetHeroAttachPosition(a_rPoint);
}

TFLOAT AGameStatus::GetGateAnimTime()
{
	const APropDoor* pGate = Varen::TObject::DynamicCast<APropDoor>(m_pLevelStartGate);
	// Outside the sequence the time reads 0, whatever the gate itself would report.
	return (m_bGateSequence && pGate != TNULL) ? pGate->GetLevelStartTime() : 0.0f;
}

void AGameStatus::OpenLevelEndGate()
{
	if (m_pLevelEndGate == TNULL) return;
	// The packet lives on the stack, so the gate may use it only during the call.
	AEntityIOPacket oPacket(MESSAGE_OPEN_GATE, 0);
	m_pLevelEndGate->OnMessage(TNULL, &oPacket);
}

// ---- Checkpoints ----

TBOOL AGameStatus::SetCurrentCheckPoint(TINT a_iIndex)
{
	// -1 means no checkpoint and is accepted even when the list is empty.
	if (a_iIndex < -1 || a_iIndex >= m_oCheckPoints.Size()) return TFALSE;
	m_iCurrentCheckPoint = a_iIndex;
	return TTRUE;
}

// The checkpoint entities are destroyed with their level: a record kept would name a dead entity
// and fill the list for the next levels.
void AGameStatus::ClearCheckPoints()
{
	m_oCheckPoints.Clear();
	m_iCurrentCheckPoint = -1;
}

// Not a plain query: it raises the checkpoint event on the first checkpoint, which lets the chain
// register itself, and then looks at whether the list holds a record.
TBOOL AGameStatus::HasCheckPoints()
{
	AGameStatusNeighbours& rN = AGameStatusNeighbours::Get();
	AIOEntity* pFirst = rN.FindIOEntity("CheckPoint1");
	if (pFirst == TNULL) return TFALSE;
	rN.RaiseIOEvent(pFirst, EVENT_CHECKPOINT);
	return m_oCheckPoints.Size() > 0;
}

AGameStatus::CheckPoint* AGameStatus::FindCheckPoint(const AIOEntity* a_pEntity)
{
	for (TINT i = 0; i < m_oCheckPoints.Size(); i++)
		if (m_oCheckPoints[i].m_pEntity == a_pEntity) return &m_oCheckPoints[i];
	return TNULL;
}

AGameStatus::CheckPoint* AGameStatus::GetCheckPoint(TINT a_iIndex)
{
	// The pointer leads into the list, so it must not be kept across a registration or
	// ClearCheckPoints.
	return (a_iIndex >= 0 && a_iIndex < m_oCheckPoints.Size()) ? &m_oCheckPoints[a_iIndex] : TNULL;
}

void AGameStatus::UpdateCurrentCheckPoint()
{
	AGameStatus* pStatus = GetSingleton();
	TASSERT_MSG(TNULL != pStatus, "AGameStatus::UpdateCurrentCheckPoint() - AGameStatus not created yet\n");
	if (pStatus == TNULL) return;
	pStatus->m_iCurrentCheckPoint = -1;
	// Searched from the end, so the enabled checkpoint registered last wins. With entries 0 and 2
	// enabled the current one is 2; switching 2 off falls back to 0, and switching off 0 as well
	// leaves -1.
	for (TINT i = pStatus->m_oCheckPoints.Size() - 1; i >= 0; i--) {
		if (pStatus->m_oCheckPoints[i].m_bEnabled) {
			pStatus->m_iCurrentCheckPoint = i;
			return;
		}
	}
}

void AGameStatus::SetCheckPointEnabled(AIOEntity* a_pEntity, TBOOL a_bEnabled)
{
	AGameStatus* pStatus = GetSingleton();
	if (pStatus == TNULL) return;
	// An entity without a record changes no flag, but the current checkpoint is worked out again
	// either way.
	if (CheckPoint* pCheckPoint = pStatus->FindCheckPoint(a_pEntity)) pCheckPoint->m_bEnabled = a_bEnabled;
	UpdateCurrentCheckPoint();
}

void AGameStatus::CheckPointOn(AIOEntity* a_pEntity)
{
	SetCheckPointEnabled(a_pEntity, TTRUE);
}

void AGameStatus::CheckPointOff(AIOEntity* a_pEntity)
{
	SetCheckPointEnabled(a_pEntity, TFALSE);
}

// Adds a record when the first parameter is 1 and passes the event on when the selector is 1; the
// two are independent. New records start disabled, so registering alone does not make a checkpoint
// current. A full list takes no more records, though the chain is still followed until no linked
// entity is found.
void AGameStatus::RegisterCheckPoint(AIOEntity* a_pEntity, TINT a_iFirstParam, TINT a_iSelector)
{
	AGameStatus* pStatus = GetSingleton();
	if (pStatus == TNULL) return;
	if (a_iFirstParam == 1 && pStatus->m_oCheckPoints.Size() < MAX_CHECKPOINTS)
		pStatus->m_oCheckPoints.PushBack({a_pEntity, TFALSE});
	if (a_iSelector != 1) return;
	// Chained checkpoint entities register themselves in chain order.
	AGameStatusNeighbours& rN = AGameStatusNeighbours::Get();
	if (AIOEntity* pNext = rN.FindSingleLinkedIOEntity(a_pEntity, EVENT_CHECKPOINT))
		rN.RaiseIOEvent(pNext, EVENT_CHECKPOINT);
}

// ---- Level names ----

const TCHAR* AGameStatus::GetSPLevelName(TINT a_eLevel)
{
	TASSERT(a_eLevel >= SPLevel_LastResort && a_eLevel < SPLevel_NUMOF);
	// Where asserts are off, an index out of range gives null instead of reading past the table.
	return (a_eLevel >= SPLevel_LastResort && a_eLevel < SPLevel_NUMOF) ? s_aszStoryLevelNames[a_eLevel] : TNULL;
}

const TCHAR* AGameStatus::GetSprintLevelName(TINT a_eSprintLevel)
{
	TASSERT(a_eSprintLevel >= 0 && a_eSprintLevel < SprintLevel_NUMOF);
	return (a_eSprintLevel >= 0 && a_eSprintLevel < SprintLevel_NUMOF) ? s_aSprintLevels[a_eSprintLevel].m_szName : TNULL;
}

const TCHAR* AGameStatus::FindLevelName(const TCHAR* a_szName)
{
	if (a_szName == TNULL) return TNULL;
	// Only the part before the first dot is compared, so "dam.bin" has length 3 and finds "Dam".
	// The result is the table's own spelling in static storage, which the caller must not free.
	const TCHAR* szDot = strchr(a_szName, '.');
	const size_t uiLength = szDot != TNULL ? size_t(szDot - a_szName) : strlen(a_szName);
	// The lengths have to be equal, because a comparison over the prefix alone would let "Da"
	// match "Dam".
	auto Matches = [&](const TCHAR* a_szTableName) {
		return strlen(a_szTableName) == uiLength && strncasecmp(a_szTableName, a_szName, uiLength) == 0;
	};
	for (const TCHAR* szStory : s_aszStoryLevelNames)
		if (Matches(szStory)) return szStory;
	for (const SprintLevel& rSprint : s_aSprintLevels)
		if (Matches(rSprint.m_szName)) return rSprint.m_szName;
	return TNULL;
}

namespace {

// The range test makes -1, no sprint chosen, belong to no kind.
TBOOL IsSprintOfKind(TINT a_eSprintLevel, SPRINTKIND a_eKind)
{
	return a_eSprintLevel >= 0 && a_eSprintLevel < AGameStatus::SprintLevel_NUMOF &&
	       s_aSprintLevels[a_eSprintLevel].m_eKind == a_eKind;
}

} // namespace

TBOOL AGameStatus::IsPaintSprint(TINT a_eSprintLevel)
{
	return IsSprintOfKind(a_eSprintLevel, SPRINT_Paint);
}

TBOOL AGameStatus::IsCombatSprint(TINT a_eSprintLevel)
{
	return IsSprintOfKind(a_eSprintLevel, SPRINT_Combat);
}

TBOOL AGameStatus::IsRaceSprint(TINT a_eSprintLevel)
{
	return IsSprintOfKind(a_eSprintLevel, SPRINT_Race);
}

TBOOL AGameStatus::IsLandmarkSprint(TINT a_eSprintLevel)
{
	return IsSprintOfKind(a_eSprintLevel, SPRINT_Landmark);
}

// ---- Level data ----

void AGameStatus::LevelData::Reset(const LevelProperties* a_pProps)
{
	// Without a singleton the level mode counts as normal and no story level is set.
	const AGameStatus* pStatus = GetSingleton();
	const TINT eMode = pStatus != TNULL ? pStatus->GetLevelMode() : Mode_Normal;
	const TFLOAT fMinutes = TimeLimitMinutes(a_pProps, eMode);
	// The marker skips the multiplication, which would turn -1 into -60 and lose its meaning. A
	// limit of 8 minutes becomes 480 s.
	m_fTimeLimit = fMinutes != UNTIMED ? fMinutes * 60.0f : UNTIMED;
	m_fTimeLeft = m_fTimeLimit;
	m_fElapsed = 0.0f;
	m_fParTime = -1.0f;
	const TINT iSPLevel = pStatus != TNULL ? pStatus->GetSPLevel() : -1;
	// Only a story level outside free paint and multiplayer gets a par time: story level 0 gets
	// 480 s, and in the other cases the -1 set above remains.
	if (eMode != Mode_FreePaint && !m_bMultiplayer && iSPLevel >= 0 && iSPLevel < SPLevel_NUMOF)
		m_fParTime = s_afParTimes[iSPLevel];
	m_bTimerPaused = TFALSE;
	m_bCameraSequence = TFALSE;
	for (PlayerData& rPlayer : m_aPlayerData) rPlayer = PlayerData();
	m_iGoalMode = 0;
	m_bCompletedByCheat = TFALSE;
	m_iGoalValue = -1;
	m_pLevelProps = a_pProps;
	AGameStatusNeighbours::Get().ResetLevelHuds();
	m_iScoreFloatCursor = -1;
	m_iChallengesCompleted = 0;
	// Start and end name the same frame, so the counter comes to rest there.
	if (m_pCitizenCounter != TNULL) m_pCitizenCounter->PlayNamedFrameRangeByName(u"EndNormal", u"EndNormal");
}

void AGameStatus::LevelData::SetNextSector(TINT a_iTarget, TINT a_iSector)
{
	// The values are stored before the HUD is told, so they hold even when no HUD is set.
	m_iNextSectorTarget = a_iTarget;
	m_iCurrentSector = a_iSector;
	if (m_pGoalHud != TNULL) m_pGoalHud->SetGoalValue(a_iTarget);
}

namespace {

TINT ReadSectorTable(const Varen::TPtr32<const TINT32>& a_rTable, TINT a_iSector)
{
	const TINT32* pTable = a_rTable.Get();
	// A missing table and a sector out of range both give 0, which callers cannot tell from a
	// stored 0.
	return pTable != TNULL && a_iSector >= 0 && a_iSector < ALevelInformation::NUM_SECTORS ? pTable[a_iSector] : 0;
}

} // namespace

TINT AGameStatus::LevelData::GetSectorScore(TINT a_iSector) const
{
	return m_pLevelProps != TNULL ? ReadSectorTable(m_pLevelProps->m_pSectorScores, a_iSector) : 0;
}

TINT AGameStatus::LevelData::GetSectorPercentage(TINT a_iSector) const
{
	return m_pLevelProps != TNULL ? ReadSectorTable(m_pLevelProps->m_pSectorPercentages, a_iSector) : 0;
}

void AGameStatus::LevelData::GetPaintCounts(TINT a_iPlayer, TINT& a_riPainted, TINT& a_riTotal) const
{
	a_riPainted = a_riTotal = 0;
	if (!IsValidPlayer(a_iPlayer)) return;
	const PlayerData& rPlayer = m_aPlayerData[a_iPlayer];
	// Buildings and landmarks are added together, and the total does the same with level counts 0
	// and 2; count 1 is left out. An invalid player gets 0 of 0.
	a_riPainted = rPlayer.m_iBuildingsPainted + rPlayer.m_iLandmarksCompleted;
	a_riTotal = TINT(m_auiLevelCounts[0] + m_auiLevelCounts[2]);
}

void AGameStatus::LevelData::DrainTime(TFLOAT a_fSeconds)
{
	if (!HasTimeToDrain()) return;
	// Stops at 0: draining 5 s from 3 s leaves 0, not -2. The elapsed time is not changed.
	m_fTimeLeft = std::max(m_fTimeLeft - a_fSeconds, 0.0f);
}

void AGameStatus::LevelData::Update(TFLOAT a_fDeltaTime)
{
	// The glint phase moves on even without a status object, and the players are updated even
	// while the timer is held.
	AdvanceGlintPhase(a_fDeltaTime);
	const AGameStatus* pStatus = GetSingleton();
	if (pStatus == TNULL) return;
	UpdatePlayers(a_fDeltaTime);
	// Tested before the pause flag, because SetGateSequence also pauses the timer. In the other
	// order the HUD would get no time during the sequence.
	if (pStatus->IsGateSequenceActive()) {
		RestartTimerForGate();
		return;
	}
	if (m_bTimerPaused || pStatus->GetLevelMode() == Mode_FreePaint) return;
	// An untimed level only runs its elapsed time: it has nothing to count down or warn of.
	if (m_fTimeLimit == UNTIMED) {
		m_fElapsed += a_fDeltaTime;
		return;
	}
	UpdateTimer(a_fDeltaTime);
}

void AGameStatus::LevelData::UpdateTimer(TFLOAT a_fDeltaTime)
{
	AGameStatusNeighbours& rN = AGameStatusNeighbours::Get();
	const TBOOL bSprint = IsSprintLevel(m_pLevelProps);
	// The old value is kept because both the sounds and the help look for a step across a
	// boundary, not for a value.
	const TFLOAT fOld = m_fTimeLeft;
	m_fTimeLeft -= a_fDeltaTime;
	m_fElapsed += a_fDeltaTime;
	const TINT iOld = WholeSeconds(fOld);
	const TINT iNew = WholeSeconds(m_fTimeLeft);
	const TINT iWarning = bSprint ? SPRINT_WARNING_SECOND : WARNING_SECOND;
	// A sound plays as its second is left: going from 60.01 to 59.99 leaves second 60 and plays
	// the warning. The countdown plays on leaving 5, 4, 3, 2 and 1, and so not at the end of
	// second 0.
	if (iOld != iNew) {
		if (iOld == iWarning) rN.PlaySound(TIMER_SOUND_GROUP, TIMER_WARNING_SOUND);
		if (iOld >= 1 && iOld <= LAST_COUNTDOWN_SECOND) rN.PlaySound(TIMER_SOUND_GROUP, TIMER_COUNTDOWN_SOUND);
	}
	// Compares the exact times, so the help comes once per crossing. A timer that starts at
	// exactly 60 s does not show it, because the old time has to be above the mark.
	if (!m_bMultiplayer && fOld > TFLOAT(iWarning) && m_fTimeLeft <= TFLOAT(iWarning))
		rN.ShowHelp(TIMER_WARNING_HELP, HELP_SECONDS);
	// Clamped only after the tests above. Later frames start from 0 and step to second -1, which
	// sets off neither sound.
	if (m_fTimeLeft < 0.0f) m_fTimeLeft = 0.0f;
	ShowTime(m_fTimeLeft, bSprint);
}

// The gate sequence holds the timer at its start.
void AGameStatus::LevelData::RestartTimerForGate()
{
	// Used without a null test: Update, which calls this, has already made sure that the singleton
	// exists.
	const AGameStatus* pStatus = GetSingleton();
	// A first start goes back to the full limit, while a respawn keeps the time that was left.
	if (!pStatus->m_bGateRespawn) m_fTimeLeft = m_fTimeLimit;
	if (!IsSprintLevel(m_pLevelProps)) {
		ShowTime(m_fTimeLeft, TFALSE);
		return;
	}
	// A sprint also restarts its elapsed time, on a respawn too; other levels keep theirs.
	m_fElapsed = 0.0f;
	ShowTime(m_fTimeLeft, TTRUE);
}

void AGameStatus::ShowTime(TFLOAT a_fSeconds, TBOOL a_bTenths)
{
	// Splits the time by cutting off, not rounding: 75.37 s gives 1 minute, 15 seconds and 3
	// tenths. Tenths of -1 tell the HUD that there are none to show.
	const TFLOAT fSeconds = std::fmod(a_fSeconds, 60.0f);
	const TINT iTenths = a_bTenths ? TINT((fSeconds - std::floor(fSeconds)) * 10.0f) : -1;
	AGameStatusNeighbours::Get().SetHudTime(TINT(a_fSeconds / 60.0f), TINT(fSeconds), iTenths);
}

void AGameStatus::LevelData::SetTimer(TINT a_iMinutes, TINT a_iSeconds)
{
	// Negative minutes mean untimed, whatever the seconds say; 2 minutes and 30 seconds give 150
	// s. The elapsed time runs on, and for an untimed level the HUD is not told.
	m_fTimeLimit = a_iMinutes < 0 ? UNTIMED : TFLOAT(a_iMinutes) * 60.0f + TFLOAT(a_iSeconds);
	m_fTimeLeft = m_fTimeLimit;
	if (m_fTimeLimit != UNTIMED) ShowTime(m_fTimeLeft, IsSprintLevel(m_pLevelProps));
}

TINT AGameStatus::LevelData::GetPoints(TINT a_iPlayer) const
{
	TASSERT(a_iPlayer >= 0 && a_iPlayer < 4);
	return (a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS) ? m_aPlayerData[a_iPlayer].m_iPoints : 0;
}

AGameStatus::PlayerData& AGameStatus::LevelData::GetPlayerData(TINT a_iPlayer)
{
	TASSERT(a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS);
	// Unlike GetPoints, which gives 0 for a bad index, this falls back to player 0's record, so a
	// write through the reference would land there.
	return m_aPlayerData[(a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS) ? a_iPlayer : 0];
}

void AGameStatus::LevelData::SetScoreFloat(TINT a_iPlayer, APlomScoreFloatHud* a_pHud)
{
	TASSERT(a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS);
	if (a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS) m_apScoreFloats[a_iPlayer] = a_pHud;
}

// A scene answers with its own timeline, a control with that of its visual, and a visual with its
// own; other elements give null. The pointer is tested again after the control step because a
// control may have no visual.
Varen::TXUITimelineControl* AGameStatus::GetElementTimeline(Varen::TXUIElement* a_pElement)
{
	if (a_pElement == TNULL) return TNULL;
	if (a_pElement->IsA(&TGetClass(Varen::TXUIScene))) return static_cast<Varen::TXUIScene*>(a_pElement)->GetTimelineControl();
	if (a_pElement->IsA(&TGetClass(Varen::TXUIControl))) a_pElement = static_cast<Varen::TXUIControl*>(a_pElement)->GetVisual();
	if (a_pElement == TNULL || !a_pElement->IsA(&TGetClass(Varen::TXUIVisual))) return TNULL;
	return static_cast<Varen::TXUIVisual*>(a_pElement)->GetTimelineControl();
}

void AGameStatus::LevelData::SetCitizenCounter(Varen::TXUIElement* a_pCounter)
{
	// Both frame times are read once here and kept, so another counter has to come in through this
	// call for them to fit it.
	m_pCitizenCounter = a_pCounter;
	// -1 for a mark the timeline lacks; 0 without a counter or timeline.
	const Varen::TXUITimelineControl* pTimeline = GetElementTimeline(a_pCounter);
	m_fEndMurkinTime = pTimeline != TNULL ? pTimeline->GetNamedFrameTime(u"EndMurkin") : 0.0f;
	m_fLumrinFreeTime = pTimeline != TNULL ? pTimeline->GetNamedFrameTime(u"LumrinFree") : 0.0f;
}

void AGameStatus::LevelData::SetGoal(TINT a_iValue, TINT a_iMode)
{
	// StartLevel and Reset put the goal back to value -1 and mode 0, so a goal has to be set after
	// the level starts.
	m_iGoalValue = a_iValue;
	m_iGoalMode = a_iMode;
	if (m_pGoalHud != TNULL) m_pGoalHud->SetGoalValue(a_iValue);
}
