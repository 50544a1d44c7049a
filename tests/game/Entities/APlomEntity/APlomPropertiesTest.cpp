/*
 * Checks how the hero's property container becomes the records the game reads: derived values,
 * colour maps, refusals with their log lines, and unloading. A test edits a default spec, the
 * fixture writes it out as a container held in memory, and the loader's results are read back
 * through static getters. Those getters serve state shared by the whole process, so the fixture
 * unloads after each test. The last two tests go through the level's data block instead of handing
 * a container to the loader.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Varen/TUtil.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/PlomPropertiesWriter.h"

using VarenFormats::PlomPropertiesSpec;
using VarenFormats::RecordImage;

namespace {

// Serves the properties container from memory and collects the log.
class APlomPropertiesTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_oLog.Clear();
	}
	void TearDown() override
	{
		// The records are static and the ribbon record points into the container, so they are
		// dropped here, before the fixture's members are destroyed.
		APlomProperties::Unload();
	}

	// Turns a spec into a loaded container. The result is always the same member, so a second call
	// closes and replaces what an earlier reference shows. A test that loads one container twice
	// has to keep the reference instead of calling again.
	Varen::TVRB& Container(const PlomPropertiesSpec& a_rSpec)
	{
		RecordImage oImage;
		// Something before the records, so that no symbol sits at offset 0.
		oImage.AppendWord(7);
		VarenFormats::WritePlomProperties(oImage, a_rSpec);
		m_oFiles.Add("props.vrb", oImage);
		m_oVRB.Close();
		// EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be
		// used in a function that returns one.
		EXPECT_EQ(m_oVRB.Load("props.vrb", 0), Varen::TVRB::ERROR_OK);
		return m_oVRB;
	}

	// Looks for a level 2 entry containing the text anywhere, so callers pass only the telling
	// part of a message. How many lines were logged is checked separately.
	bool LoggedError(const std::string& a_strText) const
	{
		for (const auto& rEntry : m_oLog.Lines())
			if (rEntry.m_iLevel == 2 && rEntry.m_strMessage.find(a_strText) != std::string::npos) return true;
		return false;
	}

	GameTest::ContainerFiles m_oFiles;
	Varen::TVRB m_oVRB;
	VarenTest::LogCapture m_oLog;
};

TEST_F(APlomPropertiesTest, LoadingDerivesTheBodyAndJumpValues)
{
	PlomPropertiesSpec oSpec = VarenFormats::DefaultPlomProperties();
	// Size 2 has radius 1 and the mass of its own volume, 4/3 pi = 4.18879, so its density must
	// come out as 1. Size 3 gets a different number for each factor, so that a product taken with
	// the wrong one shows.
	oSpec.SetSizeFloat(2, PlomPropertiesSpec::SIZE_Radius, 1.0f);
	oSpec.SetSizeFloat(2, PlomPropertiesSpec::SIZE_Mass, 4.18879f);
	oSpec.SetSizeFloat(3, PlomPropertiesSpec::SIZE_Radius, 2.0f);
	oSpec.SetSizeFloat(3, PlomPropertiesSpec::SIZE_Mass, 3.0f);
	oSpec.SetSizeFloat(3, PlomPropertiesSpec::SIZE_SpringStiffness, 100.0f);
	oSpec.SetSizeFloat(3, PlomPropertiesSpec::SIZE_RollTorque, 5.0f);
	oSpec.SetSizeFloat(3, PlomPropertiesSpec::SIZE_RollImpulse, 7.0f);
	oSpec.SetSizeFloat(3, PlomPropertiesSpec::SIZE_MaxSpeed, 30.0f);
	oSpec.SetSizeFloat(3, PlomPropertiesSpec::SIZE_SlamRadius, 4.0f);
	oSpec.SetCommonFloat(PlomPropertiesSpec::COMMON_WallClimbHeight, 10.0f);
	oSpec.SetCommonFloat(PlomPropertiesSpec::COMMON_WallJumpDistance, 20.0f);
	oSpec.SetCommonFloat(PlomPropertiesSpec::COMMON_WallJumpAngleBlend, 90.0f);
	oSpec.SetCommonFloat(PlomPropertiesSpec::COMMON_InkedPenalty, 0.05f);
	ASSERT_TRUE(APlomProperties::Load(&Container(oSpec)));
	EXPECT_TRUE(m_oLog.Lines().empty());

	EXPECT_NEAR(APlomProperties::GetSizeProperties(2)->m_fDensity, 1.0f, 1e-6f);
	const PlomEntityProperties& rSize = *APlomProperties::GetSizeProperties(3);
	// The volume grows with the cube of the radius: 4.18879 x 8 = 33.51, and 3 / 33.51 is about
	// 0.0895.
	EXPECT_FLOAT_EQ(rSize.m_fDensity, 3.0f / (4.18879f * 8.0f));
	// The torque takes both radius and mass, 2 x 3 x 5 = 30, while the impulse below takes the
	// mass alone, 3 x 7 = 21.
	EXPECT_FLOAT_EQ(rSize.m_fRollTorque, 2.0f * 3.0f * 5.0f);
	EXPECT_FLOAT_EQ(rSize.m_fRollImpulse, 21.0f);
	// The spin limit is the top speed over the radius, 30 / 2 = 15. The slam radius is stored in
	// radii, so 4 becomes 4 x 2 = 8.
	EXPECT_FLOAT_EQ(rSize.m_fMaxSpin, 15.0f);
	EXPECT_FLOAT_EQ(rSize.m_fSlamRadius, 8.0f);
	// Stored per unit of mass: 100 x 3 = 300. Radius and mass themselves pass through unchanged.
	EXPECT_FLOAT_EQ(rSize.m_fSpringStiffness, 300.0f);
	EXPECT_FLOAT_EQ(rSize.m_fRadius, 2.0f);
	EXPECT_FLOAT_EQ(rSize.m_fMass, 3.0f);

	const PlomEntityCommonProperties& rCommon = *APlomProperties::GetCommonProperties();
	// Both speeds use the factor 80: the height gives sqrt(2 x 80 x 10) = 40 and the distance
	// gives sqrt(80 x 20) = 40.
	EXPECT_FLOAT_EQ(rCommon.m_fJumpSpeed, 40.0f);
	EXPECT_FLOAT_EQ(rCommon.m_fWallJumpSpeed, 40.0f);
	// The 90 degrees are cut to 80 before the conversion to radians, giving about 1.396.
	EXPECT_FLOAT_EQ(rCommon.m_fWallJumpAngleBlend, 80.0f * 3.14159265f / 180.0f);
	// The penalty is raised before the inked speeds are taken from it.
	EXPECT_FLOAT_EQ(rCommon.m_fInkedPenalty, 0.1f);
	// The penalty scales the height, 10 x 0.1 = 1, for a speed of about 12.65. Taken from the
	// stored 0.05 it would be about 8.94.
	EXPECT_FLOAT_EQ(rCommon.m_fInkedJumpSpeed, std::sqrt(2.0f * 80.0f * 1.0f));
	EXPECT_FLOAT_EQ(rCommon.m_fInkedWallJumpSpeed, std::sqrt(20.0f * 0.1f * 80.0f));
	EXPECT_EQ(rCommon.m_bCanStickToWalls, 1);
	EXPECT_EQ(rCommon.m_uiFloatPoints, 10u);
}

TEST_F(APlomPropertiesTest, AnAngleBelowTheLimitIsOnlyConverted)
{
	PlomPropertiesSpec oSpec = VarenFormats::DefaultPlomProperties();
	oSpec.SetCommonFloat(PlomPropertiesSpec::COMMON_WallJumpAngleBlend, 30.0f);
	ASSERT_TRUE(APlomProperties::Load(&Container(oSpec)));
	EXPECT_FLOAT_EQ(APlomProperties::GetCommonProperties()->m_fWallJumpAngleBlend, 30.0f * 3.14159265f / 180.0f);
}

TEST_F(APlomPropertiesTest, ANonPositiveInkedPenaltyIsReportedAndRaised)
{
	PlomPropertiesSpec oSpec = VarenFormats::DefaultPlomProperties();
	oSpec.SetCommonFloat(PlomPropertiesSpec::COMMON_InkedPenalty, -1.0f);
	// Has to exist before the load, which raises the assertion. Unlike the broken fields further
	// down, a bad penalty is repaired and the load still succeeds.
	VarenTest::AssertCapture oCapture;
	ASSERT_TRUE(APlomProperties::Load(&Container(oSpec)));
	EXPECT_TRUE(oCapture.Saw("m_fInkedPenalty > 0.0f"));
	EXPECT_FLOAT_EQ(APlomProperties::GetCommonProperties()->m_fInkedPenalty, 0.1f);
}

TEST_F(APlomPropertiesTest, EveryMapReadsItsColoursWithTheFirstAndThirdBytesExchanged)
{
	PlomPropertiesSpec oSpec = VarenFormats::DefaultPlomProperties();
	// The writer stores 0xB3B2B1B0 ... as the bytes 0x11 0x22 0x33 0x44 of each colour.
	const uint8_t aStored[4] = {0x11, 0x22, 0x33, 0x44};
	uint32_t uiStoredWord;
	std::memcpy(&uiStoredWord, aStored, 4);
	// Read as a word, the stored bytes are 0x44332211. Exchanging the first and third gives 33 22
	// 11 44, which is 0x44112233.
	const uint32_t uiColour = 0x44112233; // b2 b1 b0 b3 read as a little-endian word
	// Fills every map at its own length with one colour, so that whichever entry is looked at has
	// the same expected value.
	for (auto& rEntry : oSpec.m_mapColours) rEntry.second.assign(rEntry.second.size(), uiColour);
	Varen::TVRB& rVRB = Container(oSpec);
	for (const auto& rSymbol : PlomPropertiesSpec::ColourSymbols()) {
		const uint32_t* puiStored = static_cast<const uint32_t*>(rVRB.GetSymbol(rSymbol.first.c_str()));
		ASSERT_NE(puiStored, nullptr) << rSymbol.first;
		// The second value of the pair is the map's entry count, so this looks at the last entry
		// and shows that the writer converted the map to its end.
		EXPECT_EQ(puiStored[rSymbol.second - 1], uiStoredWord) << rSymbol.first;
	}

	ASSERT_TRUE(APlomProperties::Load(&rVRB));
	for (TINT i = 0; i < APlomProperties::MAP_NumOf; i++) {
		const TUINT32* puiMap = APlomProperties::GetColourMap(APlomProperties::ColourMap(i));
		ASSERT_NE(puiMap, nullptr) << i;
		EXPECT_EQ(puiMap[0], uiColour) << i;
		EXPECT_EQ(puiMap[15], uiColour) << i;
	}
	EXPECT_EQ(APlomProperties::GetInterpolationMap()[31], uiColour);
	TUINT32 uiLocked = 0;
	ASSERT_TRUE(APlomProperties::GetLockedBuildingColour(uiLocked));
	EXPECT_EQ(uiLocked, uiColour);
}

TEST_F(APlomPropertiesTest, ASecondLoadOfTheSameContainerChangesNothing)
{
	Varen::TVRB& rVRB = Container(VarenFormats::DefaultPlomProperties());
	const void* pStored = rVRB.GetSymbol(APlomProperties::SYMBOL_Common);
	// Copied before the first load, so that a loader converting the record in place would be
	// caught by the last comparison.
	std::vector<uint8_t> vecStored(static_cast<const uint8_t*>(pStored), static_cast<const uint8_t*>(pStored) + 296);
	ASSERT_TRUE(APlomProperties::Load(&rVRB));
	// Copies rather than pointers: the getters point at the loader's own records, and a pointer
	// kept across the second load could end up comparing a record with itself.
	const PlomEntityCommonProperties oCommon = *APlomProperties::GetCommonProperties();
	const PlomEntityProperties oSize = *APlomProperties::GetSizeProperties(10);
	const TUINT32 uiBody = APlomProperties::GetColourMap(APlomProperties::MAP_Body)[1];

	ASSERT_TRUE(APlomProperties::Load(&rVRB));
	// Catches a load that scales values already scaled: with a mass of 3, a roll impulse of 21
	// would become 63.
	EXPECT_EQ(std::memcmp(APlomProperties::GetCommonProperties(), &oCommon, sizeof(oCommon)), 0);
	EXPECT_EQ(std::memcmp(APlomProperties::GetSizeProperties(10), &oSize, sizeof(oSize)), 0);
	EXPECT_EQ(APlomProperties::GetColourMap(APlomProperties::MAP_Body)[1], uiBody);
	EXPECT_EQ(uiBody, 0xFFF1D507u);
	// The container keeps what it was loaded with.
	EXPECT_EQ(std::memcmp(pStored, vecStored.data(), vecStored.size()), 0);
}

TEST_F(APlomPropertiesTest, UnloadingClearsEveryRecordAndAllFourteenMaps)
{
	ASSERT_TRUE(APlomProperties::Load(&Container(VarenFormats::DefaultPlomProperties())));
	// Something has to be present first, or the nulls after Unload would prove nothing.
	EXPECT_NE(APlomProperties::GetRibbonProperties(), nullptr);
	EXPECT_EQ(APlomProperties::GetZTargetPriority(37)[0], 37);
	EXPECT_EQ(APlomProperties::GetZTargetPriority(37)[2], 2);
	APlomProperties::Unload();
	EXPECT_FALSE(APlomProperties::IsLoaded());
	EXPECT_EQ(APlomProperties::GetCommonProperties(), nullptr);
	EXPECT_EQ(APlomProperties::GetNumSizes(), 0);
	EXPECT_EQ(APlomProperties::GetRibbonProperties(), nullptr);
	EXPECT_EQ(APlomProperties::GetAnimationProperties(), nullptr);
	// Category 0 is valid while the records are loaded, so the null comes from the unloading and
	// not from the range check.
	EXPECT_EQ(APlomProperties::GetZTargetPriority(0), nullptr);
	for (TINT i = 0; i < APlomProperties::MAP_NumOf; i++)
		EXPECT_EQ(APlomProperties::GetColourMap(APlomProperties::ColourMap(i)), nullptr) << i;
	EXPECT_EQ(APlomProperties::GetInterpolationMap(), nullptr);
	TUINT32 uiLocked = 0;
	EXPECT_FALSE(APlomProperties::GetLockedBuildingColour(uiLocked));
}

TEST_F(APlomPropertiesTest, SizesAndCategoriesOutsideTheRecordsGiveNull)
{
	ASSERT_TRUE(APlomProperties::Load(&Container(VarenFormats::DefaultPlomProperties())));
	EXPECT_NE(APlomProperties::GetSizeProperties(10), nullptr);
	// The valid sizes run from 0 to 10, so these are the nearest indices outside on either side.
	// Each pass has its own capture, so one index cannot answer for the other.
	for (TINT iSize : {-1, 11}) {
		VarenTest::AssertCapture oCapture;
		EXPECT_EQ(APlomProperties::GetSizeProperties(iSize), nullptr) << iSize;
		EXPECT_TRUE(oCapture.Saw("a_iSize < ms_iNumSizes")) << iSize;
	}
	// Category 37 is the last valid one. Here the test asks for exactly one assertion and leaves
	// its text open.
	for (TINT iCategory : {-1, 38}) {
		VarenTest::AssertCapture oCapture;
		EXPECT_EQ(APlomProperties::GetZTargetPriority(iCategory), nullptr) << iCategory;
		EXPECT_EQ(oCapture.Count(), 1u) << iCategory;
	}
}

TEST_F(APlomPropertiesTest, AContainerMissingASymbolIsRefusedNamingIt)
{
	std::vector<std::string> vecSymbols = {
	    "PlomEntityCommonProperties", "PlomEntityProperties",     "NumPlomEntitySizes",      "PlomRibbonProperties",
	    "PlomZTargetPriorities",      "NumPlomZTargetPriorities", "PlomAnimationProperties",
	};
	for (const auto& rSymbol : PlomPropertiesSpec::ColourSymbols()) vecSymbols.push_back(rSymbol.first);
	// Seven names above and fourteen colour symbols. A change in the writer's colour list stops
	// the test here instead of quietly changing what is covered.
	ASSERT_EQ(vecSymbols.size(), 21u);
	for (const std::string& rSymbol : vecSymbols) {
		m_oLog.Clear();
		PlomPropertiesSpec oSpec = VarenFormats::DefaultPlomProperties();
		oSpec.m_setOmit.insert(rSymbol);
		EXPECT_FALSE(APlomProperties::Load(&Container(oSpec))) << rSymbol;
		EXPECT_FALSE(APlomProperties::IsLoaded()) << rSymbol;
		EXPECT_TRUE(LoggedError(rSymbol + " is missing")) << rSymbol;
		// The loader names the missing symbol and logs nothing after it.
		EXPECT_EQ(m_oLog.Lines().size(), 1u) << rSymbol;
	}
}

using Spec = PlomPropertiesSpec;
using Break = std::function<void(Spec&)>;

// Captures by value, because the returned function runs long after these arguments are gone.
Break SizeField(size_t a_uiSize, uint32_t a_uiOffset, float a_fValue)
{
	return [=](Spec& s) { s.SetSizeFloat(a_uiSize, a_uiOffset, a_fValue); };
}

Break CommonField(uint32_t a_uiOffset, float a_fValue)
{
	return [=](Spec& s) { s.SetCommonFloat(a_uiOffset, a_fValue); };
}

TEST_F(APlomPropertiesTest, BrokenFieldsAreRefusedNamingTheField)
{
	const float fNaN = std::numeric_limits<float>::quiet_NaN();
	struct Case
	{
		const char* m_szName;
		Break m_fnBreak;
		const char* m_szLogged;
	};
	const char* const szStick = "m_fStickOuterThreshold is not above m_fStickInnerThreshold";
	// The ten-record case changes only the vector and the count follows it; setting m_iNumSizes
	// makes the count disagree with the records. The NaN radius is there because every ordering
	// comparison with NaN is false, so a check for "at most 0" would let it pass. Equal stick
	// thresholds are refused as well as crossed ones: the outer has to be strictly above the
	// inner.
	const Case aCases[] = {
	    {"ten size records", [](Spec& s) { s.m_vecSizes.resize(10); }, "NumPlomEntitySizes is 10"},
	    {"count above the records", [](Spec& s) { s.m_iNumSizes = 4000; }, "PlomEntityProperties holds fewer"},
	    {"count negative", [](Spec& s) { s.m_iNumSizes = -1; }, "NumPlomEntitySizes is -1"},
	    {"37 priorities", [](Spec& s) { s.m_vecPriorities.resize(37); }, "instead of 37"},
	    {"39 priorities", [](Spec& s) { s.m_vecPriorities.resize(39); }, "instead of 39"},
	    {"radius 0", SizeField(4, Spec::SIZE_Radius, 0.0f), "PlomEntityProperties[4].m_fRadius"},
	    {"rainbow radius NaN", SizeField(10, Spec::SIZE_Radius, fNaN), "PlomEntityProperties[10].m_fRadius"},
	    {"mass -1", SizeField(0, Spec::SIZE_Mass, -1.0f), "PlomEntityProperties[0].m_fMass"},
	    {"climb height 0", CommonField(Spec::COMMON_WallClimbHeight, 0.0f), "m_fWallClimbHeight is not above 0"},
	    {"wall-jump distance -2", CommonField(Spec::COMMON_WallJumpDistance, -2.0f),
	     "m_fWallJumpDistance is not above 0"},
	    {"stick thresholds equal", CommonField(Spec::COMMON_StickOuterThreshold, 0.2f), szStick},
	    {"stick thresholds crossed", CommonField(Spec::COMMON_StickInnerThreshold, 0.95f), szStick},
	};
	for (const Case& rCase : aCases) {
		// A good load first: a refused container must leave nothing of it either.
		ASSERT_TRUE(APlomProperties::Load(&Container(VarenFormats::DefaultPlomProperties())));
		// Drops whatever the good load logged, so that the single line counted below belongs to
		// the refusal.
		m_oLog.Clear();
		Spec oSpec = VarenFormats::DefaultPlomProperties();
		rCase.m_fnBreak(oSpec);
		EXPECT_FALSE(APlomProperties::Load(&Container(oSpec))) << rCase.m_szName;
		EXPECT_FALSE(APlomProperties::IsLoaded()) << rCase.m_szName;
		EXPECT_EQ(APlomProperties::GetColourMap(APlomProperties::MAP_Tree), nullptr) << rCase.m_szName;
		EXPECT_TRUE(LoggedError(rCase.m_szLogged)) << rCase.m_szName;
		EXPECT_EQ(m_oLog.Lines().size(), 1u) << rCase.m_szName;
	}
}

TEST_F(APlomPropertiesTest, TheLevelsBlockIsLoadedAndAReloadReadsTheFileAgain)
{
	PlomPropertiesSpec oSpec = VarenFormats::DefaultPlomProperties();
	RecordImage oFirst;
	VarenFormats::WritePlomProperties(oFirst, oSpec);
	m_oFiles.Add("data/Entities/PlomProperties.vrb", oFirst);
	ALevelInformation::LevelProperties oLevel{};
	oLevel.m_directory = "testlevel";
	ACurrentLevelInformation* pLevel = new ACurrentLevelInformation(&oLevel);
	pLevel->StartStreaming(TFALSE);
	EXPECT_FALSE(pLevel->IsStreaming()) << "without an asset loader every block loads at once";
	EXPECT_TRUE(APlomProperties::LoadProperties(TFALSE));
	// A copy, since the next call may fill the same record again.
	const PlomEntityProperties oFirstSize = *APlomProperties::GetSizeProperties(0);
	EXPECT_FLOAT_EQ(oFirstSize.m_fRadius, 1.0f);
	EXPECT_TRUE(APlomProperties::LoadProperties(TFALSE));
	EXPECT_EQ(std::memcmp(APlomProperties::GetSizeProperties(0), &oFirstSize, sizeof(oFirstSize)), 0);

	oSpec.SetSizeFloat(0, PlomPropertiesSpec::SIZE_Radius, 0.5f);
	RecordImage oEdited;
	VarenFormats::WritePlomProperties(oEdited, oSpec);
	// Same path with a radius of 0.5 in place of 1, so the value read afterwards tells whether the
	// file was read again or the loaded block was reused.
	m_oFiles.Add("data/Entities/PlomProperties.vrb", oEdited);
	EXPECT_TRUE(APlomProperties::LoadProperties(TTRUE));
	EXPECT_FLOAT_EQ(APlomProperties::GetSizeProperties(0)->m_fRadius, 0.5f);
	const Varen::TVRB* pBlock = pLevel->GetDataBlock(ACurrentLevelInformation::DATABLOCK_PlomProperties);
	// The ribbon record is used in place, so after a reload it has to point into the block the
	// level holds now, not into the one it replaced.
	EXPECT_EQ(APlomProperties::GetRibbonProperties(), pBlock->GetSymbol("PlomRibbonProperties"));
	// Before the blocks are released, because the ribbon record points into one of them.
	APlomProperties::Unload();
	pLevel->UnloadDataBlocks();
	delete pLevel;
}

// LoadProperties finds the level by itself, so this relies on no level existing; the test above
// deletes its own for that reason too.
TEST_F(APlomPropertiesTest, WithoutALevelNothingIsLoaded)
{
	EXPECT_FALSE(APlomProperties::LoadProperties(TFALSE));
	EXPECT_FALSE(APlomProperties::IsLoaded());
	EXPECT_TRUE(LoggedError("the data block is not loaded"));
}

} // namespace
