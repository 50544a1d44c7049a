/*
 * Turns a moving platform into one of several vehicle kinds: m_eCarType, read in ReadParams,
 * selects the collision body, extra models, sounds, jump priority and reaction to the hero.
 * Touches and hits arrive through OnMessage and lead to painting, model swaps or, for tank and
 * paint tanker, destruction. CARFLAG_BlimpColoured is shared by several kinds: a painted car, a
 * switched prison train, a coloured blimp, or a tank that restarts after being destroyed.
 * m_uiCounter likewise holds the paint tanker's hit stage. OnReset undoes the swaps before it runs
 * the platform's own reset.
 */
#include "game/Entities/ACar/ACar.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AEntityPhysicsData.h"
#include "game/Entities/AEntityPhysicsMover.h"
#include "game/Entities/ALeechbot2/ALeechBot2.h"
#include "game/Entities/AModelsAttachedComponent.h"
#include "game/Entities/APlatformNeighbours.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/Entities/Enemies/AEnemyRecordView.h"
#include "game/Entities/Projectiles/ATurretHelper.h"
#include "game/Fx/Shadows/AShadow.h"
#include "game/ParticleSystem/AParticleEffectHelper.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/AModelInstance2.h"

using Varen::TMatrix44;
using Varen::TVector4;

TDEFINE_CLASS(ACar, APropPlatform);

// Both effects are shared by all vehicles; the first one constructed looks them up.
Varen::TParticleEffect* ACar::sm_pCollisionEffect = TNULL;
Varen::TParticleEffect* ACar::sm_pExplosionEffect = TNULL;

namespace {

constexpr TINT16 CAR_SOUND_GROUP = 41;
constexpr TINT16 CAR_SOUND_Loop = 457;
constexpr TINT16 CAR_SOUND_Unpainted = 458;
constexpr TINT16 CAR_SOUND_Moving = 460;
constexpr TINT16 CAR_SOUND_PaintedMoving = 459;
constexpr TINT16 CAR_SOUND_Painted = 461;
constexpr TINT16 COMMON_SOUND_GROUP = 1;
constexpr TINT16 COMMON_SOUND_Explosion = 33;
constexpr TINT16 COMMON_SOUND_TankBurst = 34;
constexpr TINT16 TURRET_SOUND_GROUP = 30;
constexpr TINT16 TURRET_SOUND_Damaged = 319;
constexpr TINT COLOUR_Ink = 16;
constexpr TINT RUMBLE_VehiclePainted = 4;
constexpr TINT SCORE_VehiclePainted = 30;
constexpr TINT SHAKE_Explosion = 10;
constexpr TINT POOL_TimeBonus = 1;
constexpr TUINT8 ZJUMP_PaintTankerHit = 15;
// A tank's splash is placed this far ahead of the tanker, along its forward axis.
constexpr TFLOAT SPLASH_AHEAD = 2.5f;
// A mesh colour needs two switches: MODELFLAG_MeshColours on the model instance and this flag on
// the mesh itself. The code below sets both before it gives the colour.
constexpr TUINT32 MESH_OverrideColour = 1;
constexpr TUINT16 MODELFLAG_Shown = 1;
constexpr TUINT16 MODELFLAG_MeshColours = 0x1000;
// The surface words of the tanker's and the blimp's copied descriptions.
constexpr TUINT32 SURFACE_Glass = 0x1000000;
// The blimp: its painted and plain textures on the body (mesh 0), and the sphere-mapped glass
// (mesh 3) in a tinted override colour (ARGB).
constexpr const TCHAR* BLIMP_TEXTURE_Coloured = "blimb_flying_coloured.tga";
constexpr const TCHAR* BLIMP_TEXTURE_Plain = "blimb_flying.tga";
constexpr const TCHAR* BLIMP_SPHERE_MAP = "spheremap_blimp.tga";
constexpr TINT BLIMP_MESH_Body = 0;
constexpr TINT BLIMP_MESH_Glass = 3;
constexpr TINT BLEND_BlimpGlass = 24;
// Black with an alpha of 0x59, which is 89 of 255 or about 35 percent.
constexpr TUINT32 BLIMP_GLASS_COLOUR = 0x59000000;
// The primitive shapes of the tank's collision meshes, in body order: sphere, capsule, cylinder.
constexpr TINT32 TANK_BODY_SHAPES[] = {Varen::TShapeBaseClass::SHAPE_SPHERE, Varen::TShapeBaseClass::SHAPE_CAPSULE,
                                       Varen::TShapeBaseClass::SHAPE_CYLINDER};

AEnemyNeighbours& Services()
{
	return AEnemyNeighbours::Get();
}

Varen::TParticleEffect* CarFindEffect(const TCHAR* a_szName)
{
	return APlatformNeighbours::Get().FindParticleEffect(a_szName);
}

// The instance at a_rTransform; nothing when none is free or the effect is missing.
void PlaceEffect(Varen::TParticleEffect* a_pEffect, const TMatrix44& a_rTransform)
{
	if (a_pEffect != TNULL) APlatformNeighbours::Get().CreateEffectInstance(a_pEffect, a_rTransform);
}

// The w of the input is ignored and set to 1, so a direction or an unset w still gives a proper
// translation.
TMatrix44 At(const TVector4& a_rvPosition)
{
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	oMatrix.SetTranslation(TVector4(a_rvPosition.x, a_rvPosition.y, a_rvPosition.z, 1.0f));
	return oMatrix;
}

AEntityPhysicsData::Shape Box(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ, const TVector4& a_rvAt)
{
	AEntityPhysicsData::Shape oShape;
	oShape.m_eType = Varen::TShapeBaseClass::SHAPE_BOX;
	oShape.m_oMatrix = At(a_rvAt);
	oShape.m_vParams = TVector4(a_fX, a_fY, a_fZ, 0.0f);
	return oShape;
}

// Works on its own copy of the shape and replaces the three axes only, so the position given to
// Box is kept.
AEntityPhysicsData::Shape Rotated(AEntityPhysicsData::Shape a_oShape, const TVector4& a_rvX, const TVector4& a_rvY,
                                  const TVector4& a_rvZ)
{
	a_oShape.m_oMatrix.AsBasisVector4(0) = a_rvX;
	a_oShape.m_oMatrix.AsBasisVector4(1) = a_rvY;
	a_oShape.m_oMatrix.AsBasisVector4(2) = a_rvZ;
	return a_oShape;
}

// The meaning of the two sizes depends on the shape type; spheres pass 0 for the second.
AEntityPhysicsData::Shape Round(Varen::TShapeBaseClass::ShapeType a_eType, TFLOAT a_fFirst, TFLOAT a_fSecond,
                                const TVector4& a_rvAt)
{
	AEntityPhysicsData::Shape oShape;
	oShape.m_eType = a_eType;
	oShape.m_oMatrix = At(a_rvAt);
	oShape.m_vParams = TVector4(a_fFirst, a_fSecond, 0.0f, 0.0f);
	return oShape;
}

// A model that failed to load has no paint to remove.
void RemovePaint(AModelInstance2* a_pInstance)
{
	if (a_pInstance != TNULL) AProp::ClearPaint(a_pInstance);
}

} // namespace

ACar::ACar()
    : m_uiCarFlags(DEFAULT_CARFLAGS), m_eCarType(VEHICLETYPE_CAR), m_uiCounter(0), m_iCurrentAnim(-1),
      m_pTurretData(TNULL), m_pModelsAttached(TNULL), m_pAltModel(TNULL)
{
	// The collision effect alone decides whether both names are looked up, so while it cannot be
	// found each new vehicle tries again.
	if (sm_pCollisionEffect == TNULL) {
		sm_pCollisionEffect = CarFindEffect("Plom_CarCollision");
		sm_pExplosionEffect = CarFindEffect("Plom_Explosion");
	}
	CreateShadow(4.0f, 0.75f);
}

ACar::~ACar()
{
	// Cleared by every vehicle: the next one made looks them up again.
	sm_pCollisionEffect = TNULL;
	sm_pExplosionEffect = TNULL;
	delete m_pModelsAttached;
	// SwapModels exchanges this pointer with the main component, so whichever of the two is the
	// spare at this moment is the one deleted here.
	delete m_pAltModel;
	DestroyTurret();
}

TUINT8 ACar::GetZJumpPriority(TUINT8 a_eCarType)
{
	switch (a_eCarType) {
	case VEHICLETYPE_TANK: return 34;
	case VEHICLETYPE_PAINTTANKER: return 14;
	case VEHICLETYPE_GENERIC_NOTARGET:
	case VEHICLETYPE_CHOPPER: return ZJUMP_NONE;
	// Kinds not named above get 1, while a value outside the enumeration counts as no target at
	// all.
	default: return a_eCarType < VEHICLETYPE_COUNT ? 1 : ZJUMP_NONE;
	}
}

void ACar::SetZJumpPriority(TUINT8 a_uiPriority)
{
	// The priority lives in the high byte and the group flags in the low one. With flags 0x0003,
	// priority 34 (0x22) gives 0x2203.
	m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0x00FF) | (TUINT16(a_uiPriority) << 8));
}

TUINT8 ACar::GetPaintTankerStage() const
{
	TASSERT_SITE(GetCarType() == VEHICLETYPE_PAINTTANKER, "GetCarType() == VEHICLETYPE_PAINTTANKER", "TASSERT");
	// The stages are 0 for an untouched tanker, 1 and 2 after the first two hits, 3 while the last
	// hit destroys it, and 4 afterwards.
	return m_uiCounter;
}

void ACar::OnCreate()
{
	APropPlatform::OnCreate();
}

// --- Parameters and set-up ---

void ACar::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	APropPlatform::ReadParams(a_rData);
	a_rData.GetUInt8(m_eCarType, "Vehicle Type");
	TBOOL bValue = TFALSE;
	a_rData.GetBool(bValue, "Targetable");
	m_uiCarFlags = TUINT16(bValue ? (m_uiCarFlags | CARFLAG_Targetable) : (m_uiCarFlags & ~CARFLAG_Targetable));
	// Put back to false so that the value of the first parameter cannot carry over into the
	// second.
	bValue = TFALSE;
	a_rData.GetBool(bValue, "TargetableFromBelow");
	m_uiCarFlags = TUINT16(bValue ? (m_uiCarFlags | CARFLAG_TargetableFromBelow) : (m_uiCarFlags & ~CARFLAG_TargetableFromBelow));

	// The type must have been read by now, since both calls switch on m_eCarType.
	CreateBody(a_rData);
	SetUpModels();

	SetZJumpPriority(GetZJumpPriority(m_eCarType));
	// These two answer to hits through OnHitByHero instead of being painted by touch.
	if (m_eCarType == VEHICLETYPE_TANK || m_eCarType == VEHICLETYPE_PAINTTANKER) m_uiPropFlags &= TUINT8(~PROPFLAG_Paintable);
	if (AShadow* pShadow = GetShadow()) {
		if (m_eCarType == VEHICLETYPE_CAR) pShadow->SetSize(4.0f, 8.0f);
		else if (m_eCarType == VEHICLETYPE_TANK) pShadow->SetSize(14.0f, 22.0f);
		else if (m_eCarType == VEHICLETYPE_PAINTTANKER) pShadow->SetSize(22.0f, 30.0f);
	}
	if (m_eCarType == VEHICLETYPE_TANK) m_uiExtraFlags |= EXTRAFLAG_ExactPath;
	m_iHitPoints = TINT16(GetMaxHitPoints());
	m_Flags &= ~FLAG_Dead;
}

void ACar::CreateBody(const AEntityLoader::EntityData& a_rData)
{
	using Varen::TShapeBaseClass;
	// A body comes about in one of three ways: a tank without placed physics gets a shaped
	// collision instance, placed physics data is used as given, and other kinds get shapes written
	// out below. The prison car gets none here.
	if (m_eCarType == VEHICLETYPE_TRAIN_PRISONCAR) return;
	const AEntityParam::Physics* pParam = TNULL;
	const TBOOL bPlacedPhysics = a_rData.GetPhysicsData(pParam);
	// The tank's collision instance needs no physics description.
	if (m_eCarType == VEHICLETYPE_TANK && !bPlacedPhysics) {
		// The count follows the array: three entries of four bytes make 12 / 4 = 3. Adding a shape
		// to TANK_BODY_SHAPES needs no change here.
		CreateShapedCollisionInstance(TINT32(sizeof(TANK_BODY_SHAPES) / sizeof(TANK_BODY_SHAPES[0])), TANK_BODY_SHAPES);
		SetUpShellBodies();
		return;
	}
	AEntityData* pData = AEntityData::GetSingleton();
	const Varen::TVRB* pVRB = pData != TNULL ? pData->GetVRB(AEntityData::FILE_EntityData) : TNULL;
	const AEnemyRecordView oRecord = AEnemyRecordView::ForType(GetEntityType(), sizeof(AEntityPhysicsData::Description));
	// Without the whole description (a short record has been reported) the vehicle has no body.
	if (!oRecord.HasRecord() || oRecord.IsShort()) return;
	// A copy is taken because several kinds alter fields below, and the record itself serves other
	// entities of this type.
	AEntityPhysicsData::Description oDescription = *static_cast<const AEntityPhysicsData::Description*>(oRecord.GetRecord());
	if (m_eCarType == VEHICLETYPE_TANK) oDescription.m_uiSurfaceFlags = 0x4000;

	if (bPlacedPhysics) {
		CreatePhysicsFromData(&oDescription, pVRB, *pParam, TFALSE);
		// The mover is built on the physics data, so it is made only when creating that data
		// succeeded.
		if (GetPhysicsData() != TNULL) SetPhysicsMover(new AEntityPhysicsMover(this, GetPhysicsData()));
		return;
	}

	// Seven is the boat's count, the largest below; a kind with more shapes needs a larger array.
	AEntityPhysicsData::Shape aShapes[7];
	// Stays -1 for a kind without a case, which is reported and leaves the vehicle without a body.
	// Tanks and prison cars have returned before this point.
	TINT iNumBoxes = -1;
	switch (m_eCarType) {
	case VEHICLETYPE_CAR:
		// Read as half sizes, the two boxes meet without a gap: the first ends at y = -0.8 - 0.8 =
		// -1.6 and the second begins at -2.6 + 1.0 = -1.6. Height grows towards negative y.
		aShapes[0] = Box(1.6f, 0.8f, 2.8f, TVector4(0, -0.8f, 0.5f, 1));
		aShapes[1] = Box(1.2f, 1.0f, 1.6f, TVector4(0, -2.6f, 0.2f, 1));
		iNumBoxes = 2;
		break;
	case VEHICLETYPE_GENERIC:
	case VEHICLETYPE_GENERIC_NOTARGET:
	case VEHICLETYPE_CHOPPER:
		aShapes[0] = Box(1.5f, 2.7f, 2.9f, TVector4(0, -2.7f, 0.3f, 1));
		iNumBoxes = 1;
		break;
	case VEHICLETYPE_MONORAIL:
		aShapes[0] = Box(3.0f, 2.8f, 11.5f, TVector4(0, -2.8f, 0, 1));
		iNumBoxes = 1;
		break;
	case VEHICLETYPE_BOAT: {
		const TVector4 vY(0, 1, 0, 0);
		aShapes[0] = Box(7.1675f, 10.3147f, 9.3524f, TVector4(-0.076f, -2.8384f, 20.4219f, 1));
		// The two side boxes, at x 5.24 and -5.27, are turned about the y axis in opposite
		// directions. The cosines 0.8249 and 0.8442 give about 34 and 32 degrees. The axes must
		// stay unit length, or the box would be scaled as well.
		aShapes[1] = Rotated(Box(3.5626f, 6.5594f, 4.9272f, TVector4(5.2387f, -2.8384f, -14.1713f, 1)),
		                     TVector4(0.8249f, 0, -0.5652f, 0), vY, TVector4(0.5652f, 0, 0.8249f, 0));
		aShapes[2] = Box(10.928f, 6.5594f, 9.2627f, TVector4(0, -2.8384f, -2.6887f, 1));
		aShapes[3] = Rotated(Box(5.7267f, 1.602f, 5.5761f, TVector4(-0.0449f, -8.3395f, -17.8758f, 1)),
		                     TVector4(0.7165f, -0.1195f, -0.6873f, 0), TVector4(0.0006f, 0.9853f, -0.1706f, 0),
		                     TVector4(0.6976f, 0.1218f, 0.7061f, 0));
		aShapes[4] = Rotated(Box(3.5626f, 6.5594f, 4.9272f, TVector4(-5.267f, -2.8384f, -14.2107f, 1)),
		                     TVector4(0.8442f, 0, 0.536f, 0), vY, TVector4(-0.536f, 0, 0.8442f, 0));
		aShapes[5] = Box(10.1803f, 6.5594f, 9.73f, TVector4(-0.076f, -2.8384f, 15.3618f, 1));
		aShapes[6] = Rotated(Box(4.1922f, 6.5594f, 4.1359f, TVector4(-0.0593f, -2.8384f, -19.8169f, 1)),
		                     TVector4(0.7114f, 0, -0.7028f, 0), vY, TVector4(0.7028f, 0, 0.7114f, 0));
		iNumBoxes = 7;
		break;
	}
	case VEHICLETYPE_PAINTTANKER:
		aShapes[0] = Round(TShapeBaseClass::SHAPE_CYLINDER, 28.0f, 5.6f, TVector4(0, -7.0f, 3.0f, 1));
		aShapes[1] = Box(5.6f, 2.8f, 14.0f, TVector4(0, -2.8f, 3.0f, 1));
		aShapes[2] = Round(TShapeBaseClass::SHAPE_SPHERE, 2.0f, 0.0f, TVector4(0, -12.0f, 6.0f, 1));
		aShapes[3] = Round(TShapeBaseClass::SHAPE_SPHERE, 2.0f, 0.0f, TVector4(0, -12.0f, 12.3f, 1));
		aShapes[4] = Round(TShapeBaseClass::SHAPE_SPHERE, 2.0f, 0.0f, TVector4(0, -12.0f, -0.3f, 1));
		oDescription.m_uiSurfaceFlags = SURFACE_Glass;
		oDescription.m_uiWord16 = 0;
		oDescription.m_uiWord20 = 0x3E4CCCCD; // 0.2f as stored
		oDescription.m_aiCollisionSwitches[4] = 0;
		iNumBoxes = 5;
		break;
	case VEHICLETYPE_BLIMP:
		aShapes[0] = Box(6.7f, 7.7f, 11.5f, TVector4(-0.34f, -10.57f, -6.16f, 1));
		aShapes[1] = Round(TShapeBaseClass::SHAPE_CAPSULE, 29.34f, 16.7f, TVector4(-0.5f, -31.9f, 0.2f, 1));
		// A quarter turn about z, given in radians. It has to follow Round, which writes the whole
		// matrix.
		aShapes[1].m_oMatrix.RotateXYZ(0.0f, 0.0f, 1.5707964f);
		oDescription.m_uiSurfaceFlags = SURFACE_Glass;
		oDescription.m_aiCollisionSwitches[4] = 1;
		iNumBoxes = 2;
		break;
	default: break;
	}
	TASSERT_SITE(-1 != iNumBoxes, "-1 != iNumBoxes", "TASSERT");
	if (iNumBoxes <= 0) return;
	CreatePhysicsData(oDescription, aShapes, iNumBoxes, TFALSE);
	if (GetPhysicsData() != TNULL) SetPhysicsMover(new AEntityPhysicsMover(this, GetPhysicsData()));
}

void ACar::SetUpModels()
{
	AModelInstance2* pMain = GetModelInstance();
	switch (m_eCarType) {
	case VEHICLETYPE_CAR:
	case VEHICLETYPE_TRAIN_PRISONCAR: {
		// The second look is loaded at set-up and kept hidden, so changing looks later is an
		// exchange of pointers with no loading during play.
		m_pAltModel = new AEntityModelComponent(this, m_eCarType == VEHICLETYPE_CAR ? "car_pimp.vrb" : "train_inkharvest_tranz.vrb");
		if (AModelInstance2* pAlt = m_pAltModel->GetModelInstance()) {
			pAlt->SetFlag(MODELFLAG_Shown, TFALSE);
			pAlt->SetLightTexMag(GetAmbientScale());
		}
		if (m_eCarType == VEHICLETYPE_CAR) SetMovingSound(CAR_SOUND_GROUP, CAR_SOUND_Moving);
		else SetDefaultMovingSound(43, 464);
		break;
	}
	case VEHICLETYPE_CHOPPER: {
		m_pModelsAttached = new AModelsAttachedComponent(this);
		static const TCHAR* const s_aszParts[][2] = {
			{"Chopper_Fuselage.vrb", "Chopper_SB_Fuselage"},     {"Chopper_BayDoor.vrb", "Chopper_SB_BayDoor_Lf"},
			{"Chopper_BayDoor.vrb", "Chopper_SB_BayDoor_Rt"},    {"Chopper_Propeller.vrb", "Chopper_SB_Blade_1_Lf"},
			{"Chopper_Propeller.vrb", "Chopper_SB_Blade_2_Lf"},  {"Chopper_Propeller.vrb", "Chopper_SB_Blade_1_Rt"},
			{"Chopper_Propeller.vrb", "Chopper_SB_Blade_2_Rt"},
		};
		// The same propeller and bay door models are attached several times, each to a bone of its
		// own.
		for (const auto& rPart : s_aszParts) m_pModelsAttached->AttachModel(rPart[0], rPart[1], TTRUE, TTRUE, TFALSE);
		if (pMain != TNULL && pMain->GetAnimInterface() != TNULL) {
			pMain->GetAnimInterface()->PlayAnimation(TINT16(GetSequenceID("Idle_InFlight")), 0.15f, 1.0f, 1.0f);
			pMain->GetAnimInterface()->PlayAnimation(TINT16(GetSequenceID("Propeller_Spin")), 0.15f, 1.0f, 1.0f);
		}
		break;
	}
	case VEHICLETYPE_TANK: SetUpTank(); break;
	case VEHICLETYPE_MONORAIL: SetDefaultMovingSound(43, 464); break;
	case VEHICLETYPE_BOAT: SetDefaultMovingSound(42, 462); break;
	case VEHICLETYPE_PAINTTANKER: {
		m_pModelsAttached = new AModelsAttachedComponent(this);
		// The order of this table is relied on elsewhere by index: 0 is the body, 1 the wheels,
		// and then each tank is a pair of full and crushed model, at 2 and 3, 4 and 5, 6 and 7.
		// HitPaintTanker and OnReset break if a row is moved.
		static const struct
		{
			const TCHAR* m_szModel;
			const TCHAR* m_szBone;
			TBOOL m_bShown;
		} s_aParts[] = {
			{"PaintTanker_Body.vrb", "painttanker_body", TTRUE},        {"PaintTanker_Wheels.vrb", "painttanker_wheels", TTRUE},
			{"PaintTanker_Paint.vrb", "painttanker_paint1", TTRUE},     {"PaintTanker_Crushed.vrb", "painttanker_crushed1", TFALSE},
			{"PaintTanker_Paint.vrb", "painttanker_paint2", TTRUE},     {"PaintTanker_Crushed.vrb", "painttanker_crushed2", TFALSE},
			{"PaintTanker_Paint.vrb", "painttanker_paint3", TTRUE},     {"PaintTanker_Crushed.vrb", "painttanker_crushed3", TFALSE},
		};
		for (const auto& rPart : s_aParts) m_pModelsAttached->AttachModel(rPart.m_szModel, rPart.m_szBone, rPart.m_bShown, TTRUE, TFALSE);
		for (TINT i = 0; i < m_pModelsAttached->GetNumModelsAttached(); i++) {
			if (AModelInstance2* pPart = m_pModelsAttached->GetModel(i)) pPart->SetLightTexMag(GetAmbientScale());
		}
		// The three paint tanks hold colours 4, 2 and 1, the doses they give.
		static const TINT s_aiTank[][2] = {{2, 4}, {4, 2}, {6, 1}};
		// Each pair is a part index and a colour. HitPaintTanker has to agree with it: it crushes
		// part 2 with a splash of colour 4, part 4 with colour 2 and part 6 with colour 1.
		for (const auto& rTank : s_aiTank) {
			AModelInstance2* pTank = m_pModelsAttached->GetModel(rTank[0]);
			if (pTank == TNULL) continue;
			pTank->SetFlag(MODELFLAG_MeshColours, TTRUE);
			pTank->SetMeshFlag(1, MESH_OverrideColour, TTRUE);
			pTank->SetMeshColour(1, APlomColourComponent::GetPaintARGB(TUINT(rTank[1])));
		}
		PlayAnimation(TINT16(GetSequenceID("Idle")), 0.0f, 0.15f, 1.0f, 1.0f);
		break;
	}
	case VEHICLETYPE_BLIMP:
		SetDefaultMovingSound(27, 299);
		PlayAnimation(TINT16(GetSequenceID("idle_loop")), 0.0f, 0.15f, 1.0f, 1.0f);
		SetUpBlimpMaterials();
		break;
	default: break;
	}
}

void ACar::SetUpBlimpMaterials()
{
	AModelInstance2* pMain = GetModelInstance();
	const Varen::TModelInstance* pEngine = pMain != TNULL ? pMain->GetModelInstance() : TNULL;
	const Varen::TModel* pModel = pEngine != TNULL ? pEngine->GetModel().Get() : TNULL;
	// Without a loaded model the blimp is left with its materials as they are.
	if (pModel == TNULL) return;
	TASSERT_SITE(1 == pModel->GetLODCount(), "1 == pModelInstance->GetModel()->GetModelPtr()->GetLODCount()", "TASSERT");
	Varen::TTexture* pSphereMap = ASkinMaterialHAL::FindSphereMap(BLIMP_SPHERE_MAP);
	if (ASkinMaterialHAL* pMaterial = pMain->GetSkinMaterial(BLIMP_MESH_Glass)) pMaterial->AddSphereMapPass(pSphereMap, BLEND_BlimpGlass);
	pMain->SetFlag(MODELFLAG_MeshColours, TTRUE);
	pMain->SetMeshFlag(BLIMP_MESH_Glass, MESH_OverrideColour, TTRUE);
	pMain->SetMeshColour(BLIMP_MESH_Glass, BLIMP_GLASS_COLOUR);
}

// --- Animation and update ---

void ACar::PlayAnim(TINT16 a_iSequence, TFLOAT a_fBlend, TFLOAT a_fWeight, TFLOAT a_fSpeed)
{
	AModelInstance2* pMain = GetModelInstance();
	AVarenAnimInterface2* pAnim = pMain != TNULL ? pMain->GetAnimInterface() : TNULL;
	// The running sequence is blended out before the new one starts. A negative a_iSequence
	// therefore just stops the animation, and the number is recorded even when there is no
	// interface to play it.
	if (m_iCurrentAnim >= 0 && pAnim != TNULL) pAnim->StopAnimation(m_iCurrentAnim, a_fBlend);
	m_iCurrentAnim = a_iSequence;
	if (a_iSequence < 0 || pAnim == TNULL) return;
	pAnim->PlayAnimation(a_iSequence, a_fBlend, a_fWeight, a_fSpeed);
}

void ACar::OnUpdate(TFLOAT a_fDeltaTime)
{
	// A vehicle on a path with negative speed skips the platform's update. The tank still gets its
	// own update and is told through bPlatformUpdate whether the platform ran.
	const TBOOL bPlatformUpdate = GetWaypointSet() == TNULL || GetSpeed() >= 0.0f;
	if (bPlatformUpdate) APropPlatform::OnUpdate(a_fDeltaTime);
	if (m_eCarType == VEHICLETYPE_TANK) UpdateTank(a_fDeltaTime, bPlatformUpdate);
	if (m_pModelsAttached != TNULL) m_pModelsAttached->OnUpdate(a_fDeltaTime);
	// The barrel comes last, after the move, the tank's update and the attached models have all
	// been brought up to this frame.
	if (m_eCarType == VEHICLETYPE_TANK) UpdateBarrel();
}

void ACar::ArriveAtNode(TINT a_iNode)
{
	APropPlatform::ArriveAtNode(a_iNode);
	// Counts down once per node and stops at zero, where an unsigned value would wrap. The paint
	// tanker keeps its hit stage in the same field, so that stage relies on the tanker standing
	// still after its first hit.
	if (m_uiCounter != 0) m_uiCounter--;
}

TBOOL ACar::UpdatesAtLowLOD()
{
	return m_eCarType == VEHICLETYPE_MONORAIL || APropPlatform::UpdatesAtLowLOD();
}

TVector4 ACar::GetZJumpTargetOffset()
{
	// Picks the point to jump at. The tank and an untouched tanker offer their top, half a height
	// up in negative y. After each hit the tanker's point moves back to the next tank: with
	// forward (0, 0, 1) and half height 5, stage 1 gives (0, -5, -6) and stage 2 gives (0, -5,
	// -12). Otherwise the offset is zero.
	const TFLOAT fHalfHeight = GetBoundingExtents().y;
	const TBOOL bTanker = m_eCarType == VEHICLETYPE_PAINTTANKER;
	if (m_eCarType == VEHICLETYPE_TANK || (bTanker && m_uiCounter == 0)) return TVector4(0.0f, -fHalfHeight, 0.0f, 1.0f);
	if (bTanker && (m_uiCounter == 1 || m_uiCounter == 2)) {
		const TVector4& rvForward = GetTransform().AsBasisVector4(2);
		const TFLOAT fAlong = m_uiCounter == 1 ? -6.0f : -12.0f;
		return TVector4(rvForward.x * fAlong, rvForward.y * fAlong - fHalfHeight, rvForward.z * fAlong, 1.0f);
	}
	return TVector4(0.0f, 0.0f, 0.0f, 1.0f);
}

// --- Messages ---

void ACar::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	// A break hands the message on to the platform afterwards, while a return keeps it from the
	// platform.
	switch (a_pPacket->GetMessage()) {
	case MESSAGE_TRIGGER:
		// The swap sets the flag, so further triggers leave the train's model alone until OnReset
		// swaps it back.
		if (m_eCarType == VEHICLETYPE_TRAIN_PRISONCAR && !IsCarFlagged(CARFLAG_BlimpColoured)) TogglePrisonTrain();
		break;
	case AEntityIOPacket::MESSAGE_TOUCHED:
		if (a_pCaller == TNULL || !a_pCaller->IsFlagged(FLAG_Player)) break;
		OnTouchedByHero(a_pCaller);
		// A paintable car or blimp keeps the touch from the platform, which would paint its model.
		if (IsPaintable() && (m_eCarType == VEHICLETYPE_CAR || m_eCarType == VEHICLETYPE_BLIMP)) return;
		break;
	case MESSAGE_HIT_BY_HERO: OnHitByHero(a_pCaller); break;
	case MESSAGE_RESET_PLATFORM:
		if (m_eCarType == VEHICLETYPE_TANK) {
			OnReset(TNULL);
			StartMoving();
		}
		break;
	case MESSAGE_CHALLENGE_STARTED:
		if (m_eCarType == VEHICLETYPE_TANK) {
			// For a tank the start of a challenge is turned into an ordinary trigger, and the
			// platform sees that packet instead of the original one.
			AEntityIOPacket oTrigger(MESSAGE_TRIGGER, 0);
			APropPlatform::OnMessage(a_pCaller, &oTrigger);
			return;
		}
		break;
	case MESSAGE_PROJECTILE_LANDED: SplatShell(static_cast<AProjectile*>(a_pPacket->GetParamPointer())); break;
	default: break;
	}
	APropPlatform::OnMessage(a_pCaller, a_pPacket);
}

void ACar::OnTouchedByHero(ABaseEntity* a_pCaller)
{
	TASSERT_SITE(a_pCaller->IsA(&TGetClass(APlomEntity)), "a_pCaller->IsA( &TGetClass( APlomEntity ) )", "TASSERT");
	AEnemyNeighbours& rServices = Services();
	// Comes before the paint checks, so a hero of size 3 or more gets this velocity even from a
	// vehicle that cannot be painted and even without carrying a colour.
	if ((m_eCarType == VEHICLETYPE_CAR || m_eCarType == VEHICLETYPE_GENERIC) && rServices.GetHeroSize(a_pCaller) > 2)
		APlatformNeighbours::Get().SetHeroVerticalVelocity(a_pCaller, -5.0f);
	if (!IsPaintable()) return;
	const TINT iColour = rServices.GetHeroColour(a_pCaller);
	if (iColour == 0) return;
	const TBOOL bInk = iColour == COLOUR_Ink;
	if (m_eCarType == VEHICLETYPE_CAR) {
		const TBOOL bPainted = IsCarFlagged(CARFLAG_BlimpColoured);
		// Ink only takes paint off a car; on a plain one it does nothing and costs nothing.
		if (bInk) {
			if (bPainted) TogglePaintedCar();
			return;
		}
		// SpendHeroPaint returns 0 when the paint was paid. The painted test stands first so that
		// touching a car that is already painted spends nothing.
		if (bPainted || rServices.SpendHeroPaint(a_pCaller, 1, TFALSE) != 0) return;
		// The toggle must come first because it swaps the models: GetModelInstance below then
		// returns the painted look, which is the one to be coloured.
		TogglePaintedCar();
		if (AModelInstance2* pMain = GetModelInstance()) {
			pMain->SetFlag(MODELFLAG_MeshColours, TTRUE);
			pMain->SetMeshFlag(0, MESH_OverrideColour, TTRUE);
		}
		PaintBurst(a_pCaller, iColour);
		if (AModelInstance2* pMain = GetModelInstance())
			pMain->SetMeshColour(0, APlomColourComponent::GetPaintARGB(APlomColourComponent::GetRandomColour()));
		return;
	}
	if (m_eCarType == VEHICLETYPE_BLIMP) {
		// SetBlimpColoured asserts that the state really changes, so both branches test the
		// present state before calling it.
		const TBOOL bColoured = IsCarFlagged(CARFLAG_BlimpColoured);
		if (bInk && bColoured) SetBlimpColoured(TFALSE);
		else if (!bInk && !bColoured && rServices.SpendHeroPaint(a_pCaller, 1, TFALSE) == 0) SetBlimpColoured(TTRUE);
		return;
	}
	AModelInstance2* pMain = GetModelInstance();
	// A vehicle already in the hero's colour costs no paint and gives no burst.
	if (pMain != TNULL && pMain->GetAmbientColour() == APlomColourComponent::GetPaintARGB(TUINT(iColour))) return;
	// Only the removal, or the payment and its effects, are handled here. Applying the colour is
	// left to the platform, to which OnMessage forwards the touch for these kinds.
	if (bInk) {
		RemovePaint(pMain);
	} else if (rServices.SpendHeroPaint(a_pCaller, 1, TFALSE) == 0) {
		PaintBurst(a_pCaller, iColour);
	}
}

void ACar::OnHitByHero(ABaseEntity* a_pHero)
{
	// Destroy sets FLAG_Dead, so hits that arrive after destruction end here.
	if (IsFlagged(FLAG_Dead) || a_pHero == TNULL) return;
	if ((Services().GetHeroFlags(a_pHero) & HEROFLAG_NoVehicleHit) != 0) return;
	if (m_eCarType == VEHICLETYPE_TANK) HitTank(a_pHero);
	else if (m_eCarType == VEHICLETYPE_PAINTTANKER) HitPaintTanker(a_pHero);
}

void ACar::HitPaintTanker(ABaseEntity* a_pHero)
{
	TASSERT_SITE(GetCarType() == VEHICLETYPE_PAINTTANKER, "GetCarType() == VEHICLETYPE_PAINTTANKER", "TASSERT");
	AModelsAttachedComponent* pParts = m_pModelsAttached;
	// Relies on a crushed model following its full one in the attachment table: Crush(4) hides
	// part 4 and shows part 5.
	const auto Crush = [pParts](TINT a_iTank) {
		if (pParts == TNULL) return;
		pParts->SetModelVisible(a_iTank, TFALSE);
		pParts->SetModelVisible(a_iTank + 1, TTRUE);
	};
	// Each hit uses up one tank, gives its colour and moves the stage on. From stage 3 on the
	// default case ignores further hits.
	switch (m_uiCounter) {
	case 0:
		Crush(2);
		// The tanker stops for good.
		m_fSpeed = 0.0f;
		PaintSplash(a_pHero, 4);
		m_uiCounter = 1;
		// A tanker already opened rates 15 instead of 14 until OnReset puts the ordinary priority
		// back.
		SetZJumpPriority(ZJUMP_PaintTankerHit);
		Services().PlaySound3D(COMMON_SOUND_GROUP, COMMON_SOUND_TankBurst, GetPosition());
		break;
	case 1:
		Crush(4);
		PaintSplash(a_pHero, 2);
		m_uiCounter = 2;
		Services().PlaySound3D(COMMON_SOUND_GROUP, COMMON_SOUND_TankBurst, GetPosition());
		break;
	case 2:
		PaintSplash(a_pHero, 1);
		Crush(6);
		TASSERT_SITE(a_pHero->IsA(&TGetClass(APlomEntity)), "pPlom->IsA( &TGetClass( APlomEntity ) )", "TASSERT");
		if (pParts != TNULL) {
			// The body and the three crushed tanks are painted; the full tanks are hidden by now.
			// OnReset clears the paint from this same list, so the two must match.
			for (TINT iPart : {0, 3, 5, 7}) {
				if (AModelInstance2* pPart = pParts->GetModel(iPart)) OnPainted(a_pHero, pPart);
			}
		}
		// Stage 3 is in force while Destroy and the refill run, so code that asks for the stage
		// from there can tell it from the finished stage 4.
		m_uiCounter = 3;
		Destroy(TTRUE);
		Services().GrantFullPaint(a_pHero);
		m_uiCounter = 4;
		break;
	default: break;
	}
}

// --- Painting ---

void ACar::PaintBurst(ABaseEntity* a_pHero, TINT a_iColour)
{
	TASSERT_SITE(!IsPooled(), "!IsPooled()", "TASSERT");
	AEnemyNeighbours& rServices = Services();
	rServices.OnVehiclePainted(GetID());
	rServices.Rumble(rServices.GetPlayerIndex(a_pHero), RUMBLE_VehiclePainted);
	// The paint palette stands for the particle colours, as for the civilians' puffs.
	if (sm_pCollisionEffect != TNULL)
		AParticleEffectHelper::SetColour(sm_pCollisionEffect, APlomColourComponent::GetPaintARGB(TUINT(a_iColour)), TNULL);
	// The effect is shared between vehicles, so its colour is set just before each instance is
	// placed.
	PlaceEffect(sm_pCollisionEffect, At(GetPosition()));
	// The score is given only to a lone player outside sprint levels. It appears one full height
	// up, twice the half height: at y 0 with half height 1.8 that is -3.6.
	if (rServices.GetNumPlayers() == 1 && !rServices.IsSprintLevel()) {
		TVector4 vAt = GetPosition();
		vAt.y -= 2.0f * GetBoundingExtents().y;
		rServices.AddScore(0, rServices.GetScoringInt(SCORE_VehiclePainted), vAt);
	}
}

void ACar::PaintSplash(ABaseEntity* a_pHero, TINT a_iColour)
{
	AEnemyNeighbours& rServices = Services();
	// A hero covered in ink keeps it and gets no refill, but the burst below is still shown.
	if (rServices.GetHeroColour(a_pHero) != COLOUR_Ink) {
		rServices.SetHeroColourOutright(a_pHero, a_iColour);
		rServices.RefillHeroPaint(a_pHero);
	}
	// The leech bots' burst of that colour; colours outside 1 to 15 take colour 1's.
	const TBOOL bKnown = a_iColour >= 1 && a_iColour <= ALeechBot2::NUM_COLOURED_EFFECTS;
	Varen::TParticleEffect* pEffect = ALeechBot2::GetColouredEffect(bKnown ? a_iColour : 1);
	const TVector4& rvForward = GetTransform().AsBasisVector4(2);
	const TVector4& rvPosition = GetPosition();
	PlaceEffect(pEffect, At(TVector4(rvPosition.x + rvForward.x * SPLASH_AHEAD, rvPosition.y + rvForward.y * SPLASH_AHEAD,
	                                 rvPosition.z + rvForward.z * SPLASH_AHEAD, 1.0f)));
}

void ACar::SwapModels()
{
	AEntityModelComponent* pOld = m_pModelComponent;
	m_pModelComponent = m_pAltModel;
	m_pAltModel = pOld;
	AModelInstance2* pOldInstance = pOld != TNULL ? pOld->GetModelInstance() : TNULL;
	AModelInstance2* pNewInstance = m_pModelComponent != TNULL ? m_pModelComponent->GetModelInstance() : TNULL;
	// The new look takes over the visibility of the old one, so swapping a hidden vehicle does not
	// make it appear.
	const TBOOL bShown = pOldInstance != TNULL && (pOldInstance->GetFlags() & MODELFLAG_Shown) != 0;
	if (pNewInstance != TNULL) pNewInstance->SetFlag(MODELFLAG_Shown, bShown);
	if (pOldInstance != TNULL) pOldInstance->SetFlag(MODELFLAG_Shown, TFALSE);
	// The incoming model is set to the vehicle's present transform, because it may have been left
	// elsewhere while it was the spare.
	if (m_pModelComponent != TNULL) m_pModelComponent->SetTransform(GetTransform());
	// Flipped rather than set, so the flag tells which model is in use and a second swap restores
	// both.
	m_uiCarFlags ^= CARFLAG_BlimpColoured;
}

void ACar::TogglePaintedCar()
{
	TASSERT_SITE(VEHICLETYPE_CAR == m_eCarType, "VEHICLETYPE_CAR == m_eCarType", "TASSERT");
	APlatformNeighbours& rSounds = APlatformNeighbours::Get();
	// The sound is stopped before its number is changed, so that the stop applies to the one now
	// playing. It starts again below only if the car is moving.
	StopMovingSound();
	const TBOOL bMoving = GetVelocity().MagnitudeSq() != 0.0f;
	// The flag still describes the look being left, since SwapModels changes it at the very end.
	// The mesh colour cleared here is thus that of the painted model.
	if (IsCarFlagged(CARFLAG_BlimpColoured)) {
		if (AModelInstance2* pMain = GetModelInstance()) pMain->SetMeshColour(0, 0);
		SetMovingSound(CAR_SOUND_GROUP, CAR_SOUND_Moving);
		rSounds.PlayEvent3D(CAR_SOUND_GROUP, CAR_SOUND_Unpainted, GetPosition());
		rSounds.RemoveSound(this, CAR_SOUND_GROUP, CAR_SOUND_Loop);
	} else {
		if (bMoving) rSounds.AddCarSound(this, CAR_SOUND_GROUP, CAR_SOUND_Loop);
		SetMovingSound(CAR_SOUND_GROUP, CAR_SOUND_PaintedMoving);
		rSounds.PlayEvent3D(CAR_SOUND_GROUP, CAR_SOUND_Painted, GetPosition());
	}
	if (bMoving) StartMovingSound();
	SwapModels();
}

void ACar::TogglePrisonTrain()
{
	TASSERT_SITE(VEHICLETYPE_TRAIN_PRISONCAR == m_eCarType, "VEHICLETYPE_TRAIN_PRISONCAR == m_eCarType", "TASSERT");
	SwapModels();
}

void ACar::SetBlimpColoured(TBOOL a_bColoured)
{
	TASSERT_SITE(VEHICLETYPE_BLIMP == m_eCarType, "VEHICLETYPE_BLIMP == m_eCarType", "TASSERT");
	TASSERT_SITE(IsCarFlagged(CARFLAG_BlimpColoured) != a_bColoured, "HASANYFLAG( m_uiCarFlags, CARFLAG_BlimpColoured ) != a_bColoured",
	             "TASSERT");
	SetBlimpTexture(a_bColoured ? BLIMP_TEXTURE_Coloured : BLIMP_TEXTURE_Plain);
	if (a_bColoured) Services().PlaySound3D(34, 394, GetPosition());
	m_uiCarFlags = TUINT16(a_bColoured ? (m_uiCarFlags | CARFLAG_BlimpColoured) : (m_uiCarFlags & ~CARFLAG_BlimpColoured));
	if (!Services().IsFreePaintMode()) Services().GiveBlimpAward();
}

void ACar::SetBlimpTexture(const TCHAR* a_szTexture)
{
	AModelInstance2* pMain = GetModelInstance();
	ASkinMaterialHAL* pMaterial = pMain != TNULL ? pMain->GetSkinMaterial(BLIMP_MESH_Body) : TNULL;
	Varen::TTextureManager* pTextures = Varen::TTextureManager::GetSingleton();
	if (pMaterial != TNULL && pTextures != TNULL) pMaterial->SetTexture(0, pTextures->FindTexture(a_szTexture));
}

// --- Destruction and lifecycle ---

void ACar::Destroy(TBOOL a_bGivePickup)
{
	const TBOOL bTank = m_eCarType == VEHICLETYPE_TANK;
	// On a tank the flag marks one that comes back: it stays visible, simulated and ticking, and
	// is sent to its start below. Other vehicles are taken out of the world here.
	const TBOOL bSpawnerTank = bTank && IsCarFlagged(CARFLAG_BlimpColoured);
	if (!bSpawnerTank) {
		SetVisible(TFALSE);
		SetHashed(TFALSE);
		RemoveFromSimulation();
		SetTicking(TFALSE);
		m_Flags |= FLAG_DontTick;
	}
	PlaceEffect(sm_pExplosionEffect, At(GetFootPosition()));
	Services().PlaySound3D(COMMON_SOUND_GROUP, COMMON_SOUND_Explosion, GetFootPosition());
	// Set before the notifications below, so a hit caused by them no longer counts.
	m_Flags |= FLAG_Dead;
	m_iHitPoints = 0;
	if (m_pTurretData != TNULL && m_pTurretData->m_pTurretHelper != TNULL) m_pTurretData->m_pTurretHelper->StopSounds();
	StopIdleSound();
	StopMovingSound();
	Services().StartCameraShake(SHAKE_Explosion, GetPosition());
	Services().RemoveEntitySound(this, TURRET_SOUND_GROUP, TURRET_SOUND_Damaged);
	TASSERT_SITE(!IsPooled(), "!IsPooled()", "TASSERT");
	Services().OnEnemyDestroyed(GetID());
	// Pickup, restart and turret shutdown belong to tanks. For the paint tanker a_bGivePickup
	// therefore has no effect.
	if (!bTank) return;
	if (a_bGivePickup && !Services().IsSprintLevel()) Services().SpawnPickupNearPlayer(POOL_TimeBonus, 0);
	if (bSpawnerTank) {
		RestartAtStart();
	} else if (m_pTurretData != TNULL && m_pTurretData->m_pTurretHelper != TNULL) {
		// A tank that stays dead switches its turret off, while one that restarts is left to
		// RestartAtStart.
		m_pTurretData->m_pTurretHelper->SetState(ATurretHelper::STATE_Off);
	}
	KillDamageEffects();
}

void ACar::RestoreHitPoints()
{
	m_iHitPoints = TINT16(GetMaxHitPoints());
	m_Flags &= ~FLAG_Dead;
}

void ACar::StartMoving()
{
	if (m_eCarType == VEHICLETYPE_TANK) StartMovingTank();
	// A flagged vehicle that is still parked is hidden until ResumeMoving shows it, and its hit
	// points are not refilled here. Others start out with full hit points.
	if (IsCarFlagged(CARFLAG_BlimpColoured)) {
		if (IsCarFlagged(CARFLAG_Parked)) SetVisible(TFALSE);
	} else {
		RestoreHitPoints();
	}
	APropPlatform::StartMoving();
}

void ACar::ResumeMoving()
{
	if (IsCarFlagged(CARFLAG_BlimpColoured)) SetVisible(TTRUE);
	// Clearing the mark means that a later StartMoving no longer hides the vehicle. OnReset sets
	// it again.
	m_uiCarFlags &= TUINT16(~CARFLAG_Parked);
	if (m_eCarType == VEHICLETYPE_TANK) {
		SetTankSounds();
		StartMovingSound();
	}
}

void ACar::OnReset(ABaseEntity* a_pCaller)
{
	SetHashed(TTRUE);
	m_Flags &= ~FLAG_DontTick;
	APlatformNeighbours::Get().RemoveSound(this, CAR_SOUND_GROUP, CAR_SOUND_Loop);
	// The looks are put back first, so the paint removal and the platform's reset below act on the
	// original model. The flag test matters because the toggles flip: run on a plain car, they
	// would paint it.
	if (IsCarFlagged(CARFLAG_BlimpColoured)) {
		if (m_eCarType == VEHICLETYPE_CAR) {
			SetMovingSound(CAR_SOUND_GROUP, CAR_SOUND_Moving);
			TogglePaintedCar();
		} else if (m_eCarType == VEHICLETYPE_TRAIN_PRISONCAR) {
			TogglePrisonTrain();
		} else if (m_eCarType == VEHICLETYPE_BLIMP) {
			SetBlimpColoured(TFALSE);
		}
	}
	RemovePaint(GetModelInstance());
	// Back to stage 0 for a paint tanker, and no nodes left to count for the others.
	m_uiCounter = 0;
	APropPlatform::OnReset(a_pCaller);
	if (m_pModelsAttached != TNULL) m_pModelsAttached->ShowAll();
	m_uiCarFlags |= CARFLAG_Parked;
	if (m_eCarType == VEHICLETYPE_TANK) ResetTank();
	if (m_eCarType == VEHICLETYPE_PAINTTANKER) {
		// ShowAll has just revealed the crushed tanks along with the full ones, so they are hidden
		// again.
		for (TINT iPart : {3, 5, 7}) {
			if (m_pModelsAttached != TNULL) m_pModelsAttached->SetModelVisible(iPart, TFALSE);
		}
		for (TINT iPart : {0, 3, 5, 7}) {
			if (m_pModelsAttached != TNULL) RemovePaint(m_pModelsAttached->GetModel(iPart));
		}
		SetZJumpPriority(GetZJumpPriority(VEHICLETYPE_PAINTTANKER));
	}
	// Car, prison train and blimp have lost the flag by now and are refilled; a vehicle that still
	// carries it is passed over.
	if (!IsCarFlagged(CARFLAG_BlimpColoured)) RestoreHitPoints();
}

void ACar::SetVisible(TBOOL a_bVisible)
{
	// Hiding reaches the attached parts but showing does not, since which of them belong on view
	// depends on state, such as full or crushed tanks. OnReset brings them back with ShowAll.
	if (!a_bVisible && m_pModelsAttached != TNULL) {
		for (TINT i = 0; i < m_pModelsAttached->GetNumModelsAttached(); i++) m_pModelsAttached->SetModelVisible(i, TFALSE);
	}
	AVisibleEntity::SetVisible(a_bVisible);
}

void ACar::OnLODChanged(TUINT32 a_uiNewLOD)
{
	// Attached parts are hidden whenever the new level lacks FLAG_HighLOD.
	if (m_pModelsAttached != TNULL && (a_uiNewLOD & FLAG_HighLOD) == 0) {
		for (TINT i = 0; i < m_pModelsAttached->GetNumModelsAttached(); i++) m_pModelsAttached->SetModelVisible(i, TFALSE);
	}
	// At low detail the tank gives up its turret's target, sounds and damage effects instead of
	// holding on to them out of view.
	if (m_eCarType == VEHICLETYPE_TANK && (a_uiNewLOD & FLAG_LowLOD) != 0 && m_pTurretData != TNULL) {
		if (ATurretHelper* pTurret = m_pTurretData->m_pTurretHelper) {
			pTurret->StopSounds();
			pTurret->ReleaseTarget();
		}
		KillDamageEffects();
	}
	APropPlatform::OnLODChanged(a_uiNewLOD);
}

void ACar::OnDestroy()
{
	// What the vehicle added is released before the platform tears down the entity it hangs on.
	// The turret itself goes later, in the destructor.
	if (m_pModelsAttached != TNULL) m_pModelsAttached->RemoveAll();
	if (m_pTurretData != TNULL && m_pTurretData->m_pTurretHelper != TNULL) m_pTurretData->m_pTurretHelper->StopSounds();
	KillDamageEffects();
	APropPlatform::OnDestroy();
}
