/*
 * Checks TVRBSpan, which tells whether an address range, record or text lies within a loaded
 * container, and whether a path stays below its folder. SetUp lays a small container out with
 * VRBBuilder and loads it into m_oVRB, and the tests then form addresses from its sections with At
 * and compare the answers with a table. The checks that name no container are made from inside a
 * handler called by InitAssets, and again outside it, where there is no container to measure
 * against.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/File/TAssetInit.h"
#include "engine/File/TMakeFour.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/formats/VRBBuilder.h"

namespace {

using Varen::TAssetInit;
using Varen::TVRB;
using Varen::TVRBSpan;
using VarenFormats::VRBBuilder;

// Section 0: 64 bytes, "named" at 8, "cut" without terminator in its last 3 bytes. Section 1:
// 16 bytes. Section 2: 16 bytes, freed after initialisation.
class VRBSpan : public testing::Test
{
protected:
	void SetUp() override
	{
		VarenTest::UseArena(m_oVRB);
		VRBBuilder oBuilder;
		const int iFirst = oBuilder.AddSection();
		const int iSecond = oBuilder.AddSection();
		const int iFreed = oBuilder.AddSection(0, TVRB::SECFLAG_FREEAFTERINIT);
		oBuilder.AppendZeros(iFirst, 8);
		oBuilder.Append(iFirst, "named", 6);
		// 8 zeros, 6 bytes for "named" with its terminator, 47 zeros and 3 letters make 64, so
		// "cut" begins at 61 and nothing in the section ends it.
		oBuilder.AppendZeros(iFirst, 64 - 14 - 3);
		oBuilder.Append(iFirst, "cut", 3);
		oBuilder.AppendZeros(iSecond, 16);
		oBuilder.AppendZeros(iFreed, 16);
		oBuilder.Symbol("ttex_probe", iFirst, 0);
		m_vecFile = oBuilder.Finish();
		ASSERT_EQ(m_oVRB.LoadFromFile(m_oFiles.System().Wrap(m_vecFile)), TVRB::ERROR_OK);
	}

	void TearDown() override { m_oVRB.Close(); }

	// The offset isn't checked: 64 in the first section gives the address just past its end, which
	// may be compared but not read.
	const uint8_t* At(int a_iSection, uint32_t a_uiOffset) const
	{
		return static_cast<const uint8_t*>(m_oVRB.GetSection(a_iSection)) + a_uiOffset;
	}

	VarenFormatsTest::MemoryFiles m_oFiles;
	std::vector<uint8_t> m_vecFile;
	TVRB m_oVRB;
};

TEST_F(VRBSpan, SpansMustLieInsideOneLoadedSection)
{
	const uint8_t* pFirstEnd = At(0, 64);
	struct Case
	{
		const char* m_szName;
		const void* m_pData;
		TINT m_iCount;
		TUINT32 m_uiRecordSize;
		bool m_bArray;
		bool m_bRecord;
	};
	// 0x40000001 records of 4 bytes are 4 GiB + 4, which would wrap to a harmless 4 in 32 bits.
	// The straddling array ends at 48 + 5 * 4 = 68, past the 64 bytes of the section. Offset 2
	// passes as plain bytes and fails only as a record.
	const Case aCases[] = {
		{"whole section", At(0, 0), 1, 64, true, true},
		{"array ending at the section's end", At(0, 48), 4, 4, true, true},
		{"straddling the section's end", At(0, 48), 5, 4, false, false},
		{"starting at the section's end", pFirstEnd, 1, 1, false, false},
		{"second section", At(1, 4), 3, 4, true, true},
		{"misaligned", At(0, 2), 2, 4, true, false},
		{"negative count", At(0, 0), -1, 4, false, false},
		{"count times size past 4 GiB", At(0, 0), 0x40000001, 4, false, false},
		{"empty array anywhere", nullptr, 0, 4, true, true},
		{"null", nullptr, 1, 4, false, false},
		{"outside every section", &m_oVRB, 1, 4, false, false},
	};
	for (const Case& rCase : aCases) {
		EXPECT_EQ(TVRBSpan::IsArray(&m_oVRB, rCase.m_pData, rCase.m_iCount, rCase.m_uiRecordSize), rCase.m_bArray)
		    << rCase.m_szName;
		EXPECT_EQ(TVRBSpan::IsRecordArray(&m_oVRB, rCase.m_pData, rCase.m_iCount, rCase.m_uiRecordSize),
		          rCase.m_bRecord)
		    << rCase.m_szName;
		// Rows with one element also serve the single-object forms, which must agree with the
		// array forms.
		if (rCase.m_iCount == 1) {
			EXPECT_EQ(TVRBSpan::IsInside(&m_oVRB, rCase.m_pData, rCase.m_uiRecordSize), rCase.m_bArray) << rCase.m_szName;
			EXPECT_EQ(TVRBSpan::IsRecord(&m_oVRB, rCase.m_pData, rCase.m_uiRecordSize), rCase.m_bRecord)
			    << rCase.m_szName;
		}
	}
}

TEST_F(VRBSpan, TextsMustEndInsideTheirSection)
{
	const struct
	{
		const char* m_szName;
		const void* m_pText;
		bool m_bString;
	} aCases[] = {
		{"terminated", At(0, 8), true},
		{"empty", At(0, 14), true},
		{"unterminated at the section's end", At(0, 61), false},
		{"null", nullptr, false},
		{"outside every section", "named", false},
	};
	for (const auto& rCase : aCases)
		EXPECT_EQ(TVRBSpan::IsString(&m_oVRB, static_cast<const char*>(rCase.m_pText)), rCase.m_bString)
		    << rCase.m_szName;
}

// Without a container the checks take the one being initialised; with none only null fails.
const TVRB* s_pProbed = nullptr;
// The handler is a plain function without a place for results, so it leaves them in these two
// variables.
std::vector<bool> s_vecProbes;

void Probe(void* a_pRecord)
{
	s_pProbed = TAssetInit::GetInitialisingVRB();
	const uint8_t* pRecord = static_cast<const uint8_t*>(a_pRecord);
	// The record starts the first section, so 64 bytes just fit and 65 are one too many, while 16
	// elements of 4 bytes fill it exactly. The literal lies outside the container and must be
	// refused during an initialisation.
	s_vecProbes = {TVRBSpan::IsRecord(pRecord, 64), TVRBSpan::IsRecord(pRecord, 65), TVRBSpan::IsString(reinterpret_cast<const char*>(pRecord) + 8),
	               TVRBSpan::IsArray(pRecord, 16, 4), TVRBSpan::IsInside("elsewhere", 1)};
}

TEST_F(VRBSpan, WithoutAContainerTheInitialisingOneIsUsed)
{
	const uint32_t uiTag = TMAKEFOUR("ttex");
	// Taken before the initialisation frees the section. Afterwards the address is only compared,
	// not read.
	const uint8_t* pFreed = At(2, 0);
	ASSERT_TRUE(TAssetInit::SetHandlers(uiTag, &Probe, nullptr));
	TAssetInit::InitAssets(&m_oVRB, TTRUE, 0);
	// Takes the handler out again, so that later initialisations in this program don't call Probe.
	TAssetInit::SetHandlers(uiTag, nullptr, nullptr);
	EXPECT_EQ(s_pProbed, &m_oVRB);
	EXPECT_EQ(s_vecProbes, (std::vector<bool>{true, false, true, true, false}));
	// The flagged section was freed by the initialisation.
	EXPECT_FALSE(TVRBSpan::IsInside(&m_oVRB, pFreed, 1));

	// Outside an initialisation only null and, for records, a misaligned address are refused. A
	// text literal has no alignment of its own, so the record lives in an aligned buffer.
	alignas(TVRBSpan::RECORD_ALIGNMENT) static const char s_aszVRBSpanElsewhere[] = "elsewhere";
	// Accepted although the buffer is much shorter than 1000 bytes, because without a container no
	// size can be checked.
	EXPECT_TRUE(TVRBSpan::IsRecord(s_aszVRBSpanElsewhere, 1000));
	EXPECT_FALSE(TVRBSpan::IsRecord(s_aszVRBSpanElsewhere + 1, 4));
	EXPECT_TRUE(TVRBSpan::IsString("elsewhere"));
	EXPECT_TRUE(TVRBSpan::IsArray(nullptr, 0, 4));
	EXPECT_FALSE(TVRBSpan::IsInside(nullptr, 1));
	EXPECT_FALSE(TVRBSpan::IsArray(At(0, 0), -1, 4));
}

TEST(VRBSpanPath, RelativePathsThatStayBelowTheirFolder)
{
	const struct
	{
		const char* m_szPath;
		bool m_bContained;
	} aCases[] = {
		{"Tutorial", true},          {"levels/city/a.vrb", true}, {"a..b", true},   {"..a/b", true},
		{"a/b..", true},             {nullptr, false},            {"", false},      {"/abs", false},
		{"\\abs", false},            {"C:data", false},           {"..", false},    {"../up", false},
		{"a/../../up", false},       {"a\\..\\b", false},         {"a/..", false},
	};
	// A ".." component is refused even where the path would stay inside, as "a\..\b" does, while
	// dots within a name such as "a..b" are allowed.
	for (const auto& rCase : aCases)
		EXPECT_EQ(TVRBSpan::IsContainedPath(rCase.m_szPath), rCase.m_bContained)
		    << (rCase.m_szPath ? rCase.m_szPath : "(null)");
}

} // namespace
