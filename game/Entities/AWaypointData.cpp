#include "game/Entities/AWaypointData.h"

#include <algorithm>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Varen/TUtil.h"

using namespace Varen;

const AWaypointLink* AWaypointNode::GetLink(TINT a_iLinkIndex) const
{
	TASSERT(a_iLinkIndex >= 0 && a_iLinkIndex < m_uiLinkCount);
	if (a_iLinkIndex < 0 || a_iLinkIndex >= m_uiLinkCount) return TNULL;
	return m_pLinks.Get() + a_iLinkIndex;
}

const AWaypointNode* AWaypointNode::GetLinkedNode(TINT a_iLinkIndex, const AWaypointSet& a_rSet) const
{
	const AWaypointLink* pLink = GetLink(a_iLinkIndex);
	return pLink != TNULL ? a_rSet.GetNode(pLink->m_uiNode) : TNULL;
}

const AWaypointNode* AWaypointSet::GetNode(TINT a_iIndex) const
{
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
	return 0;
}

namespace {

// The bytes of one record array of the waypoint file.
struct Span
{
	TUINTPTR m_uiBegin;
	TUINTPTR m_uiEnd;

	bool operator<(const Span& a_rOther) const
	{
		return m_uiBegin != a_rOther.m_uiBegin ? m_uiBegin < a_rOther.m_uiBegin : m_uiEnd < a_rOther.m_uiEnd;
	}
	bool operator==(const Span& a_rOther) const { return m_uiBegin == a_rOther.m_uiBegin && m_uiEnd == a_rOther.m_uiEnd; }
};

template <class T>
Span SpanOf(const T* a_pRecords, TINT a_iCount)
{
	const TUINTPTR uiBegin = reinterpret_cast<TUINTPTR>(a_pRecords);
	return {uiBegin, uiBegin + TUINTPTR(a_iCount) * sizeof(T)};
}

// The record arrays of the file, sorted, each knowing whether another one shares any of its
// bytes. Only arrays of their own may be rewritten: a malformed file can point a link array at
// a node or set record, and cutting links there would change that record.
class SpanMap
{
public:
	void Add(const Span& a_rSpan)
	{
		if (a_rSpan.m_uiEnd > a_rSpan.m_uiBegin) m_vecSpans.push_back({a_rSpan, false});
	}
	void Sort()
	{
		std::sort(m_vecSpans.begin(), m_vecSpans.end(), [](const Entry& a, const Entry& b) { return a.m_oSpan < b.m_oSpan; });
		TUINTPTR uiEnd = 0;
		for (size_t i = 0; i < m_vecSpans.size(); i++) {
			Entry& rEntry = m_vecSpans[i];
			// Sorted by start: an earlier array reaching past this start, or the next one starting
			// before this end.
			if (rEntry.m_oSpan.m_uiBegin < uiEnd) rEntry.m_bShared = true;
			if (i + 1 < m_vecSpans.size() && m_vecSpans[i + 1].m_oSpan.m_uiBegin < rEntry.m_oSpan.m_uiEnd) rEntry.m_bShared = true;
			uiEnd = std::max(uiEnd, rEntry.m_oSpan.m_uiEnd);
		}
	}
	// An array that was added and that no other array overlaps; an empty one is always its own.
	bool IsOwn(const Span& a_rSpan) const
	{
		if (a_rSpan.m_uiEnd <= a_rSpan.m_uiBegin) return true;
		auto it = std::lower_bound(m_vecSpans.begin(), m_vecSpans.end(), a_rSpan,
		                           [](const Entry& a, const Span& b) { return a.m_oSpan < b; });
		return it != m_vecSpans.end() && it->m_oSpan == a_rSpan && !it->m_bShared;
	}

private:
	struct Entry
	{
		Span m_oSpan;
		bool m_bShared;
	};
	std::vector<Entry> m_vecSpans;
};

TINT CountLinksOutside(const AWaypointNode& a_rNode, TINT a_iNodeCount)
{
	TINT iCount = 0;
	const AWaypointLink* pLinks = a_rNode.m_pLinks.Get();
	for (TINT j = 0; j < a_rNode.m_uiLinkCount; j++) iCount += pLinks[j].m_uiNode >= TUINT32(a_iNodeCount);
	return iCount;
}

TINT CountLinksOutside(const AWaypointSet& a_rSet)
{
	TINT iCount = 0;
	for (TINT i = 0; i < a_rSet.iNodeCount; i++) iCount += CountLinksOutside(a_rSet.m_pNodes.Get()[i], a_rSet.iNodeCount);
	return iCount;
}

} // namespace

AWaypointData::AWaypointData(const TVRB* a_pVRB) : m_pData(TNULL)
{
	const Header* pHeader = a_pVRB != TNULL ? static_cast<const Header*>(a_pVRB->GetSymbol(SYMBOL)) : TNULL;
	if (pHeader == TNULL) return;
	if (!TVRBSpan::IsArrayOf(a_pVRB, pHeader, 1) || !TVRBSpan::IsArrayOf(a_pVRB, pHeader->m_pSets.Get(), pHeader->iSetCount)) {
		TUtil::Log(2, "Waypoints.vrb: the set array is malformed; the level has no waypoints");
		return;
	}
	m_pData = pHeader;
	m_vecSetSound.resize(size_t(pHeader->iSetCount));
	for (TINT i = 0; i < pHeader->iSetCount; i++) m_vecSetSound[size_t(i)] = IsSetSound(a_pVRB, pHeader->m_pSets.Get()[i]);
	const TINT iDropped = DropLinksOutside();
	const TINT iSkipped = TINT(std::count(m_vecSetSound.begin(), m_vecSetSound.end(), TFALSE));
	if (iSkipped > 0) TUtil::Log(2, "Waypoints.vrb: %d of %d sets are malformed and skipped", iSkipped, pHeader->iSetCount);
	if (iDropped > 0) TUtil::Log(2, "Waypoints.vrb: %d links name a node outside their set and are dropped", iDropped);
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

TINT AWaypointData::DropLinksOutside()
{
	const TINT iSetCount = m_pData->iSetCount;
	AWaypointSet* pSets = m_pData->m_pSets.Get();
	std::vector<TINT> vecOutside(size_t(iSetCount), 0);
	TBOOL bAny = TFALSE;
	for (TINT i = 0; i < iSetCount; i++) {
		if (m_vecSetSound[size_t(i)]) vecOutside[size_t(i)] = CountLinksOutside(pSets[i]);
		bAny = bAny || vecOutside[size_t(i)] > 0;
	}
	if (!bAny) return 0;

	// Every array a kept set reads, so that the cut arrays can be checked to be their own.
	SpanMap oSpans;
	oSpans.Add(SpanOf(m_pData, 1));
	oSpans.Add(SpanOf(pSets, iSetCount));
	for (TINT i = 0; i < iSetCount; i++) {
		if (!m_vecSetSound[size_t(i)]) continue;
		const AWaypointNode* pNodes = pSets[i].m_pNodes.Get();
		oSpans.Add(SpanOf(pNodes, pSets[i].iNodeCount));
		for (TINT j = 0; j < pSets[i].iNodeCount; j++) oSpans.Add(SpanOf(pNodes[j].m_pLinks.Get(), pNodes[j].m_uiLinkCount));
	}
	oSpans.Sort();

	TINT iDropped = 0;
	for (TINT i = 0; i < iSetCount; i++) {
		if (vecOutside[size_t(i)] == 0) continue;
		AWaypointSet& rSet = pSets[i];
		AWaypointNode* pNodes = rSet.m_pNodes.Get();
		TBOOL bOwn = oSpans.IsOwn(SpanOf(pNodes, rSet.iNodeCount));
		for (TINT j = 0; bOwn && j < rSet.iNodeCount; j++) {
			if (CountLinksOutside(pNodes[j], rSet.iNodeCount) > 0) bOwn = oSpans.IsOwn(SpanOf(pNodes[j].m_pLinks.Get(), pNodes[j].m_uiLinkCount));
		}
		if (!bOwn) {
			m_vecSetSound[size_t(i)] = TFALSE;
			continue;
		}
		// The level's data block is loaded into writable memory: the good links move up in place.
		for (TINT j = 0; j < rSet.iNodeCount; j++) {
			AWaypointNode& rNode = pNodes[j];
			AWaypointLink* pLinks = rNode.m_pLinks.Get();
			TUINT16 uiKept = 0;
			for (TINT k = 0; k < rNode.m_uiLinkCount; k++) {
				if (pLinks[k].m_uiNode < TUINT32(rSet.iNodeCount)) pLinks[uiKept++] = pLinks[k];
			}
			rNode.m_uiLinkCount = uiKept;
		}
		iDropped += vecOutside[size_t(i)];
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
	if (!IsNode(a_iSet, a_iNode)) return TFALSE;
	// The level's data block is loaded into writable memory; the flag is the node's run-time state.
	AWaypointNode& rNode = const_cast<AWaypointNode&>(*m_pData->m_pSets.Get()[a_iSet].GetNode(a_iNode));
	rNode.m_uiFlags ^= AWaypointNode::FLAG_Junction;
	return TTRUE;
}

const AWaypointSet* AWaypointData::GetSet(TINT a_Index) const
{
	TASSERT(a_Index >= 0 && a_Index < GetSetCount());
	if (a_Index < 0 || a_Index >= GetSetCount() || !m_vecSetSound[size_t(a_Index)]) return TNULL;
	return m_pData->m_pSets.Get() + a_Index;
}
