/*
 * Collects sections, relocations and symbols, and turns them into the hunks of a "VRBF" file. A
 * section has to be added first, since its index addresses it in later calls, and the offsets
 * returned by the append methods are what pointers and symbols are given. The hunk methods are
 * const and build their bytes from the collected state when called, so finishing does not use the
 * builder up. WriteHunks picks the header form and the plain or compressed contents, and a
 * VSFBuilder adds the tags, sizes and padding.
 */
#include "tools/formats/VRBBuilder.h"

#include <cstring>
#include <stdexcept>

#include "tools/formats/VSFBuilder.h"
#include "tools/formats/ZapkCompressor.h"

namespace VarenFormats {

namespace {

// Shifts put the low byte first whatever the host's byte order; Put32 builds on this with the low
// half first.
void Put16(std::vector<uint8_t>& a_rOut, uint16_t a_uiValue)
{
	a_rOut.push_back(uint8_t(a_uiValue));
	a_rOut.push_back(uint8_t(a_uiValue >> 8));
}

void Put32(std::vector<uint8_t>& a_rOut, uint32_t a_uiValue)
{
	Put16(a_rOut, uint16_t(a_uiValue));
	Put16(a_rOut, uint16_t(a_uiValue >> 16));
}

} // namespace

VRBBuilder::VRBBuilder()
	: m_eHeaderForm(HeaderForm::Hdrx), m_uiVersion(VERSION_OWN_TARGETS), m_bCompressed(false)
{
}

int VRBBuilder::AddSection(uint16_t a_uiAlignment, uint32_t a_uiFlags)
{
	m_vecSections.push_back({a_uiAlignment, a_uiFlags, {}});
	return int(m_vecSections.size()) - 1;
}

// The offset is the section's size before the insertion. A bad section index throws from at().
uint32_t VRBBuilder::Append(int a_iSection, const void* a_pData, size_t a_uiSize)
{
	std::vector<uint8_t>& rData = m_vecSections.at(a_iSection).m_vecData;
	uint32_t uiOffset = uint32_t(rData.size());
	const uint8_t* pBytes = static_cast<const uint8_t*>(a_pData);
	rData.insert(rData.end(), pBytes, pBytes + a_uiSize);
	return uiOffset;
}

// A size of 0 changes nothing and returns the section's current end, which AppendImage in the
// world model writer uses to learn where it stands.
uint32_t VRBBuilder::AppendZeros(int a_iSection, size_t a_uiSize)
{
	std::vector<uint8_t>& rData = m_vecSections.at(a_iSection).m_vecData;
	uint32_t uiOffset = uint32_t(rData.size());
	rData.resize(rData.size() + a_uiSize, 0);
	return uiOffset;
}

void VRBBuilder::PatchWord(int a_iSection, uint32_t a_uiOffset, uint32_t a_uiValue)
{
	std::vector<uint8_t>& rData = m_vecSections.at(a_iSection).m_vecData;
	// Widened before adding: in 32 bits, offset 0xFFFFFFFE plus 4 would wrap to 2 and pass the
	// check.
	if (size_t(a_uiOffset) + 4 > rData.size()) throw std::out_of_range("VRBBuilder::PatchWord");
	memcpy(rData.data() + a_uiOffset, &a_uiValue, 4);
}

// The word is patched first, so an offset outside the section throws before a relocation is
// listed. The target offset is not checked, so it may name data that is appended later.
void VRBBuilder::Pointer(int a_iSection, uint32_t a_uiOffset, int a_iTargetSection, uint32_t a_uiTargetOffset)
{
	PatchWord(a_iSection, a_uiOffset, a_uiTargetOffset);
	Relocation(a_iSection, a_iTargetSection, a_uiOffset);
}

void VRBBuilder::Relocation(int a_iSection, int a_iTargetSection, uint32_t a_uiOffset)
{
	m_vecRelocations.push_back({int16_t(a_iSection), int16_t(a_iTargetSection), a_uiOffset});
}

uint16_t VRBBuilder::Hash(const std::string& a_strName)
{
	// For "AB": 65, then 65 * 31 + 66 = 2081. The int8_t cast makes bytes above 127 negative even
	// where char is unsigned, and the unsigned wrap does no harm because 65536 divides 2^32.
	uint32_t uiHash = 0;
	for (char c : a_strName)
		uiHash = (uiHash * 31 + uint32_t(int32_t(int8_t(c)))) % 65536;
	return uint16_t(uiHash);
}

void VRBBuilder::Symbol(const std::string& a_strName, int a_iSection, uint32_t a_uiOffset)
{
	// The name's offset is stored in an int16_t, so the limit is on where a name starts, not on
	// where it ends.
	if (m_strNames.size() > size_t(INT16_MAX)) throw std::length_error("VRBBuilder: name area beyond 32767 bytes");
	// Must come before the name is appended, while the area's size is still this name's offset:
	// after "ab" and its terminator the next name starts at 3.
	m_vecSymbols.push_back({int16_t(a_iSection), int16_t(m_strNames.size()), Hash(a_strName), a_uiOffset});
	m_strNames += a_strName;
	m_strNames.push_back('\0');
}

std::vector<uint8_t> VRBBuilder::HeadData() const
{
	std::vector<uint8_t> vecOut;
	Put32(vecOut, uint32_t(m_vecSections.size()));
	for (const SectionEntry& rSection : m_vecSections) {
		Put16(vecOut, 0);
		Put16(vecOut, rSection.m_uiAlignment);
		// The uncompressed size, also when the contents go out as "SECC".
		Put32(vecOut, uint32_t(rSection.m_vecData.size()));
		Put32(vecOut, 0);
	}
	return vecOut;
}

std::vector<uint8_t> VRBBuilder::HdrxData() const
{
	std::vector<uint8_t> vecOut;
	Put32(vecOut, m_uiVersion);
	Put32(vecOut, uint32_t(m_vecSections.size()));
	for (const SectionEntry& rSection : m_vecSections) {
		Put16(vecOut, 0);
		Put16(vecOut, rSection.m_uiAlignment);
		Put32(vecOut, uint32_t(rSection.m_vecData.size()));
		Put32(vecOut, 0);
		Put32(vecOut, rSection.m_uiFlags);
	}
	return vecOut;
}

std::vector<uint8_t> VRBBuilder::SectData() const
{
	std::vector<uint8_t> vecOut;
	for (const SectionEntry& rSection : m_vecSections)
		vecOut.insert(vecOut.end(), rSection.m_vecData.begin(), rSection.m_vecData.end());
	return vecOut;
}

std::vector<uint8_t> VRBBuilder::SeccData() const
{
	std::vector<uint8_t> vecOut;
	// One block per section, in the header's order, since nothing here records where a block
	// starts.
	for (const SectionEntry& rSection : m_vecSections) {
		std::vector<uint8_t> vecBlock = Zapk::CompressBlock(rSection.m_vecData);
		vecOut.insert(vecOut.end(), vecBlock.begin(), vecBlock.end());
	}
	return vecOut;
}

std::vector<uint8_t> VRBBuilder::RelcData() const
{
	std::vector<uint8_t> vecOut;
	Put32(vecOut, uint32_t(m_vecRelocations.size()));
	for (const RelocationEntry& rEntry : m_vecRelocations) {
		Put16(vecOut, uint16_t(rEntry.m_iSection));
		Put16(vecOut, uint16_t(rEntry.m_iTargetSection));
		Put32(vecOut, rEntry.m_uiOffset);
	}
	return vecOut;
}

std::vector<uint8_t> VRBBuilder::SymbData() const
{
	std::vector<uint8_t> vecOut;
	Put32(vecOut, uint32_t(m_vecSymbols.size()));
	for (const SymbolEntry& rSymbol : m_vecSymbols) {
		Put16(vecOut, uint16_t(rSymbol.m_iSection));
		Put16(vecOut, uint16_t(rSymbol.m_iNameOffset));
		Put16(vecOut, 0);
		Put16(vecOut, rSymbol.m_uiHash);
		Put32(vecOut, rSymbol.m_uiOffset);
	}
	// Name offsets count from here, not from the start of the hunk: with two symbols the area
	// begins at 4 + 2 * 12 = 28.
	vecOut.insert(vecOut.end(), m_strNames.begin(), m_strNames.end());
	return vecOut;
}

void VRBBuilder::WriteHunks(VSFBuilder& a_rFile) const
{
	if (m_eHeaderForm == HeaderForm::Head)
		a_rFile.Hunk("HEAD", HeadData());
	else
		a_rFile.Hunk("HDRX", HdrxData());
	if (m_bCompressed)
		a_rFile.Hunk("SECC", SeccData());
	else
		a_rFile.Hunk("SECT", SectData());
	// The header and contents hunks are written even without sections; these two are left out when
	// they would be empty.
	if (!m_vecRelocations.empty())
		a_rFile.Hunk("RELC", RelcData());
	if (!m_vecSymbols.empty())
		a_rFile.Hunk("SYMB", SymbData());
}

std::vector<uint8_t> VRBBuilder::Finish() const
{
	VSFBuilder oFile("VRBF");
	WriteHunks(oFile);
	return oFile.Finish();
}

} // namespace VarenFormats
