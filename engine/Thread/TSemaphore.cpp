/*
 * Wraps a Win32 semaphore handle: Create must succeed before Signal, Wait or Poll, and Destroy
 * ends its use until another Create.
 */
#include "engine/Thread/TSemaphore.h"

#include <cstddef>

#include "engine/Core/TDebug.h"
#include "platform/win32/Win32Sync.h"

namespace Varen {

TBOOL TSemaphore::Create(TINT a_iInitCount, TINT a_iMaxCount)
{
	TASSERT(a_iInitCount >= 0);
	TASSERT(a_iMaxCount >= a_iInitCount);
	m_hSemaHnd = Win32::CreateSemaphoreA(a_iInitCount, a_iMaxCount);
	TASSERT(m_hSemaHnd != NULL);
	return m_hSemaHnd != TNULL;
}

TBOOL TSemaphore::Destroy()
{
	TASSERT(m_hSemaHnd != NULL);
	TBOOL bClosed = Win32::CloseHandle(m_hSemaHnd);
	m_hSemaHnd = TNULL;
	return bClosed;
}

TBOOL TSemaphore::Signal()
{
	TASSERT(m_hSemaHnd != NULL);
	return Win32::ReleaseSemaphore(m_hSemaHnd, 1, TNULL);
}

TBOOL TSemaphore::Wait()
{
	TASSERT(m_hSemaHnd != NULL);
	// Any other result, such as a failed wait, means that no unit was taken.
	return Win32::WaitForSingleObject(m_hSemaHnd, Win32::INFINITE) == Win32::WAIT_OBJECT_0;
}

TBOOL TSemaphore::Poll()
{
	TASSERT(m_hSemaHnd != NULL);
	// With a zero timeout a count of zero returns at once as a timeout, giving false.
	return Win32::WaitForSingleObject(m_hSemaHnd, 0) == Win32::WAIT_OBJECT_0;
}

} // namespace Varen
