#pragma once
// A drawn rectangle of the 2D GUI: the element's size and colour, centred on its origin,
// textured by a material (untextured without one). Fades, the load icon, frames and full-screen
// pictures are rectangles.

#include "engine/Core/TTypes.h"
#include "engine/GUI/T2GUIElement.h"
#include "engine/Math/TVector2.h"

namespace Varen {

class T2GUIMaterial;
class T2GUITextureSection;

class T2GUIRectangle : public T2GUIElement
{
public:
	static constexpr TINT NUMCORNERS = 4;

	// No material; texture coordinates (0, 0), (1, 0), (1, 1), (0, 1).
	T2GUIRectangle();

	// Sets the element's size.
	void Create(TFLOAT a_fWidth, TFLOAT a_fHeight);

	// Stores the material (null draws untextured) and resets the texture coordinates to
	// (0, 0), (1, 0), (1, 1), (0, 1).
	void SetMaterial(T2GUIMaterial* a_pMaterial);
	// Stores the material and the texture coordinates of corners 0 to 3.
	void SetMaterial(T2GUIMaterial* a_pMaterial, const TVector2& a_rvUV0, const TVector2& a_rvUV1,
	                 const TVector2& a_rvUV2, const TVector2& a_rvUV3);
	T2GUIMaterial* GetMaterial() const { return m_pMaterial; }

	// Corners 0 to 3: top-left, top-right, bottom-right, bottom-left.
	void SetUVs(const TVector2& a_rvUV0, const TVector2& a_rvUV1, const TVector2& a_rvUV2, const TVector2& a_rvUV3);
	void GetUVs(TVector2& a_rvUV0, TVector2& a_rvUV1, TVector2& a_rvUV2, TVector2& a_rvUV3) const;

	// The section's material and corner coordinates; with a_bResize also its size in texels.
	// A null section changes nothing.
	void SetTextureSection(const T2GUITextureSection* a_pSection, TBOOL a_bResize);

	// Swap u of corners 0 and 1 and of corners 2 and 3 / v of corners 0 and 2 and of 1 and 3.
	void MirrorX();
	void MirrorY();

	// Material, colour, the quad from (-w/2, -h/2) to (w/2, h/2) with corners 0 and 2's
	// coordinates, then the children.
	void Render() override;

private:
	T2GUIMaterial* m_pMaterial;
	TVector2 m_avUVs[NUMCORNERS];
};

} // namespace Varen
