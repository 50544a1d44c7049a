// Trigger cells on a terrain of 8 cells whose flag words the cases set: which cells a trigger
// changes (listed, or every other one when inverted), the unload requests a disabled cell gets
// (read from the terrain's unload queue), arming again on a reset, and lists that name nothing
// or cells outside the region.
#include "game/Entities/ATriggerCell.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Entities/AEntityIOPacket.h"
#include "game/Terrain2/ATerrain2Interface.h"
#include "tests/game/Entities/PlacedRecord.h"
#include "tests/game/Terrain2/TerrainTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using namespace TerrainTypes;
using P = VarenFormats::PlacedEntityBuilder::Param;
using VarenFormats::TerrainBuilder;

constexpr int kTriggerCellCount = 8;

class ATriggerCellTest : public TerrainTest::TerrainFixture
{
protected:
	void SetUp() override
	{
		TerrainFixture::SetUp();
		TerrainBuilder oTerrain;
		TerrainBuilder::RegionSpec oRegion = TerrainBuilder::GridRegion(-200, -100, 4, 2);
		// Eight entries for the 4 by 2 grid, naming cells 0 to 7 once each, so a cell's index is
		// also its place in the grid.
		oRegion.m_vecGrid = {0, 1, 2, 3, 4, 5, 6, 7};
		oRegion.m_vecCells.resize(kTriggerCellCount);
		for (auto& rCell : oRegion.m_vecCells) rCell.m_vecNeighbours.clear();
		oTerrain.m_vecRegions.push_back(oRegion);
		ASSERT_TRUE(Create(oTerrain, false, 4));
		m_pInterface = new ATerrain2Interface(0, true);
	}
	// Order matters here: the unload queue is drained while the terrain still exists, which relies
	// on RequestCell taking the front cell off the queue, and only then are the flags zeroed. The
	// terrain pointer is cleared before the interface is deleted, so the base TearDown finds no
	// terrain to handle.
	void TearDown() override
	{
		// The cells' flags were the cases' own: no bucket holds them.
		if (m_pTerrain != nullptr) {
			while (!UnloadQueue().empty()) m_pTerrain->RequestCell(0, UnloadQueue().front(), TTRUE, TTRUE);
			for (int i = 0; i < kTriggerCellCount; i++) Cell(i)->m_uiFlags = 0;
		}
		// The interface releases the terrain.
		m_pTerrain = nullptr;
		delete m_pInterface;
		// The trigger goes before the records it was read from, so it cannot outlive data it may
		// point into.
		m_pTrigger.reset();
		m_vecRecords.clear();
		TerrainFixture::TearDown();
	}

	// Replaces the trigger of the previous call, so a reference returned earlier is dead after the
	// next one. The records pile up in m_vecRecords until TearDown.
	ATriggerCell& MakeTrigger(const std::vector<P>& a_rParams)
	{
		m_pTrigger = std::make_unique<ATriggerCell>();
		VarenFormats::PlacedEntityBuilder::Entity oEntity;
		oEntity.m_strClass = "ATriggerCell";
		oEntity.m_vecParams = a_rParams;
		m_pTrigger->ReadParams(EntityTest::LoadPlacedRecord(oEntity, *m_pFiles, m_vecRecords));
		return *m_pTrigger;
	}
	static void Send(ATriggerCell& a_rTrigger, TINT32 a_iMessage)
	{
		AEntityIOPacket oPacket(a_iMessage);
		a_rTrigger.OnMessage(nullptr, &oPacket);
	}
	// Collects indices in ascending order, so the expected lists must be sorted too.
	std::vector<int> Disabled() const
	{
		std::vector<int> vecCells;
		for (int i = 0; i < kTriggerCellCount; i++) {
			if (Cell(i)->m_uiFlags & CellRuntimeFlag_Disabled) vecCells.push_back(i);
		}
		return vecCells;
	}

	ATerrain2Interface* m_pInterface = nullptr;
	std::vector<std::unique_ptr<Varen::TVRB>> m_vecRecords;
	std::unique_ptr<ATriggerCell> m_pTrigger;
};

TEST_F(ATriggerCellTest, ListedOrInvertedCellsChangeOnceUntilAReset)
{
	struct Case
	{
		const char* m_szName;
		std::vector<P> m_vecParams;
		std::vector<int> m_vecDisabled;
	};
	// Neither case passes "State", so both also pin down that a trigger without it disables. With
	// {2, 5} inverted, the other six of the 8 cells change.
	const Case aCases[] = {
	    {"listed cells", {P::IntArray("TriggerCellList", {2, 5})}, {2, 5}},
	    {"inverted: every other cell", {P::Int("InvertCells", 1), P::IntArray("TriggerCellList", {2, 5})}, {0, 1, 3, 4, 6, 7}},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// The terrain is shared by all cases, so the bits left by the one before are wiped.
		for (int i = 0; i < kTriggerCellCount; i++) Cell(i)->m_uiFlags = 0;
		ATriggerCell& rTrigger = MakeTrigger(rCase.m_vecParams);
		Send(rTrigger, AEntityIOPacket::MESSAGE_TRIGGER);
		EXPECT_EQ(Disabled(), rCase.m_vecDisabled);
		EXPECT_TRUE(rTrigger.GetCellFlags() & ATriggerCell::CELLFLAG_Applied);

		// Applied: a second trigger does nothing, nor does another message, until message 46.
		for (int i = 0; i < kTriggerCellCount; i++) Cell(i)->m_uiFlags = 0;
		// The flags were just cleared by hand, so a trigger that acted again would show up as
		// disabled cells; an empty list proves that both messages were ignored.
		Send(rTrigger, AEntityIOPacket::MESSAGE_TRIGGER);
		Send(rTrigger, AEntityIOPacket::MESSAGE_TOUCHED);
		EXPECT_EQ(Disabled(), std::vector<int>{});
		Send(rTrigger, AEntityIOPacket::MESSAGE_RESET);
		EXPECT_EQ(Disabled(), std::vector<int>{}) << "a reset leaves the cells as they are";
		// The reset only arms the trigger; it takes this next trigger message to disable the same
		// cells again.
		Send(rTrigger, AEntityIOPacket::MESSAGE_TRIGGER);
		EXPECT_EQ(Disabled(), rCase.m_vecDisabled);
	}
}

TEST_F(ATriggerCellTest, DisablingUnloadsResidentCellsAndDropsLoadingOnes)
{
	struct Case
	{
		const char* m_szName;
		TUINT32 m_uiStart;
		TUINT32 m_uiAfter;
		std::vector<int> m_vecUnloads;
	};
	// Each row gives cell 3 a start state and the exact flag word expected after disabling. The
	// start bit stays set in every row: a loaded cell gains the unload mark and a queue entry, a
	// loading one gains only the cancel mark, and an idle one has nothing to give up.
	const Case aCases[] = {
	    {"loaded: unload requested", CellRuntimeFlag_Loaded,
	     CellRuntimeFlag_Loaded | CellRuntimeFlag_Disabled | CellRuntimeFlag_QueuedUnload, {3}},
	    {"loading: dropped when loaded", CellRuntimeFlag_Loading,
	     CellRuntimeFlag_Loading | CellRuntimeFlag_Disabled | CellRuntimeFlag_CancelLoad, {}},
	    {"idle: only marked", 0, CellRuntimeFlag_Disabled, {}},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		Cell(3)->m_uiFlags = rCase.m_uiStart;
		ATriggerCell& rTrigger = MakeTrigger({P::Int("State", 0), P::IntArray("TriggerCellList", {3})});
		Send(rTrigger, AEntityIOPacket::MESSAGE_TRIGGER);
		EXPECT_EQ(Cell(3)->m_uiFlags, rCase.m_uiAfter);
		EXPECT_EQ(UnloadQueue(), rCase.m_vecUnloads);
		// Takes the loaded case's request off the queue; left there, it would break the next case,
		// which expects an empty queue.
		if (!UnloadQueue().empty()) m_pTerrain->RequestCell(0, 3, TTRUE, TFALSE);
	}

	// "State" 1 enables: only the disabled bit goes.
	Cell(3)->m_uiFlags = CellRuntimeFlag_Loaded | CellRuntimeFlag_Disabled;
	ATriggerCell& rEnable = MakeTrigger({P::Int("State", 1), P::IntArray("TriggerCellList", {3})});
	Send(rEnable, AEntityIOPacket::MESSAGE_TRIGGER);
	EXPECT_EQ(Cell(3)->m_uiFlags, TUINT32(CellRuntimeFlag_Loaded));
	// Enabling asks for no load by itself, so the queue stays empty.
	EXPECT_EQ(LoadQueue(), std::vector<int>{});
}

TEST_F(ATriggerCellTest, AMissingListIsEmptyAndCellsOutsideTheRegionAreSkipped)
{
	{
		m_oLog.Clear();
		ATriggerCell& rTrigger = MakeTrigger({P::Int("State", 0)});
		EXPECT_EQ(rTrigger.GetNumCells(), 0);
		// The missing list is reported once, when the parameters are read; the trigger sent below
		// then walks zero cells.
		ASSERT_EQ(Errors().size(), 1u);
		Send(rTrigger, AEntityIOPacket::MESSAGE_TRIGGER);
		EXPECT_EQ(Disabled(), std::vector<int>{});
	}
	// The capture has to stand before the trigger is sent, since the out-of-range cells raise
	// their assert while the message is handled.
	VarenTest::AssertCapture oCapture;
	// Valid cells are 0 to 7, so 8 is the first one past the end. Cell 4 sits between bad entries:
	// it is still disabled, so a bad entry before it is skipped and does not end the walk.
	ATriggerCell& rTrigger = MakeTrigger({P::IntArray("TriggerCellList", {-1, 4, 8, 100000})});
	Send(rTrigger, AEntityIOPacket::MESSAGE_TRIGGER);
	EXPECT_EQ(Disabled(), std::vector<int>{4});
	EXPECT_TRUE(oCapture.Saw("m_cells[ i ] >= 0 && m_cells[ i ] < terrain->GetNumCells( region )"));
}

} // namespace
