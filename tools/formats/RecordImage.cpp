/*
 * Grows a byte buffer while keeping two side lists: the offsets of words that are pointers, and
 * named symbols. Appending returns the offset where the new data starts, which callers use later
 * to patch words or name records. Pointer words hold plain section offsets until the image is
 * handed to a VRBBuilder, where each listed word becomes a relocation within its own section.
 */
#include "tools/formats/RecordImage.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "tools/formats/VRBBuilder.h"

namespace VarenFormats {

uint32_t RecordImage::Append(const void* a_pData, size_t a_uiSize)
{
	uint32_t uiOffset = Size();
	const uint8_t* pBytes = static_cast<const uint8_t*>(a_pData);
	m_vecData.insert(m_vecData.end(), pBytes, pBytes + a_uiSize);
	return uiOffset;
}

uint32_t RecordImage::AppendZeros(size_t a_uiSize)
{
	uint32_t uiOffset = Size();
	m_vecData.resize(m_vecData.size() + a_uiSize, 0);
	return uiOffset;
}

uint32_t RecordImage::AppendPointer(uint32_t a_uiTarget)
{
	// The word must exist before PatchPointer can fill it, since patching checks the bounds.
	uint32_t uiOffset = AppendWord(0);
	PatchPointer(uiOffset, a_uiTarget);
	return uiOffset;
}

uint32_t RecordImage::AppendText(const std::string& a_strText)
{
	return Append(a_strText.c_str(), a_strText.size() + 1);
}

uint32_t RecordImage::AppendText16(const std::u16string& a_strText)
{
	Align(2);
	return Append(a_strText.c_str(), (a_strText.size() + 1) * sizeof(char16_t));
}

void RecordImage::Align(uint32_t a_uiAlignment)
{
	while (Size() % a_uiAlignment != 0) m_vecData.push_back(0);
}

void RecordImage::PatchWord(uint32_t a_uiOffset, uint32_t a_uiValue)
{
	// The sum is made in size_t so that an offset near the 32-bit limit cannot wrap round and pass
	// the check.
	if (size_t(a_uiOffset) + 4 > m_vecData.size()) throw std::out_of_range("RecordImage::PatchWord");
	std::memcpy(&m_vecData[a_uiOffset], &a_uiValue, 4);
}

void RecordImage::PatchFloat(uint32_t a_uiOffset, float a_fValue)
{
	uint32_t uiWord;
	std::memcpy(&uiWord, &a_fValue, 4);
	PatchWord(a_uiOffset, uiWord);
}

void RecordImage::PatchPointer(uint32_t a_uiOffset, uint32_t a_uiTarget)
{
	// An offset is listed at most once, so patching the same pointer again changes its target
	// without adding a second relocation. A target of 0 is a real pointer to the section's start:
	// its word is 0 like a null one, but it stays listed.
	auto it = std::find(m_vecPointers.begin(), m_vecPointers.end(), a_uiOffset);
	if (a_uiTarget == NULL_TARGET) {
		PatchWord(a_uiOffset, 0);
		if (it != m_vecPointers.end()) m_vecPointers.erase(it);
		return;
	}
	// The word is written first: if the offset is out of range this throws and the pointer list is
	// left as it was.
	PatchWord(a_uiOffset, a_uiTarget);
	if (it == m_vecPointers.end()) m_vecPointers.push_back(a_uiOffset);
}

uint32_t RecordImage::ReadWord(uint32_t a_uiOffset) const
{
	if (size_t(a_uiOffset) + 4 > m_vecData.size()) throw std::out_of_range("RecordImage::ReadWord");
	uint32_t uiWord;
	std::memcpy(&uiWord, &m_vecData[a_uiOffset], 4);
	return uiWord;
}

int RecordImage::AddSectionTo(VRBBuilder& a_rVRB) const
{
	const int iSection = a_rVRB.AddSection(16);
	// A section of no bytes is not a section the reader accepts.
	if (m_vecData.empty()) a_rVRB.AppendZeros(iSection, 4);
	else a_rVRB.Append(iSection, m_vecData.data(), m_vecData.size());
	// The target is read back from the data, so the last patched value counts. ReadWord throws if
	// a listed word no longer lies within the data.
	for (uint32_t uiOffset : m_vecPointers) a_rVRB.Pointer(iSection, uiOffset, iSection, ReadWord(uiOffset));
	for (const auto& rSymbol : m_vecSymbols) a_rVRB.Symbol(rSymbol.first, iSection, rSymbol.second);
	return iSection;
}

std::vector<uint8_t> RecordImage::ToVRB() const
{
	VRBBuilder oVRB;
	AddSectionTo(oVRB);
	return oVRB.Finish();
}

} // namespace VarenFormats
