#pragma once
// Base of the meshes of every shader family: material, owning shader (which draws the
// mesh's packets) and created / validated flags.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TObject.h"

namespace Varen {

class TMaterial;
class TShader;

class TMesh : public TObject
{
	TDECLARE_CLASS(TMesh, TObject)

public:
	enum : TUINT32
	{
		FLAGS_CREATED = 0x1,
		FLAGS_VALIDATED = 0x2,
		FLAGS_FLAG4 = 0x4,
	};

	TMesh();
	~TMesh() override = default;

	TMesh(const TMesh&) = delete;
	TMesh& operator=(const TMesh&) = delete;

	virtual TBOOL Validate();
	virtual void Invalidate();
	// A family's creation ends by calling this.
	virtual TBOOL Create();
	// Families queue a packet through their material here.
	virtual TBOOL Render();
	virtual void OnDestroy();

	// Invalidate, OnDestroy, then delete.
	void DestroyResource();

	TMaterial* GetMaterial() const { return m_pMaterial; }
	void SetMaterial(TMaterial* a_pMaterial) { m_pMaterial = a_pMaterial; }
	// Set once: a second shader is reported and refused.
	void SetOwnerShader(TShader* a_pShader);
	TShader* GetOwnerShader() const { return m_pOwnerShader; }

	TUINT32 GetFlags() const { return m_uiFlags; }
	TBOOL IsCreated() const { return (m_uiFlags & FLAGS_CREATED) != 0; }
	TBOOL IsValidated() const { return (m_uiFlags & FLAGS_VALIDATED) != 0; }
	TBOOL HasFlag4() const { return (m_uiFlags & FLAGS_FLAG4) != 0; }

protected:
	void SetFlagBits(TUINT32 a_uiFlags, TBOOL a_bSet);

private:
	TMaterial* m_pMaterial;
	TShader* m_pOwnerShader;
	TUINT32 m_uiFlags;
};

} // namespace Varen
