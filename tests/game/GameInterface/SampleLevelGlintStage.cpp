/*
 * Attaches a glint to one building and takes it off again, comparing the texture count of the
 * building's first world material before, during and after. The texture lookup and the building
 * checks come first, so a missing asset stops the run before the material is changed.
 */
#include "tests/game/GameInterface/SampleLevelGlintStage.h"

#include <gtest/gtest.h>

#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Render/TMaterial.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/Terrain2/TerrainTypes.h"

namespace SampleLevelGlint {

namespace {

constexpr TINT kSampleGlintSlot = 60;

// Looks at the first entry of the instance's material list and gives null when the list is missing
// or empty, or when that entry is not a world material.
Varen::TWorldMaterialHAL* SampleGlintMaterial(const TerrainTypes::Instance& a_rInstance)
{
	const TerrainTypes::InstanceMaterialList* pList = a_rInstance.materials.Get();
	if (pList == nullptr || pList->count < 1 || pList->entries.Get() == nullptr) return nullptr;
	return Varen::TObject::DynamicCast<Varen::TWorldMaterialHAL>(
	    static_cast<Varen::TMaterial*>(pList->entries.Get()[0].material.Get()));
}

} // namespace

void CheckGlintBand(TINT a_iInstance)
{
	Varen::TTextureManager* pTextures = Varen::TTextureManager::GetSingleton();
	ASSERT_NE(pTextures, nullptr);
	Varen::TTexture* pBand = pTextures->FindTexture(AGameStatus::GLINT_TEXTURE);
	ASSERT_NE(pBand, nullptr) << "the sample region pack holds the band";
	ASSERT_NE(pBand, pTextures->GetInvalidTexture());

	ABuildingInstance* pBuilding = ABuildingManager::GetSingleton()->GetInstanceBuilding(a_iInstance);
	ASSERT_NE(pBuilding, nullptr);
	ASSERT_NE(pBuilding->GetTerrainInstance(), nullptr);
	Varen::TWorldMaterialHAL* pMaterial = SampleGlintMaterial(*pBuilding->GetTerrainInstance());
	ASSERT_NE(pMaterial, nullptr) << "the sample building draws with a world material";
	// Taken before attaching, because the old count is also the index of the added texture: with 2
	// textures, the band must be at index 2 and the count become 3.
	const TINT iStages = pMaterial->GetTextureNum();
	ASSERT_EQ(pBuilding->m_iGlintIndex, -1);

	ASSERT_TRUE(AGameStatus::AttachGlint(pBuilding, kSampleGlintSlot, TTRUE));
	EXPECT_EQ(pMaterial->GetTextureNum(), iStages + 1) << "the band is one more pass";
	EXPECT_EQ(pMaterial->GetTexture(iStages), pBand);
	EXPECT_EQ(AGameStatus::DetachGlint(pBuilding), kSampleGlintSlot);
	EXPECT_EQ(pMaterial->GetTextureNum(), iStages);
}

} // namespace SampleLevelGlint
