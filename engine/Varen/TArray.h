#pragma once
// Growable array of plain elements over one block that is moved bytewise when it grows.

#include <cstring>
#include <type_traits>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Core/TTypes.h"

namespace Varen {

template <class T>
class TArray
{
	static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
	              "TArray moves its elements as bytes and never destroys them");

public:
	class Iterator
	{
	public:
		Iterator(TINT a_iIndex, TArray* a_poArray) : m_iIndex(a_iIndex), m_poArray(a_poArray) {}

		// An iterator that steps off the end, or is stepped again from there, rests at -1.
		Iterator& operator++()
		{
			m_iIndex++;
			TASSERT(m_poArray);
			if (!m_poArray || m_iIndex >= m_poArray->m_iNumElements || m_iIndex == 0) m_iIndex = -1;
			return *this;
		}

		TBOOL IsOver() const { return m_iIndex == -1 || !m_poArray || m_iIndex >= m_poArray->m_iNumElements; }

		T& operator*() const
		{
			TASSERT(m_iIndex >= 0);
			TASSERT(m_poArray);
			if (m_iIndex < 0 || !m_poArray) return Scratch();
			TASSERT(m_iIndex < m_poArray->m_iNumElements);
			if (m_iIndex >= m_poArray->m_iNumElements) return Scratch();
			return m_poArray->m_pData[m_iIndex];
		}
		T* operator->() const { return &**this; }

	private:
		TINT m_iIndex;
		TArray* m_poArray;
	};

	// Blocks are aligned to 4 or to what T needs, whichever is more.
	static constexpr TUINT32 ALIGNMENT = alignof(T) > 4 ? alignof(T) : 4;

	TArray(TINT a_iGrowSize, TINT a_iInitialCapacity)
	    : m_iGrowSize(a_iGrowSize), m_iNumElements(0), m_iNumAllocElements(0), m_pData(TNULL)
	{
		if (a_iInitialCapacity > 0)
			Resize(a_iInitialCapacity);
		else
			TASSERT(m_iGrowSize != 0);
	}
	~TArray() { FreeArray(); }

	TArray(const TArray&) = delete;
	TArray& operator=(const TArray&) = delete;

	TINT Size() const { return m_iNumElements; }
	TINT SizeAllocated() const { return m_iNumAllocElements; }

	// Constructs nothing; a count outside the block is reported and clamped to it.
	void SetSize(TINT a_iSize)
	{
		TASSERT(a_iSize >= 0 && a_iSize <= m_iNumAllocElements);
		m_iNumElements = a_iSize < 0 ? 0 : a_iSize > m_iNumAllocElements ? m_iNumAllocElements : a_iSize;
	}

	T& operator[](TINT a_iIndex)
	{
		TASSERT(a_iIndex >= 0);
		TASSERT(a_iIndex < m_iNumElements);
		if (a_iIndex < 0 || a_iIndex >= m_iNumElements) return Scratch();
		return m_pData[a_iIndex];
	}
	const T& operator[](TINT a_iIndex) const { return (*const_cast<TArray*>(this))[a_iIndex]; }

	T* PushBack(const T& a_rValue)
	{
		Grow(1);
		T* pSlot = &m_pData[m_iNumElements];
		std::memcpy(static_cast<void*>(pSlot), &a_rValue, sizeof(T));
		m_iNumElements++;
		return pSlot;
	}

	// The removed element stays readable in its slot until the next push.
	T* PopBack()
	{
		TASSERT(m_iNumElements >= 1);
		if (m_iNumElements < 1) return &Scratch();
		m_iNumElements--;
		return &m_pData[m_iNumElements];
	}

	void Grow(TINT a_iCount)
	{
		TINT iNeeded = m_iNumElements + a_iCount;
		if (m_iNumAllocElements >= iNeeded) return;
		TASSERT(m_iGrowSize != 0);

		TINT iStep = m_iNumAllocElements + m_iGrowSize;
		Resize(iStep >= iNeeded ? iStep : iNeeded);
	}

	void Resize(TINT a_iNewSize)
	{
		if (a_iNewSize <= 0) {
			FreeArray();
			return;
		}

		T* pNew = static_cast<T*>(TMemory::AllocAligned(ALIGNMENT, TUINT32(a_iNewSize) * sizeof(T)));
		TINT iKeep = m_iNumElements < a_iNewSize ? m_iNumElements : a_iNewSize;
		if (iKeep > 0) std::memmove(static_cast<void*>(pNew), m_pData, iKeep * sizeof(T));

		m_iNumAllocElements = a_iNewSize;
		TASSERT(m_iNumElements <= m_iNumAllocElements);
		m_iNumElements = iKeep;

		if (m_pData) TMemory::Free(m_pData);
		m_pData = pNew;
	}

	void FreeArray()
	{
		if (m_pData) TMemory::Free(m_pData);
		m_pData = TNULL;
		m_iNumElements = 0;
		m_iNumAllocElements = 0;
	}

	void Clear() { m_iNumElements = 0; }

	Iterator Begin() { return Iterator(m_iNumElements == 0 ? -1 : 0, this); }

private:
	// Where misuse reads and writes instead of outside the block.
	static T& Scratch()
	{
		alignas(T) static unsigned char s_aScratch[sizeof(T)];
		return *reinterpret_cast<T*>(s_aScratch);
	}

	TINT m_iGrowSize;
	TINT m_iNumElements;
	TINT m_iNumAllocElements;
	T* m_pData;
};

} // namespace Varen
