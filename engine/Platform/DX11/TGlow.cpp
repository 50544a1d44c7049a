/*
 * Draws a source picture and then adds a blurred, scaled copy of it on top. Render saves the bound
 * targets and viewport, lets BlurToHalfSize work in a pair of half-size textures, restores the
 * saved state and makes two full-viewport copies: the source itself, then the glow through the
 * pixel shader that multiplies by the intensity. The pair is needed because Direct3D cannot sample
 * a texture while it is bound as the render target. Passes therefore draw into the target texture,
 * and the result is copied to the glow texture for reading.
 */
#include "engine/Platform/DX11/TGlow.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TVector4.h"
#include "engine/Platform/DX11/TPostProcess.h"
#include "engine/Platform/DX11/TRenderDX11.h"

using namespace D3D11;

namespace Varen {

namespace {

// The sampler in force is the one the screen copy binds.
const TCHAR* const s_szGlowPS = R"(
cbuffer GlowConstants : register(b0)
{
	float4 glowmag : packoffset(c28);
};
Texture2D g_tGlow : register(t0);
SamplerState g_sGlow : register(s0);
struct PSIn { float4 pos : SV_POSITION; float2 uv : TEXCOORD0; };
float4 main(PSIn i) : SV_TARGET { return g_tGlow.Sample(g_sGlow, i.uv) * glowmag; }
)";

// Multiplied by the pulled distance in GetPassScales, so later passes blur with smaller scales.
constexpr TFLOAT PASS_SCALES[TGlow::NUM_PASSES] = {4.1f, 2.7f, 1.3f};
// How far each pass's distance is drawn towards 1.
constexpr TFLOAT PASS_DIST_PULL[TGlow::NUM_PASSES] = {0.0f, 0.5f, 0.25f};

TFLOAT Lerp(TFLOAT a_fA, TFLOAT a_fB, TFLOAT a_fT) { return a_fA + (a_fB - a_fA) * a_fT; }

} // namespace

TGlow::TGlow(TRenderDX11* a_pRender)
    : m_pRender(a_pRender), m_fIntensity(0.0f), m_fDist(2.0f), m_uiWidth(0), m_uiHeight(0), m_pGlowTexture(TNULL),
      m_pGlowSRV(TNULL), m_pTargetTexture(TNULL), m_pTargetView(TNULL), m_pRenderTarget(TNULL), m_pGlowPS(TNULL)
{
	m_pRender->GetDisplaySize(m_uiWidth, m_uiHeight);
	// Integer halving rounds down: a 1365 pixel wide display gives 682.
	m_uiWidth /= 2;
	m_uiHeight /= 2;
	m_pGlowSRV = m_pRender->CreateTexture(m_uiWidth, m_uiHeight, DXGI_FORMAT_R8G8B8A8_UNORM, TNULL, 0,
	                                      D3D11_USAGE_DEFAULT, 0, 1);
	TASSERT(m_pGlowSRV);
	m_pGlowTexture = TRenderDX11::GetViewTexture(m_pGlowSRV);
	// Size and format must equal those of the glow texture above, because CopyResource copies only
	// between matching textures.
	m_pTargetView = m_pRender->CreateTexture(m_uiWidth, m_uiHeight, DXGI_FORMAT_R8G8B8A8_UNORM, TNULL,
	                                         TRenderDX11::TEXTURE_FLAG_RENDERTARGET, D3D11_USAGE_DEFAULT, 0, 1);
	m_pTargetTexture = TRenderDX11::GetViewTexture(m_pTargetView);
	if (m_pTargetView != TNULL) m_pRenderTarget = m_pRender->CreateRenderTargetView(m_pTargetView);
	TASSERT(m_pRenderTarget);
	m_pGlowPS = m_pRender->CreatePixelShaderFromSource(s_szGlowPS, "ps_4_0_level_9_3", TNULL);
}

TGlow::~TGlow()
{
	TRenderDX11::ReleaseAndClear(m_pGlowTexture);
	TRenderDX11::ReleaseAndClear(m_pTargetTexture);
	TRenderDX11::ReleaseAndClear(m_pGlowSRV);
	TRenderDX11::ReleaseAndClear(m_pTargetView);
	TRenderDX11::ReleaseAndClear(m_pRenderTarget);
	TRenderDX11::ReleaseAndClear(m_pGlowPS);
}

void TGlow::SetIntensity(TFLOAT a_fIntensity)
{
	TASSERT(a_fIntensity >= 0.0f);
	m_fIntensity = a_fIntensity;
}

void TGlow::SetDist(TFLOAT a_fDist)
{
	TASSERT(a_fDist >= 0.0f);
	m_fDist = a_fDist;
}

void TGlow::GetPassScales(TFLOAT a_fDist, TFLOAT a_afScales[NUM_PASSES])
{
	// With the default distance 2 the pulled distances are 2, 1.5 and 1.75, which gives scales of
	// 8.2, 4.05 and 2.275. At distance 1 the pull changes nothing and PASS_SCALES come out as they
	// are.
	for (TINT i = 0; i < NUM_PASSES; i++) a_afScales[i] = Lerp(a_fDist, 1.0f, PASS_DIST_PULL[i]) * PASS_SCALES[i];
}

void TGlow::BlurToHalfSize(ID3D11ShaderResourceView* a_pSource, ID3D11ShaderResourceView* a_pStencil)
{
	ID3D11DeviceContext* pContext = m_pRender->GetDeviceContext();
	TPostProcess* pPostProcess = m_pRender->GetPostProcess();
	const TFLOAT afClear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	pContext->ClearRenderTargetView(m_pRenderTarget, afClear);
	pContext->OMSetRenderTargets(1, &m_pRenderTarget, TNULL);
	const D3D11_VIEWPORT oViewport = {0.0f, 0.0f, TFLOAT(m_uiWidth), TFLOAT(m_uiHeight), 0.0f, 1.0f};
	pContext->RSSetViewports(1, &oViewport);
	m_pRender->SetBlendMode(TFALSE, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO);

	// The blurred picture goes back to the glow texture after each pass, which the next reads.
	TFLOAT afScales[NUM_PASSES];
	GetPassScales(m_fDist, afScales);
	// Only the first pass reads the caller's picture and stencil. The others blur what the pass
	// before left in the glow texture, so the order of the scales matters.
	pPostProcess->ApplyAlphaGaussBlur(a_pSource, afScales[0], a_pStencil);
	pContext->CopyResource(m_pGlowTexture, m_pTargetTexture);
	for (TINT i = 1; i < NUM_PASSES; i++)
	{
		pPostProcess->ApplyGaussBlur(m_pGlowSRV, afScales[i]);
		pContext->CopyResource(m_pGlowTexture, m_pTargetTexture);
	}
}

void TGlow::Render(ID3D11ShaderResourceView* a_pSource, ID3D11ShaderResourceView* a_pStencil)
{
	if (m_fIntensity <= 0.0f) return;
	TASSERT(a_pSource != TNULL);
	if (a_pSource == TNULL || m_pRenderTarget == TNULL || m_pGlowSRV == TNULL || m_pRender->GetPostProcess() == TNULL)
		return;

	ID3D11DeviceContext* pContext = m_pRender->GetDeviceContext();
	ID3D11RenderTargetView* pSavedTarget = TNULL;
	ID3D11DepthStencilView* pSavedDepth = TNULL;
	// OMGetRenderTargets adds a reference to each view it returns. They are released below, once
	// the views are bound again and the context holds its own references.
	pContext->OMGetRenderTargets(1, &pSavedTarget, &pSavedDepth);
	D3D11_VIEWPORT oSavedViewport = {};
	UINT uiNumViewports = 1;
	pContext->RSGetViewports(&uiNumViewports, &oSavedViewport);

	BlurToHalfSize(a_pSource, a_pStencil);

	pContext->OMSetRenderTargets(1, &pSavedTarget, pSavedDepth);
	TRenderDX11::ReleaseAndClear(pSavedTarget);
	TRenderDX11::ReleaseAndClear(pSavedDepth);
	pContext->RSSetViewports(1, &oSavedViewport);

	TUINT32 uiDisplayWidth = 0;
	TUINT32 uiDisplayHeight = 0;
	m_pRender->GetDisplaySize(uiDisplayWidth, uiDisplayHeight);
	// Scale in the first two values, offset in the last two, as fractions of the display. A
	// 960x1080 viewport at x 960 on a 1920x1080 display gives 0.5, 1, 0.5, 0, the right half of
	// the picture.
	const TFLOAT afUVTransform[4] = {oSavedViewport.Width / TFLOAT(uiDisplayWidth),
	                                 oSavedViewport.Height / TFLOAT(uiDisplayHeight),
	                                 oSavedViewport.TopLeftX / TFLOAT(uiDisplayWidth),
	                                 oSavedViewport.TopLeftY / TFLOAT(uiDisplayHeight)};
	m_pRender->CopyToScreen(0.0f, 0.0f, oSavedViewport.Width, oSavedViewport.Height, a_pSource, TNULL, afUVTransform);

	m_pRender->SetAlphaUpdate(0.0f);
	// One plus one: the glow is added to the source just drawn, so black glow pixels leave it
	// unchanged.
	m_pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ONE);
	const TVector4 vMagnitude(m_fIntensity, m_fIntensity, m_fIntensity, m_fIntensity);
	// The register must stay equal to the packoffset of glowmag in the shader text, or the shader
	// would multiply by another constant.
	m_pRender->SetPixelShaderConstants(INTENSITY_REGISTER, &vMagnitude, 1);
	m_pRender->CopyToScreen(0.0f, 0.0f, oSavedViewport.Width, oSavedViewport.Height, m_pGlowSRV, m_pGlowPS,
	                        afUVTransform);
}

} // namespace Varen
