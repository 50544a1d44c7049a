/*
 * Checks how the fly-through state ticks the world, ends and can be skipped. The state fades in
 * when pushed, ticks projectiles, enemies and pickups, and starts a fade-out once its camera
 * sequence has stopped or Space skips it; it leaves after that fade. The fake services record the
 * ticks as text, and FinishFades lets a test jump past a running fade. A second fixture adds a
 * camera manager to check the camera on entry and after leaving.
 */
#include <gtest/gtest.h>

#include "engine/Input/TInputDeviceKeyboard.h"
#include "game/Cameras/ACameraManager.h"
#include "game/GameInterface/AFlythroughState.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"
#include "tests/game/Input/GameInputTestSupport.h"

namespace VarenTest {
namespace {

// The entity factory ticks first; it is absent here.
const Trace WORLD = {"projectiles", "enemies", "pickups"};

// Puts the given calls before the world ticks, for a frame that acts before it ticks the world.
// The argument is a copy, so WORLD stays unchanged.
Trace With(Trace a_oFirst)
{
	a_oFirst.insert(a_oFirst.end(), WORLD.begin(), WORLD.end());
	return a_oFirst;
}

class AFlythroughStateTest : public GameInputTest
{
protected:
	void SetUp() override
	{
		GameInputTest::SetUp();
		CreateManager();
		m_pController = new ControllerScope;
		m_pState = new AFlythroughState("intro");
		(*m_pController)->PushState(m_pState);
		EXPECT_EQ(RunningFade(m_pController->Get()), "fadein 1.0");
	}
	void TearDown() override
	{
		delete m_pController;
		GameInputTest::TearDown();
	}
	// Input first, then the state, so a key set before the call counts in this frame.
	void Frame()
	{
		Update(0.1f);
		(*m_pController)->Update(0.1f);
	}

	FakeServices m_oServices;
	ControllerScope* m_pController = nullptr;
	AFlythroughState* m_pState = nullptr;
};

TEST_F(AFlythroughStateTest, EndsWithItsSequenceBehindAFade)
{
	FinishFades(m_pController->Get());
	Frame();
	EXPECT_EQ(m_oServices.Take(), WORLD);
	// The fade-out starts in the very update that finds the sequence over, and the world still
	// ticks in it.
	m_oServices.m_bCameraSequencePlaying = TFALSE;
	Frame();
	EXPECT_EQ(m_oServices.Take(), WORLD);
	EXPECT_EQ(RunningFade(m_pController->Get()), "fadeout 1.0");
	// The state waits the second of its fade, ticking the world, and leaves on the update after.
	int iFrames = 0;
	// A fade of 1.0 s in steps of 0.1 s takes 10 updates; the range up to 12 leaves room for
	// rounding and the leaving update. The limit of 20 ends the loop if the state stays. The
	// leaving update ticks nothing, so its trace is checked after the loop and must be empty.
	while ((*m_pController)->GetNumStates() == 2 && iFrames < 20) {
		Frame();
		iFrames++;
		if ((*m_pController)->GetNumStates() == 2) {
			EXPECT_EQ(m_oServices.Take(), WORLD) << iFrames;
		}
	}
	EXPECT_GE(iFrames, 10);
	EXPECT_LE(iFrames, 12);
	EXPECT_EQ(m_oServices.Take(), Trace{});
	EXPECT_EQ(RunningFade(m_pController->Get()), "fadein 0.5");
}

TEST_F(AFlythroughStateTest, SkipWaitsUntilTheFadeInIsOver)
{
	// The key stays down for the whole test: it has no effect during the fade-in, and the same
	// held key skips once the fade is over.
	Key(Varen::TInputDeviceKeyboard::KEY_SPACE, TTRUE);
	Frame();
	EXPECT_EQ(m_oServices.Take(), WORLD);
	FinishFades(m_pController->Get());
	Frame();
	EXPECT_EQ(m_oServices.Take(), With({"stopsequence"}));
	EXPECT_EQ(RunningFade(m_pController->Get()), "fadeout 1.0");
	EXPECT_EQ(m_pState->GetStage(), AFlythroughState::STAGE_FadingOut);
}

// The fly-through plays on the camera manager's scripted camera and hands back to the follow
// camera, each alone active.
class AFlythroughStateCameraTest : public AFlythroughStateTest
{
protected:
	void SetUp() override
	{
		// Made before the base SetUp, because that pushes the state, which switches cameras on
		// entry.
		m_pCameras = new ACameraManager;
		m_pFollow = m_pCameras->CreateCamera(ACamera::CT_FOLLOW);
		m_pCameras->SetCurrentCamera(m_pFollow, TTRUE);
		AFlythroughStateTest::SetUp();
	}
	void TearDown() override
	{
		// The base deletes the controller first, while the cameras still exist.
		AFlythroughStateTest::TearDown();
		delete m_pCameras;
	}

	ACameraManager* m_pCameras = nullptr;
	ACamera* m_pFollow = nullptr;
};

TEST_F(AFlythroughStateCameraTest, PlaysOnTheScriptedCameraAndHandsBackToTheFollowCamera)
{
	EXPECT_EQ(m_pCameras->GetCurrentCamera(), m_pCameras->GetCameraInSlot(1));
	EXPECT_EQ(m_pCameras->GetCurrentCameraType(), ACamera::CT_SCRIPTED);
	EXPECT_EQ(m_pCameras->GetNumActiveCameras(), 1);
	(*m_pController)->ResetToBase();
	EXPECT_EQ(m_pCameras->GetCurrentCamera(), m_pFollow);
	EXPECT_TRUE(m_pFollow->IsActive());
	EXPECT_EQ(m_pCameras->GetNumActiveCameras(), 1);
}

} // namespace
} // namespace VarenTest
