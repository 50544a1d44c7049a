// Also the CPU cost of ATerrain2Interface::Render over about 5,000 instances in 9 loaded cells
// (cell culling, box-tree walks, fade steps and squash; the draws themselves are no-ops), for one
// and for four viewports a frame, with the same "frame_share" counter.
//
// Main-thread cost of a streamed terrain cell's completion: ACellBucket::OnLoaded (the file's
// checks and its asset set-up with the bucket's pools) followed by SetupInstanceMaterials for
// every instance of a heavy cell: 300 instances of four materials each (buildings light-mapped,
// trees, landmarks), over 16 animated meta materials. The file is read into the bucket's heap
// outside the timing, as the streaming worker does it. Its counter "frame_share" is the cost's
// part of a 16.7 ms frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/File/TFileManager.h"
#include "engine/File/TVRB.h"
#include "engine/Math/TVector4.h"
#include "engine/Platform/DX11/TMaterialManager.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "game/Render/Material/AMaterialManager.h"
#include "game/IO/AAssetStreaming.h"
#include "game/Terrain2/ACellBucket.h"
#include "game/Terrain2/ATerrain2.h"
#include "game/Terrain2/ATerrain2Interface.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/TerrainBuilder.h"

using VarenFormats::RecordImage;
using VarenFormats::TerrainBuilder;

namespace {

constexpr int NUM_INSTANCES = 300;
constexpr int NUM_ENTRIES = 4;
constexpr int NUM_METAS = 16;
constexpr double FRAME_SECONDS = 1.0 / 60.0;

class BenchWorldShader : public Varen::TWorldShader
{
public:
	void StartFlush() override {}
	void EndFlush() override {}
	void Render(Varen::TRenderPacket*) override {}
	Varen::TWorldMaterial* CreateMaterial(const TCHAR*) override { return new Varen::TWorldMaterialHAL(); }
	Varen::TWorldMesh* CreateMesh(const TCHAR*) override { return new Varen::TWorldMesh(); }
};

// a_szPrefix followed by the number.
std::string Numbered(const char* a_szPrefix, int a_iNumber)
{
	char szName[32];
	std::snprintf(szName, sizeof(szName), "%s%d", a_szPrefix, a_iNumber);
	return szName;
}

uint32_t InstanceFlags(int a_iInstance)
{
	// Buildings light-mapped, then trees, then landmarks; every list in the cell's file.
	switch (a_iInstance % 3) {
	case 0: return TerrainTypes::InstanceType_Building | TerrainTypes::InstanceFlags_LightMapped | 0x40;
	case 1: return TerrainTypes::InstanceType_Tree | 0x40;
	default: return TerrainTypes::InstanceType_Landmark | 0x40;
	}
}

std::vector<uint8_t> MakeTerrain()
{
	TerrainBuilder oTerrain;
	oTerrain.m_vecRegions.push_back(TerrainBuilder::GridRegion(0, 0, 1, 1));
	TerrainBuilder::CellSpec& rCell = oTerrain.m_vecRegions[0].m_vecCells[0];
	rCell.m_uiFlags = TerrainTypes::CellFlag_StreamedNoModel;
	rCell.m_strStreamFile = "cell.vrb";
	for (int i = 0; i < NUM_INSTANCES; i++) {
		TerrainBuilder::InstanceSpec oInstance;
		oInstance.m_uiFlags = InstanceFlags(i);
		oInstance.m_strSymbol = Numbered("m", i);
		rCell.m_vecInstances.push_back(oInstance);
	}
	return oTerrain.Build().ToVRB();
}

// Material names repeat across instances (glow0..15, windows, plain names) so that sharing finds
// matches; light maps lm0..lm9 on the light-mapped buildings.
std::vector<uint8_t> MakeCell()
{
	RecordImage oImage;
	for (int i = 0; i < NUM_METAS; i++) TerrainBuilder::AddAnimatedMetaMaterial(oImage, Numbered("glow", i));
	for (int i = 0; i < NUM_INSTANCES; i++) {
		const bool bLit = (InstanceFlags(i) & TerrainTypes::InstanceFlags_LightMapped) != 0;
		uint32_t uiList = oImage.AppendWord(NUM_ENTRIES);
		oImage.AppendWord(0);
		oImage.AppendZeros(24);
		uint32_t uiEntries = oImage.AppendZeros(28 * NUM_ENTRIES);
		oImage.PatchPointer(uiList + 4, uiEntries);
		for (int e = 0; e < NUM_ENTRIES; e++) {
			const std::string strName = e == 0 ? Numbered("glow", i % NUM_METAS)
			                          : e == 1 ? Numbered("window_", i % 5)
			                                   : Numbered("wall_", (i + e) % 20);
			uint32_t uiName = oImage.AppendText(strName);
			oImage.Align(4);
			oImage.PatchPointer(uiEntries + 28 * e + 4, uiName);
			if (bLit) {
				uint32_t uiLightMap = oImage.AppendText(Numbered("lm", i % 10));
				oImage.Align(4);
				oImage.PatchPointer(uiEntries + 28 * e + 8, uiLightMap);
			}
			oImage.PatchWord(uiEntries + 28 * e + 20, uint32_t(e));
		}
		oImage.Symbol(Numbered("m", i), uiList);
	}
	return oImage.ToVRB();
}

std::string WriteTemp(const char* a_szName, const std::vector<uint8_t>& a_vecData)
{
	std::string strPath = "/tmp/bench_terrain_" + std::to_string(getpid()) + "_" + a_szName;
	FILE* pFile = std::fopen(strPath.c_str(), "wb");
	if (pFile == nullptr) return "";
	std::fwrite(a_vecData.data(), 1, a_vecData.size(), pFile);
	std::fclose(pFile);
	return strPath;
}

void BM_CellCompletion(benchmark::State& a_rState)
{
	Varen::TFileManager::Create();
	BenchWorldShader oShader;
	Varen::TMaterialManager oMetaMaterials;
	AMaterialManager oMaterials;
	const std::string strTerrain = WriteTemp("terrain.vrb", MakeTerrain());
	const std::string strCell = "abs:" + WriteTemp("cell.vrb", MakeCell());
	Varen::TVRB oTerrainVRB;
	ATerrain2* pTerrain = new ATerrain2;
	if (oTerrainVRB.Load(("abs:" + strTerrain).c_str(), 0) != Varen::TVRB::ERROR_OK ||
	    !pTerrain->Create(&oTerrainVRB, true, 1, 28)) {
		a_rState.SkipWithError("the terrain did not load");
		delete pTerrain;
		Varen::TFileManager::Destroy();
		return;
	}
	TerrainTypes::Cell* pCell = pTerrain->GetCell(0, 0);
	ACellBucket oBucket;
	oBucket.CreateHeap(99);

	double fTimedSeconds = 0.0;
	for (auto _ : a_rState) {
		Varen::TVRB* pVRB = new (oBucket.GetHeap()) Varen::TVRB;
		pVRB->SetMemoryFunctions(&ACellBucket::AllocateOnBucket, &ACellBucket::FreeOnBucket, &oBucket);
		pVRB->Load(strCell.c_str(), 0);
		oBucket.Assign(pCell, 0, 0);
		oBucket.SetVRB(pVRB);
		pCell->m_uiFlags |= TerrainTypes::CellRuntimeFlag_Loading;

		const auto oStart = std::chrono::steady_clock::now();
		const TBOOL bLoaded = oBucket.OnLoaded();
		for (int i = 0; i < pCell->instanceCount; i++) oBucket.SetupInstanceMaterials(&pCell->instances.Get()[i]);
		const double fSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - oStart).count();
		a_rState.SetIterationTime(fSeconds);
		fTimedSeconds += fSeconds;

		if (!bLoaded) a_rState.SkipWithError("the cell was refused");
		oBucket.Unload();
	}
	// Seconds per completion over the seconds of a frame.
	a_rState.counters["frame_share"] = fTimedSeconds / double(a_rState.iterations()) / FRAME_SECONDS;

	pTerrain->Release();
	delete pTerrain;
	oTerrainVRB.Close();
	Varen::TFileManager::Destroy();
	std::remove(strTerrain.c_str());
	std::remove(strCell.c_str() + 4);
}
BENCHMARK(BM_CellCompletion)->UseManualTime()->Unit(benchmark::kMillisecond);

// Counts the instance draws, to show the walk reaches the instances.
TINT64 s_iDraws = 0;
const ATerrain2Interface::RenderOps s_oCountingOps = {
    [](TerrainTypes::Cell*) {},
    [](TerrainTypes::Cell*) {},
    [](TerrainTypes::Instance*, TFLOAT) { s_iDraws++; },
    [](TerrainTypes::Instance*, TFLOAT, TFLOAT) { s_iDraws++; },
};

constexpr int RENDER_GRID = 3;
constexpr int RENDER_PER_CELL = 556;

void BM_TerrainRender(benchmark::State& a_rState)
{
	const int iViewports = int(a_rState.range(0));
	Varen::TFileManager::Create();
	TerrainBuilder oBuilder;
	oBuilder.m_vecRegions.push_back(TerrainBuilder::GridRegion(0, 0, RENDER_GRID, RENDER_GRID));
	for (int c = 0; c < RENDER_GRID * RENDER_GRID; c++) {
		TerrainBuilder::CellSpec& rCell = oBuilder.m_vecRegions[0].m_vecCells[size_t(c)];
		for (int i = 0; i < RENDER_PER_CELL; i++) {
			TerrainBuilder::InstanceSpec oInstance;
			oInstance.m_uiFlags = TerrainTypes::InstanceType_Building;
			oInstance.m_strModel.clear();
			rCell.m_vecInstances.push_back(oInstance);
		}
	}
	const std::string strTerrain = WriteTemp("render_terrain.vrb", oBuilder.Build().ToVRB());
	Varen::TVRB oTerrainVRB;
	ATerrain2* pTerrain = new ATerrain2;
	if (oTerrainVRB.Load(("abs:" + strTerrain).c_str(), 0) != Varen::TVRB::ERROR_OK ||
	    !pTerrain->Create(&oTerrainVRB, false, RENDER_GRID * RENDER_GRID, 28)) {
		a_rState.SkipWithError("the terrain did not load");
		delete pTerrain;
		Varen::TFileManager::Destroy();
		return;
	}
	// Boxes spread over each 150-unit cell: the distances cross every level-of-detail band.
	TerrainTypes::Instance* pInstances = pTerrain->GetInstances();
	const int iInstances = pTerrain->GetNumInstances();
	std::vector<TFLOAT> vecBoxes(size_t(iInstances) * 8);
	std::vector<TerrainTypes::InstanceBounds> vecBounds(static_cast<size_t>(iInstances));
	for (int c = 0; c < RENDER_GRID * RENDER_GRID; c++) {
		for (int i = 0; i < RENDER_PER_CELL; i++) {
			const int n = c * RENDER_PER_CELL + i;
			TFLOAT* pfBox = &vecBoxes[size_t(n) * 8];
			pfBox[0] = (TFLOAT(c % RENDER_GRID) + TFLOAT(i % 24) / 24.0f) * 150.0f;
			pfBox[1] = 0.0f;
			pfBox[2] = (TFLOAT(c / RENDER_GRID) + TFLOAT(i / 24) / 24.0f) * 150.0f;
			pfBox[3] = 1.0f;
			pfBox[4] = pfBox[5] = pfBox[6] = 2.0f;
			pfBox[7] = 0.0f;
			vecBounds[size_t(n)].centre = pfBox;
			vecBounds[size_t(n)].extents = pfBox + 4;
			pInstances[n].bounds = &vecBounds[size_t(n)];
		}
	}
	ATerrain2Interface* pInterface = new ATerrain2Interface;
	pInterface->OnLevelStart();
	while (pInterface->CreateInstances(false)) {}
	static int s_iModel = 0;
	for (int n = 0; n < iInstances; n++) pInstances[n].modelInstance = pInstances[n].m_pLowLODInstance = &s_iModel;
	for (int c = 0; c < RENDER_GRID * RENDER_GRID; c++) pTerrain->GetCell(0, c)->m_uiFlags |= TerrainTypes::CellRuntimeFlag_Loaded;

	const Varen::TPlane aPlanes[6] = {{1, 0, 0, 1e6f}, {-1, 0, 0, 1e6f}, {0, 1, 0, 1e6f},
	                                  {0, -1, 0, 1e6f}, {0, 0, 1, 1e6f}, {0, 0, -1, 1e6f}};
	ATerrain2Interface::SetRenderOps(&s_oCountingOps);
	s_iDraws = 0;
	double fTimedSeconds = 0.0;
	int iFrame = 0;
	for (auto _ : a_rState) {
		// The camera sweeps across the middle cell, so fades start and run.
		const TFLOAT fX = 150.0f + TFLOAT(iFrame++ % 60) * 2.5f;
		const auto oStart = std::chrono::steady_clock::now();
		for (int v = 0; v < iViewports; v++) pInterface->Render(aPlanes, Varen::TVector4(fX, 0.0f, 225.0f, 1.0f), v);
		const double fSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - oStart).count();
		a_rState.SetIterationTime(fSeconds);
		fTimedSeconds += fSeconds;
		pInterface->Update(1.0f / 60.0f);
	}
	a_rState.counters["frame_share"] = fTimedSeconds / double(a_rState.iterations()) / FRAME_SECONDS;
	a_rState.counters["draws"] = double(s_iDraws) / double(a_rState.iterations());
	ATerrain2Interface::SetRenderOps(nullptr);

	for (int n = 0; n < iInstances; n++) pInstances[n].modelInstance = pInstances[n].m_pLowLODInstance = nullptr;
	for (int c = 0; c < RENDER_GRID * RENDER_GRID; c++) pTerrain->GetCell(0, c)->m_uiFlags &= ~TerrainTypes::CellRuntimeFlag_Loaded;
	// The interface releases and deletes the terrain.
	delete pInterface;
	oTerrainVRB.Close();
	Varen::TFileManager::Destroy();
	std::remove(strTerrain.c_str());
}
BENCHMARK(BM_TerrainRender)->Arg(1)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);

// Streaming over an 8 x 8 region whose cells all have files, with the level loader's buckets
// and queue entries, the real asset streaming and its worker reading the files from disk. The
// focus walks slowly (a serpentine, a cell every 30 frames) or jumps to a random cell every 3
// frames, 400 times. A frame is ATerrain2Interface::Update and the asset-streaming update, where
// cell completions run. Counters: the 99th percentile of the frame time of each walk, in
// milliseconds, and the ratio of the jumping walk's to the slow walk's.
constexpr int WALK_SIDE = 8;
Varen::TVector4 s_vFocus;

Varen::TVector4 WalkCentre(int a_iCell, float a_fDX)
{
	return Varen::TVector4((float(a_iCell % WALK_SIDE) + 0.5f) * 150.0f + a_fDX, 0.0f,
	                       (float(a_iCell / WALK_SIDE) + 0.5f) * 150.0f, 1.0f);
}

// The focus of each frame of a walk.
std::vector<Varen::TVector4> SerpentineWalk()
{
	constexpr int FRAMES_PER_CELL = 30;
	std::vector<Varen::TVector4> vecFocus;
	for (int iRow = 0; iRow < WALK_SIDE; iRow++) {
		for (int iColumn = 0; iColumn < WALK_SIDE; iColumn++) {
			const bool bEast = iRow % 2 == 0;
			const int iCell = iRow * WALK_SIDE + (bEast ? iColumn : WALK_SIDE - 1 - iColumn);
			for (int i = 0; i < FRAMES_PER_CELL; i++) {
				const float fStep = (float(i) / FRAMES_PER_CELL - 0.5f) * 140.0f;
				vecFocus.push_back(WalkCentre(iCell, bEast ? fStep : -fStep));
			}
		}
	}
	return vecFocus;
}

std::vector<Varen::TVector4> JumpingWalk()
{
	std::vector<Varen::TVector4> vecFocus;
	std::mt19937 oRandom(59);
	for (int iJump = 0; iJump < 400; iJump++) {
		const Varen::TVector4 vCell = WalkCentre(int(oRandom() % (WALK_SIDE * WALK_SIDE)), 0.0f);
		for (int i = 0; i < 3; i++) vecFocus.push_back(vCell);
	}
	return vecFocus;
}

// Frame times in milliseconds of one walk from a new terrain; empty when the terrain is refused.
std::vector<double> RunWalk(Varen::TVRB& a_rTerrainVRB, const std::vector<Varen::TVector4>& a_rFocus)
{
	std::vector<double> vecMs;
	ATerrain2* pTerrain = new ATerrain2;
	if (!pTerrain->Create(&a_rTerrainVRB, true, ATerrain2::NUM_STREAMED_BUCKETS, ATerrain2::NUM_QUEUE_OBJS)) {
		delete pTerrain;
		return vecMs;
	}
	ATerrain2Interface* pInterface = new ATerrain2Interface;
	pInterface->OnLevelStart();
	while (pInterface->CreateInstances(false)) {}
	s_vFocus = a_rFocus.front();
	pInterface->StartAtPosition(&s_vFocus);
	pInterface->SetPositionCallback([](ATerrain2Interface*, Varen::TVector4* a_pOut) { *a_pOut = s_vFocus; });
	AAssetStreaming* pStreaming = AAssetStreaming::GetSingleton();
	for (const Varen::TVector4& rFocus : a_rFocus) {
		s_vFocus = rFocus;
		const auto oStart = std::chrono::steady_clock::now();
		pInterface->Update(float(FRAME_SECONDS));
		pStreaming->Update(float(FRAME_SECONDS));
		vecMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - oStart).count());
	}
	// The interface releases and deletes the terrain.
	delete pInterface;
	return vecMs;
}

double Percentile99(std::vector<double> a_vecMs)
{
	std::sort(a_vecMs.begin(), a_vecMs.end());
	return a_vecMs.empty() ? 0.0 : a_vecMs[a_vecMs.size() * 99 / 100];
}

void BM_StreamingWalk(benchmark::State& a_rState)
{
	char szFolder[] = "/tmp/bench_streaming_XXXXXX";
	char szPrevious[4096];
	if (mkdtemp(szFolder) == nullptr || getcwd(szPrevious, sizeof(szPrevious)) == nullptr || chdir(szFolder) != 0) {
		a_rState.SkipWithError("no working folder");
		return;
	}
	std::filesystem::create_directories("data/level");
	TerrainBuilder oBuilder;
	oBuilder.m_vecRegions.push_back(TerrainBuilder::GridRegion(0, 0, WALK_SIDE, WALK_SIDE));
	RecordImage oCellImage;
	oCellImage.AppendWord(0);
	const std::vector<uint8_t> vecCellFile = oCellImage.ToVRB();
	std::vector<TerrainBuilder::CellSpec>& rCells = oBuilder.m_vecRegions[0].m_vecCells;
	for (size_t i = 0; i < rCells.size(); i++) {
		rCells[i].m_uiFlags = TerrainTypes::CellFlag_StreamedNoModel;
		rCells[i].m_strStreamFile = "data/level/cell" + std::to_string(i) + ".vrb";
		std::ofstream(rCells[i].m_strStreamFile, std::ios::binary)
		    .write(reinterpret_cast<const char*>(vecCellFile.data()), std::streamsize(vecCellFile.size()));
	}
	const std::vector<uint8_t> vecTerrain = oBuilder.Build().ToVRB();
	std::ofstream("terrain.vrb", std::ios::binary).write(reinterpret_cast<const char*>(vecTerrain.data()), std::streamsize(vecTerrain.size()));

	Varen::TFileManager::Create();
	AAssetStreaming* pStreaming = new AAssetStreaming;
	Varen::TVRB oTerrainVRB;
	const std::vector<Varen::TVector4> vecSlow = SerpentineWalk();
	const std::vector<Varen::TVector4> vecJumps = JumpingWalk();
	std::vector<double> vecSlowMs;
	std::vector<double> vecJumpMs;
	if (oTerrainVRB.Load("terrain.vrb", 0) != Varen::TVRB::ERROR_OK) a_rState.SkipWithError("the terrain did not load");
	for (auto _ : a_rState) {
		const std::vector<double> vecSlowRun = RunWalk(oTerrainVRB, vecSlow);
		const std::vector<double> vecJumpRun = RunWalk(oTerrainVRB, vecJumps);
		if (vecSlowRun.empty() || vecJumpRun.empty()) {
			a_rState.SkipWithError("the terrain was refused");
			break;
		}
		vecSlowMs.insert(vecSlowMs.end(), vecSlowRun.begin(), vecSlowRun.end());
		vecJumpMs.insert(vecJumpMs.end(), vecJumpRun.begin(), vecJumpRun.end());
	}
	const double fSlow = Percentile99(vecSlowMs);
	const double fJump = Percentile99(vecJumpMs);
	a_rState.counters["slow_p99_ms"] = fSlow;
	a_rState.counters["jump_p99_ms"] = fJump;
	a_rState.counters["jump_over_slow"] = fSlow > 0.0 ? fJump / fSlow : 0.0;

	oTerrainVRB.Close();
	delete pStreaming;
	Varen::TFileManager::Destroy();
	if (chdir(szPrevious) != 0) a_rState.SkipWithError("could not return to the working folder");
	std::filesystem::remove_all(szFolder);
}
BENCHMARK(BM_StreamingWalk)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
