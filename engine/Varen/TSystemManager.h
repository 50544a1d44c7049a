#pragma once
// The engine's system manager: owns the frame timer and the scheduler, counts frames, keeps
// a frame rate and carries the process-wide pause state.

#include "engine/Varen/TEvent.h"
#include "engine/Varen/THPTimer.h"
#include "engine/Varen/TSingleton.h"

namespace Varen {

class TScheduler;

class TSystemManager : public TSingleton<TSystemManager>
{
public:
	struct TDate
	{
		TUINT16 m_uiYear;
		// Counted from 0 for January.
		TUINT8 m_uiMonth;
		TUINT8 m_uiHour;
		TUINT8 m_uiMinute;
		TUINT8 m_uiSecond;
		TUINT8 m_uiDayOfMonth;
	};

	// The manager and its scheduler; the frame timer starts now.
	static TBOOL Create();
	// Deletes the scheduler, which destroys every task, then the manager.
	static void Destroy();

	// Once per frame: timer, frame rate, frame count, then the scheduler with the frame time.
	void Update();

	// Throws the pause emitter with a pointer to the new state; returns the previous one.
	TBOOL SetPaused(TBOOL a_bPaused);
	TBOOL IsPaused() const { return m_bPaused; }

	TScheduler* GetScheduler() const { return m_pScheduler; }
	TUINT32 GetFrameCount() const { return m_uiFrameCount; }
	// Frames per second, blended once a second; 0 until the first second has passed.
	TFLOAT GetAverageFps() const { return m_fAverageFps; }
	// Its delta is the raw frame time of the last update.
	const THPTimer& GetTimer() const { return m_oTimer; }
	TEvent& GetPauseEmitter() { return m_oPauseEmitter; }

	// Fills the record from the local time.
	static TBOOL GetDate(TDate* a_pDate);

private:
	TSystemManager();
	~TSystemManager();

	friend class TSingleton<TSystemManager>;

	TEvent m_oPauseEmitter;
	TScheduler* m_pScheduler;
	TBOOL m_bPaused;
	THPTimer m_oTimer;
	// Seconds since the frame rate was last updated.
	TFLOAT m_fSecondAccumulator;
	TFLOAT m_fAverageFps;
	TUINT32 m_uiFrameCount;
};

} // namespace Varen
