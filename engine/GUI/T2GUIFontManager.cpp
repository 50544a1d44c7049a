/*
 * Fonts enter one fixed table of slots by two routes: LoadFontFile tries each symbol of a
 * container, and the "tfnt" handlers installed by Open pass asset records to CreateFont and
 * DestroyFont. A file's font starts at count 0 and stays in use through m_pFile, while an asset's
 * font starts at 1 and is in use only while its count is above 0. Both routes end in FreeRef,
 * which deletes the font whatever references remain, so users must drop their pointers before the
 * file or asset unloads.
 */
#include "engine/GUI/T2GUIFontManager.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TMakeFour.h"
#include "engine/File/TVRB.h"
#include "engine/GUI/T2GUIFont.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TUtil.h"

namespace Varen {

// Zeroed entries are free ones: a slot with no file, font or count, and a file entry with no uses.
T2GUIFontManager::FontRef T2GUIFontManager::ms_aFonts[MAX_FONTS] = {};
T2GUIFontManager::FontFile T2GUIFontManager::ms_aFiles[MAX_FONT_FILES] = {};

// The handler returns nothing, so a refusal by CreateFont goes no further than here.
void T2GUIFontAsset::Create(void* a_pRecord)
{
	T2GUIFontManager::CreateFont(static_cast<const T2GUIFontAsset*>(a_pRecord));
}

void T2GUIFontAsset::Destroy(void* a_pRecord)
{
	T2GUIFontManager::DestroyFont(static_cast<const T2GUIFontAsset*>(a_pRecord));
}

TBOOL T2GUIFontManager::Open()
{
	T2GUIFont::SelectLineBreakRule();
	TAssetInit::SetHandlers(TMAKEFOUR("tfnt"), &T2GUIFontAsset::Create, &T2GUIFontAsset::Destroy);
	return TTRUE;
}

void T2GUIFontManager::Close()
{
	// Only the handlers go; registered fonts and a loaded file stay in the tables.
	TAssetInit::SetHandlers(TMAKEFOUR("tfnt"), TNULL, TNULL);
}

TBOOL T2GUIFontManager::LoadFontFile(const TCHAR* a_szFileName)
{
	FontFile* pFile = FindFile(a_szFileName);
	if (pFile != TNULL)
	{
		// Each successful load, repeated ones included, needs its own UnloadFontFile.
		pFile->m_iUseCount++;
		return TTRUE;
	}
	for (FontFile& rFile : ms_aFiles)
	{
		if (rFile.m_iUseCount > 0) continue;
		TVRB* pVRB = new TVRB();
		TINT iResult = pVRB->Load(a_szFileName, 0);
		if (iResult != TVRB::ERROR_OK)
		{
			TUtil::Log(TUtil::LOGLEVEL_ERROR, "T2GUIFontManager: font file %s not loaded (error %d)", a_szFileName, iResult);
			delete pVRB;
			return TFALSE;
		}
		rFile.m_pVRB = pVRB;
		rFile.m_szName = T2String8::CreateCopy(a_szFileName);
		rFile.m_iUseCount = 1;
		// Fonts refused here do not fail the load: the file counts as loaded even if none of its
		// symbols gets a slot.
		RegisterFontsOfFile(&rFile);
		TINT iFonts = 0;
		// Registration returns no count, so the slots owned by this entry are counted instead.
		for (const FontRef& rRef : ms_aFonts) iFonts += (rRef.m_pFile == &rFile) ? 1 : 0;
		TUtil::Log(TUtil::LOGLEVEL_INFO, "T2GUIFontManager: font file %s loaded, fonts registered: %d", a_szFileName, iFonts);
		return TTRUE;
	}
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "T2GUIFontManager: font file %s not loaded: another font file is in use",
	           a_szFileName);
	return TFALSE;
}

void T2GUIFontManager::UnloadFontFile(const TCHAR* a_szFileName)
{
	FontFile* pFile = FindFile(a_szFileName);
	if (pFile == TNULL) return;
	// After two loads the first call takes the count from 2 to 1 and stops; the second reaches 0,
	// which also marks the entry free for another file.
	if (--pFile->m_iUseCount > 0) return;
	// The fonts go first, while the container they were created from still exists.
	UnregisterFontsOfFile(pFile);
	delete pFile->m_pVRB;
	pFile->m_pVRB = TNULL;
	delete[] pFile->m_szName;
	pFile->m_szName = TNULL;
}

T2GUIFont* T2GUIFontManager::FindFont(const TCHAR* a_szName)
{
	FontRef* pRef = FindRef(a_szName);
	if (pRef == TNULL) return TNULL;
	pRef->m_iRefCount++;
	return pRef->m_pFont;
}

void T2GUIFontManager::ReleaseFont(T2GUIFont* a_pFont)
{
	if (a_pFont == TNULL) return;
	for (FontRef& rRef : ms_aFonts)
	{
		// A file's font matches at any count, but an asset's font already at 0 is no longer in use
		// and is passed over.
		if (!rRef.IsInUse() || rRef.m_pFont != a_pFont) continue;
		FontRef* pFontRef = &rRef;
		pFontRef->m_iRefCount--;
		TASSERT(pFontRef->m_iRefCount >= 0);
		return;
	}
}

TBOOL T2GUIFontManager::CreateFont(const T2GUIFontAsset* a_pAsset)
{
	T2GUIFont* pFont = new T2GUIFont();
	if (!pFont->CreateFromAsset(a_pAsset, TNULL))
	{
		delete pFont;
		return TFALSE;
	}
	FontRef* pFontRef = TNULL;
	// The name is known only once the font is built, so duplicates are detected here and the new
	// font is thrown away.
	if (FindRef(pFont->GetName()) == TNULL) pFontRef = FindFreeRef();
	if (pFontRef == TNULL)
	{
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "T2GUIFontManager: font %s not registered: %s", pFont->GetName(),
		           (FindRef(pFont->GetName()) != TNULL) ? "a font of that name exists" : "no free slot");
		delete pFont;
		return TFALSE;
	}
	pFontRef->m_szName = T2String8::CreateCopy(pFont->GetName());
	pFontRef->m_pFont = pFont;
	pFontRef->m_pFile = TNULL;
	pFontRef->m_pAsset = a_pAsset;
	TASSERT(pFontRef->m_iRefCount == 0);
	// This is the asset's own reference: a FindFont takes it to 2 and the matching ReleaseFont
	// back to 1.
	pFontRef->m_iRefCount = 1;
	return TTRUE;
}

TBOOL T2GUIFontManager::DestroyFont(const T2GUIFontAsset* a_pAsset)
{
	// Matched by the asset that created the font, so a refused asset of a registered name
	// leaves the other font alone.
	for (FontRef& rRef : ms_aFonts)
	{
		// The name, not IsInUse, tells a filled slot here, so an asset's font whose count fell to
		// 0 is still found and freed.
		if (rRef.m_szName == TNULL || rRef.m_pAsset != a_pAsset) continue;
		FreeRef(rRef);
		break;
	}
	return TTRUE;
}

TINT T2GUIFontManager::GetNumFonts()
{
	TINT iCount = 0;
	for (const FontRef& rRef : ms_aFonts) iCount += rRef.IsInUse() ? 1 : 0;
	return iCount;
}

TINT T2GUIFontManager::GetRefCount(const TCHAR* a_szName)
{
	FontRef* pRef = FindRef(a_szName);
	// An asset's font at count 0 also gives -1, because FindRef skips slots not in use; a file's
	// font at 0 gives 0.
	return (pRef != TNULL) ? pRef->m_iRefCount : -1;
}

void T2GUIFontManager::RegisterFontsOfFile(FontFile* a_pFile)
{
	TVRB* pVRB = a_pFile->m_pVRB;
	for (TINT i = 0; i < pVRB->GetNumSymbols(); i++)
	{
		const TCHAR* szSymbol = pVRB->GetSymbolNameByIndex(i);
		// The first font to take a name keeps it; later symbols that differ only in case are
		// skipped too.
		if (szSymbol == TNULL || FindRef(szSymbol) != TNULL) continue;
		FontRef* pRef = FindFreeRef();
		// A full table ends the registration, and the fonts already placed stay.
		if (pRef == TNULL) return;
		T2GUIFont* pFont = new T2GUIFont();
		if (!pFont->CreateFromVRB(szSymbol, pVRB))
		{
			delete pFont;
			continue;
		}
		// The slot is filled only after the font is created, so a refused symbol leaves it free
		// for the next one.
		pRef->m_szName = T2String8::CreateCopy(szSymbol);
		pRef->m_pFont = pFont;
		pRef->m_pFile = a_pFile;
		pRef->m_pAsset = TNULL;
	}
}

TBOOL T2GUIFontManager::UnregisterFontsOfFile(FontFile* a_pFile)
{
	for (FontRef& rRef : ms_aFonts)
	{
		// Asset fonts and free slots have a null m_pFile, so only this file's fonts match.
		if (rRef.m_pFile == a_pFile) FreeRef(rRef);
	}
	return TTRUE;
}

T2GUIFontManager::FontRef* T2GUIFontManager::FindRef(const TCHAR* a_szName)
{
	if (a_szName == TNULL) return TNULL;
	for (FontRef& rRef : ms_aFonts)
	{
		if (rRef.IsInUse() && rRef.m_szName != TNULL && T2String8::CompareNoCase(rRef.m_szName, a_szName) == 0)
			return &rRef;
	}
	return TNULL;
}

T2GUIFontManager::FontRef* T2GUIFontManager::FindFreeRef()
{
	// A slot whose count fell to 0 still holds its asset's font until the asset unloads.
	for (FontRef& rRef : ms_aFonts)
	{
		if (!rRef.IsInUse() && rRef.m_pFont == TNULL) return &rRef;
	}
	return TNULL;
}

T2GUIFontManager::FontFile* T2GUIFontManager::FindFile(const TCHAR* a_szFileName)
{
	if (a_szFileName == TNULL) return TNULL;
	for (FontFile& rFile : ms_aFiles)
	{
		if (rFile.m_iUseCount > 0 && T2String8::CompareNoCase(rFile.m_szName, a_szFileName) == 0) return &rFile;
	}
	return TNULL;
}

void T2GUIFontManager::FreeRef(FontRef& a_rRef)
{
	// A count left negative by surplus releases goes with its font.
	a_rRef.m_iRefCount = 0;
	delete[] a_rRef.m_szName;
	a_rRef.m_szName = TNULL;
	delete a_rRef.m_pFont;
	a_rRef.m_pFont = TNULL;
	a_rRef.m_pFile = TNULL;
	a_rRef.m_pAsset = TNULL;
}

} // namespace Varen
