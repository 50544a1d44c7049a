/*
 * Boots the application for a test case, steps it at a fixed frame time and takes it down again.
 * SetUp fills the working folder before Boot creates the managers and then the application,
 * because the data has to be on disk by then. Frame drives the game and the audio kit from one
 * summed frame time. ShutDown puts back process-wide settings, so that the next boot in the same
 * process doesn't inherit them, and KeepShots then copies the images out of the folder.
 */
#include "tests/game/GameInterface/SampleApplicationTest.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "engine/File/TFileManager.h"
#include "engine/File/TVRB.h"
#include "engine/Sound/TSound.h"
#include "engine/Input/TInputDXDeviceKeyboard.h"
#include "engine/Input/TInputDXInterface.h"
#include "engine/Input/TInputDeviceController_XInput.h"
#include "engine/T2Locale/T2Locale.h"
#include "game/Render/ARenderer.h"
#include "engine/Varen/TSystemManager.h"
#include "engine/XUI/TXUIText.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/Input/AInputManager2.h"
#include "game/Memory/AMemory.h"
#include "platform/sound/SoundKit.h"
#include "platform/win32/Win32Time.h"
#include "tools/sampledata/SampleLevelTable.h"

namespace VarenTest {

std::string BuiltProgram(const char* a_szName)
{
	char szPath[PATH_MAX];
	// The link gives the running binary's full path whatever the current directory is. readlink
	// adds no terminator, so one byte is held back for it.
	const ssize_t iLength = readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
	if (iLength <= 0) return "";
	szPath[iLength] = '\0';
	return (std::filesystem::path(szPath).parent_path() / a_szName).string();
}

void SampleApplicationTest::SetUp()
{
	GameInputTest::SetUp();
	ASSERT_FALSE(m_oFolder.Path().empty());
	const std::string strWriter = BuiltProgram("makesampledata");
	ASSERT_TRUE(std::filesystem::exists(strWriter)) << "build the makesampledata target";
	// The "." means the working folder must already be the current directory here.
	ASSERT_EQ(std::system((strWriter + " . > /dev/null").c_str()), 0);
	if (PlaysTestBed()) {
		ASSERT_TRUE(SampleData::WriteTestLevelTable("."));
	}
	Boot();
}

void SampleApplicationTest::TearDown()
{
	ShutDown();
	KeepShots();
	GameInputTest::TearDown();
}

void SampleApplicationTest::JoinPadPlayers(TINT a_iNumPlayers)
{
	// Pads count from 0 but player 0 has the keyboard: with three players, pads 0 and 1 go to
	// players 1 and 2.
	for (TINT i = 1; i < a_iNumPlayers; i++) Pad(i - 1);
	// The input interface finds the pads on its next update.
	ASSERT_TRUE(Frame());
	ASSERT_NE(AInputManager2::GetSingleton(), nullptr);
	Varen::TInputDXInterface* pInterface = AInputManager2::GetSingleton()->GetInterface();
	ASSERT_NE(pInterface, nullptr);
	Varen::TInputDevice::SetDeviceForPlayer(0, pInterface->GetDeviceByIndex<Varen::TInputDXDeviceKeyboard>(0));
	for (TINT i = 1; i < a_iNumPlayers; i++) {
		Varen::TInputDeviceController_XInput* pPad = pInterface->GetDeviceByIndex<Varen::TInputDeviceController_XInput>(i - 1);
		ASSERT_NE(pPad, nullptr) << i;
		ASSERT_TRUE(pPad->IsConnected()) << i;
		Varen::TInputDevice::SetDeviceForPlayer(i, pPad);
	}
}

void SampleApplicationTest::KeepShots() const
{
	if (m_oFolder.Path().empty()) return;
	const testing::TestInfo* pInfo = testing::UnitTest::GetInstance()->current_test_info();
	const std::filesystem::path oKeep =
	    std::filesystem::path(m_oFolder.Previous()) / "sample_shots" / (std::string(pInfo->test_suite_name()) + "." + pInfo->name());
	std::error_code oError;
	// Shots of an earlier run go first, so a case that saves none leaves no stale ones. The error
	// code is not read, so a failed removal or copy doesn't fail the case.
	std::filesystem::remove_all(oKeep, oError);
	for (const auto& rEntry : std::filesystem::directory_iterator(m_oFolder.Path(), oError)) {
		if (rEntry.path().extension() != ".png") continue;
		std::filesystem::create_directories(oKeep, oError);
		std::filesystem::copy_file(rEntry.path(), oKeep / rEntry.path().filename(),
		                           std::filesystem::copy_options::overwrite_existing, oError);
	}
}

void SampleApplicationTest::Boot()
{
	// A boot stands for a new run of the program, whose process-wide list of known input
	// devices starts empty: left over from the last boot, it would hide the keyboard and the
	// mouse from the new input interface.
	Varen::TInputDXInterface::ForgetKnownInstances();
	ASSERT_TRUE(Varen::TSystemManager::Create());
	ASSERT_TRUE(Varen::TFileManager::Create());
	// Kept for ShutDown, which puts these default allocators back after the run.
	m_fnString8 = Varen::TString8::GetDefaultAllocatorCB();
	m_fnString16 = Varen::TString16::GetDefaultAllocatorCB();
	FMOD::Kit_SetForcedOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
	// Every frame is FRAME long whatever the wall clock says, on every clock of the game.
	Win32::StartFrameClock(FRAME_NANOSECONDS);
	// No stage reads the glow, and on the CPU's GL driver it is over a third of a frame.
	ARenderer::SetGlowEnabled(TFALSE);
	m_dFrameMs = 0.0;
	m_uiKitMs = 0;
	m_pApplication = new AApplication;
	char* apArgs[] = {const_cast<char*>("gobbix")};
	ASSERT_TRUE(m_pApplication->Create("Gobbix", 1, apArgs));
}

void SampleApplicationTest::ShutDown()
{
	if (m_pApplication == nullptr) return;
	// Create can fail before there is a state controller; OnDestroy is then skipped and the object
	// just deleted.
	if (m_pApplication->GetStateController() != TNULL) m_pApplication->OnDestroy();
	delete m_pApplication;
	m_pApplication = nullptr;
	FMOD::Kit_SetForcedOutput(-1);
	Win32::StopFrameClock();
	ARenderer::SetGlowEnabled(TTRUE);
	// The application sets it for good at start-up.
	Varen::TXUIText::s_bExtendClip = TFALSE;
	// The string callbacks and hooks are reset before the pools are destroyed, so later strings
	// don't go through the run's own. The managers go last, in the reverse of Boot's order.
	Varen::TString8::SetDefaultAllocatorCB(m_fnString8);
	Varen::TString16::SetDefaultAllocatorCB(m_fnString16);
	Varen::T2Locale::SetStringHooks(TNULL, TNULL);
	AMemory::DestroyPools();
	AMemory::SetVRBHeap(TNULL);
	Varen::TVRB::SetDefaultMemoryFunctions(TNULL, TNULL, TNULL);
	Varen::TFileManager::Destroy();
	Varen::TSystemManager::Destroy();
}

AGameState* SampleApplicationTest::Current() const
{
	// Needs a running application: there is no null check, so call it only between Boot and
	// ShutDown.
	return m_pApplication->GetStateController()->GetCurrentGameState();
}

bool SampleApplicationTest::Frame()
{
	Varen::TSystemManager::GetSingleton()->Update();
	const bool bRunning = m_pApplication->OnUpdate(FRAME);
	m_dFrameMs += double(FRAME) * 1000.0;
	// The kit takes whole milliseconds, so the step is the truncated total less what was already
	// mixed. Frames of about 16.668 ms total 16.67, 33.34 and 50.00, giving steps of 16, 17 and
	// 17, and the rounding never adds up.
	const unsigned int uiStep = static_cast<unsigned int>(m_dFrameMs) - m_uiKitMs;
	Varen::TSound* pSound = Varen::TSound::GetSingleton();
	if (pSound == nullptr || !pSound->IsInitialised()) return bRunning;
	pSound->GetSystem()->finishOpens();
	// The count moves only when the kit accepts the step. Time from frames without sound, or from
	// a failed advance, stays owed and is part of the next step.
	if (pSound->GetSystem()->advance(uiStep) == FMOD_OK) m_uiKitMs += uiStep;
	return bRunning;
}

} // namespace VarenTest
