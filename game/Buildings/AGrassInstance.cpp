/*
 * Takes a grass instance from creation to its grown state. Creation drops a malformed data record,
 * ties the drawn object to its terrain instance and registers it with the building manager. A
 * trigger later starts a transition in APaintNeighbours, and Update polls it on each tick until it
 * has ended, when the growing flag gives way to the grown one. Reset clears both flags.
 */
#include "game/Buildings/AGrassInstance.h"

#include <cstddef>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Varen/TUtil.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Render/AModelInstance2.h"
#include "game/Terrain2/ATerrain2.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace TerrainTypes;

AGrassInstance::AGrassInstance(AModel2* a_pModel, TBOOL a_bSoundBreakpoints)
    : ABuildingInstance(a_pModel, a_bSoundBreakpoints), m_bGrown(TFALSE), m_bGrowing(TFALSE)
{
}

AGrassInstance* AGrassInstance::Of(const Instance* a_pInstance)
{
	// The casts below are unchecked, so the type test has to come first.
	if (a_pInstance == TNULL || a_pInstance->GetType() != InstanceType_Grass) return TNULL;
	return static_cast<AGrassInstance*>(static_cast<AModelInstance2*>(a_pInstance->modelInstance.Get()));
}

namespace {

const GrassData* GetGrassData(const Instance* a_pInstance)
{
	// typeData holds an address as an integer; zero comes out as the null that the callers test
	// for.
	return reinterpret_cast<const GrassData*>(static_cast<TUINTPTR>(a_pInstance->typeData));
}

} // namespace

TBOOL AGrassInstance::CheckGrassData(const Varen::TVRB* a_pVRB, const Instance* a_pInstance)
{
	using Varen::TVRBSpan;
	const GrassData* pData = GetGrassData(a_pInstance);
	if (pData == TNULL) return TTRUE;
	// The record is read up to its name count.
	if (!TVRBSpan::IsRecord(a_pVRB, pData, offsetof(GrassData, numtextures) + sizeof(pData->numtextures))) return TFALSE;
	// Without names the textures pointer is never followed, so it is not checked either.
	if (pData->numtextures <= 0) return TTRUE;
	return TVRBSpan::IsRecordArray(a_pVRB, pData->textures.Get(), 1, sizeof(Varen::TPtr32<const TCHAR>)) &&
	       TVRBSpan::IsString(a_pVRB, pData->textures.Get()[0]);
}

const TCHAR* AGrassInstance::GetGrownTextureName(const Instance* a_pInstance)
{
	const GrassData* pData = GetGrassData(a_pInstance);
	if (pData == TNULL) return TNULL;
	TASSERT_SITE(pData->numtextures > 0, "pGrassData->numtextures > 0", "TASSERT");
	return pData->numtextures > 0 ? pData->textures.Get()[0].Get() : TNULL;
}

void AGrassInstance::OnInstanceCreated(Instance* a_pInstance)
{
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	if (!CheckGrassData(pTerrain != TNULL ? pTerrain->GetVRB() : TNULL, a_pInstance)) {
		const TFLOAT* pf = a_pInstance->transform;
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Grass at (%.1f, %.1f, %.1f) left without its grown texture: its grass data is malformed",
		                  pf[12], pf[13], pf[14]);
		// With typeData zeroed, GetGrownTextureName returns null instead of following bad
		// pointers. The grass itself is still registered below and can grow.
		a_pInstance->typeData = 0;
	}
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
	// Update is what ends the growth, so the grass has to be on the manager's ticked list while it
	// runs.
	if (ABuildingManager* pManager = ABuildingManager::GetSingleton()) pManager->ActivateInstance(this);
	m_bGrowing = TTRUE;
	// The growth runs even outside the active cell set.
	APaintNeighbours::Get().StartTransition(this, AModelInstance2::NO_COLOUR, AModelInstance2::NO_COLOUR,
	                                        TRANSITION_Grow, -1, 1.0f);
}

void AGrassInstance::Update(TFLOAT)
{
	if (!m_bGrowing) return;
	// The flag is raised again on each tick that finds the transition running, but not on the one
	// that finds it over.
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
	// Clearing both flags lets Grow pass its guard again.
	m_bGrown = TFALSE;
	m_bGrowing = TFALSE;
	return iResult;
}
