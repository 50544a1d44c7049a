/*
 * Builds containers with VRBBuilder and VSFBuilder, loads them through TVRB and checks sections,
 * relocated pointers, symbols, error codes and the memory callbacks. LoadBytes keeps the file
 * image in m_vecFile and loads m_oVRB from it without a disk. The fixture's container takes its
 * blocks from LowArena, as its pointers are stored in 32 bits, and the arena's count of live
 * blocks shows whether a close or a failed load gave everything back. Damaged files come from a
 * sound sample, taken apart into hunks by Parts, with one field overwritten.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/TPointer32.h"
#include "engine/File/TVRB.h"
#include "tests/engine/File/FileManagerFixture.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/VRBBuilder.h"
#include "tools/formats/VSFBuilder.h"
#include "tools/formats/ZapkCompressor.h"

namespace {

using Varen::TPtr32;
using Varen::TVRB;
using VarenFormats::VRBBuilder;
using VarenFormats::VSFBuilder;
using Bytes = std::vector<uint8_t>;

class VRBTest : public VarenTest::FileManagerFixture
{
protected:
	void SetUp() override
	{
		FileManagerFixture::SetUp();
		m_pMemory = std::make_unique<VarenFormatsTest::MemoryFileSystem>();
		VarenTest::UseArena(m_oVRB);
	}

	// The container is closed before the count is taken, since the blocks of a loaded one are
	// still live. The memory file system goes after it and the base fixture last, the reverse of
	// SetUp.
	void TearDown() override
	{
		m_oVRB.Close();
		EXPECT_EQ(VarenTest::LowArena::Get().Live(), 0) << "a container block was not freed";
		m_pMemory.reset();
		FileManagerFixture::TearDown();
	}

	// The bytes are moved into a member, so the storage behind the wrapped file outlives this
	// call.
	TINT LoadBytes(Bytes a_vecFile)
	{
		m_vecFile = std::move(a_vecFile);
		return m_oVRB.LoadFromFile(m_pMemory->Wrap(m_vecFile));
	}

	// Copies the word out, so the offset needs no alignment. It isn't checked against the
	// section's size.
	uint32_t Word(int a_iSection, uint32_t a_uiOffset) const
	{
		uint32_t uiValue;
		memcpy(&uiValue, static_cast<const uint8_t*>(m_oVRB.GetSection(a_iSection)) + a_uiOffset, 4);
		return uiValue;
	}

	// Gives the 32-bit form in which a relocated word holds its target, so the two can be compared
	// directly.
	uint32_t Address(int a_iSection, uint32_t a_uiOffset) const
	{
		return TVRB::ToAddress32(static_cast<const uint8_t*>(m_oVRB.GetSection(a_iSection)) + a_uiOffset);
	}

	std::unique_ptr<VarenFormatsTest::MemoryFileSystem> m_pMemory;
	Bytes m_vecFile;
	TVRB m_oVRB;
};

// Three sections: records with pointers inside and across sections, a text section aligned
// to 64, and a flagged one. Symbols name a record in each.
VRBBuilder SampleContainer()
{
	VRBBuilder oVRB;
	int iRecords = oVRB.AddSection(0, 0x4);
	int iTexts = oVRB.AddSection(64);
	int iExtra = oVRB.AddSection(16, 0x8);
	// The 13 bytes include both terminators, so "second" starts at 6, the offset that the first
	// pointer of the record uses.
	oVRB.Append(iTexts, "first\0second\0", 13);
	oVRB.AppendWord(iExtra, 0xABCD1234);
	oVRB.AppendZeros(iExtra, 12);

	uint32_t uiRecord = oVRB.AppendZeros(iRecords, 16);
	oVRB.Pointer(iRecords, uiRecord + 0, iTexts, 6);
	oVRB.Pointer(iRecords, uiRecord + 4, iRecords, 12);
	oVRB.Pointer(iRecords, uiRecord + 8, iExtra, 4);
	// This word has no relocation entry, so it must come through a load unchanged.
	oVRB.PatchWord(iRecords, uiRecord + 12, 77);

	oVRB.Symbol("Record", iRecords, uiRecord);
	oVRB.Symbol("Texts", iTexts, 0);
	// An offset other than 0 shows that a symbol's address includes it and is not just the start
	// of the section.
	oVRB.Symbol("Extra", iExtra, 4);
	return oVRB;
}

TEST(VRBHash, MatchesPinnedValuesAndTheWriter)
{
	for (const char* szName : {"abc", "Header", "", "LocaleStrings", "\xE9t\xE9"})
		EXPECT_EQ(TVRB::HashString(szName), VRBBuilder::Hash(szName)) << szName;
	// Fixed numbers catch a change made to the loader and the writer alike, which the comparison
	// above can't. They agree with multiplying by 31 and adding each character, cut to 16 bits:
	// "abc" runs 97, 3105, 96354, and 96354 - 65536 = 30818.
	EXPECT_EQ(TVRB::HashString("abc"), 30818);
	EXPECT_EQ(TVRB::HashString("Header"), 52909);
}

TEST(Pointer32, HoldsLowAddressesAndRefusesHighOnes)
{
	// Static, so that it lies in the program's image, which this test needs below 4 GiB. A local
	// on the stack could lie higher.
	static int s_iValue = 5;
	TPtr32<int> pValue = &s_iValue;
	EXPECT_EQ(*pValue, 5);
	EXPECT_EQ(static_cast<int*>(pValue), &s_iValue);

	VarenTest::AssertCapture oCapture;
	// The low 32 bits of this address are zero, so simply cutting it off would give 0 as well. The
	// captured assertion is what proves the refusal.
	pValue = reinterpret_cast<int*>(uintptr_t(1) << 32);
	EXPECT_EQ(pValue.GetAddress(), 0u);
	EXPECT_EQ(oCapture.Count(), 1u);
}

struct LayoutCase
{
	const char* m_szName;
	VRBBuilder::HeaderForm m_eForm;
	uint32_t m_uiVersion;
	bool m_bCompressed;
};

TEST_F(VRBTest, LoadsFromDiskInEveryLayout)
{
	const LayoutCase aCases[] = {
		{"HDRX 0x10001 SECT", VRBBuilder::HeaderForm::Hdrx, 0x10001, false},
		{"HDRX 0x10001 SECC", VRBBuilder::HeaderForm::Hdrx, 0x10001, true},
		{"HDRX 0x10000 SECT", VRBBuilder::HeaderForm::Hdrx, 0x10000, false},
		{"HEAD SECT", VRBBuilder::HeaderForm::Head, 0, false},
		{"HEAD SECC", VRBBuilder::HeaderForm::Head, 0, true},
	};
	for (const LayoutCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		VRBBuilder oBuilder = SampleContainer();
		oBuilder.SetHeaderForm(rCase.m_eForm);
		oBuilder.SetVersion(rCase.m_uiVersion);
		oBuilder.SetCompressed(rCase.m_bCompressed);
		ASSERT_TRUE(VSFBuilder::WriteFile(Path("Sample.vrb"), oBuilder.Finish()));

		// Opened under another spelling than it was written, so the lookup without regard to case
		// is used as well.
		ASSERT_EQ(m_oVRB.Load(Abs("sample.VRB").c_str(), 0), TVRB::ERROR_OK);
		ASSERT_EQ(m_oVRB.GetNumSections(), 3);
		EXPECT_EQ(m_oVRB.GetHeader()->m_ui32Version, rCase.m_uiVersion);
		// Every block lies below 4 GiB, and sections keep their alignment (0 means 16).
		EXPECT_TRUE(VarenTest::LowArena::Get().Contains(m_oVRB.GetHeader()));
		EXPECT_TRUE(VarenTest::LowArena::Get().Contains(m_oVRB.GetSymbolTable()));
		const uint32_t aAlignments[] = {16, 64, 16};
		const uint32_t aFlags[] = {0x4, 0, 0x8};
		for (int i = 0; i < 3; ++i) {
			const TVRB::SecInfo* pSecInfo = m_oVRB.GetSectionInfo(i);
			EXPECT_TRUE(VarenTest::LowArena::Get().Contains(pSecInfo->m_pData.Get()));
			EXPECT_EQ(pSecInfo->m_uiAlignment, aAlignments[i]);
			EXPECT_EQ(pSecInfo->m_pData.GetAddress() % aAlignments[i], 0u);
			// Flags come only from an HDRX list. With HEAD they read as 0, whatever the builder
			// was given.
			EXPECT_EQ(pSecInfo->m_uiFlags, rCase.m_eForm == VRBBuilder::HeaderForm::Head ? 0u : aFlags[i]);
		}

		// Up to 0x10000 a pointer is relocated against its own section.
		bool bTargets = rCase.m_uiVersion > 0x10000;
		const uint32_t* pRecord = static_cast<const uint32_t*>(m_oVRB.GetSymbol("Record"));
		ASSERT_NE(pRecord, nullptr);
		// At 0x10001 the stored 6 is added to the text section and leads to "second". At 0x10000,
		// and for HEAD with its version 0, the same 6 is added to section 0.
		EXPECT_EQ(pRecord[0], Address(bTargets ? 1 : 0, 6));
		EXPECT_EQ(pRecord[1], Address(0, 12));
		EXPECT_EQ(pRecord[2], Address(bTargets ? 2 : 0, 4));
		EXPECT_EQ(pRecord[3], 77u);
		if (bTargets) {
			EXPECT_STREQ(static_cast<const char*>(TVRB::FromAddress32(pRecord[0])), "second");
		}
		EXPECT_STREQ(static_cast<const char*>(m_oVRB.GetSymbol("Texts")), "first");
		EXPECT_EQ(m_oVRB.GetSymbol("Extra"), static_cast<uint8_t*>(m_oVRB.GetSection(2)) + 4);
		EXPECT_EQ(Word(2, 0), 0xABCD1234u);
		// One container object serves all layouts, so it is emptied before the next load.
		m_oVRB.Close();
	}
}

TEST_F(VRBTest, RelocatesEveryEntryAcrossBatches)
{
	// One entry more than a batch forces a second batch holding a single entry, where an error at
	// the border would show.
	constexpr uint32_t COUNT = TVRB::RELOCATION_BATCH + 1;
	VRBBuilder oBuilder;
	int iPointers = oBuilder.AddSection();
	int iTargets = oBuilder.AddSection();
	oBuilder.AppendZeros(iPointers, 4 * COUNT);
	oBuilder.AppendZeros(iTargets, COUNT);
	// Each pointer aims at another byte of the target section, so an entry that is skipped or done
	// twice can't match by chance.
	for (uint32_t i = 0; i < COUNT; ++i)
		oBuilder.Pointer(iPointers, 4 * i, iTargets, i);

	ASSERT_EQ(LoadBytes(oBuilder.Finish()), TVRB::ERROR_OK);
	for (uint32_t i = 0; i < COUNT; ++i)
		ASSERT_EQ(Word(0, 4 * i), Address(1, i)) << "entry " << i;
}

TEST_F(VRBTest, FindsSymbolsByExactName)
{
	VRBBuilder oBuilder;
	int iSection = oBuilder.AddSection();
	oBuilder.AppendZeros(iSection, 32);
	// The test needs two names with one hash: 65 * 31 + 97 and 66 * 31 + 66 are both 2112.
	// Checking it first keeps the lookups below from passing without a collision.
	ASSERT_EQ(VRBBuilder::Hash("Aa"), VRBBuilder::Hash("BB"));
	oBuilder.Symbol("Aa", iSection, 8);
	oBuilder.Symbol("BB", iSection, 16);
	oBuilder.Symbol("Aa", iSection, 24);
	ASSERT_EQ(LoadBytes(oBuilder.Finish()), TVRB::ERROR_OK);

	uint8_t* pSection = static_cast<uint8_t*>(m_oVRB.GetSection(0));
	// The first of equal names wins; equal hashes are told apart by the name.
	EXPECT_EQ(m_oVRB.GetSymbol("Aa"), pSection + 8);
	EXPECT_EQ(m_oVRB.GetSymbol("BB"), pSection + 16);
	EXPECT_EQ(m_oVRB.GetSymbol("aa"), nullptr);
	EXPECT_EQ(m_oVRB.GetSymbol("A"), nullptr);
	EXPECT_EQ(m_oVRB.FindSymbolIndex("BB"), 1);
	EXPECT_STREQ(m_oVRB.GetSymbolNameByIndex(2), "Aa");
	EXPECT_EQ(m_oVRB.GetSymbolByIndex(3), nullptr);
	// An address finds a symbol only if it is exactly where the symbol's data starts; one byte
	// further finds none.
	EXPECT_EQ(m_oVRB.GetSymbolFromAddress(pSection + 16), m_oVRB.GetSymbolByIndex(1));
	EXPECT_EQ(m_oVRB.GetSymbolFromAddress(pSection + 17), nullptr);
}

TEST_F(VRBTest, CloseFreesEverythingAndAllowsAnotherLoad)
{
	VRBBuilder oBuilder = SampleContainer();
	ASSERT_EQ(LoadBytes(oBuilder.Finish()), TVRB::ERROR_OK);
	// Header, three sections and the symbol table.
	EXPECT_EQ(VarenTest::LowArena::Get().Live(), 5);
	m_oVRB.Close();
	EXPECT_EQ(m_oVRB.GetSymbol("Record"), nullptr);
	EXPECT_EQ(m_oVRB.GetHeader(), nullptr);
	EXPECT_EQ(VarenTest::LowArena::Get().Live(), 0);
	// Closing an empty container again must do no harm, and the object must still take another
	// load afterwards.
	m_oVRB.Close();

	ASSERT_EQ(LoadBytes(oBuilder.Finish()), TVRB::ERROR_OK);
	EXPECT_NE(m_oVRB.GetSymbol("Texts"), nullptr);
}

TEST_F(VRBTest, ContainerWithoutSymbolsAnswersNull)
{
	VRBBuilder oBuilder;
	oBuilder.AppendZeros(oBuilder.AddSection(), 8);
	ASSERT_EQ(LoadBytes(oBuilder.Finish()), TVRB::ERROR_OK);
	// Without symbols no table is kept, so each lookup has to cope with a null one: those for a
	// pointer or name give null, the one for an index -1.
	EXPECT_EQ(m_oVRB.GetSymbolTable(), nullptr);
	EXPECT_EQ(m_oVRB.GetSymbol("Anything"), nullptr);
	EXPECT_EQ(m_oVRB.FindSymbolIndex("Anything"), -1);
	EXPECT_EQ(m_oVRB.GetSymbolNameByIndex(0), nullptr);
}

TEST_F(VRBTest, NestedFormsAndUnknownHunks)
{
	VRBBuilder oBuilder = SampleContainer();
	VSFBuilder oFile("VRBF");
	oFile.Hunk("HDRX", oBuilder.HdrxData());
	oFile.BeginForm("PART");
	// The loader doesn't know this hunk and has to step over it. Its 3 bytes don't end on a word
	// boundary, so SECT is found only if the loader steps as the builder laid the hunk out.
	oFile.Hunk("NOTE", "odd", 3);
	oFile.Hunk("SECT", oBuilder.SectData());
	oFile.EndForm();
	// Placed after the nested form has ended, so the loader must come back to the outer level and
	// still hold the sections loaded inside.
	oFile.Hunk("RELC", oBuilder.RelcData());
	oFile.Hunk("SYMB", oBuilder.SymbData());
	ASSERT_EQ(LoadBytes(oFile.Finish()), TVRB::ERROR_OK);
	EXPECT_STREQ(static_cast<const char*>(m_oVRB.GetSymbol("Texts")), "first");
}

TEST_F(VRBTest, HeadCountThatDisagreesIsReportedAndBoundedByTheHunk)
{
	VRBBuilder oBuilder = SampleContainer();
	oBuilder.SetHeaderForm(VRBBuilder::HeaderForm::Head);
	Bytes vecHead = oBuilder.HeadData();
	// Changes the low byte of the stored count from 3 to 9, while the hunk still holds three
	// records. The mismatch is reported, and the count that the hunk's length allows is used.
	vecHead[0] = 9;
	VSFBuilder oFile("VRBF");
	oFile.Hunk("HEAD", vecHead);
	oFile.Hunk("SECT", oBuilder.SectData());
	oFile.Hunk("RELC", oBuilder.RelcData());
	oFile.Hunk("SYMB", oBuilder.SymbData());

	VarenTest::AssertCapture oCapture;
	ASSERT_EQ(LoadBytes(oFile.Finish()), TVRB::ERROR_OK);
	EXPECT_TRUE(oCapture.Saw("m_pHeader->m_i32SectionCount == numsections"));
	EXPECT_EQ(m_oVRB.GetNumSections(), 3);
}

// The codes tell how far a load got. A missing file, a null one and bytes that are no structured
// file can't be opened, while a sound file of another form type is opened and then refused as not
// being a container.
TEST_F(VRBTest, OpenFailuresGiveTheirCodes)
{
	EXPECT_EQ(m_oVRB.Load(Abs("missing.vrb").c_str(), 0), TVRB::ERROR_CANNOTOPEN);
	EXPECT_EQ(LoadBytes({'n', 'o', 't', ' ', 'a', ' ', 'V', 'S', 'F', ' ', 'f', 'i', 'l', 'e'}), TVRB::ERROR_CANNOTOPEN);
	VSFBuilder oOther("VRBX");
	EXPECT_EQ(LoadBytes(oOther.Finish()), TVRB::ERROR_NOTVRB);
	EXPECT_EQ(m_oVRB.LoadFromFile(nullptr), TVRB::ERROR_CANNOTOPEN);
	EXPECT_EQ(m_oVRB.GetHeader(), nullptr);
}

// A whole file laid out hunk by hunk from a container's parts, with one part changed.
struct Parts
{
	Bytes m_vecHeader;
	Bytes m_vecSections;
	Bytes m_vecRelocations;
	Bytes m_vecSymbols;
	// A case that puts compressed contents into m_vecSections must change this tag as well, since
	// the tag tells the loader how to read them.
	const char* m_szSectionTag = "SECT";

	explicit Parts(const VRBBuilder& a_rBuilder)
		: m_vecHeader(a_rBuilder.HdrxData()), m_vecSections(a_rBuilder.SectData()),
		  m_vecRelocations(a_rBuilder.RelcData()), m_vecSymbols(a_rBuilder.SymbData())
	{
	}

	// The section list goes first because contents or relocations before it are refused. Hunk
	// sizes are taken from the vectors, so a part that was shortened still sits in a well-formed
	// file and only its content is wrong.
	Bytes File() const
	{
		VSFBuilder oFile("VRBF");
		oFile.Hunk("HDRX", m_vecHeader);
		oFile.Hunk(m_szSectionTag, m_vecSections);
		oFile.Hunk("RELC", m_vecRelocations);
		oFile.Hunk("SYMB", m_vecSymbols);
		return oFile.Finish();
	}
};

// Overwrites in place without a bounds check, so four bytes must exist at the offset.
void Put32(Bytes& a_rBytes, size_t a_uiOffset, uint32_t a_uiValue)
{
	memcpy(a_rBytes.data() + a_uiOffset, &a_uiValue, 4);
}

void Put16(Bytes& a_rBytes, size_t a_uiOffset, uint16_t a_uiValue)
{
	memcpy(a_rBytes.data() + a_uiOffset, &a_uiValue, 2);
}

// Offsets inside the sample's hunks: HDRX records start at 8 (16 bytes each: alignment at
// +2, size at +4); RELC entries at 4 (8 bytes: section, target, offset); SYMB records at 4
// (12 bytes: section, name offset, -, hash, data offset), names after three records.
TEST_F(VRBTest, MalformedContainersFailWithBadContent)
{
	const VRBBuilder oSample = SampleContainer();
	// Files are built when a case runs, each from the untouched sample. Several cases miss by
	// little: a word at offset 14 needs bytes up to 18 in a section of 16, symbol data at 16
	// starts right at the end, and section 3 is one past the last index.
	struct Case
	{
		const char* m_szName;
		std::function<Bytes()> m_fnFile;
	} aCases[] = {
		{"section count beyond the header image", [&] { Parts o(oSample); Put32(o.m_vecHeader, 4, 4); return o.File(); }},
		{"negative section count", [&] { Parts o(oSample); Put32(o.m_vecHeader, 4, uint32_t(-1)); return o.File(); }},
		{"alignment not a power of two", [&] { Parts o(oSample); Put16(o.m_vecHeader, 8 + 2, 24); return o.File(); }},
		{"sections larger than their contents", [&] { Parts o(oSample); Put32(o.m_vecHeader, 8 + 4, 4096); return o.File(); }},
		{"compressed block of another size", [&] {
			 Parts o(oSample);
			 o.m_szSectionTag = "SECC";
			 o.m_vecSections = oSample.SeccData();
			 // This is the size in the second record. The text section has 13 bytes, so 12 no
			 // longer agrees with its compressed block.
			 Put32(o.m_vecHeader, 8 + 16 + 4, 12);
			 return o.File();
		 }},
		{"compressed stream cut short", [&] {
			 Parts o(oSample);
			 o.m_szSectionTag = "SECC";
			 o.m_vecSections = oSample.SeccData();
			 // The hunk becomes shorter together with its data, so the file's structure stays
			 // sound and only the stream inside it ends early.
			 o.m_vecSections.resize(o.m_vecSections.size() - 3);
			 return o.File();
		 }},
		{"relocation past its section's end", [&] { Parts o(oSample); Put32(o.m_vecRelocations, 4 + 4, 14); return o.File(); }},
		{"relocation in a section that does not exist", [&] { Parts o(oSample); Put16(o.m_vecRelocations, 4, 3); return o.File(); }},
		{"relocation to a section that does not exist", [&] { Parts o(oSample); Put16(o.m_vecRelocations, 4 + 2, 0x8000); return o.File(); }},
		{"relocated word beyond its target", [&] {
			 VRBBuilder oBuilder = SampleContainer();
			 // Replaces the stored offset 6 of the first pointer. The relocation entry itself
			 // stays valid, but 14 lies outside the 13 bytes of the text section.
			 oBuilder.PatchWord(0, 0, 14);
			 return Parts(oBuilder).File();
		 }},
		{"more relocations than the hunk holds", [&] { Parts o(oSample); Put32(o.m_vecRelocations, 0, 4); return o.File(); }},
		{"symbol in a section that does not exist", [&] { Parts o(oSample); Put16(o.m_vecSymbols, 4, 3); return o.File(); }},
		{"symbol data past its section", [&] { Parts o(oSample); Put32(o.m_vecSymbols, 4 + 8, 16); return o.File(); }},
		{"symbol name past the table", [&] { Parts o(oSample); Put16(o.m_vecSymbols, 4 + 2, 400); return o.File(); }},
		{"negative symbol name offset", [&] { Parts o(oSample); Put16(o.m_vecSymbols, 4 + 2, 0xFFF0); return o.File(); }},
		{"unterminated last name", [&] { Parts o(oSample); o.m_vecSymbols.back() = 'x'; return o.File(); }},
		{"more symbols than the table holds", [&] { Parts o(oSample); Put32(o.m_vecSymbols, 0, 40); return o.File(); }},
		{"negative symbol count", [&] { Parts o(oSample); Put32(o.m_vecSymbols, 0, uint32_t(-2)); return o.File(); }},
		{"contents before the section list", [&] {
			 VSFBuilder oFile("VRBF");
			 oFile.Hunk("SECT", oSample.SectData());
			 oFile.Hunk("HDRX", oSample.HdrxData());
			 return oFile.Finish();
		 }},
		{"relocations before the section list", [&] {
			 VSFBuilder oFile("VRBF");
			 oFile.Hunk("RELC", oSample.RelcData());
			 oFile.Hunk("HDRX", oSample.HdrxData());
			 return oFile.Finish();
		 }},
		{"two section lists", [&] {
			 VSFBuilder oFile("VRBF");
			 oFile.Hunk("HDRX", oSample.HdrxData());
			 oFile.Hunk("HEAD", oSample.HeadData());
			 return oFile.Finish();
		 }},
		{"two symbol tables", [&] {
			 VSFBuilder oFile("VRBF");
			 oFile.Hunk("SYMB", oSample.SymbData());
			 oFile.Hunk("SYMB", oSample.SymbData());
			 return oFile.Finish();
		 }},
	};
	// The unchanged parts must load, or the failures below would say nothing about the field that
	// each case changes.
	ASSERT_EQ(LoadBytes(Parts(oSample).File()), TVRB::ERROR_OK);
	m_oVRB.Close();

	for (const Case& rCase : aCases) {
		VarenTest::AssertCapture oCapture;
		EXPECT_EQ(LoadBytes(rCase.m_fnFile()), TVRB::ERROR_BADCONTENT) << rCase.m_szName;
		// A failed load must leave the object as empty as a closed one, without header, symbol
		// table or live block, so that the next case can use it.
		EXPECT_EQ(m_oVRB.GetHeader(), nullptr) << rCase.m_szName;
		EXPECT_EQ(m_oVRB.GetSymbolTable(), nullptr) << rCase.m_szName;
		EXPECT_EQ(VarenTest::LowArena::Get().Live(), 0) << rCase.m_szName;
	}
}

TEST_F(VRBTest, NegativeRelocationCountIsReported)
{
	Parts oParts(SampleContainer());
	Put32(oParts.m_vecRelocations, 0, uint32_t(-1));
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(LoadBytes(oParts.File()), TVRB::ERROR_BADCONTENT);
	// The assertion compares the number of entries done with the stored count, and -1 can't equal
	// any number of entries.
	EXPECT_TRUE(oCapture.Saw("iCurReloc == oTable.m_i32RelocCount"));
}

TEST_F(VRBTest, EveryCutOfAFileFailsCleanly)
{
	VRBBuilder oBuilder = SampleContainer();
	oBuilder.SetCompressed(true);
	const Bytes vecWhole = oBuilder.Finish();
	// Tries each length from 12 up to one byte short of the whole, so the end falls inside every
	// later field of the compressed file at some point.
	for (size_t uiLength = 12; uiLength < vecWhole.size(); ++uiLength) {
		// Cut, with the root size telling the truth about the cut file.
		Bytes vecCut(vecWhole.begin(), vecWhole.begin() + uiLength);
		// The size at offset 4 leaves out the first 8 bytes of the file, so a cut to 20 bytes
		// states 12. Without this correction the file would be refused on opening and its contents
		// not reached.
		Put32(vecCut, 4, uint32_t(uiLength - 8));
		VarenTest::AssertCapture oCapture;
		TINT iResult = LoadBytes(vecCut);
		// A cut between hunks leaves a shorter, sound container.
		if (iResult == TVRB::ERROR_OK) {
			m_oVRB.Close();
			continue;
		}
		EXPECT_EQ(iResult, TVRB::ERROR_BADCONTENT) << uiLength;
		EXPECT_EQ(VarenTest::LowArena::Get().Live(), 0) << uiLength;
	}
	// A file shorter than its root size is not a structured file.
	EXPECT_EQ(LoadBytes(Bytes(vecWhole.begin(), vecWhole.end() - 1)), TVRB::ERROR_CANNOTOPEN);
}

void* RefuseSections(TINT a_iType, TUINT32 a_uiSize, TINT a_iAlignment, TUINT32 a_uiFlags, void* a_pUserData)
{
	// Refuses sections only. The header has been allocated by then, so the failed load has a block
	// to give back.
	if (a_iType == TVRB::MEMTYPE_SECTION) return nullptr;
	return VarenTest::ArenaAllocate(a_iType, a_uiSize, a_iAlignment, a_uiFlags, a_pUserData);
}

TEST_F(VRBTest, RefusedSectionFailsTheLoad)
{
	// Blocks that aren't refused come from the arena, so they need the arena's free function.
	m_oVRB.SetMemoryFunctions(&RefuseSections, &VarenTest::ArenaFree, nullptr);
	EXPECT_EQ(LoadBytes(SampleContainer().Finish()), TVRB::ERROR_BADCONTENT);
	EXPECT_EQ(VarenTest::LowArena::Get().Live(), 0);
}

// Refuses every request larger than the file it loads and remembers the largest one.
struct SizeLog
{
	size_t m_uiFileSize = 0;
	TUINT32 m_uiLargest = 0;
};

void* FileBoundAllocate(TINT a_iType, TUINT32 a_uiSize, TINT a_iAlignment, TUINT32 a_uiFlags, void* a_pUserData)
{
	SizeLog* pLog = static_cast<SizeLog*>(a_pUserData);
	// Noted before the refusal, so a request that gets null still counts against the limit checked
	// by the test.
	pLog->m_uiLargest = std::max(pLog->m_uiLargest, a_uiSize);
	if (a_uiSize > pLog->m_uiFileSize) return nullptr;
	return VarenTest::ArenaAllocate(a_iType, a_uiSize, a_iAlignment, a_uiFlags, a_pUserData);
}

// A section size that the file cannot fill was allocated before it was checked; the game's
// allocator ends the program on such a request. Sizes found by changing bytes of a level table.
TEST_F(VRBTest, SectionSizesAreCheckedAgainstTheFileBeforeAnythingIsAllocated)
{
	const VRBBuilder oSample = SampleContainer();
	struct Case
	{
		const char* m_szName;
		std::function<Bytes(uint32_t)> m_fnFile;
	} aCases[] = {
		{"HDRX and SECT", [&](uint32_t a_uiSize) { Parts o(oSample); Put32(o.m_vecHeader, 8 + 4, a_uiSize); return o.File(); }},
		{"HEAD and SECT", [&](uint32_t a_uiSize) {
			 Bytes vecHead = oSample.HeadData();
			 // HEAD has no version word in front of its count, so the first section's size stands
			 // at 8 and not at 12 as in HDRX.
			 Put32(vecHead, 4 + 4, a_uiSize);
			 VSFBuilder oFile("VRBF");
			 oFile.Hunk("HEAD", vecHead);
			 oFile.Hunk("SECT", oSample.SectData());
			 return oFile.Finish();
		 }},
		{"HDRX and SECC", [&](uint32_t a_uiSize) {
			 Parts o(oSample);
			 o.m_szSectionTag = "SECC";
			 o.m_vecSections = oSample.SeccData();
			 Put32(o.m_vecHeader, 8 + 4, a_uiSize);
			 return o.File();
		 }},
		// The block claims the size too: more than its stream can produce.
		{"SECC block of that size", [&](uint32_t a_uiSize) {
			 Parts o(oSample);
			 o.m_szSectionTag = "SECC";
			 o.m_vecSections = oSample.SeccData();
			 Put32(o.m_vecHeader, 8 + 4, a_uiSize);
			 // With the same size in the block, the comparison with the section list passes, and
			 // only the length of the stream can show that the size is false.
			 Put32(o.m_vecSections, 12, a_uiSize);
			 return o.File();
		 }},
	};
	// The first two sizes have the top bit set and would be negative as signed numbers. The third,
	// 16 MiB, is an ordinary positive size but still far larger than the file.
	for (uint32_t uiSize : {0xFFFFFFF0u, 0x9C000263u, 0x01000000u}) {
		for (const Case& rCase : aCases) {
			SizeLog oLog;
			m_oVRB.SetMemoryFunctions(&FileBoundAllocate, &VarenTest::ArenaFree, &oLog);
			Bytes vecFile = rCase.m_fnFile(uiSize);
			// Has to be set before the load: while it is 0, every request for memory would be
			// refused and the case would fail for the wrong reason.
			oLog.m_uiFileSize = vecFile.size();
			VarenTest::AssertCapture oCapture;
			EXPECT_EQ(LoadBytes(vecFile), TVRB::ERROR_BADCONTENT) << rCase.m_szName << " " << uiSize;
			EXPECT_LE(oLog.m_uiLargest, vecFile.size()) << rCase.m_szName << " " << uiSize;
			EXPECT_EQ(VarenTest::LowArena::Get().Live(), 0) << rCase.m_szName << " " << uiSize;
		}
	}
}

struct CallLog
{
	std::vector<std::string> m_vecCalls;
};

void* LoggingAllocate(TINT a_iType, TUINT32 a_uiSize, TINT a_iAlignment, TUINT32 a_uiFlags, void* a_pUserData)
{
	// Calls are kept as text, type first, then size, alignment and flags, so that a whole sequence
	// can be compared in one step.
	static_cast<CallLog*>(a_pUserData)->m_vecCalls.push_back("alloc " + std::to_string(a_iType) + " " +
	                                                          std::to_string(a_uiSize) + " " +
	                                                          std::to_string(a_iAlignment) + " " +
	                                                          std::to_string(a_uiFlags));
	return VarenTest::ArenaAllocate(a_iType, a_uiSize, a_iAlignment, a_uiFlags, a_pUserData);
}

void LoggingFree(TINT a_iType, void* a_pMem, TINT a_iAlignment, TUINT32 a_uiFlags, void* a_pUserData)
{
	static_cast<CallLog*>(a_pUserData)->m_vecCalls.push_back("free " + std::to_string(a_iType) + " " +
	                                                          std::to_string(a_iAlignment) + " " +
	                                                          std::to_string(a_uiFlags));
	VarenTest::ArenaFree(a_iType, a_pMem, a_iAlignment, a_uiFlags, a_pUserData);
}

TEST_F(VRBTest, CallbacksSeeTypesSizesAlignmentsAndFlags)
{
	CallLog oLog;
	// The defaults are set before the container is made, because it is given no functions of its
	// own. The inner scope destroys it while they still apply, so its frees are in the log before
	// the comparison.
	TVRB::SetDefaultMemoryFunctions(&LoggingAllocate, &LoggingFree, &oLog);
	{
		TVRB oVRB;
		VRBBuilder oBuilder = SampleContainer();
		m_vecFile = oBuilder.Finish();
		ASSERT_EQ(oVRB.LoadFromFile(m_pMemory->Wrap(m_vecFile)), TVRB::ERROR_OK);
	}
	TVRB::SetDefaultMemoryFunctions(nullptr, nullptr, nullptr);
	// The header takes 8 + 3 * 16 = 56 bytes and the symbol table 4 + 3 * 12 + 19 = 59. Alignment
	// 0 in the section list reaches the callback as 16. On release the sections go first, then the
	// header and the symbols, each with the alignment and flags it was allocated with.
	const std::vector<std::string> vecExpected = {
		"alloc 0 56 0 0", "alloc 1 16 16 4", "alloc 1 13 64 0", "alloc 1 16 16 8",
		// Three records and "Record", "Texts", "Extra" with terminators.
		"alloc 2 59 0 0", "free 1 16 4", "free 1 64 0", "free 1 16 8", "free 0 0 0", "free 2 0 0",
	};
	EXPECT_EQ(oLog.m_vecCalls, vecExpected);
}

TEST(VRBDefaultMemory, NullAllocatorRestoresTheBuiltInPair)
{
	VarenTest::AssertCapture oCapture;
	// The two functions belong together: a free function without an allocator is reported, and so
	// is an allocator without a free function.
	TVRB::SetDefaultMemoryFunctions(nullptr, &VarenTest::ArenaFree, nullptr);
	EXPECT_TRUE(oCapture.Saw("deallocator == TNULL"));
	TVRB::SetDefaultMemoryFunctions(&VarenTest::ArenaAllocate, nullptr, nullptr);
	EXPECT_TRUE(oCapture.Saw("TNULL != deallocator"));
	// The defaults are shared by all containers, so the built-in pair is put back for those made
	// later.
	TVRB::SetDefaultMemoryFunctions(nullptr, nullptr, nullptr);
}

TEST_F(VRBTest, BuiltInCallbacksLoadFromTheEngineHeap)
{
	// A container of its own, because m_oVRB was given the arena in SetUp. The built-in allocator
	// must return memory that 32-bit addresses can reach, and following the relocated pointer to
	// "second" shows that it does.
	TVRB oVRB;
	m_vecFile = SampleContainer().Finish();
	ASSERT_EQ(oVRB.LoadFromFile(m_pMemory->Wrap(m_vecFile)), TVRB::ERROR_OK);
	const uint32_t* pRecord = static_cast<const uint32_t*>(oVRB.GetSymbol("Record"));
	ASSERT_NE(pRecord, nullptr);
	EXPECT_STREQ(static_cast<const char*>(TVRB::FromAddress32(pRecord[0])), "second");
}

} // namespace
