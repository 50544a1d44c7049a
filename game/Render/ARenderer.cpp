#include "game/Render/ARenderer.h"

#include <cstdio>

#include "engine/Platform/DX11/TD3DAdapter.h"
#include "engine/Platform/DX11/TMSWindow.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "game/GameInterface/AGameStateController.h"
#include "platform/win32/Win32Window.h"

using namespace Varen;

namespace {

const TCHAR* const MESSAGE_CAPTION = "Invalid args";
constexpr TUINT32 OPAQUE_BLACK = 0xFF000000u;
constexpr TUINT32 COLOUR_DEPTH = 32;
// Resources that die while others are flushed are flushed by the next pass.
constexpr TINT FLUSHES_AT_DESTRUCTION = 3;

// The desktop mode of the first adapter; 0 x 0 without one.
void GetDesktopSize(TRender& a_rRender, TINT& a_riWidth, TINT& a_riHeight)
{
	a_riWidth = 0;
	a_riHeight = 0;
	auto it = a_rRender.GetAdapterList().Begin();
	if (it == a_rRender.GetAdapterList().End()) return;
	const TD3DAdapter::Mode& rDesktop = static_cast<const TD3DAdapter&>(*it).GetDesktopMode();
	a_riWidth = TINT(rDesktop.GetWidth());
	a_riHeight = TINT(rDesktop.GetHeight());
}

} // namespace

ARenderer::ARenderer() : m_pRender(TNULL), m_uiBackgroundColour(OPAQUE_BLACK), m_bSkipNextFrame(TFALSE)
{
	// Not built yet: the console command "metrics_reset" and the render timer.
}

ARenderer::~ARenderer()
{
	if (m_pRender == TNULL) return;
	for (TINT i = 0; i < FLUSHES_AT_DESTRUCTION; i++) m_pRender->FlushDyingResources();
	// Not built yet: ARenderer::LoadBootAssets; the primitive shader (TPrimShader) it makes is
	// deleted here, before the engine renderer.
	delete m_pRender;
}

TBOOL ARenderer::Create(const WindowSettings& a_rSettings)
{
	if (!TOrderTable::HasStaticData()) TOrderTable::CreateStaticData(NUM_REG_MATERIALS, NUM_RENDER_PACKETS);
	return CreateTRender(a_rSettings);
}

TBOOL ARenderer::DecideWindowSize(WindowSettings& a_rSettings, TINT a_iDesktopWidth, TINT a_iDesktopHeight,
                                  const ADisplayModes_Win& a_rModes, TCHAR (&a_szMessage)[MESSAGE_SIZE])
{
	a_szMessage[0] = '\0';
	TINT& w = a_rSettings.m_iWidth;
	TINT& h = a_rSettings.m_iHeight;
	if ((w == -1) != (h == -1)) {
		std::snprintf(a_szMessage, MESSAGE_SIZE, "You should specify both width and heigth or neither");
		return TFALSE;
	}
	if (w == -1) {
		// Full screen without a size takes the desktop's, whatever it is.
		w = a_rSettings.m_bWindowed ? DEFAULT_WIDTH : a_iDesktopWidth;
		h = a_rSettings.m_bWindowed ? DEFAULT_HEIGHT : a_iDesktopHeight;
		return TTRUE;
	}
	if (a_rSettings.m_bWindowed) {
		// Compared as unsigned numbers, so a negative size is refused too.
		TBOOL bFits = w >= DEFAULT_WIDTH && TUINT32(w) <= TUINT32(a_iDesktopWidth) && h >= DEFAULT_HEIGHT &&
		              TUINT32(h) <= TUINT32(a_iDesktopHeight);
		if (!bFits)
			std::snprintf(a_szMessage, MESSAGE_SIZE,
			              "The specified width and heith must be between 1280x720 and the current desktop resolution (%dx%d)",
			              a_iDesktopWidth, a_iDesktopHeight);
		return bFits;
	}
	TBOOL bValid = w >= DEFAULT_WIDTH && h >= DEFAULT_HEIGHT &&
	               a_rModes.IsModeAvailable(w, h, ADisplayModes_Win::BITS_PER_PIXEL);
	if (!bValid)
		std::snprintf(a_szMessage, MESSAGE_SIZE,
		              "The specified width and heith must be greater than 1280x720 and match a valid mode");
	return bValid;
}

TBOOL ARenderer::CreateTRender(const WindowSettings& a_rSettings)
{
	m_pRender = new TRenderDX11();
	if (!m_pRender->Create()) return TFALSE;
	m_oDisplayModes.Initialise(*m_pRender);

	WindowSettings oWindow = a_rSettings;
	if (TMSWindow::IsBackground()) {
		oWindow.m_bWindowed = TTRUE;
		oWindow.m_bExclusiveFullScreen = TFALSE;
	}
	TINT iDesktopWidth;
	TINT iDesktopHeight;
	GetDesktopSize(*m_pRender, iDesktopWidth, iDesktopHeight);
	TCHAR szMessage[MESSAGE_SIZE];
	if (!DecideWindowSize(oWindow, iDesktopWidth, iDesktopHeight, m_oDisplayModes, szMessage)) {
		Win32::MessageBoxA(TNULL, szMessage, MESSAGE_CAPTION, 0);
		return TFALSE;
	}
	const TRender::DisplayParams oParams = {oWindow.m_iWidth,       oWindow.m_iHeight,
	                                        COLOUR_DEPTH,           TRender::DEPTHSTENCILFORMAT_D24_S8,
	                                        oWindow.m_bWindowed,    oWindow.m_bExclusiveFullScreen,
	                                        1};
	return m_pRender->CreateDisplay(oParams);
}

void ARenderer::WaitForGPUAndFlush()
{
	if (m_pRender == TNULL) return;
	m_pRender->WaitForEndOfRender();
	m_pRender->FlushDyingResources();
}

void ARenderer::SetBackgroundColour(TUINT8 a_uiRed, TUINT8 a_uiGreen, TUINT8 a_uiBlue)
{
	// Not built yet: the GUI viewport (TViewport) takes the colour too.
	m_uiBackgroundColour = OPAQUE_BLACK | TUINT32(a_uiRed) << 16 | TUINT32(a_uiGreen) << 8 | TUINT32(a_uiBlue);
}

void ARenderer::Update(TFLOAT a_fDeltaTime)
{
	if (m_bSkipNextFrame) {
		m_bSkipNextFrame = TFALSE;
		return;
	}
	if (m_pRender == TNULL || !m_pRender->IsDisplayCreated()) return;
	// Not built yet: the frame event, and a playing movie (AMoviePlayer) drawing the frame
	// in place of the scene.
	m_pRender->Update(a_fDeltaTime);
	// Not built yet: ARenderer::LoadBootAssets, which makes the boot render singletons
	// (TWorldShaderHAL among them); the world shader's per-frame update runs here once it does.
	if (!m_pRender->BeginScene()) return;
	// Not built yet: the level's viewports (AXYZViewportManager, ACameraManager) drawn through
	// RenderScene while a level is played, or the current state's scene (RenderStateScene).
	RenderGUI();
	// Not built yet: the FXAA pass of the "antialias" setting, AJellyShader's end of frame and
	// the screen capture.
	m_pRender->EndScene();
}

void ARenderer::RenderGUI()
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	// Not built yet: the GUI viewport, the XUI render, the 2D GUI render and the pointer cursor
	// (AGUICursor); the fades go before them while the controller's fade-behind flag is set,
	// else after them.
	if (pController != TNULL) pController->RenderFades();
}
