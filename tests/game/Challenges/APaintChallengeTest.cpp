// The paint challenge over real buildings, landmarks and trees on terrain instance records and
// the game status's real glint operations: which targets start done and carry glints, the
// one-go rule, colour matching, billboards, tree glints by distance, the glint-slot floor,
// locked buildings, success, reset and the percentage.
#include <gtest/gtest.h>

#include <vector>

#include "game/Challenges/APaintChallenge.h"
#include "tests/game/Challenges/KindTestSupport.h"

namespace {

using namespace VarenFormats;
using ChallengeTest::Challenge;
using Varen::TVector4;

// This number returns in the expected log lines, such as "status 4" and "succeeded 4".
constexpr int kPaintGUID = 4;

class APaintChallengeTest : public KindTest::KindFixture
{
protected:
	// A paint challenge over the instances with their wanted colours.
	APaintChallenge& BuildPaint(const std::vector<int32_t>& a_rvecInstances, const std::vector<int32_t>& a_rvecWanted,
	                            uint32_t a_uiFlags = 0, int32_t a_iGUID = kPaintGUID)
	{
		ChallengeSpec oSpec = Challenge(CHALLENGEKIND_Paint, a_iGUID, 60);
		oSpec.m_vecTargets = a_rvecInstances;
		oSpec.m_vecTargetValues = a_rvecWanted;
		oSpec.m_uiFlags = a_uiFlags;
		return Build<APaintChallenge, PaintChallengeData>(oSpec);
	}

	// Reads the done mark straight from the challenge's record. The index is the target's position
	// in the list, not its terrain instance number.
	int Done(APaintChallenge& a_rPaint, int a_iTarget)
	{
		return reinterpret_cast<PaintChallengeData*>(a_rPaint.GetData())->m_pTargets.Get()[a_iTarget].m_iDone;
	}

	// The building takes the colour and tells the challenge, as painting does.
	static void Paint(APaintChallenge& a_rPaint, ABuildingInstance* a_pBuilding, TUINT8 a_uiColour)
	{
		// The colour has to be stored before the call, because the notification passes only the
		// building and no colour.
		a_pBuilding->m_uiCurrentColour = a_uiColour;
		a_rPaint.OnBuildingColourChanged(a_pBuilding);
	}
};

TEST_F(APaintChallengeTest, StartCountsTheDoneTargetsAndGlintsTheOthersFromSlot89Down)
{
	ABuildingInstance* pUnpainted = m_oKinds.AddBuilding(1, 0);
	ABuildingInstance* pPainted = m_oKinds.AddBuilding(2, 4);
	ATreeInstance* pTree = m_oKinds.AddTree(3, 16, TVector4(0, 0, 0, 1));
	ABuildingInstance* pAnyColour = m_oKinds.AddBuilding(4, 5);
	APaintChallenge& rPaint = BuildPaint({1, 2, 3, 4, -1}, {4, 4, 2, -1, 7});
	EXPECT_EQ(m_oKinds.Count("prepare tree"), 1);
	// Empties the log, so that the lines written while building do not mix with those of the
	// start.
	m_oKinds.Take();

	Run(rPaint);
	// A slot follows from the position in the list, 89 minus the index: the five entries start
	// with 89, 88, 87 and 86 for the first four. The last entry has no instance, and no 85 turns
	// up in the pool.
	EXPECT_EQ(pUnpainted->m_iGlintIndex, 89);
	EXPECT_EQ(pPainted->m_iGlintIndex, -1);
	EXPECT_EQ(pAnyColour->m_iGlintIndex, -1);
	EXPECT_EQ(pTree->GetGlintSlot(), -1);
	// The done building's slot, the tree's slot and the second done building's go to the pool.
	EXPECT_EQ(m_oKinds.m_vecFreeGlints, (std::vector<TINT>{88, 87, 86}));
	EXPECT_EQ(m_oKinds.m_mapWanted[pUnpainted], 4);
	// A target without an instance is done from the start.
	EXPECT_EQ(std::vector<int>({Done(rPaint, 0), Done(rPaint, 1), Done(rPaint, 2), Done(rPaint, 3), Done(rPaint, 4)}),
	          std::vector<int>({0, 1, 0, 1, 1}));
	// Three of five are done: building 2 has its colour 4, building 4 has colour 5 where any
	// colour will do, and the last entry has no instance. That is also the 60 percent below.
	// Targets done at the start write no "count" lines.
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"finish transitions", "status 4", "progress 3/5"}));
	EXPECT_EQ(rPaint.GetPercentComplete(), 60);
}

TEST_F(APaintChallengeTest, WithoutFreePaintingThePaintingMustBeDoneInOneGo)
{
	const struct
	{
		const char* m_szCase;
		uint32_t m_uiFlags;
		bool m_bPaintTarget;
		bool m_bFreeWhilePainting;
		// When the failure is expected: "change" during the colour notification, "update" in the
		// update after it, and null for no failure at all.
		const char* m_szFailedAt;
	} aCases[] = {
	    {"target painted, then rolling on: fails at the next update", 0, true, false, "update"},
	    {"a non-target changing colour while rolling fails at once", 0, false, true, "change"},
	    {"a target changing colour while rolling fails at once", 0, true, true, "change"},
	    {"free painting lets the hero roll on", ChallengeData::DATA_FreePainting, true, false, nullptr},
	    {"free painting ignores changes while rolling", ChallengeData::DATA_FreePainting, false, true, nullptr},
	};
	int iIndex = 10;
	int iGUID = 20;
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szCase);
		ABuildingInstance* pTarget = m_oKinds.AddBuilding(iIndex, 0);
		// A second target that is never painted keeps the goals unmet, so painting the first one
		// cannot end the case in success.
		m_oKinds.AddBuilding(iIndex + 1, 0);
		ABuildingInstance* pOther = m_oKinds.AddBuilding(iIndex + 2, 0);
		APaintChallenge& rPaint = BuildPaint({iIndex, iIndex + 1}, {3, 3}, rCase.m_uiFlags, iGUID);
		// Built before the GUID is raised, so it names this case's challenge. Each case uses three
		// new instances and its own GUID, for example 10 to 12 with GUID 20 and then 13 to 15 with
		// 21.
		const std::string strFailed = "failed " + std::to_string(iGUID);
		iIndex += 3;
		iGUID++;
		Run(rPaint);
		// Sets whether the hero is rolling at the moment of the colour change; the assignment
		// further down makes him roll for the update in every case.
		m_oKinds.m_bHeroFree = rCase.m_bFreeWhilePainting;
		m_oKinds.Take();
		Paint(rPaint, rCase.m_bPaintTarget ? pTarget : pOther, 3);
		const bool bFailedAtChange = m_oKinds.Count(strFailed) == 1;
		m_oKinds.m_bHeroFree = TTRUE;
		rPaint.Update(ChallengeTest::FrameTime());
		// The log still holds a failure from the change, so that case is excluded here. Otherwise
		// one early failure would count for both moments.
		const bool bFailedAtUpdate = !bFailedAtChange && m_oKinds.Count(strFailed) == 1;
		const std::string strExpected = rCase.m_szFailedAt != nullptr ? rCase.m_szFailedAt : "";
		EXPECT_EQ(bFailedAtChange, strExpected == "change");
		EXPECT_EQ(bFailedAtUpdate, strExpected == "update");
		// The next case has to start with the hero not rolling.
		m_oKinds.m_bHeroFree = TFALSE;
	}
}

TEST_F(APaintChallengeTest, AnyColourTakesAllButWhiteAndInkAndARepaintCountsDown)
{
	const struct
	{
		TINT m_iWanted;
		TINT m_iColour;
		bool m_bMatches;
	} aCases[] = {{-1, 0, false}, {-1, 16, false}, {-1, 1, true}, {-1, 15, true}, {6, 6, true}, {6, 5, false}, {0, 0, true}};
	for (const auto& rCase : aCases)
		EXPECT_EQ(APaintChallenge::MatchesColour(rCase.m_iWanted, rCase.m_iColour), rCase.m_bMatches)
		    << "wanted " << rCase.m_iWanted << ", colour " << rCase.m_iColour;

	ABuildingInstance* pBuilding = m_oKinds.AddBuilding(1, 0);
	m_oKinds.AddBuilding(2, 0);
	APaintChallenge& rPaint = BuildPaint({1, 2}, {-1, -1}, ChallengeData::DATA_FreePainting);
	Run(rPaint);
	EXPECT_EQ(pBuilding->m_iGlintIndex, 89);
	m_oKinds.Take();

	Paint(rPaint, pBuilding, 9);
	EXPECT_EQ(Done(rPaint, 0), 1);
	EXPECT_TRUE(rPaint.HasPaintedSomething());
	// The glint goes and its slot returns to the pool.
	EXPECT_EQ(pBuilding->m_iGlintIndex, -1);
	EXPECT_EQ(m_oKinds.m_vecFreeGlints.back(), 89);
	// Colour 16 does not satisfy "any colour", so the target goes back to not done and the
	// progress falls from 1/2 to 0/2.
	Paint(rPaint, pBuilding, 16);
	EXPECT_EQ(Done(rPaint, 0), 0);
	// The number in the "count" lines is the wanted value -1, not the painted colours 9 and 16.
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"count -1 up", "progress 1/2", "count -1 down", "progress 0/2"}));
	// The new glint is not given during the notification. The flag leaves it to a later update.
	EXPECT_TRUE(pBuilding->m_uiFlags & APaintChallenge::FLAG_GlintPending);
}

// A target that loses its colour is glinted again by the update once its colour change is over.
TEST_F(APaintChallengeTest, AnUndoneTargetIsGlintedAgainAfterItsTransition)
{
	ABuildingInstance* pBuilding = m_oKinds.AddBuilding(1, 0);
	APaintChallenge& rPaint = BuildPaint({1}, {3}, ChallengeData::DATA_FreePainting);
	Run(rPaint);
	// Colour 2 does not match the wanted 3, yet the glint still goes at the change. The updates
	// below have to bring it back.
	Paint(rPaint, pBuilding, 2);
	EXPECT_EQ(pBuilding->m_iGlintIndex, -1);
	// While the building is in transition the update must leave it without a glint; once the set
	// is cleared, the next update gives slot 89 back and clears the pending flag.
	m_oKinds.m_setInTransition.insert(pBuilding);
	rPaint.Update(ChallengeTest::FrameTime());
	EXPECT_EQ(pBuilding->m_iGlintIndex, -1);
	m_oKinds.m_setInTransition.clear();
	rPaint.Update(ChallengeTest::FrameTime());
	EXPECT_EQ(pBuilding->m_iGlintIndex, 89);
	EXPECT_FALSE(pBuilding->m_uiFlags & APaintChallenge::FLAG_GlintPending);
}

TEST_F(APaintChallengeTest, ABillboardIsDoneAtItsFirstChangeWhateverTheColour)
{
	ALandmarkInstance* pBillboard = m_oKinds.AddLandmark(5);
	m_oKinds.m_setBillboards.insert(pBillboard);
	m_oKinds.AddBuilding(6, 0);
	APaintChallenge& rPaint = BuildPaint({5, 6}, {4, 4}, ChallengeData::DATA_FreePainting);
	Run(rPaint);
	EXPECT_EQ(Done(rPaint, 0), 0);
	// Colour 0 does not match the wanted 4, so it is the change itself that marks the billboard
	// done.
	Paint(rPaint, pBillboard, 0);
	EXPECT_EQ(Done(rPaint, 0), 1);

	// A completed billboard is done at the start.
	pBillboard->m_uiFlags |= ALandmarkInstance::Flags_Completed;
	rPaint.Reset(TTRUE);
	Run(rPaint);
	EXPECT_EQ(Done(rPaint, 0), 1);
	EXPECT_EQ(pBillboard->m_iGlintIndex, -1);
}

TEST_F(APaintChallengeTest, TreesNearTheCameraTakeFreeGlintSlots)
{
	// Trees at 150 (x) and 150 (z) units, one at 250, one near but out of view; the camera at 0.
	ATreeInstance* pNear = m_oKinds.AddTree(1, 16, TVector4(150, 0, 0, 1));
	ATreeInstance* pNearZ = m_oKinds.AddTree(2, 16, TVector4(0, 90, 150, 1));
	ATreeInstance* pFar = m_oKinds.AddTree(3, 16, TVector4(250, 0, 0, 1));
	ATreeInstance* pHidden = m_oKinds.AddTree(4, 16, TVector4(10, 0, 0, 1));
	m_oKinds.m_setTreesOutOfView.insert(pHidden);
	APaintChallenge& rPaint = BuildPaint({1, 2, 3, 4}, {3, 3, 3, 3}, ChallengeData::DATA_FreePainting);
	Run(rPaint);
	// No tree takes a slot at the start: all four go to the pool, and only updates hand them out.
	EXPECT_EQ(m_oKinds.m_vecFreeGlints, (std::vector<TINT>{89, 88, 87, 86}));
	// One slot only: the first near tree takes it.
	m_oKinds.m_vecFreeGlints = {50};
	rPaint.Update(ChallengeTest::FrameTime());
	EXPECT_EQ(pNear->GetGlintSlot(), 50);
	EXPECT_EQ(pNearZ->GetGlintSlot(), -1);
	EXPECT_EQ(pFar->GetGlintSlot(), -1);
	EXPECT_EQ(pHidden->GetGlintSlot(), -1);
	// Slots are taken from the back of the pool, so the second near tree gets 52. Slot 51 stays
	// free because the far tree and the hidden one do not qualify.
	m_oKinds.m_vecFreeGlints = {51, 52};
	rPaint.Update(ChallengeTest::FrameTime());
	EXPECT_EQ(pNearZ->GetGlintSlot(), 52);
	EXPECT_EQ(m_oKinds.m_vecFreeGlints, (std::vector<TINT>{51}));

	// Moving away gives the slot back; painting the tree the wanted colour does too.
	m_oKinds.m_mapTreePositions[pNear] = TVector4(201, 0, 0, 1);
	rPaint.Update(ChallengeTest::FrameTime());
	EXPECT_EQ(pNear->GetGlintSlot(), -1);
	EXPECT_EQ(m_oKinds.m_vecFreeGlints, (std::vector<TINT>{51, 50}));
	m_oKinds.Take();
	// The new colour must be in place before the notification, which passes only the tree. The
	// slot then returns at once, without waiting for an update.
	m_oKinds.m_mapTreeColours[pNearZ] = 3;
	rPaint.OnTreeColourChanged(pNearZ);
	EXPECT_EQ(pNearZ->GetGlintSlot(), -1);
	EXPECT_EQ(m_oKinds.m_vecFreeGlints.back(), 52);
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"count 3 up", "progress 1/4"}));
}

// 82 slots (89 down to 8) hold the glints of building and landmark targets; more targets go
// without, and no slot below 8 ever reaches the pool.
TEST_F(APaintChallengeTest, GlintsStopAtTheSlotFloor)
{
	std::vector<int32_t> vecInstances;
	std::vector<ABuildingInstance*> vecBuildings;
	// The 85 buildings are 82 that get slots, two unpainted ones that go without and one that is
	// already painted.
	for (int i = 0; i < 85; i++) {
		// The last target is painted already: its slot would be 5.
		vecBuildings.push_back(m_oKinds.AddBuilding(i, i == 84 ? 3 : 0));
		vecInstances.push_back(i);
	}
	APaintChallenge& rPaint = BuildPaint(vecInstances, std::vector<int32_t>(85, 3), ChallengeData::DATA_FreePainting);
	Run(rPaint);
	EXPECT_EQ(vecBuildings[0]->m_iGlintIndex, 89);
	// Index 81 gives 89 - 81 = 8, the lowest slot handed out.
	EXPECT_EQ(vecBuildings[81]->m_iGlintIndex, 8);
	EXPECT_EQ(vecBuildings[82]->m_iGlintIndex, -1);
	EXPECT_EQ(vecBuildings[83]->m_iGlintIndex, -1);
	EXPECT_TRUE(m_oKinds.m_vecFreeGlints.empty());
}

TEST_F(APaintChallengeTest, LockedBuildingsOpenAtTheStartAndLockAgainOnReset)
{
	ABuildingInstance* pBuilding = m_oKinds.AddBuilding(1, 0);
	APaintChallenge& rPaint = BuildPaint({1}, {2}, ChallengeData::DATA_LockedBuildings | ChallengeData::DATA_FreePainting);
	// The lock is already on after building, before any start.
	EXPECT_TRUE(pBuilding->GetFlags() & ABuildingInstance::Flags_Locked);
	Run(rPaint);
	EXPECT_FALSE(pBuilding->GetFlags() & ABuildingInstance::Flags_Locked);
	rPaint.Reset(TTRUE);
	EXPECT_TRUE(pBuilding->GetFlags() & ABuildingInstance::Flags_Locked);
	EXPECT_EQ(pBuilding->GetCurrentColour(), 0);
}

TEST_F(APaintChallengeTest, EveryTargetDoneSucceedsAndTheEndClearsTheGlints)
{
	ABuildingInstance* pBuilding = m_oKinds.AddBuilding(1, 0);
	ATreeInstance* pTree = m_oKinds.AddTree(2, 16, TVector4(5, 0, 0, 1));
	APaintChallenge& rPaint = BuildPaint({1, 2}, {2, -1});
	Run(rPaint);
	rPaint.Update(ChallengeTest::FrameTime());
	// The tree is second in the list, so its slot 88 went to the pool at the start. The update
	// hands it out because the tree stands only 5 units away.
	EXPECT_EQ(pTree->GetGlintSlot(), 88);
	EXPECT_FALSE(rPaint.AreGoalsMet());
	Paint(rPaint, pBuilding, 2);
	m_oKinds.m_mapTreeColours[pTree] = 7;
	rPaint.OnTreeColourChanged(pTree);
	EXPECT_TRUE(rPaint.AreGoalsMet());
	EXPECT_EQ(rPaint.GetPercentComplete(), 100);
	m_oKinds.Take();
	// Meeting the goals reports nothing by itself: success is logged by the next update.
	rPaint.Update(ChallengeTest::FrameTime());
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"succeeded 4"}));

	rPaint.OnEnd();
	// The end withdraws the wanted colour from the building and empties the pool, including the
	// slots that the finished targets had given back.
	EXPECT_EQ(m_oKinds.m_mapWanted[pBuilding], APaintChallenge::NO_WANTED_COLOUR);
	EXPECT_TRUE(m_oKinds.m_vecFreeGlints.empty());
	rPaint.Reset(TTRUE);
	EXPECT_EQ(Done(rPaint, 0), 0);
	EXPECT_FALSE(rPaint.HasPaintedSomething());
	// The -1 is the value listed for the tree, meaning any colour. Both lookups show that the
	// record keeps its wanted colours through the end and the reset.
	EXPECT_EQ(rPaint.GetWantedColour(m_oKinds.Instance(2)), -1);
	EXPECT_EQ(rPaint.GetWantedColour(m_oKinds.Instance(1)), 2);
}

TEST_F(APaintChallengeTest, GlintsCanBeSwitchedOffAndOnAgain)
{
	ABuildingInstance* pUndone = m_oKinds.AddBuilding(1, 0);
	m_oKinds.AddBuilding(2, 5);
	m_oKinds.AddTree(3, 16, Varen::TVector4(5, 0, 0, 1));
	APaintChallenge& rPaint = BuildPaint({1, 2, 3}, {5, 5, 5});
	Run(rPaint);
	// The switch is static, so it is shared between paint challenges and not kept per object. The
	// second toggle below leaves it on again for whatever runs next.
	rPaint.ToggleGlints();
	EXPECT_FALSE(APaintChallenge::AreGlintsOn());
	EXPECT_EQ(pUndone->m_iGlintIndex, -1);
	EXPECT_TRUE(m_oKinds.m_vecFreeGlints.empty());
	// Without glints the update gives none.
	rPaint.Update(ChallengeTest::FrameTime());
	EXPECT_TRUE(m_oKinds.m_vecFreeGlints.empty());
	rPaint.ToggleGlints();
	EXPECT_TRUE(APaintChallenge::AreGlintsOn());
	EXPECT_EQ(pUndone->m_iGlintIndex, 89);
	// Switching on again is not quite a repeat of the start: the building gets 89 and the tree's
	// 87 returns to the pool, but the done building's 88 does not.
	EXPECT_EQ(m_oKinds.m_vecFreeGlints, (std::vector<TINT>{87}));
}

TEST_F(APaintChallengeTest, NoTargetsIsAllDone)
{
	APaintChallenge& rPaint = BuildPaint({}, {});
	// With an empty list there is nothing to divide by, and the result is 100 even before the
	// start. The first update then reports success.
	EXPECT_EQ(rPaint.GetPercentComplete(), 100);
	Run(rPaint);
	m_oKinds.Take();
	rPaint.Update(ChallengeTest::FrameTime());
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"succeeded 4"}));
}

} // namespace
