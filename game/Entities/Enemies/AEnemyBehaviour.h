#pragma once
// What an enemy knows and wants. It notices heroes within sight radius and line of sight, keeps
// up to four known heroes with their threat ratings and forgets those unseen for the forget
// time, picks the target and joins the target's surround record, and chooses the next schedule:
// a taunt when the target is beyond the leash, an alert on a first sighting, flight, attack, or
// an idle schedule without a target. The enemy manager rations the two expensive jobs, the
// perception refresh and the known-enemy refresh, to one enemy per frame; the schedules call the
// helpers for approach, prediction and turning.
//
// Known-enemy records (AAIBehaviour::Enemy) as used here: m_fScore is the threat rating,
// m_bNewlySeen the first-sighting mark, m_fDistance the last distance (squared when the record is
// made, plain at each sighting) and m_fUser the approach penalty.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "game/Collision/ACollisionFunctor.h"
#include "game/Entities/AAIBehaviour.h"

class AAINavigator;
class AAISchedule;
class AEnemy;
class AEnemyTarget;

// The line-of-sight rays' filter: characters and heroes do not block the view, nor does anything
// invisible; world geometry without an owner entity does.
class AEnemyLOSCollisionFunctor : public ACollisionFunctor
{
public:
	TBOOL IgnoreObject(ACollisionObject* a_pObject) override;
};

class AEnemyBehaviour : public AAIBehaviour
{
public:
	enum ENEMYFLAGS : TUINT32
	{
		// A known hero was seen at the last refresh.
		FLAG_SeenAtRefresh = 0x1,
		FLAG_HasKnownEnemies = 0x2,
		// The attack choice fell back to patrolling; cleared when a patrol ends.
		FLAG_Waiting = 0x10,
	};

	// Schedule ids the enemy chooses.
	enum SCHEDULE : TINT
	{
		SCHEDULE_Idle = 1,
		SCHEDULE_Fidget = 2,
		SCHEDULE_Patrol = 3,
		SCHEDULE_Attack = 5,
		SCHEDULE_Flee = 9,
		SCHEDULE_Alert = 10,
		SCHEDULE_Death = 11,
		SCHEDULE_Taunt = 18,
	};

	// GetApproachPosition's answers.
	enum APPROACH : TINT
	{
		APPROACH_Found = 0,
		APPROACH_NotAllowed = 1,
		APPROACH_NoTarget = 4,
		APPROACH_NotAHero = 5,
	};

	// The line of sight's ray layer.
	static constexpr TUINT32 LAYER_LineOfSight = 129;
	// The delay after a failed schedule when the enemy gives none of its own, in seconds.
	static constexpr TFLOAT DEFAULT_TASK_DELAY = 0.3f;
	static constexpr TINT NUM_THREAT_TUNINGS = 6;
	// Threat modes 1 and 2 rate every known hero alike; the enemy's is 2.
	static constexpr TINT THREATMODE_Enemy = 2;

	explicit AEnemyBehaviour(ABaseEntity* a_pOwner);

	// The class-wide state: made when the enemy manager is, freed when it goes.
	static void InitStatics();
	static void DeinitStatics();
	static AEnemyLOSCollisionFunctor* GetLOSCollisionFunctor() { return sm_pLOSCollisionFunctor; }
	// While frozen, no enemy perceives, refreshes or chooses anything but idling.
	static void SetAIFrozen(TBOOL a_bFrozen) { sm_bAIFrozen = a_bFrozen; }
	static TBOOL IsAIFrozen() { return sm_bAIFrozen; }
	// The enemy's behaviour, or null.
	static AEnemyBehaviour* Of(AEnemy* a_pEnemy);

	// AEntityComponent2.
	// Off while "enemy_disable_ai" is set.
	TBOOL IsEnabled() const override;
	// The death reaction to the hits AEnemy passes on.
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	// AAIBehaviour.
	void OnReset() override;
	void OnTaskEvent(TINT a_eSchedule, TINT a_eEvent, TINT a_iTask) override;
	void ChooseSchedule() override;
	void UpdatePerception() override;
	void ClearTarget() override { SetTarget(TNULL); }
	void SetTarget(ABaseEntity* a_pTarget) override;
	// Anything but the enemy side.
	TBOOL IsHostile(ABaseEntity* a_pEntity) override;
	TBOOL GetAttackDistances(TFLOAT* a_pMin, TFLOAT* a_pMax, TINT a_iSlot) override;
	TBOOL GetApproachDistances(TFLOAT* a_pMin, TFLOAT* a_pMax, TINT a_iSlot) override;
	TFLOAT GetStandOffDistance() override;
	void StartAlert(ABaseEntity* a_pCause) override;
	ACollisionFunctor* GetLOSFunctor() override { return sm_pLOSCollisionFunctor; }
	TFLOAT GetTaskDelay(TINT a_eSchedule, TINT a_iTask) override;
	TFLOAT GetAlertDuration() override;
	void OnEnemyKnown(Enemy* a_pEnemy) override;

	// The enemy's own operations.
	virtual TFLOAT RateThreat(const Enemy* a_pEnemy, TFLOAT a_fFarthest, TFLOAT a_fPenalty);
	// Re-chooses the target; true when it may have changed (and a_bSet changes it).
	virtual TBOOL UpdateTarget(TBOOL a_bSet);
	// 1 would make the strike wait for the surround record's attack token.
	virtual TINT GetSlotAttackMode() { return 0; }
	virtual ABaseEntity* GetBestTarget();
	virtual TINT ChooseIdleSchedule();
	virtual TINT ChooseAttackSchedule();
	// The manager data's six weightings.
	virtual void GetThreatTuning(TFLOAT* a_pTunings);
	virtual TINT GetThreatMode() { return THREATMODE_Enemy; }

	// No schedule is chosen for a_fSeconds (a leech bot that let go waits).
	void SetScheduleDelay(TFLOAT a_fSeconds) { m_fScheduleDelay = a_fSeconds; }
	// The enemy's schedule and navigator, once the level is loaded.
	void CacheComponents();
	// The rationed refresh of the known heroes; a_fElapsed is the time since the last one.
	virtual void UpdateKnownEnemies(TFLOAT a_fElapsed);
	// Nothing stands between the enemy's eye and the hero on the line-of-sight layer.
	TBOOL CanSee(ABaseEntity* a_pHero);
	// Where the target (a_pTarget or the current one) will be a_fAhead seconds on, from a_pBase
	// (or its position); the point ahead of the enemy without any target.
	Varen::TVector4 PredictTargetPosition(ABaseEntity* a_pTarget, TFLOAT a_fAhead, const Varen::TVector4* a_pBase);
	// Faces the predicted target, at once through the motor or through the navigator (which
	// refuses while following a path); true when the facing was applied.
	TBOOL TurnToTarget(TFLOAT a_fAhead, TBOOL a_bImmediate, ABaseEntity* a_pTarget);
	// An APPROACH answer; a_pOut is written with APPROACH_Found only.
	TINT GetApproachPosition(Varen::TVector4* a_pOut, ABaseEntity* a_pTarget);
	// The current target's approach penalty: cleared, or raised by the manager data's step up to its cap.
	void UpdateApproachPenalty(TBOOL a_bClear);
	AEnemyTarget* GetTargetRecord() const { return m_pTargetChar; }
	void SetApproachResult(TINT a_iResult) { m_iApproachResult = a_iResult; }
	TINT GetApproachResult() const { return m_iApproachResult; }
	// False while the delay after a failed schedule runs or the enemy is dead.
	TBOOL CanChooseSchedule();
	// Within the attack distances of the target's surface.
	TBOOL IsInAttackRange(const Varen::TVector4& a_rvPosition, TFLOAT a_fRadius);

	AAISchedule* GetCachedSchedule() const { return m_pSchedule; }
	AAINavigator* GetNavigator() const { return m_pNavigator; }
	TBOOL IsWaiting() const { return (m_uiFlags & FLAG_Waiting) != 0; }

protected:
	// The schedule's stuck weight; an attack choice above 1 patrols instead.
	virtual TFLOAT GetStuckWeight();
	AEnemy* GetEnemy() const;

private:
	void StartDeath();

	static AEnemyLOSCollisionFunctor* sm_pLOSCollisionFunctor;
	static TBOOL sm_bAIFrozen;

	AAISchedule* m_pSchedule;
	AAINavigator* m_pNavigator;
	TINT m_iApproachResult;
	// Kept when the target goes: the record is left on the next change of target.
	AEnemyTarget* m_pTargetChar;
};
