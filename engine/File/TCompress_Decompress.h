#pragma once
// Decompression of "ZAPK" blocks: a 16-byte header, then a byte-oriented LZ77-style token
// stream of literal runs and back references into the output produced so far.
//
// Token: first byte b0, bit 7 set for a literal run, clear for a back reference; bit 6 set
// when a second byte b1 follows. count = (b0 & 0x3F) + 1, or ((b0 & 0x3F) << 8 | b1) + 1.
// A literal run's count bytes follow the token. A back reference continues with c0:
// offset = (c0 & 0x7F) + 1, or, with bit 7 of c0 set, ((c0 & 0x7F) << 8 | c1) + 1; it copies
// count bytes from offset bytes before the end of the output, one at a time, so an offset
// below the count repeats the last offset bytes.
//
// Every limit of the stream is checked: a stream that breaks one stops with an error code
// and nothing outside the source or the destination is touched.

#include "engine/Core/TTypes.h"
#include "engine/File/TMakeFour.h"

namespace Varen {

class TFile;

class TCompress
{
public:
	enum : TINT
	{
		RESULT_OK = 0,
		ERROR_MAGIC = -1,
		ERROR_VERSION = -2,
		// The destination is smaller than the decompressed size.
		ERROR_CAPACITY = -3,
		// Fewer than 16 bytes of header.
		ERROR_SHORTHEADER = -4,
		// A token runs past the compressed size, or a reference reaches before the output.
		ERROR_STREAM = -5,
		// The output would pass the destination's capacity.
		ERROR_OVERFLOW = -6,
		// The source ended before the compressed size was used up.
		ERROR_TRUNCATED = -7,
		// The stream produced a size other than the header's (reported by block readers).
		ERROR_SIZE = -8,
	};

	static constexpr TUINT32 MAGIC = TMAKEFOUR("ZAPK");
	static constexpr TUINT32 VERSION = 0x00010002;
	static constexpr TINT HEADER_SIZE = 16;
	static constexpr TINT MAX_COUNT = 16384;
	static constexpr TINT MAX_OFFSET = 32768;

	// Little-endian words, read as they are.
	struct Header
	{
		TUINT32 m_uiMagic;
		TUINT32 m_uiVersion;
		// Bytes of the token stream after the header.
		TUINT32 m_uiCompressedSize;
		// Bytes the stream produces.
		TUINT32 m_uiSize;
	};

	// Reads the header at the file position. On an error the position is restored.
	static TINT GetHeader(TFile* a_pFile, Header* a_pHeader);
	// Decompresses the stream at the file position. Bytes produced, or a negative code.
	// A size other than the header's is reported and the count still returned. The stream
	// is read in blocks; the file is left right after the last byte decoded.
	static TINT Decompress(TFile* a_pFile, const Header* a_pHeader, void* a_pDestination, TUINT32 a_uiCapacity);
	// Decodes one token; the offset is 0 for a literal run. Bytes of the token, or
	// ERROR_TRUNCATED when the file ends inside it.
	static TINT GetCommand(TFile* a_pFile, TBOOL& a_rbLiteral, TINT& a_riCount, TINT& a_riOffset);

	// The same over memory: a_pSource holds a_uiSourceSize bytes.
	static TINT GetHeader(const void* a_pSource, TUINT32 a_uiSourceSize, Header* a_pHeader);
	// a_pStream holds the token stream only.
	static TINT Decompress(const void* a_pStream, TUINT32 a_uiStreamSize, const Header* a_pHeader,
	                       void* a_pDestination, TUINT32 a_uiCapacity);
	// A whole block, header and stream.
	static TINT DecompressBlock(const void* a_pBlock, TUINT32 a_uiBlockSize, void* a_pDestination,
	                            TUINT32 a_uiCapacity);
};

static_assert(sizeof(TCompress::Header) == TCompress::HEADER_SIZE);

} // namespace Varen
