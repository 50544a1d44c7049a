#include <gtest/gtest.h>

#include <cmath>

#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Render/PaintParticleSystem/APaintParticleSystem.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"

namespace {

using HeroTest::HeroLevel;
using Varen::TVector4;

// A tiny step: the spring barely moves, so the jelly stays where a test puts it.
constexpr TFLOAT TINY_STEP = 1.0e-5f;
constexpr TFLOAT FLOOR_TOP = 0.0f;
// Up is -y.
const TVector4 UP(0.0f, -1.0f, 0.0f, 1.0f);

class APlomEntitySquashTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pHero = m_oLevel.CreateHero();
		ASSERT_NE(m_pHero, nullptr);
		m_oLevel.AddFloor(0.0f, FLOOR_TOP, 0.0f, 0);
		APlomEntityTestAccess::SplatMaterial(*m_pHero) = &m_oSplat;
		m_fRadius = APlomEntity::GetSizeProperties(m_pHero->GetPlomSize())->m_fRadius;
	}

	// The material is the test's: the hero must not destroy it.
	void TearDown() override { APlomEntityTestAccess::SplatMaterial(*m_pHero) = nullptr; }

	// Body and jelly at a height above the floor's top, the jelly moving at a_rvVelocity.
	void PlaceJelly(TFLOAT a_fHeight, const TVector4& a_rvVelocity = TVector4(0, 0, 0, 1))
	{
		const TVector4 vAt(0.0f, FLOOR_TOP - a_fHeight, 0.0f, 1.0f);
		m_pHero->SetBodyPosition(vAt);
		APlomEntity::Spring3& rSpring = APlomEntityTestAccess::PositionSpring(*m_pHero);
		rSpring.m_vPosition = vAt;
		rSpring.m_vTarget = vAt;
		rSpring.m_vVelocity = a_rvVelocity;
	}

	// Drops with a decal are kept in a list of their own.
	TINT Drops() const { return m_oParticles.GetNumUsed() + m_oParticles.GetNumDecal(); }
	TINT SplatDrops() const { return m_oParticles.GetNumDecal(); }

	HeroLevel m_oLevel;
	APaintParticleSystem m_oParticles{80.0f};
	APaintParticleSystem::DummyMaterial m_oSplat;
	APlomEntity* m_pHero = nullptr;
	TFLOAT m_fRadius = 1.0f;
};

TEST_F(APlomEntitySquashTest, WithoutAJellyContactTheBallIsUndeformed)
{
	PlaceJelly(10.0f);
	m_pHero->UpdateSquash(TINY_STEP);
	EXPECT_EQ(m_pHero->GetSquash(), 1.0f);
	EXPECT_EQ(m_pHero->GetSquashScale(), 1.0f);
	EXPECT_EQ(m_pHero->GetSquashOffset(), TVector4(0, 0, 0, 1));
	EXPECT_EQ(m_pHero->GetMotion().m_uiContactFlags & APlomEntity::CONTACT_SQUASH, 0u);
}

TEST_F(APlomEntitySquashTest, TheSquashFollowsTheJellysDepthAndNeverGoesBelowAHalf)
{
	struct Case
	{
		TFLOAT m_fHeight; // of the jelly centre above the surface, in radii
		TFLOAT m_fSquash;
	};
	const Case aCases[] = {{0.9f, 0.9f}, {0.6f, 0.6f}, {0.3f, 0.5f}, {0.0f, 0.5f}};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_fHeight);
		PlaceJelly(rCase.m_fHeight * m_fRadius);
		m_pHero->UpdateSquash(TINY_STEP);
		EXPECT_NEAR(m_pHero->GetSquash(), rCase.m_fSquash, 1e-3f);
		EXPECT_GE(m_pHero->GetSquash(), 0.5f);
		EXPECT_NEAR(m_pHero->GetSquashScale(), 1.0f / std::sqrt(m_pHero->GetSquash()), 1e-5f);
		EXPECT_NE(m_pHero->GetMotion().m_uiContactFlags & APlomEntity::CONTACT_SQUASH, 0u);
		EXPECT_NEAR(m_pHero->GetSquashNormal().y, -1.0f, 1e-4f);
	}
}

TEST_F(APlomEntitySquashTest, ASplashNeedsScaleAboveTheThresholdAndTheLastLevelAColourAndInwardSpeed)
{
	// The jelly half a radius deep: squash 0.5, scale about 1.414. Drops per splash:
	// ceil(10 x diff) + 5, a quarter of them (rounded up) with a splat.
	struct Case
	{
		const char* m_szName;
		TINT m_iColour;
		TFLOAT m_fHeight;     // in radii
		TFLOAT m_fSpeedDown;  // jelly speed into the floor
		TFLOAT m_fLastLevel;  // splash level before
		TINT m_iDrops;
		TFLOAT m_fLevelAfter; // < 0: the new squash scale
	};
	const TFLOAT kScale = 1.0f / std::sqrt(0.5f);
	const TINT kFullDrops = TINT(std::ceil(10.0f * (kScale - 1.0f))) + 5;
	const Case aCases[] = {
	    {"a hard coloured press splashes", APlomColourComponent::COLOUR_GREEN, 0.3f, 100.0f, 1.0f, kFullDrops, -1.0f},
	    {"ink counts as a colour", APlomEntity::COLOUR_INK, 0.3f, 100.0f, 1.0f, kFullDrops, -1.0f},
	    {"no colour: nothing changes", APlomColourComponent::COLOUR_WHITE, 0.3f, 100.0f, 1.0f, 0, 1.0f},
	    {"too slow: nothing changes", APlomColourComponent::COLOUR_GREEN, 0.3f, 0.0f, 1.3f, 0, 1.3f},
	    {"not 0.05 above the last level: kept", APlomColourComponent::COLOUR_GREEN, 0.3f, 100.0f, kScale - 0.04f, 0,
	     kScale - 0.04f},
	    {"just above the last level: splash", APlomColourComponent::COLOUR_GREEN, 0.3f, 100.0f, kScale - 0.06f, 6, -1.0f},
	    {"a light touch relaxes the level", APlomColourComponent::COLOUR_GREEN, 0.99f, 100.0f, 1.3f, 0, 1.0f},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		m_oParticles.Reset();
		m_pHero->WashColour();
		if (rCase.m_iColour != APlomEntity::COLOUR_WHITE) m_pHero->AbsorbPaint(rCase.m_iColour);
		PlaceJelly(rCase.m_fHeight * m_fRadius, TVector4(0.0f, rCase.m_fSpeedDown, 0.0f, 1.0f));
		APlomEntityTestAccess::SplashSquashScale(*m_pHero) = rCase.m_fLastLevel;
		m_pHero->UpdateSquash(TINY_STEP);

		EXPECT_EQ(Drops(), rCase.m_iDrops);
		EXPECT_EQ(SplatDrops(), (rCase.m_iDrops + 3) / 4);
		const TFLOAT fExpected = rCase.m_fLevelAfter < 0.0f ? m_pHero->GetSquashScale() : rCase.m_fLevelAfter;
		EXPECT_NEAR(APlomEntityTestAccess::SplashSquashScale(*m_pHero), fExpected, 1e-5f);
	}
}

TEST_F(APlomEntitySquashTest, TheFirstQuarterOfASplashsDropsLeaveSplats)
{
	m_pHero->AbsorbPaint(APlomColourComponent::COLOUR_GREEN);
	PlaceJelly(0.3f * m_fRadius, TVector4(0.0f, 100.0f, 0.0f, 1.0f));
	m_pHero->UpdateSquash(TINY_STEP);
	// Ids are handed out in order from a fresh system.
	const TINT iDrops = Drops();
	ASSERT_GT(iDrops, 0);
	const TINT iSplats = TINT(std::ceil(0.25f * TFLOAT(iDrops)));
	for (TINT i = 0; i < iDrops; i++) {
		SCOPED_TRACE(i);
		EXPECT_EQ(m_oParticles.GetParticle(i).m_pDecalMaterial != nullptr, i < iSplats);
		EXPECT_EQ(m_oParticles.GetParticle(i).m_fSize, m_fRadius);
		// Thrown out of the surface, never into it.
		EXPECT_LT(m_oParticles.GetParticle(i).m_vVelocity.y, 0.0f);
	}
}

TEST_F(APlomEntitySquashTest, TheStretchRunsOutToExactlyOne)
{
	const TFLOAT fStretchTime = APlomEntity::GetSizeProperties(m_pHero->GetPlomSize())->m_fLaunchStretchTime;
	ASSERT_GT(fStretchTime, 0.0f);
	PlaceJelly(10.0f);
	APlomEntityTestAccess::LaunchPosition(*m_pHero) = TVector4(0.0f, -10.0f + m_fRadius, 0.0f, 1.0f);
	APlomEntityTestAccess::StretchTime(*m_pHero) = fStretchTime;

	m_pHero->UpdateSquash(0.25f * fStretchTime);
	EXPECT_GT(m_pHero->GetStretch(), 1.0f);
	EXPECT_NEAR(m_pHero->GetStretchDirection().y, -1.0f, 1e-5f);

	m_pHero->UpdateSquash(fStretchTime);
	EXPECT_EQ(m_pHero->GetStretch(), 1.0f);
	m_pHero->UpdateSquash(TINY_STEP);
	EXPECT_EQ(m_pHero->GetStretch(), 1.0f);
	EXPECT_EQ(m_pHero->GetStretchDirection(), TVector4(0, 0, 0, 1));
	EXPECT_EQ(APlomEntityTestAccess::StretchTime(*m_pHero), 0.0f);
}

TEST_F(APlomEntitySquashTest, TheSeventeenthThreadTakesTheOldestAndThreadsLieOnOneSide)
{
	const TVector4 vContact(3.0f, 0.0f, 0.0f, 1.0f);
	const APlomEntity::PlomThread* pFirst = nullptr;
	for (TINT i = 0; i < APlomEntity::NUM_THREADS; i++) {
		m_pHero->AddThread(vContact, UP);
		if (i == 0) pFirst = m_pHero->GetUsedThreads().m_pHead;
	}
	EXPECT_EQ(m_pHero->GetUsedThreads().m_iCount, APlomEntity::NUM_THREADS);
	EXPECT_EQ(m_pHero->GetFreeThreads().m_iCount, 0);
	EXPECT_EQ(m_pHero->GetFreeThreads().m_pHead, nullptr);
	ASSERT_EQ(m_pHero->GetUsedThreads().m_pTail, pFirst);

	m_pHero->AddThread(vContact, UP);
	EXPECT_EQ(m_pHero->GetUsedThreads().m_iCount, APlomEntity::NUM_THREADS);
	EXPECT_EQ(m_pHero->GetUsedThreads().m_pHead, pFirst);
	EXPECT_NE(m_pHero->GetUsedThreads().m_pTail, pFirst);

	// On a floor the first angle spans half a turn: every end lies on the +z side of the contact,
	// within r x sin 30 degrees of it.
	TINT iCount = 0;
	for (const APlomEntity::PlomThread* p = m_pHero->GetUsedThreads().m_pHead; p != nullptr; p = p->m_pNext) {
		iCount++;
		const TVector4 vOffset = p->m_vEndPoint - vContact;
		EXPECT_GE(vOffset.z, -1e-5f);
		EXPECT_NEAR(vOffset.y, 0.0f, 1e-5f);
		EXPECT_LE(vOffset.Magnitude(), 0.5f * m_fRadius + 1e-5f);
		EXPECT_EQ(p->m_vAnchorPoint, p->m_vEndPoint);
		EXPECT_EQ(p->m_uiStuckColour >> 24, 0xC0u);
		// Its anchor points out of the ball's bottom, towards the floor.
		EXPECT_GT(p->m_vAnchorDirection.y, 0.8f);
	}
	EXPECT_EQ(iCount, APlomEntity::NUM_THREADS);
}

TEST(APlomThreadListTest, PopBackTakesTheTailAndEmptiesTheListCleanly)
{
	APlomEntity::PlomThread aThreads[3];
	APlomEntity::ThreadList oList;
	EXPECT_EQ(oList.PopBack(), nullptr);
	for (APlomEntity::PlomThread& rThread : aThreads) oList.PushFront(&rThread);
	EXPECT_EQ(oList.m_pHead, &aThreads[2]);
	for (TINT i = 0; i < 3; i++) {
		APlomEntity::PlomThread* pThread = oList.PopBack();
		ASSERT_EQ(pThread, &aThreads[i]);
		EXPECT_EQ(pThread->m_pPrev, nullptr);
		EXPECT_EQ(pThread->m_pNext, nullptr);
		EXPECT_EQ(oList.m_iCount, 2 - i);
	}
	EXPECT_EQ(oList.m_pHead, nullptr);
	EXPECT_EQ(oList.m_pTail, nullptr);
}

} // namespace
