/*
 * Composes, inverts and applies 2D placements whose 2x2 part is stored in 8.8 fixed point.
 * ApplyRows maps a vector through the rows and ComposeRows builds a product by mapping one
 * operand's rows through the other; the rest is mostly built on these two. The member Multiply and
 * PreMultiply touch only the rows, while the static Multiply also carries the position.
 */
#include "engine/GUI/T2GUITransform.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMatrix44.h"

namespace Varen {

namespace {

// The 2x2 part applied to a vector: v.x * row 0 + v.y * row 1, in floats.
void ApplyRows(const T2GUIFixedVector2 (&a_rRot)[2], TFLOAT a_fX, TFLOAT a_fY, TFLOAT& a_rfOutX, TFLOAT& a_rfOutY)
{
	a_rfOutX = a_fX * a_rRot[0].GetX() + a_fY * a_rRot[1].GetX();
	a_rfOutY = a_fX * a_rRot[0].GetY() + a_fY * a_rRot[1].GetY();
}

// a_rOut's part = a_rA's part after a_rB's: each new row is a_rA's part applied to a_rB's row.
void ComposeRows(T2GUIFixedVector2 (&a_rOut)[2], const T2GUIFixedVector2 (&a_rA)[2], const T2GUIFixedVector2 (&a_rB)[2])
{
	// Collected here first because a_rOut may be a_rA or a_rB, as in the member Multiply and
	// PreMultiply.
	TFLOAT afResult[2][2];
	for (TINT i = 0; i < 2; i++)
		ApplyRows(a_rA, a_rB[i].GetX(), a_rB[i].GetY(), afResult[i][0], afResult[i][1]);
	for (TINT i = 0; i < 2; i++) {
		a_rOut[i].SetX(afResult[i][0]);
		a_rOut[i].SetY(afResult[i][1]);
	}
}

} // namespace

TINT16 T2GUIFixedVector2::ToFixed(TFLOAT a_fValue)
{
	// Formed in single precision, as the stored numbers are.
	TFLOAT fScaled = a_fValue * TFLOAT(ONE);
	// Written as a negated range test so that NaN, which fails every comparison, also returns 0
	// before the integer cast, which would be undefined for it.
	if (!(fScaled >= -2147483648.0f && fScaled < 2147483648.0f)) return 0;
	// The narrowing wraps: 300.0 scales to 76800, whose low 16 bits are 11264, which reads back as
	// 44.0.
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

void T2GUITransform::Transform(const TVector2& a_rvPoint, TVector2& a_rvOut) const
{
	TFLOAT fX;
	TFLOAT fY;
	ApplyRows(m_Rot, a_rvPoint.x, a_rvPoint.y, fX, fY);
	a_rvOut.x = fX + m_Pos.x;
	a_rvOut.y = fY + m_Pos.y;
}

void T2GUITransform::Rotate(TFLOAT a_fAngle)
{
	const TFLOAT fSin = std::sin(a_fAngle);
	const TFLOAT fCos = std::cos(a_fAngle);
	// All four values are read before any is written, since each new row mixes both old ones. A
	// quarter turn of the identity gives rows (0, 1) and (-1, 0).
	const TFLOAT fX0 = m_Rot[0].GetX();
	const TFLOAT fY0 = m_Rot[0].GetY();
	const TFLOAT fX1 = m_Rot[1].GetX();
	const TFLOAT fY1 = m_Rot[1].GetY();
	m_Rot[0].SetX(fCos * fX0 + fSin * fX1);
	m_Rot[0].SetY(fCos * fY0 + fSin * fY1);
	m_Rot[1].SetX(-fSin * fX0 + fCos * fX1);
	m_Rot[1].SetY(-fSin * fY0 + fCos * fY1);
}

void T2GUITransform::Scale(TFLOAT a_fScaleX, TFLOAT a_fScaleY)
{
	// The factors pass through ToFixed as well: 0.1 becomes 25/256, about 0.0977.
	Multiply(T2GUITransform(a_fScaleX, a_fScaleY));
}

void T2GUITransform::Multiply(const T2GUITransform& a_rOther)
{
	ComposeRows(m_Rot, m_Rot, a_rOther.m_Rot);
}

void T2GUITransform::PreMultiply(const T2GUITransform& a_rOther)
{
	ComposeRows(m_Rot, a_rOther.m_Rot, m_Rot);
}

TBOOL T2GUITransform::GetInverse(T2GUITransform& a_rOut) const
{
	const TFLOAT fX0 = m_Rot[0].GetX();
	const TFLOAT fY0 = m_Rot[0].GetY();
	const TFLOAT fX1 = m_Rot[1].GetX();
	const TFLOAT fY1 = m_Rot[1].GetY();
	const TFLOAT fDeterminant = fX0 * fY1 - fX1 * fY0;
	TASSERT_SITE(fDeterminant != 0.0f,
	             "m_Rot[ 0 ].GetX() * m_Rot[ 1 ].GetY() - m_Rot[ 1 ].GetX() * m_Rot[ 0 ].GetY() != 0.0f", "TASSERT");
	if (fDeterminant == 0.0f) {
		a_rOut.SetIdentity();
		return TFALSE;
	}
	const TFLOAT fInverse = 1.0f / fDeterminant;
	// Copied because a_rOut may be this transform.
	const TVector2 vPos = m_Pos;
	a_rOut.m_Rot[0].SetX(fY1 * fInverse);
	a_rOut.m_Rot[0].SetY(-fY0 * fInverse);
	a_rOut.m_Rot[1].SetX(-fX1 * fInverse);
	a_rOut.m_Rot[1].SetY(fX0 * fInverse);
	TFLOAT fX;
	TFLOAT fY;
	// Uses the rows as stored, after truncation, so position and rows agree. Scale 2 at (10, 4)
	// inverts to scale 0.5 at (-5, -2).
	ApplyRows(a_rOut.m_Rot, vPos.x, vPos.y, fX, fY);
	a_rOut.m_Pos.x = -fX;
	a_rOut.m_Pos.y = -fY;
	return TTRUE;
}

void T2GUITransform::GetMatrix(TMatrix44& a_rOut) const
{
	a_rOut.Set(m_Rot[0].GetX(), m_Rot[0].GetY(), 0.0f, 0.0f, m_Rot[1].GetX(), m_Rot[1].GetY(), 0.0f, 0.0f, 0.0f, 0.0f,
	           1.0f, 0.0f, m_Pos.x, m_Pos.y, 0.0f, 1.0f);
}

void T2GUITransform::Multiply(T2GUITransform& a_rOut, const T2GUITransform& a_rA, const T2GUITransform& a_rB)
{
	TVector2 vPos;
	// Taken before the rows are written, as a_rOut may be a_rA.
	a_rA.Transform(a_rB.m_Pos, vPos);
	ComposeRows(a_rOut.m_Rot, a_rA.m_Rot, a_rB.m_Rot);
	a_rOut.m_Pos = vPos;
}

} // namespace Varen
