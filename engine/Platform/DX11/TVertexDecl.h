#pragma once
// A named vertex declaration (an input layout). The record layout is that of "tvdc" records
// in asset containers, which this renderer does not accept: their initialisation only
// reports. Declarations the renderer makes itself are kept by TVertexDeclManager.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "platform/d3d11/D3D11.h"

namespace Varen {

class TVertexDecl
{
public:
	// The "tvdc" asset handlers.
	static void InitHandler(void* a_pRecord);
	static void DeinitHandler(void* a_pRecord);

	void Init();
	// Releases the layout and leaves the manager; a declaration the manager does not hold
	// was never set up and is left alone.
	void Deinit();

	const TCHAR* GetName() const { return m_szName; }
	D3D11::ID3D11InputLayout* GetInputLayout() const { return m_pInputLayout; }

	TPtr32<const TCHAR> m_szName;
	TUINT32 m_uiReserved;
	TPtr32<D3D11::ID3D11InputLayout> m_pInputLayout;
	TPtr32<TVertexDecl> m_pNext;
	TPtr32<TVertexDecl> m_pPrev;
};

static_assert(sizeof(TVertexDecl) == 20);
static_assert(offsetof(TVertexDecl, m_pInputLayout) == 8 && offsetof(TVertexDecl, m_pNext) == 12 &&
              offsetof(TVertexDecl, m_pPrev) == 16);

} // namespace Varen
