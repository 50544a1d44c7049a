/*
 * Implements the walks and relinking of the ring. PushBack, Back, InsertBefore, Erase and
 * TransferNode find the predecessor through FindPrevious, so their cost grows with the list, while
 * PopFront works at the root alone. A node taken out is pointed back at itself, the state that the
 * inserting methods demand before they link it again.
 */
#include "engine/Varen/T2SList.h"

namespace Varen {

void T2GenericSList::Node::InsertAfter(Node* a_pNode)
{
	TASSERT(!IsLinked());
	if (IsLinked())
		return;
	m_pNext = a_pNode->m_pNext;
	a_pNode->m_pNext = this;
}

TINT T2GenericSList::Size() const
{
	TINT iSize = 0;
	for (const Node* pNode = m_oRoot.m_pNext; pNode != &m_oRoot; pNode = pNode->m_pNext)
		iSize++;
	return iSize;
}

T2GenericSList::Node* T2GenericSList::FindPrevious(Node* a_pNode)
{
	// Starting at the root makes it the predecessor of the first node. The match is tested before
	// the root check, so asking for the root gives the last node, or the root itself when empty,
	// and PushBack needs no special case.
	Node* pPrev = &m_oRoot;
	Node* pNode = m_oRoot.m_pNext;
	while (pNode != a_pNode)
	{
		TASSERT(pNode != &m_oRoot);
		if (pNode == &m_oRoot)
			return TNULL;
		pPrev = pNode;
		pNode = pNode->m_pNext;
	}
	return pPrev;
}

T2GenericSList::Node* T2GenericSList::Back()
{
	TASSERT(m_oRoot.m_pNext != &m_oRoot);
	if (IsEmpty())
		return TNULL;
	return FindPrevious(&m_oRoot);
}

void T2GenericSList::PushBack(Node* a_pNode)
{
	TASSERT(!a_pNode->IsLinked());
	if (a_pNode->IsLinked())
		return;
	a_pNode->InsertAfter(FindPrevious(&m_oRoot));
}

T2GenericSList::Node* T2GenericSList::PopFront()
{
	TASSERT(m_oRoot.m_pNext != &m_oRoot);
	if (IsEmpty())
		return TNULL;
	Node* pFirst = m_oRoot.m_pNext;
	m_oRoot.m_pNext = pFirst->m_pNext;
	pFirst->m_pNext = pFirst;
	return pFirst;
}

T2GenericSList::Node* T2GenericSList::PopBack()
{
	TASSERT(m_oRoot.m_pNext != &m_oRoot);
	if (IsEmpty())
		return TNULL;
	Node* pPrev = &m_oRoot;
	Node* pLast = m_oRoot.m_pNext;
	while (pLast->m_pNext != &m_oRoot)
	{
		pPrev = pLast;
		pLast = pLast->m_pNext;
	}
	pPrev->m_pNext = &m_oRoot;
	pLast->m_pNext = pLast;
	return pLast;
}

T2GenericSList::Node* T2GenericSList::InsertBefore(Node* a_pPosition, Node* a_pNode)
{
	TASSERT(a_pNode->m_pNext == a_pNode);
	if (a_pNode->m_pNext != a_pNode)
		return a_pNode;
	Node* pPrev = FindPrevious(a_pPosition);
	if (pPrev == TNULL)
		return a_pNode;
	a_pNode->m_pNext = a_pPosition;
	pPrev->m_pNext = a_pNode;
	return a_pNode;
}

T2GenericSList::Node* T2GenericSList::Erase(Node* a_pFirst, Node* a_pLast)
{
	Node* pPrev = FindPrevious(a_pFirst);
	if (pPrev == TNULL)
		return a_pLast;
	Node* pNode = a_pFirst;
	// Equal bounds unlink nothing, and the ring is closed again as it was.
	while (pNode != a_pLast && pNode != &m_oRoot)
	{
		Node* pNext = pNode->m_pNext;
		pNode->m_pNext = pNode;
		pNode = pNext;
	}
	pPrev->m_pNext = pNode;
	return a_pLast;
}

T2GenericSList::Node* T2GenericSList::TransferNode(Node* a_pNode, T2GenericSList& a_rOther)
{
	// Looking up the root would find the last node and then cut the root out of its own ring.
	TASSERT(a_pNode != &m_oRoot);
	if (a_pNode == &m_oRoot)
		return TNULL;
	Node* pPrev = FindPrevious(a_pNode);
	if (pPrev == TNULL)
		return TNULL;
	pPrev->m_pNext = a_pNode->m_pNext;
	// PushBack refuses a linked node, so the link is reset first.
	a_pNode->m_pNext = a_pNode;
	a_rOther.PushBack(a_pNode);
	return pPrev;
}

void T2GenericSList::Clear()
{
	Node* pNode = m_oRoot.m_pNext;
	while (pNode != &m_oRoot)
	{
		Node* pNext = pNode->m_pNext;
		pNode->m_pNext = pNode;
		pNode = pNext;
	}
	m_oRoot.m_pNext = &m_oRoot;
}

} // namespace Varen
