/*
 * Copies decoded YUV pictures into three alpha-only textures and compiles the programs that turn
 * them into RGB on the GPU. Upload drives the textures: it goes through Create when the picture's
 * size differs from the stored one, and Create begins with Destroy, so the views and the size
 * change together. The compiled code is kept apart from the AMoviePlanes objects, shared by the
 * whole process: GetMovieProgramCode fills it on request and ReleaseMovieProgramCode empties it.
 */
#include "game/Movie/AMoviePlanes.h"

#include "engine/Core/TDebug.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "platform/movie/TheoraPlay.h"

using namespace D3D11;
using Varen::TRenderDX11;

namespace {

// BT.601 studio-range YUV to RGB; each plane is read from the alpha channel.
const TCHAR* const s_szYUVToRGBPixelShader = R"(
Texture2D YTexture : register(t0);
Texture2D UTexture : register(t1);
Texture2D VTexture : register(t2);
SamplerState YSampler : register(s0);
SamplerState USampler : register(s1);
SamplerState VSampler : register(s2);
static const float3 offset = float3(-0.0625, -0.5, -0.5);
static const float3 Rcoeff = float3(1.164, 0.000, 1.596);
static const float3 Gcoeff = float3(1.164, -0.391, -0.813);
static const float3 Bcoeff = float3(1.164, 2.018, 0.000);
struct PSIn { float4 pos : SV_POSITION; float2 uv : TEXCOORD0; };
float4 main(PSIn i) : SV_TARGET
{
	float3 yuv;
	yuv.x = YTexture.Sample(YSampler, i.uv).a;
	yuv.y = UTexture.Sample(USampler, i.uv).a;
	yuv.z = VTexture.Sample(VSampler, i.uv).a;
	yuv += offset;
	return float4(dot(yuv, Rcoeff), dot(yuv, Gcoeff), dot(yuv, Bcoeff), 1.0);
}
)";

// The full-screen quad: clip-space corners, the top left reading texel (0, 0).
const TCHAR* const s_szScreenVertexShader = R"(
struct VSOut { float4 pos : SV_POSITION; float2 uv : TEXCOORD0; };
VSOut main(float2 pos : POSITION)
{
	VSOut o;
	o.pos = float4(pos, 0.0, 1.0);
	o.uv = float2(pos.x * 0.5 + 0.5, pos.y * -0.5 + 0.5);
	return o;
}
)";

// The XUI element's quad under the world-view-projection matrix.
const TCHAR* const s_szElementVertexShader = R"(
cbuffer MovieConstants : register(b0)
{
	float4x4 matWVP : packoffset(c0);
};
struct VSOut { float4 pos : SV_POSITION; float2 uv : TEXCOORD0; };
VSOut main(float4 ObjPos : POSITION, float2 uv : TEXCOORD)
{
	VSOut o;
	o.pos = mul(matWVP, ObjPos);
	o.uv = uv;
	return o;
}
)";

struct MovieProgramSource
{
	const TCHAR* m_szSource;
	const TCHAR* m_szProfile;
};

// Indexed by AMovieProgram, so the rows must keep that enum's order.
const MovieProgramSource s_aMovieProgramSources[MOVIE_PROGRAM_COUNT] = {
    {s_szYUVToRGBPixelShader, "ps_4_0_level_9_3"},
    {s_szScreenVertexShader, "vs_4_0_level_9_3"},
    {s_szElementVertexShader, "vs_4_0_level_9_3"},
};

// Holds one reference for each compiled program; null until a request for it succeeds.
ID3DBlob* s_apMovieProgramCode[MOVIE_PROGRAM_COUNT] = {};
TUINT32 s_uiMovieProgramCompiles = 0;

} // namespace

AMoviePlanes::AMoviePlanes() : m_apViews{}, m_uiWidth(0), m_uiHeight(0)
{
}

// Leaves either all three planes and their size, or no plane and a size of 0 × 0, so that the next
// Upload tries again after a failure. A side below 2 is refused because its chroma half would be
// 0.
void AMoviePlanes::Create(TUINT32 a_uiWidth, TUINT32 a_uiHeight)
{
	Destroy();
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	if (pRender == TNULL || a_uiWidth < 2 || a_uiHeight < 2) return;
	// The halves round down: a 321 × 241 picture gets chroma planes of 160 × 120.
	const TUINT32 auiWidths[PLANE_COUNT] = {a_uiWidth, a_uiWidth >> 1, a_uiWidth >> 1};
	const TUINT32 auiHeights[PLANE_COUNT] = {a_uiHeight, a_uiHeight >> 1, a_uiHeight >> 1};
	for (TUINT32 i = 0; i < PLANE_COUNT; i++) {
		m_apViews[i] = pRender->CreateTexture(auiWidths[i], auiHeights[i], DXGI_FORMAT_A8_UNORM, TNULL, 0,
		                                      D3D11_USAGE_DYNAMIC, D3D11_CPU_ACCESS_WRITE, 1);
		if (m_apViews[i] == TNULL) {
			Destroy();
			return;
		}
	}
	m_uiWidth = a_uiWidth;
	m_uiHeight = a_uiHeight;
}

void AMoviePlanes::Destroy()
{
	for (ID3D11ShaderResourceView*& rpView : m_apViews) TRenderDX11::ReleaseAndClear(rpView);
	m_uiWidth = 0;
	m_uiHeight = 0;
}

TBOOL AMoviePlanes::Upload(const THEORAPLAY_VideoFrame& a_rFrame)
{
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	if (pRender == TNULL) return TFALSE;
	if (a_rFrame.width != m_uiWidth || a_rFrame.height != m_uiHeight) Create(a_rFrame.width, a_rFrame.height);
	// Y stands for all three, since Create never leaves only some of them.
	if (m_apViews[PLANE_Y] == TNULL) return TFALSE;
	// The planes lie one after another without padding: at 640 × 360, U starts at byte 230400 and
	// V, 57600 bytes later, at 288000.
	const TUINT32 uiLumaSize = m_uiWidth * m_uiHeight;
	const TUINT32 uiChromaWidth = m_uiWidth >> 1;
	const TUINT32 uiChromaSize = uiChromaWidth * (m_uiHeight >> 1);
	const TUINT8* pPixels = a_rFrame.pixels;
	pRender->UpdateTexture(m_apViews[PLANE_Y], uiLumaSize, pPixels, m_uiWidth);
	pRender->UpdateTexture(m_apViews[PLANE_U], uiChromaSize, pPixels + uiLumaSize, uiChromaWidth);
	pRender->UpdateTexture(m_apViews[PLANE_V], uiChromaSize, pPixels + uiLumaSize + uiChromaSize, uiChromaWidth);
	return TTRUE;
}

ID3DBlob* GetMovieProgramCode(AMovieProgram a_eProgram)
{
	TASSERT(a_eProgram >= 0 && a_eProgram < MOVIE_PROGRAM_COUNT);
	if (a_eProgram < 0 || a_eProgram >= MOVIE_PROGRAM_COUNT) return TNULL;
	ID3DBlob*& rpCode = s_apMovieProgramCode[a_eProgram];
	if (rpCode != TNULL) return rpCode;
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	if (pRender == TNULL) return TNULL;
	const MovieProgramSource& rSource = s_aMovieProgramSources[a_eProgram];
	// Counted before the result is known, so a failed compile counts too. A null result is not
	// remembered as a failure: the next request compiles again.
	s_uiMovieProgramCompiles++;
	rpCode = pRender->CompileShader(rSource.m_szSource, "main", rSource.m_szProfile, TNULL);
	return rpCode;
}

// Shader objects already made from the code do not need it any longer. The cleared pointers make a
// later request compile afresh.
void ReleaseMovieProgramCode()
{
	for (ID3DBlob*& rpCode : s_apMovieProgramCode) {
		if (rpCode != TNULL) rpCode->Release();
		rpCode = TNULL;
	}
}

TUINT32 GetMovieProgramCompileCount()
{
	return s_uiMovieProgramCompiles;
}
