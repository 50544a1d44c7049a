#pragma once
// The movie decoder kit: Ogg files with one Theora video stream and at most one Vorbis audio
// stream, decoded on one worker thread per open movie into a queue of video frames (planar
// 4:2:0, IYUV order) and a queue of audio packets (interleaved float). Every operation returns
// at once; none waits for the worker. At most THEORAPLAY_MAX_DECODERS movies are open at once.
// Not offered: seeking, a second audio stream, pixel formats other than 4:2:0.
// See docs/movie.md.

#include <cstdint>

// The source of a movie. The decoder reads through `read` on its worker thread and calls
// `close` once, from THEORAPLAY_stopDecode (or from a failed THEORAPLAY_startDecode). The
// stream-length and seek callbacks are not used; the record may be larger than this (a
// caller's own fields after these), as the decoder only hands back the pointer it was given.
struct THEORAPLAY_Io
{
	// Up to `buflen` bytes into `buf`: the count read, 0 at the end, -1 on an error.
	int64_t (*read)(THEORAPLAY_Io* io, void* buf, int64_t buflen);
	int64_t (*streamlen)(THEORAPLAY_Io* io);
	int (*seek)(THEORAPLAY_Io* io, int64_t absolute_offset);
	void (*close)(THEORAPLAY_Io* io);
	void* userdata;
};

// Output pixel layouts. Only IYUV: the Y plane (width × height bytes), then the U plane and the
// V plane ((width/2) × (height/2) bytes each), rows packed without padding.
enum THEORAPLAY_VideoFormat : int
{
	THEORAPLAY_VIDFMT_IYUV = 1,
};

constexpr unsigned int THEORAPLAY_MAX_DECODERS = 3;

// A decoded picture, cropped to the stream's picture region and then to an even width and
// height, so both chroma planes are exact halves. Owned by the caller once taken.
struct THEORAPLAY_VideoFrame
{
	uint32_t seqid;       // 0, 1, 2 ... over the whole file
	uint32_t playms;      // presentation time in milliseconds from the start of the file
	double fps;           // 0 when the stream gives no frame rate
	uint32_t width;
	uint32_t height;
	THEORAPLAY_VideoFormat format;
	uint8_t* pixels;      // Y, then U, then V
	THEORAPLAY_VideoFrame* next; // the decoder's queue link; null once taken
};

// Decoded sound: `frames` sample frames of `channels` interleaved floats.
struct THEORAPLAY_AudioPacket
{
	uint32_t seqid;
	uint32_t playms;      // time of the first sample frame in milliseconds
	int channels;
	int freq;
	int frames;
	float* samples;
	THEORAPLAY_AudioPacket* next;
};

struct THEORAPLAY_Decoder;

// Starts a worker on the I/O record, keeping at most `maxframes` (1 or more) decoded frames
// queued. Null, after closing the record, when the format is not IYUV, `maxframes` is 0, the
// record has no read callback, or THEORAPLAY_MAX_DECODERS movies are already open.
THEORAPLAY_Decoder* THEORAPLAY_startDecode(THEORAPLAY_Io* io, unsigned int maxframes, THEORAPLAY_VideoFormat vidfmt);
// Joins the worker, frees what is queued, closes the I/O record and frees the decoder.
// Null does nothing.
void THEORAPLAY_stopDecode(THEORAPLAY_Decoder* decoder);

// True once the stream headers have been read (then has-video and has-audio answer).
bool THEORAPLAY_isInitialized(THEORAPLAY_Decoder* decoder);
// True while the worker still decodes or a frame or packet is queued. The end of the file, a
// read error or malformed data ends the worker.
bool THEORAPLAY_isDecoding(THEORAPLAY_Decoder* decoder);
// True when the worker queues nothing more until the caller takes a frame or packet: it has
// ended, or it waits for room in a full queue with nothing left to read ahead. A take clears
// it until the worker finds itself held again.
bool THEORAPLAY_isStalled(THEORAPLAY_Decoder* decoder);
// A Theora stream with 4:2:0 pixels; other pixel formats answer false.
bool THEORAPLAY_hasVideoStream(THEORAPLAY_Decoder* decoder);
bool THEORAPLAY_hasAudioStream(THEORAPLAY_Decoder* decoder);
// Count of queued video frames.
unsigned int THEORAPLAY_availableVideo(THEORAPLAY_Decoder* decoder);

// The oldest queued frame or packet, removed from its queue; null when none is ready.
const THEORAPLAY_VideoFrame* THEORAPLAY_getVideo(THEORAPLAY_Decoder* decoder);
const THEORAPLAY_AudioPacket* THEORAPLAY_getAudio(THEORAPLAY_Decoder* decoder);
// Null does nothing.
void THEORAPLAY_freeVideo(const THEORAPLAY_VideoFrame* frame);
void THEORAPLAY_freeAudio(const THEORAPLAY_AudioPacket* packet);

// Receives each report of the kit (a warning: one line, ending in a newline), on whichever
// thread made it. Without a callback the kit reports nothing.
typedef void (*THEORAPLAY_LogCallback)(const char* message);
// Installs the callback for every report from now on (null for none); returns the previous one.
THEORAPLAY_LogCallback THEORAPLAY_setLogCallback(THEORAPLAY_LogCallback callback);
