// The multiplayer engagement screen's frame with four joined players: the sample
// "multiplayerengagement.xur" over an input interface whose registry is full (14 devices: the
// keyboard, a mouse, four DirectInput pads, the four XInput pads and the four remotes; the
// counter "devices" shows it), the
// keyboard and three XInput pads joined and confirmed on distinct colours, so the OK control
// shows and hops. A frame is the menu's Tick at 60 frames a second: the colour conflicts, the OK
// control, the pad poll over the registry, the pulse, the hop and the four rows' warnings and
// focus. The counter "budget_share" is the frame's cost as a share of 1/60 s.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/File/TFileManager.h"
#include "engine/GUI/T2GUI.h"
#include "engine/Input/TInputDXInterface.h"
#include "engine/Input/TInputDevice.h"
#include "engine/Input/TInputDeviceController_XInput.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "game/XUI/APlomMenuClasses.h"
#include "game/XUI/FrontEnd/Multiplayer/APlomMultiplayerEngagementMenu.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/win32/Win32Debug.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/game/XUI/HelpTestLocale.h"
#include "tools/sampledata/SampleMultiplayerScenes.h"
#include "tools/sampledata/SampleUI.h"

using namespace Varen;

namespace {

constexpr double kEngagementFrameBudget = 1.0 / 60.0;
constexpr TFLOAT kEngagementFrame = 1.0f / 60.0f;
constexpr int kEngagementDirectPads = 4;
constexpr int kEngagementXInputPads = 4;

// The keyboard's and three XInput pads' players, each confirmed on its own colour.
bool EngagementJoinFour(APlomMultiplayerEngagementMenu& a_rMenu, TInputInterface& a_rInput)
{
	std::vector<TInputDevice*> vecDevices = {a_rInput.GetDeviceByIndex<TInputDeviceKeyboard>(0)};
	for (int i = 0; i < 3; ++i) vecDevices.push_back(a_rInput.GetDeviceByIndex<TInputDeviceController_XInput>(i));
	for (TInputDevice* pDevice : vecDevices) {
		if (pDevice == TNULL) return false;
		a_rMenu.JoinDevice(pDevice);
		a_rMenu.HandleButtonDown(TXUIScene::BUTTON_ACCEPT, pDevice->GetRegistryIndex());
	}
	// Each player's focus starts on the button of its slot number: four distinct colours.
	for (TINT p = 0; p < APlomMultiplayerEngagementMenu::NUM_SLOTS; ++p) {
		const TINT iIndex = a_rMenu.GetSlotDevice(p);
		a_rMenu.HandleButtonDown(TXUIScene::BUTTON_ACCEPT, iIndex);
		if (a_rMenu.GetSlotState(p) != APlomMultiplayerEngagementMenu::STATE_READY) return false;
	}
	return a_rMenu.GetChosenButton(0) != a_rMenu.GetChosenButton(1);
}

void BM_EngagementFrame(benchmark::State& a_rState)
{
	Input::ScriptedInputBackend oBackend;
	oBackend.AddKeyboard();
	oBackend.AddMouse();
	// DirectInput pads register only as PlayStation pads; four of their products.
	const TUINT16 auiEngagementPads[kEngagementDirectPads][2] = {{0x054C, 0x09CC}, {0x054C, 0x05C4}, {0x054C, 0x0268},
	                                                             {0x0925, 0x0005}};
	for (const auto& rPad : auiEngagementPads) oBackend.AddPad(rPad[0], rPad[1]);
	for (int i = 0; i < kEngagementXInputPads; ++i) oBackend.m_aSlots[i].m_bConnected = TTRUE;
	Input::InputBackend* pPrevious = Input::SetBackend(&oBackend);
	const char* aszEngagementArgs[] = {"bench_engagement"};
	Win32::SetCommandLine(1, aszEngagementArgs);
	TInputDXInterface::ForgetKnownInstances();
	TInputDevice::ResetPlayerDevices();
	TInputDXInterface* pInput = new TInputDXInterface;
	VarenFormatsTest::MemoryFiles oFiles;
	TFileManager::GetSingleton()->SetSystemPath("mem");
	APlomMenuClasses::Register();
	T2GUI::Open(TNULL);
	new TXUI;
	if (!pInput->Initialise()) {
		a_rState.SkipWithError("the input interface did not start");
	} else {
		pInput->AcquireAll();
		pInput->ProcessEvents(kEngagementFrame);
		HelpTest::HelpTestLocale oLocale({});
		SampleData::UIPackage oPackage{
		    "engagement.vrb",
		    {SampleData::MultiplayerSkinFile("skin.xur"),
		     SampleData::MultiplayerEngagementSceneFile()},
		    {}};
		oFiles.System().Bytes("engagement.vrb") = SampleData::WriteUIPackage(oPackage);
		TXUI* pXUI = TXUI::GetSingleton();
		TXUIScene* pScene = pXUI->LoadCommonSkin("mem:engagement.vrb", "skin.xur")
		                        ? pXUI->CreateSceneByIndex(pXUI->FindResource("multiplayerengagement.xur"), 0)
		                        : TNULL;
		if (pScene == TNULL || !pScene->IsA(&TGetClass(APlomMultiplayerEngagementMenu))) {
			a_rState.SkipWithError("the sample engagement scene did not load");
		} else {
			auto* pMenu = static_cast<APlomMultiplayerEngagementMenu*>(pScene);
			if (!EngagementJoinFour(*pMenu, *pInput)) {
				a_rState.SkipWithError("four players did not join and confirm");
			} else {
				for (int i = 0; i < 60; ++i) pMenu->Tick(kEngagementFrame);
				for (auto _ : a_rState) pMenu->Tick(kEngagementFrame);
				a_rState.counters["devices"] = TInputDevice::GetRegisteredDeviceCount();
				a_rState.counters["ok_shown"] = pMenu->GetOkButton() != TNULL && pMenu->GetOkButton()->IsVisible() ? 1 : 0;
				a_rState.counters["budget_share"] =
				    benchmark::Counter(double(a_rState.iterations()) * kEngagementFrameBudget,
				                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
			}
		}
		pXUI->Reset();
	}
	TXUI::DestroySingleton();
	T2GUI::Close();
	TFileManager::GetSingleton()->SetSystemPath("");
	pInput->ReleaseAllDevices();
	delete pInput;
	TXUIPointerInputListener::SetMultiplayerEngagementActive(TFALSE);
	TInputDevice::SetAssignmentLocked(TFALSE);
	TInputDevice::ResetPlayerDevices();
	Input::SetBackend(pPrevious);
}
BENCHMARK(BM_EngagementFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
