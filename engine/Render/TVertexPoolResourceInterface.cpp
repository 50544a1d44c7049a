/*
 * Keeps the bookkeeping common to vertex pools: the creating factory, two creation values and a
 * check against destroying a locked pool.
 */
#include "engine/Render/TVertexPoolResourceInterface.h"

#include "engine/Core/TDebug.h"
#include "engine/Render/TVertexFactoryResourceInterface.h"

namespace Varen {

TDEFINE_CLASS_ABSTRACT(TVertexFactoryResourceInterface, TResource);
TDEFINE_CLASS_ABSTRACT(TVertexPoolResourceInterface, TResource);

TVertexPoolResourceInterface::TVertexPoolResourceInterface()
    : m_pFactory(TNULL), m_usCreateValueB(0), m_usCreateValueA(0), m_usNumVertices(0), m_uiLockCount(0)
{
}

void TVertexPoolResourceInterface::OnDestroy()
{
	TASSERT_SITE(m_uiLockCount == 0, "0 == m_uiLockCount", "TASSERT");
	// A pool that never went through Create has no factory to leave.
	if (m_pFactory != TNULL)
		m_pFactory->UncountVertexPool();
	TResource::OnDestroy();
}

TBOOL TVertexPoolResourceInterface::Create(TVertexFactoryResourceInterface* a_pFactory, TUINT16 a_uiValueA,
                                           TUINT16 a_uiValueB)
{
	// Nothing is counted here, so OnDestroy's uncount balances only if CountVertexPool is called
	// for this pool.
	m_pFactory = a_pFactory;
	m_usCreateValueA = a_uiValueA;
	m_usCreateValueB = a_uiValueB;
	return TResource::Create();
}

} // namespace Varen
