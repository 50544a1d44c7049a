/*
 * Binds a loaded asset container to a model and hands out what the model then refers to: skeleton,
 * collision models, levels of detail and new instances. The LoadVRB overloads differ in where the
 * container comes from and meet in the one without arguments, which looks up the symbols, checks
 * them against the container, stores the pointers and runs the shared load callback. The skeleton
 * and collision pointers lead into the container, so unloading clears them with it. UnloadVRB has
 * to run before the destructor, which asserts that no container is held.
 */
#include "engine/Render/TModel.h"

#include <new>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Render/TKeyframeLibraryManager.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TModelManager.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Varen/TMissingAssets.h"

namespace Varen {

namespace {

// Entry i belongs to level i + 1, since level 0 needs no distance: level 1 starts beyond 5, level
// 4 beyond 80.
constexpr TFLOAT DEFAULT_LOD_DISTANCES[TModel::MAX_LODS - 1] = {5.0f, 20.0f, 40.0f, 80.0f};

// Records reached through a model's own container: they must lie inside it.
TBOOL IsSoundSkeletonHeader(const TVRB* a_pVRB, const TModelSkeletonHeader* a_pHeader)
{
	// The record test comes first because reading the name field already dereferences the header.
	// A null name is accepted and means that no library is bound.
	return TVRBSpan::IsRecord(a_pVRB, a_pHeader, sizeof(TModelSkeletonHeader)) &&
	       (a_pHeader->m_szKeyLibraryName.Get() == TNULL ||
	        TVRBSpan::IsString(a_pVRB, a_pHeader->m_szKeyLibraryName.Get()));
}

template <class T>
T* SymbolOf(TVRB* a_pVRB, const TCHAR* a_szName)
{
	// The cast trusts the symbol's name for the type, so callers must check the result against the
	// container before reading it.
	return static_cast<T*>(a_pVRB->GetSymbol(a_szName));
}

} // namespace

TBOOL TModel::IsSoundCollision(const TVRB* a_pVRB, const TModelCollision* a_pCollision)
{
	// The count and the array pointer are read from the block itself, so the block has to be
	// checked before either is used.
	if (!TVRBSpan::IsRecord(a_pVRB, a_pCollision, sizeof(TModelCollision))) return TFALSE;
	const TModelCollisionModel* pModels = a_pCollision->m_pCollisionModels.Get();
	const TINT iCount = a_pCollision->m_iNumCollisionModels;
	// The alignment is a power of two, so alignment - 1 masks the low address bits: for 16 the
	// mask is 15, and an address ending in 8 is refused. With no elements the pointer is not used
	// as an array, and its alignment does not matter.
	if (iCount > 0 && (reinterpret_cast<TUINTPTR>(pModels) & (TModelCollisionModel::COLLISION_ALIGNMENT - 1)) != 0)
		return TFALSE;
	return TVRBSpan::IsArray(a_pVRB, pModels, iCount, sizeof(TModelCollisionModel));
}

TModel* TModelPtr::Get() const
{
	// The id is resolved on each call, so the handle itself holds no model pointer that a reload
	// or removal would have to update.
	T2ResourceManager* pManager = T2ResourceManager::GetSingleton();
	if (!IsValid() || pManager == TNULL) return TNULL;
	return static_cast<TModel*>(pManager->GetData(GetID()));
}

TMesh* TModelLOD::GetMesh(TINT a_iIndex) const
{
	TASSERT_SITE(a_iIndex < m_iMeshCount, "a_iIndex < m_iMeshCount", "TASSERT");
	// The assertion looks at the upper bound alone; this test also turns away negative indices.
	if (a_iIndex < 0 || a_iIndex >= m_iMeshCount) return TNULL;
	return m_ppMeshes[a_iIndex];
}

TModel::TModel()
	: m_uiFlags(0), m_iInstanceCount(0), m_iLODCount(1), m_fHeaderValue(-1.0f), m_pSkeleton(TNULL),
	  m_pCollision(TNULL), m_pVRB(TNULL), m_bOwnsVRB(TTRUE), m_szName("unknown"), m_pAssetRecord(TNULL)
{
	// The table has one entry fewer than there are levels, hence the bound MAX_LODS - 1.
	for (TINT i = 0; i < MAX_LODS - 1; i++) m_afLODDistances[i] = DEFAULT_LOD_DISTANCES[i];
}

TModel::~TModel()
{
	TASSERT_SITE(m_pVRB == TNULL, "TNULL == m_pVRB", "TASSERT");
	if (m_oResource.IsValid())
	{
		// Unlinking compares resource ids and reaches the neighbours through handles, so it must
		// come before the resource is destroyed.
		if (TModelManager::GetSingleton() != TNULL) TModelManager::GetSingleton()->RemoveModel(this);
		m_oResource.DestroyResource();
	}
	m_pNextModel.Release();
	m_pPrevModel.Release();
}

void TModel::RegisterResource(const TCHAR* a_szName)
{
	m_oResource.Create(a_szName, this, &TModel::OnResourceReload, this);
	// The manager links models by handle, so the model can be added only once Create has given it
	// an id. A model whose registration fails stays out of the list.
	if (m_oResource.IsValid() && TModelManager::GetSingleton() != TNULL) TModelManager::GetSingleton()->AddModel(this);
}

TBOOL TModel::LoadVRB()
{
	TModelSkeletonHeader* pSkeletonHeader = SymbolOf<TModelSkeletonHeader>(m_pVRB, "SkeletonHeader");
	TSkeleton* pSkeleton = SymbolOf<TSkeleton>(m_pVRB, "Skeleton");
	TModelCollision* pCollision = SymbolOf<TModelCollision>(m_pVRB, "Collision");
	// A bad header is dropped rather than failing the load: SetSkeleton returns at once for null,
	// and the model loads without a skeleton.
	if (pSkeletonHeader != TNULL && !IsSoundSkeletonHeader(m_pVRB, pSkeletonHeader))
	{
		TASSERT_MSG(TFALSE, "a model's skeleton header lies outside its container");
		pSkeletonHeader = TNULL;
	}
	if (pSkeleton != TNULL && !TVRBSpan::IsRecord(m_pVRB, pSkeleton, sizeof(TSkeleton))) pSkeleton = TNULL;
	if (pCollision != TNULL && !IsSoundCollision(m_pVRB, pCollision))
	{
		TASSERT_MSG(TFALSE, "a model's collision block lies outside its container");
		pCollision = TNULL;
	}
	// Skeleton and collision are bound before the callback runs, so the callback receives a model
	// that already has both.
	SetSkeleton(pSkeletonHeader, pSkeleton, TTRUE);
	SetCollision(pCollision);

	TASSERT_SITE(sm_pVRBLoadCallback != TNULL, "TNULL != sm_pVRBLoadCallback", "TASSERT");
	// A missing callback counts as a failed load. The container stays held and FLAG_LOADED is not
	// set, so UnloadVRB is still needed before the model is destroyed.
	if (sm_pVRBLoadCallback == TNULL || !sm_pVRBLoadCallback(m_pVRB, this))
	{
		TASSERT_SITE(TFALSE, "!\"Failed To Load Model VRB\"", "TASSERT");
		return TFALSE;
	}
	SetFlag(FLAG_LOADED, TTRUE);
	return TTRUE;
}

TBOOL TModel::LoadVRB(const TCHAR* a_szFileName)
{
	if (m_pVRB != TNULL && m_bOwnsVRB) delete m_pVRB;
	m_pVRB = new TVRB();
	// When reading fails the new container object remains in m_pVRB, and UnloadVRB is what frees
	// it.
	if (m_pVRB->Load(a_szFileName, 0) != TVRB::ERROR_OK) return TFALSE;
	return LoadVRB();
}

TBOOL TModel::LoadVRB(TFile* a_pFile)
{
	if (m_pVRB != TNULL && m_bOwnsVRB) delete m_pVRB;
	m_pVRB = new TVRB();
	if (m_pVRB->LoadFromFile(a_pFile) != TVRB::ERROR_OK) return TFALSE;
	return LoadVRB();
}

TBOOL TModel::LoadVRB(TVRB* a_pVRB, TBOOL a_bOwnVRB)
{
	// With a_bOwnVRB false the caller keeps the container and must keep it alive while the model
	// is bound, because the skeleton and collision pointers lead into it.
	m_pVRB = a_pVRB;
	m_bOwnsVRB = a_bOwnVRB;
	return LoadVRB();
}

void TModel::UnloadVRB(TBOOL a_bFree)
{
	if (m_pVRB != TNULL)
	{
		// The container is freed only when the caller asks for it and the model owns it; otherwise
		// the model just lets go of the pointer.
		if (a_bFree && m_bOwnsVRB)
		{
			m_pVRB->Close();
			delete m_pVRB;
		}
		m_pVRB = TNULL;
	}
	SetFlag(FLAG_LOADED, TFALSE);
	m_pCollision = TNULL;
	m_pSkeleton = TNULL;
}

void* TModel::OnResourceReload(void* a_pModel, TVRB* a_pVRB, TBOOL a_bLoad)
{
	// A destroy request changes nothing in the model and returns null in place of the data.
	if (!a_bLoad) return TNULL;
	TModel* pModel = static_cast<TModel*>(a_pModel);
	TRenderDX11* pRender = TObject::DynamicCast<TRenderDX11>(TRender::GetSingleton());
	// A frame still being rendered may use the current bindings, so rendering has to end before
	// they are replaced.
	if (pRender != TNULL) pRender->WaitForEndOfRender();
	// LoadVRB sets this flag only on success, so clearing it first leaves the model marked as not
	// loaded when the new container cannot be bound.
	pModel->SetFlag(FLAG_LOADED, TFALSE);
	pModel->m_pVRB = a_pVRB;
	pModel->m_bOwnsVRB = TTRUE;
	pModel->m_pCollision = TNULL;
	// SetSkeleton asserts that no skeleton is bound, and a new container without one must not
	// leave the old pointer behind.
	pModel->m_pSkeleton = TNULL;
	pModel->LoadVRB();
	return pModel;
}

void TModel::SetSkeleton(const TModelSkeletonHeader* a_pSkeletonHeader, TSkeleton* a_pSkeleton,
                         TBOOL a_bCreateLibraryInstance)
{
	// Without a header the current skeleton is left as it is, even if a_pSkeleton is given.
	if (a_pSkeletonHeader == TNULL) return;
	TASSERT_SITE(m_pSkeleton == TNULL, "TNULL == m_pSkeleton", "TASSERT");
	m_pSkeleton = a_pSkeleton;
	if (a_pSkeleton == TNULL) return;
	TRender* pRender = TRender::GetSingleton();
	TKeyframeLibraryManager* pLibraries = pRender != TNULL ? pRender->GetKeyframeLibraryManager() : TNULL;
	// Until a model binds it, the skeleton's instance holds what its file held; the model's
	// destruction releases it.
	TKeyframeLibraryInstance& rInstance = a_pSkeleton->GetKeyLibraryInstance();
	// The library pointer in the instance may be leftover file data, so it is kept only if the
	// manager recognises it as a library it holds.
	if (pLibraries == TNULL || !pLibraries->Holds(rInstance.GetLibrary())) rInstance.Forget();
	if (!a_bCreateLibraryInstance || a_pSkeletonHeader->m_szKeyLibraryName.Get() == TNULL) return;
	const TCHAR* szLibrary = a_pSkeletonHeader->m_szKeyLibraryName.Get();
	TKeyframeLibrary* pLibrary = pLibraries != TNULL ? pLibraries->GetLibrary(szLibrary) : TNULL;
	// A missing library is reported only when there is a manager to ask; without one the library
	// is simply null.
	if (pLibraries != TNULL && pLibrary == TNULL)
		TMissingAssets::Report(TMissingAssets::KIND_ANIMATION_LIBRARY, szLibrary, __FILE__, "the skeleton stays unbound");
	// A library that is missing, or a window outside it, leaves the skeleton unbound.
	rInstance.Create(
	    pLibrary, TINT(a_pSkeletonHeader->m_uiTKeyCount), TINT(a_pSkeletonHeader->m_uiQKeyCount),
	    TINT(a_pSkeletonHeader->m_uiSKeyCount), TINT(a_pSkeletonHeader->m_uiFirstTKey),
	    TINT(a_pSkeletonHeader->m_uiFirstQKey), TINT(a_pSkeletonHeader->m_uiFirstSKey));
}

TModelLOD& TModel::GetLOD(TINT a_iLODLevel)
{
	TASSERT_SITE(a_iLODLevel < m_iLODCount, "a_iLODLevel < m_iLODCount", "TASSERT");
	if (a_iLODLevel < 0) return m_aLODs[0];
	// The clamp uses the array size, not the LOD count: in a model of two levels, 3 still gives
	// slot 3, while 7 gives slot 4.
	return m_aLODs[a_iLODLevel < MAX_LODS ? a_iLODLevel : MAX_LODS - 1];
}

void TModel::SetLODCount(TINT a_iCount)
{
	TASSERT_MSG(a_iCount >= 1 && a_iCount <= MAX_LODS, "a model has 1 to 5 levels of detail");
	// At least one level always remains, so slot 0 is valid and a count - 1 taken as the coarsest
	// level is never negative.
	m_iLODCount = a_iCount < 1 ? 1 : (a_iCount > MAX_LODS ? MAX_LODS : a_iCount);
}

TFLOAT TModel::GetLODDistance(TINT a_iLODLevel) const
{
	TASSERT_SITE(a_iLODLevel > 0 && a_iLODLevel < m_iLODCount, "a_iLODLevel > 0 && a_iLODLevel < m_iLODCount",
	             "TASSERT");
	// Level n is stored in entry n - 1: level 3 reads entry 2, which is 40 by default.
	if (a_iLODLevel < 1 || a_iLODLevel >= MAX_LODS) return m_afLODDistances[0];
	return m_afLODDistances[a_iLODLevel - 1];
}

void TModel::SetLODDistance(TINT a_iLODLevel, TFLOAT a_fDistance)
{
	TASSERT_SITE(a_iLODLevel > 0 && a_iLODLevel < MAX_LODS, "a_iLODLevel > 0 && a_iLODLevel < MAX_LODS", "TASSERT");
	// The limit is the table and not the LOD count, so distances can be set before SetLODCount.
	if (a_iLODLevel > 0 && a_iLODLevel < MAX_LODS) m_afLODDistances[a_iLODLevel - 1] = a_fDistance;
}

TINT TModel::GetNumCollisionModels() const
{
	// Zero for a model without collision also makes GetCollisionModel refuse each index before it
	// dereferences the null block.
	return m_pCollision != TNULL ? m_pCollision->m_iNumCollisionModels : 0;
}

TModelCollisionModel* TModel::GetCollisionModel(TINT a_iIndex) const
{
	const TINT iCount = GetNumCollisionModels();
	TASSERT_SITE(a_iIndex >= 0 && a_iIndex < iCount,
	             "a_iIndex >= 0 && a_iIndex < m_pCollision->m_iNumCollisionModels", "TASSERT");
	if (a_iIndex < 0 || a_iIndex >= iCount) return TNULL;
	return &m_pCollision->m_pCollisionModels.Get()[a_iIndex];
}

TModelInstance* TModel::CreateInstance()
{
	TModelInstance* pInstance = sm_pInstanceAllocator != TNULL ? new (sm_pInstanceAllocator) TModelInstance(GetHandle())
	                                                           : new TModelInstance(GetHandle());
	if (m_pSkeleton != TNULL)
	{
		// The skeleton instance is made after the model instance, so its failure has to undo the
		// latter.
		TSkeletonInstance* pSkeletonInstance = m_pSkeleton->CreateInstance(TTRUE);
		if (pSkeletonInstance == TNULL)
		{
			// The instance's destructor uncounts it, so count it first.
			m_iInstanceCount++;
			delete pInstance;
			return TNULL;
		}
		pInstance->SetSkeletonInstance(pSkeletonInstance);
	}
	// The count is raised here and not in the instance's constructor, while the instance's
	// destructor lowers it. Code that constructs a TModelInstance directly has to keep the balance
	// itself.
	m_iInstanceCount++;
	return pInstance;
}

void TModel::SetFlag(TUINT32 a_uiFlag, TBOOL a_bSet)
{
	// The mask may hold several bits; bits outside it keep their value.
	m_uiFlags = a_bSet ? (m_uiFlags | a_uiFlag) : (m_uiFlags & ~a_uiFlag);
}

} // namespace Varen
