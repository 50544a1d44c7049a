#pragma once
// Engine log lines in tests. Free of the test framework, so fuzz targets may link it.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Varen/TUtil.h"

namespace VarenTest {

struct LogLine
{
	TINT m_iLevel;
	std::string m_strMessage;
};

// While alive, receives every line the engine logs, from any thread, in place of the sink
// that was installed before; the destructor puts that sink back. Captures nest: the newest
// one takes the lines, and the ones it hides see none of them (nothing is forwarded), as if
// each had replaced the sink alone. Captures must end in the reverse order of their start,
// and threads that may log must be joined before a capture ends.
class LogCapture
{
public:
	LogCapture();
	~LogCapture();
	LogCapture(const LogCapture&) = delete;
	LogCapture& operator=(const LogCapture&) = delete;

	// Copies: other threads may still add lines.
	std::vector<LogLine> Lines() const;
	std::vector<std::string> Messages() const;
	std::vector<std::string> Messages(TINT a_iLevel) const;
	std::vector<std::string> Errors() const { return Messages(Varen::TUtil::LOGLEVEL_ERROR); }
	std::vector<std::string> Warnings() const { return Messages(Varen::TUtil::LOGLEVEL_WARNING); }
	// Messages of a_iLevel and the levels above it.
	std::vector<std::string> AtLeast(TINT a_iLevel) const;
	// "<level> <message>" of a_iLevel and the levels above it.
	std::vector<std::string> WithLevels(TINT a_iLevel = Varen::TUtil::LOGLEVEL_INFO) const;
	// Messages of any level that start with a_szPrefix.
	std::vector<std::string> StartingWith(const char* a_szPrefix) const;

	size_t Count() const;
	size_t Count(TINT a_iLevel) const;
	// Lines of the level whose message contains a_szText.
	size_t Count(TINT a_iLevel, const char* a_szText) const;
	// Whether some message contains a_szText.
	bool Saw(const char* a_szText) const;
	void Clear();

private:
	static void Receive(TINT a_iLevel, const TCHAR* a_szMessage);

	std::vector<LogLine> m_vecLines;
	Varen::TUtil::LogSink m_fnPreviousSink;
	LogCapture* m_pPrevious;
};

} // namespace VarenTest
