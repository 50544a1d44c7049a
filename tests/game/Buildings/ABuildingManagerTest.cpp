/*
 * Checks the building manager on a row of instances: which buildings are updated, when a block is
 * completed and what that pays, how a chain block spreads its colour, and which block data is
 * refused. Most tests write a block image, load it, paint buildings and compare the calls gathered
 * in m_oN.m_vecCalls. Entities that a block names as spawners have to be added before the load,
 * which checks them. Loading rewrites the block data in place, so the same memory cannot be loaded
 * twice. The remaining tests cover start owners, ranked picks, the fixed pools and the block
 * message text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/Math/TRandom.h"
#include "game/GameController/AGameStatusNeighbours.h"
#include "tests/game/Buildings/BuildingTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/PaintableBlockWriter.h"

namespace BuildingTest {
namespace {

using VarenFormats::PaintableBlockWriter;
using VarenFormats::TerrainBuilder;

// Instances 0..3 a block, 4 a Z-jump node, 5..9 a chain, 10 a tree, 11 a building whose links
// name building 1 and entity 9.
std::vector<TerrainBuilder::InstanceSpec> City()
{
	std::vector<TerrainBuilder::InstanceSpec> vecCity;
	for (int i = 0; i < 12; i++) vecCity.push_back(BuildingSpec(i));
	// Assigning the flags replaces the building type, so with the tree below ten of the twelve
	// instances count as buildings.
	vecCity[4].m_uiFlags = TerrainTypes::InstanceType_ZJumpNode;
	vecCity[4].m_strModel.clear();
	vecCity[10].m_uiFlags = TerrainTypes::InstanceType_Tree;
	vecCity[11].m_vecLinkedInstances = {1};
	vecCity[11].m_vecLinkedEntities = {9};
	return vecCity;
}

// Type 0 is an ordinary block; the tests pass 7 for a chain.
PaintableBlockWriter::Block Block(std::vector<uint32_t> a_vecBuildings, uint8_t a_uiType = 0)
{
	PaintableBlockWriter::Block oBlock;
	oBlock.m_vecBuildings = std::move(a_vecBuildings);
	oBlock.m_uiType = a_uiType;
	return oBlock;
}

// Keeps the calls whose name, the part before the bracket, is in the set, with their order and
// repeats. A call without brackets such as "Notify" is compared whole, because find then returns
// npos and substr takes everything.
std::vector<std::string> Only(const std::vector<std::string>& a_rCalls, const std::set<std::string>& a_rPrefixes)
{
	std::vector<std::string> vecOut;
	for (const std::string& rCall : a_rCalls)
		if (a_rPrefixes.count(rCall.substr(0, rCall.find('(')))) vecOut.push_back(rCall);
	return vecOut;
}

class ABuildingManagerTest : public BuildingFixture
{
protected:
	void SetUp() override
	{
		BuildingFixture::SetUp();
		CreateCity(City(), true);
	}
};

TEST_F(ABuildingManagerTest, DispatchesByTypeAndTriggersOnlyWithAHero)
{
	// A tree's contact is not a building's: nothing happens and nothing breaks.
	ABuildingManager::OnInstanceContact(Instance(10), m_oN.HeroEntity(0), Varen::TVector4(0, 0, 0, 1));
	Tick(1.0f / 60.0f);
	EXPECT_TRUE(m_oN.m_vecCalls.empty());

	// Without any hero a trigger is dropped.
	m_oN.m_bNoHero = true;
	ABuildingManager::TriggerInstance(Instance(1), nullptr);
	EXPECT_EQ(Building(1)->GetCurrentColour(), 0);
	EXPECT_TRUE(m_oN.m_vecCalls.empty());

	// A null hero stands for player 0's; the links trigger building 1 and message entity 9.
	m_oN.m_bNoHero = false;
	ProbeEntity* pLinked = AddEntity(9, false);
	// Links act at once: unlike a touch, they need no update before the results can be checked.
	ABuildingManager::FireInstanceLinks(Instance(11), 40);
	EXPECT_EQ(Building(1)->GetCurrentColour(), m_oN.m_iRandomColour);
	// The second argument is 1 for a triggered building, where a hero's touch gives 0.
	EXPECT_EQ(m_oN.m_vecCalls.front(), "Score(0,1)");
	EXPECT_EQ(pLinked->m_vecMessages, std::vector<int>{40});
}

TEST_F(ABuildingManagerTest, OnlyBusyBuildingsTick)
{
	EXPECT_EQ(m_pManager->GetNumBuildings(), 10);
	EXPECT_EQ(m_pManager->GetNumActive(), 0);
	Touch(2, 0);
	EXPECT_EQ(m_pManager->GetNumActive(), 1);
	Tick(1.0f / 60.0f);
	EXPECT_EQ(Building(2)->GetCurrentColour(), 2);
	// The first update applies the paint; one more is needed for the building to leave the active
	// list.
	Tick(1.0f / 60.0f);
	EXPECT_EQ(m_pManager->GetNumActive(), 0);
}

TEST_F(ABuildingManagerTest, CompletedBlockScoresFreesCiviliansAndRecordsItsColours)
{
	// The spawners must exist before LoadBlocks, which calls on each of them while it sets up the
	// block.
	for (int iId : {20, 21, 22}) AddEntity(iId, true);
	ProbeEntity* pTrigger = AddEntity(30, false);
	PaintableBlockWriter::Block oBlock = Block({0, 1, 2, 3});
	oBlock.m_vecSpawners = {20, 21, 22};
	oBlock.m_iTriggerEntity = 30;
	oBlock.m_iCameraShot = 5;
	LoadBlocks(PaintableBlockWriter::Write({oBlock}));
	EXPECT_EQ(m_oN.m_vecCalls, (std::vector<std::string>{"SpawnerBlock", "SpawnerBlock", "SpawnerBlock", "ToPlace(8)",
	                                                      "ToFree(8)"}));
	const PaintableBlock* pBlock = m_pManager->GetPaintableBlock(0);
	ASSERT_NE(pBlock, nullptr);
	// The buildings stand 10 apart, so the centre is (0 + 10 + 20 + 30) / 4 = 15.
	EXPECT_FLOAT_EQ(pBlock->m_vCentre[0], 15.0f);

	const int aiColours[4] = {1, 2, 1, 2};
	for (int i = 0; i < 3; i++) Building(i)->SetPaintColour(TUINT8(aiColours[i]), 0, TFALSE, TFALSE);
	EXPECT_EQ(pBlock->m_uiFlags & PaintableBlock::FlagMask_Completed, 0u);
	// Dropping the calls of the first three paints leaves those of the completing paint alone.
	m_oN.m_vecCalls.clear();
	// The block is dealt with inside this call, before the building's own ReleaseGlint and Notify,
	// so those two close the list.
	Building(3)->SetPaintColour(2, 0, TFALSE, TFALSE);
	// 4 buildings x 10 points x 2 colours; the civilians take the rarest colour, the earlier
	// slot on a tie.
	EXPECT_EQ(m_oN.m_vecCalls,
	          (std::vector<std::string>{"AddPoints(0,80,-1)", "Help(2,104)", "Event(1,28)", "Banner", "CivColour(1)", "Celebrate",
	                                    "CivColour(1)", "Celebrate", "CivColour(1)", "Celebrate", "Activate(20)", "Tutorial(64)",
	                                    "Camera(0,5)", "ReleaseGlint", "Notify"}));
	EXPECT_EQ(pTrigger->m_vecMessages, std::vector<int>{1});
	EXPECT_NE(pBlock->m_uiFlags & PaintableBlock::FlagMask_Completed, 0u);
	EXPECT_EQ(pBlock->GetNumColours(), 2);

	// A repaint that brings no new colour pays nothing; a third colour pays the bonus once.
	m_oN.m_vecCalls.clear();
	// Colour 2 and then 1 again: both were already on the block when it was completed.
	Building(0)->SetPaintColour(2, 0, TFALSE, TFALSE);
	Building(0)->SetPaintColour(1, 0, TFALSE, TFALSE);
	EXPECT_TRUE(Only(m_oN.m_vecCalls, {"AddPoints", "Tutorial"}).empty());
	// The 40 matches 4 buildings x 10 points for the one added colour. It is passed as the third
	// argument, which is -1 when a block is completed.
	Building(0)->SetPaintColour(4, 0, TFALSE, TFALSE);
	EXPECT_EQ(Only(m_oN.m_vecCalls, {"AddPoints", "Tutorial"}),
	          (std::vector<std::string>{"AddPoints(0,0,40)", "Tutorial(128)"}));
	EXPECT_EQ(pBlock->GetNumColours(), 3);
}

TEST_F(ABuildingManagerTest, BlockInColoursAboveSevenCompletesWithNoColours)
{
	LoadBlocks(PaintableBlockWriter::Write({Block({0, 1, 2, 3})}));
	for (int i = 0; i < 4; i++) Building(i)->SetPaintColour(TUINT8(8 + i), 0, TFALSE, TFALSE);
	// Colours from 8 up complete a block but are not counted as colours, so the sum is 4 x 10 x 0
	// = 0. The call is still made, once.
	EXPECT_EQ(Only(m_oN.m_vecCalls, {"AddPoints"}), std::vector<std::string>{"AddPoints(0,0,-1)"});
	m_oN.m_vecCalls.clear();
	// Another colour above seven is not a new one either, so no bonus follows.
	Building(0)->SetPaintColour(12, 0, TFALSE, TFALSE);
	EXPECT_TRUE(Only(m_oN.m_vecCalls, {"AddPoints"}).empty());
}

TEST_F(ABuildingManagerTest, SpawnerCountsSetTheCiviliansFreed)
{
	std::vector<int16_t> vecIds;
	for (int16_t i = 0; i < 17; i++) {
		AddEntity(100 + i, true);
		vecIds.push_back(int16_t(100 + i));
	}
	// Blocks of 3, 5 and 9 spawners lead to 1, 2 and 3 times 8 civilians.
	PaintableBlockWriter::Block oThree = Block({0}), oFive = Block({1}), oNine = Block({2}), oChain = Block({5, 6}, 7);
	oThree.m_vecSpawners.assign(vecIds.begin(), vecIds.begin() + 3);
	oFive.m_vecSpawners.assign(vecIds.begin() + 3, vecIds.begin() + 8);
	oNine.m_vecSpawners.assign(vecIds.begin() + 8, vecIds.begin() + 17);
	// The chain block is given a valid spawner, so it is the block's type that keeps it out of the
	// list.
	oChain.m_vecSpawners = {100};
	m_oN.m_uiSpawnerFlags = 0x8;
	// Two splines are fewer than the smallest product, 8, so the product decides in all three
	// blocks.
	m_oN.m_iSpawnerSplines = 2;
	LoadBlocks(PaintableBlockWriter::Write({oThree, oFive, oNine, oChain}));
	// Place max(splines, capacity x 8); a chain block frees none.
	EXPECT_EQ(Only(m_oN.m_vecCalls, {"ToPlace", "ToFree"}),
	          (std::vector<std::string>{"ToPlace(8)", "ToFree(8)", "ToPlace(16)", "ToFree(16)", "ToPlace(24)", "ToFree(24)"}));
}

TEST_F(ABuildingManagerTest, DispersalSpreadsTheBlocksCiviliansFromTheLastSpawner)
{
	ProbeEntity* pCaller = AddEntity(50, true);
	AddEntity(51, true);
	AddEntity(52, true);
	// Entity 51 has no civilians of its own, but it still gets a share of the 2 + 3 = 5.
	m_oN.m_mapSpawnerCivs = {{50, 2}, {52, 3}};
	m_oN.m_uiSpawnerFlags = 0x4 | 0x8;
	PaintableBlockWriter::Block oBlock = Block({0});
	oBlock.m_vecSpawners = {50, 51, 52};
	LoadBlocks(PaintableBlockWriter::Write({oBlock}));
	PaintableBlock* pBlock = m_pManager->GetPaintableBlock(0);
	Building(0)->SetPaintColour(3, 0, TFALSE, TFALSE);
	ASSERT_NE(pBlock->m_uiFlags & PaintableBlock::FlagMask_Completed, 0u);
	m_oN.m_vecCalls.clear();
	m_pManager->DisperseBlockCivilians(pBlock, pCaller);
	// Five civilians over three spawners, rounded up from the last.
	EXPECT_EQ(m_oN.m_vecCalls, (std::vector<std::string>{"Give(52,2,1)", "Give(51,2,1)", "Give(50,1,1)"}));
	EXPECT_NE(pBlock->m_uiFlags & PaintableBlock::FlagMask_Dispersed, 0u);
}

TEST_F(ABuildingManagerTest, NearestIncompleteBlockHasSpawnersAndIsNoChain)
{
	for (int iId : {60, 61, 62}) AddEntity(iId, true);
	PaintableBlockWriter::Block oNear = Block({0}), oFar = Block({3}), oChain = Block({2}, 7), oEmpty = Block({1});
	oNear.m_vecSpawners = {60};
	oFar.m_vecSpawners = {61};
	oChain.m_vecSpawners = {62};
	LoadBlocks(PaintableBlockWriter::Write({oFar, oChain, oNear, oEmpty}));
	// From x = 18 the chain at 20 and the block without spawners at 10 are closest, and both must
	// be passed over. Of the other two, oFar at 30 is 12 away and oNear at 0 is 18 away, so oFar
	// comes first.
	m_oN.m_vCamera = Varen::TVector4(18, 0, 0, 1);
	Varen::TVector4 vCentre;
	ASSERT_TRUE(m_pManager->GetNearestIncompleteBlock(vCentre));
	EXPECT_FLOAT_EQ(vCentre.x, 30.0f);
	// Its single building completes oFar, which leaves oNear as the only candidate.
	Building(3)->SetPaintColour(2, 0, TFALSE, TFALSE);
	ASSERT_TRUE(m_pManager->GetNearestIncompleteBlock(vCentre));
	EXPECT_FLOAT_EQ(vCentre.x, 0.0f);
	// Without a camera there is no position to measure from, so callers have to check the result
	// before they use the centre.
	m_oN.m_bCamera = false;
	EXPECT_FALSE(m_pManager->GetNearestIncompleteBlock(vCentre));
}

TEST_F(ABuildingManagerTest, ChainBlockColoursItsBuildingsAQuarterSecondApart)
{
	LoadBlocks(PaintableBlockWriter::Write({Block({5, 6, 7, 8, 9}, 7)}));
	m_oN.m_aHeroes[0].m_iColour = 3;
	Touch(5, 0);
	Tick(1.0f / 60.0f);
	// The touched building is painted directly and is not queued: 5 - 1 = 4.
	EXPECT_EQ(m_pManager->GetNumPendingChainPaints(), 4);

	// A direct colour on a queued building takes it out of the queue.
	Building(8)->SetPaintColour(6, 0, TFALSE, TFALSE);
	EXPECT_EQ(m_pManager->GetNumPendingChainPaints(), 3);

	std::vector<int> vecOrder;
	std::vector<float> vecTimes;
	const float fStep = 1.0f / 60.0f;
	// 120 frames are 2 s, ample for three delays of a quarter second.
	for (int iFrame = 1; iFrame <= 120; iFrame++) {
		m_pManager->Update(fStep);
		for (int i : {6, 7, 9}) {
			// Notes the first frame on which each building shows the colour, and later frames add
			// nothing.
			if (Building(i)->GetCurrentColour() == 3 && std::find(vecOrder.begin(), vecOrder.end(), i) == vecOrder.end()) {
				vecOrder.push_back(i);
				vecTimes.push_back(float(iFrame) * fStep);
			}
		}
	}
	EXPECT_EQ(vecOrder, (std::vector<int>{6, 7, 9}));
	ASSERT_EQ(vecTimes.size(), 3u);
	for (size_t i = 1; i < vecTimes.size(); i++) {
		// A quarter second is 15 frames; the small tolerance absorbs rounding in the frame times.
		EXPECT_GE(vecTimes[i] - vecTimes[i - 1], 0.25f - 1e-4f);
		// The delay runs out on one frame and the colour goes on at the next.
		EXPECT_LE(vecTimes[i] - vecTimes[i - 1], 0.25f + 3 * fStep);
	}
	EXPECT_EQ(Building(8)->GetCurrentColour(), 6);
	// Building 5 and the three chained ones score. The direct colour on building 8 does not.
	EXPECT_EQ(Only(m_oN.m_vecCalls, {"Score"}).size(), 4u);
}

TEST_F(ABuildingManagerTest, ZJumpEntriesAreNulledAndTheCentreIsOverRealBuildings)
{
	LoadBlocks(PaintableBlockWriter::Write({Block({0, 4, 1})}));
	const PaintableBlock* pBlock = m_pManager->GetPaintableBlock(0);
	EXPECT_EQ(pBlock->GetBuilding(0), Building(0));
	// The entry keeps its slot as a null, so anything that walks a block's buildings has to expect
	// one.
	EXPECT_EQ(pBlock->GetBuilding(1), nullptr);
	EXPECT_EQ(pBlock->GetBuilding(2), Building(1));
	// Averaged over the two real buildings: (0 + 10) / 2 = 5.
	EXPECT_FLOAT_EQ(pBlock->m_vCentre[0], 5.0f);
	Building(0)->SetPaintColour(2, 0, TFALSE, TFALSE);
	Building(1)->SetPaintColour(2, 0, TFALSE, TFALSE);
	// The null entry neither holds up completion nor counts for points: 2 buildings x 10 x 1
	// colour = 20.
	EXPECT_EQ(Only(m_oN.m_vecCalls, {"AddPoints"}), std::vector<std::string>{"AddPoints(0,20,-1)"});
	m_pManager->ResetAll();
	EXPECT_EQ(pBlock->m_uiFlags & PaintableBlock::FlagMask_Completed, 0u);
	EXPECT_EQ(Building(0)->GetCurrentColour(), 0);
}

TEST_F(ABuildingManagerTest, BadBlocksAreLeftOutWithOneErrorEach)
{
	AddEntity(40, false);
	PaintableBlockWriter::Block oNotSpawner = Block({2});
	oNotSpawner.m_vecSpawners = {40};
	// The faults, in order: instance 99 is beyond the twelve, instance 10 is the tree, and entity
	// 40 was added as something other than a spawner.
	LoadBlocks(PaintableBlockWriter::Write({Block({0}), Block({1, 99}), Block({3, 10}), oNotSpawner}));
	ASSERT_EQ(Errors().size(), 3u);
	EXPECT_NE(Errors()[0].find("names instance 99"), std::string::npos);
	EXPECT_NE(Errors()[1].find("not a building"), std::string::npos);
	EXPECT_NE(Errors()[2].find("not a civilian spawner"), std::string::npos);
	// A refused block stays in the list with no buildings, so the blocks after it keep their
	// index.
	EXPECT_EQ(m_pManager->GetPaintableBlock(1)->m_uiNumBuildings, 0);
	// Instance 1 is valid, but its block is refused as a whole, so the building must not point to
	// it.
	EXPECT_EQ(Building(1)->GetBlock(0), nullptr);
	EXPECT_EQ(Building(3)->GetBlock(0), nullptr);
	EXPECT_EQ(Building(0)->GetBlock(0), m_pManager->GetPaintableBlock(0));
	// A bad spawner costs the block that spawner, not its buildings.
	EXPECT_EQ(Building(2)->GetBlock(0), m_pManager->GetPaintableBlock(3));
}

TEST_F(ABuildingManagerTest, ABlockListOutsideItsFileIsRefused)
{
	VarenFormats::RecordImage oImage = PaintableBlockWriter::Write({Block({0})});
	// One block was written, so a list of this size runs past the end of the data and is dropped
	// as a whole.
	oImage.PatchWord(4, 1000);
	LoadBlocks(oImage);
	EXPECT_EQ(m_pManager->GetNumPaintableBlocks(), 0);
	EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(ABuildingManagerTest, BlockListsThatShareBytesWithTheRecordsAreRefused)
{
	// Entries are rewritten as buildings: entries over the header would rewrite its count.
	VarenFormats::RecordImage oEntriesOnHeader = PaintableBlockWriter::Write({Block({0, 1})});
	// Points the block's entries at offset 0, where the header lies.
	oEntriesOnHeader.PatchPointer(16 + 16, 0);
	LoadBlocks(oEntriesOnHeader);
	ASSERT_EQ(Errors().size(), 1u);
	EXPECT_NE(Errors()[0].find("overlaps the block records"), std::string::npos);
	EXPECT_EQ(m_pManager->GetPaintableBlock(0)->m_uiNumBuildings, 0);
	EXPECT_EQ(m_pManager->GetNumPaintableBlocks(), 1);
}

TEST_F(ABuildingManagerTest, BlocksOverTheirHeaderAreRefused)
{
	VarenFormats::RecordImage oBlocksOnHeader = PaintableBlockWriter::Write({Block({0})});
	// Here the records themselves start at the header, so no block is kept. Overlapping entries,
	// as in the test above, cost one block its buildings but leave the list in place.
	oBlocksOnHeader.PatchPointer(0, 0);
	LoadBlocks(oBlocksOnHeader);
	EXPECT_EQ(m_pManager->GetNumPaintableBlocks(), 0);
	EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(ABuildingManagerTest, BlocksAreNeverFixedUpTwice)
{
	LoadBlocks(PaintableBlockWriter::Write({Block({0, 1})}));
	ASSERT_EQ(m_pManager->GetNumPaintableBlocks(), 1);
	m_pManager->Deinit();
	m_pManager->Init(12, 4);
	// The same memory is loaded again. Deinit does not turn the entries back into file data, so a
	// second fix-up would treat them as something they no longer are.
	m_pManager->LoadPaintableBlocks(&m_oBlocksVRB);
	EXPECT_EQ(m_pManager->GetNumPaintableBlocks(), 0);
	ASSERT_EQ(Errors().size(), 1u);
	EXPECT_NE(Errors()[0].find("set up before"), std::string::npos);
}

TEST_F(ABuildingManagerTest, RankedPickTakesTheBestRankNearThePositionFirst)
{
	// Ranks are instance index % 4: rank 1 at instances 1, 5 and 9.
	m_oN.m_bTarget = false;
	Varen::TVector4 vNear(50, 0, 0, 1);
	Varen::TRandom oRandom(7);
	// Within 15 of x = 50, building 5 is the only one of rank 1; the others of that rank stand at
	// 10 and 90.
	EXPECT_EQ(m_pManager->PickRankedBuilding(0, vNear, 15.0f, &oRandom), Building(5));

	std::set<ABuildingInstance*> setPicked;
	for (TUINT32 uiSeed = 1; uiSeed <= 30; uiSeed++) {
		// Two generators with one seed must lead to the same pick, which shows that the choice
		// depends on the generator passed in.
		Varen::TRandom oFirst(uiSeed), oSecond(uiSeed);
		ABuildingInstance* pPick = m_pManager->PickRankedBuilding(0, vNear, 0.0f, &oFirst);
		EXPECT_EQ(pPick, m_pManager->PickRankedBuilding(0, vNear, 0.0f, &oSecond));
		setPicked.insert(pPick);
	}
	// A radius of 0 sets no limit: over the thirty seeds all three buildings of the rank come up,
	// near or far.
	EXPECT_EQ(setPicked, (std::set<ABuildingInstance*>{Building(1), Building(5), Building(9)}));
	// A pick can fail, so callers have to be ready for null.
	EXPECT_EQ(m_pManager->PickRankedBuilding(7, vNear, 0.0f, &oRandom), nullptr);
}

TEST_F(ABuildingManagerTest, MultiplayerStartOwnersFollowTheSlots)
{
	m_oN.m_aHeroes[1].m_iMPColour = 7;
	Instance(0)->mpStartSlot = 1;
	Instance(1)->mpStartSlot = 2;
	Instance(2)->mpStartSlot = 3;
	Instance(3)->mpStartSlot = 5;
	// Slots count from 1 and the player arguments follow in order: slot 1 gives player 0 and slot
	// 2 player 1. Slot 3 has -1 and slot 5 has no argument, so those buildings stay unowned and
	// the result is 2.
	EXPECT_EQ(m_pManager->ApplyMPStartOwners(0, 1, -1, 3), 2);
	EXPECT_EQ(Building(0)->GetMultiplayerOwner(), 0);
	EXPECT_EQ(Building(0)->GetCurrentColour(), 5);
	EXPECT_EQ(Building(1)->GetMultiplayerOwner(), 1);
	EXPECT_EQ(Building(1)->GetCurrentColour(), 7);
	EXPECT_EQ(Building(1)->GetAmbientColour(), m_oN.GetBrightColour(7));
	EXPECT_EQ(Building(2)->GetMultiplayerOwner(), -1);
	EXPECT_EQ(Building(3)->GetCurrentColour(), 0);
}

// The game status's multiplayer starts and targets go through the manager.
TEST_F(ABuildingManagerTest, GameStatusPaintsAssignsAndPicksThroughTheManager)
{
	AGameStatusNeighbours oStatus;
	oStatus.PaintAllBuildings(4, 0xFF808080);
	EXPECT_EQ(Building(2)->GetCurrentColour(), 4);
	// The colour passed in is shown as it is, not the bright colour that belongs to index 4.
	EXPECT_EQ(Building(2)->GetAmbientColour(), 0xFF808080u);

	Instance(0)->mpStartSlot = 1;
	const TINT aiPlayers[4] = {0, -1, -1, -1};
	EXPECT_EQ(oStatus.AssignQuarters(aiPlayers), 1);
	EXPECT_EQ(Building(0)->GetMultiplayerOwner(), 0);

	m_oN.m_bTarget = false;
	ABuildingInstance* pTarget = oStatus.FindTargetBuilding(Varen::TVector4(50, 0, 0, 1), 15.0f, 4);
	ASSERT_EQ(pTarget, Building(5));
	// An owner is set beforehand so that the check below can see PaintTarget clear it.
	pTarget->m_iMultiplayerOwner = 2;
	oStatus.PaintTarget(pTarget, 3);
	EXPECT_EQ(pTarget->GetMultiplayerOwner(), -1);
	EXPECT_EQ(pTarget->GetCurrentColour(), 3);
	EXPECT_EQ(pTarget->GetAmbientColour(), m_oN.GetBrightColour(3));
}

TEST_F(ABuildingManagerTest, UpdateRecordPoolRefusesWhenEmpty)
{
	// The same instance may be added again and again, and each call takes a record of its own.
	for (int i = 0; i < ABuildingManager::MAX_UPDATE_INSTANCES; i++) EXPECT_TRUE(m_pManager->AddUpdateInstance(Instance(10)));
	// The capture must be in place before the refused call, so that its assertion is recorded.
	VarenTest::AssertCapture oCapture;
	EXPECT_FALSE(m_pManager->AddUpdateInstance(Instance(10)));
	EXPECT_TRUE(oCapture.Saw("m_FreeUpdateInstanceList"));
	m_pManager->ResetAll();
	EXPECT_EQ(m_pManager->GetNumFreeUpdateInstances(), ABuildingManager::MAX_UPDATE_INSTANCES);
}

TEST(ABuildingManagerFormat, BlockMessageFormatsNeedTextNumberTextNumber)
{
	// The message is always filled with text, number, text, number. A format that asks for other
	// types or another order would read the wrong arguments.
	EXPECT_TRUE(ABuildingManager::IsBlockMessageFormat(u"%s block: %d %s, %d points"));
	// %% takes no argument, and plain flags and widths do not change what is read, so both are
	// allowed.
	EXPECT_TRUE(ABuildingManager::IsBlockMessageFormat(u"100%% %-8s %3d %S %d"));
	EXPECT_FALSE(ABuildingManager::IsBlockMessageFormat(u"%s %d %s"));
	EXPECT_FALSE(ABuildingManager::IsBlockMessageFormat(u"%d %s %d %s"));
	EXPECT_FALSE(ABuildingManager::IsBlockMessageFormat(u"%s %d %s %d %s"));
	// The star would take one more int from the arguments and shift those after it.
	EXPECT_FALSE(ABuildingManager::IsBlockMessageFormat(u"%s %*d %s %d"));
	// This asks for a 64-bit number where an int is passed.
	EXPECT_FALSE(ABuildingManager::IsBlockMessageFormat(u"%s %lld %s %d"));
	// %n writes through a pointer, and none is passed.
	EXPECT_FALSE(ABuildingManager::IsBlockMessageFormat(u"%s %n %s %d"));
}

TEST(ABuildingManagerFormat, BlockTextsStayInsideTheirBuffer)
{
	TWCHAR szText[ABuildingManager::BLOCK_MESSAGE_SIZE];
	EXPECT_TRUE(ABuildingManager::FormatBlockText(szText, ABuildingManager::BLOCK_MESSAGE_SIZE, u"%s: %d %s, %d",
	                                              u"Park", 2, u"colours", 80));
	EXPECT_EQ(std::u16string(szText), u"Park: 2 colours, 80");

	const std::u16string strLong(400, u'x');
	TWCHAR szGuarded[ABuildingManager::BLOCK_MESSAGE_SIZE + 8];
	// The eight units behind the buffer get a marker value, so that a write past the end shows up.
	std::fill(std::begin(szGuarded), std::end(szGuarded), TWCHAR(0x7777));
	ABuildingManager::FormatBlockText(szGuarded, ABuildingManager::BLOCK_MESSAGE_SIZE, u"%s %d %s %d", strLong.c_str(), 1,
	                                  u"colour", 4);
	// The text is cut to leave room for the terminator, hence one less than the buffer's size.
	EXPECT_EQ(std::u16string(szGuarded).size(), size_t(ABuildingManager::BLOCK_MESSAGE_SIZE - 1));
	for (int i = ABuildingManager::BLOCK_MESSAGE_SIZE; i < ABuildingManager::BLOCK_MESSAGE_SIZE + 8; i++)
		EXPECT_EQ(szGuarded[i], TWCHAR(0x7777));

	EXPECT_FALSE(ABuildingManager::FormatBlockText(szText, ABuildingManager::BLOCK_MESSAGE_SIZE, u"%d %d %d %d", u"Park", 2,
	                                               u"colours", 80));
	// A refused format empties the buffer, so the text from the first call above does not linger.
	EXPECT_EQ(szText[0], 0);
}

// Has no city of its own, because the test needs one sized to the pool.
class ABuildingManagerChainPoolTest : public BuildingFixture
{
};

TEST_F(ABuildingManagerChainPoolTest, AFullChainQueueLeavesTheRestOut)
{
	std::vector<TerrainBuilder::InstanceSpec> vecCity;
	std::vector<uint32_t> vecChain;
	// The touched building is painted without a queue record, so MAX_JELLY_INSTANCES + 1 want one:
	// a single building too many.
	for (int i = 0; i < ABuildingManager::MAX_JELLY_INSTANCES + 2; i++) {
		vecCity.push_back(BuildingSpec(i));
		vecChain.push_back(uint32_t(i));
	}
	CreateCity(vecCity);
	LoadBlocks(PaintableBlockWriter::Write({Block(vecChain, 7)}));
	VarenTest::AssertCapture oCapture;
	Touch(0, 0);
	Tick(1.0f / 60.0f);
	// The building without a record is left out, while those already queued stay queued.
	EXPECT_EQ(m_pManager->GetNumPendingChainPaints(), ABuildingManager::MAX_JELLY_INSTANCES);
	EXPECT_TRUE(oCapture.Saw("m_oFreeJellyInstances"));
}

} // namespace
} // namespace BuildingTest
