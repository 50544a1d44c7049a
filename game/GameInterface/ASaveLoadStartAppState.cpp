#include "game/GameInterface/ASaveLoadStartAppState.h"

#include <cstring>

#include "engine/Core/TMemory.h"
#include "game/GameInterface/AFrontEndMovieState.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Memory/AMemory.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/Options/AOptions.h"

TDEFINE_CLASS(ASaveLoadStartAppState, AGameState);

ASaveLoadStartAppState::ASaveLoadStartAppState() : m_bHasBackup(TFALSE)
{
	memset(m_auiBackup, 0, sizeof(m_auiBackup));
}

void ASaveLoadStartAppState::OnInsertion()
{
	AGameStateServices& rServices = AGameStateServices::Get();
	rServices.CreateScene("black.xur", TNULL);
	const TUINT8* pSaveBuffer = rServices.GetSaveBuffer();
	m_bHasBackup = pSaveBuffer != TNULL;
	if (m_bHasBackup) memcpy(m_auiBackup, pSaveBuffer, sizeof(m_auiBackup));
	rServices.StartSaveLoad();
	// Not built yet: the pointer cursor is disabled.
}

TINT ASaveLoadStartAppState::OnUpdate(TFLOAT a_fDeltaTime)
{
	AGameStateServices& rServices = AGameStateServices::Get();
	TINT iResult = rServices.GetSaveLoadResult();
	if (iResult == RESULT_Pending) {
		AGameState::OnUpdate(a_fDeltaTime);
		return 0;
	}
	// A failed load leaves the save buffer exactly as it was before.
	TUINT8* pSaveBuffer = rServices.GetSaveBuffer();
	if (iResult != RESULT_Loaded && m_bHasBackup && pSaveBuffer != TNULL)
		memcpy(pSaveBuffer, m_auiBackup, sizeof(m_auiBackup));
	if (APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton()) {
		for (TINT i = 0; i < SAVEGAME_SLOT_COUNT; i++) {
			if (!rServices.IsSaveSlotUsed(i)) pProfiles->ClearProfileInUse(i);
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
