#pragma once
// The figures the streaming-data display reports from the sound library, the music manager
// and the positional-sound manager, none of which exist yet; their owner installs an
// implementation with Set. Without one the display shows zeros and reports the
// sound memory as unreadable.

#include "engine/Core/TTypes.h"

class AStreamingDataSource
{
public:
	struct MusicState
	{
		// Counted from 0.
		TINT m_iBeat;
		TINT m_iBeatsPerBar;
		TINT m_iBar;
		TINT m_iBars;
		TUINT32 m_uiNextBeatPos;
		TUINT32 m_uiNextBarPos;
		TUINT32 m_uiStreamPos;
		TBOOL m_bPitchShifted;
		TBOOL m_bGotBeatPos;
		TBOOL m_bGotBarPos;
		// 0 ready, 1 loading, 2 error, 3 connecting, 4 buffering.
		TINT m_iOpenState;
		TBOOL m_bStarving;
		TUINT32 m_uiStreamedAmount;
	};

	// Bytes in use and their peak; false when the sound library cannot say.
	virtual TBOOL GetSoundMemory(TINT& a_riCurrent, TINT& a_riPeak) = 0;
	// Bytes of the sound library's memory block.
	virtual TINT GetSoundPoolSize() = 0;
	virtual TINT GetPositionalSoundsInUse() = 0;
	virtual TINT GetPositionalSoundsFree() = 0;
	virtual void GetMusicState(MusicState& a_rState) = 0;

	static AStreamingDataSource* Get() { return ms_pSource; }
	static void Set(AStreamingDataSource* a_pSource) { ms_pSource = a_pSource; }

protected:
	~AStreamingDataSource() = default;

private:
	static inline AStreamingDataSource* ms_pSource = TNULL;
};
