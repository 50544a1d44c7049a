#pragma once
// The game's renderer: it creates the engine's Direct3D 11 renderer and the display the
// settings ask for, owns the boot render assets, the GUI viewport and the split-screen
// viewports, and draws one frame for every frame of the application: every active viewport of
// a level through one scene callback of fixed order, the user interface with the screen fades,
// anti-aliasing, the end of the scene and the screen capture. It also projects world points
// to the screen and the user interface, and converts colours.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Render/TRender.h"
#include "engine/Varen/TEvent.h"
#include "engine/Varen/THPTimer.h"
#include "engine/Varen/TSingleton.h"
#include "engine/Varen/TString8.h"
#include "game/Render/ADisplayModes_Win.h"
#include "game/Render/ARendererServices.h"

namespace Varen {
class TCameraObject;
class TPrimShader;
class TRenderDX11;
class TScene;
class TSysShaderHAL;
class TViewport;
class TVRB;
class TWorldShaderHAL;
} // namespace Varen

class ACamera;
class APlomFollowCamera;
class AInstanceRenderer;
class APaintParticleSystem;
class ARibbonTrailShader;
class ASkinShaderHAL;
class ASpriteShaderHAL;
class AXYZViewportManager;

class ARenderer : public Varen::TSingleton<ARenderer>
{
public:
	// Entries of the engine's order-table pools.
	static constexpr TUINT32 NUM_REG_MATERIALS = 4500;
	static constexpr TUINT32 NUM_RENDER_PACKETS = 2500;
	static constexpr TINT DEFAULT_WIDTH = 1280;
	static constexpr TINT DEFAULT_HEIGHT = 720;
	static constexpr TUINT32 COLOUR_DEPTH = 32;
	static constexpr TINT MESSAGE_SIZE = 160;
	static constexpr TINT MAX_VIEWPORTS_PER_FRAME = 4;
	static constexpr TINT DEFAULT_ANTIALIAS = 1;
	static constexpr const TCHAR* BOOT_ASSETS_FILE = "Data\\BootAssets\\BootAssets.vrb";
	static constexpr const TCHAR* MESSAGE_CAPTION = "Invalid args";

	enum CAPTURESTATE : TINT
	{
		CAPTURESTATE_Idle = 0,
		CAPTURESTATE_Requested = 1,
		CAPTURESTATE_Copying = 2,
		CAPTURESTATE_Done = 3,
	};

	// The window the command line and the setup file ask for; sizes -1 when not given. A
	// developer frame ("-devframe") is a window of its size, whatever it is, drawn at that size.
	struct WindowSettings
	{
		TINT m_iWidth;
		TINT m_iHeight;
		TBOOL m_bWindowed;
		TBOOL m_bExclusiveFullScreen;
		TBOOL m_bDeveloperFrame = TFALSE;
	};

	// Registers "metrics_reset".
	ARenderer();
	// Removes "metrics_reset", flushes the dying render resources, deletes the primitive
	// shader and then the engine renderer.
	~ARenderer();

	// The order-table pools, the engine renderer and its window, the display-mode list, then
	// the display; false (after a message box for a size the game refuses) without a display.
	TBOOL Create(const WindowSettings& a_rSettings);
	// Takes an engine renderer made elsewhere (tests, tools) in place of CreateTRender's; the
	// game renderer deletes it.
	void AdoptRender(Varen::TRenderDX11* a_pRender) { m_pRender = a_pRender; }
	// Decides the display for the request on a desktop of the given size: true with the display
	// the engine renderer is asked for in a_rDisplay, or false with the message that refuses the
	// request in a_szMessage. A background run is always windowed and never exclusive.
	static TBOOL DecideDisplay(const WindowSettings& a_rRequest, TBOOL a_bBackground, TINT a_iDesktopWidth,
	                           TINT a_iDesktopHeight, const ADisplayModes_Win& a_rModes,
	                           TCHAR (&a_szMessage)[MESSAGE_SIZE], Varen::TRender::DisplayParams& a_rDisplay);
	// Shows the refusals of DecideDisplay; tests see them instead when set (null restores
	// the message box).
	typedef void (*MessageSink)(const TCHAR* a_szText, const TCHAR* a_szCaption);
	static MessageSink SetMessageSink(MessageSink a_fnSink);

	// The boot container, then the scene registry, the shaders of the boot, the GUI viewport, the
	// viewport manager and the instance renderer. False, after an error is logged, when the
	// container does not load.
	TBOOL LoadBootAssets();
	// The GUI viewport and the viewport manager over the current display.
	void CreateViewports();
	// The boot container's assets and the render objects LoadBootAssets made.
	void DestroyRenderAssets();

	// The frame of a_fDeltaTime seconds.
	void Update(TFLOAT a_fDeltaTime);
	void UpdateFixedFrame() { Update(1.0f / 30.0f); }
	// Returns once the graphics device has done its work, then destroys the dying resources.
	void WaitForGPUAndFlush();
	// The next frame draws nothing and presents nothing.
	void SkipNextFrame() { m_bSkipNextFrame = TTRUE; }
	// False for a frame that "-devdrawshots" leaves undrawn.
	TBOOL IsFrameDrawn() const;
	// While no level world is active, the current state's scene is still drawn.
	void SetLoadingRender(TBOOL a_bRender) { m_bRenderStateScene = a_bRender; }
	TBOOL IsLoadingRender() const { return m_bRenderStateScene; }
	void SetRenderGUI(TBOOL a_bRender) { m_bRenderGUI = a_bRender; }
	void SetBackgroundColour(TUINT8 a_uiRed, TUINT8 a_uiGreen, TUINT8 a_uiBlue);
	// Red in bits 16-23, green 8-15, blue 0-7, alpha 255 in bits 24-31.
	TUINT32 GetBackgroundColour() const { return m_uiBackgroundColour; }
	void SetAmbientColour(const Varen::TVector4& a_rvColour) { m_vAmbientColour = a_rvColour; }

	// Fog of the game viewports; distances in world units.
	void SetFogEnabled(TBOOL a_bEnabled) { m_bFogEnabled = a_bEnabled; }
	TBOOL IsFogEnabled() const { return m_bFogEnabled; }
	void SetFogColour(const Varen::TVector4& a_rvColour) { m_vFogColour = a_rvColour; }
	const Varen::TVector4& GetFogColour() const { return m_vFogColour; }
	TFLOAT GetFogStart() const { return m_fFogStart; }
	TFLOAT GetFogEnd() const { return m_fFogEnd; }
	void SetFogDistance(TFLOAT a_fStart, TFLOAT a_fEnd)
	{
		m_fFogStart = a_fStart;
		m_fFogEnd = a_fEnd;
	}

	// The process-wide "antialias" setting of setup.ini: 0 turns the FXAA pass off.
	static void SetAntialias(TINT a_iAntialias) { ms_iAntialias = a_iAntialias; }
	static TINT GetAntialias() { return ms_iAntialias; }
	// Whether each viewport's world gets the glow pass (on unless turned off). The in-process
	// application tests turn it off: on the CPU's GL driver it is over a third of a frame.
	static void SetGlowEnabled(TBOOL a_bEnabled) { ms_bGlowEnabled = a_bEnabled; }
	static TBOOL IsGlowEnabled() { return ms_bGlowEnabled; }
	// "-devdrawshots": a frame is drawn only when a screenshot keeps it ("-devshot") or the game
	// asks to capture it; the others are updated but not drawn (a developer run on the frame
	// clock, whose checks read nothing else of its frames).
	static void SetDrawOnlyKeptFrames(TBOOL a_bOnly) { ms_bDrawOnlyKeptFrames = a_bOnly; }
	// Where the FXAA pass goes: nowhere with antialias 0 or in the front-end movie state, else
	// to the resolve target of a display of 2 or more samples, else to the main target.
	static ARendererServices::FXAATARGET ChooseFXAATarget(TINT a_iAntialias, TBOOL a_bFrontEndMovie,
	                                                      TUINT32 a_uiMultisampleCount);
	// The UV-animation clock after a frame: clock + dt, or 0 when adding a positive dt no
	// longer changes it.
	static TFLOAT AdvanceMaterialClock(TFLOAT a_fClock, TFLOAT a_fDeltaTime);

	// Screen capture: after a request, the frame is copied at the end of a later frame; the
	// data (width x height x 4 bytes) is there once the state is done. A synchronous capture
	// waits for each copy and captures every frame.
	TBOOL RequestScreenCapture(TINT a_iWidth, TINT a_iHeight, TINT a_iFormat, TBOOL a_bSynchronous);
	const TUINT8* GetScreenCaptureData() const { return m_pCaptureBuffer; }
	void ReleaseScreenCapture();
	TINT GetScreenCaptureState() const { return m_eCaptureState; }

	// Projections. A viewport of null means viewport 0; display sizes are those of the current
	// display. Only x and y of the vector are written.
	void ProjectToScreen(Varen::TVector4& a_rvPos, Varen::TViewport* a_pViewport = TNULL);
	// From display pixels to the XUI canvas, where the HUD places its elements: an element of the
	// canvas at the result has its top-left corner drawn on that pixel, whatever the canvas's
	// size, scale and position. Without the XUI system, to the 2D GUI's root (less its position,
	// scaled by its size over the display's); while the 2D GUI is closed a display pixel is one
	// GUI unit. Each coordinate is kept within -5000..5000.
	void ScreenToGUI(TFLOAT& a_rfX, TFLOAT& a_rfY);
	void WorldToGUI(Varen::TVector4& a_rvPos, Varen::TViewport* a_pViewport);
	// To the 2D GUI's root about its centre, where 2D GUI elements of the root are placed.
	void WorldToCentredGUI(Varen::TVector4& a_rvPos, Varen::TViewport* a_pViewport);

	// Colours: hue in degrees 0..360, saturation and value 0..1; packed 0xFFRRGGBB.
	static void HSVToRGB(TFLOAT a_fH, TFLOAT a_fS, TFLOAT a_fV, TUINT32* a_puiOut);
	static void HSVToRGBBytes(TFLOAT a_fH, TFLOAT a_fS, TFLOAT a_fV, TINT* a_piR, TINT* a_piG, TINT* a_piB);
	// False for a grey, with the outputs untouched.
	static TBOOL RGBToHSV(TUINT8 a_uiR, TUINT8 a_uiG, TUINT8 a_uiB, TFLOAT* a_pfH, TFLOAT* a_pfS, TFLOAT* a_pfV);

	AXYZViewportManager* GetViewportManager() const { return m_pViewportManager; }
	Varen::TViewport* GetGUIViewport() const { return m_pGUIViewport; }
	Varen::TViewport* GetCurrentViewport() const;
	Varen::TRenderDX11* GetRender() const { return m_pRender; }
	const ADisplayModes_Win& GetDisplayModes() const { return m_oDisplayModes; }
	Varen::TEvent* GetFrameEvent() { return &m_oFrameEvent; }
	TFLOAT GetRenderTime() const { return m_fRenderTime; }
	// Viewports drawn in the current frame.
	static TINT GetNumViewportsDrawn() { return s_iCurrentCamera; }
	// The camera a viewport is drawn with: its own, else the camera manager's current one.
	ACamera* FindCamera(TINT a_iViewport) const;
	static TUINT32 GetMetricsFrames() { return s_uiMetricsFrames; }

private:
	TBOOL CreateTRender(const WindowSettings& a_rSettings);
	static TBOOL DecideWindowSize(WindowSettings& a_rSettings, TINT a_iDesktopWidth, TINT a_iDesktopHeight,
	                              const ADisplayModes_Win& a_rModes, TCHAR (&a_szMessage)[MESSAGE_SIZE]);
	void CreateGUIViewport();
	void UpdateCameraObjects();
	void ApplyBackgroundColour();
	void RenderViewports(TFLOAT a_fDeltaTime);
	void RenderViewport(TFLOAT a_fDeltaTime, Varen::TViewport* a_pViewport, Varen::TCameraObject* a_pCameraObject,
	                    ACamera* a_pCamera, TBOOL a_bClearBackground);
	static void RenderScene(TFLOAT a_fDeltaTime, ACamera* a_pCamera);
	static void UpdateMaterialClock(TFLOAT a_fDeltaTime);
	// The follow camera's fades of the instances that block its view: before the model draw
	// each listed instance keeps its alpha and takes the slot's, after it gets its own back.
	static void ApplyCameraFades(APlomFollowCamera& a_rCamera, TBOOL a_bBefore);
	void RenderStateScene(TFLOAT a_fDeltaTime);
	void RenderGUI(TBOOL a_bClearBackground);
	void ApplyFXAA();
	void UpdateScreenCapture();
	void ReadScreenCapture();
	void ResetTransforms();
	static void ResetMetrics(const Varen::TString8* a_pTokens, TINT a_iCount);

	Varen::TRenderDX11* m_pRender;
	Varen::TScene* m_pScene;
	Varen::TVRB* m_pBootAssets;
	Varen::TPrimShader* m_pPrimShader;
	Varen::TWorldShaderHAL* m_pWorldShader;
	ASkinShaderHAL* m_pSkinShader;
	Varen::TSysShaderHAL* m_pSysShader;
	ASpriteShaderHAL* m_pSpriteShader;
	APaintParticleSystem* m_pPaintParticles;
	ARibbonTrailShader* m_pRibbonTrailShader;
	Varen::TViewport* m_pGUIViewport;
	AXYZViewportManager* m_pViewportManager;
	AInstanceRenderer* m_pInstanceRenderer;
	TINT m_eCaptureState;
	TINT m_iCaptureFormat;
	TUINT8* m_pCaptureBuffer;
	TINT m_iCaptureWidth;
	TINT m_iCaptureHeight;
	TBOOL m_bCaptureSynchronous;
	Varen::TEvent m_oFrameEvent;
	TBOOL m_bRenderGUI;
	TBOOL m_bRenderStateScene;
	TUINT32 m_uiBackgroundColour;
	Varen::TVector4 m_vAmbientColour;
	TBOOL m_bSkipNextFrame;
	TFLOAT m_fRenderTime;
	TBOOL m_bFogEnabled;
	Varen::TVector4 m_vFogColour;
	TFLOAT m_fFogStart;
	TFLOAT m_fFogEnd;
	Varen::THPTimer m_oRenderTimer;
	ADisplayModes_Win m_oDisplayModes;

	static TINT ms_iAntialias;
	static TBOOL ms_bGlowEnabled;
	static TBOOL ms_bDrawOnlyKeptFrames;
	static TINT s_iCurrentCamera;
	static TUINT32 s_uiMetricsFrames;
};
