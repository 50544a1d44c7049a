/*
 * Drives a camera manager through its public calls and checks which slots are active, which camera
 * is current and what the cameras were told to do. The plain fixture works on cameras the manager
 * makes itself. The frame fixture swaps in recording cameras that write their callbacks to a
 * shared trace, so that order can be compared as a list of strings. The manager registers itself
 * as a singleton and adds console commands, so the tests keep one manager alive at a time. It has
 * to be activated before an update reaches its cameras.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Cameras/ACameraManager.h"
#include "game/Cameras/AFreeCamera.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/Cameras/AScriptedCamera.h"
#include "game/Console/AConsoleState.h"
#include "game/GameInterface/AInGameState.h"
#include "tests/game/GameInterface/AGameStateServicesTestSupport.h"
#include "tests/support/AssertCapture.h"

// Puts a test's own camera into a slot, in place of what the manager made there.
class ACameraManagerTestAccess
{
public:
	// The manager keeps its active count apart from the flags in the cameras, so a swap has to
	// correct it on both sides: an active camera leaving takes one off, an active one arriving
	// adds one. Otherwise a later comparison of count and flags would fail for reasons unrelated
	// to the call under test. A null camera just empties the slot.
	static void Replace(ACameraManager& a_rManager, TINT a_iSlot, ACamera* a_pCamera)
	{
		ACamera*& rpSlot = a_rManager.m_apCameras[a_iSlot];
		if (rpSlot != TNULL) {
			if (rpSlot->IsActive()) a_rManager.m_iNumActiveCameras--;
			rpSlot->Delete();
		}
		rpSlot = a_pCamera;
		if (a_pCamera != TNULL && a_pCamera->IsActive()) a_rManager.m_iNumActiveCameras++;
	}
};

namespace CameraTest {
namespace {

using Varen::TMatrix44;
using Varen::TVector4;
using Trace = std::vector<std::string>;

// Shakes that nothing runs leave the identity: a camera's shake starts as this marker so that
// the test sees whether the shake was applied yet.
const TMatrix44 SHAKE_MARKER(2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);

// Notes each update with its slot, and whether any shake had already been applied then.
class RecordingCamera : public ACamera
{
public:
	RecordingCamera(CAMTYPE a_eType, TINT a_iSlot, Trace* a_pTrace) : ACamera(a_eType), m_iSlot(a_iSlot), m_pTrace(a_pTrace)
	{
		SetShakeMatrix(SHAKE_MARKER);
	}
	void OnUpdate(TFLOAT a_fDeltaTime) override
	{
		// The marker is gone once a shake pass has reached the camera, so a first frame gives
		// "update 5 0.500000" and a later one "update 5 shaken 0.500000". std::to_string prints
		// six decimals, which is why the expected traces carry them.
		m_pTrace->push_back("update " + std::to_string(m_iSlot) + (GetMatrix().m_mShake == SHAKE_MARKER ? "" : " shaken") +
		                    " " + std::to_string(a_fDeltaTime));
	}
	void OnActivate() override { m_pTrace->push_back("activate " + std::to_string(m_iSlot)); }
	void OnDeactivate() override { m_pTrace->push_back("deactivate " + std::to_string(m_iSlot)); }
	void OnRemove() override { m_pTrace->push_back("remove " + std::to_string(m_iSlot)); }

private:
	TINT m_iSlot;
	Trace* m_pTrace;
};

// An in-game state reduced to its pause flag.
class PausableInGameState : public AInGameState
{
public:
	void OnInsertion() override {}
	void OnRemoval() override {}
	void OnActivate() override {}
	void OnDeactivate() override {}
};

// Recounts from the cameras' own flags, as an independent value to hold against the manager's
// running counter.
TINT CountActiveSlots(const ACameraManager& a_rManager)
{
	TINT iCount = 0;
	for (TINT i = 0; i < ACameraManager::MAX_CAMERA; i++) {
		const ACamera* pCamera = a_rManager.GetCameraInSlot(i);
		if (pCamera != TNULL && pCamera->IsActive()) iCount++;
	}
	return iCount;
}

// An active slot gives its number and a space, in slot order: slots 0 and 2 give "0 2 ", and no
// active slot gives an empty string. The trailing space belongs to the expected texts.
std::string ActiveSlots(const ACameraManager& a_rManager)
{
	std::string strSlots;
	for (TINT i = 0; i < ACameraManager::MAX_CAMERA; i++) {
		const ACamera* pCamera = a_rManager.GetCameraInSlot(i);
		if (pCamera != TNULL && pCamera->IsActive()) strSlots += std::to_string(i) + " ";
	}
	return strSlots;
}

class ACameraManagerTest : public testing::Test
{
protected:
	// Googletest builds the fixture anew for every test, so a test starts with slots 0 and 1 just
	// filled and the first camera it creates lands in slot 2.
	ACameraManager m_oManager;
};

TEST_F(ACameraManagerTest, StartsWithTheFreeCameraCurrentAndDisabled)
{
	ASSERT_NE(m_oManager.GetCameraInSlot(0), nullptr);
	ASSERT_NE(m_oManager.GetCameraInSlot(1), nullptr);
	EXPECT_TRUE(m_oManager.GetCameraInSlot(0)->IsA(&TGetClass(AFreeCamera)));
	EXPECT_TRUE(m_oManager.GetCameraInSlot(1)->IsA(&TGetClass(AScriptedCamera)));
	EXPECT_EQ(m_oManager.GetCameraInSlot(2), nullptr);
	// Being current and being active are separate: the free camera is current from the start, yet
	// its flag is off and the count is 0.
	EXPECT_EQ(m_oManager.GetCurrentCamera(), m_oManager.GetCameraInSlot(0));
	EXPECT_EQ(m_oManager.GetCurrentCameraType(), ACamera::CT_FREE);
	EXPECT_EQ(m_oManager.GetNumActiveCameras(), 0);
	EXPECT_FALSE(m_oManager.GetCameraInSlot(0)->IsActive());
	EXPECT_FALSE(m_oManager.IsEnabled());
	EXPECT_EQ(ACameraManager::GetSingleton(), &m_oManager);
	EXPECT_NE(AConsoleState::FindCommand("camera_free_cam"), nullptr);
	EXPECT_NE(AConsoleState::FindCommand("camera_follow_cam"), nullptr);
	EXPECT_EQ(APlomFollowCamera::GetPosTypeParams(0).m_fMaxSpeed, 500.0f);
}

TEST(ACameraManager, DestructionForgetsTheSingletonAndTheCommands)
{
	// Runs without the fixture, whose own manager would otherwise exist at the same time and blur
	// whose singleton and commands are looked at.
	delete new ACameraManager;
	EXPECT_EQ(ACameraManager::GetSingleton(), nullptr);
	EXPECT_EQ(AConsoleState::FindCommand("camera_free_cam"), nullptr);
	EXPECT_EQ(AConsoleState::FindCommand("camera_follow_cam"), nullptr);
}

class ACameraManagerFrameTest : public ACameraManagerTest
{
protected:
	// Slots 0, 1, 5 and 13: free, scripted, follow and keyframe recording cameras; 0, 5 and 13
	// active, 1 not.
	void SetUp() override
	{
		const ACamera::CAMTYPE aeTypes[] = {ACamera::CT_FREE, ACamera::CT_SCRIPTED, ACamera::CT_FOLLOW, ACamera::CT_KEYFRAME};
		const TINT aiSlots[] = {0, 1, 5, 13};
		for (TINT i = 0; i < 4; i++) {
			m_apCameras[i] = new RecordingCamera(aeTypes[i], aiSlots[i], &m_vecTrace);
			// The swap comes first and the activation after it, so that the count rises through
			// the manager's own call. The manager is not enabled yet, so SetCameraActive sets the
			// flag without calling OnActivate, and the trace is still empty when a test begins.
			ACameraManagerTestAccess::Replace(m_oManager, aiSlots[i], m_apCameras[i]);
			if (i != 1) m_oManager.SetCameraActive(m_apCameras[i], TTRUE);
		}
	}

	// The index is not the slot: index 2 is slot 5 and index 3 is slot 13. The gaps make the
	// manager walk over empty slots.
	RecordingCamera* m_apCameras[4] = {};
	Trace m_vecTrace;
};

TEST_F(ACameraManagerFrameTest, UpdatesActiveCamerasFromTheLastSlotThenAppliesTheShakes)
{
	m_oManager.Update(0.5f);
	EXPECT_TRUE(m_vecTrace.empty()) << "disabled until activated";

	m_oManager.Activate();
	// Activation goes up through the slots, whereas the update below goes down. Slot 1 is missing
	// because its flag is off.
	EXPECT_EQ(m_vecTrace, (Trace{"activate 0", "activate 5", "activate 13"}));
	m_vecTrace.clear();
	m_oManager.Update(0.5f);
	// No camera is shaken before every camera has updated.
	EXPECT_EQ(m_vecTrace, (Trace{"update 13 0.500000", "update 5 0.500000", "update 0 0.500000"}));
	// No shake is running, but the identity in place of the marker shows that the shake pass wrote
	// the matrix.
	for (TINT i : {0, 2, 3}) EXPECT_EQ(m_apCameras[i]->GetMatrix().m_mShake, TMatrix44::IDENTITY) << i;
	EXPECT_EQ(m_apCameras[1]->GetMatrix().m_mShake, SHAKE_MARKER) << "an inactive camera is not shaken";

	m_vecTrace.clear();
	m_oManager.Deactivate();
	// This update must add no entry, so the trace ends with the deactivations.
	m_oManager.Update(0.5f);
	EXPECT_EQ(m_vecTrace, (Trace{"deactivate 0", "deactivate 5", "deactivate 13"}));
}

TEST_F(ACameraManagerFrameTest, APausedGameMovesOnlyTheFollowCamerasButShakesAll)
{
	VarenTest::ControllerScope oController;
	PausableInGameState* pState = new PausableInGameState;
	ASSERT_TRUE(oController->PushState(pState));
	// Nothing about the pause is passed to Update; the manager has to find it through the state on
	// the controller.
	pState->SetPaused(TTRUE);
	m_oManager.Activate();
	m_vecTrace.clear();

	m_oManager.Update(0.25f);
	EXPECT_EQ(m_vecTrace, (Trace{"update 5 0.250000"}));
	// The shake pass takes no notice of the pause: slots 0 and 13 have lost their markers although
	// they were not updated.
	for (TINT i : {0, 2, 3}) EXPECT_EQ(m_apCameras[i]->GetMatrix().m_mShake, TMatrix44::IDENTITY) << i;

	pState->SetPaused(TFALSE);
	m_vecTrace.clear();
	m_oManager.Update(0.25f);
	// Just the number of entries is compared, because the paused frame already replaced the
	// markers and the texts now contain "shaken".
	EXPECT_EQ(m_vecTrace.size(), 3u);
}

// A table of operation sequences: after each step the count equals the active slots.
TEST(ACameraManager, TheActiveCountFollowsEveryOperation)
{
	// The KEEP operations pass false as the last argument of SetCurrentCamera and leave the other
	// cameras active. Their counterparts pass true, which makes the chosen camera the only active
	// one.
	enum OP { CREATE, DESTROY, ACTIVATE, DEACTIVATE, ACTIVATE_SLOT, CURRENT_TYPE, CURRENT_TYPE_KEEP, CURRENT_PTR, CURRENT_PTR_KEEP };
	struct Step
	{
		OP m_eOp;
		TINT m_iArg; // a camera type for CREATE and the CURRENT_TYPEs, else a slot
		const char* m_szActive;
	};
	struct Case
	{
		const char* m_szName;
		std::vector<Step> m_vecSteps;
	};
	// In the first case the two follow cameras take slots 2 and 3. Choosing the first gives "2 ",
	// activating slot 3 gives "2 3 ", switching to the free camera turns both off and leaves "0 ",
	// and the KEEP switch back to the first follow camera adds it to give "0 2 ". Slot 9 in the
	// second case is empty, so activating it must change nothing.
	const Case aCases[] = {
	    {"switching between two follow cameras",
	     {{CREATE, ACamera::CT_FOLLOW, ""}, {CREATE, ACamera::CT_FOLLOW, ""}, {CURRENT_TYPE, ACamera::CT_FOLLOW, "2 "},
	      {ACTIVATE_SLOT, 3, "2 3 "}, {CURRENT_TYPE, ACamera::CT_FREE, "0 "}, {CURRENT_TYPE_KEEP, ACamera::CT_FOLLOW, "0 2 "}}},
	    {"activating twice counts once",
	     {{ACTIVATE, 1, "1 "}, {ACTIVATE, 1, "1 "}, {DEACTIVATE, 1, ""}, {DEACTIVATE, 1, ""}, {ACTIVATE_SLOT, 0, "0 "},
	      {ACTIVATE_SLOT, 9, "0 "}}},
	    {"destroying active cameras",
	     {{CREATE, ACamera::CT_KEYFRAME, ""}, {CURRENT_PTR_KEEP, 2, "2 "}, {ACTIVATE, 1, "1 2 "}, {DESTROY, 1, "2 "},
	      {DESTROY, 2, "0 "}, {DESTROY, 0, ""}}},
	    {"a slot freed and taken again",
	     {{CREATE, ACamera::CT_BASE, ""}, {ACTIVATE, 2, "2 "}, {DESTROY, 2, ""}, {CREATE, ACamera::CT_FOLLOW, ""},
	      {CURRENT_PTR, 2, "2 "}}},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// A new manager for each case brings the slots back to their starting state, on which the
		// slot numbers in the table depend.
		ACameraManager oManager;
		for (size_t i = 0; i < rCase.m_vecSteps.size(); i++) {
			const Step& rStep = rCase.m_vecSteps[i];
			// The argument is read both as a slot and as a type before the switch; an operation
			// then uses the reading that applies to it.
			ACamera* pSlot = oManager.GetCameraInSlot(rStep.m_iArg);
			const ACamera::CAMTYPE eType = ACamera::CAMTYPE(rStep.m_iArg);
			switch (rStep.m_eOp) {
			case CREATE: ASSERT_NE(oManager.CreateCamera(eType), nullptr); break;
			case DESTROY: oManager.DestroyCamera(pSlot); break;
			case ACTIVATE: oManager.SetCameraActive(pSlot, TTRUE); break;
			case DEACTIVATE: oManager.SetCameraActive(pSlot, TFALSE); break;
			case ACTIVATE_SLOT: oManager.SetCameraActive(rStep.m_iArg, TTRUE); break;
			case CURRENT_TYPE: oManager.SetCurrentCamera(eType, 0, TTRUE); break;
			case CURRENT_TYPE_KEEP: oManager.SetCurrentCamera(eType, 0, TFALSE); break;
			case CURRENT_PTR: oManager.SetCurrentCamera(pSlot, TTRUE); break;
			case CURRENT_PTR_KEEP: oManager.SetCurrentCamera(pSlot, TFALSE); break;
			}
			EXPECT_EQ(ActiveSlots(oManager), rStep.m_szActive) << "step " << i;
			// The line before checks that the right cameras are active, this one that the counter
			// agrees with them. Either could go wrong alone, for example when a second activation
			// is counted twice.
			EXPECT_EQ(oManager.GetNumActiveCameras(), CountActiveSlots(oManager)) << "step " << i;
		}
	}
}

TEST_F(ACameraManagerFrameTest, DestroyingTheCurrentCameraHandsOverToTheFreeCamera)
{
	// False leaves slots 0 and 13 active, so three cameras are active when the current one is
	// destroyed.
	m_oManager.SetCurrentCamera(m_apCameras[2], TFALSE);
	m_oManager.DestroyCamera(m_apCameras[2]);
	EXPECT_EQ(m_vecTrace, (Trace{"remove 5"}));
	EXPECT_EQ(m_oManager.GetCameraInSlot(5), nullptr);
	EXPECT_EQ(m_oManager.GetCurrentCamera(), m_apCameras[0]);
	// The handover is exclusive: it switches slot 13 off as well, which takes the count from 3 to
	// 1.
	EXPECT_EQ(ActiveSlots(m_oManager), "0 ");
	EXPECT_EQ(m_oManager.GetNumActiveCameras(), 1);

	// A camera in no slot is left alone; destroying another camera keeps the current one.
	RecordingCamera oStray(ACamera::CT_FOLLOW, 99, &m_vecTrace);
	// Had the manager treated the stray as its own, "remove 99" would show up in the trace.
	m_oManager.DestroyCamera(&oStray);
	m_oManager.DestroyCamera(m_apCameras[3]);
	EXPECT_EQ(m_vecTrace, (Trace{"remove 5", "remove 13"}));
	EXPECT_EQ(m_oManager.GetCurrentCamera(), m_apCameras[0]);
}

TEST_F(ACameraManagerTest, CreationFailsWhenTheSlotsAreFullOrTheTypeIsUnknown)
{
	// Slots 2 to 13 take twelve cameras, which together with the manager's own two fills all 14.
	for (TINT i = 2; i < ACameraManager::MAX_CAMERA; i++) ASSERT_NE(m_oManager.CreateCamera(ACamera::CT_KEYFRAME), nullptr);
	EXPECT_EQ(m_oManager.CreateCamera(ACamera::CT_FOLLOW), nullptr) << "a 15th camera";
	// A slot must be free for the next two calls, or they would return null for want of room and
	// prove nothing about the type.
	m_oManager.DestroyCamera(m_oManager.GetCameraInSlot(7));
	EXPECT_EQ(m_oManager.CreateCamera(ACamera::CAMTYPE(7)), nullptr);
	EXPECT_EQ(m_oManager.CreateCamera(ACamera::CT_TYPECOUNT), nullptr);
	EXPECT_EQ(m_oManager.GetCameraInSlot(7), nullptr);
	ACamera* pFollow = m_oManager.CreateCamera(ACamera::CT_FOLLOW);
	EXPECT_EQ(m_oManager.GetCameraInSlot(7), pFollow);
	EXPECT_TRUE(pFollow->IsA(&TGetClass(APlomFollowCamera)));
	EXPECT_FALSE(pFollow->IsActive());
}

TEST_F(ACameraManagerTest, CamerasAreCountedByType)
{
	// The four new cameras fill slots 2 to 5 as follow, keyframe, keyframe, follow. The index
	// given to GetCamera counts matches of the type, so follow camera 1 is in slot 5.
	ACamera* pFollowA = m_oManager.CreateCamera(ACamera::CT_FOLLOW);
	m_oManager.CreateCamera(ACamera::CT_KEYFRAME);
	m_oManager.CreateCamera(ACamera::CT_KEYFRAME);
	ACamera* pFollowB = m_oManager.CreateCamera(ACamera::CT_FOLLOW);
	ASSERT_EQ(m_oManager.GetCameraInSlot(5), pFollowB);
	EXPECT_EQ(m_oManager.GetCamera(ACamera::CT_FOLLOW, 0), pFollowA);
	EXPECT_EQ(m_oManager.GetCamera(ACamera::CT_FOLLOW, 1), pFollowB);
	EXPECT_EQ(m_oManager.GetCamera(ACamera::CT_FOLLOW, 2), nullptr);
	EXPECT_EQ(m_oManager.GetCamera(ACamera::CT_FREE, 0), m_oManager.GetCameraInSlot(0));
	{
		VarenTest::AssertCapture oAsserts;
		EXPECT_EQ(m_oManager.GetCamera(ACamera::CAMTYPE(9), 0), nullptr);
		EXPECT_EQ(m_oManager.GetCamera(ACamera::CT_FOLLOW, -1), nullptr);
		// One assertion comes from the unknown type and one from the negative index.
		EXPECT_EQ(oAsserts.Count(), 2u);
	}
	EXPECT_EQ(m_oManager.FindCamera(ACamera::CT_FOLLOW, 20), nullptr);
}

TEST_F(ACameraManagerTest, ASwitchThatFindsNothingLeavesNoCurrentCamera)
{
	ACamera* pKeyFrame = m_oManager.CreateCamera(ACamera::CT_KEYFRAME);
	EXPECT_EQ(m_oManager.SetCurrentCamera(ACamera::CT_KEYFRAME, 0, TTRUE), pKeyFrame);
	// Slot 2 has the one keyframe camera, so index 1 misses. A miss clears the current camera
	// instead of keeping the old one, and 255 is the type reported while there is none.
	EXPECT_EQ(m_oManager.SetCurrentCamera(ACamera::CT_KEYFRAME, 1, TFALSE), nullptr);
	EXPECT_EQ(m_oManager.GetCurrentCamera(), nullptr);
	EXPECT_EQ(m_oManager.GetCurrentCameraType(), 255);
	EXPECT_EQ(ActiveSlots(m_oManager), "2 ") << "the flags stay as they were";

	m_oManager.SetCurrentCamera(pKeyFrame, TTRUE);
	ACamera oStray;
	// A pointer that is in no slot counts as a miss in the same way.
	m_oManager.SetCurrentCamera(&oStray, TFALSE);
	EXPECT_EQ(m_oManager.GetCurrentCamera(), nullptr);
	EXPECT_EQ(ActiveSlots(m_oManager), "2 ");
}

TEST_F(ACameraManagerTest, FreeCamCommandTakesOverTheFollowCamerasView)
{
	ACamera* pFollow = m_oManager.CreateCamera(ACamera::CT_FOLLOW);
	m_oManager.CreateCamera(ACamera::CT_FOLLOW);
	pFollow->SetPositionAndTarget(TVector4(10.0f, -30.0f, 5.0f, 1.0f), TVector4(12.0f, 0.0f, 40.0f, 1.0f));
	m_oManager.SetCurrentCamera(pFollow, TTRUE);
	// With a second follow camera active, the command has to switch off more than the camera it
	// takes over from.
	m_oManager.SetCameraActive(3, TTRUE);

	AConsoleState::Execute(Varen::TString8("camera_free_cam"));
	ACamera* pFree = m_oManager.GetCameraInSlot(0);
	EXPECT_EQ(m_oManager.GetCurrentCamera(), pFree);
	EXPECT_EQ(pFree->GetMatrix().m_mTransform, pFollow->GetMatrix().m_mTransform);
	EXPECT_EQ(ActiveSlots(m_oManager), "0 ");

	// Picks the first follow camera, and slot 3 stays off although it was active before the free
	// camera took over.
	AConsoleState::Execute(Varen::TString8("camera_follow_cam"));
	EXPECT_EQ(m_oManager.GetCurrentCamera(), pFollow);
	EXPECT_EQ(ActiveSlots(m_oManager), "2 ");
	EXPECT_EQ(m_oManager.GetNumActiveCameras(), 1);
}

TEST_F(ACameraManagerTest, FreeCamCommandWithoutACurrentCameraKeepsTheFreeCamerasView)
{
	ACamera* pFree = m_oManager.GetCameraInSlot(0);
	pFree->SetPositionAndTarget(TVector4(1.0f, 2.0f, 3.0f, 1.0f), TVector4(1.0f, 2.0f, 30.0f, 1.0f));
	// Kept as a copy, so that a change made by the command cannot alter the expected value as
	// well.
	const TMatrix44 mView = pFree->GetMatrix().m_mTransform;
	// No follow camera exists, so this misses and leaves the manager without a current camera, and
	// the command without a view to copy.
	m_oManager.SetCurrentCamera(ACamera::CT_FOLLOW, 0, TFALSE);
	ASSERT_EQ(m_oManager.GetCurrentCamera(), nullptr);
	AConsoleState::Execute(Varen::TString8("camera_free_cam"));
	EXPECT_EQ(m_oManager.GetCurrentCamera(), pFree);
	EXPECT_EQ(pFree->GetMatrix().m_mTransform, mView);
}

// A released model instance leaves every follow camera's fade list.
TEST_F(ACameraManagerTest, AReleasedModelInstanceLeavesTheFollowCameras)
{
	APlomFollowCamera* apFollow[2] = {static_cast<APlomFollowCamera*>(m_oManager.CreateCamera(ACamera::CT_FOLLOW)),
	                                  static_cast<APlomFollowCamera*>(m_oManager.CreateCamera(ACamera::CT_FOLLOW))};
	// Addresses only: the list is never read through.
	int aiInstances[2] = {};
	AModelInstance2* pGone = reinterpret_cast<AModelInstance2*>(&aiInstances[0]);
	AModelInstance2* pKept = reinterpret_cast<AModelInstance2*>(&aiInstances[1]);
	for (APlomFollowCamera* pFollow : apFollow) {
		TINT iCount = 0;
		AModelInstance2** ppSlots = pFollow->GetAlphaInstances(iCount);
		ASSERT_EQ(iCount, APlomFollowCamera::MAX_ALPHA_INSTANCES);
		// The same address goes in twice with another one between, so the removal has to search
		// past its first match. It must also clear entries in place: pKept is expected at index 7
		// afterwards, not moved up.
		ppSlots[0] = pGone;
		ppSlots[7] = pKept;
		ppSlots[19] = pGone;
	}
	m_oManager.RemoveModelInstance(pGone);
	for (APlomFollowCamera* pFollow : apFollow) {
		TINT iCount = 0;
		AModelInstance2** ppSlots = pFollow->GetAlphaInstances(iCount);
		EXPECT_EQ(ppSlots[0], nullptr);
		EXPECT_EQ(ppSlots[7], pKept);
		EXPECT_EQ(ppSlots[19], nullptr);
	}
}

} // namespace
} // namespace CameraTest
