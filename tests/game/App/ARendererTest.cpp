/*
 * Checks the rule that turns a requested window size into the one used, or into a message saying
 * why it is refused. Each case runs ARenderer::DecideWindowSize with a 1920 x 1080 desktop and a
 * short list of display modes, then compares the answer, the message and the size.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/Render/ADisplayModes_Win.h"
#include "game/Render/ARenderer.h"

namespace {

TEST(ARendererTest, WindowSizeFollowsTheSettingsAndTheDesktop)
{
	using WS = ARenderer::WindowSettings;
	// The expected texts are compared letter for letter, so their spelling has to stay the same as
	// the renderer's.
	const std::string SPECIFY_BOTH = "You should specify both width and heigth or neither";
	const std::string WINDOW_BOUNDS =
	    "The specified width and heith must be between 1280x720 and the current desktop resolution (1920x1080)";
	const std::string FULL_SCREEN_MODE =
	    "The specified width and heith must be greater than 1280x720 and match a valid mode";
	ADisplayModes_Win oModes;
	oModes.AddMode(1280, 720);
	oModes.AddMode(1920, 1080);
	// Adds the first size again, to show that it is not listed twice.
	oModes.AddMode(1280, 720);
	EXPECT_EQ(oModes.GetNumModes(), 2) << "each size once";
	EXPECT_FALSE(oModes.IsModeAvailable(1280, 720, 16));

	struct Case
	{
		const char* m_szName;
		WS m_oRequest;
		TINT m_iWidth;
		TINT m_iHeight;
		std::string m_strMessage; // empty: accepted
	};
	// A size of -1 means "not given". Other negative numbers are not special: -5 x -5 counts as a
	// given size and fails the lower bound.
	const Case aCases[] = {
	    {"window without a size", {-1, -1, TTRUE, TFALSE}, 1280, 720, ""},
	    {"full screen without a size takes the desktop", {-1, -1, TFALSE, TFALSE}, 1920, 1080, ""},
	    {"only a height", {-1, 900, TTRUE, TFALSE}, 0, 0, SPECIFY_BOTH},
	    {"only a width", {1600, -1, TFALSE, TFALSE}, 0, 0, SPECIFY_BOTH},
	    {"window the desktop's size", {1920, 1080, TTRUE, TFALSE}, 1920, 1080, ""},
	    {"window wider than the desktop", {1921, 1080, TTRUE, TFALSE}, 0, 0, WINDOW_BOUNDS},
	    {"window below 1280 x 720", {1279, 720, TTRUE, TFALSE}, 0, 0, WINDOW_BOUNDS},
	    {"window of a negative size", {-5, -5, TTRUE, TFALSE}, 0, 0, WINDOW_BOUNDS},
	    {"full screen of an offered mode", {1280, 720, TFALSE, TTRUE}, 1280, 720, ""},
	    {"full screen of no offered mode", {1600, 900, TFALSE, TFALSE}, 0, 0, FULL_SCREEN_MODE},
	    {"full screen below 1280 x 720", {1279, 720, TFALSE, TFALSE}, 0, 0, FULL_SCREEN_MODE},
	};
	for (const Case& rCase : aCases) {
		// A copy, because the call writes the decided size into it.
		WS oWindow = rCase.m_oRequest;
		TCHAR szMessage[ARenderer::MESSAGE_SIZE];
		TBOOL bAccepted = ARenderer::DecideWindowSize(oWindow, 1920, 1080, oModes, szMessage);
		EXPECT_EQ(bool(bAccepted), rCase.m_strMessage.empty()) << rCase.m_szName;
		// Also checks that an accepted request leaves the message empty.
		EXPECT_EQ(std::string(szMessage), rCase.m_strMessage) << rCase.m_szName;
		if (bAccepted) {
			EXPECT_EQ(oWindow.m_iWidth, rCase.m_iWidth) << rCase.m_szName;
			EXPECT_EQ(oWindow.m_iHeight, rCase.m_iHeight) << rCase.m_szName;
		}
	}
}

} // namespace
