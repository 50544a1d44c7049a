#pragma once
// Fixed pool of equal slots inside the pool object, handed out through a free list threaded
// through the free slots. The pool is also a T2Allocator that serves one slot per request.

#include <cstring>
#include <new>

#include "engine/Core/T2Allocator.h"
#include "engine/Core/TDebug.h"
#include "engine/Core/TTypes.h"

namespace Varen {

class T2GenericObjectPool : public T2Allocator
{
public:
	// Aligned requests are never served.
	void* Malloc(TUINT32, TUINT32) override { return TNULL; }
	void* Malloc(TUINT32) override { return AllocateObject(); }
	void Free(void* a_pData) override { FreeObject(a_pData); }
	TBOOL CanAllocate(TUINT32) const override { return m_pHead != TNULL; }
	void* TryMalloc(TUINT32, TUINT32) override { return TNULL; }
	void* TryMalloc(TUINT32) override { return m_pHead ? AllocateObject() : TNULL; }

	virtual TBOOL IsAddressInPool(const void* a_pData) const = 0;
	virtual ~T2GenericObjectPool() = default;

protected:
	T2GenericObjectPool() : m_pHead(TNULL) {}

	void* AllocateObject()
	{
		TASSERT(m_pHead != TNULL);
		if (m_pHead == TNULL) return TNULL;
		void* pSlot = m_pHead;
		m_pHead = NextOf(pSlot);
		return pSlot;
	}

	void FreeObject(void* a_pSlot)
	{
		std::memcpy(a_pSlot, &m_pHead, sizeof(m_pHead));
		m_pHead = a_pSlot;
	}

	// The link kept in a free slot's first word.
	static void* NextOf(const void* a_pSlot)
	{
		void* pNext;
		std::memcpy(&pNext, a_pSlot, sizeof(pNext));
		return pNext;
	}

	void* m_pHead;
};

// Slots are aligned to Align, to what T needs and to a pointer (the free link), whichever is
// the most.
template <class T, TINT MaxNumber, TINT ObjectSize, TINT Align>
class T2ObjectPool : public T2GenericObjectPool
{
	static constexpr TINT MaxOf(TINT a_iA, TINT a_iB) { return a_iA > a_iB ? a_iA : a_iB; }

public:
	static constexpr TINT ALIGNMENT = MaxOf(Align, MaxOf(alignof(T), alignof(void*)));
	static constexpr TINT TOTAL_SIZE = MaxNumber * ObjectSize;

	static_assert(MaxNumber > 0, "a pool needs a slot");
	static_assert(ObjectSize >= TINT(sizeof(T)) && ObjectSize >= TINT(sizeof(void*)), "a slot holds a T and a link");
	static_assert(ObjectSize % ALIGNMENT == 0, "every slot keeps the alignment");

	T2ObjectPool()
	{
		for (TINT i = MaxNumber - 1; i >= 0; i--) FreeObject(SlotAt(i));
	}

	~T2ObjectPool() override { TASSERT(GetNumFreeObjects() == MaxNumber); }

	T2ObjectPool(const T2ObjectPool&) = delete;
	T2ObjectPool& operator=(const T2ObjectPool&) = delete;

	// A request larger than a slot is reported and refused.
	void* Malloc(TUINT32 a_uiSize) override
	{
		TASSERT(a_uiSize <= ObjectSize);
		if (a_uiSize > TUINT32(ObjectSize)) return TNULL;
		return AllocateObject();
	}
	using T2GenericObjectPool::Malloc;

	// A pointer that is not a slot of this pool, or a slot already free, is reported and
	// ignored, so the free list never loses a slot or gains a cycle.
	void Free(void* a_pData) override
	{
		TASSERT(a_pData >= &m_aObjects[ 0 ] && a_pData < &m_aObjects[ MaxNumber * ObjectSize ]);
		if (!IsAddressInPool(a_pData)) return;
		TASSERT(( (ptrdiff_t)a_pData - (ptrdiff_t)m_aObjects ) % ObjectSize == 0);
		if (!IsSlotStart(a_pData)) return;
		TBOOL bInUse = !IsFree(a_pData);
		TASSERT(bInUse);
		if (!bInUse) return;
		FreeObject(a_pData);
	}

	void* TryMalloc(TUINT32 a_uiSize) override
	{
		TASSERT(a_uiSize <= ObjectSize);
		if (a_uiSize > TUINT32(ObjectSize)) return TNULL;
		return T2GenericObjectPool::TryMalloc(a_uiSize);
	}
	using T2GenericObjectPool::TryMalloc;

	TUINT32 GetUsedSize() const override { return (MaxNumber - GetNumFreeObjects()) * ObjectSize; }
	TUINT32 GetTotalSize() const override { return TOTAL_SIZE; }

	TBOOL IsAddressInPool(const void* a_pData) const override
	{
		TUINTPTR uiAddress = reinterpret_cast<TUINTPTR>(a_pData);
		TUINTPTR uiStart = reinterpret_cast<TUINTPTR>(m_aObjects);
		return uiAddress >= uiStart && uiAddress < uiStart + TOTAL_SIZE;
	}

	// A zero-filled slot with a default-constructed T in it; null when the pool is empty.
	T* NewObject()
	{
		TASSERT(TTRUE == T2GenericObjectPool::CanAllocate( ObjectSize ));
		void* pSlot = Malloc(ObjectSize);
		if (pSlot == TNULL) return TNULL;
		std::memset(pSlot, 0, ObjectSize);
		return new (pSlot) T();
	}

	// Destroys the object and gives its slot back; any other pointer is only reported.
	void DeleteObject(T* a_pObject)
	{
		TASSERT(TTRUE == IsAddressInPool( a_pObject ));
		if (IsSlotInUse(a_pObject)) a_pObject->~T();
		Free(a_pObject);
	}

	TINT GetNumFreeObjects() const
	{
		TINT iCount = 0;
		for (const void* pSlot = m_pHead; pSlot != TNULL; pSlot = NextOf(pSlot)) iCount++;
		return iCount;
	}

private:
	TUINT8* SlotAt(TINT a_iIndex) { return m_aObjects + a_iIndex * ObjectSize; }

	TBOOL IsSlotStart(const void* a_pData) const
	{
		return (reinterpret_cast<TUINTPTR>(a_pData) - reinterpret_cast<TUINTPTR>(m_aObjects)) % ObjectSize == 0;
	}

	TBOOL IsSlotInUse(const void* a_pData) const { return IsAddressInPool(a_pData) && IsSlotStart(a_pData) && !IsFree(a_pData); }

	TBOOL IsFree(const void* a_pSlot) const
	{
		for (const void* pSlot = m_pHead; pSlot != TNULL; pSlot = NextOf(pSlot))
			if (pSlot == a_pSlot) return TTRUE;
		return TFALSE;
	}

	alignas(ALIGNMENT) TUINT8 m_aObjects[TOTAL_SIZE];
};

} // namespace Varen
