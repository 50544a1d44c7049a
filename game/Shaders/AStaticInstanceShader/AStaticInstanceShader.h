#pragma once
// The interface of a shader for static mesh instances, with its material. Material and mesh
// creation, flushing and drawing belong to a platform subclass, which this program does not
// have: nothing draws with it and the class registry creates none of its classes.

#include "engine/Core/TTypes.h"
#include "engine/Render/TMaterial.h"
#include "engine/Render/TShader.h"
#include "engine/Varen/TSingleton.h"

class AStaticInstanceMesh;
class AStaticInstanceMaterial;

class AStaticInstanceShader : public Varen::TShader, public Varen::TSingleton<AStaticInstanceShader>
{
	TDECLARE_CLASS(AStaticInstanceShader, Varen::TShader)

public:
	static constexpr const TCHAR* SHADER_PREFIX = "si_";

	AStaticInstanceShader() = default;
	~AStaticInstanceShader() override = default;

	const TCHAR* GetShaderPrefix() override { return SHADER_PREFIX; }
	virtual AStaticInstanceMaterial* CreateMaterial(const TCHAR* a_szName) = 0;
	virtual AStaticInstanceMesh* CreateMesh(const TCHAR* a_szName) = 0;
};

class AStaticInstanceMaterial : public Varen::TMaterial
{
	TDECLARE_CLASS(AStaticInstanceMaterial, Varen::TMaterial)

public:
	enum : TUINT32
	{
		FLAGS_BLENDED = 0x8,
	};

	AStaticInstanceMaterial() = default;

	using Varen::TMaterial::Create;
	// SetBlendMode, then created.
	virtual TBOOL Create(TINT a_eBlendMode);
	// A mode other than 0 sets FLAGS_BLENDED, mode 0 clears it.
	virtual void SetBlendMode(TINT32 a_eBlendMode);
	TINT32 GetBlendMode() const { return m_eBlendMode; }

private:
	TINT32 m_eBlendMode = 0;
};
