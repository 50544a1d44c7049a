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
#include "engine/GUI/T2GUI.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIPlatformElements.h"
#include "game/XUI/InGame/APlomLoadingScreen.h"

using namespace Varen;

namespace {

constexpr TFLOAT kLoadingBenchFrameTime = 1.0f / 60.0f;
constexpr int kLoadingBenchTarget = 2000;

// Ids live as long as the benchmark's tree.
std::vector<std::u16string> s_vecLoadingBenchIds;
int s_iLoadingBenchElements = 0;

const TWCHAR* LoadingBenchId(const std::u16string& a_strId)
{
	s_vecLoadingBenchIds.push_back(a_strId);
	return s_vecLoadingBenchIds.back().c_str();
}

class LoadingBenchElement final : public TXUIElement
{
public:
	explicit LoadingBenchElement(const TWCHAR* a_wszId) { m_wszId = a_wszId; }
};

class LoadingBenchControl final : public TXUIControl
{
public:
	explicit LoadingBenchControl(const TWCHAR* a_wszId) { m_wszId = a_wszId; }
};

TXUIElement* MakeLoadingBenchVisual(const TWCHAR* a_wszName, TBOOL)
{
	return new LoadingBenchElement(a_wszName);
}

template <class ELEMENT>
ELEMENT* AddLoadingBench(TXUIElement* a_pParent, ELEMENT* a_pChild)
{
	a_pParent->AddChildTail(a_pChild);
	s_iLoadingBenchElements++;
	return a_pChild;
}

TXUIElement* AddLoadingBenchElement(TXUIElement* a_pParent, const std::u16string& a_strId)
{
	return AddLoadingBench(a_pParent, new LoadingBenchElement(LoadingBenchId(a_strId)));
}

// A control whose skin holds the four pictures of a prompt and its label.
void AddLoadingBenchPrompt(TXUIElement* a_pParent, const std::u16string& a_strId, const TWCHAR* a_wszLabel)
{
	TXUIControl* pControl = AddLoadingBench(a_pParent, new LoadingBenchControl(LoadingBenchId(a_strId)));
	pControl->CreateVisual(TNULL, u"PromptSkin");
	TXUIElement* pSkin = pControl->GetVisual();
	s_iLoadingBenchElements++;
	for (const char16_t* wszVariant : {u"XuiImage1_wii", u"XuiImage1_360", u"XuiImage1_key", u"XuiImage1_ps4"})
		AddLoadingBenchElement(pSkin, wszVariant);
	AddLoadingBench(pSkin, new LoadingBenchControl(a_wszLabel));
}

// Layers of pictures, each with its bubble and button prompts, until the scene holds about
// kLoadingBenchTarget elements.
APlomLoadingScreen* BuildLoadingBenchScreen(TXUIElement* a_pCanvas)
{
	s_vecLoadingBenchIds.clear();
	s_vecLoadingBenchIds.reserve(4 * kLoadingBenchTarget);
	s_iLoadingBenchElements = 0;
	TXUIControl::SetSkinVisualFactory(&MakeLoadingBenchVisual);
	APlomLoadingScreen* pScreen = AddLoadingBench(a_pCanvas, new APlomLoadingScreen);
	for (int iLayer = 0; s_iLoadingBenchElements < kLoadingBenchTarget; ++iLayer) {
		const std::u16string strLayer = u"Layer" + std::u16string(1, char16_t(u'A' + iLayer % 26));
		TXUIElement* pLayer = AddLoadingBenchElement(pScreen, strLayer);
		for (int iPart = 0; iPart < 40; ++iPart)
			AddLoadingBenchElement(pLayer, strLayer + u"Part" + std::u16string(1, char16_t(u'0' + iPart % 10)));
		AddLoadingBenchPrompt(pLayer, u"SpeechBubble", u"XuiLabel_Skip");
		AddLoadingBenchPrompt(pLayer, u"Button", u"XuiLabel_Interact");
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
	a_rState.counters["elements"] = double(s_iLoadingBenchElements);
	a_rState.counters["budget_share"] = benchmark::Counter(double(a_rState.iterations()) * double(kLoadingBenchFrameTime),
	                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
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
