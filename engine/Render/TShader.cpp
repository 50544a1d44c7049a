/*
 * Links shaders into a global singly linked list and supplies default life-cycle methods for
 * shader families. Construction appends to the list and destruction removes from it, so
 * FlushAllShaders reaches the shaders that currently exist, in construction order. Create,
 * Validate, Invalidate and OnDestroy merely keep two state flags here.
 */
#include "engine/Render/TShader.h"

namespace Varen {

TDEFINE_CLASS_ABSTRACT(TShader, TObject);

TShader* TShaderList::ms_pRoot = TNULL;

void TShaderList::Append(TShader* a_pShader)
{
	a_pShader->m_pNextShader = TNULL;
	if (ms_pRoot == TNULL)
	{
		ms_pRoot = a_pShader;
		return;
	}
	TShader* pLast = ms_pRoot;
	while (pLast->m_pNextShader != TNULL)
		pLast = pLast->m_pNextShader;
	pLast->m_pNextShader = a_pShader;
}

void TShaderList::Remove(TShader* a_pShader)
{
	TShader* pPrevious = TNULL;
	for (TShader* pShader = ms_pRoot; pShader != TNULL && pShader != a_pShader; pShader = pShader->m_pNextShader)
		pPrevious = pShader;

	// No predecessor means that the shader is the root or the list is empty; the root test tells
	// these apart.
	if (pPrevious == TNULL)
	{
		TASSERT_SITE(ms_pRoot == a_pShader, "m_pRoot == pShader", "TASSERT");
		if (ms_pRoot == a_pShader)
			ms_pRoot = a_pShader->m_pNextShader;
	}
	else if (pPrevious->m_pNextShader == a_pShader)
	{
		// For an unlinked shader the loop runs to the end, leaving the last node as predecessor.
		// Its null link does not match, so the list stays unchanged.
		pPrevious->m_pNextShader = a_pShader->m_pNextShader;
	}
	else
	{
		TASSERT_MSG(TFALSE, "shader is not in the shader list");
	}
	a_pShader->m_pNextShader = TNULL;
}

void TShaderList::ForEach(t_ForEachCallback a_fnCallback)
{
	for (TShader* pShader = ms_pRoot; pShader != TNULL;)
	{
		// Read first: the callback may unlink the shader.
		TShader* pNext = pShader->m_pNextShader;
		a_fnCallback(pShader);
		pShader = pNext;
	}
}

TShader::TShader() : m_uiFlags(0), m_pNextShader(TNULL)
{
	TShaderList::Append(this);
}

TShader::~TShader()
{
	TShaderList::Remove(this);
}

void TShader::OnDestroy()
{
	m_uiFlags &= ~FLAGS_CREATED;
}

void TShader::Flush() {}

TBOOL TShader::Create()
{
	m_uiFlags |= FLAGS_CREATED;
	return TTRUE;
}

TBOOL TShader::Validate()
{
	m_uiFlags |= FLAGS_VALIDATED;
	return TTRUE;
}

void TShader::Invalidate()
{
	m_uiFlags &= ~FLAGS_VALIDATED;
}

TBOOL TShader::TryInvalidate()
{
	return TTRUE;
}

TBOOL TShader::TryValidate()
{
	return TTRUE;
}

void TShader::FlushAllShaders()
{
	TShaderList::ForEach([](TShader* a_pShader) { a_pShader->Flush(); });
}

} // namespace Varen
