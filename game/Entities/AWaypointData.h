#pragma once
// The level's waypoint sets: paths of linked nodes that platforms, civilians, flying enemies and
// race challenges follow, read in place from the level's "Waypoints.vrb". The records are checked
// when the holder is made: a set whose nodes or links leave the container is skipped (GetSet
// answers null for it), and so is a set whose records lie where the game writes (node flags, cut
// links) or on what it reads; links that name a node outside their set are dropped, the others
// of the node moving up in place.
// One line reports the skipped sets, one the dropped links.

#include <vector>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/TSingleton.h"

namespace Varen {
class TVRB;
}

struct AWaypointLink
{
	static constexpr TUINT16 FLAG_Forward = 0x1;

	// In the same set.
	TUINT16 m_uiNode;
	TUINT16 m_uiFlags;
};

class AWaypointSet;

class AWaypointNode
{
public:
	// Which of the node's outgoing links followers take.
	static constexpr TUINT16 FLAG_Junction = 0x1;
	static constexpr TUINT16 FLAG_Root = 0x2;

	const AWaypointLink* GetLink(TINT a_iLinkIndex) const;
	const AWaypointNode* GetLinkedNode(TINT a_iLinkIndex, const AWaypointSet& a_rSet) const;
	TINT GetLinkCount() const { return m_uiLinkCount; }

	Varen::TVector4 m_vPosition;
	// Seconds a follower waits on arriving; negative: it halts until woken.
	TFLOAT m_fWaitTime;
	TUINT16 m_uiFlags;
	TUINT16 m_uiLinkCount;
	Varen::TPtr32<AWaypointLink> m_pLinks;
	TUINT32 m_uiUnused1;
};

class AWaypointSet
{
public:
	// Taken as 16-bit, as the nodes are counted.
	const AWaypointNode* GetNode(TINT a_iIndex) const;
	// The first node flagged as the start, or 0 when none is.
	TINT GetStartNodeIndex() const;
	TINT GetNodeCount() const { return iNodeCount; }

	TINT16 iNodeCount;
	TUINT8 m_uiFlags;
	TUINT8 m_uiUnused;
	Varen::TPtr32<AWaypointNode> m_pNodes;
};

class AWaypointData : public Varen::TSingleton<AWaypointData>
{
public:
	struct Header
	{
		TINT32 iSetCount;
		Varen::TPtr32<AWaypointSet> m_pSets;
	};

	static constexpr const TCHAR* SYMBOL = "WaypointsMain";

	// A container without the symbol, or whose header or set array leaves it, gives no sets.
	explicit AWaypointData(const Varen::TVRB* a_pVRB);

	// Null for a set that was skipped.
	const AWaypointSet* GetSet(TINT a_Index) const;
	TINT GetSetCount() const { return m_pData != TNULL ? m_pData->iSetCount : 0; }
	// Whether (set, node) names a node of a set that was kept.
	TBOOL IsNode(TINT a_iSet, TINT a_iNode) const;
	// Flips the node's junction bit, which picks the outgoing link followers take; false (and
	// nothing flipped) for a pair that names no node.
	TBOOL ToggleJunction(TINT a_iSet, TINT a_iNode);

private:
	// The set's nodes and links lie inside the container.
	static TBOOL IsSetSound(const Varen::TVRB* a_pVRB, const AWaypointSet& a_rSet);
	// Claims what the game writes into the set (node flags; links it cuts) and what it reads:
	// false when that lies on the header, the set array or a set claimed before.
	static TBOOL ClaimSet(const AWaypointSet& a_rSet);
	// Cuts the links naming a node outside their set from the kept sets. Answers the links dropped.
	TINT DropLinksOutside();

	const Header* m_pData;
	std::vector<TBOOL> m_vecSetSound;
};
