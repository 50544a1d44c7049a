/*
 * Points the profiles at the slots of the live save data and answers the achievements' progress
 * query from the current one. The current index is the shared state: SetCurrentSaveSlot sets it,
 * and the naming and query methods go through it, doing nothing or returning empty or false when
 * it names no profile. Changes reach the save data directly, because a profile holds a pointer
 * into its slot and no copy.
 */
#include "game/MemoryCard/APlayerProfileManager.h"

#include "engine/Core/TDebug.h"
#include "game/App/AApplication.h"
#include "game/GameInterface/AGameStateServices.h"

TDEFINE_CLASS(APlayerProfileManager, TObject);

namespace {

static_assert(AAchievements::NUM_STORY_LEVELS == EnSaveData::STORY_LEVEL_COUNT &&
              AAchievements::NUM_SPRINT_LEVELS == EnSaveData::SPRINT_LEVEL_COUNT);
// The achievements' gold is rank 4 and their first feat the top paint medal.
static_assert(TUINT32(AAchievements::LEVEL_GOLD) == TUINT32(EnSaveData::RANK_4));
// QueryProgress hands over the medal words unchanged, so both sides must agree on these bits.
static_assert(1u << AAchievements::LEVEL_FIRST_FEAT_BIT == EnSaveData::MEDAL_Paint100);

EnSaveData* ApplicationSaveData()
{
	AApplication* pApplication = AGameStateServices::GetApplication();
	return pApplication != TNULL ? pApplication->GetSaveData() : TNULL;
}

} // namespace

APlayerProfileManager::APlayerProfileManager() : APlayerProfileManager(ApplicationSaveData()) {}

APlayerProfileManager::APlayerProfileManager(EnSaveData* a_pSaveData) : m_iCurrentProfile(NO_PROFILE)
{
	for (TINT i = 0; i < AAchievements::NUM_PROGRESS_LEVELS; i++) {
		m_aucCompletion[i] = 0;
		m_auiLevelFlags[i] = 0;
	}
	Bind(a_pSaveData);
	AAchievements::SetProgressQuery(&QueryProgress);
}

APlayerProfileManager::~APlayerProfileManager()
{
	// The query is a static function that would stay installed after the manager is gone, so it is
	// withdrawn here.
	AAchievements::SetProgressQuery(TNULL);
}

void APlayerProfileManager::Bind(EnSaveData* a_pSaveData)
{
	TASSERT(a_pSaveData != TNULL);
	// Without save data the profiles stay unbound, and GetProfile then gives null for each of
	// them.
	if (a_pSaveData == TNULL) return;
	for (TINT i = 0; i < NUMPROFILES; i++) {
		TASSERT(i >= 0 && i < EnSaveData::SAVEGAME_SLOT_COUNT);
		m_aProfiles[i].SetData(&a_pSaveData->GetSlot(i)->m_oData);
	}
}

void APlayerProfileManager::SetCurrentSaveSlot(TINT a_iSlot)
{
	m_iCurrentProfile = a_iSlot;
	// Picking none ends here, so -1 is never passed to the application as a slot.
	if (a_iSlot == NO_PROFILE) return;
	if (AApplication* pApplication = AGameStateServices::GetApplication()) pApplication->SetCurrentSaveSlot(a_iSlot);
}

APlayerProfile* APlayerProfileManager::GetCurrentProfile()
{
	return GetProfile(m_iCurrentProfile);
}

APlayerProfile* APlayerProfileManager::GetProfile(TINT a_iIndex)
{
	return IsValidIndex(a_iIndex) && m_aProfiles[a_iIndex].GetData() != TNULL ? &m_aProfiles[a_iIndex] : TNULL;
}

TBOOL APlayerProfileManager::IsProfileInUse(TINT a_iIndex) const
{
	TASSERT(a_iIndex >= 0 && a_iIndex < NUMPROFILES);
	return IsValidIndex(a_iIndex) && m_aProfiles[a_iIndex].IsInUse();
}

void APlayerProfileManager::ClearProfileInUse(TINT a_iIndex)
{
	TASSERT(a_iIndex >= 0 && a_iIndex < NUMPROFILES);
	if (IsValidIndex(a_iIndex)) m_aProfiles[a_iIndex].SetInUse(TFALSE);
}

void APlayerProfileManager::SetCurrentProfileName(const TWCHAR* a_wszName)
{
	APlayerProfile* pProfile = GetCurrentProfile();
	if (pProfile == TNULL) return;
	pProfile->SetName(a_wszName);
	pProfile->SetInUse(TTRUE);
}

Varen::TString16 APlayerProfileManager::GetCurrentProfileName() const
{
	Varen::TString16 strName;
	if (!IsValidIndex(m_iCurrentProfile)) return strName;
	const EnSaveData::ProfileData* pData = m_aProfiles[m_iCurrentProfile].GetData();
	// The length is passed because a name that fills the field has no terminator.
	if (pData != TNULL) strName.Copy(pData->m_wszName, pData->GetNameLength());
	return strName;
}

TBOOL APlayerProfileManager::QueryProgress(AAchievements::Progress& a_rProgress)
{
	APlayerProfileManager* pManager = GetSingleton();
	APlayerProfile* pProfile = pManager != TNULL ? pManager->GetCurrentProfile() : TNULL;
	if (pProfile == TNULL || !pProfile->IsInUse()) return TFALSE;
	const EnSaveData::ProfileData& rData = *pProfile->GetData();
	for (TINT i = 0; i < EnSaveData::STORY_LEVEL_COUNT; i++) {
		// Only story levels write completion; the sprint entries keep the zeros from the
		// constructor.
		pManager->m_aucCompletion[i] = rData.IsLevelModeRecorded(i, APlayerProfile::LEVELMODE_NORMAL) ? 1 : 0;
		pManager->m_auiLevelFlags[i] = rData.m_auiLevelMedals[i];
	}
	// Sprints follow the ten story levels, so sprint 3 goes to index 13.
	for (TINT i = 0; i < EnSaveData::SPRINT_LEVEL_COUNT; i++)
		pManager->m_auiLevelFlags[EnSaveData::STORY_LEVEL_COUNT + i] = rData.m_auiSprintMedals[i];
	// The pointers lead into the manager's own arrays, so they hold only while it lives, and the
	// next query overwrites what they show.
	a_rProgress.m_pCompletion = pManager->m_aucCompletion;
	a_rProgress.m_pLevelFlags = pManager->m_auiLevelFlags;
	return TTRUE;
}
