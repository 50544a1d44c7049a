#pragma once
// The sample's English texts by string id, as the locale containers ("LocaleStrings") hold them:
// the named texts of the first ids and the texts the game's screens ask for by id. Every other id
// has no text (a null entry), so that a screen asking for one is named in the game's log.

#include <cstdint>
#include <string>

namespace SampleData {

// One past the highest id the game reads.
constexpr uint32_t NUM_SAMPLE_STRINGS = 2048;

// Empty for an id without a text.
std::string SampleString(uint32_t a_uiId);

// The first language's file stem: its texts are the sample's English as it is.
constexpr const char* SAMPLE_FIRST_LANGUAGE = "eng";

// A sample text as the language of that file stem reads it: the English text with the
// language's tag (" [ger]"), so that a person sees which language is read; the first language's
// texts and the game's name (string 0) as they are.
std::string LanguageText(const std::string& a_strText, const std::string& a_strStem);
std::u16string LanguageText(const std::u16string& a_strText, const std::string& a_strStem);

} // namespace SampleData
