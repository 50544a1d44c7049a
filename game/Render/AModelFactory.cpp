/*
 * Keeps the shared models in two lists and routes each request for an instance to the model of
 * that name. A create call reduces the path to a key, looks in both lists and makes a model only
 * when neither has one, so a name sits in one list at a time. Render and RenderFlagged walk the
 * managed list alone, which makes the choice of list decide who draws. DestroyInstance also
 * deletes the model once its last instance is gone.
 */
#include "game/Render/AModelFactory.h"

#include "engine/Core/TDebug.h"
#include "game/Render/AModelInstance2.h"

using namespace Varen;

AModelFactory::AModelFactory() = default;

AModelFactory::~AModelFactory()
{
	TASSERT(m_Models.IsEmpty());
	TASSERT(m_UnmanagedModels.IsEmpty());
}

// Both separators count, so "a/b\tree.trb" gives "tree.trb". A path without a separator comes back
// whole, and one that ends in a separator gives an empty string.
TString8 AModelFactory::GetFileName(const TCHAR* a_szPath)
{
	const TCHAR* szFile = a_szPath;
	for (const TCHAR* p = a_szPath; *p != '\0'; p++) {
		if (*p == '/' || *p == '\\') szFile = p + 1;
	}
	return TString8(szFile);
}

AModel2* AModelFactory::Find(const T2DList<AModel2>& a_rList, const TString8& a_rKey)
{
	for (T2DList<AModel2>::Iterator it = a_rList.Begin(); it != a_rList.End(); ++it) {
		if (it.Get()->GetName().CompareNoCase(a_rKey.GetString()) == 0) return it.Get();
	}
	return TNULL;
}

AModel2* AModelFactory::NewModel(T2DList<AModel2>& a_rList, const TString8& a_rKey, const TCHAR* a_szRequester)
{
	AModel2* pModel = new AModel2;
	a_rList.PushBack(pModel);
	// Load builds the file name from this name, so it has to be set first. The model is returned
	// even when Load finds nothing, and later requests for the key then reuse it without another
	// search.
	pModel->SetName(a_rKey);
	pModel->Load(a_szRequester);
	return pModel;
}

AModelInstance2* AModelFactory::CreateManaged(const TString8& a_rKey, TBOOL a_bSoundBreakpoints, TBOOL a_bAnimated,
                                              const TCHAR* a_szRequester)
{
	AModel2* pModel = Find(m_Models, a_rKey);
	if (pModel == TNULL) {
		pModel = Find(m_UnmanagedModels, a_rKey);
		if (pModel != TNULL) {
			// A model is a node of one list at a time, so it is unlinked before it is added to the
			// other. Its existing instances move with it and are drawn by Render from then on.
			pModel->Remove();
			m_Models.PushBack(pModel);
		}
	}
	if (pModel == TNULL) pModel = NewModel(m_Models, a_rKey, a_szRequester);
	return pModel->CreateInstance(a_bSoundBreakpoints, 0, a_bAnimated);
}

AModelInstance2* AModelFactory::CreateInstance(const TCHAR* a_szFileName, TBOOL a_bSoundBreakpoints, TBOOL a_bAnimated,
                                               const TCHAR* a_szRequester)
{
	return CreateManaged(GetFileName(a_szFileName), a_bSoundBreakpoints, a_bAnimated, a_szRequester);
}

AModelInstance2* AModelFactory::CreateInstanceByName(const TCHAR* a_szName, TBOOL a_bSoundBreakpoints,
                                                     TBOOL a_bAnimated, const TCHAR* a_szRequester)
{
	return CreateManaged(TString8(a_szName), a_bSoundBreakpoints, a_bAnimated, a_szRequester);
}

AModelInstance2* AModelFactory::CreateUnmanagedInstance(const TCHAR* a_szFileName, TBOOL a_bSoundBreakpoints,
                                                        TUINT32 a_uiInstanceType, TBOOL a_bAnimated,
                                                        const TCHAR* a_szRequester)
{
	const TString8 strKey = GetFileName(a_szFileName);
	AModel2* pModel = Find(m_UnmanagedModels, strKey);
	// A managed model of the same name is shared as it is and stays managed, so the new instance
	// joins the factory's render pass.
	if (pModel == TNULL) pModel = Find(m_Models, strKey);
	if (pModel == TNULL) pModel = NewModel(m_UnmanagedModels, strKey, a_szRequester);
	return pModel->CreateInstance(a_bSoundBreakpoints, a_uiInstanceType, a_bAnimated);
}

void AModelFactory::DestroyInstance(AModelInstance2* a_pInstance)
{
	// This reference points into the owning model, so it must not be used once that model is
	// deleted below.
	const TString8& rName = a_pInstance->GetModel()->GetName();
	AModel2* pModel = Find(m_Models, rName);
	if (pModel != TNULL) TASSERT(pModel->HasInstances());
	else pModel = Find(m_UnmanagedModels, rName);
	const TBOOL bFoundInstance = pModel != TNULL;
	TASSERT_MSG(bFoundInstance, "Model instance not found");
	if (!bFoundInstance) return;

	AModel2* pOwner = a_pInstance->GetModel();
	pOwner->DestroyInstance(a_pInstance);
	if (!pOwner->HasInstances()) {
		// The model leaves its list before it is deleted, so that the list never holds a dead
		// node.
		pOwner->Remove();
		delete pOwner;
	}
}

void AModelFactory::Render()
{
	for (T2DList<AModel2>::Iterator it = m_Models.Begin(); it != m_Models.End(); ++it) {
		if (it.Get()->IsRenderEnabled()) it.Get()->RenderVisibleInstances();
	}
}

// Unlike Render, this pass does not ask IsRenderEnabled; the flag on each instance alone selects
// it.
void AModelFactory::RenderFlagged()
{
	for (T2DList<AModel2>::Iterator it = m_Models.Begin(); it != m_Models.End(); ++it)
		it.Get()->RenderFlaggedInstances();
}
