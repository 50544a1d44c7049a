#pragma once
// Intrusive circular singly linked list. The list is the root node of its ring, keeps no count
// and no tail, and owns nothing. A node in no list links to itself. Anything that needs a
// predecessor or the last node walks the ring from the root.

#include "engine/Core/TDebug.h"
#include "engine/Varen/T2Iterator.h"

namespace Varen {

class T2GenericSList
{
public:
	class Node
	{
	public:
		Node() : m_pNext(this) {}

		Node(const Node&) = delete;
		Node& operator=(const Node&) = delete;

		TBOOL IsLinked() const { return m_pNext != this; }
		Node* Next() const { return m_pNext; }

		// A node that is still linked is reported and left where it is.
		void InsertAfter(Node* a_pNode);

	private:
		friend class T2GenericSList;

		Node* m_pNext;
	};

	T2GenericSList() = default;

	T2GenericSList(const T2GenericSList&) = delete;
	T2GenericSList& operator=(const T2GenericSList&) = delete;

	TBOOL IsEmpty() const { return m_oRoot.m_pNext == &m_oRoot; }
	TINT Size() const;

	// The node whose successor is a_pNode (the root for the first node); TNULL, after a
	// report, when a_pNode is not in the list.
	Node* FindPrevious(Node* a_pNode);

	// On an empty list these report and give TNULL, never the root.
	Node* Back();
	Node* PopFront();
	Node* PopBack();

	void PushBack(Node* a_pNode);
	// a_pPosition may be the root: that appends.
	Node* InsertBefore(Node* a_pPosition, Node* a_pNode);
	// Unlinks a_pFirst up to, not including, a_pLast; the walk never passes the root.
	Node* Erase(Node* a_pFirst, Node* a_pLast);
	// Moves a_pNode to the back of a_rOther; returns its predecessor here, so a walk over
	// this list can go on from there (TNULL when the node is not in this list).
	Node* TransferNode(Node* a_pNode, T2GenericSList& a_rOther);
	void Clear();

protected:
	Node* Root() { return &m_oRoot; }
	Node* Root() const { return const_cast<Node*>(&m_oRoot); }

private:
	Node m_oRoot;
};

// The tag lets one class derive from several nodes and stand in several lists at once.
template <class T, TINT N = 0>
class T2SList : public T2GenericSList
{
public:
	class Node : public T2GenericSList::Node
	{
	};

	typedef T2Iterator<T, Node> Iterator;

	T2SList() = default;
	// Leaves every former element unlinked and alive.
	~T2SList() { Clear(); }

	Iterator Begin() const { return Iterator(static_cast<Node*>(Root()->Next())); }
	Iterator End() const { return Iterator(static_cast<Node*>(Root())); }

	T* Back() { return ToElement(T2GenericSList::Back()); }
	T* PopFront() { return ToElement(T2GenericSList::PopFront()); }
	T* PopBack() { return ToElement(T2GenericSList::PopBack()); }
	void PushBack(T* a_pElement) { T2GenericSList::PushBack(ToNode(a_pElement)); }

	// The position End() (the root) appends; an element pointer converts to a position.
	T* InsertBefore(Iterator a_oPosition, T* a_pElement)
	{
		return ToElement(T2GenericSList::InsertBefore(a_oPosition.GetNode(), ToNode(a_pElement)));
	}

	Iterator Erase(Iterator a_oFirst, Iterator a_oLast)
	{
		return Iterator(static_cast<Node*>(T2GenericSList::Erase(a_oFirst.GetNode(), a_oLast.GetNode())));
	}

	// The predecessor as a position: End() when the node was the first.
	Iterator TransferNode(T* a_pElement, T2GenericSList& a_rOther)
	{
		return Iterator(static_cast<Node*>(T2GenericSList::TransferNode(ToNode(a_pElement), a_rOther)));
	}

	static T2GenericSList::Node* ToNode(T* a_pElement) { return static_cast<Node*>(a_pElement); }

	// Only ever given element nodes or TNULL: the root is handed out as a position only.
	static T* ToElement(T2GenericSList::Node* a_pNode) { return static_cast<T*>(static_cast<Node*>(a_pNode)); }
};

} // namespace Varen
