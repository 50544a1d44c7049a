/*
 * Prepares effect records that lie inside a loaded container and lets records of the same name
 * share programs and constant tables. Init borrows both from a registered record or creates them,
 * then registers its own; Deinit unregisters and destroys the tables once no record of that name
 * is left.
 */
#include "engine/Platform/DX11/TFXEffect.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Platform/DX11/TFXConstantTable.h"
#include "engine/Platform/DX11/TFXManager.h"
#include "engine/Platform/DX11/TRenderDX11.h"

namespace Varen {

void TFXEffect::InitHandler(void* a_pRecord)
{
	static_cast<TFXEffect*>(a_pRecord)->Init();
}

void TFXEffect::DeinitHandler(void* a_pRecord)
{
	static_cast<TFXEffect*>(a_pRecord)->Deinit();
}

void TFXEffect::Init()
{
	TFXManager* pManager = TFXManager::GetSingleton();
	// The order matters: the name fields are read only after the record itself is known to lie
	// inside the container.
	const TBOOL bSound = TVRBSpan::IsInside(this, sizeof(TFXEffect)) && TVRBSpan::IsString(m_szName) &&
	                     TVRBSpan::IsString(m_szSource);
	TASSERT_MSG(bSound, "effect record outside its container");
	if (!bSound || pManager == TNULL)
		return;

	TFXEffect* pShared = pManager->FindEffect(m_szName);
	if (pShared != TNULL)
	{
		for (TINT i = 0; i < 2; i++)
		{
			m_apPrograms[i] = pShared->m_apPrograms[i].Get();
			m_apConstantTables[i] = pShared->m_apConstantTables[i].Get();
		}
	}
	else
	{
		TRenderDX11* pRender = TRenderDX11::GetSingleton();
		for (TINT i = 0; i < 2; i++)
		{
			void* pProgram = TNULL;
			if (pRender != TNULL)
				pRender->CreateEffect(m_szSource, &pProgram);
			m_apPrograms[i] = pProgram;
			m_apConstantTables[i] = TFXConstantTable::Create(pProgram);
		}
	}
	// Registered last, so the lookup above cannot return this record itself.
	pManager->AddEffect(this);
}

void TFXEffect::Deinit()
{
	TFXManager* pManager = TFXManager::GetSingleton();
	if (pManager == TNULL || !pManager->Contains(this))
		return;

	// Removed before the lookup, so a match can only be another record: of two sharing a name, the
	// first Deinit keeps the tables and the second destroys them.
	pManager->RemoveEffect(this);
	// The programs and tables stay with a record of the same name that still uses them.
	if (pManager->FindEffect(m_szName) != TNULL)
		return;

	TASSERT_SITE(TFALSE, "TFALSE", "TASSERT");
	for (TINT i = 0; i < 2; i++)
	{
		TFXConstantTable::Destroy(m_apConstantTables[i]);
		m_apConstantTables[i] = TNULL;
	}
}

} // namespace Varen
