#pragma once
// The projectile pools, one per projectile type, each made by the first caller that asks for it
// and sized as that caller asked. A type without its data record gets no pool, and every
// operation on a missing pool or a type outside [0, PROJECTILE_Count) does nothing.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TSingleton.h"
#include "game/Entities/Projectiles/AProjectile.h"

class AProjectilePool;

class AProjectileManager : public Varen::TSingleton<AProjectileManager>
{
public:
	AProjectileManager();
	~AProjectileManager();

	AProjectileManager(const AProjectileManager&) = delete;
	AProjectileManager& operator=(const AProjectileManager&) = delete;

	// The record's symbol of a type; null outside [0, PROJECTILE_Count).
	static const TCHAR* GetProjectileDataName(TINT a_eType);

	void CreatePool(TINT a_eType, TUINT32 a_uiSize);
	AProjectile* GetFreeProjectile(TINT a_eType);
	void Update(TFLOAT a_fDeltaTime);
	// Ends the type's flying projectiles with their impacts.
	void DestroyProjectiles(TINT a_eType);
	// Ends every flying projectile without impacts (level restart, the hero's death).
	void DestroyAllProjectiles();
	void DeletePools();
	TUINT32 GetPoolSize(TINT a_eType) const;
	AProjectilePool* GetPool(TINT a_eType) const { return IsValidType(a_eType) ? m_apPools[a_eType] : TNULL; }

	static TBOOL IsValidType(TINT a_eType) { return a_eType >= 0 && a_eType < PROJECTILE_Count; }

private:
	AProjectilePool* m_apPools[PROJECTILE_Count];
	// What each pool's projectiles read.
	AProjectileData m_aData[PROJECTILE_Count];
};
