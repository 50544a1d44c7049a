/*
 * Places entities, platform nodes, landmark triggers and collision boxes around the hero, then
 * runs the component's gather passes and per-record checks on them. A gather pass turns accepted
 * objects into pending candidates, whose class, flags and score the tests read back; objects
 * already held in a group are matched against their record instead. The later tests build records
 * by hand or through Group to probe range, validity, landing height, line of sight and pruning.
 * Passes add to the shared candidate list, so tests free it between passes, and free records
 * before the objects they point at go away.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Buildings/ALandmarkData.h"
#include "game/Buildings/ALandmarkInstance.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "tests/game/Entities/APlomEntity/APlomZJumpTestSupport.h"

using namespace Varen;
using namespace ZJumpTest;

namespace {

using PT = Z::PriorityTarget;

// Limits are read from the hero and the common properties, so the boundary cases follow the tuned
// values instead of repeating them.
class ZJumpGatherTest : public ZJumpFixture
{
protected:
	TFLOAT Range() const { return APlomEntity::GetCommonProperties()->m_fZTargetRadius; }
	TFLOAT HeroRadius() const { return m_pHero->GetBoundingRadius(); }
	// The pending candidates of one entity.
	TINT CandidatesOf(const ABaseEntity* a_pEntity)
	{
		// Counting, rather than stopping at the first match, lets a test catch an entity offered
		// twice.
		TINT iCount = 0;
		for (PT* pTarget : CandidateList())
			if (pTarget->m_pObject == a_pEntity) iCount++;
		return iCount;
	}
	// Gives the first match in list order, or null if the entity has no candidate, so callers that
	// read the result need one to be there.
	PT* CandidateOf(const ABaseEntity* a_pEntity)
	{
		for (PT* pTarget : CandidateList())
			if (pTarget->m_pObject == a_pEntity) return pTarget;
		return nullptr;
	}
	// Sets all three inputs of the paint and colour rules together, so a row of a table cannot
	// inherit state from the row before.
	void SetHero(TUINT32 a_uiPoints, TINT a_iColour, TBOOL a_bRainbow)
	{
		m_pHero->SetPaintPoints(a_uiPoints);
		APlomEntityTestAccess::SetColour(*m_pHero, a_iColour);
		TUINT32& ruiFlags = APlomEntityTestAccess::Flags(*m_pHero);
		// Changes just the rainbow bit and keeps the hero's other flags.
		ruiFlags = a_bRainbow ? (ruiFlags | APlomEntity::BFLAG_RAINBOW) : (ruiFlags & ~TUINT32(APlomEntity::BFLAG_RAINBOW));
	}
};

TEST_F(ZJumpGatherTest, EntitiesAreGatheredAsPendingCandidatesByDistance)
{
	Target& rNear = Place(0, 0, 5, 4);
	Target& rFar = Place(0, 0, 10, 4);
	// The entity's colour value goes into the record's flags as it is: 0x10 | 3 is expected back
	// as 0x13, the demand for a colour plus colour 3.
	rFar.m_iColour = 0x10 | 3;
	Target& rHidden = Place(0, 0, 6, 4);
	rHidden.m_bTargetable = TFALSE;
	m_pZ->GatherEntityTargets();
	std::vector<PT*> vec = CandidateList();
	ASSERT_EQ(vec.size(), 2u) << "the hero itself and untargetable entities are skipped";
	EXPECT_EQ(vec[0]->m_pObject, &rNear);
	EXPECT_EQ(vec[1]->m_pObject, &rFar);
	// Scores of entities are squared distances: 5 units ahead gives 25.
	EXPECT_NEAR(vec[0]->m_fScore, 25.0f, 1e-3f);
	EXPECT_EQ(vec[0]->m_eType, PT::TARGET_ENTITY);
	// The index of an entity record is its pool serial, -1 here because none was set.
	EXPECT_EQ(vec[0]->m_iIndex, -1);
	EXPECT_EQ(vec[0]->m_iClass, 4);
	EXPECT_EQ(vec[0]->m_iPriority, 4);
	EXPECT_NE(vec[0]->m_uiFlags & Z::PTFLAG_PENDING, 0u);
	EXPECT_EQ(vec[1]->m_uiFlags & (Z::PTFLAG_COLOURMASK | Z::PTFLAG_NEEDCOLOUR), 0x13u);
	EXPECT_EQ(CountAsserts(), 0);
}

// The same entity is moved through three distances: 150 is reached only by the separate boss
// offer, 5 is reached by that offer and the query, and 250 by neither. The middle case guards
// against a duplicate.
TEST_F(ZJumpGatherTest, TheBossIsOfferedOncePerPassFromAnyDistanceInsideTheViewCone)
{
	Target& rBoss = Place(0, 0, 150, 4);
	m_oN.m_pBoss = &rBoss;
	m_pZ->GatherEntityTargets();
	EXPECT_EQ(CandidatesOf(&rBoss), 1) << "far outside the hash query";
	// Drops the candidate of this pass so that the next count starts from zero.
	m_pZ->FreeCandidates();

	rBoss.SetPosition(TVector4(m_vHero.x, m_vHero.y, m_vHero.z + 5.0f, 1.0f));
	m_pZ->GatherEntityTargets();
	EXPECT_EQ(CandidatesOf(&rBoss), 1) << "returned by the query too, still once";
	m_pZ->FreeCandidates();

	rBoss.SetPosition(TVector4(m_vHero.x, m_vHero.y, m_vHero.z + 250.0f, 1.0f));
	m_pZ->GatherEntityTargets();
	EXPECT_EQ(CandidatesOf(&rBoss), 0) << "beyond the cone's range of 200";
}

TEST_F(ZJumpGatherTest, RainbowSkipsClassesFiveToFifteenButThirteen)
{
	SetHero(10, 1, TTRUE);
	std::vector<Target*> vecTargets;
	// Thirteen entities, one for each class from 4 to 16, spread from x = -6 to 6. Under rainbow,
	// classes 4, 13 and 16 remain.
	for (TINT iClass = 4; iClass <= 16; iClass++) vecTargets.push_back(&Place(TFLOAT(iClass - 10), 0, 8, iClass));
	m_pZ->GatherEntityTargets();
	for (Target* pTarget : vecTargets) {
		const TINT iClass = Z::GetEntityClass(pTarget);
		const TBOOL bSkipped = iClass >= 5 && iClass <= 15 && iClass != 13;
		EXPECT_EQ(CandidatesOf(pTarget), bSkipped ? 0 : 1) << "class " << iClass;
	}
	SetHero(10, 1, TFALSE);
	m_pZ->FreeCandidates();
	m_pZ->GatherEntityTargets();
	// Without rainbow all thirteen are offered, which shows that the skips above came from rainbow
	// and not from position or class.
	EXPECT_EQ(TINT(CandidateList().size()), 13);
}

TEST_F(ZJumpGatherTest, ClassesPastTheTableAndUntargetableClassesAreNeverGathered)
{
	Place(0, 0, 5, 38);
	Place(0, 0, 6, 0x7F);
	Place(0, 0, 7, 0xFF);
	m_pZ->GatherEntityTargets();
	EXPECT_TRUE(CandidateList().empty());
	// Bad classes are dropped before any priority lookup, since such a lookup would raise a
	// report.
	EXPECT_EQ(CountAsserts(), 0);
}

TEST_F(ZJumpGatherTest, EntitiesBelowTheHeroNeedToBeTargetableFromBelow)
{
	// The limit on the height difference is r for ordinary entities and 2 * (r + 0.5) for players.
	// With r = 1, an offset of -1 passes, -1.5 needs m_bFromBelow, and a player passes at -2.9 but
	// not at -3.1.
	const TFLOAT r = HeroRadius();
	Target& rJustBelow = Place(-2, -r, 5, 4); // v.y = r: not more than the radius
	Target& rBelow = Place(0, -r - 0.5f, 5, 4);
	Target& rBelowOk = Place(2, -r - 0.5f, 5, 4);
	rBelowOk.m_bFromBelow = TTRUE;
	Target& rPlayer = Place(4, -2.0f * (r + 0.5f) + 0.1f, 5, 4);
	rPlayer.SetFlags(rPlayer.GetFlags() | ABaseEntity::FLAG_Player);
	Target& rPlayerFar = Place(6, -2.0f * (r + 0.5f) - 0.1f, 5, 4);
	rPlayerFar.SetFlags(rPlayerFar.GetFlags() | ABaseEntity::FLAG_Player);
	m_pZ->GatherEntityTargets();
	EXPECT_EQ(CandidatesOf(&rJustBelow), 1);
	EXPECT_EQ(CandidatesOf(&rBelow), 0);
	EXPECT_EQ(CandidatesOf(&rBelowOk), 1);
	EXPECT_EQ(CandidatesOf(&rPlayer), 1);
	EXPECT_EQ(CandidatesOf(&rPlayerFar), 0);
}

// A record is matched by entity and pool serial together. Changing the serial to 3 makes the
// grouped record stand for something else, so the same object is offered again with index 3.
TEST_F(ZJumpGatherTest, AGroupedEntityIsNotGatheredAgain)
{
	Target& rTarget = Place(0, 0, 5, 4);
	Group(rTarget, 25.0f);
	m_pZ->GatherEntityTargets();
	EXPECT_EQ(CandidatesOf(&rTarget), 0);
	// A recycled pooled entity is another target.
	rTarget.SetPoolSerial(3);
	m_pZ->GatherEntityTargets();
	ASSERT_EQ(CandidatesOf(&rTarget), 1);
	EXPECT_EQ(CandidateOf(&rTarget)->m_iIndex, 3);
}

TEST_F(ZJumpGatherTest, StickyAndNoPaintFlagsFollowTheKindOfEntity)
{
	// With no paint points, whether a record can be attacked depends on whether it needs paint.
	SetHero(0, 1, TFALSE);
	Target& rPlayer = Place(-4, 0, 5, 4);
	rPlayer.SetFlags(rPlayer.GetFlags() | ABaseEntity::FLAG_Player);
	// The switch, the car and the trigger share class 20, so the differences in their flags come
	// from the kind of entity and not from the class.
	Target& rSwitch = Place(-2, 0, 5, 20);
	m_oN.m_vecSwitches.push_back(&rSwitch);
	Target& rCar = Place(0, 0, 5, 20);
	m_oN.m_vecCars.push_back(&rCar);
	m_oN.m_iCarType = 5;
	Target& rTrigger = Place(2, 0, 5, 20);
	m_oN.m_vecTriggers.push_back(&rTrigger);
	Target& rClass2 = Place(4, 0, 5, 2);
	Target& rClass16 = Place(6, 0, 5, 16);
	// Hit points are given to the class that must still need paint.
	rClass16.SetHitPoints(3);
	m_pZ->GatherEntityTargets();
	auto Flags = [&](Target& a_rTarget) { return CandidateOf(&a_rTarget)->m_uiFlags; };
	EXPECT_NE(Flags(rPlayer) & Z::PTFLAG_STICKY, 0u);
	EXPECT_NE(Flags(rSwitch) & Z::PTFLAG_STICKY, 0u);
	EXPECT_NE(Flags(rCar) & Z::PTFLAG_STICKY, 0u);
	EXPECT_EQ(Flags(rTrigger) & Z::PTFLAG_STICKY, 0u);
	EXPECT_NE(Flags(rTrigger) & Z::PTFLAG_NOPAINTNEEDED, 0u) << "a trigger without hit points";
	EXPECT_NE(Flags(rClass2) & Z::PTFLAG_NOPAINTNEEDED, 0u);
	EXPECT_EQ(Flags(rClass16) & Z::PTFLAG_NOPAINTNEEDED, 0u);
	EXPECT_NE(Flags(rClass16) & Z::PTFLAG_CANNOTATTACK, 0u) << "no points, paint needed";
	// Class 2 needs no paint, so having no points does not bar the attack.
	EXPECT_EQ(Flags(rClass2) & Z::PTFLAG_CANNOTATTACK, 0u);
}

TEST_F(ZJumpGatherTest, TheRiddenPlatformIsNeverOfferedAndALinkedOneBecomesANodeTargetScoredByView)
{
	// Neighbours in the chain are linked: node 1 is one step from node 0, while node 3 is not.
	NodeChain oChain({TVector4(0, 0, 0, 1), TVector4(0, 0, 10, 1), TVector4(0, 0, 20, 1), TVector4(0, 0, 30, 1)});
	Target& rRidden = Place(0, 0, 0.5f, Z::ZPRIORITY_PLATFORM);
	Target& rNext = Place(0, 0, 8, Z::ZPRIORITY_PLATFORM);
	Target& rApart = Place(3, 0, 8, Z::ZPRIORITY_PLATFORM);
	m_oN.m_vecPlatforms = {&rRidden, &rNext, &rApart};
	// This list runs parallel to m_vecPlatforms: entry i is the node of platform i.
	m_oN.m_vecPlatformNodes = {oChain.Node(0), oChain.Node(1), oChain.Node(3)};
	ZA::PlatformNode(*m_pZ) = oChain.Node(0);

	// The hero stands on the ridden platform's body.
	std::unique_ptr<TPhysicsObjectContainer> pGround(new TPhysicsObjectContainer());
	// The ridden platform is found from the ground body through its user data, which holds the
	// collision owner.
	pGround->m_pUserData = &rRidden.m_oOwner;
	APlomEntityTestAccess::Motion(*m_pHero).m_pGroundBody = pGround.get();

	m_pZ->GatherEntityTargets();
	// The hero keeps a raw pointer to the ground body, so it is cleared before pGround is
	// destroyed, and before an assertion can leave the test early.
	APlomEntityTestAccess::Motion(*m_pHero).m_pGroundBody = nullptr;
	EXPECT_EQ(CandidatesOf(&rRidden), 0);
	ASSERT_EQ(CandidatesOf(&rNext), 1);
	const PT& rLinked = *CandidateOf(&rNext);
	EXPECT_EQ(rLinked.m_iClass, Z::ZPRIORITY_ZJUMPNODE);
	EXPECT_EQ(rLinked.m_iPriority, Z::ZPRIORITY_ZJUMPNODE);
	EXPECT_NE(rLinked.m_uiFlags & Z::PTFLAG_NOPAINTNEEDED, 0u);
	EXPECT_NE(rLinked.m_uiFlags & Z::PTFLAG_STICKY, 0u);
	// The score comes from the node rule; by distance it would have been 64, from 8 squared.
	EXPECT_EQ(rLinked.m_fScore, m_pZ->ScoreZJumpNode(oChain.Node(1)));
	ASSERT_EQ(CandidatesOf(&rApart), 1);
	// A platform whose node is not linked to the current one is still offered, but under its
	// ordinary class.
	EXPECT_EQ(CandidateOf(&rApart)->m_iClass, Z::ZPRIORITY_PLATFORM);
}

// The record is grouped before a current node is set, so it starts as an ordinary platform. Once
// node 0 is current, node 1 counts as linked, and the pass changes the class, score and group of
// the existing record instead of adding a candidate.
TEST_F(ZJumpGatherTest, AGroupedPlatformMovesToTheGroupItsLinkNowGivesIt)
{
	NodeChain oChain({TVector4(0, 0, 0, 1), TVector4(0, 0, 10, 1)});
	Target& rPlatform = Place(0, 0, 8, Z::ZPRIORITY_PLATFORM);
	m_oN.m_vecPlatforms = {&rPlatform};
	m_oN.m_vecPlatformNodes = {oChain.Node(1)};
	PT& rRecord = Group(rPlatform, 64.0f);
	ASSERT_EQ(rRecord.m_iClass, Z::ZPRIORITY_PLATFORM);
	ZA::PlatformNode(*m_pZ) = oChain.Node(0);
	m_pZ->GatherEntityTargets();
	EXPECT_TRUE(CandidateList().empty());
	EXPECT_EQ(rRecord.m_iClass, Z::ZPRIORITY_ZJUMPNODE);
	EXPECT_TRUE(ZA::Group(*m_pZ, Z::ZPRIORITY_ZJUMPNODE).m_Targets.IsInList(&rRecord));
	// The receiving group was not in use before, so the move must also link it into the active
	// list.
	EXPECT_TRUE(ZA::Group(*m_pZ, Z::ZPRIORITY_ZJUMPNODE).IsLinked());
	EXPECT_EQ(rRecord.m_fScore, m_pZ->ScoreZJumpNode(oChain.Node(1)));
}

// Without platform nodes, the score is 1 minus the cosine of the angle between the view direction
// and the node: 0 straight ahead, 1 at a right angle, 2 directly behind. Smaller is better, as for
// distances.
TEST_F(ZJumpGatherTest, NodeScoresFollowThePlatformNodesAndElseTheView)
{
	NodeChain oChain({TVector4(0, 0, 0, 1), TVector4(0, 0, 10, 1), TVector4(0, 0, 20, 1)});
	// The camera is at z = hero - 20 looking along +z.
	ZA::PlatformNode(*m_pZ) = nullptr;
	const TVector4 vAhead(m_vHero.x, m_vHero.y, m_vHero.z + 30.0f, 1.0f);
	// Node 1 has the camera's own z, putting it exactly to the side; node 2 is 20 units behind the
	// camera.
	NodeChain oView({vAhead, TVector4(m_vHero.x + 100.0f, m_vHero.y, m_vHero.z - 20.0f, 1.0f),
	                 TVector4(m_vHero.x, m_vHero.y, m_vHero.z - 40.0f, 1.0f)});
	EXPECT_NEAR(m_pZ->ScoreZJumpNode(oView.Node(0)), 0.0f, 1e-5f);
	EXPECT_NEAR(m_pZ->ScoreZJumpNode(oView.Node(1)), 1.0f, 1e-5f);
	EXPECT_NEAR(m_pZ->ScoreZJumpNode(oView.Node(2)), 2.0f, 1e-5f);
	ZA::PlatformNode(*m_pZ) = oChain.Node(0);
	// The node the hero is on gets the worst score, 2, whatever the view says; a node outside that
	// chain is still scored by view.
	EXPECT_EQ(m_pZ->ScoreZJumpNode(oChain.Node(0)), 2.0f);
	EXPECT_NEAR(m_pZ->ScoreZJumpNode(oView.Node(0)), 0.0f, 1e-5f);
	ZA::PrevPlatformNode(*m_pZ) = oChain.Node(1);
	// With a previous node set as well, the current node scores 2, the previous one 1 and node 2,
	// which is neither, 0, so moving onward is preferred to turning back.
	EXPECT_EQ(m_pZ->ScoreZJumpNode(oChain.Node(1)), 1.0f);
	EXPECT_EQ(m_pZ->ScoreZJumpNode(oChain.Node(2)), 0.0f);
}

// Contact leads from the collision owner to the platform, from there to node 1, and then to its
// neighbours 0 and 2. These have no platform entity in the test, so the records point at the
// terrain instances instead.
TEST_F(ZJumpGatherTest, ANodeTheHeroStandsOnOffersItsInstanceNeighbours)
{
	NodeChain oChain({TVector4(0, 0, 0, 1), TVector4(0, 0, 10, 1), TVector4(0, 0, 20, 1)});
	Target& rPlatform = Place(0, 0, 0, Z::ZPRIORITY_PLATFORM);
	m_oN.m_vecPlatforms = {&rPlatform};
	m_oN.m_vecPlatformNodes = {oChain.Node(1)};
	m_pZ->SetContact(&rPlatform.m_oOwner);
	m_pZ->GatherZJumpNodeTargets();
	EXPECT_EQ(ZA::PlatformNode(*m_pZ), oChain.Node(1));
	std::vector<PT*> vec = CandidateList();
	ASSERT_EQ(vec.size(), 2u);
	for (PT* pTarget : vec) {
		EXPECT_EQ(pTarget->m_eType, PT::TARGET_ZJUMPNODE);
		EXPECT_EQ(pTarget->m_iClass, Z::ZPRIORITY_ZJUMPNODE);
		// The whole flag word is compared, so an unexpected colour demand or attack bar would fail
		// too.
		EXPECT_EQ(pTarget->m_uiFlags, Z::PTFLAG_PENDING | Z::PTFLAG_STICKY | Z::PTFLAG_NOPAINTNEEDED);
		EXPECT_TRUE(pTarget->m_pObject == oChain.Instance(0) || pTarget->m_pObject == oChain.Instance(2));
	}
	m_pZ->FreeCandidates();
	m_pZ->SetContact(nullptr);
	m_pZ->GatherZJumpNodeTargets();
	// The node is worked out again on every pass and does not outlive the contact.
	EXPECT_EQ(ZA::PlatformNode(*m_pZ), nullptr);
	EXPECT_TRUE(CandidateList().empty());
}

// One case of the colour rule: the demand in the record's flags, the hero's colour and rainbow
// state, and the expected answer.
struct ColourRow
{
	TUINT32 m_uiFlags;
	TINT m_iHeroColour;
	TBOOL m_bRainbow;
	TBOOL m_bPasses;
};

// A colour in the low bits counts only together with NEED, so flags of 3 alone ask for nothing.
// NEED with a colour wants that colour or rainbow; NEED alone wants some colour from 1 to 15,
// which rainbow cannot replace.
TEST_F(ZJumpGatherTest, ColourRuleTruthTable)
{
	const TUINT32 NEED = Z::PTFLAG_NEEDCOLOUR;
	const std::vector<ColourRow> vecRows = {
	    {0, 0, TFALSE, TTRUE},          {3, 0, TFALSE, TTRUE},           // no requirement
	    {NEED | 3, 3, TFALSE, TTRUE},   {NEED | 3, 4, TFALSE, TFALSE},   // a colour
	    {NEED | 3, 4, TTRUE, TTRUE},    {NEED | 3, 16, TFALSE, TFALSE},  // rainbow; ink
	    {NEED | 3, 16 | 3, TFALSE, TFALSE},                              // ink over paint counts as ink
	    {NEED, 5, TFALSE, TTRUE},       {NEED, 15, TFALSE, TTRUE},       // any real colour
	    {NEED, 0, TFALSE, TFALSE},      {NEED, 16, TFALSE, TFALSE},      // not white, not ink
	    {NEED, 0, TTRUE, TFALSE},                                        // rainbow does not help colour 0
	};
	for (const ColourRow& rRow : vecRows) {
		SetHero(10, rRow.m_iHeroColour, rRow.m_bRainbow);
		EXPECT_EQ(m_pZ->PassesColourRule(rRow.m_uiFlags), rRow.m_bPasses)
		    << "flags " << rRow.m_uiFlags << " hero " << rRow.m_iHeroColour << " rainbow " << rRow.m_bRainbow;
	}
}

// One case of the attack rule; m_bCannot is the expected state of the flag after the update.
struct AttackRow
{
	TINT m_iClass;
	TUINT32 m_uiFlags;
	TUINT32 m_uiPoints;
	TINT m_iHeroColour;
	TBOOL m_bCanAttackHero;
	TBOOL m_bCannot;
};

TEST_F(ZJumpGatherTest, UpdateCannotAttackTruthTable)
{
	const TUINT32 NOPAINT = Z::PTFLAG_NOPAINTNEEDED;
	const TUINT32 NEED = Z::PTFLAG_NEEDCOLOUR;
	const std::vector<AttackRow> vecRows = {
	    {4, 0, 10, 1, TTRUE, TFALSE},           {4, 0, 0, 1, TTRUE, TTRUE},            // points needed
	    {4, NOPAINT, 0, 1, TTRUE, TFALSE},      {4, NEED | 2, 10, 1, TTRUE, TTRUE},    // colour rule
	    {32, 0, 10, 16, TTRUE, TTRUE},          {34, 0, 10, 16, TTRUE, TTRUE},         // inked: 32 .. 34
	    {35, 0, 10, 16, TTRUE, TFALSE},         {32, 0, 10, 1, TTRUE, TFALSE},
	    {36, 0, 10, 1, TFALSE, TTRUE},          {36, 0, 10, 1, TTRUE, TFALSE},         // another hero
	    {36, 0, 10, 16, TFALSE, TFALSE},                                                // inked: not asked
	};
	Target& rOther = Place(0, 0, 5, 4);
	rOther.SetFlags(rOther.GetFlags() | ABaseEntity::FLAG_Player);
	// The record is used without being put in any list and is freed once the table is done.
	PT& rTarget = *m_pZ->AllocTarget(0.0f);
	rTarget.m_eType = PT::TARGET_ENTITY;
	rTarget.m_pObject = m_pHero; // a hero record points at a hero
	for (const AttackRow& rRow : vecRows) {
		SetHero(rRow.m_uiPoints, rRow.m_iHeroColour, TFALSE);
		m_oN.m_bCanAttackHero = rRow.m_bCanAttackHero;
		rTarget.m_iClass = rRow.m_iClass;
		// The flag starts out as the opposite of the expected result, so every row requires a real
		// change: the update has to clear a stale bit as well as set a new one.
		rTarget.m_uiFlags = rRow.m_uiFlags | Z::PTFLAG_CANNOTATTACK * !rRow.m_bCannot;
		m_pZ->UpdateCannotAttack(rTarget);
		EXPECT_EQ((rTarget.m_uiFlags & Z::PTFLAG_CANNOTATTACK) != 0, rRow.m_bCannot)
		    << "class " << rRow.m_iClass << " flags " << rRow.m_uiFlags << " points " << rRow.m_uiPoints << " colour "
		    << rRow.m_iHeroColour;
		// The other flags are inputs and must come through unchanged.
		EXPECT_EQ(rTarget.m_uiFlags & ~TUINT32(Z::PTFLAG_CANNOTATTACK), rRow.m_uiFlags);
	}
	m_pZ->FreeTarget(rTarget);
	EXPECT_EQ(CountAsserts(), 0);
}

// The range is exclusive: 0.999 of it passes and the full range fails. The record keeps its old
// score of 100 throughout, so the answer must come from the entity's present position.
TEST_F(ZJumpGatherTest, EntityLockabilityEndsJustBelowTheRange)
{
	Target& rTarget = Place(0, 0, 10, 4);
	PT& rRecord = Group(rTarget, 100.0f);
	const TVector4 vBase(m_vHero.x, m_vHero.y, m_vHero.z, 1.0f);
	// The offset has w = 0, so adding it to the base keeps w at 1.
	rTarget.SetPosition(vBase + TVector4(0, 0, Range() * 0.999f, 0));
	EXPECT_TRUE(m_pZ->IsStillLockable(rRecord));
	rTarget.SetPosition(vBase + TVector4(0, 0, Range(), 0));
	EXPECT_FALSE(m_pZ->IsStillLockable(rRecord));
	m_oN.m_pBoss = &rTarget;
	rTarget.SetPosition(vBase + TVector4(0, 0, 150.0f, 0));
	EXPECT_TRUE(m_pZ->IsStillLockable(rRecord)) << "the boss from any distance";
	m_oN.m_pBoss = nullptr;
	rTarget.SetPosition(vBase + TVector4(0, 0, 10.0f, 0));
	// Ten units is well within reach, so only the death flag can make this fail.
	rTarget.SetFlags(rTarget.GetFlags() | ABaseEntity::FLAG_Dead);
	EXPECT_FALSE(m_pZ->IsStillLockable(rRecord));
}

// Nodes get a tenth more than entities: 1.09 times the range still passes, and 1.1 times fails
// because this limit is exclusive as well.
TEST_F(ZJumpGatherTest, NodeTargetsStayLockableUpToATenthBeyondTheRange)
{
	const TFLOAT r = Range();
	NodeChain oChain({TVector4(m_vHero.x, m_vHero.y, m_vHero.z + 1.09f * r, 1.0f),
	                  TVector4(m_vHero.x, m_vHero.y, m_vHero.z + 1.1f * r, 1.0f)});
	PT& rRecord = *m_pZ->AllocTarget(0.0f);
	rRecord.m_eType = PT::TARGET_ZJUMPNODE;
	rRecord.m_pObject = oChain.Instance(0);
	EXPECT_TRUE(m_pZ->IsStillLockable(rRecord));
	rRecord.m_pObject = oChain.Instance(1);
	EXPECT_FALSE(m_pZ->IsStillLockable(rRecord));
	m_pZ->FreeTarget(rRecord);
}

TEST_F(ZJumpGatherTest, ARecycledPooledEnemyFailsEveryTestOfItsOldRecord)
{
	// Serial 0 is tested beside 7 because 0 is a real serial; treating it as "none" would let a
	// recycled entity pass. The new serials are -1 and 1 for the first round, -1 and 8 for the
	// second.
	for (TINT iOld : {0, 7}) {
		Target& rEnemy = Place(0, 0, 5, 4);
		rEnemy.SetPoolSerial(iOld);
		PT& rRecord = Group(rEnemy, 25.0f);
		ASSERT_EQ(rRecord.m_iIndex, iOld);
		EXPECT_TRUE(m_pZ->IsStillLockable(rRecord));
		EXPECT_TRUE(m_pZ->IsTargetValid(rRecord));
		for (TINT iNew : {-1, iOld + 1}) {
			rEnemy.SetPoolSerial(iNew);
			// Each query compares serials itself, so none relies on another having been called
			// first.
			TVector4 vPoint;
			TFLOAT fHeight = 0.0f;
			EXPECT_FALSE(m_pZ->IsStillLockable(rRecord)) << iOld << " -> " << iNew;
			EXPECT_FALSE(m_pZ->IsTargetValid(rRecord)) << iOld << " -> " << iNew;
			EXPECT_FALSE(m_pZ->GetTargetPoint(rRecord, vPoint)) << iOld << " -> " << iNew;
			EXPECT_FALSE(m_pZ->GetLandingHeight(rRecord, fHeight)) << iOld << " -> " << iNew;
			EXPECT_FALSE(m_pZ->IsVisible(rRecord)) << iOld << " -> " << iNew;
		}
		// Drops the outdated record before the next round places a fresh enemy.
		m_pZ->FreeGroups();
	}
}

TEST_F(ZJumpGatherTest, LandingHeightsByKindOfEntity)
{
	const TFLOAT r = HeroRadius();
	const TFLOAT fSlam = APlomEntity::GetCommonProperties()->m_fZTargetHeightOffset;
	Target& rPlain = Place(0, 0, 5, 4);
	rPlain.SetBoundingExtents(TVector4(1, 1.5f, 1, 0));
	// The full height, twice the extent of 1.5, plus the hero's radius and the common offset. A
	// slam height of the entity's own replaces the offset rather than adding to it.
	EXPECT_FLOAT_EQ(Z::GetEntityLandingHeight(&rPlain, r), 3.0f + r + fSlam) << "no slam height of its own";
	rPlain.m_fSlamHeight = 4.0f;
	EXPECT_FLOAT_EQ(Z::GetEntityLandingHeight(&rPlain, r), 3.0f + r + 4.0f);

	Target& rSwitch = Place(1, 0, 5, 4);
	m_oN.m_vecSwitches.push_back(&rSwitch);
	EXPECT_GT(Z::GetEntityLandingHeight(&rSwitch, r), 0.0f) << "upright";
	TMatrix44 oPressed = TMatrix44::IDENTITY;
	// Tilts the up axis so that its y part is 0.8 while its length stays 1, which is enough for
	// the switch to count as pressed.
	oPressed.AsBasisVector4(1) = TVector4(0, 0.8f, 0.6f, 0);
	// SetTransform replaces the whole matrix, so the position has to be carried over.
	oPressed.SetTranslation(rSwitch.GetPosition());
	rSwitch.SetTransform(oPressed);
	EXPECT_EQ(Z::GetEntityLandingHeight(&rSwitch, r), 0.0f) << "pressed";

	Target& rTrigger = Place(2, 0, 5, 4);
	m_oN.m_vecTriggers.push_back(&rTrigger);
	EXPECT_EQ(Z::GetEntityLandingHeight(&rTrigger, r), 0.0f);
	m_oN.m_uiTriggerFlags = 0x20;
	EXPECT_GT(Z::GetEntityLandingHeight(&rTrigger, r), 0.0f);

	// The entity that just gave 3 + r + 4 now gives 0, so the boss test comes before the general
	// formula.
	m_oN.m_pBoss = &rPlain;
	EXPECT_EQ(Z::GetEntityLandingHeight(&rPlain, r), 0.0f);
}

// One landmark with triggers facing the hero (their x axis along -z), registered with a building
// manager.
class ZJumpLandmarkTest : public ZJumpGatherTest
{
protected:
	void SetUp() override
	{
		ZJumpGatherTest::SetUp();
		m_pManager = std::make_unique<ABuildingManager>();
		m_pManager->Init(0, 2);
	}
	void TearDown() override
	{
		// The component goes first because its records may point at the landmark, then the
		// landmark while its manager still exists, and the base fixture last.
		m_pZ.reset();
		DropLandmark();
		m_pManager.reset();
		ZJumpGatherTest::TearDown();
	}
	// Triggers at the given distances ahead of the hero (target points half a unit nearer), with
	// their colours, the first a_iBehind of them facing away.
	void Build(const std::vector<TFLOAT>& a_rDistances, const std::vector<TINT>& a_rColours, TFLOAT a_fHeight = 0.0f)
	{
		// The old landmark refers to the arrays refilled below, so it must go first. Records that
		// name it have to be freed before calling Build again.
		DropLandmark();
		const size_t uiCount = a_rDistances.size();
		// Both arrays get their full size up front, since each trigger keeps a raw pointer to its
		// matrix and growing the array would move the matrices.
		m_vecMatrices.assign(uiCount, TMatrix44::IDENTITY);
		m_vecTriggers.assign(uiCount, ALandmarkTriggerData{});
		for (size_t i = 0; i < uiCount; i++) {
			TMatrix44& rMatrix = m_vecMatrices[i];
			// The x axis is the direction a trigger faces, here back towards the hero. With y
			// unchanged, z must become +x to keep the axes at right angles and right-handed.
			rMatrix.AsBasisVector4(0) = TVector4(0, 0, -1, 0);
			rMatrix.AsBasisVector4(2) = TVector4(1, 0, 0, 0);
			rMatrix.SetTranslation(TVector4(m_vHero.x, m_vHero.y + a_fHeight, m_vHero.z + a_rDistances[i], 1));
			m_vecTriggers[i].matrix = reinterpret_cast<const TFLOAT*>(&rMatrix);
			m_vecTriggers[i].requiredColour = TINT16(a_rColours[i]);
		}
		m_oData = ALandmarkData{};
		m_oData.triggers = m_vecTriggers.data();
		m_oData.numTriggers = TUINT8(uiCount);
		m_oData.paintsPerTrigger = 1;
		m_oInstance = TerrainTypes::Instance{};
		m_oInstance.transform = reinterpret_cast<const TFLOAT*>(&TMatrix44::IDENTITY);
		m_oInstance.m_uiFlags = TerrainTypes::InstanceType_Landmark;
		m_oInstance.typeData = TUINT32(reinterpret_cast<TUINTPTR>(&m_oData));
		m_pLandmark = std::make_unique<ALandmarkInstance>(nullptr, TFALSE);
		// The instance and the landmark refer to each other, so the instance is completed before
		// SetUp receives it.
		m_oInstance.modelInstance = static_cast<AModelInstance2*>(m_pLandmark.get());
		m_pLandmark->SetUp(&m_oInstance);
		m_pManager->AddBuilding(m_pLandmark.get());
	}
	// A fresh registry lets the landmark go unlinked.
	void DropLandmark()
	{
		m_pManager->Init(0, 2);
		m_pLandmark.reset();
	}
	// Matching by type and trigger index is enough, as one landmark exists at a time.
	PT* CandidateOfTrigger(TINT a_iTrigger)
	{
		for (PT* pTarget : CandidateList())
			if (pTarget->m_eType == PT::TARGET_LMARK && pTarget->m_iIndex == a_iTrigger) return pTarget;
		return nullptr;
	}
	// Makes an unlinked record that bypasses the gather rules, so a trigger that would not be
	// offered can still be checked. The caller must free it.
	PT& Record(TINT a_iTrigger)
	{
		PT& rRecord = *m_pZ->AllocTarget(0.0f);
		rRecord.m_eType = PT::TARGET_LMARK;
		rRecord.m_pObject = m_pLandmark.get();
		rRecord.m_iIndex = a_iTrigger;
		return rRecord;
	}
	// Turns trigger i away from the hero.
	void TurnAway(TINT a_iTrigger)
	{
		// Writes into the landmark's own trigger matrix, so the turn takes effect without building
		// it again.
		const_cast<TMatrix44&>(m_pLandmark->GetTriggerMatrix(a_iTrigger)).AsBasisVector4(0) = TVector4(0, 0, 1, 0);
	}

	std::unique_ptr<ABuildingManager> m_pManager;
	std::vector<TMatrix44> m_vecMatrices;
	std::vector<ALandmarkTriggerData> m_vecTriggers;
	ALandmarkData m_oData{};
	TerrainTypes::Instance m_oInstance{};
	// Declared after the data it points into, so member destruction would also remove it first.
	std::unique_ptr<ALandmarkInstance> m_pLandmark;
};

// Build's distances are half a unit longer than those of the target points, hence the 0.5 added to
// each. The point at exactly r is refused, and so is 1.05 r: the extra tenth keeps targets but
// does not admit new ones.
TEST_F(ZJumpLandmarkTest, TriggersAreGatheredStrictlyInsideTheRangeAndKeptToATenthBeyondIt)
{
	const TFLOAT r = Range();
	// Target points at 0.999 r, exactly r, and 1.05 r.
	Build({0.999f * r + 0.5f, r + 0.5f, 1.05f * r + 0.5f}, {0, 0, 0});
	m_pZ->GatherLandmarkTargets();
	EXPECT_NE(CandidateOfTrigger(0), nullptr);
	EXPECT_EQ(CandidateOfTrigger(1), nullptr) << "exactly at the range";
	EXPECT_EQ(CandidateOfTrigger(2), nullptr);
	m_pZ->FreeCandidates();

	// Lockability measures to the trigger's origin, up to 1.1 times the range.
	Build({1.09f * r, 1.1f * r}, {0, 0});
	PT& rNear = Record(0);
	PT& rFar = Record(1);
	EXPECT_TRUE(m_pZ->IsStillLockable(rNear));
	EXPECT_FALSE(m_pZ->IsStillLockable(rFar));
	m_pZ->FreeTarget(rNear);
	m_pZ->FreeTarget(rFar);
}

// Trigger 0 keeps facing the hero and is the control; the records are made by hand because this is
// about dropping a target already held.
TEST_F(ZJumpLandmarkTest, ATriggerSeenFromBehindIsDropped)
{
	Build({10.0f, 12.0f}, {0, 0});
	m_pZ->GatherLandmarkTargets();
	m_pZ->FreeCandidates();
	TurnAway(1);
	PT& rFront = Record(0);
	PT& rBack = Record(1);
	EXPECT_TRUE(m_pZ->IsStillLockable(rFront));
	EXPECT_FALSE(m_pZ->IsStillLockable(rBack));
	m_pZ->FreeTarget(rFront);
	m_pZ->FreeTarget(rBack);
}

TEST_F(ZJumpLandmarkTest, TriggerClassesFollowWhetherTheHeroCanPaintThem)
{
	Build({6.0f, 8.0f, 10.0f}, {3, 4, 0});
	// A hero of colour 3 with points can paint trigger 0, which wants 3, and trigger 2, which
	// wants nothing, but not trigger 1, which wants 4.
	SetHero(10, 3, TFALSE);
	m_pZ->GatherLandmarkTargets();
	ASSERT_EQ(CandidateList().size(), 3u);
	EXPECT_EQ(CandidateOfTrigger(0)->m_iClass, Z::ZPRIORITY_LMARK_CANPAINT);
	EXPECT_EQ(CandidateOfTrigger(1)->m_iClass, Z::ZPRIORITY_LMARK_CANNOTPAINT);
	EXPECT_NE(CandidateOfTrigger(1)->m_uiFlags & Z::PTFLAG_CANNOTATTACK, 0u);
	EXPECT_EQ(CandidateOfTrigger(2)->m_iClass, Z::ZPRIORITY_LMARK_CANPAINT);
	// The attack bit is masked out here because the class already reflects it.
	EXPECT_EQ(CandidateOfTrigger(0)->m_uiFlags & ~TUINT32(Z::PTFLAG_CANNOTATTACK),
	          3u | Z::PTFLAG_NEEDCOLOUR | Z::PTFLAG_PENDING);
	m_pZ->FreeCandidates();

	// Without points even the trigger that asks for no colour falls into the class that cannot be
	// painted.
	SetHero(0, 3, TFALSE);
	m_pZ->GatherLandmarkTargets();
	for (PT* pTarget : CandidateList()) EXPECT_EQ(pTarget->m_iClass, Z::ZPRIORITY_LMARK_CANNOTPAINT);
	m_pZ->FreeCandidates();

	// A trigger that asks for ink takes an inked hero into the paintable class.
	Build({6.0f}, {16});
	SetHero(10, 16, TFALSE);
	m_pZ->GatherLandmarkTargets();
	ASSERT_NE(CandidateOfTrigger(0), nullptr);
	EXPECT_EQ(CandidateOfTrigger(0)->m_iClass, Z::ZPRIORITY_LMARK_CANPAINT);
	m_pZ->FreeCandidates();

	// The hero has points and a fitting colour again in other respects, so the disabled state has
	// to be checked ahead of the paint rules.
	m_pLandmark->SetTriggersDisabled(TTRUE);
	SetHero(10, 3, TFALSE);
	m_pZ->GatherLandmarkTargets();
	EXPECT_TRUE(CandidateList().empty()) << "a locked landmark offers nothing";
}

TEST_F(ZJumpLandmarkTest, TriggersTooHighAboveTheHeroAreNotGathered)
{
	// Up is towards negative y, so minus the limit is the greatest height allowed. Half a unit
	// below that height is gathered and half a unit above it is not.
	const TFLOAT fLimit = APlomEntity::GetCommonProperties()->m_fZTargetHeightLimit;
	Build({8.0f}, {0}, -fLimit + 0.5f);
	m_pZ->GatherLandmarkTargets();
	EXPECT_NE(CandidateOfTrigger(0), nullptr);
	m_pZ->FreeCandidates();
	Build({8.0f}, {0}, -fLimit - 0.5f);
	m_pZ->GatherLandmarkTargets();
	EXPECT_EQ(CandidateOfTrigger(0), nullptr);
}

// Line of sight: boxes on chosen layers, owned by chosen objects, between the points.
class ZJumpVisibilityTest : public ZJumpGatherTest
{
protected:
	void TearDown() override
	{
		// The bodies belong to the physics world of the level, so they are destroyed before the
		// base fixture tears it down.
		for (TPhysicsObjectContainer* pBody : m_vecBodies) m_oLevel.Physics().DestroyPOC(pBody);
		ZJumpGatherTest::TearDown();
	}
	void AddBox(const TVector4& a_rvCentre, TUINT32 a_uiLayer, ACollisionOwner* a_pOwner)
	{
		// The body is given a raw pointer to its matrix. Holding each matrix on the heap keeps
		// that address fixed while the vector grows.
		m_vecMatrices.push_back(std::make_unique<TMatrix44>(TMatrix44::IDENTITY));
		m_vecMatrices.back()->SetTranslation(a_rvCentre);
		TPhysicsManager& rPhysics = m_oLevel.Physics();
		TPhysicsObjectContainer* pBody =
		    rPhysics.CreatePOC(m_vecMatrices.back().get(), a_pOwner, TPhysicsManager::MotionType_Static, 1);
		TPhysicsManager::SetBoxShape(pBody, TVector4(0.4f, 0.4f, 0.4f, 0));
		rPhysics.SetCollisionLayer(pBody, a_uiLayer);
		rPhysics.AddBody(pBody);
		m_vecBodies.push_back(pBody);
	}
	std::vector<std::unique_ptr<TMatrix44>> m_vecMatrices;
	std::vector<TPhysicsObjectContainer*> m_vecBodies;
	// An owner that is neither the hero nor the target, so a box carrying it counts as an
	// obstacle.
	ACollisionOwner m_oWall{ACollisionOwnerKind::TerrainInstance, nullptr};
};

// One box placement and whether the target should still be seen past it.
struct RayRow
{
	const char* m_szCase;
	// Where along which segment the box stands: 0 raised point to target, 1 hero to raised point,
	// 2 camera to target; -1 none.
	TINT m_iSegment;
	TUINT32 m_uiLayer;
	TBOOL m_bOwnedByTarget;
	TBOOL m_bVisible;
};

// Each ray has its own layers: 0x2 blocks the first segment, 0x1 the second and 0x10 the third,
// while 0x2 on the second and 0x1 on the third let the ray through. Hits on the target's own body
// do not count.
TEST_F(ZJumpVisibilityTest, ThreeRaysDecideTheLineOfSight)
{
	const std::vector<RayRow> vecRows = {
	    {"clear", -1, 0, TFALSE, TTRUE},
	    {"wall under the raised point", 0, 0x2, TFALSE, TFALSE},
	    {"wall between hero and raised point", 1, 0x1, TFALSE, TFALSE},
	    {"wall before the camera", 2, 0x10, TFALSE, TFALSE},
	    {"the target's own body", 1, 0x1, TTRUE, TTRUE},
	    {"a layer the hero's ray does not test", 1, 0x2, TFALSE, TTRUE},
	    {"a layer the camera's ray does not test", 2, 0x1, TFALSE, TTRUE},
	};
	for (const RayRow& rRow : vecRows) {
		// The target stands off to one side, so the midpoints of the three segments lie apart and
		// a box on one does not block another.
		Target& rTarget = Place(10, 0, 15, 4);
		rTarget.SetBoundingExtents(TVector4(0.5f, 2.0f, 0.5f, 0));
		PT& rRecord = Group(rTarget, 0.0f);
		TVector4 vPoint;
		TFLOAT fHeight = 0.0f;
		// The segments are rebuilt from the component's own target point and landing height, so
		// the boxes sit where its rays run.
		ASSERT_TRUE(m_pZ->GetTargetPoint(rRecord, vPoint));
		ASSERT_TRUE(m_pZ->GetLandingHeight(rRecord, fHeight));
		TVector4 vRaised = vPoint;
		vRaised.y -= fHeight;
		const TVector4 vFoot = m_pHero->GetFootPosition();
		const TVector4 vCamera = m_oCamera.GetMatrix().m_mTransform.GetTranslation();
		const TVector4 avFrom[3] = {vRaised, vFoot, vCamera};
		const TVector4 avTo[3] = {vPoint, vRaised, vPoint};
		if (rRow.m_iSegment >= 0) {
			const TVector4& rvA = avFrom[rRow.m_iSegment];
			const TVector4& rvB = avTo[rRow.m_iSegment];
			AddBox(TVector4((rvA.x + rvB.x) * 0.5f, (rvA.y + rvB.y) * 0.5f, (rvA.z + rvB.z) * 0.5f, 1.0f), rRow.m_uiLayer,
			       rRow.m_bOwnedByTarget ? &rTarget.m_oOwner : &m_oWall);
		}
		EXPECT_EQ(m_pZ->IsVisible(rRecord), rRow.m_bVisible) << rRow.m_szCase;
		// A box left behind would block the rows that follow. The groups are freed before the
		// targets because their records point at them.
		for (TPhysicsObjectContainer* pBody : m_vecBodies) m_oLevel.Physics().DestroyPOC(pBody);
		m_vecBodies.clear();
		m_pZ->FreeGroups();
		m_vecTargets.clear();
	}
	EXPECT_EQ(CountAsserts(), 0);
}

} // namespace

namespace {

TEST_F(ZJumpGatherTest, PruningMovesALostLockToTheNextRecordOfItsGroup)
{
	Target& rA = Place(-2, 0, 5, 4);
	Target& rB = Place(0, 0, 6, 4);
	Target& rC = Place(2, 0, 7, 4);
	Target& rOther = Place(0, 0, 8, 9);
	PT& rRecA = Group(rA, 1.0f);
	PT& rRecB = Group(rB, 2.0f);
	PT& rRecC = Group(rC, 3.0f);
	// A group of another class that nothing happens to; it must come through all three prunings.
	Group(rOther, 1.0f);

	// The lock's record fails: the record after it takes over.
	ZA::Lock(*m_pZ) = &rRecA;
	rA.m_bTargetable = TFALSE;
	m_pZ->PruneGroups();
	EXPECT_EQ(m_pZ->GetCurrentTarget(), &rRecB);
	EXPECT_TRUE(ZA::FreeTargets(*m_pZ).IsInList(&rRecA));
	// Pruning returns the failed record to the pool and blanks its type, so the lock has to move
	// before the record loses its place in the group.
	EXPECT_EQ(rRecA.m_eType, PT::TARGET_NONE);

	// The last record of the group fails while locked: the group's first takes over.
	ZA::Lock(*m_pZ) = &rRecC;
	rC.m_bTargetable = TFALSE;
	m_pZ->PruneGroups();
	// The group holds B and C at this point. C has no successor, so the search wraps round to B.
	EXPECT_EQ(m_pZ->GetCurrentTarget(), &rRecB);

	// The group empties: no lock, and the group leaves the list.
	rB.m_bTargetable = TFALSE;
	m_pZ->PruneGroups();
	EXPECT_EQ(m_pZ->GetCurrentTarget(), nullptr);
	// PruneGroups unlinks the emptied group in the same call instead of leaving it for a later
	// walk.
	EXPECT_FALSE(ZA::Group(*m_pZ, 4).IsLinked());
	EXPECT_TRUE(ZA::Group(*m_pZ, 9).IsLinked());
	(void)rRecC;
}

TEST_F(ZJumpGatherTest, OtherHeroesAndTheNamedHeroClassFollowTheMultiplayerRules)
{
	// Class 36: another hero, only when the owner may attack it.
	Target& rHero = Place(0, 0, 5, Z::ZPRIORITY_HERO);
	rHero.SetFlags(rHero.GetFlags() | ABaseEntity::FLAG_Player);
	m_oN.m_bCanAttackHero = TFALSE;
	m_pZ->GatherEntityTargets();
	EXPECT_EQ(CandidatesOf(&rHero), 0);
	m_oN.m_bCanAttackHero = TTRUE;
	m_pZ->GatherEntityTargets();
	EXPECT_EQ(CandidatesOf(&rHero), 1);
	// The candidate points at the placed hero, so it is freed before the targets are cleared.
	m_pZ->FreeCandidates();
	m_vecTargets.clear();

	// Class 5 in game type 1: only for the highest-numbered player whose hero has a real colour.
	Target& rNamed = Place(0, 0, 5, Z::ZPRIORITY_NAMEDHERO);
	APlomEntity* pOther = m_oLevel.CreateHero();
	ASSERT_NE(pOther, nullptr);
	APlomEntityTestAccess::SetColour(*pOther, 2);
	SetHero(10, 1, TFALSE);
	// The position in this list is the player number: 0 for the test's hero and 1 for the other.
	m_oN.m_vecHeroes = {m_pHero, pOther};
	m_oN.m_iGameType = 1;
	m_pZ->GatherEntityTargets();
	EXPECT_EQ(CandidatesOf(&rNamed), 0) << "player 1 is named";
	APlomEntityTestAccess::SetColour(*pOther, 16);
	// With player 1 inked, the choice falls to player 0, who has colour 1 and is the one
	// gathering. The pass before left no candidate for this entity, so the count needs no
	// clearing.
	m_pZ->GatherEntityTargets();
	EXPECT_EQ(CandidatesOf(&rNamed), 1) << "an inked player 1 is passed over";
	m_pZ->FreeCandidates();
	// Gives player 1 a real colour again, so that the game type alone accounts for the different
	// result.
	APlomEntityTestAccess::SetColour(*pOther, 2);
	m_oN.m_iGameType = 2;
	m_pZ->GatherEntityTargets();
	EXPECT_EQ(CandidatesOf(&rNamed), 1) << "other game types";
	m_pZ->FreeCandidates();
	// The list holds raw pointers, so it is emptied before the second hero is destroyed.
	m_oN.m_vecHeroes.clear();
	m_oLevel.DestroyHero(pOther);
}

} // namespace
