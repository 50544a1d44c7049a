// FX break points of animated entities: one frame (1/60 s) of the break-point components of 50
// instances of a skinned model playing its one-second "Walk", each watching four break points
// (two of them fire in any frame window that holds their time, the FX they start run on until
// done). The counter "frame_share" is one frame's time over the 16.7 ms frame budget.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/TDebug.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/Platform/DX11/TModel_DX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Render/TModelManager.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Shaders/TSkinShader.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/App/ALevelInformation.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AFXBreakpointComponent.h"
#include "game/FXComposition/AFXCompositionInstance.h"
#include "game/FXComposition/AFXCompositionManager.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/formats/FXBreakpointWriter.h"
#include "tools/formats/FXDataWriter.h"
#include "tools/formats/ModelWriter.h"
#include "tools/formats/RecordImage.h"

using namespace Varen;
using VarenFormats::RecordImage;

namespace {

constexpr int NUM_ENTITIES = 50;
constexpr float FRAME = 1.0f / 60.0f;
constexpr double FRAME_BUDGET = 1.0 / 60.0;
// Index into the sequence list that Walker() writes: "Idle" is 0 and "Walk" is 1, so reordering
// that list means changing this too.
constexpr int WALK = 1;

void IgnoreAssert(const TCHAR*, const TCHAR*, TUINT, const TCHAR*) {}

// Skinned models load their skeletons; their meshes are not made.
class BenchSkinShader final : public TSkinShader
{
public:
	void StartFlush() override {}
	void EndFlush() override {}
	void Render(TRenderPacket*) override {}
	TSkinMaterial* CreateMaterial(const TCHAR*) override { return nullptr; }
	TSkinMesh* CreateMesh(const TCHAR*) override { return nullptr; }
};

// Containers served by name from memory, placed below 4 GiB.
VarenFormatsTest::MemoryFiles* s_pFiles = nullptr;
// Refilled at the start of the benchmark. Names are matched exactly, so a key has to be spelled
// just as the loading code asks for it.
std::map<std::string, std::vector<uint8_t>> s_mapFiles;

// Stands in for disk reads once it is set as the TVRB read function. A name not in the map gives
// ERROR_CANNOTOPEN; otherwise the arena is chosen before the load, since the load is what places
// the data.
TINT ReadFile(TVRB& a_rVRB, const TCHAR* a_szFileName)
{
	auto it = s_mapFiles.find(a_szFileName);
	if (it == s_mapFiles.end()) return TVRB::ERROR_CANNOTOPEN;
	VarenTest::UseArena(a_rVRB);
	return a_rVRB.LoadFromFile(s_pFiles->System().Wrap(it->second));
}

std::vector<uint8_t> Walker()
{
	VarenFormats::ModelWriter oWriter;
	oWriter.SetModelName("walker.txs");
	oWriter.SetLibraryName("walker");
	oWriter.SetSequences({{"Idle", 1.0f}, {"Walk", 1.0f}});
	oWriter.SetAnimationSlots(2);
	VarenFormats::ModelWriter::LODDesc oLOD;
	oLOD.m_vecMeshes = {VarenFormats::ModelWriter::MeshDesc()};
	oWriter.Model({oLOD});
	return oWriter.Finish();
}

// "Main": the walker's "Walk" with four break points: "dust" at 0.1 and 0.6, "spark" at 0.35
// and 0.85.
std::vector<uint8_t> Breakpoints()
{
	// The four times lie 0.25 s apart, also across the loop from 0.85 to 1.1, so the firing is
	// spread evenly over the one-second walk. The model and sequence names have to match those in
	// Walker().
	return VarenFormats::WriteFXBreakpoints(
	           "walker.txs", {{"Walk", {{"dust", 0.1f}, {"spark", 0.35f}, {"dust", 0.6f}, {"spark", 0.85f}}}})
	    .ToVRB();
}

// "dust" shows a box for 1 s, "spark" for 0.2 s.
std::vector<uint8_t> Compositions()
{
	using VarenFormats::FXDataWriter;
	// Fills in the fields that both compositions share. The time passed in, 1.0 or 0.2, is what
	// sets the two effects' lengths apart.
	const auto C = [](float a_fStart, int16_t a_iKind, std::vector<uint32_t> a_vecParams) {
		return FXDataWriter::Command{a_fStart, a_iKind, 0, std::move(a_vecParams), -1, ""};
	};
	FXDataWriter oWriter;
	oWriter.Add({"dust", {"box.vrb"}, {}, {C(1.0f, 0, {0})}});
	oWriter.Add({"spark", {"box.vrb"}, {}, {C(0.2f, 0, {0})}});
	return oWriter.Finish();
}

void BM_FXBreakpointsFrame(benchmark::State& a_rState)
{
	TDebug_SetAssertHook(IgnoreAssert);
	s_pFiles = new VarenFormatsTest::MemoryFiles();
	s_mapFiles.clear();
	s_mapFiles["data/bench/fxdata.vrb"] = Compositions();
	RecordImage oEmpty;
	oEmpty.AppendWord(0);
	// Every entity data file gets an entry, because ReadFile fails on a missing name. All but the
	// break points hold a single zero word.
	for (TINT i = 0; i < AEntityData::FILE_Count; i++)
		s_mapFiles[AEntityData::GetFileName(AEntityData::FILE(i))] =
		    i == AEntityData::FILE_FXBreakPoints ? Breakpoints() : oEmpty.ToVRB();
	TVRB::SetReadFunc(&ReadFile);

	// The renderer holds the keyframe libraries the walker's skeleton binds.
	setenv("SDL_VIDEODRIVER", "offscreen", 0);
	auto* pRender = new TRenderDX11();
	const TRender::DisplayParams oParams = {1280, 720, 32, TRender::DEPTHSTENCILFORMAT_D24_S8, TTRUE, TFALSE, 1};
	if (!pRender->Create() || !pRender->CreateDisplay(oParams)) {
		delete pRender;
		a_rState.SkipWithError("no display");
		return;
	}
	// Neither this shader nor the model manager is passed to anything below. They are made before
	// the walker's assets are initialised and deleted after those are deinitialised.
	auto* pSkin = new BenchSkinShader();
	auto* pModels = new TModelManager();
	// The box that both compositions show is built in memory with one LOD, as s_mapFiles holds no
	// container for it.
	auto* pBox = new TModel_DX11();
	pBox->Create("box.txs", TFALSE);
	pBox->SetLODCount(1);
	std::vector<uint8_t> vecWalker = Walker();
	auto* pWalkerVRB = new TVRB();
	VarenTest::UseArena(*pWalkerVRB);
	// The result is kept because it also decides, at the end, whether there are assets to
	// deinitialise.
	const bool bLoaded = pWalkerVRB->LoadFromFile(s_pFiles->System().Wrap(vecWalker)) == TVRB::ERROR_OK;
	if (bLoaded) TAssetInit::InitAssets(pWalkerVRB, TTRUE, 0);
	auto* pData = new AEntityData();
	auto* pFactory = new AModelFactory();
	auto* pManager = new AFXCompositionManager();
	ALevelInformation::LevelProperties oLevel{};
	oLevel.m_directory = "bench";
	auto* pLevel = new ACurrentLevelInformation(&oLevel);
	pLevel->StartStreaming(TFALSE);
	pManager->LoadFromLevel(ACurrentLevelInformation::DATABLOCK_FxData);

	std::vector<AModelInstance2*> vecInstances;
	std::vector<std::unique_ptr<AFXBreakpointComponent>> vecComponents;
	std::vector<TAnimation*> vecWalks;
	if (bLoaded && pData->Load()) {
		for (int i = 0; i < NUM_ENTITIES; i++) {
			AModelInstance2* pInstance = pFactory->CreateInstance("walker.txs", TFALSE, TTRUE);
			TSkeletonInstance* pSkeleton = pInstance->GetAnimInterface()->GetSkeletonInstance();
			if (pSkeleton == nullptr) break;
			vecInstances.push_back(pInstance);
			// The animation is kept so that Frame can set its time by hand.
			vecWalks.push_back(pSkeleton->AddAnimation(WALK, 1.0f, 0.0f));
			vecComponents.emplace_back(AFXBreakpointComponent::Create("walker.txs", nullptr, pInstance));
		}
	}
	// The size is tested first, so back() is not reached on an empty vector. A failed load or a
	// walker without a skeleton leaves fewer than 50 components and ends up here.
	if (vecComponents.size() != size_t(NUM_ENTITIES) || vecComponents.back() == nullptr) {
		a_rState.SkipWithError("the walkers or their break points did not load");
	} else {
		// Each walker a step behind the one before, so that every frame some fire.
		float fClock = 0.0f;
		// The time is set before OnUpdate, so that the component sees this frame's position; fmod
		// wraps it into the one-second walk. Walker i runs 0.013 * i s ahead of walker 0, up to
		// 0.637 s for the last. That spread is wider than the 0.25 s between break points and its
		// steps are shorter than a frame, so each frame carries some walker past one: on average
		// 50 * 4 / 60, about 3.3.
		auto Frame = [&] {
			fClock += FRAME;
			for (int i = 0; i < NUM_ENTITIES; i++) {
				vecWalks[size_t(i)]->SetTime(std::fmod(fClock + 0.013f * float(i), 1.0f));
				vecComponents[size_t(i)]->OnUpdate(FRAME);
			}
		};
		for (auto _ : a_rState) Frame();
		a_rState.SetItemsProcessed(a_rState.iterations() * NUM_ENTITIES);
		// A second pass timed by hand, as the counter needs seconds per frame as a plain number.
		// 600 frames are 10 s of walking, or ten loops; a mean of 0.167 ms would give a
		// frame_share of 0.01.
		constexpr int SAMPLE_FRAMES = 600;
		const auto oStart = std::chrono::steady_clock::now();
		for (int i = 0; i < SAMPLE_FRAMES; i++) Frame();
		const double fFrame = std::chrono::duration<double>(std::chrono::steady_clock::now() - oStart).count() / SAMPLE_FRAMES;
		a_rState.counters["frame_share"] = fFrame / FRAME_BUDGET;
		// A snapshot after the last frame, summed over all walkers, not an average over the run.
		int iRunning = 0;
		for (auto& rpComponent : vecComponents)
			for (TINT i = 0; i < rpComponent->GetFXCount(); i++) iRunning += rpComponent->GetFX(i).IsFinished() ? 0 : 1;
		a_rState.counters["running_fx"] = iRunning;
	}

	// Components go before the model instances they were created with, and the compositions are
	// unloaded before the level's data blocks they were loaded from.
	vecComponents.clear();
	for (AModelInstance2* pInstance : vecInstances) pFactory->DestroyInstance(pInstance);
	pManager->Unload();
	pLevel->UnloadDataBlocks();
	delete pLevel;
	delete pManager;
	delete pFactory;
	pData->Unload();
	delete pData;
	if (bLoaded) TAssetInit::DeinitAssets(pWalkerVRB);
	delete pWalkerVRB;
	TModel_DX11::Delete(pBox);
	delete pModels;
	delete pSkin;
	delete pRender;
	// The read function is taken back before s_pFiles is deleted, because ReadFile dereferences
	// it.
	TVRB::SetReadFunc(nullptr);
	delete s_pFiles;
}
BENCHMARK(BM_FXBreakpointsFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
