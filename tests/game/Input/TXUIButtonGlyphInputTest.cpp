// Button prompts through the game's input layer: the bindings read from a setup file build the
// glyph table, the device last used picks the glyphs, and the sample font draws them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIFont.h"
#include "engine/Input/TInputDXInterface.h"
#include "engine/XUI/TXUIButtonGlyphs.h"
#include "tests/engine/GUI/T2GUIFontTestSupport.h"
#include "tests/game/Input/GameInputTestSupport.h"
#include "tools/sampledata/SampleFonts.h"

using Varen::T2GUIFont;
using Varen::TInputDevice;
using Varen::TXUIButtonGlyphs;

namespace {

constexpr TWCHAR BGI_F = TXUIButtonGlyphs::GLYPH_FILLER;
constexpr const char* s_szBGISampleBindings = "[binding]\nUp=17\nLeft=30\nDown=31\nRight=32\n";
constexpr const char* s_szBGIArrowBindings = "[binding]\nUp=200\nLeft=203\nDown=208\nRight=205\n";

// "Jump <jump>, move <movement stick>, look <camera stick>".
std::u16string BGIPrompt()
{
	return u"Jump " + std::u16string{141} + u", move " + std::u16string{137, BGI_F, BGI_F, BGI_F} + u", look " +
	       std::u16string{136, BGI_F, BGI_F, BGI_F};
}

std::u16string BGIExpected(TWCHAR a_wcJump, std::u16string a_strMove, std::u16string a_strLook)
{
	return u"Jump " + std::u16string{a_wcJump} + u", move " + a_strMove + u", look " + a_strLook;
}

class TXUIButtonGlyphInputTest : public VarenTest::GameInputTest
{
protected:
	void SetUp() override
	{
		GameInputTest::SetUp();
		Varen::T2GUI::Open(nullptr);
		Varen::T2GUI::GetInstance()->SetRenderer(&m_oRenderer);
		VarenFormats::FontSpec oSpec = SampleData::ArialUnicode14();
		m_pVRB = m_oContainers.Load(VarenFormats::WriteFontFile({oSpec}));
		ASSERT_NE(m_pVRB, nullptr);
		ASSERT_TRUE(m_oFont.CreateFromVRB(SampleData::DEFAULT_FONT, m_pVRB));
	}

	void TearDown() override
	{
		m_oFont.Destroy();
		Varen::T2GUI::Close();
		GameInputTest::TearDown();
	}

	// The prompt for the active device; every character but the fillers has a glyph in the
	// sample font, and its button images are drawn the line's height.
	std::u16string SubstituteAndMeasure()
	{
		std::u16string strText = BGIPrompt();
		TXUIButtonGlyphs::SubstituteButtonGlyphs(strText.data());
		TINT iIcons = 0;
		for (char16_t wc : strText) {
			if (wc == BGI_F) continue;
			EXPECT_NE(m_oFont.GetGlyph(wc), nullptr) << int(wc);
			if (TXUIButtonGlyphs::IsButtonGlyph(wc)) iIcons++;
		}
		EXPECT_GT(m_oFont.GetTextWidth(strText.c_str(), 1.0f), 0.0f);

		m_oRenderer.ClearCalls();
		m_oFont.DrawTextWrapped(strText.c_str(), 0.0f, 0.0f, 1000.0f, 100.0f, 0xFFFFFFFF, 1.0f, 0, -1, TTRUE, 0,
		                        TFALSE);
		const TFLOAT fLine = m_oFont.GetLineHeight(strText.c_str(), 0);
		const TFLOAT fIconSide = TFLOAT(SampleData::ICON_CELL - 2);
		const TFLOAT fIconDrawn = (fIconSide + 1.0f) * fLine / fIconSide;
		TINT iIconRects = 0;
		for (const Varen::RecordingGUIRenderer::Call* pCall :
		     m_oRenderer.GetCalls(Varen::RecordingGUIRenderer::Op::RenderRectangle)) {
			TFLOAT fHeight = pCall->m_avArgs[1].y - pCall->m_avArgs[0].y;
			EXPECT_LE(fHeight, fIconDrawn + 0.01f);
			if (std::fabs(fHeight - fIconDrawn) < 0.01f) {
				EXPECT_NEAR(pCall->m_avArgs[1].x - pCall->m_avArgs[0].x, fIconDrawn, 0.01f);
				iIconRects++;
			}
		}
		EXPECT_EQ(iIconRects, iIcons);
		return strText;
	}

	Varen::RecordingGUIRenderer m_oRenderer;
	T2GUIFontTestSupport::T2GUIFontContainers m_oContainers;
	Varen::TVRB* m_pVRB = nullptr;
	T2GUIFont m_oFont;
};

} // namespace

TEST_F(TXUIButtonGlyphInputTest, KeyboardAndPadsShowTheirOwnPrompts)
{
	WriteSetupFile(s_szBGISampleBindings);
	APlomInputMap::ReadBindingTables();
	CreateManager();

	// The keyboard: W A S D collapse into the one movement image; Q and E look.
	Key(Varen::TInputDeviceKeyboard::KEY_SPACE, TTRUE);
	Update();
	ASSERT_EQ(TInputDevice::GetActiveDeviceType(), TInputDevice::Gamepad_KeyboardMouse);
	EXPECT_EQ(SubstituteAndMeasure(), BGIExpected(1034, {1030, BGI_F, BGI_F, BGI_F}, {1056, 1044, BGI_F, BGI_F}));
	Key(Varen::TInputDeviceKeyboard::KEY_SPACE, TFALSE);

	// Reading other bindings rebuilds the table: the arrow keys show one by one.
	WriteSetupFile(s_szBGIArrowBindings);
	APlomInputMap::ReadBindingTables();
	EXPECT_EQ(SubstituteAndMeasure(), BGIExpected(1034, {1081, 1080, 1082, 1083}, {1056, 1044, BGI_F, BGI_F}));

	// An XInput-style pad: its A button jumps.
	Pad(0).wButtons = Input::XINPUT_GAMEPAD_A;
	Update();
	ASSERT_EQ(TInputDevice::GetActiveDeviceType(), TInputDevice::Gamepad_XInput);
	EXPECT_EQ(SubstituteAndMeasure(), BGIExpected(1018, {1010, BGI_F, BGI_F, BGI_F}, {1011, BGI_F, BGI_F, BGI_F}));

	// Unplugged, the keyboard's prompts come back.
	Pad(0).wButtons = 0;
	m_oBackend.m_aSlots[0].m_bConnected = TFALSE;
	Update();
	ASSERT_EQ(TInputDevice::GetActiveDeviceType(), TInputDevice::Gamepad_KeyboardMouse);
	EXPECT_EQ(SubstituteAndMeasure(), BGIExpected(1034, {1081, 1080, 1082, 1083}, {1056, 1044, BGI_F, BGI_F}));

	// A PlayStation-style pad plugged in: its cross jumps.
	Input::ScriptedDevice& rPlayStation = m_oBackend.AddPad(0x054C, 0x09CC, "Wireless Controller");
	m_pManager->GetInterface()->RefreshDevices();
	Update();
	rPlayStation.m_oJoy.rgbButtons[1] = 0x80;
	Update();
	ASSERT_EQ(TInputDevice::GetActiveDeviceType(), TInputDevice::Gamepad_PS4);
	EXPECT_EQ(SubstituteAndMeasure(), BGIExpected(1101, {1109, BGI_F, BGI_F, BGI_F}, {1113, BGI_F, BGI_F, BGI_F}));
}
