#pragma once
// The registry of 2D GUI fonts by name: MAX_FONTS reference-counted slots, filled from one
// font file (every symbol of the container is a font record, held by the file) and from the
// "tfnt" assets of other containers (held by their own count). All static, main thread only.

#include "engine/Core/TTypes.h"

namespace Varen {

class T2GUIFont;
struct T2GUIFontAsset;
class TVRB;

class T2GUIFontManager
{
public:
	static constexpr TINT MAX_FONTS = 16;
	static constexpr TINT MAX_FONT_FILES = 1;

	// Selects the line-break rule and installs the "tfnt" asset handlers. True.
	static TBOOL Open();
	// Removes the asset handlers.
	static void Close();

	// A file of that name (any case) already loaded gains a use. Otherwise loads it into the
	// free file entry and registers its symbols as fonts; false without a free entry or when
	// the container does not load.
	static TBOOL LoadFontFile(const TCHAR* a_szFileName);
	// Drops a use; the last one unregisters the file's fonts and closes it.
	static void UnloadFontFile(const TCHAR* a_szFileName);

	// The first font in use of that name (any case), with a reference taken; null when none.
	static T2GUIFont* FindFont(const TCHAR* a_szName);
	// Gives back a reference taken by FindFont; null is ignored.
	static void ReleaseFont(T2GUIFont* a_pFont);

	// The "tfnt" asset's font, counted once; false for a name already registered, no free slot
	// or a refused record.
	static TBOOL CreateFont(const T2GUIFontAsset* a_pAsset);
	// Destroys the asset's own font. True.
	static TBOOL DestroyFont(const T2GUIFontAsset* a_pAsset);

	// Slots in use, and the count of the font of that name (-1 when none): for the log and tests.
	static TINT GetNumFonts();
	static TINT GetRefCount(const TCHAR* a_szName);

private:
	struct FontFile
	{
		TCHAR* m_szName;
		TVRB* m_pVRB;
		TINT32 m_iUseCount;
	};

	struct FontRef
	{
		TCHAR* m_szName;
		T2GUIFont* m_pFont;
		FontFile* m_pFile;
		// The asset record of a font created by CreateFont, matched by DestroyFont.
		const T2GUIFontAsset* m_pAsset;
		TINT32 m_iRefCount;

		TBOOL IsInUse() const { return m_pFile != TNULL || m_iRefCount > 0; }
	};

	static void RegisterFontsOfFile(FontFile* a_pFile);
	static TBOOL UnregisterFontsOfFile(FontFile* a_pFile);
	static FontRef* FindRef(const TCHAR* a_szName);
	static FontRef* FindFreeRef();
	static FontFile* FindFile(const TCHAR* a_szFileName);
	static void FreeRef(FontRef& a_rRef);

	static FontRef ms_aFonts[MAX_FONTS];
	static FontFile ms_aFiles[MAX_FONT_FILES];
};

} // namespace Varen
