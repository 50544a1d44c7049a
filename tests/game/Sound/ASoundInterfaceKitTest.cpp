/*
 * Plays events of a sample project through ASoundInterface on the real sound kit with a null
 * output, then checks the result from the kit's side: instance counts, category values, group
 * states and the peak of the mixed frames. The fixture writes the project to a temporary folder,
 * starts the kit on it and loads it before a test body runs. Other tests cover lookups that miss,
 * stale handles, loading and freeing of groups, and unloading through the loader. The last part
 * runs one table of calls with sound off, once without any TSound and once after a device loss,
 * and expects the same answers both times.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/Sound/TSound.h"
#include "game/Console/AConsoleVariables.h"
#include "game/Sound/ASoundInterface.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "game/Sound/ASoundMap.h"
#include "platform/sound/SoundKitEvent.h"
#include "tests/game/Sound/KitTestSound.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFileName.h"
#include "tools/sampledata/SampleSoundProject.h"

using Varen::TSound;

namespace {

// A kit block smaller than the game's 128 MiB: the sample project's tones are tiny.
constexpr int kSoundKitTestBlockSize = 16 * 1024 * 1024;

// Peak of a captured stretch of frames.
float SoundKitTestPeak(const std::vector<float>& a_rvecFrames)
{
	// Negative samples count by their size, so -0.3 gives 0.3. An empty capture gives 0.
	float fPeak = 0.0f;
	for (float f : a_rvecFrames) fPeak = std::max(fPeak, std::fabs(f));
	return fPeak;
}

// TSound on the kit's null output with the sample project "Plom07" loaded from a temporary folder.
class SoundInterfaceKit : public ::testing::Test
{
protected:
	// The order is fixed: the files must be on disk before Load reads them through the media path
	// given to Start. The ASSERT on Load also sets m_pProject for the helpers below.
	void SetUp() override
	{
		m_oFolder = VarenTest::UniqueTempFileName("soundinterface");
		for (const SampleData::File& rFile : SampleData::SoundProjectFiles()) {
			// The sample paths may contain folders, so those are created first. The temporary
			// stream closes at the end of its statement, which puts the bytes on disk before the
			// kit starts.
			const std::filesystem::path oPath = m_oFolder / "Data" / rFile.m_strPath;
			std::filesystem::create_directories(oPath.parent_path());
			std::ofstream(oPath, std::ios::binary).write(reinterpret_cast<const char*>(rFile.m_vecBytes.data()), std::streamsize(rFile.m_vecBytes.size()));
		}
		const std::string strMedia = (m_oFolder / "Data/Sound/EN/").string();
		ASSERT_TRUE(m_oKit.Start(kSoundKitTestBlockSize, strMedia.c_str()));
		m_pSound = m_oKit.Get();
		ASSERT_TRUE(ASoundInterface::IsInitialised());
		ASSERT_NE(m_pProject = m_oKit.Load("Plom07.fev"), nullptr);
	}
	// The mute switch is global and would carry over into later tests. The kit stops before its
	// media folder is removed.
	void TearDown() override
	{
		g_oSoundMuteAll.SetBool(TFALSE);
		m_oKit.Stop();
		std::filesystem::remove_all(m_oFolder);
	}

	// Index -1 asks for the master category; 0 and up are the project's own categories, with music
	// at 0.
	FMOD::EventCategory* KitCategory(TINT a_iIndex)
	{
		FMOD::EventCategory* pCategory = nullptr;
		EXPECT_EQ(FMOD_OK, m_pSound->GetEventSystem()->getCategoryByIndex(a_iIndex, &pCategory));
		return pCategory;
	}
	// Instances of a group's event that play, read from its description.
	int InstancesPlaying(const char* a_szGroup, int a_iIndex)
	{
		FMOD::EventGroup* pGroup = nullptr;
		EXPECT_EQ(FMOD_OK, m_pProject->getGroup(a_szGroup, false, &pGroup));
		// FMOD_EVENT_INFOONLY fetches the description and not a playing instance, so counting
		// doesn't change the count.
		FMOD::Event oInfo;
		EXPECT_EQ(FMOD_OK, pGroup->getEventByIndex(a_iIndex, FMOD_EVENT_INFOONLY, &oInfo));
		FMOD_EVENT_INFO oRecord {};
		EXPECT_EQ(FMOD_OK, oInfo.getInfo(nullptr, nullptr, &oRecord));
		return oRecord.instancesactive;
	}
	// Peak of the next a_uiMs of mixed output.
	float NextPeak(unsigned int a_uiMs)
	{
		std::vector<float> vecFrames;
		// The first take throws away frames captured earlier, so the peak covers just the a_uiMs
		// advanced in between. Time moves only by advance here, which makes the results
		// repeatable.
		m_pSound->GetSystem()->takeCapture(&vecFrames);
		EXPECT_EQ(FMOD_OK, m_pSound->GetSystem()->advance(a_uiMs));
		m_pSound->GetSystem()->takeCapture(&vecFrames);
		return SoundKitTestPeak(vecFrames);
	}

	std::filesystem::path m_oFolder;
	VarenTest::KitTestSound m_oKit;
	// Both pointers are borrowed from m_oKit and are not freed here. A test that unloads the
	// project must load it again before using m_pProject.
	TSound* m_pSound = nullptr;
	FMOD::EventProject* m_pProject = nullptr;
};

TEST_F(SoundInterfaceKit, ASoundIdStartsItsEventInTheMappedGroup)
{
	struct SoundKitPlayCase
	{
		TINT m_iGroup;
		TINT m_iSound;
		int m_iIndex;
		const char* m_szName;
	};
	// The sound ID is not the index inside the group: 282 in group 24 is that group's event 1, and
	// 465 in group 44 is its event 0. The kit's own name confirms that the mapping met the right
	// event.
	const SoundKitPlayCase kSoundKitPlayCases[] = {
	    {2, 61, 0, "front_end_00"},
	    {24, 282, 1, "loading_sounds_01"},
	    {0, 0, 0, "plom_sfx_00"},
	    {44, 465, 0, "prison_car_00"},
	};
	for (const SoundKitPlayCase& rCase : kSoundKitPlayCases) {
		SCOPED_TRACE(rCase.m_szName);
		const ASoundEvent oEvent = ASoundInterface::PlayEvent(rCase.m_iGroup, rCase.m_iSound);
		ASSERT_FALSE(oEvent.IsNull());
		int iIndex = -1;
		char* szName = nullptr;
		ASSERT_EQ(FMOD_OK, ASoundInterface::KitEvent(oEvent).getInfo(&iIndex, &szName, nullptr));
		EXPECT_EQ(iIndex, rCase.m_iIndex);
		EXPECT_STREQ(szName, rCase.m_szName);
		EXPECT_TRUE(ASoundInterface::TestEventState(oEvent, ASoundInterface::STATE_PLAYING));
		EXPECT_EQ(InstancesPlaying(ASoundMap::GetGroupPath(rCase.m_iGroup), rCase.m_iIndex), 1);
	}
	EXPECT_GT(NextPeak(20), 0.05f);
}

TEST_F(SoundInterfaceKit, AnEventWithoutTheReadyFlagIsNotStarted)
{
	// An information-only event describes the event and is never ready to play.
	EXPECT_TRUE(ASoundInterface::PlayEvent(2, 61, ASoundInterface::MODE_INFOONLY).IsNull());
	// Group 2, sound 61 is event 0 of SFX/FRONT_END, so this reads the count of the very event
	// that was asked for.
	EXPECT_EQ(InstancesPlaying("SFX/FRONT_END", 0), 0);
	EXPECT_LT(NextPeak(20), 1e-6f);
}

TEST_F(SoundInterfaceKit, MuteAllSetAfterAStartLeavesThatEventAudibleAndMutesLaterOnes)
{
	const ASoundEvent oBefore = ASoundInterface::PlayEvent(2, 61);
	ASSERT_FALSE(oBefore.IsNull());
	// The switch is read when an event starts and doesn't reach back to oBefore, so the order of
	// start and switch is the point of this test.
	g_oSoundMuteAll.SetBool(TTRUE);
	EXPECT_GT(NextPeak(30), 0.05f) << "started before the switch: audible";
	// Cutting the audible event and checking for silence first makes sure that the later silence
	// belongs to oAfter and isn't mixed with the rest of oBefore.
	ASoundInterface::StopEvent(oBefore, TTRUE);
	EXPECT_LT(NextPeak(10), 1e-6f);

	const ASoundEvent oAfter = ASoundInterface::PlayEvent(2, 62);
	ASSERT_FALSE(oAfter.IsNull()) << "a muted event still plays";
	EXPECT_TRUE(ASoundInterface::IsEventLive(oAfter));
	bool bMuted = false;
	EXPECT_EQ(FMOD_OK, ASoundInterface::KitEvent(oAfter).getMute(&bMuted));
	EXPECT_TRUE(bMuted);
	EXPECT_LT(NextPeak(30), 1e-6f);

	g_oSoundMuteAll.SetBool(TFALSE);
	// A new sound is started because clearing the switch is tested on later starts, not on oAfter,
	// which was muted at its own start.
	EXPECT_FALSE(ASoundInterface::PlayEvent(2, 63).IsNull());
	EXPECT_GT(NextPeak(30), 0.05f);
}

// Every event of the sample project plays 4 instances at once; a fifth play steals the oldest.
TEST_F(SoundInterfaceKit, AStolenEventsHandleIsSkippedSilently)
{
	std::vector<ASoundEvent> vecEvents;
	for (int i = 0; i < 5; ++i) vecEvents.push_back(ASoundInterface::PlayEvent3D(1, 30, Varen::TVector4(1, 2, 3, 1)));
	const ASoundEvent oStolen = vecEvents[0];
	EXPECT_FALSE(ASoundInterface::IsEventLive(oStolen));
	for (int i = 1; i < 5; ++i) EXPECT_TRUE(ASoundInterface::IsEventLive(vecEvents[i])) << i;

	// The capture begins after the five plays, so a count of 0 speaks for the calls on the stale
	// handle alone.
	VarenTest::LogCapture oLog;
	ASoundInterface::StartEvent(oStolen);
	ASoundInterface::SetEventMute(oStolen, TTRUE);
	ASoundInterface::SetEventPitch(oStolen, 0.5f);
	ASoundInterface::SetEventPosition(oStolen, Varen::TVector4(4, 5, 6, 1));
	ASoundInterface::StopEvent(oStolen, TTRUE);
	// With all bits set in the mask, false means that no state at all is reported for the stale
	// handle.
	EXPECT_FALSE(ASoundInterface::TestEventState(oStolen, ~0u));
	EXPECT_EQ(oLog.Count(), 0u);
	// Five plays minus one stolen leave 4. Had the stop on oStolen reached the instance in its old
	// slot, this would read 3.
	EXPECT_EQ(InstancesPlaying("SFX/COMMON", 2), 4) << "the instance that took the slot plays on";
}

TEST_F(SoundInterfaceKit, GameCategoriesReachTheKitsCategories)
{
	struct SoundKitCategoryCase
	{
		TINT m_iCategory;
		TINT m_iKitIndex;
	};
	// The kit index is the game category minus one: 4 reaches 3, 1 reaches 0 (music), and 0
	// reaches -1, the master.
	constexpr SoundKitCategoryCase kSoundKitCategoryCases[] = {{0, -1}, {1, 0}, {2, 1}, {3, 2}, {4, 3}};
	for (const SoundKitCategoryCase& rCase : kSoundKitCategoryCases) {
		SCOPED_TRACE(rCase.m_iCategory);
		FMOD::EventCategory* pKit = KitCategory(rCase.m_iKitIndex);
		ASSERT_NE(pKit, nullptr);
		EXPECT_EQ(ASoundInterface::GetCategory(rCase.m_iCategory), pKit);
		EXPECT_TRUE(ASoundInterface::SetCategoryVolume(rCase.m_iCategory, 0.25f));
		float fVolume = 0.0f;
		pKit->getVolume(&fVolume);
		EXPECT_EQ(fVolume, 0.25f);
		EXPECT_TRUE(ASoundInterface::SetCategoryPaused(rCase.m_iCategory, TTRUE));
		bool bPaused = false;
		pKit->getPaused(&bPaused);
		EXPECT_TRUE(bPaused);
		// Unpausing restores the category before the next case, which matters most for the master
		// in the first round.
		EXPECT_TRUE(ASoundInterface::SetCategoryPaused(rCase.m_iCategory, TFALSE));
		pKit->getPaused(&bPaused);
		EXPECT_FALSE(bPaused);
	}

	ASoundInterface::SetAllPaused(TTRUE);
	bool bMasterPaused = false;
	KitCategory(-1)->getPaused(&bMasterPaused);
	EXPECT_TRUE(bMasterPaused);
	ASoundInterface::SetAllPaused(TFALSE);

	// Out of range: reported, and still passed on.
	VarenTest::AssertCapture oCapture;
	EXPECT_TRUE(ASoundInterface::SetCategoryVolume(1, 1.5f));
	EXPECT_TRUE(oCapture.Saw("0.0f <= a_fVolume && 1.0f >= a_fVolume"));
	float fMusic = 0.0f;
	KitCategory(0)->getVolume(&fMusic);
	EXPECT_EQ(fMusic, 1.5f);
	// An unknown game category is reported and reaches nothing.
	for (TINT iCategory : {-1, 5}) {
		// A fresh capture in each round keeps the report for -1 from standing in for the one
		// expected for 5.
		VarenTest::AssertCapture oUnknown;
		EXPECT_FALSE(ASoundInterface::SetCategoryPaused(iCategory, TTRUE)) << iCategory;
		EXPECT_EQ(ASoundInterface::GetCategory(iCategory), nullptr) << iCategory;
		EXPECT_TRUE(oUnknown.Saw("bKnown")) << iCategory;
	}
}

// Looping is answered from the event's description: nothing is played or loaded beforehand.
TEST_F(SoundInterfaceKit, LoopingIsAnEndlessEvent)
{
	EXPECT_TRUE(ASoundInterface::IsEventLooping(0, 6)) << "the hero's roll";
	EXPECT_TRUE(ASoundInterface::IsEventLooping(20, 277)) << "a loading loop";
	EXPECT_FALSE(ASoundInterface::IsEventLooping(0, 0));
	EXPECT_FALSE(ASoundInterface::IsEventLooping(2, 466));
}

TEST_F(SoundInterfaceKit, GroupsLoadByNameAndFree)
{
	// The project was loaded as "Plom07.fev", so this lookup ignores case, as the lower-case group
	// path further down does.
	EXPECT_EQ(ASoundInterface::GetProject("plom07"), m_pProject);
	EXPECT_EQ(ASoundInterface::GetEventGroup(ASoundMap::GROUPID_INVALID), nullptr);
	FMOD::EventGroup* pGroup = ASoundInterface::GetEventGroup(ASoundMap::GROUPID_LOADING_LOOP_2);
	ASSERT_NE(pGroup, nullptr);
	EXPECT_EQ(ASoundInterface::GetEventGroupByName("sfx/loading_loop_2"), pGroup);

	// By name the event refuses to read its data from disk.
	EXPECT_TRUE(ASoundInterface::PlayEventByName("SFX/LOADING_LOOP_2", "loading_loop_2").IsNull());
	// Loading the samples is the one thing that changes between the refused play above and the
	// successful play below. The call returns the group already found, not a second object.
	EXPECT_EQ(ASoundInterface::LoadEventGroup("Plom07", "SFX/LOADING_LOOP_2", ASoundInterface::RESOURCE_SAMPLES, 0), pGroup);
	const ASoundEvent oLoop = ASoundInterface::PlayEventByName("SFX/LOADING_LOOP_2", "loading_loop_2");
	ASSERT_FALSE(oLoop.IsNull());
	EXPECT_TRUE(ASoundInterface::IsEventLive(oLoop));

	EXPECT_TRUE(ASoundInterface::FreeEventGroup("SFX/LOADING_LOOP_2"));
	// Starting at 1 makes the expected 0 prove that getState wrote it.
	FMOD_EVENT_STATE uiState = 1;
	EXPECT_EQ(FMOD_OK, pGroup->getState(&uiState));
	EXPECT_EQ(uiState, 0u);
	EXPECT_FALSE(ASoundInterface::IsEventLive(oLoop)) << "freed with its data";

	// Capturing starts here so that the earlier refused play doesn't add to the count. Of the
	// three failing calls below, the two frees give the 2 expected lines.
	VarenTest::LogCapture oLog;
	EXPECT_FALSE(ASoundInterface::FreeEventGroup("SFX/NO_SUCH_GROUP"));
	EXPECT_FALSE(ASoundInterface::FreeEventGroup("SFX/GUI", "NoSuchProject"));
	EXPECT_EQ(ASoundInterface::LoadEventGroup("Plom07", "SFX/NO_SUCH_GROUP", ASoundInterface::RESOURCE_SAMPLES, 0), nullptr);
	EXPECT_EQ(oLog.Count(), 2u) << "the failed frees are logged, the failed load is not";
}

// A group or event that no loaded project carries is named once, in the name of the class that
// asked, as every lookup that falls back is, and play goes on without an assertion; data not
// yet in memory is no miss.
TEST_F(SoundInterfaceKit, AGroupOrEventNotFoundIsNamedOnceWithTheClassThatAsked)
{
	VarenTest::LogCapture oLog;
	const TINT iCommonSound = ASoundMap::GetFirstSound(ASoundMap::GROUPID_LEVELS_COMMON_LEVELS);
	// The second round repeats each miss to show that it isn't reported again. It has to reload
	// the project first because the first round ends by unloading everything.
	for (int iRound = 0; iRound < 2; iRound++) {
		SCOPED_TRACE(iRound);
		if (iRound > 0) {
			ASSERT_NE(m_pProject = m_oKit.Load("Plom07.fev"), nullptr);
		}
		EXPECT_TRUE(ASoundInterface::PlayEventByName("SFX/PLOM_SFX", "plom_sfx_99", nullptr,
		                                             "game/Sound/ASoundBreakpointComponent.cpp")
		                .IsNull());
		// The group exists in Plom07 but the play names the project "Harbour07", which isn't
		// loaded, so the group is what gets reported. The reported class is the file name without
		// folder and extension.
		EXPECT_TRUE(ASoundInterface::PlayEventByName("SFX/PLOM_SFX", "plom_sfx_03", "Harbour07", "ASoundLoadHelper.cpp").IsNull());
		// No file is passed, and the expected message names this test's own file: the caller is
		// filled in when the argument is left out.
		EXPECT_EQ(ASoundInterface::GetEventGroupByName("SFX/LEVELS/NO_SUCH_LEVEL"), nullptr);
		EXPECT_TRUE(ASoundInterface::PlayEventByName("SFX/LOADING_LOOP_2", "loading_loop_2").IsNull()) << "not loaded";
		// Without a loaded project the sound map's groups are missing: a play names its group.
		ASSERT_EQ(FMOD_OK, m_pSound->GetEventSystem()->unload());
		EXPECT_TRUE(ASoundInterface::PlaySound(iCommonSound, "game/Entities/APropWater.cpp").IsNull());
	}
	std::vector<std::string> vecMisses;
	// Kit errors are split off because they follow another rule: the event without data in memory
	// logs one in each round, 2 in total, while each miss is named once over both rounds.
	for (const std::string& rLine : oLog.Warnings())
		if (rLine.find("FMOD Error") == std::string::npos) vecMisses.push_back(rLine);
	EXPECT_EQ(vecMisses,
	          (std::vector<std::string>{
	              "ASoundBreakpointComponent: sound event 'SFX/PLOM_SFX/plom_sfx_99' not found; no sound plays",
	              "ASoundLoadHelper: sound group 'SFX/PLOM_SFX' not found; no sound plays",
	              "ASoundInterfaceKitTest: sound group 'SFX/LEVELS/NO_SUCH_LEVEL' not found; no sound plays",
	              "APropWater: sound group 'SFX/LEVELS/COMMON_LEVELS' not found; no sound plays"}));
	EXPECT_EQ(oLog.Count(Varen::TUtil::LOGLEVEL_WARNING, "FMOD Error"), 2u) << "only the event whose data is not in memory";
}

TEST_F(SoundInterfaceKit, TheMediaPathIsTheEnglishSoundFolder)
{
	// The working folder belongs to the whole process, so it is remembered and put back. It moves
	// to the sample folder because the media path is looked up relative to it.
	const std::filesystem::path oPrevious = std::filesystem::current_path();
	std::filesystem::current_path(m_oFolder);
	ASoundInterface::SetMediaPath();
	// Unloading first makes the following load open the file again, which succeeds just when the
	// new media path leads to it.
	ASSERT_EQ(FMOD_OK, m_pSound->GetEventSystem()->unload());
	FMOD::EventProject* pProject = nullptr;
	EXPECT_EQ(FMOD_OK, m_pSound->GetEventSystem()->load("Plom07.fev", nullptr, &pProject));
	std::filesystem::current_path(oPrevious);
	EXPECT_NE(pProject, nullptr);
}

TEST_F(SoundInterfaceKit, UnloadAllSoundsGoesThroughTheLoader)
{
	// This first call comes before any loader exists and has to leave the project count at 1.
	int iProjects = 0;
	ASoundInterface::UnloadAllSounds();
	m_pSound->GetEventSystem()->getNumProjects(&iProjects);
	EXPECT_EQ(iProjects, 1) << "without the loader nothing is unloaded";

	// The loader is never handed to UnloadAllSounds; that it exists is enough for the call to find
	// it. It must therefore live until the checks are done and is deleted last.
	ASoundLoadHelper* pLoader = new ASoundLoadHelper;
	pLoader->AddSoundGroupToLoad(ASoundMap::GROUPID_GUI);
	pLoader->SetState(ASoundLoadHelper::LOADINGGROUPS);
	// The press sound needs its group's data in memory, so the loader is driven to LOADEDGROUPS
	// before the play.
	ASSERT_TRUE(pLoader->UpdateUntilState(ASoundLoadHelper::LOADEDGROUPS));
	const ASoundEvent oPress = ASoundInterface::PlayEvent(ASoundMap::GROUPID_GUI, ASoundMap::SOUNDID_GUI_PRESS);
	ASSERT_TRUE(ASoundInterface::IsEventLive(oPress));

	ASoundInterface::UnloadAllSounds();
	EXPECT_EQ(pLoader->GetState(), ASoundLoadHelper::UNLOADED);
	m_pSound->GetEventSystem()->getNumProjects(&iProjects);
	EXPECT_EQ(iProjects, 0);
	EXPECT_FALSE(ASoundInterface::TestEventState(oPress, ~0u)) << "unloaded with its project";
	delete pLoader;
}

// While sound is off, every call answers at once and the kit is not touched.
struct SoundOffCall
{
	const char* m_szCall;
	// Each call turns its result into text, so that handles, pointers, flags and calls without a
	// result fit one table and one comparison.
	std::function<std::string()> m_fnCall;
	const char* m_szAnswer;
};

std::string SoundOffHandle(ASoundEvent a_oEvent)
{
	return a_oEvent.IsNull() ? "null" : "event";
}

std::string SoundOffPointer(const void* a_pObject)
{
	return a_pObject == nullptr ? "null" : "object";
}

std::string SoundOffFlag(TBOOL a_bFlag)
{
	return a_bFlag ? "true" : "false";
}

std::vector<SoundOffCall> SoundOffCalls()
{
	// The answers while sound is off aren't uniform: pausing a category and freeing a group answer
	// true, setting a volume answers false, and whatever returns a handle or pointer gives null.
	return {
	    {"PlayEvent", [] { return SoundOffHandle(ASoundInterface::PlayEvent(2, 61)); }, "null"},
	    {"PlayEvent3D", [] { return SoundOffHandle(ASoundInterface::PlayEvent3D(2, 61, Varen::TVector4(1, 2, 3, 1))); }, "null"},
	    {"PlaySound", [] { return SoundOffHandle(ASoundInterface::PlaySound(61)); }, "null"},
	    {"GetEvent", [] { return SoundOffHandle(ASoundInterface::GetEvent(2, 61, 0)); }, "null"},
	    {"GetProject", [] { return SoundOffPointer(ASoundInterface::GetProject("Plom07")); }, "null"},
	    {"SetCategoryVolume", [] { return SoundOffFlag(ASoundInterface::SetCategoryVolume(1, 0.5f)); }, "false"},
	    {"SetCategoryPaused", [] { return SoundOffFlag(ASoundInterface::SetCategoryPaused(0, TTRUE)); }, "true"},
	    {"FreeEventGroup", [] { return SoundOffFlag(ASoundInterface::FreeEventGroup("SFX/GUI")); }, "true"},
	    {"SetAllPaused", [] { ASoundInterface::SetAllPaused(TTRUE); return std::string("done"); }, "done"},
	    {"SetMediaPath", [] { ASoundInterface::SetMediaPath(); return std::string("done"); }, "done"},
	    {"IsEventLooping", [] { return SoundOffFlag(ASoundInterface::IsEventLooping(0, 6)); }, "false"},
	};
}

// Sound must already be off when this is called. Besides the answers it checks that the calls log
// nothing.
void RunSoundOffCalls()
{
	EXPECT_FALSE(ASoundInterface::IsInitialised());
	VarenTest::LogCapture oLog;
	for (const SoundOffCall& rCall : SoundOffCalls()) EXPECT_EQ(rCall.m_fnCall(), rCall.m_szAnswer) << rCall.m_szCall;
	EXPECT_EQ(oLog.Count(), 0u);
}

TEST(ASoundInterfaceOff, WithoutTSoundEveryCallAnswersAtOnce)
{
	// This needs a process state without a TSound, so it is a plain test and doesn't use the
	// fixture, which would create one.
	ASSERT_EQ(TSound::GetSingleton(), nullptr);
	RunSoundOffCalls();
}

TEST_F(SoundInterfaceKit, AfterADeviceLossEveryCallAnswersWithoutTheKit)
{
	// The group is loaded before the loss so that the table's FreeEventGroup("SFX/GUI") would have
	// real data to drop if it reached the kit.
	ASSERT_NE(ASoundInterface::LoadEventGroup("Plom07", "SFX/GUI", ASoundInterface::RESOURCE_SAMPLES, 0), nullptr);
	// Calling the callback directly stands for a lost device. The kit objects stay alive, which
	// lets the checks below read them past ASoundInterface.
	TSound::DeviceCallback(m_pSound->GetSystem(), FMOD_SYSTEM_CALLBACKTYPE_DEVICELOST, nullptr, nullptr);
	RunSoundOffCalls();

	EXPECT_EQ(InstancesPlaying("SFX/FRONT_END", 0), 0) << "nothing started";
	// The start values here and below are the opposite of what is expected (true against false, 0
	// against 1), so a getter that wrote nothing would fail the check.
	bool bPaused = true;
	KitCategory(-1)->getPaused(&bPaused);
	EXPECT_FALSE(bPaused) << "the master is not paused";
	float fMusic = 0.0f;
	KitCategory(0)->getVolume(&fMusic);
	EXPECT_EQ(fMusic, 1.0f) << "the music category keeps its volume";
	FMOD::EventGroup* pGui = nullptr;
	ASSERT_EQ(FMOD_OK, m_pProject->getGroup("SFX/GUI", false, &pGui));
	FMOD_EVENT_STATE uiState = 0;
	EXPECT_EQ(FMOD_OK, pGui->getState(&uiState));
	EXPECT_EQ(uiState, FMOD_EVENT_STATE_READY) << "the group keeps its data";
}

} // namespace
