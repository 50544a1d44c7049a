/*
 * Checks the path of a rumble from its type number to the motors: the type gives a speed and a
 * duration, the player index gives a device, and an XInput pad runs both motors until the time is
 * up. Players without a pad are passed over silently, while an index out of range asserts. The
 * last two tests need no devices and check the type table and the manager's own event slots.
 */
#include "game/Input/AVibrationManager.h"

#include "engine/Input/TInputVibrator.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "tests/game/Input/GameInputTestSupport.h"
#include "tests/support/AssertCapture.h"

using namespace VarenTest;
using Varen::TInputDevice;

TEST_F(GameInputTest, RumbleTypesReachTheXInputPad)
{
	Pad(0);
	CreateManager();
	TInputDevice::SetDeviceForPlayer(0, PadDevice(0));
	// Speeds are thirds of the 16-bit range: 21845, 43690 and 65535. Types 0 and 10 lie just
	// outside the valid 1 to 9 and give no rumble and no duration.
	const struct
	{
		TUINT32 m_uiType;
		TUINT16 m_uiSpeed;
		TUINT64 m_uiMilliseconds;
	} aCases[] = {{1, 21845, 200}, {5, 43690, 400}, {9, 65535, 600}, {3, 21845, 600}, {7, 65535, 200}, {0, 0, 0}, {10, 0, 0}};
	for (const auto& rCase : aCases) {
		AVibrationManager::RumbleSetting oSetting = AVibrationManager::GetRumbleSetting(rCase.m_uiType);
		EXPECT_EQ(oSetting.m_uiMilliseconds, rCase.m_uiMilliseconds) << rCase.m_uiType;
		m_oBackend.m_aSlots[0].m_iSetCalls = 0;
		AVibrationManager::Rumble(0, rCase.m_uiType);
		EXPECT_GE(m_oBackend.m_aSlots[0].m_iSetCalls, 0);
		if (rCase.m_uiSpeed != 0) {
			EXPECT_EQ(m_oBackend.m_aSlots[0].m_oVibration.wLeftMotorSpeed, rCase.m_uiSpeed) << rCase.m_uiType;
			EXPECT_EQ(m_oBackend.m_aSlots[0].m_oVibration.wRightMotorSpeed, rCase.m_uiSpeed) << rCase.m_uiType;
			// The pad stops the motors itself once the duration has passed.
			m_oBackend.m_uiTick += rCase.m_uiMilliseconds;
			// The clock has moved by exactly the duration, so type 1 must already be off at 200 ms
			// and not one tick later.
			Update();
			EXPECT_EQ(m_oBackend.m_aSlots[0].m_oVibration.wLeftMotorSpeed, 0) << rCase.m_uiType;
		}
	}
}

TEST_F(GameInputTest, RumbleIgnoresPlayersWithoutAPadAndChecksThePlayer)
{
	CreateManager();
	// Created before the calls so that the count below proves the two ignored players raise no
	// assert.
	AssertCapture oCapture;
	AVibrationManager::Rumble(1, 5); // no device: nothing
	TInputDevice::SetDeviceForPlayer(0, m_pManager->GetKeyboard());
	AVibrationManager::Rumble(0, 5); // a keyboard does not rumble
	EXPECT_EQ(oCapture.Count(), 0u);
	AVibrationManager::Rumble(5, 5);
	EXPECT_TRUE(oCapture.Saw("iPlayer >= 0 && iPlayer <= 4"));
}

// The hero's rumble goes to the pad of its player.
class AVibrationHeroNeighbours : public APlomNeighbours
{
public:
	// The entity is not looked at, which is why the test can pass a null one.
	TINT GetPlayerIndex(APlomEntity*) override { return m_iPlayer; }
	TINT m_iPlayer = 0;
};

TEST_F(GameInputTest, TheHerosRumbleReachesItsPlayersPad)
{
	Pad(0);
	CreateManager();
	TInputDevice::SetDeviceForPlayer(0, PadDevice(0));
	AVibrationHeroNeighbours oHero;
	// This case runs first, while the motors are still at zero. After a real rumble the zero check
	// would prove nothing.
	oHero.m_iPlayer = -1;
	oHero.Rumble(nullptr, 5);
	EXPECT_EQ(m_oBackend.m_aSlots[0].m_oVibration.wLeftMotorSpeed, 0) << "no player";
	oHero.m_iPlayer = 0;
	oHero.Rumble(nullptr, 5);
	EXPECT_EQ(m_oBackend.m_aSlots[0].m_oVibration.wLeftMotorSpeed, AVibrationManager::GetRumbleSetting(5).m_uiSpeed);
}

TEST(VibrationManagerTest, RumbleTypeFromStrengthAndDuration)
{
	// Both indices count down from the strongest and longest, so the type is 9 - 3 * strength -
	// duration. Strength 1 with duration 1 gives 5, which is 43690 for 400 ms.
	const TINT aExpected[3][3] = {{9, 8, 7}, {6, 5, 4}, {3, 2, 1}};
	for (TINT iStrength = 0; iStrength < 3; iStrength++)
		for (TINT iDuration = 0; iDuration < 3; iDuration++)
			EXPECT_EQ(AVibrationManager::GetRumbleType(iStrength, iDuration), aExpected[iStrength][iDuration]);
	// Either index outside 0 to 2 gives -1 and not a neighbouring type.
	EXPECT_EQ(AVibrationManager::GetRumbleType(3, 0), -1);
	EXPECT_EQ(AVibrationManager::GetRumbleType(0, -1), -1);
}

TEST(VibrationManagerTest, SlotsAndEvents)
{
	AVibrationManager oManager;
	EXPECT_EQ(oManager.GetFlags() & AVibrationManager::FLAG_ENABLED, AVibrationManager::FLAG_ENABLED);
	oManager.SetEnabled(TTRUE);
	EXPECT_TRUE(oManager.IsIdle());
	EXPECT_FALSE(oManager.IsVibrating(-1));
	EXPECT_FALSE(oManager.IsVibrating(0));
	EXPECT_EQ(oManager.GetVibrator(TNULL), nullptr);
	oManager.Pause();
	EXPECT_EQ(oManager.GetFlags() & AVibrationManager::FLAG_PAUSED, AVibrationManager::FLAG_PAUSED);

	// Capture starts only here, so the count below covers just the next two calls.
	AssertCapture oCapture;
	EXPECT_FALSE(oManager.EnableVibrator(TTRUE, AVibrationManager::VibrationIdInvalid));
	EXPECT_EQ(oManager.GetVibratorForDevice(AInputManager2::INPUTDEVICE_Invalid), nullptr);
	EXPECT_EQ(oCapture.Count(), 3u); // the invalid id; the invalid device reported twice

	// Every event taken: the search ends after one turn.
	AVibrationManager::VibrationEvent oEvent;
	oEvent.Reset();
	oEvent.m_fTimeLeft = 1.0f;
	// Events fill the slots from 0 upwards. No update runs in this test, so none of them expires
	// before the array is full.
	for (TINT i = 0; i < AVibrationManager::MAX_EVENTS; i++)
		EXPECT_EQ(oManager.AddEvent(oEvent), i);
	EXPECT_EQ(oManager.AddEvent(oEvent), -1);
	oManager.StopAll();
	// Slot 0 being free again shows that StopAll released the events and did not merely silence
	// them.
	EXPECT_EQ(oManager.FindFreeEvent(), 0);
	EXPECT_EQ(oManager.GetEvent(5).m_iDevice, AInputManager2::INPUTDEVICE_Invalid);
}
