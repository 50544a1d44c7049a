#include "engine/Varen/TString8.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TString16.h"

namespace Varen {

TCHAR TString8::NullString[1] = {'\0'};

static T2Allocator* GlobalAllocatorCB()
{
	return GetGlobalAllocator();
}

TString8::DefaultAllocatorCB TString8::sm_pDefaultAllocatorCB = GlobalAllocatorCB;

T2Allocator* TString8::GetDefaultAllocator()
{
	TASSERT(TNULL != sm_pDefaultAllocatorCB);
	T2Allocator* pAllocator = sm_pDefaultAllocatorCB ? sm_pDefaultAllocatorCB() : TNULL;
	return pAllocator ? pAllocator : GetGlobalAllocator();
}

// Length of a C text, read no further than the longest string can hold.
static TINT MeasureText(const TCHAR* a_pcString, TINT a_iLength)
{
	size_t uiLimit = TString8::MAX_LENGTH + 1;
	if (a_iLength >= 0 && static_cast<size_t>(a_iLength) < uiLimit) uiLimit = a_iLength;
	return static_cast<TINT>(strnlen(a_pcString, uiLimit));
}

TINT TString8::ClampAddition(TINT a_iLength, TINT a_iAdd)
{
	TASSERT(a_iAdd <= MAX_LENGTH - a_iLength);
	return a_iAdd <= MAX_LENGTH - a_iLength ? a_iAdd : MAX_LENGTH - a_iLength;
}

TString8::TString8(T2Allocator* a_pAllocator)
	: m_pBuffer(NullString), m_iStrLen(0), m_iExcessLen(0),
	  m_pAllocator(a_pAllocator ? a_pAllocator : GetDefaultAllocator())
{
}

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

TString8::TString8(TINT a_iLength, T2Allocator* a_pAllocator) : TString8(a_pAllocator)
{
	AllocBuffer(a_iLength, TTRUE);
}

TString8::~TString8()
{
	FreeBuffer();
}

void TString8::FreeBuffer()
{
	if (OwnsBuffer()) m_pAllocator->Free(m_pBuffer);
	Reset();
}

void TString8::Reset()
{
	m_pBuffer = NullString;
	m_iStrLen = 0;
	m_iExcessLen = 0;
}

TBOOL TString8::AllocBuffer(TINT a_iLength, TBOOL a_bFreeOld)
{
	TASSERT(a_iLength >= 0);
	if (a_iLength < 0) a_iLength = 0;
	if (a_iLength > MAX_LENGTH) a_iLength = ClampAddition(0, a_iLength);

	TBOOL bReplaced = TFALSE;
	if (a_iLength != m_iStrLen) {
		TINT iExcess = m_iExcessLen + m_iStrLen - a_iLength;
		if (a_iLength == 0) {
			if (a_bFreeOld) FreeBuffer();
			Reset();
			bReplaced = TTRUE;
		}
		else if (iExcess >= 0 && iExcess <= MAX_EXCESS) {
			m_iExcessLen = iExcess;
			m_iStrLen = a_iLength;
		}
		else {
			if (a_bFreeOld) FreeBuffer();
			TCHAR* pOldBuffer = m_pBuffer;
			m_pBuffer = static_cast<TCHAR*>(m_pAllocator->Malloc(a_iLength + 1));
			TASSERT(m_pBuffer != TNULL);
			if (m_pBuffer == TNULL) {
				// Freed already: the string is left empty. Kept: it is left as it was.
				m_pBuffer = pOldBuffer;
				return a_bFreeOld;
			}
			m_iExcessLen = 0;
			m_iStrLen = a_iLength;
			bReplaced = TTRUE;
		}
	}
	if (a_bFreeOld) m_pBuffer[0] = '\0';
	return bReplaced;
}

void TString8::Reserve(TINT a_iSize)
{
	if (m_iStrLen + m_iExcessLen >= a_iSize) return;
	if (!OwnsBuffer()) return;
	if (a_iSize - m_iStrLen > MAX_EXCESS) a_iSize = m_iStrLen + MAX_EXCESS;
	if (m_iStrLen + m_iExcessLen >= a_iSize) return;

	TCHAR* pBuffer = static_cast<TCHAR*>(m_pAllocator->Malloc(a_iSize + 1));
	TASSERT(pBuffer != TNULL);
	if (pBuffer == TNULL) return;
	memcpy(pBuffer, m_pBuffer, m_iStrLen + 1);
	m_pAllocator->Free(m_pBuffer);
	m_pBuffer = pBuffer;
	m_iExcessLen = a_iSize - m_iStrLen;
}

void TString8::AdoptBuffer(TCHAR* a_pBuffer, TINT a_iLength)
{
	TASSERT(TNULL == m_pBuffer || NullString == m_pBuffer);
	TASSERT(0 == m_iStrLen);
	TASSERT(0 == m_iExcessLen);
	FreeBuffer();
	if (a_pBuffer == TNULL) return;

	TINT iLength = a_iLength < 0 ? MeasureText(a_pBuffer, -1) : a_iLength;
	iLength = ClampAddition(0, iLength);
	if (iLength == 0) {
		// An empty string holds no buffer of its own.
		m_pAllocator->Free(a_pBuffer);
		return;
	}
	m_pBuffer = a_pBuffer;
	m_iStrLen = iLength;
	m_pBuffer[iLength] = '\0';
}

TBOOL TString8::PointsIntoBuffer(const TCHAR* a_pcString) const
{
	TUINTPTR uiText = reinterpret_cast<TUINTPTR>(a_pcString);
	TUINTPTR uiBuffer = reinterpret_cast<TUINTPTR>(m_pBuffer);
	return OwnsBuffer() && uiText >= uiBuffer && uiText <= uiBuffer + m_iStrLen + m_iExcessLen;
}

void TString8::CopyBytes(const TCHAR* a_pcString, TINT a_iLength)
{
	if (PointsIntoBuffer(a_pcString)) {
		// The source lives in the buffer: release the buffer only after the copy.
		TCHAR* pOldBuffer = m_pBuffer;
		TBOOL bReplaced = AllocBuffer(a_iLength, TFALSE);
		if (m_iStrLen != a_iLength) return;
		memmove(m_pBuffer, a_pcString, a_iLength);
		m_pBuffer[a_iLength] = '\0';
		if (bReplaced) m_pAllocator->Free(pOldBuffer);
		return;
	}
	AllocBuffer(a_iLength, TTRUE);
	if (m_iStrLen != a_iLength) return;
	memmove(m_pBuffer, a_pcString, a_iLength);
	m_pBuffer[a_iLength] = '\0';
}

TString8& TString8::Copy(const TString8& a_rOther, TINT a_iLength)
{
	if (&a_rOther == this) return *this;
	if (a_iLength < 0 || a_iLength > a_rOther.m_iStrLen) a_iLength = a_rOther.m_iStrLen;
	CopyBytes(a_rOther.m_pBuffer, a_iLength);
	return *this;
}

TString8& TString8::Copy(const TCHAR* a_pcString, TINT a_iLength)
{
	if (a_pcString == TNULL) {
		AllocBuffer(0, TTRUE);
		return *this;
	}
	TINT iLength = MeasureText(a_pcString, a_iLength);
	if (a_pcString == m_pBuffer && iLength == m_iStrLen) return *this;
	CopyBytes(a_pcString, ClampAddition(0, iLength));
	return *this;
}

TString8& TString8::Copy(const TString16& a_rOther, TINT a_iLength)
{
	if (a_iLength < 0 || a_iLength > a_rOther.Length()) a_iLength = a_rOther.Length();
	return Copy(a_rOther.GetString(), a_iLength);
}

TString8& TString8::Copy(const TWCHAR* a_pcString, TINT a_iLength)
{
	TINT iLength = 0;
	if (a_pcString != TNULL) {
		while ((a_iLength < 0 || iLength < a_iLength) && iLength < MAX_LENGTH + 1 && a_pcString[iLength] != 0) iLength++;
	}
	iLength = ClampAddition(0, iLength);
	AllocBuffer(iLength, TTRUE);
	if (m_iStrLen != iLength) return *this;
	for (TINT i = 0; i < iLength; i++) m_pBuffer[i] = static_cast<TCHAR>(a_pcString[i] & 0xFF);
	m_pBuffer[iLength] = '\0';
	return *this;
}

void TString8::Append(const TCHAR* a_pcString, TINT a_iLength)
{
	a_iLength = ClampAddition(m_iStrLen, a_iLength);
	if (a_iLength <= 0) return;

	// The old buffer stays alive until the end: the source may lie inside it.
	TCHAR* pOldBuffer = m_pBuffer;
	TINT iOldLength = m_iStrLen;
	TBOOL bReplaced = AllocBuffer(iOldLength + a_iLength, TFALSE);
	if (m_iStrLen != iOldLength + a_iLength) return;

	if (bReplaced) memcpy(m_pBuffer, pOldBuffer, iOldLength);
	memmove(m_pBuffer + iOldLength, a_pcString, a_iLength);
	m_pBuffer[iOldLength + a_iLength] = '\0';
	if (bReplaced && iOldLength > 0) m_pAllocator->Free(pOldBuffer);
}

void TString8::AppendUnits(const TWCHAR* a_pcString, TINT a_iLength)
{
	a_iLength = ClampAddition(m_iStrLen, a_iLength);
	if (a_iLength <= 0) return;

	TCHAR* pOldBuffer = m_pBuffer;
	TINT iOldLength = m_iStrLen;
	TBOOL bReplaced = AllocBuffer(iOldLength + a_iLength, TFALSE);
	if (m_iStrLen != iOldLength + a_iLength) return;

	if (bReplaced) memcpy(m_pBuffer, pOldBuffer, iOldLength);
	for (TINT i = 0; i < a_iLength; i++) m_pBuffer[iOldLength + i] = static_cast<TCHAR>(a_pcString[i] & 0xFF);
	m_pBuffer[iOldLength + a_iLength] = '\0';
	if (bReplaced && iOldLength > 0) m_pAllocator->Free(pOldBuffer);
}

TString8& TString8::Concat(const TString8& a_rOther, TINT a_iLength)
{
	if (a_iLength < 0 || a_iLength > a_rOther.m_iStrLen) a_iLength = a_rOther.m_iStrLen;
	Append(a_rOther.m_pBuffer, a_iLength);
	return *this;
}

TString8& TString8::Concat(const TString16& a_rOther, TINT a_iLength)
{
	if (a_iLength < 0 || a_iLength > a_rOther.Length()) a_iLength = a_rOther.Length();
	AppendUnits(a_rOther.GetString(), a_iLength);
	return *this;
}

TString8& TString8::Concat(const TCHAR* a_pcString, TINT a_iLength)
{
	if (a_pcString == TNULL) return *this;
	Append(a_pcString, MeasureText(a_pcString, a_iLength));
	return *this;
}

TString8 TString8::operator+(const TCHAR* a_pRHS) const
{
	TASSERT(a_pRHS);
	TString8 oResult(*this);
	oResult.Concat(a_pRHS);
	return oResult;
}

TString8 TString8::operator+(const TWCHAR* a_pRHS) const
{
	TASSERT(a_pRHS);
	TString8 oResult(*this);
	if (a_pRHS != TNULL) oResult.AppendUnits(a_pRHS, T2String16::Length(a_pRHS));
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
	TASSERT(a_iIndex >= 0 && a_iIndex <= m_iStrLen);
	if (a_pcString == TNULL) return *this;
	if (a_iIndex < 0) a_iIndex = 0;
	if (a_iIndex > m_iStrLen) a_iIndex = m_iStrLen;

	a_iLength = ClampAddition(m_iStrLen, MeasureText(a_pcString, a_iLength));
	if (a_iLength <= 0) return *this;
	if (PointsIntoBuffer(a_pcString)) {
		// The tail moves before the text is copied in: insert from a copy.
		TString8 oCopy(m_pAllocator);
		oCopy.Copy(a_pcString, a_iLength);
		return Insert(oCopy.m_pBuffer, a_iIndex, oCopy.m_iStrLen);
	}

	TCHAR* pOldBuffer = m_pBuffer;
	TINT iOldLength = m_iStrLen;
	TBOOL bReplaced = AllocBuffer(iOldLength + a_iLength, TFALSE);
	if (m_iStrLen != iOldLength + a_iLength) return *this;

	if (bReplaced) {
		memcpy(m_pBuffer, pOldBuffer, a_iIndex);
		memcpy(m_pBuffer + a_iIndex + a_iLength, pOldBuffer + a_iIndex, iOldLength - a_iIndex);
	}
	else {
		T2String8::Move(m_pBuffer + a_iIndex + a_iLength, m_pBuffer + a_iIndex, iOldLength - a_iIndex);
	}
	memcpy(m_pBuffer + a_iIndex, a_pcString, a_iLength);
	m_pBuffer[iOldLength + a_iLength] = '\0';
	if (bReplaced && iOldLength > 0) m_pAllocator->Free(pOldBuffer);
	return *this;
}

TString8& TString8::Insert(const TString8& a_rOther, TINT a_iIndex, TINT a_iLength)
{
	if (a_iLength < 0 || a_iLength > a_rOther.m_iStrLen) a_iLength = a_rOther.m_iStrLen;
	return Insert(a_rOther.m_pBuffer, a_iIndex, a_iLength);
}

TString8& TString8::Remove(TINT a_iIndex, TINT a_iCount)
{
	TASSERT(a_iIndex >= 0 && a_iCount >= 0 && a_iIndex + a_iCount <= m_iStrLen);
	if (a_iIndex < 0) a_iIndex = 0;
	if (a_iIndex > m_iStrLen) a_iIndex = m_iStrLen;
	if (a_iCount > m_iStrLen - a_iIndex) a_iCount = m_iStrLen - a_iIndex;
	if (a_iCount <= 0) return *this;

	TCHAR* pOldBuffer = m_pBuffer;
	TINT iOldLength = m_iStrLen;
	TINT iNewLength = iOldLength - a_iCount;
	TINT iTail = iOldLength - a_iIndex - a_iCount;
	TBOOL bReplaced = AllocBuffer(iNewLength, TFALSE);
	if (m_iStrLen != iNewLength) return *this;

	if (bReplaced) {
		if (iNewLength > 0) {
			memcpy(m_pBuffer, pOldBuffer, a_iIndex);
			memcpy(m_pBuffer + a_iIndex, pOldBuffer + a_iIndex + a_iCount, iTail);
		}
	}
	else {
		memmove(m_pBuffer + a_iIndex, m_pBuffer + a_iIndex + a_iCount, iTail);
	}
	m_pBuffer[iNewLength] = '\0';
	if (bReplaced) m_pAllocator->Free(pOldBuffer);
	return *this;
}

TString8& TString8::Truncate(TINT a_iLength)
{
	if (a_iLength > m_iStrLen) a_iLength = m_iStrLen;
	TCHAR* pOldBuffer = m_pBuffer;
	TINT iOldLength = m_iStrLen;
	TBOOL bReplaced = AllocBuffer(a_iLength, TFALSE);
	if (a_iLength < 0) a_iLength = 0;
	if (m_iStrLen != a_iLength) return *this;

	if (bReplaced && a_iLength > 0) memcpy(m_pBuffer, pOldBuffer, a_iLength);
	m_pBuffer[a_iLength] = '\0';
	if (bReplaced && iOldLength > 0) m_pAllocator->Free(pOldBuffer);
	return *this;
}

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

TINT TString8::Find(TCHAR a_cCharacter, TINT a_iStart) const
{
	if (!IsIndexValid(a_iStart)) return -1;
	const void* pFound = memchr(m_pBuffer + a_iStart, a_cCharacter, m_iStrLen - a_iStart + 1);
	return pFound ? static_cast<TINT>(static_cast<const TCHAR*>(pFound) - m_pBuffer) : -1;
}

TINT TString8::Find(const TCHAR* a_pcString, TINT a_iStart) const
{
	if (a_pcString == TNULL || !IsIndexValid(a_iStart)) return -1;
	const TCHAR* pFound = strstr(m_pBuffer + a_iStart, a_pcString);
	return pFound ? static_cast<TINT>(pFound - m_pBuffer) : -1;
}

TINT TString8::FindReverse(TCHAR a_cCharacter, TINT a_iStart) const
{
	if (a_iStart == -1) a_iStart = m_iStrLen;
	if (!IsIndexValid(a_iStart)) return -1;
	for (TINT i = a_iStart; i >= 0; i--) {
		if (m_pBuffer[i] == a_cCharacter) return i;
	}
	return -1;
}

TINT TString8::Compare(const TCHAR* a_pcString, TINT a_iLength) const
{
	TASSERT(a_pcString != TNULL);
	TASSERT(GetString() != TNULL);
	return T2String8::Compare(m_pBuffer, a_pcString ? a_pcString : "", a_iLength);
}

TINT TString8::CompareNoCase(const TCHAR* a_pcString, TINT a_iLength) const
{
	TASSERT(a_pcString != TNULL);
	TASSERT(GetString() != TNULL);
	return T2String8::CompareNoCase(m_pBuffer, a_pcString ? a_pcString : "", a_iLength);
}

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

TString8 TString8::Mid(TINT a_iStart, TINT a_iCount) const
{
	TString8 oResult;
	if (a_iStart < 0) a_iStart = 0;
	if (a_iStart >= m_iStrLen) return oResult;
	if (a_iCount < 0 || a_iCount > m_iStrLen - a_iStart) a_iCount = m_iStrLen - a_iStart;
	oResult.Copy(m_pBuffer + a_iStart, a_iCount);
	return oResult;
}

TBOOL TString8::IsAllLowerCase() const
{
	return T2String8::IsLowerCase(m_pBuffer);
}

TBOOL TString8::IsAllUpperCase() const
{
	return T2String8::IsUpperCase(m_pBuffer);
}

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
	TCHAR szText[FORMAT_BUFFER_SIZE];
	T2String8::FormatV(szText, FORMAT_BUFFER_SIZE, a_szFormat, a_vargs);
	return Copy(szText);
}

TString8& TString8::Format(const TCHAR* a_szFormat, ...)
{
	va_list vargs;
	va_start(vargs, a_szFormat);
	FormatV(a_szFormat, vargs);
	va_end(vargs);
	return *this;
}

TString8 TString8::FromFormat(const TCHAR* a_szFormat, ...)
{
	TString8 oResult;
	va_list vargs;
	va_start(vargs, a_szFormat);
	oResult.FormatV(a_szFormat, vargs);
	va_end(vargs);
	return oResult;
}

} // namespace Varen
