#pragma once
// Texture and material records in asset containers, for tests and fuzz seeds: a small DDS
// writer and a builder that lays "ttex" and "tmat" records out in one section.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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
	// a_uiFlags: the section's flags.
	explicit RecordBuilder(uint32_t a_uiFlags = 0) : m_iSection(m_oBuilder.AddSection(0, a_uiFlags)) {}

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
	// One more symbol, for records laid over others.
	void Symbol(const std::string& a_strName, uint32_t a_uiOffset) { m_oBuilder.Symbol(a_strName, m_iSection, a_uiOffset); }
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

} // namespace VarenTest
