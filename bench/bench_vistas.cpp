// The vistas screen's hitch: when it opens it scores each of the level's four vistas
// (APlayerManager::CalculateVistaScore), and a vista without its own instance list walks the box
// tree of every cell of the current region with its frustum. The city here is 8 x 8 cells of
// 150 units with 100 instances each (6,400: 60 % buildings carrying paint objects, some painted
// and patterned, then trees, landmarks and grass), seen by four cameras above its four sides
// looking inwards. Its counter "frame_share" is the four scorings' part of a 16.7 ms frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/File/TFileManager.h"
#include "engine/File/TVRB.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TVector4.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/GameController/APlayerManager.h"
#include "game/Terrain2/ATerrain2.h"
#include "game/Terrain2/ATerrain2Interface.h"
#include "tools/formats/TerrainBuilder.h"

using VarenFormats::TerrainBuilder;

namespace {

constexpr int kVistaBenchGrid = 8;
constexpr int kVistaBenchPerCell = 100;
constexpr float kVistaBenchCell = 150.0f;
constexpr double kVistaBenchFrameSeconds = 1.0 / 60.0;

TUINT32 VistaBenchType(int a_iInstance)
{
	switch (a_iInstance % 10) {
	case 6:
	case 7: return TerrainTypes::InstanceType_Tree;
	case 8: return TerrainTypes::InstanceType_Landmark;
	case 9: return TerrainTypes::InstanceType_Grass;
	default: return TerrainTypes::InstanceType_Building;
	}
}

std::string WriteVistaBenchTerrain()
{
	TerrainBuilder oBuilder;
	oBuilder.m_vecRegions.push_back(TerrainBuilder::GridRegion(0, 0, kVistaBenchGrid, kVistaBenchGrid));
	for (int c = 0; c < kVistaBenchGrid * kVistaBenchGrid; c++) {
		TerrainBuilder::CellSpec& rCell = oBuilder.m_vecRegions[0].m_vecCells[size_t(c)];
		for (int i = 0; i < kVistaBenchPerCell; i++) {
			TerrainBuilder::InstanceSpec oInstance;
			oInstance.m_uiFlags = VistaBenchType(i);
			oInstance.m_strModel.clear();
			rCell.m_vecInstances.push_back(oInstance);
		}
	}
	const std::vector<uint8_t> vecData = oBuilder.Build().ToVRB();
	const std::string strPath = "/tmp/bench_vistas_" + std::to_string(getpid()) + ".vrb";
	FILE* pFile = std::fopen(strPath.c_str(), "wb");
	if (pFile == nullptr) return "";
	std::fwrite(vecData.data(), 1, vecData.size(), pFile);
	std::fclose(pFile);
	return strPath;
}

// A camera 40 units up beyond the middle of one side of the city, turned by a_fYaw about the
// vertical to look inwards.
ANedCameraFunction::FixedCam VistaBenchCamera(float a_fX, float a_fZ, float a_fYaw)
{
	ANedCameraFunction::FixedCam oCam = {};
	oCam.m_qRotation = Varen::TQuaternion(0.0f, std::sin(a_fYaw * 0.5f), 0.0f, std::cos(a_fYaw * 0.5f));
	oCam.m_vPosition = Varen::TVector4(a_fX, -40.0f, a_fZ, 1.0f);
	oCam.m_fFOV = 1.2f;
	return oCam;
}

void BM_VistaScreenScoring(benchmark::State& a_rState)
{
	Varen::TFileManager::Create();
	const std::string strTerrain = WriteVistaBenchTerrain();
	Varen::TVRB oTerrainVRB;
	ATerrain2* pTerrain = new ATerrain2;
	if (strTerrain.empty() || oTerrainVRB.Load(("abs:" + strTerrain).c_str(), 0) != Varen::TVRB::ERROR_OK ||
	    !pTerrain->Create(&oTerrainVRB, false, kVistaBenchGrid * kVistaBenchGrid, 28)) {
		a_rState.SkipWithError("the terrain did not load");
		delete pTerrain;
		Varen::TFileManager::Destroy();
		return;
	}
	// Boxes spread over each cell; every third building painted, in colours 1..7, some patterned.
	TerrainTypes::Instance* pInstances = pTerrain->GetInstances();
	const int iInstances = pTerrain->GetNumInstances();
	std::vector<TFLOAT> vecBoxes(size_t(iInstances) * 8);
	std::vector<TerrainTypes::InstanceBounds> vecBounds(static_cast<size_t>(iInstances));
	std::vector<std::unique_ptr<ABuildingInstance>> vecBuildings;
	for (int n = 0; n < iInstances; n++) {
		const int c = n / kVistaBenchPerCell, i = n % kVistaBenchPerCell;
		TFLOAT* pfBox = &vecBoxes[size_t(n) * 8];
		pfBox[0] = (TFLOAT(c % kVistaBenchGrid) + (TFLOAT(i % 10) + 0.5f) / 10.0f) * kVistaBenchCell;
		pfBox[1] = -5.0f;
		pfBox[2] = (TFLOAT(c / kVistaBenchGrid) + (TFLOAT(i / 10) + 0.5f) / 10.0f) * kVistaBenchCell;
		pfBox[3] = 1.0f;
		pfBox[4] = pfBox[5] = pfBox[6] = 5.0f;
		pfBox[7] = 0.0f;
		vecBounds[size_t(n)].centre = pfBox;
		vecBounds[size_t(n)].extents = pfBox + 4;
		pInstances[n].bounds = &vecBounds[size_t(n)];
		if (pInstances[n].GetType() != TerrainTypes::InstanceType_Building) continue;
		vecBuildings.push_back(std::make_unique<ABuildingInstance>(nullptr, TFALSE));
		ABuildingInstance& rBuilding = *vecBuildings.back();
		if (n % 3 == 0) rBuilding.m_uiCurrentColour = TUINT8(1 + n % 7);
		if (n % 9 == 0) rBuilding.m_iPatternSet = TINT8(n % 16);
		pInstances[n].modelInstance = static_cast<AModelInstance2*>(&rBuilding);
	}
	ATerrain2Interface* pInterface = new ATerrain2Interface;
	pInterface->OnLevelStart();
	while (pInterface->CreateInstances(false)) {}

	const float fSide = kVistaBenchCell * float(kVistaBenchGrid);
	const float fHalfPi = 1.5707963f;
	const ANedCameraFunction::FixedCam aVistas[4] = {
	    VistaBenchCamera(fSide * 0.5f, -60.0f, 0.0f), VistaBenchCamera(fSide * 0.5f, fSide + 60.0f, 2.0f * fHalfPi),
	    VistaBenchCamera(-60.0f, fSide * 0.5f, fHalfPi), VistaBenchCamera(fSide + 60.0f, fSide * 0.5f, -fHalfPi)};
	APlayerManager* pPlayers = new APlayerManager;
	double fTimedSeconds = 0.0;
	int iSeen = 0;
	for (auto _ : a_rState) {
		const auto oStart = std::chrono::steady_clock::now();
		for (const ANedCameraFunction::FixedCam& rVista : aVistas) {
			pPlayers->CalculateVistaScore(0, &rVista);
			benchmark::DoNotOptimize(pPlayers->GetVistaScore(0).m_iRank);
		}
		const double fSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - oStart).count();
		a_rState.SetIterationTime(fSeconds);
		fTimedSeconds += fSeconds;
		iSeen = pPlayers->GetVistaScore(0).m_iBuildingsTotal;
	}
	a_rState.counters["frame_share"] = fTimedSeconds / double(a_rState.iterations()) / kVistaBenchFrameSeconds;
	a_rState.counters["buildings_seen_last"] = double(iSeen);

	delete pPlayers;
	for (int n = 0; n < iInstances; n++) pInstances[n].modelInstance = nullptr;
	vecBuildings.clear();
	// The interface releases and deletes the terrain.
	delete pInterface;
	oTerrainVRB.Close();
	Varen::TFileManager::Destroy();
	std::remove(strTerrain.c_str());
}

} // namespace

BENCHMARK(BM_VistaScreenScoring)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int a_iArgc, char** a_ppArgv)
{
	return RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv);
}
