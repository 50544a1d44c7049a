#include "game/GameController/AGameStatus.h"

#include <cstring>

#include "engine/Core/T2Allocator.h"
#include "engine/File/TVRB.h"

const TUINT32* AGameStatus::ms_pScoringProperties = TNULL;

namespace {

const TCHAR* const SCORING_PROPERTIES_FILE = "Data/Scoring/ScoreProperties.vrb";
const TCHAR* const SCORING_PROPERTIES_SYMBOL = "PlomScoringProperties";

// Holds the scoring-properties record for the whole run.
Varen::TVRB& ScoringContainer()
{
	static Varen::TVRB s_oContainer;
	return s_oContainer;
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
      m_bTargetsPending(TFALSE), m_pLeaderBoard(TNULL), m_pActiveGrassBomb(TNULL)
{
	for (TINT i = 0; i < MAX_PLAYERS; i++) m_aoRanks[i] = {1, -1, 0, 0.0f};
	Varen::TVRB& rContainer = ScoringContainer();
	ms_pScoringProperties = TNULL;
	if (rContainer.Load(SCORING_PROPERTIES_FILE, 0) == Varen::TVRB::ERROR_OK)
		ms_pScoringProperties = static_cast<const TUINT32*>(rContainer.GetSymbol(SCORING_PROPERTIES_SYMBOL));
}

AGameStatus::~AGameStatus()
{
	m_oCheckPoints.FreeMemory();
	ScoringContainer().Close();
	ms_pScoringProperties = TNULL;
}

AGameStatus::LevelData::LevelData()
    : m_bMultiplayer(TFALSE), m_fTimeLimit(900.0f), m_fTimeLeft(900.0f), m_bTimerPaused(TFALSE), m_aPlayerData(),
      m_auiLevelCounts(), m_iPatternsInLevel(0), m_iNumChallenges(0), m_iChallengesCompleted(0),
      m_szCitizenMessage(), m_iGoalMode(0), m_iGoalValue(-1), m_bCompletedByCheat(TFALSE), m_apScoreFloats(),
      m_iScoreFloatCursor(-1), m_pGoalHud(TNULL), m_pScoreHud(TNULL), m_pCitizenCounter(TNULL),
      m_fEndMurkinTime(0.0f), m_fLumrinFreeTime(0.0f), m_pLevelProps(TNULL), m_pMedalsHud(TNULL), m_fElapsed(0.0f),
      m_fParTime(-1.0f)
{
}
