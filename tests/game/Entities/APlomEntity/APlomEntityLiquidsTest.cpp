/*
 * Checks how the hero's ball behaves in water, ink and force fields, first through static
 * calculations on plain numbers, then with a real hero in a small level. Most level tests place
 * the ball, call one piece of the hero's update by hand and read back flags, velocity, position or
 * recorded effects. UpdateLiquid has to run before CheckLiquidEntry, which turns the contact flags
 * it leaves into entering or leaving. UpdateForceFields also looks at where the ball was on the
 * last step, so a test that moves the ball may have to set that too. Up is -y throughout, so a
 * rising ball has a negative speed.
 */
#include <gtest/gtest.h>

#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"

namespace {

using Access = APlomEntityTestAccess;
using HeroTest::HeroLevel;
using Varen::TPhysicsContact;
using Varen::TPhysicsManager;
using Varen::TVector4;

// Size 0 of the test properties.
constexpr TFLOAT RADIUS = 1.0f;
// Kept as a positive size; the expected values below are negative because the push goes up, toward
// -y.
constexpr TFLOAT GRAVITY = 80.0f;

// Builds a ray hit with just a height, a facing and a body. The body is no more than an address to
// tell hits apart: the tests pass the address of a local int, so code given such a hit must not
// look inside the body.
TPhysicsContact Hit(TFLOAT a_fY, TBOOL a_bFacesUp, const void* a_pBody)
{
	TPhysicsContact oHit = {};
	oHit.m_vPosition = TVector4(0, a_fY, 0, 1);
	oHit.m_vNormal = TVector4(0, a_bFacesUp ? -1.0f : 1.0f, 0, 1);
	oHit.m_pBody = static_cast<Varen::TPhysicsObjectContainer*>(const_cast<void*>(a_pBody));
	return oHit;
}

TEST(APlomEntityLiquidsMathTest, BuoyancyStartsBelowOneRadiusAboveAndIsTheFullDepthPushBeyondOneRadiusBelow)
{
	struct Case
	{
		TFLOAT m_fDepth;
		TFLOAT m_fVelocityY;
		TFLOAT m_fExpected;
	};
	// Depth counts downward from the surface, so a negative depth is above it. Out of reach even
	// the drag is gone, as the second row shows with its speed of 5. Deep down the push is 1.6 x
	// 80 = 128 up; sinking at 5 adds 25 x 0.2 = 5 for 133, while rising at 5 adds nothing.
	const Case aCases[] = {
	    {-RADIUS, 0.0f, 0.0f},
	    {-2.0f * RADIUS, 5.0f, 0.0f},
	    // At the surface with no bob (time left 0): (0.3 + 1.6) x -80.
	    {0.0f, 0.0f, -1.9f * GRAVITY},
	    {RADIUS + 0.01f, 0.0f, -1.6f * GRAVITY},
	    // Deep down the drag only slows a sinking ball: 5^2 x 0.2.
	    {2.0f * RADIUS, 5.0f, -1.6f * GRAVITY - 5.0f},
	    {2.0f * RADIUS, -5.0f, -1.6f * GRAVITY},
	};
	for (const Case& rCase : aCases)
		EXPECT_NEAR(APlomEntity::BuoyancyAcceleration(rCase.m_fDepth, RADIUS, rCase.m_fVelocityY, 0.0f),
		            rCase.m_fExpected, 1e-3f)
		    << rCase.m_fDepth << " " << rCase.m_fVelocityY;
}

TEST(APlomEntityLiquidsMathTest, OfTwoStackedSurfacesTheLowerWinsOnlyWhenMoreThanTheLargestDiameterLower)
{
	constexpr TFLOAT DROP = 6.5f;
	constexpr TFLOAT WINDOW = 10.0f;
	// Both hold 0, but they are two objects with two addresses, which makes them two different
	// bodies.
	const int iUpper = 0, iLower = 0;
	struct Case
	{
		TFLOAT m_fLowerY;
		TINT m_iExpected;
	};
	// A larger y is lower. The upper surface lies at 0, so a lower one at 6.6 is past the drop of
	// 6.5 and wins with index 1, while one at 6.4 leaves index 0.
	const Case aCases[] = {{DROP + 0.1f, 1}, {DROP - 0.1f, 0}};
	for (const Case& rCase : aCases) {
		const TPhysicsContact aHits[] = {Hit(0.0f, TTRUE, &iUpper), Hit(rCase.m_fLowerY, TTRUE, &iLower)};
		EXPECT_EQ(APlomEntity::ChooseLiquidSurface(aHits, 2, 1.0f, WINDOW, DROP), rCase.m_iExpected) << rCase.m_fLowerY;
	}

	// A first hit under the window ends the walk; a surface above the window is none.
	const TPhysicsContact aBelow[] = {Hit(20.0f, TFALSE, &iUpper), Hit(1.0f, TTRUE, &iLower)};
	// The window reaches 2 below the height 0. The first hit at 20 is already under it, so the
	// walk stops there and never gets to the second hit at 1, which would have been inside.
	EXPECT_EQ(APlomEntity::ChooseLiquidSurface(aBelow, 2, 0.0f, 2.0f, DROP), -1);
	const TPhysicsContact aAbove[] = {Hit(-5.0f, TTRUE, &iUpper), Hit(-4.0f, TFALSE, &iLower)};
	// Here both hits, at -5 and -4, lie above the window's top at -2, so neither counts.
	EXPECT_EQ(APlomEntity::ChooseLiquidSurface(aAbove, 2, 0.0f, 2.0f, DROP), -1);
}

TEST(APlomEntityLiquidsMathTest, TheNormalSpeedIsClampedBetweenTheTargetAndTheMaximumAndTheRestKept)
{
	const TVector4 vNormal(0, -1, 0, 0);
	struct Case
	{
		TFLOAT m_fNormalSpeed;
		TFLOAT m_fExpected;
	};
	// The normal points up, so the speed along it is minus the y speed. Moving into the surface at
	// 10 becomes 20 away from it, 30 is inside the range and stays, and 100 is cut to 50.
	const Case aCases[] = {{-10.0f, 20.0f}, {30.0f, 30.0f}, {100.0f, 50.0f}};
	for (const Case& rCase : aCases) {
		const TVector4 vOut = APlomEntity::ClampNormalSpeed(TVector4(3, -rCase.m_fNormalSpeed, 4, 0), vNormal, 20.0f, 50.0f);
		EXPECT_FLOAT_EQ(-vOut.y, rCase.m_fExpected);
		EXPECT_FLOAT_EQ(vOut.x, 3.0f);
		EXPECT_FLOAT_EQ(vOut.z, 4.0f);
	}
}

// GoogleTest builds a new fixture for each test, so each one starts with its own level and a new
// hero, and no volume or flag carries over.
class APlomEntityLiquidsTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pHero = m_oLevel.CreateHero();
		ASSERT_NE(m_pHero, nullptr);
	}

	// A 10-unit box on a layer whose top face lies at a_fTopY.
	Varen::TPhysicsObjectContainer* AddVolume(TFLOAT a_fTopY, TUINT32 a_uiSurface, TINT a_iLayer)
	{
		Varen::TPhysicsObjectContainer* pBox = m_oLevel.AddFloor(0.0f, a_fTopY, 0.0f, a_uiSurface);
		// AddFloor makes an ordinary floor box; moving it to another layer is what lets the hero
		// treat it as a liquid or a field.
		m_oLevel.Physics().SetCollisionLayer(pBox, a_iLayer);
		return pBox;
	}
	void PlaceAt(TFLOAT a_fY) { m_pHero->SetBodyPosition(TVector4(0, a_fY, 0, 1)); }
	TVector4 Velocity()
	{
		TVector4 v;
		m_oLevel.Physics().GetLinearVelocity(m_pHero->GetBody(), v);
		return v;
	}
	// Masked to the two liquids, so that other contact flags cannot upset an exact comparison.
	TUINT32 HitFlags() { return Access::Motion(*m_pHero).m_uiContactFlags & (APlomEntity::FLAG_HIT_WATER | APlomEntity::FLAG_HIT_INK); }

	HeroLevel m_oLevel;
	APlomEntity* m_pHero = nullptr;
};

TEST_F(APlomEntityLiquidsTest, TheRaySeesWaterWithinReachAndEnteringItWhileSlammingMakesTheSlamSplashOnce)
{
	AddVolume(0.0f, APlomEntity::SURFACE_WATER, APlomEntity::LAYER_LIQUID);
	PlaceAt(-3.0f);
	m_pHero->UpdateLiquid(m_pHero->GetBodyPosition());
	EXPECT_EQ(HitFlags(), 0u);

	// At 3 above the surface the ray found nothing. At 0.5 the ball of radius 1 already dips in,
	// and the height of the surface is recorded with the flag.
	PlaceAt(-0.5f);
	m_pHero->UpdateLiquid(m_pHero->GetBodyPosition());
	ASSERT_EQ(HitFlags(), TUINT32(APlomEntity::FLAG_HIT_WATER));
	EXPECT_NEAR(Access::Motion(*m_pHero).m_vLiquidSurface.y, 0.0f, 1e-3f);

	// This flag alone picks the slam splash, which replaces the medium one rather than adding to
	// it.
	Access::Flags(*m_pHero) |= APlomEntity::BFLAG_SLAMSPEED;
	EXPECT_TRUE(m_pHero->CheckLiquidEntry());
	// The water contact is unchanged, but the hero already counts as in the water, so the second
	// call is no entry and makes no splash.
	EXPECT_FALSE(m_pHero->CheckLiquidEntry());
	EXPECT_EQ(m_oLevel.m_oNeighbours.CallsStartingWith("Effect Plom_WaterSplash_Slam").size(), 1u);
	EXPECT_TRUE(m_oLevel.m_oNeighbours.CallsStartingWith("Effect Plom_WaterSplash_med").empty());

	PlaceAt(-3.0f);
	// Leaving takes both calls: this one drops the contact, and the next one then clears the
	// in-water flag.
	m_pHero->UpdateLiquid(m_pHero->GetBodyPosition());
	m_pHero->CheckLiquidEntry();
	EXPECT_EQ(m_pHero->GetPlomFlags() & APlomEntity::BFLAG_INWATER, 0u);
}

TEST_F(APlomEntityLiquidsTest, EnteringInkSplashesInk)
{
	AddVolume(0.0f, APlomEntity::SURFACE_INK, APlomEntity::LAYER_LIQUID);
	PlaceAt(-0.5f);
	m_pHero->UpdateLiquid(m_pHero->GetBodyPosition());
	ASSERT_EQ(HitFlags(), TUINT32(APlomEntity::FLAG_HIT_INK));
	EXPECT_TRUE(m_pHero->CheckLiquidEntry());
	EXPECT_NE(m_pHero->GetPlomFlags() & APlomEntity::BFLAG_ININK, 0u);
	EXPECT_EQ(m_oLevel.m_oNeighbours.CallsStartingWith("Effect Plom_InkSplash_med").size(), 1u);
}

TEST_F(APlomEntityLiquidsTest, AFreshJumpPressLeavesTheLiquidOnceUntilTheHeroTouchesSomething)
{
	const PlomEntityCommonProperties* pCommon = APlomEntity::GetCommonProperties();
	ASSERT_NE(pCommon, nullptr);
	Access::Buttons(*m_pHero) = APlomEntity::BUTTON_JUMP;
	// Jump in both fields means that the key was held before, so it is no fresh press and must not
	// leave the liquid.
	Access::PrevButtons(*m_pHero) = APlomEntity::BUTTON_JUMP;
	EXPECT_FALSE(m_pHero->JumpFromLiquid(0.01f));

	Access::PrevButtons(*m_pHero) = 0;
	ASSERT_TRUE(m_pHero->JumpFromLiquid(0.01f));
	EXPECT_FLOAT_EQ(Velocity().y, -pCommon->m_fJumpSpeed);
	EXPECT_NE(m_pHero->GetPlomFlags() & APlomEntity::BFLAG_FLOATJUMP, 0u);
	// The buttons still look like a fresh press; the float-jump flag set by the first jump is what
	// refuses the second.
	EXPECT_FALSE(m_pHero->JumpFromLiquid(0.01f));
}

TEST_F(APlomEntityLiquidsTest, AForceFieldHoldsTheNormalSpeedBetweenTheDepthTargetAndTheMaximumSpeed)
{
	const PlomEntityProperties* pSize = APlomEntity::GetSizeProperties(0);
	ASSERT_NE(pSize, nullptr);
	AddVolume(0.0f, 0, APlomEntity::LAYER_FORCEFIELD);
	PlaceAt(-5.0f);
	// Placing the ball is a jump in space. With the last position set to the same point, the field
	// code cannot take it for a ball that crossed the face.
	Access::LastStepPosition(*m_pHero) = m_pHero->GetBodyPosition();

	// Straight over the field the depth factor is 1: target -30 + (20 + 30) = 20 away from it.
	TPhysicsManager::SetLinearVelocity(m_pHero->GetBody(), TVector4(0, 10, 0, 0));
	m_pHero->UpdateForceFields();
	EXPECT_NEAR(-Velocity().y, 20.0f, 1e-3f);
	EXPECT_NE(m_pHero->GetPlomFlags() & APlomEntity::BFLAG_INFORCEFIELD, 0u);

	// Now the ball leaves the field at ten times its maximum speed, and the upper limit has to
	// bring it back.
	TPhysicsManager::SetLinearVelocity(m_pHero->GetBody(), TVector4(0, -10.0f * pSize->m_fMaxSpeed, 0, 0));
	m_pHero->UpdateForceFields();
	EXPECT_NEAR(-Velocity().y, pSize->m_fMaxSpeed, 1e-3f);
}

// A hero just made, its body never rebuilt, let go deep in water: buoyancy (1.6 x 80 up) beats
// the world's gravity, so it rises.
TEST_F(APlomEntityLiquidsTest, ANewHeroDeepInWaterRises)
{
	constexpr TFLOAT FRAME = 1.0f / 60.0f;
	// The surface is at -10 and the ball at -4, so it starts 6 deep, well past the one radius
	// beyond which the push is full.
	AddVolume(-10.0f, APlomEntity::SURFACE_WATER, APlomEntity::LAYER_LIQUID);
	PlaceAt(-4.0f);
	// Compared after the run to show that the body the hero was made with is still in use, so the
	// rise is not owed to a rebuilt one.
	const Varen::TPhysicsObjectContainer* pBirthBody = m_pHero->GetBody();
	for (TINT iFrame = 0; iFrame < 30; iFrame++) {
		m_oLevel.Physics().Update(FRAME);
		AEntityFactory::GetSingleton()->Tick(FRAME, TFALSE);
	}
	EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_FLOAT);
	EXPECT_EQ(m_pHero->GetBody(), pBirthBody);
	EXPECT_LT(Velocity().y, 0.0f);
	EXPECT_LT(m_pHero->GetBodyPosition().y, -4.0f);
}

// A ball 5 from a field face, straight over its middle: the face's normal speed and its push
// (depth k = (30 - horizontal distance) / 30, k x 560 for one step) go the face's horizontal way;
// a flat face adds no sideways speed.
TEST_F(APlomEntityLiquidsTest, AFieldPushesAlongItsFaceAndAFlatFaceNotSideways)
{
	struct Case
	{
		const char* m_szFace;
		TFLOAT m_afVertices[9];
		TVector4 m_vBall;
		TFLOAT m_fExpectedX;
	};
	// 5 divided by the square root of 2: a ball at (D, -D) is exactly 5 from the slope and D to
	// its side.
	constexpr TFLOAT D = 3.5355339f;
	// The first part is the field's target speed along the normal, of which the sideways share is
	// taken. The push is added whole, not scaled by the normal. For the wall, k = 25 / 30 = 0.833,
	// so 11.67 + 7.78 = 19.44; for the slope, k = 0.882, so 14.11 x 0.707 + 8.23 = 18.21.
	const auto SpeedX = [](TFLOAT a_fNormalX, TFLOAT a_fHorizontal) {
		const TFLOAT k = (30.0f - a_fHorizontal) / 30.0f;
		return (-30.0f + 50.0f * k) * a_fNormalX + k * 560.0f / 60.0f;
	};
	const Case aCases[] = {
	    {"flat", {-10, 0, -10, 10, 0, -10, 0, 0, 10}, TVector4(0, -5, 0, 1), 0.0f},
	    {"slope facing +x", {-10, -10, -10, 10, 10, -10, 0, 0, 10}, TVector4(D, -D, 0, 1), SpeedX(0.70710678f, D)},
	    {"wall facing +x", {0, -10, -10, 0, 10, -10, 0, 0, 10}, TVector4(5, 0, 0, 1), SpeedX(1.0f, 5.0f)},
	};
	TPhysicsManager& rPhysics = m_oLevel.Physics();
	for (const Case& rCase : aCases) {
		TINT32 aiIndices[] = {0, 1, 2};
		Varen::TPhysicsMeshContainer* pMesh =
		    Varen::TPhysicsMeshContainer::Create(rCase.m_afVertices, 3, aiIndices, 1, nullptr);
		Varen::TMatrix44 oAt = Varen::TMatrix44::IDENTITY;
		Varen::TPhysicsObjectContainer* pFace = rPhysics.CreatePOC(&oAt, nullptr, TPhysicsManager::MotionType_Static, 1);
		TPhysicsManager::SetMeshShape(pFace, pMesh);
		rPhysics.SetCollisionLayer(pFace, APlomEntity::LAYER_FORCEFIELD);
		rPhysics.AddBody(pFace);

		m_pHero->SetBodyPosition(rCase.m_vBall);
		// The cases share one hero, so the speed left by the previous face has to go before the
		// next one is measured.
		TPhysicsManager::SetLinearVelocity(m_pHero->GetBody(), TVector4(0, 0, 0, 0));
		m_pHero->UpdateForceFields();
		EXPECT_NE(m_pHero->GetPlomFlags() & APlomEntity::BFLAG_INFORCEFIELD, 0u) << rCase.m_szFace;
		const TVector4 v = Velocity();
		EXPECT_NEAR(v.x, rCase.m_fExpectedX, 0.01f) << rCase.m_szFace;
		EXPECT_NEAR(v.z, 0.0f, 0.01f) << rCase.m_szFace;

		// The body goes before the mesh it uses, and both go before the next case, so that a
		// single face acts at a time.
		rPhysics.DestroyPOC(pFace);
		delete pMesh;
	}
}

TEST_F(APlomEntityLiquidsTest, AFieldEdgeActsOnlyOverItsOwnTriangle)
{
	// One triangle at y = 0, where x > z.
	TFLOAT afVertices[] = {-10, 0, -10, 10, 0, -10, 10, 0, 10};
	TINT32 aiIndices[] = {0, 1, 2};
	Varen::TPhysicsMeshContainer* pMesh = Varen::TPhysicsMeshContainer::Create(afVertices, 3, aiIndices, 1, nullptr);
	Varen::TMatrix44 oAt = Varen::TMatrix44::IDENTITY;
	TPhysicsManager& rPhysics = m_oLevel.Physics();
	Varen::TPhysicsObjectContainer* pEdge = rPhysics.CreatePOC(&oAt, nullptr, TPhysicsManager::MotionType_Static, 1);
	TPhysicsManager::SetMeshShape(pEdge, pMesh);
	// Marks the face as a field's edge, which lowers the target speed straight over it from 20 to
	// 5 and confines its effect to the triangle.
	pEdge->m_uiSurfaceFlags = APlomEntity::SURFACE_FORCEFIELDEDGE;
	rPhysics.SetCollisionLayer(pEdge, APlomEntity::LAYER_FORCEFIELD);
	rPhysics.AddBody(pEdge);

	struct Case
	{
		TFLOAT m_fX;
		TFLOAT m_fZ;
		TFLOAT m_fNormalSpeed;
	};
	// Over the triangle the edge's full-depth target is 5; beside it the ball keeps its speed.
	const Case aCases[] = {{5.0f, -5.0f, 5.0f}, {-5.0f, 5.0f, -20.0f}};
	// Both balls come down at 20. At (5, -5) x is greater than z, so the triangle lies below and
	// turns the speed to 5 away from it. At (-5, 5) there is nothing below, and the speed along
	// the normal stays -20.
	for (const Case& rCase : aCases) {
		m_pHero->SetBodyPosition(TVector4(rCase.m_fX, -5.0f, rCase.m_fZ, 1));
		Access::LastStepPosition(*m_pHero) = m_pHero->GetBodyPosition();
		TPhysicsManager::SetLinearVelocity(m_pHero->GetBody(), TVector4(0, 20, 0, 0));
		m_pHero->UpdateForceFields();
		EXPECT_NEAR(-Velocity().y, rCase.m_fNormalSpeed, 1e-3f) << rCase.m_fX;
	}
	rPhysics.DestroyPOC(pEdge);
	delete pMesh;
}

TEST_F(APlomEntityLiquidsTest, ABallThatJumpedThroughAFieldInOneStepIsPutBackInFrontOfIt)
{
	AddVolume(0.0f, 0, APlomEntity::LAYER_FORCEFIELD);
	PlaceAt(5.0f);
	// From -40 to 5 in one step the ball passed the face at y 0 without ever being seen near it;
	// the last position is the sole trace of the crossing. It is put back to -1, one radius in
	// front of the face on the side it came from.
	Access::LastStepPosition(*m_pHero) = TVector4(0, -40, 0, 1);
	m_pHero->UpdateForceFields();
	EXPECT_NEAR(m_pHero->GetBodyPosition().y, -1.0f, 1e-3f);
}

} // namespace
