// libFuzzer target: a terrain cell's own file through the container reader, the cell bucket's
// checks and asset set-up (OnLoaded) and the instance materials (SetupInstanceMaterials) of a
// fixture terrain: one cell with an instance of every kind, each reading its material list from
// the cell file under "m0".."m7" (the building "m1" light-mapped). An input is one container.
// The meta materials ("tmat" records) go through the engine's material manager and the game's
// material-info pools.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/File/TVRB.h"
#include "engine/Platform/DX11/TMaterialManager.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "game/Render/Material/AMaterialManager.h"
#include "game/Terrain2/ACellBucket.h"
#include "game/Terrain2/ATerrain2.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"
#include "tools/formats/TerrainBuilder.h"

using namespace Varen;
using VarenFormats::TerrainBuilder;

namespace {

class FuzzWorldShader : public TWorldShader
{
public:
	void StartFlush() override {}
	void EndFlush() override {}
	void Render(TRenderPacket*) override {}
	TWorldMaterial* CreateMaterial(const TCHAR*) override { return new TWorldMaterialHAL(); }
	TWorldMesh* CreateMesh(const TCHAR*) override { return new TWorldMesh(); }
};

struct Fixture
{
	std::vector<uint8_t> m_vecTerrain;
	TVRB m_oTerrainVRB;
	ATerrain2* m_pTerrain = nullptr;
	ACellBucket* m_pBucket = nullptr;
};

Fixture* s_pFixture = nullptr;

std::vector<uint8_t> MakeTerrain()
{
	TerrainBuilder oTerrain;
	oTerrain.m_vecRegions.push_back(TerrainBuilder::GridRegion(0, 0, 1, 1));
	TerrainBuilder::CellSpec& rCell = oTerrain.m_vecRegions[0].m_vecCells[0];
	rCell.m_uiFlags = TerrainTypes::CellFlag_StreamedNoModel;
	rCell.m_strStreamFile = "cell.vrb";
	for (uint32_t uiType = 0; uiType < 8; uiType++) {
		TerrainBuilder::InstanceSpec oInstance;
		oInstance.m_uiFlags = uiType | TerrainTypes::InstanceFlags_StreamedMaterials;
		if (uiType == TerrainTypes::InstanceType_Building) oInstance.m_uiFlags |= TerrainTypes::InstanceFlags_LightMapped;
		if (uiType == TerrainTypes::InstanceType_ZJumpNode) oInstance.m_iZJumpSet = 0;
		oInstance.m_strSymbol = "m" + std::to_string(uiType);
		rCell.m_vecInstances.push_back(oInstance);
	}
	return oTerrain.Build().ToVRB();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	// The buckets' heaps come from the engine heap (the C run-time route has none); the fuzzed
	// container itself lies in the poisoned low arena.
	TMemory::InitParams oParams{0, 256u << 20};
	if (TMemory::Initialise(oParams) != 0) return 1;
	TDebug_SetAssertHook(VarenFuzz::IgnoreAssert);
	VarenFuzz::FilesInstance() = new VarenFormatsTest::MemoryFiles();

	new FuzzWorldShader;
	new TMaterialManager;
	new AMaterialManager;
	s_pFixture = new Fixture;
	s_pFixture->m_vecTerrain = MakeTerrain();
	if (s_pFixture->m_oTerrainVRB.LoadFromFile(VarenFuzz::Files().Wrap(s_pFixture->m_vecTerrain)) != TVRB::ERROR_OK)
		return 1;
	s_pFixture->m_pTerrain = new ATerrain2;
	if (!s_pFixture->m_pTerrain->Create(&s_pFixture->m_oTerrainVRB, TTRUE, 1, 28)) return 1;
	s_pFixture->m_pBucket = new ACellBucket;
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	std::vector<uint8_t> vecBytes(a_pData, a_pData + a_uiSize);
	TVRB* pVRB = new TVRB;
	VarenFuzz::UseLowMemory(*pVRB);
	if (pVRB->LoadFromFile(VarenFuzz::Files().Wrap(vecBytes)) != TVRB::ERROR_OK) {
		delete pVRB;
		return 0;
	}
	ATerrain2* pTerrain = s_pFixture->m_pTerrain;
	ACellBucket* pBucket = s_pFixture->m_pBucket;
	TerrainTypes::Cell* pCell = pTerrain->GetCell(0, 0);
	pBucket->Assign(pCell, 0, 0);
	pBucket->SetVRB(pVRB);
	pCell->m_uiFlags |= TerrainTypes::CellRuntimeFlag_Loading;
	if (pBucket->OnLoaded()) {
		for (TINT32 i = 0; i < pCell->instanceCount; i++) pBucket->SetupInstanceMaterials(&pCell->instances.Get()[i]);
	}
	// Closes and deletes the container.
	pBucket->Unload();
	return 0;
}
