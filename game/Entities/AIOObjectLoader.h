#pragma once
// Brings a level's IO entities in. The level folder's optional "IOObjects.vrb" lists them as
// object records; the templates they name come from the optional "Data/IO/IOTemplates.vrb".
// The entity stage creates one IO entity per record, in record order, with
// InitFromObjectRecord and then OnCreate, and adds it to the entity factory, whose level-loaded
// walk gives it OnLevelLoaded. Without the objects file a level has no IO entities. The loader
// keeps both containers (the entities point into them) until the level's entities go.

#include "engine/Core/TTypes.h"
#include "engine/File/TVRB.h"
#include "engine/Varen/TSingleton.h"

class AIOTemplateManager;

class AIOObjectLoader : public Varen::TSingleton<AIOObjectLoader>
{
public:
	static constexpr const TCHAR* TEMPLATES_FILE = "Data/IO/IOTemplates.vrb";
	static constexpr const TCHAR* OBJECTS_FILE = "IOObjects.vrb";
	static constexpr TINT PATH_SIZE = 256;

	AIOObjectLoader();
	~AIOObjectLoader();

	AIOObjectLoader(const AIOObjectLoader&) = delete;
	AIOObjectLoader& operator=(const AIOObjectLoader&) = delete;

	// The current level's IO entities; a loader of an earlier level is replaced. Returns the
	// number of entities created.
	static TINT CreateForLevel();
	// The loader goes; the level's entities must have gone first.
	static void Release();

	// The objects file of a_szLevelFolder ("data/<folder>/IOObjects.vrb"), the templates when a
	// record names one, then the entities. A missing objects file creates nothing (one line); a
	// refused list creates nothing. Returns the number of entities created.
	TINT CreateObjects(const TCHAR* a_szLevelFolder);

private:
	// Into the template manager, made here when there is none.
	void LoadTemplates();

	// Owned when made here.
	AIOTemplateManager* m_pTemplates;
	Varen::TVRB m_oObjects;
};
