// Collision instances built from collision models and terrain descriptions, on the recording
// physics stand-in.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsConstraintContainer.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "engine/Varen/TUtil.h"
#include "game/Collision/ACollisionData.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Collision/ACollisionInstanceMover.h"
#include "game/Collision/ACollisionInstanceResponder.h"
#include "tests/game/Collision/CollisionTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/CollisionDescBuilder.h"
#include "tools/formats/CollisionModelBuilder.h"

using CollisionTest::BoundModel;
using CollisionTest::FakePhysics;
using CollisionTest::Hex;
using CollisionTest::LoadedImages;
using Varen::TMatrix44;
using Varen::TPhysicsConstraintContainer;
using Varen::TPhysicsManager;
using Varen::TPhysicsObjectContainer;
using Varen::TShapeBaseClass;
using Varen::TVector4;
using VarenFormats::CollisionDescBuilder;
using VarenFormats::CollisionModelBuilder;
using VarenTest::AssertCapture;
// The builder's plain description of one collision model. The engine's model made from it is
// Varen::TModel.
typedef CollisionModelBuilder::Model Model;

namespace {

// At file scope because the log sink is a plain function and cannot reach the fixture. SetUp
// empties it, and tests that count lines per case empty it again themselves.
std::vector<std::string> s_vecErrors;

// Error lines of the collision layer; assertion reports go to the capture.
void CollectErrors(TINT a_iLevel, const TCHAR* a_szMessage)
{
	// Level 2 is the error level here. The prefix "Assertion (" has 11 characters, which is the
	// length compared.
	if (a_iLevel == 2 && std::strncmp(a_szMessage, "Assertion (", 11) != 0) s_vecErrors.push_back(a_szMessage);
}

Model Stone(float a_fY = 0.0f)
{
	return CollisionModelBuilder::Square(4.0f, a_fY, "stone");
}

// The material "decal" has the surface flag 0x40000, which puts the model into the render layer
// 0x008.
Model Render()
{
	return CollisionModelBuilder::Square(4.0f, 0.0f, "decal");
}

// Takes the model by value and returns the changed copy. A model tied to a bone gets a keyframed
// body and a mover, which several tests below rely on.
Model WithBone(Model a_oModel)
{
	a_oModel.m_iBone = 3;
	return a_oModel;
}

Model MovedTo(Model a_oModel, float a_fX, float a_fY, float a_fZ)
{
	// Elements 12 to 14 of the matrix hold the translation.
	a_oModel.m_afLocalMatrix[12] = a_fX;
	a_oModel.m_afLocalMatrix[13] = a_fY;
	a_oModel.m_afLocalMatrix[14] = a_fZ;
	return a_oModel;
}

// Turns builder descriptions into loaded images, models and collision instances, with FakePhysics
// recording each engine call as a line of text. The usual pattern in a test is to build, call
// m_oPhysics.Take() to throw away the calls made so far, do one thing, and compare the next Take()
// with the expected lines.
class ACollisionInstance2Test : public testing::Test
{
protected:
	void SetUp() override
	{
		s_vecErrors.clear();
		m_fnPreviousSink = Varen::TUtil::SetLogSink(CollectErrors);
	}
	// The previous sink is put back, so that later tests do not log into this file's list.
	void TearDown() override { Varen::TUtil::SetLogSink(m_fnPreviousSink); }

	const Varen::TModel* ModelOf(const std::vector<Model>& a_rModels)
	{
		CollisionModelBuilder oBuilder;
		oBuilder.m_vecModels = a_rModels;
		return Bind(oBuilder.Build());
	}

	const Varen::TModel* Bind(const VarenFormats::RecordImage& a_rImage)
	{
		Varen::TVRB* pVRB = m_oImages.Load(a_rImage);
		// EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT. A
		// failed load therefore goes on with null pointers, which the next line allows for.
		EXPECT_NE(pVRB, nullptr);
		auto* pCollision = pVRB != nullptr ? static_cast<Varen::TModelCollision*>(pVRB->GetSymbol("Collision")) : nullptr;
		// The fixture owns the model. It is held by pointer, so the address returned stays good
		// when the vector grows.
		m_vecModels.push_back(std::make_unique<BoundModel>(pVRB, pCollision));
		return m_vecModels.back().get();
	}

	TerrainTypes::Instance* Terrain(TUINT32 a_uiFlags)
	{
		m_vecTerrain.push_back(std::make_unique<TerrainTypes::Instance>());
		TerrainTypes::Instance* pInstance = m_vecTerrain.back().get();
		// The record is cleared as raw bytes, so a test sees no field set but the flags given
		// next.
		std::memset(static_cast<void*>(pInstance), 0, sizeof(*pInstance));
		pInstance->m_uiFlags = a_uiFlags;
		return pInstance;
	}

	// An instance built from the models for an entity, or for a terrain instance of the flags.
	std::unique_ptr<ACollisionInstance2> Build(const std::vector<Model>& a_rModels, TerrainTypes::Instance* a_pTerrain,
	                                           TBOOL a_bUseShapes = TFALSE, std::vector<TINT32> a_vecTypes = {})
	{
		auto pInstance = std::make_unique<ACollisionInstance2>();
		// The owner is set before Create, as the layers and the choice of models depend on whether
		// a terrain instance is behind it.
		pInstance->SetOwner(nullptr, a_pTerrain);
		pInstance->Create(ModelOf(a_rModels), OwnerFor(a_pTerrain), a_bUseShapes, TINT32(a_vecTypes.size()), a_vecTypes.data());
		return pInstance;
	}

	ACollisionOwner OwnerFor(TerrainTypes::Instance* a_pTerrain)
	{
		// A null terrain means an entity. Its owner pointer is the address of a fixture member, so
		// it stays valid as long as the bodies that refer to it.
		if (a_pTerrain != nullptr) return {ACollisionOwnerKind::TerrainInstance, a_pTerrain};
		return {ACollisionOwnerKind::Entity, &m_iEntity};
	}

	struct Descriptions
	{
		Varen::TVRB* m_pVRB;
		CollisionDescBuilder::Layout m_oLayout;

		// Descriptions are found by symbol name, for example "Description0". The pointer leads
		// into the loaded image itself, so run-time words written there can be read back by the
		// test.
		ACollisionDescription* Description(int a_iIndex) const
		{
			return static_cast<ACollisionDescription*>(m_pVRB->GetSymbol(("Description" + std::to_string(a_iIndex)).c_str()));
		}
		ACollisionDescription* Constraint(int a_iIndex) const
		{
			return static_cast<ACollisionDescription*>(
			    m_pVRB->GetSymbol(("ConstraintDescription" + std::to_string(a_iIndex)).c_str()));
		}
	};

	Descriptions Load(const CollisionDescBuilder& a_rBuilder)
	{
		Descriptions oOut;
		// Build fills m_oLayout with the offsets of the records, and the loaded image then goes
		// into the same result.
		oOut.m_pVRB = m_oImages.Load(a_rBuilder.Build(&oOut.m_oLayout));
		EXPECT_NE(oOut.m_pVRB, nullptr);
		return oOut;
	}

	std::unique_ptr<ACollisionInstance2> FromDescription(const Descriptions& a_rDescriptions, int a_iIndex,
	                                                     TerrainTypes::Instance* a_pTerrain,
	                                                     const Varen::TModel* a_pModel = nullptr)
	{
		auto pInstance = std::make_unique<ACollisionInstance2>();
		pInstance->SetOwner(nullptr, a_pTerrain);
		// Other than Build, this reads shapes and motion from a description. The model may be null
		// as long as no shape asks for a mesh.
		pInstance->CreateFromCollisionData(a_pModel, OwnerFor(a_pTerrain), a_rDescriptions.Description(a_iIndex),
		                                   a_rDescriptions.m_pVRB);
		return pInstance;
	}

	// A filter word holds the layer in its low 12 bits and the test mask in the 12 above. 0x46099
	// is layer 0x099 with mask 0x46.
	static TUINT32 LayerOf(const TPhysicsObjectContainer* a_pBody) { return a_pBody->m_uiCollisionFilter & 0xFFFu; }
	static TUINT32 MaskOf(const TPhysicsObjectContainer* a_pBody) { return (a_pBody->m_uiCollisionFilter >> 12) & 0xFFFu; }

	// Declared first and so destroyed last: the models and images go before the physics they were
	// used with. The instances are locals of the tests and are gone before that.
	FakePhysics m_oPhysics;
	LoadedImages m_oImages;
	std::vector<std::unique_ptr<BoundModel>> m_vecModels;
	std::vector<std::unique_ptr<TerrainTypes::Instance>> m_vecTerrain;
	int m_iEntity = 0;
	Varen::TUtil::LogSink m_fnPreviousSink = nullptr;
};

TEST_F(ACollisionInstance2Test, AtMostThirtyTwoModelsGetBodiesEachPointingAtItsOwnerRecord)
{
	std::vector<Model> vecModels;
	// Forty models against a limit of 32. The last eight are left out without an error line, as
	// the check at the end shows.
	for (int i = 0; i < 40; i++) vecModels.push_back(MovedTo(Stone(), float(i), 0, 0));
	TerrainTypes::Instance* pTerrain = Terrain(0x80);
	std::unique_ptr<ACollisionInstance2> pInstance = Build(vecModels, pTerrain);
	ASSERT_EQ(pInstance->GetNumBodies(), 32);
	EXPECT_EQ(m_oPhysics.NumBodies(), 32);
	for (int i = 0; i < 32; i++) {
		ACollisionInstance2::BodyInfo& rInfo = pInstance->GetBodyInfo(i);
		ASSERT_NE(rInfo.m_pBody, nullptr);
		// The body keeps addresses inside its BodyInfo, of the owner record here and of the world
		// matrix below. A BodyInfo must therefore stay where it is while its body exists.
		EXPECT_EQ(rInfo.m_pBody->m_pUserData, &rInfo.m_oOwner);
		EXPECT_EQ(rInfo.m_oOwner.m_eKind, ACollisionOwnerKind::TerrainInstance);
		EXPECT_EQ(rInfo.m_oOwner.m_pOwner, pTerrain);
		EXPECT_EQ(rInfo.m_pBody->m_pTransform, &rInfo.m_oWorld);
		EXPECT_EQ(rInfo.m_pBody->m_uiShapeType, TPhysicsObjectContainer::SHAPE_MESH);
		EXPECT_FLOAT_EQ(rInfo.m_pBody->m_fMass, 1.0f);
	}
	EXPECT_EQ(pInstance->GetFlags(), TUINT32(ACollisionInstance2::FLAG_Static));
	EXPECT_TRUE(s_vecErrors.empty());
}

TEST_F(ACollisionInstance2Test, RenderModelsGoToTheRenderWorldOnlyWhereTheyAreKept)
{
	const TUINT32 AS_ENTITY = ACollisionInstance2::TERRAIN_AsEntity;
	// World 1 is the render world and world 0 the ordinary one. A static render model is kept for
	// an entity, or for terrain flagged as one, and dropped for other terrain. With a bone it is
	// kept as the first body but dropped once another body has been made.
	const struct
	{
		const char* m_szName;
		std::vector<Model> m_vecModels;
		bool m_bTerrain;
		TUINT32 m_uiTerrainFlags;
		std::vector<int> m_vecWorlds; // of the bodies made, in order
	} aCases[] = {
		{"entity keeps a static render model", {Render(), Stone()}, false, 0, {1, 0}},
		{"terrain drops it", {Render(), Stone()}, true, 0, {0}},
		{"terrain flagged as entity keeps it", {Render(), Stone()}, true, AS_ENTITY, {1, 0}},
		{"a bone render model as the first body", {WithBone(Render()), Stone()}, false, 0, {1, 0}},
		{"a bone render model after a body", {Stone(), WithBone(Render())}, false, 0, {0}},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		std::unique_ptr<ACollisionInstance2> pInstance = Build(rCase.m_vecModels, rCase.m_bTerrain ? Terrain(rCase.m_uiTerrainFlags) : nullptr);
		ASSERT_EQ(pInstance->GetNumBodies(), int(rCase.m_vecWorlds.size()));
		for (size_t i = 0; i < rCase.m_vecWorlds.size(); i++)
			EXPECT_EQ(pInstance->GetBodyInfo(int(i)).m_pBody->m_iWorld, rCase.m_vecWorlds[i]) << i;
		// Making a body in the render world switches the current world. If it were not switched
		// back, the next body would land in the wrong one.
		EXPECT_EQ(m_oPhysics.GetCurrentWorld(), 0) << "the world is restored";
	}
}

TEST_F(ACollisionInstance2Test, OneOrdinaryModelsLayerAndMaskByOwner)
{
	// The layer starts from the material and owner and is then adjusted. Stone on an entity has
	// 0x091 and gains 0x008, giving 0x099. On terrain it has 0x090, loses 0x010 unless the flag
	// 0x80 is set, and gains 0x400, giving 0x480 or 0x490. Treated as an entity, the terrain gains
	// 0x008 in place of 0x400, hence 0x088 and 0x098.
	const struct
	{
		const char* m_szName;
		const char* m_szSurface;
		bool m_bTerrain;
		TUINT32 m_uiTerrainFlags;
		TUINT32 m_uiLayer;
		TUINT32 m_uiMask;
	} aCases[] = {
		{"entity", "stone", false, 0, 0x099, 0x46},
		{"terrain", "stone", true, 0, 0x480, 0x46},
		{"terrain keeping 0x010", "stone", true, 0x80, 0x490, 0x46},
		{"terrain as entity", "stone", true, ACollisionInstance2::TERRAIN_AsEntity, 0x088, 0x46},
		{"terrain as entity keeping 0x010", "stone", true, ACollisionInstance2::TERRAIN_AsEntity | 0x80, 0x098, 0x46},
		{"grass entity", "grass", false, 0, 0x491, 0x46},
		{"water entity", "water", false, 0, 0x028, 0},
		{"force field on terrain", "forcefield", true, 0x80, 0x100, 0},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		std::unique_ptr<ACollisionInstance2> pInstance =
		    Build({CollisionModelBuilder::Square(2.0f, 0.0f, rCase.m_szSurface)}, rCase.m_bTerrain ? Terrain(rCase.m_uiTerrainFlags) : nullptr);
		ASSERT_EQ(pInstance->GetNumBodies(), 1);
		const TPhysicsObjectContainer* pBody = pInstance->GetBodyInfo(0).m_pBody;
		EXPECT_EQ(Hex(LayerOf(pBody)), Hex(rCase.m_uiLayer));
		EXPECT_EQ(Hex(MaskOf(pBody)), Hex(rCase.m_uiMask));
	}
}

TEST_F(ACollisionInstance2Test, EachMeshMaterialGetsItsOwnFilterWordAndTheBodyTheirUnion)
{
	Model oModel = CollisionModelBuilder::Square(4.0f, 0.0f, "stone");
	// Two materials on one mesh, with the first triangle stone and the second water, so that
	// filters per material can be told apart from the filter of the body.
	oModel.m_vecMaterials = {"stone", "water"};
	oModel.m_vecTriangleMaterials = {0, 1};
	std::unique_ptr<ACollisionInstance2> pInstance = Build({oModel}, nullptr);
	ASSERT_EQ(pInstance->GetNumBodies(), 1);
	ACollisionInstance2::BodyInfo& rInfo = pInstance->GetBodyInfo(0);
	// The body carries the union so that nothing is filtered out before the triangle's own
	// material is looked at: 0x099 | 0x028 is 0x0B9, and the surfaces 0x2 | 0x10 make 0x12.
	EXPECT_EQ(Hex(LayerOf(rInfo.m_pBody)), Hex(0x099 | 0x028));
	EXPECT_EQ(Hex(MaskOf(rInfo.m_pBody)), Hex(0x46));
	EXPECT_EQ(rInfo.m_pBody->m_uiSurfaceFlags, 0x12u);
	ASSERT_NE(rInfo.m_pMesh, nullptr);
	const Varen::TPhysicsMeshMaterial* pStone = rInfo.m_pMesh->GetMaterial(0);
	const Varen::TPhysicsMeshMaterial* pWater = rInfo.m_pMesh->GetMaterial(1);
	// Mask 0x46 shifted up by 12 bits and joined with layer 0x099. The water word below is just
	// its layer, as its mask is 0.
	EXPECT_EQ(Hex(pStone->m_uiFilterInfo), Hex(0x46099));
	EXPECT_EQ(pStone->m_uiSurfaceFlags, 0x2u);
	EXPECT_FLOAT_EQ(pStone->m_fFriction, 0.75f);
	EXPECT_EQ(Hex(pWater->m_uiFilterInfo), Hex(0x028));
	EXPECT_EQ(pWater->m_uiSurfaceFlags, 0x10u);
	EXPECT_EQ(rInfo.m_pMesh->GetTriangleMaterial(1), pWater);
}

TEST_F(ACollisionInstance2Test, TheFirstKeyframedBodyTurnsItAndTheRestIntoPrimitives)
{
	// The stone before the bone model stays a mesh. From the bone model on the bodies are
	// primitives, including the last one, which is static and has no bone.
	std::unique_ptr<ACollisionInstance2> pInstance = Build({Stone(), WithBone(Stone()), Stone()}, nullptr);
	ASSERT_EQ(pInstance->GetNumBodies(), 3);
	const TUINT16 auiShapes[] = {TPhysicsObjectContainer::SHAPE_MESH, TPhysicsObjectContainer::SHAPE_CSG, TPhysicsObjectContainer::SHAPE_CSG};
	const TUINT16 auiMotions[] = {TPhysicsManager::MotionType_Static, TPhysicsManager::MotionType_Keyframed, TPhysicsManager::MotionType_Static};
	for (int i = 0; i < 3; i++) {
		EXPECT_EQ(pInstance->GetBodyInfo(i).m_pBody->m_uiShapeType, auiShapes[i]) << i;
		EXPECT_EQ(pInstance->GetBodyInfo(i).m_pBody->m_uiMotionType, auiMotions[i]) << i;
		// A mesh container belongs to the mesh body alone; the two primitives have none.
		EXPECT_EQ(pInstance->GetBodyInfo(i).m_pMesh != nullptr, i == 0) << i;
		EXPECT_EQ(pInstance->GetBodyInfo(i).m_pInstanceMover != nullptr, i == 1) << "the bone body's mover, only";
	}
	EXPECT_EQ(pInstance->GetBodyInfo(1).m_pInstanceMover->GetFlags() & ACollisionInstanceMover::Flags_MotionStates,
	          ACollisionInstanceMover::Flags_MotionStateKeyframe);
	EXPECT_EQ(pInstance->GetFlags(), TUINT32(ACollisionInstance2::FLAG_Static | ACollisionInstance2::FLAG_Keyframed));
	// A primitive of an entity's only model keeps its render layer and gets no world layer.
	EXPECT_EQ(Hex(LayerOf(pInstance->GetBodyInfo(1).m_pBody)), Hex(0x091 | 0x400));
}

TEST_F(ACollisionInstance2Test, PrimitivesOfABoxLieAlongItsLargestAxis)
{
	const float afCentre[3] = {1, 2, 3};
	// The longest axis gives the length, and the larger of the other two half extents the radius.
	// A cylinder of {4, 1, 2} is 2 * 4 = 8 long with radius 2. A capsule's length leaves out its
	// round ends: {1, 3, 2} gives 2 * (3 - 2) = 2 with radius 2. For {1, 1, 1} that length is 0,
	// so the result is a sphere.
	const struct
	{
		const char* m_szName;
		TINT32 m_iType;
		float m_afHalf[3];
		TShapeBaseClass::ShapeType m_eType;
		TVector4 m_vParams;
		int m_iAxis; // the axis local z runs along
	} aCases[] = {
		{"capsule along y", TShapeBaseClass::SHAPE_CAPSULE, {1, 3, 2}, TShapeBaseClass::SHAPE_CAPSULE, TVector4(2, 2, 0, 0), 1},
		{"cylinder along x", TShapeBaseClass::SHAPE_CYLINDER, {4, 1, 2}, TShapeBaseClass::SHAPE_CYLINDER, TVector4(8, 2, 0, 0), 0},
		{"cylinder along z", TShapeBaseClass::SHAPE_CYLINDER, {1, 2, 5}, TShapeBaseClass::SHAPE_CYLINDER, TVector4(10, 2, 0, 0), 2},
		{"capsule as round as long", TShapeBaseClass::SHAPE_CAPSULE, {1, 1, 1}, TShapeBaseClass::SHAPE_SPHERE, TVector4(1, 0, 0, 0), 0},
		{"sphere", TShapeBaseClass::SHAPE_SPHERE, {1.5f, 2, 3}, TShapeBaseClass::SHAPE_SPHERE, TVector4(1.5f, 2, 3, 0), 2},
		{"box", TShapeBaseClass::SHAPE_BOX, {1.5f, 2, 3}, TShapeBaseClass::SHAPE_BOX, TVector4(1.5f, 2, 3, 0), 2},
		{"anything else is a box", 9, {1.5f, 2, 3}, TShapeBaseClass::SHAPE_BOX, TVector4(1.5f, 2, 3, 0), 2},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		CollisionModelBuilder oBuilder;
		// The centre differs from the origin in all three axes, so a placement that forgets it is
		// noticed.
		oBuilder.m_vecModels = {CollisionModelBuilder::Box(rCase.m_afHalf, afCentre, "stone")};
		const Varen::TModel* pModel = ModelOf(oBuilder.m_vecModels);
		const ACollisionModel& rModel = *ACollisionModel::Of(pModel->GetCollisionModel(0));
		ACollisionInstance2::PrimitiveShape oShape = ACollisionInstance2::BuildPrimitiveShape(rCase.m_iType, rModel);
		EXPECT_EQ(oShape.m_eType, rCase.m_eType);
		EXPECT_FLOAT_EQ(oShape.m_vParams.x, rCase.m_vParams.x);
		EXPECT_FLOAT_EQ(oShape.m_vParams.y, rCase.m_vParams.y);
		const TVector4& rvAxis = oShape.m_oPlacement.AsBasisVector4(2);
		// Picks x, y or z by number. The axis must be exactly 1, as the placement turns the shape
		// in whole quarter turns.
		EXPECT_EQ((&rvAxis.x)[rCase.m_iAxis], 1.0f);
		EXPECT_EQ(oShape.m_oPlacement.GetTranslation().z, 3.0f);
	}
}

TEST_F(ACollisionInstance2Test, DescriptionBodiesTakeTheirMotionWithTheLeastMassAndSpeedsInUnits)
{
	// Without a motion block the body is static; kind 1 is keyframed and kind 0 dynamic. The mass
	// is raised to at least 50000, so 0, 5 and 10 all become 50000 while 80000 stays as it is.
	const struct
	{
		const char* m_szName;
		bool m_bMotion;
		int32_t m_iKind;
		float m_fMass;
		TINT m_iMotionType;
		TFLOAT m_fBodyMass;
		// The mover's flags; 0 for none.
		TUINT16 m_uiMover;
	} aCases[] = {
		{"static", false, 0, 0.0f, TPhysicsManager::MotionType_Static, 50000.0f, 0},
		{"keyframed", true, 1, 5.0f, TPhysicsManager::MotionType_Keyframed, 50000.0f,
		 ACollisionInstanceMover::Flags_MotionStateKeyframe | ACollisionInstanceMover::Flags_FollowInstance |
		     ACollisionInstanceMover::Flags_CheckSettle},
		{"light dynamic", true, 0, 10.0f, TPhysicsManager::MotionType_Dynamic, 50000.0f,
		 ACollisionInstanceMover::Flags_MotionStateStatic | ACollisionInstanceMover::Flags_CheckSettle},
		{"heavy dynamic", true, 0, 80000.0f, TPhysicsManager::MotionType_Dynamic, 80000.0f,
		 ACollisionInstanceMover::Flags_MotionStateStatic | ACollisionInstanceMover::Flags_CheckSettle},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		CollisionDescBuilder oBuilder;
		CollisionDescBuilder::Description oDescription;
		oDescription.m_vecShapes = {CollisionDescBuilder::Shape::Box(1, 2, 3)};
		oDescription.m_bMotion = rCase.m_bMotion;
		oDescription.m_oMotion.m_iKind = rCase.m_iKind;
		oDescription.m_oMotion.m_fMass = rCase.m_fMass;
		// 36 km/h is 10 m/s. The angular limit of 1000 comes out as 1.7453 radians, which is 100
		// degrees, so it is given in tenths of a degree.
		oDescription.m_oMotion.m_iMaxLinearKmh = 36;
		oDescription.m_oMotion.m_iMaxAngular = 1000;
		oBuilder.m_vecDescriptions = {oDescription};
		Descriptions oDescriptions = Load(oBuilder);
		std::unique_ptr<ACollisionInstance2> pInstance = FromDescription(oDescriptions, 0, nullptr);
		ASSERT_EQ(pInstance->GetNumBodies(), 1);
		const TPhysicsObjectContainer* pBody = pInstance->GetBodyInfo(0).m_pBody;
		ASSERT_NE(pBody, nullptr);
		EXPECT_EQ(pBody->m_uiMotionType, rCase.m_iMotionType);
		EXPECT_FLOAT_EQ(pBody->m_fMass, rCase.m_fBodyMass);
		// The description remembers the body built from it. Constraints find their bodies this
		// way.
		EXPECT_EQ(oDescriptions.Description(0)->m_pRuntimeBody.Get(), pBody);
		const ACollisionInstanceMover* pMover = pInstance->GetBodyInfo(0).m_pInstanceMover;
		// A missing mover counts as flags 0, which keeps the static case in the same table.
		EXPECT_EQ(pMover != nullptr ? pMover->GetFlags() : 0, rCase.m_uiMover);
		if (rCase.m_iMotionType == TPhysicsManager::MotionType_Dynamic) {
			EXPECT_FLOAT_EQ(pBody->m_fMaxLinearVelocity, 10.0f);
			EXPECT_NEAR(pBody->m_fMaxAngularVelocity, 1.7453294f, 1e-5f);
		}
	}
}

TEST_F(ACollisionInstance2Test, ADescriptionsShapesLayerAndResponderFollowItsMotion)
{
	CollisionDescBuilder oBuilder;
	CollisionDescBuilder::Description oStatic;
	oStatic.m_uiLayer = 0x008;
	oStatic.m_uiTestMask = 0x46;
	oStatic.m_uiSurface = 0x2;
	oStatic.m_fFriction = 0.3f;
	oStatic.m_fRestitution = 0.4f;
	CollisionDescBuilder::Shape oCapsule = CollisionDescBuilder::Shape::Capsule(0.5f, 2.0f);
	oCapsule.m_bMatrix = true;
	oCapsule.m_afMatrix[12] = 4.0f;
	// Three shapes make a single body of the CSG kind, not three bodies. The capsule alone has a
	// matrix of its own, moved by 4 in x.
	oStatic.m_vecShapes = {CollisionDescBuilder::Shape::Sphere(1.0f), oCapsule, CollisionDescBuilder::Shape::Box(1, 1, 1)};
	oStatic.m_afLocal[13] = -2.0f;
	// Copied after the shared fields are set, so the two descriptions differ just in the layer,
	// the motion and the mover settings below.
	CollisionDescBuilder::Description oDynamic = oStatic;
	oDynamic.m_uiLayer = 0x040;
	oDynamic.m_bMotion = true;
	oDynamic.m_bMoverParams = true;
	oDynamic.m_oMoverParams.m_iHitSize = 3;
	oDynamic.m_oMoverParams.m_fStartDelay = 0.25f;
	oDynamic.m_oMoverParams.m_iRespawn = 1;
	oDynamic.m_oMoverParams.m_fRespawnTime = 4.0f;
	oDynamic.m_oMoverParams.m_iNoSettle = 1;
	oBuilder.m_vecDescriptions = {oStatic, oDynamic};
	Descriptions oDescriptions = Load(oBuilder);

	std::unique_ptr<ACollisionInstance2> pStatic = FromDescription(oDescriptions, 0, nullptr);
	const TPhysicsObjectContainer* pBody = pStatic->GetBodyInfo(0).m_pBody;
	EXPECT_EQ(pBody->m_uiShapeType, TPhysicsObjectContainer::SHAPE_CSG);
	EXPECT_EQ(Hex(LayerOf(pBody)), Hex(0x008 | 0x400 | 0x080)) << "static keeps the render bit, gains 0x080";
	EXPECT_EQ(MaskOf(pBody), 0x46u);
	EXPECT_EQ(pBody->m_uiSurfaceFlags, 0x2u);
	// Friction and restitution come from the description. The stone surface 0x2 would have given
	// 0.75 and 0.1.
	EXPECT_FLOAT_EQ(pBody->m_fFriction, 0.3f);
	EXPECT_FLOAT_EQ(pBody->m_fRestitution, 0.4f);
	EXPECT_EQ(pStatic->GetBodyInfo(0).m_oLocal.GetTranslation().y, -2.0f);
	EXPECT_EQ(pStatic->GetFlags(), TUINT32(ACollisionInstance2::FLAG_Static));
	EXPECT_EQ(pStatic->GetResponder(), nullptr);

	std::unique_ptr<ACollisionInstance2> pDynamic = FromDescription(oDescriptions, 1, nullptr);
	pBody = pDynamic->GetBodyInfo(0).m_pBody;
	EXPECT_EQ(Hex(LayerOf(pBody)), Hex(0x040 | 0x400)) << "a dynamic body keeps 0x040, drops 0x008";
	// The responder exists because this description has mover parameters; the static one has none
	// and gets no responder.
	EXPECT_EQ(pDynamic->GetFlags(), TUINT32(ACollisionInstance2::FLAG_Dynamic | ACollisionInstance2::FLAG_Responder));
	ASSERT_NE(pDynamic->GetResponder(), nullptr);
	EXPECT_EQ(pBody->m_pResponder, pDynamic->GetResponder());
	EXPECT_EQ(pDynamic->GetResponder()->GetHitSize(), 3);
	const ACollisionInstanceMover* pMover = pDynamic->GetBodyInfo(0).m_pInstanceMover;
	ASSERT_NE(pMover, nullptr);
	// The cast to the mover's responder class holds because the responder was made from mover
	// parameters. It has to drive the very mover that belongs to the body.
	EXPECT_EQ(static_cast<ACollisionInstanceResponderMover*>(pDynamic->GetResponder())->GetMover(), pMover);
	EXPECT_EQ(pMover->GetFlags(), ACollisionInstanceMover::Flags_MotionStateStatic | ACollisionInstanceMover::Flags_CheckSettle |
	                                  ACollisionInstanceMover::Flags_NoSettle | ACollisionInstanceMover::Flags_RespawnTimer);

	// It waits static in the world until something knocks it.
	m_oPhysics.Take();
	pDynamic->AddToSimulation(ACollisionInstance2::BODYKIND_All);
	// The motion is set before the body enters the world, so it arrives already at rest. The
	// dynamic body is body1 because the static instance above made body0.
	EXPECT_EQ(m_oPhysics.Take(), (CollisionTest::Trace{"motion body1 0", "add body1", "sleep body1", "add mover"}));
	pDynamic->RemoveFromSimulation(ACollisionInstance2::BODYKIND_All);
	EXPECT_EQ(m_oPhysics.Take(), (CollisionTest::Trace{"remove body1", "remove mover"}));
}

TEST_F(ACollisionInstance2Test, ConstraintKindsAndMotorsSetUpTheEnginesConstraint)
{
	// Types 7 to 10 choose the engine's constraint. The motor kind chooses what is wrapped around
	// it: 14 makes it breakable and 13 malleable, and without a motor no flag is set.
	const struct
	{
		const char* m_szName;
		int32_t m_iType;
		int m_iEngineType;
		bool m_bMotor;
		int32_t m_iMotorKind;
		TUINT32 m_uiFlags;
	} aCases[] = {
		{"pivot", 7, TPhysicsConstraintContainer::TYPE_BALL_AND_SOCKET, false, 0, 0},
		{"pivot and axis", 8, TPhysicsConstraintContainer::TYPE_HINGE, false, 0, 0},
		{"limited", 9, TPhysicsConstraintContainer::TYPE_LIMITED_HINGE, true, 14, TPhysicsConstraintContainer::PCCF_BREAKABLE},
		{"two points", 10, TPhysicsConstraintContainer::TYPE_STIFF_SPRING, true, 13, TPhysicsConstraintContainer::PCCF_MALLEABLE},
	};
	// Counted outside the loop, since the physics object lives through all the cases and goes on
	// numbering its groups.
	int iGroup = 0;
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// Each constraint's bodies get a new group of their own.
		const std::string strGroup = " " + std::to_string(++iGroup);
		CollisionDescBuilder oBuilder;
		CollisionDescBuilder::Description oBody;
		oBody.m_vecShapes = {CollisionDescBuilder::Shape::Box(1, 1, 1)};
		oBuilder.m_vecDescriptions = {oBody, oBody};
		CollisionDescBuilder::Constraint oConstraint;
		oConstraint.m_iType = rCase.m_iType;
		oConstraint.m_afPivot[1] = -1.0f;
		oConstraint.m_afSecondPoint[0] = 2.0f;
		oConstraint.m_afSecondPoint[1] = -1.0f;
		oConstraint.m_afLimits[0] = 0.5f;
		// The first limit is larger than the second on purpose. The engine has to get them as
		// minimum -0.5 and maximum 0.5.
		oConstraint.m_afLimits[1] = -0.5f;
		oConstraint.m_afLimits[2] = 7.0f;
		oConstraint.m_bMotor = rCase.m_bMotor;
		oConstraint.m_oMotor.m_iKind = rCase.m_iMotorKind;
		oConstraint.m_oMotor.m_fValue = 250.0f;
		oConstraint.m_oMotor.m_fSecond = 0.75f;
		oConstraint.m_oMotor.m_aAttachments[0] = {1, 1, 1.0f, 0.3f, 0.6f, 1};
		oBuilder.m_vecConstraints = {oConstraint};
		Descriptions oDescriptions = Load(oBuilder);
		// Both bodies must be built before the constraint, which looks them up through their
		// descriptions.
		std::unique_ptr<ACollisionInstance2> pFirst = FromDescription(oDescriptions, 0, nullptr);
		std::unique_ptr<ACollisionInstance2> pSecond = FromDescription(oDescriptions, 1, nullptr);
		m_oPhysics.Take();

		TMatrix44 mWorld = TMatrix44::IDENTITY;
		mWorld.SetTranslation(TVector4(10, 0, 0, 1));
		// The instance that is asked to make the constraint also owns it: adding that instance
		// adds the constraint, and destroying it removes the constraint.
		pFirst->CreateConstraint(oDescriptions.Constraint(0), mWorld, oDescriptions.m_pVRB);
		const TPhysicsConstraintContainer* pConstraint = pFirst->GetConstraint();
		ASSERT_NE(pConstraint, nullptr);
		// The body numbers depend on how many bodies earlier cases made, so they are asked for and
		// not written down.
		const int iFirst = m_oPhysics.IndexOf(pFirst->GetBodyInfo(0).m_pBody);
		const int iSecond = m_oPhysics.IndexOf(pSecond->GetBodyInfo(0).m_pBody);
		const std::string strFirst = "body" + std::to_string(iFirst), strSecond = "body" + std::to_string(iSecond);
		EXPECT_EQ(m_oPhysics.Take(), (CollisionTest::Trace{"constraint " + strFirst + " " + strSecond, "group " + strFirst + strGroup,
		                                                   "group " + strSecond + strGroup}));
		EXPECT_EQ(pConstraint->m_eType, rCase.m_iEngineType);
		EXPECT_EQ(pConstraint->m_uiFlags, rCase.m_uiFlags);
		// The pivot in world space.
		EXPECT_FLOAT_EQ(pConstraint->m_avVectors[0].x, 10.0f);
		// The pivot (0, -1, 0) is moved by the world matrix's 10 in x to (10, -1, 0). The second
		// point at x = 2 ends up at 12 in the same way.
		EXPECT_FLOAT_EQ(pConstraint->m_avVectors[0].y, -1.0f);
		if (rCase.m_iType == 9) {
			EXPECT_FLOAT_EQ(pConstraint->m_afValues[TPhysicsConstraintContainer::F_MIN], -0.5f);
			EXPECT_FLOAT_EQ(pConstraint->m_afValues[TPhysicsConstraintContainer::F_MAX], 0.5f);
			EXPECT_FLOAT_EQ(pConstraint->m_afValues[TPhysicsConstraintContainer::F_FRICTION], 7.0f);
			ASSERT_NE(pConstraint->m_pOptions, nullptr);
			EXPECT_FLOAT_EQ(pConstraint->m_pOptions->m_fThreshold, 250.0f);
			// The attachment was written in slot 0, yet its damping values arrive in entry 1. The
			// slot in the file does not decide which entry is set.
			EXPECT_TRUE(pConstraint->m_pOptions->m_abRetune[1]);
			EXPECT_FLOAT_EQ(pConstraint->m_pOptions->m_aAfterBreak[1].m_fAngularDamping, 0.6f);
			EXPECT_FLOAT_EQ(pConstraint->m_pOptions->m_aAfterBreak[1].m_fLinearDamping, 0.3f);
			EXPECT_TRUE(pConstraint->m_pOptions->m_abBlend[1]);
		}
		if (rCase.m_iType == 10) {
			EXPECT_FLOAT_EQ(pConstraint->m_avVectors[1].x, 12.0f);
			ASSERT_NE(pConstraint->m_pOptions, nullptr);
			EXPECT_FLOAT_EQ(pConstraint->m_pOptions->m_fStrength, 250.0f);
			EXPECT_FLOAT_EQ(pConstraint->m_pOptions->m_fSecond, 0.75f);
		}
		pFirst->AddToSimulation(ACollisionInstance2::BODYKIND_All);
		// The constraint is added after the body and, below, removed before it, so the world does
		// not hold a constraint whose body is missing.
		EXPECT_EQ(m_oPhysics.Take().back(), "add constraint");
		pFirst.reset();
		EXPECT_EQ(m_oPhysics.Take().front(), "remove constraint");
	}
}

// Model 0 is render geometry that a terrain instance drops: the bodies of models 1 and 2 each
// sit at their own model's local transform.
TEST_F(ACollisionInstance2Test, BodiesBehindADroppedModelFollowTheirOwnModelsTransform)
{
	std::unique_ptr<ACollisionInstance2> pInstance =
	    Build({MovedTo(Render(), 0, 0, 100), MovedTo(Stone(), 1, 0, 0), MovedTo(Stone(), 0, 0, 5)}, Terrain(0x80));
	ASSERT_EQ(pInstance->GetNumBodies(), 2);
	TMatrix44 mWorld = TMatrix44::IDENTITY;
	// A quarter turn about y, a scale of 2 and a move by 10 in x. Model 1's offset (1, 0, 0) turns
	// to (0, 0, -1), doubles and lands at (10, 0, -2). Model 2's (0, 0, 5) turns to (5, 0, 0) and
	// lands at (20, 0, 0).
	mWorld.RotateY(Varen::TMath::HALF_PI);
	mWorld.Scale(2, 2, 2);
	mWorld.SetTranslation(TVector4(10, 0, 0, 1));
	pInstance->UpdateTransform(mWorld);
	const TVector4 avExpected[2] = {TVector4(10, 0, -2, 1), TVector4(20, 0, 0, 1)};
	for (int i = 0; i < 2; i++) {
		const TMatrix44& rWorld = pInstance->GetBodyInfo(i).m_oWorld;
		EXPECT_NEAR(rWorld.GetTranslation().x, avExpected[i].x, 1e-4f) << i;
		EXPECT_NEAR(rWorld.GetTranslation().z, avExpected[i].z, 1e-4f) << i;
		for (int r = 0; r < 3; r++) EXPECT_NEAR(rWorld.AsBasisVector4(r).Magnitude(), 1.0f, 1e-5f) << "scale is removed";
	}
	// The body remembers its model's number, which differs from its own once a model is dropped.
	// Using the body's number would give body 0 the offset of model 0 and put it at x = 210.
	EXPECT_EQ(pInstance->GetBodyInfo(0).m_iModel, 1);
	EXPECT_EQ(pInstance->GetBodyInfo(1).m_iModel, 2);
	m_oPhysics.Take();
	pInstance->UpdateBodies();
	EXPECT_EQ(m_oPhysics.Take(), (CollisionTest::Trace{"push body0", "push body1"}));
}

// A bone body's mover is registered when the body is built: removing the instance takes it off
// the physics manager whether or not the body ever entered the world (never added, of layer 0, or
// of a removed instance).
TEST_F(ACollisionInstance2Test, RemovingUnregistersTheMoversOfBodiesNeverAdded)
{
	// The value 0x80 is just the pass in which no layer is changed and nothing is added. In the
	// pass with 0 the bone body is put on layer 0, so the stone enters the world without it.
	for (const TUINT32 uiLayer : {0x80u, 0u}) {
		SCOPED_TRACE(uiLayer);
		std::unique_ptr<ACollisionInstance2> pInstance = Build({Stone(), WithBone(Stone())}, Terrain(0x80));
		ASSERT_NE(pInstance->GetBodyInfo(1).m_pInstanceMover, nullptr);
		// One mover is registered straight after building. On the second pass this also shows that
		// the first pass left none behind.
		ASSERT_EQ(m_oPhysics.m_vecMovers.size(), 1u);
		if (uiLayer == 0) {
			m_oPhysics.SetCollisionLayer(pInstance->GetBodyInfo(1).m_pBody, 0);
			pInstance->AddToSimulation(ACollisionInstance2::BODYKIND_All);
		}
		// The flag is set before adding again, so the next call must not put further bodies into
		// the world. Removal still has to work on an instance marked this way.
		pInstance->AddFlags(ACollisionInstance2::FLAG_Removed);
		pInstance->AddToSimulation(ACollisionInstance2::BODYKIND_All);
		m_oPhysics.Take();
		pInstance->RemoveFromSimulation(ACollisionInstance2::BODYKIND_All);
		// With layer 0 the stone alone was added, and it alone leaves the world.
		const CollisionTest::Trace vecTrace = m_oPhysics.Take();
		ASSERT_EQ(vecTrace.size(), uiLayer == 0 ? 2u : 1u);
		EXPECT_EQ(vecTrace.back(), "remove mover");
		EXPECT_TRUE(m_oPhysics.m_vecMovers.empty());
	}
}

TEST_F(ACollisionInstance2Test, AddingSelectsBodiesByKindAndARemovedInstanceAddsNothing)
{
	Model oWorldMesh = Stone();
	// The mesh kind alone sets this model apart from the plain stone next to it, and it is what
	// GetBodyKind reports as a world mesh.
	oWorldMesh.m_uiMeshKind = CollisionModelBuilder::MESHKIND_WORLD;
	std::unique_ptr<ACollisionInstance2> pInstance = Build({oWorldMesh, Stone(), WithBone(Stone())}, Terrain(0x80));
	ASSERT_EQ(pInstance->GetNumBodies(), 3);
	EXPECT_EQ(pInstance->GetBodyKind(pInstance->GetBodyInfo(0)), TUINT32(ACollisionInstance2::BODYKIND_WorldMesh));
	EXPECT_EQ(pInstance->GetBodyKind(pInstance->GetBodyInfo(1)), TUINT32(ACollisionInstance2::BODYKIND_Other));
	EXPECT_EQ(pInstance->GetBodyKind(pInstance->GetBodyInfo(2)), TUINT32(ACollisionInstance2::BODYKIND_Other));
	m_oPhysics.Take();

	pInstance->AddToSimulation(ACollisionInstance2::BODYKIND_WorldMesh);
	// A body that does not move is put to sleep straight after it is added. Body 0 is the world
	// mesh, and the two others have to stay out of this call.
	EXPECT_EQ(m_oPhysics.Take(), (CollisionTest::Trace{"add body0", "sleep body0"}));
	pInstance->AddToSimulation(ACollisionInstance2::BODYKIND_Other);
	// The bone body's mover goes with it.
	EXPECT_EQ(m_oPhysics.Take(),
	          (CollisionTest::Trace{"add body1", "sleep body1", "add body2", "sleep body2", "add mover"}));
	pInstance->RemoveFromSimulation(ACollisionInstance2::BODYKIND_All);
	EXPECT_EQ(m_oPhysics.Take(), (CollisionTest::Trace{"remove body0", "remove body1", "remove body2", "remove mover"}));

	// A body of layer 0 stays out; a removed instance adds nothing at all.
	m_oPhysics.SetCollisionLayer(pInstance->GetBodyInfo(1).m_pBody, 0);
	// Discards the line recorded by the layer change, so that the next comparison starts from an
	// empty record.
	m_oPhysics.Take();
	pInstance->AddToSimulation(ACollisionInstance2::BODYKIND_All);
	EXPECT_EQ(m_oPhysics.Take(),
	          (CollisionTest::Trace{"add body0", "sleep body0", "add body2", "sleep body2", "add mover"}));
	pInstance->RemoveFromSimulation(ACollisionInstance2::BODYKIND_All);
	// The instance is taken out of the world before it is flagged, so the empty record below is
	// due to the flag and not to bodies that were already in.
	pInstance->AddFlags(ACollisionInstance2::FLAG_Removed);
	m_oPhysics.Take();
	pInstance->AddToSimulation(ACollisionInstance2::BODYKIND_All);
	EXPECT_TRUE(m_oPhysics.Take().empty());
	pInstance->ClearFlags(ACollisionInstance2::FLAG_Removed);
	pInstance->AddToSimulation(ACollisionInstance2::BODYKIND_WorldMesh);
	EXPECT_EQ(m_oPhysics.Take(), (CollisionTest::Trace{"add body0", "sleep body0"}));
}

// Each broken collision model is left out with one Error line; the sound model beside it is built.
TEST_F(ACollisionInstance2Test, ABrokenCollisionModelGivesNoBodyAndOneErrorLine)
{
	// An offset far beyond the end of these small images.
	const uint32_t OUTSIDE = 0x100000;
	// A case either overwrites one word of the second model in the finished image, or, with one of
	// the two switches, breaks a triangle before the image is built.
	const struct
	{
		const char* m_szName;
		uint32_t m_uiField; // offset in the broken model (the second)
		uint32_t m_uiValue;
		bool m_bBreakIndex;  // instead: a triangle index past the vertices
		bool m_bBreakMaterial; // instead: a triangle's material past the materials
	} aCases[] = {
		{"no material", 0x60, 0, false, false},
		{"materials outside the file", 0x64, OUTSIDE, false, false},
		{"bone index", 0x40, uint32_t(-2), false, false},
		{"vertices outside the file", 0x44, OUTSIDE, false, false},
		{"vertex count past the file", 0x48, 1000000, false, false},
		{"index size", 0x5C, 3, false, false},
		{"triangle index", 0, 0, true, false},
		{"triangle material", 0, 0, false, true},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		s_vecErrors.clear();
		AssertCapture oCapture;
		CollisionModelBuilder oBuilder;
		Model oBroken = Stone();
		oBroken.m_vecMaterials = {"stone", "water"};
		// With two materials the numbers 0 and 1 are valid, so 2 is the first one past the end.
		oBroken.m_vecTriangleMaterials = {0, rCase.m_bBreakMaterial ? uint8_t(2) : uint8_t(1)};
		if (rCase.m_bBreakIndex) oBroken.m_vecIndices[4] = 7;
		oBuilder.m_vecModels = {Stone(), oBroken};
		CollisionModelBuilder::Layout oLayout;
		VarenFormats::RecordImage oImage = oBuilder.Build(&oLayout);
		if (rCase.m_uiField == 0x5C) {
			// The index size is one byte of this word. The upper 24 bits are kept so that the
			// fields sharing the word stay right and the size is the one thing broken.
			oImage.PatchWord(oLayout.m_vecModels[1] + 0x5C, (oImage.ReadWord(oLayout.m_vecModels[1] + 0x5C) & 0xFFFFFF00u) | rCase.m_uiValue);
		}
		else if (rCase.m_uiField != 0) {
			oImage.PatchWord(oLayout.m_vecModels[1] + rCase.m_uiField, rCase.m_uiValue);
		}
		const Varen::TModel* pModel = Bind(oImage);
		m_oPhysics.Take();
		auto pInstance = std::make_unique<ACollisionInstance2>();
		pInstance->Create(pModel, OwnerFor(nullptr), TFALSE, 0, nullptr);
		EXPECT_EQ(pInstance->GetNumBodies(), 1);
		// The three calls belong to the first model. A fourth would mean that the broken one had
		// reached the physics before it was refused.
		EXPECT_EQ(m_oPhysics.Take().size(), 3u) << "create, layer, mask of the sound model only";
		ASSERT_EQ(s_vecErrors.size(), 1u);
		// Models are counted from 0, so the second one is reported as 1. The rest of the line is
		// left open.
		EXPECT_NE(s_vecErrors[0].find("Collision model 1 of"), std::string::npos) << s_vecErrors[0];
		// The mesh container reports the indices and materials it refuses itself.
		EXPECT_EQ(oCapture.Count(), rCase.m_bBreakIndex || rCase.m_bBreakMaterial ? 1u : 0u);
	}
}

TEST_F(ACollisionInstance2Test, ABrokenDescriptionGivesNoBodyAndOneErrorLine)
{
	const uint32_t OUTSIDE = 0x100000;
	// Some breaks can be made in the builder and others just in the finished image, so the steps
	// below come in two groups around Build.
	enum Break
	{
		SHAPE_KIND,
		MOTION_KIND,
		SHAPE_LIST_OUTSIDE,
		SHAPE_COUNT,
		SHAPE_MATRIX_OUTSIDE,
		LOCAL_TRANSFORM_MISSING,
		MESH_WITHOUT_MODEL,
	};
	const struct
	{
		const char* m_szName;
		Break m_eBreak;
		const char* m_szReason;
	} aCases[] = {
		{"shape kind 7", SHAPE_KIND, "shape kind"},
		{"motion kind 2", MOTION_KIND, "motion kind"},
		{"shape list outside", SHAPE_LIST_OUTSIDE, "shape list outside the file"},
		{"negative shape count", SHAPE_COUNT, "shape list outside the file"},
		{"shape matrix outside", SHAPE_MATRIX_OUTSIDE, "shape matrix outside the file"},
		{"no local transform", LOCAL_TRANSFORM_MISSING, "local transform outside the file"},
		{"mesh without a model", MESH_WITHOUT_MODEL, "mesh shape of a model without collision models"},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		s_vecErrors.clear();
		AssertCapture oCapture;
		CollisionDescBuilder oBuilder;
		CollisionDescBuilder::Description oDescription;
		oDescription.m_vecShapes = {CollisionDescBuilder::Shape::Box(1, 1, 1), CollisionDescBuilder::Shape::Sphere(1)};
		// The second shape needs a matrix, or there would be no matrix offset for the
		// SHAPE_MATRIX_OUTSIDE case to overwrite.
		oDescription.m_vecShapes[1].m_bMatrix = true;
		oDescription.m_bMotion = true;
		if (rCase.m_eBreak == SHAPE_KIND) oDescription.m_vecShapes[0].m_iKind = 7;
		if (rCase.m_eBreak == MOTION_KIND) oDescription.m_oMotion.m_iKind = 2;
		if (rCase.m_eBreak == LOCAL_TRANSFORM_MISSING) oDescription.m_bLocal = false;
		if (rCase.m_eBreak == MESH_WITHOUT_MODEL) oDescription.m_vecShapes = {CollisionDescBuilder::Shape::Mesh(0)};
		oBuilder.m_vecDescriptions = {oDescription};
		CollisionDescBuilder::Layout oLayout;
		VarenFormats::RecordImage oImage = oBuilder.Build(&oLayout);
		if (rCase.m_eBreak == SHAPE_LIST_OUTSIDE) oImage.PatchWord(oLayout.m_vecBodies[0] + 28, OUTSIDE);
		// The count sits at offset 24 of the body record and the list's offset at 28. A count of
		// -1 is refused with the same reason as a list outside the file.
		if (rCase.m_eBreak == SHAPE_COUNT) oImage.PatchWord(oLayout.m_vecBodies[0] + 24, uint32_t(-1));
		if (rCase.m_eBreak == SHAPE_MATRIX_OUTSIDE) oImage.PatchWord(oLayout.m_vecShapes[0][1] + 4, OUTSIDE);
		Varen::TVRB* pVRB = m_oImages.Load(oImage);
		ACollisionDescription* pDescription = static_cast<ACollisionDescription*>(pVRB->GetSymbol("Description0"));

		auto pInstance = std::make_unique<ACollisionInstance2>();
		pInstance->CreateFromCollisionData(nullptr, OwnerFor(nullptr), pDescription, pVRB);
		// A refused description leaves nothing half built: the instance has no body, the physics
		// made none, and the description still points at none.
		EXPECT_EQ(pInstance->GetNumBodies(), 0);
		EXPECT_EQ(m_oPhysics.NumBodies(), 0);
		EXPECT_EQ(pDescription->m_pRuntimeBody.Get(), nullptr);
		ASSERT_EQ(s_vecErrors.size(), 1u);
		EXPECT_EQ(s_vecErrors[0], std::string("Collision description refused: ") + rCase.m_szReason);
	}
}

TEST_F(ACollisionInstance2Test, ABrokenConstraintBuildsNoConstraintAndSaysWhy)
{
	const uint32_t OUTSIDE = 0x100000;
	enum Break
	{
		TYPE,
		MOTOR_KIND,
		BODY_OUTSIDE,
		BODIES_NOT_BUILT,
		BODIES_GONE,
		WORDS_FROM_THE_FILE,
		ATTACHMENT_OUTSIDE,
	};
	const struct
	{
		const char* m_szName;
		Break m_eBreak;
		const char* m_szReason;
	} aCases[] = {
		{"type 11", TYPE, "constraint type"},
		{"motor kind 12", MOTOR_KIND, "motor kind"},
		{"body description outside", BODY_OUTSIDE, "constraint body outside the file"},
		{"bodies not built", BODIES_NOT_BUILT, "constraint between bodies not built"},
		{"bodies destroyed since", BODIES_GONE, "constraint between bodies not built"},
		// A description's run-time word holds whatever the file says until a body is built.
		{"run-time words from the file", WORDS_FROM_THE_FILE, "constraint between bodies not built"},
		{"attachment outside", ATTACHMENT_OUTSIDE, "motor attachment outside the file"},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		CollisionDescBuilder oBuilder;
		CollisionDescBuilder::Description oBody;
		oBody.m_vecShapes = {CollisionDescBuilder::Shape::Box(1, 1, 1)};
		oBuilder.m_vecDescriptions = {oBody, oBody};
		CollisionDescBuilder::Constraint oConstraint;
		// Each case starts from a valid hinge with a breakable motor and breaks one thing, so the
		// reason logged can come from that alone.
		oConstraint.m_iType = rCase.m_eBreak == TYPE ? 11 : 8;
		oConstraint.m_bMotor = TTRUE;
		oConstraint.m_oMotor.m_iKind = rCase.m_eBreak == MOTOR_KIND ? 12 : 14;
		oConstraint.m_oMotor.m_aAttachments[1] = {1, 0, 1.0f, 0.1f, 0.1f, 0};
		oBuilder.m_vecConstraints = {oConstraint};
		CollisionDescBuilder::Layout oLayout;
		VarenFormats::RecordImage oImage = oBuilder.Build(&oLayout);
		if (rCase.m_eBreak == BODY_OUTSIDE) oImage.PatchWord(oLayout.m_vecConstraints[0] + 24, OUTSIDE);
		// The attachments begin 8 bytes into the motor record and are 28 bytes apart. This is the
		// field at offset 4 in the second one, at 8 + 28 + 4 = 40.
		if (rCase.m_eBreak == ATTACHMENT_OUTSIDE) oImage.PatchWord(oLayout.m_vecMotors[0] + 8 + 28 + 4, OUTSIDE);
		if (rCase.m_eBreak == WORDS_FROM_THE_FILE) {
			// Offset 24 of a description is its run-time word. Two different non-zero values make
			// sure that neither is taken for the address of a body.
			oImage.PatchWord(oLayout.m_vecDescriptions[0] + 24, 0x00123450);
			oImage.PatchWord(oLayout.m_vecDescriptions[1] + 24, 0x00000001);
		}
		Varen::TVRB* pVRB = m_oImages.Load(oImage);
		Descriptions oDescriptions{pVRB, oLayout};
		std::unique_ptr<ACollisionInstance2> pFirst, pSecond;
		// Building a body would overwrite the run-time words, so the case that tests words from
		// the file must not build, just like the one without bodies.
		if (rCase.m_eBreak != BODIES_NOT_BUILT && rCase.m_eBreak != WORDS_FROM_THE_FILE) {
			pFirst = FromDescription(oDescriptions, 0, nullptr);
			pSecond = FromDescription(oDescriptions, 1, nullptr);
		}
		if (rCase.m_eBreak == BODIES_GONE) {
			// Destroying the instance clears the description's reference to its body. One missing
			// body out of two is enough to refuse the constraint.
			pFirst.reset();
			EXPECT_EQ(oDescriptions.Description(0)->m_pRuntimeBody.Get(), nullptr);
		}
		// The record and the error list are emptied after the set-up, so what follows counts just
		// the constraint's own calls and lines.
		s_vecErrors.clear();
		m_oPhysics.Take();
		// This instance has no bodies of its own. The constraint takes its bodies from the
		// descriptions, so nothing more is needed to reach the checks.
		ACollisionInstance2 oInstance;
		oInstance.CreateConstraint(oDescriptions.Constraint(0), TMatrix44::IDENTITY, pVRB);
		EXPECT_EQ(oInstance.GetConstraint(), nullptr);
		// The refusal comes before the physics is called, so no constraint or group has to be
		// undone.
		EXPECT_TRUE(m_oPhysics.Take().empty());
		ASSERT_EQ(s_vecErrors.size(), 1u);
		EXPECT_EQ(s_vecErrors[0], std::string("Collision description refused: ") + rCase.m_szReason);
	}
}

} // namespace
