// The sample level's data blocks that the game reads and writes in place, as a level load takes
// them: each container loaded from memory (read and relocated), then checked and set up by its
// reader (terrain header, waypoint sets, camera regions, camera shakes, the environment's
// settings). Built on two versions of the readers, the times give what a change to their checks
// costs the level load.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/File/TVRB.h"
#include "game/Cameras/ACameraShakeFunction.h"
#include "game/Cameras/ANedCameraFunction.h"
#include "game/Entities/AWaypointData.h"
#include "game/Fx/AEnvironmentFX.h"
#include "game/Terrain2/ATerrainValidator.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/sampledata/SampleLevel.h"

using namespace Varen;

namespace {

// The file of the sample level whose path ends in a_szName.
std::vector<uint8_t> LevelFile(const std::vector<SampleData::File>& a_rFiles, const char* a_szName)
{
	const std::string strName = a_szName;
	for (const SampleData::File& rFile : a_rFiles) {
		const std::string& rPath = rFile.m_strPath;
		if (rPath.size() >= strName.size() && rPath.compare(rPath.size() - strName.size(), strName.size(), strName) == 0)
			return rFile.m_vecBytes;
	}
	return {};
}

class LevelData
{
public:
	LevelData()
	{
		const std::vector<SampleData::File> vecFiles = SampleData::LevelFiles();
		m_vecTerrain = LevelFile(vecFiles, "terrain.vrb");
		m_vecWaypoints = LevelFile(vecFiles, "Waypoints.vrb");
		m_vecNedCamera = LevelFile(vecFiles, "NEDCamera.vrb");
		m_vecShakes = LevelFile(vecFiles, "CameraShake.vrb");
		m_vecEnvironment = LevelFile(vecFiles, "envfx/default.vrb");
	}

	// True when every block loaded and its reader took it.
	bool LoadOnce()
	{
		TVRB oTerrain, oWaypoints, oNedCamera, oShakes, oEnvironment;
		if (!Load(oTerrain, m_vecTerrain) || !Load(oWaypoints, m_vecWaypoints) || !Load(oNedCamera, m_vecNedCamera) ||
		    !Load(oShakes, m_vecShakes) || !Load(oEnvironment, m_vecEnvironment))
			return false;
		TerrainTypes::Header* pHeader = ATerrainValidator::FindHeader(oTerrain);
		if (pHeader == TNULL) return false;
		AWaypointData oWaypointData(&oWaypoints);
		ANedCameraFunction oRegions;
		const bool bRegions = oRegions.Load(&oNedCamera, pHeader->instances.Get(), pHeader->instancecount);
		ACameraShakeFunction oShakeFunction;
		oShakeFunction.LoadLevelData(&oShakes);
		const TINT iSettings = m_oEnvironment.PrepareSettings(&oEnvironment);
		AEnvironmentFX::ReleaseSettings(&oEnvironment);
		return bRegions && oWaypointData.GetSetCount() > 0 && oShakeFunction.GetLevelShakes() != TNULL && iSettings == 2;
	}

private:
	bool Load(TVRB& a_rVRB, std::vector<uint8_t>& a_rBytes)
	{
		return a_rVRB.LoadFromFile(m_oFiles.System().Wrap(a_rBytes)) == TVRB::ERROR_OK;
	}

	VarenFormatsTest::MemoryFiles m_oFiles;
	AEnvironmentFX m_oEnvironment;
	std::vector<uint8_t> m_vecTerrain;
	std::vector<uint8_t> m_vecWaypoints;
	std::vector<uint8_t> m_vecNedCamera;
	std::vector<uint8_t> m_vecShakes;
	std::vector<uint8_t> m_vecEnvironment;
};

void BM_SampleLevelDataBlocks(benchmark::State& a_rState)
{
	LevelData oData;
	for (auto _ : a_rState) {
		if (!oData.LoadOnce()) {
			a_rState.SkipWithError("a block of the sample level was refused");
			return;
		}
	}
}
BENCHMARK(BM_SampleLevelDataBlocks)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int a_iArgc, char** a_ppArgv)
{
	const int iResult = RunBenchmarksOnEngineHeap(a_iArgc, a_ppArgv);
	// The sample data's statics hold blocks of the engine heap, which has stopped: they are not
	// destroyed.
	std::fflush(stdout);
	std::_Exit(iResult);
}
