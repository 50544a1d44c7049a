#include "engine/Physics/TShapeBaseClass.h"

namespace Varen {

void TShapeBaseClass::AddRef(TShapeCache* a_pCache)
{
	if (m_pCache == TNULL && a_pCache != TNULL) {
		m_pCache = a_pCache;
		m_pCache->PushBack(this);
	}
	m_iRefCount++;
}

void TShapeBaseClass::Release()
{
	if (--m_iRefCount > 0) return;
	if (m_pCache) m_pCache->FindAndErase(this);
	delete this;
}

} // namespace Varen
