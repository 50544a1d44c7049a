#pragma once
// The music: its music-synchronised sound effects, mix snapshots and pitch, as the game's sound
// users call them. The adaptive music player behind it is not built yet; the one instance is made
// by whoever provides it (tests make a recorder), and callers skip their work without one.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/TSingleton.h"

class AMusicManager : public Varen::TSingleton<AMusicManager>
{
public:
	// Flags of PlayMusicSFX.
	enum : TUINT32
	{
		// Without one of the start flags the effect waits for the music's timing.
		SFX_LOOP = 8,
		SFX_START_NOW = 128,
		SFX_START_NOW_AT = 256,
	};

	virtual ~AMusicManager() = default;

	virtual void PlayMusicSFX(const TCHAR* a_szName, TUINT32 a_uiFlags, const Varen::TVector4& a_rvPosition,
	                          const TCHAR* a_szExtraName) = 0;
	// Drops queued effects of the name that have not started.
	virtual void CancelMusicSFX(const TCHAR* a_szName) = 0;
	virtual void StopMusicSFXLoop(const TCHAR* a_szName) = 0;
	virtual void SetMusicSFXLoopParameter(const TCHAR* a_szName, TFLOAT a_fValue) = 0;

	// False when the music has no snapshot of that name.
	virtual TBOOL SetSnapshot(const TCHAR* a_szName) = 0;
	virtual void SetInkedSnapshot() = 0;
	virtual void EndSnapshot() = 0;
	virtual TBOOL IsSnapshotActive(const TCHAR* a_szName) = 0;
	virtual TBOOL IsInkedSnapshotActive() = 0;

	// A sector switch: the music steps up to its next score marker.
	virtual void OnSectorSwitch() = 0;
	// Nothing while the inked mood holds; otherwise, with music on, silence and then the
	// "level_complete" event.
	virtual void PlayLevelComplete() = 0;
	// Keeps the boss round and, unless the inked snapshot is active, switches to the snapshot
	// "bosslevel<round + 1>", or "bosslevelfinal" from round 4 on; below 0 to none.
	void SetBossLevel(TINT a_iRound);
	TINT GetBossLevel() const { return m_iBossLevel; }

	virtual TBOOL IsMusicPaused() = 0;
	virtual void SetPitch(TFLOAT a_fPitch, TFLOAT a_fTime, TBOOL a_bPauseAtEnd) = 0;
	virtual TBOOL IsPitchShifted() = 0;
	virtual void ResetPitch(TFLOAT a_fTime) = 0;

protected:
	AMusicManager() = default;

private:
	static constexpr TINT FINAL_BOSS_ROUND = 4;

	TINT m_iBossLevel = -1;
};
