// The scoring record's loader over in-memory containers written by the score-properties writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Varen/TUtil.h"
#include "game/GameController/AScoringProperties.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/ScorePropertiesWriter.h"

namespace {

using VarenFormats::ScorePropertiesSpec;

// Each test gets its own file set, container and log. The files are declared first and so outlive
// the container that reads them.
class ScoringPropertiesLoad : public testing::Test
{
protected:
	void SetUp() override
	{
		m_oLog.Clear();
	}
	void TearDown() override
	{
		m_oVRB.Close();
	}

	void AddFile(const ScorePropertiesSpec& a_rSpec)
	{
		VarenFormats::RecordImage oImage;
		VarenFormats::WriteScoreProperties(oImage, a_rSpec);
		m_oFiles.Add(AScoringProperties::FILE_NAME, oImage);
	}

	GameTest::ContainerFiles m_oFiles;
	Varen::TVRB m_oVRB;
	VarenTest::LogCapture m_oLog;
};

// Writes the default table, loads it, and compares each field with the word that went in. The two
// fields checked by name are read as floats, those from FIELD_BuildingPoints on as integers.
TEST_F(ScoringPropertiesLoad, TheShippedTableReadsBackFieldByField)
{
	const ScorePropertiesSpec oSpec = VarenFormats::DefaultScoreProperties();
	AddFile(oSpec);
	const AScoringProperties* pRecord = AScoringProperties::Load(m_oVRB);
	ASSERT_NE(pRecord, nullptr);
	EXPECT_TRUE(m_oLog.AtLeast(Varen::TUtil::LOGLEVEL_ERROR).empty());
	EXPECT_FLOAT_EQ(pRecord->GetFloat(AScoringProperties::FIELD_ComboTime), 3.0f);
	EXPECT_FLOAT_EQ(pRecord->GetFloat(AScoringProperties::FIELD_RepaintFactor), 0.5f);
	for (TINT i = AScoringProperties::FIELD_BuildingPoints; i < AScoringProperties::FIELD_NUMOF; i++)
		EXPECT_EQ(pRecord->GetInt(i), TINT(int32_t(oSpec.m_auiWords[i]))) << "field " << i;
	// A designer's table: longer combos never pay less.
	for (TINT i = AScoringProperties::FIELD_ComboMultiplier2 + 1; i <= AScoringProperties::FIELD_ComboMultiplierMax; i++)
		EXPECT_GE(pRecord->GetInt(i), pRecord->GetInt(i - 1));
}

// A missing file, a missing symbol or a record under 45 words: no record and one Error line.
TEST_F(ScoringPropertiesLoad, AnUnsoundContainerGivesOneErrorAndNoRecord)
{
	struct Case
	{
		const char* m_szName;
		bool m_bFile;
		bool m_bOmitSymbol;
		uint32_t m_uiWords;
		const char* m_szError;
	};
	// Each row breaks one thing: the missing symbol comes with a full 45 words, and 44 is the
	// longest record that is still refused. Without a file the word count is unused.
	const Case aCases[] = {
		{"no file", false, false, 45, "cannot be opened"},
		{"no symbol", true, true, 45, "is missing"},
		{"44 words", true, false, 44, "fewer than 45 words"},
		{"1 word", true, false, 1, "fewer than 45 words"},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// Emptied for each row, or the count of exactly one error would include earlier rows.
		m_oLog.Clear();
		// A fresh set per row, left empty for the missing file, so nothing added for another row
		// can be opened.
		GameTest::ContainerFiles oFiles;
		if (rCase.m_bFile) {
			ScorePropertiesSpec oSpec = VarenFormats::DefaultScoreProperties();
			oSpec.m_bOmitSymbol = rCase.m_bOmitSymbol;
			oSpec.m_uiWrittenWords = rCase.m_uiWords;
			VarenFormats::RecordImage oImage;
			VarenFormats::WriteScoreProperties(oImage, oSpec);
			oFiles.Add(AScoringProperties::FILE_NAME, oImage);
		}
		Varen::TVRB oVRB;
		EXPECT_EQ(AScoringProperties::Load(oVRB), nullptr);
		// Guards the reads of element 0 below; a failure here ends the test and the remaining rows
		// don't run.
		ASSERT_EQ(m_oLog.AtLeast(Varen::TUtil::LOGLEVEL_ERROR).size(), 1u);
		EXPECT_NE(m_oLog.AtLeast(Varen::TUtil::LOGLEVEL_ERROR)[0].find(rCase.m_szError), std::string::npos) << m_oLog.AtLeast(Varen::TUtil::LOGLEVEL_ERROR)[0];
		EXPECT_NE(m_oLog.AtLeast(Varen::TUtil::LOGLEVEL_ERROR)[0].find("nothing is scored"), std::string::npos);
	}
}

} // namespace
