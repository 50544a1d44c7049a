#pragma once
// Fast approximate anti-aliasing over the whole display: finds luma edges (luma is the green
// channel), walks along each edge to its ends and resamples the pixel towards the edge.

#include "engine/Core/TTypes.h"
#include "platform/d3d11/D3D11.h"

namespace Varen {

class TRenderDX11;

class TFXAA
{
public:
	enum : TUINT32
	{
		SCREEN_SIZE_REGISTER = 26,
		DEFAULT_WIDTH = 1280,
		DEFAULT_HEIGHT = 720,
	};

	// Compiles the program, then makes the target at the renderer's display size.
	explicit TFXAA(TRenderDX11* a_pRender);
	~TFXAA();

	TFXAA(const TFXAA&) = delete;
	TFXAA& operator=(const TFXAA&) = delete;

	void CreateTargets();
	// Anti-aliases the source into the own target, then copies that into the bound render
	// target, which is in force again afterwards. The viewport is not changed.
	void Render(D3D11::ID3D11ShaderResourceView* a_pSource);

	TUINT32 GetWidth() const { return m_uiWidth; }
	TUINT32 GetHeight() const { return m_uiHeight; }
	D3D11::ID3D11ShaderResourceView* GetTargetView() const { return m_pFXAASRV; }

private:
	TRenderDX11* m_pRender;
	D3D11::ID3D11Texture2D* m_pTargetTexture;
	D3D11::ID3D11ShaderResourceView* m_pFXAASRV;
	D3D11::ID3D11RenderTargetView* m_pRenderTarget;
	D3D11::ID3D11PixelShader* m_pFXAAPS;
	TUINT32 m_uiWidth;
	TUINT32 m_uiHeight;
};

} // namespace Varen
