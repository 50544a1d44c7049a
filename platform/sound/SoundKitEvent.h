#pragma once
// The audio kit's event system over its low-level half: projects read from ".fev" files, their
// groups (whose samples come from ".fsb" banks in the media path), events, parameters and
// categories. Events are 32-bit (index, generation) handles into per-event instance pools, so
// a stolen, freed or unloaded event answers FMOD_ERR_INVALID_HANDLE and never reaches another
// event. One event system exists at a time; it owns the kit's one System.
// See docs/sound-kit.md.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound/SoundKit.h"

typedef unsigned int FMOD_EVENT_MODE;
constexpr FMOD_EVENT_MODE FMOD_EVENT_DEFAULT = 0x0;
constexpr FMOD_EVENT_MODE FMOD_EVENT_NONBLOCKING = 0x1;
// Refused (FMOD_ERR_INVALID_PARAM) when the event's data is not in memory.
constexpr FMOD_EVENT_MODE FMOD_EVENT_ERROR_ON_DISKACCESS = 0x2;
// A description for getInfo and getPropertyByIndex; it cannot be started.
constexpr FMOD_EVENT_MODE FMOD_EVENT_INFOONLY = 0x4;

typedef unsigned int FMOD_EVENT_STATE;
constexpr FMOD_EVENT_STATE FMOD_EVENT_STATE_READY = 0x1;
constexpr FMOD_EVENT_STATE FMOD_EVENT_STATE_LOADING = 0x2;
constexpr FMOD_EVENT_STATE FMOD_EVENT_STATE_ERROR = 0x4;
constexpr FMOD_EVENT_STATE FMOD_EVENT_STATE_PLAYING = 0x8;
constexpr FMOD_EVENT_STATE FMOD_EVENT_STATE_CHANNELSACTIVE = 0x10;

enum FMOD_EVENT_RESOURCE
{
	FMOD_EVENT_RESOURCE_STREAMS_AND_SAMPLES = 0,
	FMOD_EVENT_RESOURCE_STREAMS = 1,
	FMOD_EVENT_RESOURCE_SAMPLES = 2,
};

typedef unsigned int FMOD_EVENT_INITFLAGS;
constexpr FMOD_EVENT_INITFLAGS FMOD_EVENT_INIT_NORMAL = 0x0;

enum FMOD_EVENT_PROPERTY
{
	// int: instances of the event that play at once (1..127).
	FMOD_EVENTPROPERTY_MAX_PLAYBACKS = 12,
};

enum FMOD_EVENT_PITCHUNITS
{
	FMOD_EVENT_PITCHUNITS_RAW = 0,
};

struct FMOD_EVENT_INFO
{
	int lengthms = 0;        // -1 for a looping event
	int channelsplaying = 0;
	int instancesactive = 0; // instances of the event that are playing
	int maxplaybacks = 0;
};

struct FMOD_EVENT_PROJECTINFO
{
	int index = 0;
	char name[256] = {};
	int numgroups = 0;
	int numevents = 0;
};

struct FMOD_EVENT_LOADINFO
{
	unsigned int size = sizeof(FMOD_EVENT_LOADINFO);
};

namespace FMOD {

// A line of the null output's event trace: an event started (with its 3D place), stopped at once
// or stopped by its fade-out, at a time of the output's clock.
struct KitTraceEntry
{
	enum OP
	{
		OP_START,
		OP_STOP,
		OP_FADE,
	};
	OP m_eOp = OP_START;
	// Milliseconds of audio mixed since init.
	unsigned int m_uiMs = 0;
	// "<group path>/<event name>".
	std::string m_strEvent;
	bool m_b3D = false;
	FMOD_VECTOR m_vPosition = {0.0f, 0.0f, 0.0f};
};

class EventSystem;
struct EventSystemState;
struct EventProjectState;
struct EventGroupState;
struct EventCategoryState;

// An event instance: a 32-bit handle (instance slot and generation); 0 is never live.
class Event
{
public:
	Event() = default;
	explicit Event(uint32_t a_uiHandle) : m_uiHandle(a_uiHandle) {}
	uint32_t GetHandle() const { return m_uiHandle; }
	bool operator==(const Event&) const = default;

	FMOD_RESULT getState(FMOD_EVENT_STATE* a_puiState);
	FMOD_RESULT start();
	// Not immediate: the event fades out over its fade-out time (EventSystem::update drives it).
	FMOD_RESULT stop(bool a_bImmediate = false);
	FMOD_RESULT setMute(bool a_bMute);
	FMOD_RESULT getMute(bool* a_pbMute);
	FMOD_RESULT setPaused(bool a_bPaused);
	FMOD_RESULT getPaused(bool* a_pbPaused);
	FMOD_RESULT setVolume(float a_fVolume);
	FMOD_RESULT getVolume(float* a_pfVolume);
	// Raw units are octaves, -4..4 (0 unchanged), on top of the event's own pitch factor: the
	// event's channels play at their sounds' rates times 2^pitch times that factor.
	FMOD_RESULT setPitch(float a_fPitch, FMOD_EVENT_PITCHUNITS a_eUnits = FMOD_EVENT_PITCHUNITS_RAW);
	FMOD_RESULT getPitch(float* a_pfPitch);
	FMOD_RESULT set3DAttributes(const FMOD_VECTOR* a_pPosition, const FMOD_VECTOR* a_pVelocity, const FMOD_VECTOR* a_pOrientation = nullptr);
	// Any pointer may be null; a_pszName points at the kit's copy, valid while the project is loaded.
	FMOD_RESULT getInfo(int* a_piIndex, char** a_pszName, FMOD_EVENT_INFO* a_pInfo);
	FMOD_RESULT getNumParameters(int* a_piCount);
	// Index 0 and -1 are the primary (first) parameter.
	FMOD_RESULT getParameterByIndex(int a_iIndex, class EventParameter* a_pParameter);
	FMOD_RESULT getParameter(const char* a_szName, class EventParameter* a_pParameter);
	FMOD_RESULT getPropertyByIndex(int a_iProperty, void* a_pValue, bool a_bThisInstance = false);

private:
	uint32_t m_uiHandle = 0;
};

// One parameter of one event instance; answers FMOD_ERR_INVALID_HANDLE once the instance is gone.
class EventParameter
{
public:
	EventParameter() = default;
	EventParameter(Event a_oEvent, int a_iIndex) : m_oEvent(a_oEvent), m_iIndex(a_iIndex) {}

	FMOD_RESULT getRange(float* a_pfMin, float* a_pfMax);
	// Clamped to the range.
	FMOD_RESULT setValue(float a_fValue);
	FMOD_RESULT getValue(float* a_pfValue);
	// Units a second the value moves while the event plays (EventSystem::update moves it by the
	// output the event played), stopping at the range's ends; 0 holds it.
	FMOD_RESULT setVelocity(float a_fVelocity);
	FMOD_RESULT getVelocity(float* a_pfVelocity);
	FMOD_RESULT getInfo(int* a_piIndex, char** a_pszName);

private:
	Event m_oEvent;
	int m_iIndex = 0;
};

// A category: one channel group of the kit; the master category is the kit's master group.
class EventCategory
{
public:
	FMOD_RESULT setPaused(bool a_bPaused);
	FMOD_RESULT getPaused(bool* a_pbPaused);
	FMOD_RESULT setVolume(float a_fVolume);
	FMOD_RESULT getVolume(float* a_pfVolume);
	FMOD_RESULT stopAllEvents();
	FMOD_RESULT getInfo(int* a_piIndex, char** a_pszName);

	EventCategoryState* m_pState = nullptr;
};

class EventGroup
{
public:
	// Decodes the samples of every event of the group; FMOD_EVENT_NONBLOCKING does it on the
	// kit's worker while getState answers FMOD_EVENT_STATE_LOADING.
	FMOD_RESULT loadEventData(FMOD_EVENT_RESOURCE a_eResource = FMOD_EVENT_RESOURCE_STREAMS_AND_SAMPLES, FMOD_EVENT_MODE a_uiMode = FMOD_EVENT_DEFAULT);
	// 0 not loaded, READY loaded, LOADING, or ERROR when a sample could not be read or decoded.
	FMOD_RESULT getState(FMOD_EVENT_STATE* a_puiState);
	// Frees the data of all events (a_pEvent must be null); their instances answer 36 from then on.
	FMOD_RESULT freeEventData(Event* a_pEvent = nullptr, bool a_bWaitUntilReady = true);
	FMOD_RESULT getInfo(int* a_piIndex, char** a_pszName);
	FMOD_RESULT getNumEvents(int* a_piCount);
	// Mode 0 loads the group's data first (blocking) when it is not in memory.
	FMOD_RESULT getEventByIndex(int a_iIndex, FMOD_EVENT_MODE a_uiMode, Event* a_pEvent);
	FMOD_RESULT getEvent(const char* a_szName, FMOD_EVENT_MODE a_uiMode, Event* a_pEvent);

	EventGroupState* m_pState = nullptr;
};

class EventProject
{
public:
	FMOD_RESULT getInfo(FMOD_EVENT_PROJECTINFO* a_pInfo);
	// A whole path such as "SFX/LEVELS/ABYSS", ignoring case.
	FMOD_RESULT getGroup(const char* a_szPath, bool a_bCacheEvents, EventGroup** a_ppGroup);
	FMOD_RESULT getNumGroups(int* a_piCount);
	FMOD_RESULT getGroupByIndex(int a_iIndex, bool a_bCacheEvents, EventGroup** a_ppGroup);

	EventProjectState* m_pState = nullptr;
};

class EventSystem
{
public:
	FMOD_RESULT getSystemObject(System** a_ppSystem);
	// Negative a_iMaxChannels: 256.
	FMOD_RESULT init(int a_iMaxChannels, FMOD_INITFLAGS a_uiFlags, void* a_pExtraDriverData, FMOD_EVENT_INITFLAGS a_uiEventFlags = FMOD_EVENT_INIT_NORMAL);
	// Once a frame: fades, ended events, then System::update.
	FMOD_RESULT update();
	// Unloads every project, then releases the System and the event system.
	FMOD_RESULT release();

	// Prefix of project and bank file names, e.g. "Data/Sound/EN/".
	FMOD_RESULT setMediaPath(const char* a_szPath);
	// Reads the project file and every bank it names (blocking). Loading a project whose name
	// is already loaded hands back that project.
	FMOD_RESULT load(const char* a_szFileName, FMOD_EVENT_LOADINFO* a_pLoadInfo, EventProject** a_ppProject);
	// Unloads every project: their groups, events and instances.
	FMOD_RESULT unload();
	FMOD_RESULT getProject(const char* a_szName, EventProject** a_ppProject);
	FMOD_RESULT getProjectByIndex(int a_iIndex, EventProject** a_ppProject);
	FMOD_RESULT getNumProjects(int* a_piCount);
	// Categories of all loaded projects by name, in the order first seen; -1 is the master.
	// Categories live until release.
	FMOD_RESULT getCategoryByIndex(int a_iIndex, EventCategory** a_ppCategory);
	FMOD_RESULT getCategory(const char* a_szName, EventCategory** a_ppCategory);
	FMOD_RESULT set3DListenerAttributes(int a_iListener, const FMOD_VECTOR* a_pPosition, const FMOD_VECTOR* a_pVelocity, const FMOD_VECTOR* a_pForward, const FMOD_VECTOR* a_pUp);
	FMOD_RESULT set3DNumListeners(int a_iCount);
	FMOD_RESULT get3DNumListeners(int* a_piCount);
	// Null output only: the event trace since the last call (the buffer is cleared).
	FMOD_RESULT takeTrace(std::vector<KitTraceEntry>* a_pvecTrace);

	EventSystemState* m_pState = nullptr;
};

} // namespace FMOD

// Creates the event system and the kit's System under it; one at a time (a second answers 37).
FMOD_RESULT FMOD_EventSystem_Create(FMOD::EventSystem** a_ppEventSystem);
