/*
 * Tests how bodies get their flags, motion types and shapes, and how they then behave in the
 * simulation. The usual path is CreatePOC, a shape setter, Solid for the collision filter and
 * AddBody; RunSeconds then advances time and the result is read from the body's m_pTransform.
 * Since "up" is -y, a body resting on a floor at y = 0 ends at minus its outer half height, and
 * falling makes y grow. AssertCapture objects check that refused input is reported, and counts
 * from TPhysicsShapeCache show whether shape nodes are released.
 */
#include <gtest/gtest.h>

#include <vector>

#include <btBulletCollisionCommon.h>

#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "platform/physics/KitRigidBody.h"
#include "platform/physics/KitShape.h"
#include "tests/engine/Physics/PhysicsTestFixture.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;
using VarenTest::AssertCapture;
using VarenTest::PhysicsTest;

namespace {

// Half extents as Bullet sees them, margin included. Returning the upper corner alone is enough
// only for a shape centred on its origin, where the box is symmetric.
btVector3 OuterHalfExtents(const PhysicsKit::KitShape* a_pShape)
{
	btVector3 vMin, vMax;
	a_pShape->GetBulletShape()->getAabb(btTransform::getIdentity(), vMin, vMax);
	return vMax;
}

TEST_F(PhysicsTest, CreationFlagsFollowMotionTypeAndQuality)
{
	struct Case
	{
		TINT m_iMotion, m_iQuality;
		TUINT16 m_uiFlags;
		TINT m_iKitMotion, m_iKitQuality;
	} aCases[] = {
	    {TPhysicsManager::MotionType_Static, 1, 0x6, 7, 0},
	    {TPhysicsManager::MotionType_Keyframed, 1, 0x2, 6, 1},
	    {TPhysicsManager::MotionType_KeyframedReporting, 1, 0x802, 6, 9},
	    {TPhysicsManager::MotionType_Dynamic, 0, 0x8, 2, 2},
	    {TPhysicsManager::MotionType_Dynamic, 1, 0x0, 1, 4},
	    {TPhysicsManager::MotionType_Dynamic, 2, 0x2000, 1, 5},
	};
	for (const Case& c : aCases) {
		TPhysicsObjectContainer* pBody = m_pManager->CreatePOC(At(0, 0, 0), nullptr, c.m_iMotion, c.m_iQuality);
		EXPECT_EQ(pBody->m_flags, c.m_uiFlags) << c.m_iMotion << "/" << c.m_iQuality;
		EXPECT_EQ(TPhysicsManager::GetKitMotionType(pBody, c.m_iMotion), c.m_iKitMotion);
		EXPECT_EQ(TPhysicsManager::GetKitQualityType(pBody, c.m_iMotion), c.m_iKitQuality);
	}
	TPhysicsObjectContainer* pTrigger = m_pManager->CreateTriggerPOC(At(0, 0, 0), nullptr);
	EXPECT_EQ(pTrigger->m_flags, 0x86);
	// The trigger has the static flags 0x6 plus 0x80. Those flags outweigh the motion type passed
	// below: asking with MotionType_Dynamic still gives 7, the static result.
	EXPECT_EQ(TPhysicsManager::GetKitMotionType(pTrigger, TPhysicsManager::MotionType_Dynamic), 7);

	AssertCapture oCapture;
	TMatrix44 oScaled = TMatrix44::IDENTITY;
	// Stretching one axis is enough to break the unit scale that CreatePOC asserts.
	oScaled.Scale(2, 1, 1);
	m_pManager->CreatePOC(&oScaled, nullptr, TPhysicsManager::MotionType_Dynamic, 1);
	EXPECT_TRUE(oCapture.Saw("HasUnitScale"));
}

// What a body was created as limits what it can become. The keyframed body refuses to turn dynamic
// and the static one refuses to turn keyframed, both keeping their old type, while the body
// created dynamic goes to keyframed, back to dynamic and on to static.
TEST_F(PhysicsTest, MotionTypeChangesFollowTheCreationType)
{
	AssertCapture oCapture;
	TPhysicsObjectContainer* pKey = Sphere(TPhysicsManager::MotionType_Keyframed, 0, 0, 0);
	m_pManager->SetMotionType(pKey, TPhysicsManager::MotionType_Dynamic);
	EXPECT_EQ(pKey->m_uiMotionType, TPhysicsManager::MotionType_Keyframed);
	EXPECT_TRUE(oCapture.Saw("a_eMotionType != TPhysicsManager::MotionType_Dynamic"));

	TPhysicsObjectContainer* pFixed = Sphere(TPhysicsManager::MotionType_Static, 0, 0, 0);
	m_pManager->SetMotionType(pFixed, TPhysicsManager::MotionType_Keyframed);
	EXPECT_EQ(pFixed->m_uiMotionType, TPhysicsManager::MotionType_Static);

	TPhysicsObjectContainer* pBall = Sphere(TPhysicsManager::MotionType_Dynamic, 0, -3, 0);
	m_pManager->AddBody(pBall);
	m_pManager->SetMotionType(pBall, TPhysicsManager::MotionType_KeyframedReporting);
	// The mask 0x806 picks out the motion bits 0x800, 0x4 and 0x2, so other flags do not disturb
	// the check. 0x802 is the keyframed reporting pattern, and 0 further down is the dynamic one.
	EXPECT_EQ(pBall->m_flags & 0x806, 0x802);
	// The change has to move the body to another list as well: it heads list 1 while keyframed,
	// list 3 while dynamic and list 0 once static.
	EXPECT_EQ(m_pManager->GetFirstBody(1), pBall);
	EXPECT_EQ(pBall->m_body->GetMotionType(), PhysicsKit::KITMOTION_KEYFRAMED);
	RunSeconds(0.5f);
	EXPECT_FLOAT_EQ(pBall->m_pTransform->GetTranslation().y, -3.0f); // keyframed: gravity does not move it

	m_pManager->SetMotionType(pBall, TPhysicsManager::MotionType_Dynamic);
	EXPECT_EQ(pBall->m_flags & 0x806, 0);
	EXPECT_EQ(m_pManager->GetFirstBody(3), pBall);
	RunSeconds(0.5f);
	// Down is +y, so a larger y means that gravity has taken hold again.
	EXPECT_GT(pBall->m_pTransform->GetTranslation().y, -3.0f);

	// A body re-entering the simulation is rebuilt with its current motion type.
	m_pManager->SetMotionType(pBall, TPhysicsManager::MotionType_Static);
	m_pManager->RemoveBody(pBall);
	m_pManager->AddBody(pBall);
	EXPECT_EQ(pBall->m_body->GetMotionType(), PhysicsKit::KITMOTION_FIXED);
	EXPECT_EQ(m_pManager->GetFirstBody(0), pBall);
}

TEST_F(PhysicsTest, VelocitySettersIgnoreTinyChangesAndSleepingBodiesStayAsleep)
{
	Floor();
	TPhysicsObjectContainer* pBall = Sphere(TPhysicsManager::MotionType_Dynamic, 0, -0.5f, 0);
	// Filled with 9s so that the check below shows each component being written, even for a body
	// that has not been added yet.
	TVector4 vOut(9, 9, 9, 9);
	m_pManager->GetLinearVelocity(pBall, vOut);
	EXPECT_TRUE(vOut.IsEqual(TVector4(0, 0, 0, 1)));
	TPhysicsManager::SetLinearVelocity(pBall, TVector4(5, 0, 0, 0)); // out of the simulation: nothing

	m_pManager->AddBody(pBall);
	// The ball starts in contact with the floor, its centre one radius above it, so four seconds
	// are for it to settle and fall asleep.
	RunSeconds(4.0f);
	// The checks that follow mean nothing on a body that is still awake, so the test stops here if
	// it is.
	ASSERT_FALSE(pBall->m_body->IsActive());
	// Components of 0.0009 are too small a change to count, so the sleeping body is not woken. The
	// 0.5 below is large enough, wakes it and is stored.
	TPhysicsManager::SetLinearVelocity(pBall, TVector4(0.0009f, 0, -0.0009f, 0));
	EXPECT_FALSE(pBall->m_body->IsActive());
	TPhysicsManager::SetLinearVelocity(pBall, TVector4(0.5f, 0, 0, 0));
	EXPECT_TRUE(pBall->m_body->IsActive());
	m_pManager->GetLinearVelocity(pBall, vOut);
	EXPECT_FLOAT_EQ(vOut.x, 0.5f);
	// The velocity was set with w = 0, but the getter reports w as 1.
	EXPECT_EQ(vOut.w, 1.0f);
}

// The setters store less than they are given, because the built shape gets a skin around it.
// Sphere and capsule radii shrink by 0.025 (0.5 becomes 0.475); box half extents, the cylinder's
// radius and its height shrink by 0.05. Sizes too small to reduce are stored unchanged, such as
// radius 0.02 or half extent 0.05. Bounding radii come from the stored sizes: the capsule gives 2
// / 2 + 0.475 = 1.475, the cylinder 1.95 / 2 + 0.45 = 1.425.
TEST_F(PhysicsTest, ShapeSettersLeaveRoomForTheKitSkin)
{
	struct Case
	{
		const char* m_szName;
		void (*m_fnSet)(TPhysicsObjectContainer*);
		TFLOAT m_fStored[3];
		TFLOAT m_fRadius;
	} aCases[] = {
	    {"sphere 0.02", [](TPhysicsObjectContainer* b) { TPhysicsManager::SetSphereShape(b, 0.02f); }, {0.02f}, 0.02f},
	    {"sphere 0.5", [](TPhysicsObjectContainer* b) { TPhysicsManager::SetSphereShape(b, 0.5f); }, {0.475f}, 0.475f},
	    {"capsule r 0.04", [](TPhysicsObjectContainer* b) { TPhysicsManager::SetCapsuleShape(b, 2, 0.04f); }, {2, 0.04f}, 1.04f},
	    {"capsule r 0.5", [](TPhysicsObjectContainer* b) { TPhysicsManager::SetCapsuleShape(b, 2, 0.5f); }, {2, 0.475f}, 1.475f},
	    {"cylinder", [](TPhysicsObjectContainer* b) { TPhysicsManager::SetCylinderShape(b, 2, 0.5f); }, {1.95f, 0.45f}, 1.425f},
	    {"box", [](TPhysicsObjectContainer* b) { TPhysicsManager::SetBoxShape(b, TVector4(1, 0.05f, 0.2f, 1)); },
	     {0.95f, 0.05f, 0.15f}, TVector4(0.95f, 0.05f, 0.15f, 0).Magnitude()},
	};
	for (const Case& c : aCases) {
		TPhysicsObjectContainer* pBody = m_pManager->CreatePOC(At(0, 0, 0), nullptr, TPhysicsManager::MotionType_Dynamic, 1);
		c.m_fnSet(pBody);
		const TShapeBaseClass* pData = static_cast<const TShapeBaseClass*>(pBody->m_pShapeData);
		// Zeroed so that unused slots equal those of the table, where fields without an
		// initialiser are zero too. A sphere thus compares {0.475, 0, 0} on both sides.
		TFLOAT afStored[3] = {};
		// The type tag decides which derived struct the shape data may be cast to, so it has to be
		// read first. The default branch stands for the box, the one remaining shape in the table.
		switch (pData->m_iShapeType) {
			case TShapeBaseClass::SHAPE_SPHERE: afStored[0] = static_cast<const TSphereData*>(pData)->m_fRadius; break;
			case TShapeBaseClass::SHAPE_CAPSULE:
				afStored[0] = static_cast<const TCapsuleData*>(pData)->m_fHeight;
				afStored[1] = static_cast<const TCapsuleData*>(pData)->m_fRadius;
				break;
			case TShapeBaseClass::SHAPE_CYLINDER:
				afStored[0] = static_cast<const TCylinderData*>(pData)->m_fHeight;
				afStored[1] = static_cast<const TCylinderData*>(pData)->m_fRadius;
				break;
			default: {
				const TVector4& v = static_cast<const TBoxData*>(pData)->m_vHalfExtents;
				afStored[0] = v.x, afStored[1] = v.y, afStored[2] = v.z;
				EXPECT_EQ(v.w, 1.0f);
			}
		}
		for (TINT i = 0; i < 3; i++) EXPECT_FLOAT_EQ(afStored[i], c.m_fStored[i]) << c.m_szName;
		EXPECT_FLOAT_EQ(pBody->m_fBoundingRadius, c.m_fRadius) << c.m_szName;
	}
}

TEST_F(PhysicsTest, BuiltShapesHaveTheOuterSizesAskedFor)
{
	TPhysicsObjectContainer* pBox = m_pManager->CreatePOC(At(0, 0, 0), nullptr, TPhysicsManager::MotionType_Static, 1);
	TPhysicsManager::SetBoxShape(pBox, TVector4(1, 0.05f, 0.2f, 1));
	m_pManager->AddBody(pBox);
	// The skin brings back what the setter took off: 0.95 + 0.05 = 1.0 along x and 0.15 + 0.05 =
	// 0.2 along z.
	btVector3 vOuter = OuterHalfExtents(pBox->m_geom);
	EXPECT_NEAR(vOuter.x(), 1.0f, 1e-5f);
	EXPECT_NEAR(vOuter.y(), 0.1f, 1e-5f); // 0.05 was too small to reduce
	EXPECT_NEAR(vOuter.z(), 0.2f, 1e-5f);
	// The user data must lead from the kit shape back to the body that owns it.
	EXPECT_EQ(pBox->m_geom->GetUserData(), pBox);
	EXPECT_EQ(pBox->m_geom->GetReferenceCount(), 2);

	TBoxData oBox;
	PhysicsKit::KitShape* pQuery = TPhysicsManager::CreateShape(oBox);
	EXPECT_NEAR(OuterHalfExtents(pQuery).x(), 1.0f, 1e-5f);
	// The caller holds a reference to the shape that CreateShape returned and has to release it.
	pQuery->RemoveReference();

	AssertCapture oCapture;
	TPlaneData oPlane;
	// Plane data cannot be turned into a kit shape here: the call reports once and returns null.
	EXPECT_EQ(TPhysicsManager::CreateShape(oPlane), nullptr);
	EXPECT_EQ(oCapture.Count(), 1u);
}

TEST_F(PhysicsTest, PrimitivesRestOnTheFloorAtTheirOuterSize)
{
	Floor();
	TMatrix44 oLying = TMatrix44::IDENTITY; // capsule and cylinder axes along x
	oLying.RotateY(TMath::HALF_PI);
	struct Case
	{
		const char* m_szName;
		TPhysicsObjectContainer* m_pBody;
		TFLOAT m_fRestY;
	} aCases[4];
	TFLOAT fX = -6.0f;
	// Builds one body and moves fX on by 4, which puts the four at x = -6, -2, 2 and 6, far enough
	// apart not to touch.
	auto Make = [&](const char* a_szName, TFLOAT a_fRestY, void (*a_fnShape)(TPhysicsObjectContainer*), TBOOL a_bLying) {
		TMatrix44* pMatrix = At(fX, -3, 0);
		if (a_bLying) {
			*pMatrix = oLying;
			// The assignment above also overwrote the translation, so the position has to be set
			// again.
			pMatrix->SetTranslation(TVector4(fX, -3, 0, 1));
		}
		fX += 4.0f;
		TPhysicsObjectContainer* pBody = m_pManager->CreatePOC(pMatrix, nullptr, TPhysicsManager::MotionType_Dynamic, 1);
		a_fnShape(pBody);
		m_pManager->AddBody(Solid(pBody));
		return Case{a_szName, pBody, a_fRestY};
	};
	aCases[0] = Make("sphere", -0.5f, [](TPhysicsObjectContainer* b) { TPhysicsManager::SetSphereShape(b, 0.5f); }, TFALSE);
	aCases[1] = Make("box", -0.3f, [](TPhysicsObjectContainer* b) { TPhysicsManager::SetBoxShape(b, TVector4(1, 0.3f, 0.6f, 0)); }, TFALSE);
	aCases[2] = Make("capsule", -0.4f, [](TPhysicsObjectContainer* b) { TPhysicsManager::SetCapsuleShape(b, 1.5f, 0.4f); }, TTRUE);
	aCases[3] = Make("cylinder", -0.5f, [](TPhysicsObjectContainer* b) { TPhysicsManager::SetCylinderShape(b, 2.0f, 0.5f); }, TTRUE);
	RunSeconds(4.0f);
	for (const Case& c : aCases) {
		// Lying on their sides, the capsule and cylinder rest at their radius, 0.4 and 0.5. The
		// sphere must rest at its outer 0.5, not at the stored 0.475.
		EXPECT_NEAR(c.m_pBody->m_pTransform->GetTranslation().y, c.m_fRestY, 0.03f) << c.m_szName;
	}
}

TEST_F(PhysicsTest, CompoundsSplitTheirMassAndRefuseANinthChild)
{
	Floor();
	TPhysicsObjectContainer* pDumbbell = m_pManager->CreatePOC(At(0, -3, 0), nullptr, TPhysicsManager::MotionType_Dynamic, 1);
	// The mass belongs to the whole compound. Once the body is built it must weigh 10, not 10 for
	// each child.
	pDumbbell->m_fMass = 10.0f;
	TMatrix44 oLeft = TMatrix44::IDENTITY, oRight = TMatrix44::IDENTITY;
	oLeft.SetTranslation(TVector4(-1, 0, 0, 1));
	oRight.SetTranslation(TVector4(1, 0, 0, 1));
	EXPECT_TRUE(TPhysicsManager::AddCSGSphere(pDumbbell, oLeft, 0.5f));
	EXPECT_TRUE(TPhysicsManager::AddCSGBox(pDumbbell, oRight, TVector4(0.5f, 0.5f, 0.5f, 0)));
	EXPECT_EQ(pDumbbell->m_uiShapeType, TPhysicsObjectContainer::SHAPE_CSG);
	// A child reaches as far as its offset plus its own radius. The box wins: 1 + |(0.45, 0.45,
	// 0.45)| is about 1.78, against 1.475 for the sphere.
	EXPECT_FLOAT_EQ(pDumbbell->m_fBoundingRadius, 1.0f + TVector4(0.45f, 0.45f, 0.45f, 0).Magnitude());
	m_pManager->AddBody(Solid(pDumbbell));
	EXPECT_FLOAT_EQ(pDumbbell->m_body->GetMass(), 10.0f);
	RunSeconds(4.0f);
	EXPECT_NEAR(pDumbbell->m_pTransform->GetTranslation().y, -0.5f, 0.05f);

	TPhysicsObjectContainer* pFull = m_pManager->CreatePOC(At(5, -3, 0), nullptr, TPhysicsManager::MotionType_Dynamic, 1);
	// Fills the compound to its capacity with equal spheres at x = 0, 1, 2 and so on.
	for (TINT i = 0; i < CSG_COMPOUND_CAPACITY; i++) {
		TMatrix44 oAt = TMatrix44::IDENTITY;
		oAt.SetTranslation(TVector4(TFLOAT(i), 0, 0, 1));
		EXPECT_TRUE(TPhysicsManager::AddCSGSphere(pFull, oAt, 0.25f));
	}
	// Counted before the refused call, so that a node taken for the extra child and not given back
	// would show.
	TINT iNodes = TPhysicsShapeCache::GetNumCached(TPhysicsObjectContainer::SHAPE_CSG);
	AssertCapture oCapture;
	TMatrix44 oNinth = TMatrix44::IDENTITY;
	oNinth.SetTranslation(TVector4(20, 0, 0, 1));
	EXPECT_FALSE(TPhysicsManager::AddCSGSphere(pFull, oNinth, 0.25f));
	EXPECT_EQ(oCapture.Count(), 1u);
	EXPECT_EQ(pFull->GetCSGCompound()->Size(), CSG_COMPOUND_CAPACITY);
	EXPECT_EQ(TPhysicsShapeCache::GetNumCached(TPhysicsObjectContainer::SHAPE_CSG), iNodes); // no node leaked
	// The refused child sits at x = 20, so a radius of 20 or more would mean that it had been
	// counted anyway.
	EXPECT_LT(pFull->m_fBoundingRadius, 20.0f);

	TINT iSpheres = TPhysicsShapeCache::GetNumCached(TShapeBaseClass::SHAPE_SPHERE);
	m_pManager->DestroyPOC(pFull);
	EXPECT_EQ(TPhysicsShapeCache::GetNumCached(TPhysicsObjectContainer::SHAPE_CSG), iNodes - CSG_COMPOUND_CAPACITY);
	// The compound gives back one CSG node per child, but the sphere count drops by just one,
	// because the equal spheres of radius 0.25 share a single cached shape.
	EXPECT_EQ(TPhysicsShapeCache::GetNumCached(TShapeBaseClass::SHAPE_SPHERE), iSpheres - 1);
}

// A 20 x 20 floor of two triangles at y = 0.
struct FloorMesh
{
	TFLOAT m_afVertices[12] = {-10, 0, -10, 10, 0, -10, 10, 0, 10, -10, 0, 10};
	TINT32 m_aiIndices[6] = {0, 1, 2, 0, 2, 3};
};

// Bad tree data and bad indices are treated differently. With a corrupt TPhysicsMoppCodeInfo the
// mesh is still created, only without its code, and the reason is reported; an index outside the
// vertices makes Create return null.
TEST_F(PhysicsTest, MeshBodiesCollideAndCorruptDataIsRefused)
{
	FloorMesh oData;
	TUINT8 aCode[16] = {};
	struct Case
	{
		const char* m_szName;
		TPhysicsMoppCodeInfo m_oInfo;
		const char* m_szReport;
	} aCorrupt[] = {
	    {"offset", {TVector4(2e9f, 0, 0, 0), 16, aCode}, "bHeader"},
	    {"nan offset", {TVector4(0, NAN, 0, 0), 16, aCode}, "bHeader"},
	    {"size", {TVector4(0, 0, 0, 0), 20000000, aCode}, "byteCodeSize < 10000000"},
	    {"no code", {TVector4(0, 0, 0, 0), 16, nullptr}, "bCode"},
	};
	for (const Case& c : aCorrupt) {
		AssertCapture oCapture;
		TPhysicsMeshContainer* pMesh = TPhysicsMeshContainer::Create(oData.m_afVertices, 4, oData.m_aiIndices, 2, &c.m_oInfo);
		ASSERT_NE(pMesh, nullptr) << c.m_szName;
		EXPECT_EQ(pMesh->GetMoppCode(), nullptr) << c.m_szName;
		EXPECT_TRUE(oCapture.Saw(c.m_szReport)) << c.m_szName;
		delete pMesh;
	}

	AssertCapture oCapture;
	// Four vertices allow indices 0 to 3, so the final 4 is out of range.
	TINT32 aiBad[6] = {0, 1, 2, 0, 2, 4};
	EXPECT_EQ(TPhysicsMeshContainer::Create(oData.m_afVertices, 4, aiBad, 2, nullptr), nullptr);
	EXPECT_EQ(oCapture.Count(), 1u);

	TPhysicsMoppCodeInfo oGood = {TVector4(-10, -1, -10, 1), 16, aCode};
	TPhysicsMeshContainer* pMesh = TPhysicsMeshContainer::Create(oData.m_afVertices, 4, oData.m_aiIndices, 2, &oGood);
	// The mesh keeps the pointer it was given, not a copy, so oGood has to live as long as the
	// mesh uses it.
	EXPECT_EQ(pMesh->GetMoppCode(), &oGood);
	// The farthest vertex is a corner such as (10, 0, 10), at sqrt(100 + 100), about 14.14.
	EXPECT_FLOAT_EQ(pMesh->GetBoundingRadius(), TMath::Sqrt(200.0f));
	TPhysicsObjectContainer* pGround = m_pManager->CreatePOC(At(0, 0, 0), nullptr, TPhysicsManager::MotionType_Static, 1);
	TPhysicsManager::SetMeshShape(pGround, pMesh);
	m_pManager->AddBody(Solid(pGround));
	// With x equal to z the ball comes down exactly on the diagonal edge that the two triangles
	// share.
	TPhysicsObjectContainer* pBall = Sphere(TPhysicsManager::MotionType_Dynamic, 2, -3, 2);
	m_pManager->AddBody(pBall);
	RunSeconds(3.0f);
	EXPECT_NEAR(pBall->m_pTransform->GetTranslation().y, -0.5f, 0.08f);
	m_pManager->RemoveBody(pGround);
	EXPECT_EQ(oCapture.Count(), 1u); // the shared tree's references add up
	m_pManager->DestroyPOC(pGround);
	// The mesh goes last, after the body whose shape was set from it.
	delete pMesh;
}

// Under the game's gravity, fast bodies of the default (moving) quality meet a floor with no
// thickness and a thin box floor instead of passing through them between two steps, and rest
// on each at their outer size, as bodies set down gently do: a mesh has no convex radius.
TEST_F(PhysicsTest, FallingBodiesLandOnMeshAndBoxFloorsFromAnyHeight)
{
	// SetUp has already created the manager without any InitData, so it is destroyed and created
	// again with the stronger gravity.
	m_pManager->Destroy();
	TPhysicsManager::InitData oData;
	oData.m_vGravity = TVector4(0, 80, 0, 1);
	m_pManager->Create(&oData);

	TFLOAT afVertices[12] = {-60, 0, -60, 60, 0, -60, 60, 0, 60, -60, 0, 60};
	TINT32 aiIndices[6] = {0, 1, 2, 0, 2, 3};
	TPhysicsMeshContainer* pMesh = TPhysicsMeshContainer::Create(afVertices, 4, aiIndices, 2, nullptr);
	ASSERT_NE(pMesh, nullptr);
	// Floors side by side along z, each with its top at y = 0 ("up" is -y).
	TPhysicsObjectContainer* pMeshFloor = m_pManager->CreatePOC(At(0, 0, -30), nullptr, TPhysicsManager::MotionType_Static, 1);
	TPhysicsManager::SetMeshShape(pMeshFloor, pMesh);
	m_pManager->AddBody(Solid(pMeshFloor));
	// The centre lies 0.25 below y = 0 and the half height is 0.25, which puts the top exactly at
	// 0.
	TPhysicsObjectContainer* pBoxFloor = m_pManager->CreatePOC(At(0, 0.25f, 30), nullptr, TPhysicsManager::MotionType_Static, 1);
	TPhysicsManager::SetBoxShape(pBoxFloor, TVector4(60, 0.25f, 25, 0));
	m_pManager->AddBody(Solid(pBoxFloor));

	struct Case
	{
		const char* m_szBody;
		const char* m_szFloor;
		TFLOAT m_fHeight;
		TFLOAT m_fRestY;
		TPhysicsObjectContainer* m_pBody;
	};
	std::vector<Case> vecCases;
	// Two floors, four heights and two shapes make 16 bodies. With a step of 6 they run from x =
	// -45 to x = 45, so that no two land on each other.
	TFLOAT fX = -45.0f;
	for (TFLOAT fFloorZ : {-30.0f, 30.0f}) {
		for (TFLOAT fHeight : {0.01f, 25.0f, 60.0f, 400.0f}) {
			for (TBOOL bBox : {TFALSE, TTRUE}) {
				TFLOAT fHalf = bBox ? 1.0f : 0.5f;
				TPhysicsObjectContainer* pBody =
				    m_pManager->CreatePOC(At(fX, -fHeight - fHalf, fFloorZ), nullptr, TPhysicsManager::MotionType_Dynamic, 1);
				if (bBox)
					TPhysicsManager::SetBoxShape(pBody, TVector4(1, 1, 1, 0));
				else
					TPhysicsManager::SetSphereShape(pBody, 0.5f);
				m_pManager->AddBody(Solid(pBody));
				vecCases.push_back({bBox ? "box" : "sphere", fFloorZ < 0 ? "mesh" : "box", fHeight, -fHalf, pBody});
				fX += 6.0f;
			}
		}
	}
	// Without damping, a fall of 400 at 80 per second squared takes sqrt(2 * 400 / 80), about 3.2
	// s, which leaves time to settle. It ends at about 253 per second, or 4.2 per step, far more
	// than the box floor's thickness of 0.5.
	RunSeconds(6.0f);
	for (const Case& c : vecCases) {
		EXPECT_NEAR(c.m_pBody->m_pTransform->GetTranslation().y, c.m_fRestY, 0.005f)
		    << c.m_szBody << " dropped " << c.m_fHeight << " onto the " << c.m_szFloor << " floor";
	}
	// The manager goes before the mesh, whose floor body it still holds. TearDown then finds it no
	// longer initialised and skips its own Destroy.
	m_pManager->Destroy();
	delete pMesh;
}

} // namespace
