// Where a floating score lands on the display: a world point is projected through viewport 0,
// the float centres itself on the result, and the XUI renderer draws it on the canvas as the
// game lays the canvas out. The float's centre must be the pixel the world point is drawn on,
// at any window size and however the canvas is scaled and placed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIElement.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TXUIRenderer_DX11.h"
#include "engine/Render/TCameraObject.h"
#include "engine/Render/TRenderParamTable.h"
#include "engine/Render/TViewport.h"
#include "engine/XUI/TXUI.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"
#include "game/XUI/InGame/HUD/AMultiPlayerHudNeighbours.h"
#include "game/XUI/InGame/HUD/APlomScoreFloatHud.h"
#include "tests/engine/XUI/NullXUIRenderDevice.h"
#include "tests/game/XUI/HudMeterTestScenes.h"
#include "tests/support/LogCapture.h"

using namespace HudMeterTest;
using Varen::TMatrix44;
using Varen::TVector2;
using Varen::TVector4;

namespace {

using ScoreFloatScreenDevice = XUITest::NullXUIRenderDevice;

// A point through a context's matrices to the pixel a device puts it on (y down).
TVector2 ScoreFloatScreenPixel(const Varen::TRenderContextDX11& a_rContext, const TMatrix44& a_rModelView,
                               const TVector4& a_rvPoint, TFLOAT a_fWidth, TFLOAT a_fHeight)
{
	TMatrix44 oMVP;
	oMVP.Multiply(a_rContext.GetProjectionMatrix(), a_rModelView);
	TVector4 vClip;
	TMatrix44::TransformVector(vClip, oMVP, a_rvPoint);
	return TVector2((vClip.x / vClip.w + 1.0f) * 0.5f * a_fWidth, (1.0f - vClip.y / vClip.w) * 0.5f * a_fHeight);
}

// The pixel the XUI renderer draws the float's centre on, caught while the float renders.
ScoreFloatScreenDevice* s_pScoreFloatScreenDevice = nullptr;
TVector2 s_vScoreFloatScreenDrawn;
int s_iScoreFloatScreenDraws = 0;

void ScoreFloatScreenCatch(Varen::T2GUIElement*)
{
	Varen::TXUI::GetSingleton()->GetRenderer()->FlushTransform();
	const ScoreFloatScreenDevice& rDevice = *s_pScoreFloatScreenDevice;
	s_vScoreFloatScreenDrawn = ScoreFloatScreenPixel(rDevice.m_oContext, rDevice.m_oContext.GetModelViewMatrix(),
	                                                 TVector4(0.0f, 0.0f, 0.0f, 1.0f), rDevice.m_fWidth, rDevice.m_fHeight);
	s_iScoreFloatScreenDraws++;
}

// A window size, and the canvas laid out as the game does (scale 0) or letterboxed at a scale
// and position of its own.
struct ScoreFloatScreenCase
{
	int m_iWidth;
	int m_iHeight;
	TFLOAT m_fScale;
	TFLOAT m_fCanvasX;
	TFLOAT m_fCanvasY;
};

const ScoreFloatScreenCase kScoreFloatScreens[] = {
    {1280, 720, 0.0f, 0.0f, 0.0f},
    {1024, 768, 0.0f, 0.0f, 0.0f},
    {1024, 768, 137.0f / 256.0f, 0.0f, 95.0f},
};

// World points in front of viewport 0's camera, which looks along +z from the origin.
const TVector4 kScoreFloatScreenPoints[] = {
    TVector4(0.0f, 0.0f, 10.0f, 1.0f),
    TVector4(3.0f, -2.0f, 10.0f, 1.0f),
    TVector4(-4.0f, 1.5f, 8.0f, 1.0f),
};

// The game renderer over a display of the case's size, viewport 0's camera set.
class ScoreFloatScreenRenderer
{
public:
	ScoreFloatScreenRenderer(int a_iWidth, int a_iHeight) : m_pRenderer(new ARenderer)
	{
		Varen::TRenderDX11* pRender = new Varen::TRenderDX11();
		Varen::TRender::DisplayParams& rDisplay = *pRender->GetCurrentDisplayParams();
		rDisplay.m_iWidth = a_iWidth;
		rDisplay.m_iHeight = a_iHeight;
		rDisplay.m_uiMultisampleCount = 1;
		m_pRenderer->AdoptRender(pRender);
		m_pRenderer->CreateViewports();
		AXYZViewportManager& rViewports = *m_pRenderer->GetViewportManager();
		m_pViewport = rViewports.GetViewport(AXYZViewportManager::VIEWPORT_FullScreen);
		Varen::TCameraObject* pCamera = rViewports.GetCameraObject(AXYZViewportManager::VIEWPORT_FullScreen);
		pCamera->GetTransformObject().SetMatrix(TMatrix44::IDENTITY);
		pCamera->SetFOV(1.5707964f);
		pCamera->SetNearClip(1.0f);
		Varen::TRenderContext* pPrevious = pRender->SetCurrentRenderContext(m_pViewport->GetRenderContext());
		pCamera->Render();
		m_pViewport->GetRenderContext()->Update();
		pRender->SetCurrentRenderContext(pPrevious);
	}
	~ScoreFloatScreenRenderer()
	{
		m_pRenderer->DestroyRenderAssets();
		delete m_pRenderer;
	}

	// Where the viewport's 3D projection draws a world point.
	TVector2 WorldPixel(const TVector4& a_rvPoint) const
	{
		const auto& rContext = static_cast<const Varen::TRenderContextDX11&>(*m_pViewport->GetRenderContext());
		return ScoreFloatScreenPixel(rContext, rContext.GetWorldViewMatrix(), a_rvPoint, m_pViewport->GetWidth(),
		                             m_pViewport->GetHeight());
	}

private:
	ARenderer* m_pRenderer;
	Varen::TViewport* m_pViewport = nullptr;
};

} // namespace

TEST(APlomScoreFloatHudScreenTest, TheFloatIsDrawnOnThePixelOfItsWorldPoint)
{
	APlomXUIClasses::Register();
	for (const ScoreFloatScreenCase& rCase : kScoreFloatScreens) {
		SCOPED_TRACE(testing::Message() << rCase.m_iWidth << " x " << rCase.m_iHeight << " scale " << rCase.m_fScale);
		const TFLOAT fWidth = TFLOAT(rCase.m_iWidth);
		const TFLOAT fHeight = TFLOAT(rCase.m_iHeight);
		ScoreFloatScreenRenderer oRenderer(rCase.m_iWidth, rCase.m_iHeight);
		ScoreFloatScreenDevice oDevice(fWidth, fHeight);
		s_pScoreFloatScreenDevice = &oDevice;
		VarenTest::LogCapture oLog;
		UiDriver oDriver(&oDevice);
		AddHudMeterFloatScene(oDriver);
		ASSERT_TRUE(oDriver.Load());
		HudMeterGame oGame(1);
		Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
		pXUI->SetCanvasSize(Varen::TXUI::AUTHORED_WIDTH, Varen::TXUI::AUTHORED_HEIGHT);
		if (rCase.m_fScale > 0.0f) {
			pXUI->SetCanvasScale(rCase.m_fScale, rCase.m_fScale);
		} else {
			pXUI->SetCanvasScale(Varen::TXUI::GetCanvasScaleFor(fWidth, Varen::TXUI::AUTHORED_WIDTH),
			                     Varen::TXUI::GetCanvasScaleFor(fHeight, Varen::TXUI::AUTHORED_HEIGHT));
		}
		pXUI->GetCanvas()->SetPosition(rCase.m_fCanvasX, rCase.m_fCanvasY);
		APlomScoreFloatHud* pFloat = CreateHudMeterScene<APlomScoreFloatHud>(u"Float");
		ASSERT_NE(pFloat, nullptr);
		pFloat->SetRenderCallback(&ScoreFloatScreenCatch);

		for (const TVector4& rvPoint : kScoreFloatScreenPoints) {
			SCOPED_TRACE(testing::Message() << rvPoint.x << ", " << rvPoint.y << ", " << rvPoint.z);
			const TVector2 vWorld = oRenderer.WorldPixel(rvPoint);
			pFloat->ShowText(u"+100", &rvPoint, TFALSE);
			oDriver.Tick();
			s_iScoreFloatScreenDraws = 0;
			pXUI->Render();
			ASSERT_EQ(s_iScoreFloatScreenDraws, 1);
			EXPECT_NEAR(s_vScoreFloatScreenDrawn.x, vWorld.x, 0.5f);
			EXPECT_NEAR(s_vScoreFloatScreenDrawn.y, vWorld.y, 0.5f);

			// The split-screen HUD's markers reach the canvas the same way.
			TFLOAT fX = vWorld.x;
			TFLOAT fY = vWorld.y;
			AMultiPlayerHudNeighbours::Get().ScreenToCanvas(fX, fY);
			EXPECT_NEAR(fX, pFloat->GetX() + pFloat->GetWidth() * 0.5f, 1.0f);
			EXPECT_NEAR(fY, pFloat->GetY() + pFloat->GetHeight() * 0.5f, 1.0f);
		}
		pFloat->SetRenderCallback(nullptr);
		// Loading, showing and drawing the float at this size left nothing wrong in the log.
		EXPECT_EQ(oLog.AtLeast(Varen::TUtil::LOGLEVEL_WARNING), std::vector<std::string>());
	}
	s_pScoreFloatScreenDevice = nullptr;
}
