/*
 * Sets up a new material with one texture stage and default settings.
 */
#include "engine/GUI/T2GUIMaterial.h"

namespace Varen {

TDEFINE_CLASS(T2GUIMaterial, TMaterial);

T2GUIMaterial::T2GUIMaterial() : m_iSetting(1), m_eWrapU(WRAP), m_eWrapV(WRAP), m_uiGUIFlags(0)
{
	SetTextureNum(1);
}

} // namespace Varen
