// The sample reward screen's rows: every kind label and every reward name the screen can show,
// in the sample's English texts, measured as the game measures text (T2GUIFont, from the
// sample's game font at the label size), fits its label on one line.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/GUI/T2GUIFont.h"
#include "engine/GUI/T2GUIFontManager.h"
#include "game/XUI/InGame/APlomRewardScreen.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/game/XUI/HelpTestLocale.h"
#include "tools/formats/FontWriter.h"
#include "tools/sampledata/SampleEndScreens.h"
#include "tools/sampledata/SampleFonts.h"
#include "tools/sampledata/SampleStrings.h"
#include "tools/sampledata/SampleUI.h"

namespace {

constexpr const char* REWARD_ROWS_FONT_FILE = "mem:sample_reward_fonts.vrb";
// More values than the longest table of reward names (the sprints').
constexpr TINT REWARD_ROWS_VALUES = 24;

// The game font's face at the labels' size.
const SampleData::SampleFontFace* RewardRowsLabelFace()
{
	for (const SampleData::SampleFontFace& rFace : SampleData::GAME_FONT_FACES)
		if (float(rFace.m_iPixelSize) == SampleData::UI_LABEL_TEXT_SIZE) return &rFace;
	return nullptr;
}

std::u16string RewardRowsWide(const std::string& a_strText)
{
	return std::u16string(a_strText.begin(), a_strText.end());
}

TEST(SampleRewardRowsTest, EveryKindAndRewardNameFitsItsLabelOnOneLine)
{
	const SampleData::SampleFontFace* pFace = RewardRowsLabelFace();
	ASSERT_NE(pFace, nullptr);
	VarenFormatsTest::MemoryFiles oFiles;
	oFiles.System().Bytes("sample_reward_fonts.vrb") = VarenFormats::WriteFontFile({SampleData::SampleFontSpec(*pFace)});
	ASSERT_TRUE(Varen::T2GUIFontManager::Open());
	ASSERT_TRUE(Varen::T2GUIFontManager::LoadFontFile(REWARD_ROWS_FONT_FILE));
	Varen::T2GUIFont* pFont = Varen::T2GUIFontManager::FindFont(pFace->m_szFont);
	ASSERT_NE(pFont, nullptr);
	// Text i of this language is "s<i>": a reward's text names the sample string it stands for.
	HelpTest::HelpTestLocale oLocale({});

	std::vector<std::string> vecLabels;
	for (TINT iType = 0; iType < APlomRewardScreen::REWARD_NUMTYPES; iType++) {
		vecLabels.push_back(SampleData::SampleString(uint32_t(APlomRewardScreen::GetKindStringID(iType))));
		for (TINT iValue = 0; iValue < REWARD_ROWS_VALUES; iValue++) {
			const std::u16string strText = APlomRewardScreen::GetRewardText({iType, iValue});
			if (strText.empty()) continue;
			ASSERT_EQ(strText[0], u's');
			vecLabels.push_back(SampleData::SampleString(uint32_t(std::stoi(std::string(strText.begin() + 1, strText.end())))));
		}
	}
	// The kinds, the level names and the others: at least the one that once wrapped.
	EXPECT_GT(vecLabels.size(), size_t(APlomRewardScreen::REWARD_NUMTYPES) * 2);
	EXPECT_NE(std::find(vecLabels.begin(), vecLabels.end(), "Party level unlocked"), vecLabels.end());
	for (const std::string& rLabel : vecLabels) {
		const std::u16string strWide = RewardRowsWide(rLabel);
		const TFLOAT fWidth = pFont->GetTextWidth(strWide.c_str(), 1.0f);
		EXPECT_LE(fWidth, SampleData::END_REWARD_LABEL_WIDTH) << rLabel;
		EXPECT_EQ(pFont->GetTextHeight(strWide.c_str(), SampleData::END_REWARD_LABEL_WIDTH, 1.0f, TTRUE, 0),
		          pFont->GetTextHeight(u"A", SampleData::END_REWARD_LABEL_WIDTH, 1.0f, TTRUE, 0))
		    << rLabel << " takes more than one line";
	}
	Varen::T2GUIFontManager::ReleaseFont(pFont);
	Varen::T2GUIFontManager::UnloadFontFile(REWARD_ROWS_FONT_FILE);
	Varen::T2GUIFontManager::Close();
}

} // namespace
