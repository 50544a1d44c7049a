/*
 * Owns a list of pose sets, each tied to the model it was first requested with. GetPose returns
 * the existing set or loads a new one, and Update resolves the sequence ids again after a model
 * has gone and come back. SetPoseVRB has to come before the first GetPose, because a set is loaded
 * once, at its creation.
 */
#include "game/Animation/AAnimationPoseFactory.h"

#include "engine/Core/TDebug.h"
#include "engine/Render/TModel.h"
#include "game/Animation/AAnimationPose.h"
#include "game/Render/AModel2.h"

using namespace Varen;

AAnimationPoseFactory::AAnimationPoseFactory() : m_pPoseVRB(TNULL) {}

AAnimationPoseFactory::~AAnimationPoseFactory()
{
	for (TINT i = 0; i < m_lPoseList.Size(); i++) {
		Entry* pEntry = m_lPoseList.At(i);
		pEntry->pPose->Clear();
		delete pEntry->pPose;
		delete pEntry;
	}
	m_lPoseList.Reset();
}

void AAnimationPoseFactory::Resolve(Entry* a_pEntry)
{
	TModelPtr pModel = a_pEntry->pModel->GetModelPtr();
	TSkeleton* pSkeleton = pModel.IsValid() ? pModel->GetSkeleton() : TNULL;
	if (pSkeleton != TNULL) a_pEntry->pPose->ResolveSequences(pSkeleton);
	// A valid model without a skeleton also counts as resolved, so Update does not try again until
	// it has seen the model unloaded.
	a_pEntry->bResolved = pModel.IsValid();
}

AAnimationPose* AAnimationPoseFactory::GetPose(const TCHAR* a_szName, AModel2* a_pModel)
{
	for (TINT i = 0; i < m_lPoseList.Size(); i++) {
		Entry* pEntry = m_lPoseList.At(i);
		if (pEntry->pPose->GetName().CompareNoCase(a_szName) != 0) continue;
		// A set holds the ids of one skeleton, so callers sharing a name must share the model.
		TASSERT(a_pModel == m_lPoseList.At(i)->pModel);
		return pEntry->pPose;
	}
	const TBOOL bRoom = m_lPoseList.Size() < MAX_POSE_SETS;
	TASSERT(bRoom);
	if (!bRoom) return TNULL;

	Entry* pEntry = new Entry{a_pModel, new AAnimationPose(a_szName), TFALSE};
	pEntry->pPose->Load(m_pPoseVRB);
	Resolve(pEntry);
	m_lPoseList.Push(pEntry);
	return pEntry->pPose;
}

void AAnimationPoseFactory::Update()
{
	for (TINT i = 0; i < m_lPoseList.Size(); i++) {
		Entry* pEntry = m_lPoseList.At(i);
		if (!pEntry->pModel->IsLoaded()) pEntry->bResolved = TFALSE;
		else if (!pEntry->bResolved) Resolve(pEntry);
	}
}
