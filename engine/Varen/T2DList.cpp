#include "engine/Varen/T2DList.h"

namespace Varen {

T2GenericDList::Node::~Node()
{
	TASSERT(TFALSE == IsLinkedCall());
	if (IsLinked())
		Remove();
}

TBOOL T2GenericDList::Node::IsLinkedCall() const
{
	return IsLinked();
}

void T2GenericDList::Node::InsertBefore(Node* a_pNode)
{
	TASSERT(!IsLinked());
	if (IsLinked())
		return;
	m_pNext = a_pNode;
	m_pPrev = a_pNode->m_pPrev;
	a_pNode->m_pPrev = this;
	m_pPrev->m_pNext = this;
}

void T2GenericDList::Node::InsertAfter(Node* a_pNode)
{
	TASSERT(!IsLinked());
	if (IsLinked())
		return;
	m_pPrev = a_pNode;
	m_pNext = a_pNode->m_pNext;
	a_pNode->m_pNext = this;
	m_pNext->m_pPrev = this;
}

void T2GenericDList::Node::Remove()
{
	TASSERT(IsLinked());
	m_pPrev->m_pNext = m_pNext;
	m_pNext->m_pPrev = m_pPrev;
	m_pNext = this;
	m_pPrev = this;
}

T2GenericDList::~T2GenericDList()
{
	// A list going while not empty is reported; its root's destructor then reports and
	// unlinks the root, leaving the elements in a ring of their own.
	TASSERT(m_oRoot.m_pNext == &m_oRoot);
}

void T2GenericDList::RemoveAll()
{
	while (m_oRoot.m_pNext != &m_oRoot)
		m_oRoot.m_pNext->Remove();
}

TBOOL T2GenericDList::IsInList(const Node* a_pNode) const
{
	for (const Node* pNode = m_oRoot.m_pNext; pNode != &m_oRoot; pNode = pNode->m_pNext)
	{
		if (pNode == a_pNode)
			return TTRUE;
	}
	return TFALSE;
}

TINT32 T2GenericDList::Size() const
{
	TINT32 iSize = 0;
	for (const Node* pNode = m_oRoot.m_pNext; pNode != &m_oRoot; pNode = pNode->m_pNext)
		iSize++;
	return iSize;
}

void T2GenericDList::MoveBefore(Node* a_pBefore, Node* a_pNode)
{
	MoveRangeBefore(a_pBefore, a_pNode, a_pNode);
}

void T2GenericDList::MoveRangeBefore(Node* a_pBefore, Node* a_pFirst, Node* a_pLast)
{
	a_pFirst->m_pPrev->m_pNext = a_pLast->m_pNext;
	a_pLast->m_pNext->m_pPrev = a_pFirst->m_pPrev;
	a_pLast->m_pNext = a_pBefore;
	a_pFirst->m_pPrev = a_pBefore->m_pPrev;
	a_pBefore->m_pPrev = a_pLast;
	a_pFirst->m_pPrev->m_pNext = a_pFirst;
}

void T2GenericDList::RemoveRange(Node* a_pFirst, Node* a_pStop)
{
	Node* pNode = a_pFirst;
	while (pNode != a_pStop)
	{
		Node* pNext = pNode->m_pNext;
		pNode->Remove();
		// A stop node outside the ring: the walk ends when it has emptied the ring.
		if (pNext == pNode)
			break;
		pNode = pNext;
	}
}

} // namespace Varen
