/*
 * Checks where and when a rolling hero leaves paint decals on the ground. A test starts a new
 * system frame, moves the hero, updates its trail and reads back what the decal manager has
 * queued. Two results matter each time: the decals laid, and the trail's own record of its last
 * position, stretch and frame. The second can move on when no decal is laid. The frame count has
 * to advance between updates, because the trail works once a frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Math/TMath.h"
#include "engine/Varen/TSystemManager.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomPaintTrail.h"
#include "game/Render/Decal/ADecalManager.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"

using namespace Varen;

namespace {

using Access = APlomEntityTestAccess;

// Size 0 has radius 1: decals of size 0.66 every 0.528.
constexpr TFLOAT TRAIL_RADIUS = 1.0f;
constexpr TFLOAT INNER = 0.66f;
// Four fifths of the decal size, 0.8 * 0.66, so neighbouring decals overlap.
constexpr TFLOAT SPACING = 0.528f;

// The player manager's first hero.
class TrailNeighbours : public HeroTest::FakeHeroNeighbours
{
public:
	// Only player 0 has a hero; setting m_pFirst to null takes even that one away.
	APlomEntity* GetPlayerHero(TINT a_iPlayer) override { return a_iPlayer == 0 ? m_pFirst : TNULL; }
	// The frame of the trail's last decal when the ribbon trail's turn comes.
	void UpdateRibbonTrail(APlomEntity* a_pHero, TFLOAT) override
	{
		// The ribbon's turn comes inside the hero's update, so the value shows whether the trail
		// has already run in this frame.
		m_uiTrailFrameAtRibbon = a_pHero->GetPaintTrail()->GetLastFrame();
	}
	APlomEntity* m_pFirst = TNULL;
	TUINT32 m_uiTrailFrameAtRibbon = 0;
};

// A decal the manager queued, read back before the queue is emptied for the next frame.
struct Queued
{
	// Copied out of the manager because its queue is cleared before the next update.
	TVector4 m_vPosition;
	TFLOAT m_fSize;
	TFLOAT m_fSearchRadius;
	TUINT32 m_uiColour;
	TMaterial* m_pMaterial;
	TINT m_iCell;
};

class APlomPaintTrailTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The system manager comes first, since it supplies the frame count that the trail
		// compares.
		ASSERT_TRUE(TSystemManager::Create());
		m_pDecals = std::make_unique<ADecalManager>();
		m_pHero = CreateHero();
		ASSERT_NE(m_pHero, nullptr);
		m_oNeighbours.m_pFirst = m_pHero;
		m_vStart = TVector4(10, -2, 30, 1);
	}
	void TearDown() override
	{
		for (APlomEntity* pHero : m_vecHeroes) {
			// One test stores made-up material pointers. They are cleared so that destroying the
			// hero does not treat them as real materials.
			Access::SplatMaterial(*pHero) = TNULL;
			m_oLevel.DestroyHero(pHero);
		}
		// The decal manager outlives the heroes, and the system manager goes last.
		m_pDecals.reset();
		TSystemManager::Destroy();
	}

	APlomEntity* CreateHero()
	{
		APlomEntity* pHero = m_oLevel.CreateHero();
		if (pHero == nullptr) return nullptr;
		// Recorded so that TearDown destroys every hero, including those a test adds.
		m_vecHeroes.push_back(pHero);
		// A coloured hero is needed because a white one lays no decals.
		Access::SetColour(*pHero, APlomColourComponent::COLOUR_RED);
		Touch(*pHero);
		return pHero;
	}
	// Rolling on the ground: touching with one contact point, undeformed.
	static void Touch(APlomEntity& a_rHero)
	{
		Access::Flags(a_rHero) |= APlomEntity::BFLAG_TOUCHING;
		Access::StepContacts(a_rHero) = 1;
		Access::Stretch(a_rHero) = 1.0f;
	}
	// A new frame in which the hero stands at p; the decals it queued.
	std::vector<Queued> Frame(APlomEntity& a_rHero, const TVector4& a_rvPosition)
	{
		// Advances the frame count. Without this the trail would take the call for a second update
		// of the same frame and lay nothing.
		TSystemManager::GetSingleton()->Update();
		a_rHero.SetBodyPosition(a_rvPosition);
		return Trail(a_rHero);
	}
	// One more update in the current frame.
	std::vector<Queued> Trail(APlomEntity& a_rHero)
	{
		// Emptied before the update, so the result holds the decals of this call and no earlier
		// ones.
		m_pDecals->ClearDecals();
		a_rHero.GetPaintTrail()->Update();
		std::vector<Queued> vecQueued;
		for (TINT i = 0; i < m_pDecals->GetNumRequests(); i++) {
			vecQueued.push_back({m_pDecals->GetRequestPosition(i), m_pDecals->GetRequestSize(i),
			                     m_pDecals->GetRequestSearchRadius(i), m_pDecals->GetRequestColour(i),
			                     m_pDecals->GetRequestMaterial(i), m_pDecals->GetRequestAtlasCell(i)});
		}
		return vecQueued;
	}
	TVector4 Along(TFLOAT a_fX) const { return TVector4(m_vStart.x + a_fX, m_vStart.y, m_vStart.z, 1); }

	HeroTest::HeroLevel m_oLevel;
	TrailNeighbours m_oNeighbours;
	std::unique_ptr<ADecalManager> m_pDecals;
	std::vector<APlomEntity*> m_vecHeroes;
	APlomEntity* m_pHero = nullptr;
	TVector4 m_vStart;
};

// Moves in steps of 0.2, which do not divide the spacing, so decals have to land between the
// hero's positions and not on them.
TEST_F(APlomPaintTrailTest, AStraightRollStampsOneDecalEverySpacing)
{
	APlomPaintTrail* pTrail = m_pHero->GetPaintTrail();
	ASSERT_NE(pTrail, nullptr);
	EXPECT_FLOAT_EQ(pTrail->GetLastStretch(), 1.0f);
	EXPECT_EQ(pTrail->GetLastFrame(), 0u);

	// The first decal lands on the hero: the trail starts far away at the origin.
	std::vector<Queued> vecFirst = Frame(*m_pHero, m_vStart);
	ASSERT_EQ(vecFirst.size(), 1u);
	EXPECT_FLOAT_EQ(vecFirst[0].m_vPosition.x, m_vStart.x);

	std::vector<TFLOAT> vecX;
	for (TINT i = 1; i <= 40; i++) {
		for (const Queued& rDecal : Frame(*m_pHero, Along(0.2f * TFLOAT(i)))) {
			vecX.push_back(rDecal.m_vPosition.x - m_vStart.x);
			EXPECT_FLOAT_EQ(rDecal.m_vPosition.y, m_vStart.y);
			EXPECT_FLOAT_EQ(rDecal.m_vPosition.z, m_vStart.z);
			EXPECT_FLOAT_EQ(rDecal.m_vPosition.w, 1.0f);
			EXPECT_FLOAT_EQ(rDecal.m_fSize, INNER * TRAIL_RADIUS);
			EXPECT_FLOAT_EQ(rDecal.m_fSearchRadius, TRAIL_RADIUS);
			EXPECT_EQ(rDecal.m_uiColour, APlomColourComponent::GetPaintARGB(APlomColourComponent::COLOUR_RED));
			EXPECT_TRUE(rDecal.m_iCell == APlomPaintTrail::CELL_LOW || rDecal.m_iCell == APlomPaintTrail::CELL_HIGH);
			EXPECT_GE(m_pDecals->GetRotation(), 0.0f);
			EXPECT_LE(m_pDecals->GetRotation(), TMath::TWO_PI);
		}
	}
	// 8 units of path: a decal at every whole spacing up to 7.92, none skipped or doubled.
	ASSERT_EQ(vecX.size(), 15u);
	for (size_t i = 0; i < vecX.size(); i++) EXPECT_NEAR(vecX[i], SPACING * TFLOAT(i + 1), 1e-3f) << i;
}

TEST_F(APlomPaintTrailTest, TheHeroUpdatesItsTrailBeforeItsRibbon)
{
	TSystemManager::GetSingleton()->Update();
	m_pHero->SetBodyPosition(m_vStart);
	Touch(*m_pHero);
	m_pHero->OnUpdate(1.0f / 60.0f);
	EXPECT_EQ(m_oNeighbours.m_uiTrailFrameAtRibbon, TSystemManager::GetSingleton()->GetFrameCount());
}

// A move of more than two spacings is not filled in with decals; the trail jumps to the hero and
// lays a single one there.
TEST_F(APlomPaintTrailTest, AFastHeroStampsOnceAtItsPositionAndAtMostOnceAFrame)
{
	Frame(*m_pHero, m_vStart);
	// Just over two spacings in one frame: one decal, at the hero.
	std::vector<Queued> vecJump = Frame(*m_pHero, Along(2.0f * SPACING + 0.01f));
	ASSERT_EQ(vecJump.size(), 1u);
	EXPECT_FLOAT_EQ(vecJump[0].m_vPosition.x, m_vStart.x + 2.0f * SPACING + 0.01f);

	// Moving on within the same frame lays nothing and keeps the trail where it was.
	m_pHero->SetBodyPosition(Along(20.0f));
	EXPECT_TRUE(Trail(*m_pHero).empty());
	// The skipped update must leave the last position alone, otherwise the next frame would see no
	// distance to cover.
	EXPECT_FLOAT_EQ(m_pHero->GetPaintTrail()->GetLastDecalPos().x, m_vStart.x + 2.0f * SPACING + 0.01f);
	// The next frame picks it up.
	EXPECT_EQ(Frame(*m_pHero, Along(20.0f)).size(), 1u);
}

TEST_F(APlomPaintTrailTest, ARestingHeroStampsInPlaceWhenItsStretchChangesByMoreThanATenth)
{
	Frame(*m_pHero, m_vStart);
	struct Case
	{
		TFLOAT m_fStretch;
		TBOOL m_bStamps;
	};
	// Each change is measured from the stretch of the last decal.
	const Case aCases[] = {{1.0f, TFALSE}, {1.09f, TFALSE}, {1.15f, TTRUE}, {1.2f, TFALSE},
	                       {1.04f, TTRUE}, {0.95f, TFALSE}, {0.9f, TTRUE}};
	// From 1.0, a stretch of 1.09 is too small a change and 1.15 stamps. From 1.15, 1.2 differs by
	// 0.05 and 1.04 by 0.11, which stamps. From 1.04, 0.95 differs by 0.09 and 0.9 by 0.14.
	for (const Case& rCase : aCases) {
		Access::Stretch(*m_pHero) = rCase.m_fStretch;
		std::vector<Queued> vecQueued = Frame(*m_pHero, m_vStart);
		ASSERT_EQ(vecQueued.size(), rCase.m_bStamps ? 1u : 0u) << rCase.m_fStretch;
		if (rCase.m_bStamps) {
			EXPECT_FLOAT_EQ(vecQueued[0].m_vPosition.x, m_vStart.x);
			EXPECT_FLOAT_EQ(m_pHero->GetPaintTrail()->GetLastStretch(), rCase.m_fStretch);
		}
	}
}

TEST_F(APlomPaintTrailTest, AWhiteHeroStampsNoneButItsTrailFollows)
{
	Access::SetColour(*m_pHero, APlomColourComponent::COLOUR_WHITE);
	EXPECT_TRUE(Frame(*m_pHero, m_vStart).empty());
	EXPECT_FLOAT_EQ(m_pHero->GetPaintTrail()->GetLastDecalPos().x, m_vStart.x);
	EXPECT_TRUE(Frame(*m_pHero, Along(0.6f)).empty());
	// The hero moved 0.6 but the trail advances by one spacing, 0.528, and carries the remainder
	// over.
	EXPECT_NEAR(m_pHero->GetPaintTrail()->GetLastDecalPos().x, m_vStart.x + SPACING, 1e-4f);
	EXPECT_EQ(m_pHero->GetPaintTrail()->GetLastFrame(), TSystemManager::GetSingleton()->GetFrameCount());

	// Once painted, the trail goes on one spacing further.
	Access::SetColour(*m_pHero, APlomColourComponent::COLOUR_BLUE);
	// At 1.1 the hero is 0.572 past the trail, more than one spacing, so the decal lands at 1.056.
	std::vector<Queued> vecQueued = Frame(*m_pHero, Along(1.1f));
	ASSERT_EQ(vecQueued.size(), 1u);
	EXPECT_NEAR(vecQueued[0].m_vPosition.x, m_vStart.x + 2.0f * SPACING, 1e-4f);
}

TEST_F(APlomPaintTrailTest, WithoutTouchOrContactNothingMoves)
{
	Frame(*m_pHero, m_vStart);
	struct Case
	{
		TUINT32 m_uiTouchBits;
		TUINT8 m_uiContacts;
		TBOOL m_bStamps;
	};
	// A decal needs a contact point together with either of the two touch bits.
	const Case aCases[] = {
		{0, 1, TFALSE},
		{APlomEntity::BFLAG_TOUCHING, 0, TFALSE},
		{APlomEntity::BFLAG_PHYSICSCONTACT, 1, TTRUE},
		{APlomEntity::BFLAG_TOUCHING, 1, TTRUE},
	};
	TFLOAT fX = 0.0f;
	for (const Case& rCase : aCases) {
		// Both bits are cleared first, because CreateHero left the hero touching and the earlier
		// case left its own.
		Access::Flags(*m_pHero) &= ~TUINT32(APlomEntity::BFLAG_PHYSICSCONTACT | APlomEntity::BFLAG_TOUCHING);
		Access::Flags(*m_pHero) |= rCase.m_uiTouchBits;
		Access::StepContacts(*m_pHero) = rCase.m_uiContacts;
		const TVector4 vBefore = m_pHero->GetPaintTrail()->GetLastDecalPos();
		// Five units is more than two spacings, so a case that stamps does so at the hero's own
		// position.
		fX += 5.0f;
		EXPECT_EQ(Frame(*m_pHero, Along(fX)).size(), rCase.m_bStamps ? 1u : 0u) << rCase.m_uiTouchBits;
		EXPECT_FLOAT_EQ(m_pHero->GetPaintTrail()->GetLastDecalPos().x, rCase.m_bStamps ? Along(fX).x : vBefore.x);
	}
}

// The colour comes from the hero that rolls, while the material is taken from the first player's
// hero. Two different pointers show which one was used.
TEST_F(APlomPaintTrailTest, EveryHeroPaintsItsColourWithTheFirstPlayersMaterial)
{
	// Stand-ins for the materials; cleared before the heroes go.
	TMaterial* pFirstMaterial = reinterpret_cast<TMaterial*>(0x1000);
	APlomEntity* pSecond = CreateHero();
	ASSERT_NE(pSecond, nullptr);
	Access::SplatMaterial(*m_pHero) = pFirstMaterial;
	Access::SplatMaterial(*pSecond) = reinterpret_cast<TMaterial*>(0x2000);
	Access::SetColour(*pSecond, APlomColourComponent::COLOUR_GREEN);

	std::vector<Queued> vecQueued = Frame(*pSecond, m_vStart);
	ASSERT_EQ(vecQueued.size(), 1u);
	EXPECT_EQ(vecQueued[0].m_pMaterial, pFirstMaterial);
	EXPECT_EQ(vecQueued[0].m_uiColour, APlomColourComponent::GetPaintARGB(APlomColourComponent::COLOUR_GREEN));

	// Without the first player's hero no decal is laid; the trail still moves.
	m_oNeighbours.m_pFirst = TNULL;
	// The move of 5 units would have laid a decal if a first hero had been there to supply the
	// material.
	EXPECT_TRUE(Frame(*pSecond, Along(5.0f)).empty());
	EXPECT_FLOAT_EQ(pSecond->GetPaintTrail()->GetLastDecalPos().x, Along(5.0f).x);
}

TEST_F(APlomPaintTrailTest, AFullQueueDropsTheDecalButTheTrailMovesOn)
{
	Frame(*m_pHero, m_vStart);
	// A new frame, so it is the full queue and not the limit of one update a frame that stops the
	// decal.
	TSystemManager::GetSingleton()->Update();
	m_pDecals->ClearDecals();
	for (TINT i = 0; i < ADecalManager::MAX_REQUESTS; i++)
		ASSERT_TRUE(m_pDecals->AddDecal(m_vStart, 1.0f, 1.0f, 0, TNULL, 1));
	m_pHero->SetBodyPosition(Along(5.0f));
	// Updated directly instead of through Trail, which would empty the queue that was just filled.
	m_pHero->GetPaintTrail()->Update();
	EXPECT_EQ(m_pDecals->GetNumRequests(), ADecalManager::MAX_REQUESTS);
	// The trail does not wait for room in the queue, so the lost decal is not made up for later.
	EXPECT_FLOAT_EQ(m_pHero->GetPaintTrail()->GetLastDecalPos().x, Along(5.0f).x);
	EXPECT_EQ(m_pHero->GetPaintTrail()->GetLastFrame(), TSystemManager::GetSingleton()->GetFrameCount());
}

} // namespace
