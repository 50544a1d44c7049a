/*
 * Pairs each language's strings, loaded by T2Locale, with a second container of format records
 * indexed by the same string ids. SetLanguage drives the order: old formats are closed, the
 * strings are loaded, and only then the new formats, because their array is checked against the
 * number of strings. m_pLocaleFormat points into m_oFormatVRB and is set only once that check has
 * passed, so the lookups take null to mean "no formats". Prompt ids are swapped according to the
 * active device at the time of the call, and the replacement table is searched by id and language.
 */
#include "game/Locale/ALocaleManager.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Input/TInputDevice.h"
#include "engine/Varen/TRegion.h"
#include "engine/Varen/TUtil.h"

using namespace Varen;

namespace {

struct LanguageInfo
{
	const TCHAR* m_szCode;
	const TCHAR* m_szStrings;
	const TCHAR* m_szFormats;
	// Only NL, DE and FR have a track other than 0.
	TINT m_iMovieAudioTrack;
};

// Indexed by the LOCALE_LANG_ values, so the rows must keep their order; a row left out would
// still compile and leave null names at the end.
constexpr LanguageInfo s_aLanguages[LOCALE_LANG_NUMOF] = {
	{ "US", "Data/Locale/eng.vrb", "Data/Locale/format_eng.vrb", 0 },
	{ "UK", "Data/Locale/eng-uk.vrb", "Data/Locale/format_eng-uk.vrb", 0 },
	{ "NL", "Data/Locale/ned.vrb", "Data/Locale/format_ned.vrb", 3 },
	{ "DE", "Data/Locale/ger.vrb", "Data/Locale/format_ger.vrb", 1 },
	{ "IT", "Data/Locale/ita.vrb", "Data/Locale/format_ita.vrb", 0 },
	{ "ES", "Data/Locale/spa.vrb", "Data/Locale/format_spa.vrb", 0 },
	{ "LAS", "Data/Locale/las.vrb", "Data/Locale/format_las.vrb", 0 },
	{ "FR", "Data/Locale/fre.vrb", "Data/Locale/format_fre.vrb", 2 },
	{ "DA", "Data/Locale/dan.vrb", "Data/Locale/format_dan.vrb", 0 },
	{ "NO", "Data/Locale/nor.vrb", "Data/Locale/format_nor.vrb", 0 },
	{ "SW", "Data/Locale/swe.vrb", "Data/Locale/format_swe.vrb", 0 },
	{ "FI", "Data/Locale/fin.vrb", "Data/Locale/format_fin.vrb", 0 },
	{ "JP", "Data/Locale/jpn.vrb", "Data/Locale/format_jpn.vrb", 0 },
	{ "KO", "Data/Locale/kor.vrb", "Data/Locale/format_kor.vrb", 0 },
	{ "PT", "Data/Locale/pt-br.vrb", "Data/Locale/format_pt-br.vrb", 0 },
	{ "ZH", "Data/Locale/zh.vrb", "Data/Locale/format_zh.vrb", 0 },
};

// Prompt texts: the Wii-remote id, then the id for every other device.
constexpr TINT s_aRemappedIds[ALocaleManager::NUM_REMAPPED_IDS][2] = {
	{ 491, 860 }, { 493, 861 }, { 521, 864 }, { 525, 862 }, { 535, 865 },
	{ 565, 878 }, { 739, 863 }, { 905, 983 }, { 1071, 1171 }, { 1239, 1267 },
};

// Counts the 92 characters and the terminator, so a changed text, or a source file read in the
// wrong encoding, stops the build.
static_assert(TARRAYSIZE(ALocaleManager::ms_szJapaneseText985) == 92 + 1);

// Guards every access to s_aLanguages, as the ids come from callers and LOCALE_LANG_INVALID is -1.
TBOOL IsLanguage(TINT a_iLangId)
{
	return a_iLangId > LOCALE_LANG_INVALID && a_iLangId < LOCALE_LANG_NUMOF;
}

} // namespace

// The text buffer is T2Locale's own block of TEXT_BUFFER_SIZE bytes.
ALocaleManager::ALocaleManager()
    : T2Locale(LOCALE_LANG_NUMOF, TEXT_BUFFER_SIZE - OWNED_BUFFER_EXTRA, TNULL), m_pLocaleFormat(TNULL)
{
}

ALocaleManager::~ALocaleManager()
{
	// Formats go before the strings they describe, in the same order as in SetLanguage.
	CloseFormats();
	T2Locale::SetLanguage(LOCALE_LANG_INVALID);
}

void ALocaleManager::Create()
{
	// The pointer is not kept here: Destroy and the other static methods reach the object through
	// T2Locale's singleton.
	ALocaleManager* pManager = new ALocaleManager();
	switch (TRegion::GetRegion()) {
	case 0: pManager->SetLanguage(LOCALE_LANG_US); break;
	case 1: pManager->SetLanguage(LOCALE_LANG_JP); break;
	case 2: pManager->SetLanguage(LOCALE_LANG_KO); break;
	case 3:
	case 4: pManager->SetLanguage(LOCALE_LANG_UK); break;
	default: break;
	}
}

void ALocaleManager::Destroy()
{
	// Harmless without a manager, since deleting null does nothing.
	delete GetSingleton();
}

const TCHAR* ALocaleManager::GetLanguageFilename(TINT a_iLangId)
{
	TASSERT(a_iLangId < LOCALE_LANG_NUMOF);
	TASSERT(a_iLangId > LOCALE_LANG_INVALID);
	return IsLanguage(a_iLangId) ? s_aLanguages[a_iLangId].m_szStrings : "";
}

const TCHAR* ALocaleManager::GetFormatFilename(TINT a_iLangId)
{
	return IsLanguage(a_iLangId) ? s_aLanguages[a_iLangId].m_szFormats : "";
}

const TCHAR* ALocaleManager::GetLanguageCode(TINT a_iLangId)
{
	// An id outside the table falls back to the US row, where the file name getters give an empty
	// name.
	return s_aLanguages[IsLanguage(a_iLangId) ? a_iLangId : LOCALE_LANG_US].m_szCode;
}

const TCHAR* ALocaleManager::GetCurrentLanguageCode()
{
	ALocaleManager* pLocale = GetSingleton();
	return GetLanguageCode((pLocale != TNULL) ? pLocale->GetLanguage() : LOCALE_LANG_US);
}

TINT ALocaleManager::GetMovieAudioTrack() const
{
	TINT iLanguage = GetLanguage();
	return IsLanguage(iLanguage) ? s_aLanguages[iLanguage].m_iMovieAudioTrack : 0;
}

void ALocaleManager::SetLanguage(TINT a_iLangId)
{
	// Compared before the base call, which changes what GetLanguage returns.
	TBOOL bChanged = a_iLangId != GetLanguage();
	// Closed first, so that old formats are never looked up with the ids of the new strings.
	if (bChanged) CloseFormats();
	T2Locale::SetLanguage(a_iLangId);
	if (!bChanged || a_iLangId < 0) return;
	// A language that did not take effect is how a failed load of the strings shows; formats are
	// then left closed.
	if (GetLanguage() != a_iLangId) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Locale strings '%s' could not be loaded", GetLanguageFilename(a_iLangId));
		return;
	}
	LoadFormats(a_iLangId);
}

void ALocaleManager::CloseFormats()
{
	// Closing the container ends the life of the record, so the pointer must be cleared with it.
	m_oFormatVRB.Close();
	m_pLocaleFormat = TNULL;
}

// Needs the language's strings in place, as GetNumStrings sets the expected length of the address
// array: 1000 strings need 4000 bytes inside the container. On any failure the manager goes on
// without formats.
void ALocaleManager::LoadFormats(TINT a_iLangId)
{
	const TCHAR* szFile = GetFormatFilename(a_iLangId);
	if (m_oFormatVRB.Load(szFile, 0) != TVRB::ERROR_OK) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Locale formats '%s' could not be loaded", szFile);
		return;
	}
	const LocaleFormat* pFormat = static_cast<const LocaleFormat*>(m_oFormatVRB.GetSymbol("LocaleFormat"));
	// One format address per string of the language's table.
	TBOOL bSound = TVRBSpan::IsInside(&m_oFormatVRB, pFormat, sizeof(LocaleFormat)) &&
	               TVRBSpan::IsArray(&m_oFormatVRB, TVRB::FromAddress32(pFormat->m_uiFormats), GetNumStrings(),
	                                 sizeof(TUINT32));
	// The record itself is checked before its m_uiFormats is read, which also covers a symbol that
	// was not found.
	if (!bSound) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Locale formats '%s' do not match the language's strings", szFile);
		CloseFormats();
		return;
	}
	m_pLocaleFormat = pFormat;
}

const void* ALocaleManager::GetFormat(TINT a_iStringId) const
{
	// Remapped before the range check, because the remapped id is the one used as the index.
	TINT iStringId = RemapStringId(a_iStringId);
	TASSERT(iStringId >= 0 && iStringId < GetNumStrings());
	if (m_pLocaleFormat == TNULL || iStringId < 0 || iStringId >= GetNumStrings()) return TNULL;
	const TUINT32* pFormats = static_cast<const TUINT32*>(TVRB::FromAddress32(m_pLocaleFormat->m_uiFormats));
	const void* pRecord = TVRB::FromAddress32(pFormats[iStringId]);
	// LoadFormats checked the array of addresses but not where each one leads, so the record's
	// first four bytes are checked on use.
	return TVRBSpan::IsInside(&m_oFormatVRB, pRecord, sizeof(TUINT32)) ? pRecord : TNULL;
}

const void* ALocaleManager::GetFormatShared() const
{
	return (m_pLocaleFormat != TNULL) ? TVRB::FromAddress32(m_pLocaleFormat->m_uiShared) : TNULL;
}

// Looks up the id as given, without RemapStringId. String 520 gives the empty format in JP and
// a_pDefault in US.
const void* ALocaleManager::GetFormatOverride(TINT a_iStringId, const void* a_pDefault) const
{
	TINT iLanguage = GetLanguage();
	if (iLanguage == LOCALE_LANG_INVALID) return TNULL;
	const Replacement* pReplacement = FindReplacement(a_iStringId, iLanguage);
	return (pReplacement != TNULL) ? pReplacement->m_pFormat : a_pDefault;
}

// The result points into a constant table, so it stays valid for good and nobody frees it.
const ALocaleManager::Replacement* ALocaleManager::FindReplacement(TINT a_iStringId, TINT a_iLanguage)
{
	if (!IsLanguage(a_iLanguage)) return TNULL;
	for (const Replacement& rEntry : ms_aReplacements) {
		if (rEntry.m_iStringId == a_iStringId && rEntry.m_iLanguage == a_iLanguage) return &rEntry;
	}
	return TNULL;
}

// Works in both directions: id 491 becomes 860 on a pad, 860 becomes 491 on the Wii remote, and an
// id that already suits the device is returned unchanged. The answer can change when the player
// switches device, so keep the original id rather than the result.
TINT ALocaleManager::RemapStringId(TINT a_iStringId)
{
	TBOOL bWii = TInputDevice::GetActiveDeviceType() == TInputDevice::Gamepad_Wii;
	for (const auto& rPair : s_aRemappedIds) {
		if (!bWii && a_iStringId == rPair[0]) return rPair[1];
		if (bWii && a_iStringId == rPair[1]) return rPair[0];
	}
	return a_iStringId;
}

const TWCHAR* ALocaleManager::GetReplacementText(TINT a_iStringId, TINT a_iLanguage)
{
	const Replacement* pReplacement = FindReplacement(a_iStringId, a_iLanguage);
	return (pReplacement != TNULL) ? pReplacement->m_szText : TNULL;
}
