/*
 * Wraps the C string functions and adds hand-written ASCII classification, integer formatting and
 * a hash. No state is kept between calls, and results go into buffers the caller owns, except in
 * CreateCopy, which allocates. The comparing and copying functions assert on null pointers and
 * still return a defined result, while those that search, classify, parse or hash read their
 * arguments unchecked.
 */
#include "engine/Varen/T2String8.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/Core/TDebug.h"

namespace Varen {

TINT T2String8::Length(const TCHAR* a_String)
{
	TASSERT(a_String != TNULL);
	if (a_String == TNULL) return 0;
	return static_cast<TINT>(strlen(a_String));
}

TINT T2String8::Compare(const TCHAR* a_String1, const TCHAR* a_String2, TINT a_iLength)
{
	TASSERT(( a_String1 != TNULL ) && ( a_String2 != TNULL ));
	// Null sorts before any text and two nulls are equal: a null first argument against a real
	// second one gives 0 - 1 = -1.
	if (a_String1 == TNULL || a_String2 == TNULL) return (a_String1 != TNULL) - (a_String2 != TNULL);
	if (a_iLength == -1) return strcmp(a_String1, a_String2);
	return strncmp(a_String1, a_String2, a_iLength);
}

TINT T2String8::CompareNoCase(const TCHAR* a_String1, const TCHAR* a_String2, TINT a_iLength)
{
	TASSERT(( a_String1 != TNULL ) && ( a_String2 != TNULL ));
	if (a_String1 == TNULL || a_String2 == TNULL) return (a_String1 != TNULL) - (a_String2 != TNULL);
	if (a_iLength == -1) return strcasecmp(a_String1, a_String2);
	return strncasecmp(a_String1, a_String2, a_iLength);
}

TCHAR* T2String8::Copy(TCHAR* a_DestinationString, const TCHAR* a_SourceString, TINT a_iLength)
{
	TASSERT(( a_DestinationString != TNULL ) && ( a_SourceString != TNULL ));
	if (a_DestinationString == TNULL || a_SourceString == TNULL) return a_DestinationString;
	if (a_iLength == -1) return strcpy(a_DestinationString, a_SourceString);
	return strncpy(a_DestinationString, a_SourceString, a_iLength);
}

TCHAR* T2String8::CopySafe(TCHAR* a_DestinationString, const TCHAR* a_SourceString, TINT a_iDestBufferSize)
{
	TASSERT(( a_DestinationString != TNULL ) && ( a_SourceString != TNULL ));
	TASSERT(a_iDestBufferSize > 1);
	if (a_DestinationString == TNULL || a_SourceString == TNULL || a_iDestBufferSize < 1) return a_DestinationString;

	// Reads at most a_iDestBufferSize - 1 source characters, so a longer source is cut: "hello"
	// with a size of 4 gives uiCount 3 and "hel". Unlike strncpy, the rest of the buffer stays
	// untouched.
	size_t uiCount = strnlen(a_SourceString, a_iDestBufferSize - 1);
	memcpy(a_DestinationString, a_SourceString, uiCount);
	a_DestinationString[uiCount] = '\0';
	return a_DestinationString;
}

TCHAR* T2String8::Move(TCHAR* a_DestinationString, const TCHAR* a_SourceString, TINT a_iLength)
{
	TASSERT(( a_DestinationString != TNULL ) && ( a_SourceString != TNULL ));
	if (a_DestinationString == TNULL || a_SourceString == TNULL) return a_DestinationString;

	if (a_DestinationString < a_SourceString) {
		// Forwards, with strcpy / strncpy results; every source character is read before
		// the destination can reach it.
		TINT i = 0;
		for (; a_iLength == -1 || i < a_iLength; i++) {
			a_DestinationString[i] = a_SourceString[i];
			if (a_SourceString[i] == '\0') break;
		}
		// Pads like strncpy after an early terminator: for "ab" with length 5 the loop above
		// breaks at i = 2 and this one zeroes 3 and 4. With length -1 the condition fails at once.
		for (i++; i < a_iLength; i++) a_DestinationString[i] = '\0';
		return a_DestinationString;
	}

	if (a_iLength == -1) a_iLength = static_cast<TINT>(strlen(a_SourceString));
	memmove(a_DestinationString, a_SourceString, a_iLength + 1);
	return a_DestinationString;
}

TCHAR* T2String8::Concat(TCHAR* a_DestinationString, const TCHAR* a_SourceString, TINT a_iLength)
{
	TASSERT(( a_DestinationString != TNULL ) && ( a_SourceString != TNULL ));
	if (a_DestinationString == TNULL || a_SourceString == TNULL) return a_DestinationString;
	if (a_iLength == -1) return strcat(a_DestinationString, a_SourceString);
	return strncat(a_DestinationString, a_SourceString, a_iLength);
}

const TCHAR* T2String8::FindChar(const TCHAR* a_String, TCHAR a_cCharacter)
{
	// strchr would match the terminator and return a pointer to it; here that search counts as not
	// found.
	if (a_cCharacter == '\0') return TNULL;
	return strchr(a_String, a_cCharacter);
}

TCHAR* T2String8::FindChar(TCHAR* a_String, TCHAR a_cCharacter)
{
	return const_cast<TCHAR*>(FindChar(static_cast<const TCHAR*>(a_String), a_cCharacter));
}

const TCHAR* T2String8::FindString(const TCHAR* a_String, const TCHAR* a_SubString)
{
	return strstr(a_String, a_SubString);
}

TCHAR* T2String8::FindString(TCHAR* a_String, const TCHAR* a_SubString)
{
	return strstr(a_String, a_SubString);
}

TCHAR* T2String8::CreateCopy(const TCHAR* a_String, TINT a_iLength)
{
	TINT iTextLength = Length(a_String);
	// A negative or too large length means the whole text. Length gives 0 for null, so null yields
	// a new empty string, not null.
	if (a_iLength < 0 || a_iLength > iTextLength) a_iLength = iTextLength;

	TCHAR* pCopy = new TCHAR[a_iLength + 1];
	if (a_iLength > 0) memcpy(pCopy, a_String, a_iLength);
	pCopy[a_iLength] = '\0';
	return pCopy;
}

TINT T2String8::FormatV(TCHAR* a_String, TINT a_iSize, const TCHAR* a_szFormat, va_list a_vargs)
{
	TASSERT(a_iSize > 0);
	if (a_iSize <= 0) return -1;

	// The call uses up a_vargs, so a caller that needs the arguments again must take a va_copy
	// first.
	TINT iResult = vsnprintf(a_String, a_iSize, a_szFormat, a_vargs);
	if (iResult < 0 || iResult > a_iSize) iResult = -1;
	TASSERT_MSG(iResult != -1,
	            "PS2/GC/X360 do not correctly support _vsnprintf, this code will cause memory to be "
	            "clobbered on those platforms! Increase the size of the destination string to avoid "
	            "this problem");
	a_String[a_iSize - 1] = '\0';
	return iResult;
}

TINT T2String8::Format(TCHAR* a_String, TINT a_iSize, const TCHAR* a_szFormat, ...)
{
	va_list vargs;
	va_start(vargs, a_szFormat);
	TINT iResult = FormatV(a_String, a_iSize, a_szFormat, vargs);
	va_end(vargs);
	return iResult;
}

TINT T2String8::FormatV(TCHAR* a_String, const TCHAR* a_szFormat, va_list a_vargs)
{
	return vsprintf(a_String, a_szFormat, a_vargs);
}

TINT T2String8::Format(TCHAR* a_String, const TCHAR* a_szFormat, ...)
{
	va_list vargs;
	va_start(vargs, a_szFormat);
	TINT iResult = vsprintf(a_String, a_szFormat, vargs);
	va_end(vargs);
	return iResult;
}

TBOOL T2String8::IsLowerCase(const TCHAR* a_String)
{
	// Only A to Z disqualifies a text, so digits, punctuation, bytes above 127 and the empty
	// string all pass.
	for (; *a_String != '\0'; a_String++) {
		if (*a_String >= 'A' && *a_String <= 'Z') return TFALSE;
	}
	return TTRUE;
}

TBOOL T2String8::IsUpperCase(const TCHAR* a_String)
{
	for (; *a_String != '\0'; a_String++) {
		if (*a_String >= 'a' && *a_String <= 'z') return TFALSE;
	}
	return TTRUE;
}

TCHAR* T2String8::ToLowerCase(TCHAR* a_String)
{
	for (TCHAR* p = a_String; *p != '\0'; p++) *p = ToLower(*p);
	return a_String;
}

TCHAR* T2String8::ToUpperCase(TCHAR* a_String)
{
	for (TCHAR* p = a_String; *p != '\0'; p++) *p = ToUpper(*p);
	return a_String;
}

TCHAR T2String8::ToLower(TCHAR a_cCharacter)
{
	return (a_cCharacter >= 'A' && a_cCharacter <= 'Z') ? a_cCharacter - 'A' + 'a' : a_cCharacter;
}

TCHAR T2String8::ToUpper(TCHAR a_cCharacter)
{
	return (a_cCharacter >= 'a' && a_cCharacter <= 'z') ? a_cCharacter - 'a' + 'A' : a_cCharacter;
}

TBOOL T2String8::IsNumber(const TCHAR* a_String)
{
	// Digits alone count: "-5" and "1.5" fail, and the empty string passes.
	for (; *a_String != '\0'; a_String++) {
		if (*a_String < '0' || *a_String > '9') return TFALSE;
	}
	return TTRUE;
}

TBOOL T2String8::ParseBoolean(const TCHAR* a_String)
{
	if (strcasecmp(a_String, "True") == 0) return TTRUE;
	if (strcasecmp(a_String, "False") == 0) return TFALSE;
	return StringToInt(a_String) != 0;
}

TINT T2String8::StringToInt(const TCHAR* a_String)
{
	// Parsed in 64 bits so that overflow is visible before narrowing: "3000000000" becomes
	// 2147483647. strtoll itself saturates still longer numbers, which are then clamped the same
	// way.
	long long llValue = strtoll(a_String, TNULL, 10);
	if (llValue > TINT32_MAX) return TINT32_MAX;
	if (llValue < TINT32_MIN) return TINT32_MIN;
	return static_cast<TINT>(llValue);
}

TFLOAT T2String8::StringToFloat(const TCHAR* a_String)
{
	return static_cast<TFLOAT>(strtod(a_String, TNULL));
}

// Longest result: 32 binary digits and the terminator.
static void WriteInt(TINT a_iValue, TCHAR (&a_rText)[34], TINT a_iRadix)
{
	// Radix 0 would divide by zero and radix 1 would never bring uiValue down to 0. A radix out of
	// range gives an empty text.
	if (a_iRadix < 2 || a_iRadix > 36) {
		a_rText[0] = '\0';
		return;
	}
	TBOOL bNegative = a_iRadix == 10 && a_iValue < 0;
	// Negating in unsigned arithmetic also covers the smallest value, whose magnitude 2147483648
	// does not fit a TINT.
	TUINT32 uiValue = bNegative ? 0u - static_cast<TUINT32>(a_iValue) : static_cast<TUINT32>(a_iValue);

	TCHAR szDigits[33];
	TINT iCount = 0;
	// Digits come out lowest first and are reversed below: -42 gives '2', '4' and then "-42".
	// Testing at the end lets 0 produce one digit.
	do {
		TUINT32 uiDigit = uiValue % a_iRadix;
		szDigits[iCount++] = static_cast<TCHAR>(uiDigit < 10 ? '0' + uiDigit : 'a' + uiDigit - 10);
		uiValue /= a_iRadix;
	} while (uiValue != 0);

	TINT iOut = 0;
	if (bNegative) a_rText[iOut++] = '-';
	while (iCount > 0) a_rText[iOut++] = szDigits[--iCount];
	a_rText[iOut] = '\0';
}

TCHAR* T2String8::IntToString(TINT a_iValue, TCHAR* a_String, TINT a_iRadix)
{
	// The caller's buffer must hold the longest result of the radix: 12 characters for radix 10,
	// 33 for radix 2, terminator included.
	TCHAR szText[34];
	WriteInt(a_iValue, szText, a_iRadix);
	return strcpy(a_String, szText);
}

void T2String8::IntToString(TINT a_iValue, TCHAR* a_String, TINT a_iSize, TINT a_iRadix)
{
	TCHAR szText[34];
	WriteInt(a_iValue, szText, a_iRadix);
	CopySafe(a_String, szText, a_iSize);
}

static TBOOL IsSpace(TCHAR a_cCharacter)
{
	// The range also takes in newline, vertical tab and form feed. The terminator lies outside it,
	// which stops SkipSpaces at the end.
	return a_cCharacter == ' ' || (a_cCharacter >= '\t' && a_cCharacter <= '\r');
}

const TCHAR* T2String8::SkipSpaces(const TCHAR* a_String)
{
	while (IsSpace(*a_String)) a_String++;
	return a_String;
}

TCHAR* T2String8::SkipSpaces(TCHAR* a_String)
{
	return const_cast<TCHAR*>(SkipSpaces(static_cast<const TCHAR*>(a_String)));
}

TUINT32 T2String8::Hash(const TCHAR* a_String)
{
	TUINT32 uiHash = 0;
	for (; *a_String != '\0'; a_String++) {
		// "ab" gives 97 * 5 + 98 = 583, and the sum wraps at 32 bits. The cast through TINT8 makes
		// byte 0xE9 add -23 whether or not TCHAR is signed; without it such texts could hash
		// differently between platforms.
		uiHash = uiHash * 5 + static_cast<TUINT32>(static_cast<TINT32>(static_cast<TINT8>(*a_String)));
	}
	return uiHash;
}

} // namespace Varen
