#pragma once
// Red-black tree of nodes allocated one by one through a T2Allocator.
//
// A type-free core links, balances, unlinks and walks nodes; the typed tree creates and
// destroys them and orders them with TComparator. Equal values are allowed and keep their
// insertion order. Nodes never move once linked, so an iterator stays valid until its own
// element is erased.
//
// Every tree shares the black nil node ms_oNil, whose parent is written during each
// deletion: no two trees may be changed at the same time.

#include "engine/Core/T2Allocator.h"
#include "engine/Core/TDebug.h"
#include "engine/Core/TTypes.h"

namespace Varen {

// Three-way order of T: negative, zero or positive for less, equal, greater. Written with
// comparisons, not a difference, so keys far apart never overflow into the wrong order.
template <class T>
class TComparator
{
public:
	static TINT Compare(const T& a_rA, const T& a_rB) { return (a_rA < a_rB) ? -1 : TINT(a_rB < a_rA); }

	static TBOOL IsEqual(TINT a_iResult) { return a_iResult == 0; }
	static TBOOL IsGreater(TINT a_iResult) { return a_iResult > 0; }
	static TBOOL IsGreater(const T& a_rA, const T& a_rB) { return Compare(a_rA, a_rB) > 0; }
	static TBOOL IsLessOrEqual(TINT a_iResult) { return a_iResult <= 0; }
	static TBOOL IsLessOrEqual(const T& a_rA, const T& a_rB) { return Compare(a_rA, a_rB) <= 0; }
};

class T2GenericRedBlackTreeNode
{
public:
	// Leaves the fields unset: an insertion sets them.
	T2GenericRedBlackTreeNode() {}
	constexpr explicit T2GenericRedBlackTreeNode(T2GenericRedBlackTreeNode* a_pNode)
	    : red(0), left(a_pNode), right(a_pNode), parent(a_pNode)
	{
	}
	virtual ~T2GenericRedBlackTreeNode() = default;

	T2GenericRedBlackTreeNode(const T2GenericRedBlackTreeNode&) = delete;
	T2GenericRedBlackTreeNode& operator=(const T2GenericRedBlackTreeNode&) = delete;

	TINT32 red;
	T2GenericRedBlackTreeNode* left;
	T2GenericRedBlackTreeNode* right;
	T2GenericRedBlackTreeNode* parent;
};

class T2GenericRedBlackTree
{
public:
	// Black, all links to itself, set up as constant data before any constructor runs.
	static T2GenericRedBlackTreeNode ms_oNil;

	// Next node in order; the root sentinel after the last node, ms_oNil after the root
	// sentinel and after ms_oNil itself.
	static T2GenericRedBlackTreeNode* GetSuccessor(T2GenericRedBlackTreeNode* a_pNode);
	// Previous node in order; ms_oNil before the first node, the last node before the root
	// sentinel.
	static T2GenericRedBlackTreeNode* GetPredecessor(T2GenericRedBlackTreeNode* a_pNode);

protected:
	explicit T2GenericRedBlackTree(T2Allocator* a_pAllocator);
	~T2GenericRedBlackTree();

	T2GenericRedBlackTree(const T2GenericRedBlackTree&) = delete;
	T2GenericRedBlackTree& operator=(const T2GenericRedBlackTree&) = delete;

	T2GenericRedBlackTreeNode* GetFirstNode();
	// Counts and rebalances a node already placed as a leaf.
	T2GenericRedBlackTreeNode* Insert(T2GenericRedBlackTreeNode* a_pNode);
	// Unlinks and rebalances; the node's memory and value are left alone.
	T2GenericRedBlackTreeNode* Delete(T2GenericRedBlackTreeNode* a_pNode);
	void DeleteFixUp(T2GenericRedBlackTreeNode* a_pNode);
	void LeftRotate(T2GenericRedBlackTreeNode* a_pNode);
	void RightRotate(T2GenericRedBlackTreeNode* a_pNode);
	void CheckValid() const;

	T2Allocator* m_pAllocator;
	// Root sentinel: its left is the topmost node; it is the end position of every walk.
	T2GenericRedBlackTreeNode m_oRoot;
	TINT32 m_iNumElements;
};

template <class T>
class T2RedBlackTreeNode : public T2GenericRedBlackTreeNode
{
public:
	explicit T2RedBlackTreeNode(const T& a_rValue) : m_oValue(a_rValue) {}

	T m_oValue;
};

template <class T>
class T2RedBlackTree : public T2GenericRedBlackTree
{
public:
	typedef T2RedBlackTreeNode<T> Node;

	template <class NODE, class VALUE>
	class IteratorBase
	{
	public:
		explicit IteratorBase(NODE* a_pNode) : m_pNode(a_pNode) {}

		NODE* GetNode() const { return m_pNode; }

		TBOOL operator==(const IteratorBase& a_rOther) const { return m_pNode == a_rOther.m_pNode; }
		TBOOL operator!=(const IteratorBase& a_rOther) const { return m_pNode != a_rOther.m_pNode; }

		IteratorBase operator++(int)
		{
			IteratorBase itOld = *this;
			m_pNode = GetSuccessor(const_cast<T2GenericRedBlackTreeNode*>(m_pNode));
			return itOld;
		}

		// Only the two sentinels have ms_oNil as their parent; they hold no value, so a
		// dereference of one of them reaches a scratch value instead.
		VALUE& operator*() const
		{
			TASSERT(m_pNode->parent != &ms_oNil);
			if (m_pNode->parent == &ms_oNil) return Scratch();
			return static_cast<Node*>(const_cast<T2GenericRedBlackTreeNode*>(m_pNode))->m_oValue;
		}
		VALUE* operator->() const { return &**this; }

	private:
		static T& Scratch()
		{
			static T s_oScratch{};
			return s_oScratch;
		}

		NODE* m_pNode;
	};

	typedef IteratorBase<T2GenericRedBlackTreeNode, T> Iterator;
	typedef IteratorBase<const T2GenericRedBlackTreeNode, const T> ConstIterator;

	explicit T2RedBlackTree(T2Allocator* a_pAllocator) : T2GenericRedBlackTree(a_pAllocator) {}

	// The owner is expected to clear the tree first; nodes still linked are reported and
	// then freed, so none is lost.
	~T2RedBlackTree()
	{
		TASSERT(m_iNumElements == 0);
		if (m_iNumElements != 0) EraseRange(GetFirstNode(), &m_oRoot);
	}

	Iterator Begin() { return Iterator(GetFirstNode()); }
	Iterator End() { return Iterator(&m_oRoot); }
	ConstIterator Begin() const { return ConstIterator(const_cast<T2RedBlackTree*>(this)->GetFirstNode()); }
	ConstIterator End() const { return ConstIterator(&m_oRoot); }

	Iterator Insert(const T& a_rValue)
	{
		Node* pNode = CreateNode(a_rValue);
		pNode->left = &ms_oNil;
		pNode->right = &ms_oNil;
		return TreeInsertHelp(pNode);
	}

	// With equal values the first one met on the way down is returned.
	Iterator Find(const T& a_rValue)
	{
		T2GenericRedBlackTreeNode* pNode = m_oRoot.left;
		while (pNode != &ms_oNil) {
			TINT iResult = TComparator<T>::Compare(ValueOf(pNode), a_rValue);
			if (TComparator<T>::IsEqual(iResult)) return Iterator(pNode);
			pNode = TComparator<T>::IsGreater(iResult) ? pNode->left : pNode->right;
		}
		return End();
	}
	ConstIterator Find(const T& a_rValue) const
	{
		return ConstIterator(const_cast<T2RedBlackTree*>(this)->Find(a_rValue).GetNode());
	}

	void Erase(Iterator a_oIter)
	{
		TASSERT(a_oIter.GetNode() != TNULL);
		TASSERT(a_oIter.GetNode() != &m_oRoot);
		TASSERT(a_oIter.GetNode() != &ms_oNil);
		T2GenericRedBlackTreeNode* pNode = a_oIter.GetNode();
		if (pNode == TNULL || pNode == &m_oRoot || pNode == &ms_oNil) return;
		DeleteNode(pNode);
	}

	// Erases from a_pFrom up to, not including, a_pTo; the root sentinel as a_pTo erases
	// through the last node. A range whose end cannot be reached erases nothing.
	void EraseRange(T2GenericRedBlackTreeNode* a_pFrom, T2GenericRedBlackTreeNode* a_pTo)
	{
		TASSERT(a_pFrom != TNULL);
		TASSERT(a_pFrom != &m_oRoot || a_pTo == &m_oRoot);
		TASSERT(a_pFrom != &ms_oNil);
		TASSERT(a_pTo != TNULL);
		TASSERT(a_pTo != &ms_oNil);
		if (a_pFrom == TNULL || (a_pFrom == &m_oRoot && a_pTo != &m_oRoot) || a_pFrom == &ms_oNil ||
		    a_pTo == TNULL || a_pTo == &ms_oNil)
			return;
		TBOOL bToFollowsFrom = IsReachable(a_pFrom, a_pTo);
		TASSERT(bToFollowsFrom);
		if (!bToFollowsFrom) return;

		while (a_pFrom != a_pTo) {
			T2GenericRedBlackTreeNode* pNext = GetSuccessor(a_pFrom);
			DeleteNode(a_pFrom);
			a_pFrom = pNext;
		}
	}

protected:
	Node* CreateNode(const T& a_rValue) { return m_pAllocator->New<Node>(a_rValue); }

	void DeleteNode(T2GenericRedBlackTreeNode* a_pNode)
	{
		Delete(a_pNode);
		m_pAllocator->Delete(static_cast<Node*>(a_pNode));
	}

	// Places a node whose children are ms_oNil as a leaf after every equal value.
	Iterator TreeInsertHelp(Node* a_pNode)
	{
		T2GenericRedBlackTreeNode* pParent = &m_oRoot;
		T2GenericRedBlackTreeNode* pNode = m_oRoot.left;
		while (pNode != &ms_oNil) {
			pParent = pNode;
			pNode = TComparator<T>::IsLessOrEqual(ValueOf(pNode), a_pNode->m_oValue) ? pNode->right : pNode->left;
		}
		a_pNode->parent = pParent;
		if (pParent == &m_oRoot || TComparator<T>::IsGreater(ValueOf(pParent), a_pNode->m_oValue))
			pParent->left = a_pNode;
		else
			pParent->right = a_pNode;

		TASSERT_MSG(ms_oNil.red == 0, "ms_oNil not red in T2GenericRedBlackTree::TreeInsertHelp");
		T2GenericRedBlackTree::Insert(a_pNode);
		return Iterator(a_pNode);
	}

private:
	static const T& ValueOf(const T2GenericRedBlackTreeNode* a_pNode) { return static_cast<const Node*>(a_pNode)->m_oValue; }

	// Whether successor steps from a_pFrom meet a_pTo before they pass the root sentinel.
	TBOOL IsReachable(T2GenericRedBlackTreeNode* a_pFrom, T2GenericRedBlackTreeNode* a_pTo)
	{
		for (T2GenericRedBlackTreeNode* pNode = a_pFrom;; pNode = GetSuccessor(pNode)) {
			if (pNode == a_pTo) return TTRUE;
			if (pNode == &m_oRoot || pNode == &ms_oNil) return TFALSE;
		}
	}
};

} // namespace Varen
