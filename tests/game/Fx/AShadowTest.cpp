// Ground shadows on the recording physics stand-in, with a camera at the origin looking along +z
// and the shadow model registered with a real instance renderer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Cameras/ACamera.h"
#include "game/Fx/Shadows/AShadow.h"
#include "game/Render/AInstanceRenderer.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/ARendererServices.h"
#include "tests/game/Collision/CollisionTestSupport.h"
#include "tests/game/Render/GameRenderTestSupport.h"

using CollisionTest::FakePhysics;
using Varen::TPhysicsContact;
using Varen::TVector4;

namespace {

// The constructor keeps the services that Install returned and the destructor installs them again,
// so whatever was in place before a test is back after it.
class CameraServices : public ARendererServices
{
public:
	CameraServices() { m_pPrevious = Install(this); }
	~CameraServices() override { Install(m_pPrevious); }
	ACamera* GetCurrentCamera() override { return &m_oCamera; }

	ACamera m_oCamera;

private:
	ARendererServices* m_pPrevious;
};

const TVector4 FORWARD(0, 0, 1, 0);
// +y points down in this world, so the normal of level ground, which points up, has y = -1.
const TVector4 LEVEL(0, -1, 0, 1);

// The recording physics and the camera services are members, so they exist before SetUp makes
// anything and outlast TearDown. Shadows destroyed in TearDown can therefore still reach both.
class AShadowTest : public GameRenderTest::RenderFixture
{
protected:
	void SetUp() override
	{
		RenderFixture::SetUp();
		MakeModel("fx_shadow.txs", 1, 1.0f);
		m_pModels = std::make_unique<AModelFactory>();
		m_pInstances = std::make_unique<AInstanceRenderer>();
	}
	void TearDown() override
	{
		// Shadows go first, because each holds a slot in the instance renderer and gives it back
		// when destroyed.
		m_vecShadows.clear();
		// The number of queued shadows is static and would otherwise carry over into the next
		// test.
		AShadow::ResetCount();
		m_pInstances.reset();
		m_pModels.reset();
		RenderFixture::TearDown();
	}

	// Each shadow has its own heap allocation, so a returned reference stays valid while the
	// vector grows; one test makes 130 of them.
	AShadow& Make(TFLOAT a_fSize = 2.0f)
	{
		m_vecShadows.push_back(std::make_unique<AShadow>(a_fSize, 0));
		m_vecShadows.back()->Initialise(a_fSize, 0);
		return *m_vecShadows.back();
	}

	// Ground under a_rvAt, a_fDepth below it, with the normal given.
	void Ground(const TVector4& a_rvAt, TFLOAT a_fDepth, const TVector4& a_rvNormal)
	{
		TPhysicsContact oHit = FakePhysics::Hit(&m_oGround, 0.1f, a_rvNormal);
		// The shadow's height follows from this position: ground 1.5 below y = 0 lies at y = 1.5
		// and puts the shadow at 1.44.
		oHit.m_vPosition = TVector4(a_rvAt.x, a_rvAt.y + a_fDepth, a_rvAt.z, 1.0f);
		m_oPhysics.Prepare({oHit});
	}

	const AInstanceRenderer::Slot& ShadowSlot() const { return m_pInstances->GetSlot(m_vecShadows.front()->GetSlot()); }

	FakePhysics m_oPhysics;
	CameraServices m_oServices;
	Varen::TPhysicsObjectContainer m_oGround;
	std::unique_ptr<AModelFactory> m_pModels;
	std::unique_ptr<AInstanceRenderer> m_pInstances;
	std::vector<std::unique_ptr<AShadow>> m_vecShadows;
};

TEST_F(AShadowTest, AShadowNinetyFiveUnitsAwayFadesAndLiesOnTheGroundItFound)
{
	AShadow& rShadow = Make(2.0f);
	rShadow.SetAlpha(0.5f);
	EXPECT_EQ(ShadowSlot().registerCount, 1);
	EXPECT_EQ(m_vecModels.front()->GetLOD(0).m_oBoundingSphere.m_fRadius, 0.0f) << "the shared instance is never culled";
	EXPECT_EQ(m_oPhysics.Take(), (CollisionTest::Trace{"create phantom", "helper filter 0x83000"}));

	const TVector4 vAt(0, 0, 95, 1);
	Ground(vAt, 1.5f, LEVEL);
	EXPECT_TRUE(rShadow.Update(vAt, FORWARD, TFALSE));
	// The fade runs linearly in the squared distance, from 1 at 90 units (8100) to 0 at 100 units
	// (10000). At 95 units it is 1 - 925 / 1900, about 0.513.
	EXPECT_NEAR(rShadow.GetDistanceFade(), 1.0f - (9025.0f - 8100.0f) / 1900.0f, 1e-5f);
	EXPECT_NEAR(rShadow.GetDistanceFade(), 0.513f, 1e-3f);
	// Creating the shadow only made the phantom; the first update that gets as far as a query adds
	// it to the world.
	EXPECT_EQ(m_oPhysics.Take(), CollisionTest::Trace{"add phantom"});
	ASSERT_EQ(m_oPhysics.m_vecQueries.size(), 1u);
	const FakePhysics::Query& rRay = m_oPhysics.m_vecQueries[0];
	EXPECT_EQ(rRay.m_strKind, "ray");
	// The ray starts 0.2 above the given point, so it does not begin exactly on ground at that
	// height. The helper box checked below spans the same range: centre (-0.2 + 11.8) / 2 = 5.8,
	// half height 6.
	EXPECT_FLOAT_EQ(rRay.m_vStart.y, -0.2f);
	EXPECT_FLOAT_EQ(rRay.m_vEnd.y, 11.8f) << "12 units down (+y)";
	EXPECT_EQ(rRay.m_uiLayers, 131u);
	EXPECT_NE(rRay.m_pHelper, nullptr);
	EXPECT_FLOAT_EQ(m_oPhysics.m_vHelperCentre.y, 5.8f);
	EXPECT_FLOAT_EQ(m_oPhysics.m_vHelperHalfExtents.y, 6.0f);
	// The shadow is lifted 0.06 off the ground it found, which is a subtraction because +y is
	// down.
	EXPECT_FLOAT_EQ(rShadow.GetPosition().y, 1.5f - 0.06f);
	EXPECT_EQ(AShadow::GetNumQueued(), 1);

	AShadow::RenderAll();
	EXPECT_EQ(AShadow::GetNumQueued(), 0) << "each scene queues its own";
	const AInstanceRenderer::Slot& rSlot = ShadowSlot();
	ASSERT_EQ(rSlot.m_uiCount, 1);
	// The drawn alpha is the shadow's own alpha times the distance fade, about 0.257 here.
	EXPECT_NEAR(rSlot.m_pBuffers->m_pfAlphas[0], 0.5f * 0.5132f, 1e-4f);
	EXPECT_EQ(TUINT32(rSlot.m_pBuffers->m_piAmbientColours[0]), 0xFFFFFFFFu);
	// The slot refers to the shadow's own position instead of a copy, so the shadow has to stay
	// alive while the slot is in use.
	EXPECT_EQ(rSlot.m_pBuffers->m_ppPositions[0], &rShadow.GetPosition());
	const Varen::TMatrix44& rOrientation = *rSlot.m_pBuffers->m_ppOrientations[0];
	// Up is the ground normal; the rows are scaled by the shadow's size.
	EXPECT_FLOAT_EQ(rOrientation.AsBasisVector4(1).y, -2.0f);
	EXPECT_FLOAT_EQ(rOrientation.AsBasisVector4(0).Magnitude(), 2.0f);
	EXPECT_FLOAT_EQ(rOrientation.AsBasisVector4(2).Magnitude(), 2.0f);
	EXPECT_FLOAT_EQ(rOrientation.AsBasisVector4(3).w, 1.0f);
}

TEST_F(AShadowTest, BeyondAHundredUnitsAShadowIsNeitherQueriedNorQueued)
{
	AShadow& rShadow = Make();
	// The update is forced, yet the distance test still comes first: 100.5 units is past the end
	// of the fade, so no ground needs preparing.
	EXPECT_FALSE(rShadow.Update(TVector4(0, 0, 100.5f, 1), FORWARD, TTRUE));
	EXPECT_TRUE(m_oPhysics.m_vecQueries.empty());
	EXPECT_EQ(AShadow::GetNumQueued(), 0);
	EXPECT_FALSE(rShadow.GetFlags() & AShadow::FLAG_Grounded);
}

// What the ray finds decides whether the shadow is drawn; a shadow without usable ground asks
// again on its next update and is drawn once ground turns up.
TEST_F(AShadowTest, SteepOrMissingGroundHidesTheShadowUntilGroundIsFound)
{
	// A slope of 2 marks a ray that hit nothing, since the y of a unit normal cannot leave -1 to
	// 1. The second case is a hit whose normal leans about 66 degrees from straight up, too steep
	// to draw on.
	const struct
	{
		bool m_bHit;
		TVector4 m_vNormal;
		TFLOAT m_fSlope;
	} aCases[] = {
		{false, LEVEL, 2.0f},
		{true, TVector4(0.0f, -0.4f, -0.9165f, 1), -0.4f},
	};
	const TVector4 vAt(0, 0, 20, 1);
	for (const auto& rCase : aCases) {
		AShadow& rShadow = Make();
		if (rCase.m_bHit) Ground(vAt, 1.0f, rCase.m_vNormal);
		EXPECT_FALSE(rShadow.Update(vAt, FORWARD, TFALSE)) << rCase.m_fSlope;
		EXPECT_FLOAT_EQ(rShadow.GetGroundSlope(), rCase.m_fSlope);
		Ground(vAt, 1.0f, LEVEL);
		EXPECT_TRUE(rShadow.Update(vAt, FORWARD, TFALSE)) << "asked again: " << rCase.m_fSlope;
		AShadow::RenderAll();
	}
	// Two cases with two queries each: the failed first update did not stop the unforced second
	// one from asking.
	EXPECT_EQ(m_oPhysics.m_vecQueries.size(), 4u);
}

// Owners force an update when their transform changed. Over level ground a shadow then only
// slides while it is less than 1 % of the camera distance from where it last asked (0.5 units
// at 50 units); unforced, it stays put.
TEST_F(AShadowTest, OverLevelGroundSmallMovesSlideWithoutAQuery)
{
	AShadow& rShadow = Make();
	Ground(TVector4(0, 0, 50, 1), 1.0f, LEVEL);
	ASSERT_TRUE(rShadow.Update(TVector4(0, 0, 50, 1), FORWARD, TFALSE));
	// The move is about 0.47 units long (0.3, -0.2, 0.3), just under the limit of roughly 0.5, so
	// x and z follow while the height stays that of the old hit.
	EXPECT_TRUE(rShadow.Update(TVector4(0.3f, -0.2f, 50.3f, 1), FORWARD, TTRUE));
	EXPECT_EQ(m_oPhysics.m_vecQueries.size(), 1u);
	EXPECT_FLOAT_EQ(rShadow.GetPosition().x, 0.3f);
	EXPECT_FLOAT_EQ(rShadow.GetPosition().z, 50.3f);
	EXPECT_FLOAT_EQ(rShadow.GetPosition().y, 1.0f - 0.06f) << "height kept";
	EXPECT_TRUE(rShadow.Update(TVector4(5, 0, 50, 1), FORWARD, TFALSE));
	EXPECT_FLOAT_EQ(rShadow.GetPosition().x, 0.3f) << "not forced: nothing moves";

	Ground(TVector4(0.6f, 0, 50, 1), 2.0f, LEVEL);
	// The point is 0.6 from the last query at x = 0 but only about 0.47 from where the shadow slid
	// to. A new query shows that slides do not move the reference point, so many small steps
	// cannot drift away from the ground.
	EXPECT_TRUE(rShadow.Update(TVector4(0.6f, 0, 50, 1), FORWARD, TTRUE));
	EXPECT_EQ(m_oPhysics.m_vecQueries.size(), 2u);
	EXPECT_FLOAT_EQ(rShadow.GetPosition().y, 2.0f - 0.06f);

	// Sloped ground never slides.
	Ground(TVector4(2, 0, 50, 1), 3.0f, TVector4(0, -0.98f, 0.199f, 1));
	EXPECT_TRUE(rShadow.Update(TVector4(2, 0, 50, 1), FORWARD, TTRUE));
	Ground(TVector4(2.1f, 0, 50, 1), 3.0f, LEVEL);
	// Only 0.1 from the last query, well within the limit, but that query found a slope, where the
	// old height would be wrong at the new place.
	EXPECT_TRUE(rShadow.Update(TVector4(2.1f, 0, 50, 1), FORWARD, TTRUE));
	EXPECT_EQ(m_oPhysics.m_vecQueries.size(), 4u);
}

TEST_F(AShadowTest, OneSceneQueuesAtMost128Shadows)
{
	for (int i = 0; i < AShadow::MAX_QUEUED + 2; i++) {
		AShadow& rShadow = Make();
		Ground(TVector4(0, 0, 30, 1), 1.0f, LEVEL);
		// A full queue makes Update return false even over good ground, which is the case for the
		// last two of the 130 shadows.
		EXPECT_EQ(rShadow.Update(TVector4(0, 0, 30, 1), FORWARD, TFALSE), i < AShadow::MAX_QUEUED) << i;
	}
	EXPECT_EQ(AShadow::GetNumQueued(), AShadow::MAX_QUEUED);
	AShadow::RenderAll();
	EXPECT_EQ(AShadow::GetNumQueued(), 0);
	// This shadow was refused above, so it shows that being turned away once does not keep it out
	// of a later scene.
	AShadow& rLate = *m_vecShadows.back();
	Ground(TVector4(0, 0, 30, 1), 1.0f, LEVEL);
	EXPECT_TRUE(rLate.Update(TVector4(0, 0, 30, 1), FORWARD, TTRUE)) << "the next scene has room";
}

TEST_F(AShadowTest, HidingTakesThePhantomOutAndShowingAsksForGroundAgain)
{
	AShadow& rShadow = Make();
	const TVector4 vAt(0, 0, 10, 1);
	Ground(vAt, 1.0f, LEVEL);
	ASSERT_TRUE(rShadow.Update(vAt, FORWARD, TFALSE));
	AShadow::RenderAll();
	m_oPhysics.Take();

	rShadow.SetHidden(TTRUE);
	EXPECT_EQ(m_oPhysics.Take(), CollisionTest::Trace{"remove phantom"});
	// Even a forced update leaves a hidden shadow alone, and the query count stays at 1.
	EXPECT_FALSE(rShadow.Update(vAt, FORWARD, TTRUE));
	EXPECT_EQ(m_oPhysics.m_vecQueries.size(), 1u);

	rShadow.SetHidden(TFALSE);
	Ground(vAt, 1.0f, LEVEL);
	EXPECT_TRUE(rShadow.Update(vAt, FORWARD, TFALSE)) << "level ground, not moved: asked all the same";
	EXPECT_EQ(m_oPhysics.m_vecQueries.size(), 2u);
	EXPECT_EQ(m_oPhysics.Take(), CollisionTest::Trace{"add phantom"});

	// The shadow is destroyed while still queued and with its phantom in the world. It has to
	// leave the queue by itself, or RenderAll would reach a dead shadow.
	m_vecShadows.clear();
	EXPECT_EQ(m_oPhysics.Take(), CollisionTest::Trace{"destroy phantom"});
	EXPECT_EQ(AShadow::GetNumQueued(), 0) << "a shadow gone is not drawn";
	EXPECT_EQ(m_pInstances->GetNumUsedSlots(), 0);
}

} // namespace
