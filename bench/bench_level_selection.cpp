// The level selection in the program: the application boots headless on the sample data set
// (written by makesampledata into a temporary working folder), its renderer drawing at
// 1280 x 720 on the CPU's GL driver, and runs through the legal screen and the intro clips to
// the front end, where the level selection is entered from the menu in front, level 0 chosen
// and its music panel opened, as the player's presses do.
//
// BM_MusicPanelFrame: one whole frame of the program on the open music panel (the UI tick, the
// backdrop movie's upload, the four cursor trails, the track preview's stream, the sound kit's
// mix, the renderer's frame), against the 16.7 ms frame budget ("budget" is the median frame's
// share of it).
//
// BM_TrackPressToPlay: the time from the press on the track field (the state's fade, the hand-over
// to the level road, every load stage, the continue prompt answered at once) to the end of the
// in-game state's first frame, against the same level entered by LoadLevelByName directly from
// the front end, in the same run ("ratio" is press over direct). One direct entry before timing
// compiles the level's shader programs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/BenchGameRoads.h"
#include "bench/BenchSampleGame.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/GameInterface/AInGameState.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "game/XUI/FrontEnd/APlomLevelSelection.h"

namespace {

// The legal screen, the three clips and the streamed carousel take a few hundred frames.
constexpr int kLevelSelectionMaxFrames = 3000;
constexpr int kLevelSelectionTimedFrames = 180;
// Level 0 of the level table, the one the level selection's first button loads.
const TCHAR* const kLevelSelectionLevel = "LastResort";

// The game taken from the front end into the level selection and into play.
class LevelSelectionGame : public BenchSampleGame::FrontEndGame
{
public:
	LevelSelectionGame() : FrontEndGame(kLevelSelectionMaxFrames) {}

	// Frames until the in-game state has run its first frame, the continue prompt answered as it
	// shows.
	bool PlayFirstFrame()
	{
		if (!FramesUntil([this] {
			    if (ALoadLevelState* pLoad = Varen::TObject::DynamicCast<ALoadLevelState>(Current()))
				    if (pLoad->GetState() == ALoadLevelState::STATE_WaitForOK) pLoad->Continue();
			    return Varen::TObject::DynamicCast<AInGameState>(Current()) != TNULL;
		    }))
			return false;
		return Frame();
	}

	// Back to the front end's level selection, as the game goes there after a level.
	bool Leave()
	{
		AGameStateServices::Get().GoTo(AGameStateServices::ROUTE_FrontEndLevelSelection);
		return ReachFrontEnd();
	}

	// The level entered by name from the front end, to its first frame of play.
	bool EnterDirectly()
	{
		if (!ReachFrontEnd()) return false;
		AGameStateServices::Get().LoadLevelByName(kLevelSelectionLevel, u"Last Resort");
		return PlayFirstFrame();
	}
};

void BM_MusicPanelFrame(benchmark::State& a_rState)
{
	BenchSampleGame::QuietLog oLog;
	LevelSelectionGame oGame;
	if (!oGame.IsBooted() || oGame.OpenMusicPanel() == TNULL) {
		a_rState.SkipWithError("the music panel was not reached");
		return;
	}
	std::vector<double> vecFrames;
	for (auto _ : a_rState) {
		const auto oStart = std::chrono::steady_clock::now();
		oGame.Frame();
		vecFrames.push_back(BenchSampleGame::Milliseconds(std::chrono::steady_clock::now() - oStart));
	}
	std::nth_element(vecFrames.begin(), vecFrames.begin() + vecFrames.size() / 2, vecFrames.end());
	const double fFrame = vecFrames[vecFrames.size() / 2];
	a_rState.counters["frame_ms"] = fFrame;
	a_rState.counters["budget"] = fFrame / BenchSampleGame::BUDGET_MS;
	a_rState.counters["errors"] = BenchSampleGame::QuietLog::Errors();
}
BENCHMARK(BM_MusicPanelFrame)->Unit(benchmark::kMillisecond)->Iterations(kLevelSelectionTimedFrames);

void BM_TrackPressToPlay(benchmark::State& a_rState)
{
	BenchSampleGame::QuietLog oLog;
	LevelSelectionGame oGame;
	if (!oGame.IsBooted() || !oGame.EnterDirectly() || !oGame.Leave()) {
		a_rState.SkipWithError("the level was not entered");
		return;
	}
	double fPressMs = 0.0, fDirectMs = 0.0;
	for (auto _ : a_rState) {
		a_rState.PauseTiming();
		APlomLevelSelection* pLevels = oGame.OpenMusicPanel();
		if (pLevels == TNULL) {
			a_rState.SkipWithError("the music panel was not reached");
			return;
		}
		a_rState.ResumeTiming();
		const auto oPress = std::chrono::steady_clock::now();
		pLevels->OnPress(pLevels->GetTrackField(), 0);
		const bool bPressed = oGame.PlayFirstFrame();
		fPressMs += BenchSampleGame::Milliseconds(std::chrono::steady_clock::now() - oPress);
		a_rState.PauseTiming();
		if (!bPressed || !oGame.Leave() || !oGame.ReachFrontEnd()) {
			a_rState.SkipWithError("the track press did not lead into play");
			return;
		}
		const auto oDirect = std::chrono::steady_clock::now();
		const bool bEntered = oGame.EnterDirectly();
		fDirectMs += BenchSampleGame::Milliseconds(std::chrono::steady_clock::now() - oDirect);
		if (!bEntered || !oGame.Leave()) {
			a_rState.SkipWithError("the level was not entered");
			return;
		}
		a_rState.ResumeTiming();
	}
	const double fRuns = double(a_rState.iterations());
	a_rState.counters["press_ms"] = fPressMs / fRuns;
	a_rState.counters["direct_ms"] = fDirectMs / fRuns;
	a_rState.counters["ratio"] = fDirectMs > 0.0 ? fPressMs / fDirectMs : 0.0;
	a_rState.counters["errors"] = BenchSampleGame::QuietLog::Errors();
}
BENCHMARK(BM_TrackPressToPlay)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int a_iArgc, char** a_ppArgv)
{
	BenchSampleGame::Main(a_iArgc, a_ppArgv);
}
