// The loading screen's per-frame prompt pass over a 2,000-element scene (layers of pictures and
// bubbles, controls with skin visuals holding the platform pictures and prompt labels):
// APlomLoadingScreen::HideButtonPrompts walking the whole tree, visuals included, against the
// same work on the platform elements collected once; and the screen's whole frame (its tick:
// scene timelines, children and the prompt pass). The counter "budget_share" is one frame's cost
// as a share of 1/60 s.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/BenchXUIScenes.h"
#include "engine/GUI/T2GUI.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIPlatformElements.h"
#include "game/XUI/InGame/APlomLoadingScreen.h"

using namespace Varen;

namespace {

constexpr TFLOAT kLoadingBenchFrameTime = BenchXUIScenes::FRAME_TIME;
constexpr int kLoadingBenchTarget = 2000;

BenchXUIScenes::TreeBuilder s_oLoadingBench;

TXUIElement* AddLoadingBenchElement(TXUIElement* a_pParent, const std::u16string& a_strId)
{
	return s_oLoadingBench.AddElement(a_pParent, a_strId);
}

// Layers of pictures, each with its bubble and button prompts, until the scene holds about
// kLoadingBenchTarget elements.
APlomLoadingScreen* BuildLoadingBenchScreen(TXUIElement* a_pCanvas)
{
	s_oLoadingBench.Reset(4 * kLoadingBenchTarget);
	TXUIControl::SetSkinVisualFactory(&BenchXUIScenes::MakeVisual);
	APlomLoadingScreen* pScreen = s_oLoadingBench.Add(a_pCanvas, new APlomLoadingScreen);
	for (int iLayer = 0; s_oLoadingBench.Elements() < kLoadingBenchTarget; ++iLayer) {
		const std::u16string strLayer = u"Layer" + std::u16string(1, char16_t(u'A' + iLayer % 26));
		TXUIElement* pLayer = AddLoadingBenchElement(pScreen, strLayer);
		for (int iPart = 0; iPart < 40; ++iPart)
			AddLoadingBenchElement(pLayer, strLayer + u"Part" + std::u16string(1, char16_t(u'0' + iPart % 10)));
		s_oLoadingBench.AddPrompt(pLayer, u"SpeechBubble", u"PromptSkin", u"XuiLabel_Skip");
		s_oLoadingBench.AddPrompt(pLayer, u"Button", u"PromptSkin", u"XuiLabel_Interact");
		for (const char16_t* wszFigure : {u"XuiFigure_wii", u"XuiFigure_360", u"XuiFigure_key", u"XuiFigure_ps4"})
			AddLoadingBenchElement(pLayer, wszFigure);
	}
	TXUIControl::SetSkinVisualFactory(TNULL);
	return pScreen;
}

const TWCHAR* const s_awszLoadingBenchPlatformIds[] = {u"XuiImage1_wii", u"XuiImage1_360", u"XuiImage1_key",
                                                        u"XuiImage1_ps4", u"XuiFigure_wii", u"XuiFigure_360",
                                                        u"XuiFigure_key", u"XuiFigure_ps4", u"XuiLabel_Interact"};

// The elements the prompt pass changes, found once.
std::vector<TXUIElement*> CollectLoadingBenchPrompts(TXUIElement* a_pScreen)
{
	std::vector<TXUIElement*> vecPrompts;
	auto fnVisit = [&vecPrompts](TXUIElement* a_pElement) {
		if (a_pElement->GetID() == TNULL) return TTRUE;
		for (const TWCHAR* wszId : s_awszLoadingBenchPlatformIds)
			if (T2String16::Compare(a_pElement->GetID(), wszId) == 0) vecPrompts.push_back(a_pElement);
		return TTRUE;
	};
	TXUIPlatformElements::VisitElementTree(a_pScreen, TTRUE, fnVisit);
	return vecPrompts;
}

void SetLoadingBenchCounters(benchmark::State& a_rState)
{
	a_rState.counters["elements"] = double(s_oLoadingBench.Elements());
	BenchXUIScenes::SetBudgetShare(a_rState);
}

void BM_LoadingScreenPromptWalk(benchmark::State& a_rState)
{
	T2GUI::Open(TNULL);
	TXUI::CreateSingleton();
	APlomLoadingScreen* pScreen = BuildLoadingBenchScreen(TXUI::GetSingleton()->GetCanvas());
	for (auto _ : a_rState) APlomLoadingScreen::HideButtonPrompts(pScreen);
	SetLoadingBenchCounters(a_rState);
	TXUI::DestroySingleton();
	T2GUI::Close();
}
BENCHMARK(BM_LoadingScreenPromptWalk)->Unit(benchmark::kMicrosecond);

void BM_LoadingScreenCollectedPrompts(benchmark::State& a_rState)
{
	T2GUI::Open(TNULL);
	TXUI::CreateSingleton();
	APlomLoadingScreen* pScreen = BuildLoadingBenchScreen(TXUI::GetSingleton()->GetCanvas());
	const std::vector<TXUIElement*> vecPrompts = CollectLoadingBenchPrompts(pScreen);
	for (auto _ : a_rState) {
		for (TXUIElement* pPrompt : vecPrompts) {
			pPrompt->SetVisible(TFALSE);
			pPrompt->SetScale(0.0f, 0.0f);
		}
		benchmark::ClobberMemory();
	}
	SetLoadingBenchCounters(a_rState);
	a_rState.counters["prompts"] = double(vecPrompts.size());
	TXUI::DestroySingleton();
	T2GUI::Close();
}
BENCHMARK(BM_LoadingScreenCollectedPrompts)->Unit(benchmark::kMicrosecond);

void BM_LoadingScreenFrame(benchmark::State& a_rState)
{
	T2GUI::Open(TNULL);
	TXUI::CreateSingleton();
	APlomLoadingScreen* pScreen = BuildLoadingBenchScreen(TXUI::GetSingleton()->GetCanvas());
	for (auto _ : a_rState) pScreen->Tick(kLoadingBenchFrameTime);
	SetLoadingBenchCounters(a_rState);
	TXUI::DestroySingleton();
	T2GUI::Close();
}
BENCHMARK(BM_LoadingScreenFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
