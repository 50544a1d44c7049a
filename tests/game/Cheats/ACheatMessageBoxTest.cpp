// The cheat prompt's box in the sample data's "SHAG_LOUNGE_30", loaded through the font
// registry from the sample fonts file as the application loads it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIElement.h"
#include "engine/GUI/T2GUIFont.h"
#include "engine/GUI/T2GUIFontManager.h"
#include "engine/GUI/T2GUITextBox.h"
#include "game/Cheats/ACheatManager.h"
#include "game/GUI/AGUIManager.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/game/Input/GameInputTestSupport.h"
#include "tools/sampledata/SampleFonts.h"

using namespace Varen;

namespace {

// Read accepts this one name, so loading and unloading have to use the same constant.
constexpr const char* CHEAT_MESSAGE_FONTS_FILE = "data/gui/fonts.vrb";
// Width of the root element. The test expects the message box to take on this width, which makes
// it the limit at which a prompt wraps.
constexpr TFLOAT CHEAT_MESSAGE_ROOT_WIDTH = 1280.0f;

// The width of a text from the sample font's own metrics.
TFLOAT CheatMessageWidth(const std::u16string& a_strText)
{
	VarenFormats::FontSpec oFont = SampleData::ShagLounge30();
	TFLOAT fWidth = 0.0f;
	for (char16_t wc : a_strText) {
		for (const VarenFormats::FontGlyphSpec& rGlyph : oFont.m_vecGlyphs) {
			if (rGlyph.m_uiCode != wc) continue;
			// A glyph advances by the font's spacing, its own width and both offsets. A character
			// that the font lacks adds nothing, and the break stops a repeated code from being
			// added twice.
			fWidth += oFont.m_iCharSpacing + rGlyph.m_uiWidth + rGlyph.m_iOffsetBefore + rGlyph.m_iOffsetAfter;
			break;
		}
	}
	return fWidth;
}

class CheatMessageBoxTest : public VarenTest::GameInputTest
{
protected:
	void SetUp() override
	{
		GameInputTest::SetUp();
		CreateManager();
		T2GUI::Open(TNULL);
		T2GUI::GetInstance()->GetRootElement()->SetDimensions(CHEAT_MESSAGE_ROOT_WIDTH, 720.0f);
		m_pGUIManager = new AGUIManager;
		// Read is a plain function without a context argument, so it reaches the fixture's data
		// through these statics. They point at the vector object itself, which is why it can be
		// filled afterwards, but they must be set before a font is loaded.
		ms_pFonts = &m_vecFontsFile;
		ms_pFiles = &m_oFiles;
		m_vecFontsFile = SampleData::GUIFontsFile();
		TVRB::SetReadFunc(&Read);
		T2GUIFontManager::Open();
		ASSERT_TRUE(T2GUIFontManager::LoadFontFile(CHEAT_MESSAGE_FONTS_FILE));
	}

	// Undoes SetUp backwards: the font file and the registry go while the read function and the
	// GUI are still there, and the input goes last.
	void TearDown() override
	{
		T2GUIFontManager::UnloadFontFile(CHEAT_MESSAGE_FONTS_FILE);
		T2GUIFontManager::Close();
		TVRB::SetReadFunc(TNULL);
		delete m_pGUIManager;
		T2GUI::Close();
		GameInputTest::TearDown();
	}

	static TINT Read(TVRB& a_rVRB, const TCHAR* a_szFileName)
	{
		// Another file name fails as a file that cannot be opened, so an unexpected load shows up
		// as an error.
		if (std::string(a_szFileName) != CHEAT_MESSAGE_FONTS_FILE) return TVRB::ERROR_CANNOTOPEN;
		return a_rVRB.LoadFromFile(ms_pFiles->System().Wrap(*ms_pFonts));
	}

	static inline std::vector<uint8_t>* ms_pFonts = TNULL;
	static inline VarenFormatsTest::MemoryFiles* ms_pFiles = TNULL;
	std::vector<uint8_t> m_vecFontsFile;
	VarenFormatsTest::MemoryFiles m_oFiles;
	AGUIManager* m_pGUIManager = TNULL;
};

TEST_F(CheatMessageBoxTest, ThePromptMeasuresItsTextInTheSampleFont)
{
	// Held by a unique_ptr so that the test can destroy the manager midway and look at what it
	// leaves behind.
	auto pCheats = std::make_unique<ACheatManager>();
	T2GUITextBox* pBox = pCheats->GetMessageBox();
	ASSERT_NE(pBox, nullptr);
	T2GUIFont* pFont = pBox->GetFont();
	ASSERT_NE(pFont, nullptr);
	EXPECT_STREQ(pFont->GetName(), SampleData::CHEAT_FONT);
	EXPECT_EQ(T2GUIFontManager::GetRefCount(SampleData::CHEAT_FONT), 1);
	EXPECT_EQ(pBox->GetText(), pCheats->GetMessageText());
	EXPECT_EQ(pBox->GetAnchor(), ACheatManager::MESSAGE_PLACEMENT);
	EXPECT_EQ(pBox->GetShadowColour(), ACheatManager::MESSAGE_SHADOW_COLOUR);
	EXPECT_EQ(pBox->GetParent(), m_pGUIManager->GetSafeArea());
	// After the safe zone's outline.
	T2GUIElement* pSafeArea = m_pGUIManager->GetSafeArea();
	EXPECT_EQ(pSafeArea->GetNextChild(pSafeArea->GetFirstChild()), pBox);

	// One line: the cell height and the line gap.
	const VarenFormats::FontSpec oSpec = SampleData::ShagLounge30();
	const TFLOAT fLine = TFLOAT(oSpec.m_uiCellHeight + oSpec.m_iLineGap);
	const std::u16string strPrompt = u"Invulnerability ON!";
	EXPECT_FLOAT_EQ(pFont->GetTextWidth(strPrompt.c_str(), 1.0f), CheatMessageWidth(strPrompt));
	pBox->SetText(strPrompt.c_str());
	TFLOAT fWidth, fHeight;
	pBox->GetDimensions(fWidth, fHeight);
	EXPECT_EQ(fWidth, CHEAT_MESSAGE_ROOT_WIDTH);
	EXPECT_FLOAT_EQ(fHeight, fLine);

	// A prompt wider than the box wraps at its spaces (a space that alone overflows is dropped).
	std::u16string strLong = u"Extra time";
	while (CheatMessageWidth(strLong) <= CHEAT_MESSAGE_ROOT_WIDTH) strLong += u" Extra time";
	// The loop adds one repeat at a time and stops as soon as the text is wider than 1280, so just
	// the tail overflows and the text takes exactly two lines.
	pBox->SetText(strLong.c_str());
	EXPECT_FLOAT_EQ(pBox->GetHeight(), 2 * fLine);

	// Showing a message measures the manager's own text again.
	pCheats->ShowMessage(1.0f);
	EXPECT_EQ(pBox->GetText(), pCheats->GetMessageText());
	EXPECT_FLOAT_EQ(pBox->GetHeight(), fLine);

	pCheats.reset();
	// Destroying the manager gives back its single font reference and takes the box out of the
	// safe area, leaving the outline as the sole child.
	EXPECT_EQ(T2GUIFontManager::GetRefCount(SampleData::CHEAT_FONT), 0);
	EXPECT_EQ(pSafeArea->GetNextChild(pSafeArea->GetFirstChild()), nullptr);
}

} // namespace
