/*
 * Tracks a system mesh's limits and lock state, leaving the memory itself to CreateStorage,
 * LockStorage and UnlockStorage. The limits are set before CreateStorage runs, so storage can be
 * sized from them.
 */
#include "engine/Shaders/TSysShader.h"

#include "engine/Core/TDebug.h"

namespace Varen {

TDEFINE_CLASS_ABSTRACT(TSysShader, TShader);
TDEFINE_CLASS_ABSTRACT(TSysMaterial, TMaterial);
TDEFINE_CLASS_ABSTRACT(TSysMesh, TMesh);

TBOOL TSysMaterial::Create(TUINT32)
{
	return TMaterial::Create();
}

TBOOL TSysMesh::Create(TUINT32 a_uiFlags, TUINT16 a_uiMaxVertices, TUINT16 a_uiMaxIndices)
{
	TASSERT(TFALSE == IsCreated());
	m_uiFlags = a_uiFlags & ~TUINT32(FLAGS_LOCKED);
	m_uiMaxVertices = a_uiMaxVertices;
	m_uiMaxIndices = a_uiMaxIndices;
	CreateStorage();
	TMesh::Create();
	return TTRUE;
}

TBOOL TSysMesh::Lock(LockBuffer* a_pLockBuffer)
{
	TASSERT(( m_uiFlags & FLAGS_LOCKED ) == 0);
	// A refused storage lock leaves the flag clear, so Lock may be tried again.
	if (IsLocked() || !LockStorage(a_pLockBuffer)) return TFALSE;
	m_uiFlags |= FLAGS_LOCKED;
	return TTRUE;
}

void TSysMesh::Unlock(TUINT32 a_uiNumVertices, TUINT32 a_uiNumIndices)
{
	TASSERT(m_uiFlags & FLAGS_LOCKED);
	// Counts are tested as UnlockStorage receives them, cut to 16 bits: 65536 would count as 0.
	TASSERT(TUINT16( a_uiNumVertices ) >= 3);
	TASSERT(TUINT16( a_uiNumIndices ) >= 3);
	if (!IsLocked()) return;
	UnlockStorage(TUINT16(a_uiNumVertices), TUINT16(a_uiNumIndices));
	m_uiFlags &= ~TUINT32(FLAGS_LOCKED);
}

} // namespace Varen
