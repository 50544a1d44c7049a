/*
 * Starts the save load on insertion and polls its result once per update, running only the base
 * update while there is none. When a result arrives, one update settles the save buffer, the
 * profiles, the options and the scenes in that order and returns 1. Removal then pushes the movie
 * state.
 */
#include "game/GameInterface/ASaveLoadStartAppState.h"

#include "engine/Core/TMemory.h"
#include "game/App/AApplication.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameInterface/AFrontEndMovieState.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Memory/AMemory.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/MemoryCard/SaveLoad.h"
#include "game/Options/AOptions.h"

TDEFINE_CLASS(ASaveLoadStartAppState, AGameState);

namespace {

// Null when there is no application, so callers test the result before using it.
EnSaveData* GetApplicationSaveData()
{
	AApplication* pApplication = AGameStateServices::GetApplication();
	return pApplication != TNULL ? pApplication->GetSaveData() : TNULL;
}

} // namespace

ASaveLoadStartAppState::ASaveLoadStartAppState() : m_bHasBackup(TFALSE)
{
}

void ASaveLoadStartAppState::OnInsertion()
{
	AGameStateServices& rServices = AGameStateServices::Get();
	rServices.CreateScene("black.xur", TNULL);
	const EnSaveData* pSaveData = GetApplicationSaveData();
	m_bHasBackup = pSaveData != TNULL;
	// The copy has to be taken before LoadAtStart below, because the load may change the buffer.
	if (m_bHasBackup) m_oBackup.CopyFrom(*pSaveData);
	if (SaveLoad* pSaveLoad = SaveLoad::GetInstance()) pSaveLoad->LoadAtStart();
	if (AGUIManager* pGUIManager = AGUIManager::GetSingleton()) pGUIManager->EnableCursors(TFALSE, TFALSE);
}

TINT ASaveLoadStartAppState::OnUpdate(TFLOAT a_fDeltaTime)
{
	// Without the save/load object nothing can load: as a failed load.
	SaveLoad* pSaveLoad = SaveLoad::GetInstance();
	TINT iResult = pSaveLoad != TNULL ? pSaveLoad->GetResult() : SaveLoad::RESULT_FAILED;
	if (iResult == SaveLoad::RESULT_NONE) {
		AGameState::OnUpdate(a_fDeltaTime);
		return 0;
	}
	// A failed load leaves the save buffer exactly as it was before.
	EnSaveData* pSaveData = GetApplicationSaveData();
	// The buffer is restored before the loop below reads its slots, so profiles are judged by the
	// data that remains.
	if (iResult != SaveLoad::RESULT_OK && m_bHasBackup && pSaveData != TNULL) pSaveData->CopyFrom(m_oBackup);
	AGameStateServices& rServices = AGameStateServices::Get();
	if (APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton()) {
		for (TINT i = 0; i < EnSaveData::SAVEGAME_SLOT_COUNT; i++) {
			// Without a save buffer every slot counts as unused, and the in-use mark of each
			// profile is cleared.
			if (pSaveData == TNULL || !pSaveData->GetSlot(i)->IsUsed()) pProfiles->ClearProfileInUse(i);
		}
	}
	if (AOptions* pOptions = AOptions::GetSingleton()) pOptions->Apply(TFALSE);
	rServices.DestroyAllScenes();
	return 1;
}

void ASaveLoadStartAppState::OnRemoval()
{
	AGameState::OnRemoval();
	AGameStateController::GetSingleton()->PushState(new (AMemory::GetPool(AMemory::POOL_FrequentAllocations))
	                                                    AFrontEndMovieState);
}
