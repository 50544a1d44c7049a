#pragma once
// What the full-screen player and the XUI movie element share to open a movie: the file
// (OpenMovieFile), the decoder over it (StartTheoraDecode with the file callbacks) and the
// waits of an open. Movies are opened with fopen, bypassing the file manager.

#include <cstdint>
#include <cstdio>

#include "engine/Core/TTypes.h"
#include "platform/movie/TheoraPlay.h"

// The decoder's I/O record as StartTheoraDecode makes it: the decoder's own fields, then the
// movie's own close callback, called by the record's close before the record is freed.
struct AMovieIo : THEORAPLAY_Io
{
	void (*m_pfnMovieClose)(THEORAPLAY_Io* a_pIo);
};

// The file callbacks of a movie and its open file.
struct AMovieFileCallbacks
{
	int64_t (*m_pfnRead)(THEORAPLAY_Io* a_pIo, void* a_pBuffer, int64_t a_iLength);
	void (*m_pfnClose)(THEORAPLAY_Io* a_pIo);
	FILE* m_pFile;
};

enum : TUINT32
{
	MOVIE_MAX_BUFFERED_FRAMES = 30,
	// Bytes of a formatted movie path.
	MOVIE_PATH_SIZE = 256,
	// Longest wait, in milliseconds, for a next picture while playing.
	MOVIE_FRAME_WAIT_MS = 50,
	// Longest wait, in milliseconds, for the headers, first picture and first sound of an open: a
	// decoder thread on a loaded machine can take several seconds for them, and a decoder that
	// stops or holds still ends the wait at once. On the frame clock there is no limit.
	MOVIE_START_WAIT_MS = 15000,
};

// Opens a path ('\' or '/', any letter case) for reading; when that fails and a file system
// named "gamedir" exists, the path under that file system's prefix. Null when neither opens.
FILE* OpenMovieFile(const TCHAR* a_szPath);
// Prefix, one '\' unless the prefix is empty or already ends in '\' or '/', then the path.
// False, with an empty result, when that does not fit a_uiSize bytes.
TBOOL JoinGamedirPath(const TCHAR* a_szPrefix, const TCHAR* a_szPath, TCHAR* a_szResult, TUINT32 a_uiSize);

// Starts decoding the callbacks' file (IYUV only). The decoder owns the file from here on:
// it closes it when it stops, and at once when it does not start (then null). The decoder
// kit's reports go to the engine log as warnings.
THEORAPLAY_Decoder* StartTheoraDecode(AMovieFileCallbacks& a_rCallbacks, TUINT32 a_uiMaxFrames, THEORAPLAY_VideoFormat a_eFormat);
// What fread read from the record's file, or -1 when nothing was read and the file has an error.
int64_t MovieFileRead(THEORAPLAY_Io* a_pIo, void* a_pBuffer, int64_t a_iLength);
void MovieFileClose(THEORAPLAY_Io* a_pIo);

// The first picture of a movie being opened, and with audio its first packet.
struct AMovieStart
{
	TBOOL m_bHasAudio;
	const THEORAPLAY_VideoFrame* m_pVideo;
	const THEORAPLAY_AudioPacket* m_pAudio;
};

enum AMovieStartResult
{
	MOVIESTART_Ready,
	MOVIESTART_NoHeaders,  // the decoder stopped before the headers: not a movie, or cut inside them
	MOVIESTART_NoVideo,    // no picture stream
	MOVIESTART_NoPicture,  // the decoder stopped, or holds still, before a first picture
	MOVIESTART_NoSound,    // the same before a first sound packet, with a picture
	MOVIESTART_TimedOut,   // no start within the time limit
};

// Waits for the headers, then for the first picture (and first audio packet). Gives up, having
// taken nothing, when the movie has no video stream, when the decoder stops or holds still
// (queues nothing more until something is taken) before they came, or after a_uiTimeLimitMs,
// so that a damaged file never holds the main thread.
AMovieStartResult WaitForMovieStart(THEORAPLAY_Decoder* a_pDecoder, AMovieStart& a_rStart,
                                    TUINT32 a_uiTimeLimitMs = MOVIE_START_WAIT_MS);
// Why an open gave up, for the log.
const TCHAR* GetMovieStartFailure(AMovieStartResult a_eResult);
// Lets the decoder fill its queue: until MOVIE_MAX_BUFFERED_FRAMES are buffered or the count
// stops growing between two reads.
void PreBufferMovie(THEORAPLAY_Decoder* a_pDecoder);
// Whole milliseconds of one frame; 0 for a frame rate of 0.
TINT32 GetMovieFrameDuration(double a_dFrameRate);
// Frees pictures more than a frame duration behind the clock, taking the next in their place,
// so the picture kept is the first within one frame duration. When the decoder has no next
// picture it is asked again while it still decodes, for at most MOVIE_FRAME_WAIT_MS (on the frame
// clock, until it has one or holds still); then the late picture stays and the next call asks
// again, so the main thread never waits on a worker that waits itself (for room in a queue of
// sound nobody takes). False, with the
// picture freed and cleared, when the movie has ended.
TBOOL AdvanceMovieFrames(THEORAPLAY_Decoder* a_pDecoder, const THEORAPLAY_VideoFrame*& a_rpFrame, TUINT32 a_uiClock,
                         TINT32 a_iFrameDuration);
// Takes and frees every queued audio packet.
void DiscardMovieAudio(THEORAPLAY_Decoder* a_pDecoder);
