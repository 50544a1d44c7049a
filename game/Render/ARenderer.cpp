/*
 * Runs the game's render frame and owns the scene, viewports, shaders and boot assets that drawing
 * needs. Create sets up the engine renderer, LoadBootAssets builds the rest, and
 * DestroyRenderAssets takes most of that down again before the destructor deletes the renderer.
 * Update opens a scene, draws a movie, the level's viewports or a state's own scene, adds the GUI
 * and FXAA, closes the scene and moves a pending screen capture on. For a level, RenderViewport
 * prepares context, fog, camera and lights, then RenderScene runs the draw steps in a fixed order.
 * The camera's frustum planes and s_iCurrentCamera carry per-viewport data into those steps.
 */
#include "game/Render/ARenderer.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/Math/TMath.h"
#include "engine/Platform/DX11/DevShot.h"
#include "engine/Platform/DX11/TGlow.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TPrimShader_DX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TSysShader_DX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/Render/TCameraObject.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Render/TRenderParamTable.h"
#include "engine/Render/TScene.h"
#include "engine/Render/TViewport.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/Varen/TSystemManager.h"
#include "engine/Varen/TUtil.h"
#include "game/Cameras/ACamera.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/Console/AConsoleState.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Fx/Shadows/AShadow.h"
#include "game/GameInterface/AFrontEndMovieState.h"
#include "game/GameInterface/AGameState.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/Memory/AMemory.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/AInstanceRenderer.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/AXYZViewportManager.h"
#include "game/Render/Decal/ADecalManager.h"
#include "game/Render/Material/AMaterialManager.h"
#include "game/Render/PaintParticleSystem/APaintParticleSystem.h"
#include "game/Shaders/ARibbonTrailShader/ARibbonTrailShader.h"
#include "game/Shaders/ASpriteShader/ASpriteShaderHAL.h"
#include "game/Terrain2/ATerrain2Interface.h"
#include "platform/d3d11/DXGI.h"

using namespace Varen;

namespace {

constexpr TUINT32 RENDERER_OPAQUE_BLACK = 0xFF000000u;
// Units per second squared, downwards.
constexpr TFLOAT PAINT_GRAVITY = 80.0f;
// Resources that die while others are flushed are flushed by the next pass.
constexpr TINT FLUSHES_AT_DESTRUCTION = 3;
constexpr TFLOAT GUI_MIN_Z = 0.2f;
constexpr TFLOAT GUI_MAX_Z = 1.0f;
constexpr TUINT8 GUI_BACKGROUND_GREY = 64;
constexpr TFLOAT GLOW_DISTANCE = 1.5f;
constexpr TFLOAT GLOW_INTENSITY = 4.0f;
// One degree and 180 degrees in radians, the range UpdateCameraObjects clamps a camera's field of
// view to.
constexpr TFLOAT MIN_FOV = 0.017453294f;
constexpr TFLOAT MAX_FOV = 3.1415927f;
// The system shader's seven order values for the game.
constexpr TINT32 SYSTEM_SHADER_ORDER[TSysShaderHAL::NUM_ORDER_VALUES] = {100, 5220, 5222, 5225, 5215, 500, 5219};
// The light of a state's own scene: direction and colour of light 0.
const TVector4 STATE_LIGHT_DIRECTION(0.47f, -0.74f, 0.47f, 0.0f);
const TVector4 STATE_LIGHT_COLOUR(1.0f, 1.0f, 0.73f, 0.0f);

// The assertion texts are indexed by light, so that the loop in RenderViewport still reports the
// expression of the light that failed.
const TCHAR* const DIRECTION_CHECKS[3] = {"vDirLight0.w == 0.0f", "vDirLight1.w == 0.0f", "vDirLight2.w == 0.0f"};
const TCHAR* const COLOUR_CHECKS[3] = {"vDirLight0Colour.w == 0.0f", "vDirLight1Colour.w == 0.0f",
                                       "vDirLight2Colour.w == 0.0f"};

// Invalidated, destroyed and deleted; the member is cleared.
template <class T>
void DestroyShader(T*& a_rpShader)
{
	// Null is accepted, so DestroyRenderAssets also works after a LoadBootAssets that stopped
	// before the shaders were made, and when it is called twice.
	if (a_rpShader == TNULL) return;
	a_rpShader->Invalidate();
	a_rpShader->OnDestroy();
	delete a_rpShader;
	a_rpShader = TNULL;
}

} // namespace

// 0 turns FXAA off; with another value ChooseFXAATarget picks the target from the multisample
// count.
TINT ARenderer::ms_iAntialias = ARenderer::DEFAULT_ANTIALIAS;
TBOOL ARenderer::ms_bGlowEnabled = TTRUE;
TBOOL ARenderer::ms_bDrawOnlyKeptFrames = TFALSE;
// Counts the viewports drawn so far in this frame and is not an AXYZViewportManager index: with
// two viewports active, the first one drawn has 0 and the second 1, whatever their indices are.
TINT ARenderer::s_iCurrentCamera = 0;
TUINT32 ARenderer::s_uiMetricsFrames = 0;

// Nothing is created here: the pointers stay null until Create and LoadBootAssets, which is why
// many methods test m_pRender or m_pViewportManager first.
ARenderer::ARenderer()
    : m_pRender(TNULL), m_pScene(TNULL), m_pBootAssets(TNULL), m_pPrimShader(TNULL), m_pWorldShader(TNULL), m_pSkinShader(TNULL),
      m_pSysShader(TNULL), m_pSpriteShader(TNULL), m_pPaintParticles(TNULL), m_pRibbonTrailShader(TNULL),
      m_pGUIViewport(TNULL), m_pViewportManager(TNULL), m_pInstanceRenderer(TNULL),
      m_eCaptureState(CAPTURESTATE_Idle), m_iCaptureFormat(0), m_pCaptureBuffer(TNULL), m_iCaptureWidth(0),
      m_iCaptureHeight(0), m_bCaptureSynchronous(TFALSE), m_oFrameEvent(this), m_bRenderGUI(TTRUE),
      m_bRenderStateScene(TFALSE), m_uiBackgroundColour(RENDERER_OPAQUE_BLACK), m_vAmbientColour(1.0f, 1.0f, 1.0f, 1.0f),
      m_bSkipNextFrame(TFALSE), m_fRenderTime(0.0f), m_bFogEnabled(TFALSE), m_vFogColour(1.0f, 1.0f, 1.0f, 1.0f),
      m_fFogStart(350.0f), m_fFogEnd(400.0f)
{
	AConsoleState::RegisterCommand("metrics_reset", &ResetMetrics);
	m_oRenderTimer.Reset();
}

ARenderer::~ARenderer()
{
	// Taken back by function pointer, so it must be the same function the constructor registered.
	AConsoleState::UnregisterCommand(&ResetMetrics);
	ReleaseScreenCapture();
	// Dying resources are flushed while the renderer still exists, and the primitive shader is
	// deleted before it too. The remaining shaders, the viewports and the boot assets are not
	// released here; that is the work of DestroyRenderAssets, which has to run earlier.
	if (m_pRender != TNULL)
		for (TINT i = 0; i < FLUSHES_AT_DESTRUCTION; i++) m_pRender->FlushDyingResources();
	delete m_pPrimShader;
	delete m_pRender;
}

void ARenderer::ResetMetrics(const TString8*, TINT)
{
	// The counter goes up near the end of Update, so frames that were skipped or whose BeginScene
	// failed are not in it.
	s_uiMetricsFrames = 0;
}

TBOOL ARenderer::Create(const WindowSettings& a_rSettings)
{
	// The order table data is static and may already be there, so it is made just when missing.
	if (!TOrderTable::HasStaticData()) TOrderTable::CreateStaticData(NUM_REG_MATERIALS, NUM_RENDER_PACKETS);
	return CreateTRender(a_rSettings);
}

// Needs the renderer from Create for the real display size; without it the viewport manager gets a
// size of 0 by 0. The container is loaded and its assets initialised before the first shader is
// created. On failure the shaders and viewports stay null, while m_pScene remains until
// DestroyRenderAssets.
TBOOL ARenderer::LoadBootAssets()
{
	m_pScene = new TScene;
	// A container that does not load leaves the boot without its render assets: the create
	// step ends here rather than far from the cause.
	m_pBootAssets = new TVRB;
	TINT iResult = m_pBootAssets->Load(BOOT_ASSETS_FILE, 0);
	if (iResult != TVRB::ERROR_OK) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Boot assets '%s' could not be loaded (error %d)", BOOT_ASSETS_FILE, iResult);
		// The container is dropped and the member cleared, so that DestroyRenderAssets does not
		// deinitialise assets that were never initialised.
		delete m_pBootAssets;
		m_pBootAssets = TNULL;
		return TFALSE;
	}
	// Every record is checked against the container by its type's handler.
	TAssetInit::InitAssets(m_pBootAssets, TTRUE, 0);
	m_pPrimShader = new TPrimShader;
	m_pWorldShader = new TWorldShaderHAL;
	m_pWorldShader->Create();
	m_pSkinShader = new ASkinShaderHAL;
	m_pSkinShader->Create();
	m_pSpriteShader = new ASpriteShaderHAL;
	m_pSpriteShader->Create();
	m_pPaintParticles = new APaintParticleSystem(PAINT_GRAVITY);
	m_pPaintParticles->Create();
	m_pRibbonTrailShader = new ARibbonTrailShader;
	m_pRibbonTrailShader->Create();
	m_pSysShader = new TSysShaderHAL(SYSTEM_SHADER_ORDER);
	m_pSysShader->Create();
	CreateViewports();
	m_pInstanceRenderer = new AInstanceRenderer;
	return TTRUE;
}

void ARenderer::CreateViewports()
{
	CreateGUIViewport();
	TUINT32 uiWidth = 0;
	TUINT32 uiHeight = 0;
	if (m_pRender != TNULL) {
		uiWidth = TUINT32(m_pRender->GetCurrentDisplayParams()->m_iWidth);
		uiHeight = TUINT32(m_pRender->GetCurrentDisplayParams()->m_iHeight);
	}
	m_pViewportManager = new AXYZViewportManager(uiWidth, uiHeight);
}

void ARenderer::CreateGUIViewport()
{
	m_pGUIViewport = new TViewport;
	m_pGUIViewport->SetMemoryAllocator(AMemory::GetPool(AMemory::POOL_FrequentAllocations));
	m_pGUIViewport->SetX(0.0f);
	m_pGUIViewport->SetY(0.0f);
	// Without a renderer there is no display size to take, and the viewport keeps the width and
	// height it was constructed with.
	if (m_pRender != TNULL) {
		m_pGUIViewport->SetWidth(TFLOAT(m_pRender->GetCurrentDisplayParams()->m_iWidth));
		m_pGUIViewport->SetHeight(TFLOAT(m_pRender->GetCurrentDisplayParams()->m_iHeight));
	}
	m_pGUIViewport->SetMinZ(GUI_MIN_Z);
	m_pGUIViewport->SetMaxZ(GUI_MAX_Z);
	m_pGUIViewport->AllowBackgroundClear(TTRUE);
	m_pGUIViewport->AllowDepthClear(TTRUE);
	m_pGUIViewport->SetBackgroundColour(GUI_BACKGROUND_GREY, GUI_BACKGROUND_GREY, GUI_BACKGROUND_GREY, 255);
	// The glow settings have nothing to do with the GUI viewport; they are applied here once,
	// provided the renderer has a glow object by this time.
	if (m_pRender != TNULL && m_pRender->GetGlow() != TNULL) {
		m_pRender->GetGlow()->SetDist(GLOW_DISTANCE);
		m_pRender->GetGlow()->SetIntensity(GLOW_INTENSITY);
	}
}

void ARenderer::DestroyRenderAssets()
{
	if (m_pBootAssets != TNULL) {
		// The assets are deinitialised while their container is still open, then it is closed and
		// deleted. Each member is cleared after its object has gone, which makes a second call do
		// nothing. m_pPrimShader is left for the destructor.
		TAssetInit::DeinitAssets(m_pBootAssets);
		m_pBootAssets->Close();
		delete m_pBootAssets;
		m_pBootAssets = TNULL;
	}
	delete m_pScene;
	m_pScene = TNULL;
	delete m_pInstanceRenderer;
	m_pInstanceRenderer = TNULL;
	delete m_pViewportManager;
	m_pViewportManager = TNULL;
	delete m_pGUIViewport;
	m_pGUIViewport = TNULL;
	DestroyShader(m_pSkinShader);
	DestroyShader(m_pSpriteShader);
	DestroyShader(m_pPaintParticles);
	DestroyShader(m_pRibbonTrailShader);
	DestroyShader(m_pWorldShader);
	DestroyShader(m_pSysShader);
}

void ARenderer::WaitForGPUAndFlush()
{
	if (m_pRender == TNULL) return;
	// The wait has to come first: resources flushed earlier could still be in use by the frame the
	// GPU is drawing.
	m_pRender->WaitForEndOfRender();
	m_pRender->FlushDyingResources();
}

void ARenderer::SetBackgroundColour(TUINT8 a_uiRed, TUINT8 a_uiGreen, TUINT8 a_uiBlue)
{
	if (m_pGUIViewport != TNULL) m_pGUIViewport->SetBackgroundColour(a_uiRed, a_uiGreen, a_uiBlue, 255);
	// Packed as alpha, red, green, blue from the top byte down: red 16, green 32 and blue 48 give
	// 0xFF102030. The GUI viewport takes the colour at once, the level's viewports when
	// ApplyBackgroundColour unpacks it in the next frame that draws them.
	m_uiBackgroundColour = RENDERER_OPAQUE_BLACK | TUINT32(a_uiRed) << 16 | TUINT32(a_uiGreen) << 8 | TUINT32(a_uiBlue);
}

TViewport* ARenderer::GetCurrentViewport() const
{
	// This is the full-screen viewport at all times, even while RenderViewports is drawing another
	// one; null before CreateViewports.
	return m_pViewportManager != TNULL ? m_pViewportManager->GetViewport(AXYZViewportManager::VIEWPORT_FullScreen)
	                                   : TNULL;
}

ARendererServices::FXAATARGET ARenderer::ChooseFXAATarget(TINT a_iAntialias, TBOOL a_bFrontEndMovie,
                                                          TUINT32 a_uiMultisampleCount)
{
	// The order of the tests matters: a front-end movie gets no FXAA whatever the setting is.
	// Otherwise a count of 1 gives the main target, and 2, 4 or 8 the resolve target.
	if (a_iAntialias == 0 || a_bFrontEndMovie) return ARendererServices::FXAATARGET_None;
	return a_uiMultisampleCount >= 2 ? ARendererServices::FXAATARGET_Resolve : ARendererServices::FXAATARGET_Main;
}

TFLOAT ARenderer::AdvanceMaterialClock(TFLOAT a_fClock, TFLOAT a_fDeltaTime)
{
	// A clock so large that the frame time no longer moves it starts again.
	TFLOAT fNext = a_fClock + a_fDeltaTime;
	// With a 32-bit float, 524288 seconds plus a frame of 0.016 rounds back to 524288, since
	// neighbouring values there are 0.0625 apart, and the clock returns to 0. A frame time of 0
	// also leaves the clock unmoved, but the second test keeps it from being reset during a pause.
	return (fNext == a_fClock && a_fDeltaTime > 0.0f) ? 0.0f : fNext;
}

void ARenderer::Update(TFLOAT a_fDeltaTime)
{
	// The request is used up by one frame, which ends before the frame event, the service updates
	// and the capture step. Its delta time is not carried over.
	if (m_bSkipNextFrame) {
		m_bSkipNextFrame = TFALSE;
		return;
	}
	ARendererServices& rServices = ARendererServices::Get();
	// Read once before the services are updated, so the choice between movie and scene below rests
	// on the state at the start of the frame.
	TBOOL bMovie = rServices.IsMoviePlaying();
	TBOOL bFalse = TFALSE;
	m_oFrameEvent.Throw(&bFalse);

	rServices.UpdateRender(a_fDeltaTime);
	rServices.UpdateWorldShader(a_fDeltaTime);
	// A frame "-devdrawshots" leaves undrawn still goes through every pass, so that what the passes
	// decide (the terrain cells in view, the animations they move) is as in a drawn frame.
	if (ms_bDrawOnlyKeptFrames) D3D11::SetDrawsSkipped(!IsFrameDrawn());
	// A scene that did not begin must not be ended, so the frame stops here. A requested capture
	// stays pending and is tried again in the next frame.
	if (!rServices.BeginScene()) return;
	if (!bMovie) {
		if (rServices.IsWorldActive()) RenderViewports(a_fDeltaTime);
		else if (m_bRenderStateScene) RenderStateScene(a_fDeltaTime);
	}
	else {
		rServices.RenderMovie(a_fDeltaTime);
	}
	// Passing false asks for no background clear, which would wipe out the scene or movie drawn
	// just before.
	if (m_bRenderGUI) RenderGUI(TFALSE);
	ApplyFXAA();

	// The timer was last reset at the end of the previous completed frame, so this time runs from
	// there to here. EndScene and EndJellyFrame are left out, because the reset follows them.
	m_oRenderTimer.Update();
	m_fRenderTime = m_oRenderTimer.GetDelta();
	rServices.EndScene();
	rServices.EndJellyFrame();
	m_oRenderTimer.Reset();
	s_uiMetricsFrames++;
	// Comes after EndScene, so that the copy is taken from a finished frame.
	UpdateScreenCapture();
}

TBOOL ARenderer::IsFrameDrawn() const
{
	// With ms_bDrawOnlyKeptFrames set, a frame is drawn if a capture was requested, since
	// UpdateScreenCapture will copy that very frame, or if a development shot is due.
	return !ms_bDrawOnlyKeptFrames || m_eCaptureState == CAPTURESTATE_Requested || Varen::DevShot::IsShotDueNow();
}

void ARenderer::ResetTransforms()
{
	// The stack's bottom entry is never popped: a stack holding entries starts again from an
	// identity on top of it, as a reset followed by a push would leave it for the draws.
	if (m_pRender->GetTransformDepth() == 0) m_pRender->PushTransform(TMatrix44::IDENTITY);
	else m_pRender->GetTransform() = TMatrix44::IDENTITY;
}

ACamera* ARenderer::FindCamera(TINT a_iViewport) const
{
	// A viewport's own camera wins over the current one. The result can be null, and callers must
	// test it; m_pViewportManager must exist.
	ACamera* pCamera = m_pViewportManager->GetCamera(a_iViewport);
	return pCamera != TNULL ? pCamera : ARendererServices::Get().GetCurrentCamera();
}

void ARenderer::RenderViewports(TFLOAT a_fDeltaTime)
{
	ARendererServices& rServices = ARendererServices::Get();
	// Without the camera manager a level frame draws no viewport.
	if (m_pRender == TNULL || m_pViewportManager == TNULL || !rServices.HasCameraManager()) return;
	// Camera objects and background colours are brought up to date for all active viewports before
	// the first one is drawn.
	UpdateCameraObjects();
	ApplyBackgroundColour();
	rServices.UpdateScene();

	s_iCurrentCamera = 0;
	for (TINT i = AXYZViewportManager::VIEWPORT_Count - 1; i >= AXYZViewportManager::VIEWPORT_FullScreen; i--) {
		if (!m_pViewportManager->IsViewportActive(i)) continue;
		// The level's per-viewport state (terrain fades among others) has room for four.
		TASSERT(s_iCurrentCamera < MAX_VIEWPORTS_PER_FRAME);
		if (s_iCurrentCamera >= MAX_VIEWPORTS_PER_FRAME) break;
		// A viewport with neither its own camera nor a current one has no view to draw.
		ACamera* pCamera = FindCamera(i);
		if (pCamera == TNULL) continue;
		m_pViewportManager->SetViewportBeingRendered(i);
		// The full-screen viewport is the one that asks for a background clear.
		RenderViewport(a_fDeltaTime, m_pViewportManager->GetViewport(i), m_pViewportManager->GetCameraObject(i),
		               pCamera, i == AXYZViewportManager::VIEWPORT_FullScreen);
		// Skipped viewports do not reach this line, so the numbers handed to the terrain have no
		// gaps.
		s_iCurrentCamera++;
	}
	m_pViewportManager->SetViewportBeingRendered(AXYZViewportManager::VIEWPORT_NONE);
	// RenderScene renders the instances once per viewport, so the frame's data may be reset only
	// after the last viewport.
	if (AInstanceRenderer* pInstances = AInstanceRenderer::GetInstance()) pInstances->ResetFrame();
}

void ARenderer::UpdateCameraObjects()
{
	TASSERT_SITE(ARendererServices::Get().HasCameraManager(), "ACameraManager::IsSingletonCreated()", "TASSERT");
	for (TINT i = AXYZViewportManager::VIEWPORT_Count - 1; i >= AXYZViewportManager::VIEWPORT_FullScreen; i--) {
		if (!m_pViewportManager->IsViewportActive(i)) continue;
		ACamera* pCamera = FindCamera(i);
		if (pCamera == TNULL) continue;
		const ACameraMatrix& rView = pCamera->GetMatrix();
		TCameraObject* pObject = m_pViewportManager->GetCameraObject(i);
		// Clamped as local copies: the camera's own matrix data, which is const here, keeps the
		// values it was given.
		TFLOAT fCentreX = rView.m_fCentreX, fCentreY = rView.m_fCentreY, fFOV = rView.m_fFOV;
		TMath::Clamp(fCentreX, 0.0f, 1.0f);
		TMath::Clamp(fCentreY, 0.0f, 1.0f);
		TMath::Clamp(fFOV, MIN_FOV, MAX_FOV);
		pObject->SetCentre(fCentreX, fCentreY);
		pObject->SetFOV(fFOV);
		// The shake turns the view about the camera's own axes.
		TMatrix44 oWorld;
		oWorld.Multiply(rView.m_mTransform, rView.m_mShake);
		pObject->GetTransformObject().SetMatrix(oWorld);
		pObject->SetFarClip(rView.m_fFar);
		pObject->SetNearClip(rView.m_fNear);
	}
}

void ARenderer::ApplyBackgroundColour()
{
	for (TINT i = AXYZViewportManager::VIEWPORT_Count - 1; i >= AXYZViewportManager::VIEWPORT_FullScreen; i--) {
		if (!m_pViewportManager->IsViewportActive(i)) continue;
		// The casts keep the low byte of each shifted value: 0xFF102030 gives 0x10, 0x20 and 0x30
		// again.
		m_pViewportManager->GetViewport(i)->SetBackgroundColour(
		    TUINT8(m_uiBackgroundColour >> 16), TUINT8(m_uiBackgroundColour >> 8), TUINT8(m_uiBackgroundColour), 255);
	}
}

// The current render context, the transform stack and the context's camera are changed here and
// put back before returning, so each viewport starts from the same state. a_pCamera is the game
// camera, a_pCameraObject the engine object UpdateCameraObjects filled from it.
void ARenderer::RenderViewport(TFLOAT a_fDeltaTime, TViewport* a_pViewport, TCameraObject* a_pCameraObject,
                               ACamera* a_pCamera, TBOOL a_bClearBackground)
{
	ARendererServices& rServices = ARendererServices::Get();
	TRenderContext* pContext = a_pViewport->GetRenderContext();
	a_pViewport->AllowDepthClear(TTRUE);
	TRenderContext* pPrevious = m_pRender->SetCurrentRenderContext(pContext);
	ResetTransforms();

	pContext->EnableFog(m_bFogEnabled);
	if (m_bFogEnabled) {
		pContext->SetFogColour(m_vFogColour);
		// Passed as they come: a fog ending before the near clip gives an end below the start.
		TFLOAT fNear = a_pCameraObject->GetNearClip();
		TFLOAT fFar = a_pCameraObject->GetFarClip();
		// The fog range is narrowed to the clip range. With the default fog of 350 to 400, a near
		// clip of 1 and a far clip of 380 give 350 to 380; a far clip of 1000 leaves 350 to 400.
		pContext->SetFogDistance(fNear > m_fFogStart ? fNear : m_fFogStart, fFar < m_fFogEnd ? fFar : m_fFogEnd);
	}

	rServices.BeginViewport(a_pViewport, a_bClearBackground);
	// The camera object is rendered before the context's world-view matrix is pushed and its
	// frustum planes are copied; the entity callbacks below repeat the same order.
	a_pCameraObject->Render();
	m_pRender->PushTransform(pContext->GetWorldViewMatrix());
	TCameraObject* pPreviousCamera = pContext->GetCamera();
	pContext->SetCamera(a_pCameraObject);
	if (a_pCamera != TNULL) {
		TPlane aPlanes[TRenderContext::NUM_PLANES];
		// Several viewports can share the current camera through FindCamera, so its planes are
		// overwritten for each viewport right before RenderScene uses them.
		pContext->CopyWorldFrustumPlanes(aPlanes, TRenderContext::NUM_PLANES);
		a_pCamera->SetFrustumPlanes(aPlanes, TRenderContext::NUM_PLANES);
	}
	pContext->SetAmbientColour(m_vAmbientColour);

	// Lights 0-2 of the parameter table: direction and colour rows, w 0 for directions.
	const TRenderParamTable* pParams = m_pRender->GetParamTable();
	TMatrix44 oDirections = TMatrix44::IDENTITY;
	TMatrix44 oColours = TMatrix44::IDENTITY;
	for (TINT iLight = 0; iLight < 3; iLight++) {
		// Direction and colour entries are read two apart: light 2 has its direction at
		// V4PARAM_DIRLIGHT0 + 4 and its colour at V4PARAM_DIRLIGHT0COLOUR + 4. Row 3 of both
		// matrices keeps its identity values.
		const TVector4& rvDirection = *pParams->GetParameterV4(TRenderParamTable::V4PARAM_DIRLIGHT0 + 2 * iLight);
		const TVector4& rvColour = *pParams->GetParameterV4(TRenderParamTable::V4PARAM_DIRLIGHT0COLOUR + 2 * iLight);
		TASSERT_SITE(rvDirection.w == 0.0f, DIRECTION_CHECKS[iLight], "TASSERT");
		TASSERT_SITE(rvColour.w == 0.0f, COLOUR_CHECKS[iLight], "TASSERT");
		oDirections.AsBasisVector4(iLight) = rvDirection;
		oColours.AsBasisVector4(iLight) = rvColour;
	}
	m_pRender->SetLightDirectionMatrix(oDirections);
	m_pRender->SetLightColourMatrix(oColours);

	RenderScene(a_fDeltaTime, a_pCamera);

	pContext->SetCamera(pPreviousCamera);
	m_pRender->PopTransform();
	rServices.EndViewport(a_pViewport);
	// The tables are flushed before the glow, and the entity callbacks run after it, so what the
	// callbacks queue waits for the second flush and is not part of the glow pass. That flush must
	// come before the previous context is restored.
	rServices.FlushOrderTables();
	if (ms_bGlowEnabled) rServices.ApplyGlow();
	if (AEntityFactory* pEntities = AEntityFactory::GetSingleton()) {
		a_pCameraObject->Render();
		// The view transform of the scene pass has already been popped, so the callbacks need it
		// pushed again.
		m_pRender->PushTransform(pContext->GetWorldViewMatrix());
		pEntities->RunRenderCallbacks();
		m_pRender->PopTransform();
	}
	rServices.FlushOrderTables();
	m_pRender->SetCurrentRenderContext(pPrevious);
}

void ARenderer::RenderScene(TFLOAT a_fDeltaTime, ACamera* a_pCamera)
{
	typedef ARendererServices S;
	S& rServices = S::Get();
	if (!rServices.IsWorldActive()) return;
	auto Step = [&](S::SCENESTEP a_eStep) {
		// A step the services do not have is passed over, which lets the list below name optional
		// steps freely.
		if (rServices.HasSceneStep(a_eStep)) rServices.RenderSceneStep(a_eStep, a_fDeltaTime, a_pCamera);
	};
	// Reset for each viewport, so after a frame the count is that of the viewport drawn last.
	AModelInstance2::ResetNumRendered();
	for (S::SCENESTEP eStep : {S::SCENESTEP_GameStatus, S::SCENESTEP_JellyShader})
		Step(eStep);
	if (APaintParticleSystem* pPaint = APaintParticleSystem::GetInstance()) pPaint->QueueRender(a_pCamera);
	if (AEntityFactory* pEntities = AEntityFactory::GetSingleton()) pEntities->Render();
	UpdateMaterialClock(a_fDeltaTime);
	if (AModelFactory* pModels = AModelFactory::GetSingleton()) {
		// The cast relies on the type tag: a camera reporting CT_FOLLOW must be an
		// APlomFollowCamera. Other camera types, and a null camera, draw the models without fades.
		APlomFollowCamera* pFollow = a_pCamera != TNULL && a_pCamera->GetType() == ACamera::CT_FOLLOW
		                                 ? static_cast<APlomFollowCamera*>(a_pCamera)
		                                 : TNULL;
		if (pFollow != TNULL) ApplyCameraFades(*pFollow, TTRUE);
		pModels->Render();
		// The saved alphas go back right after the models are rendered, so one camera's fades do
		// not stay on instances that another viewport draws too.
		if (pFollow != TNULL) ApplyCameraFades(*pFollow, TFALSE);
	}
	rServices.RenderGameState();
	ATerrain2Interface* pTerrain = ATerrain2Interface::GetInstance();
	// The camera holds the viewport's world frustum planes, set as the viewport began.
	if (pTerrain != TNULL && a_pCamera != TNULL)
		pTerrain->Render(a_pCamera->GetFrustumPlanes(), a_pCamera->GetMatrix().m_mTransform.GetTranslation(), s_iCurrentCamera);
	AShadow::RenderAll();
	if (AInstanceRenderer* pInstances = AInstanceRenderer::GetInstance()) pInstances->Render();
	Step(S::SCENESTEP_Environment);
	if (TParticleSystem* pParticles = TParticleSystem::GetSingleton()) pParticles->Render();
	if (ADecalManager* pDecals = ADecalManager::GetSingleton()) pDecals->AddRenderCall(a_fDeltaTime, a_pCamera);
	Step(S::SCENESTEP_StencilShadow);
}

// Called in pairs around the model pass. An instance with alpha 1 and a fade of 0.3 has 1 saved
// and 0.3 set by the first call, and gets 1 back from the second. Entries are matched by index, so
// the list must not change in between, and it should hold an instance once: a second entry would
// save the alpha already faded.
void ARenderer::ApplyCameraFades(APlomFollowCamera& a_rCamera, TBOOL a_bBefore)
{
	TINT iCount = 0;
	AModelInstance2** ppInstances = a_rCamera.GetAlphaInstances(iCount);
	for (TINT i = 0; i < iCount; i++) {
		TModelInstance* pEngine = ppInstances[i] != TNULL ? ppInstances[i]->GetModelInstance() : TNULL;
		// Empty slots and instances without an engine instance are skipped in both calls, so
		// nothing is saved or restored for them.
		if (pEngine == TNULL) continue;
		if (a_bBefore) a_rCamera.SetSavedAlpha(i, pEngine->GetAlpha());
		pEngine->EnableAlphaBlend(TTRUE);
		pEngine->SetAlpha(a_bBefore ? a_rCamera.GetAlpha(i) : a_rCamera.GetSavedAlpha(i));
	}
}

void ARenderer::UpdateMaterialClock(TFLOAT a_fDeltaTime)
{
	AMaterialManager* pMaterials = AMaterialManager::GetSingleton();
	if (pMaterials == TNULL) return;
	TSystemManager* pSystem = TSystemManager::GetSingleton();
	pMaterials->SetUVClock(AdvanceMaterialClock(pMaterials->GetUVClock(), a_fDeltaTime),
	                       pSystem != TNULL ? pSystem->GetFrameCount() : 0);
}

// Draws a game state's scene when no world is active. RenderScene returns at once in that case, so
// the state and the models are rendered directly, in the full-screen viewport and under one fixed
// light, without the terrain, shadow, particle and glow passes of a level.
void ARenderer::RenderStateScene(TFLOAT a_fDeltaTime)
{
	ARendererServices& rServices = ARendererServices::Get();
	if (m_pRender == TNULL || m_pViewportManager == TNULL || !rServices.HasCameraManager()) return;
	UpdateCameraObjects();
	ApplyBackgroundColour();

	TViewport* pViewport = m_pViewportManager->GetViewport(AXYZViewportManager::VIEWPORT_FullScreen);
	TCameraObject* pCameraObject = m_pViewportManager->GetCameraObject(AXYZViewportManager::VIEWPORT_FullScreen);
	TRenderContext* pContext = pViewport->GetRenderContext();
	TRenderContext* pPrevious = m_pRender->SetCurrentRenderContext(pContext);
	ResetTransforms();
	rServices.BeginViewport(pViewport, TTRUE);
	pCameraObject->Render();
	m_pRender->PushTransform(pContext->GetWorldViewMatrix());
	TCameraObject* pPreviousCamera = pContext->GetCamera();
	pContext->SetCamera(pCameraObject);
	// The planes go to the current camera here, without asking the viewport for a camera of its
	// own as FindCamera does.
	if (ACamera* pCamera = rServices.GetCurrentCamera()) {
		TPlane aPlanes[TRenderContext::NUM_PLANES];
		pContext->CopyWorldFrustumPlanes(aPlanes, TRenderContext::NUM_PLANES);
		pCamera->SetFrustumPlanes(aPlanes, TRenderContext::NUM_PLANES);
	}
	pContext->SetAmbientColour(m_vAmbientColour);
	TMatrix44 oDirections = TMatrix44::IDENTITY;
	TMatrix44 oColours = TMatrix44::IDENTITY;
	oDirections.AsBasisVector4(0) = STATE_LIGHT_DIRECTION;
	oColours.AsBasisVector4(0) = STATE_LIGHT_COLOUR;
	m_pRender->SetLightDirectionMatrix(oDirections);
	m_pRender->SetLightColourMatrix(oColours);
	UpdateMaterialClock(a_fDeltaTime);
	rServices.RenderGameState();
	if (AModelFactory* pModels = AModelFactory::GetSingleton()) pModels->Render();
	pContext->SetCamera(pPreviousCamera);
	m_pRender->PopTransform();
	rServices.EndViewport(pViewport);
	rServices.FlushOrderTables();
	m_pRender->SetCurrentRenderContext(pPrevious);
}

void ARenderer::RenderGUI(TBOOL a_bClearBackground)
{
	// Tested again although Update has done so, because the method can be called on its own.
	if (!m_bRenderGUI) return;
	ARendererServices& rServices = ARendererServices::Get();
	if (m_pGUIViewport != TNULL) rServices.BeginViewport(m_pGUIViewport, a_bClearBackground);
	// Asked once, so that the fades are rendered exactly once: below the interface when they
	// belong behind it, otherwise over everything, the cursor included.
	TBOOL bFadesFirst = rServices.IsFadeBehindUI();
	if (bFadesFirst) rServices.RenderUI(ARendererServices::UISTEP_Fades);
	rServices.RenderUI(ARendererServices::UISTEP_XUI);
	rServices.RenderUI(ARendererServices::UISTEP_GUI);
	rServices.RenderUI(ARendererServices::UISTEP_Cursor);
	if (!bFadesFirst) rServices.RenderUI(ARendererServices::UISTEP_Fades);
	if (m_pGUIViewport != TNULL) rServices.EndViewport(m_pGUIViewport);
}

void ARenderer::ApplyFXAA()
{
	ARendererServices& rServices = ARendererServices::Get();
	AGameStateController* pController = AGameStateController::GetSingleton();
	// The current state is asked for only when the controller holds at least one; without a
	// controller or a state the frame does not count as a front-end movie.
	TBOOL bFrontEndMovie = pController != TNULL && pController->GetNumStates() > 0 &&
	                       pController->GetCurrentGameState()->IsA(&TGetClass(AFrontEndMovieState));
	ARendererServices::FXAATARGET eTarget =
	    ChooseFXAATarget(ms_iAntialias, bFrontEndMovie, rServices.GetMultisampleCount());
	if (eTarget != ARendererServices::FXAATARGET_None) rServices.ApplyFXAA(eTarget);
}

// Merely records the request and returns true; the copy is made at the end of an Update. A newer
// request replaces an older one, whose texture is released, while the last finished buffer stays
// until the next read or ReleaseScreenCapture.
TBOOL ARenderer::RequestScreenCapture(TINT a_iWidth, TINT a_iHeight, TINT a_iFormat, TBOOL a_bSynchronous)
{
	m_iCaptureWidth = a_iWidth;
	m_iCaptureHeight = a_iHeight;
	m_iCaptureFormat = a_iFormat;
	m_bCaptureSynchronous = a_bSynchronous;
	ARendererServices::Get().ReleaseCaptureTexture();
	m_eCaptureState = CAPTURESTATE_Requested;
	return TTRUE;
}

void ARenderer::ReleaseScreenCapture()
{
	// Pointers to the captured pixels are invalid from here on. Going back to idle also means that
	// a copy under way will not be read.
	delete[] m_pCaptureBuffer;
	m_pCaptureBuffer = TNULL;
	m_eCaptureState = CAPTURESTATE_Idle;
}

void ARenderer::UpdateScreenCapture()
{
	ARendererServices& rServices = ARendererServices::Get();
	if (m_eCaptureState == CAPTURESTATE_Requested) {
		if (m_pViewportManager != TNULL && m_pRender != TNULL)
			m_pRender->SetCurrentRenderContext(
			    m_pViewportManager->GetViewport(AXYZViewportManager::VIEWPORT_FullScreen)->GetRenderContext());
		if (!rServices.CreateCaptureTexture(m_iCaptureWidth, m_iCaptureHeight, m_iCaptureFormat)) {
			// No texture to copy into: the request ends without data.
			m_eCaptureState = CAPTURESTATE_Idle;
			return;
		}
		rServices.StartCaptureCopy();
		m_eCaptureState = CAPTURESTATE_Copying;
		if (m_bCaptureSynchronous) {
			// Blocks the frame until the copy is ready. An asynchronous request instead leaves the
			// state at copying, and the branch below looks for the result from the next frame on,
			// so it takes at least two frames.
			while (!rServices.IsCaptureReady()) {}
			ReadScreenCapture();
			m_eCaptureState = CAPTURESTATE_Requested;
		}
	}
	else if (m_eCaptureState == CAPTURESTATE_Copying && rServices.IsCaptureReady()) {
		ReadScreenCapture();
	}
}

void ARenderer::ReadScreenCapture()
{
	m_eCaptureState = CAPTURESTATE_Done;
	delete[] m_pCaptureBuffer;
	m_pCaptureBuffer = TNULL;
	if (m_iCaptureWidth > 0 && m_iCaptureHeight > 0) {
		// Four bytes per pixel: 640 by 480 needs 1228800. The sizes are widened before
		// multiplying, so large captures do not overflow TINT. With a width or height of 0 or less
		// the state is still done, but the buffer is null, so readers must test it.
		m_pCaptureBuffer = new TUINT8[size_t(m_iCaptureWidth) * size_t(m_iCaptureHeight) * 4];
		ARendererServices::Get().ReadCapture(m_pCaptureBuffer, m_iCaptureWidth, m_iCaptureHeight);
	}
	ARendererServices::Get().ReleaseCaptureTexture();
}
