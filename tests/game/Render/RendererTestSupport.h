#pragma once
// The game renderer's tests: an engine renderer without a device (its render contexts,
// transform stack and parameter table are real; nothing is drawn) and a recording stand-in
// for what the frame asks of the device and of the game's managers not built yet.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Render/TRenderParamTable.h"
#include "engine/Render/TViewport.h"
#include "game/Cameras/ACamera.h"
#include "game/Render/ARenderer.h"
#include "game/Render/ARendererServices.h"
#include "game/Render/AXYZViewportManager.h"

namespace VarenTest {

// A game renderer over a 1280 x 720 display of an engine renderer that has no device, with
// its GUI viewport and viewport manager; its directional lights have w = 0, as the level's
// lighting leaves them.
class GameRendererFixture : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pRenderer = new ARenderer;
		Varen::TRenderDX11* pRender = new Varen::TRenderDX11();
		Varen::TRender::DisplayParams& rDisplay = *pRender->GetCurrentDisplayParams();
		rDisplay.m_iWidth = 1280;
		rDisplay.m_iHeight = 720;
		rDisplay.m_uiMultisampleCount = 1;
		for (int i = Varen::TRenderParamTable::V4PARAM_DIRLIGHT0; i <= Varen::TRenderParamTable::V4PARAM_DIRLIGHT2COLOUR; i++)
			pRender->GetParamTable()->SetParameterV4(i, Varen::TVector4(0.0f, 0.0f, 0.0f, 0.0f));
		m_pRenderer->AdoptRender(pRender);
		m_pRenderer->CreateViewports();
	}

	void TearDown() override
	{
		m_pRenderer->DestroyRenderAssets();
		delete m_pRenderer;
	}

	AXYZViewportManager& Viewports() { return *m_pRenderer->GetViewportManager(); }

	ARenderer* m_pRenderer = nullptr;
};

// Records every call of the frame as one line of text; managers answer present when listed.
// Real managers a test makes write their draws into the same log (Note).
class RecordingRendererServices : public ARendererServices
{
public:
	explicit RecordingRendererServices(ARenderer* a_pRenderer) : m_pRenderer(a_pRenderer)
	{
		m_pPrevious = ARendererServices::Install(this);
	}
	~RecordingRendererServices() override { ARendererServices::Install(m_pPrevious); }

	static const char* StepName(SCENESTEP a_eStep)
	{
		static const char* const s_aNames[SCENESTEP_Count] = {"GameStatus", "JellyShader", "Environment",
		                                                      "StencilShadow"};
		return s_aNames[a_eStep];
	}

	void UpdateRender(TFLOAT) override { Note("Update"); }
	TBOOL BeginScene() override
	{
		Note("BeginScene");
		return TTRUE;
	}
	void EndScene() override { Note("EndScene"); }
	void UpdateWorldShader(TFLOAT) override { Note("WorldShader"); }
	void BeginViewport(Varen::TViewport* a_pViewport, TBOOL a_bClear) override
	{
		Note("Begin " + Name(a_pViewport) + (a_bClear ? " clear" : ""));
	}
	void EndViewport(Varen::TViewport* a_pViewport) override { Note("End " + Name(a_pViewport)); }
	void FlushOrderTables() override { Note("Flush"); }
	void ApplyGlow() override { Note("Glow"); }
	void ApplyFXAA(FXAATARGET a_eTarget) override { Note(a_eTarget == FXAATARGET_Resolve ? "FXAA resolve" : "FXAA main"); }
	void UpdateScene() override { Note("Scene"); }
	TUINT32 GetMultisampleCount() override { return m_uiSamples; }
	TBOOL IsWorldActive() override { return m_bWorld; }
	TBOOL IsMoviePlaying() override { return m_bMovie; }
	void RenderMovie(TFLOAT) override { Note("Movie"); }
	TBOOL HasCameraManager() override { return m_bCameraManager; }
	ACamera* GetCurrentCamera() override { return m_pCurrentCamera; }
	TBOOL HasSceneStep(SCENESTEP a_eStep) override { return m_setSteps.count(a_eStep) != 0; }
	void RenderSceneStep(SCENESTEP a_eStep, TFLOAT, ACamera* a_pCamera) override
	{
		Note(std::string("Step ") + StepName(a_eStep));
		m_vecStepCameras.push_back(a_pCamera);
	}
	void RenderGameState() override { Note("State"); }
	void EndJellyFrame() override { Note("JellyEnd"); }
	void RenderUI(UISTEP a_eStep) override
	{
		static const char* const s_aNames[] = {"UI Fades", "UI XUI", "UI GUI", "UI Cursor"};
		Note(s_aNames[a_eStep]);
	}
	TBOOL IsFadeBehindUI() override { return m_bFadesBehind; }
	TBOOL CreateCaptureTexture(TINT a_iWidth, TINT a_iHeight, TINT) override
	{
		Note("CaptureCreate " + std::to_string(a_iWidth) + "x" + std::to_string(a_iHeight));
		m_iFramesToReady = m_iCopyFrames;
		return TTRUE;
	}
	void StartCaptureCopy() override { Note("CaptureCopy"); }
	TBOOL IsCaptureReady() override
	{
		m_iReadyPolls++;
		return m_iFramesToReady-- <= 0;
	}
	void ReadCapture(TUINT8* a_pBuffer, TINT a_iWidth, TINT a_iHeight) override
	{
		Note("CaptureRead");
		for (TINT i = 0; i < a_iWidth * a_iHeight * 4; i++) a_pBuffer[i] = TUINT8(i + m_iReads);
		m_iReads++;
	}
	void ReleaseCaptureTexture() override { Note("CaptureRelease"); }

	void Note(const std::string& a_strLine) { m_vecLog.push_back(a_strLine); }

	// The lines since the last call.
	std::vector<std::string> Take()
	{
		std::vector<std::string> vecLog;
		vecLog.swap(m_vecLog);
		return vecLog;
	}

	TBOOL m_bWorld = TTRUE;
	TBOOL m_bMovie = TFALSE;
	TBOOL m_bCameraManager = TTRUE;
	TBOOL m_bFadesBehind = TFALSE;
	TUINT32 m_uiSamples = 1;
	ACamera* m_pCurrentCamera = nullptr;
	std::set<SCENESTEP> m_setSteps;
	std::vector<ACamera*> m_vecStepCameras;
	// Polls of a started copy that still find it busy.
	int m_iCopyFrames = 0;
	int m_iFramesToReady = 0;
	int m_iReadyPolls = 0;
	int m_iReads = 0;

private:
	std::string Name(Varen::TViewport* a_pViewport)
	{
		if (a_pViewport == m_pRenderer->GetGUIViewport()) return "GUI";
		for (int i = 0; i < AXYZViewportManager::VIEWPORT_Count; i++)
			if (m_pRenderer->GetViewportManager()->GetViewport(i) == a_pViewport) return "v" + std::to_string(i);
		return "?";
	}

	ARenderer* m_pRenderer;
	ARendererServices* m_pPrevious;
	std::vector<std::string> m_vecLog;
};

} // namespace VarenTest
