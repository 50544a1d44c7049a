// The credits roll's frame with every line scene live: the sample "credits.xur" (line scenes
// that scroll for 1.5 s), a container of blocks of four lines whose delays are half a frame, so
// that a line or a title shows every frame. Within the scroll, all 32 name scenes and all 8 title
// scenes play at once, and each new line restarts the oldest scene of its ring. A frame is the
// menu's Tick at 60 frames a second: the roll's step and the 40 scenes' timelines. The counter
// "budget_share" is the frame's cost as a share of 1/60 s; "live" counts the scenes playing.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/File/TFileManager.h"
#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/XUI/APlomMenuClasses.h"
#include "game/XUI/FrontEnd/APlomCreditsMenu.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/game/XUI/HelpTestLocale.h"
#include "tools/formats/CreditsWriter.h"
#include "tools/sampledata/SampleCredits.h"
#include "tools/sampledata/SampleUI.h"

using namespace Varen;

namespace {

constexpr double kCreditsFrameBudget = 1.0 / 60.0;
constexpr TFLOAT kCreditsBenchFrame = TXUITimelineControl::SECONDS_PER_FRAME;
constexpr uint32_t kCreditsBenchBlocks = 40000;
constexpr uint32_t kCreditsBenchLines = 4;
// Frames before every scene of both rings is live.
constexpr int kCreditsWarmFrames = 2 * (APlomCreditsMenu::NUM_NAME_SCENES + APlomCreditsMenu::NUM_TITLE_SCENES);

std::vector<uint8_t> BenchCreditsContainer()
{
	VarenFormats::CreditsSpec oSpec;
	for (uint32_t i = 0; i < kCreditsBenchBlocks; i++) {
		VarenFormats::CreditsBlockSpec oBlock{i % 100, {}};
		for (uint32_t j = 0; j < kCreditsBenchLines; j++) oBlock.m_vecLines.push_back(100 + j);
		oSpec.m_vecBlocks.push_back(oBlock);
	}
	oSpec.m_fTitleDelay = kCreditsBenchFrame / 2.0f;
	oSpec.m_fLineDelay = kCreditsBenchFrame / 2.0f;
	oSpec.m_fLastLineDelay = kCreditsBenchFrame / 2.0f;
	return VarenFormats::WriteCreditsContainer(oSpec);
}

int LiveCreditsScenes(const APlomCreditsMenu& a_rMenu)
{
	int iLive = 0;
	for (int i = 0; i < APlomCreditsMenu::NUM_NAME_SCENES; i++)
		iLive += a_rMenu.GetNameScene(i)->GetTimelineControl()->IsPlaying() ? 1 : 0;
	for (int i = 0; i < APlomCreditsMenu::NUM_TITLE_SCENES; i++)
		iLive += a_rMenu.GetTitleScene(i)->GetTimelineControl()->IsPlaying() ? 1 : 0;
	return iLive;
}

void BM_CreditsRoll(benchmark::State& a_rState)
{
	VarenFormatsTest::MemoryFiles oFiles;
	TFileManager::GetSingleton()->SetSystemPath("mem");
	APlomMenuClasses::Register();
	T2GUI::Open(TNULL);
	new TXUI;
	{
		HelpTest::HelpTestLocale oLocale({});
		SampleData::UIPackage oPackage{"credits.vrb", {SampleData::CreditsSceneFile()}, {}};
		oFiles.System().Bytes("credits.vrb") = SampleData::WriteUIPackage(oPackage);
		oFiles.System().Bytes(APlomCreditsMenu::CREDITS_FILE) = BenchCreditsContainer();
		if (!TXUI::GetSingleton()->LoadCommonSkin("mem:credits.vrb", "credits.xur")) {
			a_rState.SkipWithError("the sample credits scenes did not load");
		} else {
			APlomCreditsMenu* pMenu = new APlomCreditsMenu;
			TXUI::GetSingleton()->GetCanvas()->AddChildTail(pMenu);
			pMenu->OnCreated();
			if (pMenu->GetBlocks() == TNULL || pMenu->GetNameScene(0) == TNULL) {
				a_rState.SkipWithError("the credits did not load");
			} else {
				TXUI::GetSingleton()->PushScene(TNULL, pMenu);
				pMenu->OnTransToComplete();
				for (int i = 0; i < kCreditsWarmFrames; i++) pMenu->Tick(kCreditsBenchFrame);
				for (auto _ : a_rState) pMenu->Tick(kCreditsBenchFrame);
				a_rState.counters["live"] = LiveCreditsScenes(*pMenu);
				a_rState.counters["budget_share"] = benchmark::Counter(
				    double(a_rState.iterations()) * kCreditsFrameBudget,
				    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
			}
			delete pMenu;
		}
	}
	TXUI::DestroySingleton();
	T2GUI::Close();
	TFileManager::GetSingleton()->SetSystemPath("");
}
BENCHMARK(BM_CreditsRoll)->Unit(benchmark::kMicrosecond)->Iterations(kCreditsBenchBlocks * kCreditsBenchLines);

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
