#pragma once
// Intrusive tree: each element carries its links; the children of a parent form a ring that
// starts at its first child. The tree counts the nodes linked into it and deletes every
// element still reachable from its root when it is destroyed. Links are element pointers;
// the root is addressed as an element (GetRoot) and only its node fields are ever used.

#include "engine/Core/TDebug.h"
#include "engine/Varen/T2Iterator.h"

namespace Varen {

template <class T>
class TNodeTree
{
public:
	class TNode
	{
	public:
		TNode()
		    : m_pTree(TNULL), m_pNext(ToElement(this)), m_pPrev(ToElement(this)), m_pParent(TNULL),
		      m_pFirstChild(TNULL)
		{
		}

		// A linked node is reported and then removed; its children move to its parent, so
		// nothing in the tree keeps pointing at it.
		~TNode()
		{
			TASSERT(IsLinked() == TFALSE);
			if (IsLinked())
				m_pTree->Remove(ToElement(this), TTRUE);
		}

		TNode(const TNode&) = delete;
		TNode& operator=(const TNode&) = delete;

		TBOOL IsLinked() const { return m_pTree != TNULL; }
		TNodeTree* Tree() const { return m_pTree; }
		T* Next() const { return m_pNext; }
		T* Prev() const { return m_pPrev; }
		T* FirstChild() const { return m_pFirstChild; }

		// Null for a top-level node.
		T* Parent() const
		{
			TASSERT(TTRUE == IsLinked());
			if (!IsLinked() || m_pParent == m_pTree->GetRoot())
				return TNULL;
			return m_pParent;
		}

		TBOOL IsChildOfRoot() const
		{
			TASSERT(IsLinked() == TTRUE);
			return IsLinked() && m_pParent == m_pTree->GetRoot();
		}

	protected:
		TNodeTree* m_pTree;
		T* m_pNext;
		T* m_pPrev;
		// The tree's root (GetRoot) for a top-level node.
		T* m_pParent;
		T* m_pFirstChild;

	private:
		friend class TNodeTree;
	};

	TNodeTree() : m_iCount(0) {}
	~TNodeTree() { DeleteAll(); }

	TNodeTree(const TNodeTree&) = delete;
	TNodeTree& operator=(const TNodeTree&) = delete;

	TINT Count() const { return m_iCount; }
	T* GetRoot() const { return ToElement(const_cast<TNode*>(&m_oRoot)); }
	T* ChildOfRoot() const { return m_oRoot.m_pFirstChild; }

	void Insert(T* a_pParent, T* a_pNode)
	{
		TNode* sourceNode = ToNode(a_pNode);
		TASSERT_MSG(sourceNode->IsLinked() == TFALSE, "The source node shouldn't be linked");
		if (!Unlink(a_pNode))
			return;
		TNode* pParent = ToNode(a_pParent);
		T* pFirst = pParent->m_pFirstChild;
		if (pFirst != TNULL)
		{
			T* pLast = ToNode(pFirst)->m_pPrev;
			ToNode(pLast)->m_pNext = a_pNode;
			ToNode(pFirst)->m_pPrev = a_pNode;
			sourceNode->m_pNext = pFirst;
			sourceNode->m_pPrev = pLast;
		}
		else
		{
			pParent->m_pFirstChild = a_pNode;
		}
		sourceNode->m_pTree = this;
		sourceNode->m_pParent = a_pParent;
		m_iCount++;
	}

	void Insert(T* a_pNode) { Insert(GetRoot(), a_pNode); }

	void InsertAtStart(T* a_pParent, T* a_pNode)
	{
		TNode* sourceNode = ToNode(a_pNode);
		TASSERT(sourceNode->IsLinked() == TFALSE);
		if (!Unlink(a_pNode))
			return;
		TNode* pParent = ToNode(a_pParent);
		if (pParent->m_pFirstChild != TNULL)
			InsertBefore(pParent->m_pFirstChild, a_pNode);
		else
			m_iCount++;
		sourceNode->m_pParent = a_pParent;
		pParent->m_pFirstChild = a_pNode;
		sourceNode->m_pTree = this;
	}

	void InsertAtStart(T* a_pNode) { InsertAtStart(GetRoot(), a_pNode); }

	// Joins the sibling's ring just before it; the parent's first child stays, so before the
	// first child means last in ring order. A linked node is reported and left where it is.
	void InsertBefore(T* a_pSibling, T* a_pNode)
	{
		TNode* sourceNode = ToNode(a_pNode);
		TASSERT(sourceNode->IsLinked() == TFALSE);
		if (sourceNode->IsLinked())
			return;
		TNode* pSibling = ToNode(a_pSibling);
		sourceNode->m_pTree = this;
		sourceNode->m_pNext = a_pSibling;
		sourceNode->m_pPrev = pSibling->m_pPrev;
		ToNode(pSibling->m_pPrev)->m_pNext = a_pNode;
		pSibling->m_pPrev = a_pNode;
		sourceNode->m_pParent = pSibling->m_pParent;
		m_iCount++;
	}

	void ReInsert(T* a_pParent, T* a_pNode)
	{
		Remove(a_pNode, TFALSE);
		if (a_pParent != TNULL)
			Insert(a_pParent, a_pNode);
		else
			Insert(a_pNode);
	}

	// Unlinks the node. With a_bMoveChildren its children go, in ring order, to the end of
	// its parent's children; without, its subtree goes with it and stays linked and counted.
	// A node of another tree is left untouched.
	T* Remove(T* a_pNode, TBOOL a_bMoveChildren)
	{
		TNode* pNode = ToNode(a_pNode);
		if (pNode->m_pTree != TNULL && pNode->m_pTree != this)
			return a_pNode;
		if (pNode->m_pTree == this)
			m_iCount--;

		if (a_bMoveChildren)
		{
			T* pNewParent = pNode->m_pParent;
			if (pNewParent == TNULL)
				pNewParent = GetRoot();
			while (pNode->m_pFirstChild != TNULL)
			{
				T* pChild = pNode->m_pFirstChild;
				Remove(pChild, TFALSE);
				// A child of another tree cannot move; stop rather than loop on it.
				if (pNode->m_pFirstChild == pChild)
					break;
				Insert(pNewParent, pChild);
			}
		}

		if (pNode->m_pParent != TNULL)
		{
			TNode* pParent = ToNode(pNode->m_pParent);
			if (pParent->m_pFirstChild == a_pNode)
				pParent->m_pFirstChild = (pNode->m_pNext != a_pNode) ? pNode->m_pNext : TNULL;
			pNode->m_pParent = TNULL;
		}

		ToNode(pNode->m_pPrev)->m_pNext = pNode->m_pNext;
		ToNode(pNode->m_pNext)->m_pPrev = pNode->m_pPrev;
		pNode->m_pNext = a_pNode;
		pNode->m_pPrev = a_pNode;
		pNode->m_pTree = TNULL;
		return a_pNode;
	}

	// Subtrees detached by Remove(node, false) are not reachable and stay counted.
	void DeleteAll()
	{
		while (m_oRoot.m_pFirstChild != TNULL)
		{
			T* pChild = m_oRoot.m_pFirstChild;
			Remove(pChild, TFALSE);
			DeleteRing(pChild);
		}
		TASSERT(Count() == 0);
	}

private:
	// Takes a node out of this tree before it is linked again. False for a node of another
	// tree, which must stay where it is.
	TBOOL Unlink(T* a_pNode)
	{
		TNode* pNode = ToNode(a_pNode);
		if (pNode->m_pTree != TNULL && pNode->m_pTree != this)
			return TFALSE;
		Remove(a_pNode, TFALSE);
		return TTRUE;
	}

	// Deletes the ring that starts at a_pNode with every subtree in it, children first.
	void DeleteRing(T* a_pNode)
	{
		T* pNode = a_pNode;
		while (pNode != TNULL)
		{
			TNode* pLinks = ToNode(pNode);
			T* pNext = (pLinks->m_pNext != pNode) ? pLinks->m_pNext : TNULL;
			if (pLinks->m_pFirstChild != TNULL)
				DeleteRing(pLinks->m_pFirstChild);
			Remove(pNode, TFALSE);
			delete pNode;
			pNode = pNext;
		}
	}

	static TNode* ToNode(T* a_pElement) { return static_cast<TNode*>(a_pElement); }

	static T* ToElement(TNode* a_pNode) { return TElementOfNode<T>(a_pNode); }

	TNode m_oRoot;
	TINT32 m_iCount;
};

} // namespace Varen
