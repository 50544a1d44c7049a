/*
 * Finds the lighting record inside a loaded container, checks its bounds and answers ambient-scale
 * lookups from it without copying.
 */
#include "game/Render/Lighting/ALightingData.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Varen/TUtil.h"

using namespace Varen;

ALightingData::ALightingData() : m_pCurrent(TNULL)
{
	TASSERT(0 == sm_singleton);
	sm_singleton = this;
}

ALightingData::~ALightingData()
{
	m_pCurrent = TNULL;
	TASSERT(this == sm_singleton);
	if (sm_singleton == this) sm_singleton = TNULL;
}

void ALightingData::Load(const TVRB* a_pVRB)
{
	// Cleared first, so a failed load leaves no record instead of one from the previous container.
	// The pointer leads into the container, which must therefore outlive its use.
	m_pCurrent = TNULL;
	const Light* pLight = a_pVRB != TNULL ? static_cast<const Light*>(a_pVRB->GetSymbol(SYMBOL)) : TNULL;
	if (pLight == TNULL) return;
	if (!TVRBSpan::IsRecord(a_pVRB, pLight, sizeof(Light)) ||
	    !TVRBSpan::IsArrayOf(a_pVRB, pLight->pInstanceAmbientScale.Get(), pLight->numInstanceAmbientScale)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "terrain.vrb: the LightingData record or its ambient-scale table is malformed; the level has no lighting data");
		return;
	}
	m_pCurrent = pLight;
}

TFLOAT ALightingData::GetInstanceAmbientScale(TINT a_iIndex) const
{
	// Narrowing comes before the range check: 65538 reads entry 2, while 40000 becomes -25536 and
	// gets the default scale.
	const TINT16 index = TINT16(a_iIndex);
	const TINT iCount = m_pCurrent != TNULL ? m_pCurrent->numInstanceAmbientScale : 0;
	TASSERT(m_pCurrent != TNULL && index >= 0 && index < m_pCurrent->numInstanceAmbientScale);
	if (index < 0 || index >= iCount) return DEFAULT_AMBIENT_SCALE;
	return m_pCurrent->pInstanceAmbientScale.Get()[index];
}
