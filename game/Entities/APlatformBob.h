#pragma once
// The vertical bob of a platform, as an offset added to its y (y points down, so a positive
// offset lowers it). Pressed (Start, repeated while the push lasts) it drops with growing speed
// up to its depth, then returns; once back it may wobble with a dying sine. Switched to steady
// oscillation it swings as a sine of its depth for ever.

#include "engine/Core/TTypes.h"

class APlatformBob
{
public:
	enum FLAG : TUINT8
	{
		FLAG_AtRest = 0x1,
		FLAG_Returning = 0x2,
		FLAG_Pressed = 0x4,
		FLAG_Continuous = 0x8,
		FLAG_BobOnEnd = 0x10,
		FLAG_Armed = 0x20,
		FLAG_Damped = 0x40,
	};

	// Units per second.
	static constexpr TFLOAT MAX_DROP_SPEED = 9.8f;
	static constexpr TFLOAT MAX_RETURN_SPEED = 4.0f;
	// Seconds a press holds the bob dropping.
	static constexpr TFLOAT PRESS_HOLD = 0.05f;
	// A depth at or below this never moves.
	static constexpr TFLOAT MIN_DEPTH = 0.01f;
	// The dying wobble's share of the depth.
	static constexpr TFLOAT WOBBLE_SCALE = 0.3f;

	APlatformBob() { Reset(); }

	// All zero, at rest, gain and envelope 1, a random phase.
	void Reset();
	// Back to rest with the settings kept; the continuous and bob-on-end bits stay.
	void Rest();
	// a_fAccelDown drives the drop (and is the oscillation's turns per second), a_fAccelUp the
	// return; a_fDecay is the wobble envelope's fall per second.
	void Start(TFLOAT a_fAccelDown, TFLOAT a_fAccelUp, TFLOAT a_fDepth, TFLOAT a_fDecay);
	void StartContinuous(TFLOAT a_fSpeed, TFLOAT a_fDepth);
	// Returns the offset.
	TFLOAT Update(TFLOAT a_fDeltaTime);

	void SetFlag(TUINT8 a_uiFlag, TBOOL a_bSet) { m_uiFlags = a_bSet ? TUINT8(m_uiFlags | a_uiFlag) : TUINT8(m_uiFlags & ~a_uiFlag); }
	TBOOL IsFlagged(TUINT8 a_uiFlag) const { return (m_uiFlags & a_uiFlag) != 0; }

	TFLOAT m_fSpeed = 0.0f;
	TFLOAT m_fAccelUp = 0.0f;
	TFLOAT m_fAmplitude = 0.0f;
	TFLOAT m_fGain = 1.0f;
	TFLOAT m_fEnvelope = 1.0f;
	TFLOAT m_fDecay = 0.0f;
	TFLOAT m_fVelocity = 0.0f;
	TFLOAT m_fOffset = 0.0f;
	// Turns.
	TFLOAT m_fPhase = 0.0f;
	TUINT8 m_uiFlags = FLAG_AtRest;
	// Seconds before a press may turn into the return.
	TFLOAT m_fDelay = 0.0f;
};
