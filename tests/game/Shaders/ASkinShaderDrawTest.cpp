// What the skin shader's draws set on the device, read from the recording context: the alpha
// test of opaque draws, the states of the jelly and stencil passes, fog across a flush, the fade
// materials of fading meshes, the bone palettes and texture scroll, and draws it must not make.
#include <gtest/gtest.h>

#include "engine/Math/TMatrix44.h"
#include "engine/Platform/DX11/TRenderPacket.h"
#include "tests/game/Shaders/SkinShaderTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using namespace SkinTest;
using namespace D3D11;
using Varen::TMatrix44;
using Varen::TVector3;
using Varen::TVector4;

constexpr TUINT32 CULL_NONE = 0x1;

class SkinDrawTest : public SkinDeviceTest
{
protected:
	void SetUp() override
	{
		SkinDeviceTest::SetUp();
		m_pRed = Texture(RGBA(255, 0, 0));
		m_pSkeleton = Skeleton(1);
		m_pContext3D->SetSkeletonInstance(m_pSkeleton);
		m_pContext3D->SetAmbientColour(TVector4(1.0f, 1.0f, 1.0f, 1.0f));
	}

	// A material of the red texture in the blend mode and pass.
	ASkinMaterialHAL* Red(TINT a_eBlendMode, TINT a_iPass = 0)
	{
		ASkinMaterialHAL* pMaterial = Material(0, {m_pRed});
		pMaterial->SetBlendMode(a_eBlendMode, a_iPass);
		// SetBlendMode files pass 0 of the stencil by its pass-0 rules, which leave the table:
		// its user files it in the stencil table, as the shader's draw checks.
		if (a_eBlendMode == 16) pMaterial->SetOrderTable(m_pShader->GetStencilOrderTable(a_iPass));
		pMaterial->SetFlags(CULL_NONE, TTRUE);
		return pMaterial;
	}

	// A counter-clockwise triangle of the material over the top left half of the target, kept by
	// the default culling of front (clockwise) faces.
	ASkinMeshHAL* Triangle(ASkinMaterialHAL* a_pMaterial)
	{
		return Mesh(a_pMaterial, {SkinVertex(-1, -1, 0.5f, 0), SkinVertex(1, 1, 0.5f, 0), SkinVertex(-1, 1, 0.5f, 0)},
		            {0, 1, 2}, {0});
	}

	// A packet of a triangle of the material filed straight into the material's table, bypassing
	// the mesh's choice of fade material.
	Varen::TRenderPacket* Packet(ASkinMaterialHAL* a_pMaterial, TUINT8 a_uiAlpha,
	                             const TVector3& a_rvAmbient = TVector3(1.0f, 1.0f, 1.0f))
	{
		Varen::TRenderPacket* pPacket = a_pMaterial->AddRenderPacket(Triangle(a_pMaterial));
		pPacket->SetModelViewMatrix(TMatrix44::IDENTITY);
		pPacket->SetSkeletonInstance(m_pSkeleton);
		pPacket->SetAmbientColour(a_rvAmbient);
		pPacket->SetLightColour(TVector3(1.0f, 1.0f, 1.0f));
		pPacket->SetLightDirection(TVector3(0.0f, 0.0f, 1.0f));
		pPacket->SetAlpha(a_uiAlpha);
		pPacket->SetLightTexMag(1.0f);
		return pPacket;
	}

	// The one draw a flush of the packet made.
	DrawRecord DrawPacket(ASkinMaterialHAL* a_pMaterial, TUINT8 a_uiAlpha,
	                      const TVector3& a_rvAmbient = TVector3(1.0f, 1.0f, 1.0f))
	{
		Packet(a_pMaterial, a_uiAlpha, a_rvAmbient);
		FlushSkinTables();
		std::vector<DrawRecord> vecDraws = TakeDraws();
		EXPECT_EQ(vecDraws.size(), 1u);
		return vecDraws.empty() ? DrawRecord() : vecDraws[0];
	}

	Varen::TTexture* m_pRed = nullptr;
	Varen::TSkeletonInstance* m_pSkeleton = nullptr;
};

// Whether the draw blends colour: writing destination alpha from the blend factor keeps the
// device's blending on with colour passed through (one, zero).
bool BlendsColour(const DrawRecord& a_rDraw)
{
	const D3D11_RENDER_TARGET_BLEND_DESC& rBlend = a_rDraw.m_oBlend.RenderTarget[0];
	return rBlend.BlendEnable &&
	       !(rBlend.BlendOp == D3D11_BLEND_OP_ADD && rBlend.SrcBlend == D3D11_BLEND_ONE && rBlend.DestBlend == D3D11_BLEND_ZERO);
}

// Blend mode 0 and the jelly's pass 0 test alpha at half the packet's alpha; from 254 up they
// test at 128 with blending off. Other modes test at the material's reference.
TEST_F(SkinDrawTest, OpaqueDrawsTestAlphaAtHalfThePacketsAlpha)
{
	struct Case
	{
		TINT m_eMode, m_iPass;
		TUINT8 m_uiAlpha;
		float m_fReference;
		bool m_bBlending;
	};
	const Case aCases[] = {{18, 0, 200, 100.0f, true}, {18, 0, 254, 128.0f, false}, {18, 0, 255, 128.0f, false},
	                       {0, 0, 200, 100.0f, false}, {0, 0, 20, 10.0f, false},    {1, 0, 200, 1.0f, true},
	                       {1, 0, 255, 1.0f, true}};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(testing::Message() << "mode " << rCase.m_eMode << ", alpha " << int(rCase.m_uiAlpha));
		ASkinMaterialHAL* pMaterial = Red(rCase.m_eMode, rCase.m_iPass);
		VarenTest::AssertCapture oCapture;
		const DrawRecord oDraw = DrawPacket(pMaterial, rCase.m_uiAlpha);
		EXPECT_EQ(oDraw.Pixel(0)[0], 1.0f) << "alpha test on";
		EXPECT_FLOAT_EQ(oDraw.Pixel(0)[1], rCase.m_fReference / 255.0f);
		EXPECT_EQ(BlendsColour(oDraw), rCase.m_bBlending);
		EXPECT_FLOAT_EQ(oDraw.Pixel(10)[3], float(rCase.m_uiAlpha) / 255.0f) << "ambient alpha";
	}
}

// The jelly's six passes and the stencil's two set their own blending, depth, culling, writes,
// alpha test and tevReg0; jelly passes 0, 4 and 5 are drawn after a report.
TEST_F(SkinDrawTest, JellyAndStencilPassesSetTheirStates)
{
	constexpr UINT8 RGB = D3D11_COLOR_WRITE_ENABLE_RED | D3D11_COLOR_WRITE_ENABLE_GREEN | D3D11_COLOR_WRITE_ENABLE_BLUE;
	constexpr UINT8 A = D3D11_COLOR_WRITE_ENABLE_ALPHA;
	constexpr float FLAT = 128.0f / 255.0f;
	constexpr float S = 32.0f / 255.0f;
	const float NONE = -1.0f;
	struct Case
	{
		TINT m_eMode, m_iPass;
		bool m_bReport;
		D3D11_BLEND_OP m_eOp;
		D3D11_BLEND m_eSource, m_eDest;
		UINT8 m_uiWriteMask;
		D3D11_COMPARISON_FUNC m_eDepth;
		bool m_bDepthWrite;
		D3D11_CULL_MODE m_eCull;
		float m_fAlphaTest;
		// tevReg0, or NONE when the pass leaves it.
		float m_afTevReg0[4];
	};
	// Ambient (1, 0.5, 0): pass 3 writes ((byte >> 1) | 131) / 255 per channel.
	const Case aCases[] = {
	    {18, 0, true, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA, RGB | A,
	     D3D11_COMPARISON_LESS_EQUAL, true, D3D11_CULL_NONE, 1.0f, {NONE}},
	    {18, 1, false, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ONE, A, D3D11_COMPARISON_GREATER, false,
	     D3D11_CULL_FRONT, 0.0f, {FLAT, FLAT, FLAT, FLAT}},
	    {18, 2, false, D3D11_BLEND_OP_REV_SUBTRACT, D3D11_BLEND_ONE, D3D11_BLEND_ONE, A, D3D11_COMPARISON_GREATER,
	     false, D3D11_CULL_BACK, 0.0f, {FLAT, FLAT, FLAT, FLAT}},
	    {18, 3, false, D3D11_BLEND_OP_REV_SUBTRACT, D3D11_BLEND_ONE, D3D11_BLEND_ONE, A, D3D11_COMPARISON_LESS_EQUAL,
	     true, D3D11_CULL_NONE, 0.0f, {1.0f, 191.0f / 255.0f, 131.0f / 255.0f, 131.0f / 255.0f}},
	    {18, 4, true, D3D11_BLEND_OP_ADD, D3D11_BLEND_DEST_ALPHA, D3D11_BLEND_ONE, A, D3D11_COMPARISON_LESS_EQUAL, true,
	     D3D11_CULL_NONE, 1.0f, {NONE}},
	    {18, 5, true, D3D11_BLEND_OP_ADD, D3D11_BLEND_INV_DEST_ALPHA, D3D11_BLEND_DEST_ALPHA, RGB,
	     D3D11_COMPARISON_LESS_EQUAL, true, D3D11_CULL_NONE, 1.0f, {NONE}},
	    {16, 0, false, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ONE, RGB, D3D11_COMPARISON_LESS_EQUAL, false,
	     D3D11_CULL_BACK, 0.0f, {S, S, S, 0.0f}},
	    {16, 1, false, D3D11_BLEND_OP_REV_SUBTRACT, D3D11_BLEND_ONE, D3D11_BLEND_ONE, RGB,
	     D3D11_COMPARISON_LESS_EQUAL, false, D3D11_CULL_FRONT, 0.0f, {S, S, S, 0.0f}},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(testing::Message() << "mode " << rCase.m_eMode << ", pass " << rCase.m_iPass);
		ASkinMaterialHAL* pMaterial = Red(rCase.m_eMode, rCase.m_iPass);
		VarenTest::AssertCapture oCapture;
		const DrawRecord oDraw = DrawPacket(pMaterial, 128, TVector3(1.0f, 0.5f, 0.0f));
		EXPECT_EQ(oCapture.Saw("TFALSE"), rCase.m_bReport);
		EXPECT_EQ(oCapture.Count(), rCase.m_bReport ? 1u : 0u);
		const D3D11_RENDER_TARGET_BLEND_DESC& rBlend = oDraw.m_oBlend.RenderTarget[0];
		EXPECT_TRUE(rBlend.BlendEnable);
		EXPECT_EQ(rBlend.BlendOp, rCase.m_eOp);
		EXPECT_EQ(rBlend.SrcBlend, rCase.m_eSource);
		EXPECT_EQ(rBlend.DestBlend, rCase.m_eDest);
		EXPECT_EQ(rBlend.RenderTargetWriteMask, rCase.m_uiWriteMask);
		EXPECT_EQ(oDraw.m_oDepth.DepthFunc, rCase.m_eDepth);
		EXPECT_EQ(oDraw.m_oDepth.DepthWriteMask == D3D11_DEPTH_WRITE_MASK_ALL, rCase.m_bDepthWrite);
		EXPECT_EQ(oDraw.m_oRasterizer.CullMode, rCase.m_eCull);
		EXPECT_EQ(oDraw.Pixel(0)[0], rCase.m_fAlphaTest);
		if (rCase.m_afTevReg0[0] != NONE) {
			for (int i = 0; i < 4; i++) EXPECT_FLOAT_EQ(oDraw.Pixel(5)[i], rCase.m_afTevReg0[i]) << i;
		}
	}
	// Pass 0 writes destination alpha from the blend factor; pass 4 takes it from the colour
	// blend again and lights with a white ambient.
	VarenTest::AssertCapture oCapture;
	DrawRecord oDraw = DrawPacket(Red(18, 0), 128);
	EXPECT_EQ(oDraw.m_oBlend.RenderTarget[0].SrcBlendAlpha, D3D11_BLEND_BLEND_FACTOR);
	EXPECT_FLOAT_EQ(oDraw.m_afBlendFactor[3], 131.0f / 255.0f);
	oDraw = DrawPacket(Red(18, 4), 128, TVector3(0.25f, 0.25f, 0.25f));
	EXPECT_EQ(oDraw.m_oBlend.RenderTarget[0].SrcBlendAlpha, D3D11_BLEND_DEST_ALPHA);
	EXPECT_EQ(oDraw.Pixel(10)[0], 1.0f);
}

// Fog comes from the render context at the start of every flush. A stencil draw turns it off,
// for itself and for whatever the rest of its flush draws.
TEST_F(SkinDrawTest, AStencilDrawLeavesFogOffForTheRestOfItsFlush)
{
	ASkinMaterialHAL* pOpaque = Red(0);
	DrawRecord oDraw = DrawPacket(pOpaque, 255);
	D3D11::ID3D11VertexShader* pPlain = oDraw.m_pVertexShader;

	m_pContext3D->EnableFog(TTRUE);
	m_pContext3D->SetFogColour(TVector4(0.0f, 0.0f, 1.0f, 1.0f));
	m_pContext3D->SetFogDistance(2.0f, 9.0f);
	oDraw = DrawPacket(pOpaque, 255);
	D3D11::ID3D11VertexShader* pFogged = oDraw.m_pVertexShader;
	EXPECT_NE(pFogged, pPlain);
	EXPECT_EQ(oDraw.Vertex(36)[0], 2.0f);
	EXPECT_EQ(oDraw.Vertex(36)[1], 9.0f);
	EXPECT_EQ(oDraw.Vertex(36)[2], 1.0f) << "on";
	EXPECT_EQ(oDraw.Pixel(22)[2], 1.0f);

	// Two stencil packets in one flush, then the opaque table's next flush.
	ASkinMaterialHAL* pStencil = Red(16, 0);
	Packet(pStencil, 255);
	Packet(pStencil, 255);
	FlushSkinTables();
	std::vector<DrawRecord> vecDraws = TakeDraws();
	ASSERT_EQ(vecDraws.size(), 2u);
	for (const DrawRecord& rDraw : vecDraws) EXPECT_EQ(rDraw.m_pVertexShader, pPlain);
	EXPECT_EQ(DrawPacket(pOpaque, 255).m_pVertexShader, pFogged) << "the next flush takes fog again";
}

// A fading mesh draws through the fade material of its fade id: the nearly-opaque one down to
// 0.5, the faint one below; at full alpha, through its own material. The fade takes its texture.
TEST_F(SkinDrawTest, FadingMeshesDrawThroughTheFadeMaterials)
{
	struct Case
	{
		float m_fAlpha;
		bool m_bFade, m_bFaint;
		TUINT32 m_uiPixel;
	};
	const Case aCases[] = {{0.7f, true, false, RGBA(178, 0, 0)}, {0.3f, true, true, RGBA(76, 0, 0)},
	                       {1.0f, false, false, RGBA(255, 0, 0)}};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(testing::Message() << "alpha " << rCase.m_fAlpha);
		ASkinMaterialHAL* pMaterial = Red(0);
		ASkinMeshHAL* pMesh = Triangle(pMaterial);
		m_pContext3D->SetAlphaBlend(rCase.m_fAlpha);
		m_pContext3D->SetModelViewMatrix(TMatrix44::IDENTITY);
		ASSERT_TRUE(pMesh->Render());
		if (rCase.m_bFade) {
			ASSERT_GE(pMaterial->GetFadeID(), 0);
			ASkinShaderHAL::FakeOpaqueFade* pFade = m_pShader->GetFakeOpaqueFade(pMaterial->GetFadeID(), rCase.m_bFaint);
			EXPECT_EQ(pFade->m_pOwner, pMaterial);
			EXPECT_EQ(pFade->m_pMaterial->GetTexture(0), m_pRed);
			EXPECT_NE(m_pShader->GetFakeOpaqueFade(pMaterial->GetFadeID(), !rCase.m_bFaint)->m_pOwner, pMaterial);
		} else {
			EXPECT_EQ(pMaterial->GetFadeID(), -1);
		}
		Clear(RGBA(0, 0, 0));
		FlushSkinTables();
		const std::vector<DrawRecord> vecDraws = TakeDraws();
		ASSERT_EQ(vecDraws.size(), 1u);
		EXPECT_EQ(BlendsColour(vecDraws[0]), rCase.m_bFade);
		EXPECT_TRUE(PixelNear(ReadPixel(4, 4), rCase.m_uiPixel, 4));
	}
}

// A material drawn both faded and opaque in one flush lets its fade go once, without a report. A
// fade keeps naming its last owner after the flush; once that material is destroyed it names it
// no more, so that resetting the fades at the level's end touches only live materials.
TEST_F(SkinDrawTest, AFadedMaterialLetsItsFadeGoWhenFlushedAndWhenDestroyed)
{
	ASkinMaterialHAL* pMaterial = static_cast<ASkinMaterialHAL*>(m_pShader->CreateMaterial("test"));
	pMaterial->Create(0);
	pMaterial->SetTexture(0, m_pRed);
	pMaterial->SetTextureNum(1);
	pMaterial->SetFlags(CULL_NONE, TTRUE);
	ASkinMeshHAL* pMesh = Triangle(pMaterial);
	m_pContext3D->SetModelViewMatrix(TMatrix44::IDENTITY);
	for (TFLOAT fAlpha : {0.7f, 1.0f}) {
		m_pContext3D->SetAlphaBlend(fAlpha);
		ASSERT_TRUE(pMesh->Render());
	}
	ASSERT_GE(pMaterial->GetFadeID(), 0);
	FlushSkinTables();
	EXPECT_EQ(TakeDraws().size(), 2u);
	EXPECT_EQ(pMaterial->GetFadeID(), -1);

	m_pContext3D->SetAlphaBlend(0.7f);
	ASSERT_TRUE(pMesh->Render());
	const TINT iFade = pMaterial->GetFadeID();
	ASSERT_GE(iFade, 0);
	FlushSkinTables();
	TakeDraws();
	EXPECT_EQ(m_pShader->GetFakeOpaqueFade(iFade, TFALSE)->m_pOwner, pMaterial);
	pMesh->SetMaterial(nullptr);
	pMaterial->DestroyMaterial();
	for (TINT i = 0; i < ASkinShaderHAL::MAX_FAKE_OPAQUE_FADES; i++)
		for (TBOOL bFaint : {TFALSE, TTRUE}) EXPECT_NE(m_pShader->GetFakeOpaqueFade(i, bFaint)->m_pOwner, pMaterial);
	m_pShader->ResetFakeOpaqueFades();
}

// 150 fading materials a flush take the fade materials; the 151st draws through its own.
TEST_F(SkinDrawTest, TheHundredAndFiftyFirstFadingMaterialKeepsItsOwn)
{
	const int COUNT = ASkinShaderHAL::MAX_FAKE_OPAQUE_FADES + 1;
	// Materials are filed before any packet is queued.
	std::vector<ASkinMaterialHAL*> vecMaterials;
	std::vector<ASkinMeshHAL*> vecMeshes;
	for (int i = 0; i < COUNT; i++) {
		vecMaterials.push_back(Red(0));
		vecMeshes.push_back(Triangle(vecMaterials.back()));
	}
	m_pContext3D->SetAlphaBlend(0.7f);
	m_pContext3D->SetModelViewMatrix(TMatrix44::IDENTITY);
	for (ASkinMeshHAL* pMesh : vecMeshes) ASSERT_TRUE(pMesh->Render());
	for (int i = 0; i < COUNT - 1; i++) {
		EXPECT_EQ(vecMaterials[i]->GetFadeID(), i);
		EXPECT_EQ(m_pShader->GetFakeOpaqueFade(i, TFALSE)->m_pOwner, vecMaterials[i]);
	}
	EXPECT_EQ(vecMaterials.back()->GetFadeID(), -1);
	FlushSkinTables();
	const std::vector<DrawRecord> vecDraws = TakeDraws();
	EXPECT_EQ(vecDraws.size(), size_t(COUNT));
	size_t uiOpaque = 0;
	for (const DrawRecord& rDraw : vecDraws) uiOpaque += BlendsColour(rDraw) ? 0 : 1;
	EXPECT_EQ(uiOpaque, 1u) << "one opaque draw, of its own material";
	EXPECT_EQ(m_pShader->GetFadeCounter(), 0) << "the flush's end starts the count again";
}

// The palette of a sub mesh is its bone map's bones: vertex registers 40 on hold each bone
// transposed in three rows, 130 on the inverses for normals.
TEST_F(SkinDrawTest, PalettesHoldTheBonesOfTheBoneMap)
{
	Varen::TSkeletonInstance* pSkeleton = Skeleton(5);
	pSkeleton->GetBoneMatrices()[3].SetTranslation(TVector4(0.5f, -0.25f, 0.0f, 1.0f));
	pSkeleton->GetBoneMatrices()[4].m_f11 = 2.0f;
	ASkinMeshHAL* pMesh =
	    Mesh(Red(0), {SkinVertex(-1, -1, 0.5f, 0), SkinVertex(-1, 1, 0.5f, 1), SkinVertex(1, 1, 0.5f, 2)}, {0, 1, 2},
	         {0, 3, 4});
	m_pContext3D->SetSkeletonInstance(pSkeleton);
	Draw(pMesh);
	const std::vector<DrawRecord> vecDraws = TakeDraws();
	ASSERT_EQ(vecDraws.size(), 1u);
	const DrawRecord& rDraw = vecDraws[0];
	struct Register
	{
		int m_iRegister;
		float m_afValue[4];
	};
	const Register aRegisters[] = {
	    {40, {1, 0, 0, 0}},    {41, {0, 1, 0, 0}},  {42, {0, 0, 1, 0}},     {43, {1, 0, 0, 0.5f}},
	    {44, {0, 1, 0, -0.25f}}, {46, {2, 0, 0, 0}}, {133, {1, 0, 0, 0}},    {136, {0.5f, 0, 0, 0}},
	    {135, {0, 0, 1, 0}},   {137, {0, 1, 0, 0}},
	};
	for (const Register& rRegister : aRegisters)
		for (int i = 0; i < 4; i++)
			EXPECT_FLOAT_EQ(rDraw.Vertex(rRegister.m_iRegister)[i], rRegister.m_afValue[i]) << "c" << rRegister.m_iRegister;
}

// A scrolled pass reads the mesh's UVs moved by the material's offset: half a texture over, the
// other texel. The sampler blends in the smaller mip level, so the texel dominates the pixel.
TEST_F(SkinDrawTest, AScrolledPassMovesTheTextureByTheOffset)
{
	const TUINT32 RED = RGBA(255, 0, 0);
	const TUINT32 GREEN = RGBA(0, 255, 0);
	ASkinMaterialHAL* pMaterial = Material(0, {Texture({RED, GREEN, RED, GREEN})});
	pMaterial->SetFlags(CULL_NONE, TTRUE);
	ASkinMeshHAL* pMesh = Mesh(pMaterial,
	                           {SkinVertex(-1, -1, 0.5f, 0, 0.25f, 0.25f), SkinVertex(-1, 1, 0.5f, 0, 0.25f, 0.25f),
	                            SkinVertex(1, 1, 0.5f, 0, 0.25f, 0.25f)},
	                           {0, 1, 2}, {0});
	struct Case
	{
		float m_fU;
		TUINT32 m_uiPixel;
	};
	const Case aCases[] = {{0.0f, RED}, {0.5f, GREEN}, {-0.5f, GREEN}, {1.0f, RED}};
	for (const Case& rCase : aCases) {
		pMaterial->SetUVOffset(rCase.m_fU, 0.0f, 0);
		Clear(RGBA(0, 0, 0));
		Draw(pMesh);
		const TUINT32 uiPixel = ReadPixel(4, 4);
		EXPECT_EQ((uiPixel & 0xFF) > ((uiPixel >> 8) & 0xFF), rCase.m_uiPixel == RED)
		    << "offset " << rCase.m_fU << ": " << std::hex << uiPixel;
	}
}

// Draws the shader cannot make are skipped after a report: a packet without a skeleton, a sub
// mesh naming a bone its skeleton lacks (the other sub meshes are drawn), a material refused by
// its pre-render.
TEST_F(SkinDrawTest, DrawsThatCannotBeMadeAreSkippedAfterAReport)
{
	ASkinMaterialHAL* pMaterial = Red(0);
	{
		VarenTest::AssertCapture oCapture;
		Packet(pMaterial, 255)->SetSkeletonInstance(nullptr);
		FlushSkinTables();
		EXPECT_TRUE(oCapture.Saw("pSkeleton != TNULL"));
		EXPECT_TRUE(TakeDraws().empty());
	}
	{
		ASkinMeshHAL* pMesh = Mesh(pMaterial, {SkinVertex(-1, -1, 0.5f, 0), SkinVertex(-1, 1, 0.5f, 0),
		                                       SkinVertex(1, 1, 0.5f, 0)},
		                           {0, 1, 2}, {0, 7});
		VarenTest::AssertCapture oCapture;
		Draw(pMesh);
		EXPECT_TRUE(oCapture.Saw("bBonesFound"));
		EXPECT_TRUE(TakeDraws().empty());
		m_pContext3D->SetSkeletonInstance(Skeleton(8));
		Draw(pMesh);
		EXPECT_EQ(TakeDraws().size(), 1u) << "drawn with a skeleton that has the bone";
	}
	{
		ASkinMaterialHAL* pFour = Material(0, {m_pRed, m_pRed, m_pRed, m_pRed});
		for (int i = 1; i < 4; i++) pFour->SetTevMode(i, 1);
		VarenTest::AssertCapture oCapture;
		Packet(pFour, 255);
		FlushSkinTables();
		EXPECT_GE(oCapture.Count(), 1u);
		EXPECT_TRUE(TakeDraws().empty()) << "four counted stages are not drawn";
	}
}

} // namespace
