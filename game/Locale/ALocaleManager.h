#pragma once
// The game's localisation: the table of its 16 languages, a second per-language container of
// text formats ("LocaleFormat"), the first language from the region, the remapping of prompt
// string ids between the Wii remote and the other devices, and a small built-in table of
// replacement texts.

#include "engine/Core/TTypes.h"
#include "engine/File/TVRB.h"
#include "engine/T2Locale/T2Locale.h"

enum : TINT
{
	LOCALE_LANG_INVALID = -1,
	LOCALE_LANG_US = 0,
	LOCALE_LANG_UK = 1,
	LOCALE_LANG_NL = 2,
	LOCALE_LANG_DE = 3,
	LOCALE_LANG_IT = 4,
	LOCALE_LANG_ES = 5,
	LOCALE_LANG_LAS = 6,
	LOCALE_LANG_FR = 7,
	LOCALE_LANG_DA = 8,
	LOCALE_LANG_NO = 9,
	LOCALE_LANG_SW = 10,
	LOCALE_LANG_FI = 11,
	LOCALE_LANG_JP = 12,
	LOCALE_LANG_KO = 13,
	LOCALE_LANG_PT = 14,
	LOCALE_LANG_ZH = 15,
	LOCALE_LANG_NUMOF = 16,
};

class ALocaleManager : public Varen::T2Locale
{
public:
	// The block that holds the language's strings container.
	static constexpr TUINT32 TEXT_BUFFER_SIZE = 409600;
	static constexpr TINT NUM_REPLACEMENTS = 2;
	static constexpr TINT NUM_REMAPPED_IDS = 10;

	// The "LocaleFormat" record: 32-bit addresses of the per-string format records (indexed by
	// string id) and of the value handed to text elements with a format.
	struct LocaleFormat
	{
		TUINT32 m_uiFormats;
		TUINT32 m_uiShared;
	};

	ALocaleManager();
	~ALocaleManager() override;

	// Constructs the manager and sets the region's language: region 0 US, 1 JP, 2 KO, 3 and
	// 4 UK, others none.
	static void Create();
	static void Destroy();
	static ALocaleManager* GetSingleton() { return static_cast<ALocaleManager*>(T2Locale::GetSingleton()); }

	const TCHAR* GetLanguageFilename(TINT a_iLangId) override;
	static const TCHAR* GetFormatFilename(TINT a_iLangId);

	// Loads the language's strings and formats; nothing happens for the current language.
	void SetLanguage(TINT a_iLangId);

	// "US" for a language outside the table.
	static const TCHAR* GetLanguageCode(TINT a_iLangId);
	const TCHAR* GetLanguageCode() const { return GetLanguageCode(GetLanguage()); }
	// The current language's code; "US" without a manager.
	static const TCHAR* GetCurrentLanguageCode();
	TINT GetMovieAudioTrack() const;

	// The format record of the (remapped) id; null without formats or for an id outside the
	// string table (reported).
	const void* GetFormat(TINT a_iStringId) const;
	const void* GetFormatShared() const;
	// Null when no language is set; the replacement format of the id for the current language
	// when the replacement table has a text for them; else the default.
	const void* GetFormatOverride(TINT a_iStringId, const void* a_pDefault) const;
	TBOOL HasFormats() const { return m_pLocaleFormat != TNULL; }

	// The hooks installed into T2Locale.
	static TINT RemapStringId(TINT a_iStringId);
	static const TWCHAR* GetReplacementText(TINT a_iStringId, TINT a_iLanguage);

	// The text and format of one string in one language.
	struct Replacement
	{
		TINT32 m_iStringId;
		TINT32 m_iLanguage;
		const TWCHAR* m_szText;
		const void* m_pFormat;
	};

	// U+0084 is the character that text elements replace with the device's button glyph.
	static constexpr TWCHAR ms_szJapaneseText520[] = u"\u0084を長押しして弱点を突き、侵入しよう。";
	static constexpr TWCHAR ms_szJapaneseText985[] =
	    u"プロムは色を吸い込んで街に命を取り戻す不思議な存在だ。灰色の支配に立ち向かい、建物や"
	    u"木々を色鮮やかに塗り替えよう。市民を解放し、兵士を打ち倒して、街に自由と希望の色を再び"
	    u"広げていこう！";
	// A format record with nothing in it.
	static constexpr TUINT32 ms_aEmptyFormat[1] = { 0 };
	// The built-in replacement table, searched by GetReplacementText and GetFormatOverride.
	static constexpr Replacement ms_aReplacements[NUM_REPLACEMENTS] = {
		{ 520, LOCALE_LANG_JP, ms_szJapaneseText520, ms_aEmptyFormat },
		{ 985, LOCALE_LANG_JP, ms_szJapaneseText985, ms_aEmptyFormat },
	};

private:
	static const Replacement* FindReplacement(TINT a_iStringId, TINT a_iLanguage);
	void LoadFormats(TINT a_iLangId);
	void CloseFormats();

	Varen::TVRB m_oFormatVRB;
	const LocaleFormat* m_pLocaleFormat;
};
