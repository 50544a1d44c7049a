// What only the physics kit can answer: the collision layer's bodies, layers and queries in a
// real world over Bullet, and the test bench.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Core/TDebug.h"
#include "engine/Physics/TPhysicsCollisionInfo.h"
#include "engine/Physics/TPhysicsConstraintContainer.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsResponder.h"
#include "game/Collision/ACollisionCommon.h"
#include "game/Collision/ACollisionData.h"
#include "game/Collision/ACollisionFunctor.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Collision/ACollisionTest.h"
#include "game/Cameras/ACamera.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityPhysicsData.h"
#include "game/Entities/AEntityPhysicsMover.h"
#include "game/Fx/Shadows/AShadow.h"
#include "game/Render/ARendererServices.h"
#include "tests/game/Collision/CollisionTestSupport.h"
#include "tools/formats/CollisionDescBuilder.h"
#include "tools/formats/CollisionModelBuilder.h"
#include "tools/sampledata/SampleLevel.h"

using CollisionTest::BoundModel;
using CollisionTest::LoadedImages;
using Varen::TMatrix44;
using Varen::TPhysicsManager;
using Varen::TPhysicsObjectContainer;
using Varen::TVector4;
using VarenFormats::CollisionDescBuilder;
using VarenFormats::CollisionModelBuilder;

namespace {

// A terrain instance of the world with its collision object and its collision instance.
struct Placed
{
	Placed()
	{
		// Zeroes the whole instance before the two fields needed here are set. It has to come
		// before them and before the collision object is told its owner.
		std::memset(static_cast<void*>(&m_oInstance), 0, sizeof(m_oInstance));
		m_oInstance.m_uiFlags = ACollisionInstance2::TERRAIN_StaticLayer;
		m_oInstance.collisionObject = &m_oObject;
		m_oCollision.SetOwner(nullptr, &m_oInstance);
	}
	ACollisionOwner Owner() { return {ACollisionOwnerKind::TerrainInstance, &m_oInstance}; }
	// The transform is set before the bodies enter the simulation, so they appear at their final
	// place and do not pass through the origin.
	void PlaceAt(const TVector4& a_rvPosition)
	{
		TMatrix44 mWorld = TMatrix44::IDENTITY;
		mWorld.SetTranslation(a_rvPosition);
		m_oCollision.UpdateTransform(mWorld);
		m_oCollision.AddToSimulation(ACollisionInstance2::BODYKIND_All);
	}

	ACollisionObject m_oObject{nullptr, ACollisionObject::OwnerType::World, 255};
	TerrainTypes::Instance m_oInstance;
	// Declared last and so destroyed first, while the object and the instance it refers to still
	// exist.
	ACollisionInstance2 m_oCollision;
};

class CollisionBulletTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pPhysics = new TPhysicsManager();
		m_pPhysics->Create(nullptr);
		m_pCollision = new ACollisionManager2;
	}
	// Takes down in reverse order of use: placed instances first, while both managers still exist,
	// then the collision manager, then the physics. The models and images are members and go after
	// this, when no placed instance uses them.
	void TearDown() override
	{
		m_vecPlaced.clear();
		delete m_pCollision;
		m_pPhysics->Destroy();
		delete m_pPhysics;
	}

	const Varen::TModel* ModelOf(const std::vector<CollisionModelBuilder::Model>& a_rModels)
	{
		CollisionModelBuilder oBuilder;
		oBuilder.m_vecModels = a_rModels;
		Varen::TVRB* pVRB = m_oImages.Load(oBuilder.Build());
		// The test keeps the model, so the returned pointer holds until the fixture ends. Each
		// model sits behind its own pointer and stays put when the vector grows.
		m_vecModels.push_back(std::make_unique<BoundModel>(pVRB, static_cast<Varen::TModelCollision*>(pVRB->GetSymbol("Collision"))));
		return m_vecModels.back().get();
	}

	// The reference stays good after further calls, because the vector holds pointers and not the
	// objects themselves.
	Placed& Place(const std::vector<CollisionModelBuilder::Model>& a_rModels, const TVector4& a_rvPosition)
	{
		m_vecPlaced.push_back(std::make_unique<Placed>());
		Placed& rPlaced = *m_vecPlaced.back();
		rPlaced.m_oCollision.Create(ModelOf(a_rModels), rPlaced.Owner(), TFALSE, 0, nullptr);
		rPlaced.PlaceAt(a_rvPosition);
		return rPlaced;
	}

	Placed& PlaceBox(const TVector4& a_rvPosition)
	{
		CollisionDescBuilder oBuilder;
		CollisionDescBuilder::Description oDescription;
		// The three numbers are half sizes: a box placed at x 5 has its near face at x 4.
		oDescription.m_vecShapes = {CollisionDescBuilder::Shape::Box(1, 1, 1)};
		oBuilder.m_vecDescriptions = {oDescription};
		Varen::TVRB* pVRB = m_oImages.Load(oBuilder.Build());
		m_vecPlaced.push_back(std::make_unique<Placed>());
		Placed& rPlaced = *m_vecPlaced.back();
		rPlaced.m_oCollision.CreateFromCollisionData(nullptr, rPlaced.Owner(),
		                                             static_cast<ACollisionDescription*>(pVRB->GetSymbol("Description0")), pVRB);
		rPlaced.PlaceAt(a_rvPosition);
		return rPlaced;
	}

	void RunFrames(int a_iFrames, float a_fFrameTime = 1.0f / 60.0f)
	{
		// Each frame runs a little longer than asked: 120 frames of 1/60 s come to 2.00012 s.
		// Checks on moving bodies therefore need a tolerance.
		for (int i = 0; i < a_iFrames; i++) m_pPhysics->Update(a_fFrameTime + 1e-6f);
	}

	TPhysicsManager* m_pPhysics = nullptr;
	ACollisionManager2* m_pCollision = nullptr;
	// Declared ahead of the models, so the loaded images are destroyed after the models that were
	// bound to them.
	LoadedImages m_oImages;
	std::vector<std::unique_ptr<BoundModel>> m_vecModels;
	std::vector<std::unique_ptr<Placed>> m_vecPlaced;
};

class TriangleFunctor : public ACollisionFunctor
{
public:
	void OnHitAccepted(const TVector4* a_pTriangle, TFLOAT) override
	{
		// Set anew at each accepted hit, so the last one stands. The corners are copied so that
		// the test can read them after the query has returned.
		m_bTriangle = a_pTriangle != nullptr;
		if (m_bTriangle)
			for (int i = 0; i < 3; i++) m_avTriangle[i] = a_pTriangle[i];
	}
	bool m_bTriangle = false;
	TVector4 m_avTriangle[3];
};

// A stone floor with a water triangle: a ray down onto either triangle finds the instance, that
// triangle's corners in the world and its material's surface.
TEST_F(CollisionBulletTest, ARayOntoAMeshTriangleGivesItsWorldCornersAndItsMaterialsSurface)
{
	CollisionModelBuilder::Model oFloor;
	oFloor.m_vecMaterials = {"stone", "water"};
	// Four corners of a 4 by 4 square. Triangle 0, 1, 2 is the stone half where x + z is below 4;
	// triangle 1, 3, 2 is the water half.
	oFloor.m_vecVertices = {0, 0, 0, 4, 0, 0, 0, 0, 4, 4, 0, 4};
	oFloor.m_vecIndices = {0, 1, 2, 1, 3, 2};
	oFloor.m_vecTriangleMaterials = {0, 1};
	Placed& rFloor = Place({oFloor}, TVector4(10, 2, 0, 1));

	const struct
	{
		float m_fX, m_fZ;
		TUINT32 m_uiSurface;
		TVector4 m_vCorner; // one corner of the triangle below
	} aCases[] = {{11, 1, 0x2, TVector4(10, 2, 4, 1)}, {13, 3, 0x10, TVector4(14, 2, 4, 1)}};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_uiSurface);
		TriangleFunctor oFunctor;
		// Goes in as the reach of the ray and comes out as the distance of the hit, here 7 from y
		// -5 to y 2. That is why it is set to 10 again before the second query.
		TFLOAT fDistance = 10.0f;
		TVector4 vNormal;
		EXPECT_EQ(ACollisionManager2::RayTest(TVector4(rCase.m_fX, -5, rCase.m_fZ, 1), TVector4(0, 1, 0, 0), fDistance, vNormal, nullptr,
		                                      &oFunctor, ACollisionTest::SURFACE_LAYERS, nullptr),
		          &rFloor.m_oObject);
		EXPECT_NEAR(fDistance, 7.0f, 1e-3f);
		EXPECT_NEAR(vNormal.y, -1.0f, 1e-4f);
		ASSERT_TRUE(oFunctor.m_bTriangle);
		// The order of the corners is left open, so the expected one is searched for among the
		// three.
		bool bCorner = false;
		for (const TVector4& rvCorner : oFunctor.m_avTriangle) {
			EXPECT_NEAR(rvCorner.y, 2.0f, 1e-5f);
			bCorner |= TVector4::Distance(rvCorner, rCase.m_vCorner) < 1e-4f;
		}
		EXPECT_TRUE(bCorner);
		TUINT32 uiSurface = 0;
		fDistance = 10.0f;
		EXPECT_EQ(ACollisionManager2::RaySurfaceTest(TVector4(rCase.m_fX, -5, rCase.m_fZ, 1), TVector4(0, 1, 0, 0), fDistance, nullptr,
		                                             nullptr, ACollisionTest::SURFACE_LAYERS, &uiSurface),
		          &rFloor.m_oObject);
		EXPECT_EQ(uiSurface, rCase.m_uiSurface);
	}
}

// A mesh of one material keeps its class on the body; a ray onto one of its triangles still
// reports that material's surface, not an unclassed entry's 0.
TEST_F(CollisionBulletTest, ARayOntoAOneMaterialMeshGivesThatMaterialsSurface)
{
	CollisionModelBuilder::Model oPool;
	oPool.m_vecMaterials = {"water"};
	oPool.m_vecVertices = {0, 0, 0, 4, 0, 0, 0, 0, 4, 4, 0, 4};
	oPool.m_vecIndices = {0, 1, 2, 1, 3, 2};
	oPool.m_vecTriangleMaterials = {0, 0};
	Placed& rPool = Place({oPool}, TVector4(10, 2, 0, 1));
	TUINT32 uiSurface = 0;
	TFLOAT fDistance = 10.0f;
	EXPECT_EQ(ACollisionManager2::RaySurfaceTest(TVector4(11, -5, 1, 1), TVector4(0, 1, 0, 0), fDistance, nullptr, nullptr,
	                                             ACollisionTest::SURFACE_LAYERS, &uiSurface),
	          &rPool.m_oObject);
	EXPECT_EQ(uiSurface, 0x10u);
}

TEST_F(CollisionBulletTest, ABoxSweepMeetsTheNearerOfTwoBoxesFirst)
{
	Placed& rNear = PlaceBox(TVector4(5, 0, 0, 1));
	Placed& rFar = PlaceBox(TVector4(10, 0, 0, 1));
	const TVector4 vHalf(0.5f, 0.5f, 0.5f, 0);
	TFLOAT fDistance = 20.0f;
	TVector4 vNormal;
	TFLOAT fStep;
	EXPECT_EQ(m_pCollision->SweptBoxTest(TVector4(0, 0, 0, 1), vHalf, TVector4(1, 0, 0, 0), fDistance, vNormal, 0.0f, fStep, nullptr,
	                                     nullptr, ACollisionCommon::MASK_GroundProbe, nullptr),
	          &rNear.m_oObject);
	// The near box's face is at x 4 and the swept box reaches 0.5 ahead of its centre, so the
	// centre stops at 5 - 1 - 0.5 = 3.5.
	EXPECT_NEAR(fDistance, 3.5f, 0.05f);
	EXPECT_NEAR(vNormal.x, -1.0f, 1e-3f);
	EXPECT_EQ(fStep, -1.0f) << "a description's shapes make a compound, no step";

	// The distance was overwritten with 3.5 by the first sweep. Without the reset the far box at
	// 8.5 would be out of reach.
	fDistance = 20.0f;
	EXPECT_EQ(m_pCollision->SweptBoxTest(TVector4(0, 0, 0, 1), vHalf, TVector4(1, 0, 0, 0), fDistance, vNormal, 0.0f, fStep,
	                                     &rNear.m_oObject, nullptr, ACollisionCommon::MASK_GroundProbe, nullptr),
	          &rFar.m_oObject);
	EXPECT_NEAR(fDistance, 8.5f, 0.05f);
}

TEST_F(CollisionBulletTest, AKeyframedEntityBodyReachesItsEntityOverTheUpdate)
{
	ABaseEntity oEntity;
	// The empty initialiser zeroes the whole description, so what is not set below is a finite 0
	// and no collision switch is on.
	AEntityPhysicsData::Description oDescription{};
	oDescription.m_fMass = 1.0f;
	oDescription.m_iMotionCode = AEntityPhysicsData::Description::MOTIONCODE_Keyframed;
	AEntityPhysicsData::Shape oSphere{Varen::TShapeBaseClass::SHAPE_SPHERE, TMatrix44::IDENTITY, TVector4(0.5f, 0, 0, 0)};
	oSphere.m_oMatrix.SetTranslation(TVector4(0, -1, 0, 1));
	AEntityPhysicsData* pData = AEntityPhysicsData::Create(&oEntity, oDescription, &oSphere, 1, TFALSE);
	ASSERT_NE(pData, nullptr);
	AEntityPhysicsMover* pMover = new AEntityPhysicsMover(&oEntity, pData);
	pData->m_pPhysicsMover = pMover;
	m_pPhysics->AddBody(pData->m_pBody);
	// Registers the mover with the manager, so the frame below calls it; the test never calls
	// Update on it directly.
	m_pPhysics->AddCustomMover(pMover);

	TMatrix44 mEntity = TMatrix44::IDENTITY;
	mEntity.SetTranslation(TVector4(3, 0, -2, 1));
	// The entity moves once the body is in the world. The body starts at (0, -1, 0) and has to
	// cover the way to (3, -1, -2).
	oEntity.SetTransform(mEntity);
	RunFrames(1, 1.0f / 30.0f);
	// Refers into the data object, so the checks must come before Destroy. The shape's offset lies
	// on the y axis, so the mover's half turn does not change it and the body ends 1 above the
	// entity.
	const TVector4& rvBody = pData->m_oBodyTransform.GetTranslation();
	EXPECT_NEAR(rvBody.x, 3.0f, 0.01f);
	EXPECT_NEAR(rvBody.y, -1.0f, 0.01f);
	EXPECT_NEAR(rvBody.z, -2.0f, 0.01f);
	AEntityPhysicsData::Destroy(pData);
}

class RecordingResponder : public Varen::TPhysicsResponder
{
public:
	// Stores a copy of the contact's data, so the views can be compared after the frames have run.
	// The body pointers in it still refer to the live bodies.
	void OnContactPointAdded(Varen::TPhysicsCollisionInfo& a_rInfo) override { m_vecViews.push_back(a_rInfo); }
	std::vector<Varen::TPhysicsCollisionInfo> m_vecViews;
};

// A dynamic entity sphere falls onto an instance's stone floor: the layers let them meet, and
// each body's responder hears the new contact from its own side.
TEST_F(CollisionBulletTest, ANewContactReachesBothBodiesRespondersEachFromItsOwnSide)
{
	Placed& rFloor = Place({CollisionModelBuilder::Square(8.0f, 0.0f, "stone")}, TVector4(0, 0, 0, 1));
	TPhysicsObjectContainer* pFloor = rFloor.m_oCollision.GetBodyInfo(0).m_pBody;
	// A local, while the floor body lives on until TearDown. It must be detached from the floor
	// before the test returns.
	RecordingResponder oFloorResponder;
	m_pPhysics->SetResponder(pFloor, &oFloorResponder);

	ABaseEntity oEntity;
	AEntityPhysicsData::Description oDescription{};
	oDescription.m_fMass = 1.0f;
	oDescription.m_iMotionCode = AEntityPhysicsData::Description::MOTIONCODE_Dynamic;
	// The one switch set for the ball; the others stay 0 from the empty initialiser.
	oDescription.m_aiCollisionSwitches[0] = 1;
	AEntityPhysicsData::Shape oSphere{Varen::TShapeBaseClass::SHAPE_SPHERE, TMatrix44::IDENTITY, TVector4(0.5f, 0, 0, 0)};
	// With a radius of 0.5 the ball's underside starts at y -1.5 and has 1.5 to fall to the floor
	// at 0. At rest its centre is at -0.5.
	oSphere.m_oMatrix.SetTranslation(TVector4(0, -2, 0, 1));
	AEntityPhysicsData* pData = AEntityPhysicsData::Create(&oEntity, oDescription, &oSphere, 1, TFALSE);
	RecordingResponder* pBallResponder = new RecordingResponder;
	// The ball's responder is on the heap and is handed to the physics data, unlike the floor's
	// local one. It is also set on the body itself, since that is what the contacts go to.
	pData->m_pCollisionEventHandler = pBallResponder;
	m_pPhysics->SetResponder(pData->m_pBody, pBallResponder);
	m_pPhysics->AddBody(pData->m_pBody);

	// Two seconds of simulated time, enough to hear the first contact and for the ball to come to
	// rest.
	RunFrames(120);
	ASSERT_FALSE(oFloorResponder.m_vecViews.empty());
	ASSERT_FALSE(pBallResponder->m_vecViews.empty());
	const Varen::TPhysicsCollisionInfo& rFloorView = oFloorResponder.m_vecViews[0];
	const Varen::TPhysicsCollisionInfo& rBallView = pBallResponder->m_vecViews[0];
	EXPECT_EQ(rFloorView.m_self.m_pBody, pFloor);
	EXPECT_EQ(rFloorView.m_other.m_pBody, pData->m_pBody);
	EXPECT_EQ(rBallView.m_self.m_pBody, pData->m_pBody);
	EXPECT_EQ(rBallView.m_other.m_pBody, pFloor);
	// Both views describe the same contact, so their normals are opposite.
	EXPECT_NEAR(rFloorView.m_vNormal.y, -rBallView.m_vNormal.y, 1e-4f);
	EXPECT_LT(rBallView.m_vNormal.y, -0.9f) << "towards the ball, up";
	EXPECT_NEAR(pData->m_oBodyTransform.GetTranslation().y, -0.5f, 0.05f) << "resting on the floor";
	m_pPhysics->SetResponder(pFloor, nullptr);
	AEntityPhysicsData::Destroy(pData);
}

// The output callback is a plain function without a context argument, so its lines have to be
// collected outside the test.
std::vector<std::string> s_vecPrinted;

void RecordPrint(const TCHAR* a_szText)
{
	s_vecPrinted.push_back(a_szText);
}

TEST_F(CollisionBulletTest, TheBenchTimesOncePerRequestAndNamesTheSurfaceBelow)
{
	Place({CollisionModelBuilder::Square(8.0f, 0.0f, "water")}, TVector4(0, 0, 0, 1));
	ACollisionTest oBench;
	s_vecPrinted.clear();
	ASSERT_TRUE(Varen::TDebug_AddOutputCallback(&RecordPrint));
	oBench.m_bRayTiming = TTRUE;
	oBench.RayTimingTest(TVector4(0, -5, 0, 1));
	// The first call clears the request flag, so this second one prints nothing. The same holds
	// for the two math calls.
	oBench.RayTimingTest(TVector4(0, -5, 0, 1));
	oBench.m_bMathTiming = TTRUE;
	oBench.MathTimingTest();
	oBench.MathTimingTest();
	// Removed ahead of the assertion on the line count, which would otherwise leave the test with
	// the callback still installed.
	Varen::TDebug_RemoveOutputCallback(&RecordPrint);
	EXPECT_FALSE(oBench.m_bRayTiming);
	// One round of ray timing prints four lines and one of math timing six. If the repeated calls
	// had run as well there would be twenty.
	ASSERT_EQ(s_vecPrinted.size(), 4u + 6u);
	// A search that may match at position 0 alone, in effect a test for the prefix. The measured
	// time behind it differs from run to run.
	EXPECT_EQ(s_vecPrinted[0].rfind("ACollisionTest: StaticGeo Ray Test (100) (", 0), 0u) << s_vecPrinted[0];
	EXPECT_EQ(s_vecPrinted[3].rfind("ACollisionTest: Helper Style Swept Shape Test (100) (", 0), 0u) << s_vecPrinted[3];
	EXPECT_EQ(s_vecPrinted[9].rfind("UnOptimised SinCos() ", 0), 0u) << s_vecPrinted[9];

	EXPECT_STREQ(oBench.GetSurfaceUnderHero(TVector4(1, -5, 1, 1)), "water");
	// The square does not reach out to (50, 50), so nothing is found and the answer is the default
	// name.
	EXPECT_STREQ(oBench.GetSurfaceUnderHero(TVector4(50, -5, 50, 1)), "default");
	// With the probe off the default name comes back even above the water that was found before.
	oBench.m_bSurfaceProbe = TFALSE;
	EXPECT_STREQ(oBench.GetSurfaceUnderHero(TVector4(1, -5, 1, 1)), "default");
}

TEST_F(CollisionBulletTest, ThePlaygroundStandsAColumnOfBodiesAndARequestStandsItAgain)
{
	ACollisionTest oBench;
	oBench.CreatePlayground();
	ASSERT_NE(oBench.GetAnchor(), nullptr);
	for (int i = 0; i < ACollisionTest::NUM_BODIES; i++) {
		ASSERT_TRUE(oBench.GetBody(i)->IsInSimulation()) << i;
		// Three units apart, the first 15 up: body 2 stands at y -21. No frame has run yet, so the
		// values can be compared exactly.
		EXPECT_EQ(oBench.GetBody(i)->m_pTransform->GetTranslation().y, -(3.0f * i + 15.0f));
	}
	EXPECT_EQ(oBench.GetBody(2)->m_uiShapeType, TPhysicsObjectContainer::SHAPE_CSG);
	EXPECT_EQ(oBench.GetBody(4)->m_uiShapeType, TPhysicsObjectContainer::SHAPE_BOX);
	// The compound's centre of mass is off its origin, unlike what one would expect of a single
	// centred shape.
	EXPECT_FLOAT_EQ(oBench.GetBody(2)->m_vCentreOfMass.z, 2.25f);
	EXPECT_EQ(oBench.GetConstraint(0)->m_eType, Varen::TPhysicsConstraintContainer::TYPE_BALL_AND_SOCKET);
	EXPECT_EQ(oBench.GetConstraint(1)->m_eType, Varen::TPhysicsConstraintContainer::TYPE_STIFF_SPRING);
	EXPECT_TRUE(oBench.GetConstraint(0)->m_bInWorld);
	EXPECT_TRUE(oBench.GetConstraint(1)->m_bInWorld);

	// Lets the bodies move away from their starting places, so that the reset has something to
	// undo.
	RunFrames(30);
	oBench.m_bResetPlayground = TTRUE;
	oBench.UpdatePlayground(1.0f / 60.0f);
	EXPECT_FALSE(oBench.m_bResetPlayground);
	// The reset column starts at y 0 and not 15 up: body 2 goes to -6. UpdatePlayground has not
	// stepped the world, so the comparison is exact here too.
	for (int i = 0; i < ACollisionTest::NUM_BODIES; i++) EXPECT_EQ(oBench.GetBody(i)->m_pTransform->GetTranslation().y, -3.0f * i) << i;
	EXPECT_TRUE(oBench.GetConstraint(0)->m_bInWorld);
	RunFrames(10);
	// Has to run while the physics manager still exists. The empty constraint list afterwards
	// shows that both constraints were taken out of the manager.
	oBench.DestroyPlayground();
	EXPECT_EQ(oBench.GetAnchor(), nullptr);
	EXPECT_EQ(m_pPhysics->GetConstraintList().GetNumConstraints(), 0);
}

// The sample model's collision: the stone box and its water patch stand in the world; the pole
// on a bone becomes a keyframed capsule along its length.
TEST_F(CollisionBulletTest, TheSampleModelsCollisionStandsInTheWorld)
{
	Varen::TVRB* pVRB = m_oImages.Load(SampleData::CollisionModels());
	ASSERT_NE(pVRB, nullptr);
	BoundModel oModel(pVRB, static_cast<Varen::TModelCollision*>(pVRB->GetSymbol("Collision")));
	ABaseEntity oEntity;
	ACollisionInstance2 oInstance;
	// Two shape types, passed on with their count of 2. Place passes no list and a count of 0.
	const TINT32 aiTypes[] = {Varen::TShapeBaseClass::SHAPE_BOX, Varen::TShapeBaseClass::SHAPE_CAPSULE};
	oInstance.Create(&oModel, {ACollisionOwnerKind::Entity, &oEntity}, TFALSE, 2, aiTypes);
	ASSERT_EQ(oInstance.GetNumBodies(), 2);
	EXPECT_EQ(oInstance.GetBodyKind(oInstance.GetBodyInfo(0)), TUINT32(ACollisionInstance2::BODYKIND_WorldMesh));
	TPhysicsObjectContainer* pPole = oInstance.GetBodyInfo(1).m_pBody;
	EXPECT_EQ(pPole->m_uiMotionType, TPhysicsManager::MotionType_Keyframed);
	// Guards the cast below, which holds for a compound alone.
	ASSERT_EQ(pPole->m_uiShapeType, TPhysicsObjectContainer::SHAPE_CSG);
	const Varen::TCSGNode* pCapsule = (*static_cast<Varen::TCSGCompound*>(pPole->m_pShapeData))[0];
	EXPECT_EQ(pCapsule->m_pShape->m_iShapeType, Varen::TShapeBaseClass::SHAPE_CAPSULE);
	// Row 2 of the placement is the capsule's local z, the axis along which it lies. A y of 1
	// there stands it upright.
	EXPECT_EQ(pCapsule->m_oPlacement.AsBasisVector4(2).y, 1.0f) << "along the pole";

	oInstance.UpdateTransform(TMatrix44::IDENTITY);
	oInstance.AddToSimulation(ACollisionInstance2::BODYKIND_All);
	ACollisionTest oBench;
	// Three probes along x: the water patch at 4, the stone box at 0, and 9, which is beyond both.
	EXPECT_STREQ(oBench.GetSurfaceUnderHero(TVector4(4, -5, 0, 1)), "water");
	EXPECT_STREQ(oBench.GetSurfaceUnderHero(TVector4(0, -5, 0, 1)), "stone");
	EXPECT_STREQ(oBench.GetSurfaceUnderHero(TVector4(9, -5, 0, 1)), "default");
	TFLOAT fDistance = 10.0f;
	TVector4 vNormal;
	// The entity has no collision object that could be returned, so the query answers null
	// although the bench has just found stone at this very place. The distance keeps its 10, as
	// after a miss.
	EXPECT_EQ(ACollisionManager2::RayTest(TVector4(0, -5, 0, 1), TVector4(0, 1, 0, 0), fDistance, vNormal, nullptr, nullptr,
	                                      ACollisionCommon::MASK_GroundProbe, nullptr),
	          nullptr) << "an entity without a collision object";
	EXPECT_NEAR(fDistance, 10.0f, 1e-6f);
}

// Two description bodies joined by a spring: the constraint finds both bodies in the manager
// and enters the world with them.
TEST_F(CollisionBulletTest, AConstraintJoinsTwoDescriptionBodiesInTheWorld)
{
	CollisionDescBuilder oBuilder;
	CollisionDescBuilder::Description oBody;
	oBody.m_vecShapes = {CollisionDescBuilder::Shape::Box(1, 1, 1)};
	oBuilder.m_vecDescriptions = {oBody, oBody};
	CollisionDescBuilder::Constraint oSpring;
	oSpring.m_iType = 10;
	// The spring's second point is 3 along x, the same distance at which the two bodies are placed
	// below.
	oSpring.m_afSecondPoint[0] = 3.0f;
	oBuilder.m_vecConstraints = {oSpring};
	Varen::TVRB* pVRB = m_oImages.Load(oBuilder.Build());
	std::vector<std::unique_ptr<Placed>> vecBodies;
	for (int i = 0; i < 2; i++) {
		// The bodies must exist before CreateConstraint, which looks them up. The vector is
		// declared ahead of the joint, so at the end of the test the joint is destroyed first,
		// while its bodies are still there.
		vecBodies.push_back(std::make_unique<Placed>());
		vecBodies[i]->m_oCollision.CreateFromCollisionData(
		    nullptr, vecBodies[i]->Owner(), static_cast<ACollisionDescription*>(pVRB->GetSymbol(("Description" + std::to_string(i)).c_str())),
		    pVRB);
	}
	ACollisionInstance2 oJoint;
	oJoint.CreateConstraint(static_cast<ACollisionDescription*>(pVRB->GetSymbol("ConstraintDescription0")), TMatrix44::IDENTITY, pVRB);
	ASSERT_NE(oJoint.GetConstraint(), nullptr);
	EXPECT_EQ(oJoint.GetConstraint()->m_eType, Varen::TPhysicsConstraintContainer::TYPE_STIFF_SPRING);
	// Both bodies enter the world before the joint is added to it.
	for (int i = 0; i < 2; i++) vecBodies[i]->PlaceAt(TVector4(3.0f * i, 0, 0, 1));
	oJoint.AddToSimulation(ACollisionInstance2::BODYKIND_All);
	EXPECT_TRUE(oJoint.GetConstraint()->m_bInWorld);
	// The bits above the layer and the test flags, 24 to 31, hold a group number. Both joined
	// bodies must carry the same one, and not 0.
	const TUINT32 uiGroup = vecBodies[0]->m_oCollision.GetBodyInfo(0).m_pBody->m_uiCollisionFilter >> 24;
	EXPECT_NE(uiGroup, 0u);
	EXPECT_EQ(vecBodies[1]->m_oCollision.GetBodyInfo(0).m_pBody->m_uiCollisionFilter >> 24, uiGroup);
}

} // namespace

namespace {

class CameraAtOrigin : public ARendererServices
{
public:
	// Puts itself in place as the renderer services and keeps the former ones, which the
	// destructor puts back. Objects of this class must therefore end in reverse order of their
	// making, as locals do.
	CameraAtOrigin() { m_pPrevious = Install(this); }
	~CameraAtOrigin() override { Install(m_pPrevious); }
	ACamera* GetCurrentCamera() override { return &m_oCamera; }

private:
	ACamera m_oCamera;
	ARendererServices* m_pPrevious;
};

// The shadow's probe: its own box phantom around a 12-unit ray down, on the kit's filters and
// normals. Level ground answers with normal y -1; nothing below answers nothing.
TEST_F(CollisionBulletTest, AShadowFindsTheGroundBelowItThroughItsPhantom)
{
	// Declared ahead of the shadow, so the camera is still installed when the shadow is destroyed.
	CameraAtOrigin oCamera;
	// With a half size of 1 the top of the box is at y 4, within the 12 units the ray goes down
	// from y 0.
	PlaceBox(TVector4(0, 5, 10, 1));
	RunFrames(1);
	AShadow oShadow(2.0f, 0);
	oShadow.Initialise(2.0f, 0);
	const TVector4 vForward(0, 0, 1, 0);
	oShadow.Update(TVector4(0, 0, 10, 1), vForward, TFALSE);
	EXPECT_NEAR(oShadow.GetGroundSlope(), -1.0f, 1e-4f);
	// The shadow floats 0.06 above the ground it found: 4 - 0.06 = 3.94, a smaller y being higher.
	EXPECT_NEAR(oShadow.GetPosition().y, 4.0f - 0.06f, 1e-3f);
	EXPECT_TRUE(oShadow.GetFlags() & AShadow::FLAG_Grounded);
	EXPECT_EQ(m_pPhysics->GetNumPhantomsInSimulation(), 1);

	oShadow.Update(TVector4(5, 0, 10, 1), vForward, TTRUE);
	// A component of a unit normal lies between -1 and 1, so 2 cannot be a real slope and marks
	// that no ground was found.
	EXPECT_EQ(oShadow.GetGroundSlope(), 2.0f) << "beside the box";
	EXPECT_FALSE(oShadow.GetFlags() & AShadow::FLAG_Grounded);
	oShadow.SetHidden(TTRUE);
	// Hiding the shadow takes its phantom out of the world, the one counted after the first
	// update.
	EXPECT_EQ(m_pPhysics->GetNumPhantomsInSimulation(), 0);
	// The count is static and shared by all shadows, so it is reset here and does not carry over
	// into later tests.
	AShadow::ResetCount();
}

} // namespace
