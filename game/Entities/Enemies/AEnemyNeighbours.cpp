#include "game/Entities/Enemies/AEnemyNeighbours.h"

#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/App/ARandom.h"
#include "game/Cameras/ACameraManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Sound/ASoundInterface.h"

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

// ---- Melee soldiers ----

TINT AEnemyNeighbours::GetHeroColour(ABaseEntity* a_pHero)
{
	const APlomEntity* pHero = Varen::TObject::DynamicCast<APlomEntity>(a_pHero);
	const APlomColourComponent* pColour = pHero != TNULL ? pHero->GetColourComponent() : TNULL;
	if (pColour == TNULL) return 0;
	const TINT iColour = TINT(pColour->GetColour());
	return (iColour & COLOUR_Ink) != 0 ? COLOUR_Ink : iColour;
}

TINT AEnemyNeighbours::GetHeroZJumpState(ABaseEntity* a_pHero)
{
	const APlomEntity* pHero = Varen::TObject::DynamicCast<APlomEntity>(a_pHero);
	return pHero != TNULL ? pHero->GetZJumpState() : -1;
}

TBOOL AEnemyNeighbours::IsHeroBodyInWorld(ABaseEntity* a_pHero)
{
	const APlomEntity* pHero = Varen::TObject::DynamicCast<APlomEntity>(a_pHero);
	return pHero != TNULL && Varen::TPhysicsObjectContainer::IsInSimulation(pHero->GetBody());
}

TUINT32 AEnemyNeighbours::SpendHeroPaint(ABaseEntity* a_pHero, TUINT32 a_uiPoints, TBOOL a_bHarm)
{
	APlomEntity* pHero = Varen::TObject::DynamicCast<APlomEntity>(a_pHero);
	return pHero != TNULL ? pHero->SpendPaint(a_uiPoints, a_bHarm) : a_uiPoints;
}

void AEnemyNeighbours::PlaySound3D(TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvPosition)
{
	ASoundInterface::PlayEvent3D(a_iGroup, a_iSound, a_rvPosition, 0);
}

// ---- End of the melee soldiers ----

void AEnemyNeighbours::StartCameraShake(TINT a_iType, const Varen::TVector4& a_rvPosition)
{
	if (ACameraManager* pCameras = ACameraManager::GetSingleton())
		pCameras->GetCameraShakeFunction().StartShake(a_iType, a_rvPosition, 1.0f, -1);
}

TINT AEnemyNeighbours::GetHeroSize(ABaseEntity* a_pHero)
{
	const APlomEntity* pHero = Varen::TObject::DynamicCast<APlomEntity>(a_pHero);
	return pHero != TNULL ? pHero->GetPlomSize() : 0;
}

Varen::TVector4 AEnemyNeighbours::GetHeroBodyPosition(ABaseEntity* a_pHero)
{
	const APlomEntity* pHero = Varen::TObject::DynamicCast<APlomEntity>(a_pHero);
	return pHero != TNULL ? pHero->GetBodyPosition() : a_pHero->GetPosition();
}
