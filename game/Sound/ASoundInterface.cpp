#include "game/Sound/ASoundInterface.h"

#include "engine/Core/TDebug.h"

namespace {

struct EventSlot
{
	// Serial of the live event, or of the last one when the slot is free; never 0.
	TUINT16 m_uiSerial = 1;
	TBOOL m_bLive = TFALSE;
	// Play order, to find the oldest event when the pool is full.
	TUINT32 m_uiAge = 0;
};

ASoundEventSystem* s_pSystem = TNULL;
EventSlot s_aSlots[ASoundInterface::MAX_EVENTS];
TUINT32 s_uiPlays = 0;

// The event system's category of each game category.
constexpr TINT s_aiSystemCategories[] = {-1, 0, 1, 2, 3};
constexpr TINT NUM_CATEGORIES = TINT(sizeof(s_aiSystemCategories) / sizeof(s_aiSystemCategories[0]));

EventSlot* LiveSlot(ASoundEvent a_oEvent)
{
	if (a_oEvent.IsNull() || s_pSystem == TNULL || a_oEvent.m_uiSlot >= ASoundInterface::MAX_EVENTS) return TNULL;
	EventSlot& rSlot = s_aSlots[a_oEvent.m_uiSlot];
	return rSlot.m_bLive && rSlot.m_uiSerial == a_oEvent.m_uiSerial ? &rSlot : TNULL;
}

void Release(EventSlot& a_rSlot)
{
	a_rSlot.m_bLive = TFALSE;
	a_rSlot.m_uiSerial = TUINT16(a_rSlot.m_uiSerial == 0xFFFF ? 1 : a_rSlot.m_uiSerial + 1);
}

ASoundEvent HandleOf(TINT a_iSlot)
{
	return ASoundEvent{TUINT16(a_iSlot), s_aSlots[a_iSlot].m_uiSerial};
}

// A free slot, or the oldest event's, which is cut first.
TINT TakeSlot()
{
	TINT iOldest = 0;
	for (TINT i = 0; i < ASoundInterface::MAX_EVENTS; ++i) {
		if (!s_aSlots[i].m_bLive) return i;
		if (s_uiPlays - s_aSlots[i].m_uiAge > s_uiPlays - s_aSlots[iOldest].m_uiAge) iOldest = i;
	}
	s_pSystem->StopEvent(HandleOf(iOldest), TTRUE);
	Release(s_aSlots[iOldest]);
	return iOldest;
}

} // namespace

ASoundEventSystem* ASoundInterface::Attach(ASoundEventSystem* a_pSystem)
{
	ASoundEventSystem* pPrevious = s_pSystem;
	for (EventSlot& rSlot : s_aSlots) {
		if (rSlot.m_bLive) Release(rSlot);
	}
	s_pSystem = a_pSystem;
	return pPrevious;
}

TBOOL ASoundInterface::IsInitialised()
{
	return s_pSystem != TNULL;
}

ASoundEvent ASoundInterface::PlayEvent(TINT a_iGroup, TINT a_iSound, TINT a_iMode, TBOOL a_bReportErrors)
{
	if (s_pSystem == TNULL) return ASoundEvent();
	TINT iSlot = TakeSlot();
	ASoundEvent oEvent = HandleOf(iSlot);
	if (!s_pSystem->CreateEvent(oEvent, a_iGroup, a_iSound, a_iMode)) {
		if (a_bReportErrors) Varen::TDebug_Printf("ASoundInterface: event %d of group %d is not ready\n", a_iSound, a_iGroup);
		return ASoundEvent();
	}
	EventSlot& rSlot = s_aSlots[iSlot];
	rSlot.m_bLive = TTRUE;
	rSlot.m_uiAge = ++s_uiPlays;
	s_pSystem->StartEvent(oEvent);
	return oEvent;
}

ASoundEvent ASoundInterface::PlayEvent3D(TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvPosition,
                                         TINT a_iMode)
{
	ASoundEvent oEvent = PlayEvent(a_iGroup, a_iSound, a_iMode, TTRUE);
	SetEventPosition(oEvent, a_rvPosition);
	return oEvent;
}

void ASoundInterface::SetEventPosition(ASoundEvent a_oEvent, const Varen::TVector4& a_rvPosition)
{
	if (LiveSlot(a_oEvent) != TNULL) s_pSystem->SetEventPosition(a_oEvent, a_rvPosition);
}

void ASoundInterface::StartEvent(ASoundEvent a_oEvent)
{
	if (LiveSlot(a_oEvent) != TNULL) s_pSystem->StartEvent(a_oEvent);
}

void ASoundInterface::StopEvent(ASoundEvent a_oEvent, TBOOL a_bImmediate)
{
	EventSlot* pSlot = LiveSlot(a_oEvent);
	if (pSlot == TNULL) return;
	s_pSystem->StopEvent(a_oEvent, a_bImmediate);
	Release(*pSlot);
}

void ASoundInterface::SetEventMute(ASoundEvent a_oEvent, TBOOL a_bMute)
{
	if (LiveSlot(a_oEvent) != TNULL) s_pSystem->SetEventMute(a_oEvent, a_bMute);
}

void ASoundInterface::SetEventPitch(ASoundEvent a_oEvent, TFLOAT a_fRawPitch)
{
	if (LiveSlot(a_oEvent) != TNULL) s_pSystem->SetEventPitch(a_oEvent, a_fRawPitch);
}

void ASoundInterface::OnEventEnded(ASoundEvent a_oEvent)
{
	if (EventSlot* pSlot = LiveSlot(a_oEvent)) Release(*pSlot);
}

TBOOL ASoundInterface::IsEventLive(ASoundEvent a_oEvent)
{
	return LiveSlot(a_oEvent) != TNULL;
}

TBOOL ASoundInterface::IsEventLooping(TINT a_iGroup, TINT a_iSound)
{
	return s_pSystem != TNULL && s_pSystem->IsEventLooping(a_iGroup, a_iSound);
}

TBOOL ASoundInterface::SetCategoryVolume(TINT a_iCategory, TFLOAT a_fVolume)
{
	if (s_pSystem == TNULL) return TFALSE;
	TASSERT(0.0f <= a_fVolume && 1.0f >= a_fVolume);
	TASSERT(a_iCategory >= 0 && a_iCategory < NUM_CATEGORIES);
	if (a_iCategory < 0 || a_iCategory >= NUM_CATEGORIES) return TFALSE;
	return s_pSystem->SetCategoryVolume(s_aiSystemCategories[a_iCategory], a_fVolume);
}
