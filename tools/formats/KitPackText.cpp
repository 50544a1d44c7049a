/*
 * Turns the text description into a KitPackProject, one statement at a time. ParseKitPackText cuts
 * comments, splits each line into words and hands them to one KitPackParser, whose Line() picks
 * the handler by the first word. The handlers append to the project as they go, so order matters:
 * a sound joins the last bank, an event the last group, and an event's category must already be
 * declared. Errors travel back as text, with an empty string for success, and the first one stops
 * the parse.
 */
#include "tools/formats/KitPackText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace VarenFormats {

namespace {

// Accepts a_rText only when strtof uses all of it, so "1.5x" fails, and rejects infinities and
// NaN, which strtof itself would read. That lets the callers' range tests be plain comparisons.
// a_rOut is left alone on failure.
bool KitPackFloat(const std::string& a_rText, float& a_rOut)
{
	if (a_rText.empty())
		return false;
	char* pEnd = nullptr;
	// strtof sets errno on a range error but doesn't clear it otherwise, so an old value would
	// look like a failure here.
	errno = 0;
	const float fValue = std::strtof(a_rText.c_str(), &pEnd);
	if (*pEnd != '\0' || errno != 0 || !std::isfinite(fValue))
		return false;
	a_rOut = fValue;
	return true;
}

template <typename T>
bool KitPackUnsigned(const std::string& a_rText, T& a_rOut)
{
	// strtoull accepts a minus sign and wraps the value, so "-1" has to be turned away first.
	if (a_rText.empty() || a_rText[0] == '-')
		return false;
	char* pEnd = nullptr;
	errno = 0;
	const unsigned long long uiValue = std::strtoull(a_rText.c_str(), &pEnd, 10);
	// The upper limit is the largest int32_t, so the cast below fits both types used here,
	// uint32_t and int32_t.
	if (*pEnd != '\0' || errno != 0 || uiValue > 0x7FFFFFFFull)
		return false;
	a_rOut = T(uiValue);
	return true;
}

std::vector<std::string> KitPackSplit(const std::string& a_rText, char a_cSeparator)
{
	std::vector<std::string> vecParts;
	std::string strPart;
	std::istringstream oStream(a_rText);
	while (std::getline(oStream, strPart, a_cSeparator))
		vecParts.push_back(strPart);
	// getline gives no last part when the text ends in the separator. With it added, "1," becomes
	// "1" and "", and the number check then rejects the empty one.
	if (!a_rText.empty() && a_rText.back() == a_cSeparator)
		vecParts.emplace_back();
	return vecParts;
}

class KitPackParser
{
public:
	explicit KitPackParser(KitPackProject& a_rProject) : m_rProject(a_rProject) {}

	// Empty on success, else the reason.
	std::string Line(const std::vector<std::string>& a_rWords)
	{
		// a_rWords must hold at least one word; ParseKitPackText skips blank lines before calling.
		const std::string& rKind = a_rWords[0];
		if (a_rWords.size() < 2)
			return "\"" + rKind + "\" needs a name";
		// Points to the caller's vector, so the handlers can use it only within this call.
		m_pWords = &a_rWords;
		if (rKind == "project")
			return Project();
		if (rKind == "category")
			return Category();
		if (rKind == "bank")
			return Bank();
		if (rKind == "sound")
			return Sound();
		if (rKind == "group")
			return Group();
		if (rKind == "event")
			return Event();
		return "unknown statement \"" + rKind + "\"";
	}

private:
	// Calls a_fnValue(key, value) for each key=value word after the name.
	template <typename F>
	std::string Options(F a_fnValue)
	{
		for (size_t i = 2; i < m_pWords->size(); ++i) {
			const std::string& rWord = (*m_pWords)[i];
			// Splits at the first '=', so a value may itself contain one.
			const size_t uiEquals = rWord.find('=');
			if (uiEquals == std::string::npos)
				return "expected key=value, got \"" + rWord + "\"";
			const std::string strKey = rWord.substr(0, uiEquals);
			if (!a_fnValue(strKey, rWord.substr(uiEquals + 1)))
				return "bad or unknown option \"" + rWord + "\"";
		}
		return {};
	}

	const std::string& Name() const { return (*m_pWords)[1]; }

	std::string Project()
	{
		if (m_pWords->size() != 2)
			return "project takes only a name";
		if (Name().find_first_of("/\\") != std::string::npos)
			return "a project name is a file name, without folders";
		m_rProject.m_strName = Name();
		return {};
	}

	std::string Category()
	{
		// Added before its options are read, then filled in place. The reference stays valid
		// because nothing else joins the list meanwhile.
		KitPackCategory& rCategory = m_rProject.m_vecCategories.emplace_back();
		rCategory.m_strName = Name();
		return Options([&](const std::string& k, const std::string& v) {
			return k == "volume" && KitPackFloat(v, rCategory.m_fVolume) && rCategory.m_fVolume >= 0.0f;
		});
	}

	std::string Bank()
	{
		if (m_pWords->size() != 2)
			return "bank takes only a file name";
		if (Name().find_first_of("/\\") != std::string::npos)
			return "a bank name is a file name, without folders";
		m_rProject.m_vecBanks.emplace_back().m_strFile = Name();
		return {};
	}

	std::string Sound()
	{
		if (m_rProject.m_vecBanks.empty())
			return "sound before any bank";
		KitPackTone& rTone = m_rProject.m_vecBanks.back().m_vecSounds.emplace_back();
		rTone.m_strName = Name();
		std::string strError = Options([&](const std::string& k, const std::string& v) {
			if (k == "wave") {
				// The assignment comes first and the return decides: a word that is neither falls
				// back to Sine, but the statement fails anyway.
				rTone.m_eWave = v == "square" ? KitPackWave::Square : KitPackWave::Sine;
				return v == "sine" || v == "square";
			}
			if (k == "codec") {
				rTone.m_bOgg = v == "ogg";
				return v == "wav" || v == "ogg";
			}
			if (k == "hz")
				return KitPackFloat(v, rTone.m_fFrequency) && rTone.m_fFrequency > 0.0f;
			if (k == "amp")
				return KitPackFloat(v, rTone.m_fAmplitude) && rTone.m_fAmplitude >= 0.0f && rTone.m_fAmplitude <= 1.0f;
			if (k == "ms")
				return KitPackUnsigned(v, rTone.m_uiLengthMs) && rTone.m_uiLengthMs <= 600000;
			if (k == "rate")
				return KitPackUnsigned(v, rTone.m_uiRate) && rTone.m_uiRate >= 8000 && rTone.m_uiRate <= 192000;
			if (k == "channels")
				return KitPackUnsigned(v, rTone.m_uiChannels) && rTone.m_uiChannels >= 1 && rTone.m_uiChannels <= 8;
			return false;
		});
		return strError;
	}

	std::string Group()
	{
		if (m_pWords->size() != 2)
			return "group takes only a path";
		m_rProject.m_vecGroups.emplace_back().m_strPath = Name();
		return {};
	}

	// Gives the index in order of declaration, -1 for "master" and -2 for an unknown name, which
	// the category option rejects. The first of two equal names wins.
	int FindCategory(const std::string& a_rName) const
	{
		if (a_rName == "master")
			return -1;
		for (size_t i = 0; i < m_rProject.m_vecCategories.size(); ++i)
			if (m_rProject.m_vecCategories[i].m_strName == a_rName)
				return int(i);
		return -2;
	}

	std::string Event()
	{
		if (m_rProject.m_vecGroups.empty())
			return "event before any group";
		KitPackEvent& rEvent = m_rProject.m_vecGroups.back().m_vecEvents.emplace_back();
		rEvent.m_strName = Name();
		return Options([&](const std::string& k, const std::string& v) {
			if (k == "sample") {
				// Both sides of the first colon must have text: "a.fsb:hit" passes, ":hit" and
				// "a.fsb:" do not. Neither name is looked up among the banks.
				const size_t uiColon = v.find(':');
				if (uiColon == std::string::npos || uiColon == 0 || uiColon + 1 == v.size())
					return false;
				rEvent.m_vecSamples.push_back({v.substr(0, uiColon), v.substr(uiColon + 1)});
				return true;
			}
			if (k == "loop") {
				rEvent.m_bLoop = v == "1";
				return v == "0" || v == "1";
			}
			if (k == "volume")
				return KitPackFloat(v, rEvent.m_fVolume) && rEvent.m_fVolume >= 0.0f;
			if (k == "pitch")
				return KitPackFloat(v, rEvent.m_fPitch) && rEvent.m_fPitch > 0.0f;
			if (k == "3d") {
				const std::vector<std::string> vecParts = KitPackSplit(v, ',');
				rEvent.m_b3D = true;
				return vecParts.size() == 2 && KitPackFloat(vecParts[0], rEvent.m_fMinDistance) &&
				       KitPackFloat(vecParts[1], rEvent.m_fMaxDistance) && rEvent.m_fMinDistance >= 0.0f &&
				       rEvent.m_fMaxDistance >= rEvent.m_fMinDistance;
			}
			if (k == "maxplay")
				return KitPackUnsigned(v, rEvent.m_iMaxPlaybacks) && rEvent.m_iMaxPlaybacks >= 1 &&
				       rEvent.m_iMaxPlaybacks <= 127;
			if (k == "category") {
				rEvent.m_iCategory = FindCategory(v);
				return rEvent.m_iCategory >= -1;
			}
			if (k == "param") {
				const std::vector<std::string> vecParts = KitPackSplit(v, ',');
				KitPackParameter oParameter;
				if (vecParts.size() != 3 || vecParts[0].empty() || !KitPackFloat(vecParts[1], oParameter.m_fMin) ||
				    !KitPackFloat(vecParts[2], oParameter.m_fMax) || oParameter.m_fMax < oParameter.m_fMin)
					return false;
				oParameter.m_strName = vecParts[0];
				rEvent.m_vecParameters.push_back(oParameter);
				return true;
			}
			if (k == "fadeout")
				return KitPackUnsigned(v, rEvent.m_uiFadeOutMs);
			return false;
		});
	}

	KitPackProject& m_rProject;
	const std::vector<std::string>* m_pWords = nullptr;
};

} // namespace

// On failure a_rProject keeps what the good lines and the failing one had added so far.
bool ParseKitPackText(const std::string& a_rText, KitPackProject& a_rProject, std::string& a_rError)
{
	KitPackParser oParser(a_rProject);
	std::istringstream oLines(a_rText);
	std::string strLine;
	// Blank and comment lines count too, so the number in an error matches a text editor's.
	for (int iLine = 1; std::getline(oLines, strLine); ++iLine) {
		// Cuts at the first '#' anywhere, even inside a word, so a name can't contain one.
		const size_t uiHash = strLine.find('#');
		if (uiHash != std::string::npos)
			strLine.resize(uiHash);
		std::istringstream oWords(strLine);
		std::vector<std::string> vecWords;
		// Splits on any whitespace, which also drops the carriage return of a CRLF line.
		for (std::string strWord; oWords >> strWord;)
			vecWords.push_back(strWord);
		if (vecWords.empty())
			continue;
		const std::string strError = oParser.Line(vecWords);
		if (!strError.empty()) {
			a_rError = "line " + std::to_string(iLine) + ": " + strError;
			return false;
		}
	}
	return true;
}

} // namespace VarenFormats
