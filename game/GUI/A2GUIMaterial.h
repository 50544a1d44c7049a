#pragma once
// A material class of the game's 2D GUI back end: one texture and a blend setting. It exists to
// be created by name through the class registry; the back end's own materials are
// T2GUIMaterial objects (A2GUIRenderer::CreateMaterial).

#include "engine/Core/TTypes.h"
#include "engine/Render/TMaterial.h"

namespace Varen {
class TTexture;
}

class A2GUIMaterial : public Varen::TMaterial
{
	TDECLARE_CLASS(A2GUIMaterial, Varen::TMaterial)

public:
	// No texture, blend setting 1, one texture stage.
	A2GUIMaterial();
	~A2GUIMaterial() override;

	Varen::TTexture* GetMaterialTexture() const { return m_pTexture; }
	TINT GetBlendSetting() const { return m_iBlendSetting; }

private:
	Varen::TTexture* m_pTexture;
	TINT m_iBlendSetting;
};
