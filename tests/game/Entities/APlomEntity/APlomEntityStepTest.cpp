/*
 * Checks how APlomEntity sorts its contacts and what one UpdatePhysics step leaves behind. Each
 * test builds a fresh level and hero, writes the starting state straight into the hero through
 * APlomEntityTestAccess, makes a single call or a few, and reads the same state back. Contact
 * tests fill or inspect the collision cache around ClassifyContacts and UpdateSoftContacts, while
 * the others drive the whole step with spin, ink timer or body state set beforehand. Exact
 * boundary values pin which comparisons are strict.
 */
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include "engine/Physics/TPhysicsKitConvert.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Render/PaintParticleSystem/APaintParticleSystem.h"
#include "platform/physics/KitRigidBody.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"

namespace {

using HeroTest::HeroLevel;
using Varen::TPhysicsContact;
using Varen::TPhysicsManager;
using Varen::TVector4;

constexpr TFLOAT STEP_STEP = 1.0f / 60.0f;

class APlomEntityStepTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pHero = m_oLevel.CreateHero();
		// A fatal failure here stops gtest from running the test body, so the tests can
		// dereference m_pHero without checking it.
		ASSERT_NE(m_pHero, nullptr);
	}
	// The flag is static and outlives the fixture. Clearing it here, even after a failed
	// assertion, keeps it from leaking into the next test.
	void TearDown() override { APlomEntity::ms_bInvincible = TFALSE; }

	// Returned by reference, as Motion() is, so a test can both set up and inspect the hero's live
	// state.
	TUINT32& Flags() { return APlomEntityTestAccess::Flags(*m_pHero); }
	APlomEntity::CollisionCache& Motion() { return APlomEntityTestAccess::Motion(*m_pHero); }
	TFLOAT Radius() { return m_pHero->GetRadius(); }
	// A query contact at a_rvPoint with the normal as the physics reports it.
	static TPhysicsContact QueryContact(const TVector4& a_rvPoint, const TVector4& a_rvNormal)
	{
		TPhysicsContact oContact{};
		oContact.m_vPosition = a_rvPoint;
		oContact.m_vNormal = a_rvNormal;
		oContact.m_vSurfaceNormal = a_rvNormal;
		oContact.m_uiSurfaceFlags = 0x4;
		return oContact;
	}

	HeroLevel m_oLevel;
	APlomEntity* m_pHero = nullptr;
};

TEST_F(APlomEntityStepTest, QueryContactsAreWallsOrGroundOnlyWellInsideTheRadius)
{
	m_pHero->SetBodyPosition(TVector4(0, 0, 0, 1));
	const TFLOAT r = Radius();
	const TFLOAT fInset = r - 0.1f;
	struct Case
	{
		const char* m_szName;
		TVector4 m_vPoint;
		TVector4 m_vNormal;
		TUINT16 m_uiExpected;
	};
	// The two limits differ at the edge: an offset of exactly r - 0.1 is refused for a wall but
	// accepted for ground, hence nextafter steps down for the wall and up for the ground. Ground
	// must also lie more than half a radius below the centre, so 0.5 * r itself gives 0.
	const Case aCases[] = {
	    // A wall to the +x side; the point is off the normal line by the lateral offset in z.
	    {"wall in line", TVector4(0.5f, 0, 0, 1), TVector4(-1, 0, 0, 1), APlomEntity::CONTACT_WALL},
	    {"wall exactly r - 0.1 to the side", TVector4(0.5f, 0, fInset, 1), TVector4(-1, 0, 0, 1), 0},
	    {"wall just inside", TVector4(0.5f, 0, std::nextafter(fInset, 0.0f), 1), TVector4(-1, 0, 0, 1), APlomEntity::CONTACT_WALL},
	    {"wall facing away is turned", TVector4(0.5f, 0, 0, 1), TVector4(1, 0, 0, 1), APlomEntity::CONTACT_WALL},
	    // Ground below (y grows downwards).
	    {"ground under the centre", TVector4(0, r, 0, 1), TVector4(0, -1, 0, 1), APlomEntity::CONTACT_GROUND},
	    {"ground exactly r - 0.1 across", TVector4(fInset, r, 0, 1), TVector4(0, -1, 0, 1), APlomEntity::CONTACT_GROUND},
	    {"ground beyond r - 0.1", TVector4(std::nextafter(fInset, 2.0f), r, 0, 1), TVector4(0, -1, 0, 1), 0},
	    {"ground exactly half a radius below", TVector4(0, 0.5f * r, 0, 1), TVector4(0, -1, 0, 1), 0},
	    {"ceiling", TVector4(0, -r, 0, 1), TVector4(0, 1, 0, 1), 0},
	};
	for (const Case& rCase : aCases)
	{
		SCOPED_TRACE(rCase.m_szName);
		Motion().Reset();
		Motion().m_aContacts[0] = QueryContact(rCase.m_vPoint, rCase.m_vNormal);
		Motion().m_uiNumContacts = 1;
		m_pHero->ClassifyContacts();
		EXPECT_EQ(Motion().m_uiContactFlags, rCase.m_uiExpected);
		// Only slot 0 is filled, so a match must store index 0 and anything else must leave
		// NO_CONTACT.
		EXPECT_EQ(Motion().m_uiWallContact, rCase.m_uiExpected == APlomEntity::CONTACT_WALL ? 0 : APlomEntity::NO_CONTACT);
		EXPECT_EQ(Motion().m_uiGroundContact, rCase.m_uiExpected == APlomEntity::CONTACT_GROUND ? 0 : APlomEntity::NO_CONTACT);
		// The kept normal faces the ball.
		EXPECT_GT(TVector4::DotProduct3(Motion().m_vContactNormal, TVector4(0, 0, 0, 1) - rCase.m_vPoint), 0.0f);
		// Expected for the refused cases too: touching does not depend on the contact counting as
		// wall or ground.
		EXPECT_NE(Flags() & APlomEntity::BFLAG_TOUCHING, 0u);
	}
}

TEST_F(APlomEntityStepTest, TheFirstContactKeepsItsSurfaceUntilAnotherGroundOrWallComesFirst)
{
	m_pHero->SetBodyPosition(TVector4(0, 0, 0, 1));
	const TFLOAT r = Radius();
	TPhysicsContact oGround = QueryContact(TVector4(0, r, 0, 1), TVector4(0, -1, 0, 1));
	oGround.m_uiSurfaceFlags = APlomEntity::SURFACE_SPIKES;
	Motion().m_aContacts[0] = oGround;
	Motion().m_uiNumContacts = 1;
	m_pHero->ClassifyContacts();
	EXPECT_EQ(Motion().m_uiQueryGroundSurface, APlomEntity::SURFACE_SPIKES);

	// A ceiling first writes nothing.
	TPhysicsContact oCeiling = QueryContact(TVector4(0, -r, 0, 1), TVector4(0, 1, 0, 1));
	oCeiling.m_uiSurfaceFlags = APlomEntity::SURFACE_HOT;
	Motion().m_aContacts[0] = oCeiling;
	// There is no Reset between the two calls, so the spikes value must survive from the first
	// one.
	m_pHero->ClassifyContacts();
	EXPECT_EQ(Motion().m_uiQueryGroundSurface, APlomEntity::SURFACE_SPIKES);
	EXPECT_EQ(Motion().m_uiQueryWallSurface, 0u);
}

TEST_F(APlomEntityStepTest, LiquidHitsAreNeverContacts)
{
	struct Case
	{
		TUINT32 m_uiSurface;
		TINT m_iContacts;
	};
	const Case aCases[] = {{0, 1}, {APlomEntity::SURFACE_ICE, 1}, {APlomEntity::SURFACE_WATER, 0}, {APlomEntity::SURFACE_INK, 0}};
	TFLOAT fX = 0.0f;
	for (const Case& rCase : aCases)
	{
		SCOPED_TRACE(rCase.m_uiSurface);
		m_oLevel.AddFloor(fX, 0, 0, rCase.m_uiSurface);
		// With y growing downwards, -Radius() puts the centre one radius above y = 0.
		m_pHero->SetBodyPosition(TVector4(fX, -Radius(), 0, 1));
		m_pHero->UpdateSoftContacts();
		EXPECT_EQ(Motion().m_uiNumContacts, rCase.m_iContacts);
		// Earlier floors stay in the level, so each case moves 100 units along x to meet only its
		// own surface.
		fX += 100.0f;
	}
}

TEST_F(APlomEntityStepTest, OnlyABallSpinningFasterThanTheThresholdThrowsPaint)
{
	// The hero is never handed this object; it has to exist before UpdatePhysics for the thrown
	// particles to be counted in it.
	APaintParticleSystem oParticles{80.0f};
	const TFLOAT fMaxSpin = APlomEntity::GetSizeProperties(m_pHero->GetPlomSize())->m_fMaxSpin;
	struct Case
	{
		const char* m_szName;
		TFLOAT m_fSpin;
		TINT m_iColour;
		TINT m_iParticles;
	};
	const Case aCases[] = {
	    {"exactly 0.95 x the maximum", 0.95f * fMaxSpin, 1, 0},
	    {"just above", std::nextafter(0.95f * fMaxSpin, 1e9f), 1, 6},
	    {"inked", fMaxSpin, APlomEntity::COLOUR_INK, 6},
	    {"no colour", fMaxSpin, APlomEntity::COLOUR_WHITE, 0},
	};
	for (const Case& rCase : aCases)
	{
		SCOPED_TRACE(rCase.m_szName);
		oParticles.Reset();
		APlomEntityTestAccess::SetColour(*m_pHero, rCase.m_iColour);
		m_pHero->GetBody()->m_body->SetAngularVelocity(Varen::ToKitVector(TVector4(0, rCase.m_fSpin, 0, 0)));
		// A zero timer makes the spray due in this very step, whatever the previous case left.
		APlomEntityTestAccess::SpinSprayTime(*m_pHero) = 0.0f;
		m_pHero->UpdatePhysics(STEP_STEP);
		EXPECT_EQ(oParticles.GetNumUsed(), rCase.m_iParticles);
		// This includes the case at exactly 0.95, which throws nothing: the timer is reloaded for
		// a coloured ball whether or not it spins fast enough.
		if (rCase.m_iColour != APlomEntity::COLOUR_WHITE) {
			EXPECT_GT(APlomEntityTestAccess::SpinSprayTime(*m_pHero), 0.0f);
		}
	}
}

TEST_F(APlomEntityStepTest, InkDrainsAPointEveryTenthOfTheDrainTimeWhileTheHeroCanBeHurt)
{
	const TFLOAT fReload = APlomEntity::GetCommonProperties()->m_fInkDrainTime / 10.0f;
	APlomEntityTestAccess::SetColour(*m_pHero, APlomEntity::COLOUR_INK);
	m_pHero->SetPaintPoints(50);
	APlomEntityTestAccess::InkedTime(*m_pHero) = fReload;

	m_pHero->UpdatePhysics(0.75f * fReload);
	EXPECT_EQ(m_pHero->GetPoints(), 50u);
	// The first step leaves a quarter of the reload time, and this one overshoots zero by a
	// quarter. One point goes and the timer restarts at the full fReload; carrying the overshoot
	// over would give 0.75 of it.
	m_pHero->UpdatePhysics(0.5f * fReload);
	EXPECT_EQ(m_pHero->GetPoints(), 49u);
	EXPECT_FLOAT_EQ(APlomEntityTestAccess::InkedTime(*m_pHero), fReload);

	// While the hero cannot be hurt the timer stays full.
	m_pHero->UpdatePhysics(0.5f * fReload);
	APlomEntity::ms_bInvincible = TTRUE;
	m_pHero->UpdatePhysics(0.75f * fReload);
	EXPECT_EQ(m_pHero->GetPoints(), 49u);
	EXPECT_FLOAT_EQ(APlomEntityTestAccess::InkedTime(*m_pHero), fReload);
}

TEST_F(APlomEntityStepTest, ASleepingBodyIsWokenFirst)
{
	btRigidBody* pBullet = m_pHero->GetBody()->m_body->GetBulletBody();
	pBullet->setActivationState(ISLAND_SLEEPING);
	// Bullet ignores setActivationState on a body whose deactivation is disabled, so this proves
	// the body really sleeps before the step.
	ASSERT_FALSE(m_pHero->GetBody()->m_body->IsActive());
	m_pHero->UpdatePhysics(STEP_STEP);
	EXPECT_TRUE(m_pHero->GetBody()->m_body->IsActive());
}

TEST_F(APlomEntityStepTest, TheStepRecordsWhatTheNextStepComparesAgainst)
{
	m_oLevel.AddFloor(0, 0, 0, APlomEntity::SURFACE_HOT);
	m_pHero->SetBodyPosition(TVector4(0, -Radius(), 0, 1));
	m_pHero->UpdatePhysics(STEP_STEP);
	EXPECT_NE(Motion().m_uiPrevContactFlags & APlomEntity::CONTACT_GROUND, 0);
	EXPECT_EQ(Motion().m_uiPrevQueryGroundSurface, APlomEntity::SURFACE_HOT);
	EXPECT_NE(Motion().m_pPrevQueryBody, nullptr);
	// Both touch flags must be clear after the step, although the ball was on the floor; the
	// contact survives only in the m_uiPrev and m_pPrev fields.
	EXPECT_EQ(Flags() & (APlomEntity::BFLAG_TOUCHING | APlomEntity::BFLAG_PHYSICSCONTACT), 0u);
	EXPECT_NE(Flags() & APlomEntity::BFLAG_BUTTONSCONSUMED, 0u);
}

} // namespace
