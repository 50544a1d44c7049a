#pragma once
// Sounds of texture swaps: when a painted texture-swap instance takes a new texture, each entry
// of "SoundTextureSwap.vrb" naming that texture plays its event at the hero. The table is read
// once at start-up and checked whole; its groups are queued with every level's loading groups
// and its texture names are turned into textures once the level's assets are in.

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Varen/TSingleton.h"

namespace Varen {
class TTexture;
class TVector4;
class TVRB;
} // namespace Varen

class ASoundTextureSwapManager : public Varen::TSingleton<ASoundTextureSwapManager>
{
public:
	static constexpr const TCHAR* DATA_PATH = "Data/Sound/TextureSwapSoundData/SoundTextureSwap.vrb";
	static constexpr const TCHAR* SYMBOL = "SoundTextureSwapMap";

	struct Entry
	{
		TUINT32 m_uiTexture; // not read: the textures are kept beside the table
		TINT16 m_iGroup;     // string indices
		TINT16 m_iEvent;
		TINT16 m_iTexture;
		TINT16 m_iReserved10;
	};
	static_assert(sizeof(Entry) == 12);

	struct Header
	{
		Varen::TPtr32<Entry> m_pEntries;
		Varen::TPtr32<Varen::TPtr32<const TCHAR>> m_pStrings;
		Varen::TPtr32<TUINT16> m_pGroups;
		TINT16 m_iNumEntries;
		TINT16 m_iReserved14;
		TINT16 m_iNumGroups;
		TINT16 m_iReserved18;
	};
	static_assert(sizeof(Header) == 20);

	// A texture by name, a miss reported in the requester's name; the texture manager's lookup
	// by default.
	using t_FindTexture = Varen::TTexture* (*)(const TCHAR* a_szName, const TCHAR* a_szRequester);

	explicit ASoundTextureSwapManager(const TCHAR* a_szPath = DATA_PATH);
	~ASoundTextureSwapManager();

	ASoundTextureSwapManager(const ASoundTextureSwapManager&) = delete;
	ASoundTextureSwapManager& operator=(const ASoundTextureSwapManager&) = delete;

	TBOOL IsLoaded() const { return m_pHeader != TNULL; }
	// Each group of the table to the sound loader, in order.
	void QueueSoundGroups() const;
	// Every entry's texture by its name, looked up for the class that asked.
	void ResolveTextures(t_FindTexture a_fnFind = &FindManagedTexture, const TCHAR* a_szRequester = __builtin_FILE());
	// Every entry of the texture, in table order, plays its event at the position.
	void OnTextureSwapped(const Varen::TTexture* a_pTexture, const Varen::TVector4& a_rvPosition) const;

	static Varen::TTexture* FindManagedTexture(const TCHAR* a_szName, const TCHAR* a_szRequester);

private:
	// The string at a checked index.
	const TCHAR* GetString(TINT a_iIndex) const { return m_pHeader->m_pStrings.Get()[a_iIndex].Get(); }
	// Null when every string index of the table names a string inside the file.
	const TCHAR* CheckStrings(const Header& a_rHeader) const;
	void PlayEntry(const Entry& a_rEntry, const Varen::TVector4& a_rvPosition) const;

	Varen::TVRB* m_pVRB = TNULL;
	const Header* m_pHeader = TNULL;
	Varen::TTexture** m_ppTextures = TNULL;
};
