/*
 * Answers questions about spawner buildings, paint colours and viewports by looking up the owning
 * singletons afresh on each call and keeping no results. Callers reach the virtual methods through
 * Get(), so whatever Install() last set decides the answers. Missing singletons lead to null
 * rather than a failure in the building, camera and hero lookups.
 */
#include "game/GameController/AGlintNeighbours.h"

#include "engine/Core/TDebug.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Entities/ACivSpawner.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/GameController/APlayerManager.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"

namespace {

// Not owned: nothing here deletes it, so an installed object must outlive its installation.
AGlintNeighbours* s_pGlintNeighboursInstalled = TNULL;

} // namespace

AGlintNeighbours& AGlintNeighbours::Get()
{
	static AGlintNeighbours s_oDefault;
	return s_pGlintNeighboursInstalled != TNULL ? *s_pGlintNeighboursInstalled : s_oDefault;
}

AGlintNeighbours* AGlintNeighbours::Install(AGlintNeighbours* a_pNeighbours)
{
	// Handing back the old pointer lets a caller put it back afterwards, so installations can
	// nest.
	AGlintNeighbours* pPrevious = s_pGlintNeighboursInstalled;
	s_pGlintNeighboursInstalled = a_pNeighbours;
	return pPrevious;
}

ABuildingInstance* AGlintNeighbours::GetSpawnerBuilding(TINT a_iEntityId)
{
	ABaseEntity* pEntity = ABuildingManager::FindEntity(a_iEntityId);
	ABuildingManager* pManager = ABuildingManager::GetSingleton();
	if (pEntity == TNULL || pManager == TNULL) return TNULL;
	ACivSpawner* pSpawner = static_cast<ACivSpawner*>(pEntity);
	// Kept in a flag so that the return value does not depend on the assertion: another kind of
	// entity yields null.
	const TBOOL bSpawner = pSpawner->IsA(&TGetClass(ACivSpawner));
	TASSERT(pSpawner->IsA( &TGetClass( ACivSpawner ) ));
	return bSpawner ? pManager->GetInstanceBuilding(pSpawner->GetDoorInstance()) : TNULL;
}

TUINT32 AGlintNeighbours::GetColourARGB(TINT a_iColour)
{
	return APlomColourComponent::GetPaintARGB(TUINT(a_iColour));
}

ACamera* AGlintNeighbours::GetViewportCamera(TINT a_eViewport)
{
	ARenderer* pRenderer = ARenderer::GetSingleton();
	AXYZViewportManager* pViewports = pRenderer != TNULL ? pRenderer->GetViewportManager() : TNULL;
	return pViewports != TNULL && AXYZViewportManager::IsValidViewport(a_eViewport) ? pViewports->GetCamera(a_eViewport) : TNULL;
}

APlomEntity* AGlintNeighbours::GetViewportHero(TINT a_eViewport)
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// The camera comes from the virtual GetViewportCamera, so overriding that also changes which
	// hero is found.
	return pPlayers != TNULL ? pPlayers->GetPlomForCamera(GetViewportCamera(a_eViewport)) : TNULL;
}
