/*
 * Turns presses into a vertical offset with a small state machine held in one flag byte. Start
 * loads the settings and opens a drop; Update then integrates speed and offset, first down to the
 * depth and then back to zero, where a bob-on-end platform goes over to a dying sine. Damped and
 * continuous motion share a sine branch that bypasses the drop and return.
 */
#include "game/Entities/APlatformBob.h"

#include <cmath>

#include "engine/Math/TMath.h"
#include "game/App/ARandom.h"

void APlatformBob::Reset()
{
	m_fSpeed = m_fAccelUp = m_fAmplitude = m_fDecay = m_fVelocity = m_fOffset = 0.0f;
	m_fGain = m_fEnvelope = 1.0f;
	// In turns, though drawn over [0, 2 pi): any start of the cycle will do.
	ARandom* pRandom = ARandom::GetSingleton();
	m_fPhase = (pRandom != TNULL ? pRandom->GetRandom().GetFloat() : 0.0f) * Varen::TMath::TWO_PI;
	m_uiFlags = FLAG_AtRest;
	m_fDelay = 0.0f;
}

void APlatformBob::Rest()
{
	m_fVelocity = m_fOffset = m_fDelay = 0.0f;
	m_fEnvelope = m_fGain = 1.0f;
	m_uiFlags = TUINT8((m_uiFlags & (FLAG_Continuous | FLAG_BobOnEnd)) | FLAG_AtRest | FLAG_Armed);
}

void APlatformBob::Start(TFLOAT a_fAccelDown, TFLOAT a_fAccelUp, TFLOAT a_fDepth, TFLOAT a_fDecay)
{
	m_fSpeed = a_fAccelDown;
	m_fAccelUp = a_fAccelUp;
	m_fAmplitude = a_fDepth;
	m_fDecay = a_fDecay;
	// A press during the return resumes the drop from the current offset, and the unsigned speed
	// carries over. Only a bob at rest starts from zero.
	if (IsFlagged(FLAG_Returning)) SetFlag(FLAG_Returning, TFALSE);
	else if (IsFlagged(FLAG_AtRest)) m_fVelocity = m_fOffset = 0.0f;
	m_fDelay = PRESS_HOLD;
	m_uiFlags = TUINT8((m_uiFlags & ~(FLAG_AtRest | FLAG_Damped)) | FLAG_Pressed | FLAG_Armed);
}

void APlatformBob::StartContinuous(TFLOAT a_fSpeed, TFLOAT a_fDepth)
{
	Start(a_fSpeed, a_fSpeed, a_fDepth, 0.0f);
	SetFlag(FLAG_Continuous, TTRUE);
}

TFLOAT APlatformBob::Update(TFLOAT a_fDeltaTime)
{
	m_fDelay = m_fDelay - a_fDeltaTime > 0.0f ? m_fDelay - a_fDeltaTime : 0.0f;
	if (IsFlagged(FLAG_Damped | FLAG_Continuous)) {
		if (IsFlagged(FLAG_Damped)) m_fEnvelope -= m_fDecay * a_fDeltaTime;
		m_fPhase += m_fSpeed * a_fDeltaTime;
		const TFLOAT fSine = std::sin(Varen::TMath::TWO_PI * m_fPhase);
		if (m_fEnvelope <= 0.0f) {
			m_fEnvelope = 0.0f;
			// Dropping the armed bit keeps the return branch from starting another wobble until
			// Start or Rest arms it again.
			SetFlag(FLAG_Armed | FLAG_Damped, TFALSE);
		}
		const TFLOAT fSwing = m_fAmplitude * fSine * (IsFlagged(FLAG_Damped) ? WOBBLE_SCALE : 1.0f);
		m_fOffset = fSwing * m_fEnvelope * m_fGain;
		return m_fOffset;
	}
	if (IsFlagged(FLAG_AtRest)) return 0.0f;
	if (m_fAmplitude <= MIN_DEPTH) {
		m_uiFlags = TUINT8((m_uiFlags & ~FLAG_Returning) | FLAG_AtRest);
		return 0.0f;
	}
	// The pressed bit buys one dropping step even when the frame outlasts the hold. With steps of
	// 0.016 s the hold runs 0.034, 0.018, 0.002, 0, so the fourth update turns back unless the
	// depth came first.
	if (IsFlagged(FLAG_Pressed | FLAG_Returning) || m_fDelay > 0.0f) {
		SetFlag(FLAG_Pressed, TFALSE);
	} else {
		SetFlag(FLAG_Returning, TTRUE);
		m_fVelocity = 0.0f;
	}
	if (IsFlagged(FLAG_Returning)) {
		m_fVelocity = m_fVelocity + m_fAccelUp * a_fDeltaTime < MAX_RETURN_SPEED ? m_fVelocity + m_fAccelUp * a_fDeltaTime
		                                                                        : MAX_RETURN_SPEED;
		m_fOffset -= m_fVelocity * a_fDeltaTime;
		if (m_fOffset < 0.0f) {
			m_fOffset = 0.0f;
			m_fVelocity = 0.0f;
			SetFlag(FLAG_Returning, TFALSE);
			if (IsFlagged(FLAG_Armed) && IsFlagged(FLAG_BobOnEnd)) {
				SetFlag(FLAG_Damped, TTRUE);
				m_fEnvelope = 1.0f;
				m_fPhase = 0.0f;
			}
		}
	} else {
		m_fVelocity = m_fVelocity + m_fSpeed * a_fDeltaTime < MAX_DROP_SPEED ? m_fVelocity + m_fSpeed * a_fDeltaTime
		                                                                     : MAX_DROP_SPEED;
		m_fOffset += m_fVelocity * a_fDeltaTime;
		if (m_fOffset > m_fAmplitude) {
			m_fOffset = m_fAmplitude;
			m_fVelocity = 0.0f;
			SetFlag(FLAG_Returning, TTRUE);
		}
	}
	return m_fOffset;
}
