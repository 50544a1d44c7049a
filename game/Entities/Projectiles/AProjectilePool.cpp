/*
 * Allocates all its projectiles up front and recycles them by their flags, so taking a shell
 * allocates no projectile and a full pool refuses instead of growing.
 */
#include "game/Entities/Projectiles/AProjectilePool.h"

#include "engine/Core/TDebug.h"

AProjectilePool::AProjectilePool(AProjectileTypes a_eType, const AProjectileData* a_pData, TUINT32 a_uiSize)
    : m_ppProjectiles(TNULL), m_uiSize(a_uiSize)
{
	TASSERT(m_uiSize > 0);
	m_ppProjectiles = new AProjectile*[m_uiSize];
	for (TUINT32 i = 0; i < m_uiSize; i++) m_ppProjectiles[i] = new AProjectile(a_eType, a_pData);
}

AProjectilePool::~AProjectilePool()
{
	for (TUINT32 i = 0; i < m_uiSize; i++) delete m_ppProjectiles[i];
	delete[] m_ppProjectiles;
}

// Nothing is reserved here: until the returned projectile is fired with FLAG_Active, a second call
// gives the same one.
AProjectile* AProjectilePool::GetFree()
{
	for (TUINT32 i = 0; i < m_uiSize; i++)
		if (!m_ppProjectiles[i]->IsActive()) return m_ppProjectiles[i];
	return TNULL;
}

void AProjectilePool::DeactivateAll(TBOOL a_bEffects)
{
	for (TUINT32 i = 0; i < m_uiSize; i++)
		if (m_ppProjectiles[i]->IsActive() && m_ppProjectiles[i]->IsFlying()) m_ppProjectiles[i]->Deactivate(a_bEffects);
}

void AProjectilePool::Update(TFLOAT a_fDeltaTime)
{
	for (TUINT32 i = 0; i < m_uiSize; i++)
		if (m_ppProjectiles[i]->IsActive()) m_ppProjectiles[i]->Update(a_fDeltaTime);
}
