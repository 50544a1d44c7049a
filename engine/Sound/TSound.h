#pragma once
// The engine's single owner of the audio kit's event system and of the low-level system behind it. Users ask IsInitialised first and do
// nothing while it is false, so a machine without sound, a muted run or a lost device leaves
// the game running silently. The platform half (initialisation, file callbacks, device
// callback, mute switches) is TSound_Win.cpp.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TSingleton.h"
#include "platform/sound/SoundKit.h"

namespace FMOD {
class EventSystem;
}

namespace Varen {

class TSound : public TSingleton<TSound>
{
public:
	// Oldest kit version accepted.
	static constexpr TUINT32 REQUIRED_VERSION = 0x00044447u;
	// Bytes taken with malloc when Create is given no block and a negative size.
	static constexpr TINT DEFAULT_MEMORY_SIZE = 4194304;
	static constexpr TINT DEFAULT_MAX_CHANNELS = 256;
	static constexpr TINT DEFAULT_STREAM_BUFFER_SIZE = 131072;

	// Speaker-mode selections of Create and Initialise.
	enum : TINT
	{
		SPEAKERS_MONO = 0,
		SPEAKERS_STEREO = 1,
		SPEAKERS_CONTROL_PANEL = 2,
	};

	TSound();
	~TSound();

	// Memory, the event system and its system, the version check, Initialise and the stream buffer. False on a
	// refused step, keeping what was made; a failed Initialise still returns true.
	TBOOL Create(void* a_pMemory, TINT a_iMemorySize, TINT a_iMaxChannels, TINT a_iStreamBufferSize, TINT a_iSpeakerMode);
	TBOOL Initialise(TINT a_iMaxChannels, TINT a_iSpeakerMode);
	TBOOL Update();
	void Destroy();

	// False for FMOD_OK; otherwise logs the result's text at Warning, naming the class that
	// asked (the caller's file by default), and returns true.
	static TBOOL ErrorCheck(FMOD_RESULT a_eResult, const TCHAR* a_szRequester = __builtin_FILE());

	FMOD::EventSystem* GetEventSystem() const;
	FMOD::System* GetSystem() const;
	TBOOL IsInitialised() const { return m_bInitialised; }

	// Routes the kit's file reads through the engine's file manager.
	void SetFileSystem(TINT a_iBlockAlign);

	// The output type a command line selects: no sound for "-mute" or "-background" without
	// "-devaudio" (substring searches), else the device.
	static FMOD_OUTPUTTYPE OutputTypeForCommandLine(const TCHAR* a_szCommandLine);
	// The program's own command line, searched once per run.
	static TBOOL IsMutedByCommandLine();

	// The callbacks SetFileSystem and Initialise install, over TFile handles.
	static FMOD_RESULT FileOpen(const char* a_szName, int a_iUnicode, unsigned int* a_puiFileSize, void** a_ppHandle, void** a_ppUserData);
	static FMOD_RESULT FileClose(void* a_pHandle, void* a_pUserData);
	static FMOD_RESULT FileRead(void* a_pHandle, void* a_pBuffer, unsigned int a_uiSize, unsigned int* a_puiRead, void* a_pUserData);
	static FMOD_RESULT FileSeek(void* a_pHandle, unsigned int a_uiPosition, void* a_pUserData);
	static FMOD_RESULT DeviceCallback(FMOD::System* a_pSystem, FMOD_SYSTEM_CALLBACKTYPE a_eType, void* a_pData1, void* a_pData2);

private:
	FMOD::EventSystem* m_pEventSystem;
	FMOD::System* m_pSystem;
	TBOOL m_bInitialised;
	// The block Create took itself, freed once the system is released.
	void* m_pOwnedMemory;
};

} // namespace Varen
