/*
 * Holds the set-up of one constraint between two bodies and edits it through static functions that
 * skip a null constraint. A set-up function fills the type, vectors and values, and the constraint
 * list later turns these into a kit constraint when it adds the container to its world. The
 * geometry can therefore change only while the constraint is out of its world. The breakable and
 * malleable options live in one owned block, and choosing either kind replaces it.
 */
#include "engine/Physics/TPhysicsConstraintContainer.h"

#include "engine/Core/TDebug.h"
#include "platform/physics/KitConstraint.h"

namespace Varen {

namespace {

// Starts with every option at zero, so neither body is retuned or blended after a break until
// SetBreakableBodyParams asks for it.
TPhysicsConstraintContainer::Options* NewOptions()
{
	TPhysicsConstraintContainer::Options* pOptions = new TPhysicsConstraintContainer::Options();
	*pOptions = {};
	return pOptions;
}

} // namespace

// The type starts as TYPE_NONE, which AddConstraintToWorld refuses, so a set-up function has to
// run before the constraint can enter its world.
TPhysicsConstraintContainer::TPhysicsConstraintContainer(TPhysicsObjectContainer* a_pFirst,
                                                         TPhysicsObjectContainer* a_pSecond, TINT a_iWorld,
                                                         TBOOL a_bWantRuntime, TUINT32 a_uiSerial)
    : m_eType(TYPE_NONE), m_uiFlags(0), m_iWorld(a_iWorld), m_bInWorld(TFALSE), m_bWantRuntime(a_bWantRuntime),
      m_bBreakReported(TFALSE), m_pFirstBody(a_pFirst), m_pSecondBody(a_pSecond), m_pKitConstraint(TNULL),
      m_avVectors{TVector4(0, 0, 0, 1), TVector4(0, 0, 0, 1), TVector4(0, 0, 0, 1), TVector4(0, 0, 0, 1)},
      m_afValues{0, 0, 0, 0}, m_pOptions(TNULL), m_uiSerial(a_uiSerial)
{}

TPhysicsConstraintContainer::~TPhysicsConstraintContainer()
{
	// The destructor does not release the kit constraint itself; DestroyConstraint takes the
	// constraint out of its world before deleting it.
	TASSERT(m_pKitConstraint == TNULL);
	delete m_pOptions;
}

void TPhysicsConstraintContainer::SetupStiffSpring(TPhysicsConstraintContainer* a_pConstraint, const TVector4& a_rvA,
                                                   const TVector4& a_rvB)
{
	if (a_pConstraint == TNULL || a_pConstraint->m_bInWorld) return;
	a_pConstraint->m_eType = TYPE_STIFF_SPRING;
	a_pConstraint->m_avVectors[V_PIVOT] = a_rvA;
	a_pConstraint->m_avVectors[V_AXIS] = a_rvB;
}

void TPhysicsConstraintContainer::SetupHinge(TPhysicsConstraintContainer* a_pConstraint, const TVector4& a_rvPivot,
                                             const TVector4& a_rvAxisPoint)
{
	if (a_pConstraint == TNULL || a_pConstraint->m_bInWorld) return;
	a_pConstraint->m_eType = TYPE_HINGE;
	a_pConstraint->m_avVectors[V_PIVOT] = a_rvPivot;
	// The axis is the direction from the pivot to the second point: pivot (1, 2, 3) and point (1,
	// 5, 3) give (0, 3, 0), normalised to (0, 1, 0). The w of the point is put back afterwards,
	// whatever the normalising did to it.
	TVector4 vAxis(a_rvAxisPoint.x - a_rvPivot.x, a_rvAxisPoint.y - a_rvPivot.y, a_rvAxisPoint.z - a_rvPivot.z,
	               a_rvAxisPoint.w);
	vAxis.Normalise();
	vAxis.w = a_rvAxisPoint.w;
	a_pConstraint->m_avVectors[V_AXIS] = vAxis;
}

void TPhysicsConstraintContainer::SetupLimitedHinge(TPhysicsConstraintContainer* a_pConstraint, const TVector4& a_rvPivot,
                                                    const TVector4& a_rvAxisPoint, TFLOAT a_fMin, TFLOAT a_fMax,
                                                    TFLOAT a_fFriction)
{
	if (a_pConstraint == TNULL || a_pConstraint->m_bInWorld) return;
	SetupHinge(a_pConstraint, a_rvPivot, a_rvAxisPoint);
	// SetupHinge has just written TYPE_HINGE, so the type must be set after that call or the
	// limits would be ignored.
	a_pConstraint->m_eType = TYPE_LIMITED_HINGE;
	a_pConstraint->m_afValues[F_MIN] = a_fMin;
	a_pConstraint->m_afValues[F_MAX] = a_fMax;
	a_pConstraint->m_afValues[F_FRICTION] = a_fFriction;
}

void TPhysicsConstraintContainer::MakeBreakable(TPhysicsConstraintContainer* a_pConstraint, TFLOAT a_fThreshold)
{
	if (a_pConstraint == TNULL) return;
	a_pConstraint->m_uiFlags = (a_pConstraint->m_uiFlags & ~PCCF_MALLEABLE) | PCCF_BREAKABLE;
	// Breakable and malleable exclude each other, so the old block goes with the old flag. A
	// repeated call also discards what SetBreakableBodyParams stored, so those parameters have to
	// be given again.
	delete a_pConstraint->m_pOptions;
	a_pConstraint->m_pOptions = NewOptions();
	a_pConstraint->m_pOptions->m_fThreshold = a_fThreshold;
}

void TPhysicsConstraintContainer::MakeMalleable(TPhysicsConstraintContainer* a_pConstraint, TFLOAT a_fStrength,
                                                TFLOAT a_fSecond)
{
	if (a_pConstraint == TNULL) return;
	a_pConstraint->m_uiFlags = (a_pConstraint->m_uiFlags & ~PCCF_BREAKABLE) | PCCF_MALLEABLE;
	delete a_pConstraint->m_pOptions;
	a_pConstraint->m_pOptions = NewOptions();
	a_pConstraint->m_pOptions->m_fStrength = a_fStrength;
	a_pConstraint->m_pOptions->m_fSecond = a_fSecond;
}

void TPhysicsConstraintContainer::SetBreakableBodyParams(TPhysicsConstraintContainer* a_pConstraint,
                                                         TPhysicsObjectContainer* a_pBody, TFLOAT a_fEnable,
                                                         TFLOAT a_fAngularDamping, TFLOAT a_fLinearDamping,
                                                         TBOOL a_bBlend)
{
	if (a_pConstraint == TNULL) return;
	TASSERT(a_pConstraint->m_uiFlags & TPhysicsConstraintContainer::PCCF_BREAKABLE);
	if (!(a_pConstraint->m_uiFlags & PCCF_BREAKABLE) || a_pConstraint->m_pOptions == TNULL) return;
	// Maps the body to its index in the option arrays: 0 for the first body, 1 for the second, -1
	// for a body this constraint does not join.
	TINT iSide = a_pBody == a_pConstraint->m_pFirstBody ? 0 : (a_pBody == a_pConstraint->m_pSecondBody ? 1 : -1);
	// A side whose body was forgotten is null, so a null argument could match it; it is refused
	// separately.
	if (iSide < 0 || a_pBody == TNULL) {
		TASSERT(TFALSE);
		return;
	}
	Options& rOptions = *a_pConstraint->m_pOptions;
	// Only the sign of the enable value counts: 0.5 turns retuning on, 0 or less turns it off. The
	// speed limit is not set here, because AddConstraintToWorld fills it in.
	rOptions.m_abRetune[iSide] = a_fEnable > 0.0f;
	rOptions.m_aAfterBreak[iSide].m_fAngularDamping = a_fAngularDamping;
	rOptions.m_aAfterBreak[iSide].m_fLinearDamping = a_fLinearDamping;
	rOptions.m_abBlend[iSide] = a_bBlend;
}

void TPhysicsConstraintContainer::SetWheelSteeringAngle(TPhysicsConstraintContainer* a_pConstraint, TFLOAT a_fAngle)
{
	// The angle goes straight to the kit constraint and no copy is kept here, so it must be given
	// again after the constraint re-enters its world.
	if (a_pConstraint == TNULL || !a_pConstraint->m_bInWorld || a_pConstraint->m_pKitConstraint == TNULL) return;
	TASSERT(a_pConstraint->m_eType == TPhysicsConstraintContainer::TYPE_WHEEL);
	if (a_pConstraint->m_eType != TYPE_WHEEL || a_pConstraint->m_pKitConstraint->IsBroken()) return;
	a_pConstraint->m_pKitConstraint->SetSteeringAngle(a_fAngle);
}

TBOOL TPhysicsConstraintContainer::IsHolding() const
{
	if (!(m_uiFlags & PCCF_BREAKABLE) || m_pKitConstraint == TNULL) return TTRUE;
	return !m_pKitConstraint->IsBroken();
}

} // namespace Varen
