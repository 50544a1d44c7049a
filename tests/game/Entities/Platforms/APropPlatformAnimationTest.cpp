// An animated platform: its idle plays at high detail from a random point and comes back after a
// touch, which plays once when the hero lands on top; its body's mover follows the model's bone.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Varen/TSystemManager.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AEntityPhysicsData.h"
#include "game/Entities/AEntityPhysicsMover.h"
#include "game/Entities/APlatformManager.h"
#include "game/Entities/APropPlatform.h"
#include "game/Render/AModelInstance2.h"
#include "tests/game/Collision/CollisionTestSupport.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/game/Entities/PlacedRecord.h"
#include "tests/game/FXComposition/FXTestSupport.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/ModelWriter.h"
#include "tools/formats/PlacedEntityBuilder.h"

namespace {

using P = VarenFormats::PlacedEntityBuilder::Param;
using VarenFormats::ModelWriter;

// The tests count frames against these two lengths: at 0.1 s a frame a touch is over within six
// frames and an idle within twenty-one, wherever in its length it began.
constexpr float IDLE_TIME = 2.0f;
constexpr float TOUCH_TIME = 0.5f;

class APropPlatformAnimationTest : public GameRenderTest::FXFixture
{
protected:
	// The model has to be loaded before Make, whose records name it as their mesh, and the system
	// manager has to exist before Run asks for the singleton. A failed ASSERT here ends the
	// set-up, and the test body is then skipped.
	void SetUp() override
	{
		FXFixture::SetUp();
		ModelWriter oWriter;
		oWriter.SetModelName("lift.txs");
		oWriter.SetLibraryName("lift.txs");
		oWriter.SetBones({"root"});
		oWriter.SetSequences({{"anim_idle", IDLE_TIME, 1}, {"anim_touch", TOUCH_TIME, 1}});
		ModelWriter::LODDesc oLOD;
		oLOD.m_vecMeshes = {ModelWriter::MeshDesc()};
		oWriter.Model({oLOD});
		ASSERT_NE(m_oContainers.LoadAndInit(oWriter.Finish()), nullptr);
		ASSERT_TRUE(Varen::TSystemManager::Create());
		// Land sends the touch in this entity's name, so it carries the player flag on top of
		// those it already has.
		m_oHero.SetFlags(m_oHero.GetFlags() | ABaseEntity::FLAG_Player);
		m_pManager = new APlatformManager();
	}
	// Undoes the set-up from the last object to the first: the platforms go while their manager
	// and the containers with their records still exist, and the system manager goes after them.
	void TearDown() override
	{
		m_vecPlatforms.clear();
		delete m_pManager;
		m_vecVRBs.clear();
		Varen::TSystemManager::Destroy();
		FXFixture::TearDown();
	}

	// Writes the parameters as a placed record, loads it and takes the platform through OnCreate,
	// ReadParams and OnLevelLoaded. The container is kept in m_vecVRBs, so the record outlives the
	// local oFiles. The caller's parameters are appended after the two fixed ones.
	APropPlatform& Make(const std::vector<P>& a_rParams)
	{
		VarenFormats::PlacedEntityBuilder::Entity oEntity;
		oEntity.m_strClass = "APropPlatform";
		oEntity.m_vecParams = {P::Text("Mesh", "lift.txs"), P::Int("TargetableFromBelow", 0)};
		oEntity.m_vecParams.insert(oEntity.m_vecParams.end(), a_rParams.begin(), a_rParams.end());
		GameTest::ContainerFiles oFiles;
		const AEntityLoader::EntityData& rRecord = EntityTest::LoadPlacedRecord(oEntity, oFiles, m_vecVRBs);
		APropPlatform* pPlatform = new APropPlatform;
		// The fixture owns the platform through a pointer of its own, so the returned reference
		// stays good when a later Make grows the list, as in the test that makes three.
		m_vecPlatforms.emplace_back(pPlatform);
		pPlatform->OnCreate();
		pPlatform->ReadParams(rRecord);
		pPlatform->OnLevelLoaded();
		// The old level bits are cleared first, so that exactly the high detail bit is left. A
		// test for another level has to replace them again before its first Run.
		pPlatform->SetFlags((pPlatform->GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_HighLOD);
		return *pPlatform;
	}
	// The system manager is updated before the entity in each frame, and the time step goes to the
	// entity alone. Three frames of 0.1 s take a touch that has just started to 0.3 s.
	static void Run(ABaseEntity& a_rEntity, TINT a_iFrames, TFLOAT a_fDeltaTime)
	{
		for (TINT i = 0; i < a_iFrames; i++) {
			Varen::TSystemManager::GetSingleton()->Update();
			a_rEntity.OnUpdate(a_fDeltaTime);
		}
	}
	// The packet carries the contact as an address cast to an integer. The contact lives on this
	// stack frame, so it is valid only while OnMessage runs.
	void Land(APropPlatform& a_rPlatform)
	{
		AEntityContact oContact{Varen::TVector4(0, 0, 0, 1), Varen::TVector4(0, -1, 0, 0), Varen::TVector4(0, 1, 0, 0)};
		AEntityIOPacket oPacket(AEntityIOPacket::MESSAGE_TOUCHED, reinterpret_cast<TINTPTR>(&oContact));
		a_rPlatform.OnMessage(&m_oHero, &oPacket);
	}

	EntityTest::ATestEntity m_oHero;
	APlatformManager* m_pManager = nullptr;
	std::vector<std::unique_ptr<Varen::TVRB>> m_vecVRBs;
	std::vector<std::unique_ptr<APropPlatform>> m_vecPlatforms;
};

TEST_F(APropPlatformAnimationTest, ATouchOnTopPlaysOnceAndIsNotRestartedWhileItRuns)
{
	APropPlatform& rPlatform = Make({P::Int("PlayTouchAnimation", 1)});
	const TINT iTouch = rPlatform.GetSequenceID("anim_touch");
	ASSERT_GE(iTouch, 0);
	Land(rPlatform);
	EXPECT_EQ(rPlatform.GetCurrentSequence(), iTouch);
	Run(rPlatform, 3, 0.1f);
	Land(rPlatform);
	ASSERT_NE(rPlatform.GetCurrentAnimation(), nullptr);
	// A restart by the second landing would have put the time back to 0. It still reads 0.3, the
	// three frames since the first landing.
	EXPECT_NEAR(rPlatform.GetCurrentAnimation()->GetTime(), 0.3f, 1e-4f) << "a landing while it plays";
	// Three more frames make 0.6 s, past the touch's 0.5 s. This platform has no idle key, so
	// nothing takes over and the current animation is null.
	Run(rPlatform, 3, 0.1f);
	EXPECT_EQ(rPlatform.GetCurrentAnimation(), nullptr) << "played once";
	Land(rPlatform);
	Run(rPlatform, 1, 0.1f);
	ASSERT_NE(rPlatform.GetCurrentAnimation(), nullptr);
	EXPECT_NEAR(rPlatform.GetCurrentAnimation()->GetTime(), 0.1f, 1e-4f) << "started again";
}

TEST_F(APropPlatformAnimationTest, TheIdleStartsAgainWhenItOrATouchRunsOut)
{
	APropPlatform& rPlatform = Make({P::Int("PlayIdleAnimation", 1), P::Int("PlayTouchAnimation", 1)});
	const TINT iIdle = rPlatform.GetSequenceID("anim_idle");
	const TINT iTouch = rPlatform.GetSequenceID("anim_touch");
	Run(rPlatform, 2, 0.1f);
	EXPECT_EQ(rPlatform.GetCurrentSequence(), iIdle);
	Land(rPlatform);
	EXPECT_EQ(rPlatform.GetCurrentSequence(), iIdle) << "no touch over a running idle";
	// These 2.5 s are longer than the whole idle of 2 s, so it must run out at least once whatever
	// random point it started from.
	Run(rPlatform, 25, 0.1f);
	ASSERT_NE(rPlatform.GetCurrentAnimation(), nullptr);
	EXPECT_LT(rPlatform.GetCurrentAnimation()->GetTime(), 1.0f) << "the idle ran out and started again";

	// Only the system manager is updated between the stop and the landing, not the platform, so
	// that the touch arrives while no idle is running.
	rPlatform.StopAllAnimations(0.0f);
	Varen::TSystemManager::GetSingleton()->Update();
	Land(rPlatform);
	EXPECT_EQ(rPlatform.GetCurrentSequence(), iTouch);
	// 0.4 s is still inside the touch's 0.5 s; the two frames after it reach 0.6 s, by which time
	// the idle has to be back.
	Run(rPlatform, 4, 0.1f);
	EXPECT_EQ(rPlatform.GetCurrentSequence(), iTouch);
	Run(rPlatform, 2, 0.1f);
	EXPECT_EQ(rPlatform.GetCurrentSequence(), iIdle) << "the touch ran out";
}

// The body of an animated platform goes where its model's bone 0 is drawn, not where the entity
// stands; a mover that follows no bone keeps to the entity.
TEST_F(APropPlatformAnimationTest, AMoverFollowingBoneZeroDrivesTheBodyToTheModelsBone)
{
	// The fake keeps the last target a body was driven to, so the test can read where the mover
	// sent it without running a simulation.
	CollisionTest::FakePhysics oPhysics;
	APropPlatform& rPlatform = Make({P::Int("PlayIdleAnimation", 1)});
	AEntityModelComponent* pComponent = rPlatform.GetModelComponent();
	AModelInstance2* pModel = pComponent != nullptr ? pComponent->GetModelInstance() : nullptr;
	ASSERT_NE(pModel, nullptr);
	// Only the model is shifted by 7 along x, not the entity, so the two places a mover could
	// follow can be told apart.
	Varen::TMatrix44 mDrawn = Varen::TMatrix44::IDENTITY;
	mDrawn.SetTranslation(Varen::TVector4(7.0f, 0.0f, 0.0f, 1.0f));
	pModel->SetTransform(mDrawn);
	Varen::TMatrix44 mBone;
	ASSERT_TRUE(pModel->GetBoneWorldMatrix(0, mBone));

	AEntityPhysicsData::Description oDescription = {};
	oDescription.m_fMass = 1.0f;
	AEntityPhysicsData::Shape oBox = {};
	oBox.m_eType = Varen::TShapeBaseClass::SHAPE_BOX;
	oBox.m_oMatrix = Varen::TMatrix44::IDENTITY;
	oBox.m_vParams = Varen::TVector4(1.0f, 0.5f, 1.0f, 0.0f);
	AEntityPhysicsData* pData = AEntityPhysicsData::Create(&rPlatform, oDescription, &oBox, 1, TFALSE);
	ASSERT_NE(pData, nullptr);
	// A keyframed body is moved towards given targets and not by forces, which is what the mover
	// needs. The type is set before the body is added.
	pData->m_pBody->m_uiMotionType = Varen::TPhysicsManager::MotionType_Keyframed;
	oPhysics.AddBody(pData->m_pBody);
	AEntityPhysicsMover oMover(&rPlatform, pData);

	oMover.Update(1.0f / 60.0f, nullptr);
	EXPECT_NEAR(oPhysics.m_oLastDriveTarget.GetTranslation().x, rPlatform.GetTransform().GetTranslation().x, 1e-4f);
	oMover.FollowBone(0);
	oMover.Update(1.0f / 60.0f, nullptr);
	// The target is the bone's world matrix times the shape's offset, in that order. With the bone
	// at x 7 and a box centred on its entity, the body's x is 7 as well.
	Varen::TMatrix44 mExpected;
	mExpected.Multiply(mBone, pData->m_oShapeOffset);
	EXPECT_TRUE(oPhysics.m_oLastDriveTarget == mExpected);
	EXPECT_NEAR(oPhysics.m_oLastDriveTarget.GetTranslation().x, 7.0f, 1e-4f);
	AEntityPhysicsData::Destroy(pData);
}

TEST_F(APropPlatformAnimationTest, NoIdleWithoutItsKeyOrBelowHighDetail)
{
	APropPlatform& rPlain = Make({});
	Run(rPlain, 2, 0.1f);
	EXPECT_EQ(rPlain.GetCurrentSequence(), -1);
	APropPlatform& rFar = Make({P::Int("PlayIdleAnimation", 1)});
	// Make leaves the platform at high detail, so the level is lowered before the first update
	// gives the idle a chance to start. A current sequence of -1 means that none was started.
	rFar.SetFlags((rFar.GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_LowLOD);
	Run(rFar, 2, 0.1f);
	EXPECT_EQ(rFar.GetCurrentSequence(), -1);
	APropPlatform& rForced = Make({P::Int("PlayIdleAnimation", 1), P::Int("ForceAlwaysHighLOD", 1)});
	rForced.SetFlags((rForced.GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_LowLOD);
	Run(rForced, 1, 0.1f);
	EXPECT_EQ(rForced.GetCurrentSequence(), rForced.GetSequenceID("anim_idle")) << "forced to high detail";
}

} // namespace
