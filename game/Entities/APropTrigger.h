#pragma once
// The invisible box volume of level scripting. It fires when the hero enters its box, on a
// trigger message from another entity, on the level's first frame, when the hero has paid the
// paint it asks for, or on a challenge message; firing sends its message along its link list
// (after a delay when it has one), or spreads it outwards as a growing sphere when it has a pulse
// speed, and toggles its waypoint junctions.
//
// The box is a physics trigger body on layer 0x200 that hears bodies of layers 0x2 and 0x4; its
// placed point is the middle of the box's bottom face (y grows downwards). The kinds of trigger
// derive from it and change CanBeTriggeredBy and OnTriggered.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Physics/TPhysicsResponder.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Entities/AInvisibleEntity.h"
#include "game/Entities/ATriggerUtil.h"

namespace Varen {
class TPhysicsMotionBase;
class TPhysicsObjectContainer;
} // namespace Varen

class APropTrigger : public AInvisibleEntity, public ATriggerUtil
{
	TDECLARE_CLASS(APropTrigger, AInvisibleEntity)

public:
	enum TRIGGERFLAG : TUINT16
	{
		TRIGGERFLAG_ResetOnExit = 0x1,
		TRIGGERFLAG_TriggerOnce = 0x2,
		TRIGGERFLAG_Pulse = 0x4,
		TRIGGERFLAG_TargetableFromBelow = 0x10,
		TRIGGERFLAG_UseSlamAttack = 0x20,
		TRIGGERFLAG_TriggerFirstFrame = 0x40,
		TRIGGERFLAG_DelayPending = 0x80,
		TRIGGERFLAG_Fired = 0x100,
		TRIGGERFLAG_EntityInside = 0x200,
		TRIGGERFLAG_PulseRunning = 0x400,
		TRIGGERFLAG_LeadsToLevelExit = 0x800,
		TRIGGERFLAG_OnChallengeStarted = 0x1000,
		TRIGGERFLAG_OnChallengeEnded = 0x2000,
		TRIGGERFLAG_OnChallengeReset = 0x4000,
		TRIGGERFLAG_QuitChallenge = 0x8000,
	};

	// The messages a trigger hears and sends beyond AEntityIOPacket's.
	enum MESSAGE : TINT
	{
		MESSAGE_LEFT = 2,
		MESSAGE_ENTERED = 5,
		MESSAGE_ZJUMPHIT = 7,
		MESSAGE_HALT = 13,
		MESSAGE_PLAYAGAIN = 18,
		MESSAGE_CHALLENGERESET = 36,
		MESSAGE_CHALLENGEENDED = 37,
		MESSAGE_CHALLENGESTARTED = 38,
		MESSAGE_TOGGLE = 40,
		MESSAGE_CAMERASEQUENCEENDED = 45,
	};

	// Collision layer of trigger boxes, and the layers they hear (the hero is on 0x4).
	static constexpr TINT COLLISION_LAYER = 0x200;
	static constexpr TINT COLLISION_TESTS = 0x2 | 0x4;
	// Z-jump target priority of a paint trigger (high byte of the group word).
	static constexpr TINT ZJUMP_PRIORITY = 17;

	// The box of a trigger: its owner record (kind 0, the trigger) is the body's user data.
	class APropTriggerCollisionEventHandler : public Varen::TPhysicsResponder
	{
	public:
		explicit APropTriggerCollisionEventHandler(APropTrigger* a_pOwner) : m_pOwner(a_pOwner) {}
		void OnTriggerEnter(Varen::TPhysicsObjectContainer* a_pTrigger, Varen::TPhysicsObjectContainer* a_pOther) override;
		void OnTriggerLeave(Varen::TPhysicsObjectContainer* a_pTrigger, Varen::TPhysicsObjectContainer* a_pOther) override;

	private:
		APropTrigger* m_pOwner;
	};

	struct PhysicsData
	{
		Varen::TMatrix44 m_oTransform;
		ACollisionOwner m_oOwner;
		Varen::TPhysicsObjectContainer* m_pBody;
		APropTriggerCollisionEventHandler* m_pResponder;
		// Null unless a kind gives its box a mover.
		Varen::TPhysicsMotionBase* m_pMover;
	};

	// What the enter and leave messages carry: a position and a direction (w of the position).
	struct ContactVectors
	{
		Varen::TVector4 m_vPosition;
		Varen::TVector4 m_vDirection;
	};

	APropTrigger();
	~APropTrigger() override;

	// Both the entity's and the link list's.
	void OnLevelLoaded() override;
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	void SetBoundingExtents(Varen::TVector4 a_vHalfExtents) override;
	void AddToSimulation() override;
	void RemoveFromSimulation() override;
	TBOOL IsTargetable() override;
	TBOOL IsTargetableFromBelow() override { return (m_uiTriggerFlags & TRIGGERFLAG_TargetableFromBelow) != 0; }
	// Back to idle with the paint to be paid restored; a despawned trigger comes back. Toggled
	// junctions stay toggled.
	void OnReset(ABaseEntity* a_pCaller) override;

	// Whether an entity entering the box fires it: the hero.
	virtual TBOOL CanBeTriggeredBy(ABaseEntity* a_pActivator);
	// Sends to the targets and toggles the junctions, or starts the pulse.
	virtual void OnTriggered();
	virtual void RestoreToggledNodes();

	TINT GetMessageToSend() override { return m_uiMessageID; }
	TINT GetMessageParam() override { return m_iMessageParam; }

	// The box at the transform with the half extents, in the world when a_bAddNow.
	void CreatePhysics(const Varen::TMatrix44& a_rTransform, const Varen::TVector4& a_rvHalfExtents, TBOOL a_bAddNow);
	void DestroyPhysics();
	// Flips every junction not yet toggled.
	void ToggleNodes();
	// The "MessageID" of placed data: 0..4 give 1, 13, 18, 44 and 46; other values 1.
	void SetMessageID(TINT a_iMessageID);
	TBOOL LeadsToLevelExit() const { return (m_uiTriggerFlags & TRIGGERFLAG_LeadsToLevelExit) != 0; }

	TUINT16 GetTriggerFlags() const { return m_uiTriggerFlags; }
	TFLOAT GetDelay() const { return m_fDelay; }
	TFLOAT GetPulseSpeed() const { return m_fPulseSpeed; }
	TINT GetPaintRequired() const { return m_iPaintRequired; }
	ABaseEntity* GetActivator() const { return m_pActivator; }
	APropTrigger* GetLinkingTrigger() const { return m_pLinkingTrigger; }
	const PhysicsData* GetPhysicsData() const { return m_pPhysicsData; }
	TINT GetNumToggledNodes() const { return m_iToggledNodeCount; }

protected:
	struct ToggledNode
	{
		TINT32 m_iSet;
		TINT32 m_iNode;
		TUINT8 m_bToggled;
	};

	struct PulseEntry
	{
		// Below the entity-target count an entity target; from there on a building link.
		TINT32 m_iTarget;
		TFLOAT m_fDistanceSq;
	};

	void BuildPulseList();
	void UpdatePulse(TFLOAT a_fDeltaTime);
	void SetTriggerFlags(TUINT16 a_uiFlags, TBOOL a_bOn)
	{
		m_uiTriggerFlags = TUINT16(a_bOn ? (m_uiTriggerFlags | a_uiFlags) : (m_uiTriggerFlags & ~a_uiFlags));
	}

	TFLOAT m_fDelay;
	TFLOAT m_fTimer;
	TUINT16 m_uiTriggerFlags;
	TUINT16 m_uiPulseIndex;
	TUINT8 m_uiMessageID;
	TINT16 m_iPaintRequired;
	ABaseEntity* m_pActivator;
	ToggledNode* m_pToggledNodes;
	TINT m_iToggledNodeCount;
	PhysicsData* m_pPhysicsData;
	TFLOAT m_fPulseSpeed;
	// Built once the level exists, from the targets that remain.
	PulseEntry* m_pPulseList;
	TINT m_iPulseCount;
	TINT32 m_iMessageParam;
	APropTrigger* m_pLinkingTrigger;
	// Set while the trigger sends: a trigger event that comes back to it along a loop of links
	// is ignored instead of firing it again inside itself.
	TBOOL m_bFiring;
};
