// The game status: level start and the timer with its warnings, the end of a level, checkpoints,
// level names and the multiplayer game types, against recording neighbours.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TFileManager.h"
#include "game/App/ALevelInformation.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/AGameStatusNeighbours.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "tests/support/AssertCapture.h"

namespace {

using Props = ALevelInformation::LevelProperties;

// The frame time the game steps its world with.
constexpr TFLOAT FRAME = ALoadLevelState::PHYSICS_TIME_STEP;

// Timer values live in static memory: the level record holds 32-bit pointers.
TINT32 s_iTenMinutes = 10;
// Minutes, like the ten above; the fixture passes it as the mode 2 timer, where 5 becomes a limit
// of 5 * 60 = 300 seconds.
TINT32 s_iFiveMinutes = 5;
// A negative value is not scaled to seconds: the limit and the time left both read -1.0f, the mark
// of a level without a timer.
TINT32 s_iUntimed = -1;

// Stands in for the game behind the status for as long as it lives. Calls with a visible effect
// are written to m_vecLog as short texts in call order, so one comparison checks which calls came,
// with what arguments and in what order. Other answers come from the public fields, which a test
// sets before it drives the status.
class RecordingNeighbours : public AGameStatusNeighbours
{
public:
	// Install returns the neighbours it replaces, and the destructor puts them back, so tests do
	// not see each other's fake. m_pPrevious is declared after the public fields, so those are
	// already initialised when the fake becomes reachable.
	RecordingNeighbours() : m_pPrevious(Install(this)) {}
	~RecordingNeighbours() override { Install(m_pPrevious); }

	// Heroes are tokens: only this fake looks at them.
	APlomEntity* Hero(TINT a_iPlayer) { return reinterpret_cast<APlomEntity*>(&m_aiHeroTokens[a_iPlayer]); }
	// Compares addresses only, so the hero is never dereferenced. The result is -1 for a pointer
	// that is not a token; the overrides that index an array with it need a hero handed out by
	// Hero.
	TINT PlayerOf(APlomEntity* a_pHero)
	{
		for (TINT i = 0; i < AGameStatus::MAX_PLAYERS; i++)
			if (a_pHero == Hero(i)) return i;
		return -1;
	}
	void Note(const std::string& a_rText) { m_vecLog.push_back(a_rText); }

	TINT GetNumPlayers() override { return m_iPlayers; }
	// Null from m_iPlayers upwards is how a test gets empty player slots: with two players, slots
	// 2 and 3 have no hero.
	APlomEntity* GetPlayerHero(TINT a_iPlayer) override
	{
		return (a_iPlayer >= 0 && a_iPlayer < m_iPlayers) ? Hero(a_iPlayer) : TNULL;
	}
	TINT GetHeroState(APlomEntity*) override { return m_eHeroState; }
	Varen::TVector4 GetHeroPosition(APlomEntity*) override { return Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f); }
	TINT GetHeroColour(APlomEntity* a_pHero) override { return m_aiColours[PlayerOf(a_pHero)]; }
	// The state is logged as its number, so expectations such as "state 1 13" depend on the values
	// of the hero's state enum.
	void SetHeroState(APlomEntity* a_pHero, TINT a_eState) override
	{
		Note("state " + std::to_string(PlayerOf(a_pHero)) + " " + std::to_string(a_eState));
	}
	void LeaveLandmark(APlomEntity*) override { Note("leave landmark"); }
	void LeaveBoss(APlomEntity*) override { Note("leave boss"); }
	void TimeOutHero(APlomEntity*) override { Note("time out"); }
	void ResetHeroTag(APlomEntity* a_pHero) override { Note("reset tag " + std::to_string(PlayerOf(a_pHero))); }
	// Kept as a flag per player instead of a log entry, so marker changes do not appear in the
	// logs that tests compare; they check m_abMarker.
	void SetLeaderMarkerVisible(APlomEntity* a_pHero, TBOOL a_bVisible) override
	{
		m_abMarker[PlayerOf(a_pHero)] = a_bVisible;
	}
	// Only the latest time is kept. The fields start at -9 because -1 is a value the status really
	// sends, for tenths that are not shown.
	void SetHudTime(TINT a_iMinutes, TINT a_iSeconds, TINT a_iTenths) override
	{
		m_aiTime[0] = a_iMinutes;
		m_aiTime[1] = a_iSeconds;
		m_aiTime[2] = a_iTenths;
	}
	// Tells a null text from a real one but leaves out the wording, so tests do not depend on the
	// text.
	void ShowHudMessage(const TWCHAR* a_wszText) override { Note(a_wszText == TNULL ? "message none" : "message"); }
	void ShowLocaleMessage(TINT a_iStringId) override { Note("message " + std::to_string(a_iStringId)); }
	void PlaySoundFor(TINT a_iGroup, TINT a_iSound, const TCHAR*) override
	{
		Note("sound " + std::to_string(a_iGroup) + "/" + std::to_string(a_iSound));
	}
	// The duration is cut to whole seconds: 5.0f is logged as "5".
	void ShowHelp(TINT a_iMessage, TFLOAT a_fSeconds) override
	{
		Note("help " + std::to_string(a_iMessage) + " " + std::to_string(TINT(a_fSeconds)));
	}
	void DisableGameplayInput() override { Note("input off"); }
	// 7 and the 3 below differ from each other and from 0, so LevelCompletion can tell that each
	// count reached its own field.
	TINT GetNumLevelChallenges() override { return 7; }
	TINT GetTotalCompletedChallenges() override { return 3; }
	// Reads MAX_PLAYERS entries whatever the number of players, so the caller's array must have
	// that length.
	TINT AssignQuarters(const TINT* a_piPlayers) override
	{
		m_vecQuarters.assign(a_piPlayers, a_piPlayers + AGameStatus::MAX_PLAYERS);
		return 9;
	}
	// Buildings of the pool that are no target and have no owner, in pool order.
	ABuildingInstance* FindTargetBuilding(const Varen::TVector4&, TFLOAT, TINT) override
	{
		// Asking the status whether a building is already a target keeps one building from being
		// handed out twice while the slots are filled. A building missing from m_mapOwners would
		// be inserted with owner 0 and count as painted, so tests must enter each pool building
		// with -1.
		for (ABuildingInstance* pBuilding : m_vecTargetPool)
			if (m_mapOwners[pBuilding] == -1 && !AGameStatus::GetSingleton()->IsNextBuildingPaintable(pBuilding))
				return pBuilding;
		return nullptr;
	}
	TINT GetBuildingOwner(ABuildingInstance* a_pBuilding) override { return m_mapOwners[a_pBuilding]; }
	// Returns the same entity for any name; the log shows which name was asked for.
	AIOEntity* FindIOEntity(const TCHAR* a_szName) override
	{
		Note(std::string("find ") + a_szName);
		return m_pCheckPoint1;
	}
	void RaiseIOEvent(AIOEntity*, TINT a_iEvent) override
	{
		Note("event " + std::to_string(a_iEvent));
		// Registers during the event, as a checkpoint entity answering it would, so the caller
		// finds the new checkpoint only if it looks at the list after raising the event.
		if (m_bRegisterOnEvent) AGameStatus::RegisterCheckPoint(m_pCheckPoint1, 1, 0);
	}

	std::vector<std::string> m_vecLog;
	std::vector<TINT> m_vecQuarters;
	std::vector<ABuildingInstance*> m_vecTargetPool;
	// Player index that owns each building, or -1 for none.
	std::map<ABuildingInstance*, TINT> m_mapOwners;
	TINT m_iPlayers = 1;
	TINT m_eHeroState = APlomEntity::STATE_ROLL;
	TINT m_aiColours[AGameStatus::MAX_PLAYERS] = {1, 2, 3, 4};
	TBOOL m_abMarker[AGameStatus::MAX_PLAYERS] = {};
	TINT m_aiTime[3] = {-9, -9, -9};
	AIOEntity* m_pCheckPoint1 = TNULL;
	TBOOL m_bRegisterOnEvent = TFALSE;

private:
	AGameStatusNeighbours* m_pPrevious;
	// Only the addresses of these elements matter; their values are never read.
	TINT m_aiHeroTokens[AGameStatus::MAX_PLAYERS] = {};
};

// The game status opens its scoring properties through the file manager; the tests give it none
// to find.
class FileManagerScope
{
public:
	FileManagerScope() { Varen::TFileManager::Create(); }
	~FileManagerScope() { Varen::TFileManager::Destroy(); }
};

// Holds a game status with its surroundings, and helpers that start a level from m_oProps. A test
// may start several levels in a row on the same status; fields it changes in m_oProps or
// m_oNeighbours stay changed until it sets them back.
class AGameStatusTest : public ::testing::Test
{
protected:
	AGameStatusTest() { m_oProps.m_name = "tutorial"; }
	// Runs before the members are destroyed, so the status is cleared while the level record, the
	// neighbours and the file manager still exist.
	~AGameStatusTest() override { m_oStatus.Clear(); }

	AGameStatus::LevelData& Level() { return m_oStatus.GetLevelData(); }

	// Starts a level of the record with the given timer values (minutes; null for none).
	void Start(TINT32* a_piTimer, TINT32* a_piTimerMode2 = nullptr, TINT a_eMode = 0)
	{
		m_oProps.m_pTimerValue = a_piTimer;
		m_oProps.m_pTimerValueMode2 = a_piTimerMode2;
		// The mode has to be set before the level starts, because it decides which timer value
		// gives the time limit.
		m_oStatus.SetLevelMode(a_eMode);
		m_oStatus.SetLevelIndex(0);
		m_oStatus.StartLevel(&m_oProps);
		m_oStatus.OnLevelStarted();
	}

	// The player count, the "mp_" name and the game type must be in place before Start.
	// Multiplayer levels begin with the timer paused, so it is released here; otherwise the
	// updates in the tests would not use up any time. The name stays "mp_dam" afterwards.
	void StartMultiplayer(TINT a_iType, TINT a_iPlayers, TINT32* a_piTimer)
	{
		m_oNeighbours.m_iPlayers = a_iPlayers;
		m_oProps.m_name = "mp_dam";
		m_oStatus.SetMultiPlayerGameType(a_iType);
		Start(a_piTimer);
		Level().m_bTimerPaused = TFALSE;
	}

	// Fills from player 0 on and leaves later players as they are. The list must not be longer
	// than the player data.
	void SetPoints(std::initializer_list<TINT> a_aiPoints)
	{
		TINT i = 0;
		for (TINT iPoints : a_aiPoints) Level().m_aPlayerData[i++].m_iPoints = iPoints;
	}

	// Declaration order matters: the file manager and the neighbours are built before the status
	// that uses them, and are destroyed after it.
	FileManagerScope m_oFiles;
	RecordingNeighbours m_oNeighbours;
	AGameStatus m_oStatus;
	Props m_oProps = {};
};

using Log = std::vector<std::string>;

// The prefix is "mp_" in any case and only at the start of the name: "xmp_" has it too late and
// "mp" lacks the underscore. The same cases show that the timer starts paused in multiplayer
// levels and running in the others.
TEST_F(AGameStatusTest, MultiplayerLevelsByNamePrefix)
{
	struct Case
	{
		const char* m_szName;
		bool m_bMultiplayer;
	};
	const Case aCases[] = {{"MP_x", true}, {"mp_dam", true}, {"Mp_", true}, {"xmp_", false}, {"mp", false}, {"dam", false}};
	for (const Case& rCase : aCases) {
		m_oProps.m_name = rCase.m_szName;
		m_oStatus.SetMultiPlayerGameType(rCase.m_bMultiplayer ? 0 : AGameStatus::GAMETYPE_MP_NONE);
		Start(&s_iTenMinutes);
		EXPECT_EQ(rCase.m_bMultiplayer, bool(m_oStatus.IsMultiplayer())) << rCase.m_szName;
		EXPECT_EQ(rCase.m_bMultiplayer, bool(Level().m_bTimerPaused)) << rCase.m_szName;
	}
}

// The main timer serves modes 0, -1 and 3 (10 * 60 = 600), the second timer serves mode 2 (5 * 60
// = 300), and free paint and mode 7 get a fixed 900 whatever the record says. A missing timer
// value gives the same -1 as an untimed record.
TEST_F(AGameStatusTest, TimeLimitByLevelMode)
{
	struct Case
	{
		TINT m_eMode;
		TINT32* m_piTimer;
		TINT32* m_piTimerMode2;
		TFLOAT m_fLimit;
	};
	const Case aCases[] = {
	    {0, &s_iTenMinutes, &s_iFiveMinutes, 600.0f},
	    {-1, &s_iTenMinutes, &s_iFiveMinutes, 600.0f},
	    {3, &s_iTenMinutes, &s_iFiveMinutes, 600.0f},
	    {2, &s_iTenMinutes, &s_iFiveMinutes, 300.0f},
	    {AGameStatus::Mode_FreePaint, &s_iTenMinutes, &s_iFiveMinutes, 900.0f},
	    {7, &s_iTenMinutes, &s_iFiveMinutes, 900.0f},
	    {0, &s_iUntimed, nullptr, -1.0f},
	    {0, nullptr, nullptr, -1.0f},
	};
	for (const Case& rCase : aCases) {
		Start(rCase.m_piTimer, rCase.m_piTimerMode2, rCase.m_eMode);
		EXPECT_EQ(rCase.m_fLimit, Level().m_fTimeLimit) << "mode " << rCase.m_eMode;
		EXPECT_EQ(rCase.m_fLimit, m_oStatus.GetLevelTimeLeft()) << "mode " << rCase.m_eMode;
	}
}

TEST_F(AGameStatusTest, TimerFallsByTheFramesTimeExceptInFreePaint)
{
	Start(&s_iTenMinutes);
	for (TINT i = 0; i < 30; i++) m_oStatus.Update(FRAME);
	// 30 frames make half a second, so 600 falls to 599.5. The tolerance allows for rounding that
	// adds up over the frames.
	EXPECT_NEAR(599.5f, m_oStatus.GetLevelTimeLeft(), 1e-3f);
	EXPECT_NEAR(0.5f, Level().m_fElapsed, 1e-3f);
	// 599.5 seconds show as 9 minutes 59 seconds, with -1 in place of tenths.
	const TINT aiShown[3] = {9, 59, -1};
	EXPECT_TRUE(std::equal(aiShown, aiShown + 3, m_oNeighbours.m_aiTime));

	Start(&s_iTenMinutes, nullptr, AGameStatus::Mode_FreePaint);
	for (TINT i = 0; i < 60; i++) m_oStatus.Update(FRAME);
	EXPECT_EQ(900.0f, m_oStatus.GetLevelTimeLeft());
}

// A warning depends on the step from the old time to the new one, not on the time alone: 59.9 to
// 59.1 is silent because 60 was passed earlier. Landing on exactly 60.0 shows the help without the
// sound. Sprint levels warn at 15 instead of 60, and multiplayer drops the help. The short sound
// marks 5 down to 1, so neither passing 6 nor reaching 0 plays it.
TEST_F(AGameStatusTest, TimerWarnings)
{
	struct Case
	{
		TFLOAT m_fOld;
		TFLOAT m_fNew;
		bool m_bSprint;
		bool m_bMultiplayer;
		Log m_vecLog;
	};
	const Case aCases[] = {
	    {60.5f, 59.5f, false, false, {"sound 1/46", "help 893 5"}},
	    {60.2f, 60.0f, false, false, {"help 893 5"}},
	    {61.0f, 60.5f, false, false, {}},
	    {59.9f, 59.1f, false, false, {}},
	    {60.5f, 59.5f, false, true, {"sound 1/46"}},
	    {5.5f, 4.5f, false, false, {"sound 1/45"}},
	    {1.5f, 0.5f, false, false, {"sound 1/45"}},
	    {0.5f, -0.5f, false, false, {}},
	    {6.2f, 5.9f, false, false, {}},
	    {15.5f, 14.5f, true, false, {"sound 1/46", "help 893 5"}},
	    {60.5f, 59.5f, true, false, {}},
	    {3.5f, 2.5f, true, false, {"sound 1/45"}},
	};
	for (const Case& rCase : aCases) {
		m_oProps.m_sprintLevel = rCase.m_bSprint ? 1 : 0;
		if (rCase.m_bMultiplayer) StartMultiplayer(0, 2, &s_iTenMinutes);
		else Start(&s_iTenMinutes);
		// Drops whatever the level start logged, so only the one timer step is compared.
		m_oNeighbours.m_vecLog.clear();
		m_oStatus.SetLevelTimeLeft(rCase.m_fOld);
		// Steps the level data directly instead of the whole status, whose update would also time
		// the hero out and add to the log when the time reaches 0.
		Level().Update(rCase.m_fOld - rCase.m_fNew);
		EXPECT_EQ(rCase.m_vecLog, m_oNeighbours.m_vecLog) << rCase.m_fOld << " -> " << rCase.m_fNew;
		// The step from 0.5 by a whole second would give -0.5; the time stops at 0, since a
		// negative time means an untimed level.
		EXPECT_GE(m_oStatus.GetLevelTimeLeft(), 0.0f);
		// StartMultiplayer left a multiplayer name behind, and the cases after it need a
		// single-player level.
		m_oProps.m_name = "tutorial";
	}
}

// Frame by frame, each warning sounds once.
TEST_F(AGameStatusTest, WarningsSoundOnceOverTheLastMinute)
{
	Start(&s_iTenMinutes);
	m_oStatus.SetLevelTimeLeft(61.0f);
	m_oNeighbours.m_vecLog.clear();
	// 62 seconds of frames from 61 run one second past the end, which shows that nothing more
	// sounds once the time stays at 0. The five short sounds are those at 5, 4, 3, 2 and 1.
	for (TINT i = 0; i < 62 * 60; i++) Level().Update(FRAME);
	const Log vecExpected = {"sound 1/46", "help 893 5", "sound 1/45", "sound 1/45",
	                         "sound 1/45", "sound 1/45", "sound 1/45"};
	EXPECT_EQ(vecExpected, m_oNeighbours.m_vecLog);
	EXPECT_EQ(0.0f, m_oStatus.GetLevelTimeLeft());
}

TEST_F(AGameStatusTest, UntimedLevelNeverWarnsOrEnds)
{
	Start(&s_iUntimed);
	m_oNeighbours.m_vecLog.clear();
	for (TINT i = 0; i < 120; i++) m_oStatus.Update(1.0f);
	EXPECT_EQ(-1.0f, m_oStatus.GetLevelTimeLeft());
	EXPECT_TRUE(m_oNeighbours.m_vecLog.empty());

	// A points game ends when its time is up, so the -1 of an untimed level must not be taken for
	// time that has run out.
	for (TINT iType : {0, 3}) {
		StartMultiplayer(iType, 2, &s_iUntimed);
		for (TINT i = 0; i < 120; i++) m_oStatus.Update(1.0f);
		EXPECT_FALSE(m_oStatus.IsLevelFinished()) << "type " << iType;
	}
}

// What happens at the end of the time depends on the hero's state: a landmark or boss is left
// first, ordinary movement times the hero out, and in the cannon or fail state nothing is called.
TEST_F(AGameStatusTest, SinglePlayerTimeOutByHeroState)
{
	struct Case
	{
		TINT m_eState;
		Log m_vecLog;
	};
	const Case aCases[] = {
	    {APlomEntity::STATE_LMARK, {"leave landmark"}},  {APlomEntity::STATE_BOSS, {"leave boss"}},
	    {APlomEntity::STATE_ROLL, {"time out"}},         {APlomEntity::STATE_FLOAT, {"time out"}},
	    {APlomEntity::STATE_HOTPLATE, {"time out"}},     {APlomEntity::STATE_CANNON, {}},
	    {APlomEntity::STATE_FAIL, {}},
	};
	for (const Case& rCase : aCases) {
		Start(&s_iTenMinutes);
		m_oNeighbours.m_eHeroState = rCase.m_eState;
		// Less than one frame, so the single update below uses up the time.
		m_oStatus.SetLevelTimeLeft(0.01f);
		m_oNeighbours.m_vecLog.clear();
		m_oStatus.Update(FRAME);
		EXPECT_EQ(rCase.m_vecLog, m_oNeighbours.m_vecLog) << "state " << rCase.m_eState;
	}
}

// Finished and completed are separate: a sprint without a medal ends the level but is not
// completed, has no winner (-1) and shows a help message. Award bit 0x2 counts as a medal while
// 0x10 does not, so having some award is not enough.
TEST_F(AGameStatusTest, LevelCompletion)
{
	struct Case
	{
		const char* m_szWhat;
		TINT m_eMode;
		TINT m_iSprint;
		TUINT32 m_uiAwards;
		bool m_bResults;
		Log m_vecLog;
	};
	const Case aCases[] = {
	    {"story", 0, 0, 0, true, {"input off"}},
	    {"free paint", AGameStatus::Mode_FreePaint, 0, 0, true, {"input off"}},
	    {"sprint with a medal", 0, 1, 0x2, true, {"input off"}},
	    {"sprint without a medal", 0, 1, 0x10, false, {"help 116 5", "input off"}},
	};
	for (const Case& rCase : aCases) {
		m_oProps.m_sprintLevel = rCase.m_iSprint;
		Start(&s_iTenMinutes, nullptr, rCase.m_eMode);
		Level().m_aPlayerData[0].m_uiAwards = rCase.m_uiAwards;
		m_oNeighbours.m_vecLog.clear();
		m_oStatus.OnLevelComplete();
		EXPECT_TRUE(m_oStatus.IsLevelFinished()) << rCase.m_szWhat;
		EXPECT_EQ(rCase.m_bResults, bool(m_oStatus.IsLevelCompleted())) << rCase.m_szWhat;
		EXPECT_EQ(rCase.m_bResults ? 0 : -1, m_oStatus.GetWinner()) << rCase.m_szWhat;
		EXPECT_EQ(rCase.m_vecLog, m_oNeighbours.m_vecLog) << rCase.m_szWhat;
	}
	// The loop ended on a sprint; the challenge counts are checked on a normal level.
	m_oProps.m_sprintLevel = 0;
	Start(&s_iTenMinutes);
	m_oStatus.OnLevelComplete();
	EXPECT_EQ(7, Level().m_iNumChallenges);
	EXPECT_EQ(3, Level().m_iChallengesCompleted);
}

TEST_F(AGameStatusTest, GameOverEndsTheLevelUncompleted)
{
	Start(&s_iTenMinutes);
	m_oNeighbours.m_vecLog.clear();
	m_oStatus.OnGameOver();
	EXPECT_TRUE(m_oStatus.IsLevelFinished());
	EXPECT_FALSE(m_oStatus.IsLevelCompleted());
	// Unlike a sprint without a medal, a lost level still names player 0 as its winner.
	EXPECT_EQ(0, m_oStatus.GetWinner());
	EXPECT_EQ(Log{"input off"}, m_oNeighbours.m_vecLog);
	// A finished level keeps its time.
	m_oStatus.Update(1.0f);
	EXPECT_EQ(600.0f, m_oStatus.GetLevelTimeLeft());
}

// The second argument tells a respawn from a level start. At a level start the time is put back to
// the full limit, so 100 becomes 600; at a respawn it only stands still, so 100 stays 100.
TEST_F(AGameStatusTest, GateSequenceHoldsTheTimerAtItsStart)
{
	Start(&s_iTenMinutes);
	m_oStatus.SetLevelTimeLeft(100.0f);
	m_oStatus.SetGateSequence(TTRUE, TFALSE);
	m_oStatus.Update(FRAME);
	EXPECT_EQ(600.0f, m_oStatus.GetLevelTimeLeft());
	m_oStatus.SetGateSequence(TFALSE, TFALSE);
	EXPECT_TRUE(Level().m_bTimerPaused) << "the hero's boss-state exit or the player manager resumes it";

	// Set again because the level-start sequence above has overwritten the 100 with 600.
	m_oStatus.SetLevelTimeLeft(100.0f);
	m_oStatus.SetGateSequence(TTRUE, TTRUE);
	m_oStatus.Update(FRAME);
	EXPECT_EQ(100.0f, m_oStatus.GetLevelTimeLeft()) << "a respawn keeps the time";
	m_oStatus.SetGateSequence(TFALSE, TTRUE);
}

// The name is cut at its first dot and must then match a whole table entry in any case.
// "forest_sprint.x.vrb" is looked up as "forest_sprint", "Damned" fails although it begins with an
// entry, and ".Dam" leaves an empty name, which matches nothing.
TEST_F(AGameStatusTest, LevelNames)
{
	struct Case
	{
		const char* m_szName;
		const char* m_szFound;
	};
	const Case aCases[] = {
	    {"dam.vrb", "Dam"},           {"DAM", "Dam"},     {"Damned", nullptr},
	    {"Dam_Sprint", nullptr},      {"forest_sprint.x.vrb", "Forest_Sprint"},
	    {"Spaceship", "Spaceship"},   {"", nullptr},      {".Dam", nullptr},
	};
	for (const Case& rCase : aCases) {
		const TCHAR* szFound = AGameStatus::FindLevelName(rCase.m_szName);
		if (rCase.m_szFound == nullptr) EXPECT_EQ(nullptr, szFound) << rCase.m_szName;
		else EXPECT_STREQ(rCase.m_szFound, szFound) << rCase.m_szName;
	}
	// EXPECT_EQ on two C strings compares the pointers, unlike EXPECT_STREQ, so it proves that no
	// copy is returned.
	EXPECT_EQ(AGameStatus::GetSPLevelName(3), AGameStatus::FindLevelName("dam.vrb")) << "the table's own string";
	EXPECT_STREQ("Spaceship", AGameStatus::GetSPLevelName(AGameStatus::SPLevel_NUMOF - 1));
	EXPECT_STREQ("Plom_In_Venice_Sprint", AGameStatus::GetSprintLevelName(0));
	EXPECT_STREQ("Tower_Of_Babel_Sprint", AGameStatus::GetSprintLevelName(AGameStatus::SprintLevel_NUMOF - 1));
	EXPECT_TRUE(AGameStatus::IsRaceSprint(4) && AGameStatus::IsCombatSprint(6) && AGameStatus::IsLandmarkSprint(18));
	EXPECT_TRUE(AGameStatus::IsPaintSprint(0) && !AGameStatus::IsPaintSprint(4) && !AGameStatus::IsPaintSprint(20));

	// An index outside a table asserts and returns null. The capture begins after the valid
	// lookups, so its count of 2 belongs to the two bad indices below.
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(nullptr, AGameStatus::GetSPLevelName(AGameStatus::SPLevel_NUMOF));
	EXPECT_EQ(nullptr, AGameStatus::GetSprintLevelName(-1));
	EXPECT_EQ(2u, oCapture.Count());
}

// Made-up addresses 16 bytes apart, starting at 0x1000 so that id 0 is not null. They serve only
// for comparing and must never be dereferenced.
AIOEntity* Entity(TINT a_iId)
{
	return reinterpret_cast<AIOEntity*>(TINTPTR(0x1000 + a_iId * 16));
}

// The current checkpoint is an index into the list in order of registration, with -1 for none. -1
// can be set even when the list is empty, while -2 and indices from the count upwards are refused
// and leave the current one as it was.
TEST_F(AGameStatusTest, CheckPointsAreListedEnabledAndChosenFromTheLast)
{
	EXPECT_FALSE(m_oStatus.SetCurrentCheckPoint(-2));
	EXPECT_FALSE(m_oStatus.SetCurrentCheckPoint(0)) << "nothing listed";
	EXPECT_TRUE(m_oStatus.SetCurrentCheckPoint(-1));

	for (TINT i = 0; i < 3; i++) AGameStatus::RegisterCheckPoint(Entity(i), 1, 0);
	AGameStatus::RegisterCheckPoint(Entity(9), 0, 0);
	EXPECT_EQ(3, m_oStatus.GetNumCheckPoints()) << "only a first parameter of 1 registers";
	EXPECT_TRUE(m_oStatus.SetCurrentCheckPoint(2));
	EXPECT_FALSE(m_oStatus.SetCurrentCheckPoint(3));
	EXPECT_EQ(2, m_oStatus.GetCurrentCheckPoint());

	// With 0 and 1 on, the current one is 1, the last that is enabled. Switching 1 off falls back
	// to 0, and switching 0 off leaves -1.
	AGameStatus::CheckPointOn(Entity(0));
	AGameStatus::CheckPointOn(Entity(1));
	EXPECT_EQ(1, m_oStatus.GetCurrentCheckPoint());
	AGameStatus::CheckPointOff(Entity(1));
	EXPECT_EQ(0, m_oStatus.GetCurrentCheckPoint());
	AGameStatus::CheckPointOff(Entity(0));
	EXPECT_EQ(-1, m_oStatus.GetCurrentCheckPoint());
	AGameStatus::CheckPointOn(Entity(9));
	EXPECT_EQ(-1, m_oStatus.GetCurrentCheckPoint()) << "an unlisted entity changes nothing";
}

// The list holds 64 and is emptied with each level, so a later level gets its own checkpoints
// and no record names an entity of a level that is gone.
TEST_F(AGameStatusTest, CheckPointListIsBoundedAndEmptiedForEachLevel)
{
	// One more than fits: ids 0 to 63 are listed and id 64 is dropped.
	for (TINT i = 0; i < 65; i++) AGameStatus::RegisterCheckPoint(Entity(i), 1, 0);
	EXPECT_EQ(AGameStatus::MAX_CHECKPOINTS, m_oStatus.GetNumCheckPoints());
	EXPECT_EQ(nullptr, m_oStatus.FindCheckPoint(Entity(64)));
	// Gives Clear a current checkpoint to reset, so the -1 below is not just the starting value.
	m_oStatus.SetCurrentCheckPoint(5);

	m_oStatus.Clear();
	EXPECT_EQ(0, m_oStatus.GetNumCheckPoints());
	EXPECT_EQ(-1, m_oStatus.GetCurrentCheckPoint());
	// The id refused by the full list now fits, which shows that Clear made room.
	AGameStatus::RegisterCheckPoint(Entity(64), 1, 0);
	EXPECT_NE(nullptr, m_oStatus.FindCheckPoint(Entity(64)));
}

// Looks up the entity by name, raises the event on it and then reports whether the list has
// entries. Without the entity no event is raised, and an event that registers nothing still gives
// false.
TEST_F(AGameStatusTest, HasCheckPointsRaisesEvent58OnTheFirst)
{
	EXPECT_FALSE(m_oStatus.HasCheckPoints());
	EXPECT_EQ(Log{"find CheckPoint1"}, m_oNeighbours.m_vecLog) << "no such IO entity";

	m_oNeighbours.m_vecLog.clear();
	m_oNeighbours.m_pCheckPoint1 = Entity(1);
	EXPECT_FALSE(m_oStatus.HasCheckPoints()) << "the event registered nothing";
	m_oNeighbours.m_bRegisterOnEvent = TTRUE;
	EXPECT_TRUE(m_oStatus.HasCheckPoints());
	// Two rounds, because the first left the list empty and the second call had to ask again.
	const Log vecExpected = {"find CheckPoint1", "event 58", "find CheckPoint1", "event 58"};
	EXPECT_EQ(vecExpected, m_oNeighbours.m_vecLog);
}

// Equal scores share a rank and the next lower score takes the following number without a gap: 30,
// 30, 20, 10 rank as 1, 1, 2, 3. Players with equal scores stay in player order, so 5, 20, 0, 20
// lists players 1, 3, 0, 2. Each player with the top score gets a marker, but the winner is only
// the first entry.
TEST_F(AGameStatusTest, RanksShareEqualScores)
{
	struct Case
	{
		std::vector<TINT> m_vecPoints;
		std::vector<TINT> m_vecRanks;
		std::vector<TINT> m_vecPlayers;
		std::vector<bool> m_vecMarkers;
	};
	const Case aCases[] = {
	    {{30, 30, 20, 10}, {1, 1, 2, 3}, {0, 1, 2, 3}, {true, true, false, false}},
	    {{10, 10, 10, 5}, {1, 1, 1, 2}, {0, 1, 2, 3}, {true, true, true, false}},
	    {{5, 20, 0, 20}, {1, 1, 2, 3}, {1, 3, 0, 2}, {false, true, false, true}},
	};
	for (const Case& rCase : aCases) {
		StartMultiplayer(0, 4, &s_iTenMinutes);
		for (size_t i = 0; i < 4; i++) Level().m_aPlayerData[i].m_iPoints = rCase.m_vecPoints[i];
		m_oStatus.ComputeRanks();
		for (TINT i = 0; i < 4; i++) {
			EXPECT_EQ(rCase.m_vecRanks[i], m_oStatus.GetRank(i).m_iRank) << "entry " << i;
			EXPECT_EQ(rCase.m_vecPlayers[i], m_oStatus.GetRank(i).m_iPlayer) << "entry " << i;
			// Markers are indexed by player, while the rank entries above are indexed by place.
			EXPECT_EQ(rCase.m_vecMarkers[i], bool(m_oNeighbours.m_abMarker[i])) << "player " << i;
		}
		EXPECT_EQ(rCase.m_vecPlayers[0], m_oStatus.GetWinner());
	}
	// From the last case: 20 of 45 points in all is 44.44 percent.
	EXPECT_NEAR(44.44f, m_oStatus.GetRank(0).m_fPercent, 0.01f);
}

TEST_F(AGameStatusTest, RanksLeaveEntriesWithoutAHeroEmpty)
{
	StartMultiplayer(0, 2, &s_iTenMinutes);
	SetPoints({0, 50});
	m_oStatus.ComputeRanks();
	EXPECT_EQ(1, m_oStatus.GetRank(0).m_iPlayer);
	EXPECT_FLOAT_EQ(100.0f, m_oStatus.GetRank(0).m_fPercent);
	EXPECT_EQ(0, m_oStatus.GetRank(1).m_iPlayer);
	EXPECT_EQ(-1, m_oStatus.GetRank(2).m_iPlayer);
	EXPECT_EQ(-1, m_oStatus.GetRank(3).m_iPlayer);
}

// The first step leaves 0.25 seconds and the game goes on; the second passes 0 and ends it. Player
// 1 leads with 40 points and is put in state 13, the others in state 12.
TEST_F(AGameStatusTest, PointsGameEndsWhenTheTimeIsUp)
{
	StartMultiplayer(0, 3, &s_iTenMinutes);
	SetPoints({5, 40, 10});
	m_oStatus.SetLevelTimeLeft(0.5f);
	m_oStatus.Update(0.25f);
	EXPECT_FALSE(m_oStatus.IsLevelFinished());
	m_oNeighbours.m_vecLog.clear();
	m_oStatus.Update(0.5f);
	EXPECT_TRUE(m_oStatus.IsLevelCompleted());
	EXPECT_EQ(1, m_oStatus.GetWinner());
	const Log vecExpected = {"message none", "state 0 12", "state 1 13", "state 2 12", "input off"};
	EXPECT_EQ(vecExpected, m_oNeighbours.m_vecLog);
}

// Each list gives the player for each of the four quarters. One player gets them all, two take
// turns, three leave the last quarter unassigned (-1), and four get one each.
TEST_F(AGameStatusTest, QuarterGameAssignsQuartersByNumberOfPlayers)
{
	const std::vector<TINT> avecQuarters[] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, -1}, {0, 1, 2, 3}};
	for (TINT iPlayers = 1; iPlayers <= 4; iPlayers++) {
		StartMultiplayer(3, iPlayers, &s_iTenMinutes);
		EXPECT_EQ(avecQuarters[iPlayers - 1], m_oNeighbours.m_vecQuarters) << iPlayers << " players";
	}
}

// Targets are picked once the level runs, each glinted from a slot of 89 down to 84; a painted
// target gives its slot to the next one, and the level ends when none is left.
TEST_F(AGameStatusTest, TargetGamePicksSixGlintedTargets)
{
	std::vector<std::unique_ptr<ABuildingInstance>> vecBuildings;
	// One building more than there are targets, so a replacement is waiting when a target is
	// painted.
	for (TINT i = 0; i < 7; i++) {
		vecBuildings.emplace_back(new ABuildingInstance(nullptr, TFALSE));
		m_oNeighbours.m_vecTargetPool.push_back(vecBuildings.back().get());
		m_oNeighbours.m_mapOwners[vecBuildings.back().get()] = -1;
	}
	StartMultiplayer(2, 2, &s_iTenMinutes);
	m_oStatus.Update(FRAME);
	for (TINT i = 0; i < AGameStatus::NUM_TARGETS; i++) {
		// Slots fill from the last to the first: building 0 goes to slot 5 with glint 84, and
		// building 5 to slot 0 with glint 89.
		EXPECT_TRUE(m_oStatus.IsNextBuildingPaintable(vecBuildings[size_t(5 - i)].get())) << "slot " << i;
		EXPECT_EQ(89 - i, vecBuildings[size_t(5 - i)]->m_iGlintIndex) << "slot " << i;
	}
	EXPECT_FALSE(m_oStatus.IsNextBuildingPaintable(vecBuildings[6].get()));

	// Building 2 sits in slot 3, so its glint is 89 - 3 = 86. Once it is owned, building 6 is the
	// only one left that is neither owned nor a target, and it takes over both slot and glint.
	m_oNeighbours.m_mapOwners[vecBuildings[2].get()] = 1;
	m_oStatus.Update(FRAME);
	EXPECT_EQ(-1, vecBuildings[2]->m_iGlintIndex);
	EXPECT_FALSE(m_oStatus.IsNextBuildingPaintable(vecBuildings[2].get()));
	EXPECT_EQ(86, vecBuildings[6]->m_iGlintIndex) << "the painted target's slot";
	EXPECT_FALSE(m_oStatus.IsLevelFinished());

	// With each building owned the pool offers nothing, so the slots empty and the level ends with
	// time still left.
	for (auto& rpBuilding : vecBuildings) m_oNeighbours.m_mapOwners[rpBuilding.get()] = 0;
	m_oStatus.Update(FRAME);
	EXPECT_TRUE(m_oStatus.IsLevelCompleted()) << "no target left";
	for (auto& rpBuilding : vecBuildings) EXPECT_EQ(-1, rpBuilding->m_iGlintIndex);
}

// A hero is out of colour at 0 and also when 0x10 is set, even with a colour in the low bits:
// player 1 holds 18 throughout, yet the message still comes. It waits for the last hero to run
// out, and the second update does not repeat it.
TEST_F(AGameStatusTest, PaintTagAnnouncesNoColourLeftOnce)
{
	StartMultiplayer(1, 3, &s_iTenMinutes);
	m_oNeighbours.m_aiColours[0] = 0;
	m_oNeighbours.m_aiColours[1] = 0x10 | 2;
	m_oNeighbours.m_vecLog.clear();
	m_oStatus.Update(FRAME);
	EXPECT_TRUE(m_oNeighbours.m_vecLog.empty()) << "player 2 still has a colour";

	m_oNeighbours.m_aiColours[2] = 16;
	m_oStatus.Update(FRAME);
	m_oStatus.Update(FRAME);
	EXPECT_EQ(Log{"message 262"}, m_oNeighbours.m_vecLog);
}

// The first hero is the one tagged, the second the tagger. Each hero except the tagger has its tag
// reset, and only the tagger keeps a marker. 258 is also the name id of colour 3, the colour that
// the fake gives player 2.
TEST_F(AGameStatusTest, TaggingGivesTheWingToTheTagger)
{
	StartMultiplayer(1, 3, &s_iTenMinutes);
	m_oNeighbours.m_vecLog.clear();
	m_oStatus.OnPlayerTaggedBy(m_oNeighbours.Hero(0), m_oNeighbours.Hero(2));
	const Log vecExpected = {"message 258", "reset tag 0", "reset tag 1"};
	EXPECT_EQ(vecExpected, m_oNeighbours.m_vecLog);
	EXPECT_TRUE(m_oNeighbours.m_abMarker[2]);
	EXPECT_FALSE(m_oNeighbours.m_abMarker[0] || m_oNeighbours.m_abMarker[1]);

	m_oStatus.OnGameOver();
	m_oNeighbours.m_vecLog.clear();
	m_oStatus.OnPlayerTagged(m_oNeighbours.Hero(1));
	EXPECT_TRUE(m_oNeighbours.m_vecLog.empty()) << "ignored once the level is finished";
}

TEST_F(AGameStatusTest, ColourNamesOfColoursOneToSeven)
{
	// Indexed by colour. The ids do not follow the colour order, so they cannot be worked out by
	// adding an offset; 0 and 8 lie just outside the range and give -1.
	const TINT aiIds[] = {-1, 257, 256, 258, 255, 261, 260, 259, -1};
	for (TINT iColour = 0; iColour <= 8; iColour++) EXPECT_EQ(aiIds[iColour], AGameStatus::GetColourNameId(iColour));
	EXPECT_EQ(-1, AGameStatus::GetColourNameId(16));
}

} // namespace
