/*
 * Turns a model's collision records, or a terrain collision description, into physics bodies and
 * keeps those bodies in step with the instance that owns them. A build method checks the records,
 * fills an array of body entries, sets layers, test masks and surfaces, and attaches movers; a
 * constraint can then join two bodies that descriptions have already built. Once built,
 * UpdateTransform writes the entries' world matrices, UpdateBodies passes them to the physics, and
 * AddToSimulation and RemoveFromSimulation switch the bodies in and out. Set the terrain owner
 * before building, because its flags decide which models are built and on which layers.
 */
#include "game/Collision/ACollisionInstance2.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsConstraintContainer.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Render/TMaterial.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TModel.h"
#include "engine/Varen/TUtil.h"
#include "game/Collision/ACollisionCommon.h"
#include "game/Collision/ACollisionData.h"
#include "game/Collision/ACollisionInstanceMover.h"
#include "game/Collision/ACollisionInstanceResponder.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Terrain2/TerrainTypes.h"

namespace TMath = Varen::TMath;
using Varen::TMatrix44;
using Varen::TPhysicsConstraintContainer;
using Varen::TPhysicsManager;
using Varen::TPhysicsMeshContainer;
using Varen::TPhysicsObjectContainer;
using Varen::TShapeBaseClass;
using Varen::TVector4;
using namespace ACollisionCommon;

namespace {

constexpr TINT WORLD_GAMEPLAY = 0;
constexpr TINT WORLD_RENDER = 1;
// A floor for dynamic bodies: a described mass of 1000 becomes 50000. Static and keyframed bodies
// built from a description get exactly this mass.
constexpr TFLOAT DESCRIPTION_MIN_MASS = 50000.0f;
constexpr TFLOAT KMH_PER_UNIT_PER_SECOND = 3.6f;
// Allowed difference of a basis row's length from 1: a row of length 1.005 counts as unscaled, one
// of 1.02 does not.
constexpr TFLOAT SCALE_TOLERANCE = 0.01f;
// The top byte of a filter word, kept when a mesh entry is given a new layer and test mask.
constexpr TUINT32 FILTER_GROUP_BITS = 0xFF000000u;
constexpr TUINT32 LAYER_BITS = 0xFFFu;
constexpr TUINT32 TEST_FLAGS_SHIFT = 12;

// Judges by the first material's name, so the model must have passed SoundModel before it is
// asked.
TBOOL IsRenderSurface(const ACollisionModel& a_rModel)
{
	return GetSurfaceType(a_rModel.GetSurfaceName()) == SURFACE_Render;
}

void SetContact(TPhysicsObjectContainer* a_pBody, TUINT32 a_uiSurface)
{
	GetSurfaceContact(a_uiSurface, a_pBody->m_fFriction, a_pBody->m_fRestitution);
}

// Looks at the meshes of LOD 0 alone and compares the whole name, case included. Meshes without a
// material and materials without a name are passed over.
TBOOL HasHotplateMaterial(const Varen::TModel* a_pModel)
{
	Varen::TModelLOD& rLOD = const_cast<Varen::TModel*>(a_pModel)->GetLOD(0);
	for (TINT i = 0; i < rLOD.GetMeshCount(); i++) {
		const Varen::TMesh* pMesh = rLOD.GetMeshes()[i];
		const Varen::TMaterial* pMaterial = pMesh != TNULL ? pMesh->GetMaterial() : TNULL;
		if (pMaterial != TNULL && pMaterial->GetName() != TNULL && std::strcmp(pMaterial->GetName(), "hotplate") == 0)
			return TTRUE;
	}
	return TFALSE;
}

// Divides each basis row by its length when any of them is not of unit length.
void RemoveScale(TMatrix44& a_rMatrix)
{
	// The three lengths are measured before anything is divided, since one scaled row sends them
	// all through the division. Rows of length 2, 1 and 1 are divided by 2, 1 and 1; the
	// translation row is not touched.
	TFLOAT afLengths[3];
	TBOOL bScaled = TFALSE;
	for (TINT i = 0; i < 3; i++) {
		afLengths[i] = a_rMatrix.AsBasisVector4(i).Magnitude();
		bScaled |= TMath::Abs(afLengths[i] - 1.0f) > SCALE_TOLERANCE;
	}
	if (!bScaled) return;
	for (TINT i = 0; i < 3; i++) {
		// A row shrunk to nothing stays as it is rather than becoming NaN.
		if (afLengths[i] > 0.0f) a_rMatrix.AsBasisVector4(i).Divide(afLengths[i]);
	}
}

// The rows moved so that local z, the engine's capsule and cylinder axis, runs along old y.
TMatrix44 AlongLocalY(const TMatrix44& a_rMatrix)
{
	// Starting from a copy keeps the translation. The rows are then read from the untouched
	// source, and because they move in a cycle (z, x, y become x, y, z) a right-handed basis stays
	// right-handed.
	TMatrix44 mOut = a_rMatrix;
	mOut.AsBasisVector4(0) = a_rMatrix.AsBasisVector4(2);
	mOut.AsBasisVector4(1) = a_rMatrix.AsBasisVector4(0);
	mOut.AsBasisVector4(2) = a_rMatrix.AsBasisVector4(1);
	return mOut;
}

// Translates the physics' motion type into this class's flag. Both keyframed types give the same
// flag, and a type not named here counts as static.
TINT BodyFlagOf(const TPhysicsObjectContainer* a_pBody)
{
	switch (a_pBody->m_uiMotionType) {
	case TPhysicsManager::MotionType_Dynamic: return ACollisionInstance2::FLAG_Dynamic;
	case TPhysicsManager::MotionType_Keyframed:
	case TPhysicsManager::MotionType_KeyframedReporting: return ACollisionInstance2::FLAG_Keyframed;
	default: return ACollisionInstance2::FLAG_Static;
	}
}

void LogRefusedDescription(const TCHAR* a_szReason)
{
	Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Collision description refused: %s", a_szReason);
}

} // namespace

// The null body array and null constraint are what the build methods test to see that nothing has
// been built yet.
ACollisionInstance2::ACollisionInstance2()
    : m_pModelInstance(TNULL), m_pTerrainInstance(TNULL), m_pModel(TNULL), m_pModelVRB(TNULL), m_iNumPhysicsObjects(0),
      m_pBodies(TNULL), m_iNumAllocated(0), m_uiFlags(0), m_pConstraint(TNULL), m_pResponder(TNULL), m_pDescription(TNULL)
{}

// Takes things down in the reverse of their dependence: constraint, then for each body its mover,
// the body and its mesh, and last the array whose entries the bodies were created with.
ACollisionInstance2::~ACollisionInstance2()
{
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	if (m_pConstraint != TNULL) {
		// The constraint points at both of its bodies, so it goes while they still exist.
		rPhysics.RemoveConstraint(m_pConstraint);
		rPhysics.DestroyConstraint(m_pConstraint);
	}
	// A constraint made later must not find the body in the description.
	if (m_pDescription != TNULL && m_iNumPhysicsObjects > 0 && m_pDescription->m_pRuntimeBody.Get() == m_pBodies[0].m_pBody)
		m_pDescription->m_pRuntimeBody = TNULL;
	// Counting built bodies is enough: the build methods raise the count just for entries that got
	// a body, and entries past it hold nothing to release.
	for (TINT i = 0; i < m_iNumPhysicsObjects; i++) {
		BodyInfo& rInfo = m_pBodies[i];
		if (rInfo.m_pBody == TNULL) continue;
		// The mover was made for this body and is registered with the physics, so it is
		// unregistered before it is deleted, and both happen before the body goes.
		if (rInfo.m_pInstanceMover != TNULL) {
			rPhysics.RemoveCustomMover(rInfo.m_pInstanceMover);
			delete rInfo.m_pInstanceMover;
			rInfo.m_pInstanceMover = TNULL;
		}
		if (rInfo.m_pBody->IsInSimulation()) rPhysics.RemoveBody(rInfo.m_pBody);
		rPhysics.DestroyBody(rInfo.m_pBody);
		// The body's shape refers to the mesh, so the mesh outlives the body.
		TPhysicsMeshContainer::Destroy(rInfo.m_pMesh);
		rInfo.m_pBody = TNULL;
		rInfo.m_pMesh = TNULL;
		rInfo.m_oWorld = TMatrix44::IDENTITY;
		rInfo.m_oLocal = TMatrix44::IDENTITY;
	}
	delete[] m_pBodies;
	// The responder was handed to a body by SetResponder, so it is deleted after the bodies are
	// gone.
	delete m_pResponder;
	if (IsLinked()) Remove();
}

// Stores the pointers without taking ownership. Call it before Create or CreateFromCollisionData,
// which read the terrain instance's flags while they build.
void ACollisionInstance2::SetOwner(Varen::TModelInstance* a_pModelInstance, TerrainTypes::Instance* a_pTerrainInstance)
{
	m_pModelInstance = a_pModelInstance;
	m_pTerrainInstance = a_pTerrainInstance;
}

// The index counts built bodies, not the model's collision models. If model 1 of 0, 1 and 2 was
// refused, body 1 carries m_iModel 2.
ACollisionInstance2::BodyInfo& ACollisionInstance2::GetBodyInfo(TINT a_iIndex)
{
	TASSERT(a_iIndex >= 0 && a_iIndex < m_iNumPhysicsObjects);
	return m_pBodies[a_iIndex];
}

// Makes room for the largest number of bodies the caller may build; the caller sets
// m_iNumPhysicsObjects itself. CreateBody receives the addresses of an entry's world matrix and
// owner, so entries must not move once bodies exist. The old pointer is overwritten, so m_pBodies
// must be null on entry.
void ACollisionInstance2::AllocateBodies(TINT a_iCount)
{
	m_pBodies = new BodyInfo[a_iCount];
	m_iNumAllocated = a_iCount;
	for (TINT i = 0; i < a_iCount; i++) {
		BodyInfo& rInfo = m_pBodies[i];
		rInfo.m_oWorld = TMatrix44::IDENTITY;
		rInfo.m_oLocal = TMatrix44::IDENTITY;
		rInfo.m_pBody = TNULL;
		rInfo.m_pMesh = TNULL;
		rInfo.m_oOwner = {ACollisionOwnerKind::Entity, TNULL};
		rInfo.m_pInstanceMover = TNULL;
		// -1 stands for a body that comes from no collision model; UpdateTransform and GetBodyKind
		// test for it.
		rInfo.m_iModel = -1;
	}
}

// One matching flag is enough. Without a terrain instance the answer is false.
TBOOL ACollisionInstance2::HasTerrainFlags(TUINT32 a_uiFlags) const
{
	return m_pTerrainInstance != TNULL && (m_pTerrainInstance->m_uiFlags & a_uiFlags) != 0;
}

// Not the opposite of HasTerrainFlags: without a terrain instance both are false. With several
// flags given, all of them must be clear.
TBOOL ACollisionInstance2::IsTerrainWithout(TUINT32 a_uiFlags) const
{
	return m_pTerrainInstance != TNULL && (m_pTerrainInstance->m_uiFlags & a_uiFlags) == 0;
}

// The gate in front of the model records: callers read names, bones or meshes just from what this
// returns. With a_bMesh the arrays of the mesh are checked as well. A refused record is logged and
// gives null, which callers treat as a model to skip.
const ACollisionModel* ACollisionInstance2::SoundModel(TINT a_iIndex, TBOOL a_bMesh) const
{
	const ACollisionModel* pModel = ACollisionModel::Of(m_pModel->GetCollisionModel(a_iIndex));
	const TCHAR* szReason = ACollisionDataCheck::CheckModel(m_pModelVRB, pModel, a_bMesh);
	if (szReason == TNULL) return pModel;
	Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Collision model %d of '%s' refused: %s", a_iIndex, m_pModel->GetName(), szReason);
	return TNULL;
}

// Sets the class for the body as a whole. Triangles of a mesh have entries of their own, which
// SetMeshEntryClass fills.
void ACollisionInstance2::SetBodyClass(TPhysicsObjectContainer* a_pBody, TUINT32 a_uiLayer, TUINT32 a_uiTestMask,
                                       TUINT32 a_uiSurface)
{
	TASSERT_SITE(a_pBody != TNULL, "POC != TNULL", "TASSERT");
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	rPhysics.SetCollisionLayer(a_pBody, a_uiLayer);
	rPhysics.SetCollisionTestFlags(a_pBody, a_uiTestMask);
	a_pBody->m_uiSurfaceFlags = a_uiSurface;
}

void ACollisionInstance2::SetMeshEntryClass(Varen::TPhysicsMeshMaterial& a_rEntry, TUINT32 a_uiLayer, TUINT32 a_uiTestMask,
                                            TUINT32 a_uiSurface)
{
	// Packs the layer into bits 0 to 11 and the test mask into bits 12 to 23, and keeps the group
	// in bits 24 to 31. A word of 0x05ABC123 given layer 0x010 and test mask 0x003 becomes
	// 0x05003010. Bits of either argument above the twelfth are dropped.
	a_rEntry.m_uiFilterInfo = (a_rEntry.m_uiFilterInfo & FILTER_GROUP_BITS) | ((a_uiTestMask & LAYER_BITS) << TEST_FLAGS_SHIFT) |
	                          (a_uiLayer & LAYER_BITS);
	a_rEntry.m_uiSurfaceFlags = a_uiSurface;
	GetSurfaceContact(a_uiSurface, a_rEntry.m_fFriction, a_rEntry.m_fRestitution);
}

// Takes the dynamic layer away from an instance without dynamic bodies, and puts it on the entity
// static layer if no static, water or force field layer is left. LAYER_Dynamic alone becomes
// LAYER_EntityStatic; LAYER_Dynamic with LAYER_Water becomes LAYER_Water. It reads m_uiFlags, so
// the new body's flag must be set before the call.
TUINT32 ACollisionInstance2::WithoutDynamicLayerRule(TUINT32 a_uiLayer) const
{
	if (m_uiFlags & FLAG_Dynamic) return a_uiLayer;
	a_uiLayer &= ~TUINT32(LAYER_Dynamic);
	if ((a_uiLayer & (LAYER_Static | LAYER_Water | LAYER_EntityStatic | LAYER_ForceField)) == 0) a_uiLayer |= LAYER_EntityStatic;
	return a_uiLayer;
}

// Leaves bodies outside the simulation alone, so a call made before AddToSimulation has no effect;
// AddToSimulation repeats it once the body is in.
void ACollisionInstance2::SleepBody(TPhysicsObjectContainer* a_pBody)
{
	if (TPhysicsObjectContainer::IsInSimulation(a_pBody)) ACollisionPhysics::Get().Sleep(a_pBody);
}

// Fits a primitive to the model's bounding box. Capsules and cylinders lie along the longest axis
// and take the middle half extent as radius. Half extents of 1, 4 and 2 give a cylinder along y
// with radius 2 and height 8, or a capsule with radius 2 and height 4.
ACollisionInstance2::PrimitiveShape ACollisionInstance2::BuildPrimitiveShape(TINT32 a_iShapeType, const ACollisionModel& a_rModel)
{
	PrimitiveShape oShape;
	const TVector4& h = a_rModel.m_vAABBHalfExtents;
	TASSERT_SITE(a_rModel.m_vAABBCentre.w == 1.0f, "a_pCollisionData->m_vAABBCentre.w == 1.0f", "TASSERT");
	oShape.m_oPlacement = TMatrix44::IDENTITY;
	oShape.m_oPlacement.SetTranslation(TVector4(a_rModel.m_vAABBCentre.x, a_rModel.m_vAABBCentre.y, a_rModel.m_vAABBCentre.z, 1.0f));
	// Boxes use the three half extents as they are. A requested sphere returns with the same
	// vector, and AddPrimitiveShape takes its x as the radius.
	oShape.m_vParams = h;
	switch (a_iShapeType) {
	case TShapeBaseClass::SHAPE_SPHERE: oShape.m_eType = TShapeBaseClass::SHAPE_SPHERE; return oShape;
	case TShapeBaseClass::SHAPE_CAPSULE:
	case TShapeBaseClass::SHAPE_CYLINDER: break;
	default: oShape.m_eType = TShapeBaseClass::SHAPE_BOX; return oShape;
	}
	const TFLOAT af[3] = {h.x, h.y, h.z};
	// Ties go to the earlier axis.
	TINT iLargest = 0;
	for (TINT i = 1; i < 3; i++)
		if (af[i] > af[iLargest]) iLargest = i;
	// The search starts at an axis that is not the largest. For a cube the largest is 0 and the
	// smallest 1, which still leaves three different indices.
	TINT iSmallest = iLargest == 0 ? 1 : 0;
	for (TINT i = 0; i < 3; i++)
		if (i != iLargest && af[i] < af[iSmallest]) iSmallest = i;
	// The axis indices 0, 1 and 2 add up to 3, so taking two of them away leaves the third.
	const TINT iMiddle = 3 - iLargest - iSmallest;
	const TFLOAT fRadius = af[iMiddle];
	TFLOAT fHeight = 2.0f * af[iLargest];
	oShape.m_eType = TShapeBaseClass::ShapeType(a_iShapeType);
	if (a_iShapeType == TShapeBaseClass::SHAPE_CAPSULE) {
		// The height of a capsule is that of its straight part: each cap adds one radius, so 8
		// with radius 2 leaves 4. When nothing is left, as for a cube, the shape becomes a sphere
		// of that radius.
		fHeight = TMath::Max(fHeight - 2.0f * fRadius, 0.0f);
		if (fHeight <= 0.0f) oShape.m_eType = TShapeBaseClass::SHAPE_SPHERE;
	}
	oShape.m_vParams = oShape.m_eType == TShapeBaseClass::SHAPE_SPHERE ? TVector4(fRadius, 0, 0, 0) : TVector4(fHeight, fRadius, 0, 0);
	// Local z, along which the engine lays capsules and cylinders, runs along the largest axis.
	const TMatrix44 mIdentity = TMatrix44::IDENTITY;
	// The rows are rotated in a cycle, which keeps the basis from being mirrored. When z is
	// already the longest axis the identity stands.
	TMatrix44& m = oShape.m_oPlacement;
	if (iLargest == 0) {
		m.AsBasisVector4(0) = mIdentity.AsBasisVector4(1);
		m.AsBasisVector4(1) = mIdentity.AsBasisVector4(2);
		m.AsBasisVector4(2) = mIdentity.AsBasisVector4(0);
	}
	else if (iLargest == 1) {
		m.AsBasisVector4(0) = mIdentity.AsBasisVector4(2);
		m.AsBasisVector4(1) = mIdentity.AsBasisVector4(0);
		m.AsBasisVector4(2) = mIdentity.AsBasisVector4(1);
	}
	return oShape;
}

// What the parameters mean depends on the type: radius in x for a sphere, height in x and radius
// in y for a capsule or cylinder, half extents for a box. An unnamed type becomes a box, as in
// BuildPrimitiveShape.
void ACollisionInstance2::AddPrimitiveShape(TPhysicsObjectContainer* a_pBody, const PrimitiveShape& a_rShape)
{
	const TVector4& p = a_rShape.m_vParams;
	switch (a_rShape.m_eType) {
	case TShapeBaseClass::SHAPE_SPHERE: TPhysicsManager::AddCSGSphere(a_pBody, a_rShape.m_oPlacement, p.x); break;
	case TShapeBaseClass::SHAPE_CAPSULE: TPhysicsManager::AddCSGCapsule(a_pBody, a_rShape.m_oPlacement, p.x, p.y); break;
	case TShapeBaseClass::SHAPE_CYLINDER: TPhysicsManager::AddCSGCylinder(a_pBody, a_rShape.m_oPlacement, p.x, p.y); break;
	default: TPhysicsManager::AddCSGBox(a_pBody, a_rShape.m_oPlacement, p); break;
	}
}

// Builds up to one body for each collision model, as a triangle mesh or a primitive. Here l runs
// over the models and k over the bodies built, and they part as soon as a model is skipped. Models
// with a bone, or on animated or moving terrain, become keyframed and use primitives; the others
// are static.
void ACollisionInstance2::Create(const Varen::TModel* a_pModel, const ACollisionOwner& a_rOwner, TBOOL a_bUseShapes,
                                 TINT32 a_iShapeTypeCount, const TINT32* a_piShapeTypes)
{
	TASSERT(m_pBodies == TNULL);
	if (m_pBodies != TNULL || a_pModel == TNULL) return;
	m_pModel = a_pModel;
	m_pModelVRB = a_pModel->GetVRB();
	// Models beyond MAX_BODIES are ignored, which also keeps the fixed array below within bounds.
	const TINT n = TMath::Min(a_pModel->GetNumCollisionModels(), MAX_BODIES);
	if (n <= 0) return;
	AllocateBodies(n);

	const ACollisionModel* apModels[MAX_BODIES];
	TBOOL bGrass = TFALSE;
	// A pass of its own, because grass on one model changes the layers of all bodies, including
	// those built before that model is reached.
	for (TINT l = 0; l < n; l++) {
		apModels[l] = SoundModel(l, TFALSE);
		if (apModels[l] != TNULL) bGrass |= GetSurfaceType(apModels[l]->GetSurfaceName()) == SURFACE_Grass;
	}
	const TBOOL bHotplate = HasHotplateMaterial(a_pModel);

	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	// The current world is state shared through the physics manager, so it is remembered here and
	// put back after the loop.
	const TINT iOldWorld = rPhysics.GetCurrentWorld();
	TINT k = 0;
	for (TINT l = 0; l < n; l++) {
		const ACollisionModel* pModel = apModels[l];
		if (pModel == TNULL) continue;
		const TBOOL bRender = IsRenderSurface(*pModel);
		// On terrain without TERRAIN_AsEntity render models get no body. An instance with no
		// terrain keeps them.
		if (bRender && IsTerrainWithout(TERRAIN_AsEntity)) continue;
		const TBOOL bStatic = !pModel->HasBone() && !HasTerrainFlags(TERRAIN_Animated | TERRAIN_Moving);
		// On something that moves, a render model counts only while no other body has been built.
		if (!bStatic && bRender && k > 0) continue;
		const TBOOL bUseShapes = a_bUseShapes || !bStatic;
		// The mesh is built before the body, so a refused mesh leaves no body without a shape.
		TPhysicsMeshContainer* pMesh = bUseShapes ? TNULL : BuildMesh(l);
		if (!bUseShapes && pMesh == TNULL) continue;

		// CreateBody takes no world argument; the body's world is chosen here beforehand.
		rPhysics.SetCurrentWorld(bRender ? WORLD_RENDER : WORLD_GAMEPLAY);
		BodyInfo& rInfo = m_pBodies[k];
		rInfo.m_iModel = l;
		rInfo.m_oOwner = a_rOwner;
		TINT iMotion = bStatic ? TPhysicsManager::MotionType_Static : TPhysicsManager::MotionType_Keyframed;
		rInfo.m_pBody = rPhysics.CreateBody(&rInfo.m_oWorld, &rInfo.m_oOwner, iMotion, 1);
		if (rInfo.m_pBody == TNULL) {
			// The entry does not hold the mesh yet, so the destructor would not find it. Since k
			// is not raised, the next model reuses this entry.
			TPhysicsMeshContainer::Destroy(pMesh);
			continue;
		}
		m_uiFlags |= bStatic ? FLAG_Static : FLAG_Keyframed;
		// Carried over to the models that follow: once one body is built from a primitive, the
		// later ones are too. The steps below read it to tell whether this body has a mesh.
		a_bUseShapes = bUseShapes;

		const CollisionClass oClass = GetCollisionClass(pModel->GetSurfaceName(), a_rOwner.m_eKind);
		TUINT32 uiLayer = oClass.m_uiLayer;
		// A model that is alone also stands in for the render geometry, except on terrain without
		// TERRAIN_AsEntity. The count n includes refused models.
		if (n == 1 && !IsTerrainWithout(TERRAIN_AsEntity)) uiLayer |= LAYER_Render;
		// Must come before the static bits are cleared below, since it tests them.
		if ((uiLayer & (LAYER_Static | LAYER_EntityStatic)) && (IsTerrainWithout(TERRAIN_AsEntity) || bGrass)) uiLayer |= LAYER_World;
		if (IsTerrainWithout(TERRAIN_StaticLayer)) uiLayer &= ~TUINT32(LAYER_StaticAll);
		// Comes after the render bit may have been added above, so grass and hotplate models end
		// up without it.
		if (bGrass || bHotplate) uiLayer &= ~TUINT32(LAYER_Render);
		SetContact(rInfo.m_pBody, oClass.m_uiSurface);

		if (a_bUseShapes) {
			// The list of types is indexed by built body, not by model. Bodies past its end become
			// boxes.
			TINT32 iType = k < a_iShapeTypeCount && a_piShapeTypes != TNULL ? a_piShapeTypes[k] : TShapeBaseClass::SHAPE_BOX;
			AddPrimitiveShape(rInfo.m_pBody, BuildPrimitiveShape(iType, *pModel));
			if (!(uiLayer & LAYER_Render)) uiLayer |= LAYER_World;
		}
		else {
			rInfo.m_pMesh = pMesh;
			TPhysicsManager::SetMeshShape(rInfo.m_pBody, pMesh);
		}
		rInfo.m_pBody->m_fMass = 1.0f;
		// With fewer than two materials one class covers the whole body; a mesh with more gets a
		// class for each material.
		if (a_bUseShapes || pModel->m_iMaterialCount < 2) {
			SetBodyClass(rInfo.m_pBody, uiLayer, oClass.m_uiTestMask, oClass.m_uiSurface);
			// Hits on the triangles of a one-material mesh report its entry: the body's class.
			if (Varen::TPhysicsMeshMaterial* pEntry = rInfo.m_pMesh != TNULL ? rInfo.m_pMesh->GetMaterial(0) : TNULL)
				SetMeshEntryClass(*pEntry, uiLayer, oClass.m_uiTestMask, oClass.m_uiSurface);
		}
		else SetMeshMaterialClasses(rInfo, *pModel, n == 1);
		// The mover drives the body after its bone.
		if (pModel->HasBone() && !HasTerrainFlags(TERRAIN_Moving))
			AttachMover(rInfo, l)->SetMotionState(ACollisionInstanceMover::Flags_MotionStateKeyframe);
		// Reached only when the body exists, so the entries below k are complete.
		k++;
	}
	rPhysics.SetCurrentWorld(iOldWorld);
	TASSERT_SITE(iOldWorld == WORLD_GAMEPLAY, "iOldWorld == APhysicsWorldType_GamePlay", "TASSERT");
	m_iNumPhysicsObjects = k;
}

// Returns a mesh the caller must own, either by storing it in an entry or by destroying it, or
// null after logging the reason.
TPhysicsMeshContainer* ACollisionInstance2::BuildMesh(TINT a_iIndex) const
{
	// Checked again with the mesh arrays included; the callers' first check covered just what is
	// needed to read names and bone.
	const ACollisionModel* pModel = SoundModel(a_iIndex, TTRUE);
	if (pModel == TNULL) return TNULL;
	TASSERT_SITE(pModel->m_fBoundingRadius > 0.0f, "rCollisionData.GetBoundingRadius() > 0.0f", "TASSERT");
	TPhysicsMeshContainer* pMesh = TPhysicsMeshContainer::Create();
	pMesh->SetCollisionData(pModel->GetMeshData());
	if (pMesh->IsValid()) return pMesh;
	// The container reported what it refused (its indices, strips or materials).
	Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Collision model %d of '%s' refused: mesh data", a_iIndex, m_pModel->GetName());
	TPhysicsMeshContainer::Destroy(pMesh);
	return TNULL;
}

// Gives each material's triangles their own class and the body the union of them, so the body's
// layer and mask cover whatever a single triangle may need. Materials on layers A and B put the
// body on both. Needs the mesh in the entry already.
void ACollisionInstance2::SetMeshMaterialClasses(BodyInfo& a_rInfo, const ACollisionModel& a_rModel, TBOOL a_bOnlyModel)
{
	TUINT32 uiLayer = 0;
	TUINT32 uiTestMask = 0;
	TUINT32 uiSurface = 0;
	for (TINT m = 0; m < a_rModel.m_iMaterialCount; m++) {
		const CollisionClass oClass = GetCollisionClass(a_rModel.GetMaterialName(m), a_rInfo.m_oOwner.m_eKind);
		TUINT32 uiMaterialLayer = oClass.m_uiLayer;
		if (a_bOnlyModel) {
			if (!IsTerrainWithout(TERRAIN_AsEntity)) uiMaterialLayer |= LAYER_Render;
			// Force fields lose the render bit that the line above may just have added.
			if (oClass.m_uiSurface & (SURFACE_ForceField | SURFACE_ForceFieldEdge)) uiMaterialLayer &= ~TUINT32(LAYER_Render);
		}
		if (m_pTerrainInstance != TNULL) {
			if (IsTerrainWithout(TERRAIN_AsEntity) && (uiMaterialLayer & (LAYER_Static | LAYER_EntityStatic))) uiMaterialLayer |= LAYER_World;
			if (IsTerrainWithout(TERRAIN_StaticLayer)) uiMaterialLayer &= ~TUINT32(LAYER_StaticAll);
		}
		// A material without an entry in the mesh still adds its layer and test mask to the body,
		// but no surface.
		TUINT32 uiMaterialSurface = 0;
		if (Varen::TPhysicsMeshMaterial* pEntry = a_rInfo.m_pMesh->GetMaterial(m)) {
			uiMaterialSurface = oClass.m_uiSurface;
			SetMeshEntryClass(*pEntry, uiMaterialLayer, oClass.m_uiTestMask, uiMaterialSurface);
		}
		uiLayer |= uiMaterialLayer;
		uiTestMask |= oClass.m_uiTestMask;
		uiSurface |= uiMaterialSurface;
	}
	SetBodyClass(a_rInfo.m_pBody, uiLayer, uiTestMask, uiSurface);
}

// Builds the bodies of one description: a single mesh shape takes its geometry from the model's
// collision models, anything else goes into one body made of primitives. Constraint descriptions
// and those without shapes build nothing and are not logged. The description is written to, so it
// must outlive this instance.
void ACollisionInstance2::CreateFromCollisionData(const Varen::TModel* a_pModel, const ACollisionOwner& a_rOwner,
                                                  ACollisionDescription* a_pDescription, const Varen::TVRB* a_pVRB)
{
	TASSERT(m_pBodies == TNULL);
	if (m_pBodies != TNULL) return;
	// Comes before any pointer of the description is followed; the code below relies on it and
	// does not test the shapes again.
	if (const TCHAR* szReason = ACollisionDataCheck::CheckDescription(a_pVRB, a_pDescription)) {
		LogRefusedDescription(szReason);
		return;
	}
	const ACollisionBodyDesc* pBody = a_pDescription->m_pBody.Get();
	if (a_pDescription->IsConstraint() || pBody == TNULL || pBody->m_iShapeCount <= 0) return;
	m_pModel = a_pModel;
	m_pModelVRB = a_pModel != TNULL ? a_pModel->GetVRB() : TNULL;
	// Kept so that the destructor can clear the description's run-time body.
	m_pDescription = a_pDescription;
	if (pBody->m_iShapeCount == 1 && pBody->m_pShapes.Get()[0]->m_eKind == ADescriptionShapeKind::Mesh)
		CreateMeshFromCollisionData(a_rOwner, a_pDescription);
	else
		CreateShapesFromCollisionData(a_rOwner, a_pDescription);
}

// Picks the motion type in order: keyframed if the caller or the record asks for it, static
// without a motion record, else dynamic. The caller's wish outranks the record. Null means no body
// was made, which also happens for a motion kind not handled here.
TPhysicsObjectContainer* ACollisionInstance2::CreateBodyFromCollisionData(const ACollisionDescription* a_pDescription,
                                                                         BodyInfo& a_rInfo, TBOOL a_bKeyframed)
{
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	const ACollisionMotionDesc* pMotion = a_pDescription->m_pMotion.Get();
	TPhysicsObjectContainer* pBody = TNULL;
	if (a_bKeyframed || (pMotion != TNULL && pMotion->m_iKind == ACollisionMotionDesc::KIND_Keyframed)) {
		pBody = rPhysics.CreateBody(&a_rInfo.m_oWorld, &a_rInfo.m_oOwner, TPhysicsManager::MotionType_Keyframed, 1);
	}
	else if (pMotion == TNULL) {
		pBody = rPhysics.CreateBody(&a_rInfo.m_oWorld, &a_rInfo.m_oOwner, TPhysicsManager::MotionType_Static, 1);
	}
	else if (pMotion->m_iKind == ACollisionMotionDesc::KIND_Dynamic) {
		pBody = rPhysics.CreateBody(&a_rInfo.m_oWorld, &a_rInfo.m_oOwner, TPhysicsManager::MotionType_Dynamic,
		                            pMotion->m_iInertia == 0 ? 1 : 0);
		if (pBody == TNULL) return TNULL;
		// The comparison also turns a mass that is not a number into the least mass.
		pBody->m_fMass = pMotion->m_fMass > DESCRIPTION_MIN_MASS ? pMotion->m_fMass : DESCRIPTION_MIN_MASS;
		pBody->m_fLinearDamping = pMotion->m_fLinearDamping;
		pBody->m_fAngularDamping = pMotion->m_fAngularDamping;
		// Kilometres per hour to metres per second: 90 becomes 25.
		pBody->m_fMaxLinearVelocity = TFLOAT(pMotion->m_iMaxLinearSpeedKmh) / KMH_PER_UNIT_PER_SECOND;
		// A stored 3600 gives about 6.28 rad/s, one turn a second.
		pBody->m_fMaxAngularVelocity = TFLOAT(pMotion->m_iMaxAngularSpeed) * ACollisionMotionDesc::ANGULAR_SPEED_UNIT;
		return pBody;
	}
	// Dynamic bodies have returned above, so the fixed mass goes to static and keyframed ones.
	if (pBody != TNULL) pBody->m_fMass = DESCRIPTION_MIN_MASS;
	return pBody;
}

void ACollisionInstance2::CreateShapesFromCollisionData(const ACollisionOwner& a_rOwner, ACollisionDescription* a_pDescription)
{
	AllocateBodies(1);
	// Set before the body is known to exist, so the loops over the entries have to test for a null
	// body.
	m_iNumPhysicsObjects = 1;
	BodyInfo& rInfo = m_pBodies[0];
	rInfo.m_oOwner = a_rOwner;
	TPhysicsObjectContainer* pBody = CreateBodyFromCollisionData(a_pDescription, rInfo, TFALSE);
	rInfo.m_pBody = pBody;
	// CreateConstraint finds the body through this word, so both descriptions of a constraint must
	// be built before it.
	a_pDescription->m_pRuntimeBody = pBody;
	if (pBody == TNULL) return;
	// The layer rule further down reads this flag.
	m_uiFlags |= BodyFlagOf(pBody);

	const ACollisionBodyDesc& rBody = *a_pDescription->m_pBody.Get();
	for (TINT32 i = 0; i < rBody.m_iShapeCount; i++) {
		const ACollisionShapeDesc& rShape = *rBody.m_pShapes.Get()[i];
		const TMatrix44 mPlacement = ACollisionReadMatrix(rShape.m_pMatrix.Get());
		const TFLOAT* v = rShape.m_afValues;
		switch (rShape.m_eKind) {
		case ADescriptionShapeKind::Sphere: TPhysicsManager::AddCSGSphere(pBody, mPlacement, v[0]); break;
		case ADescriptionShapeKind::Box: TPhysicsManager::AddCSGBox(pBody, mPlacement, TVector4(v[0], v[1], v[2], 1.0f)); break;
		// The record holds radius then height along y; the engine wants height then radius along
		// z. So the values are swapped and the placement turned. The cylinder is handled alike.
		case ADescriptionShapeKind::Capsule: TPhysicsManager::AddCSGCapsule(pBody, AlongLocalY(mPlacement), v[1], v[0]); break;
		case ADescriptionShapeKind::Cylinder: TPhysicsManager::AddCSGCylinder(pBody, AlongLocalY(mPlacement), v[1], v[0]); break;
		// A mesh listed together with other shapes adds nothing; meshes are built only when they
		// are the sole shape.
		case ADescriptionShapeKind::Mesh: break;
		}
	}
	rInfo.m_oLocal = a_pDescription->GetLocalTransform();
	pBody->m_fRestitution = rBody.m_fRestitution;
	pBody->m_fFriction = rBody.m_fFriction;

	TUINT32 uiLayer = rBody.m_uiLayer | LAYER_World;
	if ((m_uiFlags & (FLAG_Dynamic | FLAG_Keyframed)) || IsTerrainWithout(TERRAIN_AsEntity))
		uiLayer = (rBody.m_uiLayer & ~TUINT32(LAYER_Render)) | LAYER_World;
	SetBodyClass(pBody, WithoutDynamicLayerRule(uiLayer), rBody.m_uiTestMask, rBody.m_uiSurface);

	const ACollisionMotionDesc* pMotion = a_pDescription->m_pMotion.Get();
	// Such a body starts at rest: AddToSimulation makes it static until its mover lets it go. The
	// mover belongs to the entry and the responder to m_pResponder, and the destructor deletes
	// both.
	if (pMotion != TNULL && pMotion->m_iKind == ACollisionMotionDesc::KIND_Dynamic) {
		// Knocked loose by the responder.
		ACollisionInstanceMover* pMover = AttachMover(rInfo, -1);
		pMover->SetBodyOffset(rInfo.m_oLocal);
		ACollisionInstanceResponderMover* pResponder = new ACollisionInstanceResponderMover(this);
		ACollisionPhysics::Get().SetResponder(pBody, pResponder);
		m_uiFlags |= FLAG_Responder;
		// Without mover parameters the mover and responder keep the values they were constructed
		// with.
		if (const ACollisionMoverParams* pParams = a_pDescription->m_pMoverParams.Get()) {
			pResponder->SetHitSize(pParams->m_iHitSize);
			pMover->SetStartDelay(pParams->m_fStartDelay);
			pMover->SetRespawnTimer(pParams->m_iRespawn != 0, pParams->m_fRespawnTime);
			pMover->SetRemoveTimer(pParams->m_iRemove != 0, pParams->m_fRemoveTime);
		}
		pResponder->SetMover(pMover);
		m_pResponder = pResponder;
	}
	else if (BodyFlagOf(pBody) == FLAG_Keyframed && !HasTerrainFlags(TERRAIN_Animated)) {
		ACollisionInstanceMover* pMover = AttachMover(rInfo, -1);
		pMover->AddFlags(ACollisionInstanceMover::Flags_FollowInstance);
		pMover->SetMotionState(ACollisionInstanceMover::Flags_MotionStateKeyframe);
		pMover->SetBodyOffset(rInfo.m_oLocal);
	}
	const ACollisionMoverParams* pParams = a_pDescription->m_pMoverParams.Get();
	if (rInfo.m_pInstanceMover != TNULL && pParams != TNULL && pParams->m_iNoSettle != 0)
		rInfo.m_pInstanceMover->AddFlags(ACollisionInstanceMover::Flags_NoSettle);
	SleepBody(pBody);
}

// Gives each accepted collision model a mesh body of its own, all with the motion, contact values
// and surface of the one description. As in Create, l counts models and k built bodies.
void ACollisionInstance2::CreateMeshFromCollisionData(const ACollisionOwner& a_rOwner, ACollisionDescription* a_pDescription)
{
	const TINT n = m_pModel != TNULL ? TMath::Min(m_pModel->GetNumCollisionModels(), MAX_BODIES) : 0;
	TASSERT_SITE(n > 0, "pMeshData != TNULL", "TASSERT");
	if (n <= 0) {
		LogRefusedDescription("mesh shape of a model without collision models");
		return;
	}
	const ACollisionBodyDesc& rBody = *a_pDescription->m_pBody.Get();
	// Word 1 of the values lies at byte 12 of the shape record.
	const TBOOL bMayHoldRender = rBody.m_pShapes.Get()[0]->m_auiWords[1] == ACollisionShapeDesc::MESH_MAY_HOLD_RENDER;
	// Render models are kept only if the description has the render layer and the instance is not
	// terrain without TERRAIN_AsEntity.
	const TBOOL bKeepRender = !IsTerrainWithout(TERRAIN_AsEntity) && (rBody.m_uiLayer & LAYER_Render);
	AllocateBodies(n);

	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	const TINT iOldWorld = rPhysics.GetCurrentWorld();
	TINT k = 0;
	for (TINT l = 0; l < n; l++) {
		const ACollisionModel* pModel = SoundModel(l, TFALSE);
		if (pModel == TNULL) continue;
		const TBOOL bRender = IsRenderSurface(*pModel);
		if (bRender && !bKeepRender) continue;
		TPhysicsMeshContainer* pMesh = BuildMesh(l);
		if (pMesh == TNULL) continue;
		rPhysics.SetCurrentWorld(bRender ? WORLD_RENDER : WORLD_GAMEPLAY);
		BodyInfo& rInfo = m_pBodies[k];
		rInfo.m_iModel = l;
		rInfo.m_oOwner = a_rOwner;
		// A model with a bone is made keyframed whatever the description says, since a mover
		// drives it after the bone.
		rInfo.m_pBody = CreateBodyFromCollisionData(a_pDescription, rInfo, pModel->HasBone());
		if (rInfo.m_pBody == TNULL) {
			TPhysicsMeshContainer::Destroy(pMesh);
			continue;
		}
		m_uiFlags |= BodyFlagOf(rInfo.m_pBody);
		rInfo.m_pMesh = pMesh;
		TPhysicsManager::SetMeshShape(rInfo.m_pBody, pMesh);
		rInfo.m_pBody->m_fFriction = rBody.m_fFriction;
		rInfo.m_pBody->m_fRestitution = rBody.m_fRestitution;

		TUINT32 uiLayer = rBody.m_uiLayer;
		TUINT32 uiTestMask = rBody.m_uiTestMask;
		// In a mesh marked this way, the model named "render" trades the description's layers for
		// the render layer and tests against nothing, while the others lose the render layer.
		if (bMayHoldRender) {
			const TBOOL bRenderName = std::strcmp(pModel->GetSurfaceName(), "render") == 0;
			uiLayer = bRenderName ? TUINT32(LAYER_Render) : rBody.m_uiLayer & ~TUINT32(LAYER_Render);
			uiTestMask = bRenderName ? 0 : rBody.m_uiTestMask;
		}
		SetBodyClass(rInfo.m_pBody, WithoutDynamicLayerRule(uiLayer), uiTestMask, rBody.m_uiSurface);
		if (pModel->HasBone()) AttachMover(rInfo, l);
		SleepBody(rInfo.m_pBody);
		// A description has room for one run-time body, so the first stands for all. The
		// destructor compares it with entry 0 for the same reason.
		if (k == 0) a_pDescription->m_pRuntimeBody = rInfo.m_pBody;
		k++;
	}
	rPhysics.SetCurrentWorld(iOldWorld);
	m_iNumPhysicsObjects = k;
}

// Joins the bodies of two descriptions already built; a_rWorld takes the record's points from the
// instance's space to the world. A failure before the constraint is created leaves the instance
// unchanged. The constraint enters the simulation later, in AddToSimulation.
void ACollisionInstance2::CreateConstraint(const ACollisionDescription* a_pDescription, const TMatrix44& a_rWorld,
                                           const Varen::TVRB* a_pVRB)
{
	if (const TCHAR* szReason = ACollisionDataCheck::CheckDescription(a_pVRB, a_pDescription)) {
		LogRefusedDescription(szReason);
		return;
	}
	if (!a_pDescription->IsConstraint()) return;
	TASSERT(m_pConstraint == TNULL);
	if (m_pConstraint != TNULL) return;
	const ACollisionConstraintDesc& rRecord = *a_pDescription->GetConstraint();
	TPhysicsObjectContainer* pFirst = rRecord.m_pFirst.Get()->m_pRuntimeBody;
	TPhysicsObjectContainer* pSecond = rRecord.m_pSecond.Get()->m_pRuntimeBody;
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	// The run-time words come from the file until a body is built: only bodies that exist count.
	if (!rPhysics.IsBody(pFirst) || !rPhysics.IsBody(pSecond)) {
		LogRefusedDescription("constraint between bodies not built");
		return;
	}
	TPhysicsConstraintContainer* pConstraint = rPhysics.CreateConstraint(pFirst, pSecond);
	if (pConstraint == TNULL) return;

	TVector4 vPivot = ACollisionReadVector(rRecord.m_pPivot.Get());
	TVector4 vSecond = ACollisionReadVector(rRecord.m_pSecondPoint.Get());
	// With w at 1 the translation of the world matrix applies to the points.
	vPivot.w = 1.0f;
	vSecond.w = 1.0f;
	// The source is a copy because the result is written to the same vector.
	TMatrix44::TransformVector(vPivot, a_rWorld, TVector4(vPivot));
	TMatrix44::TransformVector(vSecond, a_rWorld, TVector4(vSecond));
	const TFLOAT* pfLimits = rRecord.m_afLimits;
	switch (rRecord.m_iType) {
	case ACollisionConstraintDesc::TYPE_Pivot:
		// The engine has no set-up of a ball and socket: the caller writes it.
		pConstraint->m_eType = TPhysicsConstraintContainer::TYPE_BALL_AND_SOCKET;
		pConstraint->m_avVectors[TPhysicsConstraintContainer::V_PIVOT] = vPivot;
		break;
	case ACollisionConstraintDesc::TYPE_PivotAxis: TPhysicsManager::SetupHinge(pConstraint, vPivot, vSecond); break;
	case ACollisionConstraintDesc::TYPE_LimitedPivotAxis:
		// The limits are passed in a different order from the record: second, first, third.
		TPhysicsManager::SetupLimitedHinge(pConstraint, vPivot, vSecond, pfLimits[1], pfLimits[0], pfLimits[2]);
		break;
	case ACollisionConstraintDesc::TYPE_TwoPoints: TPhysicsManager::SetupStiffSpring(pConstraint, vPivot, vSecond); break;
	}
	// Both bodies are moved into one newly allocated group.
	const TUINT8 uiGroup = rPhysics.AllocateCollisionGroup();
	rPhysics.SetCollisionGroup(pFirst, uiGroup);
	rPhysics.SetCollisionGroup(pSecond, uiGroup);
	// Must be set before SetupMotor, which works on the member.
	m_pConstraint = pConstraint;
	SetupMotor(rRecord);
}

void ACollisionInstance2::SetupMotor(const ACollisionConstraintDesc& a_rRecord)
{
	const ACollisionMotorDesc* pMotor = a_rRecord.m_pMotor.Get();
	if (pMotor == TNULL) return;
	// Returns before the attachments are looked at: a malleable motor's second value lies where
	// the first switch would be read.
	if (pMotor->m_iKind == ACollisionMotorDesc::KIND_Malleable) {
		TPhysicsManager::MakeMalleable(m_pConstraint, pMotor->m_fValue, pMotor->GetSecondValue());
		return;
	}
	TPhysicsManager::MakeBreakable(m_pConstraint, pMotor->m_fValue);
	for (const ACollisionBreakableAttachment& rAttachment : pMotor->m_aAttachments) {
		if (!rAttachment.IsUsed()) continue;
		// Compared, not followed: a word from the file names no body of its own.
		TPhysicsObjectContainer* pBody = rAttachment.m_pDescription.Get()->m_pRuntimeBody;
		if (pBody == TNULL || (pBody != m_pConstraint->m_pFirstBody && pBody != m_pConstraint->m_pSecondBody)) {
			LogRefusedDescription("motor attachment of a body outside its constraint");
			continue;
		}
		// Angular damping goes before linear here, the reverse of their order in the record.
		TPhysicsManager::SetBreakableBodyParams(m_pConstraint, pBody, rAttachment.m_fEnable, rAttachment.m_fAngularDamping,
		                                        rAttachment.m_fLinearDamping, rAttachment.m_iBlend != 0);
	}
}

// Places the bodies from the instance's world matrix. Bodies whose mover is in the dynamic or
// keyframe state are left to that mover; other movers are told the new rest position. This writes
// just the entries' matrices, and UpdateBodies has to follow to bring them to the physics.
void ACollisionInstance2::UpdateTransform(const TMatrix44& a_rWorld)
{
	for (TINT i = 0; i < m_iNumPhysicsObjects; i++) {
		BodyInfo& rInfo = m_pBodies[i];
		if (rInfo.m_pBody == TNULL) continue;
		ACollisionInstanceMover* pMover = rInfo.m_pInstanceMover;
		if (pMover != TNULL) {
			if (pMover->GetFlags() & (ACollisionInstanceMover::Flags_MotionStateDynamic |
			                          ACollisionInstanceMover::Flags_MotionStateKeyframe))
				continue;
			pMover->SetRestMatrix(a_rWorld);
		}
		// A mesh body uses the local matrix of its own collision model; a body made of primitives
		// uses the description's transform, or the identity when Create built it.
		const TMatrix44& rLocal = rInfo.m_pMesh != TNULL && rInfo.m_iModel >= 0
		                              ? ACollisionModel::Of(m_pModel->GetCollisionModel(rInfo.m_iModel))->m_oLocalMatrix
		                              : rInfo.m_oLocal;
		rInfo.m_oWorld.Multiply(a_rWorld, rLocal);
		// After the multiplication, because scale may come from either matrix.
		RemoveScale(rInfo.m_oWorld);
	}
}

// A mover, where there is one, does the synchronising itself; the remaining bodies have their
// entry's matrix passed on directly.
void ACollisionInstance2::UpdateBodies()
{
	for (TINT i = 0; i < m_iNumPhysicsObjects; i++) {
		if (m_pBodies[i].m_pInstanceMover != TNULL) m_pBodies[i].m_pInstanceMover->SyncToOwner();
		else if (m_pBodies[i].m_pBody != TNULL) ACollisionPhysics::Get().UpdateBodyTransform(m_pBodies[i].m_pBody);
	}
}

// Answers one bit for the kind masks of AddToSimulation and RemoveFromSimulation. Primitive
// bodies, having no mesh, count as other.
TUINT32 ACollisionInstance2::GetBodyKind(const BodyInfo& a_rInfo) const
{
	if (a_rInfo.m_pMesh == TNULL || a_rInfo.m_iModel < 0) return BODYKIND_Other;
	const ACollisionModel* pModel = ACollisionModel::Of(m_pModel->GetCollisionModel(a_rInfo.m_iModel));
	return pModel->m_uiMeshKind == ACollisionModel::MESHKIND_World ? BODYKIND_WorldMesh : BODYKIND_Other;
}

// Adds the bodies whose kind is in the mask, and the constraint whatever the mask. Does nothing
// once FLAG_Removed is set. Bodies on no layer at all stay out.
void ACollisionInstance2::AddToSimulation(TUINT32 a_uiKindMask)
{
	if (m_uiFlags & FLAG_Removed) return;
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	for (TINT i = 0; i < m_iNumPhysicsObjects; i++) {
		BodyInfo& rInfo = m_pBodies[i];
		TPhysicsObjectContainer* pBody = rInfo.m_pBody;
		if (pBody == TNULL || TPhysicsManager::GetCollisionLayer(pBody) == 0 || !(GetBodyKind(rInfo) & a_uiKindMask)) continue;
		// Such bodies wait, static, until their mover knocks them loose.
		if ((m_uiFlags & FLAG_Responder) || TPhysicsManager::IsDynamic(pBody))
			rPhysics.SetMotionType(pBody, TPhysicsManager::MotionType_Static);
		// Read before AddBody changes the answer, so that a repeated call does not register the
		// mover again.
		const TBOOL bWasIn = pBody->IsInSimulation();
		rPhysics.AddBody(pBody);
		// Has to follow AddBody, as SleepBody passes over bodies outside the simulation.
		SleepBody(pBody);
		if (rInfo.m_pInstanceMover != TNULL && !bWasIn) rPhysics.AddCustomMover(rInfo.m_pInstanceMover);
	}
	// Comes after the loop, so the bodies it joins have had their turn to be added.
	if (m_pConstraint != TNULL) rPhysics.AddConstraint(m_pConstraint);
}

// Takes bodies and movers out without destroying them, so AddToSimulation can bring them back. The
// constraint goes whatever the mask.
void ACollisionInstance2::RemoveFromSimulation(TUINT32 a_uiKindMask)
{
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	for (TINT i = 0; i < m_iNumPhysicsObjects; i++) {
		BodyInfo& rInfo = m_pBodies[i];
		if (rInfo.m_pBody == TNULL || !(GetBodyKind(rInfo) & a_uiKindMask)) continue;
		if (rInfo.m_pBody->IsInSimulation()) rPhysics.RemoveBody(rInfo.m_pBody);
		// Movers are registered as their bodies are built, so one may run for a body never added.
		if (rInfo.m_pInstanceMover != TNULL) rPhysics.RemoveCustomMover(rInfo.m_pInstanceMover);
	}
	if (m_pConstraint != TNULL) rPhysics.RemoveConstraint(m_pConstraint);
}

void ACollisionInstance2::Sleep()
{
	for (TINT i = 0; i < m_iNumPhysicsObjects; i++) SleepBody(m_pBodies[i].m_pBody);
}

// Makes the built bodies follow the instance through movers. Meant for bodies without a mover, as
// AttachMover asserts. Afterwards UpdateTransform passes these bodies by, because their movers are
// in the keyframe state.
void ACollisionInstance2::CreateKeyframeMovers()
{
	for (TINT i = 0; i < m_iNumPhysicsObjects; i++) {
		if (m_pBodies[i].m_pBody == TNULL) continue;
		ACollisionInstanceMover* pMover = AttachMover(m_pBodies[i], i);
		pMover->AddFlags(ACollisionInstanceMover::Flags_FollowInstance);
		pMover->SetMotionState(ACollisionInstanceMover::Flags_MotionStateKeyframe);
	}
}

// Creates the body's one mover, stores it in the entry, which owns it, and registers it at once,
// even if the body is not in the simulation yet. A model index of -1 means no collision model. If
// the entry already has a mover, that one is returned unchanged.
ACollisionInstanceMover* ACollisionInstance2::AttachMover(BodyInfo& a_rInfo, TINT a_iModel)
{
	TASSERT_SITE(a_rInfo.m_pInstanceMover == TNULL, "rInfo.m_pInstanceMover == TNULL", "TASSERT");
	if (a_rInfo.m_pInstanceMover != TNULL) return a_rInfo.m_pInstanceMover;
	ACollisionInstanceMover* pMover = new ACollisionInstanceMover(a_rInfo.m_pBody, this, TINT16(a_iModel));
	pMover->SetBody(a_rInfo.m_pBody, this);
	a_rInfo.m_pInstanceMover = pMover;
	ACollisionPhysics::Get().AddCustomMover(pMover);
	return pMover;
}
