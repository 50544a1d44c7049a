#pragma once
// Vector with its capacity fixed at compile time; the elements live inside the object.
//
// Every slot always holds a live T: all CAPACITY slots are default-initialised with the
// vector and destroyed with it, so assignments move values in and out and every object the
// vector constructs is destroyed exactly once. Slots past the count are spare: they keep the
// value-initialised T left by PopBack and Erase, or the old element left by Clear.

#include <cstring>
#include <new>
#include <type_traits>

#include "engine/Core/TDebug.h"
#include "engine/Core/TTypes.h"

namespace Varen {

template <class T, TINT CAPACITY>
class T2Vector
{
	static_assert(CAPACITY > 0, "a vector needs at least one slot");

public:
	class Iterator
	{
	public:
		explicit Iterator(T2Vector* a_pVector) : m_iIndex(0), m_pVector(a_pVector) {}
		Iterator(TINT a_iIndex, T2Vector* a_pVector) : m_iIndex(a_iIndex), m_pVector(a_pVector) {}

		TBOOL operator==(const Iterator& a_rOther) const
		{
			return m_iIndex == a_rOther.m_iIndex && m_pVector == a_rOther.m_pVector;
		}
		TBOOL operator!=(const Iterator& a_rOther) const { return !(*this == a_rOther); }

		// Checked against the capacity, not the count: spare slots may be read.
		T& operator*() const
		{
			TASSERT(m_iIndex >= 0);
			TASSERT(m_iIndex < CAPACITY);
			return m_pVector->Slot(m_iIndex);
		}
		T* operator->() const { return &**this; }

		Iterator& operator++()
		{
			TASSERT(m_iIndex >= 0);
			TASSERT(m_iIndex < CAPACITY);
			m_iIndex++;
			return *this;
		}
		Iterator operator++(int)
		{
			Iterator itOld = *this;
			m_iIndex++;
			return itOld;
		}

		TINT Index() const { return m_iIndex; }

	private:
		friend class T2Vector;

		TINT m_iIndex;
		T2Vector* m_pVector;
	};

	T2Vector() : m_iNumElements(0) {}
	~T2Vector() { Clear(); }

	TINT Size() const { return m_iNumElements; }
	TBOOL IsEmpty() const { return m_iNumElements == 0; }

	// The lower bound is not part of the check; a negative index gets a scratch object.
	T& At(TINT a_iIndex)
	{
		TASSERT(a_iIndex < m_iNumElements);
		return Slot(a_iIndex);
	}
	const T& At(TINT a_iIndex) const { return const_cast<T2Vector*>(this)->At(a_iIndex); }
	T& operator[](TINT a_iIndex) { return At(a_iIndex); }
	const T& operator[](TINT a_iIndex) const { return At(a_iIndex); }

	T& Back()
	{
		TASSERT(m_iNumElements > 0);
		return Slot(m_iNumElements - 1);
	}
	const T& Back() const { return const_cast<T2Vector*>(this)->Back(); }

	void PushBack(const T& a_rValue)
	{
		TASSERT(m_iNumElements < CAPACITY);
		if (m_iNumElements >= CAPACITY) return;
		m_aSlots[m_iNumElements++] = a_rValue;
	}

	void PopBack()
	{
		TASSERT(m_iNumElements > 0);
		if (m_iNumElements <= 0) return;
		m_aSlots[--m_iNumElements] = T();
	}

	// Destroys the elements. Plain types keep their bytes; a type with a destructor is
	// destroyed and its slot default-constructed again, so the slot stays live.
	void Clear()
	{
		if constexpr (!std::is_trivially_destructible_v<T>) {
			for (TINT i = 0; i < m_iNumElements; i++) {
				m_aSlots[i].~T();
				new (&m_aSlots[i]) T;
			}
		}
		m_iNumElements = 0;
	}

	Iterator Begin() { return Iterator(0, this); }
	Iterator End() { return Iterator(m_iNumElements, this); }

	Iterator Find(const T& a_rValue)
	{
		Iterator it = Begin();
		while (it != End()) {
			if (*it == a_rValue) return it;
			it++;
		}
		return End();
	}

	Iterator Erase(const Iterator& a_rIt)
	{
		TINT iIndex = a_rIt.m_iIndex;
		TASSERT(iIndex >= 0 && iIndex < m_iNumElements);
		if (iIndex < 0 || iIndex >= m_iNumElements) return End();

		m_iNumElements--;
		for (TINT i = iIndex; i < m_iNumElements && i + 1 < CAPACITY; i++) m_aSlots[i] = m_aSlots[i + 1];
		m_aSlots[m_iNumElements] = T();
		return Iterator(iIndex, this);
	}

	void FindAndErase(const T& a_rValue)
	{
		Iterator it = Find(a_rValue);
		if (it != End()) Erase(it);
	}

	// A refused insertion stores nothing and returns End.
	Iterator Insert(const Iterator& a_itInsertBefore, const T& a_rValue, TBOOL a_bRawMove)
	{
		TASSERT(a_itInsertBefore.m_pVector == this);
		TASSERT(a_itInsertBefore.m_iIndex >= 0 && a_itInsertBefore.m_iIndex <= m_iNumElements);
		TINT iIndex = a_itInsertBefore.m_iIndex;
		if (a_itInsertBefore.m_pVector != this || iIndex < 0 || iIndex > m_iNumElements) return End();
		// The value may be an element of this vector: copied before the gap shifts it.
		T oValue(a_rValue);
		if (!InsertGap(iIndex, 1, a_bRawMove)) return End();

		m_aSlots[iIndex] = oValue;
		return Iterator(iIndex, this);
	}

	// Opens a_iGapSize slots at a_iGapAt; the gap keeps the elements that were moved out of
	// it. The raw byte move applies to trivially copyable types only: for any other type it
	// would duplicate owners, so those move element by element. Returns whether it opened.
	TBOOL InsertGap(TINT a_iGapAt, TINT a_iGapSize, TBOOL a_bRawMove)
	{
		TASSERT(a_iGapAt >= 0 && a_iGapAt <= m_iNumElements);
		TASSERT(m_iNumElements + a_iGapSize <= CAPACITY);
		TASSERT(a_iGapSize >= 0);
		if (a_iGapAt < 0 || a_iGapAt > m_iNumElements || a_iGapSize < 0 ||
		    a_iGapSize > CAPACITY - m_iNumElements)
			return TFALSE;

		if (a_iGapAt < m_iNumElements) {
			if (a_bRawMove && std::is_trivially_copyable_v<T>) {
				std::memmove(static_cast<void*>(&m_aSlots[a_iGapAt + a_iGapSize]), &m_aSlots[a_iGapAt],
				             sizeof(T) * (m_iNumElements - a_iGapAt));
			}
			else {
				for (TINT i = m_iNumElements - 1; i >= a_iGapAt; i--) m_aSlots[i + a_iGapSize] = m_aSlots[i];
			}
		}
		m_iNumElements += a_iGapSize;
		return TTRUE;
	}

private:
	// Slot i inside the storage; any other index reaches a scratch object instead.
	T& Slot(TINT a_iIndex)
	{
		if (a_iIndex < 0 || a_iIndex >= CAPACITY) return Scratch();
		return m_aSlots[a_iIndex];
	}

	static T& Scratch()
	{
		static T s_oScratch{};
		return s_oScratch;
	}

	TINT m_iNumElements;
	T m_aSlots[CAPACITY];
};

} // namespace Varen
