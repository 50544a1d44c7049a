/*
 * Hands out and takes back waypoints at the same end of one list, so the last one released is the
 * next one reused.
 */
#include "game/Entities/AAIWaypoint.h"

AAIWaypoint::FreeList AAIWaypoint::ms_FreeList;
TINT AAIWaypoint::ms_iAllocated = 0;

AAIWaypoint* AAIWaypoint::Allocate()
{
	if (ms_FreeList.IsEmpty()) GrowPool();
	AAIWaypoint* pWaypoint = ms_FreeList.PopBack();
	pWaypoint->m_uiFlags = 0;
	return pWaypoint;
}

void AAIWaypoint::Release(AAIWaypoint* a_pWaypoint)
{
	ms_FreeList.PushBack(a_pWaypoint);
}

void AAIWaypoint::DeleteFreeList()
{
	// The size is read before DeleteAll empties the list; waypoints held by paths stay counted.
	ms_iAllocated -= ms_FreeList.Size();
	ms_FreeList.DeleteAll();
}

void AAIWaypoint::GrowPool()
{
	for (TINT i = 0; i < POOL_GROWTH; i++) ms_FreeList.PushBack(new AAIWaypoint);
	ms_iAllocated += POOL_GROWTH;
}
