// libFuzzer target: a level's terrain header ("terrain.vrb") and multiplayer block ("MP_data.vrb")
// through the container reader and the terrain validator, and the trees' data and texture-swap
// lists through their kinds' checks. An input is a 32-bit length, the terrain file of that
// length, then the multiplayer file. What the validator and the checks accept is then read whole,
// as the terrain, landmark, tree, swap and entity code read it, and the spatial hash is made over
// it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/File/TVRB.h"
#include "game/Buildings/ATextureSwapInstance.h"
#include "game/Buildings/ATreeInstance.h"
#include "game/Buildings/ALandmarkData.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntitySystem.h"
#include "game/Terrain2/ATerrainValidator.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"
#include "tests/fuzz/FuzzTouch.h"

using namespace Varen;
using namespace TerrainTypes;

namespace {

using VarenFuzz::Touch;
using VarenFuzz::TouchText;

// A landmark's data as its set-up and hooks read it; null when the validator left it out.
void TouchLandmark(const ALandmarkData* a_pData)
{
	if (a_pData == TNULL) return;
	TouchText(a_pData->idleModel);
	TouchText(a_pData->transformModel);
	for (TINT i = 0; i < a_pData->numPaintTextures; i++) {
		TouchText(a_pData->paintTextureNames.Get()[i]);
		TouchText(a_pData->paintTextureFiles.Get()[i]);
	}
	for (TINT i = 0; i < a_pData->numTriggers; i++) {
		const ALandmarkTriggerData& rTrigger = a_pData->triggers.Get()[i];
		Touch(rTrigger.matrix.Get(), 64);
		if (rTrigger.path.Get() != TNULL) Touch(rTrigger.path.Get(), 28);
	}
}

void TouchInstance(const Instance& a_rInstance)
{
	Touch(a_rInstance.transform.Get(), 64);
	TouchText(a_rInstance.m_szModel);
	TouchText(a_rInstance.lowLODModel);
	TouchText(a_rInstance.symbol);
	Touch(a_rInstance.bounds->centre.Get(), 16);
	Touch(a_rInstance.bounds->extents.Get(), 16);
	if (a_rInstance.m_uiFlags & InstanceFlags_Animated) {
		TouchText(a_rInstance.instAnim->model);
		TouchText(a_rInstance.instAnim->bone);
		TouchText(a_rInstance.instAnim->sequence);
	}
	if (a_rInstance.GetType() == InstanceType_Landmark) TouchLandmark(ALandmarkData::Of(a_rInstance));
}

// The tree data and swap lists that their kinds' checks accept, read as the kinds read them.
void TouchKindData(const TVRB& a_rVRB, const Instance& a_rInstance)
{
	if (a_rInstance.GetType() == InstanceType_Tree) {
		if (const ATreeInstance::TreeData* pData = ATreeInstance::CheckTreeData(&a_rVRB, &a_rInstance)) {
			TouchText(pData->m_szDeadTreeModel);
			TouchText(pData->m_szTreeModel);
		}
	}
	if (a_rInstance.GetType() == InstanceType_TextureSwap && ATextureSwapInstance::CheckSwapList(&a_rVRB, &a_rInstance)) {
		for (const ATextureSwapInstance::TextureSwap* pSwap = ATextureSwapInstance::GetSwapList(&a_rInstance); pSwap != TNULL;
		     pSwap = pSwap->m_pNext) {
			TouchText(pSwap->m_szMatchName);
			TouchText(static_cast<const TCHAR*>(pSwap->m_pTexture.Get()));
		}
	}
}

void TouchRegion(const Region& a_rRegion)
{
	const CellGrid& rGrid = *a_rRegion.grid;
	Touch(rGrid.GetCellIndices(), size_t(rGrid.width) * rGrid.height);
	for (TINT32 i = 0; i < a_rRegion.enemyCount; i++) Touch(&a_rRegion.enemies.Get()[i], sizeof(RegionEnemy));
	for (TINT32 c = 0; c < a_rRegion.cellCount; c++) {
		const Cell& rCell = a_rRegion.cells.Get()[c];
		Touch(&a_rRegion.cellVis.Get()[c * CellVis::COUNT], CellVis::COUNT * 4);
		TouchText(rCell.name);
		Touch(rCell.centre.Get(), 16);
		Touch(rCell.extents.Get(), 16);
		Touch(rCell.transform.Get(), 64);
		if (rCell.m_uiFlags & (CellFlag_StreamedNoModel | CellFlag_StreamedModel)) TouchText(rCell.streamData->fileName);
		if (rCell.m_uiFlags & CellFlag_LowLODModel) TouchText(rCell.lowLODModel);
		for (TINT32 i = 0; i < rCell.instanceCount; i++) TouchInstance(rCell.instances.Get()[i]);
		for (TUINT32 i = 0; i < rCell.renderInstanceCount; i++) Touch(rCell.renderInstances.Get()[i].Get(), sizeof(Instance));
	}
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	return VarenFuzz::Start();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	uint32_t uiTerrainSize = 0;
	if (a_uiSize >= 4) std::memcpy(&uiTerrainSize, a_pData, 4);
	const size_t uiStart = a_uiSize >= 4 ? 4 : a_uiSize;
	if (uiTerrainSize > a_uiSize - uiStart) uiTerrainSize = uint32_t(a_uiSize - uiStart);
	std::vector<uint8_t> vecTerrain(a_pData + uiStart, a_pData + uiStart + uiTerrainSize);
	std::vector<uint8_t> vecMP(a_pData + uiStart + uiTerrainSize, a_pData + a_uiSize);

	TVRB oTerrain;
	VarenFuzz::UseLowMemory(oTerrain);
	if (oTerrain.LoadFromFile(VarenFuzz::Files().Wrap(vecTerrain)) != TVRB::ERROR_OK) return 0;
	const Header* pHeader = ATerrainValidator::FindHeader(oTerrain);
	if (pHeader == TNULL) return 0;
	for (TINT32 i = 0; i < pHeader->instancecount; i++) {
		TouchInstance(pHeader->instances.Get()[i]);
		TouchKindData(oTerrain, pHeader->instances.Get()[i]);
	}
	for (TINT32 i = 0; i < pHeader->regionCount; i++) TouchRegion(pHeader->regions.Get()[i]);
	CreateEntityHash(*pHeader);
	delete AEntityHash::GetSingleton();

	TVRB oMP;
	VarenFuzz::UseLowMemory(oMP);
	if (oMP.LoadFromFile(VarenFuzz::Files().Wrap(vecMP)) != TVRB::ERROR_OK) return 0;
	if (const MPHeader* pMP = ATerrainValidator::FindMPData(oMP, *pHeader))
		Touch(pMP->records.Get(), size_t(pMP->instancecount) * sizeof(MPInstanceData));
	return 0;
}
