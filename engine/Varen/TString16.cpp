#include "engine/Varen/TString16.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TString8.h"

namespace Varen {

TWCHAR TString16::NullString[1] = {0};

static T2Allocator* GlobalAllocatorCB()
{
	return GetGlobalAllocator();
}

TString16::DefaultAllocatorCB TString16::sm_pDefaultAllocatorCB = GlobalAllocatorCB;

T2Allocator* TString16::GetDefaultAllocator()
{
	return sm_pDefaultAllocatorCB();
}

void TString16::SetDefaultAllocatorCB(DefaultAllocatorCB a_pCallback)
{
	TASSERT(TNULL != a_pCallback);
	if (a_pCallback != TNULL) sm_pDefaultAllocatorCB = a_pCallback;
}

// Length of a wide text, read no further than the longest string can hold.
static TINT MeasureText(const TWCHAR* a_pcString, TINT a_iLength)
{
	TINT iLimit = (a_iLength >= 0 && a_iLength <= TString16::MAX_LENGTH) ? a_iLength : TString16::MAX_LENGTH + 1;
	TINT i = 0;
	while (i < iLimit && a_pcString[i] != 0) i++;
	return i;
}

TINT TString16::ClampAddition(TINT a_iLength, TINT a_iAdd)
{
	TASSERT(a_iAdd <= MAX_LENGTH - a_iLength);
	return a_iAdd <= MAX_LENGTH - a_iLength ? a_iAdd : MAX_LENGTH - a_iLength;
}

TString16::TString16() : TString16(GetDefaultAllocator())
{
}

TString16::TString16(T2Allocator* a_pAllocator)
	: m_pBuffer(NullString), m_iStrLen(0), m_iExcessLen(0), m_pAllocator(a_pAllocator)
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

TString16::~TString16()
{
	FreeBuffer();
}

TWCHAR* TString16::Allocate(TINT a_iUnits)
{
	TUINT32 uiBytes = static_cast<TUINT32>(a_iUnits) * 2 + 2;
	void* pMem = m_pAllocator ? m_pAllocator->Malloc(uiBytes) : TMemory::Alloc(uiBytes);
	return static_cast<TWCHAR*>(pMem);
}

void TString16::Release(TWCHAR* a_pBuffer)
{
	if (m_pAllocator) m_pAllocator->Free(a_pBuffer);
	else TMemory::Free(a_pBuffer);
}

void TString16::FreeBuffer()
{
	if (OwnsBuffer()) Release(m_pBuffer);
	Reset();
}

void TString16::Reset()
{
	m_pBuffer = NullString;
	m_iStrLen = 0;
	m_iExcessLen = 0;
}

TBOOL TString16::AllocBuffer(TINT a_iLength, TBOOL a_bFreeOld)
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
			TWCHAR* pOldBuffer = m_pBuffer;
			m_pBuffer = Allocate(a_iLength);
			TASSERT(m_pBuffer != TNULL);
			if (m_pBuffer == TNULL) {
				m_pBuffer = pOldBuffer;
				return a_bFreeOld;
			}
			m_iExcessLen = 0;
			m_iStrLen = a_iLength;
			bReplaced = TTRUE;
		}
	}
	if (a_bFreeOld) m_pBuffer[0] = 0;
	return bReplaced;
}

void TString16::Reserve(TINT a_iSize)
{
	if (m_iStrLen + m_iExcessLen >= a_iSize) return;
	if (!OwnsBuffer()) return;
	if (a_iSize - m_iStrLen > MAX_EXCESS) a_iSize = m_iStrLen + MAX_EXCESS;
	if (m_iStrLen + m_iExcessLen >= a_iSize) return;

	TWCHAR* pBuffer = Allocate(a_iSize);
	if (pBuffer == TNULL) return;
	memcpy(pBuffer, m_pBuffer, (m_iStrLen + 1) * sizeof(TWCHAR));
	Release(m_pBuffer);
	m_pBuffer = pBuffer;
	m_iExcessLen = a_iSize - m_iStrLen;
}

void TString16::AdoptBuffer(TWCHAR* a_pBuffer, TINT a_iLength)
{
	FreeBuffer();
	if (a_pBuffer == TNULL) return;

	TINT iLength = ClampAddition(0, a_iLength < 0 ? MeasureText(a_pBuffer, -1) : a_iLength);
	if (iLength == 0) {
		Release(a_pBuffer);
		return;
	}
	m_pBuffer = a_pBuffer;
	m_iStrLen = iLength;
	m_pBuffer[iLength] = 0;
}

TBOOL TString16::PointsIntoBuffer(const TWCHAR* a_pcString) const
{
	TUINTPTR uiText = reinterpret_cast<TUINTPTR>(a_pcString);
	TUINTPTR uiBuffer = reinterpret_cast<TUINTPTR>(m_pBuffer);
	return OwnsBuffer() && uiText >= uiBuffer && uiText <= uiBuffer + (m_iStrLen + m_iExcessLen) * sizeof(TWCHAR);
}

void TString16::CopyUnits(const TWCHAR* a_pcString, TINT a_iLength)
{
	if (PointsIntoBuffer(a_pcString)) {
		// The source lives in the buffer: release the buffer only after the copy.
		TWCHAR* pOldBuffer = m_pBuffer;
		TBOOL bReplaced = AllocBuffer(a_iLength, TFALSE);
		if (m_iStrLen != a_iLength) return;
		memmove(m_pBuffer, a_pcString, a_iLength * sizeof(TWCHAR));
		m_pBuffer[a_iLength] = 0;
		if (bReplaced) Release(pOldBuffer);
		return;
	}
	AllocBuffer(a_iLength, TTRUE);
	if (m_iStrLen != a_iLength) return;
	memmove(m_pBuffer, a_pcString, a_iLength * sizeof(TWCHAR));
	m_pBuffer[a_iLength] = 0;
}

TString16& TString16::Copy(const TString16& a_rOther, TINT a_iLength)
{
	if (&a_rOther == this) return *this;
	if (a_iLength < 0 || a_iLength > a_rOther.m_iStrLen) a_iLength = a_rOther.m_iStrLen;
	CopyUnits(a_rOther.m_pBuffer, a_iLength);
	return *this;
}

TString16& TString16::Copy(const TWCHAR* a_pcString, TINT a_iLength)
{
	if (a_pcString == TNULL) {
		AllocBuffer(0, TTRUE);
		return *this;
	}
	TINT iLength = MeasureText(a_pcString, a_iLength);
	if (a_pcString == m_pBuffer && iLength == m_iStrLen) return *this;
	CopyUnits(a_pcString, ClampAddition(0, iLength));
	return *this;
}

TString16& TString16::Copy(const TString8& a_rOther, TINT a_iLength)
{
	if (a_iLength < 0 || a_iLength > a_rOther.Length()) a_iLength = a_rOther.Length();
	return Copy(a_rOther.GetString(), a_iLength);
}

TString16& TString16::Copy(const TCHAR* a_pcString, TINT a_iLength)
{
	TINT iLength = 0;
	if (a_pcString != TNULL) {
		size_t uiLimit = (a_iLength >= 0 && a_iLength <= MAX_LENGTH) ? a_iLength : MAX_LENGTH + 1;
		iLength = static_cast<TINT>(strnlen(a_pcString, uiLimit));
	}
	iLength = ClampAddition(0, iLength);
	AllocBuffer(iLength, TTRUE);
	if (m_iStrLen != iLength) return *this;
	for (TINT i = 0; i < iLength; i++) m_pBuffer[i] = static_cast<TUINT8>(a_pcString[i]);
	m_pBuffer[iLength] = 0;
	return *this;
}

void TString16::Append(const TWCHAR* a_pcString, TINT a_iLength)
{
	a_iLength = ClampAddition(m_iStrLen, a_iLength);
	if (a_iLength <= 0) return;

	// The old buffer stays alive until the end: the source may lie inside it.
	TWCHAR* pOldBuffer = m_pBuffer;
	TINT iOldLength = m_iStrLen;
	TBOOL bReplaced = AllocBuffer(iOldLength + a_iLength, TFALSE);
	if (m_iStrLen != iOldLength + a_iLength) return;

	if (bReplaced) memcpy(m_pBuffer, pOldBuffer, iOldLength * sizeof(TWCHAR));
	memmove(m_pBuffer + iOldLength, a_pcString, a_iLength * sizeof(TWCHAR));
	m_pBuffer[iOldLength + a_iLength] = 0;
	if (bReplaced && iOldLength > 0) Release(pOldBuffer);
}

TString16& TString16::Concat(const TString16& a_rOther, TINT a_iLength)
{
	if (a_iLength < 0 || a_iLength > a_rOther.m_iStrLen) a_iLength = a_rOther.m_iStrLen;
	Append(a_rOther.m_pBuffer, a_iLength);
	return *this;
}

TString16& TString16::Concat(const TWCHAR* a_pcString, TINT a_iLength)
{
	if (a_pcString == TNULL) return *this;
	Append(a_pcString, MeasureText(a_pcString, a_iLength));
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
	TASSERT(a_iIndex >= 0 && a_iIndex <= m_iStrLen);
	if (a_pcString == TNULL) return *this;
	if (a_iIndex < 0) a_iIndex = 0;
	if (a_iIndex > m_iStrLen) a_iIndex = m_iStrLen;

	a_iLength = ClampAddition(m_iStrLen, MeasureText(a_pcString, a_iLength));
	if (a_iLength <= 0) return *this;
	if (PointsIntoBuffer(a_pcString)) {
		// The tail moves before the text is copied in: insert from a copy.
		TString16 oCopy(m_pAllocator);
		oCopy.Copy(a_pcString, a_iLength);
		return Insert(oCopy.m_pBuffer, a_iIndex, oCopy.m_iStrLen);
	}

	TWCHAR* pOldBuffer = m_pBuffer;
	TINT iOldLength = m_iStrLen;
	TBOOL bReplaced = AllocBuffer(iOldLength + a_iLength, TFALSE);
	if (m_iStrLen != iOldLength + a_iLength) return *this;

	if (bReplaced) {
		memcpy(m_pBuffer, pOldBuffer, a_iIndex * sizeof(TWCHAR));
		memcpy(m_pBuffer + a_iIndex + a_iLength, pOldBuffer + a_iIndex, (iOldLength - a_iIndex) * sizeof(TWCHAR));
	}
	else {
		T2String16::Move(m_pBuffer + a_iIndex + a_iLength, m_pBuffer + a_iIndex, iOldLength - a_iIndex);
	}
	memcpy(m_pBuffer + a_iIndex, a_pcString, a_iLength * sizeof(TWCHAR));
	m_pBuffer[iOldLength + a_iLength] = 0;
	if (bReplaced && iOldLength > 0) Release(pOldBuffer);
	return *this;
}

TString16& TString16::Insert(const TString16& a_rOther, TINT a_iIndex, TINT a_iLength)
{
	if (a_iLength < 0 || a_iLength > a_rOther.m_iStrLen) a_iLength = a_rOther.m_iStrLen;
	return Insert(a_rOther.m_pBuffer, a_iIndex, a_iLength);
}

TString16& TString16::Remove(TINT a_iIndex, TINT a_iCount)
{
	TASSERT(a_iIndex >= 0 && a_iCount >= 0 && a_iIndex + a_iCount <= m_iStrLen);
	if (a_iIndex < 0) a_iIndex = 0;
	if (a_iIndex > m_iStrLen) a_iIndex = m_iStrLen;
	if (a_iCount > m_iStrLen - a_iIndex) a_iCount = m_iStrLen - a_iIndex;
	if (a_iCount <= 0) return *this;

	TWCHAR* pOldBuffer = m_pBuffer;
	TINT iOldLength = m_iStrLen;
	TINT iNewLength = iOldLength - a_iCount;
	TINT iTail = iOldLength - a_iIndex - a_iCount;
	TBOOL bReplaced = AllocBuffer(iNewLength, TFALSE);
	if (m_iStrLen != iNewLength) return *this;

	if (bReplaced) {
		if (iNewLength > 0) {
			memcpy(m_pBuffer, pOldBuffer, a_iIndex * sizeof(TWCHAR));
			memcpy(m_pBuffer + a_iIndex, pOldBuffer + a_iIndex + a_iCount, iTail * sizeof(TWCHAR));
		}
	}
	else {
		memmove(m_pBuffer + a_iIndex, m_pBuffer + a_iIndex + a_iCount, iTail * sizeof(TWCHAR));
	}
	m_pBuffer[iNewLength] = 0;
	if (bReplaced) Release(pOldBuffer);
	return *this;
}

TString16& TString16::Truncate(TINT a_iLength)
{
	if (a_iLength > m_iStrLen) a_iLength = m_iStrLen;
	TWCHAR* pOldBuffer = m_pBuffer;
	TINT iOldLength = m_iStrLen;
	TBOOL bReplaced = AllocBuffer(a_iLength, TFALSE);
	if (a_iLength < 0) a_iLength = 0;
	if (m_iStrLen != a_iLength) return *this;

	if (bReplaced && a_iLength > 0) memcpy(m_pBuffer, pOldBuffer, a_iLength * sizeof(TWCHAR));
	m_pBuffer[a_iLength] = 0;
	if (bReplaced && iOldLength > 0) Release(pOldBuffer);
	return *this;
}

TWCHAR* TString16::GetString(TINT a_iIndex)
{
	TASSERT(a_iIndex >= 0 && a_iIndex <= m_iStrLen);
	return IsIndexValid(a_iIndex) ? m_pBuffer + a_iIndex : TNULL;
}

TINT TString16::Find(TWCHAR a_cCharacter, TINT a_iStart) const
{
	if (!IsIndexValid(a_iStart)) return -1;
	for (TINT i = a_iStart; i <= m_iStrLen; i++) {
		if (m_pBuffer[i] == a_cCharacter) return i;
	}
	return -1;
}

TINT TString16::Find(const TWCHAR* a_pcString, TINT a_iStart) const
{
	if (a_pcString == TNULL || !IsIndexValid(a_iStart)) return -1;
	const TWCHAR* pFound = T2String16::FindString(m_pBuffer + a_iStart, a_pcString);
	return pFound ? static_cast<TINT>(pFound - m_pBuffer) : -1;
}

TINT TString16::FindReverse(TWCHAR a_cCharacter, TINT a_iStart) const
{
	if (a_iStart == -1) a_iStart = m_iStrLen;
	if (!IsIndexValid(a_iStart)) return -1;
	for (TINT i = a_iStart; i >= 0; i--) {
		if (m_pBuffer[i] == a_cCharacter) return i;
	}
	return -1;
}

TINT TString16::Compare(const TWCHAR* a_pcString, TINT a_iLength) const
{
	TASSERT(a_pcString != TNULL);
	TASSERT(GetString() != TNULL);
	return T2String16::Compare(m_pBuffer, a_pcString ? a_pcString : NullString, a_iLength);
}

TINT TString16::CompareNoCase(const TWCHAR* a_pcString, TINT a_iLength) const
{
	TASSERT(a_pcString != TNULL);
	TASSERT(GetString() != TNULL);
	return T2String16::CompareNoCase(m_pBuffer, a_pcString ? a_pcString : NullString, a_iLength);
}

TString16 TString16::Mid(TINT a_iStart, TINT a_iCount) const
{
	TString16 oResult;
	if (a_iStart < 0) a_iStart = 0;
	if (a_iStart >= m_iStrLen) return oResult;
	if (a_iCount < 0 || a_iCount > m_iStrLen - a_iStart) a_iCount = m_iStrLen - a_iStart;
	oResult.Copy(m_pBuffer + a_iStart, a_iCount);
	return oResult;
}

TBOOL TString16::IsAllLowerCase() const
{
	return T2String16::IsLowerCase(m_pBuffer);
}

TBOOL TString16::IsAllUpperCase() const
{
	return T2String16::IsUpperCase(m_pBuffer);
}

TBOOL TString16::IsIdentifier() const
{
	for (TINT i = 0; i < m_iStrLen; i++) {
		if (!T2String16::IsAlphaNumeric(m_pBuffer[i]) && m_pBuffer[i] != u'_') return TFALSE;
	}
	return TTRUE;
}

TString16& TString16::FormatV(const TWCHAR* a_szFormat, va_list a_vargs)
{
	TWCHAR szText[FORMAT_BUFFER_SIZE];
	T2String16::FormatV(szText, FORMAT_BUFFER_SIZE, a_szFormat, a_vargs);
	return Copy(szText);
}

TString16& TString16::Format(const TWCHAR* a_szFormat, ...)
{
	va_list vargs;
	va_start(vargs, a_szFormat);
	FormatV(a_szFormat, vargs);
	va_end(vargs);
	return *this;
}

} // namespace Varen
