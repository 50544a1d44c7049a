#pragma once
// The XUI system. So far its heap and its default font: every XUI object, record and table is
// allocated on the current XUI heap. The game points it at its XUI pool; a packed resource's
// load points it at the resource's pile for the duration. Null means the global heap.

#include "engine/Core/TTypes.h"

namespace Varen {

struct TMemoryHeap;
class T2GUIFont;

class TXUI
{
public:
	static constexpr TINT DEFAULT_FONT_PREFIX_SIZE = 128;

	static TMemoryHeap* s_pHeap;

	// Not built yet: the TXUI singleton, whose SetDefaultFont loads the font container
	// (m_oFontVRB) and runs its asset handlers before naming the font. Until it exists the
	// font is registered by whoever loaded it, and only its name is set here.

	// Names the default font ("Arial_Unicode_MS_14"; the pointer is kept, not the characters)
	// and keeps its prefix, the name before its last "_". False (reported, nothing changed) for
	// a name without "_" or a prefix that does not fit DEFAULT_FONT_PREFIX_SIZE. Null forgets it.
	static TBOOL SetDefaultFontName(const TCHAR* a_szName);
	// The registered font of the default name, with a reference the caller gives back; null
	// when no name is set or no font carries it.
	static T2GUIFont* GetDefaultFont();
	// The default font's prefix, for texts that name no font; "" while no name is set.
	static const TCHAR* GetDefaultFontPrefix() { return s_szDefaultFontPrefix; }

private:
	static const TCHAR* s_szDefaultFont;
	static TCHAR s_szDefaultFontPrefix[DEFAULT_FONT_PREFIX_SIZE];
};

} // namespace Varen
