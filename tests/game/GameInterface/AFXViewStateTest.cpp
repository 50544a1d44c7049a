/*
 * Drives the effects viewer and the model viewer with simulated key presses and checks their
 * loading stages, commands, texts and cameras. A frame feeds the input first and the state
 * controller second, so a key pressed for a frame reaches the state in that same frame. Asset
 * requests queue in a fake loader until a test completes them, which lets it look at the effects
 * viewer while it waits. The tests also check that what the effects viewer created or handed out
 * is taken back when it leaves.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUITextBox.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/TParticleSystem/TParticleMaterialManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/GUI/AGUIManager.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Fx/AEnvironmentFX.h"
#include "game/GameInterface/AFXViewState.h"
#include "game/GameInterface/AModelViewState.h"
#include "game/Input/AInputMap.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/game/Input/GameInputTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/ParticleLibraryWriter.h"

namespace VarenTest {
namespace {

using Varen::TInputDeviceKeyboard;

// Adds a state controller, fake services, container files and a fake asset loader to the input
// fixture. The controller is held by pointer because it is made after CreateManager and must be
// deleted before the input fixture is torn down.
class ViewerStateTest : public GameInputTest
{
protected:
	void SetUp() override
	{
		GameInputTest::SetUp();
		CreateManager();
		m_pController = new ControllerScope;
	}
	void TearDown() override
	{
		delete m_pController;
		GameInputTest::TearDown();
	}
	// One update with a_iKey pressed for it (0: none).
	void Frame(TINT a_iKey = 0)
	{
		if (a_iKey != 0) Key(a_iKey, TTRUE);
		Update(0.1f);
		(*m_pController)->Update(0.1f);
		// The release goes to the input alone, without a controller update, so one state update
		// sees the press and a later Frame can press the same key again.
		if (a_iKey != 0) {
			Key(a_iKey, TFALSE);
			Update(0.1f);
		}
	}

	FakeServices m_oServices;
	GameTest::ContainerFiles m_oFiles;
	GameTest::FakeAssetLoader m_oLoader;
	ControllerScope* m_pController = nullptr;
};

TEST_F(ViewerStateTest, EffectsViewerLoadsStepByStepThenTakesItsCommands)
{
	AFXViewState* pState = nullptr;
	{
		// No level table is supplied, so the constructor raises an assertion. The capture takes it
		// in and lets the test check its text.
		AssertCapture oCapture;
		pState = new AFXViewState;
		EXPECT_TRUE(oCapture.Saw("iLevelIndex >= 0")) << "no level table";
	}
	(*m_pController)->PushState(pState);
	Frame(AInputMap::FindCodeByName("KEY_R"));
	EXPECT_FALSE(pState->IsRotating()) << "the first stage previews";
	EXPECT_EQ(std::u16string(pState->GetMovementText()), u"Movement: Stationary");

	// With the frame above, these make three updates, after which the state has asked for the
	// particle library and waits for it.
	Frame();
	Frame();
	ASSERT_EQ(pState->GetStage(), AFXViewState::STAGE_Particles);
	ASSERT_EQ(m_oLoader.NumQueued(), 1);
	EXPECT_EQ(m_oLoader.PathOf(0), "data/Plom_FX/FXParticles.vrb");
	Frame(AInputMap::FindCodeByName("KEY_R"));
	Frame(AInputMap::FindCodeByName("KEY_F1"));
	EXPECT_EQ(pState->GetStage(), AFXViewState::STAGE_Particles) << "waits for the particles";
	EXPECT_FALSE(pState->IsRotating()) << "commands are ignored while loading";
	EXPECT_FALSE(pState->IsHelpShown());

	// Until here the request was only queued. Completing it releases the stage, and three more
	// updates bring the preview.
	ASSERT_TRUE(m_oLoader.Complete());
	for (int i = 0; i < 3; i++) Frame();
	EXPECT_EQ(pState->GetStage(), AFXViewState::STAGE_Preview);
	EXPECT_TRUE(AEnvironmentFX::IsSingletonCreated()) << "the preview's environment, whose file is missing";
	// The reader sees the keys released before they count again.
	Frame();
	Frame(AInputMap::FindCodeByName("KEY_R"));
	EXPECT_TRUE(pState->IsRotating());
	// A toggle restarts the circle of radius 3 around the origin, once every 2 s.
	for (int i = 0; i < 5; i++) Frame();
	// Five frames of 0.1 s are 0.5 s, a quarter of the 2 s circle. With x at 3 and z at 0 by then,
	// the circle starts on the z axis and the frame of the toggle itself adds no time.
	Varen::TVector3 vPosition = pState->GetCompositionPosition();
	EXPECT_NEAR(vPosition.x, 3.0f, 1e-4f);
	EXPECT_NEAR(vPosition.z, 0.0f, 1e-4f);
	Frame(AInputMap::FindCodeByName("KEY_F1"));
	// A search back from position 0 gives 0 just when the text begins with this line, so this is a
	// prefix check.
	EXPECT_EQ(std::u16string(pState->GetHelpText()).rfind(u"F1 = Show/Hide help\n", 0), 0u);
	Frame(TInputDeviceKeyboard::KEY_ESCAPE);
	EXPECT_EQ((*m_pController)->GetNumStates(), 1);
	EXPECT_FALSE(AEnvironmentFX::IsSingletonCreated());
}

TEST_F(ViewerStateTest, EffectsViewerHandsItsLibraryToTheParticleSystemUntilItLeaves)
{
	// Lives until the end of the test, so it is still there when Escape makes the state take its
	// library back.
	Varen::TParticleSystem oParticles{Varen::TParticleSystemParams()};
	VarenFormats::ParticleLibraryWriter oLibrary;
	// Two materials over one texture, which is why a count of 2 is expected after loading.
	for (const char* szName : {"glow", "smoke"}) {
		VarenFormats::ParticleLibraryWriter::Material oMaterial;
		oMaterial.m_strName = szName;
		oMaterial.m_strTexture = "white.tga";
		oLibrary.m_vecMaterials.push_back(oMaterial);
	}
	m_oFiles.Add("data/Plom_FX/FXParticles.vrb", oLibrary.Image());
	AFXViewState* pState = nullptr;
	{
		AssertCapture oCapture;
		pState = new AFXViewState;
	}
	(*m_pController)->PushState(pState);
	// Bounded, so that a state which does not reach the stage fails the assert below instead of
	// looping for ever.
	for (int i = 0; i < 5 && pState->GetStage() != AFXViewState::STAGE_Particles; i++) Frame();
	ASSERT_EQ(pState->GetStage(), AFXViewState::STAGE_Particles);
	{
		// The library is handed over in the update after the load completes, and that must log no
		// warning.
		LogCapture oLog;
		ASSERT_TRUE(m_oLoader.Complete());
		Frame();
		EXPECT_EQ(oLog.Warnings(), std::vector<std::string>{});
	}
	EXPECT_NE(oParticles.GetVRB(), nullptr);
	EXPECT_EQ(oParticles.GetMaterialManager()->GetMaterialCount(), 2);
	for (int i = 0; i < 3; i++) Frame();
	Frame(TInputDeviceKeyboard::KEY_ESCAPE);
	EXPECT_EQ((*m_pController)->GetNumStates(), 1);
	EXPECT_EQ(oParticles.GetVRB(), nullptr);
	EXPECT_EQ(oParticles.GetMaterialManager()->GetMaterialCount(), 0);
}

TEST_F(ViewerStateTest, EffectsViewerTextsHangOnTheSafeAreaWhileItLives)
{
	Varen::T2GUI::Open(TNULL);
	// Supplies the safe area, so it must exist before the state's constructor hangs its texts
	// there.
	AGUIManager* pGUIManager = new AGUIManager;
	Varen::T2GUIElement* pSafeArea = pGUIManager->GetSafeArea();
	AFXViewState* pState = nullptr;
	{
		AssertCapture oCapture;
		pState = new AFXViewState;
	}
	// After the safe zone's outline: the movement text, then the help text.
	Varen::T2GUIElement* pMovement = pSafeArea->GetNextChild(pSafeArea->GetFirstChild());
	ASSERT_NE(pMovement, nullptr);
	EXPECT_EQ(static_cast<Varen::T2GUITextBox*>(pMovement)->GetText(), pState->GetMovementText());
	Varen::T2GUIElement* pHelp = pSafeArea->GetNextChild(pMovement);
	ASSERT_NE(pHelp, nullptr);
	EXPECT_EQ(static_cast<Varen::T2GUITextBox*>(pHelp)->GetText(), pState->GetHelpText());
	// This state was not pushed, so the test deletes it itself. That must take both text boxes off
	// the safe area, leaving the outline alone, before the GUI manager goes.
	pState->Delete();
	EXPECT_EQ(pSafeArea->GetNextChild(pSafeArea->GetFirstChild()), nullptr);
	delete pGUIManager;
	Varen::T2GUI::Close();
}

TEST_F(ViewerStateTest, ModelViewerWaitsForStreamingAndLeavesOnCommandZero)
{
	m_oServices.m_bStreamingIdle = TFALSE;
	AModelViewState* pState = new AModelViewState;
	(*m_pController)->PushState(pState);
	Frame();
	EXPECT_FALSE(pState->IsLoaded());
	m_oServices.m_bStreamingIdle = TTRUE;
	Frame();
	EXPECT_TRUE(pState->IsLoaded());
	Frame(TInputDeviceKeyboard::KEY_ESCAPE);
	EXPECT_EQ((*m_pController)->GetNumStates(), 1);
}

// Both viewers look through the camera manager's free camera, alone active; the effects viewer's
// camera keeps looking at the origin while commands 3 and 2 move it along y.
TEST_F(ViewerStateTest, TheViewersLookThroughTheFreeCamera)
{
	ACameraManager oCameras;
	ACamera* pFollow = oCameras.CreateCamera(ACamera::CT_FOLLOW);
	oCameras.SetCurrentCamera(pFollow, TTRUE);
	// Checks that the current camera is the one in slot 0, that it alone is active, and that it
	// stands at a_rvAt facing the origin. From (0, -4, -4) the direction is (0, 4, 4), normalised
	// to about (0, 0.707, 0.707); both points have w = 1, so w drops out of the difference. A
	// failed ASSERT leaves this lambda, not the test.
	const auto ExpectView = [&](const Varen::TVector4& a_rvAt) {
		ACamera* pCamera = oCameras.GetCurrentCamera();
		ASSERT_EQ(pCamera, oCameras.GetCameraInSlot(0));
		EXPECT_EQ(oCameras.GetNumActiveCameras(), 1);
		const Varen::TMatrix44& rView = pCamera->GetMatrix().m_mTransform;
		EXPECT_NEAR(rView.GetTranslation().y, a_rvAt.y, 1e-4f);
		EXPECT_NEAR(rView.GetTranslation().z, a_rvAt.z, 1e-4f);
		Varen::TVector4 vToOrigin = Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f) - a_rvAt;
		vToOrigin.Normalise();
		EXPECT_NEAR(rView.AsBasisVector4(2).y, vToOrigin.y, 1e-4f);
		EXPECT_NEAR(rView.AsBasisVector4(2).z, vToOrigin.z, 1e-4f);
	};

	(*m_pController)->PushState(new AModelViewState);
	ExpectView(Varen::TVector4(0.0f, -4.0f, -4.0f, 1.0f));
	(*m_pController)->ResetToBase();

	// Back to the follow camera, so that the second viewer has to make the switch itself.
	oCameras.SetCurrentCamera(pFollow, TTRUE);
	{
		AssertCapture oCapture;
		(*m_pController)->PushState(new AFXViewState);
	}
	ExpectView(Varen::TVector4(0.0f, -5.0f, 10.0f, 1.0f));
	// Each frame holds the key for 0.1 s; the preview runs in the first stage and after loading.
	Frame(AInputMap::FindCodeByName("KEY_UP"));
	// KEY_UP for 0.1 s takes y from -5 to -6, which is 10 units per second.
	ExpectView(Varen::TVector4(0.0f, -6.0f, 10.0f, 1.0f));
	AFXViewState* pState = static_cast<AFXViewState*>((*m_pController)->GetCurrentGameState());
	for (int i = 0; i < 5 && pState->GetStage() != AFXViewState::STAGE_Particles; i++) Frame();
	ASSERT_TRUE(m_oLoader.Complete());
	for (int i = 0; i < 3; i++) Frame();
	ASSERT_EQ(pState->GetStage(), AFXViewState::STAGE_Preview);
	// Loading must leave the camera where the first stage put it.
	ExpectView(Varen::TVector4(0.0f, -6.0f, 10.0f, 1.0f));
	Frame(AInputMap::FindCodeByName("KEY_DOWN"));
	Frame(AInputMap::FindCodeByName("KEY_DOWN"));
	// Two presses of 0.1 s add 2 to y, from -6 to -4.
	ExpectView(Varen::TVector4(0.0f, -4.0f, 10.0f, 1.0f));
	(*m_pController)->ResetToBase();
}

} // namespace
} // namespace VarenTest
