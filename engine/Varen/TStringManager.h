/*
 * Offers both character widths through one class of static calls, so no object is ever needed.
 * Most calls are inline forwards, and their results and edge cases are therefore those of
 * T2String8 and T2String16. The inline forwards pass pointers on unchecked, while String16Copy,
 * the two width conversions and Tokenize test theirs for null first. Callers supply the
 * destination buffers, and only some of the calls take a size to bound the writing.
 */
#pragma once
// The older static facade over T2String8 / T2String16, with two shared scratch buffers and
// the tokenizer.

#include <cstdarg>

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/T2String8.h"

namespace Varen {

// Declarations are enough because Tokenize takes the stack by reference. A caller of Tokenize
// needs the full headers of both types.
class TString8;
template <class T> class T2DynamicStack;

class TStringManager
{
public:
	// The underlying type is TINT so that these sizes compare with signed lengths without a change
	// of sign.
	enum : TINT
	{
		// Size of the tokenizer's local buffer; the longest token kept is 254 characters, which
		// leaves room for the terminator.
		MAX_TOKEN_SIZE = 256,
		TEMP_STRING8_SIZE = 2048,
		// Counted in TWCHAR elements, not bytes, and the terminator needs one of them.
		TEMP_STRING16_SIZE = 512,
	};

	// Shared and unguarded: use the result before anyone else formats into it.
	static TCHAR* GetTempString8();
	static TWCHAR* GetTempString16();

	// The default length of -1 is handed on unchanged here and in the calls below, so its meaning
	// is set by the class that receives it.
	static TINT String8Compare(const TCHAR* a_String1, const TCHAR* a_String2, TINT a_iLength = -1) { return T2String8::Compare(a_String1, a_String2, a_iLength); }
	static TINT String8CompareNoCase(const TCHAR* a_String1, const TCHAR* a_String2, TINT a_iLength = -1) { return T2String8::CompareNoCase(a_String1, a_String2, a_iLength); }
	static TCHAR* String8Copy(TCHAR* a_Destination, const TCHAR* a_Source, TINT a_iLength = -1) { return T2String8::Copy(a_Destination, a_Source, a_iLength); }
	// Takes a size, not a length: Tokenize passes its token length plus one. There is no default,
	// so each caller has to state the bound.
	static TCHAR* String8CopySafe(TCHAR* a_Destination, const TCHAR* a_Source, TINT a_iSize) { return T2String8::CopySafe(a_Destination, a_Source, a_iSize); }
	static TCHAR* String8Move(TCHAR* a_Destination, const TCHAR* a_Source, TINT a_iLength = -1) { return T2String8::Move(a_Destination, a_Source, a_iLength); }
	static TINT String8Length(const TCHAR* a_String) { return T2String8::Length(a_String); }
	static const TCHAR* String8FindChar(const TCHAR* a_String, TCHAR a_cCharacter) { return T2String8::FindChar(a_String, a_cCharacter); }
	// Paired with the const form so that the result is as writable as the argument, without a
	// cast. The 16-bit searches have the const form alone.
	static TCHAR* String8FindChar(TCHAR* a_String, TCHAR a_cCharacter) { return T2String8::FindChar(a_String, a_cCharacter); }
	static const TCHAR* String8FindString(const TCHAR* a_String, const TCHAR* a_SubString) { return T2String8::FindString(a_String, a_SubString); }
	static TCHAR* String8FindString(TCHAR* a_String, const TCHAR* a_SubString) { return T2String8::FindString(a_String, a_SubString); }
	static TUINT32 String8Hash(const TCHAR* a_String) { return T2String8::Hash(a_String); }
	static TCHAR* String8ToLowerCase(TCHAR* a_String) { return T2String8::ToLowerCase(a_String); }
	static TCHAR* String8ToUpperCase(TCHAR* a_String) { return T2String8::ToUpperCase(a_String); }
	static TCHAR String8ToLower(TCHAR a_cCharacter) { return T2String8::ToLower(a_cCharacter); }
	static TCHAR String8ToUpper(TCHAR a_cCharacter) { return T2String8::ToUpper(a_cCharacter); }
	static TINT String8ToInt(const TCHAR* a_String) { return T2String8::StringToInt(a_String); }
	static TFLOAT String8ToFloat(const TCHAR* a_String) { return T2String8::StringToFloat(a_String); }
	static TBOOL String8ToBool(const TCHAR* a_String) { return T2String8::ParseBoolean(a_String); }
	static TBOOL String8IsNumber(const TCHAR* a_String) { return T2String8::IsNumber(a_String); }
	// No buffer size is passed, so a_String must have room for the longest result. A 32-bit value
	// in radix 10 can take 11 characters, as in -2147483648, plus the terminator.
	static TCHAR* String8IntToString(TINT a_iValue, TCHAR* a_String, TINT a_iRadix) { return T2String8::IntToString(a_iValue, a_String, a_iRadix); }
	// The TFORMAT numbers count parameters from 1: the format is second and its first argument
	// third. Change them together with the signature. This form has no bound, so the caller must
	// know that the text fits.
	static TINT String8Format(TCHAR* a_String, const TCHAR* a_szFormat, ...) TFORMAT(2, 3);
	static TINT String8Format(TCHAR* a_String, TINT a_iSize, const TCHAR* a_szFormat, ...) TFORMAT(3, 4);
	// For callers that already hold a va_list. The list is used up by the call; a second pass over
	// the same arguments needs a va_copy made beforehand.
	static TINT String8FormatV(TCHAR* a_String, TINT a_iSize, const TCHAR* a_szFormat, va_list a_vargs) { return T2String8::FormatV(a_String, a_iSize, a_szFormat, a_vargs); }

	static TINT String16Compare(const TWCHAR* a_String1, const TWCHAR* a_String2, TINT a_iLength = -1) { return T2String16::Compare(a_String1, a_String2, a_iLength); }
	static TINT String16CompareNoCase(const TWCHAR* a_String1, const TWCHAR* a_String2, TINT a_iLength = -1) { return T2String16::CompareNoCase(a_String1, a_String2, a_iLength); }
	static TWCHAR* String16CopySafe(TWCHAR* a_Destination, const TWCHAR* a_Source, TINT a_iSize) { return T2String16::CopySafe(a_Destination, a_Source, a_iSize); }
	static TWCHAR* String16Move(TWCHAR* a_Destination, const TWCHAR* a_Source, TINT a_iLength = -1) { return T2String16::Move(a_Destination, a_Source, a_iLength); }
	static TINT String16Length(const TWCHAR* a_String) { return T2String16::Length(a_String); }
	static const TWCHAR* String16FindChar(const TWCHAR* a_String, TWCHAR a_cCharacter) { return T2String16::FindChar(a_String, a_cCharacter); }
	static const TWCHAR* String16FindString(const TWCHAR* a_String, const TWCHAR* a_SubString) { return T2String16::FindString(a_String, a_SubString); }
	static TUINT32 String16Hash(const TWCHAR* a_String) { return T2String16::Hash(a_String); }
	static TWCHAR String16ToUpper(TWCHAR a_cCharacter) { return T2String16::ToUpper(a_cCharacter); }
	static TWCHAR String16ToLower(TWCHAR a_cCharacter) { return T2String16::ToLower(a_cCharacter); }
	static TWCHAR* String16CreateCopy(const TWCHAR* a_String, TINT a_iLength = -1) { return T2String16::CreateCopy(a_String, a_iLength); }
	// Unlike the 8-bit forms these carry no TFORMAT, so matching the arguments to the format is
	// left to the caller.
	static TINT String16Format(TWCHAR* a_String, const TWCHAR* a_szFormat, ...);
	static TINT String16Format(TWCHAR* a_String, TINT a_iSize, const TWCHAR* a_szFormat, ...);
	static TINT String16FormatV(TWCHAR* a_String, TINT a_iSize, const TWCHAR* a_szFormat, va_list a_vargs) { return T2String16::FormatV(a_String, a_iSize, a_szFormat, a_vargs); }

	static TWCHAR* String16Copy(TWCHAR* a_DestinationString, const TWCHAR* a_SourceString, TINT a_iLength = -1);
	// Both conversions take the destination first and no destination size, so the caller must
	// provide the room.
	static TWCHAR* StringCharToUnicode(TWCHAR* a_UnicodeString, const TCHAR* a_CharString, TINT a_iLength = -1);
	static TCHAR* StringUnicodeToChar(TCHAR* a_CharString, const TWCHAR* a_UnicodeString, TINT a_iLength = -1);

	// Pushes the text's tokens in order. Separators are blank, line feed and tab (a carriage
	// return belongs to its token). A token longer than MAX_TOKEN_SIZE - 2 characters is
	// reported and cut to that length.
	static void Tokenize(const TCHAR* a_szText, T2DynamicStack<TString8>& a_rStack);
};

} // namespace Varen
