// The event-group loader over the audio kit's null output, with a main project written by
// kitpack into a temporary media folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Math/TRandom.h"
#include "engine/Sound/TSound.h"
#include "engine/Varen/TUtil.h"
#include "game/App/ARandom.h"
#include "game/Sound/ASoundInterface.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "platform/sound/SoundKitEvent.h"
#include "tests/game/Sound/KitTestSound.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/KitPack.h"
#include "tools/formats/KitPackText.h"

namespace {

using Varen::TSound;

constexpr TINT kLoadHelperBlockSize = 32 * 1024 * 1024;
constexpr TUINT32 kLoadHelperSeed = 20261215u;
// Groups beyond the named ones, so that more than the loader's 35 can be queued.
constexpr TINT kLoadHelperFillGroups = 36;

// The main project: the interface groups, a group whose Ogg data cannot be decoded (its load
// ends in the error state), one whose sample is missing from its bank (its load does not start)
// and numbered filler groups.
std::string LoadHelperProjectText()
{
	std::string strText = "project Plom07\ncategory music\ncategory INGAME\nbank LoadHelperTest.fsb\n"
	                      "sound tone hz=440 ms=40 rate=22050\nsound hum hz=220 ms=200 rate=22050\n"
	                      "sound broken codec=ogg ms=40\n"
	                      "group SFX/LOADING_SOUNDS\n";
	for (TINT i = 0; i < 5; ++i) strText += "event sound" + std::to_string(i) + " sample=LoadHelperTest.fsb:tone\n";
	for (TINT i = 1; i <= ASoundLoadHelper::LOADING_LOOP_COUNT; ++i) {
		strText += "group SFX/LOADING_LOOP_" + std::to_string(i) + "\nevent loading_loop_" + std::to_string(i) +
		           " sample=LoadHelperTest.fsb:hum loop=1 fadeout=50\n";
	}
	strText += "group SFX/FRONT_END\nevent press sample=LoadHelperTest.fsb:tone\n"
	           "group SFX/GUI\nevent focus sample=LoadHelperTest.fsb:tone\n"
	           "group SFX/BROKEN\nevent broken sample=LoadHelperTest.fsb:broken\n"
	           "group SFX/ABSENT\nevent absent sample=LoadHelperTest.fsb:absent\n";
	for (TINT i = 0; i < kLoadHelperFillGroups; ++i) {
		char szGroup[64];
		snprintf(szGroup, sizeof(szGroup), "group SFX/FILL_%02d\nevent fill sample=LoadHelperTest.fsb:tone\n", i);
		strText += szGroup;
	}
	return strText;
}

void LoadHelperWrite(const std::filesystem::path& a_rPath, const VarenFormats::KitPackBytes& a_rBytes)
{
	std::ofstream oOut(a_rPath, std::ios::binary);
	oOut.write(reinterpret_cast<const char*>(a_rBytes.data()), static_cast<std::streamsize>(a_rBytes.size()));
}

// The bank with its one Ogg stream, the last sound, overwritten so that it cannot be decoded.
VarenFormats::KitPackBytes LoadHelperBrokenBank(const VarenFormats::KitPackBank& a_rBank)
{
	VarenFormats::KitPackBytes vecBytes = VarenFormats::WriteKitBank(a_rBank);
	const uint8_t aOggMagic[] = {'O', 'g', 'g', 'S'};
	auto itOgg = std::search(vecBytes.begin(), vecBytes.end(), std::begin(aOggMagic), std::end(aOggMagic));
	EXPECT_NE(itOgg, vecBytes.end());
	std::fill(itOgg, vecBytes.end(), uint8_t(0x5A));
	return vecBytes;
}

std::vector<std::string> LoadHelperGroups(const ASoundLoadHelper& a_rLoader)
{
	std::vector<std::string> vecPaths;
	for (TINT i = 0; i < a_rLoader.GetGroupCount(); ++i) vecPaths.push_back(a_rLoader.GetGroupPath(i));
	return vecPaths;
}

FMOD_EVENT_STATE LoadHelperKitGroupState(const char* a_szPath)
{
	FMOD::EventProject* pProject = ASoundInterface::GetProject(ASoundInterface::MAIN_PROJECT);
	FMOD::EventGroup* pGroup = nullptr;
	FMOD_EVENT_STATE uiState = 0xFF;
	if (pProject != nullptr && pProject->getGroup(a_szPath, false, &pGroup) == FMOD_OK) pGroup->getState(&uiState);
	return uiState;
}

class ASoundLoadHelperTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_oFolder = std::filesystem::temp_directory_path() / ("soundloadhelper_" + std::to_string(::getpid()));
		std::filesystem::create_directories(m_oFolder);
		VarenFormats::KitPackProject oProject;
		std::string strError;
		ASSERT_TRUE(VarenFormats::ParseKitPackText(LoadHelperProjectText(), oProject, strError)) << strError;
		LoadHelperWrite(m_oFolder / "Plom07.fev", VarenFormats::WriteKitProject(oProject));
		LoadHelperWrite(m_oFolder / "LoadHelperTest.fsb", LoadHelperBrokenBank(oProject.m_vecBanks[0]));

		m_pRandom = new ARandom;
		m_pRandom->GetRandom().SetSeed(kLoadHelperSeed);
		m_pLoader = new ASoundLoadHelper;
	}

	void TearDown() override
	{
		delete m_pLoader;
		delete m_pRandom;
		m_oKit.Stop();
		std::filesystem::remove_all(m_oFolder);
	}

	// TSound on the null output, its media path the test's folder.
	void StartSound()
	{
		ASSERT_TRUE(m_oKit.Start(kLoadHelperBlockSize, (m_oFolder.string() + "/").c_str()));
		m_pSound = m_oKit.Get();
		ASSERT_TRUE(m_pSound->IsInitialised());
	}

	// Sound on and the main project loaded through the loader.
	void StartWithProject()
	{
		StartSound();
		m_pLoader->AddProjectToLoad("Plom07.fev");
		m_pLoader->SetState(ASoundLoadHelper::LOADINGPROJECTS);
		ASSERT_TRUE(m_pLoader->UpdateUntilState(ASoundLoadHelper::LOADEDPROJECTS));
	}

	TBOOL LoadGroups()
	{
		m_pLoader->SetState(ASoundLoadHelper::LOADINGGROUPS);
		return m_pLoader->UpdateUntilState(ASoundLoadHelper::LOADEDGROUPS);
	}

	std::filesystem::path m_oFolder;
	VarenTest::KitTestSound m_oKit;
	TSound* m_pSound = nullptr;
	ARandom* m_pRandom = nullptr;
	ASoundLoadHelper* m_pLoader = nullptr;
};

TEST_F(ASoundLoadHelperTest, ProjectsThenGroupsLoadOneStepPerUpdate)
{
	StartSound();
	m_pLoader->AddProjectToLoad("Plom07.fev");
	m_pLoader->SetState(ASoundLoadHelper::LOADINGPROJECTS);
	m_pLoader->Update();
	EXPECT_EQ(m_pLoader->GetState(), ASoundLoadHelper::LOADINGPROJECTS);
	ASSERT_NE(ASoundInterface::GetProject(ASoundInterface::MAIN_PROJECT), nullptr);
	m_pLoader->Update();
	EXPECT_EQ(m_pLoader->GetState(), ASoundLoadHelper::LOADEDPROJECTS);
	m_pLoader->Update();
	EXPECT_EQ(m_pLoader->GetState(), ASoundLoadHelper::LOADEDPROJECTS);

	m_pLoader->AddSoundGroupToLoad("SFX/GUI");
	m_pLoader->SetState(ASoundLoadHelper::LOADINGGROUPS);
	m_pLoader->Update();
	EXPECT_EQ(m_pLoader->GetState(), ASoundLoadHelper::WAITINGFORGROUP);
	EXPECT_FALSE(m_pLoader->IsGUILoaded());
	ASSERT_TRUE(m_pLoader->UpdateUntilState(ASoundLoadHelper::LOADINGGROUPS));
	EXPECT_TRUE(m_pLoader->IsGUILoaded());
	EXPECT_EQ(LoadHelperKitGroupState("SFX/GUI"), FMOD_EVENT_STATE_READY);
	m_pLoader->Update();
	EXPECT_EQ(m_pLoader->GetState(), ASoundLoadHelper::LOADEDGROUPS);
	m_pLoader->Update();
	EXPECT_EQ(m_pLoader->GetState(), ASoundLoadHelper::LOADEDGROUPS);
}

TEST_F(ASoundLoadHelperTest, FrontEndGroupsComeInOrderWithTheSeededLoopAndSetTheirFlags)
{
	StartWithProject();
	Varen::TRandom oSameSeed(kLoadHelperSeed);
	const TINT iLoop = TINT(oSameSeed.GetInt(ASoundLoadHelper::LOADING_LOOP_COUNT)) + 1;
	const std::string strLoop = "SFX/LOADING_LOOP_" + std::to_string(iLoop);

	m_pLoader->AddFrontEndGroups();
	EXPECT_EQ(m_pLoader->GetLoadingLoopNumber(), iLoop);
	EXPECT_EQ(LoadHelperGroups(*m_pLoader),
	          (std::vector<std::string>{"SFX/LOADING_SOUNDS", strLoop, "SFX/FRONT_END", "SFX/GUI"}));
	ASSERT_TRUE(LoadGroups());
	EXPECT_TRUE(m_pLoader->IsLoadingSoundsLoaded());
	EXPECT_TRUE(m_pLoader->IsLoadingLoopLoaded());
	EXPECT_TRUE(m_pLoader->IsFrontEndLoaded());
	EXPECT_TRUE(m_pLoader->IsGUILoaded());
	for (const std::string& strPath : LoadHelperGroups(*m_pLoader))
		EXPECT_EQ(LoadHelperKitGroupState(strPath.c_str()), FMOD_EVENT_STATE_READY) << strPath;

	// Unloading clears every flag and the loop; a stop without a loop event does nothing.
	m_pLoader->UnloadGroups();
	EXPECT_EQ(m_pLoader->GetState(), ASoundLoadHelper::UNLOADED);
	EXPECT_EQ(m_pLoader->GetGroupCount(), 0);
	EXPECT_FALSE(m_pLoader->IsLoadingSoundsLoaded() || m_pLoader->IsLoadingLoopLoaded() || m_pLoader->IsFrontEndLoaded() ||
	             m_pLoader->IsGUILoaded());
	EXPECT_EQ(m_pLoader->GetLoadingLoopNumber(), -1);
	EXPECT_EQ(LoadHelperKitGroupState("SFX/GUI"), 0u);
	m_pLoader->StopLoadingLoop();
	EXPECT_TRUE(m_pLoader->GetLoadingLoopEvent().IsNull());
}

TEST_F(ASoundLoadHelperTest, DuplicatesFullPoolsAndUnknownGroupsQueueNothing)
{
	StartWithProject();
	m_pLoader->AddSoundGroupToLoad("SFX/GUI");
	m_pLoader->AddSoundGroupToLoad("sfx/gui");
	m_pLoader->AddSoundGroupToLoad("SFX/GUI", "plom07");
	EXPECT_EQ(LoadHelperGroups(*m_pLoader), std::vector<std::string>{"SFX/GUI"});
	{
		VarenTest::AssertCapture oAsserts;
		m_pLoader->AddSoundGroupToLoad("SFX/NOWHERE");
		m_pLoader->AddSoundGroupToLoad("SFX/GUI", "NoSuchProject");
		m_pLoader->AddSoundGroupToLoad(-1);
		EXPECT_EQ(oAsserts.Count(), 3u);
	}
	EXPECT_EQ(m_pLoader->GetGroupCount(), 1);

	for (TINT i = 0; i < kLoadHelperFillGroups; ++i) {
		char szPath[32];
		snprintf(szPath, sizeof(szPath), "SFX/FILL_%02d", i);
		m_pLoader->AddSoundGroupToLoad(szPath);
	}
	EXPECT_EQ(m_pLoader->GetGroupCount(), ASoundLoadHelper::MAX_GROUPS);
	EXPECT_EQ(std::string(m_pLoader->GetGroupPath(ASoundLoadHelper::MAX_GROUPS - 1)), "SFX/FILL_33");
	// No room for the loading groups' two slots: nothing is queued and no loop is chosen.
	m_pLoader->AddLoadingGroups();
	EXPECT_EQ(m_pLoader->GetGroupCount(), ASoundLoadHelper::MAX_GROUPS);
	EXPECT_EQ(m_pLoader->GetLoadingLoopNumber(), -1);

	for (const char* szFile : {"A.fev", "B.fev", "a.FEV", "C.fev", "D.fev", "E.fev", "F.fev"})
		m_pLoader->AddProjectToLoad(szFile);
	std::vector<std::string> vecProjects;
	for (TINT i = 0; i < m_pLoader->GetProjectCount(); ++i) vecProjects.push_back(m_pLoader->GetProjectFileName(i));
	EXPECT_EQ(vecProjects, (std::vector<std::string>{"Plom07.fev", "A.fev", "B.fev", "C.fev", "D.fev"}));
}

TEST_F(ASoundLoadHelperTest, TheLoadingSoundAndLoopPlayOnlyOnceTheirGroupsHaveLoaded)
{
	StartWithProject();
	m_pLoader->AddLoadingGroups();
	m_pLoader->SetStartLoadingLoop(TTRUE);
	// Before its group has loaded the loading sound plays nothing, nor loads the group itself.
	m_pLoader->PlayLoadingSound();
	m_pLoader->StartLoadingLoop();
	EXPECT_EQ(LoadHelperKitGroupState("SFX/LOADING_SOUNDS"), 0u);
	EXPECT_TRUE(m_pLoader->GetLoadingLoopEvent().IsNull());

	ASSERT_TRUE(LoadGroups());
	const ASoundEvent oLoop = m_pLoader->GetLoadingLoopEvent();
	EXPECT_TRUE(ASoundInterface::IsEventLive(oLoop));
	m_pLoader->PlayLoadingSound();
	FMOD::EventGroup* pSounds = ASoundInterface::GetEventGroupByName("SFX/LOADING_SOUNDS");
	ASSERT_NE(pSounds, nullptr);
	FMOD::Event oInfo;
	ASSERT_EQ(FMOD_OK, pSounds->getEventByIndex(1, FMOD_EVENT_INFOONLY, &oInfo));
	FMOD_EVENT_INFO oEventInfo;
	ASSERT_EQ(FMOD_OK, oInfo.getInfo(nullptr, nullptr, &oEventInfo));
	EXPECT_EQ(oEventInfo.instancesactive, 1);

	m_pLoader->StopLoadingLoop();
	EXPECT_TRUE(m_pLoader->GetLoadingLoopEvent().IsNull());
	// Its group goes alone and is no longer loaded; the other flags and the loop number stay. A
	// start asked for later (the options menu in play) plays nothing and reports nothing.
	m_pLoader->UnloadLoadingLoopGroup();
	EXPECT_EQ(LoadHelperGroups(*m_pLoader), std::vector<std::string>{"SFX/LOADING_SOUNDS"});
	EXPECT_FALSE(m_pLoader->IsLoadingLoopLoaded());
	EXPECT_TRUE(m_pLoader->IsLoadingSoundsLoaded());
	EXPECT_NE(m_pLoader->GetLoadingLoopNumber(), -1);
	EXPECT_FALSE(ASoundInterface::IsEventLive(oLoop));
	VarenTest::LogCapture oLog;
	m_pLoader->StartLoadingLoop();
	EXPECT_TRUE(m_pLoader->GetLoadingLoopEvent().IsNull());
	EXPECT_TRUE(oLog.AtLeast(Varen::TUtil::LOGLEVEL_WARNING).empty());
}

TEST_F(ASoundLoadHelperTest, FailingGroupsAndProjectsAreRetriedThenGivenUp)
{
	StartSound();
	VarenTest::LogCapture oLog;
	// A missing project fails each try: after the bound it is dropped and the other one loads.
	m_pLoader->AddProjectToLoad("Missing.fev");
	m_pLoader->AddProjectToLoad("Plom07.fev");
	m_pLoader->SetState(ASoundLoadHelper::LOADINGPROJECTS);
	ASSERT_TRUE(m_pLoader->UpdateUntilState(ASoundLoadHelper::LOADEDPROJECTS));
	EXPECT_EQ(m_pLoader->GetProjectCount(), 1);
	EXPECT_TRUE(oLog.Saw("project Missing.fev dropped after 3 failed loads"));

	// A group whose data keeps failing is loaded again, then skipped, as is one whose load does
	// not start; the next one still loads.
	m_pLoader->AddSoundGroupToLoad("SFX/BROKEN");
	m_pLoader->AddSoundGroupToLoad("SFX/ABSENT");
	m_pLoader->AddSoundGroupToLoad("SFX/GUI");
	m_pLoader->SetState(ASoundLoadHelper::LOADINGGROUPS);
	m_pLoader->Update();
	ASSERT_EQ(m_pLoader->GetState(), ASoundLoadHelper::WAITINGFORGROUP);
	ASSERT_TRUE(m_pLoader->UpdateUntilState(ASoundLoadHelper::LOADINGGROUPS));
	EXPECT_TRUE(oLog.Saw("group SFX/BROKEN of Plom07 skipped after 3 tries: its data keeps failing to load"));
	ASSERT_TRUE(m_pLoader->UpdateUntilState(ASoundLoadHelper::LOADEDGROUPS));
	EXPECT_TRUE(oLog.Saw("group SFX/ABSENT of Plom07 skipped after 3 tries: its load does not start"));
	EXPECT_TRUE(m_pLoader->IsGUILoaded());
	// A later pass skips it at once.
	m_pLoader->AddSoundGroupToLoad("SFX/FRONT_END");
	ASSERT_TRUE(LoadGroups());
	EXPECT_TRUE(m_pLoader->IsFrontEndLoaded());
	EXPECT_EQ(oLog.Count(Varen::TUtil::LOGLEVEL_WARNING, "SFX/BROKEN"), 1u);

	// With the projects gone no group's load starts: each is skipped after the bound.
	m_pLoader->UnloadProjects();
	m_pLoader->AddLoadingGroups();
	EXPECT_TRUE(LoadGroups());
	EXPECT_TRUE(oLog.Saw("group SFX/GUI of Plom07 skipped after 3 tries: its load does not start"));
}

TEST_F(ASoundLoadHelperTest, BlockingWaitsEndAtTheirBounds)
{
	StartWithProject();
	VarenTest::LogCapture oLog;
	m_pLoader->AddFrontEndGroups();
	m_pLoader->SetState(ASoundLoadHelper::LOADINGGROUPS);
	struct LoadHelperBound
	{
		const char* m_szName;
		TINT m_iMaxUpdates;
		TFLOAT m_fMaxSeconds;
	};
	const LoadHelperBound aBounds[] = {{"by count", 1, 60.0f}, {"by time", 1000000, 0.0f}};
	for (const LoadHelperBound& rBound : aBounds) {
		oLog.Clear();
		EXPECT_FALSE(m_pLoader->UpdateUntilState(ASoundLoadHelper::LOADEDGROUPS, rBound.m_iMaxUpdates, rBound.m_fMaxSeconds))
		    << rBound.m_szName;
		EXPECT_TRUE(oLog.Saw("gave up waiting for state 5")) << rBound.m_szName;
	}
	// A resting state that cannot lead to the one waited for ends the wait at once.
	ASSERT_TRUE(m_pLoader->UpdateUntilState(ASoundLoadHelper::LOADEDGROUPS));
	oLog.Clear();
	EXPECT_FALSE(m_pLoader->UpdateUntilState(ASoundLoadHelper::LOADEDPROJECTS));
	EXPECT_TRUE(oLog.Saw("state 5 cannot reach state 2"));
}

TEST_F(ASoundLoadHelperTest, WithoutSoundEachLoadingStateEndsAtItsNextStep)
{
	m_pLoader->AddProjectToLoad("Plom07.fev");
	m_pLoader->AddLoadingGroups();
	m_pLoader->AddFrontEndGroups();
	struct LoadHelperSilentCase
	{
		ASoundLoadHelper::EState m_eFrom;
		ASoundLoadHelper::EState m_eTo;
	};
	const LoadHelperSilentCase aCases[] = {
	    {ASoundLoadHelper::LOADINGPROJECTS, ASoundLoadHelper::LOADEDPROJECTS},
	    {ASoundLoadHelper::LOADINGGROUPS, ASoundLoadHelper::LOADEDGROUPS},
	    {ASoundLoadHelper::WAITINGFORGROUP, ASoundLoadHelper::LOADEDGROUPS},
	};
	for (const LoadHelperSilentCase& rCase : aCases) {
		m_pLoader->SetState(rCase.m_eFrom);
		m_pLoader->Update();
		EXPECT_EQ(m_pLoader->GetState(), rCase.m_eTo) << rCase.m_eFrom;
	}
	// Only the loading groups were queued: the named ones need a loaded project.
	EXPECT_EQ(m_pLoader->GetGroupCount(), 4);
	m_pLoader->PlayLoadingSound();
	m_pLoader->UnloadGroups();
	m_pLoader->UnloadProjects();
	EXPECT_EQ(m_pLoader->GetGroupCount() + m_pLoader->GetProjectCount(), 0);
}

} // namespace
