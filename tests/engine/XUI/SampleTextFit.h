#pragma once
// The texts the game's screens put into the sample scenes at run time, with the values the sample
// gives them, for the text-fit check (SampleTextFitTest.cpp): the locale strings of a language by
// id, the sample's level table, the profile names the sample and the road tests use; and what the
// screens show apart, hide or mean as a picture.

#include <string>
#include <vector>

namespace SampleTextFit {

// What a language reads: its locale strings by id (empty for an id without a text) and the names
// of the sample's level table.
struct FitStrings
{
	std::vector<std::u16string> m_vecStrings;
	std::vector<std::u16string> m_vecLevelNames;

	std::u16string String(int a_iId) const;
};

// One value a text takes, and where it comes from for the failure list ("string 124").
struct FitValue
{
	std::u16string m_strText;
	std::string m_strSource;
};

using t_FitValues = std::vector<FitValue> (*)(const FitStrings& a_rStrings);

// A text a screen sets: in the scene file's element of that load-order id (0: the scene), or the
// element of that id path below it ("Panel\\Title"), the element itself when it is a text, else
// the text its control shows. A list takes the values as its items. The screen may scale the
// element.
struct RunTimeText
{
	const char* m_szFile;
	int m_iId;
	const char16_t* m_wszPath;
	t_FitValues m_fnValues;
	float m_fScale = 1.0f;
	// Where the screen may write nothing, the element's own text shows.
	bool m_bOwnTextToo = false;
};

const std::vector<RunTimeText>& RunTimeTexts();

// Two parts of a scene file that its screen never shows together (ids below the scene): texts of
// one are not checked against controls of the other.
struct ShownApart
{
	const char* m_szFile;
	const char16_t* m_wszFirst;
	const char16_t* m_wszSecond;
};

const std::vector<ShownApart>& PartsShownApart();

// A part of a scene file (by load-order id) that its screen hides as the sample plays it.
struct HiddenPart
{
	const char* m_szFile;
	int m_iId;
};

const std::vector<HiddenPart>& PartsHidden();

// A plain figure of a scene file that stands for a picture of the sample's art (a speaker's head,
// a marker, a colour the screen tints), by its id (an unnamed figure by its parent's).
struct PicturedPart
{
	const char* m_szFile;
	const char16_t* m_wszId;
};

const std::vector<PicturedPart>& PartsPictured();

// A value that is no language's text: a file name of the level table, a profile's name, or the
// colour prompt the game's code writes as it is.
bool IsOfNoLanguage(const FitValue& a_rValue);

// The back string that every menu but these scene classes writes into its back buttons' caption.
constexpr int BACK_STRING = 2;
bool WritesBackText(const std::u16string& a_strSceneClass);

} // namespace SampleTextFit
