/*
 * Builds and tears down the physics body of an entity. CreateFromData checks the type's record,
 * lays the placed parameter's surface, words and collision switches over a copy of it, converts
 * the parameter's shapes and hands the result to Create, which checks the floats, makes the body
 * and gives it mass, shapes, contact values, damping, layer and test flags. The body is given
 * pointers into the AEntityPhysicsData object (its transform and its owner record), so that object
 * must stay in place until Destroy has got rid of the body. Refused input gives a null result.
 */
#include "game/Entities/AEntityPhysicsData.h"

#include <cmath>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Physics/TPhysicsResponder.h"
#include "engine/Varen/TUtil.h"
#include "game/Collision/ACollisionCommon.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/AEntityPhysicsMover.h"

using Varen::TMatrix44;
using Varen::TPhysicsManager;
using Varen::TPhysicsObjectContainer;
using Varen::TShapeBaseClass;
using Varen::TVector4;

namespace {

// The layers each collision switch stands for, in switch order.
const TUINT32 s_auiSwitchLayers[AEntityPhysicsData::NUM_COLLISION_SWITCHES] = {129, 2, 4, 8, 16, 32, 64, 256};
// The collision-mask bits of a placed entity's parameter that set each switch.
const TUINT32 s_auiMaskSwitches[AEntityPhysicsData::NUM_COLLISION_SWITCHES] = {0x81, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x100};
constexpr TUINT32 REPORTING_TEST_FLAGS = 512;

// Codes other than 1 and 2 give a static body. The sub flag counts just with code 1: code 1 with
// sub flag 1 gives the reporting keyframed type, while code 2 with the same flag is plain dynamic.
TINT MotionTypeOf(const AEntityPhysicsData::Description& a_rDescription)
{
	switch (a_rDescription.m_iMotionCode) {
	case AEntityPhysicsData::Description::MOTIONCODE_Keyframed:
		return a_rDescription.m_iMotionSubFlag != 0 ? TPhysicsManager::MotionType_KeyframedReporting
		                                            : TPhysicsManager::MotionType_Keyframed;
	case AEntityPhysicsData::Description::MOTIONCODE_Dynamic: return TPhysicsManager::MotionType_Dynamic;
	default: return TPhysicsManager::MotionType_Static;
	}
}

// A body's sole shape is set directly, and those calls take no matrix: its placement must already
// be in the body's transform, which Create therefore starts from the shape's matrix. One of
// several shapes is added with its own matrix instead.
void AddShape(TPhysicsObjectContainer* a_pBody, const AEntityPhysicsData::Shape& a_rShape, TBOOL a_bOnly)
{
	const TVector4& p = a_rShape.m_vParams;
	switch (a_rShape.m_eType) {
	case TShapeBaseClass::SHAPE_SPHERE:
		if (a_bOnly) TPhysicsManager::SetSphereShape(a_pBody, p.x);
		else TPhysicsManager::AddCSGSphere(a_pBody, a_rShape.m_oMatrix, p.x);
		break;
	case TShapeBaseClass::SHAPE_BOX:
		if (a_bOnly) TPhysicsManager::SetBoxShape(a_pBody, p);
		else TPhysicsManager::AddCSGBox(a_pBody, a_rShape.m_oMatrix, p);
		break;
	case TShapeBaseClass::SHAPE_CAPSULE:
		if (a_bOnly) TPhysicsManager::SetCapsuleShape(a_pBody, p.x, p.y);
		else TPhysicsManager::AddCSGCapsule(a_pBody, a_rShape.m_oMatrix, p.x, p.y);
		break;
	case TShapeBaseClass::SHAPE_CYLINDER:
		if (a_bOnly) TPhysicsManager::SetCylinderShape(a_pBody, p.x, p.y);
		else TPhysicsManager::AddCSGCylinder(a_pBody, a_rShape.m_oMatrix, p.x, p.y);
		break;
	default: break;
	}
}

// A parameter's shape in the body's terms; capsules and cylinders get their axis on local z.
AEntityPhysicsData::Shape ShapeOf(const AEntityParam::PhysicsShape& a_rRecord)
{
	AEntityPhysicsData::Shape oShape;
	// The result is not tested here, so CheckParam must have accepted the code first;
	// CreateFromData calls it before converting.
	ACollisionKinds::ToEngineShape(AEntityShapeCode(a_rRecord.m_iShape), oShape.m_eType);
	TMatrix44 mMatrix;
	// Copied as bytes, so the matrix in the file need not meet the alignment of TMatrix44.
	std::memcpy(&mMatrix, a_rRecord.m_pMatrix.Get(), sizeof(mMatrix));
	oShape.m_oMatrix = mMatrix;
	const TFLOAT* v = a_rRecord.m_afValues;
	switch (oShape.m_eType) {
	case TShapeBaseClass::SHAPE_CAPSULE:
	case TShapeBaseClass::SHAPE_CYLINDER:
		// The record holds the radius, then the height; the body takes them the other way round.
		// Values 0.5 and 2 become x = 2, y = 0.5.
		oShape.m_vParams = TVector4(v[1], v[0], 0, 0);
		// The basis vectors move round by one place, which brings the record's y axis to local z.
		// A cyclic shift keeps the handedness, where swapping just y and z would mirror the
		// matrix. The vectors are read from mMatrix because oShape.m_oMatrix is being overwritten.
		oShape.m_oMatrix.AsBasisVector4(0) = mMatrix.AsBasisVector4(2);
		oShape.m_oMatrix.AsBasisVector4(1) = mMatrix.AsBasisVector4(0);
		oShape.m_oMatrix.AsBasisVector4(2) = mMatrix.AsBasisVector4(1);
		break;
	case TShapeBaseClass::SHAPE_BOX: oShape.m_vParams = TVector4(v[0], v[1], v[2], 0); break;
	default: oShape.m_vParams = TVector4(v[0], 0, 0, 0); break;
	}
	return oShape;
}

void LogRefused(const TCHAR* a_szReason)
{
	Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Entity physics refused: %s", a_szReason);
}

// a_iCount floats from a_pValues, which need not be an array.
TBOOL AreFinite(const void* a_pValues, TINT a_iCount)
{
	for (TINT i = 0; i < a_iCount; i++) {
		TFLOAT fValue;
		std::memcpy(&fValue, static_cast<const TUINT8*>(a_pValues) + i * sizeof(TFLOAT), sizeof(TFLOAT));
		if (!std::isfinite(fValue)) return TFALSE;
	}
	return TTRUE;
}

// What the kit cannot take in a description or a shape: NaN or infinity.
const TCHAR* CheckFloats(const AEntityPhysicsData::Description& a_rDescription, const AEntityPhysicsData::Shape* a_pShapes,
                         TINT a_iCount)
{
	// The two motion values are tested as well, although Create does not pass them to the body.
	const TFLOAT afDescription[] = {a_rDescription.m_fMass, a_rDescription.m_fLinearDamping, a_rDescription.m_fAngularDamping,
	                                a_rDescription.m_afMotionValues[0], a_rDescription.m_afMotionValues[1]};
	if (!AreFinite(afDescription, TARRAYSIZE(afDescription))) return "a description float is not finite";
	for (TINT i = 0; i < a_iCount; i++) {
		if (!AreFinite(&a_pShapes[i].m_oMatrix, 16) || !AreFinite(&a_pShapes[i].m_vParams, 4))
			return "a shape float is not finite";
	}
	return TNULL;
}

} // namespace

TUINT32 AEntityPhysicsData::GetCollisionLayer(TUINT32 a_uiSurfaceFlags)
{
	using namespace ACollisionCommon;
	// Water and ink are tested first, so a surface flagged as both water and force field lands on
	// the water layer.
	if (a_uiSurfaceFlags & (SURFACE_Water | SURFACE_Ink)) return LAYER_Water;
	if (a_uiSurfaceFlags & (SURFACE_ForceField | SURFACE_ForceFieldEdge)) return LAYER_ForceField;
	return 0x2;
}

TUINT32 AEntityPhysicsData::GetTestFlags(const TINT32* a_piSwitches, TINT a_iMotionType)
{
	// Returns before the switches are read, so they have no effect on such a body.
	if (a_iMotionType == TPhysicsManager::MotionType_KeyframedReporting) return REPORTING_TEST_FLAGS;
	TUINT32 uiFlags = 0;
	for (TINT i = 0; i < NUM_COLLISION_SWITCHES; i++)
		if (a_piSwitches[i] != 0) uiFlags |= s_auiSwitchLayers[i];
	return uiFlags;
}

// Follows the shape pointers without testing them, so the parameter must already have passed the
// loader's containment check. Passing here means at least one shape and a known code for each,
// which ShapeOf and Create rely on.
const TCHAR* AEntityPhysicsData::CheckParam(const AEntityParam::Physics& a_rParam)
{
	if (a_rParam.m_iShapeCount < 1) return "no shape";
	for (TINT32 i = 0; i < a_rParam.m_iShapeCount; i++) {
		TShapeBaseClass::ShapeType eType;
		if (!ACollisionKinds::ToEngineShape(AEntityShapeCode(a_rParam.m_pShapes.Get()[i]->m_iShape), eType)) return "shape code";
	}
	return TNULL;
}

AEntityPhysicsData* AEntityPhysicsData::Create(ABaseEntity* a_pEntity, const Description& a_rDescription,
                                               const Shape* a_pShapes, TINT a_iCount, TBOOL a_bTrigger)
{
	TASSERT_SITE(a_iCount > 0, "a_iNumObjects > 0", "TASSERT");
	// A body without a shape is one the kit cannot build.
	if (a_iCount <= 0) return TNULL;
	if (const TCHAR* szReason = CheckFloats(a_rDescription, a_pShapes, a_iCount)) {
		LogRefused(szReason);
		return TNULL;
	}
	AEntityPhysicsData* pData = new AEntityPhysicsData;
	pData->m_pCollisionEventHandler = TNULL;
	pData->m_pPhysicsMover = TNULL;
	pData->m_oOwner = {ACollisionOwnerKind::Entity, a_pEntity};
	// A single shape's matrix becomes the offset between entity and body, since AddShape cannot
	// place it; several shapes keep their own matrices in a body whose offset is the identity. The
	// mover multiplies by this offset whenever it places the body.
	pData->m_oShapeOffset = a_iCount == 1 ? a_pShapes[0].m_oMatrix : TMatrix44::IDENTITY;
	pData->m_oBodyTransform = pData->m_oShapeOffset;

	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	// A trigger body ignores the description's motion code.
	pData->m_pBody = a_bTrigger ? rPhysics.CreateTriggerBody(&pData->m_oBodyTransform, &pData->m_oOwner)
	                            : rPhysics.CreateBody(&pData->m_oBodyTransform, &pData->m_oOwner, MotionTypeOf(a_rDescription), 1);
	TPhysicsObjectContainer* pBody = pData->m_pBody;
	if (pBody == TNULL) {
		delete pData;
		return TNULL;
	}
	pBody->m_fMass = a_rDescription.m_fMass;
	for (TINT i = 0; i < a_iCount; i++) AddShape(pBody, a_pShapes[i], a_iCount == 1);
	ACollisionCommon::GetSurfaceContact(a_rDescription.m_uiSurfaceFlags, pBody->m_fFriction, pBody->m_fRestitution);
	// The body is built from these when it enters the world.
	pBody->m_fLinearDamping = a_rDescription.m_fLinearDamping;
	pBody->m_fAngularDamping = a_rDescription.m_fAngularDamping;
	rPhysics.SetCollisionLayer(pBody, GetCollisionLayer(a_rDescription.m_uiSurfaceFlags));
	// The motion type is read back from the body, because a trigger's does not come from the
	// description.
	rPhysics.SetCollisionTestFlags(pBody, GetTestFlags(a_rDescription.m_aiCollisionSwitches, pBody->m_uiMotionType));
	pBody->m_uiSurfaceFlags = a_rDescription.m_uiSurfaceFlags;
	return pData;
}

AEntityPhysicsData* AEntityPhysicsData::CreateFromData(ABaseEntity* a_pEntity, const Description* a_pRecord,
                                                       const Varen::TVRB* a_pRecordVRB, const AEntityParam::Physics& a_rParam,
                                                       TBOOL a_bTrigger)
{
	// This has to come before the copy below, which reads the whole record.
	if (!Varen::TVRBSpan::IsRecord(a_pRecordVRB, a_pRecord, sizeof(Description))) {
		LogRefused("description outside the file");
		return TNULL;
	}
	if (const TCHAR* szReason = CheckParam(a_rParam)) {
		LogRefused(szReason);
		return TNULL;
	}
	// Changes go to a copy, so the type's record stays as loaded for other entities. Mass, damping
	// and motion codes come from the record; surface, words and switches come from the placed
	// entity.
	Description oDescription = *a_pRecord;
	oDescription.m_uiSurfaceFlags = a_rParam.m_uiSurfaceFlags;
	oDescription.m_uiWord16 = a_rParam.m_auiWords[1];
	oDescription.m_uiWord20 = a_rParam.m_auiWords[0];
	// Either of the bits 0x80 and 0x1 sets switch 0. Mask 0x5, for example, sets switches 0 and 2,
	// which GetTestFlags turns into 129 | 4 = 133.
	for (TINT i = 0; i < NUM_COLLISION_SWITCHES; i++)
		oDescription.m_aiCollisionSwitches[i] = (a_rParam.m_uiCollisionMask & s_auiMaskSwitches[i]) != 0;

	const TINT iCount = a_rParam.m_iShapeCount;
	Shape* pShapes = new Shape[iCount];
	for (TINT i = 0; i < iCount; i++) pShapes[i] = ShapeOf(*a_rParam.m_pShapes.Get()[i]);
	AEntityPhysicsData* pData = Create(a_pEntity, oDescription, pShapes, iCount, a_bTrigger);
	delete[] pShapes;
	return pData;
}

// Null is accepted. The mover is unregistered and the body destroyed before the memory they refer
// to is freed, so physics is not left with pointers to deleted objects; the data goes last.
void AEntityPhysicsData::Destroy(AEntityPhysicsData* a_pData)
{
	if (a_pData == TNULL) return;
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	if (a_pData->m_pPhysicsMover != TNULL) rPhysics.RemoveCustomMover(a_pData->m_pPhysicsMover);
	// A body that is not in the world at this point skips the removal and is just destroyed.
	if (TPhysicsObjectContainer::IsInSimulation(a_pData->m_pBody)) rPhysics.RemoveBody(a_pData->m_pBody);
	rPhysics.DestroyBody(a_pData->m_pBody);
	delete a_pData->m_pCollisionEventHandler;
	delete a_pData->m_pPhysicsMover;
	delete a_pData;
}
