#pragma once
// Common base of the tagged structured file reader and writer.
//
// A file is "VSFL" (little-endian words) or "VSFB" (big-endian words), the root size (file
// length - 8) and the root form type, followed by hunks until the root size is used up. A
// hunk is a tag, a size (data bytes only) and the data, padded with zeros to the next file
// offset that is a multiple of 4. A "FORM" hunk's data is a form type and nested hunks; its
// size counts both. Byte order applies to header words and form types, never to data.

#include "engine/Core/TTypes.h"
#include "engine/File/TMakeFour.h"

namespace Varen {

class TFile;

class TVSFFile
{
public:
	enum : TINT
	{
		ENDIAN_LITTLE = 0,
		ENDIAN_BIG = 1,
	};

	// Results of reader and writer operations.
	enum : TINT
	{
		RESULT_OK = 0,
		RESULT_OUTOFMEMORY = 1,
		RESULT_CANNOTCREATE = 2,
		RESULT_NOTFORM = 4,
		RESULT_ISFORM = 5,
		RESULT_NOFILE = 6,
		RESULT_BADMAGIC = 7,
		RESULT_NOFORMOPEN = 8,
		RESULT_STOPPED = 10,
		RESULT_BADPOSITION = 11,
		RESULT_WRONGTYPE = 12,
		// Forms nested deeper than the stack holds.
		RESULT_TOODEEP = 13,
		// A size that does not fit: a hunk beyond its form or the file, a form shorter than its
		// type, data larger than the caller's buffer.
		RESULT_BADSIZE = 14,
		// The file ended before the bytes its sizes promise.
		RESULT_SHORTREAD = 15,
	};

	static constexpr TINT MAX_DEPTH = 32;
	static constexpr TINT ROOT_HEADER_SIZE = 12;
	static constexpr TINT HUNK_HEADER_SIZE = 8;

	static constexpr TUINT32 MAGIC_LITTLE = TMAKEFOUR("VSFL");
	static constexpr TUINT32 MAGIC_BIG = TMAKEFOUR("VSFB");
	static constexpr TUINT32 TAG_FORM = TMAKEFOUR("FORM");

	TINT GetEndian() const { return m_iEndian; }
	TFile* GetFile() const { return m_pFile; }

	TUINT32 ConvertEndian(TUINT32 a_uiValue) const { return m_iEndian == ENDIAN_BIG ? Swap32(a_uiValue) : a_uiValue; }
	static TUINT16 Swap16(TUINT16 a_uiValue) { return TUINT16(a_uiValue << 8 | a_uiValue >> 8); }
	static TUINT32 Swap32(TUINT32 a_uiValue) { return __builtin_bswap32(a_uiValue); }

	// Sizes are padded to a multiple of 4 in the file.
	static TINT64 RoundUp4(TINT64 a_iSize) { return (a_iSize + 3) & ~TINT64(3); }

protected:
	TVSFFile() : m_iEndian(ENDIAN_LITTLE), m_pFile(TNULL) {}
	~TVSFFile() = default;

	TINT m_iEndian;
	TFile* m_pFile;
};

} // namespace Varen
