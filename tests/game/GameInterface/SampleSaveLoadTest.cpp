// The start-up load of the booted application on the sample data set: the load state runs as
// the language menu hands over to it, over the store's storage and the "-devsavedir" folder of
// the sample data ("Saves", two profiles), without it, and over a damaged copy.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Core/TMemory.h"
#include "engine/Varen/TUtil.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/GameInterface/AFrontEndMovieState.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/ASaveLoadStartAppState.h"
#include "game/Main/SteamManager.h"
#include "game/Memory/AMemory.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/MemoryCard/EnSaveData.h"
#include "game/MemoryCard/SaveLoad.h"
#include "tests/game/GameInterface/SampleApplicationTest.h"
#include "tests/support/LogCapture.h"

namespace VarenTest {
namespace {

using Bytes = std::vector<char>;

Bytes ReadBytes(const char* a_szPath)
{
	std::ifstream oFile(a_szPath, std::ios::binary);
	return Bytes(std::istreambuf_iterator<char>(oFile), std::istreambuf_iterator<char>());
}

class SampleSaveLoadTest : public SampleApplicationTest
{
protected:
	void SetUp() override
	{
		SampleApplicationTest::SetUp();
		m_fCameraSpeed = APlomFollowCamera::GetSpeed();
		m_bCameraInverted = APlomFollowCamera::GetInvert() < 0.0f;
	}
	// The start-up applies the loaded options to the follow camera's process-wide factors.
	void TearDown() override
	{
		const TCHAR* aszArgs[] = {"gobbix"};
		SteamManager::ReadCommandLine(1, aszArgs);
		SampleApplicationTest::TearDown();
		APlomFollowCamera::SetInvert(m_bCameraInverted);
		APlomFollowCamera::SetSpeed(m_fCameraSpeed);
	}

	// The start-up load as the language menu starts it, run to its end; the load's result.
	TINT LoadAtStart(TBOOL a_bDevSaveDir)
	{
		const TCHAR* aszArgs[] = {"gobbix", "-devsavedir", "Saves"};
		SteamManager::ReadCommandLine(a_bDevSaveDir ? 3 : 1, aszArgs);
		m_oLog.Clear();
		EXPECT_TRUE(FramesUntil([] { return SaveLoad::GetInstance() != nullptr; }));
		m_pApplication->GetStateController()->PushState(
		    new (AMemory::GetPool(AMemory::POOL_FrequentAllocations)) ASaveLoadStartAppState);
		EXPECT_TRUE(FramesUntil([this] { return !Current()->IsExactly(&TGetClass(ASaveLoadStartAppState)); }));
		EXPECT_TRUE(Current()->IsExactly(&TGetClass(AFrontEndMovieState)));
		return SaveLoad::GetInstance()->GetResult();
	}

	// Slots holding a profile, and the profiles the start-up left in use: the same count.
	int ProfilesInUse() const
	{
		int iSlots = 0;
		int iProfiles = 0;
		for (TINT i = 0; i < EnSaveData::SAVEGAME_SLOT_COUNT; i++) {
			iSlots += m_pApplication->GetSaveData()->GetSlot(i)->IsUsed() ? 1 : 0;
			iProfiles += APlayerProfileManager::GetSingleton()->IsProfileInUse(i) ? 1 : 0;
		}
		EXPECT_EQ(iSlots, iProfiles);
		return iProfiles;
	}

	bool Logged(const std::string& a_strLine) const
	{
		for (const std::string& rLine : m_oLog.Messages())
			if (rLine.find(a_strLine) != std::string::npos) return true;
		return false;
	}

	VarenTest::LogCapture m_oLog;
	TFLOAT m_fCameraSpeed = 1.0f;
	TBOOL m_bCameraInverted = TFALSE;
};

TEST_F(SampleSaveLoadTest, TheSampleSaveLoadsTwoProfilesAndItsOptions)
{
	EXPECT_EQ(LoadAtStart(TTRUE), SaveLoad::RESULT_OK);
	EXPECT_TRUE(Logged("[devsavedir] read Saves/SaveData.dat (3208 bytes): 0"));
	EXPECT_EQ(ProfilesInUse(), 2);
	const EnSaveData::OptionsData& rOptions = *m_pApplication->GetSaveData()->GetOptions();
	EXPECT_EQ(rOptions.m_iSfxVolume, 6);
	EXPECT_EQ(rOptions.m_iMusicVolume, 4);
	EXPECT_EQ(rOptions.m_fCameraSpeed, 0.75f);
}

TEST_F(SampleSaveLoadTest, WithoutTheFolderTheLoadFailsAndNoProfileIsInUse)
{
	EXPECT_EQ(LoadAtStart(TFALSE), SaveLoad::RESULT_FAILED);
	EXPECT_FALSE(Logged("[devsavedir]"));
	EXPECT_EQ(ProfilesInUse(), 0);
	EXPECT_EQ(m_pApplication->GetSaveData()->GetOptions()->m_iSfxVolume, 8);
}

TEST_F(SampleSaveLoadTest, ADamagedSaveIsRefusedAndRenamedAside)
{
	Bytes vecFile = ReadBytes("Saves/SaveData.dat");
	ASSERT_EQ(vecFile.size(), 3208u);
	vecFile[900] ^= 0x10;
	std::ofstream("Saves/SaveData.dat", std::ios::binary).write(vecFile.data(), std::streamsize(vecFile.size()));

	EXPECT_EQ(LoadAtStart(TTRUE), SaveLoad::RESULT_FAILED);
	EXPECT_EQ(ProfilesInUse(), 0);
	EXPECT_FALSE(std::filesystem::exists("Saves/SaveData.dat"));
	EXPECT_EQ(ReadBytes("Saves/SaveData.dat.bad"), vecFile);
}

} // namespace
} // namespace VarenTest
