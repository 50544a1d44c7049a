#pragma once
// A stack of fixed-size elements in equal blocks allocated one at a time: an element never
// moves while it is on the stack. Elements per block is a power of two, so an element is
// found by a shift and a mask. Header-only: the core runtime's tokenizer uses it.

#include <cstring>
#include <new>
#include <type_traits>

#include "engine/Core/T2Allocator.h"
#include "engine/Core/TDebug.h"
#include "engine/VarenTools/T2DynamicVector.h"

namespace Varen {

inline TBOOL TIsPowerOf2(TINT a_iValue)
{
	return a_iValue == (a_iValue & -a_iValue);
}

class T2GenericDynamicStack
{
public:
	T2GenericDynamicStack(T2Allocator* a_pAllocator, TINT a_iElementsPerBlock, TINT a_iElementSize)
		: m_pAllocator(a_pAllocator), m_iElementSize(0), m_iElementsPerBlock(0), m_iNumElements(0),
		  m_oBlocks(GetGlobalAllocator(), 64, 64), m_iBlockShift(0)
	{
		Initialise(a_pAllocator, a_iElementsPerBlock, a_iElementSize);
	}

	// Raw elements left on the stack are not destroyed, but their blocks are released.
	~T2GenericDynamicStack()
	{
		for (TINT i = 0; i < m_oBlocks.Size(); i++) m_pAllocator->Free(m_oBlocks[i]);
	}

	T2GenericDynamicStack(const T2GenericDynamicStack&) = delete;
	T2GenericDynamicStack& operator=(const T2GenericDynamicStack&) = delete;

	// Rejected (reported) on a stack that holds elements or with an element size below 1.
	void Initialise(T2Allocator* a_pAllocator, TINT a_iElementsPerBlock, TINT a_iElementSize)
	{
		TASSERT(a_iElementSize > 0);
		TASSERT(m_iNumElements == 0);
		if (a_iElementSize <= 0 || m_iNumElements != 0) return;

		// Block sizes below 1 are outside the contract; they become 1.
		if (a_iElementsPerBlock < 1) a_iElementsPerBlock = 1;
		if (!TIsPowerOf2(a_iElementsPerBlock)) {
			TINT iBits = 0;
			for (TINT iValue = a_iElementsPerBlock; iValue > 0; iValue >>= 1) iBits++;
			TINT roundedValue = 1 << iBits;
			TASSERT(roundedValue > a_iElementsPerBlock);
			a_iElementsPerBlock = roundedValue;
		}
		TASSERT(TIsPowerOf2( a_iElementsPerBlock ));

		m_pAllocator = a_pAllocator;
		m_iElementSize = a_iElementSize;
		m_iElementsPerBlock = a_iElementsPerBlock;
		m_iNumElements = 0;
		m_iBlockShift = 0;
		while ((1 << m_iBlockShift) < a_iElementsPerBlock) m_iBlockShift++;
	}

	// Room for one more element on top; false when no block could be had.
	TBOOL Push()
	{
		if ((m_iNumElements & (m_iElementsPerBlock - 1)) == 0 && !AddBlock()) return TFALSE;
		m_iNumElements++;
		return TTRUE;
	}

	// Runs no destructor.
	void Pop()
	{
		TASSERT(m_iNumElements > 0);
		if (m_iNumElements <= 0) return;
		m_iNumElements--;
		if ((m_iNumElements & (m_iElementsPerBlock - 1)) == 0) {
			m_pAllocator->Free(m_oBlocks.Back());
			m_oBlocks.PopBack();
		}
	}

	// Copies the source's elements on top, in order, in runs that cross no block of either.
	void Append(const T2GenericDynamicStack& a_rcSource)
	{
		TASSERT(a_rcSource.m_iElementSize == m_iElementSize);
		if (a_rcSource.m_iElementSize != m_iElementSize || a_rcSource.m_iNumElements == 0) return;

		TINT iBlockBytes = m_iElementsPerBlock * m_iElementSize;
		TINT iUsed = (m_iNumElements & (m_iElementsPerBlock - 1)) * m_iElementSize;
		TUINT8* pWrite = TNULL;
		TINT iRoom = 0;
		if (iUsed != 0) {
			pWrite = static_cast<TUINT8*>(m_oBlocks.Back()) + iUsed;
			iRoom = iBlockBytes - iUsed;
		}

		TINT remainingElements = a_rcSource.m_iNumElements;
		TINT iSourceBlockBytes = a_rcSource.m_iElementsPerBlock * a_rcSource.m_iElementSize;
		for (TINT iBlock = 0; iBlock < a_rcSource.m_oBlocks.Size() && remainingElements > 0; iBlock++) {
			const TUINT8* pRead = static_cast<const TUINT8*>(a_rcSource.m_oBlocks[iBlock]);
			TINT iToRead = iSourceBlockBytes;
			while (iToRead > 0 && remainingElements > 0) {
				if (iRoom == 0) {
					if (!AddBlock()) return;
					pWrite = static_cast<TUINT8*>(m_oBlocks.Back());
					iRoom = iBlockBytes;
				}
				TINT copySize = iRoom < iToRead ? iRoom : iToRead;
				TINT iLeft = remainingElements * m_iElementSize;
				if (iLeft < copySize) copySize = iLeft;
				TASSERT(copySize % m_iElementSize == 0);
				memcpy(pWrite, pRead, copySize);
				pWrite += copySize;
				pRead += copySize;
				iRoom -= copySize;
				iToRead -= copySize;
				remainingElements -= copySize / m_iElementSize;
				m_iNumElements += copySize / m_iElementSize;
				TASSERT(remainingElements >= 0);
			}
		}
	}

	TINT Size() const { return m_iNumElements; }
	TINT GetElementsPerBlock() const { return m_iElementsPerBlock; }
	TINT GetBlockShift() const { return m_iBlockShift; }
	TINT GetBlockCount() const { return m_oBlocks.Size(); }

protected:
	void* ElementAt(TINT a_iElement) const
	{
		void* pBlock = const_cast<T2DynamicVector<void*>&>(m_oBlocks)[a_iElement >> m_iBlockShift];
		return static_cast<TUINT8*>(pBlock) + (a_iElement & (m_iElementsPerBlock - 1)) * m_iElementSize;
	}

	TBOOL AddBlock()
	{
		void* pBlock = m_pAllocator->Malloc(static_cast<TUINT32>(m_iElementsPerBlock) * m_iElementSize);
		if (pBlock == TNULL) return TFALSE;
		m_oBlocks.PushBack(pBlock);
		return TTRUE;
	}

	T2Allocator* m_pAllocator;
	TINT m_iElementSize;
	TINT m_iElementsPerBlock;
	TINT m_iNumElements;
	T2DynamicVector<void*> m_oBlocks;
	TINT m_iBlockShift;
};

// The typed stack destroys its elements when they are popped and when it is destroyed.
template <class T>
class T2DynamicStack : public T2GenericDynamicStack
{
public:
	T2DynamicStack(T2Allocator* a_pAllocator, TINT a_iElementsPerBlock)
		: T2GenericDynamicStack(a_pAllocator, a_iElementsPerBlock, sizeof(T))
	{
	}

	~T2DynamicStack()
	{
		while (m_iNumElements > 0) Pop();
	}

	T& At(TINT a_iElement)
	{
		TASSERT(a_iElement < m_iNumElements);
		if (a_iElement < 0 || a_iElement >= m_iNumElements) return Scratch();
		return *static_cast<T*>(ElementAt(a_iElement));
	}

	T& Top()
	{
		TASSERT(m_iNumElements > 0);
		if (m_iNumElements <= 0) return Scratch();
		return At(m_iNumElements - 1);
	}

	T& Push(const T& a_rValue)
	{
		if (!T2GenericDynamicStack::Push()) return Scratch();
		return *new (ElementAt(m_iNumElements - 1)) T(a_rValue);
	}

	// A byte copy: elements that own memory cannot be shared between two stacks.
	void Append(const T2DynamicStack& a_rcSource)
	{
		static_assert(std::is_trivially_copyable_v<T>, "Append copies elements as bytes");
		T2GenericDynamicStack::Append(a_rcSource);
	}

	void Pop()
	{
		TASSERT(m_iNumElements > 0);
		if (m_iNumElements <= 0) return;
		static_cast<T*>(ElementAt(m_iNumElements - 1))->~T();
		T2GenericDynamicStack::Pop();
	}

private:
	static T& Scratch()
	{
		static T s_oScratch{};
		return s_oScratch;
	}
};

} // namespace Varen
