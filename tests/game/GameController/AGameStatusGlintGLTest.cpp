// The glint band as the world shader draws it on the headless device: a wall with a glint pass,
// its record aimed from a viewer, read back row by row.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TRenderPacket.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Cameras/ACamera.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/AGlintNeighbours.h"
#include "tools/sampledata/SampleGlint.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/engine/Platform/DX11/TWorldShaderTestSupport.h"

namespace {

using Varen::TMatrix44;
using Varen::TTexture;
using Varen::TVector4;
using Varen::TWorldMaterialHAL;
using Varen::TWorldShaderHAL;
using VarenTest::RGBA;

constexpr TINT SLOT = 60;
constexpr TUINT32 GLINT_ARGB = 0xFFFF0000u;

// The band texture: black at both ends (no light: the wall's own colour), white between.
constexpr TUINT32 BAND_ROWS = 8;

class RedGlint : public AGlintNeighbours
{
public:
	TUINT32 GetColourARGB(TINT) override { return GLINT_ARGB; }
};

// A full-target quad as a world mesh.
class QuadMesh : public Varen::TWorldMesh
{
public:
	QuadMesh(Varen::TRenderDX11* a_pRender, TWorldShaderHAL* a_pShader) : m_pShader(a_pShader)
	{
		VarenTest::WorldVertex aVertices[6];
		VarenTest::MakeWorldQuad(aVertices, 0.5f, 1.0f, 1.0f, 1.0f, true);
		const TUINT16 aIndices[6] = {0, 1, 2, 3, 4, 5};
		m_pVertices = a_pRender->CreateBuffer(Varen::TRenderDX11::BUFFER_VERTEX, sizeof(aVertices), aVertices,
		                                      D3D11::D3D11_USAGE_IMMUTABLE, 0);
		m_pIndices = a_pRender->CreateBuffer(Varen::TRenderDX11::BUFFER_INDEX, sizeof(aIndices), aIndices,
		                                     D3D11::D3D11_USAGE_IMMUTABLE, 0);
		SetOwnerShader(a_pShader);
	}
	~QuadMesh() override
	{
		m_pVertices->Release();
		m_pIndices->Release();
	}
	void DrawPacket(Varen::TRenderPacket* a_pPacket) override { m_pShader->DrawMeshPacket(a_pPacket, m_pVertices, m_pIndices, 6); }

private:
	TWorldShaderHAL* m_pShader;
	D3D11::ID3D11Buffer* m_pVertices;
	D3D11::ID3D11Buffer* m_pIndices;
};

// A building filling the target: half height 1 about its origin, one wall material.
struct Wall
{
	TerrainTypes::InstanceMaterialEntry m_oEntry{};
	TerrainTypes::InstanceMaterialList m_oList{};
	TFLOAT m_afCentre[4] = {};
	TFLOAT m_afExtents[4] = {1.0f, 1.0f, 1.0f, 0.0f};
	TerrainTypes::InstanceBounds m_oBounds{};
	alignas(16) TMatrix44 m_oTransform = TMatrix44::IDENTITY;
	TerrainTypes::Instance m_oInstance{};
	ABuildingInstance m_oBuilding{nullptr, TFALSE};

	explicit Wall(TWorldMaterialHAL* a_pMaterial)
	{
		m_oEntry.material = a_pMaterial;
		m_oList.count = 1;
		m_oList.entries = &m_oEntry;
		m_oBounds.centre = m_afCentre;
		m_oBounds.extents = m_afExtents;
		m_oInstance.transform = reinterpret_cast<const TFLOAT*>(&m_oTransform);
		m_oInstance.m_uiFlags = TerrainTypes::InstanceType_Building;
		m_oInstance.m_szModel = "wall";
		m_oInstance.bounds = &m_oBounds;
		m_oInstance.materials = &m_oList;
		m_oBuilding.m_pTerrainInstance = &m_oInstance;
	}
	~Wall() { m_oBuilding.m_pTerrainInstance = nullptr; }
};

class AGameStatusGlintGLTest : public VarenTest::WorldShaderTest
{
protected:
	AGameStatusGlintGLTest() : WorldShaderTest(64, 16.0f, 16.0f, "glint_band") {}

	void SetUp() override
	{
		WorldShaderTest::SetUp();
		m_pPrevious = AGlintNeighbours::Install(&m_oNeighbours);
		Varen::TTextureInfo oInfo = {1, BAND_ROWS, 1, 0, D3D11::DXGI_FORMAT_R8G8B8A8_UNORM, {}};
		TTexture* pBand = m_pTextures->CreateRuntimeTexture(oInfo);
		TUINT32 auiRows[BAND_ROWS];
		for (TUINT32 i = 0; i < BAND_ROWS; i++) auiRows[i] = i == 0 || i == BAND_ROWS - 1 ? RGBA(0, 0, 0, 255) : RGBA(255, 255, 255, 255);
		pBand->GetInfo()->SetView(m_pRender->CreateTexture(1, BAND_ROWS, D3D11::DXGI_FORMAT_R8G8B8A8_UNORM, auiRows, 0,
		                                                   D3D11::D3D11_USAGE_DEFAULT, 0, 1));
		pBand->m_szName = AGameStatus::GLINT_TEXTURE;
		m_vecTextures.push_back(pBand);
		m_pMaterial = static_cast<TWorldMaterialHAL*>(m_pShader->CreateMaterial("wall"));
		m_pMaterial->SetTexture(0, m_pTextures->GetWhiteTexture());
		m_pMaterial->SetTextureNum(1);
		m_pMaterial->SetOrderTable(m_pShader->GetOrderTable(4), TTRUE);
		m_pMaterial->Create(0);
		m_pWall = std::make_unique<Wall>(m_pMaterial);
		m_pMesh = new QuadMesh(m_pRender, m_pShader);
	}

	void TearDown() override
	{
		m_pWall.reset();
		delete m_pMesh;
		m_pMaterial->DestroyMaterial();
		AGlintNeighbours::Install(m_pPrevious);
		AGameStatus::SetGlintPhase(0.0f);
		WorldShaderTest::TearDown();
	}

	// The wall's glint at the phase, aimed from a viewer at the origin.
	void Aim(float a_fPhase)
	{
		AGameStatus::SetGlintPhase(a_fPhase);
		AGameStatus::UpdateGlint(&m_pWall->m_oBuilding, 0.0f);
		ACamera oViewer;
		AGameStatus::AimGlint(&m_pWall->m_oBuilding, &oViewer, 1, TTRUE);
	}

	// The wall drawn green over blue; the rows (top first) of the middle column that show the
	// glint's red.
	std::vector<int> GlintRows()
	{
		Clear({0.0f, 0.0f, 1.0f, 1.0f});
		m_pMesh->Varen::TMesh::SetMaterial(m_pMaterial);
		Varen::TRenderPacket* pPacket = m_pMaterial->AddRenderPacket(m_pMesh);
		EXPECT_NE(pPacket, nullptr);
		if (pPacket == nullptr) return {};
		pPacket->SetModelViewMatrix(TMatrix44::IDENTITY);
		pPacket->SetAlpha(255);
		pPacket->SetAmbientColour(Varen::TVector3(0.0f, 1.0f, 0.0f));
		pPacket->SetShaderValues(0, 0);
		m_pMaterial->GetOrderTable()->Flush();
		std::vector<int> vecRows;
		for (int y = 0; y < SIZE; y++)
			if (VarenTest::PixelNear(ReadPixel(SIZE / 2, y) & 0x00FFFFFFu, RGBA(255, 0, 0, 0), 8)) vecRows.push_back(y);
		return vecRows;
	}

	// The sample data's band replaces the fixture's under the glint texture's name.
	void UseSampleBand()
	{
		const VarenFormats::SkinModelWriter::Texture oSample = SampleData::BuildingGlintTexture();
		m_vecTextures.front()->m_szName = "fixture_band";
		Varen::TTextureInfo oInfo = {oSample.m_uiWidth, oSample.m_uiHeight, 1, 0, D3D11::DXGI_FORMAT_R8G8B8A8_UNORM, {}};
		TTexture* pBand = m_pTextures->CreateRuntimeTexture(oInfo);
		pBand->GetInfo()->SetView(m_pRender->CreateTexture(oSample.m_uiWidth, oSample.m_uiHeight, D3D11::DXGI_FORMAT_R8G8B8A8_UNORM,
		                                                   oSample.m_vecPixels.data(), 0, D3D11::D3D11_USAGE_DEFAULT, 0, 1));
		pBand->m_szName = AGameStatus::GLINT_TEXTURE;
		m_vecTextures.push_back(pBand);
	}

	RedGlint m_oNeighbours;
	AGlintNeighbours* m_pPrevious = nullptr;
	TWorldMaterialHAL* m_pMaterial = nullptr;
	QuadMesh* m_pMesh = nullptr;
	std::unique_ptr<Wall> m_pWall;
};

// Half way through the sweep the band lies across the wall's middle; later in the sweep it has
// moved down to the wall's lower half (the sweep runs from the top to the bottom of the wall in
// the projector's y). Above and below the band the wall keeps its own colour.
TEST_F(AGameStatusGlintGLTest, TheBandSweepsAcrossTheWall)
{
	ASSERT_TRUE(AGameStatus::AttachGlint(&m_pWall->m_oBuilding, SLOT, TTRUE));
	ASSERT_EQ(m_pMaterial->GetTextureNum(), 2);

	Aim(0.5f);
	const std::vector<int> vecMiddle = GlintRows();
	ASSERT_FALSE(vecMiddle.empty()) << "no band drawn";
	EXPECT_LE(vecMiddle.size(), size_t(SIZE / 2)) << "the band covers one margin either side at most";
	EXPECT_NEAR((vecMiddle.front() + vecMiddle.back()) / 2.0, (SIZE - 1) / 2.0, 1.0);
	EXPECT_TRUE(VarenTest::PixelNear(ReadPixel(SIZE / 2, 0) & 0x00FFFFFFu, RGBA(0, 255, 0, 0), 8)) << "the wall above";

	// Phase 0.75: the position is 2.4 - 2.8 x 0.75 = 0.3, the projector at y -0.7.
	Aim(0.75f);
	const std::vector<int> vecLater = GlintRows();
	ASSERT_FALSE(vecLater.empty());
	const double fCentreRow = (1.0 + 0.7) / 2.0 * static_cast<double>(SIZE) - 0.5;
	EXPECT_NEAR((vecLater.front() + vecLater.back()) / 2.0, fCentreRow, 1.0);

	EXPECT_EQ(AGameStatus::DetachGlint(&m_pWall->m_oBuilding), SLOT);
	EXPECT_TRUE(GlintRows().empty()) << "detached: no band";
	EXPECT_TRUE(VarenTest::PixelNear(ReadPixel(SIZE / 2, SIZE / 2) & 0x00FFFFFFu, RGBA(0, 255, 0, 0), 8));
}

// The sample data's band lights the wall about the projector's height only: its black edge
// rows, held by the clamp, leave the rest of the wall drawn in its own colour.
TEST_F(AGameStatusGlintGLTest, TheSampleBandLightsOnlyAroundItsMiddle)
{
	UseSampleBand();
	ASSERT_TRUE(AGameStatus::AttachGlint(&m_pWall->m_oBuilding, SLOT, TTRUE));
	Aim(0.5f);
	const std::vector<int> vecMiddle = GlintRows();
	ASSERT_FALSE(vecMiddle.empty()) << "no band drawn";
	EXPECT_LE(vecMiddle.size(), size_t(SIZE / 2));
	EXPECT_NEAR((vecMiddle.front() + vecMiddle.back()) / 2.0, (SIZE - 1) / 2.0, 1.0);
	for (int y : {0, SIZE - 1})
		EXPECT_TRUE(VarenTest::PixelNear(ReadPixel(SIZE / 2, y) & 0x00FFFFFFu, RGBA(0, 255, 0, 0), 8)) << "row " << y;
	AGameStatus::DetachGlint(&m_pWall->m_oBuilding);
}

} // namespace
