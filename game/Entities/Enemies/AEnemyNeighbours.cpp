#include "game/Entities/Enemies/AEnemyNeighbours.h"

#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/App/ARandom.h"
#include "game/Entities/APlomEntity/APlomEntity.h"

AEnemyNeighbours* AEnemyNeighbours::ms_pInstalled = TNULL;

AEnemyNeighbours& AEnemyNeighbours::Get()
{
	static AEnemyNeighbours s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

AEnemyNeighbours* AEnemyNeighbours::Install(AEnemyNeighbours* a_pNeighbours)
{
	AEnemyNeighbours* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pNeighbours;
	return pPrevious;
}

TINT AEnemyNeighbours::GetHeroState(ABaseEntity* a_pHero)
{
	const APlomEntity* pHero = Varen::TObject::DynamicCast<APlomEntity>(a_pHero);
	return pHero != TNULL ? pHero->GetPlomState() : 0;
}

TUINT32 AEnemyNeighbours::GetHeroFlags(ABaseEntity* a_pHero)
{
	const APlomEntity* pHero = Varen::TObject::DynamicCast<APlomEntity>(a_pHero);
	return pHero != TNULL ? pHero->GetPlomFlags() : 0;
}

TFLOAT AEnemyNeighbours::GetHeroUntouchableTime(ABaseEntity* a_pHero)
{
	const APlomEntity* pHero = Varen::TObject::DynamicCast<APlomEntity>(a_pHero);
	return pHero != TNULL ? pHero->GetInvulnerableTime() : -1.0f;
}

TBOOL AEnemyNeighbours::PlayEffect(const TCHAR* a_szName, const Varen::TVector4& a_rvPosition)
{
	Varen::TParticleSystem* pSystem = Varen::TParticleSystem::GetSingleton();
	Varen::TParticleEffectManager* pManager = pSystem != TNULL ? pSystem->GetEffectManager() : TNULL;
	Varen::TParticleEffect* pEffect = pManager != TNULL ? pManager->FindEffect(a_szName) : TNULL;
	Varen::TParticleEffectInstance* pInstance = pEffect != TNULL ? pManager->CreateInstance(pEffect) : TNULL;
	if (pInstance == TNULL) return TFALSE;
	pInstance->GetMatrix().SetTranslation(a_rvPosition);
	return TTRUE;
}

TFLOAT AEnemyNeighbours::GetRandomFloat()
{
	ARandom* pRandom = ARandom::GetSingleton();
	return pRandom != TNULL ? pRandom->GetRandom().GetFloat() : 0.0f;
}
