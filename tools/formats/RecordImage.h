#pragma once
// One section of little-endian records, as a level's data file lays them out: 32-bit words,
// floats, texts, and pointer words that hold offsets into the section until a loader relocates
// them. Named symbols mark records. The image writes itself as an asset container, or hands its
// parts to a test's in-memory container.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace VarenFormats {

class VRBBuilder;

// The bits of a float as the word a record stores.
inline uint32_t FloatWord(float a_fValue)
{
	return std::bit_cast<uint32_t>(a_fValue);
}

class RecordImage
{
public:
	// A pointer to this target is written as a null word, with no relocation.
	static constexpr uint32_t NULL_TARGET = 0xFFFFFFFFu;

	uint32_t Size() const { return uint32_t(m_vecData.size()); }
	uint32_t Append(const void* a_pData, size_t a_uiSize);
	uint32_t AppendZeros(size_t a_uiSize);
	uint32_t AppendWord(uint32_t a_uiValue) { return Append(&a_uiValue, 4); }
	uint32_t AppendFloat(float a_fValue) { return Append(&a_fValue, 4); }
	uint32_t AppendFloats(const float* a_pfValues, size_t a_uiCount) { return Append(a_pfValues, a_uiCount * 4); }
	uint32_t AppendPointer(uint32_t a_uiTarget);
	// The text and its terminator.
	uint32_t AppendText(const std::string& a_strText);
	// The 16-bit text and its terminator, 2-aligned.
	uint32_t AppendText16(const std::u16string& a_strText);
	void Align(uint32_t a_uiAlignment);
	// Drops the bytes from a_uiSize on, pointers and symbols kept: images cut short.
	void Truncate(uint32_t a_uiSize) { m_vecData.resize(a_uiSize); }

	void PatchWord(uint32_t a_uiOffset, uint32_t a_uiValue);
	void PatchFloat(uint32_t a_uiOffset, float a_fValue);
	void PatchPointer(uint32_t a_uiOffset, uint32_t a_uiTarget);
	uint32_t ReadWord(uint32_t a_uiOffset) const;

	void Symbol(const std::string& a_strName, uint32_t a_uiOffset) { m_vecSymbols.emplace_back(a_strName, a_uiOffset); }

	const std::vector<uint8_t>& Data() const { return m_vecData; }
	// Offsets of the words that are pointers.
	const std::vector<uint32_t>& Pointers() const { return m_vecPointers; }
	const std::vector<std::pair<std::string, uint32_t>>& Symbols() const { return m_vecSymbols; }

	// The asset container: one section (16-aligned) with its relocations and symbols.
	std::vector<uint8_t> ToVRB() const;
	// The same section added to another container; returns its index.
	int AddSectionTo(VRBBuilder& a_rVRB) const;

private:
	std::vector<uint8_t> m_vecData;
	std::vector<uint32_t> m_vecPointers;
	std::vector<std::pair<std::string, uint32_t>> m_vecSymbols;
};

} // namespace VarenFormats
