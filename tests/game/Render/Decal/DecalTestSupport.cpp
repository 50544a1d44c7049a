/*
 * Builds and takes down the headless Direct3D 11 scene that the decal tests draw into, and copies
 * results back to the CPU for checking. SetUp wires device, recorder, renderer, targets and render
 * context in order of dependence, and TearDown releases them so that nothing is freed while
 * something still points to it. Textures from MakeTexture join a list that TearDown empties, while
 * the read-back functions go through the same recorder as the drawing.
 */
#include "tests/game/Render/Decal/DecalTestSupport.h"

#include <cstring>

#include "engine/Platform/DX11/TTexture.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/platform/d3d11/DepthStencilView.h"
#include "tests/support/SharedDevice.h"

using namespace D3D11;

namespace VarenTest {

// Each ASSERT only returns from this function, so a failure leaves the later members null;
// TearDown copes with that.
void DecalRenderTest::SetUp()
{
	ASSERT_TRUE(Varen::TSystemManager::Create());
	ID3D11DeviceContext* pContext = nullptr;
	ASSERT_TRUE(SharedDevice::Acquire(&m_pDevice, &pContext));
	// The recorder takes over the reference held in pContext, so pContext is not released here.
	m_pRecorder = new DrawRecordingContext(pContext);
	m_pRender = new SceneRenderDX11();
	m_pRender->AttachDevice(m_pDevice, m_pRecorder);
	m_pRender->CreateStates();

	m_pTargetView = m_pRender->CreateTexture(SIZE, SIZE, DXGI_FORMAT_R8G8B8A8_UNORM, nullptr,
	                                         Varen::TRenderDX11::TEXTURE_FLAG_RENDERTARGET, D3D11_USAGE_DEFAULT, 0, 1);
	ASSERT_NE(m_pTargetView, nullptr);
	m_pTarget = m_pRender->CreateRenderTargetView(m_pTargetView);
	m_pDepth = VarenTest::CreateDepthStencilView(m_pDevice, SIZE);
	ASSERT_NE(m_pDepth, nullptr);
	m_pRender->SetDepthStencilView(m_pDepth);
	m_pRecorder->OMSetRenderTargets(1, &m_pTarget, m_pDepth);
	// The viewport covers the target exactly, with depth 0 to 1, so one pixel of the viewport is
	// one texel that ReadPixel can fetch.
	const D3D11_VIEWPORT oViewport = {0.0f, 0.0f, float(SIZE), float(SIZE), 0.0f, 1.0f};
	m_pRecorder->RSSetViewports(1, &oViewport);
	ClearTarget();

	m_pTextures = new Varen::TTextureManager();
	m_pRenderContext = new Varen::TRenderContextDX11(m_pRender, m_pRender->GetParamTable(), float(SIZE), float(SIZE));
	m_pRenderContext->SetModelViewMatrix(Varen::TMatrix44::IDENTITY);
	m_pRender->SetCurrentRenderContext(m_pRenderContext);
}

void DecalRenderTest::TearDown()
{
	// The renderer lets go of the render context before that is deleted, or it would keep a
	// dangling pointer.
	if (m_pRender != nullptr) {
		m_pRender->SetInScene(TFALSE);
		m_pRender->SetCurrentRenderContext(nullptr);
	}
	delete m_pRenderContext;
	for (Varen::TTexture* pTexture : m_vecTextures) {
		// The view was made by MakeTexture and goes before the texture record that leads to it;
		// the manager must still exist for both steps.
		pTexture->GetInfo()->ReleaseView();
		m_pTextures->DestroyRuntimeTexture(pTexture);
	}
	delete m_pTextures;
	// Unbinds the targets from the context, which would otherwise hold references to the views
	// released next.
	if (m_pRecorder != nullptr) m_pRecorder->ClearState();
	for (IUnknown** ppObject : {reinterpret_cast<IUnknown**>(&m_pDepth), reinterpret_cast<IUnknown**>(&m_pTarget),
	                            reinterpret_cast<IUnknown**>(&m_pTargetView)})
		if (*ppObject != nullptr) {
			(*ppObject)->Release();
			*ppObject = nullptr;
		}
	delete m_pRender;
	if (m_pRecorder != nullptr) m_pRecorder->Release();
	if (m_pDevice != nullptr) m_pDevice->Release();
	Varen::TSystemManager::Destroy();
}

Varen::TTexture* DecalRenderTest::MakeTexture(TUINT32 a_uiRGBA)
{
	// Four equal texels give the same colour wherever the texture is sampled: 0x7F000000 is black
	// with alpha 127 throughout.
	const TUINT32 aPixels[4] = {a_uiRGBA, a_uiRGBA, a_uiRGBA, a_uiRGBA};
	Varen::TTextureInfo oInfo = {2, 2, 1, 0, DXGI_FORMAT_R8G8B8A8_UNORM, {}};
	Varen::TTexture* pTexture = m_pTextures->CreateRuntimeTexture(oInfo);
	pTexture->GetInfo()->SetView(m_pRender->CreateTexture(2, 2, DXGI_FORMAT_R8G8B8A8_UNORM, aPixels, 0, D3D11_USAGE_DEFAULT, 0, 1));
	m_vecTextures.push_back(pTexture);
	return pTexture;
}

// Returns an empty vector when the staging buffer cannot be made or mapped, so check the size
// before indexing.
std::vector<ADecalVertex> DecalRenderTest::ReadRing(const ADecalMesh* a_pMesh)
{
	std::vector<ADecalVertex> vecVertices;
	// CopyResource needs both buffers to be the same size, so the staging buffer spans the whole
	// ring and not just the vertices in use.
	const UINT uiBytes = a_pMesh->m_uiVertexBufferSize * sizeof(ADecalVertex);
	D3D11_BUFFER_DESC oDesc = {uiBytes, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ, 0, 0};
	ID3D11Buffer* pStaging = nullptr;
	if (FAILED(m_pDevice->CreateBuffer(&oDesc, nullptr, &pStaging))) return vecVertices;
	m_pRecorder->CopyResource(pStaging, a_pMesh->m_pVertexBuffer);
	D3D11_MAPPED_SUBRESOURCE oMapped;
	if (SUCCEEDED(m_pRecorder->Map(pStaging, 0, D3D11_MAP_READ, 0, &oMapped))) {
		vecVertices.resize(a_pMesh->m_uiVertexBufferSize);
		std::memcpy(vecVertices.data(), oMapped.pData, uiBytes);
		m_pRecorder->Unmap(pStaging, 0);
	}
	pStaging->Release();
	return vecVertices;
}

TUINT32 DecalRenderTest::ReadPixel(int a_iX, int a_iY)
{
	ID3D11Resource* pResource = nullptr;
	// GetResource adds a reference, which is given back once the texel is read.
	m_pTargetView->GetResource(&pResource);
	const TUINT32 uiPixel = ReadTexel(m_pDevice, m_pRecorder, static_cast<ID3D11Texture2D*>(pResource), a_iX, a_iY);
	pResource->Release();
	return uiPixel;
}

void DecalRenderTest::ClearTarget()
{
	const float afBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
	m_pRecorder->ClearRenderTargetView(m_pTarget, afBlack);
	// Depth 1 is the far end of the viewport's range, so earlier draws no longer hide later ones.
	m_pRecorder->ClearDepthStencilView(m_pDepth, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
}

} // namespace VarenTest
