#pragma once
// Writes a level's AI network ("Network.vrb", symbol "Header"). One section, little-endian,
// pointers relocated:
//   header (20 bytes): version (major in bits 16-31, minor in bits 0-7), node count, link count,
//     pointer to the link records, pointer to the node records.
//   node (28 bytes): id (its index, each once, any order), 4 reserved bytes, position (4
//     floats), segment id (8 bits), link count (8 bits: the links naming the node, a link from a
//     node to itself twice; read from version 1.1 on), 2 bytes of padding.
//   link (16 bytes): node A, node B (32-bit indices), move type (0 walk, 1 jump, 2, 3), 4
//     reserved bytes.

#include <cstdint>
#include <vector>

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

struct AINetworkSpec
{
	static constexpr char SYMBOL[] = "Header";
	static constexpr uint32_t VERSION_1_0 = 0x10000;
	static constexpr uint32_t VERSION_1_1 = 0x10001;
	static constexpr int AUTO = -1;

	struct Node
	{
		float m_afPosition[3];
		uint8_t m_uiSegment = 0;
		// AUTO counts the links naming the node.
		int m_iLinkCount = AUTO;
	};
	struct Link
	{
		int32_t m_iNodeA;
		int32_t m_iNodeB;
		uint32_t m_uiMoveType = 0;
	};

	// w x h nodes a_fSpacing apart from (a_fX, y 0, a_fZ), row by row along x, each joined to its
	// right and lower neighbours by walk links.
	static AINetworkSpec Grid(int a_iWidth, int a_iHeight, float a_fSpacing, float a_fX = 0.0f, float a_fZ = 0.0f,
	                          uint8_t a_uiSegment = 0);
	// a_rOther's nodes and links after these, its indices moved past them.
	void Append(const AINetworkSpec& a_rOther);
	// The index of the link joining two nodes, or -1.
	int FindLink(int32_t a_iNodeA, int32_t a_iNodeB) const;

	uint32_t m_uiVersion = VERSION_1_1;
	std::vector<Node> m_vecNodes;
	std::vector<Link> m_vecLinks;
	// The order node records are written in (by index); empty writes 0, 1, 2 ...
	std::vector<uint32_t> m_vecRecordOrder;
};

// The records with the header at the start; its symbol is named.
RecordImage WriteAINetwork(const AINetworkSpec& a_rSpec);

} // namespace VarenFormats
