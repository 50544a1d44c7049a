/*
 * Registers the class and sets up its single, still empty texture stage.
 */
#include "game/GUI/A2GUIMaterial.h"

TDEFINE_CLASS(A2GUIMaterial, Varen::TMaterial);

A2GUIMaterial::A2GUIMaterial() : m_pTexture(TNULL), m_iBlendSetting(1)
{
	SetTextureNum(1);
}

A2GUIMaterial::~A2GUIMaterial() = default;
