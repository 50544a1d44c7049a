#pragma once
// The full-screen quad and the 13-tap Gaussian blur passes of the screen effects. A pass
// draws from a source view into whatever render target is bound.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "platform/d3d11/D3D11.h"

namespace Varen {

class TRenderDX11;

class TPostProcess
{
public:
	enum : TINT
	{
		NUM_GAUSS_TAPS = 13,
		// The programs declare this many offsets and weights; entries past the taps are zero.
		NUM_SAMPLE_REGISTERS = 16,
		SAMPLE_OFFSETS_REGISTER = 29,
		SAMPLE_WEIGHTS_REGISTER = 45,
		STENCIL_SIZE_REGISTER = 61,
		QUAD_VERTEX_STRIDE = 8,
	};

	explicit TPostProcess(TRenderDX11* a_pRender);
	~TPostProcess();

	TPostProcess(const TPostProcess&) = delete;
	TPostProcess& operator=(const TPostProcess&) = delete;

	// a_fScale widens the tap spacing: 2 samples every second texel of the source.
	void ApplyGaussBlur(D3D11::ID3D11ShaderResourceView* a_pSource, TFLOAT a_fScale);
	// Each sample weighted by its alpha (and by the stencil value at its texel when a stencil
	// view is given); the result's alpha is 0 without a stencil view, 1 with one.
	void ApplyAlphaGaussBlur(D3D11::ID3D11ShaderResourceView* a_pSource, TFLOAT a_fScale,
	                         D3D11::ID3D11ShaderResourceView* a_pStencil);
	// Draws the quad over the viewport with the bound pixel program: no culling, no depth.
	void DrawScreenQuad();

	// Offsets in texture coordinates of the taps (|x| + |y| <= 2, x-major) for a texture of
	// a_iWidth x a_iHeight texels, and Gaussian weights (deviation 1) that add up to 1.
	static void ComputeGaussTaps(TINT a_iWidth, TINT a_iHeight, TVector4* a_pOffsets, TVector4* a_pWeights);

private:
	void ApplyBlur(D3D11::ID3D11ShaderResourceView* a_pSource, D3D11::ID3D11PixelShader* a_pShader, TFLOAT a_fScale,
	               D3D11::ID3D11ShaderResourceView* a_pStencil);

	TRenderDX11* m_pRender;
	D3D11::ID3D11Buffer* m_pQuadVB;
	D3D11::ID3D11InputLayout* m_pQuadVtxDecl;
	D3D11::ID3D11VertexShader* m_pScreenSpaceVS;
	D3D11::ID3D11PixelShader* m_pGaussPS;
	D3D11::ID3D11PixelShader* m_pGaussAlphaPS;
	D3D11::ID3D11PixelShader* m_pGaussStencilPS;
};

} // namespace Varen
