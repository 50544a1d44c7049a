#pragma once
// The smallest intrusive ring: the list object is its own root node, keeps no count and owns
// nothing. Elements have the node as their first base. A destroyed node leaves its ring.

#include <cstddef>

#include "engine/Core/TDebug.h"
#include "engine/Varen/T2Iterator.h"

namespace Varen {

template <class T>
class TQList
{
public:
	class TNode
	{
	public:
		TNode() : m_pNext(this), m_pPrev(this) {}
		~TNode() { Remove(); }

		TNode(const TNode&) = delete;
		TNode& operator=(const TNode&) = delete;

		TBOOL IsLinked() const { return m_pNext != this; }
		TNode* Next() const { return m_pNext; }
		TNode* Prev() const { return m_pPrev; }

		// A node that is still linked is reported and left where it is.
		void InsertBefore(TNode* a_pNode)
		{
			TASSERT(TFALSE == IsLinked());
			if (IsLinked())
				return;
			m_pNext = a_pNode;
			m_pPrev = a_pNode->m_pPrev;
			a_pNode->m_pPrev = this;
			m_pPrev->m_pNext = this;
		}

		void InsertAfter(TNode* a_pNode)
		{
			TASSERT(TFALSE == IsLinked());
			if (IsLinked())
				return;
			m_pPrev = a_pNode;
			m_pNext = a_pNode->m_pNext;
			a_pNode->m_pNext = this;
			m_pNext->m_pPrev = this;
		}

		void Remove()
		{
			m_pPrev->m_pNext = m_pNext;
			m_pNext->m_pPrev = m_pPrev;
			m_pNext = this;
			m_pPrev = this;
		}

	private:
		TNode* m_pNext;
		TNode* m_pPrev;
	};

	class Iterator
	{
	public:
		Iterator(std::nullptr_t) : m_pPtr(TNULL) {}
		Iterator(T* a_pElement) : m_pPtr(a_pElement) {}
		Iterator(TNode* a_pNode) : m_pPtr(ToElement(a_pNode)) {}

		T* Get() const { return m_pPtr; }
		T* operator->() const { return m_pPtr; }

		Iterator& operator++()
		{
			TASSERT(m_pPtr != TNULL);
			if (m_pPtr != TNULL)
				m_pPtr = ToElement(ToNode(m_pPtr)->Next());
			return *this;
		}

		Iterator operator++(int)
		{
			TASSERT(m_pPtr != TNULL);
			Iterator oOld(*this);
			if (m_pPtr != TNULL)
				m_pPtr = ToElement(ToNode(m_pPtr)->Next());
			return oOld;
		}

	private:
		T* m_pPtr;
	};

	TQList() = default;
	// Detaches the root only: elements still listed stay linked to one another.
	~TQList() = default;

	TQList(const TQList&) = delete;
	TQList& operator=(const TQList&) = delete;

	TBOOL IsEmpty() const { return !m_oRoot.IsLinked(); }
	Iterator Begin() const { return Iterator(m_oRoot.Next()); }
	// The root seen as an element: compared with positions, never used as one.
	T* End() const { return ToElement(const_cast<TNode*>(&m_oRoot)); }

	void PushBack(T* a_pElement) { ToNode(a_pElement)->InsertBefore(&m_oRoot); }
	void PushFront(T* a_pElement) { ToNode(a_pElement)->InsertAfter(&m_oRoot); }
	void Remove(T* a_pElement) { ToNode(a_pElement)->Remove(); }

	void RemoveAll()
	{
		while (!IsEmpty())
			Remove(Begin().Get());
	}

	static TNode* ToNode(T* a_pElement) { return static_cast<TNode*>(a_pElement); }

	static T* ToElement(TNode* a_pNode) { return TElementOfNode<T>(a_pNode); }

private:
	TNode m_oRoot;
};

} // namespace Varen
