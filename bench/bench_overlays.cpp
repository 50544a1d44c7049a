// The overlay scenes of a busy play frame over the main HUD: the interaction prompt following
// its anchor through the projection, the shake prompt filling its bar, the letterbox with its
// bars and the paint-vision veil, ticked and drawn by the XUI system through the headless
// Direct3D 11 device on GL together with a HUD-like scene of 300 elements. Against it, the
// HUD-like scene alone in the same run. The counter "budget_share" is the frame's cost as a
// share of 1/60 s.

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
#include "engine/XUI/XURXUIControlData.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/XUI/APlomXUIClasses.h"
#include "game/XUI/InGame/HUD/AOverlayHudNeighbours.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/formats/FontWriter.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/XURBuilder.h"
#include "tools/formats/XURFigureWriter.h"
#include "tools/sampledata/SampleFonts.h"
#include "tools/sampledata/SampleOverlayScenes.h"

using namespace Varen;
using namespace VarenFormats;

namespace {

constexpr int OVERLAY_WIDTH = 1280;
constexpr int OVERLAY_HEIGHT = 720;
constexpr int OVERLAY_HUD_PANELS = 10;
constexpr int OVERLAY_HUD_TEXTS = 4;
constexpr int OVERLAY_HUD_ELEMENTS = 300;
constexpr TFLOAT OVERLAY_FRAME_TIME = 1.0f / 60.0f;

// The XUI renderer's device on the Direct3D 11 renderer and its primitive shader.
class BenchOverlayDevice final : public TXUIRenderDevice
{
public:
	void GetDisplaySize(TFLOAT& a_rfWidth, TFLOAT& a_rfHeight) override
	{
		a_rfWidth = TFLOAT(OVERLAY_WIDTH);
		a_rfHeight = TFLOAT(OVERLAY_HEIGHT);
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
	void EndRendering() override { Prim()->EndRendering(); }

private:
	static TRenderDX11* Render() { return TRenderDX11::GetSingleton(); }
	static D3D11::ID3D11DeviceContext* Context() { return Render()->GetDeviceContext(); }
	static TPrimShader* Prim() { return TPrimShader::GetSingleton(); }
};

// The headless renderer with a 1280 x 720 display, its context and the primitive shader.
class BenchOverlayRender
{
public:
	BenchOverlayRender()
	{
		if (!TSystemManager::Create()) return;
		m_pRender = new TRenderDX11();
		const TRender::DisplayParams oParams = {OVERLAY_WIDTH, OVERLAY_HEIGHT, 32, TRender::DEPTHSTENCILFORMAT_D24_S8,
		                                        TTRUE, TFALSE, 1};
		if (!m_pRender->Create() || !m_pRender->CreateDisplay(oParams)) return;
		m_pContext =
		    new TRenderContextDX11(m_pRender, m_pRender->GetParamTable(), TFLOAT(OVERLAY_WIDTH), TFLOAT(OVERLAY_HEIGHT));
		m_pPrevious = m_pRender->SetCurrentRenderContext(m_pContext);
		m_pShader = new TPrimShader();
		m_bReady = true;
	}
	~BenchOverlayRender()
	{
		if (m_pRender != nullptr && m_pRender->IsInScene()) m_pRender->EndScene();
		delete m_pShader;
		if (m_pContext != nullptr) m_pRender->SetCurrentRenderContext(m_pPrevious);
		delete m_pContext;
		delete m_pRender;
		TSystemManager::Destroy();
	}
	BenchOverlayRender(const BenchOverlayRender&) = delete;
	BenchOverlayRender& operator=(const BenchOverlayRender&) = delete;

	bool BeginFrame()
	{
		m_pRender->Update(OVERLAY_FRAME_TIME);
		return m_pRender->BeginScene() == TTRUE;
	}
	void EndFrame() { m_pRender->EndScene(); }

	bool m_bReady = false;
	TRenderDX11* m_pRender = nullptr;
	TRenderContextDX11* m_pContext = nullptr;
	TRenderContext* m_pPrevious = nullptr;
	TPrimShader* m_pShader = nullptr;
};

// A busy frame's answers: a challenge to offer with its prompt moving across the screen,
// grapplers on the hero whose hold weakens, the vision input held during play.
class BenchOverlayNeighbours final : public AOverlayHudNeighbours
{
public:
	BenchOverlayNeighbours() : m_pHero(std::make_unique<APlomEntity>()) { m_pPrevious = Install(this); }
	~BenchOverlayNeighbours() override { Install(m_pPrevious); }

	TINT GetNumPlayers() override { return 1; }
	APlomEntity* GetHero(TINT a_iPlayer) override { return a_iPlayer == 0 ? m_pHero.get() : TNULL; }
	TINT GetHeroState(APlomEntity*) override { return APlomEntity::STATE_ROLL; }
	TINT GetHeroColour(APlomEntity*) override { return 3; }
	TINT GetLeechbotsAttached(APlomEntity*) override { return 2; }
	TINT GetGrapplerShakeOffPercent(APlomEntity*) override { return (m_iFrame / 4) % 100; }
	TBOOL IsVisionInputHeld(APlomEntity*) override { return TTRUE; }
	void SuspendHeroPhysics(APlomEntity*, TBOOL) override {}
	TBOOL ProjectToHeroView(APlomEntity*, TVector4& a_rvPoint) override
	{
		a_rvPoint.x = TFLOAT(200 + m_iFrame % 800);
		a_rvPoint.y = 300.0f;
		return TTRUE;
	}
	TBOOL SetCameraVisionExit(APlomEntity*) override { return TTRUE; }
	TBOOL GetOfferedChallengePosition(TVector4& a_rvOut) override
	{
		a_rvOut = TVector4(10.0f, 20.0f, 30.0f, 1.0f);
		return TTRUE;
	}
	TBOOL IsSprintLevel() override { return TFALSE; }
	TINT GetMultiPlayerGameType() override { return -1; }
	TBOOL IsInCameraSequence(TINT) override { return TTRUE; }
	void SetLevelSequence(TBOOL) override {}
	TBOOL IsInGameState() override { return TTRUE; }
	TBOOL IsGamePaused() override { return TFALSE; }
	void EnableCursors(TBOOL) override {}
	void SetCursorVision(TBOOL, TUINT32) override {}

	int m_iFrame = 0;

private:
	std::unique_ptr<APlomEntity> m_pHero;
	AOverlayHudNeighbours* m_pPrevious = nullptr;
};

std::u16string BenchOverlayName(const char16_t* a_wszPrefix, int a_iIndex)
{
	std::u16string strName = a_wszPrefix;
	for (char c : std::to_string(a_iIndex)) strName += char16_t(c);
	return strName;
}

XURBlockSpec BenchOverlayBlock(XURSceneBuilder& a_rBuilder, const std::u16string& a_strType, const std::u16string& a_strId,
                               float a_fX, float a_fY, float a_fWidth, float a_fHeight, std::vector<XURLevelSpec> a_vecLevels)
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

XURBlockSpec BenchOverlayText(XURSceneBuilder& a_rBuilder, const std::u16string& a_strId, float a_fX, float a_fY)
{
	XURTextProps oText;
	oText.m_oText = a_rBuilder.File().String(u"Press A " + a_strId);
	oText.m_oTextColour = 0xFFFFFFFFu;
	oText.m_oPointSize = 14.0f;
	return BenchOverlayBlock(a_rBuilder, u"XuiText", a_strId, a_fX, a_fY, 160.0f, 24.0f, {MakeTextLevel(oText)});
}

XURBlockSpec BenchOverlayFigure(XURSceneBuilder& a_rBuilder, const std::u16string& a_strId, float a_fX, float a_fY,
                                float a_fWidth, float a_fHeight, uint32_t a_uiColour)
{
	XURFigureSpec oFigure;
	XURFillSpec oFill;
	oFill.m_oFillType = 1;
	oFill.m_oColour = a_uiColour;
	oFigure.m_oFill = oFill;
	oFigure.m_oClosed = 1;
	oFigure.m_oPointsOffset = a_rBuilder.File().Tables().CustData(MakeFigurePoints(
	    a_fWidth, a_fHeight, FigurePolygon({{0.0f, 0.0f}, {a_fWidth, 0.0f}, {a_fWidth, a_fHeight}, {0.0f, a_fHeight}})));
	return BenchOverlayBlock(a_rBuilder, u"XuiFigure", a_strId, a_fX, a_fY, a_fWidth, a_fHeight,
	                         {MakeFigureLevel(oFigure, 1)});
}

// A control level naming a class.
XURLevelSpec BenchOverlayClass(XURSceneBuilder& a_rBuilder, const std::u16string& a_strClass)
{
	XURLevelSpec oControl;
	oControl.m_bPresent = true;
	oControl.m_uiMaskBytes = 2;
	oControl.m_uiMask |= 1u << XURXUIControlData::Prop_ClassOverride;
	oControl.m_oValues.U16(a_rBuilder.File().String(a_strClass));
	return oControl;
}

// The HUD-like scene "Hud": ten panels of four texts, an image and a figure, plain elements up
// to 300.
std::vector<uint8_t> BenchOverlayHudFile()
{
	XURSceneBuilder oBuilder;
	XURBlockSpec oScene = oBuilder.MakeElement(u"XuiScene", u"Hud");
	int iElements = 1;
	for (int p = 0; p < OVERLAY_HUD_PANELS; ++p) {
		XURBlockSpec oPanel = BenchOverlayBlock(oBuilder, u"XuiGroup", BenchOverlayName(u"Panel", p),
		                                        20.0f + float(p % 5) * 250.0f, 20.0f + float(p / 5) * 560.0f, 240.0f,
		                                        140.0f, {{}});
		++iElements;
		for (int t = 0; t < OVERLAY_HUD_TEXTS; ++t, ++iElements)
			oPanel.m_vecChildren.push_back(BenchOverlayText(oBuilder, BenchOverlayName(u"Text", p * 10 + t), 8.0f, 8.0f + float(t) * 28.0f));
		oPanel.m_vecChildren.push_back(
		    BenchOverlayBlock(oBuilder, u"XuiImage", BenchOverlayName(u"Image", p), 176.0f, 8.0f, 56.0f, 56.0f, {{}}));
		oPanel.m_vecChildren.push_back(
		    BenchOverlayFigure(oBuilder, BenchOverlayName(u"Figure", p), 176.0f, 72.0f, 56.0f, 56.0f, 0xFF20A0FFu));
		iElements += 2;
		oScene.m_vecChildren.push_back(std::move(oPanel));
	}
	for (; iElements < OVERLAY_HUD_ELEMENTS; ++iElements)
		oScene.m_vecChildren.push_back(BenchOverlayBlock(oBuilder, u"XuiGroup", BenchOverlayName(u"Extra", iElements),
		                                                 600.0f, 360.0f, 20.0f, 20.0f, {{}}));
	oBuilder.AddRootChild(oScene);
	return oBuilder.Build();
}

// The prompts: "InteractionHud2" (a button figure and its text) and "Shake" (a progress bar at
// load-order id 218 and the prompt control 219, each with a figure).
std::vector<uint8_t> BenchOverlayPromptFile()
{
	XURSceneBuilder oBuilder;
	XURBlockSpec oInteract = BenchOverlayBlock(oBuilder, u"XuiScene", u"InteractionHud2", 0.0f, 0.0f, 120.0f, 60.0f,
	                                           {BenchOverlayClass(oBuilder, u"APlomInteractionHud"), {}});
	oInteract.m_vecChildren.push_back(BenchOverlayFigure(oBuilder, u"Button", 0.0f, 0.0f, 40.0f, 40.0f, 0xFF30C030u));
	oInteract.m_vecChildren.push_back(BenchOverlayText(oBuilder, u"Label", 44.0f, 8.0f));
	oBuilder.AddRootChild(oInteract);

	XURBlockSpec oShake = BenchOverlayBlock(oBuilder, u"XuiScene", u"Shake", 500.0f, 560.0f, 300.0f, 100.0f,
	                                        {BenchOverlayClass(oBuilder, u"APlomShakeHud"), {}});
	// Load-order ids 1 to 217 in one holder, then the bar and the prompt.
	XURBlockSpec oHolder = BenchOverlayBlock(oBuilder, u"XuiGroup", u"Part1", 0.0f, 0.0f, 1.0f, 1.0f, {{}});
	for (int i = 2; i < 218; ++i)
		oHolder.m_vecChildren.push_back(
		    BenchOverlayBlock(oBuilder, u"XuiGroup", BenchOverlayName(u"Part", i), 0.0f, 0.0f, 1.0f, 1.0f, {{}}));
	oShake.m_vecChildren.push_back(std::move(oHolder));
	XURBlockSpec oBar = BenchOverlayBlock(oBuilder, u"XuiProgressBar", u"Bar", 0.0f, 0.0f, 300.0f, 30.0f, {{}, {}});
	oShake.m_vecChildren.push_back(std::move(oBar));
	XURBlockSpec oPrompt = BenchOverlayBlock(oBuilder, u"XuiControl", u"Prompt", 0.0f, 40.0f, 300.0f, 60.0f, {{}});
	oPrompt.m_vecChildren.push_back(BenchOverlayFigure(oBuilder, u"PromptBack", 0.0f, 0.0f, 300.0f, 60.0f, 0xC0000000u));
	oShake.m_vecChildren.push_back(std::move(oPrompt));
	oBuilder.AddRootChild(oShake);
	return oBuilder.Build();
}

// The XUI system over the device with the sample default font, the HUD-like scene on its
// canvas and, when asked, the overlays above it.
class BenchOverlayScenes
{
public:
	explicit BenchOverlayScenes(bool a_bOverlays)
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
		APlomXUIClasses::Register();
		m_bReady = Add(m_oHud, BenchOverlayHudFile(), u"Hud");
		if (!a_bOverlays) return;
		m_bReady = m_bReady && Add(m_oPrompts, BenchOverlayPromptFile(), u"InteractionHud2") &&
		           Add(m_oPrompts, {}, u"Shake") &&
		           Add(m_oLetterBox, SampleData::WriteUIFile(SampleData::LetterBoxSceneFile()), u"LetterBox") &&
		           Add(m_oVision, SampleData::WriteUIFile(SampleData::VisionSceneFile()), u"PlomVision");
	}
	~BenchOverlayScenes()
	{
		TXUI::DestroySingleton();
		for (TXUIResource* pResource : {&m_oHud, &m_oPrompts, &m_oLetterBox, &m_oVision}) pResource->Release();
		TXUI::SetDefaultFontName(TNULL);
		TAssetInit::DeinitAssets(&m_oFontVRB);
		T2GUIFontManager::Close();
		T2GUI::Close();
	}
	BenchOverlayScenes(const BenchOverlayScenes&) = delete;
	BenchOverlayScenes& operator=(const BenchOverlayScenes&) = delete;

	bool m_bReady = false;

private:
	// Loads the bytes into the resource (none: already loaded) and puts its scene on the canvas.
	bool Add(TXUIResource& a_rResource, std::vector<uint8_t> a_vecBytes, const TWCHAR* a_wszScene)
	{
		if (!a_vecBytes.empty()) {
			m_vecFiles.push_back(std::make_unique<std::vector<uint8_t>>(std::move(a_vecBytes)));
			if (!a_rResource.LoadFromMemory(m_vecFiles.back()->data(), TUINT32(m_vecFiles.back()->size()))) return false;
		}
		TXUIScene* pScene = a_rResource.CreateScene(a_wszScene);
		if (pScene == nullptr) return false;
		TXUI::GetSingleton()->GetCanvas()->AddChildTail(pScene);
		return true;
	}

	VarenFormatsTest::MemoryFiles m_oFiles;
	std::vector<uint8_t> m_vecFontBytes;
	TVRB m_oFontVRB;
	BenchOverlayDevice m_oDevice;
	std::vector<std::unique_ptr<std::vector<uint8_t>>> m_vecFiles;
	TXUIResource m_oHud;
	TXUIResource m_oPrompts;
	TXUIResource m_oLetterBox;
	TXUIResource m_oVision;
};

// Argument 0: the HUD-like scene alone; 1: with the overlays.
void BM_OverlaysTickAndDraw(benchmark::State& a_rState)
{
	BenchOverlayRender oRender;
	if (!oRender.m_bReady) {
		a_rState.SkipWithError("no headless device");
		return;
	}
	BenchOverlayNeighbours oNeighbours;
	BenchOverlayScenes oScenes(a_rState.range(0) != 0);
	if (!oScenes.m_bReady) {
		a_rState.SkipWithError("scenes refused");
		return;
	}
	TXUI* pXUI = TXUI::GetSingleton();
	for (auto _ : a_rState) {
		++oNeighbours.m_iFrame;
		oRender.BeginFrame();
		pXUI->Update(OVERLAY_FRAME_TIME);
		pXUI->Render();
		oRender.EndFrame();
	}
	a_rState.counters["budget_share"] = benchmark::Counter(double(a_rState.iterations()) * double(OVERLAY_FRAME_TIME),
	                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OverlaysTickAndDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
