#pragma once
// A spoken text split into pages at its '*' separators, as the help scene and the challenge
// briefing show it: one copy of the text with the separators cut out, the index of each page's
// first character in the whole text, and at most MAXPAGES pages. A text with more separators
// keeps the rest, separators and all, on the last page. Also finds the locale's format record
// of a spoken string.

#include "engine/Core/TTypes.h"

class APlomTextPages
{
public:
	static constexpr TINT MAXPAGES = 8;
	static constexpr TWCHAR SEPARATOR = u'*';

	APlomTextPages() = default;
	~APlomTextPages();

	APlomTextPages(const APlomTextPages&) = delete;
	APlomTextPages& operator=(const APlomTextPages&) = delete;

	// The locale's format record of the string (advanced by a_iOffset bytes, one per character)
	// and the shared format data; both null when the string has none, for an id below 0 or
	// without a locale manager.
	static void GetStringFormat(TINT a_iStringID, TINT a_iOffset, const void*& a_rpFormat, const void*& a_rpShared);

	// Whether the text holds a separator (false for null).
	static TBOOL IsPaged(const TWCHAR* a_wszText);

	// Copies and splits the text; a text without a separator is one page, null none. Reports a
	// text of more than MAXPAGES pages.
	void Split(const TWCHAR* a_wszText);
	void Clear();

	TINT GetNumPages() const { return m_iNumPages; }
	// Null outside 0 .. GetNumPages() - 1.
	const TWCHAR* GetPage(TINT a_iPage) const;
	// The index of the page's first character in the whole text; 0 outside the pages.
	TINT GetPageStart(TINT a_iPage) const;

private:
	TWCHAR* m_pText = TNULL;
	TINT m_iNumPages = 0;
	TINT m_aiPageStart[MAXPAGES] = {};
};
