/*
 * Tests how the game's font manager takes and releases references to one named font held by the
 * engine's font manager. The fixture writes a fonts file into memory, serves it through a replaced
 * read function and opens the engine's manager; each test then loads fonts, calls Create and looks
 * at pointers and reference counts. Fonts have to be loaded before Create, because that is when
 * the slots are filled.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/GUI/T2GUIFont.h"
#include "engine/GUI/T2GUIFontManager.h"
#include "game/GUI/AFontManager.h"
#include "tests/engine/GUI/T2GUIFontTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/FontWriter.h"

namespace {

constexpr const char* s_szAFontManagerFontsFile = "data/gui/fonts.vrb";

// The game's fonts file, holding the named fonts, served from memory and registered.
class AFontManagerTest : public T2GUIFontTestSupport::T2GUIFontFixture
{
protected:
	void SetUp() override
	{
		T2GUIFontFixture::SetUp();
		// The read function is a static member without access to the fixture, so it reaches the
		// files and containers through these static pointers, set again for each test.
		ms_pAFontManagerFiles = &m_mapFiles;
		ms_pAFontManagerContainers = &m_oContainers;
		Varen::TVRB::SetReadFunc(&Read);
		ASSERT_TRUE(Varen::T2GUIFontManager::Open());
	}

	void TearDown() override
	{
		// The order matters: the game's references go first, then the file that owns the fonts,
		// which must leave none registered, and only then the engine's manager and the read
		// function.
		AFontManager::Destroy();
		Varen::T2GUIFontManager::UnloadFontFile(s_szAFontManagerFontsFile);
		EXPECT_EQ(Varen::T2GUIFontManager::GetNumFonts(), 0);
		Varen::T2GUIFontManager::Close();
		Varen::TVRB::SetReadFunc(nullptr);
		T2GUIFontFixture::TearDown();
	}

	// Every font is a copy of the same test font and differs only in name, in the order given.
	void LoadFonts(const std::vector<std::string>& a_rNames)
	{
		std::vector<VarenFormats::FontSpec> vecSpecs;
		for (const std::string& rName : a_rNames) {
			VarenFormats::FontSpec oSpec = T2GUIFontTestSupport::TestFontSpec();
			oSpec.m_strName = rName;
			vecSpecs.push_back(oSpec);
		}
		m_mapFiles[s_szAFontManagerFontsFile] = VarenFormats::WriteFontFile(vecSpecs);
		ASSERT_TRUE(Varen::T2GUIFontManager::LoadFontFile(s_szAFontManagerFontsFile));
	}

	static TINT Read(Varen::TVRB& a_rVRB, const TCHAR* a_szFileName)
	{
		auto it = ms_pAFontManagerFiles->find(a_szFileName);
		if (it == ms_pAFontManagerFiles->end()) return Varen::TVRB::ERROR_CANNOTOPEN;
		return a_rVRB.LoadFromFile(ms_pAFontManagerContainers->Files().System().Wrap(it->second));
	}

	static inline std::map<std::string, std::vector<uint8_t>>* ms_pAFontManagerFiles = nullptr;
	static inline T2GUIFontTestSupport::T2GUIFontContainers* ms_pAFontManagerContainers = nullptr;
	std::map<std::string, std::vector<uint8_t>> m_mapFiles;
};

TEST_F(AFontManagerTest, EachTypeHoldsItsOwnReferenceToTheOneFontUntilDestroy)
{
	// "Other" comes first in the file, so picking a font by position instead of by name would give
	// the wrong one and show in its reference count.
	LoadFonts({"Other", AFontManager::FONT_NAME});
	AFontManager::Create();
	EXPECT_TRUE(AFontManager::IsCreated());
	Varen::T2GUIFont* pFont = AFontManager::GetFont(AFontManager::FONT_Message);
	ASSERT_NE(pFont, nullptr);
	EXPECT_EQ(AFontManager::GetFont(AFontManager::FONT_Debug), pFont);
	EXPECT_EQ(AFontManager::GetFont(AFontManager::FONT_Heading), pFont);
	EXPECT_EQ(Varen::T2GUIFontManager::GetRefCount(AFontManager::FONT_NAME), 3);
	EXPECT_EQ(Varen::T2GUIFontManager::GetRefCount("Other"), 0);

	AFontManager::Destroy();
	EXPECT_FALSE(AFontManager::IsCreated());
	EXPECT_EQ(Varen::T2GUIFontManager::GetRefCount(AFontManager::FONT_NAME), 0);
	EXPECT_EQ(AFontManager::GetFont(AFontManager::FONT_Message), nullptr);
}

TEST_F(AFontManagerTest, AnUnknownTypeIsReportedAndGivesNull)
{
	LoadFonts({AFontManager::FONT_NAME});
	AFontManager::Create();
	// A fresh capture for each value keeps the counts apart, so each bad type has to raise exactly
	// one assertion of its own.
	for (TINT iType : {3, -1, 100}) {
		VarenTest::AssertCapture oAsserts;
		EXPECT_EQ(AFontManager::GetFont(iType), nullptr) << iType;
		EXPECT_EQ(oAsserts.Count(), 1u) << iType;
	}
}

TEST_F(AFontManagerTest, ASecondCreateIsRefusedWithoutTakingMoreReferences)
{
	LoadFonts({AFontManager::FONT_NAME});
	AFontManager::Create();
	Varen::T2GUIFont* pFont = AFontManager::GetFont(AFontManager::FONT_Message);
	{
		VarenTest::AssertCapture oAsserts;
		AFontManager::Create();
		// Three slots are filled, so three assertions are raised, and the reference count below
		// stays at 3 rather than rising to 6.
		EXPECT_EQ(oAsserts.Count(), 3u) << "each slot still held";
	}
	EXPECT_EQ(Varen::T2GUIFontManager::GetRefCount(AFontManager::FONT_NAME), 3);
	EXPECT_EQ(AFontManager::GetFont(AFontManager::FONT_Message), pFont);
}

TEST_F(AFontManagerTest, WithoutTheFontEverySlotIsEmptyAndDestroyIsHarmless)
{
	LoadFonts({"Other"});
	AFontManager::Create();
	// Create counts as done even when no slot got a font, so IsCreated does not mean that GetFont
	// returns one.
	EXPECT_TRUE(AFontManager::IsCreated());
	EXPECT_EQ(AFontManager::GetFont(AFontManager::FONT_Message), nullptr);
	AFontManager::Destroy();
	AFontManager::Destroy();
	EXPECT_EQ(Varen::T2GUIFontManager::GetRefCount("Other"), 0);
}

} // namespace
