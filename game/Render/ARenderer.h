#pragma once
// The game's renderer: it creates the engine's Direct3D 11 renderer and the display the
// settings ask for, and draws one frame for every frame of the application, ending it with
// the present that waits for the display.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TSingleton.h"
#include "game/Render/ADisplayModes_Win.h"

namespace Varen {
class TRenderDX11;
}

class ARenderer : public Varen::TSingleton<ARenderer>
{
public:
	// Entries of the engine's order-table pools.
	static constexpr TUINT32 NUM_REG_MATERIALS = 4500;
	static constexpr TUINT32 NUM_RENDER_PACKETS = 2500;
	static constexpr TINT DEFAULT_WIDTH = 1280;
	static constexpr TINT DEFAULT_HEIGHT = 720;
	static constexpr TINT MESSAGE_SIZE = 160;

	// The window the command line and the setup file ask for; sizes -1 when not given.
	struct WindowSettings
	{
		TINT m_iWidth;
		TINT m_iHeight;
		TBOOL m_bWindowed;
		TBOOL m_bExclusiveFullScreen;
	};

	ARenderer();
	// Destroys the engine renderer.
	~ARenderer();

	// The order-table pools, the engine renderer and its window, the display-mode list, then
	// the display; false (after a message box for a size the game refuses) without a display.
	TBOOL Create(const WindowSettings& a_rSettings);
	// Decides the window's size on a desktop of the given size: true with the size in
	// a_rSettings, or false with the message that refuses the request in a_szMessage.
	static TBOOL DecideWindowSize(WindowSettings& a_rSettings, TINT a_iDesktopWidth, TINT a_iDesktopHeight,
	                              const ADisplayModes_Win& a_rModes, TCHAR (&a_szMessage)[MESSAGE_SIZE]);

	// The frame of a_fDeltaTime seconds.
	void Update(TFLOAT a_fDeltaTime);
	// Returns once the graphics device has done its work, then destroys the dying resources.
	void WaitForGPUAndFlush();
	// The next frame draws nothing and presents nothing.
	void SkipNextFrame() { m_bSkipNextFrame = TTRUE; }
	void SetBackgroundColour(TUINT8 a_uiRed, TUINT8 a_uiGreen, TUINT8 a_uiBlue);
	// Red in bits 16-23, green 8-15, blue 0-7, alpha 255 in bits 24-31.
	TUINT32 GetBackgroundColour() const { return m_uiBackgroundColour; }

	Varen::TRenderDX11* GetRender() const { return m_pRender; }
	const ADisplayModes_Win& GetDisplayModes() const { return m_oDisplayModes; }

private:
	TBOOL CreateTRender(const WindowSettings& a_rSettings);
	void RenderGUI();

	Varen::TRenderDX11* m_pRender;
	ADisplayModes_Win m_oDisplayModes;
	TUINT32 m_uiBackgroundColour;
	TBOOL m_bSkipNextFrame;
};
