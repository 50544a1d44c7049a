// Main-thread cost of a streamed terrain cell's completion: ACellBucket::OnLoaded (the file's
// checks and its asset set-up with the bucket's pools) followed by SetupInstanceMaterials for
// every instance of a heavy cell: 300 instances of four materials each (buildings light-mapped,
// trees, landmarks), over 16 animated meta materials. The file is read into the bucket's heap
// outside the timing, as the streaming worker does it. Its counter "frame_share" is the cost's
// part of a 16.7 ms frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/File/TFileManager.h"
#include "engine/File/TVRB.h"
#include "engine/Platform/DX11/TMaterialManager.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "game/Render/Material/AMaterialManager.h"
#include "game/Terrain2/ACellBucket.h"
#include "game/Terrain2/ATerrain2.h"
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

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
