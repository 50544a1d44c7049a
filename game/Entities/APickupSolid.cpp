/*
 * Runs the blink-out as a small countdown inside OnUpdate: StartBlinking arms it, Blink waits out
 * the delay, flips the alpha phase by phase and finally takes the pickup out of play. Respawn puts
 * all of it back to the starting values.
 */
#include "game/Entities/APickupSolid.h"

TDEFINE_CLASS_ABSTRACT(APickupSolid, APickup);

APickupSolid::APickupSolid(TUINT8 a_uiKind)
    : APickup(a_uiKind), m_fBlinkDelay(RESPAWN_BLINK_DELAY), m_fDelayLeft(0.0f), m_fPhaseTimer(0.0f),
      m_uiBlinksLeft(RESPAWN_BLINKS)
{
	m_uiPickupFlags |= SOLIDFLAG_BlinkVisible;
}

void APickupSolid::StartBlinking()
{
	m_uiPickupFlags |= SOLIDFLAG_TimerRunning;
	m_fBlinkDelay = GetBlinkDelay();
	m_fDelayLeft = m_fBlinkDelay;
	const TINT iBlinks = GetBlinkCount();
	// Clamped to fit the byte: -1 gives 0 and 300 gives 255. With 0 the pickup leaves play without
	// a single blink.
	m_uiBlinksLeft = TUINT8(iBlinks < 0 ? 0 : (iBlinks > 255 ? 255 : iBlinks));
	m_fPhaseTimer = BLINK_PHASE;
}

void APickupSolid::OnUpdate(TFLOAT a_fDeltaTime)
{
	TASSERT_SITE(IsFlagged(FLAG_Visible), "IsVisible()", "TASSERT");
	APickup::OnUpdate(a_fDeltaTime);
	if ((m_uiPickupFlags & SOLIDFLAG_TimerRunning) != 0) Blink(a_fDeltaTime);
}

void APickupSolid::Blink(TFLOAT a_fDeltaTime)
{
	if (m_fDelayLeft > 0.0f) {
		m_fDelayLeft -= a_fDeltaTime;
		if (m_fDelayLeft > 0.0f) return;
		if (m_eState == PICKUPSTATE_Idle) m_eState = PICKUPSTATE_Fading;
		return;
	}
	if (m_eState == PICKUPSTATE_Idle) m_eState = PICKUPSTATE_Fading;
	// A pickup in another state, such as one being collected, is left alone.
	if (m_eState != PICKUPSTATE_Fading) return;
	if (m_uiBlinksLeft == 0) {
		m_uiPickupFlags &= TUINT8(~SOLIDFLAG_TimerRunning);
		SetVisible(TFALSE);
		SetHashed(TFALSE);
		RemoveFromSimulation();
		Collect();
		return;
	}
	m_fPhaseTimer -= a_fDeltaTime;
	if (m_fPhaseTimer > 0.0f) return;
	// The overshoot is dropped, so a 0.25 s frame still flips only once.
	m_fPhaseTimer = BLINK_PHASE;
	if ((m_uiPickupFlags & SOLIDFLAG_BlinkVisible) != 0) {
		m_uiPickupFlags &= TUINT8(~SOLIDFLAG_BlinkVisible);
		SetAlpha(BLINK_ALPHA);
	} else {
		m_uiPickupFlags |= SOLIDFLAG_BlinkVisible;
		SetAlpha(1.0f);
		// A blink counts once the pickup is shown again, so 2 blinks take four phases, about 0.4
		// s.
		m_uiBlinksLeft--;
	}
}

void APickupSolid::Respawn()
{
	m_fBlinkDelay = RESPAWN_BLINK_DELAY;
	m_fDelayLeft = 0.0f;
	m_fPhaseTimer = 0.0f;
	m_uiPickupFlags &= TUINT8(~SOLIDFLAG_TimerRunning);
	m_uiPickupFlags |= SOLIDFLAG_BlinkVisible;
	m_uiBlinksLeft = RESPAWN_BLINKS;
	m_fAlpha = 1.0f;
	APickup::Respawn();
}
