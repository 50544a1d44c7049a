#include "game/Movie/AMovieDecode.h"

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "engine/Core/TMemory.h"
#include "engine/File/TFile.h"
#include "engine/File/TFileManager.h"
#include "engine/Varen/TUtil.h"
#include "platform/win32/Win32File.h"
#include "platform/win32/Win32Time.h"

namespace {

using AMovieClock = std::chrono::steady_clock;

// The decoder's worker needs a moment for each step of an open; these waits give it that
// instead of spinning on its lock.
void WaitForMovieWorker()
{
	std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Whether a wait of a_uiWaitedMs for the next picture goes on. On the frame clock it goes on as
// long as the decoder works, so that the picture a frame shows does not follow the worker's pace;
// a decoder held for room (its sound untaken) would hold still for ever, and ends it.
TBOOL KeepWaitingForMoviePicture(THEORAPLAY_Decoder* a_pDecoder, TUINT32 a_uiWaitedMs)
{
	if (!THEORAPLAY_isDecoding(a_pDecoder)) return TFALSE;
	if (Win32::IsFrameClockRunning()) return !THEORAPLAY_isStalled(a_pDecoder);
	return a_uiWaitedMs < MOVIE_FRAME_WAIT_MS;
}

// Past the wall-clock limit of an open; never on the frame clock, where the open takes no game time
// however slow the worker (a decoder that stops or holds still still ends the wait).
TBOOL IsMovieStartLate(AMovieClock::time_point a_oDeadline)
{
	return !Win32::IsFrameClockRunning() && AMovieClock::now() >= a_oDeadline;
}

FILE* OpenResolved(const TCHAR* a_szPath)
{
	return fopen(Win32::ResolvePath(a_szPath).c_str(), "rb");
}

void TheoraIoClose(THEORAPLAY_Io* a_pIo)
{
	AMovieIo* pIo = static_cast<AMovieIo*>(a_pIo);
	if (pIo->m_pfnMovieClose != TNULL) pIo->m_pfnMovieClose(pIo);
	delete pIo;
}

void ReportMovieDecoder(const char* a_szMessage)
{
	Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_WARNING, "%s", a_szMessage);
}

// Frees what a failed start had taken.
AMovieStartResult GiveUpMovieStart(AMovieStart& a_rStart, AMovieStartResult a_eResult)
{
	THEORAPLAY_freeVideo(a_rStart.m_pVideo);
	THEORAPLAY_freeAudio(a_rStart.m_pAudio);
	a_rStart.m_pVideo = TNULL;
	a_rStart.m_pAudio = TNULL;
	return a_eResult;
}

} // namespace

TBOOL JoinGamedirPath(const TCHAR* a_szPrefix, const TCHAR* a_szPath, TCHAR* a_szResult, TUINT32 a_uiSize)
{
	const size_t uiPrefix = strlen(a_szPrefix);
	const TBOOL bSeparator = uiPrefix != 0 && a_szPrefix[uiPrefix - 1] != '\\' && a_szPrefix[uiPrefix - 1] != '/';
	const int iLength = snprintf(a_szResult, a_uiSize, "%s%s%s", a_szPrefix, bSeparator ? "\\" : "", a_szPath);
	if (iLength >= 0 && TUINT32(iLength) < a_uiSize) return TTRUE;
	if (a_uiSize != 0) a_szResult[0] = '\0';
	return TFALSE;
}

FILE* OpenMovieFile(const TCHAR* a_szPath)
{
	if (FILE* pFile = OpenResolved(a_szPath)) return pFile;
	Varen::TFileManager* pManager = Varen::TFileManager::GetSingleton();
	Varen::TFileSystem* pGameDir = pManager != TNULL ? pManager->FindFileSystem("gamedir") : TNULL;
	if (pGameDir == TNULL) return TNULL;
	const Varen::TString8& rPrefix = pGameDir->GetPrefix();
	std::string strPath(strlen(rPrefix.GetString()) + strlen(a_szPath) + 2, '\0');
	if (!JoinGamedirPath(rPrefix.GetString(), a_szPath, strPath.data(), TUINT32(strPath.size()))) return TNULL;
	return OpenResolved(strPath.c_str());
}

THEORAPLAY_Decoder* StartTheoraDecode(AMovieFileCallbacks& a_rCallbacks, TUINT32 a_uiMaxFrames, THEORAPLAY_VideoFormat a_eFormat)
{
	AMovieIo* pIo = new AMovieIo;
	pIo->read = a_rCallbacks.m_pfnRead;
	pIo->streamlen = TNULL;
	pIo->seek = TNULL;
	pIo->close = &TheoraIoClose;
	pIo->userdata = a_rCallbacks.m_pFile;
	pIo->m_pfnMovieClose = a_rCallbacks.m_pfnClose;
	a_rCallbacks.m_pFile = TNULL;
	THEORAPLAY_setLogCallback(&ReportMovieDecoder);
	return THEORAPLAY_startDecode(pIo, a_uiMaxFrames, a_eFormat);
}

int64_t MovieFileRead(THEORAPLAY_Io* a_pIo, void* a_pBuffer, int64_t a_iLength)
{
	FILE* pFile = static_cast<FILE*>(a_pIo->userdata);
	if (a_iLength <= 0) return 0;
	const size_t uiRead = fread(a_pBuffer, 1, size_t(a_iLength), pFile);
	if (uiRead == 0 && ferror(pFile)) return -1;
	return int64_t(uiRead);
}

void MovieFileClose(THEORAPLAY_Io* a_pIo)
{
	if (a_pIo->userdata != TNULL) fclose(static_cast<FILE*>(a_pIo->userdata));
	a_pIo->userdata = TNULL;
}

AMovieStartResult WaitForMovieStart(THEORAPLAY_Decoder* a_pDecoder, AMovieStart& a_rStart, TUINT32 a_uiTimeLimitMs)
{
	a_rStart = {TFALSE, TNULL, TNULL};
	const AMovieClock::time_point oDeadline = AMovieClock::now() + std::chrono::milliseconds(a_uiTimeLimitMs);
	while (!THEORAPLAY_isInitialized(a_pDecoder)) {
		if (!THEORAPLAY_isDecoding(a_pDecoder) && !THEORAPLAY_isInitialized(a_pDecoder)) return MOVIESTART_NoHeaders;
		if (IsMovieStartLate(oDeadline)) return MOVIESTART_TimedOut;
		WaitForMovieWorker();
	}
	if (!THEORAPLAY_hasVideoStream(a_pDecoder)) return MOVIESTART_NoVideo;
	a_rStart.m_bHasAudio = THEORAPLAY_hasAudioStream(a_pDecoder);
	for (;;) {
		// Read before the takes: a decoder held still then has queued all it will until a take.
		const TBOOL bStalled = THEORAPLAY_isStalled(a_pDecoder);
		TBOOL bTook = TFALSE;
		if (a_rStart.m_pVideo == TNULL) {
			a_rStart.m_pVideo = THEORAPLAY_getVideo(a_pDecoder);
			bTook = a_rStart.m_pVideo != TNULL;
		}
		if (a_rStart.m_bHasAudio && a_rStart.m_pAudio == TNULL) {
			a_rStart.m_pAudio = THEORAPLAY_getAudio(a_pDecoder);
			bTook |= a_rStart.m_pAudio != TNULL;
		}
		if (a_rStart.m_pVideo != TNULL && (!a_rStart.m_bHasAudio || a_rStart.m_pAudio != TNULL)) return MOVIESTART_Ready;
		if (bStalled && !bTook)
			return GiveUpMovieStart(a_rStart, a_rStart.m_pVideo == TNULL ? MOVIESTART_NoPicture : MOVIESTART_NoSound);
		if (IsMovieStartLate(oDeadline)) return GiveUpMovieStart(a_rStart, MOVIESTART_TimedOut);
		WaitForMovieWorker();
	}
}

const TCHAR* GetMovieStartFailure(AMovieStartResult a_eResult)
{
	switch (a_eResult) {
	case MOVIESTART_Ready: return "started";
	case MOVIESTART_NoHeaders: return "its headers could not be read";
	case MOVIESTART_NoVideo: return "it has no picture stream";
	case MOVIESTART_NoPicture: return "the file gives no first picture";
	case MOVIESTART_NoSound: return "the file gives no first sound";
	case MOVIESTART_TimedOut: return "no first picture and sound within the time limit";
	}
	return "unknown";
}

void PreBufferMovie(THEORAPLAY_Decoder* a_pDecoder)
{
	TUINT32 uiCount = THEORAPLAY_availableVideo(a_pDecoder);
	while (uiCount < MOVIE_MAX_BUFFERED_FRAMES) {
		WaitForMovieWorker();
		const TUINT32 uiNext = THEORAPLAY_availableVideo(a_pDecoder);
		if (uiNext == uiCount) break;
		uiCount = uiNext;
	}
}

TINT32 GetMovieFrameDuration(double a_dFrameRate)
{
	if (!(a_dFrameRate > 0.0)) return 0;
	return TINT32(1000.0 / a_dFrameRate);
}

TBOOL AdvanceMovieFrames(THEORAPLAY_Decoder* a_pDecoder, const THEORAPLAY_VideoFrame*& a_rpFrame, TUINT32 a_uiClock,
                         TINT32 a_iFrameDuration)
{
	while (a_rpFrame != TNULL && TINT32(a_uiClock - a_rpFrame->playms) > a_iFrameDuration) {
		const THEORAPLAY_VideoFrame* pNext = THEORAPLAY_getVideo(a_pDecoder);
		for (TUINT32 uiWait = 0; pNext == TNULL && KeepWaitingForMoviePicture(a_pDecoder, uiWait); uiWait++) {
			WaitForMovieWorker();
			pNext = THEORAPLAY_getVideo(a_pDecoder);
		}
		if (pNext == TNULL) {
			if (THEORAPLAY_isDecoding(a_pDecoder)) return TTRUE;
			THEORAPLAY_freeVideo(a_rpFrame);
			a_rpFrame = TNULL;
			return TFALSE;
		}
		THEORAPLAY_freeVideo(a_rpFrame);
		a_rpFrame = pNext;
	}
	return TTRUE;
}

void DiscardMovieAudio(THEORAPLAY_Decoder* a_pDecoder)
{
	while (const THEORAPLAY_AudioPacket* pPacket = THEORAPLAY_getAudio(a_pDecoder)) THEORAPLAY_freeAudio(pPacket);
}
