#pragma once
// Material descriptions carried by asset containers as "tmat" records: a name, texture
// entries and passes (each with a texture reference and UV animation settings). Init looks
// the textures up by name, registers the record as a named resource and adds it to the
// material manager unless a record of its name is there already. Models build their engine
// materials from records they find by name.
//
// Records are used in place; pointer fields are four bytes wide. Within a container's
// initialisation, a record whose arrays or names leave the container's sections, or that lies
// on another record, is reported and refused; its deinitialisation then touches nothing.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"

namespace Varen {

class TTexture;
class TVRB;

// A texture entry of a record, and a pass's texture reference: the texture is found by name
// at run time.
struct TTextureRef
{
	// For single references the game keeps: the named texture, or null (with a message
	// naming a_szOwner, and the miss reported in the requester's name) when it is missing.
	void Resolve(const TCHAR* a_szOwner, const TCHAR* a_szRequester = __builtin_FILE());

	TPtr32<TTexture> m_pTexture;
	TPtr32<const TCHAR> m_szName;
};

struct TMaterialPass
{
	TUINT32 m_uiReserved;
	// The first pass's sets the material's blend.
	TINT32 m_iBlendMode;
	TINT32 m_iMultiPassBlendType;
	TPtr32<TTextureRef> m_pTextureRef;
	TINT32 m_iValue;
	TINT32 m_iUVModeU;
	TINT32 m_iUVModeV;
	// Rates per second; offsets -1..1.
	TFLOAT m_fUVSpeedU;
	TFLOAT m_fUVOffsetU;
	TFLOAT m_fUVSpeedV;
	TFLOAT m_fUVOffsetV;
};

class TMaterialRecord
{
public:
	enum : TUINT32
	{
		FLAGS_INMATERIALMANAGER = 0x1,
	};

	// The "tmat" handler: resolves the textures, registers the resource and joins the manager
	// unless the name is managed already. Returns the managed record of the name (or what the
	// creation hook gives); null for a refused record. A missing texture is reported in the
	// requester's name: the handlers pass on the class that asked for the container.
	TMaterialRecord* Init(const TCHAR* a_szRequester = __builtin_FILE());
	// Calls the destruction hook, leaves the manager when this record joined it, clears every
	// texture pointer and releases the resource id; nothing for a record Init refused.
	void Deinit();
	// Texture entries and pass references get their textures by name (the invalid texture
	// when missing, reported in the requester's name; a missing pass texture also leaves a
	// message in the error table).
	void ResolveTextures(const TCHAR* a_szRequester = __builtin_FILE());
	// Entries and pass references holding a_pTexture hold null instead.
	void ForgetTexture(const TTexture* a_pTexture);
	void Reload(const TCHAR* a_szRequester = __builtin_FILE()) { ResolveTextures(a_szRequester); }
	// Resource callback: the container's "tmat" record, resolved, while it is loaded.
	static void* OnResourceReload(void* a_pUserData, TVRB* a_pVRB, TBOOL a_bLoaded);

	// Handlers of "tmat" records; the reduced list resolves against a managed record of the
	// same name when there is one.
	static void InitHandler(void* a_pRecord);
	static void DeinitHandler(void* a_pRecord);
	static void ReducedInitHandler(void* a_pRecord);

	// Out-of-range indexes are reported and read null or zero.
	TTexture* GetTexture(TUINT32 a_iId) const;
	const TMaterialPass* GetPass(TINT a_iPass) const;
	TTextureRef* GetPassTextureRef(TINT a_iPass) const;
	const TCHAR* GetPassTextureName(TINT a_iPass) const;
	TINT32 GetPassBlendMode(TINT a_iPass) const { return PassAt(a_iPass).m_iBlendMode; }
	TINT32 GetPassValue2(TINT a_iPass) const { return PassAt(a_iPass).m_iMultiPassBlendType; }
	TINT32 GetPassValue4(TINT a_iPass) const { return PassAt(a_iPass).m_iValue; }
	TINT32 GetPassUVModeU(TINT a_iPass) const { return PassAt(a_iPass).m_iUVModeU; }
	TINT32 GetPassUVModeV(TINT a_iPass) const { return PassAt(a_iPass).m_iUVModeV; }
	TFLOAT GetPassUVSpeedU(TINT a_iPass) const { return PassAt(a_iPass).m_fUVSpeedU; }
	TFLOAT GetPassUVOffsetU(TINT a_iPass) const { return PassAt(a_iPass).m_fUVOffsetU; }
	TFLOAT GetPassUVSpeedV(TINT a_iPass) const { return PassAt(a_iPass).m_fUVSpeedV; }
	TFLOAT GetPassUVOffsetV(TINT a_iPass) const { return PassAt(a_iPass).m_fUVOffsetV; }
	TINT GetNumTextures() const { return m_iNumTex; }
	TINT GetNumPasses() const { return m_iNumPasses; }
	TINT GetShaderIndex() const { return m_iShaderIndex; }
	const TCHAR* GetName() const { return m_szName; }
	TBOOL HasFlag(TUINT32 a_uiFlags) const { return (m_uiFlags & a_uiFlags) == a_uiFlags; }
	TMaterialRecord* GetNext() const { return m_pNext; }
	TMaterialRecord* GetPrev() const { return m_pPrev; }

	// The record as the container stores it.
	TINT32 m_iResourceId;
	TUINT32 m_uiReserved0;
	TUINT32 m_uiFlags;
	TPtr32<const TCHAR> m_szName;
	TINT32 m_iNumTex;
	TPtr32<TTextureRef> m_pTextures;
	// The world shader's order table the material draws through.
	TINT32 m_iShaderIndex;
	TUINT32 m_uiReserved1;
	TPtr32<TMaterialPass> m_pPasses;
	TINT32 m_iNumPasses;
	TUINT32 m_uiReserved2;
	TPtr32<TMaterialRecord> m_pNext;
	TPtr32<TMaterialRecord> m_pPrev;

private:
	// Every name and array the record reaches lies inside the initialising container.
	TBOOL IsSound() const;
	// What it writes and reads lies on no other record of the container (TAssetInit).
	TBOOL ClaimBytes() const;
	const TMaterialPass& PassAt(TINT a_iPass) const;
};

static_assert(sizeof(TTextureRef) == 8 && offsetof(TTextureRef, m_szName) == 4);
static_assert(sizeof(TMaterialPass) == 44 && offsetof(TMaterialPass, m_pTextureRef) == 12 &&
              offsetof(TMaterialPass, m_iValue) == 16 && offsetof(TMaterialPass, m_fUVOffsetV) == 40);
static_assert(sizeof(TMaterialRecord) == 52);
static_assert(offsetof(TMaterialRecord, m_uiFlags) == 8 && offsetof(TMaterialRecord, m_szName) == 12 &&
              offsetof(TMaterialRecord, m_iNumTex) == 16 && offsetof(TMaterialRecord, m_pTextures) == 20);
static_assert(offsetof(TMaterialRecord, m_iShaderIndex) == 24 && offsetof(TMaterialRecord, m_pPasses) == 32 &&
              offsetof(TMaterialRecord, m_iNumPasses) == 36);
static_assert(offsetof(TMaterialRecord, m_pNext) == 44 && offsetof(TMaterialRecord, m_pPrev) == 48);

} // namespace Varen
