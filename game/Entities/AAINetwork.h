#pragma once
// The level's path-finding graph: nodes (world positions, +y down) joined by undirected links,
// read from the level's "Network" block (symbol "Header") over several frames, with an A*
// search between two nodes and nearest-node queries through the node hash (AAINodeHash).
//
// The block is checked whole before anything is built from it: a missing or malformed block
// gives an empty network and one log line. Each node's link slots are shrunk to the links the
// file really gives it, so a search never meets an empty slot.

#include <vector>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/TSingleton.h"

namespace Varen {
class TVRB;
}

class ABaseEntity;
class AAINode;
class AAINodeHash;

class AAILink
{
public:
	enum FLAGS : TUINT8
	{
		FLAG_Stale = 0x01,
	};
	enum MOVETYPE : TUINT8
	{
		MOVETYPE_Walk = 0,
		// Only characters that may jump take it at a small premium.
		MOVETYPE_Jump = 1,
		MOVETYPE_Count = 4,
	};

	AAINode* GetNodeA() const { return m_pNodeA; }
	AAINode* GetNodeB() const { return m_pNodeB; }
	// Node B for node A, otherwise node A.
	AAINode* GetOtherNode(const AAINode* a_pNode) const { return a_pNode == m_pNodeA ? m_pNodeB : m_pNodeA; }
	TUINT8 GetMoveType() const { return m_uiMoveType; }
	TBOOL IsFlagged(TUINT8 a_uiFlags) const { return (m_uiFlags & a_uiFlags) != 0; }

	// Stale for a_fTime seconds of scheduler time; 0 or less clears it.
	void SetStale(TFLOAT a_fTime);
	// Asked only of a flagged link: true until the time passes, then the flag clears.
	TBOOL IsStale();

private:
	friend class AAINetwork;

	// Scheduler time; read only while FLAG_Stale is set.
	TFLOAT m_fStaleTime = 0.0f;
	AAINode* m_pNodeA = TNULL;
	AAINode* m_pNodeB = TNULL;
	TUINT8 m_uiFlags = 0;
	TUINT8 m_uiMoveType = MOVETYPE_Walk;
};

// One A* record: the node it stands for, where it was reached from and its costs.
struct AAIComparisonNode : public Varen::T2DList<AAIComparisonNode>::Node
{
	AAINode* node = TNULL;
	AAIComparisonNode* parent = TNULL;
	TFLOAT g = 0.0f;
	TFLOAT h = 0.0f;
	TFLOAT f = 0.0f;
	// The open list's order: f when the record entered it, then the order of entry.
	TFLOAT fOpenKey = 0.0f;
	TUINT32 uiOpenOrder = 0;
};

class AAINode
{
public:
	enum FLAGS : TUINT8
	{
		// Path finding starts and ends only at enabled nodes.
		FLAG_Enabled = 0x01,
		// Only during a search.
		FLAG_InClosedList = 0x02,
		FLAG_InOpenList = 0x04,
	};
	static constexpr TUINT8 OLD_FORMAT_LINK_SLOTS = 16;

	AAINode() = default;
	~AAINode();
	AAINode(const AAINode&) = delete;
	AAINode& operator=(const AAINode&) = delete;

	// Position (0, 0, 0, 1), enabled, segment 0 and a_uiCapacity empty link slots.
	void Init(TUINT8 a_uiCapacity);
	void AllocateLinks(TUINT8 a_uiCapacity);
	// Into the first empty slot; false (and nothing stored) when every slot is taken.
	TBOOL AddLink(AAILink* a_pLink);
	// Slots past the links added are dropped.
	void ShrinkLinksToFilled();

	AAILink* const* GetLinks() const { return m_apLinks; }
	TINT GetLinkCount() const { return m_uiLinksCount; }
	// The first link in slot order joining this node to a_pOther, or null.
	AAILink* FindLinkWith(const AAINode* a_pOther) const;

	const Varen::TVector4& GetPosition() const { return m_vPosition; }
	TUINT8 GetSegmentID() const { return m_uiSegmentID; }
	TUINT8 GetFlagsRaw() const { return m_uiFlags; }
	TBOOL IsFlagged(TUINT8 a_uiFlags) const { return (m_uiFlags & a_uiFlags) != 0; }

private:
	friend class AAINetwork;

	Varen::TVector4 m_vPosition = Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	AAILink** m_apLinks = TNULL;
	// Meaningful only while a list flag is set.
	AAIComparisonNode* m_pComparisonNode = TNULL;
	TUINT8 m_uiFlags = FLAG_Enabled;
	TUINT8 m_uiSegmentID = 0;
	TUINT8 m_uiLinksCount = 0;
};

class AAINetwork : public Varen::TSingleton<AAINetwork>
{
public:
	using ComparisonNode = AAIComparisonNode;
	typedef Varen::T2DList<AAIComparisonNode> ComparisonList;

	struct NodeDistance
	{
		AAINode* pNode;
		// Squared.
		TFLOAT fDistance;
	};

	static constexpr const TCHAR* HEADER_SYMBOL = "Header";
	static constexpr TINT MAX_NODES = 500;
	static constexpr TINT MAX_PATH_SIZE = 128;
	static constexpr TINT COMPARISON_NODE_BATCH = 256;
	static constexpr TINT MAX_COUNT = 0xFFFF;
	// Work per UpdateLoad call, seconds.
	static constexpr TFLOAT LOAD_BUDGET = 0.015f;
	// The node hash's square over x and z, and its divisions.
	static constexpr TFLOAT HASH_MIN = -2000.0f;
	static constexpr TFLOAT HASH_MAX = 2000.0f;
	static constexpr TINT HASH_DIVISIONS = 32;
	// Added to a step over a link that is stale, or a jump link for a character that cannot jump.
	static constexpr TFLOAT LINK_PENALTY = 10000.0f;
	static constexpr TFLOAT JUMP_LINK_FACTOR = 1.414f;
	// A search never spends more than this many straight-line start-goal distances.
	static constexpr TFLOAT CUTOFF_FACTOR = 3.0f;

	// The file's records, read in place.
	struct NodeRecord
	{
		TUINT32 iID;
		TUINT32 m_uiReserved;
		// x, y, z, w.
		TFLOAT vPosition[4];
		TUINT8 uiSegmentID;
		// Read from version 1.1 on; older files give every node OLD_FORMAT_LINK_SLOTS.
		TUINT8 uiLinkCount;
		TUINT8 m_auiPadding[2];
	};
	struct LinkRecord
	{
		TINT32 iNodeA;
		TINT32 iNodeB;
		// The low byte is the move type.
		TUINT32 uiMoveType;
		TUINT32 m_uiReserved;
	};

	// The header of the records.
	struct Header
	{
		// Major version in bits 16-31, minor in bits 0-7.
		TUINT32 uiVersion;
		TINT32 iNodeCount;
		TINT32 iLinkCount;
		Varen::TPtr32<const LinkRecord> pLinks;
		Varen::TPtr32<const NodeRecord> pNodes;
	};
	static_assert(sizeof(NodeRecord) == 28 && sizeof(LinkRecord) == 16 && sizeof(Header) == 20);

	AAINetwork();
	~AAINetwork();

	// Starts loading a_pBlock (the level's "Network" block; null loads an empty network).
	void BeginLoad(const Varen::TVRB* a_pBlock);
	// One slice of the load, at most about LOAD_BUDGET of work; true once the load is complete,
	// and at once when none was begun. Takes at least six calls.
	TBOOL UpdateLoad();

	TINT GetNodeCount() const { return m_uiNodeCount; }
	TINT GetLinkCount() const { return m_uiLinkCount; }
	AAINode* GetNode(TINT a_iIndex) const;
	AAILink* GetLink(TINT a_iIndex) const;
	// Min and max x and z over the nodes; the node count.
	TINT GetBounds(TFLOAT& a_rfMinX, TFLOAT& a_rfMinZ, TFLOAT& a_rfMaxX, TFLOAT& a_rfMaxZ) const;

	// The nodes from the goal (first) back to the start (last), or null without a path; the
	// buffer holds until the next search. a_pfLength, when given, gets the goal predecessor's f.
	AAINode** FindPath(AAINode* a_pStart, AAINode* a_pGoal, ABaseEntity* a_pEntity, TINT& a_rPathLength,
	                   TFLOAT* a_pfLength);
	// The cost of the step from a_pFrom to its neighbour a_pTo for a_pEntity (or none).
	TFLOAT GetLinkCost(AAINode* a_pFrom, AAINode* a_pTo, ABaseEntity* a_pEntity) const;
	static ComparisonNode* FindComparisonNode(const AAINode* a_pNode, const ComparisonList& a_rList);
	TINT GetNumFreeComparisonNodes() const { return m_FreeComparisonNodes.Size(); }

	// Up to a_iMaxNodes nodes within a_fRadius carrying a mask flag, nearest first (equal
	// distances in the order found); valid until the next query.
	const std::vector<NodeDistance>& GetNodesInRadius(const Varen::TVector4& a_rvPosition, TINT a_iMaxNodes, TFLOAT a_fRadius,
	                                                  TUINT8 a_uiMask);
	// The nearest node strictly within a_fRadius not in the exclusion list, or null.
	AAINode* GetNearestNode(const Varen::TVector4& a_rvPosition, TFLOAT a_fRadius, AAINode* const* a_ppExcluded,
	                        TINT a_iNumExcluded);

private:
	enum LOADSTATE : TINT
	{
		LOAD_None = -1,
		LOAD_Header = 0,
		LOAD_Nodes = 1,
		LOAD_Links = 2,
		LOAD_Hash = 3,
		LOAD_HashNodes = 4,
		LOAD_Done = 5,
	};

	// The whole block's records, or null (logged) when it cannot be built from.
	static const Header* CheckHeader(const Varen::TVRB* a_pBlock);
	// Why the records cannot be built from, or null.
	static const TCHAR* CheckRecords(const Varen::TVRB* a_pBlock, const Header* a_pHeader);
	void AllocateBlocks(TINT a_iNodeCount, TINT a_iLinkCount);
	void LoadNode(const NodeRecord& a_rRecord, TBOOL a_bLinkCounts);
	void LoadLink(TINT a_iIndex, const LinkRecord& a_rRecord);
	// Runs a_fnItem for m_iLoadIndex onwards within the budget; true once a_iCount are done.
	template <class F>
	TBOOL RunSlice(TINT a_iCount, F a_fnItem);

	void AllocateComparisonNodes();
	ComparisonNode* TakeComparisonNode();
	void ReleaseComparisonNode(ComparisonNode* a_pRecord);
	// The open list is a binary heap ordered as a list kept sorted by f at insertion, equal f
	// first in, first out: a record whose cost drops keeps its place.
	void PushOpen(ComparisonNode* a_pRecord);
	ComparisonNode* PopOpen();
	// Opens or reopens the neighbours of a_pCurrent that its links reach more cheaply.
	void Expand(ComparisonNode* a_pCurrent, const Varen::TVector4& a_rvGoal, TFLOAT a_fCutoff, ABaseEntity* a_pEntity);
	void ReleaseLists(ComparisonList& a_rClosed);
	// Writes the path ending at a_pGoal; false when it would not fit the buffer.
	TBOOL WritePath(ComparisonNode* a_pGoal, TINT& a_rPathLength);

	TUINT16 m_uiNodeCount = 0;
	TUINT16 m_uiLinkCount = 0;
	ComparisonList m_FreeComparisonNodes;
	AAINodeHash* m_pNodeHash = TNULL;
	std::vector<NodeDistance> m_NearestNodes;
	TINT m_iLoadState = LOAD_None;
	TINT m_iLoadIndex = 0;
	const Varen::TVRB* m_pBlock = TNULL;
	const Header* m_pHeader = TNULL;
	// Links that found the slots of one of their nodes full during the load.
	TINT m_iDroppedLinks = 0;
	AAINode* m_pNodeBlock = TNULL;
	AAILink* m_pLinkBlock = TNULL;
	AAINode* m_apPath[MAX_PATH_SIZE] = {};
	// The open records of the search running; its room is kept from search to search.
	std::vector<ComparisonNode*> m_vecOpen;
	TUINT32 m_uiOpenOrder = 0;
};
