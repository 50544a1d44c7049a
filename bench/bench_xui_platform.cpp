// The platform pass of a 4-player HUD: three scenes on the UI canvas (the HUD with four player
// panels, a cut-scene letterbox with its skip prompt, a speech layer with four bubbles), about
// 500 elements, controls with skin visuals, picture variants and prompt labels. One frame runs
// TXUIScene::UpdatePlatformElements once per scene, as each scene's tick does, against one plain
// walk of the same tree (every element visited, the visuals included). The counter
// "budget_share" is one frame's cost as a share of 1/60 s.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/BenchXUIScenes.h"
#include "engine/GUI/T2GUI.h"
#include "engine/Input/TInputDevice.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIScene.h"

using namespace Varen;

namespace {

constexpr int kPlatformPlayers = 4;
constexpr int kPlatformBubbles = 4;

BenchXUIScenes::TreeBuilder s_oPlatformBench;

TXUIElement* AddPlatformBenchElement(TXUIElement* a_pParent, const std::u16string& a_strId)
{
	return s_oPlatformBench.AddElement(a_pParent, a_strId);
}

// A button whose skin holds a prompt picture per device type, a label and a presenter.
void AddPlatformBenchButton(TXUIElement* a_pParent, const std::u16string& a_strId, const TWCHAR* a_wszLabel)
{
	TXUIElement* pSkin = s_oPlatformBench.AddPrompt(a_pParent, a_strId, u"ButtonSkin", a_wszLabel);
	AddPlatformBenchElement(pSkin, u"XuiImagePresenter1");
}

// A player's panel: score, timer and paint readouts, a colour meter, four prompt buttons and
// the stick pictures.
void AddPlatformBenchPanel(TXUIElement* a_pHud, int a_iPlayer)
{
	std::u16string strPlayer(1, char16_t(u'1' + a_iPlayer));
	TXUIElement* pPanel = AddPlatformBenchElement(a_pHud, u"Player" + strPlayer);
	for (int iGroup = 0; iGroup < 8; iGroup++) {
		std::u16string strGroup(1, char16_t(u'A' + iGroup));
		TXUIElement* pGroup = AddPlatformBenchElement(pPanel, u"Group" + strGroup);
		for (int iItem = 0; iItem < 8; iItem++)
			AddPlatformBenchElement(pGroup, u"Item" + strGroup + std::u16string(1, char16_t(u'0' + iItem)));
	}
	const TWCHAR* const awszLabels[] = {u"XuiLabel_Jump", u"XuiLabel_Interact", u"XuiLabel_ZLock", u"XuiLabel_Skip"};
	for (int i = 0; i < 4; i++)
		AddPlatformBenchButton(pPanel, u"Prompt" + std::u16string(1, char16_t(u'0' + i)), awszLabels[i]);
	for (const char16_t* wszVariant : {u"XuiFigure_wii", u"XuiFigure_360", u"XuiFigure_key", u"XuiFigure_ps4"})
		AddPlatformBenchElement(pPanel, wszVariant);
}

struct PlatformBenchTree
{
	TXUIScene* m_apScenes[3];
};

PlatformBenchTree BuildPlatformBenchTree(TXUIElement* a_pCanvas)
{
	s_oPlatformBench.Reset(4096);
	TXUIControl::SetSkinVisualFactory(&BenchXUIScenes::MakeVisual);
	PlatformBenchTree oTree;

	TXUIScene* pHud = s_oPlatformBench.Add(a_pCanvas, new BenchXUIScenes::Scene(u"Hud"));
	for (int i = 0; i < kPlatformPlayers; i++) AddPlatformBenchPanel(pHud, i);
	for (const char16_t* wszPrompt : {u"RegJump", u"RegShake", u"RegDrum"}) AddPlatformBenchElement(pHud, wszPrompt);

	TXUIScene* pCutScene = s_oPlatformBench.Add(a_pCanvas, new BenchXUIScenes::Scene(u"CutScene"));
	TXUIElement* pLetterBox = AddPlatformBenchElement(pCutScene, u"LetterBox");
	AddPlatformBenchElement(pLetterBox, u"BarTop");
	AddPlatformBenchElement(pLetterBox, u"BarBottom");
	AddPlatformBenchButton(pLetterBox, u"Skip", u"XuiLabel_Skip");

	TXUIScene* pSpeech = s_oPlatformBench.Add(a_pCanvas, new BenchXUIScenes::Scene(u"Speech"));
	for (int i = 0; i < kPlatformBubbles; i++) {
		TXUIElement* pBubble = AddPlatformBenchElement(pSpeech, u"SpeechBubble");
		for (const char16_t* wszPart : {u"Portrait", u"Name", u"Text", u"XuiLabel_Skip", u"XuiImagePresenter1"})
			AddPlatformBenchElement(pBubble, wszPart);
	}
	TXUIControl::SetSkinVisualFactory(TNULL);
	oTree.m_apScenes[0] = pHud;
	oTree.m_apScenes[1] = pCutScene;
	oTree.m_apScenes[2] = pSpeech;
	return oTree;
}

// Every element once, visuals included (they are children here), with one virtual call each.
int WalkPlatformBenchTree(T2GUIElement* a_pElement)
{
	int iCount = a_pElement->SkipTick() ? 0 : 1;
	for (T2GUIElement* pChild = a_pElement->GetFirstChild(); pChild != TNULL; pChild = a_pElement->GetNextChild(pChild))
		iCount += WalkPlatformBenchTree(pChild);
	return iCount;
}

void SetPlatformBenchCounters(benchmark::State& a_rState)
{
	a_rState.counters["elements"] = double(s_oPlatformBench.Elements());
	BenchXUIScenes::SetBudgetShare(a_rState);
}

void BM_XUIPlatformPassPerFrame(benchmark::State& a_rState)
{
	T2GUI::Open(TNULL);
	TXUI::CreateSingleton();
	PlatformBenchTree oTree = BuildPlatformBenchTree(TXUI::GetSingleton()->GetCanvas());
	const TINT iPreviousDevice = TInputDevice::GetActiveDeviceType();
	TINT iFrame = 0;
	for (auto _ : a_rState) {
		// The device changes now and then, as it does when a player picks up another.
		TInputDevice::SetActiveDeviceType((iFrame++ / 64) % 4);
		for (TXUIScene* pScene : oTree.m_apScenes) TXUIScene::UpdatePlatformElements(pScene, TTRUE);
	}
	TInputDevice::SetActiveDeviceType(iPreviousDevice);
	SetPlatformBenchCounters(a_rState);
	TXUI::DestroySingleton();
	T2GUI::Close();
}
BENCHMARK(BM_XUIPlatformPassPerFrame)->Unit(benchmark::kMicrosecond);

void BM_XUIPlainTreeWalk(benchmark::State& a_rState)
{
	T2GUI::Open(TNULL);
	TXUI::CreateSingleton();
	TXUIElement* pCanvas = TXUI::GetSingleton()->GetCanvas();
	BuildPlatformBenchTree(pCanvas);
	for (auto _ : a_rState) benchmark::DoNotOptimize(WalkPlatformBenchTree(pCanvas));
	SetPlatformBenchCounters(a_rState);
	TXUI::DestroySingleton();
	T2GUI::Close();
}
BENCHMARK(BM_XUIPlainTreeWalk)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
