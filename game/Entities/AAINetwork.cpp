/*
 * Loads a level's AI network from its resource block and answers nearest-node and A* path queries
 * on it. BeginLoad stores the block, then UpdateLoad is called until it answers true: it checks
 * the records, builds nodes, then links, then the spatial hash, in time-limited slices. Queries go
 * through the hash, while FindPath walks the links and keeps its open and closed marks on the
 * nodes themselves, so two searches can't overlap. Search records come from a pool and must be
 * back in it, with the marks cleared, before the next search. Results sit in buffers the network
 * owns and a later query overwrites.
 */
#include "game/Entities/AAINetwork.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Varen/THPTimer.h"
#include "engine/Varen/TScheduler.h"
#include "engine/Varen/TSystemManager.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AAINodeHash.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/APathfindingComponent.h"

using namespace Varen;

namespace {

TFLOAT AINetworkSchedulerTime()
{
	// Without a system or scheduler the clock reads 0, so a stale mark set then ends at exactly
	// its own duration.
	TSystemManager* pSystem = TSystemManager::GetSingleton();
	return pSystem != TNULL && pSystem->GetScheduler() != TNULL ? pSystem->GetScheduler()->GetTotalTime() : 0.0f;
}

// Keeps NaN and infinity out of node positions. A NaN distance would pass the radius test in
// GetNodesInRadius, since comparing it with anything is false.
TBOOL IsFinite(const TFLOAT* a_pfValues, TINT a_iCount)
{
	for (TINT i = 0; i < a_iCount; i++)
		if (!std::isfinite(a_pfValues[i])) return TFALSE;
	return TTRUE;
}

// Version 1.1 and later give each node's link count; older files leave it unread.
TBOOL HasLinkCounts(TUINT32 a_uiVersion)
{
	// The major number is in the upper 16 bits and the minor in the low 8; bits 8 to 15 are
	// ignored. So 0x00010000 answers false, 0x00010001 and 0x00020000 answer true.
	const TUINT32 uiMajor = a_uiVersion >> 16;
	const TUINT32 uiMinor = a_uiVersion & 0xFF;
	return (uiMajor == 1 && uiMinor != 0) || uiMajor > 1;
}

} // namespace

// ---- Links and nodes ----------------------------------------------------------------------

void AAILink::SetStale(TFLOAT a_fTime)
{
	// Zero or a negative time lifts the mark at once; otherwise the new end time replaces an
	// earlier one, even a later-ending one.
	if (a_fTime <= 0.0f) {
		m_uiFlags &= ~FLAG_Stale;
		return;
	}
	m_uiFlags |= FLAG_Stale;
	m_fStaleTime = AINetworkSchedulerTime() + a_fTime;
}

// Expects the flag to be set, so callers test FLAG_Stale first. The mark expires lazily: the first
// call after the end time clears the flag, and no timer does it.
TBOOL AAILink::IsStale()
{
	TASSERT(IsFlagged(FLAG_Stale));
	if (m_fStaleTime >= AINetworkSchedulerTime()) return TTRUE;
	m_uiFlags &= ~FLAG_Stale;
	return TFALSE;
}

AAINode::~AAINode()
{
	if (AAINodeHash* pHash = AAINodeHash::GetSingleton()) pHash->Remove(this);
	// Frees the slot array alone; the links it points to belong to the network's link block.
	delete[] m_apLinks;
}

void AAINode::Init(TUINT8 a_uiCapacity)
{
	m_vPosition = TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	m_uiFlags = FLAG_Enabled;
	m_pComparisonNode = TNULL;
	AllocateLinks(a_uiCapacity);
	m_uiSegmentID = 0;
}

// Until ShrinkLinksToFilled runs, m_uiLinksCount holds the number of slots, not of links. A node
// that already has slots is left as it is.
void AAINode::AllocateLinks(TUINT8 a_uiCapacity)
{
	TASSERT(0 == m_uiLinksCount);
	TASSERT(TNULL == m_apLinks);
	if (m_apLinks != TNULL) return;
	m_uiLinksCount = a_uiCapacity;
	// The trailing parentheses null the slots, which AddLink needs to recognise a free one.
	if (a_uiCapacity > 0) m_apLinks = new AAILink*[a_uiCapacity]();
}

// Takes the first free slot, so filled slots stay contiguous from index 0. Answers false when none
// is free, and the node then doesn't know the link.
TBOOL AAINode::AddLink(AAILink* a_pLink)
{
	for (TINT i = 0; i < m_uiLinksCount; i++) {
		// A link joining the node to itself comes twice and takes two slots.
		TASSERT_MSG(a_pLink != m_apLinks[i], "Adding the same link twice?");
		if (m_apLinks[i] != TNULL) continue;
		m_apLinks[i] = a_pLink;
		return TTRUE;
	}
	return TFALSE;
}

// Relies on AddLink filling slots without gaps. With 8 slots and 5 links the count becomes 5; the
// array keeps its size. Expand follows the slots without a null test, so this must run before any
// search.
void AAINode::ShrinkLinksToFilled()
{
	TINT iFilled = 0;
	while (iFilled < m_uiLinksCount && m_apLinks[iFilled] != TNULL) iFilled++;
	m_uiLinksCount = TUINT8(iFilled);
}

// When several links join the same two nodes, the one in the lowest slot is returned, and its type
// and stale mark decide the cost.
AAILink* AAINode::FindLinkWith(const AAINode* a_pOther) const
{
	for (TINT i = 0; i < m_uiLinksCount; i++) {
		AAILink* pLink = m_apLinks[i];
		if (pLink != TNULL && pLink->GetOtherNode(this) == a_pOther) return pLink;
	}
	return TNULL;
}

// ---- Network and its load -----------------------------------------------------------------

AAINetwork::AAINetwork()
{
	m_NearestNodes.reserve(MAX_NODES);
	m_vecOpen.reserve(COMPARISON_NODE_BATCH);
	AllocateComparisonNodes();
}

AAINetwork::~AAINetwork()
{
	// Between searches the records are back in the free list, so emptying it frees them.
	m_FreeComparisonNodes.DeleteAll();
	// Each node leaves the hash as it goes.
	delete[] m_pNodeBlock;
	// Nodes go first, while the hash they remove themselves from still exists.
	delete[] m_pLinkBlock;
	delete m_pNodeHash;
}

void AAINetwork::BeginLoad(const TVRB* a_pBlock)
{
	TASSERT(TNULL == m_pNodeHash);
	TASSERT(TNULL == m_pNodeBlock && TNULL == m_pLinkBlock);
	// A network loads once; a new level gets a new network.
	if (m_pNodeHash != TNULL || m_pNodeBlock != TNULL || m_pLinkBlock != TNULL) return;
	// The block must stay in memory until the links are loaded, because the header and records are
	// read in place across many UpdateLoad calls.
	m_pBlock = a_pBlock;
	m_iLoadState = LOAD_Header;
	m_iLoadIndex = 0;
}

// Answers null both when the level has no network and when its records fail the check. The load
// then carries on with zero nodes and links and ends as an empty network.
const AAINetwork::Header* AAINetwork::CheckHeader(const TVRB* a_pBlock)
{
	const Header* pHeader = a_pBlock != TNULL ? static_cast<const Header*>(a_pBlock->GetSymbol(HEADER_SYMBOL)) : TNULL;
	if (pHeader == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_INFO, "AI network: the level has none");
		return TNULL;
	}
	const TCHAR* szReason = CheckRecords(a_pBlock, pHeader);
	if (szReason == TNULL) return pHeader;
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "Network.vrb: %s; the level has an empty AI network", szReason);
	return TNULL;
}

// Returns null when the records are good, otherwise the reason for the log. The order matters: the
// header is bounded before its counts are read, the counts before the arrays are measured, and the
// arrays before their elements are read.
const TCHAR* AAINetwork::CheckRecords(const TVRB* a_pBlock, const Header* a_pHeader)
{
	if (!TVRBSpan::IsRecord(a_pBlock, a_pHeader, sizeof(Header))) return "the header leaves the block";
	const Header& rHeader = *a_pHeader;
	const TINT iNodes = rHeader.iNodeCount;
	const TINT iLinks = rHeader.iLinkCount;
	if (iNodes < 0 || iNodes > MAX_COUNT || iLinks < 0 || iLinks > MAX_COUNT) return "a count is outside 0 to 65535";
	const NodeRecord* pNodes = rHeader.pNodes.Get();
	const LinkRecord* pLinks = rHeader.pLinks.Get();
	if (!TVRBSpan::IsRecordArray(a_pBlock, pNodes, iNodes, sizeof(NodeRecord))) return "the node records leave the block";
	if (!TVRBSpan::IsRecordArray(a_pBlock, pLinks, iLinks, sizeof(LinkRecord))) return "the link records leave the block";
	std::vector<TBOOL> vecSeen(size_t(iNodes), TFALSE);
	for (TINT i = 0; i < iNodes; i++) {
		const NodeRecord& rNode = pNodes[i];
		// With as many records as ids and no id repeated, the ids cover 0 to iNodes - 1
		// completely, so LoadNode fills every element of the node block once.
		if (rNode.iID >= TUINT32(iNodes) || vecSeen[rNode.iID]) return "a node id is out of range or given twice";
		if (!IsFinite(rNode.vPosition, 4)) return "a node position is not finite";
		vecSeen[rNode.iID] = TTRUE;
	}
	for (TINT i = 0; i < iLinks; i++) {
		const LinkRecord& rLink = pLinks[i];
		if (rLink.iNodeA < 0 || rLink.iNodeA >= iNodes || rLink.iNodeB < 0 || rLink.iNodeB >= iNodes)
			return "a link names a node out of range";
		if (rLink.uiMoveType >= AAILink::MOVETYPE_Count) return "a link has an unknown move type";
	}
	return TNULL;
}

void AAINetwork::AllocateBlocks(TINT a_iNodeCount, TINT a_iLinkCount)
{
	// The narrowing loses nothing because CheckRecords limits both counts to 65535. Links and the
	// hash keep pointers into these blocks, so they must not be reallocated.
	m_uiNodeCount = TUINT16(a_iNodeCount);
	m_uiLinkCount = TUINT16(a_iLinkCount);
	if (m_uiNodeCount > 0) m_pNodeBlock = new AAINode[m_uiNodeCount];
	if (m_uiLinkCount > 0) m_pLinkBlock = new AAILink[m_uiLinkCount];
}

void AAINetwork::LoadNode(const NodeRecord& a_rRecord, TBOOL a_bLinkCounts)
{
	// The id, not the record's place in the file, picks the element, because links name their
	// nodes by id.
	AAINode& rNode = m_pNodeBlock[a_rRecord.iID];
	rNode.Init(a_bLinkCounts ? a_rRecord.uiLinkCount : AAINode::OLD_FORMAT_LINK_SLOTS);
	rNode.m_vPosition = TVector4(a_rRecord.vPosition[0], a_rRecord.vPosition[1], a_rRecord.vPosition[2], a_rRecord.vPosition[3]);
	rNode.m_uiSegmentID = a_rRecord.uiSegmentID;
}

// Needs both end nodes loaded already, since AddLink works on the slots their Init allocated.
void AAINetwork::LoadLink(TINT a_iIndex, const LinkRecord& a_rRecord)
{
	AAILink& rLink = m_pLinkBlock[a_iIndex];
	rLink.m_pNodeA = &m_pNodeBlock[a_rRecord.iNodeA];
	rLink.m_pNodeB = &m_pNodeBlock[a_rRecord.iNodeB];
	rLink.m_uiFlags = 0;
	rLink.m_uiMoveType = TUINT8(a_rRecord.uiMoveType);
	// A node whose slots are full drops the link on its side.
	const TBOOL bKeptByA = rLink.m_pNodeA->AddLink(&rLink);
	const TBOOL bKeptByB = rLink.m_pNodeB->AddLink(&rLink);
	if (!bKeptByA || !bKeptByB) m_iDroppedLinks++;
}

// Handles items from m_iLoadIndex on and answers true once all a_iCount are done. At least one
// item runs per call, so a single item over the budget can't stall the load. With a budget of 4
// units and items costing 1, the slice ends after the third, as 3 + 1 reaches 4.
template <class F>
TBOOL AAINetwork::RunSlice(TINT a_iCount, F a_fnItem)
{
	THPTimer oTimer;
	TFLOAT fUsed = 0.0f;
	while (m_iLoadIndex < a_iCount) {
		a_fnItem(m_iLoadIndex++);
		oTimer.Update();
		const TFLOAT fItem = oTimer.GetDelta();
		fUsed += fItem;
		// Stops before one more item of the same cost would pass the budget.
		if (fUsed + fItem >= LOAD_BUDGET) break;
	}
	return m_iLoadIndex >= a_iCount;
}

// Does at most one stage per call. The call that completes the last stage still answers false; the
// next one answers true. A network never given a block counts as loaded.
TBOOL AAINetwork::UpdateLoad()
{
	switch (m_iLoadState) {
	case LOAD_None: return TTRUE;
	case LOAD_Header: {
		m_pHeader = CheckHeader(m_pBlock);
		AllocateBlocks(m_pHeader != TNULL ? m_pHeader->iNodeCount : 0, m_pHeader != TNULL ? m_pHeader->iLinkCount : 0);
		m_iLoadIndex = 0;
		m_iLoadState = LOAD_Nodes;
		return TFALSE;
	}
	case LOAD_Nodes: {
		const TBOOL bLinkCounts = m_pHeader != TNULL && HasLinkCounts(m_pHeader->uiVersion);
		// A null header is never dereferenced here: the counts are then zero and RunSlice doesn't
		// call the item function.
		if (RunSlice(m_uiNodeCount, [&](TINT i) { LoadNode(m_pHeader->pNodes.Get()[i], bLinkCounts); })) {
			m_iLoadIndex = 0;
			m_iLoadState = LOAD_Links;
		}
		return TFALSE;
	}
	case LOAD_Links:
		if (RunSlice(m_uiLinkCount, [&](TINT i) { LoadLink(i, m_pHeader->pLinks.Get()[i]); })) {
			// The file's counts may promise more links than it gives; a search walks every slot.
			for (TINT i = 0; i < m_uiNodeCount; i++) m_pNodeBlock[i].ShrinkLinksToFilled();
			if (m_iDroppedLinks > 0)
				TUtil::Log(TUtil::LOGLEVEL_WARNING, "Network.vrb: %d links dropped by nodes with no link slot left", m_iDroppedLinks);
			m_iLoadState = LOAD_Hash;
		}
		return TFALSE;
	case LOAD_Hash:
		TASSERT(TNULL == m_pNodeHash);
		m_pNodeHash = new AAINodeHash(HASH_MIN, HASH_MIN, HASH_MAX, HASH_MAX, HASH_DIVISIONS, HASH_DIVISIONS);
		m_iLoadIndex = 0;
		m_iLoadState = LOAD_HashNodes;
		return TFALSE;
	// Nodes are inserted after their positions are set. The hash already exists during this stage,
	// so queries made now find just the nodes inserted so far.
	case LOAD_HashNodes:
		if (RunSlice(m_uiNodeCount, [&](TINT i) { m_pNodeHash->Insert(&m_pNodeBlock[i]); })) m_iLoadState = LOAD_Done;
		return TFALSE;
	default: return TTRUE;
	}
}

AAINode* AAINetwork::GetNode(TINT a_iIndex) const
{
	return a_iIndex >= 0 && a_iIndex < m_uiNodeCount ? &m_pNodeBlock[a_iIndex] : TNULL;
}

AAILink* AAINetwork::GetLink(TINT a_iIndex) const
{
	return a_iIndex >= 0 && a_iIndex < m_uiLinkCount ? &m_pLinkBlock[a_iIndex] : TNULL;
}

TINT AAINetwork::GetBounds(TFLOAT& a_rfMinX, TFLOAT& a_rfMinZ, TFLOAT& a_rfMaxX, TFLOAT& a_rfMaxZ) const
{
	// With no nodes the minimums stay above the maximums, so callers should check that the
	// returned count isn't zero before using the box. Height is ignored.
	a_rfMinX = a_rfMinZ = FLT_MAX;
	a_rfMaxX = a_rfMaxZ = -100000.0f;
	for (TINT i = 0; i < m_uiNodeCount; i++) {
		const TVector4& rvPosition = m_pNodeBlock[i].GetPosition();
		a_rfMinX = std::min(a_rfMinX, rvPosition.x);
		a_rfMinZ = std::min(a_rfMinZ, rvPosition.z);
		a_rfMaxX = std::max(a_rfMaxX, rvPosition.x);
		a_rfMaxZ = std::max(a_rfMaxZ, rvPosition.z);
	}
	return m_uiNodeCount;
}

// ---- Nearest nodes ------------------------------------------------------------------------

const std::vector<AAINetwork::NodeDistance>& AAINetwork::GetNodesInRadius(const TVector4& a_rvPosition, TINT a_iMaxNodes,
                                                                          TFLOAT a_fRadius, TUINT8 a_uiMask)
{
	// The result is a shared list, nearest first, valid until the next call. Its distances are
	// squared.
	m_NearestNodes.clear();
	TASSERT(a_iMaxNodes <= MAX_NODES);
	const size_t uiMax = size_t(std::clamp(a_iMaxNodes, 0, MAX_NODES));
	if (m_pNodeHash == TNULL) return m_NearestNodes;
	TINT iCount = 0;
	// Asks for up to MAX_NODES even if fewer are wanted, because the choice of the nearest is made
	// below.
	const NodeDistance* pFound = m_pNodeHash->GetNodesInRange(a_rvPosition, a_fRadius, iCount, MAX_NODES, a_uiMask);
	const TFLOAT fRadiusSq = a_fRadius * a_fRadius;
	for (TINT i = 0; i < iCount; i++) {
		if (pFound[i].fDistance > fRadiusSq) continue;
		// Behind every node at the same distance.
		auto it = std::upper_bound(m_NearestNodes.begin(), m_NearestNodes.end(), pFound[i].fDistance,
		                           [](TFLOAT a_fDistance, const NodeDistance& a_rEntry) { return a_fDistance < a_rEntry.fDistance; });
		// Once full, a new entry pushes out the farthest. With room for 2 and squared distances 9,
		// 4, 1 arriving, the list goes 9, then 4 9, then 1 4. With uiMax 0 the list is empty, the
		// position is its end and the node is skipped.
		if (m_NearestNodes.size() >= uiMax) {
			if (it == m_NearestNodes.end()) continue;
			m_NearestNodes.pop_back();
		}
		m_NearestNodes.insert(it, pFound[i]);
	}
	return m_NearestNodes;
}

AAINode* AAINetwork::GetNearestNode(const TVector4& a_rvPosition, TFLOAT a_fRadius, AAINode* const* a_ppExcluded,
                                    TINT a_iNumExcluded)
{
	if (m_pNodeHash == TNULL) return TNULL;
	TINT iCount = 0;
	const NodeDistance* pFound = m_pNodeHash->GetNodesInRange(a_rvPosition, a_fRadius, iCount, MAX_NODES, 0xFF);
	AAINode* pBest = TNULL;
	TFLOAT fBest = a_fRadius * a_fRadius;
	for (TINT i = 0; i < iCount; i++) {
		// The strict comparison leaves out a node exactly on the radius, which GetNodesInRadius
		// would keep, and lets the first of two equally near nodes win.
		if (!(pFound[i].fDistance < fBest)) continue;
		if (a_ppExcluded != TNULL && std::find(a_ppExcluded, a_ppExcluded + a_iNumExcluded, pFound[i].pNode) != a_ppExcluded + a_iNumExcluded)
			continue;
		pBest = pFound[i].pNode;
		fBest = pFound[i].fDistance;
	}
	return pBest;
}

// ---- A* -----------------------------------------------------------------------------------

void AAINetwork::AllocateComparisonNodes()
{
	for (TINT i = 0; i < COMPARISON_NODE_BATCH; i++) m_FreeComparisonNodes.PushBack(new ComparisonNode);
}

// The pool grows by a batch when it runs dry. Records come back with old contents, so the taker
// must set node, parent and costs.
AAINetwork::ComparisonNode* AAINetwork::TakeComparisonNode()
{
	if (m_FreeComparisonNodes.IsEmpty()) AllocateComparisonNodes();
	return m_FreeComparisonNodes.PopBack();
}

void AAINetwork::ReleaseComparisonNode(ComparisonNode* a_pRecord)
{
	// Clearing both marks is enough to forget the record: the node's pointer to it is read only
	// while one of them is set.
	a_pRecord->node->m_uiFlags &= ~(AAINode::FLAG_InClosedList | AAINode::FLAG_InOpenList);
	m_FreeComparisonNodes.PushBack(a_pRecord);
}

void AAINetwork::ReleaseLists(ComparisonList& a_rClosed)
{
	while (!a_rClosed.IsEmpty()) ReleaseComparisonNode(a_rClosed.PopBack());
	for (ComparisonNode* pRecord : m_vecOpen) ReleaseComparisonNode(pRecord);
	m_vecOpen.clear();
}

namespace {

// The heap's order: the later of two records by open key, then by entry.
TBOOL OpensAfter(const AAIComparisonNode* a_pA, const AAIComparisonNode* a_pB)
{
	// The standard heap puts the greatest element in front, so ordering by "opens after" brings
	// out the lowest key. Keys 5, 3, 3 pushed in that order come out as the second, the third,
	// then the first.
	if (a_pA->fOpenKey != a_pB->fOpenKey) return a_pA->fOpenKey > a_pB->fOpenKey;
	return a_pA->uiOpenOrder > a_pB->uiOpenOrder;
}

} // namespace

void AAINetwork::PushOpen(ComparisonNode* a_pRecord)
{
	// The heap sorts by this copy, so Expand can lower f on a record already in the heap without
	// breaking its order. A record pushed with f 16 and improved to 13 is still popped as a 16.
	a_pRecord->fOpenKey = a_pRecord->f;
	a_pRecord->uiOpenOrder = m_uiOpenOrder++;
	m_vecOpen.push_back(a_pRecord);
	std::push_heap(m_vecOpen.begin(), m_vecOpen.end(), OpensAfter);
}

AAINetwork::ComparisonNode* AAINetwork::PopOpen()
{
	std::pop_heap(m_vecOpen.begin(), m_vecOpen.end(), OpensAfter);
	ComparisonNode* pRecord = m_vecOpen.back();
	m_vecOpen.pop_back();
	return pRecord;
}

AAINetwork::ComparisonNode* AAINetwork::FindComparisonNode(const AAINode* a_pNode, const ComparisonList& a_rList)
{
	for (auto it = a_rList.Begin(); it != a_rList.End(); ++it)
		if (it->node == a_pNode) return &*it;
	return TNULL;
}

// Distance adjusted for the link's type and state. The penalties add up: a stale jump link of
// length 10 costs 10 plus two LINK_PENALTY for an entity that can't jump. Without an entity, jump
// links cost plain distance.
TFLOAT AAINetwork::GetLinkCost(AAINode* a_pFrom, AAINode* a_pTo, ABaseEntity* a_pEntity) const
{
	TFLOAT fCost = TVector4::Distance(a_pFrom->GetPosition(), a_pTo->GetPosition());
	AAILink* pLink = a_pFrom->FindLinkWith(a_pTo);
	TASSERT(pLink != TNULL);
	if (pLink == TNULL) return fCost;
	if (a_pEntity != TNULL && pLink->GetMoveType() == AAILink::MOVETYPE_Jump) {
		// A character without a pathfinding part moves as one that cannot jump.
		const APathfindingComponent* pPathfinding = a_pEntity->GetPathfindingComponent();
		if (pPathfinding != TNULL && (pPathfinding->GetMoveAbilities() & MOVEABILITY_Jump)) fCost *= JUMP_LINK_FACTOR;
		else fCost += LINK_PENALTY;
	}
	if (pLink->IsFlagged(AAILink::FLAG_Stale) && pLink->IsStale()) fCost += LINK_PENALTY;
	return fCost;
}

// Writes from the goal back to the start, so a route A, B, C is stored as C, B, A. The length is
// counted first, so a route too long for the buffer writes nothing. a_rPathLength must come in as
// zero.
TBOOL AAINetwork::WritePath(ComparisonNode* a_pGoal, TINT& a_rPathLength)
{
	TINT iLength = 0;
	for (const ComparisonNode* pRecord = a_pGoal; pRecord != TNULL; pRecord = pRecord->parent) iLength++;
	if (iLength > MAX_PATH_SIZE) return TFALSE;
	for (const ComparisonNode* pRecord = a_pGoal; pRecord != TNULL; pRecord = pRecord->parent) m_apPath[a_rPathLength++] = pRecord->node;
	return TTRUE;
}

// A* from start to goal. Null means no path: a missing node, different segments, every route over
// the cutoff or a route too long. Otherwise the nodes are in m_apPath, goal first, and the next
// search overwrites them.
AAINode** AAINetwork::FindPath(AAINode* a_pStart, AAINode* a_pGoal, ABaseEntity* a_pEntity, TINT& a_rPathLength,
                               TFLOAT* a_pfLength)
{
	a_rPathLength = 0;
	if (a_pStart == TNULL || a_pGoal == TNULL || a_pStart->GetSegmentID() != a_pGoal->GetSegmentID()) return TNULL;
	if (a_pStart == a_pGoal) {
		m_apPath[0] = a_pStart;
		a_rPathLength = 1;
		if (a_pfLength != TNULL) *a_pfLength = 0.0f;
		return m_apPath;
	}
	const TVector4& rvGoal = a_pGoal->GetPosition();
	// Limits how far a search may wander. A factor of 2 and a straight distance of 10 would
	// discard routes costing more than 20, penalties included.
	const TFLOAT fCutoff = CUTOFF_FACTOR * TVector4::Distance(a_pStart->GetPosition(), rvGoal);
	TASSERT(TFALSE == a_pStart->IsFlagged(AAINode::FLAG_InClosedList));
	TASSERT(TFALSE == a_pStart->IsFlagged(AAINode::FLAG_InOpenList));

	ComparisonList oClosed;
	m_uiOpenOrder = 0;
	ComparisonNode* pStart = TakeComparisonNode();
	pStart->node = a_pStart;
	pStart->parent = TNULL;
	pStart->g = 0.0f;
	pStart->h = TVector4::Distance(a_pStart->GetPosition(), rvGoal);
	pStart->f = pStart->h;
	a_pStart->m_uiFlags |= AAINode::FLAG_InOpenList;
	a_pStart->m_pComparisonNode = pStart;
	PushOpen(pStart);

	TBOOL bFound = TFALSE;
	while (!m_vecOpen.empty()) {
		ComparisonNode* pCurrent = PopOpen();
		AAINode* pNode = pCurrent->node;
		TASSERT(TTRUE == pNode->IsFlagged(AAINode::FLAG_InOpenList));
		pNode->m_uiFlags &= ~AAINode::FLAG_InOpenList;
		// The goal is accepted when popped, not when first reached, so a cheaper parent can still
		// replace its first one while it waits. A node without links is neither expanded nor
		// accepted as the goal.
		if (pNode->GetLinkCount() > 0) {
			if (pNode == a_pGoal) {
				// The parent exists because start equal to goal was answered earlier. Its f is the
				// cost up to it plus the straight distance to the goal: 12 so far and 5 left gives
				// 17, without any penalty on the last link.
				if (a_pfLength != TNULL) *a_pfLength = pCurrent->parent->f;
				bFound = WritePath(pCurrent, a_rPathLength);
				// The popped record is in neither list, so ReleaseLists would miss it.
				ReleaseComparisonNode(pCurrent);
				break;
			}
			Expand(pCurrent, rvGoal, fCutoff, a_pEntity);
		}
		oClosed.PushBack(pCurrent);
		pNode->m_uiFlags |= AAINode::FLAG_InClosedList;
		pNode->m_pComparisonNode = pCurrent;
	}
	// Runs whether or not a path was found; marks left behind would make the next search follow
	// records that are back in the pool.
	ReleaseLists(oClosed);
	if (bFound) return m_apPath;
	a_rPathLength = 0;
	return TNULL;
}

void AAINetwork::Expand(ComparisonNode* a_pCurrent, const TVector4& a_rvGoal, TFLOAT a_fCutoff, ABaseEntity* a_pEntity)
{
	AAINode* pNode = a_pCurrent->node;
	AAILink* const* apLinks = pNode->GetLinks();
	for (TINT i = 0; i < pNode->GetLinkCount(); i++) {
		AAINode* pOther = apLinks[i]->GetOtherNode(pNode);
		// A link from a node to itself leads nowhere; the node is in neither list while expanded.
		if (pOther == pNode) continue;
		const TFLOAT fNewG = GetLinkCost(pNode, pOther, a_pEntity) + a_pCurrent->g;
		// Only the cost so far is held against the cutoff, not the estimate to the goal.
		if (fNewG > a_fCutoff) continue;
		const TBOOL bOpen = pOther->IsFlagged(AAINode::FLAG_InOpenList);
		const TBOOL bClosed = pOther->IsFlagged(AAINode::FLAG_InClosedList);
		TASSERT(!(bOpen && bClosed));
		ComparisonNode* pRecord = (bOpen || bClosed) ? pOther->m_pComparisonNode : TNULL;
		// On an equal cost the earlier parent stays.
		if (pRecord != TNULL && fNewG >= pRecord->g) continue;
		if (pRecord == TNULL) {
			pRecord = TakeComparisonNode();
			pRecord->node = pOther;
		}
		else if (bClosed) {
			// A cheaper way to a closed node reopens it, so that its neighbours are costed again.
			// The record must leave the closed list before it enters the heap, or it would be
			// released twice.
			pRecord->Remove();
			pOther->m_uiFlags &= ~AAINode::FLAG_InClosedList;
		}
		pRecord->parent = a_pCurrent;
		pRecord->g = fNewG;
		pRecord->h = TVector4::Distance(pOther->GetPosition(), a_rvGoal);
		pRecord->f = pRecord->g + pRecord->h;
		// An open record keeps its place in the list.
		if (bOpen) continue;
		PushOpen(pRecord);
		pOther->m_uiFlags |= AAINode::FLAG_InOpenList;
		pOther->m_pComparisonNode = pRecord;
	}
}
