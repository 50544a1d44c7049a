/*
 * Carries an application through its life: Create sets up the console, the exit listener and the
 * debug console, Execute repeats the updates, and OnDestroy closes the run. Ending is a request:
 * Destroy or an exit event sets a bit in m_uiState, which the loop tests after each update. Create
 * must come before Execute, which asserts the created bit.
 */
#include "engine/Varen/TApplication.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/Varen/TSystemManager.h"
#include "engine/Varen/TUtil.h"

namespace Varen {

namespace {

// Stand-in for a message box owned by the console: an SDL box where a display exists and the
// program does not draw off screen.
TBOOL ShowMessageBox(const TCHAR* a_szText, const TCHAR* a_szCaption)
{
	if (getenv("DISPLAY") == TNULL && getenv("WAYLAND_DISPLAY") == TNULL) return TFALSE;
	const TCHAR* szDriver = getenv("SDL_VIDEODRIVER");
	if (szDriver != TNULL && (strcmp(szDriver, "offscreen") == 0 || strcmp(szDriver, "dummy") == 0)) return TFALSE;
	return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, a_szCaption, a_szText, TNULL) == 0;
}

} // namespace

TApplication::TApplication()
    : m_uiState(0), m_bConsoleShown(TTRUE), m_hConsoleWindow(TNULL), m_pDebugConsole(TNULL)
{
}

TApplication::~TApplication()
{
	// Repeated here because Execute may never have run, or an override of OnDestroy may not call
	// the base.
	m_oExitListener.Disconnect();
	delete m_pDebugConsole;
}

TBOOL TApplication::OnCreate(TINT, TCHAR**)
{
	// An override that skips this base version leaves IsCreated false, and Execute asserts on
	// that.
	m_uiState |= FLAGS_CREATED;
	return TTRUE;
}

TBOOL TApplication::OnUpdate(TFLOAT)
{
	return !IsDestroyed();
}

TBOOL TApplication::OnDestroy()
{
	m_strName = "";
	m_oExitListener.Disconnect();
	return TTRUE;
}

TBOOL TApplication::Create(const TCHAR* a_szName, TINT a_iArgc, TCHAR** a_ppArgv)
{
	m_hConsoleWindow = FindConsoleWindow();
	if (ShouldHideConsole()) TDebugConsole::ShowConsoleWindow(m_hConsoleWindow, TFALSE);
	m_bConsoleShown = TFALSE;
	if (m_oExitListener.GetReceiver() == TNULL) m_oExitListener.Connect(this, &OnExitEvent);
	if (m_pDebugConsole == TNULL) m_pDebugConsole = new TDebugConsole;
	// Set before OnCreate so that an override can already read GetName.
	m_strName = a_szName;
	return OnCreate(a_iArgc, a_ppArgv);
}

TBOOL TApplication::Execute()
{
	TASSERT(TTRUE == TApplication::IsCreated());
	TSystemManager* pSystem = TSystemManager::GetSingleton();
	TASSERT_MSG(TNULL != pSystem, "the engine is not running");
	TBOOL bContinue;
	do {
		TFLOAT fDeltaTime = 0.0f;
		if (pSystem != TNULL) {
			pSystem->Update();
			fDeltaTime = pSystem->GetTimer().GetDelta();
		}
		// Runs even when a destroy was requested before the loop or during the system update, so
		// OnUpdate gets at least one call. Without a system manager the delta stays 0.
		bContinue = OnUpdate(fDeltaTime);
	} while (bContinue && !IsDestroyed());
	return OnDestroy();
}

TBOOL TApplication::ShowConsole(TBOOL a_bShow)
{
	if (a_bShow || ShouldHideConsole()) TDebugConsole::ShowConsoleWindow(m_hConsoleWindow, a_bShow);
	TBOOL bPrevious = m_bConsoleShown;
	m_bConsoleShown = a_bShow;
	return bPrevious;
}

TBOOL TApplication::ToggleConsole()
{
	// ShowConsole returns the previous value, so the new one is read from the member.
	ShowConsole(!m_bConsoleShown);
	return m_bConsoleShown;
}

void TApplication::ShowErrorMessage(TString8 a_strMessage)
{
	// A box goes away with the player's click; the log and the terminal keep the text.
	fprintf(stderr, "Error: %s\n", a_strMessage.GetString());
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "Error: %s", a_strMessage.GetString());
	ShowMessageBox(a_strMessage.GetString(), "Error");
}

TConsoleWindow TApplication::FindConsoleWindow()
{
	return TDebugConsole::FindConsoleWindow();
}

void TApplication::OnExitEvent(void* a_pReceiver, TApplicationExitEvent*)
{
	// The receiver is the this pointer that Create gave to Connect.
	static_cast<TApplication*>(a_pReceiver)->Destroy();
}

} // namespace Varen
