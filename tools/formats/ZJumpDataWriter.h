#pragma once
// Writes a level's Z-jump data ("ZJumpData.vrb", symbol "ZJumpData") into an image:
//   block (16): 0 points, 4 sets, 8 point count, 12 set count;
//   node (24): 0 type (1 terrain instance, 2 entity), 4 unused, 8 its set, 12 what it stands on
//     (null in the file), 16 link 0, 20 link 1 (null at the chain's ends);
//   set (16): 0 nodes, 4 its first point, 8 unused, 12 node count;
//   point (12): 0 node, 4 set, 8 flag word.
// The nodes of a set are linked in a line: link 0 to the next node, link 1 to the one before.
// Points are listed set by set; the points from a set's first point on, as many as it has
// nodes, are where its entry points are looked for, so they must lie inside the point array.

#include <cstdint>
#include <vector>

namespace VarenFormats {

class RecordImage;

struct ZJumpSetSpec
{
	// Node types, in chain order.
	std::vector<int32_t> m_vecNodeTypes;
	// The point its search for entry points starts at; -1: its own first point.
	int m_iFirstPoint = -1;
};

struct ZJumpPointSpec
{
	int m_iSet = 0;
	int m_iNode = 0;
	uint32_t m_uiFlags = 0;
};

struct ZJumpDataSpec
{
	std::vector<ZJumpSetSpec> m_vecSets;
	std::vector<ZJumpPointSpec> m_vecPoints;
};

// Appends the records and the symbol; returns the block's offset.
uint32_t WriteZJumpData(RecordImage& a_rImage, const ZJumpDataSpec& a_rSpec);

} // namespace VarenFormats
