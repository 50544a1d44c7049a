#pragma once
// One point of an AI path. Waypoints come from one free pool shared by every path: taking one
// from an empty pool adds POOL_GROWTH new ones, and a waypoint given back goes to the end of the
// pool, never to the heap. The entity system's stop deletes the pool's waypoints; paths give
// theirs back first, when their owners are destroyed.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/T2DList.h"

class AAINode;

// How the character gets to a waypoint.
enum WAYPOINT : TUINT8
{
	// Made by curve smoothing; shortcuts never start from it.
	WAYPOINT_Curve = 0x01,
	WAYPOINT_Jump = 0x02,
	WAYPOINT_Fly = 0x04,
	// A further move kind; path finding never sets it.
	WAYPOINT_OtherMove = 0x08,
	// 0x10 belongs to the navigator.
};

class AAIWaypoint : public Varen::T2DList<AAIWaypoint>::Node
{
public:
	static constexpr TINT POOL_GROWTH = 64;

	AAIWaypoint() = default;
	virtual ~AAIWaypoint() = default;

	// The waypoint at the end of the pool, with its flags cleared; radius, node and position keep
	// what they held, so the taker sets them.
	static AAIWaypoint* Allocate();
	// Back to the end of the pool; it must be in no list.
	static void Release(AAIWaypoint* a_pWaypoint);
	// Deletes every waypoint in the pool.
	static void DeleteFreeList();
	static TINT GetNumFree() { return ms_FreeList.Size(); }
	// Waypoints made and not yet deleted, in the pool or in paths.
	static TINT GetNumAllocated() { return ms_iAllocated; }

	TBOOL IsFlagged(TUINT8 a_uiFlags) const { return (m_uiFlags & a_uiFlags) != 0; }

	TFLOAT m_fRadius = 0.0f;
	AAINode* m_pNode = TNULL;
	Varen::TVector4 m_vPosition = Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	TUINT8 m_uiFlags = 0;

private:
	// The pool's list, whose waypoints are deleted at exit if the entity system never stopped.
	class FreeList : public Varen::T2DList<AAIWaypoint>
	{
	public:
		FreeList() = default;
		~FreeList() { DeleteAll(); }
	};

	static void GrowPool();

	static FreeList ms_FreeList;
	static TINT ms_iAllocated;
};
