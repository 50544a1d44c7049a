#pragma once
// An invisible placed entity that stands for one enemy of a given type at a given spot. The enemy
// itself is borrowed from the enemy manager's pools when the wrapper's area comes near a viewer
// (its detail rises to medium) or when the enemy-group trigger that owns it releases it, and is
// given back when it is finished. An enemy that was dealt with stays away for the rest of the
// level unless the wrapper is persistent, in which case it returns once the area has dropped to
// low detail and risen again; an enemy that only went out of range returns at the next rise.
//
// A wrapper may wait for a linked terrain instance before it spawns (ticking while it waits);
// otherwise it does not tick and acts on detail changes and messages only.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "game/Entities/ABaseEntity.h"

class AEnemy;
class ASquad;

class AEnemyWrapper : public ABaseEntity
{
	TDECLARE_CLASS(AEnemyWrapper, ABaseEntity)

public:
	enum WFLAG : TUINT8
	{
		// The enemy was dealt with: nothing more spawns until a reset, the owner trigger's next
		// release or, when persistent, until the area drops to low detail.
		WFLAG_DONE = 0x01,
		WFLAG_SPAWNED = 0x02,
		WFLAG_OWNED = 0x04,
		// The owner trigger has released the wrapper at least once.
		WFLAG_TRIGGERED = 0x08,
		WFLAG_PERSISTENT = 0x10,
		// Waiting for the linked instance; the wrapper ticks meanwhile.
		WFLAG_WAITING = 0x20,
	};

	// The entity flag that marks an enemy wrapper (for the enemy-group trigger).
	static constexpr TUINT32 FLAG_EnemyWrapper = 0x80;
	static constexpr TUINT8 DROP_NONE = 255;
	// A leech bot whose custom data (low 7 bits) is 3, 4 or 5 is full of one primary colour.
	static constexpr TINT FULL_LEECHBOT_FIRST = 3;
	static constexpr TINT FULL_LEECHBOT_LAST = 5;
	// Terrain instance flag of an instance that is there.
	static constexpr TUINT32 INSTANCE_Active = 0x1000000;
	// The body kinds that must be inactive before a spawn at a detail change.
	static constexpr TUINT32 INSTANCE_BodyKinds = 0x60;
	// Messages the wrapper handles or sends.
	static constexpr TINT32 MESSAGE_OwnerRecycled = 23;
	static constexpr TINT32 MESSAGE_Finished = 24;
	static constexpr TINT32 MESSAGE_Reset = 36;
	static constexpr TINT32 MESSAGE_OutOfRange = 41;
	static constexpr TINT32 MESSAGE_Recycled = 42;

	AEnemyWrapper();
	~AEnemyWrapper() override;

	// ABaseEntity.
	// Only while waiting: spawns once the linked instance is there.
	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnLODChanged(TUINT32 a_uiLODFlags) override;
	// "EnemyType", "CustomData", "CustomData2", "Persistent", "LinkedInstance". A type outside
	// 0..3 and a linked instance outside the terrain's instances are refused with a log line.
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	// Messages 24, 36, 41, 42 and 44; every other id is ignored.
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	// Done, spawned and triggered cleared, the enemy forgotten (the manager switches it off), low
	// detail.
	void OnReset(ABaseEntity* a_pCaller) override;

	TINT8 GetEnemyType() const { return m_iEnemyType; }
	TUINT8 GetCustomData() const { return m_uiCustomData; }
	TUINT8 GetWrapperFlags() const { return m_uiFlags; }
	TBOOL IsDone() const { return (m_uiFlags & WFLAG_DONE) != 0; }
	AEnemy* GetSpawnedEnemy() const { return m_pSpawnedEnemy; }
	TINT16 GetLinkedInstance() const { return m_iLinkedInstance; }
	// The spawned enemy's position, or the wrapper's own when nothing is spawned.
	Varen::TVector4 GetPosition() const;
	// Null when no trigger owns the wrapper.
	ABaseEntity* GetOwnerTrigger() const;
	// Called by the owning enemy-group trigger at level load.
	void SetOwnerTrigger(ABaseEntity* a_pTrigger);
	// Null when the wrapper belongs to no squad.
	ASquad* GetSquad() const;
	// Called by the squad that lists the wrapper.
	void SetSquad(ASquad* a_pSquad);
	// The owning trigger releases this wave member: it spawns unless at low detail or spawned,
	// dropped from the trigger's drop height. Clears done and sets triggered either way.
	void SpawnForTrigger(TUINT8 a_uiDropType, TUINT16 a_uiDropCount);
	// Done; a spawned enemy is despawned.
	void RequestDespawn();
	// The linked instance's model has a collision instance none of whose bodies of the kinds
	// in a_uiBodyKinds is active. False without a linked instance.
	TBOOL IsLinkedInstanceClear(TUINT32 a_uiBodyKinds) const;
	// The linked instance's model has a collision instance with an active body of the kinds in
	// a_uiBodyKinds. False without a linked instance.
	TBOOL HasActiveLinkedBody(TUINT32 a_uiBodyKinds) const;

	// How far above the wrapper a triggered enemy starts: the trigger's drop height plus its
	// range times u, u being the wrapper's place across its squad's x extent, or a random number
	// in [0, 1) without a squad of some extent.
	static TFLOAT GetDropHeight(const ASquad* a_pSquad, TFLOAT a_fX, TINT16 a_iDropHeight, TINT16 a_iDropRange);

private:
	void SpawnEnemy(TUINT8 a_uiDropType, TUINT16 a_uiDropCount, TBOOL a_bFromTrigger);
	void DespawnEnemy();
	void OnEnemyFinished();
	// Done; a spawned enemy is despawned.
	void Finish();
	TBOOL IsFullLeechBot() const;
	void StartWaiting();
	void StopWaiting();

	AEnemy* m_pSpawnedEnemy;
	TINT16 m_iSpawner;
	TINT16 m_iOwnerTrigger;
	TINT16 m_iLinkedInstance;
	TINT8 m_iEnemyType;
	TUINT8 m_uiFlags;
	TUINT8 m_uiCustomData;
};
