// Event projects and groups: group data (the samples of the group's events, decoded from the
// project's banks by the kit) and event look-up.

#include <strings.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/sound/KitLog.h"
#include "platform/sound/KitEventState.h"

namespace FMOD {

namespace {

// Returns null when the bank or the sub-sound in it is missing. Bank names have to match exactly,
// case included.
const SoundKit::KitSubSound* FindSubSound(const EventProjectState& a_rProject, const SoundKit::KitSampleRef& a_rRef, const KitEventBank** a_ppBank)
{
	for (const KitEventBank& rBank : a_rProject.m_vecBanks)
		if (rBank.m_strFile == a_rRef.m_strBank)
		{
			*a_ppBank = &rBank;
			return rBank.m_oFile.FindSubSound(a_rRef.m_strSubSound);
		}
	return nullptr;
}

// The group's sound for a sample, created when the group has none for it yet.
FMOD_RESULT GroupSound(EventSystemState& a_rSystem, EventGroupState& a_rGroup, const SoundKit::KitEventDesc& a_rEvent, const SoundKit::KitSampleRef& a_rRef, bool a_bNonBlocking, int* a_piSound)
{
	// Events share a sound when bank, sub-sound, 3D and loop flags all agree. The flags count
	// because they are part of the mode the sound is created with: a sample used by one looping
	// and one non-looping event gets two sounds.
	for (size_t s = 0; s < a_rGroup.m_vecSounds.size(); ++s)
	{
		const KitGroupSound& rSound = a_rGroup.m_vecSounds[s];
		if (rSound.m_b3D == a_rEvent.m_b3D && rSound.m_bLoop == a_rEvent.m_bLoop && rSound.m_pRef->m_strBank == a_rRef.m_strBank && rSound.m_pRef->m_strSubSound == a_rRef.m_strSubSound)
		{
			*a_piSound = static_cast<int>(s);
			return FMOD_OK;
		}
	}
	const KitEventBank* pBank = nullptr;
	const SoundKit::KitSubSound* pSubSound = FindSubSound(*a_rGroup.m_pProject, a_rRef, &pBank);
	if (pSubSound == nullptr)
	{
		KitReport(FMOD_LOGLEVEL_WARNING, "Sound kit: event \"%s\" of group \"%s\" names \"%s\" in \"%s\", which is not there\n", a_rEvent.m_strName.c_str(), a_rGroup.m_strPath.c_str(), a_rRef.m_strSubSound.c_str(), a_rRef.m_strBank.c_str());
		return FMOD_ERR_FILE_NOTFOUND;
	}
	FMOD_CREATESOUNDEXINFO oInfo;
	// Data opened from memory carries no size of its own, so the length has to be passed along.
	oInfo.length = pSubSound->m_uiLength;
	FMOD_MODE uiMode = FMOD_OPENMEMORY | FMOD_CREATESAMPLE | FMOD_SOFTWARE;
	uiMode |= a_rEvent.m_b3D ? FMOD_3D : FMOD_2D;
	uiMode |= a_rEvent.m_bLoop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF;
	// With this flag the call returns before decoding is done, and a later failure shows only in
	// the sound's open state, which KitGroupState checks.
	if (a_bNonBlocking) uiMode |= FMOD_NONBLOCKING;
	Sound* pSound = nullptr;
	// The bank reader has checked the sub-sound's bytes against the bank.
	const FMOD_RESULT eResult = a_rSystem.m_pSystem->createSound(reinterpret_cast<const char*>(pBank->m_pBytes + pSubSound->m_uiOffset), uiMode, &oInfo, &pSound);
	if (eResult != FMOD_OK)
	{
		KitReport(FMOD_LOGLEVEL_WARNING, "Sound kit: sample \"%s\" of group \"%s\" could not be decoded (%d)\n", a_rRef.m_strSubSound.c_str(), a_rGroup.m_strPath.c_str(), eResult);
		return eResult;
	}
	// The entry keeps a pointer to the sample reference, so the event description must outlive the
	// group's sounds. Entries are only appended until the whole list is cleared, which keeps the
	// indices in the events' m_vecSounds valid.
	a_rGroup.m_vecSounds.push_back(KitGroupSound {&a_rRef, a_rEvent.m_b3D, a_rEvent.m_bLoop, pSound});
	*a_piSound = static_cast<int>(a_rGroup.m_vecSounds.size() - 1);
	return FMOD_OK;
}

bool SoundInState(const EventGroupState& a_rGroup, FMOD_OPENSTATE a_eState)
{
	// A group without sounds is in no state at all, so KitGroupState reports it as ready once a
	// load has been requested.
	for (const KitGroupSound& rSound : a_rGroup.m_vecSounds)
	{
		FMOD_OPENSTATE eState = FMOD_OPENSTATE_READY;
		rSound.m_pSound->getOpenState(&eState);
		if (eState == a_eState) return true;
	}
	return false;
}

// A blocking caller waits for a load already on the worker.
void WaitForGroup(const EventGroupState& a_rGroup)
{
	while (KitGroupLoading(a_rGroup)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Gives out the event's single info slot or a freshly acquired playing instance, and loads the
// group's data first when needed. The index must already be in range; both callers check it or
// take it from a search.
FMOD_RESULT GetInstance(EventGroupState& a_rGroup, int a_iIndex, FMOD_EVENT_MODE a_uiMode, Event* a_pEvent)
{
	EventSystemState& rSystem = *KitCurrentEventSystem();
	EventDescState& rEvent = a_rGroup.m_vecEvents[static_cast<size_t>(a_iIndex)];
	// Info-only requests need no sample data and share one slot, so they never take an instance
	// away from a playing event.
	if ((a_uiMode & FMOD_EVENT_INFOONLY) != 0)
	{
		*a_pEvent = Event(KitEventHandle(rSystem, rEvent.m_uiInfoSlot));
		return FMOD_OK;
	}
	FMOD_EVENT_STATE uiState = KitGroupState(a_rGroup);
	if ((uiState & FMOD_EVENT_STATE_READY) == 0)
	{
		// With this mode the caller gets an error where the call would otherwise load data or wait
		// for it.
		if ((a_uiMode & FMOD_EVENT_ERROR_ON_DISKACCESS) != 0) return FMOD_ERR_INVALID_PARAM;
		if ((uiState & FMOD_EVENT_STATE_LOADING) != 0) WaitForGroup(a_rGroup);
		else
		{
			const FMOD_RESULT eResult = KitLoadGroupData(rSystem, a_rGroup, false);
			if (eResult != FMOD_OK) return eResult;
		}
		// Read again, because a sample that was decoding on the worker may have ended in an error.
		uiState = KitGroupState(a_rGroup);
		if ((uiState & FMOD_EVENT_STATE_READY) == 0) return FMOD_ERR_INVALID_PARAM;
	}
	*a_pEvent = Event(KitEventHandle(rSystem, KitAcquireInstance(rSystem, rEvent)));
	return FMOD_OK;
}

} // namespace

bool KitGroupLoading(const EventGroupState& a_rGroup)
{
	return SoundInState(a_rGroup, FMOD_OPENSTATE_LOADING);
}

// Tests run from worst to best: one failed sound puts the group in error even while others are
// still loading. m_bFailed covers samples that never became a sound and so have no open state to
// ask.
FMOD_EVENT_STATE KitGroupState(const EventGroupState& a_rGroup)
{
	if (!a_rGroup.m_bRequested) return 0;
	if (a_rGroup.m_bFailed || SoundInState(a_rGroup, FMOD_OPENSTATE_ERROR)) return FMOD_EVENT_STATE_ERROR;
	if (KitGroupLoading(a_rGroup)) return FMOD_EVENT_STATE_LOADING;
	return FMOD_EVENT_STATE_READY;
}

// Starts from an empty group, so a load after a failure is a full retry. It stops at the first
// sample that fails; sounds created before it stay until the next KitFreeGroupData, and the group
// reports an error until then.
FMOD_RESULT KitLoadGroupData(EventSystemState& a_rSystem, EventGroupState& a_rGroup, bool a_bNonBlocking)
{
	KitFreeGroupData(a_rSystem, a_rGroup);
	a_rGroup.m_bRequested = true;
	for (EventDescState& rEvent : a_rGroup.m_vecEvents)
		for (const SoundKit::KitSampleRef& rRef : rEvent.m_pDesc->m_vecSamples)
		{
			int iSound = 0;
			const FMOD_RESULT eResult = GroupSound(a_rSystem, a_rGroup, *rEvent.m_pDesc, rRef, a_bNonBlocking, &iSound);
			if (eResult != FMOD_OK)
			{
				a_rGroup.m_bFailed = true;
				return eResult;
			}
			// Events keep indices into the group's list, and several events may hold the same one.
			rEvent.m_vecSounds.push_back(iSound);
		}
	return FMOD_OK;
}

// Instances are retired before their sounds are released, so no event channel still plays a sound
// that goes away. Handles to those instances are stale afterwards, and clearing both flags puts
// the group back to state 0.
void KitFreeGroupData(EventSystemState& a_rSystem, EventGroupState& a_rGroup)
{
	for (EventDescState& rEvent : a_rGroup.m_vecEvents)
	{
		for (uint32_t uiSlot : rEvent.m_vecSlots) KitRetireInstance(a_rSystem.m_vecSlots[uiSlot]);
		rEvent.m_vecSounds.clear();
	}
	// Releasing a sound whose open is on the worker waits for it.
	for (KitGroupSound& rSound : a_rGroup.m_vecSounds) rSound.m_pSound->release();
	a_rGroup.m_vecSounds.clear();
	a_rGroup.m_bRequested = false;
	a_rGroup.m_bFailed = false;
}

FMOD_RESULT EventGroup::loadEventData(FMOD_EVENT_RESOURCE, FMOD_EVENT_MODE a_uiMode)
{
	const FMOD_EVENT_STATE uiState = KitGroupState(*m_pState);
	// Data that is ready or on its way is not loaded again; a blocking caller only waits for it. A
	// group in error or never requested goes on to a full load.
	if ((uiState & (FMOD_EVENT_STATE_READY | FMOD_EVENT_STATE_LOADING)) != 0)
	{
		if ((a_uiMode & FMOD_EVENT_NONBLOCKING) == 0) WaitForGroup(*m_pState);
		return FMOD_OK;
	}
	return KitLoadGroupData(*KitCurrentEventSystem(), *m_pState, (a_uiMode & FMOD_EVENT_NONBLOCKING) != 0);
}

FMOD_RESULT EventGroup::getState(FMOD_EVENT_STATE* a_puiState)
{
	if (a_puiState == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_puiState = KitGroupState(*m_pState);
	return FMOD_OK;
}

FMOD_RESULT EventGroup::freeEventData(Event* a_pEvent, bool)
{
	// Data is freed for the whole group only, so a request for a single event is refused.
	if (a_pEvent != nullptr) return FMOD_ERR_INVALID_PARAM;
	KitFreeGroupData(*KitCurrentEventSystem(), *m_pState);
	return FMOD_OK;
}

FMOD_RESULT EventGroup::getInfo(int* a_piIndex, char** a_pszName)
{
	if (a_piIndex != nullptr) *a_piIndex = m_pState->m_iIndex;
	// The name is the group's full path. The pointer leads into the group's state and stays the
	// group's own.
	if (a_pszName != nullptr) *a_pszName = m_pState->m_strPath.data();
	return FMOD_OK;
}

FMOD_RESULT EventGroup::getNumEvents(int* a_piCount)
{
	if (a_piCount == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_piCount = static_cast<int>(m_pState->m_vecEvents.size());
	return FMOD_OK;
}

FMOD_RESULT EventGroup::getEventByIndex(int a_iIndex, FMOD_EVENT_MODE a_uiMode, Event* a_pEvent)
{
	if (a_pEvent == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_pEvent = Event();
	if (a_iIndex < 0 || a_iIndex >= static_cast<int>(m_pState->m_vecEvents.size())) return FMOD_ERR_INVALID_PARAM;
	return GetInstance(*m_pState, a_iIndex, a_uiMode, a_pEvent);
}

FMOD_RESULT EventGroup::getEvent(const char* a_szName, FMOD_EVENT_MODE a_uiMode, Event* a_pEvent)
{
	if (a_pEvent == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_pEvent = Event();
	if (a_szName == nullptr) return FMOD_ERR_INVALID_PARAM;
	// Case is ignored and the first match wins. An unknown name gives FMOD_ERR_EVENT_NOTFOUND,
	// while a null name is an invalid parameter; in both cases *a_pEvent has already been reset,
	// so no old handle is left in it.
	for (size_t e = 0; e < m_pState->m_vecEvents.size(); ++e)
		if (strcasecmp(a_szName, m_pState->m_vecEvents[e].m_strName.c_str()) == 0) return GetInstance(*m_pState, static_cast<int>(e), a_uiMode, a_pEvent);
	return FMOD_ERR_EVENT_NOTFOUND;
}

FMOD_RESULT EventProject::getInfo(FMOD_EVENT_PROJECTINFO* a_pInfo)
{
	if (a_pInfo == nullptr) return FMOD_ERR_INVALID_PARAM;
	a_pInfo->index = m_pState->m_iIndex;
	// Cuts a name that is too long for the caller's array and still ends it with a null.
	std::snprintf(a_pInfo->name, sizeof(a_pInfo->name), "%s", m_pState->m_strName.c_str());
	a_pInfo->numgroups = static_cast<int>(m_pState->m_vecGroups.size());
	a_pInfo->numevents = 0;
	for (const auto& pGroup : m_pState->m_vecGroups) a_pInfo->numevents += static_cast<int>(pGroup->m_vecEvents.size());
	return FMOD_OK;
}

FMOD_RESULT EventProject::getGroup(const char* a_szPath, bool, EventGroup** a_ppGroup)
{
	if (a_ppGroup == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_ppGroup = nullptr;
	if (a_szPath == nullptr) return FMOD_ERR_INVALID_PARAM;
	// The path is compared as one whole string, ignoring case, and not followed level by level.
	// The group returned is a member of the project's own state, so the caller must not delete it.
	for (const auto& pGroup : m_pState->m_vecGroups)
		if (strcasecmp(a_szPath, pGroup->m_strPath.c_str()) == 0)
		{
			*a_ppGroup = &pGroup->m_oApi;
			return FMOD_OK;
		}
	return FMOD_ERR_EVENT_NOTFOUND;
}

FMOD_RESULT EventProject::getNumGroups(int* a_piCount)
{
	if (a_piCount == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_piCount = static_cast<int>(m_pState->m_vecGroups.size());
	return FMOD_OK;
}

FMOD_RESULT EventProject::getGroupByIndex(int a_iIndex, bool, EventGroup** a_ppGroup)
{
	if (a_ppGroup == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_ppGroup = nullptr;
	if (a_iIndex < 0 || a_iIndex >= static_cast<int>(m_pState->m_vecGroups.size())) return FMOD_ERR_INVALID_PARAM;
	*a_ppGroup = &m_pState->m_vecGroups[static_cast<size_t>(a_iIndex)]->m_oApi;
	return FMOD_OK;
}

} // namespace FMOD
