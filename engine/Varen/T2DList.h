#pragma once
// Intrusive circular doubly linked list. An element derives from the list's node; the list
// is one root node that closes the ring, keeps no count and owns nothing (only DeleteAll
// deletes). A node in no list links to itself.

#include "engine/Core/TDebug.h"
#include "engine/Varen/T2Iterator.h"

namespace Varen {

class T2GenericDList
{
public:
	class Node
	{
	public:
		Node() : m_pNext(this), m_pPrev(this) {}
		// A linked node is reported and then unlinked, so its ring never holds a dead node.
		~Node();

		Node(const Node&) = delete;
		Node& operator=(const Node&) = delete;

		TBOOL IsLinked() const { return m_pNext != this; }
		TBOOL IsLinkedCall() const;
		Node* Next() const { return m_pNext; }
		Node* Prev() const { return m_pPrev; }

		// Both report a node that is still linked and then leave it where it is.
		void InsertBefore(Node* a_pNode);
		void InsertAfter(Node* a_pNode);
		void Remove();

	private:
		friend class T2GenericDList;

		Node* m_pNext;
		Node* m_pPrev;
	};

	T2GenericDList() = default;
	~T2GenericDList();

	T2GenericDList(const T2GenericDList&) = delete;
	T2GenericDList& operator=(const T2GenericDList&) = delete;

	void RemoveAll();
	TBOOL IsInList(const Node* a_pNode) const;
	TINT32 Size() const;

	static void MoveBefore(Node* a_pBefore, Node* a_pNode);
	static void MoveRangeBefore(Node* a_pBefore, Node* a_pFirst, Node* a_pLast);
	static void RemoveRange(Node* a_pFirst, Node* a_pStop);

protected:
	Node m_oRoot;
};

template <class T>
class T2DList : public T2GenericDList
{
public:
	class Node : public T2GenericDList::Node
	{
	public:
		void InsertBefore(T2GenericDList::Node* a_pNode) { T2GenericDList::Node::InsertBefore(a_pNode); }
		void InsertAfter(T2GenericDList::Node* a_pNode) { T2GenericDList::Node::InsertAfter(a_pNode); }
		void Remove() { T2GenericDList::Node::Remove(); }
	};

	typedef T2Iterator<T, T2GenericDList::Node> Iterator;

	TBOOL IsEmpty() const { return !m_oRoot.IsLinked(); }
	TINT32 Size() const { return T2GenericDList::Size(); }
	TBOOL IsInList(const T* a_pElement) const { return T2GenericDList::IsInList(ToNode(a_pElement)); }

	TBOOL Exists(const T* a_pElement) const
	{
		for (Iterator it = Begin(); it != End(); ++it)
		{
			if (it.Get() == a_pElement)
				return TTRUE;
		}
		return TFALSE;
	}

	Iterator Begin() const { return Iterator(m_oRoot.Next()); }
	Iterator End() const { return Iterator(RootNode()); }

	// On an empty list these report and give End, never the root as an element.
	Iterator Head() const
	{
		TASSERT(!IsEmpty());
		return Iterator(m_oRoot.Next());
	}

	Iterator Tail() const
	{
		TASSERT(!IsEmpty());
		return Iterator(m_oRoot.Prev());
	}

	// On an empty list these report and give TNULL.
	T* Front() const
	{
		TASSERT(!IsEmpty());
		return IsEmpty() ? TNULL : ToElement(m_oRoot.Next());
	}

	T* Back() const
	{
		TASSERT(!IsEmpty());
		return IsEmpty() ? TNULL : ToElement(m_oRoot.Prev());
	}

	void PushBack(T* a_pElement) { ToNode(a_pElement)->InsertBefore(&m_oRoot); }
	void PushFront(T* a_pElement) { ToNode(a_pElement)->InsertAfter(&m_oRoot); }

	T* PopFront()
	{
		TASSERT(!IsEmpty());
		if (IsEmpty())
			return TNULL;
		T2GenericDList::Node* pNode = m_oRoot.Next();
		pNode->Remove();
		return ToElement(pNode);
	}

	T* PopBack()
	{
		TASSERT(!IsEmpty());
		if (IsEmpty())
			return TNULL;
		T2GenericDList::Node* pNode = m_oRoot.Prev();
		pNode->Remove();
		return ToElement(pNode);
	}

	Iterator InsertBefore(Iterator a_oPosition, T* a_pElement)
	{
		TASSERT(a_oPosition.GetNode() != TNULL);
		if (a_oPosition.GetNode() != TNULL)
			ToNode(a_pElement)->InsertBefore(a_oPosition.GetNode());
		return Iterator(a_pElement);
	}

	Iterator InsertAfter(Iterator a_oPosition, T* a_pElement)
	{
		TASSERT(a_oPosition.GetNode() != TNULL);
		if (a_oPosition.GetNode() != TNULL)
			ToNode(a_pElement)->InsertAfter(a_oPosition.GetNode());
		return Iterator(a_pElement);
	}

	// Erasing End, a null position or an unlinked element is reported and gives End.
	Iterator Erase(Iterator a_oPosition)
	{
		T2GenericDList::Node* pNode = a_oPosition.GetNode();
		TASSERT(pNode != RootNode());
		if (pNode == RootNode())
			return End();
		Iterator oNext = a_oPosition.Next();
		if (pNode == TNULL)
			return End();
		TBOOL bLinked = pNode->IsLinked();
		pNode->Remove();
		return bLinked ? oNext : End();
	}

	void Splice(Iterator a_oPosition, T2DList& a_rFromList)
	{
		TASSERT(&a_rFromList != this);
		TASSERT_MSG(!a_rFromList.IsEmpty(), "Don't splice from an empty list or the Root node will be moved!");
		if (&a_rFromList == this || a_rFromList.IsEmpty() || a_oPosition.GetNode() == TNULL)
			return;
		T2GenericDList::Node* pLast = a_rFromList.End().GetNode()->Prev();
		T2GenericDList::Node* pFirst = a_rFromList.Begin().GetNode();
		MoveRangeBefore(a_oPosition.GetNode(), pFirst, pLast);
	}

	void DeleteAll()
	{
		while (!IsEmpty())
			delete PopFront();
	}

private:
	T2GenericDList::Node* RootNode() const { return const_cast<T2GenericDList::Node*>(&m_oRoot); }

	static T2GenericDList::Node* ToNode(T* a_pElement) { return static_cast<T2GenericDList::Node*>(a_pElement); }
	static const T2GenericDList::Node* ToNode(const T* a_pElement)
	{
		return static_cast<const T2GenericDList::Node*>(a_pElement);
	}
	static T* ToElement(T2GenericDList::Node* a_pNode) { return static_cast<T*>(a_pNode); }
};

// A node standing for an object that is in lists of its own elsewhere; never owns it.
template <class T>
class T2DListPointerNode : public T2DList<T2DListPointerNode<T>>::Node
{
public:
	T2DListPointerNode() : m_pValue(TNULL) {}
	explicit T2DListPointerNode(T* a_pValue) : m_pValue(a_pValue) {}

	T* GetValue() const { return m_pValue; }
	void SetValue(T* a_pValue) { m_pValue = a_pValue; }

private:
	T* m_pValue;
};

} // namespace Varen
