/*
 * Implements the system object: its one global instance, its settings, its channel and group
 * storage, and its start and shutdown. System_Create makes the state, output and speaker mode are
 * chosen before init, init allocates the channels and opens the output, and release takes it all
 * down. Calls that change the state take the system's recursive mutex, which the mixer also holds
 * while it mixes. finishOpens and the first steps of release stay outside it because they wait for
 * other threads.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/sound/KitLog.h"
#include "platform/sound/KitMemory.h"
#include "platform/sound/KitState.h"

namespace FMOD {

namespace {

// Set by System_Create and cleared by release. Sound methods reach the system through it, having
// no pointer of their own.
SystemState* s_pKitSystem = nullptr;
unsigned int s_uiKitReportedVersion = 0;
// Test hook: the output every init opens; -1 keeps the chosen one.
int s_iKitForcedOutput = -1;
// Test hook: the speaker mode every init uses; -1 keeps the chosen one.
int s_iKitForcedSpeakerMode = -1;

constexpr int KIT_CAPTURE_LIMIT_SECONDS = 600;

#define KIT_LOCK(state) std::lock_guard<std::recursive_mutex> oKitLock((state).m_oMutex)

// Returns 0 for a mode that is not supported; setSpeakerMode and init use that as their check.
int OutputChannelsOf(FMOD_SPEAKERMODE a_eMode)
{
	switch (a_eMode)
	{
	case FMOD_SPEAKERMODE_MONO: return 1;
	case FMOD_SPEAKERMODE_STEREO: return 2;
	case FMOD_SPEAKERMODE_5POINT1: return 6;
	default: return 0;
	}
}

// The exchange comes first, so the flag is cleared even when no callback is set and the event is
// then dropped. Several raises between two updates become one call.
void DeliverCallback(SystemState& a_rSystem, std::atomic<bool>& a_rFlag, FMOD_SYSTEM_CALLBACKTYPE a_eType)
{
	if (a_rFlag.exchange(false) && a_rSystem.m_pfnCallback != nullptr) a_rSystem.m_pfnCallback(&a_rSystem.m_oApi, a_eType, nullptr, nullptr);
}

} // namespace

SystemState* KitCurrentSystem() { return s_pKitSystem; }
void KitSetCurrentSystem(SystemState* a_pState) { s_pKitSystem = a_pState; }

void Kit_SetReportedVersion(unsigned int a_uiVersion) { s_uiKitReportedVersion = a_uiVersion; }

void Kit_SetForcedOutput(int a_iOutput) { s_iKitForcedOutput = a_iOutput; }

void Kit_SetForcedSpeakerMode(int a_iMode) { s_iKitForcedSpeakerMode = a_iMode; }

// Makes the state without opening an output, which is left to init. A second system is refused
// until the first is released, and the caller's pointer is null after such an error.
FMOD_RESULT System_Create(System** a_ppSystem)
{
	if (a_ppSystem == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_ppSystem = nullptr;
	if (s_pKitSystem != nullptr)
	{
		KitReport(FMOD_LOGLEVEL_WARNING, "Sound kit: one system exists already\n");
		return FMOD_ERR_INVALID_PARAM;
	}
	SystemState* pState = KitNew<SystemState>();
	if (pState == nullptr) return FMOD_ERR_MEMORY;
	pState->m_oApi.m_pState = pState;
	// The master group is a member of the state and the head of the group list, not an allocation
	// of its own.
	pState->m_oMaster.m_oApi.m_pState = &pState->m_oMaster;
	std::snprintf(pState->m_oMaster.m_szName, sizeof(pState->m_oMaster.m_szName), "FMOD master group");
	s_pKitSystem = pState;
	*a_ppSystem = &pState->m_oApi;
	return FMOD_OK;
}

FMOD_RESULT System::getVersion(unsigned int* a_puiVersion)
{
	if (a_puiVersion == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_puiVersion = s_uiKitReportedVersion != 0 ? s_uiKitReportedVersion : KIT_VERSION;
	return FMOD_OK;
}

// The output is fixed once init has succeeded. The automatic choice and the two silent outputs are
// accepted, nothing else.
FMOD_RESULT System::setOutput(FMOD_OUTPUTTYPE a_eOutput)
{
	KIT_LOCK(*m_pState);
	if (m_pState->m_bInitialised) return FMOD_ERR_INVALID_PARAM;
	if (a_eOutput != FMOD_OUTPUTTYPE_AUTODETECT && a_eOutput != FMOD_OUTPUTTYPE_NOSOUND && a_eOutput != FMOD_OUTPUTTYPE_NOSOUND_NRT) return FMOD_ERR_INVALID_PARAM;
	m_pState->m_eOutput = a_eOutput;
	return FMOD_OK;
}

FMOD_RESULT System::getOutput(FMOD_OUTPUTTYPE* a_peOutput)
{
	if (a_peOutput == nullptr) return FMOD_ERR_INVALID_PARAM;
	KIT_LOCK(*m_pState);
	*a_peOutput = m_pState->m_eOutput;
	return FMOD_OK;
}

FMOD_RESULT System::getNumDrivers(int* a_piCount)
{
	if (a_piCount == nullptr) return FMOD_ERR_INVALID_PARAM;
	KIT_LOCK(*m_pState);
	*a_piCount = KitCountDrivers(*m_pState);
	return FMOD_OK;
}

FMOD_RESULT System::getDriverCaps(int a_iDriver, FMOD_CAPS* a_puiCaps, int* a_piMinFrequency, int* a_piMaxFrequency, FMOD_SPEAKERMODE* a_peControlPanelMode)
{
	if (a_iDriver != 0) return FMOD_ERR_INVALID_PARAM;
	if (a_puiCaps != nullptr) *a_puiCaps = 0;
	if (a_piMinFrequency != nullptr) *a_piMinFrequency = KIT_MIX_RATE;
	if (a_piMaxFrequency != nullptr) *a_piMaxFrequency = KIT_MIX_RATE;
	if (a_peControlPanelMode != nullptr) *a_peControlPanelMode = FMOD_SPEAKERMODE_STEREO;
	return FMOD_OK;
}

FMOD_RESULT System::setSpeakerMode(FMOD_SPEAKERMODE a_eMode)
{
	KIT_LOCK(*m_pState);
	if (m_pState->m_bInitialised || OutputChannelsOf(a_eMode) == 0) return FMOD_ERR_INVALID_PARAM;
	m_pState->m_eSpeakerMode = a_eMode;
	// Kept in step with the mode: advance sizes its buffers by this count.
	m_pState->m_iOutputChannels = OutputChannelsOf(a_eMode);
	return FMOD_OK;
}

FMOD_RESULT System::getSpeakerMode(FMOD_SPEAKERMODE* a_peMode)
{
	if (a_peMode == nullptr) return FMOD_ERR_INVALID_PARAM;
	KIT_LOCK(*m_pState);
	*a_peMode = m_pState->m_eSpeakerMode;
	return FMOD_OK;
}

FMOD_RESULT System::setCallback(FMOD_SYSTEM_CALLBACK a_pfnCallback)
{
	KIT_LOCK(*m_pState);
	m_pState->m_pfnCallback = a_pfnCallback;
	return FMOD_OK;
}

FMOD_RESULT System::setStreamBufferSize(unsigned int a_uiSize, FMOD_TIMEUNIT a_uiUnit)
{
	if (a_uiSize == 0 || (a_uiUnit != FMOD_TIMEUNIT_MS && a_uiUnit != FMOD_TIMEUNIT_PCM && a_uiUnit != FMOD_TIMEUNIT_PCMBYTES && a_uiUnit != FMOD_TIMEUNIT_RAWBYTES))
		return FMOD_ERR_INVALID_PARAM;
	KIT_LOCK(*m_pState);
	m_pState->m_uiStreamBufferSize = a_uiSize;
	m_pState->m_uiStreamBufferUnit = a_uiUnit;
	return FMOD_OK;
}

FMOD_RESULT System::getStreamBufferSize(unsigned int* a_puiSize, FMOD_TIMEUNIT* a_puiUnit)
{
	KIT_LOCK(*m_pState);
	if (a_puiSize != nullptr) *a_puiSize = m_pState->m_uiStreamBufferSize;
	if (a_puiUnit != nullptr) *a_puiUnit = m_pState->m_uiStreamBufferUnit;
	return FMOD_OK;
}

// Four nulls bring back the built-in reader. An open copies the set when it is created, so a
// change affects later opens and not queued ones.
FMOD_RESULT System::setFileSystem(FMOD_FILE_OPENCALLBACK a_pfnOpen, FMOD_FILE_CLOSECALLBACK a_pfnClose, FMOD_FILE_READCALLBACK a_pfnRead, FMOD_FILE_SEEKCALLBACK a_pfnSeek, int a_iBlockAlign)
{
	const bool bAll = a_pfnOpen != nullptr && a_pfnClose != nullptr && a_pfnRead != nullptr && a_pfnSeek != nullptr;
	const bool bNone = a_pfnOpen == nullptr && a_pfnClose == nullptr && a_pfnRead == nullptr && a_pfnSeek == nullptr;
	if ((!bAll && !bNone) || a_iBlockAlign < -1) return FMOD_ERR_INVALID_PARAM;
	KIT_LOCK(*m_pState);
	m_pState->m_pfnOpen = a_pfnOpen;
	m_pState->m_pfnClose = a_pfnClose;
	m_pState->m_pfnRead = a_pfnRead;
	m_pState->m_pfnSeek = a_pfnSeek;
	return FMOD_OK;
}

// Can succeed once per system. The test hooks override the chosen settings here, before the output
// is opened.
FMOD_RESULT System::init(int a_iMaxChannels, FMOD_INITFLAGS a_uiFlags, void*)
{
	KIT_LOCK(*m_pState);
	if (m_pState->m_bInitialised || a_iMaxChannels < 1 || a_iMaxChannels > KIT_MAX_CHANNELS) return FMOD_ERR_INVALID_PARAM;
	m_pState->m_bRightHanded = (a_uiFlags & FMOD_INIT_3D_RIGHTHANDED) != 0;
	const size_t uiBufferFloats = static_cast<size_t>(KIT_CHUNK_FRAMES + 1) * KIT_MAX_INPUT_CHANNELS;
	m_pState->m_pChannels = static_cast<ChannelState*>(KitAlloc(sizeof(ChannelState) * a_iMaxChannels));
	// One allocation serves all channels, with channel c's slice starting at c * uiBufferFloats.
	// Channel 0 thus holds the address of the whole block, and release frees it through that
	// pointer.
	float* pfBuffers = static_cast<float*>(KitAlloc(sizeof(float) * uiBufferFloats * a_iMaxChannels));
	if (m_pState->m_pChannels == nullptr || pfBuffers == nullptr)
	{
		KitFree(m_pState->m_pChannels);
		KitFree(pfBuffers);
		m_pState->m_pChannels = nullptr;
		return FMOD_ERR_MEMORY;
	}
	for (int c = 0; c < a_iMaxChannels; ++c)
	{
		// The block is raw memory, so each channel is constructed in place to get its default
		// values.
		new (&m_pState->m_pChannels[c]) ChannelState();
		m_pState->m_pChannels[c].m_pfBuffer = pfBuffers + c * uiBufferFloats;
	}
	m_pState->m_iNumChannels = a_iMaxChannels;
	if (s_iKitForcedOutput >= 0) m_pState->m_eOutput = static_cast<FMOD_OUTPUTTYPE>(s_iKitForcedOutput);
	if (s_iKitForcedSpeakerMode >= 0 && OutputChannelsOf(static_cast<FMOD_SPEAKERMODE>(s_iKitForcedSpeakerMode)) > 0)
	{
		m_pState->m_eSpeakerMode = static_cast<FMOD_SPEAKERMODE>(s_iKitForcedSpeakerMode);
		m_pState->m_iOutputChannels = OutputChannelsOf(m_pState->m_eSpeakerMode);
	}
	const FMOD_RESULT eResult = KitOpenOutput(*m_pState);
	m_pState->m_bInitialised = eResult == FMOD_OK;
	return eResult;
}

// Runs the callbacks on the caller's thread and under the system's lock. As that is recursive, a
// callback can still use methods that lock.
FMOD_RESULT System::update()
{
	KIT_LOCK(*m_pState);
	DeliverCallback(*m_pState, m_pState->m_bDeviceListChanged, FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED);
	DeliverCallback(*m_pState, m_pState->m_bDeviceLost, FMOD_SYSTEM_CALLBACKTYPE_DEVICELOST);
	return FMOD_OK;
}

FMOD_RESULT System::release()
{
	SystemState* pState = m_pState;
	// The output and the open worker go first, outside the lock: their threads may wait for it.
	KitCloseOutput(*pState);
	KitStopWorker(*pState);
	{
		// This scope must end before the state is deleted, since the mutex is part of it.
		KIT_LOCK(*pState);
		while (pState->m_pSounds != nullptr)
		{
			// Freeing a sound also frees its sub-sounds, so start from the topmost parent: a child
			// freed first would leave a dangling pointer in its parent's list.
			SoundState* pSound = pState->m_pSounds;
			while (pSound->m_pParent != nullptr) pSound = pSound->m_pParent;
			KitFreeSound(*pState, pSound);
		}
		while (pState->m_oMaster.m_pNext != nullptr) pState->m_oMaster.m_pNext->m_oApi.release();
		// Null if init never allocated the channels.
		if (pState->m_pChannels != nullptr)
		{
			KitFree(pState->m_pChannels[0].m_pfBuffer);
			KitFree(pState->m_pChannels);
		}
	}
	s_pKitSystem = nullptr;
	KitDelete(pState);
	return FMOD_OK;
}

// Holds the lock during a blocking open, so the mixer waits until the file is read and decoded.
// FMOD_NONBLOCKING moves that work to the worker.
FMOD_RESULT System::createSound(const char* a_szNameOrData, FMOD_MODE a_uiMode, FMOD_CREATESOUNDEXINFO* a_pExInfo, Sound** a_ppSound)
{
	KIT_LOCK(*m_pState);
	return KitCreateSound(*m_pState, a_szNameOrData, a_uiMode, a_pExInfo, a_ppSound);
}

FMOD_RESULT System::createStream(const char* a_szNameOrData, FMOD_MODE a_uiMode, FMOD_CREATESOUNDEXINFO* a_pExInfo, Sound** a_ppSound)
{
	KIT_LOCK(*m_pState);
	return KitCreateSound(*m_pState, a_szNameOrData, a_uiMode | FMOD_CREATESTREAM, a_pExInfo, a_ppSound);
}

// New groups go in right after the master, so the others run from newest to oldest. A null name
// becomes empty, and names longer than 63 characters are cut.
FMOD_RESULT System::createChannelGroup(const char* a_szName, ChannelGroup** a_ppGroup)
{
	if (a_ppGroup == nullptr) return FMOD_ERR_INVALID_PARAM;
	KIT_LOCK(*m_pState);
	ChannelGroupState* pGroup = KitNew<ChannelGroupState>();
	if (pGroup == nullptr) return FMOD_ERR_MEMORY;
	pGroup->m_oApi.m_pState = pGroup;
	std::snprintf(pGroup->m_szName, sizeof(pGroup->m_szName), "%s", a_szName != nullptr ? a_szName : "");
	pGroup->m_pNext = m_pState->m_oMaster.m_pNext;
	m_pState->m_oMaster.m_pNext = pGroup;
	*a_ppGroup = &pGroup->m_oApi;
	return FMOD_OK;
}

FMOD_RESULT System::getMasterChannelGroup(ChannelGroup** a_ppGroup)
{
	if (a_ppGroup == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_ppGroup = &m_pState->m_oMaster.m_oApi;
	return FMOD_OK;
}

FMOD_RESULT System::set3DNumListeners(int a_iCount)
{
	if (a_iCount < 1 || a_iCount > KIT_MAX_LISTENERS) return FMOD_ERR_INVALID_PARAM;
	KIT_LOCK(*m_pState);
	m_pState->m_iNumListeners = a_iCount;
	return FMOD_OK;
}

FMOD_RESULT System::get3DNumListeners(int* a_piCount)
{
	if (a_piCount == nullptr) return FMOD_ERR_INVALID_PARAM;
	KIT_LOCK(*m_pState);
	*a_piCount = m_pState->m_iNumListeners;
	return FMOD_OK;
}

// Null vectors leave the old value, so position and orientation can be set apart. Slots beyond the
// current listener count may be filled too.
FMOD_RESULT System::set3DListenerAttributes(int a_iListener, const FMOD_VECTOR* a_pPosition, const FMOD_VECTOR*, const FMOD_VECTOR* a_pForward, const FMOD_VECTOR* a_pUp)
{
	if (a_iListener < 0 || a_iListener >= KIT_MAX_LISTENERS) return FMOD_ERR_INVALID_PARAM;
	KIT_LOCK(*m_pState);
	KitListener& rListener = m_pState->m_aListeners[a_iListener];
	if (a_pPosition != nullptr) rListener.m_vPosition = *a_pPosition;
	if (a_pForward != nullptr) rListener.m_vForward = *a_pForward;
	if (a_pUp != nullptr) rListener.m_vUp = *a_pUp;
	return FMOD_OK;
}

// Waits without the system's lock, which the worker needs to publish. Do not call it while holding
// that lock, for instance from a system callback, or both threads wait for good.
FMOD_RESULT System::finishOpens()
{
	if (!m_pState->m_bInitialised) return FMOD_ERR_INVALID_PARAM;
	KitFinishOpens(*m_pState);
	return FMOD_OK;
}

// Drives the mix by hand for the non-realtime output and keeps the result for takeCapture. 600
// frames are mixed as 256, 256 and 88.
FMOD_RESULT System::advance(unsigned int a_uiMs)
{
	KIT_LOCK(*m_pState);
	if (!m_pState->m_bInitialised || m_pState->m_eOutput != FMOD_OUTPUTTYPE_NOSOUND_NRT) return FMOD_ERR_INVALID_PARAM;
	const int iChannels = m_pState->m_iOutputChannels;
	const size_t uiLimit = static_cast<size_t>(KIT_MIX_RATE) * KIT_CAPTURE_LIMIT_SECONDS * iChannels;
	uint64_t uiFrames = static_cast<uint64_t>(a_uiMs) * KIT_MIX_RATE / 1000;
	while (uiFrames > 0)
	{
		const int iFrames = static_cast<int>(uiFrames < KIT_CHUNK_FRAMES ? uiFrames : KIT_CHUNK_FRAMES);
		m_pState->m_vecScratch.resize(static_cast<size_t>(iFrames) * iChannels);
		KitMix(*m_pState, m_pState->m_vecScratch.data(), iFrames);
		// The limit counts floats, not frames. It is tested before the append, so the capture can
		// pass it by less than one chunk; after that the mix goes on but its output is not kept.
		if (m_pState->m_vecCapture.size() < uiLimit) m_pState->m_vecCapture.insert(m_pState->m_vecCapture.end(), m_pState->m_vecScratch.begin(), m_pState->m_vecScratch.end());
		uiFrames -= iFrames;
	}
	return FMOD_OK;
}

// Swaps rather than copies: the caller gets the captured frames, and its old contents are thrown
// away while their memory serves the next capture.
FMOD_RESULT System::takeCapture(std::vector<float>* a_pvecFrames)
{
	if (a_pvecFrames == nullptr) return FMOD_ERR_INVALID_PARAM;
	KIT_LOCK(*m_pState);
	a_pvecFrames->swap(m_pState->m_vecCapture);
	m_pState->m_vecCapture.clear();
	return FMOD_OK;
}

int System::getOutputChannels() const { return m_pState->m_iOutputChannels; }

} // namespace FMOD

// Returns string literals, so the caller frees nothing. The last return catches values that have
// no case here.
const char* FMOD_ErrorString(FMOD_RESULT a_eResult)
{
	switch (a_eResult)
	{
	case FMOD_OK: return "no error";
	case FMOD_ERR_FILE_COULDNOTSEEK: return "seek failed";
	case FMOD_ERR_FILE_DISKEJECTED: return "media removed while reading";
	case FMOD_ERR_FILE_EOF: return "end of file reached early (truncated data)";
	case FMOD_ERR_FILE_NOTFOUND: return "file not found";
	case FMOD_ERR_INVALID_HANDLE: return "stale or invalid handle";
	case FMOD_ERR_INVALID_PARAM: return "invalid parameter or data";
	case FMOD_ERR_MEMORY: return "out of memory";
	case FMOD_ERR_EVENT_NOTFOUND: return "no project, group or event of that name";
	}
	return "unknown result";
}

#undef KIT_LOCK
