#pragma once
// The game's door to the sound event system: events are played by group (GROUPID) and sound
// (SOUNDID), flat or at a point, and a caller that must stop, mute, pitch or move an event keeps
// the returned handle. The event system behind it is attached at start-up (tests attach a
// recorder); without one sound is off and every play returns a null handle.
//
// Events live in a fixed pool. A handle carries its slot and the slot's serial at the time of the
// play; the serial moves on whenever the slot's event ends (stopped, finished, stolen by a newer
// play or dropped with the event system), so a kept handle of an ended event goes stale and every
// operation on it does nothing: it can never touch the event that now uses the slot.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

struct ASoundEvent
{
	TUINT16 m_uiSlot = 0;
	// 0 for the null handle.
	TUINT16 m_uiSerial = 0;

	TBOOL IsNull() const { return m_uiSerial == 0; }
	TBOOL operator==(const ASoundEvent&) const = default;
};

// The event system's side: it creates, starts and shapes the event of a slot. Raw pitch units:
// 0 leaves the pitch unchanged.
class ASoundEventSystem
{
public:
	virtual ~ASoundEventSystem() = default;
	// Creates the event of a group's sound in the handle's slot; false when it is not ready.
	virtual TBOOL CreateEvent(ASoundEvent a_oEvent, TINT a_iGroup, TINT a_iSound, TINT a_iMode) = 0;
	virtual void StartEvent(ASoundEvent a_oEvent) = 0;
	// Immediate: cut at once; otherwise the event fades out as its settings say.
	virtual void StopEvent(ASoundEvent a_oEvent, TBOOL a_bImmediate) = 0;
	virtual void SetEventMute(ASoundEvent a_oEvent, TBOOL a_bMute) = 0;
	virtual void SetEventPitch(ASoundEvent a_oEvent, TFLOAT a_fRawPitch) = 0;
	virtual void SetEventPosition(ASoundEvent a_oEvent, const Varen::TVector4& a_rvPosition) = 0;
	// Event-system category index (-1 the master); true when the volume was set.
	virtual TBOOL SetCategoryVolume(TINT a_iSystemCategory, TFLOAT a_fVolume) = 0;
	// Whether the group's sound has no end (a loop); a system that knows no lengths says no.
	virtual TBOOL IsEventLooping(TINT /*a_iGroup*/, TINT /*a_iSound*/) { return TFALSE; }
};

class ASoundInterface
{
public:
	static constexpr TINT MAX_EVENTS = 128;

	// Attaches the event system (null detaches it: every held event goes stale). Returns the
	// previous one.
	static ASoundEventSystem* Attach(ASoundEventSystem* a_pSystem);
	// True while an event system is attached.
	static TBOOL IsInitialised();

	// Creates and starts the group's sound; null when sound is off or the event is not ready.
	// With every slot busy the oldest event is cut to make room.
	static ASoundEvent PlayEvent(TINT a_iGroup, TINT a_iSound, TINT a_iMode = 0, TBOOL a_bReportErrors = TTRUE);
	// PlayEvent, then the started event's 3D position (no velocity).
	static ASoundEvent PlayEvent3D(TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvPosition,
	                               TINT a_iMode = 0);

	// Operations on a held event; a null or stale handle is ignored.
	static void SetEventPosition(ASoundEvent a_oEvent, const Varen::TVector4& a_rvPosition);
	static void StartEvent(ASoundEvent a_oEvent);
	// Ends the event: the handle goes stale.
	static void StopEvent(ASoundEvent a_oEvent, TBOOL a_bImmediate);
	static void SetEventMute(ASoundEvent a_oEvent, TBOOL a_bMute);
	static void SetEventPitch(ASoundEvent a_oEvent, TFLOAT a_fRawPitch);
	// The event system reports that an event finished by itself: its slot is free again.
	static void OnEventEnded(ASoundEvent a_oEvent);
	static TBOOL IsEventLive(ASoundEvent a_oEvent);
	// Whether the group's sound loops; false when sound is off.
	static TBOOL IsEventLooping(TINT a_iGroup, TINT a_iSound);

	// Game categories 0..4: 0 everything, 1 music, 2..4 effects. Volume 0..1 (a value outside
	// is reported and still passed on); false when sound is off or the category is unknown.
	static TBOOL SetCategoryVolume(TINT a_iCategory, TFLOAT a_fVolume);

	// Stop at once and clear a held handle; nothing for a null one.
	static void StopAndClear(ASoundEvent& a_roEvent, TBOOL a_bImmediate)
	{
		StopEvent(a_roEvent, a_bImmediate);
		a_roEvent = ASoundEvent();
	}
};
