/*
 * Compares the text XURDump produces with expected text. Sample packages go through the whole
 * path: they are written as container bytes into the in-memory file system, opened with TVRB under
 * the "mem:" prefix, dumped, and matched with a description generated from the same data. Two
 * further tests compare literal text, so an error shared by the writer and the description would
 * still show, and spoil single bytes to see what a refusal prints. The fixture's log capture tells
 * whether errors were reported along the way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Varen/TUtil.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/VRBBuilder.h"
#include "tools/formats/XURBuilder.h"
#include "tools/sampledata/SampleUI.h"
#include "tools/xurdump/XURDump.h"

using namespace Varen;

namespace {

class XURDumpTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// m_oLog is constructed before m_oFiles, so this drops whatever was logged while the
		// fixture was being built; the tests count errors from here.
		m_oLog.Clear();
	}

	VarenTest::LogCapture m_oLog;
	VarenFormatsTest::MemoryFiles m_oFiles;
};

// What the engine's reader makes of every sample package is what the sample data describes:
// types, ids, sizes, positions, own levels, named frames and timelines.
TEST_F(XURDumpTest, EverySamplePackageReadsAsItsDescription)
{
	std::vector<SampleData::UIPackage> vecPackages = SampleData::UIPackages();
	// Loading screens come from their own list and are moved into the first, so one loop covers
	// both.
	for (SampleData::UIPackage& rScreen : SampleData::UILoadingScreens()) vecPackages.push_back(std::move(rScreen));
	for (const SampleData::UIPackage& rPackage : vecPackages) {
		m_oFiles.System().Bytes(rPackage.m_strFile) = SampleData::WriteUIPackage(rPackage);
		TVRB oContainer;
		ASSERT_EQ(oContainer.Load(("mem:" + rPackage.m_strFile).c_str(), 0), TVRB::ERROR_OK) << rPackage.m_strFile;
		std::string strExpected;
		// The dump puts a txui line before each asset, in the order the files were packed, so the
		// expected text is built the same way.
		for (const SampleData::UIFile& rFile : rPackage.m_vecFiles)
			strExpected += "txui \"" + rFile.m_strResource + "\"\n" + SampleData::DescribeUIFile(rFile);
		std::string strDump;
		// EXPECT rather than ASSERT, so that after a failed dump the text is still compared and
		// the container is still closed.
		EXPECT_TRUE(XURDump::DumpContainer(oContainer, strDump)) << rPackage.m_strFile;
		EXPECT_EQ(strDump, strExpected) << rPackage.m_strFile;
		oContainer.Close();
	}
	// The streamed front() is evaluated only when the expectation fails, which means the list has
	// an entry.
	EXPECT_TRUE(m_oLog.Errors().empty()) << m_oLog.Errors().front();
}

// The showcase's four elements as text, so that a change to either side is seen here.
TEST_F(XURDumpTest, TheShowcaseShowsItsFourElements)
{
	for (const SampleData::UIPackage& rPackage : SampleData::UIPackages()) {
		for (const SampleData::UIFile& rFile : rPackage.m_vecFiles) {
			if (rFile.m_strResource != SampleData::UI_SHOWCASE_SCENE_FILE) continue;
			const std::vector<uint8_t> vecBytes = SampleData::WriteUIFile(rFile);
			std::string strDump;
			ASSERT_TRUE(XURDump::DumpFile(vecBytes.data(), uint32_t(vecBytes.size()), strDump));
			EXPECT_NE(strDump.find("  XuiScene \"Showcase\" 1920x1080\n"
			                       "    XuiFigure \"Panel\" 1200x400 at (160, 160) figure 4 points closed fill 0xFF203060\n"
			                       "    XuiImage \"Picture\" 240x240 at (200, 200) image \"UI\\u005CSplash\\u005CSplash_Quads.tga\" mode 4\n"
			                       "    XuiNineGrid \"Frame\" 480x240 at (600, 200) ninegrid \"UI\\u005CSplash\\u005CSplash_Frame.tga\" 16 16 16 16\n"
			                       "    XuiText \"Prompt\" 800x60 at (560, 700) text \"Press any button\" 0xFFFFFFFF 24\n"),
			          std::string::npos)
			    << strDump;
			return;
		}
	}
	// Reached only when no package holds the showcase file; without it a renamed file would let
	// the test pass with nothing compared.
	FAIL() << "no " << SampleData::UI_SHOWCASE_SCENE_FILE << " in the sample packages";
}

// Commands of named frames show their targets; a refused file prints nothing, and a container
// with one refused asset still prints the others.
TEST_F(XURDumpTest, FrameCommandsAndRefusedFiles)
{
	VarenFormats::XURSceneBuilder oScene;
	VarenFormats::XURBlockSpec oVisual = oScene.MakeElement(u"XuiVisual", u"Looper");
	// Name, frame number, command and target. Both names are indices into this builder's own
	// string table, so they must come from oScene.File().
	oVisual.m_vecNamedFrames.push_back({oScene.File().String(u"Loop"), 5, 2, oScene.File().String(u"Start")});
	oScene.AddRootChild(oVisual);
	const std::vector<uint8_t> vecFile = oScene.Build();
	std::string strDump;
	ASSERT_TRUE(XURDump::DumpFile(vecFile.data(), uint32_t(vecFile.size()), strDump));
	// No size was set, so both elements show the default: 360 by 180 sixths of a pixel, which
	// prints as 60x30.
	EXPECT_EQ(strDump, "XuiCanvas \"\" 60x30\n"
	                   "  XuiVisual \"Looper\" 60x30\n"
	                   "    frame \"Loop\" 5 command 2 \"Start\"\n");

	std::vector<uint8_t> vecBroken = vecFile;
	vecBroken[0] = 'Y';
	strDump.clear();
	EXPECT_FALSE(XURDump::DumpFile(vecBroken.data(), uint32_t(vecBroken.size()), strDump));
	EXPECT_EQ(strDump, "");
	// The log was not cleared since SetUp, so this also shows that the good file above reported
	// nothing.
	EXPECT_EQ(m_oLog.Errors().size(), 1u);

	SampleData::UIPackage oPackage{"two.vrb", {}, {}};
	for (const SampleData::UIPackage& rPackage : SampleData::UIPackages())
		if (rPackage.m_strFile == "ingame.vrb" || rPackage.m_strFile == "ingame_sp.vrb")
			oPackage.m_vecFiles.push_back(rPackage.m_vecFiles[0]);
	// Guards the m_vecFiles[1] used below, and fails if either package is renamed.
	ASSERT_EQ(oPackage.m_vecFiles.size(), 2u);
	std::vector<uint8_t> vecContainer = SampleData::WriteUIPackage(oPackage);
	// The first scene file's id, found by its header, is spoiled.
	const std::string strMagic = "XUIB";
	// The search stops at the first match, which belongs to the file packed first; the second
	// stays intact.
	auto it = std::search(vecContainer.begin(), vecContainer.end(), strMagic.begin(), strMagic.end());
	ASSERT_NE(it, vecContainer.end());
	*it = 'Y';
	m_oFiles.System().Bytes("two.vrb") = vecContainer;
	TVRB oContainer;
	ASSERT_EQ(oContainer.Load("mem:two.vrb", 0), TVRB::ERROR_OK);
	strDump.clear();
	// One refused asset makes the whole result false, though the dump goes on to the next.
	EXPECT_FALSE(XURDump::DumpContainer(oContainer, strDump));
	EXPECT_EQ(strDump, "txui \"ingame.xur\"\n  the scene file does not load\ntxui \"ingame_sp.xur\"\n" +
	                       SampleData::DescribeUIFile(oPackage.m_vecFiles[1]));
	oContainer.Close();
}

} // namespace
