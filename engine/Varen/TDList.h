#pragma once
// The older intrusive circular doubly linked list. It owns nothing and keeps no count; a node
// that is destroyed while linked simply leaves its ring, and a list that is destroyed
// unlinks what it still holds. TPriorityList keeps its nodes in ascending priority.

#include "engine/Core/TDebug.h"
#include "engine/Varen/T2Iterator.h"

namespace Varen {

class TGenericDList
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
		void InsertAfter(TNode* a_pNode)
		{
			TASSERT_MSG(!IsLinked(), "TNode::InsertAfter - TNode shouldn't be linked");
			if (!IsLinked())
				LinkAfter(a_pNode);
		}

		void InsertBefore(TNode* a_pNode)
		{
			TASSERT_MSG(!IsLinked(), "TNode::InsertBefore - TNode shouldn't be linked");
			if (!IsLinked())
				LinkBefore(a_pNode);
		}

		TNode* Remove()
		{
			m_pPrev->m_pNext = m_pNext;
			m_pNext->m_pPrev = m_pPrev;
			m_pNext = this;
			m_pPrev = this;
			return this;
		}

		// Link the chain a_pFirst .. a_pLast, already linked among itself, as a whole
		// before or after this node. No checks.
		void InsertSegmentBefore(TNode* a_pLast, TNode* a_pFirst) { TGenericDList::InsertSegmentBefore(a_pLast, a_pFirst, this); }
		void InsertSegmentAfter(TNode* a_pLast, TNode* a_pFirst) { TGenericDList::InsertSegmentAfter(a_pLast, a_pFirst, this); }

	protected:
		void LinkAfter(TNode* a_pNode)
		{
			m_pPrev = a_pNode;
			m_pNext = a_pNode->m_pNext;
			a_pNode->m_pNext = this;
			m_pNext->m_pPrev = this;
		}

		void LinkBefore(TNode* a_pNode)
		{
			m_pNext = a_pNode;
			m_pPrev = a_pNode->m_pPrev;
			a_pNode->m_pPrev = this;
			m_pPrev->m_pNext = this;
		}

	private:
		friend class TGenericDList;

		TNode* m_pNext;
		TNode* m_pPrev;
	};

	TGenericDList() = default;
	~TGenericDList() { RemoveAll(); }

	TGenericDList(const TGenericDList&) = delete;
	TGenericDList& operator=(const TGenericDList&) = delete;

	TBOOL IsEmpty() const { return m_oRoot.m_pNext == &m_oRoot; }

	TINT Count() const
	{
		TINT iCount = 0;
		for (const TNode* pNode = m_oRoot.m_pNext; pNode != &m_oRoot; pNode = pNode->m_pNext)
			iCount++;
		return iCount;
	}

	TNode* Head() const { return m_oRoot.m_pNext; }
	TNode* Tail() const { return m_oRoot.m_pPrev; }
	TNode* End() const { return const_cast<TNode*>(&m_oRoot); }

	void InsertHead(TNode* a_pNode) { a_pNode->InsertAfter(&m_oRoot); }
	void InsertTail(TNode* a_pNode) { a_pNode->InsertBefore(&m_oRoot); }

	void RemoveHead()
	{
		if (!IsEmpty())
			m_oRoot.m_pNext->Remove();
	}

	void RemoveAll()
	{
		while (!IsEmpty())
			RemoveHead();
	}

	// On the list itself these insert at the tail and at the head.
	void InsertSegmentBefore(TNode* a_pLast, TNode* a_pFirst) { InsertSegmentBefore(a_pLast, a_pFirst, &m_oRoot); }
	void InsertSegmentAfter(TNode* a_pLast, TNode* a_pFirst) { InsertSegmentAfter(a_pLast, a_pFirst, &m_oRoot); }

	static void InsertSegmentBefore(TNode* a_pLast, TNode* a_pFirst, TNode* a_pPosition)
	{
		a_pLast->m_pNext = a_pPosition;
		a_pFirst->m_pPrev = a_pPosition->m_pPrev;
		a_pPosition->m_pPrev = a_pLast;
		a_pFirst->m_pPrev->m_pNext = a_pFirst;
	}

	static void InsertSegmentAfter(TNode* a_pLast, TNode* a_pFirst, TNode* a_pPosition)
	{
		a_pFirst->m_pPrev = a_pPosition;
		a_pLast->m_pNext = a_pPosition->m_pNext;
		a_pPosition->m_pNext = a_pFirst;
		a_pLast->m_pNext->m_pPrev = a_pLast;
	}

protected:
	TNode m_oRoot;
};

template <class T>
class TDList : public TGenericDList
{
public:
	typedef T2Iterator<T, TGenericDList::TNode> Iterator;

	Iterator Begin() const { return Iterator(Head()); }
	Iterator End() const { return Iterator(TGenericDList::End()); }
	// The root seen as an element when the list is empty: compare it, never use it.
	T* Tail() const { return ToElement(TGenericDList::Tail()); }

	static TNode* ToNode(T* a_pElement) { return static_cast<TNode*>(a_pElement); }

	static T* ToElement(TNode* a_pNode) { return TElementOfNode<T>(a_pNode); }
};

template <class T>
class TPriorityList
{
public:
	class TNode
	{
	public:
		TNode() : m_pNext(this), m_pPrev(this), m_iPriority(0) {}
		~TNode() { Remove(); }

		TNode(const TNode&) = delete;
		TNode& operator=(const TNode&) = delete;

		TBOOL IsLinked() const { return m_pNext != this; }
		TNode* Next() const { return m_pNext; }
		TNode* Prev() const { return m_pPrev; }
		TINT32 GetPriority() const { return m_iPriority; }
		void SetPriority(TINT32 a_iPriority) { m_iPriority = a_iPriority; }

		// A node that is still linked is reported and left where it is.
		void InsertAfter(TNode* a_pNode)
		{
			TASSERT(!IsLinked());
			if (IsLinked())
				return;
			m_pPrev = a_pNode;
			m_pNext = a_pNode->m_pNext;
			a_pNode->m_pNext = this;
			m_pNext->m_pPrev = this;
		}

		void InsertBefore(TNode* a_pNode)
		{
			TASSERT(!IsLinked());
			if (IsLinked())
				return;
			m_pNext = a_pNode;
			m_pPrev = a_pNode->m_pPrev;
			a_pNode->m_pPrev = this;
			m_pPrev->m_pNext = this;
		}

		TNode* Remove()
		{
			m_pPrev->m_pNext = m_pNext;
			m_pNext->m_pPrev = m_pPrev;
			m_pNext = this;
			m_pPrev = this;
			return this;
		}

	private:
		TNode* m_pNext;
		TNode* m_pPrev;
		TINT32 m_iPriority;
	};

	typedef T2Iterator<T, TNode> Iterator;

	enum : TINT32
	{
		PRIORITY_HEAD = -32768,
		PRIORITY_TAIL = 32767
	};

	TPriorityList() = default;
	~TPriorityList() { RemoveAll(); }

	TPriorityList(const TPriorityList&) = delete;
	TPriorityList& operator=(const TPriorityList&) = delete;

	TBOOL IsEmpty() const { return !m_oRoot.IsLinked(); }
	Iterator Begin() const { return Iterator(m_oRoot.Next()); }
	Iterator End() const { return Iterator(const_cast<TNode*>(&m_oRoot)); }

	// Ascending priority; among equal priorities the node inserted last comes last. Negative
	// priorities are placed by a walk from the front, the others by a walk from the back.
	void Insert(T* a_pElement)
	{
		TNode* pNode = ToNode(a_pElement);
		TINT32 iPriority = pNode->GetPriority();
		if (iPriority < 0)
		{
			TNode* pStop = m_oRoot.Next();
			while (pStop != &m_oRoot && pStop->GetPriority() <= iPriority)
				pStop = pStop->Next();
			pNode->InsertBefore(pStop);
		}
		else
		{
			TNode* pStop = m_oRoot.Prev();
			while (pStop != &m_oRoot && pStop->GetPriority() > iPriority)
				pStop = pStop->Prev();
			pNode->InsertAfter(pStop);
		}
	}

	void InsertHead(T* a_pElement)
	{
		TNode* pNode = ToNode(a_pElement);
		pNode->SetPriority(PRIORITY_HEAD);
		pNode->InsertAfter(&m_oRoot);
	}

	void InsertTail(T* a_pElement)
	{
		TNode* pNode = ToNode(a_pElement);
		pNode->SetPriority(PRIORITY_TAIL);
		pNode->InsertBefore(&m_oRoot);
	}

	void ChangePriority(T* a_pElement, TINT32 a_iPriority)
	{
		TNode* pNode = ToNode(a_pElement);
		pNode->Remove();
		pNode->SetPriority(a_iPriority);
		Insert(a_pElement);
	}

	void RemoveAll()
	{
		while (!IsEmpty())
			m_oRoot.Next()->Remove();
	}

private:
	static TNode* ToNode(T* a_pElement) { return static_cast<TNode*>(a_pElement); }

	TNode m_oRoot;
};

} // namespace Varen
