/*
 * Keeps a table of slots, each pairing one shared model instance with a queue of copies whose
 * arrays come from a pool allocated in the constructor. RegisterModel hands out a slot index and
 * counts its users, AddInstance appends to that slot's queue, and Render draws the queues by
 * moving the shared instance from copy to copy. Render leaves the queues filled; ResetFrame has to
 * follow once the frame is drawn, or copies pile up until the buffers are full.
 */
#include "game/Render/AInstanceRenderer.h"

#include "engine/Core/TDebug.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Varen/TStringManager.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"

using namespace Varen;

// The empty braces zero the slots, and a registerCount of 0 is what marks a slot as free. Sets 0
// to 29 become small and 30 to 37 large, an order AcquireBufferSet relies on.
AInstanceRenderer::AInstanceRenderer() : m_Models{}, m_uiNumUsed(0)
{
	TASSERT(0 == ms_Instance);
	ms_Instance = this;
	for (TINT i = 0; i < NUM_SMALL_SETS + NUM_LARGE_SETS; i++) {
		BufferSet& rSet = m_aBufferSets[i];
		const TBOOL bLarge = i >= NUM_SMALL_SETS;
		const TINT iSize = bLarge ? LARGE_SET_SIZE : SMALL_SET_SIZE;
		rSet.m_ppOrientations = new const TMatrix44*[iSize];
		rSet.m_ppPositions = new const TVector4*[iSize];
		rSet.m_pfAlphas = new TFLOAT[iSize];
		rSet.m_piAmbientColours = new TINT[iSize];
		rSet.m_bInUse = TFALSE;
		rSet.m_bLarge = bLarge;
	}
}

AInstanceRenderer::~AInstanceRenderer()
{
	TASSERT(this == ms_Instance);
	ms_Instance = TNULL;
	for (TINT i = 0; i < m_uiNumUsed; i++) TASSERT(m_Models[i].registerCount == 0);
	for (BufferSet& rSet : m_aBufferSets) {
		delete[] rSet.m_ppOrientations;
		delete[] rSet.m_ppPositions;
		delete[] rSet.m_pfAlphas;
		delete[] rSet.m_piAmbientColours;
	}
}

// Searches only the range of the requested kind, so a small request never uses up a large set.
// Returns null for an unknown kind or when the range is exhausted.
AInstanceRenderer::BufferSet* AInstanceRenderer::AcquireBufferSet(TINT a_iKind)
{
	if (a_iKind != BUFFER_Small && a_iKind != BUFFER_Large) return TNULL;
	const TINT iFirst = a_iKind == BUFFER_Small ? 0 : NUM_SMALL_SETS;
	const TINT iEnd = a_iKind == BUFFER_Small ? NUM_SMALL_SETS : NUM_SMALL_SETS + NUM_LARGE_SETS;
	for (TINT i = iFirst; i < iEnd; i++) {
		if (m_aBufferSets[i].m_bInUse) continue;
		m_aBufferSets[i].m_bInUse = TTRUE;
		return &m_aBufferSets[i];
	}
	return TNULL;
}

// Only the flag changes; the arrays stay allocated for the next holder. Null is accepted because
// RegisterModel may get here without a set.
void AInstanceRenderer::ReleaseBufferSet(BufferSet* a_pSet)
{
	if (a_pSet != TNULL) a_pSet->m_bInUse = TFALSE;
}

// The scan goes on past a free slot, since the same name, compared without case, may be live
// further up. The lowest gap is remembered: with slots 0 and 2 live and 1 free, a new name takes
// slot 1.
TINT8 AInstanceRenderer::RegisterModel(const TCHAR* a_szName, const TCHAR* a_szRequester)
{
	TINT iFreeSlot = m_uiNumUsed;
	for (TINT i = 0; i < m_uiNumUsed; i++) {
		Slot& rSlot = m_Models[i];
		if (rSlot.registerCount == 0) {
			if (i < iFreeSlot) iFreeSlot = i;
			continue;
		}
		if (TStringManager::String8CompareNoCase(rSlot.m_szName, a_szName) == 0) {
			rSlot.registerCount++;
			return TINT8(i);
		}
	}
	TASSERT(iFreeSlot < MAX_MODELS);
	TASSERT(TStringManager::String8Length(a_szName) < MAX_NAME_LEN);
	// Tested before anything is acquired, so a refusal has nothing to undo. The longest accepted
	// name has 63 characters, leaving one for the terminator.
	if (iFreeSlot >= MAX_MODELS || TStringManager::String8Length(a_szName) >= MAX_NAME_LEN) return INVALID_SLOT;
	AModelFactory* pFactory = AModelFactory::GetSingleton();
	BufferSet* pSet = AcquireBufferSet(BUFFER_Small);
	if (pFactory == TNULL || pSet == TNULL) {
		// A set may have been taken even though the factory is missing; without this it would stay
		// marked as in use.
		ReleaseBufferSet(pSet);
		return INVALID_SLOT;
	}

	Slot& rSlot = m_Models[iFreeSlot];
	rSlot.m_pModelInstance = pFactory->CreateInstance(a_szName, TTRUE, TTRUE, a_szRequester);
	rSlot.m_pModelInstance->SetFlag(AModelInstance2::FLAG_Drawable, TFALSE);
	TStringManager::String8CopySafe(rSlot.m_szName, a_szName, MAX_NAME_LEN);
	rSlot.m_uiCapacity = SMALL_SET_SIZE;
	rSlot.m_uiCount = 0;
	rSlot.m_pBuffers = pSet;
	rSlot.registerCount = 1;
	// A reused gap already lies below m_uiNumUsed, so only a slot added at the end raises it.
	if (iFreeSlot == m_uiNumUsed) m_uiNumUsed++;
	return TINT8(iFreeSlot);
}

TBOOL AInstanceRenderer::IsUsedSlot(TINT8 a_Index) const
{
	if (a_Index == INVALID_SLOT) return TFALSE;
	TASSERT(a_Index >= 0 && a_Index < MAX_MODELS);
	if (a_Index < 0 || a_Index >= MAX_MODELS) return TFALSE;
	TASSERT(m_Models[a_Index].registerCount > 0);
	return m_Models[a_Index].registerCount > 0;
}

void AInstanceRenderer::UnregisterModel(TINT8 a_Index)
{
	if (!IsUsedSlot(a_Index)) return;
	Slot& rSlot = m_Models[a_Index];
	// Other users still hold the slot, so the instance and its buffers stay until the last one
	// unregisters.
	if (--rSlot.registerCount > 0) return;
	if (AModelFactory* pFactory = AModelFactory::GetSingleton()) pFactory->DestroyInstance(rSlot.m_pModelInstance);
	rSlot.m_pModelInstance = TNULL;
	rSlot.m_uiCapacity = 0;
	ReleaseBufferSet(rSlot.m_pBuffers);
	rSlot.m_pBuffers = TNULL;
	rSlot.m_uiCount = 0;
	// The bound is found again from the top because slots below may already be free: with only 0
	// and 3 live, releasing 3 drops it from 4 to 1. Slots are never moved, so indices held by
	// other users stay valid.
	m_uiNumUsed = 0;
	for (TINT i = MAX_MODELS - 1; i >= 0; i--) {
		if (m_Models[i].registerCount > 0) {
			m_uiNumUsed = TUINT8(i + 1);
			break;
		}
	}
}

AModelInstance2* AInstanceRenderer::FindModelInstance(const TCHAR* a_szName) const
{
	for (TINT i = 0; i < m_uiNumUsed; i++) {
		const Slot& rSlot = m_Models[i];
		if (rSlot.registerCount > 0 && TStringManager::String8CompareNoCase(rSlot.m_szName, a_szName) == 0)
			return rSlot.m_pModelInstance;
	}
	return TNULL;
}

// Moves the queue to a large set in its original order, and releases the small set only after the
// copy. With no large set free the slot is left unchanged, which AddInstance notices by testing
// the capacity again. The slot then keeps the large set until its last user unregisters, as
// ResetFrame clears only the count.
void AInstanceRenderer::GrowQueue(Slot& a_rSlot)
{
	BufferSet* pLarge = AcquireBufferSet(BUFFER_Large);
	if (pLarge == TNULL) return;
	const BufferSet* pSmall = a_rSlot.m_pBuffers;
	for (TINT i = 0; i < a_rSlot.m_uiCount; i++) {
		pLarge->m_ppOrientations[i] = pSmall->m_ppOrientations[i];
		pLarge->m_ppPositions[i] = pSmall->m_ppPositions[i];
		pLarge->m_pfAlphas[i] = pSmall->m_pfAlphas[i];
		pLarge->m_piAmbientColours[i] = pSmall->m_piAmbientColours[i];
	}
	ReleaseBufferSet(a_rSlot.m_pBuffers);
	a_rSlot.m_pBuffers = pLarge;
	a_rSlot.m_uiCapacity = LARGE_SET_SIZE;
}

void AInstanceRenderer::AddInstance(TINT8 a_GFXIndex, const TMatrix44* a_pOrientation, const TVector4* a_pPosition,
                                    TFLOAT a_fAlpha, TINT a_iAmbientColour)
{
	if (!IsUsedSlot(a_GFXIndex)) return;
	Slot& rSlot = m_Models[a_GFXIndex];
	// The ninth copy in a frame triggers the move to 64 entries, and the sixty-fifth is dropped.
	if (rSlot.m_uiCount >= rSlot.m_uiCapacity) {
		if (rSlot.m_pBuffers->m_bLarge) return;
		GrowQueue(rSlot);
		if (rSlot.m_uiCount >= rSlot.m_uiCapacity) return;
	}
	BufferSet* pSet = rSlot.m_pBuffers;
	const TINT i = rSlot.m_uiCount++;
	pSet->m_ppOrientations[i] = a_pOrientation;
	pSet->m_ppPositions[i] = a_pPosition;
	pSet->m_pfAlphas[i] = a_fAlpha;
	pSet->m_piAmbientColours[i] = a_iAmbientColour;
}

// Works on the materials of the model's meshes in every LOD, not on queued copies. The type is
// checked before each cast, and materials of neither type are left alone.
void AInstanceRenderer::SetModelBlendMode(TINT8 a_Index)
{
	if (!IsUsedSlot(a_Index)) return;
	TModelInstance* pEngine = m_Models[a_Index].m_pModelInstance->GetModelInstance();
	if (pEngine == TNULL) return;
	TModel* pModel = pEngine->GetModel().Get();
	for (TINT l = 0; l < pModel->GetLODCount(); l++) {
		TModelLOD& rLOD = pModel->GetLOD(l);
		for (TINT m = 0; m < rLOD.GetMeshCount(); m++) {
			TMesh* pMesh = rLOD.GetMesh(m);
			TMaterial* pMaterial = pMesh != TNULL ? pMesh->GetMaterial() : TNULL;
			if (pMaterial != TNULL && pMaterial->IsA(&TGetClass(TWorldMaterialHAL)))
				static_cast<TWorldMaterialHAL*>(pMaterial)->SetMultiPassBlendType(0, 6);
			else if (pMaterial != TNULL && pMaterial->IsA(&TGetClass(ASkinMaterialHAL)))
				static_cast<ASkinMaterialHAL*>(pMaterial)->SetBlendMode(1, 0);
		}
	}
}

void AInstanceRenderer::RenderInstances(AModelInstance2* a_pInstance, const BufferSet* a_pSet, TINT a_iCount)
{
	TModelInstance* pEngine = a_pInstance->GetModelInstance();
	TMatrix44 oWork = TMatrix44::IDENTITY;
	const TMatrix44* pLastOrientation = TNULL;
	for (TINT i = 0; i < a_iCount; i++) {
		const TMatrix44* pOrientation = a_pSet->m_ppOrientations[i];
		// Compares addresses, not contents: consecutive copies that share an orientation matrix
		// skip the basis copy.
		if (pOrientation != pLastOrientation) {
			// Only the three basis rows are taken, so a translation inside the queued matrix has
			// no effect; the position comes from its own pointer.
			for (TINT r = 0; r < 3; r++) oWork.AsBasisVector4(r) = pOrientation->AsBasisVector4(r);
			pLastOrientation = pOrientation;
		}
		oWork.SetTranslation(*a_pSet->m_ppPositions[i]);
		a_pInstance->SetTransform(oWork);
		a_pInstance->SetAmbientColour(TUINT32(a_pSet->m_piAmbientColours[i]));
		// Transform, colour and alpha are set again for each copy just before its draw, because
		// all copies share this one instance.
		if (pEngine == TNULL) continue;
		pEngine->EnableAlphaBlend(TTRUE);
		pEngine->SetAlpha(a_pSet->m_pfAlphas[i]);
		a_pInstance->RenderInstance(pEngine);
	}
}

void AInstanceRenderer::Render()
{
	for (TINT i = 0; i < m_uiNumUsed; i++) {
		Slot& rSlot = m_Models[i];
		if (rSlot.registerCount == 0 || rSlot.m_uiCount == 0) continue;
		rSlot.m_pModelInstance->SetUseAmbientColour(TTRUE);
		RenderInstances(rSlot.m_pModelInstance, rSlot.m_pBuffers, rSlot.m_uiCount);
	}
}

void AInstanceRenderer::ResetFrame()
{
	for (TINT i = 0; i < m_uiNumUsed; i++) m_Models[i].m_uiCount = 0;
}
