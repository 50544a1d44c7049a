#pragma once
// Base of the materials of every shader family: owning shader, registration with an order
// table, up to MAXTEXTURES texture stages, a short name, flags and the game's user data.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TObject.h"

namespace Varen {

class TMesh;
class TRegMaterial;
class TRenderPacket;
class TShader;
class TTexture;

class TMaterial : public TObject
{
	TDECLARE_CLASS(TMaterial, TObject)

public:
	static constexpr TINT MAXTEXTURES = 6;
	static constexpr TINT NAMESIZE = 32;

	enum : TUINT32
	{
		// Bits 0 to 2 are one field: setting any of them replaces the whole field.
		FLAGS_FIELD_MASK = 0x00000007,
		FLAGS_FLAG2 = 0x00000002,
		FLAGS_CREATED = 0x00000010,
		// Read by the system shader.
		FLAGS_NO_DEPTH_TEST = 0x08000000,
		FLAGS_NO_ALPHA_WRITE = 0x10000000,
		FLAGS_ALPHA_TEXTURE = 0x80000000,
	};

	TMaterial();
	// Clears the texture stages; a material still registered is deregistered.
	~TMaterial() override;

	TMaterial(const TMaterial&) = delete;
	TMaterial& operator=(const TMaterial&) = delete;

	// Clears created and the user data.
	virtual void OnDestroy();
	// A family's creation ends by calling this.
	virtual TBOOL Create();
	// Set up and restore the surface around the material's packets at a flush.
	virtual void PreRender();
	virtual void PostRender();

	// OnDestroy, then delete.
	void DestroyMaterial();

	// Set once: a second shader is reported and refused.
	void SetShader(TShader* a_pShader);
	TShader* GetShader() const { return m_pShader; }

	// A stage outside 0..MAXTEXTURES-1 is reported; the read gives null, the write is dropped.
	TTexture* GetTexture(TINT a_iStage) const;
	void SetTexture(TINT a_iStage, TTexture* a_pTexture);
	TINT GetTextureNum() const { return m_iNumTextures; }
	TINT GetNumTextures() const { return m_iNumTextures; }
	// A count above MAXTEXTURES is reported and clamped.
	void SetTextureNum(TINT a_iNumTextures);

	// Keeps at most NAMESIZE - 1 characters; null empties the name.
	void SetName(const TCHAR* a_szName);
	const TCHAR* GetName() const { return m_szName; }

	void SetFlags(TUINT32 a_uiFlags, TBOOL a_bSet);
	TUINT32 GetFlags() const { return m_uiFlags; }
	TBOOL IsCreated() const { return (m_uiFlags & FLAGS_CREATED) != 0; }
	TBOOL HasFlag2() const { return (m_uiFlags & FLAGS_FLAG2) != 0; }

	TRegMaterial* GetRegMaterial() const { return m_pRegMaterial; }
	void SetRegMaterial(TRegMaterial* a_pRegMaterial) { m_pRegMaterial = a_pRegMaterial; }
	// A packet for a_pMesh in this material's order table, null when the material is not
	// registered or the packet pool is full: the caller then skips the draw.
	TRenderPacket* AddRenderPacket(TMesh* a_pMesh);

	void SetUserData(void* a_pUserData) { m_pUserData = a_pUserData; }
	void* GetUserData() const { return m_pUserData; }

private:
	TUINT32 m_uiFlags;
	TShader* m_pShader;
	TRegMaterial* m_pRegMaterial;
	TINT32 m_iNumTextures;
	TTexture* m_apTextures[MAXTEXTURES];
	TCHAR m_szName[NAMESIZE];
	void* m_pUserData;
};

} // namespace Varen
