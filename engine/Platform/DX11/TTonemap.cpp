/*
 * Holds one texture through two views, a shader view for reading it and a render-target view for
 * drawing into it, and releases both on destruction. The blend factor is only stored.
 */
#include "engine/Platform/DX11/TTonemap.h"

#include "engine/Core/TDebug.h"
#include "engine/Platform/DX11/TRenderDX11.h"

using namespace D3D11;

namespace Varen {

TTonemap::TTonemap(TRenderDX11* a_pRender) : m_pTargetView(TNULL), m_pRenderTarget(TNULL), m_fBlend(0.0f)
{
	m_pTargetView = a_pRender->CreateTexture(TARGET_SIZE, TARGET_SIZE, DXGI_FORMAT_R8G8B8A8_UNORM, TNULL,
	                                         TRenderDX11::TEXTURE_FLAG_RENDERTARGET, D3D11_USAGE_DEFAULT, 0, 1);
	// The target view is made from the shader view, so a failed texture leaves it null for the
	// assertion below.
	if (m_pTargetView != TNULL) m_pRenderTarget = a_pRender->CreateRenderTargetView(m_pTargetView);
	TASSERT(m_pRenderTarget);
}

TTonemap::~TTonemap()
{
	TRenderDX11::ReleaseAndClear(m_pRenderTarget);
	TRenderDX11::ReleaseAndClear(m_pTargetView);
}

void TTonemap::SetBlend(TFLOAT a_fBlend)
{
	TASSERT(a_fBlend >= 0.0f);
	TASSERT(a_fBlend <= 1.0f);
	m_fBlend = a_fBlend;
}

void TTonemap::Render() { TASSERT(TFALSE); }

} // namespace Varen
