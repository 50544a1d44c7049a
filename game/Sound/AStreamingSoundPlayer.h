#pragma once
// Long sounds streamed from sample banks rather than played as events: the music previews of
// the track and level selections ("TrackSelection.fsb") and the challenge voice lines of a level
// ("Challenge_VO_Streamed.fsb"), whose speaker's talk animation follows the voice's loudness.
// A bank is one non-blocking kit stream; each of its sub-sounds is a stream slot that is
// prepared, started, faded and stopped by name or voice key, one step a frame, so the main
// thread never waits. Slots and banks are pooled at construction.

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/TSingleton.h"
#include "platform/sound/SoundKit.h"

class ABaseEntity;
namespace Varen {
class TAnimation;
class TSkeletonInstance;
class TVRB;
} // namespace Varen

class AStreamingSoundPlayer : public Varen::TSingleton<AStreamingSoundPlayer>
{
public:
	static constexpr TINT MAX_STREAMS = 256;
	static constexpr TINT MAX_BANKS = 2;
	static constexpr TINT BANK_NAME_LENGTH = 64;
	static constexpr TINT STREAM_NAME_LENGTH = 36;
	static constexpr TINT TRACK_COUNT = 13;
	static constexpr TFLOAT FADE_TIME = 0.25f;
	static constexpr TFLOAT TALK_BLEND_IN_TIME = 0.16f;
	static constexpr TINT STREAM_PRIORITY = 10;
	static constexpr TFLOAT LOUDNESS_FULL_SCALE = 32767.0f;
	static constexpr FMOD_MODE STREAM_MODE = FMOD_NONBLOCKING | FMOD_CREATESTREAM | FMOD_HARDWARE | FMOD_2D;
	static constexpr const TCHAR* SOUND_FOLDER = "Data/Sound/EN/";
	static constexpr const TCHAR* TRACK_SELECTION_BANK = "TrackSelection.fsb";
	static constexpr const TCHAR* VO_BANK = "Challenge_VO_Streamed.fsb";
	static constexpr const TCHAR* VO_MAPPING_SYMBOL = "VOMapping";
	static constexpr const TCHAR* TALK_SEQUENCE = "Talk_Overlay_1";
	// The track-selection bank's sub-sounds, in sub-sound order.
	static const TCHAR* const TRACK_NAMES[TRACK_COUNT];

	enum BANKFLAG : TUINT16
	{
		BANKFLAG_Opening = 0x0001,
		BANKFLAG_Loop = 0x0010,
		BANKFLAG_FadeRequested = 0x0020,
		BANKFLAG_Fading = 0x0040,
		BANKFLAG_Held = 0x0080,
		BANKFLAG_OutOfMemory = 0x0100,
		BANKFLAG_MusicVolume = 0x0200,
		// The stream did not open; the bank never plays.
		BANKFLAG_OpenFailed = 0x0400,
	};

	enum STREAMFLAG : TUINT16
	{
		STREAMFLAG_Prepare = 0x0001,
		STREAMFLAG_Play = 0x0002,
		STREAMFLAG_Unpaused = 0x0010,
		STREAMFLAG_Prepared = 0x0020,
		STREAMFLAG_Playing = 0x0040,
		STREAMFLAG_Audible = STREAMFLAG_Unpaused | STREAMFLAG_Playing,
		STREAMFLAG_PausedChannel = 0x0200,
		STREAMFLAG_Fetched = 0x0400,
		STREAMFLAG_Talk = 0x0800,
		STREAMFLAG_HeldBySource0 = 0x1000,
		STREAMFLAG_HeldBySource1 = 0x2000,
	};

	// PlayByName: fade the bank's playing streams out first.
	static constexpr TUINT32 PLAY_FADE = 0x20;

	// The level's voice mapping (data block 21, symbol "VOMapping"), used in place.
	struct VOVariant
	{
		TFLOAT m_fSampleInterval; // milliseconds between loudness samples
		TINT32 m_iClipLength;     // milliseconds
		TINT32 m_iNumSamples;
		TINT32 m_iSubSound; // in the voice bank; -1 for none
		Varen::TPtr32<const TINT16> m_pSamples;
	};
	struct VOLine
	{
		TINT32 m_iVoiceKey;
		TINT32 m_iUnused;
		TINT32 m_iNumVariants;
		Varen::TPtr32<const VOVariant> m_pVariants;
	};
	struct VOMapping
	{
		Varen::TPtr32<const VOLine> m_pLines;
		TINT32 m_iNumLines;
	};

	class Bank;

	class Stream : public Varen::T2DList<Stream>::Node
	{
	public:
		const TCHAR* GetName() const { return m_szName; }
		TUINT16 GetFlags() const { return m_uiFlags; }
		FMOD::Channel GetChannel() const { return m_oChannel; }
		TINT GetSubSoundIndex() const { return m_iSubSound; }
		TINT GetVoiceKey() const { return m_iVoiceKey; }
		TINT GetVariant() const { return m_iVariant; }
		TINT GetSequence() const { return m_iSequence; }

	private:
		friend class AStreamingSoundPlayer;

		TCHAR m_szName[STREAM_NAME_LENGTH];
		Bank* m_pBank;
		FMOD::Sound* m_pSubSound;
		FMOD::Channel m_oChannel;
		const VOVariant* m_pEntry;
		Varen::TAnimation* m_pAnimation;
		Varen::TSkeletonInstance* m_pSkeleton;
		TINT m_iSequence;
		TUINT16 m_uiFlags;
		TINT16 m_iSubSound;
		TINT16 m_iVoiceKey;
		TINT16 m_iVariant;
	};

	class Bank : public Varen::T2DList<Bank>::Node
	{
	public:
		const TCHAR* GetName() const { return m_szName; }
		TUINT16 GetFlags() const { return m_uiFlags; }
		TINT GetNumSubSounds() const { return m_iNumSubSounds; }
		const Varen::T2DList<Stream>& GetStreams() const { return m_oStreams; }

	private:
		friend class AStreamingSoundPlayer;

		TCHAR m_szName[BANK_NAME_LENGTH];
		Varen::T2DList<Stream> m_oStreams;
		FMOD::Sound* m_pSound;
		TFLOAT m_fFadeTimer;
		TINT16 m_iNumSubSounds;
		TUINT16 m_uiFlags;
	};

	AStreamingSoundPlayer();
	~AStreamingSoundPlayer();

	void LoadTrackSelectionBank();
	// The voice bank of the level being loaded, from its data block 21.
	void LoadVOBank();
	// The same from the given block; false when it has no acceptable "VOMapping" record
	// (refused with one Error line) or no bank could be taken.
	TBOOL LoadVOBank(Varen::TVRB* a_pBlock);
	// The loaded bank of that name, or a newly opened one; null when sound is off or both bank
	// slots are taken.
	Bank* LoadBank(const TCHAR* a_szName, TUINT16 a_uiFlags);
	TBOOL AreBanksReady();
	void Update(TFLOAT a_fDeltaTime);

	// Plays the stream of that name in its bank, the bank's other streams stopped or, with
	// PLAY_FADE, faded out. False when sound is off or no loaded bank holds the name; that miss
	// is reported for a_szRequester (the caller's file by default).
	TBOOL PlayByName(const TCHAR* a_szName, TUINT32 a_uiFlags, const TCHAR* a_szRequester = __builtin_FILE());
	TBOOL IsPlaying(const TCHAR* a_szName) const;
	TBOOL PlayForEntity(TINT a_iVoiceKey, TINT a_iVariant, ABaseEntity* a_pEntity, const TCHAR* a_szSequence);
	void FadeOutAll();
	void StopAll();
	// Source 0 or 1; a stream resumes once neither source holds it.
	void SetPaused(TBOOL a_bPause, TINT a_iSource);
	TBOOL IsPaused() const { return m_uiPauseFlags != 0; }
	void UnloadAll();
	// The level's data blocks go: nothing may point into the voice mapping any longer.
	void ForgetVOMappings();

	const VOMapping* GetVOMapping() const { return m_pVOMapping; }
	const Varen::T2DList<Bank>& GetBanks() const { return m_oBanks; }
	const Bank* FindBank(const TCHAR* a_szName) const;
	// By name, ignoring case.
	const Stream* FindStream(const TCHAR* a_szName) const;
	// The slot of a voice line variant with a sub-sound.
	const Stream* FindVoiceStream(TINT a_iVoiceKey, TINT a_iVariant) const;
	TINT GetNumFreeStreams() const { return m_oFreeStreams.Size(); }

	// The voice mapping at a_pRecord, checked against its container: the record as it is, or
	// null with the fault in a_rszFault.
	static const VOMapping* CheckVOMapping(const Varen::TVRB* a_pVRB, const void* a_pRecord, const TCHAR*& a_rszFault);
	// Talk animation: the loudness sample the clip position falls on, at most count - 2.
	static TINT GetTalkSampleIndex(const VOVariant& a_rEntry, TUINT32 a_uiPositionMs);
	// The animation weight at the clip position, 0..1; the entry needs two samples at least.
	static TFLOAT GetTalkWeight(const VOVariant& a_rEntry, TUINT32 a_uiPositionMs);

private:
	static TBOOL IsSoundOn();
	static TFLOAT GetOptionVolume(const Bank& a_rBank);
	static void ResetStream(Stream& a_rStream);
	static void ResetBank(Bank& a_rBank);

	Stream* NewStream(Bank& a_rBank);
	Stream* FindStreamMutable(const TCHAR* a_szName) const;
	void OpenStream(Bank& a_rBank);
	TBOOL StepBank(Bank& a_rBank);
	void UpdateFade(Bank& a_rBank, TFLOAT a_fDeltaTime);
	void ServeStream(Stream& a_rStream);
	void ServePrepare(Stream& a_rStream);
	void ServePlay(Stream& a_rStream);
	void UpdateTalk(Stream& a_rStream);
	void TieToEntity(Stream& a_rStream, ABaseEntity* a_pEntity, const TCHAR* a_szSequence);
	static void RequestPlay(Stream& a_rStream);
	void StopStream(Stream& a_rStream);
	void StopBank(Bank& a_rBank, const Stream* a_pExcept);
	void StopInaudible(Bank& a_rBank);
	static TBOOL HasAudibleStream(const Bank& a_rBank);

	TUINT32 m_uiPauseFlags;
	const VOMapping* m_pVOMapping;
	Stream m_aStreams[MAX_STREAMS];
	Bank m_aBanks[MAX_BANKS];
	Varen::T2DList<Stream> m_oFreeStreams;
	Varen::T2DList<Bank> m_oBanks;
	Varen::T2DList<Bank> m_oFreeBanks;
};

static_assert(sizeof(AStreamingSoundPlayer::VOVariant) == 20);
static_assert(sizeof(AStreamingSoundPlayer::VOLine) == 16);
static_assert(sizeof(AStreamingSoundPlayer::VOMapping) == 8);
