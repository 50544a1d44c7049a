#pragma once
// The waypoints an AI character walks through to a goal, first = next to reach, last = the goal.
// The path finder fills paths and the navigator follows them. As the character moves, the path
// may skip ahead: when the character can walk straight to a point further along, the waypoints
// before that point give way to one waypoint there (a shortcut).

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/T2DList.h"
#include "game/Entities/AAIWaypoint.h"
#include "game/Entities/AEntityComponent2.h"

class AAINode;

class AAIPath : public AEntityComponent2
{
public:
	// How far ahead a shortcut may look.
	struct ShortcutParams
	{
		// A shortcut ends no farther than this from the owner.
		TFLOAT fNearDistance;
		// Path length looked along, less the owner's distance to the current waypoint.
		TFLOAT fLookAhead;
		// Long segments are sampled this far apart.
		TFLOAT fStep;
		TINT iMaxSteps;
	};
	static const ShortcutParams ms_ShortcutParams;

	explicit AAIPath(ABaseEntity* a_pOwner) : AEntityComponent2(a_pOwner) {}
	~AAIPath() override { Clear(); }

	// Every waypoint goes back to the pool.
	void Clear();
	void Append(AAIWaypoint* a_pWaypoint) { m_Path.PushBack(a_pWaypoint); }
	// Gives back a_pFirst and the waypoints after it up to and including a_pLast.
	void RemoveRange(AAIWaypoint* a_pFirst, AAIWaypoint* a_pLast);
	// The range a_pFirst..a_pLast gives way to one waypoint at a_rvPoint, which is returned: a_pLast
	// itself when it stands exactly there, else a new one.
	AAIWaypoint* ReplaceRange(AAIWaypoint* a_pFirst, AAIWaypoint* a_pLast, const Varen::TVector4& a_rvPoint);
	// The owner can walk straight from where it stands to the point, through other characters.
	TBOOL CanWalkTo(const Varen::TVector4& a_rvPoint);

	// The waypoint to head for after a_pCurrent (which must be in the path), shortcutting when it can.
	AAIWaypoint* AdvanceWithShortcut(AAIWaypoint* a_pCurrent);
	// A shortcut from a_pWaypoint looking a_rParams.fLookAhead ahead of the owner; false when there
	// is none or no look-ahead is left.
	TBOOL ShortcutFromOwner(const ShortcutParams& a_rParams, AAIWaypoint* a_pWaypoint, AAIWaypoint*& a_rpNewWaypoint);
	// Rounds the corner after a_pWaypoint with four curve waypoints starting a_fDistance before it.
	void InsertCurve(AAIWaypoint* a_pWaypoint, TFLOAT a_fDistance);
	// Samples the segment A to B every a_fStep; the last sample walkable from the node goes to
	// a_rvOut and its fraction of the segment is returned (0 and A when none is).
	TFLOAT GetFarthestWalkablePoint(Varen::TVector4& a_rvOut, const AAINode* a_pNode, const Varen::TVector4& a_rvA,
	                                const Varen::TVector4& a_rvB, TFLOAT a_fStep);

	Varen::T2DList<AAIWaypoint> m_Path;

private:
	// The waypoint after a_pWaypoint, or null at the end.
	AAIWaypoint* Next(const AAIWaypoint* a_pWaypoint) const;
	TBOOL IsLast(const AAIWaypoint* a_pWaypoint) const { return !m_Path.IsEmpty() && m_Path.Back() == a_pWaypoint; }
	// Searches on from a_pWaypoint at the path point a_rvPoint (at or after it) with a_fBudget of
	// look-ahead and a_iSteps samples taken; on success the range from a_pStart is replaced.
	TBOOL FindShortcut(const ShortcutParams& a_rParams, AAIWaypoint* a_pWaypoint, const Varen::TVector4& a_rvPoint,
	                   TBOOL a_bCutAllowed, TFLOAT a_fBudget, TINT a_iSteps, AAIWaypoint* a_pStart,
	                   AAIWaypoint*& a_rpNewWaypoint);
	// A walk test from a_rvFrom by the owner's move probe.
	TBOOL TestWalk(const Varen::TVector4& a_rvFrom, const Varen::TVector4& a_rvTo, TINT a_iFlags);
};
