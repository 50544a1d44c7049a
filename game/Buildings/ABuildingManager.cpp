/*
 * Keeps the level's buildings and landmarks, gives the busy ones their frame and turns painted
 * buildings into finished city blocks. Init allocates the arrays and pools, AddBuilding registers
 * buildings as they appear, and LoadPaintableBlocks then ties them to blocks, so the terrain's
 * model instances must exist by then. A painted building comes back through
 * OnBlockBuildingPainted, which either queues the other members of a chain for Update to paint in
 * turn, or checks the block for completion and new colours. Chain and update records move between
 * a free and an active list instead of being allocated during play. Removed buildings leave null
 * slots, which the loops over the arrays skip.
 */
#include "game/Buildings/ABuildingManager.h"

#include <algorithm>
#include <cfloat>

#include "engine/Core/TDebug.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Math/TRandom.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TUtil.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/App/ARandom.h"
#include "game/Buildings/AGrassInstance.h"
#include "game/Buildings/ALandmarkInstance.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Buildings/ATextureSwapInstance.h"
#include "game/Buildings/AToggleVisInstance.h"
#include "game/Buildings/ATreeInstance.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/ParticleSystem/AParticleEffectHelper.h"
#include "game/Terrain2/ATerrain2.h"
#include "game/Terrain2/TerrainTypes.h"

using Varen::TUtil;
using Varen::TVector4;

namespace {

// Civilians per step of GetSpawnerCapacity: a capacity of 1, 2 or 3 gives 8, 16 or 24.
constexpr TINT CIVILIANS_PER_CAPACITY = 8;
// The colours a completed block counts, in slot order; the civilians take the rarest.
constexpr TINT COLOUR_SLOTS[7] = {1, 2, 4, 6, 5, 3, 7};

// The w parts are ignored. Squares are enough to find the nearest and to compare with a squared
// radius, and they save the root.
TFLOAT DistanceSq(const TVector4& a_rvA, const TVector4& a_rvB)
{
	const TVector4 vD = a_rvA - a_rvB;
	return vD.x * vD.x + vD.y * vD.y + vD.z * vD.z;
}

constexpr const TCHAR* BLOCK_EFFECT = "Plom_Block_Graphic";

TVector4 BoundsCentre(const TerrainTypes::Instance* a_pInstance)
{
	const TerrainTypes::InstanceBounds* pBounds = a_pInstance->bounds.Get();
	// Without bounds the origin stands in, so callers get a usable point and need no null test.
	if (pBounds == TNULL || pBounds->centre.Get() == TNULL) return TVector4(0, 0, 0, 1);
	const TFLOAT* pf = pBounds->centre.Get();
	return TVector4(pf[0], pf[1], pf[2], 1.0f);
}

// The civilian spawner an id of a block names, or null.
ABaseEntity* FindSpawner(TINT a_iId)
{
	// An id out of range, an id without an entity and an entity of another kind all give null, and
	// callers skip such an entry.
	ABaseEntity* pEntity = ABuildingManager::FindEntity(a_iId);
	return (pEntity != TNULL && APaintNeighbours::Get().IsCivSpawner(pEntity)) ? pEntity : TNULL;
}

void SendEntityMessage(ABaseEntity* a_pEntity, TINT a_iMessage)
{
	// The packet lives on the stack and is gone once OnMessage has returned.
	AEntityIOPacket oPacket(a_iMessage, 0);
	a_pEntity->OnMessage(TNULL, &oPacket);
}

} // namespace

ABuildingManager::ABuildingManager()
    : m_iMaxBuildings(0), m_iMaxLandmarks(0), m_iNumBuildings(0), m_iNumLandmarks(0), m_apBuildings(TNULL),
      m_apLandmarks(TNULL), m_aUpdateInstances(TNULL), m_apPaintableBlocks(TNULL), m_pBlockEffectTemplate(TNULL),
      m_pBlockParticleEffects(TNULL), m_iNumBlockParticleEffects(0),
      m_szBlockMessage{}, m_bPulseAll(TFALSE), m_bLandmarkCamera(TFALSE)
{
}

ABuildingManager::~ABuildingManager()
{
	// The buildings must have left the list by now: their nodes are linked into
	// m_oActiveInstances, which goes away with the manager.
	TASSERT(TTRUE == m_oActiveInstances.IsEmpty());
	Deinit();
}

// ---- Life cycle ----------------------------------------------------------------------------

void ABuildingManager::Init(TINT a_iMaxBuildings, TINT a_iMaxLandmarks)
{
	// Releases what an earlier Init allocated, so a second call does not leak the arrays.
	Deinit();
	m_iMaxBuildings = std::max(a_iMaxBuildings, 0);
	m_iMaxLandmarks = std::max(a_iMaxLandmarks, 0);
	m_iNumBuildings = 0;
	m_iNumLandmarks = 0;
	// The trailing () sets the slots to null. The extra slot gives a maximum of 0 a real array as
	// well; it stays empty, because AddBuilding stops at the maximum.
	m_apBuildings = new ABuildingInstance*[m_iMaxBuildings + 1]();
	m_apLandmarks = new ABuildingInstance*[m_iMaxLandmarks + 1]();
	ALandmarkInstance::LoadEffects();
	ATreeInstance::InitEffects();
	// Allocated before ResetPools, which links each of these records into the free list.
	m_aUpdateInstances = new UpdateInstance[MAX_UPDATE_INSTANCES];
	ResetPools();
}

void ABuildingManager::Deinit()
{
	ATreeInstance::DeinitEffects();
	// The lists are linked through the records themselves, so they are emptied before the array
	// that holds the records is deleted.
	m_oActiveUpdateInstances.RemoveAll();
	m_FreeUpdateInstanceList.RemoveAll();
	delete[] m_aUpdateInstances;
	m_aUpdateInstances = TNULL;
	m_oActiveInstances.RemoveAll();
	m_oActiveJellyInstances.RemoveAll();
	m_oFreeJellyInstances.RemoveAll();
	delete[] m_apBuildings;
	delete[] m_apLandmarks;
	m_apBuildings = TNULL;
	m_apLandmarks = TNULL;
	m_iMaxBuildings = m_iMaxLandmarks = m_iNumBuildings = m_iNumLandmarks = 0;
	// Only forgotten, not deleted: the blocks lie inside the level data file, and the manager just
	// points at them.
	m_apPaintableBlocks = TNULL;
	DestroyBlockEffects();
}

void ABuildingManager::ResetPools()
{
	// Both lists are emptied before the free one is refilled, since a record can be linked into
	// only one list at a time. Whatever was pending is dropped.
	m_oActiveJellyInstances.RemoveAll();
	m_oFreeJellyInstances.RemoveAll();
	for (JellyInstance& rRecord : m_aJellyInstances) m_oFreeJellyInstances.PushBack(&rRecord);
	m_oActiveUpdateInstances.RemoveAll();
	m_FreeUpdateInstanceList.RemoveAll();
	// The chain records above are members and exist from the start; the update records exist only
	// between Init and Deinit.
	if (m_aUpdateInstances == TNULL) return;
	for (TINT i = 0; i < MAX_UPDATE_INSTANCES; i++) m_FreeUpdateInstanceList.PushBack(&m_aUpdateInstances[i]);
}

void ABuildingManager::ResetAll()
{
	for (TINT i = 0; i < m_iNumBuildings; i++)
		if (m_apBuildings[i] != TNULL) m_apBuildings[i]->Reset();
	for (TINT i = 0; i < m_iNumLandmarks; i++)
		if (m_apLandmarks[i] != TNULL) m_apLandmarks[i]->Reset();
	// Clears the blocks along with their buildings, so that they can be completed and paid again.
	// ResetPools then drops waiting chain paints, which would otherwise colour buildings that were
	// just reset.
	ClearBlockCompletion();
	ResetPools();
	m_bLandmarkCamera = TFALSE;
}

// ---- Registry ------------------------------------------------------------------------------

void ABuildingManager::AddBuilding(ABuildingInstance* a_pBuilding)
{
	const TerrainTypes::Instance* pInstance = a_pBuilding->GetTerrainInstance();
	// Landmarks have their own array; other types, and a building without a terrain instance, go
	// among the buildings. When the array is full the building is neither registered nor
	// activated.
	if (pInstance != TNULL && pInstance->GetType() == TerrainTypes::InstanceType_Landmark) {
		TASSERT(m_iNumLandmarks < m_iMaxLandmarks);
		if (m_iNumLandmarks >= m_iMaxLandmarks) return;
		m_apLandmarks[m_iNumLandmarks++] = a_pBuilding;
	}
	else {
		TASSERT(m_iNumBuildings < m_iMaxBuildings);
		if (m_iNumBuildings >= m_iMaxBuildings) return;
		m_apBuildings[m_iNumBuildings++] = a_pBuilding;
	}
	// Linked at once, so that a new building gets at least one Update; it leaves the list there if
	// nothing keeps it active.
	if (!a_pBuilding->m_oNode.IsLinked()) m_oActiveInstances.PushBack(&a_pBuilding->m_oNode);
}

// After Deinit both counts are 0, so the search covers nothing and a building destroyed that late
// changes nothing here.
void ABuildingManager::RemoveBuilding(ABuildingInstance* a_pBuilding)
{
	TASSERT(!a_pBuilding->m_oNode.IsLinked());
	const TerrainTypes::Instance* pInstance = a_pBuilding->GetTerrainInstance();
	if (pInstance == TNULL) return;
	if (pInstance->GetType() == TerrainTypes::InstanceType_Landmark) {
		ABuildingInstance** ppEnd = m_apLandmarks + m_iNumLandmarks;
		ABuildingInstance** ppFound = std::find(m_apLandmarks, ppEnd, a_pBuilding);
		// The slot is emptied, not closed up, so the indices of the other entries stay as they
		// are. The count does not fall, and AddBuilding does not fill the gap.
		if (ppFound != ppEnd) *ppFound = TNULL;
		return;
	}
	ABuildingInstance** ppEnd = m_apBuildings + m_iNumBuildings;
	ABuildingInstance** ppFound = std::find(m_apBuildings, ppEnd, a_pBuilding);
	if (ppFound != ppEnd) *ppFound = TNULL;
}

void ABuildingManager::ActivateInstance(ABuildingInstance* a_pBuilding)
{
	// A linked node is left alone, so repeated calls add it only once. During the building's own
	// Update the node is still linked; there only Flags_KeepActive holds it for the next frame.
	if (!a_pBuilding->m_oNode.IsLinked()) m_oActiveInstances.PushBack(&a_pBuilding->m_oNode);
}

TBOOL ABuildingManager::IsActive(const ABuildingInstance* a_pBuilding) const
{
	return a_pBuilding->m_oNode.IsLinked();
}

TINT ABuildingManager::GetNumActive() const
{
	return m_oActiveInstances.Size();
}

TBOOL ABuildingManager::AddUpdateInstance(TerrainTypes::Instance* a_pInstance)
{
	TASSERT(!m_FreeUpdateInstanceList.IsEmpty());
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	if (m_FreeUpdateInstanceList.IsEmpty() || pTerrain == TNULL || pTerrain->GetInstances() == TNULL) return TFALSE;
	// The record keeps the instance's index, found by the pointer's distance from the start of the
	// terrain's array. The field is 16 bits wide, so a larger index is refused, as is a pointer
	// outside the array. No record leaves the pool until these tests have passed.
	const TINTPTR iIndex = a_pInstance - pTerrain->GetInstances();
	TASSERT(iIndex >= 0 && iIndex < pTerrain->GetNumInstances() && iIndex <= TINT16_MAX);
	if (iIndex < 0 || iIndex >= pTerrain->GetNumInstances() || iIndex > TINT16_MAX) return TFALSE;
	UpdateInstance* pRecord = m_FreeUpdateInstanceList.PopFront();
	pRecord->m_fTime = 0.0f;
	pRecord->m_iInstance = TINT16(iIndex);
	m_oActiveUpdateInstances.PushBack(pRecord);
	return TTRUE;
}

ABuildingInstance* ABuildingManager::GetBuilding(TINT a_iIndex) const
{
	TASSERT(a_iIndex < m_iNumBuildings);
	// Null is possible for an index in range too, once that building has been removed.
	return (a_iIndex >= 0 && a_iIndex < m_iNumBuildings) ? m_apBuildings[a_iIndex] : TNULL;
}

ABuildingInstance* ABuildingManager::GetLandmark(TINT a_iIndex) const
{
	TASSERT(a_iIndex < m_iNumLandmarks);
	return (a_iIndex >= 0 && a_iIndex < m_iNumLandmarks) ? m_apLandmarks[a_iIndex] : TNULL;
}

ABuildingInstance* ABuildingManager::GetInstanceBuilding(TINT a_iInstance) const
{
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	TerrainTypes::Instance* pInstance = pTerrain != TNULL ? pTerrain->GetTerrainInstance(a_iInstance) : TNULL;
	return pInstance != TNULL ? AsBuilding(pInstance) : TNULL;
}

ABuildingInstance* ABuildingManager::AsBuilding(const TerrainTypes::Instance* a_pInstance)
{
	// The cast is checked at run time: an instance drawn by another kind of model instance gives
	// null, as does one without any.
	return dynamic_cast<ABuildingInstance*>(static_cast<AModelInstance2*>(a_pInstance->modelInstance.Get()));
}

ABuildingInstance* ABuildingManager::GetLandmarkByInstance(TerrainTypes::Instance* a_pInstance)
{
	ABuildingInstance* pBuilding = AsBuilding(a_pInstance);
	if (pBuilding == TNULL || pBuilding->GetTerrainInstance() == TNULL) return TNULL;
	// The type is read through the building's own terrain instance. Anything but a landmark
	// asserts and gives null.
	const TBOOL bLandmark = (pBuilding->GetTerrainInstance()->m_uiFlags & 7) == TerrainTypes::InstanceType_Landmark;
	TASSERT(bLandmark);
	return bLandmark ? pBuilding : TNULL;
}

// ---- Frame ---------------------------------------------------------------------------------

void ABuildingManager::Update(TFLOAT a_fDeltaTime)
{
	for (auto it = m_oActiveInstances.Begin(); it != m_oActiveInstances.End();) {
		ABuildingInstance::ActiveNode* pNode = it.Get();
		// Steps on before the building runs, because taking the current node out would break the
		// walk.
		++it;
		ABuildingInstance* pBuilding = pNode->GetBuilding();
		// Cleared first, so that each Update has to ask anew for another frame. A building that
		// does not ask leaves the list right after it.
		pBuilding->m_uiFlags &= ~ABuildingInstance::Flags_KeepActive;
		pBuilding->Update(a_fDeltaTime);
		if (!(pBuilding->m_uiFlags & ABuildingInstance::Flags_KeepActive)) pNode->Remove();
	}

	if (!m_oActiveJellyInstances.IsEmpty()) {
		// Only the front record counts down, so the members of a chain turn one after another
		// instead of together. With three waiting, the third starts its delay when the second has
		// been painted.
		JellyInstance* pRecord = m_oActiveJellyInstances.Begin().Get();
		if (!pRecord->m_bDone) {
			if (pRecord->m_fDelay > 0.0f) {
				pRecord->m_fDelay -= a_fDeltaTime;
			}
			else {
				ABuildingInstance* pBuilding = pRecord->m_pBuilding;
				APaintNeighbours::Get().ScoreBuildingPaint(pBuilding, 0, pBuilding->GetInstancePosition(), 0, TTRUE);
				pRecord->m_bDone = TTRUE;
				// The record goes back to the pool before the paint, because SetPaintColour can
				// fire links that cancel other records in these same lists. Its fields can still
				// be read for the call, as nothing has taken it again yet.
				m_oActiveJellyInstances.PopFront();
				m_oFreeJellyInstances.PushBack(pRecord);
				pBuilding->SetPaintColour(TUINT8(pRecord->m_iColour), pRecord->m_iPlayer, TTRUE, TTRUE);
			}
		}
	}

	ATerrain2* pTerrain = ATerrain2::GetInstance();
	for (auto it = m_oActiveUpdateInstances.Begin(); it != m_oActiveUpdateInstances.End();) {
		UpdateInstance* pRecord = it.Get();
		++it;
		// Advanced before Tick, so the first call sees one frame's time and not 0.
		pRecord->m_fTime += a_fDeltaTime;
		TerrainTypes::Instance* pInstance = pTerrain != TNULL ? pTerrain->GetTerrainInstance(pRecord->m_iInstance) : TNULL;
		TBOOL bFinished = TFALSE;
		switch (pInstance != TNULL ? pInstance->GetType() : 0) {
		case TerrainTypes::InstanceType_Tree:
			bFinished = ATreeInstance::Tick(pInstance, a_fDeltaTime, pRecord->m_fTime);
			break;
		case TerrainTypes::InstanceType_ToggleVis:
			bFinished = AToggleVisInstance::Tick(pInstance, a_fDeltaTime, pRecord->m_fTime);
			break;
		default:
			TASSERT(TFALSE && "m_aTickFns[pInstance->GetType()]");
			// A record of another kind would never finish; it goes back to the pool.
			bFinished = TTRUE;
			break;
		}
		if (bFinished) {
			// The iterator has already moved on, so the record can change lists here without
			// disturbing the walk.
			pRecord->Remove();
			m_FreeUpdateInstanceList.PushBack(pRecord);
		}
	}
}

// ---- Dispatch ------------------------------------------------------------------------------

void ABuildingManager::OnInstanceContact(TerrainTypes::Instance* a_pInstance, ABaseEntity* a_pEntity,
                                         const TVector4& a_rvPosition)
{
	// The type picks the hook. Grass has no case here and ignores a touch, although it does react
	// in TriggerInstance.
	switch (a_pInstance->GetType()) {
	case TerrainTypes::InstanceType_Building:
		ABuildingInstance::OnInstanceContact(a_pInstance, a_pEntity, a_rvPosition);
		break;
	case TerrainTypes::InstanceType_Landmark:
		ALandmarkInstance::OnInstanceContact(a_pInstance, a_pEntity, a_rvPosition);
		break;
	case TerrainTypes::InstanceType_Tree:
		ATreeInstance::OnContact(a_pInstance, a_pEntity, a_rvPosition);
		break;
	case TerrainTypes::InstanceType_TextureSwap:
		ATextureSwapInstance::OnInstanceContact(a_pInstance, a_pEntity, a_rvPosition);
		break;
	case TerrainTypes::InstanceType_ToggleVis:
		AToggleVisInstance::OnInstanceContact(a_pInstance, a_pEntity, a_rvPosition);
		break;
	default: break;
	}
}

void ABuildingManager::OnInstanceHit(TerrainTypes::Instance* a_pInstance, ABaseEntity* a_pPlom, const TVector4& a_rvHit)
{
	OnInstanceContact(a_pInstance, a_pPlom, a_rvHit);
}

void ABuildingManager::TriggerInstance(TerrainTypes::Instance* a_pInstance, ABaseEntity* a_pPlom)
{
	APaintNeighbours& rN = APaintNeighbours::Get();
	// The hooks give points and colours in the name of a hero, so the hero of player 0 stands in
	// for a missing one or for an entity of another kind.
	if (a_pPlom == TNULL || !rN.IsHero(a_pPlom)) a_pPlom = rN.GetPlayerHero(0);
	// The hooks need a hero; without any the trigger is dropped.
	if (a_pPlom == TNULL) return;
	switch (a_pInstance->GetType()) {
	case TerrainTypes::InstanceType_Building: ABuildingInstance::OnInstanceTrigger(a_pInstance, a_pPlom); break;
	case TerrainTypes::InstanceType_Landmark: ALandmarkInstance::OnInstanceTrigger(a_pInstance, a_pPlom); break;
	case TerrainTypes::InstanceType_Tree:
		ATreeInstance::Trigger(a_pInstance, a_pPlom);
		break;
	case TerrainTypes::InstanceType_Grass: AGrassInstance::OnInstanceTrigger(a_pInstance, a_pPlom); break;
	case TerrainTypes::InstanceType_TextureSwap:
		ATextureSwapInstance::OnInstanceTrigger(a_pInstance, a_pPlom);
		break;
	case TerrainTypes::InstanceType_ToggleVis:
		AToggleVisInstance::OnInstanceTrigger(a_pInstance, a_pPlom);
		break;
	default: break;
	}
}

void ABuildingManager::FireInstanceLinks(TerrainTypes::Instance* a_pInstance, TINT a_iMessage)
{
	APaintNeighbours& rN = APaintNeighbours::Get();
	ABaseEntity* pHero = rN.GetCurrentPlayerHero();
	const ABuildingInstance* pBuilding =
	    a_pInstance->GetType() == TerrainTypes::InstanceType_Building ? AsBuilding(a_pInstance) : TNULL;
	// An owned building triggers in the name of its owner and not of the current player.
	if (pBuilding != TNULL && pBuilding->GetMultiplayerOwner() >= 0)
		pHero = rN.GetPlayerHero(pBuilding->GetMultiplayerOwner());
	const TerrainTypes::InstanceLinks* pLinks = a_pInstance->links.Get();
	if (pLinks == TNULL) return;
	// A linked building that takes its first colour fires its own links, so this can come back
	// into the same function. Entities get their message after the linked instances have been
	// triggered.
	if (pLinks->instances.Get() != TNULL) {
		for (TINT i = 0; i < pLinks->instanceCount; i++) {
			TerrainTypes::Instance* pLinked = pLinks->instances.Get()[i].Get();
			if (pLinked != TNULL) TriggerInstance(pLinked, pHero);
		}
	}
	if (pLinks->entities.Get() != TNULL) {
		for (TINT i = 0; i < pLinks->entityCount; i++) {
			if (ABaseEntity* pEntity = FindEntity(pLinks->entities.Get()[i])) SendEntityMessage(pEntity, a_iMessage);
		}
	}
}

void ABuildingManager::OnEntitiesLoaded()
{
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	for (TINT i = 0; pTerrain != TNULL && i < pTerrain->GetNumInstances(); i++) {
		TerrainTypes::Instance* pInstance = pTerrain->GetTerrainInstance(i);
		if (pInstance->GetType() == TerrainTypes::InstanceType_Landmark) ALandmarkInstance::OnEntitiesLoaded(pInstance);
	}
}

ABaseEntity* ABuildingManager::FindEntity(TINT a_iId)
{
	// Ids arrive straight from links and blocks; a negative or too large one gives null before the
	// lookup is tried.
	return (a_iId >= 0 && a_iId < ABaseEntity::ENTITY_HASH_SIZE) ? ABaseEntity::FindIDEntity(a_iId) : TNULL;
}

// ---- Blocks: loading -----------------------------------------------------------------------

void ABuildingManager::LoadPaintableBlocks(const Varen::TVRB* a_pVRB)
{
	TASSERT(m_apPaintableBlocks == TNULL);
	TASSERT(m_iNumBlockParticleEffects == 0);
	if (m_apPaintableBlocks != TNULL) return;
	// Without a file from the caller, the block data of the current level is used.
	if (a_pVRB == TNULL) {
		ACurrentLevelInformation* pLevel = ACurrentLevelInformation::GetSingleton();
		a_pVRB = pLevel != TNULL ? pLevel->GetDataBlock(ACurrentLevelInformation::DATABLOCK_PaintableBlockData) : TNULL;
	}
	PaintableBlockHeader* pHeader =
	    a_pVRB != TNULL ? static_cast<PaintableBlockHeader*>(a_pVRB->GetSymbol(BLOCKS_SYMBOL)) : TNULL;
	if (pHeader == TNULL) return;
	// The header's fields are read only after the header itself is known to lie inside the file,
	// and the array is tested against its count before a block is touched.
	if (!Varen::TVRBSpan::IsRecord(a_pVRB, pHeader, sizeof(PaintableBlockHeader)) ||
	    !Varen::TVRBSpan::IsRecordArray(a_pVRB, pHeader->blocks.Get(), pHeader->count, sizeof(PaintableBlock))) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "'%s' lies outside its file: the level has no city blocks", BLOCKS_SYMBOL);
		return;
	}
	PaintableBlock* pBlocks = pHeader->blocks.Get();
	const TINT iCount = pHeader->count;
	// The blocks are written in place (centre, flags): they must not share bytes with the header.
	Varen::TAssetInit::ClaimScope oClaims(a_pVRB);
	const Varen::TAssetInit::Claim aClaims[] = {
		{pHeader, sizeof(PaintableBlockHeader), Varen::TAssetInit::Claim::KIND_READ},
		{pBlocks, TUINT32(iCount) * TUINT32(sizeof(PaintableBlock)), Varen::TAssetInit::Claim::KIND_OWNED},
	};
	if (!Varen::TAssetInit::ClaimRecord(aClaims, 2)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "'%s' overlaps its own blocks: the level has no city blocks", BLOCKS_SYMBOL);
		return;
	}
	for (TINT i = 0; i < iCount; i++) {
		// Entries already turned into buildings cannot be read as instance indices again.
		if (pBlocks[i].m_uiFlags & PaintableBlock::FlagMask_SetUp) {
			TUtil::Log(TUtil::LOGLEVEL_ERROR, "'%s' was set up before: the level's city blocks are left out", BLOCKS_SYMBOL);
			return;
		}
	}
	// Set only when the tests on the whole set have passed; after an early return above, the level
	// simply has no blocks.
	m_apPaintableBlocks = pHeader;
	for (TINT i = 0; i < iCount; i++) {
		PaintableBlock& rBlock = pBlocks[i];
		if (IsBlockValid(a_pVRB, rBlock, i)) {
			SetUpBlock(rBlock);
		}
		else {
			// A bad block keeps its place, so block indices do not shift, but it has no members.
			// The loops over it end at once, and it cannot be completed.
			rBlock.m_uiNumBuildings = 0;
			rBlock.m_uiNumSpawners = 0;
		}
		// The entries are building pointers from here on. The mark makes a second load of the same
		// data stop at the test above.
		rBlock.m_uiFlags |= PaintableBlock::FlagMask_SetUp;
	}
	// Runs after the loop, because the number of clones is the largest building count among the
	// blocks.
	CreateBlockEffects();
}

void ABuildingManager::CreateBlockEffects()
{
	Varen::TParticleSystem* pParticles = Varen::TParticleSystem::GetSingleton();
	m_pBlockEffectTemplate = pParticles != TNULL ? pParticles->GetEffectManager()->FindEffect(BLOCK_EFFECT) : TNULL;
	if (m_pBlockEffectTemplate == TNULL || m_iNumBlockParticleEffects <= 0) return;
	// One clone per position in a block, shared by all blocks: blocks of 4 and 6 buildings need 6
	// clones, and the smaller block uses the first 4.
	m_pBlockParticleEffects = new Varen::TParticleEffect*[m_iNumBlockParticleEffects];
	for (TINT i = 0; i < m_iNumBlockParticleEffects; i++) m_pBlockParticleEffects[i] = m_pBlockEffectTemplate->Clone();
}

void ABuildingManager::DestroyBlockEffects()
{
	if (m_pBlockParticleEffects != TNULL) {
		for (TINT i = 0; i < m_iNumBlockParticleEffects; i++) Varen::TParticleEffect::DeleteClone(m_pBlockParticleEffects[i]);
		delete[] m_pBlockParticleEffects;
	}
	m_pBlockParticleEffects = TNULL;
	m_pBlockEffectTemplate = TNULL;
	// Set back even if no clone was made, since LoadPaintableBlocks asserts that it is 0.
	m_iNumBlockParticleEffects = 0;
}

void ABuildingManager::PlayBlockEffects(const PaintableBlock& a_rBlock)
{
	Varen::TParticleSystem* pParticles = Varen::TParticleSystem::GetSingleton();
	if (m_pBlockParticleEffects == TNULL || pParticles == TNULL) return;
	// The clone is chosen by the entry's position, so a null entry or one without extents leaves
	// its clone unused and does not shift the others.
	for (TINT l = 0; l < a_rBlock.m_uiNumBuildings && l < m_iNumBlockParticleEffects; l++) {
		const ABuildingInstance* pBuilding = a_rBlock.GetBuilding(l);
		const TerrainTypes::InstanceBounds* pBounds =
		    pBuilding != TNULL ? pBuilding->GetTerrainInstance()->bounds.Get() : TNULL;
		if (pBounds == TNULL || pBounds->extents.Get() == TNULL) continue;
		const TFLOAT* pfExtents = pBounds->extents.Get();
		Varen::TParticleEffect* pEffect = m_pBlockParticleEffects[l];
		// Sized for this building before the instance is created; the same clone is sized anew
		// when another block is finished.
		AParticleEffectHelper::ScaleEmissionArea(pEffect, m_pBlockEffectTemplate,
		                                         Varen::TVector3(pfExtents[0], pfExtents[1], pfExtents[2]));
		Varen::TMatrix44 oMatrix = Varen::TMatrix44::IDENTITY;
		oMatrix.SetTranslation(BoundsCentre(pBuilding->GetTerrainInstance()));
		pParticles->GetEffectManager()->CreateInstance(pEffect)->SetMatrix(oMatrix);
	}
}

// Reads and claims but changes no entry. SetUpBlock may run only if this returns true, because it
// uses the indices without testing them.
TBOOL ABuildingManager::IsBlockValid(const Varen::TVRB* a_pVRB, const PaintableBlock& a_rBlock, TINT a_iBlock) const
{
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	const TINT iNumInstances = pTerrain != TNULL ? pTerrain->GetNumInstances() : 0;
	// At this stage each 32-bit entry still holds a terrain instance index; SetUpBlock writes a
	// building pointer over it.
	const TUINT32* puiEntries = reinterpret_cast<const TUINT32*>(a_rBlock.m_ppBuildings.Get());
	if (a_rBlock.m_uiNumBuildings > 0 && !Varen::TVRBSpan::IsArrayOf(a_pVRB, puiEntries, a_rBlock.m_uiNumBuildings)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "City block %d: its building list lies outside the file: left out", a_iBlock);
		return TFALSE;
	}
	if (a_rBlock.m_uiNumSpawners > 0 &&
	    !Varen::TVRBSpan::IsArrayOf(a_pVRB, a_rBlock.m_pSpawnerIds.Get(), a_rBlock.m_uiNumSpawners)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "City block %d: its spawner list lies outside the file: left out", a_iBlock);
		return TFALSE;
	}
	// The entries are rewritten in place, so they must not share bytes with the header, a block
	// or another block's lists; the spawner ids are read during play.
	const Varen::TAssetInit::Claim aClaims[] = {
		{puiEntries, TUINT32(a_rBlock.m_uiNumBuildings) * 4u, Varen::TAssetInit::Claim::KIND_OWNED},
		{a_rBlock.m_pSpawnerIds.Get(), TUINT32(a_rBlock.m_uiNumSpawners) * TUINT32(sizeof(TINT16)), Varen::TAssetInit::Claim::KIND_READ},
	};
	if (!Varen::TAssetInit::ClaimRecord(aClaims, 2)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "City block %d: its building list overlaps the block records: left out", a_iBlock);
		return TFALSE;
	}
	for (TINT j = 0; j < a_rBlock.m_uiNumBuildings; j++) {
		const TUINT32 uiIndex = puiEntries[j];
		// The unsigned comparison also turns away what would be a negative index. Without a
		// terrain the limit is 0, so any entry fails here before pTerrain is used.
		if (uiIndex >= TUINT32(iNumInstances)) {
			TUtil::Log(TUtil::LOGLEVEL_ERROR, "City block %d: entry %d names instance %u of %d: left out", a_iBlock, j, uiIndex, iNumInstances);
			return TFALSE;
		}
		const TUINT32 uiType = pTerrain->GetTerrainInstance(TINT(uiIndex))->GetType();
		// A Z-jump node passes although it has no building; it ends up as a null entry.
		if (uiType != TerrainTypes::InstanceType_Building && uiType != TerrainTypes::InstanceType_Landmark &&
		    uiType != TerrainTypes::InstanceType_Grass && uiType != TerrainTypes::InstanceType_ZJumpNode) {
			TUtil::Log(TUtil::LOGLEVEL_ERROR, "City block %d: entry %d names instance %u of type %u, not a building: left out", a_iBlock, j,
			           uiIndex, uiType);
			return TFALSE;
		}
	}
	return TTRUE;
}

void ABuildingManager::SetUpBlock(PaintableBlock& a_rBlock)
{
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	APaintNeighbours& rN = APaintNeighbours::Get();
	// Counts null entries too, because PlayBlockEffects chooses clones by entry position.
	m_iNumBlockParticleEffects = std::max(m_iNumBlockParticleEffects, TINT(a_rBlock.m_uiNumBuildings));
	TVector4 vCentre(0, 0, 0, 1);
	TINT iReal = 0;
	Varen::TPtr32<ABuildingInstance>* pEntries = a_rBlock.m_ppBuildings.Get();
	for (TINT j = 0; j < a_rBlock.m_uiNumBuildings; j++) {
		// Reads the index out of the pointer field. The assignment below overwrites it, so a block
		// can go through this only once.
		TerrainTypes::Instance* pInstance = pTerrain->GetTerrainInstance(TINT(pEntries[j].GetAddress()));
		// A Z-jump node, or an instance whose model is missing, has no building: the entry is
		// null and every block operation skips it.
		ABuildingInstance* pBuilding = TNULL;
		if (pInstance->GetType() != TerrainTypes::InstanceType_ZJumpNode) {
			pBuilding = AsBuilding(pInstance);
			if (pBuilding == TNULL && pInstance->modelInstance.Get() != TNULL)
				TUtil::Log(TUtil::LOGLEVEL_ERROR, "City block: entry %d's instance is drawn without a building: skipped", j);
		}
		pEntries[j] = pBuilding;
		if (pBuilding == TNULL) continue;
		vCentre += BoundsCentre(pInstance);
		// The building learns its block here, which is how a later paint finds its way to
		// OnBlockBuildingPainted.
		pBuilding->AddBlock(&a_rBlock);
		iReal++;
	}
	// The average over real buildings only: bounds centres at x 0, 10 and 20 give 10. The
	// additions also raised w, so it is set back to 1. With no real building the centre stays at
	// the origin.
	if (iReal > 0) vCentre = TVector4(vCentre.x / TFLOAT(iReal), vCentre.y / TFLOAT(iReal), vCentre.z / TFLOAT(iReal), 1.0f);
	a_rBlock.m_vCentre[0] = vCentre.x;
	a_rBlock.m_vCentre[1] = vCentre.y;
	a_rBlock.m_vCentre[2] = vCentre.z;
	a_rBlock.m_vCentre[3] = 1.0f;

	TINT iSpawners = 0;
	TINT iSplines = 0;
	for (TINT k = 0; k < a_rBlock.m_uiNumSpawners; k++) {
		ABaseEntity* pSpawner = FindSpawner(a_rBlock.m_pSpawnerIds.Get()[k]);
		if (pSpawner == TNULL) {
			TUtil::Log(TUtil::LOGLEVEL_ERROR, "City block: entity %d is not a civilian spawner: skipped", a_rBlock.m_pSpawnerIds.Get()[k]);
			continue;
		}
		rN.SetSpawnerBlock(pSpawner, &a_rBlock);
		if (rN.GetSpawnerFlags(pSpawner) & 0x8) iSplines += rN.GetSpawnerNumSplines(pSpawner);
		iSpawners++;
	}
	// Example: 6 spawners have capacity 2, so 16 civilians are added to free. If the spawners with
	// flag 0x8 have 20 splines between them, 20 are added to place, otherwise at least the 16.
	// Chain blocks add none.
	if (iSpawners > 0 && a_rBlock.GetType() != PaintableBlock::TYPE_Chain) {
		const TINT iCivilians = GetSpawnerCapacity(iSpawners) * CIVILIANS_PER_CAPACITY;
		rN.AddCiviliansToPlace(std::max(iSplines, iCivilians));
		rN.AddCiviliansToFree(iCivilians);
	}
}

TINT ABuildingManager::GetSpawnerCapacity(TINT a_iNumSpawners)
{
	// Up to 4 spawners give 1, 5 to 8 give 2 and more give 3. ActivateNearestSpawners keeps its
	// nearest in arrays of three, so the result must not grow beyond that.
	return a_iNumSpawners > 8 ? 3 : a_iNumSpawners >= 5 ? 2 : 1;
}

// ---- Blocks: painting ----------------------------------------------------------------------

void ABuildingManager::OnBlockBuildingPainted(ABuildingInstance* a_pBuilding, TINT a_iPlayer, PaintableBlock* a_pBlock)
{
	PaintableBlock& rBlock = *a_pBlock;
	if (rBlock.GetType() == PaintableBlock::TYPE_Chain) {
		// A building has one record at most. One already waiting changes its colour and keeps its
		// place; the others join at the back. Example: A is painted and queues B and C. If B is
		// then painted by hand, C's record takes B's colour, A joins behind it, and the caller
		// cancels B's own record.
		for (TINT i = 0; i < rBlock.m_uiNumBuildings; i++) {
			ABuildingInstance* pOther = rBlock.GetBuilding(i);
			if (pOther == TNULL || pOther == a_pBuilding) continue;
			auto it = m_oActiveJellyInstances.Begin();
			while (it != m_oActiveJellyInstances.End() && it.Get()->m_pBuilding != pOther) ++it;
			if (it != m_oActiveJellyInstances.End()) {
				it.Get()->m_iColour = a_pBuilding->GetCurrentColour();
				continue;
			}
			TASSERT(!m_oFreeJellyInstances.IsEmpty());
			// With every record pending, this building is left out of the chain.
			if (m_oFreeJellyInstances.IsEmpty()) continue;
			JellyInstance* pRecord = m_oFreeJellyInstances.PopFront();
			pRecord->m_iPlayer = a_iPlayer;
			pRecord->m_pBuilding = pOther;
			pRecord->m_iColour = a_pBuilding->GetCurrentColour();
			pRecord->m_bDone = TFALSE;
			pRecord->m_fDelay = CHAIN_DELAY;
			m_oActiveJellyInstances.PushBack(pRecord);
		}
		return;
	}

	TINT iBuildings = 0;
	TBOOL bAllColoured = TTRUE;
	for (TINT i = 0; i < rBlock.m_uiNumBuildings; i++) {
		const ABuildingInstance* pBuilding = rBlock.GetBuilding(i);
		if (pBuilding == TNULL) continue;
		// Null entries do not count, so a block is complete when its real buildings all wear a
		// colour. An inked building is stored as white and holds the block open.
		iBuildings++;
		const TINT iColour = pBuilding->GetCurrentColour();
		if (iColour == APaintNeighbours::COLOUR_WHITE || iColour == APaintNeighbours::COLOUR_BLACK) bAllColoured = TFALSE;
	}
	TBOOL bJustCompleted = TFALSE;
	if (!(rBlock.m_uiFlags & PaintableBlock::FlagMask_Completed) && iBuildings > 0 && bAllColoured) {
		// The mark stays when a building is inked later, so completion pays once; only
		// ClearBlockCompletion takes it away.
		rBlock.m_uiFlags |= PaintableBlock::FlagMask_Completed;
		bJustCompleted = TTRUE;
	}

	TINT iNumColours = 0;
	TINT iCivColour = 1;
	// A block cannot show more colours than it has buildings: one with 3 buildings that is already
	// credited with 3 colours needs no further count.
	if ((rBlock.m_uiFlags & PaintableBlock::FlagMask_Completed) && rBlock.GetNumColours() < std::min(iBuildings, 15)) {
		TINT aiCounts[7] = {};
		for (TINT i = 0; i < rBlock.m_uiNumBuildings; i++) {
			const ABuildingInstance* pBuilding = rBlock.GetBuilding(i);
			if (pBuilding == TNULL) continue;
			const TINT* pSlot = std::find(COLOUR_SLOTS, COLOUR_SLOTS + 7, TINT(pBuilding->GetCurrentColour()));
			if (pSlot != COLOUR_SLOTS + 7) aiCounts[pSlot - COLOUR_SLOTS]++;
		}
		// Finds the rarest colour that is present. Example: colour 1 on three buildings, colours 2
		// and 4 on one each make three colours, and 2 wins the tie because its slot comes first.
		TINT iFewest = -1;
		for (TINT s = 0; s < 7; s++) {
			if (aiCounts[s] == 0) continue;
			iNumColours++;
			if (iFewest < 0 || aiCounts[s] < aiCounts[iFewest]) iFewest = s;
		}
		if (iFewest >= 0) iCivColour = COLOUR_SLOTS[iFewest];
	}

	const TINT iBuildingPoints = APaintNeighbours::Get().GetScoringProperties().m_iBuildingPoints;
	if (bJustCompleted) {
		OnBlockCompleted(rBlock, iNumColours, iCivColour);
	}
	else if ((rBlock.m_uiFlags & PaintableBlock::FlagMask_Completed) && iNumColours > rBlock.GetNumColours()) {
		// Paid only when the colours outnumber the recorded count. Example: 5 buildings at 100
		// points, finished in 2 colours, paid 5 x 100 x 2 = 1000; a third colour adds 500. A swap
		// that leaves the number the same pays nothing.
		const TINT iBonus = iBuildings * iBuildingPoints;
		APaintNeighbours& rN = APaintNeighbours::Get();
		rN.AddPoints(0, 0, iBonus);
		rBlock.SetNumColours(iNumColours);
		// The bonus text is kept for whoever shows it; nothing shows it yet.
		FormatBlockMessage(BLOCK_BONUS_STRING, rBlock, iNumColours, iBonus);
		rN.ShowTutorialHelp(128);
	}
}

void ABuildingManager::OnBlockCompleted(PaintableBlock& a_rBlock, TINT a_iNumColours, TINT a_iCivColour)
{
	APaintNeighbours& rN = APaintNeighbours::Get();
	TINT iBuildings = 0;
	for (TINT i = 0; i < a_rBlock.m_uiNumBuildings; i++)
		if (a_rBlock.GetBuilding(i) != TNULL) iBuildings++;
	const TINT iPoints = iBuildings * rN.GetScoringProperties().m_iBuildingPoints * a_iNumColours;
	// Recorded now, so that only a later colour that is really new pays the bonus.
	a_rBlock.SetNumColours(a_iNumColours);
	FormatBlockMessage(BLOCK_MESSAGE_STRING, a_rBlock, a_iNumColours, iPoints);
	rN.AddPoints(0, iPoints, -1);
	rN.ShowHelp(2, BLOCK_MESSAGE_STRING, 4.0f, m_szBlockMessage);
	// A negative id means that the block triggers no entity.
	if (a_rBlock.GetTriggerEntity() >= 0) {
		if (ABaseEntity* pEntity = FindEntity(a_rBlock.GetTriggerEntity()))
			SendEntityMessage(pEntity, ABuildingInstance::MESSAGE_Trigger);
	}
	rN.PlayEvent(1, 28);
	PlayBlockEffects(a_rBlock);
	TINT iSpawners = 0;
	// Real spawners are counted first: the number decides whether civilians celebrate at all and
	// how many spawners are activated.
	for (TINT k = 0; k < a_rBlock.m_uiNumSpawners; k++)
		if (FindSpawner(a_rBlock.m_pSpawnerIds.Get()[k]) != TNULL) iSpawners++;
	if (iSpawners > 0) {
		TASSERT(1 == rN.GetNumPlayers());
		rN.QueueBuildingBanner();
		// Every real spawner of the block gets the colour and the celebration. Only the nearest
		// ones are activated, after this loop, when their colour is already set.
		for (TINT k = 0; k < a_rBlock.m_uiNumSpawners; k++) {
			ABaseEntity* pSpawner = FindSpawner(a_rBlock.m_pSpawnerIds.Get()[k]);
			if (pSpawner == TNULL) continue;
			rN.SetCivColour(pSpawner, a_iCivColour);
			rN.StartCelebration(pSpawner);
		}
		ActivateNearestSpawners(a_rBlock, GetSpawnerCapacity(iSpawners));
		rN.ShowTutorialHelp(64);
	}
	if (a_rBlock.m_iCameraShot != -1 && rN.GetLevelMode() != 1) rN.PlayKeyFrameCamera(0, a_rBlock.m_iCameraShot);
}

// a_iCount may be at most 3, the size of the two arrays; GetSpawnerCapacity keeps to that.
void ABuildingManager::ActivateNearestSpawners(const PaintableBlock& a_rBlock, TINT a_iCount)
{
	APaintNeighbours& rN = APaintNeighbours::Get();
	ABaseEntity* pHero = rN.GetCurrentPlayerHero();
	// Without a hero the distances are measured from the origin.
	const TVector4 vHero = pHero != TNULL ? rN.GetBodyPosition(pHero) : TVector4(0, 0, 0, 1);
	ABaseEntity* apNearest[3] = {};
	TFLOAT afDistance[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
	for (TINT k = 0; k < a_rBlock.m_uiNumSpawners; k++) {
		ABaseEntity* pSpawner = FindSpawner(a_rBlock.m_pSpawnerIds.Get()[k]);
		if (pSpawner == TNULL) continue;
		const TFLOAT fDistance = DistanceSq(pSpawner->GetPosition(), vHero);
		// Insertion into the sorted list of the a_iCount nearest.
		for (TINT i = 0; i < a_iCount; i++) {
			// Example with two places: squared distances 9, 4 and 1 leave (9), then (4, 9), then
			// (1, 4). An equal distance does not push out the spawner found earlier.
			if (fDistance >= afDistance[i]) continue;
			// Shifts from the back, so that each value is copied before it is overwritten; the
			// last one falls out.
			for (TINT j = a_iCount - 1; j > i; j--) {
				afDistance[j] = afDistance[j - 1];
				apNearest[j] = apNearest[j - 1];
			}
			afDistance[i] = fDistance;
			apNearest[i] = pSpawner;
			break;
		}
	}
	// With fewer spawners than places, the rest of the list is null.
	for (TINT i = 0; i < a_iCount; i++)
		if (apNearest[i] != TNULL) rN.ActivateSpawner(apNearest[i]);
}

// The text goes to a formatter with four fixed arguments, so its conversions must be text, number,
// text, number and nothing more; another kind would read an argument as the wrong type. "%s: %d
// %s, %d" passes, "%d %s" fails at its first conversion, and "%.2d" fails at the dot.
TBOOL ABuildingManager::IsBlockMessageFormat(const TWCHAR* a_szFormat)
{
	static constexpr TWCHAR EXPECTED[] = {u's', u'd', u's', u'd'};
	if (a_szFormat == TNULL) return TFALSE;
	TINT iConversion = 0;
	for (const TWCHAR* p = a_szFormat; *p != 0; p++) {
		if (*p != u'%') continue;
		p++;
		// A doubled sign is plain text and takes no argument.
		if (*p == u'%') continue;
		// Flags and a width are allowed; a '*' width or a size would take other arguments.
		while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'0' || *p == u'#') p++;
		while (*p >= u'0' && *p <= u'9') p++;
		const TBOOL bText = *p == u's' || *p == u'S';
		const TBOOL bNumber = *p == u'd' || *p == u'i';
		// A lone % at the end meets the terminator here and is refused before p can move past it.
		// Testing the count first keeps the next line from reading beyond the four entries of
		// EXPECTED.
		if (iConversion >= 4 || (!bText && !bNumber)) return TFALSE;
		if ((EXPECTED[iConversion] == u's') != bText) return TFALSE;
		iConversion++;
	}
	return iConversion == 4;
}

// The block's message from a locale format: type name, colour count, colour word, points. A
// format with other conversions is refused (reported) and leaves the message empty.
void ABuildingManager::FormatBlockMessage(TINT a_iFormat, const PaintableBlock& a_rBlock, TINT a_iNumColours, TINT a_iPoints)
{
	// Emptied first, so that a missing locale or string does not leave the text of an earlier
	// block behind.
	m_szBlockMessage[0] = 0;
	TASSERT((TUINT8)(a_rBlock.GetType()) < PaintableBlock::NUMOF);
	Varen::T2Locale* pLocale = Varen::T2Locale::GetSingleton();
	if (pLocale == TNULL || pLocale->GetStringTable() == TNULL || a_rBlock.GetType() >= PaintableBlock::NUMOF) return;
	const TWCHAR* szFormat = pLocale->GetString(a_iFormat);
	if (szFormat == TNULL || szFormat[0] == 0) return;
	// The type names are consecutive strings, so the type serves as an offset; the test above has
	// limited it to the known types.
	const TWCHAR* szType = pLocale->GetString(BLOCK_TYPE_NAME_STRING + a_rBlock.GetType());
	const TWCHAR* szWord = pLocale->GetString(a_iNumColours == 1 ? COLOUR_WORD_STRING : COLOURS_WORD_STRING);
	if (!FormatBlockText(m_szBlockMessage, BLOCK_MESSAGE_SIZE, szFormat, szType, a_iNumColours, szWord, a_iPoints))
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Locale string %d is not a block message format (text, number, text, number)", a_iFormat);
}

TBOOL ABuildingManager::FormatBlockText(TWCHAR* a_szOut, TINT a_iSize, const TWCHAR* a_szFormat, const TWCHAR* a_szType,
                                        TINT a_iNumColours, const TWCHAR* a_szWord, TINT a_iPoints)
{
	if (a_iSize <= 0) return TFALSE;
	a_szOut[0] = 0;
	if (!IsBlockMessageFormat(a_szFormat)) return TFALSE;
	static constexpr TWCHAR EMPTY[] = {0};
	// A null string becomes an empty one, since each text conversion must be given a string.
	Varen::T2String16::Format(a_szOut, a_iSize, a_szFormat, a_szType != TNULL ? a_szType : EMPTY, a_iNumColours,
	                          a_szWord != TNULL ? a_szWord : EMPTY, a_iPoints);
	return TTRUE;
}

void ABuildingManager::CancelChainPaint(ABuildingInstance* a_pBuilding)
{
	for (auto it = m_oActiveJellyInstances.Begin(); it != m_oActiveJellyInstances.End(); ++it) {
		JellyInstance* pRecord = it.Get();
		if (pRecord->m_pBuilding != a_pBuilding) continue;
		// At most one record exists per building, because OnBlockBuildingPainted reuses a waiting
		// one. The walk has to stop here anyway, as the record now belongs to the other list.
		pRecord->Remove();
		m_oFreeJellyInstances.PushBack(pRecord);
		return;
	}
}

void ABuildingManager::DisperseBlockCivilians(PaintableBlock* a_pBlock, ABaseEntity* a_pCallingSpawner)
{
	PaintableBlock& rBlock = *a_pBlock;
	TASSERT(rBlock.m_uiFlags & PaintableBlock::FlagMask_Completed);
	TASSERT(!(rBlock.m_uiFlags & PaintableBlock::FlagMask_Dispersed));
	APaintNeighbours& rN = APaintNeighbours::Get();
	TINT iCivs = 0;
	TBOOL bOnSplines = TFALSE;
	TINT iSpawners = 0;
	// The first pass only looks. A spawner that is not ready, such as one other than the caller
	// that is not at low LOD, ends the call before anything has changed and without
	// FlagMask_Dispersed, so a later call can try again.
	for (TINT k = 0; k < rBlock.m_uiNumSpawners; k++) {
		ABaseEntity* pSpawner = FindSpawner(rBlock.m_pSpawnerIds.Get()[k]);
		if (pSpawner == TNULL) continue;
		const TUINT8 uiFlags = rN.GetSpawnerFlags(pSpawner);
		if (pSpawner != a_pCallingSpawner && pSpawner->GetLOD() != ABaseEntity::FLAG_LowLOD) return;
		if (!(uiFlags & 0x8) && rN.GetSpawnerNumSplines(pSpawner) > 0) return;
		if ((rN.GetSpawnerNumCivs(pSpawner) > 0 || rN.GetSpawnerState(pSpawner) != 0) && !(uiFlags & 0x4)) return;
		iCivs += rN.GetSpawnerNumCivs(pSpawner);
		if (uiFlags & 0x8) bOnSplines = TTRUE;
		iSpawners++;
	}
	for (TINT k = rBlock.m_uiNumSpawners - 1; k >= 0 && iSpawners > 0; k--) {
		ABaseEntity* pSpawner = FindSpawner(rBlock.m_pSpawnerIds.Get()[k]);
		if (pSpawner == TNULL) continue;
		// Rounds up over the spawners still to be served, so the last one gets exactly the rest.
		// Example: 7 civilians for 3 spawners are given out as 3, 2 and 2.
		const TINT iGiven = (iCivs + iSpawners - 1) / iSpawners;
		rN.GiveSpawnerCivilians(pSpawner, iGiven, bOnSplines);
		iCivs -= iGiven;
		iSpawners--;
	}
	TASSERT(0 == iCivs);
	rBlock.m_uiFlags |= PaintableBlock::FlagMask_Dispersed;
}

// a_rvCentre is written only when the result is true.
TBOOL ABuildingManager::GetNearestIncompleteBlock(TVector4& a_rvCentre) const
{
	TVector4 vCamera;
	if (!APaintNeighbours::Get().GetCameraPosition(vCamera)) return TFALSE;
	const PaintableBlock* pNearest = TNULL;
	TFLOAT fNearest = FLT_MAX;
	for (TINT i = 0; i < GetNumPaintableBlocks(); i++) {
		const PaintableBlock& rBlock = m_apPaintableBlocks->blocks.Get()[i];
		// A block left out at loading has no spawners, so it drops out here as well.
		if (rBlock.m_uiNumSpawners == 0 || rBlock.GetType() == PaintableBlock::TYPE_Chain ||
		    (rBlock.m_uiFlags & PaintableBlock::FlagMask_Completed))
			continue;
		const TFLOAT fDistance = DistanceSq(rBlock.GetCentre(), vCamera);
		if (pNearest == TNULL || fDistance < fNearest) {
			pNearest = &rBlock;
			fNearest = fDistance;
		}
	}
	if (pNearest == TNULL) return TFALSE;
	a_rvCentre = pNearest->GetCentre();
	return TTRUE;
}

TINT ABuildingManager::GetNumPaintableBlocks() const
{
	// 0 while no blocks are loaded, which also keeps the loops over the blocks away from the null
	// header.
	return m_apPaintableBlocks != TNULL ? m_apPaintableBlocks->count : 0;
}

PaintableBlock* ABuildingManager::GetPaintableBlock(TINT a_iIndex) const
{
	return (a_iIndex >= 0 && a_iIndex < GetNumPaintableBlocks()) ? &m_apPaintableBlocks->blocks.Get()[a_iIndex] : TNULL;
}

void ABuildingManager::ClearBlockCompletion()
{
	for (TINT i = 0; i < GetNumPaintableBlocks(); i++) {
		PaintableBlock& rBlock = m_apPaintableBlocks->blocks.Get()[i];
		// FlagMask_SetUp stays: the entries are pointers now and must not be read as indices
		// again.
		rBlock.m_uiFlags &= ~(PaintableBlock::FlagMask_Completed | PaintableBlock::FlagMask_Dispersed);
		rBlock.SetNumColours(0);
	}
}

// ---- Whole city ----------------------------------------------------------------------------

void ABuildingManager::SetAllBuildingsColour(TINT a_iColour, TUINT32 a_uiColour)
{
	for (TINT i = 0; i < m_iNumBuildings; i++) {
		ABuildingInstance* pBuilding = m_apBuildings[i];
		if (pBuilding == TNULL || !pBuilding->IsAPaintableBuilding()) continue;
		// Written straight into the building, without paint score, sound or transition, though a
		// block may still be completed below and pay. a_iColour is what the building remembers,
		// a_uiColour what it shows.
		pBuilding->m_iMultiplayerOwner = -1;
		pBuilding->m_uiFlags &= ~ABuildingInstance::Flags_Inked;
		pBuilding->m_uiFlags |= ABuildingInstance::Flags_Painted;
		pBuilding->SetAmbientColour(a_uiColour);
		pBuilding->m_uiCurrentColour = TUINT8(a_iColour);
		for (PaintableBlock* pBlock : pBuilding->m_apBlocks) {
			if (pBlock == TNULL) continue;
			// Comes after the new colour is stored, since the block reads it. A block is thus
			// completed when its last uncoloured member is reached.
			OnBlockBuildingPainted(pBuilding, -1, pBlock);
			if (pBlock->GetType() == PaintableBlock::TYPE_Chain) CancelChainPaint(pBuilding);
		}
	}
}

void ABuildingManager::SetAllBuildingsColourIndex(TINT a_iColour)
{
	SetAllBuildingsColour(a_iColour, APaintNeighbours::Get().GetBrightColour(a_iColour));
}

ABuildingInstance* ABuildingManager::PickRankedBuilding(TINT a_iColour, const TVector4& a_rvPosition, TFLOAT a_fRadius,
                                                        Varen::TRandom* a_pRandom)
{
	APaintNeighbours& rN = APaintNeighbours::Get();
	const TFLOAT fRadiusSq = a_fRadius * a_fRadius;
	// Both tests are shared by the two passes, so that the second pass meets the same buildings
	// the first one counted.
	auto IsCandidate = [&](ABuildingInstance* a_pBuilding) {
		return a_pBuilding != TNULL && a_pBuilding->GetCurrentColour() == a_iColour && a_pBuilding->IsAPaintableBuilding() &&
		       a_pBuilding->Get_MP_BuildingRank() > 0 && !rN.IsTargetBuilding(a_pBuilding);
	};
	auto IsInside = [&](ABuildingInstance* a_pBuilding) {
		return DistanceSq(a_pBuilding->GetInstancePosition(), a_rvPosition) < fRadiusSq;
	};
	TINT iHighestRank = INT32_MAX;
	TINT iNumHighest = 0;
	TINT iNumInside = 0;
	for (TINT i = m_iNumBuildings - 1; i >= 0; i--) {
		ABuildingInstance* pBuilding = m_apBuildings[i];
		if (!IsCandidate(pBuilding)) continue;
		const TINT iRank = pBuilding->Get_MP_BuildingRank();
		// The lowest number is the best rank. Finding a better one throws away the counts made for
		// the rank before it.
		if (iRank < iHighestRank) {
			iHighestRank = iRank;
			iNumHighest = iNumInside = 0;
		}
		if (iRank != iHighestRank) continue;
		TASSERT(pBuilding->Get_MP_BuildingRank() == iHighestRank);
		iNumHighest++;
		if (IsInside(pBuilding)) iNumInside++;
	}
	if (iNumHighest == 0) return TNULL;
	Varen::TRandom* pRandom = a_pRandom;
	if (pRandom == TNULL && ARandom::GetSingleton() != TNULL) pRandom = &ARandom::GetSingleton()->GetRandom();
	// Buildings inside the radius are preferred, and the others are used only if none is inside.
	// Example: with three of the best rank and one of them inside, the pool is 1 and that one is
	// picked.
	const TINT iPool = iNumInside > 0 ? iNumInside : iNumHighest;
	TASSERT(iNumHighest > 0);
	// Without a random source the first match of the next loop is taken, which is the one with the
	// highest index.
	TINT iPick = pRandom != TNULL ? TINT(pRandom->GetInt(TUINT32(iPool))) : 0;
	for (TINT i = m_iNumBuildings - 1; i >= 0; i--) {
		ABuildingInstance* pBuilding = m_apBuildings[i];
		if (!IsCandidate(pBuilding) || pBuilding->Get_MP_BuildingRank() != iHighestRank) continue;
		if (iNumInside > 0 && !IsInside(pBuilding)) continue;
		if (iPick-- == 0) return pBuilding;
	}
	return TNULL;
}

TINT ABuildingManager::ApplyMPStartOwners(TINT a_iSlot1, TINT a_iSlot2, TINT a_iSlot3, TINT a_iSlot4)
{
	APaintNeighbours& rN = APaintNeighbours::Get();
	const TINT aiSlots[4] = {a_iSlot1, a_iSlot2, a_iSlot3, a_iSlot4};
	TINT iGiven = 0;
	for (TINT i = 0; i < m_iNumBuildings; i++) {
		ABuildingInstance* pBuilding = m_apBuildings[i];
		if (pBuilding == TNULL || !pBuilding->IsAPaintableBuilding()) continue;
		const TINT iSlot = pBuilding->GetMPStartSlot();
		// Slots are numbered from 1, so slot 3 reads a_iSlot3. The value is a player index, and a
		// negative one leaves that slot's buildings unowned by this call.
		if (iSlot < 1 || iSlot > 4 || aiSlots[iSlot - 1] < 0) continue;
		const TINT iPlayer = aiSlots[iSlot - 1];
		ABaseEntity* pHero = rN.GetPlayerHero(iPlayer);
		// A player without a hero still becomes the owner, but the building is given white.
		const TINT iColour = pHero != TNULL ? rN.GetMPColour(pHero) : APaintNeighbours::COLOUR_WHITE;
		pBuilding->m_uiFlags &= ~ABuildingInstance::Flags_Inked;
		pBuilding->m_uiFlags |= ABuildingInstance::Flags_Painted;
		pBuilding->m_iMultiplayerOwner = TINT8(iPlayer);
		pBuilding->SetAmbientColour(rN.GetBrightColour(iColour));
		pBuilding->m_uiCurrentColour = TUINT8(iColour);
		pBuilding->m_iPatternSet = TINT8(rN.NextPattern(iPlayer));
		TFLOAT fWidth, fHeight;
		const TerrainTypes::InstanceBounds* pBounds = pBuilding->GetTerrainInstance()->bounds.Get();
		// The tests run from left to right: the sizes are read only after GetPatternSize has
		// returned true, and they must be above 0 for the division. Example: an extent of 20 with
		// a pattern width of 5 gives a scale of 4.
		if (pBounds != TNULL && pBounds->extents.Get() != TNULL && rN.GetPatternSize(pBuilding, fWidth, fHeight) &&
		    fWidth > 0.0f && fHeight > 0.0f) {
			pBuilding->m_afTexScale[0] = pBounds->extents.Get()[0] / fWidth;
			pBuilding->m_afTexScale[1] = pBounds->extents.Get()[1] / fHeight;
		}
		iGiven++;
	}
	return iGiven;
}

void ABuildingManager::TogglePulseAll()
{
	m_bPulseAll = !m_bPulseAll;
	ARandom* pRandom = ARandom::GetSingleton();
	for (TINT i = m_iNumBuildings - 1; i >= 0; i--) {
		ABuildingInstance* pBuilding = m_apBuildings[i];
		if (pBuilding == TNULL || !pBuilding->IsAPaintableBuilding()) continue;
		// Random delays of 0 to 2 seconds keep the buildings from pulsing in step; without a
		// random source they all start together.
		if (m_bPulseAll) pBuilding->StartPulse(pRandom != TNULL ? pRandom->GetRandom().GetFloat(0.0f, 2.0f) : 0.0f);
		else pBuilding->StopPulse();
	}
}

void ABuildingManager::SetLandmarkCountersVisible(TBOOL a_bVisible)
{
	// The cast relies on AddBuilding, which puts only instances of the landmark type into this
	// array.
	for (TINT i = 0; i < m_iNumLandmarks; i++)
		if (m_apLandmarks[i] != TNULL) static_cast<ALandmarkInstance*>(m_apLandmarks[i])->SetCountersVisible(a_bVisible);
}
