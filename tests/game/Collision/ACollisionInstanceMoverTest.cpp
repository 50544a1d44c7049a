// The knock-over life of a small world object: start delay, respawn countdown, sinking, hiding
// while its rest place is seen, respawning, switching its collision off while it tumbles and
// coming back to rest.

#include <gtest/gtest.h>

#include <memory>

#include "engine/File/T2ResourceManager.h"
#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TRenderContext.h"
#include "game/Cameras/ACamera.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Collision/ACollisionInstanceMover.h"
#include "game/Collision/ACollisionInstanceResponder.h"
#include "engine/Physics/TPhysicsCollisionInfo.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/game/Collision/CollisionTestSupport.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"

namespace {

using CollisionTest::FakePhysics;
using Varen::TMatrix44;
using Varen::TModelInstance;
using Varen::TPhysicsManager;
using Varen::TVector4;
typedef ACollisionInstanceMover Mover;

// The layer and the test mask sit in separate 12-bit fields of the collision filter, which Layer()
// and TestMask() read back, so a test can tell which of the two was cleared.
constexpr TUINT32 LAYER = 0x202;
constexpr TUINT32 TEST_MASK = 0x0C7;
// An eighth of a second is exact in binary, so sums of steps carry no rounding error: 4 steps are
// exactly 0.5 s and 8 are exactly 1 s. The tests rely on this to stand right on a time limit and
// to compare timers with EXPECT_EQ.
constexpr TFLOAT STEP = 0.125f;

// A crate of bounding radius 0.5 drawn at scale 2 (so one radius is 1.0), standing at (10, 0, 5)
// with its body 0.5 above its origin, and the full-screen camera that may look at it.
class MoverTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_oModel.RegisterResource("mover_crate");
		// The sphere's centre at -0.25 becomes -0.5 at scale 2, which is the height of the body
		// offset set below. The radius 0.5 becomes 1.0, the distance the model sinks in the
		// respawn test.
		m_oModel.GetLOD(0).m_oBoundingSphere = Varen::TSphere(Varen::TVector3(0.0f, -0.25f, 0.0f), 0.5f);
		m_pModelInstance = m_oModel.CreateInstance();
		m_pModelInstance->GetTransform().SetScale(2.0f, 2.0f, 2.0f);
		m_oRest = TMatrix44::IDENTITY;
		m_oRest.SetTranslation(TVector4(10.0f, 0.0f, 5.0f, 1.0f));
		m_pModelInstance->GetTransform().SetMatrix(m_oRest);
		m_oTerrain.m_uiFlags = TerrainTypes::InstanceFlags_Visible;
		m_oInstance.SetOwner(m_pModelInstance, &m_oTerrain);

		m_oOffset = TMatrix44::IDENTITY;
		m_oOffset.SetTranslation(TVector4(0.0f, -0.5f, 0.0f, 1.0f));
		m_oBodyMatrix.Multiply(m_oRest, m_oOffset);
		// The body is given the address of m_oBodyMatrix, not just its value. That is why
		// PlaceBody can move the body by writing the matrix, and why tests read the body's place
		// from it.
		m_pBody = m_oPhysics.CreateBody(&m_oBodyMatrix, nullptr, TPhysicsManager::MotionType_Static, 0);
		m_oPhysics.AddBody(m_pBody);
		NewMover();

		m_pRenderer = new ARenderer;
		m_pRenderer->AdoptRender(new Varen::TRenderDX11());
		m_pRenderer->CreateViewports();
		m_pRenderer->GetViewportManager()->ActivateViewport(AXYZViewportManager::VIEWPORT_FullScreen, &m_oCamera);
		// The default is a camera that sees nothing, so a respawn waits only in tests that ask for
		// a viewer.
		SetCameraSees(false);
		// Taking the trace empties it, so the calls made during setup do not show up in a test's
		// own trace.
		m_oPhysics.Take();
	}

	void TearDown() override
	{
		// The mover goes first because it works on the model instance, which is deleted last. The
		// renderer's assets are released while the renderer still exists.
		delete m_pMover;
		m_pRenderer->DestroyRenderAssets();
		delete m_pRenderer;
		delete m_pModelInstance;
	}

	// A fresh mover on the body at its rest place.
	void NewMover()
	{
		// On the first call, from SetUp, the pointer is still null and the delete does nothing.
		// Later calls let one test run several cases, each with a mover that has no timers, flags
		// or hit left over.
		delete m_pMover;
		m_pModelInstance->GetTransform().SetMatrix(m_oRest);
		m_oBodyMatrix.Multiply(m_oRest, m_oOffset);
		// An earlier mover may have left the body dynamic, with its layer cleared and its mask
		// reduced. All three are put back before the new mover receives the body, so every case
		// starts from the same filter.
		m_oPhysics.SetMotionType(m_pBody, TPhysicsManager::MotionType_Static);
		m_oPhysics.SetCollisionLayer(m_pBody, LAYER);
		m_oPhysics.SetCollisionTestFlags(m_pBody, TEST_MASK);
		m_pMover = new Mover(m_pBody, &m_oInstance, -1);
		m_pMover->SetBody(m_pBody, &m_oInstance);
		m_pMover->SetBodyOffset(m_oOffset);
	}

	// A plane without a normal puts every point at the distance -d: 0 is inside, huge outside.
	void SetCameraSees(bool a_bSees)
	{
		const Varen::TPlane oPlane(0.0f, 0.0f, 0.0f, a_bSees ? 0.0f : -1.0e30f);
		const Varen::TPlane aPlanes[Varen::TRenderContext::NUM_PLANES] = {oPlane, oPlane, oPlane, oPlane, oPlane, oPlane};
		m_oCamera.SetFrustumPlanes(aPlanes, ACamera::NUM_FRUSTUM_PLANES);
	}

	void Step(int a_iSteps)
	{
		// Update runs once per step instead of once with a long time, so state changes that happen
		// on separate steps are seen one at a time.
		for (int i = 0; i < a_iSteps; i++) m_pMover->Update(STEP, nullptr);
	}

	TUINT32 Layer() const { return m_pBody->m_uiCollisionFilter & 0xFFFu; }
	// The mask occupies the 12 bits above the layer, hence the shift.
	TUINT32 TestMask() const { return (m_pBody->m_uiCollisionFilter >> 12) & 0xFFFu; }
	// The flags word holds the motion state and the life state in separate bit groups. Masking
	// each one lets a test check, for example, that a body is invisible and still dynamic.
	TUINT16 MotionState() const { return m_pMover->GetFlags() & Mover::Flags_MotionStates; }
	TUINT16 State() const { return m_pMover->GetFlags() & Mover::Flags_States; }
	TFLOAT ModelY() const { return m_pModelInstance->GetTransform().GetMatrix().GetTranslation().y; }

	// Knocked with no start delay: dynamic at once.
	void Knock(TFLOAT a_fRespawnTime)
	{
		// A time of 0 leaves the respawn timer unset, so the body is knocked over without ever
		// counting down to a respawn.
		if (a_fRespawnTime > 0.0f) m_pMover->SetRespawnTimer(TTRUE, a_fRespawnTime);
		m_pMover->OnHit();
		// A failed ASSERT in a helper returns only from the helper; the calling test goes on and
		// may report further failures.
		ASSERT_EQ(MotionState(), Mover::Flags_MotionStateDynamic);
	}

	// The body lies a_fDistance along x from its rest place, turned a_fDegrees about y.
	void PlaceBody(TFLOAT a_fDistance, TFLOAT a_fDegrees)
	{
		TMatrix44 oTurned = TMatrix44::IDENTITY;
		// RotateY takes radians. The rotation is made first and the translation set afterwards, so
		// turning the body does not shift its position.
		oTurned.RotateY(a_fDegrees * 3.14159265f / 180.0f);
		TMatrix44 oRest;
		oRest.Multiply(m_oRest, m_oOffset);
		oTurned.SetTranslation(TVector4(oRest.GetTranslation().x + a_fDistance, oRest.GetTranslation().y,
		                                oRest.GetTranslation().z, 1.0f));
		m_oBodyMatrix = oTurned;
	}

	// Members are built in this order and destroyed in reverse, so the resource manager exists
	// before m_oModel is built and outlives it.
	Varen::T2ResourceManager m_oResources{16};
	FakePhysics m_oPhysics;
	Varen::TModel m_oModel;
	TModelInstance* m_pModelInstance = nullptr;
	TerrainTypes::Instance m_oTerrain{};
	ACollisionInstance2 m_oInstance;
	TMatrix44 m_oRest;
	TMatrix44 m_oOffset;
	TMatrix44 m_oBodyMatrix;
	Varen::TPhysicsObjectContainer* m_pBody = nullptr;
	Mover* m_pMover = nullptr;
	ARenderer* m_pRenderer = nullptr;
	ACamera m_oCamera;
};

TEST_F(MoverTest, AHitStaticBodyTurnsDynamicOnTheFirstStepPastItsStartDelay)
{
	m_pMover->SetStartDelay(0.5f);
	// Eight steps make 1 s, twice the delay. Had time counted before the hit, the body would turn
	// dynamic as soon as it was hit.
	Step(8);
	EXPECT_EQ(MotionState(), Mover::Flags_MotionStateStatic) << "not hit: nothing counts";

	m_pMover->OnHit();
	EXPECT_EQ(MotionState(), Mover::Flags_MotionStateStatic);
	Step(4);
	EXPECT_EQ(MotionState(), Mover::Flags_MotionStateStatic) << "0.5 s is not past the delay";
	EXPECT_EQ(m_pBody->m_uiMotionType, TPhysicsManager::MotionType_Static);
	// The fifth step after the hit brings the time to 0.625 s, the first value above 0.5. The
	// change also resets the timer, so the respawn countdown starts from 0.
	Step(1);
	EXPECT_EQ(MotionState(), Mover::Flags_MotionStateDynamic);
	EXPECT_EQ(m_pBody->m_uiMotionType, TPhysicsManager::MotionType_Dynamic);
	EXPECT_EQ(m_pMover->GetTimer(), 0.0f);
}

TEST_F(MoverTest, ABodyOutsideTheWorldIsLeftAlone)
{
	// Once removed from the physics world, the body must not be advanced at all: 20 steps are 2.5
	// s, ten times the respawn time, yet the timer stays at 0 and the model does not sink.
	m_oPhysics.RemoveBody(m_pBody);
	m_pMover->OnHit();
	m_pMover->SetRespawnTimer(TTRUE, 0.25f);
	Step(20);
	EXPECT_EQ(m_pMover->GetTimer(), 0.0f);
	EXPECT_EQ(ModelY(), 0.0f);
}

TEST_F(MoverTest, AHitWhileCountingDownRestartsTheCountdownOnlyBeforeItRunsOut)
{
	// The body never leaves its rest place here, so the settle check would bring it to rest after
	// 1.5 s, before the countdown reaches the 3 s checked below.
	m_pMover->AddFlags(Mover::Flags_NoSettle);
	Knock(5.0f);
	Step(24);
	EXPECT_EQ(m_pMover->GetTimer(), 3.0f);
	m_pMover->OnHit();
	EXPECT_EQ(m_pMover->GetTimer(), 0.0f);

	// 44 steps are 5.5 s, half a second past the respawn time of 5 s, so the fade has begun.
	Step(44);
	EXPECT_EQ(m_pMover->GetTimer(), 5.5f);
	m_pMover->OnHit();
	EXPECT_EQ(m_pMover->GetTimer(), 5.5f) << "sinking already: a hit no longer saves it";
}

TEST_F(MoverTest, ARespawnSinksByOneRadiusAndWaitsHiddenUntilNoCameraSeesTheRestPlace)
{
	// The body stays where it fell, out of the settle check's reach.
	m_pMover->AddFlags(Mover::Flags_NoSettle);
	Knock(5.0f);
	// 40 steps are exactly 5 s. The fade starts only past the limit, so nothing has moved yet.
	Step(40);
	EXPECT_EQ(State(), 0);
	EXPECT_NEAR(ModelY(), 0.0f, 1e-6f);

	Step(4);
	EXPECT_EQ(State(), Mover::Flags_StateFadingOut);
	EXPECT_NEAR(ModelY(), 0.5f, 1e-5f) << "half way through the fade: half of one radius, towards +y";
	// At 6 s the one-second fade is complete and the model has sunk a whole radius, but it is
	// hidden only on the next step.
	Step(4);
	EXPECT_NEAR(ModelY(), 1.0f, 1e-5f);

	// The camera is turned on the rest place before the step that hides the model, so the respawn
	// cannot follow at once and the invisible state can be observed.
	SetCameraSees(true);
	m_oPhysics.Take();
	Step(1);
	EXPECT_EQ(State(), Mover::Flags_StateInvisible);
	EXPECT_EQ(MotionState(), Mover::Flags_MotionStateDynamic);
	EXPECT_FALSE(m_pModelInstance->GetFlags() & TModelInstance::FLAG_ENABLED);
	EXPECT_EQ(m_pModelInstance->GetAlpha(), 0.0f);
	EXPECT_EQ(m_oTerrain.m_uiFlags & TerrainTypes::InstanceFlags_Visible, 0u);
	// A hidden body must not block anything, so both the layer and the mask are cleared; the
	// respawn below has to bring back the original values of both.
	EXPECT_EQ(Layer(), 0u);
	EXPECT_EQ(TestMask(), 0u);
	Step(8);
	EXPECT_EQ(State(), Mover::Flags_StateInvisible) << "still in view";

	SetCameraSees(false);
	// A single step without a viewer undoes everything together: motion state, model flag, alpha,
	// place, terrain flag and collision filter.
	Step(1);
	EXPECT_EQ(State(), 0);
	EXPECT_EQ(MotionState(), Mover::Flags_MotionStateStatic);
	EXPECT_EQ(m_pBody->m_uiMotionType, TPhysicsManager::MotionType_Static);
	EXPECT_TRUE(m_pModelInstance->GetFlags() & TModelInstance::FLAG_ENABLED);
	EXPECT_EQ(m_pModelInstance->GetAlpha(), 1.0f);
	// The comparison is exact, so the sunk model has to return to precisely its rest matrix.
	EXPECT_TRUE(m_pModelInstance->GetTransform().GetMatrix() == m_oRest);
	EXPECT_NE(m_oTerrain.m_uiFlags & TerrainTypes::InstanceFlags_Visible, 0u);
	EXPECT_EQ(Layer(), LAYER);
	EXPECT_EQ(TestMask(), TEST_MASK);
	EXPECT_NEAR(m_oBodyMatrix.GetTranslation().y, -0.5f, 1e-6f) << "the body back above the rest place";
}

TEST_F(MoverTest, ARespawnInViewOfASecondPlayersCameraWaits)
{
	ACamera oSecond;
	const Varen::TPlane oInside(0.0f, 0.0f, 0.0f, 0.0f);
	const Varen::TPlane aPlanes[Varen::TRenderContext::NUM_PLANES] = {oInside, oInside, oInside, oInside, oInside, oInside};
	oSecond.SetFrustumPlanes(aPlanes, ACamera::NUM_FRUSTUM_PLANES);
	m_pRenderer->GetViewportManager()->ActivateViewport(AXYZViewportManager::VIEWPORT_BottomHalf, &oSecond);
	m_pMover->AddFlags(Mover::Flags_NoSettle);
	Knock(1.0f);
	// 17 steps are 2.125 s: 1 s of countdown, 1 s of fade and one step more to hide. The fixture's
	// own camera sees nothing, so the wait is due to the second one alone.
	Step(17);
	EXPECT_EQ(State(), Mover::Flags_StateInvisible);
	// The manager was given the address of a local camera. Removing it lets the respawn go ahead,
	// and also drops the address before oSecond goes out of scope.
	m_pRenderer->GetViewportManager()->RemoveCamera(&oSecond);
	Step(1);
	EXPECT_EQ(MotionState(), Mover::Flags_MotionStateStatic);
}

TEST_F(MoverTest, ARemoveTimerTakesTheInstanceOutOfTheWorldForGood)
{
	m_pMover->AddFlags(Mover::Flags_NoSettle);
	m_pMover->SetRemoveTimer(TTRUE, 1.0f);
	Knock(0.0f);
	// Removal fades like a respawn: the 1 s timer and the 1 s fade end at 16 steps, and the
	// instance is removed on the 17th, at 2.125 s.
	Step(16);
	EXPECT_FALSE(m_oInstance.GetFlags() & ACollisionInstance2::FLAG_Removed);
	Step(1);
	EXPECT_EQ(State(), Mover::Flags_StateRemoved);
	EXPECT_TRUE(m_oInstance.GetFlags() & ACollisionInstance2::FLAG_Removed);
	EXPECT_FALSE(m_pModelInstance->GetFlags() & TModelInstance::FLAG_ENABLED);
	EXPECT_EQ(m_pBody->m_uiMotionType, TPhysicsManager::MotionType_Static);
}

TEST_F(MoverTest, AfterTumblingForLongerThanItsSettleTimeABodyComesToRestOrStopsBlocking)
{
	struct Case
	{
		const char* m_szName;
		TFLOAT m_fDistance;
		TFLOAT m_fDegrees;
		bool m_bSettles;
	};
	// The cases lie on both sides of the two limits: 0.9 settles and 1.1 does not, with one radius
	// being 1.0, and 9 degrees settle while 11 do not. Exceeding either limit is enough to prevent
	// settling.
	const Case aCases[] = {
		{"at rest", 0.0f, 0.0f, true},
		{"near, slightly turned", 0.9f, 9.0f, true},
		{"too far", 1.1f, 0.0f, false},
		{"turned too far", 0.0f, 11.0f, false},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		NewMover();
		Knock(0.0f);
		PlaceBody(rCase.m_fDistance, rCase.m_fDegrees);
		// 12 steps are exactly 1.5 s, so the check must not have run yet; the 13th step, at 1.625
		// s, decides.
		Step(12);
		EXPECT_EQ(MotionState(), Mover::Flags_MotionStateDynamic) << "1.5 s is not past the settle time";
		EXPECT_EQ(Layer(), LAYER);
		Step(1);
		if (rCase.m_bSettles) {
			EXPECT_EQ(MotionState(), Mover::Flags_MotionStateStatic);
			EXPECT_EQ(m_pBody->m_uiMotionType, TPhysicsManager::MotionType_Static);
			EXPECT_EQ(State(), 0);
			EXPECT_EQ(Layer(), LAYER) << "no respawn, nothing switched off";
			EXPECT_FALSE(m_pMover->GetFlags() & Mover::Flags_Hit);
		}
		else {
			EXPECT_EQ(MotionState(), Mover::Flags_MotionStateDynamic);
			EXPECT_EQ(State(), Mover::Flags_StateCollisionDisable);
			EXPECT_EQ(Layer(), 0u);
			// 0x0C7 without 0x046 leaves 0x081, so the remaining bits must survive. The layer, by
			// contrast, is cleared completely.
			EXPECT_EQ(TestMask(), TEST_MASK & ~0x046u) << "no longer tested against the hero and characters";
		}
	}
}

TEST_F(MoverTest, AKeyframedMoverDrivesItsBodyToTheInstanceOnTheFirstStepOfAFrame)
{
	m_pMover->AddFlags(Mover::Flags_FollowInstance);
	m_pMover->SetMotionState(Mover::Flags_MotionStateKeyframe);
	TMatrix44 oMoved = m_oRest;
	oMoved.SetTranslation(TVector4(20.0f, 0.0f, 5.0f, 1.0f));
	m_pModelInstance->GetTransform().SetMatrix(oMoved);
	m_oPhysics.m_fFrameStepTime = 0.05f;
	// One step has already run in this frame, so Update must not drive the body again.
	m_oPhysics.m_iStepsThisFrame = 1;
	m_pMover->Update(STEP, nullptr);
	EXPECT_FLOAT_EQ(m_oPhysics.m_fLastDriveTime, 0.0f) << "only the frame's first step drives";

	m_oPhysics.m_iStepsThisFrame = 0;
	m_pMover->OnHit();
	m_pMover->Update(STEP, nullptr);
	// The drive time is the physics frame step time, 0.05, and not the 0.125 passed to Update.
	EXPECT_FLOAT_EQ(m_oPhysics.m_fLastDriveTime, 0.05f);
	EXPECT_FLOAT_EQ(m_oPhysics.m_oLastDriveTarget.GetTranslation().x, 20.0f);
	EXPECT_FLOAT_EQ(m_oPhysics.m_oLastDriveTarget.GetTranslation().y, -0.5f) << "the body offset before the instance";
	EXPECT_FALSE(m_pMover->GetFlags() & Mover::Flags_Hit) << "a keyframed body is not knocked";

	m_oPhysics.Take();
	// Unlike Update, which hands physics a target to drive towards, SyncToOwner writes the body
	// matrix directly, so the new place can be read without another step. The trace pins the two
	// calls on the body and their order.
	m_pMover->SyncToOwner();
	EXPECT_FLOAT_EQ(m_oBodyMatrix.GetTranslation().x, 20.0f);
	EXPECT_EQ(m_oPhysics.Take(), (CollisionTest::Trace{"zero body0", "push body0"}));
}

TEST_F(MoverTest, TheDrawnModelFollowsTheTumblingBody)
{
	Knock(0.0f);
	PlaceBody(3.0f, 0.0f);
	Step(1);
	// The body lies 3 from its rest at x = 10, so the model is drawn at 13. The body's own height
	// is -0.5, and a model height of 0 shows that the offset was removed.
	EXPECT_NEAR(m_pModelInstance->GetTransform().GetMatrix().GetTranslation().x, 13.0f, 1e-5f);
	EXPECT_NEAR(ModelY(), 0.0f, 1e-5f) << "the body offset taken back off";

	m_pMover->Reset();
	EXPECT_EQ(MotionState(), Mover::Flags_MotionStateStatic);
	EXPECT_TRUE(m_pModelInstance->GetTransform().GetMatrix() == m_oRest);
	EXPECT_NEAR(m_oBodyMatrix.GetTranslation().x, 10.0f, 1e-6f);
}

} // namespace

namespace {

TEST_F(MoverTest, TheRespondersContactKnocksTheBodyFromAWorldObjectOrABigEnoughHeroOnTheHeroOrCharacterLayers)
{
	struct Case
	{
		const char* m_szName;
		TUINT32 m_uiLayer;
		ACollisionOwnerKind m_eOwner;
		// The hero's size index, and the responder's hit size.
		TINT m_iHeroSize;
		TINT m_iHitSize;
		bool m_bKnocks;
	};
	// A world object knocks whatever the sizes are, as long as its layer is 0x004 or 0x040. A hero
	// must also be at most one size below the hit size: for hit size 4, size 3 knocks and size 2
	// does not. The last case shows that size cannot make up for a wrong layer.
	const Case aCases[] = {
		{"layer 0x004", 0x004, ACollisionOwnerKind::TerrainInstance, 0, 0, true},
		{"layer 0x040", 0x040, ACollisionOwnerKind::TerrainInstance, 0, 0, true},
		{"layer 0x002", 0x002, ACollisionOwnerKind::TerrainInstance, 0, 0, false},
		{"an entity", 0x004, ACollisionOwnerKind::Entity, 0, 0, false},
		{"a hero of the hit size", 0x004, ACollisionOwnerKind::Hero, 4, 4, true},
		{"a hero one size below it", 0x040, ACollisionOwnerKind::Hero, 3, 4, true},
		{"a hero two sizes below it", 0x004, ACollisionOwnerKind::Hero, 2, 4, false},
		{"a big hero on another layer", 0x002, ACollisionOwnerKind::Hero, 9, 0, false},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		NewMover();
		// Records with 32-bit pointers live on the engine's heap.
		std::unique_ptr<CollisionTest::WorldThing> pThing(new CollisionTest::WorldThing(Varen::TPhysicsObjectContainer::SHAPE_BOX));
		std::unique_ptr<APlomEntity> pHero(new APlomEntity);
		APlomEntityTestAccess::Size(*pHero) = rCase.m_iHeroSize;
		pThing->m_oBody.m_uiCollisionFilter = rCase.m_uiLayer;
		pThing->m_oOwner.m_eKind = rCase.m_eOwner;
		// The owner pointer is untyped, so the cast makes sure it holds the address of the hero's
		// ABaseEntity part.
		if (rCase.m_eOwner == ACollisionOwnerKind::Hero) pThing->m_oOwner.m_pOwner = static_cast<ABaseEntity*>(pHero.get());
		ACollisionInstanceResponderMover oResponder(&m_oInstance);
		oResponder.SetMover(m_pMover);
		oResponder.SetHitSize(rCase.m_iHitSize);
		Varen::TPhysicsCollisionInfo oInfo{};
		oInfo.m_other.m_pBody = &pThing->m_oBody;
		oResponder.OnContactPointAdded(oInfo);
		EXPECT_EQ((m_pMover->GetFlags() & Mover::Flags_Hit) != 0, rCase.m_bKnocks);
		// The new mover has no start delay, so an accepted contact turns the body dynamic within
		// the call and no step is needed.
		EXPECT_EQ(MotionState(), rCase.m_bKnocks ? Mover::Flags_MotionStateDynamic : Mover::Flags_MotionStateStatic);
	}
}

} // namespace
