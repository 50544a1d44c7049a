#pragma once
// The language of the help and briefing tests: text i is "s<i>" unless the test gives its own,
// loaded from a file of the UI driver's memory file system into a static buffer (below 4 GiB,
// where the container's 32-bit addresses reach it). Create it after the UI driver.

#include <cstdint>
#include <map>
#include <string>

#include "engine/File/TFileManager.h"
#include "engine/T2Locale/T2Locale.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tools/formats/VRBBuilder.h"

namespace HelpTest {

constexpr uint32_t HELPTEST_LOCALE_BUFFER_SIZE = 65536;
constexpr uint32_t HELPTEST_LOCALE_STRINGS = 1000;
alignas(16) inline uint8_t s_aHelpTestLocaleBuffer[HELPTEST_LOCALE_BUFFER_SIZE];

class HelpTestLocale : public Varen::T2Locale
{
public:
	explicit HelpTestLocale(const std::map<int, std::u16string>& a_rTexts)
	    : T2Locale(1, HELPTEST_LOCALE_BUFFER_SIZE, s_aHelpTestLocaleBuffer)
	{
		VarenFormats::VRBBuilder oVRB;
		const int iSection = oVRB.AddSection();
		const uint32_t uiTable = oVRB.AppendWord(iSection, HELPTEST_LOCALE_STRINGS);
		const uint32_t uiArrayField = oVRB.AppendWord(iSection, 0);
		const uint32_t uiArray = oVRB.AppendZeros(iSection, HELPTEST_LOCALE_STRINGS * 4);
		oVRB.Pointer(iSection, uiArrayField, iSection, uiArray);
		for (uint32_t i = 0; i < HELPTEST_LOCALE_STRINGS; i++) {
			auto itText = a_rTexts.find(int(i));
			std::u16string strWide;
			if (itText != a_rTexts.end()) {
				strWide = itText->second;
			} else {
				// gcc 12 reports an overlapping copy inside std::string that cannot happen (its bug 105651).
				TGCC_WARNING_OFF("-Wrestrict")
				for (char c : "s" + std::to_string(i)) strWide += char16_t(c);
				TGCC_WARNING_ON
			}
			const uint32_t uiText = oVRB.Append(iSection, strWide.c_str(), (strWide.size() + 1) * sizeof(char16_t));
			oVRB.AppendZeros(iSection, (4 - (strWide.size() + 1) * sizeof(char16_t) % 4) % 4);
			oVRB.Pointer(iSection, uiArray + 4 * i, iSection, uiText);
		}
		oVRB.Symbol("LocaleStrings", iSection, uiTable);
		Varen::TFileSystem* pSystem = Varen::TFileManager::GetSingleton()->FindFileSystem("mem");
		if (pSystem == nullptr) return;
		static_cast<VarenFormatsTest::MemoryFileSystem*>(pSystem)->Bytes("helptest_strings.vrb") = oVRB.Finish();
		SetLanguage(0);
	}
	const TCHAR* GetLanguageFilename(TINT) override { return "mem:helptest_strings.vrb"; }
};

} // namespace HelpTest
