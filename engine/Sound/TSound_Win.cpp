// The platform half of TSound: initialisation, the mute switches, the device callback and
// the file callbacks over the engine's file manager.

#include <cstring>

#include "engine/File/TFile.h"
#include "engine/Sound/TSound.h"
#include "engine/Varen/TUtil.h"
#include "platform/sound/SoundKitEvent.h"
#include "platform/win32/Win32Debug.h"

namespace Varen {

FMOD_OUTPUTTYPE TSound::OutputTypeForCommandLine(const TCHAR* a_szCommandLine)
{
	// "-devaudio" outweighs both switches: "-mute" alone gives no sound, "-mute -devaudio" gives
	// the device. A longer word that begins with "-mute" counts as well.
	TBOOL bMute = std::strstr(a_szCommandLine, "-mute") != TNULL || std::strstr(a_szCommandLine, "-background") != TNULL;
	if (bMute && std::strstr(a_szCommandLine, "-devaudio") == TNULL) return FMOD_OUTPUTTYPE_NOSOUND;
	return FMOD_OUTPUTTYPE_AUTODETECT;
}

TBOOL TSound::IsMutedByCommandLine()
{
	static const TBOOL s_bMuted = OutputTypeForCommandLine(Win32::GetCommandLineA()) == FMOD_OUTPUTTYPE_NOSOUND;
	return s_bMuted;
}

// Settings come first and init last, because the speaker mode has to be chosen before the kit is
// initialised. A refused setting is logged by ErrorCheck and passed over; only a missing system or
// event system, or a failed init, returns false.
TBOOL TSound::Initialise(TINT a_iMaxChannels, TINT a_iSpeakerMode)
{
	TASSERT(!m_bInitialised);
	TASSERT(TNULL != m_pSystem);
	if (m_pSystem == TNULL) return TFALSE;

	switch (a_iSpeakerMode)
	{
	case SPEAKERS_MONO:
		ErrorCheck(m_pSystem->setSpeakerMode(FMOD_SPEAKERMODE_MONO));
		break;
	case SPEAKERS_STEREO:
		ErrorCheck(m_pSystem->setSpeakerMode(FMOD_SPEAKERMODE_STEREO));
		break;
	case SPEAKERS_CONTROL_PANEL: {
		// Driver 0 is the default output, and eMode receives the speaker mode set for it in the
		// control panel. If the query fails, no mode is set.
		FMOD_CAPS uiCaps = 0;
		FMOD_SPEAKERMODE eMode = FMOD_SPEAKERMODE_STEREO;
		if (!ErrorCheck(m_pSystem->getDriverCaps(0, &uiCaps, TNULL, TNULL, &eMode))) ErrorCheck(m_pSystem->setSpeakerMode(eMode));
		// Starts at 0, so a query that fails without writing the count also ends in the no-sound
		// output.
		TINT iNumDrivers = 0;
		FMOD_RESULT eResult = m_pSystem->getNumDrivers(&iNumDrivers);
		TASSERT(!ErrorCheck(eResult));
		if (iNumDrivers < 1) {
			TUtil::Log(TUtil::LOGLEVEL_WARNING, "No soundcard, initializing to FMOD_OUTPUTTYPE_NOSOUND ");
			ErrorCheck(m_pSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND));
		}
		break;
	}
	default:
		break;
	}

	// Placed after the speaker switch so that muting has the last word on the output. The kit is
	// still initialised below, so in a muted run IsInitialised can be true while nothing is heard.
	if (IsMutedByCommandLine()) {
		TUtil::Log("TSound::Initialise() - -mute/-background: FMOD_OUTPUTTYPE_NOSOUND\n");
		ErrorCheck(m_pSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND));
	}

	ErrorCheck(m_pSystem->setCallback(&DeviceCallback));

	TASSERT(TNULL != m_pEventSystem);
	if (m_pEventSystem == TNULL) return TFALSE;
	// Only a negative count selects the default: -1 becomes 256, while 0 is passed on as it is.
	if (a_iMaxChannels < 0) a_iMaxChannels = DEFAULT_MAX_CHANNELS;
	FMOD_RESULT eResult = m_pEventSystem->init(a_iMaxChannels, FMOD_INIT_3D_RIGHTHANDED, TNULL, FMOD_EVENT_INIT_NORMAL);
	if (eResult != FMOD_OK) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "TSound::Initialise() - Failed to initialise FMOD Event System with error code %d", static_cast<TINT>(eResult));
		return TFALSE;
	}
	m_bInitialised = TTRUE;
	return TTRUE;
}

// A lost device silences the run for good. A change of the device list (a headset plugged
// in) leaves the open output as it is.
FMOD_RESULT TSound::DeviceCallback(FMOD::System*, FMOD_SYSTEM_CALLBACKTYPE a_eType, void*, void*)
{
	if (a_eType == FMOD_SYSTEM_CALLBACKTYPE_DEVICELOST) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "FMOD reported a device loss. Setting system as uninitialized");
		// The callback is static and is handed no TSound, so it goes through the singleton, which
		// may be null. Only the flag changes; the event system stays until Destroy releases it.
		if (TSound* pSound = GetSingleton()) pSound->m_bInitialised = TFALSE;
	} else if (a_eType == FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED) {
		TUtil::Log("FMOD reported a change of the device list; the output is kept");
	}
	return FMOD_OK;
}

void TSound::SetFileSystem(TINT a_iBlockAlign)
{
	TASSERT(TNULL != m_pSystem);
	if (m_pSystem == TNULL) return;
	ErrorCheck(m_pSystem->setFileSystem(&FileOpen, &FileClose, &FileRead, &FileSeek, a_iBlockAlign));
}

// The kit calls these from the main thread and from its worker: each touches only the file
// it is given and the file manager.
FMOD_RESULT TSound::FileOpen(const char* a_szName, int a_iUnicode, unsigned int* a_puiFileSize, void** a_ppHandle, void** a_ppUserData)
{
	// An unusable argument, a wide-character name included, is answered as a missing file before
	// anything is opened.
	if (a_szName == TNULL || a_szName[0] == '\0' || a_iUnicode != 0 || a_puiFileSize == TNULL || a_ppHandle == TNULL) return FMOD_ERR_FILE_NOTFOUND;
	TFile* pFile = TFile::Create(a_szName, TFile::MODE_READ);
	if (pFile == TNULL) return FMOD_ERR_FILE_NOTFOUND;
	*a_ppHandle = pFile;
	*a_puiFileSize = static_cast<unsigned int>(pFile->GetSize());
	// The TFile itself is the handle, so no user data is needed. The kit holds it until FileClose
	// destroys it.
	if (a_ppUserData != TNULL) *a_ppUserData = TNULL;
	return FMOD_OK;
}

FMOD_RESULT TSound::FileClose(void* a_pHandle, void*)
{
	if (a_pHandle == TNULL) return FMOD_ERR_INVALID_PARAM;
	TFile::Destroy(static_cast<TFile*>(a_pHandle));
	return FMOD_OK;
}

FMOD_RESULT TSound::FileRead(void* a_pHandle, void* a_pBuffer, unsigned int a_uiSize, unsigned int* a_puiRead, void*)
{
	if (a_pHandle == TNULL) return FMOD_ERR_INVALID_PARAM;
	TINT iRead = static_cast<TFile*>(a_pHandle)->Read(a_pBuffer, static_cast<TINT>(a_uiSize));
	// A negative result counts as 0 bytes. A short read reports end of file together with the
	// bytes it did get: 4096 asked with 1000 left gives 1000 and FMOD_ERR_FILE_EOF.
	unsigned int uiRead = iRead > 0 ? static_cast<unsigned int>(iRead) : 0u;
	if (a_puiRead != TNULL) *a_puiRead = uiRead;
	return uiRead < a_uiSize ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

FMOD_RESULT TSound::FileSeek(void* a_pHandle, unsigned int a_uiPosition, void*)
{
	if (a_pHandle == TNULL) return FMOD_ERR_INVALID_PARAM;
	// Seek takes a signed offset: 0x80000000 would turn negative in the cast, so positions above
	// 0x7FFFFFFF are refused first.
	if (a_uiPosition > static_cast<unsigned int>(TINT32_MAX)) return FMOD_ERR_FILE_COULDNOTSEEK;
	if (!static_cast<TFile*>(a_pHandle)->Seek(static_cast<TINT>(a_uiPosition), TFile::TSEEK_SET)) return FMOD_ERR_FILE_COULDNOTSEEK;
	return FMOD_OK;
}

} // namespace Varen
