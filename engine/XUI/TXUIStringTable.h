#pragma once
// The localised texts of one XUI scene file: pairs of a text and its key, read from an "XUIS"
// string-table file (".xus") or from the same bytes stored as a symbol of an asset container.
// A scene resource asks it for the text whose key is an element's dotted id path.
//
// Layout, big-endian, strings UTF-16BE (see docs/formats.md): "XUIS", two bytes, a u32, the
// entry count (u16) at 10, then per entry the text and the key, each a u16 length in code
// units followed by that many units without a terminator. Every length is checked against the
// bytes; a table that does not fit is refused whole with an Error line.

#include "engine/Core/TTypes.h"

namespace Varen {

class TVRB;

class TXUIStringTable
{
public:
	// "XUIS" read as a big-endian word.
	static constexpr TUINT32 IDXUS = 0x58554953;
	static constexpr TUINT32 HEADER_SIZE = 12;
	// Buffer of a container symbol name, terminator included.
	static constexpr TINT SYMBOL_NAME_SIZE = 128;

	struct Header
	{
		TUINT32 m_uiFileID;
		TUINT8 m_uiByte4;
		TUINT8 m_uiByte5;
		TUINT32 m_uiWord6;
		TUINT16 m_uiNumEntries;
	};

	// Both strings zero-terminated, owned by the table.
	struct Entry
	{
		TWCHAR* m_wszText;
		TWCHAR* m_wszKey;
	};

	TXUIStringTable();
	~TXUIStringTable();

	TXUIStringTable(const TXUIStringTable&) = delete;
	TXUIStringTable& operator=(const TXUIStringTable&) = delete;

	// A plain ".xus" file through the file manager, or, with a_bFromVRB, a ".vrb" name whose
	// stem gives the symbol: "<stem>_<stem>" in a_pContainer when given, else "<stem>" in the
	// named file loaded as a container. Earlier entries are dropped first; false leaves the
	// table empty.
	TBOOL Load(const TCHAR* a_szFileName, TBOOL a_bFromVRB, TVRB* a_pContainer);
	// Reads the table from a_uiSize bytes; false (the table empty) when they do not hold one.
	TBOOL LoadFromMemory(const TUINT8* a_pData, TUINT32 a_uiSize);

	// The text of the first entry whose key equals a_wszKey exactly (case-sensitive), or null.
	const TWCHAR* Lookup(const TWCHAR* a_wszKey) const;

	TUINT16 GetNumEntries() const { return (m_aStringTable != TNULL) ? m_oXUSHeader.m_uiNumEntries : 0; }
	const Header& GetHeader() const { return m_oXUSHeader; }

private:
	void Clear();
	TBOOL LoadPlainFile(const TCHAR* a_szFileName);
	TBOOL LoadFromContainer(const TCHAR* a_szFileName, TVRB* a_pContainer);
	// The symbol's bytes up to the end of its section; false when it is absent.
	TBOOL ReadSymbol(const TVRB& a_rVRB, const TCHAR* a_szSymbol);

	Header m_oXUSHeader;
	Entry* m_aStringTable;
};

} // namespace Varen
