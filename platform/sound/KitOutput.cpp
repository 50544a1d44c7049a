// Outputs: the SDL audio device (its callback thread mixes), no sound (a thread mixes in real
// time into nothing) and the null output (System::advance mixes and captures).

#include <chrono>

#include <SDL.h>

#include "platform/sound/KitLog.h"
#include "platform/sound/KitState.h"

namespace FMOD {

namespace {

constexpr int KIT_DEVICE_PERIOD_FRAMES = 1024;
constexpr int KIT_CLOCK_PERIOD_MS = 10;

void SDLCALL MixIntoDevice(void* a_pUserData, Uint8* a_pStream, int a_iBytes)
{
	SystemState& rSystem = *static_cast<SystemState*>(a_pUserData);
	// The count is in frames, not bytes: with two output channels a frame is 8 bytes, so an
	// 8192-byte request mixes 1024 frames.
	const int iFrames = a_iBytes / static_cast<int>(sizeof(float) * rSystem.m_iOutputChannels);
	KitMix(rSystem, reinterpret_cast<float*>(a_pStream), iFrames);
}

// SDL runs event watches as events are queued, possibly on another thread, so this only raises
// flags. The return value of a watch is ignored.
int SDLCALL WatchDevices(void* a_pUserData, SDL_Event* a_pEvent)
{
	SystemState& rSystem = *static_cast<SystemState*>(a_pUserData);
	// For a removal SDL gives the device's ID, so only the opened device counts as lost; for an
	// addition it gives a list index, which must not be compared with the ID.
	if (a_pEvent->type == SDL_AUDIODEVICEREMOVED && a_pEvent->adevice.iscapture == 0 && a_pEvent->adevice.which == rSystem.m_uiSdlDevice)
		rSystem.m_bDeviceLost = true;
	else if (a_pEvent->type == SDL_AUDIODEVICEADDED && a_pEvent->adevice.iscapture == 0)
		rSystem.m_bDeviceListChanged = true;
	return 1;
}

void RunClock(SystemState* a_pSystem)
{
	const int iFrames = KIT_MIX_RATE * KIT_CLOCK_PERIOD_MS / 1000;
	auto oNext = std::chrono::steady_clock::now();
	while (!a_pSystem->m_bClockStop)
	{
		// The deadline moves on from the last deadline, not from the current time, so mixing time
		// and late wake-ups do not build up into drift.
		oNext += std::chrono::milliseconds(KIT_CLOCK_PERIOD_MS);
		KitMix(*a_pSystem, a_pSystem->m_vecScratch.data(), iFrames);
		std::this_thread::sleep_until(oNext);
	}
}

void StartClock(SystemState& a_rSystem)
{
	a_rSystem.m_eOutput = FMOD_OUTPUTTYPE_NOSOUND;
	// The buffer must hold exactly the frames RunClock mixes per pass; it and the stop flag are
	// set before the thread starts, since the thread uses both at once.
	a_rSystem.m_vecScratch.assign(static_cast<size_t>(KIT_MIX_RATE * KIT_CLOCK_PERIOD_MS / 1000 * a_rSystem.m_iOutputChannels), 0.0f);
	a_rSystem.m_bClockStop = false;
	a_rSystem.m_oClockThread = std::thread(RunClock, &a_rSystem);
}

bool OpenDevice(SystemState& a_rSystem)
{
	if (SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0)
	{
		KitReport(FMOD_LOGLEVEL_WARNING, "Sound kit: no audio (%s), mixing without output\n", SDL_GetError());
		return false;
	}
	SDL_AudioSpec oWant {};
	oWant.freq = KIT_MIX_RATE;
	oWant.format = AUDIO_F32SYS;
	oWant.channels = static_cast<Uint8>(a_rSystem.m_iOutputChannels);
	oWant.samples = KIT_DEVICE_PERIOD_FRAMES;
	oWant.callback = MixIntoDevice;
	oWant.userdata = &a_rSystem;
	SDL_AudioSpec oHave {};
	// With no allowed changes SDL converts to the device's own format, so the callback can count
	// on float frames at the requested rate and channel count.
	a_rSystem.m_uiSdlDevice = SDL_OpenAudioDevice(nullptr, 0, &oWant, &oHave, 0);
	if (a_rSystem.m_uiSdlDevice == 0)
	{
		KitReport(FMOD_LOGLEVEL_WARNING, "Sound kit: no audio device (%s), mixing without output\n", SDL_GetError());
		SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS);
		return false;
	}
	a_rSystem.m_bSdlAudio = true;
	SDL_AddEventWatch(WatchDevices, &a_rSystem);
	// SDL opens devices paused; starting it last means the device ID is stored before the first
	// mix.
	SDL_PauseAudioDevice(a_rSystem.m_uiSdlDevice, 0);
	return true;
}

} // namespace

int KitCountDrivers(SystemState& a_rSystem)
{
	if (a_rSystem.m_eOutput != FMOD_OUTPUTTYPE_AUTODETECT) return 1;
	if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
	const int iCount = SDL_GetNumAudioDevices(0);
	SDL_QuitSubSystem(SDL_INIT_AUDIO);
	// A negative count means SDL cannot list the devices; a default one may still open.
	return iCount < 0 ? 1 : iCount;
}

FMOD_RESULT KitOpenOutput(SystemState& a_rSystem)
{
	switch (a_rSystem.m_eOutput)
	{
	case FMOD_OUTPUTTYPE_NOSOUND_NRT: return FMOD_OK;
	case FMOD_OUTPUTTYPE_NOSOUND: StartClock(a_rSystem); return FMOD_OK;
	default:
		// A missing device is not an error to the caller: the clock thread takes over, so voices
		// still advance and end.
		if (!OpenDevice(a_rSystem)) StartClock(a_rSystem);
		return FMOD_OK;
	}
}

void KitCloseOutput(SystemState& a_rSystem)
{
	if (a_rSystem.m_bSdlAudio)
	{
		SDL_DelEventWatch(WatchDevices, &a_rSystem);
		// Closing joins SDL's audio thread: no mix runs after this.
		SDL_CloseAudioDevice(a_rSystem.m_uiSdlDevice);
		SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_EVENTS);
		a_rSystem.m_bSdlAudio = false;
		a_rSystem.m_uiSdlDevice = 0;
	}
	// The clock thread takes the system's mutex in KitMix, so a caller holding that mutex here
	// could wait forever on the join.
	if (a_rSystem.m_oClockThread.joinable())
	{
		a_rSystem.m_bClockStop = true;
		a_rSystem.m_oClockThread.join();
	}
}

} // namespace FMOD
