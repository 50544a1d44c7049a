/*
 * Takes landmarks from set-up through painted triggers, letterbox, transformation and glow to
 * reset and destruction, and also covers billboards, grass and linked civilians. CreateLandmarks
 * builds a terrain, creates the instance objects and runs their creation callbacks; the tests then
 * drive contacts, paints and Update by hand, so time passes only as they step it.
 * LandmarkNeighbours answers the landmark's questions about hero, scenes and HUD from plain
 * members and logs its requests as strings in m_vecCalls, which the tests compare. Two derived
 * fixtures add materials and then skinned models through BeforeLandmarks, which runs between the
 * terrain's creation and the landmarks' set-up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/Physics/TPhysicsCollisionInfo.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Physics/TPhysicsRay.h"
#include "engine/Platform/DX11/TModel_DX11.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Shaders/TWorldShader.h"
#include "game/Buildings/AGrassInstance.h"
#include "game/Buildings/ALandmarkInstance.h"
#include "game/Cameras/ACamera.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/AModel2.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/Lighting/ALightingData.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/game/Buildings/BuildingTestSupport.h"
#include "tests/game/Collision/RecordingRays.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/LandmarkDataWriter.h"
#include "tools/formats/LightingDataWriter.h"

namespace {

using BuildingTest::BuildingFixture;
using BuildingTest::RecordingNeighbours;
using VarenFormats::LandmarkSpec;
using VarenFormats::TerrainBuilder;
using Varen::TVector4;

// Both integers are always passed; a format with a single %d ignores the second. Results longer
// than 63 characters are cut by snprintf.
std::string Text(const char* a_szFormat, int a_iA, int a_iB = 0)
{
	char szText[64];
	std::snprintf(szText, sizeof(szText), a_szFormat, a_iA, a_iB);
	return szText;
}

// A part of a fake HUD scene, or the scene itself, and what the landmark set on it.
struct FakeHudElement
{
	std::string m_strName;
	FakeHudElement* m_pScene = nullptr; // null for a scene
	bool m_bFigure = false;
	// Decides whether an element may still be used, but is looked up on the scene: destroying a
	// scene clears the scene's flag only, and Live follows m_pScene to it.
	bool m_bOnCanvas = true;
	bool m_bVisible = true;
	bool m_bStopped = false;
	uint32_t m_uiFill = 0;
	// Stays -1 until SetXUITimelineTime poses the scene.
	float m_fTime = -1.0f;
	float m_afPosition[2] = {};
	// The bound pointer itself is kept and not a copy, so a test reads what the trigger's counter
	// buffer holds at that moment.
	const TWCHAR* m_pwszText = nullptr;
};

class LandmarkNeighbours : public RecordingNeighbours
{
public:
	// The fake HUD: while m_bHud, each CreateXUIScene gives a "LandmarkTarget" of 40 x 20 with
	// its droplets (figures unless m_bFigures is false) and text presenters; "HighLOD" and
	// "LowLOD" at 0.25 and 1.25 s. GUI space is the world's x and z times 10.
	static constexpr float HUD_HIGH_LOD_TIME = 0.25f;
	static constexpr float HUD_LOW_LOD_TIME = 1.25f;
	void* CreateXUISceneFor(const TCHAR* a_szResource, const TCHAR* a_szScene, const TCHAR*) override
	{
		// With m_bHud off the landmark gets null and its markers work as state alone, which is how
		// most tests here run.
		if (!m_bHud || std::string(a_szResource) != "hud.xur" || std::string(a_szScene) != "LandmarkTarget") return nullptr;
		// The landmark keeps these addresses as its scene and part handles. A deque leaves them
		// valid as it grows at the end, and nothing is erased, so a late use of a destroyed scene
		// can still be recognised.
		FakeHudElement* pScene = &m_dqHud.emplace_back();
		pScene->m_strName = a_szScene;
		for (const char* szPart : {"DropletLow", "DropletHigh", "XuiTextPresenter1", "XuiTextPresenter2"}) {
			FakeHudElement& rPart = m_dqHud.emplace_back();
			rPart.m_strName = szPart;
			rPart.m_pScene = pScene;
			rPart.m_bFigure = m_bFigures && std::string(szPart).rfind("Droplet", 0) == 0;
		}
		return pScene;
	}
	// Goes through Hud and not Live, because asking whether a scene is still there is allowed
	// after it has gone.
	TBOOL IsXUISceneOnCanvas(void* a_pScene) override { return a_pScene != nullptr && Hud(a_pScene)->m_bOnCanvas; }
	void DestroyXUIScene(void* a_pScene) override
	{
		// A null, destroyed or reset scene is ignored, so m_iScenesDestroyed counts each scene
		// once and only when the landmark itself deletes it.
		if (!IsXUISceneOnCanvas(a_pScene)) return;
		Hud(a_pScene)->m_bOnCanvas = false;
		m_iScenesDestroyed++;
	}
	void* FindXUIElement(void* a_pScene, const TCHAR* a_szName) override
	{
		// Parts are matched by scene as well as name, since every marker's scene has parts of the
		// same names. Searching a scene that has gone fails the test through Live.
		for (FakeHudElement& rElement : m_dqHud)
			if (rElement.m_pScene == Live(a_pScene) && rElement.m_strName == a_szName) return &rElement;
		return nullptr;
	}
	TBOOL IsXUIFigure(void* a_pElement) override { return a_pElement != nullptr && Live(a_pElement)->m_bFigure; }
	void SetXUIVisible(void* a_pElement, TBOOL a_bVisible) override
	{
		if (a_pElement != nullptr) Live(a_pElement)->m_bVisible = a_bVisible;
	}
	void GetXUISize(void* a_pElement, TFLOAT& a_rfWidth, TFLOAT& a_rfHeight) override
	{
		// The fixed 40 x 20 makes the centring easy to check: a scene's position is its point
		// minus (20, 10).
		a_rfWidth = a_pElement != nullptr ? 40.0f : 0.0f;
		a_rfHeight = a_pElement != nullptr ? 20.0f : 0.0f;
	}
	void SetXUIPosition(void* a_pElement, TFLOAT a_fX, TFLOAT a_fY) override
	{
		if (a_pElement == nullptr) return;
		Live(a_pElement)->m_afPosition[0] = a_fX;
		Live(a_pElement)->m_afPosition[1] = a_fY;
	}
	void SetXUIFillColour(void* a_pFigure, TUINT32 a_uiColour) override
	{
		if (a_pFigure != nullptr) Live(a_pFigure)->m_uiFill = a_uiColour;
	}
	void BindXUIText(void* a_pScene, const TWCHAR* a_pwszText) override { Live(a_pScene)->m_pwszText = a_pwszText; }
	void StopXUITimeline(void* a_pScene) override { Live(a_pScene)->m_bStopped = true; }
	TFLOAT GetXUINamedFrameTime(void* a_pScene, const TCHAR* a_szFrame) override
	{
		Live(a_pScene);
		return std::string(a_szFrame) == "HighLOD" ? HUD_HIGH_LOD_TIME : std::string(a_szFrame) == "LowLOD" ? HUD_LOW_LOD_TIME : 0.0f;
	}
	void SetXUITimelineTime(void* a_pScene, TFLOAT a_fTime) override
	{
		if (a_pScene != nullptr) Live(a_pScene)->m_fTime = a_fTime;
	}
	void WorldToGUI(TVector4& a_rvPoint) override { a_rvPoint = TVector4(a_rvPoint.x * 10.0f, a_rvPoint.z * 10.0f, 0.5f, 1.0f); }
	// As TXUI::Reset: every scene leaves the canvas and is gone.
	void ResetHud()
	{
		// m_iScenesDestroyed is left alone, so a test can tell this reset from deletions made by a
		// landmark.
		for (FakeHudElement& rElement : m_dqHud) rElement.m_bOnCanvas = false;
	}
	static FakeHudElement* Hud(void* a_pElement) { return static_cast<FakeHudElement*>(a_pElement); }
	// An element the landmark may still use: a gone scene's parts are gone with it.
	static FakeHudElement* Live(void* a_pElement)
	{
		FakeHudElement* pElement = Hud(a_pElement);
		// A scene has no m_pScene and stands for itself. ADD_FAILURE fails the test without
		// stopping it, and the element returned is still valid memory in the deque.
		const FakeHudElement* pScene = pElement->m_pScene != nullptr ? pElement->m_pScene : pElement;
		if (!pScene->m_bOnCanvas) ADD_FAILURE() << "a deleted scene's " << pElement->m_strName << " was used";
		return pElement;
	}

	bool m_bHud = false;
	bool m_bFigures = true;
	std::deque<FakeHudElement> m_dqHud;
	int m_iScenesDestroyed = 0;

	SCENE GetActiveScene() override { return m_eScene; }
	TBOOL IsSceneChangePending() override { return m_bScenePending; }
	void PushLetterbox() override
	{
		Log("PushLetterbox");
		// The scene switches at once. A change still under way is played separately, by a test
		// setting m_bScenePending.
		m_eScene = SCENE_LetterBox;
	}
	void PopScene() override
	{
		Log("PopScene");
		m_eScene = SCENE_MainHud;
	}
	void DropZJumpTarget(ABaseEntity*) override { Log("DropZJump"); }
	void FaceDirection(ABaseEntity*, const TVector4& a_rvDirection) override
	{
		// Logs x and z cut to integers, so the expected strings suit directions along an axis;
		// (-1, 0, 0) gives "Face(-1,0)".
		Log(Text("Face(%d,%d)", int(a_rvDirection.x), int(a_rvDirection.z)));
	}
	void ZeroHeroVelocities(ABaseEntity*) override { Log("ZeroVelocities"); }
	void EnterLandmarkState(ABaseEntity*, ALandmarkInstance*, TINT a_iTrigger) override { Log(Text("Dock(%d)", a_iTrigger)); }
	void LeaveLandmarkState(ABaseEntity*) override { Log("Leave"); }
	void HideLandmarkHud(ABaseEntity*) override { Log("HideHud"); }
	TBOOL IsZJumpingTo(ABaseEntity*, ALandmarkInstance*) override { return m_bZJumping; }
	void ShowLandmarkPaint(ABaseEntity*, TINT a_iCounter, TINT a_iPerTrigger) override
	{
		Log(Text("SizeHud(%d,%d)", a_iCounter, a_iPerTrigger));
	}
	void NotifyLandmarkTrigger(ALandmarkInstance*) override { Log("ChallengeTrigger"); }
	void NotifyLandmarkTransform(ALandmarkInstance*) override { Log("ChallengeTransform"); }
	TBOOL IsInCameraSequence(TINT) override { return m_bCameraSequence; }
	TINT GetPaintPoints(ABaseEntity*) override { return m_iPaintPoints; }
	void PlayStinger(const TCHAR* a_szName, TINT a_iKind, const TVector4*) override
	{
		Log(std::string("Stinger(") + a_szName + Text(",%d)", a_iKind));
	}
	void AddLandmarkCompleted(TINT a_iPlayer, TINT a_iCount) override { Log(Text("Landmarks(%d,%d)", a_iPlayer, a_iCount)); }
	void AddBillboardTransformed() override { Log("Billboards+1"); }
	// The colour index goes into the red byte, above fixed green and blue. Colour 3 gives
	// 0xFF303366, the red 0x30 and green 0x33 the glow test looks for.
	TUINT32 GetLandmarkGlowColour(TINT a_iColour) override { return 0xFF000000u | TUINT32(a_iColour * 0x10) << 16 | 0x3366; }
	TBOOL GetCivStateFlags(TUINT16 a_uiId, TUINT16& a_ruiFlags) override
	{
		// An id past the list and an entry of -1 both mean that there is no such civilian.
		if (a_uiId >= m_vecCivFlags.size() || m_vecCivFlags[a_uiId] < 0) return TFALSE;
		a_ruiFlags = TUINT16(m_vecCivFlags[a_uiId]);
		return TTRUE;
	}
	void RemoveCivilianToFree() override { Log("CivilianFreed"); }

	// Compares whole strings, arguments included, so a call logged with other numbers is not
	// counted.
	int Count(const std::string& a_strCall) const { return int(std::count(m_vecCalls.begin(), m_vecCalls.end(), a_strCall)); }

	SCENE m_eScene = SCENE_MainHud;
	bool m_bScenePending = false;
	bool m_bZJumping = false;
	bool m_bCameraSequence = false;
	// Enough for a trigger to accept the hero; 0 makes it refuse.
	int m_iPaintPoints = 5;
	// Flag words indexed by civilian id, with -1 for an id that has none.
	std::vector<int> m_vecCivFlags;
};

// A world shader that draws nothing but hands out real materials. They have to be
// TWorldMaterialHAL, because the tests cast the landmark's materials to it to read the glow
// stage's blend type and flag.
class TestWorldShader : public Varen::TWorldShader
{
public:
	void StartFlush() override {}
	void EndFlush() override {}
	void Render(Varen::TRenderPacket*) override {}
	Varen::TWorldMaterial* CreateMaterial(const TCHAR*) override { return new Varen::TWorldMaterialHAL(); }
	Varen::TWorldMesh* CreateMesh(const TCHAR*) override { return new Varen::TWorldMesh(); }
};

// The landmark of the tests: two triggers of colours 3 and 0 (the second with a docking path),
// two paints each, accessories, a letterbox of 1 s and a camera delay of 1 s.
LandmarkSpec InstanceTwoTriggers()
{
	LandmarkSpec oSpec;
	oSpec.m_strIdleModel = "statue_idle";
	oSpec.m_strTransformModel = "statue_done";
	oSpec.m_vecTriggers.resize(2);
	oSpec.m_vecTriggers[0].m_iRequiredColour = 3;
	// Scaled by 2 on every axis at (10, 0, 0): the landmark takes the scale away.
	oSpec.m_vecTriggers[0].m_afMatrix = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 10, 0, 0, 1};
	oSpec.m_vecTriggers[1].m_iRequiredColour = 0;
	// Element 12 is the x translation. The rest of the matrix keeps its default, so trigger 1 sits
	// at (20, 0, 0) from the landmark.
	oSpec.m_vecTriggers[1].m_afMatrix[12] = 20.0f;
	oSpec.m_vecTriggers[1].m_bPath = true;
	// The path runs from (20, -1, 4) to (20, -1, 1), so start and end differ in z only.
	oSpec.m_vecTriggers[1].m_afPath = {20, -1, 4, 1, 20, -1, 1, 1};
	oSpec.m_uiPaintsPerTrigger = 2;
	oSpec.m_fLetterboxTime = 1.0f;
	oSpec.m_fCameraDelay = 1.0f;
	return oSpec;
}

class ALandmarkInstanceTest : public BuildingFixture
{
protected:
	void SetUp() override
	{
		BuildingFixture::SetUp();
		// Has to happen before CreateLandmarks, since a landmark's set-up already asks the
		// neighbours for its markers' HUD scenes.
		APaintNeighbours::Install(&m_oL);
		// Points for each paint: two triggers of two paints give the 400 of the completion test.
		m_oL.m_oScoring.m_iLandmarkTriggerPoints = 100;
		m_oL.m_oScoring.m_iBillboardPoints = 500;
		m_oL.m_oScoring.m_iBillboardPointsMP = 50;
		m_pFactory = new AModelFactory;
		// These constants are static and shared by the whole test program, and a glowing landmark
		// writes them. TearDown puts the saved values back so that no glow reaches another test.
		m_aGlow[0] = Varen::TWorldShaderHAL::s_vLerpConstRegister;
		m_aGlow[1] = Varen::TWorldShaderHAL::s_vLerpConstColour;
		m_aGlow[2] = ASkinShaderHAL::s_vTevReg2;
		m_aGlow[3] = ASkinShaderHAL::s_vKColor1;
	}

	void TearDown() override
	{
		// The landmarks go while the factory, the fake HUD and the terrain they refer to still
		// exist.
		for (auto& rInstance : m_vecInstances) rInstance.reset();
		delete m_pFactory;
		Varen::TWorldShaderHAL::s_vLerpConstRegister = m_aGlow[0];
		Varen::TWorldShaderHAL::s_vLerpConstColour = m_aGlow[1];
		ASkinShaderHAL::s_vTevReg2 = m_aGlow[2];
		ASkinShaderHAL::s_vKColor1 = m_aGlow[3];
		BuildingFixture::TearDown();
	}

	// One landmark per LandmarkSpec at x = 100 x index, as the terrain makes and sets them up; grass last
	// when asked.
	void CreateLandmarks(const std::vector<LandmarkSpec>& a_rSpecs, bool a_bGrass = false)
	{
		// The type data callbacks below keep pointers to elements of this member, so it is filled
		// before the first address is taken and must not be resized afterwards.
		m_vecSpecs = a_rSpecs;
		std::vector<TerrainBuilder::InstanceSpec> vecInstances;
		for (size_t i = 0; i < m_vecSpecs.size(); i++) {
			TerrainBuilder::InstanceSpec oInstance;
			oInstance.m_uiFlags = TerrainTypes::InstanceType_Landmark;
			oInstance.m_strModel = "landmark";
			oInstance.m_afPosition[0] = 100.0f * float(i);
			const LandmarkSpec* pSpec = &m_vecSpecs[i];
			// pSpec is captured by value; a reference would dangle once this pass of the loop
			// ends.
			oInstance.m_fnTypeData = [pSpec](VarenFormats::RecordImage& a_rImage) {
				return VarenFormats::WriteLandmarkData(a_rImage, *pSpec);
			};
			vecInstances.push_back(oInstance);
		}
		if (a_bGrass) {
			TerrainBuilder::InstanceSpec oGrass;
			oGrass.m_uiFlags = TerrainTypes::InstanceType_Grass;
			vecInstances.push_back(oGrass);
		}
		CreateCity(vecInstances);
		// The manager is given the numbers of instances and landmarks before any instance object
		// is set up.
		m_pManager->Init(m_pTerrain->GetNumInstances(), int(m_vecSpecs.size()));
		// The terrain exists and no landmark has been set up yet, so a derived fixture can add
		// shaders and models here for the landmarks to find.
		BeforeLandmarks();
		for (int i = 0; i < m_pTerrain->GetNumInstances(); i++) {
			TerrainTypes::Instance* pInstance = Instance(i);
			if (pInstance->GetType() == TerrainTypes::InstanceType_Landmark) {
				m_vecInstances.push_back(std::make_unique<ALandmarkInstance>(nullptr, TFALSE));
				// OnInstanceCreated receives only the terrain instance, so the new object has to
				// be attached to it first.
				pInstance->modelInstance = m_vecInstances.back().get();
				ALandmarkInstance::OnInstanceCreated(pInstance);
			} else if (pInstance->GetType() == TerrainTypes::InstanceType_Grass) {
				m_vecInstances.push_back(std::make_unique<AGrassInstance>(nullptr, TFALSE));
				pInstance->modelInstance = m_vecInstances.back().get();
				AGrassInstance::OnInstanceCreated(pInstance);
			}
		}
		// Drops what the set-up logged, so a test sees only the calls it causes itself.
		m_oL.m_vecCalls.clear();
	}

	// After the terrain, before the landmarks' set-up.
	virtual void BeforeLandmarks() {}

	ALandmarkInstance* Landmark(int a_iIndex) const { return ALandmarkInstance::Of(Instance(a_iIndex)); }
	// There is a single hero, and each call overwrites its colour and its flags, even when only
	// the entity is wanted as an argument. Its state is left alone, so tests set m_eState
	// themselves.
	ABaseEntity* Hero(int a_iColour, TUINT32 a_uiFlags = 0)
	{
		m_oL.m_aHeroes[0].m_iColour = a_iColour;
		m_oL.m_aHeroes[0].m_uiFlags = a_uiFlags;
		return m_oL.HeroEntity(0);
	}
	// Paints every trigger of the landmark down to 0, trigger 0 first.
	void PaintAll(ALandmarkInstance* a_pLandmark)
	{
		// Calls OnTriggerPainted directly, past the contact checks, so colour 3 serves for every
		// trigger. With InstanceTwoTriggers that is four paints, the last of which completes the
		// landmark or leaves it waiting.
		for (int t = 0; t < a_pLandmark->GetNumTriggers(); t++)
			for (int i = 0; i < a_pLandmark->GetPaintsPerTrigger(); i++) a_pLandmark->OnTriggerPainted(t, Hero(3));
	}
	void Run(ALandmarkInstance* a_pLandmark, float a_fSeconds, float a_fStep = 1.0f / 60.0f)
	{
		// The small margin absorbs rounding in the summed time, which could otherwise add a step:
		// 0.25 s in steps of 0.05 gives five updates, not six.
		for (float fTime = 0.0f; fTime < a_fSeconds - 1e-6f; fTime += a_fStep) a_pLandmark->Update(a_fStep);
	}

	LandmarkNeighbours m_oL;
	AModelFactory* m_pFactory = nullptr;
	std::vector<LandmarkSpec> m_vecSpecs;
	// Entry i belongs to terrain instance i, as CreateLandmarks adds one per instance in order.
	// Resetting an entry destroys that object and keeps the indices of the others.
	std::vector<std::unique_ptr<ABuildingInstance>> m_vecInstances;
	// The shaders' glow constants before the test.
	TVector4 m_aGlow[4];
};

TEST_F(ALandmarkInstanceTest, SetUpReadsTheTriggersWithoutScaleAndMakesTheAccessories)
{
	CreateLandmarks({InstanceTwoTriggers()});
	ALandmarkInstance* pLandmark = Landmark(0);
	ASSERT_NE(pLandmark, nullptr);
	EXPECT_EQ(pLandmark->GetTerrainInstance(), Instance(0));
	EXPECT_EQ(m_pManager->GetNumLandmarks(), 1);
	ASSERT_EQ(pLandmark->GetNumTriggers(), 2);
	EXPECT_EQ(pLandmark->GetNumActiveTriggers(), 2);
	EXPECT_EQ(pLandmark->GetTriggerColour(0), 3);
	// Counters start at the paints per trigger, 2, and count down to 0.
	EXPECT_EQ(pLandmark->GetTriggerCounter(1), 2);
	const Varen::TMatrix44& rMatrix = pLandmark->GetTriggerMatrix(0);
	// The record has 2 on this diagonal. Only the axes are brought to unit length; the translation
	// of 10 stays.
	EXPECT_FLOAT_EQ(rMatrix.m_f11, 1.0f);
	EXPECT_FLOAT_EQ(rMatrix.m_f33, 1.0f);
	EXPECT_FLOAT_EQ(pLandmark->GetTriggerPoint(0).x, 10.0f);
	TVector4 vStart, vEnd;
	// Trigger 0 has no path, so the call returns false and the vectors hold nothing to check.
	EXPECT_FALSE(pLandmark->GetTriggerPath(0, vStart, vEnd));
	ASSERT_TRUE(pLandmark->GetTriggerPath(1, vStart, vEnd));
	EXPECT_FLOAT_EQ(vStart.z, 4.0f);
	EXPECT_FLOAT_EQ(vEnd.z, 1.0f);
	EXPECT_EQ(std::u16string(pLandmark->GetTrigger(0)->m_szCounterText), u"2");

	ASSERT_NE(pLandmark->GetIdleAccessory().m_pInstance, nullptr);
	ASSERT_NE(pLandmark->GetTransformAccessory().m_pInstance, nullptr);
	// Both accessories exist from the start and only their visible flag differs; the
	// transformation swaps the two flags.
	EXPECT_TRUE(pLandmark->GetIdleAccessory().m_pInstance->GetFlags() & AModelInstance2::FLAG_Visible);
	EXPECT_FALSE(pLandmark->GetTransformAccessory().m_pInstance->GetFlags() & AModelInstance2::FLAG_Visible);
	EXPECT_TRUE(m_pFactory->HasModel("Landmark_Target_New.vrb")) << "each trigger has its target";
	EXPECT_TRUE(Errors().empty());
}

TEST_F(ALandmarkInstanceTest, AccessoriesAndTargetsAreLitAtTheInstancesAmbientScale)
{
	VarenFormats::LightingDataSpec oSpec;
	oSpec.m_vecAmbientScales = {0.25f};
	VarenFormats::RecordImage oImage;
	VarenFormats::WriteLightingData(oImage, oSpec);
	m_pFiles->Add("lighting.vrb", oImage);
	Varen::TVRB oVRB;
	ASSERT_EQ(oVRB.Load("lighting.vrb", 0), Varen::TVRB::ERROR_OK);
	ALightingData oLighting;
	// Loaded before the landmarks are made, because the scale is read back right after set-up
	// without any Update.
	oLighting.Load(&oVRB);

	CreateLandmarks({InstanceTwoTriggers()});
	ALandmarkInstance* pLandmark = Landmark(0);
	ASSERT_NE(pLandmark, nullptr);
	ASSERT_NE(pLandmark->GetIdleAccessory().m_pInstance, nullptr);
	// 0.25 is exact in binary floating point, so plain equality holds as long as the value is
	// passed on without arithmetic.
	EXPECT_EQ(pLandmark->GetIdleAccessory().m_pInstance->GetLightTexMag(), 0.25f);
	ASSERT_NE(pLandmark->GetTrigger(0)->m_oTarget.m_pInstance, nullptr);
	EXPECT_EQ(pLandmark->GetTrigger(0)->m_oTarget.m_pInstance->GetLightTexMag(), 0.25f);
}

TEST_F(ALandmarkInstanceTest, TriggerAcceptanceTable)
{
	struct Case
	{
		int m_iRequired;
		int m_iHeroColour;
		TUINT32 m_uiHeroFlags;
		APaintNeighbours::HEROSTATE m_eState;
		int m_iPaintPoints;
		bool m_bDisabled;
		bool m_bAccepted;
	};
	const TUINT32 CHALLENGE = APaintNeighbours::HEROFLAG_ChallengeColour;
	const APaintNeighbours::HEROSTATE OTHER = APaintNeighbours::HEROSTATE_Other;
	// Bit 0x10 makes a hero colour count as 16 whatever its low bits: 0x13 fails a trigger asking
	// for 3, 0x12 passes one asking for 16. A trigger of 0 takes the plain colours tried, 1 and
	// 15, but neither 0 nor 0x14. The challenge flag lets colour 2 onto a trigger of 3, yet does
	// not help a hero of colour 0. The last rows refuse a matching hero who is already docked, has
	// no paint or meets disabled triggers; the ballistic state is accepted.
	const Case aCases[] = {
	    {3, 3, 0, OTHER, 5, false, true},
	    {3, 2, 0, OTHER, 5, false, false},
	    {3, 2, CHALLENGE, OTHER, 5, false, true},
	    {3, 3 | 0x10, 0, OTHER, 5, false, false},
	    {16, 2 | 0x10, 0, OTHER, 5, false, true},
	    {0, 1, 0, OTHER, 5, false, true},
	    {0, 15, 0, OTHER, 5, false, true},
	    {0, 0, 0, OTHER, 5, false, false},
	    {0, 4 | 0x10, 0, OTHER, 5, false, false},
	    {0, 0, CHALLENGE, OTHER, 5, false, false},
	    {3, 3, 0, APaintNeighbours::HEROSTATE_LMark, 5, false, false},
	    {3, 3, 0, APaintNeighbours::HEROSTATE_Ballistic, 5, false, true},
	    {3, 3, 0, OTHER, 0, false, false},
	    {3, 3, 0, OTHER, 5, true, false},
	};
	// Each row gets its own landmark, so a docking or a disabling in one row cannot affect the
	// next.
	std::vector<LandmarkSpec> vecSpecs;
	for (const Case& rCase : aCases) {
		vecSpecs.push_back(InstanceTwoTriggers());
		vecSpecs.back().m_vecTriggers[0].m_iRequiredColour = int16_t(rCase.m_iRequired);
	}
	CreateLandmarks(vecSpecs);
	for (size_t i = 0; i < std::size(aCases); i++) {
		const Case& rCase = aCases[i];
		SCOPED_TRACE(Text("case %d, hero colour %d", int(i), rCase.m_iHeroColour));
		ALandmarkInstance* pLandmark = Landmark(int(i));
		if (rCase.m_bDisabled) pLandmark->SetTriggersDisabled(TTRUE);
		m_oL.m_iPaintPoints = rCase.m_iPaintPoints;
		m_oL.m_aHeroes[0].m_eState = rCase.m_eState;
		// The log is compared as a whole, so earlier rows' calls must be gone.
		m_oL.m_vecCalls.clear();
		EXPECT_EQ(pLandmark->GetTrigger(0)->OnPlomContact(Hero(rCase.m_iHeroColour, rCase.m_uiHeroFlags)), rCase.m_bAccepted);
		// The order is part of the check: the Z-jump target is dropped, the hero turned and
		// stopped, and only then docked. (-1, 0) in x and z is opposite to the trigger's first
		// axis, (1, 0, 0). A refused contact must log nothing.
		const std::vector<std::string> vecDocked = {"DropZJump", "Face(-1,0)", "ZeroVelocities", "Dock(0)"};
		EXPECT_EQ(m_oL.m_vecCalls, rCase.m_bAccepted ? vecDocked : std::vector<std::string>());
	}
}

TEST_F(ALandmarkInstanceTest, ATriggerRefusesAHeroWhileItsCollisionIsSuspendedOrItIsDone)
{
	CreateLandmarks({InstanceTwoTriggers()});
	ALandmarkInstance* pLandmark = Landmark(0);
	pLandmark->SuspendTriggerCollision();
	EXPECT_FALSE(pLandmark->GetTrigger(0)->OnPlomContact(Hero(3)));
	// Update counts the suspension down; half a second is enough for the timer to end at exactly
	// 0.
	Run(pLandmark, 0.5f);
	EXPECT_FLOAT_EQ(pLandmark->GetTriggerCollisionTimer(), 0.0f);
	EXPECT_TRUE(pLandmark->GetTrigger(0)->OnPlomContact(Hero(3)));
	// The second of the two paints takes the counter to 0 and ends the trigger, which then refuses
	// even a hero of its own colour.
	pLandmark->OnTriggerPainted(0, Hero(3));
	pLandmark->OnTriggerPainted(0, Hero(3));
	EXPECT_FALSE(pLandmark->IsTriggerActive(0));
	EXPECT_FALSE(pLandmark->GetTrigger(0)->OnPlomContact(Hero(3)));
}

TEST_F(ALandmarkInstanceTest, ATargetsCollisionHandlerDocksAHeroBodyOnly)
{
	CreateLandmarks({InstanceTwoTriggers()});
	ALandmarkInstance::Trigger* pTrigger = Landmark(0)->GetTrigger(0);
	Varen::TPhysicsObjectContainer oBody;
	// The handler reaches the hero through the body's user data, whose kind says what the entity
	// is.
	ACollisionOwner oOwner{ACollisionOwnerKind::Hero, Hero(3)};
	oBody.m_pUserData = &oOwner;
	Varen::TPhysicsCollisionInfo oInfo = {};
	oInfo.m_other.m_pBody = &oBody;
	// A body without the hero's layer flag does not dock.
	oBody.m_uiCollisionFilter = 0x1;
	pTrigger->m_oCollisionHandler.OnContactProcess(oInfo);
	EXPECT_TRUE(m_oL.m_vecCalls.empty());
	// The same body with 0x4 in its filter now docks, so that bit alone made the difference.
	oBody.m_uiCollisionFilter = 0x4;
	pTrigger->m_oCollisionHandler.OnContactProcess(oInfo);
	EXPECT_EQ(m_oL.Count("Dock(0)"), 1);
	// oOwner is declared after oBody and so destroyed before it; the body must not keep a pointer
	// to it.
	oBody.m_pUserData = nullptr;
}

TEST_F(ALandmarkInstanceTest, CompletionWhileASceneIsUpWaitsForTheMainHud)
{
	CreateLandmarks({InstanceTwoTriggers()});
	ALandmarkInstance* pLandmark = Landmark(0);
	pLandmark->OnTriggerPainted(0, Hero(3));
	// The counter is logged after the paint: 2 - 1 leaves 1 of 2.
	EXPECT_EQ(m_oL.m_vecCalls, (std::vector<std::string>{"SizeHud(1,2)"}));
	EXPECT_EQ(std::u16string(pLandmark->GetTrigger(0)->m_szCounterText), u"1");
	pLandmark->OnTriggerPainted(0, Hero(3));
	EXPECT_EQ(pLandmark->GetNumActiveTriggers(), 1);
	EXPECT_EQ(m_oL.Count("ChallengeTrigger"), 1);

	// With another scene up, the final paint can only mark the letterbox as pending.
	m_oL.m_eScene = APaintNeighbours::SCENE_Other;
	m_oL.m_vecCalls.clear();
	pLandmark->OnTriggerPainted(1, Hero(3));
	pLandmark->OnTriggerPainted(1, Hero(3));
	EXPECT_TRUE(pLandmark->GetFlags() & ALandmarkInstance::Flags_LetterboxPending);
	Run(pLandmark, 1.0f);
	m_oL.m_eScene = APaintNeighbours::SCENE_MainHud;
	// The main HUD is back, but a scene change under way still blocks the completion, so both
	// conditions have to hold.
	m_oL.m_bScenePending = true;
	Run(pLandmark, 0.1f);
	EXPECT_EQ(m_oL.Count("PushLetterbox"), 0);
	EXPECT_FALSE(pLandmark->GetFlags() & ALandmarkInstance::Flags_Completed);

	m_oL.m_bScenePending = false;
	// One update is enough once nothing is in the way: the letterbox, the transformation, the
	// points and the sound all come in this step.
	pLandmark->Update(1.0f / 60.0f);
	EXPECT_FALSE(pLandmark->GetFlags() & ALandmarkInstance::Flags_LetterboxPending);
	EXPECT_TRUE(pLandmark->GetFlags() & ALandmarkInstance::Flags_Completed);
	EXPECT_EQ(m_oL.Count("PushLetterbox"), 1);
	EXPECT_EQ(m_oL.Count("ChallengeTransform"), 1);
	EXPECT_EQ(m_oL.Count("HideHud"), 1);
	// Two triggers of two paints at 100 points each.
	EXPECT_EQ(m_oL.Count("AddPoints(0,400,-1)"), 1);
	EXPECT_EQ(m_oL.Count("Landmarks(0,1)"), 1);
	EXPECT_EQ(m_oL.Count("Stinger(landmark_paint,1)"), 1);
	EXPECT_FALSE(pLandmark->GetIdleAccessory().m_pInstance->GetFlags() & AModelInstance2::FLAG_Visible);
	EXPECT_TRUE(pLandmark->GetTransformAccessory().m_pInstance->GetFlags() & AModelInstance2::FLAG_Visible);

	// The letterbox stays its 1 s, goes when it can, and the docked hero leaves once the main
	// HUD is back.
	m_oL.m_aHeroes[0].m_eState = APaintNeighbours::HEROSTATE_LMark;
	m_oL.m_bScenePending = true;
	// The letterbox's 1 s runs out during these 2 s, yet it stays up because the scene change is
	// pending.
	Run(pLandmark, 2.0f);
	EXPECT_EQ(m_oL.Count("PopScene"), 0);
	m_oL.m_bScenePending = false;
	Run(pLandmark, 0.1f);
	EXPECT_EQ(m_oL.Count("PopScene"), 1);
	EXPECT_EQ(m_oL.Count("Leave"), 1);
	// -1 means no letterbox is running, as opposed to 0.
	EXPECT_FLOAT_EQ(pLandmark->GetLetterboxTimer(), -1.0f);
	EXPECT_EQ(m_oL.Count("Stinger(landmark_paint,1)"), 1) << "completed once";
}

TEST_F(ALandmarkInstanceTest, WithSeveralLocalPlayersTheCompletionOnlyWaits)
{
	CreateLandmarks({InstanceTwoTriggers()});
	ALandmarkInstance* pLandmark = Landmark(0);
	m_oL.m_iNumPlayers = 2;
	PaintAll(pLandmark);
	// Far longer than the 1 s letterbox and camera delay, with the main HUD up and no change
	// pending, so only the second player holds the completion back.
	Run(pLandmark, 5.0f);
	EXPECT_TRUE(pLandmark->GetFlags() & ALandmarkInstance::Flags_LetterboxPending);
	EXPECT_FALSE(pLandmark->GetFlags() & ALandmarkInstance::Flags_Completed);
	EXPECT_EQ(m_oL.Count("PushLetterbox"), 0);
	EXPECT_FLOAT_EQ(pLandmark->GetTransformTimer(), 0.0f);
}

TEST_F(ALandmarkInstanceTest, ACameraShotDelaysTheTransformationByTheCameraDelay)
{
	CreateLandmarks({InstanceTwoTriggers()});
	ALandmarkInstance* pLandmark = Landmark(0);
	m_oL.m_bCameraSequence = true;
	PaintAll(pLandmark);
	EXPECT_EQ(m_oL.Count("PushLetterbox"), 1);
	// The camera delay of 1 s plus 0.55 s, the time at which GetWobbleScale starts. The landmark
	// changes when the delay part has run out, so it is not completed at 0.9 s and is at 1.1 s.
	EXPECT_FLOAT_EQ(pLandmark->GetTransformTimer(), 1.55f);
	Run(pLandmark, 0.9f, 0.05f);
	EXPECT_FALSE(pLandmark->GetFlags() & ALandmarkInstance::Flags_Completed);
	Run(pLandmark, 0.2f, 0.05f);
	EXPECT_TRUE(pLandmark->GetFlags() & ALandmarkInstance::Flags_Completed);
	EXPECT_GT(pLandmark->GetGlowTimer(), 0.0f);
	Run(pLandmark, 1.0f, 0.05f);
	// The timer runs on to 0 after the change and must not complete the landmark a second time.
	EXPECT_EQ(m_oL.Count("Stinger(landmark_paint,1)"), 1);
	EXPECT_FLOAT_EQ(pLandmark->GetTransformTimer(), 0.0f);
}

TEST_F(ALandmarkInstanceTest, TheGlowRisesHoldsAndFadesInTheTriggerColour)
{
	// Pairs of time and strength: a rise over 0.5 s, full strength until 1.5 s, then a fall over
	// another 1.5 s. At 2.25 s half of that fall is left, so the strength is 0.5.
	const float aafCurve[][2] = {{0.0f, 0.0f}, {0.25f, 0.5f}, {0.5f, 1.0f}, {1.5f, 1.0f}, {2.25f, 0.5f}, {3.0f, 0.0f}};
	for (const auto& rPoint : aafCurve) EXPECT_FLOAT_EQ(ALandmarkInstance::GetGlowStrength(rPoint[0]), rPoint[1]);

	LandmarkSpec oOne = InstanceTwoTriggers();
	oOne.m_vecTriggers.resize(1);
	CreateLandmarks({oOne});
	ALandmarkInstance* pLandmark = Landmark(0);
	// Completes the landmark at once, without any paints, so the glow starts here.
	pLandmark->OnInstanceTrigger(Instance(0), Hero(3));
	// The world and the skin shader's glow blends take the same factor and colour.
	const TVector4* apFactors[] = {&Varen::TWorldShaderHAL::s_vLerpConstRegister, &ASkinShaderHAL::s_vTevReg2};
	const TVector4* apColours[] = {&Varen::TWorldShaderHAL::s_vLerpConstColour, &ASkinShaderHAL::s_vKColor1};
	// The strength is 0 at this moment, but the factor's w is one step of 255 instead of 0.
	EXPECT_FLOAT_EQ(apFactors[0]->w, 1.0f / 255.0f) << "the glow starts at nothing";
	EXPECT_FLOAT_EQ(apColours[0]->w, 0.5f);
	Run(pLandmark, 0.25f, 0.05f);
	for (int i = 0; i < 2; i++) {
		SCOPED_TRACE(i);
		EXPECT_NEAR(apFactors[i]->x, 0.5f, 1e-4f);
		EXPECT_NEAR(apFactors[i]->w, 0.5f, 1e-4f);
		EXPECT_NEAR(apColours[i]->x, 0x30 / 255.0f, 1e-5f) << "colour 3's glow";
		EXPECT_NEAR(apColours[i]->y, 0x33 / 255.0f, 1e-5f);
		EXPECT_FLOAT_EQ(apColours[i]->w, 0.5f);
	}
	// 0.25 + 2.8 is 3.05 s, just past the end, where the timer goes to -1 for no glow.
	Run(pLandmark, 2.8f, 0.05f);
	EXPECT_FLOAT_EQ(pLandmark->GetGlowTimer(), -1.0f) << "removed at 3 s";
}

TEST_F(ALandmarkInstanceTest, MarkersShowByDistanceViewAndCounter)
{
	CreateLandmarks({InstanceTwoTriggers()});
	ALandmarkInstance* pLandmark = Landmark(0);
	// The marker point of trigger 0 lies half a unit along its first axis: (10.5, 0, 0).
	Varen::TPlane aPlanes[Varen::TRenderContext::NUM_PLANES] = {};
	struct Case
	{
		float m_fDistance;
		bool m_bVisible;
		float m_fBlend;
	};
	// The camera is also 30 units off in height, which does not count: at 199 the straight
	// distance is about 201.2 and the marker still shows, whereas the HUD test hides one at 201 on
	// the level. The blend goes from 0 for the near look to 1 for the far one.
	const Case aCases[] = {{20.0f, true, 0.0f}, {50.0f, true, 0.0f}, {100.0f, true, 0.375f},
	                       {150.0f, true, 1.0f}, {199.0f, true, 1.0f}, {201.0f, false, 0.0f}};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(Text("distance %d", int(rCase.m_fDistance)));
		pLandmark->UpdateMarkers({TVector4(10.5f, -30.0f, rCase.m_fDistance, 1.0f), aPlanes});
		const ALandmarkInstance::Marker& rMarker = pLandmark->GetTrigger(0)->m_oMarker;
		EXPECT_EQ(rMarker.m_bVisible, rCase.m_bVisible);
		if (rCase.m_bVisible) {
			EXPECT_NEAR(rMarker.m_fLODBlend, rCase.m_fBlend, 1e-5f);
		}
	}

	// Geometry between the camera and the point hides it; the ray runs on layer 16.
	RecordingRays oPhysics;
	// Each ray reports a hit until this is cleared again, and the marker checks further down
	// depend on it being cleared.
	oPhysics.m_bHit = true;
	pLandmark->UpdateMarkers({TVector4(10.5f, -30.0f, 20.0f, 1.0f), aPlanes});
	EXPECT_FALSE(pLandmark->GetTrigger(0)->m_oMarker.m_bVisible);
	ASSERT_FALSE(oPhysics.m_vecRays.empty());
	// The ray runs from the camera at y = -30 to the marker point at x = 10.5, not to the
	// trigger's own point at 10.
	EXPECT_FLOAT_EQ(oPhysics.m_vecRays[0].m_vStart.y, -30.0f);
	EXPECT_FLOAT_EQ(oPhysics.m_vecRays[0].m_vEnd.x, 10.5f);
	EXPECT_EQ(oPhysics.m_vecRays[0].m_uiCollisionLayer, 16u);
	oPhysics.m_bHit = false;

	// A plane the point lies outside of hides it.
	aPlanes[0] = Varen::TPlane(1.0f, 0.0f, 0.0f, 5.0f);
	// The plane faces along x at distance 5, and the point at x = 10.5 lies 5.5 beyond it.
	pLandmark->UpdateMarkers({TVector4(10.5f, 0.0f, 20.0f, 1.0f), aPlanes});
	EXPECT_FALSE(pLandmark->GetTrigger(0)->m_oMarker.m_bVisible);
	aPlanes[0] = Varen::TPlane();

	// A colourless trigger tints its marker with the hero's colour.
	Hero(5);
	pLandmark->UpdateMarkers({TVector4(20.5f, 0.0f, 20.0f, 1.0f), aPlanes});
	const ALandmarkInstance::Marker& rAny = pLandmark->GetTrigger(1)->m_oMarker;
	EXPECT_TRUE(rAny.m_bVisible);
	// Trigger 1 asks for colour 0, so its marker follows the hero's present colour at each update.
	EXPECT_EQ(rAny.m_uiDropletColour, m_oL.GetBrightColour(5));
	EXPECT_EQ(rAny.m_iTextPresenter, 1);
	// Bit 0x10 overrides the low bits here as well: 7 | 0x10 takes bright colour 16, not 7, and
	// the other text presenter.
	Hero(7 | 0x10);
	pLandmark->UpdateMarkers({TVector4(20.5f, 0.0f, 20.0f, 1.0f), aPlanes});
	EXPECT_EQ(rAny.m_uiDropletColour, m_oL.GetBrightColour(16));
	EXPECT_EQ(rAny.m_iTextPresenter, 2);

	// Disabled triggers, finished ones and a Z-jump toward the landmark hide the markers.
	pLandmark->SetTriggersDisabled(TTRUE);
	pLandmark->UpdateMarkers({TVector4(20.5f, 0.0f, 20.0f, 1.0f), aPlanes});
	EXPECT_FALSE(rAny.m_bVisible);
	// Both calls undo the hiding from the step before, so the Z-jump alone has to hide the marker
	// below.
	pLandmark->SetTriggersDisabled(TFALSE);
	pLandmark->SetCountersVisible(TTRUE);
	m_oL.m_bZJumping = true;
	pLandmark->UpdateTriggerMarkers();
	EXPECT_FALSE(rAny.m_bVisible);
}

// With the HUD's "LandmarkTarget" scene each trigger's marker is one: hidden at first, showing
// the counter text, its droplets and text presenter in the trigger's colour; seen, it is posed
// between its near and far looks and centred on the trigger point.
TEST_F(ALandmarkInstanceTest, MarkersAreHudScenesCentredOnTheirTriggers)
{
	// Set before the landmarks are made, because each marker asks for its scene during set-up.
	m_oL.m_bHud = true;
	CreateLandmarks({InstanceTwoTriggers()});
	ALandmarkInstance* pLandmark = Landmark(0);
	const ALandmarkInstance::Marker& rFixed = pLandmark->GetTrigger(0)->m_oMarker;
	const ALandmarkInstance::Marker& rAny = pLandmark->GetTrigger(1)->m_oMarker;
	ASSERT_TRUE(rFixed.m_pScene != nullptr && rAny.m_pScene != nullptr);
	EXPECT_NE(rFixed.m_pScene, rAny.m_pScene);
	const FakeHudElement* pScene = LandmarkNeighbours::Hud(rFixed.m_pScene);
	// A new marker is hidden with its timeline stopped; only UpdateMarkers shows it and picks the
	// moment on the timeline to display.
	EXPECT_FALSE(pScene->m_bVisible);
	EXPECT_TRUE(pScene->m_bStopped);
	ASSERT_NE(pScene->m_pwszText, nullptr);
	EXPECT_EQ(std::u16string(pScene->m_pwszText), u"2");
	EXPECT_EQ(LandmarkNeighbours::Hud(rFixed.m_pDropletLow)->m_uiFill, m_oL.GetBrightColour(3));
	EXPECT_EQ(LandmarkNeighbours::Hud(rFixed.m_pDropletHigh)->m_uiFill, m_oL.GetBrightColour(3));
	// Colour 3 uses text presenter 2. Exactly one of the two is visible for a trigger.
	EXPECT_FALSE(LandmarkNeighbours::Hud(rFixed.m_pTextPresenter1)->m_bVisible);
	EXPECT_TRUE(LandmarkNeighbours::Hud(rFixed.m_pTextPresenter2)->m_bVisible);
	pLandmark->OnTriggerPainted(0, Hero(3));
	EXPECT_EQ(std::u16string(pScene->m_pwszText), u"1") << "the presenters show the counter as it changes";

	// 100 units away: shown, three eighths of the way from the near look to the far one, its
	// 40 x 20 centred on the point (10.5, 0, 0), which GUI space puts at (105, 0).
	Varen::TPlane aPlanes[Varen::TRenderContext::NUM_PLANES] = {};
	pLandmark->UpdateMarkers({TVector4(10.5f, -30.0f, 100.0f, 1.0f), aPlanes});
	EXPECT_TRUE(pScene->m_bVisible);
	// 0.375 of the way from 0.25 s to 1.25 s is 0.625 s.
	EXPECT_NEAR(pScene->m_fTime, 0.25f * 0.625f + 1.25f * 0.375f, 1e-5f);
	// 105 less half of the width 40 is 85; below, 0 less half of the height 20 is -10.
	EXPECT_FLOAT_EQ(pScene->m_afPosition[0], 85.0f);
	EXPECT_FLOAT_EQ(pScene->m_afPosition[1], -10.0f);
	// A colourless trigger's marker takes the hero's colour: 5 shows text presenter 1.
	Hero(5);
	pLandmark->UpdateMarkers({TVector4(20.5f, 0.0f, 20.0f, 1.0f), aPlanes});
	EXPECT_EQ(LandmarkNeighbours::Hud(rAny.m_pDropletHigh)->m_uiFill, m_oL.GetBrightColour(5));
	EXPECT_TRUE(LandmarkNeighbours::Hud(rAny.m_pTextPresenter1)->m_bVisible);
	EXPECT_FALSE(LandmarkNeighbours::Hud(rAny.m_pTextPresenter2)->m_bVisible);
	EXPECT_TRUE(LandmarkNeighbours::Hud(rAny.m_pScene)->m_bVisible);
	pLandmark->UpdateMarkers({TVector4(10.5f, 0.0f, 201.0f, 1.0f), aPlanes});
	EXPECT_FALSE(pScene->m_bVisible) << "out of range";
	pLandmark->SetCountersVisible(TTRUE);
	// The second paint of trigger 0, after the one above, takes its counter to 0, so the marker
	// goes although counters are switched on.
	pLandmark->OnTriggerPainted(0, Hero(3));
	EXPECT_FALSE(pScene->m_bVisible) << "a completed trigger's marker goes";
}

// A landmark takes its markers' scenes with it; one outliving the UI's reset (at a level's end
// the scenes go first) forgets them and uses and deletes none of them.
TEST_F(ALandmarkInstanceTest, MarkerScenesGoWithTheLandmarkOrBeforeIt)
{
	m_oL.m_bHud = true;
	CreateLandmarks({InstanceTwoTriggers(), InstanceTwoTriggers()});
	m_vecInstances[0].reset();
	// One scene for each of the landmark's two triggers.
	EXPECT_EQ(m_oL.m_iScenesDestroyed, 2);

	// The second landmark still holds the addresses of its scenes, which are now off the canvas.
	// It has to ask IsXUISceneOnCanvas before touching them, as any other use fails in Live.
	m_oL.ResetHud();
	ALandmarkInstance* pLandmark = Landmark(1);
	Varen::TPlane aPlanes[Varen::TRenderContext::NUM_PLANES] = {};
	// Landmark 1 stands at x = 100, so trigger 0's marker point is at 100 + 10 + 0.5.
	pLandmark->UpdateMarkers({TVector4(110.5f, 0.0f, 20.0f, 1.0f), aPlanes});
	const ALandmarkInstance::Marker& rMarker = pLandmark->GetTrigger(0)->m_oMarker;
	EXPECT_EQ(rMarker.m_pScene, nullptr);
	EXPECT_TRUE(rMarker.m_bVisible) << "the marker goes on as state";
	pLandmark->SetCountersVisible(TFALSE);
	// Hiding, resetting and destroying each run without scenes here, and the count of 2 shows that
	// none was deleted twice.
	pLandmark->Reset();
	m_vecInstances[1].reset();
	EXPECT_EQ(m_oL.m_iScenesDestroyed, 2);
}

TEST_F(ALandmarkInstanceTest, AMarkerSceneWhoseDropletsAreNoFiguresIsReported)
{
	m_oL.m_bHud = true;
	m_oL.m_bFigures = false;
	// Created before the landmarks, because the assertion is raised while set-up looks up the
	// droplets.
	VarenTest::AssertCapture oAsserts;
	CreateLandmarks({InstanceTwoTriggers()});
	EXPECT_TRUE(oAsserts.Saw("pShape->IsA( &TGetClass( TXUIFigure ) )"));
	const ALandmarkInstance::Marker& rMarker = Landmark(0)->GetTrigger(0)->m_oMarker;
	// A droplet that is no figure is dropped to null, while the rest of the scene stays in use.
	EXPECT_EQ(rMarker.m_pDropletLow, nullptr);
	EXPECT_EQ(rMarker.m_pDropletHigh, nullptr);
	EXPECT_NE(rMarker.m_pTextPresenter1, nullptr);
}

TEST_F(ALandmarkInstanceTest, ABillboardTransformsOnceForAColouredHero)
{
	LandmarkSpec oBillboard;
	oBillboard.m_bBillboard = true;
	CreateLandmarks({oBillboard});
	ALandmarkInstance* pBillboard = Landmark(0);
	const TVector4 vAt(0, 0, 0, 1);
	// Colour 0 and a colour with bit 0x10 set do not transform a billboard; the log must stay
	// empty for both.
	for (int iColour : {0, 0x10 | 3}) {
		ALandmarkInstance::OnInstanceContact(Instance(0), Hero(iColour), vAt);
		EXPECT_FALSE(pBillboard->GetFlags() & ALandmarkInstance::Flags_Completed) << iColour;
	}
	EXPECT_TRUE(m_oL.m_vecCalls.empty());
	ALandmarkInstance::OnInstanceContact(Instance(0), Hero(3), vAt);
	// The second contact has a fitting colour too, but the billboard is completed, so the list
	// below holds one set of calls with the single-player 500 points.
	ALandmarkInstance::OnInstanceContact(Instance(0), Hero(4), vAt);
	EXPECT_EQ(m_oL.m_vecCalls, (std::vector<std::string>{"ReleaseGlint", "Notify", "Award(0,500)",
	                                                     "Stinger(billboard_transform,2)", "Billboards+1"}));
	EXPECT_TRUE(pBillboard->GetFlags() & ALandmarkInstance::Flags_Completed);

	// The wobble: 0.7 at its start, back to 1 at its end.
	EXPECT_NEAR(ALandmarkInstance::GetWobbleScale(0.55f), 0.7f, 1e-5f);
	EXPECT_NEAR(ALandmarkInstance::GetWobbleScale(0.0f), 1.0f, 1e-5f);
	// Longer than the 0.55 s of the wobble, so the scale must have returned to 1.
	Run(pBillboard, 0.6f);
	EXPECT_FLOAT_EQ(pBillboard->GetScale().x, 1.0f);
}

TEST_F(ALandmarkInstanceTest, TheIdleAccessoryLeavingItsEffectRangeKeepsTheLandmarkActive)
{
	CreateLandmarks({InstanceTwoTriggers()});
	ALandmarkInstance* pLandmark = Landmark(0);
	// Cleared by hand, so that the flag found afterwards is one that Update has set.
	pLandmark->m_uiFlags &= ~ABuildingInstance::Flags_KeepActive;
	pLandmark->Update(0.1f);
	EXPECT_TRUE(pLandmark->GetFlags() & ABuildingInstance::Flags_KeepActive);
}

// Materials of the fixture: the instance's list holds two entries whose textures are named
// "grey_wall" and "window_grey"; the landmark data paints "grey_wall".
class ALandmarkMaterialTest : public ALandmarkInstanceTest
{
protected:
	void SetUp() override
	{
		ALandmarkInstanceTest::SetUp();
		for (int i = 0; i < 2; i++) {
			// Zeroed bytes viewed as a TTexture without running its constructor. Only the name is
			// filled in, which is what paint textures are matched by, and TearDown frees them as
			// the byte arrays they are.
			m_apTextureRecords[i] = new unsigned char[sizeof(Varen::TTexture)]();
			Texture(i)->m_szName = i == 0 ? "grey_wall" : "window_grey";
			m_apOwn[i] = new Varen::TWorldMaterial();
			m_apOwn[i]->SetName(i == 0 ? "wall" : "window");
			m_apOwn[i]->SetTextureNum(1);
			m_apOwn[i]->SetTexture(0, Texture(i));
		}
		m_pEntries = new TerrainTypes::InstanceMaterialEntry[2]();
		m_pList = new TerrainTypes::InstanceMaterialList();
		m_pList->count = 2;
		m_pList->entries = m_pEntries;
	}

	void TearDown() override
	{
		// Runs first because it destroys the landmarks, whose instance's entries can still point
		// at these materials. The shader goes last, after everything made through it.
		ALandmarkInstanceTest::TearDown();
		for (int i = 0; i < 2; i++) {
			delete m_apOwn[i];
			delete[] m_apTextureRecords[i];
		}
		delete[] m_pEntries;
		delete m_pList;
		delete m_pShader;
	}

	// The terrain builds its own materials of a world shader it finds; the landmark's come after.
	void BeforeLandmarks() override { m_pShader = new TestWorldShader; }

	Varen::TTexture* Texture(int a_iIndex) { return reinterpret_cast<Varen::TTexture*>(m_apTextureRecords[a_iIndex]); }

	// Attaches the list and sets the active flag before the callback, which gets nothing but the
	// terrain instance to work from. Call it after CreateLandmarks.
	void Activate()
	{
		for (int i = 0; i < 2; i++) m_pEntries[i].material = m_apOwn[i];
		Instance(0)->materials = m_pList;
		Instance(0)->m_uiFlags |= TerrainTypes::InstanceFlags_Active;
		ALandmarkInstance::OnInstanceActivated(Instance(0));
	}

	Varen::TMaterial* Entry(int a_iIndex) const { return static_cast<Varen::TMaterial*>(m_pEntries[a_iIndex].material.Get()); }

	TestWorldShader* m_pShader = nullptr;
	unsigned char* m_apTextureRecords[2] = {};
	Varen::TWorldMaterial* m_apOwn[2] = {};
	TerrainTypes::InstanceMaterialEntry* m_pEntries = nullptr;
	TerrainTypes::InstanceMaterialList* m_pList = nullptr;
};

TEST_F(ALandmarkMaterialTest, ResetBringsBackTheIdleAccessoryTheTriggersAndTheOwnMaterials)
{
	LandmarkSpec oSpec = InstanceTwoTriggers();
	oSpec.m_vecPaintTextureNames = {"grey_wall"};
	oSpec.m_vecPaintTextureFiles = {"paint_wall"};
	CreateLandmarks({oSpec});
	ALandmarkInstance* pLandmark = Landmark(0);
	Activate();
	// The data paints "grey_wall", the texture of entry 0. "window_grey" matches no paint name, so
	// entry 1 gets -1 and keeps its own material throughout.
	EXPECT_EQ(pLandmark->GetPaintTextureIndex(0), 0);
	EXPECT_EQ(pLandmark->GetPaintTextureIndex(1), -1);
	EXPECT_EQ(Entry(0), m_apOwn[0]) << "not completed yet";

	pLandmark->OnInstanceTrigger(Instance(0), Hero(3));
	Varen::TMaterial* pLandmarkMaterial = pLandmark->GetLandmarkMaterial(0);
	// Entry 0 now holds the landmark's own material, a copy under the same name; the instance's
	// original stays untouched for the way back.
	ASSERT_NE(pLandmarkMaterial, nullptr);
	EXPECT_EQ(Entry(0), pLandmarkMaterial);
	EXPECT_EQ(Entry(1), m_apOwn[1]) << "no paint texture for the window";
	EXPECT_STREQ(static_cast<Varen::TWorldMaterial*>(pLandmarkMaterial)->GetName(), "wall");
	EXPECT_EQ(pLandmarkMaterial->GetTextureNum(), 2) << "its own texture and the glow stage";
	EXPECT_EQ(pLandmarkMaterial->GetTexture(0), Texture(0));
	Varen::TWorldMaterialHAL* pWorld = static_cast<Varen::TWorldMaterialHAL*>(pLandmarkMaterial);
	EXPECT_EQ(pWorld->GetMultiPassBlendType(1), 22) << "the glow blend";
	EXPECT_EQ(pWorld->GetTexCoordGen(1), 25) << "the glow stage's flag";
	// The glow is at full strength until 1.5 s, and only past that point does the paint texture
	// replace the original.
	Run(pLandmark, 1.6f, 0.05f);
	EXPECT_NE(pLandmarkMaterial->GetTexture(0), Texture(0)) << "the paint texture, past 1.5 s";
	// 1.6 + 1.5 s is 3.1 s, just past the end of the glow.
	Run(pLandmark, 1.5f, 0.05f);
	EXPECT_EQ(pLandmarkMaterial->GetTextureNum(), 1) << "the glow stage goes at 3 s";
	EXPECT_EQ(pWorld->GetMultiPassBlendType(1), 1);
	EXPECT_EQ(pWorld->GetTexCoordGen(1), 0);
	EXPECT_EQ(pLandmark->GetNumActiveTriggers(), 0);

	EXPECT_EQ(pLandmark->Reset(), -1);
	EXPECT_EQ(Entry(0), m_apOwn[0]);
	EXPECT_EQ(m_apOwn[0]->GetTexture(0), Texture(0));
	// The landmark's material is kept but emptied, so the next completion can fill it again, as
	// the second trigger call below shows.
	EXPECT_EQ(pLandmarkMaterial->GetTextureNum(), 0);
	EXPECT_EQ(pLandmark->GetNumActiveTriggers(), 2);
	EXPECT_EQ(pLandmark->GetTriggerCounter(0), 2);
	EXPECT_TRUE(pLandmark->GetIdleAccessory().m_pInstance->GetFlags() & AModelInstance2::FLAG_Visible);
	EXPECT_FALSE(pLandmark->GetTransformAccessory().m_pInstance->GetFlags() & AModelInstance2::FLAG_Visible);
	// Reset clears every other flag but keeps this one, as the matching of names to paint textures
	// stays valid.
	EXPECT_EQ(pLandmark->GetFlags(), TUINT32(ALandmarkInstance::Flags_PaintMatched));
	EXPECT_FLOAT_EQ(pLandmark->GetLetterboxTimer(), -1.0f);

	// Leaving the active set while completed gives the own materials back too.
	pLandmark->OnInstanceTrigger(Instance(0), Hero(3));
	EXPECT_EQ(Entry(0), pLandmarkMaterial);
	// Goes away in mid-glow, so the materials have to be put back and the glow stopped at once
	// rather than by a later Update.
	ALandmarkInstance::OnInstanceDeactivated(Instance(0));
	EXPECT_EQ(Entry(0), m_apOwn[0]);
	EXPECT_FLOAT_EQ(pLandmark->GetGlowTimer(), -1.0f);
}

// The landmark keeps 20 slots for the instance's material entries: a longer list is matched and
// swapped in its first 20 entries only.
TEST_F(ALandmarkMaterialTest, MaterialListsPastTwentyEntriesAreCut)
{
	LandmarkSpec oSpec = InstanceTwoTriggers();
	oSpec.m_vecPaintTextureNames = {"grey_wall"};
	oSpec.m_vecPaintTextureFiles = {"paint_wall"};
	CreateLandmarks({oSpec});
	ALandmarkInstance* pLandmark = Landmark(0);
	const int ENTRIES = 25;
	std::unique_ptr<TerrainTypes::InstanceMaterialEntry[]> pLong(new TerrainTypes::InstanceMaterialEntry[ENTRIES]());
	// All entries share one material, so each of them matches "grey_wall" and only its index
	// decides whether it is swapped.
	for (int i = 0; i < ENTRIES; i++) pLong[i].material = m_apOwn[0];
	m_pList->count = ENTRIES;
	m_pList->entries = pLong.get();
	Instance(0)->materials = m_pList;
	Instance(0)->m_uiFlags |= TerrainTypes::InstanceFlags_Active;
	// OnInstanceActivated has not been called here, so the trigger call alone has to match the
	// entries and swap them.
	pLandmark->OnInstanceTrigger(Instance(0), Hero(3));
	for (int i = 0; i < ENTRIES; i++) {
		SCOPED_TRACE(i);
		if (i < ALandmarkInstance::MAX_LANDMARK_MESHES) EXPECT_EQ(pLong[i].material.Get(), pLandmark->GetLandmarkMaterial(i));
		else EXPECT_EQ(pLong[i].material.Get(), m_apOwn[0]);
	}
	pLandmark->Reset();
	// The first 20 must have been given back and the last 5 never touched, so all 25 end up alike.
	for (int i = 0; i < ENTRIES; i++) EXPECT_EQ(pLong[i].material.Get(), m_apOwn[0]);
	// pLong is freed when this test ends, while the landmark lives until TearDown, so the
	// instance's list must stop pointing into it.
	m_pList->count = 2;
	m_pList->entries = m_pEntries;
}

// Landmarks whose trigger targets and transformed accessory are loaded models: the accessory
// ("statue_done") has two skinned meshes, the first drawn with a sphere-mapped second stage,
// the second with all of the skin shader's stages in use.
class ALandmarkModelTest : public ALandmarkMaterialTest
{
protected:
	void BeforeLandmarks() override
	{
		ALandmarkMaterialTest::BeforeLandmarks();
		ASSERT_TRUE(m_oRender.Create());
		// The order tables exist before the skin shader's materials, which refer to one, and
		// TearDown destroys them after the shader.
		ASSERT_TRUE(Varen::TOrderTable::CreateStaticData(64, 16));
		m_pSkin = new ASkinShaderHAL;
		// The target model becomes entry 0 and the statue entry 1; AccessoryMesh relies on that
		// order.
		m_vecModels.push_back(GameRenderTest::MakeRecordingModel("landmark_target_new.txs", 1));
		Varen::TModel_DX11* pStatue = new Varen::TModel_DX11();
		pStatue->Create("statue_done.txs", TFALSE);
		pStatue->SetLODCount(1);
		Varen::TModelLOD& rLOD = pStatue->GetLOD(0);
		rLOD.m_ppMeshes = new Varen::TMesh*[2];
		rLOD.m_iMeshCount = 2;
		for (int i = 0; i < 2; i++) {
			ASkinMaterialHAL* pMaterial = static_cast<ASkinMaterialHAL*>(m_pSkin->CreateMaterial("statue"));
			pMaterial->Create(0);
			// Two stages leave room for a glow stage after them; MAX_PASSES stages leave none,
			// which gives the second mesh no glow copy.
			const int iStages = i == 0 ? 2 : ASkinMaterialHAL::MAX_PASSES;
			for (int t = 0; t < iStages; t++) pMaterial->SetTexture(t, Texture(0));
			pMaterial->SetTextureNum(iStages);
			// Settings on stage 1 that the glow copy must carry over; the test reads back the same
			// 12 and 2.
			pMaterial->SetTevMode(1, 12);
			pMaterial->SetTexCoordGen(1, 2);
			m_vecSourceMaterials.push_back(pMaterial);
			rLOD.m_ppMeshes[i] = m_pSkin->CreateMesh("statue");
			rLOD.m_ppMeshes[i]->SetMaterial(pMaterial);
		}
		m_vecModels.push_back(pStatue);
	}

	void TearDown() override
	{
		// The landmarks go first, then the models with their meshes, the materials, the shader and
		// the order tables. Each step needs what is released after it.
		ALandmarkMaterialTest::TearDown();
		for (Varen::TModel_DX11* pModel : m_vecModels) Varen::TModel_DX11::Delete(pModel);
		for (ASkinMaterialHAL* pMaterial : m_vecSourceMaterials) pMaterial->DestroyMaterial();
		delete m_pSkin;
		Varen::TOrderTable::DestroyStaticData();
		m_oRender.FlushDyingResources();
	}

	ASkinMesh* AccessoryMesh(int a_iMesh) const
	{
		return static_cast<ASkinMesh*>(m_vecModels[1]->GetLOD(0).GetMesh(a_iMesh));
	}

	GameRenderTest::TestRender m_oRender;
	ASkinShaderHAL* m_pSkin = nullptr;
	std::vector<Varen::TModel_DX11*> m_vecModels;
	std::vector<ASkinMaterialHAL*> m_vecSourceMaterials;
};

TEST_F(ALandmarkModelTest, TheTransformedAccessoryGlowsThroughItsMeshesOverrideMaterials)
{
	CreateLandmarks({InstanceTwoTriggers()});
	ALandmarkInstance* pLandmark = Landmark(0);
	AModelInstance2* pAccessory = pLandmark->GetTransformAccessory().m_pInstance;
	ASSERT_NE(pAccessory->GetModelInstance(), nullptr) << "the accessory's model is loaded";

	// A copy of the first mesh's material with its stages and one glow stage; the second mesh has
	// no stage left for it.
	ASkinMaterialHAL* pGlow = static_cast<ASkinMaterialHAL*>(pLandmark->m_aTransformAccessoryMats[0]);
	ASSERT_NE(pGlow, nullptr);
	// One override slot per mesh. Null means that the mesh keeps drawing with its usual material.
	EXPECT_EQ(pLandmark->m_aTransformAccessoryMats[1], nullptr);
	EXPECT_TRUE(pGlow->IsCreated());
	// The two copied stages and the glow stage, which therefore has index 2.
	EXPECT_EQ(pGlow->GetTextureNum(), 3);
	EXPECT_EQ(pGlow->GetTevMode(1), 12);
	EXPECT_EQ(pGlow->GetTexCoordGen(1), 2);
	EXPECT_TRUE(pGlow->GetFlags() & ASkinMaterialHAL::SKINFLAG_SPHEREMAP);
	EXPECT_EQ(pGlow->GetTevMode(2), 22) << "the glow stage";
	EXPECT_EQ(pGlow->GetOrderTable(), m_vecSourceMaterials[0]->GetOrderTable());
	// The copy is prepared at set-up, but neither the accessory nor the mesh uses it before the
	// glow starts.
	EXPECT_FALSE(pAccessory->GetFlags() & AModelInstance2::FLAG_SkinAltMaterial);
	EXPECT_EQ(AccessoryMesh(0)->GetSecondMaterial(), nullptr);

	pLandmark->OnInstanceTrigger(Instance(0), Hero(3));
	EXPECT_TRUE(pAccessory->GetFlags() & AModelInstance2::FLAG_SkinAltMaterial);
	// The second material is set on the model's mesh, which other instances of the model share, so
	// it must be taken off when the glow ends.
	EXPECT_EQ(AccessoryMesh(0)->GetSecondMaterial(), pGlow) << "the mesh draws with its glow copy";
	EXPECT_EQ(AccessoryMesh(1)->GetSecondMaterial(), nullptr);
	Run(pLandmark, 3.1f, 0.05f);
	EXPECT_FALSE(pAccessory->GetFlags() & AModelInstance2::FLAG_SkinAltMaterial) << "the glow is over";
	EXPECT_EQ(AccessoryMesh(0)->GetSecondMaterial(), nullptr);

	// A landmark that goes while glowing leaves no material of its own on the shared meshes.
	pLandmark->Reset();
	pLandmark->OnInstanceTrigger(Instance(0), Hero(3));
	EXPECT_EQ(AccessoryMesh(0)->GetSecondMaterial(), pGlow);
	// Destroys the landmark while it glows. A second material left on the mesh would point to a
	// copy that has gone with it.
	m_vecInstances.clear();
	EXPECT_EQ(AccessoryMesh(0)->GetSecondMaterial(), nullptr);
}

TEST_F(ALandmarkModelTest, TriggerTargetsDrawBlendedOpaqueWhenEnabledAndFaintWhenDimmed)
{
	CreateLandmarks({InstanceTwoTriggers()});
	ALandmarkInstance* pLandmark = Landmark(0);
	for (int t = 0; t < 2; t++) {
		Varen::TModelInstance* pTarget = pLandmark->GetTrigger(t)->m_oTarget.m_pInstance->GetModelInstance();
		ASSERT_NE(pTarget, nullptr);
		// Blending is on even at full alpha, so dimming only has to change the alpha.
		EXPECT_TRUE(pTarget->IsAlphaBlendEnabled()) << t;
		EXPECT_FLOAT_EQ(pTarget->GetAlpha(), 1.0f) << t;
	}
	// Disabled first, then enabled again, so the second step shows that the full alpha comes back.
	const struct
	{
		bool m_bDisabled;
		float m_fAlpha;
	} aSteps[] = {{true, 0.25f}, {false, 1.0f}};
	for (const auto& rStep : aSteps) {
		pLandmark->SetTriggersDisabled(rStep.m_bDisabled);
		for (int t = 0; t < 2; t++) {
			Varen::TModelInstance* pTarget = pLandmark->GetTrigger(t)->m_oTarget.m_pInstance->GetModelInstance();
			EXPECT_TRUE(pTarget->IsAlphaBlendEnabled()) << t;
			EXPECT_FLOAT_EQ(pTarget->GetAlpha(), rStep.m_fAlpha) << t << (rStep.m_bDisabled ? " dimmed" : " enabled");
		}
	}
}

TEST_F(ALandmarkInstanceTest, LinkedCiviliansStillToFreeAreCountedOut)
{
	TerrainBuilder::InstanceSpec oLandmark;
	oLandmark.m_uiFlags = TerrainTypes::InstanceType_Landmark;
	oLandmark.m_vecLinkedEntities = {1, 2, 3, 4, 5};
	CreateCity({oLandmark});
	// Indexed by the linked ids, so id 0 plays no part. Id 4 has just one of the two 0x300 bits
	// and still counts as not freed; id 3 has both and does not.
	m_oL.m_vecCivFlags = {-1, 0, 0x800, 0x300, 0x100, -1};
	m_oL.m_vecCalls.clear();
	ALandmarkInstance::OnEntitiesLoaded(Instance(0));
	// Civilians 1 and 4 are still to free; 2 is gone (0x800), 3 has both 0x300 bits, 5 is none.
	EXPECT_EQ(m_oL.Count("CivilianFreed"), 2);
}

TEST_F(ALandmarkInstanceTest, GrassTriggeredTwiceGrowsOnce)
{
	// No landmarks are asked for, so the grass is terrain instance 0.
	CreateLandmarks({}, true);
	AGrassInstance* pGrass = AGrassInstance::Of(Instance(0));
	ASSERT_NE(pGrass, nullptr);
	EXPECT_EQ(m_pManager->GetNumBuildings(), 1);
	// While this is set the transition counts as still running. The grass keeps itself active and
	// takes no second trigger.
	m_oL.m_bInTransition = true;
	const std::string strGrow = "Transition(3,-1,1)";
	AGrassInstance::OnInstanceTrigger(Instance(0), Hero(3));
	AGrassInstance::OnInstanceTrigger(Instance(0), Hero(3));
	EXPECT_EQ(m_oL.Count(strGrow), 1);
	EXPECT_TRUE(pGrass->IsGrowing());
	pGrass->Update(0.1f);
	EXPECT_TRUE(pGrass->GetFlags() & ABuildingInstance::Flags_KeepActive);
	m_oL.m_bInTransition = false;
	// Cleared so that the check after the next update shows whether a grown grass still asks to be
	// kept active.
	pGrass->m_uiFlags = 0;
	pGrass->Update(0.1f);
	EXPECT_TRUE(pGrass->IsGrown());
	EXPECT_FALSE(pGrass->GetFlags() & ABuildingInstance::Flags_KeepActive);
	AGrassInstance::OnInstanceTrigger(Instance(0), Hero(3));
	EXPECT_EQ(m_oL.Count(strGrow), 1) << "grown grass does not grow again";
	// Only Reset makes grown grass ready to grow again, so the count reaches 2 with the trigger
	// that follows.
	pGrass->Reset();
	AGrassInstance::OnInstanceTrigger(Instance(0), Hero(3));
	EXPECT_EQ(m_oL.Count(strGrow), 2);
}

} // namespace
