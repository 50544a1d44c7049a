#pragma once
// A prop that moves on its own: lifts, ferries, walkways, bobbing and bouncing pads, rotating
// machinery and conveyor belts. A placed platform follows the links of one waypoint set, waits at
// nodes, halts at the end of its path until a waking message, bobs or springs under the hero,
// carries linked entities, building instances and navigation points, can hurt what it touches
// and plays looping and one-shot sounds for its movement. Vehicles, civilians and ink jets are
// platforms too: they reuse the motion and override the virtual operations below.
//
// The platform's speed is held in link-parameter units per second once a waypoint set is
// attached: the configured world speed divided by the set's longest forward link.
//
// Bodies live in three files: this class's own (parameters, set-up, update, messages, sounds),
// APropPlatform_Path.cpp (path following) and APropPlatform_Attach.cpp (carried things,
// conveyors, damage, respawn records).

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/APlatformManager.h"
#include "game/Entities/AProp.h"
#include "game/Entities/AWaypointData.h"
#include "game/Entities/AZJumpData.h"

namespace Varen {
class TModel;
class TModelInstance;
class TParticleEffect;
class TMaterial;
struct TMaterialPass;
} // namespace Varen

class AEnemy;
class AEnemyWrapper;
class APlatformBob;
class APlatformSpring;
class AAttackMessage;
struct AEntityContact;
class AWaypointNode;
class AWaypointSet;
namespace TerrainTypes {
struct Instance;
}

class APropPlatform : public AProp
{
	TDECLARE_CLASS(APropPlatform, AProp)

public:
	enum PLATFORMFLAG : TUINT32
	{
		PLATFORMFLAG_Linear = 0x1,
		PLATFORMFLAG_Bounce = 0x2,
		PLATFORMFLAG_Continuous = 0x4,
		PLATFORMFLAG_Reset = 0x8,
		PLATFORMFLAG_Reverse = 0x10,
		// Travelling backwards: the link parameter decreases.
		PLATFORMFLAG_Backward = 0x20,
		PLATFORMFLAG_RotateYOnly = 0x40,
		PLATFORMFLAG_LockAllAxis = 0x80,
		// Take the alternate branch at the next junction.
		PLATFORMFLAG_Alternate = 0x100,
		PLATFORMFLAG_LinearSpeed = 0x200,
		// Waits for a waking message.
		PLATFORMFLAG_Halted = 0x400,
		PLATFORMFLAG_DamageOnTouch = 0x800,
		PLATFORMFLAG_Indestructible = 0x1000,
		PLATFORMFLAG_Oscillation = 0x2000,
		PLATFORMFLAG_BobOnEnd = 0x4000,
		PLATFORMFLAG_UnbalancePlayers = 0x8000,
		PLATFORMFLAG_DropBob = 0x20000,
		PLATFORMFLAG_ResetToRoot = 0x40000,
		PLATFORMFLAG_Targetable = 0x80000,
		PLATFORMFLAG_TargetableFromBelow = 0x100000,
		PLATFORMFLAG_TriggerDelay = 0x200000,
		// The facing stays flipped until the platform leaves the end it turned at.
		PLATFORMFLAG_TurnAround = 0x800000,
		PLATFORMFLAG_ForceAlwaysHighLOD = 0x1000000,
		PLATFORMFLAG_Conveyor = 0x2000000,
		PLATFORMFLAG_MovingLoop = 0x4000000,
		PLATFORMFLAG_IdleLoop = 0x8000000,
		PLATFORMFLAG_ForceAlwaysTick = 0x10000000,
		PLATFORMFLAG_StopWhenTriggered = 0x20000000,
		PLATFORMFLAG_ReverseWhenTriggered = 0x40000000,
		PLATFORMFLAG_StartOff = 0x80000000,
	};

	static constexpr TUINT32 DEFAULT_FLAGS = PLATFORMFLAG_Reverse;

	enum EXTRAFLAG : TUINT8
	{
		EXTRAFLAG_NotHashed = 0x1,
		// Set by derived classes: motion always follows the segment, without the speed clamp,
		// and the facing flip after a turn-around is never armed.
		EXTRAFLAG_ExactPath = 0x2,
	};

	enum SOUNDSTATE : TINT16
	{
		SOUNDSTATE_Idle = 0,
		SOUNDSTATE_Moving = 1,
		SOUNDSTATE_Silent = 5,
	};

	enum SOUND : TINT
	{
		SOUND_Moving = 0,
		SOUND_Idle = 1,
		SOUND_Start = 2,
		SOUND_Stop = 3,
		SOUND_OnActive = 4,
		SOUND_COUNT = 5,
	};

	// Messages a platform acts on beside the trigger (1) and the touch (4).
	static constexpr TINT32 MESSAGE_ATTACK = 6;
	static constexpr TINT32 MESSAGE_HIT = 12;
	static constexpr TINT32 MESSAGE_UNBALANCE = 30;
	static constexpr TINT32 MESSAGE_RESET_PLATFORM = 36;
	static constexpr TINT32 MESSAGE_CHALLENGE_ENDED = 37;
	static constexpr TINT32 MESSAGE_TOGGLE = 40;
	static constexpr TINT32 MESSAGE_RESTART = 45;

	// Waypoint node flags a platform reads.
	// (the junction and start flags are AWaypointNode's)
	static constexpr TUINT16 NODEFLAG_NavSetControl = 0x4;
	static constexpr TUINT16 NODEFLAG_NavSetEnabled = 0x8;
	static constexpr TUINT16 NODEFLAG_SendToTargets = 0x10;
	static constexpr TUINT16 NODEFLAG_TurretControl = 0x20;
	static constexpr TUINT16 NODEFLAG_TurretEnabled = 0x40;
	static constexpr TUINT16 NODEFLAG_Restart = 0x80;

	static constexpr TFLOAT DEFAULT_SPEED = 0.3f;
	static constexpr TFLOAT DEFAULT_ACCEL_DOWN = 20.0f;
	static constexpr TFLOAT DEFAULT_ACCEL_UP = 1.0f;
	static constexpr TFLOAT DEFAULT_DAMPENING_SPEED = 0.2f;
	static constexpr TFLOAT DEFAULT_OSCILLATION_SPEED = 20.0f;
	// Seconds after a landing on top during which the bounce holds.
	static constexpr TFLOAT BOUNCE_WINDOW = 0.2f;
	// -normal.y above this: the hero is on top (within 50 degrees of vertical).
	static constexpr TFLOAT ON_TOP_NORMAL_Y = 0.64278764f;
	// Landing speeds (units per second, downwards) that bounce, and the cap taken.
	static constexpr TFLOAT MIN_BOUNCE_SPEED = 5.0f;
	static constexpr TFLOAT MAX_BOUNCE_SPEED = 40.0f;
	// The oscillator's gain while the hero lands.
	static constexpr TFLOAT LANDED_GAIN = 0.5f;
	// A drop bob moving faster than this plays the moving sounds.
	static constexpr TFLOAT BOB_MOVING_SPEED = 0.01f;
	static constexpr TFLOAT MIN_SPEED = 1.1920929e-7f;
	static constexpr TINT16 VENTSTEAM_SOUND_GROUP = 35;
	static constexpr TINT16 VENTSTEAM_SOUND_ID = 425;
	static constexpr TUINT32 VENTSTEAM_PROPERTY = 0x800000;

	struct SoundPair
	{
		TINT16 m_iGroup;
		TINT16 m_iID;

		TBOOL IsSet() const { return m_iGroup != -1 && m_iID != -1; }
	};

	// A platform's motion saved for a user that keeps it moving while the platform is not
	// spawned (the spawned-civilian manager), given back through SetWaypointSet.
	struct RespawnData
	{
		enum FLAG : TUINT8
		{
			FLAG_Advance = 0x1,
			FLAG_Linear = 0x2,
			FLAG_Alternate = 0x4,
		};

		Varen::TVector4 m_vPosition;
		TFLOAT m_fSpeed;
		TFLOAT m_fLinkSpeedScale;
		TFLOAT m_fLongestLinkLength;
		const AWaypointSet* m_pWaypointSet;
		TFLOAT m_fLinkParam;
		TINT16 m_iCurPoint;
		TINT16 m_iNextPoint;
		TINT16 m_iStartPoint;
		TUINT8 m_uiFlags;
	};

	// A texture pass of a mesh's meta material that scrolls; its V rate is the belt's while the
	// belt draws.
	struct ConveyorScrollPass
	{
		Varen::TMaterialPass* m_pPass;
		TFLOAT m_fSavedSpeed;
	};

	struct Conveyor
	{
		static constexpr TINT MAX_SCROLL_PASSES = 8;

		// One per mesh of LOD 0: the belt's own copies of the mesh materials ("conveyor"), null
		// where none was made.
		Varen::TMaterial** m_ppMaterials;
		TINT m_iMaterialCount;
		TFLOAT m_fConveyorSpeed;
		// 0 when stopped; negated by a reversing trigger.
		TFLOAT m_fCurrentConveyorSpeed;
		TFLOAT m_fTextureScrollSpeed;
		TFLOAT m_fCurrentTextureScrollSpeed;
		ConveyorScrollPass m_aScrollPasses[MAX_SCROLL_PASSES];
		TINT32 m_iScrollPassCount;
	};

	struct WarningEffect
	{
		Varen::TParticleEffect* m_pEffect;
		// Seconds before the end of a wait at which the effect starts.
		TFLOAT m_fWarningTime;
		TINT16 m_iSoundGroup;
		TINT16 m_iSoundID;
	};

	// Players and enemy-side entities other than the platform.
	class DamageableFilter : public AEntityHashFilter
	{
	public:
		explicit DamageableFilter(APropPlatform* a_pOwner) : m_pOwner(a_pOwner) {}
		TBOOL Accept(ABaseEntity* a_pEntity) override;

	private:
		APropPlatform* m_pOwner;
	};

	APropPlatform();
	~APropPlatform() override;

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnLODChanged(TUINT32 a_uiNewLOD) override;
	void UpdatePhysicsTransform() override;
	void OnLevelLoaded() override;
	void OnDestroy() override;
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void SetPosition(const Varen::TVector4& a_rvPosition) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	Varen::TVector4 GetSurfaceVelocity(const Varen::TVector4& a_rvPoint, ABaseEntity* a_pRider) override;
	TBOOL IsTargetable() override { return IsPlatformFlagged(PLATFORMFLAG_Targetable); }
	TBOOL IsTargetableFromBelow() override { return IsPlatformFlagged(PLATFORMFLAG_TargetableFromBelow); }
	TFLOAT GetAttackSlamHeight() override { return m_fAttackSlamHeight; }
	void OnReset(ABaseEntity* a_pCaller) override;
	void OnReturnedToPool() override;
	void Despawn(TBOOL a_bPlayEffect) override;
	Varen::TParticleEffect* GetDespawnEffect() override { return m_pDespawnEffect; }

	// True when "ForceAlwaysTick" (or "ForceAlwaysHighLOD") is set or a trigger delay is
	// pending: the platform manager keeps a low-detail group ticking only when a member says so.
	virtual TBOOL UpdatesAtLowLOD();
	// A set of the level's waypoint data, or the set, nodes and motion of a respawn record;
	// with a position the platform is placed on its link, otherwise it starts at the node.
	virtual void SetWaypointSet(TINT a_iWaypointSetID, TINT a_iNode, const Varen::TVector4* a_pPosition,
	                            RespawnData* a_pRespawnData);
	virtual void StartMoving();
	// A waking message ended a halt.
	virtual void ResumeMoving() {}
	virtual void StopMoving();
	// At turret-control nodes.
	virtual void SetTurretEnabled(TBOOL) {}
	virtual void ArriveAtNode(TINT a_iNode);
	// True: the platform will not close up on another platform of its group.
	virtual TBOOL KeepsDistanceOnLink() { return TFALSE; }
	// The node after a_iNode in the direction and branch given, its index in a_pNextNode (-1 and
	// null when there is none).
	virtual const AWaypointNode* ChooseNextNode(TUINT16 a_iNode, TBOOL a_bReverse, TBOOL a_bAlternate, TINT* a_pNextNode);
	// Lets a derived class move a link's end point.
	virtual void GetRandomSplinePosition(Varen::TVector4* /*a_pPosition*/, const Varen::TVector4* /*a_pFrom*/,
	                                     const Varen::TVector4* /*a_pBefore*/, TBOOL /*a_bStart*/)
	{
	}

	void SetMovingSound(TINT16 a_iGroup, TINT16 a_iID) { m_aSounds[SOUND_Moving] = {a_iGroup, a_iID}; }
	void SetIdleSound(TINT16 a_iGroup, TINT16 a_iID) { m_aSounds[SOUND_Idle] = {a_iGroup, a_iID}; }
	// Only while no moving sound is chosen.
	void SetDefaultMovingSound(TINT16 a_iGroup, TINT16 a_iID);
	void StartMovingSound();
	void StopMovingSound();
	void StartIdleSound();
	void StopIdleSound();
	// The three sound sequences: to moving, to idle, to silent.
	void SoundsToMoving();
	void SoundsToIdle();
	void SoundsToSilent();
	// A one-shot at the platform; nothing for an unset pair or at low detail.
	void PlayOneShot(SOUND a_eSound);

	// Run again by a pooled civilian when it is made for its pool.
	void InitFromParams();

	// Path following.
	void PlaceOnLink(const Varen::TVector4* a_pPosition, RespawnData* a_pRespawnData);
	void RestartAtStart();
	void RestartAtRoot();
	static const AWaypointNode* FindNextNode(const AWaypointSet* a_pSet, TUINT16 a_iNode, TBOOL a_bReverse, TBOOL a_bAlternate,
	                                         TINT* a_pNextNode);
	// Whether this platform, going from a_iLeaving to a_iHeading, blocks the asker at the
	// distance left.
	TBOOL IsBlockingOnLink(TINT a_iAskerID, TINT a_iLeaving, TINT a_iHeading, TFLOAT a_fDistance);
	void FaceAlong(const Varen::TVector4& a_rvFrom, const Varen::TVector4& a_rvTo);
	// The longest forward link of a set; 0 without one.
	static TFLOAT GetLongestLinkLength(const AWaypointSet* a_pSet);
	// a_fValue over a path or link length; 0 for a length too small to divide by (a set without
	// forward links, a zero-length link).
	static TFLOAT DivideByLength(TFLOAT a_fValue, TFLOAT a_fLength);

	// Carried things, conveyors, damage and respawn records.
	void SaveRespawnData(RespawnData* a_pOut);
	static TBOOL SimulateRespawnData(TFLOAT a_fDeltaTime, RespawnData* a_pData, Varen::TVector4* a_pPosition);
	TBOOL AreInstancesColour(TUINT8 a_uiColour);
	void DamageInRadius();
	void DamageEntity(ABaseEntity* a_pEntity);

	TUINT32 GetPlatformFlags() const { return m_uiPlatformFlags; }
	TBOOL IsPlatformFlagged(TUINT32 a_uiBits) const { return (m_uiPlatformFlags & a_uiBits) != 0; }
	TUINT8 GetExtraFlags() const { return m_uiExtraFlags; }
	TBOOL IsStopped() const { return m_uiStopped != 0; }
	TINT16 GetSoundState() const { return m_iSoundState; }
	const SoundPair& GetSound(SOUND a_eSound) const { return m_aSounds[a_eSound]; }
	const AWaypointSet* GetWaypointSet() const { return m_pWaypointSet; }
	TINT GetCurrentPoint() const { return m_iCurPoint; }
	TINT GetNextPoint() const { return m_iNextPoint; }
	TINT GetStartPoint() const { return m_iStartPoint; }
	TFLOAT GetLinkParam() const { return m_fLinkParam; }
	TFLOAT GetSpeed() const { return m_fSpeed; }
	TFLOAT GetConfiguredSpeed() const { return m_fConfiguredSpeed; }
	TFLOAT GetLongestLinkLengthOfSet() const { return m_fLongestLinkLength; }
	TFLOAT GetWaitTimer() const { return m_fWaitTimer; }
	TFLOAT GetTriggerDelay() const { return m_fTriggerDelay; }
	TFLOAT GetTriggerDelayTimer() const { return m_fTriggerDelayTimer; }
	TFLOAT GetBounceTimer() const { return m_fBounceTimer; }
	const Varen::TVector4& GetVelocity() const { return m_vVelocity; }
	APlatformBob* GetDropBob() const { return m_pDropBob; }
	APlatformBob* GetOscillator() const { return m_pOscillator; }
	APlatformSpring* GetBounceSpring() const { return m_pBounceSpring; }
	const Conveyor* GetConveyor() const { return m_pConveyor; }
	const WarningEffect* GetWarningEffect() const { return m_pWarningEffect; }
	AZJumpData::Node* GetZJumpNode() const { return m_pZJumpNode; }
	TINT32 GetPlatformHitPoints() const { return m_iPlatformHitPoints; }
	APlatformManager::PlatformNode& GetPlatformNode() { return m_oPlatformNode; }
	void SetPlatformFlag(TUINT32 a_uiFlag, TBOOL a_bSet);
	// High level of detail, or "ForceAlwaysHighLOD": the motion follows the full rules.
	TBOOL IsHighDetail() const;

protected:
	// The position of a node of the attached set.
	Varen::TVector4 GetNodePosition(TINT a_iNode) const;
	// The motion step of a moving platform: advance, keep distance, offsets, arrival, velocity
	// and facing.
	void UpdateMotion(TFLOAT a_fDeltaTime);
	// The translation without last frame's offsets of the drop bob, the oscillator and the spring.
	Varen::TVector4 GetBasePosition() const;
	// Steps the drop bob, the oscillator and the bounce spring and adds their offsets to y.
	void AddVerticalOffsets(Varen::TVector4& a_rvPosition, TFLOAT a_fDeltaTime);
	// Conveyors: the record and its keys, rendering set-up, the end-of-frame update and triggers.
	void CreateConveyor(const AEntityLoader::EntityData& a_rData);
	void InitConveyor();
	void UpdateConveyor(TFLOAT a_fDeltaTime);
	void OnConveyorTriggered();
	void DestroyConveyor();
	void ResetConveyor();
	// Offsets of the carried things, from the level-load placement.
	void BuildTargetOffsets();
	// The navigation sets linked to the platform, switched at nodes that control them.
	void ControlNavigationSets(TINT a_iNode);

	Varen::TVector4 m_vStartPosition;
	// The rotation at level load (no translation).
	Varen::TMatrix44 m_oStartOrientation;
	// Cubic Hermite segment of the current link: P0 at link parameter 0, P1 at 1, and tangents.
	Varen::TVector4 m_vP0;
	Varen::TVector4 m_vT0;
	Varen::TVector4 m_vP1;
	Varen::TVector4 m_vT1;
	Varen::TVector4 m_vFromEnd;
	Varen::TVector4 m_vToEnd;
	// This frame's displacement over the frame time, or the conveyor velocity.
	Varen::TVector4 m_vVelocity;
	SoundPair m_aSounds[SOUND_COUNT];
	TUINT32 m_uiPlatformFlags;
	TINT16 m_iIdleSequence;
	TINT16 m_iTouchSequence;
	// World units per second as read; link-parameter units per second with a set.
	TFLOAT m_fSpeed;
	TFLOAT m_fLongestLinkLength;
	const AWaypointSet* m_pWaypointSet;
	// Node indices (low 16 bits); -1 for none.
	TINT32 m_iCurPoint;
	TINT32 m_iNextPoint;
	Conveyor* m_pConveyor;
	TFLOAT m_fLinkParam;
	TFLOAT m_fConfiguredSpeed;
	TINT32 m_iStartPoint;
	TFLOAT m_fWaitTimer;
	// Longest link over this link's length under "LinearSpeed", else 1.
	TFLOAT m_fLinkSpeedScale;
	TFLOAT m_fBounceTimer;
	APlatformBob* m_pDropBob;
	TFLOAT m_fDistance;
	TFLOAT m_fAccelDown;
	TFLOAT m_fAccelUp;
	TFLOAT m_fDampeningSpeed;
	APlatformBob* m_pOscillator;
	// -1: indestructible.
	TINT32 m_iPlatformHitPoints;
	TINT32 m_iSavedHitPoints;
	TFLOAT m_fDamageRadius;
	TINT32 m_iDamage;
	TINT16 m_iRecoil;
	TINT16 m_iSoundState;
	TFLOAT m_fAttackSlamHeight;
	// Relative placements of the carried things: entity targets, building instances, then the
	// points of each linked navigation set.
	Varen::TMatrix44* m_pTargetOffsets;
	TFLOAT m_fTriggerDelay;
	TFLOAT m_fTriggerDelayTimer;
	APlatformManager::PlatformNode m_oPlatformNode;
	APlatformSpring* m_pBounceSpring;
	Varen::TParticleEffect* m_pDespawnEffect;
	AZJumpData::Node* m_pZJumpNode;
	WarningEffect* m_pWarningEffect;
	// 1 while waiting, halted or delayed.
	TUINT8 m_uiStopped;
	TUINT8 m_uiExtraFlags;

private:
	void ReadDespawnEffect();
	void ReadOscillation(const AEntityLoader::EntityData& a_rData);
	void ReadBounce(const AEntityLoader::EntityData& a_rData);
	// The first waypoint-set target of the placed entity; a pair naming no node is refused.
	void AttachPlacedSet(TINT a_iSet, TINT a_iNode);
	void ReadZJumpNode(const AEntityLoader::EntityData& a_rData);
	void ReadWarningEffect(const AEntityLoader::EntityData& a_rData);
	void CreatePlatformPhysics(const AEntityLoader::EntityData& a_rData, TBOOL a_bCollideWithCamera);
	void CreateBody(const AEntityLoader::EntityData& a_rData);
	void AddToBodyLayer(TUINT32 a_uiLayer);
	void UpdateIdleAnimation();
	// Waits, trigger delays and bobbing in place.
	void UpdateStopped(TFLOAT a_fDeltaTime);
	void StartWarning();
	// A waking message reached a halted platform.
	void Wake();
	// Message 45: from the first restart node.
	void Restart();
	void OnAttacked(const AAttackMessage* a_pAttack);
	void OnTouched(ABaseEntity* a_pCaller, const AEntityContact* a_pContact);
	void OnLanded(ABaseEntity* a_pHero, const AEntityContact& a_rContact);
	void Bounce(ABaseEntity* a_pHero, TFLOAT a_fImpactSpeed);
	void StartLoop(SOUND a_eSound, TUINT32 a_uiPlayingFlag);
	void StopLoop(SOUND a_eSound, TUINT32 a_uiPlayingFlag);

protected:
	// --- Path following ---
	// What a platform about to advance on its link asks the others of its group.
	struct LinkQuery
	{
		TINT m_iAskerID;
		TINT m_iLeaving;
		TINT m_iHeading;
		TFLOAT m_fDistance;
	};

	// Longest link over the link's length; 1 for a link of no length.
	static TFLOAT LinkSpeedScale(TFLOAT a_fLongest, const Varen::TVector4& a_rvFrom, const Varen::TVector4& a_rvTo);
	// Whether the start node (and a respawn record's nodes) lie in the set.
	static TBOOL IsValidStart(const AWaypointSet* a_pSet, TINT a_iStart, const RespawnData* a_pRespawnData);
	static TBOOL BlocksLink(ABaseEntity* a_pPlatform, void* a_pQuery);
	// Null without a set or for an index outside it.
	const AWaypointNode* GetNode(TINT a_iNode) const;
	// The node's junction bit: take the alternate branch there.
	TBOOL IsJunctionAlternate(TINT a_iNode) const;
	// A node's position as the derived class places that link end.
	Varen::TVector4 SplinePoint(TINT a_iNode, const Varen::TVector4& a_rvFrom, const Varen::TVector4& a_rvBefore, TBOOL a_bStart);
	// Stops until a waking message.
	void Halt();
	void ControlTurret(TINT a_iNode);
	void UpdateLinkSpeedScale();
	// Remembers the node's branch for the arrival there and lets the next platform take turns.
	void TakeJunction(TINT a_iNode, TBOOL a_bJunctionHandling);
	// The Hermite segment from the from-end to the to-end, tangents from the points around them.
	void BuildForwardSegment(const Varen::TVector4& a_rvPrevious, TBOOL a_bJunctionHandling);
	void BuildBackwardSegment(const Varen::TVector4& a_rvPreviousTo, TBOOL a_bJunctionHandling);
	TBOOL IsBlockedOnLink(TFLOAT a_fNewParam);
	// Where the platform stands at link parameter a_fParam this frame; a_rbFlipped is set while
	// a fresh turn-around still moves towards the end it turned at.
	Varen::TVector4 PositionOnLink(const Varen::TVector4& a_rvBase, TFLOAT a_fParam, TFLOAT a_fDeltaTime, TBOOL& a_rbFlipped);
	// False when the platform restarted and the frame ends.
	TBOOL ReachNode(TINT a_iNode);
	TBOOL ReachEndOfPath(TINT a_iNode);
	// World distance left to the link end the platform heads for.
	TFLOAT GetRemainingDistance() const;

	// --- Carried things, conveyors, damage ---
	// Respawn-record bit: the link speed scale follows "LinearSpeed" on the links ahead.
	static constexpr TUINT8 RESPAWNFLAG_LinearSpeed = 0x8;

	// The points of the linked navigation sets, set by set.
	TINT GetNavPointCount() const;
	template <typename t_Function>
	void ForEachNavPoint(t_Function a_fnVisit);
	void CarryTargets();
	// The wrapper's enemy when the platform moves it: spawned, and its ground motor (kept awake)
	// off or the enemy below high detail.
	static AEnemy* GetCarriedEnemy(AEnemyWrapper* a_pWrapper);
	void CarryInstance(TerrainTypes::Instance& a_rInstance, const Varen::TVector4& a_rvPosition);
	// Moves the Z-jump markers of the node a carried Z-jump instance stands for.
	static void RefreshZJumpNode(const TerrainTypes::Instance& a_rInstance);
	// The scrolling passes of LOD 0's meshes' meta materials, at most MAX_SCROLL_PASSES.
	void CollectScrollPasses(Varen::TModel& a_rModel);
	// A copy of each LOD-0 mesh material: an ASkinMesh's second material (the instance draws it
	// with FLAG_SkinAltMaterial); other meshes wear theirs while the belt draws.
	void CreateConveyorMaterials(AModelInstance2& a_rInstance, Varen::TModel& a_rModel);
	void DestroyConveyorMaterials();
	// The model instance's render method while the platform is a conveyor: the scrolling passes
	// run at the belt's texture speed for its own materials.
	static void RenderConveyor(Varen::TModelInstance* a_pModelInstance, void* a_pUserData);

	TINT m_iNumTargetOffsets = 0;
};
