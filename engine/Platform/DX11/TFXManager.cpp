/*
 * Keeps a doubly linked list that runs through the effect records themselves, so joining and
 * leaving allocate nothing. The constructor publishes the singleton and then the asset handlers,
 * and the destructor withdraws both. AddEffect and RemoveEffect first ask Contains, which compares
 * addresses, while FindEffect compares names.
 */
#include "engine/Platform/DX11/TFXManager.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TMakeFour.h"
#include "engine/Platform/DX11/TFXEffect.h"
#include "engine/Varen/T2String8.h"

namespace Varen {

TFXManager* TFXManager::s_pSingleton = TNULL;

TFXManager::TFXManager() : m_pHead(TNULL)
{
	TASSERT_SITE(s_pSingleton == TNULL, "TNULL == s_pSingleton", "TASSERT");
	s_pSingleton = this;
	TAssetInit::SetHandlers(TMAKEFOUR("tfxl"), &TFXEffect::InitHandler, &TFXEffect::DeinitHandler);
}

TFXManager::~TFXManager()
{
	TAssetInit::SetHandlers(TMAKEFOUR("tfxl"), TNULL, TNULL);
	TASSERT_SITE(s_pSingleton != TNULL, "TNULL != s_pSingleton", "TASSERT");
	s_pSingleton = TNULL;
}

TFXEffect* TFXManager::FindEffect(const TCHAR* a_szName) const
{
	TASSERT_SITE(T2String8::IsLowerCase(a_szName), "T2String8::IsLowerCase( a_szName )", "TASSERT");
	for (TFXEffect* pEffect = m_pHead; pEffect != TNULL; pEffect = pEffect->m_pNext)
	{
		// New records go in at the head, so of two with the same name the later one is found.
		if (T2String8::CompareNoCase(pEffect->GetName(), a_szName) == 0)
			return pEffect;
	}
	return TNULL;
}

TBOOL TFXManager::Contains(const TFXEffect* a_pEffect) const
{
	for (const TFXEffect* pEffect = m_pHead; pEffect != TNULL; pEffect = pEffect->m_pNext)
	{
		if (pEffect == a_pEffect)
			return TTRUE;
	}
	return TFALSE;
}

void TFXManager::AddEffect(TFXEffect* a_pEffect)
{
	TASSERT_MSG(!Contains(a_pEffect), "effect added twice");
	// Linking a record twice would break the chain: re-adding the head would make it its own
	// successor, and every walk would loop.
	if (Contains(a_pEffect))
		return;
	a_pEffect->m_pPrev = TNULL;
	a_pEffect->m_pNext = m_pHead;
	if (m_pHead != TNULL)
		m_pHead->m_pPrev = a_pEffect;
	m_pHead = a_pEffect;
}

void TFXManager::RemoveEffect(TFXEffect* a_pEffect)
{
	// Links of a record that never joined may hold anything: membership decides.
	if (!Contains(a_pEffect))
		return;
	// No predecessor means the record is the head. Removing A from A-B-C makes B the head and
	// clears B's m_pPrev.
	if (a_pEffect->m_pPrev.Get() != TNULL)
		a_pEffect->m_pPrev->m_pNext = a_pEffect->m_pNext;
	else
		m_pHead = a_pEffect->m_pNext;
	if (a_pEffect->m_pNext.Get() != TNULL)
		a_pEffect->m_pNext->m_pPrev = a_pEffect->m_pPrev;
	a_pEffect->m_pNext = TNULL;
	a_pEffect->m_pPrev = TNULL;
}

TUINT32 TFXManager::GetConstant(const TCHAR*) const
{
	TASSERT_SITE(TFALSE, "TFALSE", "TASSERT");
	return 0;
}

} // namespace Varen
