#pragma once
// A bounded, thread-safe first-in first-out queue of fixed-size items in a ring buffer its
// owner supplies. Two semaphores count the free slots and the stored items; the critical
// section is held only while an item is copied, never while waiting.

#include "engine/Core/TTypes.h"
#include "engine/Thread/TSemaphore.h"
#include "platform/win32/Win32Sync.h"

namespace Varen {

class TFifo
{
public:
	enum : TUINT8
	{
		TFIFO_DONTWAIT = 1,
		// Neither waits on nor signals the semaphores; takes precedence over TFIFO_DONTWAIT. A
		// FIFO is used either with its semaphores or without them: a push without them must not
		// find the FIFO full, and a pop without them finds a full FIFO empty.
		TFIFO_NOSEMAPHORES = 2,
	};

	TFifo() = default;

	TFifo(const TFifo&) = delete;
	TFifo& operator=(const TFifo&) = delete;

	// a_pBuffer holds at least a_iMaxItems * a_iItemSize bytes and outlives the FIFO. False,
	// with nothing set up, for a size that is not positive or when a semaphore is refused.
	TBOOL Create(void* a_pBuffer, TINT a_iMaxItems, TINT a_iItemSize);
	// False when a semaphore could not be closed.
	TBOOL Destroy();

	// Copies a_iItemSize bytes in; false, with nothing changed, when no slot was taken.
	TBOOL Push(const void* a_pItem, TUINT8 a_uiFlags);
	// Copies the oldest item out; false, with nothing changed, when none was taken.
	TBOOL Pop(void* a_pItem, TUINT8 a_uiFlags);

private:
	TUINT8* Advance(TUINT8* a_pPosition) const;

	Win32::CRITICAL_SECTION m_oLock{};
	TSemaphore m_oFreeSlots;
	TSemaphore m_oItems;
	TINT m_iItemSize = 0;
	TINT m_iMaxItems = 0;
	TUINT8* m_pBufferStart = TNULL;
	TUINT8* m_pBufferEnd = TNULL;
	TUINT8* m_pRead = TNULL;
	TUINT8* m_pWrite = TNULL;
};

} // namespace Varen
