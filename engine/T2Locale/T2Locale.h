#pragma once
// The player-visible texts of one language, loaded from that language's string container
// into one buffer, and looked up by string id. The game derives its locale manager from it
// and names each language's container.

#include "engine/File/TVRB.h"
#include "engine/Varen/TSingleton.h"

namespace Varen {

class T2Locale : public TSingleton<T2Locale>
{
public:
	// The record found under the container's symbol "LocaleStrings". File record: the array
	// and each text are 32-bit addresses inside the container.
	struct StringTable
	{
		TINT32 m_numstrings;
		TUINT32 m_strings;
	};

	// Applied to every id before the look-up.
	typedef TINT (*t_RemapHook)(TINT a_iStringId);
	// A non-null text is returned instead of the table's.
	typedef const TWCHAR* (*t_OverrideHook)(TINT a_iStringId, TINT a_iLanguage);

	// What a buffer holds besides the string data: a one-section container's header block, a
	// one-symbol symbol table (its name area aside), and the padding that aligns those two
	// blocks to 16.
	static constexpr TUINT32 HEADER_BLOCK_SIZE = TVRB::HEADER_FIXED_SIZE + sizeof(TVRB::SecInfo);
	static constexpr TUINT32 SYMBOL_TABLE_SIZE = TVRB::SYMBOLTABLE_FIXED_SIZE + sizeof(TVRB::TVRBSymbol);
	static constexpr TUINT32 BLOCK_ALIGNMENT = 16;
	static constexpr TUINT32 OWNED_BUFFER_EXTRA = HEADER_BLOCK_SIZE + SYMBOL_TABLE_SIZE + 2 * (BLOCK_ALIGNMENT - 1);

	// a_iNumLanguages is not used. A null buffer is replaced by an owned block of
	// a_uiBufferSize + OWNED_BUFFER_EXTRA bytes; a given buffer holds a_uiBufferSize bytes.
	T2Locale(TINT a_iNumLanguages, TUINT32 a_uiBufferSize, void* a_pBuffer);
	virtual ~T2Locale();

	// The container file of a language.
	virtual const TCHAR* GetLanguageFilename(TINT a_iLangId) = 0;

	// Loads the language's texts; nothing happens for the current language, and a negative
	// index unloads. A load that fails leaves no table and no current language.
	void SetLanguage(TINT a_iLangId);
	TINT GetLanguage() const { return m_iCurrentLanguage; }
	// 0 without a table.
	TINT GetNumStrings() const;

	// The text stays valid until the next language switch. Without a table, or for an id
	// outside it (also after remapping), the text is empty; both are reported. A text that
	// does not lie in the loaded data up to and including its terminator is empty too. An id
	// without a text in a loaded table is reported in the requester's name (TMissingAssets).
	const TWCHAR* GetString(TINT a_iStringId, const TCHAR* a_szRequester = __builtin_FILE()) const;
	// Copies at most a_iDestSize - 1 units and a terminator; without a text, copies an empty
	// text and returns null.
	TWCHAR* GetStringCopy(TWCHAR* a_pDest, TINT a_iDestSize, TINT a_iStringId,
	                      const TCHAR* a_szRequester = __builtin_FILE()) const;

	// Either may be null.
	static void SetStringHooks(t_RemapHook a_fnRemap, t_OverrideHook a_fnOverride);

	const StringTable* GetStringTable() const { return m_stringtable; }
	// Bytes of the buffer that the loaded language takes, from its start.
	TUINT32 GetLoadedSize() const { return TUINT32(m_pBufferCursor - m_pBufferStart); }

private:
	// The container's memory: the next 16-aligned bytes of the buffer, or null when they would
	// run past its end. Release does nothing: every load starts again at the buffer's start.
	static void* AllocateBlock(TINT a_iType, TUINT32 a_uiSize, TINT a_iAlignment, TUINT32 a_uiFlags,
	                           void* a_pUserData);
	static void FreeBlock(TINT a_iType, void* a_pMem, TINT a_iAlignment, TUINT32 a_uiFlags, void* a_pUserData);

	// The text of the id, or null.
	const TWCHAR* FindString(TINT a_iStringId) const;
	// FindString, reporting an id of the loaded table that has no text.
	const TWCHAR* FindStringOrReport(TINT a_iStringId, const TCHAR* a_szRequester) const;
	// Whether the bytes lie in the loaded part of the buffer at an address that is a multiple
	// of the alignment: addresses in the table come from the file.
	TBOOL IsLoaded(const void* a_pData, TUINT32 a_uiSize, TUINT32 a_uiAlignment) const;
	// The same for a text up to and including its terminator.
	TBOOL IsLoadedText(const TWCHAR* a_pText) const;
	void Unload();

	TVRB m_oLocaleVRB;
	TUINT8* m_pBufferStart;
	TUINT8* m_pBufferCursor;
	TUINT8* m_pBufferEnd;
	const StringTable* m_stringtable;
	TINT m_iCurrentLanguage;
	TBOOL m_bOwnsBuffer;

	static inline t_RemapHook ms_fnRemap = TNULL;
	static inline t_OverrideHook ms_fnOverride = TNULL;
};

static_assert(sizeof(T2Locale::StringTable) == 8);

} // namespace Varen
