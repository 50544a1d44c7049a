#pragma once
// A pressure plate the hero rolls onto. It animates down and fires its link targets when pressed,
// counts down once the hero has left, animates up (firing again with "TriggerOnRelease", ticking
// faster and faster meanwhile), can hold doors open while pressed ("StateDependent": open and
// close instead of the trigger message), and in its sector form is a locked gate switch that
// opens when the player's score reaches the level's unlock score for its sector, one sector after
// another, possibly after a scripted camera shot.
//
// Its plate is a physics trigger box (layer 0x200, hearing layers 0x2 and 0x4) whose placed point
// is the middle of the box's bottom face (y grows downwards).

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Physics/TPhysicsResponder.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Entities/AProp.h"
#include "game/Sound/ASoundInterface.h"

namespace Varen {
class TPhysicsObjectContainer;
}

class AEntityModelComponent;
class APropDoor;

namespace Varen {
class TParticleEffect;
}

class APropSwitchPressure : public AProp
{
	TDECLARE_CLASS(APropSwitchPressure, AProp)

public:
	enum SWITCHSTATE : TINT32
	{
		SWITCHSTATE_Pressing = 0,
		SWITCHSTATE_Pressed = 1,
		SWITCHSTATE_Releasing = 2,
		SWITCHSTATE_Up = 3,
		SWITCHSTATE_CountingDown = 4,
		SWITCHSTATE_Locked = 5,
	};

	enum SWITCHFLAG : TUINT16
	{
		SWITCHFLAG_TriggerOnce = 0x1,
		SWITCHFLAG_TriggerOnRelease = 0x2,
		SWITCHFLAG_StateDependent = 0x4,
		SWITCHFLAG_Slam = 0x8,
		SWITCHFLAG_Targetable = 0x10,
		SWITCHFLAG_TargetableFromBelow = 0x20,
		SWITCHFLAG_PressedSinceReset = 0x40,
		SWITCHFLAG_Held = 0x80,
		SWITCHFLAG_SingleUse = 0x100,
		SWITCHFLAG_TickPlaying = 0x200,
		SWITCHFLAG_Locked = 0x400,
		SWITCHFLAG_SectorSwitch = 0x800,
		SWITCHFLAG_ChallengeEndDue = 0x1000,
		SWITCHFLAG_UnlockSequenceRunning = 0x2000,
	};

	enum UNLOCKTYPE : TUINT8
	{
		UNLOCKTYPE_Score = 0,
		UNLOCKTYPE_Message = 1,
	};

	static constexpr TINT32 MESSAGE_LEFT = 2;
	static constexpr TINT32 MESSAGE_ENTERED = 5;
	static constexpr TINT32 MESSAGE_CHALLENGE_ENDED = 37;
	// Seconds a press message holds the plate down after the hero was last felt on it.
	static constexpr TFLOAT PRESS_HOLD_TIME = 0.2f;
	static constexpr TINT ZJUMP_PRIORITY = 2;
	// Entity flag of a slam switch.
	static constexpr TUINT32 ENTITYFLAG_Slam = 0x40;
	// The countdown's ticking sound.
	static constexpr TINT TICK_SOUND_GROUP = 8;
	static constexpr TINT TICK_SOUND = 146;
	static constexpr TINT MAX_UNLOCK_TEXT = 256;

	// The level's sector switches, ordered by ascending unlock score; one node per sector switch.
	struct SectorNode
	{
		SectorNode* m_pPrev;
		SectorNode* m_pNext;
		APropSwitchPressure* m_pSwitch;
		// The first entity target of exactly APropDoor, or null.
		APropDoor* m_pDoor;
	};

	class APropSwitchPressureCollisionEventHandler : public Varen::TPhysicsResponder
	{
	public:
		explicit APropSwitchPressureCollisionEventHandler(APropSwitchPressure* a_pSwitch) : m_pSwitch(a_pSwitch) {}
		void OnTriggerEnter(Varen::TPhysicsObjectContainer* a_pTrigger, Varen::TPhysicsObjectContainer* a_pOther) override;
		void OnTriggerLeave(Varen::TPhysicsObjectContainer* a_pTrigger, Varen::TPhysicsObjectContainer* a_pOther) override;

	private:
		APropSwitchPressure* m_pSwitch;
	};

	struct PhysicsData
	{
		Varen::TMatrix44 m_oTransform;
		ACollisionOwner m_oOwner;
		Varen::TPhysicsObjectContainer* m_pBody;
		APropSwitchPressureCollisionEventHandler* m_pResponder;
		// The box's half height: its centre lies this far above the placed point.
		TFLOAT m_fHalfHeight;
	};

	APropSwitchPressure();
	~APropSwitchPressure() override;

	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnLevelLoaded() override;
	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnLODChanged(TUINT32 a_uiLODFlag) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	void OnReset(ABaseEntity* a_pCaller) override;
	void SetVisible(TBOOL a_bVisible) override;
	void SetPosition(const Varen::TVector4& a_rvPosition) override;
	void SetTransform(const Varen::TMatrix44& a_rTransform) override;
	void AddToSimulation() override;
	void RemoveFromSimulation() override;
	TBOOL IsTargetable() override;
	TBOOL IsTargetableFromBelow() override { return (m_uiSwitchFlags & SWITCHFLAG_TargetableFromBelow) != 0; }
	Varen::TVector4 GetZJumpTargetOffset() override;
	void Despawn(TBOOL a_bPlayEffect) override;
	Varen::TParticleEffect* GetDespawnEffect() override { return sm_pDespawnEffect; }

	// Fires the targets: the trigger message, or for a "StateDependent" switch open (pressed) and
	// close (up) to its doors; then the linked buildings and camera shakes.
	void SendToTargets(ABaseEntity* a_pCaller) override;

	// A door touched while closing presses its switch again: down at once, no message sent.
	void Press();
	void Unlock();
	// The text telling how many points a locked switch still needs.
	void UpdateUnlockText();

	TINT32 GetSwitchState() const { return m_iSwitchState; }
	TUINT16 GetSwitchFlags() const { return m_uiSwitchFlags; }
	TINT32 GetUnlockScore() const { return m_iUnlockScore; }
	TINT8 GetSectorIndex() const { return m_iSectorIndex; }
	TFLOAT GetDeactivationCountdown() const { return m_fDeactivationCountdown; }
	const TWCHAR* GetUnlockText() const { return m_szUnlockText; }
	const PhysicsData* GetPhysicsData() const { return m_pPhysicsData; }
	const SectorNode* GetSectorNode() const { return m_pSectorNode; }
	// The shield of a locked switch (null for others): shown only while locked, visible and at
	// high detail.
	AEntityModelComponent* GetShield() const { return m_pShield; }
	// The velocity last given to the tick sound's parameter: 1 + 3 f² with f the share of the
	// countdown run.
	TFLOAT GetTickVelocity() const { return m_fTickVelocity; }
	// The level's sector switches, in unlock order: the first node. The list lives with the
	// switches; the game status reads none of it.
	static SectorNode* GetFirstSectorNode() { return sm_pFirstSector; }

private:
	void CreatePhysics(const Varen::TMatrix44& a_rTransform, const Varen::TVector4& a_rvHalfExtents);
	void DestroyPhysics();
	// The box follows the entity: its centre half the box's height above the placed point.
	void PlaceBox(const Varen::TMatrix44& a_rTransform);
	void ShowPoseAtEnd(TINT16 a_iSequence);
	void CreateShield();
	// Shown (at the switch turned a quarter about Z) or hidden as the state, visibility and detail
	// ask.
	void UpdateShield();
	void ShowShield(TBOOL a_bShown);
	void SetShieldCollision(TBOOL a_bOn);
	void Explode();
	void StartPressing();
	void OnSectorPressed();
	TINT GetPresserPoints() const;
	void ShowPresserPoints(TINT a_iPoints);
	void StartTickSound();
	void UpdateTickSound();
	void StopTickSound();
	void UpdateUnlockSequence(TFLOAT a_fDeltaTime);
	void UpdateChallengeEnd();
	void UpdatePlate(TFLOAT a_fDeltaTime);
	void UpdateLock();
	// Player 0's score as the level mode counts it; -1 when the mode counts nothing.
	TINT GetScore() const;
	void InsertSectorNode();
	void RemoveSectorNode();
	// In free paint a switch without entity targets, or not on the plain plate model, leaves play.
	void ApplyFreePaintRule();
	void SetFlag(TUINT16 a_uiFlags, TBOOL a_bOn)
	{
		m_uiSwitchFlags = TUINT16(a_bOn ? (m_uiSwitchFlags | a_uiFlags) : (m_uiSwitchFlags & ~a_uiFlags));
	}
	TBOOL HasFlag(TUINT16 a_uiFlags) const { return (m_uiSwitchFlags & a_uiFlags) != 0; }

	// The class record's despawn effect, looked up by name once.
	void ReadDespawnEffect();

	static SectorNode* sm_pFirstSector;
	// Looked up once, by the first locked switch; cleared by the destructor of any switch.
	static Varen::TParticleEffect* sm_pExplosionEffect;
	// Named by the class's entity data; looked up once, cleared by the destructor of any switch.
	static Varen::TParticleEffect* sm_pDespawnEffect;

	TINT32 m_iSwitchState;
	TINT16 m_iPressSequence;
	TINT16 m_iReleaseSequence;
	TFLOAT m_fDeactivationDelay;
	TFLOAT m_fDeactivationCountdown;
	TFLOAT m_fPressTimer;
	ASoundEvent m_oTickSound;
	TFLOAT m_fTickVelocity;
	PhysicsData* m_pPhysicsData;
	TINT32 m_iUnlockScore;
	SectorNode* m_pSectorNode;
	AEntityModelComponent* m_pShield;
	TWCHAR m_szUnlockText[MAX_UNLOCK_TEXT];
	ABaseEntity* m_pPresser;
	TUINT16 m_uiSwitchFlags;
	TINT8 m_iSectorIndex;
	TUINT8 m_uiUnlockType;
	TINT32 m_iUnlockScriptedSequence;
	TFLOAT m_fUnlockDelay;
	TFLOAT m_fUnlockCountdown;
	// The model is the plain plate "prop_trap_pressure_switch.vrb" (free paint keeps only those).
	TBOOL m_bPlainPlate;
};
