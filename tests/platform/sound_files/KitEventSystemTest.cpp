// The kit's event system on the null output, over a project and bank written by kitpack into a
// temporary media folder: group loads, instance pools and stealing, fades, categories, 3D
// listeners, event modes and a group whose Ogg data cannot be decoded.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/KitBankFile.h"
#include "platform/sound/SoundKitEvent.h"
#include "tools/formats/KitPack.h"
#include "tools/formats/KitPackText.h"

namespace {

// Square tones at the mix rate: every sample is +-0.5, so a chunk's peak is 0.5 x its gain.
const char* const kKitEventDescription = R"(project KitEventTest
category music
category INGAME
bank KitEventTest.fsb
sound square wave=square hz=1000 ms=300 rate=48000 amp=0.5
sound broken codec=ogg ms=300
group SFX/LOOPS
event loop sample=KitEventTest.fsb:square loop=1 maxplay=2 fadeout=200 category=music param=load,0,100 param=speed,-1,1
event once sample=KitEventTest.fsb:square maxplay=1 category=INGAME
group SFX/LEVELS/SPOT
event spot sample=KitEventTest.fsb:square loop=1 3d=10,100 category=INGAME
group SFX/LEVELS/BROKEN
event broken sample=KitEventTest.fsb:broken
group SFX/PITCHED
event fifth sample=KitEventTest.fsb:square loop=1 pitch=1.5
)";

// The amp=0.5 of the square sound above. Expected levels are this value times the gains in effect.
constexpr float kKitEventPeak = 0.5f;
constexpr float kKitEventTolerance = 0.02f;

// The stream closes when the function returns, so a file is complete before the kit loads it.
void KitEventWrite(const std::filesystem::path& a_rPath, const VarenFormats::KitPackBytes& a_rBytes)
{
	std::ofstream oOut(a_rPath, std::ios::binary);
	oOut.write(reinterpret_cast<const char*>(a_rBytes.data()), static_cast<std::streamsize>(a_rBytes.size()));
}

// The bank with the "broken" sub-sound's bytes overwritten, so its Ogg stream cannot be decoded.
VarenFormats::KitPackBytes KitEventBrokenBank(const VarenFormats::KitPackBank& a_rBank)
{
	// Writes a good bank, then reads it back to learn where the sub-sound lies.
	VarenFormats::KitPackBytes vecBytes = VarenFormats::WriteKitBank(a_rBank);
	SoundKit::KitBankFile oFile;
	EXPECT_EQ(SoundKit::KIT_FILE_OK, oFile.Read(vecBytes.data(), vecBytes.size()));
	const SoundKit::KitSubSound* pBroken = oFile.FindSubSound("broken");
	EXPECT_NE(pBroken, nullptr);
	// Fills exactly this sub-sound's bytes. The table and the square tone stay intact, so the
	// project still loads and only decoding this sound fails.
	if (pBroken != nullptr) std::fill_n(vecBytes.begin() + pBroken->m_uiOffset, pBroken->m_uiLength, static_cast<uint8_t>(0x5A));
	return vecBytes;
}

class KitEventSystemTest : public ::testing::Test
{
protected:
	// Writes the project and its bank before the event system starts, then sets output and speaker
	// mode before init and the media path before load, because load names the file without a
	// folder.
	void SetUp() override
	{
		m_oFolder = std::filesystem::temp_directory_path() / ("kitevent_" + std::to_string(::getpid()));
		std::filesystem::create_directories(m_oFolder);
		VarenFormats::KitPackProject oProject;
		std::string strError;
		ASSERT_TRUE(VarenFormats::ParseKitPackText(kKitEventDescription, oProject, strError)) << strError;
		KitEventWrite(m_oFolder / "KitEventTest.fev", VarenFormats::WriteKitProject(oProject));
		// The description declares a single bank, so index 0 is KitEventTest.fsb.
		KitEventWrite(m_oFolder / "KitEventTest.fsb", KitEventBrokenBank(oProject.m_vecBanks[0]));

		ASSERT_EQ(FMOD_OK, FMOD_EventSystem_Create(&m_pEventSystem));
		// The sound system is taken from the event system rather than created here, and TearDown
		// releases only the event system.
		ASSERT_EQ(FMOD_OK, m_pEventSystem->getSystemObject(&m_pSystem));
		ASSERT_EQ(FMOD_OK, m_pSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT));
		ASSERT_EQ(FMOD_OK, m_pSystem->setSpeakerMode(FMOD_SPEAKERMODE_STEREO));
		ASSERT_EQ(FMOD_OK, m_pEventSystem->init(-1, FMOD_INIT_3D_RIGHTHANDED, nullptr));
		ASSERT_EQ(FMOD_OK, m_pEventSystem->setMediaPath((m_oFolder.string() + "/").c_str()));
		ASSERT_EQ(FMOD_OK, m_pEventSystem->load("KitEventTest.fev", nullptr, &m_pProject));
	}

	void TearDown() override
	{
		if (m_pEventSystem != nullptr) {
			// The kit allows one event system at a time, so one left unreleased would make the
			// next test's SetUp fail. The folder goes only after this, when nothing can still read
			// from it.
			EXPECT_EQ(FMOD_OK, m_pEventSystem->release());
		}
		std::filesystem::remove_all(m_oFolder);
	}

	// Finding a group does not load its data: tests use this to get a group that is still
	// unloaded.
	FMOD::EventGroup* Group(const char* a_szPath)
	{
		FMOD::EventGroup* pGroup = nullptr;
		EXPECT_EQ(FMOD_OK, m_pProject->getGroup(a_szPath, false, &pGroup));
		return pGroup;
	}

	// The default mode loads the group's data within the call, so no load is needed first. The
	// event has started when this returns, but no audio is mixed until a test advances the output.
	FMOD::Event Started(const char* a_szGroup, const char* a_szEvent)
	{
		FMOD::Event oEvent;
		EXPECT_EQ(FMOD_OK, Group(a_szGroup)->getEvent(a_szEvent, FMOD_EVENT_DEFAULT, &oEvent));
		EXPECT_EQ(FMOD_OK, oEvent.start());
		return oEvent;
	}

	// Also serves to check that a handle is dead: pass FMOD_ERR_INVALID_HANDLE and ignore the
	// returned state.
	FMOD_EVENT_STATE State(FMOD::Event a_oEvent, FMOD_RESULT a_eExpected = FMOD_OK)
	{
		FMOD_EVENT_STATE uiState = 0;
		EXPECT_EQ(a_eExpected, a_oEvent.getState(&uiState));
		return uiState;
	}

	// Polls a group until it leaves the loading state (bounded).
	FMOD_EVENT_STATE SettledState(FMOD::EventGroup* a_pGroup)
	{
		// Loading is one bit of the state, so it is tested with a mask. After 5,000 polls the loop
		// gives up and returns the state still marked as loading, which the caller's comparison
		// then fails.
		FMOD_EVENT_STATE uiState = FMOD_EVENT_STATE_LOADING;
		for (int i = 0; i < 5000 && (uiState & FMOD_EVENT_STATE_LOADING) != 0; ++i)
		{
			EXPECT_EQ(FMOD_OK, a_pGroup->getState(&uiState));
			if ((uiState & FMOD_EVENT_STATE_LOADING) != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		return uiState;
	}

	// Peak of each output channel over the next a_uiMs of audio.
	std::vector<float> Peaks(unsigned int a_uiMs)
	{
		std::vector<float> vecCapture;
		// Drops what was captured before, so the peaks cover only this advance. Many tests call
		// this just to move the output's clock.
		m_pSystem->takeCapture(&vecCapture);
		EXPECT_EQ(FMOD_OK, m_pSystem->advance(a_uiMs));
		m_pSystem->takeCapture(&vecCapture);
		// Two channels, because SetUp selects stereo: even indices are left, odd ones right.
		std::vector<float> vecPeaks(2, 0.0f);
		for (size_t i = 0; i < vecCapture.size(); ++i) vecPeaks[i % 2] = std::max(vecPeaks[i % 2], std::fabs(vecCapture[i]));
		return vecPeaks;
	}

	// Sign changes of the left output over the next a_uiMs of audio.
	int ZeroCrossings(unsigned int a_uiMs)
	{
		std::vector<float> vecCapture;
		m_pSystem->takeCapture(&vecCapture);
		EXPECT_EQ(FMOD_OK, m_pSystem->advance(a_uiMs));
		m_pSystem->takeCapture(&vecCapture);
		int iCrossings = 0;
		// Compares each left sample with the one a frame earlier, two floats back, so it starts at
		// the second frame. A change that falls on the capture's edge is missed, hence the
		// tolerance of 1 in the tests.
		for (size_t i = 2; i < vecCapture.size(); i += 2)
			if ((vecCapture[i] >= 0.0f) != (vecCapture[i - 2] >= 0.0f)) ++iCrossings;
		return iCrossings;
	}

	std::filesystem::path m_oFolder;
	FMOD::EventSystem* m_pEventSystem = nullptr;
	FMOD::System* m_pSystem = nullptr;
	FMOD::EventProject* m_pProject = nullptr;
};

// Blocks the kit's worker until released: its open callback waits for the latch.
std::atomic<bool> s_bKitEventLatch {false};

// Reports the file as missing once the latch opens, so the held sound has no data to read and the
// worker is free for the next job.
FMOD_RESULT KitEventBlockingOpen(const char*, int, unsigned int*, void**, void**)
{
	while (!s_bKitEventLatch.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
	return FMOD_ERR_FILE_NOTFOUND;
}
// No open succeeds through these callbacks, so close, read and seek only complete the set.
FMOD_RESULT KitEventClose(void*, void*) { return FMOD_OK; }
FMOD_RESULT KitEventRead(void*, void*, unsigned int, unsigned int*, void*) { return FMOD_OK; }
FMOD_RESULT KitEventSeek(void*, unsigned int, void*) { return FMOD_OK; }

} // namespace

TEST_F(KitEventSystemTest, ProjectGroupsAndCategoriesAreFoundByName)
{
	FMOD_EVENT_PROJECTINFO oInfo;
	ASSERT_EQ(FMOD_OK, m_pProject->getInfo(&oInfo));
	EXPECT_STREQ(oInfo.name, "KitEventTest");
	// Only paths with a group line of their own count, so SFX and SFX/LEVELS add nothing to the
	// four.
	EXPECT_EQ(oInfo.numgroups, 4);
	EXPECT_EQ(oInfo.numevents, 5);

	FMOD::EventProject* pFound = nullptr;
	EXPECT_EQ(FMOD_OK, m_pEventSystem->getProject("KitEventTest", &pFound));
	EXPECT_EQ(pFound, m_pProject);
	EXPECT_EQ(FMOD_OK, m_pEventSystem->getProjectByIndex(0, &pFound));
	EXPECT_EQ(pFound, m_pProject);
	// pFound still holds a valid project here, so the check after this shows that a failed lookup
	// clears it.
	EXPECT_NE(FMOD_OK, m_pEventSystem->getProjectByIndex(1, &pFound));
	EXPECT_EQ(pFound, nullptr);

	FMOD::EventGroup* pGroup = nullptr;
	// Group paths are matched without regard to case, while the name read back keeps the
	// description's spelling.
	EXPECT_EQ(FMOD_OK, m_pProject->getGroup("sfx/levels/spot", true, &pGroup));
	char* szName = nullptr;
	int iIndex = -1;
	ASSERT_EQ(FMOD_OK, pGroup->getInfo(&iIndex, &szName));
	EXPECT_STREQ(szName, "SFX/LEVELS/SPOT");
	EXPECT_EQ(iIndex, 1);
	// The start of a longer path is not a group itself.
	EXPECT_NE(FMOD_OK, m_pProject->getGroup("SFX/LEVELS", true, &pGroup));
	EXPECT_EQ(pGroup, nullptr);

	FMOD::EventCategory* pCategory = nullptr;
	ASSERT_EQ(FMOD_OK, m_pEventSystem->getCategory("INGAME", &pCategory));
	ASSERT_EQ(FMOD_OK, pCategory->getInfo(&iIndex, &szName));
	EXPECT_EQ(iIndex, 1);
	EXPECT_STREQ(szName, "INGAME");
	// Index -1 is the master category. It is not among the numbered ones, so with two declared
	// categories index 2 is past the end.
	ASSERT_EQ(FMOD_OK, m_pEventSystem->getCategoryByIndex(-1, &pCategory));
	ASSERT_EQ(FMOD_OK, pCategory->getInfo(&iIndex, &szName));
	EXPECT_EQ(iIndex, -1);
	EXPECT_NE(FMOD_OK, m_pEventSystem->getCategoryByIndex(2, &pCategory));
	EXPECT_NE(FMOD_OK, m_pEventSystem->load("Missing.fev", nullptr, &pFound));
}

TEST_F(KitEventSystemTest, NonBlockingGroupLoadReportsLoadingThenReady)
{
	// The worker runs opens in order: a first open held by the latch keeps the group loading.
	s_bKitEventLatch = false;
	// Installed only now, after SetUp has loaded the project, so the blocking open catches the
	// sound created below.
	ASSERT_EQ(FMOD_OK, m_pSystem->setFileSystem(KitEventBlockingOpen, KitEventClose, KitEventRead, KitEventSeek, 0));
	FMOD::Sound* pBlocker = nullptr;
	// Returns at once while the worker waits in KitEventBlockingOpen; the group load that follows
	// queues behind it.
	ASSERT_EQ(FMOD_OK, m_pSystem->createSound("held.wav", FMOD_NONBLOCKING, nullptr, &pBlocker));

	FMOD::EventGroup* pGroup = Group("SFX/LOOPS");
	// Starts with bits set, so the zero of an unloaded group must have been written by getState.
	FMOD_EVENT_STATE uiState = 0xFF;
	ASSERT_EQ(FMOD_OK, pGroup->getState(&uiState));
	EXPECT_EQ(uiState, 0u);
	ASSERT_EQ(FMOD_OK, pGroup->loadEventData(FMOD_EVENT_RESOURCE_SAMPLES, FMOD_EVENT_NONBLOCKING));
	ASSERT_EQ(FMOD_OK, pGroup->getState(&uiState));
	EXPECT_EQ(uiState, FMOD_EVENT_STATE_LOADING);
	FMOD::Event oEvent;
	// This mode refuses to wait for data, so it fails while the group is loading just as it does
	// before any load.
	EXPECT_EQ(FMOD_ERR_INVALID_PARAM, pGroup->getEvent("loop", FMOD_EVENT_ERROR_ON_DISKACCESS, &oEvent));

	// What waits for the worker must come after this line, since the worker does not move on while
	// the latch is closed.
	s_bKitEventLatch = true;
	EXPECT_EQ(SettledState(pGroup), FMOD_EVENT_STATE_READY);
	EXPECT_EQ(FMOD_OK, pGroup->getEvent("loop", FMOD_EVENT_ERROR_ON_DISKACCESS, &oEvent));
	EXPECT_EQ(State(oEvent), FMOD_EVENT_STATE_READY);
	pBlocker->release();
}

TEST_F(KitEventSystemTest, EventModesAgainstUnloadedData)
{
	FMOD::EventGroup* pGroup = Group("SFX/LOOPS");
	FMOD::Event oEvent;
	EXPECT_EQ(FMOD_ERR_INVALID_PARAM, pGroup->getEvent("loop", FMOD_EVENT_ERROR_ON_DISKACCESS, &oEvent));
	// A failed getEvent leaves the handle equal to a default-constructed one.
	EXPECT_EQ(oEvent, FMOD::Event());
	// A name nothing carries is a miss of its own, told apart from data that is not in memory.
	EXPECT_EQ(FMOD_ERR_EVENT_NOTFOUND, pGroup->getEvent("gone", FMOD_EVENT_ERROR_ON_DISKACCESS, &oEvent));
	FMOD::EventGroup* pMissing = nullptr;
	EXPECT_EQ(FMOD_ERR_EVENT_NOTFOUND, m_pProject->getGroup("SFX/GONE", false, &pMissing));
	FMOD::EventProject* pMissingProject = nullptr;
	EXPECT_EQ(FMOD_ERR_EVENT_NOTFOUND, m_pEventSystem->getProject("Gone", &pMissingProject));
	EXPECT_EQ(pMissing, nullptr);
	EXPECT_EQ(pMissingProject, nullptr);

	// Information only: no data needed, nothing to start.
	FMOD::Event oInfoOnly;
	ASSERT_EQ(FMOD_OK, pGroup->getEventByIndex(0, FMOD_EVENT_INFOONLY, &oInfoOnly));
	FMOD_EVENT_INFO oInfo;
	int iIndex = -1;
	char* szName = nullptr;
	ASSERT_EQ(FMOD_OK, oInfoOnly.getInfo(&iIndex, &szName, &oInfo));
	// Event indices follow the order in the description: loop is 0 and once is 1.
	EXPECT_EQ(iIndex, 0);
	EXPECT_STREQ(szName, "loop");
	EXPECT_EQ(oInfo.lengthms, -1);
	int iMaxPlaybacks = 0;
	ASSERT_EQ(FMOD_OK, oInfoOnly.getPropertyByIndex(FMOD_EVENTPROPERTY_MAX_PLAYBACKS, &iMaxPlaybacks));
	// The maxplay=2 of the description, read without the group's data in memory.
	EXPECT_EQ(iMaxPlaybacks, 2);
	EXPECT_EQ(FMOD_ERR_INVALID_PARAM, oInfoOnly.start());

	// The default mode loads the group's data on demand.
	ASSERT_EQ(FMOD_OK, pGroup->getEventByIndex(1, FMOD_EVENT_DEFAULT, &oEvent));
	FMOD_EVENT_STATE uiState = 0;
	ASSERT_EQ(FMOD_OK, pGroup->getState(&uiState));
	// Ready without polling: the default mode finished loading the whole group before
	// getEventByIndex returned.
	EXPECT_EQ(uiState, FMOD_EVENT_STATE_READY);
	ASSERT_EQ(FMOD_OK, oEvent.getInfo(nullptr, nullptr, &oInfo));
	EXPECT_EQ(oInfo.lengthms, 300);
	// The group has two events, so index 2 is past the end.
	EXPECT_EQ(FMOD_ERR_INVALID_PARAM, pGroup->getEventByIndex(2, FMOD_EVENT_DEFAULT, &oEvent));
}

TEST_F(KitEventSystemTest, StealingAndFreeingMakeOldHandlesInvalid)
{
	const FMOD::Event oFirst = Started("SFX/LOOPS", "loop");
	const FMOD::Event oSecond = Started("SFX/LOOPS", "loop");
	EXPECT_EQ(State(oFirst), FMOD_EVENT_STATE_READY | FMOD_EVENT_STATE_PLAYING | FMOD_EVENT_STATE_CHANNELSACTIVE);

	// Max playbacks 2: a third instance steals the oldest.
	FMOD::Event oThird = Started("SFX/LOOPS", "loop");
	// Only the oldest instance lost its handle; the checks below show the other two still playing.
	State(oFirst, FMOD_ERR_INVALID_HANDLE);
	// A copy refers to the same instance, so it is just as dead, and unlike the const original it
	// can be told to change volume or stop.
	FMOD::Event oStale = oFirst;
	EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, oStale.setVolume(0.5f));
	EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, oStale.stop(true));
	EXPECT_NE(State(oSecond) & FMOD_EVENT_STATE_PLAYING, 0u);
	EXPECT_NE(State(oThird) & FMOD_EVENT_STATE_PLAYING, 0u);
	FMOD_EVENT_INFO oInfo;
	ASSERT_EQ(FMOD_OK, oThird.getInfo(nullptr, nullptr, &oInfo));
	EXPECT_EQ(oInfo.instancesactive, 2);

	// An instance that ended is reused before a playing one is stolen.
	FMOD::Event oOnce = Started("SFX/LOOPS", "once");
	// 400 ms outlast the 300 ms one-shot. Its handle stays valid after the end and reports ready
	// without the playing bit.
	Peaks(400);
	EXPECT_EQ(State(oOnce), FMOD_EVENT_STATE_READY);

	// Freeing the group's data releases its instances.
	FMOD::EventParameter oParameter;
	// Taken before the data is freed, to show that a parameter's handle dies together with its
	// event.
	ASSERT_EQ(FMOD_OK, oThird.getParameterByIndex(-1, &oParameter));
	ASSERT_EQ(FMOD_OK, Group("SFX/LOOPS")->freeEventData());
	State(oSecond, FMOD_ERR_INVALID_HANDLE);
	State(oThird, FMOD_ERR_INVALID_HANDLE);
	State(oOnce, FMOD_ERR_INVALID_HANDLE);
	EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, oParameter.setValue(1.0f));
	// Freeing the data also silences the two loops that were still playing.
	EXPECT_EQ(Peaks(20)[0], 0.0f);
}

TEST_F(KitEventSystemTest, ParametersClampToTheirRange)
{
	FMOD::Event oEvent = Started("SFX/LOOPS", "loop");
	int iCount = 0;
	ASSERT_EQ(FMOD_OK, oEvent.getNumParameters(&iCount));
	EXPECT_EQ(iCount, 2);
	FMOD::EventParameter oPrimary, oByName, oSpeed;
	ASSERT_EQ(FMOD_OK, oEvent.getParameterByIndex(0, &oPrimary));
	// Parameter names are matched without regard to case; the description spells this one load.
	ASSERT_EQ(FMOD_OK, oEvent.getParameter("LOAD", &oByName));
	ASSERT_EQ(FMOD_OK, oEvent.getParameterByIndex(1, &oSpeed));
	// The event has two parameters, so index 2 is past the end, and a name that it does not
	// declare is refused as well.
	EXPECT_NE(FMOD_OK, oEvent.getParameterByIndex(2, &oSpeed));
	EXPECT_NE(FMOD_OK, oEvent.getParameter("pitch", &oSpeed));
	float fMin = 0.0f, fMax = 0.0f, fValue = 0.0f;
	ASSERT_EQ(FMOD_OK, oPrimary.getRange(&fMin, &fMax));
	EXPECT_EQ(fMin, 0.0f);
	EXPECT_EQ(fMax, 100.0f);
	// A value outside 0 to 100 is not an error: it is clamped and the call returns OK. Reading it
	// through the handle found by name shows that both handles reach the same parameter.
	ASSERT_EQ(FMOD_OK, oPrimary.setValue(250.0f));
	ASSERT_EQ(FMOD_OK, oByName.getValue(&fValue));
	EXPECT_EQ(fValue, 100.0f);
}

// Velocity moves a parameter by the output its event played, measured at each update: paused
// output does not count, the range's ends hold it, and each instance has its own.
TEST_F(KitEventSystemTest, AParameterMovesByItsVelocityWhileItsEventPlays)
{
	FMOD::Event oEvent = Started("SFX/LOOPS", "loop");
	FMOD::EventParameter oPrimary;
	// Index -1 gives the primary parameter, here load: its value reaches 100 below, which speed
	// with its range of -1 to 1 could not.
	ASSERT_EQ(FMOD_OK, oEvent.getParameterByIndex(-1, &oPrimary));
	float fValue = -1.0f, fVelocity = -1.0f;
	ASSERT_EQ(FMOD_OK, oPrimary.setVelocity(10.0f));
	ASSERT_EQ(FMOD_OK, oPrimary.getVelocity(&fVelocity));
	EXPECT_EQ(fVelocity, 10.0f);
	// 500 ms at 10 per second are worth 5, but advancing the output alone does not change the
	// value; the update after it does.
	Peaks(500);
	ASSERT_EQ(FMOD_OK, oPrimary.getValue(&fValue));
	EXPECT_EQ(fValue, 0.0f) << "the value moves as the kit updates";
	ASSERT_EQ(FMOD_OK, m_pEventSystem->update());
	ASSERT_EQ(FMOD_OK, oPrimary.getValue(&fValue));
	EXPECT_NEAR(fValue, 5.0f, 1e-3f);

	ASSERT_EQ(FMOD_OK, oEvent.setPaused(true));
	// The output's clock runs on for 500 ms, which would add another 5 if paused time counted.
	Peaks(500);
	ASSERT_EQ(FMOD_OK, m_pEventSystem->update());
	ASSERT_EQ(FMOD_OK, oPrimary.getValue(&fValue));
	EXPECT_NEAR(fValue, 5.0f, 1e-3f) << "held while paused";
	ASSERT_EQ(FMOD_OK, oEvent.setPaused(false));

	// A new velocity takes over from the value the old one reached.
	Peaks(100);
	// The 100 ms already played must still count at the old velocity: 5 + 1 = 6, then -4 per
	// second for 250 ms gives 5. Applying the new velocity to all 350 ms would give 3.6.
	ASSERT_EQ(FMOD_OK, oPrimary.setVelocity(-4.0f));
	Peaks(250);
	ASSERT_EQ(FMOD_OK, m_pEventSystem->update());
	ASSERT_EQ(FMOD_OK, oPrimary.getValue(&fValue));
	EXPECT_NEAR(fValue, 5.0f, 1e-3f) << "+1 over 100 ms, -1 over 250 ms";
	ASSERT_EQ(FMOD_OK, oPrimary.setVelocity(1000.0f));
	// 1000 per second for 200 ms would add 200, so the value stops at 100.
	Peaks(200);
	ASSERT_EQ(FMOD_OK, m_pEventSystem->update());
	ASSERT_EQ(FMOD_OK, oPrimary.getValue(&fValue));
	EXPECT_EQ(fValue, 100.0f) << "held at the range's end";

	// Two playbacks are allowed, so this second instance does not steal the first one, whose
	// parameter is used again below.
	FMOD::Event oOther = Started("SFX/LOOPS", "loop");
	FMOD::EventParameter oOtherPrimary;
	ASSERT_EQ(FMOD_OK, oOther.getParameterByIndex(0, &oOtherPrimary));
	ASSERT_EQ(FMOD_OK, oOtherPrimary.getVelocity(&fVelocity));
	EXPECT_EQ(fVelocity, 0.0f);

	EXPECT_EQ(FMOD_ERR_INVALID_PARAM, oPrimary.setVelocity(std::nanf("")));
	FMOD::Event oInfo;
	// An information-only event hands out its parameters too, but they cannot be set moving.
	ASSERT_EQ(FMOD_OK, Group("SFX/LOOPS")->getEvent("loop", FMOD_EVENT_INFOONLY, &oInfo));
	FMOD::EventParameter oInfoPrimary;
	ASSERT_EQ(FMOD_OK, oInfo.getParameterByIndex(0, &oInfoPrimary));
	EXPECT_EQ(FMOD_ERR_INVALID_PARAM, oInfoPrimary.setVelocity(1.0f));
	// Once the data is freed, both setting and reading the velocity report a dead handle.
	ASSERT_EQ(FMOD_OK, Group("SFX/LOOPS")->freeEventData());
	EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, oPrimary.setVelocity(1.0f));
	EXPECT_EQ(FMOD_ERR_INVALID_HANDLE, oPrimary.getVelocity(&fVelocity));
}

TEST_F(KitEventSystemTest, StopFadesOutOverTheFadeOutTime)
{
	FMOD::Event oEvent = Started("SFX/LOOPS", "loop");
	EXPECT_NEAR(Peaks(20)[0], kKitEventPeak, kKitEventTolerance);
	// With false the event fades out over the fadeout=200 of its description; with true, as at the
	// end of this test, it stops at once.
	ASSERT_EQ(FMOD_OK, oEvent.stop(false));

	// Fade-out 200 ms, stepped by each update: chunk i plays at 1 - 10 i / 200.
	std::vector<float> vecChunks;
	for (int i = 0; i < 24; ++i)
	{
		// Each chunk is mixed before the update that lowers the gain, so chunk 0 still plays at
		// full level. Chunk 10 follows ten updates and plays at 1 - 100 / 200 = 0.5, chunk 15 at
		// 0.25.
		vecChunks.push_back(Peaks(10)[1]);
		ASSERT_EQ(FMOD_OK, m_pEventSystem->update());
	}
	EXPECT_NEAR(vecChunks[0], kKitEventPeak, kKitEventTolerance);
	EXPECT_NEAR(vecChunks[10], kKitEventPeak * 0.5f, kKitEventTolerance);
	EXPECT_NEAR(vecChunks[15], kKitEventPeak * 0.25f, kKitEventTolerance);
	// Sorted when read backwards means that the level never rises from one chunk to the next.
	EXPECT_TRUE(std::is_sorted(vecChunks.rbegin(), vecChunks.rend()));
	// The fade reaches zero at chunk 20; looking at 21 leaves one chunk of room.
	EXPECT_EQ(vecChunks[21], 0.0f);
	// A faded-out event keeps its handle and is ready to start again.
	EXPECT_EQ(State(oEvent), FMOD_EVENT_STATE_READY);

	// An immediate stop is silent at once.
	oEvent = Started("SFX/LOOPS", "loop");
	ASSERT_EQ(FMOD_OK, oEvent.stop(true));
	EXPECT_EQ(Peaks(10)[0], 0.0f);
}

TEST_F(KitEventSystemTest, CategoryVolumePauseAndStop)
{
	FMOD::Event oMusic = Started("SFX/LOOPS", "loop");
	FMOD::EventCategory* pMusic = nullptr;
	FMOD::EventCategory* pInGame = nullptr;
	ASSERT_EQ(FMOD_OK, m_pEventSystem->getCategory("music", &pMusic));
	ASSERT_EQ(FMOD_OK, m_pEventSystem->getCategoryByIndex(1, &pInGame));

	ASSERT_EQ(FMOD_OK, pMusic->setVolume(0.5f));
	EXPECT_NEAR(Peaks(20)[0], kKitEventPeak * 0.5f, kKitEventTolerance);
	ASSERT_EQ(FMOD_OK, oMusic.setVolume(0.5f));
	// The gains multiply: 0.5 for the category times 0.5 for the event leaves a quarter.
	EXPECT_NEAR(Peaks(20)[0], kKitEventPeak * 0.25f, kKitEventTolerance);

	// The loop belongs to music, so pausing the other category must not change its level.
	ASSERT_EQ(FMOD_OK, pInGame->setPaused(true));
	EXPECT_NEAR(Peaks(20)[0], kKitEventPeak * 0.25f, kKitEventTolerance);
	ASSERT_EQ(FMOD_OK, pMusic->setPaused(true));
	EXPECT_EQ(Peaks(20)[0], 0.0f);
	// A paused event still counts as playing although it gives no sound.
	EXPECT_NE(State(oMusic) & FMOD_EVENT_STATE_PLAYING, 0u);
	ASSERT_EQ(FMOD_OK, pMusic->setPaused(false));
	EXPECT_GT(Peaks(20)[0], 0.0f);

	// The master category scales every event and stops them all.
	FMOD::EventCategory* pMaster = nullptr;
	ASSERT_EQ(FMOD_OK, m_pEventSystem->getCategoryByIndex(-1, &pMaster));
	ASSERT_EQ(FMOD_OK, pMaster->setVolume(0.5f));
	// The master's 0.5 comes on top of the category's and the event's: 0.5 * 0.5 * 0.5 = 0.125.
	EXPECT_NEAR(Peaks(20)[0], kKitEventPeak * 0.125f, kKitEventTolerance);
	ASSERT_EQ(FMOD_OK, pInGame->stopAllEvents());
	EXPECT_NE(State(oMusic) & FMOD_EVENT_STATE_PLAYING, 0u);
	ASSERT_EQ(FMOD_OK, pMaster->stopAllEvents());
	// Ready right after the call, although this event has a fade-out time: stopping a category
	// does not fade.
	EXPECT_EQ(State(oMusic), FMOD_EVENT_STATE_READY);
	EXPECT_EQ(Peaks(20)[0], 0.0f);
}

TEST_F(KitEventSystemTest, EventMuteAndPause)
{
	FMOD::Event oEvent = Started("SFX/LOOPS", "loop");
	ASSERT_EQ(FMOD_OK, oEvent.setMute(true));
	EXPECT_EQ(Peaks(20)[0], 0.0f);
	// Unmuted before the pause, so the silence checked next can only come from pausing.
	ASSERT_EQ(FMOD_OK, oEvent.setMute(false));
	ASSERT_EQ(FMOD_OK, oEvent.setPaused(true));
	EXPECT_EQ(Peaks(20)[0], 0.0f);
	bool bPaused = false;
	ASSERT_EQ(FMOD_OK, oEvent.getPaused(&bPaused));
	EXPECT_TRUE(bPaused);
	ASSERT_EQ(FMOD_OK, oEvent.setPaused(false));
	// Back at the full level: neither the mute nor the pause has left the volume changed.
	EXPECT_NEAR(Peaks(20)[0], kKitEventPeak, kKitEventTolerance);
}

TEST_F(KitEventSystemTest, ThreeDEventsPanFromTheNearestListener)
{
	// Right-handed: forward +z and up +y put the listener's right at -x.
	const FMOD_VECTOR vForward = {0.0f, 0.0f, 1.0f}, vUp = {0.0f, 1.0f, 0.0f};
	// Listener 0 is farther from the source than the event's far distance of 100. Listener 1 is 5
	// units away, inside the near distance of 10, so it hears the event at full level.
	const FMOD_VECTOR vFar = {1000.0f, 0.0f, 0.0f}, vNear = {0.0f, 0.0f, 0.0f};
	ASSERT_EQ(FMOD_OK, m_pEventSystem->set3DNumListeners(2));
	ASSERT_EQ(FMOD_OK, m_pEventSystem->set3DListenerAttributes(0, &vFar, nullptr, &vForward, &vUp));
	ASSERT_EQ(FMOD_OK, m_pEventSystem->set3DListenerAttributes(1, &vNear, nullptr, &vForward, &vUp));

	FMOD::Event oEvent;
	ASSERT_EQ(FMOD_OK, Group("SFX/LEVELS/SPOT")->getEvent("spot", FMOD_EVENT_DEFAULT, &oEvent));
	const FMOD_VECTOR vRight = {-5.0f, 0.0f, 0.0f};
	// Placed before the start, so the first mixed frame is already panned.
	ASSERT_EQ(FMOD_OK, oEvent.set3DAttributes(&vRight, nullptr));
	ASSERT_EQ(FMOD_OK, oEvent.start());
	std::vector<float> vecPeaks = Peaks(20);
	EXPECT_LT(vecPeaks[0], 0.01f);
	EXPECT_NEAR(vecPeaks[1], kKitEventPeak, kKitEventTolerance);

	const FMOD_VECTOR vLeft = {5.0f, 0.0f, 0.0f};
	// Moving the playing event is heard in the next advance, without an update of the event system
	// in between.
	ASSERT_EQ(FMOD_OK, oEvent.set3DAttributes(&vLeft, nullptr));
	vecPeaks = Peaks(20);
	EXPECT_NEAR(vecPeaks[0], kKitEventPeak, kKitEventTolerance);
	EXPECT_LT(vecPeaks[1], 0.01f);
}

TEST_F(KitEventSystemTest, UndecodableOggPutsTheGroupInError)
{
	FMOD::EventGroup* pGroup = Group("SFX/LEVELS/BROKEN");
	// The load is accepted; the failure to decode comes later and shows only in the group's state.
	ASSERT_EQ(FMOD_OK, pGroup->loadEventData(FMOD_EVENT_RESOURCE_SAMPLES, FMOD_EVENT_NONBLOCKING));
	EXPECT_EQ(SettledState(pGroup), FMOD_EVENT_STATE_ERROR);
	FMOD::Event oEvent;
	EXPECT_NE(FMOD_OK, pGroup->getEvent("broken", FMOD_EVENT_ERROR_ON_DISKACCESS, &oEvent));
	// The default mode, which loads on demand, fails as well and leaves the handle empty.
	EXPECT_NE(FMOD_OK, pGroup->getEvent("broken", FMOD_EVENT_DEFAULT, &oEvent));
	EXPECT_EQ(oEvent, FMOD::Event());

	// Asked again, the load runs again and fails again; other groups are untouched.
	ASSERT_EQ(FMOD_OK, pGroup->loadEventData(FMOD_EVENT_RESOURCE_SAMPLES, FMOD_EVENT_NONBLOCKING));
	EXPECT_EQ(SettledState(pGroup), FMOD_EVENT_STATE_ERROR);
	// This group's sound comes from the same bank as the broken one, so the damage stays with the
	// group that uses it.
	EXPECT_NE(State(Started("SFX/LOOPS", "once")) & FMOD_EVENT_STATE_PLAYING, 0u);
}

TEST_F(KitEventSystemTest, UnloadInvalidatesEventsAndASecondSystemIsRefused)
{
	const FMOD::Event oEvent = Started("SFX/LOOPS", "loop");
	FMOD::EventSystem* pSecond = nullptr;
	// The fixture's event system still exists, so a second one is refused and the pointer stays
	// null.
	EXPECT_EQ(FMOD_ERR_INVALID_PARAM, FMOD_EventSystem_Create(&pSecond));
	EXPECT_EQ(pSecond, nullptr);

	// Unloading ends the playing event and its handle as freeing a group's data does, and leaves
	// no project listed.
	ASSERT_EQ(FMOD_OK, m_pEventSystem->unload());
	State(oEvent, FMOD_ERR_INVALID_HANDLE);
	int iCount = -1;
	ASSERT_EQ(FMOD_OK, m_pEventSystem->getNumProjects(&iCount));
	EXPECT_EQ(iCount, 0);
	EXPECT_EQ(Peaks(20)[0], 0.0f);
	// Categories stay; the project loads again.
	FMOD::EventCategory* pCategory = nullptr;
	EXPECT_EQ(FMOD_OK, m_pEventSystem->getCategory("music", &pCategory));
	// Stores the new project in the fixture, because Group, and through it Started, looks groups
	// up there.
	ASSERT_EQ(FMOD_OK, m_pEventSystem->load("KitEventTest.fev", nullptr, &m_pProject));
	EXPECT_NE(State(Started("SFX/LOOPS", "loop")) & FMOD_EVENT_STATE_PLAYING, 0u);
}

TEST_F(KitEventSystemTest, ProjectsWithBadBanksAreRefusedWhole)
{
	// Each description parses, so the refusal must come from the bank: the first one's file does
	// not exist, the second one's exists but is no bank.
	const struct
	{
		const char* m_szFile;
		const char* m_szDescription;
		FMOD_RESULT m_eResult;
	} aKitEventBadBanks[] = {
	    {"NoBank.fev", "project NoBank\nbank Absent.fsb\nsound a\ngroup G\nevent e sample=Absent.fsb:a\n", FMOD_ERR_FILE_NOTFOUND},
	    {"BadBank.fev", "project BadBank\nbank BadBank.fsb\nsound a\ngroup G\nevent e sample=BadBank.fsb:a\n", FMOD_ERR_INVALID_PARAM},
	};
	// Present under the right name, so the load gets past finding the file and fails on its
	// contents.
	KitEventWrite(m_oFolder / "BadBank.fsb", VarenFormats::KitPackBytes(64, 0x11));
	for (const auto& rCase : aKitEventBadBanks)
	{
		VarenFormats::KitPackProject oProject;
		std::string strError;
		ASSERT_TRUE(VarenFormats::ParseKitPackText(rCase.m_szDescription, oProject, strError)) << strError;
		// Writes only the project file; no bank is made for it here.
		KitEventWrite(m_oFolder / rCase.m_szFile, VarenFormats::WriteKitProject(oProject));
		FMOD::EventProject* pProject = nullptr;
		EXPECT_EQ(rCase.m_eResult, m_pEventSystem->load(rCase.m_szFile, nullptr, &pProject)) << rCase.m_szFile;
		EXPECT_EQ(pProject, nullptr);
	}
	int iCount = 0;
	ASSERT_EQ(FMOD_OK, m_pEventSystem->getNumProjects(&iCount));
	// Only the fixture's own project is counted, so a refused load leaves no half-loaded entry
	// behind.
	EXPECT_EQ(iCount, 1);
	// The project loaded before is untouched.
	FMOD::EventGroup* pGroup = Group("SFX/LOOPS");
	EXPECT_EQ(FMOD_OK, pGroup->loadEventData(FMOD_EVENT_RESOURCE_SAMPLES, FMOD_EVENT_NONBLOCKING));
	EXPECT_EQ(SettledState(pGroup), FMOD_EVENT_STATE_READY);
}

// Raw pitch is octaves on top of the event's own pitch factor, heard as resampling: the 1 kHz
// square changes sign 40 times in 20 ms at pitch 0.
TEST_F(KitEventSystemTest, PitchResamplesTheEventsChannels)
{
	// Pairs an event and a raw pitch with the sign changes expected in 20 ms.
	struct KitEventPitchCase
	{
		const char* m_szGroup;
		const char* m_szEvent;
		float m_fRawPitch;
		int m_iCrossings;
	};
	// The expected count is 40 times the event's own factor times 2 to the raw pitch: fifth at 1.0
	// gives 40 * 1.5 * 2 = 120, loop at -1.0 gives 40 / 2 = 20.
	const KitEventPitchCase kKitEventPitchCases[] = {
		{"SFX/LOOPS", "loop", 0.0f, 40},
		{"SFX/LOOPS", "loop", 1.0f, 80},
		{"SFX/LOOPS", "loop", -1.0f, 20},
		{"SFX/PITCHED", "fifth", 0.0f, 60},
		{"SFX/PITCHED", "fifth", 1.0f, 120},
	};
	for (const KitEventPitchCase& rCase : kKitEventPitchCases)
	{
		SCOPED_TRACE(std::string(rCase.m_szEvent) + " at " + std::to_string(rCase.m_fRawPitch));
		FMOD::Event oEvent = Started(rCase.m_szGroup, rCase.m_szEvent);
		// Set after the start but before any audio is mixed, so all 20 ms play at the new pitch.
		ASSERT_EQ(FMOD_OK, oEvent.setPitch(rCase.m_fRawPitch));
		float fPitch = 99.0f;
		ASSERT_EQ(FMOD_OK, oEvent.getPitch(&fPitch));
		// getPitch returns the raw octaves as they were set, without the event's own factor: fifth
		// at 0.0 reads 0, not 1.5.
		EXPECT_EQ(fPitch, rCase.m_fRawPitch);
		EXPECT_NEAR(ZeroCrossings(20), rCase.m_iCrossings, 1);
		// Stops at once, because a fading loop would mix into the next case's capture and spoil
		// its count.
		ASSERT_EQ(FMOD_OK, oEvent.stop(true));
	}

	// A pitch set before the start holds for it; a one-shot an octave up ends in half its 300 ms.
	FMOD::Event oOnce;
	ASSERT_EQ(FMOD_OK, Group("SFX/LOOPS")->getEvent("once", FMOD_EVENT_DEFAULT, &oOnce));
	ASSERT_EQ(FMOD_OK, oOnce.setPitch(1.0f));
	ASSERT_EQ(FMOD_OK, oOnce.start());
	// An octave up, the 1 kHz square runs at 2 kHz: 200 periods in 100 ms, two changes each.
	EXPECT_NEAR(ZeroCrossings(100), 400, 1);
	ASSERT_EQ(FMOD_OK, m_pEventSystem->update());
	EXPECT_NE(State(oOnce) & FMOD_EVENT_STATE_PLAYING, 0u);
	// 160 ms have now played, past the 150 ms that the tone lasts at this pitch.
	Peaks(60);
	ASSERT_EQ(FMOD_OK, m_pEventSystem->update());
	EXPECT_EQ(State(oOnce), FMOD_EVENT_STATE_READY);

	// More than four octaves either way is refused, and so is NaN, which plain range comparisons
	// can let through.
	for (float fBad : {4.5f, -4.5f, std::nanf("")}) EXPECT_EQ(oOnce.setPitch(fBad), FMOD_ERR_INVALID_PARAM) << fBad;
}

// A fade-out runs in real time whatever the pitch: at an octave up it still takes 200 ms.
TEST_F(KitEventSystemTest, FadeOutTimeIgnoresPitch)
{
	FMOD::Event oEvent = Started("SFX/LOOPS", "loop");
	// If the fade followed the pitch it would last 100 ms and end by chunk 10, where half the
	// level is expected below.
	ASSERT_EQ(FMOD_OK, oEvent.setPitch(1.0f));
	Peaks(20);
	ASSERT_EQ(FMOD_OK, oEvent.stop(false));
	std::vector<float> vecChunks;
	for (int i = 0; i < 24; ++i)
	{
		vecChunks.push_back(Peaks(10)[0]);
		ASSERT_EQ(FMOD_OK, m_pEventSystem->update());
	}
	EXPECT_NEAR(vecChunks[10], kKitEventPeak * 0.5f, kKitEventTolerance);
	// 180 of the 200 ms have passed here, so a tenth of the level is left.
	EXPECT_GT(vecChunks[18], 0.0f);
	EXPECT_EQ(vecChunks[21], 0.0f);
}

// The null output's trace: each start with its 3D place, each stop at once or by fade, at the
// output's clock; taking it clears it.
TEST_F(KitEventSystemTest, TheTraceRecordsStartsAndStopsAtTheOutputsClock)
{
	std::vector<FMOD::KitTraceEntry> vecTrace;
	// Empties the trace first, so the rows below start with this test's own events.
	ASSERT_EQ(FMOD_OK, m_pEventSystem->takeTrace(&vecTrace));
	FMOD::Event oLoop = Started("SFX/LOOPS", "loop");
	// Moves the clock to 100 ms, so the second start differs in time from the first; the next 50
	// ms put both stops at 150.
	Peaks(100);
	FMOD::Event oSpot;
	ASSERT_EQ(FMOD_OK, Group("SFX/LEVELS/SPOT")->getEvent("spot", FMOD_EVENT_DEFAULT, &oSpot));
	const FMOD_VECTOR vAt = {3.0f, -1.0f, 7.0f};
	ASSERT_EQ(FMOD_OK, oSpot.set3DAttributes(&vAt, nullptr));
	ASSERT_EQ(FMOD_OK, oSpot.start());
	Peaks(50);
	// Recorded as a fade when the stop is asked for, not when the fade has run out.
	ASSERT_EQ(FMOD_OK, oLoop.stop(false));
	ASSERT_EQ(FMOD_OK, oSpot.stop(true));

	ASSERT_EQ(FMOD_OK, m_pEventSystem->takeTrace(&vecTrace));
	// An ASSERT, because the loop indexes the expected rows by the trace's size.
	ASSERT_EQ(vecTrace.size(), 4u);
	const struct
	{
		FMOD::KitTraceEntry::OP m_eOp;
		const char* m_szEvent;
		unsigned int m_uiMs;
		bool m_b3D;
	} aKitTraceRows[] = {
	    {FMOD::KitTraceEntry::OP_START, "SFX/LOOPS/loop", 0, false},
	    {FMOD::KitTraceEntry::OP_START, "SFX/LEVELS/SPOT/spot", 100, true},
	    {FMOD::KitTraceEntry::OP_FADE, "SFX/LOOPS/loop", 150, false},
	    {FMOD::KitTraceEntry::OP_STOP, "SFX/LEVELS/SPOT/spot", 150, true},
	};
	for (size_t i = 0; i < vecTrace.size(); ++i)
	{
		SCOPED_TRACE(i);
		EXPECT_EQ(vecTrace[i].m_eOp, aKitTraceRows[i].m_eOp);
		EXPECT_EQ(vecTrace[i].m_strEvent, aKitTraceRows[i].m_szEvent);
		EXPECT_EQ(vecTrace[i].m_uiMs, aKitTraceRows[i].m_uiMs);
		EXPECT_EQ(vecTrace[i].m_b3D, aKitTraceRows[i].m_b3D);
	}
	EXPECT_EQ(vecTrace[1].m_vPosition.x, 3.0f);
	EXPECT_EQ(vecTrace[1].m_vPosition.z, 7.0f);
	// The vector still holds four entries, so finding it empty shows that taking the trace
	// replaces its contents.
	ASSERT_EQ(FMOD_OK, m_pEventSystem->takeTrace(&vecTrace));
	EXPECT_TRUE(vecTrace.empty());
}
