/*
 * Writes credits from the leaves up: each block's lines, the block itself, the table of block
 * pointers, then the header. Every pointer's target offset is thus known when the pointer is
 * appended, and nothing needs patching.
 */
#include "tools/formats/CreditsWriter.h"

namespace VarenFormats {

namespace {

uint32_t WriteCreditsBlock(RecordImage& a_rImage, const CreditsBlockSpec& a_rBlock)
{
	const uint32_t uiLines = a_rImage.Size();
	for (uint32_t uiLine : a_rBlock.m_vecLines) a_rImage.AppendWord(uiLine);
	// LINE_COUNT stands for the real number of lines; another value is written as it is, so three
	// lines with m_iCount 5 give a block that claims five.
	const int32_t iCount = a_rBlock.m_iCount != CreditsBlockSpec::LINE_COUNT ? a_rBlock.m_iCount
	                                                                        : int32_t(a_rBlock.m_vecLines.size());
	const uint32_t uiBlock = a_rImage.AppendWord(a_rBlock.m_uiTitle);
	a_rImage.AppendPointer(a_rBlock.m_vecLines.empty() ? RecordImage::NULL_TARGET : uiLines);
	a_rImage.AppendWord(uint32_t(iCount));
	return uiBlock;
}

} // namespace

RecordImage CreditsImage(const CreditsSpec& a_rSpec)
{
	RecordImage oImage;
	std::vector<uint32_t> vecBlocks;
	for (const CreditsBlockSpec& rBlock : a_rSpec.m_vecBlocks) vecBlocks.push_back(WriteCreditsBlock(oImage, rBlock));
	const uint32_t uiTable = oImage.Size();
	for (uint32_t uiBlock : vecBlocks) oImage.AppendPointer(uiBlock);
	const int32_t iCount = a_rSpec.m_iCount != CreditsSpec::BLOCK_COUNT ? a_rSpec.m_iCount : int32_t(vecBlocks.size());
	// The header starts at this pointer, so its offset is what the symbol names; the count and the
	// four delays must follow directly in this order.
	const uint32_t uiBlocks = oImage.AppendPointer(vecBlocks.empty() ? RecordImage::NULL_TARGET : uiTable);
	oImage.AppendWord(uint32_t(iCount));
	oImage.AppendFloat(a_rSpec.m_fTitleDelay);
	oImage.AppendFloat(a_rSpec.m_fLastLineDelay);
	oImage.AppendFloat(a_rSpec.m_fLineDelay);
	oImage.AppendFloat(a_rSpec.m_fCloseDelay);
	if (a_rSpec.m_bSymbol) oImage.Symbol("Blocks", uiBlocks);
	return oImage;
}

std::vector<uint8_t> WriteCreditsContainer(const CreditsSpec& a_rSpec)
{
	return CreditsImage(a_rSpec).ToVRB();
}

} // namespace VarenFormats
