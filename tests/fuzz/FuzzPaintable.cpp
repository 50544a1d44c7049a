// libFuzzer target: a level's city blocks ("PaintableBlockData.vrb", symbol "PaintableBlocks")
// through the container reader and the building manager's load, on a fixture terrain of
// buildings, a landmark, a tree and a Z-jump node. What the manager accepts is then used as the
// game uses it: every building of every block takes a colour (completions, chain queues), the
// manager ticks, and the level restarts.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/File/TVRB.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Terrain2/ATerrain2.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"
#include "tests/fuzz/FuzzTouch.h"
#include "tools/formats/TerrainBuilder.h"

using namespace Varen;
using VarenFormats::TerrainBuilder;

namespace {

constexpr int NUM_BUILDINGS = 6;
constexpr int FRAMES = 40;

struct Fixture
{
	std::vector<uint8_t> m_vecTerrain;
	TVRB m_oTerrainVRB;
	ATerrain2* m_pTerrain = nullptr;
};

Fixture* s_pFixture = nullptr;

// Instances 0..5 buildings, 6 a Z-jump node, 7 a tree, 8 a landmark without a model.
std::vector<uint8_t> MakeTerrain()
{
	TerrainBuilder oTerrain;
	oTerrain.m_vecRegions.push_back(TerrainBuilder::GridRegion(0, 0, 1, 1));
	TerrainBuilder::CellSpec& rCell = oTerrain.m_vecRegions[0].m_vecCells[0];
	for (int i = 0; i < NUM_BUILDINGS + 3; i++) {
		TerrainBuilder::InstanceSpec oInstance;
		oInstance.m_uiFlags = TerrainTypes::InstanceType_Building | TerrainTypes::InstanceFlags_Paintable;
		oInstance.m_afPosition[0] = 10.0f * float(i);
		rCell.m_vecInstances.push_back(oInstance);
	}
	rCell.m_vecInstances[NUM_BUILDINGS].m_uiFlags = TerrainTypes::InstanceType_ZJumpNode;
	rCell.m_vecInstances[NUM_BUILDINGS + 1].m_uiFlags = TerrainTypes::InstanceType_Tree;
	rCell.m_vecInstances[NUM_BUILDINGS + 2].m_uiFlags = TerrainTypes::InstanceType_Landmark;
	return oTerrain.Build().ToVRB();
}

void UseBlocks(ABuildingManager& a_rManager)
{
	for (TINT i = 0; i < a_rManager.GetNumPaintableBlocks(); i++) {
		const PaintableBlock* pBlock = a_rManager.GetPaintableBlock(i);
		VarenFuzz::Touch(pBlock->m_vCentre, sizeof(pBlock->m_vCentre));
		for (TINT j = 0; j < pBlock->m_uiNumBuildings; j++) {
			ABuildingInstance* pBuilding = pBlock->GetBuilding(j);
			if (pBuilding != TNULL) pBuilding->SetPaintColour(TUINT8(1 + (i + j) % 15), 0, TFALSE, TFALSE);
		}
	}
	Varen::TVector4 vCentre;
	if (a_rManager.GetNearestIncompleteBlock(vCentre)) VarenFuzz::Touch(&vCentre, sizeof(vCentre));
	for (int f = 0; f < FRAMES; f++) a_rManager.Update(1.0f / 30.0f);
	a_rManager.ResetAll();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	// The terrain's buckets take their heaps from the engine heap (the C run-time route has
	// none); the fuzzed container itself lies in the poisoned low arena.
	TMemory::InitParams oParams{0, 64u << 20};
	if (TMemory::Initialise(oParams) != 0) return 1;
	TDebug_SetAssertHook(VarenFuzz::IgnoreAssert);
	VarenFuzz::FilesInstance() = new VarenFormatsTest::MemoryFiles();
	s_pFixture = new Fixture;
	s_pFixture->m_vecTerrain = MakeTerrain();
	if (s_pFixture->m_oTerrainVRB.LoadFromFile(VarenFuzz::Files().Wrap(s_pFixture->m_vecTerrain)) != TVRB::ERROR_OK)
		return 1;
	s_pFixture->m_pTerrain = new ATerrain2;
	if (!s_pFixture->m_pTerrain->Create(&s_pFixture->m_oTerrainVRB, TTRUE, 1, 4)) return 1;
	new ABuildingManager;
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	std::vector<uint8_t> vecBytes(a_pData, a_pData + a_uiSize);
	TVRB oBlocks;
	VarenFuzz::UseLowMemory(oBlocks);
	if (oBlocks.LoadFromFile(VarenFuzz::Files().Wrap(vecBytes)) != TVRB::ERROR_OK) return 0;

	// Fresh buildings for every input: a building keeps pointers into the blocks it was given.
	ATerrain2* pTerrain = s_pFixture->m_pTerrain;
	ABuildingManager& rManager = *ABuildingManager::GetSingleton();
	rManager.Init(NUM_BUILDINGS, 1);
	std::vector<std::unique_ptr<ABuildingInstance>> vecBuildings;
	for (int i = 0; i < NUM_BUILDINGS; i++) {
		TerrainTypes::Instance* pInstance = pTerrain->GetTerrainInstance(i);
		vecBuildings.push_back(std::make_unique<ABuildingInstance>(nullptr, TFALSE));
		pInstance->modelInstance = vecBuildings.back().get();
		ABuildingInstance::OnInstanceCreated(pInstance);
	}
	rManager.LoadPaintableBlocks(&oBlocks);
	UseBlocks(rManager);
	rManager.Update(0.0f);
	vecBuildings.clear();
	for (int i = 0; i < NUM_BUILDINGS; i++) pTerrain->GetTerrainInstance(i)->modelInstance = TNULL;
	rManager.Deinit();
	return 0;
}
