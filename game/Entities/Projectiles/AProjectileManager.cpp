/*
 * Looks up a projectile type's data record and turns it into a pool that hands out shells to
 * firers. CreatePool has to run for a type before GetFreeProjectile can give anything, and the
 * shells then move only through Update. The parsed values sit in the manager's own array, which
 * the projectiles read through pointers, so no projectile may outlive the manager.
 */
#include "game/Entities/Projectiles/AProjectileManager.h"

#include <cstdio>

#include "engine/Core/TDebug.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/Projectiles/AProjectilePool.h"

AProjectileManager::AProjectileManager() : m_apPools{}
{
}

AProjectileManager::~AProjectileManager()
{
	DeletePools();
}

const TCHAR* AProjectileManager::GetProjectileDataName(TINT a_eType)
{
	switch (a_eType) {
	case PROJECTILE_TurretBullet: return "ProjectileData_Prop_Turret_Bullet_EntityData";
	case PROJECTILE_BossBullet: return "ProjectileData_Boss_Bullet_EntityData";
	default: return TNULL;
	}
}

void AProjectileManager::CreatePool(TINT a_eType, TUINT32 a_uiSize)
{
	TASSERT(a_uiSize > 0);
	// The first size stands: after CreatePool(0, 8), a later CreatePool(0, 20) returns here and
	// the pool keeps its 8. Only after DeletePools can the type be made anew.
	if (a_uiSize == 0 || !IsValidType(a_eType) || m_apPools[a_eType] != TNULL) return;
	const TCHAR* szSymbol = GetProjectileDataName(a_eType);
	const AEntityData* pEntityData = AEntityData::GetSingleton();
	const void* pRecord = pEntityData != TNULL ? pEntityData->FindProjectileData(szSymbol) : TNULL;
	TCHAR szMessage[128];
	std::snprintf(szMessage, sizeof(szMessage), "Data required for projectile %d %s", a_eType, szSymbol);
	TASSERT_SITE(pRecord != TNULL, "pData", szMessage);
	const Varen::TVRB* pVRB = pEntityData != TNULL ? pEntityData->GetVRB(AEntityData::FILE_ProjectileData) : TNULL;
	// A missing record only asserts above and still comes here; Read then gives null and the
	// type's slot stays empty.
	const AProjectileData* pData = AProjectileData::Read(pRecord, pVRB, szSymbol, m_aData[a_eType]);
	if (pData == TNULL) return;
	// Not built yet: the trail effect named by the data is found (TParticleEffectManager::FindEffect)
	// but no projectile operation attaches it; AProjectile::SetTrailEffect is there for the firer.
	m_apPools[a_eType] = new AProjectilePool(AProjectileTypes(a_eType), pData, a_uiSize);
}

AProjectile* AProjectileManager::GetFreeProjectile(TINT a_eType)
{
	TASSERT(a_eType < PROJECTILE_Count);
	AProjectilePool* pPool = GetPool(a_eType);
	// Null also when every shell of the pool is active, so a firer has to check.
	return pPool != TNULL ? pPool->GetFree() : TNULL;
}

void AProjectileManager::Update(TFLOAT a_fDeltaTime)
{
	for (AProjectilePool* pPool : m_apPools)
		if (pPool != TNULL) pPool->Update(a_fDeltaTime);
}

void AProjectileManager::DestroyProjectiles(TINT a_eType)
{
	TASSERT(PROJECTILE_INVALID < a_eType && PROJECTILE_Count > a_eType);
	if (AProjectilePool* pPool = GetPool(a_eType)) pPool->DeactivateAll(TTRUE);
}

void AProjectileManager::DestroyAllProjectiles()
{
	for (AProjectilePool* pPool : m_apPools)
		if (pPool != TNULL) pPool->DeactivateAll(TFALSE);
}

void AProjectileManager::DeletePools()
{
	for (AProjectilePool*& rpPool : m_apPools) {
		delete rpPool;
		rpPool = TNULL;
	}
}

TUINT32 AProjectileManager::GetPoolSize(TINT a_eType) const
{
	const AProjectilePool* pPool = GetPool(a_eType);
	return pPool != TNULL ? pPool->GetSize() : 0;
}
