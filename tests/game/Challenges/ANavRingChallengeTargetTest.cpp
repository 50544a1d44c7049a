// The nav ring's view of a running challenge through the hero's default neighbours: which
// entries of real paint, landmark, civilian and combat challenges are targets and where they
// stand, the limit on their number, and when a chosen target stops being one.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/Challenges/ACivilianChallenge.h"
#include "game/Challenges/ACombatChallenge.h"
#include "game/Challenges/ALandmarkChallenge.h"
#include "game/Challenges/APaintChallenge.h"
#include "game/Challenges/AZJumpChallenge.h"
#include "game/Entities/ACiv.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "tests/game/Challenges/KindTestSupport.h"

namespace {

using namespace VarenFormats;
using ChallengeTest::Challenge;
using Varen::TVector4;
using NavRingChallengeTarget = APlomNeighbours::NavTarget;

// Both the length of the buffer in Targets and its default limit. A larger a_iMax must not be
// passed there, because the query writes into the raw array.
constexpr TINT kNavTargetMax = 16;

class ANavRingChallengeTargetTest : public KindTest::KindFixture
{
protected:
	std::vector<NavRingChallengeTarget> Targets(AChallenge& a_rChallenge, TINT a_iMax = kNavTargetMax)
	{
		// The query fills a plain array, so the vector first gets its full length and is then cut
		// to the count returned. That makes size() the number of targets found.
		std::vector<NavRingChallengeTarget> vecTargets(kNavTargetMax);
		const TINT iCount = m_oHero.GetChallengeTargets(&a_rChallenge, vecTargets.data(), a_iMax);
		vecTargets.resize(iCount);
		return vecTargets;
	}
	std::vector<void*> Objects(AChallenge& a_rChallenge)
	{
		std::vector<void*> vecObjects;
		for (const NavRingChallengeTarget& rTarget : Targets(a_rChallenge)) vecObjects.push_back(rTarget.m_pObject);
		return vecObjects;
	}
	// The terrain instance at the index stands at the point.
	void Place(TINT a_iIndex, const TVector4& a_rvPosition)
	{
		// The instance keeps only a raw pointer to its matrix, so the fixture owns the array.
		// Growing the vector moves the unique_ptrs but not the arrays, and placing an instance
		// again leaves its earlier matrix alive.
		m_vecMatrices.push_back(std::make_unique<TFLOAT[]>(16));
		TFLOAT* pfMatrix = m_vecMatrices.back().get();
		// Indices 0, 5, 10 and 15 form the diagonal, which gives an identity matrix. Elements 12
		// to 14 then hold the translation.
		for (TINT i = 0; i < 16; i++) pfMatrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
		pfMatrix[12] = a_rvPosition.x;
		pfMatrix[13] = a_rvPosition.y;
		pfMatrix[14] = a_rvPosition.z;
		m_oKinds.Instance(a_iIndex)->transform = pfMatrix;
	}
	static void ExpectAt(const NavRingChallengeTarget& a_rTarget, const TVector4& a_rvPosition)
	{
		EXPECT_EQ(a_rTarget.m_vPosition.x, a_rvPosition.x);
		EXPECT_EQ(a_rTarget.m_vPosition.y, a_rvPosition.y);
		EXPECT_EQ(a_rTarget.m_vPosition.z, a_rvPosition.z);
	}
	// Registers the level's entity under its ID with the given kind. Tests pass -1 for entities
	// that are only members of a group and not entries of the challenge.
	ABaseEntity* EntityAt(TINT a_iID, TINT a_eKind, const TVector4& a_rvPosition)
	{
		ABaseEntity* pEntity = m_oLevel.Entity(a_iID);
		pEntity->SetPosition(a_rvPosition);
		m_oKinds.SetEntity(a_iID, a_eKind, pEntity);
		return pEntity;
	}

	APlomNeighbours m_oHero;
	std::vector<std::unique_ptr<TFLOAT[]>> m_vecMatrices;
};

TEST_F(ANavRingChallengeTargetTest, PaintTargetsAreTheBuildingsAndLandmarksNotDoneAndTheGreyTrees)
{
	ABuildingInstance* pUnpainted = m_oKinds.AddBuilding(1, 0);
	m_oKinds.AddBuilding(2, 4);
	ATreeInstance* pGreyTree = m_oKinds.AddTree(3, 16, TVector4(0, 0, 30, 1));
	m_oKinds.AddTree(4, 2, TVector4(0, 0, 40, 1));
	ALandmarkInstance* pLandmark = m_oKinds.AddLandmark(5, 2);
	Place(1, TVector4(10, 1, 0, 1));
	Place(5, TVector4(50, 0, 5, 1));
	ChallengeSpec oSpec = Challenge(CHALLENGEKIND_Paint, 4, 60);
	// Three of the six entries remain targets: building 1 has colour 0 and wants 4, tree 3 has 16
	// and wants 2, and landmark 5 still has triggers. Building 2 and tree 4 already have their
	// wanted colours, and the -1 entry has no instance.
	oSpec.m_vecTargets = {1, 2, 3, 4, 5, -1};
	oSpec.m_vecTargetValues = {4, 4, 2, 2, -1, 7};
	APaintChallenge& rPaint = Build<APaintChallenge, PaintChallengeData>(oSpec);
	Run(rPaint);

	std::vector<NavRingChallengeTarget> vecTargets = Targets(rPaint);
	ASSERT_EQ(vecTargets.size(), 3u);
	EXPECT_EQ(vecTargets[0].m_pObject, pUnpainted);
	EXPECT_EQ(vecTargets[1].m_pObject, pGreyTree);
	// m_pObject is a void pointer, so the landmark is converted to its ABuildingInstance base
	// first. Comparing the derived address directly would be wrong if the base did not start at
	// the same address.
	EXPECT_EQ(vecTargets[2].m_pObject, static_cast<ABuildingInstance*>(pLandmark));
	ExpectAt(vecTargets[0], TVector4(10, 1, 0, 1));
	ExpectAt(vecTargets[1], TVector4(0, 0, 30, 1));
	ExpectAt(vecTargets[2], TVector4(50, 0, 5, 1));
	// The limit cuts the list short: three targets exist, two are returned for a limit of 2 and
	// none for 0.
	EXPECT_EQ(Targets(rPaint, 2).size(), 2u);
	EXPECT_TRUE(Targets(rPaint, 0).empty());

	// A kept target follows its instance while it wants paint, and is dropped once it has it.
	NavRingChallengeTarget oLandmark = vecTargets[2];
	// The instance now points to a new matrix. The validity check takes the target by reference
	// and rewrites its position, so the copy moves from x = 50 to x = 60.
	Place(5, TVector4(60, 0, 5, 1));
	EXPECT_TRUE(m_oHero.IsChallengeTargetValid(&rPaint, oLandmark));
	ExpectAt(oLandmark, TVector4(60, 0, 5, 1));
	pUnpainted->m_uiCurrentColour = 4;
	rPaint.OnBuildingColourChanged(pUnpainted);
	EXPECT_FALSE(m_oHero.IsChallengeTargetValid(&rPaint, vecTargets[0]));
	// Only the tree's colour is changed and the challenge is not told. The check still drops the
	// tree, so it goes by the tree's present colour and not by a stored done mark.
	m_oKinds.m_mapTreeColours[pGreyTree] = 2;
	EXPECT_FALSE(m_oHero.IsChallengeTargetValid(&rPaint, vecTargets[1]));
	EXPECT_EQ(Objects(rPaint), std::vector<void*>({static_cast<ABuildingInstance*>(pLandmark)}));
}

TEST_F(ANavRingChallengeTargetTest, LandmarkTargetsAreTheLandmarksWithTriggersLeft)
{
	ALandmarkInstance* pFirst = m_oKinds.AddLandmark(1, 2);
	ALandmarkInstance* pSecond = m_oKinds.AddLandmark(2, 1);
	Place(2, TVector4(-20, 3, 0, 1));
	ChallengeSpec oSpec = Challenge(CHALLENGEKIND_Landmark, 6, 60);
	oSpec.m_vecTargets = {1, 2};
	ALandmarkChallenge& rLandmarks = Build<ALandmarkChallenge, LandmarkChallengeData>(oSpec);
	Run(rLandmarks);

	std::vector<NavRingChallengeTarget> vecTargets = Targets(rLandmarks);
	ASSERT_EQ(vecTargets.size(), 2u);
	ExpectAt(vecTargets[1], TVector4(-20, 3, 0, 1));
	// The unpainted count drops to 0 without a call to OnLandmarkTriggerPainted. The target test
	// therefore follows the landmark's own count and not the challenge's running total.
	m_oKinds.m_mapUnpainted[pSecond] = 0;
	EXPECT_FALSE(m_oHero.IsChallengeTargetValid(&rLandmarks, vecTargets[1]));
	EXPECT_TRUE(m_oHero.IsChallengeTargetValid(&rLandmarks, vecTargets[0]));
	EXPECT_EQ(Objects(rLandmarks), std::vector<void*>({static_cast<ABuildingInstance*>(pFirst)}));
}

TEST_F(ANavRingChallengeTargetTest, CivilianTargetsAreTheCitizensNotTickedOff)
{
	// These pointers own the citizens while m_oKinds holds raw addresses, so the vector has to
	// outlive every query in the test.
	std::vector<std::unique_ptr<ACiv>> vecCivs;
	for (TINT i = 0; i < 2; i++) {
		vecCivs.push_back(std::make_unique<ACiv>());
		// The citizens stand at x = 5 and x = 10 under the IDs 601 and 602.
		vecCivs.back()->SetPosition(TVector4(5.0f * TFLOAT(i + 1), 0, 0, 1));
		m_oKinds.SetEntity(601 + i, -1, vecCivs.back().get());
	}
	// Marked before Run, because the start is where citizens already freed are ticked off.
	m_oKinds.m_setDone.insert(vecCivs[0].get());
	ChallengeSpec oSpec = Challenge(CHALLENGEKIND_Civilian, 7, 60);
	oSpec.m_vecTargets = {601, 602};
	ACivilianChallenge& rCivs = Build<ACivilianChallenge, CivilianChallengeData>(oSpec);
	Run(rCivs);

	std::vector<NavRingChallengeTarget> vecTargets = Targets(rCivs);
	ASSERT_EQ(vecTargets.size(), 1u) << "a citizen freed before the start is ticked off";
	EXPECT_EQ(vecTargets[0].m_pObject, vecCivs[1].get());
	ExpectAt(vecTargets[0], TVector4(10, 0, 0, 1));
	EXPECT_TRUE(m_oHero.IsChallengeTargetValid(&rCivs, vecTargets[0]));
	// Citizens are reported by entity ID, not by pointer; 602 is the second one, the only target
	// left.
	rCivs.OnCivilianFreed(602);
	EXPECT_FALSE(m_oHero.IsChallengeTargetValid(&rCivs, vecTargets[0]));
	EXPECT_TRUE(Targets(rCivs).empty());
}

TEST_F(ANavRingChallengeTargetTest, CombatTargetsAreTheLiveEnemiesOfGroupsAndTheEntriesNotDone)
{
	ABaseEntity* pGroup = EntityAt(700, CombatChallengeData::TARGET_EnemyGroup, TVector4(0, 0, 0, 1));
	ABaseEntity* pAlive = EntityAt(710, -1, TVector4(1, 0, 0, 1));
	ABaseEntity* pInactive = EntityAt(711, -1, TVector4(2, 0, 0, 1));
	ABaseEntity* pFull = EntityAt(712, -1, TVector4(3, 0, 0, 1));
	ABaseEntity* pSecond = EntityAt(713, -1, TVector4(4, 0, 0, 1));
	// The null member sits before pSecond on purpose: the walk through the group has to step over
	// it and go on, or the last live enemy would be lost.
	m_oKinds.m_mapGroups[pGroup] = {pAlive, pInactive, pFull, nullptr, pSecond};
	m_oKinds.m_setInactive.insert(pInactive);
	m_oKinds.m_setDone.insert(pFull);
	ABaseEntity* pWrapper = EntityAt(701, CombatChallengeData::TARGET_EnemyWrapper, TVector4(0, 0, 9, 1));
	ABaseEntity* pCar = EntityAt(702, CombatChallengeData::TARGET_Car, TVector4(0, 0, 10, 1));
	ABaseEntity* pTurret = EntityAt(703, CombatChallengeData::TARGET_Turret, TVector4(0, 0, 11, 1));
	ABaseEntity* pSpawner = EntityAt(704, CombatChallengeData::TARGET_TankSpawner, TVector4(0, 0, 12, 1));
	m_oKinds.m_setDone.insert(pTurret);
	ChallengeSpec oSpec = Challenge(CHALLENGEKIND_Combat, 8, 60);
	oSpec.m_vecTargets = {700, 701, 702, 703, 704};
	oSpec.m_vecTargetValues = {0, 1, 2, 3, 4};
	ACombatChallenge& rCombat = Build<ACombatChallenge, CombatChallengeData>(oSpec);
	Run(rCombat);

	// The dead turret is done at the start; the group's inactive, full and missing members and
	// the group itself are no targets.
	std::vector<NavRingChallengeTarget> vecTargets = Targets(rCombat);
	// Two live members take the place of the group's entry, followed by the wrapper, the car and
	// the spawner in record order. The indices used below rely on this: 0 and 1 are the group's
	// enemies, 2 the wrapper, 3 the car and 4 the spawner.
	EXPECT_EQ(Objects(rCombat), std::vector<void*>({pAlive, pSecond, pWrapper, pCar, pSpawner}));
	ASSERT_EQ(vecTargets.size(), 5u);
	// Enemies of one group share its entry, so the entry alone does not identify a target;
	// m_pObject tells them apart.
	EXPECT_EQ(vecTargets[0].m_pEntry, vecTargets[1].m_pEntry);
	ExpectAt(vecTargets[1], TVector4(4, 0, 0, 1));
	EXPECT_EQ(Targets(rCombat, 3).size(), 3u);
	EXPECT_EQ(Targets(rCombat, 1).size(), 1u) << "the limit holds inside a group";

	// A group's chosen enemy is dropped when it stops being alive; other entries when done.
	m_oKinds.m_setInactive.insert(pAlive);
	EXPECT_FALSE(m_oHero.IsChallengeTargetValid(&rCombat, vecTargets[0]));
	// A kept enemy that is still alive has its position refreshed by the check, here from x = 4 to
	// x = 6.
	pSecond->SetPosition(TVector4(6, 0, 0, 1));
	EXPECT_TRUE(m_oHero.IsChallengeTargetValid(&rCombat, vecTargets[1]));
	ExpectAt(vecTargets[1], TVector4(6, 0, 0, 1));
	// Being inactive invalidates a kept target only for a group's member. A wrapper is an entry of
	// its own and stays valid until it is done.
	m_oKinds.m_setInactive.insert(pWrapper);
	EXPECT_TRUE(m_oHero.IsChallengeTargetValid(&rCombat, vecTargets[2]));
	rCombat.OnTargetDestroyed(702);
	EXPECT_FALSE(m_oHero.IsChallengeTargetValid(&rCombat, vecTargets[3]));
	// The fresh list leaves out the inactive wrapper although the kept target on it was still
	// valid above, so listing is stricter than the validity check.
	EXPECT_EQ(Objects(rCombat), std::vector<void*>({pSecond, pSpawner}));
}

TEST_F(ANavRingChallengeTargetTest, OtherKindsAndNoChallengeGiveNoTargets)
{
	ChallengeSpec oSpec = Challenge(CHALLENGEKIND_ZJump, 9, 60);
	oSpec.m_vecTargets = {1};
	AChallenge& rZJump = Build<AZJumpChallenge, ZJumpChallengeData>(oSpec);
	EXPECT_TRUE(Targets(rZJump).empty());
	// Gives the hand-made target a non-null address, so that the refusal does not depend on both
	// of its pointers being null.
	TINT32 iEntry = 0;
	NavRingChallengeTarget oTarget = {&iEntry, nullptr, TVector4(0, 0, 0, 1)};
	EXPECT_FALSE(m_oHero.IsChallengeTargetValid(&rZJump, oTarget));
	NavRingChallengeTarget aTargets[1];
	// A null challenge is accepted input: it yields a count of 0 here and an invalid target below.
	EXPECT_EQ(m_oHero.GetChallengeTargets(nullptr, aTargets, 1), 0);
	EXPECT_FALSE(m_oHero.IsChallengeTargetValid(nullptr, oTarget));
}

} // namespace
