/*
 * Makes chains of waypoints and writes waypoint sets into a RecordImage. The set records go in
 * first as one array, then for each set its nodes as one array followed by their links. Pointer
 * offsets are remembered on the way and patched when the target is reached; empty arrays keep a
 * null pointer.
 */
#include "tools/formats/WaypointSetWriter.h"

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

WaypointSetSpec MakeWaypointChain(const std::vector<std::array<float, 3>>& a_rvecPoints, bool a_bLoop)
{
	WaypointSetSpec oSet;
	const size_t uiCount = a_rvecPoints.size();
	for (size_t i = 0; i < uiCount; i++) {
		WaypointNodeSpec oNode;
		oNode.m_afPosition = {a_rvecPoints[i][0], a_rvecPoints[i][1], a_rvecPoints[i][2], 1.0f};
		// Three points with a_bLoop give 0 to 1, 1 to 2 and 2 to 0. A single point gets no link,
		// so it does not lead to itself.
		if (i + 1 < uiCount) oNode.m_vecLinks.push_back({int(i + 1)});
		else if (a_bLoop && uiCount > 1) oNode.m_vecLinks.push_back({0});
		oSet.m_vecNodes.push_back(oNode);
	}
	return oSet;
}

uint32_t WriteWaypoints(RecordImage& a_rImage, const std::vector<WaypointSetSpec>& a_rvecSets)
{
	a_rImage.Align(16);
	const uint32_t uiHeader = a_rImage.AppendWord(uint32_t(a_rvecSets.size()));
	const uint32_t uiSetsPointer = a_rImage.AppendPointer(RecordImage::NULL_TARGET);
	const uint32_t uiSets = a_rImage.Size();
	std::vector<uint32_t> vecNodesPointers;
	for (const WaypointSetSpec& rSet : a_rvecSets) {
		// A count of 0 or more replaces the stored number but not the nodes written.
		const int iCount = rSet.m_iNodeCount >= 0 ? rSet.m_iNodeCount : int(rSet.m_vecNodes.size());
		// Three nodes with flags 1 give 0x00010003; the uint16_t cast keeps a large count out of
		// the flag bits.
		a_rImage.AppendWord(uint32_t(uint16_t(iCount)) | uint32_t(rSet.m_uiFlags) << 16);
		vecNodesPointers.push_back(a_rImage.AppendPointer(RecordImage::NULL_TARGET));
	}
	if (!a_rvecSets.empty()) a_rImage.PatchPointer(uiSetsPointer, uiSets);

	for (size_t s = 0; s < a_rvecSets.size(); s++) {
		const std::vector<WaypointNodeSpec>& rNodes = a_rvecSets[s].m_vecNodes;
		// The previous set's links are 4 bytes each and can end off a 16-byte boundary. Nodes are
		// 32 bytes, so aligning the first aligns them all.
		a_rImage.Align(16);
		const uint32_t uiNodes = a_rImage.Size();
		if (!rNodes.empty()) a_rImage.PatchPointer(vecNodesPointers[s], uiNodes);
		std::vector<uint32_t> vecLinksPointers;
		for (const WaypointNodeSpec& rNode : rNodes) {
			a_rImage.AppendFloats(rNode.m_afPosition.data(), 4);
			a_rImage.AppendFloat(rNode.m_fWaitTime);
			a_rImage.AppendWord(uint32_t(rNode.m_uiFlags) | uint32_t(uint16_t(rNode.m_vecLinks.size())) << 16);
			vecLinksPointers.push_back(a_rImage.AppendPointer(RecordImage::NULL_TARGET));
			a_rImage.AppendWord(0);
		}
		// Links wait until all nodes are in, which keeps the node array unbroken.
		for (size_t n = 0; n < rNodes.size(); n++) {
			if (rNodes[n].m_vecLinks.empty()) continue;
			a_rImage.PatchPointer(vecLinksPointers[n], a_rImage.Size());
			for (const WaypointLinkSpec& rLink : rNodes[n].m_vecLinks)
				a_rImage.AppendWord(uint32_t(uint16_t(rLink.m_iNode)) | uint32_t(rLink.m_uiFlags) << 16);
		}
	}
	a_rImage.Symbol("WaypointsMain", uiHeader);
	return uiHeader;
}

} // namespace VarenFormats
