/*
 * Carries a projectile from firing to impact and on until its effects have died down. Fire,
 * FireWithVelocity and FireAt each work out a velocity and end in Launch, which resets the state.
 * Update then moves it, sweeps for a hit and refreshes effects and model. A hit damages the entity
 * struck, tells the owner, splashes the surroundings and deactivates the projectile. Deactivating
 * ends only the flight: the flags keep the object active while its effects play, and it can be
 * launched again afterwards.
 */
#include "game/Entities/Projectiles/AProjectile.h"

#include <cmath>
#include <initializer_list>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/ATreeInstance.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/Entities/Enemies/AEnemyRecordView.h"
#include "game/FXComposition/AFXCompositionInstance.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "game/Terrain2/TerrainTypes.h"

using Varen::TMatrix44;
using Varen::TVector4;

namespace {

// The world is y-down, so this points up.
const TVector4 UP_HINT(0.0f, -1.0f, 0.0f, 0.0f);

// A composition bound to the name, or null for an empty or unknown name.
AFXCompositionInstance* CreateComposition(const TCHAR* a_szName)
{
	if (a_szName == TNULL || a_szName[0] == '\0') return TNULL;
	AFXCompositionInstance* pInstance = new AFXCompositionInstance;
	// A failed instance is deleted here, so a null pointer is the one sign of a missing effect
	// that the other methods need to test.
	if (!pInstance->Create(a_szName)) {
		delete pInstance;
		return TNULL;
	}
	return pInstance;
}

TBOOL IsRunning(const AFXCompositionInstance* a_pInstance)
{
	return a_pInstance != TNULL && !a_pInstance->IsFinished();
}

} // namespace

const AProjectileData* AProjectileData::Read(const void* a_pRecord, const Varen::TVRB* a_pVRB, const TCHAR* a_szSymbol,
                                             AProjectileData& a_rOut)
{
	typedef AEnemyRecordView View;
	// Radii of the sweep sphere and speed are sizes; a splash radius of 0 or less means no splash,
	// a negative lob angle no lob.
	static constexpr View::FloatRange s_aRanges[] = {
	    {24, 0.0f, View::FLOAT_MAX}, View::Finite(28), {44, 0.0f, View::FLOAT_MAX},
	    View::Finite(48),            View::Finite(52), View::Finite(56)};
	const View oView(a_pRecord, a_pVRB, RECORD_SIZE, a_szSymbol);
	// Checked before anything is written, so a refused record leaves a_rOut as it was.
	if (!oView.HasRecord() || oView.IsShort() || !oView.CheckFloats(s_aRanges)) return TNULL;
	a_rOut.m_szModel = oView.GetText(4);
	a_rOut.m_szFlightFX1 = oView.GetText(8);
	a_rOut.m_szFlightFX2 = oView.GetText(12);
	a_rOut.m_szTrailEffect = oView.GetText(16);
	a_rOut.m_szImpactFX = oView.GetText(20);
	a_rOut.m_fSweepRadius = oView.GetFloat(24, 0.0f);
	a_rOut.m_fSplashRadius = oView.GetFloat(28, 0.0f);
	a_rOut.m_iDamage = oView.GetInt(32, 0);
	a_rOut.m_iRecoil = oView.GetInt(36, 0);
	// Only the low byte counts: 1 reads as true, 256 as false.
	a_rOut.m_bAttackFlag = (oView.GetInt(40, 0) & 0xFF) != 0;
	a_rOut.m_fSpeed = oView.GetFloat(44, 0.0f);
	a_rOut.m_fLobAngle = oView.GetFloat(48, -1.0f);
	a_rOut.m_fGravity = oView.GetFloat(52, 0.0f);
	a_rOut.m_fLifetime = oView.GetFloat(56, 0.0f);
	return &a_rOut;
}

// Builds the effects and the model once, for use by each later launch; the model stays hidden
// until then. The data is kept by pointer and read again when firing and hitting, so it must
// outlive the projectile.
AProjectile::AProjectile(AProjectileTypes a_eType, const AProjectileData* a_pData) : m_eType(a_eType), m_pData(a_pData)
{
	TASSERT(0 <= m_eType && m_eType < PROJECTILE_Count);
	TASSERT(m_pData != TNULL);
	m_pFlightFX1 = CreateComposition(m_pData->m_szFlightFX1);
	m_pFlightFX2 = CreateComposition(m_pData->m_szFlightFX2);
	m_pImpactFX = CreateComposition(m_pData->m_szImpactFX);
	AModelFactory* pModels = AModelFactory::GetSingleton();
	if (pModels != TNULL && m_pData->m_szModel != TNULL && m_pData->m_szModel[0] != '\0') {
		m_pModel = pModels->CreateInstance(m_pData->m_szModel, TFALSE, TFALSE);
		if (m_pModel != TNULL) {
			m_pModel->SetTransform(TMatrix44::IDENTITY);
			m_pModel->SetFlag(AModelInstance2::FLAG_Visible, TFALSE);
		}
	}
}

AProjectile::~AProjectile()
{
	// The trail and effects are stopped before their instances go. The model belongs to the
	// factory and is returned to it, or left alone if the factory is already gone.
	StopTrail();
	for (AFXCompositionInstance* pInstance : {m_pFlightFX1, m_pFlightFX2, m_pImpactFX}) {
		if (pInstance == TNULL) continue;
		pInstance->StopImmediately();
		delete pInstance;
	}
	if (m_pModel != TNULL)
		if (AModelFactory* pModels = AModelFactory::GetSingleton()) pModels->DestroyInstance(m_pModel);
}

TUINT32 AProjectile::SweepLayersFor(TUINT8 a_uiOwnerGroup)
{
	TUINT32 uiMask = LAYERS_Sweep;
	// This bit replaces the whole mask, so it has to come before the tests that clear single
	// layers. Groups 0x01 and 0x08 together give 0xE3 without 0x81, which is 0x62; no group bits
	// leave LAYERS_Sweep.
	if (a_uiOwnerGroup & 0x01) uiMask = 0xE3;
	if (a_uiOwnerGroup & 0x02) uiMask &= ~0x02u;
	if (a_uiOwnerGroup & 0x10) uiMask &= ~0x04u;
	if (a_uiOwnerGroup & 0x08) uiMask &= ~0x81u;
	return uiMask;
}

void AProjectile::Fire(ABaseEntity* a_pOwner, const TVector4& a_rvPosition, const TVector4& a_rvDirection,
                       TUINT32 a_uiFlags)
{
	TVector4 vDirection(a_rvDirection.x, a_rvDirection.y, a_rvDirection.z, 0.0f);
	// The length of the given direction does not matter, except that a zero one skips lob and
	// speed and launches with no velocity.
	if (vDirection.MagnitudeSq() > 0.0f) {
		vDirection.Normalise();
		const TFLOAT fLob = m_pData->m_fLobAngle;
		if ((a_uiFlags & FLAG_Lob) && fLob >= 0.0f) {
			// The axis is left unnormalised: a direction that is not level comes out shorter.
			TVector4 vAxis;
			vAxis.CrossProduct(vDirection, UP_HINT);
			// The input is passed as a copy because the result is written to the same vector.
			TVector4::RotateAroundAxis(vDirection, TVector4(vDirection), vAxis, fLob);
		}
		const TFLOAT fSpeed = GetSpeed();
		vDirection = TVector4(vDirection.x * fSpeed, vDirection.y * fSpeed, vDirection.z * fSpeed, 0.0f);
	}
	vDirection.w = 1.0f;
	Launch(a_pOwner, a_rvPosition, vDirection, a_uiFlags);
}

void AProjectile::FireWithVelocity(ABaseEntity* a_pOwner, const TVector4& a_rvPosition, const TVector4& a_rvVelocity,
                                   TUINT32 a_uiFlags)
{
	Launch(a_pOwner, a_rvPosition, TVector4(a_rvVelocity.x, a_rvVelocity.y, a_rvVelocity.z, 1.0f), a_uiFlags);
}

// Finds the launch velocity towards a point under gravity along +y. Zero gravity gives the
// straight line at a_fSpeed; a lob angle of 0 or more fixes the angle and finds the speed; a
// negative one fixes the horizontal speed and finds the vertical part. The straight velocity is
// also the fallback where an arc cannot be worked out.
TVector4 AProjectile::ComputeFireAtVelocity(const TVector4& a_rvFrom, const TVector4& a_rvTo, TFLOAT a_fSpeed,
                                            TFLOAT a_fGravity, TFLOAT a_fLobAngle)
{
	TVector4 vStraight(a_rvTo.x - a_rvFrom.x, a_rvTo.y - a_rvFrom.y, a_rvTo.z - a_rvFrom.z, 0.0f);
	if (vStraight.MagnitudeSq() > 0.0f) vStraight.Normalise();
	vStraight = TVector4(vStraight.x * a_fSpeed, vStraight.y * a_fSpeed, vStraight.z * a_fSpeed, 1.0f);
	if (a_fGravity == 0.0f) return vStraight;

	TVector4 vHorizontal(a_rvTo.x - a_rvFrom.x, 0.0f, a_rvTo.z - a_rvFrom.z, 0.0f);
	const TFLOAT fDistance = vHorizontal.NormaliseXZ();
	if (fDistance == 0.0f) vHorizontal = TVector4(0.0f, 0.0f, 1.0f, 0.0f);
	// Positive when the target lies below the start, as y grows downwards.
	const TFLOAT fHeight = a_rvTo.y - a_rvFrom.y;

	if (a_fLobAngle >= 0.0f) {
		const TFLOAT fSin = std::sin(a_fLobAngle);
		const TFLOAT fCos = std::cos(a_fLobAngle);
		const TFLOAT fRadicand = fHeight * fHeight + 2.0f * fSin * a_fGravity * fDistance / fCos;
		// Rejects angles whose sine or cosine is too small to divide by. The negated comparison
		// also catches a radicand that is not a number.
		if (fSin <= 1.0e-6f || fCos <= 1.0e-6f || !(fRadicand >= 0.0f)) return vStraight;
		const TFLOAT fRoot = std::sqrt(fRadicand);
		// On level ground with distance 10, gravity 10 and 45 degrees the radicand is 200. The
		// first root gives -10 and is dropped; the second gives 10, so the shot leaves with about
		// 7.07 forwards and 7.07 upwards.
		TFLOAT fV = (-fHeight - fRoot) / (2.0f * fSin);
		if (fV < 0.0f) fV = (fRoot - fHeight) / (2.0f * fSin);
		// The speed found is capped at a_fSpeed, so a distant target on level ground may be out of
		// reach and the shot falls short.
		Varen::TMath::Clamp(fV, -a_fSpeed, a_fSpeed);
		return TVector4(vHorizontal.x * fV * fCos, -fV * fSin, vHorizontal.z * fV * fCos, 1.0f);
	}
	if (fDistance <= 0.0f || a_fSpeed <= 0.0f) return vStraight;
	// The horizontal speed is the full a_fSpeed, which fixes the flight time; the vertical speed
	// then has to cover the height in that time. Distance 20 at speed 10 takes 2 seconds, and with
	// gravity 10 on level ground fY is -10, an upward start that is back at its height after 2
	// seconds.
	const TFLOAT fTime = fDistance / a_fSpeed;
	TFLOAT fY = fHeight / fTime - a_fGravity * fTime * 0.5f;
	// For very steep or long shots the limit wins and the arc no longer passes through the target.
	// At speed 10 the vertical part stays within 25 either way.
	Varen::TMath::Clamp(fY, -2.5f * a_fSpeed, 2.5f * a_fSpeed);
	return TVector4(vHorizontal.x * a_fSpeed, fY, vHorizontal.z * a_fSpeed, 1.0f);
}

void AProjectile::FireAt(ABaseEntity* a_pOwner, const TVector4& a_rvFrom, const TVector4& a_rvTo, TUINT32 a_uiFlags)
{
	const TVector4 vVelocity = ComputeFireAtVelocity(a_rvFrom, a_rvTo, GetSpeed(), GetGravity(), m_pData->m_fLobAngle);
	// The lob angle is already part of the velocity, so its flag is kept out of the flags that
	// Launch stores.
	FireWithVelocity(a_pOwner, a_rvFrom, vVelocity, a_uiFlags & ~TUINT32(FLAG_Lob));
}

// The common end of all ways to fire. It takes the velocity as final, places the projectile,
// starts sounds and effects and shows the model.
void AProjectile::Launch(ABaseEntity* a_pOwner, const TVector4& a_rvPosition, const TVector4& a_rvVelocity,
                         TUINT32 a_uiFlags)
{
	m_pOwner = a_pOwner;
	m_fAge = 0.0f;
	m_vPosition = TVector4(a_rvPosition.x, a_rvPosition.y, a_rvPosition.z, 1.0f);
	AEnemyNeighbours& rN = AEnemyNeighbours::Get();
	rN.PlaySound3D(SOUND_GROUP, SOUND_Fire, m_vPosition);
	rN.AddProjectileSound(this, SOUND_GROUP, SOUND_FlightLoop);

	m_vVelocity = a_rvVelocity;
	// Gravity is read once here, so a change during the flight has no effect on it.
	m_vAcceleration = TVector4(0.0f, GetGravity(), 0.0f, 1.0f);

	TVector4 vFacing(m_vVelocity.x, m_vVelocity.y, m_vVelocity.z, 0.0f);
	vFacing.Normalise();
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	// A facing within about 26 degrees of straight up is too close to the up hint to build a
	// stable rotation from, so the effects then start unrotated.
	if (vFacing.DotProduct(UP_HINT) < 0.9f) oMatrix.LookAtDirection(vFacing, UP_HINT);
	oMatrix.SetTranslation(m_vPosition);
	if (m_pFlightFX2 != TNULL) m_pFlightFX2->Start(oMatrix);
	if (m_pFlightFX1 != TNULL) m_pFlightFX1->Start(oMatrix);
	// The trail stands in for the flight compositions and starts only when there are none.
	if (m_pFlightFX1 == TNULL && m_pFlightFX2 == TNULL && m_pTrailEffect != TNULL) StartTrail();
	if (m_pModel != TNULL) m_pModel->SetFlag(AModelInstance2::FLAG_Visible, TTRUE);
	// Replaces all old flags, so the caller must pass every state it wants: without FLAG_Flying
	// the projectile never moves. UpdateModel does nothing unless the model is visible and the
	// projectile flying, so it comes last.
	m_uiFlags = a_uiFlags;
	UpdateModel();
}

void AProjectile::Update(TFLOAT a_fDeltaTime)
{
	// The flight comes first so that effects and model use the new position. The active flag is
	// worked out last: after an impact FLAG_Effects alone keeps it set, and it drops in the same
	// update in which the last effect is found finished.
	UpdateFlight(a_fDeltaTime);
	UpdateEffects(a_fDeltaTime);
	UpdateModel();
	if (m_uiFlags & (FLAG_Flying | FLAG_Alive | FLAG_Effects))
		m_uiFlags |= FLAG_Active;
	else
		m_uiFlags &= ~TUINT32(FLAG_Active);
}

void AProjectile::UpdateFlight(TFLOAT a_fDeltaTime)
{
	if (!(m_uiFlags & FLAG_Flying)) return;
	m_fAge += a_fDeltaTime;
	// Running out of time counts as an impact, with its effect and sound, but hits and splashes
	// nothing.
	if (m_fAge > GetLifetime()) {
		Deactivate(TTRUE);
		return;
	}
	// Velocity changes before position, so this step already moves at the new speed.
	m_vVelocity.x += m_vAcceleration.x * a_fDeltaTime;
	m_vVelocity.y += m_vAcceleration.y * a_fDeltaTime;
	m_vVelocity.z += m_vAcceleration.z * a_fDeltaTime;

	const TFLOAT fRadius = GetSweepRadius();
	if (Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton()) {
		const Varen::TPhysicsManager::WorldBounds& rBounds = pPhysics->GetWorldBounds();
		const TFLOAT fAhead = fRadius + a_fDeltaTime;
		const TFLOAT afAhead[3] = {m_vPosition.x + m_vVelocity.x * fAhead, m_vPosition.y + m_vVelocity.y * fAhead,
		                           m_vPosition.z + m_vVelocity.z * fAhead};
		const TFLOAT afMin[3] = {rBounds.m_vWorldMin.x, rBounds.m_vWorldMin.y, rBounds.m_vWorldMin.z};
		const TFLOAT afMax[3] = {rBounds.m_vWorldMax.x, rBounds.m_vWorldMax.y, rBounds.m_vWorldMax.z};
		for (TINT i = 0; i < 3; i++) {
			// Written as a negated test so that a coordinate that is not a number also ends the
			// flight. The position has not been moved yet, so the impact plays at the last place
			// reached.
			if (!(afAhead[i] >= afMin[i] && afAhead[i] <= afMax[i])) {
				Deactivate(TTRUE);
				return;
			}
		}
	}

	TVector4 vDirection(m_vVelocity.x, m_vVelocity.y, m_vVelocity.z, 0.0f);
	const TFLOAT fSpeed = vDirection.NormaliseMag();
	TFLOAT fTravel = fSpeed * a_fDeltaTime;
	const TUINT8 uiGroup = m_pOwner != TNULL ? TUINT8(m_pOwner->GetGroupFlags() & 0xFF) : 0;
	ACollisionObject* pHit = TNULL;
	// With no distance to cover there is no sweep, so a projectile at rest hits nothing and ends
	// by its lifetime.
	if (fTravel > 0.0f) {
		TVector4 vNormal;
		TFLOAT fStep = ACollisionManager2::STEP_NONE;
		// The owner's own object is left out of the sweep, otherwise a shot starting inside it
		// could hit it at once.
		ACollisionObject* pIgnore = m_pOwner != TNULL ? m_pOwner->GetCollisionObject() : TNULL;
		pHit = ACollisionManager2::SweptSphereTest(m_vPosition, fRadius, vDirection, fTravel, vNormal, 0.0f, fStep, pIgnore,
		                                           TNULL, SweepLayersFor(uiGroup));
	}
	// Uses fTravel as it stands after the sweep, which was given the same variable.
	m_vPosition.x += vDirection.x * fTravel;
	m_vPosition.y += vDirection.y * fTravel;
	m_vPosition.z += vDirection.z * fTravel;
	if (pHit == TNULL) return;

	// Stays null when something other than an entity is hit; Splash then has no direct target to
	// leave out. Such a hit still goes through all the steps below.
	ABaseEntity* pEntity = TNULL;
	if (pHit->IsEntity()) {
		pEntity = static_cast<ABaseEntity*>(pHit->GetOwner());
		TASSERT(pEntity == TNULL || pEntity->IsA(&TGetClass(ABaseEntity)));
		if (pEntity != TNULL) OnHitEntity(pEntity);
	}
	else if (pHit->GetFlags() & ACollisionObject::FLAG_OwnerType0) {
		OnHitWorld();
	}
	if (m_pOwner != TNULL) {
		// The packet lives on the stack and carries this projectile's address, so the owner has to
		// read it during the call.
		AEntityIOPacket oPacket(MESSAGE_ProjectileHit, reinterpret_cast<TINTPTR>(this));
		m_pOwner->OnMessage(TNULL, &oPacket);
	}
	// Comes before Deactivate, while the projectile still has the state of its flight. The direct
	// target is passed along so that it is not hit twice.
	Splash(pEntity);
	// The owner may have ended this projectile while hearing of the hit.
	if (IsActive() && IsFlying()) Deactivate(TTRUE);
	AEnemyNeighbours::Get().StartCameraShake(CAMERASHAKE_Impact, m_vPosition);
}

// Sends the hit to one entity, for a direct hit and for each one caught in a splash. Without an
// owner no side can be told, so nobody is hurt.
void AProjectile::OnHitEntity(ABaseEntity* a_pEntity)
{
	if (m_pOwner == TNULL || m_pOwner->IsFriendly(a_pEntity)) return;
	// The direction leads from the projectile to the entity and is kept level, whatever their
	// heights.
	TVector4 vDirection(a_pEntity->GetPosition().x - m_vPosition.x, 0.0f, a_pEntity->GetPosition().z - m_vPosition.z, 0.0f);
	vDirection.NormaliseXZ();
	const TBOOL bPlayer = m_pOwner->IsFlagged(ABaseEntity::FLAG_Player);
	TINT32 eType = m_eAttackType;
	// An attack type set beforehand wins; 0 means choose by whether the owner is a player.
	if (eType == 0) eType = bPlayer ? ATTACK_PlayerProjectile : ATTACK_Projectile;
	AAttackMessage oAttack;
	oAttack.Init(eType, m_vPosition, GetDamage(), GetRecoil(), vDirection, m_pData->m_bAttackFlag);
	TINT32 iMessage = MESSAGE_Hit;
	if (bPlayer)
		iMessage = MESSAGE_PlayerHit;
	else if (m_pOwner->IsFlagged(ABaseEntity::FLAG_Enemy))
		iMessage = MESSAGE_EnemyHit;
	// The message points at the local oAttack, which is gone once this method returns; a receiver
	// that needs it later must copy it.
	AEntityIOPacket oPacket(iMessage, reinterpret_cast<TINTPTR>(&oAttack));
	a_pEntity->OnMessage(m_pOwner, &oPacket);
}

void AProjectile::Splash(ABaseEntity* a_pDirectHit)
{
	const TFLOAT fRadius = GetSplashRadius();
	// Negated so that a radius that is not a number counts as no splash, like 0 and below.
	if (!(fRadius > 0.0f)) return;
	if (AEntityHash* pHash = AEntityHash::GetSingleton()) {
		const TUINT8 uiGroup = m_pOwner != TNULL ? TUINT8(m_pOwner->GetGroupFlags() & 0xFF) : 0;
		TINT iCount = 0;
		ABaseEntity** ppFound = pHash->GetEntitiesInRange(m_vPosition, fRadius, iCount, TNULL, TTRUE, AEntityHash::MAX_RESULTS,
		                                                  TFALSE, TTRUE, TFALSE);
		for (TINT i = 0; i < iCount; i++) {
			ABaseEntity* pEntity = ppFound[i];
			if (pEntity == m_pOwner || pEntity == a_pDirectHit) continue;
			ACollisionObject* pObject = pEntity->GetCollisionObject();
			// The owner's group must be in the entity's collide mask. Without an owner the group
			// is 0, so every entity is passed over and only trees and buildings are affected.
			if (pObject == TNULL || (uiGroup & pObject->GetCollideMask()) == 0) continue;
			const TVector4 vOffset = pEntity->GetPosition() - m_vPosition;
			// Measures to the edge of the entity's bounding sphere: with a splash radius of 3, an
			// entity 3.5 away with a bounding radius of 1 is at 2.5 and is hit.
			if (vOffset.Magnitude() - pEntity->GetBoundingRadius() <= fRadius) OnHitEntity(pEntity);
		}
	}
	SplashInstances(fRadius);
}

void AProjectile::SplashInstances(TFLOAT a_fRadius)
{
	// The lambda captures nothing, so the projectile travels through the untyped data pointer and
	// is cast back inside.
	AEnemyNeighbours::Get().ForEachInstanceInSphere(
	    m_vPosition, a_fRadius,
	    [](TerrainTypes::Instance* a_pInstance, void* a_pProjectile) {
		    static_cast<AProjectile*>(a_pProjectile)->OnHitInstance(a_pInstance);
	    },
	    this);
}

void AProjectile::OnHitInstance(TerrainTypes::Instance* a_pInstance)
{
	if (a_pInstance == TNULL) return;
	switch (a_pInstance->GetType()) {
	case TerrainTypes::InstanceType_Tree: {
		const ATreeInstance* pTree = ATreeInstance::FromInstance(a_pInstance);
		// Only a tree whose transformation is complete is reverted; one still changing is left to
		// finish.
		if (pTree != TNULL && pTree->IsTransformed() && !pTree->IsTransforming()) ATreeInstance::Revert(a_pInstance);
		break;
	}
	case TerrainTypes::InstanceType_Building: {
		ABuildingInstance* pBuilding = static_cast<ABuildingInstance*>(a_pInstance->modelInstance.Get());
		// Both sides must agree: the terrain instance has to be marked paintable and the building
		// must not be marked unpaintable.
		if (pBuilding != TNULL && (a_pInstance->m_uiFlags & TerrainTypes::InstanceFlags_Paintable) &&
		    !(pBuilding->GetFlags() & ABuildingInstance::Flags_Unpaintable))
			pBuilding->SetPaintColour(AEnemyNeighbours::COLOUR_Ink, -1, TFALSE, TFALSE);
		break;
	}
	default: break;
	}
}

// Ends the flight and leaves FLAG_Effects alone, so the impact can play out through later updates.
// Callers must check that the projectile is still active, as a hit may already have ended it.
void AProjectile::Deactivate(TBOOL a_bEffects)
{
	TASSERT(IsActive());
	AEnemyNeighbours& rN = AEnemyNeighbours::Get();
	// Undoes the AddProjectileSound of Launch; the loop would otherwise go on after the impact.
	rN.RemoveProjectileSound(this, SOUND_GROUP, SOUND_FlightLoop);
	if (a_bEffects) {
		if (m_pImpactFX != TNULL) {
			TMatrix44 oMatrix = TMatrix44::IDENTITY;
			oMatrix.SetTranslation(m_vPosition);
			m_pImpactFX->Start(oMatrix);
		}
		rN.PlaySound3D(SOUND_GROUP, SOUND_Impact, m_vPosition);
	}
	if (m_pFlightFX1 != TNULL) m_pFlightFX1->StopAndFinish();
	StopTrail();
	if (m_pModel != TNULL) m_pModel->SetFlag(AModelInstance2::FLAG_Visible, TFALSE);
	m_uiFlags &= ~TUINT32(FLAG_Flying | FLAG_Alive);
	// Launch sets the age back to 0.
	m_fAge = -1.0f;
	// An override does not carry over to the next shot after this one has ended.
	m_pOverride = TNULL;
}

TBOOL AProjectile::AnyEffectRunning() const
{
	return IsRunning(m_pFlightFX1) || IsRunning(m_pFlightFX2) || IsRunning(m_pImpactFX);
}

void AProjectile::UpdateEffects(TFLOAT a_fDeltaTime)
{
	if (!(m_uiFlags & FLAG_Effects)) return;
	// A trail has no finished test here, so its handle alone keeps the flag set until StopTrail
	// clears it.
	if (!AnyEffectRunning() && m_hParticleEffectTrail == TNULL) {
		m_uiFlags &= ~TUINT32(FLAG_Effects);
		return;
	}
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	oMatrix.SetTranslation(m_vPosition);
	if (IsFlying()) {
		// In flight m_pFlightFX1 follows the projectile, while m_pFlightFX2 plays on where Launch
		// started it.
		if (m_pFlightFX1 != TNULL) {
			m_pFlightFX1->SetTransform(oMatrix);
			m_pFlightFX1->Update(a_fDeltaTime);
		}
		if (m_pFlightFX2 != TNULL) m_pFlightFX2->Update(a_fDeltaTime);
		if (m_hParticleEffectTrail != TNULL) m_hParticleEffectTrail->SetTranslation(m_vPosition);
		return;
	}
	// After the flight nothing is moved any more: the effects run to their end where they are.
	for (AFXCompositionInstance* pInstance : {m_pFlightFX1, m_pFlightFX2, m_pImpactFX})
		if (pInstance != TNULL) pInstance->Update(a_fDeltaTime);
}

void AProjectile::UpdateModel()
{
	if (m_pModel == TNULL || !(m_pModel->GetFlags() & AModelInstance2::FLAG_Visible) || !IsFlying()) return;
	// The model's matrix looks against the flight direction. Its hint is the -x axis and not
	// UP_HINT, so steep climbs and falls do not line up with the hint.
	TVector4 vBack(-m_vVelocity.x, -m_vVelocity.y, -m_vVelocity.z, 0.0f);
	vBack.Normalise();
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	oMatrix.LookAtDirection(vBack, TVector4(-1.0f, 0.0f, 0.0f, 0.0f));
	oMatrix.SetTranslation(m_vPosition);
	m_pModel->SetTransform(oMatrix);
}

void AProjectile::StartTrail()
{
	TASSERT(m_hParticleEffectTrail == TNULL);
	TASSERT(m_vPosition.w == 1.0f);
	Varen::TParticleSystem* pSystem = Varen::TParticleSystem::GetSingleton();
	Varen::TParticleEffectManager* pManager = pSystem != TNULL ? pSystem->GetEffectManager() : TNULL;
	// A trail that already exists is kept: overwriting its handle would leave no way to stop it.
	// Without a particle system the projectile simply flies without a trail.
	if (pManager == TNULL || m_hParticleEffectTrail != TNULL) return;
	m_hParticleEffectTrail = pManager->CreateInstance(m_pTrailEffect);
	if (m_hParticleEffectTrail == TNULL) return;
	m_hParticleEffectTrail->SetMatrix(TMatrix44::IDENTITY);
	m_hParticleEffectTrail->SetTranslation(m_vPosition);
}

void AProjectile::StopTrail()
{
	if (m_hParticleEffectTrail == TNULL) return;
	m_hParticleEffectTrail->Stop();
	// Clearing the handle makes a second call harmless, lets UpdateEffects drop FLAG_Effects and
	// allows StartTrail to run for the next launch.
	m_hParticleEffectTrail = TNULL;
}
