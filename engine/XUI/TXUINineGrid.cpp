/*
 * Draws one texture as a frame of nine rectangles whose margins keep their size while the rest
 * stretches. Create reads the margins, finds the texture, makes the material and lets SetCells
 * work out the texture coordinates once. Render recomputes only the positions, from the current
 * size, so resizing needs no new cells. The material is made and destroyed through the T2GUI
 * instance, and both steps are skipped while there is none.
 */
#include "engine/XUI/TXUINineGrid.h"

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIMaterial.h"
#include "engine/GUI/T2GUIRenderer.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/XURXUINineGridData.h"

namespace Varen {

namespace {

// Nine grids live on the current XUI heap like every XUI object.
TObject* CreateXUINineGrid()
{
	return new (TXUI::s_pHeap) TXUINineGrid;
}

// The texture of a file name's part after its last backslash, low bytes lower-cased; the
// texture manager's fallback for a name it does not have, null without a texture manager.
TTexture* XUINineGridTexture(const TWCHAR* a_wszFileName)
{
	TTextureManager* pManager = TTextureManager::GetSingleton();
	if (pManager == TNULL) return TNULL;
	// Starts at the whole string, which is the result when there is no backslash; "Frames\Box.TGA"
	// is looked up as "box.tga".
	const TWCHAR* pwcName = a_wszFileName;
	for (const TWCHAR* pwc = a_wszFileName; *pwc != 0; ++pwc) {
		if (*pwc == u'\\') pwcName = pwc + 1;
	}
	TCHAR szName[TXUINineGrid::TEXTURE_NAME_LENGTH + 1];
	TINT iLength = 0;
	// A longer name is cut to 255 characters, not refused, which leaves room for the terminator.
	for (; iLength < TXUINineGrid::TEXTURE_NAME_LENGTH && pwcName[iLength] != 0; ++iLength) {
		TCHAR c = TCHAR(pwcName[iLength] & 0xFF);
		szName[iLength] = (c >= 'A' && c <= 'Z') ? TCHAR(c - 'A' + 'a') : c;
	}
	szName[iLength] = 0;
	return pManager->FindTexture(szName);
}

} // namespace

TDEFINE_CLASS_FULL(TXUINineGrid, TXUIElement, &CreateXUINineGrid, &TCreateObjectInPlace<TXUINineGrid>,
                   &TClassNoOperation, &TClassNoOperation, 0, 1, alignof(TXUINineGrid));

TXUINineGrid::TXUINineGrid() : m_afMargins{0.0f, 0.0f, 0.0f, 0.0f}, m_pMaterial(TNULL), m_bNoCenter(TFALSE)
{
	for (Cell& rCell : m_aCells) rCell.m_avUV[0] = rCell.m_avUV[1] = TVector2(0.0f, 0.0f);
}

TXUINineGrid::~TXUINineGrid()
{
	T2GUI* pGUI = T2GUI::GetInstance();
	if (m_pMaterial != TNULL && pGUI != TNULL) pGUI->DestroyMaterial(m_pMaterial);
}

TBOOL TXUINineGrid::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL)
{
	// Children are created whatever the caller asks for, as the third parameter is unnamed and
	// unused.
	TXUIElement::Create(a_pResource, a_pRecord, TTRUE);
	TBOOL bNineGridRecord = a_pRecord->GetTypeInfo() == &XURXUINineGridData::ms_oTypeInfo;
	TASSERT_SITE(bNineGridRecord, "a_pRecord->GetTypeInfo() == &XURXUINineGridData::ms_oTypeInfo", "TASSERT");
	// Needs exactly the nine-grid type; a derived type does not pass. Without it the element
	// exists with zero margins and no material.
	if (!bNineGridRecord) return TTRUE;
	const XURXUINineGridData* pRecord = static_cast<const XURXUINineGridData*>(a_pRecord);

	// Relies on the record's offsets being in the order of the MARGIN_ values: left, top, right,
	// bottom.
	for (TINT i = 0; i < MARGIN_NUMOF; ++i) m_afMargins[i] = TFLOAT(pRecord->m_auiOffsets[i]);

	TTexture* pTexture = XUINineGridTexture(a_pResource->GetString(pRecord->m_uiTextureFileName));
	T2GUI* pGUI = T2GUI::GetInstance();
	if (pGUI != TNULL) {
		// Releases the material of an earlier Create, which would otherwise be lost when the
		// pointer is overwritten.
		if (m_pMaterial != TNULL) pGUI->DestroyMaterial(m_pMaterial);
		m_pMaterial = pGUI->CreateMaterial(pTexture);
	}
	// Without a texture there is no size to divide by, so the cells keep the zero coordinates of
	// the constructor.
	if (pTexture != TNULL) SetCells(TFLOAT(pTexture->GetWidth()), TFLOAT(pTexture->GetHeight()));

	// Through the virtual setters, so that size-dependent state follows the record's size.
	SetWidth(GetWidth());
	SetHeight(GetHeight());
	m_bNoCenter = pRecord->m_bNoCenter;
	return TTRUE;
}

void TXUINineGrid::SetCells(TFLOAT a_fTexWidth, TFLOAT a_fTexHeight)
{
	// Margins count texels, so dividing by the texture size gives coordinates. A 64 texel wide
	// texture with left and right margins of 16 gives 0, 0.25, 0.75 and 1.
	const TFLOAT afU[4] = {0.0f, m_afMargins[MARGIN_LEFT] / a_fTexWidth, 1.0f - m_afMargins[MARGIN_RIGHT] / a_fTexWidth,
	                       1.0f};
	const TFLOAT afV[4] = {0.0f, m_afMargins[MARGIN_TOP] / a_fTexHeight,
	                       1.0f - m_afMargins[MARGIN_BOTTOM] / a_fTexHeight, 1.0f};
	for (TINT iRow = 0; iRow < 3; ++iRow) {
		for (TINT iColumn = 0; iColumn < 3; ++iColumn) {
			// Neighbouring cells share a boundary value. Cell 5 is row 1, column 2, and takes U
			// from afU[2] to afU[3] and V from afV[1] to afV[2].
			Cell& rCell = m_aCells[iRow * 3 + iColumn];
			rCell.m_avUV[0].Set(afU[iColumn], afV[iRow]);
			rCell.m_avUV[1].Set(afU[iColumn + 1], afV[iRow + 1]);
		}
	}
}

void TXUINineGrid::Render()
{
	T2GUI* pGUI = T2GUI::GetInstance();
	T2GUIRenderer* pRenderer = pGUI != TNULL ? pGUI->GetRenderer() : TNULL;
	if (pRenderer != TNULL) {
		pRenderer->SetMaterial(m_pMaterial);
		pRenderer->SetColour(GetColour());

		TFLOAT fWidth, fHeight;
		GetDimensions(fWidth, fHeight);
		// Only the centre absorbs the element's size. At a width of 200 with side margins of 16
		// the centre is 168 wide and the column edges lie at -100, -84, 84 and 100, around the
		// element's middle.
		TFLOAT fCentreWidth = GetWidth() - m_afMargins[MARGIN_LEFT] - m_afMargins[MARGIN_RIGHT];
		TFLOAT fCentreHeight = GetHeight() - m_afMargins[MARGIN_TOP] - m_afMargins[MARGIN_BOTTOM];
		TFLOAT afX[4];
		afX[0] = -fWidth * 0.5f;
		afX[1] = afX[0] + m_afMargins[MARGIN_LEFT];
		afX[2] = afX[1] + fCentreWidth;
		afX[3] = afX[2] + m_afMargins[MARGIN_RIGHT];
		TFLOAT afY[4];
		afY[0] = -fHeight * 0.5f;
		afY[1] = afY[0] + m_afMargins[MARGIN_TOP];
		afY[2] = afY[1] + fCentreHeight;
		afY[3] = afY[2] + m_afMargins[MARGIN_BOTTOM];

		// Column by column from the left, each from the top.
		for (TINT iColumn = 0; iColumn < 3; ++iColumn) {
			for (TINT iRow = 0; iRow < 3; ++iRow) {
				TINT iCell = iRow * 3 + iColumn;
				// Leaving out the centre draws the other eight cells unchanged.
				if (iCell == CELL_CENTRE && m_bNoCenter) continue;
				const Cell& rCell = m_aCells[iCell];
				pRenderer->RenderRectangle(TVector2(afX[iColumn], afY[iRow]), TVector2(afX[iColumn + 1], afY[iRow + 1]),
				                           rCell.m_avUV[0], rCell.m_avUV[1]);
			}
		}
	}
	// Stays outside the renderer test, so the base rendering runs even when the frame is not
	// drawn, and comes last so that children lie over the frame.
	T2GUIElement::Render();
}

void TXUINineGrid::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                     TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	// The test keeps the unsigned index from wrapping at 0; object 1 becomes the element level's
	// object 0.
	if (a_uiObjectIndex > 0)
		TXUIElement::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
}

void TXUINineGrid::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                          TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex > 0)
		TXUIElement::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

} // namespace Varen
