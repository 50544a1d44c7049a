#pragma once
// Writes a level's waypoint sets ("Waypoints.vrb", symbol "WaypointsMain") into an image:
//   header (8): 0 set count, 4 sets;
//   set (8): 0 node count (int16), 2 flag byte, 3 unused, 4 nodes;
//   node (32, 16-aligned): 0 position (four floats), 16 wait time (float seconds), 20 flag word
//     (uint16), 22 link count (uint16), 24 links, 28 unused;
//   link (4): 0 target node (uint16), 2 flag word (uint16; 0x1 forward).
// Counts and targets are written as given, so malformed sets can be made on purpose.

#include <array>
#include <cstdint>
#include <vector>

namespace VarenFormats {

class RecordImage;

struct WaypointLinkSpec
{
	static constexpr uint16_t FLAG_Forward = 0x1;

	int m_iNode = 0;
	uint16_t m_uiFlags = FLAG_Forward;
};

struct WaypointNodeSpec
{
	std::array<float, 4> m_afPosition = {0.0f, 0.0f, 0.0f, 1.0f};
	float m_fWaitTime = 0.0f;
	uint16_t m_uiFlags = 0;
	std::vector<WaypointLinkSpec> m_vecLinks;
};

struct WaypointSetSpec
{
	std::vector<WaypointNodeSpec> m_vecNodes;
	uint8_t m_uiFlags = 0;
	// -1: the number of nodes given.
	int m_iNodeCount = -1;
};

// Nodes at the points, each with a forward link to the next; with a_bLoop the last links back to
// the first.
WaypointSetSpec MakeWaypointChain(const std::vector<std::array<float, 3>>& a_rvecPoints, bool a_bLoop);

// Appends the records and the symbol; returns the header's offset.
uint32_t WriteWaypoints(RecordImage& a_rImage, const std::vector<WaypointSetSpec>& a_rvecSets);

} // namespace VarenFormats
