/*
 * Packs bytes into tokens in one forward pass. At each position CompressStream asks MatchFinder
 * for an earlier copy; bytes without one pile up as pending literals, which are flushed just
 * before the next reference and once more at the end. A position must be searched before it is
 * inserted, or it would match itself at offset 0. CompressBlock puts the header in front.
 */
#include "tools/formats/ZapkCompressor.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace VarenFormats {

namespace Zapk {

namespace {

constexpr size_t MIN_MATCH = 3;
constexpr int HASH_BITS = 15;
constexpr int MAX_CHAIN = 48;
constexpr int32_t NO_POSITION = -1;

// Count field: 6 bits in one byte or 14 bits in two, after the two flag bits.
void PutCount(std::vector<uint8_t>& a_rOut, uint8_t a_uiFlags, size_t a_uiCount)
{
	size_t uiValue = a_uiCount - 1;
	if (uiValue < 64) {
		a_rOut.push_back(uint8_t(a_uiFlags | uiValue));
	} else {
		// A literal run of 300 stores 299 (0x12B), which gives the bytes C1 2B.
		a_rOut.push_back(uint8_t(a_uiFlags | 0x40 | (uiValue >> 8)));
		a_rOut.push_back(uint8_t(uiValue & 0xFF));
	}
}

uint32_t Hash3(const uint8_t* a_pData)
{
	uint32_t uiValue = uint32_t(a_pData[0]) | uint32_t(a_pData[1]) << 8 | uint32_t(a_pData[2]) << 16;
	return (uiValue * 2654435761u) >> (32 - HASH_BITS);
}

void PutWordLE(std::vector<uint8_t>& a_rOut, uint32_t a_uiValue)
{
	for (int i = 0; i < 4; i++)
		a_rOut.push_back(uint8_t(a_uiValue >> (8 * i)));
}

// Hash chains over the input: the latest position of each 3-byte hash and, per position,
// the previous one with the same hash.
class MatchFinder
{
public:
	// The data is not copied and must outlive the finder. Positions are kept as int32_t, which
	// limits the input size.
	MatchFinder(const uint8_t* a_pData, size_t a_uiSize)
		: m_pData(a_pData), m_uiSize(a_uiSize), m_vecHead(size_t(1) << HASH_BITS, NO_POSITION),
		  m_vecPrevious(a_uiSize, NO_POSITION)
	{
	}

	void Insert(size_t a_uiPos)
	{
		// The last two positions have no full 3-byte key and are left out.
		if (a_uiPos + MIN_MATCH > m_uiSize)
			return;
		uint32_t uiHash = Hash3(m_pData + a_uiPos);
		m_vecPrevious[a_uiPos] = m_vecHead[uiHash];
		m_vecHead[uiHash] = int32_t(a_uiPos);
	}

	// Longest match for a_uiPos among earlier positions; its length is 0 when none reaches MIN_MATCH.
	size_t Find(size_t a_uiPos, size_t& a_ruiOffset) const
	{
		size_t uiBest = 0;
		if (a_uiPos + MIN_MATCH > m_uiSize)
			return 0;
		size_t uiLimit = std::min(MAX_COUNT, m_uiSize - a_uiPos);
		int32_t iCandidate = m_vecHead[Hash3(m_pData + a_uiPos)];
		for (int iStep = 0; iStep < MAX_CHAIN && iCandidate != NO_POSITION; iStep++) {
			size_t uiOffset = a_uiPos - size_t(iCandidate);
			// Chains run from newest to oldest, so the remaining candidates lie even further back.
			if (uiOffset > MAX_OFFSET)
				break;
			size_t uiLength = 0;
			// Overlap is allowed: the decoder copies one byte at a time.
			while (uiLength < uiLimit && m_pData[iCandidate + uiLength] == m_pData[a_uiPos + uiLength])
				uiLength++;
			// Only a longer match replaces the best, so among equals the nearest wins, and a small
			// offset takes one byte instead of two.
			if (uiLength > uiBest) {
				uiBest = uiLength;
				a_ruiOffset = uiOffset;
				if (uiLength == uiLimit)
					break;
			}
			iCandidate = m_vecPrevious[size_t(iCandidate)];
		}
		// Different bytes can share a hash, so a candidate may match for less than MIN_MATCH.
		// a_ruiOffset may be set even then, so use it only when the length is not 0.
		return uiBest >= MIN_MATCH ? uiBest : 0;
	}

private:
	const uint8_t* m_pData;
	size_t m_uiSize;
	std::vector<int32_t> m_vecHead;
	std::vector<int32_t> m_vecPrevious;
};

} // namespace

void PutLiteral(std::vector<uint8_t>& a_rOut, const void* a_pData, size_t a_uiCount)
{
	assert(a_uiCount >= 1 && a_uiCount <= MAX_COUNT);
	PutCount(a_rOut, 0x80, a_uiCount);
	const uint8_t* pData = static_cast<const uint8_t*>(a_pData);
	a_rOut.insert(a_rOut.end(), pData, pData + a_uiCount);
}

void PutReference(std::vector<uint8_t>& a_rOut, size_t a_uiCount, size_t a_uiOffset)
{
	assert(a_uiCount >= 1 && a_uiCount <= MAX_COUNT && a_uiOffset >= 1 && a_uiOffset <= MAX_OFFSET);
	PutCount(a_rOut, 0x00, a_uiCount);
	size_t uiValue = a_uiOffset - 1;
	if (uiValue < 128) {
		a_rOut.push_back(uint8_t(uiValue));
	} else {
		// An offset of 300 stores 299 (0x12B) as 81 2B.
		a_rOut.push_back(uint8_t(0x80 | (uiValue >> 8)));
		a_rOut.push_back(uint8_t(uiValue & 0xFF));
	}
}

std::vector<uint8_t> CompressStream(const void* a_pData, size_t a_uiSize)
{
	const uint8_t* pData = static_cast<const uint8_t*>(a_pData);
	std::vector<uint8_t> vecOut;
	MatchFinder oFinder(pData, a_uiSize);
	size_t uiLiteralStart = 0;
	size_t uiPos = 0;

	auto FlushLiterals = [&](size_t a_uiEnd) {
		while (uiLiteralStart < a_uiEnd) {
			size_t uiCount = std::min(MAX_COUNT, a_uiEnd - uiLiteralStart);
			PutLiteral(vecOut, pData + uiLiteralStart, uiCount);
			uiLiteralStart += uiCount;
		}
	};

	while (uiPos < a_uiSize) {
		size_t uiOffset = 0;
		size_t uiLength = oFinder.Find(uiPos, uiOffset);
		// For "aaaaa" the first byte stays a literal, then position 1 matches at offset 1 for 4
		// bytes, giving 80 61 03 00.
		if (uiLength == 0) {
			oFinder.Insert(uiPos);
			uiPos++;
			continue;
		}
		FlushLiterals(uiPos);
		PutReference(vecOut, uiLength, uiOffset);
		// Covered positions are inserted too, so that later matches can start inside this one.
		for (size_t i = 0; i < uiLength; i++)
			oFinder.Insert(uiPos + i);
		uiPos += uiLength;
		uiLiteralStart = uiPos;
	}
	FlushLiterals(a_uiSize);
	return vecOut;
}

std::vector<uint8_t> MakeHeader(uint32_t a_uiStreamSize, uint32_t a_uiDataSize, uint32_t a_uiVersion)
{
	std::vector<uint8_t> vecOut = {'Z', 'A', 'P', 'K'};
	PutWordLE(vecOut, a_uiVersion);
	PutWordLE(vecOut, a_uiStreamSize);
	PutWordLE(vecOut, a_uiDataSize);
	return vecOut;
}

std::vector<uint8_t> CompressBlock(const void* a_pData, size_t a_uiSize)
{
	std::vector<uint8_t> vecStream = CompressStream(a_pData, a_uiSize);
	// Both sizes are stored in 32 bits and must fit. Empty input gives a header alone.
	std::vector<uint8_t> vecOut = MakeHeader(uint32_t(vecStream.size()), uint32_t(a_uiSize));
	vecOut.insert(vecOut.end(), vecStream.begin(), vecStream.end());
	return vecOut;
}

} // namespace Zapk

} // namespace VarenFormats
