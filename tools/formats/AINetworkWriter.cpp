/*
 * Builds AI network graphs in memory and serialises them into a RecordImage. Grid and Append fill
 * the node and link lists, FindLink searches the links, and WriteAINetwork turns the finished spec
 * into a header, node records and link records. Links name nodes by their index in m_vecNodes, so
 * code that adds nodes has to keep those indices in step.
 */
#include "tools/formats/AINetworkWriter.h"

namespace VarenFormats {

AINetworkSpec AINetworkSpec::Grid(int a_iWidth, int a_iHeight, float a_fSpacing, float a_fX, float a_fZ, uint8_t a_uiSegment)
{
	AINetworkSpec oSpec;
	for (int z = 0; z < a_iHeight; z++)
		for (int x = 0; x < a_iWidth; x++) {
			Node oNode;
			oNode.m_afPosition[0] = a_fX + a_fSpacing * float(x);
			oNode.m_afPosition[1] = 0.0f;
			oNode.m_afPosition[2] = a_fZ + a_fSpacing * float(z);
			oNode.m_uiSegment = a_uiSegment;
			oSpec.m_vecNodes.push_back(oNode);
		}
	for (int z = 0; z < a_iHeight; z++)
		for (int x = 0; x < a_iWidth; x++) {
			// Matches the push order of the first loop. With width 3, node (1, 1) has index 4 and
			// links to 5 on its right and 7 below. Linking only rightwards and downwards gives
			// each neighbouring pair one link.
			const int32_t i = z * a_iWidth + x;
			if (x + 1 < a_iWidth) oSpec.m_vecLinks.push_back({i, i + 1});
			if (z + 1 < a_iHeight) oSpec.m_vecLinks.push_back({i, i + a_iWidth});
		}
	return oSpec;
}

void AINetworkSpec::Append(const AINetworkSpec& a_rOther)
{
	// Taken before the insert, since afterwards the size would include the new nodes. With 4 nodes
	// present, an appended link 0-1 becomes 4-5.
	const int32_t iBase = int32_t(m_vecNodes.size());
	m_vecNodes.insert(m_vecNodes.end(), a_rOther.m_vecNodes.begin(), a_rOther.m_vecNodes.end());
	for (Link oLink : a_rOther.m_vecLinks) {
		oLink.m_iNodeA += iBase;
		oLink.m_iNodeB += iBase;
		m_vecLinks.push_back(oLink);
	}
}

int AINetworkSpec::FindLink(int32_t a_iNodeA, int32_t a_iNodeB) const
{
	for (size_t i = 0; i < m_vecLinks.size(); i++) {
		const Link& rLink = m_vecLinks[i];
		// Links match in either direction; among duplicates the lowest index wins.
		if ((rLink.m_iNodeA == a_iNodeA && rLink.m_iNodeB == a_iNodeB) || (rLink.m_iNodeA == a_iNodeB && rLink.m_iNodeB == a_iNodeA))
			return int(i);
	}
	return -1;
}

RecordImage WriteAINetwork(const AINetworkSpec& a_rSpec)
{
	RecordImage oImage;
	const uint32_t uiHeader = oImage.AppendWord(a_rSpec.m_uiVersion);
	oImage.AppendWord(uint32_t(a_rSpec.m_vecNodes.size()));
	oImage.AppendWord(uint32_t(a_rSpec.m_vecLinks.size()));
	const uint32_t uiLinksPointer = oImage.AppendPointer(RecordImage::NULL_TARGET);
	const uint32_t uiNodesPointer = oImage.AppendPointer(RecordImage::NULL_TARGET);

	std::vector<int> vecCounts(a_rSpec.m_vecNodes.size(), 0);
	for (const AINetworkSpec::Link& rLink : a_rSpec.m_vecLinks) {
		// Indices outside the node list are left out of the counts, but their link records are
		// still written unchanged.
		if (rLink.m_iNodeA >= 0 && size_t(rLink.m_iNodeA) < vecCounts.size()) vecCounts[size_t(rLink.m_iNodeA)]++;
		if (rLink.m_iNodeB >= 0 && size_t(rLink.m_iNodeB) < vecCounts.size()) vecCounts[size_t(rLink.m_iNodeB)]++;
	}
	// The header's count comes from m_vecNodes, so a given order must list each node index exactly
	// once.
	std::vector<uint32_t> vecOrder = a_rSpec.m_vecRecordOrder;
	if (vecOrder.empty())
		for (uint32_t i = 0; i < a_rSpec.m_vecNodes.size(); i++) vecOrder.push_back(i);
	if (!vecOrder.empty()) oImage.PatchPointer(uiNodesPointer, oImage.Size());
	for (uint32_t uiID : vecOrder) {
		const AINetworkSpec::Node& rNode = a_rSpec.m_vecNodes[uiID];
		oImage.AppendWord(uiID);
		oImage.AppendWord(0);
		oImage.AppendFloats(rNode.m_afPosition, 3);
		oImage.AppendFloat(1.0f);
		const int iCount = rNode.m_iLinkCount == AINetworkSpec::AUTO ? vecCounts[uiID] : rNode.m_iLinkCount;
		// Segment 2 with 3 links gives 0x302. The count keeps its low eight bits.
		oImage.AppendWord(uint32_t(rNode.m_uiSegment) | uint32_t(iCount & 0xFF) << 8);
	}
	if (!a_rSpec.m_vecLinks.empty()) oImage.PatchPointer(uiLinksPointer, oImage.Size());
	for (const AINetworkSpec::Link& rLink : a_rSpec.m_vecLinks) {
		oImage.AppendWord(uint32_t(rLink.m_iNodeA));
		oImage.AppendWord(uint32_t(rLink.m_iNodeB));
		oImage.AppendWord(rLink.m_uiMoveType);
		oImage.AppendWord(0);
	}
	oImage.Symbol(AINetworkSpec::SYMBOL, uiHeader);
	return oImage;
}

} // namespace VarenFormats
