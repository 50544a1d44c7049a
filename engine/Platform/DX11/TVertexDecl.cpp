#include "engine/Platform/DX11/TVertexDecl.h"

#include "engine/Core/TDebug.h"
#include "engine/Platform/DX11/TVertexDeclManager.h"

namespace Varen {

void TVertexDecl::InitHandler(void* a_pRecord)
{
	static_cast<TVertexDecl*>(a_pRecord)->Init();
}

void TVertexDecl::DeinitHandler(void* a_pRecord)
{
	static_cast<TVertexDecl*>(a_pRecord)->Deinit();
}

void TVertexDecl::Init()
{
	TASSERT_SITE(TFALSE, "TFALSE", "TASSERT");
}

void TVertexDecl::Deinit()
{
	TVertexDeclManager* pManager = TVertexDeclManager::GetSingleton();
	// Only a declaration the manager holds has run-time fields this program filled in.
	if (pManager == TNULL || !pManager->Contains(this))
		return;

	if (m_pInputLayout.Get() != TNULL)
		m_pInputLayout->Release();
	m_pInputLayout = TNULL;
	pManager->RemoveDecl(this);
}

} // namespace Varen
