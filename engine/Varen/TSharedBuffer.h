#pragma once
// Resizable array made of pages (nodes) of BUFSIZE elements lent by one static pool per
// instantiation. Resizing moves node pointers between the pool's free list and the buffer;
// nothing is constructed, cleared or destroyed in the nodes.

#include <type_traits>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Core/TTypes.h"
#include "engine/Varen/TArray.h"

namespace Varen {

template <class T, TINT BUFSIZE>
class TSharedBuffer
{
	static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
	              "nodes hold raw elements");
	static_assert(BUFSIZE > 0 && (BUFSIZE & (BUFSIZE - 1)) == 0, "BUFSIZE is a power of two");

	// A buffer's node list never grows beyond the capacity it is built with.
	static constexpr TINT MAX_NODES = 10;

	// Floor of log2 (-1 for 0), local so that the pool needs no link to the math library.
	struct TMath
	{
		static constexpr TINT IntLog2(TUINT32 a_uiX)
		{
			TINT iLog = -1;
			for (; a_uiX != 0; a_uiX >>= 1) iLog++;
			return iLog;
		}
	};

public:
	// Sets up the pool with a_iNumNodes nodes; a pool already set up is left as it is.
	static void Create(TINT a_iNumNodes)
	{
		TASSERT(m_iNumBuffers == 0 && "m_iNumBuffers== 0");
		TASSERT(m_pNodeArray == TNULL);
		TASSERT(a_iNumNodes >= 0);
		if (m_iNumBuffers != 0 || m_pNodeArray != TNULL || a_iNumNodes < 0) return;

		m_iNumBuffers = a_iNumNodes;
		if (m_oFreeList.SizeAllocated() < a_iNumNodes) m_oFreeList.Resize(a_iNumNodes);
		m_oFreeList.SetSize(a_iNumNodes);

		constexpr TUINT32 uiAlignment = alignof(T) > 16 ? alignof(T) : 16;
		m_pNodeArray = static_cast<T*>(TMemory::AllocAligned(uiAlignment, TUINT32(a_iNumNodes) * BUFSIZE * sizeof(T)));
		for (TINT i = 0; i < a_iNumNodes; i++) m_oFreeList[i] = m_pNodeArray + i * BUFSIZE;

		TASSERT(m_oFreeList.Size() <= m_iNumBuffers);
		m_iMainIndexShift = TMath::IntLog2(BUFSIZE);
		m_iSubIndexMask = (1 << m_iMainIndexShift) - 1;
	}

	// Tears the pool down. While a buffer still holds nodes it is reported and the pool is
	// kept, so no buffer is left pointing into freed memory.
	static void Destroy()
	{
		TASSERT(m_oFreeList.Size() <= m_iNumBuffers);
		TASSERT(TFALSE == IsAnyBuffersUsed());
		if (IsAnyBuffersUsed()) return;

		m_oFreeList.FreeArray();
		if (m_pNodeArray) TMemory::Free(m_pNodeArray);
		m_pNodeArray = TNULL;
		m_iNumBuffers = 0;
	}

	static TBOOL IsAnyBuffersUsed() { return m_oFreeList.Size() != m_iNumBuffers; }
	// Buffers of the pool, and those not lent.
	static TINT GetNumBuffers() { return m_iNumBuffers; }
	static TINT GetNumFreeBuffers() { return m_oFreeList.Size(); }

	TSharedBuffer() : m_oArray(4, MAX_NODES) {}
	~TSharedBuffer() { SetSize(0); }

	TSharedBuffer(const TSharedBuffer&) = delete;
	TSharedBuffer& operator=(const TSharedBuffer&) = delete;

	// Resizes to the whole number of nodes that covers a_iSize elements. False when that is
	// more than a buffer may hold or than the pool has free; a growth that runs the pool
	// dry keeps the nodes it took.
	TBOOL SetSize(TINT a_iSize)
	{
		TASSERT(a_iSize >= 0);
		TASSERT(m_oFreeList.Size() <= m_iNumBuffers);
		TASSERT(TMath::IntLog2( BUFSIZE ) == m_iMainIndexShift);
		if (a_iSize < 0) return TFALSE;

		TINT iDesiredNumNodes = (a_iSize >> m_iMainIndexShift) + ((a_iSize & m_iSubIndexMask) != 0 ? 1 : 0);
		if (iDesiredNumNodes == m_oArray.Size()) return TTRUE;
		if (iDesiredNumNodes > MAX_NODES) return TFALSE;

		if (iDesiredNumNodes < m_oArray.Size()) {
			while (m_oArray.Size() > iDesiredNumNodes) m_oFreeList.PushBack(*m_oArray.PopBack());
			TASSERT(m_oFreeList.Size() <= m_iNumBuffers);
			return TTRUE;
		}

		while (m_oArray.Size() < iDesiredNumNodes) {
			if (m_oFreeList.Size() == 0) return TFALSE;
			TASSERT(m_oArray.Size() < m_oArray.SizeAllocated());
			m_oArray.PushBack(*m_oFreeList.PopBack());
		}
		TASSERT(m_oFreeList.Size() <= m_iNumBuffers);
		return TTRUE;
	}

	// Whole nodes, not the size last asked for.
	TINT GetSize() const { return m_oArray.Size() * BUFSIZE; }

	T& operator[](TINT a_iIndex)
	{
		TASSERT(TMath::IntLog2( BUFSIZE ) == m_iMainIndexShift);
		TASSERT(m_oFreeList.Size() <= m_iNumBuffers);
		TASSERT(a_iIndex >= 0);
		TASSERT(a_iIndex < m_oArray.Size() * BUFSIZE);
		if (a_iIndex < 0 || a_iIndex >= m_oArray.Size() * BUFSIZE) return Scratch();

		TINT iMainIndex = a_iIndex >> m_iMainIndexShift;
		TASSERT(iMainIndex < m_oArray.Size());
		TINT iSubIndex = a_iIndex & m_iSubIndexMask;
		TASSERT(iSubIndex < BUFSIZE);
		if (iMainIndex >= m_oArray.Size()) return Scratch();
		return m_oArray[iMainIndex][iSubIndex];
	}

	// The elements a_iIndex .. a_iIndex + a_iCount - 1 as one stretch of memory, when they lie in
	// one node of the buffer; null otherwise (a stretch that crosses a node or the end).
	T* GetRun(TINT a_iIndex, TINT a_iCount)
	{
		if (a_iIndex < 0 || a_iCount < 0 || a_iIndex >= m_oArray.Size() * BUFSIZE) return TNULL;
		if ((a_iIndex & (BUFSIZE - 1)) + a_iCount > BUFSIZE) return TNULL;
		return m_oArray[a_iIndex / BUFSIZE] + (a_iIndex & (BUFSIZE - 1));
	}

private:
	static T& Scratch()
	{
		alignas(T) static unsigned char s_aScratch[sizeof(T)];
		return *reinterpret_cast<T*>(s_aScratch);
	}

	static inline TINT m_iNumBuffers = 0;
	static inline T* m_pNodeArray = TNULL;
	static inline TArray<T*> m_oFreeList{10, 0};
	static inline TINT m_iMainIndexShift = 0;
	static inline TINT m_iSubIndexMask = 0;

	TArray<T*> m_oArray;
};

} // namespace Varen
