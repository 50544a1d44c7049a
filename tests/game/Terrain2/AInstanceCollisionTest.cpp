// The collision a model instance owns: attached, moved with the instance and destroyed with it;
// and the terrain's instance collision built at creation, reset at a restart and released with
// the terrain. Real models, model factory and terrain; the recording physics stand-in.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Render/TModelInstance.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Collision/ACollisionInstanceMover.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "game/Terrain2/ATerrain2Interface.h"
#include "tests/game/Collision/CollisionTestSupport.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/game/Terrain2/TerrainTestSupport.h"
#include "tools/formats/CollisionDescBuilder.h"

namespace TerrainTest {
namespace {

using CollisionTest::FakePhysics;
using namespace TerrainTypes;
using Varen::TMatrix44;
using Varen::TVector4;
using VarenFormats::TerrainBuilder;

// Only the flags and the x position are set; the other fields keep their defaults, so the
// instances of a test differ in nothing else.
TerrainBuilder::InstanceSpec Placed(uint32_t a_uiFlags, float a_fX)
{
	TerrainBuilder::InstanceSpec oSpec;
	oSpec.m_uiFlags = a_uiFlags;
	oSpec.m_afPosition[0] = a_fX;
	return oSpec;
}

class AInstanceCollisionTest : public TerrainFixture
{
protected:
	void SetUp() override
	{
		// Made before the fixture's container files, which then serve the terrain by name.
		ASSERT_TRUE(m_oRender.Create());
		m_pContainers = std::make_unique<GameRenderTest::MemoryContainers>();
		ASSERT_NE(m_pContainers->LoadAndInit(GameRenderTest::WriteCollidingModel("building", 4.0f, "stone")), nullptr);
		TerrainFixture::SetUp();
		m_pModels = std::make_unique<AModelFactory>();
	}
	void TearDown() override
	{
		// An existing interface releases the terrain when it is deleted, so the fixture's own
		// pointer is cleared before the base TearDown can see it. If Start stopped before making
		// an interface, the pointer stays for the base to handle.
		if (m_pInterface != nullptr) m_pTerrain = nullptr;
		delete m_pInterface;
		m_pInterface = nullptr;
		TerrainFixture::TearDown();
		m_pModels.reset();
		m_pContainers.reset();
		// Runs last, once the terrain, the factory and the containers have let go of their
		// resources, and while m_oRender still exists.
		m_oRender.FlushDyingResources();
	}

	// Cell 0 (with collision when asked) holds the instances; every instance is created. The
	// collision descriptions go into the terrain's file and are given to the instances first.
	void Start(const std::vector<TerrainBuilder::InstanceSpec>& a_rInstances, bool a_bCellCollision = true,
	           const VarenFormats::CollisionDescBuilder* a_pDescriptions = nullptr,
	           const std::function<void()>& a_fnBeforeCreation = {})
	{
		TerrainBuilder oTerrain;
		oTerrain.m_vecRegions.push_back(TerrainBuilder::GridRegion(0, 0, 2, 1));
		// An instance's own collision flag counts only in a cell that carries this one, so passing
		// false gives the negative case.
		oTerrain.m_vecRegions[0].m_vecCells[0].m_uiFlags = a_bCellCollision ? TUINT32(CellFlag_Collision) : 0u;
		oTerrain.m_vecRegions[0].m_vecCells[0].m_vecInstances = a_rInstances;
		VarenFormats::RecordImage oImage = oTerrain.Build();
		// Written into the same image as the terrain, so m_oTerrainVRB.GetSymbol finds the
		// descriptions once the file is loaded.
		if (a_pDescriptions != nullptr) a_pDescriptions->Build(oImage);
		m_pFiles->Add("terrain.vrb", oImage);
		m_oTerrainVRB.Close();
		ASSERT_EQ(m_oTerrainVRB.Load("terrain.vrb", 0), Varen::TVRB::ERROR_OK);
		m_pTerrain = new ATerrain2;
		ASSERT_TRUE(m_pTerrain->Create(&m_oTerrainVRB, TTRUE, 2, 28));
		// The terrain's records exist now but no instance has been created, so this is the moment
		// to patch flags, collision data or animation that creation will read.
		if (a_fnBeforeCreation) a_fnBeforeCreation();
		m_pInterface = new ATerrain2Interface(0, true);
		m_pInterface->OnLevelStart();
		// A true result means there is more to create; stopping earlier could leave instances
		// without their models or bodies.
		while (m_pInterface->CreateInstances(false)) {}
	}

	Instance& At(int a_iInstance) const { return Cell(0)->instances.Get()[a_iInstance]; }
	static AModelInstance2* Model(const Instance& a_rInstance)
	{
		return static_cast<AModelInstance2*>(a_rInstance.modelInstance.Get());
	}
	// Null has two causes, no model or a model without collision, so a test that expects null
	// should check Model first.
	static ACollisionInstance2* Collision(const Instance& a_rInstance)
	{
		return Model(a_rInstance) != nullptr ? Model(a_rInstance)->GetCollisionInstance() : nullptr;
	}

	GameRenderTest::TestRender m_oRender;
	GameRenderTest::NullSkinShader m_oSkinShader;
	FakePhysics m_oPhysics;
	std::unique_ptr<GameRenderTest::MemoryContainers> m_pContainers;
	std::unique_ptr<AModelFactory> m_pModels;
	ATerrain2Interface* m_pInterface = nullptr;
};

TEST_F(AInstanceCollisionTest, AnOwnedCollisionInstanceFollowsTheTransformAndGoesWithItsModelInstance)
{
	Start({});
	// Made straight from the factory and not placed in the terrain, so the test destroys it
	// itself.
	AModelInstance2* pModel = m_pModels->CreateUnmanagedInstance("building.vrb", TFALSE, 0, TTRUE);
	ASSERT_NE(pModel, nullptr);
	ASSERT_NE(pModel->GetModelInstance(), nullptr);
	auto* pCollision = new ACollisionInstance2;
	pCollision->SetOwner(pModel->GetModelInstance(), nullptr);
	pCollision->Create(pModel->GetModelInstance()->GetModel().Get(), ACollisionOwner{ACollisionOwnerKind::Entity, pModel},
	                   TFALSE, 0, nullptr);
	ASSERT_EQ(pCollision->GetNumBodies(), 1);
	// From here the model instance owns the collision: the test never deletes pCollision, which
	// goes with DestroyInstance.
	pModel->SetCollisionInstance(pCollision);
	Varen::TPhysicsObjectContainer* pBody = pCollision->GetBodyInfo(0).m_pBody;

	TMatrix44 oMoved = TMatrix44::IDENTITY;
	oMoved.SetTranslation(TVector4(10.0f, 2.0f, -3.0f, 1.0f));
	pModel->SetTransform(oMoved);
	EXPECT_EQ(pCollision->GetBodyInfo(0).m_oWorld.GetTranslation().x, 10.0f);
	pCollision->AddToSimulation(ACollisionInstance2::BODYKIND_All);
	ASSERT_TRUE(pBody->IsInSimulation());

	// Attaching the same instance again keeps it; the body leaves the world with its owner.
	pModel->SetCollisionInstance(pCollision);
	// A setter that released its old collision before taking the new one would have destroyed the
	// body here, since both are the same object.
	EXPECT_TRUE(m_oPhysics.IsBody(pBody));
	m_pModels->DestroyInstance(pModel);
	EXPECT_FALSE(m_oPhysics.IsBody(pBody));
}

TEST_F(AInstanceCollisionTest, InstancesWithCollisionInACollisionCellGetBodiesAndAWorldCollisionObject)
{
	// Three cases in one cell: shown with collision, no collision flag, and collision but hidden
	// at the start.
	Start({Placed(InstanceFlags_Collision, 20.0f), Placed(0, 40.0f), Placed(InstanceFlags_Collision | InstanceFlags_StartHidden, 60.0f)});
	ACollisionInstance2* pCollision = Collision(At(0));
	ASSERT_NE(pCollision, nullptr);
	ASSERT_EQ(pCollision->GetNumBodies(), 1);
	const ACollisionInstance2::BodyInfo& rBody = pCollision->GetBodyInfo(0);
	EXPECT_EQ(rBody.m_oOwner.m_eKind, ACollisionOwnerKind::TerrainInstance);
	// The owner is the address of the terrain's own instance record, not of a copy.
	EXPECT_EQ(rBody.m_oOwner.m_pOwner, &At(0));
	EXPECT_EQ(pCollision->GetTerrainInstance(), &At(0));
	// The bodies sit where the instance stands.
	EXPECT_EQ(rBody.m_oWorld.GetTranslation().x, 20.0f);
	auto* pObject = static_cast<ACollisionObject*>(At(0).collisionObject.Get());
	ASSERT_NE(pObject, nullptr);
	EXPECT_EQ(pObject->GetOwner(), nullptr);
	EXPECT_EQ(pObject->GetCollideMask(), 255);
	EXPECT_FALSE(pObject->IsEntity());

	EXPECT_EQ(Collision(At(1)), nullptr);
	EXPECT_EQ(At(1).collisionObject.Get(), nullptr);

	// Loading the cell puts the shown instance's bodies into the world, not the hidden one's.
	ASSERT_NE(m_pTerrain->ActivateCell(0, 0), nullptr);
	EXPECT_TRUE(rBody.m_pBody->IsInSimulation());
	// The hidden instance has its body built all the same; it is only kept out of the simulation.
	EXPECT_FALSE(Collision(At(2))->GetBodyInfo(0).m_pBody->IsInSimulation());
	m_pTerrain->UnloadAllCells(TTRUE);
	EXPECT_FALSE(rBody.m_pBody->IsInSimulation());

	// Released with the terrain: every body made is gone.
	delete m_pInterface;
	// TearDown clears the terrain pointer only while an interface is left, so deleting the
	// interface early means clearing both here. From this point rBody refers into a released
	// collision instance and must not be read.
	m_pInterface = nullptr;
	m_pTerrain = nullptr;
	for (int i = 0; i < m_oPhysics.NumBodies(); i++) EXPECT_EQ(m_oPhysics.Body(i), nullptr) << i;
}

TEST_F(AInstanceCollisionTest, DescriptionsBuildTheBodiesAndAFinishedCellTheirConstraint)
{
	VarenFormats::CollisionDescBuilder oDescriptions;
	VarenFormats::CollisionDescBuilder::Description oBox;
	oBox.m_vecShapes = {VarenFormats::CollisionDescBuilder::Shape::Box(1.0f, 1.0f, 1.0f)};
	// Symbols are numbered by position in these lists: the two boxes become Description0 and
	// Description1, the constraint ConstraintDescription0.
	oDescriptions.m_vecDescriptions = {oBox, oBox};
	oDescriptions.m_vecConstraints = {VarenFormats::CollisionDescBuilder::Constraint()};
	// A description in another container: the terrain's collision may only point into its own.
	VarenFormats::CollisionDescBuilder oElsewhere;
	oElsewhere.m_vecDescriptions = {oBox};
	m_pFiles->Add("other.vrb", oElsewhere.Build());
	Varen::TVRB oOther;
	// This container has to stay loaded through Start, because the fourth instance points into it
	// during creation.
	ASSERT_EQ(oOther.Load("other.vrb", 0), Varen::TVRB::ERROR_OK);

	const uint32_t uiFlags = InstanceFlags_Collision;
	Start({Placed(uiFlags, 10.0f), Placed(uiFlags, 20.0f), Placed(uiFlags, 30.0f), Placed(uiFlags, 40.0f)}, true,
	      &oDescriptions, [&] {
		      Instance* pInstances = &Cell(0)->instances.Get()[0];
		      pInstances[0].collisionData = m_oTerrainVRB.GetSymbol("Description0");
		      pInstances[1].collisionData = m_oTerrainVRB.GetSymbol("Description1");
		      pInstances[2].collisionData = m_oTerrainVRB.GetSymbol("ConstraintDescription0");
		      pInstances[3].collisionData = oOther.GetSymbol("Description0");
	      });
	ASSERT_NE(Collision(At(0)), nullptr);
	EXPECT_EQ(Collision(At(0))->GetNumBodies(), 1);
	EXPECT_EQ(Collision(At(1))->GetNumBodies(), 1);
	ASSERT_NE(Collision(At(2)), nullptr);
	EXPECT_NE(Collision(At(2))->GetConstraint(), nullptr) << "built when the cell was finished";
	ASSERT_NE(Collision(At(3)), nullptr);
	// A refused description still leaves a collision instance, but an empty one.
	EXPECT_EQ(Collision(At(3))->GetNumBodies(), 0);
	ASSERT_EQ(Errors().size(), 1u) << "one line for the refused description";
	EXPECT_NE(Errors()[0].find("refused"), std::string::npos) << Errors()[0];
	// oOther is destroyed when the test body ends, before TearDown releases the terrain, so no
	// record may keep pointing into it.
	for (int i = 0; i < 4; i++) At(i).collisionData = TNULL;
}

TEST_F(AInstanceCollisionTest, AnAnimatedInstancesBodiesFollowItThroughKeyframeMovers)
{
	TerrainTypes::InstAnim* pAnim = new TerrainTypes::InstAnim{};
	pAnim->model = "building";
	pAnim->bone = "Bone1";
	pAnim->sequence = "Walk";
	pAnim->speed = 1.0f;
	// The terrain's file has no animation records: the first instance is given one.
	Start({Placed(InstanceFlags_Collision, 20.0f), Placed(InstanceFlags_Collision, 40.0f)}, true, nullptr, [&] {
		// The region's count, the instance's flag and its record are set together. The second
		// instance is left alone as the still case.
		m_pTerrain->GetRegion(0)->numInstAnimModel = 1;
		At(0).m_uiFlags |= InstanceFlags_Animated;
		At(0).instAnim = pAnim;
	});
	for (int i = 0; i < 2; i++) {
		ACollisionInstance2* pCollision = Collision(At(i));
		ASSERT_NE(pCollision, nullptr) << i;
		ASSERT_EQ(pCollision->GetNumBodies(), 1) << i;
		ACollisionInstanceMover* pMover = pCollision->GetBodyInfo(0).m_pInstanceMover;
		if (i == 1) {
			EXPECT_EQ(pMover, nullptr) << "a still instance's bodies stand";
			continue;
		}
		ASSERT_NE(pMover, nullptr);
		EXPECT_TRUE(pMover->GetFlags() & ACollisionInstanceMover::Flags_FollowInstance);
		EXPECT_TRUE(pMover->GetFlags() & ACollisionInstanceMover::Flags_MotionStateKeyframe);
	}
	// The terrain lives until TearDown, so its record must let go of the animation before it is
	// deleted.
	At(0).instAnim = TNULL;
	delete pAnim;
}

TEST_F(AInstanceCollisionTest, ACellWithoutCollisionBuildsNone)
{
	Start({Placed(InstanceFlags_Collision, 20.0f)}, false);
	// Rules out the other cause of a null collision: the model was created and only its collision
	// is missing.
	ASSERT_NE(Model(At(0)), nullptr);
	EXPECT_EQ(Collision(At(0)), nullptr);
	EXPECT_EQ(At(0).collisionObject.Get(), nullptr);
}

TEST_F(AInstanceCollisionTest, ARestartPutsKnockedBodiesBackAndLetsARemovedInstanceReturn)
{
	Start({Placed(InstanceFlags_Collision, 20.0f)});
	ACollisionInstance2* pCollision = Collision(At(0));
	ASSERT_NE(pCollision, nullptr);
	// A still instance gets no movers at creation, so the test asks for them before it can disturb
	// the body's state.
	pCollision->CreateKeyframeMovers();
	ACollisionInstanceMover* pMover = pCollision->GetBodyInfo(0).m_pInstanceMover;
	ASSERT_NE(pMover, nullptr);
	pMover->SetMotionState(ACollisionInstanceMover::Flags_MotionStateDynamic);
	pMover->AddFlags(ACollisionInstanceMover::Flags_Hit);
	pCollision->AddFlags(ACollisionInstance2::FLAG_Removed);

	// The restart resets the existing objects in place, which is why pMover and pCollision can
	// still be read below.
	m_pInterface->OnLevelRestart();
	// The mask keeps the hit bit and the motion state bits, so equality with the static bit shows
	// both that the hit is forgotten and that the dynamic state was replaced, not merely added to.
	EXPECT_EQ(pMover->GetFlags() & (ACollisionInstanceMover::Flags_Hit | ACollisionInstanceMover::Flags_MotionStates),
	          ACollisionInstanceMover::Flags_MotionStateStatic);
	EXPECT_EQ(pCollision->GetFlags() & ACollisionInstance2::FLAG_Removed, 0u);
}

} // namespace
} // namespace TerrainTest
