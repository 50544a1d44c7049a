#include "engine/Sound/TSound.h"

#include <cstdlib>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Varen/TMissingAssets.h"
#include "engine/Varen/TUtil.h"
#include "platform/sound/SoundKitEvent.h"

namespace Varen {

namespace {

// The kit's warnings are faults. Its details say why a file was refused: the refused call's
// result is the fault, which its caller reports, so a detail is a note.
TINT SoundKitLogLevel(FMOD_LOGLEVEL a_eLevel)
{
	return a_eLevel == FMOD_LOGLEVEL_WARNING ? TUtil::LOGLEVEL_WARNING : TUtil::LOGLEVEL_INFO;
}

// Each report is one line ending in a newline; the log ends its lines itself.
void ReportSoundKit(FMOD_LOGLEVEL a_eLevel, const char* a_szMessage)
{
	size_t uiLength = std::strlen(a_szMessage);
	if (uiLength > 0 && a_szMessage[uiLength - 1] == '\n') uiLength--;
	TUtil::Log(SoundKitLogLevel(a_eLevel), "%.*s", TINT(uiLength), a_szMessage);
}

// A stale event handle is answered "invalid handle" and ignored; a kit out of memory cannot play
// as meant; any other failure is a fault play goes on after.
TINT SoundResultLogLevel(FMOD_RESULT a_eResult)
{
	switch (a_eResult)
	{
	case FMOD_ERR_INVALID_HANDLE: return TUtil::LOGLEVEL_INFO;
	case FMOD_ERR_MEMORY: return TUtil::LOGLEVEL_ERROR;
	default: return TUtil::LOGLEVEL_WARNING;
	}
}

} // namespace

TSound::TSound() : m_pEventSystem(TNULL), m_pSystem(TNULL), m_bInitialised(TFALSE), m_pOwnedMemory(TNULL)
{
}

TSound::~TSound()
{
	FMOD_SetLogCallback(TNULL);
}

TBOOL TSound::Create(void* a_pMemory, TINT a_iMemorySize, TINT a_iMaxChannels, TINT a_iStreamBufferSize, TINT a_iSpeakerMode)
{
	FMOD_SetLogCallback(&ReportSoundKit);
	if (m_pEventSystem != TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "TSound::Create() - Event system has already been created. Only one event system can be created at one time.\n");
		return TFALSE;
	}
	if (m_pSystem != TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "TSound::Create() - FMOD system has already been created. Only one FMOD system can be created at one time.\n");
		return TFALSE;
	}

	if (a_pMemory == TNULL) {
		if (a_iMemorySize < 0) a_iMemorySize = DEFAULT_MEMORY_SIZE;
		// No system exists here: a block left by an earlier refused Create holds nothing.
		std::free(m_pOwnedMemory);
		m_pOwnedMemory = std::malloc(static_cast<size_t>(a_iMemorySize));
		a_pMemory = m_pOwnedMemory;
	}
	TBOOL bInitialiseMemoryResult = FMOD_Memory_Initialize(a_pMemory, a_iMemorySize, TNULL, TNULL, TNULL, FMOD_MEMORY_ALL) == FMOD_OK;
	if (!bInitialiseMemoryResult) TUtil::Log(TUtil::LOGLEVEL_ERROR, "FMOD: Failed to Initialise Memory");
	TASSERT(TTRUE == bInitialiseMemoryResult);

	if (FMOD_EventSystem_Create(&m_pEventSystem) != FMOD_OK) {
		m_pEventSystem = TNULL;
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "TSound::Create() - Failed to create FMOD Event System");
		return TFALSE;
	}
	if (m_pEventSystem->getSystemObject(&m_pSystem) != FMOD_OK) {
		m_pSystem = TNULL;
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "TSound::Create() - Failed to get FMOD System object");
		return TFALSE;
	}

	TUINT uiVersion = 0;
	if (m_pSystem->getVersion(&uiVersion) != FMOD_OK) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "TSound::Create() - Can't get FMOD version");
		return TFALSE;
	}
	if (uiVersion < REQUIRED_VERSION) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "TSound::Create() - You are using an old version of FMOD %08x.  This program requires %08x", uiVersion, REQUIRED_VERSION);
		return TFALSE;
	}

	TBOOL bInitialiseResult = Initialise(a_iMaxChannels, a_iSpeakerMode);
	TASSERT(TTRUE == bInitialiseResult);

	if (a_iStreamBufferSize < 0) a_iStreamBufferSize = DEFAULT_STREAM_BUFFER_SIZE;
	ErrorCheck(m_pSystem->setStreamBufferSize(static_cast<TUINT>(a_iStreamBufferSize), FMOD_TIMEUNIT_RAWBYTES));
	return TTRUE;
}

TBOOL TSound::Update()
{
	TASSERT(TNULL != m_pEventSystem);
	TASSERT(TNULL != m_pSystem);
	if (m_pEventSystem == TNULL || m_pSystem == TNULL) return TFALSE;
	if (m_pEventSystem->update() != FMOD_OK) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "TSound::Update() - Could not update the FMOD system");
		return TFALSE;
	}
	return TTRUE;
}

void TSound::Destroy()
{
	TASSERT(TNULL != m_pEventSystem);
	TASSERT(TNULL != m_pSystem);
	if (m_pEventSystem == TNULL) return;
	if (m_pEventSystem->release() != FMOD_OK) {
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "TSound::Destroy() - Could not release event system");
		return;
	}
	m_pEventSystem = TNULL;
	m_pSystem = TNULL;
	m_bInitialised = TFALSE;
	std::free(m_pOwnedMemory);
	m_pOwnedMemory = TNULL;
}

TBOOL TSound::ErrorCheck(FMOD_RESULT a_eResult, const TCHAR* a_szRequester)
{
	if (a_eResult == FMOD_OK) return TFALSE;
	TCHAR szClass[TMissingAssets::CLASS_NAME_SIZE];
	TUtil::Log(SoundResultLogLevel(a_eResult), "TSound::ErrorCheck() - FMOD Error: %s (%s)", FMOD_ErrorString(a_eResult),
	           TMissingAssets::GetClassName(a_szRequester, szClass));
	return TTRUE;
}

FMOD::EventSystem* TSound::GetEventSystem() const
{
	TASSERT(TNULL != m_pEventSystem);
	return m_pEventSystem;
}

FMOD::System* TSound::GetSystem() const
{
	TASSERT(TNULL != m_pSystem);
	return m_pSystem;
}

} // namespace Varen
