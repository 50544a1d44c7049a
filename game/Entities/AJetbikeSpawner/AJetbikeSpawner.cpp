#include "game/Entities/AJetbikeSpawner/AJetbikeSpawner.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMathCollision.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Render/TMaterial.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TModel.h"
#include "engine/Varen/TUtil.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AInkJet/AInkJet.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/Render/AModelInstance2.h"
#include "game/Shaders/ASkinShader/ASkinShader.h"

using Varen::TVector4;

TDEFINE_CLASS(AJetbikeSpawner, AVisibleEntity);

Varen::TMaterial* AJetbikeSpawner::sm_pClosedMaterial = TNULL;

namespace {

constexpr TUINT8 COLLISION_ACTIVE =
    ACollisionObject::FLAG_Active | ACollisionObject::FLAG_TransformChanged | ACollisionObject::FLAG_FollowOwner;
constexpr TUINT8 COLLIDE_ALL = 255;

AModelInstance2* ModelOf(AEntityModelComponent* a_pComponent)
{
	return a_pComponent != TNULL ? a_pComponent->GetModelInstance() : TNULL;
}

// The material of LOD 0's first mesh, which the coloured material stands in for.
Varen::TMaterial* FirstMaterialOf(Varen::TModel& a_rModel)
{
	Varen::TModelLOD& rLOD = a_rModel.GetLOD(0);
	Varen::TMesh* pFirst = rLOD.GetMeshCount() > 0 ? rLOD.GetMesh(0) : TNULL;
	return pFirst != TNULL ? pFirst->GetMaterial() : TNULL;
}

void SwapMaterial(Varen::TModelLOD& a_rLOD, Varen::TMaterial* a_pFrom, Varen::TMaterial* a_pTo)
{
	for (TINT i = 0; i < a_rLOD.GetMeshCount(); i++)
		if (Varen::TMesh* pMesh = a_rLOD.GetMesh(i); pMesh != TNULL && pMesh->GetMaterial() == a_pFrom) pMesh->SetMaterial(a_pTo);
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
	Varen::TUtil::Log(2, "Jetbike spawner %d: no jetbike linked (target %d)", GetID(), m_iInkJetID);
}

void AJetbikeSpawner::OnCreate()
{
	const AEntityFactory::EntityType* pType = GetEntityType();
	AEntityData* pData = AEntityData::GetSingleton();
	m_oData = AEnemyRecordView(pType != TNULL ? pType->m_pData : TNULL, pData != TNULL ? pData->GetVRB(AEntityData::FILE_EntityData) : TNULL,
	                           DATA_RecordSize, pType != TNULL ? pType->m_strName.GetString() : TNULL);
	AVisibleEntity::OnCreate();
	m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0x00FF) | (ZJUMP_PRIORITY << 8));
	CreateCollision();
	if (m_pCollisionObject == TNULL) {
		m_pCollisionObject = new ACollisionObject(this, ACollisionObject::OwnerType::Entity, COLLIDE_ALL);
		m_pCollisionObject->AddFlags(COLLISION_ACTIVE);
		m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0xFF00) | GROUP_Spawner);
	}
	AModelInstance2* pModel = ModelOf(m_pModelComponent);
	Varen::TModelInstance* pEngine = pModel != TNULL ? pModel->GetModelInstance() : TNULL;
	if (pEngine == TNULL) return;
	m_fnSavedRender = pEngine->GetCustomRenderMethod();
	m_pSavedRenderData = pEngine->GetCustomRenderUserData();
	pEngine->SetCustomRenderMethod(RenderModel, this);
	if (sm_pClosedMaterial == TNULL) CreateClosedMaterial();
}

void AJetbikeSpawner::CreateCollision()
{
	AModelInstance2* pModel = ModelOf(m_pModelComponent);
	Varen::TModelInstance* pEngine = pModel != TNULL ? pModel->GetModelInstance() : TNULL;
	if (pEngine == TNULL) return;
	ACollisionInstance2* pCollision = new ACollisionInstance2;
	pCollision->SetOwner(pEngine, TNULL);
	pCollision->Create(pEngine->GetModel().Get(), ACollisionOwner{ACollisionOwnerKind::Entity, static_cast<ABaseEntity*>(this)},
	                   TFALSE, 0, TNULL);
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	for (TINT i = 0; i < pCollision->GetNumBodies(); i++)
		if (Varen::TPhysicsObjectContainer* pBody = pCollision->GetBodyInfo(i).m_pBody) rPhysics.SetCollisionLayer(pBody, COLLISION_LAYER);
	pModel->SetCollisionInstance(pCollision);
}

void AJetbikeSpawner::CreateClosedMaterial()
{
	ASkinShader* pShader = ASkinShader::GetSingleton();
	Varen::TModel* pModel = ModelOf(m_pModelComponent)->GetModelInstance()->GetModel().Get();
	if (pShader == TNULL || pModel == TNULL || pModel->GetLODCount() < 1) return;
	Varen::TMaterial* pSource = FirstMaterialOf(*pModel);
	if (pSource == TNULL) return;
	Varen::TMaterial* pClosed = pShader->CreateMaterial(pSource->GetName());
	if (pClosed == TNULL) return;
	pClosed->SetTextureNum(pSource->GetTextureNum());
	for (TINT i = 0; i < pSource->GetTextureNum(); i++) pClosed->SetTexture(i, pSource->GetTexture(i));
	pClosed->Create();
	if (Varen::TTextureManager* pTextures = Varen::TTextureManager::GetSingleton())
		pClosed->SetTexture(0, pTextures->FindTexture(CLOSED_TEXTURE));
	sm_pClosedMaterial = pClosed;
}

void AJetbikeSpawner::RenderModel(Varen::TModelInstance* a_pModelInstance, void* a_pSpawner)
{
	AJetbikeSpawner* pSpawner = static_cast<AJetbikeSpawner*>(a_pSpawner);
	auto fnSaved = pSpawner->m_fnSavedRender;
	if (!(pSpawner->m_uiSpawnerFlags & SPAWNERFLAG_ClosedForGood) || sm_pClosedMaterial == TNULL) {
		if (fnSaved != TNULL) fnSaved(a_pModelInstance, pSpawner->m_pSavedRenderData);
		return;
	}
	Varen::TModel* pModel = a_pModelInstance->GetModel().Get();
	TASSERT_SITE(pModel != TNULL && pModel->GetLODCount() == 1, "1 == a_pModelInstance->GetModel()->GetLODCount()", "TASSERT");
	if (pModel == TNULL || pModel->GetLODCount() < 1) return;
	// Swapped for the call and back: the model's meshes are shared with other spawners.
	Varen::TMaterial* pOriginal = FirstMaterialOf(*pModel);
	Varen::TModelLOD& rLOD = pModel->GetLOD(0);
	if (pOriginal != TNULL) SwapMaterial(rLOD, pOriginal, sm_pClosedMaterial);
	if (fnSaved != TNULL) fnSaved(a_pModelInstance, pSpawner->m_pSavedRenderData);
	if (pOriginal != TNULL) SwapMaterial(rLOD, sm_pClosedMaterial, pOriginal);
}

void AJetbikeSpawner::OnDestroy()
{
	if (sm_pClosedMaterial != TNULL) {
		sm_pClosedMaterial->DestroyMaterial();
		sm_pClosedMaterial = TNULL;
	}
	delete m_pCollisionObject;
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
		SetFlags(GetFlags() | FLAG_DontTick);
		return;
	}
	m_fTimer -= a_fDeltaTime;
	if (!(m_fTimer < 0.0f)) return;
	m_fTimer = 0.0f;
	if (m_pInkJet == TNULL || !m_pInkJet->IsFlagged(FLAG_Dead)) return;
	if (m_uiSpawnerFlags & SPAWNERFLAG_TriggerDistance) {
		AEnemyNeighbours& rN = AEnemyNeighbours::Get();
		ABaseEntity* pHero = rN.GetPlayerHero(0);
		if (pHero == TNULL) return;
		Varen::TMatrix44 oBody;
		rN.GetHeroBodyMatrix(pHero, oBody);
		if (!Varen::TMath::IsPointInCone(GetPosition(), GetTransform().AsBasisVector4(2), TRIGGER_HALF_ANGLE, m_fTriggerDistance,
		                                 oBody.GetTranslation()))
			return;
	}
	SetTicking(TTRUE);
	SetState(STATE_Opening);
	m_fTimer = REVIVE_TIME;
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
			SetFlags(GetFlags() & ~FLAG_DontTick);
			m_uiSpawnerFlags |= SPAWNERFLAG_Armed;
			m_fTimer = 0.0f;
		}
		break;
	case MESSAGE_Touched:
		if (a_pCaller != TNULL && a_pCaller->IsFlagged(FLAG_Player)) {
			AEnemyNeighbours& rN = AEnemyNeighbours::Get();
			TASSERT_SITE(rN.IsHero(a_pCaller), "a_pCaller->IsA( &TGetClass( APlomEntity ) )", "TASSERT");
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
	if (m_uiSpawnerFlags & SPAWNERFLAG_Holding) {
		ReleaseJetbike();
		m_uiSpawnerFlags &= ~SPAWNERFLAG_Holding;
	}
}

void AJetbikeSpawner::CloseForGood()
{
	m_fTimer = REST_TIME;
	SetState(STATE_Idle);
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
	if (!(m_uiSpawnerFlags & SPAWNERFLAG_TriggerDistance)) m_uiSpawnerFlags &= ~SPAWNERFLAG_Armed;
}

void AJetbikeSpawner::Despawn(TBOOL a_bPlayEffect)
{
	AVisibleEntity::Despawn(a_bPlayEffect);
	if (m_pInkJet != TNULL) m_pInkJet->Despawn(a_bPlayEffect);
}
