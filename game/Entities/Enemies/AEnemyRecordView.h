#pragma once
// A read-only view of an enemy record of the entity data ("<class>_data_EntityData" and
// "Enemies_data_EntityData"). The records are read at fixed byte offsets; the view works out once
// how many of the wanted bytes lie inside the container's section, and every read checks its
// field against that size. A field beyond it, or a view without a record, gives the caller's
// default; a pointer field that is null or leads outside the container gives null (absent).

#include "engine/Core/TTypes.h"
#include "game/Entities/AEntityFactory.h"

namespace Varen {
class TVRB;
}

class AEnemyRecordView
{
public:
	AEnemyRecordView() = default;
	// a_uiWanted bytes from a_pRecord (null: no record). A record the container cuts short is
	// logged once (one Error line naming a_szName) unless it was the record reported last.
	AEnemyRecordView(const void* a_pRecord, const Varen::TVRB* a_pVRB, TUINT32 a_uiWanted, const TCHAR* a_szName);
	// a_uiSize bytes of the entity type's record in the entity data, named after the type; no
	// record without a type.
	static AEnemyRecordView ForType(const AEntityFactory::EntityType* a_pType, TUINT32 a_uiSize);

	TBOOL HasRecord() const { return m_pRecord != TNULL; }
	const void* GetRecord() const { return m_pRecord; }
	// The readable bytes: a_uiWanted for a whole record, fewer for a short one, 0 without one.
	TUINT32 GetSize() const { return m_uiSize; }
	TBOOL IsShort() const { return m_pRecord != TNULL && m_uiSize < m_uiWanted; }

	TINT32 GetInt(TUINT32 a_uiOffset, TINT32 a_iDefault) const;
	TFLOAT GetFloat(TUINT32 a_uiOffset, TFLOAT a_fDefault) const;
	// A float field a reader uses and the values it accepts, both ends included.
	struct FloatRange
	{
		TUINT32 m_uiOffset;
		TFLOAT m_fMin;
		TFLOAT m_fMax;
	};
	// The largest float: a range up to it takes every finite value.
	static constexpr TFLOAT FLOAT_MAX = 3.4028235e38f;
	static constexpr FloatRange Finite(TUINT32 a_uiOffset) { return {a_uiOffset, -FLOAT_MAX, FLOAT_MAX}; }
	// Whether every listed field the record holds is finite and inside its range. The first field
	// that is not is logged as one Error line naming the record.
	TBOOL CheckFloats(const FloatRange* a_pRanges, TUINT32 a_uiCount) const;
	template <TUINT32 N>
	TBOOL CheckFloats(const FloatRange (&a_aRanges)[N]) const
	{
		return CheckFloats(a_aRanges, N);
	}
	// An integer field a reader uses: the signed low byte of its word, or the whole word, and the
	// values it accepts, both ends included.
	struct IntRange
	{
		TUINT32 m_uiOffset;
		TINT32 m_iMin;
		TINT32 m_iMax;
		TBOOL m_bByte;
	};
	// Whether every listed field the record holds is inside its range; the first that is not is
	// logged as one Error line naming the record.
	TBOOL CheckInts(const IntRange* a_pRanges, TUINT32 a_uiCount) const;
	template <TUINT32 N>
	TBOOL CheckInts(const IntRange (&a_aRanges)[N]) const
	{
		return CheckInts(a_aRanges, N);
	}
	// The same for the a_uiCount floats that the pointer field at a_uiOffset leads to, when it
	// leads to them inside the container.
	TBOOL CheckFloatArray(TUINT32 a_uiOffset, TUINT32 a_uiCount, TFLOAT a_fMin, TFLOAT a_fMax) const;
	// A 32-bit pointer field to a zero-terminated text inside the container.
	const TCHAR* GetText(TUINT32 a_uiOffset) const;
	// A 32-bit pointer field to a_uiSize bytes of 4-byte fields inside the container.
	const void* GetPointer(TUINT32 a_uiOffset, TUINT32 a_uiSize) const;

private:
	TBOOL HasField(TUINT32 a_uiOffset) const { return a_uiOffset <= m_uiSize && m_uiSize - a_uiOffset >= 4; }
	const void* ReadPointer(TUINT32 a_uiOffset) const;
	TBOOL IsAccepted(TFLOAT a_fValue, TUINT32 a_uiOffset, TFLOAT a_fMin, TFLOAT a_fMax) const;

	const TUINT8* m_pRecord = TNULL;
	const Varen::TVRB* m_pVRB = TNULL;
	// The caller's name of the record, for messages; it must outlive the view.
	const TCHAR* m_szName = TNULL;
	TUINT32 m_uiSize = 0;
	TUINT32 m_uiWanted = 0;
};
