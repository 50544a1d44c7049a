#pragma once
// The collision records the collision layer reads in place from loaded containers, and the one
// check of each before anything follows its pointers or counts:
//
// - a model's collision model (the 160-byte record of the model's "Collision" block): the
//   bytes the physics' mesh record does not read hold the bone, the mesh kind, the materials
//   (first field the surface name) and the unused words;
// - a terrain instance's collision description, with its body description, shapes, motion,
//   mover parameters, and for a constraint description its constraint and motor records.
//
// Matrices and vectors of terrain records are only 4-aligned; they are read as floats and copied.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "game/Collision/ACollisionKinds.h"

namespace Varen {
class TPhysicsObjectContainer;
class TVRB;
struct TModelCollisionModel;
} // namespace Varen

struct ACollisionMaterial
{
	Varen::TPtr32<const TCHAR> m_szName;
};

// Overlays the physics' TPhysicsCollisionData, whose fields the anonymous byte runs hold.
struct alignas(16) ACollisionModel
{
	static constexpr TUINT8 MESHKIND_World = 2;

	Varen::TMatrix44 m_oLocalMatrix;
	// -1: not attached to a bone.
	TINT32 m_iBoneIndex;
	TUINT8 m_aMesh0[0x14];
	TUINT8 m_uiMeshKind;
	TUINT8 m_aMesh1[7];
	// The mesh's material count; the materials are listed here in its material order.
	TINT32 m_iMaterialCount;
	Varen::TPtr32<const ACollisionMaterial> m_pMaterials;
	TUINT32 m_uiUnused0;
	TUINT8 m_aMesh2[4];
	Varen::TVector4 m_vAABBHalfExtents;
	// w 1.
	Varen::TVector4 m_vAABBCentre;
	TUINT8 m_aMesh3[8];
	TFLOAT m_fBoundingRadius;
	TUINT32 m_uiUnused1;

	static const ACollisionModel* Of(const Varen::TModelCollisionModel* a_pRecord)
	{
		return reinterpret_cast<const ACollisionModel*>(a_pRecord);
	}
	const Varen::TPhysicsCollisionData* GetMeshData() const
	{
		return reinterpret_cast<const Varen::TPhysicsCollisionData*>(this);
	}
	TBOOL HasBone() const { return m_iBoneIndex >= 0; }
	const TCHAR* GetMaterialName(TINT a_iIndex) const { return m_pMaterials.Get()[a_iIndex].m_szName; }
	const TCHAR* GetSurfaceName() const { return GetMaterialName(0); }
};

static_assert(sizeof(ACollisionModel) == 160);
static_assert(offsetof(ACollisionModel, m_iBoneIndex) == 0x40 && offsetof(ACollisionModel, m_uiMeshKind) == 0x58);
static_assert(offsetof(ACollisionModel, m_iMaterialCount) == offsetof(Varen::TPhysicsCollisionData, m_iMaterialCount));
static_assert(offsetof(ACollisionModel, m_pMaterials) == 0x64 && offsetof(ACollisionModel, m_uiUnused0) == 0x68);
static_assert(offsetof(ACollisionModel, m_vAABBHalfExtents) == offsetof(Varen::TPhysicsCollisionData, m_afHalfExtents));
static_assert(offsetof(ACollisionModel, m_vAABBCentre) == offsetof(Varen::TPhysicsCollisionData, m_afCentre));
static_assert(offsetof(ACollisionModel, m_fBoundingRadius) == offsetof(Varen::TPhysicsCollisionData, m_fBoundingRadius));

// A shape of a body description. By kind: sphere (radius), capsule and cylinder (radius,
// height), box (half extents x, y, z), mesh (the model's collision models; the word at 12 equal
// to MESH_MAY_HOLD_RENDER marks a mesh that may hold render geometry).
struct ACollisionShapeDesc
{
	static constexpr TUINT32 MESH_MAY_HOLD_RENDER = 17;

	ADescriptionShapeKind m_eKind;
	// Sixteen floats, or null for the identity.
	Varen::TPtr32<const TFLOAT> m_pMatrix;
	union
	{
		TFLOAT m_afValues[3];
		TUINT32 m_auiWords[3];
	};

	// The bytes a record of this kind holds; 0 for a kind that names no shape.
	static TUINT32 SizeOf(ADescriptionShapeKind a_eKind);
};

struct ACollisionBodyDesc
{
	TFLOAT m_fRestitution;
	TFLOAT m_fFriction;
	TUINT32 m_uiUnused;
	TUINT32 m_uiLayer;
	TUINT32 m_uiTestMask;
	TUINT32 m_uiSurface;
	TINT32 m_iShapeCount;
	Varen::TPtr32<const Varen::TPtr32<const ACollisionShapeDesc>> m_pShapes;
};

struct ACollisionMotionDesc
{
	enum KIND : TINT32
	{
		KIND_Dynamic = 0,
		KIND_Keyframed = 1,
	};

	TINT32 m_iKind;
	TUINT32 m_uiUnused;
	TFLOAT m_fMass;
	TFLOAT m_fLinearDamping;
	TFLOAT m_fAngularDamping;
	TINT32 m_iMaxLinearSpeedKmh;
	// In units of ANGULAR_SPEED_UNIT rad/s.
	TINT32 m_iMaxAngularSpeed;
	// 0: the body gets the inertia of its shape.
	TINT32 m_iInertia;

	static constexpr TFLOAT ANGULAR_SPEED_UNIT = 0.0017453294f;
};

struct ACollisionMoverParams
{
	// The hero's size index must be at least this - 1 to knock the body.
	TINT32 m_iHitSize;
	TFLOAT m_fStartDelay;
	TINT32 m_iRespawn;
	TFLOAT m_fRespawnTime;
	TINT32 m_iRemove;
	TFLOAT m_fRemoveTime;
	TINT32 m_iNoSettle;
};

struct ACollisionDescription;

// One body a breakable motor lets go of: its description and how it moves afterwards.
struct ACollisionBreakableAttachment
{
	TUINT32 m_uiSwitch;
	Varen::TPtr32<const ACollisionDescription> m_pDescription;
	TUINT32 m_uiUnused;
	TFLOAT m_fEnable;
	TFLOAT m_fLinearDamping;
	TFLOAT m_fAngularDamping;
	TINT32 m_iBlend;

	TBOOL IsUsed() const { return m_uiSwitch != 0 && m_pDescription.GetAddress() != 0; }
};

struct ACollisionMotorDesc
{
	enum KIND : TINT32
	{
		// A motor value and up to two breakable attachments.
		KIND_Breakable = 14,
		// Two values; the second lies where a breakable motor's first switch does.
		KIND_Malleable = 13,
	};

	TINT32 m_iKind;
	TFLOAT m_fValue;
	ACollisionBreakableAttachment m_aAttachments[2];

	TFLOAT GetSecondValue() const;
	// The bytes a record of this kind holds; 0 for a kind that names no motor.
	static TUINT32 SizeOf(TINT32 a_iKind);
};

struct ACollisionConstraintDesc
{
	enum TYPE : TINT32
	{
		TYPE_Pivot = 7,
		TYPE_PivotAxis = 8,
		TYPE_LimitedPivotAxis = 9,
		TYPE_TwoPoints = 10,
	};

	TINT32 m_iType;
	TUINT32 m_auiUnused0[2];
	Varen::TPtr32<const ACollisionMotorDesc> m_pMotor;
	Varen::TPtr32<const ACollisionDescription> m_pFirst;
	TUINT32 m_uiUnused1;
	Varen::TPtr32<const ACollisionDescription> m_pSecond;
	TUINT32 m_uiUnused2;
	// Four floats each, in the instance's space.
	Varen::TPtr32<const TFLOAT> m_pPivot;
	Varen::TPtr32<const TFLOAT> m_pSecondPoint;
	TFLOAT m_afLimits[3];
};

struct ACollisionDescription
{
	Varen::TPtr32<const ACollisionBodyDesc> m_pBody;
	// Above 0 for a constraint description, whose m_pData lists constraint-record pointers.
	TINT32 m_iConstraintCount;
	// Null: the body is static.
	Varen::TPtr32<const ACollisionMotionDesc> m_pMotion;
	// The body's local transform (sixteen floats), or a constraint description's list.
	Varen::TPtr32<const void> m_pData;
	TUINT32 m_auiUnused[2];
	// Run-time: the first body built from the description.
	Varen::TPtr32<Varen::TPhysicsObjectContainer> m_pRuntimeBody;
	Varen::TPtr32<const ACollisionMoverParams> m_pMoverParams;

	TBOOL IsConstraint() const { return m_iConstraintCount > 0; }
	const ACollisionConstraintDesc* GetConstraint() const;
	Varen::TMatrix44 GetLocalTransform() const;
};

static_assert(sizeof(ACollisionMaterial) == 4);
static_assert(sizeof(ACollisionShapeDesc) == 20 && offsetof(ACollisionShapeDesc, m_afValues) == 8);
static_assert(sizeof(ACollisionBodyDesc) == 32 && offsetof(ACollisionBodyDesc, m_uiLayer) == 12);
static_assert(offsetof(ACollisionBodyDesc, m_uiSurface) == 20 && offsetof(ACollisionBodyDesc, m_pShapes) == 28);
static_assert(sizeof(ACollisionMotionDesc) == 32 && offsetof(ACollisionMotionDesc, m_fMass) == 8);
static_assert(offsetof(ACollisionMotionDesc, m_iMaxLinearSpeedKmh) == 20 && offsetof(ACollisionMotionDesc, m_iInertia) == 28);
static_assert(sizeof(ACollisionMoverParams) == 28 && offsetof(ACollisionMoverParams, m_iNoSettle) == 24);
static_assert(sizeof(ACollisionBreakableAttachment) == 28 && offsetof(ACollisionBreakableAttachment, m_fEnable) == 12);
static_assert(sizeof(ACollisionMotorDesc) == 64 && offsetof(ACollisionMotorDesc, m_aAttachments) == 8);
static_assert(sizeof(ACollisionConstraintDesc) == 52 && offsetof(ACollisionConstraintDesc, m_pMotor) == 12);
static_assert(offsetof(ACollisionConstraintDesc, m_pFirst) == 16 && offsetof(ACollisionConstraintDesc, m_pSecond) == 24);
static_assert(offsetof(ACollisionConstraintDesc, m_pPivot) == 32 && offsetof(ACollisionConstraintDesc, m_afLimits) == 40);
static_assert(sizeof(ACollisionDescription) == 32 && offsetof(ACollisionDescription, m_pData) == 12);
static_assert(offsetof(ACollisionDescription, m_pRuntimeBody) == 24 && offsetof(ACollisionDescription, m_pMoverParams) == 28);

// Each check answers null for a sound record, else the reason it is refused. Records are
// checked against the container that holds them (null: the one being initialised).
namespace ACollisionDataCheck {

// The materials, their names, the bone and, when the record's mesh is to be built, every array
// the mesh container reads.
const TCHAR* CheckModel(const Varen::TVRB* a_pVRB, const ACollisionModel* a_pModel, TBOOL a_bMesh);
// The description with every record it leads to; a constraint description with its first
// constraint, motor and the descriptions they name.
const TCHAR* CheckDescription(const Varen::TVRB* a_pVRB, const ACollisionDescription* a_pDescription);

} // namespace ACollisionDataCheck

// A matrix of sixteen floats; null gives the identity.
Varen::TMatrix44 ACollisionReadMatrix(const TFLOAT* a_pfMatrix);
Varen::TVector4 ACollisionReadVector(const TFLOAT* a_pfVector);
