/*
 * Lets a test check drawing in two ways: by the list of Draw calls issued and by the pixels or
 * vertices that come back from the device. The recorder sits between the renderer and the real
 * context, so the renderer's draws are noted and still executed. The fixture owns the whole chain
 * from device to textures, and a test reaches the parts through its protected members. SetUp must
 * have succeeded before any of the helpers are used.
 */
#pragma once
// The decal suites' renderer: a Direct3D 11 renderer on the process's headless device whose
// context records the draw calls it forwards, a 16 x 16 colour target with a depth buffer, a
// current render context (identity projection and model-view until a case sets them) and the
// texture manager; with read-back of the decal ring and of target pixels.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Varen/TSystemManager.h"
#include "game/Render/Decal/ADecalShader_DX11.h"
#include "platform/d3d11/D3D11.h"

namespace VarenTest {

// Forwards every call to the real context and notes each Draw as (first vertex, count).
class DrawRecordingContext final : public D3D11::ID3D11DeviceContext
{
public:
	// Adopts the caller's reference without an AddRef; the last Release of this object gives it
	// up.
	explicit DrawRecordingContext(D3D11::ID3D11DeviceContext* a_pContext) : m_pContext(a_pContext) {}

	// Draws in the order issued. Nothing here empties the list, not even ClearState, so a test
	// that counts the draws of one step clears it first or compares against the earlier size.
	std::vector<std::pair<D3D11::UINT, D3D11::UINT>> m_vecDraws;

	D3D11::ULONG AddRef() override { return ++m_uiRefs; }
	// Deletes the object when the count reaches zero, so it must live on the heap and must not be
	// deleted directly. The count is copied to a local because the member is gone after the
	// delete.
	D3D11::ULONG Release() override
	{
		const D3D11::ULONG uiRefs = --m_uiRefs;
		if (uiRefs == 0) {
			m_pContext->Release();
			delete this;
		}
		return uiRefs;
	}
	// The device comes from the wrapped context with a reference added, as Direct3D does, and the
	// caller releases it.
	void GetDevice(D3D11::ID3D11Device** a_ppDevice) override { m_pContext->GetDevice(a_ppDevice); }
	D3D11::HRESULT SetPrivateData(const D3D11::GUID& a_rGuid, D3D11::UINT a_uiSize, const void* a_pData) override
	{
		return m_pContext->SetPrivateData(a_rGuid, a_uiSize, a_pData);
	}
	void IASetInputLayout(D3D11::ID3D11InputLayout* a_p) override { m_pContext->IASetInputLayout(a_p); }
	void IASetVertexBuffers(D3D11::UINT a, D3D11::UINT b, D3D11::ID3D11Buffer* const* c, const D3D11::UINT* d,
	                        const D3D11::UINT* e) override
	{
		m_pContext->IASetVertexBuffers(a, b, c, d, e);
	}
	void IASetIndexBuffer(D3D11::ID3D11Buffer* a, D3D11::DXGI_FORMAT b, D3D11::UINT c) override { m_pContext->IASetIndexBuffer(a, b, c); }
	void IASetPrimitiveTopology(D3D11::D3D11_PRIMITIVE_TOPOLOGY a) override { m_pContext->IASetPrimitiveTopology(a); }
	void VSSetShader(D3D11::ID3D11VertexShader* a, D3D11::ID3D11ClassInstance* const* b, D3D11::UINT c) override
	{
		m_pContext->VSSetShader(a, b, c);
	}
	void PSSetShader(D3D11::ID3D11PixelShader* a, D3D11::ID3D11ClassInstance* const* b, D3D11::UINT c) override
	{
		m_pContext->PSSetShader(a, b, c);
	}
	void VSSetConstantBuffers(D3D11::UINT a, D3D11::UINT b, D3D11::ID3D11Buffer* const* c) override { m_pContext->VSSetConstantBuffers(a, b, c); }
	void PSSetConstantBuffers(D3D11::UINT a, D3D11::UINT b, D3D11::ID3D11Buffer* const* c) override { m_pContext->PSSetConstantBuffers(a, b, c); }
	void VSSetShaderResources(D3D11::UINT a, D3D11::UINT b, D3D11::ID3D11ShaderResourceView* const* c) override
	{
		m_pContext->VSSetShaderResources(a, b, c);
	}
	void PSSetShaderResources(D3D11::UINT a, D3D11::UINT b, D3D11::ID3D11ShaderResourceView* const* c) override
	{
		m_pContext->PSSetShaderResources(a, b, c);
	}
	void VSSetSamplers(D3D11::UINT a, D3D11::UINT b, D3D11::ID3D11SamplerState* const* c) override { m_pContext->VSSetSamplers(a, b, c); }
	void PSSetSamplers(D3D11::UINT a, D3D11::UINT b, D3D11::ID3D11SamplerState* const* c) override { m_pContext->PSSetSamplers(a, b, c); }
	void OMSetRenderTargets(D3D11::UINT a, D3D11::ID3D11RenderTargetView* const* b, D3D11::ID3D11DepthStencilView* c) override
	{
		m_pContext->OMSetRenderTargets(a, b, c);
	}
	// The views handed back carry references that the caller has to release.
	void OMGetRenderTargets(D3D11::UINT a, D3D11::ID3D11RenderTargetView** b, D3D11::ID3D11DepthStencilView** c) override
	{
		m_pContext->OMGetRenderTargets(a, b, c);
	}
	void OMSetBlendState(D3D11::ID3D11BlendState* a, const D3D11::FLOAT b[4], D3D11::UINT c) override { m_pContext->OMSetBlendState(a, b, c); }
	void OMSetDepthStencilState(D3D11::ID3D11DepthStencilState* a, D3D11::UINT b) override { m_pContext->OMSetDepthStencilState(a, b); }
	void RSSetState(D3D11::ID3D11RasterizerState* a) override { m_pContext->RSSetState(a); }
	void RSSetViewports(D3D11::UINT a, const D3D11::D3D11_VIEWPORT* b) override { m_pContext->RSSetViewports(a, b); }
	void RSGetViewports(D3D11::UINT* a, D3D11::D3D11_VIEWPORT* b) override { m_pContext->RSGetViewports(a, b); }
	void RSSetScissorRects(D3D11::UINT a, const D3D11::D3D11_RECT* b) override { m_pContext->RSSetScissorRects(a, b); }
	// The pointer returned leads straight into the real resource, so what is written through it is
	// not seen by this class.
	D3D11::HRESULT Map(D3D11::ID3D11Resource* a, D3D11::UINT b, D3D11::D3D11_MAP c, D3D11::UINT d,
	                   D3D11::D3D11_MAPPED_SUBRESOURCE* e) override
	{
		return m_pContext->Map(a, b, c, d, e);
	}
	void Unmap(D3D11::ID3D11Resource* a, D3D11::UINT b) override { m_pContext->Unmap(a, b); }
	void UpdateSubresource(D3D11::ID3D11Resource* a, D3D11::UINT b, const D3D11::D3D11_BOX* c, const void* d, D3D11::UINT e,
	                       D3D11::UINT f) override
	{
		m_pContext->UpdateSubresource(a, b, c, d, e, f);
	}
	void CopyResource(D3D11::ID3D11Resource* a, D3D11::ID3D11Resource* b) override { m_pContext->CopyResource(a, b); }
	void CopySubresourceRegion(D3D11::ID3D11Resource* a, D3D11::UINT b, D3D11::UINT c, D3D11::UINT d, D3D11::UINT e,
	                           D3D11::ID3D11Resource* f, D3D11::UINT g, const D3D11::D3D11_BOX* h) override
	{
		m_pContext->CopySubresourceRegion(a, b, c, d, e, f, g, h);
	}
	void ResolveSubresource(D3D11::ID3D11Resource* a, D3D11::UINT b, D3D11::ID3D11Resource* c, D3D11::UINT d,
	                        D3D11::DXGI_FORMAT e) override
	{
		m_pContext->ResolveSubresource(a, b, c, d, e);
	}
	void ClearRenderTargetView(D3D11::ID3D11RenderTargetView* a, const D3D11::FLOAT b[4]) override { m_pContext->ClearRenderTargetView(a, b); }
	void ClearDepthStencilView(D3D11::ID3D11DepthStencilView* a, D3D11::UINT b, D3D11::FLOAT c, D3D11::UINT8 d) override
	{
		m_pContext->ClearDepthStencilView(a, b, c, d);
	}
	void GenerateMips(D3D11::ID3D11ShaderResourceView* a) override { m_pContext->GenerateMips(a); }
	// Direct3D passes the count first, but the pair is stored the other way round: Draw(6, 12) is
	// noted as {12, 6}, six vertices from vertex 12 on. The note is made before the call is
	// forwarded.
	void Draw(D3D11::UINT a_uiCount, D3D11::UINT a_uiFirst) override
	{
		m_vecDraws.emplace_back(a_uiFirst, a_uiCount);
		m_pContext->Draw(a_uiCount, a_uiFirst);
	}
	// Indexed draws are forwarded but not noted, so m_vecDraws says nothing about them.
	void DrawIndexed(D3D11::UINT a, D3D11::UINT b, D3D11::INT c) override { m_pContext->DrawIndexed(a, b, c); }
	void Begin(D3D11::ID3D11Asynchronous* a) override { m_pContext->Begin(a); }
	void End(D3D11::ID3D11Asynchronous* a) override { m_pContext->End(a); }
	D3D11::HRESULT GetData(D3D11::ID3D11Asynchronous* a, void* b, D3D11::UINT c, D3D11::UINT d) override
	{
		return m_pContext->GetData(a, b, c, d);
	}
	void Flush() override { m_pContext->Flush(); }
	void ClearState() override { m_pContext->ClearState(); }

private:
	D3D11::ID3D11DeviceContext* m_pContext;
	// Starts at one for the creator, whose matching Release is in DecalRenderTest::TearDown.
	D3D11::ULONG m_uiRefs = 1;
};

// A renderer whose scene can be entered without a display.
class SceneRenderDX11 final : public Varen::TRenderDX11
{
public:
	// Sets only the inherited flag; no begin or end of scene is run. TearDown sets it back to
	// false, so a test may leave it on.
	void SetInScene(TBOOL a_bInScene) { m_bInScene = a_bInScene; }
};

// Base for tests that need real drawing. A derived fixture adds its own resources after SetUp and
// frees them before calling this TearDown, since the device and managers are gone afterwards.
class DecalRenderTest : public ::testing::Test
{
protected:
	enum
	{
		// Side of the target in pixels, shared by the colour target, depth buffer, viewport and
		// render context, which have to agree. Valid pixel coordinates run from 0 to 15.
		SIZE = 16,
	};

	// An override calls this first and then tests HasFatalFailure(), because a failed ASSERT in
	// here returns to the override and does not stop it.
	void SetUp() override;
	// gtest runs this even after SetUp has failed, which is why the members start as null and are
	// checked or safely deleted.
	void TearDown() override;

	// A 2 x 2 texture of one R8G8B8A8 colour (bytes R, G, B, A from the low end).
	Varen::TTexture* MakeTexture(TUINT32 a_uiRGBA);
	// Every vertex of the mesh's ring, read through a staging copy.
	std::vector<ADecalVertex> ReadRing(const ADecalMesh* a_pMesh);
	// R, G, B, A bytes of the target at (x, y), row 0 at the top.
	TUINT32 ReadPixel(int a_iX, int a_iY);
	// Resets colour to opaque black, depth to 1 and stencil to 0. SetUp has done it once; call it
	// again between two draws that are to be judged separately.
	void ClearTarget();

	SceneRenderDX11* m_pRender = nullptr;
	// Reference counted, so it is released where the renderer is deleted. The renderer is attached
	// to it and goes first.
	DrawRecordingContext* m_pRecorder = nullptr;
	D3D11::ID3D11Device* m_pDevice = nullptr;
	Varen::TRenderContextDX11* m_pRenderContext = nullptr;
	Varen::TTextureManager* m_pTextures = nullptr;
	// Textures made by MakeTexture; TearDown destroys them, so a test must not.
	std::vector<Varen::TTexture*> m_vecTextures;
	// The shader view of the colour target. ReadPixel gets the underlying texture through it, and
	// m_pTarget is the render view of the same texture.
	D3D11::ID3D11ShaderResourceView* m_pTargetView = nullptr;
	D3D11::ID3D11RenderTargetView* m_pTarget = nullptr;
	D3D11::ID3D11DepthStencilView* m_pDepth = nullptr;
};

} // namespace VarenTest
