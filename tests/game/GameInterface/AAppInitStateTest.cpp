/*
 * Runs the game's start-up state on a real state controller and checks when it creates the game's
 * manager singletons. The fixture supplies a services object whose streaming answer a test sets by
 * hand, and container files for the level table and the English subtitles. SetUp pushes the state;
 * a test then updates the controller and looks at the singletons, the console and the state stack.
 * Those singletons are global, so TearDown first takes the state off the controller, then deletes
 * them and puts the previous services back.
 */
#include <gtest/gtest.h>

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUITextureSectionManager.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"

#include "game/App/AAchievements.h"
#include "game/App/ALevelInformation.h"
#include "game/App/ARandom.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Cheats/ACheatManager.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Console/AConsoleCommands.h"
#include "game/Console/AConsoleState.h"
#include "game/Entities/APickupManager.h"
#include "game/FXComposition/AFXCompositionManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AAppInitState.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/APhysicsSoundManager.h"
#include "game/Sound/APositionalSoundManager.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "game/Sound/ASoundTextureSwapManager.h"
#include "game/Sound/AStreamingSoundPlayer.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Input/AVibrationManager.h"
#include "game/MemoryCard/AAutosaveManager.h"
#include "game/MemoryCard/SaveLoad.h"
#include "game/Movie/AMoviePlayer.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/Decal/ADecalManager.h"
#include "game/Render/Material/AMaterialManager.h"
#include "game/Render/ModelLoading/AModelLoader.h"
#include "game/Subtitles/ASubtitleManager.h"
#include "tests/game/GameInterface/LevelTestData.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/SubtitleWriter.h"

namespace {

// Answers the streaming question from a flag that starts as not idle, so a test decides in which
// frame the state may go on.
class StreamingServices : public AGameStateServices
{
public:
	TBOOL IsStreamingIdle() override { return m_bIdle; }
	TBOOL m_bIdle = TFALSE;
};

} // namespace

class AAppInitStateTest : public testing::Test
{
protected:
	// The services go in before the push, since the state asks them whether streaming is idle.
	// Both files must be in place before the update that creates the managers.
	void SetUp() override
	{
		m_pPreviousServices = AGameStateServices::Install(&m_oServices);
		m_oFiles.Add("data/Levels.vrb", GameTest::MakeLevelTable({ { "City", "Lvl" } }));
		m_oFiles.Add("Data/Locale/Subtitles/subs_ENG.vrb", VarenFormats::SubtitleImage({}));
		m_oController.Create();
		m_pState = new AAppInitState;
		// A fatal failure here makes gtest skip the test body, but TearDown still runs. Once
		// pushed, the state belongs to the controller.
		ASSERT_TRUE(m_oController.PushState(m_pState));
	}

	// The states go first, while the managers and the fake services still exist. The old services
	// come back last, because m_oServices dies with the fixture.
	void TearDown() override
	{
		m_oController.ResetToBase();
		m_oController.Destroy();
		DeleteManagers();
		AGameStateServices::Install(m_pPreviousServices);
	}

	// Works straight through the singleton getters. Deleting null does nothing, so this also
	// serves a test that ended before the managers were made.
	static void DeleteManagers()
	{
		delete ALevelInformation::GetSingleton();
		delete ARandom::GetSingleton();
		delete AVibrationManager::GetSingleton();
		delete AAchievements::GetSingleton();
		// The unlock hook is static and outlives the object, so it is cleared separately.
		AAchievements::SetStoreUnlock(TNULL);
		delete ACheatManager::GetSingleton();
		delete APickupManager::GetSingleton();
		delete ACollisionManager2::GetSingleton();
		delete ADecalManager::GetSingleton();
		delete Varen::TPhysicsManager::GetSingleton();
		delete AFXCompositionManager::GetSingleton();
		delete AModelFactory::GetSingleton();
		delete AModelLoader::GetSingleton();
		delete AMaterialManager::GetSingleton();
		delete Varen::TParticleSystem::GetSingleton();
		delete ABuildingManager::GetSingleton();
		delete AChallengeManager::GetSingleton();
		delete AAutosaveManager::GetSingleton();
		delete ASoundLoadHelper::GetSingleton();
		delete AMusicManager::GetSingleton();
		delete SaveLoad::GetInstance();
		delete APlayerManager::GetSingleton();
		delete AGameStatus::GetSingleton();
		delete AMoviePlayer::GetSingleton();
		delete ASubtitleManager::GetSingleton();
		delete APositionalSoundManager::GetSingleton();
		delete APhysicsSoundManager::GetSingleton();
		delete AStreamingSoundPlayer::GetSingleton();
		delete ASoundTextureSwapManager::GetSingleton();
		// Commands and variables sit in global console lists, so these are emptied too, or a later
		// test would still find phys_show_collision.
		UnregisterConsoleCommands();
		AConsoleState::DestroyLists();
	}

	// One existing singleton, or the registered command phys_show_collision, is enough for true.
	// The tests use it to show that nothing has started, which works because TearDown deleted the
	// managers of the test before.
	static bool AnyManagerExists()
	{
		return ALevelInformation::GetSingleton() != nullptr || ARandom::GetSingleton() != nullptr ||
		       AVibrationManager::GetSingleton() != nullptr || AAchievements::GetSingleton() != nullptr ||
		       ACheatManager::GetSingleton() != nullptr || ADecalManager::GetSingleton() != nullptr ||
		       APlayerManager::GetSingleton() != nullptr ||
		       APickupManager::GetSingleton() != nullptr || AGameStatus::GetSingleton() != nullptr ||
		       Varen::TPhysicsManager::GetSingleton() != nullptr ||
		       AFXCompositionManager::GetSingleton() != nullptr || AModelFactory::GetSingleton() != nullptr ||
		       AModelLoader::GetSingleton() != nullptr || AMaterialManager::GetSingleton() != nullptr ||
		       Varen::TParticleSystem::GetSingleton() != nullptr || ACollisionManager2::GetSingleton() != nullptr ||
		       AConsoleState::FindCommand("phys_show_collision") != nullptr ||
		       AAutosaveManager::GetSingleton() != nullptr || SaveLoad::GetInstance() != nullptr ||
		       AChallengeManager::GetSingleton() != nullptr || ASubtitleManager::GetSingleton() != nullptr ||
		       ASoundLoadHelper::GetSingleton() != nullptr || AMusicManager::GetSingleton() != nullptr;
	}

	GameTest::ContainerFiles m_oFiles;
	StreamingServices m_oServices;
	// Kept so that TearDown can restore what was installed before the test.
	AGameStateServices* m_pPreviousServices = nullptr;
	AGameStateController m_oController{ nullptr };
	// Not owned: the controller deletes the state when it is popped, so this pointer must not be
	// followed after the finishing update.
	AAppInitState* m_pState = nullptr;
};

TEST_F(AAppInitStateTest, WaitsForStreamingThenCreatesEverythingInOneFrame)
{
	// Three updates with streaming busy must leave the state on top. The assert ends the test at
	// the first frame that loses it.
	for (int i = 0; i < 3; i++) {
		m_oController.Update(0.016f);
		ASSERT_EQ(m_oController.GetCurrentGameState(), m_pState);
	}
	EXPECT_FALSE(AnyManagerExists());

	// With the flag set, a single update has to do the whole job; the checks below run without
	// another one.
	m_oServices.m_bIdle = TTRUE;
	m_oController.Update(0.016f);

	ALevelInformation* pLevels = ALevelInformation::GetSingleton();
	ASSERT_NE(pLevels, nullptr);
	// Index 0 shows that the table was really read: City is the one level SetUp put into the file.
	EXPECT_EQ(pLevels->GetLevelIndex("City"), 0);
	EXPECT_NE(ARandom::GetSingleton(), nullptr);
	EXPECT_NE(ASoundLoadHelper::GetSingleton(), nullptr);
	EXPECT_NE(AMusicManager::GetSingleton(), nullptr);
	ASSERT_NE(AVibrationManager::GetSingleton(), nullptr);
	EXPECT_TRUE(AVibrationManager::GetSingleton()->GetFlags() & AVibrationManager::FLAG_ENABLED);
	EXPECT_NE(AAchievements::GetSingleton(), nullptr);
	EXPECT_NE(ACheatManager::GetSingleton(), nullptr);
	EXPECT_NE(ADecalManager::GetSingleton(), nullptr);
	EXPECT_NE(APickupManager::GetSingleton(), nullptr);
	EXPECT_NE(AGameStatus::GetSingleton(), nullptr);
	EXPECT_NE(AFXCompositionManager::GetSingleton(), nullptr);
	EXPECT_NE(AModelFactory::GetSingleton(), nullptr);
	EXPECT_NE(AMaterialManager::GetSingleton(), nullptr);
	EXPECT_NE(AModelLoader::GetSingleton(), nullptr);
	EXPECT_NE(AChallengeManager::GetSingleton(), nullptr);
	EXPECT_NE(Varen::TParticleSystem::GetSingleton(), nullptr);
	ASSERT_NE(Varen::TPhysicsManager::GetSingleton(), nullptr);
	EXPECT_FALSE(Varen::TPhysicsManager::GetSingleton()->IsInitialised()) << "each level makes its world";
	EXPECT_NE(ACollisionManager2::GetSingleton(), nullptr);
	EXPECT_NE(AConsoleState::FindCommand("phys_show_collision"), nullptr);
	EXPECT_NE(AConsoleState::FindVariable("slow_time"), nullptr);
	ASSERT_NE(SaveLoad::GetInstance(), nullptr);
	EXPECT_EQ(SaveLoad::GetInstance()->GetResult(), SaveLoad::RESULT_NONE);
	EXPECT_NE(AAutosaveManager::GetSingleton(), nullptr);
	// Without a locale the subtitles are English.
	ASSERT_NE(ASubtitleManager::GetSingleton(), nullptr);
	EXPECT_TRUE(ASubtitleManager::GetSingleton()->IsLoaded());

	// Done in that frame: popped and deleted, and its removal put the front end above the base.
	EXPECT_EQ(m_oController.FindStateOfClass(&TGetClass(AAppInitState)), nullptr);
	// The two states are the base and the one that followed. That one is recognised by not being
	// exactly the base class.
	ASSERT_EQ(m_oController.GetNumStates(), 2);
	EXPECT_FALSE(m_oController.GetCurrentGameState()->IsExactly(&TGetClass(AGameState)));
}

TEST_F(AAppInitStateTest, RefreshesTheGUITextureSectionMaterials)
{
	// One section over a texture that no texture manager holds.
	GameTest::ContainerImage oSections;
	// The image starts with a table: a pointer to the sections, filled in below, and the count 1.
	const uint32_t uiTable = oSections.AppendPointer(GameTest::ContainerImage::NULL_TARGET);
	oSections.AppendWord(1);
	oSections.Symbol(Varen::T2GUITextureSectionManager::SYMBOL_NAME, uiTable);
	// The section record will start at the current end of the image, so the table's pointer is
	// aimed there before the record is appended.
	oSections.PatchPointer(uiTable, oSections.Size());
	const uint32_t uiNames = oSections.AppendPointer(GameTest::ContainerImage::NULL_TARGET);
	oSections.AppendPointer(GameTest::ContainerImage::NULL_TARGET);
	// The edges 0, 0, 16 and 16 and then 36 zero bytes complete the record.
	for (uint32_t uiEdge : {0u, 0u, 16u, 16u}) oSections.AppendWord(uiEdge);
	oSections.AppendZeros(4 + 32);
	// The strings lie behind the record, so their offsets are known only now. The second pointer
	// sits 4 bytes after the first.
	oSections.PatchPointer(uiNames, oSections.AppendText("Atlas"));
	oSections.PatchPointer(uiNames + 4, oSections.AppendText("atlas"));
	m_oFiles.Add("gui/sections.vrb", oSections);
	Varen::T2GUI::Open(TNULL);
	ASSERT_TRUE(Varen::T2GUITextureSectionManager::Open("gui/sections.vrb"));
	Varen::T2GUITextureSection* pAtlas = Varen::T2GUITextureSectionManager::GetTextureSection("Atlas");
	ASSERT_NE(pAtlas, nullptr);
	// A material left from a texture that has gone since.
	pAtlas->SetMaterial(Varen::T2GUI::GetInstance()->CreateMaterial(static_cast<Varen::TTexture*>(TNULL)));

	m_oServices.m_bIdle = TTRUE;
	m_oController.Update(0.016f);
	// The section's texture cannot be found, so the refresh leaves no material instead of keeping
	// the stale one.
	EXPECT_EQ(pAtlas->GetMaterial(), nullptr);
	// Closed in the reverse of the order in which they were opened.
	Varen::T2GUITextureSectionManager::Close();
	Varen::T2GUI::Close();
}

TEST_F(AAppInitStateTest, RemovedBeforeItIsDoneItStartsNothing)
{
	// The services still report streaming as busy, so the state is waiting when it is removed.
	m_oController.Update(0.016f);
	m_oController.ResetToBase();
	// The one state left is the base. An unfinished state must not bring up the front end on its
	// removal, unlike the finished one in the first test.
	EXPECT_EQ(m_oController.GetNumStates(), 1);
	EXPECT_FALSE(AnyManagerExists());
}
