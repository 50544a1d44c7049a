// The game's console host: its answers from the font manager's message font and the GUI
// manager's safe area, and the console's lines drawn in its layout box under the console's
// panel, over the test font and a recording 2D GUI renderer.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/GUI/T2GUIFontManager.h"
#include "game/Console/AConsoleState.h"
#include "game/Console/AGameConsoleHost.h"
#include "game/GUI/AFontManager.h"
#include "game/GUI/AGUIManager.h"
#include "tests/engine/GUI/T2GUIFontTestSupport.h"
#include "tools/formats/FontWriter.h"

namespace {

// This name is only a key into m_mapFiles. The font file is built in memory and no such file is
// read from disk.
constexpr const char* s_szGameConsoleHostFonts = "data/gui/consolefonts.vrb";
constexpr TFLOAT kGameConsoleHostRootWidth = 1280.0f;
constexpr TFLOAT kGameConsoleHostRootHeight = 720.0f;

// Sets up the fonts and an installed host, but leaves the font manager and GUI manager objects to
// OpenGUI, so that a test can question the host both before and after they exist.
class AGameConsoleHostTest : public T2GUIFontTestSupport::T2GUIFontFixture
{
protected:
	void SetUp() override
	{
		T2GUIFontFixture::SetUp();
		// Read is a static function with no context argument and reaches the fixture through this
		// pointer, so it has to be set before LoadFontFile makes the first read.
		ms_pGameConsoleHostTest = this;
		Varen::TVRB::SetReadFunc(&Read);
		ASSERT_TRUE(Varen::T2GUIFontManager::Open());
		VarenFormats::FontSpec oSpec = T2GUIFontTestSupport::TestFontSpec();
		// The test font goes under the name the game's font manager uses, in place of its own.
		oSpec.m_strName = AFontManager::FONT_NAME;
		m_mapFiles[s_szGameConsoleHostFonts] = VarenFormats::WriteFontFile({oSpec});
		ASSERT_TRUE(Varen::T2GUIFontManager::LoadFontFile(s_szGameConsoleHostFonts));
		Varen::T2GUI::GetInstance()->GetRootElement()->SetDimensions(kGameConsoleHostRootWidth, kGameConsoleHostRootHeight);
		AGameConsoleHost::Install();
		m_pHost = static_cast<AGameConsoleHost*>(AConsoleHost::Get());
	}

	void TearDown() override
	{
		// Printed lines are kept outside any console object, so without this they would turn up in
		// the next test's console.
		AConsoleState::ClearOutput();
		delete m_pManager;
		AFontManager::Destroy();
		AConsoleHost::Set(nullptr);
		Varen::T2GUIFontManager::UnloadFontFile(s_szGameConsoleHostFonts);
		Varen::T2GUIFontManager::Close();
		Varen::TVRB::SetReadFunc(nullptr);
		T2GUIFontFixture::TearDown();
	}

	// Call it at most once in a test: a second call would overwrite m_pManager and lose the first
	// manager. TearDown deletes it before the font manager, the reverse of the order here.
	void OpenGUI()
	{
		AFontManager::Create();
		m_pManager = new AGUIManager;
	}

	static TINT Read(Varen::TVRB& a_rVRB, const TCHAR* a_szFileName)
	{
		// A name that was not put into the map fails as a file that cannot be opened.
		auto it = ms_pGameConsoleHostTest->m_mapFiles.find(a_szFileName);
		if (it == ms_pGameConsoleHostTest->m_mapFiles.end()) return Varen::TVRB::ERROR_CANNOTOPEN;
		return a_rVRB.LoadFromFile(ms_pGameConsoleHostTest->m_oContainers.Files().System().Wrap(it->second));
	}

	static inline AGameConsoleHostTest* ms_pGameConsoleHostTest = nullptr;
	std::map<std::string, std::vector<uint8_t>> m_mapFiles;
	AGUIManager* m_pManager = nullptr;
	AGameConsoleHost* m_pHost = nullptr;
};

} // namespace

TEST_F(AGameConsoleHostTest, AnswersFromTheMessageFontAndTheSafeArea)
{
	ASSERT_NE(m_pHost, nullptr);
	EXPECT_FALSE(m_pHost->HasMessageFont()) << "no console before the fonts exist";
	EXPECT_EQ(m_pHost->GetSafeAreaHeight(), 0.0f);
	EXPECT_EQ(m_pHost->GetLineHeight(), 0.0f);
	m_pHost->DrawLine(u"abc", 0);
	EXPECT_EQ(m_pHost->GetLayoutBox().GetParent(), nullptr) << "nothing drawn without a console or a font";
	EXPECT_FALSE(m_pHost->IsApplicationPaused()) << "no application";
	// Without an application there is nothing to pause; the call only has to return.
	m_pHost->SetApplicationPaused(TTRUE);

	OpenGUI();
	EXPECT_TRUE(m_pHost->HasMessageFont());
	EXPECT_FLOAT_EQ(m_pHost->GetSafeAreaHeight(), kGameConsoleHostRootHeight);
	EXPECT_FLOAT_EQ(m_pHost->GetLineHeight(), T2GUIFontTestSupport::CELL_HEIGHT) << "cell height plus no line gap";
}

TEST_F(AGameConsoleHostTest, LinesAreLaidOutRowByRowInTheBoxUnderThePanel)
{
	OpenGUI();
	// Both lines are printed before a console exists. The output is shared, so the console made
	// afterwards still shows them, the newest first.
	AConsoleState::Print("ab");
	AConsoleState::Print("cd");
	auto pConsole = std::make_unique<AConsoleState>();
	// The console fills half the root's height with rows, and the cast drops a last row that would
	// not fit whole.
	EXPECT_EQ(pConsole->GetNumTextBoxes(), TINT(kGameConsoleHostRootHeight * 0.5f / T2GUIFontTestSupport::CELL_HEIGHT));
	Varen::T2GUI::GetInstance()->Render();

	Varen::T2GUITextBox& rBox = m_pHost->GetLayoutBox();
	EXPECT_EQ(rBox.GetParent(), &pConsole->GetPanel());
	EXPECT_FLOAT_EQ(rBox.GetWidth(), kGameConsoleHostRootWidth) << "the safe area's width";
	EXPECT_FLOAT_EQ(rBox.GetHeight(), T2GUIFontTestSupport::CELL_HEIGHT) << "one line";
	EXPECT_EQ(rBox.GetText(), nullptr) << "the box carries no text of its own";

	// Glyphs in the line colour: "cd" (the newest, row 1) above "ab" (row 2); the prompt's
	// characters are not in the test font.
	std::vector<const Varen::RecordingGUIRenderer::Call*> vecGlyphs;
	// Filtering by the line colour leaves the letters of the two lines: 2 lines x 2 letters = 4
	// rectangles, in the order they were drawn.
	for (const auto* pCall : m_oRenderer.GetCalls(Varen::RecordingGUIRenderer::Op::RenderRectangle))
		if (pCall->m_uiColour == AGameConsoleHost::LINE_COLOUR) vecGlyphs.push_back(pCall);
	ASSERT_EQ(vecGlyphs.size(), 4u);
	// The expected positions are measured from the root's centre, so the left edge of a 1280 wide
	// box is at -640.
	const TFLOAT fLeft = -kGameConsoleHostRootWidth * 0.5f;
	const TFLOAT fRow0Top = -T2GUIFontTestSupport::CELL_HEIGHT * 0.5f;
	for (size_t i = 0; i < 4; ++i) {
		// Glyphs 0 and 1 belong to row 1, glyphs 2 and 3 to row 2.
		const TFLOAT fRow = i < 2 ? 1.0f : 2.0f;
		SCOPED_TRACE(i);
		// Each glyph is compared with the one in the same column of row 1. Glyph 3 against glyph 1
		// gives (1 - 2) x CELL_HEIGHT, one cell lower, while glyphs 0 and 1 are compared with
		// themselves and give 0.
		EXPECT_NEAR(vecGlyphs[i]->m_avArgs[0].y - vecGlyphs[i % 2]->m_avArgs[0].y, (1.0f - fRow) * T2GUIFontTestSupport::CELL_HEIGHT,
		            1e-4f);
		// Row 1 spans -1.5 to -0.5 cell heights and row 2 spans -2.5 to -1.5; a glyph's first
		// corner has to lie within its own row.
		EXPECT_GE(vecGlyphs[i]->m_avArgs[0].y, fRow0Top - fRow * T2GUIFontTestSupport::CELL_HEIGHT - 1e-4f);
		EXPECT_LT(vecGlyphs[i]->m_avArgs[0].y, fRow0Top - (fRow - 1.0f) * T2GUIFontTestSupport::CELL_HEIGHT);
		EXPECT_GE(vecGlyphs[i]->m_avArgs[0].x, fLeft) << "left aligned from the box's left edge";
		EXPECT_LT(vecGlyphs[i]->m_avArgs[0].x, fLeft + 2.0f * T2GUIFontTestSupport::LETTER_ADVANCE);
	}
	EXPECT_EQ(vecGlyphs[0]->m_avArgs[0].x, vecGlyphs[2]->m_avArgs[0].x) << "each row starts at the same place";
	EXPECT_EQ(vecGlyphs[0]->m_iDepth, vecGlyphs[2]->m_iDepth) << "drawn in the box's place under the panel";
	// The box belongs to the host and outlives the console, so rBox can still be read after this.
	pConsole.reset();
	EXPECT_EQ(rBox.GetParent(), nullptr) << "the box leaves with the console's panel";
}
