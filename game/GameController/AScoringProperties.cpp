/*
 * Finds the scoring record inside a loaded container and reads its words as floats or integers.
 * Load opens the file and leaves the lookup to Find, which checks the symbol's size before
 * casting. The record is not copied, so a pointer handed out is good only while the container
 * stays open.
 */
#include "game/GameController/AScoringProperties.h"

#include <bit>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Varen/TUtil.h"

using namespace Varen;

namespace {

constexpr TINT LOG_ERROR = 2;

} // namespace

TFLOAT AScoringProperties::GetFloat(FIELD a_eField) const
{
	TASSERT(a_eField >= 0 && a_eField < FIELD_NUMOF);
	if (a_eField < 0 || a_eField >= FIELD_NUMOF) return 0.0f;
	// The word holds the float's bit pattern, so 0x3F800000 reads as 1.0; a numeric conversion
	// would give 1065353216.0.
	return std::bit_cast<TFLOAT>(m_auiFields[a_eField]);
}

TINT AScoringProperties::GetInt(TINT a_iField) const
{
	TASSERT(a_iField >= 0 && a_iField < FIELD_NUMOF);
	if (a_iField < 0 || a_iField >= FIELD_NUMOF) return 0;
	return TINT(TINT32(m_auiFields[a_iField]));
}

const AScoringProperties* AScoringProperties::Find(const TVRB& a_rVRB)
{
	const void* pData = a_rVRB.GetSymbol(SYMBOL);
	if (pData == TNULL) {
		TUtil::Log(LOG_ERROR, "%s: %s is missing; nothing is scored", FILE_NAME, SYMBOL);
		return TNULL;
	}
	if (!TVRBSpan::IsRecord(&a_rVRB, pData, sizeof(AScoringProperties))) {
		TUtil::Log(LOG_ERROR, "%s: %s holds fewer than %d words; nothing is scored", FILE_NAME, SYMBOL,
		           TINT(FIELD_NUMOF));
		return TNULL;
	}
	return static_cast<const AScoringProperties*>(pData);
}

const AScoringProperties* AScoringProperties::Load(TVRB& a_rVRB)
{
	const TINT iError = a_rVRB.Load(FILE_NAME, 0);
	if (iError != TVRB::ERROR_OK) {
		TUtil::Log(LOG_ERROR, "%s: cannot be opened (error %d); nothing is scored", FILE_NAME, iError);
		return TNULL;
	}
	const AScoringProperties* pRecord = Find(a_rVRB);
	// On success the container stays open, because the record lies inside it.
	if (pRecord == TNULL) a_rVRB.Close();
	return pRecord;
}
