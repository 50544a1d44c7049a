/*
 * Checks how the sound kit turns bytes into playable sounds: which WAV and Ogg Vorbis data it
 * decodes and to what values, which damaged data it refuses, and where its reads and memory come
 * from. Decoded sounds are rendered for some milliseconds so that output samples can be compared.
 * The file tests install four callbacks that serve named byte arrays from one shared record,
 * reached through a static pointer that must be set before the first open and stay valid while the
 * kit may still call. The memory and version tests create their own system, since a memory block
 * is refused once a system exists.
 */
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <vorbis/vorbisenc.h>

#include "tests/platform/sound/SoundKitTestSupport.h"

using namespace SoundKitTest;

namespace {

class KitDecodeTest : public NullOutputTest
{
protected:
	// Plays a_pSound once from the start and returns the first a_iFrames stereo frames.
	std::vector<float> Render(FMOD::Sound* a_pSound, unsigned int a_uiMs)
	{
		std::vector<float> vecCapture;
		// Taking the capture before playing drops output left from earlier rendering, so index 0
		// of the second take is the sound's first left sample and index 1 its first right one.
		m_pSystem->takeCapture(&vecCapture);
		FMOD::Channel oChannel;
		EXPECT_EQ(FMOD_OK, m_pSystem->playSound(FMOD_CHANNEL_FREE, a_pSound, false, &oChannel));
		m_pSystem->advance(a_uiMs);
		m_pSystem->takeCapture(&vecCapture);
		oChannel.stop();
		return vecCapture;
	}
};

// Stereo Ogg Vorbis of a 440 Hz sine at amplitude 0.5, encoded here.
std::vector<uint8_t> KitDecodeEncodeOgg(int a_iChannels, int a_iRate, int a_iFrames)
{
	// The encoder states build on each other: the analysis state needs the configured info, and
	// the block needs the analysis state. They are cleared in the opposite order at the end.
	vorbis_info oInfo;
	vorbis_info_init(&oInfo);
	vorbis_encode_init_vbr(&oInfo, a_iChannels, a_iRate, 0.5f);
	vorbis_comment oComment;
	vorbis_comment_init(&oComment);
	vorbis_dsp_state oDsp;
	vorbis_analysis_init(&oDsp, &oInfo);
	vorbis_block oBlock;
	vorbis_block_init(&oDsp, &oBlock);
	ogg_stream_state oStream;
	// The serial number just identifies the logical stream; with a single stream any value does.
	ogg_stream_init(&oStream, 7);
	std::vector<uint8_t> vecOut;
	ogg_page oPage;
	auto Append = [&](const ogg_page& rPage) {
		vecOut.insert(vecOut.end(), rPage.header, rPage.header + rPage.header_len);
		vecOut.insert(vecOut.end(), rPage.body, rPage.body + rPage.body_len);
	};
	// Vorbis wants its three header packets ahead of the audio. Flushing, rather than waiting for
	// full pages, ends the header pages here so that audio begins on a fresh page.
	ogg_packet aHeaders[3];
	vorbis_analysis_headerout(&oDsp, &oComment, &aHeaders[0], &aHeaders[1], &aHeaders[2]);
	for (ogg_packet& rPacket : aHeaders) ogg_stream_packetin(&oStream, &rPacket);
	while (ogg_stream_flush(&oStream, &oPage) != 0) Append(oPage);
	int iDone = 0;
	bool bEnd = false;
	// The loop runs past the last input block and ends when the page marked end-of-stream has been
	// appended. For 22050 frames that is 21 blocks of 1024, one of 546, then a pass with nothing
	// left.
	while (!bEnd)
	{
		const int iBlock = std::min(1024, a_iFrames - iDone);
		if (iBlock > 0)
		{
			float** ppBuffer = vorbis_analysis_buffer(&oDsp, iBlock);
			for (int f = 0; f < iBlock; ++f)
				for (int c = 0; c < a_iChannels; ++c) ppBuffer[c][f] = 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * (iDone + f) / a_iRate);
			iDone += iBlock;
		}
		// Writing 0 frames tells the encoder that the input is over. Without it the final packet
		// would not carry the end mark and bEnd would stay false.
		vorbis_analysis_wrote(&oDsp, iBlock > 0 ? iBlock : 0);
		while (vorbis_analysis_blockout(&oDsp, &oBlock) == 1)
		{
			// The packet argument is null because packets are collected from the bitrate manager
			// below instead.
			vorbis_analysis(&oBlock, nullptr);
			vorbis_bitrate_addblock(&oBlock);
			ogg_packet oPacket;
			while (vorbis_bitrate_flushpacket(&oDsp, &oPacket) != 0)
			{
				ogg_stream_packetin(&oStream, &oPacket);
				while (ogg_stream_pageout(&oStream, &oPage) != 0)
				{
					Append(oPage);
					if (ogg_page_eos(&oPage)) bEnd = true;
				}
			}
		}
	}
	ogg_stream_clear(&oStream);
	vorbis_block_clear(&oBlock);
	vorbis_dsp_clear(&oDsp);
	vorbis_comment_clear(&oComment);
	vorbis_info_clear(&oInfo);
	return vecOut;
}

// One WAV encoding of two samples with the floats it should decode to. The tag is the WAV format
// code, 1 for integer PCM and 3 for IEEE float.
struct KitDecodeWavCase
{
	const char* m_szName;
	uint16_t m_uiTag;
	uint16_t m_uiBits;
	std::vector<uint8_t> m_vecData; // two mono samples
	float m_afExpected[2];
};

// Integer samples are little-endian and divided by half their range: 0x4000 / 32768 = 0.5 and
// 0xC000 is -16384, giving -0.5. The 8-bit format is unsigned around 128, so 192 gives (192 - 128)
// / 128 = 0.5. The float bytes spell 0x3E800000, which is 0.25.
const KitDecodeWavCase kKitDecodeWavCases[] = {
	{"8-bit", 1, 8, {192, 64}, {0.5f, -0.5f}},
	{"16-bit", 1, 16, {0x00, 0x40, 0x00, 0xC0}, {0.5f, -0.5f}},
	{"24-bit", 1, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}, {0.5f, -0.5f}},
	{"32-bit", 1, 32, {0, 0, 0, 0x40, 0, 0, 0, 0xC0}, {0.5f, -0.5f}},
	{"float", 3, 32, {0, 0, 0x80, 0x3E, 0, 0, 0x80, 0xBE}, {0.25f, -0.25f}},
};

} // namespace

TEST_F(KitDecodeTest, WavSampleFormats)
{
	for (const KitDecodeWavCase& rCase : kKitDecodeWavCases)
	{
		SCOPED_TRACE(rCase.m_szName);
		// Starting from an error value means the assertion passes only if the load really reported
		// success.
		FMOD_RESULT eResult = FMOD_ERR_MEMORY;
		FMOD::Sound* pSound = SoundFromMemory(m_pSystem, MakeWav(rCase.m_uiTag, 1, 48000, rCase.m_uiBits, rCase.m_vecData), FMOD_DEFAULT, &eResult);
		ASSERT_EQ(FMOD_OK, eResult);
		unsigned int uiFrames = 0;
		pSound->getLength(&uiFrames, FMOD_TIMEUNIT_PCM);
		EXPECT_EQ(2u, uiFrames);
		// One millisecond is 48 output frames, of which the sound fills two. Index 4 is the left
		// side of the third frame, past the end, so it must be exactly silent.
		const std::vector<float> vecOut = Render(pSound, 1);
		// Mono plays at full level on both sides.
		EXPECT_NEAR(rCase.m_afExpected[0], vecOut[0], 1e-6f);
		EXPECT_NEAR(rCase.m_afExpected[0], vecOut[1], 1e-6f);
		EXPECT_NEAR(rCase.m_afExpected[1], vecOut[2], 1e-6f);
		EXPECT_EQ(0.0f, vecOut[4]);
		pSound->release();
	}
}

// A 44.1 kHz stereo Ogg Vorbis sine decodes to its length and level, as a sample and a stream.
TEST_F(KitDecodeTest, OggVorbisSampleAndStream)
{
	// 22050 frames at 44100 Hz last half a second, hence the 500 ms expected below.
	const std::vector<uint8_t> vecOgg = KitDecodeEncodeOgg(2, 44100, 22050);
	for (FMOD_MODE uiMode : {FMOD_DEFAULT, FMOD_CREATESTREAM})
	{
		SCOPED_TRACE(uiMode);
		FMOD_RESULT eResult = FMOD_ERR_MEMORY;
		FMOD::Sound* pSound = SoundFromMemory(m_pSystem, vecOgg, uiMode, &eResult);
		ASSERT_EQ(FMOD_OK, eResult);
		unsigned int uiMs = 0;
		pSound->getLength(&uiMs, FMOD_TIMEUNIT_MS);
		EXPECT_EQ(500u, uiMs);
		int iChannels = 0, iRate = 0;
		pSound->getFormat(&iChannels, &iRate);
		EXPECT_EQ(2, iChannels);
		EXPECT_EQ(44100, iRate);
		// Rendering 400 of the 500 ms stays inside the tone. The peak gets a wide tolerance
		// because Vorbis is lossy and the rate is converted for the mix.
		const std::vector<float> vecOut = Render(pSound, 400);
		float fPeak = 0.0f;
		for (float f : vecOut) fPeak = std::max(fPeak, std::fabs(f));
		EXPECT_NEAR(0.5f, fPeak, 0.05f);
		pSound->release();
	}
}

namespace {

// Overwrites bytes in its own copy, leaving the caller's data and the total length unchanged. The
// patch has to fit between a_uiAt and the end, as nothing is grown.
std::vector<uint8_t> KitDecodeWith(std::vector<uint8_t> a_vecBytes, size_t a_uiAt, std::vector<uint8_t> a_vecPatch)
{
	std::copy(a_vecPatch.begin(), a_vecPatch.end(), a_vecBytes.begin() + a_uiAt);
	return a_vecBytes;
}

} // namespace

// Malformed bytes are refused with a result code, and nothing is read past them.
TEST_F(KitDecodeTest, MalformedDataRefused)
{
	const std::vector<uint8_t> vecWav = MakeWav16(1, 48000, std::vector<int16_t>(64, 5));
	const std::vector<uint8_t> vecOgg = KitDecodeEncodeOgg(1, 48000, 4800);
	struct KitDecodeBadCase
	{
		const char* m_szName;
		std::vector<uint8_t> m_vecBytes;
		FMOD_RESULT m_eExpected;
	};
	// The WAV offsets follow the plain 44-byte header: format chunk id at 12, its size at 16, tag
	// at 20, channels at 22, rate at 24, bits at 34 and data size at 40. Cutting at 30 therefore
	// leaves 10 of the 16 format bytes. An oversized data chunk is expected to give an end-of-file
	// result, unlike the other cases.
	const KitDecodeBadCase aCases[] = {
		{"not audio", {'A', 'B', 'C', 'D', 'E'}, FMOD_ERR_INVALID_PARAM},
		{"bare RIFF", {'R', 'I', 'F', 'F'}, FMOD_ERR_INVALID_PARAM},
		{"no chunks", std::vector<uint8_t>(vecWav.begin(), vecWav.begin() + 12), FMOD_ERR_INVALID_PARAM},
		{"format cut short", std::vector<uint8_t>(vecWav.begin(), vecWav.begin() + 30), FMOD_ERR_INVALID_PARAM},
		{"format size 8", KitDecodeWith(vecWav, 16, {8, 0, 0, 0}), FMOD_ERR_INVALID_PARAM},
		{"no channels", KitDecodeWith(vecWav, 22, {0, 0}), FMOD_ERR_INVALID_PARAM},
		{"nine channels", KitDecodeWith(vecWav, 22, {9, 0}), FMOD_ERR_INVALID_PARAM},
		{"rate zero", KitDecodeWith(vecWav, 24, {0, 0, 0, 0}), FMOD_ERR_INVALID_PARAM},
		{"12 bits", KitDecodeWith(vecWav, 34, {12, 0}), FMOD_ERR_INVALID_PARAM},
		{"compressed tag", KitDecodeWith(vecWav, 20, {2, 0}), FMOD_ERR_INVALID_PARAM},
		{"format chunk huge", KitDecodeWith(vecWav, 16, {0xFF, 0xFF, 0xFF, 0xFF}), FMOD_ERR_INVALID_PARAM},
		{"data past the end", KitDecodeWith(vecWav, 40, {0xFF, 0xFF, 0xFF, 0x7F}), FMOD_ERR_FILE_EOF},
		{"data before format", KitDecodeWith(vecWav, 12, {'d', 'a', 't', 'a'}), FMOD_ERR_INVALID_PARAM},
		{"bare OggS", {'O', 'g', 'g', 'S'}, FMOD_ERR_INVALID_PARAM},
		{"Ogg headers cut", std::vector<uint8_t>(vecOgg.begin(), vecOgg.begin() + 200), FMOD_ERR_INVALID_PARAM},
		{"Ogg garbage", KitDecodeWith(vecOgg, 4, std::vector<uint8_t>(120, 0xA5)), FMOD_ERR_INVALID_PARAM},
	};
	int iBefore = -1;
	FMOD_Memory_GetStats(&iBefore, nullptr);
	for (const KitDecodeBadCase& rCase : aCases)
	{
		SCOPED_TRACE(rCase.m_szName);
		for (FMOD_MODE uiMode : {FMOD_DEFAULT, FMOD_CREATESTREAM})
		{
			// Starts as success so that a refusal which failed to set the result would be noticed.
			FMOD_RESULT eResult = FMOD_OK;
			EXPECT_EQ(nullptr, SoundFromMemory(m_pSystem, rCase.m_vecBytes, uiMode, &eResult));
			EXPECT_EQ(rCase.m_eExpected, eResult);
		}
	}
	// Every refusal gave back what it had taken.
	int iAfter = -1;
	FMOD_Memory_GetStats(&iAfter, nullptr);
	EXPECT_EQ(iBefore, iAfter);
}

namespace {

// State shared between a test and the file callbacks: the files by name, call counters and
// switches. The two flags used across threads while an open is held are atomic. The thread id is
// taken at construction, so the object must be created on the test's own thread.
struct KitDecodeFiles
{
	std::map<std::string, std::vector<uint8_t>> m_mapFiles;
	int m_iOpens = 0;
	int m_iReads = 0;
	int m_iCloses = 0;
	bool m_bShortRead = false;
	std::atomic<bool> m_bHold {false};
	std::atomic<bool> m_bOpenedElsewhere {false};
	std::thread::id m_oTestThread = std::this_thread::get_id();
};
KitDecodeFiles* s_pKitDecodeFiles = nullptr;

// An open file: a read position over bytes that stay owned by the map, so the entry must not be
// changed or removed while a handle exists.
struct KitDecodeHandle
{
	const std::vector<uint8_t>* m_pBytes;
	size_t m_uiPos;
};

// Waits while m_bHold is set, which lets a test freeze an open halfway. The attempt is counted
// before the lookup, so a missing name raises m_iOpens although no handle is made and no close
// follows.
FMOD_RESULT KitDecodeOpen(const char* a_szName, int, unsigned int* a_puiSize, void** a_ppHandle, void**)
{
	while (s_pKitDecodeFiles->m_bHold) std::this_thread::sleep_for(std::chrono::milliseconds(1));
	if (std::this_thread::get_id() != s_pKitDecodeFiles->m_oTestThread) s_pKitDecodeFiles->m_bOpenedElsewhere = true;
	s_pKitDecodeFiles->m_iOpens++;
	auto it = s_pKitDecodeFiles->m_mapFiles.find(a_szName);
	if (it == s_pKitDecodeFiles->m_mapFiles.end()) return FMOD_ERR_FILE_NOTFOUND;
	*a_puiSize = static_cast<unsigned int>(it->second.size());
	*a_ppHandle = new KitDecodeHandle {&it->second, 0};
	return FMOD_OK;
}

FMOD_RESULT KitDecodeClose(void* a_pHandle, void*)
{
	s_pKitDecodeFiles->m_iCloses++;
	delete static_cast<KitDecodeHandle*>(a_pHandle);
	return FMOD_OK;
}

// Hands over what remains, up to the requested size, and advances by that amount. A short count is
// returned together with the end-of-file result, so the bytes delivered before the end are still
// reported.
FMOD_RESULT KitDecodeRead(void* a_pHandle, void* a_pBuffer, unsigned int a_uiSize, unsigned int* a_puiRead, void*)
{
	s_pKitDecodeFiles->m_iReads++;
	KitDecodeHandle& rHandle = *static_cast<KitDecodeHandle*>(a_pHandle);
	size_t uiCount = std::min<size_t>(a_uiSize, rHandle.m_pBytes->size() - rHandle.m_uiPos);
	// Halving simulates a file that stops early: a request for 1004 available bytes yields 502 and
	// an end-of-file result.
	if (s_pKitDecodeFiles->m_bShortRead) uiCount /= 2;
	std::memcpy(a_pBuffer, rHandle.m_pBytes->data() + rHandle.m_uiPos, uiCount);
	rHandle.m_uiPos += uiCount;
	*a_puiRead = static_cast<unsigned int>(uiCount);
	return uiCount < a_uiSize ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

FMOD_RESULT KitDecodeSeek(void* a_pHandle, unsigned int a_uiPos, void*)
{
	static_cast<KitDecodeHandle*>(a_pHandle)->m_uiPos = a_uiPos;
	return FMOD_OK;
}

} // namespace

// With callbacks installed every read goes through them; their failures come back as results.
TEST_F(KitDecodeTest, FileCallbacksCarryEveryRead)
{
	KitDecodeFiles oFiles;
	s_pKitDecodeFiles = &oFiles;
	oFiles.m_mapFiles["Data/Sound/EN/tone.wav"] = MakeWav16(1, 48000, std::vector<int16_t>(480, 100));
	ASSERT_EQ(FMOD_OK, m_pSystem->setFileSystem(KitDecodeOpen, KitDecodeClose, KitDecodeRead, KitDecodeSeek, 65536));
	FMOD::Sound* pSound = nullptr;
	ASSERT_EQ(FMOD_OK, m_pSystem->createStream("Data/Sound/EN/tone.wav", 0xC2, nullptr, &pSound));
	// The file is opened, read and closed again within createStream, so the stream holds no handle
	// afterwards.
	EXPECT_EQ(1, oFiles.m_iOpens);
	EXPECT_GE(oFiles.m_iReads, 1);
	EXPECT_EQ(1, oFiles.m_iCloses);
	char szName[256];
	pSound->getName(szName, sizeof(szName));
	EXPECT_STREQ("Data/Sound/EN/tone.wav", szName);
	// pSound still points at the stream here, so the null check that follows shows that a failed
	// create overwrites the pointer.
	EXPECT_EQ(FMOD_ERR_FILE_NOTFOUND, m_pSystem->createSound("Data/Sound/EN/none.wav", FMOD_DEFAULT, nullptr, &pSound));
	EXPECT_EQ(nullptr, pSound);
	oFiles.m_bShortRead = true;
	EXPECT_EQ(FMOD_ERR_FILE_EOF, m_pSystem->createSound("Data/Sound/EN/tone.wav", FMOD_DEFAULT, nullptr, &pSound));
	// The second close belongs to the short read, showing that a failed load still closes its
	// handle; the missing file had none to close.
	EXPECT_EQ(2, oFiles.m_iCloses);
	EXPECT_EQ(FMOD_ERR_INVALID_PARAM, m_pSystem->setFileSystem(KitDecodeOpen, nullptr, KitDecodeRead, KitDecodeSeek, 0));
	s_pKitDecodeFiles = nullptr;
}

namespace {

// Polls about once per millisecond, at most 2000 times. On a timeout it returns the loading state,
// so the caller's comparison fails instead of hanging. The result written is that of the last
// poll, which for a failed open carries the reason.
FMOD_OPENSTATE KitDecodeWaitOpen(FMOD::Sound* a_pSound, FMOD_RESULT* a_peResult)
{
	FMOD_OPENSTATE eState = FMOD_OPENSTATE_LOADING;
	for (int i = 0; i < 2000 && eState == FMOD_OPENSTATE_LOADING; ++i)
	{
		*a_peResult = a_pSound->getOpenState(&eState);
		if (eState == FMOD_OPENSTATE_LOADING) std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	return eState;
}

} // namespace

// Non-blocking opens run on the kit's worker, through the file callbacks, and report loading,
// then ready or the error; a queued open released early never runs.
TEST_F(KitDecodeTest, NonBlockingOpensOnTheWorker)
{
	KitDecodeFiles oFiles;
	s_pKitDecodeFiles = &oFiles;
	oFiles.m_mapFiles["a.wav"] = MakeWav16(1, 48000, std::vector<int16_t>(480, 100));
	oFiles.m_mapFiles["bad.wav"] = {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'J', 'U', 'N', 'K'};
	m_pSystem->setFileSystem(KitDecodeOpen, KitDecodeClose, KitDecodeRead, KitDecodeSeek, 65536);
	// Must be set before the first open. It keeps the worker stuck inside pFirst's open, so that
	// the loading state can be observed and pQueued is still waiting when it is released.
	oFiles.m_bHold = true;
	FMOD::Sound* pFirst = nullptr;
	FMOD::Sound* pQueued = nullptr;
	FMOD::Sound* pBad = nullptr;
	ASSERT_EQ(FMOD_OK, m_pSystem->createStream("a.wav", 0x100A9, nullptr, &pFirst));
	ASSERT_EQ(FMOD_OK, m_pSystem->createStream("a.wav", 0x100A9, nullptr, &pQueued));
	FMOD_OPENSTATE eState = FMOD_OPENSTATE_READY;
	EXPECT_EQ(FMOD_OK, pFirst->getOpenState(&eState));
	EXPECT_EQ(FMOD_OPENSTATE_LOADING, eState);
	FMOD::Channel oChannel;
	// A sound that is still loading cannot be played.
	EXPECT_EQ(FMOD_ERR_INVALID_PARAM, m_pSystem->playSound(FMOD_CHANNEL_FREE, pFirst, false, &oChannel));
	ASSERT_EQ(FMOD_OK, pQueued->release());
	ASSERT_EQ(FMOD_OK, m_pSystem->createSound("bad.wav", FMOD_NONBLOCKING, nullptr, &pBad));
	oFiles.m_bHold = false;

	FMOD_RESULT eResult = FMOD_ERR_MEMORY;
	EXPECT_EQ(FMOD_OPENSTATE_READY, KitDecodeWaitOpen(pFirst, &eResult));
	EXPECT_EQ(FMOD_OK, eResult);
	EXPECT_EQ(FMOD_OPENSTATE_ERROR, KitDecodeWaitOpen(pBad, &eResult));
	EXPECT_EQ(FMOD_ERR_INVALID_PARAM, eResult);
	// Three opens were requested but two ran, a.wav for pFirst and bad.wav for pBad. Both waits
	// have to come first, or the count could be read too early.
	EXPECT_EQ(2, oFiles.m_iOpens);
	EXPECT_TRUE(oFiles.m_bOpenedElsewhere);
	EXPECT_EQ(FMOD_OK, m_pSystem->playSound(FMOD_CHANNEL_FREE, pFirst, false, &oChannel));
	pFirst->getOpenState(&eState);
	EXPECT_EQ(FMOD_OPENSTATE_PLAYING, eState);
	// The system goes while oFiles still exists, because the callbacks reach it through the static
	// pointer cleared below.
	m_pSystem->release();
	m_pSystem = nullptr;
	s_pKitDecodeFiles = nullptr;
}

// Without callbacks, names resolve case-insensitively against the folders.
TEST_F(KitDecodeTest, OwnReadsResolveCase)
{
	// The process id keeps test runs going on at the same time out of each other's folder.
	const std::filesystem::path oFolder = std::filesystem::temp_directory_path() / ("kitdecode_" + std::to_string(::getpid()));
	std::filesystem::create_directories(oFolder / "Sound");
	const std::vector<uint8_t> vecWav = MakeWav16(2, 22050, std::vector<int16_t>(200, 7));
	// The stream is a temporary, so the file is flushed and closed at the end of this statement,
	// before the kit reads it.
	std::ofstream(oFolder / "Sound" / "Tone.WAV", std::ios::binary).write(reinterpret_cast<const char*>(vecWav.data()), static_cast<std::streamsize>(vecWav.size()));
	FMOD::Sound* pSound = nullptr;
	// Both the folder and the file name differ in case from what is on disk. The 200 samples are
	// stereo, which makes 100 frames.
	EXPECT_EQ(FMOD_OK, m_pSystem->createSound((oFolder / "sound" / "tone.wav").c_str(), FMOD_DEFAULT, nullptr, &pSound));
	unsigned int uiFrames = 0;
	if (pSound != nullptr) pSound->getLength(&uiFrames, FMOD_TIMEUNIT_PCM);
	EXPECT_EQ(100u, uiFrames);
	EXPECT_EQ(FMOD_ERR_FILE_NOTFOUND, m_pSystem->createSound((oFolder / "missing.wav").c_str(), FMOD_DEFAULT, nullptr, &pSound));
	std::filesystem::remove_all(oFolder);
}

// The kit carves from the given block, reports current and peak use, and refuses what does not fit.
TEST(KitMemoryTest, BlockStatsAndExhaustion)
{
	std::vector<uint8_t> vecBlock(1 << 20);
	ASSERT_EQ(FMOD_OK, FMOD_Memory_Initialize(vecBlock.data(), static_cast<int>(vecBlock.size()), nullptr, nullptr, nullptr, FMOD_MEMORY_ALL));
	FMOD::System* pSystem = nullptr;
	ASSERT_EQ(FMOD_OK, FMOD::System_Create(&pSystem));
	// Changing the memory source is refused while a system exists.
	EXPECT_EQ(FMOD_ERR_INVALID_PARAM, FMOD_Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, FMOD_MEMORY_ALL));
	pSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
	ASSERT_EQ(FMOD_OK, pSystem->init(16, FMOD_INIT_NORMAL, nullptr));
	int iCurrent = 0, iPeak = 0;
	FMOD_Memory_GetStats(&iCurrent, &iPeak);
	EXPECT_GT(iCurrent, 16 * 8 * 257 * 4);
	EXPECT_LT(iCurrent, 1 << 20);
	const int iBase = iCurrent;

	FMOD_RESULT eResult = FMOD_OK;
	// 48000 samples take 96000 bytes as 16-bit data and 192000 as floats, so loading needs at
	// least 288000 bytes at once and keeps 192000 afterwards.
	FMOD::Sound* pSound = SoundFromMemory(pSystem, MakeWav16(1, 48000, std::vector<int16_t>(48000, 1)), FMOD_DEFAULT, &eResult);
	ASSERT_EQ(FMOD_OK, eResult);
	FMOD_Memory_GetStats(&iCurrent, &iPeak);
	EXPECT_GE(iCurrent, iBase + 48000 * 4);
	pSound->release();
	FMOD_Memory_GetStats(&iCurrent, nullptr);
	EXPECT_EQ(iBase, iCurrent);
	// The sample's bytes and its decoded floats were both held at the peak.
	EXPECT_GE(iPeak, iBase + 48000 * 6);

	// Decoded to floats, 300000 samples need 1200000 bytes, more than the whole block of 1048576.
	EXPECT_EQ(nullptr, SoundFromMemory(pSystem, MakeWav16(1, 48000, std::vector<int16_t>(300000, 1)), FMOD_DEFAULT, &eResult));
	EXPECT_EQ(FMOD_ERR_MEMORY, eResult);
	pSystem->release();
	FMOD_Memory_GetStats(&iCurrent, nullptr);
	EXPECT_EQ(0, iCurrent);
	// Detaches the kit from vecBlock before the vector is destroyed; it has to follow the system's
	// release.
	ASSERT_EQ(FMOD_OK, FMOD_Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, FMOD_MEMORY_ALL));
}

TEST(KitVersionTest, ReportsTheKitVersionOrTheHooked)
{
	FMOD::System* pSystem = nullptr;
	ASSERT_EQ(FMOD_OK, FMOD::System_Create(&pSystem));
	FMOD::System* pSecond = nullptr;
	EXPECT_EQ(FMOD_ERR_INVALID_PARAM, FMOD::System_Create(&pSecond));
	unsigned int uiVersion = 0;
	pSystem->getVersion(&uiVersion);
	EXPECT_EQ(0x44447u, uiVersion);
	FMOD::Kit_SetReportedVersion(0x44446u);
	pSystem->getVersion(&uiVersion);
	EXPECT_EQ(0x44446u, uiVersion);
	// The override is set through a free function, not on this system, so it is put back to 0
	// before the test ends.
	FMOD::Kit_SetReportedVersion(0);
	EXPECT_STREQ("stale or invalid handle", FMOD_ErrorString(FMOD_ERR_INVALID_HANDLE));
	pSystem->release();
}
