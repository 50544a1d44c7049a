/*
 * Loads named symbol containers on demand and drops them again when their last reference is
 * released. Find on the manager is the way in: it matches the name and calls Load if the file is
 * not open. Find does not count a reference; holders pair AddRef with ReleaseResource. An unloaded
 * resource stays registered, so a later Find opens it again.
 */
#include "game/Entities/AVRBResource.h"

#include <strings.h>

#include "engine/Core/TDebug.h"
#include "engine/Varen/TUtil.h"

using namespace Varen;

namespace {
constexpr const TCHAR* MAIN_SYMBOL = "Main";
}

AVRBResource::AVRBResource(const TCHAR* a_szName, const TCHAR* a_szFolder, TBOOL a_bReloadable)
    : m_iRefCount(0), m_strName(a_szName), m_strFolder(a_szFolder), m_bLoaded(TFALSE), m_pMain(TNULL),
      m_bReloadable(a_bReloadable)
{
}

TBOOL AVRBResource::Load()
{
	if (m_bLoaded) Unload();
	TString8 strPath(m_strFolder);
	strPath += "/";
	strPath += GetFileName();
	const TINT eRes = m_oVRB.Load(strPath, 0);
	TASSERT(TVRB::ERROR_OK == eRes);
	if (eRes != TVRB::ERROR_OK) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Resource '%s' could not be loaded from '%s' (error %d)", static_cast<const TCHAR*>(m_strName),
		           static_cast<const TCHAR*>(strPath), eRes);
		m_oVRB.Close();
		return TFALSE;
	}
	m_bLoaded = TTRUE;
	// The main symbol is looked up anew at each load, because the previous pointer belonged to the
	// container that was closed.
	m_pMain = m_oVRB.GetSymbol(MAIN_SYMBOL);
	return TTRUE;
}

void* AVRBResource::GetSymbol(const TCHAR* a_szName) const
{
	if (!m_bLoaded) return TNULL;
	return a_szName != TNULL ? m_oVRB.GetSymbol(a_szName) : m_pMain;
}

void AVRBResource::Unload()
{
	m_oVRB.Close();
	m_bLoaded = TFALSE;
	m_pMain = TNULL;
}

TBOOL AVRBResource::Release()
{
	TASSERT(m_iRefCount >= 1);
	// A count of 0 is refused rather than made negative, and the false result keeps
	// ReleaseResource from unloading.
	if (m_iRefCount < 1) return TFALSE;
	m_iRefCount--;
	return TTRUE;
}

AVRBResourceManager::~AVRBResourceManager()
{
	for (TINT i = 0; i <= m_iStackIndex; i++) delete m_apResources[i];
}

TBOOL AVRBResourceManager::Add(AVRBResource* a_pResource)
{
	TASSERT(m_iStackIndex + 1 < MAX_RESOURCES);
	// m_iStackIndex is the last used entry, -1 when empty. At 127 all 128 entries are taken and
	// the next resource is refused.
	if (m_iStackIndex + 1 >= MAX_RESOURCES) {
		delete a_pResource;
		return TFALSE;
	}
	m_apResources[++m_iStackIndex] = a_pResource;
	return TTRUE;
}

AVRBResource* AVRBResourceManager::Find(const TCHAR* a_szName)
{
	for (TINT i = 0; i <= m_iStackIndex; i++) {
		AVRBResource* pResource = m_apResources[i];
		if (strcasecmp(pResource->GetName(), a_szName) != 0) continue;
		// The search ends at the first matching name even if its load fails; a later entry of the
		// same name is not tried.
		if (!pResource->IsLoaded() && !pResource->Load()) return TNULL;
		return pResource;
	}
	return TNULL;
}

void AVRBResourceManager::ReloadAll()
{
	for (TINT i = 0; i <= m_iStackIndex; i++) {
		// A resource whose reload fails is left unloaded, and the next Find tries it again.
		if (m_apResources[i]->IsLoaded() && m_apResources[i]->IsReloadable()) m_apResources[i]->Load();
	}
}

void AVRBResourceManager::ReleaseResource(AVRBResource* a_pResource)
{
	if (a_pResource->Release() && a_pResource->GetRefCount() == 0) a_pResource->Unload();
}
