// What the props, the hero, the enemies and the cameras reach of the game status through their
// neighbours' defaults: the level's sector tables and sector state, the paint counts, the
// boss-completion grass bomb, the level timer's pause and drained time, the level intro, hits and
// tags between players, and the camera-sequence flag.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "game/App/ALevelInformation.h"
#include "game/Cameras/ACameraPlayers.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APropNeighbours.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/AGameStatusNeighbours.h"
#include "game/GameController/AScoringProperties.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/game/Sound/SoundRecorders.h"
#include "tools/formats/PointDataWriter.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/ScorePropertiesWriter.h"

namespace {

using Props = ALevelInformation::LevelProperties;
using VarenFormats::ScorePropertiesSpec;

// The level record holds 32-bit pointers: the tables live in static memory.
TINT32 s_aiServicesSectorScores[ALevelInformation::NUM_SECTORS] = {100, 200, 350, 500, 0, 0, 0, 0, 0, 900};
TINT32 s_aiServicesSectorPercents[ALevelInformation::NUM_SECTORS] = {10, 25, 50, 75, 100, 0, 0, 0, 0, 0};
TINT32 s_iServicesTenMinutes = 10;
TINT32 s_iServicesUntimed = -1;

constexpr TINT32 kServicesKnockOutPoints = 40;
constexpr TINT32 kServicesKnockOutLeaderPoints = 70;

// Heroes are tokens both neighbours hand out; the game status's hero operations are recorded.
class ServicesPlayers : public AGameStatusNeighbours, public APlomNeighbours
{
public:
	ServicesPlayers()
	    : m_pPreviousStatus(AGameStatusNeighbours::Install(this)), m_pPreviousHero(APlomNeighbours::Install(this))
	{
	}
	~ServicesPlayers() override
	{
		APlomNeighbours::Install(m_pPreviousHero);
		AGameStatusNeighbours::Install(m_pPreviousStatus);
	}

	APlomEntity* Hero(TINT a_iPlayer) { return reinterpret_cast<APlomEntity*>(&m_aiTokens[a_iPlayer]); }
	TINT PlayerOf(APlomEntity* a_pHero)
	{
		for (TINT i = 0; i < AGameStatus::MAX_PLAYERS; i++)
			if (a_pHero == Hero(i)) return i;
		return -1;
	}

	TINT GetNumPlayers() override { return m_iPlayers; }
	APlomEntity* GetPlayerHero(TINT a_iPlayer) override
	{
		return a_iPlayer >= 0 && a_iPlayer < m_iPlayers ? Hero(a_iPlayer) : nullptr;
	}
	TINT GetHeroState(APlomEntity*) override { return APlomEntity::STATE_ROLL; }
	Varen::TVector4 GetHeroPosition(APlomEntity*) override { return Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f); }
	TINT GetHeroColour(APlomEntity*) override { return 1; }
	void ResetHeroTag(APlomEntity* a_pHero) override { m_vecLog.push_back("reset tag " + std::to_string(PlayerOf(a_pHero))); }
	void SetLeaderMarkerVisible(APlomEntity* a_pHero, TBOOL a_bVisible) override
	{
		if (a_bVisible) m_vecLog.push_back("marker " + std::to_string(PlayerOf(a_pHero)));
	}
	void ShowHudMessage(const TWCHAR*) override {}

	TINT m_iPlayers = 1;
	std::vector<std::string> m_vecLog;

private:
	AGameStatusNeighbours* m_pPreviousStatus;
	APlomNeighbours* m_pPreviousHero;
	TINT m_aiTokens[AGameStatus::MAX_PLAYERS] = {};
};

class AGameStatusServicesTest : public testing::Test
{
protected:
	void SetUp() override
	{
		ScorePropertiesSpec oSpec = VarenFormats::DefaultScoreProperties();
		oSpec.SetInt(ScorePropertiesSpec::FIELD_KnockOutPlayer, kServicesKnockOutPoints);
		oSpec.SetInt(ScorePropertiesSpec::FIELD_KnockOutLeader, kServicesKnockOutLeaderPoints);
		VarenFormats::RecordImage oImage;
		VarenFormats::WriteScoreProperties(oImage, oSpec);
		m_oFiles.Add(AScoringProperties::FILE_NAME, oImage);
		m_pStatus = new AGameStatus;
		m_oProps.m_name = "tutorial";
		m_oProps.m_pTimerValue = &s_iServicesTenMinutes;
		m_oProps.m_pSectorScores = s_aiServicesSectorScores;
		m_oProps.m_pSectorPercentages = s_aiServicesSectorPercents;
	}
	void TearDown() override
	{
		m_pStatus->Clear();
		delete m_pStatus;
	}

	void Start()
	{
		m_pStatus->SetLevelIndex(0);
		m_pStatus->StartLevel(&m_oProps);
		m_pStatus->OnLevelStarted();
	}
	void StartMultiplayer(TINT a_iType, TINT a_iPlayers)
	{
		m_oPlayers.m_iPlayers = a_iPlayers;
		m_oProps.m_name = "mp_dam";
		m_pStatus->SetMultiPlayerGameType(a_iType);
		Start();
		Level().m_bTimerPaused = TFALSE;
	}
	AGameStatus::LevelData& Level() { return m_pStatus->GetLevelData(); }

	GameTest::ContainerFiles m_oFiles;
	ServicesPlayers m_oPlayers;
	AGameStatus* m_pStatus = nullptr;
	Props m_oProps = {};
};

TEST_F(AGameStatusServicesTest, SectorTablesAndSectorStateReachTheProps)
{
	Start();
	APropNeighbours& rProps = APropNeighbours::Get();
	struct Case
	{
		TINT m_iSector;
		TINT m_iScore;
		TINT m_iPercent;
	};
	// Indices outside the tables read nothing.
	for (const Case& rCase : {Case{0, 100, 10}, Case{2, 350, 50}, Case{9, 900, 0}, Case{-1, 0, 0}, Case{10, 0, 0}}) {
		EXPECT_EQ(rProps.GetSectorScore(rCase.m_iSector), rCase.m_iScore) << rCase.m_iSector;
		EXPECT_EQ(rProps.GetSectorPercentage(rCase.m_iSector), rCase.m_iPercent) << rCase.m_iSector;
	}

	rProps.AddSectorSwitch();
	rProps.AddSectorSwitch();
	rProps.SetNextSector(350, 2);
	EXPECT_EQ(Level().m_iSectorSwitches, 2);
	EXPECT_EQ(rProps.GetNextSectorTarget(), 350);
	EXPECT_FALSE(rProps.AreAllSectorsOpen());
	Level().m_bAllSectorsOpen = TTRUE;
	EXPECT_TRUE(rProps.AreAllSectorsOpen());

	// A level's sector state does not outlive it; a record without tables has no thresholds.
	m_pStatus->Clear();
	EXPECT_EQ(Level().m_iSectorSwitches, 0);
	EXPECT_EQ(rProps.GetNextSectorTarget(), 0);
	EXPECT_FALSE(rProps.AreAllSectorsOpen());
	m_oProps.m_pSectorScores = nullptr;
	Start();
	EXPECT_EQ(rProps.GetSectorScore(2), 0);
	EXPECT_EQ(rProps.GetSectorPercentage(2), 50);
}

TEST_F(AGameStatusServicesTest, ANewSectorSwitchesOnTheRespawnPointsOfItsTag)
{
	VarenFormats::RecordImage oImage;
	oImage.AppendWord(7);
	VarenFormats::PointSpec oKeyed;
	oKeyed.m_uiType = APointDataFunction::POINT_PLAYER_1_RESPAWN;
	oKeyed.m_iKey = 2;
	VarenFormats::PointSpec oOther = oKeyed;
	oOther.m_iKey = 3;
	VarenFormats::WritePointData(oImage, {oKeyed, oOther});
	m_oFiles.Add("PointData.vrb", oImage);
	Varen::TVRB oVRB;
	ASSERT_EQ(oVRB.Load("PointData.vrb", 0), Varen::TVRB::ERROR_OK);
	Start();
	APointDataFunction& rPoints = m_pStatus->GetPointDataFunction();
	ASSERT_TRUE(rPoints.Load(&oVRB));
	rPoints.ResetRespawnPoints();

	APropNeighbours::Get().SetNextSector(350, 2);
	APropNeighbours::Get().EnableCurrentSectorPoints();
	EXPECT_TRUE(rPoints.GetFirstKeyedPoint(APointDataFunction::POINT_PLAYER_1_RESPAWN, 2)->IsEnabled());
	EXPECT_FALSE(rPoints.GetFirstKeyedPoint(APointDataFunction::POINT_PLAYER_1_RESPAWN, 3)->IsEnabled());
	rPoints.Unbind();
}

TEST_F(AGameStatusServicesTest, PaintCountsAreBuildingsAndFirstKindLandmarks)
{
	Start();
	Level().m_auiLevelCounts[0] = 30;
	Level().m_auiLevelCounts[2] = 4;
	Level().m_auiLevelCounts[3] = 7;
	Level().GetPlayerData(0).m_iBuildingsPainted = 12;
	Level().GetPlayerData(0).m_iLandmarksCompleted = 3;
	Level().GetPlayerData(0).m_iLandmarks2Completed = 5;
	TINT iPainted = -1;
	TINT iTotal = -1;
	APropNeighbours::Get().GetPaintCounts(iPainted, iTotal);
	EXPECT_EQ(iPainted, 15);
	EXPECT_EQ(iTotal, 34);
}

TEST_F(AGameStatusServicesTest, TheBossCompletionBombIsTheGameStatusUntilTheLevelIsCleared)
{
	Start();
	// Only its address is kept; the bomb is never reached through it here.
	alignas(8) char aBomb[8] = {};
	APropGrassBomb* pBomb = reinterpret_cast<APropGrassBomb*>(aBomb);
	APropNeighbours::Get().SetBossGrassBomb(pBomb);
	EXPECT_EQ(m_pStatus->GetGrassBomb(), pBomb);
	EXPECT_EQ(APropNeighbours::Get().GetBossGrassBomb(), pBomb);
	m_pStatus->Clear();
	EXPECT_EQ(m_pStatus->GetGrassBomb(), nullptr);
	// A boss beaten in a level without a completion bomb releases nothing.
	AEnemyNeighbours::Get().ReleaseBossGrassBomb();
}

TEST_F(AGameStatusServicesTest, TheHeroPausesTheTimerStartsTheIntroAndDrainsTime)
{
	Start();
	APlomNeighbours& rHero = m_oPlayers;
	// Painting a boss or landmark holds the timer; its end lets it run.
	Level().m_bTimerPaused = TTRUE;
	EXPECT_TRUE(rHero.IsLevelPaused());
	rHero.ClearPaintingLevelFlag();
	EXPECT_FALSE(rHero.IsLevelPaused());

	rHero.StartLevelIntro(nullptr);
	EXPECT_TRUE(m_pStatus->IsGateSequenceActive());
	// A respawn's gate sequence keeps the time left.
	m_pStatus->SetLevelTimeLeft(100.0f);
	Level().Update(0.5f);
	EXPECT_FLOAT_EQ(m_pStatus->GetLevelTimeLeft(), 100.0f);
	{
		// A respawn's end resumes the music with no fade; the level start's end first unlocks
		// it and resumes it, then resumes it once more.
		SoundTest::MusicRecorder oMusic;
		m_pStatus->SetGateSequence(TFALSE, TFALSE);
		EXPECT_EQ(oMusic.Take(), (std::vector<std::string>{"pause 0 0"}));
		m_pStatus->SetGateSequence(TTRUE, TFALSE);
		m_pStatus->SetGateSequence(TFALSE, TFALSE);
		EXPECT_EQ(oMusic.Take(), (std::vector<std::string>{"pauselock 0", "pause 0 0", "pause 0 0"}));
	}

	// A drained pickup takes its time from the level, never below 0.
	EXPECT_TRUE(rHero.HasLevelPaintLeft());
	rHero.SpendLevelPaint(nullptr, 30.0f);
	EXPECT_FLOAT_EQ(m_pStatus->GetLevelTimeLeft(), 70.0f);
	rHero.SpendLevelPaint(nullptr, 90.0f);
	EXPECT_FLOAT_EQ(m_pStatus->GetLevelTimeLeft(), 0.0f);
	EXPECT_FALSE(rHero.HasLevelPaintLeft());

	// An untimed level has no time to give.
	m_oProps.m_pTimerValue = &s_iServicesUntimed;
	Start();
	EXPECT_FALSE(rHero.HasLevelPaintLeft());
	rHero.SpendLevelPaint(nullptr, 30.0f);
	EXPECT_FLOAT_EQ(m_pStatus->GetLevelTimeLeft(), -1.0f);
}

TEST_F(AGameStatusServicesTest, HitsScoreKnockOutsAndTagsHandOverTheWing)
{
	StartMultiplayer(0, 3);
	APlomNeighbours& rHero = m_oPlayers;
	Level().m_aPlayerData[0].m_iPoints = 50;
	Level().m_aPlayerData[2].m_iPoints = 80;
	// Player 0 does not lead; player 2 does.
	rHero.RecordHit(1, 0);
	EXPECT_EQ(Level().GetPoints(1), kServicesKnockOutPoints);
	rHero.RecordHit(0, 2);
	EXPECT_EQ(Level().GetPoints(0), 50 + kServicesKnockOutLeaderPoints);
	// A hero of no player scores nothing.
	rHero.RecordHit(-1, 2);
	EXPECT_EQ(Level().GetPoints(2), 80);

	StartMultiplayer(1, 3);
	m_oPlayers.m_vecLog.clear();
	rHero.RecordTag(2, 0);
	EXPECT_EQ(m_oPlayers.m_vecLog, (std::vector<std::string>{"reset tag 0", "reset tag 1", "marker 2"}));
}

TEST_F(AGameStatusServicesTest, ASkippedKeyFrameSequenceClearsTheCameraSequenceFlag)
{
	Start();
	EXPECT_FALSE(Level().m_bCameraSequence);
	Level().m_bCameraSequence = TTRUE;
	ACameraPlayers::Get().OnKeyFrameSequenceSkipped();
	EXPECT_FALSE(Level().m_bCameraSequence);

	// The hero's level start ends the sequence only in free-paint mode.
	APlomNeighbours& rHero = m_oPlayers;
	Level().m_bCameraSequence = TTRUE;
	rHero.EndLevelStartSequence();
	EXPECT_TRUE(Level().m_bCameraSequence);
	m_pStatus->SetLevelMode(AGameStatus::Mode_FreePaint);
	rHero.EndLevelStartSequence();
	EXPECT_FALSE(Level().m_bCameraSequence);
}

} // namespace
