#pragma once
// A particle material: a 44-byte record of a particle library (tag "tpma") naming a texture,
// a blend mode, render flags, a sort key and a table of UV rectangles (sprite-sheet cells).
// It is used in place; its first word (the version in the file, then the id), its list links,
// the texture and the render material are written when it is added to the material manager.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"

namespace Varen {

class TSysMaterial;
class TTexture;
class TVRB;

// One sprite-sheet cell: the corners (uMin, vMin) and (uMax, vMax).
struct TParticleUVRect
{
	TFLOAT m_fUMin;
	TFLOAT m_fVMin;
	TFLOAT m_fUMax;
	TFLOAT m_fVMax;
};

static_assert(sizeof(TParticleUVRect) == 16);

class TParticleMaterial
{
public:
	static constexpr TUINT32 s_LatestVer = 0x10002;
	// Characters of a texture name looked up (the rest is cut).
	static constexpr TINT TEXTURE_NAME_SIZE = 128;

	enum : TINT32
	{
		BLENDMODE_NORMAL = 0,
		BLENDMODE_ADDITIVE = 1,
		BLENDMODE_2 = 2,
		NUM_BLENDMODES = 3,
	};

	// The record's flags; the render-material flag each sets is in TParticleMaterial.cpp.
	enum : TUINT16
	{
		FLAGS_ALPHATEXTURE = 0x1,
		FLAGS_NODEPTHTEST = 0x2,
		FLAGS_NOALPHAWRITE = 0x4,
		FLAGS_RENDER_40000000 = 0x8,
		FLAGS_RENDER_20000000 = 0x10,
	};

	// The material id after loading: 0.. in list order once renumbered; -1 for the manager's
	// built-in material.
	TINT GetID() const { return m_iID; }
	const TCHAR* GetName() const { return m_szName; }
	const TCHAR* GetTextureName() const { return m_szTextureName; }
	// The texture found at load (the invalid texture when none has the name); null before.
	TTexture* GetTexture() const { return m_pTexture; }
	// Null before load and for a blend mode outside 0..2 (such a material is not drawn).
	TSysMaterial* GetRenderMaterial() const { return m_pRenderMaterial; }
	TINT GetNumUVRects() const { return m_iNumUVRects; }
	TUINT16 GetFlags() const { return m_uiFlags; }
	TINT GetSortKey() const { return m_iSortKey; }
	TINT GetBlendMode() const { return m_iBlendMode; }
	TParticleMaterial* GetNext() const { return m_pNext; }
	TParticleMaterial* GetPrev() const { return m_pPrev; }

	// The rectangle of a_iID. An index outside the table is reported and answered with the
	// whole texture (0, 0, 1, 1), never a read outside the table.
	const TParticleUVRect* GetUVRect(TINT a_iID) const;

	// Whether the record, its names and its UV table lie inside a_pVRB (null: the container
	// being initialised) and the UV count is not negative. A record that fails is refused by
	// the manager.
	TBOOL IsSound(const TVRB* a_pVRB = TNULL) const;

	// Load step: checks the version, finds the texture and creates the render material
	// through the system shader. A blend mode outside 0..2 gets no render material (the
	// material is not drawn). False when no render material was made.
	TBOOL Create();
	// Forgets the texture and destroys the render material.
	void Release();

	// In the file the version (s_LatestVer); after load the id.
	union
	{
		TUINT32 m_uiVer;
		TINT32 m_iID;
	};
	TPtr32<TParticleMaterial> m_pNext;
	TPtr32<TParticleMaterial> m_pPrev;
	TPtr32<const TCHAR> m_szName;
	TPtr32<const TCHAR> m_szTextureName;
	TPtr32<TTexture> m_pTexture;
	TPtr32<TSysMaterial> m_pRenderMaterial;
	TINT16 m_iNumUVRects;
	TUINT16 m_uiFlags;
	TINT32 m_iSortKey;
	TPtr32<TParticleUVRect> m_pUVRects;
	TINT32 m_iBlendMode;
};

static_assert(sizeof(TParticleMaterial) == 44);
static_assert(offsetof(TParticleMaterial, m_szName) == 12 && offsetof(TParticleMaterial, m_pRenderMaterial) == 24);
static_assert(offsetof(TParticleMaterial, m_iNumUVRects) == 28 && offsetof(TParticleMaterial, m_iSortKey) == 32);
static_assert(offsetof(TParticleMaterial, m_pUVRects) == 36 && offsetof(TParticleMaterial, m_iBlendMode) == 40);

} // namespace Varen
