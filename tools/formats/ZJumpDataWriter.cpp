/*
 * Lays out block, nodes, sets and points one after another in the image, with their start offsets
 * worked out before the nodes are appended. That lets nodes point ahead to sets that are not there
 * yet. The block's own two pointers start as null and are patched at the end.
 */
#include "tools/formats/ZJumpDataWriter.h"

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

namespace {

constexpr uint32_t BLOCK_SIZE = 16;
constexpr uint32_t NODE_SIZE = 24;
constexpr uint32_t Z_JUMP_DATA_WRITER_SET_SIZE = 16;
constexpr uint32_t POINT_SIZE = 12;

} // namespace

uint32_t WriteZJumpData(RecordImage& a_rImage, const ZJumpDataSpec& a_rSpec)
{
	const uint32_t uiBlock = a_rImage.AppendPointer(RecordImage::NULL_TARGET);
	a_rImage.AppendPointer(RecordImage::NULL_TARGET);
	a_rImage.AppendWord(uint32_t(a_rSpec.m_vecPoints.size()));
	a_rImage.AppendWord(uint32_t(a_rSpec.m_vecSets.size()));

	uint32_t uiNodeCount = 0;
	for (const ZJumpSetSpec& rSet : a_rSpec.m_vecSets) uiNodeCount += uint32_t(rSet.m_vecNodeTypes.size());
	// These offsets hold only if each record keeps its size and nothing else is appended in
	// between. With the block at 0 and sets of 2 and 1 nodes, nodes start at 16, sets at 88 and
	// points at 120.
	const uint32_t uiNodes = uiBlock + BLOCK_SIZE;
	const uint32_t uiSets = uiNodes + uiNodeCount * NODE_SIZE;
	const uint32_t uiPoints = uiSets + uint32_t(a_rSpec.m_vecSets.size()) * Z_JUMP_DATA_WRITER_SET_SIZE;

	std::vector<uint32_t> vecFirstNode;
	uint32_t uiNode = uiNodes;
	for (size_t s = 0; s < a_rSpec.m_vecSets.size(); s++) {
		vecFirstNode.push_back(uiNode);
		const std::vector<int32_t>& rTypes = a_rSpec.m_vecSets[s].m_vecNodeTypes;
		for (size_t n = 0; n < rTypes.size(); n++) {
			a_rImage.AppendWord(uint32_t(rTypes[n]));
			a_rImage.AppendWord(0);
			a_rImage.AppendPointer(uiSets + uint32_t(s) * Z_JUMP_DATA_WRITER_SET_SIZE);
			a_rImage.AppendPointer(RecordImage::NULL_TARGET);
			a_rImage.AppendPointer(n + 1 < rTypes.size() ? uiNode + NODE_SIZE : RecordImage::NULL_TARGET);
			a_rImage.AppendPointer(n > 0 ? uiNode - NODE_SIZE : RecordImage::NULL_TARGET);
			uiNode += NODE_SIZE;
		}
	}
	for (size_t s = 0; s < a_rSpec.m_vecSets.size(); s++) {
		uint32_t uiFirstPoint = RecordImage::NULL_TARGET;
		if (a_rSpec.m_vecSets[s].m_iFirstPoint >= 0)
			uiFirstPoint = uiPoints + uint32_t(a_rSpec.m_vecSets[s].m_iFirstPoint) * POINT_SIZE;
		// Searches only when the set names no first point: its earliest point in the list is
		// taken, or null if it has none.
		for (size_t p = 0; p < a_rSpec.m_vecPoints.size() && uiFirstPoint == RecordImage::NULL_TARGET; p++) {
			if (a_rSpec.m_vecPoints[p].m_iSet == int(s)) {
				uiFirstPoint = uiPoints + uint32_t(p) * POINT_SIZE;
				break;
			}
		}
		a_rImage.AppendPointer(vecFirstNode[s]);
		a_rImage.AppendPointer(uiFirstPoint);
		a_rImage.AppendWord(0);
		a_rImage.AppendWord(uint32_t(a_rSpec.m_vecSets[s].m_vecNodeTypes.size()));
	}
	for (const ZJumpPointSpec& rPoint : a_rSpec.m_vecPoints) {
		// m_iNode counts within its set. Both indices must be in range, as they are used here
		// without a check.
		a_rImage.AppendPointer(vecFirstNode[size_t(rPoint.m_iSet)] + uint32_t(rPoint.m_iNode) * NODE_SIZE);
		a_rImage.AppendPointer(uiSets + uint32_t(rPoint.m_iSet) * Z_JUMP_DATA_WRITER_SET_SIZE);
		a_rImage.AppendWord(rPoint.m_uiFlags);
	}
	// An empty list gets null rather than an offset where no record lies.
	a_rImage.PatchPointer(uiBlock, a_rSpec.m_vecPoints.empty() ? RecordImage::NULL_TARGET : uiPoints);
	a_rImage.PatchPointer(uiBlock + 4, a_rSpec.m_vecSets.empty() ? RecordImage::NULL_TARGET : uiSets);
	a_rImage.Symbol("ZJumpData", uiBlock);
	return uiBlock;
}

} // namespace VarenFormats
