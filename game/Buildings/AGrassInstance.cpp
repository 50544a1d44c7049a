#include "game/Buildings/AGrassInstance.h"

#include "game/Buildings/ABuildingManager.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Render/AModelInstance2.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace TerrainTypes;

AGrassInstance::AGrassInstance(AModel2* a_pModel, TBOOL a_bSoundBreakpoints)
    : ABuildingInstance(a_pModel, a_bSoundBreakpoints), m_bGrown(TFALSE), m_bGrowing(TFALSE)
{
}

AGrassInstance* AGrassInstance::Of(const Instance* a_pInstance)
{
	if (a_pInstance == TNULL || a_pInstance->GetType() != InstanceType_Grass) return TNULL;
	return static_cast<AGrassInstance*>(static_cast<AModelInstance2*>(a_pInstance->modelInstance.Get()));
}

void AGrassInstance::OnInstanceCreated(Instance* a_pInstance)
{
	AGrassInstance* pGrass = Of(a_pInstance);
	if (pGrass == TNULL) return;
	pGrass->m_pTerrainInstance = a_pInstance;
	if (ABuildingManager* pManager = ABuildingManager::GetSingleton()) pManager->AddBuilding(pGrass);
}

void AGrassInstance::OnInstanceTrigger(Instance* a_pInstance, ABaseEntity*)
{
	TASSERT_MSG(a_pInstance->GetType() == InstanceType_Grass,
	            "( a_pInstance->m_uiFlags & 7 ) == TerrainTypes::InstanceType_Grass");
	if (AGrassInstance* pGrass = Of(a_pInstance)) pGrass->Grow();
}

void AGrassInstance::Grow()
{
	if (m_bGrown || m_bGrowing) return;
	if (ABuildingManager* pManager = ABuildingManager::GetSingleton()) pManager->ActivateInstance(this);
	m_bGrowing = TTRUE;
	// The growth runs even outside the active cell set.
	APaintNeighbours::Get().StartTransition(this, AModelInstance2::NO_COLOUR, AModelInstance2::NO_COLOUR,
	                                        TRANSITION_Grow, -1, 1.0f);
}

void AGrassInstance::Update(TFLOAT)
{
	if (!m_bGrowing) return;
	if (APaintNeighbours::Get().IsBuildingInTransition(this)) {
		m_uiFlags |= Flags_KeepActive;
		return;
	}
	m_bGrown = TTRUE;
	m_bGrowing = TFALSE;
}

TINT AGrassInstance::Reset()
{
	const TINT iResult = ABuildingInstance::Reset();
	m_bGrown = TFALSE;
	m_bGrowing = TFALSE;
	return iResult;
}
