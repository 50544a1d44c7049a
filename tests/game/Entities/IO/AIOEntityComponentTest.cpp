/*
 * Builds small in-memory levels from object, component and template specs, then checks how the
 * components of an entity answer actions and affect their owner. A test takes its level from
 * ComponentLevel, which adds the shared "acts" template, and gets an entity by its index in the
 * object list. Actions reach a component either directly, with records that ComponentAction looks
 * up in "acts", or through an event raised on the entity. The level has to exist before a record
 * is looked up, and the physics, model factory or state controller a test needs has to exist
 * before the step that uses it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/Physics/TPhysicsMotionBase.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AEntityPhysicsData.h"
#include "game/Entities/AIOCollisionComponent.h"
#include "game/Entities/AIOData.h"
#include "game/Entities/AIOEntity.h"
#include "game/Entities/AIOMeshComponent.h"
#include "game/App/AApplication.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AMovieState.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "game/Sound/ASoundComponent.h"
#include "tests/game/Collision/CollisionTestSupport.h"
#include "tests/game/Entities/IO/IOComponentTestLevel.h"
#include "tests/game/Render/GameRenderTestSupport.h"

using Varen::TVector4;
using VarenFormats::IOBlockSpec;
using VarenFormats::IOComponentSpec;

namespace {

// Event number shared by the "acts" and "belt" templates. "acts" only supplies action records
// here, while the "belt" event is really raised.
constexpr TINT32 kComponentHiddenEvent = 99;

// The action records of the "acts" template's one event, in this order.
const TINT32 kComponentActions[] = {25, 26, 33, 37, 40, 68, 73};

// Records are found by position, so the entries of m_vecActions must stay in the order of
// kComponentActions. Adding or moving an action means changing both lists together.
VarenFormats::IOTemplateSpec ComponentActionsTemplate()
{
	VarenFormats::IOTemplateSpec oTemplate;
	oTemplate.m_strName = "acts";
	VarenFormats::IOEventSpec oEvent;
	oEvent.m_iEvent = kComponentHiddenEvent;
	oEvent.m_vecActions = {{25, 0.0f, IOBlockSpec().Int(0).Int(1)},
	                       {26, 0.0f, IOBlockSpec().Int(1)},
	                       {33, 0.0f, {}},
	                       {37, 0.0f, {}},
	                       {40, 0.0f, {}},
	                       {68, 0.0f, IOBlockSpec().Int(0).Int(0).Int(0).Int(0)},
	                       {73, 0.0f, IOBlockSpec().Float(2.5f)}};
	oTemplate.m_vecEvents.push_back(oEvent);
	return oTemplate;
}

// Turns an action number into its index in kComponentActions and fetches that record from event 0
// of "acts"; action 33, for example, is at index 2. A number not in the list gives null.
const AIOActionData* ComponentAction(TINT32 a_iAction)
{
	for (TINT i = 0; i < TINT(std::size(kComponentActions)); i++)
		if (kComponentActions[i] == a_iAction) return IOComponentTest::TemplateAction("acts", 0, i);
	return nullptr;
}

// The name is derived from the id, so id 41 becomes "thing41". With the default empty template
// name the object gets its components but names no template.
VarenFormats::IOObjectSpec ComponentObject(TINT32 a_iID, const std::vector<IOComponentSpec>& a_rComponents,
                                           const std::string& a_strTemplate = "")
{
	VarenFormats::IOObjectSpec oObject;
	oObject.m_iId = a_iID;
	oObject.m_strName = "thing" + std::to_string(a_iID);
	oObject.m_strTemplate = a_strTemplate;
	oObject.m_vecComponents = a_rComponents;
	return oObject;
}

// The template list is taken by value so that "acts" can be appended after the caller's own
// templates. Passing TFALSE for a_bLoad leaves LoadLevel to the caller, which lets a test look at
// the state between construction and loading.
std::unique_ptr<IOComponentTest::Level> ComponentLevel(const std::vector<VarenFormats::IOObjectSpec>& a_rObjects,
                                      std::vector<VarenFormats::IOTemplateSpec> a_vecTemplates = {}, TBOOL a_bLoad = TTRUE)
{
	a_vecTemplates.push_back(ComponentActionsTemplate());
	VarenFormats::IOObjectsSpec oObjects;
	oObjects.m_vecObjects = a_rObjects;
	auto pLevel = std::make_unique<IOComponentTest::Level>(a_vecTemplates, oObjects);
	if (a_bLoad) pLevel->LoadLevel();
	return pLevel;
}

// Flattens the entity's linked component list, keeping its order. The pointers are borrowed and
// must not outlive the level.
std::vector<AIOEntityComponent*> ComponentsOf(const AIOEntity& a_rEntity)
{
	std::vector<AIOEntityComponent*> vecComponents;
	for (AIOEntityComponent* p = a_rEntity.GetComponents(); p != TNULL; p = p->GetNext()) vecComponents.push_back(p);
	return vecComponents;
}

} // namespace

// Four components are specified, but kinds 7 and -3 are unknown and must be skipped without
// stopping the ones around them, so two remain.
TEST(AIOEntityComponentTest, UnknownKindsMakeNoComponentAndTheSoundKindMakesASoundComponent)
{
	const std::unique_ptr<IOComponentTest::Level> pLevel = ComponentLevel(
	    {ComponentObject(41, {{7, IOBlockSpec().Int(1)}, {0, IOBlockSpec().Int(8).Int(154).Int(0)}, VarenFormats::IOMeshComponent(""), {-3, {}}})});
	const std::vector<AIOEntityComponent*> vecComponents = ComponentsOf(pLevel->Entity(0));
	ASSERT_EQ(vecComponents.size(), 2u);
	std::vector<TINT32> vecTypes;
	for (const AIOEntityComponent* pComponent : vecComponents) vecTypes.push_back(pComponent->GetType());
	// Sorting makes the check independent of the order in which the entity links its components.
	// The expected list is therefore in ascending order of type value.
	std::sort(vecTypes.begin(), vecTypes.end());
	EXPECT_EQ(vecTypes, (std::vector<TINT32>{AIOComponentData::SOUND_COMPONENT, AIOComponentData::MESH_COMPONENT}));
	for (const AIOEntityComponent* pComponent : vecComponents) {
		if (pComponent->GetType() != AIOComponentData::SOUND_COMPONENT) continue;
		const ASoundComponent* pSound = static_cast<const ASoundComponent*>(pComponent);
		EXPECT_EQ(pSound->GetGroupID(), 8);
		EXPECT_EQ(pSound->GetSoundID(), 154);
		EXPECT_EQ(pSound->GetPlayState(), 0);
	}
}

// Tries all seven "acts" records on six component kinds, 42 calls in all. The return value must be
// true only for the action listed for that kind, so a component that claims a foreign action fails
// as well as one that misses its own.
TEST(AIOEntityComponentTest, EachKindAnswersItsOwnActions)
{
	// Without an enemy manager, a game-state controller or a model, the kinds still answer.
	const std::unique_ptr<IOComponentTest::Level> pLevel = ComponentLevel({ComponentObject(
	    42, {{AIOComponentData::ENEMY_COMPONENT, IOBlockSpec().Int(3).Int(2).Int(1)},
	         {AIOComponentData::POPUP_COMPONENT, IOBlockSpec().Int(7)},
	         {AIOComponentData::MOVIE_COMPONENT, IOBlockSpec().Text("intro")}, VarenFormats::IOMeshComponent(""),
	         VarenFormats::IOCollisionComponent(0), VarenFormats::IOKeyframeComponent("nokeys")})});
	struct Answers
	{
		TINT32 m_iType;
		std::vector<TINT32> m_vecAnswered;
	};
	// Actions 68 and 73 appear in no row, so each kind must return false for them. For 73 that
	// does not mean it has no effect: the belt test below sees the conveyor speed change when it
	// arrives through an event. The keyframe row is empty, so that kind must refuse all seven.
	const Answers aAnswers[] = {{AIOComponentData::ENEMY_COMPONENT, {33}},
	                            {AIOComponentData::POPUP_COMPONENT, {40}},
	                            {AIOComponentData::MOVIE_COMPONENT, {37}},
	                            {AIOComponentData::MESH_COMPONENT, {25}},
	                            {AIOComponentData::COLLISION_COMPONENT, {26}},
	                            {AIOComponentData::KEYFRAME_COMPONENT, {}}};
	AIOEntity& rEntity = pLevel->Entity(0);
	for (const Answers& rKind : aAnswers) {
		AIOEntityComponent* pComponent = rEntity.FindComponent(rKind.m_iType);
		ASSERT_NE(pComponent, nullptr) << rKind.m_iType;
		for (TINT32 iAction : kComponentActions) {
			const TBOOL bExpected = std::find(rKind.m_vecAnswered.begin(), rKind.m_vecAnswered.end(), iAction) != rKind.m_vecAnswered.end();
			EXPECT_EQ(pComponent->HandleAction(ComponentAction(iAction), &rEntity, nullptr), bExpected)
			    << "kind " << rKind.m_iType << ", action " << iAction;
		}
	}
}

// One event carries action 73 and then 26, and both must take effect: the first must not keep the
// second from reaching the same component.
TEST(AIOEntityComponentTest, ConveyorSpeedThenCollisionBothReachTheCollisionComponent)
{
	VarenFormats::IOTemplateSpec oBelt;
	oBelt.m_strName = "belt";
	oBelt.m_vecEvents.push_back(
	    {kComponentHiddenEvent, 0.0f, 0, 0, {}, {{73, 0.0f, IOBlockSpec().Float(2.5f)}, {26, 0.0f, IOBlockSpec().Int(1)}}});
	const std::unique_ptr<IOComponentTest::Level> pLevel =
	    ComponentLevel({ComponentObject(43, {VarenFormats::IOCollisionComponent(0)}, "belt")}, {oBelt});
	AIOEntity& rEntity = pLevel->Entity(0);
	AIOCollisionComponent* pCollision = IOComponentTest::FindComponent<AIOCollisionComponent>(rEntity, AIOComponentData::COLLISION_COMPONENT);
	ASSERT_NE(pCollision, nullptr);
	// The component starts with flags 0, so its mask is empty. Checking this first proves that the
	// COLLIDE_ON seen at the end came from the event.
	ASSERT_EQ(pCollision->GetCollisionObject()->GetCollideMask(), 0);
	rEntity.RaiseEvent(kComponentHiddenEvent, nullptr);
	EXPECT_FLOAT_EQ(pCollision->GetConveyorSpeed(), 2.5f);
	EXPECT_EQ(pCollision->GetCollisionObject()->GetCollideMask(), AIOCollisionComponent::COLLIDE_ON);
}

// Moves the owner about and checks that its extents only grow, even when it returns to the origin.
// After x = 20 the x extent is at least 21, and it must stay there for the later positions with
// smaller x.
TEST(AIOEntityComponentTest, OwnerBoundsNeverShrinkThroughTheCollisionBox)
{
	const std::unique_ptr<IOComponentTest::Level> pLevel = ComponentLevel({ComponentObject(44, {VarenFormats::IOCollisionComponent(1)})});
	AIOEntity& rEntity = pLevel->Entity(0);
	const TVector4 avPositions[] = {TVector4(20, 0, 0, 1), TVector4(-3, 4, 0, 1), TVector4(0, 0, -7, 1), TVector4(0, 0, 0, 1)};
	// Kept as a copy, because it has to hold the extents from before the next SetPosition.
	TVector4 vLast = rEntity.GetBoundingExtents();
	for (const TVector4& rPosition : avPositions) {
		rEntity.SetPosition(rPosition);
		const TVector4& rExtents = rEntity.GetBoundingExtents();
		EXPECT_GE(rExtents.x, vLast.x);
		EXPECT_GE(rExtents.y, vLast.y);
		EXPECT_GE(rExtents.z, vLast.z);
		// The box (half-extents 1 at the origin) stays covered.
		EXPECT_GE(rExtents.x, std::fabs(rPosition.x) + 1.0f);
		EXPECT_GE(rExtents.y, std::fabs(rPosition.y) + 1.0f);
		EXPECT_GE(rExtents.z, std::fabs(rPosition.z) + 1.0f);
		vLast = rExtents;
	}
}

// Both belts have speed 2 and differ only in the collide-at-start flag, so the expected x
// velocities of 2 and 0 come from the collide mask alone.
TEST(AIOEntityComponentTest, SurfaceMotionOnlyForEntitiesMeetingTheCollideMask)
{
	// Thing 45 collides from the start, 46 not; 47 is the rider (collision groups 0x20).
	const std::unique_ptr<IOComponentTest::Level> pLevel = ComponentLevel({ComponentObject(45, {VarenFormats::IOCollisionComponent(1, 2.0f)}),
	                                                      ComponentObject(46, {VarenFormats::IOCollisionComponent(0, 2.0f)}),
	                                                      ComponentObject(47, {})});
	AIOEntity& rRider = pLevel->Entity(2);
	const TFLOAT afExpectedX[] = {2.0f, 0.0f};
	for (TINT i = 0; i < 2; i++) {
		AIOEntity& rBelt = pLevel->Entity(size_t(i));
		const TVector4 vVelocity = rBelt.GetSurfaceVelocity(rRider.GetPosition(), &rRider);
		EXPECT_FLOAT_EQ(vVelocity.x, afExpectedX[i]) << "belt " << i;
		EXPECT_FLOAT_EQ(vVelocity.y, 0.0f) << "belt " << i;
		EXPECT_FLOAT_EQ(vVelocity.z, 0.0f) << "belt " << i;
		const Varen::TQuaternion qRotation = rBelt.GetSurfaceRotation(&rRider);
		// A w of 1 is the identity rotation: even the colliding belt moves its rider without
		// turning it.
		EXPECT_FLOAT_EQ(qRotation.w, 1.0f) << "belt " << i;
	}
	// Without a rider there is nothing to match against the mask, so even the colliding belt gives
	// no velocity.
	EXPECT_FLOAT_EQ(pLevel->Entity(0).GetSurfaceVelocity(rRider.GetPosition(), nullptr).x, 0.0f);
}

TEST(AIOEntityComponentTest, CollisionBodyIsInTheWorldWhileCollisionIsOnAndFollowsTheOwner)
{
	// Declared before the level so that it is in place when the collision component makes its
	// body, and so that it is destroyed after the level.
	CollisionTest::FakePhysics oPhysics;
	const TINT32 iFlags = AIOCollisionComponent::DATAFLAG_CollideAtStart | AIOCollisionComponent::DATAFLAG_MarkOwner;
	VarenFormats::IOObjectSpec oObject = ComponentObject(48, {VarenFormats::IOCollisionComponent(iFlags)});
	oObject.m_afPosition = {3.0f, 4.0f, 5.0f, 1.0f};
	// Loading is held back to show that the body exists after construction but is not yet in the
	// simulation.
	const std::unique_ptr<IOComponentTest::Level> pLevel = ComponentLevel({oObject}, {}, TFALSE);
	AIOEntity& rEntity = pLevel->Entity(0);
	AIOCollisionComponent* pCollision =
	    IOComponentTest::FindComponent<AIOCollisionComponent>(rEntity, AIOComponentData::COLLISION_COMPONENT);
	ASSERT_NE(pCollision, nullptr);
	EXPECT_TRUE(rEntity.IsFlagged(AIOCollisionComponent::OWNER_FLAG));
	ASSERT_NE(pCollision->GetPhysicsData(), nullptr);
	Varen::TPhysicsObjectContainer* pBody = pCollision->GetPhysicsData()->m_pBody;
	// The body enters the world at level load, where its owner was placed.
	EXPECT_FALSE(pBody->IsInSimulation());
	pLevel->LoadLevel();
	EXPECT_TRUE(pBody->IsInSimulation());
	EXPECT_FLOAT_EQ(pBody->m_pTransform->GetTranslation().x, 3.0f);
	EXPECT_FLOAT_EQ(pBody->m_pTransform->GetTranslation().z, 5.0f);
	// Must be an ASSERT, since the mover at index 0 is used below.
	ASSERT_EQ(oPhysics.m_vecMovers.size(), 1u);

	rEntity.SetPosition(TVector4(5, 6, 7, 1));
	// The mover is stepped by hand; this update passes the owner's new position on as the drive
	// target.
	oPhysics.m_vecMovers[0]->Update(oPhysics.m_fFrameStepTime, nullptr);
	EXPECT_FLOAT_EQ(oPhysics.m_oLastDriveTarget.GetTranslation().x, 5.0f);
	EXPECT_FLOAT_EQ(oPhysics.m_oLastDriveTarget.GetTranslation().y, 6.0f);
	EXPECT_FLOAT_EQ(oPhysics.m_oLastDriveTarget.GetTranslation().z, 7.0f);

	const AIOActionData* pCollisionOn = ComponentAction(26);
	ASSERT_NE(pCollisionOn, nullptr);
	// The "acts" record switches collision on; a key without arguments switches it off.
	const AIOActionData oOff{26, 0.0f, {}};
	pCollision->HandleAction(&oOff, &rEntity, nullptr);
	EXPECT_FALSE(pBody->IsInSimulation());
	// Switching collision off must also remove the mover, or it would go on driving a body that
	// has left the simulation.
	EXPECT_TRUE(oPhysics.m_vecMovers.empty());
	pCollision->HandleAction(pCollisionOn, &rEntity, nullptr);
	EXPECT_TRUE(pBody->IsInSimulation());
}

// Meshes with a model: the model factory makes the models, bound to a model of the fixture.
class AIOEntityComponentMeshTest : public GameRenderTest::RenderFixture
{
protected:
	// The base fixture comes first because MakeModel relies on it. The model is registered as
	// "meshcrate.txs", while the mesh component names it without the extension.
	void SetUp() override
	{
		RenderFixture::SetUp();
		MakeModel("meshcrate.txs", 1);
		m_pModels = std::make_unique<AModelFactory>();
	}
	// Releases the factory before the base fixture is torn down, the reverse of SetUp.
	void TearDown() override
	{
		m_pModels.reset();
		RenderFixture::TearDown();
	}

	// Follows the model component without a null check, so call it only for a mesh that has a
	// model.
	static TBOOL Shown(const AIOMeshComponent& a_rMesh)
	{
		return (a_rMesh.GetModelComponent()->GetModelInstance()->GetFlags() & AModelInstance2::FLAG_Visible) != 0;
	}

	std::unique_ptr<AModelFactory> m_pModels;
};

// Compares a mesh with an empty model name to one with a model. The bare mesh has no model
// component and wants no updates, yet still answers action 25.
TEST_F(AIOEntityComponentMeshTest, SetVisibleShowsAModelAndIsAnsweredWithoutOne)
{
	const std::unique_ptr<IOComponentTest::Level> pLevel = ComponentLevel({ComponentObject(51, {VarenFormats::IOMeshComponent("")}),
	                                                      ComponentObject(52, {VarenFormats::IOMeshComponent("meshcrate")})});
	AIOEntity& rBare = pLevel->Entity(0);
	AIOEntity& rCrate = pLevel->Entity(1);
	AIOMeshComponent* pBare = IOComponentTest::FindComponent<AIOMeshComponent>(rBare, AIOComponentData::MESH_COMPONENT);
	AIOMeshComponent* pCrate = IOComponentTest::FindComponent<AIOMeshComponent>(rCrate, AIOComponentData::MESH_COMPONENT);
	ASSERT_NE(pBare, nullptr);
	ASSERT_NE(pCrate, nullptr);
	EXPECT_EQ(pBare->GetModelComponent(), nullptr);
	EXPECT_FALSE(pBare->WantsUpdate());
	EXPECT_EQ(rBare.GetModelComponent(), nullptr);
	ASSERT_NE(pCrate->GetModelComponent(), nullptr);
	EXPECT_TRUE(pCrate->WantsUpdate());

	// Action 25 with visible 1; a key without arguments changes nothing.
	const AIOActionData* pShow = ComponentAction(25);
	const AIOActionData oKey{25, 0.0f, {}};
	EXPECT_TRUE(pBare->HandleAction(pShow, &rBare, nullptr));
	EXPECT_EQ(pBare->GetModelComponent(), nullptr);
	// Hidden first, so that the key without arguments can be seen to leave the model hidden and
	// the full record can be seen to show it.
	pCrate->SetVisible(TFALSE);
	EXPECT_TRUE(pCrate->HandleAction(&oKey, &rCrate, nullptr));
	EXPECT_FALSE(Shown(*pCrate));
	EXPECT_TRUE(pCrate->HandleAction(pShow, &rCrate, nullptr));
	EXPECT_TRUE(Shown(*pCrate));
}

TEST(AIOEntityComponentTest, MovieComponentPushesAMovieStateOfItsMovie)
{
	const std::unique_ptr<IOComponentTest::Level> pLevel =
	    ComponentLevel({ComponentObject(53, {{AIOComponentData::MOVIE_COMPONENT, IOBlockSpec().Text("intro")}})});
	AIOEntity& rEntity = pLevel->Entity(0);
	AApplication oApplication;
	AGameStateController* pController = new AGameStateController(&oApplication);
	pController->Create();
	// Counted before the action, so the check holds however many states Create leaves on the
	// controller.
	const TINT iStates = pController->GetNumStates();
	EXPECT_TRUE(rEntity.FindComponent(AIOComponentData::MOVIE_COMPONENT)->HandleAction(ComponentAction(37), &rEntity, nullptr));
	EXPECT_EQ(pController->GetNumStates(), iStates + 1);
	AMovieState* pMovie = static_cast<AMovieState*>(pController->GetCurrentGameState());
	// Confirms the type behind the static_cast before the movie state's own data is read.
	ASSERT_TRUE(pMovie->IsA(&TGetClass(AMovieState)));
	EXPECT_EQ(pMovie->GetNextState(), nullptr);
	// The pushed movie state is dropped first, then the controller is destroyed and deleted; the
	// test owns it through a raw pointer.
	pController->ResetToBase();
	pController->Destroy();
	delete pController;
}
