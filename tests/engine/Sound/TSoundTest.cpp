/*
 * Tests TSound, the engine's wrapper around the FMOD event system, against a kit playing to SDL's
 * dummy driver. The fixture hands each of its tests a TSound that is constructed but not yet
 * created; the test calls Create with the fixture's block or arguments of its own, and TearDown
 * destroys whatever system remains before the block is freed. Log text is checked through captures
 * that swap the engine's log sink for their lifetime, and asserts through AssertCapture, so a
 * capture must exist before the call it watches. The file callbacks are also called directly, with
 * only the file manager running.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/File/TFile.h"
#include "engine/File/TFileManager.h"
#include "engine/Sound/TSound.h"
#include "engine/Varen/TUtil.h"
#include "engine/Core/TDebug.h"
#include "platform/sound/KitBankFile.h"
#include "platform/sound/SoundKitEvent.h"
#include "platform/win32/Win32Debug.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFileName.h"

using Varen::TSound;

namespace {

// A kit block smaller than the game's 128 MiB: the tests play nothing.
constexpr int kSoundTestBlockSize = 16 * 1024 * 1024;

// Global because the sink is a plain function pointer and carries no object to write to. Captures
// share it, so a second one made while the first lives would empty the first one's lines.
std::vector<std::string> s_vecSoundTestLog;

// Drops the level, so tests that check levels use VarenTest::LogCapture instead.
void CollectSoundTestLog(TINT, const TCHAR* a_szMessage) { s_vecSoundTestLog.emplace_back(a_szMessage); }

// Redirects the engine log into s_vecSoundTestLog for the lifetime of the object, then puts the
// previous sink back. Nested captures must end in reverse order of creation, which block scope
// gives.
class SoundTestLogCapture
{
public:
	SoundTestLogCapture()
	{
		// Emptied before the sink is installed, so a line from an earlier test cannot satisfy
		// Has().
		s_vecSoundTestLog.clear();
		m_fnPrevious = Varen::TUtil::SetLogSink(&CollectSoundTestLog);
	}
	~SoundTestLogCapture() { Varen::TUtil::SetLogSink(m_fnPrevious); }
	// A copy would put the previous sink back twice, the first time while the other capture is
	// still in use.
	SoundTestLogCapture(const SoundTestLogCapture&) = delete;
	SoundTestLogCapture& operator=(const SoundTestLogCapture&) = delete;

	// Matches a_strText anywhere within a single line, so a test may give just the start of a long
	// message; text spread over two lines is not found.
	bool Has(const std::string& a_strText) const
	{
		for (const std::string& rLine : s_vecSoundTestLog)
			if (rLine.find(a_strText) != std::string::npos) return true;
		return false;
	}

private:
	Varen::TUtil::LogSink m_fnPrevious;
};

// A file whose seeks always fail.
class SoundTestUnseekableFile : public Varen::TFile
{
public:
	SoundTestUnseekableFile() : TFile(TNULL) {}
	TINT Read(void*, TINT) override { return 0; }
	TINT Write(const void*, TINT) override { return 0; }
	// The one override the test depends on: TSound::FileSeek has to turn this TFALSE into
	// FMOD_ERR_FILE_COULDNOTSEEK.
	TBOOL SeekFrom(TINT, TINT) override { return TFALSE; }
	TINT Tell() override { return 0; }
	TINT GetSize() override { return 0; }
	TINT GetCChar() override { return -1; }
	TINT GetWChar() override { return -1; }
	TINT PutCChar(TCHAR) override { return -1; }
	TINT PutWChar(TWCHAR) override { return -1; }
	TINT VPrintf(const TCHAR*, va_list) override { return 0; }
	TINT VWPrintf(const TWCHAR*, va_list) override { return 0; }
};

// Appends the low a_iBytes bytes of the value, lowest byte first, whatever the host's byte order.
// 48000 is 0xBB80, so with 4 bytes it appends 80 BB 00 00.
void PutSoundTestLE(std::string& a_rOut, uint32_t a_uiValue, int a_iBytes)
{
	for (int i = 0; i < a_iBytes; ++i)
		a_rOut.push_back(static_cast<char>((a_uiValue >> (8 * i)) & 0xFF));
}

// 16-bit mono PCM WAV of a_uiFrames silent frames at 48 kHz.
void WriteSoundTestWav(const std::string& a_strPath, uint32_t a_uiFrames)
{
	std::string strData;
	strData += "RIFF";
	// The RIFF size leaves out the 8 bytes of the tag and the size itself: 36 remaining header
	// bytes plus 2 bytes per frame. 480 frames give 36 + 960 = 996, for a file of 1004 bytes.
	PutSoundTestLE(strData, 36 + a_uiFrames * 2, 4);
	strData += "WAVEfmt ";
	// Length of the format chunk, that is, the six fields that follow: 2 + 2 + 4 + 4 + 2 + 2 = 16.
	// The first two say PCM and one channel.
	PutSoundTestLE(strData, 16, 4);
	PutSoundTestLE(strData, 1, 2);
	PutSoundTestLE(strData, 1, 2);
	PutSoundTestLE(strData, 48000, 4);
	// Bytes per second, 48000 frames of 2 bytes. It must agree with the frame size and the bits
	// per sample written next.
	PutSoundTestLE(strData, 96000, 4);
	PutSoundTestLE(strData, 2, 2);
	PutSoundTestLE(strData, 16, 2);
	strData += "data";
	PutSoundTestLE(strData, a_uiFrames * 2, 4);
	strData.append(a_uiFrames * 2, '\0');
	// Binary mode keeps the bytes untranslated. The temporary stream closes at the end of the
	// statement, so the file is complete when the function returns.
	std::ofstream(a_strPath, std::ios::binary) << strData;
}

// Owns the kit's memory block and one TSound per test. The block must outlive the system created
// in it.
class TSoundTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Set before any Create, so the kit opens SDL's dummy driver and the tests need no sound
		// hardware.
		setenv("SDL_AUDIODRIVER", "dummy", 1);
		// aligned_alloc wants a size that is a multiple of the alignment; 16 MiB is a multiple of
		// 32.
		m_pBlock = std::aligned_alloc(32, kSoundTestBlockSize);
		m_pSound = new TSound;
	}
	void TearDown() override
	{
		{
			// A refused Create may leave the system made; GetSystem reports when it is not.
			VarenTest::AssertCapture oCapture;
			if (m_pSound->GetSystem() != TNULL) m_pSound->Destroy();
		}
		// The TSound goes before the block is freed, since the kit's memory lies in that block.
		// The reported version is global to the kit and would otherwise carry over into the next
		// test.
		delete m_pSound;
		FMOD::Kit_SetReportedVersion(0);
		std::free(m_pBlock);
	}

	// Passes -1 for the two middle numbers to take TSound's defaults; for the stream buffer that
	// means 131072 bytes.
	TBOOL Create() { return m_pSound->Create(m_pBlock, kSoundTestBlockSize, -1, -1, TSound::SPEAKERS_CONTROL_PANEL); }

	void* m_pBlock = nullptr;
	TSound* m_pSound = nullptr;
};

} // namespace

// Follows one full life of the system: the wrapper's getters, the singleton and the event system
// must agree on the same FMOD::System while it lives, and the getters must assert and return null
// after Destroy.
TEST_F(TSoundTest, CreateInitialisesUpdatesAndDestroys)
{
	SoundTestLogCapture oLog;
	ASSERT_TRUE(Create());
	EXPECT_TRUE(m_pSound->IsInitialised());
	EXPECT_EQ(TSound::GetSingleton(), m_pSound);
	FMOD::System* pSystem = m_pSound->GetSystem();
	ASSERT_NE(pSystem, nullptr);
	FMOD::System* pEventSystemsSystem = nullptr;
	ASSERT_EQ(m_pSound->GetEventSystem()->getSystemObject(&pEventSystemsSystem), FMOD_OK);
	EXPECT_EQ(pEventSystemsSystem, pSystem);

	unsigned int uiSize = 0;
	FMOD_TIMEUNIT uiUnit = 0;
	ASSERT_EQ(pSystem->getStreamBufferSize(&uiSize, &uiUnit), FMOD_OK);
	// 128 KiB, the default chosen by the -1 that Create() passes.
	EXPECT_EQ(uiSize, 131072u);
	EXPECT_EQ(uiUnit, FMOD_TIMEUNIT_RAWBYTES);
	EXPECT_TRUE(m_pSound->Update());

	// Destroyed here rather than in TearDown, to look at the state afterwards; TearDown then finds
	// no system and skips its own call.
	m_pSound->Destroy();
	EXPECT_FALSE(m_pSound->IsInitialised());
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(m_pSound->GetSystem(), nullptr);
	EXPECT_EQ(m_pSound->GetEventSystem(), nullptr);
	EXPECT_TRUE(oCapture.Saw("TNULL != m_pSystem"));
	EXPECT_TRUE(oCapture.Saw("TNULL != m_pEventSystem"));
	// No failure line; a muted run of the test program names its output.
	for (const std::string& rLine : s_vecSoundTestLog)
		if (rLine.find("-mute/-background") == std::string::npos) {
			EXPECT_EQ(rLine.find("TSound::"), std::string::npos) << rLine;
		}
}

// The refusal must come before anything is replaced, so both pointers are noted first and compared
// after the second call.
TEST_F(TSoundTest, SecondCreateIsRefusedAndChangesNothing)
{
	ASSERT_TRUE(Create());
	FMOD::System* pSystem = m_pSound->GetSystem();
	FMOD::EventSystem* pEventSystem = m_pSound->GetEventSystem();
	SoundTestLogCapture oLog;
	EXPECT_FALSE(Create());
	EXPECT_TRUE(oLog.Has("TSound::Create() - Event system has already been created. Only one event system can be created at one time.\n"));
	EXPECT_EQ(m_pSound->GetSystem(), pSystem);
	EXPECT_EQ(m_pSound->GetEventSystem(), pEventSystem);
	EXPECT_TRUE(m_pSound->IsInitialised());
	EXPECT_TRUE(m_pSound->Update());
}

TEST_F(TSoundTest, OlderKitVersionIsRefused)
{
	struct SoundTestVersionCase
	{
		unsigned int m_uiVersion;
		bool m_bAccepted;
	};
	// One below the required version, the required version itself, and a later one: the check is a
	// lower bound, not an equality.
	const SoundTestVersionCase kSoundTestVersions[] = {{0x44446u, false}, {0x44447u, true}, {0x44500u, true}};
	for (const SoundTestVersionCase& rCase : kSoundTestVersions) {
		SCOPED_TRACE(rCase.m_uiVersion);
		FMOD::Kit_SetReportedVersion(rCase.m_uiVersion);
		VarenTest::LogCapture oLog;
		EXPECT_EQ(Create(), rCase.m_bAccepted);
		EXPECT_EQ(m_pSound->IsInitialised(), rCase.m_bAccepted);
		EXPECT_EQ(oLog.Count(Varen::TUtil::LOGLEVEL_ERROR,
		                     "TSound::Create() - You are using an old version of FMOD 00044446.  This program requires 00044447"),
		          rCase.m_bAccepted ? 0u : 1u);
		// Needed before the next case, because a Create on a system that still exists is refused
		// for that reason instead.
		m_pSound->Destroy();
	}
}

// Checks the choice of output first as a pure function of a given line, then through the program's
// own line, whose answer is kept after the first search.
TEST_F(TSoundTest, MuteSwitchesSelectTheOutputOnce)
{
	struct SoundTestMuteCase
	{
		const char* m_szCommandLine;
		FMOD_OUTPUTTYPE m_eOutput;
	};
	// "-muted" mutes too, as the switch is found as a piece of text and not as a whole word, and
	// "-devaudio" cancels the silence of "-background".
	const SoundTestMuteCase kSoundTestMuteLines[] = {
		{"-mute", FMOD_OUTPUTTYPE_NOSOUND},
		{"-background", FMOD_OUTPUTTYPE_NOSOUND},
		{"-background -devaudio", FMOD_OUTPUTTYPE_AUTODETECT},
		{"-muted", FMOD_OUTPUTTYPE_NOSOUND},
		{"", FMOD_OUTPUTTYPE_AUTODETECT},
	};
	for (const SoundTestMuteCase& rCase : kSoundTestMuteLines)
		EXPECT_EQ(TSound::OutputTypeForCommandLine(rCase.m_szCommandLine), rCase.m_eOutput) << '"' << rCase.m_szCommandLine << '"';

	// The program's own line is searched once: a later "-mute" changes nothing.
	const TBOOL bMuted = TSound::IsMutedByCommandLine();
	// Kept so that the changed command line can be put back at the end for the tests that follow.
	const std::string strPrevious = Win32::GetCommandLineA();
	const char* const kSoundTestMutedArgs[] = {"program", "-mute"};
	Win32::SetCommandLine(2, kSoundTestMutedArgs);
	EXPECT_EQ(TSound::IsMutedByCommandLine(), bMuted);
	ASSERT_TRUE(m_pSound->Create(m_pBlock, kSoundTestBlockSize, -1, -1, TSound::SPEAKERS_STEREO));
	// Starts at a value that neither expected outcome has, so the comparison below passes only if
	// getOutput wrote to it.
	FMOD_OUTPUTTYPE eOutput = FMOD_OUTPUTTYPE_NOSOUND_NRT;
	ASSERT_EQ(m_pSound->GetSystem()->getOutput(&eOutput), FMOD_OK);
	EXPECT_EQ(eOutput, bMuted ? FMOD_OUTPUTTYPE_NOSOUND : FMOD_OUTPUTTYPE_AUTODETECT);
	const char* const kSoundTestPreviousArgs[] = {strPrevious.c_str()};
	Win32::SetCommandLine(1, kSoundTestPreviousArgs);
}

// Calls the device callback by hand in place of the kit. The order matters: the list change comes
// once before the loss and once after, to show that it neither silences nor revives the sound.
TEST_F(TSoundTest, DeviceLossSilencesForGoodAndAListChangeDoesNot)
{
	ASSERT_TRUE(Create());
	SoundTestLogCapture oLog;
	EXPECT_EQ(TSound::DeviceCallback(m_pSound->GetSystem(), FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr, nullptr), FMOD_OK);
	EXPECT_TRUE(m_pSound->IsInitialised());

	EXPECT_EQ(TSound::DeviceCallback(m_pSound->GetSystem(), FMOD_SYSTEM_CALLBACKTYPE_DEVICELOST, nullptr, nullptr), FMOD_OK);
	EXPECT_TRUE(oLog.Has("FMOD reported a device loss. Setting system as uninitialized"));
	EXPECT_FALSE(m_pSound->IsInitialised());
	// Update still reports success on a silenced system, so a lost device is no failure to the
	// caller.
	EXPECT_TRUE(m_pSound->Update());
	EXPECT_EQ(TSound::DeviceCallback(m_pSound->GetSystem(), FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr, nullptr), FMOD_OK);
	EXPECT_FALSE(m_pSound->IsInitialised());
}

// A failure is one line that names the class that asked, at its result's level: a stale event
// handle is ignored (Info), a kit out of memory an Error, any other failure a Warning. Success
// logs nothing.
TEST_F(TSoundTest, ErrorCheckLogsFailuresOnlyAtTheirLevel)
{
	VarenTest::LogCapture oLog;
	EXPECT_FALSE(TSound::ErrorCheck(FMOD_OK));
	EXPECT_EQ(oLog.Count(), 0u);
	EXPECT_TRUE(TSound::ErrorCheck(FMOD_ERR_FILE_NOTFOUND));
	// The class in the log line is the file name without directory and extension, here
	// "AMusicManager". Calls without the argument are named after this file, "TSoundTest".
	EXPECT_TRUE(TSound::ErrorCheck(FMOD_ERR_FILE_NOTFOUND, "game/Sound/AMusicManager.cpp"));
	EXPECT_TRUE(TSound::ErrorCheck(FMOD_ERR_INVALID_HANDLE));
	EXPECT_TRUE(TSound::ErrorCheck(FMOD_ERR_MEMORY));
	// Builds a line as WithLevels() gives it: the level number, a space, then the message.
	const auto Line = [](TINT a_iLevel, FMOD_RESULT a_eResult, const char* a_szClass) {
		return std::to_string(a_iLevel) + " TSound::ErrorCheck() - FMOD Error: " + FMOD_ErrorString(a_eResult) + " (" +
		       a_szClass + ")";
	};
	// Comparing the whole list also fixes the order and the number: four failures, four lines.
	EXPECT_EQ(oLog.WithLevels(), (std::vector<std::string>{
	                                 Line(Varen::TUtil::LOGLEVEL_WARNING, FMOD_ERR_FILE_NOTFOUND, "TSoundTest"),
	                                 Line(Varen::TUtil::LOGLEVEL_WARNING, FMOD_ERR_FILE_NOTFOUND, "AMusicManager"),
	                                 Line(Varen::TUtil::LOGLEVEL_INFO, FMOD_ERR_INVALID_HANDLE, "TSoundTest"),
	                                 Line(Varen::TUtil::LOGLEVEL_ERROR, FMOD_ERR_MEMORY, "TSoundTest"),
	                             }));
}

// Needs no TSound object: the callbacks are static and work on the file manager alone, which must
// exist before the first open.
TEST(TSoundFileCallbacks, ResultsOverTheFileManager)
{
	ASSERT_TRUE(Varen::TFileManager::Create());
	const std::string strPath = VarenTest::UniqueTempFileName("tsound_ten_bytes.bin");
	std::ofstream(strPath, std::ios::binary) << "0123456789";
	const std::string strName = "abs:" + strPath;

	unsigned int uiSize = 0;
	void* pHandle = nullptr;
	// Starts non-null, so the later check for null shows that a successful FileOpen clears it.
	void* pUserData = &uiSize;
	EXPECT_EQ(TSound::FileOpen(nullptr, 0, &uiSize, &pHandle, &pUserData), FMOD_ERR_FILE_NOTFOUND);
	// The file exists; the non-zero second argument alone makes the open fail.
	EXPECT_EQ(TSound::FileOpen(strName.c_str(), 1, &uiSize, &pHandle, &pUserData), FMOD_ERR_FILE_NOTFOUND);
	EXPECT_EQ(TSound::FileOpen((strName + ".missing").c_str(), 0, &uiSize, &pHandle, &pUserData), FMOD_ERR_FILE_NOTFOUND);
	EXPECT_EQ(pHandle, nullptr);

	ASSERT_EQ(TSound::FileOpen(strName.c_str(), 0, &uiSize, &pHandle, &pUserData), FMOD_OK);
	ASSERT_NE(pHandle, nullptr);
	EXPECT_EQ(uiSize, 10u);
	EXPECT_EQ(pUserData, nullptr);

	char acBuffer[16] = {};
	unsigned int uiRead = 0;
	EXPECT_EQ(TSound::FileSeek(pHandle, 6, nullptr), FMOD_OK);
	EXPECT_EQ(TSound::FileRead(pHandle, acBuffer, 3, &uiRead, nullptr), FMOD_OK);
	// Seeks count from the start of the file: offset 6 and 3 bytes give "678".
	EXPECT_EQ(std::string(acBuffer, uiRead), "678");
	EXPECT_EQ(TSound::FileSeek(pHandle, 0, nullptr), FMOD_OK);
	// A short read is reported as end of file yet still delivers what there was: 16 bytes asked
	// for, 10 read and counted.
	EXPECT_EQ(TSound::FileRead(pHandle, acBuffer, sizeof(acBuffer), &uiRead, nullptr), FMOD_ERR_FILE_EOF);
	EXPECT_EQ(uiRead, 10u);
	EXPECT_EQ(std::string(acBuffer, uiRead), "0123456789");
	// 2147483648 is one more than a signed 32-bit offset can hold, so it is refused instead of
	// turning negative.
	EXPECT_EQ(TSound::FileSeek(pHandle, 0x80000000u, nullptr), FMOD_ERR_FILE_COULDNOTSEEK);
	EXPECT_EQ(TSound::FileClose(pHandle, nullptr), FMOD_OK);

	// The handle is the TFile itself, so a test file can be passed straight to the callback.
	SoundTestUnseekableFile oUnseekable;
	EXPECT_EQ(TSound::FileSeek(&oUnseekable, 4, nullptr), FMOD_ERR_FILE_COULDNOTSEEK);

	EXPECT_EQ(TSound::FileClose(nullptr, nullptr), FMOD_ERR_INVALID_PARAM);
	EXPECT_EQ(TSound::FileRead(nullptr, acBuffer, 1, &uiRead, nullptr), FMOD_ERR_INVALID_PARAM);
	EXPECT_EQ(TSound::FileSeek(nullptr, 0, nullptr), FMOD_ERR_INVALID_PARAM);

	Varen::TFileManager::Destroy();
	std::remove(strPath.c_str());
}

// "abs:" names only the engine's file manager knows: a non-blocking open (on the kit's
// worker) finds the file only through the installed callbacks.
TEST_F(TSoundTest, TheKitsWorkerReadsThroughTheFileCallbacks)
{
	ASSERT_TRUE(Varen::TFileManager::Create());
	const std::string strPath = VarenTest::UniqueTempFileName("tsound_worker.wav");
	WriteSoundTestWav(strPath, 480);
	const std::string strName = "abs:" + strPath;
	ASSERT_TRUE(Create());
	FMOD::System* pSystem = m_pSound->GetSystem();

	// Starts an open on the kit's worker and polls until it leaves the loading state. Returns the
	// last state seen and stores the matching result; the sound is released each time, so the next
	// call opens the file afresh.
	auto OpenAndWait = [&](FMOD_RESULT* a_peResult) {
		FMOD::Sound* pSound = nullptr;
		// Succeeds even for a file that cannot be found, as the open runs later; the failure shows
		// only in getOpenState.
		EXPECT_EQ(pSystem->createSound(strName.c_str(), FMOD_NONBLOCKING, nullptr, &pSound), FMOD_OK);
		FMOD_OPENSTATE eState = FMOD_OPENSTATE_LOADING;
		// A worker that never finishes ends in a failed comparison with the loading state after 10
		// seconds, not in a hung test.
		const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
		while (std::chrono::steady_clock::now() < tEnd) {
			*a_peResult = pSound->getOpenState(&eState);
			if (eState != FMOD_OPENSTATE_LOADING) break;
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		pSound->release();
		return eState;
	};

	FMOD_RESULT eResult = FMOD_OK;
	// Must run before SetFileSystem: without the callbacks the kit cannot resolve the "abs:" name,
	// which proves that the second open goes through them.
	EXPECT_EQ(OpenAndWait(&eResult), FMOD_OPENSTATE_ERROR);
	EXPECT_EQ(eResult, FMOD_ERR_FILE_NOTFOUND);

	m_pSound->SetFileSystem(65536);
	EXPECT_EQ(OpenAndWait(&eResult), FMOD_OPENSTATE_READY);
	EXPECT_EQ(eResult, FMOD_OK);

	// The sound system goes first, because its file callbacks read through the file manager.
	m_pSound->Destroy();
	Varen::TFileManager::Destroy();
	std::remove(strPath.c_str());
}

// Without a block Create takes 4 MiB itself, and the kit works within it.
TEST_F(TSoundTest, CreateWithoutABlockTakesItsOwn)
{
	ASSERT_TRUE(m_pSound->Create(nullptr, -1, 32, 65536, TSound::SPEAKERS_STEREO));
	EXPECT_TRUE(m_pSound->IsInitialised());
	int iCurrent = 0;
	int iPeak = 0;
	ASSERT_EQ(FMOD_Memory_GetStats(&iCurrent, &iPeak), FMOD_OK);
	EXPECT_GT(iCurrent, 0);
	// The peak, not just the current use, must stay within the block that Create took.
	EXPECT_LE(iPeak, TSound::DEFAULT_MEMORY_SIZE);
	unsigned int uiSize = 0;
	FMOD_TIMEUNIT uiUnit = 0;
	ASSERT_EQ(m_pSound->GetSystem()->getStreamBufferSize(&uiSize, &uiUnit), FMOD_OK);
	EXPECT_EQ(uiSize, 65536u);
	m_pSound->Destroy();
}

// A refused init reports and leaves the game silent, yet Create goes on to the end.
TEST_F(TSoundTest, FailedInitialiseLeavesSoundOffAndCreateGoesOn)
{
	SoundTestLogCapture oLog;
	VarenTest::AssertCapture oCapture;
	// The 5000 in place of the usual -1 is what makes the kit refuse to initialise. Create still
	// returns true, so callers learn of the silence from IsInitialised().
	EXPECT_TRUE(m_pSound->Create(m_pBlock, kSoundTestBlockSize, 5000, -1, TSound::SPEAKERS_STEREO));
	EXPECT_TRUE(oCapture.Saw("TTRUE == bInitialiseResult"));
	EXPECT_TRUE(oLog.Has("TSound::Initialise() - Failed to initialise FMOD Event System with error code 37"));
	EXPECT_FALSE(m_pSound->IsInitialised());
	unsigned int uiSize = 0;
	FMOD_TIMEUNIT uiUnit = 0;
	ASSERT_EQ(m_pSound->GetSystem()->getStreamBufferSize(&uiSize, &uiUnit), FMOD_OK);
	// The default stream buffer is in place although initialising failed, which shows that Create
	// went on.
	EXPECT_EQ(uiSize, 131072u);
}

// While the sound system lives, the kit's warnings are engine log warnings and the reasons it
// gives for a refused file notes (Info): the refused call's result is the fault, which its caller
// reports. Each is one line, without the kit's line end. After the system, the kit reports nothing.
TEST_F(TSoundTest, TheKitReportsThroughTheEngineAtItsLevelsWhileTheSoundSystemLives)
{
	const uint8_t aNotABank[4] = {'K', 'F', 'S', '?'};
	{
		VarenTest::LogCapture oLog;
		ASSERT_TRUE(Create());
		FMOD::System* pSecond = nullptr;
		// Provokes a kit warning: the system made by Create is still alive, and the kit allows
		// one.
		EXPECT_EQ(FMOD::System_Create(&pSecond), FMOD_ERR_INVALID_PARAM);
		SoundKit::KitBankFile oBank;
		const int iRefusal = oBank.Read(aNotABank, sizeof(aNotABank));
		EXPECT_NE(iRefusal, SoundKit::KIT_FILE_OK);
		std::vector<std::string> vecKit;
		// Keeps just the kit's own lines with their levels, since Create may log others.
		for (const VarenTest::LogLine& rLine : oLog.Lines())
			if (rLine.m_strMessage.rfind("Sound kit:", 0) == 0)
				vecKit.push_back(std::to_string(rLine.m_iLevel) + " " + rLine.m_strMessage);
		EXPECT_EQ(vecKit, (std::vector<std::string>{
		                      std::to_string(Varen::TUtil::LOGLEVEL_WARNING) + " Sound kit: one system exists already",
		                      std::to_string(Varen::TUtil::LOGLEVEL_INFO) + " Sound kit: sound bank refused (" +
		                          std::to_string(iRefusal) + "): " + oBank.GetReason(),
		                  }));
		// The refused bank must not appear here, as it is logged as Info.
		EXPECT_EQ(oLog.Warnings(), std::vector<std::string>{"Sound kit: one system exists already"});
		m_pSound->Destroy();
	}
	// The kit's reporting lasts as long as the TSound object, so Destroy alone is not enough. The
	// new, uncreated object gives TearDown something valid to query and delete.
	delete m_pSound;
	m_pSound = new TSound;

	VarenTest::LogCapture oLog;
	FMOD::System* pSystem = nullptr;
	// Made directly through the kit, without TSound, so that the same two faults as above can be
	// repeated with no engine object listening.
	ASSERT_EQ(FMOD::System_Create(&pSystem), FMOD_OK);
	FMOD::System* pSecond = nullptr;
	EXPECT_EQ(FMOD::System_Create(&pSecond), FMOD_ERR_INVALID_PARAM);
	SoundKit::KitBankFile oBank;
	EXPECT_NE(oBank.Read(aNotABank, sizeof(aNotABank)), SoundKit::KIT_FILE_OK);
	EXPECT_EQ(oLog.Count(), 0u);
	// Released by hand, because TearDown only knows the system that belongs to m_pSound, and a
	// leftover one would make the next Create fail.
	EXPECT_EQ(pSystem->release(), FMOD_OK);
}
