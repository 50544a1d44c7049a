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
#include "bench/BenchXUIRender.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/XURXUIControlData.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/XUI/APlomXUIClasses.h"
#include "game/XUI/InGame/HUD/AOverlayHudNeighbours.h"
#include "tools/formats/XURBuilder.h"
#include "tools/formats/XURFigureWriter.h"
#include "tools/sampledata/SampleOverlayScenes.h"

using namespace Varen;
using namespace VarenFormats;

namespace {

using BenchXUIScenes::Block;
using BenchXUIScenes::Name;

constexpr int OVERLAY_HUD_PANELS = 10;
constexpr int OVERLAY_HUD_TEXTS = 4;
constexpr int OVERLAY_HUD_ELEMENTS = 300;
constexpr TFLOAT OVERLAY_FRAME_TIME = BenchXUIScenes::FRAME_TIME;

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

XURBlockSpec BenchOverlayText(XURSceneBuilder& a_rBuilder, const std::u16string& a_strId, float a_fX, float a_fY)
{
	XURTextProps oText;
	oText.m_oText = a_rBuilder.File().String(u"Press A " + a_strId);
	oText.m_oTextColour = 0xFFFFFFFFu;
	oText.m_oPointSize = 14.0f;
	return Block(a_rBuilder, u"XuiText", a_strId, a_fX, a_fY, 160.0f, 24.0f, {MakeTextLevel(oText)});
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
	return Block(a_rBuilder, u"XuiFigure", a_strId, a_fX, a_fY, a_fWidth, a_fHeight,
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
		XURBlockSpec oPanel = Block(oBuilder, u"XuiGroup", Name(u"Panel", p),
		                            20.0f + float(p % 5) * 250.0f, 20.0f + float(p / 5) * 560.0f, 240.0f,
		                            140.0f, {{}});
		++iElements;
		for (int t = 0; t < OVERLAY_HUD_TEXTS; ++t, ++iElements)
			oPanel.m_vecChildren.push_back(BenchOverlayText(oBuilder, Name(u"Text", p * 10 + t), 8.0f, 8.0f + float(t) * 28.0f));
		oPanel.m_vecChildren.push_back(
		    Block(oBuilder, u"XuiImage", Name(u"Image", p), 176.0f, 8.0f, 56.0f, 56.0f, {{}}));
		oPanel.m_vecChildren.push_back(
		    BenchOverlayFigure(oBuilder, Name(u"Figure", p), 176.0f, 72.0f, 56.0f, 56.0f, 0xFF20A0FFu));
		iElements += 2;
		oScene.m_vecChildren.push_back(std::move(oPanel));
	}
	for (; iElements < OVERLAY_HUD_ELEMENTS; ++iElements)
		oScene.m_vecChildren.push_back(Block(oBuilder, u"XuiGroup", Name(u"Extra", iElements),
		                                     600.0f, 360.0f, 20.0f, 20.0f, {{}}));
	oBuilder.AddRootChild(oScene);
	return oBuilder.Build();
}

// The prompts: "InteractionHud2" (a button figure and its text) and "Shake" (a progress bar at
// load-order id 218 and the prompt control 219, each with a figure).
std::vector<uint8_t> BenchOverlayPromptFile()
{
	XURSceneBuilder oBuilder;
	XURBlockSpec oInteract = Block(oBuilder, u"XuiScene", u"InteractionHud2", 0.0f, 0.0f, 120.0f, 60.0f,
	                               {BenchOverlayClass(oBuilder, u"APlomInteractionHud"), {}});
	oInteract.m_vecChildren.push_back(BenchOverlayFigure(oBuilder, u"Button", 0.0f, 0.0f, 40.0f, 40.0f, 0xFF30C030u));
	oInteract.m_vecChildren.push_back(BenchOverlayText(oBuilder, u"Label", 44.0f, 8.0f));
	oBuilder.AddRootChild(oInteract);

	XURBlockSpec oShake = Block(oBuilder, u"XuiScene", u"Shake", 500.0f, 560.0f, 300.0f, 100.0f,
	                            {BenchOverlayClass(oBuilder, u"APlomShakeHud"), {}});
	// Load-order ids 1 to 217 in one holder, then the bar and the prompt.
	XURBlockSpec oHolder = Block(oBuilder, u"XuiGroup", u"Part1", 0.0f, 0.0f, 1.0f, 1.0f, {{}});
	for (int i = 2; i < 218; ++i)
		oHolder.m_vecChildren.push_back(
		    Block(oBuilder, u"XuiGroup", Name(u"Part", i), 0.0f, 0.0f, 1.0f, 1.0f, {{}}));
	oShake.m_vecChildren.push_back(std::move(oHolder));
	XURBlockSpec oBar = Block(oBuilder, u"XuiProgressBar", u"Bar", 0.0f, 0.0f, 300.0f, 30.0f, {{}, {}});
	oShake.m_vecChildren.push_back(std::move(oBar));
	XURBlockSpec oPrompt = Block(oBuilder, u"XuiControl", u"Prompt", 0.0f, 40.0f, 300.0f, 60.0f, {{}});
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
		APlomXUIClasses::Register();
		m_bReady = Add(m_oHud, BenchOverlayHudFile(), u"Hud");
		if (!a_bOverlays) return;
		m_bReady = m_bReady && Add(m_oPrompts, BenchOverlayPromptFile(), u"InteractionHud2") &&
		           Add(m_oPrompts, {}, u"Shake") &&
		           Add(m_oLetterBox, SampleData::WriteUIFile(SampleData::LetterBoxSceneFile()), u"LetterBox") &&
		           Add(m_oVision, SampleData::WriteUIFile(SampleData::VisionSceneFile()), u"PlomVision");
	}
	BenchOverlayScenes(const BenchOverlayScenes&) = delete;
	BenchOverlayScenes& operator=(const BenchOverlayScenes&) = delete;

	bool m_bReady = false;

private:
	bool Add(TXUIResource& a_rResource, std::vector<uint8_t> a_vecBytes, const TWCHAR* a_wszScene)
	{
		return m_oHost.AddScene(a_rResource, std::move(a_vecBytes), a_wszScene) != nullptr;
	}

	// The resources outlive the host, which releases them.
	TXUIResource m_oHud;
	TXUIResource m_oPrompts;
	TXUIResource m_oLetterBox;
	TXUIResource m_oVision;
	BenchXUIScenes::Host m_oHost{&m_oHud, &m_oPrompts, &m_oLetterBox, &m_oVision};
};

// Argument 0: the HUD-like scene alone; 1: with the overlays.
void BM_OverlaysTickAndDraw(benchmark::State& a_rState)
{
	BenchXUIScenes::Render oRender;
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
	BenchXUIScenes::SetBudgetShare(a_rState);
}
BENCHMARK(BM_OverlaysTickAndDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
