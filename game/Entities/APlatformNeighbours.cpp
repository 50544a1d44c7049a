#include "game/Entities/APlatformNeighbours.h"

#include "engine/Physics/TPhysicsManager.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/FXComposition/AFXCompositionInstance.h"
#include "game/Sound/ASoundInterface.h"

APlatformNeighbours* APlatformNeighbours::ms_pInstalled = TNULL;

APlatformNeighbours& APlatformNeighbours::Get()
{
	static APlatformNeighbours s_oDefault;
	return ms_pInstalled != TNULL ? *ms_pInstalled : s_oDefault;
}

APlatformNeighbours* APlatformNeighbours::Install(APlatformNeighbours* a_pNeighbours)
{
	APlatformNeighbours* pPrevious = ms_pInstalled;
	ms_pInstalled = a_pNeighbours;
	return pPrevious;
}

// --- Moving platforms ---

void APlatformNeighbours::PlayEvent3D(TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvPosition)
{
	ASoundInterface::PlayEvent3D(a_iGroup, a_iSound, a_rvPosition);
}

Varen::TParticleEffect* APlatformNeighbours::FindParticleEffect(const TCHAR* a_szName)
{
	Varen::TParticleEffectManager* pEffects = AFXCompositionInstance::GetEffectManager();
	return pEffects != TNULL ? pEffects->FindEffect(a_szName) : TNULL;
}

void APlatformNeighbours::CreateEffectInstance(Varen::TParticleEffect* a_pEffect, const Varen::TMatrix44& a_rTransform)
{
	Varen::TParticleEffectManager* pEffects = AFXCompositionInstance::GetEffectManager();
	if (pEffects == TNULL || a_pEffect == TNULL) return;
	if (Varen::TParticleEffectInstance* pInstance = pEffects->CreateInstance(a_pEffect)) pInstance->GetMatrix() = a_rTransform;
}

TINT APlatformNeighbours::GetHeroSizeIndex(ABaseEntity* a_pHero)
{
	return a_pHero != TNULL && a_pHero->IsA(&TGetClass(APlomEntity)) ? static_cast<APlomEntity*>(a_pHero)->GetPlomSize() : 0;
}

void APlatformNeighbours::SetHeroVerticalVelocity(ABaseEntity* a_pHero, TFLOAT a_fVelocityY)
{
	if (a_pHero == TNULL || !a_pHero->IsA(&TGetClass(APlomEntity))) return;
	Varen::TPhysicsObjectContainer* pBody = static_cast<APlomEntity*>(a_pHero)->GetBody();
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	if (pBody == TNULL || pPhysics == TNULL) return;
	Varen::TVector4 vVelocity;
	pPhysics->GetLinearVelocity(pBody, vVelocity);
	vVelocity.y = a_fVelocityY;
	Varen::TPhysicsManager::SetLinearVelocity(pBody, vVelocity);
}

// --- end moving platforms ---
