/*
 * Blurs a texture by drawing one full-screen quad with a 13-tap Gaussian pixel shader. The
 * constructor creates the quad and the shaders, and the two public blur calls differ only in the
 * pixel shader and stencil view they pass to ApplyBlur. ApplyBlur measures the source, has
 * ComputeGaussTaps work out offsets and weights, uploads them, binds the inputs and calls
 * DrawScreenQuad. No render target is chosen along the way, so the caller binds the destination
 * beforehand.
 */
#include "engine/Platform/DX11/TPostProcess.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Platform/DX11/TRenderDX11.h"

using namespace D3D11;

namespace Varen {

namespace {

// Clip-space position to texture coordinate: the top-left corner reads texel (0, 0).
const TCHAR* const s_szScreenSpaceVS = R"(
struct VSOut { float4 pos : SV_POSITION; float2 uv : TEXCOORD0; };
VSOut main(float2 pos : POSITION)
{
	VSOut o;
	o.pos = float4(pos, 0.0, 1.0);
	o.uv = pos * float2(0.5, -0.5) + 0.5;
	return o;
}
)";

// Shared head of the three blur shaders. The arrays follow each other without a gap: 29 + 16 = 45
// and 45 + 16 = 61. ApplyBlur uploads by register number, so its register constants have to change
// together with these offsets.
#define GAUSS_CONSTANTS \
	"cbuffer GaussConstants : register(b0)\n" \
	"{\n" \
	"	float4 g_avSampleOffsets[16] : packoffset(c29);\n" \
	"	float4 g_avSampleWeights[16] : packoffset(c45);\n" \
	"	float4 g_stencilSize : packoffset(c61);\n" \
	"};\n" \
	"Texture2D g_tSource : register(t0);\n" \
	"SamplerState g_sSource : register(s0);\n" \
	"struct PSIn { float4 pos : SV_POSITION; float2 uv : TEXCOORD0; };\n"

// Reads 13 of the 16 array elements; the rest only pad the upload.
const TCHAR* const s_szGaussPS = GAUSS_CONSTANTS R"(
float4 main(PSIn i) : SV_TARGET
{
	float4 sum = 0.0;
	for (int t = 0; t < 13; t++)
		sum += g_avSampleWeights[t] * g_tSource.Sample(g_sSource, i.uv + g_avSampleOffsets[t].xy);
	return sum;
}
)";

// Scales each sample by its own alpha, so transparent texels add nothing to the glow of their
// neighbours, and writes an alpha of 0.
const TCHAR* const s_szGaussAlphaPS = GAUSS_CONSTANTS R"(
float4 main(PSIn i) : SV_TARGET
{
	float4 sum = 0.0;
	for (int t = 0; t < 13; t++)
	{
		float4 colour = g_tSource.Sample(g_sSource, i.uv + g_avSampleOffsets[t].xy);
		sum += g_avSampleWeights[t] * colour * colour.w;
	}
	return float4(sum.xyz, 0.0);
}
)";

// The stencil plane is read as the second channel of an unsigned view.
const TCHAR* const s_szGaussStencilPS = GAUSS_CONSTANTS R"(
Texture2D<uint2> g_tStencil : register(t1);
float4 main(PSIn i) : SV_TARGET
{
	float4 sum = 0.0;
	for (int t = 0; t < 13; t++)
	{
		float2 uv = i.uv + g_avSampleOffsets[t].xy;
		float4 colour = g_tSource.Sample(g_sSource, uv);
		float stencil = float(g_tStencil.Load(int3(int2(uv * g_stencilSize.xy), 0)).y);
		sum += g_avSampleWeights[t] * colour * colour.w * stencil;
	}
	return float4(sum.xyz, 1.0);
}
)";

#undef GAUSS_CONSTANTS

// Triangle strip order: bottom left, top left, bottom right, top right in clip space.
const TFLOAT s_afQuad[4][2] = {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}};

// Sampler 0 of the fixed table: point filtering, clamped.
constexpr TUINT32 BLUR_SAMPLER = 0;
// Measured in tap steps, not texels; the width in texels comes from the scale given to ApplyBlur.
constexpr TFLOAT GAUSS_DEVIATION = 1.0f;
constexpr TFLOAT GAUSS_MULTIPLIER = 1.0f;

// The factor in front is the same for all taps and cancels when ComputeGaussTaps divides by the
// total, so only the ratios count. With a deviation of 1, a tap two steps away gets exp(-2), about
// 0.135 of the centre.
TFLOAT Gaussian(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fRho)
{
	const TFLOAT fTwoRhoSquared = 2.0f * a_fRho * a_fRho;
	return TMath::Exp(-(a_fX * a_fX + a_fY * a_fY) / fTwoRhoSquared) / TMath::Sqrt(TMath::PI * fTwoRhoSquared);
}

} // namespace

TPostProcess::TPostProcess(TRenderDX11* a_pRender)
    : m_pRender(a_pRender), m_pQuadVB(TNULL), m_pQuadVtxDecl(TNULL), m_pScreenSpaceVS(TNULL), m_pGaussPS(TNULL),
      m_pGaussAlphaPS(TNULL), m_pGaussStencilPS(TNULL)
{
	m_pQuadVB = m_pRender->CreateBuffer(TRenderDX11::BUFFER_VERTEX, sizeof(s_afQuad), s_afQuad, D3D11_USAGE_IMMUTABLE, 0);

	const D3D11_INPUT_ELEMENT_DESC oElement = {"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0,
	                                           D3D11_INPUT_PER_VERTEX_DATA, 0};
	m_pScreenSpaceVS =
	    m_pRender->CreateVertexShaderFromSource(s_szScreenSpaceVS, "vs_4_0_level_9_3", &oElement, 1, &m_pQuadVtxDecl);
	m_pGaussPS = m_pRender->CreatePixelShaderFromSource(s_szGaussPS, "ps_4_0_level_9_3", TNULL);
	m_pGaussAlphaPS = m_pRender->CreatePixelShaderFromSource(s_szGaussAlphaPS, "ps_4_0_level_9_3", TNULL);
	// Needs the full ps_4_0 profile, because the 9_3 level has no integer textures such as the
	// stencil view.
	m_pGaussStencilPS = m_pRender->CreatePixelShaderFromSource(s_szGaussStencilPS, "ps_4_0", TNULL);
}

TPostProcess::~TPostProcess()
{
	TRenderDX11::ReleaseAndClear(m_pQuadVB);
	TRenderDX11::ReleaseAndClear(m_pQuadVtxDecl);
	TRenderDX11::ReleaseAndClear(m_pScreenSpaceVS);
	TRenderDX11::ReleaseAndClear(m_pGaussPS);
	TRenderDX11::ReleaseAndClear(m_pGaussAlphaPS);
	TRenderDX11::ReleaseAndClear(m_pGaussStencilPS);
}

void TPostProcess::ComputeGaussTaps(TINT a_iWidth, TINT a_iHeight, TVector4* a_pOffsets, TVector4* a_pWeights)
{
	const TFLOAT fTexelWidth = 1.0f / TFLOAT(a_iWidth);
	const TFLOAT fTexelHeight = 1.0f / TFLOAT(a_iHeight);
	TFLOAT fTotal = 0.0f;
	TINT iTap = 0;
	for (TINT x = -2; x <= 2; x++)
	{
		for (TINT y = -2; y <= 2; y++)
		{
			// Keeps the diamond within two steps of the centre: columns of 1, 3, 5, 3 and 1 taps,
			// 13 in all. NUM_GAUSS_TAPS and the shader loops must agree with that number.
			if ((x < 0 ? -x : x) + (y < 0 ? -y : y) > 2) continue;
			const TFLOAT fWeight = Gaussian(TFLOAT(x), TFLOAT(y), GAUSS_DEVIATION);
			a_pOffsets[iTap] = TVector4(TFLOAT(x) * fTexelWidth, TFLOAT(y) * fTexelHeight, 0.0f, 0.0f);
			a_pWeights[iTap] = TVector4(fWeight, fWeight, fWeight, fWeight);
			fTotal += fWeight;
			iTap++;
		}
	}
	for (TINT i = 0; i < NUM_GAUSS_TAPS; i++)
	{
		// Makes the weights add up to GAUSS_MULTIPLIER, so at 1 a flat colour keeps its
		// brightness. The raw weights total about 5.44 times the centre's, which leaves the centre
		// about 0.184 and the four outermost taps about 0.025 each.
		const TFLOAT fWeight = a_pWeights[i].x / fTotal * GAUSS_MULTIPLIER;
		a_pWeights[i] = TVector4(fWeight, fWeight, fWeight, fWeight);
	}
}

void TPostProcess::ApplyGaussBlur(ID3D11ShaderResourceView* a_pSource, TFLOAT a_fScale)
{
	ApplyBlur(a_pSource, m_pGaussPS, a_fScale, TNULL);
}

void TPostProcess::ApplyAlphaGaussBlur(ID3D11ShaderResourceView* a_pSource, TFLOAT a_fScale,
                                       ID3D11ShaderResourceView* a_pStencil)
{
	ApplyBlur(a_pSource, a_pStencil != TNULL ? m_pGaussStencilPS : m_pGaussAlphaPS, a_fScale, a_pStencil);
}

void TPostProcess::ApplyBlur(ID3D11ShaderResourceView* a_pSource, ID3D11PixelShader* a_pShader, TFLOAT a_fScale,
                             ID3D11ShaderResourceView* a_pStencil)
{
	TASSERT(a_pSource != TNULL);
	TASSERT(a_fScale > 0.0f);
	// Written as a negated comparison so that a NaN scale is refused along with zero and negative
	// ones.
	if (a_pSource == TNULL || !(a_fScale > 0.0f)) return;

	ID3D11Texture2D* pTexture = TRenderDX11::GetViewTexture(a_pSource);
	if (pTexture == TNULL) return;
	D3D11_TEXTURE2D_DESC oDesc;
	pTexture->GetDesc(&oDesc);
	pTexture->Release();

	// A spacing wider than the texture still samples it: at least one texel.
	const TINT iWidth = TMath::Max(TINT(TFLOAT(oDesc.Width) / a_fScale), 1);
	// Dividing by the scale widens the tap spacing: a height of 256 at scale 2 gives 128, so one
	// step is 1/128, or two source texels.
	const TINT iHeight = TMath::Max(TINT(TFLOAT(oDesc.Height) / a_fScale), 1);
	// Zeroed because all NUM_SAMPLE_REGISTERS entries are uploaded while ComputeGaussTaps fills
	// just the taps.
	TVector4 avOffsets[NUM_SAMPLE_REGISTERS] = {};
	TVector4 avWeights[NUM_SAMPLE_REGISTERS] = {};
	ComputeGaussTaps(iWidth, iHeight, avOffsets, avWeights);
	m_pRender->SetPixelShaderConstants(SAMPLE_OFFSETS_REGISTER, avOffsets, NUM_SAMPLE_REGISTERS);
	m_pRender->SetPixelShaderConstants(SAMPLE_WEIGHTS_REGISTER, avWeights, NUM_SAMPLE_REGISTERS);
	if (a_pStencil != TNULL)
	{
		// The unscaled size, since the shader's Load takes whole texel positions: a coordinate of
		// 0.5 in a 256-wide source reads column 128. The stencil therefore has to match the source
		// in size.
		const TVector4 vSize(TFLOAT(oDesc.Width), TFLOAT(oDesc.Height), 0.0f, 0.0f);
		m_pRender->SetPixelShaderConstants(STENCIL_SIZE_REGISTER, &vSize, 1);
	}

	ID3D11DeviceContext* pContext = m_pRender->GetDeviceContext();
	pContext->PSSetShader(a_pShader, TNULL, 0);
	pContext->PSSetShaderResources(0, 1, &a_pSource);
	m_pRender->SetSamplerState(0, BLUR_SAMPLER, TTRUE);
	if (a_pStencil != TNULL)
	{
		pContext->PSSetShaderResources(1, 1, &a_pStencil);
		m_pRender->SetSamplerState(1, BLUR_SAMPLER, TTRUE);
	}
	DrawScreenQuad();
	if (a_pStencil != TNULL)
	{
		// Direct3D 11 does not let a resource be read by a shader while it is bound for writing,
		// so the stencil is unbound to let its depth buffer be written again.
		ID3D11ShaderResourceView* pNone = TNULL;
		pContext->PSSetShaderResources(1, 1, &pNone);
	}
}

void TPostProcess::DrawScreenQuad()
{
	TASSERT(m_pQuadVtxDecl);
	TASSERT(m_pQuadVB);
	TASSERT(m_pScreenSpaceVS);
	// Without the quad's resources the blur is skipped and the target keeps its contents.
	if (m_pQuadVtxDecl == TNULL || m_pQuadVB == TNULL || m_pScreenSpaceVS == TNULL) return;

	// The cull and depth modes set here are not put back, so whoever draws next sets its own.
	m_pRender->SetCullMode(D3D11_CULL_NONE);
	m_pRender->SetZMode(TFALSE, D3D11_COMPARISON_LESS_EQUAL, TFALSE);
	ID3D11DeviceContext* pContext = m_pRender->GetDeviceContext();
	pContext->IASetInputLayout(m_pQuadVtxDecl);
	pContext->VSSetShader(m_pScreenSpaceVS, TNULL, 0);
	m_pRender->DrawNonIndexed({D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, m_pQuadVB, 4, QUAD_VERTEX_STRIDE, 0, 0});
}

} // namespace Varen
