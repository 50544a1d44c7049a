#include "engine/Render/TBoxTree.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Render/TRenderContext.h"

namespace Varen {

TBoxTree::TBoxTree()
    : m_vSortPoint(0.0f, 0.0f, 0.0f, 1.0f), m_pPlanes(TNULL), m_pSphere(TNULL), m_pRenderUserData(TNULL),
      m_pRenderFunction(TNULL), m_pMakeAABBFunction(TNULL), m_uiFlags(0), m_pWorkList(TNULL), m_pRoot(TNULL),
      m_bBuilt(TFALSE), m_pStack(TNULL), m_iStackSize(0)
{}

TBoxTree::~TBoxTree()
{
	// Unbuilt entries own their subtrees too, so nothing added is lost.
	while (m_pWorkList)
	{
		WorkEntry* pEntry = m_pWorkList;
		RemoveEntry(pEntry);
		FreeSubtree(pEntry->m_pNode);
		delete pEntry;
	}
	delete[] m_pStack;
}

void TBoxTree::FreeSubtree(Node* a_pNode)
{
	// Iterative, so a degenerate (chain-shaped) tree cannot exhaust the call stack.
	while (a_pNode)
	{
		if (a_pNode->IsLeaf())
		{
			delete a_pNode;
			return;
		}
		// Rotate the left subtree into the right spine, then drop the emptied node.
		Node* pLeft = a_pNode->m_pLeft;
		if (!pLeft->IsLeaf())
		{
			a_pNode->m_pLeft = pLeft->m_pRight;
			pLeft->m_pRight = a_pNode;
			a_pNode = pLeft;
			continue;
		}
		Node* pRight = a_pNode->m_pRight;
		delete pLeft;
		delete a_pNode;
		a_pNode = pRight;
	}
}

void TBoxTree::Union(TAABB& a_rOut, const TAABB& a_rA, const TAABB& a_rB)
{
	const TVector4& vCA = a_rA.m_vCentre;
	const TVector4& vHA = a_rA.m_vHalfExtents;
	const TVector4& vCB = a_rB.m_vCentre;
	const TVector4& vHB = a_rB.m_vHalfExtents;
	const TFLOAT fMinX = TMath::Min(vCA.x - vHA.x, vCB.x - vHB.x);
	const TFLOAT fMinY = TMath::Min(vCA.y - vHA.y, vCB.y - vHB.y);
	const TFLOAT fMinZ = TMath::Min(vCA.z - vHA.z, vCB.z - vHB.z);
	const TFLOAT fMaxX = TMath::Max(vCA.x + vHA.x, vCB.x + vHB.x);
	const TFLOAT fMaxY = TMath::Max(vCA.y + vHA.y, vCB.y + vHB.y);
	const TFLOAT fMaxZ = TMath::Max(vCA.z + vHA.z, vCB.z + vHB.z);
	a_rOut.m_vCentre.Set((fMinX + fMaxX) * 0.5f, (fMinY + fMaxY) * 0.5f, (fMinZ + fMaxZ) * 0.5f, 1.0f);
	a_rOut.m_vHalfExtents.Set(fMaxX - a_rOut.m_vCentre.x, fMaxY - a_rOut.m_vCentre.y, fMaxZ - a_rOut.m_vCentre.z, 0.0f);
}

void TBoxTree::PushEntry(WorkEntry* a_pEntry)
{
	a_pEntry->m_pPrev = TNULL;
	a_pEntry->m_pNext = m_pWorkList;
	if (m_pWorkList) m_pWorkList->m_pPrev = a_pEntry;
	m_pWorkList = a_pEntry;
}

void TBoxTree::RemoveEntry(WorkEntry* a_pEntry)
{
	if (a_pEntry->m_pPrev)
		a_pEntry->m_pPrev->m_pNext = a_pEntry->m_pNext;
	else
		m_pWorkList = a_pEntry->m_pNext;
	if (a_pEntry->m_pNext) a_pEntry->m_pNext->m_pPrev = a_pEntry->m_pPrev;
	a_pEntry->m_pNext = TNULL;
	a_pEntry->m_pPrev = TNULL;
}

void TBoxTree::AddItem(void* a_pItem)
{
	TASSERT(m_pMakeAABBFunction);
	TASSERT_MSG(!m_bBuilt, "TBoxTree: items cannot be added after Build");
	if (!m_pMakeAABBFunction || m_bBuilt) return;

	Node* pNode = new Node;
	pNode->m_pLeft = TNULL;
	pNode->m_pRight = TNULL;
	pNode->m_pItem = a_pItem;
	TAABB oBox;
	pNode->m_oBox = *m_pMakeAABBFunction(&oBox, a_pItem);

	WorkEntry* pEntry = new WorkEntry;
	pEntry->m_pNode = pNode;
	pEntry->m_pBest = TNULL;
	pEntry->m_fBestMeasure = 0.0f;
	pEntry->m_iHeight = 1;
	PushEntry(pEntry);
}

// The first entry after a_pEntry whose union with it has the strictly smallest measure: the
// pair the exhaustive scan in list order would meet first.
void TBoxTree::FindBestPartner(WorkEntry* a_pEntry)
{
	a_pEntry->m_pBest = TNULL;
	const TAABB& rBox = a_pEntry->m_pNode->m_oBox;
	for (WorkEntry* pOther = a_pEntry->m_pNext; pOther; pOther = pOther->m_pNext)
	{
		TAABB oUnion;
		Union(oUnion, rBox, pOther->m_pNode->m_oBox);
		const TFLOAT fMeasure = Measure(oUnion);
		if (!a_pEntry->m_pBest || fMeasure < a_pEntry->m_fBestMeasure)
		{
			a_pEntry->m_pBest = pOther;
			a_pEntry->m_fBestMeasure = fMeasure;
		}
	}
}

void TBoxTree::Build()
{
	TASSERT_MSG(m_pWorkList, "TBoxTree::Build needs at least one item");
	TASSERT_MSG(!m_bBuilt, "TBoxTree::Build runs once");
	if (!m_pWorkList || m_bBuilt) return;

	// Each entry caches its best partner among the entries after it. A merged entry goes to
	// the head, so it is nobody's partner; only entries whose partner was merged look again.
	// The result is the exhaustive cubic scan's, at about quadratic cost.
	for (WorkEntry* pEntry = m_pWorkList; pEntry; pEntry = pEntry->m_pNext)
		FindBestPartner(pEntry);

	while (m_pWorkList->m_pNext)
	{
		WorkEntry* pA = TNULL;
		for (WorkEntry* pEntry = m_pWorkList; pEntry; pEntry = pEntry->m_pNext)
			if (pEntry->m_pBest && (!pA || pEntry->m_fBestMeasure < pA->m_fBestMeasure)) pA = pEntry;
		WorkEntry* pB = pA->m_pBest;

		Node* pNode = new Node;
		pNode->m_pLeft = pA->m_pNode;
		pNode->m_pRight = pB->m_pNode;
		pNode->m_pItem = TNULL;
		Union(pNode->m_oBox, pA->m_pNode->m_oBox, pB->m_pNode->m_oBox);

		RemoveEntry(pA);
		RemoveEntry(pB);
		for (WorkEntry* pEntry = m_pWorkList; pEntry; pEntry = pEntry->m_pNext)
			if (pEntry->m_pBest == pA || pEntry->m_pBest == pB) FindBestPartner(pEntry);

		WorkEntry* pMerged = new WorkEntry;
		pMerged->m_pNode = pNode;
		pMerged->m_iHeight = TMath::Max(pA->m_iHeight, pB->m_iHeight) + 1;
		PushEntry(pMerged);
		FindBestPartner(pMerged);
		delete pA;
		delete pB;
	}

	m_bBuilt = TTRUE;
	m_pRoot = m_pWorkList->m_pNode;
	// A walk pops one node and pushes at most two, so the stack never exceeds height + 1.
	m_iStackSize = m_pWorkList->m_iHeight + 1;
	m_pStack = new StackEntry[m_iStackSize];
}

void TBoxTree::Render()
{
	if (!m_pRoot) return;
	TASSERT(m_pRenderFunction);
	if (!m_pRenderFunction) return;
	if (m_uiFlags & FLAGS_SPHERE_WALK)
	{
		TASSERT(m_pSphere);
		if (m_pSphere) WalkSphere();
		return;
	}
	TASSERT(m_pPlanes);
	if (m_pPlanes) WalkPlanes();
}

void TBoxTree::WalkPlanes()
{
	TINT iCount = 0;
	m_pStack[iCount++] = {m_pRoot, ALL_PLANES};
	while (iCount > 0)
	{
		const StackEntry oEntry = m_pStack[--iCount];
		Node* pNode = oEntry.m_pNode;
		TINT iClipFlags = oEntry.m_iClipFlags;
		// Below a node wholly inside every plane nothing is tested again.
		if (iClipFlags != 0)
		{
			iClipFlags = TRenderContext::ClipBoxToPlanes(pNode->m_oBox, m_pPlanes, iClipFlags, ALL_PLANES);
			if (iClipFlags < 0) continue;
		}
		if (pNode->IsLeaf())
		{
			m_pRenderFunction(pNode->m_pItem, m_pRenderUserData);
			continue;
		}
		Node* pFirst = pNode->m_pLeft;
		Node* pSecond = pNode->m_pRight;
		if (m_uiFlags & FLAGS_NEAREST_FIRST)
		{
			const TVector3& vPoint = m_vSortPoint.AsVector3();
			const TFLOAT fLeft = (pFirst->m_oBox.m_vCentre.AsVector3() - vPoint).MagnitudeSq();
			const TFLOAT fRight = (pSecond->m_oBox.m_vCentre.AsVector3() - vPoint).MagnitudeSq();
			if (fRight <= fLeft)
			{
				pFirst = pNode->m_pRight;
				pSecond = pNode->m_pLeft;
			}
		}
		// The first child goes on top, so its whole subtree is walked before the second.
		m_pStack[iCount++] = {pSecond, iClipFlags};
		m_pStack[iCount++] = {pFirst, iClipFlags};
	}
}

void TBoxTree::WalkSphere()
{
	TINT iCount = 0;
	m_pStack[iCount++] = {m_pRoot, 0};
	while (iCount > 0)
	{
		Node* pNode = m_pStack[--iCount].m_pNode;
		if (!pNode->m_oBox.IntersectsSphere(*m_pSphere)) continue;
		if (pNode->IsLeaf())
		{
			m_pRenderFunction(pNode->m_pItem, m_pRenderUserData);
			continue;
		}
		m_pStack[iCount++] = {pNode->m_pRight, 0};
		m_pStack[iCount++] = {pNode->m_pLeft, 0};
	}
}

} // namespace Varen
