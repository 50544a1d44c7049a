#pragma once
// Glow: blurs the alpha-weighted scene at half the display size in three passes and adds the
// result over the viewport. Inert until a positive intensity is set.

#include "engine/Core/TTypes.h"
#include "platform/d3d11/D3D11.h"

namespace Varen {

class TRenderDX11;

class TGlow
{
public:
	enum : TINT
	{
		NUM_PASSES = 3,
		INTENSITY_REGISTER = 28,
	};

	// Sizes itself from the renderer's display.
	explicit TGlow(TRenderDX11* a_pRender);
	~TGlow();

	TGlow(const TGlow&) = delete;
	TGlow& operator=(const TGlow&) = delete;

	// Negative values are reported and still stored.
	void SetIntensity(TFLOAT a_fIntensity);
	void SetDist(TFLOAT a_fDist);
	TFLOAT GetIntensity() const { return m_fIntensity; }
	TFLOAT GetDist() const { return m_fDist; }

	// Draws the source over the current viewport and adds its glow. The bound render target,
	// depth-stencil view and viewport are in force again afterwards; blending is left additive.
	void Render(D3D11::ID3D11ShaderResourceView* a_pSource, D3D11::ID3D11ShaderResourceView* a_pStencil);

	// The blur scale of each pass for a distance.
	static void GetPassScales(TFLOAT a_fDist, TFLOAT a_afScales[NUM_PASSES]);

	TUINT32 GetWidth() const { return m_uiWidth; }
	TUINT32 GetHeight() const { return m_uiHeight; }
	D3D11::ID3D11ShaderResourceView* GetGlowView() const { return m_pGlowSRV; }

private:
	void BlurToHalfSize(D3D11::ID3D11ShaderResourceView* a_pSource, D3D11::ID3D11ShaderResourceView* a_pStencil);

	TRenderDX11* m_pRender;
	TFLOAT m_fIntensity;
	TFLOAT m_fDist;
	TUINT32 m_uiWidth;
	TUINT32 m_uiHeight;
	D3D11::ID3D11Texture2D* m_pGlowTexture;
	D3D11::ID3D11ShaderResourceView* m_pGlowSRV;
	D3D11::ID3D11Texture2D* m_pTargetTexture;
	D3D11::ID3D11ShaderResourceView* m_pTargetView;
	D3D11::ID3D11RenderTargetView* m_pRenderTarget;
	D3D11::ID3D11PixelShader* m_pGlowPS;
};

} // namespace Varen
