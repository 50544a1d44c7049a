#pragma once
// Frame and work timer over the performance counter. Deltas are in seconds.

#include "engine/Core/TTypes.h"

namespace Varen {

class THPTimer
{
public:
	// Reads a counter value or frequency; false when it cannot.
	typedef TBOOL (*TQueryFunc)(TINT64* a_piValue);

	THPTimer();
	~THPTimer() = default;

	// The delta becomes 0 and the next Update measures from now.
	void Reset();
	void Update();

	TFLOAT GetDelta() const { return m_fDelta; }
	// The counter's absolute reading at the last Update, with float precision.
	TFLOAT GetSeconds() const { return m_fSeconds; }

	static TINT64 GetRawCounter();
	static TUINT32 GetRawCounter32();

	// Test seam: every timer reads these instead of the performance counter. Null restores it.
	static void SetCounterSource(TQueryFunc a_fnCounter, TQueryFunc a_fnFrequency);

private:
	TINT64 m_iFrequency;
	TFLOAT m_fSeconds;
	TINT64 m_iPrevCounter;
	TINT64 m_iCurrentCounter;
	TFLOAT m_fDelta;
};

} // namespace Varen
