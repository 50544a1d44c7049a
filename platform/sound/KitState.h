#pragma once
// The kit's internal state behind the API objects. Everything here is guarded by the system's
// recursive mutex, which the mixer holds while it mixes (user read callbacks run under it).

#include <atomic>
#include <condition_variable>
#include <deque>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sound/KitDecoder.h"
#include "platform/sound/SoundKit.h"

namespace FMOD {

constexpr int KIT_MAX_OUTPUT_CHANNELS = 6;
constexpr int KIT_MAX_LISTENERS = 4;
constexpr int KIT_CHUNK_FRAMES = 256;
constexpr uint32_t KIT_CHANNEL_INDEX_BITS = 12;
constexpr uint32_t KIT_CHANNEL_INDEX_MASK = (1u << KIT_CHANNEL_INDEX_BITS) - 1;
constexpr int KIT_MAX_CHANNELS = 1 << KIT_CHANNEL_INDEX_BITS;
constexpr int KIT_DEFAULT_PRIORITY = 128;
// Highest channel playback rate: 16 times the mix rate.
constexpr float KIT_MAX_FREQUENCY = 16.0f * KIT_MIX_RATE;

struct KitOpenJob;

struct ChannelGroupState
{
	ChannelGroup m_oApi;
	char m_szName[64] = {};
	ChannelGroupState* m_pNext = nullptr;
	float m_fVolume = 1.0f;
	float m_fPitch = 1.0f;
	bool m_bPaused = false;
	bool m_bMute = false;
};

struct SoundState
{
	Sound m_oApi;
	SoundState* m_pPrev = nullptr;
	SoundState* m_pNext = nullptr;
	char m_szName[256] = {};
	FMOD_MODE m_uiMode = 0;
	void* m_pUserData = nullptr;
	int m_iChannels = 0;
	int m_iRate = 0;
	uint64_t m_uiLengthFrames = 0;
	// A sample's decoded frames, or a stream's source (one voice at a time).
	float* m_pfSamples = nullptr;
	KitSource* m_pStream = nullptr;
	uint32_t m_uiStreamChannel = 0;
	// Loading while a non-blocking open is on the worker; error with its result when it failed.
	FMOD_OPENSTATE m_eOpenState = FMOD_OPENSTATE_READY;
	FMOD_RESULT m_eOpenResult = FMOD_OK;
	// Reported by getOpenState; set only through Kit_SetOpenState.
	bool m_bStarving = false;
	SoundState* m_pParent = nullptr;
	std::vector<Sound*> m_vecSubSounds;
};

struct ChannelState
{
	uint32_t m_uiGeneration = 1;
	bool m_bActive = false;
	SoundState* m_pSound = nullptr;
	ChannelGroupState* m_pGroup = nullptr;
	uint64_t m_uiStartOrder = 0;
	int m_iPriority = KIT_DEFAULT_PRIORITY;
	float m_fVolume = 1.0f;
	// Playback rate in Hz: the sound's own rate until setFrequency changes it.
	float m_fFrequency = 0.0f;
	bool m_bPaused = false;
	bool m_bMute = false;
	// Output frames mixed while not paused: the voice's own clock, whatever its pitch.
	uint64_t m_uiPlayedFrames = 0;
	// Level of each input channel in each output speaker, FMOD speaker order.
	float m_afLevels[FMOD_SPEAKER_MAX][KIT_MAX_INPUT_CHANNELS] = {};
	bool m_b3D = false;
	FMOD_VECTOR m_vPosition = {0.0f, 0.0f, 0.0f};
	float m_fMinDistance = 1.0f;
	float m_fMaxDistance = 10000.0f;
	// Resampler: decoded frames from source frame m_uiBufferBase, read position m_dPosition in them.
	float* m_pfBuffer = nullptr;
	int m_iBufferFrames = 0;
	uint64_t m_uiBufferBase = 0;
	double m_dPosition = 0.0;
	uint64_t m_uiSampleCursor = 0;
	bool m_bSourceEnded = false;
};

struct KitListener
{
	FMOD_VECTOR m_vPosition = {0.0f, 0.0f, 0.0f};
	FMOD_VECTOR m_vForward = {0.0f, 0.0f, 1.0f};
	FMOD_VECTOR m_vUp = {0.0f, 1.0f, 0.0f};
};

struct SystemState
{
	System m_oApi;
	std::recursive_mutex m_oMutex;
	bool m_bInitialised = false;
	FMOD_OUTPUTTYPE m_eOutput = FMOD_OUTPUTTYPE_AUTODETECT;
	FMOD_SPEAKERMODE m_eSpeakerMode = FMOD_SPEAKERMODE_STEREO;
	int m_iOutputChannels = 2;
	bool m_bRightHanded = false;
	FMOD_SYSTEM_CALLBACK m_pfnCallback = nullptr;
	unsigned int m_uiStreamBufferSize = 16384;
	FMOD_TIMEUNIT m_uiStreamBufferUnit = FMOD_TIMEUNIT_RAWBYTES;
	FMOD_FILE_OPENCALLBACK m_pfnOpen = nullptr;
	FMOD_FILE_CLOSECALLBACK m_pfnClose = nullptr;
	FMOD_FILE_READCALLBACK m_pfnRead = nullptr;
	FMOD_FILE_SEEKCALLBACK m_pfnSeek = nullptr;

	ChannelGroupState m_oMaster;
	ChannelState* m_pChannels = nullptr;
	int m_iNumChannels = 0;
	uint64_t m_uiNextStartOrder = 1;
	// Frames mixed since init: the output's clock.
	uint64_t m_uiMixedFrames = 0;
	// How far the output limiter's gain is below 1: 0 while the mix stays below its threshold.
	float m_fLimiterCut = 0.0f;
	SoundState* m_pSounds = nullptr;

	KitListener m_aListeners[KIT_MAX_LISTENERS];
	int m_iNumListeners = 1;

	// Outputs.
	uint32_t m_uiSdlDevice = 0;
	bool m_bSdlAudio = false;
	std::atomic<bool> m_bDeviceLost {false};
	std::atomic<bool> m_bDeviceListChanged {false};
	std::thread m_oClockThread;
	std::atomic<bool> m_bClockStop {false};
	std::vector<float> m_vecScratch;
	// Non-blocking opens: one worker over a queue; m_oWorkDone signals each finished open.
	std::thread m_oWorker;
	std::mutex m_oWorkMutex;
	std::condition_variable m_oWorkReady;
	std::condition_variable m_oWorkDone;
	std::deque<KitOpenJob*> m_dqJobs;
	SoundState* m_pOpening = nullptr;
	bool m_bWorkerStop = false;
	std::vector<float> m_vecCapture;
};

// The one system; channel handles resolve through it.
SystemState* KitCurrentSystem();
void KitSetCurrentSystem(SystemState* a_pState);

// Under the system's mutex.
ChannelState* KitFindChannel(SystemState& a_rSystem, uint32_t a_uiHandle);
uint32_t KitChannelHandle(const SystemState& a_rSystem, const ChannelState& a_rChannel);
void KitStopChannel(SystemState& a_rSystem, ChannelState& a_rChannel);
void KitResetLevels(ChannelState& a_rChannel, int a_iInputChannels);
bool KitSeekChannel(ChannelState& a_rChannel, uint64_t a_uiFrame);
// Mixes a_iFrames interleaved output frames into a_pfOut (overwritten), limited to -1..1.
void KitMix(SystemState& a_rSystem, float* a_pfOut, int a_iFrames);

FMOD_RESULT KitCreateSound(SystemState& a_rSystem, const char* a_szNameOrData, FMOD_MODE a_uiMode, FMOD_CREATESOUNDEXINFO* a_pExInfo, Sound** a_ppSound);
void KitFreeSound(SystemState& a_rSystem, SoundState* a_pSound);
// Finishes the open in progress; queued opens stay loading and are freed with their sounds.
void KitStopWorker(SystemState& a_rSystem);
// Until the worker has no open queued or running.
void KitFinishOpens(SystemState& a_rSystem);

FMOD_RESULT KitOpenOutput(SystemState& a_rSystem);
void KitCloseOutput(SystemState& a_rSystem);
int KitCountDrivers(SystemState& a_rSystem);

} // namespace FMOD
