/*
 * Drives TVSFReader over files held in memory, most of them built by VSFBuilder, and checks result
 * codes, file position, form depth and decoded data. The fixture's Open wraps a byte vector as a
 * stream and hands it to the shared reader. Tests then either walk the whole tree through
 * TraverseRoot, with Collect logging hunks into a VSFVisit, or step by hand in the order
 * ReadHunkHeader, then a data read, ReadFORM or SkipHunk, then PushForm and PopForm for nesting.
 * Several expected positions are sums of header, data and padding sizes, so a change to the layout
 * shows up as a wrong Tell.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/File/TCompress_Decompress.h"
#include "engine/File/TVSFReader.h"
#include "engine/Varen/TString8.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/VSFBuilder.h"
#include "tools/formats/ZapkCompressor.h"

using namespace Varen;
using namespace VarenFormats;
using VarenFormatsTest::MemoryFiles;

namespace {

typedef std::vector<uint8_t> Bytes;

// Takes the characters without a terminator, so "hello" becomes a five-byte hunk.
Bytes Data(const std::string& a_strText)
{
	return Bytes(a_strText.begin(), a_strText.end());
}

// Each visited hunk as "TAG:data" (data read whole), or "TAG" when the callback does not read.
struct VSFVisit
{
	std::vector<std::string> m_vecSeen;
	// Zero matches none of the tags used here, so by default the walk runs to the end.
	TUINT32 m_uiStopAt = 0;
	TBOOL m_bRead = TTRUE;
};

// Reads and logs the hunk before comparing its tag, so the hunk that stops the walk is itself in
// m_vecSeen and its data is already consumed. Returning false is what ends the traversal with
// RESULT_STOPPED.
TBOOL Collect(TVSFReader* a_pReader, TUINT32 a_uiTag, void* a_pUser)
{
	VSFVisit* pVisit = static_cast<VSFVisit*>(a_pUser);
	// Copies the tag's four bytes as they lie in memory; the explicit length is needed because a
	// tag has no terminator.
	std::string strSeen(reinterpret_cast<const char*>(&a_uiTag), 4);
	if (pVisit->m_bRead) {
		// Zero-filled and read with a limit of 63, so the last byte stays zero and the text can be
		// appended as a C string. Data longer than that would fail the expectation below.
		char acData[64] = {};
		EXPECT_EQ(a_pReader->ReadHunkData(acData, sizeof(acData) - 1), TVSFFile::RESULT_OK);
		strSeen += std::string(":") + acData;
	}
	pVisit->m_vecSeen.push_back(strSeen);
	return a_uiTag != pVisit->m_uiStopAt;
}

class TVSFReaderTest : public testing::Test
{
protected:
	// Opens a reader over the bytes (kept in m_vecFile).
	TINT Open(const Bytes& a_rFile)
	{
		// Closes first, so that the reader is not still open on m_vecFile while the assignment
		// below replaces its contents.
		m_oReader.Close(TTRUE);
		m_vecFile = a_rFile;
		return m_oReader.Open(m_oFiles.System().Wrap(m_vecFile));
	}

	// Root "TEST": "ABCD" = "hello", FORM "SUBF" { "EFGH" = "x", FORM "DEEP" { "IJKL" = "deep" } },
	// "MNOP" = "end".
	static Bytes Sample(VSFBuilder::Order a_eOrder)
	{
		VSFBuilder oBuilder("TEST", a_eOrder);
		oBuilder.Hunk("ABCD", Data("hello"));
		oBuilder.BeginForm("SUBF");
		oBuilder.Hunk("EFGH", Data("x"));
		oBuilder.BeginForm("DEEP");
		oBuilder.Hunk("IJKL", Data("deep"));
		oBuilder.EndForm();
		oBuilder.EndForm();
		oBuilder.Hunk("MNOP", Data("end"));
		return oBuilder.Finish();
	}

	MemoryFiles m_oFiles;
	Bytes m_vecFile;
	// Declared last and so destroyed first, while the bytes and the file system it reads from
	// still exist.
	TVSFReader m_oReader;
};

} // namespace

TEST_F(TVSFReaderTest, OpenChecksTheRootHeader)
{
	Bytes vecGood = Sample(VSFBuilder::Order::Little);
	Bytes vecBadMagic = vecGood;
	// Changes "VSFL" to "VSFX". The fourth character carries the byte order, L or B, so another
	// letter spoils the magic.
	vecBadMagic[3] = 'X';
	// One byte is missing while the root's size field still counts it.
	Bytes vecTruncated(vecGood.begin(), vecGood.end() - 1);
	// The root claims 2 bytes of content, too few for its four-byte type, and the file really does
	// hold 2, so the size is at fault and not the file's length.
	Bytes vecNoType = {'V', 'S', 'F', 'L', 2, 0, 0, 0, 'T', 'E'};

	EXPECT_EQ(m_oReader.Open(TNULL), TVSFFile::RESULT_NOFILE);
	EXPECT_EQ(Open(vecBadMagic), TVSFFile::RESULT_BADMAGIC);
	// A file shorter than the magic counts as a bad magic, not as a short read.
	EXPECT_EQ(Open(Bytes{'V', 'S', 'F'}), TVSFFile::RESULT_BADMAGIC);
	EXPECT_EQ(Open(vecTruncated), TVSFFile::RESULT_SHORTREAD);
	EXPECT_EQ(Open(vecNoType), TVSFFile::RESULT_BADSIZE);
	// The failed opens leave no form on the stack.
	EXPECT_EQ(m_oReader.GetDepth(), 0);

	ASSERT_EQ(Open(vecGood), TVSFFile::RESULT_OK);
	// Magic, size and root type take 4 bytes each, so the reader stands at the first hunk.
	EXPECT_EQ(m_oReader.Tell(), 12);
	EXPECT_EQ(m_oReader.GetDepth(), 1);
	EXPECT_EQ(m_oReader.GetRootFormType(), TMAKEFOUR("TEST"));
}

TEST_F(TVSFReaderTest, TraversalVisitsNestedHunksInBothByteOrders)
{
	const std::vector<std::string> vecExpected = {"ABCD:hello", "EFGH:x", "IJKL:deep", "MNOP:end"};
	for (VSFBuilder::Order eOrder : {VSFBuilder::Order::Little, VSFBuilder::Order::Big}) {
		ASSERT_EQ(Open(Sample(eOrder)), TVSFFile::RESULT_OK);
		EXPECT_EQ(m_oReader.GetEndian(), eOrder == VSFBuilder::Order::Big ? TVSFFile::ENDIAN_BIG : TVSFFile::ENDIAN_LITTLE);
		EXPECT_EQ(m_oReader.GetRootFormType(), TMAKEFOUR("TEST"));
		VSFVisit oVisit;
		EXPECT_EQ(m_oReader.TraverseRoot(Collect, &oVisit), TVSFFile::RESULT_OK);
		EXPECT_EQ(oVisit.m_vecSeen, vecExpected);
		EXPECT_EQ(m_oReader.Tell(), TINT(m_vecFile.size()));
		// The traversal pops its own copy of the root.
		EXPECT_EQ(m_oReader.GetDepth(), 1);
	}
	// A callback that leaves the data unread still lands at the next hunk.
	ASSERT_EQ(Open(Sample(VSFBuilder::Order::Little)), TVSFFile::RESULT_OK);
	VSFVisit oSkim;
	oSkim.m_bRead = TFALSE;
	EXPECT_EQ(m_oReader.TraverseRoot(Collect, &oSkim), TVSFFile::RESULT_OK);
	EXPECT_EQ(oSkim.m_vecSeen, (std::vector<std::string>{"ABCD", "EFGH", "IJKL", "MNOP"}));
}

TEST_F(TVSFReaderTest, TraversalStopsAndChecksItsStart)
{
	ASSERT_EQ(Open(Sample(VSFBuilder::Order::Little)), TVSFFile::RESULT_OK);
	VSFVisit oVisit;
	oVisit.m_uiStopAt = TMAKEFOUR("EFGH");
	EXPECT_EQ(m_oReader.TraverseRoot(Collect, &oVisit), TVSFFile::RESULT_STOPPED);
	// "ABCD" and "EFGH": the stopping hunk is included.
	EXPECT_EQ(oVisit.m_vecSeen.size(), 2u);
	// Root header, "ABCD" (8 + 8), FORM header and type (12), "EFGH" (8 + 4).
	EXPECT_EQ(m_oReader.Tell(), 12 + 16 + 12 + 12);
	// The reader stands at 52, not at the root's first hunk at 12, so a second traversal is
	// refused instead of starting midway.
	EXPECT_EQ(m_oReader.TraverseRoot(Collect, &oVisit), TVSFFile::RESULT_BADPOSITION);
}

TEST_F(TVSFReaderTest, TraverseFileByName)
{
	// The name stored here has no prefix; the same file is then opened as "mem:sample.vsf".
	m_oFiles.System().Bytes("sample.vsf") = Sample(VSFBuilder::Order::Big);
	VSFVisit oVisit;
	EXPECT_EQ(TVSFReader::TraverseFile("mem:sample.vsf", TMAKEFOUR("TEST"), Collect, &oVisit), TVSFFile::RESULT_OK);
	EXPECT_EQ(oVisit.m_vecSeen.size(), 4u);
	// The file exists and parses, but its root is "TEST", so the type asked for decides the
	// result.
	EXPECT_EQ(TVSFReader::TraverseFile("mem:sample.vsf", TMAKEFOUR("OTHR"), Collect, &oVisit),
	          TVSFFile::RESULT_WRONGTYPE);
	EXPECT_EQ(TVSFReader::TraverseFile("mem:missing.vsf", TMAKEFOUR("TEST"), Collect, &oVisit),
	          TVSFFile::RESULT_NOFILE);
}

TEST_F(TVSFReaderTest, HunkOperations)
{
	VSFBuilder oBuilder("TEST");
	oBuilder.Hunk("FIVE", Data("12345"));
	oBuilder.BeginForm("SUBF");
	oBuilder.Hunk("AAAA", Data("abcdefgh"));
	oBuilder.Hunk("BBBB", Data("ij"));
	oBuilder.EndForm();
	oBuilder.Hunk("LAST", Data("z"));
	ASSERT_EQ(Open(oBuilder.Finish()), TVSFFile::RESULT_OK);

	// Five data bytes take 8 + 5 + 3 bytes; the read takes the padding with it.
	TUINT32 uiType = 0;
	char acData[8] = {};
	ASSERT_EQ(m_oReader.ReadHunkHeader(), TVSFFile::RESULT_OK);
	// A refused ReadFORM must leave the hunk untouched, as the data reads below still find all
	// five bytes.
	EXPECT_EQ(m_oReader.ReadFORM(uiType), TVSFFile::RESULT_NOTFORM);
	// A buffer of 4 for 5 bytes is refused outright. Nothing is copied in part or consumed, so the
	// next call can still read the whole hunk.
	EXPECT_EQ(m_oReader.ReadHunkData(acData, 4), TVSFFile::RESULT_BADSIZE);
	EXPECT_EQ(m_oReader.ReadHunkData(acData, 5), TVSFFile::RESULT_OK);
	EXPECT_EQ(std::string(acData, 5), "12345");
	EXPECT_EQ(m_oReader.GetReadPos(), 8);
	EXPECT_EQ(m_oReader.Tell(), 12 + 16);

	ASSERT_EQ(m_oReader.ReadHunkHeader(), TVSFFile::RESULT_OK);
	// The data read refuses a FORM but keeps its header current, so ReadFORM can still take the
	// type.
	EXPECT_EQ(m_oReader.ReadHunkData(acData, 8), TVSFFile::RESULT_ISFORM);
	ASSERT_EQ(m_oReader.ReadFORM(uiType), TVSFFile::RESULT_OK);
	EXPECT_EQ(uiType, TMAKEFOUR("SUBF"));
	// PushForm follows ReadFORM, once the type is consumed; the next header read is then the
	// form's first child, "AAAA".
	ASSERT_EQ(m_oReader.PushForm(), TVSFFile::RESULT_OK);
	ASSERT_EQ(m_oReader.ReadHunkHeader(), TVSFFile::RESULT_OK);
	// Leaves 5 bytes of "AAAA" and the whole of "BBBB" unread for PopForm to pass over.
	EXPECT_EQ(m_oReader.ReadRaw(acData, 3), 3);

	// Popping part-way through lands at the form's end.
	EXPECT_EQ(m_oReader.PopForm(), TVSFFile::RESULT_OK);
	ASSERT_EQ(m_oReader.ReadHunkHeader(), TVSFFile::RESULT_OK);
	EXPECT_EQ(m_oReader.GetHunkTag(), TMAKEFOUR("LAST"));
	EXPECT_EQ(m_oReader.SkipHunk(), TVSFFile::RESULT_OK);
	EXPECT_EQ(m_oReader.Tell(), TINT(m_vecFile.size()));

	// This pops the root itself, so the next PopForm has nothing left to close and must not move
	// the file.
	EXPECT_EQ(m_oReader.PopForm(), TVSFFile::RESULT_OK);
	TINT iPosition = m_oReader.Tell();
	EXPECT_EQ(m_oReader.PopForm(), TVSFFile::RESULT_NOFORMOPEN);
	EXPECT_EQ(m_oReader.Tell(), iPosition);
}

TEST_F(TVSFReaderTest, ReadingConsumedDataIsReportedAndStaysInTheHunk)
{
	VSFBuilder oBuilder("TEST");
	oBuilder.Hunk("AAAA", Data("abcdef"));
	oBuilder.Hunk("BBBB", Data("XYZW"));
	ASSERT_EQ(Open(oBuilder.Finish()), TVSFFile::RESULT_OK);
	ASSERT_EQ(m_oReader.ReadHunkHeader(), TVSFFile::RESULT_OK);
	// The shift binds before the or, giving 0x6261: the first byte in the file is the low one.
	EXPECT_EQ(m_oReader.ReadUInt16(), 'a' | 'b' << 8);

	VarenTest::AssertCapture oCapture;
	char acData[8] = {};
	// Two of the six bytes are gone, so only "cdef" may be returned. Asking for 8 must not run on
	// into the header of "BBBB", which the header read below still expects to find.
	EXPECT_EQ(m_oReader.ReadHunkData(acData, sizeof(acData)), TVSFFile::RESULT_OK);
	EXPECT_TRUE(oCapture.Saw("m_iReadPos == 0"));
	EXPECT_EQ(std::string(acData), "cdef");
	ASSERT_EQ(m_oReader.ReadHunkHeader(), TVSFFile::RESULT_OK);
	EXPECT_EQ(m_oReader.GetHunkTag(), TMAKEFOUR("BBBB"));
}

TEST_F(TVSFReaderTest, MalformedSizesAreRefused)
{
	// A hunk that claims more than its form holds.
	VSFBuilder oBuilder("TEST");
	oBuilder.BeginForm("SUBF");
	oBuilder.Hunk("AAAA", Data("abcd"));
	oBuilder.EndForm();
	oBuilder.Hunk("BBBB", Data("efgh"));
	Bytes vecBeyondForm = oBuilder.Finish();
	// Byte 28 is the first byte of the size of "AAAA": 12 for the root header, 12 for the FORM
	// header and type, 4 for the tag. A size of 12 would still fit in the root, as "BBBB" follows,
	// so the check has to be made against the enclosing "SUBF".
	vecBeyondForm[12 + 12 + 4] = 12;
	ASSERT_EQ(Open(vecBeyondForm), TVSFFile::RESULT_OK);
	VSFVisit oVisit;
	EXPECT_EQ(m_oReader.TraverseRoot(Collect, &oVisit), TVSFFile::RESULT_BADSIZE);
	EXPECT_TRUE(oVisit.m_vecSeen.empty());

	// A FORM too small for its type.
	Bytes vecTinyForm = {'V', 'S', 'F', 'L', 16, 0, 0, 0, 'T', 'E', 'S', 'T', 'F', 'O', 'R', 'M', 2, 0, 0, 0, 'a', 'b', 0, 0};
	ASSERT_EQ(Open(vecTinyForm), TVSFFile::RESULT_OK);
	EXPECT_EQ(m_oReader.TraverseRoot(Collect, &oVisit), TVSFFile::RESULT_BADSIZE);
}

TEST_F(TVSFReaderTest, NestingDepthIsBounded)
{
	// The traversal holds the root twice, which leaves room for 30 nested forms.
	for (TINT iDepth : {30, 31}) {
		VSFBuilder oBuilder("TEST");
		for (TINT i = 0; i < iDepth; i++)
			oBuilder.BeginForm("NEST");
		oBuilder.Hunk("LEAF", Data("leaf"));
		ASSERT_EQ(Open(oBuilder.Finish()), TVSFFile::RESULT_OK);
		VSFVisit oVisit;
		EXPECT_EQ(m_oReader.TraverseRoot(Collect, &oVisit),
		          iDepth == 30 ? TVSFFile::RESULT_OK : TVSFFile::RESULT_TOODEEP);
		// "LEAF" lies in the innermost form, so at 31 the walk fails before it reaches any hunk.
		EXPECT_EQ(oVisit.m_vecSeen.size(), iDepth == 30 ? 1u : 0u);
	}
}

TEST_F(TVSFReaderTest, ValuesAndStrings)
{
	struct Vector3
	{
		float m_fX, m_fY, m_fZ;
	};
	// In order: a 16-bit value, a signed byte, then strings with 16-bit lengths of 3, 0, 4, 0xFFFF
	// and 2. These 22 bytes and the 12 of the vector make 34.
	Bytes vecData = {0x34, 0x12, 0xFE, 3, 0, 'a', 'b', 'c', 0, 0, 4, 0, 'w', 'x', 'y', 'z', 0xFF, 0xFF, 2, 0, 'q', 'r'};
	Vector3 oIn = {1.5f, -2.0f, 8.0f};
	vecData.insert(vecData.end(), reinterpret_cast<uint8_t*>(&oIn), reinterpret_cast<uint8_t*>(&oIn + 1));
	// Data is raw: a big-endian file does not swap it.
	VSFBuilder oBuilder("TEST", VSFBuilder::Order::Big);
	oBuilder.Hunk("DATA", vecData);
	ASSERT_EQ(Open(oBuilder.Finish()), TVSFFile::RESULT_OK);
	ASSERT_EQ(m_oReader.ReadHunkHeader(), TVSFFile::RESULT_OK);

	EXPECT_EQ(m_oReader.ReadUInt16(), 0x1234);
	EXPECT_EQ(m_oReader.ReadInt8(), -2);
	char acText[8];
	// The capacity leaves out the terminator, which is why 7 is passed for an 8-byte buffer.
	EXPECT_EQ(m_oReader.ReadString(acText, 7), 3);
	EXPECT_STREQ(acText, "abc");
	// A zero length gives empty text but a result of 1, so the result is not simply the number of
	// characters.
	EXPECT_EQ(m_oReader.ReadString(acText, 7), 1);
	EXPECT_STREQ(acText, "");
	// Characters beyond the capacity are skipped.
	EXPECT_EQ(m_oReader.ReadString(acText, 2), 2);
	EXPECT_STREQ(acText, "wx");
	// The length 0xFFFF has no characters after it; it is reported as -1 and still clears the
	// buffer.
	EXPECT_EQ(m_oReader.ReadString(acText, 7), -1);
	EXPECT_STREQ(acText, "");
	TString8 strText("old");
	EXPECT_EQ(m_oReader.ReadString(strText), 2);
	EXPECT_STREQ(strText.GetString(), "qr");
	Vector3 oOut;
	EXPECT_EQ(m_oReader.Read(oOut), 12);
	EXPECT_EQ(memcmp(&oIn, &oOut, sizeof(oOut)), 0);
	EXPECT_EQ(m_oReader.GetReadPos(), TINT(vecData.size()));
}

TEST_F(TVSFReaderTest, CompressedBlocks)
{
	Bytes vecPlain;
	for (TINT i = 0; i < 5000; i++)
		vecPlain.push_back(uint8_t(i % 37));
	Bytes vecBlock = Zapk::CompressBlock(vecPlain);
	// The first argument equals the number of bytes appended below, so the stream lies wholly
	// inside its hunk and the failure comes from its content. The same holds for vecBadStream.
	Bytes vecShort = Zapk::MakeHeader(4, 6);
	vecShort.insert(vecShort.end(), {0x80, 'a', 0x03, 0x00});
	Bytes vecBadStream = Zapk::MakeHeader(2, 4);
	vecBadStream.insert(vecBadStream.end(), {0x03, 0x00});

	VSFBuilder oBuilder("TEST");
	oBuilder.Hunk("GOOD", vecBlock);
	oBuilder.Hunk("MGIC", Data("ZAPX0123456789abcdef"));
	oBuilder.Hunk("SHRT", vecShort);
	oBuilder.Hunk("STRM", vecBadStream);
	// The header's stream size runs past the hunk.
	oBuilder.Hunk("OVER", Bytes(vecBlock.begin(), vecBlock.begin() + 40));
	ASSERT_EQ(Open(oBuilder.Finish()), TVSFFile::RESULT_OK);

	struct Case
	{
		TUINT32 m_uiTag;
		TINT m_iResult;
	};
	const Case aCases[] = {
		{TMAKEFOUR("GOOD"), TCompress::RESULT_OK},      {TMAKEFOUR("MGIC"), TCompress::ERROR_MAGIC},
		{TMAKEFOUR("SHRT"), TCompress::ERROR_SIZE},     {TMAKEFOUR("STRM"), TCompress::ERROR_STREAM},
		{TMAKEFOUR("OVER"), TCompress::ERROR_STREAM},
	};
	VarenTest::AssertCapture oCapture;
	for (const Case& rCase : aCases) {
		ASSERT_EQ(m_oReader.ReadHunkHeader(), TVSFFile::RESULT_OK);
		ASSERT_EQ(m_oReader.GetHunkTag(), rCase.m_uiTag);
		TINT iStart = m_oReader.Tell();
		// A fresh buffer for each case, so output from "GOOD" cannot make a later case look right.
		Bytes vecOut(vecPlain.size());
		EXPECT_EQ(m_oReader.ReadCompressed(vecOut.data(), TUINT32(vecOut.size())), rCase.m_iResult);
		// The count of bytes consumed follows the file, so the skip lands at the next hunk.
		EXPECT_EQ(m_oReader.GetReadPos(), m_oReader.Tell() - iStart);
		if (rCase.m_iResult == TCompress::RESULT_OK) {
			EXPECT_EQ(vecOut, vecPlain);
			EXPECT_EQ(m_oReader.GetReadPos(), TINT(vecBlock.size()));
		}
		if (rCase.m_iResult == TCompress::ERROR_MAGIC) {
			// A wrong magic leaves the file at the start of the data, so the caller could still
			// read the hunk as something else.
			EXPECT_EQ(m_oReader.Tell(), iStart);
		}
		// Passes whatever the call left unread. If the consumed count were wrong, the tag check at
		// the top of the next round would fail.
		m_oReader.SkipHunk();
	}
	EXPECT_EQ(m_oReader.Tell(), TINT(m_vecFile.size()));
}
