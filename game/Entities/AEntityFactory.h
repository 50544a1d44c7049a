#pragma once
// Makes, owns, files, ticks and destroys the entities of the running level. Every entity is in
// the active or the despawned list; an active entity's cell pair is in the unlinked list, the
// always-tick list or the entity list of the terrain cell it stands in. Once a frame the tick
// re-files moved entities, works out each entity's level of detail from the viewport cameras,
// ticks those that must tick and refreshes their places in the spatial hash.
//
// Walks over the pair lists and the active list go through cursors that every removal steps past
// its entity, so an entity may despawn itself or another, or be re-filed, during its own call.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/TSingleton.h"
#include "engine/Varen/TString8.h"
#include "game/App/AStack.h"
#include "game/Entities/AEntityCellPair.h"
#include "game/Entities/AEntityData.h"
#include "game/Render/AXYZViewportManager.h"

namespace Varen {
class TClass;
}

namespace TerrainTypes {
struct Cell;
}

class ABaseEntity;
class ACamera;

class AEntityFactory : public Varen::TSingleton<AEntityFactory>
{
public:
	// Entities one factory counts as constructed (reported beyond, counting goes on).
	static constexpr TINT MAX_ENTITY_FLAGS = 2048;
	static constexpr TINT MAX_ENTITY_TYPES = 128;
	// Type names are looked up under this folder.
	static constexpr const TCHAR* TYPE_FOLDER = "data/entities/";
	// World units: the default detail distance, and the band between entity radii 2 and 30 over
	// which it grows with the slope.
	static constexpr TFLOAT LOD_BASE_DISTANCE = 175.0f;
	static constexpr TFLOAT LOD_SMALL_RADIUS = 2.0f;
	static constexpr TFLOAT LOD_LARGE_RADIUS = 30.0f;
	// An entity closer than this to the physics world's lowest or highest height is out of bounds.
	static constexpr TFLOAT WORLD_HEIGHT_MARGIN = 25.0f;
	// Pool sizes requested while the level loads: civilians at most, civilian records added, and
	// the least for each of pools 1 to 4.
	static constexpr TINT MAX_POOLED_CIVILIANS = 64;
	static constexpr TINT EXTRA_CIVILIAN_RECORDS = 50;
	static constexpr TINT MIN_POOL_SIZE = 8;

	// Everything known of an entity type once looked up. m_pClass is null when the type has no
	// entity data or its data names no entity class.
	struct EntityType
	{
		Varen::TClass* m_pClass;
		// TYPE_FOLDER and the name the caller gave.
		Varen::TString8 m_strName;
		const AEntityData::TypeRecord* m_pData;
	};

	typedef void (*t_RenderCallback)(void* a_pUserData);

	AEntityFactory();
	// Destroys every entity and entity type.
	~AEntityFactory();

	// A new entity of the type, created, listed, filed as unlinked and hashed; null when the type
	// has no entity data, names no concrete entity class, or would be the 129th type.
	ABaseEntity* CreateEntity(const TCHAR* a_szTypeName);
	// Lists an entity that is in no list (a pooled one) and files it as unlinked.
	void AddEntity(ABaseEntity* a_pEntity);
	// Takes the entity out of every list of the factory.
	void RemoveEntity(ABaseEntity* a_pEntity);
	void DespawnEntity(ABaseEntity* a_pEntity);
	// Level restart: despawned entities come back at the end of the active list, then every
	// active entity receives OnReset.
	void ResetAllEntities();
	void DestroyEntity(ABaseEntity* a_pEntity);
	void DestroyAllEntities();
	// The entity is re-filed at the end of the current or next tick.
	void MarkStale(ABaseEntity* a_pEntity);

	void Tick(TFLOAT a_fDeltaTime, TBOOL a_bPickupsOnly);
	// The cell and level-of-detail pass: the first step of the tick.
	void UpdateCellsAndLOD();
	// The render hooks of high-detail entities; clears every walked entity's transform flag.
	void Render();

	void AddRenderCallback(void* a_pUserData, t_RenderCallback a_fnCallback);
	// Removes the first callback registered with the pointer, if any.
	void RemoveRenderCallback(void* a_pUserData);
	TBOOL HasRenderCallback(const void* a_pUserData) const;
	void RunRenderCallbacks();

	// The terrain's calls after a cell has loaded and before a loaded cell unloads.
	void OnCellLoaded(TerrainTypes::Cell* a_pCell);
	void OnCellUnloaded(TerrainTypes::Cell* a_pCell);

	// The entity loader's preparation of the level's enemies and pools, and its completion.
	void CreateLevelPools();
	void FinishLevelPools();

	void ClearHashQueryStamps(TUINT32 a_uiStamp);
	static void SetLODDistances(TFLOAT a_fFarDistance, TFLOAT a_fLargeDistance);
	// The distance within which a viewport camera brings the entity above low detail.
	static TFLOAT GetLODDistance(const ABaseEntity& a_rEntity);

	// A walk over the active list that survives removals: the next entity, or null at the end.
	void StartEntityWalk();
	ABaseEntity* NextWalkedEntity();

	const Varen::T2DList<ABaseEntity>& GetEntities() const { return m_lEntities; }
	const Varen::T2DList<ABaseEntity>& GetDespawnedEntities() const { return m_lDespawnedEntities; }
	const Varen::T2DList<AEntityCellPair>& GetUnlinkedEntities() const { return m_oUnlinkedEntities; }
	const Varen::T2DList<AEntityCellPair>& GetAlwaysTickEntities() const { return m_oAlwaysTickEntities; }
	TINT GetNumEntityTypes() const { return m_oEntityTypes.Size(); }
	TINT GetEntityFlagsIndex() const { return m_EntityFlagsIndex; }
	// The constructor of every entity counts itself here.
	void CountEntity();

private:
	struct RenderCallback : public Varen::T2DList<RenderCallback>::Node
	{
		void* m_pUserData;
		t_RenderCallback m_fnCallback;
	};

	typedef Varen::T2DList<AEntityCellPair> PairList;

	EntityType* FindOrAddEntityType(const TCHAR* a_szName);
	void AddToUnlinked(ABaseEntity& a_rEntity);
	// Unlinks a pair from its list, stepping the walk cursor past it first.
	void UnlinkPair(AEntityCellPair& a_rPair);
	void UpdateEntityCell(ABaseEntity& a_rEntity);
	// The tick's last step: the entities marked stale re-filed, each at most once a pass.
	void RefileStaleEntities();
	// The cameras of the active viewports, from viewport 0 up, taken before each detail pass.
	void GatherViewportCameras();
	void UpdateEntityLOD(ABaseEntity& a_rEntity);
	TBOOL IsEntityInView(const ABaseEntity& a_rEntity, TBOOL a_bIgnoreCell) const;
	void SetLevel(ABaseEntity& a_rEntity, TUINT32 a_uiLevel);
	void Rehash(ABaseEntity& a_rEntity);
	// Calls the visitor for each pair of the list, stepping past each before its call.
	template <class VISITOR>
	void WalkPairs(PairList& a_rList, VISITOR a_fnVisit);
	// Calls the visitor for each pair of the always-tick list, then of each loaded active cell.
	template <class VISITOR>
	void WalkTickedPairs(VISITOR a_fnVisit);

	static TFLOAT sm_fLargeLODDistance;
	static TFLOAT sm_fFarLODDistance;
	static TFLOAT sm_fLODBaseDistance;
	static TFLOAT sm_fLODSlope;

	Varen::T2DList<ABaseEntity> m_lDespawnedEntities;
	Varen::T2DList<ABaseEntity> m_lEntities;
	AStack<EntityType*, MAX_ENTITY_TYPES> m_oEntityTypes;
	PairList m_oUnlinkedEntities;
	PairList m_oAlwaysTickEntities;
	// The pair walks' cursor; at rest on the always-tick list's end.
	Varen::T2GenericDList::Node* m_itAlwaysTick;
	Varen::T2GenericDList::Node* m_pEntityCursor;
	Varen::T2DList<AEntityStaleNode> m_lStaleEntities;
	// Counts the tick's re-filing passes; a stale node stamped with the current one was re-filed in it.
	TUINT32 m_uiRefilePass;
	Varen::T2DList<RenderCallback> m_lRenderCallbacks;
	TINT m_EntityFlagsIndex;
	const ACamera* m_apViewportCameras[AXYZViewportManager::VIEWPORT_Count];
	TINT m_iNumViewportCameras;
};
