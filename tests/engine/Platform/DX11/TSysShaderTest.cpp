/*
 * Draws full-target quads through system materials and compares pixels read back from the target;
 * it also checks order table registration, order values and the mesh locking rules. A material
 * supplies blend mode, flags and texture, a mesh the vertices. Rendering a mesh only queues it,
 * and the pixels appear once the material's order table is flushed. The fixture sets up a context
 * and shader before each test and records what its helpers create, so that teardown can release it
 * before the shader goes.
 */
#include <string>

#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TSysShader_DX11.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/support/AssertCapture.h"

namespace {

using namespace D3D11;
using Varen::TMaterial;
using Varen::TOrderTable;
using Varen::TSysMaterial;
using Varen::TSysMaterialHAL;
using Varen::TSysMesh;
using Varen::TSysShader;
using Varen::TSysShaderHAL;
using Varen::TTexture;
using Varen::TTextureInfo;
using VarenTest::PixelNear;
using VarenTest::RGBA;

class SysShader : public VarenTest::RenderFixture
{
protected:
	void SetUp() override
	{
		RenderFixture::SetUp();
		ASSERT_TRUE(TOrderTable::CreateStaticData(64, 64));
		m_pContext3D = new Varen::TRenderContextDX11(m_pRender, m_pRender->GetParamTable(), 640.0f, 480.0f);
		m_pRender->SetCurrentRenderContext(m_pContext3D);
		m_pShader = new TSysShaderHAL();
		ASSERT_TRUE(m_pShader->Create());
		m_pMesh = m_pShader->CreateMesh(nullptr);
		m_pMesh->Create(0, 4, 4);
	}

	void TearDown() override
	{
		// Meshes and materials came from the shader, and materials may refer to textures, so
		// textures follow the materials and the shader goes after all of them.
		m_pMesh->DestroyResource();
		for (TSysMesh* pMesh : m_vecMeshes)
			pMesh->DestroyResource();
		for (TSysMaterial* pMaterial : m_vecMaterials)
			pMaterial->DestroyMaterial();
		for (TTexture* pTexture : m_vecTextures)
		{
			pTexture->GetInfo()->ReleaseView();
			m_pTextures->DestroyRuntimeTexture(pTexture);
		}
		delete m_pTextures;
		m_pShader->OnDestroy();
		delete m_pShader;
		// The renderer was given this context in SetUp, so the pointer is taken back before the
		// object is deleted.
		m_pRender->SetCurrentRenderContext(nullptr);
		delete m_pContext3D;
		RenderFixture::TearDown();
	}

	TSysMaterial* Material(TUINT32 a_eBlendMode, TUINT32 a_uiFlags = 0, TTexture* a_pTexture = nullptr)
	{
		TSysMaterial* pMaterial = m_pShader->CreateMaterial(nullptr);
		pMaterial->Create(a_eBlendMode);
		if (a_uiFlags != 0) pMaterial->SetFlags(a_uiFlags, TTRUE);
		if (a_pTexture != nullptr)
		{
			pMaterial->SetTexture(0, a_pTexture);
			pMaterial->SetTextureNum(1);
		}
		m_vecMaterials.push_back(pMaterial);
		return pMaterial;
	}

	// A 2 x 2 texture of one RGBA colour (R in the lowest byte).
	TTexture* Texture(TUINT32 a_uiColour, bool a_bAlphaFlag)
	{
		// Made on first use; in a test without textures the pointer stays null and the delete in
		// TearDown does nothing.
		if (m_pTextures == nullptr) m_pTextures = new Varen::TTextureManager();
		const TUINT32 aPixels[4] = {a_uiColour, a_uiColour, a_uiColour, a_uiColour};
		TTextureInfo oInfo = {2, 2, 1, 0, DXGI_FORMAT_R8G8B8A8_UNORM, {}};
		TTexture* pTexture = m_pTextures->CreateRuntimeTexture(oInfo);
		pTexture->GetInfo()->SetView(
		    m_pRender->CreateTexture(2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, aPixels, 0, D3D11_USAGE_DEFAULT, 0, 1));
		if (a_bAlphaFlag) pTexture->m_uiFlags |= TTexture::FLAGS_ALPHA;
		m_vecTextures.push_back(pTexture);
		return pTexture;
	}

	// A mesh of a full-target quad of one 0xAARRGGBB colour at depth a_fZ.
	TSysMesh* Quad(float a_fZ, TUINT32 a_uiColour)
	{
		TSysMesh* pMesh = m_pShader->CreateMesh(nullptr);
		pMesh->Create(0, 4, 4);
		m_vecMeshes.push_back(pMesh);
		TSysMesh::LockBuffer oLock;
		EXPECT_TRUE(pMesh->Lock(&oLock));
		// ASSERT_TRUE cannot be used in a function that returns a value, so a failed lock is
		// recorded above and the helper leaves here.
		if (oLock.pIndices == nullptr) return pMesh;
		TSysMesh::Vertex* pVertices = static_cast<TSysMesh::Vertex*>(oLock.oVertices.apStreams[0]);
		// Strip order: upper left, upper right, lower left, lower right, so indices 0 to 3 give
		// two triangles.
		const float afCorners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
		for (int i = 0; i < 4; i++)
		{
			// v runs downwards: corner (-1, 1) gets texture coordinates (0, 0) and corner (1, -1)
			// gets (1, 1).
			pVertices[i] = {afCorners[i][0], afCorners[i][1], a_fZ, a_uiColour, (afCorners[i][0] + 1) / 2,
			                (1 - afCorners[i][1]) / 2};
			oLock.pIndices[i] = TUINT16(i);
		}
		pMesh->Unlock(4, 4);
		return pMesh;
	}

	static void Queue(TSysMesh* a_pMesh, TSysMaterial* a_pMaterial)
	{
		a_pMesh->SetMaterial(a_pMaterial);
		a_pMesh->Render();
	}

	// Draws everything queued in the table, including meshes of other materials registered with
	// it.
	static void Flush(TSysMaterial* a_pMaterial) { static_cast<TSysMaterialHAL*>(a_pMaterial)->GetOrderTable()->Flush(); }

	void Draw(TSysMaterial* a_pMaterial, float a_fZ, TUINT32 a_uiColour)
	{
		Queue(Quad(a_fZ, a_uiColour), a_pMaterial);
		Flush(a_pMaterial);
	}

	Varen::TRenderContextDX11* m_pContext3D = nullptr;
	TSysShaderHAL* m_pShader = nullptr;
	TSysMesh* m_pMesh = nullptr;
	Varen::TTextureManager* m_pTextures = nullptr;
	std::vector<TSysMaterial*> m_vecMaterials;
	std::vector<TSysMesh*> m_vecMeshes;
	std::vector<TTexture*> m_vecTextures;
};

constexpr VarenTest::Colour BLUE = {0.0f, 0.0f, 1.0f, 1.0f};

TEST_F(SysShader, EachBlendModeBlendsAsItsTableRowSays)
{
	// Red of alpha 0x90 over opaque blue: alpha blending gives 144 red, 111 blue and
	// destination alpha a*a + (1 - a); additive keeps the blue and saturates alpha.
	const TUINT32 ALPHA_BLEND = RGBA(144, 0, 111, 192);
	const TUINT32 ADDITIVE = RGBA(144, 0, 255, 255);
	struct Case
	{
		TUINT32 m_eMode;
		// Packed 0xAARRGGBB, unlike m_uiExpected, which has red in the lowest byte: 0x90FF0000 is
		// red with alpha 144.
		TUINT32 m_uiVertexColour;
		TUINT32 m_uiFlags;
		TUINT32 m_uiExpected;
		int m_iTable;
	};
	// Alpha 0x90 is 144 and passes both alpha limits; 0x70 is 112 and fails only mode 5's, so that
	// pixel keeps the clear colour.
	const Case aCases[] = {
		{0, 0x90FF0000, 0, ALPHA_BLEND, 0},
		{1, 0x90FF0000, 0, ALPHA_BLEND, 1},
		{2, 0x90FF0000, 0, ALPHA_BLEND, 1},
		{3, 0x90FF0000, 0, ADDITIVE, 2},
		{4, 0x90FF0000, 0, ALPHA_BLEND, 1},
		{5, 0x90FF0000, 0, ALPHA_BLEND, 3},
		{6, 0x90FF0000, 0, ADDITIVE, 4},
		{7, 0x90FF0000, 0, ADDITIVE, 5},
		// Mode 5 tests alpha against 128/255, the others against 1/255.
		{5, 0x70FF0000, 0, RGBA(0, 0, 255, 255), 3},
		{1, 0x70FF0000, 0, RGBA(112, 0, 143, 192), 1},
		{1, 0x00FF0000, 0, RGBA(0, 0, 255, 255), 1},
		// Destination alpha kept.
		{1, 0x90FF0000, TMaterial::FLAGS_NO_ALPHA_WRITE, RGBA(144, 0, 111, 255), 1},
	};
	for (const Case& rCase : aCases)
	{
		const std::string strCase = "mode " + std::to_string(rCase.m_eMode) + " colour " + std::to_string(rCase.m_uiVertexColour);
		Clear(BLUE);
		TSysMaterial* pMaterial = Material(rCase.m_eMode, rCase.m_uiFlags);
		// Draw flushes whichever table the material reports, so a material in the wrong table
		// could still give the right pixel. The table is therefore compared on its own.
		EXPECT_EQ(static_cast<TSysMaterialHAL*>(pMaterial)->GetOrderTable(), m_pShader->GetOrderTable(rCase.m_iTable))
		    << strCase;
		Draw(pMaterial, 0.5f, rCase.m_uiVertexColour);
		EXPECT_TRUE(PixelNear(ReadPixel(8, 8), rCase.m_uiExpected)) << strCase;
	}
}

TEST_F(SysShader, TextureModulatesOrGivesOnlyAlpha)
{
	TTexture* pGreenHalf = Texture(RGBA(0, 255, 0, 128), false);
	Clear(BLUE);
	// Texture x colour: green of alpha 128/255 over blue.
	Draw(Material(1, 0, pGreenHalf), 0.5f, 0xFFFFFFFF);
	// With a = 128/255 = 0.502, green is 255 * a = 128, blue is 255 * (1 - a) = 127 and alpha is
	// a*a + (1 - a) = 0.75, or 191.
	EXPECT_TRUE(PixelNear(ReadPixel(3, 12), RGBA(0, 128, 127, 191)));
	// Only the texture's alpha: the vertex colour's red at half alpha.
	Clear(BLUE);
	Draw(Material(1, TMaterial::FLAGS_ALPHA_TEXTURE, pGreenHalf), 0.5f, 0xFFFF0000);
	EXPECT_TRUE(PixelNear(ReadPixel(3, 12), RGBA(128, 0, 127, 191)));
}

TEST_F(SysShader, DepthWriteFollowsModeTextureAlphaFlagAndNoDepthTestFlag)
{
	const TUINT32 RED = 0xFFFF0000;
	const TUINT32 GREEN = 0xFF00FF00;
	// Both textures are opaque white and leave the vertex colour as it is, so the cases differ
	// only in the alpha flag.
	TTexture* pPlain = Texture(0xFFFFFFFF, false);
	TTexture* pAlpha = Texture(0xFFFFFFFF, true);
	struct Case
	{
		const char* m_szWhat;
		TUINT32 m_eMode;
		TTexture* m_pTexture;
		bool m_bWritesDepth;
	};
	const Case aCases[] = {
		{"mode 0 without texture", 0, nullptr, true},
		{"mode 0 with a texture", 0, pPlain, true},
		{"mode 0 with an alpha-flagged texture", 0, pAlpha, false},
		{"mode 1", 1, nullptr, false},
		{"mode 3", 3, nullptr, false},
	};
	for (const Case& rCase : aCases)
	{
		// Depth must be reset here as well as colour: the 0.5 written by the mode 0 cases would
		// otherwise hide the green quad at 0.7 in the later ones.
		Clear(BLUE);
		Draw(Material(rCase.m_eMode, 0, rCase.m_pTexture), 0.5f, RED);
		// Behind the first quad: hidden only where it wrote depth.
		Draw(Material(1), 0.7f, GREEN);
		EXPECT_TRUE(PixelNear(ReadPixel(8, 8), rCase.m_bWritesDepth ? RGBA(255, 0, 0, 255) : RGBA(0, 255, 0, 255)))
		    << rCase.m_szWhat;
	}

	// Without the depth test a material draws behind what is there; its PostRender restores
	// the test for the next material of the same flush (the last queued draws first).
	Clear(BLUE);
	Draw(Material(0), 0.2f, RED);
	TSysMaterial* pAfter = Material(1);
	TSysMaterial* pNoTest = Material(1, TMaterial::FLAGS_NO_DEPTH_TEST);
	Queue(Quad(0.9f, RED), pAfter);
	Queue(Quad(0.9f, GREEN), pNoTest);
	// Both materials are of mode 1 and share table 1, so one flush draws both. Green is drawn
	// first, untested, over the red at 0.2; the red quad at 0.9 then fails the restored test. If
	// the test stayed off, that red quad would cover the green.
	Flush(pAfter);
	EXPECT_TRUE(PixelNear(ReadPixel(8, 8), RGBA(0, 255, 0, 255)));
}

TEST_F(SysShader, OrderTablesTakeTheirValuesAndModesMoveBetweenThem)
{
	// Default values: table 3 takes the seventh value.
	const TINT32 aDefault[6] = {100, 200, 300, 400, 500, 500};
	for (int i = 0; i < 6; i++)
		EXPECT_EQ(m_pShader->GetOrderTable(i)->GetOrder(), aDefault[i]) << i;

	TSysMaterial* pMaterial = Material(3);
	Varen::TRegMaterial* pReg = pMaterial->GetRegMaterial();
	ASSERT_NE(pReg, nullptr);
	EXPECT_EQ(pReg->GetOrderTable(), m_pShader->GetOrderTable(2));
	pMaterial->SetBlendMode(7);
	// The registration is fetched again because the mode change gave back the one in pReg.
	EXPECT_EQ(pMaterial->GetRegMaterial()->GetOrderTable(), m_pShader->GetOrderTable(5));
	EXPECT_EQ(TOrderTable::GetNumRegMaterials(), 1u) << "the old registration was given back";

	// Modes above 7 draw through table 1 and report when drawn.
	pMaterial->SetBlendMode(9);
	EXPECT_EQ(pMaterial->GetRegMaterial()->GetOrderTable(), m_pShader->GetOrderTable(1));
	// The capture starts after SetBlendMode(9), so the report it sees comes from PreRender and not
	// from the mode change.
	VarenTest::AssertCapture oCapture;
	pMaterial->PreRender();
	EXPECT_TRUE(oCapture.Saw("TSysshader default"));
}

TEST_F(SysShader, GameOrderValuesSkipTheFourth)
{
	// Index 3 (5225) reaches no table; table 3 takes index 6 (5219) instead.
	const TINT32 aGame[7] = {100, 5220, 5222, 5225, 5215, 500, 5219};
	// The fixture's shader is replaced by one with other order values, so its mesh and then the
	// shader itself are released first. The new objects go into the same members, which lets
	// TearDown release them as usual.
	m_pMesh->DestroyResource();
	m_pShader->OnDestroy();
	delete m_pShader;
	ASSERT_TRUE(TOrderTable::CreateStaticData(64, 64));
	m_pShader = new TSysShaderHAL(aGame);
	ASSERT_TRUE(m_pShader->Create());
	m_pMesh = m_pShader->CreateMesh(nullptr);
	m_pMesh->Create(0, 4, 4);
	const TINT32 aExpected[6] = {100, 5220, 5222, 5219, 5215, 500};
	for (int i = 0; i < 6; i++)
		EXPECT_EQ(m_pShader->GetOrderTable(i)->GetOrder(), aExpected[i]) << i;
	EXPECT_EQ(TSysShader::GetSingleton(), m_pShader);
}

TEST_F(SysShader, MeshLockingRulesAreReportedAndDrawsUseTheLastCounts)
{
	TSysMesh::LockBuffer oLock;
	VarenTest::AssertCapture oCapture;
	// Unlocking an unlocked mesh, locking a locked one and short counts are reported.
	m_pMesh->Unlock(4, 4);
	EXPECT_TRUE(oCapture.Saw("m_uiFlags & FLAGS_LOCKED"));
	ASSERT_TRUE(m_pMesh->Lock(&oLock));
	EXPECT_FALSE(m_pMesh->Lock(&oLock));
	EXPECT_TRUE(oCapture.Saw("( m_uiFlags & FLAGS_LOCKED ) == 0"));
	// Counts are checked after being cut to 16 bits: 0x10002 becomes 2 and is too short, although
	// the full number is large. The mesh is unlocked all the same.
	m_pMesh->Unlock(2, 0x10002);
	EXPECT_TRUE(oCapture.Saw("TUINT16( a_uiNumVertices ) >= 3"));
	EXPECT_TRUE(oCapture.Saw("TUINT16( a_uiNumIndices ) >= 3"));
	EXPECT_FALSE(m_pMesh->IsLocked());
	m_pMesh->SetZBias(-1);
	EXPECT_TRUE(oCapture.Saw("a_iZBias >= 0"));

	// Counts beyond the capacity are cut to it: a strip of the first three indices only
	// covers the upper-left half.
	Clear(BLUE);
	ASSERT_TRUE(m_pMesh->Lock(&oLock));
	TSysMesh::Vertex* pVertices = static_cast<TSysMesh::Vertex*>(oLock.oVertices.apStreams[0]);
	const float afCorners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
	for (int i = 0; i < 4; i++)
	{
		pVertices[i] = {afCorners[i][0], afCorners[i][1], 0.5f, 0xFFFF0000, 0, 0};
		oLock.pIndices[i] = TUINT16(i);
	}
	// Four vertices but three indices, so the strip ends after its first triangle: upper left,
	// upper right, lower left.
	m_pMesh->Unlock(4, 3);
	TSysMaterial* pMaterial = Material(1);
	Queue(m_pMesh, pMaterial);
	Flush(pMaterial);
	// Pixel (2, 2) lies inside that triangle; (13, 13) lies beyond its diagonal and keeps the
	// clear colour.
	EXPECT_TRUE(PixelNear(ReadPixel(2, 2), RGBA(255, 0, 0, 255)));
	EXPECT_TRUE(PixelNear(ReadPixel(13, 13), RGBA(0, 0, 255, 255)));
}

} // namespace
