#pragma once
// A stack of at most N elements held in place. A push onto a full stack is refused (reported,
// false), so the top index never leaves the array.

#include "engine/Core/TDebug.h"
#include "engine/Core/TTypes.h"

template <class T, TINT N>
class AStack
{
public:
	static_assert(N > 0);

	AStack() { Reset(); }

	void Reset() { m_iStackIndex = -1; }

	TBOOL Push(const T& a_rItem)
	{
		TBOOL bRoom = m_iStackIndex + 1 < N;
		TASSERT_MSG(bRoom, "AStack is full");
		if (!bRoom) return TFALSE;
		m_aItems[++m_iStackIndex] = a_rItem;
		return TTRUE;
	}

	// On an empty stack: reported, a default element, nothing changes.
	T Pop()
	{
		TASSERT(m_iStackIndex >= 0);
		if (m_iStackIndex < 0) return T();
		return m_aItems[m_iStackIndex--];
	}

	T Top() const
	{
		TASSERT(!IsEmpty());
		return IsEmpty() ? T() : m_aItems[m_iStackIndex];
	}

	// Index 0 is the bottom.
	T At(TINT a_iIndex) const
	{
		TASSERT(a_iIndex <= m_iStackIndex);
		if (a_iIndex < 0 || a_iIndex > m_iStackIndex || a_iIndex >= N) return T();
		return m_aItems[a_iIndex];
	}

	TINT Size() const { return m_iStackIndex + 1; }
	TBOOL IsEmpty() const { return m_iStackIndex < 0; }
	TBOOL IsFull() const { return m_iStackIndex + 1 >= N; }
	static constexpr TINT Capacity() { return N; }

private:
	TINT32 m_iStackIndex;
	T m_aItems[N];
};
