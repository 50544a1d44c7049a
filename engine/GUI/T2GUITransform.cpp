#include "engine/GUI/T2GUITransform.h"

namespace Varen {

TINT16 T2GUIFixedVector2::ToFixed(TFLOAT a_fValue)
{
	// Formed in single precision, as the stored numbers are.
	TFLOAT fScaled = a_fValue * TFLOAT(ONE);
	if (!(fScaled >= -2147483648.0f && fScaled < 2147483648.0f)) return 0;
	return TINT16(TUINT16(TUINT32(TINT32(fScaled))));
}

T2GUITransform::T2GUITransform(TFLOAT a_fScaleX, TFLOAT a_fScaleY) : m_Pos(0.0f, 0.0f)
{
	m_Rot[0] = T2GUIFixedVector2(T2GUIFixedVector2::ToFixed(a_fScaleX), 0);
	m_Rot[1] = T2GUIFixedVector2(0, T2GUIFixedVector2::ToFixed(a_fScaleY));
}

void T2GUITransform::SetIdentity()
{
	m_Rot[0] = T2GUIFixedVector2(T2GUIFixedVector2::ONE, 0);
	m_Rot[1] = T2GUIFixedVector2(0, T2GUIFixedVector2::ONE);
	m_Pos.x = 0.0f;
	m_Pos.y = 0.0f;
}

} // namespace Varen
