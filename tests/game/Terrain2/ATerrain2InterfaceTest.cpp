/*
 * Checks ATerrain2Interface on small generated grids: instance creation in passes, the choice of
 * cells to load and free, collision bodies moved in batches, and readiness queries. A test
 * describes a terrain with TerrainBuilder, hands it to Create or Start, and then drives the
 * interface through Update with positions read from namespace-level variables. The body operations
 * and the timer source are replaced by recording and fake ones, so that exact batches and pass
 * counts can be compared. Those replacements are global, so SetUp installs them and TearDown
 * withdraws them. An interface takes over the terrain it works on, so m_pInterface and m_pTerrain
 * have to be cleared together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/Math/TVector4.h"
#include "engine/Platform/DX11/TModel_DX11.h"
#include "engine/Platform/DX11/TWorldMeshDX11.h"
#include "engine/Render/TBoxTree.h"
#include "engine/Varen/THPTimer.h"
#include "game/Cameras/ACameraPlayers.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/AZJumpData.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Terrain2/ATerrain2Interface.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/game/Terrain2/TerrainTestSupport.h"
#include "tests/game/Terrain2/TerrainVisTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace TerrainTest {
namespace {

using namespace TerrainTypes;
using VarenFormats::TerrainBuilder;
using Varen::TVector4;

// 5 x 3 cells of 150 units at the origin: cell x + 5z, centred at ((x + 0.5) 150, 0, (z + 0.5) 150).
constexpr int WIDTH = 5;

// For example, cell 7 is column 2 of row 1, so its centre is x = 2.5 * 150 = 375 and z = 1.5 * 150
// = 225. The offsets are added in world units; below 75 either way they stay inside the cell.
TVector4 CellCentre(int a_iCell, float a_fDX = 0.0f, float a_fDZ = 0.0f)
{
	return TVector4((float(a_iCell % WIDTH) + 0.5f) * 150.0f + a_fDX, 0.0f, (float(a_iCell / WIDTH) + 0.5f) * 150.0f + a_fDZ,
	                1.0f);
}

// The model name is cleared so that the instance needs no model file; tests that want one set
// m_strModel afterwards.
TerrainBuilder::InstanceSpec Bare(uint32_t a_uiFlags)
{
	TerrainBuilder::InstanceSpec oSpec;
	oSpec.m_uiFlags = a_uiFlags;
	oSpec.m_strModel.clear();
	return oSpec;
}

// What the interface does with bodies and batches, in order: "B", "E", "+<mask>@<cell>", "-<mask>@<cell>".
std::vector<std::string> s_vecBodies;
// Bodies that the third operation below reports as still waiting. A test adds a body here to hold
// its cell back and clears the list to let it go.
std::vector<ACollisionInstance2*> s_vecWaiting;
std::vector<std::pair<ACollisionInstance2*, int>> s_vecOwners;
// The lambdas that report the focus and the hero capture nothing, so they read these two
// variables; assigning to one moves the focus or the hero at the next Update.
TVector4 s_vPosition;
TVector4 s_vHero;
// Fake time in microseconds, since FakeFrequency answers 1000000 ticks a second. With a step of 0
// time stands still.
TINT64 s_iCounter = 0;
TINT64 s_iCounterStep = 0;

// A collision that did not come from GiveCollision shows up as "?", so an unexpected body makes
// the comparison fail instead of going unnoticed.
std::string OwnerOf(ACollisionInstance2* a_pCollision)
{
	for (auto& rOwner : s_vecOwners)
		if (rOwner.first == a_pCollision) return std::to_string(rOwner.second);
	return "?";
}

// The entries are positional: add, remove, is waiting, begin batch, end batch. Begin and end are
// recorded too, so a test sees whether several moves shared one batch or each opened its own.
const ATerrain2Interface::BodyOps s_oBodyRecordingOps = {
    [](ACollisionInstance2* a_p, TUINT32 a_uiMask) { s_vecBodies.push_back("+" + std::to_string(a_uiMask) + "@" + OwnerOf(a_p)); },
    [](ACollisionInstance2* a_p, TUINT32 a_uiMask) { s_vecBodies.push_back("-" + std::to_string(a_uiMask) + "@" + OwnerOf(a_p)); },
    [](ACollisionInstance2* a_p) -> TBOOL {
	    for (ACollisionInstance2* p : s_vecWaiting)
		    if (p == a_p) return TTRUE;
	    return TFALSE;
    },
    [] { s_vecBodies.push_back("B"); },
    [] { s_vecBodies.push_back("E"); },
};

// Hands out the value before advancing it, so two successive readings differ by exactly
// s_iCounterStep however long the code between them really took.
TBOOL FakeCounter(TINT64* a_piValue)
{
	*a_piValue = s_iCounter;
	s_iCounter += s_iCounterStep;
	return TTRUE;
}

TBOOL FakeFrequency(TINT64* a_piValue)
{
	*a_piValue = 1000000;
	return TTRUE;
}

class ATerrain2InterfaceTest : public TerrainFixture
{
protected:
	void SetUp() override
	{
		TerrainFixture::SetUp();
		// These variables outlive a test, so whatever the last one left in them has to go before
		// the next interface is created.
		s_vecBodies.clear();
		s_vecWaiting.clear();
		s_vecOwners.clear();
		s_iCounter = 0;
		s_iCounterStep = 0;
		ATerrain2Interface::SetBodyOps(&s_oBodyRecordingOps);
		Varen::THPTimer::SetCounterSource(FakeCounter, FakeFrequency);
	}

	void TearDown() override
	{
		// The collisions are deleted here, so the instances' symbols are nulled next, before the
		// interface goes; otherwise its clean-up could reach a deleted collision. The instances
		// lie in the terrain's memory, which is gone once the interface is deleted, so this cannot
		// wait until afterwards.
		for (auto& rOwner : s_vecOwners) delete rOwner.first;
		for (Instance* pInstance : m_vecCollisionInstances) pInstance->symbol = TNULL;
		s_vecOwners.clear();
		m_vecCollisionInstances.clear();
		// The interface releases and deletes the terrain.
		if (m_pInterface != nullptr) m_pTerrain = nullptr;
		// Tests that deleted the interface themselves have set the pointer to null, which makes
		// this delete do nothing.
		delete m_pInterface;
		m_pInterface = nullptr;
		// Null withdraws the recording operations; the timer source below is handed back in the
		// same way, after the interface has been destroyed with both still in place.
		ATerrain2Interface::SetBodyOps(nullptr);
		Varen::THPTimer::SetCounterSource(nullptr, nullptr);
		TerrainFixture::TearDown();
	}

	// One region at the origin, WIDTH cells across and a_uiHeight deep; the default of 3 gives
	// cells 0 to 14.
	static TerrainBuilder Grid(uint8_t a_uiHeight = 3)
	{
		TerrainBuilder oTerrain;
		oTerrain.m_vecRegions.push_back(TerrainBuilder::GridRegion(0, 0, WIDTH, a_uiHeight));
		return oTerrain;
	}

	// Brings the interface to the state after level start with every instance created. A failed
	// Create returns from this helper only, not from the calling test.
	void Start(const TerrainBuilder& a_rTerrain, bool a_bSinglePlayer = true, int a_iBuckets = 14)
	{
		ASSERT_TRUE(Create(a_rTerrain, true, a_iBuckets));
		m_pInterface = new ATerrain2Interface(0, a_bSinglePlayer);
		m_pInterface->OnLevelStart();
		// The pass that finishes the last pending cell answers false and ends the loop. With
		// nothing pending CreateInstances answers true, so this must run once, right after
		// OnLevelStart has made the cells pending.
		while (m_pInterface->CreateInstances(false)) {}
	}

	// A stand-in collision for an instance without a model, filed under its cell's index.
	void GiveCollision(int a_iCell, int a_iInstance)
	{
		Instance* pInstance = &Cell(a_iCell)->instances.Get()[a_iInstance];
		ACollisionInstance2* pCollision = new ACollisionInstance2;
		// The instance does not own the collision; s_vecOwners does. The instance is remembered
		// separately so that TearDown can null its symbol. Call this after the terrain exists and
		// before the step whose body moves are to be recorded.
		pInstance->symbol.SetAddress(Varen::TPtr32<void>::ToAddress(pCollision));
		s_vecOwners.push_back({pCollision, a_iCell});
		m_vecCollisionInstances.push_back(pInstance);
	}

	// An instance's pointer back to its cell is filled in when the instance is created, so a null
	// one marks an instance that is still to come.
	std::vector<int> Created(int a_iCell) const
	{
		std::vector<int> vecCreated;
		for (int i = 0; i < Cell(a_iCell)->instanceCount; i++)
			if (Cell(a_iCell)->instances.Get()[i].cell.Get() != TNULL) vecCreated.push_back(i);
		return vecCreated;
	}

	ATerrain2Interface* m_pInterface = nullptr;
	std::vector<Instance*> m_vecCollisionInstances;
};

// The argument of CreateInstances decides how much one call does: false runs a single pass of at
// most five instances, true repeats passes as long as the time slice lasts. The fake counter turns
// the slice into an exact number of passes.
TEST_F(ATerrain2InterfaceTest, InstancesAreCreatedFiveAPassAndPassesRepeatWithinTheSlice)
{
	TerrainBuilder oTerrain = Grid();
	oTerrain.m_vecRegions[0].m_vecCells[0].m_vecInstances.assign(40, Bare(InstanceType_Building));
	ASSERT_TRUE(Create(oTerrain, true, 14));
	m_pInterface = new ATerrain2Interface;
	EXPECT_TRUE(m_pInterface->CreateInstances(true)) << "nothing pending";
	EXPECT_TRUE(Created(0).empty());

	m_pInterface->OnLevelStart();
	// The counter stands still here, yet only five instances appear, because false stops after one
	// pass whatever the clock says.
	EXPECT_TRUE(m_pInterface->CreateInstances(false));
	EXPECT_EQ(Created(0).size(), 5u);
	// Every clock reading advances 3.958 ms: after four passes 15.832 ms is still within the
	// slice, after five 19.79 ms is not.
	s_iCounterStep = 3958;
	EXPECT_TRUE(m_pInterface->CreateInstances(true));
	EXPECT_EQ(Created(0).size(), 30u);
	// At 3.96 ms a reading only four passes fit: the last ten instances, then empty cells 1 and 2.
	s_iCounterStep = 3960;
	EXPECT_TRUE(m_pInterface->CreateInstances(true));
	EXPECT_EQ(Created(0).size(), 40u);
	// The entity list of a cell is made when its pass finishes. Two passes went to the last ten
	// instances and one each to cells 1 and 2, so cell 3 is still untouched.
	EXPECT_NE(Cell(2)->m_pUnk38.Get(), nullptr);
	EXPECT_EQ(Cell(3)->m_pUnk38.Get(), nullptr);
}

// Seven instances need two passes, five and then two, and the empty cells 1 and 2 one each. The
// fourth pass finishes the last cell and is the one that answers false.
TEST_F(ATerrain2InterfaceTest, EmptyCellsTakeOnePassEachAndEndWithBoxTrees)
{
	TerrainBuilder oTerrain;
	TerrainBuilder::RegionSpec oRegion = TerrainBuilder::GridRegion(0, 0, 3, 1);
	oRegion.m_vecCells[0].m_vecInstances.assign(7, Bare(InstanceType_Building));
	oTerrain.m_vecRegions.push_back(oRegion);
	ASSERT_TRUE(Create(oTerrain, true, 14));
	m_pInterface = new ATerrain2Interface;
	m_pInterface->OnLevelStart();

	std::vector<bool> vecResults;
	// The bound of 6 is above the four passes needed, so creation that fails to finish shows up as
	// a wrong result list instead of an endless loop.
	for (int i = 0; i < 6 && m_pInterface->IsCreationPending(); i++) vecResults.push_back(m_pInterface->CreateInstances(false));
	EXPECT_EQ(vecResults, (std::vector<bool>{true, true, true, false}));
	EXPECT_FALSE(m_pInterface->IsCreationPending());
	EXPECT_TRUE(m_pInterface->CreateInstances(false)) << "nothing pending any more";
	for (int c = 0; c < 3; c++) {
		ASSERT_NE(m_pInterface->GetInstanceTree(c), nullptr) << c;
		// An empty cell gets a tree object too, but an unbuilt one, so a caller that finds a tree
		// still has to ask IsBuilt.
		EXPECT_EQ(m_pInterface->GetInstanceTree(c)->IsBuilt(), c == 0) << c;
		EXPECT_NE(Cell(c)->m_pUnk38.Get(), nullptr) << "entity list of cell " << c;
	}
	// Index 6 is the last of the seven instances; its entry has to be set up in every viewport,
	// not just in the first.
	for (int t = 0; t < ATerrain2Interface::NUM_VIEWPORTS; t++) EXPECT_EQ(m_pInterface->GetFades(t)[6].m_fState, -2.0f);
}

// The hidden start state comes from InstanceFlags_StartHidden, which stays on the instance, so a
// restart can restore it as often as needed.
TEST_F(ATerrain2InterfaceTest, StartHiddenInstancesStayHiddenAfterCreationAndEveryRestart)
{
	TerrainBuilder oTerrain = Grid();
	oTerrain.m_vecRegions[0].m_vecCells[0].m_vecInstances = {Bare(InstanceType_Building | InstanceFlags_StartHidden),
	                                                         Bare(InstanceType_Tree)};
	Start(oTerrain);
	Instance* pInstances = Cell(0)->instances;
	EXPECT_FALSE(pInstances[0].m_uiFlags & InstanceFlags_Visible);
	EXPECT_TRUE(pInstances[1].m_uiFlags & InstanceFlags_Visible);
	for (int iRestart = 0; iRestart < 2; iRestart++) {
		// Both instances are put into the opposite of their start state, the first as if fading
		// out, so the restart has to clear flags on one and set them on the other.
		pInstances[0].m_uiFlags |= InstanceFlags_Visible | InstanceFlags_TransitioningOut;
		pInstances[1].m_uiFlags &= ~InstanceFlags_Visible;
		m_pInterface->OnLevelRestart();
		EXPECT_FALSE(pInstances[0].m_uiFlags & (InstanceFlags_Visible | InstanceFlags_TransitioningOut)) << iRestart;
		EXPECT_TRUE(pInstances[1].m_uiFlags & InstanceFlags_Visible) << iRestart;
		EXPECT_EQ(m_pInterface->GetCurrentCell(), -1);
	}
}

TEST_F(ATerrain2InterfaceTest, ARestartOfALevelThatIsNotStreamedRequestsEveryCellAgainAndLoadsTillTheLastIsIn)
{
	TerrainBuilder oTerrain;
	oTerrain.m_vecRegions.push_back(TerrainBuilder::GridRegion(0, 0, 4, 1));
	// Not streamed, with one bucket for each of the four cells, so all of them can be loaded at
	// the same time.
	ASSERT_TRUE(Create(oTerrain, false, 4));
	m_pInterface = new ATerrain2Interface;
	m_pInterface->LoadAllCells();
	for (int c = 0; c < 4; c++) ASSERT_TRUE(Cell(c)->m_uiFlags & CellRuntimeFlag_Loaded) << c;
	// Leftovers of play that the restart has to clear. Had Disabled survived until the requests,
	// cell 2 would be missing from the queue checked below.
	Cell(2)->m_uiFlags |= CellRuntimeFlag_Disabled | CellRuntimeFlag_InView;
	// Drops the calls of the first load, so that only those of the restart are compared.
	s_vecCalls.clear();
	m_pInterface->OnLevelRestart();
	EXPECT_EQ(s_vecCalls, (std::vector<std::string>{"U3", "U2", "U1", "U0"})) << "most recently activated first";
	EXPECT_EQ(LoadQueue(), (std::vector<int>{0, 1, 2, 3})) << "the disabled flag is cleared before the requests";
	EXPECT_FALSE(Cell(2)->m_uiFlags & CellRuntimeFlag_InView);
	EXPECT_TRUE(m_pInterface->IsLoading()) << "queued loads hold the start delay and a respawn";
	// The restart only queues the loads; they complete while Pump runs, and only then may
	// IsLoading turn false.
	ASSERT_TRUE(Pump());
	for (int c = 0; c < 4; c++) EXPECT_TRUE(Cell(c)->m_uiFlags & CellRuntimeFlag_Loaded) << c;
	EXPECT_FALSE(m_pInterface->IsLoading());
}

// Z-jump data of one point per node: per set, the type of each node.
VarenFormats::RecordImage ZJumpImage(const std::vector<std::vector<int32_t>>& a_rSets)
{
	// Builds the image in this order: the block (points pointer, sets pointer, point count, set
	// count), the nodes of 24 bytes, the sets of 16 bytes and the points of 12 bytes. For {{1, 1},
	// {2}} that is three nodes, two sets and three points, with the points of set 1 starting 24
	// bytes into the point array.
	VarenFormats::RecordImage oImage;
	size_t uiPoints = 0;
	for (const auto& rSet : a_rSets) uiPoints += rSet.size();
	// Both pointers of the block stay null for now, because the arrays they lead to have no offset
	// yet; they are patched at the end.
	const uint32_t uiBlock = oImage.AppendPointer(VarenFormats::RecordImage::NULL_TARGET);
	oImage.AppendPointer(VarenFormats::RecordImage::NULL_TARGET);
	oImage.AppendWord(uint32_t(uiPoints));
	oImage.AppendWord(uint32_t(a_rSets.size()));
	std::vector<uint32_t> vecNodes;
	for (const auto& rSet : a_rSets) {
		vecNodes.push_back(oImage.Size());
		for (int32_t iType : rSet) {
			oImage.AppendWord(uint32_t(iType));
			oImage.AppendZeros(20);
		}
	}
	// The set records are reserved as zeros first, because each one points at its points and each
	// point refers back to its set, so one side has to be patched later.
	const uint32_t uiSets = oImage.AppendZeros(16 * a_rSets.size());
	// Nothing may be appended between this line and the first point, or the offsets counted from
	// here no longer match where the points land.
	const uint32_t uiPointArray = oImage.Size();
	uint32_t uiPoint = uiPointArray;
	for (size_t i = 0; i < a_rSets.size(); i++) {
		const uint32_t uiSet = uiSets + uint32_t(16 * i);
		oImage.PatchPointer(uiSet, vecNodes[i]);
		// uiPoint is where the set's first point is about to be appended. The inner loop advances
		// it by 12 for every point, the size of the two pointers and one word written there.
		oImage.PatchPointer(uiSet + 4, uiPoint);
		oImage.PatchWord(uiSet + 12, uint32_t(a_rSets[i].size()));
		for (size_t j = 0; j < a_rSets[i].size(); j++, uiPoint += 12) {
			oImage.AppendPointer(vecNodes[i] + uint32_t(24 * j));
			oImage.AppendPointer(uiSet);
			oImage.AppendWord(0);
		}
	}
	oImage.PatchPointer(uiBlock, uiPointArray);
	oImage.PatchPointer(uiBlock + 4, uiSets);
	oImage.Symbol(AZJumpData::SYMBOL, uiBlock);
	return oImage;
}

// Four instances name a node each, and only the first is valid. Set 0 has two nodes, so node 2 is
// past its end; there are two sets, so set 2 does not exist; and the node of set 1 has type 2,
// which belongs to an entity and not to an instance.
TEST_F(ATerrain2InterfaceTest, ZJumpInstancesFillInTheirNodesAndBadIndicesAreReported)
{
	TerrainBuilder oTerrain = Grid();
	auto ZJump = [](int16_t a_iSet, int16_t a_iNode, float a_fX) {
		TerrainBuilder::InstanceSpec oSpec = Bare(InstanceType_ZJumpNode);
		oSpec.m_iZJumpSet = a_iSet;
		oSpec.m_iZJumpNode = a_iNode;
		oSpec.m_afPosition[0] = a_fX;
		return oSpec;
	};
	// Good; an entity node; a node past its set; a set past the data.
	oTerrain.m_vecRegions[0].m_vecCells[0].m_vecInstances = {ZJump(0, 1, 20.0f), ZJump(1, 0, 30.0f), ZJump(0, 2, 40.0f),
	                                                         ZJump(2, 0, 50.0f)};
	m_pFiles->Add("ZJumpData.vrb", ZJumpImage({{1, 1}, {2}}));
	Varen::TVRB oZJumpVRB;
	ASSERT_EQ(oZJumpVRB.Load("ZJumpData.vrb", 0), Varen::TVRB::ERROR_OK);
	// The data has to exist before Start, because the instances look up their nodes while they are
	// created. The interface is not handed the object; it finds it by itself.
	AZJumpData* pZJump = new AZJumpData(&oZJumpVRB);
	Start(oTerrain);

	const Instance* pInstances = Cell(0)->instances;
	EXPECT_EQ(pZJump->GetSet(0)->m_pNodes.Get()[1].m_pStandOn.Get(), &pInstances[0]);
	// Point 1 is the second node of set 0. Its position comes from the instance that stands for
	// it, placed at x = 20.
	EXPECT_EQ(AZJumpData::GetNodePosition(pZJump->GetPoint(1)->m_pNode).x, 20.0f);
	EXPECT_EQ(pZJump->GetSet(0)->m_pNodes.Get()[0].m_pStandOn.Get(), nullptr);
	EXPECT_EQ(pZJump->GetSet(1)->m_pNodes.Get()[0].m_pStandOn.Get(), nullptr) << "an entity's node";
	// One report for each bad instance, in instance order; the middle one is the node past its
	// set.
	ASSERT_EQ(Errors().size(), 3u);
	EXPECT_NE(Errors()[0].find("set 1, node 0"), std::string::npos) << Errors()[0];
	EXPECT_NE(Errors()[2].find("set 2, node 0"), std::string::npos) << Errors()[2];
	// Deleted so that no data is left for a test that counts on there being none, and before the
	// VRB it was built on goes out of scope.
	delete pZJump;
}

// The instance cannot find its node, but creation still runs to its end: the loop in Start would
// not return otherwise.
TEST_F(ATerrain2InterfaceTest, WithoutZJumpDataAZJumpInstanceIsReported)
{
	TerrainBuilder oTerrain = Grid();
	oTerrain.m_vecRegions[0].m_vecCells[4].m_vecInstances = {Bare(InstanceType_ZJumpNode)};
	Start(oTerrain);
	EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(ATerrain2InterfaceTest, AnimationStartTimeFollowsTheRecordFlags)
{
	struct Case
	{
		TUINT32 m_uiFlags;
		TUINT32 m_uiRandom;
		float m_fPhase;
		float m_fExpected;
	};
	// With bit 0 the start is (random >> 1) / 2^31 of the duration of 4, so 0x40000000 gives 2^29
	// / 2^31 * 4 = 1. With bit 1 alone it is the phase times the duration, 0.25 * 4 = 1. In the
	// fourth case 0x7FFFFFFF rounds to 2^31 as a float, so the expected value is the full 4.
	const Case aCases[] = {
	    {0, 0xFFFFFFFFu, 0.5f, 0.0f},           // neither bit: the start
	    {1, 0, 0.5f, 0.0f},                     // random share of 0
	    {1, 0x80000000u, 0.5f, 2.0f},           // r >> 1 = 2^30: half the duration
	    {1, 0xFFFFFFFFu, 0.5f, 4.0f * 0x7FFFFFFF / 2147483648.0f},
	    {3, 0x40000000u, 0.9f, 1.0f},           // bit 0 wins over bit 1
	    {2, 0xFFFFFFFFu, 0.25f, 1.0f},          // phase share
	    {2, 0, 0.0f, 0.0f},
	};
	for (const Case& rCase : aCases)
		EXPECT_FLOAT_EQ(ATerrain2Interface::GetAnimStartTime(rCase.m_uiFlags, rCase.m_uiRandom, rCase.m_fPhase, 4.0f),
		                rCase.m_fExpected)
		    << rCase.m_uiFlags << " " << rCase.m_uiRandom;
}

// The position is left of the grid. The centre of cell 10 is 475 away in x and 45 in z, that of
// cell 5 is 475 and 105, so cell 10 wins.
TEST_F(ATerrain2InterfaceTest, AStartOutsideEveryCellIsReportedAndTheNearestCellStarts)
{
	Start(Grid());
	const TVector4 vOutside(-400.0f, 0.0f, 330.0f, 1.0f);
	m_pInterface->StartAtPosition(&vOutside);
	ASSERT_EQ(Errors().size(), 1u);
	EXPECT_NE(Errors()[0].find("not inside any known cell"), std::string::npos);
	// Nearest centre: cell 10 at (75, 0, 375).
	EXPECT_EQ(m_pInterface->GetCurrentCell(), 10);
	// Cell 10 is in a corner, so its neighbours are just 5, 6 and 11. Cell 12 is two columns away
	// and stays out.
	for (int iCell : {10, 5, 6, 11}) EXPECT_TRUE(Cell(iCell)->m_uiFlags & CellRuntimeFlag_Loaded) << iCell;
	EXPECT_FALSE(Cell(12)->m_uiFlags & CellRuntimeFlag_Loaded);
	// The position asked for is kept as it was given; only the choice of the cell falls back to
	// the nearest one.
	EXPECT_EQ(m_pInterface->GetStartPosition().x, -400.0f);
}

// A low-detail model goes into the pool only if it is a single world mesh with visibility data.
// Other models get an instance for each cell instead, and neither case counts as an error.
TEST_F(ATerrain2InterfaceTest, CellsNamingOneLowDetailModelThroughOnePointerShareOnePoolEntry)
{
	GameRenderTest::TestRender oRender;
	ASSERT_TRUE(oRender.Create());
	// cell_0_0_lod is one world mesh and can be pooled; cell_2_0_lod draws through other meshes.
	// cell_0_0_lod is one world mesh with visibility data and can be pooled; cell_2_0_lod draws
	// through other meshes; cell_3_0_lod is a world mesh without visibility data.
	ModelWorld oWorld;
	Varen::TModel_DX11* pPooled = GameRenderTest::MakeRecordingModel("cell_0_0_lod.txs", 0);
	pPooled->GetLOD(0).m_ppMeshes = new Varen::TMesh*[1]{new Varen::TWorldMeshHAL};
	pPooled->GetLOD(0).m_iMeshCount = 1;
	oWorld.GiveTo(pPooled);
	Varen::TModel_DX11* pOwn = GameRenderTest::MakeRecordingModel("cell_2_0_lod.txs", 1);
	Varen::TModel_DX11* pNoWorld = GameRenderTest::MakeRecordingModel("cell_3_0_lod.txs", 0);
	pNoWorld->GetLOD(0).m_ppMeshes = new Varen::TMesh*[1]{new Varen::TWorldMeshHAL};
	pNoWorld->GetLOD(0).m_iMeshCount = 1;
	TerrainBuilder oTerrain;
	oTerrain.m_vecRegions.push_back(TerrainBuilder::GridRegion(0, 0, 5, 1));
	for (int iCell : {0, 1, 2, 3}) oTerrain.m_vecRegions[0].m_vecCells[size_t(iCell)].m_uiFlags = CellFlag_LowLODModel;
	ASSERT_TRUE(Create(oTerrain, false, 5));
	// Room for two entries, so the count of 1 below comes from sharing and not from a full pool.
	m_pTerrain->GetRegion(0)->numCellLowLOD = 2;
	// Cell 1 is given the very pointer of cell 0, because sharing goes by the model name's
	// pointer.
	Cell(1)->lowLODModel = Cell(0)->lowLODModel.Get();
	m_pInterface = new ATerrain2Interface;
	m_pInterface->LoadAllCells();

	EXPECT_EQ(m_pInterface->GetNumLowLODEntries(), 1);
	for (int iCell : {0, 1}) EXPECT_TRUE(Cell(iCell)->m_uiFlags & CellRuntimeFlag_PooledLowLOD) << iCell;
	EXPECT_EQ(Cell(0)->lowLOD.Get(), Cell(1)->lowLOD.Get());
	// For a pooled cell lowLOD leads to the pool entry and for the others to a model instance, so
	// CellRuntimeFlag_PooledLowLOD has to be checked before this cast.
	const auto* pEntry = static_cast<const ATerrain2Interface::LowLODEntry*>(Cell(0)->lowLOD.Get());
	ASSERT_NE(pEntry->m_pVIS, nullptr);
	EXPECT_EQ(pEntry->m_pVIS->GetWorld(), oWorld.GetWorld());
	for (int iCell : {2, 3}) {
		EXPECT_FALSE(Cell(iCell)->m_uiFlags & CellRuntimeFlag_PooledLowLOD) << iCell;
		EXPECT_NE(Cell(iCell)->lowLOD.Get(), nullptr) << "a model instance of its own";
	}
	EXPECT_EQ(Cell(4)->lowLOD.Get(), nullptr);
	EXPECT_FALSE(m_pInterface->IsStreaming());
	EXPECT_TRUE(Errors().empty());

	// The interface has to go before the models that its terrain still refers to. TearDown clears
	// m_pTerrain only while m_pInterface is set, so here it is cleared by hand, or the base
	// fixture would be left with a deleted terrain.
	delete m_pInterface;
	m_pInterface = nullptr;
	m_pTerrain = nullptr;
	Varen::TModel_DX11::Delete(pPooled);
	Varen::TModel_DX11::Delete(pOwn);
	Varen::TModel_DX11::Delete(pNoWorld);
}

// worldVisIndex is the instance's place in the pool, and 255 means that it has none. An index is
// shared by instances of the same model across cells, and a model name is matched without regard
// to case.
TEST_F(ATerrain2InterfaceTest, StreamedMaterialInstancesShareOneVisibilityObjectPerModelAndBadIndicesAreRefused)
{
	GameRenderTest::TestRender oRender;
	ASSERT_TRUE(oRender.Create());
	// Models lit_a to lit_c carry visibility data (one world, shared); plain is a world mesh without.
	ModelWorld oWorld;
	std::vector<Varen::TModel_DX11*> vecModels;
	for (const char* szName : {"lit_a.txs", "lit_b.txs", "lit_c.txs", "plain.txs"}) {
		Varen::TModel_DX11* pModel = GameRenderTest::MakeRecordingModel(szName, 0);
		pModel->GetLOD(0).m_ppMeshes = new Varen::TMesh*[1]{new Varen::TWorldMeshHAL};
		pModel->GetLOD(0).m_iMeshCount = 1;
		// Only the three lit_ names begin with an l, so plain stays without visibility data.
		if (szName[0] == 'l') oWorld.GiveTo(pModel);
		vecModels.push_back(pModel);
	}
	auto Streamed = [](const char* a_szModel, uint32_t a_uiFlags = InstanceFlags_StreamedMaterials) {
		TerrainBuilder::InstanceSpec oSpec = Bare(InstanceType_Building | a_uiFlags);
		oSpec.m_strModel = a_szModel;
		return oSpec;
	};
	TerrainBuilder oTerrain = Grid(1);
	oTerrain.m_vecRegions[0].m_vecCells[0].m_vecInstances = {Streamed("lit_a"), Streamed("LIT_B"), Streamed("plain"),
	                                                          Streamed("lit_a")};
	// The pool holds two: lit_c finds it full. Without streamed materials no object is taken.
	oTerrain.m_vecRegions[0].m_vecCells[1].m_vecInstances = {Streamed("lit_a"), Streamed("lit_c"), Streamed("lit_b", 0)};
	ASSERT_TRUE(Create(oTerrain, true, 5));
	m_pTerrain->GetRegion(0)->numWorldVis = 2;
	m_pInterface = new ATerrain2Interface;
	m_pInterface->OnLevelStart();

	auto Indices = [this](int a_iCell) {
		std::vector<int> vecIndices;
		for (int i = 0; i < Cell(a_iCell)->instanceCount; i++)
			vecIndices.push_back(Cell(a_iCell)->instances.Get()[i].worldVisIndex);
		return vecIndices;
	};
	// lit_a takes entry 0 and LIT_B entry 1, plain has no visibility data and gets none, and the
	// second lit_a finds entry 0 again.
	EXPECT_EQ(Indices(0), (std::vector<int>{0, 1, 255, 0}));
	// Both 255s have different reasons: lit_c finds the pool full, which is reported, while the
	// last lit_b lacks the streamed materials flag, which is not an error.
	EXPECT_EQ(Indices(1), (std::vector<int>{0, 255, 255}));
	EXPECT_EQ(m_pInterface->GetNumWorldVisEntries(), 2);
	Instance* pInstances = Cell(0)->instances.Get();
	Varen::TWorldVIS* pShared = m_pInterface->GetWorldVis(&pInstances[0]);
	ASSERT_NE(pShared, nullptr);
	EXPECT_EQ(pShared->GetWorld(), oWorld.GetWorld());
	EXPECT_EQ(m_pInterface->GetWorldVis(&pInstances[3]), pShared);
	EXPECT_EQ(m_pInterface->GetWorldVis(&Cell(1)->instances.Get()[0]), pShared);
	// lit_a and lit_b were given the same world and still have separate objects: the pool goes by
	// model, not by world.
	EXPECT_NE(m_pInterface->GetWorldVis(&pInstances[1]), pShared);
	EXPECT_EQ(m_pInterface->GetWorldVis(&pInstances[2]), nullptr);
	ASSERT_EQ(Errors().size(), 1u);
	EXPECT_NE(Errors()[0].find("lit_c"), std::string::npos) << Errors()[0];

	// An index the pool does not hold is reported and answers nothing.
	for (int iIndex : {2, 7, 254}) {
		// A fresh capture for each index, so that an assertion seen for one cannot vouch for the
		// next.
		VarenTest::AssertCapture oCapture;
		pInstances[2].worldVisIndex = uint8_t(iIndex);
		EXPECT_EQ(m_pInterface->GetWorldVis(&pInstances[2]), nullptr) << iIndex;
		EXPECT_TRUE(oCapture.Saw("worldVisIndex < m_worldVisPoolSize")) << iIndex;
	}

	delete m_pInterface;
	m_pInterface = nullptr;
	m_pTerrain = nullptr;
	for (Varen::TModel_DX11* pModel : vecModels) Varen::TModel_DX11::Delete(pModel);
}

// Starting in cell 6 loads 6 and its eight neighbours, columns 0 to 2 of all rows. Moving to cell
// 7 then lacks just column 3, which is cells 3, 8 and 13.
TEST_F(ATerrain2InterfaceTest, EnteringANeighbourRequestsItsNeighboursUrgentlyAndFarCellsOnlyOnceSeen)
{
	Start(Grid());
	const TVector4 vStart = CellCentre(6);
	m_pInterface->StartAtPosition(&vStart);
	m_pInterface->SetPositionCallback([](ATerrain2Interface*, TVector4* a_pOut) { *a_pOut = s_vPosition; });
	s_vPosition = vStart;
	m_pInterface->Update(0.016f);
	EXPECT_TRUE(LoadQueue().empty());

	s_vPosition = CellCentre(7);
	m_pInterface->Update(0.016f);
	EXPECT_EQ(m_pInterface->GetCurrentCell(), 7);
	// Neighbours of 7 not loaded yet, each urgent request going to the front.
	EXPECT_EQ(LoadQueue(), (std::vector<int>{13, 8, 3}));

	// Cell 9 is no neighbour of 7 and was not requested by the last Update; being in view is what
	// brings it in, and without urgency.
	Cell(9)->m_uiFlags |= CellRuntimeFlag_InView;
	m_pInterface->Update(0.016f);
	// 13 started; 9, two steps away and seen, queues behind.
	EXPECT_EQ(LoadQueue(), (std::vector<int>{8, 3, 9}));
	// Three updates of 0.016 s each; StartAtPosition adds nothing to the clock.
	EXPECT_FLOAT_EQ(m_pInterface->GetClock(), 0.048f);
}

// Each case sets up active cells with given flags and asks for a bucket. The answer is either a
// bucket, or none while a useless load may have been marked for cancelling.
TEST_F(ATerrain2InterfaceTest, ChooseBucketToFreeFollowsTheEvictionOrder)
{
	// The current cell is 6; its neighbours V = 0, 1, 2, 5, 7, 10, 11, 12. Cells 3 and 13
	// touch V; 4, 9 and 14 do not.
	struct Active
	{
		int m_iCell;
		TUINT32 m_uiFlags;
	};
	// -1 in m_iChosen stands for no bucket and in m_iCancelled for no load cancelled.
	struct Case
	{
		const char* m_szName;
		// Activated in this order, so the last is at the front.
		std::vector<Active> m_vecActive;
		bool m_bUrgent;
		int m_iChosen;
		int m_iCancelled;
	};
	const TUINT32 uiLoading = CellRuntimeFlag_Loading;
	const TUINT32 uiView = CellRuntimeFlag_InView;
	// Cancelling comes first: in the first case idle cell 4 could be freed, yet cell 14 is
	// cancelled and no bucket is returned. In the fifth case cell 3 is older than 9 but touches 2
	// and 7 of V, so 9 is taken.
	const Case aCases[] = {
	    {"a loading cell out of view and out of V is cancelled", {{4, 0}, {14, uiLoading}}, false, -1, 14},
	    {"a loading cell in view is kept", {{4, 0}, {14, uiLoading | uiView}}, false, 4, -1},
	    {"a loading neighbour is kept", {{7, uiLoading}, {4, 0}}, false, 4, -1},
	    {"the least recently activated idle cell", {{4, 0}, {14, 0}}, false, 4, -1},
	    {"in view but touching no cell of V", {{3, uiView}, {9, uiView}}, false, 9, -1},
	    {"in view next to V waits", {{3, uiView}}, false, -1, -1},
	    {"an urgent request takes it", {{13, uiView}, {3, uiView}}, true, 13, -1},
	    {"busy cells are passed over", {{4, CellRuntimeFlag_QueuedUnload}, {9, CellRuntimeFlag_CancelLoad | uiLoading}}, true, -1, -1},
	    {"the current cell and V never", {{6, 0}, {7, 0}}, true, -1, -1},
	};
	Start(Grid());
	const TVector4 vStart = CellCentre(6);
	m_pInterface->StartAtPosition(&vStart);
	// Empties the buckets, so that a case has only its own cells active, while cell 6 remains the
	// current one.
	m_pTerrain->UnloadAllCells(false);
	for (const Case& rCase : aCases) {
		std::vector<TUINT32> vecSaved;
		for (const Active& rActive : rCase.m_vecActive) {
			ASSERT_NE(m_pTerrain->ActivateCell(0, rActive.m_iCell), nullptr) << rCase.m_szName;
			// Saved before the case's flags go on, because the cells are put back into this state
			// before they are unloaded.
			vecSaved.push_back(Cell(rActive.m_iCell)->m_uiFlags);
			// ActivateCell leaves the cell loaded, so a cell that is to count as still loading has
			// to lose that flag first.
			if (rActive.m_uiFlags & uiLoading) Cell(rActive.m_iCell)->m_uiFlags &= ~CellRuntimeFlag_Loaded;
			Cell(rActive.m_iCell)->m_uiFlags |= rActive.m_uiFlags;
		}
		ACellBucket* pChosen = m_pInterface->ChooseBucketToFree(rCase.m_bUrgent);
		EXPECT_EQ(pChosen != nullptr ? pChosen->GetCellIndex() : -1, rCase.m_iChosen) << rCase.m_szName;
		for (size_t i = 0; i < rCase.m_vecActive.size(); i++) {
			TerrainTypes::Cell* pCell = Cell(rCase.m_vecActive[i].m_iCell);
			// Only a CancelLoad flag that the call itself has set counts; a case that starts with
			// the flag on a cell would otherwise look like a fresh cancellation.
			EXPECT_EQ((pCell->m_uiFlags & CellRuntimeFlag_CancelLoad) != 0 && !(rCase.m_vecActive[i].m_uiFlags & CellRuntimeFlag_CancelLoad),
			          rCase.m_vecActive[i].m_iCell == rCase.m_iCancelled)
			    << rCase.m_szName;
			// Restored before the unload, which then meets an ordinary loaded cell and not one
			// with a made-up mix of flags.
			pCell->m_uiFlags = vecSaved[i];
		}
		m_pTerrain->UnloadAllCells(false);
	}
	EXPECT_EQ(m_pInterface->ChooseBucketToFree(true), nullptr) << "no active bucket";
}

// An 8 x 8 region whose cells all have files, streamed with the level loader's buckets and
// queue entries through the real asset streaming, the focus moved by s_vPosition.
class ATerrain2StreamingWalkTest : public ATerrain2InterfaceTest
{
protected:
	static constexpr int SIDE = 8;
	static constexpr float FRAME = 1.0f / 60.0f;

	// Like CellCentre, but for rows of eight: cell 9 is column 1 of row 1, centred at x = 225 and
	// z = 225.
	static Varen::TVector4 Centre(int a_iCell, float a_fDX = 0.0f)
	{
		return Varen::TVector4((float(a_iCell % SIDE) + 0.5f) * 150.0f + a_fDX, 0.0f, (float(a_iCell / SIDE) + 0.5f) * 150.0f, 1.0f);
	}

	// Gives every cell a stream file of its own, registered under the name in its record, so that
	// loads pass through the streaming worker. The callback reads s_vPosition at each Update, so
	// tests move the focus by assigning to it.
	void StartWalk(int a_iCell)
	{
		TerrainBuilder oTerrain;
		oTerrain.m_vecRegions.push_back(TerrainBuilder::GridRegion(0, 0, SIDE, SIDE));
		std::vector<TerrainBuilder::CellSpec>& rCells = oTerrain.m_vecRegions[0].m_vecCells;
		for (size_t i = 0; i < rCells.size(); i++) {
			rCells[i].m_uiFlags = CellFlag_StreamedNoModel;
			rCells[i].m_strStreamFile = "data/level/cell" + std::to_string(i) + ".vrb";
			m_pFiles->Add(rCells[i].m_strStreamFile.c_str(), CellFile({}));
		}
		ASSERT_TRUE(Create(oTerrain, true, ATerrain2::NUM_STREAMED_BUCKETS, ATerrain2::NUM_QUEUE_OBJS));
		m_pInterface = new ATerrain2Interface(0, true);
		m_pInterface->OnLevelStart();
		while (m_pInterface->CreateInstances(false)) {}
		s_vPosition = Centre(a_iCell);
		m_pInterface->StartAtPosition(&s_vPosition);
		m_pInterface->SetPositionCallback([](ATerrain2Interface*, Varen::TVector4* a_pOut) { *a_pOut = s_vPosition; });
	}

	// One round of both updates without waiting, so loads may still be under way when the next
	// frame moves the focus.
	void Frame()
	{
		m_pInterface->Update(FRAME);
		m_pStreaming->Update(FRAME);
	}

	// Whether the focus cell and its neighbours are loaded.
	bool AroundLoaded() const
	{
		// Slots of the neighbour list that hold CellVis::NONE, as at the region's edge, are passed
		// over, so a corner cell waits for three neighbours only. Without a current cell the
		// answer is false.
		const int iCell = m_pInterface->GetCurrentCell();
		if (iCell < 0 || !(Cell(iCell)->m_uiFlags & CellRuntimeFlag_Loaded)) return false;
		const TINT32* pVis = m_pInterface->GetCellVis(iCell);
		for (int i = 0; i < CellVis::COUNT; i++)
			if (pVis[i] != CellVis::NONE && !(Cell(pVis[i])->m_uiFlags & CellRuntimeFlag_Loaded)) return false;
		return true;
	}

	// A frame in which the worker reads every file asked for and each completion runs, so that
	// frames count the terrain's decisions and not the worker's pace.
	void WaitedFrame()
	{
		m_pInterface->Update(FRAME);
		// Measured with the real clock, because the game's own timer runs on FakeCounter. The
		// limit ends the wait if a job does not finish; the checks of the calling test then
		// decide.
		const auto oLimit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
		while (m_pStreaming->HasActiveJobs() && std::chrono::steady_clock::now() < oLimit) {
			m_pStreaming->Update(FRAME);
			std::this_thread::sleep_for(std::chrono::microseconds(200));
		}
	}

	// WaitedFrames until AroundLoaded; -1 after a_iLimit.
	int FramesUntilAroundLoaded(int a_iLimit)
	{
		// Checks before it waits, so 0 means that everything was loaded already.
		for (int i = 0; i < a_iLimit; i++) {
			if (AroundLoaded()) return i;
			WaitedFrame();
		}
		return -1;
	}
};

// The focus jumps across the region every few frames; loads of cells it has left must not
// hold every queue entry, so that buckets can still be freed once it rests.
TEST_F(ATerrain2StreamingWalkTest, AfterRapidJumpsTheFocusCellAndItsNeighboursLoadOnceItRests)
{
	// Each of the nine cells needs at most a frame to choose a bucket to free and one to load.
	constexpr int SETTLE_FRAMES = 2 * 9;
	// Frames between jumps, drawn from the list.
	const std::vector<int> aPeriods[] = {{3}, {6}, {3, 6}};
	for (const std::vector<int>& rPeriods : aPeriods) {
		SCOPED_TRACE(rPeriods.size() == 1 ? rPeriods[0] : 0);
		// Errors of an earlier round must not count against this one.
		m_oLog.Clear();
		ASSERT_NO_FATAL_FAILURE(StartWalk(0));
		// The fixed seed makes the walk repeatable, and plain remainders are used because the
		// results of the standard distributions differ between library implementations. Every jump
		// draws twice, even from a list of one period, so all three rounds visit the same cells
		// and differ only in pace.
		std::mt19937 oRandom(59);
		for (int iJump = 0; iJump < 400; iJump++) {
			s_vPosition = Centre(int(oRandom() % (SIDE * SIDE)));
			const int iPeriod = rPeriods[oRandom() % rPeriods.size()];
			for (int i = 0; i < iPeriod; i++) Frame();
		}
		// Frames of the rest phase are waited ones, so the limit of 18 measures the terrain's
		// decisions however slow the disk or the worker is.
		const int iFrames = FramesUntilAroundLoaded(SETTLE_FRAMES);
		EXPECT_GE(iFrames, 0) << "still loading " << SETTLE_FRAMES << " frames after the focus rests";
		EXPECT_EQ(Errors(), std::vector<std::string>{});
		// Deleting the interface also deletes its terrain, which leaves the fixture free for the
		// next StartWalk.
		delete m_pInterface;
		m_pInterface = nullptr;
		m_pTerrain = nullptr;
	}
}

// Walking row by row, a cell at a time: every cell and its neighbours load while the focus is
// in it, and cells left behind give up their buckets.
TEST_F(ATerrain2StreamingWalkTest, ASlowSerpentineWalkLoadsAheadAndUnloadsBehind)
{
	constexpr int FRAMES_PER_CELL = 30;
	ASSERT_NO_FATAL_FAILURE(StartWalk(0));
	for (int iRow = 0; iRow < SIDE; iRow++) {
		for (int iColumn = 0; iColumn < SIDE; iColumn++) {
			// Even rows run left to right and odd ones back, so each step goes to an adjacent
			// cell: after 7 comes 15, then 14.
			const int iCell = iRow * SIDE + (iRow % 2 == 0 ? iColumn : SIDE - 1 - iColumn);
			for (int i = 0; i < FRAMES_PER_CELL; i++) {
				// Across the cell in the walk's direction.
				const float fStep = (float(i) / FRAMES_PER_CELL - 0.5f) * 140.0f;
				// fStep runs from -70 to about 65 and so stays within the 75 units between centre
				// and edge; the focus does not slip into the next cell early. Odd rows mirror it.
				s_vPosition = Centre(iCell, iRow % 2 == 0 ? fStep : -fStep);
				WaitedFrame();
			}
			EXPECT_EQ(m_pInterface->GetCurrentCell(), iCell);
			EXPECT_TRUE(AroundLoaded()) << "leaving cell " << iCell;
		}
	}
	std::vector<bool> vecLoaded(SIDE * SIDE, false);
	int iUnloads = 0;
	for (const std::string& rCall : s_vecCalls) {
		// The recorded calls are L for a load and U for an unload, each followed by the cell's
		// index.
		if (rCall[0] == 'L') vecLoaded[std::stoi(rCall.substr(1))] = true;
		iUnloads += rCall[0] == 'U';
	}
	EXPECT_EQ(std::count(vecLoaded.begin(), vecLoaded.end(), true), SIDE * SIDE);
	// Every cell has been loaded at least once, and no more than NUM_STREAMED_BUCKETS can still be
	// in at the end, so all the others must have been unloaded.
	EXPECT_GE(iUnloads, SIDE * SIDE - ATerrain2::NUM_STREAMED_BUCKETS);
	EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// The tree has no collision flag and gives no body, but it becomes active with its cell like the
// others. The hidden landmark moves its body all the same, because being hidden does not take an
// instance out of collision.
TEST_F(ATerrain2InterfaceTest, CellLoadAndUnloadMoveTheBodiesOfTheGameKindInOneBatch)
{
	struct Case
	{
		bool m_bSinglePlayer;
		std::vector<std::string> m_vecLoad;
		std::vector<std::string> m_vecUnload;
	};
	// 96 is 32 and 64 together. Multiplayer moves both with the cell, while in single player only
	// 32 goes with the cell and 64 follows the hero, as the physics cell test shows.
	const Case aCases[] = {
	    {true, {"B", "+32@0", "+32@0", "E"}, {"B", "-32@0", "-32@0", "E"}},
	    {false, {"B", "+96@0", "+96@0", "E"}, {"B", "-96@0", "-96@0", "E"}},
	};
	for (const Case& rCase : aCases) {
		TerrainBuilder oTerrain = Grid();
		oTerrain.m_vecRegions[0].m_vecCells[0].m_uiFlags = CellFlag_Collision;
		oTerrain.m_vecRegions[0].m_vecCells[0].m_vecInstances = {
		    Bare(InstanceType_Building | InstanceFlags_Collision), Bare(InstanceType_Tree),
		    Bare(InstanceType_Landmark | InstanceFlags_Collision | InstanceFlags_StartHidden)};
		Start(oTerrain, rCase.m_bSinglePlayer);
		GiveCollision(0, 0);
		GiveCollision(0, 2);
		// Only the batch of the step that follows is to be compared.
		s_vecBodies.clear();
		ASSERT_NE(m_pTerrain->ActivateCell(0, 0), nullptr);
		EXPECT_EQ(s_vecBodies, rCase.m_vecLoad);
		for (int i = 0; i < 3; i++) EXPECT_TRUE(Cell(0)->instances.Get()[i].m_uiFlags & InstanceFlags_Active) << i;
		s_vecBodies.clear();
		m_pTerrain->UnloadAllCells(true);
		EXPECT_EQ(s_vecBodies, rCase.m_vecUnload);
		EXPECT_FALSE(Cell(0)->instances.Get()[0].m_uiFlags & InstanceFlags_Active);
		TearDown();
		SetUp();
	}
}

// Cells are ranked by the squared distance from the hero to their centres, and the cell the hero
// is in comes first. Only cells 1 and 13 hold a body, so the batches show just what happens to
// these two.
TEST_F(ATerrain2InterfaceTest, PhysicsCellsAreTheFourNearestToTheHeroAndNoneInMultiplayer)
{
	for (bool bSinglePlayer : {true, false}) {
		TerrainBuilder oTerrain = Grid();
		for (int iCell : {1, 13}) {
			oTerrain.m_vecRegions[0].m_vecCells[size_t(iCell)].m_uiFlags = CellFlag_Collision;
			oTerrain.m_vecRegions[0].m_vecCells[size_t(iCell)].m_vecInstances = {Bare(InstanceType_Building | InstanceFlags_Collision)};
		}
		Start(oTerrain, bSinglePlayer);
		GiveCollision(1, 0);
		GiveCollision(13, 0);
		m_pInterface->SetHeroPositionCallback([](TVector4* a_pOut) -> TBOOL {
			*a_pOut = s_vHero;
			return TTRUE;
		});
		// Keys from cell 6: 7 at 110² + 10², 11 at 40² + 140², 1 at 40² + 160², 12 at 110² + 140².
		s_vHero = CellCentre(6, 40.0f, 10.0f);
		s_vecBodies.clear();
		m_pInterface->Update(0.016f);
		const TINT32* piCells = m_pInterface->GetPhysicsCells();
		if (!bSinglePlayer) {
			EXPECT_EQ(std::vector<int>(piCells, piCells + 4), (std::vector<int>{-1, -1, -1, -1}));
			EXPECT_TRUE(s_vecBodies.empty());
		} else {
			EXPECT_EQ(std::vector<int>(piCells, piCells + 4), (std::vector<int>{6, 7, 11, 1}));
			// Four cells become physics cells, but only cell 1 of them has a body to add.
			EXPECT_EQ(s_vecBodies, (std::vector<std::string>{"B", "+64@1", "E"}));
			for (int iCell : {6, 7, 11, 1}) EXPECT_TRUE(Cell(iCell)->m_uiFlags & CellRuntimeFlag_PhysicsActive) << iCell;
			// Into the corner cell 14 (keys 9: 50² + 190², 13: 200² + 40², 8: 200² + 190²; the rest empty): 1 drops out, 13 comes in.
			s_vHero = CellCentre(14, 50.0f, 40.0f);
			s_vecBodies.clear();
			m_pInterface->Update(0.016f);
			// piCells still points at the interface's own array, which the second Update has
			// refilled. The removals come before the additions, and both share one batch.
			EXPECT_EQ(std::vector<int>(piCells, piCells + 4), (std::vector<int>{14, 9, 13, 8}));
			EXPECT_EQ(s_vecBodies, (std::vector<std::string>{"B", "-64@1", "+64@13", "E"}));
			EXPECT_FALSE(Cell(1)->m_uiFlags & CellRuntimeFlag_PhysicsActive);
			EXPECT_FALSE(Cell(6)->m_uiFlags & CellRuntimeFlag_PhysicsActive);
		}
		TearDown();
		SetUp();
	}
}

// A cell can be loaded and still not be ready: its static bodies have to have left the add batch
// too. Everything that waits for the ground under the player depends on this.
TEST_F(ATerrain2InterfaceTest, TheCurrentCellIsNotReadyWhileItsStaticBodiesWaitInTheAddBatch)
{
	TerrainBuilder oTerrain = Grid();
	oTerrain.m_vecRegions[0].m_vecCells[6].m_uiFlags = CellFlag_Collision;
	oTerrain.m_vecRegions[0].m_vecCells[6].m_vecInstances = {Bare(InstanceType_Building | InstanceFlags_Collision)};
	Start(oTerrain);
	EXPECT_TRUE(m_pInterface->IsCurrentCellReady()) << "no current cell";
	GiveCollision(6, 0);
	// Marked as waiting before the cell loads, so there is no frame in which it looks ready.
	s_vecWaiting.push_back(s_vecOwners[0].first);
	const TVector4 vStart = CellCentre(6);
	m_pInterface->StartAtPosition(&vStart);
	m_pInterface->Update(0.016f);
	EXPECT_FALSE(m_pInterface->IsCurrentCellReady());
	EXPECT_FALSE(AGameStateServices::Get().GetLevelFact(AGameStateServices::LEVELFACT_CurrentCellReady));
	// Loading is over here, so only the waiting body can be what keeps the cell from being ready.
	EXPECT_FALSE(AGameStateServices::Get().GetLevelFact(AGameStateServices::LEVELFACT_TerrainLoading));
	EXPECT_FALSE(m_pInterface->AreNearbyCellsReady());
	EXPECT_FALSE(ACameraPlayers::Get().IsViewAreaReady()) << "a shot's clock waits for the view area";
	EXPECT_FALSE(m_pInterface->IsPosReady(&vStart, false));
	EXPECT_TRUE(Cell(7)->m_uiFlags & CellRuntimeFlag_CollisionReady) << "an instance's waiting body holds only its cell";
	EXPECT_FALSE(Cell(3)->m_uiFlags & CellRuntimeFlag_CollisionReady) << "not loaded";

	s_vecWaiting.clear();
	// Clearing the list is not enough: the ready flags and the level facts are worked out again
	// during Update.
	m_pInterface->Update(0.016f);
	EXPECT_TRUE(m_pInterface->IsCurrentCellReady());
	EXPECT_TRUE(AGameStateServices::Get().GetLevelFact(AGameStateServices::LEVELFACT_CurrentCellReady));
	EXPECT_TRUE(m_pInterface->AreNearbyCellsReady());
	EXPECT_TRUE(ACameraPlayers::Get().IsViewAreaReady());
	Cell(6)->m_uiFlags |= CellRuntimeFlag_Held;
	EXPECT_FALSE(m_pInterface->IsCurrentCellReady());
	// A held cell is not ready, but a disabled one no longer holds anything up, even with the held
	// flag still set.
	Cell(6)->m_uiFlags |= CellRuntimeFlag_Disabled;
	EXPECT_TRUE(m_pInterface->IsCurrentCellReady());
}

// With the neighbours included, a position is ready only if no unready neighbour's box contains
// it, and a position exactly on a face counts as inside.
TEST_F(ATerrain2InterfaceTest, IsPosReadyCountsANeighbourBoxWithItsBounds)
{
	Start(Grid());
	// Set by hand, with no Update afterwards, so that cell 6 is the only ready cell.
	Cell(6)->m_uiFlags |= CellRuntimeFlag_CollisionReady;
	// Cell 7's box widened to x 290..460 (y -100..100); it is not ready.
	const_cast<TFLOAT*>(Cell(7)->extents.Get())[0] = 85.0f;
	struct Case
	{
		TVector4 m_vPos;
		bool m_bNeighbours;
		bool m_bReady;
	};
	// In the first case x = 290 lies in cell 6 and on the face of cell 7's widened box, so it has
	// to wait; 289.9 does not. Without neighbours only the position's own cell counts, which is
	// ready at 290 and not at 310, inside cell 7. A position outside every cell has nothing to
	// wait for.
	const Case aCases[] = {
	    {TVector4(290.0f, 0.0f, 225.0f, 1.0f), true, false},
	    {TVector4(289.9f, 0.0f, 225.0f, 1.0f), true, true},
	    {TVector4(290.0f, 0.0f, 225.0f, 1.0f), false, true},
	    {TVector4(295.0f, 100.0f, 225.0f, 1.0f), true, false},
	    {TVector4(295.0f, 100.5f, 225.0f, 1.0f), true, true},
	    {TVector4(310.0f, 0.0f, 225.0f, 1.0f), false, false},
	    {TVector4(-10.0f, 0.0f, 225.0f, 1.0f), true, true},
	};
	for (const Case& rCase : aCases)
		EXPECT_EQ(m_pInterface->IsPosReady(&rCase.m_vPos, rCase.m_bNeighbours), rCase.m_bReady)
		    << rCase.m_vPos.x << " " << rCase.m_vPos.y << " " << rCase.m_bNeighbours;
}

// Nine instances compete for eight places. The ninth is refused without getting the flag, so the
// flag always tells whether an instance is really in the list.
TEST_F(ATerrain2InterfaceTest, TheExtraRenderListHoldsEightAndKeepsItsOrder)
{
	TerrainBuilder oTerrain = Grid();
	oTerrain.m_vecRegions[0].m_vecCells[2].m_vecInstances.assign(9, Bare(InstanceType_Building));
	Start(oTerrain);
	Instance* pInstances = Cell(2)->instances;
	for (int i = 0; i < 9; i++) m_pInterface->SetInstanceInCellRenderList(&pInstances[i], true);
	EXPECT_EQ(m_pInterface->GetCellRenderListCount(2), 8);
	EXPECT_FALSE(pInstances[8].m_uiFlags & InstanceFlags_InCellRenderList);
	// Removing closes the gap, so the others keep their order. The second removal finds the flag
	// gone and must not take out another instance.
	m_pInterface->SetInstanceInCellRenderList(&pInstances[1], false);
	m_pInterface->SetInstanceInCellRenderList(&pInstances[1], false);
	// The freed place is at the end, so instance 8 follows 7 instead of taking over the place of
	// 1.
	m_pInterface->SetInstanceInCellRenderList(&pInstances[8], true);
	std::vector<Instance*> vecList(m_pInterface->GetCellRenderList(2), m_pInterface->GetCellRenderList(2) + 8);
	EXPECT_EQ(vecList, (std::vector<Instance*>{&pInstances[0], &pInstances[2], &pInstances[3], &pInstances[4],
	                                           &pInstances[5], &pInstances[6], &pInstances[7], &pInstances[8]}));
	EXPECT_FALSE(pInstances[1].m_uiFlags & InstanceFlags_InCellRenderList);
}

// Matches the callback of ForEachInstanceInSphere; the void pointer is the caller's vector.
// Duplicates are kept, so an instance visited twice would make the comparison fail.
void CollectInstance(TerrainTypes::Instance* a_pInstance, void* a_pFound)
{
	static_cast<std::vector<TerrainTypes::Instance*>*>(a_pFound)->push_back(a_pInstance);
}

// A projectile's splash walks the box trees of the cell it bursts in and of that cell's related
// cells, and only theirs.
TEST_F(ATerrain2InterfaceTest, SplashWalksTheCellAndItsRelatedCells)
{
	TerrainBuilder oTerrain;
	TerrainBuilder::RegionSpec oRegion = TerrainBuilder::GridRegion(0, 0, 3, 1);
	// The x positions of two instances for each cell. In every pair the first or second lies near
	// the burst at 148, and the other is far off to show that the sphere is respected.
	const float afX[3][2] = {{140.0f, 20.0f}, {155.0f, 200.0f}, {305.0f, 151.0f}};
	for (int c = 0; c < 3; c++) {
		for (float fX : afX[c]) {
			TerrainBuilder::InstanceSpec oSpec = Bare(InstanceType_Building);
			oSpec.m_afPosition[0] = fX;
			oSpec.m_afPosition[2] = 75.0f;
			oRegion.m_vecCells[c].m_vecInstances.push_back(oSpec);
		}
	}
	// Cell 2's instance at 151 lies within reach but its cell is not related to cell 0.
	oRegion.m_vecCells[0].m_vecNeighbours = {1};
	oTerrain.m_vecRegions.push_back(oRegion);
	ASSERT_TRUE(Create(oTerrain, true, 14));
	m_pInterface = new ATerrain2Interface;
	m_pInterface->OnLevelStart();
	// The instances enter the box trees while they are created, so the walk would find nothing
	// before this is done.
	for (int i = 0; i < 6 && m_pInterface->IsCreationPending(); i++) m_pInterface->CreateInstances(false);

	std::vector<TerrainTypes::Instance*> vecFound;
	// The burst at 148 is in cell 0, two units from its edge. The instances at 140 and 155 are 8
	// and 7 units off and the radius is 3, so they are found by their boxes and not by their
	// centres.
	AEnemyNeighbours::Get().ForEachInstanceInSphere(Varen::TVector4(148.0f, 0.0f, 75.0f, 1.0f), 3.0f, CollectInstance, &vecFound);
	std::vector<float> vecX;
	for (TerrainTypes::Instance* pInstance : vecFound) vecX.push_back(pInstance->bounds->centre.Get()[0]);
	// Sorted because the order of the walk is not what is being checked.
	std::sort(vecX.begin(), vecX.end());
	EXPECT_EQ(vecX, (std::vector<float>{140.0f, 155.0f}));

	vecFound.clear();
	// The row of cells ends at z = 150, so no cell contains this burst and there is no tree to
	// start from.
	AEnemyNeighbours::Get().ForEachInstanceInSphere(Varen::TVector4(148.0f, 0.0f, 900.0f, 1.0f), 3.0f, CollectInstance, &vecFound);
	EXPECT_TRUE(vecFound.empty()) << "outside every cell";
}

} // namespace

namespace {

// The ready flag is set by hand, so the answer can only come from the flag of the cell under the
// position. Outside every cell there is no collision to wait for, and the hero counts as inside
// the loaded world.
TEST_F(ATerrain2InterfaceTest, TheHeroCountsAsInsideTheLoadedWorldOnceItsCellsCollisionIsReady)
{
	Start(Grid());
	APlomNeighbours oHero;
	const TVector4 vInCell = CellCentre(6);
	EXPECT_FALSE(oHero.IsInLoadedWorld(vInCell));
	Cell(6)->m_uiFlags |= CellRuntimeFlag_CollisionReady;
	EXPECT_TRUE(oHero.IsInLoadedWorld(vInCell));
	EXPECT_TRUE(oHero.IsInLoadedWorld(TVector4(-1.0e5f, 0.0f, -1.0e5f, 1.0f))) << "outside every cell";
}

} // namespace
} // namespace TerrainTest
