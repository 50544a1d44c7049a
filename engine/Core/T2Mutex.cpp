#include "engine/Core/T2Mutex.h"

#include <cstddef>

#include "engine/Core/TDebug.h"
#include "platform/win32/Win32Sync.h"

namespace Varen {

TBOOL T2Mutex::Create(T2Mutex* a_pMutex)
{
	a_pMutex->m_hHandle = Win32::CreateMutexA();
	TASSERT(*a_pMutex != NULL);
	return TTRUE;
}

TBOOL T2Mutex::Destroy(T2Mutex* a_pMutex)
{
	TASSERT(*a_pMutex != NULL);
	TBOOL bClosed = Win32::CloseHandle(a_pMutex->m_hHandle);
	a_pMutex->m_hHandle = TNULL;
	return bClosed;
}

TBOOL T2Mutex::Lock(T2Mutex* a_pMutex, TUINT32 a_uiFlags)
{
	TASSERT(*a_pMutex != NULL);
	TUINT32 uiWait = (a_uiFlags & T2MUTEX_DONTWAIT) ? 0 : Win32::INFINITE;
	return Win32::WaitForSingleObject(a_pMutex->m_hHandle, uiWait) == Win32::WAIT_OBJECT_0;
}

TBOOL T2Mutex::Unlock(T2Mutex* a_pMutex)
{
	TASSERT(*a_pMutex != NULL);
	return Win32::ReleaseMutex(a_pMutex->m_hHandle);
}

} // namespace Varen
