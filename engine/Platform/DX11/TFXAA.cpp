/*
 * Smooths jagged edges in a finished picture with one full-screen shader pass, then copies the
 * result to the target the caller had bound. The constructor compiles the shader and has
 * CreateTargets make a single display-sized texture with two views, one to draw into and one to
 * sample from. Render uses them in turn, as target in the first pass and as source in the second,
 * and must never have both bound at once. If the render target view could not be made, Render does
 * nothing.
 */
#include "engine/Platform/DX11/TFXAA.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TVector4.h"
#include "engine/Platform/DX11/TRenderDX11.h"

using namespace D3D11;

namespace Varen {

namespace {

// Edge threshold 1/8 of the local maximum (no absolute minimum), full subpixel blending, and
// an end search of up to 8 steps whose stride grows away from the pixel.
const TCHAR* const s_szFXAAPS = R"(
cbuffer FXAAConstants : register(b0)
{
	float4 g_screenSizePixels : packoffset(c26);
};
Texture2D texture0 : register(t0);
SamplerState sampler0 : register(s0);
struct PS_IN { float4 pos : SV_POSITION; float2 uv : TEXCOORD0; };

static const float EDGE_THRESHOLD = 0.125;
static const float EDGE_THRESHOLD_MIN = 0.0;
static const float SUBPIXEL_QUALITY = 1.0;
static const int SEARCH_STEPS = 8;

float LumaAt(float2 uv) { return texture0.SampleLevel(sampler0, uv, 0.0).g; }

float SearchStride(int step)
{
	if (step < 2) return 1.0 + 0.5 * float(step);
	if (step < 6) return 2.0;
	return step == 6 ? 4.0 : 8.0;
}

float4 main(PS_IN i) : SV_TARGET
{
	float2 texel = 1.0 / g_screenSizePixels.xy;
	float2 uv = i.uv;
	float4 centre = texture0.SampleLevel(sampler0, uv, 0.0);
	float lumaM = centre.g;
	float lumaN = LumaAt(uv + float2(0.0, -texel.y));
	float lumaS = LumaAt(uv + float2(0.0, texel.y));
	float lumaW = LumaAt(uv + float2(-texel.x, 0.0));
	float lumaE = LumaAt(uv + float2(texel.x, 0.0));
	float lumaMax = max(lumaM, max(max(lumaN, lumaS), max(lumaW, lumaE)));
	float lumaMin = min(lumaM, min(min(lumaN, lumaS), min(lumaW, lumaE)));
	float range = lumaMax - lumaMin;
	if (range <= max(EDGE_THRESHOLD_MIN, lumaMax * EDGE_THRESHOLD))
		return centre;

	float lumaNW = LumaAt(uv + float2(-texel.x, -texel.y));
	float lumaNE = LumaAt(uv + float2(texel.x, -texel.y));
	float lumaSW = LumaAt(uv + float2(-texel.x, texel.y));
	float lumaSE = LumaAt(uv + float2(texel.x, texel.y));

	// How much the pixel stands out from its neighbourhood: thin features blend more.
	float neighbourhood = (2.0 * (lumaN + lumaS + lumaW + lumaE) + lumaNW + lumaNE + lumaSW + lumaSE) / 12.0;
	float subpixel = smoothstep(0.0, 1.0, saturate(abs(neighbourhood - lumaM) / range));
	subpixel = subpixel * subpixel * SUBPIXEL_QUALITY * 0.75;

	// A horizontal edge changes luma from row to row.
	float changeAcrossRows = abs(lumaNW + lumaNE - 2.0 * lumaN) + 2.0 * abs(lumaW + lumaE - 2.0 * lumaM) +
	                         abs(lumaSW + lumaSE - 2.0 * lumaS);
	float changeAcrossColumns = abs(lumaNW + lumaSW - 2.0 * lumaW) + 2.0 * abs(lumaN + lumaS - 2.0 * lumaM) +
	                            abs(lumaNE + lumaSE - 2.0 * lumaE);
	bool horizontal = changeAcrossRows >= changeAcrossColumns;

	// The side of the pixel the edge lies on, and the luma along the edge line.
	float lumaBefore = horizontal ? lumaN : lumaW;
	float lumaAfter = horizontal ? lumaS : lumaE;
	float gradientBefore = lumaBefore - lumaM;
	float gradientAfter = lumaAfter - lumaM;
	bool before = abs(gradientBefore) >= abs(gradientAfter);
	float gradientLimit = 0.25 * max(abs(gradientBefore), abs(gradientAfter));
	float across = horizontal ? texel.y : texel.x;
	float lumaEdge;
	if (before)
	{
		across = -across;
		lumaEdge = 0.5 * (lumaBefore + lumaM);
	}
	else
	{
		lumaEdge = 0.5 * (lumaAfter + lumaM);
	}
	float2 edgeUV = uv + (horizontal ? float2(0.0, 0.5 * across) : float2(0.5 * across, 0.0));
	float2 along = horizontal ? float2(texel.x, 0.0) : float2(0.0, texel.y);

	// Walk both ways until the luma along the line leaves the edge's.
	float2 uvBack = edgeUV - along;
	float2 uvFore = edgeUV + along;
	float deltaBack = LumaAt(uvBack) - lumaEdge;
	float deltaFore = LumaAt(uvFore) - lumaEdge;
	bool endBack = abs(deltaBack) >= gradientLimit;
	bool endFore = abs(deltaFore) >= gradientLimit;
	for (int step = 1; step < SEARCH_STEPS; step++)
	{
		if (endBack && endFore)
			break;
		float stride = SearchStride(step);
		if (!endBack)
		{
			uvBack -= along * stride;
			deltaBack = LumaAt(uvBack) - lumaEdge;
			endBack = abs(deltaBack) >= gradientLimit;
		}
		if (!endFore)
		{
			uvFore += along * stride;
			deltaFore = LumaAt(uvFore) - lumaEdge;
			endFore = abs(deltaFore) >= gradientLimit;
		}
	}

	float distBack = horizontal ? uv.x - uvBack.x : uv.y - uvBack.y;
	float distFore = horizontal ? uvFore.x - uv.x : uvFore.y - uv.y;
	bool backNearer = distBack < distFore;
	float edgeOffset = 0.5 - min(distBack, distFore) / (distBack + distFore);
	// Only an end whose luma moves the other way from the pixel's bends the edge towards it.
	bool pixelDarker = lumaM < lumaEdge;
	bool bends = ((backNearer ? deltaBack : deltaFore) < 0.0) != pixelDarker;
	float offset = max(bends ? edgeOffset : 0.0, subpixel);
	float2 finalUV = uv + (horizontal ? float2(0.0, offset * across) : float2(offset * across, 0.0));
	return texture0.SampleLevel(sampler0, finalUV, 0.0);
}
)";

// Arrays rather than pointers, so that sizeof gives the text length plus the zero: 9 for this one,
// of which 8 bytes are passed on.
const TCHAR s_szTargetViewName[] = "FXAA SRV";
const TCHAR s_szRenderTargetName[] = "FXAA RT";

} // namespace

// The renderer is kept as a plain pointer and used by each Render, so it must outlive those calls.
TFXAA::TFXAA(TRenderDX11* a_pRender)
    : m_pRender(a_pRender), m_pTargetTexture(TNULL), m_pFXAASRV(TNULL), m_pRenderTarget(TNULL), m_pFXAAPS(TNULL),
      m_uiWidth(DEFAULT_WIDTH), m_uiHeight(DEFAULT_HEIGHT)
{
	// The shader samples inside branches and a loop, where derivatives for choosing a mip level
	// are not available, hence SampleLevel with level 0 throughout. Its early exit compares the
	// luma range with an eighth of the local maximum: at a maximum of 0.8, a range up to 0.1
	// returns the pixel unchanged. A flat black area has 0 <= 0 and leaves there too, so the later
	// division by the range never meets zero.
	m_pFXAAPS = m_pRender->CreatePixelShaderFromSource(s_szFXAAPS, "ps_4_0", TNULL);
	CreateTargets();
}

TFXAA::~TFXAA()
{
	TRenderDX11::ReleaseAndClear(m_pFXAAPS);
	TRenderDX11::ReleaseAndClear(m_pRenderTarget);
	TRenderDX11::ReleaseAndClear(m_pFXAASRV);
	// GetViewTexture's result is released like the views, so this object counts it as a reference
	// of its own.
	TRenderDX11::ReleaseAndClear(m_pTargetTexture);
}

void TFXAA::CreateTargets()
{
	m_pRender->GetDisplaySize(m_uiWidth, m_uiHeight);
	// The render target flag is what allows the second view to be made on the same texture.
	// Display size keeps one texel to one pixel, which the shader's neighbour offsets rely on.
	m_pFXAASRV = m_pRender->CreateTexture(m_uiWidth, m_uiHeight, DXGI_FORMAT_R8G8B8A8_UNORM, TNULL,
	                                      TRenderDX11::TEXTURE_FLAG_RENDERTARGET, D3D11_USAGE_DEFAULT, 0, 1);
	if (m_pFXAASRV != TNULL) m_pRenderTarget = m_pRender->CreateRenderTargetView(m_pFXAASRV);
	TASSERT(m_pRenderTarget);
	// The null target left here is what Render tests before it touches any device state.
	if (m_pRenderTarget == TNULL) return;
	m_pTargetTexture = TRenderDX11::GetViewTexture(m_pFXAASRV);
	// The names go without their terminating zero.
	m_pFXAASRV->SetPrivateData(WKPDID_D3DDebugObjectName, sizeof(s_szTargetViewName) - 1, s_szTargetViewName);
	m_pRenderTarget->SetPrivateData(WKPDID_D3DDebugObjectName, sizeof(s_szRenderTargetName) - 1,
	                                s_szRenderTargetName);
}

void TFXAA::Render(ID3D11ShaderResourceView* a_pSource)
{
	TASSERT(a_pSource != TNULL);
	if (a_pSource == TNULL || m_pRenderTarget == TNULL) return;

	ID3D11DeviceContext* pContext = m_pRender->GetDeviceContext();
	ID3D11RenderTargetView* pSavedTarget = TNULL;
	ID3D11DepthStencilView* pSavedDepth = TNULL;
	// OMGetRenderTargets adds a reference to each view it returns, which is why both are released
	// below. Only slot 0 and the depth view are saved; setting one target unbinds the other slots,
	// and they stay unbound.
	pContext->OMGetRenderTargets(1, &pSavedTarget, &pSavedDepth);
	// Blending is off so that filtered pixels replace what the last frame left in the texture,
	// which is not cleared here.
	m_pRender->SetBlendMode(TFALSE, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO);
	pContext->OMSetRenderTargets(1, &m_pRenderTarget, TNULL);
	const TVector4 vScreenSize(TFLOAT(m_uiWidth), TFLOAT(m_uiHeight), 0.0f, 0.0f);
	// The register must stay equal to the shader's packoffset(c26). The shader inverts x and y to
	// get the size of a texel: a width of 1280 gives 0.00078125.
	m_pRender->SetPixelShaderConstants(SCREEN_SIZE_REGISTER, &vScreenSize, 1);
	// The end search starts 1 texel either side and then steps by 1.5, four times 2, 4 and 8, so
	// it reaches at most 22.5 texels each way. With ends at 1 and 4 texels the edge offset is 0.5
	// - 1/5 = 0.3 texel; the subpixel blend, at most 0.75, wins if it is larger.
	m_pRender->CopyToScreen(0.0f, 0.0f, TFLOAT(m_uiWidth), TFLOAT(m_uiHeight), a_pSource, m_pFXAAPS, TNULL);

	// This has to come before the second copy: Direct3D 11 will not let a texture be read by a
	// shader while it is still bound as a render target.
	pContext->OMSetRenderTargets(1, &pSavedTarget, pSavedDepth);
	TRenderDX11::ReleaseAndClear(pSavedTarget);
	TRenderDX11::ReleaseAndClear(pSavedDepth);
	m_pRender->CopyToScreen(0.0f, 0.0f, TFLOAT(m_uiWidth), TFLOAT(m_uiHeight), m_pFXAASRV, TNULL, TNULL);
}

} // namespace Varen
