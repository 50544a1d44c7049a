#pragma once
// A full-screen picture of six tiles (three columns, two rows) whose textures come from the
// material library "data/matlibs/<name>.vrb" as "<name>_1.tga" to "<name>_6.tga". Each column
// and row takes its share of the root element's size from the texture sizes, cut to whole pixels.

#include "engine/Core/TTypes.h"
#include "engine/GUI/T2GUIElement.h"

namespace Varen {
class T2GUIPolygon;
class TVRB;
} // namespace Varen

class A2GUIBackground : public Varen::T2GUIElement
{
public:
	static constexpr TINT MAX_TILES = 6;
	static constexpr TINT NUM_COLUMNS = 3;
	static constexpr TINT NUM_ROWS = 2;
	static constexpr TINT NAME_SIZE = 128;

	A2GUIBackground();
	~A2GUIBackground() override;

	A2GUIBackground(const A2GUIBackground&) = delete;
	A2GUIBackground& operator=(const A2GUIBackground&) = delete;

	// Releases what is held, loads the library of that name and builds the six tiles over the
	// whole 2D GUI root. A library that does not load is logged; its tiles then show whatever
	// the texture lookup gives for the missing names (the invalid texture).
	void Create(const TCHAR* a_szName, TBOOL a_bUnused = TFALSE);
	// Destroys the tiles and their materials, releases and closes the library.
	void Release();

	// Tile a_iIndex (0 to 5, row by row); null when not built or out of range.
	Varen::T2GUIPolygon* GetTile(TINT a_iIndex) const;
	const TCHAR* GetName() const { return m_szName; }
	TBOOL HasLibrary() const { return m_pMatLib != TNULL; }

private:
	void LoadLibrary();
	void BuildTiles();

	Varen::TVRB* m_pMatLib;
	Varen::T2GUIPolygon* m_apTiles[MAX_TILES];
	TCHAR m_szName[NAME_SIZE];
};
