#pragma once
// The link list of a placed entity that acts on other things of the level: its targets (other
// placed entities, by id), building instances of the terrain, nav-marker sets and level camera
// shakes, read from the entity's placed record. Messages go to the targets; the trigger message
// also transforms the linked buildings and starts the linked shakes.
//
// A second base beside the entity base. Its ReadParams and OnLevelLoaded share the entity's
// names, so a class that mixes it in overrides both with one function, which calls the
// ATriggerUtil version itself.
//
// All ids live in one array, in this order: camera shakes, nav sets, instances, entity
// targets. Targets are kept as ids and looked up at each use; no entity pointer is held.

#include "engine/Core/TTypes.h"
#include "game/Entities/AEntityLoader.h"

class ABaseEntity;

namespace TerrainTypes {
struct Instance;
}

class ATriggerUtil
{
public:
	// Counts and ids stay below this; a stored id of this value links to nothing (an id the
	// placed record gave out of range).
	static constexpr TINT NO_LINK = 0xFFFF;

	ATriggerUtil();
	virtual ~ATriggerUtil();

	ATriggerUtil(const ATriggerUtil&) = delete;
	ATriggerUtil& operator=(const ATriggerUtil&) = delete;

	// Once, while the level's entities are made. A kind whose count is out of range is left
	// empty and every link is dropped when the counts together reach NO_LINK (one Error line
	// each); an id out of range is kept as NO_LINK (one Error line).
	virtual void ReadParams(const AEntityLoader::EntityData& a_rData);
	// Once every placed entity exists: entity targets that name no entity are dropped, the
	// others keep their order.
	virtual void OnLevelLoaded();
	// Send with the link message and its parameter.
	virtual void SendToTargets(ABaseEntity* a_pCaller);
	virtual TINT GetMessageToSend() { return 1; }
	virtual TINT GetMessageParam() { return 0; }

	// One packet to every target that exists and has not despawned, in order; the trigger
	// message then triggers every building link and starts the camera shakes, last first.
	void Send(ABaseEntity* a_pCaller, TINT a_eMessage, TINT a_iParam);
	void StartCameraShakes();
	// Null when no entity has the id (any more).
	ABaseEntity* GetEntityTarget(TINT a_iIndex) const;
	// Null without a terrain or for an index outside it.
	TerrainTypes::Instance* GetInstance(TINT a_iIndex) const;
	// The building manager's trigger of the linked instance for the hero (null or another
	// entity: player 0's hero); nothing for a link that names no instance.
	void TriggerInstance(TINT a_iIndex, ABaseEntity* a_pEntity);
	void TriggerAllInstances(ABaseEntity* a_pEntity);

	TINT GetNumEntityTargets() const { return m_uiNumEntityTargets; }
	TINT GetNumInstances() const { return m_uiNumInstances; }
	TINT GetNumNavSets() const { return m_uiNumNavSets; }
	TINT GetNumCameraShakes() const { return m_iCameraShakeCount; }

	// Raw ids. An index outside its kind is reported (getters answer NO_LINK, setters do
	// nothing); a value outside 0 .. NO_LINK - 1 is reported and stored as NO_LINK.
	TINT GetTargetID(TINT a_iIndex) const;
	void SetTargetID(TINT a_iIndex, TINT a_iTarget);
	TINT GetInstanceID(TINT a_iIndex) const;
	void SetInstanceID(TINT a_iIndex, TINT a_iInstance);
	TINT GetNavSet(TINT a_iIndex) const;
	void SetNavSet(TINT a_iIndex, TINT a_uiNavSet);
	TINT GetCameraShakeID(TINT a_iIndex) const;
	void SetCameraShakeID(TINT a_iIndex, TINT a_iCamShakeID);

private:
	// Entry of a kind's index in the shared array: the kinds stored before it come first.
	TINT NavSetSlot(TINT a_iIndex) const { return m_iCameraShakeCount + a_iIndex; }
	TINT InstanceSlot(TINT a_iIndex) const { return NavSetSlot(m_uiNumNavSets) + a_iIndex; }
	TINT TargetSlot(TINT a_iIndex) const { return InstanceSlot(m_uiNumInstances) + a_iIndex; }
	TINT Get(TINT a_iSlot) const { return m_pLinkIDs[a_iSlot]; }
	void Set(TINT a_iSlot, TINT a_iValue);

	TUINT16* m_pLinkIDs;
	TUINT16 m_uiNumEntityTargets;
	TUINT16 m_uiNumInstances;
	TUINT16 m_uiNumNavSets;
	TUINT16 m_iCameraShakeCount;
};
