// The boss's life marker over a fake "LandmarkTarget" scene (the gating table: distance, view,
// one occlusion ray, the hero's Z-jump; the level of detail, the life text, the hero's colour and
// the centring), a HUD without the scene, the skin's tint through the stun and the spell, and the
// follow camera's hint.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Math/TMatrix44.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Physics/TPhysicsRay.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUITextPresenter.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/ABoss/ABoss.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "tests/game/Collision/RecordingRays.h"
#include "tests/game/Entities/ABoss/BossFxTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using namespace BossFxTest;
using Varen::TVector4;
using B = ABoss;

constexpr TINT ZJUMP_AIMING = 8;
constexpr TINT ZJUMP_FLYING = 9;

TVector4 Unpacked(TUINT32 a_uiColour)
{
	return TVector4(((a_uiColour >> 16) & 0xFF) / 255.0f, ((a_uiColour >> 8) & 0xFF) / 255.0f, (a_uiColour & 0xFF) / 255.0f,
	                (a_uiColour >> 24) / 255.0f);
}

void ExpectVector(const TVector4& a_rvActual, const TVector4& a_rvExpected, const char* a_szWhat)
{
	EXPECT_NEAR(a_rvActual.x, a_rvExpected.x, 1e-5f) << a_szWhat;
	EXPECT_NEAR(a_rvActual.y, a_rvExpected.y, 1e-5f) << a_szWhat;
	EXPECT_NEAR(a_rvActual.z, a_rvExpected.z, 1e-5f) << a_szWhat;
	EXPECT_NEAR(a_rvActual.w, a_rvExpected.w, 1e-5f) << a_szWhat;
}

class ABossMarkerTest : public BossFxFixture
{
protected:
	// The fight's sweeps hold the hat bone at its place on the model.
	void Fighting()
	{
		Place();
		ASSERT_TRUE(StartFight(false));
		Frame();
		m_vHat = BossPoint(Boss(), HAT);
	}
	// The marker seen from a camera at a squared horizontal distance from the hat, 10 above it.
	void SeeFrom(float a_fDistanceSq)
	{
		const TVector4 vCamera(m_vHat.x, m_vHat.y - 10.0f, m_vHat.z + std::sqrt(a_fDistanceSq), 1.0f);
		Boss().UpdateMarkerFrom({vCamera, m_aPlanes});
	}
	bool Shown() { return m_oFx.m_oScene.m_bVisible; }

	RecordingRays m_oRays;
	Varen::TPlane m_aPlanes[Varen::TRenderContext::NUM_PLANES] = {};
	TVector4 m_vHat;
};

// The marker's life text is bound to the text presenters below its scene: they show the buffer
// as it changes.
TEST(ABossMarkerTextTest, TheLifeTextIsBoundToTheTextPresentersBelowTheScene)
{
	Varen::TXUIScene oScene;
	auto* pFirst = new Varen::TXUITextPresenter;
	auto* pPanel = new Varen::TXUIScene;
	auto* pNested = new Varen::TXUITextPresenter;
	pPanel->AddChildTail(pNested);
	oScene.AddChildTail(pFirst);
	oScene.AddChildTail(pPanel);
	TWCHAR awcLife[4] = u"3";
	AEnemyNeighbours oDefault;
	oDefault.BindXUIText(&oScene, awcLife);
	EXPECT_EQ(pFirst->GetText(), awcLife);
	EXPECT_EQ(pNested->GetText(), awcLife);
	EXPECT_EQ(pFirst->GetVisibleChars(), Varen::TXUITextPresenter::ALL_CHARACTERS);
	oDefault.BindXUIText(nullptr, awcLife);
}

} // namespace

TEST_F(ABossMarkerTest, TheMarkerShowsWithinRangeInViewUnblockedAndNotWhileTheHeroZJumpsAtTheBoss)
{
	Fighting();
	EXPECT_EQ(m_oFx.Count("scene hud.xur LandmarkTarget"), 1);
	EXPECT_EQ(m_oFx.Count("timeline stopped"), 1);
	EXPECT_FALSE(Shown()) << "made hidden";
	const float fHigh = FxNeighbours::HIGH_LOD_TIME;
	const float fLow = FxNeighbours::LOW_LOD_TIME;
	struct Case
	{
		const char* m_szLabel;
		float m_fDistanceSq;
		bool m_bShown;
		float m_fTime;
		int m_iRays;
	};
	const Case aCases[] = {
	    {"near", 100.0f, true, fHigh, 1},
	    {"exactly 22500", 22500.0f, true, fHigh, 1},
	    {"half way to 40000", 31250.0f, true, fLow + (fHigh - fLow) * 0.5f, 1},
	    {"just inside 40000", 39900.0f, true, fLow + (fHigh - fLow) * (100.0f / 17500.0f), 1},
	    {"exactly 40000", 40000.0f, false, 0.0f, 0},
	    {"beyond", 90000.0f, false, 0.0f, 0},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szLabel);
		m_oRays.m_vecRays.clear();
		m_oFx.m_vecTimes.clear();
		SeeFrom(rCase.m_fDistanceSq);
		EXPECT_EQ(Shown(), rCase.m_bShown);
		ASSERT_EQ(int(m_oRays.m_vecRays.size()), rCase.m_iRays) << "one ray a frame";
		if (!rCase.m_bShown) continue;
		ASSERT_EQ(m_oFx.m_vecTimes.size(), 1u);
		EXPECT_NEAR(m_oFx.m_vecTimes[0], rCase.m_fTime, 1e-4f);
		const Varen::TPhysicsRay& rRay = m_oRays.m_vecRays[0];
		const TVector4& rvForward = Boss().GetTransform().AsBasisVector4(2);
		EXPECT_EQ(rRay.m_uiCollisionLayer, 18u);
		EXPECT_NEAR(rRay.m_vStart.y, m_vHat.y - 10.0f, 1e-4f);
		EXPECT_NEAR(rRay.m_vEnd.x, m_vHat.x + 3.0f * rvForward.x, 1e-4f) << "aimed 3 past the head";
		EXPECT_NEAR(rRay.m_vEnd.z, m_vHat.z + 3.0f * rvForward.z, 1e-4f);
	}

	// Something on the ray, a frustum plane the head lies outside of, or the hero aiming at or
	// flying to the boss hides it.
	SeeFrom(100.0f);
	ASSERT_TRUE(Shown());
	m_oRays.m_bHit = true;
	SeeFrom(100.0f);
	EXPECT_FALSE(Shown()) << "blocked";
	m_oRays.m_bHit = false;
	m_aPlanes[2] = Varen::TPlane(0.0f, 1.0f, 0.0f, m_vHat.y - 5.0f);
	m_oRays.m_vecRays.clear();
	SeeFrom(100.0f);
	EXPECT_FALSE(Shown()) << "out of view";
	EXPECT_TRUE(m_oRays.m_vecRays.empty());
	m_aPlanes[2] = Varen::TPlane();
	struct Jump
	{
		TINT m_iState;
		bool m_bAtBoss;
		bool m_bShown;
	};
	const Jump aJumps[] = {{ZJUMP_AIMING, true, false}, {ZJUMP_FLYING, true, false}, {ZJUMP_AIMING, false, true},
	                       {5, true, true}};
	for (const Jump& rJump : aJumps) {
		m_oFx.m_iZJumpState = rJump.m_iState;
		m_oFx.m_pZJumpTarget = rJump.m_bAtBoss ? static_cast<ABaseEntity*>(&Boss()) : &Level().m_oWater;
		SeeFrom(100.0f);
		EXPECT_EQ(Shown(), rJump.m_bShown) << "Z-jump state " << rJump.m_iState << (rJump.m_bAtBoss ? " at the boss" : "");
	}

	// Outside the in-game state (here: no game state at all) the update hides it.
	ASSERT_TRUE(Shown());
	Boss().UpdateMarker();
	EXPECT_FALSE(Shown());
}

TEST_F(ABossMarkerTest, TheMarkerShowsTheLifeInTheHerosColourCentredOverTheHead)
{
	Fighting();
	struct Case
	{
		TINT m_iColour;
		bool m_bPresenter1;
	};
	const Case aCases[] = {{0, false}, {1, true}, {2, false}, {5, true}, {6, true}, {7, false}, {16, false}};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(testing::Message() << "colour " << rCase.m_iColour);
		m_oFx.m_iHeroColour = rCase.m_iColour;
		SeeFrom(100.0f);
		ASSERT_TRUE(Shown());
		const TUINT32 uiPalette = APlomColourComponent::s_auiPaintColours[rCase.m_iColour];
		EXPECT_EQ(m_oFx.Named("DropletLow").m_uiFill, uiPalette);
		EXPECT_EQ(m_oFx.Named("DropletHigh").m_uiFill, uiPalette);
		EXPECT_EQ(m_oFx.Named("XuiTextPresenter1").m_bVisible, rCase.m_bPresenter1);
		EXPECT_EQ(m_oFx.Named("XuiTextPresenter2").m_bVisible, !rCase.m_bPresenter1);
	}
	EXPECT_EQ(m_oFx.Text(), "50");
	// The GUI maps the world's x and z, halved; the scene is 40 x 60.
	EXPECT_NEAR(m_oFx.m_oScene.m_fX, m_vHat.x * 0.5f - 20.0f, 1e-4f);
	EXPECT_NEAR(m_oFx.m_oScene.m_fY, m_vHat.z * 0.5f - 30.0f, 1e-4f);

	Boss().SetHitPoints(7);
	SeeFrom(100.0f);
	EXPECT_EQ(m_oFx.Text(), "7");
	{
		VarenTest::AssertCapture oAsserts;
		Boss().SetHitPoints(1234);
		SeeFrom(100.0f);
		EXPECT_TRUE(oAsserts.Saw("0 < GetLife() && GetLife() < 1000"));
	}
	EXPECT_EQ(m_oFx.Text(), "123") << "cut to the four-character buffer";
}

TEST_F(ABossMarkerTest, TheMarkerSceneIsDestroyedWithTheBoss)
{
	Place();
	ASSERT_NE(Boss().GetMarkerScene(), nullptr);
	// The level's end destroys its entities while the fake HUD stands.
	m_pLevel.reset();
	EXPECT_EQ(m_oFx.Count("scene destroyed"), 1);
}

TEST_F(ABossMarkerTest, WithoutTheHudSceneOrItsFiguresTheBossFightsOnWithoutThemLoggedOnce)
{
	m_oFx.m_bHudLoaded = false;
	BossTest::LogLines oLog;
	Place();
	EXPECT_EQ(oLog.Count("LandmarkTarget"), 1);
	// The test model's meshes are not made: no colour-change material either.
	EXPECT_EQ(oLog.Count("ss_mat_colourchangerbit"), 1);
	EXPECT_EQ(Boss().GetMarkerScene(), nullptr);
	Boss().UpdateMarkerFrom({TVector4(0, 0, 10, 1), m_aPlanes});
	Boss().HideMarker();
	ASSERT_TRUE(StartFight(true));
	Frames(4);
	EXPECT_TRUE(m_oRays.m_vecRays.empty());
	EXPECT_EQ(oLog.Count("LandmarkTarget"), 1);
	EXPECT_EQ(oLog.Count("ss_mat_colourchangerbit"), 1);

	// A scene whose low droplet is no figure and that lacks the high one: the text still shows.
	m_oFx.m_bHudLoaded = true;
	m_oFx.m_vecElements = {"DropletLow", "XuiTextPresenter1", "XuiTextPresenter2"};
	{
		VarenTest::AssertCapture oAsserts;
		Fighting();
		EXPECT_EQ(oAsserts.Count(), 1u) << "one report a site";
		EXPECT_TRUE(oAsserts.Saw("pShape->IsA( &TGetClass( TXUIFigure ) )"));
	}
	m_oFx.m_iHeroColour = 5;
	SeeFrom(100.0f);
	EXPECT_TRUE(Shown());
	EXPECT_EQ(m_oFx.Named("DropletLow").m_uiFill, 0u);
	EXPECT_TRUE(m_oFx.Named("XuiTextPresenter1").m_bVisible);
}

TEST_F(ABossMarkerTest, TheGlowFollowsTheHerosColourWhileStunnedAndInTheSpellsLitFrames)
{
	Place();
	ASSERT_TRUE(StartFight(true));
	const TVector4 vUnset(0.25f, 0.25f, 0.25f, 0.25f);
	ASkinShaderHAL::s_vKColor1 = vUnset;
	m_oFx.m_iHeroColour = 3;
	ASSERT_TRUE(RunUntil(B::BOSS_Stunned));
	const TVector4 vOn(1.0f, 1.0f, 1.0f, 1.0f);
	ExpectVector(ASkinShaderHAL::s_vTevReg2, vOn, "weight on");
	ExpectVector(ASkinShaderHAL::s_vKColor1, Unpacked(APlomColourComponent::s_auiPaintColours[3]), "colour 3");
	m_oFx.m_iHeroColour = 16;
	Frame();
	ExpectVector(ASkinShaderHAL::s_vKColor1, Unpacked(APlomColourComponent::s_auiPaintColours[16]), "ink");

	// In the spell the glow is dark in the flashing frames and keeps its colour there.
	ASSERT_TRUE(RunUntil(B::BOSS_Vulnerable));
	int iDark = 0;
	int iLit = 0;
	for (int i = 0; i < 200 && Boss().GetState() == B::BOSS_Vulnerable; i++) {
		m_oFx.m_iHeroColour = 1 + i % 7;
		Frame();
		if (Boss().GetState() != B::BOSS_Vulnerable) break;
		const TUINT32 uiColour = APlomColourComponent::s_auiPaintColours[1 + i % 7];
		if (ASkinShaderHAL::s_vTevReg2.x == 0.0f) {
			iDark++;
			ExpectVector(ASkinShaderHAL::s_vTevReg2, TVector4(0, 0, 0, 0), "weight off");
			EXPECT_NE(ASkinShaderHAL::s_vKColor1.x + ASkinShaderHAL::s_vKColor1.y * 3 + ASkinShaderHAL::s_vKColor1.z * 9,
			          Unpacked(uiColour).x + Unpacked(uiColour).y * 3 + Unpacked(uiColour).z * 9)
			    << "a dark frame leaves the colour as it was";
		} else {
			iLit++;
			ExpectVector(ASkinShaderHAL::s_vTevReg2, vOn, "weight on");
			ExpectVector(ASkinShaderHAL::s_vKColor1, Unpacked(uiColour), "lit frame");
		}
	}
	EXPECT_GT(iDark, 0);
	EXPECT_GT(iLit, 0);
	ASSERT_EQ(Boss().GetState(), B::BOSS_Recover);
	ExpectVector(ASkinShaderHAL::s_vTevReg2, TVector4(0, 0, 0, 0), "off on recovering");
}

TEST_F(ABossMarkerTest, TheCameraHintLastsThroughTheStunAndTheSpellsFirstHoldButNotPastALatch)
{
	Place();
	ASSERT_TRUE(StartFight(true));
	const TVector4 vSentinel(7, 7, 7, 7);
	TVector4 vPosition = vSentinel;
	Varen::TQuaternion qRotation(0, 0, 0, 1);
	TFLOAT fA = -1.0f, fB = -1.0f;
	TBOOL bFlag = TTRUE;
	EXPECT_FALSE(Boss().GetCameraOverride(vPosition, qRotation, fA, fB, bFlag)) << "fighting";
	ExpectVector(vPosition, vSentinel, "untouched");
	EXPECT_EQ(fA, -1.0f);
	EXPECT_TRUE(bFlag);

	ASSERT_TRUE(RunUntil(B::BOSS_Stunned));
	int iStunned = 0;
	while (Boss().GetState() == B::BOSS_Stunned && iStunned < 100) {
		EXPECT_TRUE(Boss().GetCameraOverride(vPosition, qRotation, fA, fB, bFlag));
		Frame();
		iStunned++;
	}
	ASSERT_EQ(Boss().GetState(), B::BOSS_Vulnerable);
	int iHinted = 0;
	while (Boss().GetCameraOverride(vPosition, qRotation, fA, fB, bFlag) && iHinted < 100) {
		Frame();
		iHinted++;
	}
	EXPECT_EQ(iHinted, 12) << "1.5 s of the spell";
	EXPECT_EQ(Boss().GetState(), B::BOSS_Vulnerable);

	// The values: 100 out along the facing and 30 up, looking at a point 40 over the boss.
	ASSERT_TRUE(RunUntil(B::BOSS_Recover));
	ASSERT_TRUE(RunUntil(B::BOSS_Stunned));
	ASSERT_TRUE(Boss().GetCameraOverride(vPosition, qRotation, fA, fB, bFlag));
	EXPECT_FALSE(bFlag);
	EXPECT_FLOAT_EQ(fA, 1.0471976f);
	EXPECT_FLOAT_EQ(fB, 1.5707964f);
	const TVector4& rvBoss = Boss().GetPosition();
	TVector4 vForward = Boss().GetTransform().AsBasisVector4(2);
	vForward.NormaliseXZ();
	ExpectVector(vPosition, TVector4(rvBoss.x + 100 * vForward.x, rvBoss.y - 30, rvBoss.z + 100 * vForward.z, 1), "camera");
	EXPECT_NEAR(qRotation.x * qRotation.x + qRotation.y * qRotation.y + qRotation.z * qRotation.z + qRotation.w * qRotation.w,
	            1.0f, 1e-5f);
	Varen::TMatrix44 oRotation = Varen::TMatrix44::IDENTITY;
	oRotation.SetFromQuaternion(qRotation);
	TVector4 vLook(rvBoss.x - vPosition.x, rvBoss.y - 40 - vPosition.y, rvBoss.z - vPosition.z, 0);
	vLook.Normalise();
	EXPECT_GT(TVector4::DotProduct3(oRotation.AsBasisVector4(2), vLook), 0.9999f) << "looking at the boss";

	// A latch in the held start of the spell ends the hint at once.
	ASSERT_TRUE(RunUntil(B::BOSS_Vulnerable));
	ASSERT_TRUE(Boss().GetCameraOverride(vPosition, qRotation, fA, fB, bFlag));
	m_oFx.m_iZJumpState = ZJUMP_FLYING;
	Level().Send(Boss(), B::MESSAGE_Slam, &Level().m_oHero);
	ASSERT_EQ(Boss().GetState(), B::BOSS_Grabbed);
	EXPECT_FALSE(Boss().GetCameraOverride(vPosition, qRotation, fA, fB, bFlag));
}
