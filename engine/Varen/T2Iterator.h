#pragma once
// Node-pointer iterator of the engine's linked rings. It holds one node pointer and steps
// by asking the node for its neighbour; the container's root node is the end position.

#include <cstddef>

#include "engine/Core/TDebug.h"

namespace Varen {

// The element whose node is a_pNode, by the node's offset inside T (null stays null). A
// container's root also converts, to the address it would have as an element: such a pointer
// is compared and turned back into the root, never used as an element. The offset is applied
// to the address as a number because no T lives there to convert from.
template <class T, class N>
T* TElementOfNode(N* a_pNode)
{
	if (a_pNode == TNULL)
		return TNULL;
	const TUINTPTR uiProbe = 4096;
	const TUINTPTR uiOffset = reinterpret_cast<TUINTPTR>(static_cast<N*>(reinterpret_cast<T*>(uiProbe))) - uiProbe;
	return reinterpret_cast<T*>(reinterpret_cast<TUINTPTR>(a_pNode) - uiOffset);
}

// T is the element type, N the node type T derives from; N offers Next() (and Prev() where
// the iterator is stepped backwards), returning N or a base of it.
template <class T, class N>
class T2Iterator
{
public:
	T2Iterator() : m_pPtr(TNULL) {}
	T2Iterator(std::nullptr_t) : m_pPtr(TNULL) {}
	T2Iterator(N* a_pNode) : m_pPtr(a_pNode) {}
	T2Iterator(T* a_pElement) : m_pPtr(static_cast<N*>(a_pElement)) {}
	T2Iterator(const T2Iterator& a_rOther) = default;

	void operator=(const T2Iterator& a_rOther) { m_pPtr = a_rOther.m_pPtr; }
	void operator=(N* a_pNode) { m_pPtr = a_pNode; }
	void operator=(std::nullptr_t) { m_pPtr = TNULL; }

	TBOOL operator!=(const T2Iterator& a_rOther) const { return m_pPtr != a_rOther.m_pPtr; }

	N* GetNode() const { return m_pPtr; }

	// At the end position this is the root's address seen as an element: for comparison only.
	T* Get() const { return ToElement(m_pPtr); }

	T* operator->() const
	{
		TASSERT(m_pPtr != TNULL);
		return Get();
	}

	T& operator*() const
	{
		TASSERT(m_pPtr != TNULL);
		if (m_pPtr == TNULL)
			return NullElement();
		return *Get();
	}

	T2Iterator Next() const
	{
		TASSERT(m_pPtr != TNULL);
		return T2Iterator(m_pPtr != TNULL ? static_cast<N*>(m_pPtr->Next()) : TNULL);
	}

	T2Iterator Prev() const
	{
		TASSERT(m_pPtr != TNULL);
		return T2Iterator(m_pPtr != TNULL ? static_cast<N*>(m_pPtr->Prev()) : TNULL);
	}

	T2Iterator& operator++()
	{
		TASSERT(m_pPtr != TNULL);
		if (m_pPtr != TNULL)
			m_pPtr = static_cast<N*>(m_pPtr->Next());
		return *this;
	}

	T2Iterator operator++(int)
	{
		TASSERT(m_pPtr != TNULL);
		T2Iterator oOld(*this);
		if (m_pPtr != TNULL)
			m_pPtr = static_cast<N*>(m_pPtr->Next());
		return oOld;
	}

private:
	static T* ToElement(N* a_pNode) { return TElementOfNode<T>(a_pNode); }

	// What a dereference of a null iterator yields once it has been reported: zeroed storage
	// of the iterator's own, so the misuse touches no memory outside it.
	static T& NullElement()
	{
		alignas(T) static unsigned char s_aStorage[sizeof(T)];
		return *reinterpret_cast<T*>(s_aStorage);
	}

	N* m_pPtr;
};

} // namespace Varen
