/*
 * Checks how entity data files are loaded and searched by symbol name. The fixture's helper builds
 * file images in memory and hands them to m_oFiles; a test then constructs an AEntityData, calls
 * Load, queries it and calls Unload. The two name tests use static functions alone and need
 * neither files nor an instance. Captured log lines and asserts tell a failure that is reported
 * from a broken invariant.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Varen/TUtil.h"
#include "game/Entities/AEntityData.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/EntityDataBuilder.h"

namespace {

class AEntityDataTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_oLog.Clear();
	}

	// Every file but the one given.
	void AddAllFiles(TINT a_iMissing = -1)
	{
		// The entity data image is registered whatever a_iMissing says; the skip in the loop below
		// covers just the files from FILE_PoseData on. The default of -1 matches none of them.
		VarenFormats::EntityDataBuilder oData;
		// Type name, class name and model name. The door's empty model name later reads back as a
		// null pointer, not as an empty string.
		oData.m_vecTypes = {{"ACiv", "ACiv", "civ_model"}, {"Door", "APropDoor", ""}};
		oData.m_vecBlankRecords = {{"GlobalData_ACharEntityData_EntityData", 4}};
		m_oFiles.Add(AEntityData::GetFileName(AEntityData::FILE_EntityData), oData.Build());
		VarenFormats::RecordImage oPoses;
		// A well-formed empty pose map: the civilians copy theirs when the data loads.
		const uint32_t uiMap = oPoses.AppendWord(0);
		oPoses.AppendPointer(VarenFormats::RecordImage::NULL_TARGET);
		oPoses.Symbol("ACiv_PoseMap_Main", uiMap);
		// One image serves all the remaining files, so ACiv_PoseMap_Main can be found in each of
		// them, not just in the pose maps.
		for (TINT i = AEntityData::FILE_PoseData; i < AEntityData::FILE_Count; i++)
			if (i != a_iMissing) m_oFiles.Add(AEntityData::GetFileName(AEntityData::FILE(i)), oPoses);
	}

	GameTest::ContainerFiles m_oFiles;
	VarenTest::LogCapture m_oLog;
};

TEST(AEntityDataNames, FileNamePartIsTheTextAfterTheLastSeparator)
{
	// The path ends at the last separator of either kind, whichever comes later. Without a
	// separator the whole text is the name; a trailing one leaves an empty name.
	const std::pair<const char*, const char*> aCases[] = {
		{"data/entities/ACiv", "ACiv"},   {"data\\entities\\ACiv", "ACiv"}, {"data\\entities/mixed\\Last", "Last"},
		{"data/entities\\x/Door", "Door"}, {"ACiv", "ACiv"},               {"data/entities/", ""},
		{"", ""},
	};
	for (const auto& rCase : aCases) EXPECT_STREQ(AEntityData::GetFileNamePart(rCase.first), rCase.second) << rCase.first;
}

TEST(AEntityDataNames, SymbolNamesThatDoNotFitAreRefused)
{
	char szBuffer[AEntityData::MAX_SYMBOL_NAME];
	ASSERT_TRUE(AEntityData::FormatSymbolName(szBuffer, sizeof(szBuffer), AEntityData::ENTITY_DATA_PATTERN, "data/entities/ACiv"));
	EXPECT_STREQ(szBuffer, "ACiv_data_EntityData");
	// 128 characters, terminator included: the name part can take 128 - 1 - 16.
	std::string strFits(AEntityData::MAX_SYMBOL_NAME - 1 - 16, 'a');
	// The pattern adds the 16 characters of _data_EntityData, so 111 letters make 127 and the
	// terminator fills the last byte.
	EXPECT_TRUE(AEntityData::FormatSymbolName(szBuffer, sizeof(szBuffer), AEntityData::ENTITY_DATA_PATTERN, strFits.c_str()));
	std::string strLong = "data/entities/" + std::string(4000, 'b');
	EXPECT_FALSE(AEntityData::FormatSymbolName(szBuffer, sizeof(szBuffer), AEntityData::ENTITY_DATA_PATTERN, strLong.c_str()));
	// A refused name leaves an empty string, not a cut one that could be mistaken for another
	// symbol.
	EXPECT_STREQ(szBuffer, "");
}

TEST_F(AEntityDataTest, LoadsTheSixFilesAndFindsSymbolsInEach)
{
	AddAllFiles();
	AEntityData oData;
	// Construction alone sets the singleton; Load has not run yet.
	EXPECT_EQ(AEntityData::GetSingleton(), &oData);
	EXPECT_TRUE(oData.Load());
	// The comparison covers order and count as well as names: EntityData comes first and no file
	// is loaded twice.
	EXPECT_EQ(m_oFiles.Loads(), (std::vector<std::string>{"data/entities/EntityData.vrb", "data/entities/PoseData.vrb",
	                                                       "data/entities/PoseMaps.vrb", "data/entities/StateData.vrb",
	                                                       "data/entities/ProjectileData.vrb", "data/entities/FXBreakPoints.vrb"}));
	EXPECT_NE(oData.FindEntityData("GlobalData_ACharEntityData_EntityData"), nullptr);
	EXPECT_NE(oData.FindPoseMap("ACiv_PoseMap_Main"), nullptr);
	EXPECT_NE(oData.FindFXBreakPoints("ACiv_PoseMap_Main"), nullptr);
	// The state data file is loaded, but its image has no such symbol: null here means not found.
	EXPECT_EQ(oData.FindStateData("ACiv_StateData_Main"), nullptr);

	const AEntityData::TypeRecord* pCiv = oData.FindTypeRecord("data/entities/ACiv");
	ASSERT_NE(pCiv, nullptr);
	EXPECT_STREQ(pCiv->m_szClassName.Get(), "ACiv");
	EXPECT_STREQ(pCiv->m_szModelName.Get(), "civ_model");
	const AEntityData::TypeRecord* pDoor = oData.FindTypeRecord("Door");
	ASSERT_NE(pDoor, nullptr);
	EXPECT_EQ(pDoor->m_szModelName.Get(), nullptr);
	EXPECT_EQ(oData.FindTypeRecord("data/entities/Nothing"), nullptr);
	// The failed lookups above are ordinary answers and may not log an error.
	EXPECT_TRUE(m_oLog.Errors().empty());

	oData.Unload();
	EXPECT_EQ(oData.FindEntityData("GlobalData_ACharEntityData_EntityData"), nullptr);
	EXPECT_EQ(oData.FindTypeRecord("ACiv"), nullptr);
}

// A file that does not load is reported, stays empty and is never taken as loaded.
TEST_F(AEntityDataTest, AFileThatFailsToLoadIsReportedAndStaysEmpty)
{
	VarenTest::AssertCapture oAsserts;
	AddAllFiles(AEntityData::FILE_PoseMaps);
	AEntityData oData;
	// One missing file makes the whole Load return false, though the files that did load stay
	// loaded.
	EXPECT_FALSE(oData.Load());
	EXPECT_TRUE(oData.IsLoaded(AEntityData::FILE_EntityData));
	EXPECT_FALSE(oData.IsLoaded(AEntityData::FILE_PoseMaps));
	EXPECT_EQ(oData.FindPoseMap("ACiv_PoseMap_Main"), nullptr);
	std::vector<std::string> vecLines;
	// Other errors may be logged on the way; just the lines about loading are counted.
	for (const std::string& rLine : m_oLog.Errors())
		if (rLine.find("could not be loaded") != std::string::npos) vecLines.push_back(rLine);
	ASSERT_EQ(vecLines.size(), 1u);
	EXPECT_NE(vecLines[0].find("PoseMaps.vrb"), std::string::npos);
	EXPECT_EQ(oAsserts.Count(), 0u) << "a result to report, not a broken invariant";
	oData.Unload();
}

TEST_F(AEntityDataTest, ARecordWhoseClassNameLeavesTheFileIsNoRecord)
{
	VarenFormats::EntityDataBuilder oData;
	oData.m_vecTypes = {{"Bad", "ABad", ""}};
	VarenFormats::RecordImage oImage = oData.Build();
	// The class name's terminator is cut off by the end of the section.
	oImage.Truncate(oImage.Size() - 1);
	m_oFiles.Add(AEntityData::GetFileName(AEntityData::FILE_EntityData), oImage);

	VarenTest::AssertCapture oAsserts;
	AEntityData oEntityData;
	// The result is not checked: the other five files were not registered, so they cannot load.
	// Clearing the log next leaves what the lookup itself reports.
	oEntityData.Load();
	m_oLog.Clear();
	EXPECT_EQ(oEntityData.FindTypeRecord("Bad"), nullptr);
	ASSERT_EQ(m_oLog.Errors().size(), 1u);
	EXPECT_NE(m_oLog.Errors()[0].find("Bad_data_EntityData"), std::string::npos);
	oEntityData.Unload();
}

} // namespace
