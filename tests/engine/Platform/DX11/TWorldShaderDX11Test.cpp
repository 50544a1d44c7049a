/*
 * Drives the world shader and its materials, from the fixed tables and materials it creates to the
 * pixels of a drawn quad. Draw queues a packet on a material and flushes the material's table,
 * which calls back into QuadMesh::DrawPacket and from there into the shader. Other tests skip the
 * drawing and call StartFlush and PreRender directly, then read the static state that PreRender
 * leaves in TWorldShaderHAL. That state and the callbacks are static and outlive a test, so hooks
 * are cleared after use.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderPacket.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/engine/Platform/DX11/TWorldShaderTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using namespace D3D11;
using Varen::TTexture;
using Varen::TWorldMaterialHAL;
using Varen::TWorldShaderHAL;
using VarenTest::RGBA;

// A world mesh of one full-target quad in its own buffers, counter-clockwise: materials
// cull front faces unless their flags say otherwise.
class QuadMesh : public Varen::TWorldMesh
{
public:
	// Both buffers are immutable, so their content has to be passed at creation and the local
	// arrays may go afterwards. The shader is held as a plain pointer and must outlive each draw.
	QuadMesh(Varen::TRenderDX11* a_pRender, TWorldShaderHAL* a_pShader) : m_pShader(a_pShader)
	{
		VarenTest::WorldVertex aVertices[6];
		VarenTest::MakeWorldQuad(aVertices, 0.5f, 1.0f, 1.0f, 1.0f, true);
		const TUINT16 aIndices[6] = {0, 1, 2, 3, 4, 5};
		m_pVertices = a_pRender->CreateBuffer(Varen::TRenderDX11::BUFFER_VERTEX, sizeof(aVertices), aVertices,
		                                      D3D11_USAGE_IMMUTABLE, 0);
		m_pIndices = a_pRender->CreateBuffer(Varen::TRenderDX11::BUFFER_INDEX, sizeof(aIndices), aIndices,
		                                     D3D11_USAGE_IMMUTABLE, 0);
		SetOwnerShader(a_pShader);
	}
	~QuadMesh() override
	{
		m_pVertices->Release();
		m_pIndices->Release();
	}

	// Called while the material's table is flushed. The mesh only contributes its buffers and the
	// index count, and the shader does the drawing.
	void DrawPacket(Varen::TRenderPacket* a_pPacket) override
	{
		m_pShader->DrawMeshPacket(a_pPacket, m_pVertices, m_pIndices, 6);
	}

private:
	TWorldShaderHAL* m_pShader;
	ID3D11Buffer* m_pVertices;
	ID3D11Buffer* m_pIndices;
};

class WorldShaderHAL : public VarenTest::WorldShaderTest
{
protected:
	WorldShaderHAL() : WorldShaderTest(64, 640.0f, 480.0f, "world_shader") {}

	void TearDown() override
	{
		for (TWorldMaterialHAL* pMaterial : m_vecMaterials)
			pMaterial->DestroyMaterial();
		// The mesh is null in tests that never call Draw, which delete accepts. It goes before the
		// base TearDown because its buffers and shader pointer come from the fixture.
		delete m_pMesh;
		WorldShaderTest::TearDown();
	}

	// Makes a 2 x 2 runtime texture and gives it a view of one solid colour. The alpha flag is set
	// by hand, apart from the alpha in the colour, so a fully opaque texture can still take the
	// path for textures with alpha.
	TTexture* Texture(TUINT32 a_uiColour, bool a_bAlphaFlag)
	{
		Varen::TTextureInfo oInfo = {2, 2, 1, 0, DXGI_FORMAT_R8G8B8A8_UNORM, {}};
		TTexture* pTexture = m_pTextures->CreateRuntimeTexture(oInfo);
		pTexture->GetInfo()->SetView(VarenTest::SolidTexture(m_pRender, a_uiColour));
		if (a_bAlphaFlag) pTexture->m_uiFlags |= TTexture::FLAGS_ALPHA;
		m_vecTextures.push_back(pTexture);
		return pTexture;
	}

	// Puts the same texture in each slot in use, white if none is given, and binds the material to
	// order table 4. TearDown destroys whatever this returns.
	TWorldMaterialHAL* Material(int a_eBlendMode, int a_iNumTextures = 1, TTexture* a_pTexture = nullptr)
	{
		TWorldMaterialHAL* pMaterial = static_cast<TWorldMaterialHAL*>(m_pShader->CreateMaterial("test"));
		for (int i = 0; i < a_iNumTextures; i++)
			pMaterial->SetTexture(i, a_pTexture != nullptr ? a_pTexture : m_pTextures->GetWhiteTexture());
		pMaterial->SetTextureNum(a_iNumTextures);
		pMaterial->SetOrderTable(m_pShader->GetOrderTable(4), TTRUE);
		pMaterial->Create(a_eBlendMode);
		m_vecMaterials.push_back(pMaterial);
		return pMaterial;
	}

	// Queues the quad with the material and flushes the material's table.
	void Draw(TWorldMaterialHAL* a_pMaterial, TUINT8 a_uiAlpha, Varen::TVector3 a_vAmbient)
	{
		// Built on the first draw and kept, so several draws in one test share the same buffers.
		if (m_pMesh == nullptr) m_pMesh = new QuadMesh(m_pRender, m_pShader);
		// The qualified call picks the version in TMesh by name, without virtual dispatch.
		m_pMesh->Varen::TMesh::SetMaterial(a_pMaterial);
		Varen::TRenderPacket* pPacket = a_pMaterial->AddRenderPacket(m_pMesh);
		// A failure here leaves Draw but not the calling test.
		ASSERT_NE(pPacket, nullptr);
		pPacket->SetModelViewMatrix(Varen::TMatrix44::IDENTITY);
		pPacket->SetAlpha(a_uiAlpha);
		pPacket->SetAmbientColour(a_vAmbient);
		pPacket->SetShaderValues(0, 0);
		// Flushing at once means that the caller can read the pixel right after Draw returns.
		a_pMaterial->GetOrderTable()->Flush();
	}

	// Masks off the alpha in the top byte, which is why the expected colours are written with an
	// alpha of 0.
	TUINT32 ColourAt(int a_iX, int a_iY) { return ReadPixel(a_iX, a_iY) & 0x00FFFFFFu; }

	QuadMesh* m_pMesh = nullptr;
	std::vector<TWorldMaterialHAL*> m_vecMaterials;
};

TEST_F(WorldShaderHAL, CreateMakesTheTablesAndFixedMaterials)
{
	ASSERT_EQ(m_pShader->GetNumOrderTables(), TWorldShaderHAL::NUM_ORDER_TABLES);
	for (int i = 0; i < TWorldShaderHAL::NUM_ORDER_TABLES; i++)
	{
		EXPECT_EQ(m_pShader->GetOrderTable(i)->GetOrder(), TWorldShaderHAL::ORDER_TABLE_PRIORITIES[i]) << i;
		EXPECT_EQ(m_pShader->GetOrderTable(i)->GetShader(), m_pShader);
		TWorldMaterialHAL* pInstance = m_pShader->GetInstanceRenderMat(i);
		// One side is a std::string, so this compares the characters and not the pointers.
		EXPECT_EQ(pInstance->GetName(), "inst_mat_" + std::to_string(i));
		EXPECT_EQ(pInstance->GetOrderTable(), m_pShader->GetOrderTable(i));
		EXPECT_TRUE(pInstance->GetFlags() & TWorldMaterialHAL::FLAGS_INSTANCE);
	}
	// Pins one priority to a literal. The loop above compares with the shader's own array and
	// would not notice a change in it.
	EXPECT_EQ(m_pShader->GetInstanceRenderMat(TWorldShaderHAL::OTABLE_ORDERING_OPT_OPAQUE)->GetOrderTable()->GetOrder(), -4900);
	EXPECT_STREQ(m_pShader->GetNoMat()->GetName(), "no_mat");
	EXPECT_EQ(m_pShader->GetNoMat()->GetNumTextures(), 2);
	EXPECT_EQ(m_pShader->GetNoMatWater()->GetBlendMode(), TWorldMaterialHAL::BLENDMODE_WATER_REFRACTION);
	EXPECT_EQ(m_pShader->GetNoMatWater()->GetOrderTable(), m_pShader->GetOrderTable(1));
	EXPECT_EQ(m_pShader->GetNoMatHeat()->GetBlendMode(), TWorldMaterialHAL::BLENDMODE_HEAT_REFRACTION);
	EXPECT_EQ(m_pShader->GetNoMatHeat()->GetOrderTable(), m_pShader->GetOrderTable(1));
	EXPECT_STREQ(m_pShader->GetShaderPrefix(), "wo_");
	EXPECT_TRUE(m_oCache.Has("hash.txt"));
}

TEST_F(WorldShaderHAL, WaterOffsetsInstanceLimitAndTableBounds)
{
	// A step of 40 moves the second offset far beyond one period. A single call takes off one
	// period, so 11.0 remains where a full wrap would leave less.
	m_pShader->UpdateWater(40.0f);
	EXPECT_NEAR(m_pShader->GetWaterOffset1()[0], 0.2f, 1e-5f);
	EXPECT_NEAR(m_pShader->GetWaterOffset1()[1], 0.2f, 1e-5f);
	EXPECT_NEAR(m_pShader->GetWaterOffset2()[0], 11.0f, 1e-4f) << "one subtraction per call";

	TWorldShaderHAL::SetMaxInstances(3);
	// The limit is taken when a shader is created, so the new static value leaves the existing
	// shader alone. The next line restores the default for later tests.
	EXPECT_EQ(m_pShader->GetMaxInstances(), TWorldShaderHAL::DEFAULT_MAX_INSTANCES);
	TWorldShaderHAL::SetMaxInstances(TWorldShaderHAL::DEFAULT_MAX_INSTANCES);
	for (int i = 0; i < TWorldShaderHAL::DEFAULT_MAX_INSTANCES; i++)
		ASSERT_NE(m_pShader->AllocInstance(), nullptr) << i;
	{
		VarenTest::AssertCapture oCapture;
		// Two failing requests in a row must give null both times but a single report between
		// them.
		EXPECT_EQ(m_pShader->AllocInstance(), nullptr);
		EXPECT_EQ(m_pShader->AllocInstance(), nullptr);
		ASSERT_EQ(oCapture.Count(), 1u) << "reported once";
		EXPECT_EQ(oCapture.Reports()[0].m_strMessage, "Need to increase WORLD_SHADER_MAX_INSTANCES");
	}
	// An empty flush is enough to return the instances, while the peak keeps its highest value.
	m_pShader->StartFlush();
	m_pShader->EndFlush();
	EXPECT_EQ(m_pShader->GetNumInstances(), 0);
	EXPECT_EQ(TWorldShaderHAL::GetPeakInstances(), TWorldShaderHAL::DEFAULT_MAX_INSTANCES);

	VarenTest::AssertCapture oCapture;
	m_pShader->GetColours(0).m_uiColour0 = 0x11223344;
	// MAX_COLOURS is one past the last index. The call is reported and falls back to entry 0,
	// whose value was set just before.
	EXPECT_EQ(m_pShader->GetColours(TWorldShaderHAL::MAX_COLOURS).m_uiColour0, 0x11223344u);
	EXPECT_TRUE(oCapture.Saw("a_iIndex < MAX_COLOURS"));
	// Like the other calls here, uses the smallest index that is out of range.
	m_pShader->SetCrossfade(TWorldShaderHAL::MAX_CROSSFADES, 1);
	EXPECT_TRUE(oCapture.Saw("a_iIndex < MAX_CROSSFADES"));
	m_pShader->GetTransitionRef(TWorldShaderHAL::MAX_TRANSITIONS);
	EXPECT_TRUE(oCapture.Saw("a_iIndex < MAX_TRANSITIONS"));
	m_pShader->GetTexScale(TWorldShaderHAL::MAX_TEX_SCALES);
	m_pShader->GetProjTexture(TWorldShaderHAL::MAX_PROJ_TEXTURES_ALLOC);
	EXPECT_TRUE(oCapture.Saw("a_iIndex < MAX_TEX_SCALES"));
	EXPECT_TRUE(oCapture.Saw("a_iIndex < MAX_PROJ_TEXTURES_ALLOC"));
}

TEST_F(WorldShaderHAL, PacketAlphaDecidesAlphaTestAndBlendingOfModeZero)
{
	// The alpha flag on the texture brings the alpha test into play, although its texels are
	// opaque.
	TWorldMaterialHAL* pMaterial = Material(0, 1, Texture(RGBA(255, 255, 255, 255), true));
	// Translucent packet: blended over blue with the threshold at half its alpha.
	Clear({0.0f, 0.0f, 1.0f, 1.0f});
	// Half of 200 gives the threshold of 100. Blending red over blue gives 200 for red and 255 -
	// 200 = 55 for blue.
	Draw(pMaterial, 200, Varen::TVector3(1.0f, 0.0f, 0.0f));
	EXPECT_FLOAT_EQ(TWorldShaderHAL::s_vAlphaTest.x, 1.0f);
	EXPECT_FLOAT_EQ(TWorldShaderHAL::s_vAlphaTest.y, 100.0f / 255.0f);
	EXPECT_TRUE(VarenTest::PixelNear(ColourAt(8, 8), RGBA(200, 0, 55, 0)));
	// Opaque packet: no blending, threshold 128.
	Clear({0.0f, 0.0f, 1.0f, 1.0f});
	Draw(pMaterial, 255, Varen::TVector3(0.0f, 1.0f, 0.0f));
	EXPECT_FLOAT_EQ(TWorldShaderHAL::s_vAlphaTest.y, 128.0f / 255.0f);
	EXPECT_TRUE(VarenTest::PixelNear(ColourAt(8, 8), RGBA(0, 255, 0, 0)));
	// Culling back faces hides the counter-clockwise quad.
	pMaterial->SetFlags(4, TTRUE);
	// The blue must survive, since the same draw gave green before the flag was set.
	Clear({0.0f, 0.0f, 1.0f, 1.0f});
	Draw(pMaterial, 255, Varen::TVector3(0.0f, 1.0f, 0.0f));
	EXPECT_TRUE(VarenTest::PixelNear(ColourAt(8, 8), RGBA(0, 0, 255, 0)));
	// The programs drawn went to the cache folder.
	EXPECT_GE(m_oCache.CountFiles(".vs"), 1);
	EXPECT_GE(m_oCache.CountFiles(".ps"), 1);
}

TEST_F(WorldShaderHAL, TexCoordGenerationFlagsAndSources)
{
	TWorldMaterialHAL* pMaterial = Material(0, 2);
	// Setting the projected source raises FLAGS_PROJECTED and replacing it lowers the flag again,
	// so the flag follows the sources and is not set separately.
	pMaterial->SetTexCoordGen(2, TWorldMaterialHAL::TEXCOORDGEN_PROJECTED);
	EXPECT_TRUE(pMaterial->GetFlags() & TWorldMaterialHAL::FLAGS_PROJECTED);
	pMaterial->SetTexCoordGen(2, TWorldMaterialHAL::TEXCOORDGEN_STREAM);
	EXPECT_FALSE(pMaterial->GetFlags() & TWorldMaterialHAL::FLAGS_PROJECTED);

	// Giving a pass an offset also switches its coordinate source, with no call to SetTexCoordGen.
	pMaterial->SetTexOffset(0.5f, -0.25f, 1);
	EXPECT_EQ(pMaterial->GetTexCoordGen(1), TWorldMaterialHAL::TEXCOORDGEN_OFFSET);
	for (TUINT8 uiStream : {1, 0})
	{
		pMaterial->SetUVStream(1, uiStream);
		m_pShader->StartFlush();
		pMaterial->PreRender();
		// The offset source resolves to a different code for each UV stream: 7 for stream 1 and 3
		// for stream 0. Pass 0 has no offset and stays at 0.
		EXPECT_EQ(TWorldShaderHAL::s_aTexCoordGen[1], uiStream == 1 ? 7 : 3);
		EXPECT_EQ(TWorldShaderHAL::s_aTexCoordGen[0], 0);
		EXPECT_EQ(TWorldShaderHAL::s_NumTevStages, 2);
	}

	VarenTest::AssertCapture oCapture;
	// The first pass index that is out of range.
	pMaterial->SetTexCoordGen(TWorldMaterialHAL::s_iMaxPasses, 4);
	EXPECT_TRUE(oCapture.Saw("a_iPass < s_iMaxPasses"));
	pMaterial->SetTexOffset(2.0f, 0.0f, 0);
	EXPECT_TRUE(oCapture.Saw("1.0f >= a_fUOffset"));
}

TEST_F(WorldShaderHAL, BlendTypesCountStagesAndCheckTheirPlace)
{
	TWorldMaterialHAL* pMaterial = Material(0, 2);
	pMaterial->SetUserDataIndex(TWorldMaterialHAL::UData_2, 3);
	// With two textures, pass 0 takes one stage and type 23 in pass 1 takes two, which gives the 3
	// expected below.
	pMaterial->SetMultiPassBlendType(1, 23);
	m_pShader->StartFlush();
	pMaterial->PreRender();
	EXPECT_EQ(TWorldShaderHAL::s_NumTevStages, 3) << "LERPTEX takes two combiner stages";

	VarenTest::AssertCapture oCapture;
	// Type 23 is accepted in pass 1 alone, so moving it to pass 0 must be reported.
	pMaterial->SetMultiPassBlendType(0, 23);
	m_pShader->StartFlush();
	pMaterial->PreRender();
	EXPECT_TRUE(oCapture.Saw("1 == iIndex"));
	pMaterial->SetMultiPassBlendType(0, 4);
	m_pShader->StartFlush();
	pMaterial->PreRender();
	EXPECT_TRUE(oCapture.Saw("TFALSE"));
}

TEST_F(WorldShaderHAL, SameBlendModeAgainSkipsItsRow)
{
	m_pContext3D->EnableFog(TTRUE);
	m_pContext3D->SetFogDistance(10.0f, 20.0f);
	TWorldMaterialHAL* pFirst = Material(5);
	TWorldMaterialHAL* pSecond = Material(5);
	m_pShader->StartFlush();
	pFirst->PreRender();
	EXPECT_EQ(TWorldShaderHAL::s_vFogStartEnd.z, 0.0f) << "mode 5 turns fog off";
	pFirst->PostRender();
	// PreRender first loads the context's fog, here on from 10 to 20, and the row of mode 5 then
	// turns it off. As the first material used the same mode, the row is skipped for the second
	// and the context's values stay.
	pSecond->PreRender();
	EXPECT_EQ(TWorldShaderHAL::s_vFogStartEnd.z, 1.0f) << "the row is not applied again";
	EXPECT_EQ(TWorldShaderHAL::s_vFogStartEnd.x, 10.0f);
	EXPECT_EQ(TWorldShaderHAL::s_vFogStartEnd.y, 20.0f);

	// A mode whose PostRender forgets it applies its row again.
	TWorldMaterialHAL* pWater = Material(TWorldMaterialHAL::BLENDMODE_WATER_ADDITIVE);
	// With fog off in the context, a z of 1 can come from the row of mode 10 and from nowhere
	// else. That makes the repeated PreRender below prove that the row was applied again.
	m_pContext3D->EnableFog(TFALSE);
	m_pShader->StartFlush();
	pWater->PreRender();
	EXPECT_EQ(TWorldShaderHAL::s_vFogStartEnd.z, 1.0f) << "mode 10 turns fog on";
	EXPECT_EQ(TWorldShaderHAL::s_vFogColour.x, 0.0f);
	pWater->PostRender();
	pWater->PreRender();
	EXPECT_EQ(TWorldShaderHAL::s_vFogStartEnd.z, 1.0f);
	EXPECT_EQ(TWorldShaderHAL::s_aTexCoordGen[0], 12);
}

TEST_F(WorldShaderHAL, HooksReplaceTheEngineWork)
{
	// A lambda without captures converts to a plain function pointer, and it can still reach a
	// static local. The static keeps its value when the test is repeated in one run, hence the
	// reset.
	static int s_iCalls = 0;
	s_iCalls = 0;
	TWorldShaderHAL::s_pfnRenderPacketCallback = [](Varen::TRenderPacket*) {
		s_iCalls++;
		return TTRUE;
	};
	TWorldMaterialHAL* pMaterial = Material(0);
	Clear({0.0f, 0.0f, 1.0f, 1.0f});
	Draw(pMaterial, 255, Varen::TVector3(1.0f, 1.0f, 1.0f));
	TWorldShaderHAL::s_pfnRenderPacketCallback = nullptr;
	EXPECT_EQ(s_iCalls, 1);
	// The hook returned TTRUE, so the white quad was not drawn and the blue clear remains.
	EXPECT_TRUE(VarenTest::PixelNear(ColourAt(8, 8), RGBA(0, 0, 255, 0)));

	// Claims mode 18 alone. SetBlendMode(18) then leaves the material at mode 0, while mode 3 goes
	// the normal way and is stored with its extra value.
	TWorldMaterialHAL::s_pfnSetBlendModeCallback = [](TWorldMaterialHAL*, TINT a_eMode) { return a_eMode == 18; };
	pMaterial->SetBlendMode(18);
	EXPECT_EQ(pMaterial->GetBlendMode(), 0);
	pMaterial->SetBlendModeEx(3, 7);
	EXPECT_EQ(pMaterial->GetBlendMode(), 3);
	EXPECT_EQ(pMaterial->GetExtra(), 7);
	TWorldMaterialHAL::s_pfnSetBlendModeCallback = nullptr;
}

} // namespace
