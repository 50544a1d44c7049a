/*
 * Runs the pen soldier's attack as a task with two states. StartCurrentTask enters the aim,
 * UpdateCurrentTask turns to the target until that state finishes and then enters the spray, where
 * SprayStep hits heroes each frame until the data's duration has passed. The sound loop and the
 * overlay follow the spray state: OnEnterState starts them and OnExitState stops them. Kill
 * removes the loop itself.
 */
#include "game/Entities/ASooty_Pen/ASooty_Pen.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMathCollision.h"
#include "engine/Math/TVector4.h"
#include "game/Entities/AAIBehaviour.h"
#include "game/Entities/AAISchedule.h"
#include "game/Entities/AAIScheduleManager.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APathfindingComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/Enemies/AEnemyBehaviour.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Fx/Shadows/AShadow.h"
#include "game/Render/AModelInstance2.h"

using Varen::TMatrix44;
using Varen::TVector4;

TDEFINE_CLASS(ASooty_Pen, AEnemyMelee);

TBOOL ASooty_Pen::sm_bModelPrepared = TFALSE;

TBOOL ASooty_Pen::CheckEntityData() const
{
	// SprayStep, GetSprayReach and the end of the spray use these without a further check. A NaN
	// duration, for one, would keep the elapsed-time test false, so time would never end the
	// spray.
	static constexpr AEnemyRecordView::FloatRange s_aRanges[] = {AEnemyRecordView::Finite(DATA_SprayDuration),
	                                                             AEnemyRecordView::Finite(DATA_SprayLength),
	                                                             AEnemyRecordView::Finite(DATA_SprayConeAngle)};
	return AEnemyMelee::CheckEntityData() && GetData().CheckFloats(s_aRanges);
}

ASooty_Pen::ASooty_Pen() : m_fSprayTime(0.0f)
{
	// The first pen loaded for a level prepares the shared model again.
	sm_bModelPrepared = TFALSE;
	SetZJumpPriority(PRIORITY_Pen);
	if (m_pShadow != TNULL) m_pShadow->SetSize(SHADOW_SIZE, SHADOW_SIZE);
}

void ASooty_Pen::OnCreate()
{
	AEnemyMelee::OnCreate();
	CreateCollisionCapsule(CAPSULE_HEIGHT, CAPSULE_RADIUS, CAPSULE_FORWARD);
}

void ASooty_Pen::OnLevelLoaded()
{
	AEnemyMelee::OnLevelLoaded();
	if (m_pPathfinding != TNULL) m_pPathfinding->SetProbeFlag(PATHFLAG_Soldier, TTRUE);
	PrepareModel();
}

void ASooty_Pen::PrepareModel()
{
	if (sm_bModelPrepared) return;
	ASkinMaterialHAL* apMaterials[MAX_SKIN_MATERIALS];
	const TINT iCount = GetSkinMaterials(apMaterials, MAX_SKIN_MATERIALS);
	// The flag stays clear, so the next pen to load tries again.
	if (iCount == 0) return;
	Varen::TTexture* pSphereMap = FindSphereMap();
	for (TINT i = 0; i < iCount; i++) {
		TASSERT_SITE(apMaterials[i]->GetTextureNum() == 1, "pSkinMat->GetNumTextures() == 1", "TASSERT");
		AddSphereMap(apMaterials[i], pSphereMap);
	}
	sm_bModelPrepared = TTRUE;
}

TINT ASooty_Pen::GetKillScore()
{
	return AEnemyNeighbours::Get().GetScoringInt(SCORING_PenKill);
}

TFLOAT ASooty_Pen::GetTaskParam(TINT a_eSchedule, TINT a_iTask)
{
	if (a_eSchedule != SCHEDULE_PenAttack || a_iTask != AITASK_Approach || GetTarget() == TNULL) return -1.0f;
	const AAIScheduleManager* pManager = m_pSchedule != TNULL ? m_pSchedule->GetManager() : TNULL;
	// Without a manager nothing counts as spent. With a limit of 10 and 4 spent the approach gets
	// 6.
	const TFLOAT fSpent = pManager != TNULL ? pManager->GetTaskTime() : 0.0f;
	return GetData().GetFloat(DATA_PathTimeLimit, 0.0f) - fSpent;
}

// ---- Messages and death --------------------------------------------------------------------------

void ASooty_Pen::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	OnSoldierMessage(a_pCaller, a_pPacket);
}

void ASooty_Pen::Kill(ABaseEntity* a_pKiller)
{
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	rNeighbours.PlaySound3D(SOUNDGROUP_Pen, SOUND_PenDeath, GetPosition());
	// Death can come in mid-spray; the loop belongs to this entity and is taken off before Die.
	rNeighbours.RemoveEntitySound(this, SOUNDGROUP_Pen, SOUND_SprayLoop);
	SplatDecal();
	AEntityIOPacket oPacket(MESSAGE_PlayerHit, 0);
	Die(&oPacket, a_pKiller);
}

// ---- The spray ---------------------------------------------------------------------------------

void ASooty_Pen::OnEnterState(TINT a_iState)
{
	// The spray state is handled here alone; the base class is not told of it, here or in
	// OnExitState.
	if (a_iState == MELEESTATE_PenSpray) {
		StartSpray();
		return;
	}
	AEnemyMelee::OnEnterState(a_iState);
}

void ASooty_Pen::OnExitState(TINT a_iState)
{
	if (a_iState == MELEESTATE_PenSpray) {
		StopSpray();
		return;
	}
	AEnemyMelee::OnExitState(a_iState);
}

void ASooty_Pen::StartSpray()
{
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	rNeighbours.PlaySound3D(SOUNDGROUP_Pen, SOUND_SprayStart, GetPosition());
	rNeighbours.AddEntitySound(this, SOUNDGROUP_Pen, SOUND_SprayLoop);
	rNeighbours.PlayOverlay(this, OVERLAY_Spray, 0.0f, 0.0f, 1.0f);
}

void ASooty_Pen::StopSpray()
{
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	rNeighbours.RemoveEntitySound(this, SOUNDGROUP_Pen, SOUND_SprayLoop);
	rNeighbours.StopOverlay(this, OVERLAY_BLEND_OUT);
}

void ASooty_Pen::StartCurrentTask()
{
	if (m_iTask == AITASK_PenAttack) {
		// Reset at the aim, but only the spray state adds to it, so the aim does not shorten the
		// spray.
		m_fSprayTime = 0.0f;
		SetState(MELEESTATE_PenAim);
		return;
	}
	AEnemyMelee::StartCurrentTask();
}

TBOOL ASooty_Pen::UpdateCurrentTask(TFLOAT a_fDeltaTime)
{
	// By state, whatever the task.
	switch (GetState()) {
	case MELEESTATE_PenAim:
		TurnToTarget(WINDUP_LOOKAHEAD);
		if (IsStateFinished()) SetState(MELEESTATE_PenSpray);
		return TFALSE;
	case MELEESTATE_PenSpray: {
		ABaseEntity* pTarget = GetTarget();
		if (pTarget == TNULL) {
			// Losing the target ends the task, and while one is current the loop and overlay are
			// stopped at once, not left to OnExitState.
			if (m_iTask != TASK_NONE) StopSpray();
			return TTRUE;
		}
		// Added before the step, so the first spraying frame already has some reach.
		m_fSprayTime += a_fDeltaTime;
		SprayStep(pTarget);
		return m_fSprayTime > GetData().GetFloat(DATA_SprayDuration, 0.0f);
	}
	default: return AEnemyMelee::UpdateCurrentTask(a_fDeltaTime);
	}
}

TFLOAT ASooty_Pen::GetSprayReach() const
{
	// With a length of 8, 0.25 s gives a ramp of 0.5 and a reach of 4; from 0.5 s on it is 8.
	TFLOAT fRamp = m_fSprayTime / SPRAY_RAMP_TIME;
	Varen::TMath::Clamp(fRamp, 0.0f, 1.0f);
	return GetData().GetFloat(DATA_SprayLength, 0.0f) * fRamp;
}

TBOOL ASooty_Pen::GetNozzleMatrix(TMatrix44& a_rOut)
{
	AModelInstance2* pInstance = m_pModelComponent != TNULL ? m_pModelComponent->GetModelInstance() : TNULL;
	return pInstance != TNULL && pInstance->GetBoneWorldMatrix(GetData().GetInt(DATA_NozzleBone, -1), a_rOut);
}

void ASooty_Pen::SprayStep(ABaseEntity* a_pTarget)
{
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	AEnemyBehaviour* pBehaviour = AEnemyBehaviour::Of(this);
	const TVector4 vAt = pBehaviour != TNULL ? pBehaviour->PredictTargetPosition(a_pTarget, SPRAY_LOOKAHEAD, TNULL)
	                                         : a_pTarget->GetPosition();
	TVector4 vAim = vAt - GetPosition();
	vAim.w = 0.0f;
	vAim.Normalise();
	if (AGndMotorComponent* pMotor = GetMotorComponent()) pMotor->SetFacing(vAim);
	// Up is negative y and so is the divisor: y -0.45 gives 0.5, -0.9 or less gives 1, and an aim
	// level or downwards gives 0.
	TFLOAT fWeight = vAim.y / OVERLAY_FULL_AIM;
	Varen::TMath::Clamp(fWeight, 0.0f, 1.0f);
	rNeighbours.SetOverlayWeight(this, fWeight);

	TMatrix44 oNozzle;
	// Without the bone the soldier still turns and aims, but hits no one this frame.
	if (!GetNozzleMatrix(oNozzle)) return;
	const TVector4 vApex = oNozzle.AsBasisVector4(3);
	const TVector4& rvBoneY = oNozzle.AsBasisVector4(1);
	// The spray leaves along the bone's negative Y; w is cleared to make it a direction.
	TVector4 vAxis = rvBoneY;
	vAxis.Multiply(-1.0f);
	vAxis.w = 0.0f;
	const TFLOAT fReach = GetSprayReach();
	const TFLOAT fCone = GetData().GetFloat(DATA_SprayConeAngle, 0.0f);
	for (TINT iPlayer = 0; iPlayer < MAX_PLAYERS; iPlayer++) {
		ABaseEntity* pHero = rNeighbours.GetPlayerHero(iPlayer);
		if (pHero == TNULL || !rNeighbours.IsHeroBodyInWorld(pHero)) continue;
		const TVector4& rvHero = pHero->GetPosition();
		const TFLOAT fRadius = pHero->GetBoundingRadius();
		if (!Varen::TMath::IsSphereInCone(vApex, vAxis, fCone, fReach, rvHero, fRadius)) continue;
		// The bone's Y points against the spray, so this lies one radius from the hero's position
		// on the side the spray comes from.
		TVector4 vHit = rvBoneY;
		vHit.Multiply(fRadius);
		vHit = rvHero + vHit;
		vHit.w = 1.0f;
		// On the stack, with its address passed in the packet: a receiver must copy what it wants
		// to keep. OnAttackTarget sees it before the hero does.
		AAttackMessage oAttack;
		oAttack.Init(ATTACK_Spray, vHit, GetData().GetInt(DATA_AttackParam1, 0), GetData().GetInt(DATA_AttackParam2, 0), vAxis, TFALSE);
		OnAttackTarget(Varen::TObject::DynamicCast<APlomEntity>(pHero), &oAttack);
		AEntityIOPacket oPacket(MESSAGE_EnemyHit, reinterpret_cast<TINTPTR>(&oAttack));
		pHero->OnMessage(this, &oPacket);
	}
}
