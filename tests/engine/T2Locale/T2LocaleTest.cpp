#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/File/TFileManager.h"
#include "engine/File/TVRB.h"
#include "engine/T2Locale/T2Locale.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

namespace {

using Varen::T2Locale;
using Varen::TVRB;

// Ways a damaged file may lay out the string table, applied after a sound layout.
enum class Damage
{
	None,
	// The last text's address is the last unit of the loaded data (the end of the symbol
	// name), which is not a terminator.
	LastTextUnterminated,
	// The last text's address is odd.
	LastTextMisaligned,
	// The record's array address is null, or not a multiple of 4.
	NullArray,
	ArrayMisaligned,
	// The symbol places the record at an address that is not a multiple of 4.
	RecordMisaligned,
};

// A language container as the reader leaves it: one section holding the string table record,
// its array of text addresses and the texts; one symbol naming the record. The symbol table
// is placed last.
struct FakeContainer
{
	std::vector<std::u16string> m_vecTexts;
	std::string m_strSymbol = "LocaleStrings";
	// Extra bytes at the end of the section, to make a container of a chosen size.
	uint32_t m_uiPadding = 0;
	Damage m_eDamage = Damage::None;
};

std::map<std::string, FakeContainer> s_mapContainers;
int s_iLoads = 0;

TINT ReadFakeContainer(TVRB& a_rVRB, const char* a_szFileName)
{
	++s_iLoads;
	auto it = s_mapContainers.find(a_szFileName);
	if (it == s_mapContainers.end()) return TVRB::ERROR_CANNOTOPEN;
	const FakeContainer& rContainer = it->second;

	uint32_t uiCount = static_cast<uint32_t>(rContainer.m_vecTexts.size());
	uint32_t uiSize = sizeof(T2Locale::StringTable) + 4 * uiCount + rContainer.m_uiPadding;
	for (const std::u16string& rText : rContainer.m_vecTexts)
		uiSize += static_cast<uint32_t>((rText.size() + 1) * sizeof(char16_t));

	if (!a_rVRB.AllocateHeader(1)) return TVRB::ERROR_BADCONTENT;
	a_rVRB.GetSectionInfo(0)->m_uiSize = uiSize;
	if (!a_rVRB.AllocateSections()) return TVRB::ERROR_BADCONTENT;

	uint8_t* pSection = static_cast<uint8_t*>(a_rVRB.GetSection(0));
	T2Locale::StringTable* pRecord = reinterpret_cast<T2Locale::StringTable*>(pSection);
	uint32_t* pAddresses = reinterpret_cast<uint32_t*>(pSection + sizeof(T2Locale::StringTable));
	char16_t* pText = reinterpret_cast<char16_t*>(pAddresses + uiCount);
	pRecord->m_numstrings = static_cast<TINT32>(uiCount);
	pRecord->m_strings = TVRB::ToAddress32(pAddresses);
	for (uint32_t i = 0; i < uiCount; ++i) {
		const std::u16string& rText = rContainer.m_vecTexts[i];
		pAddresses[i] = TVRB::ToAddress32(pText);
		memcpy(pText, rText.c_str(), (rText.size() + 1) * sizeof(char16_t));
		pText += rText.size() + 1;
	}

	const std::string& rName = rContainer.m_strSymbol;
	uint32_t uiTableSize = TVRB::SYMBOLTABLE_FIXED_SIZE + sizeof(TVRB::TVRBSymbol) + uint32_t(rName.size()) + 1;
	if (!a_rVRB.AllocateSymbolTable(uiTableSize)) return TVRB::ERROR_BADCONTENT;
	TVRB::SymbolTable* pTable = a_rVRB.GetSymbolTable();
	pTable->m_i32SymbCount = 1;
	pTable->m_aSymbols[0] = {0, 0, 0, TVRB::HashString(rName.c_str()), 0};
	memcpy(reinterpret_cast<char*>(pTable) + TVRB::SYMBOLTABLE_FIXED_SIZE + sizeof(TVRB::TVRBSymbol), rName.c_str(),
	       rName.size() + 1);

	uint8_t* pLoadedEnd = reinterpret_cast<uint8_t*>(pTable) + uiTableSize;
	switch (rContainer.m_eDamage) {
	case Damage::None:
		break;
	case Damage::LastTextUnterminated:
		pAddresses[uiCount - 1] = TVRB::ToAddress32(pLoadedEnd - sizeof(char16_t));
		break;
	case Damage::LastTextMisaligned:
		pAddresses[uiCount - 1] += 1;
		break;
	case Damage::NullArray:
		pRecord->m_strings = 0;
		break;
	case Damage::ArrayMisaligned:
		pRecord->m_strings += 2;
		break;
	case Damage::RecordMisaligned:
		pTable->m_aSymbols[0].m_uiDataOffset = 2;
		break;
	}
	return TVRB::ERROR_OK;
}

class TestLocale : public T2Locale
{
public:
	TestLocale(TUINT32 a_uiBufferSize, void* a_pBuffer) : T2Locale(16, a_uiBufferSize, a_pBuffer) {}

	const TCHAR* GetLanguageFilename(TINT a_iLangId) override
	{
		snprintf(m_szName, sizeof(m_szName), "lang%d.vrb", a_iLangId);
		return m_szName;
	}

private:
	char m_szName[32];
};

// Static data of the non-PIE test program lies below 4 GiB, where container records can
// address it, also under the sanitizers.
constexpr uint32_t BUFFER_SIZE = 32768;
constexpr uint32_t CANARY_SIZE = 64;
alignas(16) uint8_t s_aBuffer[BUFFER_SIZE + CANARY_SIZE];

std::vector<std::u16string> NumberedTexts(int a_iCount)
{
	std::vector<std::u16string> vecTexts;
	for (int i = 0; i < a_iCount; ++i) {
		std::string strText = "t" + std::to_string(i);
		vecTexts.push_back(std::u16string(strText.begin(), strText.end()));
	}
	return vecTexts;
}

class Locale : public testing::Test
{
protected:
	void SetUp() override
	{
		s_mapContainers.clear();
		s_iLoads = 0;
		memset(s_aBuffer, 0xCD, sizeof(s_aBuffer));
		TVRB::SetReadFunc(&ReadFakeContainer);
		s_mapContainers["lang0.vrb"].m_vecTexts = {u"Hello", u"World"};
		s_mapContainers["lang1.vrb"].m_vecTexts = {u"Hallo", u"Welt"};
	}

	void TearDown() override
	{
		TVRB::SetReadFunc(nullptr);
		T2Locale::SetStringHooks(nullptr, nullptr);
	}

	static bool CanaryIntact()
	{
		for (uint32_t i = BUFFER_SIZE; i < sizeof(s_aBuffer); ++i)
			if (s_aBuffer[i] != 0xCD) return false;
		return true;
	}

	static bool InBuffer(const void* a_pText)
	{
		const uint8_t* pText = static_cast<const uint8_t*>(a_pText);
		return pText >= s_aBuffer && pText < s_aBuffer + BUFFER_SIZE;
	}

	TestLocale m_oLocale{BUFFER_SIZE, s_aBuffer};
};

TEST_F(Locale, SwitchesLanguagesInsideOneBuffer)
{
	EXPECT_EQ(m_oLocale.GetLanguage(), -1);
	m_oLocale.SetLanguage(0);
	EXPECT_EQ(m_oLocale.GetLanguage(), 0);
	ASSERT_EQ(m_oLocale.GetNumStrings(), 2);
	const char16_t* pWorld = m_oLocale.GetString(1);
	EXPECT_EQ(std::u16string(pWorld), u"World");
	EXPECT_TRUE(InBuffer(pWorld));

	// The next language is laid over the previous one from the buffer's start.
	m_oLocale.SetLanguage(1);
	EXPECT_EQ(m_oLocale.GetLanguage(), 1);
	EXPECT_EQ(std::u16string(m_oLocale.GetString(0)), u"Hallo");
	EXPECT_EQ(m_oLocale.GetString(1), pWorld);
	EXPECT_EQ(std::u16string(pWorld), u"Welt");
	EXPECT_TRUE(CanaryIntact());
}

TEST_F(Locale, SameLanguageDoesNotReloadAndMinusOneUnloads)
{
	m_oLocale.SetLanguage(0);
	m_oLocale.SetLanguage(0);
	EXPECT_EQ(s_iLoads, 1);

	m_oLocale.SetLanguage(-1);
	EXPECT_EQ(m_oLocale.GetLanguage(), -1);
	EXPECT_EQ(m_oLocale.GetStringTable(), nullptr);
	EXPECT_EQ(m_oLocale.GetNumStrings(), 0);

	m_oLocale.SetLanguage(0);
	EXPECT_EQ(s_iLoads, 2);
	EXPECT_EQ(std::u16string(m_oLocale.GetString(0)), u"Hello");
}

TEST_F(Locale, CopyIsCutToTheDestination)
{
	m_oLocale.SetLanguage(0);
	char16_t aDest[6] = {u'x', u'x', u'x', u'x', u'x', u'x'};
	EXPECT_EQ(m_oLocale.GetStringCopy(aDest, 4, 0), aDest);
	EXPECT_EQ(std::u16string(aDest), u"Hel");
	EXPECT_EQ(aDest[4], u'x');

	EXPECT_EQ(m_oLocale.GetStringCopy(aDest, 6, 1), aDest);
	EXPECT_EQ(std::u16string(aDest), u"World");
}

TINT Remap491(TINT a_iStringId)
{
	return a_iStringId == 491 ? 860 : a_iStringId;
}

std::vector<std::pair<int, int>> s_vecOverrideCalls;

const char16_t* OverrideSeven(TINT a_iStringId, TINT a_iLanguage)
{
	s_vecOverrideCalls.push_back({a_iStringId, a_iLanguage});
	return a_iStringId == 7 ? u"seven" : nullptr;
}

TEST_F(Locale, HooksRemapAndOverrideTheLookUp)
{
	s_mapContainers["lang2.vrb"].m_vecTexts = NumberedTexts(1000);
	m_oLocale.SetLanguage(2);
	ASSERT_EQ(m_oLocale.GetNumStrings(), 1000);
	EXPECT_EQ(std::u16string(m_oLocale.GetString(491)), u"t491");

	s_vecOverrideCalls.clear();
	T2Locale::SetStringHooks(&Remap491, &OverrideSeven);
	EXPECT_EQ(std::u16string(m_oLocale.GetString(491)), u"t860");
	EXPECT_EQ(std::u16string(m_oLocale.GetString(7)), u"seven");
	char16_t aDest[8];
	EXPECT_EQ(std::u16string(m_oLocale.GetStringCopy(aDest, 8, 491)), u"t860");
	// The override sees the remapped id and the current language.
	ASSERT_EQ(s_vecOverrideCalls.size(), 3u);
	EXPECT_EQ(s_vecOverrideCalls[0], std::make_pair(860, 2));
	EXPECT_EQ(s_vecOverrideCalls[1], std::make_pair(7, 2));
}

TINT RemapOutOfTable(TINT a_iStringId)
{
	return a_iStringId == 1 ? 5000 : a_iStringId;
}

// An id of a loaded table without a text is also named once in the log, in the class that asked
// (this file's): the empty text stands in for it. Without a table nothing is looked up by id.
TEST_F(Locale, IdsOutsideTheTableGiveEmptyTexts)
{
	struct Case
	{
		const char* m_szName;
		int m_iId;
		bool m_bLoad;
		const char* m_szReport;
		const char* m_szWarning;
	} aCases[] = {
		{"negative id", -1, true, "stringid >= 0 && stringid < m_stringtable->m_numstrings",
		 "T2LocaleTest: string '-1' not found; an empty text stands in"},
		{"id equal to the count", 2, true, "stringid >= 0 && stringid < m_stringtable->m_numstrings",
		 "T2LocaleTest: string '2' not found; an empty text stands in"},
		{"remapped out of the table", 1, true, "bInTable", "T2LocaleTest: string '1' not found; an empty text stands in"},
		{"no table loaded", 0, false, "TNULL != m_stringtable", nullptr},
	};
	T2Locale::SetStringHooks(&RemapOutOfTable, nullptr);
	for (const Case& rCase : aCases) {
		m_oLocale.SetLanguage(rCase.m_bLoad ? 0 : -1);
		VarenTest::AssertCapture oCapture;
		VarenTest::LogCapture oLog;
		EXPECT_EQ(std::u16string(m_oLocale.GetString(rCase.m_iId)), u"") << rCase.m_szName;
		EXPECT_TRUE(oCapture.Saw(rCase.m_szReport)) << rCase.m_szName;

		char16_t aDest[4] = {u'x', u'x', u'x', u'x'};
		EXPECT_EQ(m_oLocale.GetStringCopy(aDest, 4, rCase.m_iId), nullptr) << rCase.m_szName;
		EXPECT_EQ(aDest[0], u'\0') << rCase.m_szName;
		const std::vector<std::string> vecExpected =
		    rCase.m_szWarning != nullptr ? std::vector<std::string>{rCase.m_szWarning} : std::vector<std::string>{};
		EXPECT_EQ(oLog.Warnings(), vecExpected) << rCase.m_szName;
	}
}

TEST_F(Locale, DamagedTablesGiveEmptyTexts)
{
	struct Case
	{
		const char* m_szName;
		Damage m_eDamage;
		// The first text, which only some damage reaches.
		const char16_t* m_szFirst;
	} aCases[] = {
		{"text without a terminator in the loaded data", Damage::LastTextUnterminated, u"good"},
		{"text at an odd address", Damage::LastTextMisaligned, u"good"},
		{"null array of texts", Damage::NullArray, u""},
		{"array of texts at an address not a multiple of 4", Damage::ArrayMisaligned, u""},
	};
	for (const Case& rCase : aCases) {
		FakeContainer& rContainer = s_mapContainers["lang6.vrb"];
		rContainer.m_vecTexts = {u"good", u"bad"};
		rContainer.m_eDamage = rCase.m_eDamage;
		m_oLocale.SetLanguage(-1);
		m_oLocale.SetLanguage(6);
		ASSERT_EQ(m_oLocale.GetLanguage(), 6) << rCase.m_szName;

		EXPECT_EQ(std::u16string(m_oLocale.GetString(0)), rCase.m_szFirst) << rCase.m_szName;
		EXPECT_EQ(std::u16string(m_oLocale.GetString(1)), u"") << rCase.m_szName;
		char16_t aDest[4] = {u'x', u'x', u'x', u'x'};
		EXPECT_EQ(m_oLocale.GetStringCopy(aDest, 4, 1), nullptr) << rCase.m_szName;
		EXPECT_EQ(aDest[0], u'\0') << rCase.m_szName;
	}
}

TEST_F(Locale, ContainerLargerThanTheBufferFailsToLoad)
{
	s_mapContainers["lang3.vrb"].m_vecTexts = {u"big"};
	s_mapContainers["lang3.vrb"].m_uiPadding = BUFFER_SIZE;
	{
		VarenTest::AssertCapture oCapture;
		m_oLocale.SetLanguage(3);
		EXPECT_TRUE(oCapture.Saw("bFits"));
	}
	EXPECT_TRUE(CanaryIntact());
	EXPECT_EQ(m_oLocale.GetLanguage(), -1);
	EXPECT_EQ(m_oLocale.GetStringTable(), nullptr);

	// The buffer is whole again for the next language.
	m_oLocale.SetLanguage(1);
	EXPECT_EQ(std::u16string(m_oLocale.GetString(1)), u"Welt");
}

TEST_F(Locale, ContainerThatJustFitsLoads)
{
	// The header block's 24 bytes take the first 32; the symbol table (16 bytes and the name
	// "LocaleStrings") starts 16-aligned in the last 32 at the latest; the section gets the rest.
	const uint32_t uiSection = BUFFER_SIZE - 32 - 32;
	FakeContainer& rContainer = s_mapContainers["lang4.vrb"];
	rContainer.m_vecTexts = {u"edge"};
	rContainer.m_uiPadding = uiSection - (8 + 4 + 5 * 2);
	m_oLocale.SetLanguage(4);
	EXPECT_EQ(std::u16string(m_oLocale.GetString(0)), u"edge");

	rContainer.m_uiPadding += 1;
	VarenTest::AssertCapture oCapture;
	m_oLocale.SetLanguage(-1);
	m_oLocale.SetLanguage(4);
	EXPECT_EQ(m_oLocale.GetStringTable(), nullptr);
	EXPECT_TRUE(CanaryIntact());
}

TEST_F(Locale, MissingFileSymbolOrRecordLeavesNoTable)
{
	s_mapContainers["lang5.vrb"].m_vecTexts = {u"x"};
	s_mapContainers["lang5.vrb"].m_strSymbol = "OtherStrings";
	s_mapContainers["lang7.vrb"].m_vecTexts = {u"x"};
	s_mapContainers["lang7.vrb"].m_eDamage = Damage::RecordMisaligned;
	for (int iLanguage : {9, 5, 7}) {
		m_oLocale.SetLanguage(iLanguage);
		EXPECT_EQ(m_oLocale.GetLanguage(), -1) << iLanguage;
		EXPECT_EQ(m_oLocale.GetStringTable(), nullptr) << iLanguage;
	}
}

TEST(LocaleContainer, MissingFileCannotOpenAndLeavesNothingLoaded)
{
	ASSERT_TRUE(Varen::TFileManager::Create());
	TVRB oVRB;
	EXPECT_EQ(oVRB.Load("no_such_language.vrb", 0), TVRB::ERROR_CANNOTOPEN);
	Varen::TFileManager::Destroy();
	EXPECT_EQ(oVRB.GetHeader(), nullptr);
	EXPECT_EQ(oVRB.GetSymbol("LocaleStrings"), nullptr);
}

TEST(LocaleContainer, SymbolNamesHashAsStored)
{
	EXPECT_EQ(TVRB::HashString("abc"), 30818);
	EXPECT_EQ(TVRB::HashString("Header"), 52909);
	EXPECT_EQ(TVRB::HashString(""), 0);
}

// Sections come from low static memory, which 32-bit records can address; the header and
// the symbol table from the C run time, where the sanitizers see any read past them.
alignas(16) uint8_t s_aSection[64];

void* AllocateSplit(TINT a_iType, TUINT32 a_uiSize, TINT, TUINT32, void*)
{
	if (a_iType == TVRB::MEMTYPE_SECTION) return a_uiSize <= sizeof(s_aSection) ? s_aSection : nullptr;
	return malloc(a_uiSize);
}

void FreeSplit(TINT a_iType, void* a_pMem, TINT, TUINT32, void*)
{
	if (a_iType != TVRB::MEMTYPE_SECTION) free(a_pMem);
}

TEST(LocaleContainer, SymbolRecordsReachingOutsideTheirTableAreIgnored)
{
	const char szName[] = "LocaleStrings";
	const uint32_t uiSize = TVRB::SYMBOLTABLE_FIXED_SIZE + sizeof(TVRB::TVRBSymbol) + sizeof(szName);
	struct Case
	{
		const char* m_szName;
		int32_t m_iCount;
		int16_t m_iNameOffset;
		int16_t m_iSection;
		uint32_t m_uiDataOffset;
		bool m_bFound;
	} aCases[] = {
		{"well formed", 1, 0, 0, 8, true},
		{"count beyond the block", 1000, 0, 0, 8, false},
		{"negative count", -1, 0, 0, 8, false},
		{"name running past the block", 1, 1, 0, 8, false},
		{"negative name offset", 1, -4, 0, 8, false},
		{"section that does not exist", 1, 0, 1, 8, false},
		{"data past its section", 1, 0, 0, 64, false},
	};
	for (const Case& rCase : aCases) {
		TVRB oVRB;
		oVRB.SetMemoryFunctions(&AllocateSplit, &FreeSplit, nullptr);
		ASSERT_TRUE(oVRB.AllocateHeader(1));
		oVRB.GetSectionInfo(0)->m_uiSize = sizeof(s_aSection);
		ASSERT_TRUE(oVRB.AllocateSections());
		ASSERT_TRUE(oVRB.AllocateSymbolTable(uiSize));
		TVRB::SymbolTable* pTable = oVRB.GetSymbolTable();
		pTable->m_i32SymbCount = rCase.m_iCount;
		pTable->m_aSymbols[0] = {rCase.m_iSection, rCase.m_iNameOffset, 0, TVRB::HashString(szName),
		                         rCase.m_uiDataOffset};
		memcpy(reinterpret_cast<char*>(pTable) + uiSize - sizeof(szName), szName, sizeof(szName));
		EXPECT_EQ(oVRB.GetSymbol(szName), rCase.m_bFound ? s_aSection + 8 : nullptr) << rCase.m_szName;
		EXPECT_EQ(oVRB.GetSymbol("localestrings"), nullptr) << rCase.m_szName;
	}
}

TEST(LocaleOwnedBuffer, HoldsTheGivenSizeBesidesHeaderAndSymbols)
{
	s_mapContainers.clear();
	TVRB::SetReadFunc(&ReadFakeContainer);
	FakeContainer& rContainer = s_mapContainers["lang0.vrb"];
	rContainer.m_vecTexts = {u"owned"};
	// The symbol's name is the one part of the container not budgeted for.
	rContainer.m_uiPadding = 1000 - uint32_t(sizeof("LocaleStrings")) - (8 + 4 + 6 * 2);
	{
		TestLocale oLocale(1000, nullptr);
		oLocale.SetLanguage(0);
		EXPECT_EQ(std::u16string(oLocale.GetString(0)), u"owned");
	}
	TVRB::SetReadFunc(nullptr);
}

} // namespace
