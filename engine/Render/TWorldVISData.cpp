/*
 * Checks world visibility data before use, following its pointers from list to worlds, cells,
 * portals, render objects and sphere trees. Each record passes a TVRBSpan test before its fields
 * are read, and each array before its elements are, so the tests can't be reordered freely. The
 * first failure makes the whole check return TFALSE; the data itself is not changed.
 */
#include "engine/Render/TWorldVISData.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TVRBSpan.h"

namespace Varen {
namespace TWorldVISData {

namespace {

// Nodes are parsed in storage order; each inner node's right pointer is kept on a stack and
// must equal the position where its left subtree ends.
TBOOL IsSoundTree(TreeNode* a_pRoot, TINT a_iNumObjects)
{
	// Holds the right pointers of inner nodes whose left subtree is still being parsed. They are
	// compared but not followed, so the walk only moves forward in memory and a looping pointer
	// can't trap it.
	TUINT32 auiExpectedRight[MAX_CHECKED_TREE_DEPTH];
	TINT iDepth = 0;
	TreeNode* pNode = a_pRoot;
	for (;;)
	{
		if (!TVRBSpan::IsRecord(pNode, TreeNode::INNER_SIZE)) return TFALSE;
		if (!pNode->IsLeaf())
		{
			if (iDepth == MAX_CHECKED_TREE_DEPTH) return TFALSE;
			auiExpectedRight[iDepth++] = pNode->m_pRight.GetAddress();
			pNode = pNode->GetLeft();
			continue;
		}
		// An inner node needs only 0x14 bytes, since its left child starts there; the object count
		// at 0x14 exists for leaves, so the longer header is tested only now.
		if (!TVRBSpan::IsRecord(pNode, TreeNode::LEAF_HEADER_SIZE)) return TFALSE;
		if (!TVRBSpan::IsArray(pNode->GetIndices(), pNode->m_iNumObjects, sizeof(TINT16))) return TFALSE;
		for (TINT i = 0; i < pNode->m_iNumObjects; i++)
		{
			const TINT iIndex = pNode->GetIndices()[i];
			if (iIndex < 0 || iIndex >= a_iNumObjects) return TFALSE;
		}
		// With no right subtree pending, this leaf was the last node of the tree.
		if (iDepth == 0) return TTRUE;
		pNode = pNode->GetNextAfterLeaf();
		// For an inner node at 0x1000 the left child starts at 0x1014; if that is a leaf with 2
		// indices it takes 0x1C bytes, so the right pointer must be 0x1030.
		if (TPtr32<TreeNode>::ToAddress(pNode) != auiExpectedRight[--iDepth]) return TFALSE;
	}
}

TBOOL IsSoundPortal(const Portal* a_pPortal, TINT a_iNumCells)
{
	if (!TVRBSpan::IsRecord(a_pPortal, sizeof(Portal))) return TFALSE;
	if (!TVRBSpan::IsRecordArray(a_pPortal->m_piAdjacentCells, a_pPortal->m_iNumAdjacentCells, sizeof(TINT32)))
		return TFALSE;
	for (TINT i = 0; i < a_pPortal->m_iNumAdjacentCells; i++)
	{
		const TINT32 iCell = a_pPortal->m_piAdjacentCells[i];
		if (iCell < 0 || iCell >= a_iNumCells) return TFALSE;
	}
	return TVRBSpan::IsRecordArray(a_pPortal->m_pVertices, a_pPortal->m_iNumVertices, sizeof(TVector3));
}

TBOOL IsSoundCell(Cell* a_pCell, TINT a_iNumCells)
{
	if (!TVRBSpan::IsRecord(a_pCell, sizeof(Cell))) return TFALSE;
	if (!TVRBSpan::IsRecordArray(a_pCell->m_ppPortals, a_pCell->m_iNumPortals, sizeof(TUINT32))) return TFALSE;
	for (TINT i = 0; i < a_pCell->m_iNumPortals; i++)
		if (!IsSoundPortal(a_pCell->m_ppPortals[i], a_iNumCells)) return TFALSE;
	const TINT iNumObjects = a_pCell->m_iNumRenderObjects;
	if (!TVRBSpan::IsRecordArray(a_pCell->m_ppRenderObjects, iNumObjects, sizeof(TUINT32))) return TFALSE;
	for (TINT i = 0; i < iNumObjects; i++)
		if (!TVRBSpan::IsRecord(a_pCell->m_ppRenderObjects[i], sizeof(RenderObject))) return TFALSE;
	// A cell without a tree draws nothing.
	return a_pCell->m_pTreeRoot.GetAddress() == 0 || IsSoundTree(a_pCell->m_pTreeRoot, iNumObjects);
}

} // namespace

TBOOL IsSound(const World* a_pWorld)
{
	if (!TVRBSpan::IsRecord(a_pWorld, sizeof(World))) return TFALSE;
	if (!TVRBSpan::IsRecordArray(a_pWorld->m_ppCells, a_pWorld->m_iNumCells, sizeof(TUINT32))) return TFALSE;
	// Portals name cells of their own world, so its cell count is the bound passed down.
	for (TINT i = 0; i < a_pWorld->m_iNumCells; i++)
		if (!IsSoundCell(a_pWorld->m_ppCells[i], a_pWorld->m_iNumCells)) return TFALSE;
	return TTRUE;
}

TBOOL IsSound(const WorldList* a_pList)
{
	if (!TVRBSpan::IsRecord(a_pList, sizeof(WorldList))) return TFALSE;
	if (!TVRBSpan::IsRecordArray(a_pList->m_ppWorlds, a_pList->m_iNumWorlds, sizeof(TUINT32))) return TFALSE;
	for (TINT i = 0; i < a_pList->m_iNumWorlds; i++)
		if (!IsSound(a_pList->m_ppWorlds[i])) return TFALSE;
	return TTRUE;
}

} // namespace TWorldVISData
} // namespace Varen
