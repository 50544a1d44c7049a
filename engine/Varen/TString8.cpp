/*
 * Gives the 8-bit string its public interface by forwarding to the storage and editing code of
 * TStringBase. The constructors settle the allocator first and then fill the string through Copy
 * or AllocBuffer, while operator+, Mid and FromFormat build a new string and return it. UTF-16
 * sources are narrowed on the way in, by CopyConverted when the text is replaced and by AppendText
 * when it is extended. Copy, Concat, Insert and Remove return the string itself, so calls can be
 * chained.
 */
#include "engine/Varen/TString8.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TString16.h"

namespace Varen {

// Falls back twice: a missing callback and a callback that returns null both end at the global
// allocator. The assertion reports only the missing callback.
T2Allocator* TString8::GetDefaultAllocator()
{
	TASSERT(TNULL != sm_pDefaultAllocatorCB);
	T2Allocator* pAllocator = sm_pDefaultAllocatorCB ? sm_pDefaultAllocatorCB() : TNULL;
	return pAllocator ? pAllocator : GetGlobalAllocator();
}

// Null is resolved once, here, so a later change of the callback does not affect a string that
// already exists.
TString8::TString8(T2Allocator* a_pAllocator) : TStringBase(a_pAllocator ? a_pAllocator : GetDefaultAllocator())
{
}

// The copy does not inherit a_rOther's allocator; with a null argument it takes the default one.
TString8::TString8(const TString8& a_rOther, T2Allocator* a_pAllocator) : TString8(a_pAllocator)
{
	Copy(a_rOther);
}

TString8::TString8(const TString16& a_rOther, T2Allocator* a_pAllocator) : TString8(a_pAllocator)
{
	Copy(a_rOther);
}

TString8::TString8(const TCHAR* a_pcString, T2Allocator* a_pAllocator) : TString8(a_pAllocator)
{
	Copy(a_pcString);
}

TString8::TString8(const TWCHAR* a_pcString, T2Allocator* a_pAllocator) : TString8(a_pAllocator)
{
	Copy(a_pcString);
}

// Only the first character is written, so the caller must fill in the text and put the terminator
// at index a_iLength.
TString8::TString8(TINT a_iLength, T2Allocator* a_pAllocator) : TString8(a_pAllocator)
{
	AllocBuffer(a_iLength, TTRUE);
}

void TString8::AdoptBuffer(TCHAR* a_pBuffer, TINT a_iLength)
{
	TASSERT(TNULL == m_pBuffer || NullString == m_pBuffer);
	TASSERT(0 == m_iStrLen);
	TASSERT(0 == m_iExcessLen);
	AdoptText(a_pBuffer, a_iLength);
}

TString8& TString8::Copy(const TString8& a_rOther, TINT a_iLength)
{
	CopyString(a_rOther, a_iLength);
	return *this;
}

TString8& TString8::Copy(const TCHAR* a_pcString, TINT a_iLength)
{
	CopyText(a_pcString, a_iLength);
	return *this;
}

// The conversion measures again within the clamped length and ends at the first 0 unit: 5 stored
// units with a 0 at index 2 give a string of length 2.
TString8& TString8::Copy(const TString16& a_rOther, TINT a_iLength)
{
	CopyConverted(a_rOther.GetString(), ClampLength(a_iLength, a_rOther.Length()));
	return *this;
}

TString8& TString8::Copy(const TWCHAR* a_pcString, TINT a_iLength)
{
	CopyConverted(a_pcString, a_iLength);
	return *this;
}

TString8& TString8::Concat(const TString8& a_rOther, TINT a_iLength)
{
	ConcatString(a_rOther, a_iLength);
	return *this;
}

// Unlike Copy from a TString16, this appends the clamped count exactly, so a 0 unit inside the
// source is carried over.
TString8& TString8::Concat(const TString16& a_rOther, TINT a_iLength)
{
	AppendText(a_rOther.GetString(), ClampLength(a_iLength, a_rOther.Length()));
	return *this;
}

TString8& TString8::Concat(const TCHAR* a_pcString, TINT a_iLength)
{
	ConcatText(a_pcString, a_iLength);
	return *this;
}

TString8 TString8::operator+(const TCHAR* a_pRHS) const
{
	TASSERT(a_pRHS);
	TString8 oResult(*this);
	oResult.Concat(a_pRHS);
	return oResult;
}

// Concat has no form for a raw UTF-16 text, so the length is measured here and AppendText narrows
// the units.
TString8 TString8::operator+(const TWCHAR* a_pRHS) const
{
	TASSERT(a_pRHS);
	TString8 oResult(*this);
	if (a_pRHS != TNULL) oResult.AppendText(a_pRHS, T2String16::Length(a_pRHS));
	return oResult;
}

TString8 TString8::operator+(const TString8& a_rRHS) const
{
	TString8 oResult(*this);
	oResult.Concat(a_rRHS);
	return oResult;
}

TString8 TString8::operator+(const TString16& a_rRHS) const
{
	TString8 oResult(*this);
	oResult.Concat(a_rRHS);
	return oResult;
}

TString8 operator+(const TCHAR* a_pLHS, const TString8& a_rRHS)
{
	TString8 oResult(a_pLHS);
	TASSERT(a_pLHS);
	oResult.Concat(a_rRHS);
	return oResult;
}

TString8& TString8::Insert(const TCHAR* a_pcString, TINT a_iIndex, TINT a_iLength)
{
	InsertText(a_pcString, a_iIndex, a_iLength);
	return *this;
}

TString8& TString8::Insert(const TString8& a_rOther, TINT a_iIndex, TINT a_iLength)
{
	InsertText(a_rOther.m_pBuffer, a_iIndex, ClampLength(a_iLength, a_rOther.m_iStrLen));
	return *this;
}

TString8& TString8::Remove(TINT a_iIndex, TINT a_iCount)
{
	RemoveUnits(a_iIndex, a_iCount);
	return *this;
}

TString8& TString8::Truncate(TINT a_iLength)
{
	TruncateText(a_iLength);
	return *this;
}

// The terminator at index m_iStrLen is out of reach, which keeps the text terminated. Writing 0
// inside the text does not change the stored length.
TCHAR TString8::SetChar(TINT a_iIndex, TCHAR a_cCharacter)
{
	TASSERT(a_iIndex < m_iStrLen);
	if (a_iIndex >= 0 && a_iIndex < m_iStrLen) m_pBuffer[a_iIndex] = a_cCharacter;
	return a_cCharacter;
}

TString8& TString8::ToLowerCase()
{
	if (m_pBuffer != TNULL) T2String8::ToLowerCase(m_pBuffer);
	return *this;
}

const TCHAR* TString8::GetString() const
{
	TASSERT(IsIndexValid( 0 ));
	return m_pBuffer;
}

const TCHAR* TString8::GetString(TINT a_iIndex) const
{
	TASSERT(( a_iIndex >= 0 ) && ( a_iIndex <= (TINT)m_iStrLen ));
	return IsIndexValid(a_iIndex) ? m_pBuffer + a_iIndex : m_pBuffer + m_iStrLen;
}

TCHAR* TString8::GetString(TINT a_iIndex)
{
	TASSERT(( a_iIndex >= 0 ) && ( a_iIndex <= (TINT)m_iStrLen ));
	return IsIndexValid(a_iIndex) ? m_pBuffer + a_iIndex : m_pBuffer + m_iStrLen;
}

// The length test comes first because it keeps memcmp within both buffers; 0 characters inside the
// text are compared too.
TBOOL TString8::IsEqual(const TString8& a_rOther) const
{
	return m_iStrLen == a_rOther.m_iStrLen && memcmp(m_pBuffer, a_rOther.m_pBuffer, m_iStrLen) == 0;
}

TBOOL TString8::IsEqualNoCase(const TString8& a_rOther) const
{
	return m_iStrLen == a_rOther.m_iStrLen && T2String8::CompareNoCase(m_pBuffer, a_rOther.m_pBuffer) == 0;
}

TBOOL TString8::StartsWithImpl(const TCHAR* a_pcString, TINT a_iLength, TBOOL a_bNoCase) const
{
	if (a_pcString == TNULL) return TFALSE;
	if (a_iLength == -1) a_iLength = MeasureText(a_pcString, -1);
	if (a_iLength < 0 || m_iStrLen < a_iLength) return TFALSE;
	if (a_bNoCase) return T2String8::CompareNoCase(m_pBuffer, a_pcString, a_iLength) == 0;
	return T2String8::Compare(m_pBuffer, a_pcString, a_iLength) == 0;
}

// The length check must precede pTail, or a long suffix would place it before the buffer. For
// "model.trb" and ".trb" the tail starts at 9 - 4 = 5.
TBOOL TString8::EndsWithImpl(const TCHAR* a_pcString, TINT a_iLength, TBOOL a_bNoCase) const
{
	if (a_pcString == TNULL) return TFALSE;
	if (a_iLength == -1) a_iLength = MeasureText(a_pcString, -1);
	if (a_iLength < 0 || m_iStrLen < a_iLength) return TFALSE;
	const TCHAR* pTail = m_pBuffer + m_iStrLen - a_iLength;
	if (a_bNoCase) return T2String8::CompareNoCase(pTail, a_pcString, a_iLength) == 0;
	return T2String8::Compare(pTail, a_pcString, a_iLength) == 0;
}

TBOOL TString8::StartsWith(const TCHAR* a_pcString, TINT a_iLength) const
{
	return StartsWithImpl(a_pcString, a_iLength, TFALSE);
}

TBOOL TString8::EndsWith(const TCHAR* a_pcString, TINT a_iLength) const
{
	return EndsWithImpl(a_pcString, a_iLength, TFALSE);
}

TBOOL TString8::StartsWithNoCase(const TCHAR* a_pcString, TINT a_iLength) const
{
	return StartsWithImpl(a_pcString, a_iLength, TTRUE);
}

TBOOL TString8::EndsWithNoCase(const TCHAR* a_pcString, TINT a_iLength) const
{
	return EndsWithImpl(a_pcString, a_iLength, TTRUE);
}

// ClampRange adjusts the local start and count: Mid(4, 10) on "abcdef" copies 2 characters, "ef".
// Right(9) on "abc" passes start -6, which becomes 0, so the whole text comes back.
TString8 TString8::Mid(TINT a_iStart, TINT a_iCount) const
{
	TString8 oResult;
	if (ClampRange(a_iStart, a_iCount)) oResult.Copy(m_pBuffer + a_iStart, a_iCount);
	return oResult;
}

// Accepts ASCII letters, digits and underscores in any position, so a digit may come first. An
// empty string passes because the loop never runs.
TBOOL TString8::IsIdentifier() const
{
	for (TINT i = 0; i < m_iStrLen; i++) {
		TCHAR c = m_pBuffer[i];
		TBOOL bLetter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
		if (!bLetter && !(c >= '0' && c <= '9') && c != '_') return TFALSE;
	}
	return TTRUE;
}

TINT TString8::ToInt() const
{
	return T2String8::StringToInt(m_pBuffer);
}

TFLOAT TString8::ToFloat() const
{
	return T2String8::StringToFloat(m_pBuffer);
}

TBOOL TString8::ToBool() const
{
	return T2String8::ParseBoolean(m_pBuffer);
}

TString8& TString8::FormatV(const TCHAR* a_szFormat, va_list a_vargs)
{
	FormatText(a_szFormat, a_vargs);
	return *this;
}

TString8& TString8::Format(const TCHAR* a_szFormat, ...)
{
	va_list vargs;
	va_start(vargs, a_szFormat);
	FormatText(a_szFormat, vargs);
	va_end(vargs);
	return *this;
}

TString8 TString8::FromFormat(const TCHAR* a_szFormat, ...)
{
	TString8 oResult;
	va_list vargs;
	va_start(vargs, a_szFormat);
	oResult.FormatText(a_szFormat, vargs);
	va_end(vargs);
	return oResult;
}

} // namespace Varen
