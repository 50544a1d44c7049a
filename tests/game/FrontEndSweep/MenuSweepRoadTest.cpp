// A sweep of the built program over every screen and level the menus offer, headless on the
// sample data, driven by "-devkeys" schedules (docs/sample-levels.md, docs/sample-extras.md):
// the debug menu's lists and every level they offer, each played, reset and left; the story's
// level selection and free paint, and after the unlock the story level selection into its
// sprint; the galleries and each of their pictures, the movies, the cut-scenes, the concept art
// and the music; the options and the profile screens; and a run in each of the Japanese, Korean
// and Chinese languages. A run fails on any Warning, Error or Critical line or failed assertion
// in its log (RoadTest::Faults, printed), on a mark of its schedule not reached as often as the
// schedule names it (each movie and cut-scene is one, by its name), on a key of its schedule that
// never went down, on a picture of a gallery it opens that never showed (the log names each
// picture shown), and when it does not end as its schedule says: by its quit and yes (exit code
// 0), or at its last mark (the runner's interrupt). Many screens share a run: a schedule holds at
// most 64 keys and 32 marks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "game/XUI/FrontEnd/APlomCutscenes.h"
#include "game/XUI/FrontEnd/APlomGallery.h"
#include "game/XUI/FrontEnd/APlomMovies.h"
#include "tests/game/FrontEndRoad/RoadRun.h"
#include "tools/sampledata/SampleExtrasScenes.h"

namespace {

// Times are the game's seconds after the mark before them; arrows are taps of a twentieth of a
// second, a second apart (shorter than the menus' repeat delay), other presses half a second.

// The clips skipped and the title; the main menu's focus is on "Story".
const char* const kSweepBoot = "@PublisherLogo,RETURN:0.5-1,@APlomSplash,RETURN:3-3.5,@APlomMainMenu";
// From the loading screen's "Continue": roll, Z-lock and jump, roll and jump again, pause, four
// down to "Reset" and yes, roll back after the restart (away from what greets a player rolling on,
// such as the street's briefing, which Escape would answer), pause, two down to "Quit" and yes,
// back on the main menu (focus on "Story").
const char* const kSweepPlay =
    "@APlomLoadingScreen.Continue,RETURN:1-1.5,@AInGameState,W:3-8,D:3-6,LCONTROL:8-10,SPACE:8.8-8.95,W:10-14,"
    "SPACE:12-12.15,ESCAPE:16-16.3,@PauseMenu,DOWN:2-2.05,DOWN:3-3.05,DOWN:4-4.05,DOWN:5-5.05,RETURN:6-6.5,@Yes,"
    "RETURN:1-1.5,S:4-6,ESCAPE:8-8.3,@PauseMenu,DOWN:2-2.05,DOWN:3-3.05,RETURN:4.5-5,@Yes,RETURN:1-1.5,@APlomMainMenu";
// From the loading screen's "Continue": into the level, pause, two down to "Quit" and yes, back on
// the main menu (focus on "Story"). For a level the sweep plays in full from another menu.
const char* const kSweepEnterAndQuit =
    "@APlomLoadingScreen.Continue,RETURN:1-1.5,@AInGameState,ESCAPE:3-3.3,@PauseMenu,DOWN:2-2.05,DOWN:3-3.05,"
    "RETURN:4.5-5,@Yes,RETURN:1-1.5,@APlomMainMenu";
// From "Story": the debug menu's "Unlock everything" (item 8), back on the main menu with the
// focus on the debug menu's button.
const char* const kSweepUnlock = "UP:3-3.05,RETURN:4-4.5,@DebugMenu,DOWN:1-1.05,DOWN:1.5-1.55,DOWN:2-2.05,DOWN:2.5-2.55,"
                                 "DOWN:3-3.05,DOWN:3.5-3.55,DOWN:4-4.05,DOWN:4.5-4.55,RETURN:6-6.5,ESCAPE:8-8.5,@APlomMainMenu";
// From the debug menu's button: the extras (focus on "Galleries").
const char* const kSweepExtras = "DOWN:3-3.05,DOWN:4-4.05,DOWN:5-5.05,RETURN:6-6.5,@APlomExtrasMenu";
// The story level selection from "Story": level 0, play, the track field.
const char* const kSweepStory = "RETURN:3-3.5,@APlomLevelSelection,RETURN:3-3.5,@Play,RETURN:1-1.5,@TrackField,RETURN:1-1.5";
// Free paint, from the debug menu's button after the unlock: its level selection leads to the
// track field.
const char* const kSweepFreePaint = "DOWN:3-3.05,DOWN:4-4.05,RETURN:5-5.5,@APlomLevelSelection,RETURN:3-3.5,@TrackField,RETURN:1-1.5";
// From the debug menu's button after the unlock: down to "Story" and its level selection, level
// 0's panel, right from play to the unlocked first sprint ("Venice Sprint"), which it starts.
const char* const kSweepUnlockedStory =
    "DOWN:3-3.05,RETURN:4-4.5,@APlomLevelSelection,RETURN:3-3.5,@Play,RIGHT:1-1.05,@Sprint0,RETURN:1-1.5";
// From "Story": options (two steps down its items and back), then the profile choice: four down
// to "Name a new profile" and the language's name entry (its scene's mark between the two
// pieces), back; the deletion, back; back to the main menu, whose focus is then on "Profiles".
const char* const kSweepOptionsToNameEntry =
    "DOWN:3-3.05,DOWN:4-4.05,DOWN:5-5.05,DOWN:6-6.05,RETURN:7-7.5,@APlomOptionsMenu,DOWN:2-2.05,DOWN:3-3.05,ESCAPE:5-5.5,"
    "@APlomMainMenu,DOWN:3-3.05,RETURN:4-4.5,@APlomChooseProfileMenu,DOWN:2-2.05,DOWN:3-3.05,DOWN:4-4.05,DOWN:5-5.05,"
    "RETURN:7-7.5";
const char* const kSweepNameEntryToMainMenu = "ESCAPE:4-4.5,@APlomChooseProfileMenu,DOWN:2-2.05,RETURN:3-3.5,"
                                              "@APlomDeleteProfileMenu,ESCAPE:3-3.5,@APlomChooseProfileMenu,ESCAPE:3-3.5,"
                                              "@APlomMainMenu";
// From "Profiles": the profile choice chooses the first profile (the main menu's focus is then on
// "Story"); five down to the choice again, four down
// to the name entry, "A", right, "B", six right to the commands and two down to "Done" name a
// profile; the main menu (focus on "Story"), five down to the choice again, five down to the
// deletion, one down to the new profile's slot and yes, which leads back to the deletion.
const char* const kSweepProfiles =
    "RETURN:3-3.5,@APlomChooseProfileMenu,RETURN:2-2.5,@APlomMainMenu,DOWN:1-1.05,DOWN:2-2.05,DOWN:3-3.05,DOWN:4-4.05,"
    "DOWN:5-5.05,RETURN:6-6.5,@APlomChooseProfileMenu,DOWN:1-1.05,"
    "DOWN:2-2.05,DOWN:3-3.05,DOWN:4-4.05,RETURN:5-5.5,@APlomGermanicNameEntry,RETURN:2-2.05,RIGHT:3-3.05,RETURN:4-4.05,"
    "RIGHT:5-5.05,RIGHT:6-6.05,RIGHT:7-7.05,RIGHT:8-8.05,RIGHT:9-9.05,RIGHT:10-10.05,DOWN:11-11.05,DOWN:12-12.05,"
    "RETURN:13-13.4,@APlomMainMenu,DOWN:1-1.05,DOWN:2-2.05,DOWN:3-3.05,DOWN:4-4.05,DOWN:5-5.05,RETURN:6-6.5,"
    "@APlomChooseProfileMenu,DOWN:1-1.05,DOWN:2-2.05,DOWN:3-3.05,DOWN:4-4.05,DOWN:5-5.05,RETURN:6-6.5,"
    "@APlomDeleteProfileMenu,DOWN:1-1.05,RETURN:2-2.5,@Yes,RETURN:2-2.5,@APlomDeleteProfileMenu";
// From "Profiles" up to "Story" and on into the story level selection (as kSweepStory).
const char* const kSweepProfilesToStory = "UP:1-1.05,UP:2-2.05,UP:3-3.05,UP:4-4.05,UP:5-5.05,RETURN:7-7.5,"
                                          "@APlomLevelSelection,RETURN:3-3.5,@Play,RETURN:1-1.5,@TrackField,RETURN:1-1.5";
// The main menu's column ends at "Quit": seven steps down reach it from any item; then yes.
const char* const kSweepQuit = "DOWN:3-3.05,DOWN:4-4.05,DOWN:5-5.05,DOWN:6-6.05,DOWN:7-7.05,DOWN:8-8.05,DOWN:9-9.05,"
                               "RETURN:10-10.5,@APlomConfirmationMenu,RETURN:1-1.5";

// From "Galleries" on the extras: the galleries' carousel, whose place is kept while a gallery
// shows. In a gallery RIGHT is held six of the game's seconds: it steps once and repeats every
// tenth of a second after three tenths, once a frame at most, and a frame's step is at most a
// quarter of a second, so at least 22 steps: past the last picture of the longest gallery (20),
// where it stops. Each picture shown is named in the log (a mark of its image's name).
const char* const kSweepGalleries = "RETURN:3-3.5,@APlomGalleries";
const char* const kSweepFirstGallery = "UP:2-2.05,RETURN:3-3.5,@APlomGallery,RIGHT:2-8,ESCAPE:10-10.5,@APlomGalleries";
const char* const kSweepNextGallery =
    "RIGHT:2-2.05,UP:3-3.05,RETURN:4-4.5,@APlomGallery,RIGHT:2-8,ESCAPE:10-10.5,@APlomGalleries";
// Gallery 5, five steps from gallery 0.
const char* const kSweepSixthGallery = "RIGHT:2-2.05,RIGHT:3-3.05,RIGHT:4-4.05,RIGHT:5-5.05,RIGHT:6-6.05,UP:7-7.05,"
                                       "RETURN:8-8.5,@APlomGallery,RIGHT:2-8,ESCAPE:10-10.5,@APlomGalleries";
const char* const kSweepGalleriesToMainMenu = "ESCAPE:2-2.5,@APlomExtrasMenu,ESCAPE:3-3.5,@APlomMainMenu";
// From "Galleries": five down to the music, a track, the mixer, its popup's quit.
const char* const kSweepMusic = "ESCAPE:2-2.5,@APlomExtrasMenu,DOWN:1-1.05,DOWN:2-2.05,DOWN:3-3.05,DOWN:4-4.05,DOWN:5-5.05,"
                                "RETURN:6-6.5,@APlomTrackSelection,RETURN:3-3.5,@APlomMusicMixer,ESCAPE:5-5.5,"
                                "@APlomPopupMusicMixer,DOWN:2-2.05,DOWN:3-3.05,RETURN:4-4.5,@APlomExtrasMenu";
// From "Galleries": the movies and the cut-scenes (their carousels, SweepCarousel).
const char* const kSweepMovies = "DOWN:2-2.05,RETURN:3-3.5,@APlomMovies";
const char* const kSweepCutscenes = "DOWN:2-2.05,DOWN:3-3.05,RETURN:4-4.5,@APlomCutscenes";
// A carousel's movie plays for at most three seconds after half a second's fade, then the menu
// comes back: the next one is chosen this many of the game's seconds after one starts.
constexpr double kSweepNextMovieSeconds = 5.0;
// From "Movies" (the focus there after the carousel): two down to the concept art, its reel,
// then, once the reel is over, the picture, closed and left. The reel and the picture are
// waited for by their names.
std::string SweepConcept()
{
	return std::string("DOWN:2-2.05,DOWN:3-3.05,RETURN:4-4.5,@APlomConceptsMenu,RETURN:2-2.5,@") + SampleData::EXTRAS_CONCEPT_MOVIE +
	       ",DOWN:6-6.05,RETURN:7-7.5,@" + SampleData::EXTRAS_CONCEPT_PICTURE + ",ESCAPE:3-3.5,ESCAPE:5-5.5,@APlomExtrasMenu";
}

std::string SweepJoin(std::initializer_list<std::string> a_lstPieces)
{
	std::string strKeys;
	for (const std::string& rPiece : a_lstPieces)
		if (!rPiece.empty()) strKeys += (strKeys.empty() ? "" : ",") + rPiece;
	return strKeys;
}

std::string SweepTap(const char* a_szKey, double a_dAt)
{
	return RoadTest::KeyEntry(a_szKey, a_dAt, a_dAt + 0.05);
}

std::string SweepPress(const char* a_szKey, double a_dAt)
{
	return RoadTest::KeyEntry(a_szKey, a_dAt, a_dAt + 0.5);
}

// a_iCount taps of a_szKey a second apart from a second on, then RETURN a second after the last.
std::string SweepTapsAndReturn(const char* a_szKey, int a_iCount)
{
	std::string strKeys;
	for (int i = 1; i <= a_iCount; ++i) strKeys += SweepTap(a_szKey, i) + ",";
	return strKeys + SweepPress("RETURN", a_iCount + 1);
}

// From "Story": entry a_iList of the debug menu (0 story, 1 sprints, 2 more sprints, 3 races,
// 4 arenas, 5 listed, 6 by index, 7 other) and item a_iItem of its level list.
std::string SweepDebugLevel(int a_iList, int a_iItem)
{
	return SweepJoin({"UP:3-3.05,RETURN:4-4.5,@DebugMenu", SweepTapsAndReturn("DOWN", a_iList), "@APlomDebugLevelSelectMenu",
	                  SweepTapsAndReturn("DOWN", a_iItem)});
}

// A carousel of movies from its first item on: each started, waited for by its name, the next one
// (right, up to the carousel, RETURN) kSweepNextMovieSeconds after it starts; then back to the
// extras.
std::string SweepCarousel(const std::vector<std::string>& a_rvecMovies)
{
	const double dNext = kSweepNextMovieSeconds;
	std::string strKeys = SweepPress("RETURN", 2.0);
	for (size_t i = 0; i < a_rvecMovies.size(); ++i) {
		strKeys += ",@" + a_rvecMovies[i] + ",";
		if (i + 1 < a_rvecMovies.size())
			strKeys += SweepJoin({SweepTap("RIGHT", dNext), SweepTap("UP", dNext + 1.0), SweepPress("RETURN", dNext + 2.0)});
	}
	return strKeys + SweepPress("ESCAPE", dNext) + ",@APlomExtrasMenu";
}

// The movies menu's movies by the names it plays them under: without the "_M" of those that
// carry their own sound.
std::vector<std::string> SweepMovieNames()
{
	std::vector<std::string> vecNames;
	for (const APlomMovies::Movie& rMovie : APlomMovies::s_aMovies) {
		std::string strName = rMovie.m_szFile;
		if (strName.size() > 2 && strName.compare(strName.size() - 2, 2, "_M") == 0) strName.resize(strName.size() - 2);
		vecNames.push_back(strName);
	}
	return vecNames;
}

std::vector<std::string> SweepCutsceneNames()
{
	return std::vector<std::string>(std::begin(APlomCutscenes::s_aszMovies), std::end(APlomCutscenes::s_aszMovies));
}

// A multiplayer level's questions: one player (the keyboard is one device), game type a_iType.
std::string SweepPlayersAndType(int a_iType)
{
	return SweepJoin({"@DebugNumberPlayers,RETURN:1-1.5,@DebugMPMode", SweepTapsAndReturn("DOWN", a_iType)});
}

std::string SweepOptions(const char* a_szNameEntry)
{
	return SweepJoin({kSweepOptionsToNameEntry, std::string("@") + a_szNameEntry, kSweepNameEntryToMainMenu});
}

// A language's run: the main menu, options and the profile screens, then the story's level
// selection into the level.
std::string SweepLanguage(const char* a_szNameEntry)
{
	return SweepJoin({kSweepBoot, SweepOptions(a_szNameEntry), kSweepProfilesToStory,
	                  "@APlomLoadingScreen.Continue,RETURN:1-1.5,@AInGameState"});
}

struct MenuSweepCase
{
	const char* m_szName;
	// "-locale" and its language, or none.
	const char* m_szLocale;
	std::string m_strKeys;
	// Whether the schedule ends with the main menu's quit and yes; else the run is interrupted
	// at its last mark.
	bool m_bQuits;
	// The galleries the run opens, each of whose pictures must show.
	std::vector<int> m_vecGalleries = {};
};

std::vector<MenuSweepCase> MenuSweepCases()
{
	return {
	    {"ListedTutorialAndRooftops", nullptr,
	     SweepJoin({kSweepBoot, SweepDebugLevel(5, 0), kSweepPlay, SweepDebugLevel(5, 2), kSweepPlay}), false},
	    {"ListedHarbourAndCanalSprint", nullptr,
	     SweepJoin({kSweepBoot, SweepDebugLevel(5, 1), kSweepPlay, SweepDebugLevel(5, 3), kSweepPlay}), false},
	    {"ListedYardAndStoryListLastResort", nullptr,
	     SweepJoin({kSweepBoot, SweepDebugLevel(5, 4), SweepPlayersAndType(1), kSweepPlay, SweepDebugLevel(0, 0),
	                kSweepEnterAndQuit}),
	     false},
	    // The debug menu keeps its focus while it is left for a list and back: sprints, more
	    // sprints, races (none of the sample's levels), by index, other (all seven), then three up to
	    // the arenas.
	    {"EveryDebugListAndTheArena", nullptr,
	     SweepJoin({kSweepBoot, "UP:3-3.05,RETURN:4-4.5,@DebugMenu",
	                "DOWN:1-1.05,RETURN:2-2.5,@APlomDebugLevelSelectMenu,ESCAPE:2-2.5,@DebugMenu",
	                "DOWN:1-1.05,RETURN:2-2.5,@APlomDebugLevelSelectMenu,ESCAPE:2-2.5,@DebugMenu",
	                "DOWN:1-1.05,RETURN:2-2.5,@APlomDebugLevelSelectMenu,ESCAPE:2-2.5,@DebugMenu",
	                "DOWN:1-1.05,DOWN:2-2.05,DOWN:3-3.05,RETURN:4-4.5,@APlomDebugLevelSelectMenu,ESCAPE:2-2.5,@DebugMenu",
	                "DOWN:1-1.05,RETURN:2-2.5,@APlomDebugLevelSelectMenu,ESCAPE:2-2.5,@DebugMenu",
	                "UP:1-1.05,UP:2-2.05,UP:3-3.05,RETURN:4-4.5,@APlomDebugLevelSelectMenu,RETURN:1-1.5", SweepPlayersAndType(3),
	                kSweepPlay, kSweepQuit}),
	     true},
	    {"StoryLevelSelectionAndFreePaint", nullptr,
	     SweepJoin({kSweepBoot, kSweepStory, kSweepPlay, kSweepUnlock, kSweepFreePaint, kSweepPlay}), false},
	    {"UnlockedStoryLevelSelectionIntoItsSprint", nullptr, SweepJoin({kSweepBoot, kSweepUnlock, kSweepUnlockedStory, kSweepPlay}),
	     false},
	    {"GalleriesZeroToFourAndMusic", nullptr,
	     SweepJoin({kSweepBoot, kSweepUnlock, kSweepExtras, kSweepGalleries, kSweepFirstGallery, kSweepNextGallery,
	                kSweepNextGallery, kSweepNextGallery, kSweepNextGallery, kSweepMusic}),
	     false, {0, 1, 2, 3, 4}},
	    {"GalleriesFiveToNine", nullptr,
	     SweepJoin({kSweepBoot, kSweepUnlock, kSweepExtras, kSweepGalleries, kSweepSixthGallery, kSweepNextGallery,
	                kSweepNextGallery, kSweepNextGallery, kSweepNextGallery, kSweepGalleriesToMainMenu, kSweepQuit}),
	     true, {5, 6, 7, 8, 9}},
	    {"MoviesAndConceptArt", nullptr,
	     SweepJoin({kSweepBoot, kSweepUnlock, kSweepExtras, kSweepMovies, SweepCarousel(SweepMovieNames()), SweepConcept()}),
	     false},
	    {"Cutscenes", nullptr, SweepJoin({kSweepBoot, kSweepUnlock, kSweepExtras, kSweepCutscenes, SweepCarousel(SweepCutsceneNames())}),
	     false},
	    {"OptionsAndProfiles", nullptr,
	     SweepJoin({kSweepBoot, SweepOptions("APlomGermanicNameEntry"), kSweepProfiles}), false},
	    {"Japanese", "ja", SweepLanguage("APlomJPNNameEntryScene"), false},
	    {"Korean", "ko", SweepLanguage("APlomKONameSelect"), false},
	    {"Chinese", "zh", SweepLanguage("APlomGermanicNameEntry"), false},
	};
}

// The schedule's entries: its marks (without "@") and its keys' names.
std::vector<std::string> SweepEntries(const std::string& a_strKeys, bool a_bMarks)
{
	std::vector<std::string> vecEntries;
	size_t uiAt = 0;
	while (uiAt < a_strKeys.size()) {
		size_t uiEnd = a_strKeys.find(',', uiAt);
		if (uiEnd == std::string::npos) uiEnd = a_strKeys.size();
		const std::string strEntry = a_strKeys.substr(uiAt, uiEnd - uiAt);
		uiAt = uiEnd + 1;
		if (strEntry.empty()) continue;
		if (a_bMarks && strEntry.front() == '@') vecEntries.push_back(strEntry.substr(1));
		if (!a_bMarks && strEntry.front() != '@') vecEntries.push_back(strEntry.substr(0, strEntry.find(':')));
	}
	return vecEntries;
}

// Each mark of the schedule reached as often as it names it, and each key pressed as often. The
// first mark not reached fails the case; the schedule played nothing after it.
void ExpectEveryMarkAndKey(const std::string& a_strKeys, const VarenTest::DevKeysLog& a_rSchedule)
{
	const std::vector<std::string> vecMarks = SweepEntries(a_strKeys, true);
	for (size_t i = 0; i < vecMarks.size(); ++i) {
		const size_t uiTime = size_t(std::count(vecMarks.begin(), vecMarks.begin() + long(i), vecMarks[i]));
		ASSERT_TRUE(a_rSchedule.MarkReached(vecMarks[i], uiTime).Happened())
		    << "mark " << i << " '" << vecMarks[i] << "' never reached, nor the " << vecMarks.size() - i - 1 << " after it";
	}
	const std::vector<std::string> vecKeys = SweepEntries(a_strKeys, false);
	std::vector<std::string> vecNames = vecKeys;
	std::sort(vecNames.begin(), vecNames.end());
	vecNames.erase(std::unique(vecNames.begin(), vecNames.end()), vecNames.end());
	for (const std::string& rName : vecNames)
		EXPECT_EQ(a_rSchedule.KeyDownSeconds(rName).size(), size_t(std::count(vecKeys.begin(), vecKeys.end(), rName))) << rName;
}

// Every picture of each gallery showed (its image's name noted), in order.
void ExpectEveryPicture(const std::vector<int>& a_rvecGalleries, const VarenTest::DevKeysLog& a_rSchedule)
{
	const std::vector<std::string>& rvecNoted = a_rSchedule.Noted();
	auto itFrom = rvecNoted.begin();
	for (int iGallery : a_rvecGalleries) {
		ASSERT_GT(APlomGallery::GetNumPictures(iGallery), 0) << iGallery;
		for (int iPicture = 0; iPicture < APlomGallery::GetNumPictures(iGallery); ++iPicture) {
			TCHAR szName[APlomGallery::NAME_SIZE];
			ASSERT_TRUE(APlomGallery::GetPictureName(iGallery, iPicture, szName));
			const auto itShown = std::find(itFrom, rvecNoted.end(), std::string(szName));
			ASSERT_NE(itShown, rvecNoted.end()) << "gallery " << iGallery << ": picture " << iPicture << " '" << szName << "' never showed";
			itFrom = itShown + 1;
		}
	}
}

void PrintTo(const MenuSweepCase& a_rCase, std::ostream* a_pStream)
{
	*a_pStream << a_rCase.m_szName;
}

class MenuSweepRoadTest : public RoadTest::Fixture, public testing::WithParamInterface<MenuSweepCase>
{
};

} // namespace

TEST_P(MenuSweepRoadTest, VisitsItsScreensWithoutAFaultAndEndsAsItsScheduleSays)
{
	const MenuSweepCase& rCase = GetParam();
	// No check reads a shot: one now and then, for a person to look at.
	std::vector<std::string> vecArguments = {"-multiinstance", "-devsavedir", RoadTest::SAVE_FOLDER, "-devshot",
	                                         RoadTest::SHOT_PREFIX, "-devshotevery", "5"};
	if (rCase.m_szLocale != nullptr) vecArguments.insert(vecArguments.end(), {"-locale", rCase.m_szLocale});
	vecArguments.insert(vecArguments.end(), {"-devkeys", rCase.m_strKeys, "-frames", "40000"});
	const RoadTest::Outcome oOutcome =
	    RoadTest::Run("gobbix", vecArguments, rCase.m_bQuits ? RoadTest::RunEnd() : RoadTest::EndAfterSchedule(2.0));
	ASSERT_EQ(oOutcome.m_iExitCode, 0) << VarenTest::ReadWholeFile(RoadTest::OUTPUT_FILE);
	const std::vector<std::string> vecLines = RoadTest::Log();
	ASSERT_FALSE(vecLines.empty());
	const std::vector<std::string> vecFaults = RoadTest::Faults(vecLines);
	EXPECT_TRUE(vecFaults.empty()) << vecFaults.size() << " fault lines:\n" << testing::PrintToString(vecFaults);
	ASSERT_TRUE(oOutcome.m_strLostMark.empty()) << "the schedule lost its way: the rest of it was not played";
	EXPECT_EQ(oOutcome.m_bInterrupted, !rCase.m_bQuits) << "the run ends by its quit, or at its last mark";
	EXPECT_TRUE(RoadTest::Matching(vecLines, "Frame limit reached").empty()) << vecLines.back();
	ExpectEveryMarkAndKey(rCase.m_strKeys, oOutcome.m_oSchedule);
	ExpectEveryPicture(rCase.m_vecGalleries, oOutcome.m_oSchedule);
}

INSTANTIATE_TEST_SUITE_P(Sweep, MenuSweepRoadTest, testing::ValuesIn(MenuSweepCases()),
                         [](const testing::TestParamInfo<MenuSweepCase>& a_rInfo) { return a_rInfo.param.m_szName; });
