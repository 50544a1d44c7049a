#pragma once
// World visibility data laid out by hand in static memory below 4 GiB (the records hold
// 4-byte pointers), for tests and benchmarks: worlds, cells, portals, render objects and
// depth-first sphere trees; and a renderer without a device to take the projection from.

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Render/TRender.h"
#include "engine/Render/TWorldVISData.h"

namespace VarenTest {

// A renderer without a device whose render context is 1280 x 720.
class VisRender final : public Varen::TRender
{
public:
	TBOOL CreateDisplay(const DisplayParams& a_rParams) override { return TRender::CreateDisplay(a_rParams); }
	TINT Reserved() override { return 0; }
	DisplayParams* GetCurrentDisplayParams() override { return &m_oParams; }
	Varen::TRenderContext* CreateRenderContext() override
	{
		return new Varen::TRenderContextDX11(this, GetParamTable(), 1280.0f, 720.0f);
	}

	DisplayParams m_oParams = {1280, 720, 32, DEPTHSTENCILFORMAT_D24_S8, TTRUE, TFALSE, 1};
};

// Updates the context and returns its perspective projection.
inline Varen::TMatrix44 UpdatedProjection(Varen::TRenderContext* a_pContext)
{
	a_pContext->Update();
	Varen::TMatrix44 mProjection;
	Varen::TRenderContext::ComputePerspectiveProjection(mProjection, a_pContext->GetViewportParameters(),
	                                                    a_pContext->GetProjectionParams());
	return mProjection;
}

class WorldArena
{
public:
	static constexpr size_t CAPACITY = 8u << 20;

	WorldArena() { Reset(); }

	void Reset()
	{
		memset(Storage(), 0, m_uiCursor);
		m_uiCursor = 0;
	}

	// Zeroed bytes; null when the arena is used up.
	void* Alloc(size_t a_uiSize, size_t a_uiAlignment = 4)
	{
		const size_t uiStart = (m_uiCursor + a_uiAlignment - 1) & ~(a_uiAlignment - 1);
		if (uiStart + a_uiSize > CAPACITY) return nullptr;
		m_uiCursor = uiStart + a_uiSize;
		return Storage() + uiStart;
	}

	template <class T>
	T* New(size_t a_uiSize = sizeof(T))
	{
		return static_cast<T*>(Alloc(a_uiSize));
	}

	// Where the next 4-aligned block starts.
	void* Next() { return Storage() + ((m_uiCursor + 3) & ~size_t(3)); }

	// Sphere-tree nodes, written in storage order: an inner node, then its left subtree, then
	// Right (node) before its right subtree.
	Varen::TWorldVISData::TreeNode* Inner(const Varen::TSphere& a_rSphere)
	{
		auto* pNode = static_cast<Varen::TWorldVISData::TreeNode*>(Alloc(Varen::TWorldVISData::TreeNode::INNER_SIZE));
		pNode->m_oSphere = a_rSphere;
		// Marks the node inner until Right sets the real child.
		pNode->m_pRight = pNode;
		return pNode;
	}
	void Right(Varen::TWorldVISData::TreeNode* a_pInner)
	{
		a_pInner->m_pRight = static_cast<Varen::TWorldVISData::TreeNode*>(Next());
	}
	Varen::TWorldVISData::TreeNode* Leaf(const Varen::TSphere& a_rSphere, std::initializer_list<int> a_lIndices)
	{
		auto* pNode = static_cast<Varen::TWorldVISData::TreeNode*>(
		    Alloc(Varen::TWorldVISData::TreeNode::LEAF_HEADER_SIZE + 2 * a_lIndices.size()));
		pNode->m_oSphere = a_rSphere;
		pNode->m_iNumObjects = int32_t(a_lIndices.size());
		int16_t* pIndices = reinterpret_cast<int16_t*>(reinterpret_cast<uint8_t*>(pNode) + 0x18);
		for (int iIndex : a_lIndices)
			*pIndices++ = int16_t(iIndex);
		return pNode;
	}

	Varen::TWorldVISData::RenderObject* Object(const Varen::TSphere& a_rSphere)
	{
		auto* pObject = New<Varen::TWorldVISData::RenderObject>();
		pObject->m_oSphere = a_rSphere;
		return pObject;
	}

	// A quad portal through a_vCorner and the three corners offset by a_vU, a_vV, a_vU + a_vV.
	Varen::TWorldVISData::Portal* Quad(const Varen::TVector3& a_vCorner, const Varen::TVector3& a_vU,
	                                   const Varen::TVector3& a_vV, const Varen::TVector3& a_vNormal,
	                                   std::initializer_list<int> a_lCells)
	{
		auto* pPortal = New<Varen::TWorldVISData::Portal>();
		pPortal->m_vNormal = a_vNormal;
		pPortal->m_iNumVertices = 4;
		auto* pVertices = New<Varen::TVector3>(4 * sizeof(Varen::TVector3));
		pVertices[0] = a_vCorner;
		pVertices[1] = a_vCorner + a_vU;
		pVertices[2] = a_vCorner + a_vU + a_vV;
		pVertices[3] = a_vCorner + a_vV;
		pPortal->m_pVertices = pVertices;
		pPortal->m_iNumAdjacentCells = int32_t(a_lCells.size());
		auto* piCells = New<int32_t>(4 * a_lCells.size());
		int i = 0;
		for (int iCell : a_lCells)
			piCells[i++] = iCell;
		pPortal->m_piAdjacentCells = piCells;
		return pPortal;
	}

	Varen::TWorldVISData::Cell* Cell(std::initializer_list<Varen::TWorldVISData::RenderObject*> a_lObjects)
	{
		auto* pCell = New<Varen::TWorldVISData::Cell>();
		pCell->m_iNumRenderObjects = int32_t(a_lObjects.size());
		auto* ppObjects = New<Varen::TPtr32<Varen::TWorldVISData::RenderObject>>(4 * a_lObjects.size());
		int i = 0;
		for (auto* pObject : a_lObjects)
			ppObjects[i++] = pObject;
		pCell->m_ppRenderObjects = ppObjects;
		return pCell;
	}

	void Portals(Varen::TWorldVISData::Cell* a_pCell, std::initializer_list<Varen::TWorldVISData::Portal*> a_lPortals)
	{
		a_pCell->m_iNumPortals = int32_t(a_lPortals.size());
		auto* ppPortals = New<Varen::TPtr32<Varen::TWorldVISData::Portal>>(4 * a_lPortals.size());
		int i = 0;
		for (auto* pPortal : a_lPortals)
			ppPortals[i++] = pPortal;
		a_pCell->m_ppPortals = ppPortals;
	}

	Varen::TWorldVISData::World* World(Varen::TWorldVISData::Cell* const* a_ppCells, int a_iCount)
	{
		auto* pWorld = New<Varen::TWorldVISData::World>();
		pWorld->m_iNumCells = a_iCount;
		auto* ppCells = New<Varen::TPtr32<Varen::TWorldVISData::Cell>>(4 * size_t(a_iCount));
		for (int i = 0; i < a_iCount; i++)
			ppCells[i] = a_ppCells[i];
		pWorld->m_ppCells = ppCells;
		return pWorld;
	}

private:
	static uint8_t* Storage()
	{
		alignas(16) static uint8_t s_aStorage[CAPACITY];
		return s_aStorage;
	}

	size_t m_uiCursor = CAPACITY;
};

} // namespace VarenTest
