// Button prompts through the game's input layer over SDL: the bindings read from a setup file
// build the glyph table, the device last used (the keyboard, or a virtual game controller of
// the Xbox 360 or PlayStation 4 type) picks the glyphs, and the sample font draws them.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIFont.h"
#include "engine/Input/TInputDXInterface.h"
#include "engine/XUI/TXUIButtonGlyphs.h"
#include "platform/input/SDLInputBackend.h"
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

// The game's input manager over the SDL back end (in place of the scripted one), SDL's
// joysticks started for virtual game controllers, and the sample font on a recording renderer.
class TXUIButtonGlyphInputTest : public VarenTest::GameInputTest
{
protected:
	void SetUp() override
	{
		GameInputTest::SetUp();
		m_bOwnControllers = SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0;
		ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
		Input::SetBackend(&m_oSDL);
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
		delete m_pManager;
		m_pManager = TNULL;
		for (SDL_Joystick* pJoystick : m_vecJoysticks) Detach(pJoystick);
		Input::SetBackend(&m_oBackend);
		if (m_bOwnControllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
		SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
		GameInputTest::TearDown();
	}

	// A virtual game controller of that vendor and product, plugged in; its events reach the back
	// end as the window's pump passes them.
	SDL_Joystick* Attach(TUINT16 a_uiVendor, TUINT16 a_uiProduct)
	{
		SDL_VirtualJoystickDesc oDesc;
		SDL_zero(oDesc);
		oDesc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
		oDesc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
		oDesc.naxes = SDL_CONTROLLER_AXIS_MAX;
		oDesc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
		oDesc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
		oDesc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
		oDesc.vendor_id = a_uiVendor;
		oDesc.product_id = a_uiProduct;
		TINT iIndex = SDL_JoystickAttachVirtualEx(&oDesc);
		EXPECT_GE(iIndex, 0) << SDL_GetError();
		SDL_Joystick* pJoystick = iIndex >= 0 ? SDL_JoystickOpen(iIndex) : nullptr;
		if (pJoystick != nullptr) m_vecJoysticks.push_back(pJoystick);
		Pump();
		return pJoystick;
	}

	void Detach(SDL_Joystick* a_pJoystick)
	{
		SDL_JoystickID iId = SDL_JoystickInstanceID(a_pJoystick);
		SDL_JoystickClose(a_pJoystick);
		for (TINT i = 0; i < SDL_NumJoysticks(); i++)
			if (SDL_JoystickGetDeviceInstanceID(i) == iId) SDL_JoystickDetachVirtual(i);
		Pump();
		std::erase(m_vecJoysticks, a_pJoystick);
	}

	void Pump()
	{
		SDL_Event oEvent;
		SDL_PumpEvents();
		while (SDL_PollEvent(&oEvent)) m_oSDL.HandleEvent(oEvent);
	}

	void PressSpace()
	{
		SDL_Event oEvent = {};
		oEvent.type = SDL_KEYDOWN;
		oEvent.key.keysym.scancode = SDL_SCANCODE_SPACE;
		m_oSDL.HandleEvent(oEvent);
		Update();
		oEvent.type = SDL_KEYUP;
		m_oSDL.HandleEvent(oEvent);
		Update();
	}

	// The south button (A, cross) held for a frame.
	void PressSouth(SDL_Joystick* a_pJoystick)
	{
		ASSERT_NE(a_pJoystick, nullptr);
		SDL_JoystickSetVirtualButton(a_pJoystick, SDL_CONTROLLER_BUTTON_A, 1);
		Update();
		SDL_JoystickSetVirtualButton(a_pJoystick, SDL_CONTROLLER_BUTTON_A, 0);
		Update();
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

	Input::SDLInputBackend m_oSDL;
	bool m_bOwnControllers = false;
	std::vector<SDL_Joystick*> m_vecJoysticks;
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
	PressSpace();
	ASSERT_EQ(TInputDevice::GetActiveDeviceType(), TInputDevice::Gamepad_KeyboardMouse);
	EXPECT_EQ(SubstituteAndMeasure(), BGIExpected(1034, {1030, BGI_F, BGI_F, BGI_F}, {1056, 1044, BGI_F, BGI_F}));

	// Reading other bindings rebuilds the table: the arrow keys show one by one.
	WriteSetupFile(s_szBGIArrowBindings);
	APlomInputMap::ReadBindingTables();
	EXPECT_EQ(SubstituteAndMeasure(), BGIExpected(1034, {1081, 1080, 1082, 1083}, {1056, 1044, BGI_F, BGI_F}));

	// An Xbox 360 controller: its A button jumps.
	SDL_Joystick* pXbox = Attach(0x045E, 0x028E);
	ASSERT_EQ(SDL_GameControllerTypeForIndex(0), SDL_CONTROLLER_TYPE_XBOX360);
	PressSouth(pXbox);
	ASSERT_EQ(TInputDevice::GetActiveDeviceType(), TInputDevice::Gamepad_XInput);
	EXPECT_EQ(SubstituteAndMeasure(), BGIExpected(1018, {1010, BGI_F, BGI_F, BGI_F}, {1011, BGI_F, BGI_F, BGI_F}));

	// Unplugged, the keyboard's prompts come back.
	Detach(pXbox);
	Update();
	ASSERT_EQ(TInputDevice::GetActiveDeviceType(), TInputDevice::Gamepad_KeyboardMouse);
	EXPECT_EQ(SubstituteAndMeasure(), BGIExpected(1034, {1081, 1080, 1082, 1083}, {1056, 1044, BGI_F, BGI_F}));

	// A PlayStation 4 controller plugged in: its cross jumps.
	SDL_Joystick* pPlayStation = Attach(0x054C, 0x09CC);
	ASSERT_EQ(SDL_GameControllerTypeForIndex(0), SDL_CONTROLLER_TYPE_PS4);
	m_pManager->GetInterface()->RefreshDevices();
	Update();
	PressSouth(pPlayStation);
	ASSERT_EQ(TInputDevice::GetActiveDeviceType(), TInputDevice::Gamepad_PS4);
	EXPECT_EQ(SubstituteAndMeasure(), BGIExpected(1101, {1109, BGI_F, BGI_F, BGI_F}, {1113, BGI_F, BGI_F, BGI_F}));
}
