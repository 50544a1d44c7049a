#pragma once
// The tone-map object: a 128 x 128 target and a blend factor. This renderer never draws it.

#include "engine/Core/TTypes.h"
#include "platform/d3d11/D3D11.h"

namespace Varen {

class TRenderDX11;

class TTonemap
{
public:
	enum : TUINT32
	{
		TARGET_SIZE = 128,
	};

	explicit TTonemap(TRenderDX11* a_pRender);
	~TTonemap();

	TTonemap(const TTonemap&) = delete;
	TTonemap& operator=(const TTonemap&) = delete;

	// A fraction in 0..1; a value outside is reported and still stored.
	void SetBlend(TFLOAT a_fBlend);
	TFLOAT GetBlend() const { return m_fBlend; }
	// Not offered by this renderer: reported, nothing drawn.
	void Render();

	D3D11::ID3D11RenderTargetView* GetRenderTarget() const { return m_pRenderTarget; }

private:
	D3D11::ID3D11ShaderResourceView* m_pTargetView;
	D3D11::ID3D11RenderTargetView* m_pRenderTarget;
	TFLOAT m_fBlend;
};

} // namespace Varen
