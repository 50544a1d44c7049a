/*
 * Checks that console commands and cheats land on the right hero or save profile. The fixture
 * hands two heroes to one access object and installs that object as both the console's and the
 * cheats' access, so a command line and a cheat effect reach the heroes by the same path. Game
 * state, lives and sound are answered by fakes that the tests set and read. The access pointers
 * and the invincibility flag are global, so they are cleared after each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/Cheats/ACheatManager.h"
#include "game/Console/AConsoleCommands.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomSessionAccess.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/MemoryCard/EnSaveData.h"
#include "game/MemoryCard/SaveLoadSKU.h"
#include "tests/game/Console/ConsoleTestSupport.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"

namespace {

using Colour = APlomColourComponent;
typedef std::vector<std::string> TextLines;

// The player record's lives and the sound interface, recorded.
class SessionNeighbours : public HeroTest::FakeHeroNeighbours
{
public:
	// A read for any hero but the owner gives -100, and SetLives drops such a write, so a cheat
	// that picks the wrong hero leaves the count at 3.
	TINT GetLives(APlomEntity* a_pHero) override { return a_pHero == m_pLivesOwner ? m_iLives : -100; }
	void SetLives(APlomEntity* a_pHero, TINT a_iLives) override
	{
		if (a_pHero == m_pLivesOwner) m_iLives = a_iLives;
	}
	void PlaySoundEvent3DFor(TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvAt, const TCHAR*) override
	{
		Record("Sound " + std::to_string(a_iGroup) + " " + std::to_string(a_iSound));
		m_vSoundAt = a_rvAt;
	}

	APlomEntity* m_pLivesOwner = nullptr;
	TINT m_iLives = 3;
	Varen::TVector4 m_vSoundAt;
};

// The heroes' access with the game status and the game states standing in: a single-player
// level in play, or a multiplayer one.
class SessionStandIn : public APlomSessionAccess
{
public:
	TBOOL IsMultiplayer() override { return m_bMultiplayer; }
	TBOOL IsInGameState() override { return TTRUE; }
	TBOOL IsPlainXUIState() override { return m_bPlainXUI; }

	TBOOL m_bMultiplayer = TFALSE;
	TBOOL m_bPlainXUI = TFALSE;
};

class APlomSessionAccessTest : public VarenTest::ConsoleTest
{
protected:
	// Both access pointers get the same object, so the tests can change the heroes, the current
	// player and the game mode through m_oAccess alone.
	void SetUp() override
	{
		ConsoleTest::SetUp();
		m_apHeroes[0] = m_oLevel.CreateHero();
		m_apHeroes[1] = m_oLevel.CreateHero();
		ASSERT_NE(m_apHeroes[0], nullptr);
		ASSERT_NE(m_apHeroes[1], nullptr);
		for (APlomEntity* pHero : m_apHeroes) pHero->SetState(APlomEntity::STATE_BALLISTIC);
		m_oAccess.SetHeroes(m_apHeroes, 2);
		AConsolePlayerAccess::Set(&m_oAccess);
		ACheatGameAccess::Set(&m_oAccess);
		RegisterConsoleCommands();
	}

	void TearDown() override
	{
		UnregisterConsoleCommands();
		AConsolePlayerAccess::Set(nullptr);
		ACheatGameAccess::Set(nullptr);
		// The flag is static, so a test that stops between two toggles would otherwise leave later
		// heroes invincible.
		APlomEntity::ms_bInvincible = TFALSE;
		ConsoleTest::TearDown();
	}

	// What the command printed after its echo.
	static TextLines RunPrinting(const char* a_szLine)
	{
		// The size before the run marks where the echo will land: with 4 lines already there, the
		// echo is at index 4 and the command's own text starts at 5. The clamp to the end keeps
		// the range valid when nothing was added.
		const TINT iBefore = AConsoleState::GetOutput().Size();
		Run(a_szLine);
		TextLines vecAll = Output();
		// The echo of the line itself comes first.
		return TextLines(vecAll.begin() + std::min<size_t>(vecAll.size(), iBefore + 1), vecAll.end());
	}

	TUINT ColourOf(TINT a_iPlayer) { return m_apHeroes[a_iPlayer]->GetColourComponent()->GetColour(); }

	HeroTest::HeroLevel m_oLevel;
	SessionNeighbours m_oFake;
	APlomEntity* m_apHeroes[2] = {};
	SessionStandIn m_oAccess;
};

TEST_F(APlomSessionAccessTest, ColourCommandsPaintInkAndWashTheRealHero)
{
	struct Step
	{
		const char* m_szLine;
		TUINT m_uiColour;
		TextLines m_vecPrinted;
	};
	// Paint mixes into the hero's colour; the printed colour reads ink as 16.
	const Step aSteps[] = {
	    {"p1_colour 1", Colour::COLOUR_YELLOW, {}},
	    {"p1_colour 2", Colour::COLOUR_GREEN, {}},
	    {"p1_colour", Colour::COLOUR_GREEN, {"3\n"}},
	    {"p1_colour 99", Colour::COLOUR_BLACK, {}},
	    {"p1_colour", Colour::COLOUR_BLACK, {"16\n"}},
	    {"p1_colour -3", Colour::COLOUR_WHITE, {}},
	};
	// The steps build on each other: 1 gives yellow, and 2 on top of yellow gives green, which
	// prints as 3. Out-of-range values still act, 99 as ink and -3 as a wash to white, so the
	// order of the rows matters.
	for (const Step& rStep : aSteps) {
		EXPECT_EQ(RunPrinting(rStep.m_szLine), rStep.m_vecPrinted) << rStep.m_szLine;
		EXPECT_EQ(ColourOf(0), rStep.m_uiColour) << rStep.m_szLine;
		EXPECT_EQ(ColourOf(1), TUINT(Colour::COLOUR_WHITE)) << rStep.m_szLine;
	}
}

TEST_F(APlomSessionAccessTest, PointsAndMultiplayerColoursReachOnlyTheAddressedHero)
{
	const TUINT32 uiPointsOfFirst = m_apHeroes[0]->GetPoints();
	Run("p2_points 55");
	EXPECT_EQ(m_apHeroes[1]->GetPoints(), 55u);
	// 55 points give size 5, so the odd half step is not rounded up.
	EXPECT_EQ(m_apHeroes[1]->GetPlomSize(), 5);
	Run("p2_points 150");
	EXPECT_EQ(RunPrinting("p2_points"), TextLines{"100\n"});
	EXPECT_EQ(m_apHeroes[0]->GetPoints(), uiPointsOfFirst);
	// Callers other than the console are kept within the points too.
	m_oAccess.SetPaintPoints(1, -5);
	EXPECT_EQ(m_apHeroes[1]->GetPoints(), 0u);
	m_oAccess.SetPaintPoints(1, 500);
	EXPECT_EQ(m_apHeroes[1]->GetPoints(), 100u);
	// No third player, and a player without a hero: nothing changes.
	EXPECT_EQ(RunPrinting("p3_points 5"), TextLines{});
	// The count stays 2 while the second entry is null, so this covers a listed player without a
	// hero. The points are still 100 from the step before, and a write of 5 that got through would
	// show.
	APlomEntity* apOne[] = {m_apHeroes[0], nullptr};
	m_oAccess.SetHeroes(apOne, 2);
	Run("p2_points 5");
	EXPECT_EQ(m_apHeroes[1]->GetPoints(), 100u);
	EXPECT_FALSE(m_oAccess.HasHero(1));
	m_oAccess.SetHeroes(m_apHeroes, 2);

	// A coloured hero takes the multiplayer colour at once; a white one only as its start.
	m_oAccess.m_bMultiplayer = TTRUE;
	// Only the first hero is given a colour beforehand; the second stays white, which is what
	// makes the two commands below end differently.
	m_apHeroes[0]->GetColourComponent()->SetColour(Colour::COLOUR_BLUE);
	Run("p1_mp_colour 4");
	Run("p2_mp_colour 6");
	const Colour* pFirst = m_apHeroes[0]->GetColourComponent();
	const Colour* pSecond = m_apHeroes[1]->GetColourComponent();
	EXPECT_EQ(pFirst->GetColour(), TUINT(Colour::COLOUR_RED));
	EXPECT_EQ(pFirst->GetStartColour(), TUINT(Colour::COLOUR_RED));
	EXPECT_EQ(pFirst->GetMPColour(), TUINT(Colour::COLOUR_RED));
	EXPECT_EQ(pSecond->GetColour(), TUINT(Colour::COLOUR_WHITE));
	EXPECT_EQ(pSecond->GetStartColour(), TUINT(Colour::COLOUR_PURPLE));
	EXPECT_EQ(pSecond->GetMPColour(), TUINT(Colour::COLOUR_PURPLE));
	EXPECT_EQ(RunPrinting("p2_mp_colour"), TextLines{"6\n"});
}

TEST_F(APlomSessionAccessTest, TheInvulnerabilityCheatProtectsEveryHeroUntilToggledBack)
{
	ACheatManager* pCheats = new ACheatManager;
	ACheatManager::ToggleInvulnerabilityEffect(*pCheats);
	EXPECT_TRUE(APlomEntity::ms_bInvincible);
	for (APlomEntity* pHero : m_apHeroes) {
		EXPECT_TRUE(pHero->IsInvulnerable());
		// Ink is refused.
		Run(pHero == m_apHeroes[0] ? "p1_colour 16" : "p2_colour 16");
		EXPECT_EQ(pHero->GetColourComponent()->GetColour(), TUINT(Colour::COLOUR_WHITE));
	}
	ACheatManager::ToggleInvulnerabilityEffect(*pCheats);
	EXPECT_FALSE(APlomEntity::ms_bInvincible);
	// The same command now works, which shows that the flag and not the command refused the ink.
	Run("p2_colour 16");
	EXPECT_EQ(ColourOf(1), TUINT(Colour::COLOUR_BLACK));
	delete pCheats;
}

TEST_F(APlomSessionAccessTest, TheExtraLifeCheatSoundsAtTheCurrentHeroAndAddsToItsLives)
{
	ACheatManager* pCheats = new ACheatManager;
	// The lives belong to the second hero, so the count moves only if the cheat follows the
	// current player, index 1, rather than taking the first hero.
	m_oFake.m_pLivesOwner = m_apHeroes[1];
	// No current player: no hero, so nothing happens.
	ACheatManager::AddLifeEffect(*pCheats);
	EXPECT_EQ(m_oFake.CallsStartingWith("Sound"), TextLines{});
	EXPECT_EQ(m_oFake.m_iLives, 3);

	m_oAccess.SetCurrentPlayer(1);
	ACheatManager::AddLifeEffect(*pCheats);
	EXPECT_EQ(m_oFake.CallsStartingWith("Sound"), TextLines{"Sound 1 39"});
	EXPECT_EQ(m_oFake.m_vSoundAt.x, m_apHeroes[1]->GetBodyPosition().x);
	EXPECT_EQ(m_oFake.m_vSoundAt.y, m_apHeroes[1]->GetBodyPosition().y);
	EXPECT_EQ(m_oFake.m_iLives, 4);
	delete pCheats;
}

TEST_F(APlomSessionAccessTest, TheUnlockCheatsWriteTheCurrentProfile)
{
	EnSaveData oSaveData;
	APlayerProfileManager oProfiles(&oSaveData);
	SaveLoadSKU oSaveLoad(&oSaveData);
	ACheatManager oCheats;
	m_oAccess.m_bPlainXUI = TTRUE;
	EnSaveData::ProfileData& rData = oSaveData.GetSlot(2)->m_oData;
	rData.Reset();
	// A copy taken after the reset; comparing every byte with it shows that no field was touched
	// while no slot was current.
	const EnSaveData::ProfileData oBefore = rData;
	// Without a current profile nothing is unlocked.
	ACheatManager::UnlockLevelsEffect(oCheats);
	ACheatManager::UnlockMusicEffect(oCheats);
	EXPECT_FALSE(m_oAccess.HasCurrentProfile());
	EXPECT_EQ(memcmp(&rData, &oBefore, sizeof(rData)), 0);
	EXPECT_EQ(oSaveLoad.GetResult(), SaveLoad::RESULT_NONE) << "nothing saved";

	oProfiles.SetCurrentSaveSlot(2);
	ACheatManager::UnlockLevelsEffect(oCheats);
	ACheatManager::UnlockGroup2Effect(oCheats);
	ACheatManager::UnlockGroup3Effect(oCheats);
	ACheatManager::UnlockMusicEffect(oCheats);
	// The masks are runs of low bits: 0x3FF is ten bits, 0xFFFFF twenty, 0x1FF nine and 0xFFF
	// twelve. A missing or extra unlock changes the value.
	EXPECT_EQ(rData.m_uiLevelsUnlocked, 0x3FFu);
	for (TINT i = 0; i < EnSaveData::STORY_LEVEL_COUNT; i++) EXPECT_EQ(rData.m_aucLevelState[i], 0x0F) << i;
	EXPECT_EQ(rData.m_uiSprintsUnlocked, 0xFFFFFu);
	EXPECT_EQ(rData.m_uiMPLevelsUnlocked, 0x1FFu);
	EXPECT_EQ(rData.m_uiCutscenesUnlocked, 0xFFFu);
	EXPECT_EQ(rData.m_uiMoviesUnlocked, 0x3FFu);
	EXPECT_EQ(rData.m_usGalleriesUnlocked, 0x3FF);
	EXPECT_EQ(rData.m_uiNewFlags, 0x7u);
	EXPECT_EQ(rData.m_uiMusicTracks, ACheatManager::MUSIC_UNLOCK_MASK);
	// Each cheat saved at once; without a store or a save folder the save fails.
	EXPECT_EQ(oSaveLoad.GetResult(), SaveLoad::RESULT_FAILED);
}

} // namespace
