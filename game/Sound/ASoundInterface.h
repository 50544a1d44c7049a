#pragma once
// The game's door to the sound event system: events are played by group (GROUPID) and sound
// (SOUNDID) of the sound map, flat or at a point, and a caller that must stop, mute, pitch or move
// an event keeps the returned handle. Project, group and category operations serve the group
// loader and the music manager.
//
// Event operations go to an event-system object: the audio kit under TSound by default, a recorder
// in tests (Attach). With the kit, sound is on while TSound exists and is initialised; while it is
// off, plays and lookups give null, SetCategoryVolume false, SetCategoryPaused and FreeEventGroup
// true, and nothing reaches the kit.
//
// A handle is the kit's 32-bit event handle (instance slot and generation). The kit retires an
// instance when it is stolen by a newer play, its data is freed or its project unloaded, so a kept
// handle of such an event answers "invalid handle" and every operation on it does nothing.
//
// A group or event looked up by name or id that no loaded project carries is reported once in the
// name of the class that asked (TMissingAssets: "sound group '<path>'", "sound event
// '<path>/<event>'"): the lookups take the requester as their last argument, the caller's source
// file by default; a null requester is a probe. Other failures go to TSound::ErrorCheck.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

namespace FMOD {
class Event;
class EventCategory;
class EventGroup;
class EventProject;
} // namespace FMOD
struct FMOD_VECTOR;

struct ASoundEvent
{
	// The kit's event handle; 0 for the null handle.
	TUINT32 m_uiHandle = 0;

	TBOOL IsNull() const { return m_uiHandle == 0; }
	TBOOL operator==(const ASoundEvent&) const = default;
};

// The event system's side of the event operations. Raw pitch units: 0 leaves the pitch unchanged.
class ASoundEventSystem
{
public:
	virtual ~ASoundEventSystem() = default;
	virtual TBOOL IsInitialised() = 0;
	// Gets the group's sound, starts it when it is ready and mutes it to a_bMuted; null when the
	// event is missing (reported in the requester's name), not ready or does not start.
	virtual ASoundEvent PlayEvent(TINT a_iGroup, TINT a_iSound, TINT a_iMode, TBOOL a_bMuted, TBOOL a_bReportErrors,
	                              const TCHAR* a_szRequester) = 0;
	virtual void StartEvent(ASoundEvent a_oEvent) = 0;
	// Immediate: cut at once; otherwise the event fades out as its settings say.
	virtual void StopEvent(ASoundEvent a_oEvent, TBOOL a_bImmediate) = 0;
	virtual void SetEventMute(ASoundEvent a_oEvent, TBOOL a_bMute) = 0;
	virtual void SetEventPitch(ASoundEvent a_oEvent, TFLOAT a_fRawPitch) = 0;
	virtual void SetEventPosition(ASoundEvent a_oEvent, const Varen::TVector4& a_rvPosition) = 0;
	// The event's state bits (1 ready, 8 playing); false for a stale handle.
	virtual TBOOL GetEventState(ASoundEvent a_oEvent, TUINT32& a_ruiState) = 0;
	// Whether the group's sound has no end (a loop).
	virtual TBOOL IsEventLooping(TINT a_iGroup, TINT a_iSound, const TCHAR* a_szRequester) = 0;
	// Event-system category index (-1 the master); true when it was set.
	virtual TBOOL SetCategoryVolume(TINT a_iSystemCategory, TFLOAT a_fVolume) = 0;
	virtual TBOOL SetCategoryPaused(TINT a_iSystemCategory, TBOOL a_bPaused) = 0;
};

class ASoundInterface
{
public:
	// The main project; project-name parameters default to it.
	static constexpr const TCHAR* MAIN_PROJECT = "Plom07";
	static constexpr const TCHAR* MEDIA_PATH = "Data/Sound/EN/";
	// The kit's event modes, group resource, and event state bits.
	static constexpr TUINT32 MODE_DEFAULT = 0;
	static constexpr TUINT32 MODE_NONBLOCKING = 1;
	static constexpr TUINT32 MODE_INFOONLY = 4;
	static constexpr TINT RESOURCE_SAMPLES = 2;
	static constexpr TUINT32 STATE_READY = 1;
	static constexpr TUINT32 STATE_PLAYING = 8;

	// Installs the event system (null puts the kit back). Returns the previous one.
	static ASoundEventSystem* Attach(ASoundEventSystem* a_pSystem);
	static TBOOL IsInitialised();

	// "Data/Sound/EN/" as the kit's media path.
	static void SetMediaPath();

	// Plays the group's sound, muted to "sound_mute_all"; null when sound is off or the event is
	// missing or not ready (logged with a_bReportErrors).
	static ASoundEvent PlayEvent(TINT a_iGroup, TINT a_iSound, TINT a_iMode = 0, TBOOL a_bReportErrors = TTRUE,
	                             const TCHAR* a_szRequester = __builtin_FILE());
	// The sound id alone, its group from the sound map; asserts on a negative id.
	static ASoundEvent PlaySound(TINT a_iSound, const TCHAR* a_szRequester = __builtin_FILE());
	// PlayEvent, then the started event's 3D position (no velocity).
	static ASoundEvent PlayEvent3D(TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvPosition, TINT a_iMode = 0,
	                               const TCHAR* a_szRequester = __builtin_FILE());
	// The event of a group's sound, not started (MODE_INFOONLY: a description for queries).
	static ASoundEvent GetEvent(TINT a_iGroup, TINT a_iSound, TUINT32 a_uiMode, const TCHAR* a_szRequester = __builtin_FILE());
	// Starts a group's event by name (for events without a sound id); mode 2 refuses an event
	// whose data is not in memory. Null project: the main one.
	static ASoundEvent PlayEventByName(const TCHAR* a_szGroupPath, const TCHAR* a_szEvent, const TCHAR* a_szProject = TNULL,
	                                   const TCHAR* a_szRequester = __builtin_FILE());
	// The kit's event behind a handle.
	static FMOD::Event KitEvent(ASoundEvent a_oEvent);

	// Operations on a held event; a null or stale handle is ignored.
	static void SetEventPosition(ASoundEvent a_oEvent, const Varen::TVector4& a_rvPosition);
	static void StartEvent(ASoundEvent a_oEvent);
	static void StopEvent(ASoundEvent a_oEvent, TBOOL a_bImmediate);
	static void SetEventMute(ASoundEvent a_oEvent, TBOOL a_bMute);
	static void SetEventPitch(ASoundEvent a_oEvent, TFLOAT a_fRawPitch);
	// The event's parameter of that index (-1 the primary) or name set to a_fValue, clamped to
	// the parameter's range; nothing for a null event or a missing parameter.
	static void SetEventParameter(ASoundEvent a_oEvent, TINT a_iIndex, TFLOAT a_fValue);
	static void SetEventParameter(ASoundEvent a_oEvent, const TCHAR* a_szName, TFLOAT a_fValue);
	// True when the event's state shares a bit with the mask.
	static TBOOL TestEventState(ASoundEvent a_oEvent, TUINT32 a_uiMask);
	// Playing (fading out included).
	static TBOOL IsEventLive(ASoundEvent a_oEvent) { return TestEventState(a_oEvent, STATE_PLAYING); }
	// Whether the group's sound has an endless length; false when sound is off.
	static TBOOL IsEventLooping(TINT a_iGroup, TINT a_iSound, const TCHAR* a_szRequester = __builtin_FILE());
	static void ToFMODVector(const Varen::TVector4& a_rvIn, FMOD_VECTOR& a_rOut);

	// Stop and clear a held handle; nothing for a null one.
	static void StopAndClear(ASoundEvent& a_roEvent, TBOOL a_bImmediate)
	{
		StopEvent(a_roEvent, a_bImmediate);
		a_roEvent = ASoundEvent();
	}

	// Game categories 0..4: 0 everything, 1 music, 2..4 effects (ASoundMap::CATEGORY_INDICES).
	static FMOD::EventCategory* GetCategory(TINT a_iCategory);
	static void SetAllPaused(TBOOL a_bPaused);
	static TBOOL SetCategoryPaused(TINT a_iCategory, TBOOL a_bPaused);
	// Volume 0..1; a value outside is asserted and still passed on.
	static TBOOL SetCategoryVolume(TINT a_iCategory, TFLOAT a_fVolume);

	// Groups and projects of the kit, for the group loader and the music manager. Groups by id
	// are looked up in the loaded project of the index (0: the first loaded).
	static FMOD::EventGroup* GetEventGroup(TINT a_iGroup, TINT a_iProjectIndex = 0, const TCHAR* a_szRequester = __builtin_FILE());
	static FMOD::EventGroup* GetEventGroupByName(const TCHAR* a_szGroupPath, TINT a_iProjectIndex = 0,
	                                             const TCHAR* a_szRequester = __builtin_FILE());
	static FMOD::EventProject* GetProject(const TCHAR* a_szProject);
	// Starts loading the group's event data; the group, or null without a log line.
	static FMOD::EventGroup* LoadEventGroup(const TCHAR* a_szProject, const TCHAR* a_szGroupPath, TINT a_iResource, TUINT32 a_uiMode);
	// False when the project or group is not found.
	static TBOOL FreeEventGroup(const TCHAR* a_szGroupPath, const TCHAR* a_szProject = TNULL);
	// With the group loader: frees every group, then unloads every project.
	static void UnloadAllSounds();
};
