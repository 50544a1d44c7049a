// The follow camera taking the view back from a scripted camera that plays a sequence of an
// animated camera rig, with a hero of the entity system.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/TSystemManager.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/Cameras/AScriptedCamera.h"
#include "game/Render/AModelFactory.h"
#include "tests/game/Cameras/CameraTestSupport.h"
#include "tests/game/Cameras/FollowCameraTestSupport.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tools/formats/ModelWriter.h"

class APlomFollowCameraTestAccess
{
public:
	static const Varen::TMatrix44& PrevTransform(const APlomFollowCamera& a_rCamera) { return a_rCamera.m_mPrevTransform; }
	static ACamera* ScriptedCam(const APlomFollowCamera& a_rCamera) { return a_rCamera.m_pScriptedCam; }
};

namespace {

using Access = APlomFollowCameraTestAccess;
using FollowCameraTest::HeroControl;
using Varen::TMatrix44;
using Varen::TVector4;

const TVector4 HERO(0.0f, -1.0f, 0.0f, 1.0f);

// A camera rig of bones "root" and "camera_Loc" with a 10-second sequence played once.
std::vector<uint8_t> WriteCameraRig()
{
	VarenFormats::ModelWriter oWriter;
	oWriter.SetModelName("handbackrig.txs");
	oWriter.SetLibraryName("handbackrig");
	oWriter.SetBones({"root", "camera_Loc"});
	oWriter.SetSequences({{"handback", 10.0f, 1}});
	oWriter.SetAnimationSlots(2);
	VarenFormats::ModelWriter::LODDesc oLOD;
	oLOD.m_vecMeshes = {VarenFormats::ModelWriter::MeshDesc()};
	oWriter.Model({oLOD});
	return oWriter.Finish();
}

class FollowCameraHandBack : public GameRenderTest::RenderFixture
{
protected:
	void SetUp() override
	{
		RenderFixture::SetUp();
		ASSERT_TRUE(Varen::TSystemManager::Create());
		m_pLevel = std::make_unique<HeroTest::HeroLevel>();
		ASSERT_NE(m_oContainers.LoadAndInit(WriteCameraRig()), nullptr);
		m_pFactory = new AModelFactory();
		m_pHero = m_pLevel->CreateHero();
		ASSERT_NE(m_pHero, nullptr);
		HeroControl::Place(*m_pHero, HERO);
		m_pHero->SetFacing(TVector4(0.0f, 0.0f, 1.0f, 1.0f));
		m_pCamera = std::make_unique<APlomFollowCamera>();
		m_pCamera->SetTarget(m_pHero);
		ACamera oStart;
		oStart.SetPositionAndTarget(TVector4(0.0f, -21.0f, -40.0f, 1.0f), HERO);
		m_pCamera->SetFromCamera(&oStart);
	}
	void TearDown() override
	{
		if (m_pCamera) m_pCamera->ClearTarget();
		m_pCamera.reset();
		m_oScripted.Unload();
		m_pLevel.reset();
		delete m_pFactory;
		Varen::TSystemManager::Destroy();
		RenderFixture::TearDown();
	}

	void Step(TFLOAT a_fSeconds)
	{
		Varen::TSystemManager::GetSingleton()->Update();
		m_pCamera->OnUpdate(a_fSeconds);
	}

	GameRenderTest::NullSkinShader m_oSkinShader;
	GameRenderTest::MemoryContainers m_oContainers;
	AModelFactory* m_pFactory = nullptr;
	std::unique_ptr<HeroTest::HeroLevel> m_pLevel;
	CameraTest::FakePlayers m_oPlayers;
	FollowCameraTest::FakeFollowNeighbours m_oNeighbours;
	APlomEntity* m_pHero = nullptr;
	std::unique_ptr<APlomFollowCamera> m_pCamera;
	AScriptedCamera m_oScripted;
};

// A 10-second sequence handing back between 0.8 and 1.0 of its time: the view is the scripted
// camera's until 8 s, half-way back at 9 s, and the camera's own once the sequence ends.
TEST_F(FollowCameraHandBack, TheViewComesBackLinearlyOverTheLastFifthOfTheSequence)
{
	ASSERT_TRUE(m_oScripted.Load("handbackrig.vrb", "camera_Loc"));
	TMatrix44 mRig = TMatrix44::IDENTITY;
	mRig.SetTranslation(TVector4(60.0f, -30.0f, 60.0f, 1.0f));
	m_oScripted.SetModelTransform(mRig);
	ASSERT_TRUE(m_oScripted.PlaySequence("handback"));
	ASSERT_FLOAT_EQ(m_oScripted.GetSequenceDuration(), 10.0f);
	m_oScripted.SetBlendOut(0.8f, 1.0f);
	m_pCamera->SetScriptedCamera(&m_oScripted);

	struct Check
	{
		TINT m_iTenths;
		TFLOAT m_fWeight;
	};
	const Check aChecks[] = {{10, 1.0f}, {50, 1.0f}, {80, 1.0f}, {85, 0.75f}, {90, 0.5f}, {95, 0.25f}};
	TINT iTenths = 0;
	for (const Check& rCheck : aChecks) {
		SCOPED_TRACE(rCheck.m_iTenths);
		for (; iTenths < rCheck.m_iTenths; iTenths++) Step(0.1f);
		ASSERT_TRUE(m_oScripted.IsSequencePlaying());
		const TVector4& rvScripted = m_oScripted.GetMatrix().m_mTransform.GetTranslation();
		const TVector4& rvOwn = Access::PrevTransform(*m_pCamera).GetTranslation();
		// The rig stands far from the camera's own place, so the share shows in the position.
		ASSERT_GT(TVector4::Distance(rvOwn, rvScripted), 50.0f);
		TVector4 vExpected;
		vExpected.Lerp(rvOwn, rvScripted, rCheck.m_fWeight);
		const TVector4& rvShown = m_pCamera->GetMatrix().m_mTransform.GetTranslation();
		EXPECT_NEAR(rvShown.x, vExpected.x, 1e-3f);
		EXPECT_NEAR(rvShown.y, vExpected.y, 1e-3f);
		EXPECT_NEAR(rvShown.z, vExpected.z, 1e-3f);
		EXPECT_EQ(Access::ScriptedCam(*m_pCamera), &m_oScripted);
	}

	// The sequence ends at 10 s: the scripted camera is let go and the own view is shown.
	for (; iTenths < 102; iTenths++) Step(0.1f);
	EXPECT_EQ(Access::ScriptedCam(*m_pCamera), nullptr);
	EXPECT_EQ(m_pCamera->GetMatrix().m_mTransform, Access::PrevTransform(*m_pCamera));
}

} // namespace
