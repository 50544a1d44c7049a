/*
 * Collects log lines on a stack of captures linked through m_pPrevious, with s_pLogCaptureTop as
 * its head. Construction pushes the capture and installs Receive as the sink; destruction pops it
 * and puts the saved sink back. Receive is static and has no object of its own, so it finds the
 * target through the head. One mutex guards the head and the lines of all captures, and the
 * queries hold it while they copy, filter or count m_vecLines.
 */
#include "tests/support/LogCapture.h"

#include <mutex>

#include "engine/Core/TDebug.h"

namespace VarenTest {

namespace {

// Not recursive: code that holds it must not call another method here that locks it.
std::mutex s_oLogCaptureMutex;
LogCapture* s_pLogCaptureTop = nullptr;

} // namespace

LogCapture::LogCapture()
{
	std::lock_guard<std::mutex> oLock(s_oLogCaptureMutex);
	m_pPrevious = s_pLogCaptureTop;
	s_pLogCaptureTop = this;
	// In a nested capture the saved sink is Receive itself, so ending the inner one leaves the
	// outer one receiving.
	m_fnPreviousSink = Varen::TUtil::SetLogSink(Receive);
}

LogCapture::~LogCapture()
{
	std::lock_guard<std::mutex> oLock(s_oLogCaptureMutex);
	// If A starts, then B, and A ended first, the head would become null while B lives, and B's
	// end would then point it at the dead A.
	TASSERT(s_pLogCaptureTop == this);
	s_pLogCaptureTop = m_pPrevious;
	Varen::TUtil::SetLogSink(m_fnPreviousSink);
}

void LogCapture::Receive(TINT a_iLevel, const TCHAR* a_szMessage)
{
	std::lock_guard<std::mutex> oLock(s_oLogCaptureMutex);
	// With no capture on the stack the line is dropped. The text is stored as a std::string, so
	// a_szMessage need not outlive the call.
	if (s_pLogCaptureTop != nullptr) s_pLogCaptureTop->m_vecLines.push_back({a_iLevel, a_szMessage});
}

std::vector<LogLine> LogCapture::Lines() const
{
	std::lock_guard<std::mutex> oLock(s_oLogCaptureMutex);
	return m_vecLines;
}

std::vector<std::string> LogCapture::Messages() const
{
	std::lock_guard<std::mutex> oLock(s_oLogCaptureMutex);
	std::vector<std::string> vecMessages;
	for (const LogLine& rLine : m_vecLines) vecMessages.push_back(rLine.m_strMessage);
	return vecMessages;
}

// Matches the level exactly, unlike AtLeast.
std::vector<std::string> LogCapture::Messages(TINT a_iLevel) const
{
	std::lock_guard<std::mutex> oLock(s_oLogCaptureMutex);
	std::vector<std::string> vecMessages;
	for (const LogLine& rLine : m_vecLines)
		if (rLine.m_iLevel == a_iLevel) vecMessages.push_back(rLine.m_strMessage);
	return vecMessages;
}

std::vector<std::string> LogCapture::AtLeast(TINT a_iLevel) const
{
	std::lock_guard<std::mutex> oLock(s_oLogCaptureMutex);
	std::vector<std::string> vecMessages;
	for (const LogLine& rLine : m_vecLines)
		if (rLine.m_iLevel >= a_iLevel) vecMessages.push_back(rLine.m_strMessage);
	return vecMessages;
}

std::vector<std::string> LogCapture::WithLevels(TINT a_iLevel) const
{
	std::lock_guard<std::mutex> oLock(s_oLogCaptureMutex);
	std::vector<std::string> vecMessages;
	for (const LogLine& rLine : m_vecLines)
		if (rLine.m_iLevel >= a_iLevel) vecMessages.push_back(std::to_string(rLine.m_iLevel) + " " + rLine.m_strMessage);
	return vecMessages;
}

std::vector<std::string> LogCapture::StartingWith(const char* a_szPrefix) const
{
	std::lock_guard<std::mutex> oLock(s_oLogCaptureMutex);
	std::vector<std::string> vecMessages;
	// rfind from position 0 can match only at the start, so the rest of the message is not
	// searched. An empty prefix matches every line.
	for (const LogLine& rLine : m_vecLines)
		if (rLine.m_strMessage.rfind(a_szPrefix, 0) == 0) vecMessages.push_back(rLine.m_strMessage);
	return vecMessages;
}

size_t LogCapture::Count() const
{
	std::lock_guard<std::mutex> oLock(s_oLogCaptureMutex);
	return m_vecLines.size();
}

size_t LogCapture::Count(TINT a_iLevel) const
{
	std::lock_guard<std::mutex> oLock(s_oLogCaptureMutex);
	size_t uiCount = 0;
	for (const LogLine& rLine : m_vecLines)
		if (rLine.m_iLevel == a_iLevel) ++uiCount;
	return uiCount;
}

// The search is case-sensitive, and a line counts once however often the text occurs in it.
size_t LogCapture::Count(TINT a_iLevel, const char* a_szText) const
{
	std::lock_guard<std::mutex> oLock(s_oLogCaptureMutex);
	size_t uiCount = 0;
	for (const LogLine& rLine : m_vecLines)
		if (rLine.m_iLevel == a_iLevel && rLine.m_strMessage.find(a_szText) != std::string::npos) ++uiCount;
	return uiCount;
}

bool LogCapture::Saw(const char* a_szText) const
{
	std::lock_guard<std::mutex> oLock(s_oLogCaptureMutex);
	for (const LogLine& rLine : m_vecLines)
		if (rLine.m_strMessage.find(a_szText) != std::string::npos) return true;
	return false;
}

// Empties this capture alone; the ones it hides keep their lines.
void LogCapture::Clear()
{
	std::lock_guard<std::mutex> oLock(s_oLogCaptureMutex);
	m_vecLines.clear();
}

} // namespace VarenTest
