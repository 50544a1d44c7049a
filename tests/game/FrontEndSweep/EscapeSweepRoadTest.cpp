// A sweep of the built program that starts at each screen a player reaches and presses only
// Escape, held 0.3 s as a person presses it, one screen at a time: every menu, page, panel, popup
// and question leads back to the main menu, and the pause menu, its pages and a challenge briefing
// back to play. Each run visits many screens: it reaches a screen with the keys of
// docs/sample-levels.md and docs/sample-extras.md, goes back with Escape alone, and reaches the
// next. A run fails on any Warning, Error or failed assertion in its log, names the screen whose
// Escape did not lead on within kEscapeSweepBound game seconds, and a screen that came back (or a
// pause menu that opened again) while the Escape that left it was still held. The multiplayer
// set-up's run plugs in the developer pad ("-devpad") as a second player's device, whose B steps
// back as Escape does on the keyboard.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/game/FrontEndRoad/RoadRun.h"

namespace {

// Escape goes down this many of the game's seconds after its screen's mark (transitions are
// over), and is held 0.3 s.
const char* const kEscapeSweepPress = "ESCAPE:2-2.3";
// Held a second: past the pause menu's closing and a frame however long (a frame's step is at
// most a quarter of a second), so that the key is still down when play comes back on any machine.
const char* const kEscapeSweepLongPress = "ESCAPE:2-3";
constexpr double kEscapeSweepPressSecond = 2.0;
// Game seconds from the press to the next screen's mark.
constexpr double kEscapeSweepBound = 8.0;
// A mark that never comes fails the run after this many game seconds (a level's load is the
// longest wait that is not an Escape's).
constexpr double kEscapeSweepMarkWait = 45.0;
// At most 32 marks a schedule: the runner adds its end mark.
constexpr size_t kEscapeSweepMaxMarks = 31;
constexpr size_t kEscapeSweepMaxKeys = 64;

const char* const kEscapeSweepPause = "PauseMenu";
// The screen of play: the HUD scene, by its class (a mark) and by its id (noted).
const char* const kEscapeSweepPlay = "APlomHud";
const char* const kEscapeSweepPlayId = "HUD";

// The clips skipped and the title; the main menu's focus is on "Story".
const char* const kEscapeSweepBoot = "@PublisherLogo,RETURN:0.5-1,@APlomSplash,RETURN:3-3.5,@APlomMainMenu";
// From "Story": the debug menu's "Unlock everything" (item 8), back on the main menu with the
// focus on the debug menu's button.
const char* const kEscapeSweepUnlock =
    "UP:3-3.05,RETURN:4-4.5,@DebugMenu,DOWN:1-1.05,DOWN:1.5-1.55,DOWN:2-2.05,DOWN:2.5-2.55,DOWN:3-3.05,"
    "DOWN:3.5-3.55,DOWN:4-4.05,DOWN:4.5-4.55,RETURN:6-6.5,ESCAPE:8-8.5,@APlomMainMenu";

// a_iCount taps of a_szKey a second apart from a second on, then RETURN a second after the last.
std::string EscapeSweepSteps(const char* a_szKey, int a_iCount)
{
	std::string strKeys;
	char szKey[48];
	for (int i = 1; i <= a_iCount; ++i) {
		std::snprintf(szKey, sizeof(szKey), "%s:%d-%d.05,", a_szKey, i, i);
		strKeys += szKey;
	}
	std::snprintf(szKey, sizeof(szKey), "RETURN:%d-%d.5", a_iCount + 1, a_iCount + 1);
	return strKeys + szKey;
}

// The schedule of a run and the Escapes in it, each with the screen it is pressed on (the mark
// before it) and the mark it must lead to.
class EscapeSweepSchedule
{
public:
	struct Leg
	{
		// The screen Escape is pressed on, and the mark of it or before it that the keys count from.
		std::string m_strScreen;
		std::string m_strFrom;
		size_t m_uiFromTime;
		// The game seconds from that mark to the press.
		double m_dPressSecond;
		std::string m_strTo;
		size_t m_uiToTime;
	};

	// Keys and marks that reach a screen; they end on its mark.
	EscapeSweepSchedule& Reach(const std::string& a_strKeys)
	{
		Append(a_strKeys);
		size_t uiAt = 0;
		while ((uiAt = a_strKeys.find('@', uiAt)) != std::string::npos) {
			const size_t uiEnd = a_strKeys.find(',', uiAt);
			Mark(a_strKeys.substr(uiAt + 1, uiEnd == std::string::npos ? std::string::npos : uiEnd - uiAt - 1));
			uiAt = uiEnd;
		}
		return *this;
	}

	// Escape on the screen reached last, which leads to a_szTo.
	EscapeSweepSchedule& Escape(const char* a_szTo)
	{
		return EscapeOn(m_strLastMark, kEscapeSweepPress, kEscapeSweepPressSecond, "", a_szTo);
	}

	// Escape on a screen that has no mark of its own (a_strScreen names it), pressed as a_strPress
	// says after the keys that show it; a_strThen, keys that act only once Escape has left that
	// screen, make a_szTo come.
	EscapeSweepSchedule& EscapeOn(const std::string& a_strScreen, const std::string& a_strPress, double a_dPressSecond,
	                              const std::string& a_strThen, const char* a_szTo)
	{
		// a_strScreen may be the last mark itself, which the new mark replaces.
		Leg oLeg = {a_strScreen, m_strLastMark, m_mapTimes[m_strLastMark] - 1, a_dPressSecond, a_szTo, 0};
		Append(a_strPress + (a_strThen.empty() ? "" : "," + a_strThen) + ",@" + a_szTo);
		Mark(a_szTo);
		oLeg.m_uiToTime = m_mapTimes[a_szTo] - 1;
		m_vecLegs.push_back(oLeg);
		return *this;
	}

	// Escape on the screen reached last, back to play, with no mark to wait for: a schedule lets go
	// of the keys still held when it reaches a mark, so the Escape stays held as long as a person
	// holds it only while no mark follows it. The keys after it count from the same mark and
	// must come later; the run's log shows play coming back, and the pause menu not opening
	// again, before the next key.
	EscapeSweepSchedule& EscapeToPlay(const char* a_szPress = kEscapeSweepPress)
	{
		Append(a_szPress);
		m_vecToPlay.push_back({m_strLastMark, m_mapTimes[m_strLastMark] - 1});
		return *this;
	}

	// Escapes from the screen reached last through each of a_vecScreens in turn.
	EscapeSweepSchedule& EscapeThrough(const std::vector<const char*>& a_vecScreens)
	{
		for (const char* szScreen : a_vecScreens) Escape(szScreen);
		return *this;
	}

	const std::string& Keys() const { return m_strKeys; }
	// The schedule presses the developer pad's buttons: its run plugs the pad in.
	bool UsesPad() const { return m_strKeys.find("PAD_") != std::string::npos; }
	const std::vector<Leg>& Legs() const { return m_vecLegs; }
	// The screens (marks, and their times) of the Escapes back to play.
	const std::vector<std::pair<std::string, size_t>>& EscapesToPlay() const { return m_vecToPlay; }
	size_t MarkCount() const { return m_uiMarks; }
	size_t KeyCount() const
	{
		size_t uiKeys = 0;
		for (size_t uiAt = 0; (uiAt = m_strKeys.find(':', uiAt)) != std::string::npos; ++uiAt) ++uiKeys;
		return uiKeys;
	}

private:
	void Append(const std::string& a_strKeys) { m_strKeys += (m_strKeys.empty() ? "" : ",") + a_strKeys; }
	void Mark(const std::string& a_strMark)
	{
		++m_mapTimes[a_strMark];
		++m_uiMarks;
		m_strLastMark = a_strMark;
	}

	std::string m_strKeys;
	std::vector<Leg> m_vecLegs;
	std::vector<std::pair<std::string, size_t>> m_vecToPlay;
	std::map<std::string, size_t> m_mapTimes;
	std::string m_strLastMark;
	size_t m_uiMarks = 0;
};

// The debug menu (its arenas list, whose level asks for the players and the game type), the
// options, the profile choice with its name entry and its deletion, and the main menu's quit
// question.
EscapeSweepSchedule EscapeSweepMainMenuPages()
{
	EscapeSweepSchedule oRun;
	oRun.Reach(kEscapeSweepBoot)
	    .Reach("UP:3-3.05,RETURN:4-4.5,@DebugMenu," + EscapeSweepSteps("DOWN", 4) + ",@APlomDebugLevelSelectMenu," +
	           "RETURN:2-2.5,@DebugNumberPlayers,RETURN:2-2.5,@DebugMPMode")
	    .EscapeThrough({"DebugNumberPlayers", "APlomDebugLevelSelectMenu", "DebugMenu", "APlomMainMenu"})
	    // From the debug button: down to "Story", four down to "Options".
	    .Reach(EscapeSweepSteps("DOWN", 5) + ",@APlomOptionsMenu")
	    .Escape("APlomMainMenu")
	    .Reach("DOWN:1-1.05,RETURN:2-2.5,@APlomChooseProfileMenu")
	    .Escape("APlomMainMenu")
	    .Reach("RETURN:2-2.5,@APlomChooseProfileMenu," + EscapeSweepSteps("DOWN", 4) + ",@APlomGermanicNameEntry")
	    .EscapeThrough({"APlomChooseProfileMenu", "APlomMainMenu"})
	    .Reach("RETURN:2-2.5,@APlomChooseProfileMenu," + EscapeSweepSteps("DOWN", 5) + ",@APlomDeleteProfileMenu")
	    .EscapeThrough({"APlomChooseProfileMenu", "APlomMainMenu"})
	    // "Profiles" is one above "Quit".
	    .Reach("DOWN:1-1.05,RETURN:2-2.5,@APlomConfirmationMenu")
	    .Escape("APlomMainMenu")
	    // And on to the title, which the held Escape does not pass again.
	    .Escape("APlomSplash");
	return oRun;
}

// From the debug button after the unlock: free paint's level selection and its track field; the
// extras' galleries, a gallery, the movies and the cut-scenes.
EscapeSweepSchedule EscapeSweepGalleriesMoviesAndFreePaint()
{
	EscapeSweepSchedule oRun;
	oRun.Reach(kEscapeSweepBoot)
	    .Reach(kEscapeSweepUnlock)
	    .Reach(EscapeSweepSteps("DOWN", 2) + ",@APlomLevelSelection")
	    .Escape("APlomMainMenu")
	    .Reach("RETURN:2-2.5,@APlomLevelSelection,RETURN:3-3.5,@TrackField")
	    .EscapeThrough({"Level0", "APlomMainMenu"})
	    .Reach(EscapeSweepSteps("DOWN", 1) + ",@APlomExtrasMenu")
	    .Reach("RETURN:2-2.5,@APlomGalleries")
	    .Escape("APlomExtrasMenu")
	    .Reach("RETURN:2-2.5,@APlomGalleries,UP:2-2.05,RETURN:3-3.5,@APlomGallery")
	    .EscapeThrough({"APlomGalleries", "APlomExtrasMenu"})
	    .Reach(EscapeSweepSteps("DOWN", 1) + ",@APlomMovies")
	    .Escape("APlomExtrasMenu")
	    .Reach(EscapeSweepSteps("DOWN", 1) + ",@APlomCutscenes")
	    .EscapeThrough({"APlomExtrasMenu", "APlomMainMenu"});
	return oRun;
}

// From the debug button after the unlock: the multiplayer set-up; the extras' concept art, its
// picture and its reel, the credits, the music, a track's mixer and its popup.
EscapeSweepSchedule EscapeSweepConceptCreditsMusicAndMultiplayer()
{
	EscapeSweepSchedule oRun;
	oRun.Reach(kEscapeSweepBoot)
	    .Reach(kEscapeSweepUnlock)
	    .Reach(EscapeSweepSteps("DOWN", 4) + ",@APlomMultiplayerEngagementMenu")
	    .Escape("APlomMainMenu")
	    .Reach(EscapeSweepSteps("UP", 1) + ",@APlomExtrasMenu")
	    .Reach(EscapeSweepSteps("DOWN", 3) + ",@APlomConceptsMenu")
	    // The reel, left a second into it: a step down then moves the focus, a second before the
	    // reel would have ended by itself.
	    .EscapeOn("the concept-art reel", "RETURN:2-2.5,ESCAPE:3-3.3", 3.0, "DOWN:4-4.05", "bkg_concept1")
	    // The picture: a step up moves the focus once it is closed.
	    .EscapeOn("the concept-art picture", "RETURN:2-2.5,ESCAPE:4-4.3", 4.0, "UP:6-6.05", "bik_ConceptReel")
	    .Escape("APlomExtrasMenu")
	    .Reach(EscapeSweepSteps("DOWN", 1) + ",@APlomCreditsMenu")
	    .Escape("APlomExtrasMenu")
	    .Reach(EscapeSweepSteps("DOWN", 1) + ",@APlomTrackSelection")
	    .Escape("APlomExtrasMenu")
	    .Reach("RETURN:2-2.5,@APlomTrackSelection,RETURN:3-3.5,@APlomMusicMixer")
	    .EscapeThrough({"APlomPopupMusicMixer", "APlomTrackSelection", "APlomExtrasMenu", "APlomMainMenu"});
	return oRun;
}

// From the main menu's multiplayer button: the keyboard and the pad join, each moves its focus a
// step to the right (the keyboard to colour 1, the pad to colour 2); the pad then confirms its
// colour, the keyboard confirms its own and the OK control takes the focus.
const char* const kEscapeSweepTwoPlayersReady =
    "RETURN:2-2.3,RIGHT:3-3.05,@Colour1_1,PAD_A:1-1.2,PAD_RIGHT:2-2.1,@Colour2_2,PAD_A:1-1.2,RETURN:2-2.3,@Ok";

// From the debug button after the unlock: the multiplayer set-up with a second device, the pad.
// Each player's back steps out of its own row: the keyboard's Escape releases its colour (its focus
// moves again), the pad's B releases the pad's; the keyboard's Escape then lets the keyboard go and
// the pad's row moves up to the first (its focus shows there), the pad's B lets the pad go (the
// first row's focus goes home) and the keyboard's Escape leaves for the main menu. Then both ready
// again, OK, the arena selection and Escape back, each player to join again, and on to the main
// menu. The pad's B leaves neither the arena selection (a scene that takes only the default
// controller's commands) nor the set-up with every row free (only the keyboard's back or the entry
// device's leaves it).
EscapeSweepSchedule EscapeSweepMultiplayerSecondDevice()
{
	EscapeSweepSchedule oRun;
	oRun.Reach(kEscapeSweepBoot)
	    .Reach(kEscapeSweepUnlock)
	    .Reach(EscapeSweepSteps("DOWN", 4) + ",@APlomMultiplayerEngagementMenu")
	    .Reach(kEscapeSweepTwoPlayersReady)
	    .EscapeOn("the keyboard player's chosen colour", "ESCAPE:2-2.3", 2.0, "RIGHT:4-4.05", "Colour1_2")
	    .EscapeOn("the pad player's chosen colour", "PAD_B:2-2.3", 2.0, "PAD_RIGHT:4-4.1", "Colour2_3")
	    .EscapeOn("the keyboard player's colours", "ESCAPE:2-2.3", 2.0, "", "Colour1_3")
	    .EscapeOn("the pad player's colours, moved to the first row", "PAD_B:2-2.3", 2.0, "", "Colour1_0")
	    .EscapeOn("the multiplayer set-up, every row free", kEscapeSweepPress, kEscapeSweepPressSecond, "",
	              "APlomMainMenu")
	    .Reach("RETURN:2-2.5,@APlomMultiplayerEngagementMenu")
	    .Reach(std::string(kEscapeSweepTwoPlayersReady) + ",RETURN:2-2.3,@APlomMPLevelSelection")
	    .EscapeThrough({"APlomMultiplayerEngagementMenu", "APlomMainMenu"});
	return oRun;
}

// The road into the street; the pause menu, left with Escape held as a person holds it and again
// held a second; then its options, its quit question, its challenge message and its reset
// question, each left back to the pause menu and on to play.
EscapeSweepSchedule EscapeSweepPauseMenuPages()
{
	EscapeSweepSchedule oRun;
	oRun.Reach(RoadTest::LEVEL_ROAD_KEYS)
	    .Reach("ESCAPE:3-3.3,@PauseMenu")
	    .EscapeToPlay()
	    .Reach("ESCAPE:6-6.3,@PauseMenu")
	    .EscapeToPlay(kEscapeSweepLongPress);
	for (int iEntry = 1; iEntry <= 4; ++iEntry) {
		const char* szPage = iEntry == 1 ? "APlomOptionsMenu" : iEntry == 3 ? "No" : "Yes";
		// The first pause counts from the last pause menu's mark, past the long Escape; the others
		// from play's.
		oRun.Reach(std::string(iEntry == 1 ? "ESCAPE:6-6.3" : "ESCAPE:3-3.3") + ",@PauseMenu," +
		           EscapeSweepSteps("DOWN", iEntry) + ",@" + szPage)
		    .EscapeThrough({kEscapeSweepPause, kEscapeSweepPlay});
	}
	return oRun;
}

// The story's level selection, its level panel and its track field; the road into the street,
// the briefing left with Escape, the roll on to the level's end (the score and reward screens go
// on with Return), and the level selection after the level.
EscapeSweepSchedule EscapeSweepLevelSelectionsAndBriefing()
{
	EscapeSweepSchedule oRun;
	oRun.Reach(kEscapeSweepBoot)
	    .Reach("RETURN:3-3.5,@APlomLevelSelection,RETURN:3-3.5,@Play")
	    .EscapeThrough({"Level0", "APlomMainMenu"})
	    .Reach("RETURN:3-3.5,@APlomLevelSelection,RETURN:3-3.5,@Play,RETURN:1-1.5,@TrackField")
	    .EscapeThrough({"Play", "Level0", "APlomMainMenu"})
	    .Reach("RETURN:3-3.5,@APlomLevelSelection,RETURN:3-3.5,@Play,RETURN:1-1.5,@TrackField,RETURN:1-1.5,"
	           "@APlomLoadingScreen.Continue,RETURN:1-1.5,@AInGameState,W:7-300,D:7-300,@APlomChallengeScene")
	    .EscapeToPlay()
	    .Reach("W:5-300,D:5-300,@APlomChallengeEndHud,RETURN:0.5-0.8,@APlomHud,"
	           "W:0.2-32,D:0.2-32,LCONTROL:0.5-2.5,SPACE:1.3-1.45,LCONTROL:35-37,SPACE:35.8-35.95,@ScoreMenu,"
	           "RETURN:3-3.5,@APlomRewardScreen,RETURN:3-3.5,RETURN:6-6.5,@APlomLevelSelection")
	    .Escape("APlomMainMenu");
	return oRun;
}

struct EscapeSweepCase
{
	const char* m_szName;
	EscapeSweepSchedule m_oSchedule;
};

std::vector<EscapeSweepCase> EscapeSweepCases()
{
	return {
	    {"MainMenuPages", EscapeSweepMainMenuPages()},
	    {"GalleriesMoviesAndFreePaint", EscapeSweepGalleriesMoviesAndFreePaint()},
	    {"ConceptCreditsMusicAndMultiplayer", EscapeSweepConceptCreditsMusicAndMultiplayer()},
	    {"MultiplayerSecondDevice", EscapeSweepMultiplayerSecondDevice()},
	    {"PauseMenuPages", EscapeSweepPauseMenuPages()},
	    {"LevelSelectionsAndBriefing", EscapeSweepLevelSelectionsAndBriefing()},
	};
}

void PrintTo(const EscapeSweepCase& a_rCase, std::ostream* a_pStream)
{
	*a_pStream << a_rCase.m_szName;
}

// Every Escape led on within the bound; the first that did not is named, and the legs after it
// are not looked at (their screens never came).
void ExpectEveryEscapeLedOn(const EscapeSweepSchedule& a_rSchedule, const VarenTest::DevKeysLog& a_rLog)
{
	for (const EscapeSweepSchedule::Leg& rLeg : a_rSchedule.Legs()) {
		const VarenTest::DevKeysLog::Moment oFrom = a_rLog.MarkReached(rLeg.m_strFrom, rLeg.m_uiFromTime);
		const VarenTest::DevKeysLog::Moment oTo = a_rLog.MarkReached(rLeg.m_strTo, rLeg.m_uiToTime);
		if (!oFrom.Happened()) {
			ADD_FAILURE() << "the screen " << rLeg.m_strScreen << " was never reached: " << a_rLog.DescribeWait();
			return;
		}
		if (!oTo.Happened()) {
			ADD_FAILURE() << "Escape on " << rLeg.m_strScreen << " did not lead to " << rLeg.m_strTo << ": "
			              << a_rLog.DescribeWait();
			return;
		}
		EXPECT_LE(oTo.m_dGameSecond - oFrom.m_dGameSecond, rLeg.m_dPressSecond + kEscapeSweepBound)
		    << "Escape on " << rLeg.m_strScreen << " led to " << rLeg.m_strTo << " late";
	}
}

// The Escape that left a screen, however long held, acts once: before the next key goes down,
// the screen it left does not come back, and play it led back to does not pause again.
void ExpectNoBounce(const EscapeSweepSchedule& a_rSchedule, const VarenTest::DevKeysLog& a_rLog)
{
	const std::vector<double> vecDowns = a_rLog.KeyDownSeconds();
	for (const EscapeSweepSchedule::Leg& rLeg : a_rSchedule.Legs()) {
		const VarenTest::DevKeysLog::Moment oTo = a_rLog.MarkReached(rLeg.m_strTo, rLeg.m_uiToTime);
		if (!oTo.Happened()) return;
		double dNextKey = -1.0;
		for (double dDown : vecDowns)
			if (dDown > oTo.m_dSecond) {
				dNextKey = dDown;
				break;
			}
		const auto fnComesBack = [&](const std::string& a_strName) {
			const double dAgain = a_rLog.NotedAfter(a_strName, oTo.m_dSecond);
			return dAgain >= 0.0 && (dNextKey < 0.0 || dAgain < dNextKey);
		};
		if (rLeg.m_strScreen == rLeg.m_strFrom) {
			EXPECT_FALSE(fnComesBack(rLeg.m_strScreen)) << "Escape on " << rLeg.m_strScreen << " came back to it";
		}
		if (rLeg.m_strTo == kEscapeSweepPlay) {
			EXPECT_FALSE(fnComesBack(kEscapeSweepPause)) << "Escape on " << rLeg.m_strScreen << " paused play again";
		}
	}
}

// Each Escape back to play with no mark after it: play (its HUD) came back before the next key
// went down, and the pause menu did not open again in between.
void ExpectPlayBackOnce(const EscapeSweepSchedule& a_rSchedule, const VarenTest::DevKeysLog& a_rLog)
{
	const std::vector<double> vecDowns = a_rLog.KeyDownSeconds();
	for (const auto& [strScreen, uiTime] : a_rSchedule.EscapesToPlay()) {
		const VarenTest::DevKeysLog::Moment oFrom = a_rLog.MarkReached(strScreen, uiTime);
		ASSERT_TRUE(oFrom.Happened()) << "the screen " << strScreen << " was never reached";
		const double dEscape = a_rLog.KeyDownAfterMark(strScreen, "ESCAPE", 0, uiTime);
		ASSERT_GE(dEscape, 0.0) << "no Escape on " << strScreen;
		double dNextKey = -1.0;
		for (double dDown : vecDowns)
			if (dDown > dEscape) {
				dNextKey = dDown;
				break;
			}
		const double dPlay = a_rLog.NotedAfter(kEscapeSweepPlayId, dEscape);
		EXPECT_TRUE(dPlay >= 0.0 && (dNextKey < 0.0 || dPlay < dNextKey)) << "Escape on " << strScreen << " did not lead to play";
		const double dPause = a_rLog.NotedAfter(kEscapeSweepPause, dEscape);
		EXPECT_FALSE(dPause >= 0.0 && (dNextKey < 0.0 || dPause < dNextKey))
		    << "Escape on " << strScreen << ", held, paused play again at " << dPause << " s";
	}
}

class EscapeSweepRoadTest : public RoadTest::Fixture, public testing::WithParamInterface<EscapeSweepCase>
{
};

} // namespace

TEST_P(EscapeSweepRoadTest, EscapeLeadsBackFromEveryScreenOneStepAtATime)
{
	const EscapeSweepCase& rCase = GetParam();
	const EscapeSweepSchedule& rSchedule = rCase.m_oSchedule;
	ASSERT_LE(rSchedule.MarkCount(), kEscapeSweepMaxMarks);
	ASSERT_LE(rSchedule.KeyCount(), kEscapeSweepMaxKeys);
	RoadTest::RunEnd oEnd = RoadTest::EndAfterSchedule(1.0);
	oEnd.m_dMarkWaitLimit = kEscapeSweepMarkWait;
	std::vector<std::string> vecArguments = {"-multiinstance", "-devsavedir", RoadTest::SAVE_FOLDER, "-devshot",
	                                         RoadTest::SHOT_PREFIX, "-devshotevery", "2", "-devkeys", rSchedule.Keys(),
	                                         "-frames", "40000"};
	if (rSchedule.UsesPad()) vecArguments.push_back("-devpad");
	const RoadTest::Outcome oOutcome = RoadTest::Run("gobbix", vecArguments, oEnd);
	ASSERT_EQ(oOutcome.m_iExitCode, 0) << VarenTest::ReadWholeFile(RoadTest::OUTPUT_FILE);
	const std::vector<std::string> vecLines = RoadTest::Log();
	ASSERT_FALSE(vecLines.empty());
	const std::vector<std::string> vecFaults = RoadTest::Faults(vecLines);
	EXPECT_TRUE(vecFaults.empty()) << vecFaults.size() << " fault lines:\n" << testing::PrintToString(vecFaults);
	EXPECT_TRUE(RoadTest::Matching(vecLines, "Frame limit reached").empty()) << vecLines.back();
	ExpectEveryEscapeLedOn(rSchedule, oOutcome.m_oSchedule);
	ExpectNoBounce(rSchedule, oOutcome.m_oSchedule);
	ExpectPlayBackOnce(rSchedule, oOutcome.m_oSchedule);
	EXPECT_TRUE(oOutcome.m_bInterrupted) << "the run ends at its last mark";
}

INSTANTIATE_TEST_SUITE_P(Sweep, EscapeSweepRoadTest, testing::ValuesIn(EscapeSweepCases()),
                         [](const testing::TestParamInfo<EscapeSweepCase>& a_rInfo) { return a_rInfo.param.m_szName; });
