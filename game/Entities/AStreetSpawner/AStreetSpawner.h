#pragma once
// A hatch in the street from which baton soldiers (or elite ones) come out. Each spawn opens the
// hatch, lets the soldier out half a second into the spawning phase, closes it and waits the
// spawn delay before the next, as long as a viewport camera is near, the spawner's own cap and the
// level-wide cap on street soldiers allow it and an optional linked terrain instance has opened.
// A spawner without a spawn delay lets one soldier out per trigger message instead. A hero's slam
// shuts it for twice the delay; message 40 closes it until the level restarts and draws its hatch
// in the "closed" material. Soldiers come from and go back to the enemy manager; a finished soldier
// reports with message 24 (41 and 42 count the same), and frees its slot exactly once.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Render/TModelInstance.h"
#include "game/Entities/AVisibleEntity.h"
#include "game/Entities/Enemies/AEnemyRecordView.h"

namespace Varen {
class TMaterial;
class TParticleEffect;
} // namespace Varen

class ACollisionObject;
class AEnemy;
class ASquad;

class AStreetSpawner : public AVisibleEntity
{
	TDECLARE_CLASS(AStreetSpawner, AVisibleEntity)

public:
	enum STATE : TINT
	{
		STATE_Idle = 0,
		STATE_Opening = 1,
		STATE_Spawning = 2,
		STATE_Closing = 3,
	};

	enum SPAWNERFLAG : TUINT8
	{
		SPAWNERFLAG_Timed = 0x1,
		SPAWNERFLAG_StartEnabled = 0x2,
		SPAWNERFLAG_Enabled = 0x4,
		// Shut this frame: the answer of IsDead.
		SPAWNERFLAG_Shut = 0x8,
		SPAWNERFLAG_Closed = 0x10,
	};

	// Street soldiers alive in the level at once, from every spawner.
	static constexpr TINT32 GLOBAL_CAP = 10;
	// A timed spawner opens only with a viewport camera this near.
	static constexpr TFLOAT CAMERA_RANGE = 175.0f;
	// "MaxSpawns" is kept within 0 .. MAX_SPAWNS.
	static constexpr TINT MAX_SPAWNS = 64;
	// The spawning phase lasts this long; the soldier comes out when its clock passes the half.
	static constexpr TFLOAT SPAWN_TIME = 1.0f;
	static constexpr TFLOAT SPAWN_MOMENT = 0.5f;
	// The soldier stands this far above the hatch (y grows downwards).
	static constexpr TFLOAT SPAWN_HEIGHT = 1.4f;
	// Z-jump target priorities (high byte of the group word) of a plain and an elite spawner.
	static constexpr TUINT8 PRIORITY_Plain = 21;
	static constexpr TUINT8 PRIORITY_Elite = 30;
	// Collision group (low byte of the group word) and collision layer of the hatch.
	static constexpr TUINT8 GROUP_Spawner = 0x20;
	static constexpr TINT COLLISION_LAYER = 18;
	// Body kind whose solid bodies keep a linked instance closed; the instance flag that opens it.
	static constexpr TUINT32 LINKED_BODY_KINDS = 32;
	static constexpr TUINT32 INSTANCE_Opened = 0x1000000;
	static constexpr const TCHAR* CLOSED_TEXTURE = "spawner_colour.tga";

	// Messages heard.
	static constexpr TINT32 MESSAGE_Trigger = 1;
	static constexpr TINT32 MESSAGE_Touched = 4;
	static constexpr TINT32 MESSAGE_Slam = 7;
	static constexpr TINT32 MESSAGE_Finished = 24;
	static constexpr TINT32 MESSAGE_ChallengeEnded = 37;
	static constexpr TINT32 MESSAGE_ChallengeStarted = 38;
	static constexpr TINT32 MESSAGE_CloseForGood = 40;
	static constexpr TINT32 MESSAGE_OutOfRange = 41;
	static constexpr TINT32 MESSAGE_Recycled = 42;

	// Byte offsets in the class's entity data record.
	enum DATA : TUINT32
	{
		DATA_ModelName = 4,
		DATA_DespawnEffect = 80,
		DATA_RecordSize = 84,
	};

	AStreetSpawner();
	// Forgets the class-wide despawn effect.
	~AStreetSpawner() override;

	// ABaseEntity.
	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnLODChanged(TUINT32 a_uiNewLOD) override;
	void OnCreate() override;
	void OnDestroy() override;
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	TBOOL IsDead() const override { return (m_uiSpawnerFlags & SPAWNERFLAG_Shut) != 0; }
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	ACollisionObject* GetCollisionObject() override { return m_pCollisionObject; }
	TBOOL IsTargetable() override { return m_iState != STATE_Idle; }
	void OnReset(ABaseEntity* a_pCaller) override;
	// AVisibleEntity.
	void Despawn(TBOOL a_bPlayEffect) override;
	Varen::TParticleEffect* GetDespawnEffect() override { return sm_pDespawnEffect; }
	const TCHAR* GetModelName() override { return m_oData.GetText(DATA_ModelName); }

	// Timed: arms the delay. Untimed: opens once, unless busy, full or closed for good.
	void Enable();
	// The boss stage's stop: no further soldier; a spawning hatch closes.
	void StopSpawning();
	// Every soldier out goes back to the manager, counted out once.
	void DespawnAll();
	TBOOL CanSpawn() const;
	static void RenderHatch(Varen::TModelInstance* a_pModelInstance, void* a_pSpawner);

	TBOOL IsClosed() const { return (m_uiSpawnerFlags & SPAWNERFLAG_Closed) != 0; }
	TINT GetNumSpawned() const { return m_iLiveCount; }
	TINT GetMaxSpawns() const { return m_iMaxSpawns; }
	AEnemy* GetSpawned(TINT a_iSlot) const;
	TINT GetLastSpawned() const { return m_iLastSpawned; }
	TUINT8 GetSpawnerFlags() const { return m_uiSpawnerFlags; }
	TUINT8 GetSootyType() const { return m_uiSootyType; }
	TINT GetLinkedInstance() const { return m_iLinkedInstance; }
	TFLOAT GetTimer() const { return m_fTimer; }
	ASquad* GetSquad() const { return m_pSquad; }
	// Set by the squad that lists the spawner.
	void SetSquad(ASquad* a_pSquad) { m_pSquad = a_pSquad; }

	// Street soldiers of every spawner alive now; the in-game state zeroes it when a level starts
	// and when it restarts.
	static TINT32 GetLiveCountGlobal() { return sm_iLiveCountGlobal; }
	static void ResetLiveCountGlobal() { sm_iLiveCountGlobal = 0; }
	static Varen::TMaterial* GetClosedMaterial() { return sm_pClosedMaterial; }

private:
	void UpdateIdle(TFLOAT a_fDeltaTime);
	void UpdateSpawning(TFLOAT a_fDeltaTime);
	TBOOL IsCameraNear() const;
	TBOOL IsLinkedInstanceOpen() const;
	void Shut();
	void CloseForGood();
	void SpawnSoldier();
	// A soldier is finished (messages 24, 41, 42): its slot is freed and the counts drop, only
	// when it holds one.
	void OnSoldierFinished(AEnemy* a_pSoldier);
	void DespawnSoldiers(TBOOL a_bPlayEffect);
	void FreeSlot(TINT a_iSlot);
	Varen::TVector4 GetSpawnPosition() const;
	void CreateHatchCollision();
	void CreateClosedMaterial();

	static Varen::TParticleEffect* sm_pDespawnEffect;
	static Varen::TMaterial* sm_pClosedMaterial;
	static TINT32 sm_iLiveCountGlobal;

	Varen::TModelInstance::t_CustomRender m_fnSavedRender;
	void* m_pSavedRenderData;
	AEnemy** m_apSpawned;
	ASquad* m_pSquad;
	ACollisionObject* m_pCollisionObject;
	// Seconds: the countdown to the next spawn, and the spawning phase's clock.
	TFLOAT m_fTimer;
	TFLOAT m_fSpawnDelay;
	TINT16 m_iMaxSpawns;
	TINT16 m_iLiveCount;
	TINT16 m_iLastSpawned;
	TUINT8 m_uiSpawnerFlags;
	TUINT8 m_uiSootyType;
	TINT16 m_iLinkedInstance;
	AEnemyRecordView m_oData;
};
