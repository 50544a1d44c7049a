#pragma once
// Texture and material records in asset containers, for tests: a small DDS writer, a builder
// that lays "ttex" and "tmat" records out in one section, and a fixture with the headless
// renderer, a file manager whose game folder is a temporary folder, and the texture and
// material managers.

#include <gtest/gtest.h>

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
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tools/formats/VRBBuilder.h"

namespace VarenTest {

// A DDS file with the legacy header and one level: 32-bit RGBA pixels (R in the lowest byte),
// or BC1 blocks (8 bytes per 4 x 4 pixels).
inline std::vector<uint8_t> MakeDDS(uint32_t a_uiWidth, uint32_t a_uiHeight, bool a_bBC1, const void* a_pData,
                                    size_t a_uiSize)
{
	uint32_t aHeader[32] = {};
	aHeader[0] = 0x20534444; // "DDS "
	aHeader[1] = 124;
	aHeader[2] = 0x1 | 0x2 | 0x4 | 0x1000; // caps, height, width, pixel format
	aHeader[3] = a_uiHeight;
	aHeader[4] = a_uiWidth;
	aHeader[7] = 1;
	aHeader[19] = 32; // pixel format size
	if (a_bBC1)
	{
		aHeader[20] = 0x4;
		aHeader[21] = 0x31545844; // "DXT1"
	}
	else
	{
		aHeader[20] = 0x40 | 0x1;
		aHeader[22] = 32;
		aHeader[23] = 0x000000FF;
		aHeader[24] = 0x0000FF00;
		aHeader[25] = 0x00FF0000;
		aHeader[26] = 0xFF000000;
	}
	aHeader[27] = 0x1000;
	std::vector<uint8_t> vecFile(sizeof(aHeader));
	memcpy(vecFile.data(), aHeader, sizeof(aHeader));
	const uint8_t* pData = static_cast<const uint8_t*>(a_pData);
	vecFile.insert(vecFile.end(), pData, pData + a_uiSize);
	return vecFile;
}

// A 2 x 2 RGBA8 DDS of one colour.
inline std::vector<uint8_t> MakeSolidDDS(uint32_t a_uiColour)
{
	const uint32_t aPixels[4] = {a_uiColour, a_uiColour, a_uiColour, a_uiColour};
	return MakeDDS(2, 2, false, aPixels, sizeof(aPixels));
}

// Records in section 0 of a container, strings and images beside them.
class RecordBuilder
{
public:
	RecordBuilder() : m_iSection(m_oBuilder.AddSection()) {}

	// Returns the record's offset. Texture records wrap both ways with the trilinear filter.
	uint32_t Texture(const std::string& a_strName, const std::vector<uint8_t>& a_vecImage, uint32_t a_uiWidth = 2,
	                 uint32_t a_uiHeight = 2, uint32_t a_uiFormat = 28, uint8_t a_uiFlags = 0)
	{
		Align();
		const uint32_t uiRecord = m_oBuilder.AppendZeros(m_iSection, 48);
		const uint32_t uiName = String(a_strName);
		Align();
		const uint32_t aInfo[6] = {a_uiWidth, a_uiHeight, 1, 0, a_uiFormat, 0};
		const uint32_t uiInfo = m_oBuilder.Append(m_iSection, aInfo, sizeof(aInfo));
		const uint32_t uiData = m_oBuilder.Append(m_iSection, a_vecImage.data(), a_vecImage.size());
		m_oBuilder.Pointer(m_iSection, uiRecord + 4, m_iSection, uiName);
		m_oBuilder.Pointer(m_iSection, uiRecord + 8, m_iSection, uiInfo);
		m_oBuilder.PatchWord(m_iSection, uiRecord + 12, uint32_t(a_vecImage.size()));
		m_oBuilder.Pointer(m_iSection, uiRecord + 16, m_iSection, uiData);
		m_oBuilder.PatchWord(m_iSection, uiRecord + 28, a_uiFlags);
		m_oBuilder.PatchWord(m_iSection, uiRecord + 32, 1);
		m_oBuilder.PatchWord(m_iSection, uiRecord + 36, 1);
		m_oBuilder.PatchWord(m_iSection, uiRecord + 40, 21);
		m_oBuilder.Symbol("ttex_" + a_strName, m_iSection, uiRecord);
		Align();
		return uiRecord;
	}

	// One texture entry per name in a_vecTextures and one pass per name in a_vecPasses.
	uint32_t Material(const std::string& a_strSymbol, const std::string& a_strName,
	                  const std::vector<std::string>& a_vecTextures, const std::vector<std::string>& a_vecPasses)
	{
		Align();
		const uint32_t uiRecord = m_oBuilder.AppendZeros(m_iSection, 52);
		m_oBuilder.Pointer(m_iSection, uiRecord + 12, m_iSection, String(a_strName));
		m_oBuilder.PatchWord(m_iSection, uiRecord + 16, uint32_t(a_vecTextures.size()));
		m_oBuilder.PatchWord(m_iSection, uiRecord + 36, uint32_t(a_vecPasses.size()));
		if (!a_vecTextures.empty())
			m_oBuilder.Pointer(m_iSection, uiRecord + 20, m_iSection, References(a_vecTextures));
		if (!a_vecPasses.empty())
		{
			const uint32_t uiRefs = References(a_vecPasses);
			const uint32_t uiPasses = m_oBuilder.AppendZeros(m_iSection, 44 * a_vecPasses.size());
			for (size_t i = 0; i < a_vecPasses.size(); i++)
			{
				m_oBuilder.PatchWord(m_iSection, uint32_t(uiPasses + 44 * i + 4), uint32_t(i + 1));
				m_oBuilder.Pointer(m_iSection, uint32_t(uiPasses + 44 * i + 12), m_iSection, uint32_t(uiRefs + 8 * i));
			}
			m_oBuilder.Pointer(m_iSection, uiRecord + 32, m_iSection, uiPasses);
		}
		m_oBuilder.Symbol(a_strSymbol, m_iSection, uiRecord);
		return uiRecord;
	}

	void Patch(uint32_t a_uiOffset, uint32_t a_uiValue) { m_oBuilder.PatchWord(m_iSection, a_uiOffset, a_uiValue); }
	uint32_t Size() { return m_oBuilder.AppendZeros(m_iSection, 0); }
	std::vector<uint8_t> Finish() const { return m_oBuilder.Finish(); }

private:
	uint32_t String(const std::string& a_strText)
	{
		return m_oBuilder.Append(m_iSection, a_strText.c_str(), a_strText.size() + 1);
	}

	// Texture entries or references: texture pointer 0, name pointer.
	uint32_t References(const std::vector<std::string>& a_vecNames)
	{
		Align();
		const uint32_t uiRefs = m_oBuilder.AppendZeros(m_iSection, 8 * a_vecNames.size());
		for (size_t i = 0; i < a_vecNames.size(); i++)
			m_oBuilder.Pointer(m_iSection, uint32_t(uiRefs + 8 * i + 4), m_iSection, String(a_vecNames[i]));
		Align();
		return uiRefs;
	}

	void Align()
	{
		const uint32_t uiSize = m_oBuilder.AppendZeros(m_iSection, 0);
		if (uiSize % 4) m_oBuilder.AppendZeros(m_iSection, 4 - uiSize % 4);
	}

	VarenFormats::VRBBuilder m_oBuilder;
	int m_iSection;
};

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
