// A chain hop that lands on a node's instance shakes every camera at the hero with the Z-jump
// landing template; a hop that lands elsewhere does not.

#include <gtest/gtest.h>

#include <vector>

#include "engine/File/TVRB.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Cameras/ACameraShakeFunction.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "tests/game/Entities/APlomEntity/APlomZJumpChainSupport.h"
#include "tools/formats/CameraShakeWriter.h"
#include "tools/formats/RecordImage.h"

using namespace Varen;
using namespace ZJumpTest;

namespace {

// The template of the Z-jump landing among the twelve common shakes.
constexpr TINT LANDING_SHAKE = 5;

class ZJumpLandingShakeTest : public ZJumpChainFixture
{
protected:
	void SetUp() override
	{
		ZJumpChainFixture::SetUp();
		// Template t has strength t + 1, so the started shake names its template.
		std::vector<VarenFormats::CameraShakeSpec> vecShakes(ACameraShakeFunction::SHAKE_CUSTOM_TOTAL);
		for (size_t i = 0; i < vecShakes.size(); i++) vecShakes[i].m_fStrength = TFLOAT(i + 1);
		VarenFormats::RecordImage oImage;
		VarenFormats::WriteCommonCameraShakes(oImage, vecShakes);
		m_oLevel.Entities().m_oFiles.Add("shakes.vrb", oImage);
		ASSERT_EQ(m_oShakesVRB.Load("shakes.vrb", 0), TVRB::ERROR_OK);
		ACameraShakeFunction::LoadCommonShakes(&m_oShakesVRB);
		m_pCameras = new ACameraManager;
	}
	void TearDown() override
	{
		delete m_pCameras;
		ACameraShakeFunction::UnloadCommonShakes();
		m_oShakesVRB.Close();
		ZJumpChainFixture::TearDown();
	}
	const ACameraShakeFunction& Shakes() const { return m_pCameras->GetCameraShakeFunction(); }

	TVRB m_oShakesVRB;
	ACameraManager* m_pCameras = nullptr;
};

TEST_F(ZJumpLandingShakeTest, ANodeLandingShakesEveryCameraAtTheHero)
{
	HopToMiddleNode();
	ASSERT_EQ(Shakes().GetShakeCount(), 1);
	const ACameraShakeFunction::ShakeData& rShake = Shakes().GetShake(0);
	EXPECT_FLOAT_EQ(rShake.m_fShake_Strength, TFLOAT(LANDING_SHAKE + 1)) << "the landing template at scale 1";
	EXPECT_EQ(rShake.m_iPlayerEffected, -1);
	const TVector4 vHero = m_pHero->GetBodyPosition();
	EXPECT_FLOAT_EQ(rShake.m_vPosition.x, vHero.x);
	EXPECT_FLOAT_EQ(rShake.m_vPosition.y, vHero.y);
	EXPECT_FLOAT_EQ(rShake.m_vPosition.z, vHero.z);
}

TEST_F(ZJumpLandingShakeTest, AHopLandingOffEveryNodeDoesNotShake)
{
	PutHeroAt(Node(0, 0));
	m_pZ->OnButtonPressed();
	ASSERT_TRUE(m_pZ->StartAttack(1.0f));
	PutHeroAt(Node(0, 1), 0.0f, 5.0f + m_pHero->GetBoundingRadius());
	Touch(nullptr);
	m_pZ->OnHeroLanded();
	EXPECT_EQ(State(), Z::STATE_NONE);
	EXPECT_EQ(Shakes().GetShakeCount(), 0);
}

} // namespace
