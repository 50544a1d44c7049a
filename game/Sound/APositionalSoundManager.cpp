/*
 * Adding a sound or loading emitters starts nothing: it links a node, marked FLAG_Waiting, into
 * the list of its (group, sound) descriptor. Update then takes the camera position, puts the
 * nearest records of each descriptor first, starts those that wait, stops farther ones when the
 * limit is reached, and moves the live events. Pool nodes and emitter nodes share these lists, so
 * release tells them apart by address. FLAG_Playing and the descriptor's m_iNumInstaces must
 * change together, because the limit is checked against that count. Emitter records are used
 * inside the level data, which must therefore stay loaded until ClearAll.
 */
#include "game/Sound/APositionalSoundManager.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Varen/TUtil.h"
#include "engine/Physics/TPhysicsManager.h"
#include "game/Cameras/ACamera.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/APropPlatform.h"
#include "game/Entities/Projectiles/AProjectile.h"
#include "game/Render/AModelInstance2.h"
#include "game/Terrain2/ATerrain2Interface.h"
#include "game/Terrain2/TerrainTypes.h"
#include "platform/sound/SoundKitEvent.h"

using Varen::TUtil;
using Varen::TVector4;

namespace {

// The loops of cell-instance surfaces, tested in this order.
struct APositionalSurfaceSound
{
	// One common bit is enough for a match: 0x8 alone already selects the last row of the table.
	TUINT32 m_uiSurfaceMask;
	TINT m_iGroup;
	TINT m_iSound;
};
constexpr APositionalSurfaceSound s_aPositionalSurfaceSounds[] = {
    {0x8000, 5, 85},                   // electric
    {0x10, 8, 154},                    // water
    {0x10000, 5, 94},                  // hot
    {0x20000 | 0x2000 | 0x8, 8, 140},  // inkwall, ink, mud
};
constexpr TINT s_iPositionalCogGroup = 8;
constexpr TINT s_iPositionalCogSound = 131;

// A stale kit event answers "invalid handle"; nothing to report then.
void PositionalKitResult(FMOD_RESULT a_eResult)
{
	if (a_eResult != FMOD_OK && a_eResult != FMOD_ERR_INVALID_HANDLE) TUtil::Log(TUtil::LOGLEVEL_WARNING, "Positional sound: event call failed (%d)", a_eResult);
}

} // namespace

APositionalSoundManager::APositionalSoundManager()
{
	// Each pool node is tied to one record for the manager's whole life. ReleaseNode keeps that
	// link for pool nodes, so AddSound can use m_pRecord of a popped node without a check.
	for (TINT i = 0; i < MAX_POSITIONALS; i++) {
		Positional& rRecord = m_aPoolRecords[i];
		rRecord = Positional{};
		rRecord.m_iReserved40 = -1;
		m_aPoolNodes[i].m_pRecord = &rRecord;
		m_oFreePositionals.PushBack(&m_aPoolNodes[i]);
	}
	for (PosDesc& rDesc : m_aDescs) m_oFreeDescs.PushBack(&rDesc);
}

// ClearAll moves the active nodes and descriptors to the free lists, and the two loops then unlink
// them from there. The node arrays are declared after the lists and so are destroyed before them;
// emptying the lists first means no list still links to a destroyed node.
APositionalSoundManager::~APositionalSoundManager()
{
	ClearAll();
	while (!m_oFreePositionals.IsEmpty()) m_oFreePositionals.PopFront();
	while (!m_oFreeDescs.IsEmpty()) m_oFreeDescs.PopFront();
}

TBOOL APositionalSoundManager::AddEntitySound(const ABaseEntity* a_pEntity, TINT a_iGroupID, TINT a_iEventID)
{
	// The position is copied here, but GetPositionalPosition reads the entity itself while the
	// owner is set. The entity must therefore stay alive until RemoveSound or ClearAll.
	return AddSound(a_pEntity, a_iGroupID, a_iEventID, FLAG_EntityPosition | FLAG_Waiting, &a_pEntity->GetPosition());
}

TBOOL APositionalSoundManager::AddCarSound(const APropPlatform* a_pCar, TINT a_iGroupID, TINT a_iEventID)
{
	// FLAG_Car comes on top of FLAG_EntityPosition and decides which type the owner pointer is
	// cast back to, so it must be set only for an APropPlatform.
	return AddSound(a_pCar, a_iGroupID, a_iEventID, FLAG_Car | FLAG_EntityPosition | FLAG_Waiting, &a_pCar->GetPosition());
}

TBOOL APositionalSoundManager::AddProjectileSound(const AProjectile* a_pProjectile, TINT a_iGroupID, TINT a_iEventID)
{
	return AddSound(a_pProjectile, a_iGroupID, a_iEventID, FLAG_Projectile | FLAG_Waiting, TNULL);
}

TBOOL APositionalSoundManager::AddCellInstanceSound(const TerrainTypes::Instance* a_pInstance, TINT a_iGroupID, TINT a_iEventID)
{
	return AddSound(a_pInstance, a_iGroupID, a_iEventID, FLAG_CellInstancePosition | FLAG_Waiting, TNULL);
}

TBOOL APositionalSoundManager::AddModelInstanceSound(const AModelInstance2* a_pOwner, TINT a_iGroupID, TINT a_iEventID)
{
	return AddSound(a_pOwner, a_iGroupID, a_iEventID, FLAG_ModelInstancePosition | FLAG_Waiting, TNULL);
}

TBOOL APositionalSoundManager::AddStaticSound(const TVector4& a_rvPosition, TINT a_iGroupID, TINT a_iEventID)
{
	return AddSound(TNULL, a_iGroupID, a_iEventID, FLAG_OwnPosition | FLAG_Waiting, &a_rvPosition);
}

TBOOL APositionalSoundManager::AddStaticManualSound(const TVector4& a_rvPosition, TINT a_iGroupID, TINT a_iEventID,
                                                    Positional*& a_rpRecord)
{
	// The caller gets a pointer to the pool record. It stays at the same address, but after the
	// record is released the next AddSound may reuse it for another sound.
	return AddSound(TNULL, a_iGroupID, a_iEventID, FLAG_Manual | FLAG_OwnPosition | FLAG_Waiting, &a_rvPosition, &a_rpRecord);
}

TBOOL APositionalSoundManager::AddEntityManualSound(const ABaseEntity* a_pEntity, TINT a_iGroupID, TINT a_iEventID)
{
	return AddSound(a_pEntity, a_iGroupID, a_iEventID, FLAG_Manual | FLAG_EntityPosition | FLAG_Waiting, &a_pEntity->GetPosition());
}

// Shared by all the Add methods. The flags must match the real type behind a_pOwner, since the
// pointer is kept as void and later cast back according to them.
TBOOL APositionalSoundManager::AddSound(const void* a_pOwner, TINT a_iGroupID, TINT a_iEventID, TUINT16 a_uiFlags,
                                        const TVector4* a_pvPosition, Positional** a_ppRecord)
{
	TASSERT_SITE(a_iGroupID >= 0, "a_iGroupID >= 0", "TASSERT");
	TASSERT_SITE(a_iEventID >= 0, "a_iEventID >= 0", "TASSERT");
	if (!ASoundInterface::IsInitialised() || a_iGroupID < 0 || a_iEventID < 0) return TFALSE;
	TASSERT_SITE(!m_oFreePositionals.IsEmpty(), "!m_oFreePositionals.IsEmpty()", "TASSERT");
	if (m_oFreePositionals.IsEmpty()) return TFALSE;
	PosDesc* pDesc = GetPosDesc(a_iGroupID, a_iEventID);
	if (pDesc == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Positional sound %d/%d not added: all %d descriptors are in use", a_iGroupID, a_iEventID,
		           MAX_DESCRIPTORS);
		return TFALSE;
	}
	// Owners are unique within a descriptor, which lets RemoveOwner stop at its first match.
	// Static sounds have a null owner and skip the test, so several of them may share one pair.
	if (a_pOwner != TNULL) {
		for (auto it = pDesc->m_oPositionalList.Begin(); it != pDesc->m_oPositionalList.End(); ++it)
			if (it->m_pOwner == a_pOwner) return TFALSE;
	}
	// The node is taken only after the last refusal, so a failed call leaves the free list of
	// records unchanged.
	PosNode* pNode = m_oFreePositionals.PopFront();
	pDesc->m_oPositionalList.PushFront(pNode);
	Positional& rRecord = *pNode->m_pRecord;
	pNode->m_pOwner = a_pOwner;
	// A reused record can still hold the handle of its former sound, because ClearAll does not
	// reset it. Without this line StopPositional or MoveEvents could act on that old event.
	rRecord.m_oEvent = ASoundEvent();
	rRecord.m_iGroupID = TINT16(a_iGroupID);
	rRecord.m_iSoundID = TINT16(a_iEventID);
	rRecord.m_uiFlags = a_uiFlags;
	rRecord.m_fDistanceSq = 0.0f;
	if (a_pvPosition != TNULL) rRecord.m_vPosition = *a_pvPosition;
	if (a_ppRecord != TNULL) *a_ppRecord = &rRecord;
	return TTRUE;
}

APositionalSoundManager::PosDesc* APositionalSoundManager::FindPosDesc(TINT a_iGroupID, TINT a_iEventID) const
{
	for (auto it = m_oActivePosDesc.Begin(); it != m_oActivePosDesc.End(); ++it)
		if (it->m_iGroupID == a_iGroupID && it->m_iSoundID == a_iEventID) return it.Get();
	return TNULL;
}

// Finds the descriptor of the pair or takes a free one and makes it active. The result is null
// only when no descriptor is left.
APositionalSoundManager::PosDesc* APositionalSoundManager::GetPosDesc(TINT a_iGroupID, TINT a_iEventID)
{
	if (PosDesc* pDesc = FindPosDesc(a_iGroupID, a_iEventID)) return pDesc;
	if (m_oFreeDescs.IsEmpty()) return TNULL;
	PosDesc* pDesc = m_oFreeDescs.PopFront();
	// Descriptors go back to the free list with their old values. ClearAll in particular does not
	// lower m_iNumInstaces, so a leftover count would block new starts if it were not zeroed here.
	pDesc->m_iGroupID = TINT16(a_iGroupID);
	pDesc->m_iSoundID = TINT16(a_iEventID);
	pDesc->m_iMaxPlaying = 0;
	pDesc->m_iNumInstaces = 0;
	// The event is fetched for information only, to read how many may play. If the event is null
	// or the property can't be read, the limit stays 0 and UpdatePlaying starts nothing for this
	// pair.
	const ASoundEvent oInfo = ASoundInterface::GetEvent(a_iGroupID, a_iEventID, ASoundInterface::MODE_INFOONLY);
	if (!oInfo.IsNull()) {
		TINT iMax = 0;
		if (ASoundInterface::KitEvent(oInfo).getPropertyByIndex(MAX_PLAYBACKS_PROPERTY, &iMax, false) == FMOD_OK) {
			TASSERT_SITE((iMax >= TINT8_MIN) && (iMax <= TINT8_MAX),
			             "( a_iX >= TMath::TINT8_MIN ) && ( a_iX <= TMath::TINT8_MAX )", "TASSERT");
			pDesc->m_iMaxPlaying = TINT16(TINT8(iMax));
		}
	}
	m_oActivePosDesc.PushBack(pDesc);
	return pDesc;
}

// The owner must be the same pointer value that was given on adding, since records are matched by
// address. A descriptor left without records is returned at once, so that another pair can use it.
TBOOL APositionalSoundManager::RemoveSound(const void* a_pOwner, TINT a_iGroupID, TINT a_iEventID)
{
	PosDesc* pDesc = FindPosDesc(a_iGroupID, a_iEventID);
	if (pDesc == TNULL) return TFALSE;
	RemoveOwner(*pDesc, a_pOwner);
	if (pDesc->m_oPositionalList.IsEmpty()) {
		pDesc->Remove();
		m_oFreeDescs.PushBack(pDesc);
	}
	return TTRUE;
}

void APositionalSoundManager::RemoveOwner(PosDesc& a_rDesc, const void* a_pOwner)
{
	for (auto it = a_rDesc.m_oPositionalList.Begin(); it != a_rDesc.m_oPositionalList.End(); ++it) {
		PosNode* pNode = it.Get();
		if (pNode->m_pOwner != a_pOwner) continue;
		Positional& rRecord = *pNode->m_pRecord;
		ASoundInterface::StopAndClear(rRecord.m_oEvent, TFALSE);
		// The count covers records marked as playing even if their event is null, such as a manual
		// one that is still pending. The flag decides here, not the handle.
		if (rRecord.m_uiFlags & FLAG_Playing) {
			a_rDesc.m_iNumInstaces--;
			TASSERT_SITE(a_rDesc.m_iNumInstaces >= 0, "m_iNumInstaces >= 0", "TASSERT");
		}
		ReleaseNode(pNode);
		// Leaving right after the release matters: the node is now linked into another list or
		// none, so the iterator must not be advanced from it.
		return;
	}
}

// Unlinks a node from its descriptor and clears its owner. A node inside m_aPoolNodes returns to
// the free list. An emitter node belongs to m_pEmitterNodes and must not enter the pool, so it
// only loses its record; the emitter methods test for that null.
void APositionalSoundManager::ReleaseNode(PosNode* a_pNode)
{
	a_pNode->Remove();
	a_pNode->m_pOwner = TNULL;
	if (a_pNode >= m_aPoolNodes && a_pNode < m_aPoolNodes + MAX_POSITIONALS) m_oFreePositionals.PushBack(a_pNode);
	else a_pNode->m_pRecord = TNULL;
}

void APositionalSoundManager::SetSoundPitch(const void* a_pOwner, TINT a_iGroupID, TINT a_iEventID, TFLOAT a_fPitch)
{
	// This lookup creates the descriptor if the pair has none yet, so an active descriptor may
	// have an empty list.
	PosDesc* pDesc = GetPosDesc(a_iGroupID, a_iEventID);
	if (pDesc == TNULL || pDesc->m_iMaxPlaying <= 0) return;
	for (auto it = pDesc->m_oPositionalList.Begin(); it != pDesc->m_oPositionalList.End(); ++it) {
		// The pitch goes to the live event and is not stored in the record. A record that is not
		// sounding is skipped, and an event started later does not receive the value.
		if (it->m_pOwner != a_pOwner || it->m_pRecord->m_oEvent.IsNull()) continue;
		PositionalKitResult(ASoundInterface::KitEvent(it->m_pRecord->m_oEvent).setPitch(a_fPitch, FMOD_EVENT_PITCHUNITS_RAW));
		return;
	}
}

// Gives the record one of the descriptor's playing slots. A manual record only becomes pending: it
// counts against the limit from now on, but its event is created later by StartPendingSounds.
void APositionalSoundManager::StartPositional(PosDesc& a_rDesc, PosNode& a_rNode)
{
	Positional& rRecord = *a_rNode.m_pRecord;
	if (rRecord.m_uiFlags & FLAG_Manual) rRecord.m_uiFlags |= FLAG_Pending;
	else rRecord.m_oEvent = ASoundInterface::PlayEvent3D(a_rDesc.m_iGroupID, a_rDesc.m_iSoundID, GetPositionalPosition(a_rNode));
	rRecord.m_uiFlags = TUINT16((rRecord.m_uiFlags | FLAG_Playing) & ~(FLAG_Stopped | FLAG_Waiting));
	a_rDesc.m_iNumInstaces++;
}

// Stops the event, frees its slot and marks the record as waiting again, so a later update can
// restart it when it is near enough. With a null event nothing changes, so a pending manual record
// keeps its flags and its slot.
void APositionalSoundManager::StopPositional(PosDesc& a_rDesc, PosNode& a_rNode, TBOOL a_bImmediate)
{
	Positional& rRecord = *a_rNode.m_pRecord;
	if (rRecord.m_oEvent.IsNull()) return;
	ASoundInterface::StopAndClear(rRecord.m_oEvent, a_bImmediate);
	rRecord.m_uiFlags = TUINT16((rRecord.m_uiFlags | FLAG_Stopped | FLAG_Waiting) & ~FLAG_Playing);
	a_rDesc.m_iNumInstaces--;
}

TVector4 APositionalSoundManager::GetPositionalPosition(const PosNode& a_rNode)
{
	const Positional& rRecord = *a_rNode.m_pRecord;
	const TUINT16 uiFlags = rRecord.m_uiFlags;
	// The order of these tests matters. Records with their own position need no owner, and a car
	// also carries FLAG_EntityPosition, so it must be caught before the entity case to be cast
	// back to the type it was stored as.
	if (uiFlags & FLAG_OwnPosition) return rRecord.m_vPosition;
	if (a_rNode.m_pOwner == TNULL) return rRecord.m_vPosition;
	if (uiFlags & FLAG_Car) return static_cast<const APropPlatform*>(a_rNode.m_pOwner)->GetPosition();
	if (uiFlags & FLAG_EntityPosition) return static_cast<const ABaseEntity*>(a_rNode.m_pOwner)->GetPosition();
	if (uiFlags & FLAG_CellInstancePosition) {
		const TerrainTypes::Instance* pInstance = static_cast<const TerrainTypes::Instance*>(a_rNode.m_pOwner);
		if (const AModelInstance2* pModel = static_cast<const AModelInstance2*>(pInstance->modelInstance.Get())) {
			Varen::TMatrix44 oWorld;
			pModel->GetTransform(oWorld);
			return oWorld.GetTranslation();
		}
		const TFLOAT* pfTransform = pInstance->transform.Get();
		// Elements 12 to 14 of the 16 floats are the translation of the matrix.
		return pfTransform != TNULL ? TVector4(pfTransform[12], pfTransform[13], pfTransform[14], 1.0f) : rRecord.m_vPosition;
	}
	if (uiFlags & FLAG_Projectile) return static_cast<const AProjectile*>(a_rNode.m_pOwner)->GetPosition();
	// What remains is FLAG_ModelInstancePosition, so a new kind of owner needs its own test above
	// this point.
	Varen::TMatrix44 oTransform;
	static_cast<const AModelInstance2*>(a_rNode.m_pOwner)->GetTransform(oTransform);
	return oTransform.GetTranslation();
}

void APositionalSoundManager::Update()
{
	// Without a manager or a current camera, distances are measured from the world origin.
	TVector4 vCamera(0.0f, 0.0f, 0.0f, 1.0f);
	ACameraManager* pCameras = ACameraManager::GetSingleton();
	if (const ACamera* pCamera = pCameras != TNULL ? pCameras->GetCurrentCamera() : TNULL) {
		Varen::TMatrix44 oTransform;
		pCamera->GetTransform(oTransform);
		vCamera = oTransform.GetTranslation();
	}
	UpdateFrom(vCamera);
}

void APositionalSoundManager::UpdateFrom(const TVector4& a_rvCamera)
{
	// While paused, nothing is started, displaced or moved; the records keep their state until the
	// pause ends.
	if (m_oActivePosDesc.IsEmpty() || m_bPaused) return;
	for (auto it = m_oActivePosDesc.Begin(); it != m_oActivePosDesc.End(); ++it) {
		if (!it->m_oPositionalList.IsEmpty()) UpdatePlaying(*it, a_rvCamera);
		MoveEvents(*it);
	}
}

void APositionalSoundManager::UpdatePlaying(PosDesc& a_rDesc, const TVector4& a_rvCamera)
{
	using Iterator = Varen::T2DList<PosNode>::Iterator;
	Varen::T2DList<PosNode>& rList = a_rDesc.m_oPositionalList;
	// Partial selection sort: the nearest wanted records (at most the maximum) first.
	Iterator itUnsorted = rList.Begin();
	// Each pass adds one record to the sorted front part, and itUnsorted marks the first record
	// behind it. With a limit of 2 and squared distances 25, 4, 9, the first pass gives 4, 25, 9
	// and the second 4, 9, 25, with itUnsorted at 25. Only as many passes run as records may play,
	// so the rest stays unordered.
	for (TINT iPass = 0; iPass < a_rDesc.m_iMaxPlaying && itUnsorted != rList.End(); iPass++) {
		Iterator itBest = itUnsorted;
		for (Iterator it = itUnsorted; it != rList.End(); ++it) {
			Positional& rRecord = *it->m_pRecord;
			// The first pass visits the whole list and refreshes all distances, so later passes
			// can compare the stored values. Squares are enough for ordering and avoid the root.
			if (iPass == 0) {
				const TVector4 vDelta = GetPositionalPosition(*it) - a_rvCamera;
				rRecord.m_fDistanceSq = vDelta.x * vDelta.x + vDelta.y * vDelta.y + vDelta.z * vDelta.z;
			}
			const Positional& rBest = *itBest->m_pRecord;
			if ((rBest.m_uiFlags & (FLAG_Playing | FLAG_Waiting)) && rBest.m_fDistanceSq > rRecord.m_fDistanceSq) itBest = it;
		}
		// If the best record is already first, the border moves past it. Otherwise the best is
		// relinked in front of the border, which stays where it is. Either way the front part
		// grows by one.
		if (!(itBest != itUnsorted)) {
			++itUnsorted;
		} else {
			PosNode* pBest = itBest.Get();
			pBest->Remove();
			rList.InsertBefore(itUnsorted, pBest);
		}
	}
	// Start the nearest waiting records, displacing farther playing ones at the maximum.
	Iterator itVictim = itUnsorted;
	TINT iCounted = 0;
	for (Iterator it = rList.Begin(); it != rList.End() && iCounted < a_rDesc.m_iMaxPlaying; ++it) {
		Positional& rRecord = *it->m_pRecord;
		if (rRecord.m_uiFlags & FLAG_Disabled) continue;
		// Records that already play are counted too. With a limit of 2, a waiting record at 4 and
		// playing ones at 9 and 25, the first stops the one at 25 and takes its slot; the one at 9
		// is then the second counted and the loop ends.
		iCounted++;
		if (!(rRecord.m_uiFlags & FLAG_Waiting)) continue;
		if (a_rDesc.m_iNumInstaces < a_rDesc.m_iMaxPlaying) {
			StartPositional(a_rDesc, *it);
			continue;
		}
		for (; itVictim != rList.End(); ++itVictim) {
			const Positional& rVictim = *itVictim->m_pRecord;
			// A pending manual record has no event, and StopPositional would not free its slot, so
			// it can't serve as a victim.
			if ((rVictim.m_uiFlags & FLAG_Playing) && !rVictim.m_oEvent.IsNull()) break;
		}
		// With nothing to displace, the record stays waiting and is tried again on the next
		// update.
		if (!(itVictim != rList.End())) continue;
		// The stop must come before the start, so that m_iNumInstaces never passes the limit.
		StopPositional(a_rDesc, *itVictim, TFALSE);
		StartPositional(a_rDesc, *it);
	}
}

void APositionalSoundManager::MoveEvents(PosDesc& a_rDesc)
{
	for (auto it = a_rDesc.m_oPositionalList.Begin(); it != a_rDesc.m_oPositionalList.End(); ++it) {
		const Positional& rRecord = *it->m_pRecord;
		if (!(rRecord.m_uiFlags & FLAG_Playing) || rRecord.m_oEvent.IsNull()) continue;
		FMOD::Event oEvent = ASoundInterface::KitEvent(rRecord.m_oEvent);
		FMOD_EVENT_STATE uiState = 0;
		// Events whose state can't be read or that have no active channels are left alone for this
		// frame.
		if (oEvent.getState(&uiState) != FMOD_OK || !(uiState & FMOD_EVENT_STATE_CHANNELSACTIVE)) continue;
		FMOD_VECTOR oPosition;
		ASoundInterface::ToFMODVector(GetPositionalPosition(*it), oPosition);
		// FMOD leaves the velocity unchanged when given null, which is the case for owners other
		// than cars and projectiles. oVelocity is declared outside the branches because pVelocity
		// must still point to it at the final call.
		const FMOD_VECTOR* pVelocity = TNULL;
		FMOD_VECTOR oVelocity;
		if ((rRecord.m_uiFlags & FLAG_Car) && it->m_pOwner != TNULL) {
			ASoundInterface::ToFMODVector(static_cast<const APropPlatform*>(it->m_pOwner)->GetVelocity(), oVelocity);
			pVelocity = &oVelocity;
		} else if ((rRecord.m_uiFlags & FLAG_Projectile) && it->m_pOwner != TNULL) {
			TVector4 vVelocity = static_cast<const AProjectile*>(it->m_pOwner)->GetVelocity();
			// With the scale of 2, a projectile moving at 10 along an axis is reported to FMOD as
			// moving at 20.
			vVelocity.Multiply(PROJECTILE_VELOCITY_SCALE);
			ASoundInterface::ToFMODVector(vVelocity, oVelocity);
			pVelocity = &oVelocity;
		}
		PositionalKitResult(oEvent.set3DAttributes(&oPosition, pVelocity));
	}
}

TBOOL APositionalSoundManager::LoadSoundEmitters(Varen::TVRB* a_pLevelData)
{
	if (a_pLevelData == TNULL) return TFALSE;
	EmitterHeader* pHeader = static_cast<EmitterHeader*>(a_pLevelData->GetSymbol(EMITTER_SYMBOL));
	const TCHAR* szFault = TNULL;
	// The order of the checks matters: the header must be known to lie inside the data before its
	// count is read, and the array before its records are. A count of zero or less passes and
	// loads no emitters.
	if (pHeader == TNULL) szFault = "no \"SoundEmitterHeader\" record";
	else if (!Varen::TVRBSpan::IsRecord(a_pLevelData, pHeader, sizeof(EmitterHeader))) szFault = "the header leaves its file";
	else if (pHeader->m_iNumEmitters > 0 && !Varen::TVRBSpan::IsArrayOf(a_pLevelData, pHeader->m_pEmitters.Get(), pHeader->m_iNumEmitters))
		szFault = "the emitters leave the file";
	// Emitters do not go through AddSound, so its rule against negative ids is applied here. One
	// bad emitter refuses the whole set before anything is linked.
	for (TINT i = 0; szFault == TNULL && i < pHeader->m_iNumEmitters; i++) {
		const Positional& rRecord = pHeader->m_pEmitters.Get()[i];
		if (rRecord.m_iGroupID < 0 || rRecord.m_iSoundID < 0) szFault = "an emitter has a negative group or sound id";
	}
	if (szFault != TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Sound emitters refused: %s", szFault);
		return TFALSE;
	}
	return LoadSoundEmitters(pHeader);
}

TBOOL APositionalSoundManager::LoadSoundEmitters(EmitterHeader* a_pHeader)
{
	TASSERT_SITE(m_pSoundVRBData == TNULL, "m_pSoundVRBData == TNULL", "TASSERT");
	// Loading over an earlier level clears everything first, including the pool sounds that
	// entities and other owners have added.
	if (m_pSoundVRBData != TNULL) ClearAll();
	m_pSoundVRBData = a_pHeader;
	if (a_pHeader->m_iNumEmitters <= 0) return TTRUE;
	m_iNumEmitterNodes = a_pHeader->m_iNumEmitters;
	m_pEmitterNodes = new PosNode[TUINT32(m_iNumEmitterNodes)];
	Positional* pRecords = a_pHeader->m_pEmitters.Get();
	for (TINT i = 0; i < m_iNumEmitterNodes; i++) {
		Positional& rRecord = pRecords[i];
		// Node i stands for emitter i of the level data, even if that emitter is skipped below.
		// SetSoundEmitterDisabled relies on this index.
		m_pEmitterNodes[i].m_pRecord = &rRecord;
		// The records are changed in place, so values from an earlier use of the same data are
		// reset before linking.
		rRecord.m_oEvent = ASoundEvent();
		rRecord.m_uiOwner = 0;
		// FLAG_StartDisabled stays set beside FLAG_Disabled, so ResetSoundEmitters can return to
		// the initial state. A record holding just 0x8000 ends up as 0x8524 after the next line.
		if (rRecord.m_uiFlags & FLAG_StartDisabled) rRecord.m_uiFlags |= FLAG_Disabled;
		rRecord.m_uiFlags |= FLAG_Emitter | FLAG_OwnPosition | FLAG_Waiting;
		PosDesc* pDesc = GetPosDesc(rRecord.m_iGroupID, rRecord.m_iSoundID);
		if (pDesc == TNULL) {
			TUtil::Log(TUtil::LOGLEVEL_ERROR, "Sound emitter %d (%d/%d) skipped: all %d descriptors are in use", i, rRecord.m_iGroupID,
			           rRecord.m_iSoundID, MAX_DESCRIPTORS);
			continue;
		}
		pDesc->m_oPositionalList.PushFront(&m_pEmitterNodes[i]);
	}
	return TTRUE;
}

// Releases all records, both pool and emitter. The emitter nodes are still linked in the
// descriptor lists, so those must be emptied before the node array is deleted.
void APositionalSoundManager::ClearAll()
{
	while (!m_oActivePosDesc.IsEmpty()) {
		PosDesc* pDesc = m_oActivePosDesc.PopFront();
		while (!pDesc->m_oPositionalList.IsEmpty()) ReleaseNode(pDesc->m_oPositionalList.Front());
		TASSERT_SITE(0 == pDesc->m_oPositionalList.Size(), "0 == pDesc->m_oPositionalList.Size()", "TASSERT");
		m_oFreeDescs.PushBack(pDesc);
	}
	m_pSoundVRBData = TNULL;
	delete[] m_pEmitterNodes;
	m_pEmitterNodes = TNULL;
	m_iNumEmitterNodes = 0;
	TASSERT_SITE(0 == m_oActivePosDesc.Size(), "0 == m_oActivePosDesc.Size()", "TASSERT");
}

// Puts the emitters back to the enabled or disabled state given by the level data. One that plays
// and should be enabled simply goes on playing.
void APositionalSoundManager::ResetSoundEmitters()
{
	for (TINT i = 0; i < m_iNumEmitterNodes; i++) {
		Positional* pRecord = m_pEmitterNodes[i].m_pRecord;
		if (pRecord == TNULL) continue;
		SetSoundEmitterDisabled(i, (pRecord->m_uiFlags & FLAG_StartDisabled) != 0);
	}
}

void APositionalSoundManager::SetSoundEmitterDisabled(TINT a_iIndex, TBOOL a_bDisabled)
{
	if (a_iIndex < 0 || a_iIndex >= m_iNumEmitterNodes) return;
	PosNode& rNode = m_pEmitterNodes[a_iIndex];
	Positional* pRecord = rNode.m_pRecord;
	if (pRecord == TNULL) return;
	// Enabling only clears the flag. The record is normally still waiting, so the next update
	// starts it if it is near enough.
	if (!a_bDisabled) {
		pRecord->m_uiFlags &= TUINT16(~FLAG_Disabled);
		return;
	}
	// The lookup can fail for an emitter that was skipped on loading; it has a record but no
	// descriptor, and only its flag is set then.
	if (PosDesc* pDesc = FindPosDesc(pRecord->m_iGroupID, pRecord->m_iSoundID)) {
		if (pRecord->m_uiFlags & FLAG_Playing) StopPositional(*pDesc, rNode, TTRUE);
	}
	// The flag is set after the stop. StopPositional marks the record as waiting, and
	// FLAG_Disabled is what keeps UpdatePlaying from starting it again.
	pRecord->m_uiFlags |= FLAG_Disabled;
}

// Pauses or resumes the live events and also holds back UpdateFrom through m_bPaused. Records
// without an event are passed over.
void APositionalSoundManager::SetPaused(TBOOL a_bPaused)
{
	m_bPaused = a_bPaused;
	for (auto itDesc = m_oActivePosDesc.Begin(); itDesc != m_oActivePosDesc.End(); ++itDesc) {
		for (auto it = itDesc->m_oPositionalList.Begin(); it != itDesc->m_oPositionalList.End(); ++it) {
			const ASoundEvent oEvent = it->m_pRecord->m_oEvent;
			if (!oEvent.IsNull()) PositionalKitResult(ASoundInterface::KitEvent(oEvent).setPaused(a_bPaused));
		}
	}
}

TBOOL APositionalSoundManager::ChooseCellSound(const TUINT32* a_puiSurfaceFlags, TINT a_iNumBodies, const TCHAR* a_szModelName,
                                               CellSound& a_rSound)
{
	// The first body with a match wins, and the table order decides only within one body. Body 0
	// with 0x10 and body 1 with 0x8000 give 8/154, while a single body with 0x8010 gives 5/85. The
	// model name is looked at only if no body matches.
	for (TINT i = 0; i < a_iNumBodies; i++) {
		for (const APositionalSurfaceSound& rSurface : s_aPositionalSurfaceSounds) {
			if (!(a_puiSurfaceFlags[i] & rSurface.m_uiSurfaceMask)) continue;
			a_rSound = CellSound{rSurface.m_iGroup, rSurface.m_iSound};
			return TTRUE;
		}
	}
	if (a_szModelName != TNULL && (std::strstr(a_szModelName, "cog_large") != TNULL || std::strstr(a_szModelName, "cog_small") != TNULL)) {
		a_rSound = CellSound{s_iPositionalCogGroup, s_iPositionalCogSound};
		return TTRUE;
	}
	return TFALSE;
}

TBOOL APositionalSoundManager::ChooseInstanceSound(const TerrainTypes::Instance& a_rInstance, CellSound& a_rSound)
{
	TUINT32 auiSurfaces[ACollisionInstance2::MAX_BODIES];
	TINT iBodies = 0;
	if (ACollisionInstance2* pCollision = ATerrain2Interface::GetInstanceCollision(&a_rInstance)) {
		// Null bodies are left out, so iBodies counts the filled entries rather than the bodies
		// visited. It also keeps the writes inside the array. With no collision it stays 0 and the
		// choice falls to the model name.
		for (TINT i = 0; i < pCollision->GetNumBodies() && iBodies < ACollisionInstance2::MAX_BODIES; i++) {
			const Varen::TPhysicsObjectContainer* pBody = pCollision->GetBodyInfo(i).m_pBody;
			TASSERT_SITE(pBody != TNULL, "POC != TNULL", "TASSERT");
			if (pBody != TNULL) auiSurfaces[iBodies++] = Varen::TPhysicsManager::GetSurfaceFlags(pBody);
		}
	}
	return ChooseCellSound(auiSurfaces, iBodies, a_rInstance.m_szModel.Get(), a_rSound);
}

void APositionalSoundManager::AddCellInstanceSounds(const TerrainTypes::Cell* a_pCell)
{
	if (!ASoundInterface::IsInitialised()) return;
	for (TINT i = 0; i < a_pCell->instanceCount; i++) {
		const TerrainTypes::Instance& rInstance = a_pCell->instances.Get()[i];
		CellSound oSound;
		// The model instance is tested first, so instances without one are skipped before their
		// collision is looked up. Adding the same cell twice does no harm, as AddSound refuses an
		// owner it already has for the pair.
		if (rInstance.modelInstance.Get() != TNULL && ChooseInstanceSound(rInstance, oSound))
			AddCellInstanceSound(&rInstance, oSound.m_iGroup, oSound.m_iSound);
	}
}

// Owners are recognised by address: those inside the cell's instance array belong to it. It must
// therefore run while the cell still has the same array and count as when the sounds were added.
void APositionalSoundManager::RemoveCellInstanceSounds(const TerrainTypes::Cell* a_pCell)
{
	// Every record an instance of the cell owns goes, whatever its surfaces answer now: none may
	// outlive its instance.
	const TUINTPTR uiFirst = reinterpret_cast<TUINTPTR>(a_pCell->instances.Get());
	const TUINTPTR uiEnd = uiFirst + TUINTPTR(a_pCell->instanceCount > 0 ? a_pCell->instanceCount : 0) * sizeof(TerrainTypes::Instance);
	for (auto itDesc = m_oActivePosDesc.Begin(); itDesc != m_oActivePosDesc.End();) {
		PosDesc* pDesc = itDesc.Get();
		// Both loops step on before anything is unlinked, because RemoveOwner and the descriptor's
		// return to the free list take the current element out of the list being walked.
		++itDesc;
		for (auto it = pDesc->m_oPositionalList.Begin(); it != pDesc->m_oPositionalList.End();) {
			const void* pOwner = it->m_pOwner;
			++it;
			const TUINTPTR uiOwner = reinterpret_cast<TUINTPTR>(pOwner);
			if (uiOwner >= uiFirst && uiOwner < uiEnd) RemoveOwner(*pDesc, pOwner);
		}
		if (pDesc->m_oPositionalList.IsEmpty()) {
			pDesc->Remove();
			m_oFreeDescs.PushBack(pDesc);
		}
	}
}

void APositionalSoundManager::OnCellUnloaded(const TerrainTypes::Cell* a_pCell)
{
	// The callback may arrive when no manager exists; then there is nothing to remove.
	if (APositionalSoundManager* pManager = GetSingleton()) pManager->RemoveCellInstanceSounds(a_pCell);
}

// Stopped records are waiting again, so the next update may choose them once more. As they are
// manual, they then become pending and stay silent until StartPendingSounds.
void APositionalSoundManager::StopManualSounds()
{
	for (auto itDesc = m_oActivePosDesc.Begin(); itDesc != m_oActivePosDesc.End(); ++itDesc) {
		for (auto it = itDesc->m_oPositionalList.Begin(); it != itDesc->m_oPositionalList.End(); ++it) {
			const TUINT16 uiFlags = it->m_pRecord->m_uiFlags;
			if ((uiFlags & FLAG_Manual) && (uiFlags & FLAG_Playing)) StopPositional(*itDesc, *it, TFALSE);
		}
	}
}

// Creates the events of records that StartPositional has left pending, at their present positions.
// A record needs at least one bit of the mask; FLAG_Manual as mask covers all pending manual ones.
// Neither FLAG_Playing nor the count changes here, since the slot was taken when the record became
// pending.
void APositionalSoundManager::StartPendingSounds(TUINT16 a_uiMask)
{
	for (auto itDesc = m_oActivePosDesc.Begin(); itDesc != m_oActivePosDesc.End(); ++itDesc) {
		for (auto it = itDesc->m_oPositionalList.Begin(); it != itDesc->m_oPositionalList.End(); ++it) {
			Positional& rRecord = *it->m_pRecord;
			if (!(rRecord.m_uiFlags & a_uiMask) || !(rRecord.m_uiFlags & FLAG_Pending)) continue;
			rRecord.m_oEvent = ASoundInterface::PlayEvent3D(itDesc->m_iGroupID, itDesc->m_iSoundID, GetPositionalPosition(*it));
			rRecord.m_uiFlags &= TUINT16(~FLAG_Pending);
		}
	}
}

// Counts linked records, emitters included, whether they are playing, waiting or disabled.
TINT APositionalSoundManager::GetNumPositionalSounds() const
{
	TINT iCount = 0;
	for (auto it = m_oActivePosDesc.Begin(); it != m_oActivePosDesc.End(); ++it) iCount += it->m_oPositionalList.Size();
	return iCount;
}

const APositionalSoundManager::Positional* APositionalSoundManager::FindRecord(const void* a_pOwner, TINT a_iGroupID, TINT a_iEventID) const
{
	const PosDesc* pDesc = FindPosDesc(a_iGroupID, a_iEventID);
	if (pDesc == TNULL) return TNULL;
	// A null owner matches the first ownerless record in the list, be it an emitter or a static
	// sound. Which one comes first can change with each update, as UpdatePlaying reorders the
	// list.
	for (auto it = pDesc->m_oPositionalList.Begin(); it != pDesc->m_oPositionalList.End(); ++it)
		if (it->m_pOwner == a_pOwner) return it->m_pRecord;
	return TNULL;
}
