/*
 * Follows an autosave from its trigger to the stored file and back to idle, with storage held in
 * memory. A trigger backs up the current profile's slot, writes the save image through the
 * save/load object and receives the result before it returns; a failure puts the backup into the
 * slot again. The fixture builds the application, save image, profiles and save/load object in
 * that order, because the later ones work on the image of the first. The remaining tests cover the
 * conditions under which a trigger does not save.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/App/AApplication.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/MemoryCard/AAutosaveManager.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/MemoryCard/EnSaveData.h"
#include "game/MemoryCard/SaveLoadSKU.h"
#include "game/Movie/AMoviePlayer.h"
#include "tests/game/MemoryCard/SaveStorageFake.h"
#include "tests/support/AssertCapture.h"

namespace VarenTest {
namespace {

// A player whose movie is always running. Constructing one is enough for the autosave manager to
// find it, so its scope sets how long the movie lasts.
class PlayingMovie : public AMoviePlayer
{
public:
	TBOOL PlayMovie(const TCHAR*, TINT, TUINT32) override { return TTRUE; }
	void StopMovie() override {}
	void PauseMovie(TBOOL) override {}
	TBOOL IsMoviePlaying() override { return TTRUE; }
	TBOOL IsMoviePaused() override { return TFALSE; }
	void Render(TFLOAT) override {}
};

// An application with its save image, the profiles over it with profile 1 current, the
// save/load object over storage in memory, and the autosave manager.
class AAutosaveManagerTest : public testing::Test
{
protected:
	void SetUp() override
	{
		AGameStateServices::SetApplication(&m_oApplication);
		m_oApplication.CreateSaveData();
		m_pSave = m_oApplication.GetSaveData();
		// The slot is marked as used before it is made the current profile, as an existing save
		// would be.
		m_pSave->GetSlot(1)->m_bUsedSlot = 1;
		m_pProfiles = new APlayerProfileManager(m_pSave);
		m_pProfiles->SetCurrentSaveSlot(1);
		m_pSaveLoad = new SaveLoadSKU(m_pSave);
	}
	void TearDown() override
	{
		// Taken down in the reverse order of SetUp, while the application that owns the save image
		// is still there.
		delete m_pSaveLoad;
		delete m_pProfiles;
		AGameStateServices::SetApplication(TNULL);
	}

	EnSaveData::SaveGameSlot& Slot() { return *m_pSave->GetSlot(1); }
	// Compares raw bytes, so a change in any field of the slot is noticed.
	TBOOL SlotEquals(const EnSaveData::SaveGameSlot& a_rOther) { return memcmp(&Slot(), &a_rOther, sizeof(a_rOther)) == 0; }

	AApplication m_oApplication;
	EnSaveData* m_pSave = nullptr;
	APlayerProfileManager* m_pProfiles = nullptr;
	SaveLoadSKU* m_pSaveLoad = nullptr;
	// A member, so it is in place before SetUp creates the save/load object that writes to it.
	SaveStorageFake m_oStorage;
	AAutosaveManager m_oAutosave;
};

TEST_F(AAutosaveManagerTest, SavesTheCurrentProfileAtOnceAndReturnsToIdle)
{
	Slot().m_oData.UnlockCutscene(4, TNULL);
	m_oAutosave.TriggerAutosave();
	// The write has already happened when TriggerAutosave returns; no later update call is needed.
	EXPECT_EQ(m_oStorage.m_iWrites, 1);
	EXPECT_EQ(m_pSaveLoad->GetResult(), SaveLoad::RESULT_OK);
	EXPECT_EQ(m_oAutosave.GetState(), AAutosaveManager::STATE_Idle);
	const auto& rFile = m_oStorage.m_mapFiles[SaveLoadSKU::SAVE_FILE_NAME];
	ASSERT_EQ(rFile.size(), 3208u);
	// The file is the save buffer byte for byte, with nothing put before or after it.
	EXPECT_EQ(0, memcmp(rFile.data(), m_pSave->GetBuffer(), rFile.size()));

	// Idle again: the next trigger saves again.
	m_oAutosave.TriggerAutosave();
	EXPECT_EQ(m_oStorage.m_iWrites, 2);
}

TEST_F(AAutosaveManagerTest, AFailedSaveRestoresTheBackupAndASuccessKeepsTheSlot)
{
	// This trigger takes the backup that the results delivered by hand further down refer to.
	m_oAutosave.TriggerAutosave();
	const EnSaveData::SaveGameSlot oBackup = Slot();
	Slot().m_oData.UnlockMovie(2, TNULL);
	const EnSaveData::SaveGameSlot oChanged = Slot();

	m_oAutosave.OnAutosaveResult(SaveLoad::RESULT_OK);
	EXPECT_TRUE(SlotEquals(oChanged));
	// The success before this did not discard the backup, so a failure now still brings back the
	// slot from the trigger and the unlocked movie is gone.
	m_oAutosave.OnAutosaveResult(SaveLoad::RESULT_FAILED);
	EXPECT_TRUE(SlotEquals(oBackup));
	EXPECT_EQ(m_oAutosave.GetState(), AAutosaveManager::STATE_Idle);

	// A failing write through the whole trigger also ends idle, with the slot as it was.
	m_oStorage.m_bFailWrites = true;
	m_oAutosave.TriggerAutosave();
	EXPECT_EQ(m_pSaveLoad->GetResult(), SaveLoad::RESULT_FAILED);
	EXPECT_EQ(m_oAutosave.GetState(), AAutosaveManager::STATE_Idle);
	EXPECT_TRUE(SlotEquals(oBackup));
}

TEST_F(AAutosaveManagerTest, DoesNothingWithoutAProfileWhenDisabledOrDuringAMovie)
{
	m_pProfiles->SetCurrentSaveSlot(APlayerProfileManager::NO_PROFILE);
	m_oAutosave.TriggerAutosave();
	EXPECT_EQ(m_oStorage.m_iWrites, 0) << "no current profile";
	// Each obstacle is removed before the next is tried, so that a missing write has just one
	// possible cause.
	m_pProfiles->SetCurrentSaveSlot(1);

	m_oAutosave.SetEnabled(TFALSE);
	m_oAutosave.TriggerAutosave();
	EXPECT_EQ(m_oStorage.m_iWrites, 0) << "disabled";
	m_oAutosave.SetEnabled(TTRUE);

	{
		// Unlike the two cases before it, the movie case is checked for an assert, as a trigger
		// during a movie is a caller's mistake.
		PlayingMovie oMovie;
		AssertCapture oCapture;
		m_oAutosave.TriggerAutosave();
		EXPECT_TRUE(oCapture.Saw("IsMoviePlaying"));
		EXPECT_EQ(m_oStorage.m_iWrites, 0) << "movie";
	}
	EXPECT_EQ(m_oAutosave.GetState(), AAutosaveManager::STATE_Idle);
}

TEST_F(AAutosaveManagerTest, ASecondTriggerWhileSavingChangesNothing)
{
	// The save runs inside the trigger, so a second trigger can only come from within it.
	AssertCapture oCapture;
	// Runs inside the storage write, while the state is still Saving. If the nested trigger were
	// not refused it would write again, and that write would call this function once more without
	// end.
	m_oStorage.m_fnDuringWrite = [this] {
		EXPECT_EQ(m_oAutosave.GetState(), AAutosaveManager::STATE_Saving);
		m_oAutosave.TriggerAutosave();
	};
	m_oAutosave.TriggerAutosave();
	// One write in all, and the outer save still finishes normally: the refused trigger did not
	// disturb its state.
	EXPECT_EQ(m_oStorage.m_iWrites, 1);
	EXPECT_EQ(m_oAutosave.GetState(), AAutosaveManager::STATE_Idle);
	EXPECT_TRUE(oCapture.Saw("STATE_Idle == m_eState"));
}

} // namespace
} // namespace VarenTest
