/*
 * Resets the static input state around each test, so that bindings, the setup file name and the
 * sleep function do not leak from one test to the next. A test sets keys and pads on the scripted
 * back end, and Update carries them into the manager. CreateManager must run before Update or
 * PadDevice, which use the manager pointer unchecked.
 */
#pragma once
// Fixture of the game input tests: the scripted input back end with a keyboard and a mouse,
// and the game's input manager over it (without its start-up pauses).

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/Input/TInputDXDeviceKeyboard.h"
#include "engine/Input/TInputDeviceController_XInput.h"
#include "game/Input/AInputManager2.h"
#include "game/Input/APlomInputMap.h"
#include "tests/engine/Input/InputTestSupport.h"
#include "tests/support/TempFileName.h"

namespace VarenTest {

class GameInputTest : public InputTest
{
protected:
	void SetUp() override
	{
		InputTest::SetUp();
		m_fnPreviousSleep = AInputManager2::SetSleepFunction([](TUINT32) {});
		AInputManager2::SetPlayerCountQuery(TNULL);
		APlomInputMap::InitBindingTables();
		// A name that should not exist keeps a real setup.ini in the working directory from
		// changing the bindings.
		APlomInputMap::SetSetupFileName("no-such-setup.ini");
		m_pKeys = &m_oBackend.AddKeyboard();
		m_pMouse = &m_oBackend.AddMouse();
	}

	void TearDown() override
	{
		// Null is fine here, for tests that made no manager or a derived fixture that has already
		// deleted it.
		delete m_pManager;
		AInputManager2::SetSleepFunction(m_fnPreviousSleep);
		AInputManager2::SetPlayerCountQuery(TNULL);
		APlomInputMap::InitBindingTables();
		APlomInputMap::SetSetupFileName("setup.ini");
		if (!m_strIniPath.empty())
			std::remove(m_strIniPath.c_str());
		InputTest::TearDown();
	}

	AInputManager2& CreateManager()
	{
		// Call this once per test, as TearDown deletes only the last manager.
		m_pManager = new AInputManager2;
		return *m_pManager;
	}

	void Update(TFLOAT a_fDeltaTime = 1.0f / 60.0f) { m_pManager->Update(a_fDeltaTime); }

	void Key(TINT a_iCode, TBOOL a_bDown)
	{
		m_pKeys->PushKey(TUINT32(Varen::TInputDXDeviceKeyboard::CodeToScanCode(a_iCode)), a_bDown);
	}

	Input::XINPUT_GAMEPAD& Pad(TINT a_iSlot)
	{
		// Asking for the pad also plugs it in. The reference is to the live state, so values
		// written stay until changed.
		m_oBackend.m_aSlots[a_iSlot].m_bConnected = TTRUE;
		return m_oBackend.m_aSlots[a_iSlot].m_oState.Gamepad;
	}

	Varen::TInputDeviceController_XInput* PadDevice(TINT a_iSlot)
	{
		return m_pManager->GetInterface()->GetDeviceByIndex<Varen::TInputDeviceController_XInput>(a_iSlot);
	}

	void WriteSetupFile(const char* a_szText)
	{
		m_strIniPath = UniqueTempFileName("gameinput_setup.ini");
		FILE* pFile = std::fopen(m_strIniPath.c_str(), "w");
		// A failed assert leaves only this helper, and the test itself goes on.
		ASSERT_NE(pFile, nullptr);
		std::fputs(a_szText, pFile);
		std::fclose(pFile);
		APlomInputMap::SetSetupFileName(m_strIniPath.c_str());
	}

	AInputManager2* m_pManager = TNULL;
	Input::ScriptedDevice* m_pKeys = TNULL;
	Input::ScriptedDevice* m_pMouse = TNULL;
	std::string m_strIniPath;

private:
	AInputManager2::t_SleepFunction m_fnPreviousSleep = TNULL;
};

} // namespace VarenTest
