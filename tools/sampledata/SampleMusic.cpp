#include "tools/sampledata/SampleMusic.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <vorbis/vorbisenc.h>

#include "tools/sampledata/SampleSoundProject.h"

namespace SampleData {

namespace {

// The selectable tracks in table order, then the boss track.
constexpr const char* s_aszSampleMusicTracks[] = {
    "M05_lounge", "M01_Funk1", "M02_Funk2", "M10_HipHop", "M11_Disco",      "M07_DubSka", "M04_Funk4",
    "M03_Funk3",  "M06_Orleans", "M08_Cuban", "M12_Boss_Remix", "M09_Samba", "M12_Boss",
};

// Stem i plays its base tone times i + 1; the pieces differ in their base.
constexpr float SAMPLE_MUSIC_BASE_HZ = 110.0f;
constexpr float SAMPLE_MUSIC_QUALITY = 0.0f;
constexpr int SAMPLE_MUSIC_CHUNK = 1024;

uint32_t SampleMusicHash(const std::string& a_strName)
{
	uint32_t uiHash = 2166136261u;
	for (unsigned char c : a_strName) uiHash = (uiHash ^ c) * 16777619u;
	return uiHash;
}

void AppendSampleMusicPage(std::vector<uint8_t>& a_rOut, const ogg_page& a_rPage)
{
	a_rOut.insert(a_rOut.end(), a_rPage.header, a_rPage.header + a_rPage.header_len);
	a_rOut.insert(a_rOut.end(), a_rPage.body, a_rPage.body + a_rPage.body_len);
}

void DrainSampleMusic(vorbis_dsp_state& a_rDsp, vorbis_block& a_rBlock, ogg_stream_state& a_rStream, std::vector<uint8_t>& a_rOut)
{
	ogg_packet oPacket;
	ogg_page oPage;
	while (vorbis_analysis_blockout(&a_rDsp, &a_rBlock) == 1) {
		vorbis_analysis(&a_rBlock, nullptr);
		vorbis_bitrate_addblock(&a_rBlock);
		while (vorbis_bitrate_flushpacket(&a_rDsp, &oPacket) == 1) {
			ogg_stream_packetin(&a_rStream, &oPacket);
			while (ogg_stream_pageout(&a_rStream, &oPage) != 0) AppendSampleMusicPage(a_rOut, oPage);
		}
	}
}

} // namespace

std::vector<std::string> MusicNames()
{
	std::vector<std::string> vecNames = {"FrontEnd", "calm", "default"};
	vecNames.insert(vecNames.end(), std::begin(s_aszSampleMusicTracks), std::end(s_aszSampleMusicTracks));
	return vecNames;
}

VarenFormats::MusicDataSpec MusicDataFor(const std::string& a_strName)
{
	VarenFormats::MusicDataSpec oSpec = VarenFormats::MakeBasicMusicDataSpec(MUSIC_STEMS, MUSIC_LENGTH_MS, MUSIC_BEAT_MS);
	oSpec.m_strStream = "Music/" + a_strName + ".ogg";
	// The music's effects are the sound project's GUI events; nothing more to load.
	oSpec.m_strSFXGroup.clear();
	oSpec.m_strSFXPrefix.clear();
	oSpec.m_vecLoadGroups.clear();
	oSpec.m_vecStrings = {"SFX/GUI", "gui_00", "gui_01"};
	// The snapshots play asks for by name besides the basic ones: the multiplayer games' music
	// (every stem at full level), the hero's electrocution, a grass bomb's sequence and a
	// full-screen help page (low). The music looks snapshots up in the order of their first letters.
	const size_t uiStems = size_t(MUSIC_STEMS);
	oSpec.m_vecSnapshots.push_back({"rainbow", 0.5f, 1.0f, 1.0f, 0, std::vector<float>(uiStems, 1.0f)});
	oSpec.m_vecSnapshots.push_back({"electrocution", 0.1f, 0.5f, 1.0f, 0, std::vector<float>(uiStems, 0.4f)});
	oSpec.m_vecSnapshots.push_back({"grassbomb", 0.25f, 1.0f, 1.0f, 0, std::vector<float>(uiStems, 0.8f)});
	oSpec.m_vecSnapshots.push_back({"instruction", 0.5f, 0.5f, 1.0f, 0, std::vector<float>(uiStems, 0.3f)});
	// The boss fight's mix: one for each of its rounds and one after the last.
	for (const char* szBoss : {"bosslevel1", "bosslevel2", "bosslevel3", "bosslevel4", "bosslevelfinal"})
		oSpec.m_vecSnapshots.push_back({szBoss, 0.5f, 1.0f, 1.0f, 0, std::vector<float>(uiStems, 0.9f)});
	std::stable_sort(oSpec.m_vecSnapshots.begin(), oSpec.m_vecSnapshots.end(),
	                 [](const auto& a_rA, const auto& a_rB) { return a_rA.m_strName[0] < a_rB.m_strName[0]; });
	return oSpec;
}

std::vector<uint8_t> MusicStream(const std::string& a_strName)
{
	std::vector<uint8_t> vecOut;
	vorbis_info oInfo;
	vorbis_info_init(&oInfo);
	if (vorbis_encode_init_vbr(&oInfo, MUSIC_STEMS, long(MUSIC_RATE), SAMPLE_MUSIC_QUALITY) != 0) {
		vorbis_info_clear(&oInfo);
		return vecOut;
	}
	vorbis_comment oComment;
	vorbis_comment_init(&oComment);
	vorbis_dsp_state oDsp;
	vorbis_analysis_init(&oDsp, &oInfo);
	vorbis_block oBlock;
	vorbis_block_init(&oDsp, &oBlock);
	ogg_stream_state oStream;
	const uint32_t uiHash = SampleMusicHash(a_strName);
	// The serial follows the name: the same piece gives the same bytes.
	ogg_stream_init(&oStream, int(uiHash & 0x7FFFFFFF));

	ogg_packet oHeader, oCommentHeader, oCodeHeader;
	vorbis_analysis_headerout(&oDsp, &oComment, &oHeader, &oCommentHeader, &oCodeHeader);
	ogg_stream_packetin(&oStream, &oHeader);
	ogg_stream_packetin(&oStream, &oCommentHeader);
	ogg_stream_packetin(&oStream, &oCodeHeader);
	ogg_page oPage;
	while (ogg_stream_flush(&oStream, &oPage) != 0) AppendSampleMusicPage(vecOut, oPage);

	const float fBase = SAMPLE_MUSIC_BASE_HZ * (1.0f + float(uiHash % 8) / 8.0f);
	const int iFrames = int(uint64_t(MUSIC_RATE) * MUSIC_LENGTH_MS / 1000);
	for (int iFirst = 0; iFirst < iFrames; iFirst += SAMPLE_MUSIC_CHUNK) {
		const int iCount = std::min(SAMPLE_MUSIC_CHUNK, iFrames - iFirst);
		float** ppBuffer = vorbis_analysis_buffer(&oDsp, iCount);
		for (int c = 0; c < MUSIC_STEMS; ++c) {
			const double dStep = 2.0 * std::numbers::pi * fBase * float(c + 1) / double(MUSIC_RATE);
			for (int f = 0; f < iCount; ++f)
				ppBuffer[c][f] = SAMPLE_MUSIC_STEM_LEVEL * float(std::sin(dStep * double(iFirst + f)));
		}
		vorbis_analysis_wrote(&oDsp, iCount);
		DrainSampleMusic(oDsp, oBlock, oStream, vecOut);
	}
	vorbis_analysis_wrote(&oDsp, 0);
	DrainSampleMusic(oDsp, oBlock, oStream, vecOut);
	while (ogg_stream_flush(&oStream, &oPage) != 0) AppendSampleMusicPage(vecOut, oPage);

	ogg_stream_clear(&oStream);
	vorbis_block_clear(&oBlock);
	vorbis_dsp_clear(&oDsp);
	vorbis_comment_clear(&oComment);
	vorbis_info_clear(&oInfo);
	return vecOut;
}

std::vector<File> MusicFiles()
{
	std::vector<File> vecFiles;
	for (const std::string& strName : MusicNames()) {
		const VarenFormats::MusicDataSpec oSpec = MusicDataFor(strName);
		vecFiles.push_back({MUSIC_DATA_FOLDER + strName + ".vrb", VarenFormats::MakeMusicDataFile(oSpec)});
		vecFiles.push_back({MUSIC_STREAM_FOLDER + oSpec.m_strStream, MusicStream(strName)});
	}
	return vecFiles;
}

} // namespace SampleData
