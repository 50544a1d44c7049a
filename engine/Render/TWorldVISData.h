#pragma once
// The visibility data of a world model as its asset stores it, used in place: worlds of cells,
// cells joined by portals, and per cell a sphere tree whose leaves index the cell's render
// objects. Pointers are 32-bit fields relocated when the container loads; bytes not named
// here are not read.
//
// A sphere tree is stored depth first (node, left subtree, right subtree): an inner node's
// left child starts right after it, so every subtree is one contiguous range of nodes.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TVector3.h"
#include "engine/Math/TVector4.h"

namespace Varen {

struct TWorldMeshRecord;

namespace TWorldVISData {

struct RenderObject
{
	TSphere m_oSphere;
	TPtr32<TWorldMeshRecord> m_pMeshRecord;
};

struct TreeNode
{
	// An inner node's left child.
	static constexpr TUINT32 INNER_SIZE = 0x14;
	// A leaf's size before its indices.
	static constexpr TUINT32 LEAF_HEADER_SIZE = 0x18;

	TSphere m_oSphere;
	// Null for a leaf.
	TPtr32<TreeNode> m_pRight;
	// Leaves only: m_iNumObjects, then that many int16 indices.
	TINT32 m_iNumObjects;

	TBOOL IsLeaf() const { return m_pRight.GetAddress() == 0; }
	TreeNode* GetLeft() { return reinterpret_cast<TreeNode*>(reinterpret_cast<TUINT8*>(this) + INNER_SIZE); }
	const TINT16* GetIndices() const
	{
		return reinterpret_cast<const TINT16*>(reinterpret_cast<const TUINT8*>(this) + LEAF_HEADER_SIZE);
	}
	// The node stored after this leaf.
	TreeNode* GetNextAfterLeaf()
	{
		const TUINT32 uiSize = (LEAF_HEADER_SIZE + 2 * TUINT32(m_iNumObjects) + 3) & ~3u;
		return reinterpret_cast<TreeNode*>(reinterpret_cast<TUINT8*>(this) + uiSize);
	}
	// The node stored after this one in depth-first order.
	TreeNode* GetNext() { return IsLeaf() ? GetNextAfterLeaf() : GetLeft(); }
};

struct Portal
{
	TUINT32 m_uiUnused;
	TINT32 m_iNumAdjacentCells;
	TPtr32<TINT32> m_piAdjacentCells;
	TVector3 m_vNormal;
	TINT32 m_iNumVertices;
	TPtr32<TVector3> m_pVertices;
};

struct Cell
{
	enum : TUINT16
	{
		FLAGS_ON_PATH = 0x1,
	};

	TUINT16 m_uiUnused;
	TUINT16 m_uiFlags;
	TUINT8 m_aUnused1[0x6C];
	TINT32 m_iNumPortals;
	TPtr32<TPtr32<Portal>> m_ppPortals;
	TUINT8 m_aUnused2[0x08];
	// Written at run time by the visibility walk: 1 + the index of the cell's visit record in
	// its TWorldVIS, 0 when not visited (as in the file). An index rather than an address, so
	// the records may live anywhere.
	TUINT32 m_uiVisitRecord;
	TINT32 m_iNumRenderObjects;
	TPtr32<TPtr32<RenderObject>> m_ppRenderObjects;
	TPtr32<TreeNode> m_pTreeRoot;
};

struct World
{
	TINT32 m_iNumCells;
	TPtr32<TPtr32<Cell>> m_ppCells;
};

// The list a world model record points at.
struct WorldList
{
	TINT32 m_iNumWorlds;
	TPtr32<TPtr32<World>> m_ppWorlds;
};

// Trees deeper than this are refused by IsSound.
constexpr TINT MAX_CHECKED_TREE_DEPTH = 1024;

// The world list, its worlds, cells, portals, render objects and sphere trees lie inside the
// sections of the initialising container (TVRBSpan); counts are not negative; portal cell
// indices and leaf object indices are in range; every tree is laid out depth first, each
// right child starting where its left sibling's subtree ends. The world-mesh records are
// checked by their loader.
TBOOL IsSound(const WorldList* a_pList);
TBOOL IsSound(const World* a_pWorld);

} // namespace TWorldVISData

static_assert(sizeof(TWorldVISData::RenderObject) == 0x14);
static_assert(offsetof(TWorldVISData::RenderObject, m_pMeshRecord) == 0x10);
static_assert(sizeof(TWorldVISData::TreeNode) == 0x18);
static_assert(offsetof(TWorldVISData::TreeNode, m_pRight) == 0x10);
static_assert(offsetof(TWorldVISData::TreeNode, m_iNumObjects) == 0x14);
static_assert(sizeof(TWorldVISData::Portal) == 0x20);
static_assert(offsetof(TWorldVISData::Portal, m_iNumAdjacentCells) == 0x04);
static_assert(offsetof(TWorldVISData::Portal, m_piAdjacentCells) == 0x08);
static_assert(offsetof(TWorldVISData::Portal, m_vNormal) == 0x0C);
static_assert(offsetof(TWorldVISData::Portal, m_iNumVertices) == 0x18);
static_assert(offsetof(TWorldVISData::Portal, m_pVertices) == 0x1C);
static_assert(sizeof(TWorldVISData::Cell) == 0x90);
static_assert(offsetof(TWorldVISData::Cell, m_uiFlags) == 0x02);
static_assert(offsetof(TWorldVISData::Cell, m_iNumPortals) == 0x70);
static_assert(offsetof(TWorldVISData::Cell, m_ppPortals) == 0x74);
static_assert(offsetof(TWorldVISData::Cell, m_uiVisitRecord) == 0x80);
static_assert(offsetof(TWorldVISData::Cell, m_iNumRenderObjects) == 0x84);
static_assert(offsetof(TWorldVISData::Cell, m_ppRenderObjects) == 0x88);
static_assert(offsetof(TWorldVISData::Cell, m_pTreeRoot) == 0x8C);
static_assert(sizeof(TWorldVISData::World) == 8);
static_assert(sizeof(TWorldVISData::WorldList) == 8);

} // namespace Varen
