/*
 * Runs a terrain through cell requests, frame updates, direct activation, look-ups and a full
 * unload, and checks its queues, flag words, bucket counts and callback order. A test first calls
 * Create with a built level, a streaming flag and a bucket count, then acts through m_pTerrain.
 * Requests only queue work; Update or Pump carries it out, while ActivateCell starts a load at
 * once. The callbacks log to the shared s_vecCalls as "L2" or "U0", so tests clear that list after
 * their setup loads. s_pChoice is the bucket offered for freeing when a load finds none, and null
 * offers nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Math/TVector4.h"
#include "tests/game/Terrain2/TerrainTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace TerrainTest {
namespace {

using namespace TerrainTypes;
using VarenFormats::TerrainBuilder;

// A 4 x 3 region at (-300, -150); square 5 holds no cell, so cells 0..10 fill the other squares.
// Cells 8 and 9 have files.
TerrainBuilder MakeTerrain()
{
	TerrainBuilder oTerrain;
	TerrainBuilder::RegionSpec oRegion = TerrainBuilder::GridRegion(-300, -150, 4, 3);
	// Squares run along x first, so square 5 is column 1, row 1: x from -150 to 0, z from 0 to
	// 150. Past the hole a cell's index is one less than its square's: square 6 holds cell 5.
	oRegion.m_vecGrid = {0, 1, 2, 3, 4, TerrainBuilder::NO_CELL, 5, 6, 7, 8, 9, 10};
	oRegion.m_vecCells.resize(11);
	// Neighbour lists laid out for twelve cells could still name cell 11, which no longer exists,
	// and a neighbour index past the last cell gets the whole header refused.
	for (auto& rCell : oRegion.m_vecCells) rCell.m_vecNeighbours.clear();
	for (int iCell : {8, 9}) {
		oRegion.m_vecCells[iCell].m_uiFlags = CellFlag_StreamedNoModel;
		oRegion.m_vecCells[iCell].m_strStreamFile = "data/level/cell" + std::to_string(iCell) + ".vrb";
	}
	oTerrain.m_vecRegions.push_back(oRegion);
	return oTerrain;
}

class ATerrain2Test : public TerrainFixture
{
protected:
	void SetUp() override
	{
		TerrainFixture::SetUp();
		// The paths must match the stream file names MakeTerrain gives cells 8 and 9. m_pFiles
		// belongs to the base fixture, so its SetUp has to run first.
		m_pFiles->Add("data/level/cell8.vrb", CellFile({}));
		m_pFiles->Add("data/level/cell9.vrb", CellFile({}));
	}
};

TEST_F(ATerrain2Test, RequestCellKeepsTheQueuesAndFlagsInStep)
{
	// Requests of (cell, load, urgent) on cells 0 and 1, starting from cell 0's flags.
	struct Request
	{
		int m_iCell;
		bool m_bLoad;
		bool m_bUrgent;
	};
	struct Case
	{
		const char* m_szName;
		TUINT32 m_uiStartFlags;
		std::vector<Request> m_vecRequests;
		std::vector<int> m_vecLoads;
		std::vector<int> m_vecUnloads;
		// Flags expected on cell 0 alone; cell 1 is checked only through the queues.
		TUINT32 m_uiFlags;
	};
	const TUINT32 uiLoaded = CellRuntimeFlag_Loaded;
	const TUINT32 uiLoading = CellRuntimeFlag_Loading;
	const Case aCases[] = {
		{"urgent loads go first", 0, {{0, true, false}, {1, true, true}}, {1, 0}, {}, CellRuntimeFlag_QueuedLoad},
		{"a second request queues nothing", 0, {{0, true, false}, {0, true, false}}, {0}, {}, CellRuntimeFlag_QueuedLoad},
		{"an urgent repeat moves the load to the front", 0, {{1, true, false}, {0, true, false}, {0, true, true}}, {0, 1}, {}, CellRuntimeFlag_QueuedLoad},
		{"an unload drops a queued load", 0, {{0, true, false}, {0, false, true}}, {}, {}, 0},
		{"a load keeps a cell queued for unload", uiLoaded, {{0, false, false}, {0, true, false}}, {}, {}, uiLoaded},
		{"an urgent unload outlives a plain load", uiLoaded, {{0, false, true}, {0, true, false}}, {}, {0}, uiLoaded | CellRuntimeFlag_QueuedUnload},
		{"an urgent load drops an urgent unload", uiLoaded, {{0, false, true}, {0, true, true}}, {}, {}, uiLoaded},
		{"a load revives a cancelled load", uiLoading | CellRuntimeFlag_CancelLoad, {{0, true, false}}, {}, {}, uiLoading},
		{"a cancelled load takes no unload", uiLoading | CellRuntimeFlag_CancelLoad, {{0, false, false}}, {}, {}, uiLoading | CellRuntimeFlag_CancelLoad},
		{"a loaded cell is not queued", uiLoaded, {{0, true, true}}, {}, {}, uiLoaded},
		{"a disabled cell is not queued", CellRuntimeFlag_Disabled, {{0, true, false}}, {}, {}, CellRuntimeFlag_Disabled},
		{"unloads queue at the back, urgent at the front", uiLoaded, {{0, false, false}, {1, false, true}}, {}, {1, 0}, uiLoaded | CellRuntimeFlag_QueuedUnload},
	};
	ASSERT_TRUE(Create(MakeTerrain(), true, 2));
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		Cell(0)->m_uiFlags = rCase.m_uiStartFlags;
		// Cell 1 takes over only the loaded bit. The last case needs it, because its urgent unload
		// of cell 1 is queued only if that cell counts as loaded; a disabled or cancelled start
		// stays with cell 0.
		Cell(1)->m_uiFlags = rCase.m_uiStartFlags & CellRuntimeFlag_Loaded;
		for (const Request& rRequest : rCase.m_vecRequests)
			m_pTerrain->RequestCell(0, rRequest.m_iCell, rRequest.m_bLoad, rRequest.m_bUrgent);
		// In the urgent repeat case the queue goes from {1} to {1, 0}, and the second request for
		// cell 0 moves its entry forward to give {0, 1} without adding another.
		EXPECT_EQ(LoadQueue(), rCase.m_vecLoads);
		EXPECT_EQ(UnloadQueue(), rCase.m_vecUnloads);
		EXPECT_EQ(Cell(0)->m_uiFlags, rCase.m_uiFlags);
		// Back to an empty state for the next case.
		Cell(0)->m_uiFlags &= ~CellRuntimeFlag_CancelLoad;
		m_pTerrain->UnloadAllCells(TFALSE);
		EXPECT_EQ(m_pTerrain->GetLoadQueue().Size() + m_pTerrain->GetUnloadQueue().Size(), 0);
	}
}

TEST_F(ATerrain2Test, AFrameStartsAtMostOneUnloadAndOneLoad)
{
	// Four buckets leave two free after cells 0 and 1 load, so no load here waits for a bucket:
	// what stays queued after a frame is there because of the limit per frame.
	ASSERT_TRUE(Create(MakeTerrain(), true, 4));
	// Cells without files load inside ActivateCell, callbacks included.
	ASSERT_NE(m_pTerrain->ActivateCell(0, 0), nullptr);
	EXPECT_EQ(s_vecCalls, (std::vector<std::string>{"L0"}));
	EXPECT_EQ(Cell(0)->m_uiFlags, TUINT32(CellRuntimeFlag_Loaded));
	m_pTerrain->ActivateCell(0, 1);
	s_vecCalls.clear();

	m_pTerrain->RequestCell(0, 0, false, false);
	m_pTerrain->RequestCell(0, 1, false, false);
	m_pTerrain->RequestCell(0, 2, true, false);
	m_pTerrain->RequestCell(0, 3, true, false);
	m_pTerrain->Update();
	// The unload comes before the load within a frame, although both kinds were waiting when it
	// began.
	EXPECT_EQ(s_vecCalls, (std::vector<std::string>{"U0", "L2"}));
	EXPECT_EQ(UnloadQueue(), (std::vector<int>{1}));
	EXPECT_EQ(LoadQueue(), (std::vector<int>{3}));
	// The whole word is zero: finishing the unload clears the loaded flag and the queued flag
	// together.
	EXPECT_EQ(Cell(0)->m_uiFlags, 0u);
	m_pTerrain->Update();
	EXPECT_EQ(s_vecCalls, (std::vector<std::string>{"U0", "L2", "U1", "L3"}));
	// Cells 2 and 3 hold two of the four buckets; those of cells 0 and 1 came back.
	EXPECT_EQ(m_pTerrain->GetNumFreeBuckets(), 2);
}

TEST_F(ATerrain2Test, WithEveryBucketTakenALoadWaitsForTheChosenUnload)
{
	ASSERT_TRUE(Create(MakeTerrain(), true, 2));
	ACellBucket* pFirst = m_pTerrain->ActivateCell(0, 0);
	m_pTerrain->ActivateCell(0, 1);
	// Cells 0 and 1 fill both buckets, so this request can't start until one of them is given up.
	m_pTerrain->RequestCell(0, 2, true, true);
	s_vecCalls.clear();
	for (int i = 0; i < 3; i++) m_pTerrain->Update();
	EXPECT_EQ(s_iChoices, 3) << "asked every frame, urgently";
	EXPECT_EQ(LoadQueue(), (std::vector<int>{2}));
	EXPECT_TRUE(s_vecCalls.empty());

	// Offering cell 0's bucket only queues its unload in this frame. The load of cell 2 stays
	// queued, since the bucket is still taken.
	s_pChoice = pFirst;
	m_pTerrain->Update();
	EXPECT_EQ(UnloadQueue(), (std::vector<int>{0})) << "the unload runs next frame";
	EXPECT_EQ(LoadQueue(), (std::vector<int>{2}));
	// With the offer withdrawn, the next frame has to manage with the unload already queued: it
	// frees the bucket first and the load then takes it.
	s_pChoice = nullptr;
	m_pTerrain->Update();
	EXPECT_EQ(s_vecCalls, (std::vector<std::string>{"U0", "L2"}));
	EXPECT_EQ(pFirst->GetCellIndex(), 2) << "the freed bucket is reused";
}

TEST_F(ATerrain2Test, ALoadingCellChosenToFreeIsCancelledNotUnloadedUnderItsStream)
{
	ASSERT_TRUE(Create(MakeTerrain(), true, 2));
	m_pTerrain->ActivateCell(0, 0);
	ACellBucket* pLoading = m_pTerrain->ActivateCell(0, 8);
	// A file object on the bucket shows that the stream really started. Without it the test would
	// not cover a cancel during a read.
	ASSERT_NE(pLoading->GetVRB(), nullptr);
	m_pTerrain->RequestCell(0, 2, true, false);
	s_pChoice = pLoading;
	s_vecCalls.clear();
	m_pTerrain->Update();
	// The choice is withdrawn after one frame, so the second Update works only on what the first
	// one decided.
	s_pChoice = nullptr;
	m_pTerrain->Update();
	// The mask keeps the upper half of the word, where the runtime flags sit, so the stream flags
	// MakeTerrain gave cell 8 don't enter the comparison.
	EXPECT_EQ(Cell(8)->m_uiFlags & 0xFFFF0000u, TUINT32(CellRuntimeFlag_Loading | CellRuntimeFlag_CancelLoad));
	EXPECT_NE(pLoading->GetVRB(), nullptr) << "the file stays while the worker may read it";
	ASSERT_TRUE(Pump());
	EXPECT_EQ(s_vecCalls, (std::vector<std::string>{"L2"})) << "cell 8 never loaded, so never unloaded";
	EXPECT_EQ(Cell(8)->m_uiFlags & 0xFFFF0000u, 0u);
}

TEST_F(ATerrain2Test, CallbacksRunFromTheLastEntryAndAFifthIsRefused)
{
	ASSERT_TRUE(Create(MakeTerrain(), true, 2));
	// Static, because the lambdas must convert to plain function pointers and so can't capture. It
	// outlives the test body, hence the clear before use.
	static std::vector<int> s_vecOrder;
	s_vecOrder.clear();
	ATerrain2::t_CellCallback afn[] = {[](ACellBucket*) { s_vecOrder.push_back(2); },
	                                   [](ACellBucket*) { s_vecOrder.push_back(3); },
	                                   [](ACellBucket*) { s_vecOrder.push_back(4); },
	                                   [](ACellBucket*) { s_vecOrder.push_back(5); }};
	// Adding a callback that is already registered returns its existing entry and takes no new
	// one. The lambdas push the entry number they are expected to get: afn[0] pushes 2 and lands
	// in entry 2.
	EXPECT_EQ(m_pTerrain->AddCellLoadedCallback(&OnLoaded), 1) << "already in entry 1";
	EXPECT_EQ(m_pTerrain->AddCellLoadedCallback(afn[0]), 2);
	EXPECT_EQ(m_pTerrain->AddCellLoadedCallback(afn[1]), 3);
	EXPECT_EQ(m_pTerrain->AddCellLoadedCallback(afn[2]), 4);
	{
		// Both tables are full after entry 4, and the next add raises an assert as well as
		// returning -1. The capture lets the test run on past the assert and look at its text.
		VarenTest::AssertCapture oCapture;
		EXPECT_EQ(m_pTerrain->AddCellLoadedCallback(afn[3]), -1);
		EXPECT_EQ(m_pTerrain->AddCellUnloadedCallback(afn[0]), 2);
		EXPECT_EQ(m_pTerrain->AddCellUnloadedCallback(afn[1]), 3);
		EXPECT_EQ(m_pTerrain->AddCellUnloadedCallback(afn[2]), 4);
		EXPECT_EQ(m_pTerrain->AddCellUnloadedCallback(afn[3]), -1);
		EXPECT_TRUE(oCapture.Saw("iFreeSlot >= 0"));
	}
	m_pTerrain->ActivateCell(0, 0);
	EXPECT_EQ(s_vecOrder, (std::vector<int>{4, 3, 2}));
	EXPECT_EQ(s_vecCalls, (std::vector<std::string>{"L0"}));
	// Removing a callback leaves a gap at entry 3 and moves no other entry. The next add fills
	// that gap, so afn[3], refused while the table was full, now fits.
	m_pTerrain->RemoveCellLoadedCallback(afn[1]);
	EXPECT_EQ(m_pTerrain->AddCellLoadedCallback(afn[3]), 3);
}

TEST_F(ATerrain2Test, GetCellFromPosFindsTheGridSquare)
{
	ASSERT_TRUE(Create(MakeTerrain(), true, 2));
	const float fNaN = std::numeric_limits<float>::quiet_NaN();
	const float fInf = std::numeric_limits<float>::infinity();
	struct Case
	{
		float m_fX;
		float m_fZ;
		int m_iCell;
	};
	// Squares are 150 units wide. For (299, 299) the column is 599 / 150 = 3 and the row 449 / 150
	// = 2, which is square 11 and cell 10. The point at x -300.5 lies at -0.003 squares, which
	// truncation alone would turn into column 0. NaN, infinity and 3e38 have no int value, so they
	// must be turned away before any conversion.
	const Case aCases[] = {
		{-300.0f, -150.0f, 0},  {-150.0f, -150.0f, 1}, {0.0f, -150.0f, 2},     {150.0f, -150.0f, 3},
		{-300.5f, -150.0f, -1}, {-300.0f, -150.5f, -1}, {299.0f, 299.0f, 10}, {300.0f, 0.0f, -1},
		{-150.0f, 0.0f, -1} /* square 5 holds 255 */, {0.0f, 0.0f, 5},        {fNaN, 0.0f, -1},
		{0.0f, fInf, -1},       {-fInf, 0.0f, -1},      {3e38f, 0.0f, -1},     {-3e38f, 0.0f, -1},
	};
	for (const Case& rCase : aCases) {
		Varen::TVector4 vPos(rCase.m_fX, 0.0f, rCase.m_fZ, 1.0f);
		// A non-null start value that is never dereferenced: it shows that a miss writes null to
		// the output instead of leaving it alone.
		TerrainTypes::Cell* pCell = reinterpret_cast<TerrainTypes::Cell*>(1);
		EXPECT_EQ(m_pTerrain->GetCellFromPos(0, &vPos, &pCell), rCase.m_iCell) << rCase.m_fX << ", " << rCase.m_fZ;
		EXPECT_EQ(pCell, rCase.m_iCell < 0 ? nullptr : Cell(rCase.m_iCell));
	}
}

TEST_F(ATerrain2Test, LookUpsStayInsideTheHeaderAndTheMultiplayerBlock)
{
	TerrainBuilder oTerrain = MakeTerrain();
	TerrainBuilder::InstanceSpec oInstance;
	// Instances are numbered cell by cell, so cell 4 owns 0 and 1 and cell 6 owns 2.
	oTerrain.m_vecRegions[0].m_vecCells[4].m_vecInstances = {oInstance, oInstance};
	oTerrain.m_vecRegions[0].m_vecCells[6].m_vecInstances = {oInstance};
	ASSERT_TRUE(Create(oTerrain, true, 2));
	EXPECT_EQ(m_pTerrain->GetNumCells(0), 11);
	EXPECT_EQ(m_pTerrain->GetCellIndex(0, Cell(7)), 7);
	int iRegion = -1;
	int iCell = -1;
	// The name comes from the full 4 x 3 grid, where index 6 is column 2, row 1. The hole moved
	// cell 6 to square 7 without renaming it.
	EXPECT_EQ(m_pTerrain->FindCellByName("cell_2_1", &iRegion, &iCell), Cell(6));
	EXPECT_EQ(iCell, 6);
	EXPECT_EQ(m_pTerrain->FindCellByName("nowhere", nullptr, nullptr), nullptr);
	EXPECT_EQ(m_pTerrain->GetCell(0, -1), nullptr);
	EXPECT_EQ(m_pTerrain->GetCellVis(0, -1), nullptr);
	ASSERT_EQ(m_pTerrain->GetNumInstances(), 3);
	EXPECT_EQ(m_pTerrain->GetTerrainInstance(2), &Cell(6)->instances.Get()[0]);

	// A block of another instance count is refused; a matching one answers per instance.
	m_pFiles->Add("MP_short.vrb", oTerrain.BuildMPData(2));
	m_pFiles->Add("MP_data.vrb", oTerrain.BuildMPData());
	Varen::TVRB oShort;
	Varen::TVRB oMP;
	ASSERT_EQ(oShort.Load("MP_short.vrb", 0), Varen::TVRB::ERROR_OK);
	ASSERT_EQ(oMP.Load("MP_data.vrb", 0), Varen::TVRB::ERROR_OK);
	EXPECT_FALSE(m_pTerrain->SetMPData(&oShort));
	// The refused block must leave nothing behind, so an instance has no multiplayer data yet.
	EXPECT_EQ(m_pTerrain->GetMPInstanceData(m_pTerrain->GetTerrainInstance(0)), nullptr);
	ASSERT_TRUE(m_pTerrain->SetMPData(&oMP));
	EXPECT_EQ(m_pTerrain->GetMPInstanceData(m_pTerrain->GetTerrainInstance(2))->m_iRank, 2);
	{
		VarenTest::AssertCapture oCapture;
		EXPECT_EQ(m_pTerrain->GetCell(0, 11), nullptr);
		EXPECT_EQ(m_pTerrain->GetTerrainInstance(3), nullptr);
		// The pointer is one past the last of the three instances, the nearest one that must be
		// rejected.
		EXPECT_EQ(m_pTerrain->GetMPInstanceData(m_pTerrain->GetInstances() + 3), nullptr);
		EXPECT_EQ(m_pTerrain->GetRegion(1), nullptr);
	}
	// The terrain was handed oMP, so it is released before that block is closed.
	m_pTerrain->Release();
	oShort.Close();
	oMP.Close();
}

TEST_F(ATerrain2Test, UnloadAllCellsCallsBackOnlyLoadedCells)
{
	ASSERT_TRUE(Create(MakeTerrain(), true, 3));
	m_pTerrain->ActivateCell(0, 0);
	ACellBucket* pStreamed = m_pTerrain->ActivateCell(0, 8);
	ASSERT_NE(pStreamed, nullptr);
	EXPECT_EQ(Cell(8)->m_uiFlags & CellRuntimeFlag_Loading, TUINT32(CellRuntimeFlag_Loading));
	EXPECT_TRUE(m_pTerrain->IsLoading());
	// Three states now meet: cell 0 is loaded, cell 8 is streaming and cell 1 is only queued. Just
	// the first may produce an unload callback.
	m_pTerrain->RequestCell(0, 1, true, false);
	s_vecCalls.clear();

	// Nothing is pumped after this call, so the checks below need cell 8's stream to have ended by
	// the time it returns.
	m_pTerrain->UnloadAllCells(TTRUE);
	EXPECT_EQ(s_vecCalls, (std::vector<std::string>{"U0"})) << "the cancelled stream completes without callbacks";
	EXPECT_EQ(m_pTerrain->GetNumFreeBuckets(), 3);
	EXPECT_EQ(m_pTerrain->GetNumQueueObjs(), 28);
	for (int i : {0, 1, 8}) EXPECT_EQ(Cell(i)->m_uiFlags & 0xFFFF0000u, 0u) << i;
	EXPECT_EQ(pStreamed->GetVRB(), nullptr);
	EXPECT_FALSE(m_pTerrain->IsLoading());
	EXPECT_TRUE(Errors().empty());
}

TEST_F(ATerrain2Test, CreateRefusesAHeaderTheValidatorRejects)
{
	TerrainBuilder oTerrain = MakeTerrain();
	// The cells are 0 to 10, so 11 is the first index out of range.
	oTerrain.m_vecRegions[0].m_vecGrid[3] = 11;
	EXPECT_FALSE(Create(oTerrain, true, 2));
	EXPECT_EQ(m_pTerrain->GetHeader(), nullptr);
	EXPECT_EQ(m_pTerrain->GetNumBuckets(), 0);
	EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(ATerrain2Test, ALevelThatIsNotStreamedGetsABucketAndAQueueEntryPerCell)
{
	TerrainBuilder oTerrain;
	oTerrain.m_vecRegions.push_back(TerrainBuilder::GridRegion(0, 0, 6, 5));
	// The call asks for 14 buckets, but a level that isn't streamed gets one for each of its 6 x 5
	// = 30 cells, as nothing would make room for the rest.
	ASSERT_TRUE(Create(oTerrain, false, 14));
	EXPECT_EQ(m_pTerrain->GetNumBuckets(), 30);
	EXPECT_EQ(m_pTerrain->GetNumQueueObjs(), 30);
	// A restart requests every cell at once.
	for (int i = 0; i < 30; i++) EXPECT_NE(m_pTerrain->RequestCell(0, i, true, false), nullptr) << i;
	ASSERT_TRUE(Pump());
	EXPECT_EQ(s_vecCalls.size(), 30u);
	EXPECT_EQ(m_pTerrain->GetNumFreeBuckets(), 0);
}

TEST_F(ATerrain2Test, ALoadThatFindsNoStreamingJobRetriesNextFrame)
{
	ASSERT_TRUE(Create(MakeTerrain(), true, 3));
	// Taking every job keeps a stream from starting. They are kept here so that they can be handed
	// back later. Three buckets are enough for both cells, so only the missing job holds them up.
	std::vector<AAssetStreaming::Job*> vecTaken;
	while (m_pStreaming->GetNumFreeJobs() > 0) vecTaken.push_back(m_pStreaming->NewJob());

	m_pTerrain->RequestCell(0, 8, true, false);
	m_pTerrain->Update();
	m_pTerrain->Update();
	EXPECT_EQ(LoadQueue(), (std::vector<int>{8})) << "queued until a job is free";
	// The level start activates directly: the bucket waits, loading, for a job.
	ACellBucket* pBucket = m_pTerrain->ActivateCell(0, 9);
	ASSERT_NE(pBucket, nullptr);
	EXPECT_EQ(pBucket->GetVRB(), nullptr);
	EXPECT_TRUE(m_pTerrain->IsLoading());

	for (AAssetStreaming::Job* pJob : vecTaken) m_pStreaming->FreeJob(pJob);
	ASSERT_TRUE(Pump());
	// Cell 9 finishes first although it was asked for later: it already owns a bucket, while cell
	// 8 is still in the queue.
	EXPECT_EQ(s_vecCalls, (std::vector<std::string>{"L9", "L8"}));
	EXPECT_TRUE(Errors().empty());
}

} // namespace
} // namespace TerrainTest
