#pragma once
// The four profiles, one per save slot of the live save buffer, and which of them is the
// current one, whose progress the game records. The front end creates, names, picks and
// deletes profiles through it; the achievements read the current profile's progress through
// the query it installs.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TObject.h"
#include "engine/Varen/TSingleton.h"
#include "engine/Varen/TString16.h"
#include "game/App/AAchievements.h"
#include "game/MemoryCard/APlayerProfile.h"

class APlayerProfileManager : public Varen::TObject, public Varen::TSingleton<APlayerProfileManager>
{
	TDECLARE_CLASS(APlayerProfileManager, Varen::TObject)

public:
	static constexpr TINT NUMPROFILES = EnSaveData::SAVEGAME_SLOT_COUNT;
	static constexpr TINT NO_PROFILE = -1;

	// Binds the slots of the application's save buffer, which must outlive the manager.
	APlayerProfileManager();
	explicit APlayerProfileManager(EnSaveData* a_pSaveData);
	~APlayerProfileManager() override;

	// -1 picks none and leaves the application's save slot as it is.
	void SetCurrentSaveSlot(TINT a_iSlot);
	TINT GetCurrentSaveSlot() const { return m_iCurrentProfile; }
	// Null when no profile 0..3 is current.
	APlayerProfile* GetCurrentProfile();
	APlayerProfile* GetProfile(TINT a_iIndex);

	TBOOL IsProfileInUse(TINT a_iIndex) const;
	void ClearProfileInUse(TINT a_iIndex);
	// Names the current profile and marks it in use; nothing without a current profile.
	void SetCurrentProfileName(const TWCHAR* a_wszName);
	// At most NAME_LENGTH units; empty without a current profile.
	Varen::TString16 GetCurrentProfileName() const;

private:
	void Bind(EnSaveData* a_pSaveData);
	static TBOOL IsValidIndex(TINT a_iIndex) { return a_iIndex >= 0 && a_iIndex < NUMPROFILES; }
	// The achievements' view of the current profile: level completion is level mode 0 having
	// been recorded; the flag words are the story levels' then the sprints' medal words.
	static TBOOL QueryProgress(AAchievements::Progress& a_rProgress);

	APlayerProfile m_aProfiles[NUMPROFILES];
	TINT m_iCurrentProfile;
	TUINT8 m_aucCompletion[AAchievements::NUM_PROGRESS_LEVELS];
	TUINT32 m_auiLevelFlags[AAchievements::NUM_PROGRESS_LEVELS];
};
