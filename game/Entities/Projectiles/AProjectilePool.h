#pragma once
// A fixed array of projectiles of one type, made at once and kept until the pool goes.

#include "engine/Core/TTypes.h"
#include "game/Entities/Projectiles/AProjectile.h"

class AProjectilePool
{
public:
	// a_pData outlives the pool; a_uiSize > 0.
	AProjectilePool(AProjectileTypes a_eType, const AProjectileData* a_pData, TUINT32 a_uiSize);
	virtual ~AProjectilePool();

	AProjectilePool(const AProjectilePool&) = delete;
	AProjectilePool& operator=(const AProjectilePool&) = delete;

	// The first projectile, in array order, that is not active; null when all are.
	AProjectile* GetFree();
	void DeactivateAll(TBOOL a_bEffects);
	void Update(TFLOAT a_fDeltaTime);

	TUINT32 GetSize() const { return m_uiSize; }
	AProjectile* GetProjectile(TUINT32 a_uiIndex) const { return a_uiIndex < m_uiSize ? m_ppProjectiles[a_uiIndex] : TNULL; }

private:
	AProjectile** m_ppProjectiles;
	TUINT32 m_uiSize;
};
