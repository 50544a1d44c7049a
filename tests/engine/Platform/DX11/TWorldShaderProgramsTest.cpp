/*
 * Follows shader programs from a draw state to pixels: the state is packed into a vertex and a
 * pixel key, the keys are decoded into macros, and the macros select the fragments that are
 * compiled. The first tests check the keys and macros without a device. The WorldPrograms tests
 * then compile programs, draw a quad and compare the pixel with values worked out by hand. Since
 * the programs are built from the keys alone, a state that is lost in packing would draw with the
 * wrong program.
 */
#include <cstring>
#include <string>

#include "engine/Platform/DX11/TWorldShaderProgramsDX11.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/engine/Platform/DX11/TWorldShaderTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using namespace D3D11;
using Programs = Varen::TWorldShaderPrograms;
using Varen::TShaderCache;
using VarenTest::PixelNear;
using VarenTest::RGBA;

// Stages 1 and 3 have source 1 as their default and the others source 0. This state packs to a
// vertex key of three zero words, so a test that changes one stage sees the bits of that stage
// alone.
Programs::DrawState DefaultState()
{
	Programs::DrawState oState = {};
	oState.m_aiTexCoordGen[1] = 1;
	oState.m_aiTexCoordGen[3] = 1;
	oState.m_iNumTevStages = 1;
	return oState;
}

// The list ends at the entry with a null name. A missing macro gives null, which EXPECT_STREQ
// reports as a mismatch with any string.
const char* Macro(const D3D_SHADER_MACRO* a_pMacros, const char* a_szName)
{
	for (; a_pMacros->Name != nullptr; a_pMacros++)
	{
		if (std::strcmp(a_pMacros->Name, a_szName) == 0) return a_pMacros->Definition;
	}
	return nullptr;
}

TEST(WorldShaderKeys, VertexKeyCodesEachStageSource)
{
	struct Case
	{
		int m_iStage;
		int m_iSource;
		TUINT32 m_auiWords[3];
	};
	// Each stage has a 16-bit field: stages 0 and 1 in word 0, 2 and 3 in word 1, and 4 in the low
	// half of word 2. Source n sets bit n - 1, so source 12 in stage 4 gives 0x800 and source 2 in
	// stage 1 gives 0x20000. A default source sets nothing. In stages 1 and 3, where source 1 is
	// the default, bit 0 stands for source 0, as 0x10000 shows.
	const Case aCases[] = {
		{0, 0, {0, 0, 0}},          {1, 1, {0, 0, 0}},           {1, 0, {0x10000, 0, 0}},
		{0, 1, {0x1, 0, 0}},        {0, 16, {0x8000, 0, 0}},     {1, 2, {0x20000, 0, 0}},
		{1, 16, {0x80000000u, 0, 0}}, {2, 15, {0, 0x4000, 0}},  {3, 0, {0, 0x10000, 0}},
		{4, 12, {0, 0, 0x800}},
	};
	for (const Case& rCase : aCases)
	{
		Programs::DrawState oState = DefaultState();
		oState.m_aiTexCoordGen[rCase.m_iStage] = rCase.m_iSource;
		const TShaderCache::VertexKey oKey = Programs::MakeVertexKey(oState);
		for (int i = 0; i < 3; i++)
			EXPECT_EQ(oKey.m_auiWords[i], rCase.m_auiWords[i]) << "stage " << rCase.m_iStage << " source " << rCase.m_iSource;
	}
	// Fog and vertices from memory take the two bits just above the field of stage 4, together
	// 0x30000.
	Programs::DrawState oState = DefaultState();
	oState.m_bFog = TTRUE;
	oState.m_bVerticesFromMemory = TTRUE;
	EXPECT_EQ(Programs::MakeVertexKey(oState).m_auiWords[2], 0x30000u);
}

TEST(WorldShaderKeys, VertexMacrosDecodeEverySourceOfEveryStage)
{
	static const char* const s_aszSlots[5] = {"TexCoordGen0", "TexCoordGen1", "TexCoordGen2", "TexCoordGen3", "TexCoordGen4"};
	for (int iStage = 0; iStage < 5; iStage++)
	{
		for (int iSource = 0; iSource < Programs::NUM_TEXCOORD_SOURCES; iSource++)
		{
			// Goes from state to key to macros, so two sources of a stage that shared one code
			// would show up as a wrong fragment name.
			Programs::DrawState oState = DefaultState();
			oState.m_aiTexCoordGen[iStage] = iSource;
			D3D_SHADER_MACRO aMacros[Programs::NUM_VERTEX_MACROS];
			Programs::MakeVertexMacros(Programs::MakeVertexKey(oState), aMacros);
			EXPECT_STREQ(Macro(aMacros, s_aszSlots[iStage]), Programs::GetTexCoordFragment(iSource))
			    << "stage " << iStage << " source " << iSource;
			EXPECT_STREQ(Macro(aMacros, "ComputeFogFactor"), "FogFactorEmpty");
		}
	}
	// Checks literal names for the special case of source 0 in stage 1 and for fog, independent of
	// the fragment table used in the loop.
	Programs::DrawState oState = DefaultState();
	oState.m_aiTexCoordGen[1] = 0;
	oState.m_bFog = TTRUE;
	D3D_SHADER_MACRO aMacros[Programs::NUM_VERTEX_MACROS];
	Programs::MakeVertexMacros(Programs::MakeVertexKey(oState), aMacros);
	EXPECT_STREQ(Macro(aMacros, "TexCoordGen1"), "Mtx2x4Tex0Idnt");
	EXPECT_STREQ(Macro(aMacros, "ComputeFogFactor"), "FogFactorExponentialSquared");
}

TEST(WorldShaderKeys, PixelKeyPassesFlagsAndStageWalk)
{
	const TINT32 aiModulateAdd[5] = {1, 2, 7, 7, 7};
	Programs::DrawState oState = DefaultState();
	oState.m_iNumTevStages = 2;
	TShaderCache::PixelKey oKey = Programs::MakePixelKey(oState, aiModulateAdd);
	// Two stages are in use, so the 7s in the list never reach the key. Unused passes read as -1
	// in the file name, and the last number is the flags.
	EXPECT_STREQ(TShaderCache::GetPixelFileName(oKey).GetString(), "1_2_-1_-1_-1_0.ps");

	struct Case
	{
		int m_iLighting;
		int m_iExtra;
		bool m_bFog;
		TUINT32 m_uiFlags;
	};
	// Vertex lighting is bit 0, extra mode n is bit n, and fog is 0x40. Mode 2 with fog gives 4 +
	// 64 = 68, and lighting with mode 3 and fog gives 1 + 8 + 64 = 0x49.
	for (const Case& rCase : {Case{1, 0, false, 1}, Case{0, 2, true, 68}, Case{0, 1, false, 2}, Case{0, 5, false, 32},
	                          Case{1, 3, true, 0x49}})
	{
		oState.m_iLightingMode = rCase.m_iLighting;
		oState.m_iExtraPassMode = rCase.m_iExtra;
		oState.m_bFog = rCase.m_bFog;
		EXPECT_EQ(Programs::MakePixelKey(oState, aiModulateAdd).m_uiFlags, rCase.m_uiFlags) << rCase.m_iExtra;
	}

	const TINT32 aiLightmapLerp[5] = {24, 25, 1, 1, 1};
	// The number of passes can be lower than the number of stages in use: here three stages give
	// two.
	EXPECT_EQ(Programs::CountPixelStages(3, aiLightmapLerp), 2);
	const TINT32 aiLerpTexLate[5] = {19, 1, 23, 1, 1};
	EXPECT_EQ(Programs::CountPixelStages(2, aiLerpTexLate), 2) << "the walk covers the stages in use only";
	EXPECT_EQ(Programs::CountPixelStages(3, aiLerpTexLate), 2);
}

TEST(WorldShaderKeys, PixelMacrosBindPassesAndExtraModes)
{
	// Written by hand, with 255 marking a pass that is not in use, which decodes to PassEmpty.
	TShaderCache::PixelKey oKey = {{18, 9, 255, 255, 255}, 0};
	D3D_SHADER_MACRO aMacros[Programs::NUM_PIXEL_MACROS];
	Programs::MakePixelMacros(oKey, aMacros);
	EXPECT_STREQ(Macro(aMacros, "Pass0"), "PassLerpColour");
	EXPECT_STREQ(Macro(aMacros, "Pass1"), "PassWindows2");
	EXPECT_STREQ(Macro(aMacros, "Pass2"), "PassEmpty");
	EXPECT_STREQ(Macro(aMacros, "Lighting0"), "LightingMatRegNoLigth");
	EXPECT_STREQ(Macro(aMacros, "ComputeFog"), "FogEmpty");
	EXPECT_STREQ(Macro(aMacros, "IndirectLookup0"), "IndirectLookupEmpty");

	// The extra mode takes the place of type 9 in pass 1. The flag 0x20 further down replaces pass
	// 0 instead.
	oKey.m_uiFlags = 0x1 | 0x2 | 0x4 | 0x40;
	Programs::MakePixelMacros(oKey, aMacros);
	EXPECT_STREQ(Macro(aMacros, "Pass1"), "ExtraPassWater");
	EXPECT_STREQ(Macro(aMacros, "IndirectLookup0"), "IndirectLookupWaterPass2");
	EXPECT_STREQ(Macro(aMacros, "Lighting0"), "LightingMatVtxNoLight");
	EXPECT_STREQ(Macro(aMacros, "ComputeFog"), "FogLinear");

	oKey.m_uiFlags = 0x20;
	Programs::MakePixelMacros(oKey, aMacros);
	EXPECT_STREQ(Macro(aMacros, "Pass0"), "ExtraPassJelly1");

	// The water pass needs exactly two passes.
	VarenTest::AssertCapture oCapture;
	// One pass is in use here, so the water flag must raise the report.
	oKey = {{8, 255, 255, 255, 255}, 0x2};
	Programs::MakePixelMacros(oKey, aMacros);
	EXPECT_TRUE(oCapture.Saw("numTevStages == 2"));
}

// Draws with generated programs into the fixture's 16 x 16 target.
class WorldPrograms : public VarenTest::RenderFixture
{
protected:
	void TearDown() override
	{
		for (ID3D11ShaderResourceView*& rpView : m_apTextures)
		{
			if (rpView != nullptr) rpView->Release();
		}
		// The layout outlives Draw and is released here or by the next Draw.
		if (m_pWorldLayout != nullptr) m_pWorldLayout->Release();
		RenderFixture::TearDown();
	}

	void SetTexture(int a_iSlot, TUINT32 a_uiColour)
	{
		// Gives up the fixture's reference to the old view. The context holds its own while the
		// view is bound, until the new one takes the slot.
		if (m_apTextures[a_iSlot] != nullptr) m_apTextures[a_iSlot]->Release();
		m_apTextures[a_iSlot] = VarenTest::SolidTexture(m_pRender, a_uiColour);
		m_pContext->PSSetShaderResources(a_iSlot, 1, &m_apTextures[a_iSlot]);
		m_pRender->SetSamplerState(a_iSlot, 0, TTRUE);
	}

	void SetPixelConstant(int a_iRegister, float a_fX, float a_fY, float a_fZ, float a_fW)
	{
		const float afValue[4] = {a_fX, a_fY, a_fZ, a_fW};
		m_pRender->SetPixelShaderConstants(a_iRegister, afValue, 1);
	}

	// Builds the programs of the state and pass types, then draws the quad with them.
	bool Draw(const Programs::DrawState& a_rState, const TINT32* a_piTypes, float a_fZ = 0.5f)
	{
		// Kept in a variable because the input layout must be made from the same key as the vertex
		// program.
		const TShaderCache::VertexKey oVertexKey = Programs::MakeVertexKey(a_rState);
		ID3DBlob* pVertexCode = Programs::CompileVertexProgram(oVertexKey);
		ID3DBlob* pPixelCode = Programs::CompilePixelProgram(Programs::MakePixelKey(a_rState, a_piTypes));
		if (pVertexCode == nullptr || pPixelCode == nullptr) return false;
		ID3D11VertexShader* pVertexShader = nullptr;
		ID3D11PixelShader* pPixelShader = nullptr;
		m_pRender->CreateVertexShader(pVertexCode->GetBufferPointer(), pVertexCode->GetBufferSize(), &pVertexShader);
		m_pRender->CreatePixelShader(pPixelCode->GetBufferPointer(), pPixelCode->GetBufferSize(), &pPixelShader);
		if (m_pWorldLayout != nullptr) m_pWorldLayout->Release();
		// Direct3D checks the layout against the input signature in the compiled code, so this
		// comes before the code is released.
		m_pWorldLayout = Programs::CreateInputLayout(oVertexKey, pVertexCode);
		pVertexCode->Release();
		pPixelCode->Release();
		m_pContext->IASetInputLayout(m_pWorldLayout);
		m_pContext->VSSetShader(pVertexShader, nullptr, 0);
		m_pContext->PSSetShader(pPixelShader, nullptr, 0);
		// Three identity matrices fill registers 0 to 11, so the positions of the quad are used as
		// they are.
		m_pRender->SetVertexShaderConstants(0, &Varen::TMatrix44::IDENTITY, 4);
		m_pRender->SetVertexShaderConstants(4, &Varen::TMatrix44::IDENTITY, 4);
		m_pRender->SetVertexShaderConstants(8, &Varen::TMatrix44::IDENTITY, 4);
		// Without blending, depth test and culling, the pixel read back is the output of the pixel
		// program, alpha included.
		m_pRender->SetBlendMode(TFALSE, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO);
		m_pRender->SetZMode(TFALSE, D3D11_COMPARISON_ALWAYS, TFALSE);
		m_pRender->SetCullMode(D3D11_CULL_NONE);
		VarenTest::WorldVertex aVertices[6];
		VarenTest::MakeWorldQuad(aVertices, a_fZ, 0.25f, 0.5f, 0.75f);
		m_pRender->DrawImmediate({D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST, aVertices, 6, Programs::VERTEX_SIZE, 0});
		// The shaders are still bound, and the context's own references keep them alive after
		// these releases.
		pVertexShader->Release();
		pPixelShader->Release();
		return m_pWorldLayout != nullptr;
	}

	// Draws a single stage over a blue clear. The 1s after the type are fillers for stages that
	// are not in use.
	TUINT32 DrawOnePass(TINT32 a_eType, int a_iLighting = 0)
	{
		Programs::DrawState oState = DefaultState();
		oState.m_iLightingMode = a_iLighting;
		const TINT32 aiTypes[5] = {a_eType, 1, 1, 1, 1};
		Clear({0.0f, 0.0f, 1.0f, 1.0f});
		EXPECT_TRUE(Draw(oState, aiTypes));
		return ReadPixel(8, 8);
	}

	ID3D11ShaderResourceView* m_apTextures[5] = {};
	ID3D11InputLayout* m_pWorldLayout = nullptr;
};

TEST_F(WorldPrograms, EveryBlendTypeWithAFragmentCompilesAndTheOthersFail)
{
	for (int eType = 0; eType < Programs::NUM_MULTIPASSBLENDTYPES; eType++)
	{
		const TShaderCache::PixelKey oKey = {{TUINT8(eType), 255, 255, 255, 255}, 0};
		// Catches the reports that a type without a fragment may raise, since failing to compile
		// is the expected result there.
		VarenTest::AssertCapture oCapture;
		ID3DBlob* pCode = Programs::CompilePixelProgram(oKey);
		EXPECT_EQ(pCode != nullptr, Programs::HasBlendTypeFragment(eType)) << Programs::GetBlendTypeFragment(eType);
		if (pCode != nullptr) pCode->Release();
	}
	for (TUINT32 uiFlags : {0x1u, 0x2u, 0x4u, 0x8u, 0x10u, 0x20u, 0x40u})
	{
		// Two passes are in use because the water mode needs exactly two.
		const TShaderCache::PixelKey oKey = {{1, 2, 255, 255, 255}, uiFlags};
		ID3DBlob* pCode = Programs::CompilePixelProgram(oKey);
		EXPECT_NE(pCode, nullptr) << uiFlags;
		if (pCode != nullptr) pCode->Release();
	}
	for (int iSource = 0; iSource < Programs::NUM_TEXCOORD_SOURCES; iSource++)
	{
		Programs::DrawState oState = DefaultState();
		// Spreads the sources over the five stages and alternates fog, which avoids compiling each
		// combination. Source 7, for example, goes to stage 2 with fog on.
		oState.m_aiTexCoordGen[iSource % 5] = iSource;
		oState.m_bFog = iSource % 2;
		ID3DBlob* pCode = Programs::CompileVertexProgram(Programs::MakeVertexKey(oState));
		EXPECT_NE(pCode, nullptr) << iSource;
		if (pCode != nullptr) pCode->Release();
	}
}

TEST_F(WorldPrograms, CombinerPassesGiveTheExpectedPixels)
{
	// With this texture, OVERRIDE gives red 255 x 0.5 = 128, green 128 x 1 and alpha 0.5 x 128 =
	// 64. LERPCOLOUR picks per channel: red 1 takes all of r1 and blue 0 all of r0, both 255,
	// while green is 0 in both registers. Its alpha is half of r0's 1, or 128.
	SetTexture(0, RGBA(255, 128, 0, 128));
	SetPixelConstant(1, 0.5f, 1.0f, 1.0f, 1.0f);         // kColor0
	SetPixelConstant(8, 1.0f, 1.0f, 1.0f, 0.5f);         // chanMatColor0
	SetPixelConstant(5, 0.0f, 0.0f, 1.0f, 1.0f);         // tevReg0
	SetPixelConstant(6, 1.0f, 0.0f, 0.0f, 0.0f);         // tevReg1
	// OVERRIDE: tex x k0, alpha in.a x tex.a.
	EXPECT_TRUE(PixelNear(DrawOnePass(0), RGBA(128, 128, 0, 64)));
	// MODULATE starts from black.
	EXPECT_TRUE(PixelNear(DrawOnePass(1), RGBA(0, 0, 0, 64)));
	// LERPCOLOUR: (1 - tex) r0 + tex r1 per channel.
	EXPECT_TRUE(PixelNear(DrawOnePass(18), RGBA(255, 0, 255, 128)));
	// Vertex lighting: in = vertex colour with alpha 1.
	EXPECT_TRUE(PixelNear(DrawOnePass(0, 1), RGBA(128, 128, 0, 128)));
}

TEST_F(WorldPrograms, Windows2AlphaRuleAndAlphaTest)
{
	SetPixelConstant(1, 1.0f, 1.0f, 1.0f, 1.0f);
	SetPixelConstant(8, 1.0f, 1.0f, 1.0f, 1.0f);
	// The first pass writes the texture colour, and type 9 in the second pass decides what becomes
	// of the alpha.
	const TINT32 aiTypes[5] = {0, 9, 1, 1, 1};
	Programs::DrawState oState = DefaultState();
	oState.m_iNumTevStages = 2;
	SetTexture(0, RGBA(200, 100, 50, 255));
	struct Case
	{
		TUINT32 m_uiAlpha;
		TUINT32 m_uiExpected;
	};
	// Alpha above k3.a keeps the running alpha; at or below it gives 0.
	for (const Case& rCase : {Case{255, RGBA(200, 100, 50, 255)}, Case{100, RGBA(200, 100, 50, 0)}})
	{
		SetTexture(1, RGBA(255, 255, 255, rCase.m_uiAlpha));
		// Register 1 holds k0, so register 4 is k3. Its alpha of 0.5 lies between 255 / 255 = 1
		// and 100 / 255 = 0.39, the two alphas tried.
		SetPixelConstant(4, 0, 0, 0, 0.5f);
		Clear({0.0f, 0.0f, 1.0f, 1.0f});
		ASSERT_TRUE(Draw(oState, aiTypes));
		EXPECT_TRUE(PixelNear(ReadPixel(8, 8), rCase.m_uiExpected)) << rCase.m_uiAlpha;
	}
	// The alpha test discards below the threshold and keeps equal alpha.
	SetTexture(1, RGBA(255, 255, 255, 255));
	// Turns the alpha test on with a threshold of 1.0. An alpha of 254 falls just short and is
	// discarded, while 255 equals it and stays.
	SetPixelConstant(0, 1.0f, 1.0f, 0, 0);
	SetTexture(0, RGBA(200, 100, 50, 254));
	Clear({0.0f, 0.0f, 1.0f, 1.0f});
	ASSERT_TRUE(Draw(oState, aiTypes));
	EXPECT_TRUE(PixelNear(ReadPixel(8, 8), RGBA(0, 0, 255, 255)));
	// No clear is needed in between, as the discarded quad left the blue in place.
	SetTexture(0, RGBA(200, 100, 50, 255));
	ASSERT_TRUE(Draw(oState, aiTypes));
	EXPECT_TRUE(PixelNear(ReadPixel(8, 8), RGBA(200, 100, 50, 255)));
}

TEST_F(WorldPrograms, LinearFogMixesTowardsTheFogColour)
{
	SetTexture(0, RGBA(255, 255, 255, 255));
	SetPixelConstant(1, 1.0f, 1.0f, 1.0f, 1.0f);
	SetPixelConstant(8, 1.0f, 1.0f, 1.0f, 1.0f);
	SetPixelConstant(22, 1.0f, 0.0f, 0.0f, 1.0f);
	// View z 0.5 with fog from 0 to 1: e = 0.5, factor 1 - 2^-2 = 0.75.
	const float afFog[4] = {0.0f, 1.0f, 1.0f, 0.0f};
	// The values are start 0, end 1 and fog switched on.
	m_pRender->SetVertexShaderConstants(36, afFog, 1);
	Programs::DrawState oState = DefaultState();
	oState.m_bFog = TTRUE;
	const TINT32 aiTypes[5] = {0, 1, 1, 1, 1};
	Clear({0.0f, 0.0f, 1.0f, 1.0f});
	ASSERT_TRUE(Draw(oState, aiTypes, 0.5f));
	// A quarter of the white is left and three quarters are red fog, so green and blue are 255 x
	// 0.25 = 64 and red stays 255. The tolerance is 3 levels.
	EXPECT_TRUE(PixelNear(ReadPixel(8, 8), RGBA(255, 64, 64, 255), 3));
}

} // namespace
