#include "engine/Platform/DX11/TRenderDX11.h"

#include "engine/Core/T2Allocator.h"
#include "engine/Core/TMemory.h"
#include "engine/Core/TMemoryHeap.h"
#include "engine/Platform/DX11/TFXManager.h"
#include "engine/Platform/DX11/TMaterialManager.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TVertexDeclManager.h"

using namespace D3D11;

namespace Varen {

TDEFINE_CLASS_EX(TRenderDX11, TRender, &TClassNoOperation, &TClassNoOperation, 1, 0);

namespace {

// The 64 KiB heap of the state caches and the constant staging areas, created on first use
// and given back by the renderer's destructor. When the memory manager runs on the C run
// time it has no heaps to give, and the routed allocation takes their place.
class TRenderStateAllocator final : public T2Allocator
{
public:
	void* Malloc(TUINT32 a_uiSize, TUINT32 a_uiAlignment) override
	{
		TMemoryHeap* pHeap = GetHeap();
		if (pHeap == TNULL) return TMemory::AllocAligned(a_uiAlignment, a_uiSize);
		return TMemory::AllocAlignedOnHeap(pHeap, a_uiAlignment, a_uiSize);
	}
	void* Malloc(TUINT32 a_uiSize) override
	{
		TMemoryHeap* pHeap = GetHeap();
		if (pHeap == TNULL) return TMemory::Alloc(a_uiSize);
		return TMemory::AllocOnHeap(pHeap, a_uiSize);
	}
	void Free(void* a_pMem) override
	{
		if (a_pMem == TNULL) return;
		if (m_pHeap == TNULL)
			TMemory::Free(a_pMem);
		else
			TMemory::FreeOnHeap(m_pHeap, a_pMem);
	}
	TBOOL CanAllocate(TUINT32 a_uiSize) const override { return a_uiSize < TRenderDX11::RENDER_STATE_HEAP_SIZE; }
	void* TryMalloc(TUINT32 a_uiSize, TUINT32 a_uiAlignment) override { return Malloc(a_uiSize, a_uiAlignment); }
	void* TryMalloc(TUINT32 a_uiSize) override { return Malloc(a_uiSize); }
	TUINT32 GetUsedSize() const override
	{
		if (m_pHeap == TNULL) return 0;
		TMemoryHeapStats oStats;
		TMemory::GetHeapStats(m_pHeap, &oStats);
		return oStats.m_uiUsed;
	}
	TUINT32 GetTotalSize() const override { return TRenderDX11::RENDER_STATE_HEAP_SIZE; }

	void Release()
	{
		if (m_pHeap != TNULL) TMemory::DestroyHeap(m_pHeap);
		m_pHeap = TNULL;
		m_bTried = TFALSE;
	}

private:
	TMemoryHeap* GetHeap()
	{
		if (!m_bTried) m_pHeap = TMemory::CreateHeap(TRenderDX11::RENDER_STATE_HEAP_SIZE, 0, "render states");
		m_bTried = TTRUE;
		return m_pHeap;
	}

	TMemoryHeap* m_pHeap = TNULL;
	// Set once creation was tried, so that a refused heap is not asked for again and every
	// block of a run goes the same way.
	TBOOL m_bTried = TFALSE;
};

TRenderStateAllocator s_oRenderStateAllocator;

} // namespace

T2Allocator* TRenderDX11::GetRenderStateAllocator() { return &s_oRenderStateAllocator; }

TINT TRenderDX11::ms_iVideoQuality = 0;
TINT TRenderDX11::ms_iSmallestRenderWidth = MIN_RENDER_WIDTH;
TINT TRenderDX11::ms_iSmallestRenderHeight = MIN_RENDER_HEIGHT;
TBOOL TRenderDX11::ms_bOccluded = TFALSE;

TRenderDX11::TRenderDX11()
    : m_oSwapChainDesc(), m_pBackBuffer(TNULL), m_pBackBufferView(TNULL), m_pDepthStencilView(TNULL),
      m_pSwapChain(TNULL), m_iWindowWidth(0), m_iWindowHeight(0), m_pMainTargetTexture(TNULL),
      m_pMainTargetView(TNULL), m_pMainTargetResourceView(TNULL), m_pResolveTexture(TNULL),
      m_pResolveResourceView(TNULL), m_pDepthResourceView(TNULL), m_bLetterbox(TFALSE), m_pDeviceContext(TNULL),
      m_pDevice(TNULL), m_oDisplayParams{1280, 720, 32, DEPTHSTENCILFORMAT_D24_S8, TTRUE, TTRUE, 1},
      m_pScreenCopyVertexShader(TNULL), m_apScreenCopyPixelShaders(), m_pScreenCopyLayout(TNULL),
      m_pScreenCopyVertexBuffer(TNULL), m_pScreenCopyView(TNULL), m_afClearColour{0.0f, 0.0f, 0.0f, 0.0f},
      m_pTextureManager(TNULL), m_pVertexDeclManager(TNULL), m_pFXManager(TNULL), m_pMaterialManager(TNULL),
      m_pVarianceShadowMaps(TNULL), m_pPostProcess(TNULL), m_pTonemap(TNULL), m_pGlow(TNULL), m_pFXAA(TNULL),
      m_pDOF(TNULL), m_uiPresentCount(0), m_bDeviceLost(TFALSE), m_fnDeviceLost(TNULL), m_apSamplerStates(),
      m_pVertexConstants(TNULL), m_bVertexConstantsDirty(TFALSE), m_apVertexConstantBuffers(),
      m_uiVertexConstantBufferIndex(0), m_pPixelConstants(TNULL), m_bPixelConstantsDirty(TFALSE),
      m_apPixelConstantBuffers(), m_uiPixelConstantBufferIndex(0), m_pImmediateVertexBuffer(TNULL),
      m_uiImmediateVertexOffset(0), m_pImmediateIndexBuffer(TNULL), m_uiImmediateIndexOffset(0),
      m_uiPendingDepthStencilKey(0), m_uiPendingStencilRef(0), m_uiCurrentDepthStencilKey(0),
      m_uiCurrentStencilRef(0), m_oDepthStencilCache(GetRenderStateAllocator()), m_oPendingRasterizerState(),
      m_oCurrentRasterizerState(), m_oRasterizerCache(GetRenderStateAllocator()), m_uiPendingBlendKey(0),
      m_afPendingBlendFactor{1.0f, 1.0f, 1.0f, 1.0f}, m_uiCurrentBlendKey(0),
      m_afCurrentBlendFactor{1.0f, 1.0f, 1.0f, 1.0f}, m_oBlendCache(GetRenderStateAllocator())
{
	// Tests and tools may have made a manager already; the renderer then leaves it to them.
	if (TVertexDeclManager::GetSingleton() == TNULL) m_pVertexDeclManager = new TVertexDeclManager();
	if (TFXManager::GetSingleton() == TNULL) m_pFXManager = new TFXManager();
	if (TMaterialManager::GetSingleton() == TNULL) m_pMaterialManager = new TMaterialManager();
}

TRenderDX11::~TRenderDX11()
{
	// The declaration manager releases an input layout: it goes while the device exists.
	delete m_pMaterialManager;
	delete m_pFXManager;
	delete m_pVertexDeclManager;
	m_pMaterialManager = TNULL;
	m_pFXManager = TNULL;
	m_pVertexDeclManager = TNULL;
	Destroy();
	// A device handed over with AttachDevice outlives Create's bookkeeping.
	DestroyStates();
	if (m_pDeviceContext != TNULL) m_pDeviceContext->Release();
	if (m_pDevice != TNULL) m_pDevice->Release();
	m_pDeviceContext = TNULL;
	m_pDevice = TNULL;
	s_oRenderStateAllocator.Release();
	// Tables that outlive the renderer keep no pointer into the freed pools.
	if (TOrderTable::HasStaticData()) TOrderTable::DestroyStaticData();
}

TRenderContext* TRenderDX11::CreateRenderContext()
{
	return new TRenderContextDX11(this, GetParamTable(), TRenderContext::DEFAULT_DISPLAY_WIDTH,
	                              TRenderContext::DEFAULT_DISPLAY_HEIGHT);
}

void TRenderDX11::AttachDevice(ID3D11Device* a_pDevice, ID3D11DeviceContext* a_pContext)
{
	TASSERT(m_pDevice == TNULL && m_pDeviceContext == TNULL);
	if (m_pDevice != TNULL || m_pDeviceContext != TNULL) return;
	m_pDevice = a_pDevice;
	m_pDeviceContext = a_pContext;
	if (m_pDevice != TNULL) m_pDevice->AddRef();
	if (m_pDeviceContext != TNULL) m_pDeviceContext->AddRef();
}

} // namespace Varen
