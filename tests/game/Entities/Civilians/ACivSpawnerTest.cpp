/*
 * Drives a door that lets civilians out, from its static slot and path arithmetic up to whole
 * releases in a small level. The fixture builds a door linked to two waypoint paths; a test
 * activates it and steps frames, in which the manager, the spawner and the civilians are updated.
 * Freeing civilians then raises the spawner's count, and the eighth brings the bonus and sends
 * them off on the paths. Slots are packed from 0, so the active count is also the index of the
 * next slot to fill. A slot's record can outlive its civilian, which goes back to the pool while
 * the door is out of view.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Math/TMatrix44.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/ACivSpawner.h"
#include "game/Entities/ACiv.h"
#include "game/Entities/APlatformManager.h"
#include "game/Entities/ASpawnedCivManager.h"
#include "game/Entities/AWaypointData.h"
#include "tests/game/Entities/Civilians/SpawnedCivTestSupport.h"

using Varen::TMatrix44;
using Varen::TVector4;

namespace {

constexpr float PI = 3.14159265f;

TEST(ACivSpawnerSlotsTest, EightSlotsFanOutInFrontOfTheDoorAtThreeDepths)
{
	// A door at (10, 2, -30) turned a quarter turn about y: its z axis is world +x, so "in front"
	// (its -z) is world -x.
	TMatrix44 oDoor = TMatrix44::IDENTITY;
	// Only the x and z axes change. With y left alone, x cross y still gives z, so the matrix
	// stays a pure rotation.
	oDoor.AsBasisVector4(0) = TVector4(0.0f, 0.0f, -1.0f, 0.0f);
	oDoor.AsBasisVector4(2) = TVector4(1.0f, 0.0f, 0.0f, 0.0f);
	oDoor.SetTranslation(TVector4(10.0f, 2.0f, -30.0f, 1.0f));
	// The depths repeat 6, 15, 12 by slot modulo 3, so neighbours in the fan never stand at the
	// same distance from the door.
	const float afDistance[8] = {6.0f, 15.0f, 12.0f, 6.0f, 15.0f, 12.0f, 6.0f, 15.0f};
	for (int i = 0; i < ACivSpawner::CIVSPAWNER_MAXCIVCOUNT; i++) {
		TVector4 vAt, vDirection;
		ACivSpawner::GetSlotPlacement(oDoor, i, vAt, vDirection);
		// The door's z axis turned about y by (0.5 - i/7) x pi/2 + pi: x' = x cos a + z sin a,
		// z' = z cos a - x sin a with (x, z) = (1, 0).
		const float fAngle = (0.5f - float(i) / 7.0f) * PI * 0.5f + PI;
		// Slot 0 has the angle 45 + 180 = 225 degrees, which gives the direction (-0.7071, 0,
		// 0.7071). At depth 6 it stands near (5.76, 2, -25.76).
		const TVector4 vExpected(std::cos(fAngle), 0.0f, -std::sin(fAngle), 1.0f);
		EXPECT_NEAR(vDirection.x, vExpected.x, 1e-5f) << "slot " << i;
		EXPECT_NEAR(vDirection.z, vExpected.z, 1e-5f) << "slot " << i;
		EXPECT_FLOAT_EQ(vDirection.w, 1.0f);
		// Slots 0 and 7 lie exactly on the 45 degree limit, where x is -0.70711. The shortened
		// constant leaves them a small margin for rounding.
		EXPECT_LE(vDirection.x, -0.7071f) << "within 45 degrees of the door's -z, slot " << i;
		EXPECT_NEAR(vAt.x, 10.0f + vExpected.x * afDistance[i], 1e-4f) << "slot " << i;
		EXPECT_FLOAT_EQ(vAt.y, 2.0f);
		EXPECT_NEAR(vAt.z, -30.0f + vExpected.z * afDistance[i], 1e-4f) << "slot " << i;
	}
	// The fan is symmetric: slot 0 and slot 7 lie at mirrored angles.
	TVector4 vAt0, vDir0, vAt7, vDir7;
	ACivSpawner::GetSlotPlacement(oDoor, 0, vAt0, vDir0);
	ACivSpawner::GetSlotPlacement(oDoor, 7, vAt7, vDir7);
	// Slot 7 has the angle -45 + 180 = 135 degrees, so its z is -0.7071 against slot 0's +0.7071.
	EXPECT_NEAR(vDir0.z, -vDir7.z, 1e-5f);
	EXPECT_NEAR(vDir0.z, std::sin(PI / 4.0f), 1e-5f) << "slot 0 at 45 degrees";
}

TEST(ACivSpawnerSlotsTest, FreedCiviliansShareTheLinkedPathsAndNoneIsSentPastTheLast)
{
	struct Case
	{
		int m_iPaths;
		std::vector<int> m_vecPaths;
	};
	// Each path takes 8 / paths slots in whole numbers, at least one, and the last path takes the
	// remainder. With 3 paths that is 2 each, so slots 6 and 7 would reach path 3 and are held at
	// path 2. With 9 paths the ninth gets nobody.
	const Case aCases[] = {
		{1, {0, 0, 0, 0, 0, 0, 0, 0}},
		{2, {0, 0, 0, 0, 1, 1, 1, 1}},
		{3, {0, 0, 1, 1, 2, 2, 2, 2}},
		{4, {0, 0, 1, 1, 2, 2, 3, 3}},
		{5, {0, 1, 2, 3, 4, 4, 4, 4}},
		{8, {0, 1, 2, 3, 4, 5, 6, 7}},
		{9, {0, 1, 2, 3, 4, 5, 6, 7}},
	};
	for (const Case& rCase : aCases) {
		std::vector<int> vecPaths;
		for (int i = 0; i < ACivSpawner::CIVSPAWNER_MAXCIVCOUNT; i++)
			vecPaths.push_back(ACivSpawner::PathOfSlot(i, ACivSpawner::CIVSPAWNER_MAXCIVCOUNT, rCase.m_iPaths));
		EXPECT_EQ(vecPaths, rCase.m_vecPaths) << rCase.m_iPaths << " paths";
	}
}

// A door at the origin turned a half turn about y, so that its civilians come out towards +z,
// where the camera (at z -10, looking along +z) sees them; linked to the starts of two paths.
class ACivSpawnerTest : public CivTest::SpawnedCivFixture
{
protected:
	// Twenty frames make a second, so the loops limited to 400 frames give up after 20 s instead
	// of hanging when a door never gets there.
	static constexpr float DT = 0.05f;

	// The pool holds 8 civilians, while a_iRecords limits how many slot records can be in use at
	// once. Paths() has to be static because it runs before this class's own members exist.
	explicit ACivSpawnerTest(TINT a_iRecords = 16) : SpawnedCivFixture(8, a_iRecords, Paths())
	{
		m_oDoor = TMatrix44::IDENTITY;
		// Negating both x and z is a half turn; negating only one would mirror the door.
		m_oDoor.AsBasisVector4(0) = TVector4(-1.0f, 0.0f, 0.0f, 0.0f);
		m_oDoor.AsBasisVector4(2) = TVector4(0.0f, 0.0f, -1.0f, 0.0f);
		// Each link names a waypoint set and a node in it, here the first node of set 0 and of set
		// 1.
		m_pSpawner = &MakeSpawner(m_oDoor, {{{0, 0}}, {{1, 0}}});
		CameraAt(TVector4(0.0f, 0.0f, -10.0f, 1.0f));
	}

	static std::vector<VarenFormats::WaypointSetSpec> Paths()
	{
		// Both chains start at z 20, beyond the deepest slot at 15, one on either side of the
		// door.
		return {VarenFormats::MakeWaypointChain({{-10.0f, 0.0f, 20.0f}, {-10.0f, 0.0f, 60.0f}}, false),
		        VarenFormats::MakeWaypointChain({{10.0f, 0.0f, 20.0f}, {10.0f, 0.0f, 60.0f}}, false)};
	}

	ACiv* CivOf(int a_iSlot) const
	{
		// A slot may have no record, or a record without a civilian; both come back as null, so
		// callers that expect a civilian check for it.
		const ACivWrapper* pRecord = m_pSpawner->GetSlot(a_iSlot);
		return pRecord != nullptr ? pRecord->GetCiv() : nullptr;
	}

	// Opens the door and runs it until it is closed again; the frames at which the slots filled.
	std::vector<int> ReleaseAll()
	{
		std::vector<int> vecFrames;
		m_pSpawner->Activate();
		// The iFrame > 0 test makes at least one frame run before a closed door can end the loop.
		for (int iFrame = 0; iFrame < 400 && !(iFrame > 0 && m_pSpawner->GetState() == ACivSpawner::STATE_Closed); iFrame++) {
			const int iBefore = m_pSpawner->GetActiveCount();
			Run(*m_pSpawner, 1, DT);
			// A frame is noted once however much the count rose in it, so the list has one entry
			// per slot only while slots fill in separate frames.
			if (m_pSpawner->GetActiveCount() > iBefore) vecFrames.push_back(iFrame);
		}
		return vecFrames;
	}

	TMatrix44 m_oDoor;
	ACivSpawner* m_pSpawner = nullptr;
};

TEST_F(ACivSpawnerTest, AnOpenedDoorLetsOutEightWalkingOutInTurnThenCloses)
{
	ASSERT_EQ(m_pSpawner->GetNumLinkedSplines(), 2);
	EXPECT_FALSE(m_pSpawner->UsesLinkedPoints()) << "the linked nodes lead on";
	m_pSpawner->Activate();
	EXPECT_EQ(m_pSpawner->GetState(), ACivSpawner::STATE_WaitToOpen);
	EXPECT_GE(m_pSpawner->GetTimer(), ACivSpawner::TIMER_BASE);
	EXPECT_LT(m_pSpawner->GetTimer(), ACivSpawner::TIMER_BASE + ACivSpawner::TIMER_RANGE);

	std::vector<int> vecFrames;
	std::vector<TINT> vecStates;
	bool bClosing = false;
	// The steps are taken one by one here so that a new civilian's state can be read after the
	// spawner set it and before RunCivilians moves it on.
	for (int iFrame = 0; iFrame < 400 && m_pSpawner->GetState() != ACivSpawner::STATE_Closed; iFrame++) {
		const int iBefore = m_pSpawner->GetActiveCount();
		m_pManager->Update(DT);
		m_pSpawner->OnUpdate(DT);
		if (m_pSpawner->GetActiveCount() > iBefore) {
			vecFrames.push_back(iFrame);
			// The count before the frame is the index of the slot that has just filled.
			vecStates.push_back(CivOf(iBefore)->GetState());
		}
		// Closing is a passing state, so it is remembered when seen; after the loop only Closed is
		// left to check.
		bClosing = bClosing || m_pSpawner->GetState() == ACivSpawner::STATE_Closing;
		RunCivilians(DT);
	}
	EXPECT_TRUE(bClosing);
	EXPECT_EQ(m_pSpawner->GetState(), ACivSpawner::STATE_Closed);
	ASSERT_EQ(vecFrames.size(), 8u);
	// The states follow the same cycle of three as the depths: depth 6 goes with state 6, depth 15
	// with 8 and depth 12 with 7.
	EXPECT_EQ(vecStates, (std::vector<TINT>{6, 8, 7, 6, 8, 7, 6, 8})) << "walk-out states by slot";
	for (size_t i = 1; i < vecFrames.size(); i++)
		EXPECT_EQ(vecFrames[i] - vecFrames[i - 1], vecFrames[1] - vecFrames[0]) << "one every 0.1 s, slot " << i;
	EXPECT_GE((vecFrames[1] - vecFrames[0]) * DT, ACivSpawner::RELEASE_INTERVAL - 1e-4f);
	for (int i = 0; i < ACivSpawner::CIVSPAWNER_MAXCIVCOUNT; i++) {
		ASSERT_TRUE(m_pSpawner->IsSpawned(i));
		ACiv* pCiv = CivOf(i);
		ASSERT_NE(pCiv, nullptr);
		EXPECT_EQ(pCiv->GetPoolOwner(), static_cast<void*>(m_pSpawner));
		EXPECT_FALSE(pCiv->IsTransformed());
		TVector4 vAt, vDirection;
		ACivSpawner::GetSlotPlacement(m_oDoor, i, vAt, vDirection);
		EXPECT_NEAR(m_pSpawner->GetSlot(i)->m_vDirection.z, vDirection.z, 1e-4f) << "facing out of the door";
		// The civilians have been updated for many frames by now and still stand at their slot
		// placement, so the walk-out states do not move the entity's position.
		EXPECT_NEAR(pCiv->GetPosition().x, vAt.x, 1e-3f) << "slot " << i;
		EXPECT_NEAR(pCiv->GetPosition().z, vAt.z, 1e-3f) << "slot " << i;
		EXPECT_GT(vAt.z, 0.0f) << "in front of the turned door";
	}
}

class ACivSpawnerShortTest : public ACivSpawnerTest
{
protected:
	// One record for eight civilians: the first release takes it and the second finds none free.
	ACivSpawnerShortTest() : ACivSpawnerTest(1) {}
};

TEST_F(ACivSpawnerShortTest, WithoutAFreeRecordTheDoorTriesAgainAFifthOfASecondLater)
{
	m_pSpawner->Activate();
	for (int i = 0; i < 400 && m_pSpawner->GetActiveCount() < 1; i++) Run(*m_pSpawner, 1, DT);
	ASSERT_EQ(m_pSpawner->GetActiveCount(), 1);
	for (int i = 0; i < 4; i++) Run(*m_pSpawner, 1, DT);
	EXPECT_EQ(m_pSpawner->GetActiveCount(), 1);
	EXPECT_EQ(m_pSpawner->GetState(), ACivSpawner::STATE_Releasing);
	// The failed attempt set the timer to the retry wait and one frame has passed since: 0.2 -
	// 0.05 = 0.15.
	EXPECT_NEAR(m_pSpawner->GetTimer(), ACivSpawner::RETRY_INTERVAL - DT, 1e-4f);
}

TEST_F(ACivSpawnerTest, TheEighthFreedCivilianBringsTheTimeBonusAndSendsThemOffOnThePaths)
{
	// The paths' platform groups are there from the door's load on, before anyone walks them.
	APlatformManager* pManager = APlatformManager::GetSingleton();
	ASSERT_EQ(pManager->GetGroupCount(), 2);
	const AWaypointData* pWaypoints = AWaypointData::GetSingleton();
	// These calls must find the groups that exist already; the unchanged count below shows that
	// they made none. The pointers are kept to compare with the civilians' groups later.
	const APlatformManager::Group* apGroups[2] = {pManager->GetOrCreateGroup(pWaypoints->GetSet(0)),
	                                              pManager->GetOrCreateGroup(pWaypoints->GetSet(1))};
	EXPECT_EQ(pManager->GetGroupCount(), 2);

	ReleaseAll();
	ASSERT_EQ(m_pSpawner->GetActiveCount(), 8);
	for (int i = 0; i < 7; i++) Free(*CivOf(i));
	EXPECT_EQ(m_pSpawner->GetNumTransformed(), 7);
	EXPECT_TRUE(SpawnedBonuses().empty()) << "not for the seventh";
	// A freed civilian stays without a path until the whole door is done.
	EXPECT_EQ(CivOf(0)->GetWaypointSet(), nullptr);

	Free(*CivOf(7));
	EXPECT_TRUE(m_pSpawner->GetFlags() & ACivSpawner::FLAG_Done);
	const std::vector<ABaseEntity*> vecBonuses = SpawnedBonuses();
	ASSERT_EQ(vecBonuses.size(), 1u);
	EXPECT_NEAR(vecBonuses[0]->GetPosition().x, 0.0f, 1e-3f);
	EXPECT_NEAR(vecBonuses[0]->GetPosition().z, ACivSpawner::REWARD_DISTANCE, 1e-3f) << "18 along the door's -z";
	for (int i = 0; i < 8; i++) {
		// Two paths share eight slots, 8 / 2 = 4 each: slots 0 to 3 take set 0 and slots 4 to 7
		// set 1.
		EXPECT_EQ(CivOf(i)->GetWaypointSet(), pWaypoints->GetSet(i < 4 ? 0 : 1)) << "slot " << i;
		EXPECT_EQ(CivOf(i)->GetPlatformNode().m_Group, apGroups[i < 4 ? 0 : 1]) << "slot " << i;
	}
	EXPECT_EQ(pManager->GetGroupCount(), 2);

	// Freeing again counts past eight and gives nothing more.
	Free(*CivOf(0));
	EXPECT_EQ(SpawnedBonuses().size(), 1u);
}

TEST_F(ACivSpawnerTest, ASprintLevelGivesNoTimeBonus)
{
	m_oSprint.m_bSprint = TTRUE;
	ReleaseAll();
	for (int i = 0; i < 8; i++) Free(*CivOf(i));
	// The door still counts as done in a sprint level; only the bonus is held back.
	EXPECT_TRUE(m_pSpawner->GetFlags() & ACivSpawner::FLAG_Done);
	EXPECT_TRUE(SpawnedBonuses().empty());
}

TEST_F(ACivSpawnerTest, AnInkedCivilianLeavingTheViewVanishesAtOnceAndTheSlotsCloseUp)
{
	ReleaseAll();
	for (int i = 0; i < 3; i++) Free(*CivOf(i));
	// Past the freeing: the freed ones stand.
	Run(*m_pSpawner, 12, DT);
	// Kept by pointer, as are the records below, because the slot numbers shift once this civilian
	// is gone.
	ACiv* pInked = CivOf(1);
	ASSERT_EQ(pInked->GetState(), ACiv::CIVSTATE_Standing);
	const ACivWrapper* pThird = m_pSpawner->GetSlot(2);
	const ACivWrapper* pLast = m_pSpawner->GetSlot(7);
	m_oNeighbours.m_iHeroColour = 0x10;
	AEntityIOPacket oRolled(5);
	pInked->OnMessage(&m_oHero, &oRolled);
	ASSERT_TRUE(pInked->IsBeingInked());

	const TINT iFree = m_pManager->GetNumFree();
	// The camera looks along +z, so from z 400 the civilians near the door are all behind it.
	CameraAt(TVector4(0.0f, 0.0f, 400.0f, 1.0f));
	// A single frame of 0.05 s is far short of the 2 s ink time, so only leaving the view can make
	// the civilian vanish here.
	m_pManager->Update(DT);
	EXPECT_FALSE(pInked->IsFlagged(ABaseEntity::FLAG_Visible)) << "gone at once, not 2 s later";
	EXPECT_EQ(m_oNeighbours.Count("spawner inked"), 1);
	EXPECT_EQ(m_pManager->GetNumFree(), iFree + 1) << "its record is free again";
	EXPECT_EQ(m_pSpawner->GetActiveCount(), 7);
	EXPECT_EQ(m_pSpawner->GetNumTransformed(), 2);
	EXPECT_EQ(m_pSpawner->GetSlot(1), pThird) << "the later slots move down";
	EXPECT_EQ(m_pSpawner->GetSlot(6), pLast);
	EXPECT_EQ(m_pSpawner->GetSlot(7), nullptr);
	EXPECT_EQ(m_pSpawner->GetSlotByte(7), 0);
	// The other seven gave their civilians back as well, being out of view, but kept their
	// records: only one record was freed above.
	EXPECT_EQ(NumWaitingCivilians(), 8) << "every civilian is back in the pool";
}

TEST_F(ACivSpawnerTest, LeavingADoorWhileItReleasesCountsAllEightOut)
{
	m_pSpawner->Activate();
	for (int i = 0; i < 400 && m_pSpawner->GetActiveCount() < 3; i++) Run(*m_pSpawner, 1, DT);
	ASSERT_EQ(m_pSpawner->GetState(), ACivSpawner::STATE_Releasing);
	// Three are out at this point. Dropping to low detail fills the count to eight at once and
	// closes the door without playing the rest.
	m_pSpawner->OnLODChanged(ABaseEntity::FLAG_LowLOD);
	EXPECT_EQ(m_pSpawner->GetActiveCount(), 8);
	EXPECT_EQ(m_pSpawner->GetState(), ACivSpawner::STATE_Closed);
	EXPECT_FALSE(m_pSpawner->GetFlags() & ACivSpawner::FLAG_Done) << "not done: no dispersal yet";
	// Back near, the five never let out stand grey in their slots.
	m_pSpawner->OnLODChanged(ABaseEntity::FLAG_MediumLOD);
	for (int i = 0; i < 8; i++) EXPECT_TRUE(m_pSpawner->IsSpawned(i)) << "slot " << i;
	EXPECT_EQ(CivOf(7)->GetState(), ACiv::CIVSTATE_GreyType2);
}

TEST_F(ACivSpawnerTest, ADispersedShareComesBackFreedWhenTheDoorComesNear)
{
	// The door was never activated: the five are entered directly as freed, without civilians
	// being let out.
	m_pSpawner->Disperse(5, TFALSE);
	EXPECT_EQ(m_pSpawner->GetActiveCount(), 5);
	EXPECT_EQ(m_pSpawner->GetNumTransformed(), 5);
	EXPECT_TRUE(m_pSpawner->GetFlags() & ACivSpawner::FLAG_Done);
	for (int i = 0; i < 8; i++) {
		// The byte is masked before the colour is compared because the colour is only part of it.
		// A freed slot has a colour from 1 to 7, and an empty slot's whole byte is 0.
		const TUINT8 uiColour = m_pSpawner->GetSlotByte(i) & ACivSpawner::SLOT_ColourMask;
		if (i < 5) EXPECT_TRUE(uiColour >= 1 && uiColour <= 7) << "slot " << i;
		else EXPECT_EQ(m_pSpawner->GetSlotByte(i), 0) << "slot " << i;
	}
	m_pSpawner->OnLODChanged(ABaseEntity::FLAG_MediumLOD);
	for (int i = 0; i < 5; i++) {
		ACiv* pCiv = CivOf(i);
		ASSERT_NE(pCiv, nullptr) << "slot " << i;
		EXPECT_TRUE(pCiv->IsTransformed());
		EXPECT_NE(pCiv->GetState(), ACiv::CIVSTATE_Freeing) << "freed silently, walking or standing";
	}
	EXPECT_FALSE(m_pSpawner->IsSpawned(5));
	EXPECT_EQ(m_oNeighbours.Count("spawner freed"), 0) << "coming back is no new freeing";
}

TEST_F(ACivSpawnerTest, LinkedNodesThatNameNoWaypointNodeAreDroppedAtLoad)
{
	CivTest::LogLines oLog;
	// Only the first link is good. There is no set 7, set 0 has just nodes 0 and 1, and -1 is
	// below the first set. The survivor ends up at index 0 of the list.
	ACivSpawner& rSpawner = MakeSpawner(m_oDoor, {{{1, 1}}, {{7, 0}}, {{0, 2}}, {{-1, 0}}});
	ASSERT_NE(rSpawner.GetLinkedSplines(), nullptr);
	ASSERT_EQ(rSpawner.GetNumLinkedSplines(), 1);
	EXPECT_EQ(rSpawner.GetLinkedSplines()->m_pSplines[0].m_iSet, 1);
	EXPECT_EQ(rSpawner.GetLinkedSplines()->m_pSplines[0].m_iNode, 1);
	EXPECT_TRUE(rSpawner.UsesLinkedPoints()) << "the last node of a chain has no forward link";
	EXPECT_EQ(oLog.Count("is no waypoint node"), 3);

	ACivSpawner& rNone = MakeSpawner(m_oDoor, {{{9, 9}}});
	// With no link left the list itself is null, not an empty list, so it has to be checked before
	// use.
	EXPECT_EQ(rNone.GetLinkedSplines(), nullptr);
	EXPECT_FALSE(rNone.UsesLinkedPoints());
}

} // namespace
