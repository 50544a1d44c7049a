/*
 * Finds the cells of a portal world that can be seen from a start cell and hands their render
 * objects to a callback. Update recurses through the portals, narrowing a screen rectangle at each
 * one, and records each cell it enters with one setting per visit. Render then walks the sphere
 * tree of each recorded cell against the frustum, once per setting. Visit marks are kept in the
 * world's cells themselves. Create must come first, and results of Update pile up until Reset
 * clears them.
 */
#include "engine/Render/TWorldVIS.h"

#include <cfloat>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Render/TRender.h"
#include "engine/Render/TRenderContext.h"

namespace Varen {

using TWorldVISData::Cell;
using TWorldVISData::Portal;
using TWorldVISData::RenderObject;
using TWorldVISData::TreeNode;

namespace {

constexpr TFLOAT NEAR_PORTAL_Z = 0.1f;
constexpr TINT ALL_PLANES = 6;

enum
{
	CLASSIFY_INSIDE = 0,
	CLASSIFY_OUTSIDE = 1,
	CLASSIFY_INTERSECTS = 2,
};

// The first node after a tree: the end of its last leaf, reached along the right children.
TreeNode* TreeEnd(TreeNode* a_pRoot)
{
	TreeNode* pNode = a_pRoot;
	while (!pNode->IsLeaf())
		pNode = pNode->m_pRight;
	return pNode->GetNextAfterLeaf();
}

} // namespace

TWorldVIS::TWorldVIS()
    : m_pWorld(TNULL), m_aSettings(TNULL), m_iMaxSettings(0), m_pVisibleCells(TNULL), m_iNumVisibleCells(0),
      m_iNumSettings(0), m_vCameraPos(0.0f, 0.0f, 0.0f),
      m_pfnRenderCallback(TNULL), m_pfnRenderCallbackUser(TNULL), m_pRenderCallbackUserData(TNULL), m_uiFlags(0),
      m_mTransform(TMatrix44::IDENTITY), m_mView(TMatrix44::IDENTITY), m_mProjection(TMatrix44::IDENTITY),
      m_fViewportWidth(0.0f), m_fViewportHeight(0.0f)
{}

TWorldVIS::~TWorldVIS()
{
	Destroy();
}

void TWorldVIS::Destroy()
{
	// Must come before the arrays are freed, because Reset reads the visit records to find the
	// cells whose marks it clears.
	Reset();
	delete[] m_pVisibleCells;
	delete[] m_aSettings;
	m_pVisibleCells = TNULL;
	m_aSettings = TNULL;
	m_iMaxSettings = 0;
}

void TWorldVIS::Create(TWorldVISData::World* a_pWorld, const TMatrix44* a_pTransform)
{
	TASSERT(TNULL == m_pWorld);
	TASSERT(a_pWorld);
	if (m_pWorld || !a_pWorld) return;
	m_pWorld = a_pWorld;
	const TINT iNumCells = a_pWorld->m_iNumCells > 0 ? a_pWorld->m_iNumCells : 1;
	m_pVisibleCells = new VisitRecord[iNumCells];
	// One pool shared by all cells, not a quota for each: a cell reached by many paths may use
	// more than SETTINGS_PER_CELL.
	m_iMaxSettings = SETTINGS_PER_CELL * iNumCells;
	m_aSettings = new Setting[m_iMaxSettings];
	Reset();
	if (a_pTransform)
	{
		m_mTransform = *a_pTransform;
		m_uiFlags |= FLAGS_TRANSFORM;
	}
}

void TWorldVIS::SetRenderCallback(t_RenderCallback a_fnCallback)
{
	// Only one kind of callback may be set at a time. To change kind, clear the other one first by
	// setting it to null.
	TASSERT(m_pfnRenderCallbackUser == TNULL);
	if (m_pfnRenderCallbackUser) return;
	m_pfnRenderCallback = a_fnCallback;
}

void TWorldVIS::SetRenderCallbackUser(t_RenderCallbackUser a_fnCallback, void* a_pUserData)
{
	TASSERT(m_pfnRenderCallback == TNULL);
	if (m_pfnRenderCallback) return;
	m_pfnRenderCallbackUser = a_fnCallback;
	m_pRenderCallbackUserData = a_pUserData;
}

void TWorldVIS::Reset()
{
	// Only recorded cells are touched, so the cost follows the number of visited cells, not the
	// size of the world.
	for (TINT i = 0; i < m_iNumVisibleCells; i++)
		GetCell(m_pVisibleCells[i].m_iCellIndex)->m_uiVisitRecord = 0;
	m_iNumVisibleCells = 0;
	m_iNumSettings = 0;
}

void TWorldVIS::Update(const TMatrix44& a_rMatrix, const TMatrix44& a_rProjection, TINT a_iStartCell, TBOOL a_bInvert)
{
	TRender* pRender = TRender::GetSingleton();
	TRenderContext* pContext = pRender ? pRender->GetCurrentRenderContext() : TNULL;
	TRender::DisplayParams* pDisplay = pRender ? pRender->GetCurrentDisplayParams() : TNULL;
	TASSERT_MSG(pContext && pDisplay, "TWorldVIS::Update needs the renderer's display and current context");
	TASSERT(m_pWorld);
	if (!pContext || !pDisplay || !m_pWorld) return;
	TASSERT_MSG(a_iStartCell >= 0 && a_iStartCell < m_pWorld->m_iNumCells, "TWorldVIS::Update: no such start cell");
	if (a_iStartCell < 0 || a_iStartCell >= m_pWorld->m_iNumCells) return;

	TMatrix44 mView = a_rMatrix;
	if (a_bInvert)
		mView.Invert(a_rMatrix);
	else
		TASSERT(a_rMatrix.IsOrthonormal());
	// With a_bInvert this is the translation of the inverted matrix, while the matrix as passed is
	// kept for projecting portals.
	m_vCameraPos = mView.GetTranslation3();
	m_mView = a_rMatrix;
	m_mProjection = a_rProjection;
	m_fViewportWidth = pContext->GetViewportParameters().fWidth;
	m_fViewportHeight = pContext->GetViewportParameters().fHeight;

	// Rectangles are left, top, right, bottom in pixels. The walk starts with the whole display
	// and can only shrink from there.
	const TFLOAT afRect[4] = {0.0f, 0.0f, TFLOAT(pDisplay->m_iWidth), TFLOAT(pDisplay->m_iHeight)};
	VisitCell(a_iStartCell, afRect);
}

// Depth-first visit of a cell through the given rectangle. The on-path flag stops a walk from
// going round in circles, yet a cell can be entered again by a different path; it then gets a
// second setting under the same record.
void TWorldVIS::VisitCell(TINT a_iCell, const TFLOAT* a_pfRect)
{
	Cell* pCell = GetCell(a_iCell);
	if (pCell->m_uiFlags & Cell::FLAGS_ON_PATH) return;
	const TINT iSettings = m_iNumSettings;
	TASSERT(iSettings >= 0 && iSettings < m_iMaxSettings);
	// With the pool used up the walk goes no deeper here, and cells reachable only from this point
	// stay unrecorded.
	if (iSettings >= m_iMaxSettings) return;
	// A value not naming this cell's record of this update (another walker's, or the file's)
	// counts as none.
	const TUINT32 uiRecord = pCell->m_uiVisitRecord;
	if (uiRecord == 0 || uiRecord > TUINT32(m_iNumVisibleCells) || m_pVisibleCells[uiRecord - 1].m_iCellIndex != a_iCell)
	{
		// Record numbers start at one so that zero can mean none: the first cell takes entry 0 and
		// stores 1.
		VisitRecord& rNew = m_pVisibleCells[m_iNumVisibleCells++];
		rNew.m_iCellIndex = a_iCell;
		rNew.m_pFirstSetting = TNULL;
		pCell->m_uiVisitRecord = TUINT32(m_iNumVisibleCells);
	}
	VisitRecord* pRecord = &m_pVisibleCells[pCell->m_uiVisitRecord - 1];
	pCell->m_uiFlags |= Cell::FLAGS_ON_PATH;
	Setting* pSetting = &m_aSettings[m_iNumSettings++];
	pSetting->m_pNext = pRecord->m_pFirstSetting;
	pRecord->m_pFirstSetting = pSetting;
	for (TINT i = 0; i < 4; i++)
		pSetting->m_afRect[i] = a_pfRect[i];

	for (TINT i = 0; i < pCell->m_iNumPortals; i++)
	{
		const Portal& rPortal = *pCell->m_ppPortals[i];
		if (rPortal.m_iNumVertices <= 0) continue;
		// A portal is looked through only from the side its normal points to; a camera exactly in
		// its plane still passes. The vertex count check above makes reading vertex 0 valid.
		if (rPortal.m_vNormal.DotProduct(m_vCameraPos - rPortal.m_pVertices[0]) < 0.0f) continue;
		TFLOAT afBox[4];
		if (!ProjectPortal(rPortal, afBox)) continue;
		if (afBox[0] > a_pfRect[2] || afBox[2] < a_pfRect[0] || afBox[1] > a_pfRect[3] || afBox[3] < a_pfRect[1])
			continue;
		// The overlap becomes the neighbours' rectangle. For example, 0, 0, 640, 480 and a portal
		// box of 600, 100, 700, 200 give 600, 100, 640, 200.
		const TFLOAT afClipped[4] = {TMath::Max(afBox[0], a_pfRect[0]), TMath::Max(afBox[1], a_pfRect[1]),
		                             TMath::Min(afBox[2], a_pfRect[2]), TMath::Min(afBox[3], a_pfRect[3])};
		for (TINT j = 0; j < rPortal.m_iNumAdjacentCells; j++)
		{
			const TINT iAdjacent = rPortal.m_piAdjacentCells[j];
			TASSERT_MSG(iAdjacent >= 0 && iAdjacent < m_pWorld->m_iNumCells, "TWorldVIS: portal names no cell");
			if (iAdjacent >= 0 && iAdjacent < m_pWorld->m_iNumCells) VisitCell(iAdjacent, afClipped);
		}
	}
	// Cleared on the way out so that other paths may enter the cell; the early returns above all
	// happen before the flag is set.
	pCell->m_uiFlags &= ~Cell::FLAGS_ON_PATH;
}

TBOOL TWorldVIS::ProjectPortal(const Portal& a_rPortal, TFLOAT* a_pfBox) const
{
	const TFLOAT fHalfWidth = m_fViewportWidth * 0.5f;
	const TFLOAT fHalfHeight = m_fViewportHeight * 0.5f;
	// Starts inside out, so the first vertex sets all four sides.
	a_pfBox[0] = a_pfBox[1] = FLT_MAX;
	a_pfBox[2] = a_pfBox[3] = -FLT_MAX;
	TBOOL bInFront = TFALSE;
	for (TINT i = 0; i < a_rPortal.m_iNumVertices; i++)
	{
		TVector3 vView;
		TMatrix44::TransformVector(vView, m_mView, a_rPortal.m_pVertices[i]);
		// Vertices nearer than the limit, or behind the camera, are pulled onto it, which keeps a
		// perspective divide away from zero and negative w. If every vertex had to be pulled, the
		// function returns false and the portal is skipped.
		if (vView.z < NEAR_PORTAL_Z)
			vView.z = NEAR_PORTAL_Z;
		else
			bInFront = TTRUE;
		TVector4 vClip;
		TMatrix44::TransformVector(vClip, m_mProjection, TVector4(vView, 1.0f));
		// Maps -1 to 1 onto pixels: at width 640, -1 gives 0 and 1 gives 640. Y is flipped, so at
		// height 480 a clip y of 1 gives 0.
		const TFLOAT fX = vClip.x / vClip.w * fHalfWidth + fHalfWidth;
		const TFLOAT fY = fHalfHeight - vClip.y / vClip.w * fHalfHeight;
		a_pfBox[0] = TMath::Min(a_pfBox[0], fX);
		a_pfBox[1] = TMath::Min(a_pfBox[1], fY);
		a_pfBox[2] = TMath::Max(a_pfBox[2], fX);
		a_pfBox[3] = TMath::Max(a_pfBox[3], fY);
	}
	return bInFront;
}

void TWorldVIS::Render(const TMatrix44& a_rMatrix, const void* a_pUnused, TBOOL a_bInvert)
{
	(void)a_pUnused;
	if (!m_pfnRenderCallback && !m_pfnRenderCallbackUser) return;
	TRender* pRender = TRender::GetSingleton();
	TRenderContext* pContext = pRender ? pRender->GetCurrentRenderContext() : TNULL;
	TASSERT_MSG(pContext, "TWorldVIS::Render needs the renderer's current context");
	if (!pContext) return;

	TMatrix44 mPlanes = a_rMatrix;
	if (a_bInvert)
		mPlanes.Invert(a_rMatrix);
	else
		TASSERT(a_rMatrix.IsOrthonormal());
	const TPlane* pFrustum = pContext->GetFrustumPlanesPtr();

	// The planes stay put; a walk only reorders the active list, which each walk starts afresh.
	Traversal oTraversal;
	PlaneSet& rPlanes = oTraversal.m_oPlanes;
	for (TINT i = 0; i < ALL_PLANES; i++)
	{
		// Brings the frustum planes into the space where the spheres are tested. This transform
		// needs an orthonormal matrix, hence the check above.
		TMatrix44::TransformPlaneOrthogonal(rPlanes.m_aPlanes[i].m_oPlane, mPlanes, pFrustum[i]);
		rPlanes.m_aPlanes[i].m_uiMask = 1u << i;
	}
	for (TINT iRecord = 0; iRecord < m_iNumVisibleCells; iRecord++)
	{
		const VisitRecord& rRecord = m_pVisibleCells[iRecord];
		oTraversal.m_pCell = GetCell(rRecord.m_iCellIndex);
		// A cell with several settings is walked several times, so the callback can get the same
		// object more than once.
		for (Setting* pSetting = rRecord.m_pFirstSetting; pSetting; pSetting = pSetting->m_pNext)
		{
			for (TINT i = 0; i < ALL_PLANES; i++) rPlanes.m_apPlanes[i] = &rPlanes.m_aPlanes[i];
			rPlanes.m_iActivePlaneCount = ALL_PLANES;
			WalkTree(oTraversal);
		}
	}
}

// Tests a sphere against the active planes, whose normals point out of the frustum. With radius 2,
// a distance of 3 is outside, -2 is wholly inside that plane and 1 crosses it. The active count is
// left shortened, also on an early return, so callers must restore it. Only the centre is
// transformed; the radius is used as stored.
TINT TWorldVIS::Classify(const TSphere& a_rSphere, PlaneSet& a_rPlanes) const
{
	TVector3 vCentre = a_rSphere.m_vOrigin;
	if (m_uiFlags & FLAGS_TRANSFORM) TMatrix44::TransformVector(vCentre, m_mTransform, a_rSphere.m_vOrigin);
	TINT i = 0;
	while (i < a_rPlanes.m_iActivePlaneCount)
	{
		const TPlane& rPlane = a_rPlanes.m_apPlanes[i]->m_oPlane;
		const TFLOAT fDistance = rPlane.AsNormal().DotProduct(vCentre) - rPlane.GetD();
		if (fDistance > a_rSphere.m_fRadius) return CLASSIFY_OUTSIDE;
		if (-fDistance >= a_rSphere.m_fRadius)
		{
			// Wholly inside this plane: it leaves the active list, and slot i is tested again.
			const TINT iLast = --a_rPlanes.m_iActivePlaneCount;
			PlaneEntry* pSwap = a_rPlanes.m_apPlanes[i];
			// Swapping keeps the dropped plane just behind the active ones, so raising the count
			// again brings back the same set of planes.
			a_rPlanes.m_apPlanes[i] = a_rPlanes.m_apPlanes[iLast];
			a_rPlanes.m_apPlanes[iLast] = pSwap;
			continue;
		}
		i++;
	}
	// No plane left means that everything within this sphere is inside too and needs no further
	// tests.
	return a_rPlanes.m_iActivePlaneCount > 0 ? CLASSIFY_INTERSECTS : CLASSIFY_INSIDE;
}

// Walks the tree without recursion, passing each node the planes that still matter. Moving right
// reuses the parent's entry, so the stack deepens only on steps to the left. The right child
// starts from the count stored in that entry, not the shortened one given to the left child.
void TWorldVIS::WalkTree(Traversal& a_rTraversal)
{
	TreeNode* pRoot = a_rTraversal.m_pCell->m_pTreeRoot;
	if (!pRoot) return;
	PlaneSet& rPlanes = a_rTraversal.m_oPlanes;

	// Entry p + 1 is current; an entry's end is where its subtree's node range ends. A pop
	// moves the entry below on to its node's right child, which shares that end.
	StackEntry aStack[s_iStackSize + 1];
	TINT iStackPos = 0;
	aStack[0] = aStack[1] = {pRoot, TreeEnd(pRoot), rPlanes.m_iActivePlaneCount};
	while (iStackPos >= 0)
	{
		StackEntry& rCurrent = aStack[iStackPos + 1];
		TreeNode* pNode = rCurrent.m_pNode;
		rPlanes.m_iActivePlaneCount = rCurrent.m_iActivePlaneCount;
		if (pNode->IsLeaf())
			DrawLeaf(pNode, a_rTraversal, TTRUE);
		else
		{
			const TINT iClass = Classify(pNode->m_oSphere, rPlanes);
			if (iClass == CLASSIFY_INTERSECTS)
			{
				TASSERT(iStackPos + 1 < s_iStackSize);
				if (iStackPos + 1 < s_iStackSize)
				{
					iStackPos++;
					// The nodes of the left subtree lie in memory up to the right child, which
					// therefore serves as its end.
					aStack[iStackPos + 1] = {pNode->GetLeft(), pNode->m_pRight, rPlanes.m_iActivePlaneCount};
					continue;
				}
				// Without room to descend, the rest of the subtree is drawn leaf by leaf with each
				// object still tested, so nothing visible is lost.
				DrawRange(pNode, rCurrent.m_pEnd, a_rTraversal, TTRUE);
			}
			else if (iClass == CLASSIFY_INSIDE)
				DrawRange(pNode, rCurrent.m_pEnd, a_rTraversal, TFALSE);
		}
		// A node classified as outside comes straight here, which skips its whole subtree.
		iStackPos--;
		if (iStackPos >= 0)
		{
			StackEntry& rPrevious = aStack[iStackPos + 1];
			rPrevious.m_pNode = rPrevious.m_pNode->m_pRight;
		}
	}
}

// Scans the nodes in memory order instead of following child links, so it needs no stack; inner
// nodes are stepped over.
void TWorldVIS::DrawRange(TreeNode* a_pFirst, TreeNode* a_pEnd, Traversal& a_rTraversal, TBOOL a_bTest)
{
	PlaneSet& rPlanes = a_rTraversal.m_oPlanes;
	const TINT32 iActive = rPlanes.m_iActivePlaneCount;
	// The callback receives the traversal, so an object known to be inside is handed over with no
	// active planes.
	if (!a_bTest) rPlanes.m_iActivePlaneCount = 0;
	for (TreeNode* pNode = a_pFirst; pNode < a_pEnd; pNode = pNode->GetNext())
		if (pNode->IsLeaf()) DrawLeaf(pNode, a_rTraversal, a_bTest);
	rPlanes.m_iActivePlaneCount = iActive;
}

void TWorldVIS::DrawLeaf(TreeNode* a_pNode, Traversal& a_rTraversal, TBOOL a_bTest)
{
	TASSERT(a_pNode->m_pRight == TNULL);
	TASSERT(TNULL != m_pfnRenderCallback || TNULL != m_pfnRenderCallbackUser);
	PlaneSet& rPlanes = a_rTraversal.m_oPlanes;
	const TINT32 iActive = rPlanes.m_iActivePlaneCount;
	Cell* pCell = a_rTraversal.m_pCell;
	const TINT16* pIndices = a_pNode->GetIndices();
	for (TINT i = 0; i < a_pNode->m_iNumObjects; i++)
	{
		const TINT iIndex = pIndices[i];
		TASSERT_MSG(iIndex >= 0 && iIndex < pCell->m_iNumRenderObjects, "TWorldVIS: leaf names no render object");
		if (iIndex < 0 || iIndex >= pCell->m_iNumRenderObjects) continue;
		RenderObject* pObject = pCell->m_ppRenderObjects[iIndex];
		// Without testing, the sphere is never looked at. With it, the callback sees just the
		// planes that the object's sphere crosses.
		if (!a_bTest || Classify(pObject->m_oSphere, rPlanes) != CLASSIFY_OUTSIDE)
		{
			if (m_pfnRenderCallback)
				m_pfnRenderCallback(pObject, &a_rTraversal);
			else
				m_pfnRenderCallbackUser(pObject, &a_rTraversal, m_pRenderCallbackUserData);
		}
		// Undoes what Classify dropped for this object, after the callback has seen it; otherwise
		// the next object would skip planes it was never tested against.
		rPlanes.m_iActivePlaneCount = iActive;
	}
}

} // namespace Varen
