#pragma once
// The sample's profile scenes (front-end package):
// "chooseprofile.xur": "ChooseProfile", an APlomChooseProfileMenu: the four slot buttons
//   "Profile1".."Profile4" in a column (the first focused), below them the navigation buttons
//   "NameProfile" to the name entry of the language's script (NameEntryFileFor) and
//   "DeleteProfiles" to the deletion, and a back button. The main menu's "Profiles" opens it.
// "deleteprofile.xur": "DeleteProfile", an APlomDeleteProfileMenu: the same four buttons and
//   a back button.
// "nameentry.xur": "NameEntry", an APlomGermanicNameEntry: the alphabet "Alphabet" (1, rows of
//   the skin's grid), the
//   title (2), the command list (3, an APlomAlphabetModifiers of three items), and the name
//   text (7) in its box; a back button.
// "nameentry_jpn.xur": "NameEntryJPN", an APlomJPNNameEntryScene: the kana keyboard
//   "JPNAlphabet", its nine named buttons, the name "Name", "DoneEnterName" and a back button.
// "nameselect_ko.xur": "NameSelectKO", an APlomKONameSelect: "lblSaveDisplay", "btnOK" and the
//   back button "XuiBackButton1".

#include <string>
#include <vector>

#include "tools/sampledata/SampleUI.h"

namespace SampleData {

constexpr const char16_t* PROFILE_NAME_BUTTON = u"NameProfile";
constexpr const char16_t* PROFILE_DELETE_BUTTON = u"DeleteProfiles";

// The name entry of a language's script, by its UI folder's code: the kana keyboard for "JP",
// the prepared name for "KO", the Latin alphabet for the others.
const char16_t* NameEntryFileFor(const std::string& a_strLanguageCode);
UIFile ChooseProfileSceneFile(const std::string& a_strLanguageCode = "");
// The packages with the profile choice of the language whose UI folder has that code.
std::vector<UIPackage> WithLanguageNameEntry(std::vector<UIPackage> a_vecPackages, const std::string& a_strLanguageCode);
UIFile DeleteProfileSceneFile();
UIFile GermanicNameEntrySceneFile();
UIFile JPNNameEntrySceneFile();
UIFile KONameSelectSceneFile();
// All five, for the front-end package.
std::vector<UIFile> ProfileSceneFiles();

} // namespace SampleData
