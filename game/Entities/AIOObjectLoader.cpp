/*
 * Turns a level's object records into live entities. CreateForLevel drops the earlier loader, then
 * makes a new one that outlives the call, because the entities keep using its container. The
 * templates are loaded before the first entity is initialised, and only when at least one record
 * names one.
 */
#include "game/Entities/AIOObjectLoader.h"

#include <cstdio>

#include "engine/File/TVRBSpan.h"
#include "engine/Varen/TUtil.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AIOData.h"
#include "game/Entities/AIOEntity.h"
#include "game/Entities/AIOTemplateManager.h"

using Varen::TUtil;
using Varen::TVRB;
using Varen::TVRBSpan;

AIOObjectLoader::AIOObjectLoader() : m_pTemplates(TNULL) {}

AIOObjectLoader::~AIOObjectLoader()
{
	delete m_pTemplates;
}

TINT AIOObjectLoader::CreateForLevel()
{
	Release();
	const ACurrentLevelInformation* pLevel = ACurrentLevelInformation::GetSingleton();
	const TCHAR* szFolder = (pLevel != TNULL && pLevel->GetLevel() != TNULL) ? pLevel->GetLevel()->m_directory.Get() : TNULL;
	if (szFolder == TNULL) return 0;
	// The pointer is not kept here; Release finds the loader again through GetSingleton.
	return (new AIOObjectLoader)->CreateObjects(szFolder);
}

void AIOObjectLoader::Release()
{
	delete GetSingleton();
}

TINT AIOObjectLoader::CreateObjects(const TCHAR* a_szLevelFolder)
{
	TCHAR szPath[PATH_SIZE];
	const TINT iLength = std::snprintf(szPath, sizeof(szPath), "data/%s/%s", a_szLevelFolder, OBJECTS_FILE);
	// snprintf returns the length the whole path needs, so PATH_SIZE or more means it was cut off:
	// 255 characters still pass, 256 do not.
	if (!TVRBSpan::IsContainedPath(a_szLevelFolder) || iLength < 0 || iLength >= PATH_SIZE) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "IO objects: the level folder '%s' gives no usable path", a_szLevelFolder);
		return 0;
	}
	if (m_oObjects.Load(szPath, 0) != TVRB::ERROR_OK) {
		TUtil::Log("IO objects: no '%s': the level has no IO entities", szPath);
		return 0;
	}
	const AIOObjectList* pList = AIOData::FindObjects(&m_oObjects);
	AEntityFactory* pFactory = AEntityFactory::GetSingleton();
	if (pList == TNULL || pFactory == TNULL) return 0;
	const AIOObjectRecord* pRecords = pList->records.Get();
	for (TINT i = 0; i < pList->numRecords; i++) {
		if (pRecords[i].templateName.Get() != TNULL) {
			LoadTemplates();
			break;
		}
	}
	for (TINT i = 0; i < pList->numRecords; i++) {
		AIOEntity* pEntity = new AIOEntity;
		pEntity->InitFromObjectRecord(&pRecords[i], &m_oObjects);
		pEntity->OnCreate();
		pFactory->AddEntity(pEntity);
		if (AEntityHash* pHash = AEntityHash::GetSingleton()) pHash->Insert(*pEntity);
	}
	return pList->numRecords;
}

void AIOObjectLoader::LoadTemplates()
{
	AIOTemplateManager* pTemplates = AIOTemplateManager::GetSingleton();
	// Only a manager made here is remembered in m_pTemplates, so the destructor leaves one that
	// already existed alone.
	if (pTemplates == TNULL) pTemplates = m_pTemplates = new AIOTemplateManager;
	pTemplates->LoadTemplates(TEMPLATES_FILE);
}
