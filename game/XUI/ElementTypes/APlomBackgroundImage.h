#pragma once
// A control that shows a picture assembled from six tiles (three columns, two rows) of the
// material library "data/matlibs/<name>.vrb", whose textures are "<name>_1.tga" to
// "<name>_6.tga". Column widths and row heights follow the texture sizes, scaled to the
// control's size, each tile rounded to whole pixels on its own.

#include "engine/Core/TTypes.h"
#include "engine/File/TVRB.h"
#include "engine/XUI/TXUIControl.h"

namespace Varen {
class T2GUIMaterial;
}

class APlomBackgroundImage : public Varen::TXUIControl
{
	TDECLARE_CLASS(APlomBackgroundImage, Varen::TXUIControl)

public:
	static constexpr TINT NUM_COLUMNS = 3;
	static constexpr TINT NUM_ROWS = 2;
	static constexpr TINT NUM_TILES = NUM_COLUMNS * NUM_ROWS;
	// Characters of the library path, terminator included.
	static constexpr TINT PATH_SIZE = 256;
	// Bottom edge of the bottom row's texture coordinates.
	static constexpr TFLOAT BOTTOM_ROW_V = 0.875f;

	// A tile's rectangle relative to the control's centre and its material.
	struct Tile
	{
		TFLOAT m_fX;
		TFLOAT m_fY;
		TFLOAT m_fWidth;
		TFLOAT m_fHeight;
		Varen::T2GUIMaterial* m_pMaterial;
	};

	APlomBackgroundImage();
	// Releases the picture and closes the library.
	~APlomBackgroundImage() override;

	// ---- T2GUIElement ----
	// The tiles in the element's colour, then the control's visual and children.
	void Render() override;

	// Releases the current picture and builds the tiles of the named one.
	void SetImage(const TCHAR* a_szName);
	// Destroys the six materials, releases the library's assets and closes it.
	void Unload();

	TBOOL IsLoaded() const { return m_bLoaded; }
	// Tile a_iIndex, 0 to 5 row by row.
	const Tile& GetTile(TINT a_iIndex) const;

	// Places the tiles for these column widths and row heights over a a_fWidth x a_fHeight
	// control centred on (0, 0): each share rounded to the nearest pixel. Sizes that add up to
	// nothing give empty tiles.
	static void LayOutTiles(const TFLOAT (&a_rafColumnWidths)[NUM_COLUMNS], const TFLOAT (&a_rafRowHeights)[NUM_ROWS],
	                        TFLOAT a_fWidth, TFLOAT a_fHeight, Tile (&a_raTiles)[NUM_TILES]);

private:
	// Loads and initialises the library; false (reported) when it does not load.
	TBOOL LoadLibrary(const TCHAR* a_szName);
	// Creates the six materials and returns the column widths and row heights of their textures.
	void CreateMaterials(const TCHAR* a_szName, TFLOAT (&a_rafColumnWidths)[NUM_COLUMNS],
	                     TFLOAT (&a_rafRowHeights)[NUM_ROWS]);

	Tile m_aTiles[NUM_TILES];
	Varen::TVRB m_oMaterialLibrary;
	TBOOL m_bLoaded;
	// The library's assets were initialised and must be released.
	TBOOL m_bLibraryInitialised;
};
