/*
 * Keeps a material and four corner texture coordinates, and draws them as one quad of the
 * element's size. Both SetMaterial forms and SetTextureSection end in SetUVs, so setting a
 * material also replaces the coordinates and undoes earlier mirroring. Mirroring changes the
 * stored coordinates, not the geometry, and so must follow them.
 */
#include "engine/GUI/T2GUIRectangle.h"

#include <utility>

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIRenderer.h"
#include "engine/GUI/T2GUITextureSectionManager.h"

namespace Varen {

namespace {

const TVector2 s_avRectangleDefaultUVs[T2GUIRectangle::NUMCORNERS] = {
    TVector2(0.0f, 0.0f), TVector2(1.0f, 0.0f), TVector2(1.0f, 1.0f), TVector2(0.0f, 1.0f)};

} // namespace

T2GUIRectangle::T2GUIRectangle() : m_pMaterial(TNULL)
{
	for (TINT i = 0; i < NUMCORNERS; i++)
		m_avUVs[i] = s_avRectangleDefaultUVs[i];
}

void T2GUIRectangle::Create(TFLOAT a_fWidth, TFLOAT a_fHeight)
{
	SetDimensions(a_fWidth, a_fHeight);
}

void T2GUIRectangle::SetMaterial(T2GUIMaterial* a_pMaterial)
{
	SetMaterial(a_pMaterial, s_avRectangleDefaultUVs[0], s_avRectangleDefaultUVs[1], s_avRectangleDefaultUVs[2],
	            s_avRectangleDefaultUVs[3]);
}

void T2GUIRectangle::SetMaterial(T2GUIMaterial* a_pMaterial, const TVector2& a_rvUV0, const TVector2& a_rvUV1,
                                 const TVector2& a_rvUV2, const TVector2& a_rvUV3)
{
	m_pMaterial = a_pMaterial;
	SetUVs(a_rvUV0, a_rvUV1, a_rvUV2, a_rvUV3);
}

void T2GUIRectangle::SetUVs(const TVector2& a_rvUV0, const TVector2& a_rvUV1, const TVector2& a_rvUV2,
                            const TVector2& a_rvUV3)
{
	m_avUVs[0] = a_rvUV0;
	m_avUVs[1] = a_rvUV1;
	m_avUVs[2] = a_rvUV2;
	m_avUVs[3] = a_rvUV3;
}

void T2GUIRectangle::GetUVs(TVector2& a_rvUV0, TVector2& a_rvUV1, TVector2& a_rvUV2, TVector2& a_rvUV3) const
{
	a_rvUV0 = m_avUVs[0];
	a_rvUV1 = m_avUVs[1];
	a_rvUV2 = m_avUVs[2];
	a_rvUV3 = m_avUVs[3];
}

void T2GUIRectangle::SetTextureSection(const T2GUITextureSection* a_pSection, TBOOL a_bResize)
{
	TASSERT(a_pSection != TNULL);
	if (a_pSection == TNULL) return;
	const TFLOAT* pTop = a_pSection->GetUVsTop();
	const TFLOAT* pBottom = a_pSection->GetUVsBottom();
	// The four pairs go to corners 0 to 3 in stored order, each as u then v.
	SetMaterial(a_pSection->GetMaterial(), TVector2(pTop[0], pTop[1]), TVector2(pTop[2], pTop[3]),
	            TVector2(pBottom[0], pBottom[1]), TVector2(pBottom[2], pBottom[3]));
	// Without the resize the section is stretched over the element's present size.
	if (a_bResize) SetDimensions(a_pSection->GetWidth(), a_pSection->GetHeight());
}

void T2GUIRectangle::MirrorX()
{
	// The default coordinates become (1, 0), (0, 0), (0, 1), (1, 1); a second call restores them.
	std::swap(m_avUVs[0].x, m_avUVs[1].x);
	std::swap(m_avUVs[2].x, m_avUVs[3].x);
}

void T2GUIRectangle::MirrorY()
{
	// The pairs are diagonal, which works while both top corners share one v and both bottom
	// corners another. The defaults become (0, 1), (1, 1), (1, 0), (0, 0).
	std::swap(m_avUVs[0].y, m_avUVs[2].y);
	std::swap(m_avUVs[1].y, m_avUVs[3].y);
}

void T2GUIRectangle::Render()
{
	T2GUI* pGUI = T2GUI::GetInstance();
	T2GUIRenderer* pRenderer = pGUI != TNULL ? pGUI->GetRenderer() : TNULL;
	if (pRenderer != TNULL) {
		TFLOAT fWidth;
		TFLOAT fHeight;
		GetDimensions(fWidth, fHeight);
		pRenderer->SetMaterial(m_pMaterial);
		pRenderer->SetColour(GetColour());
		// A 200 by 100 element spans (-100, -50) to (100, 50). The renderer derives the other two
		// corners from 0 and 2, so coordinates that are not an upright rectangle are not drawn as
		// stored.
		pRenderer->RenderRectangle(TVector2(-fWidth * 0.5f, -fHeight * 0.5f), TVector2(fWidth * 0.5f, fHeight * 0.5f),
		                           m_avUVs[0], m_avUVs[2]);
	}
	T2GUIElement::Render();
}

} // namespace Varen
