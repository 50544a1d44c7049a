/*
 * Turns log lines into typed records and answers questions about them. Add matches a line against
 * one pattern after another and appends to lists that keep the log's order, while the current wait
 * and the game clock are overwritten as newer lines arrive. The queries scan those lists and
 * change nothing. Lines must be added in log order, because falls and keys store how many hero or
 * reach lines came before them.
 */
#include "tests/support/DevKeysLog.h"

#include <cstdio>
#include <cstring>

namespace VarenTest {

namespace {

// Names are at most 31 characters in a schedule; noted names are cut to that as well.
constexpr size_t kDevKeysLogName = 128;
// Names of the noted marks a failure's message lists after the last state.
constexpr size_t kDevKeysLogNotedShown = 8;

std::string DevKeysLogKeyName(const char* a_szName)
{
	return std::strncmp(a_szName, "KEY_", 4) == 0 ? a_szName + 4 : a_szName;
}

// The length is compared first, as the subtraction would wrap round for a text shorter than the
// ending. For "MenuState" and "State" the comparison starts at 9 - 5 = 4.
bool DevKeysLogEndsWith(const std::string& a_strText, const char* a_szEnd)
{
	const size_t uiLength = std::strlen(a_szEnd);
	return a_strText.size() >= uiLength && a_strText.compare(a_strText.size() - uiLength, uiLength, a_szEnd) == 0;
}

} // namespace

DevKeysLog::DevKeysLog(const std::vector<std::string>& a_rLines)
{
	for (const std::string& rLine : a_rLines) Add(rLine);
}

void DevKeysLog::Add(const std::string& a_rLine)
{
	const size_t uiFall = a_rLine.find("Hero ");
	FallLine oFall;
	// Falls are looked for before the "[devkeys] " prefix is required, since their lines may lack
	// it. Only a count of 7, the hero and both positions, is accepted.
	if (uiFall != std::string::npos &&
	    std::sscanf(a_rLine.c_str() + uiFall, "Hero %d fell out of the world at (%lf, %lf, %lf): put back at (%lf, %lf, %lf)",
	                &oFall.m_iHero, &oFall.m_adFell[0], &oFall.m_adFell[1], &oFall.m_adFell[2], &oFall.m_adBack[0],
	                &oFall.m_adBack[1], &oFall.m_adBack[2]) == 7) {
		// Also the index of the first hero line after the fall: with 4 lines read before it, that
		// is m_vecHeroes[4], once it exists.
		oFall.m_uiHeroLinesBefore = m_vecHeroes.size();
		m_vecFalls.push_back(oFall);
		return;
	}
	const size_t uiAt = a_rLine.find("[devkeys] ");
	if (uiAt == std::string::npos) return;
	const char* szRest = a_rLine.c_str() + uiAt + std::strlen("[devkeys] ");
	// The widths in the patterns, %127s and %7s, are one less than these buffers to leave room for
	// the terminator; change them together.
	char szName[kDevKeysLogName];
	char szWhat[8];
	double dSecond = 0.0, dGame = -1.0, dWaited = 0.0;
	HeroLine oHero;
	int iGround = 0;
	// The first pattern that fits wins, so the order matters: "mark reached at 5 (game 4)" is a
	// mark named "reached" and would also fit the reach pattern further down. The loosest pattern,
	// for keys, comes last and accepts only "down" or "up".
	if (std::sscanf(szRest, "hero %d at (%lf, %lf, %lf) ground %d score %d lives %d (game %lf)", &oHero.m_iHero,
	                &oHero.m_adAt[0], &oHero.m_adAt[1], &oHero.m_adAt[2], &iGround, &oHero.m_iScore, &oHero.m_iLives,
	                &oHero.m_dGameSecond) == 8) {
		oHero.m_bGround = iGround != 0;
		m_vecHeroes.push_back(oHero);
		dGame = oHero.m_dGameSecond;
	}
	else if (std::sscanf(szRest, "still waiting for %127s at %lf (game %lf): %lf", szName, &dSecond, &dGame, &dWaited) == 4)
		m_oWait = {szName, dWaited, dSecond};
	else if (std::sscanf(szRest, "waiting for %127s at %lf (game %lf)", szName, &dSecond, &dGame) == 3)
		m_oWait = {szName, 0.0, dSecond};
	else if (std::sscanf(szRest, "mark %127s at %lf (game %lf)", szName, &dSecond, &dGame) >= 2)
		Note(szName, dSecond, dGame);
	else if (std::sscanf(szRest, "%127s reached at %lf (game %lf)", szName, &dSecond, &dGame) == 3) {
		// Stored before any later key is read, so that key's count of marks includes this reach.
		m_vecReached.push_back({szName, {dSecond, dGame}});
		Note(szName, dSecond, dGame);
		if (m_oWait.m_strMark == szName) m_oWait = {};
	}
	else if (std::sscanf(szRest, "%127s %7s at %lf", szName, szWhat, &dSecond) == 3 &&
	         (std::strcmp(szWhat, "down") == 0 || std::strcmp(szWhat, "up") == 0))
		m_vecKeys.push_back({DevKeysLogKeyName(szName), std::strcmp(szWhat, "down") == 0, dSecond, m_vecReached.size()});
	// The clock only moves forward; a line without a game second leaves dGame at -1 and changes
	// nothing.
	if (dGame > m_dGameSecond) m_dGameSecond = dGame;
}

// The three lists grow together, so one index gives a name and both its times.
void DevKeysLog::Note(const char* a_szName, double a_dSecond, double a_dGameSecond)
{
	m_vecNoted.push_back(a_szName);
	m_vecNotedSeconds.push_back(a_dSecond);
	m_vecNotedGameSeconds.push_back(a_dGameSecond);
}

// The comparison is strict, so a result can be passed back in to find the next one: noted at 2 and
// 5, a call with 2 gives 5.
double DevKeysLog::NotedAfter(const std::string& a_strName, double a_dAfter) const
{
	for (size_t i = 0; i < m_vecNoted.size(); ++i)
		if (m_vecNoted[i] == a_strName && m_vecNotedSeconds[i] > a_dAfter) return m_vecNotedSeconds[i];
	return -1.0;
}

std::vector<double> DevKeysLog::NotedGameSeconds(const std::string& a_strName) const
{
	std::vector<double> vecSeconds;
	for (size_t i = 0; i < m_vecNoted.size(); ++i)
		if (m_vecNoted[i] == a_strName) vecSeconds.push_back(m_vecNotedGameSeconds[i]);
	return vecSeconds;
}

// The counter moves only on a matching name. With reaches A, B, A, time 1 of A is the third entry;
// too high a time gives a Moment that has not happened.
DevKeysLog::Moment DevKeysLog::MarkReached(const std::string& a_strMark, size_t a_uiTime) const
{
	size_t uiSeen = 0;
	for (const ReachLine& rReach : m_vecReached)
		if (rReach.m_strMark == a_strMark && uiSeen++ == a_uiTime) return rReach.m_oWhen;
	return {};
}

std::vector<double> DevKeysLog::KeyDownSeconds(const std::string& a_strKey) const
{
	std::vector<double> vecSeconds;
	for (const KeyLine& rKey : m_vecKeys)
		if (rKey.m_bDown && (a_strKey.empty() || rKey.m_strKey == a_strKey)) vecSeconds.push_back(rKey.m_dSecond);
	return vecSeconds;
}

std::vector<double> DevKeysLog::KeyUpSeconds(const std::string& a_strKey) const
{
	std::vector<double> vecSeconds;
	for (const KeyLine& rKey : m_vecKeys)
		if (!rKey.m_bDown && (a_strKey.empty() || rKey.m_strKey == a_strKey)) vecSeconds.push_back(rKey.m_dSecond);
	return vecSeconds;
}

// A key belongs to the reach just before it. With reaches A then B, keys after A carry a count of
// 1 and keys after B a count of 2, so for A at index 0 only keys with 0 + 1 are counted. The next
// reach of any mark ends the span.
double DevKeysLog::KeyDownAfterMark(const std::string& a_strMark, const std::string& a_strKey, size_t a_uiKey,
                                    size_t a_uiTime) const
{
	// The reach's place among all reaches: the keys after it saw one more mark reached.
	size_t uiSeen = 0, uiReach = 0;
	for (; uiReach < m_vecReached.size(); ++uiReach)
		if (m_vecReached[uiReach].m_strMark == a_strMark && uiSeen++ == a_uiTime) break;
	// The loop ran out without a break: the mark was not reached that many times.
	if (uiReach == m_vecReached.size()) return -1.0;
	size_t uiKey = 0;
	for (const KeyLine& rKey : m_vecKeys)
		if (rKey.m_uiMarksBefore == uiReach + 1 && rKey.m_bDown && rKey.m_strKey == a_strKey && uiKey++ == a_uiKey)
			return rKey.m_dSecond;
	return -1.0;
}

std::vector<DevKeysLog::HeroLine> DevKeysLog::HeroLines(int a_iHero) const
{
	std::vector<HeroLine> vecLines;
	for (const HeroLine& rLine : m_vecHeroes)
		if (rLine.m_iHero == a_iHero) vecLines.push_back(rLine);
	return vecLines;
}

// Searches from the newest name back and goes by the ending alone; an empty result means no state
// was noted.
std::string DevKeysLog::LastState() const
{
	for (auto it = m_vecNoted.rbegin(); it != m_vecNoted.rend(); ++it)
		if (DevKeysLogEndsWith(*it, "State")) return *it;
	return "";
}

std::string DevKeysLog::DescribeWait() const
{
	char szWait[256];
	// Cut to 255 characters if the names are long; the names added afterwards go into the string
	// and have no such limit.
	std::snprintf(szWait, sizeof(szWait), "waited %.1f game seconds for the mark '%s'; the last game state: %s",
	              m_oWait.m_dGameSeconds, m_oWait.m_strMark.c_str(), LastState().empty() ? "none" : LastState().c_str());
	std::string strText = szWait;
	// The scenes and controls noted since that state.
	size_t uiFrom = m_vecNoted.size();
	while (uiFrom > 0 && !DevKeysLogEndsWith(m_vecNoted[uiFrom - 1], "State")) --uiFrom;
	// Keeps the newest names: of 11 noted since the state, the first 3 are dropped and 8 are
	// shown.
	if (m_vecNoted.size() - uiFrom > kDevKeysLogNotedShown) uiFrom = m_vecNoted.size() - kDevKeysLogNotedShown;
	if (uiFrom < m_vecNoted.size()) strText += "; then";
	for (size_t i = uiFrom; i < m_vecNoted.size(); ++i) strText += (i == uiFrom ? " " : ", ") + m_vecNoted[i];
	return strText;
}

} // namespace VarenTest
