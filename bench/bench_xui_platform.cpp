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
#include "engine/GUI/T2GUI.h"
#include "engine/Input/TInputDevice.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIScene.h"

using namespace Varen;

namespace {

constexpr TFLOAT kPlatformFrameTime = 1.0f / 60.0f;
constexpr int kPlatformPlayers = 4;
constexpr int kPlatformBubbles = 4;

// Ids live as long as the benchmark's tree.
std::vector<std::u16string> s_vecPlatformBenchIds;

const TWCHAR* PlatformBenchId(const std::u16string& a_strId)
{
	s_vecPlatformBenchIds.push_back(a_strId);
	return s_vecPlatformBenchIds.back().c_str();
}

class PlatformBenchElement final : public TXUIElement
{
public:
	explicit PlatformBenchElement(const TWCHAR* a_wszId) { m_wszId = a_wszId; }
};

class PlatformBenchControl final : public TXUIControl
{
public:
	explicit PlatformBenchControl(const TWCHAR* a_wszId) { m_wszId = a_wszId; }
};

class PlatformBenchScene final : public TXUIScene
{
public:
	explicit PlatformBenchScene(const TWCHAR* a_wszId) { m_wszId = a_wszId; }
};

TXUIElement* MakePlatformBenchVisual(const TWCHAR* a_wszName, TBOOL)
{
	return new PlatformBenchElement(a_wszName);
}

int s_iPlatformBenchElements = 0;

template <class ELEMENT>
ELEMENT* AddPlatformBench(TXUIElement* a_pParent, ELEMENT* a_pChild)
{
	a_pParent->AddChildTail(a_pChild);
	s_iPlatformBenchElements++;
	return a_pChild;
}

TXUIElement* AddPlatformBenchElement(TXUIElement* a_pParent, const std::u16string& a_strId)
{
	return AddPlatformBench(a_pParent, new PlatformBenchElement(PlatformBenchId(a_strId)));
}

// A button whose skin holds a prompt picture per device type and a label.
void AddPlatformBenchButton(TXUIElement* a_pParent, const std::u16string& a_strId, const TWCHAR* a_wszLabel)
{
	TXUIControl* pButton = AddPlatformBench(a_pParent, new PlatformBenchControl(PlatformBenchId(a_strId)));
	pButton->CreateVisual(TNULL, u"ButtonSkin");
	TXUIElement* pSkin = pButton->GetVisual();
	s_iPlatformBenchElements++;
	for (const char16_t* wszVariant : {u"XuiImage1_wii", u"XuiImage1_360", u"XuiImage1_key", u"XuiImage1_ps4"})
		AddPlatformBenchElement(pSkin, wszVariant);
	AddPlatformBench(pSkin, new PlatformBenchControl(a_wszLabel));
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
	s_vecPlatformBenchIds.clear();
	s_vecPlatformBenchIds.reserve(4096);
	s_iPlatformBenchElements = 0;
	TXUIControl::SetSkinVisualFactory(&MakePlatformBenchVisual);
	PlatformBenchTree oTree;

	TXUIScene* pHud = AddPlatformBench(a_pCanvas, new PlatformBenchScene(u"Hud"));
	for (int i = 0; i < kPlatformPlayers; i++) AddPlatformBenchPanel(pHud, i);
	for (const char16_t* wszPrompt : {u"RegJump", u"RegShake", u"RegDrum"}) AddPlatformBenchElement(pHud, wszPrompt);

	TXUIScene* pCutScene = AddPlatformBench(a_pCanvas, new PlatformBenchScene(u"CutScene"));
	TXUIElement* pLetterBox = AddPlatformBenchElement(pCutScene, u"LetterBox");
	AddPlatformBenchElement(pLetterBox, u"BarTop");
	AddPlatformBenchElement(pLetterBox, u"BarBottom");
	AddPlatformBenchButton(pLetterBox, u"Skip", u"XuiLabel_Skip");

	TXUIScene* pSpeech = AddPlatformBench(a_pCanvas, new PlatformBenchScene(u"Speech"));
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
	a_rState.counters["elements"] = double(s_iPlatformBenchElements);
	a_rState.counters["budget_share"] = benchmark::Counter(double(a_rState.iterations()) * double(kPlatformFrameTime),
	                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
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
