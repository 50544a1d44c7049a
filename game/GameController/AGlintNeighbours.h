#pragma once
// What the game status's paint glints ask of the subsystems built after it: the building behind
// a linked civilian spawner, the heroes' colour table, and the camera of a drawn viewport with
// the hero it follows. One instance is installed at a time (tests install a recording one); the
// default answers from the building manager, the hero's colour component and the renderer's
// viewports.

#include "engine/Core/TTypes.h"

class ABuildingInstance;
class ACamera;
class APlomEntity;

class AGlintNeighbours
{
public:
	AGlintNeighbours() = default;
	virtual ~AGlintNeighbours() = default;

	AGlintNeighbours(const AGlintNeighbours&) = delete;
	AGlintNeighbours& operator=(const AGlintNeighbours&) = delete;

	// The installed instance, or the default one.
	static AGlintNeighbours& Get();
	// Returns the previous instance (null for the default); null restores the default.
	static AGlintNeighbours* Install(AGlintNeighbours* a_pNeighbours);

	// The building of the terrain instance of the entity with the id when that entity is a
	// civilian spawner (reported otherwise); null when there is none.
	virtual ABuildingInstance* GetSpawnerBuilding(TINT a_iEntityId);
	// The heroes' colour-table entry of a paint colour (ARGB).
	virtual TUINT32 GetColourARGB(TINT a_iColour);
	// The camera of a viewport; null when it has none.
	virtual ACamera* GetViewportCamera(TINT a_eViewport);
	// The hero of the player whose camera is the viewport's (APlayerManager::GetPlomForCamera);
	// null for none.
	virtual APlomEntity* GetViewportHero(TINT a_eViewport);
};
