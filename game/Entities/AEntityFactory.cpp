/*
 * Creates entities from named types, files each under the terrain cell it stands in and drives
 * their updates, detail levels and rendering. A tick re-files entities and sets their detail,
 * updates the always-tick list and then the loaded active cells, and last re-files those marked
 * stale on the way. Pair walks share one cursor and walks over the active list share another, and
 * removals step these past the leaving entity, so visitors may remove entities but must not start
 * a second walk of the same kind. Removing an entity leaves it in the spatial hash.
 */
#include "game/Entities/AEntityFactory.h"

#include <cfloat>
#include <cmath>

#include "engine/Physics/TPhysicsManager.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Varen/TClass.h"
#include "engine/Varen/TUtil.h"
#include "game/Cameras/ACamera.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityNeighbours.h"
#include "game/Entities/AEntitySystem.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APathfindingComponent.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace Varen;
using TerrainTypes::Cell;

// Until SetLODDistances is called the three distances are equal and the slope is zero.
TFLOAT AEntityFactory::sm_fLargeLODDistance = AEntityFactory::LOD_BASE_DISTANCE;
TFLOAT AEntityFactory::sm_fFarLODDistance = AEntityFactory::LOD_BASE_DISTANCE;
TFLOAT AEntityFactory::sm_fLODBaseDistance = AEntityFactory::LOD_BASE_DISTANCE;
TFLOAT AEntityFactory::sm_fLODSlope = 0.0f;

namespace {

// The entity list of a cell whose content is loaded, or null.
TerrainTypes::CellEntityList* LoadedCellList(Cell* a_pCell)
{
	// The list pointer can still be null for a loaded cell, so callers test the result and not the
	// flag.
	if (a_pCell == TNULL || !(a_pCell->m_uiFlags & TerrainTypes::CellRuntimeFlag_Loaded)) return TNULL;
	return a_pCell->m_pUnk38;
}

// Whether an entity at height a_fY keeps WORLD_HEIGHT_MARGIN from the physics world's lowest and
// highest heights (the physics layer's defaults while there is no physics world).
TBOOL IsHeightInsideWorld(TFLOAT a_fY)
{
	TFLOAT fLowest = -500.0f;
	TFLOAT fHighest = 500.0f;
	if (TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton()) {
		fLowest = pPhysics->GetWorldBounds().m_vWorldMin.y;
		fHighest = pPhysics->GetWorldBounds().m_vWorldMax.y;
	}
	// With the default heights of -500 and 500 and the margin of 25, heights from -475 to 475
	// count as inside, both ends included.
	return fLowest <= a_fY - AEntityFactory::WORLD_HEIGHT_MARGIN && fHighest >= a_fY + AEntityFactory::WORLD_HEIGHT_MARGIN;
}

// Replaces the level bits. A false a_bValid leaves FLAG_LODValid as it was and does not clear it;
// a caller that wants it gone, such as AddToUnlinked, clears it separately.
void SetLevelBits(ABaseEntity& a_rEntity, TUINT32 a_uiLevel, TBOOL a_bValid)
{
	TUINT32 uiFlags = a_rEntity.GetFlags() & ~ABaseEntity::FLAG_LODMask_Level;
	if (a_bValid) uiFlags |= ABaseEntity::FLAG_LODValid;
	a_rEntity.SetFlags(uiFlags | a_uiLevel);
}

// A character's motor forgets its ground and motion when its cell comes or goes.
void ResetGroundMotor(ABaseEntity& a_rEntity)
{
	APathfindingComponent* pPathfinding = a_rEntity.GetPathfindingComponent();
	if (pPathfinding != TNULL && pPathfinding->GetMotor() != TNULL) pPathfinding->GetMotor()->OnReset();
}

} // namespace

// Both cursors rest on a list's end node, never on null, so NextWalkedEntity gives null before the
// first StartEntityWalk and UnlinkPair can compare against the cursor at any time.
AEntityFactory::AEntityFactory()
    : m_itAlwaysTick(m_oAlwaysTickEntities.End().GetNode()), m_pEntityCursor(m_lEntities.End().GetNode()),
      m_uiRefilePass(0), m_EntityFlagsIndex(0), m_apViewportCameras(), m_iNumViewportCameras(0)
{
}

AEntityFactory::~AEntityFactory()
{
	// Entities hold a pointer to their EntityType, so they go before the types do.
	DestroyAllEntities();
	while (!m_oEntityTypes.IsEmpty()) delete m_oEntityTypes.Pop();
	while (!m_lRenderCallbacks.IsEmpty()) delete m_lRenderCallbacks.PopFront();
}

void AEntityFactory::CountEntity()
{
	TASSERT(m_EntityFlagsIndex < MAX_ENTITY_FLAGS);
	m_EntityFlagsIndex++;
}

// Looks the name up without regard to case and adds it on a miss. A type without data or class is
// kept too, with a null class: the warning comes once, and later requests fail without another
// lookup. It stays that way for the factory's life, so the entity data has to be loaded before the
// first request for a type.
AEntityFactory::EntityType* AEntityFactory::FindOrAddEntityType(const TCHAR* a_szName)
{
	for (TINT i = 0; i < m_oEntityTypes.Size(); i++) {
		EntityType* pType = m_oEntityTypes.At(i);
		if (pType->m_strName.CompareNoCase(a_szName) == 0) return pType;
	}
	if (m_oEntityTypes.IsFull()) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Entity type '%s' refused: %d types are known already", a_szName, MAX_ENTITY_TYPES);
		return TNULL;
	}
	const AEntityData* pData = AEntityData::GetSingleton();
	const AEntityData::TypeRecord* pRecord = pData != TNULL ? pData->FindTypeRecord(a_szName) : TNULL;
	if (pRecord == TNULL) TUtil::Log(TUtil::LOGLEVEL_WARNING, "Entity type '%s' has no entity data", a_szName);

	EntityType* pType = new EntityType{TNULL, TString8(a_szName), pRecord};
	if (pRecord != TNULL) pType->m_pClass = TClass::Find(pRecord->m_szClassName, &TGetClass(ABaseEntity));
	m_oEntityTypes.Push(pType);
	return pType;
}

ABaseEntity* AEntityFactory::CreateEntity(const TCHAR* a_szTypeName)
{
	TASSERT(a_szTypeName != TNULL);
	if (a_szTypeName == TNULL) return TNULL;
	TString8 strName(TYPE_FOLDER);
	strName.Concat(a_szTypeName);
	EntityType* pType = FindOrAddEntityType(strName);
	if (pType == TNULL || pType->m_pClass == TNULL) return TNULL;

	TObject* pObject = pType->m_pClass->CreateObject();
	ABaseEntity* pEntity = TObject::DynamicCast<ABaseEntity>(pObject);
	if (pEntity == TNULL) {
		// The class made an object that is no ABaseEntity; nothing else holds it, so it is deleted
		// here.
		if (pObject != TNULL) pObject->Delete();
		return TNULL;
	}
	pEntity->SetEntityType(pType);
	// The creation hooks run while the entity is in no list yet, so a MarkStale from inside them
	// does nothing. That loses nothing, as the new entity is filed as unlinked below and the next
	// cell pass tries to place it.
	pEntity->OnCreate();
	pEntity->OnPostCreate();
	m_lEntities.PushBack(pEntity);
	AddToUnlinked(*pEntity);
	if (AEntityHash* pHash = AEntityHash::GetSingleton()) pHash->Insert(*pEntity);
	return pEntity;
}

void AEntityFactory::AddEntity(ABaseEntity* a_pEntity)
{
	m_lEntities.PushBack(a_pEntity);
	AddToUnlinked(*a_pEntity);
}

void AEntityFactory::AddToUnlinked(ABaseEntity& a_rEntity)
{
	AEntityCellPair& rPair = a_rEntity.GetCellPair();
	TASSERT(!a_rEntity.GetCellPair().IsLinked());
	if (rPair.IsLinked()) UnlinkPair(rPair);
	rPair.m_pCell = TNULL;
	// The level bits go to low and the valid flag is then cleared, so that the next SetLevel calls
	// OnLODChanged even if the level it picks is low again.
	SetLevelBits(a_rEntity, ABaseEntity::FLAG_LowLOD, TFALSE);
	a_rEntity.SetFlags(a_rEntity.GetFlags() & ~ABaseEntity::FLAG_LODValid);
	m_oUnlinkedEntities.PushFront(&rPair);
}

// Pairs must leave their list through here and not by a bare Remove. The cursor may stand on this
// very pair, whichever list is being walked; for the last pair Next is the list's end, which
// finishes the walk.
void AEntityFactory::UnlinkPair(AEntityCellPair& a_rPair)
{
	if (m_itAlwaysTick == &a_rPair) m_itAlwaysTick = a_rPair.Next();
	a_rPair.Remove();
}

// Works for active and despawned entities alike; a despawned one normally has no linked pair, so
// the middle part is skipped. FLAG_InAlwaysTickList must be cleared with the unlinking, or
// UpdateEntityCell would later take the pair as still listed and not file it. The stale node goes
// too, since RefileStaleEntities would otherwise reach an entity that may be deleted by then.
void AEntityFactory::RemoveEntity(ABaseEntity* a_pEntity)
{
	if (m_pEntityCursor == a_pEntity) m_pEntityCursor = a_pEntity->Next();
	a_pEntity->Remove();

	AEntityCellPair& rPair = a_pEntity->GetCellPair();
	if (rPair.IsLinked()) {
		TASSERT(m_itAlwaysTick != TNULL);
		TUINT32 uiFlags = a_pEntity->GetFlags();
		SetLevelBits(*a_pEntity, ABaseEntity::FLAG_LowLOD, (uiFlags & ABaseEntity::FLAG_LODValid) != 0);
		UnlinkPair(rPair);
		rPair.m_pCell = TNULL;
		a_pEntity->SetFlags(a_pEntity->GetFlags() & ~ABaseEntity::FLAG_InAlwaysTickList);
	}
	if (rPair.m_oStaleNode.IsLinked()) rPair.m_oStaleNode.Remove();
}

void AEntityFactory::DespawnEntity(ABaseEntity* a_pEntity)
{
	RemoveEntity(a_pEntity);
	m_lDespawnedEntities.PushBack(a_pEntity);
}

void AEntityFactory::ResetAllEntities()
{
	while (!m_lDespawnedEntities.IsEmpty()) {
		ABaseEntity* pEntity = m_lDespawnedEntities.Front();
		RemoveEntity(pEntity);
		m_lEntities.PushBack(pEntity);
		AddToUnlinked(*pEntity);
	}
	// The walk goes through the cursor because OnReset may remove entities, the next one included.
	// It also restarts any walk over the active list that is under way.
	StartEntityWalk();
	while (ABaseEntity* pEntity = NextWalkedEntity()) pEntity->OnReset(TNULL);
}

void AEntityFactory::DestroyEntity(ABaseEntity* a_pEntity)
{
	RemoveEntity(a_pEntity);
	a_pEntity->OnDestroy();
	a_pEntity->Delete();
}

// Takes the front entity anew each time and keeps no iterator, so an OnDestroy that removes or
// destroys other entities does no harm to the loop.
void AEntityFactory::DestroyAllEntities()
{
	while (!m_lEntities.IsEmpty()) DestroyEntity(m_lEntities.Front());
	while (!m_lDespawnedEntities.IsEmpty()) DestroyEntity(m_lDespawnedEntities.Front());
	TASSERT(m_oUnlinkedEntities.IsEmpty());
}

void AEntityFactory::MarkStale(ABaseEntity* a_pEntity)
{
	AEntityStaleNode& rStale = a_pEntity->GetCellPair().m_oStaleNode;
	// An entity in no list is ignored, and one already marked keeps its place in the queue.
	if (a_pEntity->IsLinked() && !rStale.IsLinked()) m_lStaleEntities.PushBack(&rStale);
}

void AEntityFactory::StartEntityWalk()
{
	m_pEntityCursor = m_lEntities.Begin().GetNode();
}

ABaseEntity* AEntityFactory::NextWalkedEntity()
{
	// Entities appended during a walk are still reached, unless the last entity has already been
	// handed out: the cursor then rests on the end node, and new ones are inserted before it.
	if (m_pEntityCursor == m_lEntities.End().GetNode()) return TNULL;
	ABaseEntity* pEntity = static_cast<ABaseEntity*>(static_cast<T2DList<ABaseEntity>::Node*>(m_pEntityCursor));
	m_pEntityCursor = m_pEntityCursor->Next();
	return pEntity;
}

// The cursor moves on before the visitor runs, so the visited pair may be unlinked or filed
// elsewhere. Lists are filled at the front, so a pair filed into the walked list lands behind the
// cursor and is not met in this walk. A nested pair walk would overwrite the cursor and leave it
// on the always-tick list's end, so visitors must not start one.
template <class VISITOR>
void AEntityFactory::WalkPairs(PairList& a_rList, VISITOR a_fnVisit)
{
	T2GenericDList::Node* pEnd = a_rList.End().GetNode();
	m_itAlwaysTick = a_rList.Begin().GetNode();
	while (m_itAlwaysTick != pEnd) {
		AEntityCellPair* pPair = static_cast<AEntityCellPair*>(static_cast<PairList::Node*>(m_itAlwaysTick));
		m_itAlwaysTick = m_itAlwaysTick->Next();
		a_fnVisit(*pPair->m_pOwner);
	}
	m_itAlwaysTick = m_oAlwaysTickEntities.End().GetNode();
}

template <class VISITOR>
void AEntityFactory::WalkTickedPairs(VISITOR a_fnVisit)
{
	WalkPairs(m_oAlwaysTickEntities, a_fnVisit);
	AEntityNeighbours& rNeighbours = AEntityNeighbours::Get();
	for (TINT i = 0; i < rNeighbours.GetNumActiveCells(); i++) {
		if (TerrainTypes::CellEntityList* pList = LoadedCellList(rNeighbours.GetActiveCell(i))) WalkPairs(*pList, a_fnVisit);
	}
}

void AEntityFactory::Rehash(ABaseEntity& a_rEntity)
{
	// The transform flag stays set until Render clears it, so a moved entity is inserted again on
	// each tick up to then.
	if (!a_rEntity.IsFlagged(ABaseEntity::FLAG_Hashed) || !a_rEntity.IsFlagged(ABaseEntity::FLAG_TransformChanged)) return;
	if (AEntityHash* pHash = AEntityHash::GetSingleton()) pHash->Insert(a_rEntity);
}

// Cells and detail come first so that the updates run on current lists and levels. An entity that
// crosses a cell border in its OnUpdate stays in its old list until the last step; filed at once,
// it could turn up in a cell walked later and be updated twice. With a_bPickupsOnly other entities
// are neither updated nor rehashed, yet the cell and detail pass still covers them.
void AEntityFactory::Tick(TFLOAT a_fDeltaTime, TBOOL a_bPickupsOnly)
{
	UpdateCellsAndLOD();
	UpdatePlatformTicking(a_fDeltaTime);

	WalkPairs(m_oAlwaysTickEntities, [&](ABaseEntity& a_rEntity) {
		if (a_rEntity.IsFlagged(ABaseEntity::FLAG_DontTick)) {
			// An entity whose ticking was switched off may linger in this list only while it waits
			// to be re-filed.
			TASSERT(m_lStaleEntities.Exists(&a_rEntity.GetCellPair().m_oStaleNode));
			return;
		}
		if (a_bPickupsOnly && !a_rEntity.IsFlagged(ABaseEntity::FLAG_Pickup)) return;
		a_rEntity.OnUpdate(a_fDeltaTime);
		Rehash(a_rEntity);
	});

	AEntityNeighbours& rNeighbours = AEntityNeighbours::Get();
	for (TINT i = 0; i < rNeighbours.GetNumActiveCells(); i++) {
		TerrainTypes::CellEntityList* pList = LoadedCellList(rNeighbours.GetActiveCell(i));
		if (pList == TNULL) continue;
		WalkPairs(*pList, [&](ABaseEntity& a_rEntity) {
			if (a_bPickupsOnly && !a_rEntity.IsFlagged(ABaseEntity::FLAG_Pickup)) return;
			if (!a_rEntity.IsFlagged(ABaseEntity::FLAG_DontTick | ABaseEntity::FLAG_LowLOD)) a_rEntity.OnUpdate(a_fDeltaTime);
			// Runs even when OnUpdate was skipped, so an entity that something else moved still
			// gets its place in the hash refreshed.
			Rehash(a_rEntity);
		});
	}

	RefileStaleEntities();
}

void AEntityFactory::RefileStaleEntities()
{
	// An entity marked while the list is re-filed joins its end and is re-filed in the same pass,
	// but each entity at most once: one marked again after its re-filing (an out-of-bounds step
	// that switches its own ticking would do so every time) keeps its mark for the next pass.
	m_uiRefilePass++;
	// A separate list is needed because a node put back into m_lStaleEntities would be popped
	// again at once and the loop would never end. While a node waits here it counts as linked, so
	// MarkStale does not queue it twice and RemoveEntity can still take it out.
	T2DList<AEntityStaleNode> oNextPass;
	while (!m_lStaleEntities.IsEmpty()) {
		AEntityStaleNode* pNode = m_lStaleEntities.Front();
		pNode->Remove();
		if (pNode->m_uiRefilePass == m_uiRefilePass) {
			oNextPass.PushBack(pNode);
			continue;
		}
		pNode->m_uiRefilePass = m_uiRefilePass;
		UpdateEntityCell(*pNode->GetPair()->m_pOwner);
	}
	if (!oNextPass.IsEmpty()) m_lStaleEntities.Splice(m_lStaleEntities.End(), oNextPass);
}

// Unlinked and always-tick entities are looked up on each pass, while those in cells are looked up
// only if they moved or have no valid level. An unlinked entity that finds an active loaded cell
// is met again in that cell's walk, which is harmless. BeginBatch and EndBatch must stay paired,
// so no return may be added between them.
void AEntityFactory::UpdateCellsAndLOD()
{
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	if (pPhysics != TNULL) pPhysics->BeginBatch();
	GatherViewportCameras();

	auto fnRefile = [this](ABaseEntity& a_rEntity) {
		UpdateEntityCell(a_rEntity);
		UpdateEntityLOD(a_rEntity);
	};
	WalkPairs(m_oUnlinkedEntities, fnRefile);
	WalkPairs(m_oAlwaysTickEntities, fnRefile);
	AEntityNeighbours& rNeighbours = AEntityNeighbours::Get();
	for (TINT i = 0; i < rNeighbours.GetNumActiveCells(); i++) {
		TerrainTypes::CellEntityList* pList = LoadedCellList(rNeighbours.GetActiveCell(i));
		if (pList == TNULL) continue;
		WalkPairs(*pList, [this](ABaseEntity& a_rEntity) {
			if (!a_rEntity.IsFlagged(ABaseEntity::FLAG_LODValid) || a_rEntity.IsFlagged(ABaseEntity::FLAG_TransformChanged))
				UpdateEntityCell(a_rEntity);
			UpdateEntityLOD(a_rEntity);
		});
	}

	if (pPhysics != TNULL) pPhysics->EndBatch();
}

void AEntityFactory::UpdateEntityCell(ABaseEntity& a_rEntity)
{
	AEntityCellPair& rPair = a_rEntity.GetCellPair();
	if (rPair.m_oStaleNode.IsLinked()) rPair.m_oStaleNode.Remove();
	// An entity in no list must not stay filed: it is told of low detail and its pair is unlinked.
	if (!a_rEntity.IsLinked()) {
		if (rPair.IsLinked()) {
			a_rEntity.OnLODChanged(ABaseEntity::FLAG_LowLOD);
			SetLevelBits(a_rEntity, ABaseEntity::FLAG_LowLOD, a_rEntity.IsFlagged(ABaseEntity::FLAG_LODValid));
			UnlinkPair(rPair);
			rPair.m_pCell = TNULL;
		}
		return;
	}

	const TVector4& rvPosition = a_rEntity.GetPosition();
	Cell* pCell = AEntityNeighbours::Get().GetCellFromPos(rvPosition);
	// A cell whose entity list the terrain has not made yet holds no entities.
	if (pCell != TNULL && pCell->m_pUnk38.Get() == TNULL) pCell = TNULL;
	const TBOOL bInside = IsHeightInsideWorld(rvPosition.y);

	// Each branch files the pair before OnOutOfBounds, which may despawn or move the entity.
	if (a_rEntity.IsFlagged(ABaseEntity::FLAG_AlwaysTick)) {
		if (!a_rEntity.IsFlagged(ABaseEntity::FLAG_InAlwaysTickList)) {
			if (rPair.IsLinked()) UnlinkPair(rPair);
			m_oAlwaysTickEntities.PushFront(&rPair);
			a_rEntity.SetFlags(a_rEntity.GetFlags() | ABaseEntity::FLAG_InAlwaysTickList);
		}
		// The pair sits in the always-tick list and not in the cell's; the cell is noted because
		// UpdateEntityLOD reads it. Unlike for other entities, OnOutOfBounds is called here on
		// each re-filing while the entity is outside.
		rPair.m_pCell = pCell;
		if (pCell == TNULL || !bInside) a_rEntity.OnOutOfBounds();
		return;
	}
	// Nothing to do while the cell is unchanged, unless the pair still has to leave the
	// always-tick list. An unlinked entity outside all cells has null on both sides, so it is not
	// reported out of bounds again on each pass.
	if (pCell == rPair.m_pCell && !a_rEntity.IsFlagged(ABaseEntity::FLAG_InAlwaysTickList)) return;

	if (rPair.IsLinked()) {
		TASSERT_SITE(!rPair.m_pCell || rPair.m_pCell->m_pUnk38.Get() == TNULL || rPair.m_pCell->m_pUnk38->IsInList(&rPair) ||
		                 m_oAlwaysTickEntities.IsInList(&rPair),
		             "!a_rEntity.GetCellPair().m_pCell || TSTATICCAST( TerrainTypes::Cell, a_rEntity.GetCellPair().m_pCell "
		             ")->m_pUnk38->IsInList( &a_rEntity.GetCellPair() ) || m_oAlwaysTickEntities.IsInList( "
		             "&a_rEntity.GetCellPair() )",
		             "TASSERT");
		UnlinkPair(rPair);
		a_rEntity.SetFlags(a_rEntity.GetFlags() & ~ABaseEntity::FLAG_InAlwaysTickList);
	}
	rPair.m_pCell = pCell;
	if (pCell != TNULL) {
		pCell->m_pUnk38->PushFront(&rPair);
		if (!bInside) a_rEntity.OnOutOfBounds();
		return;
	}
	m_oUnlinkedEntities.PushFront(&rPair);
	a_rEntity.OnOutOfBounds();
}

// The large-distance flag wins over the radius. Below radius 2 the base distance applies and above
// 30 the far distance; between them it grows with the radius.
TFLOAT AEntityFactory::GetLODDistance(const ABaseEntity& a_rEntity)
{
	if (a_rEntity.IsFlagged(ABaseEntity::FLAG_UseLargeLODDistance)) return sm_fLargeLODDistance;
	const TFLOAT fRadius = a_rEntity.GetBoundingRadius();
	if (fRadius < LOD_SMALL_RADIUS) return sm_fLODBaseDistance;
	if (fRadius > LOD_LARGE_RADIUS) return sm_fFarLODDistance;
	return sm_fLODBaseDistance + (fRadius - LOD_SMALL_RADIUS) * sm_fLODSlope + (fRadius - LOD_SMALL_RADIUS);
}

void AEntityFactory::SetLevel(ABaseEntity& a_rEntity, TUINT32 a_uiLevel)
{
	if ((a_rEntity.GetFlags() & ABaseEntity::FLAG_LODMask_Level) == a_uiLevel &&
	    a_rEntity.IsFlagged(ABaseEntity::FLAG_LODValid))
		return;
	// The hook runs before the flags change, so it can still read the old level from the entity.
	// An unchanged valid level does not reach it.
	a_rEntity.OnLODChanged(a_uiLevel);
	SetLevelBits(a_rEntity, a_uiLevel, TTRUE);
}

void AEntityFactory::GatherViewportCameras()
{
	// Without a renderer or viewports the count stays zero. UpdateEntityLOD then finds no nearest
	// camera and puts entities at low detail, except those flagged always high.
	m_iNumViewportCameras = 0;
	ARenderer* pRenderer = ARenderer::GetSingleton();
	const AXYZViewportManager* pViewports = pRenderer != TNULL ? pRenderer->GetViewportManager() : TNULL;
	if (pViewports == TNULL) return;
	for (TINT i = 0; i < AXYZViewportManager::VIEWPORT_Count; i++) {
		// The camera the frame draws the viewport with, so that what is on screen is in detail.
		const ACamera* pCamera = pViewports->IsViewportActive(i) ? pRenderer->FindCamera(i) : TNULL;
		if (pCamera != TNULL) m_apViewportCameras[m_iNumViewportCameras++] = pCamera;
	}
}

// Low detail is for entities without a cell, in an unloaded cell or too far away; medium for those
// in range but out of view; high for those in view. FLAG_AlwaysHighLOD skips all the tests.
void AEntityFactory::UpdateEntityLOD(ABaseEntity& a_rEntity)
{
	if (!a_rEntity.IsLinked()) return;
	if (!a_rEntity.IsFlagged(ABaseEntity::FLAG_AlwaysHighLOD)) {
		TFLOAT fNearestSq = FLT_MAX;
		for (TINT i = 0; i < m_iNumViewportCameras; i++) {
			const TVector4& rvCamera = m_apViewportCameras[i]->GetMatrix().m_mTransform.GetTranslation();
			fNearestSq = std::fmin(fNearestSq, TVector4::DistanceSq(a_rEntity.GetPosition(), rvCamera));
		}
		const TFLOAT fDistance = GetLODDistance(a_rEntity);
		const Cell* pCell = a_rEntity.GetCellPair().m_pCell;
		const TBOOL bIgnoreCell = a_rEntity.IsFlagged(ABaseEntity::FLAG_IgnoreCellForLOD);
		const TBOOL bLoaded = pCell != TNULL && (pCell->m_uiFlags & TerrainTypes::CellRuntimeFlag_Loaded);
		// Squares are compared to spare a root: with a distance of 175 the limit is 30625, so a
		// camera 200 away, at 40000, leaves the entity low.
		if (pCell == TNULL || (!bLoaded && !bIgnoreCell) || fDistance * fDistance < fNearestSq) {
			const TUINT32 uiLevel = a_rEntity.GetFlags() & ABaseEntity::FLAG_LODMask_Level;
			TASSERT(uiLevel == ABaseEntity::FLAG_LowLOD || uiLevel == ABaseEntity::FLAG_MediumLOD ||
			        uiLevel == ABaseEntity::FLAG_HighLOD);
			// Leaving here when low detail is already in force means the pool owner below is
			// messaged on the change to low, not on each pass.
			if (uiLevel == ABaseEntity::FLAG_LowLOD && a_rEntity.IsFlagged(ABaseEntity::FLAG_LODValid)) return;
			SetLevel(a_rEntity, ABaseEntity::FLAG_LowLOD);
			if (!a_rEntity.IsPooled()) return;
			// The pool owner takes the entity back.
			if (ABaseEntity* pOwner = static_cast<ABaseEntity*>(a_rEntity.GetPoolOwner())) {
				AEntityIOPacket oPacket(AEntityIOPacket::MESSAGE_OUTOFRANGE, 0);
				pOwner->OnMessage(&a_rEntity, &oPacket);
			}
			// The owner may have taken the entity out of the lists while handling the message, so
			// nothing may touch it after this.
			return;
		}
		// In a held cell the entity keeps the level it has, whether or not it is in view.
		if (bLoaded && (pCell->m_uiFlags & TerrainTypes::CellRuntimeFlag_Held) && !bIgnoreCell) return;
		if (!IsEntityInView(a_rEntity, bIgnoreCell)) {
			SetLevel(a_rEntity, ABaseEntity::FLAG_MediumLOD);
			return;
		}
	}
	SetLevel(a_rEntity, ABaseEntity::FLAG_HighLOD);
}

TBOOL AEntityFactory::IsEntityInView(const ABaseEntity& a_rEntity, TBOOL a_bIgnoreCell) const
{
	// From low detail an entity climbs to high through medium, one step a pass.
	if (!a_bIgnoreCell && a_rEntity.IsFlagged(ABaseEntity::FLAG_LowLOD)) return TFALSE;
	const TVector4 vFoot = a_rEntity.GetFootPosition();
	const TSphere oSphere(TVector3(vFoot.x, vFoot.y, vFoot.z), a_rEntity.GetBoundingRadius());
	for (TINT i = 0; i < m_iNumViewportCameras; i++) {
		// A true result is taken as in view, despite the function's name. One camera is enough,
		// and with no cameras nothing is in view.
		if (TRenderContext::CullSphereToFrustum(oSphere, m_apViewportCameras[i]->GetFrustumPlanes())) return TTRUE;
	}
	return TFALSE;
}

void AEntityFactory::Render()
{
	WalkTickedPairs([](ABaseEntity& a_rEntity) {
		if (a_rEntity.IsFlagged(ABaseEntity::FLAG_HighLOD)) a_rEntity.OnRender();
		a_rEntity.SetFlags(a_rEntity.GetFlags() & ~ABaseEntity::FLAG_TransformChanged);
	});
}

// Duplicates are not refused: a pointer added twice is called twice per run and needs two
// removals. HasRenderCallback lets a caller check first.
void AEntityFactory::AddRenderCallback(void* a_pUserData, t_RenderCallback a_fnCallback)
{
	RenderCallback* pCallback = new RenderCallback;
	pCallback->m_pUserData = a_pUserData;
	pCallback->m_fnCallback = a_fnCallback;
	m_lRenderCallbacks.PushBack(pCallback);
}

void AEntityFactory::RemoveRenderCallback(void* a_pUserData)
{
	for (T2DList<RenderCallback>::Iterator it = m_lRenderCallbacks.Begin(); it != m_lRenderCallbacks.End(); ++it) {
		if (it->m_pUserData != a_pUserData) continue;
		RenderCallback* pCallback = it.Get();
		pCallback->Remove();
		delete pCallback;
		return;
	}
}

TBOOL AEntityFactory::HasRenderCallback(const void* a_pUserData) const
{
	for (T2DList<RenderCallback>::Iterator it = m_lRenderCallbacks.Begin(); it != m_lRenderCallbacks.End(); ++it)
		if (it->m_pUserData == a_pUserData) return TTRUE;
	return TFALSE;
}

void AEntityFactory::RunRenderCallbacks()
{
	// The iterator steps on from the entry after its call, so a callback must not remove its own
	// entry while it runs.
	for (T2DList<RenderCallback>::Iterator it = m_lRenderCallbacks.Begin(); it != m_lRenderCallbacks.End(); ++it)
		it->m_fnCallback(it->m_pUserData);
}

void AEntityFactory::OnCellLoaded(Cell* a_pCell)
{
	if (a_pCell == TNULL || a_pCell->m_pUnk38.Get() == TNULL) return;
	// UpdateEntityLOD reads the gathered cameras, so they are refreshed before the walk. An entity
	// at low detail rises to medium at most here, unless it ignores its cell or is always high; a
	// later pass can take it to high.
	GatherViewportCameras();
	WalkPairs(*a_pCell->m_pUnk38, [this](ABaseEntity& a_rEntity) {
		UpdateEntityLOD(a_rEntity);
		ResetGroundMotor(a_rEntity);
	});
}

void AEntityFactory::OnCellUnloaded(Cell* a_pCell)
{
	if (a_pCell == TNULL || a_pCell->m_pUnk38.Get() == TNULL) return;
	WalkPairs(*a_pCell->m_pUnk38, [](ABaseEntity& a_rEntity) {
		ResetGroundMotor(a_rEntity);
		const TBOOL bLowApplied = a_rEntity.IsFlagged(ABaseEntity::FLAG_LowLOD) && a_rEntity.IsFlagged(ABaseEntity::FLAG_LODValid);
		if (bLowApplied || a_rEntity.IsFlagged(ABaseEntity::FLAG_IgnoreCellForLOD)) return;
		// The cell still counts as loaded during this call, so UpdateEntityLOD would not lower the
		// entity for it; low detail is set directly. Entities already low, or whose detail ignores
		// the cell, were passed over above.
		a_rEntity.OnLODChanged(ABaseEntity::FLAG_LowLOD);
		SetLevelBits(a_rEntity, ABaseEntity::FLAG_LowLOD, TTRUE);
	});
}

// Enemies are requested first, since the records are made for the total accepted, and their models
// are loaded after that. Without a current region the total is zero. The enemy and civilian
// records are made even if there is no pool manager.
void AEntityFactory::CreateLevelPools()
{
	AEntityNeighbours& rNeighbours = AEntityNeighbours::Get();
	TINT32 iEnemies = 0;
	if (const TerrainTypes::Region* pRegion = rNeighbours.GetCurrentRegion()) {
		for (TINT32 i = 0; i < pRegion->enemyCount; i++) {
			const TerrainTypes::RegionEnemy& rEntry = pRegion->enemies.Get()[i];
			// Refused entries add nothing, so the total stays within what the pools hold.
			iEnemies += rNeighbours.CreateEnemies(rEntry.m_iEnemyType, rEntry.m_iCount);
		}
	}
	rNeighbours.CreateEnemyRecords(iEnemies);
	rNeighbours.LoadEnemyModels();

	APooledEntityManager* pPools = APooledEntityManager::GetSingleton();
	// Read before the extra records are added, so these do not enlarge the pool: 30 civilians ask
	// for 30 places, 80 for the maximum of 64.
	const TINT iCivilians = rNeighbours.GetCiviliansToPlace();
	if (iCivilians > 0 && pPools != TNULL)
		pPools->AddPoolSize(APooledEntityManager::POOL_Civilians, iCivilians < MAX_POOLED_CIVILIANS ? iCivilians : MAX_POOLED_CIVILIANS);
	rNeighbours.AddCiviliansToPlace(EXTRA_CIVILIAN_RECORDS);
	rNeighbours.CreateCivilianRecords();
	if (pPools == TNULL) return;
	// The minimum sizes have to be set before CreatePools runs.
	for (TINT iPool = APooledEntityManager::POOL_TimeBonus30; iPool <= APooledEntityManager::POOL_Life; iPool++)
		pPools->SetMinPoolSize(iPool, MIN_POOL_SIZE);
	pPools->CreatePools();
}

void AEntityFactory::FinishLevelPools()
{
	AEntityNeighbours::Get().FinishEnemies();
	if (APooledEntityManager* pPools = APooledEntityManager::GetSingleton()) pPools->OnLevelLoaded();
}

void AEntityFactory::ClearHashQueryStamps(TUINT32 a_uiStamp)
{
	// Despawned entities stay filed in the hash, so their stamps are cleared as well.
	for (T2DList<ABaseEntity>::Iterator it = m_lEntities.Begin(); it != m_lEntities.End(); ++it) it->SetQueryStamp(a_uiStamp);
	for (T2DList<ABaseEntity>::Iterator it = m_lDespawnedEntities.Begin(); it != m_lDespawnedEntities.End(); ++it)
		it->SetQueryStamp(a_uiStamp);
}

void AEntityFactory::SetLODDistances(TFLOAT a_fFarDistance, TFLOAT a_fLargeDistance)
{
	sm_fLargeLODDistance = a_fLargeDistance;
	sm_fFarLODDistance = a_fFarDistance;
	sm_fLODBaseDistance = LOD_BASE_DISTANCE;
	// The growth in distance per unit of radius over the 28 units from radius 2 to 30: a far
	// distance of 315 gives (315 - 175) / 28 = 5. Levels already set change at the next detail
	// pass.
	sm_fLODSlope = (a_fFarDistance - LOD_BASE_DISTANCE) / (LOD_LARGE_RADIUS - LOD_SMALL_RADIUS);
}
