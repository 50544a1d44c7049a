/*
 * Turns each operation of a frame into a call on the engine's Direct3D 11 renderer or on a game
 * manager, looked up again at each use, so a renderer without a display or a missing manager makes
 * the step do nothing or give a fixed answer. Callers reach the operations through Get(), which
 * picks the installed instance or the default one. Most of them keep nothing between calls; the
 * screen capture is the exception, with its texture, query and size held in the instance. Its
 * calls therefore have an order, on one and the same instance: create the texture, start the copy,
 * poll until ready, read, release.
 */
#include "game/Render/ARendererServices.h"

#include <cstring>

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIRenderer.h"
#include "engine/Platform/DX11/TFXAA.h"
#include "engine/Platform/DX11/TGlow.h"
#include "engine/Platform/DX11/TPrimShader_DX11.h"
#include "engine/Platform/DX11/TXUIRenderer_DX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/Render/TScene.h"
#include "engine/Render/TViewport.h"
#include "engine/Shaders/TWorldShader.h"
#include "engine/XUI/TXUI.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Fx/AEnvironmentFX.h"
#include "game/GUI/AGUICursor.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameInterface/AGameState.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Movie/AMoviePlayer.h"
#include "game/Platform/DX11/AStencilShadow_DX11.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"
#include "game/Shaders/AJellyShader.h"

using namespace Varen;

namespace {

// Serves Get() while nothing is installed. It has capture state of its own, so a capture begun
// here is not visible to an instance installed later.
ARendererServices s_oDefaultServices;

// The engine renderer can exist before its display does; treating that as null lets each caller
// cover both cases with a single check.
TRenderDX11* Render()
{
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	return pRender != TNULL && pRender->IsDisplayCreated() ? pRender : TNULL;
}

// Falls back to VIEWPORT_NONE when the renderer or its viewport manager does not exist.
TINT CurrentViewport()
{
	ARenderer* pRenderer = ARenderer::GetSingleton();
	AXYZViewportManager* pViewports = pRenderer != TNULL ? pRenderer->GetViewportManager() : TNULL;
	return pViewports != TNULL ? pViewports->GetViewportBeingRendered() : TINT(AXYZViewportManager::VIEWPORT_NONE);
}

// The 2D GUI back end draws with the blend mode the primitive shader holds, which the XUI pass's
// last batches (rectangles and strips) leave blending by alpha. The XUI pass is not drawn yet, so
// the user interface starts from that state itself.
void BlendLikeXUIPass()
{
	if (TPrimShader* pShader = TPrimShader::GetSingleton()) pShader->SetBlendMode(TPrimShader::BLENDMODE_ALPHA);
}

// The pointer cursor is an XUI scene outside the XUI tree: it draws with the XUI renderer lent to
// the 2D GUI inside the 2D GUI renderer's scene.
void RenderCursor()
{
	AGUIManager* pManager = AGUIManager::GetSingleton();
	AGUICursor* pCursor = pManager != TNULL ? pManager->GetCursor() : TNULL;
	T2GUI* pGUI = T2GUI::GetInstance();
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	if (pCursor == TNULL || pGUI == TNULL || pXUI == TNULL) return;
	// Kept so that the 2D GUI gets its own renderer back after the cursor. Its scene is opened
	// before the swap and closed after the swap back, so both calls reach the same renderer. With
	// no renderer set, the cursor is still drawn, just without that scene around it.
	T2GUIRenderer* pPrevious = pGUI->GetRenderer();
	if (pPrevious != TNULL) pPrevious->BeginScene();
	pGUI->SetRenderer(pXUI->GetRenderer());
	pCursor->Render();
	pGUI->SetRenderer(pPrevious);
	if (pPrevious != TNULL) pPrevious->EndScene();
}

} // namespace

// Not owned: nothing here deletes it, so an installed instance must stay alive until another one,
// or null, is installed in its place.
ARendererServices* ARendererServices::ms_pInstalled = TNULL;

ARendererServices& ARendererServices::Get()
{
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefaultServices;
}

// A temporary replacement is undone by passing the returned pointer back in, which also works when
// it is null.
ARendererServices* ARendererServices::Install(ARendererServices* a_pServices)
{
	ARendererServices* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pServices;
	return pPrevious;
}

void ARendererServices::UpdateRender(TFLOAT a_fDeltaTime)
{
	if (TRenderDX11* pRender = Render()) pRender->Update(a_fDeltaTime);
}

TBOOL ARendererServices::BeginScene()
{
	TRenderDX11* pRender = Render();
	return pRender != TNULL && pRender->BeginScene();
}

void ARendererServices::EndScene()
{
	if (TRenderDX11* pRender = Render()) pRender->EndScene();
}

void ARendererServices::UpdateWorldShader(TFLOAT a_fDeltaTime)
{
	TWorldShader* pShader = TWorldShader::GetSingleton();
	if (pShader == TNULL) return;
	// The cast is unchecked: it relies on the world shader singleton being the HAL class.
	TWorldShaderHAL* pWorld = static_cast<TWorldShaderHAL*>(pShader);
	// The refraction passes of water and heat copy the frame only when asked: once a frame, or
	// they would sample a copy never made and draw black.
	pWorld->RequestScreenGrab();
	pWorld->UpdateWater(a_fDeltaTime);
}

TBOOL ARendererServices::HasCameraManager() { return ACameraManager::IsSingletonCreated(); }

ACamera* ARendererServices::GetCurrentCamera()
{
	const ACameraManager* pCameras = ACameraManager::GetSingleton();
	return pCameras != TNULL ? pCameras->GetCurrentCamera() : TNULL;
}

TBOOL ARendererServices::HasSceneStep(SCENESTEP a_eStep)
{
	switch (a_eStep) {
	case SCENESTEP_GameStatus:
		return AGameStatus::IsSingletonCreated();
	case SCENESTEP_Environment:
		return AEnvironmentFX::IsSingletonCreated();
	case SCENESTEP_JellyShader:
		return AJellyShader::IsSingletonCreated();
	case SCENESTEP_StencilShadow:
		return AStencilShadow::IsSingletonCreated();
	// SCENESTEP_Count and unknown values count as absent.
	default:
		return TFALSE;
	}
}

void ARendererServices::RenderSceneStep(SCENESTEP a_eStep, TFLOAT a_fDeltaTime, ACamera* a_pCamera)
{
	switch (a_eStep) {
	case SCENESTEP_GameStatus:
		if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->UpdateTargetGlints(CurrentViewport());
		break;
	case SCENESTEP_Environment:
		if (AEnvironmentFX* pEnvironment = AEnvironmentFX::GetSingleton()) pEnvironment->Render(a_pCamera);
		break;
	case SCENESTEP_JellyShader:
		if (AJellyShader* pJelly = AJellyShader::GetSingleton()) {
			// The update comes first, so the render that follows works on the state for this time
			// step.
			pJelly->Update(a_fDeltaTime);
			pJelly->Render(a_fDeltaTime, a_pCamera);
		}
		break;
	case SCENESTEP_StencilShadow:
		if (AStencilShadow* pShadow = AStencilShadow::GetSingleton()) pShadow->Render();
		break;
	default:
		break;
	}
}

void ARendererServices::BeginViewport(TViewport* a_pViewport, TBOOL a_bClearBackground)
{
	// Set before Begin(), which is where the clear takes place.
	a_pViewport->AllowBackgroundClear(a_bClearBackground);
	a_pViewport->Begin();
}

void ARendererServices::EndViewport(TViewport* a_pViewport)
{
	a_pViewport->End();
}

void ARendererServices::FlushOrderTables()
{
	if (TRenderDX11* pRender = Render()) pRender->FlushOrderTables();
}

// Needs the glow pass and a readable resolve target, else the frame stays as it is. The resolve
// comes first because the glow reads the frame from that copy, together with the depth buffer.
void ARendererServices::ApplyGlow()
{
	TRenderDX11* pRender = Render();
	if (pRender == TNULL || pRender->GetGlow() == TNULL || pRender->GetResolveResourceView() == TNULL) return;
	pRender->ResolveMainTarget();
	pRender->GetGlow()->Render(pRender->GetResolveResourceView(), pRender->GetDepthResourceView());
}

// Only FXAATARGET_None changes what happens here; Main and Resolve take the same path.
void ARendererServices::ApplyFXAA(FXAATARGET a_eTarget)
{
	TRenderDX11* pRender = Render();
	if (pRender == TNULL || pRender->GetFXAA() == TNULL || a_eTarget == FXAATARGET_None) return;
	// A single-sampled frame is read through the resolve target too: the main target cannot be
	// read while it is bound for drawing.
	pRender->ResolveMainTarget();
	if (pRender->GetResolveResourceView() != TNULL) pRender->GetFXAA()->Render(pRender->GetResolveResourceView());
}

void ARendererServices::UpdateScene()
{
	TScene::Flush();
}

// Without a display the answer is 1, the count of a frame that is not multisampled.
TUINT32 ARendererServices::GetMultisampleCount()
{
	TRenderDX11* pRender = Render();
	return pRender != TNULL ? pRender->GetCurrentDisplayParams()->m_uiMultisampleCount : 1;
}

TBOOL ARendererServices::IsWorldActive()
{
	return AGameStateServices::Get().GetTickEntitiesWhilePaused();
}

TBOOL ARendererServices::IsMoviePlaying()
{
	return AMoviePlayer::IsPlaying();
}

void ARendererServices::RenderMovie(TFLOAT a_fDeltaTime)
{
	if (AMoviePlayer* pPlayer = AMoviePlayer::GetSingleton()) pPlayer->Render(a_fDeltaTime);
}

void ARendererServices::EndJellyFrame()
{
	if (AJellyShader* pJelly = AJellyShader::GetSingleton()) pJelly->ClearFrameFlags();
}

void ARendererServices::RenderGameState()
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	// The state count is checked first, so the current state is asked for only when there is one.
	if (pController != TNULL && pController->GetNumStates() > 0) pController->GetCurrentGameState()->OnRender();
}

void ARendererServices::RenderUI(UISTEP a_eStep)
{
	switch (a_eStep) {
	case UISTEP_Fades: {
		BlendLikeXUIPass();
		T2GUI* pGUI = T2GUI::GetInstance();
		T2GUIRenderer* pGUIRenderer = pGUI != TNULL ? pGUI->GetRenderer() : TNULL;
		// The fades are drawn between this renderer's BeginScene and EndScene; without a renderer
		// they are still asked for, only without the pair.
		if (pGUIRenderer != TNULL) pGUIRenderer->BeginScene();
		if (AGameStateController* pController = AGameStateController::GetSingleton()) pController->RenderFades();
		if (pGUIRenderer != TNULL) pGUIRenderer->EndScene();
		break;
	}
	case UISTEP_XUI:
		if (Varen::TXUI* pXUI = Varen::TXUI::GetSingleton()) pXUI->Render();
		// The primitive shader blends by alpha after the pass, whatever it drew.
		BlendLikeXUIPass();
		break;
	case UISTEP_GUI:
		if (T2GUI* pGUI = T2GUI::GetInstance()) pGUI->Render();
		// Drawn after the GUI's elements, and also when there is no 2D GUI.
		AGameState::RenderLoadIcon();
		break;
	case UISTEP_Cursor: RenderCursor(); break;
	}
}

TBOOL ARendererServices::IsFadeBehindUI()
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	return pController != TNULL && pController->IsFadeBelowUI();
}

// Makes a staging texture, which the CPU can map for reading, and an event query that tells when
// the copy into it is done. The format argument is not used: the texture is 8-bit RGBA, matching
// the 4 bytes per pixel of ReadCapture. Expects no capture texture to be held, as both pointers
// are overwritten.
TBOOL ARendererServices::CreateCaptureTexture(TINT a_iWidth, TINT a_iHeight, TINT)
{
	TRenderDX11* pRender = Render();
	if (pRender == TNULL || a_iWidth <= 0 || a_iHeight <= 0) return TFALSE;
	D3D11::D3D11_TEXTURE2D_DESC oDesc = {};
	oDesc.Width = TUINT32(a_iWidth);
	oDesc.Height = TUINT32(a_iHeight);
	oDesc.MipLevels = 1;
	oDesc.ArraySize = 1;
	oDesc.Format = D3D11::DXGI_FORMAT_R8G8B8A8_UNORM;
	oDesc.SampleDesc = {1, 0};
	oDesc.Usage = D3D11::D3D11_USAGE_STAGING;
	oDesc.CPUAccessFlags = D3D11::D3D11_CPU_ACCESS_READ;
	const D3D11::D3D11_QUERY_DESC oQuery = {D3D11::D3D11_QUERY_EVENT, 0};
	if (FAILED(pRender->GetDevice()->CreateTexture2D(&oDesc, TNULL, &m_pCaptureTexture)) ||
	    FAILED(pRender->GetDevice()->CreateQuery(&oQuery, &m_pCaptureQuery))) {
		// The texture may already exist when the query fails, so both are released and a failure
		// leaves nothing held.
		ReleaseCaptureTexture();
		return TFALSE;
	}
	// Stored only on success; the copy and the read are both cut to this size.
	m_iCaptureWidth = a_iWidth;
	m_iCaptureHeight = a_iHeight;
	return TTRUE;
}

void ARendererServices::StartCaptureCopy()
{
	TRenderDX11* pRender = Render();
	if (pRender == TNULL || m_pCaptureTexture == TNULL || pRender->GetMainTargetTexture() == TNULL) return;
	// The top-left corner of the frame, cut to the target.
	D3D11::D3D11_TEXTURE2D_DESC oTarget;
	pRender->GetMainTargetTexture()->GetDesc(&oTarget);
	// The source box must lie inside the target. For a 1920x1080 capture of a 1280x720 target,
	// right and bottom become 1280 and 720; for a 640x360 capture they stay 640 and 360.
	const D3D11::D3D11_BOX oBox = {0, 0, 0, TUINT32(m_iCaptureWidth) < oTarget.Width ? TUINT32(m_iCaptureWidth) : oTarget.Width,
	                               TUINT32(m_iCaptureHeight) < oTarget.Height ? TUINT32(m_iCaptureHeight) : oTarget.Height, 1};
	pRender->GetDeviceContext()->CopySubresourceRegion(m_pCaptureTexture, 0, 0, 0, 0, pRender->GetMainTargetTexture(), 0,
	                                                   &oBox);
	// Ending the event query after the copy makes it signal once the GPU has got past the copy.
	// The flush submits both, so polling does not depend on later draws to send them off.
	pRender->GetDeviceContext()->End(m_pCaptureQuery);
	pRender->GetDeviceContext()->Flush();
}

TBOOL ARendererServices::IsCaptureReady()
{
	TRenderDX11* pRender = Render();
	// With no query there is nothing to wait for, and answering true keeps a caller that waits in
	// a loop from waiting forever.
	if (pRender == TNULL || m_pCaptureQuery == TNULL) return TTRUE;
	D3D11::BOOL bDone = TFALSE;
	// GetData gives S_FALSE while the GPU is still busy, which is a success code too, so the test
	// is for S_OK itself and not for SUCCEEDED.
	return pRender->GetDeviceContext()->GetData(m_pCaptureQuery, &bDone, sizeof(bDone), 0) == D3D11::S_OK;
}

void ARendererServices::ReadCapture(TUINT8* a_pBuffer, TINT a_iWidth, TINT a_iHeight)
{
	// Cleared first, so a failed map, or a buffer larger than the capture, leaves zeros and not
	// stale bytes. The buffer must hold width x height x 4 bytes; the sizes are widened before
	// multiplying so the product is not formed in TINT.
	std::memset(a_pBuffer, 0, size_t(a_iWidth) * size_t(a_iHeight) * 4);
	TRenderDX11* pRender = Render();
	D3D11::D3D11_MAPPED_SUBRESOURCE oMapped;
	if (pRender == TNULL || m_pCaptureTexture == TNULL ||
	    FAILED(pRender->GetDeviceContext()->Map(m_pCaptureTexture, 0, D3D11::D3D11_MAP_READ, 0, &oMapped)))
		return;
	const TINT iRows = a_iHeight < m_iCaptureHeight ? a_iHeight : m_iCaptureHeight;
	const TINT iColumns = a_iWidth < m_iCaptureWidth ? a_iWidth : m_iCaptureWidth;
	// Copied row by row because the mapped rows may be padded. With a width of 100 and a RowPitch
	// of 512, row 2 is read from byte 1024 and written to byte 800.
	for (TINT y = 0; y < iRows; y++)
		std::memcpy(a_pBuffer + size_t(y) * size_t(a_iWidth) * 4,
		            static_cast<const TUINT8*>(oMapped.pData) + size_t(y) * oMapped.RowPitch, size_t(iColumns) * 4);
	pRender->GetDeviceContext()->Unmap(m_pCaptureTexture, 0);
}

// Also runs after a partly failed creation, when one or both pointers can still be null. The
// stored size is left alone, since the copy and the read check the texture before they use it.
void ARendererServices::ReleaseCaptureTexture()
{
	TRenderDX11::ReleaseAndClear(m_pCaptureTexture);
	TRenderDX11::ReleaseAndClear(m_pCaptureQuery);
}
