#pragma once
// Decides which parts of a world model are drawn this frame. Update walks from a start cell
// through the portals that face the camera and overlap the screen, recording each visit with
// its screen rectangle; Render walks the sphere tree of every recorded cell against the six
// frustum planes, dropping planes as soon as a subtree lies wholly inside them, and calls the
// render callback for every object that is not outside.
//
// Per frame: Reset, Update, Render. Nothing is allocated per frame.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector3.h"
#include "engine/Math/TVector4.h"
#include "engine/Render/TWorldVISData.h"

namespace Varen {

class TWorldVIS
{
public:
	// Visit settings per cell of the world, allocated by Create. A cell reached along
	// several portal paths takes one per path; the walk stops, reported, when they run out.
	static constexpr TINT SETTINGS_PER_CELL = 2;
	// Nodes stacked by one tree walk; a deeper subtree is drawn leaf by leaf, with tests.
	static constexpr TINT s_iStackSize = 100;

	enum : TUINT32
	{
		FLAGS_TRANSFORM = 0x1,
	};

	// One visit of a cell: its screen rectangle (x0, y0, x1, y1), chained per cell.
	struct Setting
	{
		Setting* m_pNext;
		TFLOAT m_afRect[4];
	};

	struct PlaneEntry
	{
		TPlane m_oPlane;
		TUINT32 m_uiMask;
	};

	// The planes of one traversal; the first m_iActivePlaneCount of m_apPlanes are active.
	struct PlaneSet
	{
		PlaneEntry m_aPlanes[6];
		PlaneEntry* m_apPlanes[6];
		TINT32 m_iActivePlaneCount;
	};

	// Passed to the render callbacks, which only read it: an object can test its parts against
	// the planes still active (none active means wholly inside).
	struct Traversal
	{
		TWorldVISData::Cell* m_pCell;
		PlaneSet m_oPlanes;
	};

	typedef void (*t_RenderCallback)(TWorldVISData::RenderObject* a_pObject, Traversal* a_pTraversal);
	typedef void (*t_RenderCallbackUser)(TWorldVISData::RenderObject* a_pObject, Traversal* a_pTraversal,
	                                     void* a_pUserData);

	TWorldVIS();
	~TWorldVIS();

	TWorldVIS(const TWorldVIS&) = delete;
	TWorldVIS& operator=(const TWorldVIS&) = delete;

	// Binds the world for the object's life; a transform applies to every sphere of it.
	void Create(TWorldVISData::World* a_pWorld, const TMatrix44* a_pTransform);
	void Destroy();

	// The two callbacks exclude each other.
	void SetRenderCallback(t_RenderCallback a_fnCallback);
	void SetRenderCallbackUser(t_RenderCallbackUser a_fnCallback, void* a_pUserData);

	// Forgets the visits of the last update, clearing each visited cell's record pointer.
	void Reset();
	// a_rMatrix goes from the world to view space (inverted first when a_bInvert);
	// a_rProjection from view to clip space. Needs the renderer's display and current context.
	void Update(const TMatrix44& a_rMatrix, const TMatrix44& a_rProjection, TINT a_iStartCell, TBOOL a_bInvert);
	// a_pUnused is not read.
	void Render(const TMatrix44& a_rMatrix, const void* a_pUnused, TBOOL a_bInvert);

	TINT GetNumVisibleCells() const { return m_iNumVisibleCells; }
	TINT GetNumSettings() const { return m_iNumSettings; }
	TINT GetMaxSettings() const { return m_iMaxSettings; }
	const TVector3& GetCameraPos() const { return m_vCameraPos; }
	TWorldVISData::World* GetWorld() const { return m_pWorld; }

private:
	// One per cell of the world: the cell and the head of its visit settings.
	struct alignas(16) VisitRecord
	{
		TINT32 m_iCellIndex;
		Setting* m_pFirstSetting;
	};

	struct StackEntry
	{
		TWorldVISData::TreeNode* m_pNode;
		TWorldVISData::TreeNode* m_pEnd;
		TINT32 m_iActivePlaneCount;
	};

	void VisitCell(TINT a_iCell, const TFLOAT* a_pfRect);
	TBOOL ProjectPortal(const TWorldVISData::Portal& a_rPortal, TFLOAT* a_pfBox) const;
	// 1 outside, 2 intersecting with planes still active, 0 wholly inside.
	TINT Classify(const TSphere& a_rSphere, PlaneSet& a_rPlanes) const;
	void WalkTree(Traversal& a_rTraversal);
	void DrawLeaf(TWorldVISData::TreeNode* a_pNode, Traversal& a_rTraversal, TBOOL a_bTest);
	void DrawRange(TWorldVISData::TreeNode* a_pFirst, TWorldVISData::TreeNode* a_pEnd, Traversal& a_rTraversal,
	               TBOOL a_bTest);
	TWorldVISData::Cell* GetCell(TINT a_iIndex) const { return m_pWorld->m_ppCells[a_iIndex]; }

	TWorldVISData::World* m_pWorld;
	Setting* m_aSettings;
	TINT32 m_iMaxSettings;
	VisitRecord* m_pVisibleCells;
	TINT32 m_iNumVisibleCells;
	TINT32 m_iNumSettings;
	TVector3 m_vCameraPos;
	t_RenderCallback m_pfnRenderCallback;
	t_RenderCallbackUser m_pfnRenderCallbackUser;
	void* m_pRenderCallbackUserData;
	TUINT32 m_uiFlags;
	TMatrix44 m_mTransform;
	// Screen size and current view for the portal projection of one Update.
	TMatrix44 m_mView;
	TMatrix44 m_mProjection;
	TFLOAT m_fViewportWidth;
	TFLOAT m_fViewportHeight;
};

} // namespace Varen
