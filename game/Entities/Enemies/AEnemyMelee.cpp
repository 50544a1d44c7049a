/*
 * Drives a close-range enemy's strike as a chain of states within one task, and settles what a
 * hero's slam does to the soldier. Starting the task sets the wind-up state, the task's update
 * moves on as states finish, and entering the strike state delivers the blow. Tuning is read from
 * the entity data record at the moment of use, with a fallback given for each value. The remaining
 * functions are building blocks for the derived kinds: the collision body, the sphere map, effect
 * lookup and the Z-jump priority.
 */
#include "game/Entities/Enemies/AEnemyMelee.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/Entities/AAIBehaviour.h"
#include "game/Entities/AAISchedule.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AEntityPhysicsData.h"
#include "game/Entities/AEntityPhysicsMover.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/Enemies/AEnemyBehaviour.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/AModelInstance2.h"
#include "game/Shaders/ASkinShader/ASkinShader.h"

using Varen::TMatrix44;
using Varen::TVector4;

TDEFINE_CLASS_ABSTRACT(AEnemyMelee, AEnemy);

namespace {

constexpr TINT32 TEV_SphereAdd = 12;
constexpr TINT BLEND_Soldier = 13;

} // namespace

// The base's check comes first, and if it fails the melee ranges are not looked at. The cone is
// held to -1 to 1 because it is a cosine, while the lunge values need only be finite: a negative
// speed passes and later means no lunge.
TBOOL AEnemyMelee::CheckEntityData() const
{
	static constexpr AEnemyRecordView::FloatRange s_aRanges[] = {
	    {DATA_StrikeCone, -1.0f, 1.0f}, AEnemyRecordView::Finite(DATA_LungeSpeed), AEnemyRecordView::Finite(DATA_LungeTime)};
	return AEnemy::CheckEntityData() && GetData().CheckFloats(s_aRanges);
}

AEnemyMelee::AEnemyMelee()
{
	// Added with OR so that flags already set by the base constructor stay.
	m_uiEnemyFlags |= ENEMYFLAG_Melee;
}

// Null without a behaviour; otherwise whatever the behaviour holds, so callers have to test the
// result.
ABaseEntity* AEnemyMelee::GetTarget() const
{
	return m_pBehaviour != TNULL ? m_pBehaviour->GetTarget() : TNULL;
}

void AEnemyMelee::TurnToTarget(TFLOAT a_fLookAhead)
{
	if (AEnemyBehaviour* pBehaviour = AEnemyBehaviour::Of(this)) pBehaviour->TurnToTarget(a_fLookAhead, TFALSE, TNULL);
}

void AEnemyMelee::OnEnterState(TINT a_iState)
{
	AEnemy::OnEnterState(a_iState);
	// Striking on entry ties the blow to the state change: however many updates the strike state
	// lasts, the attack is made once.
	if (a_iState == MELEESTATE_Strike) PerformMeleeAttack(0);
}

void AEnemyMelee::StartCurrentTask()
{
	if (m_iTask == AITASK_Strike) {
		SetState(MELEESTATE_StrikeWindUp);
		return;
	}
	AEnemy::StartCurrentTask();
}

TBOOL AEnemyMelee::UpdateCurrentTask(TFLOAT a_fDeltaTime)
{
	if (m_iTask == AITASK_Strike) return UpdateStrike();
	return AEnemy::UpdateCurrentTask(a_fDeltaTime);
}

// Moves at most one state per call, so a full strike needs at least three updates: one to leave
// the wind-up, one to leave the strike, and one that finds the recovery finished.
TBOOL AEnemyMelee::UpdateStrike()
{
	switch (GetState()) {
	case MELEESTATE_StrikeWindUp:
		TurnToTarget(WINDUP_LOOKAHEAD);
		if (IsStateFinished()) SetState(MELEESTATE_Strike);
		return TFALSE;
	case MELEESTATE_Strike:
		if (IsStateFinished()) SetState(MELEESTATE_StrikeRecover);
		return TFALSE;
	case MELEESTATE_StrikeRecover: return IsStateFinished();
	// Without this the task would wait for a strike state that nothing here would set again.
	default: return TTRUE;
	}
}

TBOOL AEnemyMelee::PerformMeleeAttack(TINT a_iAttack)
{
	const TINT eAttackType = GetMeleeAttackType(a_iAttack);
	// A cone of 0.5 reaches 60 degrees to each side of straight ahead. Values absent from the
	// record fall back to radius 0 and cosine 1, the narrowest reach, not the widest.
	AttackInRadius(0.0f, GetData().GetFloat(DATA_StrikeCone, 1.0f), GetData().GetFloat(DATA_StrikeRadius, 0.0f), 0,
	               MESSAGE_EnemyHit, eAttackType, GetData().GetInt(DATA_AttackParam1, 0), GetData().GetInt(DATA_AttackParam2, 0),
	               0.0f);
	const TFLOAT fLungeSpeed = GetData().GetFloat(DATA_LungeSpeed, 0.0f);
	AGndMotorComponent* pMotor = GetMotorComponent();
	if (fLungeSpeed > 0.0f && pMotor != TNULL) {
		// The entity's forward axis scaled by the speed: facing (1, 0, 0) at speed 6 gives (6, 0,
		// 0). The w part is cleared because a velocity is a direction, not a position.
		TVector4 vVelocity = m_oTransform.AsBasisVector4(2);
		vVelocity.Multiply(fLungeSpeed);
		vVelocity.w = 0.0f;
		pMotor->SetImpulse(vVelocity, GetData().GetFloat(DATA_LungeTime, 0.0f), 0.0f, TTRUE);
	}
	return TTRUE;
}

void AEnemyMelee::OnSoldierMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	const TINT32 iMessage = a_pPacket->GetMessage();
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	// A slam that fails one of these tests drops to the branch below, matches none of its
	// messages, and so only reaches the base handler.
	if (iMessage == MESSAGE_Slam && !IsDead() && a_pCaller != TNULL && a_pCaller->IsFlagged(FLAG_Player) &&
	    (rNeighbours.GetHeroFlags(a_pCaller) & HEROFLAG_Bouncing) == 0 && SlamCounts(a_pCaller)) {
		const AAttackMessage* pAttack = static_cast<const AAttackMessage*>(a_pPacket->GetParamPointer());
		const TINT32 eAttack = pAttack != TNULL ? pAttack->m_eType : -1;
		TASSERT_SITE(rNeighbours.GetHeroZJumpState(a_pCaller) == AEnemyNeighbours::ZJUMPSTATE_AttackSlam,
		             "pPlom->GetZJumpComponent()->GetState() == APlomZJumpComponent::STATE_ATTACKSLAM", "TASSERT");
		TASSERT_SITE(eAttack == AAttackMessage::ATTACK_PlayerSlamDirect || eAttack == AAttackMessage::ATTACK_PlayerSlamSplash,
		             "pAttack->m_eType == ATTACK_PlayerSlamDirect || pAttack->m_eType == ATTACK_PlayerSlamSplash", "TASSERT");
		// Hit points are signed, so a value below 0 is raised to 0 first; cast directly, -1 would
		// become a price of over four billion.
		const TUINT32 uiPrice = m_iHitPoints > 0 ? TUINT32(m_iHitPoints) : 0;
		// The result is the unpaid part. With 5 hit points and a hero who can pay 3, it is 2, and
		// the soldier lives on with 2.
		const TUINT32 uiMissing = rNeighbours.SpendHeroPaint(a_pCaller, uiPrice, TFALSE);
		if (uiMissing > 0) {
			m_iHitPoints = TINT16(uiMissing);
			// A splash that falls short only lowers the hit points; neither the hero nor the
			// soldier is thrown back.
			if (eAttack == AAttackMessage::ATTACK_PlayerSlamDirect) {
				// The packet carries the address of this local, so it is valid only while
				// OnMessage runs.
				AAttackMessage oBounce;
				oBounce.Init(AAttackMessage::ATTACK_SlamFailedRecoil, GetPosition(), 0, 3, TVector4(0.0f, -1.0f, 0.0f, 0.0f), TFALSE);
				AEntityIOPacket oPacket(MESSAGE_SlamRecoil, reinterpret_cast<TINTPTR>(&oBounce));
				a_pCaller->OnMessage(this, &oPacket);
				if (m_pSchedule != TNULL) m_pSchedule->SetSchedule(SCHEDULE_Recoil);
			}
		} else {
			Kill(a_pCaller);
		}
	} else if ((iMessage == MESSAGE_Hit || iMessage == MESSAGE_InstantDeath || iMessage == MESSAGE_Crush) && !IsDead()) {
		// Dying once: a second kill would hand the soldier back to its pool twice.
		Kill(a_pCaller);
	}
	// Passed on whatever happened above, so the base also sees the message that has just killed
	// the soldier.
	AEnemy::OnMessage(a_pCaller, a_pPacket);
}

Varen::TParticleEffect* AEnemyMelee::FindEffect(Varen::TParticleEffect*& a_rpEffect, const TCHAR* a_szName)
{
	// Only a successful lookup is remembered. While the particle system or the effect is absent
	// the handle stays null, and the next call tries again.
	if (a_rpEffect != TNULL) return a_rpEffect;
	Varen::TParticleSystem* pSystem = Varen::TParticleSystem::GetSingleton();
	Varen::TParticleEffectManager* pManager = pSystem != TNULL ? pSystem->GetEffectManager() : TNULL;
	a_rpEffect = pManager != TNULL ? pManager->FindEffect(a_szName) : TNULL;
	return a_rpEffect;
}

void AEnemyMelee::SetZJumpPriority(TUINT8 a_uiPriority)
{
	// Replaces the high byte and keeps the low one: 0x1234 with priority 5 becomes 0x0534.
	m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0x00FF) | (TUINT16(a_uiPriority) << 8));
}

void AEnemyMelee::CreateCollisionCapsule(TFLOAT a_fHeight, TFLOAT a_fRadius, TFLOAT a_fForward)
{
	// The record starts with the physics description; without the whole of it (the view has
	// reported a short record) the soldier has no body.
	const void* pRecord = GetData().GetRecord();
	if (pRecord == TNULL || GetData().GetSize() < sizeof(AEntityPhysicsData::Description)) {
		// The idle task starts on this path too, so a soldier without a body still has something
		// to run.
		StartTaskIdle();
		return;
	}
	AEntityPhysicsData::Shape oCapsule;
	oCapsule.m_eType = Varen::TShapeBaseClass::SHAPE_CAPSULE;
	oCapsule.m_oMatrix = TMatrix44::IDENTITY;
	// The quarter turn stands the capsule upright. Its centre is then raised by half the height
	// plus one radius: height 1 and radius 0.4 put it at y = -0.9, and the lowest point comes out
	// at exactly 0.
	oCapsule.m_oMatrix.RotateX(Varen::TMath::HALF_PI);
	// Up is -y: the capsule stands on the entity's position.
	oCapsule.m_oMatrix.SetTranslation(TVector4(0.0f, -(a_fHeight * 0.5f + a_fRadius), a_fForward, 1.0f));
	oCapsule.m_vParams = TVector4(a_fHeight, a_fRadius, 0.0f, 0.0f);
	CreatePhysicsData(*static_cast<const AEntityPhysicsData::Description*>(pRecord), &oCapsule, 1, TFALSE);
	// The mover is built on the physics data, so it is made after it, and only if there is some.
	if (GetPhysicsData() != TNULL) SetPhysicsMover(new AEntityPhysicsMover(this, GetPhysicsData()));
	StartTaskIdle();
}


TINT AEnemyMelee::GetSkinMaterials(ASkinMaterialHAL** a_ppOut, TINT a_iMax) const
{
	const AModelInstance2* pInstance = m_pModelComponent != TNULL ? m_pModelComponent->GetModelInstance() : TNULL;
	return pInstance != TNULL ? pInstance->GetSkinMaterials(a_ppOut, a_iMax) : 0;
}

Varen::TTexture* AEnemyMelee::FindSphereMap()
{
	Varen::TTextureManager* pTextures = Varen::TTextureManager::GetSingleton();
	Varen::TTexture* pTexture = pTextures != TNULL ? pTextures->FindTexture(TEXTURE_SphereMap) : TNULL;
	// Clamping keeps coordinates at the map's rim from picking up texels of the opposite edge.
	if (pTexture != TNULL) pTexture->SetWrap(Varen::TTexture::ADDRESS_CLAMP, Varen::TTexture::ADDRESS_CLAMP);
	return pTexture;
}

void AEnemyMelee::AddSphereMap(ASkinMaterialHAL* a_pMaterial, Varen::TTexture* a_pSphereMap)
{
	// The count is raised before stage 1 is filled; stage 0 keeps the texture it has.
	a_pMaterial->SetTextureNum(2);
	a_pMaterial->SetTexture(1, a_pSphereMap);
	a_pMaterial->SetTevMode(1, TEV_SphereAdd);
	a_pMaterial->SetTexCoordGen(1, ASkinMaterialHAL::TEXCOORD_SPHERE_MAP);
	a_pMaterial->SetBlendMode(BLEND_Soldier, 0);
}
