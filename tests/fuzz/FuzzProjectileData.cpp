// libFuzzer target: the turret bullet's record, as the fuzzer writes it, in the projectile data;
// then its pool, shots by Fire, FireWithVelocity and FireAt (with and without an override record
// taken from the input's tail) and a few seconds of updates. Input: one byte of switches, then
// the record. Its pointer words stay as the fuzzer wrote them, so the record's view must refuse
// whatever leads outside the container; a record shorter than its 60 bytes makes no pool.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntitySystem.h"
#include "game/Entities/Projectiles/AProjectile.h"
#include "game/Entities/Projectiles/AProjectileManager.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"
#include "tests/fuzz/FuzzTouch.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/RecordImage.h"

using Varen::TVector4;

namespace {

void Play(AProjectileManager& a_rManager, uint8_t a_uiSwitches, const AProjectileOverride* a_pOverride)
{
	a_rManager.CreatePool(PROJECTILE_TurretBullet, 3);
	// No record of the boss's bullet: no pool, and nothing is fired from it.
	a_rManager.CreatePool(PROJECTILE_BossBullet, 2);
	VarenFuzz::Fold(a_rManager.GetPoolSize(PROJECTILE_TurretBullet) + a_rManager.GetPoolSize(PROJECTILE_BossBullet));
	const TVector4 vFrom(0.0f, -2.0f, 0.0f, 1.0f);
	const TVector4 aTargets[] = {TVector4(10.0f, -2.0f, 0.0f, 1.0f), TVector4(0.0f, -12.0f, 0.0f, 1.0f),
	                             TVector4(0.0f, -2.0f, 0.0f, 1.0f)};
	const TUINT32 uiFlags = (a_uiSwitches & 1) ? AProjectile::FLAGS_Fire : AProjectile::FLAGS_Fire & ~AProjectile::FLAG_Lob;
	for (TINT i = 0; i < 4; i++) {
		AProjectile* pShell = a_rManager.GetFreeProjectile(PROJECTILE_TurretBullet);
		if (pShell == TNULL) break;
		if (a_uiSwitches & 2) pShell->SetOverride(a_pOverride);
		if (i == 0)
			pShell->Fire(TNULL, vFrom, TVector4(1.0f, -1.0f, 0.0f, 0.0f), uiFlags);
		else if (i == 1)
			pShell->FireWithVelocity(TNULL, vFrom, TVector4(0.6f, 0.8f, 0.0f, 1.0f), uiFlags);
		else
			pShell->FireAt(TNULL, vFrom, aTargets[(i + a_uiSwitches) % 3], uiFlags);
		VarenFuzz::Fold(TUINT32(pShell->GetVelocity().x == pShell->GetVelocity().x));
	}
	for (TINT i = 0; i < 20; i++) a_rManager.Update(0.25f);
	if (a_uiSwitches & 4)
		a_rManager.DestroyProjectiles(PROJECTILE_TurretBullet);
	else
		a_rManager.DestroyAllProjectiles();
	a_rManager.Update(0.25f);
	a_rManager.DestroyProjectiles(PROJECTILE_BossBullet);
	a_rManager.DestroyProjectiles(PROJECTILE_INVALID);
	VarenFuzz::Fold(TUINT32(a_rManager.GetFreeProjectile(PROJECTILE_INVALID) == TNULL));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	if (VarenFuzz::Start() != 0) return 1;
	// The entity data's containers hold 32-bit pointers: their sections go to the low arena.
	Varen::TVRB::SetDefaultMemoryFunctions(&VarenFuzz::ContainerAllocate, &VarenTest::ArenaFree, nullptr);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	const uint8_t uiSwitches = a_uiSize > 0 ? a_pData[0] : 0;
	const uint8_t* pRecord = a_uiSize > 0 ? a_pData + 1 : a_pData;
	const size_t uiRecord = a_uiSize > 0 ? a_uiSize - 1 : 0;

	GameTest::ContainerImage oProjectiles;
	if (uiRecord > 0) {
		oProjectiles.Align(4);
		oProjectiles.Symbol(AProjectileManager::GetProjectileDataName(PROJECTILE_TurretBullet),
		                    oProjectiles.Append(pRecord, uiRecord));
	}
	// The override record: the input's last 40 bytes, zero-filled when shorter.
	AProjectileOverride oOverride;
	std::memset(&oOverride, 0, sizeof(oOverride));
	const size_t uiTail = uiRecord < sizeof(oOverride) ? uiRecord : sizeof(oOverride);
	std::memcpy(&oOverride, pRecord + uiRecord - uiTail, uiTail);

	GameTest::ContainerFiles* pFiles = new GameTest::ContainerFiles;
	const GameTest::ContainerImage oEmpty;
	for (TINT i = 0; i < AEntityData::FILE_Count; i++)
		pFiles->Add(AEntityData::GetFileName(AEntityData::FILE(i)), i == AEntityData::FILE_ProjectileData ? oProjectiles : oEmpty);
	AEntityData* pData = new AEntityData;
	pData->Load();
	StartEntitySystem();
	if (AProjectileManager* pManager = AProjectileManager::GetSingleton()) Play(*pManager, uiSwitches, &oOverride);
	StopEntitySystem();
	pData->Unload();
	delete pData;
	delete pFiles;
	return 0;
}
