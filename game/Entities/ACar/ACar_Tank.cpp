// The tank: turret set-up, sounds, damage effects, firing, engagement with the hero, manoeuvres
// along the path and the barrel's recoil and reload.

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsRay.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/ACar/ACar.h"
#include "game/Entities/AEntityActLog.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/APlatformNeighbours.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/Entities/Enemies/AEnemyRecordView.h"
#include "game/Entities/Projectiles/AProjectile.h"
#include "game/Entities/Projectiles/AProjectileManager.h"
#include "game/Entities/Projectiles/AProjectilePool.h"
#include "game/Entities/Projectiles/ATurretHelper.h"
#include "game/Render/AModelInstance2.h"

using Varen::TMatrix44;
using Varen::TVector4;

namespace {

constexpr TINT16 TANK_SOUND_GROUP = 29;
constexpr TINT16 TANK_SOUND_Moving = 309;
constexpr TINT16 TANK_SOUND_Idle = 310;
constexpr TINT16 CAR_TANK_TURRET_SOUND_GROUP = 30;
constexpr TINT16 TURRET_SOUND_Hit = 315;
constexpr TINT16 CAR_TANK_TURRET_SOUND_Damaged = 319;
// Passed to CreatePool during set-up. Firing takes a free shell from that pool, and while none is
// free the shot is skipped.
constexpr TINT SHELL_POOL_SIZE = 6;
constexpr TINT ATTACK_TankShell = 12;
constexpr TUINT32 SHELL_FIRE_FLAGS = 0x2F;
constexpr TUINT32 CAR_TANK_LAYER_Splat = 0x81;
// Compared with a strict "greater than", so a hero of size 8 is not yet big and one of size 9 is.
constexpr TINT HERO_BIG_SIZE = 8;
// Bytes of the tank's entity-data record.
constexpr TUINT32 DATA_TurnSpeed = 84;
constexpr TUINT32 DATA_VisualAngleA = 88;
constexpr TUINT32 DATA_VisualAngleB = 92;
constexpr TUINT32 DATA_VisualDistanceA = 96;
constexpr TUINT32 DATA_VisualDistanceB = 100;
constexpr TUINT32 DATA_ShotsPerBurst = 104;
constexpr TUINT32 DATA_ShotInterval = 108;
constexpr TUINT32 DATA_BurstDelay = 112;
constexpr TUINT32 DATA_TargetLostWait = 116;
constexpr TUINT32 DATA_SweepAmount = 120;
// The sweep amount is the last field read, so a record must hold at least 120 + 4 = 124 bytes. A
// field added beyond it has to move this size along.
constexpr TUINT32 CAR_TANK_DATA_RecordSize = DATA_SweepAmount + 4;
// Pitch 0.5 is level, 1 straight down.
constexpr TFLOAT TURRET_PITCH_MAX = 0.6f;
// Cosine of 45 degrees, which gives front and behind a quarter turn each around the tank's forward
// axis.
constexpr TFLOAT FIRE_FRONT_COS = 0.707f;
// Cosine of the angle to the forward row: 0.1 accepts points within roughly 6 degrees of exactly
// sideways.
constexpr TFLOAT TURN_ABEAM = 0.1f;
constexpr TFLOAT BARREL_BLEND = 0.15f;
// Entry i belongs to entry i of the bone and effect arrays in UpdateTankDamageEffects, so the
// three must keep the same order.
constexpr TFLOAT CAR_TANK_DAMAGE_THRESHOLDS[3] = {0.25f, 0.5f, 0.75f};

AEnemyNeighbours& CarTankServices()
{
	return AEnemyNeighbours::Get();
}

// Null while there is no particle system; the caller then creates no effect.
Varen::TParticleEffectManager* EffectManager()
{
	Varen::TParticleSystem* pSystem = Varen::TParticleSystem::GetSingleton();
	return pSystem != TNULL ? pSystem->GetEffectManager() : TNULL;
}

// Passes a missing model on as a null interface, so callers need a single null test for both.
AVarenAnimInterface2* CarTankAnimOf(const AModelInstance2* a_pInstance)
{
	return a_pInstance != TNULL ? a_pInstance->GetAnimInterface() : TNULL;
}

// Whether the sequence runs on the model; reports the expression when it does not.
TBOOL CheckRunning(const AVarenAnimInterface2* a_pAnim, TINT16 a_iSequence, const TCHAR* a_szExpression)
{
	// The null and range tests come first because the skeleton is asked last. A true result
	// therefore also tells the caller that the interface is not null and the sequence index is
	// valid.
	const TBOOL bRunning = a_pAnim != TNULL && a_iSequence >= 0 && a_pAnim->GetSkeletonInstance() != TNULL &&
	                       a_pAnim->GetSkeletonInstance()->IsAnimating(a_iSequence) != TNULL;
	TASSERT_SITE(bRunning, a_szExpression, "TASSERT");
	return bRunning;
}

} // namespace

// Playback speed is length over available time: a 2-second reload with a 4-second recharge plays
// at 0.5, and with a 1-second recharge at 2.
TFLOAT ACar::ReloadSpeed(TFLOAT a_fAnimLength, TFLOAT a_fRechargeTime)
{
	// A turret whose next shot is already due leaves no time to fit the reload into.
	return a_fAnimLength > 0.0f && a_fRechargeTime > 0.0f ? a_fAnimLength / a_fRechargeTime : 1.0f;
}

// True only with a helper present, so code behind this test may use the helper without checking it
// again.
TBOOL ACar::IsTurretEnabled() const
{
	return m_pTurretData != TNULL && m_pTurretData->m_pTurretHelper != TNULL && !IsCarFlagged(CARFLAG_TurretDisabled);
}

// Writes a_rvOut only on success. Callers use this by filling it with a fallback beforehand, or by
// skipping their step when the result is false.
TBOOL ACar::GetBoneTranslation(TINT16 a_iBone, TVector4& a_rvOut) const
{
	const AModelInstance2* pMain = GetModelInstance();
	TMatrix44 oBone;
	// A bone the model lacks has been reported at set-up; its point stays where it was.
	if (pMain == TNULL || a_iBone < 0 || !pMain->GetBoneWorldMatrix(a_iBone, oBone)) return TFALSE;
	a_rvOut = oBone.GetTranslation();
	return TTRUE;
}

void ACar::SetTankSounds()
{
	SetMovingSound(TANK_SOUND_GROUP, TANK_SOUND_Moving);
	SetIdleSound(TANK_SOUND_GROUP, TANK_SOUND_Idle);
}

// SetUpTank allocates the record this writes to, so the link can only be made after it. Passing
// null undoes the link.
void ACar::SetTankSpawner(ATankSpawner* a_pSpawner)
{
	TASSERT_SITE(GetCarType() == VEHICLETYPE_TANK, "GetCarType() == VEHICLETYPE_TANK", "TASSERT");
	// Only a tank keeps a spawner: any other vehicle has no turret record to hold it, and the
	// flag means "painted" there.
	if (m_eCarType != VEHICLETYPE_TANK || m_pTurretData == TNULL) return;
	// The flag and the pointer change together, because HitTank and ResetTank test only the flag
	// to tell whether a spawner owns the tank.
	m_uiCarFlags = TUINT16(a_pSpawner != TNULL ? (m_uiCarFlags | CARFLAG_BlimpColoured) : (m_uiCarFlags & ~CARFLAG_BlimpColoured));
	m_pTurretData->m_pTankSpawner = a_pSpawner;
}

ATankSpawner* ACar::GetTankSpawner() const
{
	return m_pTurretData != TNULL ? m_pTurretData->m_pTankSpawner : TNULL;
}

// Builds the turret record in dependency order: helper, bones, shell data, configuration, then the
// animations that display the helper's yaw and pitch. An existing record or helper is kept and
// filled again, so a repeated call allocates nothing twice. Missing bones and sequences are
// reported and stored as negative indices, which later steps test before use.
void ACar::SetUpTank()
{
	if (!IsCarFlagged(CARFLAG_BlimpColoured)) SetTankSounds();
	if (m_pTurretData == TNULL) {
		m_pTurretData = new TurretData;
		// Plain new leaves the pointers and numbers unset, while later code tests them against
		// null or zero, for instance the overlay animations when the model has no animation
		// interface.
		std::memset(static_cast<void*>(m_pTurretData), 0, sizeof(TurretData));
	}
	TurretData& rData = *m_pTurretData;
	if (rData.m_pTurretHelper == TNULL) rData.m_pTurretHelper = new ATurretHelper(this);
	ATurretHelper& rTurret = *rData.m_pTurretHelper;

	const AModelInstance2* pMain = GetModelInstance();
	const auto Bone = [pMain](const TCHAR* a_szName) { return TINT16(pMain != TNULL ? pMain->GetBoneID(a_szName) : -1); };
	// Without a model the lookup gives -1 for each bone, the same value the checks below treat as
	// missing.
	rData.iFireBone = Bone("Tank_LB_Cannon_Tip");
	TASSERT_SITE(-1 != rData.iFireBone, "-1 != m_pTurretData->iFireBone", "TASSERT");
	rData.iSootyBone = Bone("Tank_LB_Turret");
	TASSERT_SITE(-1 != rData.iSootyBone, "-1 != m_pTurretData->iSootyBone", "TASSERT");
	rData.iDamage25Bone = Bone("Tank_LB_Damage25");
	TASSERT_SITE(-1 != rData.iDamage25Bone, "-1 != m_pTurretData->iDamage25Bone", "TASSERT");
	rData.iDamage50Bone = Bone("Tank_LB_Damage50");
	TASSERT_SITE(-1 != rData.iDamage50Bone, "-1 != m_pTurretData->iDamage50Bone", "TASSERT");
	rData.iDamage75Bone = Bone("Tank_LB_Damage75");
	TASSERT_SITE(-1 != rData.iDamage75Bone, "-1 != m_pTurretData->iDamage75Bone", "TASSERT");

	// The shells' data reaches the turret through its pool; without one the turret aims with
	// neither gravity nor speed and never gets a shell to fire.
	TFLOAT fGravity = 0.0f;
	TFLOAT fShellSpeed = 0.0f;
	if (AProjectileManager* pProjectiles = AProjectileManager::GetSingleton()) {
		pProjectiles->CreatePool(PROJECTILE_TurretBullet, SHELL_POOL_SIZE);
		const AProjectilePool* pPool = pProjectiles->GetPool(PROJECTILE_TurretBullet);
		// Shell 0 serves as the sample for gravity and speed, which the turret needs to compute
		// its aim before any shell is fired.
		if (const AProjectile* pShell = pPool != TNULL ? pPool->GetProjectile(0) : TNULL) {
			fGravity = pShell->GetGravity();
			fShellSpeed = pShell->GetSpeed();
		}
	}
	// A refused record leaves the turret its defaults.
	static constexpr AEnemyRecordView::FloatRange s_aRanges[] = {
	    AEnemyRecordView::Finite(DATA_TurnSpeed),       AEnemyRecordView::Finite(DATA_VisualAngleA),
	    AEnemyRecordView::Finite(DATA_VisualAngleB),    AEnemyRecordView::Finite(DATA_VisualDistanceA),
	    AEnemyRecordView::Finite(DATA_VisualDistanceB), AEnemyRecordView::Finite(DATA_ShotInterval),
	    AEnemyRecordView::Finite(DATA_BurstDelay),      AEnemyRecordView::Finite(DATA_TargetLostWait),
	    AEnemyRecordView::Finite(DATA_SweepAmount)};
	AEnemyRecordView oRecord = AEnemyRecordView::ForType(GetEntityType(), CAR_TANK_DATA_RecordSize);
	// The empty view makes each getter below return its default of 0, so a single field that fails
	// the check discards the whole record, including the shots per burst, which are not in the
	// list.
	if (!oRecord.CheckFloats(s_aRanges)) oRecord = AEnemyRecordView();
	rTurret.Configure(oRecord.GetFloat(DATA_SweepAmount, 0.0f), oRecord.GetFloat(DATA_BurstDelay, 0.0f), fGravity, fShellSpeed,
	                  oRecord.GetFloat(DATA_TurnSpeed, 0.0f), oRecord.GetFloat(DATA_VisualDistanceA, 0.0f),
	                  oRecord.GetFloat(DATA_VisualDistanceB, 0.0f), oRecord.GetFloat(DATA_VisualAngleA, 0.0f),
	                  oRecord.GetFloat(DATA_VisualAngleB, 0.0f), oRecord.GetInt(DATA_ShotsPerBurst, 0), oRecord.GetFloat(DATA_ShotInterval, 0.0f));
	// With 0.5 as level and 1 as straight down, 0.6 lets the barrel dip a fifth of the way down. A
	// target that needs more holds the pitch at this limit, which makes UpdateEngagement move the
	// tank.
	rTurret.SetPitchLimits(0.0f, TURRET_PITCH_MAX);
	rData.m_fTargetLostWait = oRecord.GetFloat(DATA_TargetLostWait, 0.0f);

	TVector4 vPoint;
	if (GetBoneTranslation(rData.iSootyBone, vPoint)) rTurret.SetPosition(vPoint);
	if (GetBoneTranslation(rData.iFireBone, vPoint)) rTurret.SetFirePosition(vPoint);
	// Row 2 of the transform is the tank's forward direction. Its height is removed before
	// normalising so that a slope does not shorten or tilt the facing the turret works from.
	TVector4 vFacing = GetTransform().AsBasisVector4(2);
	vFacing.y = 0.0f;
	vFacing.NormaliseXZ();
	rTurret.SetFacing(vFacing);

	const auto Sequence = [this](const TCHAR* a_szName, const TCHAR* a_szExpression) {
		const TINT16 iSequence = TINT16(GetSequenceID(a_szName));
		TASSERT_SITE(iSequence >= 0, a_szExpression, "TASSERT");
		return iSequence;
	};
	rData.iIdleAnim = Sequence("Idle_Loop", "iIdleAnim >= 0");
	PlayAnim(rData.iIdleAnim, 0.0f, 1.0f, 1.0f);
	rData.iFireAnimBehind = Sequence("Fire_Behind", "iFireAnimBehind >= 0");
	rData.iFireAnimFront = Sequence("Fire_Front", "iFireAnimFront >= 0");
	rData.iFireAnimLeft = Sequence("Fire_Left", "iFireAnimLeft >= 0");
	rData.iFireAnimRight = Sequence("Fire_Right", "iFireAnimRight >= 0");
	const TINT16 iHorizontal = Sequence("Turret_Rotate_H", "iHorizontalOverlayAnim >= 0");
	const TINT16 iVertical = Sequence("Turret_Rotate_P", "iVerticalOverlayAnim >= 0");
	rData.iRecoilAnim = Sequence("Barrel_Recoil", "iRecoilAnim >= 0");
	rData.iReloadAnim = Sequence("Barrel_Reload", "iReloadAnim >= 0");
	rData.iHitAnim = Sequence("Hit", "iHitAnim >= 0");

	// The overlays never advance by themselves: the turret's yaw and pitch set their times.
	if (AVarenAnimInterface2* pAnim = CarTankAnimOf(pMain)) {
		if (iHorizontal >= 0) rData.pHAnim = pAnim->PlayAnimation(iHorizontal, 0.0f, 1.0f, 0.0f);
		if (iVertical >= 0) rData.pVAnim = pAnim->PlayAnimation(iVertical, 0.0f, 1.0f, 0.0f);
		if (iHorizontal >= 0) rData.m_fHAnimLength = pAnim->GetAnimationLength(iHorizontal);
		if (iVertical >= 0) rData.m_fVAnimLength = pAnim->GetAnimationLength(iVertical);
	}
	TASSERT_SITE(TNULL != rData.pHAnim, "TNULL != m_pTurretData->pHAnim", "TASSERT");
	TASSERT_SITE(TNULL != rData.pVAnim, "TNULL != m_pTurretData->pVAnim", "TASSERT");
	// Yaw and pitch act as fractions of the clip: a yaw of 0.25 on a 4-second overlay sets time 1.
	// A length that was never read stays 0 and holds the overlay at its start.
	if (rData.pHAnim != TNULL) rData.pHAnim->SetTime(rTurret.GetYaw() * rData.m_fHAnimLength);
	if (rData.pVAnim != TNULL) rData.pVAnim->SetTime(rTurret.GetPitch() * rData.m_fVAnimLength);

	APlatformNeighbours& rEffects = APlatformNeighbours::Get();
	rData.m_pSplatEffect = rEffects.FindParticleEffect("Plom_SootySplat");
	rData.m_pSparksEffect = rEffects.FindParticleEffect("Plom_VehicleDamageSparks");
	rData.m_pSmokeEffect = rEffects.FindParticleEffect("Plom_VehicleDamageSmoke");

	// SetTurretEnabled may have been called before the helper existed, when it could only store
	// the flag. The stored choice is applied here.
	if (IsCarFlagged(CARFLAG_TurretDisabled)) rTurret.SetState(ATurretHelper::STATE_Off);
}

// Sounds and effects are stopped while the helper and the handles still exist, then the helper
// goes before the record that points to it. The final null makes a second call return at once and
// IsTurretEnabled answer false. The overlay animations came from the model's animation interface
// and are not deleted here.
void ACar::DestroyTurret()
{
	if (m_pTurretData == TNULL) return;
	if (m_pTurretData->m_pTurretHelper != TNULL) m_pTurretData->m_pTurretHelper->StopSounds();
	KillDamageEffects();
	delete m_pTurretData->m_pTurretHelper;
	delete m_pTurretData;
	m_pTurretData = TNULL;
}

// Clearing each handle after the kill matters: UpdateTankDamageEffects takes an empty handle as
// the sign to start the effect again.
void ACar::KillDamageEffects()
{
	if (m_pTurretData == TNULL) return;
	for (Varen::TParticleEffectHandle& rhInstance : m_pTurretData->m_ahDamageEffects) {
		rhInstance->Kill();
		rhInstance = TNULL;
	}
}

// --- The per-frame steps ---

void ACar::UpdateTank(TFLOAT a_fDeltaTime, TBOOL a_bPlatformUpdated)
{
	// The steps below depend on their order: the turret gets the tank's new position and facing,
	// then aims and perhaps fires, then the tank reacts to the target, and last the overlays show
	// the new aim.
	if (m_pTurretData == TNULL) return;
	TurretData& rData = *m_pTurretData;
	ATurretHelper* pTurret = rData.m_pTurretHelper;

	if (a_bPlatformUpdated && IsTurretEnabled()) {
		// The bone position read below comes from the model, so the model must receive this
		// frame's transform first; otherwise the turret's eye would trail behind a moving tank.
		if (IsFlagged(FLAG_TransformChanged) && m_pModelComponent != TNULL) m_pModelComponent->SetTransform(GetTransform());
		TVector4 vEye;
		if (GetBoneTranslation(rData.iSootyBone, vEye)) pTurret->SetPosition(vEye);
		TVector4 vFacing = GetTransform().AsBasisVector4(2);
		vFacing.y = 0.0f;
		vFacing.NormaliseXZ();
		pTurret->SetFacing(vFacing);
	}

	// At low LOD the sounds are left as they are. Parked is tested before Engaged, so a parked
	// tank is silent even if the other flag is set.
	if (!IsFlagged(FLAG_LowLOD)) {
		if (IsCarFlagged(CARFLAG_Parked)) {
			StopIdleSound();
			StopMovingSound();
		} else if (IsCarFlagged(CARFLAG_Engaged)) {
			StartIdleSound();
			StopMovingSound();
		} else {
			StopIdleSound();
			StartMovingSound();
		}
	}

	// A dead tank must not start its damage effects again after they have been killed.
	if (!IsFlagged(FLAG_Dead)) UpdateTankDamageEffects();

	AVarenAnimInterface2* pAnim = CarTankAnimOf(GetModelInstance());
	// Fire and hit sequences play once; when the current one ends, the tank falls back to its idle
	// loop.
	if (m_iCurrentAnim != rData.iIdleAnim && m_iCurrentAnim >= 0 && pAnim != TNULL && pAnim->IsAnimationFinished(m_iCurrentAnim))
		PlayAnim(rData.iIdleAnim, 0.0f, 1.0f, 1.0f);

	// A true result from Update means a shot is due. FireShell uses the helper unchecked and
	// relies on the test in front of it.
	if (IsTurretEnabled() && pTurret->Update(a_fDeltaTime)) FireShell();
	// This also runs with the turret disabled, so an engaged tank can still wait out its lost
	// target and drive on once GetTarget gives null.
	if (pTurret != TNULL) UpdateEngagement(a_fDeltaTime, pTurret->GetTarget(), pTurret->IsPitchAtLimit());

	if (pTurret != TNULL) {
		// Set after Update so the model shows the aim of this frame. The fire position stored
		// below is then the one the next Update works with.
		if (rData.pHAnim != TNULL) rData.pHAnim->SetTime(pTurret->GetYaw() * rData.m_fHAnimLength);
		if (rData.pVAnim != TNULL) rData.pVAnim->SetTime(pTurret->GetPitch() * rData.m_fVAnimLength);
		TVector4 vMuzzle;
		if (GetBoneTranslation(rData.iFireBone, vMuzzle)) pTurret->SetFirePosition(vMuzzle);
	}
}

// Needs the turret record, which UpdateTank has checked. Damage is the lost share of the hit
// points: with 40 of 100 left it is 0.6, so the first two effects show and the third does not.
void ACar::UpdateTankDamageEffects()
{
	TurretData& rData = *m_pTurretData;
	const TINT iMax = GetMaxHitPoints();
	const TFLOAT fDamage = iMax > 0 ? 1.0f - TFLOAT(m_iHitPoints) / TFLOAT(iMax) : 0.0f;
	const TINT16 aiBones[3] = {rData.iDamage25Bone, rData.iDamage50Bone, rData.iDamage75Bone};
	Varen::TParticleEffect* apEffects[3] = {rData.m_pSparksEffect, rData.m_pSparksEffect, rData.m_pSmokeEffect};
	Varen::TParticleEffectManager* pManager = EffectManager();
	const AModelInstance2* pMain = GetModelInstance();
	for (TINT i = 0; i < 3; i++) {
		Varen::TParticleEffectHandle& rhInstance = rData.m_ahDamageEffects[i];
		// The comparison includes the threshold itself: at 75 of 100 hit points damage is exactly
		// 0.25 and nothing shows; at 74 the first sparks start. Regained hit points remove the
		// effect in the same way.
		if (fDamage <= CAR_TANK_DAMAGE_THRESHOLDS[i]) {
			rhInstance->Kill();
			rhInstance = TNULL;
			continue;
		}
		// An effect that ended by itself is missing again: it starts anew.
		if (rhInstance == TNULL) {
			rhInstance = pManager != TNULL ? pManager->CreateInstance(apEffects[i]) : TNULL;
			// The damaged sound is tied to the smoke of the last stage and is added only when that
			// instance was really created. StartMovingTank and ResetTank take it away again.
			if (rhInstance != TNULL && i == 2) CarTankServices().AddEntitySound(this, CAR_TANK_TURRET_SOUND_GROUP, CAR_TANK_TURRET_SOUND_Damaged);
		} else if (pMain != TNULL && aiBones[i] >= 0) {
			// Starts from the instance's present matrix, so the effect stays in place if the
			// lookup writes nothing.
			TMatrix44 oBone = rhInstance->GetMatrix();
			pMain->GetBoneWorldMatrix(aiBones[i], oBone);
			rhInstance->SetMatrix(oBone);
		}
	}
}

// Launches one pooled shell, starts the matching body animation and the barrel's recoil, and then
// tells the turret. The record and helper must exist, as UpdateTank ensures.
void ACar::FireShell()
{
	AProjectileManager* pProjectiles = AProjectileManager::GetSingleton();
	AProjectile* pShell = pProjectiles != TNULL ? pProjectiles->GetFreeProjectile(PROJECTILE_TurretBullet) : TNULL;
	// Leaving here skips the animations and OnFired too, so the turret is not told of a shot that
	// never left.
	if (pShell == TNULL) return;
	TurretData& rData = *m_pTurretData;
	ATurretHelper& rTurret = *rData.m_pTurretHelper;
	// The tank's own position is the fallback if the muzzle bone cannot be read.
	TVector4 vMuzzle = GetPosition();
	GetBoneTranslation(rData.iFireBone, vMuzzle);
	// The aim velocity is a whole launch velocity, never a direction to scale.
	pShell->FireWithVelocity(this, vMuzzle, rTurret.GetAimVelocity(), SHELL_FIRE_FLAGS);
	pShell->SetAttackType(ATTACK_TankShell);

	// Indexed by FIREDIRECTION, so the order must stay front, behind, left, right as in the enum.
	const TINT16 aiFireAnims[] = {rData.iFireAnimFront, rData.iFireAnimBehind, rData.iFireAnimLeft, rData.iFireAnimRight};
	const TINT16 iFireAnim = aiFireAnims[GetFireDirection(rTurret.GetAimVelocity(), GetTransform())];
	TASSERT_SITE(iFireAnim >= 0, "iFireAnim >= 0", "TASSERT");
	PlayAnim(iFireAnim, 0.0f, 1.0f, 1.0f);

	AVarenAnimInterface2* pAnim = CarTankAnimOf(GetModelInstance());
	// A shot that comes before the reload has ended blends it out, so that reload and recoil do
	// not both drive the barrel.
	if (IsCarFlagged(CARFLAG_ReloadPlaying)) {
		TASSERT_SITE(rData.iReloadAnim >= 0, "m_pTurretData->iReloadAnim >= 0", "TASSERT");
		if (pAnim != TNULL && rData.iReloadAnim >= 0) pAnim->StopAnimation(rData.iReloadAnim, BARREL_BLEND);
		m_uiCarFlags &= TUINT16(~CARFLAG_ReloadPlaying);
	}
	TASSERT_SITE(rData.iRecoilAnim >= 0, "m_pTurretData->iRecoilAnim >= 0", "TASSERT");
	if (pAnim != TNULL && rData.iRecoilAnim >= 0) pAnim->PlayAnimation(rData.iRecoilAnim, BARREL_BLEND, 1.0f, 1.0f);
	// Set even when no recoil could be started; UpdateBarrel then finds nothing running and clears
	// it.
	m_uiCarFlags |= CARFLAG_RecoilPlaying;
	rTurret.OnFired(pShell);
	AEntityActLog::Line("tank %d fires", GetID());
}

// For an unrotated tank, aim (3, 0, 4) normalises to a forward part of 0.8, above 0.707, and
// counts as front. Aim (4, 0, 3) has only 0.6 forward and 0.8 to the right, so it counts as right.
// A zero velocity is not normalised and ends as left, since neither product is above zero.
ACar::FIREDIRECTION ACar::GetFireDirection(const TVector4& a_rvAimVelocity, const TMatrix44& a_rTransform)
{
	TVector4 vAim(a_rvAimVelocity.x, a_rvAimVelocity.y, a_rvAimVelocity.z, 0.0f);
	if (vAim.MagnitudeSq() > 0.0f) vAim.Normalise();
	const TFLOAT fFront = vAim.DotProduct(a_rTransform.AsBasisVector4(2));
	if (fFront > FIRE_FRONT_COS) return FIRE_Front;
	if (fFront < -FIRE_FRONT_COS) return FIRE_Behind;
	return vAim.DotProduct(a_rTransform.AsBasisVector4(0)) > 0.0f ? FIRE_Right : FIRE_Left;
}

// CARFLAG_Engaged marks the two states. Outside it a target stops the tank; inside it the tank
// stands, manoeuvres, or counts the time without a target until it may leave.
void ACar::UpdateEngagement(TFLOAT a_fDeltaTime, ABaseEntity* a_pTarget, TBOOL a_bPitchAtLimit)
{
	if (m_pTurretData == TNULL) return;
	TurretData& rData = *m_pTurretData;
	ABaseEntity* pTarget = a_pTarget;
	const TBOOL bBig = pTarget != TNULL && CarTankServices().GetHeroSize(pTarget) > HERO_BIG_SIZE;
	if (!IsCarFlagged(CARFLAG_Engaged)) {
		if (pTarget == TNULL) return;
		// Saved only on entering the engaged state. From then on m_fSpeed is zero or the
		// manoeuvring speed, and saving it again would lose the speed the tank has to return to.
		rData.m_fSavedSpeed = m_fSpeed;
		m_fSpeed = 0.0f;
		rData.m_fTimeWithoutTarget = 0.0f;
		m_uiCarFlags |= CARFLAG_Engaged;
		if (bBig) DriveRelativeTo(pTarget->GetPosition());
		return;
	}
	if (pTarget == TNULL) {
		if (IsCarFlagged(CARFLAG_Turning)) StopTurning();
		// The time is added after the test, which is strict. With a wait of 2 and steps of 0.5,
		// five calls raise the timer to 2.5 and the sixth drives on; even a wait of 0 takes two
		// calls.
		if (rData.m_fTimeWithoutTarget > rData.m_fTargetLostWait) {
			m_fSpeed = rData.m_fSavedSpeed;
			m_uiCarFlags &= TUINT16(~CARFLAG_Engaged);
		} else {
			rData.m_fTimeWithoutTarget += a_fDeltaTime;
		}
		return;
	}
	// A target seen again restarts the full wait, so brief losses do not add up.
	rData.m_fTimeWithoutTarget = 0.0f;
	if (bBig || a_bPitchAtLimit) DriveRelativeTo(pTarget->GetPosition());
	else if (IsCarFlagged(CARFLAG_Turning)) StopTurning();
}

// Reverses from a point ahead and drives forward from one behind, which in both cases opens the
// distance. The speed is the manoeuvring speed over the longest link of the path set: with a link
// of 20 units it is 5 / 20 = 0.25.
void ACar::DriveRelativeTo(const TVector4& a_rvPoint)
{
	TASSERT_SITE(VEHICLETYPE_TANK == m_eCarType, "VEHICLETYPE_TANK == m_eCarType", "TASSERT");
	m_uiCarFlags |= CARFLAG_Turning;
	// A set without forward links gives no speed rather than a division by zero.
	m_fSpeed = DivideByLength(TANK_MANOEUVRE_SPEED, GetLongestLinkLengthOfSet());
	TVector4 vTo(a_rvPoint.x - GetPosition().x, a_rvPoint.y - GetPosition().y, a_rvPoint.z - GetPosition().z, 0.0f);
	if (vTo.MagnitudeSq() > 0.0f) vTo.Normalise();
	const TFLOAT fFront = vTo.DotProduct(GetTransform().AsBasisVector4(2));
	// Reversing is chosen only while m_uiCounter is 0; until then a point ahead clears the
	// backward flag. A point nearly abeam, say at 0.05, gains nothing from driving either way, so
	// StopTurning undoes the flag and speed set above.
	if (fFront > TURN_ABEAM && m_uiCounter == 0) SetPlatformFlag(PLATFORMFLAG_Backward, TTRUE);
	else if (fFront >= -TURN_ABEAM && fFront <= TURN_ABEAM) StopTurning();
	else SetPlatformFlag(PLATFORMFLAG_Backward, TFALSE);
}

// Leaves the tank standing but still engaged, with the saved speed untouched. A caller that wants
// it to drive on must restore the speed after this call, not before.
void ACar::StopTurning()
{
	TASSERT_SITE(GetCarType() == VEHICLETYPE_TANK, "GetCarType() == VEHICLETYPE_TANK", "TASSERT");
	m_uiCarFlags &= TUINT16(~CARFLAG_Turning);
	m_fSpeed = 0.0f;
	SetPlatformFlag(PLATFORMFLAG_Backward, TFALSE);
}

// Runs the barrel's cycle: recoil set by FireShell, then reload, then rest. The reload is looked
// at first, so one started at the end of this call is not examined until the next.
void ACar::UpdateBarrel()
{
	if (m_pTurretData == TNULL) return;
	TurretData& rData = *m_pTurretData;
	AVarenAnimInterface2* pAnim = CarTankAnimOf(GetModelInstance());
	if (IsCarFlagged(CARFLAG_ReloadPlaying)) {
		const TCHAR* szCheck = "pI->GetSkeletonInstance() != TNULL && pI->GetSkeletonInstance()->IsAnimating( m_pTurretData->iReloadAnim ) != TNULL";
		if (CheckRunning(pAnim, rData.iReloadAnim, szCheck)) {
			if (pAnim->IsAnimationFinished(rData.iReloadAnim)) {
				pAnim->StopAnimation(rData.iReloadAnim, 0.0f);
				m_uiCarFlags &= TUINT16(~CARFLAG_ReloadPlaying);
			}
		} else {
			// Nothing plays: the flag would otherwise be checked every frame for ever.
			m_uiCarFlags &= TUINT16(~CARFLAG_ReloadPlaying);
		}
	}
	if (IsCarFlagged(CARFLAG_RecoilPlaying)) {
		const TCHAR* szCheck = "pI->GetSkeletonInstance() != TNULL && pI->GetSkeletonInstance()->IsAnimating( m_pTurretData->iRecoilAnim ) != TNULL";
		// Success also guarantees a usable animation interface for the lines below, which do not
		// test it again.
		if (!CheckRunning(pAnim, rData.iRecoilAnim, szCheck)) {
			m_uiCarFlags &= TUINT16(~CARFLAG_RecoilPlaying);
			return;
		}
		if (!pAnim->IsAnimationFinished(rData.iRecoilAnim)) return;
		pAnim->StopAnimation(rData.iRecoilAnim, 0.0f);
		m_uiCarFlags &= TUINT16(~CARFLAG_RecoilPlaying);
		// Taken when the recoil ends, so the reload is fitted to what the turret reports at this
		// moment and not to the whole interval between shots.
		const TFLOAT fRechargeTime = rData.m_pTurretHelper != TNULL ? rData.m_pTurretHelper->GetFireDelay() : 0.0f;
		TASSERT_SITE(fRechargeTime > 0, "fRechargeTime > 0", "TASSERT");
		const TFLOAT fAnimLength = rData.iReloadAnim >= 0 ? pAnim->GetAnimationLength(rData.iReloadAnim) : 0.0f;
		TASSERT_SITE(fAnimLength > 0, "fAnimLength > 0", "TASSERT");
		if (rData.iReloadAnim < 0) return;
		pAnim->PlayAnimation(rData.iReloadAnim, 0.0f, 1.0f, ReloadSpeed(fAnimLength, fRechargeTime));
		m_uiCarFlags |= CARFLAG_ReloadPlaying;
	}
}

// --- Hits, shells and lifecycle ---

void ACar::HitTank(ABaseEntity* a_pHero)
{
	AEnemyNeighbours& rServices = CarTankServices();
	rServices.PlaySound3D(CAR_TANK_TURRET_SOUND_GROUP, TURRET_SOUND_Hit, GetPosition());
	// The tank's remaining hit points are the price in paint. Negative points are raised to 0
	// first, as they would turn into a huge unsigned amount.
	const TUINT32 uiMissing = rServices.SpendHeroPaint(a_pHero, TUINT32(m_iHitPoints > 0 ? m_iHitPoints : 0), TFALSE);
	if (uiMissing < 1) {
		// The spawner is told while the tank is still intact, before Destroy runs.
		if (IsCarFlagged(CARFLAG_BlimpColoured)) rServices.OnTankDestroyed(GetTankSpawner(), this);
		Destroy(TTRUE);
		return;
	}
	// What the hero could not pay is what the tank has left: if 60 of 100 is missing, 60 hit
	// points remain and the next hit asks for 60.
	m_iHitPoints = TINT16(uiMissing);
	PlayAnim(m_pTurretData != TNULL ? m_pTurretData->iHitAnim : TINT16(-1), 0.0f, 1.0f, 1.0f);
	AAttackMessage oAttack;
	oAttack.Init(AAttackMessage::ATTACK_SlamFailedRecoil, GetPosition(), 0, 3, TVector4(0.0f, -1.0f, 0.0f, 0.0f), TFALSE);
	// The packet carries only the address of the local oAttack, so the message is valid during
	// this call and must not be kept by the receiver.
	AEntityIOPacket oPacket(MESSAGE_HERO_RECOIL, reinterpret_cast<TINTPTR>(&oAttack));
	a_pHero->OnMessage(this, &oPacket);
}

// Leaves a soot mark where a short ray from the shell meets a surface. Without an effect, a
// physics manager or a hit within 2 units, nothing is placed.
void ACar::SplatShell(AProjectile* a_pShell)
{
	if (a_pShell == TNULL || m_pTurretData == TNULL || m_pTurretData->m_pSplatEffect == TNULL) return;
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	if (pPhysics == TNULL) return;
	Varen::TPhysicsRay oRay;
	oRay.m_vStart = a_pShell->GetPosition();
	oRay.m_vStart.w = 1.0f;
	oRay.m_vEnd = TVector4(oRay.m_vStart.x, oRay.m_vStart.y + 2.0f, oRay.m_vStart.z, 1.0f);
	oRay.m_uiCollisionLayer = CAR_TANK_LAYER_Splat;
	Varen::TPhysicsContact oHit;
	if (!pPhysics->CollideRay(oRay, oHit) || oHit.m_pBody == TNULL) return;
	TMatrix44 oPlace = TMatrix44::IDENTITY;
	// A random share of a full turn keeps neighbouring marks from looking identical.
	oPlace.RotateY(CarTankServices().GetRandomFloat() * 6.2831855f);
	// The mark is moved 0.02 back towards the ray's start so that it does not lie exactly in the
	// surface.
	oPlace.SetTranslation(TVector4(oHit.m_vPosition.x, oHit.m_vPosition.y - 0.02f, oHit.m_vPosition.z, 1.0f));
	APlatformNeighbours::Get().CreateEffectInstance(m_pTurretData->m_pSplatEffect, oPlace);
}

// The flag is stored even without a turret, and SetUpTank applies it later. Enabling starts the
// turret in its sweep state.
void ACar::SetTurretEnabled(TBOOL a_bEnabled)
{
	m_uiCarFlags = TUINT16(a_bEnabled ? (m_uiCarFlags & ~CARFLAG_TurretDisabled) : (m_uiCarFlags | CARFLAG_TurretDisabled));
	if (m_pTurretData != TNULL && m_pTurretData->m_pTurretHelper != TNULL)
		m_pTurretData->m_pTurretHelper->SetState(a_bEnabled ? ATurretHelper::STATE_Sweep : ATurretHelper::STATE_Off);
	const TUINT8 uiHold = IsPlatformFlagged(PLATFORMFLAG_Backward) ? 4 : 2;
	// The counter is only ever raised here: with a hold of 4, a value of 3 becomes 4, while a hold
	// of 2 leaves it at 3. While it is not 0, DriveRelativeTo does not choose reverse.
	if (m_uiCounter < uiHold) m_uiCounter = uiHold;
}

void ACar::StartMovingTank()
{
	if (m_pTurretData == TNULL) return;
	TurretData& rData = *m_pTurretData;
	if (IsCarFlagged(CARFLAG_Engaged)) {
		// Must come before the saved speed is restored, because StopTurning sets the speed to 0.
		if (IsCarFlagged(CARFLAG_Turning)) StopTurning();
		m_fSpeed = rData.m_fSavedSpeed;
		m_uiCarFlags &= TUINT16(~CARFLAG_Engaged);
	}
	CarTankServices().RemoveEntitySound(this, CAR_TANK_TURRET_SOUND_GROUP, CAR_TANK_TURRET_SOUND_Damaged);
	m_uiCarFlags |= CARFLAG_Parked;
	if (ATurretHelper* pTurret = rData.m_pTurretHelper) {
		// Only the helper's state is switched off; CARFLAG_TurretDisabled keeps its value. The
		// overlays are then set by hand so the model shows the turret's reset pose at once.
		pTurret->SetState(ATurretHelper::STATE_Off);
		pTurret->Reset();
		if (rData.pHAnim != TNULL) rData.pHAnim->SetTime(pTurret->GetYaw() * rData.m_fHAnimLength);
		if (rData.pVAnim != TNULL) rData.pVAnim->SetTime(pTurret->GetPitch() * rData.m_fVAnimLength);
	}
	KillDamageEffects();
}

// Returns turret, flags, sounds and effects to their starting state. It ends the engagement
// directly through the flags, without going through StopTurning.
void ACar::ResetTank()
{
	if (m_pTurretData == TNULL) return;
	TurretData& rData = *m_pTurretData;
	if (rData.m_pTurretHelper != TNULL) rData.m_pTurretHelper->Reset();
	m_uiCarFlags &= TUINT16(~(CARFLAG_Engaged | CARFLAG_Turning | CARFLAG_TurretDisabled));
	CarTankServices().RemoveEntitySound(this, CAR_TANK_TURRET_SOUND_GROUP, CAR_TANK_TURRET_SOUND_Damaged);
	AVarenAnimInterface2* pAnim = CarTankAnimOf(GetModelInstance());
	const struct
	{
		TUINT16 m_uiFlag;
		TINT16 m_iSequence;
	} aBarrel[] = {{CARFLAG_ReloadPlaying, rData.iReloadAnim}, {CARFLAG_RecoilPlaying, rData.iRecoilAnim}};
	for (const auto& rBarrel : aBarrel) {
		if (!IsCarFlagged(rBarrel.m_uiFlag)) continue;
		// A barrel animation that is still running keeps its flag, so UpdateBarrel can finish it
		// normally. The flag is dropped only when the animation has ended or cannot be played.
		if (pAnim == TNULL || rBarrel.m_iSequence < 0 || pAnim->IsAnimationFinished(rBarrel.m_iSequence)) {
			if (pAnim != TNULL && rBarrel.m_iSequence >= 0) pAnim->StopAnimation(rBarrel.m_iSequence, 0.0f);
			m_uiCarFlags &= TUINT16(~rBarrel.m_uiFlag);
		}
	}
	KillDamageEffects();
	// Hit points and life are given back only to a tank without a spawner; an owned one keeps both
	// as they are.
	if (!IsCarFlagged(CARFLAG_BlimpColoured)) {
		m_iHitPoints = TANK_HIT_POINTS;
		m_Flags &= ~FLAG_Dead;
	}
}
