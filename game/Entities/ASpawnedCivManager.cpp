/*
 * Keeps a fixed array of civilian records and lends pooled civilians to the ones a camera sees.
 * Init builds the array from the capacity gathered beforehand and puts every record in the free
 * list; AddCiv takes one from there and RemoveCiv returns it. Between updates a record in use sits
 * in the hash and in one of the near, walking and still lists. Update parks the near records in
 * the unseen list, pulls back what the cameras find, takes the civilians of the rest and only then
 * hands out new ones, so that pool entries are given back before they are asked for.
 */
#include "game/Entities/ASpawnedCivManager.h"

#include <initializer_list>

#include "engine/Core/TDebug.h"
#include "game/Cameras/ACamera.h"
#include "game/Entities/ACiv.h"
#include "game/Entities/ACivSpawner.h"
#include "game/Entities/AEntityPoseController.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"
#include "game/Terrain2/TerrainTypes.h"

using Varen::TMatrix44;
using Varen::TVector4;

ACivWrapper::ACivWrapper()
    : m_vPosition(0.0f, 0.0f, 0.0f, 1.0f), m_vDirection(0.0f, 0.0f, 1.0f, 1.0f), m_oRespawnData(), m_uiColour(0),
      m_fRadius(0.0f), m_pPooled(TNULL), m_pSpawner(TNULL)
{
}

ACiv* ACivWrapper::GetCiv() const
{
	// The cast holds because m_pPooled is only ever set from a spawn out of the civilian pool.
	return m_pPooled != TNULL ? static_cast<ACiv*>(m_pPooled->GetEntity()) : TNULL;
}

TUINT8 ACivWrapper::GetColour() const
{
	const ACiv* pCiv = GetCiv();
	return pCiv != TNULL ? pCiv->GetColourIndex() : m_uiColour;
}

ASpawnedCivManager::ASpawnedCivManager()
    : m_paCivWrappers(TNULL), m_iNumCivWrappers(0), m_iCapacity(0), m_pHash(TNULL)
{
}

ASpawnedCivManager::~ASpawnedCivManager()
{
	// Must run while the hash and the array still exist: RemoveCiv takes each record out of the
	// hash and links it into the free list, whose nodes are the array's own elements.
	RemoveAll();
	m_oFree.RemoveAll();
	delete[] m_paCivWrappers;
	delete m_pHash;
}

void ASpawnedCivManager::AddCapacity(TINT a_iCount)
{
	if (a_iCount > 0) m_iCapacity += a_iCount;
}

void ASpawnedCivManager::Init(const TerrainTypes::CellGrid* a_pRegion0)
{
	TASSERT(m_paCivWrappers == TNULL);
	if (m_paCivWrappers != TNULL) return;
	// The count is fixed here; capacity added after this call creates no records.
	m_iNumCivWrappers = m_iCapacity;
	if (m_iNumCivWrappers > 0) {
		m_paCivWrappers = new ACivWrapper[m_iNumCivWrappers];
		for (TINT i = 0; i < m_iNumCivWrappers; i++) m_oFree.PushBack(&m_paCivWrappers[i]);
	}
	TFLOAT fMinX, fMinZ, fMaxX, fMaxZ;
	TINT iXDiv, iZDiv;
	A2DHash::GetWorldBounds(HASH_CELL_SIZE, a_pRegion0 != TNULL ? a_pRegion0->originX : 0.0f,
	                        a_pRegion0 != TNULL ? a_pRegion0->originZ : 0.0f, a_pRegion0 != TNULL ? a_pRegion0->width : 0,
	                        a_pRegion0 != TNULL ? a_pRegion0->height : 0, fMinX, fMinZ, fMaxX, fMaxZ, iXDiv, iZDiv);
	m_pHash = new A2DHash;
	// 500 records need 2000 references and get the minimum of 2048; 600 records need 2400 and get
	// 2400.
	const TINT iRefs = m_iNumCivWrappers * HASH_REFS_PER_RECORD > HASH_REFS ? m_iNumCivWrappers * HASH_REFS_PER_RECORD : HASH_REFS;
	m_pHash->Create(TNULL, &ASpawnedCivManager::OnStampReset, fMinX, fMinZ, fMaxX, fMaxZ, iXDiv, iZDiv, MAX_QUERY_RESULTS,
	                iRefs, A2DHash::A2DHASH_BUCKET_COUNT);
}

// A static callback, so it reaches the records through the singleton. Free records take the stamp
// as well, so one that is reused later does not carry an old value.
void ASpawnedCivManager::OnStampReset(TUINT32 a_uiStamp)
{
	ASpawnedCivManager* pManager = GetSingleton();
	if (pManager == TNULL) return;
	for (TINT i = 0; i < pManager->m_iNumCivWrappers; i++) pManager->m_paCivWrappers[i].m_uiQueryStamp = a_uiStamp;
}

// A record is its own list node and belongs to one list at a time, so it is unlinked before it is
// pushed. Loops that drain a list through this call end because the list shrinks each time.
void ASpawnedCivManager::MoveTo(ACivWrapper* a_pWrapper, RecordList& a_rList)
{
	a_pWrapper->Remove();
	a_rList.PushBack(a_pWrapper);
}

// Called after every change of a record's position or radius, since camera queries find the record
// through the hash alone.
void ASpawnedCivManager::Rehash(ACivWrapper* a_pWrapper)
{
	if (m_pHash != TNULL) m_pHash->AddItem(a_pWrapper);
}

ACivWrapper* ASpawnedCivManager::AddCiv(const TVector4* a_pPosition, const TVector4* a_pDirection, ACivSpawner* a_pSpawner)
{
	if (m_oFree.IsEmpty()) return TNULL;
	ACivWrapper* pWrapper = RecordOf(m_oFree.Back());
	pWrapper->Remove();
	pWrapper->m_pSpawner = a_pSpawner;

	APooledEntityManager* pPools = APooledEntityManager::GetSingleton();
	APooledEntity* pPooled =
	    pPools != TNULL ? pPools->Spawn(APooledEntityManager::POOL_Civilians, *a_pPosition, *a_pDirection, a_pSpawner) : TNULL;
	pWrapper->m_pPooled = pPooled;
	if (ACiv* pCiv = pWrapper->GetCiv()) {
		pWrapper->m_vPosition = pCiv->GetPosition();
		pWrapper->m_vDirection = pCiv->GetTransform().AsBasisVector4(2);
		pWrapper->m_vDirection.w = 1.0f;
		pWrapper->m_fRadius = pCiv->GetBoundingRadius();
	} else {
		pWrapper->m_vPosition = *a_pPosition;
		pWrapper->m_vDirection = *a_pDirection;
		pWrapper->m_fRadius = STAND_IN_RADIUS;
	}
	Rehash(pWrapper);
	pWrapper->m_uiColour = 0;
	// A reused record still holds the motion of its previous civilian and would otherwise walk on
	// along that one's waypoint set.
	pWrapper->m_oRespawnData = APropPlatform::RespawnData();
	m_oNear.PushBack(pWrapper);
	return pWrapper;
}

void ASpawnedCivManager::ReleaseCiv(ACivWrapper* a_pWrapper)
{
	if (a_pWrapper->m_pPooled == TNULL) return;
	if (APooledEntityManager* pPools = APooledEntityManager::GetSingleton()) pPools->Release(a_pWrapper->m_pPooled);
	a_pWrapper->m_pPooled = TNULL;
}

void ASpawnedCivManager::RemoveCiv(ACivWrapper* a_pWrapper)
{
	TASSERT(a_pWrapper != TNULL);
	if (a_pWrapper == TNULL) return;
	// Out of the hash before it is free, or CollectInView could pull a free record into the near
	// list.
	if (m_pHash != TNULL) m_pHash->RemoveItem(a_pWrapper);
	ReleaseCiv(a_pWrapper);
	MoveTo(a_pWrapper, m_oFree);
}

void ASpawnedCivManager::RemoveAll()
{
	for (RecordList* pList : {&m_oNear, &m_oWalking, &m_oStill, &m_oUnseen})
		while (!pList->IsEmpty()) RemoveCiv(RecordOf(pList->Back()));
}

// Moves every record the query returns to the near list, whichever list it was in, so a walking or
// still record comes back the same way as one parked this frame. A record seen by two cameras is
// just moved twice. One that no query returns counts as out of view.
void ASpawnedCivManager::CollectInView(const TMatrix44& a_rCamera)
{
	if (m_pHash == TNULL) return;
	TVector4 vForward = a_rCamera.AsBasisVector4(2);
	vForward.w = 1.0f;
	TINT iCount = 0;
	A2DHashItem** ppItems = m_pHash->GetItemsInRadius(a_rCamera.GetTranslation(), vForward, VIEW_RADIUS, iCount, MAX_QUERY_RESULTS);
	for (TINT i = 0; i < iCount; i++) MoveTo(RecordOf(ppItems[i]), m_oNear);
}

void ASpawnedCivManager::OnLeftView(ACivWrapper* a_pWrapper)
{
	ACiv* pCiv = a_pWrapper->GetCiv();
	if (pCiv != TNULL && pCiv->IsBeingInked()) {
		// The vanish goes through the civilian's door, which frees this record.
		MoveTo(a_pWrapper, m_oStill);
		// The record may be free again after this call, so nothing below may touch it. It left the
		// unseen list first, which keeps the draining loop in Update moving on.
		pCiv->InkVanish();
		return;
	}
	if (pCiv != TNULL) {
		a_pWrapper->m_vPosition = pCiv->GetPosition();
		a_pWrapper->m_fRadius = pCiv->GetBoundingRadius();
		Rehash(a_pWrapper);
		a_pWrapper->m_uiColour = pCiv->GetColourIndex();
		// The colour and motion have to be read before ReleaseCiv, which drops the pointer to the
		// civilian. The saved motion also decides below between the walking and the still list.
		pCiv->SaveRespawnData(&a_pWrapper->m_oRespawnData);
		ReleaseCiv(a_pWrapper);
	}
	MoveTo(a_pWrapper, a_pWrapper->IsWalking() ? m_oWalking : m_oStill);
}

// Restores a civilian from what OnLeftView saved: place, colour and, when there is a waypoint set,
// the progress along it. The caller has checked that the pool manager exists. On a failed spawn
// the record stays without a civilian and can be tried again next frame.
void ASpawnedCivManager::GiveCiv(ACivWrapper* a_pWrapper)
{
	APooledEntityManager* pPools = APooledEntityManager::GetSingleton();
	TVector4 vFacing = a_pWrapper->m_vDirection;
	vFacing.Normalise();
	APooledEntity* pPooled =
	    pPools->Spawn(APooledEntityManager::POOL_Civilians, a_pWrapper->m_vPosition, vFacing, a_pWrapper->m_pSpawner);
	TASSERT_SITE(pPooled != TNULL, "pPooled != TNULL", "TASSERT");
	if (pPooled == TNULL) return;
	a_pWrapper->m_pPooled = pPooled;
	ACiv* pCiv = a_pWrapper->GetCiv();
	pCiv->StartPooled(POOLED_CIV_TYPE, a_pWrapper->m_uiColour, TTRUE, ACiv::CIVSTATE_GreyType2);
	APropPlatform::RespawnData& rData = a_pWrapper->m_oRespawnData;
	if (rData.m_pWaypointSet != TNULL) pCiv->SetWaypointSet(-1, rData.m_iNextPoint, &a_pWrapper->m_vPosition, &rData);
}

void ASpawnedCivManager::Simulate(ACivWrapper* a_pWrapper, TFLOAT a_fDeltaTime)
{
	APropPlatform::SimulateRespawnData(a_fDeltaTime, &a_pWrapper->m_oRespawnData, &a_pWrapper->m_vPosition);
	Rehash(a_pWrapper);
}

void ASpawnedCivManager::UpdateNear(ACivWrapper* a_pWrapper, TFLOAT a_fDeltaTime, TINT& a_riSpawned)
{
	if (ACiv* pCiv = a_pWrapper->GetCiv()) {
		const TVector4& rvAt = pCiv->GetPosition();
		const TVector4& rvStored = a_pWrapper->m_vPosition;
		// An exact comparison, so a civilian that stands still costs no rehash.
		if (rvAt.x != rvStored.x || rvAt.y != rvStored.y || rvAt.z != rvStored.z) {
			a_pWrapper->m_vPosition = rvAt;
			a_pWrapper->m_fRadius = pCiv->GetBoundingRadius();
			Rehash(a_pWrapper);
		}
		return;
	}
	APooledEntityManager* pPools = APooledEntityManager::GetSingleton();
	// With eight near records lacking a civilian and enough waiting in the pool, the first five
	// get one this frame; the other three go on by simulation if they walk and are tried again in
	// a later frame.
	if (a_riSpawned < MAX_CIVS_PER_FRAME && pPools != TNULL &&
	    pPools->GetNumWaiting(APooledEntityManager::POOL_Civilians) > 0) {
		GiveCiv(a_pWrapper);
		a_riSpawned++;
		return;
	}
	if (a_pWrapper->IsWalking()) Simulate(a_pWrapper, a_fDeltaTime);
}

void ASpawnedCivManager::Update(TFLOAT a_fDeltaTime)
{
	while (!m_oNear.IsEmpty()) MoveTo(RecordOf(m_oNear.Front()), m_oUnseen);

	ARenderer* pRenderer = ARenderer::GetSingleton();
	const AXYZViewportManager* pViewports = pRenderer != TNULL ? pRenderer->GetViewportManager() : TNULL;
	for (TINT v = 0; pViewports != TNULL && v < AXYZViewportManager::VIEWPORT_Count; v++) {
		const ACamera* pCamera = pViewports->IsViewportActive(v) ? pViewports->GetCamera(v) : TNULL;
		if (pCamera != TNULL) CollectInView(pCamera->GetMatrix().m_mTransform);
	}

	while (!m_oUnseen.IsEmpty()) OnLeftView(RecordOf(m_oUnseen.Front()));

	TINT iSpawned = 0;
	for (RecordList::Iterator it = m_oNear.Begin(); it != m_oNear.End(); ++it)
		UpdateNear(RecordOf(it.Get()), a_fDeltaTime, iSpawned);

	for (RecordList::Iterator it = m_oWalking.Begin(); it != m_oWalking.End();) {
		ACivWrapper* pWrapper = RecordOf(it.Get());
		// Stepped on before the record can move: relinked into the still list, it would lead the
		// iterator into that list.
		++it;
		Simulate(pWrapper, a_fDeltaTime);
		if (!pWrapper->IsWalking()) MoveTo(pWrapper, m_oStill);
	}
}
