/*
 * Runs the renderer's display decision over a table of requests and compares the outcome with what
 * each row expects. A row gives the requested settings, the background flag and the desktop size,
 * while one mode list serves the whole table. DecideDisplay answers with a flag and fills in a
 * message and the display parameters. The flag and the message are compared for each row, the
 * parameters only when the request was accepted.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/Render/ADisplayModes_Win.h"
#include "game/Render/ARenderer.h"

namespace {

using Varen::TRender;

// Both messages are compared character for character, so their spelling has to stay in step with
// the text the renderer writes.
const std::string SPECIFY_BOTH = "You should specify both width and heigth or neither";
const std::string FULL_SCREEN_MODE = "The specified width and heith must be greater than 1280x720 and match a valid mode";

std::string WindowBounds(int a_iWidth, int a_iHeight)
{
	// The numbers are the desktop of the row, not the requested size: WindowBounds(1600, 900) ends
	// in "(1600x900)".
	return "The specified width and heith must be between 1280x720 and the current desktop resolution (" +
	       std::to_string(a_iWidth) + "x" + std::to_string(a_iHeight) + ")";
}

struct WindowCase
{
	const char* m_szName;
	// Width, height, windowed, exclusive, then a flag that the two developer rows set. A size of
	// -1 stands for not given, whereas -5 counts as a given size and is refused as out of range.
	ARenderer::WindowSettings m_oRequest;
	bool m_bBackground;
	int m_iDesktopWidth;
	int m_iDesktopHeight;
	// Accepted: the display asked for (width, height, windowed, exclusive); else the message.
	TINT m_iWidth;
	TINT m_iHeight;
	bool m_bWindowed;
	bool m_bExclusive;
	// Empty marks a request that must be accepted; the loop derives the expected answer from it.
	std::string m_strMessage;
};

TEST(ARendererWindowTest, TheWindowFollowsTheSettingsTheDesktopAndTheModes)
{
	ADisplayModes_Win oModes;
	// With these two modes 1600x900 fits the desktop but matches no mode: full screen refuses it,
	// while the background row gets it as a window.
	oModes.AddMode(1280, 720);
	oModes.AddMode(1920, 1080);

	const WindowCase aCases[] = {
	    {"window without a size", {-1, -1, TTRUE, TFALSE}, false, 1920, 1080, 1280, 720, true, false, ""},
	    {"full screen without a size takes the desktop", {-1, -1, TFALSE, TFALSE}, false, 1920, 1080, 1920, 1080, false, false, ""},
	    {"also a desktop below 1280 x 720", {-1, -1, TFALSE, TTRUE}, false, 1024, 768, 1024, 768, false, true, ""},
	    {"only a height", {-1, 900, TTRUE, TFALSE}, false, 1920, 1080, 0, 0, false, false, SPECIFY_BOTH},
	    {"only a width", {1600, -1, TFALSE, TFALSE}, false, 1920, 1080, 0, 0, false, false, SPECIFY_BOTH},
	    {"window the desktop's size", {1920, 1080, TTRUE, TFALSE}, false, 1920, 1080, 1920, 1080, true, false, ""},
	    {"window wider than the desktop", {1921, 1080, TTRUE, TFALSE}, false, 1920, 1080, 0, 0, false, false, WindowBounds(1920, 1080)},
	    {"window taller than the desktop", {1280, 1081, TTRUE, TFALSE}, false, 1920, 1080, 0, 0, false, false, WindowBounds(1920, 1080)},
	    {"window below 1280 x 720", {1279, 720, TTRUE, TFALSE}, false, 1920, 1080, 0, 0, false, false, WindowBounds(1920, 1080)},
	    {"a negative width", {-5, 720, TTRUE, TFALSE}, false, 1920, 1080, 0, 0, false, false, WindowBounds(1920, 1080)},
	    {"full screen of an offered mode", {1280, 720, TFALSE, TTRUE}, false, 1920, 1080, 1280, 720, false, true, ""},
	    {"full screen of no offered mode", {1600, 900, TFALSE, TFALSE}, false, 1920, 1080, 0, 0, false, false, FULL_SCREEN_MODE},
	    {"full screen below 1280 x 720, offered or not", {1279, 720, TFALSE, TFALSE}, false, 1920, 1080, 0, 0, false, false, FULL_SCREEN_MODE},
	    {"background makes full screen a window", {1600, 900, TFALSE, TTRUE}, true, 1920, 1080, 1600, 900, true, false, ""},
	    {"background holds a window to the desktop", {1920, 1080, TFALSE, TTRUE}, true, 1600, 900, 0, 0, false, false, WindowBounds(1600, 900)},
	    {"headless desktop, window without a size", {-1, -1, TTRUE, TFALSE}, false, 1024, 768, 1280, 720, true, false, ""},
	    {"headless desktop, any window size", {1280, 720, TTRUE, TFALSE}, false, 1024, 768, 0, 0, false, false, WindowBounds(1024, 768)},
	    {"a developer frame below 1280 x 720", {320, 180, TTRUE, TFALSE, TTRUE}, false, 320, 180, 320, 180, true, false, ""},
	    {"a developer frame on the desktop", {1921, 1080, TTRUE, TFALSE, TTRUE}, false, 1920, 1080, 0, 0, false, false,
	     WindowBounds(1920, 1080)},
	};
	for (const WindowCase& rCase : aCases) {
		TCHAR szMessage[ARenderer::MESSAGE_SIZE];
		TRender::DisplayParams oDisplay = {};
		TBOOL bAccepted = ARenderer::DecideDisplay(rCase.m_oRequest, rCase.m_bBackground, rCase.m_iDesktopWidth,
		                                           rCase.m_iDesktopHeight, oModes, szMessage, oDisplay);
		EXPECT_EQ(bool(bAccepted), rCase.m_strMessage.empty()) << rCase.m_szName;
		// The buffer starts uninitialised, so an accepted request must also write its message, the
		// empty string.
		EXPECT_EQ(std::string(szMessage), rCase.m_strMessage) << rCase.m_szName;
		// Refused rows hold zeros as filler, which say nothing about oDisplay.
		if (!bAccepted) continue;
		EXPECT_EQ(oDisplay.m_iWidth, rCase.m_iWidth) << rCase.m_szName;
		EXPECT_EQ(oDisplay.m_iHeight, rCase.m_iHeight) << rCase.m_szName;
		EXPECT_EQ(oDisplay.m_uiColourDepth, 32u) << rCase.m_szName;
		EXPECT_EQ(oDisplay.m_uiDepthStencilFormat, 3u) << rCase.m_szName;
		EXPECT_EQ(bool(oDisplay.m_bWindowed), rCase.m_bWindowed) << rCase.m_szName;
		EXPECT_EQ(bool(oDisplay.m_bExclusiveFullscreen), rCase.m_bExclusive) << rCase.m_szName;
		EXPECT_EQ(oDisplay.m_uiMultisampleCount, 1u) << rCase.m_szName;
	}
}

} // namespace
