#pragma once
// The audio kit's low-level half: memory, the system, sounds, channels and channel groups,
// with the call shapes, result codes and enum values the engine's sound code is written
// against. One system exists at a time; channels are 32-bit (index, generation) handles that
// answer FMOD_ERR_INVALID_HANDLE once their slot is stopped, ended or stolen.
// See docs/sound-kit.md.

#include <cstdint>
#include <vector>

enum FMOD_RESULT
{
	FMOD_OK = 0,
	FMOD_ERR_FILE_COULDNOTSEEK = 20,
	FMOD_ERR_FILE_DISKEJECTED = 21,
	FMOD_ERR_FILE_EOF = 22,
	FMOD_ERR_FILE_NOTFOUND = 23,
	FMOD_ERR_INVALID_HANDLE = 36,
	FMOD_ERR_INVALID_PARAM = 37,
	FMOD_ERR_MEMORY = 43,
	// No project, group or event carries the name asked for (a lookup's miss, which callers
	// report as such: the arguments were sound).
	FMOD_ERR_EVENT_NOTFOUND = 74,
};

// Text of a result code, for logging.
const char* FMOD_ErrorString(FMOD_RESULT a_eResult);

typedef unsigned int FMOD_MODE;
constexpr FMOD_MODE FMOD_DEFAULT = 0x0;
constexpr FMOD_MODE FMOD_LOOP_OFF = 0x1;
constexpr FMOD_MODE FMOD_LOOP_NORMAL = 0x2;
constexpr FMOD_MODE FMOD_2D = 0x8;
constexpr FMOD_MODE FMOD_3D = 0x10;
constexpr FMOD_MODE FMOD_HARDWARE = 0x20;
constexpr FMOD_MODE FMOD_SOFTWARE = 0x40;
constexpr FMOD_MODE FMOD_CREATESTREAM = 0x80;
constexpr FMOD_MODE FMOD_CREATESAMPLE = 0x100;
constexpr FMOD_MODE FMOD_OPENUSER = 0x400;
constexpr FMOD_MODE FMOD_OPENMEMORY = 0x800;
constexpr FMOD_MODE FMOD_NONBLOCKING = 0x10000;

typedef unsigned int FMOD_INITFLAGS;
constexpr FMOD_INITFLAGS FMOD_INIT_NORMAL = 0x0;
constexpr FMOD_INITFLAGS FMOD_INIT_3D_RIGHTHANDED = 0x2;

typedef unsigned int FMOD_TIMEUNIT;
constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_MS = 0x1;
constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_PCM = 0x2;
constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_PCMBYTES = 0x4;
constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_RAWBYTES = 0x8;

typedef unsigned int FMOD_MEMORY_TYPE;
constexpr FMOD_MEMORY_TYPE FMOD_MEMORY_ALL = 0xFFFFFFFFu;

enum FMOD_OUTPUTTYPE
{
	FMOD_OUTPUTTYPE_AUTODETECT = 0, // the SDL audio device
	FMOD_OUTPUTTYPE_NOSOUND = 2,    // no device; a real-time clock mixes into nothing
	FMOD_OUTPUTTYPE_NOSOUND_NRT = 4, // no device; the clock moves by System::advance, mixes are captured
};

enum FMOD_SPEAKERMODE
{
	FMOD_SPEAKERMODE_RAW = 0,
	FMOD_SPEAKERMODE_MONO = 1,
	FMOD_SPEAKERMODE_STEREO = 2,
	FMOD_SPEAKERMODE_QUAD = 3,
	FMOD_SPEAKERMODE_SURROUND = 4,
	FMOD_SPEAKERMODE_5POINT1 = 5,
};

enum FMOD_SPEAKER
{
	FMOD_SPEAKER_FRONT_LEFT = 0,
	FMOD_SPEAKER_FRONT_RIGHT,
	FMOD_SPEAKER_FRONT_CENTER,
	FMOD_SPEAKER_LOW_FREQUENCY,
	FMOD_SPEAKER_BACK_LEFT,
	FMOD_SPEAKER_BACK_RIGHT,
	FMOD_SPEAKER_SIDE_LEFT,
	FMOD_SPEAKER_SIDE_RIGHT,
	FMOD_SPEAKER_MAX,
};

enum FMOD_SYSTEM_CALLBACKTYPE
{
	FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED = 0,
	FMOD_SYSTEM_CALLBACKTYPE_DEVICELOST = 1,
};

enum FMOD_OPENSTATE
{
	FMOD_OPENSTATE_READY = 0,
	FMOD_OPENSTATE_LOADING = 1,
	FMOD_OPENSTATE_ERROR = 2,
	FMOD_OPENSTATE_PLAYING = 6,
};

enum FMOD_SOUND_FORMAT
{
	FMOD_SOUND_FORMAT_NONE = 0,
	FMOD_SOUND_FORMAT_PCM16 = 2,
	FMOD_SOUND_FORMAT_PCMFLOAT = 5,
};

typedef unsigned int FMOD_CAPS;

enum FMOD_CHANNELINDEX
{
	FMOD_CHANNEL_FREE = -1,
};

struct FMOD_VECTOR
{
	float x;
	float y;
	float z;
};

namespace FMOD {
class System;
class Sound;
class ChannelGroup;
}

typedef FMOD_RESULT (*FMOD_SYSTEM_CALLBACK)(FMOD::System* a_pSystem, FMOD_SYSTEM_CALLBACKTYPE a_eType, void* a_pData1, void* a_pData2);
typedef FMOD_RESULT (*FMOD_FILE_OPENCALLBACK)(const char* a_szName, int a_iUnicode, unsigned int* a_puiFileSize, void** a_ppHandle, void** a_ppUserData);
typedef FMOD_RESULT (*FMOD_FILE_CLOSECALLBACK)(void* a_pHandle, void* a_pUserData);
typedef FMOD_RESULT (*FMOD_FILE_READCALLBACK)(void* a_pHandle, void* a_pBuffer, unsigned int a_uiSize, unsigned int* a_puiRead, void* a_pUserData);
typedef FMOD_RESULT (*FMOD_FILE_SEEKCALLBACK)(void* a_pHandle, unsigned int a_uiPosition, void* a_pUserData);
// Called on the mixer thread with a buffer of a_uiBytes to fill.
typedef FMOD_RESULT (*FMOD_SOUND_PCMREADCALLBACK)(FMOD::Sound* a_pSound, void* a_pData, unsigned int a_uiBytes);
typedef FMOD_RESULT (*FMOD_SOUND_PCMSETPOSCALLBACK)(FMOD::Sound* a_pSound, int a_iSubSound, unsigned int a_uiPosition, FMOD_TIMEUNIT a_uiPosType);

struct FMOD_CREATESOUNDEXINFO
{
	int cbsize = sizeof(FMOD_CREATESOUNDEXINFO);
	unsigned int length = 0;      // bytes of an FMOD_OPENMEMORY block; 0xFFFFFFFF for an endless user stream
	int numchannels = 0;          // user streams: 1 to 8
	int defaultfrequency = 0;     // user streams
	FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE; // user streams
	unsigned int decodebuffersize = 0; // user streams: frames asked of the read callback at once
	FMOD_SOUND_PCMREADCALLBACK pcmreadcallback = nullptr;
	FMOD_SOUND_PCMSETPOSCALLBACK pcmsetposcallback = nullptr;
	void* userdata = nullptr;
};

// Every allocation of the kit is carved from the given block (none given: the C heap).
// Call before System_Create; a second call while a system exists is refused.
FMOD_RESULT FMOD_Memory_Initialize(void* a_pPool, int a_iPoolLength, void* a_pAlloc, void* a_pRealloc, void* a_pFree, FMOD_MEMORY_TYPE a_uiMemTypeFlags);
FMOD_RESULT FMOD_Memory_GetStats(int* a_piCurrentAlloced, int* a_piMaxAlloced, bool a_bBlocking = true);

// Reports of the kit, each one line ending in a newline: warnings, and details that say why a
// project or bank file was refused.
enum FMOD_LOGLEVEL
{
	FMOD_LOGLEVEL_WARNING = 1,
	FMOD_LOGLEVEL_DETAIL = 2,
};
// Receives each report on whichever thread made it, the mixing thread's too. Without a
// callback the kit reports nothing.
typedef void (*FMOD_LOG_CALLBACK)(FMOD_LOGLEVEL a_eLevel, const char* a_szMessage);
// Installs the callback for every report from now on (null for none); returns the previous one.
FMOD_LOG_CALLBACK FMOD_SetLogCallback(FMOD_LOG_CALLBACK a_fnCallback);

namespace FMOD {

constexpr unsigned int KIT_VERSION = 0x00044447u;
constexpr int KIT_MIX_RATE = 48000;
// The output stage's limiter turns the mix down smoothly where its peak would pass this level;
// below it the mix goes out unchanged. Nothing leaves the kit outside -1..1.
constexpr float KIT_LIMITER_THRESHOLD = 0.95f;

struct SystemState;
struct SoundState;
struct ChannelGroupState;

// A channel: a 32-bit handle (slot index and generation) of a playing voice.
class Channel
{
public:
	Channel() = default;
	explicit Channel(uint32_t a_uiHandle) : m_uiHandle(a_uiHandle) {}
	uint32_t GetHandle() const { return m_uiHandle; }
	bool operator==(const Channel&) const = default;

	FMOD_RESULT setPriority(int a_iPriority);
	FMOD_RESULT getPriority(int* a_piPriority);
	FMOD_RESULT setVolume(float a_fVolume);
	FMOD_RESULT getVolume(float* a_pfVolume);
	// Playback rate in Hz (starts at the sound's own rate): the voice resamples, so twice the
	// rate sounds an octave higher and consumes the sound twice as fast.
	FMOD_RESULT setFrequency(float a_fFrequency);
	FMOD_RESULT getFrequency(float* a_pfFrequency);
	FMOD_RESULT setPaused(bool a_bPaused);
	FMOD_RESULT getPaused(bool* a_pbPaused);
	FMOD_RESULT setMute(bool a_bMute);
	FMOD_RESULT getMute(bool* a_pbMute);
	FMOD_RESULT isPlaying(bool* a_pbPlaying);
	FMOD_RESULT stop();
	FMOD_RESULT setPosition(unsigned int a_uiPosition, FMOD_TIMEUNIT a_uiUnit);
	FMOD_RESULT getPosition(unsigned int* a_puiPosition, FMOD_TIMEUNIT a_uiUnit);
	// One output speaker's level for each input channel of the playing sound.
	FMOD_RESULT setSpeakerLevels(FMOD_SPEAKER a_eSpeaker, const float* a_pfLevels, int a_iNumLevels);
	FMOD_RESULT setChannelGroup(ChannelGroup* a_pGroup);
	FMOD_RESULT getChannelGroup(ChannelGroup** a_ppGroup);
	FMOD_RESULT getCurrentSound(Sound** a_ppSound);
	FMOD_RESULT set3DAttributes(const FMOD_VECTOR* a_pPosition, const FMOD_VECTOR* a_pVelocity);
	FMOD_RESULT set3DMinMaxDistance(float a_fMin, float a_fMax);

private:
	uint32_t m_uiHandle = 0;
};

class ChannelGroup
{
public:
	FMOD_RESULT setPaused(bool a_bPaused);
	FMOD_RESULT getPaused(bool* a_pbPaused);
	FMOD_RESULT setVolume(float a_fVolume);
	FMOD_RESULT getVolume(float* a_pfVolume);
	FMOD_RESULT setMute(bool a_bMute);
	FMOD_RESULT setPitch(float a_fPitch);
	FMOD_RESULT getPitch(float* a_pfPitch);
	// Channels in the group move to the master group. The master group is not released.
	FMOD_RESULT release();

	ChannelGroupState* m_pState = nullptr;
};

class Sound
{
public:
	FMOD_RESULT getOpenState(FMOD_OPENSTATE* a_peState, unsigned int* a_puiPercentBuffered = nullptr, bool* a_pbStarving = nullptr, bool* a_pbDiskBusy = nullptr);
	FMOD_RESULT getNumSubSounds(int* a_piCount);
	FMOD_RESULT getSubSound(int a_iIndex, Sound** a_ppSubSound);
	FMOD_RESULT getSubSoundParent(Sound** a_ppParent);
	FMOD_RESULT getName(char* a_szName, int a_iLength);
	FMOD_RESULT getUserData(void** a_ppUserData);
	FMOD_RESULT getLength(unsigned int* a_puiLength, FMOD_TIMEUNIT a_uiUnit);
	FMOD_RESULT getFormat(int* a_piChannels, int* a_piFrequency);
	// Stops the channels that play it, then the sub-sounds and the sound are freed.
	FMOD_RESULT release();
	// For bank readers: the sub-sound becomes this sound's, released with it.
	FMOD_RESULT addSubSound(Sound* a_pSubSound);

	SoundState* m_pState = nullptr;
};

class System
{
public:
	FMOD_RESULT getVersion(unsigned int* a_puiVersion);
	FMOD_RESULT setOutput(FMOD_OUTPUTTYPE a_eOutput);
	FMOD_RESULT getOutput(FMOD_OUTPUTTYPE* a_peOutput);
	FMOD_RESULT getNumDrivers(int* a_piCount);
	FMOD_RESULT getDriverCaps(int a_iDriver, FMOD_CAPS* a_puiCaps, int* a_piMinFrequency, int* a_piMaxFrequency, FMOD_SPEAKERMODE* a_peControlPanelMode);
	FMOD_RESULT setSpeakerMode(FMOD_SPEAKERMODE a_eMode);
	FMOD_RESULT getSpeakerMode(FMOD_SPEAKERMODE* a_peMode);
	FMOD_RESULT setCallback(FMOD_SYSTEM_CALLBACK a_pfnCallback);
	FMOD_RESULT setStreamBufferSize(unsigned int a_uiSize, FMOD_TIMEUNIT a_uiUnit);
	FMOD_RESULT getStreamBufferSize(unsigned int* a_puiSize, FMOD_TIMEUNIT* a_puiUnit);
	// With all four callbacks every file read of the kit goes through them; with none the kit
	// opens files itself through the engine's case-insensitive path resolver.
	FMOD_RESULT setFileSystem(FMOD_FILE_OPENCALLBACK a_pfnOpen, FMOD_FILE_CLOSECALLBACK a_pfnClose, FMOD_FILE_READCALLBACK a_pfnRead, FMOD_FILE_SEEKCALLBACK a_pfnSeek, int a_iBlockAlign);
	// Opens the output: speaker mode and output type are fixed from here on.
	FMOD_RESULT init(int a_iMaxChannels, FMOD_INITFLAGS a_uiFlags, void* a_pExtraDriverData);
	// Main thread, once a frame: delivers device callbacks.
	FMOD_RESULT update();
	// Closes the output (joining its thread) and frees every sound, group and the system.
	FMOD_RESULT release();

	FMOD_RESULT createSound(const char* a_szNameOrData, FMOD_MODE a_uiMode, FMOD_CREATESOUNDEXINFO* a_pExInfo, Sound** a_ppSound);
	FMOD_RESULT createStream(const char* a_szNameOrData, FMOD_MODE a_uiMode, FMOD_CREATESOUNDEXINFO* a_pExInfo, Sound** a_ppSound);
	// a_eIndex FMOD_CHANNEL_FREE: a free slot, else the least important oldest voice is stolen.
	FMOD_RESULT playSound(FMOD_CHANNELINDEX a_eIndex, Sound* a_pSound, bool a_bPaused, Channel* a_pChannel);
	FMOD_RESULT createChannelGroup(const char* a_szName, ChannelGroup** a_ppGroup);
	FMOD_RESULT getMasterChannelGroup(ChannelGroup** a_ppGroup);

	// Listeners for 3D channels (up to 4); a channel pans from its nearest listener.
	FMOD_RESULT set3DNumListeners(int a_iCount);
	FMOD_RESULT get3DNumListeners(int* a_piCount);
	FMOD_RESULT set3DListenerAttributes(int a_iListener, const FMOD_VECTOR* a_pPosition, const FMOD_VECTOR* a_pVelocity, const FMOD_VECTOR* a_pForward, const FMOD_VECTOR* a_pUp);

	// Null output (FMOD_OUTPUTTYPE_NOSOUND_NRT) only: mixes a_uiMs of audio on the calling thread.
	FMOD_RESULT advance(unsigned int a_uiMs);
	// Waits until every non-blocking open queued so far has finished: a run on the frame clock
	// sees them done at the frame's boundary, however fast the worker is.
	FMOD_RESULT finishOpens();
	// The interleaved frames mixed by the null output since the last call; the buffer is cleared.
	FMOD_RESULT takeCapture(std::vector<float>* a_pvecFrames);
	int getOutputChannels() const;

	SystemState* m_pState = nullptr;
};

FMOD_RESULT System_Create(System** a_ppSystem);

// Test hook: the version getVersion reports (0 restores the kit's own).
void Kit_SetReportedVersion(unsigned int a_uiVersion);
// Test hook: every System::init opens this output (an FMOD_OUTPUTTYPE) whatever setOutput chose;
// -1 restores the choice. Lets a test run code that creates its own system on the null output.
void Kit_SetForcedOutput(int a_iOutput);
// Test hook: every System::init uses this speaker mode (an FMOD_SPEAKERMODE); -1 restores the choice.
void Kit_SetForcedSpeakerMode(int a_iMode);
// Test hook: what a_pSound's getOpenState reports from now on (a_eResult with the error state),
// so that tests can break or starve a stream. FMOD_OPENSTATE_READY, FMOD_OK, false restores it.
void Kit_SetOpenState(Sound* a_pSound, FMOD_OPENSTATE a_eState, FMOD_RESULT a_eResult, bool a_bStarving);

} // namespace FMOD
