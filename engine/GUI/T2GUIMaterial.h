#pragma once
// The material of 2D GUI drawing: one texture and its two address modes. The 2D GUI root
// creates and destroys them; after construction Create runs once, and OnDestroy then deletion
// dispose of one.

#include "engine/Core/TTypes.h"
#include "engine/Render/TMaterial.h"

namespace Varen {

class TTexture;

class T2GUIMaterial : public TMaterial
{
	TDECLARE_CLASS(T2GUIMaterial, TMaterial)

public:
	// Texture address modes, as the back ends read them.
	enum : TINT
	{
		WRAP = 1,
		CLAMP = 3,
	};

	// No texture, setting 1, wrap 1/1, flags 0; one texture stage.
	T2GUIMaterial();

	TTexture* GetTexture() const { return TMaterial::GetTexture(0); }
	void SetTexture(TTexture* a_pTexture) { TMaterial::SetTexture(0, a_pTexture); }

	// Horizontal and vertical address modes (WRAP or CLAMP); the XUI renderer also binds the
	// sampler of that number.
	TINT GetWrapU() const { return m_eWrapU; }
	TINT GetWrapV() const { return m_eWrapV; }
	void SetWrapU(TINT a_eWrap) { m_eWrapU = a_eWrap; }
	void SetWrapV(TINT a_eWrap) { m_eWrapV = a_eWrap; }

	// A setting the game's backgrounds set to 1; no renderer reads it.
	TINT GetSetting() const { return m_iSetting; }
	void SetSetting(TINT a_iSetting) { m_iSetting = a_iSetting; }

	// This material's own flags, apart from TMaterial's.
	TUINT32 GetGUIFlags() const { return m_uiGUIFlags; }
	using TMaterial::SetFlags;
	void SetFlags(TUINT32 a_uiFlags) { m_uiGUIFlags = a_uiFlags; }

private:
	TINT m_iSetting;
	TINT m_eWrapU;
	TINT m_eWrapV;
	TUINT32 m_uiGUIFlags;
};

} // namespace Varen
