/*
 * Translates a phantom's kind between an enum value and a bit of m_uiFlags.
 */
#include "engine/Physics/TPhysicsPhantomContainer.h"

namespace Varen {

TINT TPhysicsPhantomContainer::GetType() const
{
	if (m_uiFlags & PPF_AABB) return TPhantomType_AABB;
	if (m_uiFlags & PPF_SIMPLE) return TPhantomType_Simple;
	if (m_uiFlags & PPF_CACHING) return TPhantomType_Caching;
	return TPhantomType_AABB;
}

void TPhysicsPhantomContainer::SetType(TINT a_iType)
{
	// Clears the old kind first so that at most one is set; the simulation bit survives.
	m_uiFlags &= ~TUINT32(PPF_TYPES);
	if (a_iType == TPhantomType_AABB) m_uiFlags |= PPF_AABB;
	else if (a_iType == TPhantomType_Simple) m_uiFlags |= PPF_SIMPLE;
	else if (a_iType == TPhantomType_Caching) m_uiFlags |= PPF_CACHING;
}

} // namespace Varen
