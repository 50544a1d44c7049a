#pragma once
// Reads what the developer key schedule ("-devkeys", docs/input.md) wrote into a run's log: the
// keys' presses and releases, the marks reached, the wait for the next mark, every state,
// scene and control noted, and the heroes' lines (where each is, its ground, score and lives,
// and its falls out of the world). The one reader of those lines for the tests that run the program.
// No test framework in it, so that any test program or support library may link it.

#include <cstddef>
#include <string>
#include <vector>

namespace VarenTest {

class DevKeysLog
{
public:
	// When something happened: seconds since the process started (the wall clock the shots are
	// named by) and the schedule's game clock; -1 for both when it did not happen.
	struct Moment
	{
		double m_dSecond = -1.0;
		double m_dGameSecond = -1.0;
		bool Happened() const { return m_dSecond >= 0.0; }
	};

	// The mark the schedule waits for and how many of the game's seconds it has waited, as of
	// the second of its last line about the wait; an empty name when it waits for none (every
	// mark reached, or keys still due before the next).
	struct Wait
	{
		std::string m_strMark;
		double m_dGameSeconds = 0.0;
		double m_dSecond = -1.0;
	};

	// The developer mode's line about a hero, once a second of play.
	struct HeroLine
	{
		int m_iHero = -1;
		double m_adAt[3] = {};
		bool m_bGround = false;
		int m_iScore = 0;
		int m_iLives = 0;
		double m_dGameSecond = -1.0;
	};

	// A hero that fell out of the world and was put back (logged with or without the mode).
	struct FallLine
	{
		int m_iHero = -1;
		double m_adFell[3] = {};
		double m_adBack[3] = {};
		// The hero lines read before it.
		size_t m_uiHeroLinesBefore = 0;
	};

	DevKeysLog() = default;
	explicit DevKeysLog(const std::vector<std::string>& a_rLines);

	// Reads one more line of the log, whole; lines that are not the schedule's are passed over.
	void Add(const std::string& a_rLine);

	// The a_uiTime-th time (from 0) the schedule reached a_strMark.
	Moment MarkReached(const std::string& a_strMark, size_t a_uiTime = 0) const;
	// The seconds a key went down or up at, in order. Keys are named without "KEY_"; an empty
	// name stands for every key.
	std::vector<double> KeyDownSeconds(const std::string& a_strKey = "") const;
	std::vector<double> KeyUpSeconds(const std::string& a_strKey = "") const;
	// The second the a_uiKey-th press (from 0) of a_strKey after the a_uiTime-th reach of
	// a_strMark went down at: the keys a mark holds back go down after it is reached and before
	// the next mark is. -1 when there was none.
	double KeyDownAfterMark(const std::string& a_strMark, const std::string& a_strKey, size_t a_uiKey = 0,
	                        size_t a_uiTime = 0) const;

	Wait Waiting() const { return m_oWait; }
	// The game's clock as of the last line that gave it; -1 before any did.
	double GameSecond() const { return m_dGameSecond; }
	// Every name noted (states, scenes by class and id, focused controls, marks reached), in order.
	const std::vector<std::string>& Noted() const { return m_vecNoted; }
	// The first second after a_dAfter that a_strName was noted at; -1 when it was not.
	double NotedAfter(const std::string& a_strName, double a_dAfter) const;
	// The game's seconds a_strName was noted at, in order (-1 for a line that gave none).
	std::vector<double> NotedGameSeconds(const std::string& a_strName) const;
	// The last game state noted: game states are classes named "...State".
	std::string LastState() const;
	// For a failure's message: the wait, the last state and the names noted after it.
	std::string DescribeWait() const;

	// Every hero line, in order; those of one hero.
	const std::vector<HeroLine>& HeroLines() const { return m_vecHeroes; }
	std::vector<HeroLine> HeroLines(int a_iHero) const;
	// Every fall out of the world, in order.
	const std::vector<FallLine>& Falls() const { return m_vecFalls; }

private:
	void Note(const char* a_szName, double a_dSecond, double a_dGameSecond);

	struct KeyLine
	{
		std::string m_strKey;
		bool m_bDown;
		double m_dSecond;
		// The marks reached before the key's line.
		size_t m_uiMarksBefore;
	};
	struct ReachLine
	{
		std::string m_strMark;
		Moment m_oWhen;
	};

	std::vector<KeyLine> m_vecKeys;
	std::vector<ReachLine> m_vecReached;
	std::vector<std::string> m_vecNoted;
	// The second and the game's second of each name noted, in the same order.
	std::vector<double> m_vecNotedSeconds;
	std::vector<double> m_vecNotedGameSeconds;
	Wait m_oWait;
	double m_dGameSecond = -1.0;
	std::vector<HeroLine> m_vecHeroes;
	std::vector<FallLine> m_vecFalls;
};

} // namespace VarenTest
