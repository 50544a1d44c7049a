/*
 * Supplies default mesh behaviour for derived classes: the lifecycle calls just switch the created
 * and validated flags, and Render reports success without queuing anything.
 */
#include "engine/Render/TMesh.h"

namespace Varen {

TDEFINE_CLASS_ABSTRACT(TMesh, TObject);

TMesh::TMesh() : m_pMaterial(TNULL), m_pOwnerShader(TNULL), m_uiFlags(0) {}

TBOOL TMesh::Validate()
{
	SetFlagBits(FLAGS_VALIDATED, TTRUE);
	return TTRUE;
}

void TMesh::Invalidate()
{
	SetFlagBits(FLAGS_VALIDATED, TFALSE);
}

TBOOL TMesh::Create()
{
	SetFlagBits(FLAGS_CREATED, TTRUE);
	return TTRUE;
}

TBOOL TMesh::Render()
{
	return TTRUE;
}

void TMesh::OnDestroy()
{
	SetFlagBits(FLAGS_CREATED, TFALSE);
}

void TMesh::DestroyResource()
{
	// Both virtual calls come before deletion, while a derived class's overrides can still run on
	// a whole object.
	Invalidate();
	OnDestroy();
	Delete();
}

void TMesh::SetOwnerShader(TShader* a_pShader)
{
	TASSERT_SITE(m_pOwnerShader == TNULL, "TNULL == m_pOwnerShader", "TASSERT");
	if (m_pOwnerShader == TNULL)
		m_pOwnerShader = a_pShader;
}

void TMesh::SetFlagBits(TUINT32 a_uiFlags, TBOOL a_bSet)
{
	if (a_bSet)
		m_uiFlags |= a_uiFlags;
	else
		m_uiFlags &= ~a_uiFlags;
}

} // namespace Varen
