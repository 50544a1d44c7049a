// The hero's physics step: run by its mover once per fixed world step, before the world steps.
// It keeps the entity on the body, gathers and classifies the surfaces around the ball, runs
// the hazard, liquid, state, squash and thread work, sprays paint off a fast-spinning ball and
// records what the next step compares against.

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Math/TRandom.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/Entities/Enemies/AEnemyGrappler.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/PaintParticleSystem/APaintParticleSystem.h"

using Varen::TMatrix44;
using Varen::TPhysicsManager;
using Varen::TVector4;

namespace {

constexpr TFLOAT PAINT_QUERY_HALF_EXTENT = 20.0f;
// A contact must lie this far inside the radius, laterally, to count as wall or ground.
constexpr TFLOAT CONTACT_INSET = 0.1f;
// Splits the ink drain time into the wait per point: a time of 5 s costs one point every 0.5 s.
constexpr TFLOAT INK_DRAIN_DIVISOR = 10.0f;
constexpr TUINT32 SOFT_QUERY_TEST_FLAGS = 0xe3;
constexpr TINT SPRAY_PARTICLES = 6;
// The first two spray drops carry the splat and the spray effect.
constexpr TINT SPRAY_SPLAT_PARTICLES = 2;
// Share of the size's top spin that must be exceeded before paint flies off: with a maximum of 20,
// the spin must be above 19.
constexpr TFLOAT SPRAY_SPIN_SHARE = 0.95f;
// Dot product of two unit normals. At 0.99 they differ by about 8 degrees, close enough to count
// as one surface.
constexpr TFLOAT THREAD_SAME_NORMAL = 0.99f;
constexpr TINT THREADS_FREE_ENOUGH = 4;
constexpr TFLOAT PI = 3.14159265f;

// One generator is shared by all heroes and is created on first use.
Varen::TRandom& StepRandom()
{
	static Varen::TRandom s_oRandom;
	return s_oRandom;
}

// Only x, y and z are scaled; w passes through.
TVector4 PlomEntityStepScaled(const TVector4& a_rv, TFLOAT a_fScale)
{
	return TVector4(a_rv.x * a_fScale, a_rv.y * a_fScale, a_rv.z * a_fScale, a_rv.w);
}

} // namespace

// The order matters: contacts are gathered and classified before the hazard, stuck, liquid and
// state work, and the values kept for the next step are saved last, once nothing here still needs
// the old ones.
void APlomEntity::UpdatePhysics(TFLOAT a_fDeltaTime)
{
	SetTransform(m_oPhysicsMatrix);
	WakeBody();

	const TVector4 vHalf(PAINT_QUERY_HALF_EXTENT, PAINT_QUERY_HALF_EXTENT, PAINT_QUERY_HALF_EXTENT, 0.0f);
	// Both helpers follow the body early in the step because UpdateSpinSpray hands them to the
	// drops it spawns.
	TPhysicsManager::UpdateQueryHelperAABB(m_pPaintQueryHelper, GetBodyPosition(), vHalf);
	TPhysicsManager::UpdateQueryHelperAABB(m_pPaintQueryHelperOther, GetBodyPosition(), vHalf);

	if (m_eState != STATE_DEAD && m_eState != STATE_LEVEL_EXIT) UpdateInkDrain(a_fDeltaTime);

	// With the body out of the world, a new size waits. The two sizes stay different, so the
	// change is applied in the first step after the hero leaves these states.
	if (m_iAppliedSize != m_iSize && m_eState != STATE_LMARK && m_eState != STATE_BOSS && m_eState != STATE_CANNON &&
	    m_eState != STATE_LEVEL_EXIT && m_eState != STATE_DEAD)
		ApplySizeChange();

	// The rainbow power-up animation holds the hero where the rainbow started.
	if ((m_uiFlags & BFLAG_RAINBOW) && APlomNeighbours::Get().GetAnimState(this) == APlomAnimationComponent::STATE_POWERUP)
	{
		// Repeated every step of the animation, with the velocities cleared, so that gravity and
		// pushes cannot build up.
		SetBodyPosition(m_vAnchorPosition);
		ZeroVelocities();
	}

	if (m_uiFlags & BFLAG_RECOIL)
	{
		m_fRecoilTime -= a_fDeltaTime;
		// The test is for below zero, so a timer that lands exactly on 0 runs for one more step.
		if (m_fRecoilTime < 0.0f) m_uiFlags &= ~BFLAG_RECOIL;
	}
	if (m_uiFlags & BFLAG_ELECTROCUTED)
	{
		m_fZappedTime -= a_fDeltaTime;
		if (m_fZappedTime < 0.0f) EndElectrocution();
	}

	UpdateSoftContacts();
	m_uiStepContacts = m_oMotion.m_uiNumContacts;
	// ClassifyContacts reads the first contact without checking, so it must not run on an empty
	// list.
	if (m_oMotion.m_uiNumContacts > 0) ClassifyContacts();

	CheckHazards();
	UpdateStuck(a_fDeltaTime);
	UpdateLiquid(GetLiquidProbe());
	UpdatePhysicsState(a_fDeltaTime);

	if (m_eState == STATE_CANNON)
		m_fSquash = m_fSquashScale = 1.0f;
	else
		UpdateSquash(a_fDeltaTime);

	UpdateThreads();
	UpdateInteract();
	// This reacts to the button being held, not to a fresh press. It comes after UpdateInteract,
	// which ignores presses while the vision is open, so an interact press in the opening step
	// still counts.
	if ((m_uiButtons & BUTTON_PLOMVISION) && CanOpenPlomVision())
	{
		m_bPlomVisionOpen = TTRUE;
		APlomNeighbours::Get().OpenPlomVision();
	}
	if (m_fJumpGrace > 0.0f) m_fJumpGrace -= a_fDeltaTime;
	// The grappler table answers for the heroes the enemy manager knows.
	if (m_iLeechbotsAttached > 0 && (m_uiButtons & BUTTON_SHAKE) && AEnemyGrappler::HasGrapplers(this))
		AEnemyGrappler::ShakePlayer(this);

	UpdateStateWork(a_fDeltaTime);
	UpdateSpinSpray(a_fDeltaTime);
	UpdateForceFields();

	// These copies let the next step tell a new contact, surface or button press from a lasting
	// one. Moving them earlier would make UpdateInteract miss every press.
	m_oMotion.m_uiPrevContactFlags = m_oMotion.m_uiContactFlags;
	m_uiPrevButtons = m_uiButtons;
	m_oMotion.m_pPrevQueryBody = m_oMotion.m_pQueryBody;
	m_oMotion.m_uiPrevQueryGroundSurface = m_oMotion.m_uiQueryGroundSurface;
	m_oMotion.m_uiPrevQueryWallSurface = m_oMotion.m_uiQueryWallSurface;
	// These flags last one step. Contacts reported after this point raise them again in time for
	// the next run.
	m_uiFlags &= ~(BFLAG_PHYSICSCONTACT | BFLAG_TOUCHING | BFLAG_SLAMRECOIL | BFLAG_BEATPULSE);
	m_uiFlags |= BFLAG_BUTTONSCONSUMED;
	m_vLastStepPosition = GetBodyPosition();
}

// Costs an inked hero one point per interval. When the hero is not inked or cannot be hurt, the
// timer is held at its full value, so the first loss comes a whole interval after ink takes hold.
// At most one point goes per step. Without properties the interval is 0 and a point goes every
// step.
void APlomEntity::UpdateInkDrain(TFLOAT a_fDeltaTime)
{
	const PlomEntityCommonProperties* pCommon = APlomProperties::GetCommonProperties();
	const TFLOAT fReload = pCommon != TNULL ? pCommon->m_fInkDrainTime / INK_DRAIN_DIVISOR : 0.0f;
	if (!(CurrentColour() & COLOUR_INK) || !CanBeHurt())
	{
		m_fInkedTime = fReload;
		return;
	}
	m_fInkedTime -= a_fDeltaTime;
	if (m_fInkedTime < 0.0f)
	{
		SpendPaint(1, TTRUE);
		m_fInkedTime = fReload;
	}
}

// Rebuilds the contact list from nothing each step. The early exit without a physics manager
// therefore leaves an empty list, not last step's contacts.
void APlomEntity::UpdateSoftContacts()
{
	m_uiFlags &= ~BFLAG_TOUCHING;
	CollisionCache& rM = m_oMotion;
	rM.m_uiContactFlags &= ~(CONTACT_WALL | CONTACT_GROUND);
	rM.m_uiNumContacts = 0;
	rM.m_uiGroundContact = rM.m_uiWallContact = NO_CONTACT;

	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	if (pPhysics == TNULL) return;
	TASSERT_SITE(m_pSoftCollisionQueryHelper != TNULL, "m_pSoftCollisionQueryHelper", "TASSERT");
	// A helper that is not in the simulation cannot be used for the query, so null is passed in
	// its place.
	Varen::TPhysicsPhantomContainer* pHelper =
	    TPhysicsManager::IsQueryHelperInSimulation(m_pSoftCollisionQueryHelper) ? m_pSoftCollisionQueryHelper : TNULL;
	// The test sphere is larger than the ball by the skin, so surfaces just short of touching are
	// found too.
	const Varen::TSphereData oSphere(GetRadius() + SOFTCOLLISION_SKIN);
	TMatrix44 oAt = TMatrix44::IDENTITY;
	oAt.SetTranslation(GetBodyPosition());
	Varen::TPhysicsContact aHits[MAX_SOFT_HITS];
	const TINT iHits = pPhysics->CollideShape(oSphere, oAt, SOFT_QUERY_TEST_FLAGS, aHits, MAX_SOFT_HITS, pHelper);
	for (TINT i = 0; i < iHits && rM.m_uiNumContacts < MAX_CONTACTS; i++)
	{
		// Liquids are skipped before a slot is taken, so they cannot crowd solid surfaces out of
		// the limited list.
		if (aHits[i].m_uiSurfaceFlags & SURFACE_LIQUID_MASK) continue;
		rM.m_aContacts[rM.m_uiNumContacts++] = aHits[i];
	}
}

// Picks at most one wall and one ground contact; the first that qualifies wins, so the order of
// the hits matters. Needs at least one contact.
void APlomEntity::ClassifyContacts()
{
	CollisionCache& rM = m_oMotion;
	m_uiFlags |= BFLAG_TOUCHING;
	const TVector4 p = GetBodyPosition();
	const TFLOAT r = GetRadius();
	for (TINT i = 0; i < rM.m_uiNumContacts; i++)
	{
		Varen::TPhysicsContact& rContact = rM.m_aContacts[i];
		TVector4& n = rContact.m_vSurfaceNormal;
		const TVector4 vOut = p - rContact.m_vPosition;
		// Normals are turned to point from the surface to the ball's centre. This changes the
		// stored contact, so UpdateThreads gets the turned normal as well.
		if (TVector4::DotProduct3(vOut, n) < 0.0f) n.Set(-n.x, -n.y, -n.z, n.w);
		// Walls are the steep band on both sides of vertical, with n.y between about -0.34 and
		// 0.34.
		if (n.y >= -s_fCos70 && n.y < s_fCos70 && !(rM.m_uiContactFlags & CONTACT_WALL))
		{
			// d is the centre's distance along the normal, and what remains of vOut is the
			// sideways offset. With radius 2 the limit is 1.9: an offset of (1.9, 0.5, 0) from a
			// wall facing +x leaves 0.5 sideways and counts, while 1.95 sideways would be a grazed
			// edge and does not.
			const TFLOAT d = TVector4::DotProduct3(vOut, n);
			if (d > 0.0f && (vOut - PlomEntityStepScaled(n, d)).Magnitude() < r - CONTACT_INSET)
			{
				rM.m_uiContactFlags |= CONTACT_WALL;
				rM.m_uiWallContact = TUINT8(i);
				rM.m_vWallNormal = n;
			}
		}
		// Up is -y, so ground has a clearly negative n.y and lies below the centre. With the
		// centre at y = 0 and radius 2, the contact must be lower than y = 1 and within 1.9
		// horizontally, which rules out touches on the ball's flank.
		if (n.y < -s_fCos70 && !(rM.m_uiContactFlags & CONTACT_GROUND) && rContact.m_vPosition.y > p.y + 0.5f * r &&
		    TVector4::DistanceXZ(p, rContact.m_vPosition) <= r - CONTACT_INSET)
		{
			rM.m_uiContactFlags |= CONTACT_GROUND;
			rM.m_uiGroundContact = TUINT8(i);
			rM.m_vFloorNormal = n;
		}
	}

	const Varen::TPhysicsContact& rFirst = rM.m_aContacts[0];
	rM.m_vContactNormal = rFirst.m_vSurfaceNormal;
	// The queried surface comes from the first contact alone and from m_vNormal, not from the
	// turned surface normal. A ceiling, with y0 at or above the upper limit, leaves both surfaces
	// and the query body unchanged.
	const TFLOAT y0 = rFirst.m_vNormal.y;
	if (y0 < -s_fCos70)
		rM.m_uiQueryGroundSurface = rFirst.m_uiSurfaceFlags;
	else if (y0 < s_fCos70)
		rM.m_uiQueryWallSurface = rFirst.m_uiSurfaceFlags;
	if (y0 < s_fCos70) rM.m_pQueryBody = rFirst.m_pBody;
}

// Lays paint threads at the current contacts. A white hero, or one touching nothing, leaves none.
void APlomEntity::UpdateThreads()
{
	if (!(m_uiFlags & (BFLAG_PHYSICSCONTACT | BFLAG_TOUCHING)) || CurrentColour() == COLOUR_WHITE) return;
	const TVector4 q = GetBodyPosition() + m_vSquashOffset;
	// The stored threshold is compared with a squared distance: values from 0.1 to 0.2 mean a move
	// of about 0.32 to 0.45 units. With more than four threads free, the distance is ignored.
	if (TVector4::DistanceSq(q, m_vThreadPosition) <= m_fThreadDistance && m_oFreeThreads.m_iCount <= THREADS_FREE_ENOUGH)
		return;
	// A zero vector gives a dot product of 0 with anything, so the first contact always gets a
	// thread. Later ones are compared only with the last that was accepted.
	TVector4 vLast(0, 0, 0, 1);
	for (TINT i = 0; i < m_oMotion.m_uiNumContacts; i++)
	{
		const Varen::TPhysicsContact& rContact = m_oMotion.m_aContacts[i];
		if (TVector4::DotProduct3(rContact.m_vSurfaceNormal, vLast) >= THREAD_SAME_NORMAL) continue;
		AddThread(rContact.m_vPosition, rContact.m_vSurfaceNormal);
		vLast = rContact.m_vSurfaceNormal;
	}
	m_vThreadPosition = q;
	// A fresh random threshold each time keeps the threads from being evenly spaced.
	m_fThreadDistance = 0.1f + 0.1f * StepRandom().GetFloat();
}

// A pending challenge that is not completed starts first, unless the hero is targeting an object
// to Z-jump at.
TBOOL APlomEntity::StartPendingChallenge()
{
	AChallengeManager* pChallenges = AChallengeManager::GetSingleton();
	const AChallenge* pPending = pChallenges != TNULL ? pChallenges->GetPendingChallenge() : TNULL;
	// Returning false lets UpdateInteract pass the press on to the help trigger or the launcher.
	if (pPending == TNULL || pPending->IsCompleted()) return TFALSE;
	if (m_pZJumpComponent != TNULL && m_pZJumpComponent->GetState() == APlomZJumpComponent::STATE_TARGETING) {
		const APlomZJumpComponent::PriorityTarget* pTarget = m_pZJumpComponent->GetCurrentTarget();
		if (pTarget != TNULL && pTarget->m_pObject != TNULL) return TFALSE;
	}
	pChallenges->StartPendingChallenge();
	return TTRUE;
}

// One press does one thing: a pending challenge comes first, then help, then the cannon.
void APlomEntity::UpdateInteract()
{
	// Only the step in which the button goes down counts, judged against the copy UpdatePhysics
	// saved last step, so holding it does not repeat the action.
	const TBOOL bPressed = (m_uiButtons & BUTTON_INTERACT) && !(m_uiPrevButtons & BUTTON_INTERACT);
	if (!bPressed || m_bPlomVisionOpen) return;
	if (StartPendingChallenge()) return;
	// An automatic help trigger does not use up the press, so a launcher at the same spot can
	// still be entered.
	if (m_pHelpTrigger != TNULL && !(m_pHelpTrigger->GetHelpFlags() & APropTriggerHelp::HELPFLAG_Automatic))
	{
		m_pHelpTrigger->ShowOnRequest();
		return;
	}
	if (m_pLauncher != TNULL) SetState(STATE_CANNON);
}

void APlomEntity::UpdateSpinSpray(TFLOAT a_fDeltaTime)
{
	if (CurrentColour() == COLOUR_WHITE) return;
	m_fSpinSprayTime -= a_fDeltaTime;
	if (m_fSpinSprayTime >= 0.0f) return;
	const PlomEntityProperties* pSize = FindSizeProperties(m_iSize);
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	// The timer is left expired here, so the spray is tried again next step rather than after
	// another wait.
	if (pSize == TNULL || pPhysics == TNULL || !Varen::TPhysicsObjectContainer::IsInSimulation(m_pBody)) return;
	Varen::TRandom& rRandom = StepRandom();
	const TFLOAT r = pSize->m_fRadius;

	TVector4 w;
	pPhysics->GetAngularVelocity(m_pBody, w);
	const TFLOAT fSpin = w.Magnitude();
	APaintParticleSystem* pParticles = APaintParticleSystem::GetInstance();
	if (fSpin > SPRAY_SPIN_SHARE * pSize->m_fMaxSpin && pParticles != TNULL)
	{
		const TVector4 vAxis = PlomEntityStepScaled(w, 1.0f / fSpin);
		const TFLOAT ax = std::fabs(vAxis.x), ay = std::fabs(vAxis.y), az = std::fabs(vAxis.z);
		TVector4 vAux(0, 0, 1, 0);
		// Picks the world axis least aligned with the spin, since a cross product with a nearly
		// parallel one would shrink towards zero. A spin about (0, 0, 1) takes the y axis; a spin
		// about (1, 0, 0) keeps the default z.
		if (ax < ay && ax < az)
			vAux.Set(1, 0, 0, 0);
		else if (ay < az)
			vAux.Set(0, 1, 0, 0);
		TVector4 vPerp;
		vPerp.CrossProduct(vAxis, vAux);
		TVector4 vLinear;
		pPhysics->GetLinearVelocity(m_pBody, vLinear);
		const TVector4 vBase = GetBodyPosition() + m_vSquashOffset;
		const TUINT32 uiColour = m_pColourComponent != TNULL ? m_pColourComponent->GetPulseColourB() : GetColourARGB();
		for (TINT k = 0; k < SPRAY_PARTICLES; k++)
		{
			TVector4 vDirection;
			// Each drop starts at a random angle around the spin axis, then leans up to 0.1 along
			// it so that the drops do not form a flat ring.
			TVector4::RotateAroundAxis(vDirection, vPerp, vAxis, rRandom.GetFloat() * 2.0f * PI);
			vDirection += PlomEntityStepScaled(vAxis, 0.2f * rRandom.GetFloat() - 0.1f);
			TVector4 vTangent;
			// A quarter turn about the spin axis makes the outward direction a tangent, so the
			// drops leave along the rim.
			TVector4::RotateAroundAxis(vTangent, vDirection, vAxis, 0.5f * PI);
			const TVector4 vPosition = vBase + PlomEntityStepScaled(vDirection, 0.8f * r);
			// The rim speed is spin times radius, raised by a tenth: spin 10 and radius 2 give 22.
			// Most of the ball's own motion is added so the spray travels with it.
			const TVector4 vVelocity = PlomEntityStepScaled(vTangent, fSpin * r * 1.1f) + PlomEntityStepScaled(vLinear, 0.9f);
			// The first drops leave a splat and carry the colour's spray effect.
			const TBOOL bSplat = k < SPRAY_SPLAT_PARTICLES;
			pParticles->SpawnParticle(TVector4(vPosition.x, vPosition.y, vPosition.z, 1.0f), vVelocity, uiColour,
			                          0.75f * r, bSplat ? m_pSplatMaterial : TNULL,
			                          bSplat ? GetTintedEffect(CurrentColour(), TTRUE) : TNULL, m_pPaintQueryHelper,
			                          m_pPaintQueryHelperOther);
		}
	}
	// Larger balls wait longer: radius 2 gives 0.02 to 0.04 s. The timer restarts even if the spin
	// was too slow, so the spin is sampled at this pace too.
	m_fSpinSprayTime = (0.01f + 0.01f * rRandom.GetFloat()) * r;
}

Varen::TVector4 APlomEntity::GetLiquidProbe() const
{
	// Leaving the level the body is out of the world and the character walks on: its base bone,
	// raised by the radius (up is -y), is where the hero is.
	const TBOOL bExit = m_eState == STATE_LEVEL_EXIT && m_pAnimationComponent != TNULL &&
	                    m_pAnimationComponent->GetState() == APlomAnimationComponent::STATE_LEVEL_EXIT;
	AModelInstance2* pCharacter = bExit ? m_pAnimationComponent->GetModelInstance() : TNULL;
	Varen::TMatrix44 oBone;
	// Outside the exit animation, or if the model or its bone cannot be had, the body's position
	// serves as the probe.
	if (pCharacter == TNULL || !pCharacter->GetBoneWorldMatrix(APlomAnimationComponent::GetBoneSBBase(), oBone))
		return GetBodyPosition();
	TASSERT_MSG(!Varen::TPhysicsObjectContainer::IsInSimulation(m_pBody), "!pPM->IsInSimulation(m_pBody)");
	Varen::TVector4 vProbe = oBone.AsBasisVector4(3);
	vProbe.y -= GetRadius();
	// The bone's translation is used as a point, so w is set to 1 whatever the matrix held.
	vProbe.w = 1.0f;
	return vProbe;
}
