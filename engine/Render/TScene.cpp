/*
 * Queues visible model instances and draws them later from a fixed pool of entries. An entry moves
 * from the free list to one of two draw lists in AddInstance and returns in Flush. Render poses
 * the skeletons of both lists, then draws them, but leaves the entries queued, so a second Render
 * without a Flush draws the same instances again. The lists are static and link nodes inside the
 * array that the constructor allocates, so a TScene must exist before instances are added.
 */
#include "engine/Render/TScene.h"

#include "engine/Core/TDebug.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TRender.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Render/TSkeletonInstance.h"

namespace Varen {

namespace {

TRenderContext* SceneCurrentContext()
{
	TRender* pRender = TRender::GetSingleton();
	return pRender != TNULL ? pRender->GetCurrentRenderContext() : TNULL;
}

} // namespace

TScene::TScene()
{
	TASSERT_SITE(g_pModelInstances == TNULL, "g_pModelInstances == TNULL", "TASSERT");
	if (g_pModelInstances != TNULL) return;
	g_pModelInstances = new Entry[MAX_ENTRIES];
	for (TINT i = 0; i < MAX_ENTRIES; i++) s_oFreeList.PushBack(&g_pModelInstances[i]);
}

TScene::~TScene()
{
	// The static lists outlive the array, so they must be emptied before its nodes are freed.
	Flush();
	while (!s_oFreeList.IsEmpty()) s_oFreeList.PopFront();
	delete[] g_pModelInstances;
	g_pModelInstances = TNULL;
}

void TScene::ReturnToFree(EntryList& a_rList)
{
	// Popping from the back and pushing to the front keeps the list's order at the front.
	while (!a_rList.IsEmpty())
	{
		// With A, B, C drawn, C is popped first and A last, leaving A, B, C at the head of the
		// free list for reuse in that order.
		Entry* pEntry = a_rList.PopBack();
		pEntry->m_pInstance = TNULL;
		s_oFreeList.PushFront(pEntry);
	}
}

void TScene::Flush()
{
	ReturnToFree(s_oFirstDrawList);
	ReturnToFree(s_oSecondDrawList);
}

void TScene::AddInstance(TModelInstance* a_pInstance)
{
	TRenderContext* pContext = SceneCurrentContext();
	if (s_oFreeList.IsEmpty() || pContext == TNULL || !a_pInstance->IsVisible()) return;
	Entry* pEntry = s_oFreeList.PopFront();
	pEntry->m_pInstance = a_pInstance;
	// The transform is pushed just long enough to read the model-view matrix with it applied;
	// leaving it there would affect the instances added next.
	a_pInstance->GetTransform().Push();
	pEntry->m_oModelView = pContext->GetModelViewMatrix();
	a_pInstance->GetTransform().Pop();
	if (a_pInstance->GetFlags() & TModelInstance::FLAG_SCENEFIRST)
		s_oFirstDrawList.PushBack(pEntry);
	else
		s_oSecondDrawList.PushBack(pEntry);
}

void TScene::UpdateStates(EntryList& a_rList)
{
	for (EntryList::Iterator it = a_rList.Begin(); it != a_rList.End(); ++it)
	{
		TSkeletonInstance* pSkeleton = it->m_pInstance->GetSkeletonInstance();
		// A skeleton with 127 auto bones is posed here, one with 128 is not.
		if (pSkeleton != TNULL && pSkeleton->GetSkeleton()->GetAutoBoneCount() < MAX_POSED_AUTO_BONES)
			pSkeleton->UpdateState(TFALSE);
	}
}

void TScene::Validate(EntryList& a_rList)
{
	for (EntryList::Iterator it = a_rList.Begin(); it != a_rList.End(); ++it)
		TASSERT_SITE(it->m_pInstance != TNULL, "it.Get() != TNULL", "TASSERT");
}

void TScene::Render()
{
	TRenderContext* pContext = SceneCurrentContext();
	if (pContext == TNULL || (s_oFirstDrawList.IsEmpty() && s_oSecondDrawList.IsEmpty())) return;
	UpdateStates(s_oFirstDrawList);
	UpdateStates(s_oSecondDrawList);
	// A copy, because RenderList overwrites the context's matrix for each entry that has a model.
	const TMatrix44 oKept = pContext->GetModelViewMatrix();
	RenderList(s_oFirstDrawList);
	RenderList(s_oSecondDrawList);
	pContext->SetModelViewMatrix(oKept);
}

void TScene::RenderList(EntryList& a_rList)
{
	TRenderContext* pContext = SceneCurrentContext();
	for (EntryList::Iterator it = a_rList.Begin(); it != a_rList.End(); ++it)
	{
		TModelInstance* pInstance = it->m_pInstance;
		TModel* pModel = pInstance->GetModel().Get();
		if (pModel == TNULL) continue;
		TModelLOD& rLOD = pModel->GetLOD(pInstance->GetLOD());
		pContext->SetSkeletonInstance(pInstance->GetSkeletonInstance());
		pContext->SetModelViewMatrix(it->m_oModelView);
		for (TINT i = 0; i < rLOD.GetMeshCount(); i++) rLOD.GetMeshes()[i]->Render();
	}
}

} // namespace Varen
