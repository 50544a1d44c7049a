/*
 * Writes the fixed 48-byte block records as one array first, then the building and spawner lists
 * behind it, patching each record's two pointer slots as its lists land; an empty list leaves
 * null.
 */
#include "tools/formats/PaintableBlockWriter.h"

namespace VarenFormats {

RecordImage PaintableBlockWriter::Write(const std::vector<Block>& a_rBlocks)
{
	RecordImage oImage;
	const uint32_t uiHeader = oImage.AppendWord(0);
	oImage.AppendWord(uint32_t(a_rBlocks.size()));
	oImage.Symbol(SYMBOL, uiHeader);
	oImage.Align(16);
	const uint32_t uiArray = oImage.Size();
	oImage.PatchPointer(uiHeader, a_rBlocks.empty() ? RecordImage::NULL_TARGET : uiArray);
	for (const Block& rBlock : a_rBlocks) {
		oImage.AppendFloats(rBlock.m_afCentre, 4);
		oImage.AppendWord(0);
		oImage.AppendWord(0);
		// Buildings go in the low half: 3 buildings and 2 spawners give 0x00020003.
		const uint32_t uiCounts = uint32_t(rBlock.m_vecBuildings.size()) | (uint32_t(rBlock.m_vecSpawners.size()) << 16);
		oImage.AppendWord(uiCounts);
		// Going through uint16_t keeps a trigger of -1 from spreading its sign over the type bits:
		// -1 with type 7 gives 0x0700FFFF.
		oImage.AppendWord(uint32_t(uint16_t(rBlock.m_iTriggerEntity)) | (uint32_t(rBlock.m_uiType & 0xF) << 24));
		oImage.AppendWord(uint32_t(rBlock.m_iCameraShot));
		oImage.AppendZeros(12);
	}
	for (size_t i = 0; i < a_rBlocks.size(); i++) {
		const Block& rBlock = a_rBlocks[i];
		const uint32_t uiBlock = uiArray + uint32_t(i) * BLOCK_SIZE;
		uint32_t uiTarget = RecordImage::NULL_TARGET;
		if (!rBlock.m_vecBuildings.empty()) {
			uiTarget = oImage.Size();
			for (uint32_t uiIndex : rBlock.m_vecBuildings) oImage.AppendWord(uiIndex);
		}
		oImage.PatchPointer(uiBlock + 16, uiTarget);
		uiTarget = RecordImage::NULL_TARGET;
		if (!rBlock.m_vecSpawners.empty()) {
			uiTarget = oImage.Size();
			oImage.Append(rBlock.m_vecSpawners.data(), rBlock.m_vecSpawners.size() * sizeof(int16_t));
			// An odd number of 16-bit ids would leave the next block's building words misaligned.
			oImage.Align(4);
		}
		oImage.PatchPointer(uiBlock + 20, uiTarget);
	}
	return oImage;
}

} // namespace VarenFormats
