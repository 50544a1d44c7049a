#pragma once
// The audio kit's sample banks (".fsb"): a table of named sub-sounds, then their data. The
// reader checks the table against the bytes and keeps each sub-sound's place in them; it
// decodes nothing. Layout in docs/kit-formats.md.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace SoundKit {

// Result codes of the kit's file readers (the kit's own result values).
constexpr int KIT_FILE_OK = 0;
// A count, offset or name runs past the end of the file or of its table.
constexpr int KIT_FILE_END = 22;
// Wrong magic or version, an index out of range, a value the format does not allow.
constexpr int KIT_FILE_INVALID = 37;

enum class KitCodec : uint32_t
{
	WavPCM = 1,    // a RIFF WAVE file of 16-bit PCM
	OggVorbis = 2, // an Ogg Vorbis stream
};

// Checked little-endian reads from a whole file held in memory.
class KitByteView
{
public:
	KitByteView(const uint8_t* a_pData, size_t a_uiSize) : m_pData(a_pData), m_uiSize(a_uiSize) {}

	size_t GetSize() const { return m_uiSize; }
	// True when [a_uiOffset, a_uiOffset + a_uiCount * a_uiEntrySize) lies in the file.
	bool Holds(uint64_t a_uiOffset, uint64_t a_uiCount, uint64_t a_uiEntrySize) const;
	// The caller has checked the four bytes with Holds.
	uint32_t Word(uint64_t a_uiOffset) const;
	float Float(uint64_t a_uiOffset) const;
	// The name at a_uiName inside the string table [a_uiTable, a_uiTable + a_uiTableSize),
	// which the caller has checked; it must end with a zero byte inside the table.
	int Name(uint32_t a_uiTable, uint32_t a_uiTableSize, uint32_t a_uiName, std::string& a_rOut) const;

private:
	const uint8_t* m_pData;
	size_t m_uiSize;
};

struct KitSubSound
{
	std::string m_strName;
	KitCodec m_eCodec = KitCodec::WavPCM;
	// Place of the sub-sound's bytes in the bank file (from the start of the file).
	uint32_t m_uiOffset = 0;
	uint32_t m_uiLength = 0;
};

class KitBankFile
{
public:
	static constexpr uint32_t MAGIC = 0x4253464Bu; // "KFSB"
	static constexpr uint32_t VERSION = 1;
	static constexpr uint32_t HEADER_SIZE = 28;
	static constexpr uint32_t ENTRY_SIZE = 16;

	// Parses a whole bank; on refusal returns KIT_FILE_END or KIT_FILE_INVALID, reports why
	// (a detail), keeps the reason and leaves no sub-sounds.
	int Read(const uint8_t* a_pData, size_t a_uiSize);

	const std::vector<KitSubSound>& GetSubSounds() const { return m_vecSubSounds; }
	// Exact, case-sensitive match; null when absent.
	const KitSubSound* FindSubSound(const std::string& a_rName) const;
	const std::string& GetReason() const { return m_strReason; }

private:
	int Refuse(int a_iCode, const std::string& a_rReason);

	std::vector<KitSubSound> m_vecSubSounds;
	std::string m_strReason;
};

} // namespace SoundKit
