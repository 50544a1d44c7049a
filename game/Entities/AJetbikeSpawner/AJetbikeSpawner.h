#pragma once
// A launch bay for one jetbike. Whenever its jetbike is dead (and, with a trigger distance, only
// while the hero is in view in front of it) it opens, revives the jetbike, releases it halfway
// through the release phase and closes again, resting 5 s between launches. A hero's hit while it
// is open shuts it for 10 s; message 40 closes it for good and draws it in the coloured material
// until a level reset.

#include "engine/Core/TTypes.h"
#include "engine/Render/TModelInstance.h"
#include "game/Entities/AVisibleEntity.h"
#include "game/Entities/Enemies/AEnemyRecordView.h"

namespace Varen {
class TMaterial;
}

class ACollisionObject;
class AInkJet;

class AJetbikeSpawner : public AVisibleEntity
{
	TDECLARE_CLASS(AJetbikeSpawner, AVisibleEntity)

public:
	enum STATE : TINT
	{
		STATE_Idle = 0,
		STATE_Opening = 1,
		STATE_Releasing = 2,
		STATE_Closing = 3,
	};

	enum SPAWNERFLAG : TUINT8
	{
		SPAWNERFLAG_TriggerDistance = 0x1,
		SPAWNERFLAG_ClosedForGood = 0x2,
		// Hit this frame: the answer of IsDead.
		SPAWNERFLAG_Hit = 0x4,
		// Holding a revived jetbike that is not released yet.
		SPAWNERFLAG_Holding = 0x8,
		SPAWNERFLAG_Armed = 0x10,
	};

	static constexpr TFLOAT REST_TIME = 5.0f;
	static constexpr TFLOAT SHUT_TIME = 10.0f;
	// Into the opening phase the jetbike is revived; the release phase lasts RELEASE_TIME and lets
	// the jetbike go when its clock passes RELEASE_MOMENT.
	static constexpr TFLOAT REVIVE_TIME = 1.4f;
	static constexpr TFLOAT RELEASE_TIME = 1.0f;
	static constexpr TFLOAT RELEASE_MOMENT = 0.5f;
	// Half-angle of the trigger cone: pi / 8.
	static constexpr TFLOAT TRIGGER_HALF_ANGLE = 0.39269909f;
	static constexpr TUINT8 ZJUMP_PRIORITY = 32;
	static constexpr TUINT8 GROUP_Spawner = 0x20;
	static constexpr TINT COLLISION_LAYER = 18;
	static constexpr const TCHAR* CLOSED_TEXTURE = "jetbike_spawner_colour.tga";

	static constexpr TINT32 MESSAGE_Trigger = 1;
	static constexpr TINT32 MESSAGE_Touched = 4;
	static constexpr TINT32 MESSAGE_Hit = 7;
	static constexpr TINT32 MESSAGE_ChallengeEnded = 37;
	static constexpr TINT32 MESSAGE_ChallengeStarted = 38;
	static constexpr TINT32 MESSAGE_CloseForGood = 40;

	enum DATA : TUINT32
	{
		DATA_ModelName = 4,
		DATA_RecordSize = 8,
	};

	AJetbikeSpawner();
	~AJetbikeSpawner() override;

	// ABaseEntity.
	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnLODChanged(TUINT32 a_uiNewLOD) override;
	void OnCreate() override;
	void OnDestroy() override;
	void OnLevelLoaded() override;
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	TBOOL IsDead() const override { return (m_uiSpawnerFlags & SPAWNERFLAG_Hit) != 0; }
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	ACollisionObject* GetCollisionObject() override { return m_pCollisionObject; }
	TBOOL IsTargetable() override { return m_iState != STATE_Idle; }
	void OnReset(ABaseEntity* a_pCaller) override;
	// AVisibleEntity.
	void Despawn(TBOOL a_bPlayEffect) override;
	const TCHAR* GetModelName() override { return m_oData.GetText(DATA_ModelName); }

	// Wakes the jetbike at the start of its path unless it is dead.
	void ReleaseJetbike();
	static void RenderModel(Varen::TModelInstance* a_pModelInstance, void* a_pSpawner);

	AInkJet* GetInkJet() const { return m_pInkJet; }
	TUINT8 GetSpawnerFlags() const { return m_uiSpawnerFlags; }
	TFLOAT GetTimer() const { return m_fTimer; }
	static Varen::TMaterial* GetClosedMaterial() { return sm_pClosedMaterial; }

private:
	void UpdateIdle(TFLOAT a_fDeltaTime);
	void OnHit();
	void CloseForGood();
	void CreateCollision();
	void CreateClosedMaterial();

	static Varen::TMaterial* sm_pClosedMaterial;

	Varen::TModelInstance::t_CustomRender m_fnSavedRender;
	void* m_pSavedRenderData;
	TUINT8 m_uiSpawnerFlags;
	AInkJet* m_pInkJet;
	ACollisionObject* m_pCollisionObject;
	TFLOAT m_fTriggerDistance;
	TFLOAT m_fTimer;
	// The placed jetbike's id, resolved once the level is loaded; -1 without one.
	TINT m_iInkJetID;
	AEnemyRecordView m_oData;
};
