/*
 * A SoundRecorder takes the event system's place through ASoundInterface for as long as it lives,
 * and puts the previous one back when it goes. PlayEvent hands out numbered events and lists them
 * as live; the other event calls look in that list first and log a Call only when they find the
 * event. Calls, CallsOn, Created and Find read the log without changing it. MusicRecorder writes
 * its commands as lines of text instead, and answers queries from a few state fields.
 */
#pragma once
// Recorders standing in for the sound event system and the music: each attaches itself while
// alive and writes down every call it receives.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "game/Sound/AMusicManager.h"
#include "game/Sound/ASoundInterface.h"

namespace SoundTest {

class SoundRecorder : public ASoundEventSystem
{
public:
	enum OP
	{
		OP_CREATE,
		OP_START,
		OP_STOP,
		OP_MUTE,
		OP_PITCH,
		OP_POSITION,
		OP_CATEGORYVOLUME,
		OP_CATEGORYPAUSE,
	};
	// One record serves all operations. Group and sound are filled in for OP_CREATE alone, so a
	// later call is tied to its sound through m_oEvent. The first two members are given in braces
	// and the rest fall back on their initialisers, so new fields belong after them.
	struct Call
	{
		OP m_eOp;
		ASoundEvent m_oEvent;
		TINT m_iGroup = 0;
		TINT m_iSound = 0;
		// Stop: immediate; mute: muted; category pause: paused.
		TBOOL m_bFlag = TFALSE;
		TFLOAT m_fPitch = 0.0f;
		Varen::TVector4 m_vPosition{};
		// Category volume and pause: the event system's category.
		TINT m_iCategory = 0;
		TFLOAT m_fVolume = 0.0f;
	};

	// Recorders nest and must go in reverse order. If the outer one were destroyed first, the
	// inner one's destructor would attach a recorder that no longer exists.
	SoundRecorder() { m_pPrevious = ASoundInterface::Attach(this); }
	~SoundRecorder() override { ASoundInterface::Attach(m_pPrevious); }

	TBOOL IsInitialised() override { return TTRUE; }

	// A play is recorded as its create and start (and its mute when "sound_mute_all" is set);
	// null while m_bReady is false.
	ASoundEvent PlayEvent(TINT a_iGroup, TINT a_iSound, TINT, TBOOL a_bMuted, TBOOL, const TCHAR* a_szRequester) override
	{
		// Kept before the readiness check, so a refused play still shows who asked.
		KeepRequester(a_szRequester);
		if (!m_bReady) return ASoundEvent();
		// The counter is raised first, so the first event gets 1. Nothing resets it, so an old
		// event is not mistaken for a new one.
		const ASoundEvent oEvent{++m_uiLastHandle};
		// The event must be listed before SetEventMute below, which drops calls on events it does
		// not find.
		m_vecLive.push_back(oEvent);
		Call oCall{OP_CREATE, oEvent};
		oCall.m_iGroup = a_iGroup;
		oCall.m_iSound = a_iSound;
		m_vecCalls.push_back(oCall);
		m_vecCalls.push_back(Call{OP_START, oEvent});
		// Going through the setter puts OP_MUTE in the log after OP_CREATE and OP_START.
		if (a_bMuted) SetEventMute(oEvent, TTRUE);
		return oEvent;
	}
	// Calls on an event that was stopped or ended reach nothing, as the kit answers a stale
	// handle: they are not recorded.
	void StartEvent(ASoundEvent a_oEvent) override
	{
		if (IsLive(a_oEvent)) m_vecCalls.push_back(Call{OP_START, a_oEvent});
	}
	void StopEvent(ASoundEvent a_oEvent, TBOOL a_bImmediate) override
	{
		if (!IsLive(a_oEvent)) return;
		Call oCall{OP_STOP, a_oEvent};
		oCall.m_bFlag = a_bImmediate;
		m_vecCalls.push_back(oCall);
		// Ended once the entry is written, so a second stop finds the event stale and the log
		// holds at most one OP_STOP for it.
		End(a_oEvent);
	}
	void SetEventMute(ASoundEvent a_oEvent, TBOOL a_bMute) override
	{
		if (!IsLive(a_oEvent)) return;
		Call oCall{OP_MUTE, a_oEvent};
		oCall.m_bFlag = a_bMute;
		m_vecCalls.push_back(oCall);
	}
	void SetEventPitch(ASoundEvent a_oEvent, TFLOAT a_fRawPitch) override
	{
		if (!IsLive(a_oEvent)) return;
		Call oCall{OP_PITCH, a_oEvent};
		oCall.m_fPitch = a_fRawPitch;
		m_vecCalls.push_back(oCall);
	}
	void SetEventPosition(ASoundEvent a_oEvent, const Varen::TVector4& a_rvPosition) override
	{
		if (!IsLive(a_oEvent)) return;
		Call oCall{OP_POSITION, a_oEvent};
		oCall.m_vPosition = a_rvPosition;
		m_vecCalls.push_back(oCall);
	}
	// Ready and playing until stopped or ended.
	TBOOL GetEventState(ASoundEvent a_oEvent, TUINT32& a_ruiState) override
	{
		// A stale event leaves a_ruiState as the caller had it, so the result has to be checked
		// before the state is read.
		if (!IsLive(a_oEvent)) return TFALSE;
		a_ruiState = ASoundInterface::STATE_READY | ASoundInterface::STATE_PLAYING;
		return TTRUE;
	}

	// Category calls belong to no event, so they are logged whatever is live, even while m_bReady
	// is false.
	TBOOL SetCategoryVolume(TINT a_iSystemCategory, TFLOAT a_fVolume) override
	{
		Call oCall{OP_CATEGORYVOLUME, ASoundEvent()};
		oCall.m_iCategory = a_iSystemCategory;
		oCall.m_fVolume = a_fVolume;
		m_vecCalls.push_back(oCall);
		return TTRUE;
	}
	TBOOL SetCategoryPaused(TINT a_iSystemCategory, TBOOL a_bPaused) override
	{
		Call oCall{OP_CATEGORYPAUSE, ASoundEvent()};
		oCall.m_iCategory = a_iSystemCategory;
		oCall.m_bFlag = a_bPaused;
		m_vecCalls.push_back(oCall);
		return TTRUE;
	}

	// Looping events are the ones listed as "group/sound".
	TBOOL IsEventLooping(TINT a_iGroup, TINT a_iSound, const TCHAR* a_szRequester) override
	{
		KeepRequester(a_szRequester);
		// Built as in Created: group 3, sound 7 matches only the exact entry "3/7".
		const std::string strEvent = std::to_string(a_iGroup) + "/" + std::to_string(a_iSound);
		for (const std::string& rLooping : m_vecLooping)
			if (rLooping == strEvent) return TTRUE;
		return TFALSE;
	}

	// The event ends by itself (its sound ran out): its handle goes stale.
	void End(ASoundEvent a_oEvent) { std::erase(m_vecLive, a_oEvent); }
	// PlayEvent alone adds to the list and End alone removes, so an event is live from its play
	// until its stop or end.
	TBOOL IsLive(ASoundEvent a_oEvent) const
	{
		for (const ASoundEvent& rLive : m_vecLive)
			if (rLive == a_oEvent) return TTRUE;
		return TFALSE;
	}

	// Returns copies in call order, which stay valid after Clear.
	std::vector<Call> Calls(OP a_eOp) const
	{
		std::vector<Call> vecOut;
		for (const Call& r : m_vecCalls)
			if (r.m_eOp == a_eOp) vecOut.push_back(r);
		return vecOut;
	}
	std::vector<Call> CallsOn(ASoundEvent a_oEvent, OP a_eOp) const
	{
		std::vector<Call> vecOut;
		for (const Call& r : Calls(a_eOp))
			if (r.m_oEvent == a_oEvent) vecOut.push_back(r);
		return vecOut;
	}
	// "group/sound" of every created event, in order.
	std::vector<std::string> Created() const
	{
		std::vector<std::string> vecOut;
		for (const Call& r : Calls(OP_CREATE))
			vecOut.push_back(std::to_string(r.m_iGroup) + "/" + std::to_string(r.m_iSound));
		return vecOut;
	}
	// The event created last for a group's sound; null when none.
	ASoundEvent Find(TINT a_iGroup, TINT a_iSound) const
	{
		// Each match overwrites the one before, so the last create wins. The log is read, not the
		// live list: stopped events are found too, but none created before a Clear.
		ASoundEvent oFound;
		for (const Call& r : Calls(OP_CREATE))
			if (r.m_iGroup == a_iGroup && r.m_iSound == a_iSound) oFound = r.m_oEvent;
		return oFound;
	}
	// Empties the log only. Events stay live, so a test can drop its set-up calls and go on
	// watching the same event.
	void Clear() { m_vecCalls.clear(); }

	std::vector<Call> m_vecCalls;
	// Read by PlayEvent alone; IsInitialised answers true either way.
	TBOOL m_bReady = TTRUE;
	std::vector<std::string> m_vecLooping;
	// The requester of the last play or loop query, empty for a null one.
	std::string m_strRequester;

private:
	// A std::string must not be made from a null pointer, hence the check.
	void KeepRequester(const TCHAR* a_szRequester) { m_strRequester = a_szRequester != TNULL ? a_szRequester : ""; }

	// Not owned; it has to outlive this recorder, whose destructor attaches it again.
	ASoundEventSystem* m_pPrevious;
	std::vector<ASoundEvent> m_vecLive;
	TUINT32 m_uiLastHandle = 0;
};

// Queries are not recorded, so polling does not disturb an expected list of calls. Names go
// straight into a std::string and must not be null.
class MusicRecorder : public AMusicManager
{
public:
	void LoadMusicData(const TCHAR* a_szName, TBOOL a_bLoadBanks, TBOOL a_bAsync) override
	{
		Record("load " + std::string(a_szName) + " " + std::to_string(a_bLoadBanks) + " " + std::to_string(a_bAsync));
	}
	void OpenMusicStream() override { Record("open"); }
	void UnloadMusic() override { Record("unload"); }
	void StartMusic(TBOOL a_bPaused) override { Record("start " + std::to_string(a_bPaused)); }
	void StartRainbowMusic() override { Record("rainbow"); }
	void RestartMusic() override { Record("restart"); }
	void PauseMusic(TBOOL a_bPause, TFLOAT a_fFadeTime) override
	{
		Record("pause " + std::to_string(a_bPause) + " " + Short(a_fFadeTime));
	}
	void SetPauseLocked(TBOOL a_bLocked) override { Record("pauselock " + std::to_string(a_bLocked)); }
	void AddProgress(TINT a_iPoints) override { Record("progress " + std::to_string(a_iPoints)); }
	void SetProgressMaximum(TINT a_iMax) override { Record("progressmax " + std::to_string(a_iMax)); }
	void SetPercentage(TFLOAT a_fPercentage) override { Record("percentage " + Short(a_fPercentage)); }
	void SetRandomMusicOverride() override
	{
		Record("randomoverride");
		m_bOverride = TTRUE;
	}
	TBOOL UsingMusicOverride() override { return m_bOverride; }
	void LoadOverrideMusicData(TBOOL a_bLoadBanks) override { Record("loadoverride " + std::to_string(a_bLoadBanks)); }
	void ClearMusicOverride() override
	{
		Record("clearoverride");
		m_bOverride = TFALSE;
	}

	void PlayMusicSFX(const TCHAR* a_szName, TUINT32 a_uiFlags, const Varen::TVector4&, const TCHAR*) override
	{
		Record("sfx " + std::string(a_szName) + " " + std::to_string(a_uiFlags));
	}
	void CancelMusicSFX(const TCHAR* a_szName) override { Record("cancel " + std::string(a_szName)); }
	void StopMusicSFXLoop(const TCHAR* a_szName) override { Record("stoploop " + std::string(a_szName)); }
	void SetMusicSFXLoopParameter(const TCHAR* a_szName, TFLOAT a_fValue) override
	{
		// std::to_string writes six decimals, so 0.5 is expected as "0.500000" here, unlike in the
		// texts made with Short.
		Record("param " + std::string(a_szName) + " " + std::to_string(a_fValue));
	}
	TBOOL SetSnapshotFor(const TCHAR* a_szName, const TCHAR*) override
	{
		Record("snapshot " + std::string(a_szName));
		m_strSnapshot = a_szName;
		return TTRUE;
	}
	void StartInkedSnapshot() override
	{
		Record("inked");
		// Shares the field with named snapshots: starting either kind replaces the other, and
		// EndSnapshot ends both.
		m_strSnapshot = "inked";
	}
	void EndSnapshot() override
	{
		Record("end");
		m_strSnapshot.clear();
	}
	// The recorded text differs from the method's name; expectations have to use "sector switch".
	void DropProgressToFirstMarker() override { Record("sector switch"); }
	TBOOL PlayLevelComplete() override
	{
		Record("level complete");
		return TTRUE;
	}
	TBOOL IsSnapshotActiveByName(const TCHAR* a_szName) override { return m_strSnapshot == a_szName; }
	TBOOL IsInkedSnapshotActive() override { return m_strSnapshot == "inked"; }
	TBOOL IsMusicPaused() override { return m_bPaused; }
	void SetPitch(TFLOAT a_fPitch, TFLOAT a_fTime, TBOOL a_bPauseAtEnd) override
	{
		Record("pitch " + std::to_string(a_fPitch) + " " + std::to_string(a_fTime) + " " + std::to_string(a_bPauseAtEnd));
		// Set whatever the pitch is, 1 included, until ResetPitch clears it.
		m_bPitchShifted = TTRUE;
	}
	TBOOL IsPitchShifted() override { return m_bPitchShifted; }
	void ResetPitch(TFLOAT a_fTime) override
	{
		Record("resetpitch " + std::to_string(a_fTime));
		m_bPitchShifted = TFALSE;
	}

	void SetTrackGroupVolume(TFLOAT a_fVolume, TINT a_iTargets) override
	{
		Record("volumes " + std::to_string(a_fVolume) + " " + std::to_string(a_iTargets));
	}
	void ApplyCategoryVolumes() override { Record("categoryvolumes"); }

	void Record(const std::string& a_strCall) { m_vecCalls.push_back(a_strCall); }
	// Takes the calls so far.
	std::vector<std::string> Take() { return std::exchange(m_vecCalls, {}); }
	// "0.5", not "0.500000".
	static std::string Short(TFLOAT a_fValue)
	{
		char szValue[32];
		// %g drops trailing zeros and keeps six significant digits: 2.0 gives "2".
		std::snprintf(szValue, sizeof(szValue), "%g", a_fValue);
		return szValue;
	}

	std::vector<std::string> m_vecCalls;
	std::string m_strSnapshot;
	// No method here changes it, PauseMusic included; a test sets it to steer IsMusicPaused.
	TBOOL m_bPaused = TFALSE;
	TBOOL m_bPitchShifted = TFALSE;
	TBOOL m_bOverride = TFALSE;
};

} // namespace SoundTest
