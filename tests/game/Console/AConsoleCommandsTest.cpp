/*
 * Runs the player, level and collision commands against an in-memory session, checking what each
 * line prints and which field it changes. The fixture installs the fake session as the console's
 * player access and registers the command block before each test, so a line given to Run passes
 * through name lookup and a handler to the fake's fields. What handlers print lands in the
 * console's shared output list, which tests clear between lines whose output they compare. The
 * last test turns to the game variables: their order, names, defaults and link to the global
 * objects.
 */
#include <map>
#include <string>
#include <vector>

#include "game/Console/AConsoleCommands.h"
#include "game/Console/AConsolePlayerAccess.h"
#include "game/Console/AConsoleVariables.h"
#include "tests/game/Console/ConsoleTestSupport.h"

using VarenTest::ConsoleTest;

namespace {

// The point and colour defaults all differ, so a command that reads the wrong one prints a wrong
// number.
struct FakeHero
{
	TINT m_iColour = 3;
	TINT m_iStartColour = 2;
	TINT m_iMPColour = 0;
	TINT m_iPaintPoints = 10;
	TINT m_iLevelPoints = 50;
	TBOOL m_bWashed = TFALSE;
};

// Player indices count from zero: p1 is index 0. Except for HasHero the accessors index the array
// unchecked, so a command has to settle that the player exists before it calls them.
class FakeSession final : public AConsolePlayerAccess
{
public:
	TINT GetNumPlayers() override { return m_iPlayers; }
	TBOOL HasHero(TINT a_iPlayer) override { return a_iPlayer < 4 && m_abHero[a_iPlayer]; }
	TINT GetColour(TINT a_iPlayer) override { return m_aHeroes[a_iPlayer].m_iColour; }
	void SetColour(TINT a_iPlayer, TINT a_iColour) override { m_aHeroes[a_iPlayer].m_iColour = a_iColour; }
	// Writes the same field as SetColour, so the tests see the resulting colour but not which of
	// the two setters a command chose.
	void SetPaintColour(TINT a_iPlayer, TINT a_iColour) override { m_aHeroes[a_iPlayer].m_iColour = a_iColour; }
	void WashOffPaint(TINT a_iPlayer) override
	{
		// The flag tells washing apart from setting colour 0, which would leave the same number
		// behind.
		m_aHeroes[a_iPlayer].m_bWashed = TTRUE;
		m_aHeroes[a_iPlayer].m_iColour = 0;
	}
	TINT GetStartColour(TINT a_iPlayer) override { return m_aHeroes[a_iPlayer].m_iStartColour; }
	void SetStartColour(TINT a_iPlayer, TINT a_iColour) override { m_aHeroes[a_iPlayer].m_iStartColour = a_iColour; }
	void SetMPColour(TINT a_iPlayer, TINT a_iColour) override { m_aHeroes[a_iPlayer].m_iMPColour = a_iColour; }
	TINT GetPaintPoints(TINT a_iPlayer) override { return m_aHeroes[a_iPlayer].m_iPaintPoints; }
	void SetPaintPoints(TINT a_iPlayer, TINT a_iPoints) override { m_aHeroes[a_iPlayer].m_iPaintPoints = a_iPoints; }
	TBOOL IsMultiplayer() override { return m_bMultiplayer; }
	TINT GetLevelPoints(TINT a_iPlayer) override { return m_aHeroes[a_iPlayer].m_iLevelPoints; }
	void AddLevelPoints(TINT a_iPlayer, TINT a_iPoints, TINT a_iBonus) override
	{
		// Adds instead of replacing, so a command that sets a total must pass the difference: from
		// 50, reaching 80 takes 30.
		m_aHeroes[a_iPlayer].m_iLevelPoints += a_iPoints;
		m_iLastBonus = a_iBonus;
	}
	TFLOAT GetLevelTimeLeft() override { return m_fLevelTime; }
	void SetLevelTimeLeft(TFLOAT a_fSeconds) override { m_fLevelTime = a_fSeconds; }
	TBOOL HasCurrentChallenge() override { return m_bChallenge; }
	TFLOAT GetChallengeTimeLeft() override { return m_fChallengeTime; }
	void SetChallengeTimeLeft(TFLOAT a_fSeconds) override { m_fChallengeTime = a_fSeconds; }

	TINT m_iPlayers = 2;
	TBOOL m_abHero[4] = {TTRUE, TTRUE, TTRUE, TTRUE};
	FakeHero m_aHeroes[4];
	TBOOL m_bMultiplayer = TFALSE;
	TINT m_iLastBonus = 0;
	TFLOAT m_fLevelTime = 90.0f;
	TBOOL m_bChallenge = TFALSE;
	TFLOAT m_fChallengeTime = 12.5f;
};

class ConsoleCommandsTest : public ConsoleTest
{
protected:
	void SetUp() override
	{
		ConsoleTest::SetUp();
		AConsolePlayerAccess::Set(&m_oSession);
		RegisterConsoleCommands();
	}
	void TearDown() override
	{
		// The access pointer is static while the session belongs to the fixture, so it is cleared
		// before the session is destroyed.
		AConsolePlayerAccess::Set(TNULL);
		ConsoleTest::TearDown();
	}

	// The output lines after the echo of the command name.
	std::vector<std::string> Printed()
	{
		// Drops one entry only, so output left from an earlier line would still show up. The
		// emptiness check matters because erasing begin() of an empty vector is undefined.
		std::vector<std::string> vecLines = Output();
		if (!vecLines.empty()) vecLines.erase(vecLines.begin());
		return vecLines;
	}

	FakeSession m_oSession;
};

typedef std::vector<std::string> TextLines;

} // namespace

TEST_F(ConsoleCommandsTest, RegistersTheBlockInOrderAndUnregistersEveryName)
{
	AConsoleState::CommandList& rCommands = AConsoleState::GetCommands();
	ASSERT_EQ(rCommands.Size(), 23);
	EXPECT_STREQ(rCommands[0].m_strName.GetString(), "mem_show_stats");
	EXPECT_STREQ(rCommands[4].m_strName.GetString(), "p1_colour");
	EXPECT_STREQ(rCommands[19].m_strName.GetString(), "p4_energy");
	EXPECT_STREQ(rCommands[22].m_strName.GetString(), "phys_show_collision");
	// Four names begin with p1_, so step 3 reaches the last one and step 4 stays on it.
	EXPECT_STREQ(AConsoleState::Complete(Varen::TString8("p1_"), 3), "p1_energy");
	EXPECT_STREQ(AConsoleState::Complete(Varen::TString8("p1_"), 4), "p1_energy");
	UnregisterConsoleCommands();
	EXPECT_EQ(rCommands.Size(), 0);
}

TEST_F(ConsoleCommandsTest, PlayerCommandsReadAndClampTheirValue)
{
	struct Case
	{
		const char* m_szLine;
		TextLines m_vecPrinted;
		// A pointer to member lets each row name the hero field it checks.
		TINT FakeHero::*m_pField;
		TINT m_iExpected;
	};
	// The rows run in order on one hero and build on each other: the second plain p1_colour prints
	// 16 because the rows before it stored 16. Colours are cut to 16 and points to 0 through 100,
	// text that is no number counts as 0, and extra words are ignored.
	const Case aCases[] = {
		{"p1_colour", {"3\n"}, &FakeHero::m_iColour, 3},
		{"p1_colour 20", {}, &FakeHero::m_iColour, 16},
		{"p1_colour 16", {}, &FakeHero::m_iColour, 16},
		{"p1_colour", {"16\n"}, &FakeHero::m_iColour, 16},
		{"p1_colour 7 junk", {}, &FakeHero::m_iColour, 7},
		{"p1_points 150", {}, &FakeHero::m_iPaintPoints, 100},
		{"p1_points -5", {}, &FakeHero::m_iPaintPoints, 0},
		{"p1_points abc", {}, &FakeHero::m_iPaintPoints, 0},
		{"p1_points", {"0\n"}, &FakeHero::m_iPaintPoints, 0},
		{"p1_energy 80", {}, &FakeHero::m_iLevelPoints, 80},
		{"p1_energy", {"80\n"}, &FakeHero::m_iLevelPoints, 80},
		{"p1_energy 99999999999", {}, &FakeHero::m_iLevelPoints, 2147483647},
	};
	for (const Case& rCase : aCases) {
		AConsoleState::GetOutput().Clear();
		Run(rCase.m_szLine);
		EXPECT_EQ(Printed(), rCase.m_vecPrinted) << rCase.m_szLine;
		EXPECT_EQ(m_oSession.m_aHeroes[0].*rCase.m_pField, rCase.m_iExpected) << rCase.m_szLine;
	}
	// Setting energy passes -1 as the bonus.
	EXPECT_EQ(m_oSession.m_iLastBonus, -1);

	// A negative colour washes the paint off.
	Run("p1_colour -3");
	EXPECT_TRUE(m_oSession.m_aHeroes[0].m_bWashed);
	Run("P2_COLOUR 5");
	EXPECT_EQ(m_oSession.m_aHeroes[1].m_iColour, 5);
}

TEST_F(ConsoleCommandsTest, AbsentPlayersAndHeroesAreSilent)
{
	// Covers both ways of being absent: player two lies beyond the player count although its hero
	// flag is set, and player one is counted but has no hero.
	m_oSession.m_iPlayers = 1;
	m_oSession.m_abHero[0] = TFALSE;
	for (const char* szLine : {"p2_points 5", "p2_points", "p1_points", "p1_colour 4", "p1_energy 3"}) {
		AConsoleState::GetOutput().Clear();
		Run(szLine);
		EXPECT_EQ(Printed(), TextLines{}) << szLine;
	}
	EXPECT_EQ(m_oSession.m_aHeroes[1].m_iPaintPoints, 10);
	EXPECT_EQ(m_oSession.m_aHeroes[0].m_iColour, 3);
}

TEST_F(ConsoleCommandsTest, MultiplayerColourChecksTheLevelFirst)
{
	// Player four does not exist here either, so the message shows that the level is checked
	// before the player.
	m_oSession.m_iPlayers = 1;
	Run("p4_mp_colour 3");
	EXPECT_EQ(Printed(), TextLines{"Not multiplayer!\n"});

	m_oSession.m_bMultiplayer = TTRUE;
	m_oSession.m_iPlayers = 4;
	m_oSession.m_aHeroes[0].m_iColour = 3;
	// This is 0x12. The command leaves such a current colour alone and still stores the new
	// multiplayer colour, whereas player one's plain 3 is replaced in all three fields, with 99
	// cut to 16.
	m_oSession.m_aHeroes[1].m_iColour = 0x10 | 2;
	Run("p1_mp_colour 99");
	Run("p2_mp_colour 4");
	EXPECT_EQ(m_oSession.m_aHeroes[0].m_iColour, 16);
	EXPECT_EQ(m_oSession.m_aHeroes[0].m_iStartColour, 16);
	EXPECT_EQ(m_oSession.m_aHeroes[0].m_iMPColour, 16);
	EXPECT_EQ(m_oSession.m_aHeroes[1].m_iColour, 0x12);
	EXPECT_EQ(m_oSession.m_aHeroes[1].m_iMPColour, 4);
	AConsoleState::GetOutput().Clear();
	Run("p2_mp_colour");
	// The read gives the 4 just set, not the current colour 0x12.
	EXPECT_EQ(Printed(), TextLines{"4\n"});
}

TEST_F(ConsoleCommandsTest, LevelAndChallengeTime)
{
	Run("lvl_timeleft");
	EXPECT_EQ(Printed(), TextLines{"90.000000 seconds\n"});
	// Level time is not clamped at zero, unlike paint points.
	Run("lvl_timeleft -30");
	EXPECT_FLOAT_EQ(m_oSession.m_fLevelTime, -30.0f);

	AConsoleState::GetOutput().Clear();
	Run("chal_timeleft 5");
	EXPECT_EQ(Printed(), TextLines{"No challenge active.\n"});
	m_oSession.m_bChallenge = TTRUE;
	Run("chal_timeleft 5");
	EXPECT_FLOAT_EQ(m_oSession.m_fChallengeTime, 5.0f);
}

TEST_F(ConsoleCommandsTest, WithoutASessionCommandsFindNothing)
{
	// Undoes the installation made in SetUp. Reads and writes alike then leave just the echo,
	// while chal_timeleft still reports that there is no challenge.
	AConsolePlayerAccess::Set(TNULL);
	for (const char* szLine : {"p1_colour 3", "p1_points", "lvl_timeleft 4", "mem_show_stats"}) {
		AConsoleState::GetOutput().Clear();
		Run(szLine);
		EXPECT_EQ(Printed(), TextLines{}) << szLine;
	}
	AConsoleState::GetOutput().Clear();
	Run("chal_timeleft");
	EXPECT_EQ(Printed(), TextLines{"No challenge active.\n"});
}

TEST_F(ConsoleCommandsTest, CollisionDisplayToggles)
{
	// Read, not assumed, so the test holds from either state. The argument 1 does not force the
	// display on; the second call toggles again and leaves the state as it was found.
	TBOOL bStart = IsCollisionDisplayOn();
	Run("phys_show_collision");
	EXPECT_NE(IsCollisionDisplayOn(), bStart);
	Run("phys_show_collision 1");
	EXPECT_EQ(IsCollisionDisplayOn(), bStart);
}

TEST_F(ConsoleCommandsTest, GameVariablesRegisterInOrderWithTheirDefaults)
{
	RegisterConsoleVariables();
	AConsoleState::VariableList& rVariables = AConsoleState::GetVariables();
	ASSERT_EQ(rVariables.Size(), 61);
	EXPECT_STREQ(rVariables[0]->GetName(), "entity_select_mode");
	EXPECT_STREQ(rVariables[60]->GetName(), "sound_mute_all");

	const std::pair<AConsoleVar*, const char*> aNamed[] = {
		{&g_oCollisionBump, "collision_bump"}, {&g_oCollisionFriction, "collision_friction"},
		{&g_oCollisionOffset, "collision_offset"}, {&g_oSlowTime, "slow_time"},
		{&g_oPauseGame, "pause_game"}, {&g_oAIShowSteering, "ai_show_steering"},
		{&g_oAIOptimisePath, "ai_optimise_path"}, {&g_oEnemyDisableAI, "enemy_disable_ai"},
		{&g_oEnemyTakeDamageMultiplier, "enemy_takedamagemultiplier"}, {&g_oPickupsDebug, "pickups_debug"},
		{&g_oParticlesEnable, "particles_enable"}, {&g_oFXCompositionEnable, "fxcomposition_enable"},
		{&g_oSoundMuteAll, "sound_mute_all"},
	};
	// Ties each global object to its console name, so that two swapped definitions would be
	// noticed.
	for (const auto& rNamed : aNamed) EXPECT_STREQ(rNamed.first->GetName(), rNamed.second);
	EXPECT_FLOAT_EQ(g_oCollisionBump.GetFloat(), 0.2f);
	EXPECT_EQ(g_oEnemyTakeDamageMultiplier.GetInt(), 1);
	EXPECT_TRUE(g_oAIOptimisePath.GetBool());
	EXPECT_EQ(AConsoleState::FindVariable("network_build_segment")->GetInt(), -1);

	// The example line of the console: set, printed, stored with one trailing space.
	Run("slow_time 0.5");
	EXPECT_FLOAT_EQ(g_oSlowTime.GetFloat(), 0.5f);
	// A variable prints its name and value as one entry, so the whole output is compared here
	// without dropping an echo.
	EXPECT_EQ(Output(), TextLines{"slow_time 0.500000"});
	EXPECT_EQ(History(), TextLines{"slow_time 0.5 "});
	// The variable is global and keeps its value after the test, so 1.0 is put back.
	g_oSlowTime.SetFloat(1.0f);
}
