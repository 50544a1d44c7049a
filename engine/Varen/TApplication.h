#pragma once
// Base of the one application object: owns the console and the debug console, runs the main
// loop over the system manager and lets anything in the program ask that loop to end.

#include "engine/Platform/Windows/TDebugConsole.h"
#include "engine/Varen/TEvent.h"
#include "engine/Varen/TString8.h"

namespace Varen {

// Thrown by the main window when the user closes it; any listener's application ends its loop.
struct TApplicationExitEvent
{
	TBOOL m_bValue;
};

class TApplication
{
public:
	enum : TUINT32
	{
		FLAGS_CREATED = 1,
		FLAGS_DESTROY_REQUESTED = 2,
	};

	TApplication();
	virtual ~TApplication();

	TApplication(const TApplication&) = delete;
	TApplication& operator=(const TApplication&) = delete;

	virtual TBOOL OnCreate(TINT a_iArgc, TCHAR** a_ppArgv);
	// a_fDeltaTime: the raw frame time in seconds. True while no destroy was requested.
	virtual TBOOL OnUpdate(TFLOAT a_fDeltaTime);
	virtual TBOOL OnDestroy();
	virtual TBOOL ShouldHideConsole() { return TTRUE; }

	// Finds and hides the console, listens for the exit event, creates the debug console and
	// stores the name; returns OnCreate.
	TBOOL Create(const TCHAR* a_szName, TINT a_iArgc, TCHAR** a_ppArgv);
	// The main loop: the system manager's update, then OnUpdate, until OnUpdate returns false
	// or a destroy is requested. Returns OnDestroy.
	TBOOL Execute();
	// Ends the main loop after the update in progress.
	void Destroy() { m_uiState |= FLAGS_DESTROY_REQUESTED; }

	TBOOL IsCreated() const { return (m_uiState & FLAGS_CREATED) != 0; }
	TBOOL IsDestroyed() const { return (m_uiState & FLAGS_DESTROY_REQUESTED) != 0; }

	// Returns the previous value. A console the application does not want hidden is never hidden.
	TBOOL ShowConsole(TBOOL a_bShow);
	// Returns the new value.
	TBOOL ToggleConsole();
	TBOOL IsConsoleShown() const { return m_bConsoleShown; }

	// The text on standard error and in the log, and in a message box captioned "Error" where a
	// display shows one.
	void ShowErrorMessage(TString8 a_strMessage);

	const TString8& GetName() const { return m_strName; }
	TDebugConsole* GetDebugConsole() const { return m_pDebugConsole; }
	static TConsoleWindow FindConsoleWindow();

private:
	static void OnExitEvent(void* a_pReceiver, TApplicationExitEvent* a_pEvent);

	TString8 m_strName;
	TUINT32 m_uiState;
	TBOOL m_bConsoleShown;
	TConsoleWindow m_hConsoleWindow;
	TGlobalListener<TApplicationExitEvent> m_oExitListener;
	TDebugConsole* m_pDebugConsole;
};

} // namespace Varen
