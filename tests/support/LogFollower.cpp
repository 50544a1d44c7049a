/*
 * Reads a growing file from the byte offset where the last call stopped and cuts it into lines,
 * holding an unfinished tail in m_strPartial for the next call.
 */
#include "tests/support/LogFollower.h"

#include <fstream>

namespace VarenTest {

std::vector<std::string> LogFollower::NewLines(const std::string& a_strPath)
{
	if (a_strPath != m_strPath) {
		m_strPath = a_strPath;
		m_uiRead = 0;
		m_strPartial.clear();
	}
	std::vector<std::string> vecLines;
	std::ifstream oFile(a_strPath, std::ios::binary);
	if (!oFile || !oFile.seekg(std::streamoff(m_uiRead))) return vecLines;
	char aBuffer[4096];
	// The last, short read sets the stream's fail state, yet its gcount() bytes must still be
	// taken.
	while (oFile.read(aBuffer, sizeof(aBuffer)) || oFile.gcount() > 0) {
		const std::streamsize iCount = oFile.gcount();
		m_uiRead += std::uintmax_t(iCount);
		for (std::streamsize i = 0; i < iCount; ++i) {
			if (aBuffer[i] != '\n') {
				m_strPartial += aBuffer[i];
				continue;
			}
			vecLines.push_back(std::move(m_strPartial));
			// A moved-from string has an unspecified value, so it is emptied before the next line.
			m_strPartial.clear();
		}
	}
	return vecLines;
}

} // namespace VarenTest
