#pragma once
// Keeps the textures that have a view in a list, newest first, and finds them by name. It
// owns two textures of its own: "invalid", a noisy checker that lookups of a missing name
// return (and the last node of the list), and "white", reached only through
// GetWhiteTexture. While it lives it handles the "ttex" records of asset containers.

#include "engine/Core/TTypes.h"

namespace Varen {

class TTexture;
struct TTextureInfo;

class TTextureManager
{
public:
	enum : TUINT32
	{
		WHITE_SIZE = 8,
		INVALID_SIZE = 128,
	};

	// Needs the Direct3D 11 renderer with its device.
	TTextureManager();
	~TTextureManager();

	TTextureManager(const TTextureManager&) = delete;
	TTextureManager& operator=(const TTextureManager&) = delete;

	static TTextureManager* GetSingleton() { return s_pSingleton; }

	// The first texture of the exact (lower-case) name, else the invalid texture, and the miss
	// is reported in the requester's name (TMissingAssets; null: the caller's probe, silent).
	TTexture* FindTexture(const TCHAR* a_szName, const TCHAR* a_szRequester = __builtin_FILE()) const;
	// Pushes in front; the texture must not be in the list.
	void AddTexture(TTexture* a_pTexture);
	// Unlinks the texture and clears its links; a texture not in the list is left alone.
	void RemoveTexture(TTexture* a_pTexture);
	// Walks the list: safe for a record whose links were never set.
	TBOOL Contains(const TTexture* a_pTexture) const;

	// A texture named "runtime" with a copy of the description and no embedded image, in the
	// list. The caller sets and releases its view.
	TTexture* CreateRuntimeTexture(const TTextureInfo& a_rInfo);
	// Leaves the list, releases the resource id and frees the texture (not its view).
	void DestroyRuntimeTexture(TTexture* a_pTexture);

	TTexture* GetHead() const { return m_pHead; }
	TTexture* GetInvalidTexture() const { return m_pInvalidTexture; }
	TTexture* GetWhiteTexture() const { return m_pWhiteTexture; }

private:
	// A runtime texture of the pixels (R8G8B8A8, one level), out of the list.
	TTexture* CreateOwnTexture(const TCHAR* a_szName, TUINT32 a_uiSize, const TUINT8* a_pPixels);
	void DestroyOwnTexture(TTexture* a_pTexture);

	TTexture* m_pHead;
	TTexture* m_pInvalidTexture;
	TTexture* m_pWhiteTexture;

	static inline TTextureManager* s_pSingleton = TNULL;
};

} // namespace Varen
