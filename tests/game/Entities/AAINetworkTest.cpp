// The AI network: its time-sliced load and the checks of its block, the node hash and its
// nearest-node queries, and the A* search with its link costs.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Varen/THPTimer.h"
#include "engine/Varen/TScheduler.h"
#include "engine/Varen/TSystemManager.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AAINetwork.h"
#include "game/Entities/AAINodeHash.h"
#include "game/Entities/APathfindingComponent.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/AINetworkWriter.h"

namespace {

using Varen::TVector4;
using VarenFormats::AINetworkSpec;
using VarenFormats::RecordImage;

// A fake performance counter: every reading is a millisecond later than the one before.
TINT64 s_iTicks = 0;
// Together with a frequency of 1000 a second, one tick per reading makes each reading one
// millisecond, so timed code behaves the same on any machine. The count is never reset, as only
// differences matter.
TBOOL FakeCounter(TINT64* a_piValue)
{
	*a_piValue = ++s_iTicks;
	return TTRUE;
}
TBOOL FakeFrequency(TINT64* a_piValue)
{
	*a_piValue = 1000;
	return TTRUE;
}

// A character whose pathfinding part has the given abilities.
class AWalkerEntity : public EntityTest::ATestEntity
{
public:
	// The network reads a character's abilities through GetPathfindingComponent, so this is all an
	// entity needs for link costs that depend on jumping.
	explicit AWalkerEntity(TUINT8 a_uiAbilities) : m_oPathfinding(this, nullptr) { m_oPathfinding.AddMoveAbilities(a_uiAbilities); }
	APathfindingComponent* GetPathfindingComponent() override { return &m_oPathfinding; }

private:
	APathfindingComponent m_oPathfinding;
};

// Loads one network per test and reads its results as node indices. A test that loads again must
// first delete m_pNetwork, clear the pointer and close m_oVRB, because the load helpers simply
// overwrite the pointer.
class AAINetworkTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_oLog.Clear();
	}
	void TearDown() override
	{
		delete m_pNetwork;
	}

	// Loads the image as the level's network block; the number of UpdateLoad calls it took.
	TINT Load(const RecordImage& a_rImage)
	{
		m_oFiles.Add("Network.vrb", a_rImage);
		// EXPECT instead of ASSERT, since a fatal assertion cannot be used in a function that
		// returns a value.
		EXPECT_EQ(m_oVRB.Load("Network.vrb", 0), Varen::TVRB::ERROR_OK);
		return LoadBlock(&m_oVRB);
	}
	TINT Load(const AINetworkSpec& a_rSpec) { return Load(VarenFormats::WriteAINetwork(a_rSpec)); }
	// Runs a load to its end and counts the UpdateLoad calls, including the one that returns true.
	// The cap of 100000 turns a load that never finishes into a wrong count instead of a hanging
	// test.
	TINT LoadBlock(const Varen::TVRB* a_pBlock)
	{
		m_pNetwork = new AAINetwork;
		m_pNetwork->BeginLoad(a_pBlock);
		TINT iCalls = 1;
		while (!m_pNetwork->UpdateLoad() && iCalls < 100000) iCalls++;
		return iCalls;
	}

	AAINode* Node(TINT a_iIndex) const { return m_pNetwork->GetNode(a_iIndex); }
	std::vector<TINT> Path(TINT a_iStart, TINT a_iGoal, ABaseEntity* a_pEntity = nullptr)
	{
		// Starting at -1 shows that FindPath really writes the length, which has to be 0 when
		// there is no path.
		TINT iLength = -1;
		AAINode** ppPath = m_pNetwork->FindPath(Node(a_iStart), Node(a_iGoal), a_pEntity, iLength, nullptr);
		std::vector<TINT> vecPath;
		if (ppPath == nullptr) {
			EXPECT_EQ(iLength, 0);
			return vecPath;
		}
		// The path lists the goal first and the start last. Nodes lie in one array, so the
		// distance from node 0 is the index; copying the indices out keeps a result independent of
		// the network's path buffer.
		for (TINT i = 0; i < iLength; i++) vecPath.push_back(TINT(ppPath[i] - Node(0)));
		return vecPath;
	}
	// No node is left in a search list and every record is free again.
	void ExpectSearchCleared(TINT a_iFreeRecords) const
	{
		for (TINT i = 0; i < m_pNetwork->GetNodeCount(); i++)
			EXPECT_FALSE(Node(i)->IsFlagged(AAINode::FLAG_InOpenList | AAINode::FLAG_InClosedList)) << i;
		// A search that kept even one record would lower this count, whether it found a path or
		// not.
		EXPECT_EQ(m_pNetwork->GetNumFreeComparisonNodes(), a_iFreeRecords);
	}
	// Level 0 holds plain messages, 1 warnings and 2 errors.
	std::vector<std::string> Lines(TINT a_iLevel) const { return m_oLog.Messages(a_iLevel); }

	GameTest::ContainerFiles m_oFiles;
	Varen::TVRB m_oVRB;
	AAINetwork* m_pNetwork = nullptr;
	VarenTest::LogCapture m_oLog;
};

// ---- Load ---------------------------------------------------------------------------------

TEST_F(AAINetworkTest, AnEmptyNetworkLoadsInSixCallsAndFindsNothing)
{
	m_pNetwork = new AAINetwork;
	// An update without BeginLoad has nothing to do and says it is finished; it must not create
	// the node hash on the way.
	EXPECT_TRUE(m_pNetwork->UpdateLoad()) << "nothing begun";
	EXPECT_EQ(AAINodeHash::GetSingleton(), nullptr);
	delete m_pNetwork;
	m_pNetwork = nullptr;

	// Even without nodes the load goes through all its stages, one call each, and creates the
	// hash, so queries have something to search.
	EXPECT_EQ(Load(AINetworkSpec{}), 6);
	EXPECT_EQ(m_pNetwork->GetNodeCount(), 0);
	EXPECT_NE(AAINodeHash::GetSingleton(), nullptr);
	EXPECT_TRUE(m_pNetwork->GetNodesInRadius(TVector4(0, 0, 0, 1), 10, 1000.0f, 0xFF).empty());
	EXPECT_EQ(m_pNetwork->GetNearestNode(TVector4(0, 0, 0, 1), 1000.0f, nullptr, 0), nullptr);
	EXPECT_TRUE(Lines(2).empty());
}

TEST_F(AAINetworkTest, ABlockWithoutAHeaderIsAnEmptyNetworkWithoutAnError)
{
	// A missing block takes the same six calls as an empty network. A level may do without one, so
	// it is a plain message and not an error.
	EXPECT_EQ(LoadBlock(nullptr), 6);
	EXPECT_EQ(m_pNetwork->GetNodeCount(), 0);
	EXPECT_TRUE(Lines(2).empty());
	EXPECT_EQ(Lines(0), std::vector<std::string>{"AI network: the level has none"});
}

TEST_F(AAINetworkTest, AGridLoadsItsNodesAndLinksWithEveryNodesSlotsFilled)
{
	// Three columns and two rows, 5 apart, starting at x = 10, z = 20. Indices run along the rows,
	// so node 4 is the middle of the second row at (15, 25).
	AINetworkSpec oSpec = AINetworkSpec::Grid(3, 2, 5.0f, 10.0f, 20.0f);
	oSpec.m_vecLinks[0].m_uiMoveType = AAILink::MOVETYPE_Jump;
	oSpec.m_vecLinks[1].m_uiMoveType = 3;
	Load(oSpec);
	ASSERT_EQ(m_pNetwork->GetNodeCount(), 6);
	// Two links along each of the two rows and three between the rows make seven. Node 4 has
	// neighbours left, right and across the rows, while the corner node 0 has two.
	ASSERT_EQ(m_pNetwork->GetLinkCount(), 7);
	EXPECT_EQ(Node(4)->GetPosition().x, 15.0f);
	EXPECT_EQ(Node(4)->GetPosition().z, 25.0f);
	EXPECT_EQ(Node(4)->GetLinkCount(), 3);
	EXPECT_EQ(Node(0)->GetLinkCount(), 2);
	EXPECT_EQ(m_pNetwork->GetLink(0)->GetMoveType(), AAILink::MOVETYPE_Jump);
	EXPECT_EQ(m_pNetwork->GetLink(1)->GetMoveType(), 3);
	EXPECT_EQ(Node(1)->FindLinkWith(Node(4)), m_pNetwork->GetLink(oSpec.FindLink(1, 4)));
	// Nodes 1 and 5 are diagonal neighbours, and the grid links only along rows and columns.
	EXPECT_EQ(Node(1)->FindLinkWith(Node(5)), nullptr);
	for (TINT i = 0; i < 6; i++) {
		EXPECT_TRUE(Node(i)->IsFlagged(AAINode::FLAG_Enabled)) << i;
		for (TINT j = 0; j < Node(i)->GetLinkCount(); j++) EXPECT_NE(Node(i)->GetLinks()[j], nullptr) << i;
	}
	TFLOAT fMinX, fMinZ, fMaxX, fMaxZ;
	// GetBounds returns the number of nodes it covered and writes the extent through its
	// arguments.
	EXPECT_EQ(m_pNetwork->GetBounds(fMinX, fMinZ, fMaxX, fMaxZ), 6);
	EXPECT_EQ(fMinX, 10.0f);
	EXPECT_EQ(fMaxZ, 25.0f);
}

// A node named by twenty links: a 1.0 file gives it sixteen slots whatever its record says, a
// 1.1 file the record's count; a count promising more than the file gives shrinks to what it got.
// Links that find the hub full are dropped, and one Warning line counts them.
TEST_F(AAINetworkTest, LinkSlotsFollowTheVersionAndShrinkToTheLinksGiven)
{
	const struct
	{
		uint32_t m_uiVersion;
		int m_iHubCount;
		TINT m_iSlots;
		const char* m_szWarning;
	} aCases[] = {{AINetworkSpec::VERSION_1_0, AINetworkSpec::AUTO, 16, "Network.vrb: 4 links dropped"},
	              {AINetworkSpec::VERSION_1_1, AINetworkSpec::AUTO, 20, nullptr},
	              {0x20000, AINetworkSpec::AUTO, 20, nullptr},
	              {AINetworkSpec::VERSION_1_1, 25, 20, nullptr},
	              {AINetworkSpec::VERSION_1_1, 3, 3, "Network.vrb: 17 links dropped"}};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_uiVersion);
		SCOPED_TRACE(rCase.m_iHubCount);
		m_oLog.Clear();
		// One line of 21 nodes, whose own links are replaced by links from node 0 to each of the
		// others.
		AINetworkSpec oSpec = AINetworkSpec::Grid(21, 1, 1.0f);
		oSpec.m_vecLinks.clear();
		for (int32_t i = 1; i <= 20; i++) oSpec.m_vecLinks.push_back({0, i});
		oSpec.m_vecNodes[0].m_iLinkCount = rCase.m_iHubCount;
		oSpec.m_uiVersion = rCase.m_uiVersion;
		Load(oSpec);
		EXPECT_EQ(Node(0)->GetLinkCount(), rCase.m_iSlots);
		// Node 20 keeps its link in every row, even where the hub had no room for all twenty: each
		// end of a link takes its slot on its own, and a full hub costs only the hub's side.
		EXPECT_EQ(Node(20)->GetLinkCount(), 1);
		const std::vector<std::string> vecWarnings = Lines(1);
		if (rCase.m_szWarning == nullptr) {
			EXPECT_TRUE(vecWarnings.empty());
		} else {
			ASSERT_EQ(vecWarnings.size(), 1u);
			// Only the start of the line is compared, so the warning may go on after the count.
			EXPECT_EQ(vecWarnings[0].find(rCase.m_szWarning), 0u) << vecWarnings[0];
		}
		delete m_pNetwork;
		m_pNetwork = nullptr;
		m_oVRB.Close();
	}
}

TEST_F(AAINetworkTest, NodeRecordsInAnyOrderGiveTheSameNetwork)
{
	for (const bool bReversed : {false, true}) {
		SCOPED_TRACE(bReversed);
		AINetworkSpec oSpec = AINetworkSpec::Grid(4, 2, 3.0f);
		// Writes the records from 7 down to 0. A node's index must come from the id in its record
		// and not from the record's place in the file.
		if (bReversed)
			for (uint32_t i = 8; i-- > 0;) oSpec.m_vecRecordOrder.push_back(i);
		Load(oSpec);
		ASSERT_EQ(m_pNetwork->GetNodeCount(), 8);
		for (TINT i = 0; i < 8; i++) EXPECT_EQ(Node(i)->GetPosition().x, 3.0f * TFLOAT(i % 4)) << i;
		// Four routes of equal length lead from 0 to 7, one for each column where the rows can be
		// crossed. Getting the same one both times shows that record order does not influence the
		// choice among equals either.
		EXPECT_EQ(Path(0, 7), (std::vector<TINT>{7, 3, 2, 1, 0}));
		delete m_pNetwork;
		m_pNetwork = nullptr;
		m_oVRB.Close();
	}
}

// Each malformed block is refused whole: an empty network and one Error line.
TEST_F(AAINetworkTest, AMalformedBlockIsAnEmptyNetworkWithOneError)
{
	// Overwrites one word of a finished valid image, for counts and ids that disagree with the
	// rest of the block. Offset 4 is the node count, 8 the link count and 20 the id in the first
	// node record.
	const auto Patched = [](uint32_t a_uiOffset, uint32_t a_uiValue) {
		RecordImage oImage = VarenFormats::WriteAINetwork(AINetworkSpec::Grid(3, 1, 1.0f));
		oImage.PatchWord(a_uiOffset, a_uiValue);
		return oImage;
	};
	// Changes the description before it is written, so the image agrees with itself and only the
	// value under test is wrong.
	const auto Written = [](auto a_fnChange) {
		AINetworkSpec oSpec = AINetworkSpec::Grid(3, 1, 1.0f);
		a_fnChange(oSpec);
		return VarenFormats::WriteAINetwork(oSpec);
	};
	// Header 20 bytes, then the node records of 28.
	const struct
	{
		const char* m_szName;
		RecordImage m_oImage;
		const char* m_szReason;
	} aCases[] = {
	    {"node count past 65535", Patched(4, 65536), "a count is outside 0 to 65535"},
	    {"negative link count", Patched(8, 0xFFFFFFFF), "a count is outside 0 to 65535"},
	    {"node records past the block", Patched(4, 12), "the node records leave the block"},
	    {"node id past the count", Patched(20, 3), "a node id is out of range or given twice"},
	    {"node id twice", Written([](AINetworkSpec& a_rSpec) { a_rSpec.m_vecRecordOrder = {0, 1, 1}; }),
	     "a node id is out of range or given twice"},
	    {"link to a node past the count", Written([](AINetworkSpec& a_rSpec) { a_rSpec.m_vecLinks.push_back({0, 3}); }),
	     "a link names a node out of range"},
	    {"negative link end", Written([](AINetworkSpec& a_rSpec) { a_rSpec.m_vecLinks.push_back({-1, 2}); }),
	     "a link names a node out of range"},
	    {"move type 4", Written([](AINetworkSpec& a_rSpec) { a_rSpec.m_vecLinks[0].m_uiMoveType = 4; }),
	     "a link has an unknown move type"},
	    {"position not a number", Written([](AINetworkSpec& a_rSpec) { a_rSpec.m_vecNodes[1].m_afPosition[2] = NAN; }),
	     "a node position is not finite"},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		m_oLog.Clear();
		Load(rCase.m_oImage);
		// Both counts must be 0, so nothing read before the fault was noticed stays behind.
		EXPECT_EQ(m_pNetwork->GetNodeCount(), 0);
		EXPECT_EQ(m_pNetwork->GetLinkCount(), 0);
		EXPECT_EQ(Lines(2), std::vector<std::string>{std::string("Network.vrb: ") + rCase.m_szReason +
		                                             "; the level has an empty AI network"});
		delete m_pNetwork;
		m_pNetwork = nullptr;
		m_oVRB.Close();
	}
}

// With every reading of the timer a millisecond apart, a call loads items while one more of the
// same cost stays under 15 ms: fourteen a call.
TEST_F(AAINetworkTest, EachLoadCallStopsBeforeOneMoreItemWouldPassItsBudget)
{
	// The counter source is shared by all timers, so the real one is put back below, once the
	// three timed calls are done.
	Varen::THPTimer::SetCounterSource(FakeCounter, FakeFrequency);
	m_oFiles.Add("Network.vrb", VarenFormats::WriteAINetwork(AINetworkSpec::Grid(30, 1, 1.0f)));
	ASSERT_EQ(m_oVRB.Load("Network.vrb", 0), Varen::TVRB::ERROR_OK);
	m_pNetwork = new AAINetwork;
	m_pNetwork->BeginLoad(&m_oVRB);
	// The header has a call to itself, so no node is counted before the loop.
	EXPECT_FALSE(m_pNetwork->UpdateLoad()) << "the header";
	std::vector<TINT> vecLoaded;
	for (TINT iCall = 0; iCall < 3; iCall++) {
		EXPECT_FALSE(m_pNetwork->UpdateLoad());
		// A loaded node has its link slots.
		TINT iLoaded = 0;
		// Node slots are filled as nodes load, so counting nodes that have any gives the progress
		// so far.
		for (TINT i = 0; i < 30; i++) iLoaded += Node(i)->GetLinkCount() > 0;
		vecLoaded.push_back(iLoaded);
	}
	Varen::THPTimer::SetCounterSource(nullptr, nullptr);
	// After 13 nodes one more ends at 14 ms and still fits; after 14 it would end at 15 ms, which
	// is no longer under the limit. The third call has only two nodes left and still returns
	// false, as later stages remain.
	EXPECT_EQ(vecLoaded, (std::vector<TINT>{14, 28, 30}));
	while (!m_pNetwork->UpdateLoad()) {
	}
	EXPECT_EQ(Path(0, 29).size(), 30u);
}

TEST_F(AAINetworkTest, AStaleLinkStaysStaleForItsSchedulerTimeAndClearsItself)
{
	// Staleness is timed by the scheduler, so the system manager has to exist before SetStale.
	ASSERT_TRUE(Varen::TSystemManager::Create());
	Varen::TScheduler* pScheduler = Varen::TSystemManager::GetSingleton()->GetScheduler();
	Load(AINetworkSpec::Grid(2, 1, 10.0f));
	AAILink* pLink = m_pNetwork->GetLink(0);
	pLink->SetStale(4.0f);
	EXPECT_TRUE(pLink->IsFlagged(AAILink::FLAG_Stale));
	// A stale link costs its length plus 10000. It is not closed as such, but a search gives up
	// past three times the straight distance, here 30, so no path comes back.
	EXPECT_FLOAT_EQ(m_pNetwork->GetLinkCost(Node(0), Node(1), nullptr), 10010.0f);
	EXPECT_TRUE(Path(0, 1).empty()) << "10000 extra is past three straight distances";
	// Sixteen steps of 0.25 reach exactly 4 s, where the link still counts as stale; only the
	// seventeenth goes past it.
	for (TINT i = 0; i < 16; i++) pScheduler->Update(0.25f);
	EXPECT_TRUE(pLink->IsStale()) << "at exactly 4 s";
	pScheduler->Update(0.25f);
	// IsStale compares the time and clears the flag when it has run out. IsFlagged only reads the
	// flag, so it must be asked second here.
	EXPECT_FALSE(pLink->IsStale());
	EXPECT_FALSE(pLink->IsFlagged(AAILink::FLAG_Stale)) << "cleared by the question";
	EXPECT_FLOAT_EQ(m_pNetwork->GetLinkCost(Node(0), Node(1), nullptr), 10.0f);
	pLink->SetStale(4.0f);
	// A time of 0 removes the mark at once, without waiting for the scheduler.
	pLink->SetStale(0.0f);
	EXPECT_FALSE(pLink->IsFlagged(AAILink::FLAG_Stale));
	Varen::TSystemManager::Destroy();
}

// ---- Node hash ----------------------------------------------------------------------------

TEST_F(AAINetworkTest, TheHashsCellsAre125UnitsAndItsQueriesStayInsideTheGrid)
{
	AINetworkSpec oSpec;
	// Nodes 0, 1 and 4 lie around the border between two cells at x = 125; nodes 2 and 3 lie in
	// opposite corners of the grid.
	const float afPositions[][3] = {{0, 0, 0}, {125, 0, 0}, {1999, 0, 1999}, {-1999, 0, -1999}, {124.9f, 0, 0}};
	for (const auto& rPosition : afPositions) oSpec.m_vecNodes.push_back({{rPosition[0], rPosition[1], rPosition[2]}});
	Load(oSpec);
	AAINodeHash* pHash = AAINodeHash::GetSingleton();
	ASSERT_NE(pHash, nullptr);
	// GetCellX takes a coordinate already shifted by 2000, so x = 0 falls in column 2000 / 125 =
	// 16 and x = 124.9 still does.
	EXPECT_EQ(pHash->GetCellX(2000.0f + 0.0f), 16);
	EXPECT_EQ(pHash->GetCellX(2000.0f + 125.0f), 17) << "125 units east is the next column";
	EXPECT_EQ(pHash->GetCellX(2000.0f + 124.9f), 16);

	const auto Found = [&](const TVector4& a_rvAt, TFLOAT a_fRadius) {
		std::vector<TINT> vecNodes;
		for (const AAINetwork::NodeDistance& rEntry : m_pNetwork->GetNodesInRadius(a_rvAt, AAINetwork::MAX_NODES, a_fRadius, 0xFF))
			vecNodes.push_back(TINT(rEntry.pNode - Node(0)));
		return vecNodes;
	};
	// A node at exactly the radius is included, unlike in GetNearestNode, which wants it strictly
	// nearer.
	EXPECT_EQ(Found(TVector4(125, 0, 0, 1), 0.0f), std::vector<TINT>{1}) << "radius 0 on a node";
	// The query reaches x = 2001.5, which shifted is 4001.5 and would give column 32, one past the
	// last; it has to be held inside the grid.
	EXPECT_EQ(Found(TVector4(1999.5f, 0, 1999.5f, 1), 2.0f), std::vector<TINT>{2}) << "the last column and row";
	// The centre is outside the grid and the shifted range starts at -300, yet the node about 143
	// away must be found.
	EXPECT_EQ(Found(TVector4(-2100, 0, -2100, 1), 200.0f), std::vector<TINT>{3}) << "below the grid: column and row 0";
	// Node 1 is in the next cell, so both cells are searched and the results sorted by distance:
	// 60, 64.9 and 65.
	EXPECT_EQ(Found(TVector4(60, 0, 0, 1), 80.0f), (std::vector<TINT>{0, 4, 1})) << "nearest first";
	EXPECT_EQ(m_pNetwork->GetNodesInRadius(TVector4(60, 0, 0, 1), 2, 80.0f, 0xFF).size(), 2u);
	EXPECT_TRUE(Found(TVector4(60, 0, 0, 1), 10.0f).empty());
	// Only nodes with a flag in the mask are returned, and none is in an open list while no search
	// runs.
	EXPECT_TRUE(m_pNetwork->GetNodesInRadius(TVector4(0, 0, 0, 1), 10, 10.0f, AAINode::FLAG_InOpenList).empty()) << "mask";
}

TEST_F(AAINetworkTest, EqualDistancesComeInBucketOrderAndAFullListDropsTheLastDistance)
{
	// Nodes 0 and 1 both 5 from the query point, in one cell; node 2 at 6.
	AINetworkSpec oSpec;
	oSpec.m_vecNodes = {{{10, 0, 5}}, {{10, 0, 15}}, {{10, 0, 16}}};
	Load(oSpec);
	const TVector4 vAt(10, 0, 10, 1);
	const auto First = [&](TINT a_iMax) {
		std::vector<TINT> vecNodes;
		for (const AAINetwork::NodeDistance& rEntry : m_pNetwork->GetNodesInRadius(vAt, a_iMax, 200.0f, 0xFF))
			vecNodes.push_back(TINT(rEntry.pNode - Node(0)));
		return vecNodes;
	};
	EXPECT_EQ(First(3), (std::vector<TINT>{0, 1, 2}));
	EXPECT_EQ(First(2), (std::vector<TINT>{0, 1}));
	// Node 1 is just as near but does not push out node 0: a full list gives way only to a smaller
	// distance.
	EXPECT_EQ(First(1), std::vector<TINT>{0}) << "the first found stays";

	// Excluding nodes one after another moves the answer on to the next nearest, and excluding all
	// three leaves none.
	AAINode* apExcluded[] = {Node(0), Node(1), Node(2)};
	EXPECT_EQ(m_pNetwork->GetNearestNode(vAt, 10.0f, nullptr, 0), Node(0));
	EXPECT_EQ(m_pNetwork->GetNearestNode(vAt, 10.0f, apExcluded, 1), Node(1));
	EXPECT_EQ(m_pNetwork->GetNearestNode(vAt, 10.0f, apExcluded, 3), nullptr);
	EXPECT_EQ(m_pNetwork->GetNearestNode(vAt, 5.0f, nullptr, 0), nullptr) << "strictly within";
}

TEST_F(AAINetworkTest, AQueryStopsAt500NodesAndRemovingAStrangerChangesNothing)
{
	Load(AINetworkSpec::Grid(30, 30, 1.0f));
	// All 900 nodes are within about 21 of the centre, so only the list's limit can cut the result
	// to 500.
	EXPECT_EQ(m_pNetwork->GetNodesInRadius(TVector4(15, 0, 15, 1), AAINetwork::MAX_NODES, 100.0f, 0xFF).size(), 500u);
	// This node was never put into the hash, so Remove must find nothing to unlink; the query and
	// the bucket size below would show a lost node.
	AAINode oStranger;
	oStranger.Init(0);
	AAINodeHash::GetSingleton()->Remove(&oStranger);
	EXPECT_EQ(m_pNetwork->GetNodesInRadius(TVector4(0, 0, 0, 1), 10, 0.5f, 0xFF).size(), 1u);
	// The whole grid spans 29 units and fits in one cell. An average of 900 means that empty
	// buckets are not counted.
	EXPECT_FLOAT_EQ(AAINodeHash::GetSingleton()->GetAverageBucketSize(), 900.0f);
}

// ---- A* -----------------------------------------------------------------------------------

TEST_F(AAINetworkTest, ASearchFindsTheCheapestChainAndLeavesNoTraceAfterSuccessOrFailure)
{
	AINetworkSpec oSpec = AINetworkSpec::Grid(4, 4, 2.0f);
	// Adds nodes 16 and 17 as a second segment with no link to the first. Node 16 sits at (0, 1),
	// one unit from node 0, so closeness alone must not make it reachable.
	oSpec.Append(AINetworkSpec::Grid(2, 1, 2.0f, 0.0f, 1.0f, 1));
	Load(oSpec);
	const TINT iFree = m_pNetwork->GetNumFreeComparisonNodes();
	EXPECT_EQ(iFree, AAINetwork::COMPARISON_NODE_BATCH);
	TINT iLength = -1;
	TFLOAT fLength = -1.0f;
	// A search from a node to itself succeeds with that single node and length 0, which differs
	// from the null result of a failure.
	AAINode** ppPath = m_pNetwork->FindPath(Node(0), Node(0), nullptr, iLength, &fLength);
	ASSERT_NE(ppPath, nullptr);
	EXPECT_EQ(iLength, 1);
	EXPECT_EQ(ppPath[0], Node(0));
	EXPECT_EQ(fLength, 0.0f);

	const std::vector<TINT> vecPath = Path(0, 15);
	// Three steps along each axis lead from corner to corner. Several routes cost the same 12, so
	// only the ends and the number of nodes are checked.
	ASSERT_EQ(vecPath.size(), 7u) << "six steps of 2";
	EXPECT_EQ(vecPath.front(), 15);
	EXPECT_EQ(vecPath.back(), 0);
	ExpectSearchCleared(iFree);

	EXPECT_TRUE(Path(0, 16).empty()) << "another segment, though 1 away";
	ExpectSearchCleared(iFree);
}

TEST_F(AAINetworkTest, JumpLinksCostByTheCharactersAbilityAndStaleLinksPayThePenalty)
{
	AINetworkSpec oSpec = AINetworkSpec::Grid(2, 1, 10.0f);
	oSpec.m_vecLinks[0].m_uiMoveType = AAILink::MOVETYPE_Jump;
	Load(oSpec);
	AWalkerEntity oJumper(MOVEABILITY_Walk | MOVEABILITY_Jump);
	AWalkerEntity oWalker(MOVEABILITY_Walk);
	AWalkerEntity oSuppressed(MOVEABILITY_Jump | MOVEABILITY_NoJump);
	// The link is 10 long. A jumper pays 1.414 times that, 14.14, well within the search limit of
	// 30; a character that cannot jump pays 10000 extra and finds no path. Without a character the
	// plain length counts.
	const struct
	{
		const char* m_szName;
		ABaseEntity* m_pEntity;
		TFLOAT m_fCost;
		bool m_bPath;
	} aCases[] = {{"jumper", &oJumper, 14.14f, true},
	              {"walker", &oWalker, 10010.0f, false},
	              {"jump with no-jump: A* reads the jump bit only", &oSuppressed, 14.14f, true},
	              {"no character", nullptr, 10.0f, true}};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		EXPECT_FLOAT_EQ(m_pNetwork->GetLinkCost(Node(0), Node(1), rCase.m_pEntity), rCase.m_fCost);
		EXPECT_EQ(!Path(0, 1, rCase.m_pEntity).empty(), rCase.m_bPath);
	}
}

// Two routes of equal f through A and B: the one whose record entered the open list first is
// expanded first and gives the goal its parent.
TEST_F(AAINetworkTest, AmongEqualCostsTheFirstOpenedIsExpandedFirst)
{
	for (const bool bAFirst : {true, false}) {
		SCOPED_TRACE(bAFirst);
		AINetworkSpec oSpec;
		oSpec.m_vecNodes = {{{0, 0, 0}}, {{10, 0, 5}}, {{10, 0, -5}}, {{20, 0, 0}}};
		// Both routes cost 2 * sqrt(125), about 22.36. Only the order of the first two links
		// differs, which decides whether node 1 or node 2 is opened first; the later route is no
		// cheaper and so does not replace the goal's parent.
		oSpec.m_vecLinks = bAFirst ? std::vector<AINetworkSpec::Link>{{0, 1}, {0, 2}, {1, 3}, {2, 3}}
		                           : std::vector<AINetworkSpec::Link>{{0, 2}, {0, 1}, {1, 3}, {2, 3}};
		Load(oSpec);
		EXPECT_EQ(Path(0, 3), (std::vector<TINT>{3, bAFirst ? 1 : 2, 0}));
		delete m_pNetwork;
		m_pNetwork = nullptr;
		m_oVRB.Close();
	}
}

// The file promises the goal no link: the link to it lands on its neighbour's side only, and a
// goal without link slots is never accepted.
TEST_F(AAINetworkTest, AGoalWithoutLinkSlotsIsNeverReached)
{
	AINetworkSpec oSpec = AINetworkSpec::Grid(3, 1, 1.0f);
	// Node 1 still lists the link to node 2, which is why it keeps two slots and the search does
	// come across the goal.
	oSpec.m_vecNodes[2].m_iLinkCount = 0;
	Load(oSpec);
	EXPECT_EQ(Node(2)->GetLinkCount(), 0);
	EXPECT_EQ(Node(1)->GetLinkCount(), 2);
	EXPECT_TRUE(Path(0, 2).empty());
	EXPECT_EQ(Path(0, 1).size(), 2u);
	ExpectSearchCleared(AAINetwork::COMPARISON_NODE_BATCH);
}

// A link from a node to itself fills two of its slots (reported) and is passed over by the search,
// which would otherwise open the node it is expanding and lose that record.
TEST_F(AAINetworkTest, ALinkFromANodeToItselfLeavesTheSearchSound)
{
	AINetworkSpec oSpec = AINetworkSpec::Grid(3, 1, 1.0f);
	oSpec.m_vecLinks.push_back({1, 1});
	{
		VarenTest::AssertCapture oCapture;
		Load(oSpec);
		EXPECT_TRUE(oCapture.Saw("a_pLink != m_apLinks[i]"));
	}
	// Two slots for its neighbours and two for both ends of the link to itself.
	EXPECT_EQ(Node(1)->GetLinkCount(), 4);
	EXPECT_EQ(Path(0, 2), (std::vector<TINT>{2, 1, 0}));
	ExpectSearchCleared(AAINetwork::COMPARISON_NODE_BATCH);
}

// A corridor of 200 nodes: the path does not fit the 128-entry buffer, so the search fails
// cleanly instead of writing past it.
TEST_F(AAINetworkTest, APathLongerThanTheBufferFailsCleanly)
{
	Load(AINetworkSpec::Grid(200, 1, 1.0f));
	TINT iLength = -1;
	// The path would have 200 entries. Failure has to look like any other: null, length 0 and all
	// records given back.
	EXPECT_EQ(m_pNetwork->FindPath(Node(0), Node(199), nullptr, iLength, nullptr), nullptr);
	EXPECT_EQ(iLength, 0);
	ExpectSearchCleared(AAINetwork::COMPARISON_NODE_BATCH);
	// From 0 to 127 the path has exactly as many nodes as the buffer has entries, so the limit
	// itself is still allowed, and the failed search before it did no harm.
	EXPECT_EQ(Path(0, 127).size(), 128u) << "128 nodes still fit";
}

} // namespace
