#pragma once
// A fixture for texture and material records (RecordBuilder) with the headless renderer, a file
// manager whose game folder is a temporary folder, and the texture and material managers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/File/TAssetInit.h"
#include "engine/File/TFileManager.h"
#include "engine/File/TVRB.h"
#include "engine/Platform/DX11/TMaterialManager.h"
#include "engine/Platform/DX11/TMaterialRecord.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Varen/TErrorTable.h"
#include "platform/win32/Win32Debug.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/engine/Platform/DX11/RecordBuilder.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"

namespace VarenTest {

class TextureFixture : public RenderFixture
{
protected:
	void SetUp() override
	{
		RenderFixture::SetUp();
		std::string strTemplate = (std::filesystem::temp_directory_path() / "varentex.XXXXXX").string();
		ASSERT_NE(mkdtemp(strTemplate.data()), nullptr);
		m_strRoot = strTemplate;
		m_strSavedCommandLine = Win32::GetCommandLineA();
		const char* apArgs[] = {"test", "-gamedir", m_strRoot.c_str()};
		Win32::SetCommandLine(3, apArgs);
		ASSERT_TRUE(Varen::TFileManager::Create());
		m_pFiles = new VarenFormatsTest::MemoryFiles();
		if (!Varen::TErrorTable::IsSingletonCreated())
		{
			Varen::TErrorTable::CreateSingleton(4096, 64);
			m_bOwnErrorTable = true;
		}
		m_pTextures = new Varen::TTextureManager();
		// The renderer's.
		m_pMaterials = Varen::TMaterialManager::GetSingleton();
		ASSERT_NE(m_pMaterials, nullptr);
	}

	void TearDown() override
	{
		// Records of every container leave the managers before any container closes.
		for (Varen::TVRB* pVRB : m_vecContainers)
			Varen::TAssetInit::DeinitAssets(pVRB);
		for (Varen::TVRB* pVRB : m_vecContainers)
			delete pVRB;
		delete m_pTextures;
		if (m_bOwnErrorTable) Varen::TErrorTable::DestroySingleton();
		delete m_pFiles;
		Varen::TFileManager::Destroy();
		const char* apArgs[] = {m_strSavedCommandLine.c_str()};
		Win32::SetCommandLine(1, apArgs);
		std::filesystem::remove_all(m_strRoot);
		RenderFixture::TearDown();
	}

	// Loads a container (it stays loaded until the test ends); null when the load fails.
	Varen::TVRB* Load(const RecordBuilder& a_rBuilder)
	{
		m_vecFiles.push_back(a_rBuilder.Finish());
		Varen::TVRB* pVRB = new Varen::TVRB();
		UseArena(*pVRB);
		m_vecContainers.push_back(pVRB);
		return pVRB->LoadFromFile(m_pFiles->System().Wrap(m_vecFiles.back())) == Varen::TVRB::ERROR_OK ? pVRB : nullptr;
	}

	// Takes a container's records out of the managers and closes it before the test ends.
	void Unload(Varen::TVRB* a_pVRB)
	{
		Varen::TAssetInit::DeinitAssets(a_pVRB);
		m_vecContainers.erase(std::find(m_vecContainers.begin(), m_vecContainers.end(), a_pVRB));
		delete a_pVRB;
	}

	void WriteOverride(const std::string& a_strFile, const std::vector<uint8_t>& a_vecBytes)
	{
		std::filesystem::path oPath = std::filesystem::path(m_strRoot) / "Data" / "TextureOverride" / a_strFile;
		std::filesystem::create_directories(oPath.parent_path());
		FILE* pFile = fopen(oPath.c_str(), "wb");
		ASSERT_NE(pFile, nullptr);
		fwrite(a_vecBytes.data(), 1, a_vecBytes.size(), pFile);
		fclose(pFile);
	}

	template <class T>
	static T* Record(Varen::TVRB* a_pVRB, const char* a_szSymbol)
	{
		return static_cast<T*>(a_pVRB->GetSymbol(a_szSymbol));
	}

	// The first texel of a texture's top level, R in the lowest byte.
	uint32_t FirstTexel(Varen::TTexture* a_pTexture)
	{
		const std::vector<TUINT8> vecBytes = ReadLevel(a_pTexture->GetView(), 0);
		uint32_t uiTexel = 0;
		if (vecBytes.size() >= 4) memcpy(&uiTexel, vecBytes.data(), 4);
		return uiTexel;
	}

	std::string m_strRoot;
	std::string m_strSavedCommandLine;
	VarenFormatsTest::MemoryFiles* m_pFiles = nullptr;
	bool m_bOwnErrorTable = false;
	Varen::TTextureManager* m_pTextures = nullptr;
	Varen::TMaterialManager* m_pMaterials = nullptr;
	std::vector<std::vector<uint8_t>> m_vecFiles;
	std::vector<Varen::TVRB*> m_vecContainers;
};

} // namespace VarenTest
