/*
 * Runs a turret from level load through aiming, firing, damage and explosion to reset. ReadParams
 * fills the flags and the aim's settings, OnLevelLoaded then looks up sequences, bones and
 * effects, and the per-frame update works from both. One base sequence plays at a time beneath two
 * frozen rotation overlays, whose time is set from the aim's yaw and pitch. The base sequence also
 * acts as state: while it is the spawn sequence the turret neither aims nor counts as targetable.
 * Hit points drive the damage effects, and messages bring in triggers, slams and shell impacts.
 */
#include "game/Entities/AEntityActLog.h"
#include "game/Entities/APropTurret/APropTurret.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Physics/TPhysicsRay.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/Collision/ACollisionCommon.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityPhysicsData.h"
#include "game/Entities/AEntityPhysicsMover.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/Entities/APropNeighbours.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/Entities/Enemies/AEnemyRecordView.h"
#include "game/Entities/Projectiles/AProjectile.h"
#include "game/Entities/Projectiles/AProjectileManager.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"

using Varen::TMatrix44;
using Varen::TVector4;

TDEFINE_CLASS(APropTurret, AProp);

namespace {

// Entry i belongs to DAMAGE_THRESHOLDS[i] and fills m_aiDamageBones[i], so the tables must keep
// the same order.
const TCHAR* const DAMAGE_BONES[APropTurret::NUM_DAMAGE_EFFECTS] = {"Tank_LB_Damage25", "Tank_LB_Damage50",
                                                                   "Tank_LB_Damage75"};
// Shares of lost hit points, compared with a strict greater-than. With 50 hit points the first
// effect starts at 37 left (0.26), the second at 24 (0.52) and the third at 12 (0.76); exactly 25
// left gives 0.5 and does not yet start the second.
constexpr TFLOAT DAMAGE_THRESHOLDS[APropTurret::NUM_DAMAGE_EFFECTS] = {0.25f, 0.5f, 0.75f};
constexpr TINT PROP_TURRET_SOUND_GROUP = 30;
constexpr TINT SOUND_Slam = 315;
constexpr TINT SOUND_SmokeLoop = 319;
constexpr TINT SOUND_Explode = 33;
constexpr TINT CAMERASHAKE_Explode = 10;
// The splat's ray under a bullet: layer and reach (y is down).
constexpr TUINT32 LAYER_Splat = 129;
constexpr TFLOAT SPLAT_REACH = 2.0f;
// One capsule round each of the model's collision meshes.
constexpr TINT32 BODY_SHAPES[] = {Varen::TShapeBaseClass::SHAPE_CAPSULE, Varen::TShapeBaseClass::SHAPE_CAPSULE,
                                  Varen::TShapeBaseClass::SHAPE_CAPSULE};

// Gives null when there is no particle system or it has no effect manager.
Varen::TParticleEffect* PropTurretFindEffect(const TCHAR* a_szName)
{
	Varen::TParticleSystem* pSystem = Varen::TParticleSystem::GetSingleton();
	Varen::TParticleEffectManager* pManager = pSystem != TNULL ? pSystem->GetEffectManager() : TNULL;
	return pManager != TNULL ? pManager->FindEffect(a_szName) : TNULL;
}

Varen::TParticleEffectHandle PropTurretStartEffect(Varen::TParticleEffect* a_pEffect, const TMatrix44& a_rMatrix)
{
	Varen::TParticleSystem* pSystem = Varen::TParticleSystem::GetSingleton();
	Varen::TParticleEffectManager* pManager = pSystem != TNULL ? pSystem->GetEffectManager() : TNULL;
	Varen::TParticleEffectHandle hInstance = pManager != TNULL ? pManager->CreateInstance(a_pEffect) : TNULL;
	hInstance->SetMatrix(a_rMatrix);
	return hInstance;
}

AVarenAnimInterface2* AnimOf(const AModelInstance2* a_pModel)
{
	return a_pModel != TNULL ? a_pModel->GetAnimInterface() : TNULL;
}

// The animation of the sequence on the model's skeleton, or null.
Varen::TAnimation* PropTurretPlaying(const AVarenAnimInterface2* a_pAnim, TINT16 a_iSequence)
{
	Varen::TSkeletonInstance* pSkeleton = a_pAnim != TNULL ? a_pAnim->GetSkeletonInstance() : TNULL;
	return pSkeleton != TNULL && a_iSequence >= 0 ? pSkeleton->IsAnimating(a_iSequence) : TNULL;
}

// A null animation has length 0, so an overlay that could not be started gets length 0 in
// StartOverlays().
TFLOAT PropTurretDurationOf(const Varen::TAnimation* a_pAnimation)
{
	const Varen::TSkeletonSequence* pSequence = a_pAnimation != TNULL ? a_pAnimation->GetSkeletonSequence() : TNULL;
	return pSequence != TNULL ? pSequence->GetDuration() : 0.0f;
}

} // namespace

// Sequences and bones start at -1, the value that PlayBase(), PropTurretPlaying() and
// GetBonePosition() treat as absent, so calls made before OnLevelLoaded() find nothing to play or
// read.
APropTurret::APropTurret()
    : m_uiTurretFlags(0), m_iIdleAnim(-1), m_iFireAnim(-1), m_iFireBone(-1), m_aiDamageBones{-1, -1, -1}, m_iHitAnim(-1),
      m_iSpawnAnim(-1), m_iPedestalSpawnAnim(-1), m_iBaseSequence(-1), m_oAim(this), m_iHAnim(-1), m_iVAnim(-1),
      m_fHAnimLength(0.0f), m_fVAnimLength(0.0f), m_fSweepAmount(0.0f), m_pExplosionEffect(TNULL), m_pSplatEffect(TNULL),
      m_pSparksEffect(TNULL), m_pSmokeEffect(TNULL), m_abDamage{}, m_bSmokeLoop(TFALSE),
      m_pPedestal(TNULL)
{
	m_iHitPoints = MAX_HIT_POINTS;
	// The priority goes into the high byte and the low byte is kept: 33 becomes 0x2100.
	m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0x00FF) | (TUINT16(ZJUMP_PRIORITY) << 8));
	m_Flags = (m_Flags | ENTITYFLAG_Slam) & ~FLAG_Dead;
}

APropTurret::~APropTurret()
{
	KillDamageEffects();
	// The loop is registered under this entity's pointer, so it has to be taken off before the
	// entity is gone.
	if (m_bSmokeLoop) AEnemyNeighbours::Get().RemoveEntitySound(this, PROP_TURRET_SOUND_GROUP, SOUND_SmokeLoop);
	if (m_pPedestal != TNULL)
		if (AModelFactory* pModels = AModelFactory::GetSingleton()) pModels->DestroyInstance(m_pPedestal);
	m_oAim.StopSounds();
}

void APropTurret::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	AProp::ReadParams(a_rData);
	TFLOAT fVisAngle = 0.0f;
	a_rData.GetFloat(fVisAngle, "VisAngle");
	// Degrees become a fraction of a full turn: 90 gives 0.25. An angle of 180 gives 0.5, which is
	// already outside the accepted range and falls back to 0.
	m_fSweepAmount = fVisAngle / 360.0f;
	TASSERT(m_fSweepAmount >= 0.0f && m_fSweepAmount < 0.5f);
	// A reach outside half a turn would sweep past the other side's centre.
	if (!(m_fSweepAmount >= 0.0f && m_fSweepAmount < 0.5f)) m_fSweepAmount = 0.0f;
	TBOOL bValue = TFALSE;
	if (a_rData.GetBool(bValue, "Spawns In") && bValue) m_uiTurretFlags |= TURRETFLAG_SpawnsIn;
	// Set to true before the read so that a turret without "Targetable" is targetable; a value
	// left over from "Spawns In" must not decide it.
	bValue = TTRUE;
	a_rData.GetBool(bValue, "Targetable");
	if (bValue) m_uiTurretFlags |= TURRETFLAG_Targetable;
	// A turret that does not spawn in is active from the start. The other kind gets the flag from
	// its first trigger message.
	if (!(m_uiTurretFlags & TURRETFLAG_SpawnsIn)) m_uiTurretFlags |= TURRETFLAG_Active;
	const AEntityParam::Physics* pPlaced = TNULL;
	// Placed collision data takes precedence; the capsules are built only when the level gives
	// none and there is a model to build them from.
	if (a_rData.GetPhysicsData(pPlaced)) {
		CreatePlacedBody(*pPlaced);
	} else if (m_pModelComponent != TNULL) {
		CreateShapedCollisionInstance(TINT32(sizeof(BODY_SHAPES) / sizeof(BODY_SHAPES[0])), BODY_SHAPES);
		SetUpShellBodies();
	}
	m_uiPropFlags &= ~PROPFLAG_Paintable;
	// Comes after the sweep has been worked out, because Configure() is handed m_fSweepAmount.
	ReadAimData();
}

void APropTurret::CreatePlacedBody(const AEntityParam::Physics& a_rPlaced)
{
	const AEntityData* pEntityData = AEntityData::GetSingleton();
	const Varen::TVRB* pVRB = pEntityData != TNULL ? pEntityData->GetVRB(AEntityData::FILE_EntityData) : TNULL;
	const AEnemyRecordView oRecord(pEntityData != TNULL ? pEntityData->FindEntityData(DATA_SYMBOL) : TNULL, pVRB,
	                               sizeof(AEntityPhysicsData::Description), DATA_SYMBOL);
	// The record starts with the body's description: without it the turret has no body.
	if (!oRecord.HasRecord() || oRecord.IsShort()) return;
	// The description is read straight from the start of the entity record, which is why a record
	// shorter than a Description was turned away above.
	CreatePhysicsFromData(static_cast<const AEntityPhysicsData::Description*>(oRecord.GetRecord()), pVRB, a_rPlaced, TFALSE);
	// The mover is built on the physics data, so it is made only when the call before produced
	// some.
	if (GetPhysicsData() != TNULL) SetPhysicsMover(new AEntityPhysicsMover(this, GetPhysicsData()));
}

// Gathers the aim's settings from two records: the turret's own, and the bullet's for gravity and
// speed, so that the aim works with the same values as the shell's data. Each record can be
// missing without affecting the other.
void APropTurret::ReadAimData()
{
	const AEntityData* pEntityData = AEntityData::GetSingleton();
	const TCHAR* szBullet = AProjectileManager::GetProjectileDataName(PROJECTILE_TurretBullet);
	AProjectileData oBullet;
	const AProjectileData* pBullet =
	    pEntityData != TNULL ? AProjectileData::Read(pEntityData->FindProjectileData(szBullet),
	                                                 pEntityData->GetVRB(AEntityData::FILE_ProjectileData), szBullet, oBullet)
	                         : TNULL;
	typedef AEnemyRecordView View;
	// Turn speed, cone half-angles (above pi the aim takes pi), ranges and times: none may be
	// negative. A burst ends when its count reaches the shots per burst, a signed byte.
	static constexpr View::FloatRange s_aRanges[] = {
	    {DATA_Turret, 0.0f, View::FLOAT_MAX},      {DATA_Turret + 4, 0.0f, View::FLOAT_MAX},
	    {DATA_Turret + 8, 0.0f, View::FLOAT_MAX},  {DATA_Turret + 12, 0.0f, View::FLOAT_MAX},
	    {DATA_Turret + 16, 0.0f, View::FLOAT_MAX}, {DATA_Turret + 24, 0.0f, View::FLOAT_MAX},
	    {DATA_Turret + 28, 0.0f, View::FLOAT_MAX}};
	// The upper limit is 126, one below the largest signed byte, so a count kept in such a byte
	// can still reach it and end the burst.
	static constexpr View::IntRange s_aCounts[] = {{DATA_Turret + 20, 1, 0x7E, TFALSE}};
	View oData(pEntityData != TNULL ? pEntityData->FindEntityData(DATA_SYMBOL) : TNULL,
	           pEntityData != TNULL ? pEntityData->GetVRB(AEntityData::FILE_EntityData) : TNULL, DATA_SIZE, DATA_SYMBOL);
	// Missing values, and all of a refused record, keep the aim's own defaults.
	if (!oData.CheckFloats(s_aRanges) || !oData.CheckInts(s_aCounts)) oData = View();
	const TFLOAT fAngleA = oData.GetFloat(DATA_Turret + 4, 0.85f);
	TFLOAT fAngleB = oData.GetFloat(DATA_Turret + 8, 0.85f);
	// Angle B may not be narrower than angle A: with A at 1.0 and B at 0.85, both become 1.0.
	if (fAngleB < fAngleA) fAngleB = fAngleA;
	const TINT iShots = oData.GetInt(DATA_Turret + 20, 3);
	// Without bullet data the aim assumes gravity 30 and speed 65.
	m_oAim.Configure(m_fSweepAmount, oData.GetFloat(DATA_Turret + 28, 10.0f), pBullet ? pBullet->m_fGravity : 30.0f,
	                 pBullet ? pBullet->m_fSpeed : 65.0f, oData.GetFloat(DATA_Turret, 0.5f),
	                 oData.GetFloat(DATA_Turret + 12, 150.0f), oData.GetFloat(DATA_Turret + 16, 150.0f), fAngleA, fAngleB,
	                 iShots, oData.GetFloat(DATA_Turret + 24, 1.0f));
}

// Needs the flags and sweep from ReadParams(). The base call comes first, then the lookups, since
// the sequences and bones found here are what PlayBase(), StartOverlays() and the aim's start
// position use.
void APropTurret::OnLevelLoaded()
{
	AProp::OnLevelLoaded();
	AModelInstance2* pModel = GetModelInstance();
	m_iIdleAnim = TINT16(GetSequenceID("idle_loop"));
	m_iFireAnim = TINT16(GetSequenceID("Fire"));
	m_iHitAnim = TINT16(GetSequenceID("Hit"));
	m_iSpawnAnim = TINT16(GetSequenceID("Spawn"));
	m_iHAnim = TINT16(GetSequenceID("H_Rotate"));
	m_iVAnim = TINT16(GetSequenceID("P_Rotate"));
	if (pModel != TNULL) {
		m_iFireBone = TINT16(pModel->GetBoneID("turret_gun_tip"));
		for (TINT i = 0; i < NUM_DAMAGE_EFFECTS; i++) m_aiDamageBones[i] = TINT16(pModel->GetBoneID(DAMAGE_BONES[i]));
		TASSERT(m_iFireBone != -1);
		TASSERT(m_aiDamageBones[0] != -1);
		TASSERT(m_aiDamageBones[1] != -1);
		TASSERT(m_aiDamageBones[2] != -1);
		TASSERT(m_iIdleAnim >= 0);
		TASSERT(m_iFireAnim >= 0);
		TASSERT(m_iSpawnAnim >= 0);
		TASSERT(m_iHitAnim >= 0);
		TASSERT(m_iHAnim >= 0);
		TASSERT(m_iVAnim >= 0);
	}
	// The entity position is the fallback: GetBonePosition() leaves vEye alone when the bone
	// cannot be read.
	TVector4 vEye = GetPosition();
	const TINT16 iSootyBone = pModel != TNULL ? TINT16(pModel->GetBoneID("turret_sooty")) : TINT16(-1);
	TASSERT(pModel == TNULL || iSootyBone != -1);
	GetBonePosition(iSootyBone, vEye);
	m_oAim.SetPosition(vEye);
	// The eye stands in for the muzzle until the first active update reads the gun tip.
	m_oAim.SetFirePosition(vEye);

	if (m_uiTurretFlags & TURRETFLAG_SpawnsIn)
		EnterPedestal();
	else
		PlayBase(m_iIdleAnim, 1.0f);
	StartOverlays();

	if (AModelFactory* pModels = AModelFactory::GetSingleton()) {
		// A separate model instance owned by the turret, handed back to the factory in the
		// destructor. It is null when creation fails, so each use tests it.
		m_pPedestal = pModels->CreateInstance(PEDESTAL_MODEL, TFALSE, TTRUE);
		if (m_pPedestal != TNULL) {
			m_pPedestal->SetTransform(GetTransform());
			if (pModel != TNULL) m_pPedestal->SetLightTexMag(pModel->GetLightTexMag());
			if (AVarenAnimInterface2* pAnim = AnimOf(m_pPedestal)) m_iPedestalSpawnAnim = TINT16(pAnim->GetSequenceID("Spawn"));
		}
	}
	TVector4 vFacing = GetTransform().AsBasisVector4(2);
	// The facing is flattened to the ground plane before it is normalised. A turret whose forward
	// axis is vertical leaves a zero vector, which the length test keeps away from the division.
	vFacing.y = 0.0f;
	vFacing.w = 0.0f;
	if (vFacing.MagnitudeSqXZ() > 0.0f) vFacing.NormaliseXZ();
	m_oAim.SetFacing(vFacing);
	// Fire() draws its shells from this pool and gives up the shot when none is free.
	if (AProjectileManager* pProjectiles = AProjectileManager::GetSingleton())
		pProjectiles->CreatePool(PROJECTILE_TurretBullet, 6);
	m_pExplosionEffect = PropTurretFindEffect("Plom_Explosion");
	m_pSplatEffect = PropTurretFindEffect("Plom_SootySplat");
	m_pSparksEffect = PropTurretFindEffect("Plom_VehicleDamageSparks");
	m_pSmokeEffect = PropTurretFindEffect("Plom_VehicleDamageSmoke");
}

// Puts the turret in its waiting state: the spawn sequence is held at its first frame by speed 0,
// the body is off and ticking is barred. MESSAGE_TRIGGER undoes each of these, so a change here
// needs its counterpart in OnMessage().
void APropTurret::EnterPedestal()
{
	m_uiTurretFlags &= ~TURRETFLAG_Active;
	PlayBase(m_iSpawnAnim, 0.0f);
	SetPhysicsEnabled(TFALSE);
	m_Flags |= FLAG_DontTick;
}

void APropTurret::PlayBase(TINT16 a_iSequence, TFLOAT a_fSpeed)
{
	// Recorded even when nothing can be played. OnUpdate() then finds no running animation for it
	// and goes back to idle, so a model without a "Fire" or "Hit" sequence does not get stuck.
	m_iBaseSequence = a_iSequence;
	AVarenAnimInterface2* pAnim = AnimOf(GetModelInstance());
	if (pAnim == TNULL || a_iSequence < 0) return;
	// The overlays are left out of the stop, because stopping one would leave PoseAim() without an
	// animation to pose.
	if (m_iCurrentSequence >= 0 && m_iCurrentSequence != m_iHAnim && m_iCurrentSequence != m_iVAnim)
		pAnim->StopAnimation(m_iCurrentSequence, 0.0f);
	// Setting the time to 0 makes the sequence begin at its first frame even if it was already the
	// current one, as with two shots close together.
	if (Varen::TAnimation* pAnimation = pAnim->PlayAnimation(a_iSequence, 0.0f, 1.0f, a_fSpeed)) pAnimation->SetTime(0.0f);
	m_iCurrentSequence = a_iSequence;
}

void APropTurret::StartOverlays()
{
	AVarenAnimInterface2* pAnim = AnimOf(GetModelInstance());
	if (pAnim == TNULL) return;
	// Speed 0 keeps the overlay from advancing by itself; PoseAim() alone picks its frame. The
	// length is kept to turn a yaw or pitch fraction into a time.
	if (m_iHAnim >= 0) m_fHAnimLength = PropTurretDurationOf(pAnim->PlayAnimation(m_iHAnim, 0.0f, 1.0f, 0.0f));
	if (m_iVAnim >= 0) m_fVAnimLength = PropTurretDurationOf(pAnim->PlayAnimation(m_iVAnim, 0.0f, 1.0f, 0.0f));
	PoseAim();
}

// Uses yaw and pitch as fractions of the overlays' lengths: a yaw of 0.25 on a sequence of 2
// seconds poses it at 0.5 seconds. An overlay that is not running is skipped.
void APropTurret::PoseAim()
{
	AVarenAnimInterface2* pAnim = AnimOf(GetModelInstance());
	if (pAnim == TNULL) return;
	if (Varen::TAnimation* pH = PropTurretPlaying(pAnim, m_iHAnim))
		pH->SetTime(m_fHAnimLength * m_oAim.GetYaw());
	if (Varen::TAnimation* pV = PropTurretPlaying(pAnim, m_iVAnim))
		pV->SetTime(m_fVAnimLength * m_oAim.GetPitch());
}

// On failure a_rvOut keeps its value, and callers rely on that by filling it with a fallback
// position first.
TBOOL APropTurret::GetBonePosition(TINT16 a_iBone, TVector4& a_rvOut) const
{
	AModelInstance2* pModel = GetModelInstance();
	TMatrix44 oBone;
	if (pModel == TNULL || a_iBone < 0 || !pModel->GetBoneWorldMatrix(a_iBone, oBone)) return TFALSE;
	a_rvOut = oBone.GetTranslation();
	a_rvOut.w = 1.0f;
	return TTRUE;
}

TBOOL APropTurret::IsTargetable()
{
	return (m_uiTurretFlags & TURRETFLAG_Active) && (m_uiTurretFlags & TURRETFLAG_Targetable) && !IsShowingSpawn();
}

// Moves the pedestal's spawn sequence on and stops it at its end. After that the lookup finds no
// animation and the function returns early until the next trigger.
void APropTurret::UpdatePedestal(TFLOAT a_fDeltaTime)
{
	AVarenAnimInterface2* pAnim = AnimOf(m_pPedestal);
	Varen::TAnimation* pSpawn = PropTurretPlaying(pAnim, m_iPedestalSpawnAnim);
	if (pSpawn == TNULL) return;
	pSpawn->SetTime(pSpawn->GetTime() + a_fDeltaTime);
	if (pSpawn->GetTime() >= PropTurretDurationOf(pSpawn)) pAnim->StopAllAnimations(0.0f);
}

void APropTurret::OnUpdate(TFLOAT a_fDeltaTime)
{
	AProp::OnUpdate(a_fDeltaTime);
	UpdatePedestal(a_fDeltaTime);
	// Fire, Hit and Spawn each play once and then give way to idle. For Spawn this switch also
	// ends IsShowingSpawn(), so aiming can begin in the same frame.
	if (m_iBaseSequence != m_iIdleAnim && !IsDead()) {
		AVarenAnimInterface2* pAnim = AnimOf(GetModelInstance());
		Varen::TAnimation* pBase = PropTurretPlaying(pAnim, m_iBaseSequence);
		// A sequence that does not play counts as finished; "Spawn" frozen at speed 0 waits.
		const TBOOL bWaiting = (m_uiTurretFlags & TURRETFLAG_SpawnsIn) && !(m_uiTurretFlags & TURRETFLAG_Active);
		if (!bWaiting && (pBase == TNULL || pBase->GetTime() >= PropTurretDurationOf(pBase))) PlayBase(m_iIdleAnim, 1.0f);
	}
	if ((m_uiTurretFlags & TURRETFLAG_Active) && !IsShowingSpawn()) {
		// The model is posed after the aim has turned, and the muzzle is read after that. The
		// position stored here is therefore the one the next update aims from.
		if (m_oAim.Update(a_fDeltaTime)) Fire();
		PoseAim();
		TVector4 vMuzzle;
		if (GetBonePosition(m_iFireBone, vMuzzle)) m_oAim.SetFirePosition(vMuzzle);
	}
	// An exploded turret has 0 hit points, a damage share of 1.0. Going on would start the effects
	// and the smoke loop again that Explode() has just ended.
	if (IsDead()) return;
	UpdateDamage();
}

void APropTurret::Fire()
{
	AProjectileManager* pProjectiles = AProjectileManager::GetSingleton();
	AProjectile* pShell = pProjectiles != TNULL ? pProjectiles->GetFreeProjectile(PROJECTILE_TurretBullet) : TNULL;
	// Without a free shell there is no animation and OnFired() is not called, so the aim is told
	// only of shots that really left the barrel.
	if (pShell == TNULL) return;
	TVector4 vMuzzle = GetPosition();
	GetBonePosition(m_iFireBone, vMuzzle);
	pShell->FireWithVelocity(this, vMuzzle, m_oAim.GetAimVelocity(), AProjectile::FLAGS_Fire);
	pShell->SetAttackType(AProjectile::ATTACK_Shell);
	PlayBase(m_iFireAnim, 1.0f);
	m_oAim.OnFired(pShell);
	AEntityActLog::Line("turret %d fires", GetID());
}

void APropTurret::UpdateDamage()
{
	// With 20 of 50 hit points left the share is 0.6, which switches on effects 0 and 1 and leaves
	// 2 off.
	const TFLOAT fDamage = 1.0f - TFLOAT(m_iHitPoints) / TFLOAT(GetMaxHitPoints());
	for (TINT i = 0; i < NUM_DAMAGE_EFFECTS; i++)
		SetDamageEffect(i, fDamage > DAMAGE_THRESHOLDS[i], i < 2 ? m_pSparksEffect : m_pSmokeEffect, m_aiDamageBones[i]);
	const TBOOL bSmoke = fDamage > DAMAGE_THRESHOLDS[2];
	// The sound is touched only when the state changes, because this runs every frame and would
	// otherwise add the loop again and again.
	if (bSmoke != m_bSmokeLoop) {
		m_bSmokeLoop = bSmoke;
		AEnemyNeighbours& rN = AEnemyNeighbours::Get();
		if (bSmoke)
			rN.AddEntitySound(this, PROP_TURRET_SOUND_GROUP, SOUND_SmokeLoop);
		else
			rN.RemoveEntitySound(this, PROP_TURRET_SOUND_GROUP, SOUND_SmokeLoop);
	}
}

// Called every frame while an effect is on: the first call creates the instance and later ones
// move it to the bone's present position. Switching off clears the handle, so the next switch-on
// starts a fresh instance.
void APropTurret::SetDamageEffect(TINT a_iIndex, TBOOL a_bOn, Varen::TParticleEffect* a_pEffect, TINT16 a_iBone)
{
	m_abDamage[a_iIndex] = a_bOn;
	Varen::TParticleEffectHandle& rhInstance = m_ahDamageEffects[a_iIndex];
	if (!a_bOn) {
		rhInstance->Kill();
		rhInstance = TNULL;
		return;
	}
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	TVector4 vBone = GetPosition();
	GetBonePosition(a_iBone, vBone);
	oMatrix.SetTranslation(vBone);
	if (rhInstance == TNULL)
		rhInstance = PropTurretStartEffect(a_pEffect, oMatrix);
	else
		rhInstance->SetMatrix(oMatrix);
}

void APropTurret::KillDamageEffects()
{
	// The null effect and bone -1 go unused, since the off path returns before it reads them.
	for (TINT i = 0; i < NUM_DAMAGE_EFFECTS; i++) SetDamageEffect(i, TFALSE, TNULL, -1);
}

void APropTurret::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	const TINT32 iMessage = a_pPacket->GetMessage();
	AEnemyNeighbours& rN = AEnemyNeighbours::Get();
	if (iMessage == AEntityIOPacket::MESSAGE_TRIGGER) {
		// Accepts one trigger per wait: once Active is set, further triggers do nothing here until
		// OnReset() puts the turret back in the pedestal.
		if ((m_uiTurretFlags & TURRETFLAG_SpawnsIn) && !(m_uiTurretFlags & TURRETFLAG_Active)) {
			m_uiTurretFlags |= TURRETFLAG_Active;
			PlayBase(m_iSpawnAnim, 1.0f);
			AVarenAnimInterface2* pPedestal = AnimOf(m_pPedestal);
			if (pPedestal != TNULL && m_iPedestalSpawnAnim >= 0) pPedestal->PlayAnimation(m_iPedestalSpawnAnim, 0.0f, 1.0f, 1.0f);
			SetPhysicsEnabled(TTRUE);
			m_Flags &= ~FLAG_DontTick;
			SetTicking(TTRUE);
		}
	}
	else if (iMessage == MESSAGE_Slam && !IsDead() && a_pCaller != TNULL && (rN.GetHeroFlags(a_pCaller) & HEROFLAG_Bouncing) == 0) {
		// The price is the remaining hit points, and what the hero cannot pay becomes the new
		// count. A full turret slammed by a hero with 30 paint is left with 20 hit points; a later
		// slam that pays 20 destroys it.
		const TUINT32 uiPrice = m_iHitPoints > 0 ? TUINT32(m_iHitPoints) : 0;
		const TUINT32 uiMissing = rN.SpendHeroPaint(a_pCaller, uiPrice, TFALSE);
		rN.PlaySound3D(PROP_TURRET_SOUND_GROUP, SOUND_Slam, GetPosition());
		if (uiMissing < 1) {
			Explode();
		}
		else {
			m_iHitPoints = TINT16(uiMissing);
			PlayBase(m_iHitAnim, 1.0f);
			AAttackMessage oRecoil;
			oRecoil.Init(AAttackMessage::ATTACK_SlamFailedRecoil, GetPosition(), 0, 3, TVector4(0.0f, -1.0f, 0.0f, 0.0f), TFALSE);
			// The packet carries the address of a local message, so the receiver may use it only
			// during this call.
			AEntityIOPacket oPacket(MESSAGE_SlamRecoil, reinterpret_cast<TINTPTR>(&oRecoil));
			a_pCaller->OnMessage(this, &oPacket);
		}
	}
	else if (iMessage == MESSAGE_ProjectileHit && a_pPacket->GetParamPointer() != TNULL) {
		const AProjectile* pShell = static_cast<const AProjectile*>(a_pPacket->GetParamPointer());
		Varen::TPhysicsRay oRay;
		oRay.m_vStart = pShell->GetPosition();
		// Adding to y reaches below the shell, since y points down.
		oRay.m_vEnd = TVector4(oRay.m_vStart.x, oRay.m_vStart.y + SPLAT_REACH, oRay.m_vStart.z, 1.0f);
		oRay.m_uiCollisionLayer = LAYER_Splat;
		Varen::TPhysicsContact oHit = {};
		if (ACollisionPhysics::Get().CollideRay(oRay, &oHit, 1, TNULL) > 0 && oHit.m_pBody != TNULL) {
			TMatrix44 oMatrix = TMatrix44::IDENTITY;
			oMatrix.RotateY(rN.GetRandomFloat() * Varen::TMath::TWO_PI);
			// The splat is raised 0.02 above the surface hit, so the two do not share one plane.
			oMatrix.SetTranslation(TVector4(oHit.m_vPosition.x, oHit.m_vPosition.y - 0.02f, oHit.m_vPosition.z, 1.0f));
			PropTurretStartEffect(m_pSplatEffect, oMatrix);
		}
	}
	// The base class receives every message, including those acted on above.
	AProp::OnMessage(a_pCaller, a_pPacket);
}

// Takes the turret out of play but leaves it allocated, so that OnReset() can bring it back.
// Hiding it also makes the aim release its target through SetVisible().
void APropTurret::Explode()
{
	AEnemyNeighbours& rN = AEnemyNeighbours::Get();
	const TVector4 vFoot = GetFootPosition();
	rN.PlaySound3D(1, SOUND_Explode, vFoot);
	SetVisible(TFALSE);
	SetHashed(TFALSE);
	SetPhysicsEnabled(TFALSE);
	m_Flags |= FLAG_DontTick;
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	oMatrix.SetTranslation(vFoot);
	PropTurretStartEffect(m_pExplosionEffect, oMatrix);
	m_Flags |= FLAG_Dead;
	m_iHitPoints = 0;
	m_oAim.SetState(ATurretHelper::STATE_Off);
	rN.StartCameraShake(CAMERASHAKE_Explode, GetPosition());
	rN.OnEnemyDestroyed(GetID());
	if (!APropNeighbours::Get().IsSprintLevel()) {
		ABaseEntity* pHero = rN.GetPlayerHero(0);
		APooledEntityManager* pPools = APooledEntityManager::GetSingleton();
		// The bonus appears at the first hero's position and not at the turret, so the player who
		// is there collects it without a detour.
		if (pHero != TNULL && pPools != TNULL)
			pPools->Spawn(APooledEntityManager::POOL_TimeBonus30, pHero->GetPosition(), TVector4(0.0f, 0.0f, 1.0f, 0.0f), this);
	}
	KillDamageEffects();
	// Has to happen here, because UpdateDamage() no longer runs for a dead turret and could not
	// remove the loop.
	if (m_bSmokeLoop) {
		m_bSmokeLoop = TFALSE;
		rN.RemoveEntitySound(this, PROP_TURRET_SOUND_GROUP, SOUND_SmokeLoop);
	}
}

void APropTurret::SetVisible(TBOOL a_bVisible)
{
	AProp::SetVisible(a_bVisible);
	// The pedestal is a separate model that the base class does not know, so its visibility is set
	// by hand: shown only when the turret is visible and at high detail. OnLODChanged() applies
	// the same rule from the other side.
	if (m_pPedestal != TNULL) m_pPedestal->SetFlag(AModelInstance2::FLAG_Visible, a_bVisible && IsFlagged(FLAG_HighLOD));
	if (!a_bVisible) m_oAim.ReleaseTarget();
}

void APropTurret::OnLODChanged(TUINT32 a_uiNewLOD)
{
	AProp::OnLODChanged(a_uiNewLOD);
	if (m_pPedestal != TNULL)
		m_pPedestal->SetFlag(AModelInstance2::FLAG_Visible, IsFlagged(FLAG_Visible) && a_uiNewLOD == FLAG_HighLOD);
	if (a_uiNewLOD == FLAG_LowLOD) {
		m_oAim.ReleaseTarget();
		// Effects dropped at low detail come back by themselves, as UpdateDamage() creates missing
		// ones on the next update that runs.
		KillDamageEffects();
	}
}

void APropTurret::OnReset(ABaseEntity* a_pCaller)
{
	AProp::OnReset(a_pCaller);
	SetHashed(TTRUE);
	// Cleared before the branch below, because EnterPedestal() sets it again for a turret that
	// goes back to waiting.
	m_Flags &= ~FLAG_DontTick;
	SetVisible(TTRUE);
	KillDamageEffects();
	if (m_bSmokeLoop) {
		m_bSmokeLoop = TFALSE;
		AEnemyNeighbours::Get().RemoveEntitySound(this, PROP_TURRET_SOUND_GROUP, SOUND_SmokeLoop);
	}
	m_oAim.StopSounds();
	m_oAim.Reset();
	// Follows the aim's reset so that the overlays show the reset angles at once, even on a turret
	// that will not tick.
	PoseAim();
	if (m_uiTurretFlags & TURRETFLAG_SpawnsIn) {
		EnterPedestal();
	}
	else {
		PlayBase(m_iIdleAnim, 1.0f);
		m_uiTurretFlags |= TURRETFLAG_Active;
		SetPhysicsEnabled(TTRUE);
	}
	if (AVarenAnimInterface2* pPedestal = AnimOf(m_pPedestal)) pPedestal->StopAllAnimations(0.0f);
	m_iHitPoints = MAX_HIT_POINTS;
	m_Flags &= ~FLAG_Dead;
}
