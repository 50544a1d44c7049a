#pragma once
// The texts of a language's scene files: every word a scene shows, as the language reads it
// (LanguageText, SampleStrings.h), as the locale strings carry it. Texts without a word (numbers,
// arrows, one character) stay as they are, as do the development menus, whose lists compare an
// item's text ("Music Tester").

#include <string>
#include <vector>

#include "tools/sampledata/SampleUI.h"

namespace SampleData {

// A text of two or more letters in a row: one a language writes its own way.
bool HasLanguageWord(const std::u16string& a_strText);
// The development menus' scene files (DebugSceneFiles), whose texts stay the sample's English.
bool IsDevelopmentSceneFile(const std::string& a_strResource);
// The packages with every scene's texts in the language of that locale file stem.
std::vector<UIPackage> WithLanguageTexts(std::vector<UIPackage> a_vecPackages, const std::string& a_strStem);

} // namespace SampleData
