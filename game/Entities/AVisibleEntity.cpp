/*
 * Gives an entity a model, a shadow and physics bodies, and keeps these in step with its
 * visibility, level of detail and transform. OnCreate builds the components and then makes the
 * entity visible; OnUpdate drives them and OnRender passes on a changed transform. SetVisible,
 * OnLODChanged and SetPhysicsEnabled each react to one condition, and all lead to AddToSimulation
 * or RemoveFromSimulation. Both of those can be called repeatedly, because they check whether the
 * body is already in the simulation.
 */
#include "game/Entities/AVisibleEntity.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Physics/TPhysicsResponder.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/Varen/TUtil.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AFXBreakpointComponent.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AEntityPhysicsMover.h"
#include "game/Entities/AEntityPoseController.h"
#include "game/Entities/AEntityStateComponent.h"
#include "game/Entities/Enemies/AEnemyRecordView.h"
#include "game/Fx/Shadows/AShadow.h"
#include "game/Render/AModelInstance2.h"

using Varen::TPhysicsObjectContainer;

TDEFINE_CLASS_ABSTRACT(AVisibleEntity, ABaseEntity);

AVisibleEntity::AVisibleEntity()
    : m_pModelComponent(TNULL), m_pShadow(TNULL), m_fAmbientScale(DEFAULT_AMBIENT_SCALE), m_pPoseController(TNULL),
      m_pStateComponent(TNULL), m_pFXBreakpointComponent(TNULL), m_pPhysicsData(TNULL)
{
	m_Flags |= FLAG_VisibleEntity;
}

AVisibleEntity::~AVisibleEntity()
{
	// With FLAG_CustomComponents set, OnCreate builds none of these components and they are not
	// deleted here either, so the subclass that sets the flag has to manage them. Physics data and
	// shadow are released in both cases.
	if (!IsFlagged(FLAG_CustomComponents)) {
		delete m_pFXBreakpointComponent;
		m_pFXBreakpointComponent = TNULL;
		delete m_pPoseController;
		m_pPoseController = TNULL;
		delete m_pModelComponent;
		m_pModelComponent = TNULL;
		delete m_pStateComponent;
		m_pStateComponent = TNULL;
	}
	DestroyPhysicsData();
	delete m_pShadow;
}

void AVisibleEntity::OnUpdate(TFLOAT a_fDeltaTime)
{
	if (m_pPoseController != TNULL) m_pPoseController->OnUpdate(a_fDeltaTime);
	if (m_pModelComponent != TNULL) {
		// SetVisible leaves this flag when there was no model component to act on. The first
		// update that finds one applies the current visibility, once.
		if (IsFlagged(FLAG_VisibilityPending)) {
			m_Flags &= ~FLAG_VisibilityPending;
			ApplyModelVisibility(IsFlagged(FLAG_Visible));
		}
		m_pModelComponent->OnUpdate(a_fDeltaTime);
	}
	if (m_pFXBreakpointComponent != TNULL) m_pFXBreakpointComponent->OnUpdate(a_fDeltaTime);
	if (m_pStateComponent != TNULL) m_pStateComponent->OnUpdate(a_fDeltaTime);
	ABaseEntity::OnUpdate(a_fDeltaTime);
}

void AVisibleEntity::SetModelShown(TBOOL a_bShown)
{
	// Callers must have checked m_pModelComponent. The component may still lack a model instance,
	// in which case nothing happens.
	if (AModelInstance2* pInstance = m_pModelComponent->GetModelInstance()) pInstance->SetFlag(AModelInstance2::FLAG_Visible, a_bShown);
}

void AVisibleEntity::ShowShadow(TBOOL a_bShown)
{
	if (m_pShadow != TNULL) m_pShadow->SetHidden(!a_bShown);
}

void AVisibleEntity::OnLODChanged(TUINT32 a_uiNewLOD)
{
	// Without a model component the whole change is skipped, including the shadow and simulation
	// steps below.
	if (m_pModelComponent == TNULL) return;
	// FLAG_KeepModelVisibility takes just the model out of LOD control; shadow, effects and bodies
	// still follow the level.
	const TBOOL bKeepModel = IsFlagged(FLAG_KeepModelVisibility);
	if (a_uiNewLOD == FLAG_HighLOD) {
		if (!bKeepModel) SetModelShown(IsFlagged(FLAG_Visible));
		if (IsFlagged(FLAG_Visible)) {
			// The model is placed at once, and the changed flag makes the next OnRender pass the
			// transform to the shadow as well.
			m_pModelComponent->SetTransform(m_oTransform);
			m_Flags |= FLAG_TransformChanged;
		}
		ShowShadow(TTRUE);
		if (m_pFXBreakpointComponent != TNULL) m_pFXBreakpointComponent->SetEnabled(TTRUE);
	} else {
		if (!bKeepModel) SetModelShown(TFALSE);
		ShowShadow(TFALSE);
		if (m_pFXBreakpointComponent != TNULL) m_pFXBreakpointComponent->SetEnabled(TFALSE);
	}
	// GetLOD() must still return the level being left, so this has to run before the new one is
	// stored. Bodies are added only when coming up from low LOD; a change between two higher
	// levels leaves them alone.
	if (a_uiNewLOD == FLAG_LowLOD) RemoveFromSimulation();
	else if (GetLOD() == FLAG_LowLOD && IsFlagged(FLAG_Visible)) AddToSimulation();
}

void AVisibleEntity::UpdatePhysicsTransform()
{
	if (m_pPhysicsData != TNULL && m_pPhysicsData->m_pPhysicsMover != TNULL)
		m_pPhysicsData->m_pPhysicsMover->SetBodyTransform(m_oTransform);
}

void AVisibleEntity::OnCreate()
{
	ABaseEntity::OnCreate();
	if (!IsFlagged(FLAG_CustomComponents)) {
		CreateModelComponent();
		CreatePoseController();
		CreateStateComponent();
		CreateFXBreakpointComponent(TNULL);
	}
	// This comes after the components, because SetVisible shows the model and enters its collision
	// bodies, which are reached through the model component. If custom components are not there
	// yet, the model part is put off to OnUpdate.
	SetVisible(TTRUE);
}

void AVisibleEntity::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	ABaseEntity::ReadParams(a_rData);
	TFLOAT fScale;
	// The scale is handed to the model in CreateModelComponent, so it has to be read before that
	// runs to have an effect. Without the parameter the default stays.
	if (!a_rData.GetFloat(fScale, "Ambient Scale")) return;
	// It becomes the model's light scale, which a value that is not finite would ruin.
	if (!std::isfinite(fScale)) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Entity %d ('%s'): \"Ambient Scale\" %g is not finite: %g kept",
		                  GetID(), a_rData.GetClassName(), double(fScale), double(m_fAmbientScale));
		return;
	}
	m_fAmbientScale = fScale;
}

void AVisibleEntity::SetVisible(TBOOL a_bVisible)
{
	// The base call comes first so that the steps below work with the new state.
	ABaseEntity::SetVisible(a_bVisible);
	if (m_pModelComponent != TNULL) ApplyModelVisibility(a_bVisible);
	else m_Flags |= FLAG_VisibilityPending;
	if (m_pFXBreakpointComponent != TNULL) m_pFXBreakpointComponent->SetEnabled(a_bVisible);
	ShowShadow(a_bVisible);
	// A visible entity at low LOD stays out of the simulation; OnLODChanged adds it when the level
	// rises.
	if (!a_bVisible) RemoveFromSimulation();
	else if (!IsFlagged(FLAG_LowLOD)) AddToSimulation();
}

void AVisibleEntity::ApplyModelVisibility(TBOOL a_bVisible)
{
	// Being visible is not enough to show the model: the LOD flags must agree as well. A model
	// held back here is shown by OnLODChanged when high LOD is reached.
	if (a_bVisible && IsFlagged(FLAG_HighLOD | FLAG_KeepModelVisibility)) {
		SetModelShown(TTRUE);
		m_pModelComponent->SetTransform(m_oTransform);
	} else {
		SetModelShown(TFALSE);
	}
}

void AVisibleEntity::OnMessage(ABaseEntity*, AEntityIOPacket* a_pPacket)
{
	// An entity that is already hidden ignores the despawn message. A parameter other than 0 asks
	// for the despawn effect.
	if (a_pPacket->GetMessage() == AEntityIOPacket::MESSAGE_DESPAWN && IsFlagged(FLAG_Visible))
		Despawn(a_pPacket->GetParam() != 0);
}

void AVisibleEntity::OnRender()
{
	if (IsFlagged(FLAG_TransformChanged) && m_pModelComponent != TNULL) m_pModelComponent->SetTransform(m_oTransform);
	if (IsFlagged(FLAG_Visible) && m_pShadow != TNULL)
		m_pShadow->Update(GetPosition(), m_oTransform.AsBasisVector4(2), IsFlagged(FLAG_TransformChanged));
}

// The body and its mover enter and leave together, once: a second add would register the mover
// twice.
void AVisibleEntity::AddToSimulation()
{
	// Callers check visibility and LOD themselves; the physics switch is checked here for all of
	// them.
	if (!IsFlagged(FLAG_PhysicsEnabled)) return;
	// The mover gets the entity's transform before it is registered, so it does not start from an
	// old position.
	UpdatePhysicsTransform();
	if (m_pPhysicsData != TNULL && m_pPhysicsData->m_pBody != TNULL) {
		ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
		TPhysicsObjectContainer* pBody = m_pPhysicsData->m_pBody;
		if (!pBody->IsInSimulation()) {
			if (m_pPhysicsData->m_pPhysicsMover != TNULL) rPhysics.AddCustomMover(m_pPhysicsData->m_pPhysicsMover);
			rPhysics.AddBody(pBody);
		}
		// This also runs for a body that was already in the simulation, which makes a repeated
		// call a way to bring its transform up to date.
		rPhysics.UpdateBodyTransform(pBody);
	}
	// The model's own collision bodies are separate from m_pPhysicsData, and an entity may have
	// either, both or neither.
	if (ACollisionInstance2* pCollision = GetCollisionInstance()) {
		pCollision->AddToSimulation(ACollisionInstance2::BODYKIND_All);
		pCollision->UpdateBodies();
	}
}

void AVisibleEntity::RemoveFromSimulation()
{
	// FLAG_PhysicsEnabled is deliberately not tested: SetPhysicsEnabled switches physics off first
	// and then calls this, so such a test would leave the bodies behind.
	if (m_pPhysicsData != TNULL && TPhysicsObjectContainer::IsInSimulation(m_pPhysicsData->m_pBody)) {
		ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
		if (m_pPhysicsData->m_pPhysicsMover != TNULL) rPhysics.RemoveCustomMover(m_pPhysicsData->m_pPhysicsMover);
		rPhysics.RemoveBody(m_pPhysicsData->m_pBody);
	}
	if (ACollisionInstance2* pCollision = GetCollisionInstance())
		pCollision->RemoveFromSimulation(ACollisionInstance2::BODYKIND_All);
}

ACollisionInstance2* AVisibleEntity::GetCollisionInstance() const
{
	AModelInstance2* pInstance = m_pModelComponent != TNULL ? m_pModelComponent->GetModelInstance() : TNULL;
	return pInstance != TNULL ? pInstance->GetCollisionInstance() : TNULL;
}

void AVisibleEntity::SetPhysicsEnabled(TBOOL a_bEnabled)
{
	if (a_bEnabled == IsFlagged(FLAG_PhysicsEnabled)) return;
	// AddToSimulation tests FLAG_PhysicsEnabled, so the base call has to come before it.
	ABaseEntity::SetPhysicsEnabled(a_bEnabled);
	if (!a_bEnabled) RemoveFromSimulation();
	else if (!IsFlagged(FLAG_LowLOD) && IsFlagged(FLAG_Visible)) AddToSimulation();
}

void AVisibleEntity::Despawn(TBOOL a_bPlayEffect)
{
	// A repeated despawn ends here, so the factory is told once for each time the entity goes.
	if (IsFlagged(FLAG_Despawned)) return;
	Varen::TParticleEffect* pEffect = a_bPlayEffect ? GetDespawnEffect() : TNULL;
	Varen::TParticleSystem* pParticles = Varen::TParticleSystem::GetSingleton();
	if (pParticles != TNULL) pParticles->GetEffectManager()->CreateInstance(pEffect)->SetMatrix(m_oTransform);
	RemoveFromSimulation();
	SetVisible(TFALSE);
	SetTicking(TFALSE);
	// The flags are set before the factory is called, so code it runs already sees the entity as
	// despawned.
	m_Flags |= FLAG_Despawned | FLAG_DontTick;
	if (AEntityFactory* pFactory = AEntityFactory::GetSingleton()) pFactory->DespawnEntity(this);
}

void AVisibleEntity::OnReset(ABaseEntity* a_pCaller)
{
	UpdatePhysicsTransform();
	if (IsFlagged(FLAG_Despawned)) {
		AddToSimulation();
		SetVisible(TTRUE);
		SetTicking(TFALSE);
		m_Flags &= ~(FLAG_Despawned | FLAG_DontTick);
	}
	ABaseEntity::OnReset(a_pCaller);
}

void AVisibleEntity::CreateModelComponent(const TCHAR* a_szModelName)
{
	TASSERT(TNULL == m_pModelComponent);
	if (m_pModelComponent != TNULL) return;
	// A null name falls back to the virtual GetModelName(), which is why this is called from
	// OnCreate and not from the constructor, where a subclass's override would not be reached.
	m_pModelComponent = new AEntityModelComponent(this, a_szModelName != TNULL ? a_szModelName : GetModelName());
	if (AModelInstance2* pInstance = m_pModelComponent->GetModelInstance()) pInstance->SetLightTexMag(m_fAmbientScale);
}

void AVisibleEntity::CreatePoseController()
{
	TASSERT(TNULL == m_pPoseController);
	if (m_pPoseController == TNULL) m_pPoseController = new AEntityPoseController(this, TNULL);
}

void AVisibleEntity::CreateStateComponent()
{
	TASSERT(TNULL == m_pStateComponent);
	if (m_pStateComponent == TNULL) m_pStateComponent = new AEntityStateComponent(this);
}

void AVisibleEntity::CreateFXBreakpointComponent(const TCHAR* a_szModelName)
{
	TASSERT(TNULL == m_pFXBreakpointComponent);
	if (m_pFXBreakpointComponent == TNULL)
		m_pFXBreakpointComponent = AFXBreakpointComponent::Create(a_szModelName != TNULL ? a_szModelName : GetModelName(), this, TNULL);
}

void AVisibleEntity::CreatePhysicsData(const AEntityPhysicsData::Description& a_rDescription,
                                       const AEntityPhysicsData::Shape* a_pShapes, TINT a_iCount, TBOOL a_bTrigger)
{
	TASSERT(TNULL == m_pPhysicsData);
	// An existing body is kept and the new description ignored; to replace it, call
	// DestroyPhysicsData first.
	if (m_pPhysicsData != TNULL) return;
	m_pPhysicsData = AEntityPhysicsData::Create(this, a_rDescription, a_pShapes, a_iCount, a_bTrigger);
}

const AEntityPhysicsData::Description* AVisibleEntity::FindPhysicsDescription(const TCHAR* a_szWhat,
                                                                             const Varen::TVRB*& a_rpVRB) const
{
	AEntityData* pData = AEntityData::GetSingleton();
	// The container is handed back through a_rpVRB even when the record is refused, so callers
	// should go by the returned pointer.
	a_rpVRB = pData != TNULL ? pData->GetVRB(AEntityData::FILE_EntityData) : TNULL;
	const AEntityFactory::EntityType* pType = GetEntityType();
	const AEnemyRecordView oRecord(pType != TNULL ? pType->m_pData : TNULL, a_rpVRB,
	                               sizeof(AEntityPhysicsData::Description),
	                               pType != TNULL ? pType->m_strName.GetString() : TNULL);
	// The result is cast straight to Description, so a record shorter than that structure is
	// refused; reading its last fields would run past its end.
	if (!oRecord.HasRecord() || oRecord.IsShort()) {
		if (pData != TNULL) Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "%s %d: no whole entity data record; no collision body", a_szWhat, GetID());
		return TNULL;
	}
	return static_cast<const AEntityPhysicsData::Description*>(oRecord.GetRecord());
}

void AVisibleEntity::CreatePhysicsFromData(const AEntityPhysicsData::Description* a_pRecord, const Varen::TVRB* a_pRecordVRB,
                                           const AEntityParam::Physics& a_rParam, TBOOL a_bTrigger)
{
	TASSERT(TNULL == m_pPhysicsData);
	if (m_pPhysicsData != TNULL) return;
	m_pPhysicsData = AEntityPhysicsData::CreateFromData(this, a_pRecord, a_pRecordVRB, a_rParam, a_bTrigger);
}

void AVisibleEntity::DestroyPhysicsData()
{
	AEntityPhysicsData::Destroy(m_pPhysicsData);
	// Clearing the pointer lets the create methods run again, as they refuse to work while physics
	// data exists.
	m_pPhysicsData = TNULL;
}

void AVisibleEntity::SetPhysicsMover(AEntityPhysicsMover* a_pMover)
{
	TASSERT(m_pPhysicsData);
	if (m_pPhysicsData == TNULL) {
		// Ownership passes to this method even on refusal: without physics data, or with a mover
		// already set, the new mover is deleted and the caller must not use it afterwards.
		delete a_pMover;
		return;
	}
	TASSERT(TNULL == m_pPhysicsData->m_pPhysicsMover);
	if (m_pPhysicsData->m_pPhysicsMover != TNULL) {
		delete a_pMover;
		return;
	}
	m_pPhysicsData->m_pPhysicsMover = a_pMover;
	// AddToSimulation registers a mover only while entering its body. For a body that is already
	// in, that moment has passed, so the mover is registered here.
	if (TPhysicsObjectContainer::IsInSimulation(m_pPhysicsData->m_pBody)) ACollisionPhysics::Get().AddCustomMover(a_pMover);
}

void AVisibleEntity::SetCollisionEventHandler(Varen::TPhysicsResponder* a_pHandler)
{
	TASSERT(m_pPhysicsData);
	if (m_pPhysicsData == TNULL) {
		// As with the mover, a refused handler is deleted here, so the caller gives it up in every
		// case.
		delete a_pHandler;
		return;
	}
	TASSERT(TNULL == m_pPhysicsData->m_pCollisionEventHandler);
	if (m_pPhysicsData->m_pCollisionEventHandler != TNULL) {
		delete a_pHandler;
		return;
	}
	m_pPhysicsData->m_pCollisionEventHandler = a_pHandler;
	// The handler is attached to the body at once, whether or not the body is in the simulation
	// yet.
	ACollisionPhysics::Get().SetResponder(m_pPhysicsData->m_pBody, a_pHandler);
}

void AVisibleEntity::CreateShadow(TFLOAT a_fSize, TFLOAT a_fAlpha)
{
	TASSERT(TNULL == m_pShadow);
	// A second call changes nothing: the first shadow keeps its size and alpha until the entity is
	// destroyed.
	if (m_pShadow != TNULL) return;
	m_pShadow = new AShadow(a_fSize, 0);
	m_pShadow->SetAlpha(a_fAlpha);
	m_pShadow->Initialise(a_fSize, 0);
}
