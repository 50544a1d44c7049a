// The front end's per-frame and start-up costs.
//
// Trails: the front end's four cursor trails, each with its ring of 256 committed points alive,
// painted and drawn once a frame: the pointer moves 25 units a frame (a point committed every
// frame, every segment of five subdivisions), the ribbons go to a 2D GUI renderer that counts
// the strip batches and their vertices and draws nothing. Frames run at dt 0 so that no point
// dries (the decay pass runs all the same). The counter "budget_share" is the frame's cost as a
// share of 1/60 s.
//
// Group load: the front-end root's blocking load of the front-end sound groups (the loader's
// queue and its bounded loop, as APlomFrontEnd::OnCreated runs it) on the sample sound project,
// against the audio kit loading the same four groups' data directly in the same run.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchKitSound.h"
#include "bench/BenchMain.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIRenderer.h"
#include "engine/Math/TVector2.h"
#include "game/App/ARandom.h"
#include "game/Sound/ASoundInterface.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "game/XUI/APlomCursorTrail.h"
#include "platform/sound/SoundKitEvent.h"
#include "tools/sampledata/SampleSoundProject.h"

using namespace Varen;

namespace {

constexpr int kFrontEndTrails = 4;
constexpr double kFrontEndFrameBudget = 1.0 / 60.0;
constexpr TFLOAT kFrontEndStep = 25.0f;
constexpr TFLOAT kFrontEndRadius = 400.0f;
constexpr int kFrontEndSoundBlock = 64 * 1024 * 1024;

// Counts the strip batches and their vertices; every other call does nothing.
class FrontEndCountingRenderer final : public T2GUIRenderer
{
public:
	void BeginScene() override {}
	void EndScene() override {}
	void SetMaterial(T2GUIMaterial*) override {}
	void PushTransform(const T2GUITransform&, const TVector2&, const TVector2&) override {}
	void PopTransform() override {}
	void SetTransform(const T2GUITransform&) override {}
	void SetColour(TUINT32) override {}
	void RenderRectangle(const TVector2&, const TVector2&, const TVector2&, const TVector2&) override {}
	void RenderTriStrip(const TVector2*, const TVector2*, TINT, TFLOAT, TFLOAT) override {}
	void RenderLine(const TVector2&, const TVector2&) override {}
	void RenderLine(TFLOAT, TFLOAT, TFLOAT, TFLOAT) override {}
	void RenderOutline(const TVector2&, const TVector2&) override {}
	void RenderFilledRectangle(const TVector2&, const TVector2&) override {}
	void RenderIndexedTriList(const TVector2*, const TVector2*, const void*, TINT, TINT, TINT, TFLOAT, TFLOAT) override {}
	void RenderIndexedTriStripColoured(const TVector2* a_pvPoints, const TVector2*, const TUINT32*, const void*, TINT,
	                                   TINT, TINT a_iVertexCount, TFLOAT, TFLOAT) override
	{
		benchmark::DoNotOptimize(a_pvPoints);
		++m_iBatches;
		m_iVertices += a_iVertexCount;
	}
	void ScaleToGUI(TFLOAT&, TFLOAT&) override {}
	void BeginClip(TFLOAT, TFLOAT, TFLOAT, TFLOAT) override {}
	void EndClip(TFLOAT, TFLOAT, TFLOAT, TFLOAT) override {}

	long m_iBatches = 0;
	long m_iVertices = 0;
};

// The pointer of trail a_iTrail in frame a_iFrame: around a circle, 25 units a frame.
TVector2 FrontEndPointer(int a_iTrail, long a_iFrame)
{
	const TFLOAT fAngle = TFLOAT(a_iFrame) * kFrontEndStep / kFrontEndRadius + TFLOAT(a_iTrail);
	return TVector2(kFrontEndRadius * std::cos(fAngle), kFrontEndRadius * std::sin(fAngle));
}

void BM_FrontEndTrails(benchmark::State& a_rState)
{
	T2GUI::Open(TNULL);
	FrontEndCountingRenderer oRenderer;
	T2GUI::GetInstance()->SetRenderer(&oRenderer);
	std::vector<std::unique_ptr<APlomCursorTrail>> vecTrails;
	for (int i = 0; i < kFrontEndTrails; ++i) vecTrails.push_back(std::make_unique<APlomCursorTrail>());

	APlomCursorTrail::FrameInput oInput;
	oInput.m_bCursorVisible = TTRUE;
	long iFrame = 0;
	auto fnFrame = [&]() {
		for (int i = 0; i < kFrontEndTrails; ++i) {
			oInput.m_vPointer = FrontEndPointer(i, iFrame);
			vecTrails[size_t(i)]->Update(oInput, 0.0f);
			vecTrails[size_t(i)]->Render();
		}
		++iFrame;
	};
	while (vecTrails[0]->GetPointCount() < APlomCursorTrail::MAX_POINTS) fnFrame();
	oRenderer.m_iBatches = 0;
	oRenderer.m_iVertices = 0;

	for (auto _ : a_rState) fnFrame();

	const double dFrames = double(a_rState.iterations());
	a_rState.counters["batches"] = double(oRenderer.m_iBatches) / dFrames;
	a_rState.counters["vertices"] = double(oRenderer.m_iVertices) / dFrames;
	a_rState.counters["budget_share"] =
	    benchmark::Counter(double(a_rState.iterations()) * kFrontEndFrameBudget, benchmark::Counter::kIsRate |
	                                                                               benchmark::Counter::kInvert);
	vecTrails.clear();
	T2GUI::GetInstance()->SetRenderer(TNULL);
	T2GUI::Close();
}
BENCHMARK(BM_FrontEndTrails)->Unit(benchmark::kMicrosecond);

const char* const s_aszFrontEndGroups[] = {"SFX/LOADING_SOUNDS", "SFX/LOADING_LOOP_1", "SFX/FRONT_END", "SFX/GUI"};

// The sample sound project on the kit's null output, for the whole run.
class FrontEndSoundBench
{
public:
	FrontEndSoundBench() : m_oRun("frontend")
	{
		for (const SampleData::File& rFile : SampleData::SoundProjectFiles()) {
			const std::filesystem::path oPath = std::filesystem::path("Data") / rFile.m_strPath;
			std::filesystem::create_directories(oPath.parent_path());
			std::ofstream(oPath, std::ios::binary)
			    .write(reinterpret_cast<const char*>(rFile.m_vecBytes.data()), std::streamsize(rFile.m_vecBytes.size()));
		}
		m_oRun.Start(kFrontEndSoundBlock, -1, "Plom07.fev");
		m_oRandom.GetRandom().SetSeed(1);
	}

	FMOD::EventProject* Project() const
	{
		FMOD::EventProject* pProject = nullptr;
		m_oRun.Sound()->GetEventSystem()->getProject(ASoundInterface::MAIN_PROJECT, &pProject);
		return pProject;
	}

	// Every front-end group's data freed, for the next load.
	void FreeGroups() const
	{
		for (const char* szGroup : s_aszFrontEndGroups) {
			FMOD::EventGroup* pGroup = nullptr;
			if (Project()->getGroup(szGroup, false, &pGroup) == FMOD_OK) pGroup->freeEventData();
		}
	}

private:
	BenchKitSound m_oRun;
	ARandom m_oRandom;
};

// Made by the first load benchmark, ended before the memory manager stops.
FrontEndSoundBench* s_pFrontEndSound = nullptr;

FrontEndSoundBench& FrontEndSound()
{
	if (s_pFrontEndSound == nullptr) s_pFrontEndSound = new FrontEndSoundBench;
	return *s_pFrontEndSound;
}

void BM_FrontEndRootGroupLoad(benchmark::State& a_rState)
{
	FrontEndSoundBench& rBench = FrontEndSound();
	for (auto _ : a_rState) {
		a_rState.PauseTiming();
		rBench.FreeGroups();
		auto pLoader = std::make_unique<ASoundLoadHelper>();
		a_rState.ResumeTiming();
		pLoader->AddFrontEndGroups();
		pLoader->SetState(ASoundLoadHelper::LOADINGGROUPS);
		if (!pLoader->UpdateUntilState(ASoundLoadHelper::LOADEDGROUPS)) a_rState.SkipWithError("the groups did not load");
		a_rState.PauseTiming();
		pLoader.reset();
		a_rState.ResumeTiming();
	}
}
BENCHMARK(BM_FrontEndRootGroupLoad)->Unit(benchmark::kMicrosecond);

void BM_FrontEndKitGroupLoad(benchmark::State& a_rState)
{
	FrontEndSoundBench& rBench = FrontEndSound();
	FMOD::EventProject* pProject = rBench.Project();
	for (auto _ : a_rState) {
		a_rState.PauseTiming();
		rBench.FreeGroups();
		a_rState.ResumeTiming();
		for (const char* szGroup : s_aszFrontEndGroups) {
			FMOD::EventGroup* pGroup = nullptr;
			if (pProject->getGroup(szGroup, false, &pGroup) != FMOD_OK ||
			    pGroup->loadEventData(FMOD_EVENT_RESOURCE_SAMPLES, FMOD_EVENT_DEFAULT) != FMOD_OK)
				a_rState.SkipWithError("a group did not load");
		}
	}
}
BENCHMARK(BM_FrontEndKitGroupLoad)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv, 256u << 20, [] { delete s_pFrontEndSound; });
}
