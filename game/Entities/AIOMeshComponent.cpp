/*
 * Builds a model from a component record and keeps it in step with the owning entity. Create loads
 * the model, applies its scale and stores rotation and translation in a local matrix; SetTransform
 * later combines that matrix with the entity's to place the model. Visibility reaches the model
 * either through the show action or, when the owner asks for it, by copying the owner's own flag
 * in the update.
 */
#include "game/Entities/AIOMeshComponent.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Varen/TString8.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AIOData.h"
#include "game/Entities/AIOEntity.h"
#include "game/Render/AModelInstance2.h"

using Varen::TMatrix44;
using Varen::TVector4;

namespace {

// The data's (x, y, z) is the game's (x, -z, y); w as it stands.
TVector4 IOMeshComponentGameTranslation(const TFLOAT* a_pfData)
{
	// For example, data (1, 2, 3, 1) becomes (1, -3, 2, 1).
	return TVector4(a_pfData[0], -a_pfData[2], a_pfData[1], a_pfData[3]);
}

} // namespace

AIOMeshComponent::AIOMeshComponent(AIOEntity* a_pOwner)
    : AIOEntityComponent(AIOComponentData::MESH_COMPONENT, a_pOwner), m_szModelName(TNULL), m_pTranslation(TNULL),
      m_pRotation(TNULL), m_pScale(TNULL), m_mLocal(TMatrix44::IDENTITY), m_pModelComponent(TNULL)
{}

AIOMeshComponent::~AIOMeshComponent()
{
	delete m_pModelComponent;
}

void AIOMeshComponent::Create(const AIOComponentData* a_pData, Varen::TVRB*)
{
	CheckType(a_pData->componentType == AIOComponentData::MESH_COMPONENT);
	const AIOMeshComponentData* pData = a_pData->GetData<AIOMeshComponentData>();
	if (pData == TNULL) return;
	// These pointers lead into the record's data and are not copies, so that data must stay loaded
	// as long as they are used.
	m_szModelName = pData->modelName.Get();
	m_pTranslation = pData->translation.Get();
	m_pRotation = pData->rotation.Get();
	m_pScale = pData->scale.Get();
	if (m_szModelName != TNULL) {
		TASSERT(TNULL == m_pModelComponent);
		// A model that already exists is kept, so a second Create cannot leak it.
		if (m_pModelComponent == TNULL) {
			Varen::TString8 strFileName;
			strFileName.Format("%s.vrb", m_szModelName);
			m_pModelComponent = new AEntityModelComponent(m_pOwner, strFileName.GetString());
			AModelInstance2* pInstance = m_pModelComponent->GetModelInstance();
			// The data's scale (x, y, z) is the game's (x, z, y).
			if (pInstance != TNULL && m_pScale != TNULL) pInstance->SetScale(TVector4(m_pScale[0], m_pScale[2], m_pScale[1], 1.0f));
			// Set only with a model, since the update has nothing to do without one.
			m_uiFlags |= FLAG_Update;
		}
	}
	// A missing rotation or translation keeps that part of the identity matrix the constructor
	// set.
	if (m_pRotation != TNULL)
		m_mLocal.SetFromQuaternion(Varen::TQuaternion(m_pRotation[0], m_pRotation[1], m_pRotation[2], m_pRotation[3]));
	if (m_pTranslation != TNULL) m_mLocal.SetTranslation(IOMeshComponentGameTranslation(m_pTranslation));
}

void AIOMeshComponent::OnUpdate(TFLOAT a_fDeltaTime)
{
	if (m_pModelComponent == TNULL) return;
	AModelInstance2* pInstance = m_pModelComponent->GetModelInstance();
	// With this owner flag set, the copy is repeated each update and overrides what SetVisible set
	// before.
	if (pInstance != TNULL && m_pOwner->IsIOFlagSet(AIOEntity::IOFLAG_SyncVisibility))
		pInstance->SetFlag(AModelInstance2::FLAG_Visible, m_pOwner->IsFlagged(ABaseEntity::FLAG_Visible));
	m_pModelComponent->OnUpdate(a_fDeltaTime);
}

TBOOL AIOMeshComponent::HandleAction(const AIOActionData* a_pAction, AIOEntity*, ABaseEntity*)
{
	if (a_pAction->action != IOACTION_SetVisible) return TFALSE;
	// A key raised by an entity carries no arguments and changes nothing.
	const AIOSetVisibleArgs* pArgs = a_pAction->GetArguments<AIOSetVisibleArgs>();
	// Only 1 shows the model; other values hide it.
	if (pArgs != TNULL) SetVisible(pArgs->visible == 1);
	return TTRUE;
}

void AIOMeshComponent::SetVisible(TBOOL a_bVisible)
{
	AModelInstance2* pInstance = m_pModelComponent != TNULL ? m_pModelComponent->GetModelInstance() : TNULL;
	if (pInstance != TNULL) pInstance->SetFlag(AModelInstance2::FLAG_Visible, a_bVisible);
}

void AIOMeshComponent::SetTransform(const TMatrix44& a_rEntityTransform)
{
	AModelInstance2* pInstance = m_pModelComponent != TNULL ? m_pModelComponent->GetModelInstance() : TNULL;
	if (pInstance == TNULL) return;
	TMatrix44 mWorld;
	// The entity's matrix stands on the left: for an unrotated entity at (10, 0, 0) and a local
	// translation of (0, 2, 0), the model goes to (10, 2, 0). Create only stores the local matrix,
	// so the instance gets it through this call.
	mWorld.Multiply(a_rEntityTransform, m_mLocal);
	pInstance->SetTransform(mWorld);
}
