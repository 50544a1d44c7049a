// The hero colouring the world: what it touches (and what its Z-jump's ray hits) is painted by the
// real building manager, a landmark that takes no paint refuses the touch, and its presses at a
// landmark's trigger count the trigger down to the landmark's completion, on a fixture terrain.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Physics/TPhysicsCollisionInfo.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Varen/TSystemManager.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Buildings/ALandmarkInstance.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Terrain2/ATerrain2.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/game/Entities/APlomEntity/APlomZJumpTestSupport.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tools/formats/LandmarkDataWriter.h"
#include "tools/formats/TerrainBuilder.h"

namespace {

using Access = APlomEntityTestAccess;
using VarenFormats::LandmarkSpec;
using VarenFormats::TerrainBuilder;
using Varen::TPhysicsCollisionInfo;
using Varen::TPhysicsObjectContainer;
using Varen::TVector4;

constexpr TFLOAT TOUCH_STEP = 1.0f / 60.0f;
constexpr TINT HERO_COLOUR = 3;
// Written into the landmark's data and used for the expected points and counters, so both change
// together.
constexpr TINT PAINTS_PER_TRIGGER = 3;

// One local player with the main HUD up: a landmark's last trigger starts its letterbox at once.
class OnePlayerOnTheHud : public APaintNeighbours
{
public:
	// Install hands back the neighbours in place until now and the destructor puts them back, so
	// nested instances must end in the reverse order of their creation.
	OnePlayerOnTheHud() : m_pPrevious(APaintNeighbours::Install(this)) {}
	~OnePlayerOnTheHud() override { APaintNeighbours::Install(m_pPrevious); }
	TINT GetNumPlayers() override { return 1; }
	SCENE GetActiveScene() override { return SCENE_MainHud; }

private:
	APaintNeighbours* m_pPrevious;
};

// As above, with the letterbox scene pushed and popped, and player 0's hero: the landmark's
// completion can hand the hero back.
class OnePlayerWithTheLetterbox : public OnePlayerOnTheHud
{
public:
	explicit OnePlayerWithTheLetterbox(ABaseEntity* a_pHero) : m_pHero(a_pHero) {}
	// Reports what the last push or pop left, so a landmark that waits for the letterbox to come
	// up or go down sees its own requests take effect.
	SCENE GetActiveScene() override { return m_eScene; }
	void PushLetterbox() override { m_eScene = SCENE_LetterBox; }
	void PopScene() override { m_eScene = SCENE_MainHud; }
	ABaseEntity* GetPlayerHero(TINT a_iPlayer) override { return a_iPlayer == 0 ? m_pHero : TNULL; }

private:
	ABaseEntity* m_pHero;
	SCENE m_eScene = SCENE_MainHud;
};

// A hero of the entity system beside a city of one cell made as the terrain makes it: a
// paintable building, a landmark of two triggers (colour 3, then any colour) and a billboard.
class APlomEntityPaintTouchTest : public testing::Test
{
protected:
	// Indices into both the terrain's instances and m_vecObjects. They follow the order in which
	// SetUp fills vecInstances: the building first, then the landmark and the billboard from
	// m_vecSpecs.
	enum : int
	{
		BUILDING,
		LANDMARK,
		BILLBOARD,
	};

	void SetUp() override
	{
		m_pHero = m_oLevel.CreateHero();
		ASSERT_NE(m_pHero, nullptr);
		Access::SetColour(*m_pHero, HERO_COLOUR);
		m_pHero->SetPaintPoints(50);

		LandmarkSpec oLandmark;
		oLandmark.m_vecTriggers.resize(2);
		oLandmark.m_vecTriggers[0].m_iRequiredColour = HERO_COLOUR;
		oLandmark.m_vecTriggers[1].m_iRequiredColour = 0;
		oLandmark.m_uiPaintsPerTrigger = PAINTS_PER_TRIGGER;
		LandmarkSpec oBillboard;
		oBillboard.m_bBillboard = true;
		// Filled in one go before the loop below, which keeps pointers to the elements. Adding a
		// spec later could move them and leave the writers with dangling pointers.
		m_vecSpecs = {oLandmark, oBillboard};

		TerrainBuilder::InstanceSpec oBuilding;
		oBuilding.m_uiFlags = TerrainTypes::InstanceType_Building | TerrainTypes::InstanceFlags_Paintable;
		std::vector<TerrainBuilder::InstanceSpec> vecInstances = {oBuilding};
		for (const LandmarkSpec& rSpec : m_vecSpecs) {
			TerrainBuilder::InstanceSpec oInstance;
			oInstance.m_uiFlags = TerrainTypes::InstanceType_Landmark;
			const LandmarkSpec* pSpec = &rSpec;
			// The writer runs later than this loop turn, so it captures the element's address by
			// value; that address stays good because m_vecSpecs is a member.
			oInstance.m_fnTypeData = [pSpec](VarenFormats::RecordImage& a_rImage) {
				return VarenFormats::WriteLandmarkData(a_rImage, *pSpec);
			};
			vecInstances.push_back(oInstance);
		}
		TerrainBuilder oTerrain;
		TerrainBuilder::RegionSpec oRegion = TerrainBuilder::GridRegion(0, 0, 1, 1);
		oRegion.m_vecCells[0].m_vecInstances = vecInstances;
		oTerrain.m_vecRegions.push_back(oRegion);
		// The built image goes into the level's file store under a name, so that the load below
		// reads it by that name.
		m_oLevel.Entities().m_oFiles.Add("terrain.vrb", oTerrain.Build());
		ASSERT_EQ(m_oTerrainVRB.Load("terrain.vrb", 0), Varen::TVRB::ERROR_OK);
		m_pTerrain = new ATerrain2;
		ASSERT_TRUE(m_pTerrain->Create(&m_oTerrainVRB, TTRUE, 1, 4));
		m_pManager = new ABuildingManager;
		m_pManager->Init(1, 2);
		for (int i = 0; i < m_pTerrain->GetNumInstances(); i++) {
			TerrainTypes::Instance* pInstance = Instance(i);
			// The cell and the model instance are filled in by hand before OnInstanceCreated is
			// told of the instance, because that call receives nothing but the terrain instance.
			pInstance->cell = m_pTerrain->GetCell(0, 0);
			const bool bLandmark = pInstance->GetType() == TerrainTypes::InstanceType_Landmark;
			// Both kinds are held as ABuildingInstance pointers, one for each terrain instance and
			// in the same order, which is what lets Building() index this vector with the enum.
			m_vecObjects.push_back(bLandmark ? std::make_unique<ALandmarkInstance>(nullptr, TFALSE)
			                                 : std::make_unique<ABuildingInstance>(nullptr, TFALSE));
			pInstance->modelInstance = m_vecObjects.back().get();
			if (bLandmark) ALandmarkInstance::OnInstanceCreated(pInstance);
			else ABuildingInstance::OnInstanceCreated(pInstance);
		}
		m_pManager->Update(0.0f);
	}

	void TearDown() override
	{
		// The manager is reset while the instances still exist, and the objects go before the
		// manager and the terrain. The VRB closes last because the terrain was created from it.
		// The null checks matter because TearDown also runs after an assertion has stopped SetUp
		// halfway.
		if (m_pManager != nullptr) m_pManager->ResetAll();
		for (TPhysicsObjectContainer* pBody : m_vecBodies) m_oLevel.Physics().DestroyPOC(pBody);
		m_vecObjects.clear();
		delete m_pManager;
		if (m_pTerrain != nullptr) {
			m_pTerrain->Release();
			delete m_pTerrain;
		}
		m_oTerrainVRB.Close();
	}

	TerrainTypes::Instance* Instance(int a_iIndex) const { return m_pTerrain->GetTerrainInstance(a_iIndex); }
	// Goes through the terrain instance, so it suits the LANDMARK and BILLBOARD indices but not
	// BUILDING.
	ALandmarkInstance* Landmark(int a_iIndex) const { return ALandmarkInstance::Of(Instance(a_iIndex)); }
	ABuildingInstance* Building() const { return static_cast<ABuildingInstance*>(m_vecObjects[BUILDING].get()); }

	// The hero's contact handler told of a point of a body that the instance owns, on the layer.
	void Touch(int a_iInstance, TUINT32 a_uiLayer = 1)
	{
		// Each owner has its own heap allocation because the body keeps a raw pointer to it in
		// m_pUserData. Growing the vector moves the unique_ptrs but not the owners they point to.
		m_vecOwners.push_back(std::make_unique<ACollisionOwner>(ACollisionOwner{ACollisionOwnerKind::TerrainInstance,
		                                                                        Instance(a_iInstance)}));
		TPhysicsObjectContainer* pBody =
		    m_oLevel.Physics().CreatePOC(&m_oBodyAt, nullptr, Varen::TPhysicsManager::MotionType_Static, 1);
		Varen::TPhysicsManager::SetSphereShape(pBody, 1.0f);
		m_oLevel.Physics().SetCollisionLayer(pBody, a_uiLayer);
		pBody->m_pUserData = m_vecOwners.back().get();
		m_vecBodies.push_back(pBody);
		TPhysicsCollisionInfo oInfo{};
		// The contact is described by hand with the hero as self, and the normal points along -x
		// from the contact back towards the hero. The handler is then called directly, so no
		// physics step is needed.
		oInfo.m_self.m_pBody = m_pHero->GetBody();
		oInfo.m_other.m_pBody = pBody;
		oInfo.m_vPosition = TVector4(1.0f, 0.0f, 0.0f, 1.0f);
		oInfo.m_vNormal = TVector4(-1.0f, 0.0f, 0.0f, 1.0f);
		Access::ContactHandler(*m_pHero).OnContactProcess(oInfo);
	}

	// One step of the hero's painting work with a fresh press.
	void Press()
	{
		// Clearing the previous buttons makes the shake button count as newly pressed in this
		// step. Without it a second call could look like a button still held down.
		Access::PrevButtons(*m_pHero) = 0;
		Access::Buttons(*m_pHero) = APlomEntity::BUTTON_SHAKE;
		m_pHero->UpdateStateWork(TOUCH_STEP);
		Access::Buttons(*m_pHero) = 0;
	}

	// Docks at the trigger and presses until the hero leaves, the trigger is done, or far more
	// presses than the trigger takes.
	void PaintTrigger(ALandmarkInstance* a_pLandmark, TINT a_iTrigger)
	{
		// The hero is docked directly, without flying or rolling into the trigger. The assertion
		// below only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the
		// test as well.
		m_pHero->EnterLandmark(a_pLandmark, a_iTrigger);
		ASSERT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_LMARK);
		// The cap of 4 x 3 = 12 presses keeps a trigger that never counts down from hanging the
		// test; the checks after the call then fail instead.
		for (int i = 0; i < 4 * PAINTS_PER_TRIGGER && m_pHero->GetPlomState() == APlomEntity::STATE_LMARK &&
		                a_pLandmark->IsTriggerActive(a_iTrigger);
		     i++)
			Press();
	}

	HeroTest::HeroLevel m_oLevel;
	APlomEntity* m_pHero = nullptr;
	std::vector<LandmarkSpec> m_vecSpecs;
	Varen::TVRB m_oTerrainVRB;
	ATerrain2* m_pTerrain = nullptr;
	ABuildingManager* m_pManager = nullptr;
	std::vector<std::unique_ptr<ABuildingInstance>> m_vecObjects;
	// Passed by address to CreatePOC, so it is a member that lives as long as the bodies. All of
	// them sit at the origin, which does not matter as the contact point is given separately.
	Varen::TMatrix44 m_oBodyAt = Varen::TMatrix44::IDENTITY;
	std::vector<std::unique_ptr<ACollisionOwner>> m_vecOwners;
	std::vector<TPhysicsObjectContainer*> m_vecBodies;
};

TEST_F(APlomEntityPaintTouchTest, ABuildingTheHeroTouchesOrItsZJumpRayHitsTakesTheHerosColour)
{
	struct Case
	{
		const char* m_szHow;
		bool m_bZJump;
		TUINT32 m_uiLayer;
		bool m_bPainted;
	};
	for (const Case& rCase : {Case{"touched", false, 1, true}, Case{"hit by the Z-jump", true, 0, true},
	                          Case{"touched on a layer that tells no touch", false, 0x2, false}}) {
		SCOPED_TRACE(rCase.m_szHow);
		// Takes the colour off the building again, so that no case passes on the paint of the one
		// before; the assertion below confirms it.
		m_pManager->ResetAll();
		ASSERT_FALSE(Building()->GetFlags() & ABuildingInstance::Flags_Painted);
		// The Z-jump reports its hit through the neighbours, not through the contact handler, so
		// the layer in that case is unused.
		if (rCase.m_bZJump) m_oLevel.m_oNeighbours.OnZJumpInstanceHit(Instance(BUILDING), m_pHero, TVector4(1, 0, 0, 1));
		else Touch(BUILDING, rCase.m_uiLayer);
		// One second of manager time, since the colour and the painted flag are read only after
		// the building has had time to change.
		for (int i = 0; i < 60; i++) m_pManager->Update(TOUCH_STEP);
		EXPECT_EQ((Building()->GetFlags() & ABuildingInstance::Flags_Painted) != 0, rCase.m_bPainted);
		EXPECT_EQ(Building()->GetCurrentColour(), rCase.m_bPainted ? HERO_COLOUR : 0);
	}
}

TEST_F(APlomEntityPaintTouchTest, ALandmarkThatTakesNoPaintNowRefusesTheTouchWithItsEffectOnceAFrame)
{
	// The frames the effect counts.
	ASSERT_TRUE(Varen::TSystemManager::Create());
	struct Case
	{
		const char* m_szWhat;
		int m_iInstance;
		int m_iColour;
		bool m_bTriggersDisabled;
		bool m_bRefused;
	};
	// The second case differs from the first only in the disabled triggers, and the last two only
	// in the hero's colour, so each refusal has a single cause.
	for (const Case& rCase : {Case{"a landmark with triggers to paint", LANDMARK, HERO_COLOUR, false, false},
	                          Case{"a landmark whose triggers are disabled", LANDMARK, HERO_COLOUR, true, true},
	                          Case{"a billboard touched without colour", BILLBOARD, 0, false, true},
	                          Case{"a billboard touched with colour completes", BILLBOARD, HERO_COLOUR, false, false}}) {
		SCOPED_TRACE(rCase.m_szWhat);
		m_pManager->ResetAll();
		Landmark(rCase.m_iInstance)->SetTriggersDisabled(rCase.m_bTriggersDisabled);
		Access::SetColour(*m_pHero, rCase.m_iColour);
		// Drops the contact flags of the case before, or a refusal there would still show in the
		// check below.
		Access::Motion(*m_pHero).Reset();
		m_oLevel.m_oNeighbours.m_vecCalls.clear();
		// Starts a new frame for each case. The effect plays once a frame, so in the same frame a
		// refusal in the case before could swallow this one's.
		Varen::TSystemManager::GetSingleton()->Update();
		// Both touches fall in one frame, so a refused pair must give one effect and not two.
		Touch(rCase.m_iInstance);
		Touch(rCase.m_iInstance);
		EXPECT_EQ((Access::Motion(*m_pHero).m_uiContactFlags & APlomEntity::CONTACT_LANDMARK) != 0, rCase.m_bRefused);
		EXPECT_EQ(m_oLevel.m_oNeighbours.CallsStartingWith("Effect Plom_Unpaintable").size(), rCase.m_bRefused ? 1u : 0u)
		    << "two touches in one frame";
	}
	Varen::TSystemManager::Destroy();
}

TEST_F(APlomEntityPaintTouchTest, PressesAtTheTriggersPaintTheLandmarkToCompletionAndRaiseTheLandmarkCamera)
{
	OnePlayerOnTheHud oHud;
	ALandmarkInstance* pLandmark = Landmark(LANDMARK);
	// Trigger 0 asks for colour 3, which is the hero's, so each press counts. Three presses take
	// the points from 50 to 47.
	ASSERT_NO_FATAL_FAILURE(PaintTrigger(pLandmark, 0));
	EXPECT_FALSE(pLandmark->IsTriggerActive(0));
	EXPECT_EQ(m_pHero->GetPoints(), 50u - PAINTS_PER_TRIGGER) << "one point a splat";
	EXPECT_NE(m_pHero->GetPlomState(), APlomEntity::STATE_LMARK) << "released while a trigger is left";
	EXPECT_FALSE(pLandmark->GetFlags() & ALandmarkInstance::Flags_Completed);

	// One second of landmark time, longer than the half second for which the hero's exit suspends
	// the triggers.
	for (int i = 0; i < 60; i++) pLandmark->Update(TOUCH_STEP);
	ASSERT_NO_FATAL_FAILURE(PaintTrigger(pLandmark, 1));
	EXPECT_TRUE(m_pManager->IsLandmarkCameraRequested()) << "set when the hero docked";
	EXPECT_EQ(pLandmark->GetNumActiveTriggers(), 0);
	EXPECT_TRUE(pLandmark->GetFlags() & ALandmarkInstance::Flags_Completed);
	// Two triggers of three splats each: 50 - 6 = 44 points.
	EXPECT_EQ(m_pHero->GetPoints(), 50u - 2 * PAINTS_PER_TRIGGER);
	// The landmark has not been updated since its last splat, so its completion has had no chance
	// to release the hero.
	EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_LMARK) << "held until the completion lets it go";

	m_pManager->ResetAll();
	EXPECT_FALSE(m_pManager->IsLandmarkCameraRequested());
}

TEST_F(APlomEntityPaintTouchTest, AHeroRunningOutOfPaintAtATriggerLeavesItCountedDownByItsSplats)
{
	ALandmarkInstance* pLandmark = Landmark(LANDMARK);
	// Two points for a trigger of three splats. The second splat spends the last point and the
	// hero leaves, which ends PaintTrigger's loop well before its cap.
	m_pHero->SetPaintPoints(PAINTS_PER_TRIGGER - 1);
	ASSERT_NO_FATAL_FAILURE(PaintTrigger(pLandmark, 0));
	EXPECT_EQ(m_pHero->GetPoints(), 0u);
	EXPECT_NE(m_pHero->GetPlomState(), APlomEntity::STATE_LMARK);
	EXPECT_EQ(pLandmark->GetTriggerCounter(0), 1) << "two splats of three";
	EXPECT_TRUE(pLandmark->IsTriggerActive(0));
	// The half-painted trigger still counts as active, next to the untouched second one.
	EXPECT_EQ(pLandmark->GetNumActiveTriggers(), 2);
}

// The completed landmark lets the docked hero go once its letterbox is down; the hero's exit ends
// the landmark's painting, which keeps the triggers from docking it again for half a second.
TEST_F(APlomEntityPaintTouchTest, TheCompletionReleasesTheHeroWhoseExitSuspendsTheTriggers)
{
	// The completion pushes and pops the letterbox and asks for player 0's hero, so the plain HUD
	// neighbours would not be enough to get the hero released.
	OnePlayerWithTheLetterbox oHud(m_pHero);
	ALandmarkInstance* pLandmark = Landmark(LANDMARK);
	ASSERT_NO_FATAL_FAILURE(PaintTrigger(pLandmark, 0));
	for (int i = 0; i < 60; i++) pLandmark->Update(TOUCH_STEP);
	ASSERT_NO_FATAL_FAILURE(PaintTrigger(pLandmark, 1));
	ASSERT_TRUE(pLandmark->GetFlags() & ALandmarkInstance::Flags_Completed);
	ASSERT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_LMARK);
	int iFrames = 0;
	// Only the landmark is updated here, so the release must come from it and not from the hero's
	// own work. The cap of 600 frames is ten seconds.
	for (; iFrames < 600 && m_pHero->GetPlomState() == APlomEntity::STATE_LMARK; iFrames++) pLandmark->Update(TOUCH_STEP);
	EXPECT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_BALLISTIC) << "released";
	// The letterbox alone takes 2 s x 60 = 120 frames, so a release at or before that would have
	// skipped part of the sequence.
	EXPECT_GT(iFrames, 120) << "after the transformation and the letterbox's 2 s";
	// The loop stops in the frame of the release, before a further update can run the timer down,
	// so the full half second is still there.
	EXPECT_FLOAT_EQ(pLandmark->GetTriggerCollisionTimer(), 0.5f);
	EXPECT_EQ(Access::LandmarkTrigger(*m_pHero), -1);
}

// The hero asks the real landmark for its flags: triggers disabled while it paints end the
// painting at once, and the exit suspends the triggers' collision.
TEST_F(APlomEntityPaintTouchTest, TriggersDisabledWhileTheHeroPaintsEndThePaintingAtOnce)
{
	// The enabled run is the control: the same step without the flag must leave the hero docked
	// and the timer at zero.
	for (bool bDisabled : {false, true}) {
		SCOPED_TRACE(bDisabled ? "disabled" : "enabled");
		m_pManager->ResetAll();
		m_pHero->SetState(APlomEntity::STATE_BALLISTIC);
		ALandmarkInstance* pLandmark = Landmark(LANDMARK);
		m_pHero->EnterLandmark(pLandmark, 0);
		ASSERT_EQ(m_pHero->GetPlomState(), APlomEntity::STATE_LMARK);
		if (bDisabled) pLandmark->SetTriggersDisabled(TTRUE);
		m_pHero->UpdateStateWork(TOUCH_STEP);
		EXPECT_EQ(m_pHero->GetPlomState() == APlomEntity::STATE_LMARK, !bDisabled);
		EXPECT_FLOAT_EQ(pLandmark->GetTriggerCollisionTimer(), bDisabled ? 0.5f : 0.0f);
		// Here the hero is still docked, so the test undocks it itself before the next run resets
		// the landmark.
		if (!bDisabled) m_pHero->EndLandmark(TFALSE);
	}
}

// The landmark hides its markers while player 0's hero targets or flies at one of its triggers.
TEST_F(APlomEntityPaintTouchTest, TheLandmarkSeesTheHerosZJumpAtItsTriggers)
{
	using Z = APlomZJumpComponent;
	using ZAccess = APlomZJumpComponentTestAccess;
	Z& rZJump = *m_pHero->GetZJumpComponent();
	// The lock points straight at this record, so each case can rewrite it in place without a real
	// target search.
	Z::PriorityTarget& rRecord = ZAccess::Record(rZJump, 0);
	struct Case
	{
		const char* m_szWhat;
		TINT m_eState;
		TINT m_eType;
		int m_iLandmark;
		bool m_bZJumping;
	};
	// The last three cases each change one thing from the first: the landmark, the component's
	// state or the record's type. A match therefore needs all three to be right.
	const Case aCases[] = {
	    {"targeting its trigger", Z::STATE_TARGETLMARK, Z::PriorityTarget::TARGET_LMARK, LANDMARK, true},
	    {"flying at its trigger", Z::STATE_ATTACKLMARK, Z::PriorityTarget::TARGET_LMARK, LANDMARK, true},
	    {"targeting another landmark", Z::STATE_TARGETLMARK, Z::PriorityTarget::TARGET_LMARK, BILLBOARD, false},
	    {"targeting otherwise", Z::STATE_TARGETING, Z::PriorityTarget::TARGET_LMARK, LANDMARK, false},
	    {"locked on an entity", Z::STATE_TARGETLMARK, Z::PriorityTarget::TARGET_ENTITY, LANDMARK, false},
	};
	APaintNeighbours& rPaint = APaintNeighbours::Get();
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szWhat);
		rRecord.m_eType = rCase.m_eType;
		rRecord.m_pObject = Landmark(rCase.m_iLandmark);
		ZAccess::Lock(rZJump) = &rRecord;
		ZAccess::State(rZJump) = rCase.m_eState;
		EXPECT_EQ(rPaint.IsZJumpingTo(m_pHero, Landmark(LANDMARK)), rCase.m_bZJumping);
	}
	// TearDown destroys the landmarks while the hero still exists, so the lock and the record must
	// not go on pointing at one. The cleared component also serves as the idle case.
	ZAccess::Lock(rZJump) = nullptr;
	ZAccess::State(rZJump) = Z::STATE_NONE;
	rRecord.m_eType = Z::PriorityTarget::TARGET_NONE;
	rRecord.m_pObject = nullptr;
	EXPECT_FALSE(rPaint.IsZJumpingTo(m_pHero, Landmark(LANDMARK))) << "idle";
}

} // namespace
