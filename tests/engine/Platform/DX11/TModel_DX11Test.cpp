/*
 * Loads a material library and then a two-LOD model, and checks through the model manager which
 * texture each mesh's material ended up with. The first LOD names a recorded material in other
 * letter case, the second one that has no record.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Platform/DX11/TModel_DX11.h"
#include "engine/Render/TModelManager.h"
#include "tests/engine/Platform/DX11/TextureTestSupport.h"
#include "tests/engine/Render/SkinTestSupport.h"

namespace {

using Varen::TAssetInit;
using Varen::TMaterial;
using Varen::TModel_DX11;
using Varen::TModelManager;
using Varen::TVRB;

class ModelMaterial : public VarenTest::TextureFixture
{
};

// The material record named by a mesh (in any case) gives the mesh's material its texture 0.
TEST_F(ModelMaterial, MeshMaterialsTakeTheFirstTextureOfTheirRecord)
{
	VarenTest::FakeSkinShader oShader;
	// The renderer's.
	TModelManager& oModels = *TModelManager::GetSingleton();

	VarenTest::RecordBuilder oMaterials;
	oMaterials.Texture("rock", VarenTest::MakeSolidDDS(0xFF808080));
	oMaterials.Material("tmat_skin", "skin", {"rock"}, {"rock"});
	TVRB* pMaterials = Load(oMaterials);
	ASSERT_NE(pMaterials, nullptr);
	// The library goes in before the model, whose first mesh refers to its record.
	TAssetInit::InitAssets(pMaterials, TTRUE, 0);

	VarenTest::LODDesc oLOD;
	oLOD.m_vecMeshes.resize(1);
	oLOD.m_vecMeshes[0].m_strMaterial = "SKIN";
	// Copied once the mesh is set up, so the two LODs differ in the material name alone.
	VarenTest::LODDesc oBare = oLOD;
	oBare.m_vecMeshes[0].m_strMaterial = "bare";
	VarenTest::ModelBuilder oBuilder;
	oBuilder.Model({oLOD, oBare});
	m_vecFiles.push_back(oBuilder.Finish());
	TVRB oModel;
	VarenTest::UseArena(oModel);
	ASSERT_EQ(oModel.LoadFromFile(m_pFiles->System().Wrap(m_vecFiles.back())), TVRB::ERROR_OK);
	TAssetInit::InitAssets(&oModel, TTRUE, 0);

	TModel_DX11* pModel = static_cast<TModel_DX11*>(oModels.FindModel("hero").Get());
	ASSERT_NE(pModel, nullptr);
	TMaterial* pMaterial = pModel->GetLOD(0).GetMesh(0)->GetMaterial();
	ASSERT_NE(pMaterial, nullptr);
	EXPECT_EQ(pMaterial->GetTexture(0), m_pTextures->FindTexture("rock"));
	EXPECT_EQ(pMaterial->GetTextureNum(), 1);
	// Without a record the material keeps no texture.
	TMaterial* pBare = pModel->GetLOD(1).GetMesh(0)->GetMaterial();
	EXPECT_EQ(pBare->GetTexture(0), nullptr);
	EXPECT_EQ(pBare->GetTextureNum(), 0);

	// The assets are taken down while the file is still open; the manager must list no model
	// before Close releases the data.
	TAssetInit::DeinitAssets(&oModel);
	EXPECT_FALSE(oModels.GetFirstModel().IsValid());
	oModel.Close();
	Varen::TRender::GetSingleton()->FlushDyingResources();
}

} // namespace
