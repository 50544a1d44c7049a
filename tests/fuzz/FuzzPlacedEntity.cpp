// libFuzzer target: a level's placed-entity file whose records are the level-scripting classes
// themselves (trigger volumes, time bonuses, help triggers and turrets): their typed parameters and links
// through ReadParams, the level-loaded step, a round of the messages they hear and frames of
// updates, with a physics manager for the trigger boxes.

#include <cstddef>
#include <cstdint>

#include "engine/File/TVRB.h"
#include "engine/Physics/TPhysicsManager.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityLoader.h"
#include "game/Entities/AEntitySystem.h"
#include "game/Entities/APickupManager.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/Entities/APropTrigger.h"
#include "game/Entities/APropTriggerTimeBonus.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"
#include "tests/game/Entities/EntityDataFiles.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/EntityDataBuilder.h"

using namespace Varen;

namespace {

const char* const s_aszClasses[] = {"APropTrigger", "APropTriggerTimeBonus", "APropTriggerHelp", "APropTriggerHudMessage",
                                    "APropTriggerVO", "APropTurret"};
// What triggers and pickups hear in play: trigger, left, touched, paint hit, challenge reset,
// ended and started, toggle, camera sequence ended, despawn and reset; a help trigger's
// challenge link and arming.
const TINT s_aiMessages[] = {1, 2, 4, 7, 36, 37, 38, 40, 45, 44, 46, 35, 43};

GameTest::ContainerFiles* s_pFiles = TNULL;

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

	AEntityLoader oLoader(&a_rEntities);
	for (TINT i = 0; i < 100000 && oLoader.Update(); i++) {
	}
	AEntityFactory* pFactory = AEntityFactory::GetSingleton();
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
	}
	pFactory->ResetAllEntities();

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
	GameTest::AddEntityDataFiles(*s_pFiles, oData.Build());
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	TVRB oVRB;
	if (VarenFuzz::LoadInput(oVRB, a_pData, a_uiSize)) PlayLevel(oVRB);
	return 0;
}
