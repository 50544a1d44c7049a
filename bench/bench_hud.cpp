// A HUD-like scene of 300 elements (10 panels holding 40 texts, 4 figures, 10 images and plain
// elements) ticked and drawn each frame by the XUI system through the headless Direct3D 11
// device on GL, counting the draws the XUI renderer issues (primitive-shader batches and indexed
// figure draws); the counter "budget_share" is the frame's cost as a share of 1/60 s. Against
// it, the frame's 2D GUI quads (one per element rectangle) drawn through the primitive shader
// one batch per quad, and the same quads in one batch.

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/BenchXUIRender.h"
#include "engine/GUI/T2GUIElement.h"
#include "engine/Platform/DX11/TPrimShader_DX11.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScene.h"
#include "tools/formats/XURBuilder.h"
#include "tools/formats/XURFigureWriter.h"

using namespace Varen;
using namespace VarenFormats;

namespace {

using BenchXUIScenes::Block;
using BenchXUIScenes::Name;

constexpr int HUD_PANELS = 10;
constexpr int HUD_TEXTS = 40;
constexpr int HUD_FIGURES = 4;
constexpr int HUD_IMAGES = 10;
constexpr int HUD_ELEMENTS = 300;
constexpr TFLOAT HUD_FRAME_TIME = BenchXUIScenes::FRAME_TIME;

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
		    Block(oBuilder, u"XuiGroup", Name(u"Panel", p), fPanelX, fPanelY, 240.0f, 140.0f, {{}});
		++iElements;
		for (int t = 0; t < HUD_TEXTS / HUD_PANELS; ++t) {
			XURTextProps oText;
			oText.m_oText = oBuilder.File().String(Name(u"Score ", p * 1000 + t * 37));
			oText.m_oTextColour = 0xFFFFFFFFu;
			oText.m_oPointSize = 14.0f;
			oPanel.m_vecChildren.push_back(Block(oBuilder, u"XuiText", Name(u"Text", p * 10 + t), 8.0f,
			                                     8.0f + float(t) * 28.0f, 160.0f, 24.0f, {MakeTextLevel(oText)}));
			++iElements;
		}
		oPanel.m_vecChildren.push_back(
		    Block(oBuilder, u"XuiImage", Name(u"Image", p), 176.0f, 8.0f, 56.0f, 56.0f, {{}}));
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
			oPanel.m_vecChildren.push_back(Block(oBuilder, u"XuiFigure", Name(u"Figure", p), 176.0f,
			                                     72.0f, 56.0f, 56.0f, {MakeFigureLevel(oFigure, 1)}));
			++iElements;
		}
		for (int e = 0; e < iPlainPerPanel; ++e) {
			oPanel.m_vecChildren.push_back(Block(oBuilder, u"XuiGroup", Name(u"Part", p * 100 + e),
			                                     float(e % 8) * 30.0f, 120.0f, 26.0f, 16.0f, {{}}));
			++iElements;
		}
		oScene.m_vecChildren.push_back(std::move(oPanel));
	}
	for (; iElements < HUD_ELEMENTS; ++iElements)
		oScene.m_vecChildren.push_back(
		    Block(oBuilder, u"XuiGroup", Name(u"Extra", iElements), 600.0f, 360.0f, 20.0f, 20.0f, {{}}));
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
		m_pScene = m_oHost.AddScene(m_oResource, BenchHudSceneFile(), u"Hud");
		if (m_pScene != nullptr) m_iElements = Count(m_pScene);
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

	// The resource outlives the host, which releases it.
	TXUIResource m_oResource;
	BenchXUIScenes::Host m_oHost{&m_oResource};
	TXUIScene* m_pScene = nullptr;
	int m_iElements = 0;
};

void SetBenchHudCounters(benchmark::State& a_rState, int a_iDraws, int a_iElements)
{
	a_rState.counters["draw_calls"] = double(a_iDraws);
	a_rState.counters["elements"] = double(a_iElements);
	BenchXUIScenes::SetBudgetShare(a_rState);
}

void BM_HudTickAndDraw(benchmark::State& a_rState)
{
	BenchXUIScenes::Render oRender;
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
		oHud.m_oHost.m_oDevice.m_iDraws = 0;
		oRender.BeginFrame();
		pXUI->Update(HUD_FRAME_TIME);
		pXUI->Render();
		oRender.EndFrame();
		iDraws = oHud.m_oHost.m_oDevice.m_iDraws;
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
	BenchXUIScenes::Render oRender;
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
