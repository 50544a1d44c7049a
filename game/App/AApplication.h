#pragma once
// The game's one application object: reads the display settings, builds the services the
// game states stand on in a fixed order, runs the frame (time clamp and scaling, the pause
// that follows a loss of window focus, the managers, the current game state) and tears the
// services down again.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TApplication.h"
#include "engine/Varen/TString8.h"

class AGameStateController;
class ARenderer;
class EnSaveData;

class AApplication : public Varen::TApplication
{
public:
	// Seconds.
	static constexpr TFLOAT DEFAULT_MAX_FRAME_TIME = 0.25f;
	// Nanoseconds of game time a frame takes on the frame clock ("-devnowait"): a frame at the
	// display's usual 60 Hz, one step of the physics (docs/testing.md says why).
	static constexpr TINT64 DEVELOPER_FRAME_STEP_NS = 16666667;
	// Seconds of scaled time that pointer input stays off after the focus returns.
	static constexpr TFLOAT INPUT_HOLD_BACK_TIME = 0.3f;
	static constexpr TINT NUM_SAVE_SLOTS = 4;
	static constexpr TINT DEFAULT_ANTIALIAS = 1;
	static constexpr TINT DEFAULT_QUALITY = -1;
	static constexpr TINT CREATE_FAILURE_SIZE = 512;

	AApplication();
	~AApplication() override;

	// The command line, then the "video" section of the setup file; a developer frame
	// ("-devframe WxH") is a window of that size whatever the setup file says.
	void LoadSettings(TINT a_iArgc, TCHAR** a_ppArgv);

	TBOOL OnCreate(TINT a_iArgc, TCHAR** a_ppArgv) override;
	// Why the create step failed, for the program to report to the player; empty until it has.
	const TCHAR* GetCreateFailure() const { return m_szCreateFailure; }
	// a_fDeltaTime: the raw frame time in seconds. False ends the main loop.
	TBOOL OnUpdate(TFLOAT a_fDeltaTime) override;
	TBOOL OnDestroy() override;
	void UpdateSound(TFLOAT a_fDeltaTime);

	void SetTickEntitiesWhilePaused(TBOOL a_bTick) { m_bTickEntitiesWhilePaused = a_bTick; }
	TBOOL GetTickEntitiesWhilePaused() const { return m_bTickEntitiesWhilePaused; }
	void SetPaused(TBOOL a_bPaused);
	TBOOL IsPaused() const { return m_bPaused; }
	// A slot outside 0..3 is reported and refused.
	void SetCurrentSaveSlot(TINT a_iCurrentSaveSlot);
	TINT GetCurrentSaveSlot() const { return m_iCurrentSaveSlot; }
	// The live save buffer, made once by the initialisation state before the options and the
	// profiles, which point into it; kept until the destroy step.
	void CreateSaveData();
	EnSaveData* GetSaveData() const { return m_pSaveData; }

	const TCHAR* GetLevelTableName() const { return m_strLevelTableName.GetString(); }
	AGameStateController* GetStateController() const { return m_pStateController; }
	TBOOL AreStatesRunning() const { return m_bStatesRunning; }
	TFLOAT GetTotalTime() const { return m_fTotalTime; }

	// Display settings; -1 for a size not given.
	TINT GetWidth() const { return m_iWidth; }
	TINT GetHeight() const { return m_iHeight; }
	TBOOL IsWindowed() const { return m_bWindowed; }
	TBOOL IsExclusiveFullScreen() const { return m_bExclusiveFullScreen; }
	// "-devframe WxH": the window and every frame at that size, below 1280 x 720 too (test runs
	// on the CPU's GL driver draw small frames).
	TBOOL HasDeveloperFrame() const { return m_iDeveloperFrameWidth > 0; }
	// "-devnowait": the run is on the frame clock (Win32::StartFrameClock, started by the program
	// before the engine): every frame is one DEVELOPER_FRAME_STEP of game time whatever the wall
	// clock did, nothing waits for the display, and the sound is mixed on the kit's null output
	// by the same clock, so that movies and music keep the game's time. A scripted run (its keys
	// count the game's seconds) sees the same game on any machine.
	TBOOL IsDeveloperNoWait() const { return m_bDeveloperNoWait; }
	// "-devdrawshots": only the frames a screenshot keeps are drawn (ARenderer::SetDrawOnlyKeptFrames).
	TBOOL IsDeveloperDrawShots() const { return m_bDeveloperDrawShots; }
	// Null unless "-locale" gave one.
	const TCHAR* GetLocaleText() const { return m_bHasLocaleText ? m_strLocaleText.GetString() : TNULL; }
	TINT GetAntialias() const { return m_iAntialias; }
	TINT GetQuality() const { return m_iQuality; }

	TBOOL IsSoundPausedByFocusLoss() const { return m_bSoundPausedByFocusLoss; }
	// True while pointer input to the user interface is held back after a focus loss.
	TBOOL IsInputHeldBack() const { return m_fInputHoldBackTimer > 0.0f; }

	// "setup.ini" unless changed; the name is kept, not copied.
	static void SetSetupFileName(const TCHAR* a_szName) { ms_szSetupFileName = a_szName; }

private:
	void ReadCommandLine(TINT a_iArgc, TCHAR** a_ppArgv);
	// "WxH", both positive; anything else is named in a warning and changes nothing.
	void ReadDeveloperFrame(const TCHAR* a_szSize);
	// The frame's time mixed on the null output ("-devnowait"), whole milliseconds, the rest
	// carried to the next frame.
	void MixDeveloperSound(TFLOAT a_fFrameTime);
	void ReadSetupFile();
	// The renderer and its display; false with the reason kept.
	TBOOL CreateRenderer(ARenderer& a_rRenderer);
	void SetCreateFailure(const TCHAR* a_szFormat, ...) TFORMAT(2, 3);
	// The first frame of a focus-loss pause and the frame that ends it.
	void BeginFocusPause();
	void EndFocusPause();
	void UpdateInputHoldBack(TFLOAT a_fDeltaTime);
	void UpdateManagers(TFLOAT a_fDeltaTime);
	void UpdateGameState(TFLOAT a_fDeltaTime);

	static const TCHAR* ms_szSetupFileName;

	void* m_pSoundMemory;
	AGameStateController* m_pStateController;
	TINT m_iCurrentSaveSlot;
	EnSaveData* m_pSaveData;
	TBOOL m_bTickEntitiesWhilePaused;
	TBOOL m_bPaused;
	TBOOL m_bStatesRunning;
	TFLOAT m_fMaxFrameTime;
	TFLOAT m_fTotalTime;
	TINT m_iWidth;
	TINT m_iHeight;
	TBOOL m_bWindowed;
	TBOOL m_bExclusiveFullScreen;
	// "-exclusivefullscreen" was given: it beats the setup file's "windowed".
	TBOOL m_bExclusiveRequested;
	// 0 without "-devframe".
	TINT m_iDeveloperFrameWidth;
	TINT m_iDeveloperFrameHeight;
	TBOOL m_bDeveloperNoWait;
	TBOOL m_bDeveloperDrawShots;
	// Milliseconds of frame time since the sound started, and those mixed ("-devnowait").
	TDOUBLE m_dDeveloperSoundMs;
	TUINT32 m_uiDeveloperSoundMixedMs;
	Varen::TString8 m_strLevelTableName;

	Varen::TString8 m_strLocaleText;
	TBOOL m_bHasLocaleText;
	TINT m_iAntialias;
	TINT m_iQuality;

	TBOOL m_bSoundPausedByFocusLoss;
	TFLOAT m_fInputHoldBackTimer;
	TBOOL m_bPointerInputWasEnabled;

	TCHAR m_szCreateFailure[CREATE_FAILURE_SIZE];
};
