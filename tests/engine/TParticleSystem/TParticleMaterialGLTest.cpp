/*
 * Renders library materials to a real target and reads pixels back, to check that each blend mode
 * selects the right pass. SetUp creates the texture, the material manager and a one-quad mesh;
 * LoadMaterials then turns a list of writer records into a loaded container whose assets register
 * with that manager. Tests look materials up by name and, where pixels matter, clear, call
 * DrawQuad and read one pixel. The managers must exist before LoadMaterials runs, since
 * initialising the assets resolves textures and fills the material list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/Math/TVector4.h"
#include "engine/Platform/DX11/TSysShader_DX11.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/TParticleSystem/TParticleMaterialManager.h"
#include "engine/TParticleSystem/TParticleMesh.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/engine/TParticleSystem/ParticleTestSupport.h"
#include "tools/formats/ParticleLibraryWriter.h"

namespace {

using Varen::TAssetInit;
using Varen::TParticleMaterial;
using Varen::TParticleMaterialManager;
using Varen::TParticleMesh;
using Varen::TSysMesh;
using Varen::TTexture;
using Varen::TTextureInfo;
using Varen::TTextureManager;
using Varen::TVector4;
using Varen::TVRB;
using VarenFormats::ParticleLibraryWriter;
using VarenTest::PixelNear;
using VarenTest::RGBA;

// Library materials over a 2 x 2 texture of red at alpha 0x90 (the texture manager names it
// "runtime"), each drawn as one full-target quad through the particle mesh writer and its
// render material's order table, over opaque blue.
class ParticleMaterialGL : public ParticleTest::ParticleGLFixture
{
protected:
	void SetUp() override
	{
		ParticleGLFixture::SetUp();
		// A fatal assertion in the base SetUp returns only from that function, so it has to be
		// checked for here before the device is used.
		if (HasFatalFailure()) return;
		m_pTextures = new TTextureManager();
		const TUINT32 uiRed = RGBA(255, 0, 0, 0x90);
		const TUINT32 aPixels[4] = {uiRed, uiRed, uiRed, uiRed};
		TTextureInfo oInfo = {2, 2, 1, 0, D3D11::DXGI_FORMAT_R8G8B8A8_UNORM, {}};
		m_pTexture = m_pTextures->CreateRuntimeTexture(oInfo);
		// The runtime texture starts from its description alone; its view, holding the four
		// texels, is attached here and released separately in TearDown.
		m_pTexture->GetInfo()->SetView(m_pRender->CreateTexture(2, 2, D3D11::DXGI_FORMAT_R8G8B8A8_UNORM, aPixels, 0,
		                                                        D3D11::D3D11_USAGE_DEFAULT, 0, 1));
		m_pMaterials = new TParticleMaterialManager();
		m_pMesh = m_pShader->CreateMesh(nullptr);
		// Room for exactly one quad as a strip: four vertices and four indices. Commit(4, 4)
		// therefore fills the mesh and unlocks it.
		ASSERT_TRUE(m_pMesh->Create(0, 4, 4));
	}

	void TearDown() override
	{
		// The container is null when a test loaded nothing. Its assets are deinitialised while the
		// material manager still exists, because that takes the materials out of the manager's
		// list.
		if (m_pVRB != nullptr) {
			TAssetInit::DeinitAssets(m_pVRB.get());
			m_pVRB->Close();
		}
		delete m_pMaterials;
		m_pMesh->DestroyResource();
		m_pTexture->GetInfo()->ReleaseView();
		m_pTextures->DestroyRuntimeTexture(m_pTexture);
		delete m_pTextures;
		ParticleGLFixture::TearDown();
	}

	void LoadMaterials(const std::vector<ParticleLibraryWriter::Material>& a_rMaterials)
	{
		ParticleLibraryWriter oWriter;
		oWriter.m_vecMaterials = a_rMaterials;
		m_vecLibrary = oWriter.Finish();
		m_pVRB = std::make_unique<TVRB>();
		// The arena has to be set before the load. The assertion below leaves only this helper, so
		// callers still check the materials they look up.
		VarenTest::UseArena(*m_pVRB);
		ASSERT_EQ(m_pVRB->LoadFromFile(m_oFiles.System().Wrap(m_vecLibrary)), TVRB::ERROR_OK);
		TAssetInit::InitAssets(m_pVRB.get(), TTRUE, 0);
	}

	// A white quad over the whole target, as a strip, through the writer.
	void DrawQuad(TParticleMaterial* a_pMaterial)
	{
		TParticleMesh oWriter;
		ASSERT_TRUE(oWriter.Lock(m_pMesh, a_pMaterial->GetRenderMaterial()));
		// Offsets from the centre in strip order: top left, top right, bottom left, bottom right.
		// The UV formulas below flip y, so (-1, 1) gets UV (0, 0) and (1, -1) gets (1, 1).
		const float afCorners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
		const TVector4 vCentre(0.0f, 0.0f, 0.5f, 1.0f);
		for (TUINT32 i = 0; i < 4; i++) {
			oWriter.SetPosition(i, vCentre, TVector4(afCorners[i][0], afCorners[i][1], 0.0f, 0.0f));
			oWriter.SetColour(i, 0xFFFFFFFFu);
			oWriter.SetUV(i, (afCorners[i][0] + 1) / 2, (1 - afCorners[i][1]) / 2);
			oWriter.SetIndex(i, i);
		}
		oWriter.Commit(4, 4);
		EXPECT_FALSE(oWriter.IsLocked());
		m_pMesh->Render();
		// Has to follow Render: the quad is drawn from the render material's order table, and the
		// caller reads the pixel straight afterwards.
		FlushMaterial(a_pMaterial);
	}

	TTextureManager* m_pTextures = nullptr;
	TTexture* m_pTexture = nullptr;
	TParticleMaterialManager* m_pMaterials = nullptr;
	TSysMesh* m_pMesh = nullptr;
	std::unique_ptr<TVRB> m_pVRB;
};

constexpr VarenTest::Colour PARTICLE_MATERIAL_BLUE = {0.0f, 0.0f, 1.0f, 1.0f};

TEST_F(ParticleMaterialGL, EachBlendModeDrawsItsPass)
{
	// Red of alpha 0x90 over blue: blending gives 144 red and 111 blue, additive keeps blue.
	struct MaterialPassCase
	{
		const char* m_szName;
		TINT32 m_iBlendMode;
		TUINT32 m_uiExpected;
	};
	// Alpha is blended like the colours. For modes 0 and 2 it is 144 * 144 / 255 = 81 from the
	// quad plus 255 * 111 / 255 = 111 from the background, so 192; additive keeps the full 255 and
	// saturates.
	const MaterialPassCase aCases[] = {
	    {"normal", 0, RGBA(144, 0, 111, 192)},
	    {"additive", 1, RGBA(144, 0, 255, 255)},
	    {"third", 2, RGBA(144, 0, 111, 192)},
	};
	std::vector<ParticleLibraryWriter::Material> vecMaterials;
	for (const MaterialPassCase& rCase : aCases) {
		ParticleLibraryWriter::Material oMaterial;
		oMaterial.m_strName = rCase.m_szName;
		// Looked up in lower case.
		oMaterial.m_strTexture = "RunTime";
		oMaterial.m_iBlendMode = rCase.m_iBlendMode;
		vecMaterials.push_back(oMaterial);
	}
	LoadMaterials(vecMaterials);
	for (const MaterialPassCase& rCase : aCases) {
		TParticleMaterial* pMaterial = m_pMaterials->FindMaterial(rCase.m_szName);
		ASSERT_NE(pMaterial, nullptr);
		EXPECT_EQ(pMaterial->GetTexture(), m_pTexture);
		// Cleared for every case, otherwise the quad would blend over the previous result.
		Clear(PARTICLE_MATERIAL_BLUE);
		DrawQuad(pMaterial);
		EXPECT_TRUE(PixelNear(ReadPixel(8, 8), rCase.m_uiExpected)) << rCase.m_szName;
	}
}

TEST_F(ParticleMaterialGL, MissingTextureAndUnknownBlendMode)
{
	ParticleLibraryWriter::Material oMissing;
	oMissing.m_strName = "missing";
	oMissing.m_strTexture = "nowhere";
	// Copies the missing texture too, so the two records differ only in name and blend mode.
	ParticleLibraryWriter::Material oUnknown = oMissing;
	oUnknown.m_strName = "unknown";
	oUnknown.m_iBlendMode = 3;
	LoadMaterials({oMissing, oUnknown});
	const TParticleMaterial* pMissing = m_pMaterials->FindMaterial("missing");
	ASSERT_NE(pMissing, nullptr);
	// A texture that cannot be found does not cost the material its render material; the manager's
	// invalid texture stands in, in the record and in texture slot 0 alike.
	EXPECT_EQ(pMissing->GetTexture(), m_pTextures->GetInvalidTexture());
	ASSERT_NE(pMissing->GetRenderMaterial(), nullptr);
	EXPECT_EQ(pMissing->GetRenderMaterial()->GetTexture(0), m_pTextures->GetInvalidTexture());
	// Listed, but with nothing to draw it with.
	const TParticleMaterial* pUnknown = m_pMaterials->FindMaterial("unknown");
	ASSERT_NE(pUnknown, nullptr);
	EXPECT_EQ(pUnknown->GetRenderMaterial(), nullptr);
	EXPECT_EQ(m_pMaterials->GetMaterialCount(), 2);
}

} // namespace
