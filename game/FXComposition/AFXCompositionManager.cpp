/*
 * Keeps one FX container at a time and a list of nodes that point at the live instances. A
 * container comes either from Load, whose streaming job is taken over by PollLoad or Update once
 * finished, or from LoadFromLevel, which only borrows the level's block. A reload is spread over
 * several updates: the instances let go of their data, the old container is dropped, the same file
 * is streamed again, and the instances then bind by name.
 */
#include "game/FXComposition/AFXCompositionManager.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/Console/AConsoleState.h"
#include "game/FXComposition/AFXCompositionInstance.h"

using namespace Varen;

namespace {

constexpr TINT MAX_PATH_LENGTH = 1024;
const TCHAR FXDATA_SYMBOL[] = "FXData";

} // namespace

AFXCompositionManager::AFXCompositionManager()
    : m_pJob(TNULL), m_pFXContainer(TNULL), m_bOwnsContainer(TFALSE), m_pFXDataList(TNULL), m_bReloading(TFALSE),
      m_bReloadRequested(TFALSE)
{
	AConsoleState::RegisterCommand("fx_reload", &AFXCompositionManager::OnReloadCommand);
}

AFXCompositionManager::~AFXCompositionManager()
{
	m_pFXDataList = TNULL;
	if (m_pJob != TNULL && !m_pJob->IsFinished()) {
		// The worker still fills the container: it is left to the streaming system's end.
		m_bOwnsContainer = TFALSE;
	}
	DropContainer();
	while (!m_lInstances.IsEmpty()) delete m_lInstances.Front();
	m_strFileName = "";
	AConsoleState::UnregisterCommand(&AFXCompositionManager::OnReloadCommand);
}

// Deletes only a container the manager owns; a borrowed level block is merely forgotten. Instances
// point into the container's records, so they must have let go before it is dropped.
void AFXCompositionManager::DropContainer()
{
	if (m_bOwnsContainer) delete m_pFXContainer;
	m_pFXContainer = TNULL;
	m_bOwnsContainer = TFALSE;
}

TBOOL AFXCompositionManager::Load(const TCHAR* a_szPath)
{
	TASSERT(TNULL == m_pFXDataList);
	AAssetStreaming* pStreaming = AAssetStreaming::GetSingleton();
	AAssetStreaming::Job* pJob = pStreaming != TNULL ? pStreaming->NewJob() : TNULL;
	if (pJob == TNULL) return TFALSE;
	DropContainer();
	m_pFXContainer = new TVRB;
	pJob->Init(m_pFXContainer, a_szPath);
	pStreaming->QueueJob(pJob);
	m_pJob = pJob;
	m_bOwnsContainer = TTRUE;
	// The pointer comparison keeps the string from being assigned from its own buffer.
	if (m_strFileName.GetString() != a_szPath) m_strFileName = a_szPath;
	return TTRUE;
}

TBOOL AFXCompositionManager::LoadFromLevel(TINT a_iDataBlock)
{
	ACurrentLevelInformation* pLevel = ACurrentLevelInformation::GetSingleton();
	if (pLevel == TNULL) return TFALSE;
	DropContainer();
	m_pFXContainer = pLevel->GetDataBlock(a_iDataBlock);
	m_bOwnsContainer = TFALSE;
	m_pFXDataList = m_pFXContainer != TNULL ? m_pFXContainer->GetSymbol(FXDATA_SYMBOL) : TNULL;
	if (m_pFXDataList == TNULL) return TFALSE;
	// The path is remembered so that "fx_reload" can stream the same file; the container is then
	// the manager's own instead of the level's.
	TCHAR szPath[MAX_PATH_LENGTH];
	if (pLevel->GetDataBlockPath(a_iDataBlock, szPath, MAX_PATH_LENGTH)) m_strFileName = szPath;
	return TTRUE;
}

TBOOL AFXCompositionManager::TakeJobContainer()
{
	m_pFXContainer = m_pJob->GetVRB();
	m_pFXDataList = m_pFXContainer != TNULL ? m_pFXContainer->GetSymbol(FXDATA_SYMBOL) : TNULL;
	AAssetStreaming::GetSingleton()->FreeJob(m_pJob);
	m_pJob = TNULL;
	TASSERT_MSG(m_pFXDataList != TNULL, "the FX container holds no FXData");
	// Load already set the ownership flag, so this deletes the useless container.
	if (m_pFXDataList == TNULL) DropContainer();
	return m_pFXDataList != TNULL;
}

TBOOL AFXCompositionManager::PollLoad()
{
	if (m_pJob == TNULL) return TTRUE;
	if (!m_pJob->IsFinished()) return TFALSE;
	TakeJobContainer();
	return TTRUE;
}

void AFXCompositionManager::Unload()
{
	m_pFXDataList = TNULL;
	DropContainer();
	while (!m_lInstances.IsEmpty()) delete m_lInstances.Front();
	m_strFileName = "";
}

TBOOL AFXCompositionManager::HasComposition(const TCHAR* a_szName) const
{
	// While a job streams, the container already exists but the data list is still null, so both
	// are tested before a symbol is looked up.
	return m_pFXContainer != TNULL && m_pFXDataList != TNULL && m_pFXContainer->GetSymbol(a_szName) != TNULL;
}

AFXCompositionManager::AFXInstanceNode* AFXCompositionManager::FindNode(const AFXCompositionInstance* a_pInstance) const
{
	for (T2DList<AFXInstanceNode>::Iterator it = m_lInstances.Begin(); it != m_lInstances.End(); ++it) {
		if (it.Get()->m_pInstance == a_pInstance) return it.Get();
	}
	return TNULL;
}

void AFXCompositionManager::RegisterInstance(AFXCompositionInstance* a_pInstance)
{
	// Registering twice leaves one node, moved to the back of the list.
	delete FindNode(a_pInstance);
	m_lInstances.PushBack(new AFXInstanceNode(a_pInstance));
}

void AFXCompositionManager::UnregisterInstance(AFXCompositionInstance* a_pInstance)
{
	delete FindNode(a_pInstance);
}

void AFXCompositionManager::ReloadInstances()
{
	for (T2DList<AFXInstanceNode>::Iterator it = m_lInstances.Begin(); it != m_lInstances.End(); ++it)
		it.Get()->m_pInstance->Reload();
}

void AFXCompositionManager::OnReloadCommand(const TString8*, TINT)
{
	// Only notes the request; Update does the work. A request made during a reload stays set and
	// is served after it.
	if (AFXCompositionManager* pManager = GetSingleton()) pManager->m_bReloadRequested = TTRUE;
}

void AFXCompositionManager::Update(TFLOAT)
{
	if (m_bReloading) {
		// PollLoad may have taken the job already; a null job therefore counts as loaded.
		if (m_pJob != TNULL) {
			if (!m_pJob->IsFinished()) return;
			TakeJobContainer();
		}
		ReloadInstances();
		m_bReloading = TFALSE;
		return;
	}
	if (m_pJob != TNULL || m_strFileName.Length() == 0 || !m_bReloadRequested) return;
	// Destroy comes before DropContainer because the instances hold pointers into the container;
	// they keep their names for the later Reload.
	for (T2DList<AFXInstanceNode>::Iterator it = m_lInstances.Begin(); it != m_lInstances.End(); ++it)
		it.Get()->m_pInstance->Destroy();
	m_pFXDataList = TNULL;
	DropContainer();
	const TString8 strFileName(m_strFileName);
	Load(strFileName.GetString());
	m_bReloading = TTRUE;
	m_bReloadRequested = TFALSE;
}
