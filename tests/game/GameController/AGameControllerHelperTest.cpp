// The game's phase changes on recording fakes: a level table whose first level names an intro
// movie, the user-interface packages served from memory, a game status and a state stack whose
// current state writes its removal into the services' trace.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Varen/TUtil.h"
#include "game/App/ALevelInformation.h"
#include "game/App/ARandom.h"
#include "game/Entities/AIdleEntity.h"
#include "game/GameController/AGameControllerHelper.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/ABossEndSeqState.h"
#include "game/GameInterface/AInGameState.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "game/GameInterface/AMovieState.h"
#include "game/GameInterface/AXUIState.h"
#include "game/IO/AXUIPackages.h"
#include "game/Input/APlomInputMap.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"
#include "tests/game/GameInterface/LevelTestData.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFileName.h"

namespace VarenTest {
namespace {

// These indices follow the order of the names in HelperLevelTable: "Intro" is 0 and "Plain" is 1.
constexpr int kHelperMovieLevel = 0;
constexpr int kHelperPlainLevel = 1;
// Byte offset of the intro movie's name pointer within a level record. For level 0 the patched
// pointer is at 8 + 0 x LEVEL_RECORD_SIZE + 16 = 24.
constexpr uint32_t kHelperIntroMovieField = 16;

GameTest::ContainerImage HelperLevelTable()
{
	GameTest::ContainerImage oImage = GameTest::MakeLevelTable({{"Intro", "Lvl"}, {"Plain", "Lvl"}});
	// The records follow the count and the records pointer.
	oImage.PatchPointer(8 + kHelperMovieLevel * GameTest::LEVEL_RECORD_SIZE + kHelperIntroMovieField,
	                    oImage.AppendText("intro_movie"));
	return oImage;
}

// One word is enough content for a package here, because the tests ask only whether a package is
// loaded and never look inside it.
GameTest::ContainerImage HelperPackage()
{
	GameTest::ContainerImage oImage;
	oImage.AppendWord(1);
	return oImage;
}

// The level being played: writes its removal into the trace, and may take player 0's points
// with it as the level's removal takes its data.
class HelperLevelState : public AGameState
{
public:
	// Both arguments are borrowed and have to outlive the state. A null status leaves the points
	// alone.
	HelperLevelState(Trace& a_rTrace, AGameStatus* a_pStatus) : m_rTrace(a_rTrace), m_pStatus(a_pStatus) {}
	void OnRemoval() override
	{
		// The removal is noted before the base class runs, so it comes ahead of anything the base
		// removal may add to the trace.
		m_rTrace.push_back("level removed");
		if (m_pStatus != nullptr) m_pStatus->GetLevelData().m_aPlayerData[0].m_iPoints = 0;
		AGameState::OnRemoval();
	}

private:
	Trace& m_rTrace;
	AGameStatus* m_pStatus;
};

// The order of the members matters. The services come before the movie player that points to them,
// and the controller scope comes last, so it is destroyed first, while everything its states may
// use is still alive.
class AGameControllerHelperTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// Nothing here creates this file, so a setup.ini in the working directory cannot influence
		// the tests. TearDown puts the usual name back.
		m_strSetupFile = UniqueTempFileName("no-such-setup.ini");
		APlomInputMap::SetSetupFileName(m_strSetupFile.c_str());
		m_oFiles.Add("data/Levels.vrb", HelperLevelTable());
		for (const char* szPackage : {"frontend.vrb", "frontendcarousel.vrb", "ingame.vrb", "ingame_sp.vrb", "endgame.vrb"})
			m_oFiles.Add(std::string("data/xui/US/") + szPackage, HelperPackage());
		ASSERT_TRUE(m_oLevels.Load("data/Levels.vrb"));
		// Values that a change to the front end has to replace, so a reset that does not happen
		// shows up.
		m_oStatus.SetSPLevel(3);
		m_oStatus.SetSprintLevel(5);
		m_oStatus.SetLevelMode(AGameStatus::Mode_FreePaint);
	}

	void TearDown() override
	{
		// The states go first, while the packages they may use are still loaded. Queued loads are
		// then finished before the packages are unloaded, so that none completes into a slot that
		// was just emptied.
		m_oController->ResetToBase();
		while (m_oLoader.Complete()) {}
		AXUIPackages::SetLoading(TFALSE);
		AXUIPackages::UnloadModePackage();
		AXUIPackages::UnloadInGamePackage();
		AXUIPackages::UnloadFrontEndCarousel();
		APlomInputMap::SetSetupFileName("setup.ini");
	}

	void PushLevelState(AGameStatus* a_pTakesPointsOf = nullptr)
	{
		// The state is handed over to the controller; nothing here deletes it.
		m_oController->PushState(new HelperLevelState(m_oServices.m_vecTrace, a_pTakesPointsOf));
	}

	AGameState* Current() const { return m_oController->GetCurrentGameState(); }

	std::string m_strSetupFile;
	GameTest::ContainerFiles m_oFiles;
	GameTest::FakeAssetLoader m_oLoader;
	FakeServices m_oServices;
	FakeMoviePlayer m_oPlayer{&m_oServices};
	ALevelInformation m_oLevels;
	AGameStatus m_oStatus;
	APlayerManager m_oPlayers;
	// The boss end queues the front end's sound groups, with a loop drawn from the game's random.
	ARandom m_oRandom;
	ASoundLoadHelper m_oSoundLoader;
	ControllerScope m_oController;
};

// The state that follows a_pState, by its class.
AGameState* HelperNextOf(AGameState* a_pState)
{
	// A state that is neither a movie nor a level load gives null, which the callers assert
	// against before they go on.
	if (AMovieState* pMovie = Varen::TObject::DynamicCast<AMovieState>(a_pState)) return pMovie->GetNextState();
	if (ALoadLevelState* pLoad = Varen::TObject::DynamicCast<ALoadLevelState>(a_pState)) return pLoad->GetNextState();
	return nullptr;
}

TEST_F(AGameControllerHelperTest, ALevelIsLoadedBehindItsIntroMovieUnlessFreePaintOrWithoutOne)
{
	const struct
	{
		const char* m_szName;
		int m_iLevel;
		TINT m_iLevelMode;
		// Whether the level is expected to open with a movie state in front of its loading state.
		bool m_bMovie;
	} aCases[] = {
	    {"movie, normal", kHelperMovieLevel, AGameStatus::Mode_Normal, true},
	    {"movie, no mode yet", kHelperMovieLevel, -1, true},
	    {"movie, free paint", kHelperMovieLevel, AGameStatus::Mode_FreePaint, false},
	    {"no movie", kHelperPlainLevel, AGameStatus::Mode_Normal, false},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// A mode of -1, no mode chosen yet, counts as a normal game: only free paint suppresses
		// the movie.
		m_oStatus.SetLevelMode(rCase.m_iLevelMode);
		AGameControllerHelper::LoadLevel(rCase.m_iLevel, u"Shown");
		AGameState* pState = Current();
		ASSERT_NE(pState, nullptr);
		EXPECT_EQ(pState->IsA(&TGetClass(AMovieState)), rCase.m_bMovie);
		// The movie case has one link more: movie, loading, in-game. After this step both kinds of
		// case stand at the loading state.
		if (rCase.m_bMovie) pState = HelperNextOf(pState);
		ASSERT_NE(pState, nullptr);
		EXPECT_TRUE(pState->IsA(&TGetClass(ALoadLevelState)));
		AGameState* pGame = HelperNextOf(pState);
		ASSERT_NE(pGame, nullptr);
		EXPECT_TRUE(pGame->IsA(&TGetClass(AInGameState)));
		// The cases run without a reset between them, so finding 2 each time also shows that
		// LoadLevel removed the states of the case before.
		EXPECT_EQ(m_oController->GetNumStates(), 2) << "the base and the first state";
	}
}

TEST_F(AGameControllerHelperTest, AnUnknownLevelNameIsRefusedAndTheStackLeftAlone)
{
	PushLevelState();
	// Drops whatever pushing the state wrote, so the trace compared below holds only what the
	// refused load did.
	m_oServices.Take();
	VarenTest::LogCapture oLog;
	EXPECT_FALSE(AGameControllerHelper::LoadLevelByName("NoSuchLevel", nullptr));
	// One line says it all: no assertion report beside it.
	EXPECT_EQ(oLog.AtLeast(Varen::TUtil::LOGLEVEL_WARNING),
	          (std::vector<std::string>{"Level 'NoSuchLevel' is not in the level table; not loaded"}));
	// An empty trace proves that neither the level nor the scenes were touched: the name is
	// checked before anything is torn down.
	EXPECT_EQ(m_oServices.Take(), Trace{});
	EXPECT_EQ(m_oController->GetNumStates(), 2);
}

// Each phase change takes the level away, then the scenes, then the menu state's packages, and
// only then pushes its first state.
TEST_F(AGameControllerHelperTest, EveryPhaseChangeTearsDownInOrderBeforeItsFirstState)
{
	// The qualified calls to AGameStateServices::GoTo bypass virtual dispatch, so the base class's
	// routing runs even where the fake overrides it.
	const struct
	{
		const char* m_szName;
		std::function<void(AGameStateServices&)> m_fnGo;
		const Varen::TClass* m_pFirstState;
		// The level's loading state loads the in-game package again as it is inserted.
		bool m_bInGameLoadedAfter;
	} aCases[] = {
	    {"level", [](AGameStateServices&) { AGameControllerHelper::LoadLevelByName("Plain", nullptr); },
	     &TGetClass(ALoadLevelState), true},
	    {"main menu", [](AGameStateServices& r) { r.AGameStateServices::GoTo(AGameStateServices::ROUTE_FrontEndMainMenu); },
	     &TGetClass(AXUIState), false},
	    {"level selection",
	     [](AGameStateServices& r) { r.AGameStateServices::GoTo(AGameStateServices::ROUTE_FrontEndLevelSelection); },
	     &TGetClass(AXUIState), false},
	    {"boss end", [](AGameStateServices& r) { r.AGameStateServices::GoTo(AGameStateServices::ROUTE_BossEnd); },
	     &TGetClass(ABossEndSeqState), false},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// Finishes the loads left by the previous case before its states are removed, so that each
		// case starts from the base state alone.
		while (m_oLoader.Complete()) {}
		AXUIPackages::SetLoading(TFALSE);
		m_oController->ResetToBase();
		PushLevelState();
		// Both packages are loaded first so that the phase change has something to unload.
		ASSERT_TRUE(AXUIPackages::LoadInGamePackage("ingame.vrb"));
		ASSERT_TRUE(AXUIPackages::LoadModePackage("ingame_sp.vrb", TFALSE));
		m_oServices.Take();

		rCase.m_fnGo(m_oServices);
		const Trace oTrace = m_oServices.Take();
		// The comparison below takes the first two entries by iterator, which would run past the
		// end of a shorter trace.
		ASSERT_GE(oTrace.size(), 2u);
		// Only the start of the trace is compared, because what follows the teardown differs from
		// route to route.
		EXPECT_EQ(Trace(oTrace.begin(), oTrace.begin() + 2), (Trace{"level removed", "destroyallscenes"}));
		// An empty slot shows that the teardown unloaded the package; on the level route it is
		// filled again by then.
		EXPECT_EQ(AXUIPackages::IsLoaded(AXUIPackages::SLOT_InGame), rCase.m_bInGameLoadedAfter);
		ASSERT_NE(Current(), nullptr);
		EXPECT_TRUE(Current()->IsA(rCase.m_pFirstState));
		EXPECT_EQ(m_oController->GetNumStates(), 2);
	}
}

TEST_F(AGameControllerHelperTest, TheFrontEndOpensForOnePlayerWithoutStoryOrSprintLevel)
{
	const struct
	{
		bool m_bToLevelSelection;
		// What GoToFrontEnd builds at once. On the way to the level selection this includes the
		// main menu, linked back to the splash screen, so that the player can still go back
		// through it.
		Trace m_oScenes;
		TINT m_iLevelMode;
		// What the menu state builds later, once the carousel package has arrived.
		Trace m_oMenu;
	} aCases[] = {
	    {false,
	     {"create frontend.xur", "create splash.xur", "child splash.xur of frontend.xur",
	      "detached controllerscreen.xur"},
	     AGameStatus::Mode_Normal,
	     {"create mainmenu.xur", "child mainmenu.xur of frontend.xur", "options mainmenu.xur suffix 6",
	      "push mainmenu.xur"}},
	    {true,
	     {"create frontend.xur", "create splash.xur", "child splash.xur of frontend.xur", "create mainmenu.xur",
	      "back mainmenu.xur to splash.xur", "child mainmenu.xur of frontend.xur", "detached controllerscreen.xur"},
	     AGameStatus::Mode_FreePaint,
	     {"create levelselection.xur", "child levelselection.xur of frontend.xur", "push levelselection.xur"}},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_bToLevelSelection ? "level selection" : "main menu");
		while (m_oLoader.Complete()) {}
		AXUIPackages::SetLoading(TFALSE);
		// Set again for each case, because the case before left both levels at -1 and changed the
		// mode.
		m_oStatus.SetSPLevel(3);
		m_oStatus.SetSprintLevel(5);
		m_oStatus.SetLevelMode(AGameStatus::Mode_FreePaint);
		m_oController->ResetToBase();
		// Three players with colours of i + 1, none of them 0, make the expected reset to one
		// player and colour 0 visible.
		m_oPlayers.SetNumPlayers(3);
		for (TINT i = 0; i < APlayerManager::MAX_PLAYERS; i++) m_oPlayers.SetPlayerColour(i, i + 1);
		m_oServices.Take();
		// Taken before the call, so it is also the index of the next load to be queued. One load
		// more afterwards means that only the carousel was queued, while frontend.vrb was loaded
		// directly.
		const int iQueued = m_oLoader.NumQueued();

		AGameControllerHelper::GoToFrontEnd(rCase.m_bToLevelSelection);
		// No level state was pushed in this test, so the trace opens with the scenes' removal and
		// has no "level removed" before it.
		Trace oExpected{"destroyallscenes"};
		oExpected.insert(oExpected.end(), rCase.m_oScenes.begin(), rCase.m_oScenes.end());
		EXPECT_EQ(m_oServices.Take(), oExpected);
		EXPECT_EQ(m_oStatus.GetSPLevel(), -1);
		EXPECT_EQ(m_oStatus.GetSprintLevel(), -1);
		EXPECT_EQ(m_oStatus.GetLevelMode(), rCase.m_iLevelMode);
		EXPECT_EQ(m_oPlayers.GetNumPlayers(), 1);
		for (TINT i = 0; i < APlayerManager::MAX_PLAYERS; i++) EXPECT_EQ(m_oPlayers.GetPlayerColour(i), 0) << i;
		EXPECT_EQ(m_oController->GetFadeAlpha(0), 1.0f);
		EXPECT_TRUE(AXUIPackages::IsLoaded(AXUIPackages::SLOT_Mode)) << "frontend.vrb, at once";
		ASSERT_EQ(m_oLoader.NumQueued(), iQueued + 1);
		EXPECT_NE(m_oLoader.PathOf(iQueued).find("frontendcarousel.vrb"), std::string::npos);

		// The menu waits for the carousel, then builds the scene its record names.
		m_oController->Update(0.1f);
		// The carousel is still queued, so this first update must build nothing. The second
		// update, after Complete, builds the menu.
		EXPECT_EQ(m_oServices.Take(), Trace{});
		ASSERT_TRUE(m_oLoader.Complete());
		m_oController->Update(0.1f);
		const Trace oTrace = m_oServices.Take();
		// Entries after the expected ones are allowed; only the opening of the trace is fixed.
		ASSERT_GE(oTrace.size(), rCase.m_oMenu.size());
		EXPECT_EQ(Trace(oTrace.begin(), oTrace.begin() + rCase.m_oMenu.size()), rCase.m_oMenu);
		// Unloaded so that the next case has to queue the carousel again.
		AXUIPackages::UnloadFrontEndCarousel();
	}
}

TEST_F(AGameControllerHelperTest, TheBossEndFillsTheScoreSummaryBeforeTheLevelGoes)
{
	m_oStatus.GetLevelData().m_aPlayerData[0].m_iPoints = 4321;
	// With no time left the total is the points alone: 4321 for both.
	m_oStatus.SetLevelTimeLeft(0.0f);
	// The summary is shared and outlives a test, so it is emptied to keep an earlier result from
	// passing for this one.
	AGameControllerHelper::GetScoreSummary() = {};
	// This level state sets the points to 0 when it is removed. If the summary were filled after
	// the removal it would read 0 instead of 4321.
	PushLevelState(&m_oStatus);

	AGameControllerHelper::GoToBossEnd();
	EXPECT_EQ(AGameControllerHelper::GetScoreSummary().m_iPoints, 4321);
	EXPECT_EQ(AGameControllerHelper::GetScoreSummary().m_iTotal, 4321);
	ASSERT_NE(Current(), nullptr);
	EXPECT_TRUE(Current()->IsA(&TGetClass(ABossEndSeqState)));
}

// Runs without the fixture, as the lookups need neither a controller nor a level.
TEST(AGameControllerHelperLookupTest, OnlyIOEntitiesAreFoundById)
{
	EXPECT_EQ(AGameControllerHelper::FindIOEntity(-1), nullptr);
	AIdleEntity oEntity;
	oEntity.SetID(7);
	oEntity.SetName(AGameControllerHelper::FIRST_CHECKPOINT_NAME);
	// Shows that the entity can be found by its id, so the null results below come from its type
	// and not from a failed registration.
	EXPECT_EQ(ABaseEntity::FindIDEntity(7), &oEntity);
	// A scenery entity under the checkpoint's id and name is no IO entity.
	EXPECT_EQ(AGameControllerHelper::FindIOEntity(7), nullptr);
	// The name matches the first checkpoint's, yet the lookup still refuses an entity of the wrong
	// type.
	EXPECT_EQ(AGameControllerHelper::FindCheckPoint1(), nullptr);
}

} // namespace
} // namespace VarenTest
