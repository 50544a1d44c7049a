/*
 * Runs a hatch that revives a dead jetbike, holds it while the hatch opens and then sends it off
 * with a trigger message. The cycle is Idle, Opening, Releasing, Closing and back to Idle;
 * m_fTimer serves in turn as rest time, revive delay and release countdown. SPAWNERFLAG_Holding
 * covers the span between revival and release, in which a hit or a closing for good also has to
 * deal with the jetbike inside.
 */
#include "game/Entities/AJetbikeSpawner/AJetbikeSpawner.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMathCollision.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Render/TMaterial.h"
#include "engine/Varen/TUtil.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Entities/AEntityActLog.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/ASpawnerHatch.h"
#include "game/Entities/AInkJet/AInkJet.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/Render/AModelInstance2.h"

using Varen::TVector4;

TDEFINE_CLASS(AJetbikeSpawner, AVisibleEntity);

Varen::TMaterial* AJetbikeSpawner::sm_pClosedMaterial = TNULL;

namespace {

constexpr TUINT8 JETBIKE_SPAWNER_COLLISION_ACTIVE =
    ACollisionObject::FLAG_Active | ACollisionObject::FLAG_TransformChanged | ACollisionObject::FLAG_FollowOwner;

AModelInstance2* ModelOf(AEntityModelComponent* a_pComponent)
{
	return a_pComponent != TNULL ? a_pComponent->GetModelInstance() : TNULL;
}

} // namespace

AJetbikeSpawner::AJetbikeSpawner()
    : m_fnSavedRender(TNULL), m_pSavedRenderData(TNULL), m_uiSpawnerFlags(0), m_pInkJet(TNULL), m_pCollisionObject(TNULL),
      m_fTriggerDistance(0.0f), m_fTimer(REST_TIME), m_iInkJetID(-1)
{
	m_iState = STATE_Idle;
}

AJetbikeSpawner::~AJetbikeSpawner() { delete m_pCollisionObject; }

// ---- Parameters and creation -------------------------------------------------------------------

void AJetbikeSpawner::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	AVisibleEntity::ReadParams(a_rData);
	// A placed trigger distance both arms the spawner from the start and adds the cone test in
	// UpdateIdle; without one it waits for a message to arm it.
	if (a_rData.GetFloat(m_fTriggerDistance, "Trigger Distance")) m_uiSpawnerFlags |= SPAWNERFLAG_TriggerDistance | SPAWNERFLAG_Armed;
	// The jetbike may be placed after the spawner: it is looked up once every entity exists.
	m_iInkJetID = a_rData.GetTargetCount() > 0 ? a_rData.GetTarget(0) : -1;
}

void AJetbikeSpawner::OnLevelLoaded()
{
	AVisibleEntity::OnLevelLoaded();
	ABaseEntity* pTarget = m_iInkJetID >= 0 ? ABaseEntity::FindIDEntity(m_iInkJetID) : TNULL;
	const TBOOL bInkJet = pTarget != TNULL && pTarget->IsA(&TGetClass(AInkJet));
	if (m_iInkJetID >= 0)
		TASSERT_SITE(bInkJet, "ABaseEntity::FindIDEntity( iID )->IsA( &TGetClass( AInkJet ) )", "TASSERT");
	if (bInkJet) {
		m_pInkJet = static_cast<AInkJet*>(pTarget);
		m_pInkJet->SetLaunchedBySpawner();
		return;
	}
	TASSERT_SITE(m_pInkJet != TNULL, "m_pInkJet", "No jetbike linked to jetbike spawner!");
	Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Jetbike spawner %d: no jetbike linked (target %d)", GetID(), m_iInkJetID);
}

void AJetbikeSpawner::OnCreate()
{
	m_oData = AEnemyRecordView::ForType(GetEntityType(), DATA_RecordSize);
	AVisibleEntity::OnCreate();
	// The priority takes the high byte and the low byte is kept: a priority of 32 would be stored
	// as 0x2000 plus the group bits already there.
	m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0x00FF) | (ZJUMP_PRIORITY << 8));
	CreateCollision();
	// Fallback for when CreateCollision leaves no collision object; its mask keeps the high byte,
	// so the Z-jump priority written above survives.
	if (m_pCollisionObject == TNULL) {
		m_pCollisionObject = new ACollisionObject(this, ACollisionObject::OwnerType::Entity, ACollisionObject::COLLIDE_ALL);
		m_pCollisionObject->AddFlags(JETBIKE_SPAWNER_COLLISION_ACTIVE);
		m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0xFF00) | GROUP_Spawner);
	}
	AModelInstance2* pModel = ModelOf(m_pModelComponent);
	Varen::TModelInstance* pEngine = pModel != TNULL ? pModel->GetModelInstance() : TNULL;
	if (pEngine == TNULL) return;
	m_fnSavedRender = pEngine->GetCustomRenderMethod();
	m_pSavedRenderData = pEngine->GetCustomRenderUserData();
	pEngine->SetCustomRenderMethod(RenderModel, this);
	// The material is shared by the whole class, so it is built only while none exists.
	if (sm_pClosedMaterial == TNULL) CreateClosedMaterial();
}

void AJetbikeSpawner::CreateCollision()
{
	ASpawnerHatch::CreateCollision(this, ModelOf(m_pModelComponent), COLLISION_LAYER);
}

void AJetbikeSpawner::CreateClosedMaterial()
{
	sm_pClosedMaterial = ASpawnerHatch::CreateClosedMaterial(ModelOf(m_pModelComponent), CLOSED_TEXTURE);
}

void AJetbikeSpawner::RenderModel(Varen::TModelInstance* a_pModelInstance, void* a_pSpawner)
{
	const AJetbikeSpawner* pSpawner = static_cast<AJetbikeSpawner*>(a_pSpawner);
	const TBOOL bClosed = (pSpawner->m_uiSpawnerFlags & SPAWNERFLAG_ClosedForGood) != 0;
	ASpawnerHatch::Render(a_pModelInstance, bClosed ? sm_pClosedMaterial : TNULL, pSpawner->m_fnSavedRender, pSpawner->m_pSavedRenderData);
}

void AJetbikeSpawner::OnDestroy()
{
	if (sm_pClosedMaterial != TNULL) {
		sm_pClosedMaterial->DestroyMaterial();
		sm_pClosedMaterial = TNULL;
	}
	delete m_pCollisionObject;
	// Cleared because the destructor deletes the same pointer again, and deleting null does
	// nothing.
	m_pCollisionObject = TNULL;
	ABaseEntity::OnDestroy();
}

// ---- Update --------------------------------------------------------------------------------------

void AJetbikeSpawner::OnUpdate(TFLOAT a_fDeltaTime)
{
	AVisibleEntity::OnUpdate(a_fDeltaTime);
	m_uiSpawnerFlags &= ~SPAWNERFLAG_Hit;
	switch (m_iState) {
	case STATE_Idle: UpdateIdle(a_fDeltaTime); break;
	case STATE_Opening:
		// The test for a timer above zero makes the revival happen once: after the delay has run
		// out, the block is skipped for the rest of the state.
		if (m_fTimer > 0.0f) {
			m_fTimer -= a_fDeltaTime;
			if (m_fTimer <= 0.0f && m_pInkJet != TNULL) {
				m_pInkJet->Revive();
				m_uiSpawnerFlags |= SPAWNERFLAG_Holding;
			}
		}
		if (IsStateFinished()) {
			SetState(STATE_Releasing);
			m_fTimer = RELEASE_TIME;
		}
		break;
	case STATE_Releasing: {
		// Comparing the timer before and after the step catches the release moment in a single
		// frame, however long the step. A step that also takes the timer below zero still releases
		// before closing.
		const TFLOAT fBefore = m_fTimer;
		m_fTimer -= a_fDeltaTime;
		if (fBefore > RELEASE_MOMENT && m_fTimer <= RELEASE_MOMENT) {
			ReleaseJetbike();
			m_uiSpawnerFlags &= ~SPAWNERFLAG_Holding;
		}
		if (m_fTimer < 0.0f) SetState(STATE_Closing);
		break;
	}
	case STATE_Closing:
		if (IsStateFinished()) {
			m_fTimer = REST_TIME;
			SetState(STATE_Idle);
		}
		break;
	default: break;
	}
}

void AJetbikeSpawner::UpdateIdle(TFLOAT a_fDeltaTime)
{
	SetTicking(TFALSE);
	if (!(m_uiSpawnerFlags & SPAWNERFLAG_Armed) || (m_uiSpawnerFlags & SPAWNERFLAG_ClosedForGood)) {
		// An unarmed spawner sleeps until an arming message or OnReset clears this flag; one
		// closed for good wakes only through OnReset.
		SetFlags(GetFlags() | FLAG_DontTick);
		return;
	}
	m_fTimer -= a_fDeltaTime;
	if (!(m_fTimer < 0.0f)) return;
	// Held at zero instead of running further down: with a step of 0.02 the next update gets
	// -0.02, so the checks below are repeated each frame until they pass.
	m_fTimer = 0.0f;
	if (m_pInkJet == TNULL || !m_pInkJet->IsFlagged(FLAG_Dead)) return;
	if (m_uiSpawnerFlags & SPAWNERFLAG_TriggerDistance) {
		AEnemyNeighbours& rN = AEnemyNeighbours::Get();
		ABaseEntity* pHero = rN.GetPlayerHero(0);
		if (pHero == TNULL) return;
		Varen::TMatrix44 oBody;
		rN.GetHeroBodyMatrix(pHero, oBody);
		// The cone starts at the spawner and opens along its third basis vector; with player 0's
		// hero outside it the hatch stays shut.
		if (!Varen::TMath::IsPointInCone(GetPosition(), GetTransform().AsBasisVector4(2), TRIGGER_HALF_ANGLE, m_fTriggerDistance,
		                                 oBody.GetTranslation()))
			return;
	}
	SetTicking(TTRUE);
	SetState(STATE_Opening);
	m_fTimer = REVIVE_TIME;
	AEntityActLog::Line("jetbike spawner %d opens", GetID());
}

void AJetbikeSpawner::OnLODChanged(TUINT32 a_uiNewLOD)
{
	AVisibleEntity::OnLODChanged(a_uiNewLOD);
	// A held jetbike stays held.
	if ((a_uiNewLOD & FLAG_LowLOD) && m_iState != STATE_Idle) SetState(STATE_Idle);
}

// ---- Messages and lifecycle ----------------------------------------------------------------------

void AJetbikeSpawner::ReleaseJetbike()
{
	if (m_pInkJet == TNULL || m_pInkJet->IsFlagged(FLAG_Dead)) return;
	AEntityIOPacket oWake(MESSAGE_Trigger);
	m_pInkJet->OnMessage(this, &oWake);
}

void AJetbikeSpawner::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	switch (a_pPacket->GetMessage()) {
	case MESSAGE_Trigger:
	case MESSAGE_ChallengeEnded:
	case MESSAGE_ChallengeStarted:
		if (!(m_uiSpawnerFlags & SPAWNERFLAG_ClosedForGood)) {
			// UpdateIdle may have put the spawner to sleep; without clearing the flag it would not
			// notice that it is armed.
			SetFlags(GetFlags() & ~FLAG_DontTick);
			m_uiSpawnerFlags |= SPAWNERFLAG_Armed;
			m_fTimer = 0.0f;
		}
		break;
	case MESSAGE_Touched:
		if (a_pCaller != TNULL && a_pCaller->IsFlagged(FLAG_Player)) {
			AEnemyNeighbours& rN = AEnemyNeighbours::Get();
			TASSERT_SITE(rN.IsHero(a_pCaller), "a_pCaller->IsA( &TGetClass( APlomEntity ) )", "TASSERT");
			// A hero's touch counts as a hit only during the slam of a Z-jump; plain contact
			// leaves the cycle alone.
			if (rN.IsHero(a_pCaller) && rN.GetHeroZJumpState(a_pCaller) == AEnemyNeighbours::ZJUMPSTATE_AttackSlam) OnHit();
		}
		break;
	case MESSAGE_Hit: OnHit(); break;
	case MESSAGE_CloseForGood: CloseForGood(); break;
	default: break;
	}
	AVisibleEntity::OnMessage(a_pCaller, a_pPacket);
}

void AJetbikeSpawner::OnHit()
{
	if (m_iState == STATE_Idle) return;
	SetState(STATE_Idle);
	m_uiSpawnerFlags |= SPAWNERFLAG_Hit;
	m_fTimer = SHUT_TIME;
	// Going idle skips the Releasing state that would have let the jetbike go, so one already
	// revived is released here at once.
	if (m_uiSpawnerFlags & SPAWNERFLAG_Holding) {
		ReleaseJetbike();
		m_uiSpawnerFlags &= ~SPAWNERFLAG_Holding;
	}
}

void AJetbikeSpawner::CloseForGood()
{
	m_fTimer = REST_TIME;
	SetState(STATE_Idle);
	// Holding is tested before the next line clears it; a jetbike already released is left alone.
	if ((m_uiSpawnerFlags & SPAWNERFLAG_Holding) && m_pInkJet != TNULL && !m_pInkJet->IsFlagged(FLAG_Dead)) m_pInkJet->Explode();
	m_uiSpawnerFlags = TUINT8((m_uiSpawnerFlags & ~SPAWNERFLAG_Holding) | SPAWNERFLAG_ClosedForGood);
}

void AJetbikeSpawner::OnReset(ABaseEntity* a_pCaller)
{
	AVisibleEntity::OnReset(a_pCaller);
	m_fTimer = REST_TIME;
	SetState(STATE_Idle);
	SetTicking(TFALSE);
	m_uiSpawnerFlags &= ~(SPAWNERFLAG_ClosedForGood | SPAWNERFLAG_Hit | SPAWNERFLAG_Holding);
	SetFlags(GetFlags() & ~FLAG_DontTick);
	// Arming by message is undone by a reset, while arming by a placed trigger distance stays.
	if (!(m_uiSpawnerFlags & SPAWNERFLAG_TriggerDistance)) m_uiSpawnerFlags &= ~SPAWNERFLAG_Armed;
}

void AJetbikeSpawner::Despawn(TBOOL a_bPlayEffect)
{
	AVisibleEntity::Despawn(a_bPlayEffect);
	// The jetbike goes with its spawner, whether held or already out.
	if (m_pInkJet != TNULL) m_pInkJet->Despawn(a_bPlayEffect);
}
