#pragma once
// A bounding-volume hierarchy of axis-aligned boxes over the caller's items. Items are added
// (a callback gives each item's box), the tree is built once by merging, again and again, the
// pair of subtrees whose union box is smallest, and is then walked against six planes or a
// sphere, calling the render callback for every item that is not outside.
//
// The caller sets the public walk parameters (sort point, planes, sphere, user data, flags)
// and the callbacks directly.

#include "engine/Core/TTypes.h"
#include "engine/Math/TAABB.h"
#include "engine/Math/TVector4.h"

namespace Varen {

class TBoxTree
{
public:
	typedef void (*t_RenderFunction)(void* a_pItem, void* a_pUserData);
	// Fills the box and returns it (or another box, which is copied).
	typedef TAABB* (*t_MakeAABBFunction)(TAABB* a_pOut, void* a_pItem);

	enum : TUINT8
	{
		FLAGS_NEAREST_FIRST = 0x1,
		FLAGS_SPHERE_WALK = 0x2,
	};

	static constexpr TINT ALL_PLANES = 63;

	struct Node
	{
		// A node without a left child is a leaf.
		Node* m_pLeft;
		Node* m_pRight;
		// Leaves only.
		void* m_pItem;
		TAABB m_oBox;

		TBOOL IsLeaf() const { return m_pLeft == TNULL; }
	};

	// A subtree not merged yet. The best partner (among the entries after this one) and its
	// union measure are a cache of the build; the height sizes the walk stack.
	struct WorkEntry
	{
		Node* m_pNode;
		WorkEntry* m_pNext;
		WorkEntry* m_pPrev;
		WorkEntry* m_pBest;
		TFLOAT m_fBestMeasure;
		TINT m_iHeight;
	};

	TBoxTree();
	~TBoxTree();

	TBoxTree(const TBoxTree&) = delete;
	TBoxTree& operator=(const TBoxTree&) = delete;

	// Pushes a leaf for the item at the head of the work list. Refused (reported) after Build.
	void AddItem(void* a_pItem);
	// Merges the work list into one tree; without items it is reported and nothing is built.
	void Build();
	// Walks the tree: a sphere walk with FLAGS_SPHERE_WALK, else a walk against all six planes.
	void Render();

	Node* GetRoot() const { return m_pRoot; }
	TBOOL IsBuilt() const { return m_bBuilt; }

	// Volume measure of a box: the product of its half-extents.
	static TFLOAT Measure(const TAABB& a_rBox)
	{
		return a_rBox.m_vHalfExtents.x * a_rBox.m_vHalfExtents.y * a_rBox.m_vHalfExtents.z;
	}
	static void Union(TAABB& a_rOut, const TAABB& a_rA, const TAABB& a_rB);

	TVector4 m_vSortPoint;
	// Outward normals: a point p is outside plane i when normal . p - d > 0.
	const TPlane* m_pPlanes;
	const TSphere* m_pSphere;
	void* m_pRenderUserData;
	t_RenderFunction m_pRenderFunction;
	t_MakeAABBFunction m_pMakeAABBFunction;
	TUINT8 m_uiFlags;

private:
	struct StackEntry
	{
		Node* m_pNode;
		TINT m_iClipFlags;
	};

	void PushEntry(WorkEntry* a_pEntry);
	void RemoveEntry(WorkEntry* a_pEntry);
	static void FindBestPartner(WorkEntry* a_pEntry);
	void WalkPlanes();
	void WalkSphere();
	static void FreeSubtree(Node* a_pNode);

	WorkEntry* m_pWorkList;
	Node* m_pRoot;
	TBOOL m_bBuilt;
	// Sized by the tree's height at Build, so walks never allocate.
	StackEntry* m_pStack;
	TINT m_iStackSize;
};

} // namespace Varen
