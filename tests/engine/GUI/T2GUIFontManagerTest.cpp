/*
 * Tests how fonts enter, leave and are counted in the font manager, from font files and from asset
 * containers. Test fonts are built in memory as container bytes. Font files go into a map that a
 * replacement read function serves by name, while asset containers are loaded directly and passed
 * through the asset handlers. Both routes fill the same limited set of slots, so a test that needs
 * a full table combines them. The manager is reached through static calls, so the fixture opens it
 * before each test and must empty and close it afterwards.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/GUI/T2GUIFont.h"
#include "engine/GUI/T2GUIFontManager.h"
#include "engine/Varen/TUtil.h"
#include "tests/engine/GUI/T2GUIFontTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/FontWriter.h"
#include "tools/formats/RecordImage.h"

using namespace Varen;
using namespace T2GUIFontTestSupport;

namespace {

constexpr const char* FONTS_FILE = "data/gui/fonts.vrb";

// Differs from the shared test font in name alone, so the expected widths based on LETTER_ADVANCE
// hold for fonts made here.
VarenFormats::FontSpec T2GUIFontManagerSpec(const std::string& a_strName)
{
	VarenFormats::FontSpec oFont = TestFontSpec();
	oFont.m_strName = a_strName;
	return oFont;
}

// A container of "tfnt" assets, one per name.
std::vector<uint8_t> T2GUIFontManagerAssets(const std::vector<std::string>& a_rNames)
{
	// One image collects the assets of all names, so they arrive in a single container in the
	// order given.
	VarenFormats::RecordImage oImage;
	for (const std::string& rName : a_rNames) VarenFormats::WriteFontAsset(oImage, T2GUIFontManagerSpec(rName));
	return oImage.ToVRB();
}

// Serves container loads by name from images, and leaves the registry empty after each test.
class T2GUIFontManagerTest : public T2GUIFontFixture
{
protected:
	void SetUp() override
	{
		T2GUIFontFixture::SetUp();
		// The static pointers are set before the read function is installed, because Read depends
		// on them.
		ms_pFiles = &m_mapFiles;
		ms_pContainers = &m_oContainers;
		TVRB::SetReadFunc(&Read);
		ASSERT_TRUE(T2GUIFontManager::Open());
	}

	void TearDown() override
	{
		// More unloads than a test leaves outstanding are harmless, since unloading a file that is
		// not loaded changes nothing. The count is checked only after the assets are gone too, as
		// they hold slots of their own.
		for (int i = 0; i < 4; i++) T2GUIFontManager::UnloadFontFile(FONTS_FILE);
		for (TVRB* pVRB : m_vecInitialised) TAssetInit::DeinitAssets(pVRB);
		EXPECT_EQ(T2GUIFontManager::GetNumFonts(), 0);
		T2GUIFontManager::Close();
		TVRB::SetReadFunc(nullptr);
		T2GUIFontFixture::TearDown();
	}

	// Loads the container and runs its asset handlers; undone at the end of the test.
	void LoadAssets(const std::vector<uint8_t>& a_rBytes)
	{
		TVRB* pVRB = m_oContainers.Load(a_rBytes);
		ASSERT_NE(pVRB, nullptr);
		TAssetInit::InitAssets(pVRB, TTRUE, 0);
		m_vecInitialised.push_back(pVRB);
	}

	// Static so that it can be installed as a plain function, which is why it reaches the current
	// test's files through static pointers. Names match by exact case, and an unknown name reports
	// a failed open.
	static TINT Read(TVRB& a_rVRB, const TCHAR* a_szFileName)
	{
		auto it = ms_pFiles->find(a_szFileName);
		if (it == ms_pFiles->end()) return TVRB::ERROR_CANNOTOPEN;
		return a_rVRB.LoadFromFile(ms_pContainers->Files().System().Wrap(it->second));
	}

	static inline std::map<std::string, std::vector<uint8_t>>* ms_pFiles = nullptr;
	static inline T2GUIFontContainers* ms_pContainers = nullptr;
	std::map<std::string, std::vector<uint8_t>> m_mapFiles;
	// Lists the containers TearDown must deinitialise; a test that deinitialises one itself keeps
	// it out of this list.
	std::vector<TVRB*> m_vecInitialised;
};

TEST_F(T2GUIFontManagerTest, AFontFileRegistersEverySymbolHeldByTheFile)
{
	// "ALPHA" repeats "Alpha" without case: skipped.
	m_mapFiles[FONTS_FILE] = VarenFormats::WriteFontFile(
	    {T2GUIFontManagerSpec("Alpha"), T2GUIFontManagerSpec("Beta"), T2GUIFontManagerSpec("ALPHA")});
	ASSERT_TRUE(T2GUIFontManager::LoadFontFile(FONTS_FILE));
	EXPECT_EQ(T2GUIFontManager::GetNumFonts(), 2);
	// A font from a file starts at 0, whereas one from an asset starts at 1.
	EXPECT_EQ(T2GUIFontManager::GetRefCount("Alpha"), 0);

	T2GUIFont* pFont = T2GUIFontManager::FindFont("alpha");
	ASSERT_NE(pFont, nullptr);
	EXPECT_EQ(pFont->GetTextWidth(u"ab", 1.0f), 2 * LETTER_ADVANCE);
	// Each successful find adds a reference, even for the same font, so two finds give 2 and need
	// two releases.
	EXPECT_EQ(T2GUIFontManager::FindFont("ALPHA"), pFont);
	EXPECT_EQ(T2GUIFontManager::GetRefCount("Alpha"), 2);
	T2GUIFontManager::ReleaseFont(pFont);
	T2GUIFontManager::ReleaseFont(pFont);
	T2GUIFontManager::ReleaseFont(nullptr);
	// Released to 0, the font stays: its file holds it.
	EXPECT_EQ(T2GUIFontManager::GetRefCount("Alpha"), 0);
	EXPECT_EQ(T2GUIFontManager::FindFont("Gamma"), nullptr);

	// The same file again (any case) gains a use; the last unload drops its fonts.
	EXPECT_TRUE(T2GUIFontManager::LoadFontFile("DATA/GUI/FONTS.VRB"));
	T2GUIFontManager::UnloadFontFile(FONTS_FILE);
	EXPECT_NE(T2GUIFontManager::FindFont("Beta"), nullptr);
	// The find above still holds a reference to "Beta", yet the file's last unload removes the
	// font.
	T2GUIFontManager::UnloadFontFile(FONTS_FILE);
	EXPECT_EQ(T2GUIFontManager::GetNumFonts(), 0);
	EXPECT_EQ(T2GUIFontManager::FindFont("Beta"), nullptr);
}

TEST_F(T2GUIFontManagerTest, OneFileEntryAndNoFileOfThatName)
{
	m_mapFiles[FONTS_FILE] = VarenFormats::WriteFontFile({T2GUIFontManagerSpec("Alpha")});
	// This file can be read, so its refusal below comes from the file already loaded. The failed
	// load of "none.vrb" before it does not occupy the entry.
	m_mapFiles["data/gui/JP/fonts.vrb"] = VarenFormats::WriteFontFile({T2GUIFontManagerSpec("Kana")});
	EXPECT_FALSE(T2GUIFontManager::LoadFontFile("data/gui/none.vrb"));
	EXPECT_EQ(T2GUIFontManager::GetNumFonts(), 0);
	ASSERT_TRUE(T2GUIFontManager::LoadFontFile(FONTS_FILE));
	EXPECT_FALSE(T2GUIFontManager::LoadFontFile("data/gui/JP/fonts.vrb"));
	EXPECT_EQ(T2GUIFontManager::FindFont("Kana"), nullptr);
	// Unloading a file that is not loaded changes nothing.
	T2GUIFontManager::UnloadFontFile("data/gui/JP/fonts.vrb");
	EXPECT_EQ(T2GUIFontManager::GetNumFonts(), 1);
}

TEST_F(T2GUIFontManagerTest, AssetFontsFillSixteenSlotsCountedOnce)
{
	m_mapFiles[FONTS_FILE] = VarenFormats::WriteFontFile({T2GUIFontManagerSpec("Alpha"), T2GUIFontManagerSpec("Beta")});
	ASSERT_TRUE(T2GUIFontManager::LoadFontFile(FONTS_FILE));
	std::vector<std::string> vecNames;
	for (int i = 0; i < T2GUIFontManager::MAX_FONTS - 1; i++) vecNames.push_back("Asset" + std::to_string(i));
	// Fourteen fit beside the file's two; the fifteenth finds no slot.
	LoadAssets(T2GUIFontManagerAssets(vecNames));
	EXPECT_EQ(T2GUIFontManager::GetNumFonts(), T2GUIFontManager::MAX_FONTS);
	EXPECT_EQ(T2GUIFontManager::GetRefCount("Asset13"), 1);
	// -1 is the answer for a name that is not registered.
	EXPECT_EQ(T2GUIFontManager::GetRefCount("Asset14"), -1);

	T2GUIFont* pFont = T2GUIFontManager::FindFont("asset0");
	ASSERT_NE(pFont, nullptr);
	EXPECT_EQ(T2GUIFontManager::GetRefCount("Asset0"), 2);
	T2GUIFontManager::ReleaseFont(pFont);
	// Gives back the reference taken by the asset load itself: 1 from the load, 2 after the find,
	// then 1 and 0.
	T2GUIFontManager::ReleaseFont(pFont);
	// Released to 0 the font is no longer found, but its slot keeps it until its asset unloads:
	// a later asset finds no slot rather than taking the font's.
	EXPECT_EQ(T2GUIFontManager::FindFont("Asset0"), nullptr);
	EXPECT_EQ(T2GUIFontManager::GetNumFonts(), T2GUIFontManager::MAX_FONTS - 1);
	LoadAssets(T2GUIFontManagerAssets({"Late"}));
	EXPECT_EQ(T2GUIFontManager::FindFont("Late"), nullptr);
}

TEST_F(T2GUIFontManagerTest, ReleasingMoreOftenThanFindingIsReported)
{
	m_mapFiles[FONTS_FILE] = VarenFormats::WriteFontFile({T2GUIFontManagerSpec("Alpha")});
	ASSERT_TRUE(T2GUIFontManager::LoadFontFile(FONTS_FILE));
	T2GUIFont* pFont = T2GUIFontManager::FindFont("Alpha");
	T2GUIFontManager::ReleaseFont(pFont);
	// Capture starts after the balanced release, so it sees just the one that takes the count from
	// 0 to -1.
	VarenTest::AssertCapture oAsserts;
	T2GUIFontManager::ReleaseFont(pFont);
	EXPECT_TRUE(oAsserts.Saw("pFontRef->m_iRefCount >= 0"));
	EXPECT_EQ(T2GUIFontManager::GetRefCount("Alpha"), -1);
	// A font that no reference holds changes nothing.
	T2GUIFont oStranger;
	T2GUIFontManager::ReleaseFont(&oStranger);
	EXPECT_EQ(T2GUIFontManager::GetRefCount("Alpha"), -1);
	EXPECT_EQ(oAsserts.Count(), 1u);
}

TEST_F(T2GUIFontManagerTest, AnAssetOfARegisteredNameIsRefusedAndItsUnloadLeavesTheOther)
{
	m_mapFiles[FONTS_FILE] = VarenFormats::WriteFontFile({T2GUIFontManagerSpec("Alpha")});
	ASSERT_TRUE(T2GUIFontManager::LoadFontFile(FONTS_FILE));
	LoadAssets(T2GUIFontManagerAssets({"Beta"}));
	// Loaded without LoadAssets because it is deinitialised within the test; TearDown would
	// otherwise do so a second time.
	TVRB* pDuplicates = m_oContainers.Load(T2GUIFontManagerAssets({"Alpha", "Beta"}));
	ASSERT_NE(pDuplicates, nullptr);
	TAssetInit::InitAssets(pDuplicates, TTRUE, 0);
	EXPECT_EQ(T2GUIFontManager::GetNumFonts(), 2);
	EXPECT_EQ(T2GUIFontManager::GetRefCount("Beta"), 1);
	TAssetInit::DeinitAssets(pDuplicates);
	EXPECT_NE(T2GUIFontManager::FindFont("Alpha"), nullptr);
	EXPECT_NE(T2GUIFontManager::FindFont("Beta"), nullptr);
	// One reference from the load and one from the find above: the refused duplicate neither added
	// a reference nor took one away on unload.
	EXPECT_EQ(T2GUIFontManager::GetRefCount("Beta"), 2);
}

TEST_F(T2GUIFontManagerTest, AFileStopsAtTheFirstSymbolWithoutASlotAndSkipsABadFont)
{
	std::vector<std::string> vecNames;
	// With 16 slots this makes 14 assets, leaving two free for the four fonts of the file.
	for (int i = 0; i < T2GUIFontManager::MAX_FONTS - 2; i++) vecNames.push_back("Asset" + std::to_string(i));
	LoadAssets(T2GUIFontManagerAssets(vecNames));

	// "Broken" has a glyph on page 9 of a two-page font: refused with one line, its slot left.
	VarenFormats::RecordImage oImage;
	VarenFormats::FontOffsets oBroken = VarenFormats::WriteFontData(oImage, T2GUIFontManagerSpec("Broken"), "Broken");
	// The page is the top byte of the word at offset 8 in a glyph, so this puts the first glyph on
	// page 9.
	oImage.PatchWord(oBroken.m_uiGlyphs + 8, 0x09000101);
	for (const char* szName : {"Alpha", "Beta", "Gamma"}) VarenFormats::WriteFontData(oImage, T2GUIFontManagerSpec(szName), szName);
	m_mapFiles[FONTS_FILE] = oImage.ToVRB();

	VarenTest::LogCapture oLog;
	ASSERT_TRUE(T2GUIFontManager::LoadFontFile(FONTS_FILE));
	// The single line belongs to "Broken"; running out of slots at "Gamma" logs no warning, and
	// the load still succeeds.
	EXPECT_EQ(oLog.AtLeast(TUtil::LOGLEVEL_WARNING).size(), 1u);
	EXPECT_EQ(T2GUIFontManager::FindFont("Broken"), nullptr);
	EXPECT_NE(T2GUIFontManager::FindFont("Alpha"), nullptr);
	EXPECT_NE(T2GUIFontManager::FindFont("Beta"), nullptr);
	EXPECT_EQ(T2GUIFontManager::FindFont("Gamma"), nullptr);
	EXPECT_EQ(T2GUIFontManager::GetNumFonts(), T2GUIFontManager::MAX_FONTS);
}

} // namespace
