#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "engine/Math/TMath.h"
#include "engine/Platform/DX11/TModel_DX11.h"
#include "engine/Render/TCameraObject.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TRenderContext.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Render/AInstanceRenderer.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/Material/AMaterialManager.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/game/Render/RendererTestSupport.h"
#include "tests/support/AssertCapture.h"

// Fills the follow camera's slots of instances that block its view.
class APlomFollowCameraTestAccess
{
public:
	static void SetAlphaSlot(APlomFollowCamera& a_rCamera, int a_iSlot, AModelInstance2* a_pInstance, float a_fAlpha)
	{
		a_rCamera.m_apAlphaInstances[a_iSlot] = a_pInstance;
		a_rCamera.m_afAlpha[a_iSlot] = a_fAlpha;
	}
};

namespace {

using GameRenderTest::RecordingMesh;
using VarenTest::RecordingRendererServices;
using Varen::TMatrix44;
using Varen::TVector4;
typedef std::vector<std::string> Log;
typedef ARendererServices S;
typedef AXYZViewportManager VM;

// The frame's start and end around what it draws, with the GUI pass of a frame whose fades go
// over the user interface and FXAA into the main target.
Log Frame(const Log& a_rMiddle)
{
	Log vecLog = {"Update", "WorldShader", "BeginScene"};
	vecLog.insert(vecLog.end(), a_rMiddle.begin(), a_rMiddle.end());
	for (const char* szLine : {"Begin GUI", "UI XUI", "UI GUI", "UI Cursor", "UI Fades", "End GUI", "FXAA main",
	                           "EndScene", "JellyEnd"})
		vecLog.push_back(szLine);
	return vecLog;
}

// An entity whose render hook notes itself in the frame's log.
class LoggedEntity : public ABaseEntity
{
public:
	explicit LoggedEntity(RecordingRendererServices& a_rLog) : m_rLog(a_rLog) {}
	void OnRender() override { m_rLog.Note("Entity"); }

private:
	RecordingRendererServices& m_rLog;
};

// The scene's managers that exist, made for a test and torn down in order: the entity factory,
// the model factory, the instance renderer and the particle system. Draws of their models note
// "Draw <model>" in the frame's log.
class SceneManagers
{
public:
	explicit SceneManagers(RecordingRendererServices& a_rLog) : m_rLog(a_rLog)
	{
		m_pEntities = new AEntityFactory;
		m_pModels = new AModelFactory;
		m_pInstances = new AInstanceRenderer;
		m_pParticles = new Varen::TParticleSystem(8);
		RecordingMesh::s_fnOnDraw = [this](RecordingMesh* a_pMesh) { m_rLog.Note("Draw " + m_mapNames[a_pMesh]); };
	}

	~SceneManagers()
	{
		RecordingMesh::s_fnOnDraw = nullptr;
		RecordingMesh::s_vecDraws.clear();
		delete m_pEntities;
		for (TINT8 iSlot : m_vecSlots) m_pInstances->UnregisterModel(iSlot);
		delete m_pInstances;
		for (AModelInstance2* pInstance : m_vecInstances) m_pModels->DestroyInstance(pInstance);
		delete m_pModels;
		for (Varen::TModel_DX11* pModel : m_vecEngineModels) Varen::TModel_DX11::Delete(pModel);
		delete m_pParticles;
	}

	// A model of one mesh and radius 1 placed at a position, drawn by the model factory.
	AModelInstance2* Model(const std::string& a_strName, const TVector4& a_rvAt)
	{
		AddEngineModel(a_strName);
		AModelInstance2* pInstance = m_pModels->CreateInstance((a_strName + ".vrb").c_str(), TFALSE, TFALSE);
		pInstance->SetPosition(a_rvAt);
		m_vecInstances.push_back(pInstance);
		return pInstance;
	}

	// A model registered with the instance renderer.
	TINT8 Instanced(const std::string& a_strName)
	{
		AddEngineModel(a_strName);
		m_vecSlots.push_back(m_pInstances->RegisterModel((a_strName + ".vrb").c_str()));
		return m_vecSlots.back();
	}

	// An entity that ticks and draws at high detail wherever it is, and an after-glow callback;
	// each notes itself.
	void EntityAndAfterGlow()
	{
		LoggedEntity* pEntity = new LoggedEntity(m_rLog);
		pEntity->OnCreate();
		pEntity->SetFlags(pEntity->GetFlags() | ABaseEntity::FLAG_AlwaysTick | ABaseEntity::FLAG_AlwaysHighLOD);
		m_pEntities->AddEntity(pEntity);
		m_pEntities->UpdateCellsAndLOD();
		m_pEntities->AddRenderCallback(this, [](void* a_pThis) { static_cast<SceneManagers*>(a_pThis)->m_rLog.Note("AfterGlow"); });
	}

	AInstanceRenderer& Instances() { return *m_pInstances; }

private:
	void AddEngineModel(const std::string& a_strName)
	{
		// The engine model keeps the name it is given, not a copy.
		m_lstEngineNames.push_back(a_strName + ".txs");
		m_vecEngineModels.push_back(GameRenderTest::MakeRecordingModel(m_lstEngineNames.back().c_str(), 1));
		m_mapNames[static_cast<RecordingMesh*>(m_vecEngineModels.back()->GetLOD(0).GetMesh(0))] = a_strName;
	}

	RecordingRendererServices& m_rLog;
	AEntityFactory* m_pEntities;
	AModelFactory* m_pModels;
	AInstanceRenderer* m_pInstances;
	Varen::TParticleSystem* m_pParticles;
	std::list<std::string> m_lstEngineNames;
	std::vector<Varen::TModel_DX11*> m_vecEngineModels;
	std::vector<AModelInstance2*> m_vecInstances;
	std::vector<TINT8> m_vecSlots;
	std::map<RecordingMesh*, std::string> m_mapNames;
};

// One viewport's draw with no manager present: the state's hook is the whole scene.
Log Viewport(int a_iViewport)
{
	std::string strName = "v" + std::to_string(a_iViewport);
	return {"Begin " + strName + (a_iViewport == 0 ? " clear" : ""), "State", "End " + strName, "Flush", "Glow", "Flush"};
}

Log Concat(std::initializer_list<Log> a_lstParts)
{
	Log vecLog;
	for (const Log& rPart : a_lstParts) vecLog.insert(vecLog.end(), rPart.begin(), rPart.end());
	return vecLog;
}

class ARendererFrameTest : public VarenTest::GameRendererFixture
{
protected:
	void SetUp() override
	{
		GameRendererFixture::SetUp();
		m_pServices = new RecordingRendererServices(m_pRenderer);
		m_pServices->m_pCurrentCamera = &m_oCurrentCamera;
	}
	void TearDown() override
	{
		delete m_pServices;
		GameRendererFixture::TearDown();
	}

	Log Draw(TFLOAT a_fDeltaTime = 1.0f / 60.0f)
	{
		m_pRenderer->Update(a_fDeltaTime);
		return m_pServices->Take();
	}

	RecordingRendererServices* m_pServices = nullptr;
	ACamera m_oCurrentCamera;
};

TEST_F(ARendererFrameTest, OneViewportIsDrawnWithTheCurrentCameraAndClearsTheBackground)
{
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(Draw(), Frame(Concat({{"Scene"}, Viewport(0)})));
	EXPECT_EQ(Viewports().GetViewportBeingRendered(), VM::VIEWPORT_NONE);
	EXPECT_EQ(ARenderer::GetNumViewportsDrawn(), 1);
	EXPECT_EQ(oCapture.Count(), 0u);
}

TEST_F(ARendererFrameTest, SplitScreenViewportsAreDrawnFromTheHighestIdAndNoneClears)
{
	ACamera aPlayers[4];
	Viewports().DeactivateAllViewports();
	for (int i = 0; i < 4; i++) Viewports().ActivateViewport(VM::VIEWPORT_TopLeft + i, &aPlayers[i]);
	m_pServices->m_setSteps = {S::SCENESTEP_Environment};
	EXPECT_EQ(Draw(), Frame(Concat({{"Scene"},
	                                {"Begin v4", "State", "Step Environment", "End v4", "Flush", "Glow", "Flush"},
	                                {"Begin v3", "State", "Step Environment", "End v3", "Flush", "Glow", "Flush"},
	                                {"Begin v2", "State", "Step Environment", "End v2", "Flush", "Glow", "Flush"},
	                                {"Begin v1", "State", "Step Environment", "End v1", "Flush", "Glow", "Flush"}})));
	// Each viewport's scene sees the camera assigned to it.
	EXPECT_EQ(m_pServices->m_vecStepCameras, (std::vector<ACamera*>{&aPlayers[3], &aPlayers[2], &aPlayers[1], &aPlayers[0]}));
}

// Without a current camera only the viewports with a camera of their own are drawn; one with no
// view at all is left out rather than drawn through nothing.
TEST_F(ARendererFrameTest, AViewportWithoutAnyCameraIsSkipped)
{
	ACamera oPlayer;
	Viewports().DeactivateAllViewports();
	Viewports().ActivateViewport(VM::VIEWPORT_TopLeft, &oPlayer);
	Viewports().ActivateViewport(VM::VIEWPORT_TopRight, nullptr);
	m_pServices->m_pCurrentCamera = nullptr;
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(Draw(), Frame(Concat({{"Scene"}, Viewport(1)})));
	EXPECT_EQ(ARenderer::GetNumViewportsDrawn(), 1);
	EXPECT_EQ(oCapture.Count(), 0u);
}

// The level's per-viewport state (the terrain's fades) has room for four viewports: a fifth
// active one is reported and not drawn, where it used to be drawn past that room.
TEST_F(ARendererFrameTest, AFifthActiveViewportIsReportedAndNotDrawn)
{
	for (int i = VM::VIEWPORT_TopLeft; i <= VM::VIEWPORT_BottomRight; i++) Viewports().ActivateViewport(i, nullptr);
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(Draw(), Frame(Concat({{"Scene"}, Viewport(4), Viewport(3), Viewport(2), Viewport(1)})));
	EXPECT_TRUE(oCapture.Saw("s_iCurrentCamera < MAX_VIEWPORTS_PER_FRAME"));
	EXPECT_EQ(ARenderer::GetNumViewportsDrawn(), ARenderer::MAX_VIEWPORTS_PER_FRAME);
}

TEST_F(ARendererFrameTest, AMovieFrameDrawsTheMovieAndTheUserInterfaceOnly)
{
	m_pServices->m_bMovie = TTRUE;
	EXPECT_EQ(Draw(), Frame({"Movie"}));
}

TEST_F(ARendererFrameTest, TheSkipFlagSkipsExactlyOneWholeFrame)
{
	m_pRenderer->RequestScreenCapture(4, 2, 0, TFALSE);
	m_pServices->Take();
	m_pRenderer->SkipNextFrame();
	EXPECT_EQ(Draw(), Log{}) << "no scene, no GUI, no capture";
	EXPECT_EQ(m_pRenderer->GetScreenCaptureState(), ARenderer::CAPTURESTATE_Requested);
	Log vecNext = Draw();
	ASSERT_GE(vecNext.size(), 3u);
	EXPECT_EQ(vecNext[2], "BeginScene");
	EXPECT_EQ(vecNext.back(), "CaptureCopy");
}

// The entities' render hooks, the models and the instanced models are the real managers'
// draws; the particle system draws nothing yet but is called in its place.
TEST_F(ARendererFrameTest, TheSceneRunsItsStepsInOrderAndSkipsAbsentManagers)
{
	SceneManagers oManagers(*m_pServices);
	oManagers.EntityAndAfterGlow();
	oManagers.Model("crate", TVector4(0.0f, 0.0f, 10.0f, 1.0f));
	const TINT8 iPickup = oManagers.Instanced("pickup");
	const TVector4 vPickupAt(2.0f, 0.0f, 10.0f, 1.0f);
	for (int i = 0; i < S::SCENESTEP_Count; i++) m_pServices->m_setSteps.insert(S::SCENESTEP(i));
	const Log vecAll = {"Begin v0 clear",     "Step GameStatus", "Step JellyShader", "Entity",
	                    "Draw crate",         "State",           "Draw pickup",
	                    "Step Environment",   "Step StencilShadow", "End v0",        "Flush",
	                    "Glow",               "AfterGlow",       "Flush"};
	for (int iFrame = 0; iFrame < 2; iFrame++) {
		oManagers.Instances().AddInstance(iPickup, &TMatrix44::IDENTITY, &vPickupAt, 1.0f, 0);
		EXPECT_EQ(Draw(), Frame(Concat({{"Scene"}, vecAll}))) << iFrame;
		// Counted afresh in each scene, not summed over frames.
		EXPECT_EQ(AModelInstance2::GetNumRendered(), 2) << iFrame;
	}
	EXPECT_EQ(oManagers.Instances().GetSlot(iPickup).m_uiCount, 0) << "the end of the frame empties the queues";

	m_pServices->m_setSteps = {S::SCENESTEP_JellyShader, S::SCENESTEP_StencilShadow};
	EXPECT_EQ(Draw(), Frame({"Scene", "Begin v0 clear", "Step JellyShader", "Entity", "Draw crate", "State",
	                         "Step StencilShadow", "End v0", "Flush", "Glow", "AfterGlow", "Flush"}))
	    << "nothing queued: no instanced model";
}

// Each viewport culls against its own camera: the model instances read the camera the frame
// applied to the render context, which is the one assigned to the viewport being drawn.
TEST_F(ARendererFrameTest, EachViewportDrawsTheModelsInsideItsCamerasView)
{
	SceneManagers oManagers(*m_pServices);
	oManagers.Model("ahead", TVector4(0.0f, 0.0f, 10.0f, 1.0f));
	oManagers.Model("behind", TVector4(0.0f, 0.0f, -10.0f, 1.0f));
	oManagers.Model("far", TVector4(0.0f, 0.0f, 500.0f, 1.0f));
	ACamera oForward;
	ACamera oBackward;
	TMatrix44 oTurned = TMatrix44::IDENTITY;
	oTurned.AsBasisVector4(0) = TVector4(-1.0f, 0.0f, 0.0f, 0.0f);
	oTurned.AsBasisVector4(2) = TVector4(0.0f, 0.0f, -1.0f, 0.0f);
	oBackward.SetTransform(oTurned);
	Viewports().DeactivateAllViewports();
	Viewports().ActivateViewport(VM::VIEWPORT_LeftHalf, &oForward);
	Viewports().ActivateViewport(VM::VIEWPORT_RightHalf, &oBackward);
	const TINT8 iCopy = oManagers.Instanced("copy");
	const TVector4 vCopyAt(0.0f, 0.0f, -5.0f, 1.0f);
	oManagers.Instances().AddInstance(iCopy, &TMatrix44::IDENTITY, &vCopyAt, 1.0f, 0);

	EXPECT_EQ(Draw(), Frame(Concat({{"Scene"},
	                                {"Begin v8", "Draw behind", "State", "Draw copy", "End v8", "Flush", "Glow", "Flush"},
	                                {"Begin v7", "Draw ahead", "State", "End v7", "Flush", "Glow", "Flush"}})));

	// The state's own scene culls against the current camera in viewport 0.
	Viewports().ActivateViewport(VM::VIEWPORT_FullScreen, nullptr);
	m_pServices->m_bWorld = TFALSE;
	m_pRenderer->SetLoadingRender(TTRUE);
	m_oCurrentCamera.SetTransform(oTurned);
	EXPECT_EQ(Draw(), Frame({"Begin v0 clear", "State", "Draw behind", "End v0", "Flush"}));
}

TEST_F(ARendererFrameTest, OutsideALevelOnlyTheLoadingRenderDrawsTheStatesScene)
{
	SceneManagers oManagers(*m_pServices);
	oManagers.Model("crate", TVector4(0.0f, 0.0f, 10.0f, 1.0f));
	m_pServices->m_bWorld = TFALSE;
	m_pServices->m_setSteps = {S::SCENESTEP_Environment};
	EXPECT_EQ(Draw(), Frame({}));
	m_pRenderer->SetLoadingRender(TTRUE);
	EXPECT_EQ(Draw(), Frame({"Begin v0 clear", "State", "Draw crate", "End v0", "Flush"}));
}

// Without the camera manager (before the application's create step has made it) a level's frame
// draws no viewport and reports nothing, frame after frame.
TEST_F(ARendererFrameTest, WithoutACameraManagerALevelFrameDrawsNoViewport)
{
	m_pServices->m_bCameraManager = TFALSE;
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(Draw(), Frame({}));
	EXPECT_EQ(Draw(), Frame({}));
	EXPECT_EQ(oCapture.Count(), 0u);
}

TEST_F(ARendererFrameTest, TheFadesGoUnderOrOverTheUserInterfaceByTheControllersFlag)
{
	m_pServices->m_bWorld = TFALSE;
	m_pServices->m_bFadesBehind = TTRUE;
	EXPECT_EQ(Draw(), Log({"Update", "WorldShader", "BeginScene", "Begin GUI", "UI Fades", "UI XUI", "UI GUI",
	                       "UI Cursor", "End GUI", "FXAA main", "EndScene", "JellyEnd"}));
	m_pRenderer->SetRenderGUI(TFALSE);
	EXPECT_EQ(Draw(), Log({"Update", "WorldShader", "BeginScene", "FXAA main", "EndScene", "JellyEnd"}));
}

TEST_F(ARendererFrameTest, FXAAGoesWhereTheSettingTheStateAndTheSampleCountSay)
{
	struct Case
	{
		TINT m_iAntialias;
		TBOOL m_bFrontEndMovie;
		TUINT32 m_uiSamples;
		S::FXAATARGET m_eTarget;
	};
	const Case aCases[] = {
	    {1, TFALSE, 1, S::FXAATARGET_Main},     {1, TFALSE, 2, S::FXAATARGET_Resolve},
	    {1, TFALSE, 4, S::FXAATARGET_Resolve},  {2, TFALSE, 1, S::FXAATARGET_Main},
	    {-1, TFALSE, 8, S::FXAATARGET_Resolve}, {0, TFALSE, 1, S::FXAATARGET_None},
	    {0, TFALSE, 4, S::FXAATARGET_None},     {1, TTRUE, 1, S::FXAATARGET_None},
	    {1, TTRUE, 4, S::FXAATARGET_None},      {1, TFALSE, 0, S::FXAATARGET_Main},
	};
	for (const Case& rCase : aCases)
		EXPECT_EQ(ARenderer::ChooseFXAATarget(rCase.m_iAntialias, rCase.m_bFrontEndMovie, rCase.m_uiSamples), rCase.m_eTarget)
		    << rCase.m_iAntialias << " " << rCase.m_bFrontEndMovie << " " << rCase.m_uiSamples;

	// The frame asks for the display's sample count and the process-wide setting.
	m_pServices->m_bWorld = TFALSE;
	m_pServices->m_uiSamples = 4;
	Log vecLog = Draw();
	EXPECT_NE(std::find(vecLog.begin(), vecLog.end(), "FXAA resolve"), vecLog.end());
	ARenderer::SetAntialias(0);
	vecLog = Draw();
	ARenderer::SetAntialias(ARenderer::DEFAULT_ANTIALIAS);
	EXPECT_EQ(std::count_if(vecLog.begin(), vecLog.end(), [](const std::string& a_rLine) { return a_rLine.rfind("FXAA", 0) == 0; }), 0);
}

// Turning the glow off drops that pass alone from each viewport's steps.
TEST_F(ARendererFrameTest, TheGlowSwitchDropsOnlyTheGlowPass)
{
	const Log vecWithGlow = Draw();
	ARenderer::SetGlowEnabled(TFALSE);
	const Log vecWithoutGlow = Draw();
	ARenderer::SetGlowEnabled(TTRUE);
	Log vecExpected = vecWithGlow;
	vecExpected.erase(std::remove(vecExpected.begin(), vecExpected.end(), "Glow"), vecExpected.end());
	EXPECT_NE(vecExpected.size(), vecWithGlow.size());
	EXPECT_EQ(vecWithoutGlow, vecExpected);
}

// The environment's fog passes to each viewport's context as the camera bounds it, also when
// the range comes out reversed.
TEST_F(ARendererFrameTest, TheFogRangeIsBoundedByTheCameraAndPassedUnchanged)
{
	struct Case
	{
		float m_fStart, m_fEnd, m_fNear, m_fFar;
		float m_fContextStart, m_fContextEnd;
	};
	const Case aCases[] = {
	    {350.0f, 400.0f, 1.0f, 200.0f, 350.0f, 200.0f},
	    {10.0f, 150.0f, 1.0f, 200.0f, 10.0f, 150.0f},
	    {0.5f, 150.0f, 2.0f, 200.0f, 2.0f, 150.0f},
	    {0.0f, 0.5f, 1.0f, 200.0f, 1.0f, 0.5f},
	};
	m_pRenderer->SetFogEnabled(TTRUE);
	const Varen::TRenderContext* pContext = Viewports().GetViewport(VM::VIEWPORT_FullScreen)->GetRenderContext();
	for (const Case& rCase : aCases) {
		m_pRenderer->SetFogDistance(rCase.m_fStart, rCase.m_fEnd);
		m_oCurrentCamera.GetMatrix().m_fNear = rCase.m_fNear;
		m_oCurrentCamera.GetMatrix().m_fFar = rCase.m_fFar;
		Draw();
		EXPECT_TRUE(pContext->IsFogEnabled());
		EXPECT_FLOAT_EQ(pContext->GetFogStart(), rCase.m_fContextStart) << rCase.m_fStart << ".." << rCase.m_fEnd;
		EXPECT_FLOAT_EQ(pContext->GetFogEnd(), rCase.m_fContextEnd) << rCase.m_fStart << ".." << rCase.m_fEnd;
	}
	m_pRenderer->SetFogEnabled(TFALSE);
	Draw();
	EXPECT_FALSE(pContext->IsFogEnabled());
}

TEST_F(ARendererFrameTest, TheMaterialClockStartsAgainOnceTheFrameTimeNoLongerMovesIt)
{
	struct Case
	{
		float m_fClock, m_fDelta, m_fResult;
	};
	const Case aCases[] = {
	    {0.0f, 0.5f, 0.5f},        {10.0f, 0.016f, 10.016f}, {16777216.0f, 0.5f, 0.0f},
	    {16777216.0f, 0.0f, 16777216.0f}, {3.0f, 0.0f, 3.0f},      {1.0e9f, 1.0f / 60.0f, 0.0f},
	};
	for (const Case& rCase : aCases)
		EXPECT_EQ(ARenderer::AdvanceMaterialClock(rCase.m_fClock, rCase.m_fDelta), rCase.m_fResult)
		    << rCase.m_fClock << " + " << rCase.m_fDelta;

	AMaterialManager oMaterials;
	oMaterials.SetUVClock(1.0e9f, 0);
	Draw(0.25f);
	EXPECT_EQ(oMaterials.GetUVClock(), 0.0f);
	Draw(0.25f);
	EXPECT_EQ(oMaterials.GetUVClock(), 0.25f);

	// The models of the scene animate on the clock of their frame.
	SceneManagers oManagers(*m_pServices);
	oManagers.Model("crate", TVector4(0.0f, 0.0f, 10.0f, 1.0f));
	TFLOAT fClockAtDraw = -1.0f;
	RecordingMesh::s_fnOnDraw = [&](RecordingMesh*) { fClockAtDraw = oMaterials.GetUVClock(); };
	Draw(0.25f);
	EXPECT_EQ(fClockAtDraw, 0.5f);
}

TEST_F(ARendererFrameTest, AScreenCaptureIsCopiedAtTheEndOfAFrameAndReadOnceReady)
{
	m_pServices->m_bWorld = TFALSE;
	m_pServices->m_iCopyFrames = 2;
	EXPECT_EQ(m_pRenderer->GetScreenCaptureState(), ARenderer::CAPTURESTATE_Idle);
	EXPECT_TRUE(m_pRenderer->RequestScreenCapture(4, 2, 7, TFALSE));
	EXPECT_EQ(m_pRenderer->GetScreenCaptureState(), ARenderer::CAPTURESTATE_Requested);
	m_pServices->Take();

	Log vecLog = Draw();
	EXPECT_EQ(Log(vecLog.end() - 3, vecLog.end()), Log({"JellyEnd", "CaptureCreate 4x2", "CaptureCopy"}));
	EXPECT_EQ(m_pRenderer->GetScreenCaptureState(), ARenderer::CAPTURESTATE_Copying);
	// Busy for two more frames, then read and the texture released.
	for (int i = 0; i < 2; i++) {
		EXPECT_EQ(Draw().back(), "JellyEnd");
		EXPECT_EQ(m_pRenderer->GetScreenCaptureState(), ARenderer::CAPTURESTATE_Copying);
	}
	vecLog = Draw();
	EXPECT_EQ(Log(vecLog.end() - 2, vecLog.end()), Log({"CaptureRead", "CaptureRelease"}));
	EXPECT_EQ(m_pRenderer->GetScreenCaptureState(), ARenderer::CAPTURESTATE_Done);
	ASSERT_NE(m_pRenderer->GetScreenCaptureData(), nullptr);
	EXPECT_EQ(m_pRenderer->GetScreenCaptureData()[4 * 2 * 4 - 1], 31);
	EXPECT_EQ(Draw().back(), "JellyEnd") << "done: nothing more is copied";

	m_pRenderer->ReleaseScreenCapture();
	EXPECT_EQ(m_pRenderer->GetScreenCaptureState(), ARenderer::CAPTURESTATE_Idle);
	EXPECT_EQ(m_pRenderer->GetScreenCaptureData(), nullptr);
}

TEST_F(ARendererFrameTest, ASynchronousCaptureWaitsForEachCopyAndRepeatsEveryFrame)
{
	m_pServices->m_bWorld = TFALSE;
	m_pServices->m_iCopyFrames = 3;
	m_pRenderer->RequestScreenCapture(2, 2, 0, TTRUE);
	m_pServices->Take();
	for (int iFrame = 0; iFrame < 2; iFrame++) {
		Log vecLog = Draw();
		EXPECT_EQ(Log(vecLog.end() - 4, vecLog.end()), Log({"CaptureCreate 2x2", "CaptureCopy", "CaptureRead", "CaptureRelease"}));
		EXPECT_EQ(m_pRenderer->GetScreenCaptureState(), ARenderer::CAPTURESTATE_Requested);
		EXPECT_EQ(m_pRenderer->GetScreenCaptureData()[0], iFrame);
	}
	EXPECT_EQ(m_pServices->m_iReadyPolls, 2 * 4) << "three busy polls and the ready one, per frame";
}

// The camera assigned to a viewport takes the frustum planes of that viewport's draw, which
// the sphere test then uses.
TEST_F(ARendererFrameTest, ADrawnCameraSeesWhatLiesInFrontOfIt)
{
	ACamera oCamera;
	Varen::TMatrix44 oMatrix = Varen::TMatrix44::IDENTITY;
	oMatrix.SetTranslation(Varen::TVector4(0.0f, 0.0f, -50.0f, 1.0f));
	oCamera.SetTransform(oMatrix);
	oCamera.GetMatrix().m_fFOV = 10.0f;
	Viewports().SetCamera(VM::VIEWPORT_FullScreen, &oCamera);
	Draw();
	const Varen::TCameraObject* pObject = Viewports().GetCameraObject(VM::VIEWPORT_FullScreen);
	EXPECT_FLOAT_EQ(pObject->GetFOV(), 3.1415927f) << "the field of view is clamped";
	EXPECT_TRUE(Viewports().IsSphereVisible(Varen::TSphere(Varen::TVector3(0.0f, 0.0f, 0.0f), 1.0f)));
	EXPECT_FALSE(Viewports().IsSphereVisible(Varen::TSphere(Varen::TVector3(0.0f, 0.0f, -500.0f), 1.0f)));
}

// The shake turns the view about the camera's own axes: its position stays, its frustum turns.
TEST_F(ARendererFrameTest, AViewportIsDrawnThroughTheCameraTurnedByItsShake)
{
	ACamera oCamera;
	Varen::TMatrix44 oMatrix = Varen::TMatrix44::IDENTITY;
	oMatrix.SetTranslation(Varen::TVector4(0.0f, 0.0f, -50.0f, 1.0f));
	oCamera.SetTransform(oMatrix);
	oCamera.GetShakeMatrix().RotateY(Varen::TMath::PI);
	Viewports().SetCamera(VM::VIEWPORT_FullScreen, &oCamera);
	Draw();
	const Varen::TMatrix44& rDrawn = Viewports().GetCameraObject(VM::VIEWPORT_FullScreen)->GetTransformObject().GetMatrix();
	EXPECT_NEAR(rDrawn.GetTranslation().z, -50.0f, 1e-4f);
	EXPECT_NEAR(rDrawn.AsBasisVector4(2).z, -1.0f, 1e-4f);
	EXPECT_FALSE(Viewports().IsSphereVisible(Varen::TSphere(Varen::TVector3(0.0f, 0.0f, 0.0f), 1.0f)));
	EXPECT_TRUE(Viewports().IsSphereVisible(Varen::TSphere(Varen::TVector3(0.0f, 0.0f, -100.0f), 1.0f)));
	EXPECT_EQ(oCamera.GetMatrix().m_mTransform.AsBasisVector4(2).z, 1.0f) << "the camera itself is not turned";
}

} // namespace

namespace {

// The follow camera fades the instances that block its view in its own viewport only: they draw
// at the slot's alpha and get their own alpha back after the model draw.
TEST_F(ARendererFrameTest, AFollowCameraDrawsTheInstancesBlockingItsViewAtTheirFadeAlpha)
{
	APlomFollowCamera oFollow;
	SceneManagers oManagers(*m_pServices);
	AModelInstance2* pWall = oManagers.Model("wall", TVector4(0.0f, 0.0f, 10.0f, 1.0f));
	AModelInstance2* pCrate = oManagers.Model("crate", TVector4(0.0f, 0.0f, 12.0f, 1.0f));
	pWall->GetModelInstance()->SetAlpha(0.8f);
	APlomFollowCameraTestAccess::SetAlphaSlot(oFollow, 3, pWall, 0.3f);
	std::map<Varen::TMesh*, float> mapAlphas;
	RecordingMesh::s_fnOnDraw = [&mapAlphas](RecordingMesh* a_pMesh) {
		mapAlphas[a_pMesh] = Varen::TRender::GetSingleton()->GetCurrentRenderContext()->GetAlphaBlend();
	};
	auto MeshOf = [](AModelInstance2* a_pInstance) { return a_pInstance->GetModelInstance()->GetModel()->GetLOD(0).GetMesh(0); };

	const struct
	{
		ACamera* m_pCamera;
		float m_fWallAlpha;
	} aCases[] = {{&m_oCurrentCamera, 1.0f}, {&oFollow, 0.3f}};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_pCamera == &oFollow ? "follow camera" : "other camera");
		mapAlphas.clear();
		m_pServices->m_pCurrentCamera = rCase.m_pCamera;
		Draw();
		ASSERT_EQ(mapAlphas.count(MeshOf(pWall)), 1u);
		EXPECT_FLOAT_EQ(mapAlphas[MeshOf(pWall)], rCase.m_fWallAlpha);
		EXPECT_FLOAT_EQ(mapAlphas[MeshOf(pCrate)], 1.0f) << "not listed";
	}
	EXPECT_FLOAT_EQ(oFollow.GetSavedAlpha(3), 0.8f);
	EXPECT_FLOAT_EQ(pWall->GetModelInstance()->GetAlpha(), 0.8f) << "its own alpha back";
	EXPECT_TRUE(pWall->GetModelInstance()->IsAlphaBlendEnabled());
	EXPECT_FALSE(pCrate->GetModelInstance()->IsAlphaBlendEnabled());
}

} // namespace
