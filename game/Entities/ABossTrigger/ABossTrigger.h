#pragma once
// One stage of the boss fight: an invisible placed entity that ties a group of moving platforms to
// a round of the boss. The boss raises it; its platforms move into place and their building
// instances become paintable and glint. Once every building instance of every platform wears the
// required colour the trigger completes: the platforms move off, the glints go, the instances are
// locked and the boss hears of it. The trigger also switches its hazard containers, wakes and stops
// its street spawners and fires its despawn triggers for the boss.
//
// Targets are recognised by exact class (a subclass does not count): the boss, platforms,
// hazard containers, street spawners and trigger volumes. Of a platform only its building-instance
// links (kind 1) are used.

#include "engine/Core/TTypes.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/ATriggerUtil.h"

class ABoss;
class ABuildingInstance;
class APropPlatform;

class ABossTrigger : public ABaseEntity, public ATriggerUtil
{
	TDECLARE_CLASS(ABossTrigger, ABaseEntity)

public:
	enum BTState : TUINT8
	{
		BTState_Up = 0,
		BTState_Moving = 1,
		BTState_Down = 2,
	};

	enum BTFLAG : TUINT8
	{
		BTFLAG_Completed = 0x01,
		// The platforms' current move takes them up (into place).
		BTFLAG_MovingUp = 0x02,
		BTFLAG_GlintsActive = 0x04,
	};

	static constexpr TUINT8 DEFAULT_REQUIRED_COLOUR = 1;
	// Sent to platforms (move on) and street spawners (spawn), and to despawn triggers (fire).
	static constexpr TINT32 MESSAGE_Trigger = 1;
	// Sent to hazard containers.
	static constexpr TINT32 MESSAGE_HazardsOn = 14;
	static constexpr TINT32 MESSAGE_HazardsOff = 15;

	ABossTrigger();

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	// Resolves the targets; the first ABoss among them is the boss. Locks every instance.
	void OnLevelLoaded() override;
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	// Level restart: glints released, instances locked, back down and idle with no flags.
	void OnReset(ABaseEntity* a_pCaller) override;

	// Called by the boss.
	// Sends the platforms up and makes their instances paintable and glinting.
	void Raise();
	// Raises a completed trigger again (it must be down) with its instances' colours wiped.
	void Reset();
	// Message 1 to every street spawner.
	void TriggerSpawners();
	// Message 14 (on) or 15 (off) to every hazard container.
	void SetHazards(TBOOL a_bOn);
	// Every street spawner stops spawning; with a_bDespawn it also despawns its soldiers, and
	// every trigger volume target (which must send the despawn message) fires.
	void StopSpawners(TBOOL a_bDespawn);

	TUINT8 GetBossStage() const { return m_uiBossStage; }
	TBOOL IsCompleted() const { return (m_uiTriggerFlags & BTFLAG_Completed) != 0; }
	TUINT8 GetBTState() const { return m_uiBTState; }
	TUINT8 GetTriggerFlags() const { return m_uiTriggerFlags; }
	TUINT8 GetRequiredColour() const { return m_uiRequiredColour; }
	ABoss* GetBoss() const { return m_pBoss; }

private:
	// The target's entity when its class is exactly a_rClass; null otherwise.
	ABaseEntity* GetTargetOfClass(TINT a_iIndex, const Varen::TClass& a_rClass) const;
	APropPlatform* GetPlatform(TINT a_iIndex) const;
	// Calls a_fnVisit(ABuildingInstance&) for each building of the platform's kind-1 links, or of
	// every platform's.
	template <typename t_Function>
	static void ForEachBuildingOf(APropPlatform& a_rPlatform, t_Function a_fnVisit);
	template <typename t_Function>
	void ForEachBuilding(t_Function a_fnVisit) const;
	void SendToPlatforms();
	TBOOL ArePlatformsHalted() const;
	TBOOL ArePlatformsPainted() const;
	void UpdateUp();
	void UpdateMoving();
	void Complete();
	void GlintsOn();
	void UpdateGlints(TFLOAT a_fDeltaTime);
	void ReleaseGlints();
	void LockInstances();
	void UnlockInstances();
	void SetBTState(BTState a_eState) { m_uiBTState = a_eState; }
	void StopTicking();
	void StartTicking();

	TUINT8 m_uiBTState;
	TUINT8 m_uiTriggerFlags;
	TUINT8 m_uiRequiredColour;
	// The round of the fight (0..3) in which the boss raises this trigger.
	TUINT8 m_uiBossStage;
	ABoss* m_pBoss;
};
