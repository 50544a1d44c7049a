/*
 * Writes VSF files through TVSFWriter into memory and compares the results with byte lists or with
 * VSFBuilder's output. A file goes through Open, which also opens the root form, then WriteHunk,
 * PushForm and PopForm calls, or a BeginHunk and EndHunk pair around direct writes, and lastly
 * Close, before the bytes are examined. One writer serves a whole test, so it is also reopened
 * after a Close or a failed Open.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/File/TVSFWriter.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/VSFBuilder.h"

using namespace Varen;
using namespace VarenFormats;
using VarenFormatsTest::MemoryFiles;

namespace {

typedef std::vector<uint8_t> Bytes;

class TVSFWriterTest : public testing::Test
{
protected:
	// Refers to the file the writer knows as "mem:out.vsf"; the name here goes without the prefix.
	Bytes& Output() { return m_oFiles.System().Bytes("out.vsf"); }

	MemoryFiles m_oFiles;
	TVSFWriter m_oWriter;
};

} // namespace

TEST_F(TVSFWriterTest, OneHunkFile)
{
	ASSERT_EQ(m_oWriter.Open("mem:out.vsf", TMAKEFOUR("TEST"), TVSFFile::ENDIAN_LITTLE), TVSFFile::RESULT_OK);
	// The result counts the whole hunk: 8 of header, 6 of data and 2 of padding.
	EXPECT_EQ(m_oWriter.WriteHunk(TMAKEFOUR("DATA"), "abcdef", 6), 16);
	m_oWriter.Close();

	// The hunk's size field holds the unpadded 6, while the root's 20 counts the type (4) and the
	// padded hunk (16).
	const Bytes vecExpected = {'V', 'S', 'F', 'L', 20,  0,   0,   0,   'T', 'E', 'S', 'T', 'D', 'A',
	                           'T', 'A', 6,   0,   0,   0,   'a', 'b', 'c', 'd', 'e', 'f', 0,   0};
	EXPECT_EQ(Output(), vecExpected);
}

TEST_F(TVSFWriterTest, BigEndianWordsAndCharacterMagic)
{
	ASSERT_EQ(m_oWriter.Open("mem:out.vsf", TMAKEFOUR("TEST"), TVSFFile::ENDIAN_BIG), TVSFFile::RESULT_OK);
	EXPECT_EQ(m_oWriter.PushForm(TMAKEFOUR("SUBF")), 12);
	// Popping returns the form's size, here just the 4 bytes of its type.
	EXPECT_EQ(m_oWriter.PopForm(), 4);
	m_oWriter.Close();

	// Tags are written as 32-bit words, so big-endian order turns "TEST" into "TSET", while the
	// magic keeps its character order. The root's 16 is its type plus the 12-byte form.
	const Bytes vecExpected = {'V', 'S', 'F', 'B', 0, 0, 0, 16, 'T', 'S', 'E', 'T',
	                           'M', 'R', 'O', 'F', 0, 0, 0, 4,  'F', 'B', 'U', 'S'};
	EXPECT_EQ(Output(), vecExpected);
}

// The engine's writer and the independent builder agree byte for byte.
TEST_F(TVSFWriterTest, AgreesWithTheBuilder)
{
	for (TINT iEndian : {TVSFFile::ENDIAN_LITTLE, TVSFFile::ENDIAN_BIG}) {
		VSFBuilder oBuilder("ROOT", iEndian == TVSFFile::ENDIAN_BIG ? VSFBuilder::Order::Big : VSFBuilder::Order::Little);
		ASSERT_EQ(m_oWriter.Open("mem:out.vsf", TMAKEFOUR("ROOT"), iEndian), TVSFFile::RESULT_OK);

		oBuilder.Hunk("HEAD", "x", 1);
		m_oWriter.WriteHunk(TMAKEFOUR("HEAD"), "x", 1);
		oBuilder.BeginForm("OUTR");
		m_oWriter.PushForm(TMAKEFOUR("OUTR"));
		oBuilder.BeginForm("INNR");
		m_oWriter.PushForm(TMAKEFOUR("INNR"));
		oBuilder.Hunk("EMPT", TNULL, 0);
		// An empty hunk may come with a null pointer.
		m_oWriter.WriteHunk(TMAKEFOUR("EMPT"), TNULL, 0);

		// A hunk written piece by piece.
		oBuilder.BeginHunk("PART");
		oBuilder.Append("12345", 5);
		oBuilder.Append("678", 3);
		oBuilder.Append("9", 1);
		oBuilder.EndHunk();
		// The mark ties EndHunk to its BeginHunk. The bytes between go straight to the file, so
		// the size, 9 in all, is known only at EndHunk.
		TVSFHunkMark oMark;
		EXPECT_TRUE(m_oWriter.BeginHunk(oMark, TMAKEFOUR("PART")));
		m_oWriter.GetFile()->Write("12345", 5);
		m_oWriter.GetFile()->Write("678", 3);
		m_oWriter.GetFile()->Write("9", 1);
		EXPECT_TRUE(m_oWriter.EndHunk(oMark));

		oBuilder.EndForm();
		m_oWriter.PopForm();
		oBuilder.Hunk("TAIL", "abc", 3);
		m_oWriter.WriteHunk(TMAKEFOUR("TAIL"), "abc", 3);
		// Closing with forms open patches every one of them.
		m_oWriter.Close();
		EXPECT_EQ(Output(), oBuilder.Finish());
	}
}

TEST_F(TVSFWriterTest, FailuresAndLimits)
{
	EXPECT_EQ(m_oWriter.Open("abs:/nonexistent_folder_of_varen/out.vsf", TMAKEFOUR("TEST"), TVSFFile::ENDIAN_LITTLE),
	          TVSFFile::RESULT_CANNOTCREATE);
	// The failed Open left no form open, so the pop returns 0.
	EXPECT_EQ(m_oWriter.PopForm(), 0);

	ASSERT_EQ(m_oWriter.Open("mem:out.vsf", TMAKEFOUR("TEST"), TVSFFile::ENDIAN_LITTLE), TVSFFile::RESULT_OK);
	// Starts at 1 because the root already takes one level.
	for (TINT i = 1; i < TVSFFile::MAX_DEPTH; i++)
		ASSERT_EQ(m_oWriter.PushForm(TMAKEFOUR("NEST")), 12);
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(m_oWriter.PushForm(TMAKEFOUR("NEST")), 0);
	EXPECT_EQ(oCapture.Count(), 1u);
	EXPECT_EQ(m_oWriter.GetDepth(), TVSFFile::MAX_DEPTH);
	m_oWriter.Close();
	// The refused push must write nothing: the size allows 12 bytes for the root and 12 for each
	// of the accepted forms.
	EXPECT_EQ(Output().size(), size_t(12 + 12 * (TVSFFile::MAX_DEPTH - 1)));
}
