/*
 * Works on raw zero-terminated 16-bit texts: comparing, copying, searching, case mapping, number
 * conversion and printf-style formatting. Lengths count units, so a surrogate pair counts as two.
 * Classification and case mapping go through one shared locale handle, with surrogates sorted out
 * beforehand. The formatter parses each conversion itself, writes text and characters directly,
 * and leaves numbers to snprintf; a TWideWriter collects the output and counts it, which is how
 * the bounded FormatV notices that a text did not fit.
 */
#include "engine/Varen/T2String16.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <type_traits>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Varen/T2String8.h"

namespace Varen {

// Classification and case mapping of any unit, independent of the process locale.
static locale_t UnicodeLocale()
{
	// Created on the first call and kept for the life of the process. If newlocale fails the
	// handle stays null, and the callers test for that: most fall back to the process locale,
	// IsSpace answers TFALSE.
	static locale_t s_oLocale = newlocale(LC_CTYPE_MASK, "C.UTF-8", (locale_t)0);
	return s_oLocale;
}

static TBOOL IsSurrogate(TWCHAR a_cUnit)
{
	// Half of a pair is no character by itself, so callers sort these units out before they ask
	// the locale.
	return a_cUnit >= 0xD800 && a_cUnit <= 0xDFFF;
}

TBOOL T2String16::IsUpper(TWCHAR a_cCharacter)
{
	if (IsSurrogate(a_cCharacter)) return TFALSE;
	locale_t oLocale = UnicodeLocale();
	return oLocale ? iswupper_l(a_cCharacter, oLocale) != 0 : iswupper(a_cCharacter) != 0;
}

TBOOL T2String16::IsLower(TWCHAR a_cCharacter)
{
	if (IsSurrogate(a_cCharacter)) return TFALSE;
	locale_t oLocale = UnicodeLocale();
	return oLocale ? iswlower_l(a_cCharacter, oLocale) != 0 : iswlower(a_cCharacter) != 0;
}

TBOOL T2String16::IsAlphaNumeric(TWCHAR a_cCharacter)
{
	if (IsSurrogate(a_cCharacter)) return TFALSE;
	locale_t oLocale = UnicodeLocale();
	return oLocale ? iswalnum_l(a_cCharacter, oLocale) != 0 : iswalnum(a_cCharacter) != 0;
}

// Case mapping that stays inside the basic plane (a mapping out of it keeps the unit).
static TWCHAR MapCase(TWCHAR a_cUnit, TBOOL a_bUpper)
{
	if (IsSurrogate(a_cUnit)) return a_cUnit;
	locale_t oLocale = UnicodeLocale();
	wint_t uiMapped;
	if (oLocale) uiMapped = a_bUpper ? towupper_l(a_cUnit, oLocale) : towlower_l(a_cUnit, oLocale);
	else uiMapped = a_bUpper ? towupper(a_cUnit) : towlower(a_cUnit);
	return uiMapped <= 0xFFFF ? static_cast<TWCHAR>(uiMapped) : a_cUnit;
}

TINT T2String16::Length(const TWCHAR* a_String)
{
	if (a_String == TNULL) return 0;
	const TWCHAR* p = a_String;
	while (*p != 0) p++;
	return static_cast<TINT>(p - a_String);
}

// a_iLength -1 compares whole texts.
static TINT CompareUnits(const TWCHAR* a_String1, const TWCHAR* a_String2, TINT a_iLength, TBOOL a_bNoCase)
{
	// With -1 just a difference or the terminator ends the loop. A length of 0 compares nothing
	// and gives 0, which FindString relies on for an empty search text.
	for (TINT i = 0; a_iLength == -1 || i < a_iLength; i++) {
		TWCHAR c1 = a_String1[i];
		TWCHAR c2 = a_String2[i];
		if (a_bNoCase) {
			c1 = MapCase(c1, TFALSE);
			c2 = MapCase(c2, TFALSE);
		}
		// The order is that of the unit values, after lower-casing when case is ignored. So "Z"
		// (0x5A) sorts before "_" (0x5F) in Compare, but after it in CompareNoCase, where it
		// counts as "z" (0x7A).
		if (c1 != c2) return c1 < c2 ? -1 : 1;
		// The units are equal here, so one test finds the end of both texts. It keeps the loop
		// from reading past the terminators.
		if (c1 == 0) break;
	}
	return 0;
}

TINT T2String16::Compare(const TWCHAR* a_String1, const TWCHAR* a_String2, TINT a_iLength)
{
	TASSERT(( a_String1 != TNULL ) && ( a_String2 != TNULL ));
	// After the report a null text sorts before any other, and two null texts are equal.
	if (a_String1 == TNULL || a_String2 == TNULL) return (a_String1 != TNULL) - (a_String2 != TNULL);
	return CompareUnits(a_String1, a_String2, a_iLength, TFALSE);
}

TINT T2String16::CompareNoCase(const TWCHAR* a_String1, const TWCHAR* a_String2, TINT a_iLength)
{
	TASSERT(( a_String1 != TNULL ) && ( a_String2 != TNULL ));
	if (a_String1 == TNULL || a_String2 == TNULL) return (a_String1 != TNULL) - (a_String2 != TNULL);
	return CompareUnits(a_String1, a_String2, a_iLength, TTRUE);
}

// Works like strncpy when a length is given: the rest is filled with zeros, and a source of
// a_iLength or more units leaves no terminator. With length 5, "ab" is stored as a, b, 0, 0, 0;
// with length 3, "abcdef" is stored as a, b, c alone.
TWCHAR* T2String16::Copy(TWCHAR* a_DestinationString, const TWCHAR* a_SourceString, TINT a_iLength)
{
	TINT i = 0;
	for (; a_iLength == -1 || i < a_iLength; i++) {
		a_DestinationString[i] = a_SourceString[i];
		if (a_SourceString[i] == 0) break;
	}
	// The increment steps over the terminator already copied. With -1 the condition fails at once
	// and nothing is padded.
	for (i++; i < a_iLength; i++) a_DestinationString[i] = 0;
	return a_DestinationString;
}

TWCHAR* T2String16::CopySafe(TWCHAR* a_DestinationString, const TWCHAR* a_SourceString, TINT a_iDestBufferSize)
{
	TASSERT(( a_DestinationString != TNULL ) && ( a_SourceString != TNULL ));
	TASSERT(a_iDestBufferSize > 1);
	if (a_DestinationString == TNULL || a_SourceString == TNULL || a_iDestBufferSize < 1) return a_DestinationString;

	TINT i = 0;
	// The size includes the terminator, so one unit is held back for it: size 4 turns "abcdef"
	// into "abc".
	for (; i < a_iDestBufferSize - 1 && a_SourceString[i] != 0; i++) a_DestinationString[i] = a_SourceString[i];
	a_DestinationString[i] = 0;
	return a_DestinationString;
}

TWCHAR* T2String16::Move(TWCHAR* a_DestinationString, const TWCHAR* a_SourceString, TINT a_iLength)
{
	TASSERT(( a_DestinationString != TNULL ) && ( a_SourceString != TNULL ));
	if (a_DestinationString == TNULL || a_SourceString == TNULL) return a_DestinationString;
	// A forward copy to a lower address reads each unit before the writing reaches it, so the
	// texts may overlap.
	if (a_DestinationString < a_SourceString) return Copy(a_DestinationString, a_SourceString, a_iLength);

	// Measured before anything is written, since a move to a higher address may overwrite the
	// source's terminator. The extra unit in the memmove carries that terminator along.
	if (a_iLength == -1) a_iLength = Length(a_SourceString);
	memmove(a_DestinationString, a_SourceString, (a_iLength + 1) * sizeof(TWCHAR));
	return a_DestinationString;
}

// Appends at most a_iLength units and then terminates, so the destination needs room for its old
// text, the added units and one more.
TWCHAR* T2String16::Concat(TWCHAR* a_DestinationString, const TWCHAR* a_SourceString, TINT a_iLength)
{
	TWCHAR* pEnd = a_DestinationString + Length(a_DestinationString);
	TINT i = 0;
	for (; (a_iLength == -1 || i < a_iLength) && a_SourceString[i] != 0; i++) pEnd[i] = a_SourceString[i];
	pEnd[i] = 0;
	return a_DestinationString;
}

// The terminator is not searched: looking for 0 gives TNULL, unlike strchr.
const TWCHAR* T2String16::FindChar(const TWCHAR* a_String, TWCHAR a_cCharacter)
{
	for (; *a_String != 0; a_String++) {
		if (*a_String == a_cCharacter) return a_String;
	}
	return TNULL;
}

TWCHAR* T2String16::FindChar(TWCHAR* a_String, TWCHAR a_cCharacter)
{
	// The cast to const picks the other overload; without it this function would call itself.
	// Casting back is sound because the result points into the caller's own writable text.
	return const_cast<TWCHAR*>(FindChar(static_cast<const TWCHAR*>(a_String), a_cCharacter));
}

const TWCHAR* T2String16::FindCharReverse(const TWCHAR* a_String, TWCHAR a_cCharacter)
{
	// The end is not known beforehand, so the walk goes forward and remembers the latest match.
	const TWCHAR* pFound = TNULL;
	for (; *a_String != 0; a_String++) {
		if (*a_String == a_cCharacter) pFound = a_String;
	}
	return pFound;
}

TWCHAR* T2String16::FindCharReverse(TWCHAR* a_String, TWCHAR a_cCharacter)
{
	return const_cast<TWCHAR*>(FindCharReverse(static_cast<const TWCHAR*>(a_String), a_cCharacter));
}

const TWCHAR* T2String16::FindString(const TWCHAR* a_String, const TWCHAR* a_SubString)
{
	TINT iSubLength = Length(a_SubString);
	for (; ; a_String++) {
		// Compared before the end test, so an empty search text matches at the start even of an
		// empty text. Near the end the terminator differs from the next searched unit, which stops
		// the comparison inside the text.
		if (CompareUnits(a_String, a_SubString, iSubLength, TFALSE) == 0) return a_String;
		if (*a_String == 0) return TNULL;
	}
}

TWCHAR* T2String16::FindString(TWCHAR* a_String, const TWCHAR* a_SubString)
{
	return const_cast<TWCHAR*>(FindString(static_cast<const TWCHAR*>(a_String), a_SubString));
}

// A null text gives a new empty text, not TNULL; TNULL means that the allocation failed. A
// negative or too large length is cut to the text's own, so "hello" with 3 allocates 2 * 3 + 2 = 8
// bytes and holds "hel".
TWCHAR* T2String16::CreateCopy(const TWCHAR* a_String, TINT a_iLength)
{
	TINT iTextLength = Length(a_String);
	if (a_iLength < 0 || a_iLength > iTextLength) a_iLength = iTextLength;

	TWCHAR* pCopy = static_cast<TWCHAR*>(TMemory::Alloc(2 * a_iLength + 2));
	if (pCopy == TNULL) return TNULL;
	if (a_iLength > 0) memcpy(pCopy, a_String, a_iLength * sizeof(TWCHAR));
	pCopy[a_iLength] = 0;
	return pCopy;
}

// Output of the formatter; counts every unit, stores those that fit.
struct TWideWriter
{
	TWCHAR* m_pOut;
	TINT64 m_iCapacity; // -1: unbounded
	TINT64 m_iCount;

	void Put(TWCHAR a_cUnit)
	{
		// Units that do not fit are dropped but still counted, so the final count tells the length
		// the whole text would have had.
		if (m_iCapacity < 0 || m_iCount < m_iCapacity) m_pOut[m_iCount] = a_cUnit;
		m_iCount++;
	}

	void PutPadding(TINT a_iCount)
	{
		for (; a_iCount > 0; a_iCount--) Put(u' ');
	}

	void PutNarrow(const TCHAR* a_pText, TINT a_iCount)
	{
		// Through the unsigned type, since a signed byte such as 0xE9 would otherwise widen to
		// 0xFFE9 instead of 0x00E9.
		for (TINT i = 0; i < a_iCount; i++) Put(static_cast<TUINT8>(a_pText[i]));
	}

	// A string conversion: precision cuts, width pads.
	template <class CHAR>
	void PutText(const CHAR* a_pText, TBOOL a_bLeft, TINT a_iWidth, TINT a_iPrecision)
	{
		static const CHAR s_aNull[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
		if (a_pText == TNULL) a_pText = s_aNull;
		// The precision is tested before the unit is read, so a text with a precision needs no
		// terminator within that many units.
		TINT iLength = 0;
		while ((a_iPrecision < 0 || iLength < a_iPrecision) && a_pText[iLength] != 0) iLength++;

		// Width 6 and precision 2 turn "abc" into four spaces and "ab". Without a width the value
		// is -1, the difference is negative and nothing is padded.
		if (!a_bLeft) PutPadding(a_iWidth - iLength);
		for (TINT i = 0; i < iLength; i++) {
			Put(static_cast<TWCHAR>(static_cast<std::make_unsigned_t<CHAR>>(a_pText[i])));
		}
		if (a_bLeft) PutPadding(a_iWidth - iLength);
	}

	// T must be the type that the conversion in a_szSpec expects, as the value goes straight into
	// a variadic call.
	template <class T>
	void PutNumber(const TCHAR* a_szSpec, T a_Value)
	{
		TCHAR szText[128];
		TINT iCount = snprintf(szText, sizeof(szText), a_szSpec, a_Value);
		if (iCount < 0) return;
		// The count leaves out the terminator, so 127 characters still fit. A longer number is
		// printed a second time into a block of the exact size; if that cannot be allocated,
		// nothing is written.
		if (iCount < static_cast<TINT>(sizeof(szText))) {
			PutNarrow(szText, iCount);
			return;
		}
		TCHAR* pText = static_cast<TCHAR*>(TMemory::Alloc(iCount + 1));
		if (pText == TNULL) return;
		snprintf(pText, iCount + 1, a_szSpec, a_Value);
		PutNarrow(pText, iCount);
		TMemory::Free(pText);
	}
};

enum TFormatSize
{
	FORMATSIZE_DEFAULT,
	FORMATSIZE_HH,
	FORMATSIZE_H,
	FORMATSIZE_L,
	FORMATSIZE_LL,
	FORMATSIZE_BIGL,
	FORMATSIZE_Z,
	FORMATSIZE_J,
	FORMATSIZE_T,
};

// Indexed by TFormatSize, so both must keep the same order. The w prefix has no entry: it affects
// text and characters only and is kept in bWideOverride.
static const TCHAR* const s_apSizeText[] = {"", "hh", "h", "l", "ll", "L", "z", "j", "t"};

// Returns the number of units produced, including those beyond the capacity, without writing a
// terminator. Arguments are taken in printf order: a starred width, a starred precision, then the
// value.
static TINT64 FormatWide(TWideWriter& a_rWriter, const TWCHAR* a_szFormat, va_list a_vargs)
{
	const TWCHAR* p = a_szFormat;
	while (*p != 0) {
		if (*p != u'%') {
			a_rWriter.Put(*p++);
			continue;
		}
		const TWCHAR* pStart = p++;

		TCHAR szFlags[8];
		TINT iFlags = 0;
		TBOOL bLeft = TFALSE;
		while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0') {
			if (*p == u'-') bLeft = TTRUE;
			// Flags beyond the seventh are skipped but not kept, which leaves room for the
			// terminator. A leading 0 counts as a flag, so "%05d" gives the flag 0 and the width
			// 5.
			if (iFlags < 7) szFlags[iFlags++] = static_cast<TCHAR>(*p);
			p++;
		}
		szFlags[iFlags] = '\0';

		TINT iWidth = -1;
		if (*p == u'*') {
			iWidth = va_arg(a_vargs, int);
			if (iWidth < 0) {
				bLeft = TTRUE;
				iWidth = -iWidth;
			}
			p++;
		}
		else {
			// -1 stands for no width, and the first digit replaces it by 0 before adding: "12"
			// goes from -1 to 1 to 12.
			for (; *p >= u'0' && *p <= u'9'; p++) iWidth = (iWidth < 0 ? 0 : iWidth) * 10 + (*p - u'0');
		}

		TINT iPrecision = -1;
		if (*p == u'.') {
			p++;
			// A point without digits means precision 0, so "%.s" writes no text. A negative
			// starred precision counts as none, both in PutText and in the rebuilt specification.
			iPrecision = 0;
			if (*p == u'*') {
				iPrecision = va_arg(a_vargs, int);
				p++;
			}
			else {
				for (; *p >= u'0' && *p <= u'9'; p++) iPrecision = iPrecision * 10 + (*p - u'0');
			}
		}

		TFormatSize eSize = FORMATSIZE_DEFAULT;
		TBOOL bWideOverride = TFALSE;
		switch (*p) {
			// eSize is set before p moves, because the step depends on it. Looking at p[1] is
			// allowed since *p is not the terminator.
			case u'h': eSize = p[1] == u'h' ? FORMATSIZE_HH : FORMATSIZE_H; p += eSize == FORMATSIZE_HH ? 2 : 1; break;
			case u'l': eSize = p[1] == u'l' ? FORMATSIZE_LL : FORMATSIZE_L; p += eSize == FORMATSIZE_LL ? 2 : 1; break;
			case u'w': bWideOverride = TTRUE; p++; break;
			case u'L': eSize = FORMATSIZE_BIGL; p++; break;
			case u'z': eSize = FORMATSIZE_Z; p++; break;
			case u'j': eSize = FORMATSIZE_J; p++; break;
			case u't': eSize = FORMATSIZE_T; p++; break;
			default: break;
		}

		TWCHAR cConversion = *p;
		if (cConversion == 0) {
			// A conversion cut off by the end of the format is written as it stands.
			for (; pStart < p; pStart++) a_rWriter.Put(*pStart);
			break;
		}
		// From here pStart to p spans the whole conversion, which the default case copies out.
		p++;

		TCHAR szSpec[64];
		TCHAR szWidth[16] = "";
		TCHAR szPrecision[16] = "";
		if (iWidth >= 0) snprintf(szWidth, sizeof(szWidth), "%d", iWidth);
		if (iPrecision >= 0) snprintf(szPrecision, sizeof(szPrecision), ".%d", iPrecision);
		TCHAR cNarrow = cConversion < 0x80 ? static_cast<TCHAR>(cConversion) : '?';
		// Rebuilds the conversion in 8-bit form with starred values filled in, so "%*d" with the
		// argument 8 becomes "%8d" and snprintf needs just the value. Seven flags, ten width
		// digits, a point with ten precision digits and two size letters stay well below 64. The
		// '?' for a non-ASCII letter never reaches snprintf, as such a letter ends in the default
		// case.
		snprintf(szSpec, sizeof(szSpec), "%%%s%s%s%s%c", szFlags, szWidth, szPrecision, s_apSizeText[eSize], cNarrow);

		TBOOL bNarrowText = eSize == FORMATSIZE_H || eSize == FORMATSIZE_HH;
		TBOOL bWideText = eSize == FORMATSIZE_L || bWideOverride;

		switch (cConversion) {
			case u'%':
				a_rWriter.Put(u'%');
				break;
			case u's':
			case u'S': {
				TBOOL bNarrow = bNarrowText || (cConversion == u'S' && !bWideText);
				if (bNarrow) a_rWriter.PutText(va_arg(a_vargs, const TCHAR*), bLeft, iWidth, iPrecision);
				else a_rWriter.PutText(va_arg(a_vargs, const TWCHAR*), bLeft, iWidth, iPrecision);
				break;
			}
			case u'c':
			case u'C': {
				TBOOL bNarrow = bNarrowText || (cConversion == u'C' && !bWideText);
				// Both character types arrive promoted to int. A value of 0 is written and counted
				// like any other unit.
				TINT iValue = va_arg(a_vargs, int);
				TWCHAR aText[2] = {bNarrow ? static_cast<TWCHAR>(static_cast<TUINT8>(iValue)) : static_cast<TWCHAR>(iValue), 0};
				if (!bLeft) a_rWriter.PutPadding(iWidth - 1);
				a_rWriter.Put(aText[0]);
				if (bLeft) a_rWriter.PutPadding(iWidth - 1);
				break;
			}
			case u'd':
			case u'i':
			case u'u':
			case u'o':
			case u'x':
			case u'X':
				switch (eSize) {
					case FORMATSIZE_L: a_rWriter.PutNumber(szSpec, va_arg(a_vargs, long)); break;
					case FORMATSIZE_LL: a_rWriter.PutNumber(szSpec, va_arg(a_vargs, long long)); break;
					case FORMATSIZE_Z: a_rWriter.PutNumber(szSpec, va_arg(a_vargs, size_t)); break;
					case FORMATSIZE_J: a_rWriter.PutNumber(szSpec, va_arg(a_vargs, intmax_t)); break;
					case FORMATSIZE_T: a_rWriter.PutNumber(szSpec, va_arg(a_vargs, ptrdiff_t)); break;
					// Arguments for h and hh arrive promoted to int as well, and snprintf narrows
					// them: "%hhd" with 300 prints 44.
					default: a_rWriter.PutNumber(szSpec, va_arg(a_vargs, int)); break;
				}
				break;
			case u'e':
			case u'E':
			case u'f':
			case u'F':
			case u'g':
			case u'G':
			case u'a':
			case u'A':
				if (eSize == FORMATSIZE_BIGL) a_rWriter.PutNumber(szSpec, va_arg(a_vargs, long double));
				else a_rWriter.PutNumber(szSpec, va_arg(a_vargs, double));
				break;
			case u'p':
				a_rWriter.PutNumber(szSpec, va_arg(a_vargs, void*));
				break;
			// The pointer is still taken from the list, so that later conversions read their own
			// arguments.
			case u'n':
				// Writing the count through an argument is not offered.
				(void)va_arg(a_vargs, void*);
				break;
			// An unknown conversion is written as it stands and takes no value: "%y" comes out as
			// "%y".
			default:
				for (; pStart < p; pStart++) a_rWriter.Put(*pStart);
				break;
		}
	}
	return a_rWriter.m_iCount;
}

// Terminates the text whenever a_iSize is positive. With size 4, "abc" gives 3, "abcd" gives 4 but
// is stored as "abc" because the terminator takes the last unit, and "abcde" gives -1 with "abc"
// stored. A result equal to a_iSize therefore also means a cut text.
TINT T2String16::FormatV(TWCHAR* a_String, TINT a_iSize, const TWCHAR* a_szFormat, va_list a_vargs)
{
	if (a_iSize <= 0) return -1;

	TWideWriter oWriter{a_String, a_iSize, 0};
	TINT64 iCount = FormatWide(oWriter, a_szFormat, a_vargs);
	TINT iResult = iCount <= a_iSize ? static_cast<TINT>(iCount) : -1;
	if (iCount < a_iSize) a_String[iCount] = 0;
	a_String[a_iSize - 1] = 0;
	return iResult;
}

TINT T2String16::Format(TWCHAR* a_String, TINT a_iSize, const TWCHAR* a_szFormat, ...)
{
	va_list vargs;
	va_start(vargs, a_szFormat);
	TINT iResult = FormatV(a_String, a_iSize, a_szFormat, vargs);
	va_end(vargs);
	return iResult;
}

// Nothing bounds the writing: the caller must provide room for the whole result and its
// terminator.
TINT T2String16::FormatV(TWCHAR* a_String, const TWCHAR* a_szFormat, va_list a_vargs)
{
	TWideWriter oWriter{a_String, -1, 0};
	TINT64 iCount = FormatWide(oWriter, a_szFormat, a_vargs);
	a_String[iCount] = 0;
	return static_cast<TINT>(iCount);
}

TINT T2String16::Format(TWCHAR* a_String, const TWCHAR* a_szFormat, ...)
{
	va_list vargs;
	va_start(vargs, a_szFormat);
	TINT iResult = FormatV(a_String, a_szFormat, vargs);
	va_end(vargs);
	return iResult;
}

// Looks for an upper-case unit instead of demanding lower-case ones, so "abc 12" passes, and
// digits alone or an empty text pass both this test and IsUpperCase.
TBOOL T2String16::IsLowerCase(const TWCHAR* a_String)
{
	for (; *a_String != 0; a_String++) {
		if (IsUpper(*a_String)) return TFALSE;
	}
	return TTRUE;
}

TBOOL T2String16::IsUpperCase(const TWCHAR* a_String)
{
	for (; *a_String != 0; a_String++) {
		if (IsLower(*a_String)) return TFALSE;
	}
	return TTRUE;
}

// Maps in place, unit for unit, so the length stays the same.
TWCHAR* T2String16::ToLowerCase(TWCHAR* a_String)
{
	for (TWCHAR* p = a_String; *p != 0; p++) *p = MapCase(*p, TFALSE);
	return a_String;
}

TWCHAR* T2String16::ToUpperCase(TWCHAR* a_String)
{
	for (TWCHAR* p = a_String; *p != 0; p++) *p = MapCase(*p, TTRUE);
	return a_String;
}

// Maps A to Z alone and asks no locale. 0xC4 comes back unchanged here, while ToLowerCase turns it
// into 0xE4 when the UTF-8 locale is available.
TWCHAR T2String16::ToLower(TWCHAR a_cCharacter)
{
	return (a_cCharacter >= u'A' && a_cCharacter <= u'Z') ? a_cCharacter - u'A' + u'a' : a_cCharacter;
}

TWCHAR T2String16::ToUpper(TWCHAR a_cCharacter)
{
	return (a_cCharacter >= u'a' && a_cCharacter <= u'z') ? a_cCharacter - u'a' + u'A' : a_cCharacter;
}

// The leading number of a text as 8-bit characters; a number is never longer than this.
static void NarrowNumberText(const TWCHAR* a_String, TCHAR (&a_rText)[128])
{
	// Skipped here because the C parsers do not see the 16-bit text and so could not pass over its
	// non-ASCII spaces.
	a_String = T2String16::SkipSpaces(a_String);
	TINT i = 0;
	// Stops at the first non-ASCII unit, since no number goes on past it, and keeps the last
	// element for the terminator.
	for (; i < 127 && a_String[i] != 0 && a_String[i] < 0x80; i++) a_rText[i] = static_cast<TCHAR>(a_String[i]);
	a_rText[i] = '\0';
}

// Reads the leading decimal number and ignores what follows: "12abc" gives 12, a text without a
// number gives 0. Parsing in 64 bits lets larger values be clamped, so "3000000000" gives
// 2147483647.
TINT T2String16::StringToInt(const TWCHAR* a_String)
{
	TCHAR szText[128];
	NarrowNumberText(a_String, szText);
	long long llValue = strtoll(szText, TNULL, 10);
	if (llValue > TINT32_MAX) return TINT32_MAX;
	if (llValue < TINT32_MIN) return TINT32_MIN;
	return static_cast<TINT>(llValue);
}

TFLOAT T2String16::StringToFloat(const TWCHAR* a_String)
{
	TCHAR szText[128];
	NarrowNumberText(a_String, szText);
	// strtod takes the decimal point of the process locale, not that of UnicodeLocale.
	return static_cast<TFLOAT>(strtod(szText, TNULL));
}

TWCHAR* T2String16::IntToString(TINT a_iValue, TWCHAR* a_String, TINT a_iRadix)
{
	// Radix 2 is the longest case: 32 digits, a sign and the terminator make 34.
	TCHAR szText[34];
	T2String8::IntToString(a_iValue, szText, sizeof(szText), a_iRadix);
	return CharToUnicode(a_String, szText);
}

static TBOOL IsSpace(TWCHAR a_cCharacter)
{
	// ASCII is decided without the locale: the blank and the units 9 to 13 are spaces, the rest is
	// not. The terminator is therefore no space, which is what stops SkipSpaces at the end of a
	// text.
	if (a_cCharacter == u' ' || (a_cCharacter >= u'\t' && a_cCharacter <= u'\r')) return TTRUE;
	if (a_cCharacter < 0x80 || IsSurrogate(a_cCharacter)) return TFALSE;
	locale_t oLocale = UnicodeLocale();
	return oLocale ? iswspace_l(a_cCharacter, oLocale) != 0 : TFALSE;
}

const TWCHAR* T2String16::SkipSpaces(const TWCHAR* a_String)
{
	while (IsSpace(*a_String)) a_String++;
	return a_String;
}

TWCHAR* T2String16::SkipSpaces(TWCHAR* a_String)
{
	return const_cast<TWCHAR*>(SkipSpaces(static_cast<const TWCHAR*>(a_String)));
}

TUINT32 T2String16::Hash(const TWCHAR* a_String)
{
	TUINT32 uiHash = 0;
	// Wraps modulo 2^32. "ab" gives 97, then 97 * 5 + 98 = 583; an empty text gives 0.
	for (; *a_String != 0; a_String++) uiHash = uiHash * 5 + static_cast<TUINT16>(*a_String);
	return uiHash;
}

// The terminator comes on top of a_iLength, so the destination needs one unit more than the
// characters converted.
TWCHAR* T2String16::CharToUnicode(TWCHAR* a_UnicodeString, const TCHAR* a_CharString, TINT a_iLength)
{
	TASSERT(( a_UnicodeString != TNULL ) && ( a_CharString != TNULL ));
	if (a_UnicodeString == TNULL || a_CharString == TNULL) return a_UnicodeString;
	TINT i = 0;
	for (; (a_iLength < 0 || i < a_iLength) && a_CharString[i] != '\0'; i++) {
		a_UnicodeString[i] = static_cast<TUINT8>(a_CharString[i]);
	}
	a_UnicodeString[i] = 0;
	return a_UnicodeString;
}

TCHAR* T2String16::UnicodeToChar(TCHAR* a_CharString, const TWCHAR* a_UnicodeString, TINT a_iLength)
{
	TASSERT(( a_UnicodeString != TNULL ) && ( a_CharString != TNULL ));
	if (a_UnicodeString == TNULL || a_CharString == TNULL) return a_CharString;
	TINT i = 0;
	for (; (a_iLength < 0 || i < a_iLength) && a_UnicodeString[i] != 0; i++) {
		// The high byte is lost, so different units can become the same character: U+0141 turns
		// into 0x41, the letter A.
		a_CharString[i] = static_cast<TCHAR>(a_UnicodeString[i] & 0xFF);
	}
	a_CharString[i] = '\0';
	return a_CharString;
}

} // namespace Varen
