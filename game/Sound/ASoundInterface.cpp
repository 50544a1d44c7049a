/*
 * Gives the game one static front for playing and steering sound events, addressed by small
 * handles instead of kit objects. Playing by id, the per-event controls and the category settings
 * go through s_pSoundEventSystem, which Attach can replace; by default it is the FMOD-backed
 * AKitSoundEventSystem. That class calls back into GetEvent, which turns a sound id into an event
 * index and a group path through ASoundMap. Playing by name, parameters, and group and project
 * handling talk to FMOD directly, whatever system is attached. Failures come back as a null handle
 * or pointer, which the event controls accept and ignore.
 */
#include "game/Sound/ASoundInterface.h"

#include <cstdio>

#include "engine/Core/TDebug.h"
#include "engine/Sound/TSound.h"
#include "engine/Varen/TMissingAssets.h"
#include "game/Console/AConsoleVariables.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "game/Sound/ASoundMap.h"
#include "platform/sound/SoundKitEvent.h"

using Varen::TSound;

// The interface's constants are handed to FMOD as plain integers and its state bits are tested as
// they come back, so the values must be identical. These checks stop the build if they drift
// apart.
static_assert(ASoundInterface::MODE_DEFAULT == FMOD_EVENT_DEFAULT && ASoundInterface::MODE_NONBLOCKING == FMOD_EVENT_NONBLOCKING &&
              ASoundInterface::MODE_INFOONLY == FMOD_EVENT_INFOONLY);
static_assert(ASoundInterface::RESOURCE_SAMPLES == FMOD_EVENT_RESOURCE_SAMPLES);
static_assert(ASoundInterface::STATE_READY == FMOD_EVENT_STATE_READY && ASoundInterface::STATE_PLAYING == FMOD_EVENT_STATE_PLAYING);

namespace {

// The kit's event system while TSound exists and holds one; null otherwise.
FMOD::EventSystem* KitEventSystem()
{
	TSound* pSound = TSound::GetSingleton();
	return pSound != TNULL && pSound->GetEventSystem() != TNULL ? pSound->GetEventSystem() : TNULL;
}

TBOOL IsKitInitialised()
{
	TSound* pSound = TSound::GetSingleton();
	return pSound != TNULL && pSound->IsInitialised();
}

// A stale event answers "invalid handle": skipped silently. True on success.
TBOOL KitEventResult(FMOD_RESULT a_eResult)
{
	if (a_eResult == FMOD_ERR_INVALID_HANDLE) return TFALSE;
	return !TSound::ErrorCheck(a_eResult);
}

// Characters of a group path and event name reported together.
constexpr TINT SOUND_EVENT_PATH_SIZE = 256;
// Tells the reader of a missing-asset report what happens in place of the sound.
constexpr const TCHAR* SOUND_STAND_IN = "no sound plays";

// A group lookup's result: a path nothing carries is named once in the requester's name, any
// other failure goes to the error check. True on success.
TBOOL SoundGroupResult(FMOD_RESULT a_eResult, const TCHAR* a_szGroupPath, const TCHAR* a_szRequester)
{
	if (a_eResult != FMOD_ERR_EVENT_NOTFOUND) return !TSound::ErrorCheck(a_eResult);
	Varen::TMissingAssets::Report(Varen::TMissingAssets::KIND_SOUND_GROUP, a_szGroupPath, a_szRequester, SOUND_STAND_IN);
	return TFALSE;
}

// The same for an event of a group, named "<group path>/<event>". The kit answers "not found"
// only for a name it was given.
TBOOL SoundEventResult(FMOD_RESULT a_eResult, const TCHAR* a_szGroupPath, const TCHAR* a_szEvent, const TCHAR* a_szRequester)
{
	if (a_eResult != FMOD_ERR_EVENT_NOTFOUND) return !TSound::ErrorCheck(a_eResult);
	TCHAR szPath[SOUND_EVENT_PATH_SIZE];
	// A longer path is cut to 255 characters and the terminator, which affects the report but not
	// the lookup.
	std::snprintf(szPath, sizeof(szPath), "%s/%s", a_szGroupPath, a_szEvent);
	Varen::TMissingAssets::Report(Varen::TMissingAssets::KIND_SOUND_EVENT, szPath, a_szRequester, SOUND_STAND_IN);
	return TFALSE;
}

// Takes the event system's own category index, not a game category; SystemCategory does that
// translation. Null when there is no event system or the lookup fails.
FMOD::EventCategory* KitCategory(TINT a_iSystemCategory)
{
	FMOD::EventSystem* pEventSystem = KitEventSystem();
	if (pEventSystem == TNULL) return TNULL;
	FMOD::EventCategory* pCategory = TNULL;
	TSound::ErrorCheck(pEventSystem->getCategoryByIndex(a_iSystemCategory, &pCategory));
	TASSERT(TNULL != pCategory);
	return pCategory;
}

// The event operations on the audio kit under TSound.
class AKitSoundEventSystem : public ASoundEventSystem
{
public:
	TBOOL IsInitialised() override { return IsKitInitialised(); }

	ASoundEvent PlayEvent(TINT a_iGroup, TINT a_iSound, TINT a_iMode, TBOOL a_bMuted, TBOOL a_bReportErrors,
	                      const TCHAR* a_szRequester) override
	{
		// The mode reaches FMOD unchanged. GetEvent has already reported its own failures, so a
		// null result is simply passed on.
		ASoundEvent oEvent = ASoundInterface::GetEvent(a_iGroup, a_iSound, TUINT32(a_iMode), a_szRequester);
		if (oEvent.IsNull()) return ASoundEvent();
		FMOD::Event oKit = ASoundInterface::KitEvent(oEvent);
		FMOD_EVENT_STATE uiState = 0;
		// A non-blocking request can return an event that is still loading, and an info-only one
		// cannot be played. Neither is ready, so the caller gets a null handle and may ask again
		// later.
		if (!KitEventResult(oKit.getState(&uiState)) || (uiState & FMOD_EVENT_STATE_READY) == 0) return ASoundEvent();
		const FMOD_RESULT eStart = oKit.start();
		// The flag decides only whether a failed start is reported. The caller receives a null
		// handle in either case.
		if (a_bReportErrors) TSound::ErrorCheck(eStart);
		if (eStart != FMOD_OK) return ASoundEvent();
		// A muted event still runs, so it keeps its timing and can be unmuted later with
		// SetEventMute.
		oKit.setMute(a_bMuted);
		return oEvent;
	}
	void StartEvent(ASoundEvent a_oEvent) override { KitEventResult(ASoundInterface::KitEvent(a_oEvent).start()); }
	void StopEvent(ASoundEvent a_oEvent, TBOOL a_bImmediate) override
	{
		// With a_bImmediate false the event may play its fade-out, so it can remain in the playing
		// state for a while after this call.
		KitEventResult(ASoundInterface::KitEvent(a_oEvent).stop(a_bImmediate));
	}
	void SetEventMute(ASoundEvent a_oEvent, TBOOL a_bMute) override
	{
		KitEventResult(ASoundInterface::KitEvent(a_oEvent).setMute(a_bMute));
	}
	void SetEventPitch(ASoundEvent a_oEvent, TFLOAT a_fRawPitch) override
	{
		// Raw units pass the number on without converting it from octaves, semitones or tones.
		KitEventResult(ASoundInterface::KitEvent(a_oEvent).setPitch(a_fRawPitch, FMOD_EVENT_PITCHUNITS_RAW));
	}
	void SetEventPosition(ASoundEvent a_oEvent, const Varen::TVector4& a_rvPosition) override
	{
		FMOD_VECTOR oPosition;
		ASoundInterface::ToFMODVector(a_rvPosition, oPosition);
		// The null argument is the velocity, which is left out; only the position is set.
		KitEventResult(ASoundInterface::KitEvent(a_oEvent).set3DAttributes(&oPosition, TNULL));
	}
	TBOOL GetEventState(ASoundEvent a_oEvent, TUINT32& a_ruiState) override
	{
		FMOD_EVENT_STATE uiState = 0;
		// The output is written on success only, so callers must look at the return value first.
		if (!KitEventResult(ASoundInterface::KitEvent(a_oEvent).getState(&uiState))) return TFALSE;
		a_ruiState = uiState;
		return TTRUE;
	}
	TBOOL IsEventLooping(TINT a_iGroup, TINT a_iSound, const TCHAR* a_szRequester) override
	{
		// Info-only mode gives access to the event's description without creating an instance that
		// could play.
		ASoundEvent oEvent = ASoundInterface::GetEvent(a_iGroup, a_iSound, FMOD_EVENT_INFOONLY, a_szRequester);
		if (oEvent.IsNull()) return TFALSE;
		// Starts zeroed because FMOD reads some members of this structure as requests from the
		// caller.
		FMOD_EVENT_INFO oInfo {};
		if (ASoundInterface::KitEvent(oEvent).getInfo(TNULL, TNULL, &oInfo) != FMOD_OK) return TFALSE;
		// FMOD reports a length of -1 for an event that has no end.
		return oInfo.lengthms == -1;
	}
	TBOOL SetCategoryVolume(TINT a_iSystemCategory, TFLOAT a_fVolume) override
	{
		FMOD::EventCategory* pCategory = KitCategory(a_iSystemCategory);
		return pCategory != TNULL && pCategory->setVolume(a_fVolume) == FMOD_OK;
	}
	TBOOL SetCategoryPaused(TINT a_iSystemCategory, TBOOL a_bPaused) override
	{
		FMOD::EventCategory* pCategory = KitCategory(a_iSystemCategory);
		return pCategory != TNULL && pCategory->setPaused(a_bPaused) == FMOD_OK;
	}
};

AKitSoundEventSystem s_oKitSoundEventSystem;
// Never null: it starts at the kit system and Attach replaces null with it. The functions below
// therefore call through it without a test.
ASoundEventSystem* s_pSoundEventSystem = &s_oKitSoundEventSystem;

// The event-system category of a game category; false (asserted) for an unknown one.
TBOOL SystemCategory(TINT a_iCategory, TINT& a_riIndex)
{
	const TBOOL bKnown = ASoundMap::GetCategoryIndex(a_iCategory, a_riIndex);
	TASSERT(bKnown);
	return bKnown;
}

} // namespace

ASoundEventSystem* ASoundInterface::Attach(ASoundEventSystem* a_pSystem)
{
	// The previous system is returned so that a caller can put it back afterwards. Ownership is
	// not taken: an attached object must live until another one replaces it, and null restores the
	// kit.
	ASoundEventSystem* pPrevious = s_pSoundEventSystem;
	s_pSoundEventSystem = a_pSystem != TNULL ? a_pSystem : &s_oKitSoundEventSystem;
	return pPrevious;
}

TBOOL ASoundInterface::IsInitialised()
{
	return s_pSoundEventSystem->IsInitialised();
}

void ASoundInterface::SetMediaPath()
{
	// Asks the kit rather than IsInitialised, because the call below goes to FMOD even when
	// another system is attached.
	if (!IsKitInitialised()) return;
	TSound::ErrorCheck(KitEventSystem()->setMediaPath(MEDIA_PATH));
}

ASoundEvent ASoundInterface::PlayEvent(TINT a_iGroup, TINT a_iSound, TINT a_iMode, TBOOL a_bReportErrors,
                                       const TCHAR* a_szRequester)
{
	if (!IsInitialised()) return ASoundEvent();
	// The mute-all console variable is read at the moment of starting; changing it later does not
	// reach this event through here.
	return s_pSoundEventSystem->PlayEvent(a_iGroup, a_iSound, a_iMode, g_oSoundMuteAll.GetBool(), a_bReportErrors,
	                                      a_szRequester);
}

ASoundEvent ASoundInterface::PlaySound(TINT a_iSound, const TCHAR* a_szRequester)
{
	TASSERT(ASoundMap::SOUNDID_INVALID < a_iSound && ASoundMap::SOUNDID_COUNT >= a_iSound);
	if (!IsInitialised()) return ASoundEvent();
	// The group is derived from the sound id, so callers need to know just the sound. An id
	// without a group plays nothing.
	const TINT iGroup = ASoundMap::GetSoundGroup(a_iSound);
	if (iGroup == ASoundMap::GROUPID_INVALID) return ASoundEvent();
	return PlayEvent(iGroup, a_iSound, 0, TTRUE, a_szRequester);
}

ASoundEvent ASoundInterface::PlayEvent3D(TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvPosition, TINT a_iMode,
                                         const TCHAR* a_szRequester)
{
	ASoundEvent oEvent = PlayEvent(a_iGroup, a_iSound, a_iMode, TTRUE, a_szRequester);
	// The position can be set only once the event exists. If playing failed, the handle is null
	// and SetEventPosition does nothing.
	SetEventPosition(oEvent, a_rvPosition);
	return oEvent;
}

ASoundEvent ASoundInterface::GetEvent(TINT a_iGroup, TINT a_iSound, TUINT32 a_uiMode, const TCHAR* a_szRequester)
{
	if (!IsKitInitialised()) return ASoundEvent();
	const TINT iIndex = ASoundMap::GetEventIndex(a_iSound);
	// A negative index means the map has no event for this sound, so FMOD is not asked.
	if (iIndex < 0) return ASoundEvent();
	// Groups named by id are looked up in the project at index 0.
	FMOD::EventGroup* pGroup = GetEventGroup(a_iGroup, 0, a_szRequester);
	if (pGroup == TNULL) return ASoundEvent();
	FMOD::Event oEvent;
	if (TSound::ErrorCheck(pGroup->getEventByIndex(iIndex, a_uiMode, &oEvent))) return ASoundEvent();
	// Only the handle number leaves this function. KitEvent rebuilds the FMOD object from it when
	// an operation needs one.
	return ASoundEvent {oEvent.GetHandle()};
}

// Resolves project, group and event by name, each step needing the one before. It uses the kit
// directly, so an attached replacement does not see the call.
ASoundEvent ASoundInterface::PlayEventByName(const TCHAR* a_szGroupPath, const TCHAR* a_szEvent, const TCHAR* a_szProject,
                                             const TCHAR* a_szRequester)
{
	FMOD::EventSystem* pEventSystem = KitEventSystem();
	TASSERT(TNULL != pEventSystem);
	if (pEventSystem == TNULL) return ASoundEvent();
	// A project that is not loaded holds none of its groups: the group is what is named.
	FMOD::EventProject* pProject = TNULL;
	// A null project name selects MAIN_PROJECT.
	if (!SoundGroupResult(pEventSystem->getProject(a_szProject != TNULL ? a_szProject : MAIN_PROJECT, &pProject), a_szGroupPath,
	                      a_szRequester) ||
	    pProject == TNULL)
		return ASoundEvent();
	FMOD::EventGroup* pGroup = TNULL;
	if (!SoundGroupResult(pProject->getGroup(a_szGroupPath, false, &pGroup), a_szGroupPath, a_szRequester) || pGroup == TNULL)
		return ASoundEvent();
	FMOD::Event oEvent;
	// This mode makes FMOD fail the request instead of reading sample data from disk during play,
	// so the group's data has to be loaded beforehand, for example with LoadEventGroup.
	if (!SoundEventResult(pGroup->getEvent(a_szEvent, FMOD_EVENT_ERROR_ON_DISKACCESS, &oEvent), a_szGroupPath, a_szEvent,
	                      a_szRequester))
		return ASoundEvent();
	oEvent.start();
	return ASoundEvent {oEvent.GetHandle()};
}

FMOD::Event ASoundInterface::KitEvent(ASoundEvent a_oEvent)
{
	return FMOD::Event(a_oEvent.m_uiHandle);
}

namespace {

void SetClampedParameter(FMOD::EventParameter& a_rParameter, TFLOAT a_fValue)
{
	float fMin = 0.0f;
	float fMax = 0.0f;
	if (a_rParameter.getRange(&fMin, &fMax) != FMOD_OK) return;
	a_rParameter.setValue(a_fValue < fMin ? fMin : (a_fValue > fMax ? fMax : a_fValue));
}

} // namespace

void ASoundInterface::SetEventParameter(ASoundEvent a_oEvent, TINT a_iIndex, TFLOAT a_fValue)
{
	FMOD::EventParameter oParameter;
	// A null event or an index the event does not have is ignored without a report, so callers may
	// set parameters that only some events carry.
	if (!a_oEvent.IsNull() && KitEvent(a_oEvent).getParameterByIndex(a_iIndex, &oParameter) == FMOD_OK)
		SetClampedParameter(oParameter, a_fValue);
}

void ASoundInterface::SetEventParameter(ASoundEvent a_oEvent, const TCHAR* a_szName, TFLOAT a_fValue)
{
	FMOD::EventParameter oParameter;
	// Same rule as for the index form: an unknown name changes nothing.
	if (!a_oEvent.IsNull() && KitEvent(a_oEvent).getParameter(a_szName, &oParameter) == FMOD_OK)
		SetClampedParameter(oParameter, a_fValue);
}

void ASoundInterface::SetEventPosition(ASoundEvent a_oEvent, const Varen::TVector4& a_rvPosition)
{
	// The null test lets callers pass on the result of a failed play without checking it. The four
	// controls that follow guard in the same way, so an attached system never receives a null
	// handle from them.
	if (!a_oEvent.IsNull()) s_pSoundEventSystem->SetEventPosition(a_oEvent, a_rvPosition);
}

void ASoundInterface::StartEvent(ASoundEvent a_oEvent)
{
	if (!a_oEvent.IsNull()) s_pSoundEventSystem->StartEvent(a_oEvent);
}

void ASoundInterface::StopEvent(ASoundEvent a_oEvent, TBOOL a_bImmediate)
{
	if (!a_oEvent.IsNull()) s_pSoundEventSystem->StopEvent(a_oEvent, a_bImmediate);
}

void ASoundInterface::SetEventMute(ASoundEvent a_oEvent, TBOOL a_bMute)
{
	if (!a_oEvent.IsNull()) s_pSoundEventSystem->SetEventMute(a_oEvent, a_bMute);
}

void ASoundInterface::SetEventPitch(ASoundEvent a_oEvent, TFLOAT a_fRawPitch)
{
	if (!a_oEvent.IsNull()) s_pSoundEventSystem->SetEventPitch(a_oEvent, a_fRawPitch);
}

TBOOL ASoundInterface::TestEventState(ASoundEvent a_oEvent, TUINT32 a_uiMask)
{
	TUINT32 uiState = 0;
	// One matching bit is enough: a mask of STATE_READY and STATE_PLAYING is met by either. Null
	// and stale handles answer false, the same as an event that is not in the state.
	return !a_oEvent.IsNull() && s_pSoundEventSystem->GetEventState(a_oEvent, uiState) && (uiState & a_uiMask) != 0;
}

TBOOL ASoundInterface::IsEventLooping(TINT a_iGroup, TINT a_iSound, const TCHAR* a_szRequester)
{
	// Also false when no system is running or the event is not found, so false does not prove that
	// the sound ends.
	return IsInitialised() && s_pSoundEventSystem->IsEventLooping(a_iGroup, a_iSound, a_szRequester);
}

void ASoundInterface::ToFMODVector(const Varen::TVector4& a_rvIn, FMOD_VECTOR& a_rOut)
{
	// FMOD vectors have three components, so w is dropped.
	a_rOut.x = a_rvIn.x;
	a_rOut.y = a_rvIn.y;
	a_rOut.z = a_rvIn.z;
}

FMOD::EventCategory* ASoundInterface::GetCategory(TINT a_iCategory)
{
	TINT iIndex = 0;
	// Two translations: the game category becomes a system index through the map, and the index
	// becomes the kit's category. An unknown category ends at the first with null.
	return SystemCategory(a_iCategory, iIndex) ? KitCategory(iIndex) : TNULL;
}

void ASoundInterface::SetAllPaused(TBOOL a_bPaused)
{
	if (!IsInitialised()) return;
	// One category is paused, the first in the map's table. Reaching the other sounds depends on
	// their categories lying beneath it.
	s_pSoundEventSystem->SetCategoryPaused(ASoundMap::CATEGORY_INDICES[0], a_bPaused);
}

TBOOL ASoundInterface::SetCategoryPaused(TINT a_iCategory, TBOOL a_bPaused)
{
	// Without a sound system there is nothing to pause, and the request counts as done.
	// SetCategoryVolume answers false in the same situation.
	if (!IsInitialised()) return TTRUE;
	TINT iIndex = 0;
	return SystemCategory(a_iCategory, iIndex) && s_pSoundEventSystem->SetCategoryPaused(iIndex, a_bPaused);
}

TBOOL ASoundInterface::SetCategoryVolume(TINT a_iCategory, TFLOAT a_fVolume)
{
	if (!IsInitialised()) return TFALSE;
	// The range is asserted, not clamped: the value is passed on as given.
	TASSERT(0.0f <= a_fVolume && 1.0f >= a_fVolume);
	TINT iIndex = 0;
	return SystemCategory(a_iCategory, iIndex) && s_pSoundEventSystem->SetCategoryVolume(iIndex, a_fVolume);
}

FMOD::EventGroup* ASoundInterface::GetEventGroup(TINT a_iGroup, TINT a_iProjectIndex, const TCHAR* a_szRequester)
{
	const TCHAR* szPath = ASoundMap::GetGroupPath(a_iGroup);
	// A group id without a path gives null before FMOD is asked, and nothing is reported.
	return szPath != TNULL ? GetEventGroupByName(szPath, a_iProjectIndex, a_szRequester) : TNULL;
}

// Finds a group by its path in the project at the given index. A missing project is reported as a
// missing group under the requester's name, and the result is null on any failure.
FMOD::EventGroup* ASoundInterface::GetEventGroupByName(const TCHAR* a_szGroupPath, TINT a_iProjectIndex,
                                                        const TCHAR* a_szRequester)
{
	FMOD::EventSystem* pEventSystem = KitEventSystem();
	TASSERT(TNULL != pEventSystem);
	// The assertion flags the mistake, and this return keeps the lookup from using a null system.
	if (pEventSystem == TNULL) return TNULL;
	FMOD::EventProject* pProject = TNULL;
	FMOD::EventGroup* pEventGroup = TNULL;
	// No project at the index holds none of its groups: the group is what is named.
	if (pEventSystem->getProjectByIndex(a_iProjectIndex, &pProject) != FMOD_OK || pProject == TNULL)
		SoundGroupResult(FMOD_ERR_EVENT_NOTFOUND, a_szGroupPath, a_szRequester);
	else SoundGroupResult(pProject->getGroup(a_szGroupPath, true, &pEventGroup), a_szGroupPath, a_szRequester);
	return pEventGroup;
}

FMOD::EventProject* ASoundInterface::GetProject(const TCHAR* a_szProject)
{
	if (!IsKitInitialised()) return TNULL;
	FMOD::EventProject* pProject = TNULL;
	TSound::ErrorCheck(KitEventSystem()->getProject(a_szProject, &pProject));
	// Still null if the lookup failed, since the error is reported but not returned.
	return pProject;
}

// Finds the group and asks FMOD to load its data. Each failure returns null without a report, so
// the caller decides whether it matters.
FMOD::EventGroup* ASoundInterface::LoadEventGroup(const TCHAR* a_szProject, const TCHAR* a_szGroupPath, TINT a_iResource, TUINT32 a_uiMode)
{
	FMOD::EventSystem* pEventSystem = KitEventSystem();
	if (pEventSystem == TNULL) return TNULL;
	FMOD::EventProject* pProject = TNULL;
	if (pEventSystem->getProject(a_szProject, &pProject) != FMOD_OK || pProject == TNULL) return TNULL;
	FMOD::EventGroup* pGroup = TNULL;
	if (pProject->getGroup(a_szGroupPath, false, &pGroup) != FMOD_OK || pGroup == TNULL) return TNULL;
	// With the non-blocking mode this returns before the data has arrived, so a non-null group
	// does not yet mean its events are ready.
	if (pGroup->loadEventData(FMOD_EVENT_RESOURCE(a_iResource), a_uiMode) != FMOD_OK) return TNULL;
	return pGroup;
}

TBOOL ASoundInterface::FreeEventGroup(const TCHAR* a_szGroupPath, const TCHAR* a_szProject)
{
	// With no kit running there is no loaded data to free, so this counts as success.
	if (!IsKitInitialised()) return TTRUE;
	FMOD::EventProject* pProject = TNULL;
	if (TSound::ErrorCheck(KitEventSystem()->getProject(a_szProject != TNULL ? a_szProject : MAIN_PROJECT, &pProject)) || pProject == TNULL)
		return TFALSE;
	FMOD::EventGroup* pGroup = TNULL;
	if (TSound::ErrorCheck(pProject->getGroup(a_szGroupPath, false, &pGroup)) || pGroup == TNULL) return TFALSE;
	// A null event frees the data of the whole group, and true makes the call wait until that is
	// finished. An error here is reported, yet the function still returns true because the group
	// was found.
	TSound::ErrorCheck(pGroup->freeEventData(TNULL, true));
	return TTRUE;
}

void ASoundInterface::UnloadAllSounds()
{
	ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton();
	if (pLoader == TNULL) return;
	// Groups are released before projects, because a group belongs to its project and cannot be
	// used once that is gone.
	pLoader->UnloadGroups();
	pLoader->UnloadProjects();
}
