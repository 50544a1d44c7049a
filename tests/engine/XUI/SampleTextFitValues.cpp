// Where the game's screens put texts into the sample scenes at run time, and the values: each
// entry names the element by the load-order id (or the id path) the screen's class reads.

#include <algorithm>
#include <string>
#include <vector>

#include "tests/engine/XUI/SampleTextFit.h"

namespace SampleTextFit {

std::u16string FitStrings::String(int a_iId) const
{
	return a_iId >= 0 && size_t(a_iId) < m_vecStrings.size() ? m_vecStrings[size_t(a_iId)] : std::u16string();
}

namespace {

std::u16string FitNumber(int a_iValue)
{
	const std::string strDigits = std::to_string(a_iValue);
	return std::u16string(strDigits.begin(), strDigits.end());
}

FitValue FitString(const FitStrings& a_rStrings, int a_iId)
{
	return {a_rStrings.String(a_iId), "string " + std::to_string(a_iId)};
}

std::vector<FitValue> FitStringsOf(const FitStrings& a_rStrings, std::initializer_list<int> a_lstIds)
{
	std::vector<FitValue> vecValues;
	for (int iId : a_lstIds) vecValues.push_back(FitString(a_rStrings, iId));
	return vecValues;
}

std::vector<FitValue> FitStringRange(const FitStrings& a_rStrings, int a_iFirst, int a_iLast)
{
	std::vector<FitValue> vecValues;
	for (int iId = a_iFirst; iId <= a_iLast; ++iId) vecValues.push_back(FitString(a_rStrings, iId));
	return vecValues;
}

// The string with its one "%d" replaced by the number, as the locale formatter writes it.
FitValue FitFormatInt(const FitStrings& a_rStrings, int a_iId, int a_iValue, size_t a_uiMaxLength = std::u16string::npos)
{
	FitValue oValue = FitString(a_rStrings, a_iId);
	const size_t uiAt = oValue.m_strText.find(u"%d");
	if (uiAt != std::u16string::npos) oValue.m_strText.replace(uiAt, 2, FitNumber(a_iValue));
	oValue.m_strText = oValue.m_strText.substr(0, a_uiMaxLength);
	return oValue;
}

std::vector<FitValue> FitLevelNames(const FitStrings& a_rStrings)
{
	std::vector<FitValue> vecValues;
	for (const std::u16string& rName : a_rStrings.m_vecLevelNames) vecValues.push_back({rName, "level table"});
	return vecValues;
}

// The profile names: the sample's, the road tests', a new profile of an empty slot and the
// Korean prepared name (string 472 with the slot's number, cut to a name's 12 characters).
constexpr size_t kFitNameLength = 12;

std::vector<FitValue> FitProfileNames(const FitStrings& a_rStrings)
{
	std::vector<FitValue> vecValues = {{u"Ann", "sample profile"},
	                                   {u"GobbixSave", "first profile"},
	                                   {u"Splash", "profile named by the title"},
	                                   {u"Profile_4", "new profile"}};
	vecValues.push_back(FitFormatInt(a_rStrings, 472, 4, kFitNameLength));
	return vecValues;
}

// Story levels 0..9 and the twenty sprints, as the level selection names them.
std::vector<FitValue> FitLevelNamesAndSprints(const FitStrings& a_rStrings)
{
	return FitStringRange(a_rStrings, 124, 153);
}

std::vector<FitValue> FitStoryLevelNames(const FitStrings& a_rStrings)
{
	return FitStringRange(a_rStrings, 124, 133);
}

std::vector<FitValue> FitSprintNames(const FitStrings& a_rStrings)
{
	return FitStringRange(a_rStrings, 134, 153);
}

// The moods of the music tracks and the random choice.
std::vector<FitValue> FitTrackNames(const FitStrings& a_rStrings)
{
	std::vector<FitValue> vecValues = FitStringRange(a_rStrings, 566, 577);
	vecValues.push_back(FitString(a_rStrings, 595));
	return vecValues;
}

// The award rows of the score screen: their titles.
std::vector<FitValue> FitAwardNames(const FitStrings& a_rStrings)
{
	return FitStringsOf(a_rStrings, {63, 64, 65, 66, 60, 208, 61, 119, 121, 122, 123, 172, 302, 71});
}

// The engagement screen's label of a joined player: each device kind, and the colour prompt.
std::vector<FitValue> FitEngagementLabels(const FitStrings& a_rStrings)
{
	const std::u16string strPlayer = a_rStrings.String(457);
	return {{strPlayer + u" P4 - " + a_rStrings.String(859), "strings 457, 859"},
	        {strPlayer + u" P4 - " + a_rStrings.String(858) + u" 4", "strings 457, 858"},
	        {strPlayer + u" P4 - Wiimote 4", "string 457"},
	        {u"CHOOSE COLOR P4", "colour prompt"}};
}

// Hints of the loading screens by layer: the street's, the story levels' default, free paint's
// and the first sprint's; the multiplayer game types'.
std::vector<FitValue> FitStoryHints(const FitStrings& a_rStrings)
{
	return FitStringsOf(a_rStrings, {934, 938, 933, 936, 935, 166, 170, 165, 168, 167, 303, 304, 305, 306});
}

std::vector<FitValue> FitSprintHints(const FitStrings& a_rStrings)
{
	return FitStringRange(a_rStrings, 1807, 1810);
}

std::vector<FitValue> FitMultiplayerHints(const FitStrings& a_rStrings)
{
	return FitStringRange(a_rStrings, 830, 841);
}

} // namespace

const std::vector<RunTimeText>& RunTimeTexts()
{
	static const std::vector<RunTimeText> s_vecTexts = [] {
		std::vector<RunTimeText> vecTexts = {
		    {"frontend.xur", 6, nullptr, FitProfileNames},
		    // The title's count of colours, drawn at twice its size.
		    {"splash.xur", 0, u"XuiLabel1", [](const FitStrings& a_rStrings) {
			     return std::vector<FitValue>{FitFormatInt(a_rStrings, 2031, 128)};
		     },
		     2.0f},
		    {"levelselection.xur", 20, nullptr, FitLevelNamesAndSprints},
		    {"levelselection.xur", 33, nullptr, FitSprintNames},
		    {"levelselection.xur", 32, nullptr, FitSprintNames},
		    {"levelselection.xur", 60, nullptr, FitTrackNames},
		    {"levelselection.xur", 58, nullptr, FitTrackNames},
		    {"trackselection.xur", 4, nullptr, FitTrackNames},
		    {"debuglevelselect.xur", 2, nullptr, FitLevelNames},
		    // The arena and its game type.
		    {"multiplayerlevelselection.xur", 3, nullptr,
		     [](const FitStrings& a_rStrings) { return FitStringsOf(a_rStrings, {154, 155, 156, 160}); }},
		    {"multiplayerlevelselection.xur", 2, nullptr,
		     [](const FitStrings& a_rStrings) { return FitStringsOf(a_rStrings, {403, 404, 405}); }},
		    // The help bubble's prompt: the next page, or closing on the last.
		    {"helphud.xur", 12, nullptr, [](const FitStrings& a_rStrings) { return FitStringsOf(a_rStrings, {180, 181}); }},
		    {"colourselect.xur", 5, nullptr,
		     [](const FitStrings&) { return std::vector<FitValue>{{u"CHOOSE COLOR P4", "colour prompt"}}; }},
		    {"loadingscreen.xur", 0, u"LevelName", FitLevelNamesAndSprints},
		    {"loadingsprint.xur", 0, u"LevelName", FitLevelNamesAndSprints},
		    {"loadingscreen_multi.xur", 0, u"LevelName",
		     [](const FitStrings& a_rStrings) { return FitStringsOf(a_rStrings, {154, 155, 156, 160}); }},
		};
		for (int iId : {5, 4, 6, 7, 8, 13, 12, 10, 9, 11})
			vecTexts.push_back({"levelselection.xur", iId, nullptr, FitStoryLevelNames});
		// The engagement rows of players 1 to 4: the label, the join prompt and the first row's OK.
		for (int iBase : {61, 41, 21, 1}) vecTexts.push_back({"multiplayerengagement.xur", iBase + 2, nullptr, FitEngagementLabels});
		for (int iId : {92, 89, 86, 83})
			vecTexts.push_back({"multiplayerengagement.xur", iId, nullptr,
			                    [](const FitStrings& a_rStrings) { return FitStringsOf(a_rStrings, {874}); }});
		vecTexts.push_back({"multiplayerengagement.xur", 79, nullptr, [](const FitStrings& a_rStrings) {
			                    return std::vector<FitValue>{{u"\x0080 " + a_rStrings.String(465), "string 465"}};
		                    }});
		// The loading screens' speech bubbles, layer by layer.
		const char16_t* const awszBubbles[] = {u"Layer1\\SpeechBubble", u"Layer2\\SpeechBubble", u"Layer3\\SpeechBubble",
		                                       u"Layer4\\SpeechBubble", u"Layer5\\SpeechBubble"};
		for (const char16_t* wszBubble : awszBubbles) {
			vecTexts.push_back({"loadingscreen.xur", 0, wszBubble, FitStoryHints});
			if (wszBubble == awszBubbles[4]) continue;
			vecTexts.push_back({"loadingsprint.xur", 0, wszBubble, FitSprintHints});
			// The fourth game type has no hints: its bubbles show their own text.
			vecTexts.push_back({"loadingscreen_multi.xur", 0, wszBubble, FitMultiplayerHints, 1.0f, true});
		}
		// The score screen's award rows (ids 40 to 49), each a title and a count.
		for (int iRow = 40; iRow <= 49; ++iRow) vecTexts.push_back({"scoremenu.xur", iRow, u"Title", FitAwardNames});
		return vecTexts;
	}();
	return s_vecTexts;
}

const std::vector<ShownApart>& PartsShownApart()
{
	// A player's slot shows its join prompt until the player joins, then the joined row.
	static const std::vector<ShownApart> s_vecParts = {
	    {"multiplayerengagement.xur", u"Join1", u"Joined1"},
	    {"multiplayerengagement.xur", u"Join2", u"Joined2"},
	    {"multiplayerengagement.xur", u"Join3", u"Joined3"},
	    {"multiplayerengagement.xur", u"Join4", u"Joined4"},
	};
	return s_vecParts;
}

bool WritesBackText(const std::u16string& a_strSceneClass)
{
	// Scenes of no menu class, and the two menus whose creation skips the menu base's.
	return a_strSceneClass.rfind(u"APlom", 0) == 0 && a_strSceneClass != u"APlomDebugLevelSelectMenu" &&
	       a_strSceneClass != u"APlomMatchTypeMenu" && a_strSceneClass != u"APlomLoadingScreen" &&
	       a_strSceneClass != u"APlomFrontEnd";
}

} // namespace SampleTextFit
