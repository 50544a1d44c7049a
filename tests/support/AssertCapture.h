#pragma once
// Records assertion reports in tests instead of showing them.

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

// While alive, collects every report and makes every site report again on the next
// failure (sites are reset on construction and destruction).
class AssertCapture
{
public:
	AssertCapture();
	~AssertCapture();

	size_t Count() const { return m_vecReports.size(); }
	const std::vector<AssertReport>& Reports() const { return m_vecReports; }
	// Whether some report's expression text contains a_szText.
	bool Saw(const char* a_szText) const;
	void Clear() { m_vecReports.clear(); }
	void Add(const AssertReport& a_rReport) { m_vecReports.push_back(a_rReport); }

private:
	std::vector<AssertReport> m_vecReports;
	AssertCapture* m_pPrevious;
};

} // namespace VarenTest
