#pragma once
// Figure outlines turned into shapes: a polygon flattened from the outline's cubic segments,
// triangulated by ear clipping into 16-bit indices and centred on the origin. Figures with
// equal outlines (TXUIFigurePoint::operator==) share one shape through a reference count. A
// shape also builds the extras of one figure: its stroke strip, its anti-aliasing fringe (a
// separate shape the figure owns) and texture coordinates. See docs/xui-shapes.md for the
// bounds on outlines from scene data.

#include "engine/Core/T2Allocator.h"
#include "engine/Core/TTypes.h"
#include "engine/Varen/T2Map.h"
#include "engine/Varen/TSingleton.h"
#include "engine/XUI/TXUIElement.h"

namespace Varen {

struct TMemoryHeap;
struct TXUIFigurePoint;
class T2GUITransform;
class TVector2;

// The cache's key: a figure's point records. Made by the figure; GetShape takes it over.
struct TXUIShapeParams
{
	const TXUIFigurePoint* m_pPoints;
	TUINT32 m_uiNumPoints;
};

class TXUIShape
{
public:
	typedef TXUIElement::PackedPosition PackedPosition;

	// Texture coordinates: two signed 16-bit values, value = stored / 128.
	struct PackedUV
	{
		static constexpr TFLOAT ONE = 128.0f;

		TFLOAT GetU() const { return TFLOAT(m_iU) / ONE; }
		TFLOAT GetV() const { return TFLOAT(m_iV) / ONE; }
		// Values * 128, truncated toward zero.
		void Set(TFLOAT a_fU, TFLOAT a_fV);

		TINT16 m_iU;
		TINT16 m_iV;
	};

	// Counts are 16-bit: every array stays below this many entries.
	static constexpr TUINT32 MAX_COUNT = 1u << 16;
	// Pixels between the fringe's inner and outer edge.
	static constexpr TFLOAT FRINGE_WIDTH = 1.5f;
	// The farthest a fringe's outer vertex moves from its corner, where an edge turns back on
	// itself (the mitre would grow without bound).
	static constexpr TFLOAT FRINGE_MAX_OFFSET = 4.0f * FRINGE_WIDTH;
	// Coordinates closer than this, in pixels, are the same point.
	static constexpr TFLOAT POINT_EPSILON = 0.00001f;
	// A corner whose cross product is below this is collinear and clipped at once.
	static constexpr TFLOAT COLLINEAR_EPSILON = 0.000001f;
	// Segments spanning this many pixels or more take the most spline steps.
	static constexpr TFLOAT FULL_STEP_SPAN = 100.0f;

	// Arrays go to a_pHeap (null: the global heap).
	explicit TXUIShape(TMemoryHeap* a_pHeap);
	~TXUIShape();

	TXUIShape(const TXUIShape&) = delete;
	TXUIShape& operator=(const TXUIShape&) = delete;

	// Three control points per figure point: the anchor, then its two handles. False, with no
	// control points, for more than 21,845 points, whose control points a 16-bit count cannot
	// hold.
	TBOOL Create(const TXUIFigurePoint* a_pPoints, TUINT32 a_uiNumPoints);
	// The outline's vertices: each straight segment adds its start, each curved one
	// CalculateSplineSteps points of its curve, then consecutive equal vertices are merged.
	// Drops earlier vertices and indices. False, with no vertices, for an outline whose
	// vertices a 16-bit count cannot hold.
	TBOOL Flatten();
	// Flattens the outline and, when it is simple, clips it into triangles.
	// False (no indices) for an outline that crosses itself, one with fewer than 3 vertices,
	// more triangles than 16-bit indices reach, or no ear left to clip; false and no vertices
	// for one whose vertices a 16-bit count cannot hold.
	TBOOL Triangulate();
	// Size = the largest vertex x and y; then every vertex and control point moves by -size / 2.
	void Centre();

	// 4 n + 2 points of a triangle strip along the n edges, the band on each edge's normal side
	// at a_fWidth pixels, then closed at vertex 0. False, nothing written, without vertices.
	TBOOL BuildStroke(TFLOAT a_fWidth, TVector2* a_pOut, TFLOAT a_fScaleX, TFLOAT a_fScaleY) const;
	// A new ring of 2 n vertices (inner ones of this shape's outline, scaled, in a_uiColour;
	// outer ones FRINGE_WIDTH beyond, alpha 0) and 2 n + 2 strip indices; the caller owns it.
	// Null without vertices or when 2 n + 2 indices would not fit 16 bits.
	TXUIShape* CreateFringe(TFLOAT a_fScaleX, TFLOAT a_fScaleY, TUINT32 a_uiColour);
	// Recomputes a fringe of this shape at a new scale.
	void UpdateFringe(TXUIShape* a_pFringe, TFLOAT a_fScaleX, TFLOAT a_fScaleY) const;
	// Even vertices take the colour, odd ones the colour with alpha 0; nothing without colours.
	void SetFringeColour(TUINT32 a_uiColour);
	// The fill's texture coordinates: the vertex's place in the scaled a_fWidth x a_fHeight box
	// times (a_fUMax, a_fVMax), clamped, then turned about (0.5, 0.5) by a_rTransform.
	void ComputeUVs(const T2GUITransform& a_rTransform, TFLOAT a_fScaleX, TFLOAT a_fScaleY, TFLOAT a_fWidth,
	                TFLOAT a_fHeight, TFLOAT a_fUMax, TFLOAT a_fVMax);

	// Vertices one curved segment from P0 to P3 gets: 2 to TXUIShapeCache::ms_iMaxSplineSteps
	// by the distance between its ends (a_pControlPts holds P0..P3, in pixels).
	static TINT CalculateSplineSteps(const TVector2* a_pControlPts);

	const PackedPosition& GetSize() const { return m_vSize; }
	const PackedPosition* GetVertices() const { return m_pVertices; }
	const PackedPosition* GetControlPoints() const { return m_pControlPoints; }
	const TUINT16* GetIndices() const { return m_pIndices; }
	const TUINT32* GetColours() const { return m_pColours; }
	const PackedUV* GetUVs() const { return m_pUVs; }
	TUINT16 GetRefCount() const { return m_uiRefCount; }
	TUINT16 GetNumControlPoints() const { return m_uiNumControlPoints; }
	TUINT16 GetNumVerts() const { return m_uiNumVerts; }
	TUINT16 GetNumIndices() const { return m_uiNumIndices; }
	TUINT16 GetNumTriangles() const { return m_uiNumTriangles; }
	TBOOL IsReverseWinding() const { return m_bReverseWinding; }

private:
	friend class TXUIShapeCache;

	// Vertex i in pixels.
	TVector2 GetVertex(TUINT32 a_uiIndex) const;
	// The four control points of segment i, in pixels; the last segment closes to point 0.
	void GetSegment(TUINT32 a_uiSegment, TVector2* a_pOut) const;
	// Vertices the outline flattens into, written when a_pOut is given; counting stops at
	// MAX_COUNT.
	TUINT32 FlattenSegments(PackedPosition* a_pOut) const;
	void RemoveDuplicates();
	TBOOL IsSimple() const;
	void UpdateWinding();
	TBOOL IsEar(TUINT32 a_uiPrevVert, TUINT32 a_uiCurrVert, TUINT32 a_uiNextVert) const;
	// Clips ears into the index array; false when a full pass over the list finds none.
	TBOOL ClipEars();

	TMemoryHeap* m_pHeap;
	PackedPosition m_vSize;
	PackedPosition* m_pVertices;
	PackedPosition* m_pControlPoints;
	TUINT16* m_pIndices;
	TUINT32* m_pColours;
	PackedUV* m_pUVs;
	TUINT16 m_uiRefCount;
	TUINT16 m_uiNumControlPoints;
	TUINT16 m_uiNumVerts;
	TUINT16 m_uiNumIndices;
	// Indices / 3 for a fill shape; the vertex count for a fringe.
	TUINT16 m_uiNumTriangles;
	// The outline's signed area is negative.
	TBOOL m_bReverseWinding;
};

class TXUIShapeCache : public TSingleton<TXUIShapeCache>
{
public:
	// Orders keys by their number of points, then their bytes; keys whose records are all
	// alike compare equal. Near-equal outlines need not order consistently (docs/xui-shapes.md).
	class Comparator
	{
	public:
		TINT Compare(const TXUIShapeParams* a_pA, const TXUIShapeParams* a_pB) const;
	};

	// The map's nodes on the cache's heap (null: the global heap).
	class HeapAllocator final : public T2Allocator
	{
	public:
		explicit HeapAllocator(TMemoryHeap* a_pHeap) : m_pHeap(a_pHeap) {}

		void* Malloc(TUINT32 a_uiSize, TUINT32 a_uiAlignment) override;
		void* Malloc(TUINT32 a_uiSize) override;
		void Free(void* a_pMem) override;
		TBOOL CanAllocate(TUINT32) const override { return TTRUE; }
		void* TryMalloc(TUINT32 a_uiSize, TUINT32 a_uiAlignment) override { return Malloc(a_uiSize, a_uiAlignment); }
		void* TryMalloc(TUINT32 a_uiSize) override { return Malloc(a_uiSize); }
		TUINT32 GetUsedSize() const override { return 0; }
		TUINT32 GetTotalSize() const override { return 0; }

	private:
		TMemoryHeap* m_pHeap;
	};

	// The most vertices one curved segment produces; the game raises it while it loads a scene
	// with large curves.
	static TINT ms_iMaxSplineSteps;
	static constexpr TINT DEFAULT_MAX_SPLINE_STEPS = 5;
	// The most figures one shape counts.
	static constexpr TUINT32 MAX_REFS = (1u << 16) - 1;

	// Shapes, keys and map nodes go to a_pHeap (the UI system's; null: the global heap).
	explicit TXUIShapeCache(TMemoryHeap* a_pHeap);
	// Every figure must have released its shape.
	~TXUIShapeCache();

	// The shape of the key's outline, shared and counted: a cached one (the key is deleted) or
	// a new one built and stored under the key.
	TXUIShape* GetShape(TXUIShapeParams* a_pKey);
	// Drops one reference; the last deletes the shape and its key.
	void ReleaseShape(TXUIShape* a_pShape);

	TMemoryHeap* GetHeap() const { return m_pHeap; }
	TBOOL IsEmpty() const { return m_oFigureToShapeMap.IsEmpty(); }

private:
	typedef T2Map<TXUIShapeParams*, TXUIShape*, Comparator> ShapeMap;

	TMemoryHeap* m_pHeap;
	HeapAllocator m_oAllocator;
	ShapeMap m_oFigureToShapeMap;
};

} // namespace Varen
