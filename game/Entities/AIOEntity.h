#pragma once
// The scriptable object of a level. Its template gives it a list of events, each a list of
// numbered actions; whatever happens to the entity (level loaded, touched, hit, switched on, a
// timer, a counter, a signal from another IO entity) raises an event number, and every event
// record of that number whose conditions hold runs its actions, at once or after a delay. An
// action runs through the static action table, or, without a handler, through the entity's
// components; timed actions run over several frames in the entity's message updaters.
//
// Set-up order: InitFromObjectRecord, OnCreate, OnLevelLoaded. Without IO data every raised
// event goes to the components as an action of the same number.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "game/Entities/ABaseEntity.h"

namespace Varen {
class TModelInstance;
class TVRB;
}

class AFXBreakpointComponent;
class AIOCollisionComponent;
class AIOEntityComponent;
class AIOMeshComponent;
class IIOMessageUpdater;
struct AIOActionData;
struct AIOEventData;
struct AIOObjectData;
struct AIOObjectRecord;

class AIOEntity : public ABaseEntity
{
	TDECLARE_CLASS(AIOEntity, ABaseEntity)

public:
	using ObjectRecord = AIOObjectRecord;

	// Runs one action record of an event for the entity; a_pCaller may be null.
	using ActionHandler = void (*)(const AIOActionData* a_pAction, AIOEventData* a_pEvent, AIOEntity* a_pEntity,
	                               ABaseEntity* a_pCaller);

	static constexpr TINT NUM_ACTIONS = 79;
	// Events raised inside events of the same entity nest at most this deep; a deeper raising
	// is dropped (an event that signals itself would recurse without end).
	static constexpr TINT MAX_EVENT_DEPTH = 16;
	// Events one event raised from outside any IO event may set off in all, on every IO entity,
	// itself included. The depth limit alone bounds no work: an event that signals itself k
	// times runs k^15 events. Past the budget the rest of the chain is dropped.
	static constexpr TINT MAX_CHAIN_EVENTS = 1024;
	static constexpr TINT NUM_FLAG_CONDITIONS = 15;
	// Sequence blend-in of action 27, seconds.
	static constexpr TFLOAT ANIMATION_BLEND_IN = 0.2f;
	// Projectiles pooled per type an action 65 names.
	static constexpr TUINT32 PROJECTILE_POOL_SIZE = 50;

	enum IOFLAG : TUINT32
	{
		IOFLAG_Script0 = 0x1,
		IOFLAG_Script1 = 0x2,
		IOFLAG_Script2 = 0x4,
		IOFLAG_Script3 = 0x8,
		IOFLAG_ScriptMask = 0xF,
		IOFLAG_Active = 0x10,
		// The data has an event 8, 9, 10 or 46.
		IOFLAG_Targetable = 0x40,
		// The data has an event 51.
		IOFLAG_Message3 = 0x80,
		// The model's visibility is to follow the entity's visible flag (the mesh component applies it).
		IOFLAG_SyncVisibility = 0x100,
		IOFLAG_PlayerTouching = 0x200,
		IOFLAG_PlayerTouched = 0x400,
	};

	enum IOEVENT : TINT
	{
		IOEVENT_LevelLoaded = 0,
		IOEVENT_Activated = 2,
		IOEVENT_Deactivated = 3,
		IOEVENT_PlayerTouch = 4,
		IOEVENT_OtherTouch = 5,
		IOEVENT_PlayerEnter = 6,
		IOEVENT_PlayerExit = 7,
		IOEVENT_Attack = 8,
		IOEVENT_Attack2 = 9,
		IOEVENT_Attack3 = 10,
		IOEVENT_Signal1 = 12,
		IOEVENT_Signal2 = 13,
		IOEVENT_Signal3 = 14,
		IOEVENT_Signal4 = 15,
		IOEVENT_HighLOD = 16,
		IOEVENT_LowLOD = 17,
		IOEVENT_CounterEqual = 20,
		IOEVENT_CounterBelow = 21,
		IOEVENT_CounterAbove = 22,
		IOEVENT_Destroyed = 46,
		IOEVENT_Reset = 48,
		IOEVENT_Timer = 50,
		IOEVENT_Message3 = 51,
		IOEVENT_CheckPoint = 58,
		IOEVENT_Forward1 = 68,
		IOEVENT_Forward2 = 69,
		IOEVENT_Forward3 = 70,
		IOEVENT_Forward4 = 71,
		IOEVENT_Signal5 = 74,
		IOEVENT_Signal6 = 75,
		IOEVENT_Signal7 = 76,
		IOEVENT_Signal8 = 77,
	};

	// Entity messages the entity answers.
	enum MESSAGE : TINT32
	{
		MESSAGE_Message3 = 3,
		MESSAGE_Touch = 4,
		MESSAGE_Attack = 6,
		MESSAGE_Attack2 = 11,
		MESSAGE_Attack3 = 12,
		MESSAGE_Notify = 17,
		// The parameter points to the number of the event to raise.
		MESSAGE_RaiseEvent = 33,
	};

	// Entity flags the entity reads or sets.
	static constexpr TUINT32 ENTITYFLAG_Toucher = 0x20;
	static constexpr TUINT32 ENTITYFLAG_Damageable = 0x40;

	struct EntityLink
	{
		TINT32 m_iID = -1;
		// Filled at level load; null when no entity holds the id.
		ABaseEntity* m_pEntity = TNULL;
	};

	// The target list of one action of the IO data.
	struct LinkRecord
	{
		TINT32 m_iEventIndex = 0;
		TINT32 m_iActionIndex = 0;
		EntityLink* m_pLinks = TNULL;
		TINT32 m_iNumLinks = 0;
	};

	struct ActionDelay
	{
		virtual ~ActionDelay() = default;

		// Seconds; the slot is free at 0 or less.
		TFLOAT m_fRemaining = 0.0f;
		const AIOActionData* m_pAction = TNULL;
		AIOEventData* m_pEvent = TNULL;
		ABaseEntity* m_pCaller = TNULL;
	};

	struct InputCooldown
	{
		virtual ~InputCooldown() = default;

		// Null: the slot is free.
		const AIOEventData* m_pEvent = TNULL;
		TFLOAT m_fRemaining = 0.0f;
	};

	// One per action 27 of the data: the sequence it plays on the entity's model.
	struct AnimationNode
	{
		TINT16 m_iSequence = -1;
		const AIOActionData* m_pAction = TNULL;
		AnimationNode* m_pNext = TNULL;
	};

	// One per effect key of action 28; holds a running FX composition.
	struct EffectNode;

	// The action table, filled once by the class record's initialise step.
	static ActionHandler ms_aActionHandlers[NUM_ACTIONS];

	AIOEntity();
	~AIOEntity() override;

	// Configures the entity from an object record; a_pContainer holds the components' data.
	void InitFromObjectRecord(const ObjectRecord* a_pRecord, Varen::TVRB* a_pContainer);

	// Raises a_iEvent as a key {a_iEvent, 0, null}.
	void RaiseEvent(TINT a_iEvent, ABaseEntity* a_pCaller);
	// Raises the event numbered by the key's action number; the key may be an action record.
	void FireEvent(const AIOActionData* a_pKey, ABaseEntity* a_pCaller);
	TBOOL CheckEventConditions(const AIOEventData* a_pEvent, ABaseEntity* a_pCaller);
	void RunActions(AIOEventData* a_pEvent, ABaseEntity* a_pCaller);
	// Stores the counter (16 bits) and raises 20, 22 and 21 in that order.
	void SetCounter(TINT a_iValue);

	// The link record of an action, or null.
	LinkRecord* FindLinks(const AIOEventData* a_pEvent, const AIOActionData* a_pAction);
	// Entry a_iIndex of FindLinks; null without a record or outside it.
	ABaseEntity* GetLinkedEntity(const AIOEventData* a_pEvent, const AIOActionData* a_pAction, TINT a_iIndex);
	// A value in [a_iLower, a_iUpper) from the game's random generator; a_iLower when equal.
	static TINT GetRandomIndex(TINT a_iLower, TINT a_iUpper);
	static AIOEntity* AsIOEntity(Varen::TObject* a_pObject);

	// Effects of action 28 by key.
	void StartEffect(TINT a_iKey, ABaseEntity* a_pEntity);
	void StopEffect(TINT a_iKey, TBOOL a_bImmediately);
	// Starts the updater of the action record with a_pOther as its other entity.
	void StartUpdater(const AIOActionData* a_pAction, ABaseEntity* a_pOther);
	void StopRotations();
	void SetAlpha(TFLOAT a_fAlpha);
	void SetScale(const Varen::TVector4& a_rScale, TBOOL a_bUpdateBounds);
	void PlayAnimationAction(const AIOActionData* a_pAction);
	// Grows the bounding half-extents to contain the box (rows 0-2 axes, row 3 centre).
	void UpdateBoundsFromBox(const Varen::TMatrix44& a_rBox, const Varen::TVector4& a_rHalfExtents);
	// Bodies of actions 59, 60, 62 and 63.
	void RotateAction(const AIOActionData* a_pAction, AIOEventData* a_pEvent);
	void MoveAction(const AIOActionData* a_pAction, AIOEventData* a_pEvent);
	void FadeAction(const AIOActionData* a_pAction);
	void ScaleAction(const AIOActionData* a_pAction);

	AIOEntityComponent* FindComponent(TINT a_iType) const;
	// The first mesh (kind 4) and collision (kind 5) components, or null.
	AIOMeshComponent* GetMeshComponent() const;
	AIOCollisionComponent* GetCollisionComponent() const;
	// The first updater of the action record, or null.
	IIOMessageUpdater* FindUpdater(const AIOActionData* a_pAction) const;
	void SetIOFlag(TUINT32 a_uiMask, TBOOL a_bSet);
	TBOOL IsIOFlagSet(TUINT32 a_uiMask) const { return (m_uiIOFlags & a_uiMask) != 0; }
	void AddUpdater(IIOMessageUpdater* a_pUpdater);
	// Pushes a component at the head of the list; the entity owns it.
	void AddComponent(AIOEntityComponent* a_pComponent);

	// Accessors for the handlers and components. Hit points: ABaseEntity's.
	const AIOObjectData* GetIOData() const { return m_pIOData; }
	TUINT32 GetIOFlags() const { return m_uiIOFlags; }
	TINT16 GetCounter() const { return m_iCounter; }
	TFLOAT GetTimerPeriod() const { return m_fTimerPeriod; }
	void SetTimerPeriod(TFLOAT a_fPeriod) { m_fTimerPeriod = a_fPeriod; }
	TUINT32 GetIOColour() const { return m_uiColour; }
	ABaseEntity* GetLastTarget() const { return m_pLastTarget; }
	void SetLastTarget(ABaseEntity* a_pTarget) { m_pLastTarget = a_pTarget; }
	const Varen::TMatrix44& GetInitialTransform() const { return m_mInitialTransform; }
	AIOEntityComponent* GetComponents() const { return m_pComponents; }
	IIOMessageUpdater* GetUpdaters() const { return m_pUpdaters; }
	TUINT16 GetNumLinks() const { return m_uiNumLinks; }
	const LinkRecord* GetLinks() const { return m_pLinks; }
	TINT GetNumActionDelays() const { return m_iNumActionDelays; }
	TINT GetNumInputCooldowns() const { return m_iNumInputCooldowns; }
	// Runs one action as an immediate action of a_pEvent: its handler, else the components.
	void RunAction(const AIOActionData* a_pAction, AIOEventData* a_pEvent, ABaseEntity* a_pCaller);
	// The handler of an action number; null outside the table or without one.
	static ActionHandler GetActionHandler(TINT a_iAction);
	// The mask a flag-condition type needs set; 0 for a type outside the table.
	static TUINT32 GetFlagConditionMask(TINT a_iType);

	// Entity operations.
	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnLODChanged(TUINT32 a_uiLODFlags) override;
	void OnCreate() override;
	void OnLevelLoaded() override;
	void OnDestroy() override;
	void SetVisible(TBOOL a_bVisible) override;
	void SetPosition(const Varen::TVector4& a_rvPosition) override;
	void SetTransform(const Varen::TMatrix44& a_rTransform) override;
	AEntityModelComponent* GetModelComponent() override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	Varen::TVector4 GetSurfaceVelocity(const Varen::TVector4& a_rvPosition, ABaseEntity* a_pOther) override;
	Varen::TQuaternion GetSurfaceRotation(ABaseEntity* a_pOther) override;
	void OnRender() override;
	ACollisionObject* GetCollisionObject() override;
	Varen::TVector4 GetFootPosition() const override;
	// The data has an event 51.
	TBOOL Reserved37() const { return IsIOFlagSet(IOFLAG_Message3); }
	TBOOL IsTargetable() override { return IsIOFlagSet(IOFLAG_Targetable); }
	void OnReset(ABaseEntity* a_pCaller) override;
	void SetActive(TBOOL a_bActive) override;
	AFXBreakpointComponent* GetFXBreakpointComponent() const { return m_pFXBreakpointComponent; }

private:
	// Fills the action table; run by the class record before any entity exists.
	static void InitialiseClass();
	// Whether an event may run within the depth limit and the chain's budget; counts it when so.
	// A chain reports each limit it meets once.
	TBOOL AdmitEvent(const AIOActionData* a_pKey);

	void CreateComponents(const ObjectRecord* a_pRecord, Varen::TVRB* a_pContainer);
	void CreateLinks(const ObjectRecord* a_pRecord);
	void CreatePools();
	void ScanEventFlags();
	void CreateEffects();
	void CreateAnimations();
	void CreateProjectilePools();
	void ResolveLinks();
	void CreateUpdaters();
	void CreateShakeUpdaters(const AIOActionData* a_pAction, AIOEventData* a_pEvent);
	void ApplyState(const AIOEventData* a_pEvent, TBOOL a_bColour);
	void QueueAction(const AIOActionData* a_pAction, AIOEventData* a_pEvent, ABaseEntity* a_pCaller);
	void OfferToComponents(const AIOActionData* a_pAction, ABaseEntity* a_pCaller, TBOOL a_bStopAtAnswer);
	// Raises a_iEvent, then takes the attack's damage; 46 at 0 hit points or less.
	void TakeAttack(TINT a_iEvent, ABaseEntity* a_pCaller, const AEntityIOPacket* a_pPacket);
	// The engine instance of the model, or null.
	Varen::TModelInstance* GetEngineInstance();
	void UpdateCollision();
	// Each returns whether anything ran (the entity stays ticking).
	TBOOL UpdateCooldowns(TFLOAT a_fDeltaTime);
	TBOOL UpdateDelays(TFLOAT a_fDeltaTime);
	TBOOL UpdateUpdaters(TFLOAT a_fDeltaTime);
	TBOOL UpdateTimer(TFLOAT a_fDeltaTime);
	TBOOL UpdateComponents(TFLOAT a_fDeltaTime);
	TBOOL UpdateEffects(TFLOAT a_fDeltaTime);

	Varen::TMatrix44 m_mInitialTransform;
	const AIOObjectData* m_pIOData;
	LinkRecord* m_pLinks;
	TUINT16 m_uiNumLinks;
	AnimationNode* m_pAnimations;
	AFXBreakpointComponent* m_pFXBreakpointComponent;
	TINT m_iNumActionDelays;
	ActionDelay* m_pActionDelays;
	TINT m_iNumInputCooldowns;
	InputCooldown* m_pInputCooldowns;
	TUINT32 m_uiIOFlags;
	// 0xAARRGGBB.
	TUINT32 m_uiColour;
	// Seconds; no timer at 0.
	TFLOAT m_fTimerPeriod;
	TFLOAT m_fTimerElapsed;
	// The hit points are the entity's own (ABaseEntity::GetHitPoints), kept in 16 bits.
	TINT16 m_iCounter;
	EffectNode* m_pEffects;
	AIOEntityComponent* m_pComponents;
	IIOMessageUpdater* m_pUpdaters;
	ABaseEntity* m_pLastTarget;
	// Events of this entity now running inside each other.
	TINT m_iEventDepth;

	// The chain of events now running, over all IO entities: its depth (0: none runs), the
	// events it has run and the limits it has reported.
	static TINT ms_iChainDepth;
	static TINT ms_iChainEvents;
	static TBOOL ms_bChainDepthReported;
	static TBOOL ms_bChainBudgetReported;
};
