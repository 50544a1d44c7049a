#include "game/Entities/Enemies/AEnemyNeighbours.h"

#include "engine/Render/TBoxTree.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/App/ARandom.h"
#include "game/Cameras/ACameraManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Sound/ASoundInterface.h"
#include "game/Terrain2/ATerrain2.h"
#include "game/Terrain2/ATerrain2Interface.h"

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

namespace {

struct InstanceWalk
{
	AEnemyNeighbours::t_InstanceCallback m_fnCallback;
	void* m_pUserData;
};

void WalkInstanceTree(Varen::TBoxTree* a_pTree, const Varen::TSphere& a_rSphere, InstanceWalk& a_rWalk)
{
	if (a_pTree == TNULL || !a_pTree->IsBuilt()) return;
	// The tree is the renderer's: its walk parameters are borrowed and given back.
	const Varen::TSphere* pSphere = a_pTree->m_pSphere;
	void* pUserData = a_pTree->m_pRenderUserData;
	const Varen::TBoxTree::t_RenderFunction fnRender = a_pTree->m_pRenderFunction;
	const TUINT8 uiFlags = a_pTree->m_uiFlags;
	a_pTree->m_pSphere = &a_rSphere;
	a_pTree->m_pRenderUserData = &a_rWalk;
	a_pTree->m_pRenderFunction = [](void* a_pItem, void* a_pWalk) {
		InstanceWalk* pWalk = static_cast<InstanceWalk*>(a_pWalk);
		pWalk->m_fnCallback(static_cast<TerrainTypes::Instance*>(a_pItem), pWalk->m_pUserData);
	};
	a_pTree->m_uiFlags |= Varen::TBoxTree::FLAGS_SPHERE_WALK;
	a_pTree->Render();
	a_pTree->m_pSphere = pSphere;
	a_pTree->m_pRenderUserData = pUserData;
	a_pTree->m_pRenderFunction = fnRender;
	a_pTree->m_uiFlags = uiFlags;
}

} // namespace

void AEnemyNeighbours::ForEachInstanceInSphere(const Varen::TVector4& a_rvCentre, TFLOAT a_fRadius,
                                               t_InstanceCallback a_fnCallback, void* a_pUserData)
{
	ATerrain2Interface* pInterface = ATerrain2Interface::GetInstance();
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	if (pInterface == TNULL || pTerrain == TNULL || a_fnCallback == TNULL) return;
	TerrainTypes::Cell* pCell = TNULL;
	const TINT iCell = pTerrain->GetCellFromPos(pInterface->GetCurrentRegion(), &a_rvCentre, &pCell);
	if (pCell == TNULL) return;
	const Varen::TSphere oSphere(Varen::TVector3(a_rvCentre.x, a_rvCentre.y, a_rvCentre.z), a_fRadius);
	InstanceWalk oWalk{a_fnCallback, a_pUserData};
	WalkInstanceTree(pInterface->GetInstanceTree(iCell), oSphere, oWalk);
	const TINT32* pRelated = pInterface->GetCellVis(iCell);
	for (TINT i = 0; pRelated != TNULL && i < TerrainTypes::CellVis::COUNT; i++)
		if (pRelated[i] != TerrainTypes::CellVis::NONE && pRelated[i] != iCell)
			WalkInstanceTree(pInterface->GetInstanceTree(pRelated[i]), oSphere, oWalk);
}
