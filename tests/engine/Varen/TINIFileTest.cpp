/*
 * Checks the reading of typed values from INI files on disk. The fixture makes a new temporary
 * folder for each test, Write puts a file there and returns its path, and TINIFile opens that path
 * and answers lookups by section and key. Numeric and boolean lookups store either the value read
 * or the caller's default, beside their result code. One object can be opened again on another
 * path and then answers for that path alone.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/Varen/TINIFile.h"

using namespace Varen;

namespace {

class TINIFileTest : public testing::Test
{
protected:
	void SetUp() override
	{
		char szTemplate[] = "/tmp/varen_ini_XXXXXX";
		// mkdtemp writes the chosen name over the X's, so the template has to be a writable array.
		m_strFolder = mkdtemp(szTemplate);
	}

	void TearDown() override { std::filesystem::remove_all(m_strFolder); }

	std::string Write(const std::string& a_strName, const std::string& a_strText)
	{
		std::string strPath = m_strFolder + "/" + a_strName;
		// Binary mode writes the bytes as given, so the mixed \r\n and \n endings reach the parser
		// unchanged.
		FILE* pFile = fopen(strPath.c_str(), "wb");
		fwrite(a_strText.data(), 1, a_strText.size(), pFile);
		fclose(pFile);
		return strPath;
	}

	std::string m_strFolder;
};

const char* const s_szSetup =
	"; settings\n"
	"[Other]\n"
	"width=1\n"
	"[ Video ]\r\n"
	"  Width  =  1280  \r\n"
	"height=\n"
	"depth=12abc\n"
	"gamma=bright\n"
	"scale= 1.5\n"
	";windowed=false\n"
	"windowed=TRUE\n"
	"vsync=fAlSe\n"
	"aa=1\n"
	"title=\"  quoted  \"\n"
	"width=640\n"
	"[binding]\n"
	"jump=Space\n";

} // namespace

TEST_F(TINIFileTest, TypedReadsTable)
{
	TINIFile oFile;
	EXPECT_EQ(oFile.Open(Write("setup.ini", s_szSetup).c_str()), 0);

	struct IntCase
	{
		const char* m_szSection;
		const char* m_szKey;
		TINT m_iResult;
		TINT m_iValue;
	};
	// An empty value counts as missing and gives the default -7, while text without leading digits
	// counts as found and gives 0.
	const IntCase aInts[] = {
		{"video", "width", TINIFile::RESULT_OK, 1280}, // first key wins; names ignore case
		{"VIDEO", "height", TINIFile::RESULT_NOVALUE, -7},
		{"video", "depth", TINIFile::RESULT_OK, 12},
		{"video", "gamma", TINIFile::RESULT_OK, 0},
		{"video", "missing", TINIFile::RESULT_NOVALUE, -7},
		{"missing", "width", TINIFile::RESULT_NOVALUE, -7},
		{"binding", "width", TINIFile::RESULT_NOVALUE, -7},
	};
	for (const IntCase& rCase : aInts) {
		TINT iValue = 99;
		EXPECT_EQ(oFile.GetInt(rCase.m_szSection, rCase.m_szKey, iValue, -7), rCase.m_iResult) << rCase.m_szKey;
		EXPECT_EQ(iValue, rCase.m_iValue) << rCase.m_szKey;
	}

	struct BoolCase
	{
		const char* m_szKey;
		TINT m_iResult;
		TBOOL m_bValue;
	};
	// aa=1 is not taken as a boolean: the result is RESULT_BADVALUE, and the TTRUE is the default
	// passed below, not the 1.
	const BoolCase aBools[] = {
		{"windowed", TINIFile::RESULT_OK, TTRUE},
		{"vsync", TINIFile::RESULT_OK, TFALSE},
		{"aa", TINIFile::RESULT_BADVALUE, TTRUE},
		{"height", TINIFile::RESULT_NOVALUE, TTRUE},
	};
	for (const BoolCase& rCase : aBools) {
		TBOOL bValue = TFALSE;
		EXPECT_EQ(oFile.GetBool("video", rCase.m_szKey, bValue, TTRUE), rCase.m_iResult) << rCase.m_szKey;
		EXPECT_EQ(bValue, rCase.m_bValue) << rCase.m_szKey;
	}

	TFLOAT fScale = 0.0f;
	EXPECT_EQ(oFile.GetFloat("video", "scale", fScale, 2.0f), TINIFile::RESULT_OK);
	EXPECT_FLOAT_EQ(fScale, 1.5f);

	TCHAR szTitle[8];
	EXPECT_EQ(oFile.GetString("video", "title", szTitle, sizeof(szTitle), "def"), TINIFile::RESULT_OK);
	// The quotes go but the spaces inside them stay; eight bytes hold seven characters and the
	// terminator, and the cut is still RESULT_OK.
	EXPECT_STREQ(szTitle, "  quote");
	EXPECT_EQ(oFile.GetString("video", "nothing", szTitle, sizeof(szTitle), "def"), TINIFile::RESULT_NOVALUE);
	EXPECT_STREQ(szTitle, "def");

	TString8 strKey("old");
	EXPECT_EQ(oFile.GetString("binding", "JUMP", &strKey, TNULL), TINIFile::RESULT_OK);
	EXPECT_STREQ(strKey.GetString(), "Space");
	EXPECT_EQ(oFile.GetString("binding", "jump", static_cast<TString8*>(TNULL), TNULL), TINIFile::RESULT_OK);
	EXPECT_EQ(oFile.GetString("binding", "fire", &strKey, TNULL), TINIFile::RESULT_NOVALUE);
	// With a null default, a missing key leaves the string as it was.
	EXPECT_STREQ(strKey.GetString(), "Space");
}

TEST_F(TINIFileTest, LongValuesAndPaths)
{
	std::string strValue(2000, '7');
	TINIFile oFile;
	oFile.Open(Write("long.ini", "[s]\nk=" + strValue + "\n").c_str());
	TString8 strRead;
	EXPECT_EQ(oFile.GetString("s", "k", &strRead, TNULL), TINIFile::RESULT_OK);
	EXPECT_EQ(strRead.Length(), TINIFile::VALUE_BUFFER_SIZE - 1);

	// A path of more than 300 characters, given with "." and ".." and backslashes, is read.
	std::string strFolder = m_strFolder;
	for (int i = 0; i < 4; i++) {
		strFolder += "/" + std::string(80, static_cast<char>('a' + i));
		std::filesystem::create_directory(strFolder);
	}
	std::string strName = strFolder.substr(m_strFolder.size() + 1) + "/deep.ini";
	Write(strName, "[s]\nk=5\n");
	// The first folder followed by .. cancels out, and so does the lone dot, so the cleaned path
	// is the temporary folder, one slash and strName.
	std::string strGiven = m_strFolder + "\\.\\" + std::string(80, 'a') + "/../" + strName;
	ASSERT_GT(strGiven.size(), 300u);
	oFile.Open(strGiven.c_str());
	EXPECT_EQ(oFile.GetPath().Length(), static_cast<TINT>(m_strFolder.size() + 1 + strName.size()));
	TINT iValue = 0;
	EXPECT_EQ(oFile.GetInt("s", "k", iValue, 0), TINIFile::RESULT_OK);
	EXPECT_EQ(iValue, 5);

	// Longer than the system takes: an empty path, every key missing.
	oFile.Open(("/" + std::string(5000, 'p') + ".ini").c_str());
	EXPECT_EQ(oFile.GetPath().Length(), 0);
	// The k=5 of the file opened before is gone too: a failed open keeps nothing of it.
	EXPECT_EQ(oFile.GetInt("s", "k", iValue, 3), TINIFile::RESULT_NOVALUE);
	EXPECT_EQ(iValue, 3);

	oFile.Open((m_strFolder + "/absent.ini").c_str());
	EXPECT_EQ(oFile.GetInt("s", "k", iValue, 4), TINIFile::RESULT_NOVALUE);
}

TEST_F(TINIFileTest, ByteOrderMarkBeforeTheFirstSection)
{
	TINIFile oFile;
	// If the mark were taken as part of the first line, [video] would not be seen as a section and
	// width would be missing.
	oFile.Open(Write("bom.ini", "\xEF\xBB\xBF[video]\nwidth=1280\n[binding]\njump=Space\n").c_str());
	TINT iWidth = 0;
	EXPECT_EQ(oFile.GetInt("video", "width", iWidth, 0), TINIFile::RESULT_OK);
	EXPECT_EQ(iWidth, 1280);
	TString8 strJump;
	EXPECT_EQ(oFile.GetString("binding", "jump", &strJump, TNULL), TINIFile::RESULT_OK);
	EXPECT_STREQ(strJump.GetString(), "Space");
}
