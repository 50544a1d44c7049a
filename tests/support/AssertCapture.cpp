#include "tests/support/AssertCapture.h"

#include <cstdio>

#include "engine/Core/TDebug.h"

namespace VarenTest {

static AssertCapture* s_pActive = nullptr;

static void OnAssert(const char* a_szExpression, const char* a_szFile, TUINT a_uiLine, const char* a_szMessage)
{
	if (s_pActive == nullptr) {
		fprintf(stderr, "unexpected assertion (%s) at %s:%u\n", a_szExpression, a_szFile, a_uiLine);
		return;
	}
	AssertReport oReport{a_szExpression ? a_szExpression : "", a_szFile ? a_szFile : "", a_uiLine,
	                     a_szMessage ? a_szMessage : ""};
	// Reports from other threads are possible; tests that assert on those serialise themselves.
	s_pActive->Add(oReport);
}

AssertCapture::AssertCapture() : m_pPrevious(s_pActive)
{
	Varen::TDebug_ResetAssertSites();
	s_pActive = this;
}

AssertCapture::~AssertCapture()
{
	s_pActive = m_pPrevious;
	Varen::TDebug_ResetAssertSites();
}

bool AssertCapture::Saw(const char* a_szText) const
{
	for (const AssertReport& rReport : m_vecReports)
		if (rReport.m_strExpression.find(a_szText) != std::string::npos) return true;
	return false;
}

void InstallAssertHook()
{
	Varen::TDebug_SetAssertHook(&OnAssert);
}

} // namespace VarenTest
