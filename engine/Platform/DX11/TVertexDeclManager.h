#pragma once
// The renderer's named vertex declarations, in the order they were added. Installs the
// "tvdc" asset handlers while it exists.

#include "engine/Core/TTypes.h"

namespace Varen {

class TVertexDecl;

class TVertexDeclManager
{
public:
	TVertexDeclManager();
	// Frees the declaration named "rigid" when there is one.
	~TVertexDeclManager();

	TVertexDeclManager(const TVertexDeclManager&) = delete;
	TVertexDeclManager& operator=(const TVertexDeclManager&) = delete;

	static TVertexDeclManager* GetSingleton() { return s_pSingleton; }

	// The first declaration of the name, ignoring case; null when none.
	TVertexDecl* FindDecl(const TCHAR* a_szName) const;
	// Appends; the declaration must not be in the list.
	void AddDecl(TVertexDecl* a_pDecl);
	// A declaration that is not in the list is left alone.
	void RemoveDecl(TVertexDecl* a_pDecl);
	TBOOL Contains(const TVertexDecl* a_pDecl) const;
	TVertexDecl* GetFirstDecl() const { return m_pHead; }

private:
	static TVertexDeclManager* s_pSingleton;

	TVertexDecl* m_pHead;
	TVertexDecl* m_pTail;
};

} // namespace Varen
