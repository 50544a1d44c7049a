/*
 * Moves fixed-size items through a ring buffer between threads. A counted push takes a free slot,
 * copies under the lock and then signals a stored item; a counted pop does the same with the two
 * semaphores swapped. Create must succeed before either is called, and no thread may still be
 * using the queue when Destroy deletes the lock.
 */
#include "engine/Varen/TFifo.h"

#include <cstring>

#include "engine/Core/TDebug.h"

namespace Varen {

TBOOL TFifo::Create(void* a_pBuffer, TINT a_iMaxItems, TINT a_iItemSize)
{
	TASSERT(a_iMaxItems > 0);
	TASSERT(a_iItemSize > 0);
	if (a_iMaxItems <= 0 || a_iItemSize <= 0) return TFALSE;

	m_iItemSize = a_iItemSize;
	m_iMaxItems = a_iMaxItems;
	m_pBufferStart = static_cast<TUINT8*>(a_pBuffer);
	m_pBufferEnd = m_pBufferStart + size_t(a_iMaxItems) * size_t(a_iItemSize);
	m_pRead = m_pBufferStart;
	m_pWrite = m_pBufferStart;

	TBOOL bResult = m_oFreeSlots.Create(a_iMaxItems, a_iMaxItems);
	TASSERT(bResult != TFALSE);
	if (!bResult) return TFALSE;
	bResult = m_oItems.Create(0, a_iMaxItems);
	TASSERT(bResult != TFALSE);
	if (!bResult) {
		m_oFreeSlots.Destroy();
		return TFALSE;
	}

	// Set up last, so the failure returns above leave no lock to delete.
	Win32::InitializeCriticalSection(&m_oLock);
	return TTRUE;
}

TBOOL TFifo::Destroy()
{
	Win32::DeleteCriticalSection(&m_oLock);
	TBOOL bItems = m_oItems.Destroy();
	TASSERT(bItems != TFALSE);
	TBOOL bFreeSlots = m_oFreeSlots.Destroy();
	TASSERT(bFreeSlots != TFALSE);
	return bItems && bFreeSlots;
}

TBOOL TFifo::Push(const void* a_pItem, TUINT8 a_uiFlags)
{
	TBOOL bCounted = !(a_uiFlags & TFIFO_NOSEMAPHORES);
	if (bCounted) {
		TBOOL bTaken = (a_uiFlags & TFIFO_DONTWAIT) ? m_oFreeSlots.Poll() : m_oFreeSlots.Wait();
		if (!bTaken) return TFALSE;
	}

	Win32::EnterCriticalSection(&m_oLock);
	memcpy(m_pWrite, a_pItem, size_t(m_iItemSize));
	m_pWrite = Advance(m_pWrite);
	Win32::LeaveCriticalSection(&m_oLock);

	if (!bCounted) return TTRUE;
	// Signalled only after the copy is complete, so a reader that wakes finds the whole item.
	TBOOL bResult = m_oItems.Signal();
	TASSERT(bResult != TFALSE);
	return TTRUE;
}

TBOOL TFifo::Pop(void* a_pItem, TUINT8 a_uiFlags)
{
	TBOOL bCounted = !(a_uiFlags & TFIFO_NOSEMAPHORES);
	if (bCounted) {
		TBOOL bTaken = (a_uiFlags & TFIFO_DONTWAIT) ? m_oItems.Poll() : m_oItems.Wait();
		if (!bTaken) return TFALSE;
		Win32::EnterCriticalSection(&m_oLock);
	} else {
		Win32::EnterCriticalSection(&m_oLock);
		// Tested under the lock, since no semaphore has reserved an item for this caller.
		if (m_pRead == m_pWrite) {
			Win32::LeaveCriticalSection(&m_oLock);
			return TFALSE;
		}
	}

	memcpy(a_pItem, m_pRead, size_t(m_iItemSize));
	m_pRead = Advance(m_pRead);
	Win32::LeaveCriticalSection(&m_oLock);

	if (!bCounted) return TTRUE;
	TBOOL bResult = m_oFreeSlots.Signal();
	TASSERT(bResult != TFALSE);
	return TTRUE;
}

TUINT8* TFifo::Advance(TUINT8* a_pPosition) const
{
	a_pPosition += m_iItemSize;
	// Positions move by whole items, so they meet the end exactly: with 4 items of 8 bytes, offset
	// 24 advances to 32 and becomes 0.
	return a_pPosition == m_pBufferEnd ? m_pBufferStart : a_pPosition;
}

} // namespace Varen
