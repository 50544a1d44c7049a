/*
 * Checks the level's waypoint records once, at construction, and afterwards answers look-ups
 * straight from the loaded block. The constructor tests each set's arrays, claims the memory that
 * will be read or written, then cuts links whose target index is beyond the set. That order
 * matters, because claiming has to see the link lists before they are cut. The verdict on each set
 * is kept in m_vecSetSound, which the look-ups by set index consult.
 */
#include "game/Entities/AWaypointData.h"

#include <algorithm>

#include "engine/Core/TDebug.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Varen/TUtil.h"

using namespace Varen;

// The index counts the links left after DropLinksOutside, so it can differ from the link's
// position in the file.
const AWaypointLink* AWaypointNode::GetLink(TINT a_iLinkIndex) const
{
	TASSERT(a_iLinkIndex >= 0 && a_iLinkIndex < m_uiLinkCount);
	if (a_iLinkIndex < 0 || a_iLinkIndex >= m_uiLinkCount) return TNULL;
	return m_pLinks.Get() + a_iLinkIndex;
}

// A link holds a node index, not a pointer, so a_rSet must be the set this node belongs to;
// another set would resolve the index to an unrelated node.
const AWaypointNode* AWaypointNode::GetLinkedNode(TINT a_iLinkIndex, const AWaypointSet& a_rSet) const
{
	const AWaypointLink* pLink = GetLink(a_iLinkIndex);
	return pLink != TNULL ? a_rSet.GetNode(pLink->m_uiNode) : TNULL;
}

const AWaypointNode* AWaypointSet::GetNode(TINT a_iIndex) const
{
	// Narrowing comes before the range test, so 65537 becomes 1 and can name a node.
	const TINT16 iIndex = TINT16(a_iIndex);
	TASSERT(iIndex >= 0 && iIndex < iNodeCount);
	if (iIndex < 0 || iIndex >= iNodeCount) return TNULL;
	return m_pNodes.Get() + iIndex;
}

TINT AWaypointSet::GetStartNodeIndex() const
{
	for (TINT i = 0; i < iNodeCount; i++) {
		if (m_pNodes.Get()[i].m_uiFlags & AWaypointNode::FLAG_Root) return i;
	}
	// An empty set gives 0 too, and GetNode then answers null for it.
	return 0;
}

namespace {

TINT CountLinksOutside(const AWaypointNode& a_rNode, TINT a_iNodeCount)
{
	TINT iCount = 0;
	const AWaypointLink* pLinks = a_rNode.m_pLinks.Get();
	for (TINT j = 0; j < a_rNode.m_uiLinkCount; j++) iCount += pLinks[j].m_uiNode >= TUINT32(a_iNodeCount);
	return iCount;
}

} // namespace

AWaypointData::AWaypointData(const TVRB* a_pVRB) : m_pData(TNULL)
{
	const Header* pHeader = a_pVRB != TNULL ? static_cast<const Header*>(a_pVRB->GetSymbol(SYMBOL)) : TNULL;
	if (pHeader == TNULL) return;
	// The header is tested first, since the second test already reads its set pointer and count.
	if (!TVRBSpan::IsArrayOf(a_pVRB, pHeader, 1) || !TVRBSpan::IsArrayOf(a_pVRB, pHeader->m_pSets.Get(), pHeader->iSetCount)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Waypoints.vrb: the set array is malformed; the level has no waypoints");
		return;
	}
	m_pData = pHeader;
	m_vecSetSound.resize(size_t(pHeader->iSetCount));
	TAssetInit::ClaimScope oClaims(a_pVRB);
	const TAssetInit::Claim aHeader[] = {
		{pHeader, sizeof(Header), TAssetInit::Claim::KIND_READ},
		{pHeader->m_pSets.Get(), TUINT32(pHeader->iSetCount) * TUINT32(sizeof(AWaypointSet)), TAssetInit::Claim::KIND_READ},
	};
	const TBOOL bHeaderClaimed = TAssetInit::ClaimRecord(aHeader, 2);
	for (TINT i = 0; i < pHeader->iSetCount; i++) {
		const AWaypointSet& rSet = pHeader->m_pSets.Get()[i];
		// Evaluated left to right: ClaimSet walks the nodes and links that IsSetSound has just
		// accepted. If the header could not be claimed, every set is marked unsound and counted as
		// skipped below.
		m_vecSetSound[size_t(i)] = bHeaderClaimed && IsSetSound(a_pVRB, rSet) && ClaimSet(rSet);
	}
	const TINT iDropped = DropLinksOutside();
	const TINT iSkipped = TINT(std::count(m_vecSetSound.begin(), m_vecSetSound.end(), TFALSE));
	if (iSkipped > 0) TUtil::Log(TUtil::LOGLEVEL_ERROR, "Waypoints.vrb: %d of %d sets are malformed and skipped", iSkipped, pHeader->iSetCount);
	if (iDropped > 0) TUtil::Log(TUtil::LOGLEVEL_ERROR, "Waypoints.vrb: %d links name a node outside their set and are dropped", iDropped);
}

TBOOL AWaypointData::IsSetSound(const TVRB* a_pVRB, const AWaypointSet& a_rSet)
{
	const AWaypointNode* pNodes = a_rSet.m_pNodes.Get();
	if (!TVRBSpan::IsArrayOf(a_pVRB, pNodes, a_rSet.iNodeCount)) return TFALSE;
	for (TINT i = 0; i < a_rSet.iNodeCount; i++) {
		if (!TVRBSpan::IsArrayOf(a_pVRB, pNodes[i].m_pLinks.Get(), pNodes[i].m_uiLinkCount)) return TFALSE;
	}
	return TTRUE;
}

TBOOL AWaypointData::ClaimSet(const AWaypointSet& a_rSet)
{
	typedef TAssetInit::Claim Claim;
	const AWaypointNode* pNodes = a_rSet.m_pNodes.Get();
	std::vector<Claim> vecClaims;
	// One claim for the node array and one per node for its links: 4 nodes make 5 claims.
	vecClaims.reserve(size_t(a_rSet.iNodeCount) + 1);
	vecClaims.push_back({pNodes, TUINT32(a_rSet.iNodeCount) * TUINT32(sizeof(AWaypointNode)), Claim::KIND_OWNED});
	for (TINT i = 0; i < a_rSet.iNodeCount; i++) {
		const AWaypointNode& rNode = pNodes[i];
		// DropLinksOutside writes to a link list only to close gaps, so just the lists with a link
		// to cut are claimed as owned.
		const TBOOL bCut = CountLinksOutside(rNode, a_rSet.iNodeCount) > 0;
		vecClaims.push_back({rNode.m_pLinks.Get(), TUINT32(rNode.m_uiLinkCount) * TUINT32(sizeof(AWaypointLink)),
		                     bCut ? Claim::KIND_OWNED : Claim::KIND_READ});
	}
	return TAssetInit::ClaimRecord(vecClaims.data(), TINT(vecClaims.size()));
}

TINT AWaypointData::DropLinksOutside()
{
	TINT iDropped = 0;
	for (TINT i = 0; i < m_pData->iSetCount; i++) {
		if (!m_vecSetSound[size_t(i)]) continue;
		AWaypointSet& rSet = m_pData->m_pSets.Get()[i];
		// The level's data block is loaded into writable memory: the good links move up in place.
		for (TINT j = 0; j < rSet.iNodeCount; j++) {
			AWaypointNode& rNode = rSet.m_pNodes.Get()[j];
			AWaypointLink* pLinks = rNode.m_pLinks.Get();
			TUINT16 uiKept = 0;
			// Kept links retain their order, and uiKept never passes k, so no unread link is
			// overwritten. In a set of 3 nodes, links to 1, 7 and 2 become 1 and 2, the count
			// falls to 2 and iDropped grows by 1.
			for (TINT k = 0; k < rNode.m_uiLinkCount; k++) {
				if (pLinks[k].m_uiNode < TUINT32(rSet.iNodeCount)) pLinks[uiKept++] = pLinks[k];
			}
			iDropped += rNode.m_uiLinkCount - uiKept;
			rNode.m_uiLinkCount = uiKept;
		}
	}
	return iDropped;
}

TBOOL AWaypointData::IsNode(TINT a_iSet, TINT a_iNode) const
{
	if (a_iSet < 0 || a_iSet >= GetSetCount() || !m_vecSetSound[size_t(a_iSet)]) return TFALSE;
	return a_iNode >= 0 && a_iNode < m_pData->m_pSets.Get()[a_iSet].GetNodeCount();
}

TBOOL AWaypointData::ToggleJunction(TINT a_iSet, TINT a_iNode)
{
	// IsNode tests the full index before GetNode narrows it to 16 bits, so the dereference below
	// cannot meet null or a wrapped index.
	if (!IsNode(a_iSet, a_iNode)) return TFALSE;
	// The level's data block is loaded into writable memory; the flag is the node's run-time state.
	AWaypointNode& rNode = const_cast<AWaypointNode&>(*m_pData->m_pSets.Get()[a_iSet].GetNode(a_iNode));
	// The other flags stay as they are: 0x2 becomes 0x3, and a second call restores 0x2.
	rNode.m_uiFlags ^= AWaypointNode::FLAG_Junction;
	return TTRUE;
}

const AWaypointSet* AWaypointData::GetSet(TINT a_Index) const
{
	TASSERT(a_Index >= 0 && a_Index < GetSetCount());
	if (a_Index < 0 || a_Index >= GetSetCount() || !m_vecSetSound[size_t(a_Index)]) return TNULL;
	return m_pData->m_pSets.Get() + a_Index;
}
