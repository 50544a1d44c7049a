/*
 * Owns the point and texture coordinate arrays of a strip, draws them through the current renderer
 * and derives the element's size from the points. Create comes first, then the owner writes
 * through GetPoints and GetUVs. Those writes do not clear m_bDimensionsValid, so points moved
 * after a size query need InvalidateDimensions. The material is only pointed to and is not deleted
 * here.
 */
#include "engine/GUI/T2GUIPolygon.h"

#include <limits>

#include "engine/Core/TDebug.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIRenderer.h"
#include "engine/Math/TVector2.h"

namespace Varen {

T2GUIPolygon::T2GUIPolygon()
    : m_pMaterial(TNULL), m_iNumPoints(0), m_pvPoints(TNULL), m_pvUVs(TNULL), m_bDimensionsValid(TFALSE)
{
}

T2GUIPolygon::~T2GUIPolygon()
{
	FreePoints();
}

void T2GUIPolygon::FreePoints()
{
	delete[] m_pvPoints;
	delete[] m_pvUVs;
	m_pvPoints = TNULL;
	m_pvUVs = TNULL;
	m_iNumPoints = 0;
}

void T2GUIPolygon::Create(TINT a_iNumPoints)
{
	TASSERT(a_iNumPoints > 2);
	// The count is reset along with the arrays, so an early return below leaves a consistent empty
	// polygon.
	FreePoints();
	m_bDimensionsValid = TFALSE;
	if (a_iNumPoints <= 0) return;
	m_iNumPoints = a_iNumPoints;
	m_pvPoints = new TVector2[a_iNumPoints]();
	m_pvUVs = new TVector2[a_iNumPoints]();
}

void T2GUIPolygon::Render()
{
	T2GUI* pGUI = T2GUI::GetInstance();
	T2GUIRenderer* pRenderer = pGUI != TNULL ? pGUI->GetRenderer() : TNULL;
	// An empty polygon draws no strip, but its children are still rendered below.
	if (pRenderer != TNULL && m_iNumPoints > 0) {
		pRenderer->SetMaterial(m_pMaterial);
		pRenderer->SetColour(GetColour());
		pRenderer->RenderTriStrip(m_pvPoints, m_pvUVs, m_iNumPoints, 1.0f, 1.0f);
	}
	T2GUIElement::Render();
}

void T2GUIPolygon::GetDimensions(TFLOAT& a_rfWidth, TFLOAT& a_rfHeight)
{
	if (m_bDimensionsValid) {
		T2GUIElement::GetDimensions(a_rfWidth, a_rfHeight);
		return;
	}
	// The extremes start reversed so that the first point replaces all four. Points (-2, 1), (4,
	// 1) and (4, 6) give 6 by 5.
	TFLOAT fMinX = std::numeric_limits<TFLOAT>::max();
	TFLOAT fMinY = std::numeric_limits<TFLOAT>::max();
	TFLOAT fMaxX = std::numeric_limits<TFLOAT>::lowest();
	TFLOAT fMaxY = std::numeric_limits<TFLOAT>::lowest();
	for (TINT i = 0; i < m_iNumPoints; i++) {
		const TVector2& rvPoint = m_pvPoints[i];
		if (rvPoint.x < fMinX) fMinX = rvPoint.x;
		if (rvPoint.x > fMaxX) fMaxX = rvPoint.x;
		if (rvPoint.y < fMinY) fMinY = rvPoint.y;
		if (rvPoint.y > fMaxY) fMaxY = rvPoint.y;
	}
	// Without points the box is empty rather than the span of the two starting extremes.
	a_rfWidth = m_iNumPoints > 0 ? fMaxX - fMinX : 0.0f;
	a_rfHeight = m_iNumPoints > 0 ? fMaxY - fMinY : 0.0f;
	// The base class is named explicitly because this class's own SetDimensions only asserts.
	T2GUIElement::SetDimensions(a_rfWidth, a_rfHeight);
	m_bDimensionsValid = TTRUE;
}

TFLOAT T2GUIPolygon::GetWidth()
{
	TFLOAT fWidth;
	TFLOAT fHeight;
	// Going through GetDimensions measures the points first if the stored size is out of date.
	GetDimensions(fWidth, fHeight);
	return fWidth;
}

TFLOAT T2GUIPolygon::GetHeight()
{
	TFLOAT fWidth;
	TFLOAT fHeight;
	GetDimensions(fWidth, fHeight);
	return fHeight;
}

void T2GUIPolygon::SetDimensions(TFLOAT, TFLOAT)
{
	TASSERT_MSG(TFALSE, "T2GUIPolygon::SetDimensions(): Can't set T2GUIPolygon dimensions directly!");
}

TBOOL T2GUIPolygon::IsPointInside(const TVector2&)
{
	// Every point counts as outside, whatever the strip's shape.
	return TFALSE;
}

} // namespace Varen
