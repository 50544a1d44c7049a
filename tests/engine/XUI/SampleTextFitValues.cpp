// Where the game's screens put texts into the sample scenes at run time, and the values: each
// entry names the element by the load-order id (or the id path) the screen's class reads.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/XUI/SampleTextFit.h"
#include "tools/sampledata/SampleCredits.h"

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

// The text with each "%d", "%s" or "%ls" replaced by the next argument and "%%" by "%", as the
// game's formatters write it.
std::u16string FitFormat(const std::u16string& a_strFormat, std::initializer_list<std::u16string> a_lstArgs)
{
	std::u16string strText;
	auto itArg = a_lstArgs.begin();
	for (size_t i = 0; i < a_strFormat.size(); ++i) {
		if (a_strFormat[i] != u'%' || i + 1 == a_strFormat.size()) {
			strText += a_strFormat[i];
			continue;
		}
		if (a_strFormat[i + 1] == u'%') {
			strText += u'%';
			++i;
			continue;
		}
		const size_t uiEnd = a_strFormat.find_first_of(u"ds", i + 1);
		if (uiEnd == std::u16string::npos) break;
		if (itArg != a_lstArgs.end()) strText += *itArg++;
		i = uiEnd;
	}
	return strText;
}

// Numbers of a_iDigits digits, each digit repeated: the widest the font draws that many digits is
// among them, whatever its digits' widths.
std::vector<std::u16string> FitDigitRuns(int a_iDigits)
{
	std::vector<std::u16string> vecRuns;
	for (char16_t c = u'0'; c <= u'9'; ++c) vecRuns.push_back(std::u16string(size_t(a_iDigits), c));
	return vecRuns;
}

// Each run of digits put in the pattern, where every '#' takes the run's digit.
std::vector<FitValue> FitDigitPattern(const std::u16string& a_strPattern, const std::string& a_strSource)
{
	std::vector<FitValue> vecValues;
	for (const std::u16string& rRun : FitDigitRuns(1)) {
		std::u16string strText = a_strPattern;
		std::replace(strText.begin(), strText.end(), u'#', rRun[0]);
		vecValues.push_back({strText, a_strSource});
	}
	return vecValues;
}

// The string with each run of a_iDigits digits put in for its "%d".
std::vector<FitValue> FitFormatDigits(const FitStrings& a_rStrings, int a_iId, int a_iDigits)
{
	std::vector<FitValue> vecValues;
	for (const std::u16string& rRun : FitDigitRuns(a_iDigits))
		vecValues.push_back({FitFormat(a_rStrings.String(a_iId), {rRun}), "string " + std::to_string(a_iId)});
	return vecValues;
}

std::vector<FitValue> FitNumbers(int a_iDigits)
{
	return FitDigitPattern(std::u16string(size_t(a_iDigits), u'#'), std::to_string(a_iDigits) + " digits");
}

// The largest score the sample's levels give has seven digits; a bonus waiting beside the score
// fills its seven-character text.
constexpr int kFitScoreDigits = 7;
// Lives, challenge counters and a challenge's remaining count stay below 100.
constexpr int kFitCountDigits = 2;

std::vector<FitValue> FitScores(const FitStrings&)
{
	return FitNumbers(kFitScoreDigits);
}

std::vector<FitValue> FitCounts(const FitStrings&)
{
	return FitNumbers(kFitCountDigits);
}

// A clock as the HUD and the score screen write it ("%d:%d"): the sample's timers run to 15
// minutes, so two digits of minutes.
std::vector<FitValue> FitClockTimes(const FitStrings&)
{
	return FitDigitPattern(u"##:##", "minutes and seconds");
}

// The paint meter's amount, 0 to 100.
std::vector<FitValue> FitPaintAmounts(const FitStrings&)
{
	return FitNumbers(3);
}

// The goal: a count or a score, or a share in percent.
std::vector<FitValue> FitGoals(const FitStrings&)
{
	std::vector<FitValue> vecValues = FitNumbers(kFitScoreDigits);
	vecValues.push_back({u"100%", "goal in percent"});
	return vecValues;
}

// A score float: points with the combo's multiplier (up to x10) and its line, painted or inked;
// bonus points (string 190); a time pickup's seconds (string 27). The sample has no combo names
// and no bonus lines, so those lines stay empty.
std::vector<FitValue> FitScoreFloats(const FitStrings& a_rStrings)
{
	std::vector<FitValue> vecValues;
	for (const std::u16string& rPoints : FitDigitRuns(5)) {
		vecValues.push_back({u"+" + rPoints + u" x10\n", "points and multiplier"});
		vecValues.push_back({u"-" + rPoints + u" x10\n", "inked points"});
		vecValues.push_back({FitFormat(a_rStrings.String(190), {rPoints}), "string 190"});
	}
	for (FitValue& rValue : FitFormatDigits(a_rStrings, 27, 2)) vecValues.push_back(std::move(rValue));
	return vecValues;
}

// The life-lost screen's lives ("x %d").
std::vector<FitValue> FitLivesLeft(const FitStrings&)
{
	return FitDigitPattern(u"x ##", "lives");
}

// The score screen's award counts: a share in percent, a count of a total, or the par time.
std::vector<FitValue> FitAwardCounts(const FitStrings& a_rStrings)
{
	std::vector<FitValue> vecValues = FitDigitPattern(u"##/##", "count of a total");
	vecValues.push_back({u"100%", "share painted"});
	for (FitValue& rValue : FitClockTimes(a_rStrings)) vecValues.push_back(std::move(rValue));
	return vecValues;
}

// The sprint summary's time ("%d:%d.%d"), its result (a count of a total, or string 210) and
// its medal.
std::vector<FitValue> FitSprintTimes(const FitStrings&)
{
	return FitDigitPattern(u"##:##.#", "sprint time");
}

std::vector<FitValue> FitSprintResults(const FitStrings& a_rStrings)
{
	std::vector<FitValue> vecValues = FitDigitPattern(u"##/##", "count of a total");
	vecValues.push_back(FitString(a_rStrings, 210));
	return vecValues;
}

// The reward screen's rows: the kind of each reward, and what it names: levels and sprints,
// cutscenes, movies and galleries, and the party the sample's story level unlocks.
std::vector<FitValue> FitRewardKinds(const FitStrings& a_rStrings)
{
	return FitStringsOf(a_rStrings, {215, 218, 216, 212, 213, 214, 580});
}

std::vector<FitValue> FitRewardNames(const FitStrings& a_rStrings)
{
	std::vector<FitValue> vecValues = FitStringRange(a_rStrings, 124, 154);
	for (FitValue& rValue : FitStringsOf(a_rStrings, {821, 822, 773, 775, 772, 851, 849, 854, 855, 852, 853, 856, 784, 791,
	                                                  788, 787, 792, 794, 785, 798, 793, 789, 805}))
		vecValues.push_back(std::move(rValue));
	return vecValues;
}

// The confirmation dialog as the main menu, the title, the profile deletion, the pause menu, the
// time-up screen and the multiplayer game-over ask: its title, its question, and the one button
// of a notice (string 3).
std::vector<FitValue> FitConfirmationTitles(const FitStrings& a_rStrings)
{
	return FitStringsOf(a_rStrings, {75, 76, 183, 383, 870});
}

std::vector<FitValue> FitConfirmationQuestions(const FitStrings& a_rStrings)
{
	return FitStringsOf(a_rStrings, {196, 185, 301, 184});
}

// The credits' block titles and their lines, from the sample's credits.
std::vector<FitValue> FitCreditsLines(const FitStrings& a_rStrings)
{
	std::vector<FitValue> vecValues;
	for (const VarenFormats::CreditsBlockSpec& rBlock : SampleData::CreditsSpec().m_vecBlocks) {
		vecValues.push_back(FitString(a_rStrings, int(rBlock.m_uiTitle)));
		for (uint32_t uiLine : rBlock.m_vecLines) vecValues.push_back(FitString(a_rStrings, int(uiLine)));
	}
	return vecValues;
}

// The multiplayer HUD's message: no colour left, or the colour the wing's wearer took.
std::vector<FitValue> FitMultiplayerMessages(const FitStrings& a_rStrings)
{
	return FitStringRange(a_rStrings, 255, 262);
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
	FitValue oPrepared = FitFormatInt(a_rStrings, 472, 4, kFitNameLength);
	oPrepared.m_strSource = "prepared profile name";
	vecValues.push_back(oPrepared);
	return vecValues;
}

// A profile slot's button: a profile's name, or an empty slot (string 475).
std::vector<FitValue> FitProfileSlots(const FitStrings& a_rStrings)
{
	std::vector<FitValue> vecValues = FitProfileNames(a_rStrings);
	vecValues.push_back(FitString(a_rStrings, 475));
	return vecValues;
}

// The kana keyboard's buttons and the labels the name entry gives them, kana and signs.
struct FitKanaButton
{
	const char16_t* m_wszButton;
	const char16_t* m_wszLabel;
};
const FitKanaButton s_aFitKanaButtons[] = {
    {u"JPNModTenten", u"\u309B"}, {u"JPNModCircle", u"\u309C"},       {u"JPNModSmall", u"\u5C0F\u5B57"},
    {u"JPNModHira", u"\u304B\u306A"}, {u"JPNModKata", u"\u30AB\u30CA"}, {u"JPNModEnglish", u"ABC"},
    {u"JPNBackSpace", u"\u2190"},    {u"JPNCharDash", u"\u30FC"},        {u"JPNCharSpace", u"\u7A7A\u767D"},
};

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
// and the first sprint's; the multiplayer game types'; the harbour's and the rooftops'.
std::vector<FitValue> FitStoryHints(const FitStrings& a_rStrings)
{
	std::vector<FitValue> vecValues =
	    FitStringsOf(a_rStrings, {934, 938, 933, 936, 935, 166, 170, 165, 168, 167, 303, 304, 305, 306});
	for (FitValue& rValue : FitStringRange(a_rStrings, 657, 671)) vecValues.push_back(std::move(rValue));
	return vecValues;
}

std::vector<FitValue> FitSprintHints(const FitStrings& a_rStrings)
{
	return FitStringRange(a_rStrings, 1807, 1810);
}

std::vector<FitValue> FitMultiplayerHints(const FitStrings& a_rStrings)
{
	return FitStringRange(a_rStrings, 830, 841);
}

// The HUD's help box: the hero's, the challenges' and the clocks' messages, the first story
// level's tips and the tutorial's lessons.
std::vector<FitValue> FitHelpBoxTexts(const FitStrings& a_rStrings)
{
	std::vector<FitValue> vecValues =
	    FitStringsOf(a_rStrings, {44, 116, 161, 879, 880, 881, 882, 884, 885, 886, 887, 889, 890, 891, 892, 893, 898, 899});
	for (FitValue& rValue : FitStringRange(a_rStrings, 1740, 1745)) vecValues.push_back(std::move(rValue));
	return vecValues;
}

// The HUDs' numbers and messages, the end screens' results and the dialogs the in-game screens
// open.
void AddInGameTexts(std::vector<RunTimeText>& a_rvecTexts)
{
	const std::vector<RunTimeText> vecTexts = {
	    // The main HUD: the timer, the goal, the challenge's general counter, the score, the
	    // paint meter and the lives.
	    {"hud.xur", 5, nullptr, FitClockTimes},
	    {"hud.xur", 25, nullptr, FitGoals},
	    {"hud.xur", 119, nullptr, FitCounts},
	    {"hud.xur", 159, nullptr, FitScores},
	    {"hud.xur", 170, nullptr, FitPaintAmounts},
	    {"hud.xur", 204, nullptr, FitCounts},
	    // The help prompt: its messages and tips, and the tutorial's lessons.
	    {"hud.xur", 339, nullptr, FitHelpBoxTexts},
	    // The split HUD: each player's score, paint and lead, the shared timer and the message.
	    {"hud_2p.xur", 0, u"Panel1\\Panel1Score", FitScores},
	    {"hud_2p.xur", 0, u"Panel11\\Panel11Score", FitScores},
	    {"hud_2p.xur", 0, u"Panel1\\Panel1Size", FitPaintAmounts},
	    {"hud_2p.xur", 0, u"Panel11\\Panel11Size", FitPaintAmounts},
	    {"hud_2p.xur", 0, u"Panel1\\Panel1Placing", [](const FitStrings& a_rStrings) { return FitStringsOf(a_rStrings, {192}); }},
	    {"hud_2p.xur", 0, u"Panel11\\Panel11Placing", [](const FitStrings& a_rStrings) { return FitStringsOf(a_rStrings, {192}); }},
	    {"hud_2p.xur", 23, nullptr, FitClockTimes},
	    {"hud_2p.xur", 0, u"Message\\MessageText", FitMultiplayerMessages},
	    // The life-lost screen: time left or up, and the lives.
	    {"lifelost.xur", 4, nullptr, [](const FitStrings& a_rStrings) { return FitStringsOf(a_rStrings, {409, 369}); }},
	    {"lifelost.xur", 5, nullptr, FitLivesLeft},
	    // The challenge's end: its result, the prompt and the next gate's score.
	    {"challengeend.xur", 72, nullptr, [](const FitStrings& a_rStrings) { return FitStringsOf(a_rStrings, {200, 201}); }},
	    {"challengeend.xur", 71, nullptr, [](const FitStrings& a_rStrings) { return FitStringsOf(a_rStrings, {206}); }},
	    {"challengeend.xur", 109, nullptr, FitScores},
	    // The score screen's level, time and points (string 190).
	    {"scoremenu.xur", 6, nullptr, FitStoryLevelNames},
	    {"scoremenu.xur", 10, nullptr, FitClockTimes},
	    {"scoremenu.xur", 12, nullptr, [](const FitStrings& a_rStrings) { return FitFormatDigits(a_rStrings, 190, kFitScoreDigits); }},
	    // The sprint summary: its title, time, result and medal.
	    {"sprintsummarymenu.xur", 16, nullptr, FitSprintNames},
	    {"sprintsummarymenu.xur", 12, nullptr, FitSprintTimes},
	    {"sprintsummarymenu.xur", 6, nullptr, FitSprintResults},
	    {"sprintsummarymenu.xur", 4, nullptr, [](const FitStrings& a_rStrings) { return FitStringsOf(a_rStrings, {57, 58, 59}); }},
	    // The dialogs: the confirmation's title, question and single button; the missing
	    // controller's message, in game with the player's number.
	    {"confirmation.xur", 6, nullptr, FitConfirmationTitles},
	    {"confirmation.xur", 7, nullptr, FitConfirmationQuestions},
	    {"confirmation.xur", 4, nullptr, [](const FitStrings& a_rStrings) { return FitStringsOf(a_rStrings, {3}); }, 1.0f, true},
	    {"controllerscreen.xur", 0, u"Message", [](const FitStrings& a_rStrings) {
		     return std::vector<FitValue>{FitString(a_rStrings, 2039), FitFormatInt(a_rStrings, 2040, 4)};
	     }},
	    // The credits' line scenes, alike: a block's title or one of its lines.
	    {"credits.xur", 0, u"Name", FitCreditsLines},
	};
	a_rvecTexts.insert(a_rvecTexts.end(), vecTexts.begin(), vecTexts.end());
	// The HUD's bonuses (161 to 168), its score floats (220 to 223), the challenge counters
	// ("PaintNumber<k>" of each layout) and the reward screen's rows (10 to 12).
	for (int iId = 161; iId <= 168; ++iId) a_rvecTexts.push_back({"hud.xur", iId, nullptr, FitScores});
	for (int iId = 220; iId <= 223; ++iId) a_rvecTexts.push_back({"hud.xur", iId, nullptr, FitScoreFloats});
	static const std::vector<std::u16string> s_vecCounters = [] {
		std::vector<std::u16string> vecPaths;
		for (int iLayout = 1; iLayout <= 6; ++iLayout)
			for (int iCounter = 1; iCounter <= iLayout; ++iCounter)
				vecPaths.push_back(u"ChallengePaint" + FitNumber(iLayout) + u"\\PaintNumber" + FitNumber(iCounter));
		return vecPaths;
	}();
	for (const std::u16string& rPath : s_vecCounters) a_rvecTexts.push_back({"hud.xur", 70, rPath.c_str(), FitCounts});
	for (int iRow = 10; iRow <= 12; ++iRow) {
		a_rvecTexts.push_back({"rewardscreen.xur", iRow, u"ItemType", FitRewardKinds});
		a_rvecTexts.push_back({"rewardscreen.xur", iRow, u"Description", FitRewardNames});
	}
	// The multiplayer results' rows, the first place's first: the points and the player's name.
	for (int iPoints : {19, 15, 11, 7}) {
		a_rvecTexts.push_back({"multiplayerscoremenu.xur", iPoints, nullptr, FitScores});
		a_rvecTexts.push_back({"multiplayerscoremenu.xur", iPoints + 3, nullptr,
		                       [](const FitStrings& a_rStrings) { return FitStringRange(a_rStrings, 173, 176); }});
	}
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
		// The profile slots of the choice and the deletion, the Korean prepared name and the kana
		// keyboard's labels.
		for (const char16_t* wszSlot : {u"Profile1", u"Profile2", u"Profile3", u"Profile4"}) {
			vecTexts.push_back({"chooseprofile.xur", 0, wszSlot, FitProfileSlots});
			vecTexts.push_back({"deleteprofile.xur", 0, wszSlot, FitProfileSlots});
		}
		vecTexts.push_back({"nameselect_ko.xur", 0, u"lblSaveDisplay", [](const FitStrings& a_rStrings) {
			                    std::vector<FitValue> vecNames = FitProfileNames(a_rStrings);
			                    return std::vector<FitValue>{vecNames.back()};
		                    }});
		for (const FitKanaButton& rButton : s_aFitKanaButtons)
			vecTexts.push_back({"nameentry_jpn.xur", 0, rButton.m_wszButton, [](const FitStrings&) {
				                    std::vector<FitValue> vecLabels;
				                    for (const FitKanaButton& rLabel : s_aFitKanaButtons) vecLabels.push_back({rLabel.m_wszLabel, "keyboard label"});
				                    return vecLabels;
			                    }});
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
		for (int iRow = 40; iRow <= 49; ++iRow) {
			vecTexts.push_back({"scoremenu.xur", iRow, u"Title", FitAwardNames});
			vecTexts.push_back({"scoremenu.xur", iRow, u"100percent", FitAwardCounts});
		}
		AddInGameTexts(vecTexts);
		return vecTexts;
	}();
	return s_vecTexts;
}

const std::vector<ShownApart>& PartsShownApart()
{
	static const std::vector<ShownApart> s_vecParts = {
	    // A player's slot shows its join prompt until the player joins, then the joined row.
	    {"multiplayerengagement.xur", u"Join1", u"Joined1"},
	    {"multiplayerengagement.xur", u"Join2", u"Joined2"},
	    {"multiplayerengagement.xur", u"Join3", u"Joined3"},
	    {"multiplayerengagement.xur", u"Join4", u"Joined4"},
	    // The time-up screen shows its title or the other.
	    {"timeupmenu.xur", u"Title", u"AltTitle"},
	    // A loading screen shows "Loading" until the level is loaded, then its prompt.
	    {"loadingscreen.xur", u"LoadingIndicator", u"Continue"},
	    {"loadingscreen_uptown.xur", u"LoadingIndicator", u"Continue"},
	    {"loadingscreen_downtown.xur", u"LoadingIndicator", u"Continue"},
	    {"loadingsprint.xur", u"LoadingIndicator", u"Continue"},
	    {"loadingscreen_multi.xur", u"LoadingIndicator", u"Continue"},
	};
	return s_vecParts;
}

const std::vector<HiddenPart>& PartsHidden()
{
	// The sample's arenas are played by one player: the results hide the points and names of the
	// rows past the first.
	static const std::vector<HiddenPart> s_vecParts = {
	    {"multiplayerscoremenu.xur", 15}, {"multiplayerscoremenu.xur", 18}, {"multiplayerscoremenu.xur", 11},
	    {"multiplayerscoremenu.xur", 14}, {"multiplayerscoremenu.xur", 7},  {"multiplayerscoremenu.xur", 10},
	};
	return s_vecParts;
}

const std::vector<PicturedPart>& PartsPictured()
{
	static const std::vector<PicturedPart> s_vecParts = {
	    // The help bubble's speakers' heads and its count's icon.
	    {"helphud.xur", u"Face0"}, {"helphud.xur", u"Face1"}, {"helphud.xur", u"Face2"}, {"helphud.xur", u"Face3"},
	    {"helphud.xur", u"CountIcon"},
	    // The briefing's mark that more of its text follows, beside the revealed text.
	    {"challenge.xur", u"More"},
	    // A landmark's target marker, near and far.
	    {"hud.xur", u"DropletHigh"}, {"hud.xur", u"DropletLow"},
	    // The split HUD's players: each one's colour band (unnamed, under its panel) and tint.
	    {"hud_2p.xur", u"Panel1"}, {"hud_2p.xur", u"Panel11"}, {"hud_2p.xur", u"Panel1Tint"}, {"hud_2p.xur", u"Panel11Tint"},
	    // The cursor trail's paint.
	    {"frontend.xur", u"Paint"},
	    // The colour buttons and the chosen colours' marks, which the screens tint.
	    {"colourselect.xur", u"button"}, {"multiplayerengagement.xur", u"button"},
	};
	return s_vecParts;
}

bool IsOfNoLanguage(const FitValue& a_rValue)
{
	for (const char* szSource : {"level table", "sample profile", "first profile", "profile named by the title", "new profile",
	                            "prepared profile name", "colour prompt", "keyboard label"})
		if (a_rValue.m_strSource == szSource) return true;
	return false;
}

bool WritesBackText(const std::u16string& a_strSceneClass)
{
	// Scenes of no menu class, and the two menus whose creation skips the menu base's.
	return a_strSceneClass.rfind(u"APlom", 0) == 0 && a_strSceneClass != u"APlomDebugLevelSelectMenu" &&
	       a_strSceneClass != u"APlomMatchTypeMenu" && a_strSceneClass != u"APlomLoadingScreen" &&
	       a_strSceneClass != u"APlomFrontEnd";
}

} // namespace SampleTextFit
