#pragma once
// The hero's Z-jump: while the target button is held the hero locks on to the best thing within
// reach (an enemy, a prop, another hero, a landmark trigger or the next node of a Z-jump chain)
// and the jump button launches it there; near an entry point the same button starts a chain
// that hops node to node over a set of the level's Z-jump data.
//
// Targets live in a fixed pool of MAX_PRIORITY_TARGETS records. A record is free, a pending
// candidate (gathered, line of sight not yet confirmed) or a member of the group of its priority
// class; the groups that hold records are kept in order in the active list, and the lock is one
// grouped record. Smaller scores are better (a squared distance or a view score); larger
// priorities win. Classes come from the high byte of an entity's group flags, 0xFF for none, and
// index the hero's priority table (APlomProperties), one entry of three signed bytes per class.
//
// Plain class, owned by the hero. World y grows downwards.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/TParticleSystem/TParticleEffectHandle.h"
#include "engine/Varen/T2DList.h"
#include "game/Entities/AZJumpData.h"

class ABaseEntity;
class ALandmarkInstance;
class APlomEntity;
struct ACollisionOwner;

namespace TerrainTypes {
struct Instance;
}

namespace Varen {
class T2GUIRectangle;
class TParticleEffect;
class TViewport;
} // namespace Varen

class APlomZJumpComponent
{
public:
	static constexpr TINT MAX_PRIORITY_TARGETS = 15;
	static constexpr TINT ZPRIORITY_INVALID = -1;
	static constexpr TINT ZPRIORITY_COUNT = 38;

	// Classes with behaviour of their own here; the others differ only by their table values.
	enum : TINT
	{
		// A platform not linked to the hero's Z-jump node.
		ZPRIORITY_PLATFORM = 1,
		// In multiplayer game type 1 offered only to the player manager's named hero.
		ZPRIORITY_NAMEDHERO = 5,
		// The range skipped while the hero is in rainbow mode, but for ZPRIORITY_RAINBOW.
		ZPRIORITY_RAINBOWSKIP_FIRST = 5,
		ZPRIORITY_RAINBOWSKIP_LAST = 15,
		ZPRIORITY_RAINBOW = 13,
		ZPRIORITY_LMARK_CANNOTPAINT = 18,
		ZPRIORITY_LMARK_CANPAINT = 19,
		// Never attackable while the hero is inked.
		ZPRIORITY_NOINK_FIRST = 32,
		ZPRIORITY_NOINK_LAST = 34,
		// Another hero (multiplayer).
		ZPRIORITY_HERO = 36,
		// A node next to the hero's node, a platform linked to it, or an entity node attacked
		// from an entry point.
		ZPRIORITY_ZJUMPNODE = 37,
	};

	enum STATE : TINT
	{
		STATE_NONE = 0,
		STATE_ATPOINT = 1,
		STATE_HOP = 2,
		STATE_ONNODE = 3,
		STATE_AIMNODE = 4,
		STATE_ATTACKSLAM = 5,
		STATE_COMPLETE = 6,
		STATE_FAILED = 7,
		STATE_TARGETING = 8,
		STATE_ATTACKFLIGHT = 9,
		STATE_TARGETLMARK = 10,
		STATE_ATTACKLMARK = 11,
		STATE_ATTACKSWITCH = 12,
	};

	// Bits of PriorityTarget::m_uiFlags.
	enum : TUINT32
	{
		// Required colour when PTFLAG_NEEDCOLOUR is set (0: any real colour).
		PTFLAG_COLOURMASK = 0x0F,
		PTFLAG_NEEDCOLOUR = 0x10,
		// Lockable but not attackable now.
		PTFLAG_CANNOTATTACK = 0x20,
		// Gathered, line of sight not yet confirmed.
		PTFLAG_PENDING = 0x40,
		// The lock stays on this record while its class is unchanged.
		PTFLAG_STICKY = 0x80,
		PTFLAG_NOPAINTNEEDED = 0x100,
	};

	struct PriorityTarget : public Varen::T2DList<PriorityTarget>::Node
	{
		enum TYPE : TINT
		{
			TARGET_NONE = -1,
			TARGET_ENTITY = 0,
			// A trigger of a landmark instance.
			TARGET_LMARK = 1,
			// A Z-jump node, given by its terrain instance.
			TARGET_ZJUMPNODE = 2,
		};

		TINT m_eType = TARGET_NONE;
		TFLOAT m_fScore = 0.0f;
		TINT m_iClass = ZPRIORITY_INVALID;
		// From the priority table for the class; -1 not targetable now.
		TINT m_iPriority = -1;
		TUINT32 m_uiFlags = 0;
		// Fixed for the record's life.
		Varen::T2GUIRectangle* m_pArrow = TNULL;
		// The entity, the landmark instance or the terrain instance.
		void* m_pObject = TNULL;
		// TARGET_LMARK: the trigger index; TARGET_ENTITY: the pool serial of a pooled entity, -1
		// for an entity that is not pooled.
		TINT m_iIndex = -1;
	};
	using TargetList = Varen::T2DList<PriorityTarget>;

	struct PriorityGroup : public Varen::T2DList<PriorityGroup>::Node
	{
		TargetList m_Targets;
	};
	using GroupList = Varen::T2DList<PriorityGroup>;

	explicit APlomZJumpComponent(APlomEntity* a_pOwner);
	~APlomZJumpComponent();

	APlomZJumpComponent(const APlomZJumpComponent&) = delete;
	APlomZJumpComponent& operator=(const APlomZJumpComponent&) = delete;

	// Core: the pool, its lists and orders.
	// Restart and respawn: state 0, every record free, no lock; arrows stay as they are.
	void Reset();
	// What the hero's body touches now (null for nothing); owned by the hero.
	void SetContact(const ACollisionOwner* a_pContact) { m_pContact = a_pContact; }
	void OnEntityRemoved(ABaseEntity* a_pEntity);
	PriorityTarget* GetCurrentTarget() const { return m_pCurrentPriorityLock; }
	TINT GetState() const { return m_eState; }
	TBOOL IsPointKind1() const { return m_bPointKind1; }

	// Null for a class outside 0 .. ZPRIORITY_COUNT - 1 or without a loaded table.
	static const TINT8* GetPriorityEntry(TINT a_ePriorityType);
	// The owner's column: byte 2 when inked, byte 1 with paint points, else byte 0; -1 (not
	// targetable) without an entry.
	static TINT GetPriority(TINT a_ePriorityType, const APlomEntity* a_pOwner);

	// A record out of every list for a new target of that score, or null.
	PriorityTarget* AllocTarget(TFLOAT a_fScore);
	void FreeTarget(PriorityTarget& a_rTarget);
	void FreeCandidates();
	void FreeGroups();
	void InsertCandidate(TargetList& a_rList, PriorityTarget& a_rTarget);
	void InsertIntoGroup(TargetList& a_rList, PriorityTarget& a_rTarget);
	void InsertGroup(GroupList& a_rList, PriorityGroup& a_rGroup);

	// The flight the hero flies, recorded by StartAttack.
	const Varen::TVector4& GetTargetPos() const { return m_vTargetPos; }
	const Varen::TVector4& GetAimPos() const { return m_vAimPos; }
	const Varen::TVector4& GetLaunchPos() const { return m_vLaunchPos; }
	TFLOAT GetFlightTime() const { return m_fFlightTime; }
	TFLOAT GetFlightDuration() const { return m_fFlightDuration; }

	// Gathering and lockability.
	void GatherEntityTargets();
	void GatherLandmarkTargets();
	void GatherZJumpNodeTargets();
	TBOOL IsStillLockable(PriorityTarget& a_rTarget);
	// Line of sight (three rays); the record must be lockable.
	TBOOL IsVisible(PriorityTarget& a_rTarget);
	// Whether a record may still be flown at.
	TBOOL IsTargetValid(PriorityTarget& a_rTarget);
	void UpdateCannotAttack(PriorityTarget& a_rTarget);
	void PruneGroups();
	TFLOAT ScoreZJumpNode(const AZJumpData::Node* a_pNode) const;
	static TBOOL IsSameOrAdjacentNode(const AZJumpData::Node* a_pA, const AZJumpData::Node* a_pB);
	// Null for an instance that is no Z-jump node instance or names no node of the data.
	static const AZJumpData::Node* GetInstanceNode(const TerrainTypes::Instance* a_pInstance);
	// Foot position plus the entity's target offset.
	static Varen::TVector4 GetEntityTargetPoint(ABaseEntity* a_pEntity);
	// How far above its target point the hero aims at an entity.
	static TFLOAT GetEntityLandingHeight(ABaseEntity* a_pEntity, TFLOAT a_fHeroRadius);
	// A record's target point and landing height; false for a recycled pooled entity.
	TBOOL GetTargetPoint(const PriorityTarget& a_rTarget, Varen::TVector4& a_rvPoint) const;
	TBOOL GetLandingHeight(const PriorityTarget& a_rTarget, TFLOAT& a_rfHeight) const;
	// The priority class of an entity: ZPRIORITY_INVALID for none or for a class outside the table.
	static TINT GetEntityClass(const ABaseEntity* a_pEntity);
	// Whether the hero's colour meets a record's colour requirement.
	TBOOL PassesColourRule(TUINT32 a_uiFlags) const;

	// States and chains
	void Update(TFLOAT a_fDeltaTime);
	void OnButtonPressed();
	void OnButtonReleased();
	void SelectLock();
	const AZJumpData::Point* FindNearbyPoint() const;
	void Cancel();
	void Abort();
	void CancelChain();
	void OnSlamStarted();
	TBOOL HasAttackableLock() const;
	TBOOL CanPaintLockedLandmark() const;
	TBOOL IsLockedOnTrigger() const;
	void RefreshLockHud();
	void ReplayLockHud();
	void SetState(TINT a_eState);
	TBOOL StartAttack(TFLOAT a_fDuration);
	void GetTargetPosition(Varen::TVector4& a_rvPoint) const;
	TFLOAT GetTargetHeightOffset() const;
	void OnHeroLanded();
	void OnAttackHit();
	void OnAttackEnded(TBOOL a_bSlam);
	static TBOOL IsInstanceOnlySet(const AZJumpData::Point* a_pPoint);
	static void ShowZJumpFailEffect(APlomEntity* a_pOwner);
	// The hero re-aims its flight at a moving target.
	void SetAimPos(const Varen::TVector4& a_rvPoint) { m_vAimPos = a_rvPoint; }
	// A hop or an attack flight is under way (states 2, 9, 11, 12).
	TBOOL IsFlying() const;
	// There is a next node or a lock to aim at.
	TBOOL HasAimTarget() const { return m_pNextNode != TNULL || m_pCurrentPriorityLock != TNULL; }
	// The point aimed at and the height above it at which the hero lands (false without a next
	// node or a lock).
	TBOOL GetAimTarget(Varen::TVector4& a_rvPoint, TFLOAT& a_rfHeightOffset) const;
	// The launch and target points recorded by StartAttack (false when no flight runs).
	TBOOL GetFlightPoints(Varen::TVector4& a_rvLaunch, Varen::TVector4& a_rvTarget) const;
	// The entity of the lock (null without a lock or for a landmark or node lock), whether that
	// is a player, and the lock's class (ZPRIORITY_INVALID without a lock).
	ABaseEntity* GetLockedEntity() const;
	TBOOL IsLockedOnPlayer() const;
	TINT GetLockClass() const;
	// End of states and chains

	// Lock-on HUD and arrows
	void SetLockHud(void* a_pElement);
	void SetHudOffsetX(TFLOAT a_fOffsetX) { m_fHudOffsetX = a_fOffsetX; }
	void UpdateLockHud(TBOOL a_bWithoutTransition);
	void HideLockHud();
	void ShowLockHudAt(PriorityTarget& a_rTarget);
	void PlaceLockHud(TFLOAT a_fDeltaTime, const Varen::TVector4& a_rvPoint);
	void UpdateHopMeter();
	void HideArrows();
	// The arrows of the records: made with the component, hidden when their record is freed,
	// stolen or becomes the lock, gone with the component.
	void CreateArrows();
	void DestroyArrows();
	void HideArrow(PriorityTarget& a_rTarget);
	static TBOOL NeedsWhiteText(TINT a_iColour);
	static TFLOAT GetPointsFrameTime(TINT a_iValue, TFLOAT a_fTime1, TFLOAT a_fTime100, TFLOAT a_fTime200);
	// End of lock-on HUD and arrows

private:
	friend class APlomZJumpComponentTestAccess;

	PriorityGroup& GroupOf(TINT a_iClass) { return m_aGroups[a_iClass]; }
	// The group whose list holds the record; null for a free or pending record.
	PriorityGroup* FindGroupOf(const PriorityTarget& a_rTarget);
	void UnlinkAndFree(PriorityTarget& a_rTarget);
	// Inserts a group that holds records into the active list, unlinking it first when linked.
	void RelinkGroup(PriorityGroup& a_rGroup);
	// Gathering helpers.
	TBOOL ShouldSkipForRainbow(TINT a_iClass) const;
	TBOOL IsNamedHeroAllowed() const;
	TBOOL MayAttackHero(ABaseEntity* a_pEntity) const;
	PriorityTarget* FindEntityRecord(TINT a_iClass, ABaseEntity* a_pEntity, TBOOL a_bBySerial);
	TBOOL GatherEntity(ABaseEntity* a_pEntity);
	TBOOL IsLandmarkTriggerGrouped(const ALandmarkInstance* a_pLandmark, TINT a_iTrigger);
	const AZJumpData::Node* FindContactNode() const;
	TBOOL RayPasses(const Varen::TVector4& a_rvFrom, const Varen::TVector4& a_rvTo, TUINT32 a_uiLayer,
	                const PriorityTarget& a_rTarget) const;

	APlomEntity* m_pOwner;
	TINT m_eState;
	const ACollisionOwner* m_pContact;
	Varen::TParticleEffect* m_pScreenEffect;
	Varen::TParticleEffectHandle m_hScreenEffectInstance;
	const AZJumpData::Point* m_pPoint;
	const AZJumpData::Node* m_pCurrentNode;
	const AZJumpData::Node* m_pNextNode;
	const AZJumpData::Node* m_pPlatformNode;
	const AZJumpData::Node* m_pPrevPlatformNode;
	const AZJumpData::Point* m_pExcludedPoint;
	TFLOAT m_fGatherTimer;
	TFLOAT m_fRepressTimer;
	TFLOAT m_fHopTimer;
	PriorityTarget* m_aTargets;
	PriorityGroup* m_aGroups;
	TargetList* m_pFreeTargets;
	TargetList* m_pCandidates;
	GroupList* m_pActiveGroups;
	PriorityTarget* m_pCurrentPriorityLock;
	// Pool index whose line of sight was tested last.
	TINT m_iCheckCursor;
	TBOOL m_bPointKind1;
	// GUI units, single player only.
	TFLOAT m_fHudOffsetX;
	Varen::TVector4 m_vTargetPos;
	Varen::TVector4 m_vAimPos;
	Varen::TVector4 m_vLaunchPos;
	TFLOAT m_fFlightTime;
	TFLOAT m_fFlightDuration;

	// States and chains: private members and helpers.
	// The hero's distance to a node's position, less its radius.
	TFLOAT DistanceToNode(const AZJumpData::Node* a_pNode) const;
	TBOOL HasPendingCandidate() const;
	// A full gathering pass; the next periodic one waits its interval.
	void GatherAll();
	void TakeLock(PriorityTarget& a_rTarget);
	TINT TargetingStateForLock() const;
	// Takes an entry point and its first hop; true when its set has no entity node.
	TBOOL TakePoint(const AZJumpData::Point* a_pPoint);
	TBOOL SelectNextLock(PriorityTarget& a_rLock);
	// The first record of the first group that holds one; empty groups met are unlinked.
	PriorityTarget* FirstGroupedRecord();
	void EndChain();
	// The single-player HUD's hop meter hidden; nothing without it.
	static void HideHopMeter();
	// The targeting step; true with the lock's point when there is a lock.
	TBOOL UpdateTargeting(TFLOAT a_fDeltaTime, Varen::TVector4& a_rvPoint);
	void ReevaluateGroups();
	TINT ReclassRecord(const PriorityTarget& a_rTarget) const;
	void ReevaluateRecord(PriorityTarget& a_rTarget);
	TFLOAT ScoreRecord(const PriorityTarget& a_rTarget) const;
	void ConfirmOne();
	void FollowBestOfClass(TINT a_iClass);
	void SetPointMarker(const AZJumpData::Point* a_pPoint, TBOOL a_bOn);
	void PlaceScreenEffect(const AZJumpData::Node* a_pNode);
	void KillScreenEffect();
	// Finish callback of the screen effect: an effect that ends by itself is forgotten.
	TBOOL LockEntityNode();
	TBOOL StartLockAttack();
	void RecordFlightPositions();
	void UpdateChainState(TFLOAT a_fDeltaTime);
	void UpdateHopTimer(TFLOAT a_fDeltaTime);
	void UpdateAttackFlight(TFLOAT a_fDeltaTime);
	void OnHopLanded();
	static TBOOL HasOtherNeighbour(const AZJumpData::Node* a_pNode, const AZJumpData::Node* a_pExcept);
	static const AZJumpData::Node* NextNodeAfter(const AZJumpData::Node* a_pNode, const AZJumpData::Node* a_pPrevious);
	const TerrainTypes::Instance* ContactNodeInstance() const;
	void PaintBesideNode(const TerrainTypes::Instance* a_pInstance);
	void StopOnStamper();
	void OnFlightLanded();
	void OnSwitchLanded();
	// End of states and chains

	// Lock-on HUD and arrows: private members and helpers.
	friend class APlomZJumpHudTestAccess;
	static constexpr TINT NUM_PAINT_METERS = 13;
	static constexpr TINT HUD_TEXT_SIZE = 32;
	// What the marker shows of an entity lock; false when it shows the entity as passive.
	TBOOL UpdateEntityLockHud(ABaseEntity* a_pEntity, const TCHAR*& a_rszStart, const TCHAR*& a_rszEnd);
	void UpdateLandmarkLockHud(const PriorityTarget& a_rLock);
	// The number in the dark or the white text, and the fill colour of the visible meters.
	void ShowHudNumber(TINT a_iValue, TBOOL a_bWhite);
	void ColourPaintMeters(TUINT32 a_uiARGB);
	void PlayCross(TBOOL a_bOn);
	// The hero's colour index, ink as index 16.
	TUINT GetHeroLookupColour() const;
	TUINT32 MixWithHero(TUINT a_uiColour) const;
	// Where an arrow points at a grouped record.
	TBOOL GetArrowPoint(const PriorityTarget& a_rTarget, Varen::TVector4& a_rvPoint) const;
	void PlaceArrows(Varen::TViewport* a_pViewport);
	// Seconds the hero may stay on a node of a chain (the common properties' hop time); 0
	// without properties.
	static TFLOAT GetHopTime();

	// The bound marker, its visual and the parts below them (null when missing).
	void* m_pLockHud = TNULL;
	void* m_pLockHudVisual = TNULL;
	void* m_pEnergyFill = TNULL;
	void* m_pEnergyFillTimeline = TNULL;
	void* m_pOutline = TNULL;
	void* m_pCircleAbove = TNULL;
	void* m_pGreyFill = TNULL;
	void* m_pCannotLock = TNULL;
	void* m_pCannotTarget = TNULL;
	void* m_pPout = TNULL;
	void* m_pPassiveFill = TNULL;
	void* m_apPaintMeters[NUM_PAINT_METERS] = {};
	void* m_pScore = TNULL;
	void* m_pScoreWhite = TNULL;
	void* m_pLeftArrowColour = TNULL;
	void* m_pRightArrowColour = TNULL;
	// Times of EnergyFill's frames "1Point", "100Point" and "200Point".
	TFLOAT m_fTime1Point = 0.0f;
	TFLOAT m_fTime100Point = 0.0f;
	TFLOAT m_fTime200Point = 0.0f;
	TWCHAR m_szHudText[HUD_TEXT_SIZE] = {};
	// The empty text handed to the marker's text presenters.
	TWCHAR m_sEmptyText = 0;
	void* m_pArrowMaterial = TNULL;
	// End of lock-on HUD and arrows
};
