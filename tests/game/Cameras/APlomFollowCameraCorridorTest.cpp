#include <gtest/gtest.h>

#include <cmath>

#include "engine/Physics/TPhysicsManager.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "tests/game/Cameras/CameraPhysicsWorld.h"
#include "tests/game/Cameras/FollowCameraTestSupport.h"

namespace CameraTest {
namespace {

using FollowCameraTest::HeroControl;
using Varen::TVector4;

constexpr TFLOAT FRAME = 1.0f / 60.0f;
constexpr TFLOAT RUN_SPEED = 30.0f;

// A hero of the entity system running along +x past the origin, followed through the whole
// frame update, in a world of boxes on the camera's layer.
class FollowCameraRun : public testing::Test
{
protected:
	void SetUp() override
	{
		APlomFollowCamera::ResetTuning();
		m_pHero = m_oLevel.CreateHero();
		ASSERT_NE(m_pHero, nullptr);
		m_fRadius = m_pHero->GetRadius();
		Place(TVector4(-60.0f, -m_fRadius, 0.0f, 1.0f));
		m_pHero->SetFacing(TVector4(1.0f, 0.0f, 0.0f, 1.0f));
		m_oCamera.SetPositionAndTarget(TVector4(-80.0f, -12.0f, 0.0f, 1.0f), m_vHero);
		m_oCamera.SetTarget(m_pHero);
	}
	void TearDown() override { m_oCamera.ClearTarget(); }

	void Place(const TVector4& a_rvHero)
	{
		m_vHero = a_rvHero;
		HeroControl::Place(*m_pHero, a_rvHero);
	}
	TVector4 Pivot() const { return TVector4(m_vHero.x, m_vHero.y - m_fRadius, m_vHero.z, 1.0f); }
	const TVector4& CameraPos() const { return m_oCamera.GetMatrix().m_mTransform.GetTranslation(); }

	// Runs at a_fSpeed along +x for a_iFrames frames, checking each frame's view.
	template <typename Check>
	void Run(TFLOAT a_fSpeed, TINT a_iFrames, Check a_fnCheck)
	{
		HeroControl::SetVelocity(*m_pHero, TVector4(a_fSpeed, 0.0f, 0.0f, 1.0f));
		for (TINT i = 0; i < a_iFrames; i++) {
			Place(TVector4(m_vHero.x + a_fSpeed * FRAME, m_vHero.y, m_vHero.z, 1.0f));
			m_oCamera.OnUpdate(FRAME);
			a_fnCheck(i);
			if (HasFatalFailure()) return;
		}
	}

	HeroTest::HeroLevel m_oLevel;
	CameraPhysicsWorld m_oWorld{&m_oLevel.Physics()};
	FollowCameraTest::FakeFollowNeighbours m_oNeighbours;
	APlomFollowCamera m_oCamera;
	APlomEntity* m_pHero = nullptr;
	TFLOAT m_fRadius = 0.0f;
	TVector4 m_vHero = TVector4(0.0f, 0.0f, 0.0f, 1.0f);
};

TEST_F(FollowCameraRun, InTheOpenTheCameraSettlesBehindTheHeroWithinTheFollowDistances)
{
	Run(RUN_SPEED, 120, [](TINT) {});
	Run(0.0f, 180, [](TINT) {});
	const TVector4 vToCamera = CameraPos() - Pivot();
	const TFLOAT fDist = vToCamera.Magnitude();
	EXPECT_GE(fDist, APlomFollowCamera::ms_fDefaultIdealDist + m_fRadius - APlomFollowCamera::ms_fProbeRadius - 0.01f);
	EXPECT_LE(fDist, APlomFollowCamera::ms_fDefaultMaxDist + m_fRadius);
	EXPECT_LT(vToCamera.x, -0.9f * vToCamera.MagnitudeXZ());
	EXPECT_NEAR(std::atan2(-vToCamera.y, vToCamera.MagnitudeXZ()), 2.04f - 1.5707964f, 0.01f);
}

TEST_F(FollowCameraRun, InACorridorTheCameraStaysBetweenTheWallsAndSettlesUnderTheCeiling)
{
	constexpr TFLOAT HALF_WIDTH = 4.0f;
	m_oWorld.Box(TVector4(-200, -60, HALF_WIDTH, 1), TVector4(200, 10, HALF_WIDTH + 2, 1));
	m_oWorld.Box(TVector4(-200, -60, -HALF_WIDTH - 2, 1), TVector4(200, 10, -HALF_WIDTH, 1));
	// A ceiling 9 above the hero over the second half of the run: the follow ray meets it beyond
	// the minimum distance, so the camera comes in under it rather than going low.
	constexpr TFLOAT CEILING_START = -20.0f;
	constexpr TFLOAT CEILING_Y = -10.0f;
	m_oWorld.Box(TVector4(CEILING_START, CEILING_Y - 2, -HALF_WIDTH, 1), TVector4(200, CEILING_Y, HALF_WIDTH, 1));
	auto Inside = [&](TINT a_iFrame) { ASSERT_LT(std::fabs(CameraPos().z), HALF_WIDTH) << "frame " << a_iFrame; };
	Run(RUN_SPEED, 240, Inside);
	Run(0.0f, 120, Inside);

	const TVector4 vCamera = CameraPos();
	EXPECT_GT(vCamera.y, CEILING_Y);
	EXPECT_LT(vCamera.x, m_vHero.x);
	TVector4 vDir = vCamera - Pivot();
	vDir.w = 0.0f;
	TFLOAT fDist = vDir.NormaliseMag();
	EXPECT_GT(fDist, APlomFollowCamera::ms_fDefaultMinDist + m_fRadius);
	TVector4 vNormal;
	EXPECT_FALSE(APlomFollowCamera::ProbeRay(Pivot(), vDir, vNormal, fDist));
}

} // namespace
} // namespace CameraTest
