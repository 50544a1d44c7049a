/*
 * Keeps the registered models in a doubly linked list whose links are handles inside the models,
 * and creates and deletes models for asset records. The manager's constructor installs handlers
 * for two record tags and its destructor removes them. An accepted model record yields a model
 * that remembers the record's address, and that address is how the model is found again when the
 * record goes away.
 */
#include "engine/Render/TModelManager.h"

#include <new>

#include "engine/Core/TDebug.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TMakeFour.h"
#include "engine/Platform/DX11/TModelLoaderWorld_DX11.h"
#include "engine/Platform/DX11/TModel_DX11.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TMissingAssets.h"

namespace Varen {

namespace {

constexpr TUINT32 TAG_TMOD = TMAKEFOUR("tmod");
constexpr TUINT32 TAG_TWLD = TMAKEFOUR("twld");

} // namespace

TModelManager::TModelManager()
{
	TASSERT_SITE(s_pSingleton == TNULL, "TNULL == s_pSingleton", "TASSERT");
	s_pSingleton = this;
	// The handlers are static functions, so they reach the manager through the singleton rather
	// than through a stored pointer.
	TAssetInit::SetHandlers(TAG_TMOD, &TModelManager::InitModelRecord, &TModelManager::DeinitModelRecord);
	TAssetInit::SetHandlers(TAG_TWLD, &TModelLoaderWorld_DX11::InitHandler, &TModelLoaderWorld_DX11::DeinitHandler);
}

TModelManager::~TModelManager()
{
	TASSERT_SITE(s_pSingleton != TNULL, "TNULL != s_pSingleton", "TASSERT");
	TAssetInit::SetHandlers(TAG_TMOD, TNULL, TNULL);
	TAssetInit::SetHandlers(TAG_TWLD, TNULL, TNULL);
	s_pSingleton = TNULL;
}

void TModelManager::AddModel(TModel* a_pModel)
{
	const TModelPtr pNew = a_pModel->GetHandle();
	a_pModel->m_pNextModel = m_pFirstModel;
	a_pModel->m_pPrevModel = TModelPtr();
	// The new model goes to the front: adding B to a list of A gives B, A. The old first model
	// needs its back link before m_pFirstModel is overwritten.
	if (m_pFirstModel.IsValid()) m_pFirstModel->m_pPrevModel = pNew;
	m_pFirstModel = pNew;
}

void TModelManager::RemoveModel(TModel* a_pModel)
{
	const TBOOL bFirst = m_pFirstModel.GetID() == a_pModel->GetResourceID();
	// Only the first model has no predecessor: any other without one is not listed.
	if (!bFirst && !a_pModel->m_pPrevModel.IsValid()) return;
	// Removing B from A, B, C makes A's next C and C's previous A. At either end one neighbour is
	// missing and that step is skipped.
	if (a_pModel->m_pPrevModel.IsValid()) a_pModel->m_pPrevModel->m_pNextModel = a_pModel->m_pNextModel;
	if (a_pModel->m_pNextModel.IsValid()) a_pModel->m_pNextModel->m_pPrevModel = a_pModel->m_pPrevModel;
	if (bFirst) m_pFirstModel = a_pModel->m_pNextModel;
	// Clearing the links makes a second removal harmless to the list: the model is then neither
	// first nor has a predecessor, and the early return applies.
	a_pModel->m_pNextModel = TModelPtr();
	a_pModel->m_pPrevModel = TModelPtr();
}

TModelPtr TModelManager::GetNextModel(TModel* a_pModel) const
{
	return a_pModel != TNULL ? a_pModel->m_pNextModel : TModelPtr();
}

TModelPtr TModelManager::FindModel(const TCHAR* a_szName, const TCHAR* a_szRequester) const
{
	TASSERT_SITE(T2String8::IsLowerCase(a_szName), "T2String8::IsLowerCase( a_szName )", "TASSERT");
	for (TModel* pModel = m_pFirstModel.Get(); pModel != TNULL; pModel = pModel->m_pNextModel.Get())
	{
		// The search starts at the newest model, so of two with the same name the one added last
		// is found.
		if (T2String8::CompareNoCase(pModel->GetName(), a_szName) == 0) return pModel->GetHandle();
	}
	TMissingAssets::Report(TMissingAssets::KIND_MODEL, a_szName, a_szRequester, "nothing is drawn");
	return TModelPtr();
}

TModel* TModelManager::FindModelByAssetRecord(const void* a_pRecord) const
{
	for (TModel* pModel = m_pFirstModel.Get(); pModel != TNULL; pModel = pModel->m_pNextModel.Get())
	{
		// Records are matched by address alone; their contents are not read.
		if (pModel->GetAssetRecord() == a_pRecord) return pModel;
	}
	return TNULL;
}

void TModelManager::InitModelRecord(void* a_pRecord)
{
	TModelHeader* pHeader = static_cast<TModelHeader*>(a_pRecord);
	// The header must pass this check before its skeleton pointer is followed.
	if (!TModel_DX11::IsSoundHeader(pHeader))
	{
		TASSERT_MSG(TFALSE, "a \"tmod\" record is malformed: the model is not loaded");
		return;
	}
	// Binding the skeleton writes its keyframe-library instance: no other record may lie there.
	TSkeleton* pSkeleton = pHeader->m_pSkeleton.Get();
	// A model without a skeleton claims zero bytes.
	const TAssetInit::Claim oSkeleton = {pSkeleton, pSkeleton != TNULL ? TUINT32(sizeof(TSkeleton)) : 0u,
	                                     TAssetInit::Claim::KIND_OWNED};
	// The claim is made before the model is created, so a refusal leaves nothing to undo.
	if (!TAssetInit::ClaimRecord(&oSkeleton, 1))
	{
		TASSERT_MSG(TFALSE, "a \"tmod\" record's skeleton overlaps another record: the model is not loaded");
		return;
	}
	TModel_DX11* pModel = s_pModelHeap != TNULL ? new (s_pModelHeap) TModel_DX11() : new TModel_DX11();
	// DeinitModelRecord finds the model by this pointer, so it must be the same address that the
	// handler receives there.
	pModel->SetAssetRecord(a_pRecord);
	pModel->CreateFromHeader(pHeader);
}

void TModelManager::DeinitModelRecord(void* a_pRecord)
{
	TModelManager* pManager = GetSingleton();
	// Without a manager there is no list to search, so nothing is deleted.
	if (pManager == TNULL) return;
	// Every model of the system is a TModel_DX11.
	TModel_DX11::Delete(static_cast<TModel_DX11*>(pManager->FindModelByAssetRecord(a_pRecord)));
}

} // namespace Varen
