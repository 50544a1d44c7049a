/*
 * Rewrites the texts of scene packages into one language, on a copy that it hands back. The walk
 * goes from package to file to root element and then down through the children, changing an
 * element's own text, its control's text and a common list's items. Each text passes one test for
 * a word before LanguageText sees it, so numbers and single characters come out unchanged.
 * Development scene files are skipped whole.
 */
#include "tools/sampledata/SampleLanguageTexts.h"

#include <algorithm>

#include "engine/XUI/XURXUICommonListData.h"
#include "engine/XUI/XURXUIControlData.h"
#include "tools/sampledata/SampleMultiplayerScenes.h"
#include "tools/sampledata/SampleStrings.h"

namespace SampleData {

namespace {

bool IsLanguageLetter(char16_t a_c)
{
	// Plain Latin letters only: an accented letter counts as a break between letters.
	return (a_c >= u'a' && a_c <= u'z') || (a_c >= u'A' && a_c <= u'Z');
}

std::u16string LanguageWords(const std::u16string& a_strText, const std::string& a_strStem)
{
	return HasLanguageWord(a_strText) ? LanguageText(a_strText, a_strStem) : a_strText;
}

// A common list's items: lines, each ended by "\r\n".
std::u16string LanguageLines(const std::u16string& a_strLines, const std::string& a_strStem)
{
	std::u16string strLines;
	size_t uiStart = 0;
	// For "A\r\nMusic" the first pass copies "A" and its "\r\n" and moves to 3. The second finds
	// no terminator, so the end is 8, substr(8, 2) is empty rather than out of range, and the
	// start of 10 ends the loop.
	while (uiStart < a_strLines.size()) {
		size_t uiEnd = a_strLines.find(u"\r\n", uiStart);
		if (uiEnd == std::u16string::npos) uiEnd = a_strLines.size();
		strLines += LanguageWords(a_strLines.substr(uiStart, uiEnd - uiStart), a_strStem);
		strLines += a_strLines.substr(uiEnd, 2);
		uiStart = uiEnd + 2;
	}
	return strLines;
}

void LanguageElement(UIElement& a_rElement, const std::string& a_strStem)
{
	if (a_rElement.m_oText) a_rElement.m_oText->m_strText = LanguageWords(a_rElement.m_oText->m_strText, a_strStem);
	if (a_rElement.m_oControl) {
		for (UIValue& rValue : a_rElement.m_oControl->m_vecControl)
			if (rValue.m_uiBit == Varen::XURXUIControlData::Prop_Text && !rValue.m_oNumber)
				rValue.m_strText = LanguageWords(rValue.m_strText, a_strStem);
		// A common list's items, in its list level's place after the list's.
		std::vector<UILevel>& rvecLevels = a_rElement.m_oControl->m_vecLevels;
		if (a_rElement.m_strType == u"XuiCommonList" && rvecLevels.size() > 1 && rvecLevels[1])
			for (UIValue& rValue : *rvecLevels[1])
				if (rValue.m_uiBit == Varen::XURXUICommonListData::Prop_ItemsText && !rValue.m_oNumber)
					rValue.m_strText = LanguageLines(rValue.m_strText, a_strStem);
	}
	for (UIElement& rChild : a_rElement.m_vecChildren) LanguageElement(rChild, a_strStem);
}

} // namespace

bool HasLanguageWord(const std::u16string& a_strText)
{
	// Starting at 1 keeps i - 1 in range and makes empty and one-character texts false.
	for (size_t i = 1; i < a_strText.size(); ++i)
		if (IsLanguageLetter(a_strText[i - 1]) && IsLanguageLetter(a_strText[i])) return true;
	return false;
}

bool IsDevelopmentSceneFile(const std::string& a_strResource)
{
	// Built once, on the first call, since DebugSceneFiles makes whole scene files just to give
	// their names.
	static const std::vector<std::string> s_vecDevelopmentFiles = [] {
		std::vector<std::string> vecNames;
		for (const UIFile& rFile : DebugSceneFiles()) vecNames.push_back(rFile.m_strResource);
		return vecNames;
	}();
	return std::find(s_vecDevelopmentFiles.begin(), s_vecDevelopmentFiles.end(), a_strResource) != s_vecDevelopmentFiles.end();
}

std::vector<UIPackage> WithLanguageTexts(std::vector<UIPackage> a_vecPackages, const std::string& a_strStem)
{
	for (UIPackage& rPackage : a_vecPackages)
		for (UIFile& rFile : rPackage.m_vecFiles)
			if (!IsDevelopmentSceneFile(rFile.m_strResource)) LanguageElement(rFile.m_oRoot, a_strStem);
	return a_vecPackages;
}

} // namespace SampleData
