#pragma once
// A drawn triangle strip of the 2D GUI (the game's tiled backgrounds): Create allocates the
// points and their texture coordinates, the owner fills them. Its size is the points' bounding
// box, measured at the first query after Create or InvalidateDimensions.

#include "engine/Core/TTypes.h"
#include "engine/GUI/T2GUIElement.h"

namespace Varen {

class T2GUIMaterial;
class TVector2;

class T2GUIPolygon : public T2GUIElement
{
public:
	T2GUIPolygon();
	~T2GUIPolygon() override;

	// Allocates a_iNumPoints points and texture coordinates (fewer than 3 is reported, and
	// still allocated; a negative count allocates none). A second call replaces both arrays.
	void Create(TINT a_iNumPoints);

	void SetMaterial(T2GUIMaterial* a_pMaterial) { m_pMaterial = a_pMaterial; }
	T2GUIMaterial* GetMaterial() const { return m_pMaterial; }
	TINT GetNumPoints() const { return m_iNumPoints; }
	TVector2* GetPoints() const { return m_pvPoints; }
	TVector2* GetUVs() const { return m_pvUVs; }

	// Material, colour, the strip at scale 1, then the children.
	void Render() override;
	// The points' bounding size, stored as the element's size once measured.
	void GetDimensions(TFLOAT& a_rfWidth, TFLOAT& a_rfHeight) override;
	TFLOAT GetWidth() override;
	TFLOAT GetHeight() override;
	// The size follows the points: reported, nothing changes.
	void SetDimensions(TFLOAT a_fWidth, TFLOAT a_fHeight) override;
	TBOOL IsPointInside(const TVector2& a_rPoint) override;

	// The next size query measures the points again.
	void InvalidateDimensions() { m_bDimensionsValid = TFALSE; }

private:
	void FreePoints();

	T2GUIMaterial* m_pMaterial;
	TINT m_iNumPoints;
	TVector2* m_pvPoints;
	TVector2* m_pvUVs;
	TBOOL m_bDimensionsValid;
};

} // namespace Varen
