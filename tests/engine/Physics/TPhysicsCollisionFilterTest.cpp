/*
 * Checks the rule that decides which bodies, mesh children and rays may meet. Each side carries
 * one 32-bit word with a layer mask, a mask of the layers it tests and a group number. The first
 * tests put hand-made words straight to the filter and compare its answers with expected ones; the
 * last two drop real balls through the physics manager and judge by where they end up. Balls get
 * their words before they are added, so they enter the world filtered as intended.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/Physics/TPhysicsCollisionFilter.h"
#include "platform/physics/KitRigidBody.h"
#include "platform/physics/KitShape.h"
#include "platform/physics/KitWorld.h"
#include "tests/engine/Physics/PhysicsTestFixture.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;
using PhysicsKit::KitCollidable;
using PhysicsKit::KitMotionType;
using VarenTest::AssertCapture;
using VarenTest::PhysicsTest;

namespace {

constexpr KitMotionType DYN = PhysicsKit::KITMOTION_DYNAMIC;
constexpr KitMotionType KEY = PhysicsKit::KITMOTION_KEYFRAMED;
constexpr KitMotionType FIX = PhysicsKit::KITMOTION_FIXED;

// Layer in bits 0 to 11, test flags in 12 to 23, group in 24 to 31: Word(0x4, 0x1, 5) is
// 0x05001004. Nothing is masked, so a layer or flag value above 0xfff would spill into the next
// field.
constexpr TUINT32 Word(TUINT32 a_uiLayer, TUINT32 a_uiTests, TUINT32 a_uiGroup = 0)
{
	return a_uiLayer | (a_uiTests << 12) | (a_uiGroup << 24);
}

KitCollidable Body(TUINT32 a_uiWord, KitMotionType a_eMotion)
{
	return {KitCollidable::KIND_BODY, a_uiWord, a_eMotion, nullptr};
}

// Child words by key; keys not listed carry 0.
struct FakeCollection : public PhysicsKit::KitShapeContainer
{
	std::map<TUINT32, TUINT32> m_oWords;
	void* m_pUserData = nullptr;

	TUINT32 GetChildFilterInfo(TUINT32 a_uiKey) const override
	{
		// An unlisted key yields 0, which is the filter's cue to use the body's own word instead.
		auto it = m_oWords.find(a_uiKey);
		return it == m_oWords.end() ? 0 : it->second;
	}
	void* GetContainerUserData() const override { return m_pUserData; }
};

TEST(CollisionFilterTest, PairsFollowLayersGroupsAndMotionTypes)
{
	struct Case
	{
		const char* m_szName;
		TUINT32 m_uiA, m_uiB;
		KitMotionType m_eA, m_eB;
		TBOOL m_bCollide;
	} aCases[] = {
	    {"the trigger tests the body, not the other way", Word(0x4, 0), Word(0x200, 0x4), DYN, FIX, TTRUE},
	    {"neither tests the other", Word(0x4, 0x1), Word(0x200, 0x8), DYN, DYN, TFALSE},
	    {"no words", 0, 0, DYN, DYN, TFALSE},
	    {"one layer of several meets", Word(0x90, 0), Word(0x1, 0x83), DYN, DYN, TTRUE},
	    {"same group never", Word(0x1, 0x1, 5), Word(0x1, 0x1, 5), DYN, DYN, TFALSE},
	    {"groups 5 and 6 follow the layers", Word(0x1, 0x1, 5), Word(0x1, 0x1, 6), DYN, DYN, TTRUE},
	    {"group 5 and none follow the layers", Word(0x1, 0x1, 5), Word(0x1, 0x1), DYN, DYN, TTRUE},
	    {"other groups do not make layers meet", Word(0x1, 0, 5), Word(0x2, 0, 6), DYN, DYN, TFALSE},
	    {"group bits are no test flags", Word(0, 0, 1), Word(0, 0x1), DYN, DYN, TFALSE},
	    {"keyframed platform lacks the wall's layer", Word(0x10, 0x1), Word(0x2, 0x10), KEY, FIX, TFALSE},
	    {"the same, fixed wall first", Word(0x2, 0x10), Word(0x10, 0x1), FIX, KEY, TFALSE},
	    {"keyframed platform tests the wall", Word(0x10, 0x2), Word(0x2, 0), KEY, FIX, TTRUE},
	    {"keyframed and fixed keep the group rule", Word(0x10, 0x2, 3), Word(0x2, 0, 3), KEY, FIX, TFALSE},
	    {"two keyframed never", Word(0x1, 0x1), Word(0x1, 0x1), KEY, KEY, TFALSE},
	    {"keyframed against dynamic uses the pair rule", Word(0x10, 0), Word(0x2, 0x10), KEY, DYN, TTRUE},
	    {"two fixed use the pair rule", Word(0x1, 0x1), Word(0x1, 0), FIX, FIX, TTRUE},
	};
	TPhysicsManagerCollisionFilter oFilter;
	// Each row runs through the static rule and through the member function with the bodies in
	// both orders, so a result that depended on which body comes first would fail.
	for (const Case& c : aCases) {
		EXPECT_EQ(TPhysicsManagerCollisionFilter::Collide(c.m_uiA, c.m_uiB, c.m_eA, c.m_eB), c.m_bCollide) << c.m_szName;
		EXPECT_EQ(oFilter.IsCollisionEnabled(Body(c.m_uiA, c.m_eA), Body(c.m_uiB, c.m_eB)), c.m_bCollide) << c.m_szName;
		EXPECT_EQ(oFilter.IsCollisionEnabled(Body(c.m_uiB, c.m_eB), Body(c.m_uiA, c.m_eA)), c.m_bCollide) << c.m_szName;
	}

	// A phantom counts as neither keyframed nor fixed, whatever motion its record carries.
	KitCollidable oPhantom = {KitCollidable::KIND_OTHER, Word(0x1, 0x1), FIX, nullptr};
	// Were the phantom's FIX honoured, the keyframed body would have to test the phantom's layer,
	// and it tests nothing. The ordinary pair rule applies instead, and the phantom's own test of
	// layer 0x1 is enough.
	EXPECT_TRUE(oFilter.IsCollisionEnabled(Body(Word(0x1, 0), KEY), oPhantom));
}

TEST(CollisionFilterTest, RaysSeeOnlyWhatTheirTestFlagsName)
{
	const TUINT32 uiLiquidRay = Word(0, 0x20);
	struct Case
	{
		const char* m_szName;
		// Order matters here, unlike for two bodies: the tester's flags are matched against the
		// tested layer and not the reverse.
		TUINT32 m_uiTester, m_uiTested;
		TBOOL m_bHit;
	} aCases[] = {
	    {"water", uiLiquidRay, Word(0x20, 0), TTRUE},
	    {"a body testing the ray's flags is not hit", uiLiquidRay, Word(0x4, 0x20), TFALSE},
	    {"a query has no group", Word(0, 0x83), Word(0x2, 0, 9), TTRUE},
	    {"same group", Word(0, 0x1, 9), Word(0x1, 0, 9), TFALSE},
	};
	TPhysicsManagerCollisionFilter oFilter;
	for (const Case& c : aCases) {
		EXPECT_EQ(TPhysicsManagerCollisionFilter::RayRule(c.m_uiTester, c.m_uiTested), c.m_bHit) << c.m_szName;
		PhysicsKit::KitRayInput oRay = {{0, 0, 0, 0}, {0, 10, 0, 0}, c.m_uiTester};
		EXPECT_EQ(oFilter.IsRayEnabled(oRay, Body(c.m_uiTested, FIX)), c.m_bHit) << c.m_szName;
	}
}

TEST(CollisionFilterTest, ChildWordsStandInForTheBodyWordUnlessZero)
{
	TPhysicsManagerCollisionFilter oFilter;
	FakeCollection oMesh;
	oMesh.m_oWords[7] = Word(0x20, 0); // water triangles; the rest of the mesh is ground
	const KitCollidable oGround = Body(Word(0x1, 0), FIX);
	const KitCollidable oHero = Body(Word(0x4, 0x1), DYN);
	const KitCollidable oSwimmer = Body(Word(0x4, 0x20), DYN);

	// Key 3 is unlisted and falls back to the ground's layer 0x1, which the hero tests; key 7
	// becomes layer 0x20, which it does not. The swimmer gets the opposite answers.
	EXPECT_TRUE(oFilter.IsCollisionEnabled(oHero, oGround, oMesh, 3));
	EXPECT_FALSE(oFilter.IsCollisionEnabled(oHero, oGround, oMesh, 7));
	EXPECT_FALSE(oFilter.IsCollisionEnabled(oSwimmer, oGround, oMesh, 3));
	EXPECT_TRUE(oFilter.IsCollisionEnabled(oSwimmer, oGround, oMesh, 7));

	// Both sides collections: each child word, or its own body's word in place of a 0.
	FakeCollection oCompound;
	// Child 1 replaces the hero's word altogether: it tests 0x20, so it meets the water at key 7
	// and misses the ground at key 3. Child 0 is unlisted and behaves like the hero.
	oCompound.m_oWords[1] = Word(0x8, 0x20);
	EXPECT_TRUE(oFilter.IsCollisionEnabled(oHero, oGround, oCompound, 0, oMesh, 3));
	EXPECT_FALSE(oFilter.IsCollisionEnabled(oHero, oGround, oCompound, 0, oMesh, 7));
	EXPECT_TRUE(oFilter.IsCollisionEnabled(oHero, oGround, oCompound, 1, oMesh, 7));
	EXPECT_FALSE(oFilter.IsCollisionEnabled(oHero, oGround, oCompound, 1, oMesh, 3));
}

TEST_F(PhysicsTest, RaysAgainstChildrenFindTheBodyWordThroughTheShapeOrTheCollection)
{
	TPhysicsManagerCollisionFilter oFilter;
	TPhysicsObjectContainer* pGround = m_pManager->CreatePOC(At(0, 0, 0), nullptr, TPhysicsManager::MotionType_Static, 1);
	// The ray calls below pass a shape and a container but no collidable, so a child word of 0 has
	// to be resolved through user data leading to this body.
	m_pManager->SetCollisionLayer(pGround, 0x1);
	FakeCollection oMesh;
	oMesh.m_oWords[7] = Word(0x20, 0);
	PhysicsKit::KitShape* pShape = PhysicsKit::KitShape::CreateSphere(1.0f);
	const PhysicsKit::KitRayInput oGroundRay = {{0, 0, 0, 0}, {0, 10, 0, 0}, Word(0, 0x1)};
	const PhysicsKit::KitRayInput oLiquidRay = {{0, 0, 0, 0}, {0, 10, 0, 0}, Word(0, 0x20)};

	pShape->SetUserData(pGround);
	EXPECT_TRUE(oFilter.IsRayEnabled(oGroundRay, pShape, oMesh, 3));
	EXPECT_FALSE(oFilter.IsRayEnabled(oGroundRay, pShape, oMesh, 7));
	EXPECT_TRUE(oFilter.IsRayEnabled(oLiquidRay, pShape, oMesh, 7));
	EXPECT_FALSE(oFilter.IsRayEnabled(oLiquidRay, pShape, oMesh, 3));

	pShape->SetUserData(nullptr);
	oMesh.m_pUserData = pGround;
	EXPECT_TRUE(oFilter.IsRayEnabled(oGroundRay, pShape, oMesh, 3));

	// No body anywhere: reported, and the child is not hit; a child with a word of its own
	// needs no body.
	oMesh.m_pUserData = nullptr;
	AssertCapture oCapture;
	EXPECT_FALSE(oFilter.IsRayEnabled(oGroundRay, pShape, oMesh, 3));
	EXPECT_TRUE(oCapture.Saw("POC != TNULL"));
	// Even a null shape will do here, because the nonzero word at key 7 settles the answer before
	// a body is wanted.
	EXPECT_TRUE(oFilter.IsRayEnabled(oLiquidRay, nullptr, oMesh, 7));
	pShape->RemoveReference();
}

// Balls dropped onto a floor of layer 1 that tests layer 1 (y grows downwards).
class FilterSceneTest : public PhysicsTest
{
protected:
	TPhysicsObjectContainer* Ball(TFLOAT a_fX, TUINT32 a_uiWord, TFLOAT a_fY = -2.0f)
	{
		TPhysicsObjectContainer* pBall = Sphere(TPhysicsManager::MotionType_Dynamic, a_fX, a_fY, 0);
		// Takes the word apart as Word packed it; the group needs no mask because shifting an
		// unsigned 32-bit value right by 24 leaves only 8 bits. All three parts are set before
		// AddBody, so they apply from the ball's first step.
		m_pManager->SetCollisionLayer(pBall, a_uiWord & 0xfff);
		m_pManager->SetCollisionTestFlags(pBall, (a_uiWord >> 12) & 0xfff);
		TPhysicsManager::SetCollisionGroup(pBall, a_uiWord >> 24);
		m_pManager->AddBody(pBall);
		return pBall;
	}

	static TFLOAT Height(const TPhysicsObjectContainer* a_pBody) { return a_pBody->m_pTransform->GetTranslation().y; }
};

TEST_F(FilterSceneTest, TheStepLetsOnlyFilteredPairsCollide)
{
	TPhysicsObjectContainer* pFloor = Floor();
	TPhysicsManager::SetCollisionGroup(pFloor, 7);
	// Taking the floor out and adding it again makes it enter the world with group 7 already set.
	m_pManager->RemoveBody(pFloor);
	m_pManager->AddBody(pFloor);

	struct Case
	{
		const char* m_szName;
		TUINT32 m_uiWord;
		TBOOL m_bRests;
	} aCases[] = {
	    {"same layers", Word(0x1, 0x1), TTRUE},
	    {"tested by the floor only", Word(0x1, 0), TTRUE},
	    {"testing the floor only", Word(0x2, 0x1), TTRUE},
	    {"another layer", Word(0x2, 0x2), TFALSE},
	    {"the floor's group", Word(0x1, 0x1, 7), TFALSE},
	    {"another group", Word(0x1, 0x1, 8), TTRUE},
	};
	std::vector<TPhysicsObjectContainer*> oBalls;
	for (size_t i = 0; i < std::size(aCases); i++) oBalls.push_back(Ball(TFLOAT(i) * 3.0f, aCases[i].m_uiWord));
	RunSeconds(2.0f);
	for (size_t i = 0; i < std::size(aCases); i++) {
		// At a gravity of 9.8 a ball that misses the floor drops up to 19.6 units in 2 s, far past
		// 5, so the outcomes cannot be confused.
		if (aCases[i].m_bRests) EXPECT_NEAR(Height(oBalls[i]), -0.5f, 0.05f) << aCases[i].m_szName;
		else EXPECT_GT(Height(oBalls[i]), 5.0f) << aCases[i].m_szName;
	}
}

TEST_F(FilterSceneTest, ChangingTheWordsOfABodyInTheWorldRefiltersItsPairs)
{
	Floor();
	TPhysicsObjectContainer* pBall = Ball(0, Word(0x1, 0x1));
	TPhysicsObjectContainer* pOther = Ball(0, Word(0x1, 0x1), -5.0f);
	RunSeconds(2.0f);
	EXPECT_NEAR(Height(pBall), -0.5f, 0.05f);
	EXPECT_NEAR(Height(pOther), -1.5f, 0.05f); // stacked on the first

	// The upper ball leaves layer 1: it falls through both the lower ball and the floor.
	m_pManager->SetCollisionLayer(pOther, 0x2);
	// Both masks have to change. With layer 0x2 but flags still 0x1, the ball would go on testing
	// layer 0x1 and stay put, since one side's test is enough.
	m_pManager->SetCollisionTestFlags(pOther, 0x2);
	pOther->m_body->Activate(); // re-filtering keeps a sleeping body asleep
	RunSeconds(1.5f);
	EXPECT_GT(Height(pOther), 5.0f);
	EXPECT_NEAR(Height(pBall), -0.5f, 0.05f);
}

} // namespace
