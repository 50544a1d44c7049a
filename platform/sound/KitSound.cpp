/*
 * Opens sounds and owns them until they are released. KitCreateSound turns a path, a memory block
 * or a user callback into a SoundState; RunOpen reads the bytes, recognises a bank and decodes
 * into a KitOpened, and Publish moves that result into the sound. Blocking opens do this within
 * the call, non-blocking ones queue a KitOpenJob for RunWorker. The system's mutex guards the
 * sounds, the work mutex guards the queue and m_pOpening. Code that needs both takes the system's
 * first, and code that waits for the worker must not hold the system's.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/sound/KitLog.h"
#include "platform/sound/KitBankFile.h"
#include "platform/sound/KitMemory.h"
#include "platform/sound/KitState.h"
#include "platform/win32/Win32File.h"

namespace FMOD {

// One open: where its bytes come from and the file callbacks in force when it was asked for.
struct KitOpenJob
{
	// Not owned. The sound must outlive the job, so Sound::release goes through WaitForOpen first.
	SoundState* m_pSound = nullptr;
	char* m_szPath = nullptr;
	// Owned by the job until OpenEncoded hands it to a source and clears the pointer.
	uint8_t* m_pBytes = nullptr;
	size_t m_uiSize = 0;
	// Null selects the built-in file reader. setFileSystem takes all four callbacks or none, so
	// testing this one is enough.
	FMOD_FILE_OPENCALLBACK m_pfnOpen = nullptr;
	FMOD_FILE_CLOSECALLBACK m_pfnClose = nullptr;
	FMOD_FILE_READCALLBACK m_pfnRead = nullptr;
	FMOD_FILE_SEEKCALLBACK m_pfnSeek = nullptr;

	~KitOpenJob()
	{
		KitFree(m_szPath);
		KitFree(m_pBytes);
	}
};

namespace {

// Decoded samples larger than this are refused: they belong in a stream.
constexpr uint64_t KIT_MAX_SAMPLE_BYTES = 256ull << 20;

// Locks to the end of the enclosing scope. The mutex is recursive, so a function may lock it again
// under a caller that has it.
#define KIT_LOCK(state) std::lock_guard<std::recursive_mutex> oKitLock((state).m_oMutex)

// What an open produced, published into the sound under the system's lock.
struct KitOpened
{
	// Nothing here is freed automatically: a result that is not published must be released by
	// hand. A stream fills this pointer, a sample the next one, a bank neither.
	KitSource* m_pStream = nullptr;
	float* m_pfSamples = nullptr;
	int m_iChannels = 0;
	int m_iRate = 0;
	uint64_t m_uiLengthFrames = 0;
	// A bank's sub-sounds, made by the open and handed to the bank when it is published.
	std::vector<SoundState*> m_vecSubSounds = {};
};

// Reads the whole file into a new buffer that the caller owns. The outputs are written on success
// alone, so after an error the job still has no bytes.
FMOD_RESULT ReadThroughCallbacks(const KitOpenJob& a_rJob, const char* a_szName, uint8_t** a_ppBytes, size_t* a_puiSize)
{
	unsigned int uiSize = 0;
	void* pHandle = nullptr;
	void* pUserData = nullptr;
	FMOD_RESULT eResult = a_rJob.m_pfnOpen(a_szName, 0, &uiSize, &pHandle, &pUserData);
	if (eResult != FMOD_OK) return eResult;
	// At least one byte, so an empty file gets a real pointer and null can stand for out of
	// memory.
	uint8_t* pBytes = static_cast<uint8_t*>(KitAlloc(uiSize == 0 ? 1 : uiSize));
	if (pBytes == nullptr)
	{
		a_rJob.m_pfnClose(pHandle, pUserData);
		return FMOD_ERR_MEMORY;
	}
	unsigned int uiRead = 0;
	eResult = a_rJob.m_pfnSeek(pHandle, 0, pUserData);
	if (eResult == FMOD_OK) eResult = a_rJob.m_pfnRead(pHandle, pBytes, uiSize, &uiRead, pUserData);
	a_rJob.m_pfnClose(pHandle, pUserData);
	// A short read is a failure even if the callback reports success: 1000 bytes announced and 600
	// delivered gives FMOD_ERR_FILE_EOF.
	if (eResult == FMOD_OK && uiRead != uiSize) eResult = FMOD_ERR_FILE_EOF;
	if (eResult != FMOD_OK)
	{
		KitFree(pBytes);
		return eResult;
	}
	*a_ppBytes = pBytes;
	*a_puiSize = uiSize;
	return FMOD_OK;
}

FMOD_RESULT ReadThroughResolver(const char* a_szName, uint8_t** a_ppBytes, size_t* a_puiSize)
{
	const std::string strPath = Win32::ResolvePath(a_szName);
	FILE* pFile = std::fopen(strPath.c_str(), "rb");
	if (pFile == nullptr) return FMOD_ERR_FILE_NOTFOUND;
	std::fseek(pFile, 0, SEEK_END);
	const long iSize = std::ftell(pFile);
	std::fseek(pFile, 0, SEEK_SET);
	// ftell returns -1 when it fails. The upper bound keeps the size within 32 bits, as with the
	// callbacks.
	if (iSize < 0 || static_cast<unsigned long>(iSize) > 0xFFFFFFFFul)
	{
		std::fclose(pFile);
		return FMOD_ERR_FILE_NOTFOUND;
	}
	uint8_t* pBytes = static_cast<uint8_t*>(KitAlloc(iSize == 0 ? 1 : static_cast<size_t>(iSize)));
	if (pBytes == nullptr)
	{
		std::fclose(pFile);
		return FMOD_ERR_MEMORY;
	}
	const size_t uiRead = std::fread(pBytes, 1, static_cast<size_t>(iSize), pFile);
	std::fclose(pFile);
	if (uiRead != static_cast<size_t>(iSize))
	{
		KitFree(pBytes);
		return FMOD_ERR_FILE_EOF;
	}
	*a_ppBytes = pBytes;
	*a_puiSize = uiRead;
	return FMOD_OK;
}

// Puts the sound at the head of the system's list; needs the system's lock. The head has a null
// m_pPrev, which KitFreeSound relies on when it unlinks.
void LinkSound(SystemState& a_rSystem, SoundState* a_pSound)
{
	a_pSound->m_pNext = a_rSystem.m_pSounds;
	if (a_rSystem.m_pSounds != nullptr) a_rSystem.m_pSounds->m_pPrev = a_pSound;
	a_rSystem.m_pSounds = a_pSound;
}

// Decodes a whole source into sample frames.
FMOD_RESULT DecodeSample(const char* a_szName, KitSource* a_pSource, KitOpened* a_pOpened)
{
	// Stereo takes 2 * 4 = 8 bytes a frame, so the limit of 268435456 bytes allows 33554432
	// frames. Mono allows 67108864, which still fits the int passed to Read. The channel count
	// must not be 0, as the limit is divided by this.
	const uint64_t uiFrameBytes = static_cast<uint64_t>(a_pSource->m_iChannels) * sizeof(float);
	// Compared before multiplying: a header may claim any length.
	if (a_pSource->m_uiLengthFrames > KIT_MAX_SAMPLE_BYTES / uiFrameBytes)
	{
		KitReport(FMOD_LOGLEVEL_WARNING, "Sound kit: \"%s\" too long for a sample\n", a_szName);
		return FMOD_ERR_MEMORY;
	}
	const uint64_t uiBytes = a_pSource->m_uiLengthFrames * uiFrameBytes;
	a_pOpened->m_pfSamples = static_cast<float*>(KitAlloc(uiBytes == 0 ? sizeof(float) : uiBytes));
	if (a_pOpened->m_pfSamples == nullptr) return FMOD_ERR_MEMORY;
	// A source may deliver fewer frames than its header promised: the sample ends there.
	a_pOpened->m_uiLengthFrames = static_cast<uint64_t>(a_pSource->Read(a_pOpened->m_pfSamples, static_cast<int>(a_pSource->m_uiLengthFrames)));
	return FMOD_OK;
}

// Opens the job's WAV or Ogg bytes: a stream keeps them and decodes as it plays, a sample is
// decoded whole.
FMOD_RESULT OpenEncoded(KitOpenJob& a_rJob, FMOD_MODE a_uiMode, KitOpened* a_pOpened)
{
	KitSource* pSource = nullptr;
	FMOD_RESULT eResult = KitOpenEncoded(a_rJob.m_pBytes, a_rJob.m_uiSize, true, &pSource);
	if (eResult != FMOD_OK) return eResult;
	// The source has the bytes now; left in place, the pointer would be freed again by the job's
	// destructor. After a failed open it stays with the job.
	a_rJob.m_pBytes = nullptr;
	a_pOpened->m_iChannels = pSource->m_iChannels;
	a_pOpened->m_iRate = pSource->m_iRate;
	a_pOpened->m_uiLengthFrames = pSource->m_uiLengthFrames;
	if ((a_uiMode & FMOD_CREATESTREAM) != 0)
	{
		a_pOpened->m_pStream = pSource;
		return FMOD_OK;
	}
	eResult = DecodeSample(a_rJob.m_szPath != nullptr ? a_rJob.m_szPath : "memory", pSource, a_pOpened);
	KitDeleteSource(pSource);
	return eResult;
}

// Transfers ownership of the stream, samples and sub-sounds to the sound. Once other threads can
// reach the sound the system's lock must be held, as RunWorker does.
void Publish(SoundState& a_rSound, const KitOpened& a_rOpened)
{
	a_rSound.m_pStream = a_rOpened.m_pStream;
	a_rSound.m_pfSamples = a_rOpened.m_pfSamples;
	a_rSound.m_iChannels = a_rOpened.m_iChannels;
	a_rSound.m_iRate = a_rOpened.m_iRate;
	a_rSound.m_uiLengthFrames = a_rOpened.m_uiLengthFrames;
	a_rSound.m_eOpenState = FMOD_OPENSTATE_READY;
	for (SoundState* pSub : a_rOpened.m_vecSubSounds)
	{
		pSub->m_pParent = &a_rSound;
		a_rSound.m_vecSubSounds.push_back(&pSub->m_oApi);
	}
}

// Goes by the first four bytes, not by file name or mode. Shorter data leaves the value at 0, and
// memcpy avoids reading an unaligned integer.
bool IsBank(const uint8_t* a_pBytes, size_t a_uiSize)
{
	uint32_t uiMagic = 0;
	if (a_uiSize >= sizeof(uiMagic)) std::memcpy(&uiMagic, a_pBytes, sizeof(uiMagic));
	return uiMagic == SoundKit::KitBankFile::MAGIC;
}

// These sub-sounds were published already, so their samples and streams hang on the SoundState,
// whose deletion does not free them.
void DiscardSubSounds(KitOpened& a_rOpened)
{
	for (SoundState* pSub : a_rOpened.m_vecSubSounds)
	{
		KitFree(pSub->m_pfSamples);
		KitDeleteSource(pSub->m_pStream);
		KitDelete(pSub);
	}
	a_rOpened.m_vecSubSounds.clear();
}

// A bank (.fsb) holds no audio itself: each of its sub-sounds opens from a copy of its bytes as
// the bank's mode asks, named as in the bank. Any sub-sound that does not open fails the bank.
FMOD_RESULT OpenBank(const uint8_t* a_pBytes, size_t a_uiSize, FMOD_MODE a_uiMode, KitOpened* a_pOpened)
{
	SoundKit::KitBankFile oBank;
	const int iRead = oBank.Read(a_pBytes, a_uiSize);
	if (iRead != SoundKit::KIT_FILE_OK) return static_cast<FMOD_RESULT>(iRead);
	// The bank's length stays 0, but getLength divides by the rate, so the rate must not be 0 as
	// well.
	a_pOpened->m_iRate = KIT_MIX_RATE;
	for (const SoundKit::KitSubSound& rEntry : oBank.GetSubSounds())
	{
		KitOpenJob oJob;
		oJob.m_uiSize = rEntry.m_uiLength;
		oJob.m_pBytes = static_cast<uint8_t*>(KitAlloc(rEntry.m_uiLength == 0 ? 1 : rEntry.m_uiLength));
		SoundState* pSub = KitNew<SoundState>();
		KitOpened oSub;
		FMOD_RESULT eResult = oJob.m_pBytes == nullptr || pSub == nullptr ? FMOD_ERR_MEMORY : FMOD_OK;
		if (eResult == FMOD_OK)
		{
			// Copied because a streamed sub-sound keeps its bytes after the bank's own buffer is
			// freed with its job.
			std::memcpy(oJob.m_pBytes, a_pBytes + rEntry.m_uiOffset, rEntry.m_uiLength);
			eResult = OpenEncoded(oJob, a_uiMode, &oSub);
		}
		if (eResult != FMOD_OK)
		{
			// This sub-sound is not in the list yet, so it is deleted apart from the earlier ones.
			KitDelete(pSub);
			DiscardSubSounds(*a_pOpened);
			return eResult;
		}
		pSub->m_oApi.m_pState = pSub;
		pSub->m_uiMode = a_uiMode & ~FMOD_NONBLOCKING;
		std::snprintf(pSub->m_szName, sizeof(pSub->m_szName), "%s", rEntry.m_strName.c_str());
		Publish(*pSub, oSub);
		a_pOpened->m_vecSubSounds.push_back(pSub);
	}
	return FMOD_OK;
}

// Reads, checks and decodes; touches nothing shared, so it runs on the worker too.
FMOD_RESULT RunOpen(KitOpenJob& a_rJob, FMOD_MODE a_uiMode, KitOpened* a_pOpened)
{
	if (a_rJob.m_szPath != nullptr)
	{
		const FMOD_RESULT eResult = a_rJob.m_pfnOpen != nullptr ? ReadThroughCallbacks(a_rJob, a_rJob.m_szPath, &a_rJob.m_pBytes, &a_rJob.m_uiSize)
		                                                        : ReadThroughResolver(a_rJob.m_szPath, &a_rJob.m_pBytes, &a_rJob.m_uiSize);
		if (eResult != FMOD_OK) return eResult;
	}
	if (IsBank(a_rJob.m_pBytes, a_rJob.m_uiSize)) return OpenBank(a_rJob.m_pBytes, a_rJob.m_uiSize, a_uiMode, a_pOpened);
	return OpenEncoded(a_rJob, a_uiMode, a_pOpened);
}

// Runs one job at a time. The work mutex is held while the queue and m_pOpening change and let go
// while a file is read, so new opens can be queued meanwhile.
void RunWorker(SystemState* a_pSystem)
{
	SystemState& rSystem = *a_pSystem;
	std::unique_lock<std::mutex> oWork(rSystem.m_oWorkMutex);
	for (;;)
	{
		rSystem.m_oWorkReady.wait(oWork, [&] { return rSystem.m_bWorkerStop || !rSystem.m_dqJobs.empty(); });
		if (rSystem.m_bWorkerStop) return;
		KitOpenJob* pJob = rSystem.m_dqJobs.front();
		rSystem.m_dqJobs.pop_front();
		// Set under the same lock as the pop, so WaitForOpen finds the sound either in the queue
		// or here, with no gap between.
		rSystem.m_pOpening = pJob->m_pSound;
		oWork.unlock();
		KitOpened oOpened;
		const FMOD_RESULT eResult = RunOpen(*pJob, pJob->m_pSound->m_uiMode, &oOpened);
		{
			// Taken without the work mutex: createSound holds the system's lock when it takes the
			// work mutex, so the reverse order here could deadlock.
			KIT_LOCK(rSystem);
			if (eResult == FMOD_OK)
			{
				Publish(*pJob->m_pSound, oOpened);
			}
			else
			{
				KitFree(oOpened.m_pfSamples);
				// The create call has already returned FMOD_OK, so the failure is stored for
				// getOpenState to report.
				pJob->m_pSound->m_eOpenState = FMOD_OPENSTATE_ERROR;
				pJob->m_pSound->m_eOpenResult = eResult;
			}
		}
		KitDelete(pJob);
		oWork.lock();
		// Cleared last, when the worker has finished with the sound: a waiting release may free it
		// from here on.
		rSystem.m_pOpening = nullptr;
		rSystem.m_oWorkDone.notify_all();
	}
}

// A sound on its way through the worker is taken out of the queue, or waited for.
void WaitForOpen(SystemState& a_rSystem, SoundState* a_pSound)
{
	std::unique_lock<std::mutex> oWork(a_rSystem.m_oWorkMutex);
	for (auto it = a_rSystem.m_dqJobs.begin(); it != a_rSystem.m_dqJobs.end(); ++it)
	{
		if ((*it)->m_pSound != a_pSound) continue;
		KitDelete(*it);
		a_rSystem.m_dqJobs.erase(it);
		break;
	}
	a_rSystem.m_oWorkDone.wait(oWork, [&] { return a_rSystem.m_pOpening != a_pSound; });
}

char* CopyString(const char* a_szText)
{
	const size_t uiLength = std::strlen(a_szText) + 1;
	char* szCopy = static_cast<char*>(KitAlloc(uiLength));
	if (szCopy != nullptr) std::memcpy(szCopy, a_szText, uiLength);
	return szCopy;
}

} // namespace

// Needs the system's lock. Frees sub-sounds along with their parent, including those added by
// addSubSound.
void KitFreeSound(SystemState& a_rSystem, SoundState* a_pSound)
{
	// Channels go first: one left active would keep pointing at a freed sound.
	for (int c = 0; c < a_rSystem.m_iNumChannels; ++c)
		if (a_rSystem.m_pChannels[c].m_bActive && a_rSystem.m_pChannels[c].m_pSound == a_pSound) KitStopChannel(a_rSystem, a_rSystem.m_pChannels[c]);
	for (Sound* pSub : a_pSound->m_vecSubSounds) KitFreeSound(a_rSystem, pSub->m_pState);
	// A bank's sub-sounds are not in the system's list: with no neighbours and not being the head,
	// they leave it unchanged.
	if (a_pSound->m_pPrev != nullptr) a_pSound->m_pPrev->m_pNext = a_pSound->m_pNext;
	else if (a_rSystem.m_pSounds == a_pSound) a_rSystem.m_pSounds = a_pSound->m_pNext;
	if (a_pSound->m_pNext != nullptr) a_pSound->m_pNext->m_pPrev = a_pSound->m_pPrev;
	KitFree(a_pSound->m_pfSamples);
	KitDeleteSource(a_pSound->m_pStream);
	KitDelete(a_pSound);
}

void KitStopWorker(SystemState& a_rSystem)
{
	{
		// Setting the flag under the mutex keeps the worker from missing it between testing its
		// condition and going to sleep.
		std::lock_guard<std::mutex> oWork(a_rSystem.m_oWorkMutex);
		a_rSystem.m_bWorkerStop = true;
	}
	a_rSystem.m_oWorkReady.notify_all();
	if (a_rSystem.m_oWorker.joinable()) a_rSystem.m_oWorker.join();
	for (KitOpenJob* pJob : a_rSystem.m_dqJobs) KitDelete(pJob);
	a_rSystem.m_dqJobs.clear();
}

void KitFinishOpens(SystemState& a_rSystem)
{
	std::unique_lock<std::mutex> oWork(a_rSystem.m_oWorkMutex);
	a_rSystem.m_oWorkDone.wait(oWork, [&] {
		// An empty queue is not enough: the last job leaves it before it is opened.
		return a_rSystem.m_bWorkerStop || (a_rSystem.m_dqJobs.empty() && a_rSystem.m_pOpening == nullptr);
	});
}

// The caller holds the system's lock. A blocking open returns its error and no sound; a
// non-blocking one returns a loading sound and reports a failed open later through getOpenState.
FMOD_RESULT KitCreateSound(SystemState& a_rSystem, const char* a_szNameOrData, FMOD_MODE a_uiMode, FMOD_CREATESOUNDEXINFO* a_pExInfo, Sound** a_ppSound)
{
	if (a_ppSound == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_ppSound = nullptr;
	const bool bUser = (a_uiMode & FMOD_OPENUSER) != 0;
	const bool bMemory = (a_uiMode & FMOD_OPENMEMORY) != 0;
	if ((bUser || bMemory) && a_pExInfo == nullptr) return FMOD_ERR_INVALID_PARAM;
	if (!bUser && a_szNameOrData == nullptr) return FMOD_ERR_INVALID_PARAM;

	SoundState* pSound = KitNew<SoundState>();
	if (pSound == nullptr) return FMOD_ERR_MEMORY;
	pSound->m_oApi.m_pState = pSound;
	pSound->m_uiMode = a_uiMode;
	pSound->m_pUserData = a_pExInfo != nullptr ? a_pExInfo->userdata : nullptr;
	if (!bUser && !bMemory) std::snprintf(pSound->m_szName, sizeof(pSound->m_szName), "%s", a_szNameOrData);

	if (bUser)
	{
		// User streams open at once: there is nothing to read.
		KitSource* pSource = nullptr;
		const FMOD_RESULT eResult = KitOpenUser(&pSound->m_oApi, *a_pExInfo, &pSource);
		if (eResult != FMOD_OK)
		{
			KitDelete(pSound);
			return eResult;
		}
		pSound->m_uiMode |= FMOD_CREATESTREAM;
		Publish(*pSound, KitOpened {pSource, nullptr, pSource->m_iChannels, pSource->m_iRate, pSource->m_uiLengthFrames});
		LinkSound(a_rSystem, pSound);
		*a_ppSound = &pSound->m_oApi;
		return FMOD_OK;
	}

	KitOpenJob* pJob = KitNew<KitOpenJob>();
	if (pJob == nullptr)
	{
		KitDelete(pSound);
		return FMOD_ERR_MEMORY;
	}
	pJob->m_pSound = pSound;
	pJob->m_pfnOpen = a_rSystem.m_pfnOpen;
	pJob->m_pfnClose = a_rSystem.m_pfnClose;
	pJob->m_pfnRead = a_rSystem.m_pfnRead;
	pJob->m_pfnSeek = a_rSystem.m_pfnSeek;
	// Name and memory block are copied, since the caller may free them as soon as a non-blocking
	// call returns.
	bool bCopied = true;
	if (bMemory)
	{
		pJob->m_uiSize = a_pExInfo->length;
		pJob->m_pBytes = static_cast<uint8_t*>(KitAlloc(pJob->m_uiSize == 0 ? 1 : pJob->m_uiSize));
		if (pJob->m_pBytes != nullptr) std::memcpy(pJob->m_pBytes, a_szNameOrData, pJob->m_uiSize);
		bCopied = pJob->m_pBytes != nullptr;
	}
	else
	{
		pJob->m_szPath = CopyString(a_szNameOrData);
		bCopied = pJob->m_szPath != nullptr;
	}
	if (!bCopied)
	{
		KitDelete(pJob);
		KitDelete(pSound);
		return FMOD_ERR_MEMORY;
	}

	if ((a_uiMode & FMOD_NONBLOCKING) != 0)
	{
		pSound->m_eOpenState = FMOD_OPENSTATE_LOADING;
		LinkSound(a_rSystem, pSound);
		{
			std::lock_guard<std::mutex> oWork(a_rSystem.m_oWorkMutex);
			a_rSystem.m_dqJobs.push_back(pJob);
			// Started by the first non-blocking open and kept for later ones. It cannot take a job
			// until this block lets go of the mutex.
			if (!a_rSystem.m_oWorker.joinable() && !a_rSystem.m_bWorkerStop) a_rSystem.m_oWorker = std::thread(RunWorker, &a_rSystem);
		}
		a_rSystem.m_oWorkReady.notify_one();
		*a_ppSound = &pSound->m_oApi;
		return FMOD_OK;
	}

	KitOpened oOpened;
	const FMOD_RESULT eResult = RunOpen(*pJob, a_uiMode, &oOpened);
	KitDelete(pJob);
	if (eResult != FMOD_OK)
	{
		KitFree(oOpened.m_pfSamples);
		KitDelete(pSound);
		return eResult;
	}
	Publish(*pSound, oOpened);
	LinkSound(a_rSystem, pSound);
	*a_ppSound = &pSound->m_oApi;
	return FMOD_OK;
}

void Kit_SetOpenState(Sound* a_pSound, FMOD_OPENSTATE a_eState, FMOD_RESULT a_eResult, bool a_bStarving)
{
	SystemState* pSystem = KitCurrentSystem();
	if (a_pSound == nullptr || pSystem == nullptr) return;
	KIT_LOCK(*pSystem);
	a_pSound->m_pState->m_eOpenState = a_eState;
	a_pSound->m_pState->m_eOpenResult = a_eResult;
	a_pSound->m_pState->m_bStarving = a_bStarving;
}

// Playing is worked out rather than stored: a ready stream whose channel is still found counts as
// playing, while a playing sample stays ready. After a failed open the return value is the open's
// own error.
FMOD_RESULT Sound::getOpenState(FMOD_OPENSTATE* a_peState, unsigned int* a_puiPercentBuffered, bool* a_pbStarving, bool* a_pbDiskBusy)
{
	if (a_peState == nullptr) return FMOD_ERR_INVALID_PARAM;
	SystemState* pSystem = KitCurrentSystem();
	KIT_LOCK(*pSystem);
	const bool bPlaying = m_pState->m_pStream != nullptr && KitFindChannel(*pSystem, m_pState->m_uiStreamChannel) != nullptr;
	*a_peState = m_pState->m_eOpenState != FMOD_OPENSTATE_READY ? m_pState->m_eOpenState : bPlaying ? FMOD_OPENSTATE_PLAYING : FMOD_OPENSTATE_READY;
	if (a_puiPercentBuffered != nullptr) *a_puiPercentBuffered = 100;
	if (a_pbStarving != nullptr) *a_pbStarving = m_pState->m_bStarving;
	if (a_pbDiskBusy != nullptr) *a_pbDiskBusy = false;
	return m_pState->m_eOpenState == FMOD_OPENSTATE_ERROR ? m_pState->m_eOpenResult : FMOD_OK;
}

FMOD_RESULT Sound::getNumSubSounds(int* a_piCount)
{
	if (a_piCount == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_piCount = static_cast<int>(m_pState->m_vecSubSounds.size());
	return FMOD_OK;
}

FMOD_RESULT Sound::getSubSound(int a_iIndex, Sound** a_ppSubSound)
{
	if (a_ppSubSound == nullptr || a_iIndex < 0 || a_iIndex >= static_cast<int>(m_pState->m_vecSubSounds.size())) return FMOD_ERR_INVALID_PARAM;
	*a_ppSubSound = m_pState->m_vecSubSounds[a_iIndex];
	return FMOD_OK;
}

FMOD_RESULT Sound::getSubSoundParent(Sound** a_ppParent)
{
	if (a_ppParent == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_ppParent = m_pState->m_pParent != nullptr ? &m_pState->m_pParent->m_oApi : nullptr;
	return FMOD_OK;
}

// Cuts the name to fit, terminator included: "engine" with length 4 gives "eng".
FMOD_RESULT Sound::getName(char* a_szName, int a_iLength)
{
	if (a_szName == nullptr || a_iLength < 1) return FMOD_ERR_INVALID_PARAM;
	std::snprintf(a_szName, static_cast<size_t>(a_iLength), "%s", m_pState->m_szName);
	return FMOD_OK;
}

FMOD_RESULT Sound::getUserData(void** a_ppUserData)
{
	if (a_ppUserData == nullptr) return FMOD_ERR_INVALID_PARAM;
	*a_ppUserData = m_pState->m_pUserData;
	return FMOD_OK;
}

FMOD_RESULT Sound::getLength(unsigned int* a_puiLength, FMOD_TIMEUNIT a_uiUnit)
{
	if (a_puiLength == nullptr || (a_uiUnit != FMOD_TIMEUNIT_MS && a_uiUnit != FMOD_TIMEUNIT_PCM)) return FMOD_ERR_INVALID_PARAM;
	// Endless sounds report the largest value in either unit. Otherwise milliseconds are rounded
	// down: 66150 frames at 44100 Hz give 1500.
	if (m_pState->m_uiLengthFrames == KIT_ENDLESS) *a_puiLength = 0xFFFFFFFFu;
	else if (a_uiUnit == FMOD_TIMEUNIT_PCM) *a_puiLength = static_cast<unsigned int>(m_pState->m_uiLengthFrames);
	else *a_puiLength = static_cast<unsigned int>(m_pState->m_uiLengthFrames * 1000 / m_pState->m_iRate);
	return FMOD_OK;
}

FMOD_RESULT Sound::getFormat(int* a_piChannels, int* a_piFrequency)
{
	if (a_piChannels != nullptr) *a_piChannels = m_pState->m_iChannels;
	if (a_piFrequency != nullptr) *a_piFrequency = m_pState->m_iRate;
	return FMOD_OK;
}

FMOD_RESULT Sound::release()
{
	SystemState* pSystem = KitCurrentSystem();
	// Before the lock, since the worker may need it to finish this sound.
	WaitForOpen(*pSystem, m_pState);
	KIT_LOCK(*pSystem);
	SoundState* pParent = m_pState->m_pParent;
	if (pParent != nullptr)
	{
		// Left in this list, the sound would be freed a second time with its parent.
		auto& rSubs = pParent->m_vecSubSounds;
		rSubs.erase(std::remove(rSubs.begin(), rSubs.end(), this), rSubs.end());
	}
	KitFreeSound(*pSystem, m_pState);
	return FMOD_OK;
}

// The parent takes ownership: freeing it frees the sub-sound too. A sound has one parent at most,
// so one that already belongs to another is refused.
FMOD_RESULT Sound::addSubSound(Sound* a_pSubSound)
{
	if (a_pSubSound == nullptr || a_pSubSound == this || a_pSubSound->m_pState->m_pParent != nullptr) return FMOD_ERR_INVALID_PARAM;
	SystemState* pSystem = KitCurrentSystem();
	KIT_LOCK(*pSystem);
	m_pState->m_vecSubSounds.push_back(a_pSubSound);
	a_pSubSound->m_pState->m_pParent = m_pState;
	return FMOD_OK;
}

} // namespace FMOD

#undef KIT_LOCK
