/*
 * Checks that shaders can be created from compiled code on disk, and that files giving no shader
 * are reported. The fixture adds a file manager and a temporary folder to the render fixture;
 * helpers compile source, write the bytes into that folder and return the name the engine loads it
 * by. One test draws with shaders that made this round trip, the other feeds in bad files and
 * checks the result, the output pointer and the assertion raised.
 */
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/File/TFileManager.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/support/AssertCapture.h"

using namespace D3D11;

namespace VarenTest {
namespace {

// Passes the position through with w = 1 and ignores colour and uv, so vertices land exactly at
// the coordinates a test gives.
const char* const s_szVertexSource = R"(
struct VSIn { float3 pos : POSITION; float4 col : COLOR; float2 uv : TEXCOORD0; };
float4 main(VSIn i) : SV_POSITION { return float4(i.pos, 1.0); }
)";

// Returns green whatever the vertex colour, so a draw with red vertices reveals whether this
// shader ran.
const char* const s_szPixelSource = "float4 main() : SV_TARGET { return float4(0, 1, 0, 1); }";

// The renderer with a file manager and a temporary folder that is removed afterwards.
class TRenderDX11ShaderFile : public RenderFixture
{
protected:
	void SetUp() override
	{
		RenderFixture::SetUp();
		std::string strTemplate = (std::filesystem::temp_directory_path() / "varenshader.XXXXXX").string();
		// mkdtemp replaces the X characters in place, so it needs the string's writable buffer;
		// the real folder name is in strTemplate only after the call.
		ASSERT_NE(mkdtemp(strTemplate.data()), nullptr);
		m_strRoot = strTemplate;
		ASSERT_TRUE(Varen::TFileManager::Create());
	}

	void TearDown() override
	{
		// The file manager goes before the folder it read from, and the base fixture goes last,
		// the reverse of SetUp.
		Varen::TFileManager::Destroy();
		std::filesystem::remove_all(m_strRoot);
		RenderFixture::TearDown();
	}

	// Writes the bytes to a file of the folder and gives its engine name.
	std::string WriteFile(const char* a_szName, const void* a_pData, size_t a_uiSize)
	{
		// The stream is a temporary, so it is flushed and closed at the end of this statement and
		// the file is complete before its name is returned. Binary mode keeps the shader bytes
		// unchanged. A size of 0 still creates the file.
		std::ofstream(m_strRoot + "/" + a_szName, std::ios::binary).write(static_cast<const char*>(a_pData),
		                                                                  std::streamsize(a_uiSize));
		return Name(a_szName);
	}

	std::string WriteCompiled(const char* a_szName, const char* a_szSource, const char* a_szProfile)
	{
		ID3DBlob* pCode = m_pRender->CompileShader(a_szSource, "main", a_szProfile, nullptr);
		// A fatal assertion cannot be used in a function that returns a value, so a failed compile
		// is recorded and the name of an unwritten file is returned.
		EXPECT_NE(pCode, nullptr);
		if (pCode == nullptr) return Name(a_szName);
		std::string strName = WriteFile(a_szName, pCode->GetBufferPointer(), pCode->GetBufferSize());
		pCode->Release();
		return strName;
	}

	// The prefix picks the file system and the rest is the full path, for example
	// "abs:/tmp/<folder>/shader.vso" on a system whose temporary folder is /tmp.
	std::string Name(const char* a_szName) const { return "abs:" + m_strRoot + "/" + a_szName; }

	// Loads a file as either stage; the shader is released at once.
	HRESULT Load(bool a_bPixel, const std::string& a_rName, bool& a_rbGotShader)
	{
		HRESULT hr;
		if (a_bPixel)
		{
			// Starts as a non-null pointer that is not a shader, so a null afterwards proves that
			// the loader cleared it. It must never be released in that state, which is why the
			// release below also requires a successful result.
			ID3D11PixelShader* pShader = reinterpret_cast<ID3D11PixelShader*>(this);
			hr = m_pRender->CreatePixelShaderFromFile(a_rName.c_str(), &pShader);
			a_rbGotShader = pShader != nullptr;
			if (pShader != nullptr && SUCCEEDED(hr)) pShader->Release();
		}
		else
		{
			ID3D11VertexShader* pShader = reinterpret_cast<ID3D11VertexShader*>(this);
			hr = m_pRender->CreateVertexShaderFromFile(a_rName.c_str(), &pShader);
			a_rbGotShader = pShader != nullptr;
			if (pShader != nullptr && SUCCEEDED(hr)) pShader->Release();
		}
		return hr;
	}

	std::string m_strRoot;
};

TEST_F(TRenderDX11ShaderFile, CompiledCodeFromAFileDraws)
{
	const std::string strVertex = WriteCompiled("shader.vso", s_szVertexSource, "vs_4_0");
	const std::string strPixel = WriteCompiled("shader.pso", s_szPixelSource, "ps_4_0");
	ID3D11VertexShader* pVertexShader = nullptr;
	ID3D11PixelShader* pPixelShader = nullptr;
	AssertCapture oCapture;
	ASSERT_EQ(m_pRender->CreateVertexShaderFromFile(strVertex.c_str(), &pVertexShader), S_OK);
	ASSERT_EQ(m_pRender->CreatePixelShaderFromFile(strPixel.c_str(), &pPixelShader), S_OK);
	EXPECT_EQ(oCapture.Count(), 0u);
	m_pContext->VSSetShader(pVertexShader, nullptr, 0);
	m_pContext->PSSetShader(pPixelShader, nullptr, 0);
	Clear({0.0f, 0.0f, 1.0f, 1.0f});
	// The vertices are red and the target blue, so the green expected below can only come from the
	// pixel shader loaded from the file.
	DrawFullScreen(0.5f, {1.0f, 0.0f, 0.0f, 1.0f});
	EXPECT_TRUE(PixelNear(ReadPixel(8, 8), RGBA(0, 255, 0, 255)));
	pVertexShader->Release();
	pPixelShader->Release();
}

TEST_F(TRenderDX11ShaderFile, FilesThatGiveNoShaderAreReported)
{
	const std::string strVertexCode = WriteCompiled("shader.vso", s_szVertexSource, "vs_4_0");
	const std::string strPixelCode = WriteCompiled("shader.pso", s_szPixelSource, "ps_4_0");
	const std::string strSource = WriteFile("shader.hlsl", s_szPixelSource, strlen(s_szPixelSource));
	const std::string strEmpty = WriteFile("empty.pso", "", 0);
	struct Case
	{
		const char* m_szName;
		bool m_bPixel;
		std::string m_strFile;
		// Text of the asserted expression, quotes included, which is why the entries escape them.
		const char* m_szAssertion;
	};
	// The first two names were never written, so loading itself fails. The other files exist and
	// load, so their failure must come from shader creation, even for the file of zero bytes.
	const Case aCases[] = {
	    {"missing vertex file", false, Name("none.vso"), "!\"Couldnt load file\""},
	    {"missing pixel file", true, Name("none.pso"), "!\"Couldnt load file\""},
	    {"source text, not code", true, strSource, "!\"Couldnt Create Pixel Shader\""},
	    {"empty file", true, strEmpty, "!\"Couldnt Create Pixel Shader\""},
	    {"pixel code as a vertex shader", false, strPixelCode, "!\"Couldnt Create Vertex Shader\""},
	    {"vertex code as a pixel shader", true, strVertexCode, "!\"Couldnt Create Pixel Shader\""},
	};
	for (const Case& rCase : aCases)
	{
		SCOPED_TRACE(rCase.m_szName);
		// Made anew for each row, so the count of 1 below covers that row's load alone.
		AssertCapture oCapture;
		bool bGotShader = true;
		EXPECT_TRUE(FAILED(Load(rCase.m_bPixel, rCase.m_strFile, bGotShader)));
		EXPECT_FALSE(bGotShader);
		EXPECT_EQ(oCapture.Count(), 1u);
		EXPECT_TRUE(oCapture.Saw(rCase.m_szAssertion));
	}
}

} // namespace
} // namespace VarenTest
