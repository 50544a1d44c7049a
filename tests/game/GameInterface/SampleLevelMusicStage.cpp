#include "tests/game/GameInterface/SampleLevelMusicStage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/Buildings/APaintNeighbours.h"
#include "game/Sound/AGUIMusicController.h"
#include "game/Sound/AMusicManager.h"
#include "tools/sampledata/SampleMusic.h"

namespace SampleLevelMusic {

namespace {

constexpr const char* kSampleMusicStream = "Music/calm.ogg";
// Points the stage adds: half of the default progress maximum.
constexpr TINT kSampleMusicPoints = AMusicManager::PROGRESS_MAX_DEFAULT / 2;
// Frames the beats are watched for: more than six beats, across one loop of the stream at most.
constexpr int kSampleMusicBeatFrames = 200;

TBOOL IsSampleMusicStream(const AMusicManager& a_rMusic)
{
	const TCHAR* szStream = a_rMusic.GetMusicData().IsLoaded() ? a_rMusic.GetMusicData().GetStreamName() : TNULL;
	return szStream != TNULL && std::strcmp(szStream, kSampleMusicStream) == 0;
}

// The left speaker's level of each stem, as the manager last wrote it.
std::vector<TFLOAT> SampleMusicStemLevels(const AMusicManager& a_rMusic)
{
	std::vector<TFLOAT> vecLevels;
	if (const AMusicManager::StreamSettings* pSettings = a_rMusic.GetStreamSettings())
		for (TINT i = 0; i < pSettings->m_iNumTracks; ++i)
			vecLevels.push_back(pSettings->m_aoTracks[i].m_afSpeakerLevels[FMOD_SPEAKER_FRONT_LEFT]);
	return vecLevels;
}

struct SampleMusicBeat
{
	int m_iFrame;
	TUINT32 m_uiPosition;
};

// The beat scene the stage puts in: notes the frame of each beat.
class SampleMusicBeats : public AGUIMusicController::BeatScene
{
public:
	explicit SampleMusicBeats(AMusicManager& a_rMusic) : m_rMusic(a_rMusic) {}
	void OnMusicBeat() override { m_vecBeats.push_back({m_iFrame, m_rMusic.GetPosition()}); }

	AMusicManager& m_rMusic;
	int m_iFrame = 0;
	std::vector<SampleMusicBeat> m_vecBeats;
};

} // namespace

void CheckLoaded()
{
	AMusicManager* pMusic = AMusicManager::GetSingleton();
	ASSERT_NE(pMusic, nullptr);
	EXPECT_TRUE(IsSampleMusicStream(*pMusic)) << "the level's music data";
	EXPECT_EQ(pMusic->GetMusicData().GetNumTracks(), SampleData::MUSIC_STEMS);
	EXPECT_EQ(pMusic->GetProgressMaximum(), AMusicManager::PROGRESS_MAX_DEFAULT);
	EXPECT_EQ(pMusic->GetStream(), nullptr) << "opened when loading ends";
}

void CheckPlaying(const std::function<bool()>& a_fnFrame, TFLOAT a_fFrameTime)
{
	AMusicManager* pMusic = AMusicManager::GetSingleton();
	ASSERT_NE(pMusic, nullptr);
	ASSERT_TRUE(IsSampleMusicStream(*pMusic));
	ASSERT_NE(pMusic->GetStream(), nullptr);
	FMOD::Channel oChannel = pMusic->GetChannel();
	bool bPlaying = false;
	bool bPaused = true;
	ASSERT_EQ(oChannel.isPlaying(&bPlaying), FMOD_OK);
	ASSERT_EQ(oChannel.getPaused(&bPaused), FMOD_OK);
	EXPECT_TRUE(bPlaying);
	EXPECT_FALSE(bPaused);
	EXPECT_FALSE(pMusic->IsMusicPaused());
	EXPECT_FALSE(pMusic->IsSnapshotActive());

	// The paint road's points reach the music; the progress mix follows within a frame.
	const TINT iProgress = pMusic->GetProgress();
	ASSERT_LE(iProgress, kSampleMusicPoints) << "room for the points";
	const std::vector<TFLOAT> vecBefore = SampleMusicStemLevels(*pMusic);
	ASSERT_EQ(vecBefore.size(), size_t(SampleData::MUSIC_STEMS));
	APaintNeighbours::Get().AddPoints(0, kSampleMusicPoints, -1);
	EXPECT_EQ(pMusic->GetProgress(), iProgress + kSampleMusicPoints);
	ASSERT_TRUE(a_fnFrame());
	const std::vector<TFLOAT> vecAfter = SampleMusicStemLevels(*pMusic);
	ASSERT_EQ(vecAfter.size(), vecBefore.size());
	const TFLOAT fShare = TFLOAT(iProgress + kSampleMusicPoints) / TFLOAT(AMusicManager::PROGRESS_MAX_DEFAULT);
	EXPECT_FLOAT_EQ(vecAfter[0], 1.0f) << "the first stem plays from the start";
	for (size_t i = 1; i < vecAfter.size(); ++i) {
		EXPECT_GT(vecAfter[i], vecBefore[i]) << "stem " << i;
		EXPECT_NEAR(vecAfter[i], fShare, 1e-4f) << "stem " << i;
	}

	// Beats through the controller's beat hook: the frame of each, with the stream position there.
	AGUIMusicController* pController = pMusic->GetGUIMusicController();
	ASSERT_NE(pController, nullptr);
	SampleMusicBeats oBeats(*pMusic);
	AGUIMusicController::BeatScene* pPrevious = pController->GetBeatScene();
	pController->SetBeatScene(&oBeats);
	for (; oBeats.m_iFrame < kSampleMusicBeatFrames; ++oBeats.m_iFrame) {
		if (!a_fnFrame()) break;
	}
	pController->SetBeatScene(pPrevious);
	ASSERT_EQ(oBeats.m_iFrame, kSampleMusicBeatFrames) << "the game stopped";
	const std::vector<SampleMusicBeat>& vecBeats = oBeats.m_vecBeats;
	const TFLOAT fFrameMs = a_fFrameTime * 1000.0f;
	ASSERT_GE(vecBeats.size(), 4u);
	int iSpans = 0;
	for (size_t i = 1; i < vecBeats.size(); ++i) {
		// A span across the stream's loop is left out.
		if (vecBeats[i].m_uiPosition < vecBeats[i - 1].m_uiPosition) continue;
		const TFLOAT fApart = TFLOAT(vecBeats[i].m_iFrame - vecBeats[i - 1].m_iFrame) * fFrameMs;
		EXPECT_NEAR(fApart, TFLOAT(SampleData::MUSIC_BEAT_MS), fFrameMs) << "beat " << i;
		++iSpans;
	}
	EXPECT_GE(iSpans, 3);
}

void CheckUnloaded()
{
	AMusicManager* pMusic = AMusicManager::GetSingleton();
	ASSERT_NE(pMusic, nullptr);
	EXPECT_FALSE(IsSampleMusicStream(*pMusic));
	EXPECT_EQ(pMusic->GetProgressMaximum(), AMusicManager::PROGRESS_MAX_DEFAULT);
	if (pMusic->GetStream() == nullptr) return;
	// The front end's own music may follow; never the level's.
	EXPECT_STRNE(pMusic->GetMusicData().GetStreamName(), kSampleMusicStream);
}

} // namespace SampleLevelMusic
