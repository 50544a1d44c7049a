// The game renderer's display creation: the engine renderer, the display-mode list and the
// window size the game accepts.

#include "game/Render/ARenderer.h"

#include <cstdio>

#include "engine/Platform/DX11/TD3DAdapter.h"
#include "engine/Platform/DX11/TMSWindow.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "platform/d3d11/DXGI.h"
#include "platform/win32/Win32Window.h"

using namespace Varen;

namespace {

// While this is null, ShowMessage falls back to a Win32 message box, which blocks until it is
// dismissed.
ARenderer::MessageSink s_fnMessageSink = TNULL;

// The desktop mode of the first adapter; 0 x 0 without one.
void GetDesktopSize(TRender& a_rRender, TINT& a_riWidth, TINT& a_riHeight)
{
	// Zeroed first so that the early return for an empty adapter list leaves defined values. A
	// windowed request with an explicit size is then refused, because no width of 1 or more is at
	// most 0.
	a_riWidth = 0;
	a_riHeight = 0;
	auto it = a_rRender.GetAdapterList().Begin();
	if (it == a_rRender.GetAdapterList().End()) return;
	const TD3DAdapter::Mode& rDesktop = static_cast<const TD3DAdapter&>(*it).GetDesktopMode();
	a_riWidth = TINT(rDesktop.GetWidth());
	a_riHeight = TINT(rDesktop.GetHeight());
}

void ShowMessage(const TCHAR* a_szText)
{
	if (s_fnMessageSink != TNULL) s_fnMessageSink(a_szText, ARenderer::MESSAGE_CAPTION);
	else Win32::MessageBoxA(TNULL, a_szText, ARenderer::MESSAGE_CAPTION, 0);
}

} // namespace

// Hands back the previous sink so that a caller can restore it later; passing null brings back the
// message box.
ARenderer::MessageSink ARenderer::SetMessageSink(MessageSink a_fnSink)
{
	MessageSink fnPrevious = s_fnMessageSink;
	s_fnMessageSink = a_fnSink;
	return fnPrevious;
}

// Fills in or checks the size in place and returns whether it can be used. A width and height of
// -1 mean that no size was given; giving just one of them is refused. On refusal a_szMessage holds
// the text for the user, on success it is an empty string.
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
		// Compared with the desktop as unsigned numbers, so a negative size is refused too.
		const TINT iLeastWidth = a_rSettings.m_bDeveloperFrame ? 1 : DEFAULT_WIDTH;
		const TINT iLeastHeight = a_rSettings.m_bDeveloperFrame ? 1 : DEFAULT_HEIGHT;
		// With a 1920x1080 desktop, 1600x900 fits, 1920x1200 fails on its height, and 1024x768
		// fails on its width unless the developer frame lowers the minimum to 1.
		TBOOL bFits = w >= iLeastWidth && TUINT32(w) <= TUINT32(a_iDesktopWidth) && h >= iLeastHeight &&
		              TUINT32(h) <= TUINT32(a_iDesktopHeight);
		if (!bFits)
			std::snprintf(a_szMessage, MESSAGE_SIZE,
			              "The specified width and heith must be between 1280x720 and the current desktop resolution (%dx%d)",
			              a_iDesktopWidth, a_iDesktopHeight);
		return bFits;
	}
	// An explicit full-screen size is not compared with the desktop. It has to be in the mode
	// list, so 1300x800 passes the minimum but is still refused when no mode has that size.
	TBOOL bValid = w >= DEFAULT_WIDTH && h >= DEFAULT_HEIGHT &&
	               a_rModes.IsModeAvailable(w, h, ADisplayModes_Win::BITS_PER_PIXEL);
	if (!bValid)
		std::snprintf(a_szMessage, MESSAGE_SIZE,
		              "The specified width and heith must be greater than 1280x720 and match a valid mode");
	return bValid;
}

TBOOL ARenderer::DecideDisplay(const WindowSettings& a_rRequest, TBOOL a_bBackground, TINT a_iDesktopWidth,
                              TINT a_iDesktopHeight, const ADisplayModes_Win& a_rModes,
                              TCHAR (&a_szMessage)[MESSAGE_SIZE], TRender::DisplayParams& a_rDisplay)
{
	// Works on a copy, so the caller's request keeps its -1 values and flags; a_rDisplay is
	// written only after the size was accepted.
	WindowSettings oWindow = a_rRequest;
	// Forced before the size is decided, so a background request without a size gets 1280x720
	// instead of the desktop's size.
	if (a_bBackground) {
		oWindow.m_bWindowed = TTRUE;
		oWindow.m_bExclusiveFullScreen = TFALSE;
	}
	if (!DecideWindowSize(oWindow, a_iDesktopWidth, a_iDesktopHeight, a_rModes, a_szMessage)) return TFALSE;
	a_rDisplay = {oWindow.m_iWidth,    oWindow.m_iHeight,
	              COLOUR_DEPTH,        TRender::DEPTHSTENCILFORMAT_D24_S8,
	              oWindow.m_bWindowed, oWindow.m_bExclusiveFullScreen,
	              1};
	return TTRUE;
}

// Can be called again after a refusal: an existing renderer object is kept, and Create is skipped
// once the renderer reports itself created.
TBOOL ARenderer::CreateTRender(const WindowSettings& a_rSettings)
{
	if (m_pRender == TNULL) m_pRender = new TRenderDX11();
	// Without a display, the desktop is as large as the size asked for (else 1280 x 720).
	D3D11::SetHeadlessDesktopSize(a_rSettings.m_iWidth, a_rSettings.m_iHeight);
	// The mode list and the desktop size both come from the renderer's adapter list, so they are
	// read after Create.
	if (!m_pRender->IsCreated() && !m_pRender->Create()) return TFALSE;
	m_oDisplayModes.Initialise(m_pRender->GetAdapterList());

	TINT iDesktopWidth;
	TINT iDesktopHeight;
	GetDesktopSize(*m_pRender, iDesktopWidth, iDesktopHeight);
	TCHAR szMessage[MESSAGE_SIZE];
	TRender::DisplayParams oDisplay;
	if (!DecideDisplay(a_rSettings, TMSWindow::IsBackground(), iDesktopWidth, iDesktopHeight, m_oDisplayModes, szMessage,
	                   oDisplay)) {
		ShowMessage(szMessage);
		return TFALSE;
	}
	// Below 1 (no developer frame): 1280 x 720.
	TRenderDX11::SetSmallestRenderSize(a_rSettings.m_bDeveloperFrame ? oDisplay.m_iWidth : 0,
	                                   a_rSettings.m_bDeveloperFrame ? oDisplay.m_iHeight : 0);
	return m_pRender->CreateDisplay(oDisplay);
}
