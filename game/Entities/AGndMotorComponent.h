#pragma once
// A character's ground motor: integrates its velocity under gravity, traction and friction,
// keeps it on the ground, slides it along what it hits through the move helper, reacts to the
// entities it touches, frees it when it is stuck inside one, and carries out the move targets
// the navigator hands it each frame. The world is y-down: gravity is added along +y, a falling
// motor has a positive vertical velocity and a floor's normal has a negative y.
//
// Motors of characters that tick at high detail sit in AGndMotorList, which wakes one resting
// motor per frame for a cheap contact probe.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/TSingleton.h"
#include "game/Collision/ACollisionFunctor.h"
#include "game/Entities/AAIJumpTrajectory.h"
#include "game/Entities/AEntityComponent2.h"
#include "game/Entities/AMoveHelper.h"

namespace Varen {
class TPhysicsPhantomContainer;
struct TSurfaceType;
} // namespace Varen

class ABaseEntity;
class ACollisionObject;
class AGndMotorComponent;

// The game-wide tuning of every motor ("GlobalData_AMovementComponentData_EntityData"), in memory.
struct AMovementComponentData
{
	TFLOAT Gravity;
	Varen::TVector4 GroundTraction;
	Varen::TVector4 AirTraction;
	Varen::TVector4 GroundFriction;
	Varen::TVector4 AirFriction;
};

// The move goal the navigator hands the motor each frame.
struct AIMoveGoal_t
{
	static const Varen::TVector4 scm_vInvalidGoal;

	AIMoveGoal_t() { Reset(); }
	void Reset();
	const Varen::TVector4& GetGoal() const { return m_vGoal; }
	// x, y and z only.
	TBOOL HasGoal() const;

	Varen::TVector4 m_vGoal;
	// (0, 0, 0, 1) when the arrival has no facing.
	Varen::TVector4 m_vFacing;
	TINT32 m_iUnset;
	// 0 walk, 1 jump, 2 fly, 3 the waypoints' fourth kind; 4 after a reset.
	TINT32 m_iMoveKind;
	// Compared with squared distances.
	TFLOAT m_fRadius;
};

// Objects the contact probe touches go into the caller's contact list.
class EntityContactFunctor : public ACollisionFunctor
{
public:
	static constexpr TINT GROUP_NAME_SIZE = 64;

	explicit EntityContactFunctor(AMoveHelper::ContactList* a_pContacts) : m_lContacts(a_pContacts), m_szGroupName() {}

	TBOOL OnTouch(ACollisionObject* a_pObject) override;
	// a_pParam is the group name; a longer name is reported and cut to 63 characters.
	void SetParam(const void* a_pParam, TINT a_iParam) override;
	const TCHAR* GetGroupName() const { return m_szGroupName; }

private:
	AMoveHelper::ContactList* m_lContacts;
	TCHAR m_szGroupName[GROUP_NAME_SIZE];
};

class AGndMotorComponent : public AEntityComponent2
{
public:
	// Cosine of 70 degrees: a surface whose upward normal part is smaller is no ground at all.
	static constexpr TFLOAT scm_fMaxSlidableGroundDot = 0.3420201f;
	// Cosine of 50 degrees: ground whose upward normal part exceeds it is standable.
	static constexpr TFLOAT s_fMaxStandableGroundDot = 0.64278764f;
	static constexpr TINT s_UNSTICK_COUNT = 16;
	static constexpr TINT s_UNSTICK_RINGS = 6;

	enum GROUNDSTATE : TINT
	{
		GROUND_None = 0,
		GROUND_World = 1,
		GROUND_Entity = 2,
		GROUND_WorldSteep = 3,
		GROUND_EntitySteep = 4,
	};

	enum MOVEMODE : TINT
	{
		MOVEMODE_Walk = 0,
		MOVEMODE_Jump = 1,
		MOVEMODE_Free = 2,
	};

	enum MOVERESULT : TINT
	{
		MOVERESULT_Blocked = 0,
		MOVERESULT_BlockedByEntity = 2,
		MOVERESULT_Moved = 3,
	};

	enum FLAGS : TUINT32
	{
		FLAG_GravityOverride = 0x0001,
		// Standable world ground with the foot point well inside its triangle.
		FLAG_WellSupported = 0x0010,
		// Ground updates are skipped while the motor rests.
		FLAG_AtRest = 0x0020,
		// Set by AGndMotorList::WakeNext, cleared at the end of every update.
		FLAG_ProbeContacts = 0x0040,
		FLAG_SnapToGround = 0x0080,
		FLAG_KeepAwake = 0x0400,
		FLAG_GroundCached = 0x0800,
		FLAG_CacheGround = 0x1000,
	};

	// What the ground probe found.
	struct GroundContact
	{
		enum FLAGS : TUINT32
		{
			CONTACT_HasTriangle = 1,
			CONTACT_WellInside = 2,
		};

		Varen::TVector4 vNormal;
		// From the foot point down, at least 0.
		TFLOAT fDistance;
		ACollisionObject* pObject;
		// Bits 8 to 15 choose the world surface.
		TUINT32 uiSurface;
		TUINT32 uiFlags;
	};

	struct GroundCache
	{
		Varen::TVector4 m_avTriangle[3];
		GroundContact m_oContact;
	};

	// The ground probe's filter: drops surfaces steeper than 70 degrees and keeps the struck
	// triangle of the accepted sweep hit.
	class GroundProbeCollideFunctor2 : public ACollisionFunctor
	{
	public:
		explicit GroundProbeCollideFunctor2(AMoveHelper::ContactList* a_pContacts)
		    : m_lContacts(a_pContacts), m_uiSurfaceWord(0), m_bHasTriangle(TFALSE), m_avTriangle()
		{}

		TBOOL AcceptSweepHit(const Varen::TVector4& a_rvNormal, const Varen::TVector4* a_pTriangle) override;
		TBOOL RejectSphereSweepHit(const Varen::TVector4& a_rvNormal) override { return IsTooSteep(a_rvNormal); }
		TBOOL RejectSphereOverlapHit(const Varen::TVector4& a_rvNormal) override { return IsTooSteep(a_rvNormal); }
		TBOOL RejectHit(const Varen::TVector4& a_rvNormal) override { return IsTooSteep(a_rvNormal); }
		TBOOL OnTouch(ACollisionObject* a_pObject) override;
		void SetParam(const void* a_pParam, TINT a_iParam) override;

		static TBOOL IsTooSteep(const Varen::TVector4& a_rvNormal) { return -a_rvNormal.y < scm_fMaxSlidableGroundDot; }

		AMoveHelper::ContactList* m_lContacts;
		TUINT32 m_uiSurfaceWord;
		TBOOL m_bHasTriangle;
		Varen::TVector4 m_avTriangle[3];
	};

	explicit AGndMotorComponent(ABaseEntity* a_pOwner);
	// Leaves AGndMotorList and destroys the phantoms.
	~AGndMotorComponent() override;

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnReset() override;

	// Entity-system start-up and shut-down: the tuning record from the entity data, or the
	// built-in values when it is missing or out of range.
	static void LoadData();
	static void UnloadData();
	static const AMovementComponentData& GetData();
	// Whether LoadData fell back to the built-in values.
	static TBOOL IsUsingFallbackData() { return sm_bFallback; }

	// World ground: a normal of exactly (0, 0, 0, 1) (the caller has none) or one at most 50
	// degrees from level. Entity ground: by the owner's entity flags.
	static TBOOL IsStandable(ACollisionObject* a_pObject, const Varen::TVector4& a_rvNormal);

	TFLOAT GetGravity() const;
	const Varen::TVector4& GetTraction() const;
	const Varen::TVector4& GetFriction() const;
	// The ground distance below which the AI counts a character as standing.
	static constexpr TFLOAT ON_GROUND_TOLERANCE = 0.03f;
	TBOOL IsOnGround(TFLOAT a_fTolerance) const
	{
		return (m_eGroundState == GROUND_World || m_eGroundState == GROUND_Entity) && m_fGroundDistance < a_fTolerance;
	}

	void SetMaxSpeed(TFLOAT a_fSpeed);
	TFLOAT GetMaxSpeed() const { return m_fMaxSpeed; }
	TFLOAT GetTopSpeed() const { return m_fTopSpeed; }
	void SetMaxFallSpeed(TFLOAT a_fSpeed) { m_fMaxFallSpeed = a_fSpeed; }
	void SetFacing(const Varen::TVector4& a_rvFacing);
	const Varen::TVector4& GetFacing() const { return m_vFacing; }
	// An upward y leaves the ground.
	void SetVelocity(const Varen::TVector4& a_rvVelocity);
	const Varen::TVector4& GetVelocity() const { return m_vVelocity; }
	void SetImpulse(const Varen::TVector4& a_rvVelocity, TFLOAT a_fTime, TFLOAT a_fDrag, TBOOL a_bFace);
	void SetAcceleration(const Varen::TVector4& a_rvAcceleration) { m_vAcceleration = a_rvAcceleration; }
	const Varen::TVector4& GetAcceleration() const { return m_vAcceleration; }
	void SetGravityOverride(TFLOAT a_fGravity)
	{
		m_fGravityOverride = a_fGravity;
		m_uiFlags |= FLAG_GravityOverride;
	}
	TFLOAT GetGravityOverride() const { return m_fGravityOverride; }
	void AddFlags(TUINT32 a_uiFlags) { m_uiFlags |= a_uiFlags; }
	void RemoveFlags(TUINT32 a_uiFlags) { m_uiFlags &= ~a_uiFlags; }
	TUINT32 GetFlags() const { return m_uiFlags; }
	const Varen::TSurfaceType* GetGroundSurface() const { return m_pGroundSurface; }
	const Varen::TVector4& GetMoveDirection() const { return m_vMoveDirection; }
	// The velocity of the entity carrying the owner.
	const Varen::TVector4& GetPushVelocity() const { return m_vPushVelocity; }
	TFLOAT GetSpeed() const { return m_fSpeed; }
	GROUNDSTATE GetGroundState() const { return m_eGroundState; }
	TFLOAT GetGroundDistance() const { return m_fGroundDistance; }
	const Varen::TVector4& GetGroundNormal() const { return m_vGroundNormal; }
	void SetGround(GROUNDSTATE a_eState, TFLOAT a_fDistance)
	{
		m_eGroundState = a_eState;
		m_fGroundDistance = a_fDistance;
	}
	MOVEMODE GetMoveMode() const { return m_eMoveMode; }
	MOVERESULT GetMoveResult() const { return m_eMoveResult; }
	// What the next move target reports until the frame move runs again.
	void SetMoveResult(MOVERESULT a_eResult) { m_eMoveResult = a_eResult; }
	TINT GetUnstickIndex() const { return m_iUnstickIndex; }
	const AMoveHelper::ContactList& GetContacts() const { return m_lContacts; }
	Varen::TVector4 GetAIPosition() const;

	// Enemies switch their motor's query phantoms in and out of the world when they activate.
	void SetPhysicsActive(TBOOL a_bActive);
	// The terrain is about to delete the object: forget it as cached ground.
	void OnCollisionObjectRemoved(ACollisionObject* a_pObject);

	// The frame move (also the walking step).
	void Move(TFLOAT a_fDeltaTime);

	// Ground within a_fTolerance below the feet or up to 1 above them; fills a_pContact when
	// given. Ground above the feet raises the owner onto it.
	TBOOL ProbeGround(TFLOAT a_fTolerance, GroundContact* a_pContact);
	void UpdateGround(TFLOAT a_fDeltaTime);
	void ProbeContacts(TFLOAT a_fDeltaTime);
	void ResolveEntityOverlap();
	void Unstick(TINT& a_riIndex);

	// Move targets: the result code (MOVERESULT) of the step.
	TINT SetMoveTarget(const AIMoveGoal_t& a_rTarget, TFLOAT a_fDeltaTime, TINT a_eMode);
	void Stop();
	TINT WalkTo(const AIMoveGoal_t& a_rTarget, TFLOAT a_fDeltaTime);
	TINT JumpTo(const AIMoveGoal_t& a_rTarget);
	TINT FlyTo(const AIMoveGoal_t& a_rTarget, TFLOAT a_fDeltaTime);
	void UpdateJump(TFLOAT a_fDeltaTime);
	void UpdateFree(TFLOAT a_fDeltaTime);
	// The arc of the jump mode.
	const AAIJumpTrajectory& GetJumpParabola() const { return m_JumpParabola; }

	// The motor list's link.
	Varen::T2DListPointerNode<AGndMotorComponent>& GetListNode() { return m_oListNode; }

private:
	TBOOL IsPathfindingEnabled() const;
	TBOOL IsCoasting() const;
	void IntegrateVelocity(TFLOAT a_fDeltaTime, TBOOL a_bOnGround, TBOOL a_bCoasting);
	TBOOL TouchEntities(TBOOL a_bCoasting);
	TBOOL IsTouchingPlatform() const;
	void ReportBlocking();
	void EmptyGroundCache();
	TBOOL IsBoxFree(const Varen::TVector4& a_rvCentre, TUINT32 a_uiMask) const;
	void PlaceBoxCentre(const Varen::TVector4& a_rvCentre);

	static const AMovementComponentData* sm_pData;
	static TBOOL sm_bFallback;

	Varen::T2DListPointerNode<AGndMotorComponent> m_oListNode;
	Varen::TVector4 m_vAcceleration;
	Varen::TVector4 m_vVelocity;
	Varen::TVector4 m_vGroundNormal;
	Varen::TVector4 m_vLastPosition;
	Varen::TVector4 m_vFacing;
	Varen::TVector4 m_vMoveDirection;
	Varen::TVector4 m_vPushVelocity;
	GroundCache m_oGroundCache;
	AAIJumpTrajectory m_JumpParabola;
	AMoveHelper::ContactList m_lContacts;
	TFLOAT m_fMaxSpeed;
	TFLOAT m_fMaxFallSpeed;
	GROUNDSTATE m_eGroundState;
	TFLOAT m_fGroundDistance;
	TBOOL m_bPushed;
	TFLOAT m_fSpeed;
	TFLOAT m_fImpulseTime;
	TFLOAT m_fImpulseDrag;
	MOVEMODE m_eMoveMode;
	TFLOAT m_fMoveDeltaTime;
	TINT m_iUnstickIndex;
	TFLOAT m_fGravityOverride;
	TUINT32 m_uiFlags;
	TFLOAT m_fTopSpeed;
	const Varen::TSurfaceType* m_pGroundSurface;
	MOVERESULT m_eMoveResult;
	Varen::TPhysicsPhantomContainer* m_pContactPhantom;
	Varen::TPhysicsPhantomContainer* m_pGroundPhantom;
	Varen::TPhysicsPhantomContainer* m_pMovePhantom;
};

// The motors of always-ticking and high-detail characters, with a cursor for waking resting ones
// in turn. Created at entity-system start-up, destroyed at its shut-down.
class AGndMotorList : public Varen::TSingleton<AGndMotorList>
{
public:
	AGndMotorList() : m_pCursor(TNULL) {}
	// Unlinks the motors still listed.
	~AGndMotorList();

	void Add(AGndMotorComponent* a_pMotor);
	void Remove(AGndMotorComponent* a_pMotor);
	// The first resting motor after the cursor gets FLAG_ProbeContacts and the cursor.
	void WakeNext();
	void OnCollisionObjectRemoved(ACollisionObject* a_pObject);

	TINT GetCount() const { return m_oMotors.Size(); }
	// The motor under the cursor; null on the root.
	AGndMotorComponent* GetCursor() const;

private:
	typedef Varen::T2DListPointerNode<AGndMotorComponent> Node;
	class Ring : public Varen::T2DList<Node>
	{
	public:
		Varen::T2GenericDList::Node* Root() { return &m_oRoot; }
	};

	Ring m_oMotors;
	Varen::T2GenericDList::Node* m_pCursor;
};
