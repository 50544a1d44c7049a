/*
 * Implements string storage and editing once for both character widths. AllocBuffer decides from
 * the length and the spare room whether the buffer stays or a new one is made, and a length of 0
 * means the string owns nothing and points at NullString. The edits that build on existing text
 * save the old pointer and length, call AllocBuffer without freeing, and compare m_iStrLen with
 * the length they wanted to notice a failed allocation. Only then do they copy, write the
 * terminator and release the old buffer.
 */
#include "engine/Varen/TStringBase.h"

#include <cstring>
#include <type_traits>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/T2String8.h"

namespace Varen {

// What the shared code needs to know of each width: its text functions, and whether a failed
// reservation is reported (the 16-bit string reserves silently).
template <class T> struct TStringUnits;

template <> struct TStringUnits<TCHAR>
{
	using Functions = T2String8;
	static constexpr TBOOL REPORT_FAILED_RESERVE = TTRUE;
};

template <> struct TStringUnits<TWCHAR>
{
	using Functions = T2String16;
	static constexpr TBOOL REPORT_FAILED_RESERVE = TFALSE;
};

// Every empty string of one width shares this single writable unit, so nothing but 0 may ever be
// stored in it.
template <class T> T TStringBase<T>::NullString[1] = {0};

static T2Allocator* GlobalAllocatorCB()
{
	return GetGlobalAllocator();
}

// Set to a function's address, this is initialized before any constructor runs, so static strings
// can already use it. Each width has its own callback.
template <class T> typename TStringBase<T>::DefaultAllocatorCB TStringBase<T>::sm_pDefaultAllocatorCB = GlobalAllocatorCB;

static size_t UnitCount(const TCHAR* a_pcString, size_t a_uiLimit)
{
	return strnlen(a_pcString, a_uiLimit);
}

static size_t UnitCount(const TWCHAR* a_pcString, size_t a_uiLimit)
{
	size_t i = 0;
	while (i < a_uiLimit && a_pcString[i] != 0) i++;
	return i;
}

// Length of a text of either width, read no further than the longest string can hold.
template <class U>
static TINT MeasureUnits(const U* a_pcString, TINT a_iLength)
{
	// The limit is one unit above MAX_LENGTH, so an overlong text measures 0x800000 and
	// ClampAddition can report the cut.
	size_t uiLimit = TStringBase<U>::MAX_LENGTH + 1;
	// With an explicit length the text needs no terminator, since no unit past that length is
	// read.
	if (a_iLength >= 0 && static_cast<size_t>(a_iLength) < uiLimit) uiLimit = a_iLength;
	return static_cast<TINT>(UnitCount(a_pcString, uiLimit));
}

// Overlap-safe for a text of the same width.
template <class T>
static void PutUnits(T* a_pDestination, const T* a_pcSource, TINT a_iLength)
{
	memmove(a_pDestination, a_pcSource, a_iLength * sizeof(T));
}

template <class T, class U>
static void PutUnits(T* a_pDestination, const U* a_pcSource, TINT a_iLength)
{
	// The cast through the unsigned type prevents sign extension: where TCHAR is signed, byte 0xE9
	// widens to 0x00E9 and not 0xFFE9. Narrowing 0x0141 keeps 0x41.
	for (TINT i = 0; i < a_iLength; i++) a_pDestination[i] = static_cast<T>(static_cast<std::make_unsigned_t<U>>(a_pcSource[i]));
}

template <class T>
TStringBase<T>::TStringBase(T2Allocator* a_pAllocator)
	: m_pBuffer(NullString), m_iStrLen(0), m_iExcessLen(0), m_pAllocator(a_pAllocator)
{
}

template <class T>
TINT TStringBase<T>::ClampLength(TINT a_iLength, TINT a_iAvailable)
{
	return (a_iLength < 0 || a_iLength > a_iAvailable) ? a_iAvailable : a_iLength;
}

// Compares against the remaining room because adding the two lengths first could overflow. With
// a_iLength 0x7FFFF0 and a_iAdd 0x20, the room is 0xF and that is returned. A negative a_iAdd
// passes through unchanged.
template <class T>
TINT TStringBase<T>::ClampAddition(TINT a_iLength, TINT a_iAdd)
{
	TASSERT(a_iAdd <= MAX_LENGTH - a_iLength);
	return a_iAdd <= MAX_LENGTH - a_iLength ? a_iAdd : MAX_LENGTH - a_iLength;
}

template <class T>
TINT TStringBase<T>::MeasureText(const T* a_pcString, TINT a_iLength)
{
	return MeasureUnits(a_pcString, a_iLength);
}

// The extra unit holds the terminator, so a length of 5 takes room for 6 units. The contents are
// left uninitialized.
template <class T>
T* TStringBase<T>::Allocate(TINT a_iUnits)
{
	TUINT32 uiBytes = (static_cast<TUINT32>(a_iUnits) + 1) * sizeof(T);
	void* pMem = m_pAllocator ? m_pAllocator->Malloc(uiBytes) : TMemory::Alloc(uiBytes);
	return static_cast<T*>(pMem);
}

// Must take the same route as Allocate, so m_pAllocator may not change while a buffer is held.
template <class T>
void TStringBase<T>::Release(T* a_pBuffer)
{
	if (m_pAllocator) m_pAllocator->Free(a_pBuffer);
	else TMemory::Free(a_pBuffer);
}

// Ownership is read from the length, so the release has to come before Reset clears it.
template <class T>
void TStringBase<T>::FreeBuffer()
{
	if (OwnsBuffer()) Release(m_pBuffer);
	Reset();
}

// Forgets the buffer without releasing it. AllocBuffer relies on this when its caller still holds
// the old pointer and releases it later.
template <class T>
void TStringBase<T>::Reset()
{
	m_pBuffer = NullString;
	m_iStrLen = 0;
	m_iExcessLen = 0;
}

// Length plus spare is the buffer's capacity. Going from length 10 with no spare to 4 keeps the
// buffer with spare 6; going on to 12 gives 6 + 4 - 12 = -2 and reallocates. Shrinking from 300 to
// 20 would leave 280 spare, above MAX_EXCESS, and reallocates too.
template <class T>
TBOOL TStringBase<T>::AllocBuffer(TINT a_iLength, TBOOL a_bFreeOld)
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
			// After this release m_pBuffer is NullString, so restoring pOldBuffer below is right
			// whether or not the old buffer was kept.
			if (a_bFreeOld) FreeBuffer();
			T* pOldBuffer = m_pBuffer;
			m_pBuffer = Allocate(a_iLength);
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
	// Only the first unit is cleared; the terminator at index a_iLength is left to the caller.
	if (a_bFreeOld) m_pBuffer[0] = 0;
	return bReplaced;
}

template <class T>
void TStringBase<T>::Reserve(TINT a_iSize)
{
	if (m_iStrLen + m_iExcessLen >= a_iSize) return;
	if (!OwnsBuffer()) return;
	// At length 100 a request for 500 is cut to 355. The capacity is then tested again, because
	// the buffer may already have its full 255 spare units.
	if (a_iSize - m_iStrLen > MAX_EXCESS) a_iSize = m_iStrLen + MAX_EXCESS;
	if (m_iStrLen + m_iExcessLen >= a_iSize) return;

	T* pBuffer = Allocate(a_iSize);
	if (TStringUnits<T>::REPORT_FAILED_RESERVE) TASSERT(pBuffer != TNULL);
	if (pBuffer == TNULL) return;
	memcpy(pBuffer, m_pBuffer, (m_iStrLen + 1) * sizeof(T));
	Release(m_pBuffer);
	m_pBuffer = pBuffer;
	m_iExcessLen = a_iSize - m_iStrLen;
}

// The buffer must have room for a terminator at index iLength, and it must not be the string's
// own, which is released first. Any room beyond the length is not recorded as spare.
template <class T>
void TStringBase<T>::AdoptText(T* a_pBuffer, TINT a_iLength)
{
	FreeBuffer();
	if (a_pBuffer == TNULL) return;

	TINT iLength = ClampAddition(0, a_iLength < 0 ? MeasureText(a_pBuffer, -1) : a_iLength);
	if (iLength == 0) {
		// An empty string holds no buffer of its own.
		Release(a_pBuffer);
		return;
	}
	m_pBuffer = a_pBuffer;
	m_iStrLen = iLength;
	m_pBuffer[iLength] = 0;
}

// Works on integers because ordering pointers to unrelated objects has no specified result. The
// spare units and the terminator slot count as inside; an empty string has no inside, so
// NullString never matches.
template <class T>
TBOOL TStringBase<T>::PointsIntoBuffer(const T* a_pcString) const
{
	TUINTPTR uiText = reinterpret_cast<TUINTPTR>(a_pcString);
	TUINTPTR uiBuffer = reinterpret_cast<TUINTPTR>(m_pBuffer);
	return OwnsBuffer() && uiText >= uiBuffer && uiText <= uiBuffer + (m_iStrLen + m_iExcessLen) * sizeof(T);
}

// Callers pass a length already clamped to 0..MAX_LENGTH; otherwise the comparison after
// AllocBuffer would take the clamping for a failed allocation.
template <class T>
void TStringBase<T>::AssignUnits(const T* a_pcString, TINT a_iLength)
{
	if (PointsIntoBuffer(a_pcString)) {
		// The source lives in the buffer: release the buffer only after the copy.
		T* pOldBuffer = m_pBuffer;
		TBOOL bReplaced = AllocBuffer(a_iLength, TFALSE);
		if (m_iStrLen != a_iLength) return;
		PutUnits(m_pBuffer, a_pcString, a_iLength);
		m_pBuffer[a_iLength] = 0;
		if (bReplaced) Release(pOldBuffer);
		return;
	}
	// A source outside the buffer lets the old buffer go first, so the two are never held
	// together. The price is that a failed allocation leaves the string empty.
	AllocBuffer(a_iLength, TTRUE);
	if (m_iStrLen != a_iLength) return;
	PutUnits(m_pBuffer, a_pcString, a_iLength);
	m_pBuffer[a_iLength] = 0;
}

template <class T>
void TStringBase<T>::CopyString(const TStringBase& a_rOther, TINT a_iLength)
{
	if (&a_rOther == this) return;
	AssignUnits(a_rOther.m_pBuffer, ClampLength(a_iLength, a_rOther.m_iStrLen));
}

template <class T>
void TStringBase<T>::CopyText(const T* a_pcString, TINT a_iLength)
{
	if (a_pcString == TNULL) {
		AllocBuffer(0, TTRUE);
		return;
	}
	TINT iLength = MeasureText(a_pcString, a_iLength);
	// A shorter length falls through instead: copying 3 units of the string's own "abcdef" cuts it
	// to "abc" in place.
	if (a_pcString == m_pBuffer && iLength == m_iStrLen) return;
	AssignUnits(a_pcString, ClampAddition(0, iLength));
}

template <class T>
template <class U>
void TStringBase<T>::CopyConverted(const U* a_pcString, TINT a_iLength)
{
	TINT iLength = a_pcString != TNULL ? MeasureUnits(a_pcString, a_iLength) : 0;
	iLength = ClampAddition(0, iLength);
	// The old buffer may be released before the source is read, so unlike in AppendText the source
	// must not lie in it.
	AllocBuffer(iLength, TTRUE);
	if (m_iStrLen != iLength) return;
	PutUnits(m_pBuffer, a_pcString, iLength);
	m_pBuffer[iLength] = 0;
}

template <class T>
template <class U>
void TStringBase<T>::AppendText(const U* a_pcString, TINT a_iLength)
{
	a_iLength = ClampAddition(m_iStrLen, a_iLength);
	if (a_iLength <= 0) return;

	// The old buffer stays alive until the end: the source may lie inside it.
	T* pOldBuffer = m_pBuffer;
	// Both old values are saved first because AllocBuffer overwrites the members.
	TINT iOldLength = m_iStrLen;
	TBOOL bReplaced = AllocBuffer(iOldLength + a_iLength, TFALSE);
	if (m_iStrLen != iOldLength + a_iLength) return;

	if (bReplaced) memcpy(m_pBuffer, pOldBuffer, iOldLength * sizeof(T));
	PutUnits(m_pBuffer + iOldLength, a_pcString, a_iLength);
	m_pBuffer[iOldLength + a_iLength] = 0;
	// An old length of 0 means the old pointer was NullString, which must not be released.
	if (bReplaced && iOldLength > 0) Release(pOldBuffer);
}

template <class T>
void TStringBase<T>::ConcatString(const TStringBase& a_rOther, TINT a_iLength)
{
	AppendText(a_rOther.m_pBuffer, ClampLength(a_iLength, a_rOther.m_iStrLen));
}

template <class T>
void TStringBase<T>::ConcatText(const T* a_pcString, TINT a_iLength)
{
	if (a_pcString != TNULL) AppendText(a_pcString, MeasureText(a_pcString, a_iLength));
}

// Opens a gap and fills it: "cd" inserted at 2 in "abef" moves "ef" to index 4 and then writes
// "cd" at 2. A null text changes nothing, and an index outside the text is reported and moved to
// the nearest end.
template <class T>
void TStringBase<T>::InsertText(const T* a_pcString, TINT a_iIndex, TINT a_iLength)
{
	TASSERT(a_iIndex >= 0 && a_iIndex <= m_iStrLen);
	if (a_pcString == TNULL) return;
	if (a_iIndex < 0) a_iIndex = 0;
	if (a_iIndex > m_iStrLen) a_iIndex = m_iStrLen;

	a_iLength = ClampAddition(m_iStrLen, MeasureText(a_pcString, a_iLength));
	if (a_iLength <= 0) return;
	if (PointsIntoBuffer(a_pcString)) {
		// The tail moves before the text is copied in: insert from a copy.
		TStringBase oCopy(m_pAllocator);
		oCopy.CopyText(a_pcString, a_iLength);
		// The copy has its own buffer, so this second call does not come back to this branch. If
		// the copy could not be allocated, it is empty and nothing is inserted.
		InsertText(oCopy.m_pBuffer, a_iIndex, oCopy.m_iStrLen);
		return;
	}

	T* pOldBuffer = m_pBuffer;
	TINT iOldLength = m_iStrLen;
	TBOOL bReplaced = AllocBuffer(iOldLength + a_iLength, TFALSE);
	if (m_iStrLen != iOldLength + a_iLength) return;

	if (bReplaced) {
		memcpy(m_pBuffer, pOldBuffer, a_iIndex * sizeof(T));
		memcpy(m_pBuffer + a_iIndex + a_iLength, pOldBuffer + a_iIndex, (iOldLength - a_iIndex) * sizeof(T));
	}
	else {
		// The tail has to move before the new text is written over its old place; the two ranges
		// overlap when the tail is longer than the insertion.
		TStringUnits<T>::Functions::Move(m_pBuffer + a_iIndex + a_iLength, m_pBuffer + a_iIndex, iOldLength - a_iIndex);
	}
	memcpy(m_pBuffer + a_iIndex, a_pcString, a_iLength * sizeof(T));
	m_pBuffer[iOldLength + a_iLength] = 0;
	if (bReplaced && iOldLength > 0) Release(pOldBuffer);
}

// Closes the gap by moving the tail down: removing 2 units at index 1 of "abcdef" leaves a tail of
// 6 - 1 - 2 = 3 units, giving "adef". A count past the end is cut to what is there.
template <class T>
void TStringBase<T>::RemoveUnits(TINT a_iIndex, TINT a_iCount)
{
	TASSERT(a_iIndex >= 0 && a_iCount >= 0 && a_iIndex + a_iCount <= m_iStrLen);
	if (a_iIndex < 0) a_iIndex = 0;
	if (a_iIndex > m_iStrLen) a_iIndex = m_iStrLen;
	if (a_iCount > m_iStrLen - a_iIndex) a_iCount = m_iStrLen - a_iIndex;
	if (a_iCount <= 0) return;

	T* pOldBuffer = m_pBuffer;
	TINT iOldLength = m_iStrLen;
	TINT iNewLength = iOldLength - a_iCount;
	TINT iTail = iOldLength - a_iIndex - a_iCount;
	TBOOL bReplaced = AllocBuffer(iNewLength, TFALSE);
	if (m_iStrLen != iNewLength) return;

	if (bReplaced) {
		if (iNewLength > 0) {
			memcpy(m_pBuffer, pOldBuffer, a_iIndex * sizeof(T));
			memcpy(m_pBuffer + a_iIndex, pOldBuffer + a_iIndex + a_iCount, iTail * sizeof(T));
		}
	}
	else {
		memmove(m_pBuffer + a_iIndex, m_pBuffer + a_iIndex + a_iCount, iTail * sizeof(T));
	}
	m_pBuffer[iNewLength] = 0;
	// No length test is needed here: at least one unit was removed, so the old buffer was owned.
	if (bReplaced) Release(pOldBuffer);
}

template <class T>
void TStringBase<T>::TruncateText(TINT a_iLength)
{
	if (a_iLength > m_iStrLen) a_iLength = m_iStrLen;
	T* pOldBuffer = m_pBuffer;
	TINT iOldLength = m_iStrLen;
	TBOOL bReplaced = AllocBuffer(a_iLength, TFALSE);
	// Done after AllocBuffer, which reports a negative length and treats it as 0; the local value
	// must then match for the check below.
	if (a_iLength < 0) a_iLength = 0;
	if (m_iStrLen != a_iLength) return;

	if (bReplaced && a_iLength > 0) memcpy(m_pBuffer, pOldBuffer, a_iLength * sizeof(T));
	m_pBuffer[a_iLength] = 0;
	if (bReplaced && iOldLength > 0) Release(pOldBuffer);
}

// Formats into a local buffer first, so the arguments may point into this string's own text.
template <class T>
void TStringBase<T>::FormatText(const T* a_szFormat, va_list a_vargs)
{
	T szText[FORMAT_BUFFER_SIZE];
	TStringUnits<T>::Functions::FormatV(szText, FORMAT_BUFFER_SIZE, a_szFormat, a_vargs);
	CopyText(szText, -1);
}

// A negative start is moved to 0 without shortening the count: start -2 with count 3 becomes 0 and
// 3. A negative count means the rest of the text.
template <class T>
TBOOL TStringBase<T>::ClampRange(TINT& a_riStart, TINT& a_riCount) const
{
	if (a_riStart < 0) a_riStart = 0;
	if (a_riStart >= m_iStrLen) return TFALSE;
	a_riCount = ClampLength(a_riCount, m_iStrLen - a_riStart);
	return TTRUE;
}

// The terminator is searched too, so looking for 0 gives the length when the text holds no earlier
// 0.
template <class T>
TINT TStringBase<T>::Find(T a_cCharacter, TINT a_iStart) const
{
	if (!IsIndexValid(a_iStart)) return -1;
	for (TINT i = a_iStart; i <= m_iStrLen; i++) {
		if (m_pBuffer[i] == a_cCharacter) return i;
	}
	return -1;
}

template <class T>
TINT TStringBase<T>::Find(const T* a_pcString, TINT a_iStart) const
{
	if (a_pcString == TNULL || !IsIndexValid(a_iStart)) return -1;
	const T* pFound = TStringUnits<T>::Functions::FindString(m_pBuffer + a_iStart, a_pcString);
	return pFound ? static_cast<TINT>(pFound - m_pBuffer) : -1;
}

// A start of -1 means the terminator's index; any other start outside the text finds nothing.
template <class T>
TINT TStringBase<T>::FindReverse(T a_cCharacter, TINT a_iStart) const
{
	if (a_iStart == -1) a_iStart = m_iStrLen;
	if (!IsIndexValid(a_iStart)) return -1;
	for (TINT i = a_iStart; i >= 0; i--) {
		if (m_pBuffer[i] == a_cCharacter) return i;
	}
	return -1;
}

template <class T>
TINT TStringBase<T>::Compare(const T* a_pcString, TINT a_iLength) const
{
	TASSERT(a_pcString != TNULL);
	TASSERT(GetString() != TNULL);
	return TStringUnits<T>::Functions::Compare(m_pBuffer, a_pcString ? a_pcString : NullString, a_iLength);
}

template <class T>
TINT TStringBase<T>::CompareNoCase(const T* a_pcString, TINT a_iLength) const
{
	TASSERT(a_pcString != TNULL);
	TASSERT(GetString() != TNULL);
	return TStringUnits<T>::Functions::CompareNoCase(m_pBuffer, a_pcString ? a_pcString : NullString, a_iLength);
}

template <class T>
TBOOL TStringBase<T>::IsAllLowerCase() const
{
	return TStringUnits<T>::Functions::IsLowerCase(m_pBuffer);
}

template <class T>
TBOOL TStringBase<T>::IsAllUpperCase() const
{
	return TStringUnits<T>::Functions::IsUpperCase(m_pBuffer);
}

template class TStringBase<TCHAR>;
template class TStringBase<TWCHAR>;
// Instantiating the class does not instantiate its member templates, so each mixed-width form used
// from another source file needs its own line here, or linking fails.
template void TStringBase<TCHAR>::CopyConverted(const TWCHAR*, TINT);
template void TStringBase<TCHAR>::AppendText(const TWCHAR*, TINT);
template void TStringBase<TWCHAR>::CopyConverted(const TCHAR*, TINT);

} // namespace Varen
