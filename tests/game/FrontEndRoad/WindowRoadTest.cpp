// The program in a real window: started under a virtual X display (xvfb-run), SDL's x11 driver
// and GLX on the CPU's GL driver, it boots to the title (its keys skip the intro clips) and draws
// it as the headless runs do. It is closed as a window is, once the title has shown in a few
// shots after its mark (a few hundred frames).

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/game/FrontEndRoad/RoadRun.h"
#include "tools/sampledata/SampleFrontEndScenes.h"

namespace {

// The virtual screen: the game's default window fits it.
const char* const kWindowScreen = "-screen 0 1280x720x24";
// A cap only: the title's shots end the run.
const char* const kWindowFrames = "3000";
// Where the program's process id is noted.
const char* const kWindowPidFile = "gobbix.pid";
// The intro clips skipped, then the title.
const char* const kWindowKeys = "@PublisherLogo,RETURN:0.5-1,@APlomSplash";
// The title's shots from its mark on after which the run is closed, the last one judged: the
// first can catch the scene's fade-in, which the later ones, two seconds apart each, are past.
constexpr int kWindowTitleShots = 3;
// Per channel: how far the shot's commonest colour may lie from the title's backdrop colour.
constexpr int kWindowColourTolerance = 8;

struct WindowShot
{
	int m_iWidth = 0;
	int m_iHeight = 0;
	// The commonest colour, as 0xRRGGBB, and the share of pixels near black.
	unsigned m_uiCommonRGB = 0;
	double m_dBlackShare = 1.0;
};

WindowShot ReadWindowShot(const std::string& a_strFile)
{
	const RoadTest::ShotPixels oPixels(a_strFile);
	WindowShot oShot;
	oShot.m_iWidth = oPixels.m_iWidth;
	oShot.m_iHeight = oPixels.m_iHeight;
	const size_t uiPixels = oPixels.m_vecRGB.size() / 3;
	std::map<unsigned, size_t> mapCounts;
	size_t uiBlack = 0;
	for (size_t i = 0; i < uiPixels; ++i) {
		const unsigned char* pPixel = oPixels.m_vecRGB.data() + i * 3;
		mapCounts[unsigned(pPixel[0]) << 16 | unsigned(pPixel[1]) << 8 | pPixel[2]]++;
		if (pPixel[0] < 16 && pPixel[1] < 16 && pPixel[2] < 16) uiBlack++;
	}
	size_t uiMost = 0;
	for (const auto& [uiRGB, uiCount] : mapCounts)
		if (uiCount > uiMost) {
			uiMost = uiCount;
			oShot.m_uiCommonRGB = uiRGB;
		}
	oShot.m_dBlackShare = uiPixels > 0 ? double(uiBlack) / double(uiPixels) : 1.0;
	return oShot;
}

bool NearColour(unsigned a_uiA, unsigned a_uiB)
{
	for (int iShift : {16, 8, 0})
		if (std::abs(int((a_uiA >> iShift) & 0xFF) - int((a_uiB >> iShift) & 0xFF)) > kWindowColourTolerance) return false;
	return true;
}

unsigned TitleColour()
{
	for (const SampleData::BackdropClip& rClip : SampleData::BACKDROP_CLIPS)
		if (std::string(rClip.m_szName) == "LOOP_TITLE") return rClip.m_uiColourRGB;
	return 0;
}

using GobbixWindowTest = RoadTest::Fixture;

} // namespace

TEST_F(GobbixWindowTest, UnderAnXDisplayTheWindowShowsTheTitleAsTheHeadlessRunDoes)
{
	const RoadTest::RunEnd oEnd = RoadTest::EndOnScreenAfterSchedule(
	    0.0, [](const std::string& a_rScreen) { return a_rScreen == "LOOP_TITLE"; }, kWindowTitleShots);
	// The shell between the wrapper and the program notes the program's process, which alone
	// gets the interrupt: the X server would end on it too.
	const RoadTest::Interrupt fnInterrupt = [](pid_t) {
		const pid_t iProgram = pid_t(std::atoi(VarenTest::ReadWholeFile(kWindowPidFile).c_str()));
		if (iProgram > 0) kill(iProgram, SIGINT);
	};
	const std::string strNoteAndStart = std::string("echo $$ > ") + kWindowPidFile + " && exec \"$0\" \"$@\"";
	const RoadTest::Outcome oOutcome = RoadTest::RunCommand(
	    {"xvfb-run", "-a", "-s", kWindowScreen, "sh", "-c", strNoteAndStart, RoadTest::ProgramPath("gobbix"),
	     "-multiinstance", "-devshot", RoadTest::SHOT_PREFIX, "-devshotevery", "2", "-devkeys", kWindowKeys, "-frames",
	     kWindowFrames},
	    oEnd, {{"SDL_VIDEODRIVER", "x11"}}, fnInterrupt);
	// 127: no xvfb-run, which scripts/setup.sh installs.
	ASSERT_EQ(oOutcome.m_iExitCode, 0) << VarenTest::ReadWholeFile(RoadTest::OUTPUT_FILE);
	const std::vector<std::string> vecLines = RoadTest::Log();
	ASSERT_FALSE(vecLines.empty());
	EXPECT_TRUE(oOutcome.m_bInterrupted);
	EXPECT_EQ(RoadTest::Matching(vecLines, "Quit requested in game state").size(), 1u);
	EXPECT_TRUE(RoadTest::Matching(vecLines, "Frame limit reached").empty());
	EXPECT_TRUE(RoadTest::Faults(vecLines).empty()) << testing::PrintToString(RoadTest::Faults(vecLines));

	// The title's last shot: the window's size, not black, and the title's backdrop colour as the
	// most common one, as in the headless runs' shots of the title.
	const auto itTitle = std::find_if(oOutcome.m_vecShots.rbegin(), oOutcome.m_vecShots.rend(),
	                                  [](const RoadTest::Shot& a_rShot) { return a_rShot.Screen() == "LOOP_TITLE"; });
	ASSERT_NE(itTitle, oOutcome.m_vecShots.rend()) << testing::PrintToString(RoadTest::Screens(oOutcome));
	const std::string& rFile = itTitle->File();
	const WindowShot oShot = ReadWindowShot(rFile);
	EXPECT_EQ(oShot.m_iWidth, 1280) << rFile;
	EXPECT_EQ(oShot.m_iHeight, 720) << rFile;
	EXPECT_LT(oShot.m_dBlackShare, 0.5) << rFile;
	EXPECT_TRUE(NearColour(oShot.m_uiCommonRGB, TitleColour())) << rFile << std::hex << " " << oShot.m_uiCommonRGB;
}
