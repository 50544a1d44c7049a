// A HUD-like scene of 300 elements (10 panels holding 40 texts, 4 figures, 10 images and plain
// elements) ticked and drawn each frame by the XUI system through the headless Direct3D 11
// device on GL, counting the draws the XUI renderer issues (primitive-shader batches and indexed
// figure draws); the counter "budget_share" is the frame's cost as a share of 1/60 s. Against
// it, the frame's 2D GUI quads (one per element rectangle) drawn through the primitive shader
// one batch per quad, and the same quads in one batch.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchMain.h"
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
#include "tools/formats/XURFigureWriter.h"
#include "tools/sampledata/SampleFonts.h"

using namespace Varen;
using namespace VarenFormats;

namespace {

constexpr int HUD_WIDTH = 1280;
constexpr int HUD_HEIGHT = 720;
constexpr int HUD_PANELS = 10;
constexpr int HUD_TEXTS = 40;
constexpr int HUD_FIGURES = 4;
constexpr int HUD_IMAGES = 10;
constexpr int HUD_ELEMENTS = 300;
constexpr TFLOAT HUD_FRAME_TIME = 1.0f / 60.0f;

// The XUI renderer's device on the Direct3D 11 renderer and its primitive shader, counting the
// draws: each indexed draw and each closed primitive batch.
class BenchHudCountingDevice final : public TXUIRenderDevice
{
public:
	void GetDisplaySize(TFLOAT& a_rfWidth, TFLOAT& a_rfHeight) override
	{
		a_rfWidth = TFLOAT(HUD_WIDTH);
		a_rfHeight = TFLOAT(HUD_HEIGHT);
	}
	TBOOL IsInScene() override { return Render()->IsInScene(); }
	void FlushOrderTables() override { Render()->FlushOrderTables(); }
	TRenderContextDX11* GetRenderContext() override
	{
		return static_cast<TRenderContextDX11*>(Render()->GetCurrentRenderContext());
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
	void SelectTexture(TTexture* a_pTexture, TUINT32 a_uiStage) override { a_pTexture->Select(a_uiStage); }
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
	void SetPrimTexture(TTexture* a_pTexture) override { Prim()->SetTexture(a_pTexture); }
	void StartRendering(TUINT32 a_ePrimType) override { Prim()->StartRendering(a_ePrimType); }
	TPrimShader::Vertex* GetCurrentVertex() override { return Prim()->GetCurrentVertex(); }
	void AddVert() override { Prim()->AddVert(); }
	void EndRendering() override
	{
		++m_iDraws;
		Prim()->EndRendering();
	}

	int m_iDraws = 0;

private:
	static TRenderDX11* Render() { return TRenderDX11::GetSingleton(); }
	static D3D11::ID3D11DeviceContext* Context() { return Render()->GetDeviceContext(); }
	static TPrimShader* Prim() { return TPrimShader::GetSingleton(); }
};

// The headless renderer with a 1280 x 720 display, its context and the primitive shader.
class BenchHudRender
{
public:
	BenchHudRender()
	{
		if (!TSystemManager::Create()) return;
		m_pRender = new TRenderDX11();
		const TRender::DisplayParams oParams = {HUD_WIDTH, HUD_HEIGHT, 32, TRender::DEPTHSTENCILFORMAT_D24_S8,
		                                        TTRUE, TFALSE, 1};
		if (!m_pRender->Create() || !m_pRender->CreateDisplay(oParams)) return;
		m_pContext = new TRenderContextDX11(m_pRender, m_pRender->GetParamTable(), TFLOAT(HUD_WIDTH), TFLOAT(HUD_HEIGHT));
		m_pPrevious = m_pRender->SetCurrentRenderContext(m_pContext);
		m_pShader = new TPrimShader();
		m_bReady = true;
	}
	~BenchHudRender()
	{
		if (m_pRender != nullptr && m_pRender->IsInScene()) m_pRender->EndScene();
		delete m_pShader;
		if (m_pContext != nullptr) m_pRender->SetCurrentRenderContext(m_pPrevious);
		delete m_pContext;
		delete m_pRender;
		TSystemManager::Destroy();
	}
	BenchHudRender(const BenchHudRender&) = delete;
	BenchHudRender& operator=(const BenchHudRender&) = delete;

	bool BeginFrame()
	{
		m_pRender->Update(HUD_FRAME_TIME);
		return m_pRender->BeginScene() == TTRUE;
	}
	void EndFrame() { m_pRender->EndScene(); }

	bool m_bReady = false;
	TRenderDX11* m_pRender = nullptr;
	TRenderContextDX11* m_pContext = nullptr;
	TRenderContext* m_pPrevious = nullptr;
	TPrimShader* m_pShader = nullptr;
};

std::u16string BenchHudName(const char16_t* a_wszPrefix, int a_iIndex)
{
	std::u16string strName = a_wszPrefix;
	for (char c : std::to_string(a_iIndex)) strName += char16_t(c);
	return strName;
}

// One element block at a place inside its panel: the element level, then the type's levels.
XURBlockSpec BenchHudBlock(XURSceneBuilder& a_rBuilder, const std::u16string& a_strType, const std::u16string& a_strId,
                           float a_fX, float a_fY, float a_fWidth, float a_fHeight,
                           std::vector<XURLevelSpec> a_vecLevels)
{
	XURElementProps oProps;
	oProps.m_oId = a_rBuilder.File().String(a_strId);
	oProps.m_oWidth = a_fWidth;
	oProps.m_oHeight = a_fHeight;
	oProps.m_oPosition = a_rBuilder.File().Tables().Vector(a_fX, a_fY);
	XURBlockSpec oBlock;
	oBlock.m_uiType = a_rBuilder.File().Type(a_strType);
	oBlock.m_vecLevels.push_back(MakeElementLevel(oProps));
	for (XURLevelSpec& rLevel : a_vecLevels) oBlock.m_vecLevels.push_back(std::move(rLevel));
	return oBlock;
}

// The scene "Hud": ten panels in two rows, each with four texts, one image and, in the first
// four, one filled figure; plain elements fill the scene up to 300 elements.
std::vector<uint8_t> BenchHudSceneFile()
{
	XURSceneBuilder oBuilder;
	XURBlockSpec oScene = oBuilder.MakeElement(u"XuiScene", u"Hud");
	int iElements = 1;
	const int iPlainPerPanel = (HUD_ELEMENTS - 1 - HUD_PANELS - HUD_TEXTS - HUD_FIGURES - HUD_IMAGES) / HUD_PANELS;
	for (int p = 0; p < HUD_PANELS; ++p) {
		const float fPanelX = 20.0f + float(p % 5) * 250.0f;
		const float fPanelY = 20.0f + float(p / 5) * 560.0f;
		XURBlockSpec oPanel =
		    BenchHudBlock(oBuilder, u"XuiGroup", BenchHudName(u"Panel", p), fPanelX, fPanelY, 240.0f, 140.0f, {{}});
		++iElements;
		for (int t = 0; t < HUD_TEXTS / HUD_PANELS; ++t) {
			XURTextProps oText;
			oText.m_oText = oBuilder.File().String(BenchHudName(u"Score ", p * 1000 + t * 37));
			oText.m_oTextColour = 0xFFFFFFFFu;
			oText.m_oPointSize = 14.0f;
			oPanel.m_vecChildren.push_back(BenchHudBlock(oBuilder, u"XuiText", BenchHudName(u"Text", p * 10 + t), 8.0f,
			                                             8.0f + float(t) * 28.0f, 160.0f, 24.0f, {MakeTextLevel(oText)}));
			++iElements;
		}
		oPanel.m_vecChildren.push_back(
		    BenchHudBlock(oBuilder, u"XuiImage", BenchHudName(u"Image", p), 176.0f, 8.0f, 56.0f, 56.0f, {{}}));
		++iElements;
		if (p < HUD_FIGURES) {
			XURFigureSpec oFigure;
			XURFillSpec oFill;
			oFill.m_oFillType = 1;
			oFill.m_oColour = 0xFF20A0FFu;
			oFigure.m_oFill = oFill;
			oFigure.m_oClosed = 1;
			oFigure.m_oPointsOffset = oBuilder.File().Tables().CustData(
			    MakeFigurePoints(56.0f, 56.0f, FigurePolygon({{0.0f, 28.0f}, {28.0f, 0.0f}, {56.0f, 28.0f}, {28.0f, 56.0f}})));
			oPanel.m_vecChildren.push_back(BenchHudBlock(oBuilder, u"XuiFigure", BenchHudName(u"Figure", p), 176.0f,
			                                             72.0f, 56.0f, 56.0f, {MakeFigureLevel(oFigure, 1)}));
			++iElements;
		}
		for (int e = 0; e < iPlainPerPanel; ++e) {
			oPanel.m_vecChildren.push_back(BenchHudBlock(oBuilder, u"XuiGroup", BenchHudName(u"Part", p * 100 + e),
			                                             float(e % 8) * 30.0f, 120.0f, 26.0f, 16.0f, {{}}));
			++iElements;
		}
		oScene.m_vecChildren.push_back(std::move(oPanel));
	}
	for (; iElements < HUD_ELEMENTS; ++iElements)
		oScene.m_vecChildren.push_back(
		    BenchHudBlock(oBuilder, u"XuiGroup", BenchHudName(u"Extra", iElements), 600.0f, 360.0f, 20.0f, 20.0f, {{}}));
	oBuilder.AddRootChild(oScene);
	return oBuilder.Build();
}

// The XUI system over the counting device with the sample default font and the HUD scene on its
// canvas.
class BenchHudScene
{
public:
	BenchHudScene()
	{
		T2GUI::Open(TNULL);
		T2GUIFontManager::Open();
		RecordImage oImage;
		WriteFontAsset(oImage, SampleData::ArialUnicode14());
		m_vecFontBytes = oImage.ToVRB();
		m_oFontVRB.LoadFromFile(m_oFiles.System().Wrap(m_vecFontBytes));
		TAssetInit::InitAssets(&m_oFontVRB, TTRUE, 0);
		TXUI::SetDefaultFontName(SampleData::DEFAULT_FONT);
		new TXUI(&m_oDevice);
		m_vecFile = BenchHudSceneFile();
		if (!m_oResource.LoadFromMemory(m_vecFile.data(), TUINT32(m_vecFile.size()))) return;
		m_pScene = m_oResource.CreateScene(u"Hud");
		if (m_pScene == nullptr) return;
		TXUI::GetSingleton()->GetCanvas()->AddChildTail(m_pScene);
		m_iElements = Count(m_pScene);
	}
	~BenchHudScene()
	{
		TXUI::DestroySingleton();
		m_oResource.Release();
		TXUI::SetDefaultFontName(TNULL);
		TAssetInit::DeinitAssets(&m_oFontVRB);
		T2GUIFontManager::Close();
		T2GUI::Close();
	}
	BenchHudScene(const BenchHudScene&) = delete;
	BenchHudScene& operator=(const BenchHudScene&) = delete;

	static int Count(T2GUIElement* a_pElement)
	{
		int iCount = 1;
		for (T2GUIElement* pChild = a_pElement->GetFirstChild(); pChild != nullptr; pChild = a_pElement->GetNextChild(pChild))
			iCount += Count(pChild);
		return iCount;
	}

	VarenFormatsTest::MemoryFiles m_oFiles;
	std::vector<uint8_t> m_vecFontBytes;
	TVRB m_oFontVRB;
	BenchHudCountingDevice m_oDevice;
	std::vector<uint8_t> m_vecFile;
	TXUIResource m_oResource;
	TXUIScene* m_pScene = nullptr;
	int m_iElements = 0;
};

void SetBenchHudCounters(benchmark::State& a_rState, int a_iDraws, int a_iElements)
{
	a_rState.counters["draw_calls"] = double(a_iDraws);
	a_rState.counters["elements"] = double(a_iElements);
	a_rState.counters["budget_share"] = benchmark::Counter(double(a_rState.iterations()) * double(HUD_FRAME_TIME),
	                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_HudTickAndDraw(benchmark::State& a_rState)
{
	BenchHudRender oRender;
	if (!oRender.m_bReady) {
		a_rState.SkipWithError("no headless device");
		return;
	}
	BenchHudScene oHud;
	if (oHud.m_pScene == nullptr) {
		a_rState.SkipWithError("HUD scene refused");
		return;
	}
	TXUI* pXUI = TXUI::GetSingleton();
	int iDraws = 0;
	for (auto _ : a_rState) {
		oHud.m_oDevice.m_iDraws = 0;
		oRender.BeginFrame();
		pXUI->Update(HUD_FRAME_TIME);
		pXUI->Render();
		oRender.EndFrame();
		iDraws = oHud.m_oDevice.m_iDraws;
	}
	SetBenchHudCounters(a_rState, iDraws, oHud.m_iElements);
}
BENCHMARK(BM_HudTickAndDraw)->Unit(benchmark::kMicrosecond);

// The frame's quads: one rectangle per element of the HUD's layout.
std::vector<std::pair<float, float>> BenchHudQuads()
{
	std::vector<std::pair<float, float>> vecQuads;
	for (int i = 0; i < HUD_ELEMENTS; ++i) vecQuads.push_back({float(i % 40) * 30.0f, float(i / 40) * 40.0f});
	return vecQuads;
}

void BenchHudQuad(TPrimShader* a_pShader, float a_fX, float a_fY)
{
	const float afCorners[6][2] = {{0, 0}, {26, 0}, {0, 16}, {26, 0}, {26, 16}, {0, 16}};
	for (const auto& rCorner : afCorners) {
		TPrimShader::Vertex* pVertex = a_pShader->GetCurrentVertex();
		*pVertex = {a_fX + rCorner[0], a_fY + rCorner[1], 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
		a_pShader->AddVert();
	}
}

// Argument 0: one batch per quad; 1: every quad in one batch.
void BM_HudQuads(benchmark::State& a_rState)
{
	BenchHudRender oRender;
	if (!oRender.m_bReady) {
		a_rState.SkipWithError("no headless device");
		return;
	}
	const bool bOneBatch = a_rState.range(0) != 0;
	const std::vector<std::pair<float, float>> vecQuads = BenchHudQuads();
	TPrimShader* pShader = oRender.m_pShader;
	int iDraws = 0;
	for (auto _ : a_rState) {
		iDraws = 0;
		oRender.BeginFrame();
		if (bOneBatch) pShader->StartRendering(TPrimShader::PRIMTYPE_TRIANGLELIST);
		for (const auto& [fX, fY] : vecQuads) {
			if (!bOneBatch) pShader->StartRendering(TPrimShader::PRIMTYPE_TRIANGLELIST);
			BenchHudQuad(pShader, fX, fY);
			if (!bOneBatch) {
				pShader->EndRendering();
				++iDraws;
			}
		}
		if (bOneBatch) {
			pShader->EndRendering();
			++iDraws;
		}
		oRender.EndFrame();
	}
	SetBenchHudCounters(a_rState, iDraws, int(vecQuads.size()));
}
BENCHMARK(BM_HudQuads)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
