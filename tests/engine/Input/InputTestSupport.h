/*
 * Runs the input interface without real devices: a scripted back end stands in for the hardware,
 * and each event that the interface emits is copied into a list. A test calls CreateInterface
 * once, scripts the back end, runs Frame and then looks at the events of that frame. Since the
 * back end, the command line and several device settings are shared by the whole process, SetUp
 * resets them and TearDown puts back the previous back end and command line.
 */
#pragma once
// Shared fixture of the input tests: a scripted back end, an interface over it and a
// recorder of every input event thrown.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Input/TInputDXInterface.h"
#include "engine/Input/TInputDevice.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Input/TInputWiinDeviceController.h"
#include "engine/Varen/TEvent.h"
#include "engine/Varen/TUtil.h"
#include "platform/input/ScriptedInputBackend.h"
#include "platform/win32/Win32Debug.h"
#include "tests/support/LogCapture.h"

namespace VarenTest {

// A copy of the values of one event, so that tests can look at them after the callback has
// returned. The source device is only pointed to and not owned.
struct RecordedEvent
{
	TINT m_iCode;
	TINT m_iType;
	TINT m_iAxes;
	TFLOAT m_afValues[2];
	TWCHAR m_wcText;
	Varen::TInputDevice* m_pSource;
};

class InputTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Saved before it is replaced, so that TearDown can restore it.
		m_strSavedCommandLine = Win32::GetCommandLineA();
		SetCommandLine("game");
		// Set before any interface exists, so that a test's interface works with the scripted
		// devices from the start.
		m_pPrevious = Input::SetBackend(&m_oBackend);
		// These calls are static and act on state that outlives a single test. Saving right after
		// the reset leaves no earlier assignment to be restored later.
		Varen::TInputDevice::ResetPlayerDevices();
		Varen::TInputDevice::SavePlayerDevices();
		Varen::TInputDevice::RestorePlayerDevices();
		Varen::TInputDevice::SetAssignmentLocked(TFALSE);
		Varen::TInputDevice::SetActiveDeviceType(Varen::TInputDevice::Gamepad_KeyboardMouse);
		Varen::TInputDXInterface::ForgetKnownInstances();
		Varen::TInputDeviceKeyboard::ResetDevKeys();
		Varen::TInputWiinDeviceController::ResetAutoPress();
	}

	void TearDown() override
	{
		// A test may run without an interface. If there is one, the listener lets go of its
		// emitter before the interface is deleted, and the back end is exchanged only after that.
		if (m_pInterface != TNULL) {
			m_oListener.Disconnect();
			delete m_pInterface;
		}
		Input::SetBackend(m_pPrevious);
		Varen::TInputDeviceKeyboard::ResetDevKeys();
		SetCommandLine(m_strSavedCommandLine.c_str());
	}

	static void SetCommandLine(const char* a_szLine)
	{
		// Static, so that the characters handed on below stay alive after the function returns.
		// The whole line is passed as a single argument.
		static std::string s_strLine;
		s_strLine = a_szLine;
		const char* aArgs[] = {s_strLine.c_str()};
		Win32::SetCommandLine(1, aArgs);
	}

	Varen::TInputDXInterface& CreateInterface()
	{
		m_pInterface = new Varen::TInputDXInterface;
		// Connected before Initialise, so that events thrown during start-up are recorded as well.
		m_oListener.Connect(m_pInterface->GetInputEventEmitter(), this, &InputTest::Record, 0);
		EXPECT_TRUE(m_pInterface->Initialise());
		return *m_pInterface;
	}

	// One frame as the game runs it.
	TINT Frame(TFLOAT a_fDeltaTime = 1.0f / 60.0f)
	{
		// Needs CreateInterface first. The list is emptied here, so afterwards it holds the events
		// of this frame only.
		m_oEvents.clear();
		m_pInterface->AcquireAll();
		return m_pInterface->ProcessEvents(a_fDeltaTime);
	}

	// Returns copies in the order of arrival, which stay usable after the next Frame empties the
	// list.
	std::vector<RecordedEvent> EventsOf(TINT a_iCode) const
	{
		std::vector<RecordedEvent> oResult;
		for (const RecordedEvent& rEvent : m_oEvents)
			if (rEvent.m_iCode == a_iCode)
				oResult.push_back(rEvent);
		return oResult;
	}

	// A static function, as the listener calls it with plain pointers; the fixture passed to
	// Connect comes back as a_pCaller.
	static TBOOL Record(void* a_pCaller, void*, void* a_pData)
	{
		auto* pEvent = static_cast<Varen::TInputInterface::InputEvent*>(a_pData);
		// Only the first character of the event's text is kept. Both axis values start at 0 and
		// stay so for axes that the event does not have.
		RecordedEvent oRecord = {pEvent->GetCode(), pEvent->GetEventType(), pEvent->GetAxisCount(), {0, 0},
		                         pEvent->GetString()[0], pEvent->GetSource()};
		for (TINT i = 0; i < pEvent->GetAxisCount(); i++)
			oRecord.m_afValues[i] = pEvent->GetMagnitudeFloat(i);
		static_cast<InputTest*>(a_pCaller)->m_oEvents.push_back(oRecord);
		return TTRUE;
	}

	TBOOL LogHas(const char* a_szText) const { return m_oLog.Saw(a_szText); }

	Input::ScriptedInputBackend m_oBackend;
	// Owned by the fixture and deleted in TearDown; null until CreateInterface is called.
	Varen::TInputDXInterface* m_pInterface = TNULL;
	Varen::TEventListener m_oListener;
	std::vector<RecordedEvent> m_oEvents;
	LogCapture m_oLog;

private:
	Input::InputBackend* m_pPrevious = TNULL;
	std::string m_strSavedCommandLine;
};

} // namespace VarenTest
