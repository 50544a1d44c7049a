/*
 * Drives one player manager through hero slots, lives, bonus sets, patterns, start points, team
 * colours, HUD creation and streaming focus, and checks what the default neighbour classes answer
 * about it. The fakes for services and neighbours install themselves on construction and put the
 * previous instance back on destruction, so the manager reaches them without being handed a
 * pointer. StartLevel packs point specs into a PointData.vrb image, loads it and gives it to the
 * game status, from which the manager then takes the positions for its heroes. A test that places
 * heroes therefore calls StartLevel first, then sets the number of players, then creates them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUICanvas.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/Varen/TUtil.h"
#include "game/App/ARandom.h"
#include "game/Cameras/ACameraPlayers.h"
#include "game/GameController/AScoringNeighbours.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomSessionAccess.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameController/APlayerManagerNeighbours.h"
#include "game/Cheats/ACheatGameAccess.h"
#include "game/Console/AConsolePlayerAccess.h"
#include "game/Entities/APickupNeighbours.h"
#include "game/Entities/APropNeighbours.h"
#include "game/Entities/APropTrigger.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/GameInterface/AInGameState.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/game/Sound/SoundRecorders.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/PointDataWriter.h"
#include "tools/formats/RecordImage.h"

namespace {

using VarenFormats::PointSpec;

// Records the HUD scenes the manager makes; a scene exists when its file is listed.
class PlayerManagerServices : public AGameStateServices
{
public:
	// Install hands back the instance it replaces; keeping that pointer lets the destructor
	// restore it, so the fake must be destroyed before the one it replaced.
	PlayerManagerServices() : m_pPrevious(Install(this)) {}
	~PlayerManagerServices() override { Install(m_pPrevious); }

	Varen::TXUIScene* CreateSceneFor(const TCHAR* a_szFile, const TWCHAR*, const TCHAR*) override
	{
		// The call is noted before the lookup, so an attempt to load a file that is not listed
		// still appears in the log, without a SetActive after it.
		m_vecCalls.push_back(std::string("Create ") + a_szFile);
		// The result is the address of the call list, used as a non-null mark that a scene was
		// made. It points at no scene and must not be dereferenced; SetActiveScene below ignores
		// its argument for that reason.
		for (const std::string& rFile : m_vecFiles)
			if (rFile == a_szFile) return reinterpret_cast<Varen::TXUIScene*>(&m_vecCalls);
		return nullptr;
	}
	void SetActiveScene(Varen::TXUIScene*) override { m_vecCalls.push_back("SetActive"); }

	std::vector<std::string> m_vecFiles;
	std::vector<std::string> m_vecCalls;

private:
	AGameStateServices* m_pPrevious;
};

// The current region's pattern records and the particle settings handed on.
class PlayerManagerFakeNeighbours : public APlayerManagerNeighbours
{
public:
	PlayerManagerFakeNeighbours() : m_pPrevious(Install(this)) {}
	~PlayerManagerFakeNeighbours() override { Install(m_pPrevious); }

	TINT GetNumRegionPatterns() override { return TINT(m_vecPatterns.size()); }
	// a_iRecord is a place in the vector, not the record's own index, and must lie below
	// GetNumRegionPatterns. The pointer goes stale when SetPatterns refills the vector.
	RegionPattern* GetRegionPattern(TINT a_iRecord) override { return &m_vecPatterns[size_t(a_iRecord)]; }
	void SetParticleSettings(TINT a_iConfiguration, TINT a_iBudget) override
	{
		m_vecParticleSettings.push_back({a_iConfiguration, a_iBudget});
	}

	// Records with the given indices.
	void SetPatterns(const std::vector<TINT>& a_rIndices)
	{
		m_vecPatterns.clear();
		// Only the index differs from record to record. A list such as {1, 3} puts index 1 at
		// place 0 and index 3 at place 1, which is how the tests leave gaps in a region's
		// patterns.
		for (TINT iIndex : a_rIndices) m_vecPatterns.push_back({"pattern.tga", nullptr, 0, iIndex, 0});
	}

	std::vector<RegionPattern> m_vecPatterns;
	std::vector<std::pair<TINT, TINT>> m_vecParticleSettings;

private:
	APlayerManagerNeighbours* m_pPrevious;
};

class APlayerManagerTest : public ::testing::Test
{
protected:
	APlayerManagerTest()
	{
		m_oProps.m_name = "tutorial";
		// Some tests compare the log with an exact list of lines, so it has to start empty.
		m_oLog.Clear();
	}
	// The heroes go first and the manager next, while the level, the status and the installed
	// fakes are still alive; members would otherwise be torn down only after this body. The status
	// is cleared before the file closes because its point data was loaded from that file.
	~APlayerManagerTest() override
	{
		m_pManager->RemoveAllPlayers();
		delete m_pManager;
		m_oStatus.Clear();
		m_oPoints.Close();
	}

	// Starts a level of the test's record with the points; game type -1 is single player.
	void StartLevel(const std::vector<PointSpec>& a_rPoints, TINT a_iGameType = -1)
	{
		VarenFormats::RecordImage oImage;
		oImage.AppendWord(7);
		VarenFormats::WritePointData(oImage, a_rPoints);
		m_oLevel.Entities().m_oFiles.Add("PointData.vrb", oImage);
		// Several tests start a level more than once in a loop, so the points of the previous
		// round are closed before the same name is loaded again.
		m_oPoints.Close();
		// A failed ASSERT leaves only this helper, not the test that called it, so the first
		// failure reported is the one to look at.
		ASSERT_EQ(m_oPoints.Load("PointData.vrb", 0), Varen::TVRB::ERROR_OK);
		// Multiplayer levels are named so.
		m_oProps.m_name = a_iGameType < 0 ? "tutorial" : "mp_yard";
		m_oStatus.SetMultiPlayerGameType(a_iGameType);
		m_oStatus.SetLevelIndex(0);
		// The status gets the address of the fixture's own record, not a temporary. The sprint
		// test changes m_sprintLevel in it later and expects the manager to notice, so m_oProps
		// has to stay alive and in place while the level runs.
		m_oStatus.StartLevel(&m_oProps);
		ASSERT_TRUE(m_oStatus.GetPointDataFunction().Load(&m_oPoints));
	}

	// Fills in type, x, y and flags and leaves the rest of the spec at its defaults; a test that
	// needs more, such as a key, sets it on the result.
	static PointSpec Start(uint16_t a_uiType, float a_fX, float a_fY, uint16_t a_uiFlags = 0)
	{
		PointSpec oPoint;
		oPoint.m_uiType = a_uiType;
		oPoint.m_afPosition[0] = a_fX;
		oPoint.m_afPosition[1] = a_fY;
		oPoint.m_uiFlags = a_uiFlags;
		return oPoint;
	}

	APlomEntity* Hero(TINT a_iPlayer) { return m_pManager->GetPlayerPlom(a_iPlayer); }
	// Dereferences without a check, so the slot must be within range. The record of a slot exists
	// even when no hero stands in it, which lets the lives and bonus tests work on slot 0 without
	// creating a player.
	APlayerManager::PlomData& Data(TINT a_iPlayer) { return *m_pManager->GetPlomData(TUINT8(a_iPlayer)); }
	// How far a start point is lowered: the size-10 radius and the clearance.
	static TFLOAT Lowering()
	{
		// A positive distance that the tests subtract from the y of the start point.
		return APlomEntity::GetSizeProperties(APlayerManager::START_POINT_SIZE)->m_fRadius +
		       APlayerManager::START_POINT_CLEARANCE;
	}

	// Members are built in this order and destroyed in reverse. The level, the random source and
	// both fakes therefore stand before the manager is created by its member initialiser further
	// down.
	HeroTest::HeroLevel m_oLevel;
	ARandom m_oRandom;
	PlayerManagerServices m_oServices;
	PlayerManagerFakeNeighbours m_oNeighbours;
	AGameStatus m_oStatus;
	ALevelInformation::LevelProperties m_oProps = {};
	Varen::TVRB m_oPoints;
	APlayerManager* m_pManager = new APlayerManager;
	VarenTest::LogCapture m_oLog;
};

TEST_F(APlayerManagerTest, SlotsCountExistingHeroesAndHandOnTheCurrentPlayer)
{
	EXPECT_EQ(m_pManager->GetCurrentPlayerIndex(), APlayerManager::NO_PLAYER);
	// Slot 1 stays empty on purpose so that counting heroes and numbering slots give different
	// answers: the second hero, n = 1, sits in slot 2, and n = 2 finds nobody.
	APlomEntity* pFirst = m_pManager->CreatePlayer(0, 0);
	APlomEntity* pThird = m_pManager->CreatePlayer(2, 1);
	ASSERT_TRUE(pFirst != nullptr && pThird != nullptr);
	EXPECT_EQ(m_pManager->GetNthPlom(0), pFirst);
	EXPECT_EQ(m_pManager->GetNthPlom(1), pThird);
	EXPECT_EQ(m_pManager->GetPlayerIndexOfNth(1), 2);
	EXPECT_EQ(m_pManager->GetNthPlom(2), nullptr);
	EXPECT_EQ(m_pManager->GetPlayerIndexOfNth(2), APlayerManager::NO_PLAYER);
	EXPECT_EQ(m_pManager->GetPlayerIndex(pThird), 2);
	// The controller is the second argument of CreatePlayer and is independent of the slot: slot 2
	// plays with controller 1, while the empty slot 1 reports NO_PLAYER.
	EXPECT_EQ(m_pManager->GetController(2), 1);
	EXPECT_EQ(m_pManager->GetController(1), APlayerManager::NO_PLAYER);
	EXPECT_EQ(m_pManager->GetPlomData(pThird), &Data(2));
	EXPECT_EQ(Data(2).m_eCameraMode, APlayerManager::CAMERAMODE_Follow);
	{
		// Slot 4 lies just past the last valid slot. The range assertion is raised and the call
		// still returns null, so callers see a missing hero instead of a read beyond the table.
		VarenTest::AssertCapture oCapture;
		EXPECT_EQ(m_pManager->GetPlayerPlom(4), nullptr);
		EXPECT_EQ(m_pManager->GetPlomData(static_cast<ABaseEntity*>(nullptr)), nullptr);
		EXPECT_TRUE(oCapture.Saw("uiPlayer >= 0 && uiPlayer < MAX_PLAYERS"));
	}

	// The first hero made is current; removing it hands over to the lowest remaining slot.
	EXPECT_EQ(m_pManager->GetCurrentPlayerPlom(), pFirst);
	// The heroes now exist in the creation order 0, 2, 1. When slot 0 is removed the current
	// player becomes 1 and not 2, which shows that the slot number decides and not the age of the
	// hero.
	m_pManager->CreatePlayer(1, 2);
	m_pManager->RemovePlayerByPlom(pFirst);
	EXPECT_EQ(m_pManager->GetCurrentPlayerIndex(), 1);
	EXPECT_EQ(m_pManager->GetController(0), APlayerManager::NO_PLAYER);
	m_pManager->RemovePlayer(1);
	EXPECT_EQ(m_pManager->GetCurrentPlayerIndex(), 2);
	m_pManager->RemovePlayer(2);
	EXPECT_EQ(m_pManager->GetCurrentPlayerIndex(), APlayerManager::NO_PLAYER);
	EXPECT_EQ(m_pManager->GetCurrentPlayerPlom(), nullptr);
	{
		VarenTest::AssertCapture oCapture;
		EXPECT_EQ(m_pManager->GetCurrentPlomData(), nullptr);
	}
}

TEST_F(APlayerManagerTest, LivesStayWithinZeroToTen)
{
	APlayerManager::PlomData& rData = Data(0);
	// Two losses from a single life have to stop at 0 instead of reaching -1.
	rData.m_iLives = 1;
	rData.LoseLife(TFALSE);
	rData.LoseLife(TTRUE);
	EXPECT_EQ(rData.m_iLives, 0);
	// Starts one below the limit: the first call reaches MAX_LIVES and the second must leave it
	// there.
	rData.m_iLives = APlayerManager::MAX_LIVES - 1;
	rData.AddLife();
	rData.AddLife();
	EXPECT_EQ(rData.m_iLives, APlayerManager::MAX_LIVES);
	// A new player starts with the lives of the level mode.
	m_oStatus.SetLevelMode(AGameStatus::Mode_FreePaint);
	// The mode has to be set before this call because lives are given at creation. The value left
	// in the slot by the lines above is replaced, not added to.
	m_pManager->CreatePlayer(0, 0);
	EXPECT_EQ(Data(0).m_iLives, APlayerManager::LIVES_FreePaint);
}

TEST_F(APlayerManagerTest, BonusSetsCompleteWithAllFivePieces)
{
	// Pieces are the low five bits of a set. 0x0F has four of them and is incomplete, 0x1F has all
	// five, 0xFF is complete with a count of 5 because the upper three bits are ignored, and 0xE0
	// holds only those ignored bits and counts 0.
	struct Case
	{
		TUINT8 m_ucSet;
		TBOOL m_bComplete;
		TINT m_iPieces;
	} aCases[] = {
	    {0x00, TFALSE, 0}, {0x04, TFALSE, 1}, {0x0F, TFALSE, 4}, {0x1F, TTRUE, 5}, {0xFF, TTRUE, 5}, {0xE0, TFALSE, 0},
	};
	APlayerManager::PlomData& rData = Data(0);
	for (const Case& rCase : aCases) {
		// Only set 3 is written, so the total over the whole record equals the pieces of this one
		// set.
		rData.m_aucBonusSets[3] = rCase.m_ucSet;
		EXPECT_EQ(rData.IsBonusSetComplete(3), rCase.m_bComplete) << int(rCase.m_ucSet);
		EXPECT_EQ(rData.CountBonusPieces(), rCase.m_iPieces) << int(rCase.m_ucSet);
	}
	// NUM_BONUS_SETS is one past the last set; the question is answered with false after exactly
	// one assertion.
	VarenTest::AssertCapture oCapture;
	EXPECT_FALSE(rData.IsBonusSetComplete(APlayerManager::NUM_BONUS_SETS));
	EXPECT_EQ(oCapture.Count(), 1);
}

TEST_F(APlayerManagerTest, SprintPlayersOwnTheFirstTenPatternsAndTakeThemInTurn)
{
	m_oNeighbours.SetPatterns({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
	m_oProps.m_sprintLevel = 1;
	StartLevel({Start(1, 0, 0)});
	m_pManager->SetNumPlayers(1);
	m_pManager->CreatePlayer(0, 0);
	m_pManager->InitAllPatterns();
	// Twelve records are offered but only bits 0 to 9 are set: 0x3FF is 2^10 - 1, so patterns 10
	// and 11 stay out of a sprint player's hands.
	EXPECT_EQ(Data(0).m_uiPatternMask, 0x3FFu);
	std::vector<TINT> vecTaken;
	// Each take returns the current pattern and moves on to the next owned one. Eleven takes go
	// through 0 to 9 and wrap, so the last entry is 0 again.
	for (TINT i = 0; i < 11; i++) vecTaken.push_back(m_pManager->TakeCurrentPattern(0));
	EXPECT_EQ(vecTaken, (std::vector<TINT>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
	// A record the region does not hold is skipped; the barcode is record 16.
	m_oNeighbours.SetPatterns({1, 3});
	// With all sixteen bits owned, only the region's records limit the search. From 1 it passes 2
	// and stops at 3; from 3 it passes 4 to 15, wraps, passes 0 and comes back to 1; from 15 it
	// wraps at once and also finds 1.
	Data(0).m_uiPatternMask = 0xFFFF;
	EXPECT_EQ(Data(0).FindNextPattern(1), 3);
	EXPECT_EQ(Data(0).FindNextPattern(3), 1);
	EXPECT_EQ(Data(0).FindNextPattern(15), 1);
	// An index missing from the region gives null, but the barcode is answered although the list
	// {1, 3} does not contain it, so it does not depend on the region.
	EXPECT_EQ(m_pManager->GetPatternRecord(2), nullptr);
	EXPECT_EQ(m_pManager->GetPatternRecord(APlayerManager::BARCODE_PATTERN)->m_iIndex, APlayerManager::BARCODE_PATTERN);
	// Outside sprint levels nobody owns patterns from the start.
	Data(0).m_uiPatternMask = 0;
	m_oProps.m_sprintLevel = 0;
	// The mask was emptied by hand above, so the zero expected here shows that no patterns are
	// handed out; it does not show that an old mask would be cleared.
	m_pManager->InitAllPatterns();
	EXPECT_EQ(Data(0).m_uiPatternMask, 0u);
}

TEST_F(APlayerManagerTest, SinglePlayerStartPointLowersUnlessItRunsTheGateSequence)
{
	// m_fLowered is a factor for Lowering(): 1 puts the hero at -20 minus the lowering, 0 leaves
	// it exactly at the height of the point, where the gate sequence with its level-start
	// animation takes over.
	struct Case
	{
		uint16_t m_uiFlags;
		TFLOAT m_fLowered;
		TINT m_iAnimState;
		TBOOL m_bGateSequence;
	} aCases[] = {
	    {0, 1.0f, 0, TFALSE},
	    {APointDataFunction::POINTFLAG_GATE_SEQUENCE, 0.0f, APlayerManager::ANIMSTATE_LevelStart, TTRUE},
	};
	for (const Case& rCase : aCases) {
		// The gate state is reset in each round so that the check of IsGateSequenceActive below
		// reflects this round's start point and not the one before.
		m_oStatus.SetGateSequence(TFALSE, TFALSE);
		// The second point, of type 2 at x = 50, is a decoy: a single player has to start at the
		// type 1 point at x = 12.
		StartLevel({Start(1, 12.0f, -20.0f, rCase.m_uiFlags), Start(2, 50.0f, 0.0f)});
		m_pManager->SetNumPlayers(1);
		m_pManager->CreatePlayers();
		ASSERT_NE(Hero(0), nullptr);
		EXPECT_FLOAT_EQ(Hero(0)->GetPosition().x, 12.0f);
		EXPECT_FLOAT_EQ(Hero(0)->GetPosition().y, -20.0f - rCase.m_fLowered * Lowering()) << rCase.m_uiFlags;
		EXPECT_EQ(Hero(0)->GetAnimationComponent()->GetState(), rCase.m_iAnimState) << rCase.m_uiFlags;
		// No animation waits in the queue in either case: the level-start state is already running
		// when CreatePlayers returns.
		EXPECT_EQ(Data(0).m_iQueuedAnimState, -1);
		EXPECT_EQ(m_oStatus.IsGateSequenceActive(), rCase.m_bGateSequence);
		m_pManager->RemoveAllPlayers();
		m_oStatus.Clear();
	}
}

TEST_F(APlayerManagerTest, MultiplayerPointsAreAlwaysLoweredAndEachUsedOnce)
{
	// The flag that keeps a single player's start point at its height is set on all four points,
	// and each hero is still expected at -Lowering(). In multiplayer the flag has no say.
	const uint16_t uiGate = APointDataFunction::POINTFLAG_GATE_SEQUENCE;
	StartLevel({Start(1, 10, 0, uiGate), Start(2, 20, 0, uiGate), Start(3, 30, 0, uiGate), Start(4, 40, 0, uiGate)}, 0);
	m_pManager->SetNumPlayers(4);
	m_pManager->CreatePlayers();
	std::vector<TFLOAT> vecXs;
	for (TINT i = 0; i < 4; i++) {
		ASSERT_NE(Hero(i), nullptr);
		EXPECT_FLOAT_EQ(Hero(i)->GetPosition().y, -Lowering()) << i;
		vecXs.push_back(Hero(i)->GetPosition().x);
	}
	// The test does not fix which hero gets which point. Sorted, the four x values must be 10, 20,
	// 30 and 40, which fails if a point is used twice.
	std::sort(vecXs.begin(), vecXs.end());
	EXPECT_EQ(vecXs, (std::vector<TFLOAT>{10, 20, 30, 40}));
	// An entry at warning level would mean that the fallback for too few start points had run.
	EXPECT_TRUE(m_oLog.AtLeast(Varen::TUtil::LOGLEVEL_WARNING).empty());
}

TEST_F(APlayerManagerTest, TooFewStartPointsPutTheRestAtTheFirstWithALog)
{
	for (TINT iGameType : {-1, 0}) {
		m_oLog.Clear();
		StartLevel({Start(1, 10, 0)}, iGameType);
		m_pManager->SetNumPlayers(iGameType < 0 ? 1 : 3);
		for (TINT i = 0; i < 3; i++) m_pManager->CreatePlayer(TUINT8(i), TUINT8(i));
		// Raises the requested count to 3 in the single-player round too, so that one start point
		// faces three heroes in both modes.
		m_pManager->SetNumPlayers(3);
		{
			VarenTest::AssertCapture oCapture;
			m_pManager->PlaceHeroes();
			EXPECT_TRUE(oCapture.Saw("iTotalStartPos >= iTotalPlayers")) << iGameType;
		}
		for (TINT i = 0; i < 3; i++) EXPECT_FLOAT_EQ(Hero(i)->GetPosition().x, 10.0f) << iGameType << " " << i;
		std::vector<std::string> vecLines = m_oLog.AtLeast(Varen::TUtil::LOGLEVEL_WARNING);
		// The captured assertion also reaches the log as a line beginning with "Assertion". It is
		// dropped here so that the comparison covers only the message about missing start points.
		std::erase_if(vecLines, [](const std::string& a_rLine) { return a_rLine.rfind("Assertion", 0) == 0; });
		EXPECT_EQ(vecLines,
		          std::vector<std::string>{"The level has 1 start points for 3 heroes; the rest start at the first"});
		m_pManager->RemoveAllPlayers();
		m_oStatus.Clear();
	}
}

TEST_F(APlayerManagerTest, MultiplayerTakesTheFirstFourPointsOfEachType)
{
	std::vector<PointSpec> vecPoints;
	// The x of a point encodes its origin as type * 100 + n, so 304 is the fifth point of type 3
	// and x % 100 gives its place within the type.
	for (uint16_t uiType = 1; uiType <= 4; uiType++)
		for (TINT n = 0; n < 5; n++) vecPoints.push_back(Start(uiType, float(uiType * 100 + n), 0));
	StartLevel(vecPoints, 0);
	m_pManager->SetNumPlayers(4);
	// Placing four heroes eight times gives 32 chances to catch a pick of a fifth point, should
	// the choice differ from round to round.
	for (TINT iRound = 0; iRound < 8; iRound++) {
		m_pManager->CreatePlayers();
		// The fifth point of a type is never a start.
		for (TINT i = 0; i < 4; i++) EXPECT_LT(TINT(Hero(i)->GetPosition().x) % 100, 4) << iRound << " " << i;
		m_pManager->RemoveAllPlayers();
	}
}

TEST_F(APlayerManagerTest, TeamColoursFallBackToSlotsZeroAndTwoWhenTheMixesMatch)
{
	StartLevel({Start(1, 0, 0), Start(2, 10, 0), Start(3, 20, 0), Start(4, 30, 0)}, 3);
	m_pManager->SetNumPlayers(4);
	// Red and yellow mix as yellow and red do.
	const TINT aiColours[4] = {1, 2, 2, 1};
	// Slots 0 and 1 form one team and slots 2 and 3 the other. The pairs (1, 2) and (2, 1) mix to
	// the same colour, which would leave the teams looking alike.
	for (TINT i = 0; i < 4; i++) m_pManager->SetPlayerColour(i, aiColours[i]);
	m_pManager->CreatePlayers();
	// Because the mixes match, the first team takes the colour of slot 0, which is 1, and the
	// second team that of slot 2, which is 2.
	const TUINT aiExpected[4] = {1, 1, 2, 2};
	for (TINT i = 0; i < 4; i++)
		EXPECT_EQ(Hero(i)->GetColourComponent()->GetColour(), aiExpected[i]) << i;
	// Different mixes are the teams' colours.
	const TINT aiOther[4] = {1, 2, 4, 4};
	// The colours are changed on the heroes themselves and not through SetPlayerColour, so
	// GetTeamColours has to read them from the heroes: 1 and 2 give a mix, 4 and 4 stay 4.
	for (TINT i = 0; i < 4; i++) Hero(i)->GetColourComponent()->SetMPColour(TUINT(aiOther[i]));
	TINT iA = -1, iB = -1;
	m_pManager->GetTeamColours(iA, iB);
	EXPECT_EQ(iA, TINT(APlomColourComponent::MixColours(1, 2)));
	EXPECT_EQ(iB, 4);
}

TEST_F(APlayerManagerTest, CreatePlayersMakesHeroesForTheLevelsPlayersAndItsHud)
{
	struct Case
	{
		TBOOL m_bMultiplayer;
		TINT m_iPlayers;
		TINT m_iGameType;
		std::vector<std::string> m_vecCalls;
	} aCases[] = {
	    {TFALSE, 1, -1, {"Create hud.xur", "SetActive"}},
	    {TTRUE, 2, 0, {"Create hud_2p.xur", "SetActive"}},
	    {TTRUE, 1, 0, {}},
	};
	m_oServices.m_vecFiles = {"hud.xur", "hud_2p.xur"};
	for (const Case& rCase : aCases) {
		m_oServices.m_vecCalls.clear();
		StartLevel({Start(1, 0, 0), Start(2, 10, 0)}, rCase.m_iGameType);
		ASSERT_EQ(m_oStatus.IsMultiplayer(), rCase.m_bMultiplayer);
		m_pManager->SetNumPlayers(rCase.m_iPlayers);
		m_pManager->CreatePlayers();
		// Goes over every slot and not just the requested ones, so that a surplus hero is caught
		// as well as a missing one.
		for (TINT i = 0; i < APlayerManager::MAX_PLAYERS; i++)
			EXPECT_EQ(Hero(i) != nullptr, i < rCase.m_iPlayers) << rCase.m_iPlayers << " " << i;
		EXPECT_EQ(m_oServices.m_vecCalls, rCase.m_vecCalls) << rCase.m_iPlayers;
		m_pManager->RemoveAllPlayers();
		m_oStatus.Clear();
	}
	// Without the resource no scene becomes active.
	m_oServices.m_vecCalls.clear();
	// hud_3p.xur is not among the listed files, so the fake returns null. The attempt shows up in
	// the log, and no SetActive may follow it.
	m_pManager->SetNumPlayers(3);
	m_pManager->CreateHud();
	EXPECT_EQ(m_oServices.m_vecCalls, std::vector<std::string>{"Create hud_3p.xur"});
}

TEST_F(APlayerManagerTest, NeighboursAskTheManagerAboutItsPlayers)
{
	// A single-player level asks for one player.
	StartLevel({Start(1, 0, 0)});
	EXPECT_EQ(m_pManager->GetNumPlayers(), 1);
	// Slot 1 with controller 3 keeps the slot, the controller and the number of heroes different
	// from each other, so an answer that confuses two of them fails.
	APlomEntity* pHero = m_pManager->CreatePlayer(1, 3);
	ASSERT_NE(pHero, nullptr);
	Data(1).m_iLives = 2;
	Data(1).m_iNumPatterns = 4;
	// The hero's own questions, as their defaults answer them.
	APlomNeighbours& rHero = m_oLevel.m_oNeighbours;
	// Naming the class in the call switches off virtual dispatch. The level's neighbours object
	// may override these questions; this way the default bodies run, and those are what asks the
	// manager.
	EXPECT_EQ(rHero.APlomNeighbours::GetPlayerIndex(pHero), 1);
	EXPECT_EQ(rHero.APlomNeighbours::GetPlayerHero(1), pHero);
	EXPECT_EQ(rHero.APlomNeighbours::GetLives(pHero), 2);
	// The answer is the number of lives left, 1 out of 2, not the number lost.
	EXPECT_EQ(rHero.APlomNeighbours::LoseLife(pHero), 1);
	// A value above the range is cut to MAX_LIVES on this path too, not only when lives are added
	// one by one.
	rHero.APlomNeighbours::SetLives(pHero, 40);
	EXPECT_EQ(Data(1).m_iLives, APlayerManager::MAX_LIVES);
	EXPECT_TRUE(rHero.APlomNeighbours::HasPlayerManager());
	// The cameras' and the scoring's.
	ACameraPlayers& rCameras = ACameraPlayers::Get();
	EXPECT_EQ(rCameras.GetPlayerIndex(pHero), 1);
	EXPECT_EQ(rCameras.GetPlayerIndex(nullptr), -1);
	EXPECT_EQ(rCameras.GetControllerIndex(1), 3);
	EXPECT_EQ(rCameras.GetControllerIndex(0), -1);
	EXPECT_EQ(rCameras.GetLives(1), APlayerManager::MAX_LIVES);
	EXPECT_EQ(AScoringNeighbours::Get().GetPatternsCollected(), 4) << "the current player's";
	// The hold flag of the hero's and the props' questions, and the record pickups write.
	APropNeighbours oProps;
	APickupNeighbours oPickups;
	EXPECT_FALSE(rHero.APlomNeighbours::IsPlayerHeld(pHero));
	// The hold question of the hero and that of the props read this same field, one by entity and
	// the other by slot. An empty slot and slot -1 both count as not held.
	Data(1).m_bRegionFlag = TTRUE;
	EXPECT_TRUE(rHero.APlomNeighbours::IsPlayerHeld(pHero));
	EXPECT_TRUE(oProps.IsPlayerHeld(1));
	EXPECT_FALSE(oProps.IsPlayerHeld(0));
	EXPECT_FALSE(oProps.IsPlayerHeld(-1));
	EXPECT_EQ(oPickups.GetPlayerRecord(pHero), &Data(1));
	EXPECT_EQ(oPickups.GetPlayerRecord(nullptr), nullptr);
	// The console's and the cheats' view.
	AConsolePlayerAccess* pConsole = AConsolePlayerAccess::Get();
	ASSERT_NE(pConsole, nullptr);
	// A cast across to a sibling interface: it works only if the object behind the console's
	// access also implements the session access. The comparison below then shows that the cheats
	// reach the same object.
	auto* pSession = dynamic_cast<APlomSessionAccess*>(pConsole);
	ASSERT_NE(pSession, nullptr);
	EXPECT_EQ(pSession, dynamic_cast<APlomSessionAccess*>(ACheatGameAccess::Get()));
	// Only one hero exists, but it sits in slot 1, so the console has to count slots 0 and 1 for a
	// loop over its players to reach it.
	EXPECT_EQ(pConsole->GetNumPlayers(), 2) << "up to the last slot with a hero";
	EXPECT_FALSE(pConsole->HasHero(0));
	EXPECT_TRUE(pConsole->HasHero(1));
	EXPECT_TRUE(ACheatGameAccess::Get()->HasCurrentHero());
	// From here pHero belongs to no slot and serves only as a key for lookups. These have to come
	// back empty although the hold flag was set for slot 1 a moment ago.
	m_pManager->RemovePlayer(1);
	EXPECT_FALSE(pConsole->HasHero(1));
	EXPECT_FALSE(ACheatGameAccess::Get()->HasCurrentHero());
	EXPECT_FALSE(rHero.APlomNeighbours::IsPlayerHeld(pHero)) << "no player's hero any more";
	EXPECT_EQ(oPickups.GetPlayerRecord(pHero), nullptr);
	EXPECT_EQ(AScoringNeighbours::Get().GetPatternsCollected(), 0) << "no current player";
}

// What props and the hero ask of player 0's hero and of the UI through their default neighbours:
// whether it rolls, the mark a sector switch leaves on it, a trigger's id, and whether a dead
// multiplayer hero may come back (not while the UI changes scenes).
TEST_F(APlayerManagerTest, PropsAndHeroesAskAboutPlayerZerosHeroTriggersAndTheUI)
{
	APropNeighbours oProps;
	APlomNeighbours& rHero = m_oLevel.m_oNeighbours;
	EXPECT_FALSE(oProps.IsHeroRolling()) << "no hero";
	// With no hero in slot 0 there is nothing to mark. The hero created next must not inherit the
	// flag, which is checked before the second call sets it.
	oProps.SetHeroSectorFlag();
	APlomEntity* pHero = m_pManager->CreatePlayer(0, 0);
	ASSERT_NE(pHero, nullptr);
	// The state is written directly instead of being reached through play, so that the answer
	// depends on it alone: rolling is true for STATE_ROLL and false again for STATE_BALLISTIC.
	APlomEntityTestAccess::State(*pHero) = APlomEntity::STATE_ROLL;
	EXPECT_TRUE(oProps.IsHeroRolling());
	APlomEntityTestAccess::State(*pHero) = APlomEntity::STATE_BALLISTIC;
	EXPECT_FALSE(oProps.IsHeroRolling());
	EXPECT_EQ(pHero->GetPlomFlags() & APropNeighbours::HEROFLAG_SectorSwitch, 0u);
	oProps.SetHeroSectorFlag();
	EXPECT_NE(pHero->GetPlomFlags() & APropNeighbours::HEROFLAG_SectorSwitch, 0u);

	// The enemies see the manager's players.
	AEnemyNeighbours oEnemies;
	EXPECT_EQ(oEnemies.GetNumPlayers(), m_pManager->GetNumPlayers());
	EXPECT_EQ(oEnemies.GetPlayerHero(0), pHero);
	EXPECT_EQ(oEnemies.GetPlayerHero(1), nullptr);
	EXPECT_EQ(oEnemies.GetPlayerHero(9), nullptr);
	EXPECT_EQ(oEnemies.GetCurrentPlayerHero(), pHero);
	EXPECT_EQ(oEnemies.GetPlayerIndex(pHero), 0);

	APropTrigger oTrigger;
	EXPECT_EQ(rHero.APlomNeighbours::GetPropTriggerID(&oTrigger), -1) << "placed without an id";
	oTrigger.SetID(77);
	EXPECT_EQ(rHero.APlomNeighbours::GetPropTriggerID(&oTrigger), 77);
	// A hero is passed where a trigger is expected. The answer is the same -1 as for a trigger
	// without an id, so a caller cannot tell the two cases apart.
	EXPECT_EQ(rHero.APlomNeighbours::GetPropTriggerID(pHero), -1) << "no trigger";
	EXPECT_EQ(oEnemies.GetPlayerIndex(&oTrigger), AEnemyNeighbours::NO_PLAYER);

	// The level data's counted help points.
	oProps.AddHelpPointToTotal();
	oProps.AddHelpPointToTotal();
	oProps.AddHelpPointFound();
	EXPECT_EQ(oProps.GetHelpPointsTotal(), 2);
	EXPECT_EQ(oProps.GetHelpPointsFound(), 1);

	EXPECT_TRUE(rHero.APlomNeighbours::IsRespawnReady(pHero)) << "no terrain and no UI";
	// The 2D GUI is opened before the XUI object is made and closed after that is destroyed.
	Varen::T2GUI::Open(TNULL);
	new Varen::TXUI;
	Varen::TXUIScene* pScene = new Varen::TXUIScene;
	Varen::TXUI::GetSingleton()->GetCanvas()->AddChildTail(pScene);
	EXPECT_TRUE(rHero.APlomNeighbours::IsRespawnReady(pHero));
	// Pushing the scene starts a transition that lasts until EndTransTo. A hero may not respawn in
	// between, while a scene merely hanging under the canvas, as checked just before, does not
	// hold it back.
	Varen::TXUI::GetSingleton()->PushScene(TNULL, pScene);
	EXPECT_FALSE(rHero.APlomNeighbours::IsRespawnReady(pHero)) << "a scene comes in";
	Varen::TXUI::GetSingleton()->EndTransTo();
	EXPECT_TRUE(rHero.APlomNeighbours::IsRespawnReady(pHero));
	Varen::TXUI::DestroySingleton();
	Varen::T2GUI::Close();
}

// The hero's respawn points from the level's point data: its player's enabled respawn point
// farthest from it (or any player's), the intro point with its flags, none of a missing type.
TEST_F(APlayerManagerTest, TheHeroFindsItsRespawnPointsInThePointData)
{
	PointSpec oIntro = Start(1, 5, 0, 1);
	PointSpec oNear = Start(9, 10, 0);
	PointSpec oFar = Start(9, 40, 0);
	PointSpec oAny = Start(13, 60, 0);
	PointSpec oOff = Start(9, 90, 0);
	// At x = 90 this point would be the farthest of all, but its key keeps it out of the enabled
	// ones after ResetRespawnPoints, so it must not win below.
	oOff.m_iKey = 5;
	StartLevel({oIntro, oNear, oFar, oAny, oOff}, 0);
	m_oStatus.GetPointDataFunction().ResetRespawnPoints();
	APlomNeighbours& rHero = m_oLevel.m_oNeighbours;
	Varen::TVector4 vPoint;
	TUINT32 uiFlags = 0;
	// Type 9 competes with type 13, which serves any player. Seen from x = 0 the enabled points
	// lie 10, 40 and 60 away, so 60 wins.
	ASSERT_TRUE(rHero.APlomNeighbours::GetLevelPoint(9, Varen::TVector4(0, 0, 0, 1), vPoint, uiFlags));
	EXPECT_FLOAT_EQ(vPoint.x, 60.0f) << "the farthest enabled one, any player's included";
	// Seen from x = 60 the same points are 50, 20 and 0 away, so the one at x = 10 is now the
	// farthest.
	ASSERT_TRUE(rHero.APlomNeighbours::GetLevelPoint(9, Varen::TVector4(60, 0, 0, 1), vPoint, uiFlags));
	EXPECT_FLOAT_EQ(vPoint.x, 10.0f);
	ASSERT_TRUE(rHero.APlomNeighbours::GetLevelPoint(1, Varen::TVector4(0, 0, 0, 1), vPoint, uiFlags));
	EXPECT_FLOAT_EQ(vPoint.x, 5.0f);
	EXPECT_EQ(uiFlags, 1u);
	// The level has no point of type 10, so the search falls back to type 13 alone. Type 2 below
	// has no such substitute and fails.
	ASSERT_TRUE(rHero.APlomNeighbours::GetLevelPoint(10, Varen::TVector4(0, 0, 0, 1), vPoint, uiFlags));
	EXPECT_FLOAT_EQ(vPoint.x, 60.0f) << "a player without points of its own takes any player's";
	EXPECT_FALSE(rHero.APlomNeighbours::GetLevelPoint(2, Varen::TVector4(0, 0, 0, 1), vPoint, uiFlags));
}

// The terrain streams round the override while it is set; clearing it also restarts the vista
// sequence.
TEST_F(APlayerManagerTest, TheFocusOverrideLeadsTheStreamingUntilCleared)
{
	// Starts away from the origin so that the zero expected below must have been written by the
	// call.
	Varen::TVector3 vFocus(9.0f, 9.0f, 9.0f);
	AInGameState::GetStreamingFocus(vFocus);
	EXPECT_EQ(vFocus.x, 0.0f) << "no override and no camera: the origin";
	m_pManager->SetFocusOverride(Varen::TVector4(12.0f, -3.0f, 40.0f, 1.0f));
	AInGameState::GetStreamingFocus(vFocus);
	EXPECT_EQ(vFocus.x, 12.0f);
	EXPECT_EQ(vFocus.y, -3.0f);
	EXPECT_EQ(vFocus.z, 40.0f);
	// Moves the sequence off its start state first; otherwise the reset by ClearFocusOverride
	// could not be seen.
	m_pManager->UpdateVista();
	ASSERT_NE(m_pManager->GetVistaState(), APlayerManager::VISTASTATE_Start);
	m_pManager->ClearFocusOverride();
	EXPECT_EQ(m_pManager->GetVistaState(), APlayerManager::VISTASTATE_Start);
	AInGameState::GetStreamingFocus(vFocus);
	EXPECT_EQ(vFocus.x, 0.0f);
}

// The music the defaults reach: the resume once a hero leaves its level-start animation, and the
// scoring's progress; nothing without the music.
TEST(APlayerManagerMusic, TheDefaultsResumeAndFeedTheMusic)
{
	APlayerManagerNeighbours oPlayers;
	AScoringNeighbours oScoring;
	// These two calls come before a recorder exists and have to pass without effect. They are
	// missing from the list at the end, which holds just the second pair.
	oPlayers.ResumeMusic(APlayerManager::MUSIC_RESUME_FADE);
	oScoring.AddMusicProgress(40);
	SoundTest::MusicRecorder oMusic;
	oPlayers.ResumeMusic(APlayerManager::MUSIC_RESUME_FADE);
	oScoring.AddMusicProgress(40);
	// Resuming takes two steps, first releasing the pause lock and then unpausing with the fade of
	// 0.25; the order of the entries is part of the check.
	EXPECT_EQ(oMusic.Take(), (std::vector<std::string>{"pauselock 0", "pause 0 0.25", "progress 40"}));
}

TEST(APlayerManagerParticles, BudgetIsSharedByTheHeroesAndWholeWithoutOne)
{
	// The budget of 1200 is divided by the number of heroes, for example 1200 / 3 = 400. Zero
	// heroes get the whole amount, so the count must not be used as a divisor unchecked.
	const std::pair<TINT, TINT> aCases[] = {{0, 1200}, {1, 1200}, {2, 600}, {3, 400}, {4, 300}};
	for (const auto& rCase : aCases)
		EXPECT_EQ(APlayerManagerNeighbours::ParticleBudgetFor(rCase.first), rCase.second) << rCase.first;
}

} // namespace
