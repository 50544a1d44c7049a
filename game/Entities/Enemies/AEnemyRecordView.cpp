/*
 * Gives typed access to the fields of one record whose tail may be missing. The constructor fixes
 * the readable size, the getters compare a field's offset with it and then copy four bytes out.
 * The Check methods sit on top of the getters and stop at the first value they refuse. A field
 * past the readable size counts as accepted there, since its reader gets a default instead.
 * Addresses from pointer fields are tested against the container before GetText or GetPointer
 * hands them out.
 */
#include "game/Entities/Enemies/AEnemyRecordView.h"

#include <cmath>
#include <cstring>

#include "engine/File/TVRBSpan.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AEntityData.h"

using Varen::TVRBSpan;

namespace {

// The short record reported last: a pool of one class makes many views of the same record.
const void* s_pLastShortRecord = TNULL;

} // namespace

AEnemyRecordView AEnemyRecordView::ForType(const AEntityFactory::EntityType* a_pType, TUINT32 a_uiSize)
{
	const AEntityData* pData = AEntityData::GetSingleton();
	// Without a type the record is null, so the constructor stops early and the size stays 0. The
	// view keeps the pointer to the type's name, so the type has to outlive the view.
	return AEnemyRecordView(a_pType != TNULL ? a_pType->m_pData : TNULL,
	                        pData != TNULL ? pData->GetVRB(AEntityData::FILE_EntityData) : TNULL, a_uiSize,
	                        a_pType != TNULL ? a_pType->m_strName.GetString() : TNULL);
}

AEnemyRecordView::AEnemyRecordView(const void* a_pRecord, const Varen::TVRB* a_pVRB, TUINT32 a_uiWanted,
                                   const TCHAR* a_szName)
    : m_pRecord(static_cast<const TUINT8*>(a_pRecord)), m_pVRB(a_pVRB), m_szName(a_szName), m_uiSize(0),
      m_uiWanted(a_uiWanted)
{
	if (m_pRecord == TNULL) return;
	if (TVRBSpan::IsInside(m_pVRB, m_pRecord, a_uiWanted)) {
		m_uiSize = a_uiWanted;
		return;
	}
	// The bytes inside grow with the size up to the section's end: the largest run of whole
	// fields that still fits.
	TUINT32 uiInside = 0;
	// Binary search counted in 4-byte words: uiInside words are known to fit, uiOutside words are
	// taken not to. With 40 bytes wanted and 24 inside, the pair goes 0/10, 5/10, 5/7, 6/7 and the
	// size becomes 24.
	TUINT32 uiOutside = a_uiWanted / 4;
	while (uiOutside - uiInside > 1) {
		const TUINT32 uiMiddle = (uiInside + uiOutside) / 2;
		if (TVRBSpan::IsInside(m_pVRB, m_pRecord, uiMiddle * 4)) uiInside = uiMiddle;
		else uiOutside = uiMiddle;
	}
	m_uiSize = uiInside * 4;
	// Just the last address is remembered, so short records seen in the order A, A, B, A are
	// logged three times.
	if (s_pLastShortRecord != a_pRecord) {
		s_pLastShortRecord = a_pRecord;
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Enemy record '%s' holds %u of its %u bytes: the rest take their defaults",
		                  a_szName != TNULL ? a_szName : "?", m_uiSize, a_uiWanted);
	}
}

TINT32 AEnemyRecordView::GetInt(TUINT32 a_uiOffset, TINT32 a_iDefault) const
{
	if (!HasField(a_uiOffset)) return a_iDefault;
	TINT32 iValue;
	// The copy makes no demand on the alignment of the record's address plus the offset.
	std::memcpy(&iValue, m_pRecord + a_uiOffset, 4);
	return iValue;
}

TFLOAT AEnemyRecordView::GetFloat(TUINT32 a_uiOffset, TFLOAT a_fDefault) const
{
	if (!HasField(a_uiOffset)) return a_fDefault;
	TFLOAT fValue;
	std::memcpy(&fValue, m_pRecord + a_uiOffset, 4);
	return fValue;
}

TBOOL AEnemyRecordView::IsAccepted(TFLOAT a_fValue, TUINT32 a_uiOffset, TFLOAT a_fMin, TFLOAT a_fMax) const
{
	// A NaN or an infinity is refused whatever the range says.
	if (std::isfinite(a_fValue) && a_fValue >= a_fMin && a_fValue <= a_fMax) return TTRUE;
	Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Enemy record '%s' refused: the float at byte %u is %g, outside %g to %g",
	                  m_szName != TNULL ? m_szName : "?", a_uiOffset, double(a_fValue), double(a_fMin), double(a_fMax));
	return TFALSE;
}

TBOOL AEnemyRecordView::CheckFloats(const FloatRange* a_pRanges, TUINT32 a_uiCount) const
{
	for (TUINT32 i = 0; i < a_uiCount; i++) {
		const FloatRange& rRange = a_pRanges[i];
		// HasField comes first, so the 0.0f default is not tested against a range that may exclude
		// zero.
		if (HasField(rRange.m_uiOffset) &&
		    !IsAccepted(GetFloat(rRange.m_uiOffset, 0.0f), rRange.m_uiOffset, rRange.m_fMin, rRange.m_fMax))
			return TFALSE;
	}
	return TTRUE;
}

TBOOL AEnemyRecordView::CheckInts(const IntRange* a_pRanges, TUINT32 a_uiCount) const
{
	for (TUINT32 i = 0; i < a_uiCount; i++) {
		const IntRange& rRange = a_pRanges[i];
		if (!HasField(rRange.m_uiOffset)) continue;
		const TINT32 iWord = GetInt(rRange.m_uiOffset, 0);
		// The byte is sign-extended: a word of 0x1FF gives the byte 0xFF, checked as -1.
		const TINT32 iValue = rRange.m_bByte ? TINT32(TINT8(TUINT8(iWord & 0xFF))) : iWord;
		if (iValue >= rRange.m_iMin && iValue <= rRange.m_iMax) continue;
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Enemy record '%s' refused: the integer at byte %u is %d, outside %d to %d",
		                  m_szName != TNULL ? m_szName : "?", rRange.m_uiOffset, iValue, rRange.m_iMin, rRange.m_iMax);
		return TFALSE;
	}
	return TTRUE;
}

TBOOL AEnemyRecordView::CheckFloatArray(TUINT32 a_uiOffset, TUINT32 a_uiCount, TFLOAT a_fMin, TFLOAT a_fMax) const
{
	const TUINT8* pArray = static_cast<const TUINT8*>(GetPointer(a_uiOffset, a_uiCount * 4));
	// An absent array has nothing to refuse.
	if (pArray == TNULL) return TTRUE;
	for (TUINT32 i = 0; i < a_uiCount; i++) {
		TFLOAT fValue;
		std::memcpy(&fValue, pArray + i * 4, 4);
		// The offset logged is that of the pointer field, not of the refused element.
		if (!IsAccepted(fValue, a_uiOffset, a_fMin, a_fMax)) return TFALSE;
	}
	return TTRUE;
}

const void* AEnemyRecordView::ReadPointer(TUINT32 a_uiOffset) const
{
	if (!HasField(a_uiOffset)) return TNULL;
	TUINT32 uiAddress;
	std::memcpy(&uiAddress, m_pRecord + a_uiOffset, 4);
	// The stored address is 32 bits wide and is widened without sign. Its target is not checked
	// here; the callers do that.
	return reinterpret_cast<const void*>(static_cast<TUINTPTR>(uiAddress));
}

const TCHAR* AEnemyRecordView::GetText(TUINT32 a_uiOffset) const
{
	const TCHAR* szText = static_cast<const TCHAR*>(ReadPointer(a_uiOffset));
	return szText != TNULL && TVRBSpan::IsString(m_pVRB, szText) ? szText : TNULL;
}

const void* AEnemyRecordView::GetPointer(TUINT32 a_uiOffset, TUINT32 a_uiSize) const
{
	const void* pData = ReadPointer(a_uiOffset);
	return pData != TNULL && TVRBSpan::IsRecord(m_pVRB, pData, a_uiSize) ? pData : TNULL;
}
