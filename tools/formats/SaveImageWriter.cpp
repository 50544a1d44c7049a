/*
 * Serialises four save slots and the options into one fixed-size image, field by field in file
 * order. The fields carry no tags, so their positions rest wholly on the order and width of the
 * writes. The checksum comes last, once the other bytes are final, and is patched into the place
 * held for it near the start.
 */
#include "tools/formats/SaveImageWriter.h"

#include <cstring>

namespace VarenFormats {

namespace {

// Splits values into bytes by shifting, low byte first, so the image is little-endian whatever the
// host's byte order.
class Bytes
{
public:
	void U8(uint8_t a_uiValue) { m_vecData.push_back(a_uiValue); }
	void U16(uint16_t a_uiValue)
	{
		U8(uint8_t(a_uiValue));
		U8(uint8_t(a_uiValue >> 8));
	}
	void U32(uint32_t a_uiValue)
	{
		U16(uint16_t(a_uiValue));
		U16(uint16_t(a_uiValue >> 16));
	}
	void I32(int32_t a_iValue) { U32(uint32_t(a_iValue)); }
	void F32(float a_fValue)
	{
		uint32_t uiBits;
		memcpy(&uiBits, &a_fValue, 4);
		U32(uiBits);
	}
	void Zeros(size_t a_uiCount) { m_vecData.insert(m_vecData.end(), a_uiCount, 0); }

	std::vector<uint8_t> m_vecData;
};

// Must emit exactly 788 bytes, because an empty slot is written as 792 zeros (4 for the in-use
// byte and padding, 788 for this record). A field added or resized here shifts all that follows
// and breaks IMAGE_SIZE.
void WriteProfile(Bytes& a_rOut, const SaveProfileSpec& a_rSlot)
{
	// Longer names are cut to 12 units, and a name of exactly 12 has no terminator.
	for (size_t i = 0; i < 12; i++) a_rOut.U16(i < a_rSlot.m_strName.size() ? uint16_t(a_rSlot.m_strName[i]) : 0);
	a_rOut.U32(a_rSlot.m_uiLevelsUnlocked);
	a_rOut.U32(a_rSlot.m_uiSprintsUnlocked);
	a_rOut.U32(a_rSlot.m_uiMPLevelsUnlocked);
	for (uint8_t uiState : a_rSlot.m_aucLevelState) a_rOut.U8(uiState);
	for (uint8_t uiModes : a_rSlot.m_aucLevelModes) a_rOut.U8(uiModes);
	for (uint32_t uiMedals : a_rSlot.m_auiLevelMedals) a_rOut.U32(uiMedals);
	for (uint32_t uiMedals : a_rSlot.m_auiSprintMedals) a_rOut.U32(uiMedals);
	for (const auto& rTimes : a_rSlot.m_afLevelTimes)
		for (float fTime : rTimes) a_rOut.F32(fTime);
	for (uint32_t uiScore : a_rSlot.m_auiLevelScores) a_rOut.U32(uiScore);
	for (int32_t iBest : a_rSlot.m_aiSprintBest) a_rOut.I32(iBest);
	for (int32_t iTotal : a_rSlot.m_aiSprintTotal) a_rOut.I32(iTotal);
	for (const auto& rTimes : a_rSlot.m_afSprintTimes)
		for (float fTime : rTimes) a_rOut.F32(fTime);
	a_rOut.U32(a_rSlot.m_uiMoviesUnlocked);
	a_rOut.U32(a_rSlot.m_uiCutscenesUnlocked);
	a_rOut.U16(a_rSlot.m_usGalleriesUnlocked);
	a_rOut.Zeros(2);
	a_rOut.U32(a_rSlot.m_uiMusicTracks);
	a_rOut.U32(0); // reserved
	a_rOut.I32(a_rSlot.m_iNumMedals);
	a_rOut.U32(a_rSlot.m_uiNewFlags);
	a_rOut.U32(a_rSlot.m_uiRevealFlags);
	a_rOut.U32(a_rSlot.m_uiNewFlagsExtended);
	a_rOut.U32(a_rSlot.m_uiRevealFlagsExtended);
	a_rOut.U32(a_rSlot.m_uiSprintNewFlags);
	a_rOut.U32(a_rSlot.m_uiSprintRevealFlags);
	a_rOut.U32(a_rSlot.m_uiTopicsSeen);
}

} // namespace

std::vector<uint8_t> SaveImageWriter::Write(const SaveImageSpec& a_rSpec)
{
	Bytes oOut;
	oOut.U8('K');
	oOut.U8('Z');
	oOut.Zeros(2);
	oOut.U32(IMAGE_SIZE);
	oOut.U32(0); // checksum, patched below
	for (const SaveProfileSpec& rSlot : a_rSpec.m_aSlots) {
		// The rest of an unused slot's spec is ignored, including its non-zero defaults such as
		// the level states.
		if (!rSlot.m_bUsed) {
			oOut.Zeros(792);
			continue;
		}
		oOut.U8(1);
		oOut.Zeros(3);
		WriteProfile(oOut, rSlot);
	}
	const SaveOptionsSpec& rOptions = a_rSpec.m_oOptions;
	oOut.I32(rOptions.m_iReserved);
	oOut.I32(rOptions.m_iSfxVolume);
	oOut.I32(rOptions.m_iMusicVolume);
	oOut.F32(rOptions.m_fCameraSpeed);
	oOut.U32(rOptions.m_uiFlags);
	oOut.I32(rOptions.m_iScreenWidth);
	oOut.I32(rOptions.m_iScreenHeight);

	// The slots end at 12 + 4 * 792 = 3180 and the options add 28, giving the 3208 bytes stated in
	// the header.
	const uint32_t uiChecksum = Checksum(oOut.m_vecData);
	for (uint32_t i = 0; i < 4; i++) oOut.m_vecData[CHECKSUM_OFFSET + i] = uint8_t(uiChecksum >> (8 * i));
	return oOut.m_vecData;
}

uint32_t SaveImageWriter::Checksum(const std::vector<uint8_t>& a_rImage)
{
	uint32_t auiTable[256];
	for (uint32_t i = 0; i < 256; i++) {
		uint32_t uiEntry = i;
		// Each step shifts out one bit and applies the polynomial if that bit was 1. Entry 128
		// shifts down to 1 in seven steps, and the eighth makes it 0xEDB88320.
		for (int iBit = 0; iBit < 8; iBit++) uiEntry = (uiEntry & 1) ? (uiEntry >> 1) ^ 0xEDB88320u : uiEntry >> 1;
		auiTable[i] = uiEntry;
	}
	// Starting at 0 means leading zero bytes leave the register unchanged; an image of only zeros
	// gives 0xFFFFFFFF after the final inversion.
	uint32_t uiRegister = 0;
	for (size_t i = 0; i < a_rImage.size(); i++) {
		const bool bChecksumField = i >= CHECKSUM_OFFSET && i < CHECKSUM_OFFSET + 4;
		// The field is fed in as four zero bytes and not skipped, since zeros still advance a
		// non-zero register. The result is thus the same before and after the checksum is patched
		// in.
		const uint8_t uiByte = bChecksumField ? 0 : a_rImage[i];
		uiRegister = (uiRegister >> 8) ^ auiTable[(uiRegister ^ uiByte) & 0xFF];
	}
	return ~uiRegister;
}

} // namespace VarenFormats
