/*
 * Keeps a placed entity's links as 16-bit ids in one shared array and acts on them when a message
 * is sent. ReadParams checks the four counts, allocates the array once and fills it; OnLevelLoaded
 * then squeezes out targets that do not resolve. Send delivers one packet to the targets and, for
 * the trigger message, goes on to the buildings and camera shakes. The slot helpers work out
 * positions from the counts, so the counts must be set before any id is stored or read.
 */
#include "game/Entities/ATriggerUtil.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/TUtil.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Terrain2/ATerrain2.h"

namespace {

// The count of a link kind, or 0 (reported) for one out of range.
TINT CheckedCount(TINT a_iCount, TINT a_iEntity, const TCHAR* a_szKind)
{
	if (a_iCount >= 0 && a_iCount < ATriggerUtil::NO_LINK) return a_iCount;
	Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Entity %d: %d %s links refused", a_iEntity, a_iCount, a_szKind);
	return 0;
}

// The id, or NO_LINK (reported) for one out of range.
TINT CheckedID(TINT64 a_iID, TINT a_iEntity, const TCHAR* a_szKind)
{
	// The range is tested on the 64-bit value before the cast, because a large id could otherwise
	// be cut down to a small one that looks valid.
	if (a_iID >= 0 && a_iID < ATriggerUtil::NO_LINK) return TINT(a_iID);
	Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Entity %d: %s link %lld refused", a_iEntity, a_szKind, static_cast<long long>(a_iID));
	return ATriggerUtil::NO_LINK;
}

// A list the record did not supply stays null and counts as 0, so the fill loops in ReadParams do
// not touch a null list.
TINT ListCount(const AEntityParam::ReferenceList* a_pList) { return a_pList != TNULL ? a_pList->m_iCount : 0; }

} // namespace

ATriggerUtil::ATriggerUtil()
    : m_pLinkIDs(TNULL), m_uiNumEntityTargets(0), m_uiNumInstances(0), m_uiNumNavSets(0), m_iCameraShakeCount(0)
{}

ATriggerUtil::~ATriggerUtil() { delete[] m_pLinkIDs; }

void ATriggerUtil::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	TASSERT(m_pLinkIDs == TNULL);
	// A second read would leak the array and mix two sets of counts, so the links already held are
	// kept.
	if (m_pLinkIDs != TNULL) return;
	const TINT iEntity = a_rData.m_iID;
	const AEntityParam::ReferenceList* pInstances = TNULL;
	const AEntityParam::ReferenceList* pNavSets = TNULL;
	const AEntityParam::ReferenceList* pCameras = TNULL;
	a_rData.GetInstanceList(pInstances);
	a_rData.GetNavSetList(pNavSets);
	a_rData.GetCameraList(pCameras);

	TINT iTargets = CheckedCount(a_rData.GetTargetCount(), iEntity, "target");
	TINT iInstances = CheckedCount(ListCount(pInstances), iEntity, "instance");
	TINT iNavSets = CheckedCount(ListCount(pNavSets), iEntity, "nav set");
	TINT iCameras = CheckedCount(ListCount(pCameras), iEntity, "camera shake");
	// Summed wide: four counts each in range can still pass what the 16-bit counts address.
	const TINT iTotal = iTargets + iInstances + iNavSets + iCameras;
	// The counts are still 0 at this point, so refusing the total leaves an object without links
	// whose loops all do nothing.
	if (iTotal >= NO_LINK) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Entity %d: %d links refused", iEntity, iTotal);
		return;
	}
	if (iTotal == 0) return;
	m_pLinkIDs = new TUINT16[TUINT32(iTotal)];
	// The counts go in before the first Set, since the slot helpers add them up. With 2 shakes, 1
	// nav set and 3 instances, target 0 lands in slot 2 + 1 + 3 = 6.
	m_uiNumEntityTargets = TUINT16(iTargets);
	m_uiNumInstances = TUINT16(iInstances);
	m_uiNumNavSets = TUINT16(iNavSets);
	m_iCameraShakeCount = TUINT16(iCameras);

	// Checked here, against the file, rather than by the setters' assertions.
	for (TINT i = 0; i < iTargets; i++) Set(TargetSlot(i), CheckedID(a_rData.GetTarget(i), iEntity, "target"));
	for (TINT i = 0; i < iInstances; i++)
		Set(InstanceSlot(i), CheckedID(pInstances->m_pItems.Get()[i], iEntity, "instance"));
	for (TINT i = 0; i < iNavSets; i++) Set(NavSetSlot(i), CheckedID(pNavSets->m_pItems.Get()[i], iEntity, "nav set"));
	for (TINT i = 0; i < iCameras; i++) Set(i, CheckedID(pCameras->m_pItems.Get()[i], iEntity, "camera shake"));
}

void ATriggerUtil::OnLevelLoaded()
{
	// Targets are the last kind in the array, so dropping some shortens its tail and moves no
	// other kind's slots. The allocation keeps its size.
	TINT i = 0;
	while (i < m_uiNumEntityTargets) {
		if (GetEntityTarget(i) != TNULL) {
			i++;
			continue;
		}
		// Later targets move down one place and i stays put, because the next candidate now sits
		// at i. With ids 7, 9, 12 and no entity 9, the list becomes 7, 12 and the count 2. Target
		// indices noted before this call may therefore name another entity after it.
		for (TINT j = i + 1; j < m_uiNumEntityTargets; j++) m_pLinkIDs[TargetSlot(j - 1)] = m_pLinkIDs[TargetSlot(j)];
		m_uiNumEntityTargets--;
	}
}

// Both values come from virtual getters, so a subclass changes what is sent by overriding them,
// without replacing Send.
void ATriggerUtil::SendToTargets(ABaseEntity* a_pCaller) { Send(a_pCaller, GetMessageToSend(), GetMessageParam()); }

void ATriggerUtil::Send(ABaseEntity* a_pCaller, TINT a_eMessage, TINT a_iParam)
{
	TASSERT(AEntityIOPacket::MESSAGE_NONE != a_eMessage);
	if (a_eMessage == AEntityIOPacket::MESSAGE_NONE) return;
	AEntityIOPacket oPacket(a_eMessage, a_iParam);
	for (TINT i = 0; i < m_uiNumEntityTargets; i++) {
		ABaseEntity* pTarget = GetEntityTarget(i);
		// The lookup is repeated at each send, since a target that existed at level load may have
		// gone or despawned by now.
		if (pTarget == TNULL || pTarget->IsFlagged(ABaseEntity::FLAG_Despawned)) continue;
		pTarget->OnMessage(a_pCaller, &oPacket);
	}
	if (a_eMessage != AEntityIOPacket::MESSAGE_TRIGGER) return;
	// Without an entity the transformation is player 0's hero's.
	TriggerAllInstances(TNULL);
	StartCameraShakes();
}

void ATriggerUtil::StartCameraShakes()
{
	for (TINT i = m_iCameraShakeCount - 1; i >= 0; i--) {
		const TINT iShake = GetCameraShakeID(i);
		// Ids refused while reading keep their place in the list as NO_LINK, so they are skipped
		// here.
		if (iShake != NO_LINK) APaintNeighbours::Get().TriggerLevelShake(iShake);
	}
}

ABaseEntity* ATriggerUtil::GetEntityTarget(TINT a_iIndex) const
{
	const TINT iID = GetTargetID(a_iIndex);
	// The id is compared with the table size first, so FindIDEntity is not asked about an id
	// beyond the table.
	return iID < ABaseEntity::ENTITY_HASH_SIZE ? ABaseEntity::FindIDEntity(iID) : TNULL;
}

TerrainTypes::Instance* ATriggerUtil::GetInstance(TINT a_iIndex) const
{
	const TINT iInstance = GetInstanceID(a_iIndex);
	const ATerrain2* pTerrain = ATerrain2::GetInstance();
	// The instance count is read at each call, so a link is judged against the terrain present now
	// and not the one at load time.
	if (pTerrain == TNULL || iInstance >= pTerrain->GetNumInstances()) return TNULL;
	return pTerrain->GetTerrainInstance(iInstance);
}

void ATriggerUtil::TriggerInstance(TINT a_iIndex, ABaseEntity* a_pEntity)
{
	if (TerrainTypes::Instance* pInstance = GetInstance(a_iIndex)) ABuildingManager::TriggerInstance(pInstance, a_pEntity);
}

void ATriggerUtil::TriggerAllInstances(ABaseEntity* a_pEntity)
{
	for (TINT i = 0; i < m_uiNumInstances; i++) TriggerInstance(i, a_pEntity);
}

void ATriggerUtil::Set(TINT a_iSlot, TINT a_iValue)
{
	// The range test comes before the narrowing cast: 70000 would otherwise be stored as 4464 and
	// link to an unrelated object.
	m_pLinkIDs[a_iSlot] = TUINT16(a_iValue >= 0 && a_iValue < NO_LINK ? a_iValue : NO_LINK);
}

TINT ATriggerUtil::GetTargetID(TINT a_iIndex) const
{
	// The check result is kept and tested again below, so a bad index still gives NO_LINK if
	// execution goes on past the assertion. The limit is the current count, which OnLevelLoaded
	// may have lowered.
	const TBOOL bValid = a_iIndex >= 0 && a_iIndex < m_uiNumEntityTargets;
	TASSERT_SITE(bValid, "a_iIndex >= 0 && a_iIndex < m_uiNumEntityTargets", "TASSERT");
	return bValid ? Get(TargetSlot(a_iIndex)) : NO_LINK;
}

void ATriggerUtil::SetTargetID(TINT a_iIndex, TINT a_iTarget)
{
	const TBOOL bValid = a_iIndex >= 0 && a_iIndex < m_uiNumEntityTargets;
	TASSERT_SITE(bValid, "a_iIndex >= 0 && a_iIndex < m_uiNumEntityTargets", "TASSERT");
	TASSERT(a_iTarget >= 0 && a_iTarget < 0xFFFF);
	if (bValid) Set(TargetSlot(a_iIndex), a_iTarget);
}

TINT ATriggerUtil::GetInstanceID(TINT a_iIndex) const
{
	const TBOOL bValid = a_iIndex >= 0 && a_iIndex < m_uiNumInstances;
	TASSERT_SITE(bValid, "a_iIndex >= 0 && a_iIndex < m_uiNumInstances", "TASSERT");
	return bValid ? Get(InstanceSlot(a_iIndex)) : NO_LINK;
}

void ATriggerUtil::SetInstanceID(TINT a_iIndex, TINT a_iInstance)
{
	const TBOOL bValid = a_iIndex >= 0 && a_iIndex < m_uiNumInstances;
	TASSERT_SITE(bValid, "a_iIndex >= 0 && a_iIndex < m_uiNumInstances", "TASSERT");
	TASSERT(a_iInstance >= 0 && a_iInstance < 0xFFFF);
	if (bValid) Set(InstanceSlot(a_iIndex), a_iInstance);
}

TINT ATriggerUtil::GetNavSet(TINT a_iIndex) const
{
	const TBOOL bValid = a_iIndex >= 0 && a_iIndex < m_uiNumNavSets;
	TASSERT_SITE(bValid, "a_iIndex >= 0 && a_iIndex < m_uiNumNavSets", "TASSERT");
	return bValid ? Get(NavSetSlot(a_iIndex)) : NO_LINK;
}

void ATriggerUtil::SetNavSet(TINT a_iIndex, TINT a_uiNavSet)
{
	const TBOOL bValid = a_iIndex >= 0 && a_iIndex < m_uiNumNavSets;
	TASSERT_SITE(bValid, "a_iIndex >= 0 && a_iIndex < m_uiNumNavSets", "TASSERT");
	TASSERT(a_uiNavSet >= 0 && a_uiNavSet < 0xFFFF);
	if (bValid) Set(NavSetSlot(a_iIndex), a_uiNavSet);
}

TINT ATriggerUtil::GetCameraShakeID(TINT a_iIndex) const
{
	const TBOOL bValid = a_iIndex >= 0 && a_iIndex < m_iCameraShakeCount;
	TASSERT_SITE(bValid, "a_iIndex >= 0 && a_iIndex < m_iCameraShakeCount", "TASSERT");
	// Shakes are the first kind in the array, so the index is the slot itself and needs no helper.
	return bValid ? Get(a_iIndex) : NO_LINK;
}

void ATriggerUtil::SetCameraShakeID(TINT a_iIndex, TINT a_iCamShakeID)
{
	const TBOOL bValid = a_iIndex >= 0 && a_iIndex < m_iCameraShakeCount;
	TASSERT_SITE(bValid, "a_iIndex >= 0 && a_iIndex < m_iCameraShakeCount", "TASSERT");
	TASSERT(a_iCamShakeID >= 0 && a_iCamShakeID < 0xFFFF);
	if (bValid) Set(a_iIndex, a_iCamShakeID);
}
