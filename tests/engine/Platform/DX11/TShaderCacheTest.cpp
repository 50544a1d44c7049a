/*
 * Checks the cache that keeps compiled world shaders in a folder, one file per key, beside a text
 * file with the hashes of the two sources. The cache receives compile and layout callbacks; the
 * tests pass wrappers that count calls and forward to the real programs, so loading from disk can
 * be told from compiling. Several caches are opened in turn on one folder, which is how files
 * written by one are found by the next.
 */
#include <fstream>
#include <sstream>
#include <string>

#include "engine/File/TFileManager.h"
#include "engine/Platform/DX11/TShaderCache.h"
#include "engine/Platform/DX11/TWorldShaderProgramsDX11.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/engine/Platform/DX11/TWorldShaderTestSupport.h"

namespace {

using namespace D3D11;
using Programs = Varen::TWorldShaderPrograms;
using Varen::TShaderCache;

// The hash starts at 5381 and does hash * 33 + character for each character, with characters taken
// as signed, so 0xFF subtracts 1. File names write the key's fields in decimal: a pass of 255
// appears as -1, and 0x30000 as 196608. Parsing stops at the first field it cannot read, so
// "7_x.ps" yields only the first pass, while a name that is no key at all is refused.
TEST(ShaderCacheNames, HashAndFileNamesRoundTrip)
{
	EXPECT_EQ(TShaderCache::HashSource(""), 5381u);
	EXPECT_EQ(TShaderCache::HashSource("a"), 5381u * 33 + 'a');
	// Bytes above 127 count as negative.
	EXPECT_EQ(TShaderCache::HashSource("\xFF"), 5381u * 33 - 1);

	const TShaderCache::PixelKey oPixel = {{1, 2, 255, 255, 255}, 0};
	EXPECT_STREQ(TShaderCache::GetPixelFileName(oPixel).GetString(), "1_2_-1_-1_-1_0.ps");
	TShaderCache::PixelKey oParsed;
	ASSERT_TRUE(TShaderCache::ParsePixelFileName("1_2_-1_-1_-1_0.ps", oParsed));
	EXPECT_TRUE(oParsed == oPixel);
	ASSERT_TRUE(TShaderCache::ParsePixelFileName("7_x.ps", oParsed));
	EXPECT_TRUE(oParsed == (TShaderCache::PixelKey{{7, 255, 255, 255, 255}, 0})) << "unparsed fields keep -1 and 0";

	const TShaderCache::VertexKey oVertex = {{65536, 0, 0x30000}};
	EXPECT_STREQ(TShaderCache::GetVertexFileName(oVertex).GetString(), "65536_0_196608.vs");
	TShaderCache::VertexKey oParsedVertex;
	ASSERT_TRUE(TShaderCache::ParseVertexFileName("65536_0_196608.vs", oParsedVertex));
	EXPECT_TRUE(oParsedVertex == oVertex);
	EXPECT_FALSE(TShaderCache::ParseVertexFileName("hash.txt", oParsedVertex));

	// Keys order on the passes first, then the flags.
	EXPECT_TRUE((TShaderCache::PixelKey{{1, 255, 255, 255, 255}, 9}) < (TShaderCache::PixelKey{{2, 255, 255, 255, 255}, 0}));
	EXPECT_TRUE((TShaderCache::VertexKey{{0, 5, 0}}) < (TShaderCache::VertexKey{{1, 0, 0}}));
}

// Kept outside the fixture because the callbacks are plain functions and have no object to count
// in.
int s_iVertexCompiles = 0;
int s_iPixelCompiles = 0;
int s_iLayouts = 0;

ID3DBlob* CountVertex(const TShaderCache::VertexKey& a_rKey)
{
	s_iVertexCompiles++;
	return Programs::CompileVertexProgram(a_rKey);
}

ID3DBlob* CountPixel(const TShaderCache::PixelKey& a_rKey)
{
	s_iPixelCompiles++;
	return Programs::CompilePixelProgram(a_rKey);
}

ID3D11InputLayout* CountLayout(const TShaderCache::VertexKey& a_rKey, ID3DBlob* a_pCode)
{
	s_iLayouts++;
	return Programs::CreateInputLayout(a_rKey, a_pCode);
}

class ShaderCache : public VarenTest::RenderFixture
{
protected:
	void SetUp() override
	{
		RenderFixture::SetUp();
		// A file manager may already exist, so the fixture remembers whether it made this one and
		// destroys only its own.
		if (!Varen::TFileManager::IsSingletonCreated())
		{
			Varen::TFileManager::Create();
			m_bOwnFileManager = true;
		}
		s_iVertexCompiles = s_iPixelCompiles = s_iLayouts = 0;
	}

	void TearDown() override
	{
		if (m_bOwnFileManager) Varen::TFileManager::Destroy();
		RenderFixture::TearDown();
	}

	void Initialise(TShaderCache& a_rCache, const char* a_szPixelSource)
	{
		// Zeroed here so that the counters cover this one call. Add compiles through Programs
		// directly and does not change them.
		s_iVertexCompiles = s_iPixelCompiles = s_iLayouts = 0;
		a_rCache.Initialise(m_oFolder.Path().c_str(), "vertex source", a_szPixelSource, &CountVertex, &CountLayout,
		                    &CountPixel);
	}

	// Compiles the key's programs and adds them, as a draw does on a miss.
	void Add(TShaderCache& a_rCache, const TShaderCache::VertexKey& a_rKey)
	{
		ID3DBlob* pCode = Programs::CompileVertexProgram(a_rKey);
		ASSERT_NE(pCode, nullptr);
		ID3D11VertexShader* pShader = nullptr;
		m_pRender->CreateVertexShader(pCode->GetBufferPointer(), pCode->GetBufferSize(), &pShader);
		// The shader and its layout are handed over to the cache and not released here. The code
		// bytes belong to the blob, so it is released only after the cache has used them.
		a_rCache.AddVertexShader(a_rKey, pShader, Programs::CreateInputLayout(a_rKey, pCode), pCode->GetBufferPointer(),
		                         TUINT32(pCode->GetBufferSize()));
		pCode->Release();
	}

	void Add(TShaderCache& a_rCache, const TShaderCache::PixelKey& a_rKey)
	{
		ID3DBlob* pCode = Programs::CompilePixelProgram(a_rKey);
		ASSERT_NE(pCode, nullptr);
		ID3D11PixelShader* pShader = nullptr;
		m_pRender->CreatePixelShader(pCode->GetBufferPointer(), pCode->GetBufferSize(), &pShader);
		a_rCache.AddPixelShader(a_rKey, pShader, pCode->GetBufferPointer(), TUINT32(pCode->GetBufferSize()));
		pCode->Release();
	}

	std::string HashText() const
	{
		std::ifstream oFile(m_oFolder.File("hash.txt"));
		std::stringstream oText;
		oText << oFile.rdbuf();
		// Gives an empty string when the file cannot be opened, so a missing hash file fails the
		// comparison.
		return oText.str();
	}

	static bool HasBoth(const TShaderCache& a_rCache, const TShaderCache::VertexKey& a_rVertex,
	                    const TShaderCache::PixelKey& a_rPixel)
	{
		ID3D11VertexShader* pVertex = nullptr;
		ID3D11InputLayout* pLayout = nullptr;
		ID3D11PixelShader* pPixel = nullptr;
		// A vertex entry counts only with its input layout, since a draw needs both.
		return a_rCache.FindVertexShader(a_rVertex, &pVertex, &pLayout) && pVertex != nullptr && pLayout != nullptr &&
		       a_rCache.FindPixelShader(a_rPixel, &pPixel) && pPixel != nullptr;
	}

	VarenTest::TempFolder m_oFolder{"world_shader_cache"};
	bool m_bOwnFileManager = false;
};

// The second pair checks the larger fields: 0x10000 and 0x20000 appear in the file name as 65536
// and 131072, and the flags 0x41 as 65.
const TShaderCache::VertexKey VERTEX_KEYS[2] = {{{0, 0, 0}}, {{0x10000, 0, 0x20000}}};
const TShaderCache::PixelKey PIXEL_KEYS[2] = {{{1, 2, 255, 255, 255}, 0}, {{0, 255, 255, 255, 255}, 0x41}};

// Each block destroys its cache before the next one opens, so whatever the next one knows must
// come from the folder. The first fills it, the second must load everything without compiling, and
// the third changes the pixel source.
TEST_F(ShaderCache, FilesWrittenOnceAreLoadedWithoutCompilingUntilASourceChanges)
{
	const std::string strHash = "0x" + [] {
		char szHex[16];
		std::snprintf(szHex, sizeof(szHex), "%x", TShaderCache::HashSource("vertex source"));
		return std::string(szHex);
	}();
	{
		TShaderCache oCache;
		Initialise(oCache, "");
		EXPECT_STREQ(oCache.GetPath().GetString(), (m_oFolder.Path() + "\\").c_str()) << "a separator is appended";
		EXPECT_EQ(s_iVertexCompiles + s_iPixelCompiles, 0);
		// One line per source, vertex first, each in hexadecimal with a 0x prefix; 0x1505 is 5381.
		EXPECT_EQ(HashText(), strHash + "\n0x1505\n");
		for (int i = 0; i < 2; i++)
		{
			Add(oCache, VERTEX_KEYS[i]);
			Add(oCache, PIXEL_KEYS[i]);
		}
		EXPECT_TRUE(m_oFolder.Has("1_2_-1_-1_-1_0.ps"));
		EXPECT_TRUE(m_oFolder.Has("0_-1_-1_-1_-1_65.ps"));
		EXPECT_TRUE(m_oFolder.Has("65536_0_131072.vs"));
		EXPECT_TRUE(m_oFolder.Has("0_0_0.vs"));
	}
	{
		TShaderCache oCache;
		Initialise(oCache, "");
		EXPECT_EQ(s_iVertexCompiles + s_iPixelCompiles, 0);
		// Layouts are not stored in the files, so each loaded vertex program still needs one call
		// of the layout callback.
		EXPECT_EQ(s_iLayouts, 2) << "layouts are made for loaded vertex programs";
		EXPECT_EQ(oCache.GetNumVertexShaders(), 2);
		EXPECT_EQ(oCache.GetNumPixelShaders(), 2);
		for (int i = 0; i < 2; i++)
			EXPECT_TRUE(HasBoth(oCache, VERTEX_KEYS[i], PIXEL_KEYS[i])) << i;
		EXPECT_EQ(Varen::TFileManager::GetSingleton()->FindFileSystem(TShaderCache::LISTING_FILE_SYSTEM_NAME), nullptr)
		    << "the listing file system is gone again";
	}
	{
		// One character more in the pixel source: every file present is built again.
		TShaderCache oCache;
		Initialise(oCache, "!");
		// Vertex programs are rebuilt too, although only the pixel source changed: one differing
		// hash makes all the files stale.
		EXPECT_EQ(s_iVertexCompiles, 2);
		EXPECT_EQ(s_iPixelCompiles, 2);
		EXPECT_EQ(HashText(), strHash + "\n0x" + [] {
			char szHex[16];
			std::snprintf(szHex, sizeof(szHex), "%x", TShaderCache::HashSource("!"));
			return std::string(szHex);
		}() + "\n");
		for (int i = 0; i < 2; i++)
			EXPECT_TRUE(HasBoth(oCache, VERTEX_KEYS[i], PIXEL_KEYS[i])) << i;
		// The rebuilt programs replace the files of the same key, so the counts stay at 2.
		EXPECT_EQ(m_oFolder.CountFiles(".vs"), 2);
		EXPECT_EQ(m_oFolder.CountFiles(".ps"), 2);
	}
}

TEST_F(ShaderCache, FirstEntryOfAKeyStaysAndDeleteAllEmptiesTheFolder)
{
	TShaderCache oCache;
	Initialise(oCache, "");
	Add(oCache, PIXEL_KEYS[0]);
	ID3D11PixelShader* pFirst = nullptr;
	ASSERT_TRUE(oCache.FindPixelShader(PIXEL_KEYS[0], &pFirst));
	// Brings a second shader object for a key already present. The lookup must still return the
	// first, so pointers handed out earlier stay the current ones.
	Add(oCache, PIXEL_KEYS[0]);
	ID3D11PixelShader* pAgain = nullptr;
	ASSERT_TRUE(oCache.FindPixelShader(PIXEL_KEYS[0], &pAgain));
	EXPECT_EQ(pAgain, pFirst);
	EXPECT_FALSE(oCache.FindPixelShader(PIXEL_KEYS[1], &pAgain));

	// Needs only the path, not a cache object, and removes the hash file along with the programs.
	TShaderCache::DeleteAll(m_oFolder.Path().c_str());
	EXPECT_EQ(m_oFolder.CountFiles(".ps"), 0);
	EXPECT_FALSE(m_oFolder.Has("hash.txt"));
}

} // namespace
