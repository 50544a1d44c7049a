/*
 * Runs a small state machine over two queues, project files and event groups. Queued entries are
 * slots from fixed arrays inside the helper, moving between a free list and a load list, with one
 * cursor per load list marking the next entry to load. Projects must be loaded before groups are
 * queued by path, because the path is looked up in its loaded project at that moment. Queueing
 * does not start loading; a caller sets the state and then steps Update. A group's load is started
 * in one step and polled in later ones, and its arrival sets the ready flags and may start the
 * loading loop.
 */
#include "game/Sound/ASoundLoadHelper.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <thread>

#include "engine/Core/TDebug.h"
#include "engine/Sound/TSound.h"
#include "engine/Varen/THPTimer.h"
#include "engine/Varen/TUtil.h"
#include "game/App/ARandom.h"
#include "game/Options/AOptions.h"
#include "game/Sound/ASoundMap.h"
#include "platform/sound/SoundKitEvent.h"

namespace {

constexpr const TCHAR* s_szLoadingSoundsGroup = "SFX/LOADING_SOUNDS";
constexpr const TCHAR* s_szLoadingLoopGroupFormat = "SFX/LOADING_LOOP_%d";
constexpr const TCHAR* s_szLoadingLoopEventFormat = "loading_loop_%d";
// Compared ignoring case and over its own 16 characters only, so it matches the loop group of any
// number but not "SFX/LOADING_SOUNDS".
constexpr const TCHAR* s_szLoadingLoopPrefix = "sfx/loading_loop";

// Queued, and so loaded, in this order from the main project; a group that is already queued is
// passed over.
constexpr const TCHAR* s_aszInGameGroups[] = {
    "SFX/COMMON",       "SFX/LOADING_SOUNDS",       "SFX/GUI",            "SFX/INTERACTABLES",
    "SFX/PLOM_SFX",     "SFX/LEVELS/COMMON_LEVELS", "SFX/PHYSICS_SOUNDS", "SFX/PLATFORMS",
};

// The wait between steps of a blocking loop while a group's data arrives on the kit's worker.
constexpr std::chrono::microseconds s_oGroupPollWait(500);

// The event system while sound is on; null otherwise.
FMOD::EventSystem* LiveEventSystem()
{
	Varen::TSound* pSound = Varen::TSound::GetSingleton();
	return pSound != TNULL && pSound->IsInitialised() ? pSound->GetEventSystem() : TNULL;
}

TBOOL SameName(const TCHAR* a_szA, const TCHAR* a_szB)
{
	return strcasecmp(a_szA, a_szB) == 0;
}

// Copies a name that fits its field, ended; false for a null or too long one.
TBOOL CopyName(TCHAR (&a_rszTarget)[ASoundLoadHelper::NAME_LENGTH], const TCHAR* a_szName)
{
	// The field holds 128 characters with the terminator, so a name of 127 fits and one of 128 is
	// refused. The target is untouched on refusal.
	if (a_szName == TNULL || strlen(a_szName) >= sizeof(a_rszTarget)) return TFALSE;
	strcpy(a_rszTarget, a_szName);
	return TTRUE;
}

} // namespace

// Leaves the list links alone, so a slot may be cleared while it is still linked in a list.
void ASoundLoadHelper::GroupSlot::Clear()
{
	m_szProject[0] = '\0';
	m_szPath[0] = '\0';
	m_iFailures = 0;
}

void ASoundLoadHelper::ProjectSlot::Clear()
{
	m_szFileName[0] = '\0';
	m_pProject = TNULL;
	m_iFailures = 0;
}

// Every slot starts on a free list. The load lists are empty, so both cursors start at their end.
ASoundLoadHelper::ASoundLoadHelper()
    : m_pLoadingGroup(TNULL), m_eState(UNLOADED), m_bLoadingSoundsLoaded(TFALSE), m_bLoadingLoopLoaded(TFALSE),
      m_bGUILoaded(TFALSE), m_bFrontEndLoaded(TFALSE), m_bStartLoadingLoop(TFALSE), m_iLoadingLoopNumber(-1)
{
	for (GroupSlot& rSlot : m_aGroupSlots) {
		rSlot.Clear();
		m_oFreeGroups.PushBack(&rSlot);
	}
	for (ProjectSlot& rSlot : m_aProjectSlots) {
		rSlot.Clear();
		m_oFreeProjects.PushBack(&rSlot);
	}
	m_itGroup = m_oGroups.Begin();
	m_itProject = m_oProjects.Begin();
}

// The slot arrays are declared after the lists and so are destroyed before them; the lists let go
// of their nodes here, while the nodes still exist.
ASoundLoadHelper::~ASoundLoadHelper()
{
	m_oGroups.RemoveAll();
	m_oFreeGroups.RemoveAll();
	m_oProjects.RemoveAll();
	m_oFreeProjects.RemoveAll();
}

// Only LOADEDPROJECTS has an entry action, which is why the group steps may write m_eState
// directly while the project step has to come through here.
void ASoundLoadHelper::SetState(EState a_eState)
{
	if (a_eState == LOADEDPROJECTS) {
		if (AOptions* pOptions = AOptions::GetSingleton()) pOptions->ApplyVolumes(TTRUE, -1.0f, -1.0f);
	}
	m_eState = a_eState;
}

void ASoundLoadHelper::Update()
{
	switch (m_eState) {
	case LOADINGPROJECTS: UpdateLoadingProjects(); break;
	case LOADINGGROUPS: UpdateLoadingGroups(); break;
	case WAITINGFORGROUP: UpdateWaitingForGroup(); break;
	default: break;
	}
}

// The target state is tested before the bounds, so reaching it on the last permitted step still
// counts as success. A resting state other than the target fails at once, since Update would never
// leave it: waiting for LOADEDGROUPS from LOADEDPROJECTS returns false without a step.
TBOOL ASoundLoadHelper::UpdateUntilState(EState a_eState, TINT a_iMaxUpdates, TFLOAT a_fMaxSeconds)
{
	Varen::THPTimer oTimer;
	oTimer.Reset();
	TFLOAT fSeconds = 0.0f;
	for (TINT iUpdates = 0; m_eState != a_eState; ++iUpdates) {
		if (!IsLoading()) {
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_WARNING, "ASoundLoadHelper: state %d cannot reach state %d",
			                  m_eState, a_eState);
			return TFALSE;
		}
		oTimer.Update();
		fSeconds += oTimer.GetDelta();
		if (iUpdates >= a_iMaxUpdates || fSeconds >= a_fMaxSeconds) {
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_WARNING,
			                  "ASoundLoadHelper: gave up waiting for state %d after %d updates and %.1f s (state %d)",
			                  a_eState, iUpdates, fSeconds, m_eState);
			return TFALSE;
		}
		const TBOOL bWaiting = m_eState == WAITINGFORGROUP;
		// Sleeps only when the group was pending both before and after the step, so starting a
		// load or moving to the next group costs no delay. With the default bounds, 100000 sleeps
		// of 500 microseconds would take at least 50 s, so a stuck group runs into the 30 s limit
		// first.
		Update();
		// The group's data arrives on the kit's worker.
		if (bWaiting && m_eState == WAITINGFORGROUP) std::this_thread::sleep_for(s_oGroupPollWait);
	}
	return TTRUE;
}

// Loads one project per step. A failure unloads everything and starts over from the first project.
// With A good and B always failing, A and B alternate for six steps, B is dropped at its third
// failure, the seventh step loads A again and the eighth enters LOADEDPROJECTS.
void ASoundLoadHelper::UpdateLoadingProjects()
{
	if (!m_oProjects.IsEmpty()) {
		FMOD::EventSystem* pEventSystem = LiveEventSystem();
		// With sound off the cursor jumps to the end: the state still advances, and the null event
		// system is never used below.
		if (pEventSystem == TNULL) m_itProject = m_oProjects.End();
		if (m_itProject != m_oProjects.End()) {
			ProjectSlot* pSlot = m_itProject.Get();
			const FMOD_RESULT eResult = pEventSystem->load(pSlot->m_szFileName, TNULL, &pSlot->m_pProject);
			if (eResult == FMOD_OK) {
				++m_itProject;
				return;
			}
			if (++pSlot->m_iFailures >= MAX_LOAD_TRIES) DropProject(pSlot);
			// The unload takes the projects that had loaded too, so their pointers are cleared and
			// the cursor rewinds. The rewind also takes the cursor off a slot that DropProject has
			// just moved to the free list.
			pEventSystem->unload();
			for (ProjectList::Iterator it = m_oProjects.Begin(); it != m_oProjects.End(); ++it) it->m_pProject = TNULL;
			m_itProject = m_oProjects.Begin();
			return;
		}
	}
	SetState(LOADEDPROJECTS);
}

void ASoundLoadHelper::DropProject(ProjectSlot* a_pSlot)
{
	Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_WARNING, "ASoundLoadHelper: project %s dropped after %d failed loads",
	                  a_pSlot->m_szFileName, a_pSlot->m_iFailures);
	m_oProjects.Erase(ProjectList::Iterator(a_pSlot));
	a_pSlot->Clear();
	m_oFreeProjects.PushBack(a_pSlot);
}

void ASoundLoadHelper::UpdateLoadingGroups()
{
	if (!m_oGroups.IsEmpty()) {
		if (LiveEventSystem() == TNULL) m_itGroup = m_oGroups.End();
		if (m_itGroup != m_oGroups.End()) {
			GroupSlot* pSlot = m_itGroup.Get();
			if (pSlot->m_iFailures >= MAX_LOAD_TRIES) {
				// Given up in an earlier pass.
				++m_itGroup;
				return;
			}
			// The call does not wait for the data and may return null; either way the next step
			// judges the result in UpdateWaitingForGroup.
			m_pLoadingGroup = ASoundInterface::LoadEventGroup(pSlot->m_szProject, pSlot->m_szPath,
			                                                  ASoundInterface::RESOURCE_SAMPLES,
			                                                  ASoundInterface::MODE_NONBLOCKING);
			m_eState = WAITINGFORGROUP;
			return;
		}
	}
	m_eState = LOADEDGROUPS;
}

// Polls the group under the cursor. Failed starts and error reports share one count, so one failed
// start followed by two errors reaches three and skips the group.
void ASoundLoadHelper::UpdateWaitingForGroup()
{
	// At the end there is no slot to read, so this must come before the cursor is dereferenced.
	if (m_itGroup.GetNode() == m_oGroups.End().GetNode()) {
		m_eState = LOADEDGROUPS;
		return;
	}
	GroupSlot& rSlot = *m_itGroup;
	if (m_pLoadingGroup == TNULL) {
		// Its load did not start: try again at the next step, or skip it.
		if (CountGroupFailure(rSlot, "its load does not start")) NextGroup();
		else m_eState = LOADINGGROUPS;
		return;
	}
	FMOD_EVENT_STATE uiState = 0;
	// A failed query is treated as a load error, so it is counted and cannot keep the state
	// waiting for ever.
	if (m_pLoadingGroup->getState(&uiState) != FMOD_OK) uiState = FMOD_EVENT_STATE_ERROR;
	if ((uiState & FMOD_EVENT_STATE_LOADING) != 0) return;
	if ((uiState & FMOD_EVENT_STATE_ERROR) != 0) {
		if (CountGroupFailure(rSlot, "its data keeps failing to load")) {
			m_pLoadingGroup = TNULL;
			NextGroup();
			return;
		}
		// Asks for the data again and stays in WAITINGFORGROUP with the same group pointer; the
		// next step polls it.
		m_pLoadingGroup->loadEventData(FMOD_EVENT_RESOURCE_SAMPLES, FMOD_EVENT_NONBLOCKING);
		return;
	}
	m_pLoadingGroup = TNULL;
	OnGroupLoaded(rSlot);
	NextGroup();
}

// The count is not reset by a successful load, only when the slot is cleared. A skipped group
// stays queued with its full count, which is how a later pass knows to step over it.
TBOOL ASoundLoadHelper::CountGroupFailure(GroupSlot& a_rSlot, const TCHAR* a_szWhy)
{
	if (++a_rSlot.m_iFailures < MAX_LOAD_TRIES) return TFALSE;
	Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_WARNING, "ASoundLoadHelper: group %s of %s skipped after %d tries: %s",
	                  a_rSlot.m_szPath, a_rSlot.m_szProject, a_rSlot.m_iFailures, a_szWhy);
	return TTRUE;
}

void ASoundLoadHelper::NextGroup()
{
	++m_itGroup;
	m_eState = LOADINGGROUPS;
}

// Matches by path alone, ignoring case. The loop group counts only if its number is the one
// chosen: with 3 chosen, "SFX/LOADING_LOOP_3" sets the flag and "SFX/LOADING_LOOP_2" does not. A
// waiting start request is used up by the first start.
void ASoundLoadHelper::OnGroupLoaded(const GroupSlot& a_rSlot)
{
	const TCHAR* szPath = a_rSlot.m_szPath;
	if (!m_bGUILoaded && SameName(szPath, "SFX/GUI")) {
		m_bGUILoaded = TTRUE;
	} else if (!m_bFrontEndLoaded && SameName(szPath, "SFX/FRONT_END")) {
		m_bFrontEndLoaded = TTRUE;
	} else if (!m_bLoadingSoundsLoaded && SameName(szPath, s_szLoadingSoundsGroup)) {
		m_bLoadingSoundsLoaded = TTRUE;
	} else if (!m_bLoadingLoopLoaded && m_iLoadingLoopNumber != -1) {
		TCHAR szLoopGroup[NAME_LENGTH];
		snprintf(szLoopGroup, sizeof(szLoopGroup), s_szLoadingLoopGroupFormat, m_iLoadingLoopNumber);
		if (!SameName(szPath, szLoopGroup)) return;
		m_bLoadingLoopLoaded = TTRUE;
		if (m_bStartLoadingLoop) {
			m_bStartLoadingLoop = TFALSE;
			StartLoadingLoop();
		}
	}
}

TBOOL ASoundLoadHelper::IsGroupQueued(const TCHAR* a_szProject, const TCHAR* a_szPath) const
{
	for (GroupList::Iterator it = m_oGroups.Begin(); it != m_oGroups.End(); ++it) {
		if (SameName(it->m_szProject, a_szProject) && SameName(it->m_szPath, a_szPath)) return TTRUE;
	}
	return TFALSE;
}

void ASoundLoadHelper::AddProjectToLoad(const TCHAR* a_szFileName)
{
	TASSERT(a_szFileName != TNULL);
	if (a_szFileName == TNULL) return;
	for (ProjectList::Iterator it = m_oProjects.Begin(); it != m_oProjects.End(); ++it) {
		if (SameName(it->m_szFileName, a_szFileName)) return;
	}
	if (m_oFreeProjects.IsEmpty()) return;
	ProjectSlot* pSlot = m_oFreeProjects.Front();
	// The name is copied while the slot is still on the free list, so a refused name needs no
	// undoing.
	if (!CopyName(pSlot->m_szFileName, a_szFileName)) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_WARNING, "ASoundLoadHelper: project file name %s is too long",
		                  a_szFileName);
		return;
	}
	pSlot->m_pProject = TNULL;
	pSlot->m_iFailures = 0;
	m_oFreeProjects.PopFront();
	m_oProjects.PushBack(pSlot);
	// Back to the front, because a cursor that had already reached the end would stay behind the
	// new entry.
	m_itProject = m_oProjects.Begin();
}

void ASoundLoadHelper::AddSoundGroupToLoad(const TCHAR* a_szPath, const TCHAR* a_szProject)
{
	FMOD::EventSystem* pEventSystem = LiveEventSystem();
	if (pEventSystem == TNULL) return;
	TASSERT(a_szPath != TNULL);
	if (a_szPath == TNULL) return;

	FMOD::EventProject* pProject = TNULL;
	FMOD_RESULT eResult =
	    pEventSystem->getProject(a_szProject != TNULL ? a_szProject : ASoundInterface::MAIN_PROJECT, &pProject);
	TASSERT_MSG(eResult == FMOD_OK, "ASoundLoadHelper::AddSoundGroupToLoad unable to get group becaues project not loaded");
	if (eResult != FMOD_OK || pProject == TNULL) return;

	FMOD_EVENT_PROJECTINFO oInfo;
	eResult = pProject->getInfo(&oInfo);
	TASSERT_MSG(eResult == FMOD_OK, "ASoundLoadHelper::AddSoundGroupToLoad unable to get info from project file");
	if (eResult != FMOD_OK) return;

	FMOD::EventGroup* pGroup = TNULL;
	// Only checks that the group exists; its sample data is requested later by
	// UpdateLoadingGroups.
	eResult = pProject->getGroup(a_szPath, false, &pGroup);
	TASSERT_MSG(eResult == FMOD_OK, "ASoundLoadHelper::AddSoundGroupToLoad unable to get group");
	if (eResult != FMOD_OK) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_WARNING, "ASoundLoadHelper::AddSoundGroupToLoad unable to get group %s",
		                  a_szPath);
		return;
	}

	// The duplicate test uses the name the project itself reports, so a null project and the main
	// project's name given outright count as the same.
	if (IsGroupQueued(oInfo.name, a_szPath) || m_oFreeGroups.IsEmpty()) return;
	GroupSlot* pSlot = m_oFreeGroups.Front();
	pSlot->Clear();
	if (!CopyName(pSlot->m_szPath, a_szPath) || !CopyName(pSlot->m_szProject, oInfo.name)) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_WARNING, "ASoundLoadHelper: group path %s is too long", a_szPath);
		// The path may have been copied before the project name was refused, so the free slot is
		// emptied again.
		pSlot->Clear();
		return;
	}
	m_oFreeGroups.PopFront();
	m_oGroups.PushBack(pSlot);
	m_itGroup = m_oGroups.Begin();
}

void ASoundLoadHelper::AddSoundGroupToLoad(TINT a_iGroupID)
{
	TASSERT_MSG(ASoundMap::GROUPID_INVALID != a_iGroupID, "ASoundMap::GROUPID_INVALID != a_eGroupID");
	const TCHAR* szPath = ASoundMap::GetGroupPath(a_iGroupID);
	if (szPath != TNULL) AddSoundGroupToLoad(szPath, TNULL);
}

// The state moves to LOADINGGROUPS even if nothing was queued; with an empty queue the next Update
// goes straight to LOADEDGROUPS.
void ASoundLoadHelper::AddSoundGroupsToLoad(TINT a_iCount, const Varen::TPtr32<const TCHAR>* a_pszPaths)
{
	TASSERT(UNLOADED == m_eState || LOADEDPROJECTS == m_eState);
	for (TINT i = 0; a_pszPaths != TNULL && i < a_iCount; ++i) AddSoundGroupToLoad(a_pszPaths[i].Get(), TNULL);
	SetState(LOADINGGROUPS);
}

void ASoundLoadHelper::AddLoadingGroups()
{
	// Both groups are queued or neither is; without two free slots the loop number also stays as
	// it was.
	if (m_oFreeGroups.Size() < 2) return;
	ARandom* pRandom = ARandom::GetSingleton();
	TASSERT(pRandom != TNULL);
	m_iLoadingLoopNumber = (pRandom != TNULL ? TINT(pRandom->GetRandom().GetInt(LOADING_LOOP_COUNT)) : 0) + 1;

	GroupSlot* pLoop = m_oFreeGroups.PopFront();
	pLoop->Clear();
	snprintf(pLoop->m_szPath, sizeof(pLoop->m_szPath), s_szLoadingLoopGroupFormat, m_iLoadingLoopNumber);
	strcpy(pLoop->m_szProject, ASoundInterface::MAIN_PROJECT);
	m_oGroups.PushFront(pLoop);

	GroupSlot* pSounds = m_oFreeGroups.PopFront();
	pSounds->Clear();
	strcpy(pSounds->m_szPath, s_szLoadingSoundsGroup);
	strcpy(pSounds->m_szProject, ASoundInterface::MAIN_PROJECT);
	// Pushed last to end up first: a queue of A becomes loop, A and then sounds, loop, A. Both are
	// therefore loaded ahead of whatever was queued before.
	m_oGroups.PushFront(pSounds);

	m_itGroup = m_oGroups.Begin();
}

void ASoundLoadHelper::AddFrontEndGroups()
{
	AddLoadingGroups();
	AddSoundGroupToLoad("SFX/FRONT_END", TNULL);
	AddSoundGroupToLoad("SFX/GUI", TNULL);
}

void ASoundLoadHelper::AddInGameGroups()
{
	for (const TCHAR* szPath : s_aszInGameGroups) AddSoundGroupToLoad(szPath, TNULL);
}

// The cursor has to leave the slot before it is unlinked, or it would go on from a node of the
// free list. If that group was being waited for, the wait is abandoned and the next step takes the
// following group.
void ASoundLoadHelper::ReleaseGroup(GroupSlot* a_pSlot)
{
	if (m_itGroup.Get() == a_pSlot) {
		++m_itGroup;
		if (m_eState == WAITINGFORGROUP) {
			m_pLoadingGroup = TNULL;
			m_eState = LOADINGGROUPS;
		}
	}
	m_oGroups.Erase(GroupList::Iterator(a_pSlot));
	a_pSlot->Clear();
	m_oFreeGroups.PushBack(a_pSlot);
}

// Call this before UnloadProjects: freeing a group looks it up in its project, which must still be
// loaded.
void ASoundLoadHelper::UnloadGroups()
{
	while (!m_oGroups.IsEmpty()) {
		GroupSlot* pSlot = m_oGroups.PopFront();
		ASoundInterface::FreeEventGroup(pSlot->m_szPath, pSlot->m_szProject);
		pSlot->Clear();
		m_oFreeGroups.PushBack(pSlot);
	}
	m_itGroup = m_oGroups.Begin();
	m_pLoadingGroup = TNULL;
	m_bLoadingSoundsLoaded = TFALSE;
	m_bLoadingLoopLoaded = TFALSE;
	m_bGUILoaded = TFALSE;
	m_bFrontEndLoaded = TFALSE;
	m_bStartLoadingLoop = TFALSE;
	m_iLoadingLoopNumber = -1;
	m_eState = UNLOADED;
}

// With sound off only the queue is emptied. The project pointers are dropped together with the
// slots, as the unload ends their use.
void ASoundLoadHelper::UnloadProjects()
{
	if (FMOD::EventSystem* pEventSystem = LiveEventSystem()) Varen::TSound::ErrorCheck(pEventSystem->unload());
	while (!m_oProjects.IsEmpty()) {
		ProjectSlot* pSlot = m_oProjects.PopFront();
		pSlot->Clear();
		m_oFreeProjects.PushBack(pSlot);
	}
	m_itProject = m_oProjects.Begin();
}

void ASoundLoadHelper::UnloadLoadingLoopGroup()
{
	for (GroupList::Iterator it = m_oGroups.Begin(); it != m_oGroups.End(); ++it) {
		if (strncasecmp(it->m_szPath, s_szLoadingLoopPrefix, strlen(s_szLoadingLoopPrefix)) == 0) {
			ASoundInterface::FreeEventGroup(it->m_szPath, it->m_szProject);
			ReleaseGroup(it.Get());
			// Its data is gone: nothing may start the loop again until it is loaded anew.
			m_bLoadingLoopLoaded = TFALSE;
			// The slot now belongs to the free list, so the walk must not continue from it.
			return;
		}
	}
	m_bStartLoadingLoop = TFALSE;
}

void ASoundLoadHelper::PlayLoadingSound()
{
	if (m_bLoadingSoundsLoaded) ASoundInterface::PlayEvent(ASoundMap::GROUPID_LOADING_SOUNDS, ASoundMap::SOUNDID_LOADING_SCREEN);
}

// With loop 2 chosen this plays "loading_loop_2" of "SFX/LOADING_LOOP_2" in the main project,
// where AddLoadingGroups queued it. The handle is kept for StopLoadingLoop.
void ASoundLoadHelper::StartLoadingLoop()
{
	if (!m_bLoadingLoopLoaded) return;
	TCHAR szGroup[NAME_LENGTH];
	TCHAR szEvent[NAME_LENGTH];
	snprintf(szGroup, sizeof(szGroup), s_szLoadingLoopGroupFormat, m_iLoadingLoopNumber);
	snprintf(szEvent, sizeof(szEvent), s_szLoadingLoopEventFormat, m_iLoadingLoopNumber);
	m_oLoadingLoopEvent = ASoundInterface::PlayEventByName(szGroup, szEvent, TNULL);
}

void ASoundLoadHelper::StopLoadingLoop()
{
	if (m_oLoadingLoopEvent.IsNull()) return;
	// Not immediate, so the loop fades out as its settings say; the handle is given up at once and
	// a second call does nothing.
	ASoundInterface::StopEvent(m_oLoadingLoopEvent, TFALSE);
	m_oLoadingLoopEvent = ASoundEvent();
}

// Walks the list, so an index that is negative or past the end gives null. The pointer leads into
// the slot and its text lasts only until the slot is cleared or reused.
const TCHAR* ASoundLoadHelper::GetGroupPath(TINT a_iIndex) const
{
	TINT i = 0;
	for (GroupList::Iterator it = m_oGroups.Begin(); it != m_oGroups.End(); ++it, ++i) {
		if (i == a_iIndex) return it->m_szPath;
	}
	return TNULL;
}

const TCHAR* ASoundLoadHelper::GetProjectFileName(TINT a_iIndex) const
{
	TINT i = 0;
	for (ProjectList::Iterator it = m_oProjects.Begin(); it != m_oProjects.End(); ++it, ++i) {
		if (i == a_iIndex) return it->m_szFileName;
	}
	return TNULL;
}
