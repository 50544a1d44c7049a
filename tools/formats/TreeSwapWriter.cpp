/*
 * Appends the type-data records for trees, texture swaps and grass to an existing image and
 * returns their offsets. Each writer stores its names first, realigns to a word, and then writes
 * the fixed-size records that point back to them.
 */
#include "tools/formats/TreeSwapWriter.h"

namespace VarenFormats {

namespace {

uint32_t Name(RecordImage& a_rImage, const std::string& a_strName)
{
	// An empty name adds no bytes and becomes a null pointer in the record.
	return a_strName.empty() ? RecordImage::NULL_TARGET : a_rImage.AppendText(a_strName);
}

} // namespace

uint32_t TreeSwapWriter::TreeData(RecordImage& a_rImage, const std::string& a_strDeadTree, const std::string& a_strTree)
{
	const uint32_t uiDead = Name(a_rImage, a_strDeadTree);
	const uint32_t uiTree = Name(a_rImage, a_strTree);
	a_rImage.Align(4);
	const uint32_t uiRecord = a_rImage.AppendPointer(uiDead);
	a_rImage.AppendPointer(uiTree);
	return uiRecord;
}

uint32_t TreeSwapWriter::SwapList(RecordImage& a_rImage, const std::vector<Swap>& a_rSwaps)
{
	std::vector<std::pair<uint32_t, uint32_t>> vecNames;
	// All names precede the first record, which keeps the records adjacent and lets each one find
	// the next by adding SWAP_SIZE.
	for (const Swap& rSwap : a_rSwaps) vecNames.emplace_back(Name(a_rImage, rSwap.m_strMatch), Name(a_rImage, rSwap.m_strTexture));
	a_rImage.Align(4);
	const uint32_t uiFirst = a_rImage.AppendZeros(SWAP_SIZE * a_rSwaps.size());
	for (size_t i = 0; i < a_rSwaps.size(); i++) {
		const uint32_t uiRecord = uint32_t(uiFirst + SWAP_SIZE * i);
		a_rImage.PatchPointer(uiRecord, vecNames[i].first);
		a_rImage.PatchPointer(uiRecord + 4, vecNames[i].second);
		// With two swaps at 100 and 124, the first links to 124 and the second ends the list with
		// null.
		a_rImage.PatchPointer(uiRecord + SWAP_NEXT, i + 1 < a_rSwaps.size() ? uint32_t(uiRecord + SWAP_SIZE) : RecordImage::NULL_TARGET);
	}
	return uiFirst;
}

uint32_t TreeSwapWriter::GrassData(RecordImage& a_rImage, const std::vector<std::string>& a_rTextures, int16_t a_iCount)
{
	std::vector<uint32_t> vecNames;
	for (const std::string& rName : a_rTextures) vecNames.push_back(Name(a_rImage, rName));
	a_rImage.Align(4);
	const uint32_t uiNames = vecNames.empty() ? RecordImage::NULL_TARGET : a_rImage.Size();
	for (uint32_t uiName : vecNames) a_rImage.AppendPointer(uiName);
	const uint32_t uiRecord = a_rImage.AppendZeros(GRASS_DATA_SIZE);
	a_rImage.PatchPointer(uiRecord + 4, uiNames);
	// Zero is written as given; only a negative count selects the real one. The uint16_t cast
	// keeps the two bytes after the count zero.
	const uint32_t uiCount = uint16_t(a_iCount < 0 ? int16_t(a_rTextures.size()) : a_iCount);
	a_rImage.PatchWord(uiRecord + GRASS_NAME_COUNT, uiCount);
	return uiRecord;
}

} // namespace VarenFormats
