#pragma once
// What a character knows and wants: up to four known enemies sorted by score, its target, an
// alert with a timer, a short delay after a schedule ended early, and the tuning answers its
// schedule component asks for. Derived behaviours add perception and choose the schedules; the
// schedule component asks for a choice every frame none runs and reports every schedule's end.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/T2ObjectPool.h"
#include "game/Entities/AEntityComponent2.h"

class ACharEntity;
class ACollisionFunctor;
class ACollisionObject;

class AAIBehaviour : public AEntityComponent2
{
public:
	enum FLAGS : TUINT32
	{
		// Bit 0x1 belongs to derived behaviours.
		FLAG_Alert = 0x4,
		FLAG_Taunted = 0x8,
	};

	static constexpr TINT MAX_KNOWN_ENEMIES = 4;

	struct Enemy : public Varen::T2DList<Enemy>::Node
	{
		ABaseEntity* m_pEntity;
		TBOOL m_bNewlySeen;
		TFLOAT m_fTimeUnseen;
		// Sort key, highest first.
		TFLOAT m_fScore;
		// Squared distance when added; derived perception may store the plain distance.
		TFLOAT m_fDistance;
		// For derived behaviours.
		TFLOAT m_fUser;
	};

	explicit AAIBehaviour(ABaseEntity* a_pOwner);
	// Returns every record to the pool before the pool goes.
	~AAIBehaviour() override;

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnReset() override;
	void OnMessage(ABaseEntity*, AEntityIOPacket*) override {}

	// A schedule starts.
	virtual void OnScheduleChanged(TINT) {}
	// A schedule ended: a_eEvent 0 completed, 1 ended early (then the next choice waits).
	virtual void OnTaskEvent(TINT a_eSchedule, TINT a_eEvent, TINT a_iTask);
	// Called by the schedule component every frame no schedule runs.
	virtual void ChooseSchedule() = 0;
	virtual void UpdatePerception() {}
	virtual void ClearTarget() {}
	virtual void SetTarget(ABaseEntity* a_pTarget) { m_pTarget = a_pTarget; }
	virtual TBOOL IsHostile(ABaseEntity* a_pEntity) = 0;
	// The slot granted around the target, -1 for none.
	virtual TINT RequestAttackSlot(TBOOL a_bTake, TBOOL a_bUnused);
	// False (and both -1) when the behaviour has no distances for the slot.
	virtual TBOOL GetAttackDistances(TFLOAT* a_pMin, TFLOAT* a_pMax, TINT a_iSlot);
	virtual TBOOL GetApproachDistances(TFLOAT* a_pMin, TFLOAT* a_pMax, TINT a_iSlot);
	// How far from the target the approach point lies.
	virtual TFLOAT GetStandOffDistance() { return 2.0f; }
	// Moves a_pPos down by a_fHeight when standable ground lies within that height below it.
	virtual TBOOL TryMoveStep(Varen::TVector4* a_pPos, TFLOAT a_fHeight, ACollisionObject* a_pIgnore, TINT a_iUnused);
	virtual void UpdateTimers(TFLOAT a_fDeltaTime);
	virtual TBOOL ReservedQuery(TINT) { return TFALSE; }
	virtual void StartAlert(ABaseEntity* a_pCause);
	virtual void EndAlert() { m_uiFlags &= ~FLAG_Alert; }
	virtual ACollisionFunctor* GetLOSFunctor() { return TNULL; }
	// Seconds an unseen enemy stays known.
	virtual TFLOAT GetForgetTime() { return 2.0f; }
	virtual TFLOAT GetTaskDelay(TINT a_eSchedule, TINT a_iTask);
	virtual TFLOAT GetAlertDuration() { return 3.5f; }
	// 1 at the enemy, falling to 0 at a_fRange.
	virtual TFLOAT GetMoveScore(const Enemy* a_pEnemy, TFLOAT a_fRange, TINT a_iUnused);
	virtual void OnEnemyKnown(Enemy*) {}
	// The entity's position, dropped to the ground below within a_fHeight when it is a character
	// in the air; false when no ground is found there.
	virtual TBOOL GetPositionNear(ABaseEntity* a_pEntity, Varen::TVector4* a_pOut, TFLOAT a_fHeight);

	ABaseEntity* GetTarget() const { return m_pTarget; }
	ACharEntity* GetCharEntity() const;

	TBOOL IsKnownEnemy(ABaseEntity* a_pEntity) const { return FindKnownEnemy(a_pEntity) != TNULL; }
	// With four known, the lowest-scored record is reused.
	void AddKnownEnemy(ABaseEntity* a_pEntity);
	Enemy* FindKnownEnemy(ABaseEntity* a_pEnemy) const;
	void RemoveKnownEnemy(Enemy* a_pEnemy);
	void ClearKnownEnemies();
	const Varen::T2DList<Enemy>& GetKnownEnemies() const { return m_KnownEnemies; }

	// By the distance measured now, or the one recorded; the first of equal ones wins.
	Enemy* GetNearestKnownEnemy(TBOOL a_bMeasureNow) const;
	ABaseEntity* GetNearestEnemyEntity(TBOOL a_bMeasureNow) const;
	// -1 when no enemy is known.
	TFLOAT GetNearestEnemyDistanceSq(TBOOL a_bMeasureNow) const;

	// a_iSlot -1 uses the granted slot; a_bUseStandOff takes the stand-off distance as the limit.
	TBOOL IsInApproachRange(const Varen::TVector4& a_rPos, TFLOAT a_fRadius, TBOOL a_bUseStandOff, TINT a_iSlot);
	// The stand-off distance from the target towards the character, horizontally.
	TBOOL GetApproachPoint(Varen::TVector4* a_pOut);
	TBOOL FaceTarget() { return FaceEntity(m_pTarget, TFALSE); }
	// a_bDirect hands the facing to the motor at once; otherwise a moving character refuses it.
	TBOOL FaceEntity(ABaseEntity* a_pEntity, TBOOL a_bDirect);

	// False when the target is not a known enemy.
	TBOOL IsTargetNewlySeen() const;
	void ClearTargetNewlySeen();
	void SetTaunted() { m_uiFlags |= FLAG_Taunted; }

	TUINT32 GetFlags() const { return m_uiFlags; }
	TBOOL IsAlert() const { return (m_uiFlags & FLAG_Alert) != 0; }
	TFLOAT GetAlertTimer() const { return m_fAlertTimer; }
	TFLOAT GetScheduleDelay() const { return m_fScheduleDelay; }
	TINT GetAttackSlot() const { return m_iAttackSlot; }

protected:
	typedef Varen::T2ObjectPool<Enemy, MAX_KNOWN_ENEMIES, sizeof(Enemy), alignof(Enemy)> EnemyPool;

	TFLOAT m_fScheduleDelay;
	TUINT32 m_uiFlags;
	Varen::T2DList<Enemy> m_KnownEnemies;
	TINT m_iAttackSlot;
	TFLOAT m_fAlertTimer;
	ABaseEntity* m_pTarget;
	EnemyPool* m_pEnemyPool;
};
