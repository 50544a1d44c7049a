/*
 * Turns the state of one draw into two compact keys and turns a key back into a compiled program.
 * MakeVertexKey and MakePixelKey pack the state. When a program has to be built, the compile
 * callbacks unpack the key into a macro list, and the preprocessor swaps each slot name in a
 * source's main for a fragment function of the same signature. Programs are built from the key
 * alone, so whatever changes the generated code must be in the key, and packing and unpacking must
 * change together. The functions keep no state between calls, and fragment names here must match
 * the function names in the sources.
 */
#include "engine/Platform/DX11/TWorldShaderProgramsDX11.h"

#include "engine/Core/TDebug.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TVertexConstantsHLSL.h"

using namespace D3D11;

namespace Varen {

// Row-vector convention: the engine uploads its matrices unchanged, so mul(M, v) here is
// v x M of the engine.
const TCHAR* const TWorldShaderPrograms::ms_szVertexSource = TVERTEX_CONSTANTS_HLSL R"(

struct VSIn
{
	float3 pos : POSITION;
	float3 nrm : NORMAL;
	float3 col : COLOR;
	float2 uv0 : TEXCOORD0;
	float2 uv1 : TEXCOORD1;
};

struct VSOut
{
	float4 pos : SV_POSITION;
	float3 nrm : NORMAL;
	float4 col : COLOR0;
	float2 uv0 : TEXCOORD0;
	float2 uv1 : TEXCOORD1;
	float2 uv2 : TEXCOORD2;
	float2 uv3 : TEXCOORD3;
	float2 uv4 : TEXCOORD4;
	float fog : TEXCOORD5;
};

float2 Mtx2x4Tex0Idnt(float2 uv0, float2 uv1, float3 pos, float3 nrm) { return uv0; }
float2 Mtx2x4Tex1Idnt(float2 uv0, float2 uv1, float3 pos, float3 nrm) { return uv1; }
float2 Mtx2x4Tex0Mtx0(float2 uv0, float2 uv1, float3 pos, float3 nrm) { return mul(texMtx0, float4(uv0, 0.0, 1.0)).xy; }
float2 Mtx2x4Tex0Mtx1(float2 uv0, float2 uv1, float3 pos, float3 nrm) { return mul(texMtx1, float4(uv0, 0.0, 1.0)).xy; }
float2 Mtx2x4Tex0Mtx2(float2 uv0, float2 uv1, float3 pos, float3 nrm) { return mul(texMtx2, float4(uv0, 0.0, 1.0)).xy; }
float2 Mtx2x4Tex0Mtx3(float2 uv0, float2 uv1, float3 pos, float3 nrm) { return mul(texMtx3, float4(uv0, 0.0, 1.0)).xy; }
float2 Mtx2x4Tex1Mtx0(float2 uv0, float2 uv1, float3 pos, float3 nrm) { return mul(texMtx0, float4(uv1, 0.0, 1.0)).xy; }
float2 Mtx2x4Tex1Mtx1(float2 uv0, float2 uv1, float3 pos, float3 nrm) { return mul(texMtx1, float4(uv1, 0.0, 1.0)).xy; }
float2 Mtx2x4Tex1Mtx2(float2 uv0, float2 uv1, float3 pos, float3 nrm) { return mul(texMtx2, float4(uv1, 0.0, 1.0)).xy; }
float2 Mtx2x4Tex1Mtx3(float2 uv0, float2 uv1, float3 pos, float3 nrm) { return mul(texMtx3, float4(uv1, 0.0, 1.0)).xy; }
float2 Mtx2x4PosMtx0(float2 uv0, float2 uv1, float3 pos, float3 nrm) { return mul(texMtx0, float4(pos, 1.0)).xy; }
float2 Mtx2x4PosMtx1(float2 uv0, float2 uv1, float3 pos, float3 nrm) { return mul(texMtx1, float4(pos, 1.0)).xy; }
float2 Mtx3x4Tex0Mtx0(float2 uv0, float2 uv1, float3 pos, float3 nrm) { return mul(texMtx0, float4(uv0, 1.0, 1.0)).xy; }
// Projective: a perspective projector's q lands in w (1 for affine matrices).
float2 Mtx3x4PosMtx0(float2 uv0, float2 uv1, float3 pos, float3 nrm)
{
	float4 p = mul(texMtx0, float4(pos, 1.0));
	return p.xy / p.w;
}
float2 Mtx3x4PosMtx1(float2 uv0, float2 uv1, float3 pos, float3 nrm) { return mul(texMtx1, float4(pos, 1.0)).xy; }
float2 Mtx3x4PosMtx6(float2 uv0, float2 uv1, float3 pos, float3 nrm) { return mul(texMtx6, float4(pos, 1.0)).xy; }
float2 Mtx3x4NrmMtx7(float2 uv0, float2 uv1, float3 pos, float3 nrm) { return mul(texMtx7, float4(nrm, 1.0)).xy; }

float FogRatio(float4 pos)
{
	float z = mul(matWV, pos).z;
	return saturate((z - fogStartEnd.x) / (fogStartEnd.y - fogStartEnd.x));
}
float FogFactorEmpty(float4 pos) { return 0.0; }
float FogFactorLinear(float4 pos) { return FogRatio(pos); }
float FogFactorExponentialSquared(float4 pos)
{
	float e = FogRatio(pos);
	return saturate(1.0 - exp2(-8.0 * e * e));
}

VSOut main(VSIn i)
{
	VSOut o;
	float4 pos = float4(i.pos, 1.0);
	o.pos = mul(matWVP, pos);
	o.nrm = mul(matNorm, i.nrm);
	o.col = float4(i.col, 1.0);
	o.uv0 = TexCoordGen0(i.uv0, i.uv1, i.pos, i.nrm);
	o.uv1 = TexCoordGen1(i.uv0, i.uv1, i.pos, i.nrm);
	o.uv2 = TexCoordGen2(i.uv0, i.uv1, i.pos, i.nrm);
	o.uv3 = TexCoordGen3(i.uv0, i.uv1, i.pos, i.nrm);
	o.uv4 = TexCoordGen4(i.uv0, i.uv1, i.pos, i.nrm);
	o.fog = ComputeFogFactor(pos);
	return o;
}
)";

// prev is the running colour, r0-r2 the combiner registers; every fragment takes the pass's
// input colour and texture sample.
const TCHAR* const TWorldShaderPrograms::ms_szPixelSource = R"(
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
	float4 indTexMtx1 : packoffset(c18);
	float4 fogColor : packoffset(c22);
	float4 uScreenSize : packoffset(c26);
};

Texture2D texture0 : register(t0);
Texture2D texture1 : register(t1);
Texture2D texture2 : register(t2);
Texture2D texture3 : register(t3);
Texture2D texture4 : register(t4);
SamplerState sampler0 : register(s0);
SamplerState sampler1 : register(s1);
SamplerState sampler2 : register(s2);
SamplerState sampler3 : register(s3);
SamplerState sampler4 : register(s4);

struct PSIn
{
	float4 pos : SV_POSITION;
	float3 nrm : NORMAL;
	float4 col : COLOR0;
	float2 uv0 : TEXCOORD0;
	float2 uv1 : TEXCOORD1;
	float2 uv2 : TEXCOORD2;
	float2 uv3 : TEXCOORD3;
	float2 uv4 : TEXCOORD4;
	float fog : TEXCOORD5;
};

struct Tev
{
	float4 prev;
	float4 r0;
	float4 r1;
	float4 r2;
};

void PassEmpty(inout Tev t, float4 c, float4 tex) {}
void PassOverride(inout Tev t, float4 c, float4 tex)
{
	t.prev.rgb = saturate(tex.rgb * kColor0.rgb);
	t.prev.a = saturate(c.a * tex.a);
}
void PassModulate(inout Tev t, float4 c, float4 tex)
{
	t.prev.rgb = saturate(t.prev.rgb * tex.rgb);
	t.prev.a = saturate(c.a * tex.a);
}
void PassAdd(inout Tev t, float4 c, float4 tex) { t.prev = saturate(t.prev + tex); }
void PassSubtractive(inout Tev t, float4 c, float4 tex)
{
	t.prev.rgb = t.prev.rgb + tex.rgb;
	t.prev = saturate(t.prev);
}
void PassProjectedTex(inout Tev t, float4 c, float4 tex) { t.prev.a = tex.a; }
void PassWindows(inout Tev t, float4 c, float4 tex)
{
	t.prev.rgb = saturate(t.r1.rgb * tex.rgb);
	t.prev.a = saturate(tex.a);
}
void PassWindows2(inout Tev t, float4 c, float4 tex)
{
	t.prev.rgb = saturate(t.prev.rgb * tex.rgb);
	t.prev.a = saturate(tex.a > kColor3.a ? t.prev.a : 0.0);
}
void PassAddWriteAlpha(inout Tev t, float4 c, float4 tex)
{
	t.prev.rgb = saturate(t.prev.rgb + tex.rgb);
	t.prev.a = saturate(tex.a);
}
void PassWriteAlpha(inout Tev t, float4 c, float4 tex) { t.prev.a = tex.a; }
void PassAddAlpha(inout Tev t, float4 c, float4 tex) { t.prev = saturate(t.prev + tex); }
void PassSubtractiveAlpha(inout Tev t, float4 c, float4 tex)
{
	t.prev.rgb = saturate(t.prev.rgb + tex.rgb);
	t.prev.a = saturate(t.prev.a - tex.a);
}
void PassModulateAlpha(inout Tev t, float4 c, float4 tex) { t.prev = saturate(t.prev * tex); }
void PassLerpColour(inout Tev t, float4 c, float4 tex) { t.prev = saturate((1.0 - tex) * t.r0 + tex * t.r1); }
void PassLerpColour2(inout Tev t, float4 c, float4 tex)
{
	t.prev.rgb = saturate(kColor0.rgb + (1.0 - tex.rgb) * t.r0.rgb + tex.rgb * t.r1.rgb);
	t.prev.a = saturate((1.0 - tex.a) * t.r0.a + tex.a * t.r1.a);
}
void PassBlendWriteAlpha(inout Tev t, float4 c, float4 tex)
{
	t.prev.rgb = saturate((1.0 - tex.rgb) * t.prev.rgb + tex.rgb * kColor1.rgb);
	t.prev.a = saturate(tex.a * kColor1.a);
}
void PassLerpConst(inout Tev t, float4 c, float4 tex)
{
	t.prev.rgb = saturate((1.0 - t.r2.rgb) * t.prev.rgb + t.r2.rgb * kColor1.rgb);
	t.prev.a = saturate(t.prev.a > kColor1.a ? t.r2.a : 0.0);
}
void PassLerpTex(inout Tev t, float4 c, float4 tex)
{
	t.prev.rgb = saturate((1.0 - kColor3.rgb) * tex.rgb + kColor3.rgb * t.prev.rgb);
	t.r2.a = saturate(c.a * tex.a);
	t.prev.a = saturate((1.0 - kColor3.a) * t.r2.a + kColor3.a * t.prev.a);
}
void PassLerpTexLM1(inout Tev t, float4 c, float4 tex)
{
	t.r2 = saturate(float4(t.prev.rgb * tex.rgb, c.a * tex.a));
}
void PassLerpTexLM2(inout Tev t, float4 c, float4 tex)
{
	t.prev = saturate(float4(tex.rgb * t.prev.rgb, tex.a * c.a));
	t.prev = saturate((1.0 - kColor3) * t.prev + kColor3 * t.r2);
}
void ExtraPassWater(inout Tev t, float4 c, float4 tex) { t.prev.a = t.r2.a > tex.a ? t.prev.a : 0.0; }
void ExtraPassJelly0(inout Tev t, float4 c, float4 tex) { t.prev = t.r2; }
void ExtraPassJelly1(inout Tev t, float4 c, float4 tex) { t.prev = float4(0.0, 0.0, 0.0, tex.a); }

float4 LightingMatRegNoLigth(float4 vertexColour) { return chanMatColor0; }
float4 LightingMatVtxNoLight(float4 vertexColour) { return float4(vertexColour.rgb, 1.0); }

void FogEmpty(inout Tev t, float fog) {}
void FogLinear(inout Tev t, float fog) { t.prev.rgb = (1.0 - fog) * t.prev.rgb + fog * fogColor.rgb; }

float4 IndirectLookupEmpty(float2 uv0, float2 uv1, float2 screenUV) { return texture0.Sample(sampler0, uv0); }
float4 IndirectLookupWaterPass2(float2 uv0, float2 uv1, float2 screenUV)
{
	float s = indTexMtx1.x * indTexMtx1.y;
	float2 offset = float2(0.0, texture1.Sample(sampler1, uv1).y - 0.5) * s;
	return texture0.Sample(sampler0, screenUV + offset);
}

float4 main(PSIn i) : SV_TARGET
{
	Tev t;
	t.prev = float4(0.0, 0.0, 0.0, 0.0);
	t.r0 = tevReg0;
	t.r1 = tevReg1;
	t.r2 = tevReg2;
	float4 c = Lighting0(i.col);
	float2 screenUV = i.pos.xy / uScreenSize.xy;
	Pass0(t, c, IndirectLookup0(i.uv0, i.uv1, screenUV));
	Pass1(t, c, texture1.Sample(sampler1, i.uv1));
	Pass2(t, c, texture2.Sample(sampler2, i.uv2));
	Pass3(t, c, texture3.Sample(sampler3, i.uv3));
	Pass4(t, c, texture4.Sample(sampler4, i.uv4));
	if (alphaTest.x > 0.0 && t.prev.a < alphaTest.y)
		discard;
	ComputeFog(t, i.fog);
	return t.prev;
}
)";

// Mirrors VSIn in the vertex source: semantic names and indexes must agree, and the order is the
// order of the data in a vertex. The appended offsets are 0, 12, 24, 36 and 44, and the last pair
// ends at 52 bytes, which is VERTEX_SIZE; a change of format here must change that constant too.
const D3D11_INPUT_ELEMENT_DESC TWorldShaderPrograms::ms_aInputLayout[NUM_LAYOUT_ELEMENTS] = {
	{"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
	{"NORMAL", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
	{"COLOR", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
	{"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
	{"TEXCOORD", 1, DXGI_FORMAT_R32G32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0},
};

namespace {

// Indexed by texture-coordinate source, so the order is fixed by the TEXCOORD_ values and by the
// key bits derived from them. Within a group the matrix number is added to the group's first
// source: TEXCOORD_UV0_MTX0 is 2, so UV0 through matrix 3 is source 5.
const TCHAR* const s_aszTexCoordFragments[TWorldShaderPrograms::NUM_TEXCOORD_SOURCES] = {
	"Mtx2x4Tex0Idnt", "Mtx2x4Tex1Idnt", "Mtx2x4Tex0Mtx0", "Mtx2x4Tex0Mtx1", "Mtx2x4Tex0Mtx2", "Mtx2x4Tex0Mtx3",
	"Mtx2x4Tex1Mtx0", "Mtx2x4Tex1Mtx1", "Mtx2x4Tex1Mtx2", "Mtx2x4Tex1Mtx3", "Mtx2x4PosMtx0",  "Mtx2x4PosMtx1",
	"Mtx3x4Tex0Mtx0", "Mtx3x4PosMtx0",  "Mtx3x4PosMtx1",  "Mtx3x4PosMtx6",  "Mtx3x4NrmMtx7",
};

// Every blend type has a fragment name; the types marked false have no fragment in the pixel
// source, so a program that uses one fails to compile.
struct BlendTypeFragment
{
	// Goes into the macro as it is, whether or not the source defines such a function.
	const TCHAR* m_szName;
	// Kept by hand in step with the Pass functions of the pixel source. The macro builder doesn't
	// look at it; HasBlendTypeFragment is what reports it.
	TBOOL m_bInSource;
};

// Indexed by blend type, in the order of the MULTIPASSBLENDTYPE_ values. The same number is stored
// as a byte in the pixel key, so the table must stay shorter than 255, the mark of an unused pass.
const BlendTypeFragment s_aBlendTypeFragments[TWorldShaderPrograms::NUM_MULTIPASSBLENDTYPES] = {
	{"PassOverride", TTRUE},         {"PassModulate", TTRUE},          {"PassAdd", TTRUE},
	{"PassSubtractive", TTRUE},      {"PassBlend", TFALSE},            {"PassAddHalf", TFALSE},
	{"PassShadow", TFALSE},          {"PassProjectedTex", TTRUE},      {"PassWindows", TTRUE},
	{"PassWindows2", TTRUE},         {"PassAddWriteAlpha", TTRUE},     {"PassWriteAlpha", TTRUE},
	{"PassAddAlpha", TTRUE},         {"PassSubtractiveAlpha", TTRUE},  {"PassModulateAlpha", TTRUE},
	{"PassTexAlphaBlend", TFALSE},   {"PassOverrideZeroAlpha", TFALSE}, {"PassOverrideChan2", TFALSE},
	{"PassLerpColour", TTRUE},       {"PassLerpColour2", TTRUE},       {"PassWindowsProj", TFALSE},
	{"PassBlendWriteAlpha", TTRUE},  {"PassLerpConst", TTRUE},         {"PassLerpTex", TTRUE},
	{"PassLerpTexLM1", TTRUE},       {"PassLerpTexLM2", TTRUE},        {"PassAddAlphaLerp", TFALSE},
};

// Stages 0, 2 and 4 code into the low half of their word, 1 and 3 into the high half.
TBOOL IsHighHalf(TINT a_iStage)
{
	return (a_iStage & 1) != 0;
}

// The source whose code is zero for the stage: the untransformed UV0 for stages 0, 2 and 4, the
// untransformed UV1 for stages 1 and 3. A zeroed half word therefore decodes to a valid source.
TINT DefaultSource(TINT a_iStage)
{
	return IsHighHalf(a_iStage) ? TWorldShaderPrograms::TEXCOORD_UV1 : TWorldShaderPrograms::TEXCOORD_UV0;
}

} // namespace

// Gives a source one bit inside the stage's half of the word, or no bit if it is the stage's
// default. Two stages can then share a word by a plain OR. Source 13 becomes 0x1000 for stage 0
// and 0x10000000 for stage 1.
TUINT32 TWorldShaderPrograms::EncodeTexCoordSource(TINT a_iStage, TINT a_iSource)
{
	TASSERT(a_iSource >= 0 && a_iSource < NUM_TEXCOORD_SOURCES);
	// The range is tested again so that a bad source still gives a well-formed code. Source 17 on
	// stage 0 would otherwise set bit 16, which belongs to the other stage of the word, and on
	// stage 1 it would shift by 32, which is undefined.
	if (a_iSource < 0 || a_iSource >= NUM_TEXCOORD_SOURCES)
		a_iSource = DefaultSource(a_iStage);
	// Sources 1 to 16 take bits 0 to 15, which fills the low half exactly; an 18th source would
	// not fit.
	if (!IsHighHalf(a_iStage))
		return a_iSource == 0 ? 0 : 1u << (a_iSource - 1);
	// UV1 is the default in the high half, so here source 1, not source 0, has the zero code.
	if (a_iSource == 1)
		return 0;
	// Source 0 takes bit 16, the place source 1 would have had by the formula; sources 2 to 16
	// follow on bits 17 to 31.
	return a_iSource == 0 ? 0x10000u : 1u << (a_iSource + 15);
}

// Inverts the encoding by trying each source's code against the word, so the bit layout is written
// down in one place. If several bits of the half are set, the lowest source wins.
TINT TWorldShaderPrograms::DecodeTexCoordSource(TINT a_iStage, TUINT32 a_uiWord)
{
	// Drops the other stage's bits, and for word 2 the memory and fog flags, which would otherwise
	// be matched as sources.
	const TUINT32 uiHalf = a_uiWord & (IsHighHalf(a_iStage) ? 0xFFFF0000u : 0x0000FFFFu);
	for (TINT iSource = 0; iSource < NUM_TEXCOORD_SOURCES; iSource++)
	{
		if (EncodeTexCoordSource(a_iStage, iSource) & uiHalf)
			return iSource;
	}
	// The default source has the code 0 and can't match in the loop, so an empty half ends here.
	return DefaultSource(a_iStage);
}

// Two stages go into each of the first two words. With source 15 on stage 0 and source 0 on stage
// 1, word 0 is 0x4000 | 0x10000 = 0x14000.
TShaderCache::VertexKey TWorldShaderPrograms::MakeVertexKey(const DrawState& a_rState)
{
	const TINT32* piGen = a_rState.m_aiTexCoordGen;
	TShaderCache::VertexKey oKey;
	oKey.m_auiWords[0] = EncodeTexCoordSource(0, piGen[0]) | EncodeTexCoordSource(1, piGen[1]);
	oKey.m_auiWords[1] = EncodeTexCoordSource(2, piGen[2]) | EncodeTexCoordSource(3, piGen[3]);
	// Stage 4 has no partner, which leaves the high half of this word free for the flags below.
	oKey.m_auiWords[2] = EncodeTexCoordSource(4, piGen[4]);
	// Separates draws from memory from draws out of a vertex buffer in the key; neither the macros
	// nor the input layout depend on this bit.
	if (a_rState.m_bVerticesFromMemory)
		oKey.m_auiWords[2] |= VERTEXKEY_FROM_MEMORY;
	if (a_rState.m_bFog)
		oKey.m_auiWords[2] |= VERTEXKEY_FOG;
	return oKey;
}

// Takes off one stage at most, however many two-stage types there are: three stages with a LERPTEX
// among them give 2. The blend types are read for the first MAX_PASSES stages at most, so a count
// of 6 doesn't run past a five-entry array.
TINT TWorldShaderPrograms::CountPixelStages(TINT a_iNumTevStages, const TINT32* a_piBlendTypes)
{
	for (TINT i = 0; i < a_iNumTevStages && i < MAX_PASSES; i++)
	{
		if (a_piBlendTypes[i] == MULTIPASSBLENDTYPE_LERPTEX || a_piBlendTypes[i] == MULTIPASSBLENDTYPE_LERPTEXLM2)
			return a_iNumTevStages - 1;
	}
	return a_iNumTevStages;
}

// Needs a readable blend type for each of the first five stages below the stage count; later
// entries aren't read.
TShaderCache::PixelKey TWorldShaderPrograms::MakePixelKey(const DrawState& a_rState, const TINT32* a_piBlendTypes)
{
	TShaderCache::PixelKey oKey;
	// Type 0 is a real blend type (OVERRIDE), so an unused pass is marked with 255 instead of
	// zero.
	for (TINT i = 0; i < MAX_PASSES; i++)
		oKey.m_auiPasses[i] = i < a_rState.m_iNumTevStages ? TUINT8(a_piBlendTypes[i]) : TUINT8(PASS_NOT_USED);
	oKey.m_uiFlags = 0;
	if (a_rState.m_iLightingMode == 1)
		oKey.m_uiFlags |= PIXELKEY_VERTEX_LIGHTING;
	// Mode n sets bit n, so mode 3 gives 0x8. Modes 1 to 5 fill the gap between the lighting bit 0
	// and the fog bit 6; any other mode sets nothing and leaves the ordinary passes in place.
	if (a_rState.m_iExtraPassMode >= 1 && a_rState.m_iExtraPassMode <= 5)
		oKey.m_uiFlags |= 1u << a_rState.m_iExtraPassMode;
	if (a_rState.m_bFog)
		oKey.m_uiFlags |= PIXELKEY_FOG;
	return oKey;
}

const TCHAR* TWorldShaderPrograms::GetTexCoordFragment(TINT a_iSource)
{
	return (a_iSource >= 0 && a_iSource < NUM_TEXCOORD_SOURCES) ? s_aszTexCoordFragments[a_iSource] : TNULL;
}

// Also returns the name of a type that has no function in the pixel source; null means that the
// number is outside the table. Use HasBlendTypeFragment to tell whether a type can be compiled.
const TCHAR* TWorldShaderPrograms::GetBlendTypeFragment(TINT a_iBlendType)
{
	return (a_iBlendType >= 0 && a_iBlendType < NUM_MULTIPASSBLENDTYPES) ? s_aBlendTypeFragments[a_iBlendType].m_szName
	                                                                      : TNULL;
}

TBOOL TWorldShaderPrograms::HasBlendTypeFragment(TINT a_iBlendType)
{
	// The null test comes first because it is also the range check for the table access after it.
	return GetBlendTypeFragment(a_iBlendType) != TNULL && s_aBlendTypeFragments[a_iBlendType].m_bInSource;
}

// Fills NUM_VERTEX_MACROS entries: five coordinate slots, the fog slot and the end mark. The
// caller's array must hold them all.
void TWorldShaderPrograms::MakeVertexMacros(const TShaderCache::VertexKey& a_rKey, D3D_SHADER_MACRO* a_pMacros)
{
	static const TCHAR* const s_aszSlots[MAX_PASSES] = {"TexCoordGen0", "TexCoordGen1", "TexCoordGen2", "TexCoordGen3",
	                                                    "TexCoordGen4"};
	// Must match the way MakeVertexKey spreads the stages over the words.
	static constexpr TINT s_aiWordOfStage[MAX_PASSES] = {0, 0, 1, 1, 2};
	for (TINT iStage = 0; iStage < MAX_PASSES; iStage++)
	{
		TINT iSource = DecodeTexCoordSource(iStage, a_rKey.m_auiWords[s_aiWordOfStage[iStage]]);
		a_pMacros[iStage] = {s_aszSlots[iStage], GetTexCoordFragment(iSource)};
	}
	// The fog flag selects the squared exponential curve. Halfway between fog start and end the
	// ratio is 0.5 and the factor is 1 - 2^-2 = 0.75; at the end it is 1 - 2^-8, about 0.996, so
	// fog never quite covers the colour.
	a_pMacros[5] = {"ComputeFogFactor",
	                (a_rKey.m_auiWords[2] & VERTEXKEY_FOG) ? "FogFactorExponentialSquared" : "FogFactorEmpty"};
	a_pMacros[6] = {TNULL, TNULL};
}

// Fills NUM_PIXEL_MACROS entries in three steps: neutral defaults, then the passes of the key,
// then the flags. The order matters, because the extra pass modes replace fragments that the
// passes have just set.
void TWorldShaderPrograms::MakePixelMacros(const TShaderCache::PixelKey& a_rKey, D3D_SHADER_MACRO* a_pMacros)
{
	enum { PASS0, PASS1, PASS2, PASS3, PASS4, LIGHTING, FOG, INDIRECT, END };
	// The source's main calls every slot, used or not, so each name needs a definition; PassEmpty
	// leaves the running colour alone.
	a_pMacros[PASS0] = {"Pass0", "PassEmpty"};
	a_pMacros[PASS1] = {"Pass1", "PassEmpty"};
	a_pMacros[PASS2] = {"Pass2", "PassEmpty"};
	a_pMacros[PASS3] = {"Pass3", "PassEmpty"};
	a_pMacros[PASS4] = {"Pass4", "PassEmpty"};
	a_pMacros[LIGHTING] = {"Lighting0", "LightingMatRegNoLigth"};
	a_pMacros[FOG] = {"ComputeFog", "FogEmpty"};
	a_pMacros[INDIRECT] = {"IndirectLookup0", "IndirectLookupEmpty"};
	a_pMacros[END] = {TNULL, TNULL};

	TINT iNumPasses = 0;
	// Counts up to the last used pass, not the number of used ones. Passes must be contiguous from
	// 0: an unused pass below a used one looks up type 255 and gets the unknown name.
	for (TINT i = 0; i < MAX_PASSES; i++)
	{
		if (a_rKey.m_auiPasses[i] != PASS_NOT_USED)
			iNumPasses = i + 1;
	}
	// A type outside the table names no fragment at all, which fails the compile as a type
	// without a fragment does.
	static const TCHAR* const s_szUnknownType = "PassUnknown";
	// Pass 0 is looked up even when the key has no passes. Such a key gets the unknown name and
	// can't compile, unless extra pass mode 4 or 5 replaces this slot below.
	const TCHAR* szPass0 = GetBlendTypeFragment(a_rKey.m_auiPasses[0]);
	a_pMacros[PASS0].Definition = szPass0 != TNULL ? szPass0 : s_szUnknownType;
	for (TINT i = 1; i < iNumPasses; i++)
	{
		const TCHAR* szPass = GetBlendTypeFragment(a_rKey.m_auiPasses[i]);
		a_pMacros[PASS0 + i].Definition = szPass != TNULL ? szPass : s_szUnknownType;
	}

	const TUINT32 uiFlags = a_rKey.m_uiFlags;
	// Mode 1 puts an alpha comparison in place of the second pass's blend type: alpha survives
	// where the alpha of tevReg2 exceeds that of texture 1, and becomes 0 elsewhere. It expects
	// exactly two passes, since a third would run after the comparison.
	if (uiFlags & (1u << 1))
	{
		TINT numTevStages = iNumPasses;
		TASSERT(numTevStages == 2);
		a_pMacros[PASS1].Definition = "ExtraPassWater";
	}
	// Modes 2 and 3 share a lookup that changes where pass 0 samples, not how it blends. Texture 0
	// is read at the pixel's screen position, shifted vertically by texture 1: a sample of 0.5
	// shifts nothing, 0.75 shifts by a quarter of the scale held in indTexMtx1.
	if (uiFlags & ((1u << 2) | (1u << 3)))
		a_pMacros[INDIRECT].Definition = "IndirectLookupWaterPass2";
	// Starts the running colour from tevReg2 and ignores the texture of stage 0.
	if (uiFlags & (1u << 4))
		a_pMacros[PASS0].Definition = "ExtraPassJelly0";
	// Starts from black with the texture's alpha, so the colour comes from later passes, if there
	// are any.
	if (uiFlags & (1u << 5))
		a_pMacros[PASS0].Definition = "ExtraPassJelly1";
	// Without the flag the input colour is the material register chanMatColor0; with it, the
	// vertex colour with alpha 1.
	if (uiFlags & PIXELKEY_VERTEX_LIGHTING)
		a_pMacros[LIGHTING].Definition = "LightingMatVtxNoLight";
	// The pixel side mixes linearly towards the fog colour by the factor the vertex program
	// computed, so the vertex key needs its fog flag as well; without it the factor is 0 and no
	// fog shows. Both keys take theirs from the same m_bFog.
	if (uiFlags & PIXELKEY_FOG)
		a_pMacros[FOG].Definition = "FogLinear";
}

// The matrix fragments for texture coordinates set w to 1, so the offset is added to the
// coordinate: (0.25, 0.5) moved by (0.5, 0) becomes (0.75, 0.5).
TMatrix44 TWorldShaderPrograms::Translation(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ)
{
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	oMatrix.SetTranslation(TVector4(a_fX, a_fY, a_fZ, 1.0f));
	return oMatrix;
}

// The macro array lives on the stack and serves just this call; the strings it points to are
// static.
ID3DBlob* TWorldShaderPrograms::CompileVertexProgram(const TShaderCache::VertexKey& a_rKey)
{
	D3D_SHADER_MACRO aMacros[NUM_VERTEX_MACROS];
	MakeVertexMacros(a_rKey, aMacros);
	return TRenderDX11::GetSingleton()->CompileShader(ms_szVertexSource, "main", "vs_4_0_level_9_3", aMacros);
}

ID3DBlob* TWorldShaderPrograms::CompilePixelProgram(const TShaderCache::PixelKey& a_rKey)
{
	D3D_SHADER_MACRO aMacros[NUM_PIXEL_MACROS];
	MakePixelMacros(a_rKey, aMacros);
	return TRenderDX11::GetSingleton()->CompileShader(ms_szPixelSource, "main", "ps_4_0", aMacros);
}

// Direct3D checks the element list against the input signature in the compiled vertex program, so
// a_pCode must be a non-null vertex blob. One layout fits every key because all vertex programs
// share VSIn.
ID3D11InputLayout* TWorldShaderPrograms::CreateInputLayout(const TShaderCache::VertexKey&, ID3DBlob* a_pCode)
{
	// Starts as null so that a failed creation returns null to the caller.
	ID3D11InputLayout* pLayout = TNULL;
	TRenderDX11::GetSingleton()->GetDevice()->CreateInputLayout(ms_aInputLayout, NUM_LAYOUT_ELEMENTS,
	                                                            a_pCode->GetBufferPointer(), a_pCode->GetBufferSize(),
	                                                            &pLayout);
	return pLayout;
}

} // namespace Varen
