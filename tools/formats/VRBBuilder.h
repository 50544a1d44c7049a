#pragma once
// Builds asset containers ("VRBF" tagged structured files) in memory, for tests and sample data.
//
// Hunks, all words little-endian:
//   "HEAD"  count n, then per section: 2 bytes 0, alignment (16 bits; 0 means 16), size,
//           4 bytes 0. Loads with header version 0.
//   "HDRX"  version, count n, then per section the 12 bytes above and the flags word.
//   "SECT"  every section's bytes, in order, unpadded.
//   "SECC"  one "ZAPK" block per section, in order.
//   "RELC"  count m, then per pointer: its section (16 bits), the target section (16 bits,
//           read only above version 0x10000), the pointer's offset in its section. The
//           pointer word holds an offset into the target; loading adds the target's address.
//   "SYMB"  count n, then per symbol: section (16 bits), name offset into the name area
//           (16 bits), 2 bytes 0, name hash (16 bits), data offset; then the zero-terminated
//           names. hash = (hash * 31 + signed char) mod 65536 over the name.
// The fields the loader does not interpret are written as zero.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace VarenFormats {

class VSFBuilder;

class VRBBuilder
{
public:
	enum class HeaderForm
	{
		Head,
		Hdrx,
	};

	static constexpr uint32_t VERSION_OWN_TARGETS = 0x10001;

	VRBBuilder();

	// Header form and version (the version is written only in "HDRX"), and whether the
	// sections go compressed.
	void SetHeaderForm(HeaderForm a_eForm) { m_eHeaderForm = a_eForm; }
	void SetVersion(uint32_t a_uiVersion) { m_uiVersion = a_uiVersion; }
	void SetCompressed(bool a_bCompressed) { m_bCompressed = a_bCompressed; }

	// Returns the new section's index.
	int AddSection(uint16_t a_uiAlignment = 0, uint32_t a_uiFlags = 0);
	// Appends bytes to a section; returns their offset in it.
	uint32_t Append(int a_iSection, const void* a_pData, size_t a_uiSize);
	uint32_t AppendZeros(int a_iSection, size_t a_uiSize);
	uint32_t AppendWord(int a_iSection, uint32_t a_uiValue) { return Append(a_iSection, &a_uiValue, 4); }
	void PatchWord(int a_iSection, uint32_t a_uiOffset, uint32_t a_uiValue);

	// The 32-bit pointer at a_uiOffset of a_iSection will point to a_uiTargetOffset of
	// a_iTargetSection: the word gets the target offset and a relocation is listed.
	void Pointer(int a_iSection, uint32_t a_uiOffset, int a_iTargetSection, uint32_t a_uiTargetOffset);
	// A relocation entry as given, word untouched.
	void Relocation(int a_iSection, int a_iTargetSection, uint32_t a_uiOffset);

	void Symbol(const std::string& a_strName, int a_iSection, uint32_t a_uiOffset);
	// Without symbols no "SYMB" hunk is written.
	static uint16_t Hash(const std::string& a_strName);

	// Hunk data, for containers laid out by hand.
	std::vector<uint8_t> HeadData() const;
	std::vector<uint8_t> HdrxData() const;
	std::vector<uint8_t> SectData() const;
	std::vector<uint8_t> SeccData() const;
	std::vector<uint8_t> RelcData() const;
	std::vector<uint8_t> SymbData() const;

	// Header, contents, relocations (when any) and symbols, in this order.
	void WriteHunks(VSFBuilder& a_rFile) const;
	// The whole file.
	std::vector<uint8_t> Finish() const;

private:
	struct SectionEntry
	{
		uint16_t m_uiAlignment;
		uint32_t m_uiFlags;
		std::vector<uint8_t> m_vecData;
	};

	struct SymbolEntry
	{
		int16_t m_iSection;
		int16_t m_iNameOffset;
		uint16_t m_uiHash;
		uint32_t m_uiOffset;
	};

	struct RelocationEntry
	{
		int16_t m_iSection;
		int16_t m_iTargetSection;
		uint32_t m_uiOffset;
	};

	HeaderForm m_eHeaderForm;
	uint32_t m_uiVersion;
	bool m_bCompressed;
	std::vector<SectionEntry> m_vecSections;
	std::vector<RelocationEntry> m_vecRelocations;
	std::vector<SymbolEntry> m_vecSymbols;
	std::string m_strNames;
};

} // namespace VarenFormats
