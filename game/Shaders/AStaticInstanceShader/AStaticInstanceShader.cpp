/*
 * Stores the blend mode before the base material's Create runs, and switches the blended flag to
 * match it, whichever mode was set before.
 */
#include "game/Shaders/AStaticInstanceShader/AStaticInstanceShader.h"

TDEFINE_CLASS_ABSTRACT(AStaticInstanceShader, Varen::TShader);
TDEFINE_CLASS_ABSTRACT(AStaticInstanceMaterial, Varen::TMaterial);

TBOOL AStaticInstanceMaterial::Create(TINT a_eBlendMode)
{
	SetBlendMode(a_eBlendMode);
	return TMaterial::Create();
}

void AStaticInstanceMaterial::SetBlendMode(TINT32 a_eBlendMode)
{
	m_eBlendMode = a_eBlendMode;
	SetFlags(FLAGS_BLENDED, TFALSE);
	if (a_eBlendMode != 0) SetFlags(FLAGS_BLENDED, TTRUE);
}
