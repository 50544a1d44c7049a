#pragma once
// Shared fixture of the terrain streaming and cell bucket tests: a terrain built with the
// terrain writer and served from memory, the real asset streaming (its worker thread reads cell
// files), cell callbacks that log what they see, and a writer for cell files.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Varen/TUtil.h"
#include "game/IO/AAssetStreaming.h"
#include "game/Terrain2/ACellBucket.h"
#include "game/Terrain2/ATerrain2.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/TerrainBuilder.h"

namespace TerrainTest {

// One instance material list of a cell file: (material name, light map or "") per entry.
struct MaterialList
{
	std::string m_strSymbol;
	std::vector<std::pair<std::string, std::string>> m_vecEntries;
};

// A cell file: instance material lists and a_iAnimatedMetas meta materials with one animated
// pass each.
VarenFormats::RecordImage CellFile(const std::vector<MaterialList>& a_rLists, int a_iAnimatedMetas = 0);

class TerrainFixture : public testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	// Loads the terrain (from memory, or "terrain.vrb" through the file manager without
	// m_pFiles) and creates ATerrain2 over it; false when Create refuses it.
	bool Create(const VarenFormats::TerrainBuilder& a_rTerrain, bool a_bLimit, int a_iBuckets, int a_iQueue = 28);
	TerrainTypes::Cell* Cell(int a_iCell) const { return m_pTerrain->GetCell(0, a_iCell); }
	// Frames of terrain and streaming updates until no stream is active.
	bool Pump();
	// Cells of the load queue, front first.
	std::vector<int> LoadQueue() const;
	std::vector<int> UnloadQueue() const;

	static void OnLoaded(ACellBucket* a_pBucket);
	static void OnUnloaded(ACellBucket* a_pBucket);
	static ACellBucket* ChooseBucket(TBOOL a_bUrgent);

	// "L<cell>" and "U<cell>" in call order.
	static std::vector<std::string> s_vecCalls;
	static ACellBucket* s_pChoice;
	static int s_iChoices;

	// Error lines logged since the test started.
	std::vector<std::string> Errors() const { return m_oLog.Errors(); }

	VarenTest::LogCapture m_oLog;
	// Serves every container load from memory; a test that reads real files drops it.
	std::unique_ptr<GameTest::ContainerFiles> m_pFiles;
	Varen::TVRB m_oTerrainVRB;
	AAssetStreaming* m_pStreaming = nullptr;
	ATerrain2* m_pTerrain = nullptr;
};

} // namespace TerrainTest
