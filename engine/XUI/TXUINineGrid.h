#pragma once
// The XUI element of scalable frames ("XuiNineGrid" records): one texture stretched over the
// element as a 3 x 3 grid. The corners keep their texel size, the edges stretch in one
// direction, the centre in both and can be left out. Margins and cells are fixed at creation;
// timelines cannot change them.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector2.h"
#include "engine/XUI/TXUIElement.h"

namespace Varen {

class T2GUIMaterial;

class TXUINineGrid : public TXUIElement
{
	TDECLARE_CLASS(TXUINineGrid, TXUIElement)

public:
	// Cells row by row.
	enum : TINT
	{
		CELL_TOPLEFT,
		CELL_TOP,
		CELL_TOPRIGHT,
		CELL_LEFT,
		CELL_CENTRE,
		CELL_RIGHT,
		CELL_BOTTOMLEFT,
		CELL_BOTTOM,
		CELL_BOTTOMRIGHT,
		CELL_NUMOF,
	};

	// Margins.
	enum : TINT
	{
		MARGIN_LEFT,
		MARGIN_TOP,
		MARGIN_RIGHT,
		MARGIN_BOTTOM,
		MARGIN_NUMOF,
	};

	// Characters of a texture name kept, the terminator not counted.
	static constexpr TINT TEXTURE_NAME_LENGTH = 255;

	TXUINineGrid();
	// Destroys the material.
	~TXUINineGrid() override;

	TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren) override;
	// The cells column by column from the left, then the children.
	void Render() override;
	// Keys of the nine-grid level are ignored; higher objects go to the element level.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;

	T2GUIMaterial* GetMaterial() const { return m_pMaterial; }
	// Texture coordinates of a cell's top-left (0) and bottom-right (1) corner.
	const TVector2& GetCellUV(TINT a_iCell, TINT a_iCorner) const { return m_aCells[a_iCell].m_avUV[a_iCorner]; }
	TFLOAT GetMargin(TINT a_iMargin) const { return m_afMargins[a_iMargin]; }
	TBOOL IsNoCenter() const { return m_bNoCenter; }

private:
	struct Cell
	{
		TVector2 m_avUV[2];
	};

	// Sets the cells' texture coordinates for the margins and a a_fTexWidth x a_fTexHeight
	// texture.
	void SetCells(TFLOAT a_fTexWidth, TFLOAT a_fTexHeight);

	Cell m_aCells[CELL_NUMOF];
	TFLOAT m_afMargins[MARGIN_NUMOF];
	// Owned.
	T2GUIMaterial* m_pMaterial;
	TBOOL m_bNoCenter;
};

} // namespace Varen
