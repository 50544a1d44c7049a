// The turret's collision on a model of three upright collision meshes ("turret.txs"): a capsule
// round each mesh, with the shell's glass surface; or the placed collision data's body instead.
#include <gtest/gtest.h>

#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Physics/TPhysicsShapeCache.h"
#include "game/Collision/ACollisionCommon.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityPhysicsData.h"
#include "game/Entities/APropTurret/APropTurret.h"
#include "tests/game/Entities/ScriptProps/ScriptPropTestSupport.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/CollisionModelBuilder.h"
#include "tools/formats/EntityDataBuilder.h"
#include "tools/formats/ModelWriter.h"

namespace {

using namespace ScriptPropTest;

// Adds the turret's own model to the models the base fixture has loaded, so a turret made with
// "Mesh" set to "turret.txs" finds it. The file is built in memory, with the collision meshes
// stored beside a single default render mesh.
class APropTurretBodyTest : public ScriptPropFixture
{
protected:
	void SetUp() override
	{
		ScriptPropFixture::SetUp();
		VarenFormats::CollisionModelBuilder oCollision;
		// With half extents 0.5, 2, 0.5 and a centre at y -2, each box runs from y -4 to 0. The x
		// centres 0, 2 and 4 leave a gap of 1 between neighbours (0.5 to 1.5, 2.5 to 3.5), so the
		// meshes stay separate.
		const float afHalf[3] = {0.5f, 2.0f, 0.5f};
		for (float fX : {0.0f, 2.0f, 4.0f}) {
			const float afCentre[3] = {fX, -2.0f, 0.0f};
			oCollision.m_vecModels.push_back(VarenFormats::CollisionModelBuilder::Box(afHalf, afCentre, "metal"));
		}
		VarenFormats::ModelWriter oWriter;
		oWriter.SetModelName("turret.txs");
		oWriter.SetLibraryName("turret.txs");
		oWriter.SetCollision(oCollision.Build());
		VarenFormats::ModelWriter::LODDesc oLOD;
		oLOD.m_vecMeshes = {VarenFormats::ModelWriter::MeshDesc()};
		oWriter.Model({oLOD});
		ASSERT_NE(m_oContainers.LoadAndInit(oWriter.Finish()), nullptr);
	}
};

TEST_F(APropTurretBodyTest, EachCollisionMeshBecomesAGlassCapsule)
{
	// Make runs OnCreate and then ReadParams, so the turret has read its mesh name before the
	// collision instance is asked for.
	APropTurret& rTurret = Make<APropTurret>({P::Text("Mesh", "turret.txs")});
	ACollisionInstance2* pCollision = rTurret.GetCollisionInstance();
	ASSERT_NE(pCollision, nullptr);
	ASSERT_EQ(pCollision->GetNumBodies(), 3);
	for (TINT i = 0; i < pCollision->GetNumBodies(); i++) {
		SCOPED_TRACE(i);
		const Varen::TPhysicsObjectContainer* pBody = pCollision->GetBodyInfo(i).m_pBody;
		ASSERT_NE(pBody, nullptr);
		// The cast below holds only for a compound shape, so a different type has to end the test
		// here.
		ASSERT_EQ(pBody->m_uiShapeType, Varen::TPhysicsObjectContainer::SHAPE_CSG);
		const Varen::TCSGCompound& rChildren = *static_cast<const Varen::TCSGCompound*>(pBody->m_pShapeData);
		ASSERT_EQ(rChildren.Size(), 1);
		EXPECT_EQ(rChildren[0]->m_pShape->m_iShapeType, Varen::TShapeBaseClass::SHAPE_CAPSULE);
		// Axis 2 of the capsule's placement must be upright: the box is 4 high but only 1 wide and
		// deep.
		EXPECT_EQ(rChildren[0]->m_oPlacement.AsBasisVector4(2).y, 1.0f) << "along the mesh's height";
		EXPECT_EQ(pBody->m_uiSurfaceFlags, TUINT32(ACollisionCommon::SURFACE_Glass));
		EXPECT_EQ(pBody->m_fFriction, 0.0f);
	}
}

// A turret placed with collision data takes its body from it, described by the head of the
// turret's record; the model's collision meshes make no collision instance then.
TEST_F(APropTurretBodyTest, PlacedCollisionDataMakesTheBodyAndTheModelMakesNone)
{
	GameTest::ContainerFiles oFiles;
	// Every file of the entity data gets built, but only the entity data file carries a type; the
	// others stay empty.
	for (TINT i = 0; i < AEntityData::FILE_Count; i++) {
		VarenFormats::EntityDataBuilder oBuilder;
		if (i == AEntityData::FILE_EntityData) oBuilder.m_vecTypes = {VarenFormats::MakePhysicsType("APropTurret", "turret")};
		oFiles.Add(AEntityData::GetFileName(AEntityData::FILE(i)), oBuilder.Build());
	}
	struct LoadedData : AEntityData
	{
		// Unloads on any way out of the test, including an early return from a failed ASSERT.
		~LoadedData() { Unload(); }
	} oData;
	ASSERT_TRUE(oData.Load());
	// The sixteen numbers are an unrotated placement whose last row moves the sphere to y -1.5.
	const VarenFormats::PlacedEntityBuilder::Shape oSphere{TINT32(AEntityShapeCode::Sphere), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1.5f, 0, 1}, {1.5f, 0, 0}};
	APropTurret& rTurret = Make<APropTurret>({P::Text("Mesh", "turret.txs"), P::Physics("Collision", 0x1, {oSphere})});
	// The same model gave three bodies in the test above, so null here comes from the placed data
	// alone.
	EXPECT_EQ(rTurret.GetCollisionInstance(), nullptr);
	const AEntityPhysicsData* pBody = rTurret.GetPhysicsData();
	ASSERT_NE(pBody, nullptr);
	ASSERT_NE(pBody->m_pBody, nullptr);
	EXPECT_EQ(pBody->m_pBody->m_uiShapeType, Varen::TPhysicsObjectContainer::SHAPE_SPHERE);
	EXPECT_NE(pBody->m_pPhysicsMover, nullptr);
}

} // namespace
