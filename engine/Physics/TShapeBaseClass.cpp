#include "engine/Physics/TShapeBaseClass.h"

namespace Varen {

TINT TShapeBaseClass::AddRef(TShapeCache* a_pCache)
{
	if (m_pCache == TNULL && a_pCache != TNULL) {
		// A full cache reports and stores nothing: the object then has no cache to leave.
		a_pCache->PushBack(this);
		if (a_pCache->Size() > 0 && a_pCache->Back() == this) m_pCache = a_pCache;
	}
	return ++m_iRefCount;
}

void TShapeBaseClass::Release()
{
	if (m_iRefCount-- != 1) return;
	if (m_pCache) m_pCache->FindAndErase(this);
	delete this;
}

} // namespace Varen
