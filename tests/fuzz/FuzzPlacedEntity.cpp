// libFuzzer target: a level's placed-entity file whose records are the level-scripting classes
// themselves (trigger volumes, time bonuses, help triggers and turrets), moving platforms and vehicles,
// civilians and critters: their typed parameters and links through ReadParams, the level-loaded
// step, a round of the messages they hear and frames of updates, with a physics manager for the
// trigger boxes. Hazards and hazard containers switch on and off.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Physics/TPhysicsManager.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityLoader.h"
#include "game/Entities/AEntitySystem.h"
#include "game/Entities/APlatformManager.h"
#include "game/Entities/APickupManager.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/Entities/APropTrigger.h"
#include "game/Entities/APropTriggerTimeBonus.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"
#include "tests/game/Entities/EntityDataFiles.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/EntityDataBuilder.h"
// Squads and placed enemy wrappers.
#include "game/Entities/AEnemyWrapper/AEnemyWrapper.h"
#include "game/Entities/ASquad/ASquad.h"
#include "game/Entities/Enemies/AEnemyManager.h"
#include "tools/formats/EnemyDataWriter.h"
// Street spawners and enemy triggers.
#include "game/Entities/AStreetSpawner/AStreetSpawner.h"
#include "tools/formats/StreetSpawnerDataWriter.h"
// Boss stage triggers.
#include "game/Entities/ABossTrigger/ABossTrigger.h"
// The boss.
#include "game/Entities/ABoss/ABoss.h"
#include "game/Entities/Projectiles/AProjectile.h"
#include "game/Entities/Projectiles/AProjectileManager.h"
#include "tools/formats/ProjectileDataWriter.h"

using namespace Varen;

namespace {

const char* const s_aszClasses[] = {"APropTrigger", "APropTriggerTimeBonus", "APropTriggerHelp", "APropTriggerHudMessage",
                                    "APropTriggerVO", "APropTurret",
                                    // --- Moving platforms ---
                                    "APropPlatform", "ACar",
                                    // --- Civilians and critters ---
                                    "ACiv", "ACritter",
                                    // --- Civilian door spawners ---
                                    "ACivSpawner",
                                    // --- Ink jets and vehicle spawners ---
                                    "AInkJet", "AInkJetSpawner", "AJetbikeSpawner", "ATankSpawner",
                                    // --- Boss stage triggers ---
                                    "ABossTrigger",
                                    // --- Grass bombs and paint bots ---
                                    "APropGrassBomb", "ABigPaintBot",
                                    // --- The boss ---
                                    "ABoss",
                                    // --- Hazards and hazard containers ---
                                    "APropHazard", "AContainerHazard",
                                    // --- Trigger cells, water pools and hydrants ---
                                    "ATriggerCell", "APropWater", "APropWaterHydrant",
                                    // --- Wind cannons, wind zones and sound actions ---
                                    "APropWindCannon", "APropWindZone", "ASoundAction"};
// What triggers and pickups hear in play: trigger, left, touched, paint hit, challenge reset,
// ended and started, toggle, camera sequence ended, despawn and reset; a help trigger's
// challenge link and arming.
const TINT s_aiMessages[] = {1, 2, 4, 7, 36, 37, 38, 40, 45, 44, 46, 35, 43,
                             // --- The rolling hero close by ---
                             5,
                             // --- Hazards: switch on and off ---
                             14, 15};

GameTest::ContainerFiles* s_pFiles = TNULL;

// ---- Squads and placed enemy wrappers ----
// Wrappers spawn real soldiers through the enemy manager: two baton soldiers and a pen soldier,
// fewer than the wrappers may ask for, so that spawns also fail and recycle.
const char* const s_aszSquadClasses[] = {"AEnemyWrapper", "ASquad"};

void WriteSquadEnemyData(VarenFormats::RecordImage& a_rImage)
{
	VarenFormats::WriteEnemyManagerData(a_rImage, VarenFormats::EnemyManagerData());
	for (TINT eType : {ENEMYTYPE_Baton, ENEMYTYPE_Pen}) {
		VarenFormats::EnemyData oEnemy;
		oEnemy.m_strClass = AEnemyManager::GetTypeName(eType);
		oEnemy.m_iEnemyType = eType;
		VarenFormats::WriteEnemyData(a_rImage, AEnemyManager::GetTypeName(eType), oEnemy);
	}
}

void CreateEnemyPools()
{
	AEnemyManager* pManager = AEnemyManager::GetSingleton();
	if (pManager == TNULL) return;
	pManager->CreatePool(ENEMYTYPE_Baton, 2);
	pManager->CreatePool(ENEMYTYPE_Pen, 1);
	pManager->CreateUpdateNodes(3);
	pManager->PrepareComponents();
}

void SetLOD(ABaseEntity& a_rEntity, TUINT32 a_uiLOD)
{
	a_rEntity.OnLODChanged(a_uiLOD);
	a_rEntity.SetFlags((a_rEntity.GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | a_uiLOD);
}

// One round: every wrapper rises to medium detail, is released as by its trigger, hears the
// round's message, and its enemy is updated, killed or taken back; every enemy goes back to its
// pool before the shared message loop runs again.
void PlayWrappers(TINT a_iRound)
{
	static const TINT32 s_aiWrapperMessages[] = {24, 36, 41, 42, 44, 23};
	AEnemyManager* pManager = AEnemyManager::GetSingleton();
	if (pManager == TNULL) return;
	const T2DList<ABaseEntity>& rEntities = AEntityFactory::GetSingleton()->GetEntities();
	std::vector<AEnemyWrapper*> vecWrappers;
	for (auto it = rEntities.Begin(); it != rEntities.End(); ++it)
		if (AEnemyWrapper* pWrapper = TObject::DynamicCast<AEnemyWrapper>(&*it)) vecWrappers.push_back(pWrapper);
	for (AEnemyWrapper* pWrapper : vecWrappers) {
		SetLOD(*pWrapper, ABaseEntity::FLAG_MediumLOD);
		pWrapper->SpawnForTrigger(TUINT8(a_iRound), TUINT16(a_iRound));
		pWrapper->OnUpdate(0.25f);
		if (AEnemy* pEnemy = pWrapper->GetSpawnedEnemy()) {
			if (a_iRound % 3 == 1) pEnemy->RequestRemoval();
			if (a_iRound % 3 == 2) {
				AEntityIOPacket oDeath(AEnemy::MESSAGE_InstantDeath, 0);
				pEnemy->OnMessage(TNULL, &oDeath);
			}
		}
		AEntityIOPacket oPacket(s_aiWrapperMessages[a_iRound % 6], 0);
		pWrapper->OnMessage(pWrapper->GetSpawnedEnemy(), &oPacket);
		pManager->Update(0.25f);
	}
	for (auto it = rEntities.Begin(); it != rEntities.End(); ++it) {
		if (ASquad* pSquad = TObject::DynamicCast<ASquad>(&*it)) {
			pSquad->ReportSighting(pSquad, 1.0f);
			pSquad->OnUpdate(0.5f);
			pSquad->OnMemberDied();
		}
	}
	for (AEnemyWrapper* pWrapper : vecWrappers) SetLOD(*pWrapper, ABaseEntity::FLAG_LowLOD);
	for (TINT eType = 0; eType < ENEMYTYPE_COUNT; eType++) pManager->DespawnAll(eType);
}
// ---- End of the squads and placed enemy wrappers ----

// ---- Street spawners and enemy triggers ----
// Street spawners spawn real soldiers through the enemy manager (its baton pool; the elite type
// has none, so an elite spawner's spawns fail); enemy groups spawn through the wrappers above.
const char* const s_aszSpawnerClasses[] = {"APropTriggerEnemyGroup", "APropTriggerEnemyDeath"};

void WriteSpawnerData(VarenFormats::RecordImage& a_rEntityData, VarenFormats::RecordImage& a_rStateData)
{
	VarenFormats::StreetSpawnerData oSpawner;
	VarenFormats::WriteStreetSpawnerData(a_rEntityData, "AStreetSpawner", oSpawner);
	VarenFormats::WriteStreetSpawnerStates(a_rStateData, "AStreetSpawner", oSpawner);
}

// One round: every spawner is triggered and runs its phases, hears the round's message (from its
// first soldier or from nobody) and gives its soldiers back.
void PlayStreetSpawners(TINT a_iRound)
{
	static const TINT32 s_aiSpawnerMessages[] = {24, 41, 42, 7, 40, 4};
	const T2DList<ABaseEntity>& rEntities = AEntityFactory::GetSingleton()->GetEntities();
	std::vector<AStreetSpawner*> vecSpawners;
	for (auto it = rEntities.Begin(); it != rEntities.End(); ++it)
		if (AStreetSpawner* pSpawner = TObject::DynamicCast<AStreetSpawner>(&*it)) vecSpawners.push_back(pSpawner);
	for (AStreetSpawner* pSpawner : vecSpawners) {
		pSpawner->Enable();
		for (TINT i = 0; i < 6; i++) pSpawner->OnUpdate(0.3f);
		AEntityIOPacket oPacket(s_aiSpawnerMessages[a_iRound % 6], 0);
		pSpawner->OnMessage(a_iRound % 2 == 0 ? pSpawner->GetSpawned(0) : TNULL, &oPacket);
		if (a_iRound % 3 == 0) pSpawner->StopSpawning();
		pSpawner->DespawnAll();
	}
}
// ---- End of the street spawners and enemy triggers ----

// ---- Boss stage triggers ----
// One round: every trigger hears what the boss does in a round (its raise or its re-raise of a
// completed trigger, its hazards switched, its spawners woken and stopped) and runs frames.
void PlayBossTriggers(TINT a_iRound)
{
	const T2DList<ABaseEntity>& rEntities = AEntityFactory::GetSingleton()->GetEntities();
	for (auto it = rEntities.Begin(); it != rEntities.End(); ++it) {
		ABossTrigger* pTrigger = TObject::DynamicCast<ABossTrigger>(&*it);
		if (pTrigger == TNULL) continue;
		if (pTrigger->GetBTState() == ABossTrigger::BTState_Down && pTrigger->IsCompleted()) pTrigger->Reset();
		else if (a_iRound % 2 == 0) pTrigger->Raise();
		pTrigger->SetHazards(a_iRound % 3 != 0);
		pTrigger->TriggerSpawners();
		for (TINT i = 0; i < 3; i++) pTrigger->OnUpdate(0.25f);
		pTrigger->StopSpawners(a_iRound % 2 == 1);
	}
}
// ---- End of the boss stage triggers ----

// ---- The boss ----
// One round: the boss is put in one of its states, hears what the triggers and the hero tell
// it, answers the hero's and the camera's queries and runs frames, whatever its links.
void PlayBoss(TINT a_iRound)
{
	ABoss* pBoss = ABoss::GetBoss();
	if (pBoss == TNULL) return;
	pBoss->SetState((a_iRound * 7) % ABoss::BOSS_NumStates);
	pBoss->OnTriggerCompleted();
	for (TINT i = 0; i < 3; i++) pBoss->OnUpdate(0.25f);
	TVector4 vOut;
	pBoss->GetReleasePosition(vOut, 2.0f);
	pBoss->GetEyePosition(vOut);
	pBoss->GetZJumpTargetOffset();
	pBoss->IsTargetable();
	pBoss->OnHeroReleased(a_iRound % 2 == 0);
	for (TINT i = 0; i < 3; i++) pBoss->OnUpdate(0.25f);
}

// The boss data record: tuning that is no number or out of range, and round records with shot
// counts above and below a byte's range.
VarenFormats::EntityDataBuilder::Type BossType()
{
	const uint32_t NAN_BITS = 0x7FC00000u;
	const uint32_t INF_BITS = 0x7F800000u;
	std::vector<uint32_t> vecWords((ABoss::DATA_SIZE - 8) / 4, 0);
	auto Set = [&](uint32_t a_uiOffset, uint32_t a_uiWord) { vecWords[(a_uiOffset - 8) / 4] = a_uiWord; };
	Set(ABoss::DATA_VulnerableTime, NAN_BITS);
	Set(ABoss::DATA_Rounds, INF_BITS);
	Set(ABoss::DATA_Rounds + 4, 0x1FFu);
	Set(ABoss::DATA_Rounds + ABoss::DATA_RoundSize + 4, 0xFFFFFF80u);
	Set(ABoss::DATA_Rounds + 2 * ABoss::DATA_RoundSize + 12, NAN_BITS);
	Set(ABoss::DATA_TurnsRound, 1);
	Set(ABoss::DATA_TurnAngle, INF_BITS);
	return {"ABoss", "ABoss", "", vecWords};
}
// ---- End of the boss ----

void PlayLevel(TVRB& a_rEntities)
{
	TPhysicsManager* pPhysics = new TPhysicsManager();
	pPhysics->Create(TNULL);
	AEntityData* pData = new AEntityData;
	pData->Load();
	StartEntitySystem();
	AEntityHash* pHash = new AEntityHash;
	pHash->Init(AEntityFactory::GetSingleton(), -525.0f, -525.0f, 525.0f, 525.0f, 66, 66);
	APickupManager* pPickups = new APickupManager;
	CreateEnemyPools();

	AEntityLoader oLoader(&a_rEntities);
	for (TINT i = 0; i < 100000 && oLoader.Update(); i++) {
	}
	if (AEnemyManager* pManager = AEnemyManager::GetSingleton()) pManager->FinishLevelLoad();
	AEntityFactory* pFactory = AEntityFactory::GetSingleton();
	TINT iRound = 0;
	// Each message from no caller and from another placed entity, between frames.
	for (TINT iMessage : s_aiMessages) {
		const T2DList<ABaseEntity>& rEntities = pFactory->GetEntities();
		ABaseEntity* pOther = TNULL;
		for (auto it = rEntities.Begin(); it != rEntities.End(); ++it) {
			AEntityIOPacket oPacket(iMessage, 0);
			it->OnMessage(pOther, &oPacket);
			pOther = &*it;
		}
		for (TINT i = 0; i < 3; i++) {
			pFactory->Tick(0.25f, TFALSE);
			pPhysics->Update(1.0f / 60.0f);
		}
		PlayStreetSpawners(iRound);
		// --- Boss stage triggers ---
		PlayBossTriggers(iRound);
		// --- The boss ---
		PlayBoss(iRound);
		PlayWrappers(iRound++);
	}
	pFactory->ResetAllEntities();
	if (AEnemyManager* pManager = AEnemyManager::GetSingleton()) pManager->DestroyAll();

	// --- As the level's end does, platforms (civilians) leave their groups first ---
	APlatformManager::GetSingleton()->ClearGroups();
	APooledEntityManager::GetSingleton()->DestroyPools();
	pFactory->DestroyAllEntities();
	delete pPickups;
	StopEntitySystem();
	pData->Unload();
	delete pData;
	pPhysics->Destroy();
	delete pPhysics;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	if (VarenFuzz::Start() != 0) return 1;
	s_pFiles = new GameTest::ContainerFiles;
	VarenFormats::EntityDataBuilder oData;
	for (const char* szClass : s_aszClasses) oData.m_vecTypes.push_back({szClass, szClass, ""});
	for (const char* szClass : s_aszSquadClasses) oData.m_vecTypes.push_back({szClass, szClass, ""});
	for (const char* szClass : s_aszSpawnerClasses) oData.m_vecTypes.push_back({szClass, szClass, ""});
	// --- The civilians' whole record (walking speed and extents) ---
	for (VarenFormats::EntityDataBuilder::Type& rType : oData.m_vecTypes)
		if (rType.m_strType == "ACiv") rType = VarenFormats::MakeCivilianType("", 2.5f, {0.5f, 1.5f, 0.5f, 0.0f});
	// --- Grass bombs and paint bots: bodies from their whole physics descriptions ---
	for (VarenFormats::EntityDataBuilder::Type& rType : oData.m_vecTypes)
		if (rType.m_strType == "APropGrassBomb" || rType.m_strType == "ABigPaintBot") rType = VarenFormats::MakePhysicsType(rType.m_strType, "");
	// --- The boss's record ---
	for (VarenFormats::EntityDataBuilder::Type& rType : oData.m_vecTypes)
		if (rType.m_strType == "ABoss") rType = BossType();
	VarenFormats::RecordImage oImage = oData.Build();
	WriteSquadEnemyData(oImage);
	VarenFormats::RecordImage oStates;
	WriteSpawnerData(oImage, oStates);
	GameTest::AddEntityDataFiles(*s_pFiles, oImage);
	s_pFiles->Add(AEntityData::GetFileName(AEntityData::FILE_StateData), oStates);
	// --- The boss's shells ---
	GameTest::ContainerImage oShells;
	VarenFormats::WriteProjectileData(oShells, AProjectileManager::GetProjectileDataName(PROJECTILE_BossBullet),
	                                  VarenFormats::ProjectileData());
	s_pFiles->Add(AEntityData::GetFileName(AEntityData::FILE_ProjectileData), oShells);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	TVRB oVRB;
	if (VarenFuzz::LoadInput(oVRB, a_pData, a_uiSize)) PlayLevel(oVRB);
	return 0;
}
