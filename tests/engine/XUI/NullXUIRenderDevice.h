#pragma once
// An XUI render device that draws nothing: it tells the display's size and keeps the render
// context the XUI renderer sets its projection and transforms on. Tests derive from it to record
// the calls they look at; benchmarks measure the XUI frame without a GPU through it.

#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TXUIRenderer_DX11.h"
#include "engine/Render/TRenderParamTable.h"

namespace XUITest {

class NullXUIRenderDevice : public Varen::TXUIRenderDevice
{
public:
	NullXUIRenderDevice(TFLOAT a_fWidth, TFLOAT a_fHeight)
	    : m_fWidth(a_fWidth), m_fHeight(a_fHeight), m_oContext(TNULL, &m_oTable, a_fWidth, a_fHeight)
	{
	}

	void GetDisplaySize(TFLOAT& a_rfWidth, TFLOAT& a_rfHeight) override
	{
		a_rfWidth = m_fWidth;
		a_rfHeight = m_fHeight;
	}
	TBOOL IsInScene() override { return TTRUE; }
	void FlushOrderTables() override {}
	Varen::TRenderContextDX11* GetRenderContext() override { return &m_oContext; }
	void SetZMode(TBOOL, D3D11::D3D11_COMPARISON_FUNC, TBOOL) override {}
	void SetBlendMode(TBOOL, D3D11::D3D11_BLEND_OP, D3D11::D3D11_BLEND, D3D11::D3D11_BLEND) override {}
	TUINT64 GetDepthState() override { return 0; }
	void SetDepthState(TUINT64) override {}
	void SetCullMode(D3D11::D3D11_CULL_MODE) override {}
	void SetSampler(TUINT32, TUINT32) override {}
	void SetVertexShaderConstants(TINT, const void*, TINT) override {}
	void SelectTexture(Varen::TTexture*, TUINT32) override {}
	void DrawIndexedImmediate(D3D11::D3D11_PRIMITIVE_TOPOLOGY, TUINT32, const void*, D3D11::DXGI_FORMAT, const void*,
	                          TUINT32, TUINT32) override
	{
	}
	void SetViewport(const D3D11::D3D11_VIEWPORT&) override {}
	void SetPrimVertexShader() override {}
	void SetPrimPixelShader(TBOOL) override {}
	void SetPrimInputLayout() override {}
	void SetPrimBlendMode(TUINT32) override {}
	void SetPrimTexture(Varen::TTexture*) override {}
	void StartRendering(TUINT32) override {}
	Varen::TPrimShader::Vertex* GetCurrentVertex() override { return &m_oVertex; }
	void AddVert() override {}
	void EndRendering() override {}

	TFLOAT m_fWidth;
	TFLOAT m_fHeight;
	Varen::TRenderParamTable m_oTable;
	Varen::TRenderContextDX11 m_oContext;
	Varen::TPrimShader::Vertex m_oVertex = {};
};

} // namespace XUITest
