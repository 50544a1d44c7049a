/*
 * Keeps a doubly linked list through the declarations' own links, with a tail pointer so that
 * AddDecl appends without a walk. AddDecl and RemoveDecl first ask Contains, so neither reads the
 * links of a declaration outside the list. The manager does not own what it lists, except the
 * "rigid" declaration its destructor deletes.
 */
#include "engine/Platform/DX11/TVertexDeclManager.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TMakeFour.h"
#include "engine/Platform/DX11/TVertexDecl.h"
#include "engine/Varen/T2String8.h"

namespace Varen {

TVertexDeclManager* TVertexDeclManager::s_pSingleton = TNULL;

TVertexDeclManager::TVertexDeclManager() : m_pHead(TNULL), m_pTail(TNULL)
{
	TASSERT_SITE(s_pSingleton == TNULL, "TNULL == s_pSingleton", "TASSERT");
	s_pSingleton = this;
	TAssetInit::SetHandlers(TMAKEFOUR("tvdc"), &TVertexDecl::InitHandler, &TVertexDecl::DeinitHandler);
}

TVertexDeclManager::~TVertexDeclManager()
{
	TAssetInit::SetHandlers(TMAKEFOUR("tvdc"), TNULL, TNULL);

	TVertexDecl* pRigid = FindDecl("rigid");
	if (pRigid != TNULL)
	{
		// Unlinked before the delete, since RemoveDecl reads and clears the declaration's links.
		RemoveDecl(pRigid);
		if (pRigid->m_pInputLayout.Get() != TNULL)
			pRigid->m_pInputLayout->Release();
		delete pRigid;
	}
	TASSERT_SITE(s_pSingleton != TNULL, "TNULL != s_pSingleton", "TASSERT");
	s_pSingleton = TNULL;
}

TVertexDecl* TVertexDeclManager::FindDecl(const TCHAR* a_szName) const
{
	for (TVertexDecl* pDecl = m_pHead; pDecl != TNULL; pDecl = pDecl->m_pNext)
	{
		if (T2String8::CompareNoCase(pDecl->GetName(), a_szName) == 0)
			return pDecl;
	}
	return TNULL;
}

TBOOL TVertexDeclManager::Contains(const TVertexDecl* a_pDecl) const
{
	for (const TVertexDecl* pDecl = m_pHead; pDecl != TNULL; pDecl = pDecl->m_pNext)
	{
		if (pDecl == a_pDecl)
			return TTRUE;
	}
	return TFALSE;
}

void TVertexDeclManager::AddDecl(TVertexDecl* a_pDecl)
{
	TASSERT_MSG(!Contains(a_pDecl), "declaration added twice");
	// The assertion alone may not stop execution. Appending the tail a second time would link it
	// to itself, and walks past it would never end.
	if (Contains(a_pDecl))
		return;
	a_pDecl->m_pNext = TNULL;
	a_pDecl->m_pPrev = m_pTail;
	if (m_pTail != TNULL)
		m_pTail->m_pNext = a_pDecl;
	else
		m_pHead = a_pDecl;
	m_pTail = a_pDecl;
}

void TVertexDeclManager::RemoveDecl(TVertexDecl* a_pDecl)
{
	// Links of a record that never joined may hold anything: membership decides.
	if (!Contains(a_pDecl))
		return;
	// A missing neighbour means that end of the list moves instead; removing the sole declaration
	// sets both m_pHead and m_pTail to null.
	if (a_pDecl->m_pPrev.Get() != TNULL)
		a_pDecl->m_pPrev->m_pNext = a_pDecl->m_pNext;
	else
		m_pHead = a_pDecl->m_pNext;
	if (a_pDecl->m_pNext.Get() != TNULL)
		a_pDecl->m_pNext->m_pPrev = a_pDecl->m_pPrev;
	else
		m_pTail = a_pDecl->m_pPrev;
	a_pDecl->m_pNext = TNULL;
	a_pDecl->m_pPrev = TNULL;
}

} // namespace Varen
