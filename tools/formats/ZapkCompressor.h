#pragma once
// Compresses data into "ZAPK" blocks, for tests and sample data.
//
// Block: the characters "ZAPK", the version 0x00010002, the stream size and the data size
// (little-endian words), then the token stream. A token's first byte: bit 7 set for a
// literal run (the bytes follow), clear for a back reference; bit 6 set when a second
// count byte follows. count - 1 is 6 or 14 bits, high bits first (1..64 or 1..16384).
// A back reference then gives offset - 1 in 7 bits, or in 15 bits when the first offset
// byte has bit 7 set (1..128 or 1..32768), and copies count bytes from offset bytes back,
// one at a time, so a reference may overlap the bytes it produces.
//
// The compressor is greedy: at each position it takes the longest earlier match it finds.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace VarenFormats {

namespace Zapk {

constexpr uint32_t VERSION = 0x00010002;
constexpr size_t HEADER_SIZE = 16;
constexpr size_t MAX_COUNT = 16384;
constexpr size_t MAX_OFFSET = 32768;

// The token stream alone.
std::vector<uint8_t> CompressStream(const void* a_pData, size_t a_uiSize);

// Header and stream.
std::vector<uint8_t> CompressBlock(const void* a_pData, size_t a_uiSize);
inline std::vector<uint8_t> CompressBlock(const std::vector<uint8_t>& a_rData)
{
	return CompressBlock(a_rData.data(), a_rData.size());
}

// A header with the given fields, for hand-made streams.
std::vector<uint8_t> MakeHeader(uint32_t a_uiStreamSize, uint32_t a_uiDataSize, uint32_t a_uiVersion = VERSION);

// Token writers, for hand-made streams.
void PutLiteral(std::vector<uint8_t>& a_rOut, const void* a_pData, size_t a_uiCount);
void PutReference(std::vector<uint8_t>& a_rOut, size_t a_uiCount, size_t a_uiOffset);

} // namespace Zapk

} // namespace VarenFormats
