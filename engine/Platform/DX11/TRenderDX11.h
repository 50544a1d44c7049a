#pragma once
// The Direct3D 11 renderer: device and main window (Create), swap chain, the 16:9 main
// render target and depth buffer (CreateDisplay), the frame (BeginScene, EndScene with the
// letterboxed copy to the back buffer and present), pending render-state keys with their
// state caches, the fixed samplers, shader and texture creation, buffers, shader constants
// and draw calls, and the adapter enumeration. Tests that need only the draw machinery hand
// it a device of their own (AttachDevice) instead of calling Create.

#include "engine/Core/TTypes.h"
#include "engine/Platform/DX11/TMSWindow.h"
#include "engine/Render/TRender.h"
#include "engine/Varen/T2Map.h"
#include "platform/d3d11/D3D11.h"
#include "platform/d3d11/D3DCompiler.h"
#include "platform/d3d11/DXGI.h"

namespace Varen {

class TD3DAdapter;
class TDOF;
class TFXAA;
class TFXManager;
class TGlow;
class TMaterialManager;
class TPostProcess;
class TTextureManager;
class TTonemap;
class TVarianceShadowMaps;
class TVertexDeclManager;

class TRenderDX11 : public TRender
{
	TDECLARE_CLASS(TRenderDX11, TRender)

public:
	enum : TUINT32
	{
		NUM_SAMPLERS = 12,
		NUM_CONSTANT_BUFFERS = 16,
		VERTEX_CONSTANT_BUFFER_SIZE = 4096,
		PIXEL_CONSTANT_BUFFER_SIZE = 1024,
		IMMEDIATE_VERTEX_BUFFER_SIZE = 0x100000,
		IMMEDIATE_INDEX_BUFFER_SIZE = 0x10000,
		MAXIMUM_NUMBER_OF_MIPMAPS = 15,
		RENDER_STATE_HEAP_SIZE = 0x10000,
	};

	// CreateTexture flags.
	enum : TUINT32
	{
		TEXTURE_FLAG_MIPCHAIN = 1,
		TEXTURE_FLAG_GENERATEMIPS = 2,
		TEXTURE_FLAG_RENDERTARGET = 4,
	};

	// CreateBuffer kinds; any other value makes a constant buffer.
	enum : TUINT32
	{
		BUFFER_VERTEX = 0,
		BUFFER_INDEX = 1,
	};

	struct RASTERIZERSTATE
	{
		// Bits 0-1 fill mode, 2-3 cull mode, 4 front face counter-clockwise, 5 depth clip,
		// 6 scissor, 7 multisample.
		TUINT8 m_uiFlags;
		TINT32 m_iDepthBias;
		TFLOAT m_fSlopeScaledDepthBias;
	};

	// The three keys are compared field by field, never by a difference, so values far
	// apart cannot overflow into the wrong order.
	struct DepthStateComparator
	{
		TINT Compare(const TUINT64& a_rA, const TUINT64& a_rB) const;
	};
	struct RasterizerStateComparator
	{
		TINT Compare(const RASTERIZERSTATE& a_rA, const RASTERIZERSTATE& a_rB) const;
	};
	struct BlendStateComparator
	{
		TINT Compare(const TUINT32& a_rA, const TUINT32& a_rB) const;
	};

	struct NonIndexedDraw
	{
		D3D11::D3D11_PRIMITIVE_TOPOLOGY m_eTopology;
		D3D11::ID3D11Buffer* m_pVertexBuffer;
		TUINT32 m_uiVertexCount;
		TUINT32 m_uiStride;
		TUINT32 m_uiFirstVertex;
		TUINT32 m_uiOffset;
	};

	struct IndexedDraw
	{
		D3D11::D3D11_PRIMITIVE_TOPOLOGY m_eTopology;
		TUINT32 m_uiIndexCount;
		D3D11::ID3D11Buffer* m_pIndexBuffer;
		TUINT32 m_uiIndexOffset;
		D3D11::DXGI_FORMAT m_eIndexFormat;
		D3D11::ID3D11Buffer* m_pVertexBuffer;
		TUINT32 m_uiStride;
		TUINT32 m_uiVertexOffset;
	};

	struct ImmediateDraw
	{
		D3D11::D3D11_PRIMITIVE_TOPOLOGY m_eTopology;
		const void* m_pVertexData;
		TUINT32 m_uiVertexCount;
		TUINT32 m_uiStride;
		TUINT32 m_uiFirstVertex;
	};

	struct ImmediateIndexedDraw
	{
		D3D11::D3D11_PRIMITIVE_TOPOLOGY m_eTopology;
		TUINT32 m_uiIndexCount;
		const void* m_pIndexData;
		D3D11::DXGI_FORMAT m_eIndexFormat;
		const void* m_pVertexData;
		TUINT32 m_uiStride;
		TUINT32 m_uiVertexCount;
	};

	struct ImmediateIndicesDraw
	{
		D3D11::D3D11_PRIMITIVE_TOPOLOGY m_eTopology;
		TUINT32 m_uiIndexCount;
		const void* m_pIndexData;
		D3D11::DXGI_FORMAT m_eIndexFormat;
		D3D11::ID3D11Buffer* m_pVertexBuffer;
		TUINT32 m_uiStride;
		TUINT32 m_uiVertexOffset;
	};

	struct ImmediateVertices
	{
		const void* m_pVertexData;
		TUINT32 m_uiStride;
		TUINT32 m_uiVertexCount;
		TUINT32 m_uiInputSlot;
	};

	enum : TINT
	{
		MIN_RENDER_WIDTH = 1280,
		MIN_RENDER_HEIGHT = 720,
		MAX_HALF_RENDER_WIDTH = 1920,
		MAX_HALF_RENDER_HEIGHT = 1080,
		SCREEN_COPY_VERTEX_STRIDE = 20,
	};

	// The render size for a window size: fitted to 16:9, reduced by the video quality (0 full,
	// 1 half, other positive values 1280 x 720) and raised to at least the smallest render size
	// (1280 x 720 unless a developer frame lowers it).
	struct RenderSize
	{
		TINT m_iWidth;
		TINT m_iHeight;
		// The render size differs in shape from the window: bars frame the picture.
		TBOOL m_bLetterbox;
	};

	// Where a picture of the render aspect sits, scaled, inside the window.
	struct ScreenRect
	{
		TFLOAT m_fX;
		TFLOAT m_fY;
		TFLOAT m_fWidth;
		TFLOAT m_fHeight;
	};

	typedef void (*DeviceLostCallback)(TRenderDX11* a_pRender);

	// Makes the vertex declaration, effect and material managers (each unless one exists).
	TRenderDX11();
	// Deletes the managers it made, destroys the renderer, then frees the order-table pools
	// when they still exist.
	~TRenderDX11() override;

	static TRenderDX11* GetSingleton() { return static_cast<TRenderDX11*>(TRender::GetSingleton()); }

	// Releases a Direct3D object when there is one and clears the pointer.
	template <class T>
	static void ReleaseAndClear(T*& a_rpObject)
	{
		if (a_rpObject != TNULL) a_rpObject->Release();
		a_rpObject = TNULL;
	}

	TBOOL CreateDisplay(const DisplayParams& a_rParams) override;
	void Update(TFLOAT a_fDeltaTime) override;
	TBOOL BeginScene() override;
	TBOOL EndScene() override;
	TINT Reserved() override { return 0; }
	DisplayParams* GetCurrentDisplayParams() override { return &m_oDisplayParams; }
	TBOOL Create() override;
	TBOOL Destroy() override;
	void GetScreenValue(TVector2&) const override {}
	virtual TBOOL ChangeDisplay(const DisplayParams& a_rParams);
	virtual void ShowDeviceErrorMessage();
	virtual void ShowDisplayErrorMessage();

	static RenderSize ComputeRenderSize(TINT a_iWindowWidth, TINT a_iWindowHeight, TINT a_iQuality);
	// The highest of the requested count (2, 4 or 8; any other count above 1 asks for 4) and
	// its halvings that the device renders R8G8B8A8 with; 1 when none does.
	static TUINT32 ChooseSampleCount(D3D11::ID3D11Device* a_pDevice, TUINT32 a_uiRequested);
	static ScreenRect FitToWindow(TINT a_iRenderWidth, TINT a_iRenderHeight, TINT a_iWindowWidth, TINT a_iWindowHeight);
	// The game's video quality setting, read by CreateDisplay.
	static void SetVideoQuality(TINT a_iQuality) { ms_iVideoQuality = a_iQuality; }
	static TINT GetVideoQuality() { return ms_iVideoQuality; }
	// A developer frame (test runs on the CPU's GL driver draw a small one): the render size is
	// raised to this instead of 1280 x 720. Sizes below 1 restore 1280 x 720.
	static void SetSmallestRenderSize(TINT a_iWidth, TINT a_iHeight);

	// Takes a reference to the device and its immediate context; the renderer releases
	// them when it is destroyed.
	void AttachDevice(D3D11::ID3D11Device* a_pDevice, D3D11::ID3D11DeviceContext* a_pContext);
	D3D11::ID3D11Device* GetDevice() const { return m_pDevice; }
	D3D11::ID3D11DeviceContext* GetDeviceContext() const { return m_pDeviceContext; }
	void SetDepthStencilView(D3D11::ID3D11DepthStencilView* a_pView) { m_pDepthStencilView = a_pView; }
	D3D11::IDXGISwapChain* GetSwapChain() const { return m_pSwapChain; }
	TMSWindow& GetMSWindow() { return m_oWindow; }
	void GetDisplaySize(TUINT32& a_ruiWidth, TUINT32& a_ruiHeight) const;
	TINT GetWindowWidth() const { return m_iWindowWidth; }
	TINT GetWindowHeight() const { return m_iWindowHeight; }
	TBOOL IsLetterbox() const { return m_bLetterbox; }
	TUINT32 GetPresentCount() const { return m_uiPresentCount; }
	TBOOL IsDeviceLost() const { return m_bDeviceLost; }
	void SetDeviceLostCallback(DeviceLostCallback a_fnCallback) { m_fnDeviceLost = a_fnCallback; }
	D3D11::ID3D11Texture2D* GetBackBuffer() const { return m_pBackBuffer; }
	D3D11::ID3D11Texture2D* GetMainTargetTexture() const { return m_pMainTargetTexture; }
	D3D11::ID3D11RenderTargetView* GetMainTargetView() const { return m_pMainTargetView; }
	D3D11::ID3D11ShaderResourceView* GetDepthResourceView() const { return m_pDepthResourceView; }
	D3D11::ID3D11DepthStencilView* GetDepthStencilView() const { return m_pDepthStencilView; }
	D3D11::ID3D11ShaderResourceView* GetResolveResourceView() const { return m_pResolveResourceView; }

	// The screen effects, made by CreateDisplay and deleted by Destroy.
	TVarianceShadowMaps* GetVarianceShadowMaps() const { return m_pVarianceShadowMaps; }
	TPostProcess* GetPostProcess() const { return m_pPostProcess; }
	TTonemap* GetTonemap() const { return m_pTonemap; }
	TGlow* GetGlow() const { return m_pGlow; }
	TFXAA* GetFXAA() const { return m_pFXAA; }
	TDOF* GetDOF() const { return m_pDOF; }

	void ResolveMainTarget();
	void WaitForEndOfRender();
	void OnDeviceLost();
	// Draws a view into the pixel rectangle of the current viewport.
	void CopyToScreen(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fWidth, TFLOAT a_fHeight, D3D11::ID3D11ShaderResourceView* a_pView,
	                  D3D11::ID3D11PixelShader* a_pPixelShader, const TFLOAT* a_pUVTransform);
	// This renderer offers no asynchronous read-back object.
	void* CreateReadbackObject() { return TNULL; }
	void DestroyReadbackObject(void*) {}

	// Render states.
	void SetBlendMode(TBOOL a_bEnable, D3D11::D3D11_BLEND_OP a_eOperation, D3D11::D3D11_BLEND a_eSource, D3D11::D3D11_BLEND a_eDest);
	void SetAlphaUpdate(TFLOAT a_fValue);
	TFLOAT GetAlphaUpdate() const { return m_afPendingBlendFactor[3]; }
	void SetColourWrite(TBOOL a_bEnable);
	void SetAlphaWrite(TBOOL a_bEnable);
	void SetZMode(TBOOL a_bEnable, D3D11::D3D11_COMPARISON_FUNC a_eComparison, TBOOL a_bWrite);
	void SetStencil(TBOOL a_bEnable, D3D11::D3D11_COMPARISON_FUNC a_eComparison, TUINT32 a_uiReference, TUINT8 a_uiMask,
	                D3D11::D3D11_STENCIL_OP a_eFail, D3D11::D3D11_STENCIL_OP a_eDepthFail, D3D11::D3D11_STENCIL_OP a_ePass);
	void SetDepthBias(TFLOAT a_fA, TFLOAT a_fB);
	RASTERIZERSTATE& GetRasterizerState() { return m_oPendingRasterizerState; }
	void SetCullMode(D3D11::D3D11_CULL_MODE a_eMode);
	void SetSamplerState(TUINT32 a_uiSlot, TUINT32 a_uiSamplerIndex, TBOOL a_bPixelStage);
	void ApplyStates();
	void CreateStates();
	void DestroyStates();

	TUINT64 GetPendingDepthStencilKey() const { return m_uiPendingDepthStencilKey; }
	// Puts back a key read with GetPendingDepthStencilKey.
	void SetPendingDepthStencilKey(TUINT64 a_uiKey) { m_uiPendingDepthStencilKey = a_uiKey; }
	TUINT32 GetPendingBlendKey() const { return m_uiPendingBlendKey; }
	D3D11::ID3D11SamplerState* GetSamplerState(TUINT32 a_uiIndex) const;

	// Shaders.
	D3D11::ID3DBlob* CompileShader(const TCHAR* a_szSource, const TCHAR* a_szEntryPoint, const TCHAR* a_szProfile,
	                        const D3D11::D3D_SHADER_MACRO* a_pDefines);
	D3D11::HRESULT CreateVertexShader(const void* a_pByteCode, D3D11::SIZE_T a_uiLength, D3D11::ID3D11VertexShader** a_ppShader);
	D3D11::HRESULT CreatePixelShader(const void* a_pByteCode, D3D11::SIZE_T a_uiLength, D3D11::ID3D11PixelShader** a_ppShader);
	// The same from a file of compiled code; a failure code when the file does not open.
	D3D11::HRESULT CreateVertexShaderFromFile(const TCHAR* a_szPath, D3D11::ID3D11VertexShader** a_ppShader);
	D3D11::HRESULT CreatePixelShaderFromFile(const TCHAR* a_szPath, D3D11::ID3D11PixelShader** a_ppShader);
	// Compiles and creates a pixel program with entry point "main"; null when either fails.
	D3D11::ID3D11PixelShader* CreatePixelShaderFromSource(const TCHAR* a_szSource, const TCHAR* a_szProfile,
	                                                      const D3D11::D3D_SHADER_MACRO* a_pDefines);
	// The same for a vertex program, with the input layout of its elements made from its code;
	// null (and no layout) when the source does not compile.
	D3D11::ID3D11VertexShader* CreateVertexShaderFromSource(const TCHAR* a_szSource, const TCHAR* a_szProfile,
	                                                        const D3D11::D3D11_INPUT_ELEMENT_DESC* a_pElements,
	                                                        TUINT32 a_uiNumElements,
	                                                        D3D11::ID3D11InputLayout** a_ppLayout);
	void CreateEffect(const TCHAR* a_szSource, void** a_ppProgram);
	void CreateEffect(const TCHAR* a_szSource, const TCHAR* a_szName, void** a_ppProgram);

	// Textures and views.
	D3D11::ID3D11ShaderResourceView* CreateTexture(TUINT32 a_uiWidth, TUINT32 a_uiHeight, D3D11::DXGI_FORMAT a_eFormat,
	                                        const void* a_pData, TUINT32 a_uiFlags, D3D11::D3D11_USAGE a_eUsage,
	                                        TUINT32 a_uiCPUAccess, TUINT32 a_uiSampleCount);
	D3D11::ID3D11RenderTargetView* CreateRenderTargetView(D3D11::ID3D11ShaderResourceView* a_pView);
	void UpdateTexture(D3D11::ID3D11ShaderResourceView* a_pView, TUINT32 a_uiTotalSize, const void* a_pData,
	                   TUINT32 a_uiRowSize);
	// The 2D texture behind a view, with a reference the caller releases; null for no view.
	static D3D11::ID3D11Texture2D* GetViewTexture(D3D11::ID3D11ShaderResourceView* a_pView);
	static TUINT32 GetRowPitch(D3D11::DXGI_FORMAT a_eFormat, TUINT32 a_uiWidth);
	static TUINT32 GetSlicePitch(D3D11::DXGI_FORMAT a_eFormat, TUINT32 a_uiWidth, TUINT32 a_uiHeight);

	// Buffers.
	D3D11::ID3D11Buffer* CreateBuffer(TUINT32 a_uiKind, TUINT32 a_uiSize, const void* a_pData, D3D11::D3D11_USAGE a_eUsage,
	                           TUINT32 a_uiCPUAccess);
	void UpdateBuffer(D3D11::ID3D11Buffer* a_pBuffer, TUINT32 a_uiSize, const void* a_pData, TUINT32 a_uiOffset,
	                  D3D11::D3D11_MAP a_eMapType);
	void UpdateBufferRegion(D3D11::ID3D11Buffer* a_pBuffer, TUINT32 a_uiSize, const void* a_pData, TUINT32 a_uiOffset);

	// Constants, 16 bytes per register.
	void SetVertexShaderConstants(TINT a_iIndex, const void* a_pData, TINT a_iCount);
	void SetPixelShaderConstants(TINT a_iIndex, const void* a_pData, TINT a_iCount);
	void FlushConstantBuffers();
	TUINT32 GetVertexConstantBufferIndex() const { return m_uiVertexConstantBufferIndex; }
	TUINT32 GetPixelConstantBufferIndex() const { return m_uiPixelConstantBufferIndex; }
	D3D11::ID3D11Buffer* GetVertexConstantBuffer(TUINT32 a_uiIndex) const;
	D3D11::ID3D11Buffer* GetPixelConstantBuffer(TUINT32 a_uiIndex) const;

	// Draws.
	void DrawNonIndexed(NonIndexedDraw a_oDraw);
	void DrawIndexed(IndexedDraw a_oDraw);
	void DrawImmediate(ImmediateDraw a_oDraw);
	void DrawImmediateIndexed(ImmediateIndexedDraw a_oDraw);
	void DrawIndexedImmediateIndices(ImmediateIndicesDraw a_oDraw);
	void SetImmediateVertices(ImmediateVertices a_oVertices);
	TUINT32 GetImmediateVertexOffset() const { return m_uiImmediateVertexOffset; }
	TUINT32 GetImmediateIndexOffset() const { return m_uiImmediateIndexOffset; }

	void SetSampler(TUINT32 a_uiSlot, D3D11::ID3D11SamplerState* a_pSampler, TBOOL a_bPixelStage);
	void ClearDepthStencil();

	// Adapters.
	void EnumerateAdapters();
	void DestroyAdapters();

protected:
	TRenderContext* CreateRenderContext() override;

private:
	static T2Allocator* GetRenderStateAllocator();

	TBOOL CreateDevice();
	TBOOL CreateSwapChain(TINT a_iWidth, TINT a_iHeight, const D3D11::DXGI_MODE_DESC& a_rDesktop,
	                      const D3D11::DXGI_MODE_DESC& a_rClosest);
	struct WindowOrigin
	{
		TINT m_iX;
		TINT m_iY;
	};

	// Returns the window's top-left corner on the desktop.
	WindowOrigin PlaceWindow(const D3D11::DXGI_MODE_DESC& a_rDesktop);
	TBOOL CreateTargets();
	void CreateDepthBuffer();
	void CreateScreenCopyShaders();
	void CreateScreenEffects();
	void DeleteScreenEffects();
	void ReleaseDisplayObjects();
	void ReleaseScreenCopyShaders();
	void CopyToBackBuffer();
	void Present();

	typedef T2Map<TUINT64, D3D11::ID3D11DepthStencilState*, DepthStateComparator> DepthStencilCache;
	typedef T2Map<RASTERIZERSTATE, D3D11::ID3D11RasterizerState*, RasterizerStateComparator> RasterizerCache;
	typedef T2Map<TUINT32, D3D11::ID3D11BlendState*, BlendStateComparator> BlendCache;

	void CreateSamplers();
	void CreateConstantBuffers();
	void SetDefaultStates();
	void ApplyDepthStencilState();
	void ApplyRasterizerState();
	void ApplyBlendState();
	void FlushConstantBuffer(TBOOL& a_rDirty, TUINT32& a_rIndex, D3D11::ID3D11Buffer** a_ppBuffers, const TUINT8* a_pStaging,
	                         TUINT32 a_uiSize);
	// Copies data into an immediate buffer at its offset (restarting at 0 when it does not
	// fit); false when the data is larger than the whole buffer.
	TBOOL WriteImmediate(D3D11::ID3D11Buffer* a_pBuffer, TUINT32 a_uiBufferSize, TUINT32& a_rCurrentOffset,
	                     const void* a_pData, TUINT32 a_uiSize, TUINT32& a_rWrittenAt);
	TBOOL WriteImmediateVertices(const void* a_pData, TUINT32 a_uiStride, TUINT32 a_uiCount, TUINT32& a_rWrittenAt);
	TBOOL WriteImmediateIndices(const void* a_pData, D3D11::DXGI_FORMAT a_eFormat, TUINT32 a_uiCount, TUINT32& a_rWrittenAt);
	void PrepareDraw(D3D11::D3D11_PRIMITIVE_TOPOLOGY a_eTopology);

	static TINT ms_iVideoQuality;
	static TINT ms_iSmallestRenderWidth;
	static TINT ms_iSmallestRenderHeight;
	// The last present found the window occluded: the next one only tests.
	static TBOOL ms_bOccluded;

	D3D11::DXGI_SWAP_CHAIN_DESC m_oSwapChainDesc;
	D3D11::ID3D11Texture2D* m_pBackBuffer;
	D3D11::ID3D11RenderTargetView* m_pBackBufferView;
	D3D11::ID3D11DepthStencilView* m_pDepthStencilView;
	D3D11::IDXGISwapChain* m_pSwapChain;
	TINT32 m_iWindowWidth;
	TINT32 m_iWindowHeight;
	D3D11::ID3D11Texture2D* m_pMainTargetTexture;
	D3D11::ID3D11RenderTargetView* m_pMainTargetView;
	D3D11::ID3D11ShaderResourceView* m_pMainTargetResourceView;
	D3D11::ID3D11Texture2D* m_pResolveTexture;
	D3D11::ID3D11ShaderResourceView* m_pResolveResourceView;
	D3D11::ID3D11ShaderResourceView* m_pDepthResourceView;
	TBOOL m_bLetterbox;
	D3D11::ID3D11DeviceContext* m_pDeviceContext;
	D3D11::ID3D11Device* m_pDevice;
	DisplayParams m_oDisplayParams;
	TMSWindow m_oWindow;
	D3D11::ID3D11VertexShader* m_pScreenCopyVertexShader;
	D3D11::ID3D11PixelShader* m_apScreenCopyPixelShaders[2];
	D3D11::ID3D11InputLayout* m_pScreenCopyLayout;
	D3D11::ID3D11Buffer* m_pScreenCopyVertexBuffer;
	// The main target's view for the letterboxed copy, made on first use; tied to the target
	// so that a new display never copies an old one.
	D3D11::ID3D11ShaderResourceView* m_pScreenCopyView;
	TFLOAT m_afClearColour[4];
	// Made by the first display unless one exists already.
	TTextureManager* m_pTextureManager;
	// Made by the constructor unless one exists already.
	TVertexDeclManager* m_pVertexDeclManager;
	TFXManager* m_pFXManager;
	TMaterialManager* m_pMaterialManager;
	TVarianceShadowMaps* m_pVarianceShadowMaps;
	TPostProcess* m_pPostProcess;
	TTonemap* m_pTonemap;
	TGlow* m_pGlow;
	TFXAA* m_pFXAA;
	TDOF* m_pDOF;
	TUINT32 m_uiPresentCount;
	TBOOL m_bDeviceLost;
	DeviceLostCallback m_fnDeviceLost;

	D3D11::ID3D11SamplerState* m_apSamplerStates[NUM_SAMPLERS];

	TUINT8* m_pVertexConstants;
	TBOOL m_bVertexConstantsDirty;
	D3D11::ID3D11Buffer* m_apVertexConstantBuffers[NUM_CONSTANT_BUFFERS];
	TUINT32 m_uiVertexConstantBufferIndex;
	TUINT8* m_pPixelConstants;
	TBOOL m_bPixelConstantsDirty;
	D3D11::ID3D11Buffer* m_apPixelConstantBuffers[NUM_CONSTANT_BUFFERS];
	TUINT32 m_uiPixelConstantBufferIndex;
	D3D11::ID3D11Buffer* m_pImmediateVertexBuffer;
	TUINT32 m_uiImmediateVertexOffset;
	D3D11::ID3D11Buffer* m_pImmediateIndexBuffer;
	TUINT32 m_uiImmediateIndexOffset;

	TUINT64 m_uiPendingDepthStencilKey;
	TUINT32 m_uiPendingStencilRef;
	TUINT64 m_uiCurrentDepthStencilKey;
	TUINT32 m_uiCurrentStencilRef;
	DepthStencilCache m_oDepthStencilCache;
	RASTERIZERSTATE m_oPendingRasterizerState;
	RASTERIZERSTATE m_oCurrentRasterizerState;
	RasterizerCache m_oRasterizerCache;
	TUINT32 m_uiPendingBlendKey;
	TFLOAT m_afPendingBlendFactor[4];
	TUINT32 m_uiCurrentBlendKey;
	TFLOAT m_afCurrentBlendFactor[4];
	BlendCache m_oBlendCache;
};

} // namespace Varen
