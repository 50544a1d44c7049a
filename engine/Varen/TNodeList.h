#pragma once
// Intrusive circular list whose nodes know their list. The list counts its elements and owns
// them: it deletes every element it still holds when it is destroyed. Links are element
// pointers; the root is addressed as an element and is the end position.

#include "engine/Core/TDebug.h"
#include "engine/Varen/T2Iterator.h"

namespace Varen {

template <class T>
class TNodeList
{
public:
	class TNode
	{
	public:
		TNode() : m_pList(TNULL), m_pNext(ToElement(this)), m_pPrev(ToElement(this)) {}

		// A linked node is reported and then taken out of its list, which keeps its count.
		~TNode()
		{
			TASSERT(IsLinked() == TFALSE);
			if (IsLinked())
				m_pList->Remove(ToElement(this));
		}

		TNode(const TNode&) = delete;
		TNode& operator=(const TNode&) = delete;

		TBOOL IsLinked() const { return m_pList != TNULL; }
		TNodeList* GetList() const { return m_pList; }
		T* Next() const { return m_pNext; }
		T* Prev() const { return m_pPrev; }

		// An unlinked node names no list: nothing happens.
		T* Remove()
		{
			if (IsLinked())
				return m_pList->Remove(ToElement(this));
			return ToElement(this);
		}

	private:
		friend class TNodeList;

		TNodeList* m_pList;
		T* m_pNext;
		T* m_pPrev;
	};

	class Iterator
	{
	public:
		Iterator() : m_pPtr(TNULL) {}
		Iterator(T* a_pElement) : m_pPtr(a_pElement) {}

		Iterator& operator=(T* a_pElement)
		{
			m_pPtr = a_pElement;
			return *this;
		}

		TBOOL operator==(const Iterator& a_rOther) const { return m_pPtr == a_rOther.m_pPtr; }
		TBOOL operator!=(const Iterator& a_rOther) const { return m_pPtr != a_rOther.m_pPtr; }

		T* Get() const { return m_pPtr; }

		T* operator->() const
		{
			TASSERT(m_pPtr != TNULL);
			return m_pPtr;
		}

		T& operator*() const
		{
			TASSERT(m_pPtr != TNULL);
			if (m_pPtr == TNULL)
				return NullElement();
			return *m_pPtr;
		}

		Iterator& operator++()
		{
			TASSERT(m_pPtr != TNULL);
			if (m_pPtr != TNULL)
				m_pPtr = ToNode(m_pPtr)->Next();
			return *this;
		}

		Iterator operator++(int)
		{
			TASSERT(m_pPtr != TNULL);
			Iterator oOld(*this);
			if (m_pPtr != TNULL)
				m_pPtr = ToNode(m_pPtr)->Next();
			return oOld;
		}

	private:
		// What a dereference of a null iterator yields once it has been reported: zeroed
		// storage of the iterator's own, so the misuse touches no memory outside it.
		static T& NullElement()
		{
			alignas(T) static unsigned char s_aStorage[sizeof(T)];
			return *reinterpret_cast<T*>(s_aStorage);
		}

		T* m_pPtr;
	};

	TNodeList() : m_iCount(0) {}
	~TNodeList() { DeleteAll(); }

	TNodeList(const TNodeList&) = delete;
	TNodeList& operator=(const TNodeList&) = delete;

	TINT Count() const { return m_iCount; }
	TBOOL IsEmpty() const { return Begin() == End(); }
	Iterator Begin() const { return Iterator(m_oRoot.m_pNext); }
	Iterator Head() const { return Iterator(m_oRoot.m_pNext); }
	Iterator Tail() const { return Iterator(m_oRoot.m_pPrev); }
	Iterator End() const { return Iterator(RootElement()); }

	// A node that is still linked is reported and left in its list.
	void InsertAfter(T* a_pPosition, T* a_pNewNode)
	{
		TNode* newNode = ToNode(a_pNewNode);
		TASSERT(!newNode->IsLinked());
		if (newNode->IsLinked())
			return;
		TNode* pPosition = ToNode(a_pPosition);
		newNode->m_pList = this;
		newNode->m_pNext = pPosition->m_pNext;
		newNode->m_pPrev = a_pPosition;
		ToNode(pPosition->m_pNext)->m_pPrev = a_pNewNode;
		pPosition->m_pNext = a_pNewNode;
		m_iCount++;
	}

	void InsertBefore(T* a_pPosition, T* a_pNewNode)
	{
		TNode* newNode = ToNode(a_pNewNode);
		TASSERT(!newNode->IsLinked());
		if (newNode->IsLinked())
			return;
		TNode* pPosition = ToNode(a_pPosition);
		newNode->m_pList = this;
		newNode->m_pNext = a_pPosition;
		newNode->m_pPrev = pPosition->m_pPrev;
		ToNode(pPosition->m_pPrev)->m_pNext = a_pNewNode;
		pPosition->m_pPrev = a_pNewNode;
		m_iCount++;
	}

	void InsertHead(T* a_pNode) { InsertAfter(RootElement(), a_pNode); }
	void InsertTail(T* a_pNode) { InsertBefore(RootElement(), a_pNode); }

	// A node of another list, or of none, is reported and left as it is.
	T* Remove(T* a_pNode)
	{
		TNode* pNode = ToNode(a_pNode);
		TASSERT(pNode->GetList() == this);
		if (pNode->GetList() != this)
			return a_pNode;
		pNode->m_pList = TNULL;
		ToNode(pNode->m_pPrev)->m_pNext = pNode->m_pNext;
		ToNode(pNode->m_pNext)->m_pPrev = pNode->m_pPrev;
		pNode->m_pNext = a_pNode;
		pNode->m_pPrev = a_pNode;
		m_iCount--;
		return a_pNode;
	}

	Iterator RemoveHead()
	{
		if (IsEmpty())
			return Iterator();
		return Iterator(Remove(m_oRoot.m_pNext));
	}

	void RemoveAll()
	{
		while (!IsEmpty())
			Remove(m_oRoot.m_pNext);
	}

	// Deletes only what this list held: a node of another list is reported by Remove and kept.
	void Delete(T* a_pNode)
	{
		if (ToNode(a_pNode)->GetList() != this)
		{
			Remove(a_pNode);
			return;
		}
		delete Remove(a_pNode);
	}

	void DeleteHead()
	{
		if (!IsEmpty())
			Delete(m_oRoot.m_pNext);
	}

	void DeleteAll()
	{
		while (!IsEmpty())
			DeleteHead();
	}

	// Moves every element of the other list, in order, to the end of this one.
	void Transfer(TNodeList& a_rOther)
	{
		if (&a_rOther == this || a_rOther.IsEmpty())
			return;
		for (T* pElement = a_rOther.m_oRoot.m_pNext; pElement != a_rOther.RootElement(); pElement = ToNode(pElement)->m_pNext)
			ToNode(pElement)->m_pList = this;
		m_iCount += a_rOther.m_iCount;

		T* pLast = m_oRoot.m_pPrev;
		T* pOtherFirst = a_rOther.m_oRoot.m_pNext;
		T* pOtherLast = a_rOther.m_oRoot.m_pPrev;
		ToNode(pLast)->m_pNext = pOtherFirst;
		ToNode(pOtherFirst)->m_pPrev = pLast;
		ToNode(pOtherLast)->m_pNext = RootElement();
		m_oRoot.m_pPrev = pOtherLast;

		a_rOther.m_iCount = 0;
		a_rOther.m_oRoot.m_pNext = a_rOther.RootElement();
		a_rOther.m_oRoot.m_pPrev = a_rOther.RootElement();
	}

private:
	T* RootElement() const { return ToElement(const_cast<TNode*>(&m_oRoot)); }

	static TNode* ToNode(T* a_pElement) { return static_cast<TNode*>(a_pElement); }

	static T* ToElement(TNode* a_pNode) { return TElementOfNode<T>(a_pNode); }

	TNode m_oRoot;
	TINT32 m_iCount;
};

} // namespace Varen
