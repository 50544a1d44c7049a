#pragma once
// The drawing interface of the 2D GUI layer: every screen element draws through the current
// renderer, and each back end implements it. Corners, points and lines are in the space of the
// top transform of a stack whose base maps the GUI root's coordinates to the display. Colours are
// 32-bit ARGB. Points and texture coordinates are arrays of TVector2; a null texture-coordinate
// array gives every vertex (0, 0). Indices are 16-bit for an index size of 2, 32-bit for 4.

#include "engine/Core/TTypes.h"

namespace Varen {

class T2GUIMaterial;
class T2GUITransform;
class TTexture;
class TVector2;

class T2GUIRenderer
{
public:
	// Entries of the transform stack, the base included.
	static constexpr TINT TRANSFORMSTACKSIZE = 32;

	T2GUIRenderer() = default;
	virtual ~T2GUIRenderer();

	T2GUIRenderer(const T2GUIRenderer&) = delete;
	T2GUIRenderer& operator=(const T2GUIRenderer&) = delete;

	// A texture for a material, by file name; this base knows none.
	virtual TTexture* GetTexture(const TCHAR* a_szName);

	// A frame's 2D drawing: the stack starts at its base and must be back there at the end.
	virtual void BeginScene() = 0;
	virtual void EndScene() = 0;

	// Material of the following primitives; null draws untextured.
	virtual void SetMaterial(T2GUIMaterial* a_pMaterial) = 0;

	// New top = previous top, then a translation by a_rAnchor, then a_rTransform, then a
	// translation by a_rPivot: p maps to top(a_rAnchor + T(p + a_rPivot)).
	virtual void PushTransform(const T2GUITransform& a_rTransform, const TVector2& a_rAnchor,
	                           const TVector2& a_rPivot) = 0;
	virtual void PopTransform() = 0;
	// Replaces the top.
	virtual void SetTransform(const T2GUITransform& a_rTransform) = 0;

	// Colour of the following primitives until changed.
	virtual void SetColour(TUINT32 a_uiColour) = 0;

	// A quad with corners A and B; the other two take (u of B, v of A) and (u of A, v of B).
	virtual void RenderRectangle(const TVector2& a_rvA, const TVector2& a_rvB, const TVector2& a_rvUVA,
	                             const TVector2& a_rvUVB) = 0;
	// The points scaled by (a_fScaleX, a_fScaleY).
	virtual void RenderTriStrip(const TVector2* a_pvPoints, const TVector2* a_pvUVs, TINT a_iCount,
	                            TFLOAT a_fScaleX, TFLOAT a_fScaleY) = 0;
	virtual void RenderLine(const TVector2& a_rvA, const TVector2& a_rvB) = 0;
	virtual void RenderLine(TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fX2, TFLOAT a_fY2) = 0;
	// Line strip (x1, y1), (x2, y2), (x1, y2), (x1, y1).
	virtual void RenderOutline(const TVector2& a_rvA, const TVector2& a_rvB) = 0;
	// Untextured quad.
	virtual void RenderFilledRectangle(const TVector2& a_rvA, const TVector2& a_rvB) = 0;
	// Indexed triangles (figure fills). A back end may leave both indexed forms unsupported.
	virtual void RenderIndexedTriList(const TVector2* a_pvPoints, const TVector2* a_pvUVs, const void* a_pIndices,
	                                  TINT a_iIndexCount, TINT a_iIndexSize, TINT a_iVertexCount,
	                                  TFLOAT a_fScaleX, TFLOAT a_fScaleY) = 0;
	// An indexed strip with a colour per vertex (figure fringes).
	virtual void RenderIndexedTriStripColoured(const TVector2* a_pvPoints, const TVector2* a_pvUVs,
	                                           const TUINT32* a_puiColours, const void* a_pIndices,
	                                           TINT a_iIndexCount, TINT a_iIndexSize, TINT a_iVertexCount,
	                                           TFLOAT a_fScaleX, TFLOAT a_fScaleY) = 0;

	// Display pixels to GUI units, in place.
	virtual void ScaleToGUI(TFLOAT& a_rfX, TFLOAT& a_rfY) = 0;

	// Bracket clipped drawing; the rectangle is in the top transform's space.
	virtual void BeginClip(TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fX2, TFLOAT a_fY2) = 0;
	virtual void EndClip(TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fX2, TFLOAT a_fY2) = 0;
};

} // namespace Varen
