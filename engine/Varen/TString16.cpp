/*
 * Builds and edits 16-bit strings by handing the work to the base class's routines; the editing
 * methods return the string itself so that calls can be chained. Constructors first delegate to
 * the one that takes an allocator and then fill the string, so the allocator is in place before
 * any text is stored. Sources of 8-bit text take the converting path, while the + operators and
 * Mid return new strings and leave their operands unchanged.
 */
#include "engine/Varen/TString16.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TString8.h"

namespace Varen {

void TString16::SetDefaultAllocatorCB(DefaultAllocatorCB a_pCallback)
{
	TASSERT(TNULL != a_pCallback);
	// A null callback is reported and the current one stays in use.
	if (a_pCallback != TNULL) sm_pDefaultAllocatorCB = a_pCallback;
}

TString16::TString16() : TString16(GetDefaultAllocator())
{
}

TString16::TString16(T2Allocator* a_pAllocator) : TStringBase(a_pAllocator)
{
}

TString16::TString16(const TString16& a_rOther, T2Allocator* a_pAllocator) : TString16(a_pAllocator)
{
	Copy(a_rOther);
}

TString16::TString16(const TWCHAR* a_pcString, T2Allocator* a_pAllocator) : TString16(a_pAllocator)
{
	Copy(a_pcString);
}

TString16::TString16(const TString8& a_rOther, T2Allocator* a_pAllocator) : TString16(a_pAllocator)
{
	Copy(a_rOther);
}

TString16::TString16(const TCHAR* a_pcString, T2Allocator* a_pAllocator) : TString16(a_pAllocator)
{
	Copy(a_pcString);
}

TString16::TString16(TINT a_iLength, T2Allocator* a_pAllocator) : TString16(a_pAllocator)
{
	AllocBuffer(a_iLength, TTRUE);
}

TString16& TString16::Copy(const TString16& a_rOther, TINT a_iLength)
{
	CopyString(a_rOther, a_iLength);
	return *this;
}

TString16& TString16::Copy(const TWCHAR* a_pcString, TINT a_iLength)
{
	CopyText(a_pcString, a_iLength);
	return *this;
}

TString16& TString16::Copy(const TString8& a_rOther, TINT a_iLength)
{
	// The source's own length goes into the clamp, because the bare pointer handed on does not
	// carry it.
	CopyConverted(a_rOther.GetString(), ClampLength(a_iLength, a_rOther.Length()));
	return *this;
}

TString16& TString16::Copy(const TCHAR* a_pcString, TINT a_iLength)
{
	CopyConverted(a_pcString, a_iLength);
	return *this;
}

TString16& TString16::Concat(const TString16& a_rOther, TINT a_iLength)
{
	ConcatString(a_rOther, a_iLength);
	return *this;
}

TString16& TString16::Concat(const TWCHAR* a_pcString, TINT a_iLength)
{
	ConcatText(a_pcString, a_iLength);
	return *this;
}

TString16 TString16::operator+(const TWCHAR* a_pRHS) const
{
	TASSERT(a_pRHS);
	TString16 oResult(*this);
	oResult.Concat(a_pRHS);
	return oResult;
}

TString16 TString16::operator+(const TString16& a_rRHS) const
{
	TString16 oResult(*this);
	oResult.Concat(a_rRHS);
	return oResult;
}

TString16 operator+(const TWCHAR* a_pLHS, const TString16& a_rRHS)
{
	TASSERT(a_pLHS);
	TString16 oResult(a_pLHS);
	oResult.Concat(a_rRHS);
	return oResult;
}

TString16& TString16::Insert(const TWCHAR* a_pcString, TINT a_iIndex, TINT a_iLength)
{
	InsertText(a_pcString, a_iIndex, a_iLength);
	return *this;
}

TString16& TString16::Insert(const TString16& a_rOther, TINT a_iIndex, TINT a_iLength)
{
	InsertText(a_rOther.m_pBuffer, a_iIndex, ClampLength(a_iLength, a_rOther.m_iStrLen));
	return *this;
}

TString16& TString16::Remove(TINT a_iIndex, TINT a_iCount)
{
	RemoveUnits(a_iIndex, a_iCount);
	return *this;
}

TString16& TString16::Truncate(TINT a_iLength)
{
	TruncateText(a_iLength);
	return *this;
}

TWCHAR* TString16::GetString(TINT a_iIndex)
{
	// An index equal to the length passes this check: for a string of 3 units, 3 is accepted and 4
	// is reported.
	TASSERT(a_iIndex >= 0 && a_iIndex <= m_iStrLen);
	return IsIndexValid(a_iIndex) ? m_pBuffer + a_iIndex : TNULL;
}

TString16 TString16::Mid(TINT a_iStart, TINT a_iCount) const
{
	// The result uses the default allocator, not this string's, and stays empty when ClampRange
	// returns false.
	TString16 oResult;
	if (ClampRange(a_iStart, a_iCount)) oResult.Copy(m_pBuffer + a_iStart, a_iCount);
	return oResult;
}

TBOOL TString16::IsIdentifier() const
{
	// Each unit is tested alone, whatever its position, and an empty string passes.
	for (TINT i = 0; i < m_iStrLen; i++) {
		if (!T2String16::IsAlphaNumeric(m_pBuffer[i]) && m_pBuffer[i] != u'_') return TFALSE;
	}
	return TTRUE;
}

TString16& TString16::FormatV(const TWCHAR* a_szFormat, va_list a_vargs)
{
	// The caller's a_vargs must not be read again after this call; formatting twice needs a
	// va_copy.
	FormatText(a_szFormat, a_vargs);
	return *this;
}

TString16& TString16::Format(const TWCHAR* a_szFormat, ...)
{
	va_list vargs;
	va_start(vargs, a_szFormat);
	FormatText(a_szFormat, vargs);
	// The list must be closed in the function that started it, so this cannot be left to
	// FormatText.
	va_end(vargs);
	return *this;
}

} // namespace Varen
