#pragma once
// Decides which event projects and event groups are in memory. Callers queue project files and
// group paths; each Update takes one step, projects first and groups after, and the state says
// how far loading has come. Frame-driven callers step it once a frame; blocking callers use
// UpdateUntilState, which gives up after a bounded number of steps or seconds. A group whose
// load never starts or keeps failing is skipped after MAX_LOAD_TRIES tries, and a project that
// fails to load that often is dropped, each with a warning, so loading always comes to an end.
// While groups load it can start one of four loading-loop events, and it tells the menus which
// interface groups are ready to play.

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/TSingleton.h"
#include "game/Sound/ASoundInterface.h"

namespace FMOD {
class EventGroup;
class EventProject;
} // namespace FMOD

class ASoundLoadHelper : public Varen::TSingleton<ASoundLoadHelper>
{
public:
	enum EState : TINT
	{
		UNLOADED = 0,
		LOADINGPROJECTS = 1,
		LOADEDPROJECTS = 2,
		LOADINGGROUPS = 3,
		WAITINGFORGROUP = 4,
		LOADEDGROUPS = 5,
	};

	static constexpr TINT MAX_GROUPS = 35;
	static constexpr TINT MAX_PROJECTS = 5;
	static constexpr TINT NAME_LENGTH = 128;
	static constexpr TINT LOADING_LOOP_COUNT = 4;
	// Failed loads of one group or project before it is given up.
	static constexpr TINT MAX_LOAD_TRIES = 3;
	// Bounds of UpdateUntilState for the blocking callers.
	static constexpr TINT DEFAULT_MAX_UPDATES = 100000;
	static constexpr TFLOAT DEFAULT_MAX_SECONDS = 30.0f;

	ASoundLoadHelper();
	virtual ~ASoundLoadHelper();

	EState GetState() const { return m_eState; }
	// In a state that Update moves on (1, 3 or 4); the others rest until a caller sets a state.
	TBOOL IsLoading() const
	{
		return m_eState == LOADINGPROJECTS || m_eState == LOADINGGROUPS || m_eState == WAITINGFORGROUP;
	}
	// Entering LOADEDPROJECTS re-applies the saved option volumes.
	void SetState(EState a_eState);

	// One step, chosen by the state.
	void Update();
	// Steps until the state is a_eState, at most a_iMaxUpdates steps and a_fMaxSeconds seconds;
	// false, with a warning, when a bound ends the wait first. Every blocking caller uses this.
	TBOOL UpdateUntilState(EState a_eState, TINT a_iMaxUpdates = DEFAULT_MAX_UPDATES,
	                       TFLOAT a_fMaxSeconds = DEFAULT_MAX_SECONDS);

	// A project file relative to the media path, e.g. "Plom07.fev". Duplicates (ignoring case)
	// and a sixth project are ignored.
	void AddProjectToLoad(const TCHAR* a_szFileName);
	// A group of a loaded project (null: the main project). Nothing while sound is off, for a
	// project not loaded or a group it lacks; duplicates (ignoring case) and a 36th group are
	// ignored.
	void AddSoundGroupToLoad(const TCHAR* a_szPath, const TCHAR* a_szProject = TNULL);
	// The same for a sound-map group id; -1 is reported and queues nothing.
	void AddSoundGroupToLoad(TINT a_iGroupID);
	// Queues each path in the main project and sets LOADINGGROUPS. The paths are a region
	// record's 32-bit name fields.
	void AddSoundGroupsToLoad(TINT a_iCount, const Varen::TPtr32<const TCHAR>* a_pszPaths);
	// Chooses a loading loop and puts "SFX/LOADING_SOUNDS", then the loop's group, at the front.
	void AddLoadingGroups();
	// AddLoadingGroups, then "SFX/FRONT_END" and "SFX/GUI".
	void AddFrontEndGroups();
	void AddInGameGroups();

	// Frees every group and returns to UNLOADED: flags cleared, no loop chosen.
	void UnloadGroups();
	// Unloads every project; the state stays.
	void UnloadProjects();
	// Frees the loading loop's group alone; the flags and the loop number stay.
	void UnloadLoadingLoopGroup();

	// The loading-screen sound, once "SFX/LOADING_SOUNDS" has loaded; nothing before.
	void PlayLoadingSound();
	void StartLoadingLoop();
	void StopLoadingLoop();
	// Start the loading loop as soon as its group has loaded.
	void SetStartLoadingLoop(TBOOL a_bStart) { m_bStartLoadingLoop = a_bStart; }

	TBOOL IsLoadingSoundsLoaded() const { return m_bLoadingSoundsLoaded; }
	TBOOL IsLoadingLoopLoaded() const { return m_bLoadingLoopLoaded; }
	TBOOL IsGUILoaded() const { return m_bGUILoaded; }
	TBOOL IsFrontEndLoaded() const { return m_bFrontEndLoaded; }
	// 1 to 4, or -1 when none is chosen.
	TINT GetLoadingLoopNumber() const { return m_iLoadingLoopNumber; }
	ASoundEvent GetLoadingLoopEvent() const { return m_oLoadingLoopEvent; }

	// Queued and loaded groups and projects, in load order, for inspection.
	TINT GetGroupCount() const { return m_oGroups.Size(); }
	const TCHAR* GetGroupPath(TINT a_iIndex) const;
	TINT GetProjectCount() const { return m_oProjects.Size(); }
	const TCHAR* GetProjectFileName(TINT a_iIndex) const;

private:
	struct GroupSlot : Varen::T2DList<GroupSlot>::Node
	{
		TCHAR m_szProject[NAME_LENGTH];
		TCHAR m_szPath[NAME_LENGTH];
		// Failed starts or error reports; at MAX_LOAD_TRIES the group is skipped.
		TINT m_iFailures;

		void Clear();
	};

	struct ProjectSlot : Varen::T2DList<ProjectSlot>::Node
	{
		TCHAR m_szFileName[NAME_LENGTH];
		FMOD::EventProject* m_pProject;
		TINT m_iFailures;

		void Clear();
	};

	typedef Varen::T2DList<GroupSlot> GroupList;
	typedef Varen::T2DList<ProjectSlot> ProjectList;

	void UpdateLoadingProjects();
	void UpdateLoadingGroups();
	void UpdateWaitingForGroup();
	// Counts a failed try of the group; true, with a warning, when that gives it up.
	static TBOOL CountGroupFailure(GroupSlot& a_rSlot, const TCHAR* a_szWhy);
	// The cursor moves past the group and the next one starts loading at the next step.
	void NextGroup();
	void OnGroupLoaded(const GroupSlot& a_rSlot);
	TBOOL IsGroupQueued(const TCHAR* a_szProject, const TCHAR* a_szPath) const;
	// Back to the free list, the cursor moved off it first.
	void ReleaseGroup(GroupSlot* a_pSlot);
	void DropProject(ProjectSlot* a_pSlot);

	ASoundEvent m_oLoadingLoopEvent;
	FMOD::EventGroup* m_pLoadingGroup;
	EState m_eState;
	GroupList m_oGroups;
	GroupList m_oFreeGroups;
	GroupSlot m_aGroupSlots[MAX_GROUPS];
	ProjectList m_oProjects;
	ProjectList m_oFreeProjects;
	ProjectSlot m_aProjectSlots[MAX_PROJECTS];
	ProjectList::Iterator m_itProject;
	GroupList::Iterator m_itGroup;
	TBOOL m_bLoadingSoundsLoaded;
	TBOOL m_bLoadingLoopLoaded;
	TBOOL m_bGUILoaded;
	TBOOL m_bFrontEndLoaded;
	TBOOL m_bStartLoadingLoop;
	TINT m_iLoadingLoopNumber;
};
