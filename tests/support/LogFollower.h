#pragma once
// Follows a text file another process is writing (a run's log): each call hands over the whole
// lines written since the last one, so that a watcher reads every line once however long the
// file grows.

#include <cstdint>
#include <string>
#include <vector>

namespace VarenTest {

class LogFollower
{
public:
	// The lines of a_strPath ended since the last call; a line still being written waits for
	// its end. Another path starts over at its beginning; none while the file cannot be read.
	std::vector<std::string> NewLines(const std::string& a_strPath);

private:
	std::string m_strPath;
	std::uintmax_t m_uiRead = 0;
	std::string m_strPartial;
};

} // namespace VarenTest
