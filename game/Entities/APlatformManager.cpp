/*
 * Files platforms into groups keyed by the address of their waypoint set and decides in
 * UpdateTicking which groups run. Platforms own their nodes while the manager owns the groups, so
 * a node's group pointer and its place in that group's list are set and cleared together. Groups
 * stay when their platforms leave, which keeps pointers to them valid until the manager is
 * destroyed.
 */
#include "game/Entities/APlatformManager.h"

#include "engine/Core/TDebug.h"
#include "game/Entities/APropPlatform.h"

APlatformManager::~APlatformManager()
{
	// Unlink the nodes first: they live in the platforms and may outlast the groups, and their
	// group pointers would then dangle.
	ClearGroups();
	while (!m_lGroups.IsEmpty()) delete m_lGroups.PopFront();
}

APlatformManager::Group* APlatformManager::GetOrCreateGroup(const void* a_pWaypointSet)
{
	for (auto it = m_lGroups.Begin(); it != m_lGroups.End(); ++it) {
		if (it->m_pKey == a_pWaypointSet) return &*it;
	}
	Group* pGroup = new Group(a_pWaypointSet);
	m_lGroups.PushBack(pGroup);
	return pGroup;
}

void APlatformManager::AddPlatform(PlatformNode& a_rNode, const void* a_pWaypointSet)
{
	TASSERT(TNULL == a_rNode.m_Group);
	// A node that is already filed stays in its old group; moving it to another set takes
	// RemovePlatform first.
	if (a_rNode.m_Group != TNULL) return;
	Group* pGroup = GetOrCreateGroup(a_pWaypointSet);
	a_rNode.m_Group = pGroup;
	pGroup->m_lPlatforms.InsertBefore(pGroup->m_lPlatforms.Begin(), &a_rNode);
}

void APlatformManager::RemovePlatform(PlatformNode& a_rNode)
{
	Group* pGroup = a_rNode.m_Group;
	if (pGroup == TNULL) return;
	for (auto it = pGroup->m_lPlatforms.Begin(); it != pGroup->m_lPlatforms.End(); ++it) {
		if (&*it != &a_rNode) continue;
		auto itNext = it;
		++itNext;
		// The range is half-open, so this unlinks just the one node.
		pGroup->m_lPlatforms.Erase(it, itNext);
		break;
	}
	a_rNode.m_Group = TNULL;
}

TBOOL APlatformManager::IsActive(const PlatformNode& a_rNode)
{
	APropPlatform& rPlatform = *a_rNode.m_pPlatform;
	if (rPlatform.IsFlagged(ABaseEntity::FLAG_DontTick)) return TFALSE;
	return !rPlatform.IsFlagged(ABaseEntity::FLAG_LowLOD) || rPlatform.UpdatesAtLowLOD();
}

void APlatformManager::UpdateTicking()
{
	for (auto itGroup = m_lGroups.Begin(); itGroup != m_lGroups.End(); ++itGroup) {
		TBOOL bActive = TFALSE;
		for (auto it = itGroup->m_lPlatforms.Begin(); it != itGroup->m_lPlatforms.End() && !bActive; ++it)
			bActive = IsActive(*it);
		for (auto it = itGroup->m_lPlatforms.Begin(); it != itGroup->m_lPlatforms.End(); ++it) {
			APropPlatform* pPlatform = it->m_pPlatform;
			// One active member wakes the whole group, but a platform flagged not to tick stays
			// still.
			pPlatform->SetTicking(bActive && !pPlatform->IsFlagged(ABaseEntity::FLAG_DontTick));
		}
	}
}

TBOOL APlatformManager::IsBlockedOnLink(const Group* a_pGroup, t_LinkTest a_fnTest, void* a_pUserData)
{
	for (auto it = a_pGroup->m_lPlatforms.Begin(); it != a_pGroup->m_lPlatforms.End(); ++it) {
		if (a_fnTest(it->m_pPlatform, a_pUserData)) return TTRUE;
	}
	return TFALSE;
}

void APlatformManager::ClearGroups()
{
	for (auto itGroup = m_lGroups.Begin(); itGroup != m_lGroups.End(); ++itGroup) {
		while (!itGroup->m_lPlatforms.IsEmpty()) itGroup->m_lPlatforms.PopFront()->m_Group = TNULL;
	}
}
