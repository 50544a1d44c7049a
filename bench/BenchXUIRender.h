#pragma once
// The XUI benchmarks' display: the headless Direct3D 11 renderer with a 1280 x 720 display
// (Render), the XUI renderer's device on it counting the draws (CountingDevice) and the XUI
// system over that device with the sample default font, loading scene files onto its canvas
// (Host); and element blocks of scene files written in code (Name, Block).

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchXUIScenes.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIFontManager.h"
#include "engine/Platform/DX11/TPrimShader_DX11.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TXUIRenderer_DX11.h"
#include "engine/Varen/TSystemManager.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScene.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/formats/FontWriter.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/XURBuilder.h"
#include "tools/sampledata/SampleFonts.h"

namespace BenchXUIScenes {

constexpr int DISPLAY_WIDTH = 1280;
constexpr int DISPLAY_HEIGHT = 720;

// The XUI renderer's device on the Direct3D 11 renderer and its primitive shader, counting the
// draws: each indexed draw and each closed primitive batch.
class CountingDevice final : public Varen::TXUIRenderDevice
{
public:
	void GetDisplaySize(TFLOAT& a_rfWidth, TFLOAT& a_rfHeight) override
	{
		a_rfWidth = TFLOAT(DISPLAY_WIDTH);
		a_rfHeight = TFLOAT(DISPLAY_HEIGHT);
	}
	TBOOL IsInScene() override { return Render()->IsInScene(); }
	void FlushOrderTables() override { Render()->FlushOrderTables(); }
	Varen::TRenderContextDX11* GetRenderContext() override
	{
		return static_cast<Varen::TRenderContextDX11*>(Render()->GetCurrentRenderContext());
	}
	void SetZMode(TBOOL a_bEnable, D3D11::D3D11_COMPARISON_FUNC a_eComparison, TBOOL a_bWrite) override
	{
		Render()->SetZMode(a_bEnable, a_eComparison, a_bWrite);
	}
	void SetBlendMode(TBOOL a_bEnable, D3D11::D3D11_BLEND_OP a_eOperation, D3D11::D3D11_BLEND a_eSource,
	                  D3D11::D3D11_BLEND a_eDest) override
	{
		Render()->SetBlendMode(a_bEnable, a_eOperation, a_eSource, a_eDest);
	}
	TUINT64 GetDepthState() override { return Render()->GetPendingDepthStencilKey(); }
	void SetDepthState(TUINT64 a_uiKey) override { Render()->SetPendingDepthStencilKey(a_uiKey); }
	void SetCullMode(D3D11::D3D11_CULL_MODE a_eMode) override { Render()->SetCullMode(a_eMode); }
	void SetSampler(TUINT32 a_uiStage, TUINT32 a_uiSampler) override
	{
		Render()->SetSamplerState(a_uiStage, a_uiSampler, TTRUE);
	}
	void SetVertexShaderConstants(TINT a_iFirst, const void* a_pData, TINT a_iCount) override
	{
		Render()->SetVertexShaderConstants(a_iFirst, a_pData, a_iCount);
	}
	void SelectTexture(Varen::TTexture* a_pTexture, TUINT32 a_uiStage) override { a_pTexture->Select(a_uiStage); }
	void DrawIndexedImmediate(D3D11::D3D11_PRIMITIVE_TOPOLOGY a_eTopology, TUINT32 a_uiIndexCount,
	                          const void* a_pIndices, D3D11::DXGI_FORMAT a_eIndexFormat, const void* a_pVertices,
	                          TUINT32 a_uiStride, TUINT32 a_uiVertexCount) override
	{
		++m_iDraws;
		Render()->DrawImmediateIndexed(
		    {a_eTopology, a_uiIndexCount, a_pIndices, a_eIndexFormat, a_pVertices, a_uiStride, a_uiVertexCount});
	}
	void SetViewport(const D3D11::D3D11_VIEWPORT& a_rViewport) override
	{
		Render()->GetDeviceContext()->RSSetViewports(1, &a_rViewport);
	}
	void SetPrimVertexShader() override { Context()->VSSetShader(Prim()->GetVertexShader(), TNULL, 0); }
	void SetPrimPixelShader(TBOOL a_bTextured) override
	{
		Context()->PSSetShader(a_bTextured ? Prim()->GetPixelShaderTextured() : Prim()->GetPixelShaderColour(), TNULL,
		                       0);
	}
	void SetPrimInputLayout() override { Context()->IASetInputLayout(Prim()->GetInputLayout()); }
	void SetPrimBlendMode(TUINT32 a_eBlendMode) override { Prim()->SetBlendMode(a_eBlendMode); }
	void SetPrimTexture(Varen::TTexture* a_pTexture) override { Prim()->SetTexture(a_pTexture); }
	void StartRendering(TUINT32 a_ePrimType) override { Prim()->StartRendering(a_ePrimType); }
	Varen::TPrimShader::Vertex* GetCurrentVertex() override { return Prim()->GetCurrentVertex(); }
	void AddVert() override { Prim()->AddVert(); }
	void EndRendering() override
	{
		++m_iDraws;
		Prim()->EndRendering();
	}

	int m_iDraws = 0;

private:
	static Varen::TRenderDX11* Render() { return Varen::TRenderDX11::GetSingleton(); }
	static D3D11::ID3D11DeviceContext* Context() { return Render()->GetDeviceContext(); }
	static Varen::TPrimShader* Prim() { return Varen::TPrimShader::GetSingleton(); }
};

// The headless renderer with a 1280 x 720 display, its context and the primitive shader.
class Render
{
public:
	Render()
	{
		using namespace Varen;
		if (!TSystemManager::Create()) return;
		m_pRender = new TRenderDX11();
		const TRender::DisplayParams oParams = {DISPLAY_WIDTH, DISPLAY_HEIGHT, 32, TRender::DEPTHSTENCILFORMAT_D24_S8,
		                                        TTRUE, TFALSE, 1};
		if (!m_pRender->Create() || !m_pRender->CreateDisplay(oParams)) return;
		m_pContext = new TRenderContextDX11(m_pRender, m_pRender->GetParamTable(), TFLOAT(DISPLAY_WIDTH),
		                                   TFLOAT(DISPLAY_HEIGHT));
		m_pPrevious = m_pRender->SetCurrentRenderContext(m_pContext);
		m_pShader = new TPrimShader();
		m_bReady = true;
	}
	~Render()
	{
		if (m_pRender != nullptr && m_pRender->IsInScene()) m_pRender->EndScene();
		delete m_pShader;
		if (m_pContext != nullptr) m_pRender->SetCurrentRenderContext(m_pPrevious);
		delete m_pContext;
		delete m_pRender;
		Varen::TSystemManager::Destroy();
	}
	Render(const Render&) = delete;
	Render& operator=(const Render&) = delete;

	bool BeginFrame()
	{
		m_pRender->Update(FRAME_TIME);
		return m_pRender->BeginScene() == TTRUE;
	}
	void EndFrame() { m_pRender->EndScene(); }

	bool m_bReady = false;
	Varen::TRenderDX11* m_pRender = nullptr;
	Varen::TRenderContextDX11* m_pContext = nullptr;
	Varen::TRenderContext* m_pPrevious = nullptr;
	Varen::TPrimShader* m_pShader = nullptr;
};

// The XUI system over a counting device with the sample default font. It releases the given
// resources when it destroys the system: declare them before the host so that they outlive it.
class Host
{
public:
	explicit Host(std::initializer_list<Varen::TXUIResource*> a_lstResources) : m_vecResources(a_lstResources)
	{
		using namespace Varen;
		T2GUI::Open(TNULL);
		T2GUIFontManager::Open();
		VarenFormats::RecordImage oImage;
		VarenFormats::WriteFontAsset(oImage, SampleData::ArialUnicode14());
		m_vecFontBytes = oImage.ToVRB();
		m_oFontVRB.LoadFromFile(m_oFiles.System().Wrap(m_vecFontBytes));
		TAssetInit::InitAssets(&m_oFontVRB, TTRUE, 0);
		TXUI::SetDefaultFontName(SampleData::DEFAULT_FONT);
		new TXUI(&m_oDevice);
	}
	~Host()
	{
		using namespace Varen;
		TXUI::DestroySingleton();
		for (TXUIResource* pResource : m_vecResources) pResource->Release();
		TXUI::SetDefaultFontName(TNULL);
		TAssetInit::DeinitAssets(&m_oFontVRB);
		T2GUIFontManager::Close();
		T2GUI::Close();
	}
	Host(const Host&) = delete;
	Host& operator=(const Host&) = delete;

	// Loads the bytes into the resource (none: already loaded) and puts its scene on the canvas;
	// null when the resource or the scene is refused.
	Varen::TXUIScene* AddScene(Varen::TXUIResource& a_rResource, std::vector<uint8_t> a_vecBytes, const TWCHAR* a_wszScene)
	{
		if (!a_vecBytes.empty()) {
			m_vecFiles.push_back(std::make_unique<std::vector<uint8_t>>(std::move(a_vecBytes)));
			if (!a_rResource.LoadFromMemory(m_vecFiles.back()->data(), TUINT32(m_vecFiles.back()->size())))
				return nullptr;
		}
		Varen::TXUIScene* pScene = a_rResource.CreateScene(a_wszScene);
		if (pScene == nullptr) return nullptr;
		Varen::TXUI::GetSingleton()->GetCanvas()->AddChildTail(pScene);
		return pScene;
	}

	CountingDevice m_oDevice;

private:
	std::vector<Varen::TXUIResource*> m_vecResources;
	VarenFormatsTest::MemoryFiles m_oFiles;
	std::vector<uint8_t> m_vecFontBytes;
	Varen::TVRB m_oFontVRB;
	std::vector<std::unique_ptr<std::vector<uint8_t>>> m_vecFiles;
};

// a_wszPrefix followed by a_iIndex in decimal digits.
inline std::u16string Name(const char16_t* a_wszPrefix, int a_iIndex)
{
	std::u16string strName = a_wszPrefix;
	for (char c : std::to_string(a_iIndex)) strName += char16_t(c);
	return strName;
}

// One element block at a place inside its parent: the element level, then the type's levels.
inline VarenFormats::XURBlockSpec Block(VarenFormats::XURSceneBuilder& a_rBuilder, const std::u16string& a_strType,
                                        const std::u16string& a_strId, float a_fX, float a_fY, float a_fWidth,
                                        float a_fHeight, std::vector<VarenFormats::XURLevelSpec> a_vecLevels)
{
	VarenFormats::XURElementProps oProps;
	oProps.m_oId = a_rBuilder.File().String(a_strId);
	oProps.m_oWidth = a_fWidth;
	oProps.m_oHeight = a_fHeight;
	oProps.m_oPosition = a_rBuilder.File().Tables().Vector(a_fX, a_fY);
	VarenFormats::XURBlockSpec oBlock;
	oBlock.m_uiType = a_rBuilder.File().Type(a_strType);
	oBlock.m_vecLevels.push_back(VarenFormats::MakeElementLevel(oProps));
	for (VarenFormats::XURLevelSpec& rLevel : a_vecLevels) oBlock.m_vecLevels.push_back(std::move(rLevel));
	return oBlock;
}

} // namespace BenchXUIScenes
