/*
 * Checks how ADisplayModes_Win turns a list of render adapters into a list of distinct sizes and a
 * log of the modes it met. MakeAdapter builds the adapters from small FakeMode tables, so the
 * results do not depend on the machine's graphics hardware. The fixture's Initialise runs the
 * enumeration with a log of its own set as the current one, then reads that log back from a
 * temporary folder as plain entries. The last test leaves adapters and log aside and calls AddMode
 * directly until the list is full.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/File/TFileManager.h"
#include "engine/File/TLogFile.h"
#include "engine/Platform/DX11/TD3DAdapter.h"
#include "engine/Varen/TUtil.h"
#include "game/Render/ADisplayModes_Win.h"
#include "tests/engine/Core/TempWorkingFolder.h"
#include "tests/support/AssertCapture.h"

namespace {

using Varen::TD3DAdapter;
using Varen::TNodeList;
using Varen::TRenderAdapter;

struct FakeMode
{
	const char16_t* m_szDisplay;
	unsigned m_uiWidth;
	unsigned m_uiHeight;
	unsigned m_uiNumerator;
	unsigned m_uiDenominator;
};

// An adapter as the Direct3D 11 renderer lists it: each mode names its display, whose desktop
// is 1920 x 1080 for "\\.\DISPLAY1" and 1280 x 1024 for any other.
TD3DAdapter* MakeAdapter(int a_iIndex, const char16_t* a_szName, const std::vector<FakeMode>& a_rModes)
{
	// Zero-filled, because the copy below stops before the terminating zero; the name in
	// Description ends only because the rest is already zero.
	D3D11::DXGI_ADAPTER_DESC oDesc = {};
	for (int i = 0; a_szName[i] != 0; i++) oDesc.Description[i] = a_szName[i];
	TD3DAdapter* pAdapter = new TD3DAdapter;
	pAdapter->SetAdapter(a_iIndex, oDesc);
	// Counts through the whole adapter, not per display: in the first test the two modes of
	// DISPLAY2 get the indices 2 and 3.
	int iMode = 0;
	for (const FakeMode& rMode : a_rModes) {
		D3D11::DXGI_MODE_DESC oMode = {};
		oMode.Width = rMode.m_uiWidth;
		oMode.Height = rMode.m_uiHeight;
		// The rate stays a fraction, which the log prints as well: 60000 / 1001 is shown as
		// 59.9401 Hz.
		oMode.RefreshRate = {rMode.m_uiNumerator, rMode.m_uiDenominator};
		oMode.Format = D3D11::DXGI_FORMAT_R8G8B8A8_UNORM;
		D3D11::DXGI_OUTPUT_DESC oOutput = {};
		for (int i = 0; rMode.m_szDisplay[i] != 0; i++) oOutput.DeviceName[i] = rMode.m_szDisplay[i];
		// Compared as strings, since two equal literals need not share an address. The result
		// picks both the desktop size and the output index, 0 or 1.
		bool bFirst = std::u16string(rMode.m_szDisplay) == u"\\\\.\\DISPLAY1";
		oOutput.DesktopCoordinates = {0, 0, bFirst ? 1920 : 1280, bFirst ? 1080 : 1024};
		TD3DAdapter::Mode* pMode = new TD3DAdapter::Mode;
		pMode->Set(pAdapter, iMode++, oMode, bFirst ? 0 : 1, oOutput);
		// Appending keeps the order of the table, on which the expected log entries depend.
		pAdapter->GetModeList().InsertTail(pMode);
	}
	return pAdapter;
}

// Runs the enumeration into a log of its own and returns its entries, without the line
// numbers, with their indentation.
class ADisplayModesTest : public testing::Test
{
protected:
	std::vector<std::string> Initialise(ADisplayModes_Win& a_rModes, TNodeList<TRenderAdapter>& a_rAdapters)
	{
		// The log is written through the file layer.
		bool bOwnFiles = Varen::TFileManager::GetSingleton() == nullptr;
		// A file manager that already exists is used and left alone; just one created here is
		// destroyed at the end. The log utility below follows the same rule.
		if (bOwnFiles) {
			EXPECT_TRUE(Varen::TFileManager::Create());
		}
		bool bOwnUtil = Varen::TUtil::GetSingleton() == nullptr;
		if (bOwnUtil) Varen::TUtil::LogInitialise();
		Varen::TLogFile oLog;
		EXPECT_EQ(oLog.Open("modes.log", "Modes", TFALSE), Varen::TLogFile::OPEN_OK);
		oLog.SetShortFormat(TTRUE);
		oLog.SetIndentationEnabled(TTRUE);
		Varen::TUtil::SetLog(&oLog);
		a_rModes.Initialise(a_rAdapters);
		// oLog is a local object, so it is detached before it goes out of scope and the utility
		// keeps no pointer to it.
		Varen::TUtil::SetLog(nullptr);
		if (bOwnUtil) Varen::TUtil::LogDeinitialise();
		if (bOwnFiles) Varen::TFileManager::Destroy();

		std::vector<std::string> vecEntries;
		for (const std::string& rLine : VarenTest::ReadLines("modes.log")) {
			// The marker is 9 characters long, so the entry starts at uiAt + 9 and keeps its
			// leading tabs, which show the nesting. Lines without the marker are skipped.
			size_t uiAt = rLine.find(" [Info]: ");
			if (uiAt == std::string::npos) continue;
			std::string strEntry = rLine.substr(uiAt + 9);
			// Entries from here on belong to the switch of logs and not to the enumeration.
			if (strEntry == "Changing log file.") break;
			vecEntries.push_back(strEntry);
		}
		return vecEntries;
	}

	VarenTest::TempWorkingFolder m_oFolder;
};

// Five modes come down to two sizes, 1920 x 1080 and 1280 x 720: a different rate, display or
// adapter does not make a new size, though each mode still gets its log entry.
TEST_F(ADisplayModesTest, EachSizeIsListedOnceAndEveryModeIsLogged)
{
	TNodeList<TRenderAdapter> oAdapters;
	oAdapters.InsertTail(MakeAdapter(0, u"Fake GPU One",
	                                 {{u"\\\\.\\DISPLAY1", 1920, 1080, 60, 1},
	                                  {u"\\\\.\\DISPLAY1", 1920, 1080, 60000, 1001},
	                                  {u"\\\\.\\DISPLAY2", 1920, 1080, 60, 1},
	                                  {u"\\\\.\\DISPLAY2", 1280, 720, 50, 1}}));
	oAdapters.InsertTail(MakeAdapter(1, u"Fake GPU Two", {{u"\\\\.\\DISPLAY1", 1280, 720, 60, 1}}));
	ADisplayModes_Win oModes;
	std::vector<std::string> vecLog = Initialise(oModes, oAdapters);

	// The display heading, framed by two blank entries, comes once for each run of modes on one
	// display, and again under the next adapter even for a display of the same name.
	const std::vector<std::string> vecExpected = {
	    "Enum Display Modes",
	    "\tAdapter: Fake GPU One",
	    "\t\t",
	    "\t\tDisplay: \\\\.\\DISPLAY1 (1920x1080)",
	    "\t\t",
	    "\t\tDisplayMode 1920 x 1080 (60.0000 Hz) = [60 / 1]",
	    "\t\tDisplayMode 1920 x 1080 (59.9401 Hz) = [60000 / 1001]",
	    "\t\t",
	    "\t\tDisplay: \\\\.\\DISPLAY2 (1280x1024)",
	    "\t\t",
	    "\t\tDisplayMode 1920 x 1080 (60.0000 Hz) = [60 / 1]",
	    "\t\tDisplayMode 1280 x 720 (50.0000 Hz) = [50 / 1]",
	    "\tAdapter: Fake GPU Two",
	    "\t\t",
	    "\t\tDisplay: \\\\.\\DISPLAY1 (1920x1080)",
	    "\t\t",
	    "\t\tDisplayMode 1280 x 720 (60.0000 Hz) = [60 / 1]",
	};
	EXPECT_EQ(vecLog, vecExpected);
	EXPECT_EQ(oModes.GetNumModes(), 2);
	EXPECT_TRUE(oModes.IsModeAvailable(1920, 1080, 32));
	EXPECT_TRUE(oModes.IsModeAvailable(1280, 720, 32));
	// Only a depth of 32 bits matches; 31 and 33 show that near values are not rounded to it.
	for (int iBits : {0, 16, 24, 31, 33, 64}) EXPECT_FALSE(oModes.IsModeAvailable(1920, 1080, iBits)) << iBits;
	EXPECT_FALSE(oModes.IsModeAvailable(1920, 1081, 32));
}

TEST_F(ADisplayModesTest, NoAdaptersLogOnlyTheHeading)
{
	TNodeList<TRenderAdapter> oAdapters;
	ADisplayModes_Win oModes;
	EXPECT_EQ(Initialise(oModes, oAdapters), std::vector<std::string>{"Enum Display Modes"});
	EXPECT_EQ(oModes.GetNumModes(), 0);
}

// More distinct sizes than the list holds: the 1025th is reported and not stored, and no
// record is written past the list.
TEST_F(ADisplayModesTest, SizesPastTheCapacityAreReportedAndNotStored)
{
	ADisplayModes_Win oModes;
	VarenTest::AssertCapture oCapture;
	// The widths start at 640 and are all different. With 1024 places the last one stored is 1663,
	// and 1664 and 1665 are refused.
	for (unsigned i = 0; i < ADisplayModes_Win::CAPACITY + 2; i++) oModes.AddMode(640 + i, 480);
	EXPECT_EQ(oModes.GetNumModes(), ADisplayModes_Win::CAPACITY);
	EXPECT_TRUE(oCapture.Saw("m_iNumElements < CAPACITY"));
	EXPECT_TRUE(oModes.IsModeAvailable(640 + ADisplayModes_Win::CAPACITY - 1, 480, 32));
	EXPECT_FALSE(oModes.IsModeAvailable(640 + ADisplayModes_Win::CAPACITY, 480, 32));
}

} // namespace
