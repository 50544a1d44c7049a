/*
 * Builds the skin shader's vertex and pixel programs out of named HLSL fragments. MakeVertexKey
 * and MakePixelKey pack a draw's selectors into key bits; MakeVertexMacros and MakePixelMacros
 * unpack them and define the slot names that the sources call, and the compile functions hand
 * source and macros to the renderer. Packing and unpacking go through the same bit tables, and the
 * name tables run in the same value order, so a new selector value needs its bit, its name and its
 * HLSL function together. No state is kept between calls: the key alone decides what is built.
 */
#include "game/Platform/DX11/ASkinShaderPrograms_DX11.h"

#include "engine/Core/TDebug.h"
#include "engine/Platform/DX11/TRenderDX11.h"

using namespace D3D11;
using Varen::TRenderDX11;
using Varen::TShaderCache;

// Matrices are uploaded as the engine stores them (row vectors), so mul(M, v) here is v x M
// of the engine. A bone takes three registers in each palette: bones holds the columns of its
// matrix, bonesNrm the rows of its inverse, so both transform by dot products.
const TCHAR* const ASkinShaderPrograms::ms_szVertexSource = R"(
cbuffer VSConstants : register(b0)
{
	float4x4 matWVP : packoffset(c0);
	float4x4 matWV : packoffset(c4);
	float3x3 matNorm : packoffset(c8);
	float4x4 texMtx0 : packoffset(c12);
	float4x4 texMtx1 : packoffset(c16);
	float4x4 texMtx2 : packoffset(c20);
	float4x4 texMtx3 : packoffset(c24);
	float4x4 texMtx6 : packoffset(c28);
	float4x4 texMtx7 : packoffset(c32);
	float4 fogStartEnd : packoffset(c36);
	float4 bones[90] : packoffset(c40);
	float4 bonesNrm[90] : packoffset(c130);
};

struct VSIn
{
	float3 pos : POSITION;
	float3 nrm : NORMAL;
	float4 weights : BLENDWEIGHT;
	float4 indices : BLENDINDICES;
	float2 uv : TEXCOORD0;
	float4 col : COLOR0;
};

struct VSOut
{
	float4 pos : SV_POSITION;
	float3 nrm : NORMAL;
	float4 col : COLOR0;
	float2 uv0 : TEXCOORD0;
	float2 uv1 : TEXCOORD1;
	float2 uv2 : TEXCOORD2;
	float3 vpos : TEXCOORD3;
	float fog : FOG;
};

float2 Mtx2x4Tex0Idnt(float2 uv, float3 pos, float3 nrm, float4 col) { return uv; }
float2 Mtx3x4Tex0Mtx2(float2 uv, float3 pos, float3 nrm, float4 col) { return mul(texMtx2, float4(uv, 1.0, 1.0)).xy; }
float2 Mtx3x4PosMtx3(float2 uv, float3 pos, float3 nrm, float4 col) { return mul(texMtx3, float4(pos, 1.0)).xy; }
float2 Mtx3x4NrmMtx1(float2 uv, float3 pos, float3 nrm, float4 col) { return mul(texMtx1, float4(nrm, 1.0)).xy; }
float2 SrtgColor0Idnt(float2 uv, float3 pos, float3 nrm, float4 col) { return col.rg; }

float FogRatio(float3 vpos) { return saturate((vpos.z - fogStartEnd.x) / (fogStartEnd.y - fogStartEnd.x)); }
float FogFactorEmpty(float3 vpos) { return 0.0; }
float FogFactorLinear(float3 vpos) { return FogRatio(vpos); }
float FogFactorExponentialSquared(float3 vpos)
{
	float e = FogRatio(vpos);
	return saturate(1.0 - exp2(-8.0 * e * e));
}

float3 SkinPosition(float4 p, int slot)
{
	return float3(dot(p, bones[slot * 3]), dot(p, bones[slot * 3 + 1]), dot(p, bones[slot * 3 + 2]));
}

float3 SkinNormal(float3 n, int slot)
{
	return float3(dot(n, bonesNrm[slot * 3].xyz), dot(n, bonesNrm[slot * 3 + 1].xyz), dot(n, bonesNrm[slot * 3 + 2].xyz));
}

VSOut main(VSIn i)
{
	// An index byte holds 3 x the palette slot.
	int4 slots = int4(i.indices * 256.0 / 3.0);
	float4 p = float4(i.pos, 1.0);
	float3 pos = i.weights.x * SkinPosition(p, slots.x) + i.weights.y * SkinPosition(p, slots.y) +
	             i.weights.z * SkinPosition(p, slots.z) + i.weights.w * SkinPosition(p, slots.w);
	float3 nrm = i.weights.x * SkinNormal(i.nrm, slots.x) + i.weights.y * SkinNormal(i.nrm, slots.y) +
	             i.weights.z * SkinNormal(i.nrm, slots.z) + i.weights.w * SkinNormal(i.nrm, slots.w);
	VSOut o;
	o.pos = mul(matWVP, float4(pos, 1.0));
	o.nrm = normalize(mul(matNorm, nrm));
	o.col = float4(i.col.rgb, 1.0);
	o.uv0 = TexCoordGen0(i.uv, pos, nrm, i.col);
	o.uv1 = TexCoordGen1(i.uv, pos, nrm, i.col);
	o.uv2 = TexCoordGen2(i.uv, pos, nrm, i.col);
	o.vpos = mul(matWV, float4(pos, 1.0)).xyz;
	o.fog = ComputeFogFactor(o.vpos);
	return o;
}
)";

// t.prev is the running result, reg0..reg2 the combiner registers and ras the lit colour of
// the stage; every pass fragment takes the stage's texture sample.
const TCHAR* const ASkinShaderPrograms::ms_szPixelSource = R"(
cbuffer PSConstants : register(b0)
{
	float4 alphaTest : packoffset(c0);
	float4 kColor0 : packoffset(c1);
	float4 kColor1 : packoffset(c2);
	float4 kColor2 : packoffset(c3);
	float4 kColor3 : packoffset(c4);
	float4 tevReg0 : packoffset(c5);
	float4 tevReg1 : packoffset(c6);
	float4 tevReg2 : packoffset(c7);
	float4 chanMatColor0 : packoffset(c8);
	float4 chanMatColor1 : packoffset(c9);
	float4 chanAmbColor0 : packoffset(c10);
	float4 chanAmbColor1 : packoffset(c11);
	float4 light0Pos : packoffset(c12);
	float4 light0Color : packoffset(c13);
	float4 light6Pos : packoffset(c14);
	float4 light6Color : packoffset(c15);
	float4 light7Pos : packoffset(c16);
	float4 light7Color : packoffset(c17);
	float4x4 indTexMtx1 : packoffset(c18);
	float4 fogColor : packoffset(c22);
};

Texture2D texture0 : register(t0);
Texture2D texture1 : register(t1);
Texture2D texture2 : register(t2);
Texture2D texture3 : register(t3);
SamplerState sampler0 : register(s0);
SamplerState sampler1 : register(s1);
SamplerState sampler2 : register(s2);
SamplerState sampler3 : register(s3);

struct PSIn
{
	float4 pos : SV_POSITION;
	float3 nrm : NORMAL;
	float4 col : COLOR0;
	float2 uv0 : TEXCOORD0;
	float2 uv1 : TEXCOORD1;
	float2 uv2 : TEXCOORD2;
	float3 vpos : TEXCOORD3;
	float fog : FOG;
};

struct Tev
{
	float4 prev;
	float4 reg0;
	float4 reg1;
	float4 reg2;
	float4 ras;
};

float Diffuse(float3 nrm, float3 vpos, float4 lightPos) { return max(0.0, dot(nrm, normalize(lightPos.xyz - vpos))); }

float4 LightingMatRegNoLigth(float4 mat, float4 amb, float4 vtx, float3 vpos, float3 nrm) { return mat; }
float4 LightingMatAmbRegL6L7NoAlpha(float4 mat, float4 amb, float4 vtx, float3 vpos, float3 nrm)
{
	float3 c = saturate(amb.rgb + Diffuse(nrm, vpos, light6Pos) * light6Color.rgb +
	                    Diffuse(nrm, vpos, light7Pos) * light7Color.rgb);
	return float4(c * mat.rgb, mat.a);
}
float4 LightingMatAmbRegL0AlphaNoLight(float4 mat, float4 amb, float4 vtx, float3 vpos, float3 nrm)
{
	float4 c = amb;
	c.rgb = c.rgb + Diffuse(nrm, vpos, light0Pos) * light0Color.rgb;
	return saturate(c) * mat;
}
float4 LightingMatVtxNoLight(float4 mat, float4 amb, float4 vtx, float3 vpos, float3 nrm) { return vtx; }

float4 TevColor0A0(float4 channel0, float4 channel1) { return channel0; }
float4 TevColor1A1(float4 channel0, float4 channel1) { return channel1; }

float4 TevTexture0(float2 uv) { return texture0.Sample(sampler0, uv); }
float4 TevTexture1(float2 uv) { return texture1.Sample(sampler1, uv); }
float4 TevTexture2(float2 uv) { return texture2.Sample(sampler2, uv); }

float2 TevTexCoord0(float2 uv0, float2 uv1, float2 uv2, float4 ras) { return uv0; }
float2 TevTexCoord1(float2 uv0, float2 uv1, float2 uv2, float4 ras) { return uv1; }
float2 TevTexCoord2(float2 uv0, float2 uv1, float2 uv2, float4 ras) { return uv2; }
float2 TevTexCoordSrtg(float2 uv0, float2 uv1, float2 uv2, float4 ras) { return ras.rg; }

void PassEmpty(inout Tev t, float4 tex) {}
void PassOverride(inout Tev t, float4 tex) { t.prev = saturate(t.ras * tex); }
void PassModulate(inout Tev t, float4 tex) { t.prev.rgb = saturate(t.prev.rgb * tex.rgb); }
void PassAdd(inout Tev t, float4 tex) { t.prev.rgb = saturate(t.prev.rgb + tex.rgb); }
void PassProjectedTex(inout Tev t, float4 tex) { t.prev.a = tex.a; }
void PassAddWriteAlpha(inout Tev t, float4 tex) { t.prev = saturate(float4(t.prev.rgb + tex.rgb, tex.a)); }
void PassWriteAlpha(inout Tev t, float4 tex) { t.prev.a = tex.a; }
void PassAddAlpha(inout Tev t, float4 tex) { t.prev = saturate(float4(t.prev.rgb + tex.rgb, tex.a)); }
void PassModulateAlpha(inout Tev t, float4 tex) { t.prev = saturate(t.prev * tex); }
void PassTexAlphaBlend(inout Tev t, float4 tex) { t.prev = saturate(float4((1.0 - tex.a) + tex.a * tex.rgb, tex.a)); }
void PassOverrideChan2(inout Tev t, float4 tex) { t.prev = saturate(t.ras * tex); }
void PassLerpColour(inout Tev t, float4 tex) { t.prev = saturate((1.0 - tex) * t.reg0 + tex * t.reg1); }
void PassLerpColour2(inout Tev t, float4 tex)
{
	t.prev = saturate(float4((1.0 - t.ras.rgb) * t.reg0.rgb + t.ras.rgb * t.reg1.rgb, t.ras.a));
}
void PassLerpConst(inout Tev t, float4 tex)
{
	float a = t.prev.a > kColor1.a ? t.reg2.a : 0.0;
	t.prev = saturate(float4((1.0 - t.reg2.rgb) * t.prev.rgb + t.reg2.rgb * kColor1.rgb, a));
}
void PassLerpTex(inout Tev t, float4 tex)
{
	t.prev.rgb = saturate((1.0 - kColor3.rgb) * tex.rgb + kColor3.rgb * t.prev.rgb);
	t.reg2.a = saturate(t.ras.a * tex.a);
	t.prev.a = saturate((1.0 - kColor3.a) * t.reg2.a + kColor3.a * t.prev.a);
}
void PassLerpTexLM1(inout Tev t, float4 tex) { t.reg2 = saturate(float4(t.prev.rgb * tex.rgb, t.ras.a * tex.a)); }
void PassLerpTexLM2(inout Tev t, float4 tex)
{
	float4 c = float4(tex.rgb * t.prev.rgb, tex.a * t.ras.a);
	t.prev = saturate((1.0 - kColor3) * c + kColor3 * t.reg2);
}
void PassAddAlphaLerp(inout Tev t, float4 tex) { t.prev = saturate(float4(t.prev.rgb + tex.rgb, kColor3.a * tex.a)); }
void ExtraPassPassColor(inout Tev t, float4 tex) { t.prev = saturate(t.ras); }
void ExtraPassJelly(inout Tev t, float4 tex) { t.prev = t.reg0; }

void FogEmpty(inout Tev t, float fog) {}
void FogLinear(inout Tev t, float fog) { t.prev.rgb = (1.0 - fog) * t.prev.rgb + fog * fogColor.rgb; }

float4 main(PSIn i) : SV_TARGET
{
	Tev t;
	t.prev = float4(0.0, 0.0, 0.0, 0.0);
	t.reg0 = tevReg0;
	t.reg1 = tevReg1;
	t.reg2 = tevReg2;
	float3 n = normalize(i.nrm);
	float4 channel0 = Lighting0(chanMatColor0, chanAmbColor0, i.col, i.vpos, n);
	float4 channel1 = Lighting1(chanMatColor1, chanAmbColor1, i.col, i.vpos, n);
	t.ras = TevColorPass0(channel0, channel1);
	Pass0(t, TevTexturePass0(TevTexCoordPass0(i.uv0, i.uv1, i.uv2, t.ras)));
	t.ras = TevColorPass1(channel0, channel1);
	Pass1(t, TevTexturePass1(TevTexCoordPass1(i.uv0, i.uv1, i.uv2, t.ras)));
	t.ras = TevColorPass2(channel0, channel1);
	Pass2(t, TevTexturePass2(TevTexCoordPass2(i.uv0, i.uv1, i.uv2, t.ras)));
	if (alphaTest.x > 0.0 && t.prev.a < alphaTest.y)
		discard;
	ComputeFog(t, i.fog);
	return t.prev;
}
)";

// Order, formats and semantic names have to match VSIn, and the append offsets follow the order
// here: 12 + 12 + 4 + 4 + 8 + 4 = 44 bytes a vertex. The byte formats arrive as 0..1 values, with
// x read from the third byte in memory because the format stores blue first. For an index byte of
// 6 (slot 2) the shader computes 6 / 255 x 256 / 3 = 2.008 and truncates to 2; the factor 256
// keeps the result just above the whole number, where rounding can't drop it to 1.
const D3D11_INPUT_ELEMENT_DESC ASkinShaderPrograms::ms_aInputLayout[NUM_LAYOUT_ELEMENTS] = {
	{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
	{"NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
	{"BLENDWEIGHT", 0, DXGI_FORMAT_B8G8R8A8_UNORM, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
	{"BLENDINDICES", 0, DXGI_FORMAT_B8G8R8A8_UNORM, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
	{"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
	{"COLOR", 0, DXGI_FORMAT_B8G8R8A8_UNORM, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
};

namespace {

typedef ASkinShaderPrograms P;

// Key bits of each selector value, value 0 first; entries of 0 set no bit.
const TUINT32 s_aauiGenerator[P::NUM_TEXTURE_MAPS][P::MAX_GENERATOR + 1] = {
	{0x1, 0x2, 0x4, 0x8, 0x10}, {0x20, 0x40, 0x80, 0x100, 0x200}, {0x400, 0x800, 0x1000, 0x2000, 0x4000}};
// This table and the ones below share one 32-bit word with PIXELKEY_FOG, so a bit may stand in one
// table only. Value 0 has no bit here, unlike in the generator table, and is recognised by the
// absence of the other bits of its row.
const TUINT32 s_aauiColourChannel[P::NUM_STAGES][P::MAX_COLOUR_CHANNEL + 1] = {{0, 0x1}, {0, 0x2}, {0, 0x4}};
// The value picks a texture together with the sampler of the same number: TevTexture1 reads
// texture1 through sampler1.
const TUINT32 s_aauiTextureMap[P::NUM_STAGES][P::MAX_TEXTURE_MAP + 1] = {
	{0, 0x8, 0x10}, {0, 0x20, 0x40}, {0, 0x80, 0x100}};
// Values 0 to 2 pick an interpolated coordinate set. Value 3 takes the red and green of the
// stage's lit colour as the coordinate, so the lighting result looks up the texture.
const TUINT32 s_aauiCoordInput[P::NUM_STAGES][P::MAX_COORD_INPUT + 1] = {
	{0, 0x200, 0x400, 0x800}, {0, 0x1000, 0x2000, 0x4000}, {0, 0x8000, 0x10000, 0x20000}};
const TUINT32 s_auiExtraPass[P::MAX_EXTRA_PASS + 1] = {0, 0x40000, 0x80000};
// The two lighting channels choose from the same four fragments but have separate bits, so one
// draw can light them differently.
const TUINT32 s_auiLighting0[P::MAX_LIGHTING + 1] = {0, 0x100000, 0x200000, 0x400000};
const TUINT32 s_auiLighting1[P::MAX_LIGHTING + 1] = {0, 0x800000, 0x1000000, 0x2000000};

// The position in each name table is the selector value, and the spelling has to equal the HLSL
// function's, "NoLigth" included: the text replaces the slot name in the source as it stands.
const TCHAR* const s_aszGenerators[P::MAX_GENERATOR + 1] = {"Mtx2x4Tex0Idnt", "Mtx3x4Tex0Mtx2", "Mtx3x4PosMtx3",
                                                           "Mtx3x4NrmMtx1", "SrtgColor0Idnt"};
const TCHAR* const s_aszLighting[P::MAX_LIGHTING + 1] = {"LightingMatRegNoLigth", "LightingMatAmbRegL6L7NoAlpha",
                                                         "LightingMatAmbRegL0AlphaNoLight", "LightingMatVtxNoLight"};
const TCHAR* const s_aszColourChannels[P::MAX_COLOUR_CHANNEL + 1] = {"TevColor0A0", "TevColor1A1"};
const TCHAR* const s_aszTextures[P::MAX_TEXTURE_MAP + 1] = {"TevTexture0", "TevTexture1", "TevTexture2"};
const TCHAR* const s_aszCoordInputs[P::MAX_COORD_INPUT + 1] = {"TevTexCoord0", "TevTexCoord1", "TevTexCoord2",
                                                               "TevTexCoordSrtg"};
// Value 0 has no name because it leaves pass 0 to its TEV mode; MakePixelMacros tests for it
// before it reads this table.
const TCHAR* const s_aszExtraPasses[P::MAX_EXTRA_PASS + 1] = {TNULL, "ExtraPassPassColor", "ExtraPassJelly"};

// Every TEV mode has a name; those marked false have no fragment in the pixel source, so a
// variant that uses one fails to compile.
struct TevModeFragment
{
	const TCHAR* m_szName;
	TBOOL m_bInSource;
};

// Indexed by the TEV mode byte of the pixel key, so the order is fixed by the mode numbers: entry
// 0 is PassOverride, entry 19 PassLerpColour2. Giving a mode marked false its fragment means
// adding the function to the pixel source and setting the flag here.
const TevModeFragment s_aTevModes[P::NUM_TEV_MODES] = {
	{"PassOverride", TTRUE},          {"PassModulate", TTRUE},        {"PassAdd", TTRUE},
	{"PassSustractive", TFALSE},      {"PassBlend", TFALSE},          {"PassAddHalf", TFALSE},
	{"PassShadow", TFALSE},           {"PassProjectedTex", TTRUE},    {"PassWindows", TFALSE},
	{"PassWindows2", TFALSE},         {"PassAddWriteAlpha", TTRUE},   {"PassWriteAlpha", TTRUE},
	{"PassAddAlpha", TTRUE},          {"PassSustractiveAlpha", TFALSE}, {"PassModulateAlpha", TTRUE},
	{"PassTexAlphaBlend", TTRUE},     {"PassOverrideZeroAlpha", TFALSE}, {"PassOverrideChan2", TTRUE},
	{"PassLerpColour", TTRUE},        {"PassLerpColour2", TTRUE},     {"PassWindowsProj", TFALSE},
	{"PassBlendWriteAlpha", TFALSE},  {"PassLerpConst", TTRUE},       {"PassLerpTex", TTRUE},
	{"PassLerpTexLM1", TTRUE},        {"PassLerpTexLM2", TTRUE},      {"PassAddAlphaLerp", TTRUE},
};

// Stands in for mode numbers outside the table, so that a bad mode shows up as a compile error and
// not as a read past the table's end.
const TCHAR* const UNKNOWN_FRAGMENT = "PassUnknown";

// The key bits of a selector value; a value outside the table codes as value 0.
TUINT32 Encode(const TUINT32* a_puiTable, TINT a_iHighest, TINT32 a_iValue)
{
	// The range test comes before the lookup, so a bad selector can't index outside the table. The
	// key then equals that of value 0 and selects the same program.
	return a_puiTable[(a_iValue >= 0 && a_iValue <= a_iHighest) ? a_iValue : 0];
}

} // namespace

// The reverse of Encode. With the row {0, 0x20, 0x40} and the word 0x11120, entry 0 matches
// nothing and is remembered as the fallback, then 0x20 hits and the result is 1. With neither bit
// in the word the fallback 0 is returned.
TINT ASkinShaderPrograms::DecodeShaderFlag(TUINT32 a_uiWord, TINT a_iHighest, const TUINT32* a_puiTable)
{
	TINT iZeroFlag = -1;
	for (TINT i = 0; i <= a_iHighest; i++) {
		// An entry of 0 can't match here, which is why it needs the separate test on the next
		// line.
		if (a_puiTable[i] & a_uiWord) return i;
		if (a_puiTable[i] == 0 && iZeroFlag < 0) iZeroFlag = i;
	}
	// The generator rows have no zero entry, so a vertex key must carry one bit of each row. An
	// empty key is reported here and read as generator 0.
	TASSERT(iZeroFlag >= 0);
	return iZeroFlag >= 0 ? iZeroFlag : 0;
}

// Each texture map adds one bit of its own row. Generators {0, 3, 0} give 0x1 | 0x100 | 0x400 =
// 0x501, and 0x8501 with fog.
TShaderCache::VertexKey ASkinShaderPrograms::MakeVertexKey(const DrawState& a_rState, TBOOL a_bFog)
{
	// The key starts zeroed because just word 0 is filled below; equal draw states must give equal
	// keys for the cache lookup to hit.
	TShaderCache::VertexKey oKey = {};
	for (TINT i = 0; i < NUM_TEXTURE_MAPS; i++)
		oKey.m_auiWords[0] |= Encode(s_aauiGenerator[i], MAX_GENERATOR, a_rState.m_aiGenerator[i]);
	if (a_bFog) oKey.m_auiWords[0] |= VERTEXKEY_FOG;
	return oKey;
}

// Modes and selectors go to separate parts of the key. Stages 0, 1, 2 on maps and coordinates 0,
// 1, 2 without lighting give the flags 0x20 | 0x100 | 0x1000 | 0x10000 = 0x11120; LIGHTING_LIGHT0
// on channel 0 makes that 0x211120.
TShaderCache::PixelKey ASkinShaderPrograms::MakePixelKey(const DrawState& a_rState, TINT a_iNumStages,
                                                         const TINT32* a_piTevModes, TBOOL a_bFog)
{
	TShaderCache::PixelKey oKey = {};
	// Modes are stored as bytes and 255 marks an unused pass, so 255 can't serve as a mode. Two
	// stages with modes 0 and 1 give the bytes 0, 1, 255, 255, 255. Entries of a_piTevModes past
	// the stage count are not read.
	for (TINT i = 0; i < 5; i++) oKey.m_auiPasses[i] = i < a_iNumStages ? TUINT8(a_piTevModes[i]) : TUINT8(STAGE_NOT_USED);
	TUINT32 uiFlags = Encode(s_auiExtraPass, MAX_EXTRA_PASS, a_rState.m_iExtraPass) |
	                  Encode(s_auiLighting0, MAX_LIGHTING, a_rState.m_iLighting0) |
	                  Encode(s_auiLighting1, MAX_LIGHTING, a_rState.m_iLighting1);
	// The selectors of all three stages go into the key, also those of stages that the stage count
	// leaves out. Draws that differ just there get separate keys.
	for (TINT i = 0; i < NUM_STAGES; i++) {
		uiFlags |= Encode(s_aauiCoordInput[i], MAX_COORD_INPUT, a_rState.m_aiCoordInput[i]) |
		           Encode(s_aauiTextureMap[i], MAX_TEXTURE_MAP, a_rState.m_aiTextureMap[i]) |
		           Encode(s_aauiColourChannel[i], MAX_COLOUR_CHANNEL, a_rState.m_aiColourChannel[i]);
	}
	if (a_bFog) uiFlags |= PIXELKEY_FOG;
	oKey.m_uiFlags = uiFlags;
	return oKey;
}

// Recovers the stage count from the mode bytes, since the key doesn't store it: 0, 1, 255, 255,
// 255 gives 2. Byte 0 is not looked at, so the result lies between 1 and 4.
TINT ASkinShaderPrograms::CountStages(const TShaderCache::PixelKey& a_rKey)
{
	TINT iStages = 1;
	for (TINT i = 1; i <= 3; i++) {
		// The last byte in use wins, so a gap counts as a stage: with bytes 0, 255, 2 the count is
		// 3 and pass 1 gets the unknown fragment. Modes therefore have to be filled without gaps.
		if (a_rKey.m_auiPasses[i] != STAGE_NOT_USED) iStages = i + 1;
	}
	return iStages;
}

// Gives a name also for modes that have no HLSL function; HasTevModeFragment tells the two apart
// before a compile is tried.
const TCHAR* ASkinShaderPrograms::GetTevModeFragment(TINT a_iTevMode)
{
	return (a_iTevMode >= 0 && a_iTevMode < NUM_TEV_MODES) ? s_aTevModes[a_iTevMode].m_szName : UNKNOWN_FRAGMENT;
}

TBOOL ASkinShaderPrograms::HasTevModeFragment(TINT a_iTevMode)
{
	return a_iTevMode >= 0 && a_iTevMode < NUM_TEV_MODES && s_aTevModes[a_iTevMode].m_bInSource;
}

// Fills NUM_VERTEX_MACROS entries: three generators, the fog factor and the end mark. The vertex
// source calls TexCoordGen0 and its siblings without defining them, so it compiles only with this
// list.
void ASkinShaderPrograms::MakeVertexMacros(const TShaderCache::VertexKey& a_rKey, D3D_SHADER_MACRO* a_pMacros)
{
	static const TCHAR* const s_aszSlots[NUM_TEXTURE_MAPS] = {"TexCoordGen0", "TexCoordGen1", "TexCoordGen2"};
	for (TINT i = 0; i < NUM_TEXTURE_MAPS; i++)
		a_pMacros[i] = {s_aszSlots[i], s_aszGenerators[DecodeShaderFlag(a_rKey.m_auiWords[0], MAX_GENERATOR,
		                                                                 s_aauiGenerator[i])]};
	// The fog factor rises with the view depth between fog start and end. Halfway it is 1 - 2^(-8
	// x 0.25) = 0.75, and at the end 1 - 2^-8, about 0.996. Without fog it is a constant 0.
	a_pMacros[3] = {"ComputeFogFactor",
	                (a_rKey.m_auiWords[0] & VERTEXKEY_FOG) ? "FogFactorExponentialSquared" : "FogFactorEmpty"};
	a_pMacros[4] = {TNULL, TNULL};
}

// Fills NUM_PIXEL_MACROS entries: four passes, two lighting channels, three colour, three texture
// and three coordinate slots, the fog and the end mark, 4 + 2 + 9 + 1 + 1 = 17. A new slot in the
// source needs an entry here and a larger count, as the caller's array has exactly that size.
void ASkinShaderPrograms::MakePixelMacros(const TShaderCache::PixelKey& a_rKey, D3D_SHADER_MACRO* a_pMacros)
{
	static const TCHAR* const s_aszPasses[4] = {"Pass0", "Pass1", "Pass2", "Pass3"};
	static const TCHAR* const s_aszColourSlots[NUM_STAGES] = {"TevColorPass0", "TevColorPass1", "TevColorPass2"};
	static const TCHAR* const s_aszTextureSlots[NUM_STAGES] = {"TevTexturePass0", "TevTexturePass1", "TevTexturePass2"};
	static const TCHAR* const s_aszCoordSlots[NUM_STAGES] = {"TevTexCoordPass0", "TevTexCoordPass1", "TevTexCoordPass2"};
	const TUINT32 uiFlags = a_rKey.m_uiFlags;
	const TINT iStages = CountStages(a_rKey);
	TINT iMacro = 0;
	// The passes have to come first in the list, because the extra pass below replaces entry 0.
	// Passes beyond the stage count become PassEmpty, which leaves the running result as it is.
	for (TINT i = 0; i < 4; i++)
		a_pMacros[iMacro++] = {s_aszPasses[i], i < iStages ? GetTevModeFragment(a_rKey.m_auiPasses[i]) : "PassEmpty"};
	const TINT iExtraPass = DecodeShaderFlag(uiFlags, MAX_EXTRA_PASS, s_auiExtraPass);
	if (iExtraPass != EXTRA_PASS_NONE) {
		TUINT32 uiNumTevStages = TUINT32(iStages);
		// An extra pass stands in for the whole TEV chain. With more than one stage, the later
		// passes would still work on its result.
		TASSERT(uiNumTevStages == 1);
		// Just the fragment changes. The TEV mode of pass 0 stays in the key, so two modes under
		// the same extra pass are still two variants.
		a_pMacros[0].Definition = s_aszExtraPasses[iExtraPass];
	}
	a_pMacros[iMacro++] = {"Lighting0", s_aszLighting[DecodeShaderFlag(uiFlags, MAX_LIGHTING, s_auiLighting0)]};
	a_pMacros[iMacro++] = {"Lighting1", s_aszLighting[DecodeShaderFlag(uiFlags, MAX_LIGHTING, s_auiLighting1)]};
	for (TINT i = 0; i < NUM_STAGES; i++)
		a_pMacros[iMacro++] = {s_aszColourSlots[i], s_aszColourChannels[DecodeShaderFlag(uiFlags, MAX_COLOUR_CHANNEL,
		                                                                                 s_aauiColourChannel[i])]};
	for (TINT i = 0; i < NUM_STAGES; i++)
		a_pMacros[iMacro++] = {s_aszTextureSlots[i],
		                       s_aszTextures[DecodeShaderFlag(uiFlags, MAX_TEXTURE_MAP, s_aauiTextureMap[i])]};
	for (TINT i = 0; i < NUM_STAGES; i++)
		a_pMacros[iMacro++] = {s_aszCoordSlots[i],
		                       s_aszCoordInputs[DecodeShaderFlag(uiFlags, MAX_COORD_INPUT, s_aauiCoordInput[i])]};
	// The same switch picks the fog factor in the vertex program, so both keys have to be made
	// with the same fog value. FogLinear blends the colour towards fogColor by that factor and
	// leaves alpha alone.
	a_pMacros[iMacro++] = {"ComputeFog", (uiFlags & PIXELKEY_FOG) ? "FogLinear" : "FogEmpty"};
	a_pMacros[iMacro] = {TNULL, TNULL};
}

// Returns the byte code as a blob that the caller releases, or null when the compile fails;
// BindVariants tests for that.
ID3DBlob* ASkinShaderPrograms::CompileVertexShader(const TShaderCache::VertexKey& a_rKey)
{
	D3D_SHADER_MACRO aMacros[NUM_VERTEX_MACROS];
	MakeVertexMacros(a_rKey, aMacros);
	return TRenderDX11::GetSingleton()->CompileShader(ms_szVertexSource, "main", "vs_4_0_level_9_3", aMacros);
}

// The byte code is needed because Direct3D checks the layout against the input signature of the
// vertex program. The key is not used: the variants share one VSIn and so one element list.
ID3D11InputLayout* ASkinShaderPrograms::CreateInputLayout(const TShaderCache::VertexKey&, ID3DBlob* a_pCode)
{
	// Starts as null so that a failed creation returns null to the caller, which then drops the
	// vertex shader as well.
	ID3D11InputLayout* pLayout = TNULL;
	TRenderDX11::GetSingleton()->GetDevice()->CreateInputLayout(ms_aInputLayout, NUM_LAYOUT_ELEMENTS,
	                                                            a_pCode->GetBufferPointer(), a_pCode->GetBufferSize(),
	                                                            &pLayout);
	return pLayout;
}

// The counterpart of CompileVertexShader, with the same ownership: the caller releases the blob
// and has to expect null, for example for a TEV mode without a fragment.
ID3DBlob* ASkinShaderPrograms::CompilePixelShader(const TShaderCache::PixelKey& a_rKey)
{
	D3D_SHADER_MACRO aMacros[NUM_PIXEL_MACROS];
	MakePixelMacros(a_rKey, aMacros);
	return TRenderDX11::GetSingleton()->CompileShader(ms_szPixelSource, "main", "ps_4_0", aMacros);
}
