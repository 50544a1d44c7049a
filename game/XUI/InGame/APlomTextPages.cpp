/*
 * Cuts a text into pages inside one private copy. Split overwrites separators with terminators and
 * notes where each page starts, so GetPage returns pointers into that copy, which last until the
 * next Split, Clear or destruction.
 */
#include "game/XUI/InGame/APlomTextPages.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/T2String16.h"
#include "game/Locale/ALocaleManager.h"

using namespace Varen;

APlomTextPages::~APlomTextPages()
{
	Clear();
}

TBOOL APlomTextPages::IsPaged(const TWCHAR* a_wszText)
{
	return a_wszText != TNULL && T2String16::FindChar(a_wszText, SEPARATOR) != TNULL;
}

void APlomTextPages::Clear()
{
	delete[] m_pText;
	m_pText = TNULL;
	m_iNumPages = 0;
	for (TINT& riStart : m_aiPageStart) riStart = 0;
}

// For "ab*cd*e" the separators at 2 and 5 become terminators and the starts are 0, 3 and 6. An
// empty text gives one empty page. The old copy is freed first, so the argument must not be a page
// of this object.
void APlomTextPages::Split(const TWCHAR* a_wszText)
{
	Clear();
	if (a_wszText == TNULL) return;
	const TINT iLength = T2String16::Length(a_wszText);
	m_pText = new TWCHAR[iLength + 1];
	T2String16::Copy(m_pText, a_wszText, iLength);
	m_pText[iLength] = 0;
	m_iNumPages = 1;
	TINT iSeparators = 0;
	for (TINT i = 0; i < iLength; ++i) {
		if (m_pText[i] != SEPARATOR) continue;
		++iSeparators;
		// The pages beyond the last slot stay on the last page, separators and all.
		if (m_iNumPages == MAXPAGES) continue;
		m_pText[i] = 0;
		m_aiPageStart[m_iNumPages++] = i + 1;
	}
	TASSERT_SITE(iSeparators + 1 < MAXPAGES, "m_iNumPages < MAXPAGES", "TASSERT");
}

const TWCHAR* APlomTextPages::GetPage(TINT a_iPage) const
{
	if (a_iPage < 0 || a_iPage >= m_iNumPages) return TNULL;
	return m_pText + m_aiPageStart[a_iPage];
}

TINT APlomTextPages::GetPageStart(TINT a_iPage) const
{
	return (a_iPage >= 0 && a_iPage < m_iNumPages) ? m_aiPageStart[a_iPage] : 0;
}

void APlomTextPages::GetStringFormat(TINT a_iStringID, TINT a_iOffset, const void*& a_rpFormat,
                                     const void*& a_rpShared)
{
	a_rpFormat = TNULL;
	a_rpShared = TNULL;
	// The id is tested before the cast, and a locale of another class gives null. The offset is
	// added unchecked, so it must lie within the record.
	const ALocaleManager* pLocale = a_iStringID >= 0 ? dynamic_cast<ALocaleManager*>(T2Locale::GetSingleton()) : TNULL;
	const void* pEntry = pLocale != TNULL ? pLocale->GetFormat(a_iStringID) : TNULL;
	if (pEntry == TNULL) return;
	const TUINT8* pFormat = static_cast<const TUINT8*>(pLocale->GetFormatOverride(a_iStringID, pEntry));
	if (pFormat == TNULL) return;
	a_rpFormat = pFormat + a_iOffset;
	a_rpShared = pLocale->GetFormatShared();
}
