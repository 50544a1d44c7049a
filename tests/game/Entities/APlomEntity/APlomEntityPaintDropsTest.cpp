/*
 * Checks the paint drops a hero gives off when it dies and while it flies, by driving the hero
 * directly and reading the particles back from the fixture's particle system. Randomly placed
 * drops are checked against the ring, speed or range they must keep to, not against exact vectors.
 * The hero only borrows the splat material, so the fixture lends it before a test and takes it
 * back afterwards. Expected sizes and distances scale with a hero radius.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Physics/TPhysicsManager.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Render/PaintParticleSystem/APaintParticleSystem.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"

namespace {

using Access = APlomEntityTestAccess;
using HeroTest::HeroLevel;
using Varen::TPhysicsManager;
using Varen::TVector4;

constexpr TFLOAT DROPS_STEP = 1.0f / 60.0f;
constexpr TUINT32 INK_ARGB = 0xff2a2718;

// A hero in a level at the game's gravity, with the paint drops' system and a splat material.
class APlomEntityPaintDropsTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pHero = m_oLevel.CreateHero();
		ASSERT_NE(m_pHero, nullptr);
		Access::SplatMaterial(*m_pHero) = &m_oSplat;
	}
	void TearDown() override { Access::SplatMaterial(*m_pHero) = nullptr; }

	// Drops that carry a decal material are kept in a list of their own, so a full count needs
	// both lists.
	TINT Drops() const { return m_oParticles.GetNumUsed() + m_oParticles.GetNumDecal(); }

	HeroLevel m_oLevel;
	APaintParticleSystem m_oParticles{80.0f};
	APaintParticleSystem::DummyMaterial m_oSplat;
	APlomEntity* m_pHero = nullptr;
};

TEST_F(APlomEntityPaintDropsTest, ADeathBurstsTheHeroIntoFortyInkDropsOfTheSmallestRadius)
{
	m_pHero->AbsorbPaint(APlomColourComponent::COLOUR_GREEN);
	m_pHero->SetPaintPoints(60);
	const TFLOAT r0 = APlomEntity::GetSizeProperties(0)->m_fRadius;
	// Without a hero larger than size 0, the size check below could not tell the smallest radius
	// from the hero's own.
	ASSERT_NE(m_pHero->GetRadius(), r0);
	const TVector4 vBody = m_pHero->GetBodyPosition();
	m_pHero->Die(TFALSE);

	ASSERT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_DEAD);
	ASSERT_EQ(Drops(), 40);
	for (TINT i = 0; i < 40; i++) {
		SCOPED_TRACE(i);
		const APaintParticleSystem::PaintParticle& rDrop = m_oParticles.GetParticle(i);
		// The hero was green when it died, so this also shows that the burst ignores its paint
		// colour.
		EXPECT_EQ(rDrop.m_uiColour, INK_ARGB);
		EXPECT_EQ(rDrop.m_fSize, r0);
		EXPECT_EQ(rDrop.m_pDecalMaterial, &m_oSplat);
		// From a ring of 0.75 r0 around the body, outwards at 15 r0 and upwards (y down).
		EXPECT_NEAR((rDrop.m_vPosition - vBody).MagnitudeXZ(), 0.75f * r0, 1e-4f);
		EXPECT_NEAR(rDrop.m_vVelocity.MagnitudeXZ(), 15.0f * r0, 1e-3f);
		EXPECT_LT(rDrop.m_vVelocity.y, 0.0f);
	}
}

TEST_F(APlomEntityPaintDropsTest, AFlyingHeroWithPaintDripsOneDropAtATime)
{
	struct Case
	{
		TINT m_iColour;
		TINT m_iDrops;
	};
	const Case aCases[] = {
	    {APlomColourComponent::COLOUR_WHITE, 0},
	    {APlomColourComponent::COLOUR_GREEN, 1},
	    {APlomColourComponent::COLOUR_BLACK, 1},
	};
	const TVector4 vFlight(6.0f, -8.0f, 0.0f, 0.0f);
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_iColour);
		m_oParticles.Reset();
		Access::SetColour(*m_pHero, rCase.m_iColour);
		Access::State(*m_pHero) = APlomEntity::STATE_BALLISTIC;
		// With no wait left a drop is due in the very next step.
		Access::DripTime(*m_pHero) = 0.0f;
		m_pHero->SetBodyPosition(TVector4(0.0f, -20.0f, 0.0f, 1.0f));
		TPhysicsManager::SetLinearVelocity(m_pHero->GetBody(), vFlight);
		TVector4 vVelocity;
		// The expected drop velocity is built from what the physics reports for the body, not from
		// vFlight.
		m_oLevel.Physics().GetLinearVelocity(m_pHero->GetBody(), vVelocity);
		m_pHero->UpdateStateWork(DROPS_STEP);
		ASSERT_EQ(Drops(), rCase.m_iDrops);
		if (rCase.m_iDrops == 0) continue;

		const TFLOAT r = m_pHero->GetRadius();
		const APaintParticleSystem::PaintParticle& rDrop = m_oParticles.GetParticle(0);
		EXPECT_EQ(rDrop.m_uiColour, m_pHero->GetColourComponent()->GetPulseColourB());
		EXPECT_EQ(rDrop.m_fSize, r);
		EXPECT_EQ(rDrop.m_pDecalMaterial, &m_oSplat);
		EXPECT_NEAR(rDrop.m_vPosition.y, -20.0f + 0.8f * r, 1e-4f);
		// A quarter of the flight, plus at most 2.5 units/s across it in the horizontal plane.
		const TVector4 vSide = rDrop.m_vVelocity - TVector4(0.25f * vVelocity.x, 0.25f * vVelocity.y,
		                                                    0.25f * vVelocity.z, 0.0f);
		// For a flight of (6, -8, 0) the inherited quarter is (1.5, -2, 0), which leaves only a
		// sideways part along z.
		EXPECT_NEAR(vSide.y, 0.0f, 1e-4f);
		EXPECT_NEAR(vSide.x * vVelocity.x + vSide.z * vVelocity.z, 0.0f, 1e-3f);
		EXPECT_LE(vSide.MagnitudeXZ(), 2.5f + 1e-4f);
		// The next drop waits 0.05 to 0.1 seconds per unit of radius.
		EXPECT_GE(Access::DripTime(*m_pHero), 0.05f * r);
		EXPECT_LE(Access::DripTime(*m_pHero), 0.1f * r);
		// The wait is at least 0.05 r, so for a radius above 1/3 it outlasts this step of 1/60 s
		// whatever was drawn.
		m_pHero->UpdateStateWork(DROPS_STEP);
		EXPECT_EQ(Drops(), 1);
	}
}

} // namespace
