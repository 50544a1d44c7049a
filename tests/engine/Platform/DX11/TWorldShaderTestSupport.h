#pragma once
// World-shader test helpers: 52-byte world vertices for a full-target quad, solid textures,
// a cache folder of the test process's own, and a fixture holding a created world shader.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/File/TFileManager.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/support/TempFileName.h"

namespace VarenTest {

struct WorldVertex
{
	float x, y, z;
	float nx, ny, nz;
	float r, g, b;
	float u0, v0;
	float u1, v1;
};
static_assert(sizeof(WorldVertex) == 52);

// Two triangles covering the clip-space rectangle (a_fX0, a_fY0) .. (a_fX1, a_fY1) at depth a_fZ,
// vertex colour white; clockwise on screen unless a_bCounterClockwise.
inline void MakeWorldRect(WorldVertex* a_pVertices, float a_fX0, float a_fY0, float a_fX1, float a_fY1, float a_fZ,
                          bool a_bCounterClockwise)
{
	const float aClockwise[6][2] = {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}};
	const float aCounterClockwise[6][2] = {{0, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}};
	const float(*aCorners)[2] = a_bCounterClockwise ? aCounterClockwise : aClockwise;
	for (int i = 0; i < 6; i++)
	{
		const float x = a_fX0 + aCorners[i][0] * (a_fX1 - a_fX0);
		const float y = a_fY0 + aCorners[i][1] * (a_fY1 - a_fY0);
		a_pVertices[i] = {x, y, a_fZ, 0, 0, 1, 1, 1, 1, (x + 1) / 2, (1 - y) / 2, (x + 1) / 2, (1 - y) / 2};
	}
}

// The rectangle covering the whole target, vertex colour (r, g, b).
inline void MakeWorldQuad(WorldVertex* a_pVertices, float a_fZ, float a_fR = 1.0f, float a_fG = 1.0f, float a_fB = 1.0f,
                          bool a_bCounterClockwise = false)
{
	MakeWorldRect(a_pVertices, -1, -1, 1, 1, a_fZ, a_bCounterClockwise);
	for (int i = 0; i < 6; i++)
	{
		a_pVertices[i].r = a_fR;
		a_pVertices[i].g = a_fG;
		a_pVertices[i].b = a_fB;
	}
}

// A 2 x 2 texture of one RGBA colour (R in the lowest byte).
inline D3D11::ID3D11ShaderResourceView* SolidTexture(Varen::TRenderDX11* a_pRender, TUINT32 a_uiColour)
{
	const TUINT32 aPixels[4] = {a_uiColour, a_uiColour, a_uiColour, a_uiColour};
	return a_pRender->CreateTexture(2, 2, D3D11::DXGI_FORMAT_R8G8B8A8_UNORM, aPixels, 0, D3D11::D3D11_USAGE_DEFAULT, 0, 1);
}

// An empty folder of this process, removed with the object.
class TempFolder
{
public:
	explicit TempFolder(const char* a_szName) : m_strPath(UniqueTempFileName(a_szName))
	{
		std::filesystem::remove_all(m_strPath);
	}
	~TempFolder() { std::filesystem::remove_all(m_strPath); }

	const std::string& Path() const { return m_strPath; }
	std::string File(const char* a_szName) const { return m_strPath + "/" + a_szName; }
	bool Has(const char* a_szName) const { return std::filesystem::exists(File(a_szName)); }
	int CountFiles(const char* a_szExtension) const
	{
		int iCount = 0;
		if (!std::filesystem::exists(m_strPath)) return 0;
		for (const auto& rEntry : std::filesystem::directory_iterator(m_strPath))
			iCount += rEntry.path().extension() == a_szExtension;
		return iCount;
	}

private:
	std::string m_strPath;
};

// The render fixture with a file manager (unless one exists), order-table static data for
// a_uiPackets packets, a current 3D render context of the given size, a texture manager and a
// created world shader caching into a TempFolder of a_szCacheName. Runtime textures listed in
// m_vecTextures are destroyed with the texture manager.
class WorldShaderTest : public RenderFixture
{
protected:
	WorldShaderTest(TUINT32 a_uiPackets, float a_fWidth, float a_fHeight, const char* a_szCacheName)
	    : m_oCache(a_szCacheName), m_uiPackets(a_uiPackets), m_fWidth(a_fWidth), m_fHeight(a_fHeight)
	{
	}

	void SetUp() override
	{
		RenderFixture::SetUp();
		if (!Varen::TFileManager::IsSingletonCreated())
		{
			Varen::TFileManager::Create();
			m_bOwnFileManager = true;
		}
		ASSERT_TRUE(Varen::TOrderTable::CreateStaticData(256, m_uiPackets));
		m_pContext3D = new Varen::TRenderContextDX11(m_pRender, m_pRender->GetParamTable(), m_fWidth, m_fHeight);
		m_pRender->SetCurrentRenderContext(m_pContext3D);
		m_pTextures = new Varen::TTextureManager();
		Varen::TWorldShaderHAL::SetCacheFolder(m_oCache.Path().c_str());
		m_pShader = new Varen::TWorldShaderHAL();
		ASSERT_TRUE(m_pShader->Create());
	}

	void TearDown() override
	{
		m_pShader->OnDestroy();
		delete m_pShader;
		Varen::TWorldShaderHAL::SetCacheFolder(Varen::TWorldShaderHAL::CACHE_FOLDER);
		for (Varen::TTexture* pTexture : m_vecTextures)
		{
			pTexture->GetInfo()->ReleaseView();
			m_pTextures->DestroyRuntimeTexture(pTexture);
		}
		delete m_pTextures;
		Varen::TOrderTable::DestroyStaticData();
		m_pRender->SetCurrentRenderContext(nullptr);
		delete m_pContext3D;
		if (m_bOwnFileManager) Varen::TFileManager::Destroy();
		RenderFixture::TearDown();
	}

	TempFolder m_oCache;
	bool m_bOwnFileManager = false;
	Varen::TRenderContextDX11* m_pContext3D = nullptr;
	Varen::TTextureManager* m_pTextures = nullptr;
	Varen::TWorldShaderHAL* m_pShader = nullptr;
	std::vector<Varen::TTexture*> m_vecTextures;

private:
	TUINT32 m_uiPackets;
	float m_fWidth;
	float m_fHeight;
};

} // namespace VarenTest
