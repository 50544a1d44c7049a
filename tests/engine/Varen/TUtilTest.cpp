/*
 * Holds the table-driven CRC32 to known values and to a bitwise reference, then checks BCD
 * decoding and the memory helpers. CRCInitialise runs before the first use of the table.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/Varen/TUtil.h"

using namespace Varen;

namespace {

// Bit by bit, without a table: the check the table-driven code is held to.
TUINT32 BitwiseCRC(const std::vector<TUINT8>& a_rBytes)
{
	// Starts from zero and inverts only at the end, so results differ from the common CRC-32,
	// which starts from all ones. Empty input gives 0xFFFFFFFF.
	TUINT32 uiCRC = 0;
	for (TUINT8 uiByte : a_rBytes) {
		uiCRC ^= uiByte;
		// The mask is all ones when the low bit is set, otherwise zero.
		for (int i = 0; i < 8; i++) uiCRC = (uiCRC >> 1) ^ (0xEDB88320u & (0u - (uiCRC & 1)));
	}
	return ~uiCRC;
}

} // namespace

TEST(TUtil, CRC32KnownValuesAndOracle)
{
	TUtil::CRCInitialise();
	EXPECT_EQ(TUtil::CRC32("", 0), 0xFFFFFFFFu);
	EXPECT_EQ(TUtil::CRC32("abc", 3), 0x359A672Fu);
	EXPECT_EQ(TUtil::GetCRCTable()[128], 0xEDB88320u);
	EXPECT_EQ(TUtil::GetCRCTable()[0], 0u);

	std::mt19937 oRandom(7);
	for (size_t uiSize : {1u, 2u, 31u, 1024u, 3208u}) {
		std::vector<TUINT8> vecBytes(uiSize);
		for (TUINT8& rByte : vecBytes) rByte = static_cast<TUINT8>(oRandom());
		EXPECT_EQ(TUtil::CRC32(vecBytes.data(), static_cast<TINT>(uiSize)), BitwiseCRC(vecBytes)) << uiSize;
	}
}

TEST(TUtil, DecodeBCDAndMemoryHelpers)
{
	struct Case
	{
		TUINT32 m_uiValue;
		TINT m_iResult;
	};
	// Digits above 9 are not refused: 0x1A is 1 * 10 + 10 = 20.
	const Case aCases[] = {{0x1234, 1234}, {0x1A, 20}, {0, 0}, {0x99999999u, 99999999}, {0xFFFFFFFFu, 166666665}};
	for (const Case& rCase : aCases) EXPECT_EQ(TUtil::DecodeBCD(rCase.m_uiValue), rCase.m_iResult) << rCase.m_uiValue;

	char aBuffer[8] = "abcdef";
	// The ranges overlap, so the copy must behave like memmove.
	TUtil::MemCopy(aBuffer + 1, aBuffer, 4);
	EXPECT_EQ(memcmp(aBuffer, "aabcdf", 6), 0);
	// Only the low byte, 0x78, is stored.
	TUtil::MemSet(aBuffer, 0x178, 2);
	EXPECT_EQ(aBuffer[1], 'x');
	EXPECT_GT(TUtil::MemCompare("b", "a", 1), 0);
}
