/*
 * Runs the TCompress block decoder on hand-built token streams and on blocks from the Zapk
 * compressor. Most tests go through the fixture's Decode, which decodes a block by the file route
 * (GetHeader, then Decompress) and by the memory route (DecompressBlock) and demands the same
 * result and bytes from both. It leaves the output and the end position of the file route in the
 * fixture for further checks. A result is either the number of bytes written or an error code.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/File/TCompress_Decompress.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/ZapkCompressor.h"

using namespace Varen;
using namespace VarenFormats;
using VarenFormatsTest::MemoryFiles;

namespace {

typedef std::vector<uint8_t> Bytes;

// The stream size in the header is taken from the stream itself, so tests that use this helper can
// only go wrong in the tokens, the decoded size or the version.
Bytes Block(const Bytes& a_rStream, uint32_t a_uiSize, uint32_t a_uiVersion = Zapk::VERSION)
{
	Bytes vecBlock = Zapk::MakeHeader(uint32_t(a_rStream.size()), a_uiSize, a_uiVersion);
	vecBlock.insert(vecBlock.end(), a_rStream.begin(), a_rStream.end());
	return vecBlock;
}

// A block whose header gives a stream size other than the bytes that follow.
Bytes Sized(uint32_t a_uiStreamSize, const Bytes& a_rBytes, uint32_t a_uiSize)
{
	Bytes vecBlock = Zapk::MakeHeader(a_uiStreamSize, a_uiSize);
	vecBlock.insert(vecBlock.end(), a_rBytes.begin(), a_rBytes.end());
	return vecBlock;
}

// Takes the count a decode returned. A negative one gives an empty string instead of a range that
// ends before it begins; a positive one must not exceed the buffer.
std::string Text(const Bytes& a_rBytes, TINT a_iCount)
{
	return std::string(a_rBytes.begin(), a_rBytes.begin() + std::max(a_iCount, 0));
}

// Decodes a block through a file and through memory; both routes must agree.
class TCompressTest : public testing::Test
{
protected:
	// Result of the file route; the output is in m_vecOut (capacity bytes, then a guard).
	TINT Decode(const Bytes& a_rBlock, TUINT32 a_uiCapacity)
	{
		Bytes vecBlock = a_rBlock;
		TFile* pFile = m_oFiles.System().Wrap(vecBlock);
		TCompress::Header oHeader;
		TINT iResult = TCompress::GetHeader(pFile, &oHeader);
		// Filled even when the header was refused, so that tests can check for an untouched
		// destination. A capacity of 9 gives 73 bytes.
		m_vecOut.assign(a_uiCapacity + GUARD, FILL);
		if (iResult == TCompress::RESULT_OK)
			iResult = TCompress::Decompress(pFile, &oHeader, m_vecOut.data(), a_uiCapacity);
		// Has to be read before Destroy. After a header error it shows where GetHeader left the
		// file.
		m_iEndPosition = pFile->Tell();
		pFile->Destroy();

		Bytes vecMemoryOut(a_uiCapacity + GUARD, FILL);
		// This route gets the number of bytes really present, which may be less than the header
		// promises; the truncated cases depend on that.
		TINT iMemory = TCompress::DecompressBlock(a_rBlock.data(), TUINT32(a_rBlock.size()), vecMemoryOut.data(),
		                                          a_uiCapacity);
		EXPECT_EQ(iMemory, iResult);
		// Compares the whole buffers, so what was written before an error must also be the same on
		// both routes.
		EXPECT_EQ(vecMemoryOut, m_vecOut);
		for (TUINT32 i = a_uiCapacity; i < m_vecOut.size(); i++)
			EXPECT_EQ(m_vecOut[i], FILL) << "written past the capacity at " << i;
		return iResult;
	}

	// An overrun of up to 64 bytes lands in the test's own buffer, where the loop in Decode finds
	// it.
	static constexpr size_t GUARD = 64;
	static constexpr uint8_t FILL = 0xCD;

	MemoryFiles m_oFiles;
	Bytes m_vecOut;
	TINT m_iEndPosition = 0;
};

} // namespace

TEST_F(TCompressTest, WorkedExampleAndRuns)
{
	// 0x82 is a literal: bit 0x80 marks it and the low six bits hold the count less one, so 3
	// bytes follow. 0x05 is a reference of 6 bytes, and 0x02 is its offset of 3, also stored less
	// one. Three bytes plus six copied from three back make 9.
	EXPECT_EQ(Decode(Block({0x82, 'a', 'b', 'c', 0x05, 0x02}, 9), 9), 9);
	EXPECT_EQ(Text(m_vecOut, 9), "abcabcabc");
	// The file ends up behind the 16 header bytes and the 6 stream bytes.
	EXPECT_EQ(m_iEndPosition, 16 + 6);

	// A reference of count 10 at offset 1 repeats the one byte before it.
	EXPECT_EQ(Decode(Block({0x80, 'x', 0x09, 0x00}, 11), 11), 11);
	EXPECT_EQ(Text(m_vecOut, 11), std::string(11, 'x'));
}

TEST_F(TCompressTest, TokenForms)
{
	struct Case
	{
		Bytes m_vecToken;
		TBOOL m_bLiteral;
		TINT m_iCount;
		TINT m_iOffset;
	};
	// Counts and offsets are stored less one. Bit 0x40 of the first byte adds a second count byte:
	// 0x41 0x02 gives 0x102 + 1 = 259. Bit 0x80 of the first offset byte adds a second one: 0x81
	// 0x03 gives 0x103 + 1 = 260. The fourth case writes offset 1 in the long form, which must be
	// accepted too.
	const Case aCases[] = {
		{{0x00, 0x00}, TFALSE, 1, 1},
		{{0x40, 0xFF, 0x00}, TFALSE, 256, 1},
		{{0x7F, 0xFF, 0x7F}, TFALSE, 16384, 128},
		{{0x00, 0x80, 0x00}, TFALSE, 1, 1},
		{{0x05, 0xFF, 0xFF}, TFALSE, 6, 32768},
		{{0x41, 0x02, 0x81, 0x03}, TFALSE, 259, 260},
		{{0x80}, TTRUE, 1, 0},
		{{0xBF}, TTRUE, 64, 0},
		{{0xFF, 0xFF}, TTRUE, 16384, 0},
	};
	for (const Case& rCase : aCases) {
		Bytes vecToken = rCase.m_vecToken;
		TFile* pFile = m_oFiles.System().Wrap(vecToken);
		// Starts as the opposite of the expected value, and the numbers start at -1, so an output
		// that GetCommand fails to set is noticed.
		TBOOL bLiteral = !rCase.m_bLiteral;
		TINT iCount = -1;
		TINT iOffset = -1;
		// The result counts the bytes of the token alone; the data of a literal is not part of it.
		EXPECT_EQ(TCompress::GetCommand(pFile, bLiteral, iCount, iOffset), TINT(vecToken.size()));
		EXPECT_EQ(bLiteral, rCase.m_bLiteral);
		EXPECT_EQ(iCount, rCase.m_iCount);
		EXPECT_EQ(iOffset, rCase.m_iOffset);
		pFile->Destroy();
	}
}

TEST_F(TCompressTest, HeaderErrorsLeaveDestinationAndPosition)
{
	const Bytes vecStream = {0x82, 'a', 'b', 'c', 0x05, 0x02};
	EXPECT_EQ(Decode(Block(vecStream, 9, 0x00010001), 9), TCompress::ERROR_VERSION);
	// One byte less than the header promises. The block is refused before anything is written, not
	// when the output runs full.
	EXPECT_EQ(Decode(Block(vecStream, 9), 8), TCompress::ERROR_CAPACITY);
	EXPECT_EQ(m_vecOut, Bytes(8 + GUARD, FILL));

	Bytes vecBadMagic = Block(vecStream, 9);
	vecBadMagic[3] = 'Q';
	EXPECT_EQ(Decode(vecBadMagic, 9), TCompress::ERROR_MAGIC);
	// A refused header leaves the file at the start of the block, so the caller can still read the
	// same bytes in another way.
	EXPECT_EQ(m_iEndPosition, 0);

	// One byte short of a header. The magic is wrong here as well, so this also fixes which of the
	// two errors is reported.
	EXPECT_EQ(Decode(Bytes(vecBadMagic.begin(), vecBadMagic.begin() + 15), 9), TCompress::ERROR_SHORTHEADER);
	EXPECT_EQ(m_iEndPosition, 0);
	EXPECT_EQ(m_vecOut, Bytes(9 + GUARD, FILL));
}

TEST_F(TCompressTest, ShortStreamIsReportedAndCounted)
{
	VarenTest::AssertCapture oCapture;
	// 0x04 copies 5 bytes where 6 are needed, so 3 + 5 = 8 bytes come out instead of 9. Each token
	// is valid, so the result is the true count and the mismatch shows only as an assertion.
	EXPECT_EQ(Decode(Block({0x82, 'a', 'b', 'c', 0x04, 0x02}, 9), 9), 8);
	EXPECT_TRUE(oCapture.Saw("sizedecompressed == header->size"));
	EXPECT_EQ(Text(m_vecOut, 8), "abcabcab");
}

TEST_F(TCompressTest, MalformedStreamsStopInsideTheirBuffers)
{
	struct Case
	{
		const char* m_szName;
		Bytes m_vecBlock;
		TUINT32 m_uiCapacity;
		TINT m_iResult;
	};
	// One literal byte and 16384 copies of it make 16385 bytes, far more than the capacity of 100
	// used below.
	Bytes vecLongRun = {0x80, 'y'};
	Zapk::PutReference(vecLongRun, 16384, 1);

	// Bytes that exist but lie beyond the stated stream size give ERROR_STREAM; bytes that the
	// stated size covers but the file lacks give ERROR_TRUNCATED. With size 3, for example, the
	// stream ends after 0x40 although two more bytes follow. In the first case one byte has been
	// output and the reference asks for offset 2.
	const Case aCases[] = {
		{"reference before the output", Block({0x80, 'a', 0x00, 0x01}, 2), 2, TCompress::ERROR_STREAM},
		{"reference with no output", Block({0x03, 0x00}, 4), 4, TCompress::ERROR_STREAM},
		{"far reference", Block({0x80, 'a', 0x00, 0xFF, 0xFF}, 2), 2, TCompress::ERROR_STREAM},
		{"literal past the stream size", Block({0x83, 'a', 'b'}, 4), 4, TCompress::ERROR_STREAM},
		{"token past the stream size", Sized(3, {0x80, 'a', 0x40, 0x00, 0x00}, 2), 2, TCompress::ERROR_STREAM},
		{"offset byte past the stream size", Sized(3, {0x80, 'a', 0x00, 0x00}, 2), 2, TCompress::ERROR_STREAM},
		{"literal past the capacity", Block({0x83, 'a', 'b', 'c', 'd'}, 3), 3, TCompress::ERROR_OVERFLOW},
		{"reference past the capacity", Block(vecLongRun, 100), 100, TCompress::ERROR_OVERFLOW},
		{"literal cut by the end of the file", Sized(11, {0x89, '1', '2', '3'}, 10), 10, TCompress::ERROR_TRUNCATED},
		{"token cut by the end of the file", Sized(4, {0x80, 'a', 0x40}, 10), 10, TCompress::ERROR_TRUNCATED},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		EXPECT_EQ(Decode(rCase.m_vecBlock, rCase.m_uiCapacity), rCase.m_iResult);
	}
}

TEST_F(TCompressTest, CompressorRoundTrips)
{
	// The fixed seed gives the same bytes on each run, so a failure can be repeated.
	std::mt19937 oRandom(1234);
	auto Random = [&](size_t a_uiSize) {
		Bytes vecData(a_uiSize);
		for (uint8_t& rByte : vecData)
			rByte = uint8_t(oRandom());
		return vecData;
	};
	// Records with a few changing fields, text and long runs, as asset sections look.
	Bytes vecRecords;
	for (uint32_t i = 0; i < 6000; i++) {
		float aRecord[8] = {float(i), 1.0f, 0.0f, 0.5f, float(i % 7), 0.0f, 0.0f, 1.0f};
		vecRecords.insert(vecRecords.end(), reinterpret_cast<uint8_t*>(aRecord),
		                  reinterpret_cast<uint8_t*>(aRecord) + sizeof(aRecord));
	}
	std::string strText;
	for (int i = 0; i < 3000; i++)
		strText += "texture_" + std::to_string(i % 97) + "_diffuse;";
	Bytes vecMixed = Random(40000);
	vecMixed.insert(vecMixed.end(), 50000, 0);
	// The second copy lies 30000 bytes after the first, within the largest offset of 32768 that a
	// reference can hold.
	Bytes vecRepeatFar = Random(30000);
	vecRepeatFar.insert(vecRepeatFar.end(), vecRepeatFar.begin(), vecRepeatFar.end());

	// The empty input must decode to 0 with a capacity of 0. The inputs of 70000 and 100000 bytes
	// need several tokens, as one carries at most 16384 bytes.
	const std::vector<Bytes> aInputs = {
		{}, {7}, {1, 2}, Bytes(100000, 0x5A), Random(1), Random(200), Random(70000), vecRecords,
		Bytes(strText.begin(), strText.end()), vecMixed, vecRepeatFar,
	};
	for (const Bytes& rInput : aInputs) {
		SCOPED_TRACE(rInput.size());
		Bytes vecBlock = Zapk::CompressBlock(rInput);
		ASSERT_EQ(Decode(vecBlock, TUINT32(rInput.size())), TINT(rInput.size()));
		EXPECT_TRUE(std::equal(rInput.begin(), rInput.end(), m_vecOut.begin()));
		EXPECT_EQ(m_iEndPosition, TINT(vecBlock.size()));
	}
	// It compresses what repeats.
	EXPECT_LT(Zapk::CompressBlock(vecRecords).size(), vecRecords.size() / 3);
	// Half of the data is a repeat, so 60000 bytes must fit in fewer than 30100: the random half
	// and 100 bytes for the header and the tokens.
	EXPECT_LT(Zapk::CompressBlock(vecRepeatFar).size(), vecRepeatFar.size() / 2 + 100);
}

// Every short period against every count: the output must equal a byte-by-byte copy.
TEST_F(TCompressTest, ReferencesMatchAByteByByteCopy)
{
	// The 48 values all differ, because 37 is odd and its multiples do not repeat modulo 256 this
	// early. A copy from a wrong offset therefore shows.
	Bytes vecPrefix(48);
	for (size_t i = 0; i < vecPrefix.size(); i++)
		vecPrefix[i] = uint8_t(i * 37 + 11);
	for (size_t uiOffset = 1; uiOffset <= vecPrefix.size(); uiOffset++) {
		// When the count exceeds the offset, the reference reads bytes it has just written: offset
		// 3 and count 7 give the last three bytes twice and then the first of them again. The
		// counts lie on and around 8, 16 and 32, where a copy in wider steps would slip.
		for (size_t uiCount : {1, 2, 3, 5, 7, 8, 9, 15, 16, 17, 31, 33, 64, 100, 129, 1000}) {
			Bytes vecStream;
			Zapk::PutLiteral(vecStream, vecPrefix.data(), vecPrefix.size());
			Zapk::PutReference(vecStream, uiCount, uiOffset);
			Bytes vecExpected = vecPrefix;
			for (size_t i = 0; i < uiCount; i++)
				vecExpected.push_back(vecExpected[vecExpected.size() - uiOffset]);
			TUINT32 uiSize = TUINT32(vecExpected.size());
			ASSERT_EQ(Decode(Block(vecStream, uiSize), uiSize), TINT(uiSize)) << uiOffset << " " << uiCount;
			ASSERT_TRUE(std::equal(vecExpected.begin(), vecExpected.end(), m_vecOut.begin())) << uiOffset << " " << uiCount;
		}
	}
}

// Blocks that follow each other in one file (as a container's sections do) decode one after
// the other: the file stands right after each block, whatever the decoder read ahead.
TEST_F(TCompressTest, ConsecutiveBlocksDecodeFromOneFile)
{
	std::mt19937 oRandom(77);
	std::vector<Bytes> vecInputs;
	Bytes vecFile;
	// Short blocks stand before long ones, so reading ahead in them reaches into the next block.
	for (size_t uiSize : {size_t(9), size_t(50000), size_t(1), size_t(70000)}) {
		Bytes vecInput(uiSize);
		for (size_t i = 0; i < uiSize; i++)
			vecInput[i] = i % 3 == 0 ? uint8_t(oRandom()) : uint8_t(i / 100);
		Bytes vecBlock = Zapk::CompressBlock(vecInput);
		vecFile.insert(vecFile.end(), vecBlock.begin(), vecBlock.end());
		vecInputs.push_back(vecInput);
	}
	TFile* pFile = m_oFiles.System().Wrap(vecFile);
	for (const Bytes& rInput : vecInputs) {
		SCOPED_TRACE(rInput.size());
		TCompress::Header oHeader;
		ASSERT_EQ(TCompress::GetHeader(pFile, &oHeader), TCompress::RESULT_OK);
		Bytes vecOut(rInput.size());
		// Taken after the header, because the compressed size counts the stream without the
		// header.
		TINT iStart = pFile->Tell();
		EXPECT_EQ(TCompress::Decompress(pFile, &oHeader, vecOut.data(), TUINT32(vecOut.size())), TINT(rInput.size()));
		EXPECT_EQ(vecOut, rInput);
		EXPECT_EQ(pFile->Tell(), iStart + TINT(oHeader.m_uiCompressedSize));
	}
	pFile->Destroy();
}
