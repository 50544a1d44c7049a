#pragma once
// The program booted on the sample data set, written into a working folder of the test's own:
// the application runs frame by frame at the game's frame time, and shutting it down undoes
// what the run set up in the process. The screenshots a case saves there are kept in
// "sample_shots/<suite>.<case>" of the folder the test program started in. The sound system plays into the audio kit's null output,
// whose clock each frame moves on by the frame's time: what plays is captured and traced.

#include <string>

#include "engine/Varen/TString16.h"
#include "engine/Varen/TString8.h"
#include "game/App/AApplication.h"
#include "tests/engine/Core/TempWorkingFolder.h"
#include "tests/game/Input/GameInputTestSupport.h"

class AGameState;

namespace VarenTest {

// The path of a program built beside this test program.
std::string BuiltProgram(const char* a_szName);

class SampleApplicationTest : public GameInputTest
{
protected:
	// One frame a little longer than a physics step: every frame of play takes one step.
	static constexpr TFLOAT FRAME = 1.0f / 60.0f + 1e-6f;
	// The frame clock's step: FRAME on every clock that reads the performance counter.
	static constexpr TINT64 FRAME_NANOSECONDS = TINT64(double(FRAME) * 1e9 + 0.5);
	static constexpr int MAX_FRAMES = 600;

	// Writes the sample data and boots.
	void SetUp() override;
	// A case that plays the engine's test bed boots on the test level table, which lists it.
	virtual bool PlaysTestBed() const { return false; }
	void TearDown() override;

	// A new run of the program.
	void Boot();
	// The run's end; nothing when no run is going.
	void ShutDown();

	AGameState* Current() const;

	// As the multiplayer menus leave the players: player 1 on the keyboard, each further player on
	// a pad of its own, connected. Without one, a player's missing controller puts its popup up.
	void JoinPadPlayers(TINT a_iNumPlayers);

	// One pass of the main loop: the system manager counts the frame, the application runs, then
	// the audio kit mixes the frame's time.
	virtual bool Frame();
	// Milliseconds the audio kit has mixed in this run.
	unsigned int KitClockMs() const { return m_uiKitMs; }

	// Frames until the condition holds; false when it never did.
	template <class F>
	bool FramesUntil(F a_fnDone)
	{
		for (int i = 0; i < MAX_FRAMES; i++) {
			if (a_fnDone()) return true;
			if (!Frame()) return false;
		}
		return a_fnDone();
	}

	TempWorkingFolder m_oFolder;
	AApplication* m_pApplication = nullptr;

private:
	void KeepShots() const;

	// Frame time summed since the boot, and the whole milliseconds of it the kit has mixed.
	double m_dFrameMs = 0.0;
	unsigned int m_uiKitMs = 0;
	Varen::TString8::DefaultAllocatorCB m_fnString8 = TNULL;
	Varen::TString16::DefaultAllocatorCB m_fnString16 = TNULL;
};

} // namespace VarenTest
