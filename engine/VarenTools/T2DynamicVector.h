/*
 * Keeps elements in one contiguous array, split between an untyped base that handles raw bytes,
 * capacity and the allocator, and a typed template that runs constructors and destructors. The
 * base does not store the element size: the template passes sizeof(T) into the calls that need it.
 * Insertion constructs in place while a slot is spare and otherwise goes through Grow and
 * Reallocate, which move the array, so references to elements do not outlast them. An access
 * outside the elements is answered with a shared scratch object instead of touching foreign
 * memory.
 */
#pragma once
// A vector whose array comes from a T2Allocator and grows by a fixed step, by doubling, or
// not at all. Elements are moved as raw bytes, so they must not point into themselves.
// Header-only: the core runtime uses it as well as the containers.

#include <cstring>
#include <new>

#include "engine/Core/T2Allocator.h"
#include "engine/Core/TDebug.h"

namespace Varen {

class T2GenericDynamicVector
{
public:
	T2GenericDynamicVector(T2Allocator* a_pAllocator, TINT a_iInitialSize, TINT a_iGrowSize, TINT a_iElementSize)
		: m_pAllocator(a_pAllocator), m_iGrowSize(a_iGrowSize), m_iNumElements(0), m_iAllocSize(0),
		  m_poElements(TNULL)
	{
		if (a_iInitialSize > 0) Reallocate(a_iInitialSize, a_iElementSize);
	}

	// The base cannot destroy elements of a type it does not know, so the derived destructor must
	// already have emptied and released the array.
	~T2GenericDynamicVector() { TASSERT(m_poElements == TNULL); }

	// A copy would hold the same array pointer, and both vectors would free it.
	T2GenericDynamicVector(const T2GenericDynamicVector&) = delete;
	T2GenericDynamicVector& operator=(const T2GenericDynamicVector&) = delete;

	// Gives the array exactly a_iNewSize slots. Without an allocator (reported) or when the
	// allocation fails the array stays as it was.
	void Reallocate(TINT a_iNewSize, TINT a_iElementSize)
	{
		if (a_iNewSize == m_iAllocSize) return;
		TASSERT_MSG(m_pAllocator != TNULL, "Cannot reallocate a T2DynamicVector with no allocator specified!");
		if (m_pAllocator == TNULL) return;

		void* pNewElements = TNULL;
		if (a_iNewSize > 0) {
			pNewElements = m_pAllocator->Malloc(static_cast<TUINT32>(a_iNewSize) * a_iElementSize);
			// Returning before any member changes is what keeps the old array usable after a
			// failed allocation.
			if (pNewElements == TNULL) return;
			TINT iKeep = m_iNumElements < a_iNewSize ? m_iNumElements : a_iNewSize;
			if (iKeep > 0) memcpy(pNewElements, m_poElements, static_cast<size_t>(iKeep) * a_iElementSize);
		}
		m_iAllocSize = a_iNewSize;
		// Shrinking cuts off the tail without running destructors, which is why FreeMemory clears
		// the vector first.
		if (m_iNumElements > a_iNewSize) m_iNumElements = a_iNewSize;
		if (m_poElements != TNULL) m_pAllocator->Free(m_poElements);
		m_poElements = pNewElements;
		TASSERT((m_poElements == TNULL && a_iNewSize == 0) || (m_poElements != TNULL && a_iNewSize > 0));
	}

	// Makes room for a_iCount more elements by the growth step. A vector that may not grow
	// (reported) grows by exactly what is needed.
	void Grow(TINT a_iCount, TINT a_iElementSize)
	{
		TINT iNeeded = m_iNumElements + a_iCount;
		if (m_iAllocSize >= iNeeded) return;
		TASSERT(m_iGrowSize != 0);

		TINT iNewSize = m_iAllocSize;
		// The doubling starts at 2, since doubling 0 would never end: with no slots and 5 needed
		// the size goes 2, 4, 8.
		if (m_iGrowSize == -1) {
			while (iNewSize < iNeeded) iNewSize = iNewSize * 2 < 3 ? 2 : iNewSize * 2;
		}
		else if (m_iGrowSize > 0) {
			while (iNewSize < iNeeded) iNewSize += m_iGrowSize;
		}
		else {
			iNewSize = iNeeded;
		}
		Reallocate(iNewSize, a_iElementSize);
	}

	// Opens a_iGapSize raw slots at a_iIndexGap; returns whether it could.
	TBOOL InsertGap(TINT a_iIndexGap, TINT a_iGapSize, TINT a_iElementSize)
	{
		TASSERT(a_iIndexGap >= 0 && a_iIndexGap <= m_iNumElements);
		if (a_iIndexGap < 0 || a_iIndexGap > m_iNumElements || a_iGapSize < 0) return TFALSE;

		if (m_iAllocSize >= m_iNumElements + a_iGapSize) {
			if (a_iIndexGap < m_iNumElements) {
				// Source and target can overlap, hence memmove. With five elements, a gap of 2 at
				// index 1 moves slots 1 to 4 to slots 3 to 6.
				memmove(ElementAt(a_iIndexGap + a_iGapSize, a_iElementSize), ElementAt(a_iIndexGap, a_iElementSize),
				        static_cast<size_t>(m_iNumElements - a_iIndexGap) * a_iElementSize);
			}
			// The raw slots count as elements from here on, so the caller must construct them
			// before anything reads or destroys them.
			m_iNumElements += a_iGapSize;
			return TTRUE;
		}

		TASSERT_MSG(m_pAllocator != TNULL, "Cannot resize a T2DynamicVector with no allocator specified!");
		TASSERT(m_iGrowSize != 0);
		if (m_pAllocator == TNULL) return TFALSE;

		TINT iNewSize = m_iGrowSize == -1 ? m_iAllocSize * 2 : m_iAllocSize + m_iGrowSize;
		// The growth step is used unless the gap needs more. With doubling and 4 slots, a gap of 3
		// gives 8 slots, while a gap of 6 gives 4 + 6 = 10.
		if (m_iAllocSize + a_iGapSize >= iNewSize) iNewSize = m_iAllocSize + a_iGapSize;

		TUINT8* pNewElements = static_cast<TUINT8*>(m_pAllocator->Malloc(static_cast<TUINT32>(iNewSize) * a_iElementSize));
		if (pNewElements == TNULL) return TFALSE;
		if (m_poElements != TNULL) {
			// Head and tail are copied straight to their final places, and the old array is freed
			// only afterwards.
			memcpy(pNewElements, m_poElements, static_cast<size_t>(a_iIndexGap) * a_iElementSize);
			memcpy(pNewElements + static_cast<size_t>(a_iIndexGap + a_iGapSize) * a_iElementSize,
			       ElementAt(a_iIndexGap, a_iElementSize), static_cast<size_t>(m_iNumElements - a_iIndexGap) * a_iElementSize);
			m_pAllocator->Free(m_poElements);
		}
		m_iNumElements += a_iGapSize;
		m_iAllocSize = iNewSize;
		m_poElements = pNewElements;
		return TTRUE;
	}

	TINT GetAllocSize() const { return m_iAllocSize; }
	T2Allocator* GetAllocator() const { return m_pAllocator; }

protected:
	void* ElementAt(TINT a_iIndex, TINT a_iElementSize) const
	{
		return static_cast<TUINT8*>(m_poElements) + static_cast<size_t>(a_iIndex) * a_iElementSize;
	}

	T2Allocator* m_pAllocator;
	TINT m_iGrowSize;
	TINT m_iNumElements;
	TINT m_iAllocSize;
	void* m_poElements;
};

template <class T>
class T2DynamicVector : public T2GenericDynamicVector
{
public:
	// Holds an index and not a pointer, so it outlives a reallocation, but names a different
	// element once something before it is erased.
	class Iterator
	{
	public:
		Iterator(TINT a_iIndex, T2DynamicVector* a_pVector) : m_iIndex(a_iIndex), m_pVector(a_pVector) {}

		TBOOL operator!=(const Iterator& a_rOther) const
		{
			return m_iIndex != a_rOther.m_iIndex || m_pVector != a_rOther.m_pVector;
		}
		TBOOL operator==(const Iterator& a_rOther) const { return !(*this != a_rOther); }

		T& operator*() const
		{
			TASSERT(m_iIndex >= 0);
			TASSERT(m_iIndex < m_pVector->m_iNumElements);
			if (m_iIndex < 0 || m_iIndex >= m_pVector->m_iNumElements) return Scratch();
			return m_pVector->Data()[m_iIndex];
		}
		T* operator->() const { return &**this; }

		Iterator operator++(int)
		{
			Iterator oOld = *this;
			m_iIndex++;
			return oOld;
		}

		TINT Index() const { return m_iIndex; }

	private:
		TINT m_iIndex;
		T2DynamicVector* m_pVector;
	};

	T2DynamicVector(T2Allocator* a_pAllocator, TINT a_iInitialSize, TINT a_iGrowSize)
		: T2GenericDynamicVector(a_pAllocator, a_iInitialSize, a_iGrowSize, sizeof(T))
	{
	}

	~T2DynamicVector() { FreeMemory(); }

	TINT Size() const { return m_iNumElements; }

	T& At(TINT a_iIndex)
	{
		TASSERT(a_iIndex < m_iNumElements);
		if (a_iIndex < 0 || a_iIndex >= m_iNumElements) return Scratch();
		return Data()[a_iIndex];
	}
	const T& At(TINT a_iIndex) const { return const_cast<T2DynamicVector*>(this)->At(a_iIndex); }
	T& operator[](TINT a_iIndex) { return At(a_iIndex); }
	const T& operator[](TINT a_iIndex) const { return At(a_iIndex); }

	T& Back()
	{
		TASSERT(m_iNumElements > 0);
		if (m_iNumElements <= 0) return Scratch();
		return Data()[m_iNumElements - 1];
	}

	T& PushBack(const T& a_rValue)
	{
		// Nothing moves on this path, so a value that lies in this vector can be copied from
		// directly.
		if (m_iAllocSize > m_iNumElements) return Construct(a_rValue);
		// The value may be an element of this vector: copied before growth frees the array.
		T oValue(a_rValue);
		Grow(1, sizeof(T));
		// Without room (no allocator, or a failed allocation) the value goes nowhere.
		if (m_iAllocSize < m_iNumElements + 1) return Scratch();
		return Construct(oValue);
	}

	// The removed element is not destroyed; the reference stays valid until the next insertion.
	T& PopBack()
	{
		TASSERT(m_iNumElements > 0);
		if (m_iNumElements <= 0) return Scratch();
		m_iNumElements--;
		return Data()[m_iNumElements];
	}

	void Clear()
	{
		for (TINT i = 0; i < m_iNumElements; i++) Data()[i].~T();
		m_iNumElements = 0;
	}

	void FreeMemory()
	{
		Clear();
		if (m_pAllocator != TNULL) Reallocate(0, sizeof(T));
		else {
			// There is nothing to free the array with here, so the vector only lets go of it.
			m_poElements = TNULL;
			m_iAllocSize = 0;
		}
	}

	// Grows to exactly the asked size, ignoring the growth step. New elements are
	// value-initialised, so plain numbers start at zero. When no room can be had the size stays as
	// it was.
	void SetSize(TINT a_iNewSize)
	{
		if (a_iNewSize < 0) a_iNewSize = 0;
		if (a_iNewSize < m_iNumElements) {
			EraseRange(Iterator(a_iNewSize, this), End());
			return;
		}
		if (a_iNewSize > m_iAllocSize) Reallocate(a_iNewSize, sizeof(T));
		if (a_iNewSize > m_iAllocSize) return;
		for (TINT i = m_iNumElements; i < a_iNewSize; i++) new (Data() + i) T();
		m_iNumElements = a_iNewSize;
	}

	Iterator Begin() { return Iterator(0, this); }
	Iterator End() { return Iterator(m_iNumElements, this); }

	Iterator Erase(const Iterator& a_rWhere)
	{
		TINT iIndex = a_rWhere.Index();
		TASSERT(iIndex >= 0 && iIndex < m_iNumElements);
		if (iIndex < 0 || iIndex >= m_iNumElements) return End();

		Data()[iIndex].~T();
		if (m_iNumElements > 1) {
			// The later elements slide down as raw bytes over the destroyed slot, so the same
			// index then names the next element, or equals End() if the last one was erased.
			memmove(static_cast<void*>(Data() + iIndex), Data() + iIndex + 1, sizeof(T) * (m_iNumElements - iIndex - 1));
		}
		m_iNumElements--;
		return Iterator(iIndex, this);
	}

	Iterator EraseRange(const Iterator& a_rFirst, const Iterator& a_rLast)
	{
		TINT iFirstIndex = a_rFirst.Index();
		TINT iLastIndex = a_rLast.Index();
		TASSERT(iFirstIndex >= 0 && iFirstIndex < m_iNumElements);
		TASSERT(iLastIndex <= m_iNumElements);
		if (iFirstIndex < 0 || iFirstIndex >= m_iNumElements || iLastIndex > m_iNumElements) return End();
		// An empty or reversed range erases nothing and is not reported.
		if (iLastIndex <= iFirstIndex) return Iterator(iFirstIndex, this);

		for (TINT i = iFirstIndex; i < iLastIndex; i++) Data()[i].~T();
		// Erasing from 1 up to 3 in a vector of five moves slots 3 and 4 down to 1 and 2 and
		// leaves three elements.
		memmove(static_cast<void*>(Data() + iFirstIndex), Data() + iLastIndex, sizeof(T) * (m_iNumElements - iLastIndex));
		m_iNumElements -= iLastIndex - iFirstIndex;
		return Iterator(iFirstIndex, this);
	}

	Iterator Find(const T& a_rValue)
	{
		Iterator it = Begin();
		while (it != End()) {
			if (*it == a_rValue) return it;
			it++;
		}
		return End();
	}

	// Removes only the first equal element; without a match nothing happens.
	void FindAndErase(const T& a_rValue)
	{
		Iterator it = Find(a_rValue);
		if (it != End()) Erase(it);
	}

private:
	T* Data() const { return static_cast<T*>(m_poElements); }

	// Copy-constructs the value into the slot past the last element, which must exist.
	T& Construct(const T& a_rValue)
	{
		T* pSlot = new (Data() + m_iNumElements) T(a_rValue);
		m_iNumElements++;
		return *pSlot;
	}

	// Where a reported misuse reads or writes instead of outside the array.
	static T& Scratch()
	{
		// One object per element type, kept between calls: what one misuse writes, the next one
		// reads. It also requires T to be default-constructible.
		static T s_oScratch{};
		return s_oScratch;
	}
};

} // namespace Varen
