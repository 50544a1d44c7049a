#pragma once
// Groups the moving platforms by the waypoint set they travel on and keeps a whole group ticking
// while any of its platforms is active, so platforms sharing a track keep their spacing. Each
// platform owns the node that files it; groups are made on demand and kept until the manager
// goes.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2SList.h"
#include "engine/Varen/TSingleton.h"

class ABaseEntity;
class APropPlatform;

class APlatformManager : public Varen::TSingleton<APlatformManager>
{
public:
	struct Group;

	// A member of each platform.
	struct PlatformNode : public Varen::T2SList<PlatformNode>::Node
	{
		explicit PlatformNode(APropPlatform* a_pPlatform) : m_pPlatform(a_pPlatform), m_Group(TNULL) {}

		APropPlatform* m_pPlatform;
		Group* m_Group;
	};

	struct Group : public Varen::T2SList<Group>::Node
	{
		explicit Group(const void* a_pKey) : m_pKey(a_pKey) {}

		// The waypoint set the platforms follow.
		const void* m_pKey;
		Varen::T2SList<PlatformNode> m_lPlatforms;
	};

	// The platform's own link test: true for a conflict.
	typedef TBOOL (*t_LinkTest)(ABaseEntity* a_pPlatform, void* a_pUserData);

	APlatformManager() = default;
	~APlatformManager();

	// The waypoint set's group, appended at the end when new. Users of a set that platforms will
	// join later (a door's paths) make its group at level load, so the groups tick in load order.
	Group* GetOrCreateGroup(const void* a_pWaypointSet);
	// Files the platform at the front of its waypoint set's group (made at the end when new).
	void AddPlatform(PlatformNode& a_rNode, const void* a_pWaypointSet);
	void RemovePlatform(PlatformNode& a_rNode);
	// Once a frame, from the entity factory's tick.
	void UpdateTicking();
	static TBOOL IsBlockedOnLink(const Group* a_pGroup, t_LinkTest a_fnTest, void* a_pUserData);
	// Empties every group; the groups stay.
	void ClearGroups();

	TINT GetGroupCount() const { return m_lGroups.Size(); }

private:
	static TBOOL IsActive(const PlatformNode& a_rNode);

	Varen::T2SList<Group> m_lGroups;
};

