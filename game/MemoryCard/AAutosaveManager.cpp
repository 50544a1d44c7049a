/*
 * Runs an autosave from start to finish inside one call: check, back up the slot, mark it used,
 * save, then handle the result. Each started save ends in OnAutosaveResult, so the state returns
 * to idle on success and failure alike. The slot is edited in place in the application's save
 * data, which is why a failure has to copy the backup over it.
 */
#include "game/MemoryCard/AAutosaveManager.h"

#include "engine/Core/TDebug.h"
#include "game/App/AApplication.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/MemoryCard/SaveLoad.h"
#include "game/Movie/AMoviePlayer.h"

namespace {

// The slot of the application's current save slot; null without an application or its image.
EnSaveData::SaveGameSlot* ApplicationSlot()
{
	AApplication* pApplication = AGameStateServices::GetApplication();
	EnSaveData* pSaveData = pApplication != TNULL ? pApplication->GetSaveData() : TNULL;
	return pSaveData != TNULL ? pSaveData->GetSlot(pApplication->GetCurrentSaveSlot()) : TNULL;
}

} // namespace

AAutosaveManager::AAutosaveManager() : m_eState(STATE_Idle), m_bEnabled(TTRUE), m_pAutosaveState(TNULL)
{
}

AAutosaveManager::~AAutosaveManager()
{
	TASSERT(STATE_Idle == m_eState);
}

EnSaveData::SaveGameSlot* AAutosaveManager::GetCurrentSlot()
{
	APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton();
	if (pProfiles == TNULL || pProfiles->GetCurrentProfile() == TNULL) return TNULL;
	return ApplicationSlot();
}

void AAutosaveManager::TriggerAutosave()
{
	const TBOOL bMoviePlaying = AMoviePlayer::IsPlaying();
	TASSERT_SITE(!bMoviePlaying, "TFALSE == AMoviePlayer::GetSingleton()->IsMoviePlaying()",
	             "Autosave triggered while movie is playing!");
	TASSERT_MSG(STATE_Idle == m_eState, "Autosave already in progress! Separate autosave triggers more.");
	TASSERT(TNULL == m_pAutosaveState);
	if (!m_bEnabled || bMoviePlaying || m_eState != STATE_Idle) return;
	// Without a current profile there is nothing of the player's to save, and no slot that may
	// be marked used.
	EnSaveData::SaveGameSlot* pSlot = GetCurrentSlot();
	if (pSlot == TNULL) return;

	m_eState = STATE_Saving;
	// The copy is taken before the used mark is set, so a failed first save leaves the slot unused
	// again.
	m_oBackupSlot = *pSlot;
	pSlot->m_bUsedSlot = 1;

	SaveLoad* pSaveLoad = SaveLoad::GetInstance();
	if (pSaveLoad == TNULL) {
		OnAutosaveResult(SaveLoad::RESULT_FAILED);
		return;
	}
	if (!pSaveLoad->IsSavingEnabled()) {
		// Saving that is switched off counts as success: no save is started, but the slot keeps
		// its used mark.
		OnAutosaveResult(SaveLoad::RESULT_OK);
		return;
	}
	pSaveLoad->Save(0);
	pSaveLoad->Update(0.0f);
	// The result is read after a single Update, so the save must be complete by then.
	OnAutosaveResult(pSaveLoad->GetResult());
}

void AAutosaveManager::OnAutosaveResult(TINT a_iResult)
{
	m_eState = STATE_Idle;
	if (a_iResult != SaveLoad::RESULT_OK) RestoreBackup();
}

void AAutosaveManager::RestoreBackup()
{
	// The slot is looked up again, so the application's save slot must not change between backup
	// and restore.
	if (EnSaveData::SaveGameSlot* pSlot = ApplicationSlot()) *pSlot = m_oBackupSlot;
}

void AAutosaveManager::Update(TFLOAT)
{
}
