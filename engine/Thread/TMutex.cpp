/*
 * Wraps a Win32 mutex handle that Create must obtain before Lock, Unlock or Destroy is called.
 */
#include "engine/Thread/TMutex.h"

#include <cstddef>

#include "engine/Core/TDebug.h"
#include "platform/win32/Win32Sync.h"

namespace Varen {

TBOOL TMutex::Create()
{
	m_Handle = Win32::CreateMutexA();
	TASSERT(m_Handle != NULL);
	return m_Handle != TNULL;
}

TBOOL TMutex::Destroy()
{
	TASSERT(m_Handle != NULL);
	TBOOL bClosed = Win32::CloseHandle(m_Handle);
	m_Handle = TNULL;
	return bClosed;
}

TBOOL TMutex::Lock(TUINT32 a_uiFlags)
{
	TASSERT(m_Handle != NULL);
	TUINT32 uiWait = (a_uiFlags & TMUTEX_DONTWAIT) ? 0 : Win32::INFINITE;
	return Win32::WaitForSingleObject(m_Handle, uiWait) == Win32::WAIT_OBJECT_0;
}

TBOOL TMutex::Unlock()
{
	TASSERT(m_Handle != NULL);
	// Win32 refuses the release when the calling thread does not own the mutex, which gives false
	// here.
	return Win32::ReleaseMutex(m_Handle);
}

} // namespace Varen
