/*
 * Loads small containers built in memory and checks which of their records TAssetInit passes to
 * the handlers registered for four-character tags, and in what order. The fixture registers
 * recording handlers, Load builds and opens a container whose records hold their own symbol names,
 * and the handlers append to one shared list that the tests compare with the expected calls. That
 * list outlives a test, so SetUp clears it, and TearDown takes the handlers out before it closes
 * the container. The last test needs no container and checks claims on byte ranges directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/VRBBuilder.h"

namespace {

using Varen::TAssetInit;
using Varen::TVRB;
using VarenFormats::VRBBuilder;

// Each record is the zero-terminated name of its symbol, so a handler can tell what it got.
struct Visit
{
	// A sign for the handler that ran, then the text of the record: "+ttex_b" means that the
	// initialise handler was given the record of ttex_b.
	std::string m_strCall;
	TVRB* m_pInitialising;
};
std::vector<Visit> s_vecVisits;

// Each KIND makes a separate function, so a plain function pointer without user data still knows
// which sign to record.
template <char KIND>
void Record(void* a_pRecord)
{
	s_vecVisits.push_back({std::string(1, KIND) + static_cast<const char*>(a_pRecord), TAssetInit::GetInitialisingVRB()});
}

class AssetInit : public testing::Test
{
protected:
	void SetUp() override
	{
		s_vecVisits.clear();
		VarenTest::UseArena(m_oVRB);
		for (const char* szTag : {"ttex", "tmat", "tpef"})
			ASSERT_TRUE(TAssetInit::SetHandlers(Tag(szTag), &Record<'+'>, &Record<'-'>));
	}

	void TearDown() override
	{
		for (const char* szTag : {"ttex", "tmat", "tpef"})
			TAssetInit::SetHandlers(Tag(szTag), nullptr, nullptr);
		m_oVRB.Close();
	}

	// Packs the first character into the lowest byte, so "tmat" gives 0x74616D74. The casts to
	// uint8_t keep a negative char from spreading its sign into the higher bytes.
	static TUINT32 Tag(const char* a_szTag)
	{
		return TUINT32(uint8_t(a_szTag[0])) | TUINT32(uint8_t(a_szTag[1])) << 8 | TUINT32(uint8_t(a_szTag[2])) << 16 |
		       TUINT32(uint8_t(a_szTag[3])) << 24;
	}

	// Puts the records in section 0 without flags and 16 zero bytes in section 1 with the given
	// flags, so a flag that frees a section does not take the records away. A failing ASSERT
	// returns from this helper only, not from the test that called it.
	void Load(const std::vector<std::string>& a_vecNames, uint32_t a_uiFlags)
	{
		VRBBuilder oBuilder;
		int iKept = oBuilder.AddSection();
		int iFlagged = oBuilder.AddSection(0, a_uiFlags);
		oBuilder.AppendZeros(iFlagged, 16);
		// Records start at multiples of 4, as records of 4-byte fields must.
		for (const std::string& rName : a_vecNames) {
			oBuilder.Symbol(rName, iKept, oBuilder.Append(iKept, rName.c_str(), rName.size() + 1));
			// "ttex_b" takes 7 bytes with its zero, so 1 is added. The outer modulo turns 4 into 0
			// for a record that already fits, such as "tma" with its 4 bytes.
			oBuilder.AppendZeros(iKept, (4 - (rName.size() + 1) % 4) % 4);
		}
		m_vecFile = oBuilder.Finish();
		ASSERT_EQ(m_oVRB.LoadFromFile(m_oFiles.System().Wrap(m_vecFile)), TVRB::ERROR_OK);
	}

	std::vector<std::string> Calls() const
	{
		std::vector<std::string> vecCalls;
		for (const Visit& rVisit : s_vecVisits)
			vecCalls.push_back(rVisit.m_strCall);
		return vecCalls;
	}

	VarenFormatsTest::MemoryFiles m_oFiles;
	std::vector<uint8_t> m_vecFile;
	TVRB m_oVRB;
};

TEST_F(AssetInit, HandlesTypesInOrderAndDeinitialisesInReverse)
{
	// The types are mixed on purpose. "ttexture" counts as a ttex because its first four
	// characters match, "tex" and "tma" are shorter than a tag, and the fixture registers nothing
	// for tvdc.
	Load({"tpef_fx", "tmat_a", "ttex_b", "tmat_c", "ttexture", "tex", "tma", "tvdc_unhandled"}, 0);
	TAssetInit::InitAssets(&m_oVRB, TTRUE, 0);
	EXPECT_EQ(Calls(), (std::vector<std::string>{"+ttex_b", "+ttexture", "+tmat_a", "+tmat_c", "+tpef_fx"}));
	for (const Visit& rVisit : s_vecVisits)
		EXPECT_EQ(rVisit.m_pInitialising, &m_oVRB);
	// The container is given out as the initialising one while the handlers run, and it is cleared
	// again once InitAssets returns.
	EXPECT_EQ(TAssetInit::GetInitialisingVRB(), nullptr);

	s_vecVisits.clear();
	TAssetInit::DeinitAssets(&m_oVRB);
	// The order of the types is reversed, but not the order within a type: tmat_a still comes
	// before tmat_c.
	EXPECT_EQ(Calls(), (std::vector<std::string>{"-tpef_fx", "-tmat_a", "-tmat_c", "-ttex_b", "-ttexture"}));
}

TEST_F(AssetInit, ReducedListSkipsOtherTypesAndTakesItsOwnMaterialHandler)
{
	// tmat accepts a reduced handler, while tpef, which the reduced run skips, refuses one.
	// SetHandlers likewise refuses the tag zzzz.
	ASSERT_TRUE(TAssetInit::SetReducedInitHandler(Tag("tmat"), &Record<'r'>));
	EXPECT_FALSE(TAssetInit::SetReducedInitHandler(Tag("tpef"), &Record<'r'>));
	EXPECT_FALSE(TAssetInit::SetHandlers(Tag("zzzz"), &Record<'+'>, nullptr));
	Load({"tpef_fx", "tmat_a", "ttex_b"}, 0);
	TAssetInit::InitAssets(&m_oVRB, TFALSE, 1);
	// ttex keeps the handler from SetUp, tmat goes to the reduced handler instead of its usual
	// one, and tpef_fx is passed over although SetUp gave its type a handler.
	EXPECT_EQ(Calls(), (std::vector<std::string>{"+ttex_b", "rtmat_a"}));
}

TEST_F(AssetInit, FreesOnlySectionsFlaggedForIt)
{
	// Bit 0x8 decides: 0x8 and 0xC free section 1, and 0x4 alone leaves it in place.
	for (uint32_t uiFlags : {0x8u, 0x4u, 0xCu}) {
		Load({"ttex_b"}, uiFlags);
		TAssetInit::InitAssets(&m_oVRB, TTRUE, 0);
		EXPECT_NE(m_oVRB.GetSection(0), nullptr) << uiFlags;
		EXPECT_EQ(m_oVRB.GetSection(1) == nullptr, (uiFlags & 0x8) != 0) << uiFlags;
		m_oVRB.Close();
		// A count of zero for all three flag values shows that a section is given back once,
		// whether InitAssets freed it early or Close did.
		EXPECT_EQ(VarenTest::LowArena::Get().Live(), 0);
	}
}

TEST_F(AssetInit, ContainerWithoutSymbolsHasNothingToHandle)
{
	VRBBuilder oBuilder;
	oBuilder.AppendZeros(oBuilder.AddSection(), 4);
	m_vecFile = oBuilder.Finish();
	ASSERT_EQ(m_oVRB.LoadFromFile(m_oFiles.System().Wrap(m_vecFile)), TVRB::ERROR_OK);
	TAssetInit::InitAssets(&m_oVRB, TTRUE, 0);
	TAssetInit::DeinitAssets(&m_oVRB);
	EXPECT_TRUE(s_vecVisits.empty());
}

TEST_F(AssetInit, MisalignedRecordIsReportedNotHandled)
{
	VRBBuilder oBuilder;
	int iSection = oBuilder.AddSection();
	// Two bytes of padding put the record at offset 2, which is not a multiple of 4.
	oBuilder.AppendZeros(iSection, 2);
	oBuilder.Symbol("ttex_odd", iSection, oBuilder.Append(iSection, "ttex_odd", 9));
	m_vecFile = oBuilder.Finish();
	ASSERT_EQ(m_oVRB.LoadFromFile(m_oFiles.System().Wrap(m_vecFile)), TVRB::ERROR_OK);
	VarenTest::AssertCapture oCapture;
	TAssetInit::InitAssets(&m_oVRB, TTRUE, 0);
	TAssetInit::DeinitAssets(&m_oVRB);
	// DeinitAssets has to skip the same record that InitAssets skipped, or a handler would undo
	// something that was not set up.
	EXPECT_TRUE(s_vecVisits.empty());
	EXPECT_TRUE(oCapture.Saw("a record is not aligned to 4 bytes: it is not handled"));
}

TEST_F(AssetInit, RecordInAFreedSectionIsReportedNotHandled)
{
	VRBBuilder oBuilder;
	// Unlike in Load, the record itself lies in the section that flag 0x8 frees.
	int iSection = oBuilder.AddSection(0, 0x8);
	oBuilder.Symbol("ttex_gone", iSection, oBuilder.Append(iSection, "ttex_gone", 10));
	m_vecFile = oBuilder.Finish();
	ASSERT_EQ(m_oVRB.LoadFromFile(m_oFiles.System().Wrap(m_vecFile)), TVRB::ERROR_OK);
	// Nothing could deinitialise it after its section is gone, so it is not initialised either.
	{
		VarenTest::AssertCapture oCapture;
		TAssetInit::InitAssets(&m_oVRB, TTRUE, 0);
		EXPECT_TRUE(s_vecVisits.empty());
		EXPECT_TRUE(oCapture.Saw("a record lies in a section freed after initialisation: it is not handled"));
	}
	// The first capture ended with its block, so this one counts the reports of DeinitAssets
	// alone.
	VarenTest::AssertCapture oCapture;
	TAssetInit::DeinitAssets(&m_oVRB);
	EXPECT_TRUE(s_vecVisits.empty());
	EXPECT_EQ(oCapture.Count(), 1u);
}

// Readers that write into a container's records outside an initialisation claim them in a scope
// of their own: its claims meet each other, and neither an outer scope's nor those made after it.
TEST(AssetClaims, AScopeKeepsItsClaimsUntilItEndsApartFromAnyOuterScope)
{
	alignas(4) static TUINT8 s_aRecords[32];
	// Counted in bytes from s_aRecords, the owned claim covers 0 to 15, the first read 8 to 23 and
	// the second 16 to 31. Owned and first read share 8 to 15, while owned and second read only
	// touch.
	const TAssetInit::Claim oOwned = {s_aRecords, 16, TAssetInit::Claim::KIND_OWNED};
	const TAssetInit::Claim oReadInside = {s_aRecords + 8, 16, TAssetInit::Claim::KIND_READ};
	const TAssetInit::Claim oReadAfter = {s_aRecords + 16, 16, TAssetInit::Claim::KIND_READ};
	EXPECT_TRUE(TAssetInit::ClaimRecord(&oOwned, 1));
	EXPECT_TRUE(TAssetInit::ClaimRecord(&oOwned, 1)) << "outside a scope nothing is kept";
	{
		TAssetInit::ClaimScope oOuter(nullptr);
		EXPECT_TRUE(TAssetInit::ClaimRecord(&oOwned, 1));
		EXPECT_FALSE(TAssetInit::ClaimRecord(&oReadInside, 1));
		EXPECT_TRUE(TAssetInit::ClaimRecord(&oReadAfter, 1));
		{
			TAssetInit::ClaimScope oInner(nullptr);
			// The inner scope starts empty, so the range refused a moment ago is accepted. It then
			// blocks the owned claim, which shares bytes 8 to 15 with it.
			EXPECT_TRUE(TAssetInit::ClaimRecord(&oReadInside, 1));
			EXPECT_FALSE(TAssetInit::ClaimRecord(&oOwned, 1));
		}
		EXPECT_FALSE(TAssetInit::ClaimRecord(&oOwned, 1)) << "the outer scope's claims are back";
	}
	EXPECT_TRUE(TAssetInit::ClaimRecord(&oReadInside, 1));
}

} // namespace
