#pragma once
// Assertion reports in tests. A report that no AssertCapture expects fails the running test,
// whatever thread it comes from; outside a test it ends the program with a failure.

#include <string>
#include <vector>

#include "engine/Core/TTypes.h"

namespace VarenTest {

struct AssertReport
{
	std::string m_strExpression;
	std::string m_strFile;
	TUINT m_uiLine;
	std::string m_strMessage;
};

// While alive, collects every report from every thread instead of failing the test, and
// makes every site report again on the next failure (sites are reset on construction and
// destruction). Threads that may report must be joined before the capture ends.
class AssertCapture
{
public:
	AssertCapture();
	~AssertCapture();
	AssertCapture(const AssertCapture&) = delete;
	AssertCapture& operator=(const AssertCapture&) = delete;

	size_t Count() const;
	// A copy: other threads may still add reports.
	std::vector<AssertReport> Reports() const;
	// Whether some report's expression text contains a_szText.
	bool Saw(const char* a_szText) const;
	void Clear();

private:
	friend void OnAssert(const char*, const char*, TUINT, const char*);

	std::vector<AssertReport> m_vecReports;
	AssertCapture* m_pPrevious;
};

// Installs the hook and the listener that arms every assertion site at the start of each
// test and fails a test that ends with another assertion hook installed, a capture alive, or
// the working folder or the command line changed. Called once by the shared main after the
// test framework has started.
void InstallAssertHook();

} // namespace VarenTest
