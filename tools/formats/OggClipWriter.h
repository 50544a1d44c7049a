#pragma once
// Writes small Ogg movie clips for tests and sample data: one Theora stream (4:2:0, a solid
// colour, optionally with the frame number drawn in) and optionally one Vorbis stream (a sine
// tone), pages interleaved by time. The output is the same for the same spec on every run.
// Helpers make the broken variants: cut in the middle of a page, noise, two clips chained.
//
// The frame number is drawn as eight blocks across the top quarter of the picture, most
// significant bit on the left: white (Y 235) for a set bit, black (Y 16) for a clear one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace VarenFormats {

struct OggClipSpec
{
	bool m_bVideo = true;
	uint32_t m_uiWidth = 64;
	uint32_t m_uiHeight = 48;
	uint32_t m_uiFrames = 10;
	uint32_t m_uiFps = 10;
	uint32_t m_uiColourRGB = 0x3060A0; // 0xRRGGBB, studio-range BT.601 in the stream
	bool m_bDrawFrameNumber = true;
	bool m_bFullChroma = false; // 4:4:4 pixels instead of 4:2:0
	bool m_bMovingWaves = false; // drifting luma waves in place of the flat luma

	float m_fToneSeconds = 0.0f; // 0: no audio stream
	float m_fToneHz = 440.0f;
	int m_iSampleRate = 44100;
	int m_iChannels = 1;

	uint32_t m_uiSerial = 0x4D560001; // the video stream's serial; audio uses the next one
};

std::vector<uint8_t> WriteOggClip(const OggClipSpec& a_rSpec);

// Two clips back to back as one chained file; the second gets serials of its own.
std::vector<uint8_t> WriteChainedOggClip(const OggClipSpec& a_rFirst, OggClipSpec a_oSecond);

// The clip up to the middle of its page a_uiPage (counted from 0; the last page when past it).
// Pages 0 to 3 of a clip with audio are headers, 0 to 2 of one without.
std::vector<uint8_t> TruncateOggClip(const std::vector<uint8_t>& a_rClip, size_t a_uiPage);

// Offsets of the pages of an Ogg image, by their capture patterns.
std::vector<size_t> FindOggPages(const std::vector<uint8_t>& a_rClip);

// The clip without its page a_uiPage (counted from 0); the same clip when past the last.
std::vector<uint8_t> DropOggPage(const std::vector<uint8_t>& a_rClip, size_t a_uiPage);

// The clip without the data pages of the stream a_uiSerial: its headers stay (pages whose
// granule position is 0), so the stream is announced but brings nothing.
std::vector<uint8_t> DropOggStreamData(const std::vector<uint8_t>& a_rClip, uint32_t a_uiSerial);

// a_uiSize bytes of noise from a fixed generator.
std::vector<uint8_t> MakeGarbageClip(size_t a_uiSize, uint32_t a_uiSeed);

// The frame number drawn in a decoded luma plane, or -1 when the picture is too small.
int ReadOggClipFrameNumber(const uint8_t* a_pLuma, uint32_t a_uiWidth, uint32_t a_uiHeight);

// The studio-range Y, U, V of a colour as the writer stores it.
void OggClipColourToYUV(uint32_t a_uiColourRGB, uint8_t& a_rY, uint8_t& a_rU, uint8_t& a_rV);

bool SaveOggClip(const std::string& a_strPath, const std::vector<uint8_t>& a_rClip);

} // namespace VarenFormats
