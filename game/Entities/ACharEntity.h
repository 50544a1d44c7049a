#pragma once
// Base of every AI-driven character. It owns the character's ground motor, its pathfinding
// component, its behaviour and schedule and a light collision object, keeps the id of the task
// the character itself performs and dispatches it to one start/update pair per task family,
// turns towards a desired facing with an accelerating yaw turn, and strikes heroes within a
// radius and cone.
//
// Each frame: the motor, the pathfinding component, the behaviour and the schedule (unless
// FLAG_CustomComponents hands them to the deriving class), then the drawn entity, then the step
// of the current task. A task step that reports completion clears the task id, which the
// schedule notices on its next update. Derived classes fill the pure operations and add task
// ids from AITASK_FirstDerived, falling back to these for the base ids.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "game/Entities/AVisibleEntity.h"

class AAIBehaviour;
class AAISchedule;
class AAttackMessage;
class ACollisionObject;
class AGndMotorComponent;
class APathfindingComponent;
class APlomEntity;

class ACharEntity : public AVisibleEntity
{
	TDECLARE_CLASS(ACharEntity, AVisibleEntity)

public:
	// The task byte when no task runs.
	static constexpr TUINT8 TASK_NONE = 0xFF;
	// The message whose sender becomes the contact entity.
	static constexpr TINT32 MESSAGE_Contact = 31;
	// Speed at which an entity touching the character is pushed away.
	static constexpr TFLOAT SURFACE_PUSH_SPEED = 4.5f;

	struct TurnParams
	{
		// Radians either side of the target within which the character does not turn.
		TFLOAT m_fDeadZone;
		// Turning speeds in half-turns per second.
		TFLOAT m_fMaxSpeed;
		TFLOAT m_fMinSpeed;
		TFLOAT m_fAcceleration;
		TFLOAT m_fDeceleration;
	};

	enum TURNDIRECTION : TUINT8
	{
		TURN_None = 0,
		TURN_Negative = 1,
		TURN_Positive = 2,
		TURN_Mask = 0x03,
	};

	static const TurnParams ms_DefaultTurnParams;

	ACharEntity();
	// Frees the collision object and the four components, whatever the flags.
	~ACharEntity() override;

	// The character owning the entity, or null.
	static ACharEntity* FromEntity(ABaseEntity* a_pEntity);

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnLODChanged(TUINT32 a_uiNewLOD) override;
	void OnCreate() override;
	void SetPosition(const Varen::TVector4& a_rvPosition) override;
	APathfindingComponent* GetPathfindingComponent() override { return m_pPathfinding; }
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	Varen::TVector4 GetSurfaceVelocity(const Varen::TVector4& a_rvPoint, ABaseEntity* a_pOther) override;
	ACollisionObject* GetCollisionObject() override { return m_pCollisionObject; }
	// The half height.
	TFLOAT GetProbeHeight() const override { return m_vBoundingExtents.y; }

	virtual void BeginRecoil() {}
	// Strikes every hero in the simulation within a_fRadius of a point ahead of the character and
	// inside the cone whose axis is the forward direction turned by a_fAngle and whose cosine
	// limit is a_fMinDot: each gets an attack message of a_eAttackType as message a_iMessage.
	// Returns the number struck.
	virtual TINT AttackInRadius(TFLOAT a_fAngle, TFLOAT a_fMinDot, TFLOAT a_fRadius, TINT a_iUnused, TINT a_iMessage,
	                            TINT a_eAttackType, TINT a_iParam1, TINT a_iParam2, TFLOAT a_fForwardOffset);
	// Just before an attack message goes to the hero.
	virtual void OnAttackTarget(APlomEntity*, AAttackMessage*) {}
	virtual AAISchedule* GetSchedule() { return m_pSchedule; }
	virtual AAIBehaviour* GetBehaviour() { return m_pBehaviour; }
	virtual AGndMotorComponent* GetMotorComponent();
	virtual TFLOAT GetSightRadius() = 0;
	virtual TFLOAT GetWalkSpeed() = 0;
	virtual TFLOAT GetRunSpeed() = 0;
	virtual TFLOAT GetArriveDistance() = 0;
	virtual TFLOAT GetMinDist() = 0;
	virtual TFLOAT GetMaxDist() = 0;
	virtual void OnScheduleEnded(TINT a_iTask);
	virtual void OnTaskInterrupted(TINT a_iTask, TBOOL a_bLastTask);
	// Resets the components, then enables them.
	virtual void EnableAIComponents();
	// Make the behaviour (the schedule) for this character, store it in m_pBehaviour
	// (m_pSchedule) and return it.
	virtual AAIBehaviour* CreateBehaviour() = 0;
	virtual AAISchedule* CreateSchedule() = 0;
	virtual void UpdateCharacter(TFLOAT a_fDeltaTime);
	virtual TBOOL CanTarget(ABaseEntity* a_pEntity) = 0;
	virtual TBOOL UpdateRecoil(TFLOAT) { return TFALSE; }
	// Derived classes call it from their movement step; the base never does.
	virtual void UpdateFacing(TFLOAT a_fDeltaTime);
	virtual Varen::TVector4 GetDesiredFacing();
	virtual const TurnParams* GetTurnParams() { return &ms_DefaultTurnParams; }
	virtual void StartCurrentTask();
	// True when the character has finished the current task.
	virtual TBOOL UpdateCurrentTask(TFLOAT a_fDeltaTime);
	virtual void StartTaskIdle() {}
	virtual TBOOL UpdateTaskIdle(TFLOAT) { return TFALSE; }
	virtual void StartTaskFidget() {}
	virtual TBOOL UpdateTaskFidget(TFLOAT) { return TFALSE; }
	virtual void StartTaskMove() {}
	virtual TBOOL UpdateTaskMove(TFLOAT) { return TFALSE; }
	virtual void StartTaskAttack() {}
	virtual TBOOL UpdateTaskAttack(TFLOAT) { return TTRUE; }
	virtual void StartTaskRecoil() { BeginRecoil(); }
	virtual TBOOL UpdateTaskRecoil(TFLOAT a_fDeltaTime) { return UpdateRecoil(a_fDeltaTime); }
	virtual void StartTaskBlock() {}
	virtual TBOOL UpdateTaskBlock(TFLOAT) { return TTRUE; }
	virtual void StartTaskDeath() {}
	virtual TBOOL UpdateTaskDeath(TFLOAT) { return TTRUE; }
	virtual void StartTaskAlert() {}
	virtual TBOOL UpdateTaskAlert(TFLOAT) { return TTRUE; }

	// Ids from 0 to AITASK_Limit - 1; others are reported and stored as a byte all the same.
	void StartTask(TINT a_iTask);
	void StopTask();
	// As StopTask, then resets the motor, the pathfinding component, the behaviour and the
	// schedule, in that order.
	void ResetAIComponents();
	void CreateMotorComponent();
	// After the motor.
	void CreatePathfindingComponent();
	// Turns about Y towards the horizontal direction a_rvTarget (normalised) at a speed that
	// accelerates up to the parameters' maximum and slows near the target, never past it.
	void TurnTowards(TFLOAT a_fDeltaTime, const Varen::TVector4& a_rvTarget, const TurnParams& a_rParams);
	// One full height above the position.
	Varen::TVector4 GetSightOrigin() const;
	// Nothing of layers 0x06 overlaps the 2-unit box just above the point.
	TBOOL IsPositionClear(const Varen::TVector4& a_rvPosition);

	void SetTurnDirection(TINT a_iDirection) { m_uiTurnFlags = TUINT8((m_uiTurnFlags & ~TURN_Mask) | (a_iDirection & TURN_Mask)); }
	TUINT8 GetTurnFlags() const { return m_uiTurnFlags; }
	void ClearTurnFlags(TINT a_uiBits) { m_uiTurnFlags = TUINT8(m_uiTurnFlags & ~a_uiBits); }
	TINT GetTask() const { return m_iTask; }
	TFLOAT GetTurnSpeed() const { return m_fTurnSpeed; }
	ABaseEntity* GetContactEntity() const { return m_pContactEntity; }

	// The signed yaw from a_rvFrom to a_rvTo in the XZ plane, in radians; positive turns from +Z
	// towards +X.
	static TFLOAT SignedAngleXZ(const Varen::TVector4& a_rvFrom, const Varen::TVector4& a_rvTo);

protected:
	TFLOAT m_fTurnSpeed;
	AGndMotorComponent* m_pMotorComponent;
	ACollisionObject* m_pCollisionObject;
	AAIBehaviour* m_pBehaviour;
	AAISchedule* m_pSchedule;
	APathfindingComponent* m_pPathfinding;
	// The sender of the last contact message, kept while the character stands still.
	ABaseEntity* m_pContactEntity;
	// Bits 0-1: TURNDIRECTION of the last facing step.
	TUINT8 m_uiTurnFlags;
	TUINT8 m_iTask;

private:
	void CreateComponents();
};
