/*
 * Checks the hero's colour component in three stages: its static colour arithmetic without a hero,
 * then the component as state on a hero object, then the tints it takes from loaded properties.
 * The first fixture installs a recorder in place of the hero's neighbours, so a colour change can
 * be read back both from the component and from the notices and HUD timelines it sent. The second
 * fixture writes a properties image, loads it through a container and unloads it after the test,
 * so the expected tints follow from values set here.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "game/App/ARandom.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/PlomPropertiesWriter.h"

namespace {

using Colour = APlomColourComponent;

// Records the HUD's timelines and the colour notices; players and level kind are set by the test.
class RecordingNeighbours : public APlomNeighbours
{
public:
	// Install hands back the neighbours it replaces, and the destructor puts those back. Nested
	// recorders therefore have to go in the reverse order of their creation.
	RecordingNeighbours() { m_pPrevious = Install(this); }
	~RecordingNeighbours() override { Install(m_pPrevious); }

	TINT GetNumPlayers() override { return m_iPlayers; }
	TBOOL IsMultiPlayerLevel() override { return m_bMultiPlayerLevel; }
	void PlayInkHudTimeline(const TCHAR* a_szStart, const TCHAR* a_szEnd) override
	{
		// Start and end are joined into one string, such as "Inked/EndInked", so a swapped or
		// missing half shows up in a single comparison.
		m_vecTimelines.push_back(std::string(a_szStart) + "/" + a_szEnd);
	}
	void OnColourChanged(APlomEntity* a_pHero, TUINT a_uiColour) override
	{
		m_pNotified = a_pHero;
		m_vecColours.push_back(a_uiColour);
	}

	TINT m_iPlayers = 1;
	TBOOL m_bMultiPlayerLevel = TFALSE;
	std::vector<std::string> m_vecTimelines;
	std::vector<TUINT> m_vecColours;
	APlomEntity* m_pNotified = nullptr;

private:
	APlomNeighbours* m_pPrevious;
};

TEST(APlomColourComponentMixing, BasicColoursMixByTheirPrimaries)
{
	// Rows: current colour, columns: paint added.
	const TUINT aaExpected[8][8] = {
	    {0, 1, 2, 3, 4, 5, 6, 7}, {1, 1, 3, 3, 5, 5, 7, 7}, {2, 3, 2, 3, 6, 7, 6, 7}, {3, 1, 2, 3, 7, 5, 6, 7},
	    {4, 5, 6, 7, 4, 5, 6, 7}, {5, 1, 7, 3, 4, 5, 6, 7}, {6, 7, 2, 3, 4, 5, 6, 7}, {7, 1, 2, 3, 4, 5, 6, 7},
	};
	// The table follows the bits 1, 2 and 4. Adding 0 keeps the colour. A current colour of one
	// bit or none takes the union, so 1 + 2 = 3. A two-bit colour becomes 7 only with its missing
	// bit, so 3 + 4 = 7, and is otherwise replaced, so 3 + 5 = 5. From 7 the new paint replaces
	// it: 7 + 1 = 1.
	for (TUINT a = 0; a < 8; a++) {
		for (TUINT b = 0; b < 8; b++) {
			EXPECT_EQ(Colour::MixColours(a, b), aaExpected[a][b]) << a << " + " << b;
			// Under ink the same rule holds for the basic colour, and the ink stays.
			EXPECT_EQ(Colour::MixColours(Colour::COLOUR_InkBit | a, b), Colour::COLOUR_InkBit | aaExpected[a][b])
			    << "ink over " << a << " + " << b;
		}
	}
}

// The first row takes the low three bits through the basic table and keeps bit 16: 18 + 1 is 2 + 1
// = 3 under ink, giving 19, and 19 + 1 is 3 + 1 = 1, giving 17. A current colour from 8 to 15 does
// not mix: 9 + 0 gives 0, where a basic colour would have stayed.
TEST(APlomColourComponentMixing, InkAndFurtherColoursReplace)
{
	struct Case
	{
		TUINT m_uiCurrent, m_uiAdded, m_uiResult;
	};
	const Case aCases[] = {
	    {16, 2, 18}, {18, 1, 19}, {19, 1, 17}, {16, 4, 20}, // paint absorbed while inked mixes under the ink
	    {0, 16, 16},  {7, 16, 16}, {20, 16, 16}, {12, 16, 16}, // ink replaces anything
	    {16, 8, 8},   {20, 15, 15}, {3, 9, 9},   {9, 3, 3},  {9, 0, 0}, {9, 12, 12},
	};
	for (const Case& r : aCases) {
		EXPECT_EQ(Colour::MixColours(r.m_uiCurrent, r.m_uiAdded), r.m_uiResult)
		    << r.m_uiCurrent << " + " << r.m_uiAdded;
	}
}

// The step, not the result, is truncated, so a falling byte rounds up and a rising one down. At
// 0.25 the step is 63.75, cut to 63: 0xFF falls to 192 (0xC0) and 0x00 rises to 63 (0x3F). Factors
// outside 0 to 1 are clamped to the nearer end.
TEST(APlomColourComponentMixing, LerpTruncatesEachByteTowardItsStart)
{
	EXPECT_EQ(Colour::LerpColour(0x00000000, 0xFFFFFFFF, 0.5f), 0x7F7F7F7Fu);
	EXPECT_EQ(Colour::LerpColour(0x10203040, 0x00000000, 0.5f), 0x08101820u);
	EXPECT_EQ(Colour::LerpColour(0x11223344, 0x55667788, -2.0f), 0x11223344u);
	EXPECT_EQ(Colour::LerpColour(0x11223344, 0x55667788, 3.0f), 0x55667788u);
	EXPECT_EQ(Colour::LerpColour(0xFF000000, 0x000000FF, 0.25f), 0xC000003Fu);
}

TEST(APlomColourComponentMixing, RandomColoursAreBasicColours)
{
	// Not used by name: it has to exist during the loop so that the draws have the game's random
	// source behind them.
	ARandom oRandom;
	std::set<TUINT> setSeen;
	// With seven evenly drawn values, the chance that 2000 draws miss one is far too small to make
	// the set check below flaky.
	for (int i = 0; i < 2000; i++) {
		const TUINT uiColour = Colour::GetRandomColour();
		ASSERT_GE(uiColour, 1u);
		ASSERT_LE(uiColour, 7u);
		setSeen.insert(uiColour);
	}
	EXPECT_EQ(setSeen.size(), 7u);
}

TEST(APlomColourComponentMixing, TheRainbowVisitsSevenColoursAndReturns)
{
	std::vector<TUINT> vecVisited;
	TUINT uiColour = Colour::COLOUR_YELLOW;
	for (int i = 0; i < 7; i++) {
		vecVisited.push_back(uiColour);
		uiColour = Colour::GetNextRainbowColour(uiColour);
	}
	EXPECT_EQ(uiColour, TUINT(Colour::COLOUR_YELLOW));
	EXPECT_EQ(vecVisited, (std::vector<TUINT>{1, 7, 3, 2, 6, 4, 5}));
	// A colour outside 1 to 7 has no place in the ring and enters it at 5, from where the next
	// step leads to yellow.
	for (TUINT uiOther : {0u, 8u, 12u, 15u, 16u, 20u}) EXPECT_EQ(Colour::GetNextRainbowColour(uiOther), 5u) << uiOther;
}

class APlomColourComponentTest : public testing::Test
{
protected:
	// Members are built in the order of declaration and destroyed in reverse. The recorder has to
	// stay first so that it is installed before the hero exists and is still there when the hero
	// goes.
	RecordingNeighbours m_oNeighbours;
	APlomEntity m_oHero;
	Colour m_oColour{&m_oHero};
};

TEST_F(APlomColourComponentTest, TheHudShowsInkByThePaintAndTheExactInkColour)
{
	struct Step
	{
		bool m_bSet;
		TUINT m_uiPaint;
		TUINT m_uiResult;
		const char* m_szTimeline; // null: none
	};
	// The steps chain: each starts from the colour the one before left. Going in needs paint 16
	// and a current colour other than exactly 16; coming out needs a current colour of exactly 16
	// and a different result. That is why 18 + 9 loses its ink without a timeline.
	const Step aSteps[] = {
	    {false, 16, 16, "Inked/EndInked"},
	    {false, 16, 16, nullptr}, // already exactly ink
	    {false, 4, 20, "FromInked/EndFromInked"}, // still inked, but the colour was exactly 16
	    {false, 16, 16, "Inked/EndInked"}, // 20 is not exactly 16
	    {false, 2, 18, "FromInked/EndFromInked"},
	    {false, 9, 9, nullptr},
	    {true, 16, 16, "Inked/EndInked"},
	    {true, 3, 3, "FromInked/EndFromInked"},
	};
	for (const Step& r : aSteps) {
		m_oNeighbours.m_vecTimelines.clear();
		if (r.m_bSet)
			m_oColour.SetColour(r.m_uiPaint);
		else
			m_oColour.AddColour(r.m_uiPaint);
		EXPECT_EQ(m_oColour.GetColour(), r.m_uiResult) << r.m_uiPaint;
		const std::vector<std::string> vecExpected =
		    r.m_szTimeline != nullptr ? std::vector<std::string>{r.m_szTimeline} : std::vector<std::string>{};
		EXPECT_EQ(m_oNeighbours.m_vecTimelines, vecExpected) << r.m_uiPaint << " giving " << r.m_uiResult;
	}
	EXPECT_EQ(m_oNeighbours.m_pNotified, &m_oHero);
	// This list is not cleared between steps. The second 16 shows that the notice is sent even
	// when the colour stays the same.
	EXPECT_EQ(m_oNeighbours.m_vecColours, (std::vector<TUINT>{16, 16, 20, 16, 18, 9, 16, 3}));
}

TEST_F(APlomColourComponentTest, NoInkTimelineWithTwoPlayersOrOnAMultiplayerLevel)
{
	// All four changes below would play a timeline for one player on an ordinary level: 0 to 16,
	// 16 to 17, 17 to 16 and 16 to 0. Two are made under each condition, so either condition alone
	// has to silence both directions.
	m_oNeighbours.m_iPlayers = 2;
	m_oColour.AddColour(16);
	m_oColour.AddColour(1);
	m_oNeighbours.m_iPlayers = 1;
	m_oNeighbours.m_bMultiPlayerLevel = TTRUE;
	m_oColour.AddColour(16);
	m_oColour.SetColour(0);
	EXPECT_TRUE(m_oNeighbours.m_vecTimelines.empty());
	EXPECT_EQ(m_oColour.GetColour(), 0u);
}

TEST_F(APlomColourComponentTest, ValuesNoTableHoldsAreRefused)
{
	m_oColour.SetColour(3);
	for (TUINT uiBad : {24u, 32u, 255u}) {
		VarenTest::AssertCapture oCapture;
		m_oColour.SetColour(uiBad);
		EXPECT_EQ(m_oColour.GetColour(), 3u) << uiBad;
		EXPECT_EQ(oCapture.Count(), 1u) << uiBad;
	}
	// Adding is stricter than setting: 17 and 20 can be held, as ink over a basic colour, but
	// cannot be added as paint.
	for (TUINT uiBad : {17u, 20u, 32u}) {
		VarenTest::AssertCapture oCapture;
		m_oColour.AddColour(uiBad);
		EXPECT_EQ(m_oColour.GetColour(), 3u) << uiBad;
		// Starting from 0 proves that GetMixedColour writes its output even for refused paint: it
		// gives the entry of the colour held, 3. It asserts as well, hence the count of 2.
		TUINT32 uiARGB = 0;
		m_oColour.GetMixedColour(uiARGB, uiBad);
		EXPECT_EQ(uiARGB, Colour::s_auiPaintColours[3]) << uiBad;
		EXPECT_EQ(oCapture.Count(), 2u) << uiBad;
	}
	// Ink over a basic colour is a colour the hero holds.
	m_oColour.SetColour(20);
	EXPECT_EQ(m_oColour.GetColour(), 20u);
	EXPECT_EQ(m_oColour.GetColourARGB(), 0xFF2A2718u);
	// The two notices are for the accepted 3 and 20; a refused value sends none.
	EXPECT_EQ(m_oNeighbours.m_vecColours.size(), 2u);
}

// The answers follow the mixing rules: 3 + 4 looks up 7, 16 + 4 looks up 20, and 16 + 11 looks up
// 11, because a further colour replaces ink.
TEST_F(APlomColourComponentTest, TheMixedColourIsLookedUpWithInkAsBlack)
{
	m_oColour.SetColour(3);
	TUINT32 uiARGB = 0;
	m_oColour.GetMixedColour(uiARGB, 4);
	EXPECT_EQ(uiARGB, 0xFF706741u); // brown
	m_oColour.SetColour(16);
	m_oColour.GetMixedColour(uiARGB, 4);
	EXPECT_EQ(uiARGB, 0xFF2A2718u); // 20, ink
	m_oColour.GetMixedColour(uiARGB, 11);
	EXPECT_EQ(uiARGB, 0xFF7342BAu);
	EXPECT_EQ(m_oColour.GetColour(), 16u) << "asking changes nothing";
}

TEST_F(APlomColourComponentTest, ResetReturnsToTheStartColour)
{
	m_oColour.SetPlayerColours(4, 9);
	m_oColour.SetColour(6);
	m_oColour.OnUpdate(3.0f);
	m_oColour.Reset();
	EXPECT_EQ(m_oColour.GetColour(), 4u);
	EXPECT_EQ(m_oColour.GetMPColour(), 9u);
	EXPECT_EQ(m_oColour.GetPulsePosition(), 0.0f);
	EXPECT_EQ(m_oColour.GetPulseColourA(), 0u);
	EXPECT_EQ(m_oColour.GetRainbowColour(), 0u);
}

TEST_F(APlomColourComponentTest, InRainbowModeTheHueRunsRoundTheCircle)
{
	APlomEntityTestAccess::Flags(m_oHero) |= APlomEntity::BFLAG_RAINBOW;
	m_oColour.OnUpdate(1.0f);
	EXPECT_FLOAT_EQ(m_oColour.GetHue(), 180.0f);
	EXPECT_EQ(m_oColour.GetRainbowColour(), 0x0000FFFFu) << "cyan, alpha byte 0";
	// The hue gains 180 degrees a second and wraps at 360: 180 + 1.5 * 180 = 450, which is 90.
	m_oColour.OnUpdate(1.5f);
	EXPECT_FLOAT_EQ(m_oColour.GetHue(), 90.0f);
	// The mask leaves out the red byte, which is about half at this hue and would tie the test to
	// a rounding.
	EXPECT_EQ(m_oColour.GetRainbowColour() & 0xFF00FFFFu, 0x0000FF00u) << "yellow-green";
	APlomEntityTestAccess::Flags(m_oHero) &= ~TUINT32(APlomEntity::BFLAG_RAINBOW);
	m_oColour.OnUpdate(1.0f);
	EXPECT_FLOAT_EQ(m_oColour.GetHue(), 90.0f) << "held outside rainbow mode";
}

// The tints pulse between the ends of the colour's interpolation pair from the loaded properties.
class APlomColourTintTest : public APlomColourComponentTest
{
protected:
	void SetUp() override
	{
		VarenFormats::PlomPropertiesSpec oSpec = VarenFormats::DefaultPlomProperties();
		// The pair of colour n lies at 2n and 2n + 1, so colour 5 uses entries 10 and 11. The ends
		// differ only in blue, 0 against 200, which keeps the pulse values easy to work out.
		std::vector<uint32_t>& rPairs = oSpec.m_mapColours["PlomColourInterpolationMap"];
		rPairs[2 * 5] = 0xFF000000;
		rPairs[2 * 5 + 1] = 0xFF0000C8;
		oSpec.m_mapColours["TreeColourMap"][3] = 0xFF010203;
		oSpec.m_mapColours["LandmarkGlowColourMap"][4] = 0xFF040506;
		oSpec.m_mapColours["EnemyBodyColourMap"][5] = 0xFF070809;
		oSpec.m_mapColours["EnemyLightColourMap"][5] = 0xFF0A0B0C;
		oSpec.m_mapColours["LockedBuildingColour"][0] = 0xFF0D0E0F;
		VarenFormats::RecordImage oImage;
		VarenFormats::WritePlomProperties(oImage, oSpec);
		m_oFiles.Add("props.vrb", oImage);
		ASSERT_EQ(m_oVRB.Load("props.vrb", 0), Varen::TVRB::ERROR_OK);
		ASSERT_TRUE(APlomProperties::Load(&m_oVRB));
	}
	// Runs before the members are destroyed, so the properties are released while m_oVRB still
	// exists. One test unloads in its own body as well, so a second Unload has to be accepted.
	void TearDown() override { APlomProperties::Unload(); }

	GameTest::ContainerFiles m_oFiles;
	Varen::TVRB m_oVRB;
};

TEST_F(APlomColourTintTest, ThePulseSwingsTenSecondsEachWay)
{
	m_oColour.SetColour(5);
	EXPECT_EQ(m_oColour.GetPulseColourA(), 0xFF000000u);
	EXPECT_EQ(m_oColour.GetPulseColourB(), 0xFF0000C8u);
	// A runs from the pair's start to its end while B runs the other way. At 0.25 the step is 50
	// of 200, so A has blue 50 (0x32) and B has 150 (0x96).
	m_oColour.OnUpdate(2.5f);
	EXPECT_FLOAT_EQ(m_oColour.GetPulsePosition(), 0.25f);
	EXPECT_EQ(m_oColour.GetPulseColourA(), 0xFF000032u);
	EXPECT_EQ(m_oColour.GetPulseColourB(), 0xFF000096u);
	// 0.25 + 0.8 would be 1.05. The excess is dropped rather than reflected, so the fall starts
	// from exactly 1.
	m_oColour.OnUpdate(8.0f); // past the top: held at 1, then falling
	EXPECT_FLOAT_EQ(m_oColour.GetPulsePosition(), 1.0f);
	m_oColour.OnUpdate(5.0f);
	EXPECT_FLOAT_EQ(m_oColour.GetPulsePosition(), 0.5f);
	EXPECT_EQ(m_oColour.GetHue(), 0.0f) << "the hue runs in rainbow mode only";
	EXPECT_EQ(m_oColour.GetRainbowColour(), 0u);
}

TEST_F(APlomColourTintTest, InkHasNoPairAndPulsesOnItsOwnColour)
{
	// 21 is ink over 5, the colour whose pair SetUp fills in. That pair must not show through the
	// ink.
	for (TUINT uiInk : {16u, 21u}) {
		m_oColour.SetColour(uiInk);
		m_oColour.OnUpdate(3.0f);
		EXPECT_EQ(m_oColour.GetPulseColourA(), 0xFF2A2718u) << uiInk;
		EXPECT_EQ(m_oColour.GetPulseColourB(), 0xFF2A2718u) << uiInk;
	}
	EXPECT_EQ(GetPlomBodyColourMap()[1], 0xFFF1D507u);
	EXPECT_NE(GetPlomLightColourMap(), nullptr);
}

TEST_F(APlomColourTintTest, ThePaintWorldsColourTablesAreTheHerosWhileItsPropertiesAreLoaded)
{
	APaintNeighbours& rWorld = APaintNeighbours::Get();
	EXPECT_EQ(rWorld.GetTreeColour(3), 0xFF010203u);
	EXPECT_EQ(rWorld.GetLandmarkGlowColour(4), 0xFF040506u);
	EXPECT_EQ(rWorld.GetPaintAmbientColour(5), 0xFF070809u);
	EXPECT_EQ(rWorld.GetPaintLightColour(5), 0xFF0A0B0Cu);
	EXPECT_EQ(rWorld.GetLockedBuildingColour(), 0xFF0D0E0Fu);
	// The maps hold no ink: ink takes its bright colour.
	EXPECT_EQ(rWorld.GetTreeColour(16), 0xFF2A2718u);
	EXPECT_EQ(rWorld.GetBrightColour(6), 0xFFA582BCu);
	EXPECT_EQ(rWorld.GetBrightColour(0x14), 0xFF2A2718u);
	EXPECT_EQ(rWorld.GetBrightColour(0), 0x00FFFFFFu);
	// An index outside the table gives opaque white, which differs from colour 0 only in its alpha
	// byte.
	EXPECT_EQ(rWorld.GetBrightColour(-1), 0xFFFFFFFFu);
	EXPECT_EQ(rWorld.GetBrightColour(40), 0xFFFFFFFFu);

	// The same getters must now answer from built-in defaults, which differ from the values SetUp
	// wrote, so a stale table would be noticed.
	APlomProperties::Unload();
	EXPECT_EQ(rWorld.GetTreeColour(3), 0xFF668527u);
	EXPECT_EQ(rWorld.GetLandmarkGlowColour(4), 0xFFAE280Du);
	EXPECT_EQ(rWorld.GetPaintAmbientColour(5), 0xFFF38701u);
	EXPECT_EQ(rWorld.GetLockedBuildingColour(), 0xFF808080u);
	EXPECT_EQ(rWorld.GetRandomColour(), 1) << "without the game's random source";
	ARandom oRandom;
	const TINT iRandom = rWorld.GetRandomColour();
	EXPECT_TRUE(iRandom >= 1 && iRandom <= 7) << iRandom;
}

} // namespace
