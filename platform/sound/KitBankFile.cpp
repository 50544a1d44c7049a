/*
 * Parses a sound bank held in memory into a list of named sub-sounds, copying their names but none
 * of their audio. Read checks the header first, then the three ranges it announces, then each
 * table entry, since every stage relies on the one before. KitByteView does the bounds checks and
 * the byte-level reads. A failure at any stage goes through Refuse, which leaves an empty list and
 * a reason.
 */
#include "platform/sound/KitBankFile.h"

#include <cstring>

#include "platform/sound/KitLog.h"
#include "engine/Core/TTypes.h"

namespace SoundKit {

// The offset is tested first so that the subtraction cannot wrap. An empty range exactly at the
// end passes.
bool KitByteView::Holds(uint64_t a_uiOffset, uint64_t a_uiCount, uint64_t a_uiEntrySize) const
{
	// Counts and offsets are 32-bit, so the product and sum cannot overflow 64 bits.
	return a_uiOffset <= m_uiSize && a_uiCount * a_uiEntrySize <= m_uiSize - a_uiOffset;
}

// Builds the value byte by byte, so neither the host's byte order nor the alignment matters: 01 02
// 00 00 gives 1 + 512 = 513.
uint32_t KitByteView::Word(uint64_t a_uiOffset) const
{
	const uint8_t* p = m_pData + a_uiOffset;
	return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

float KitByteView::Float(uint64_t a_uiOffset) const
{
	uint32_t uiBits = Word(a_uiOffset);
	float fValue;
	memcpy(&fValue, &uiBits, sizeof(fValue));
	return fValue;
}

int KitByteView::Name(uint32_t a_uiTable, uint32_t a_uiTableSize, uint32_t a_uiName, std::string& a_rOut) const
{
	if (a_uiName >= a_uiTableSize)
		return KIT_FILE_END;
	const char* pStart = reinterpret_cast<const char*>(m_pData) + a_uiTable + a_uiName;
	// The search covers only the rest of the table: with a size of 10 and a name at 7 it looks at
	// bytes 7 to 9. The output is left untouched on failure.
	const void* pEnd = memchr(pStart, '\0', a_uiTableSize - a_uiName);
	if (pEnd == TNULL)
		return KIT_FILE_END;
	a_rOut.assign(pStart, static_cast<const char*>(pEnd));
	return KIT_FILE_OK;
}

int KitBankFile::Refuse(int a_iCode, const std::string& a_rReason)
{
	m_vecSubSounds.clear();
	m_strReason = a_rReason;
	FMOD::KitReport(FMOD_LOGLEVEL_DETAIL, "Sound kit: sound bank refused (%d): %s\n", a_iCode, a_rReason.c_str());
	return a_iCode;
}

int KitBankFile::Read(const uint8_t* a_pData, size_t a_uiSize)
{
	m_vecSubSounds.clear();
	m_strReason.clear();
	const KitByteView oView(a_pData, a_uiSize);
	if (!oView.Holds(0, 1, HEADER_SIZE))
		return Refuse(KIT_FILE_END, "file shorter than the header");
	if (oView.Word(0) != MAGIC)
		return Refuse(KIT_FILE_INVALID, "not a sound bank (wrong magic)");
	if (oView.Word(4) != VERSION)
		return Refuse(KIT_FILE_INVALID, "unknown version " + std::to_string(oView.Word(4)));
	const uint32_t uiCount = oView.Word(8);
	const uint32_t uiStrings = oView.Word(12);
	const uint32_t uiStringsSize = oView.Word(16);
	const uint32_t uiData = oView.Word(20);
	const uint32_t uiDataSize = oView.Word(24);
	// In a file of 100 bytes, 72 follow the header: 4 entries (64 bytes) pass, 5 (80) do not. This
	// also bounds the count before the vector below is sized by it.
	if (!oView.Holds(HEADER_SIZE, uiCount, ENTRY_SIZE))
		return Refuse(KIT_FILE_END, "sub-sound table runs past the end (" + std::to_string(uiCount) + " entries)");
	if (!oView.Holds(uiStrings, uiStringsSize, 1))
		return Refuse(KIT_FILE_END, "string table runs past the end");
	if (!oView.Holds(uiData, uiDataSize, 1))
		return Refuse(KIT_FILE_END, "data runs past the end");

	std::vector<KitSubSound> vecSubSounds(uiCount);
	for (uint32_t i = 0; i < uiCount; ++i) {
		const uint64_t uiEntry = HEADER_SIZE + uint64_t(i) * ENTRY_SIZE;
		KitSubSound& rSound = vecSubSounds[i];
		if (oView.Name(uiStrings, uiStringsSize, oView.Word(uiEntry), rSound.m_strName) != KIT_FILE_OK)
			return Refuse(KIT_FILE_END, "sub-sound " + std::to_string(i) + ": name outside the string table or without an end");
		const uint32_t uiCodec = oView.Word(uiEntry + 4);
		if (uiCodec != uint32_t(KitCodec::WavPCM) && uiCodec != uint32_t(KitCodec::OggVorbis))
			return Refuse(KIT_FILE_INVALID, "sub-sound \"" + rSound.m_strName + "\": unknown codec " + std::to_string(uiCodec));
		rSound.m_eCodec = KitCodec(uiCodec);
		const uint32_t uiOffset = oView.Word(uiEntry + 8);
		const uint32_t uiLength = oView.Word(uiEntry + 12);
		// Subtracting avoids a 32-bit wrap: offset 100 plus length 0xFFFFFFF0 would come out as 84
		// and seem to fit.
		if (uiOffset > uiDataSize || uiLength > uiDataSize - uiOffset)
			return Refuse(KIT_FILE_END, "sub-sound \"" + rSound.m_strName + "\": data past the end of the bank's data");
		// The entry's offset counts from the data block: block 1000 and offset 40 give 1040.
		rSound.m_uiOffset = uiData + uiOffset;
		rSound.m_uiLength = uiLength;
	}
	m_vecSubSounds = std::move(vecSubSounds);
	return KIT_FILE_OK;
}

// With duplicate names the first entry wins. The pointer leads into the list and is invalid after
// the next Read.
const KitSubSound* KitBankFile::FindSubSound(const std::string& a_rName) const
{
	for (const KitSubSound& rSound : m_vecSubSounds)
		if (rSound.m_strName == a_rName)
			return &rSound;
	return TNULL;
}

} // namespace SoundKit
