// The skin shader's generated programs: keys made from the draw state, the macros a key
// compiles with, the cache files of the variants drawn, and keys whose TEV mode has no fragment.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>

#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TShaderCache.h"
#include "tests/game/Shaders/SkinShaderTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using namespace SkinTest;
using Varen::TShaderCache;
typedef ASkinShaderPrograms Programs;

// The draw state StartFlush leaves: mesh UVs everywhere, stages reading their own map.
Programs::DrawState FlushState()
{
	return {{0, 0, 0}, {0, 0, 0}, {0, 1, 2}, {0, 1, 2}, 0, 0, 0};
}

std::map<std::string, std::string> Macros(const D3D11::D3D_SHADER_MACRO* a_pMacros)
{
	std::map<std::string, std::string> mapMacros;
	for (; a_pMacros->Name != nullptr; a_pMacros++) mapMacros[a_pMacros->Name] = a_pMacros->Definition;
	return mapMacros;
}

TEST(SkinShaderKeys, VertexKeysCodeTheGeneratorOfEachMapAndFog)
{
	Programs::DrawState oState = FlushState();
	EXPECT_EQ(Programs::MakeVertexKey(oState, TFALSE).m_auiWords[0], 0x421u) << "generators 0, 0, 0";
	EXPECT_EQ(Programs::MakeVertexKey(oState, TTRUE).m_auiWords[0], 0x8421u);
	EXPECT_EQ(Programs::MakeVertexKey(oState, TTRUE).m_auiWords[1], 0u);
	EXPECT_EQ(Programs::MakeVertexKey(oState, TTRUE).m_auiWords[2], 0u);
	oState.m_aiGenerator[0] = Programs::GENERATOR_SCROLL;
	oState.m_aiGenerator[1] = Programs::GENERATOR_COLOUR;
	oState.m_aiGenerator[2] = Programs::GENERATOR_SPHERE_MAP;
	const TShaderCache::VertexKey oKey = Programs::MakeVertexKey(oState, TFALSE);
	EXPECT_EQ(oKey.m_auiWords[0], 0x2u | 0x200u | 0x2000u);
	D3D11::D3D_SHADER_MACRO aMacros[Programs::NUM_VERTEX_MACROS];
	Programs::MakeVertexMacros(oKey, aMacros);
	const std::map<std::string, std::string> mapExpected = {{"TexCoordGen0", "Mtx3x4Tex0Mtx2"},
	                                                        {"TexCoordGen1", "SrtgColor0Idnt"},
	                                                        {"TexCoordGen2", "Mtx3x4NrmMtx1"},
	                                                        {"ComputeFogFactor", "FogFactorEmpty"}};
	EXPECT_EQ(Macros(aMacros), mapExpected);
	Programs::MakeVertexMacros(Programs::MakeVertexKey(FlushState(), TTRUE), aMacros);
	EXPECT_EQ(Macros(aMacros)["ComputeFogFactor"], "FogFactorExponentialSquared");
	EXPECT_EQ(Macros(aMacros)["TexCoordGen2"], "Mtx2x4Tex0Idnt");
}

TEST(SkinShaderKeys, PixelKeysCodeTheModesOfTheStagesAndTheSelectorsOfTheFlagWord)
{
	const TINT32 aiModes[4] = {0, 17, 22, 1};
	Programs::DrawState oState = FlushState();
	TShaderCache::PixelKey oKey = Programs::MakePixelKey(oState, 1, aiModes, TFALSE);
	EXPECT_STREQ(TShaderCache::GetPixelFileName(oKey).GetString(), "0_-1_-1_-1_-1_69920.ps") << "stages not drawn read -1";
	EXPECT_EQ(oKey.m_uiFlags, 0x20u | 0x100u | 0x1000u | 0x10000u) << "maps and inputs 1 and 2 of stages 1 and 2";

	oState.m_aiColourChannel[1] = 1;
	oState.m_aiTextureMap[0] = 2;
	oState.m_aiCoordInput[2] = 3;
	oState.m_iLighting0 = 2;
	oState.m_iLighting1 = 3;
	oState.m_iExtraPass = 1;
	oKey = Programs::MakePixelKey(oState, 3, aiModes, TTRUE);
	const TUINT8 auiModes[5] = {0, 17, 22, 255, 255};
	for (int i = 0; i < 5; i++) EXPECT_EQ(oKey.m_auiPasses[i], auiModes[i]) << i;
	EXPECT_EQ(oKey.m_uiFlags, 0x2u | 0x10u | 0x20u | 0x100u | 0x1000u | 0x20000u | 0x40000u | 0x200000u | 0x2000000u |
	                              0x4000000u);
}

TEST(SkinShaderKeys, DecodingTakesTheFirstSetEntryOrTheZeroOne)
{
	const TUINT32 auiWithZero[4] = {0, 0x200, 0x400, 0x800};
	const TUINT32 auiWithoutZero[3] = {0x1, 0x2, 0x4};
	EXPECT_EQ(Programs::DecodeShaderFlag(0x400, 3, auiWithZero), 2);
	EXPECT_EQ(Programs::DecodeShaderFlag(0x600, 3, auiWithZero), 1) << "the first entry found";
	EXPECT_EQ(Programs::DecodeShaderFlag(0, 3, auiWithZero), 0) << "all clear: the zero entry";
	EXPECT_EQ(Programs::DecodeShaderFlag(0x4, 2, auiWithoutZero), 2);
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(Programs::DecodeShaderFlag(0x8, 2, auiWithoutZero), 0);
	EXPECT_TRUE(oCapture.Saw("iZeroFlag >= 0"));
}

TEST(SkinShaderKeys, PixelMacrosNameTheFragmentsOfTheKey)
{
	const TINT32 aiModes[4] = {0, 1, 2, 12};
	TShaderCache::PixelKey oKey = Programs::MakePixelKey(FlushState(), 1, aiModes, TFALSE);
	oKey.m_uiFlags = 0;
	D3D11::D3D_SHADER_MACRO aMacros[Programs::NUM_PIXEL_MACROS];
	Programs::MakePixelMacros(oKey, aMacros);
	const std::map<std::string, std::string> mapAllClear = {
	    {"Pass0", "PassOverride"},           {"Pass1", "PassEmpty"},          {"Pass2", "PassEmpty"},
	    {"Pass3", "PassEmpty"},              {"Lighting0", "LightingMatRegNoLigth"},
	    {"Lighting1", "LightingMatRegNoLigth"}, {"TevColorPass0", "TevColor0A0"},
	    {"TevColorPass1", "TevColor0A0"},    {"TevColorPass2", "TevColor0A0"},
	    {"TevTexturePass0", "TevTexture0"},  {"TevTexturePass1", "TevTexture0"},
	    {"TevTexturePass2", "TevTexture0"},  {"TevTexCoordPass0", "TevTexCoord0"},
	    {"TevTexCoordPass1", "TevTexCoord0"}, {"TevTexCoordPass2", "TevTexCoord0"},
	    {"ComputeFog", "FogEmpty"}};
	EXPECT_EQ(Macros(aMacros), mapAllClear) << "every field clear decodes to its value 0";

	Programs::DrawState oState = FlushState();
	oState.m_iExtraPass = Programs::EXTRA_PASS_JELLY;
	oState.m_iLighting0 = Programs::LIGHTING_VERTEX;
	oState.m_aiColourChannel[0] = 1;
	oState.m_aiCoordInput[1] = Programs::COORD_INPUT_COLOUR;
	Programs::MakePixelMacros(Programs::MakePixelKey(oState, 1, aiModes, TTRUE), aMacros);
	std::map<std::string, std::string> mapMacros = Macros(aMacros);
	EXPECT_EQ(mapMacros["Pass0"], "ExtraPassJelly");
	EXPECT_EQ(mapMacros["Pass1"], "PassEmpty");
	EXPECT_EQ(mapMacros["Lighting0"], "LightingMatVtxNoLight");
	EXPECT_EQ(mapMacros["TevColorPass0"], "TevColor1A1");
	EXPECT_EQ(mapMacros["TevTexturePass2"], "TevTexture2");
	EXPECT_EQ(mapMacros["TevTexCoordPass1"], "TevTexCoordSrtg");
	EXPECT_EQ(mapMacros["ComputeFog"], "FogLinear");

	Programs::MakePixelMacros(Programs::MakePixelKey(FlushState(), 3, aiModes, TFALSE), aMacros);
	mapMacros = Macros(aMacros);
	EXPECT_EQ(mapMacros["Pass1"], "PassModulate");
	EXPECT_EQ(mapMacros["Pass2"], "PassAdd");
	EXPECT_EQ(mapMacros["Pass3"], "PassEmpty");
}

// The TEV modes without a fragment fail to compile; the others compile.
TEST(SkinShaderKeys, ModesWithoutAFragmentAreTheListedOnes)
{
	const std::vector<int> vecMissing = {3, 4, 5, 6, 8, 9, 13, 16, 20, 21};
	for (int i = 0; i < Programs::NUM_TEV_MODES; i++) {
		const bool bMissing = std::find(vecMissing.begin(), vecMissing.end(), i) != vecMissing.end();
		EXPECT_EQ(Programs::HasTevModeFragment(i), !bMissing) << i;
	}
	EXPECT_FALSE(Programs::HasTevModeFragment(27));
	EXPECT_STREQ(Programs::GetTevModeFragment(255), "PassUnknown");
}

class SkinVariantTest : public SkinDeviceTest
{
protected:
	// A triangle of the material over the top left half of the target.
	void DrawQuad(ASkinMaterialHAL* a_pMaterial)
	{
		ASkinMeshHAL* pMesh = Mesh(a_pMaterial,
		                           {SkinVertex(-1, -1, 0.5f, 0), SkinVertex(-1, 1, 0.5f, 0), SkinVertex(1, 1, 0.5f, 0)},
		                           {0, 1, 2}, {0});
		m_pContext3D->SetSkeletonInstance(Skeleton(1));
		m_pContext3D->SetAmbientColour(Varen::TVector4(1.0f, 1.0f, 1.0f, 1.0f));
		Clear(RGBA(0, 0, 0));
		Draw(pMesh);
	}

	// The shader destroyed and made again on its cache folder, as a new run makes it. Its order
	// tables took the shared pools with them: new pools come first.
	void Restart()
	{
		m_pShader->OnDestroy();
		delete m_pShader;
		Varen::TOrderTable::CreateStaticData(1024, 512);
		m_pShader = new ASkinShaderHAL();
		m_pShader->Create();
	}

	// An opaque material of one texture that culls nothing.
	ASkinMaterialHAL* Red()
	{
		ASkinMaterialHAL* pMaterial = Material(0, {Texture(RGBA(255, 0, 0))});
		pMaterial->SetFlags(0x1, TTRUE);
		return pMaterial;
	}
};

// Whether a report is the compiler's failure (its expression is "0").
bool SawCompileFailure(const VarenTest::AssertCapture& a_rCapture)
{
	for (const VarenTest::AssertReport& rReport : a_rCapture.Reports())
		if (rReport.m_strExpression == "0") return true;
	return false;
}

// Programs are compiled when first drawn and written to the cache; a shader made later on the
// same folder loads them and compiles nothing; sources that changed rebuild every file, and a
// file that is no program is compiled again when drawn.
TEST_F(SkinVariantTest, TheCacheKeepsTheVariantsDrawnAcrossRuns)
{
	EXPECT_EQ(m_oCache.Programs().size(), 0u);
	EXPECT_TRUE(m_oCache.Has("hash.txt"));
	DrawQuad(Red());
	const auto vecFirst = m_oCache.Programs();
	ASSERT_EQ(vecFirst.size(), 2u) << "one vertex and one pixel program";
	EXPECT_EQ(vecFirst[1].first, "1057_0_0.vs") << "0x421";

	// A second run: the programs come from the files before any draw, and drawing writes none.
	Restart();
	EXPECT_EQ(m_pShader->GetShaderCache().GetNumVertexShaders(), 1);
	EXPECT_EQ(m_pShader->GetShaderCache().GetNumPixelShaders(), 1);
	DrawQuad(Red());
	EXPECT_EQ(m_oCache.Programs(), vecFirst) << "nothing compiled";
	EXPECT_TRUE(PixelNear(ReadPixel(4, 4), RGBA(255, 0, 0)));

	// Changed sources: the hashes no longer match, every file is compiled again.
	{
		std::ofstream oHash(m_oCache.File("hash.txt"));
		oHash << "0x1\n0x2\n";
	}
	Restart();
	const auto vecRebuilt = m_oCache.Programs();
	ASSERT_EQ(vecRebuilt.size(), 2u);
	for (int i = 0; i < 2; i++) EXPECT_GT(vecRebuilt[i].second, vecFirst[i].second) << vecRebuilt[i].first;
	EXPECT_EQ(m_pShader->GetShaderCache().GetNumPixelShaders(), 1);

	// A damaged file is no program: reported when loaded, compiled again by the draw that needs it.
	{
		std::ofstream oDamaged(m_oCache.File(vecRebuilt[0].first), std::ios::binary | std::ios::trunc);
		oDamaged << "not a program";
	}
	{
		VarenTest::AssertCapture oCapture;
		Restart();
		EXPECT_EQ(m_pShader->GetShaderCache().GetNumPixelShaders(), 0);
		EXPECT_GE(oCapture.Count(), 1u);
	}
	DrawQuad(Red());
	EXPECT_TRUE(PixelNear(ReadPixel(4, 4), RGBA(255, 0, 0)));
	VarenTest::AssertCapture oClean;
	Restart();
	EXPECT_EQ(m_pShader->GetShaderCache().GetNumPixelShaders(), 1) << "the program written again loads";
	EXPECT_EQ(oClean.Count(), 0u);
}

// A counted stage of a mode without a fragment fails to compile: the draw is skipped after the
// report, and the key is not compiled again.
TEST_F(SkinVariantTest, AModeWithoutAFragmentSkipsTheDrawOnce)
{
	ASkinMaterialHAL* pMaterial = Red();
	pMaterial->SetTevMode(0, 4);
	{
		VarenTest::AssertCapture oCapture;
		DrawQuad(pMaterial);
		EXPECT_TRUE(SawCompileFailure(oCapture));
		EXPECT_TRUE(oCapture.Saw("pPixelShader"));
	}
	EXPECT_TRUE(TakeDraws().empty());
	EXPECT_TRUE(PixelNear(ReadPixel(4, 4), RGBA(0, 0, 0)));
	VarenTest::AssertCapture oCapture;
	DrawQuad(pMaterial);
	EXPECT_FALSE(SawCompileFailure(oCapture)) << "not compiled again";
	EXPECT_TRUE(TakeDraws().empty());
	for (int iMode : {3, 5, 6, 8, 9, 13, 16, 20, 21}) {
		VarenTest::AssertCapture oCompile;
		TShaderCache::PixelKey oKey = {{TUINT8(iMode), 255, 255, 255, 255}, 0};
		EXPECT_EQ(Programs::CompilePixelShader(oKey), nullptr) << iMode;
		EXPECT_TRUE(SawCompileFailure(oCompile)) << iMode;
	}
	EXPECT_EQ(m_oCache.Programs().size(), 1u) << "only the vertex program was written";
}

} // namespace
