/*
 * Keeps a packed array of model instances, each with a bone index and a wish to be shown.
 * Attaching creates the instance hidden; the update places it at its bone and only then makes it
 * visible, so it does not appear in the wrong place. Hiding acts on the instance directly. Entries
 * below the count have a non-null instance, which the other methods use without a check. Entries
 * are removed all together, so an index stays good until then.
 */
#include "game/Entities/AModelsAttachedComponent.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMatrix44.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"

using namespace Varen;

AModelsAttachedComponent::AModelsAttachedComponent(ABaseEntity* a_pOwner)
    : AEntityComponent2(a_pOwner), m_iNumModelsAttached(0), m_aEntries{}
{
}

AModelsAttachedComponent::~AModelsAttachedComponent()
{
	RemoveAll();
}

AModelInstance2* AModelsAttachedComponent::OwnerInstance() const
{
	AEntityModelComponent* pModel = GetOwner() != TNULL ? GetOwner()->GetModelComponent() : TNULL;
	return pModel != TNULL ? pModel->GetModelInstance() : TNULL;
}

TBOOL AModelsAttachedComponent::IsIndexValid(TINT a_iNum) const
{
	// The test is repeated after the assertion so that a bad index is still refused where the
	// assertion does not stop the program.
	TASSERT(a_iNum >= 0 && a_iNum < m_iNumModelsAttached);
	return a_iNum >= 0 && a_iNum < m_iNumModelsAttached;
}

TBOOL AModelsAttachedComponent::AttachModel(const TCHAR* a_szModelName, const TCHAR* a_szBoneName, TBOOL a_bShown,
                                            TBOOL a_bUpdate, TBOOL a_bSoundBreakpoints)
{
	TASSERT(m_iNumModelsAttached < MAXMODELSATTACHED);
	AModelFactory* pFactory = AModelFactory::GetSingleton();
	if (m_iNumModelsAttached >= MAXMODELSATTACHED || pFactory == TNULL) return TFALSE;
	// The owner asks for the model: a model not found is reported in its class's name.
	const TCHAR* szRequester = GetOwner() != TNULL ? GetOwner()->GetClass()->GetName() : __FILE__;
	AModelInstance2* pInstance = pFactory->CreateInstance(a_szModelName, a_bSoundBreakpoints, a_bUpdate, szRequester);
	if (pInstance == TNULL) return TFALSE;
	AModelInstance2* pOwnerInstance = OwnerInstance();
	Entry& rEntry = m_aEntries[m_iNumModelsAttached++];
	rEntry.m_pInstance = pInstance;
	// The bone is looked up just once, here, so the owner's model must exist by now; without it
	// the index is -1 and the update places the model at the owner's model instead of at a bone.
	rEntry.m_iBone = TINT16(pOwnerInstance != TNULL ? pOwnerInstance->GetBoneID(a_szBoneName) : -1);
	pInstance->SetFlag(AModelInstance2::FLAG_Visible, TFALSE);
	rEntry.m_bShown = a_bShown;
	rEntry.m_bUpdate = a_bUpdate;
	return TTRUE;
}

AModelInstance2* AModelsAttachedComponent::GetModel(TINT a_iNum) const
{
	return IsIndexValid(a_iNum) ? m_aEntries[a_iNum].m_pInstance : TNULL;
}

void AModelsAttachedComponent::SetModelVisible(TINT a_iNum, TBOOL a_bShown)
{
	if (!IsIndexValid(a_iNum)) return;
	if (!a_bShown) m_aEntries[a_iNum].m_pInstance->SetFlag(AModelInstance2::FLAG_Visible, TFALSE);
	m_aEntries[a_iNum].m_bShown = a_bShown;
}

TINT AModelsAttachedComponent::SetVisibleByBone(const TCHAR* a_szBoneName, TBOOL a_bShown)
{
	AModelInstance2* pOwnerInstance = OwnerInstance();
	// Without an owner model the index is -1, which matches the entries attached without a bone.
	const TINT iBone = pOwnerInstance != TNULL ? pOwnerInstance->GetBoneID(a_szBoneName) : -1;
	TINT iCount = 0;
	for (TINT i = 0; i < m_iNumModelsAttached; i++) {
		if (m_aEntries[i].m_iBone != iBone) continue;
		SetModelVisible(i, a_bShown);
		iCount++;
	}
	return iCount;
}

void AModelsAttachedComponent::ShowAll()
{
	for (TINT i = 0; i < m_iNumModelsAttached; i++) m_aEntries[i].m_bShown = TTRUE;
}

void AModelsAttachedComponent::SetOwnerVisible(TBOOL a_bVisible)
{
	if (a_bVisible) return;
	// m_bShown stays as it is, so the next high-detail update brings back just the models that
	// were wanted.
	for (TINT i = 0; i < m_iNumModelsAttached; i++) m_aEntries[i].m_pInstance->SetFlag(AModelInstance2::FLAG_Visible, TFALSE);
}

void AModelsAttachedComponent::RemoveAll()
{
	AModelFactory* pFactory = AModelFactory::GetSingleton();
	for (TINT i = 0; i < m_iNumModelsAttached; i++) {
		if (pFactory != TNULL) pFactory->DestroyInstance(m_aEntries[i].m_pInstance);
		m_aEntries[i] = Entry{};
	}
	m_iNumModelsAttached = 0;
}

void AModelsAttachedComponent::OnUpdate(TFLOAT a_fDeltaTime)
{
	ABaseEntity* pOwner = GetOwner();
	if (pOwner == TNULL || !pOwner->IsFlagged(ABaseEntity::FLAG_Visible)) return;
	if (pOwner->IsFlagged(ABaseEntity::FLAG_HighLOD)) {
		AModelInstance2* pOwnerInstance = OwnerInstance();
		for (TINT i = 0; i < m_iNumModelsAttached; i++) {
			Entry& rEntry = m_aEntries[i];
			if (!rEntry.m_bShown || pOwnerInstance == TNULL) continue;
			// A bone the owner's model lacks: the model sits at the owner's model.
			TMatrix44 oBone;
			if (rEntry.m_iBone < 0) pOwnerInstance->GetTransform(oBone);
			else if (!pOwnerInstance->GetBoneWorldMatrix(rEntry.m_iBone, oBone)) continue;
			// When the bone's matrix can't be had, this is skipped and the model keeps its last
			// transform and visibility.
			rEntry.m_pInstance->SetTransform(oBone);
			rEntry.m_pInstance->SetFlag(AModelInstance2::FLAG_Visible, TTRUE);
		}
	}
	for (TINT i = 0; i < m_iNumModelsAttached; i++) {
		// This also runs for models not shown and below high detail, as long as the owner is
		// visible.
		if (m_aEntries[i].m_bUpdate) m_aEntries[i].m_pInstance->Update(a_fDeltaTime);
	}
}
