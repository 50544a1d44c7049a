/*
 * Loads string tables that map UTF-16 keys to texts and checks lookups, replacement and refusals.
 * The bytes come from a writer and reach the table directly, through a plain .xus file, or through
 * a symbol in a .vrb container, with files held in memory under "mem:" names. The fixture holds
 * one table and one log capture, and tests count Error lines to see that a failed load reports
 * once. Order matters within a test: a failed read drops the table loaded before it, while a wrong
 * extension leaves it in place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUIStringTable.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/VRBBuilder.h"
#include "tools/formats/XUIStringTableWriter.h"

using namespace Varen;
using VarenFormats::XUIStringEntry;

namespace {

// Each entry is text first, then key. "Options" and "Second" share a key, and their order decides
// which one a lookup returns. The last entry has an empty text under a real key.
const std::vector<XUIStringEntry> kXUIStringTableEntries = {
	{u"Play", u"Scene.Panel.Title.Text"},
	{u"Options", u"Menu.Title.Text"},
	{u"Second", u"Menu.Title.Text"},
	{u"", u"Empty.Text"},
};

// Turns a null result into "<null>", so a key that is not found stays distinct from one whose text
// is empty.
std::u16string XUIStringTableLookedUp(const TXUIStringTable& a_rTable, const char16_t* a_wszKey)
{
	const TWCHAR* wszText = a_rTable.Lookup(a_wszKey);
	return wszText != TNULL ? std::u16string(wszText) : u"<null>";
}

class XUIStringTable : public testing::Test
{
protected:
	void SetUp() override
	{
		m_oLog.Clear();
	}

	VarenFormatsTest::MemoryFiles m_oFiles;
	TXUIStringTable m_oTable;
	VarenTest::LogCapture m_oLog;
};

} // namespace

TEST_F(XUIStringTable, LooksUpWholeKeysWithCaseAndTheFirstOfEqualKeys)
{
	const std::vector<uint8_t> vecBytes = VarenFormats::WriteXUIStringTable(kXUIStringTableEntries);
	ASSERT_TRUE(m_oTable.LoadFromMemory(vecBytes.data(), TUINT32(vecBytes.size())));
	// Entries with equal keys are both counted, so three distinct keys still give 4.
	EXPECT_EQ(m_oTable.GetNumEntries(), 4);

	const struct
	{
		// Near misses cover case, a shortened key and a trailing dot; none may match. "Empty.Text"
		// is found with an empty text, while the empty key is not found.
		const char16_t* m_wszKey;
		std::u16string m_strText;
	} kXUIStringTableLookups[] = {
		{u"Scene.Panel.Title.Text", u"Play"},
		{u"Menu.Title.Text", u"Options"},
		{u"menu.title.text", u"<null>"},
		{u"Menu.Title", u"<null>"},
		{u"Menu.Title.Text.", u"<null>"},
		{u"Empty.Text", u""},
		{u"", u"<null>"},
	};
	// On failure the message shows just the key's first unit, narrowed to char.
	for (const auto& rCase : kXUIStringTableLookups)
		EXPECT_EQ(XUIStringTableLookedUp(m_oTable, rCase.m_wszKey), rCase.m_strText) << std::string(rCase.m_wszKey, rCase.m_wszKey + 1);
	EXPECT_TRUE(m_oLog.Errors().empty());
}

TEST_F(XUIStringTable, AnEmptyTableAnswersEveryKeyWithNull)
{
	const std::vector<uint8_t> vecBytes = VarenFormats::WriteXUIStringTable({});
	// Zero entries is a valid table, unlike the cut-off data refused further down.
	ASSERT_TRUE(m_oTable.LoadFromMemory(vecBytes.data(), TUINT32(vecBytes.size())));
	EXPECT_EQ(m_oTable.GetNumEntries(), 0);
	EXPECT_EQ(m_oTable.Lookup(u"Scene.Panel.Title.Text"), nullptr);
	EXPECT_EQ(m_oTable.Lookup(u""), nullptr);
}

TEST_F(XUIStringTable, ReadsAPlainFileAndRefusesOtherNames)
{
	m_oFiles.System().Bytes("hud.xus") = VarenFormats::WriteXUIStringTable(kXUIStringTableEntries);
	// TFALSE selects the plain file; the third argument is a container, which a plain file does
	// not need.
	ASSERT_TRUE(m_oTable.Load("mem:hud.xus", TFALSE, TNULL));
	EXPECT_EQ(XUIStringTableLookedUp(m_oTable, u"Scene.Panel.Title.Text"), u"Play");

	// The wrong extension fails before any file is opened, and drops nothing.
	m_oFiles.System().Bytes("hud.txt") = VarenFormats::WriteXUIStringTable(kXUIStringTableEntries);
	EXPECT_FALSE(m_oTable.Load("mem:hud.txt", TFALSE, TNULL));
	EXPECT_EQ(m_oTable.GetNumEntries(), 4);
	// The extension has to suit the mode, so a .xus name is refused when a container is asked for,
	// even though the file exists and is well formed.
	EXPECT_FALSE(m_oTable.Load("mem:hud.xus", TTRUE, TNULL));
	EXPECT_FALSE(m_oTable.Load(TNULL, TFALSE, TNULL));

	// A missing file drops the earlier table.
	EXPECT_FALSE(m_oTable.Load("mem:absent.xus", TFALSE, TNULL));
	EXPECT_EQ(m_oTable.GetNumEntries(), 0);
	EXPECT_EQ(m_oTable.Lookup(u"Scene.Panel.Title.Text"), nullptr);
	// One line for each refusal: the .txt name, the .xus name as a container, the null name and
	// the absent file.
	EXPECT_EQ(m_oLog.Errors().size(), 4u);
}

TEST_F(XUIStringTable, FindsItsSymbolInTheContainerPassedThenInItsOwnFile)
{
	m_oFiles.System().Bytes("ui/hud.vrb") =
		VarenFormats::WriteXUIStringTableContainer({{u"Own file", u"Key"}}, "hud");

	// Symbols are looked up lower-cased: "x/y/HUD.vrb" is "hud_hud" in the container passed.
	VarenFormats::VRBBuilder oBuilder;
	const int iSection = oBuilder.AddSection();
	const std::vector<uint8_t> vecTable = VarenFormats::WriteXUIStringTable({{u"Passed", u"Key"}});
	// Append copies the table into the section and its result places the symbol there.
	oBuilder.Symbol("hud_hud", iSection, oBuilder.Append(iSection, vecTable.data(), vecTable.size()));
	m_oFiles.System().Bytes("scene.vrb") = oBuilder.Finish();
	TVRB oPassed;
	ASSERT_EQ(oPassed.Load("mem:scene.vrb", 0), TVRB::ERROR_OK);

	// No file exists at this path, so the load can only succeed through oPassed. The stem is taken
	// after the last separator, here a backslash, and "HUD" becomes "hud_hud".
	ASSERT_TRUE(m_oTable.Load("mem:x/y\\HUD.vrb", TTRUE, &oPassed));
	EXPECT_EQ(XUIStringTableLookedUp(m_oTable, u"Key"), u"Passed");

	// Without the symbol in the container passed, and without a container, the file's own.
	TVRB oOther;
	ASSERT_EQ(oOther.Load("mem:ui/hud.vrb", 0), TVRB::ERROR_OK);
	ASSERT_TRUE(m_oTable.Load("mem:ui/hud.vrb", TTRUE, &oOther));
	EXPECT_EQ(XUIStringTableLookedUp(m_oTable, u"Key"), u"Own file");
	ASSERT_TRUE(m_oTable.Load("mem:ui/hud.vrb", TTRUE, TNULL));
	EXPECT_EQ(XUIStringTableLookedUp(m_oTable, u"Key"), u"Own file");
	EXPECT_TRUE(m_oLog.Errors().empty());

	// A container that is missing, or lacks the symbol, fails with one Error line each.
	m_oFiles.System().Bytes("ui/menu.vrb") = VarenFormats::WriteXUIStringTableContainer({{u"T", u"K"}}, "other");
	EXPECT_FALSE(m_oTable.Load("mem:ui/absent.vrb", TTRUE, TNULL));
	EXPECT_FALSE(m_oTable.Load("mem:ui/menu.vrb", TTRUE, &oPassed));
	EXPECT_EQ(m_oTable.GetNumEntries(), 0);
	EXPECT_EQ(m_oLog.Errors().size(), 2u);
}

TEST_F(XUIStringTable, RefusesAStemTooLongForTheSymbolName)
{
	// With a size of 128 this is 62 characters, and 2 x 62 + 5 = 129 does not fit. The file exists
	// and carries a matching stem, so the length is the only reason to refuse it.
	const std::string strStem(TXUIStringTable::SYMBOL_NAME_SIZE / 2 - 2, 'a');
	m_oFiles.System().Bytes("ui/" + strStem + ".vrb") = VarenFormats::WriteXUIStringTableContainer({{u"T", u"K"}}, strStem);
	EXPECT_FALSE(m_oTable.Load(("mem:ui/" + strStem + ".vrb").c_str(), TTRUE, TNULL));
	EXPECT_EQ(m_oLog.Errors().size(), 1u);

	// One character less fits: 2 x 61 + 5 < 128.
	const std::string strFits = strStem.substr(1);
	m_oFiles.System().Bytes("ui/" + strFits + ".vrb") = VarenFormats::WriteXUIStringTableContainer({{u"T", u"K"}}, strFits);
	EXPECT_TRUE(m_oTable.Load(("mem:ui/" + strFits + ".vrb").c_str(), TTRUE, TNULL));
}

TEST_F(XUIStringTable, RefusesMalformedBytesWholeWithOneErrorLine)
{
	const std::vector<uint8_t> vecGood = VarenFormats::WriteXUIStringTable({{u"Text", u"Key"}, {u"Two", u"Second"}});
	// The cuts follow the layout: 12 bytes of header, 2 of length, then "Text" as 4 units in 8
	// bytes, ending at 22. So 13 splits the length, 21 splits the last unit and 22 leaves the key
	// out. Byte 11 raises the count from 2 to 3, asking for an entry that is not there, and 0xFF
	// in byte 12 asks for more units than remain.
	const struct
	{
		const char* m_szName;
		std::vector<uint8_t> m_vecBytes;
	} kXUIStringTableMalformed[] = {
		{"empty", {}},
		{"header cut", std::vector<uint8_t>(vecGood.begin(), vecGood.begin() + 11)},
		{"wrong id", [&] { auto v = vecGood; v[3] = 'X'; return v; }()},
		{"no entries", std::vector<uint8_t>(vecGood.begin(), vecGood.begin() + 12)},
		{"length cut", std::vector<uint8_t>(vecGood.begin(), vecGood.begin() + 13)},
		{"units cut", std::vector<uint8_t>(vecGood.begin(), vecGood.begin() + 21)},
		{"key missing", std::vector<uint8_t>(vecGood.begin(), vecGood.begin() + 22)},
		{"last unit cut", std::vector<uint8_t>(vecGood.begin(), vecGood.end() - 1)},
		{"count too high", [&] { auto v = vecGood; v[11] = 3; return v; }()},
		{"length too high", [&] { auto v = vecGood; v[12] = 0xFF; return v; }()},
	};
	for (const auto& rCase : kXUIStringTableMalformed) {
		// A good table is loaded before each case, so 0 entries afterwards proves that the failed
		// load dropped it. The log is cleared in between, so the single Error line belongs to the
		// bad bytes.
		ASSERT_TRUE(m_oTable.LoadFromMemory(vecGood.data(), TUINT32(vecGood.size())));
		m_oLog.Clear();
		EXPECT_FALSE(m_oTable.LoadFromMemory(rCase.m_vecBytes.data(), TUINT32(rCase.m_vecBytes.size())))
			<< rCase.m_szName;
		EXPECT_EQ(m_oTable.GetNumEntries(), 0) << rCase.m_szName;
		EXPECT_EQ(m_oTable.Lookup(u"Key"), nullptr) << rCase.m_szName;
		EXPECT_EQ(m_oLog.Errors().size(), 1u) << rCase.m_szName;
	}

	// Bytes after the last entry are the rest of a container's section, not an error.
	std::vector<uint8_t> vecPadded = vecGood;
	// Reading stops after the number of entries in the header, so the seven extra bytes are not
	// looked at as a third entry.
	vecPadded.resize(vecGood.size() + 7, 0xAB);
	EXPECT_TRUE(m_oTable.LoadFromMemory(vecPadded.data(), TUINT32(vecPadded.size())));
	EXPECT_EQ(XUIStringTableLookedUp(m_oTable, u"Second"), u"Two");
}
