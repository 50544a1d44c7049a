// The game status's scoring over a scoring record written by the score-properties writer, with
// recording stand-ins for the players and for the HUD, help, music and environment it drives.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/XUI/TXUIElement.h"
#include "engine/Varen/TUtil.h"
#include "game/App/ALevelInformation.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Entities/APickupNeighbours.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APropNeighbours.h"
#include "game/Entities/APlatformNeighbours.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/AGameStatusNeighbours.h"
#include "game/GameController/AScoringNeighbours.h"
#include "game/GameController/AScoringProperties.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/ScorePropertiesWriter.h"

namespace {

using VarenFormats::ScorePropertiesSpec;
using Varen::TVector4;
typedef AGameStatus GS;

// Stands in for the players and their heroes. Tests set the fields directly, and the game status
// reads them back through the virtual getters, so a change made between two calls takes effect at
// the next query.
class Players : public AGameStatusNeighbours
{
public:
	TINT GetNumPlayers() override { return m_iPlayers; }
	APlomEntity* GetPlayerHero(TINT a_iPlayer) override
	{
		// A hero is just the address of a byte in m_aHeroes, different for each player, so it can
		// be compared but must not be read as an APlomEntity. The array has four bytes, so
		// m_iPlayers must not be raised above 4.
		return a_iPlayer < m_iPlayers ? reinterpret_cast<APlomEntity*>(&m_aHeroes[a_iPlayer]) : nullptr;
	}
	// The hero passed in is ignored: one state serves for all players.
	// CombosRunOutOrEndWithTheHerosState switches it to STATE_ROLL to end a paint combo.
	TINT GetHeroState(APlomEntity*) override { return m_eState; }
	// The heroes are tokens: nothing of theirs is shown.
	void SetLeaderMarkerVisible(APlomEntity*, TBOOL) override {}
	void ResetLevelHuds() override {}
	TINT GetNumLevelChallenges() override { return m_iChallenges; }
	TINT GetTotalCompletedChallenges() override { return m_iChallengesDone; }

	TINT m_iPlayers = 1;
	TINT m_eState = APlomEntity::STATE_BALLISTIC;
	TINT m_iChallenges = 0;
	TINT m_iChallengesDone = 0;
	char m_aHeroes[4] = {};
};

// One call to show a floating score. Text floats are stored in the same list with zero points and
// -1 as name and line, so the size of the list covers both kinds.
struct FloatScore
{
	APlomScoreFloatHud* m_pFloat;
	TINT m_iPoints;
	TINT m_iMultiplier;
	TINT m_iName;
	TINT m_iLine;
};

// Keeps what the game status sends to the HUD, help, music and environment. The lists hold the
// calls in order and are not cleared by StartLevel, so a test that starts several levels sees the
// calls of all of them.
class Recorder : public AScoringNeighbours
{
public:
	void AddScoreOnHud(APlomScoreHud*, TINT a_iPoints, TINT a_iBonus, TBOOL, TFLOAT) override
	{
		// The points stop here and are not handed back to the player. While a score HUD is
		// registered, a paint therefore leaves m_iPoints as it was.
		m_vecHudScores.push_back({a_iPoints, a_iBonus});
	}
	void AccumulateNextBonus(APlomScoreHud*) override { m_iAccumulated++; }
	void ShowFloatScore(APlomScoreFloatHud* a_pFloat, TINT a_iPoints, TINT a_iMultiplier, TINT a_iName, TINT a_iLine,
	                    const TVector4&) override
	{
		m_vecFloats.push_back({a_pFloat, a_iPoints, a_iMultiplier, a_iName, a_iLine});
	}
	void ShowFloatText(APlomScoreFloatHud* a_pFloat, const TWCHAR*, const TVector4&, TBOOL) override
	{
		m_vecFloats.push_back({a_pFloat, 0, 0, -1, -1});
	}
	void QueueAwardBanner(TUINT32 a_uiAward) override { m_vecBanners.push_back(a_uiAward); }
	void ShowCounter(Varen::TXUIElement*, const TWCHAR* a_szText, const TCHAR* a_szFrom, const TCHAR*, TBOOL a_bHide) override
	{
		m_strCounter = std::u16string(a_szText);
		// A null range name means that no range is to be played. It is stored as an empty string
		// because a std::string must not be built from a null pointer. The end name of the range
		// is not kept.
		m_strRange = a_szFrom != nullptr ? a_szFrom : "";
		m_bHidden = a_bHide;
	}
	// The sum is 64 bits wide because ExtremeRecordValuesSaturate pays INT32_MAX points more than
	// once, which would overflow a 32-bit sum.
	void AddMusicProgress(TINT a_iPoints) override { m_iMusic += a_iPoints; }
	void ShowTutorialHelp(TUINT32 a_uiTopic) override { m_vecHelp.push_back(a_uiTopic); }
	void UnlockGrassBombs(TINT a_iPoints) override { m_vecUnlocks.push_back(a_iPoints); }
	void SetEnvironmentBlend(TFLOAT a_fAmount, TFLOAT) override { m_vecBlends.push_back(a_fAmount); }
	TINT GetNumPatternPickups() override { return m_iPatterns; }
	TINT GetPatternsCollected() override { return m_iPatternsCollected; }
	// The same word comes back for whatever text index is asked for, so a counter text such as
	// "2/2\nfreed" shows where the text went, not which index was used.
	const TWCHAR* GetText(TINT) override { return u"freed"; }

	std::vector<std::pair<TINT, TINT>> m_vecHudScores;
	std::vector<FloatScore> m_vecFloats;
	std::vector<TUINT32> m_vecBanners;
	std::vector<TUINT32> m_vecHelp;
	std::vector<TINT> m_vecUnlocks;
	std::vector<TFLOAT> m_vecBlends;
	std::u16string m_strCounter;
	std::string m_strRange;
	TBOOL m_bHidden = TFALSE;
	TINT m_iAccumulated = 0;
	TINT64 m_iMusic = 0;
	TINT m_iPatterns = 0;
	TINT m_iPatternsCollected = 0;
};

// Values chosen so that truncation and each multiplier show.
ScorePropertiesSpec TestTable()
{
	// Fields that are not set below keep the writer's default values. Tests that depend on such a
	// field read it from a spec instead of repeating its number.
	ScorePropertiesSpec oSpec = VarenFormats::DefaultScoreProperties();
	oSpec.SetFloat(ScorePropertiesSpec::FIELD_ComboTime, 2.0f);
	oSpec.SetFloat(ScorePropertiesSpec::FIELD_RepaintFactor, 0.5f);
	oSpec.SetInt(ScorePropertiesSpec::FIELD_BuildingPoints, 15);
	oSpec.SetInt(ScorePropertiesSpec::FIELD_UncountedBuildingPoints, 4);
	// Combos of 2 .. 7 events multiply by their count; 8 and more by 12.
	for (uint32_t i = 0; i < 6; i++) oSpec.SetInt(ScorePropertiesSpec::FIELD_ComboMultiplier2 + i, int32_t(i + 2));
	// The jump from 7 to 12 makes the last field visible: a multiplier that simply followed the
	// count would give 8 for eight events.
	oSpec.SetInt(ScorePropertiesSpec::FIELD_ComboMultiplierMax, 12);
	return oSpec;
}

const char s_szModel[] = "tower";
// A fake element address; the recording HUD never reads through it.
template <class T>
T* FakeElement(TINT a_iIndex)
{
	// Each type T gets its own static array, so index 1 of two types gives two addresses, while
	// the same type and index give the same address every time. That makes the results comparable.
	// The index must stay within 0 to 7.
	static char s_aElements[8];
	return reinterpret_cast<T*>(&s_aElements[a_iIndex]);
}

// Runs a real AGameStatus on the TestTable record, with Players and Recorder installed around it.
// Tests drive it through the helpers below, then check the player's data and what the recorder was
// sent.
class ScoringTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pPreviousPlayers = AGameStatusNeighbours::Install(&m_oPlayers);
		m_pPreviousRecorder = AScoringNeighbours::Install(&m_oRecorder);
		VarenFormats::RecordImage oImage;
		VarenFormats::WriteScoreProperties(oImage, TestTable());
		// The record has to be in place before the status is created, because it is read at
		// construction. A test that wants other values must add its record and then create a new
		// status.
		m_oFiles.Add(AScoringProperties::FILE_NAME, oImage);
		m_pStatus = new AGameStatus;
		m_pStatus->StartLevel(nullptr);
		// Four buildings in the level, the number that painted ones are measured against for
		// completion. One painted building is 25 % of it.
		Data().m_auiLevelCounts[0] = 4;
		m_oInstance.m_uiFlags = TerrainTypes::InstanceType_Building;
		m_oInstance.m_szModel = s_szModel;
		m_oBuilding.m_pTerrainInstance = &m_oInstance;
	}
	void TearDown() override
	{
		// The building is a member and is destroyed after this function. Clearing the pointer
		// first means its destructor finds no terrain instance.
		m_oBuilding.m_pTerrainInstance = nullptr;
		delete m_pStatus;
		AScoringNeighbours::Install(m_pPreviousRecorder);
		AGameStatusNeighbours::Install(m_pPreviousPlayers);
	}

	// Goes through m_pStatus on every call, so it stays right after a test has replaced the
	// status. A reference kept from before the replacement would dangle.
	GS::LevelData& Data() { return m_pStatus->GetLevelData(); }
	GS::PlayerData& Player(TINT a_iPlayer = 0) { return Data().GetPlayerData(a_iPlayer); }
	// Scoring does not mark the building as painted, so two calls in a row both count as a first
	// paint. A test that wants a repaint sets m_oBuilding.m_uiFlags itself.
	void Paint(TINT a_iPlayer = 0, TINT a_iBonus = 0, TBOOL a_bSilent = TFALSE)
	{
		Data().OnBuildingPainted(&m_oBuilding, a_iPlayer, TVector4(1, 2, 3, 1), a_iBonus, a_bSilent);
	}
	// StartCombo is the first event, so the loop begins at 1: a count of 3 is one start and two
	// increments. Counts of 1 and below all give a combo of one event.
	void Combo(TINT a_eKind, TINT a_iCount, TINT a_iPlayer = 0)
	{
		Data().StartCombo(a_iPlayer, a_eKind);
		for (TINT i = 1; i < a_iCount; i++) Data().IncrementCombo(a_iPlayer);
	}

	// The HUD's citizen counter; outlives the status, which parks it.
	Varen::TXUIElement m_oCounter;
	Players m_oPlayers;
	Recorder m_oRecorder;
	AGameStatusNeighbours* m_pPreviousPlayers = nullptr;
	AScoringNeighbours* m_pPreviousRecorder = nullptr;
	GameTest::ContainerFiles m_oFiles;
	AGameStatus* m_pStatus = nullptr;
	TerrainTypes::Instance m_oInstance{};
	ABuildingInstance m_oBuilding{nullptr, TFALSE};
};

TEST_F(ScoringTest, ComboMultiplierTableUsesTheLastFieldFromEightEventsOn)
{
	// Counts below 2, negative ones included, multiply by 1. The pairs around 7 and 8 check the
	// change to the last field, and 40 checks that larger counts stay there.
	const std::pair<TINT, TINT> aCases[] = {{-1, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 3}, {7, 7}, {8, 12}, {9, 12}, {40, 12}};
	for (const auto& [iCount, iMultiplier] : aCases) EXPECT_EQ(GS::GetComboMultiplier(iCount), iMultiplier) << iCount;
}

// The first paint counts the building and pays field 3; a repaint pays field 3 x field 1
// truncated (15 x 0.5 = 7) and counts nothing; a terrain instance of flag 0x40000 pays field 4
// and never counts.
TEST_F(ScoringTest, PaintingPaysByTheBuildingsHistory)
{
	struct Case
	{
		const char* m_szName;
		TUINT32 m_uiBuildingFlags;
		TUINT32 m_uiInstanceFlags;
		TINT m_iPoints;
		TINT m_iPainted;
	};
	// The third row separates pay from counting: a building that was painted before and is not
	// painted now pays the full 15 again but does not raise the painted count a second time.
	const Case aCases[] = {
		{"first paint", 0, 0, 15, 1},
		{"repaint", ABuildingInstance::Flags_Painted, 0, 7, 0},
		{"painted once, inked since", ABuildingInstance::Flags_PaintedOnce, 0, 15, 0},
		{"uncounted", 0, TerrainTypes::InstanceFlags_Uncounted, 4, 0},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// Starting the level again clears the player's points and painted count, so each case is
		// checked against its own values and not the sum of the earlier ones.
		m_pStatus->StartLevel(nullptr);
		m_oBuilding.m_uiFlags = rCase.m_uiBuildingFlags;
		m_oInstance.m_uiFlags = TerrainTypes::InstanceType_Building | rCase.m_uiInstanceFlags;
		Paint();
		EXPECT_EQ(Player().m_iPoints, rCase.m_iPoints);
		EXPECT_EQ(Player().m_iBuildingsPainted, rCase.m_iPainted);
	}
	m_oBuilding.m_uiFlags = 0;
}

// With a combo of three, the 15 base points and the extra 15 x (3 - 1) = 30 reach the HUD as two
// separate numbers, while the floating score gets the multiplier itself.
TEST_F(ScoringTest, APaintComboOfThreeAddsThePointsAndTwiceThemAsBonus)
{
	Data().SetScoreHud(FakeElement<APlomScoreHud>(0));
	Data().SetScoreFloat(0, FakeElement<APlomScoreFloatHud>(1));
	Combo(GS::COMBO_Paint, 3);
	// Set below the full combo time of 2 seconds, so that the refresh by the paint can be seen.
	Player().m_fComboTime = 0.5f;
	Paint();
	ASSERT_EQ(m_oRecorder.m_vecHudScores.size(), 1u);
	EXPECT_EQ(m_oRecorder.m_vecHudScores[0], std::make_pair(15, 30));
	ASSERT_EQ(m_oRecorder.m_vecFloats.size(), 1u);
	EXPECT_EQ(m_oRecorder.m_vecFloats[0].m_iMultiplier, 3);
	EXPECT_EQ(m_oRecorder.m_iMusic, 15) << "the music rises by the points alone";
	EXPECT_EQ(Player().m_fComboTime, 2.0f) << "the combo time is refreshed";
	EXPECT_EQ(m_oRecorder.m_vecHelp, std::vector<TUINT32>{0x8000});

	// Without a score HUD the points and the bonus enter at once.
	Data().SetScoreHud(nullptr);
	// The combo still stands at three, so the repaint pays 7 and a bonus of 14, together 21. The
	// 15 and 30 of the first paint went to the recorder and are not part of the player's points.
	m_oBuilding.m_uiFlags = ABuildingInstance::Flags_Painted;
	Paint();
	m_oBuilding.m_uiFlags = 0;
	EXPECT_EQ(Player().m_iPoints, 7 * 3);
	Data().AddPoints(0, 10, -1);
	EXPECT_EQ(Player().m_iPoints, 7 * 3 + 10) << "a bonus of -1 is none";
}

TEST_F(ScoringTest, MultiplayerIgnoresBonusesAndCombos)
{
	m_oPlayers.m_iPlayers = 2;
	Data().m_bMultiplayer = TTRUE;
	m_pStatus->SetMultiPlayerGameType(0);
	// The bonus of 20 is dropped and 10 points are entered. In single player without a score HUD
	// both would be.
	Data().AddPoints(1, 10, 20);
	EXPECT_EQ(Data().GetPoints(1), 10);
	Combo(GS::COMBO_Paint, 3, 1);
	Paint(1, 5);
	// First paint in multiplayer: 15 x 1.5 rounded; no multiplier, no bonus.
	EXPECT_EQ(Data().GetPoints(1), 10 + 23);
	EXPECT_EQ(m_pStatus->GetRank(0).m_iPlayer, 1) << "the ranks follow the points";
}

TEST_F(ScoringTest, InkingShowsTheInkComboButSubtractsOnlyTheBase)
{
	Data().SetScoreFloat(0, FakeElement<APlomScoreFloatHud>(1));
	// A starting score of 100 keeps the result away from the floor at zero. Inking then leaves 100
	// - 15 = 85; had the multiplier been applied it would be 100 - 45 = 55.
	Data().AddScoreDirect(0, 100);
	Combo(GS::COMBO_Ink, 3);
	Data().OnBuildingUnpainted(&m_oBuilding, 0, TTRUE, TVector4(0, 0, 0, 1), -1);
	EXPECT_EQ(Player().m_iPoints, 85);
	ASSERT_EQ(m_oRecorder.m_vecFloats.size(), 1u);
	const FloatScore& rShown = m_oRecorder.m_vecFloats[0];
	EXPECT_EQ(rShown.m_iPoints, -15);
	EXPECT_EQ(rShown.m_iMultiplier, 3);
	EXPECT_EQ(rShown.m_iName, 17 + 3);
	EXPECT_EQ(rShown.m_iLine, 30);
}

TEST_F(ScoringTest, LosingABuildingToAnotherPlayerUncountsItUnlessItNeverCounted)
{
	// Starting from two leaves room for a second, unwanted decrease to show. The third argument is
	// TFALSE here, for a building lost to another player, and TTRUE in the inking test.
	Player().m_iBuildingsPainted = 2;
	Data().OnBuildingUnpainted(&m_oBuilding, 0, TFALSE, TVector4(0, 0, 0, 1), 0);
	EXPECT_EQ(Player().m_iBuildingsPainted, 1);
	m_oInstance.m_uiFlags |= TerrainTypes::InstanceFlags_Uncounted;
	Data().OnBuildingUnpainted(&m_oBuilding, 0, TFALSE, TVector4(0, 0, 0, 1), 0);
	EXPECT_EQ(Player().m_iBuildingsPainted, 1);
}

TEST_F(ScoringTest, PointsNeverFallBelowZeroAndOpenGrassBombsInSinglePlayer)
{
	Data().AddScoreDirect(0, 30);
	Data().AddScoreDirect(0, -50);
	EXPECT_EQ(Player().m_iPoints, 0);
	// The grass bombs are given the new total and not the change: 30, then 30 - 50 held at 0.
	EXPECT_EQ(m_oRecorder.m_vecUnlocks, (std::vector<TINT>{30, 0}));
}

TEST_F(ScoringTest, SinglePlayerScoreFloatsTakeTurnsAmongTheRegisteredOnes)
{
	EXPECT_EQ(Data().GetScoreFloat(0), nullptr) << "none registered";
	// With one float registered, the search passes over the empty slots and comes back to slot 2
	// each time.
	Data().SetScoreFloat(2, FakeElement<APlomScoreFloatHud>(2));
	for (TINT i = 0; i < 3; i++) EXPECT_EQ(Data().GetScoreFloat(0), FakeElement<APlomScoreFloatHud>(2));
	for (TINT i = 0; i < 4; i++) Data().SetScoreFloat(i, FakeElement<APlomScoreFloatHud>(i));
	// The turn continues from slot 2, which was handed out last: 3 comes next, then the index
	// wraps round to 0.
	const TINT aiExpected[] = {3, 0, 1, 2, 3};
	for (TINT iExpected : aiExpected) EXPECT_EQ(Data().GetScoreFloat(0), FakeElement<APlomScoreFloatHud>(iExpected));
	m_pStatus->SetLevelMode(GS::Mode_FreePaint);
	EXPECT_EQ(Data().GetScoreFloat(0), nullptr) << "free paint shows no scores";
}

// Thresholds of -1 are not tested: a medal with neither is reached whatever the value and time.
TEST_F(ScoringTest, MedalTableGivesTheBestMedalReached)
{
	struct Case
	{
		GS::MedalTable m_oTable;
		TINT m_iValue;
		TINT m_iSeconds;
		TINT m_iMedal;
	};
	// Each table has three point thresholds and three second thresholds, from bronze to gold, with
	// -1 for one that is not used. A medal needs both of its thresholds, and equality is enough:
	// with oBoth, 300 points and 29 seconds miss gold at 30 seconds and give silver.
	const GS::MedalTable oPoints = {0, {100, 200, 300}, {-1, -1, -1}};
	const GS::MedalTable oTime = {0, {-1, -1, -1}, {10, 20, 30}};
	const GS::MedalTable oBoth = {0, {100, 200, 300}, {10, 20, 30}};
	const GS::MedalTable oNone = {0, {-1, -1, -1}, {-1, -1, -1}};
	const GS::MedalTable oOpenSilver = {0, {100, -1, 300}, {-1, -1, 30}};
	const Case aCases[] = {
		{oPoints, 99, 0, 0},   {oPoints, 100, 0, 1},  {oPoints, 299, 0, 2},      {oPoints, 5000, 0, 3},
		{oTime, 0, 9, 0},      {oTime, 0, 20, 2},     {oTime, 0, 31, 3},         {oBoth, 300, 29, 2},
		{oBoth, 250, 40, 2},   {oBoth, 99, 40, 0},    {oNone, 0, 0, 3},          {oNone, -1, -1, 3},
		{oOpenSilver, 0, 0, 2}, {oOpenSilver, 300, 29, 2}, {oOpenSilver, 300, 30, 3},
	};
	for (const Case& rCase : aCases)
		EXPECT_EQ(GS::FindMedal(rCase.m_oTable, rCase.m_iValue, rCase.m_iSeconds), rCase.m_iMedal)
		    << rCase.m_iValue << " points, " << rCase.m_iSeconds << " s";
}

// Medals are tried every frame from gold down: gold held while time runs out falls to bronze
// when silver, by points, is not reached.
TEST_F(ScoringTest, AMedalHeldFallsToALowerOneAsTimeRunsOut)
{
	ALevelInformation::LevelProperties oProps{};
	oProps.m_medalBasis = 0;
	const TINT32 aiPoints[3] = {-1, 500, -1};
	// Bronze asks for 10 seconds left, silver for 500 points and gold for 30 seconds. The player
	// has no points, so silver stays out of reach throughout.
	const TINT32 aiSeconds[3] = {10, -1, 30};
	for (TINT i = 0; i < 3; i++) {
		oProps.m_aiMedalPoints[i] = aiPoints[i];
		oProps.m_aiMedalSeconds[i] = aiSeconds[i];
	}
	m_pStatus->StartLevel(&oProps);
	// At 29.9 seconds gold is lost and bronze takes its place. At 9 seconds not even bronze is
	// reached, yet it stays: a held medal is replaced by another one but not taken away.
	const struct
	{
		TFLOAT m_fTimeLeft;
		TUINT32 m_uiMedal;
	} aSteps[] = {{35.0f, GS::AWARD_Medal3}, {30.5f, GS::AWARD_Medal3}, {29.9f, GS::AWARD_Medal1}, {9.0f, GS::AWARD_Medal1}};
	for (const auto& rStep : aSteps) {
		Data().m_fTimeLeft = rStep.m_fTimeLeft;
		Data().UpdatePlayers(0.0f);
		EXPECT_EQ(Player().m_uiAwards & GS::AWARD_Medals, rStep.m_uiMedal) << rStep.m_fTimeLeft;
	}
	// Four updates give two banners, because an update that leaves the medal unchanged announces
	// nothing.
	EXPECT_EQ(m_oRecorder.m_vecBanners, (std::vector<TUINT32>{GS::AWARD_Medal3, GS::AWARD_Medal1}));
	EXPECT_EQ(m_oRecorder.m_vecHelp, (std::vector<TUINT32>{1024, 1024}));
	// oProps is a local variable, so the level is started again without it before the test returns
	// and TearDown deletes the status.
	m_pStatus->StartLevel(nullptr);
}

TEST_F(ScoringTest, CompletionAwardsReplaceEachOtherAndGateTheOthersForAnUpdate)
{
	Data().m_auiLevelCounts[2] = 1;
	Data().m_auiLevelCounts[0] = 3;
	// Two lower completion awards are set by hand to show that reaching 75 % removes both of them
	// and not just the one directly below.
	Player().m_uiAwards = GS::AWARD_Complete25 | GS::AWARD_Complete50;
	Player().m_iBuildingsPainted = 2;
	Player().m_iLandmarksCompleted = 1; // 3 of 4: exactly 75 %
	Data().UpdatePlayers(0.0f);
	EXPECT_EQ(Player().m_uiAwards, GS::AWARD_Complete75);
	EXPECT_EQ(m_oRecorder.m_vecBanners, std::vector<TUINT32>{GS::AWARD_Complete75});
	EXPECT_EQ(m_oRecorder.m_vecHelp, std::vector<TUINT32>{512});
	// Every landmark is done too, but that award waits for the next update, and comes once.
	for (TINT i = 0; i < 3; i++) Data().UpdatePlayers(0.0f);
	EXPECT_EQ(Player().m_uiAwards, GS::AWARD_Complete75 | GS::AWARD_AllLandmarks);
	EXPECT_EQ(m_oRecorder.m_vecBanners.size(), 2u);
}

TEST_F(ScoringTest, CountAndCollectionAwardsNeedSomethingToCount)
{
	m_oPlayers.m_iChallenges = 2;
	m_oPlayers.m_iChallengesDone = 2;
	Data().m_auiLevelCounts[0] = 0; // no completion award without buildings
	Data().m_auiLevelCounts[1] = 2;
	Player().m_iTreesPainted = 2;
	// No patterns exist and none are collected. Zero of zero must not count as a full collection,
	// so no pattern award may appear below.
	m_oRecorder.m_iPatterns = 0;
	// An award given in one update holds back the others until a later one, so several updates are
	// needed before the list can be complete.
	for (TINT i = 0; i < 4; i++) Data().UpdatePlayers(0.0f);
	EXPECT_EQ(Player().m_uiAwards, GS::AWARD_AllChallenges | GS::AWARD_AllTrees);
	EXPECT_EQ(m_oRecorder.m_vecBanners, (std::vector<TUINT32>{GS::AWARD_AllChallenges, GS::AWARD_AllTrees}));
}

TEST_F(ScoringTest, PaintAmountFollowsThePaintedShareInStepsAboveFivePercent)
{
	Data().m_auiLevelCounts[0] = 10;
	Player().m_iBuildingsPainted = 10; // the whole level: 1
	Data().UpdatePlayers(0.0f);
	Player().m_iBuildingsPainted = 0;
	// Below 0.9 the drawn instances decide: 5 painted of 10 drawn gives min(1.6 x 0.5, 5 / 8).
	for (TINT i = 0; i < 10; i++) GS::CountDrawnInstance(i < 5 ? 1.0f : 0.0f);
	Data().UpdatePlayers(0.0f);
	// 1.6 x 5 / 11 is about 0.73, still above 5 / 8, so the smaller value is 0.625 again and no
	// third blend is sent.
	GS::CountDrawnInstance(0.0f); // 5 of 11: the amount stays within 0.05
	Data().UpdatePlayers(0.0f);
	EXPECT_EQ(m_oRecorder.m_vecBlends, (std::vector<TFLOAT>{1.0f, 0.625f}));
	EXPECT_FLOAT_EQ(Player().m_fColourAmount, 0.625f);
	// CountDrawnInstance is static, so its counts do not belong to the level data. Setting the
	// level index clears them.
	m_pStatus->SetLevelIndex(0);
	Data().UpdatePlayers(0.0f);
	EXPECT_FLOAT_EQ(Player().m_fColourAmount, 0.0f) << "a new level starts with nothing drawn";
}

TEST_F(ScoringTest, CombosRunOutOrEndWithTheHerosState)
{
	Data().SetScoreHud(FakeElement<APlomScoreHud>(0));
	// StartCombo returns the time the combo has to run, here the 2 seconds of TestTable. The two
	// updates below use up 1.5 and 0.5 of it, so the combo ends exactly when the time reaches
	// zero.
	EXPECT_EQ(Data().StartCombo(0, GS::COMBO_Kill), 2.0f);
	Data().IncrementCombo(0);
	m_oPlayers.m_eState = APlomEntity::STATE_ROLL; // ends paint and ink combos only
	Data().UpdatePlayers(1.5f);
	EXPECT_EQ(Data().GetComboState(0), GS::COMBO_Kill);
	Data().UpdatePlayers(0.5f);
	EXPECT_EQ(Data().GetComboState(0), GS::COMBO_None);
	EXPECT_EQ(m_oRecorder.m_iAccumulated, 1);

	// The hero is still rolling, so an update of no duration ends this combo although its time has
	// not run out.
	Combo(GS::COMBO_Paint, 2);
	Data().UpdatePlayers(0.0f);
	EXPECT_EQ(Data().GetComboState(0), GS::COMBO_None) << "landing ends a paint combo";
	EXPECT_EQ(Player().m_iComboCount, 0);
	EXPECT_EQ(m_oRecorder.m_iAccumulated, 2);
}

TEST_F(ScoringTest, KnockOutsPayMoreForTheLeaderAndTimeOutsCostOutsidePaintTag)
{
	// TestTable leaves these two fields alone, so the default spec gives the same values as the
	// record in use.
	const TINT iPlayer = VarenFormats::DefaultScoreProperties().m_auiWords[ScorePropertiesSpec::FIELD_KnockOutPlayer];
	const TINT iLeader = VarenFormats::DefaultScoreProperties().m_auiWords[ScorePropertiesSpec::FIELD_KnockOutLeader];
	m_oPlayers.m_iPlayers = 3;
	Data().m_bMultiplayer = TTRUE;
	m_pStatus->SetMultiPlayerGameType(0);
	Data().AddScoreDirect(1, 1000);
	Data().AddScoreDirect(2, 1000);
	m_pStatus->OnPlayerKnockedOut(0, 1); // tied for the lead
	EXPECT_EQ(Data().GetPoints(0), iLeader);
	// One more point makes player 1 the sole leader at 1001, so knocking out player 2 now pays the
	// plain amount.
	Data().AddScoreDirect(1, 1);
	m_pStatus->OnPlayerKnockedOut(0, 2);
	EXPECT_EQ(Data().GetPoints(0), iLeader + iPlayer);
	m_pStatus->OnPlayerTimedOut(1);
	EXPECT_EQ(Data().GetPoints(1), 1001 - 100);
	// In game type 1 a time-out costs nothing, so the 901 points left by the first one stay.
	m_pStatus->SetMultiPlayerGameType(1);
	m_pStatus->OnPlayerTimedOut(1);
	EXPECT_EQ(Data().GetPoints(1), 901);
}

TEST_F(ScoringTest, FreedCitizensCountUpToTheLevelsTotalOnTheCounter)
{
	Data().m_auiLevelCounts[6] = 2;
	Data().SetCitizenCounter(&m_oCounter);
	// Three citizens are freed in a level that has two. The count stops at 2, but the points are
	// paid each time: 3 x 10 = 30.
	for (TINT i = 0; i < 3; i++) Data().OnCitizenFreed(0, TVector4(0, 0, 0, 1), 10);
	EXPECT_EQ(Player().m_iCitizensFreed, 2);
	EXPECT_EQ(Player().m_iPoints, 30);
	EXPECT_EQ(m_oRecorder.m_strCounter, u"2/2\nfreed");
	EXPECT_EQ(m_oRecorder.m_strRange, "Murkin");
}

TEST_F(ScoringTest, HudMessagesGoToTheirElementByType)
{
	const TVector4 vAt(0, 0, 0, 1);
	m_pStatus->ShowHudMessage(u"x", 4, vAt, 0);
	EXPECT_EQ(m_oRecorder.m_strRange, "") << "no counter registered";
	Data().SetCitizenCounter(&m_oCounter);
	Data().m_iPatternsInLevel = 5;
	Player().m_iPatternsCollected = 2;
	// Type 7 puts the collected and total patterns before the text, type 6 hides the counter, and
	// a type without a case of its own, such as 42, still shows its text but plays no range.
	const struct
	{
		TINT m_iType;
		const char16_t* m_szText;
		const char* m_szRange;
		TBOOL m_bHidden;
	} aCases[] = {
		{4, u"x", "TimeBonus", TFALSE}, {6, u"x", "", TTRUE}, {7, u"2/5\nx", "PatternCollected", TFALSE},
		{10, u"x", "Murkin", TFALSE},   {42, u"x", "", TFALSE},
	};
	for (const auto& rCase : aCases) {
		m_pStatus->ShowHudMessage(u"x", rCase.m_iType, vAt, 0);
		EXPECT_EQ(m_oRecorder.m_strCounter, rCase.m_szText) << rCase.m_iType;
		EXPECT_EQ(m_oRecorder.m_strRange, rCase.m_szRange) << rCase.m_iType;
		EXPECT_EQ(m_oRecorder.m_bHidden, rCase.m_bHidden) << rCase.m_iType;
	}
	Data().SetScoreFloat(0, FakeElement<APlomScoreFloatHud>(1));
	// Type 1 leaves the floating scores alone even with one registered; type 2 uses it.
	m_pStatus->ShowHudMessage(u"x", 1, vAt, 0);
	EXPECT_TRUE(m_oRecorder.m_vecFloats.empty());
	m_pStatus->ShowHudMessage(u"x", 2, vAt, 0);
	EXPECT_EQ(m_oRecorder.m_vecFloats.size(), 1u);
}

TEST_F(ScoringTest, ScoreSummaryAddsTimePatternAndCompletionBonuses)
{
	Player().m_iPoints = 1234;
	Data().m_fTimeLeft = 12.7f;
	// The pattern bonus follows the count reported by the neighbours, not the player's own
	// m_iPatternsCollected.
	m_oRecorder.m_iPatternsCollected = 2;
	const ScorePropertiesSpec oSpec = TestTable();
	const TINT iPerSecond = TINT(oSpec.m_auiWords[ScorePropertiesSpec::FIELD_PointsPerSecondLeft]);
	const TINT iPattern = TINT(oSpec.m_auiWords[ScorePropertiesSpec::FIELD_PatternPickup]);
	// The completion bonus depends on the completion award alone: the medal in the second row adds
	// nothing. Without such an award the bonus is zero and the text is 71.
	const struct
	{
		TUINT32 m_uiAwards;
		TINT m_iBonus;
		TINT m_iText;
	} aCases[] = {
		{0, 0, 71},
		{GS::AWARD_Complete25 | GS::AWARD_Medal3, TINT(oSpec.m_auiWords[21]), 67},
		{GS::AWARD_Complete75, TINT(oSpec.m_auiWords[23]), 69},
		{GS::AWARD_Complete100, TINT(oSpec.m_auiWords[24]), 70},
	};
	for (const auto& rCase : aCases) {
		Player().m_uiAwards = rCase.m_uiAwards;
		GS::ScoreSummary oSummary{};
		m_pStatus->FillScoreSummary(oSummary);
		EXPECT_EQ(oSummary.m_iPoints, 1234);
		// Whole seconds are paid, so 12.7 counts as 12.
		EXPECT_EQ(oSummary.m_iTimeBonus, 12 * iPerSecond);
		EXPECT_EQ(oSummary.m_iPatternBonus, 2 * iPattern);
		EXPECT_EQ(oSummary.m_iCompletionBonus, rCase.m_iBonus);
		EXPECT_EQ(oSummary.m_iCompletionText, rCase.m_iText);
		EXPECT_EQ(oSummary.m_iTotal, 1234 + 12 * iPerSecond + 2 * iPattern + rCase.m_iBonus);
	}
}

TEST_F(ScoringTest, TheCarAwardIsGivenOnce)
{
	m_pStatus->GiveCarAward();
	// The second call finds the award already held, so no second banner is queued.
	m_pStatus->GiveCarAward();
	EXPECT_EQ(Player().m_uiAwards, GS::AWARD_Car);
	EXPECT_EQ(m_oRecorder.m_vecBanners.size(), 1u);
}

// The record's values are data: products and sums beyond 32 bits saturate, and a factor that
// is no number pays nothing.
TEST_F(ScoringTest, ExtremeRecordValuesSaturate)
{
	ScorePropertiesSpec oSpec = TestTable();
	oSpec.SetInt(ScorePropertiesSpec::FIELD_BuildingPoints, INT32_MAX);
	oSpec.SetFloat(ScorePropertiesSpec::FIELD_RepaintFactor, std::numeric_limits<float>::quiet_NaN());
	VarenFormats::RecordImage oImage;
	VarenFormats::WriteScoreProperties(oImage, oSpec);
	m_oFiles.Add(AScoringProperties::FILE_NAME, oImage);
	// The record is read at construction, so the status from SetUp still holds the old values and
	// has to be replaced.
	delete m_pStatus;
	m_pStatus = new AGameStatus;
	m_pStatus->StartLevel(nullptr);
	Data().m_auiLevelCounts[0] = 4;
	// Nine events multiply by 12, so the bonus is INT32_MAX x 11, far beyond 32 bits. The second
	// paint then adds to a score that is already at the limit.
	Combo(GS::COMBO_Paint, 9);
	Paint();
	Paint();
	EXPECT_EQ(Player().m_iPoints, INT32_MAX);
	m_oBuilding.m_uiFlags = ABuildingInstance::Flags_Painted;
	// Moves the score off the limit, so that points paid by the repaint would show instead of
	// being lost to saturation.
	Data().AddScoreDirect(0, -100);
	Paint();
	m_oBuilding.m_uiFlags = 0;
	EXPECT_EQ(Player().m_iPoints, INT32_MAX - 100);
	// Far more seconds than a 32-bit integer can hold, so the conversion to whole seconds has to
	// saturate as well as the sum.
	Data().m_fTimeLeft = 1e30f;
	GS::ScoreSummary oSummary{};
	m_pStatus->FillScoreSummary(oSummary);
	EXPECT_EQ(oSummary.m_iTotal, INT32_MAX);
}

// The world's, the civilians', the enemies' and the pickups' default neighbours report to the
// game status.
TEST_F(ScoringTest, DefaultNeighboursReportToTheGameStatus)
{
	const TVector4 vAt(0, 0, 0, 1);
	// The fixture replaces just the game status's own neighbours. Those used here are the
	// defaults, and what they report arrives in the status created by SetUp.
	APaintNeighbours& rPaint = APaintNeighbours::Get();
	EXPECT_EQ(rPaint.GetScoringProperties().m_iBuildingPoints, 15);
	EXPECT_EQ(rPaint.GetScoringProperties().m_fRepaintFactor, 0.5f);
	rPaint.StartCombo(0, GS::COMBO_Paint);
	rPaint.IncrementCombo(0);
	EXPECT_EQ(rPaint.GetComboState(0), GS::COMBO_Paint);
	EXPECT_EQ(APlomNeighbours::Get().GetScoreMultiplier(nullptr), 2) << "the hero's player's combo";
	rPaint.ScoreBuildingPaint(&m_oBuilding, 0, vAt, 0, TFALSE);
	EXPECT_EQ(rPaint.GetPlayerScore(0), 15 * 2);
	// Counting a building scores it as well: the second 15 x 2 brings the score to 60 and the
	// painted count to 2.
	rPaint.CountBuildingPainted(&m_oBuilding, 0, vAt);
	EXPECT_EQ(Player().m_iBuildingsPainted, 2);
	EXPECT_EQ(rPaint.GetPlayerScore(0), 15 * 2 * 2);
	rPaint.AddPaintedTrees(0, 1);
	rPaint.AddCiviliansToFree(3);
	rPaint.RemoveCivilianToFree();
	EXPECT_EQ(Player().m_iTreesPainted, 1);
	EXPECT_EQ(Data().m_auiLevelCounts[6], 2u);

	APlatformNeighbours::Get().OnCivilianFreed(0, vAt, APlatformNeighbours::Get().GetScoringInt(29));
	EXPECT_EQ(Player().m_iCitizensFreed, 1);
	// The citizen's points are added without the multiplier, although the paint combo of two is
	// still running.
	EXPECT_EQ(Player().m_iPoints, 60 + TINT(TestTable().m_auiWords[29]));

	AEnemyNeighbours& rEnemies = AEnemyNeighbours::Get();
	// The kill combo replaces the paint combo and counts from one again, so two increments make
	// three and 10 points become 30.
	rEnemies.StartCombo(0, GS::COMBO_Kill);
	rEnemies.IncrementCombo(0);
	rEnemies.IncrementCombo(0);
	const TINT iBefore = Player().m_iPoints;
	rEnemies.AddComboScore(0, vAt, 10);
	EXPECT_EQ(Player().m_iPoints, iBefore + 10 * 3);
	// The blimp award uses the same bit as the car award.
	rEnemies.GiveBlimpAward();
	EXPECT_EQ(Player().m_uiAwards & GS::AWARD_Car, GS::AWARD_Car);

	APickupNeighbours& rPickups = APickupNeighbours::Get();
	// The level's total is raised with -1 in place of a player, while the collected counts need
	// the player's index.
	rPickups.AddLevelCount(APickupNeighbours::LEVELCOUNT_PlacedPatterns, -1);
	rPickups.AddLevelCount(APickupNeighbours::LEVELCOUNT_CollectedPatterns, 0);
	rPickups.AddLevelCount(APickupNeighbours::LEVELCOUNT_CollectedBonus, 0);
	EXPECT_EQ(Data().m_iPatternsInLevel, 1);
	EXPECT_EQ(Player().m_iPatternsCollected, 1);
	EXPECT_EQ(Player().m_iBonusesCollected, 1);

	APropNeighbours::Get().AddLevelGrassBomb();
	APropNeighbours::Get().OnGrassBombUsed(0);
	EXPECT_EQ(Data().m_auiLevelCounts[4], 1u);
	EXPECT_EQ(Player().m_iGrassBombsUsed, 1);
}

// Without a sound scoring record (no file, or one cut short: an Error line at construction)
// nothing is scored, and no field past the record is read.
TEST(ScoringWithoutProperties, EventsScoreNothing)
{
	Players oPlayers;
	Recorder oRecorder;
	AGameStatusNeighbours* pPreviousPlayers = AGameStatusNeighbours::Install(&oPlayers);
	AScoringNeighbours* pPreviousRecorder = AScoringNeighbours::Install(&oRecorder);
	VarenTest::LogCapture oQuiet;
	// Zero words stands for no file and 44 for a record that ends early. Both must leave the
	// status without scoring properties.
	for (const uint32_t uiWords : {0u, 44u}) {
		SCOPED_TRACE(uiWords);
		GameTest::ContainerFiles oFiles;
		if (uiWords != 0) {
			ScorePropertiesSpec oSpec = TestTable();
			oSpec.m_uiWrittenWords = uiWords;
			VarenFormats::RecordImage oImage;
			VarenFormats::WriteScoreProperties(oImage, oSpec);
			oFiles.Add(AScoringProperties::FILE_NAME, oImage);
		}
		AGameStatus oStatus;
		oStatus.StartLevel(nullptr);
		EXPECT_EQ(AGameStatus::GetScoringProperties(), nullptr);
		AGameStatus::LevelData& rData = oStatus.GetLevelData();
		rData.m_auiLevelCounts[0] = 1;
		ABuildingInstance oBuilding(nullptr, TFALSE);
		rData.OnBuildingPainted(&oBuilding, 0, TVector4(0, 0, 0, 1), 5, TFALSE);
		rData.OnEnemyKilled(0, TVector4(0, 0, 0, 1), 10);
		rData.AddPoints(0, 10, 5);
		rData.UpdatePlayers(1.0f);
		EXPECT_EQ(rData.GetPoints(0), 0);
		// TestTable gives 5 for five events. Without a record the multiplier falls back to 1,
		// which leaves points unchanged.
		EXPECT_EQ(AGameStatus::GetComboMultiplier(5), 1);
	}
	AScoringNeighbours::Install(pPreviousRecorder);
	AGameStatusNeighbours::Install(pPreviousPlayers);
}

} // namespace
