/*
 * Checks the measuring pass of XURXUIObjectData::ReadBlock against the loading pass. The same
 * bytes are read twice through separate readers, once with a size to fill in and once with TNULL,
 * and the end offsets and tree shapes are compared. A second test loads a tree into a heap of just
 * the measured size. Refusals reported through the log sink are gathered in a file-level string
 * and printed when an expectation fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/TMemory.h"
#include "engine/Core/TMemoryHeap.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/XURXUIElementData.h"
#include "tests/engine/XUI/XURTestRecords.h"
#include "tools/formats/XURWriter.h"

using namespace Varen;

namespace {

// At file level because the log sink is a plain function and has no fixture to write to.
std::string s_strXURSizingErrors;

void CollectXURSizingErrors(TINT a_iLevel, const TCHAR* a_szMessage)
{
	// Messages are appended without a separator; the text serves only as failure output.
	if (a_iLevel == TUtil::LOGLEVEL_ERROR) s_strXURSizingErrors += a_szMessage;
}

// Keeps the refusals of one case for its failure messages.
class XURSizing : public testing::Test
{
protected:
	void SetUp() override
	{
		s_strXURSizingErrors.clear();
		// The previous sink is kept so that TearDown can put it back; otherwise later tests in the
		// program would go on logging into this string.
		m_fnPreviousSink = TUtil::SetLogSink(CollectXURSizingErrors);
	}
	void TearDown() override { TUtil::SetLogSink(m_fnPreviousSink); }

	// Registers the record classes for as long as the fixture lives, which every ReadBlock here
	// needs to create records.
	XURTest::XURTestRecordClasses m_oClasses;
	TUtil::LogSink m_fnPreviousSink = TNULL;
};

// The shape of a record tree, depth first: type, child count, named-frame count and timeline
// count per record.
void CollectXURSizingShape(const XURXUIObjectData* a_pRecord, std::vector<TUINT32>& a_rvecShape)
{
	// Each record adds exactly four numbers, parent before children, so entry 4n + 3 is the
	// timeline count of record n.
	a_rvecShape.insert(a_rvecShape.end(), {a_pRecord->GetTypeIndex(), a_pRecord->GetNumChildren(),
	                                       a_pRecord->GetNumNamedFrames(), a_pRecord->GetNumTimelines()});
	for (TUINT32 i = 0; i < a_pRecord->GetNumChildren(); ++i) CollectXURSizingShape(a_pRecord->GetChild(i), a_rvecShape);
}

} // namespace

// Over generated trees, with timelines, the sizing pass consumes exactly the bytes the loader
// consumes, builds the same tree, and measures at least what the loaded tree's blocks take.
TEST_F(XURSizing, MeasuringEndsWhereLoadingEnds)
{
	// Summed over all seeds to prove at the end that the generated trees really carried timelines.
	TUINT32 uiTimelines = 0;
	for (uint32_t uiSeed = 1; uiSeed <= 60; ++uiSeed) {
		SCOPED_TRACE(uiSeed);
		VarenFormats::XURTables oTables;
		const std::vector<uint16_t> vecTypes = {oTables.String(u"XuiCanvas"), oTables.String(u"XuiScene"),
		                                        oTables.String(u"XuiGroup")};
		// Gives 1 to 400 blocks: seed 1 makes 38, seed 11 makes 1 + 407 % 400 = 8.
		const int iBlocks = 1 + int(uiSeed * 37 % 400);
		const VarenFormats::XURBlockSpec oTree = VarenFormats::GenerateXURTree(oTables, vecTypes, uiSeed, iBlocks, 32, true);
		const std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(oTree);
		TXUIResource oResource;
		// Blocks refer to types by string index, so the tables must be in the resource before the
		// first read.
		ASSERT_TRUE(XURTest::LoadTestTables(oResource, oTables));

		// Reading moves the cursor, so each pass gets its own reader over the same bytes.
		TXUIReader oMeasureReader(vecBytes.data(), TUINT32(vecBytes.size()));
		TUINT32 uiMeasured = 0;
		XURXUIObjectData* pMeasured = XURXUIObjectData::ReadBlock(&oResource, oMeasureReader, &uiMeasured);
		TXUIReader oLoadReader(vecBytes.data(), TUINT32(vecBytes.size()));
		XURXUIObjectData* pLoaded = XURXUIObjectData::ReadBlock(&oResource, oLoadReader, TNULL);
		ASSERT_NE(pMeasured, nullptr) << s_strXURSizingErrors;
		ASSERT_NE(pLoaded, nullptr) << s_strXURSizingErrors;
		EXPECT_EQ(oMeasureReader.GetOffset(), oLoadReader.GetOffset());
		// Together with the equal offsets above, this shows that the measuring pass reached the
		// end as well.
		EXPECT_TRUE(oLoadReader.IsAtEnd());

		std::vector<TUINT32> vecMeasuredShape, vecLoadedShape;
		CollectXURSizingShape(pMeasured, vecMeasuredShape);
		CollectXURSizingShape(pLoaded, vecLoadedShape);
		EXPECT_EQ(vecMeasuredShape, vecLoadedShape);
		// Four numbers per record, so this checks that no block was lost or read twice.
		EXPECT_EQ(vecLoadedShape.size(), size_t(iBlocks) * 4);
		for (size_t i = 3; i < vecLoadedShape.size(); i += 4) uiTimelines += vecLoadedShape[i];
		// A lower bound only. All three types used here are registered with the same record class,
		// so the size of XuiScene stands for any block; seed 1 must measure at least 38 of them.
		EXPECT_GE(uiMeasured, TUINT32(iBlocks) * TXUIResource::GetObjectDataSize(u"XuiScene"));
		// The measuring pass also returns a real tree, which the caller has to delete.
		delete pMeasured;
		delete pLoaded;
	}
	EXPECT_GT(uiTimelines, 100u);
}

// A tree with timelines loaded into a pile of the measured size fits it.
TEST_F(XURSizing, TheMeasuredPileHoldsTheTree)
{
	VarenFormats::XURTables oTables;
	const std::vector<uint16_t> vecTypes = {oTables.String(u"XuiCanvas"), oTables.String(u"XuiGroup")};
	const std::vector<uint8_t> vecBytes = VarenFormats::WriteBlock(VarenFormats::GenerateXURTree(oTables, vecTypes, 7, 500, 12, true));
	TXUIResource oResource;
	ASSERT_TRUE(XURTest::LoadTestTables(oResource, oTables));

	TXUIReader oMeasureReader(vecBytes.data(), TUINT32(vecBytes.size()));
	TUINT32 uiMeasured = 0;
	// Only the size is wanted, so the measured tree is deleted at once, before the pile exists.
	delete XURXUIObjectData::ReadBlock(&oResource, oMeasureReader, &uiMeasured);
	ASSERT_GT(uiMeasured, 0u);

	// The heap object's own size is added to the measured bytes.
	const TUINT32 uiPileSize = uiMeasured + TUINT32(sizeof(TMemoryHeap));
	TMemoryHeap* pPile = TMemory::CreateHeap(uiPileSize, TMEMORYHEAP_ALLOCASPILE, "xui pile");
	ASSERT_NE(pPile, nullptr);
	TMemoryHeap* pPrevious = TXUI::s_pHeap;
	// The pile is the XUI heap for this one read. It is swapped back before the next ASSERT,
	// because a failing ASSERT leaves the function at once and would leave s_pHeap pointing at the
	// pile for later tests.
	TXUI::s_pHeap = pPile;
	TXUIReader oLoadReader(vecBytes.data(), TUINT32(vecBytes.size()));
	XURXUIObjectData* pLoaded = XURXUIObjectData::ReadBlock(&oResource, oLoadReader, TNULL);
	TXUI::s_pHeap = pPrevious;
	ASSERT_NE(pLoaded, nullptr) << s_strXURSizingErrors;
	TMemoryHeapStats oStats;
	TMemory::GetHeapStats(pPile, &oStats);
	EXPECT_LE(oStats.m_uiUsed, uiPileSize);
	// The loaded tree lies in the pile and goes with it, so it has no delete of its own.
	TMemory::DestroyHeap(pPile);
}
