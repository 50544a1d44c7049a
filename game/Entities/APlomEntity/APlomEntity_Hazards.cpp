// What the hero does on dangerous surfaces (spikes, electric surfaces, hot plates), the stuck
// test, the wind cannon that holds and fires it, and the ends of the boss and landmark painting
// states, which put the hero outside and set it flying.

#include "game/Entities/APlomEntity/APlomEntity.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TRandom.h"
#include "engine/Physics/TPhysicsKitConvert.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/Entities/APickupKinds.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "game/ParticleSystem/AParticleEffectHelper.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/PaintParticleSystem/APaintParticleSystem.h"
#include "platform/physics/KitRigidBody.h"

using Varen::TMatrix44;
using Varen::TVector4;

namespace {

// Animation component states.
constexpr TINT ANIM_AnimToBall = 4;
constexpr TINT ANIM_HotPlate = 8;
constexpr TINT ANIM_ShockRecover = 9;
constexpr TINT ANIM_Pain = 10;
constexpr TINT ANIM_LandmarkOut = 14;
constexpr TINT ANIM_InsideCannon = 18;
constexpr TINT ANIM_ExitCannon = 19;

// The base entity's visible flag.
constexpr TUINT32 ENTITY_VISIBLE = 0x4;

// The cannon places the character at its mount.
void SetCharacterTransform(APlomAnimationComponent* a_pAnimation, const TMatrix44& a_rMount)
{
	AModelInstance2* pCharacter = a_pAnimation != TNULL ? a_pAnimation->GetModelInstance() : TNULL;
	if (pCharacter != TNULL) pCharacter->SetTransform(a_rMount);
}

// Squared speeds (units / s) below which the body counts as not moving.
constexpr TFLOAT STUCK_SPEED_SQ = 0.0025f;
constexpr TFLOAT STUCK_MOVING_TIME = 0.05f;
// Squared stick deflection that counts as pushing.
constexpr TFLOAT STUCK_STICK_SQ = 0.64f;
// Stuck time added per step while Jump is held in the air, and the stuck time that kills.
constexpr TFLOAT STUCK_JUMP_STEP = 0.2f;
constexpr TFLOAT STUCK_DEATH_TIME = 3.0f;

// Used by PushOffSurface: the ball is moved this far along the contact normal before it gets its
// new velocity.
constexpr TFLOAT PUSHOFF_DISTANCE = 0.2f;
constexpr TFLOAT PUSHOFF_SPEED = 10.0f;
// Shared by the cannon shot and the landmark throw, which both set it together with the recoil and
// no-air-control flags.
constexpr TFLOAT RECOIL_TIME = 0.1f;
constexpr TINT CAMERA_SHAKE_CANNON = 3;
constexpr TINT CANNON_DROPS = 30;
// Must not exceed CANNON_DROPS: the first 20 of the 30 drops carry the splat material, the last 10
// fly without one.
constexpr TINT CANNON_SPLATS = 20;
constexpr TFLOAT BOSS_EXIT_FORCE = 2000.0f;
constexpr TFLOAT LANDMARK_EXIT_DISTANCE = 2.0f;
// A landmark whose flags hold this bit gets neither the swing prompt call nor the HUD size refresh
// in EndLandmark.
constexpr TUINT32 LANDMARK_FLAG_NOHUD = 0x4000;

// The generator is a function static, so it is built on first use and its sequence runs on from
// one cannon shot to the next.
Varen::TRandom& PlomEntityHazardsHazardRandom()
{
	static Varen::TRandom s_oRandom;
	return s_oRandom;
}

const PlomEntityCommonProperties* PlomEntityHazardsCommon()
{
	return APlomEntity::GetCommonProperties();
}

// Scales x, y and z but sets w to 1 whatever the input held, so the result can be added to
// positions or used as a direction of three parts.
TVector4 PlomEntityHazardsScaled(const TVector4& a_rv, TFLOAT a_fScale)
{
	return TVector4(a_rv.x * a_fScale, a_rv.y * a_fScale, a_rv.z * a_fScale, 1.0f);
}

} // namespace

// True when the ground contact or the wall contact carries any bit of the flag. Each index is
// checked against the number of contacts before it is used, because the contact flag alone does
// not show that the index still lies within the list.
TBOOL APlomEntity::ContactHasSurface(TUINT32 a_uiFlag) const
{
	const CollisionCache& rM = m_oMotion;
	if ((rM.m_uiContactFlags & CONTACT_GROUND) && rM.m_uiGroundContact < rM.m_uiNumContacts &&
	    (rM.m_aContacts[rM.m_uiGroundContact].m_uiSurfaceFlags & a_uiFlag))
		return TTRUE;
	return (rM.m_uiContactFlags & CONTACT_WALL) && rM.m_uiWallContact < rM.m_uiNumContacts &&
	       (rM.m_aContacts[rM.m_uiWallContact].m_uiSurfaceFlags & a_uiFlag);
}

// Fills an empty slot with an instance of one of this hero's own templates. A slot already in use
// is left as it is and not moved, so callers that want a running effect at a new place must also
// call MoveEffectSlot, as Electrocute does.
void APlomEntity::StartSlotFromTemplate(TINT a_iSlot, TINT a_iTemplate, const TVector4& a_rvAt)
{
	Varen::TParticleSystem* pParticles = Varen::TParticleSystem::GetSingleton();
	Varen::TParticleEffectHandle* phSlot = EffectSlot(a_iSlot);
	if (phSlot == TNULL || *phSlot != TNULL || pParticles == TNULL) return;
	*phSlot = pParticles->GetEffectManager()->CreateInstance(m_apEffectTemplates[a_iTemplate]);
	MoveEffectSlot(a_iSlot, a_rvAt);
}

void APlomEntity::MoveEffectSlot(TINT a_iSlot, const TVector4& a_rvAt)
{
	if (Varen::TParticleEffectHandle* phSlot = EffectSlot(a_iSlot))
		(*phSlot)->SetTranslation(TVector4(a_rvAt.x, a_rvAt.y, a_rvAt.z, 1.0f));
}

// Runs the three surface tests in the order spikes, electric, hot. Spikes use the query surfaces
// of this step and the last one, while electric and hot look at the current ground and wall
// contacts. One call can therefore react to more than one surface, unless a branch returns early.
void APlomEntity::CheckHazards()
{
	CollisionCache& rM = m_oMotion;
	// The query body must exist from here on: its velocity is read for the spikes, and the hazard
	// behind an electric or hot surface is looked up through it.
	if (rM.m_pQueryBody == TNULL || !(m_uiFlags & BFLAG_TOUCHING)) return;
	if (m_eState == STATE_DEAD || m_eState == STATE_FAIL || m_eState == STATE_VICTORY ||
	    m_eState == STATE_LOSTLASTLIFE)
		return;
	// An invulnerable, evil or rainbow hero skips all three surfaces, so it takes no damage and is
	// not pushed off either.
	if (IsInvulnerable() || IsEvilPlom() || (m_uiFlags & BFLAG_RAINBOW)) return;
	APlomNeighbours& rN = APlomNeighbours::Get();
	const PlomEntityCommonProperties* pCommon = PlomEntityHazardsCommon();

	// Spikes react once, on the step a spiky surface is first found; the state update's timer
	// takes paint while the hero stays on them.
	const TBOOL bNewSpikes =
	    ((rM.m_uiQueryGroundSurface & SURFACE_SPIKES) && !(rM.m_uiPrevQueryGroundSurface & SURFACE_SPIKES)) ||
	    ((rM.m_uiQueryWallSurface & SURFACE_SPIKES) && !(rM.m_uiPrevQueryWallSurface & SURFACE_SPIKES));
	// Ground and wall are compared separately with the previous step, so rolling from a spiky
	// floor on to a spiky wall counts as a new contact and costs paint again.
	if (bNewSpikes) {
		// With no paint left to take, the first touch kills. The return keeps the dead hero from
		// being shocked or put on a hot plate in the same step.
		if (m_uiPoints == 0) {
			Die(TFALSE);
			return;
		}
		SpendPaint(1, TTRUE);
		// Restarts the damage delay at the moment the first point is taken, so the next loss is
		// counted from this touch and not from an earlier one.
		m_fFloatTime = pCommon != TNULL ? pCommon->m_fSpikeDamageTime : 0.0f;
		UpdateSpikeEffect();
		Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
		TVector4 vHero(0.0f, 0.0f, 0.0f, 1.0f);
		TVector4 vOther(0.0f, 0.0f, 0.0f, 1.0f);
		if (m_pBody != TNULL) pPhysics->GetLinearVelocity(m_pBody, vHero);
		pPhysics->GetLinearVelocity(rM.m_pQueryBody, vOther);
		// The speed is taken relative to the spiky body, so spikes that rise into a resting hero
		// count as much as a hero falling on to them.
		const TVector4 vRel = vHero - vOther;
		// A hero already in the pain animation still loses paint but starts no new animation or
		// sound.
		if (rN.GetAnimState(this) != ANIM_Pain) {
			if (GetFlags() & ENTITY_VISIBLE) rN.PlayHazardSound(this, APlomNeighbours::HAZARDSOUND_SpikeLoopsStart);
			// The normal points away from the surface, so an approach gives a negative product.
			// With a normal of (0, -1, 0) and a relative y speed of 12 the product is -12, which
			// is a hard landing for a limit of 10 but not for 15. Without common properties the
			// limit is 0 and any approach in the air is hard.
			const TFLOAT fLandSpeed = pCommon != TNULL ? pCommon->m_fSpikeLandSpeed : 0.0f;
			const TBOOL bHardLanding =
			    m_eState == STATE_BALLISTIC && rM.m_vContactNormal.DotProduct(vRel) <= -fLandSpeed;
			// Pain also follows when the body is the one touched on the previous step, as when the
			// hero rolls from a plain part of it on to its spikes. A soft first touch of another
			// body gives the touch sound alone.
			if (bHardLanding || rM.m_pQueryBody == rM.m_pPrevQueryBody) {
				rN.SetAnimState(this, ANIM_Pain);
				rN.PlayHazardSound(this, APlomNeighbours::HAZARDSOUND_SpikeHurt);
			} else {
				rN.PlayHazardSound(this, APlomNeighbours::HAZARDSOUND_SpikeTouch);
			}
		}
	}

	// The wall is let go even while a shock is already running; only the shock itself is kept from
	// starting twice.
	if (ContactHasSurface(SURFACE_ELECTRIC)) {
		ReleaseFromWall();
		if (!(m_uiFlags & BFLAG_ELECTROCUTED)) {
			// Attached leechbots take the shock in the hero's place: the hero is thrown clear and
			// they are released, but Electrocute is not called and no life is lost.
			if (m_iLeechbotsAttached > 0) {
				PushOffSurface();
				rN.ReleaseGrapplers(this);
				rN.SetAnimState(this, ANIM_Pain);
			} else if (!IsInvulnerable()) {
				if (void* pHazard = rN.GetHazardOfBody(rM.m_pQueryBody)) Electrocute(pHazard);
			}
		}
	}

	// The hot plate is ignored while floating. Leechbots again stand in for the hero, and the
	// return then skips the hot-plate state for this step.
	if (ContactHasSurface(SURFACE_HOT) && m_eState != STATE_FLOAT) {
		if (m_iLeechbotsAttached > 0) {
			rN.ReleaseGrapplers(this);
			PushOffSurface();
			return;
		}
		if (void* pHazard = rN.GetHazardOfBody(rM.m_pQueryBody)) {
			TASSERT_MSG(rN.IsHotPlateHazard(pHazard), "pHazard->GetHazardType() == APropHazard::TYPE_HOTPLATE");
			// The plate's own up direction replaces the measured normal, so a later PushOffSurface
			// that still finds it throws the hero off the plate's face and not sideways from an
			// edge.
			rM.m_vContactNormal = rN.GetHazardUp(pHazard);
			m_pHotPlate = pHazard;
			SetState(STATE_HOTPLATE);
			rN.SetAnimState(this, ANIM_HotPlate);
		}
	}
}

// Keeps two slots, one for a coloured hero and one for a white one, and lets one of them emit at a
// time. The other has its emission switched off and is not ended, so a change of colour can switch
// it on again without a new instance.
void APlomEntity::UpdateSpikeEffect()
{
	if (IsEvilPlom() || !(GetFlags() & ENTITY_VISIBLE)) {
		StopSpikeEffects();
		return;
	}
	const TVector4 vAt = GetBodyPosition();
	if (CurrentColour() != COLOUR_WHITE) {
		SetEffectSlotEmission(EFFECT_SpikeClear, TFALSE);
		if (GetEffectInstance(EFFECT_SpikeColoured) != TNULL) {
			SetEffectSlotEmission(EFFECT_SpikeColoured, TTRUE);
		} else {
			StartSlotFromTemplate(EFFECT_SpikeColoured, EFFECT_SpikeHaemorrhageTemplate, vAt);
			if (GetEffectInstance(EFFECT_SpikeColoured) == TNULL) return;
		}
		// The tint is written to the hero's template and not to the instance in the slot. It is
		// written on each call that gets this far, so the template follows the colour the hero has
		// now.
		if (Varen::TParticleEffect* pTemplate = m_apEffectTemplates[EFFECT_SpikeHaemorrhageTemplate])
			AParticleEffectHelper::SetColour(pTemplate, APlomColourComponent::GetPaintARGB(CurrentColour()), TNULL);
	} else {
		SetEffectSlotEmission(EFFECT_SpikeColoured, TFALSE);
		if (GetEffectInstance(EFFECT_SpikeClear) != TNULL)
			SetEffectSlotEmission(EFFECT_SpikeClear, TTRUE);
		else
			StartEffectInSlot(EFFECT_SpikeClear, "Plom_SpikeHaemorrhageClear", vAt, 1.0f);
	}
}

// The dust is started on the first rockslide contact. After that its emission is switched with the
// contact, and it is moved only while on, so dust already in the air stays where the hero left the
// slide.
void APlomEntity::UpdateRockslideEffect()
{
	const TBOOL bOn = ContactHasSurface(SURFACE_ROCKSLIDE);
	// The dust rises from below the ball: y grows downwards.
	TVector4 vAt = GetBodyPosition();
	vAt.y += GetRadius();
	if (GetEffectInstance(EFFECT_RockslideDust) != TNULL) {
		SetEffectSlotEmission(EFFECT_RockslideDust, bOn);
		if (bOn) MoveEffectSlot(EFFECT_RockslideDust, vAt);
	} else if (bOn) {
		StartSlotFromTemplate(EFFECT_RockslideDust, EFFECT_RockslideTemplate, vAt);
	}
}

// Starts a shock that costs one life. The flag set here makes further calls return at once until
// EndElectrocution clears it, so one long contact cannot take several lives.
void APlomEntity::Electrocute(void* a_pHazard)
{
	if (m_uiFlags & BFLAG_ELECTROCUTED) return;
	APlomNeighbours& rN = APlomNeighbours::Get();
	TASSERT_MSG(m_oMotion.m_aContacts[0].m_vPosition.w == 1.0f, "m_oMotion.m_aContacts[ 0 ].m_vPosition.w == 1.0f");
	rN.StartEffect(this, "Plom_ElectricTrapSparks", m_oMotion.m_aContacts[0].m_vPosition, 1.0f);

	// The count is tested before the life is taken. With one life left the hero dies here, after
	// the sparks but before the flag is set, so EndElectrocution has nothing to undo; with two or
	// more the shock runs its course.
	if (rN.GetLives(this) <= 1) {
		// The last life goes without the pending state.
		Die(TFALSE);
		return;
	}
	const TFLOAT fZap = PlomEntityHazardsCommon() != TNULL ? PlomEntityHazardsCommon()->m_fZapDuration : 0.0f;
	m_uiFlags &= ~BFLAG_SLAMSPEED;
	m_uiFlags |= BFLAG_ELECTROCUTED;
	m_fZappedTime = fZap;
	// The life is lost whether or not a pickup could carry it away.
	rN.SpawnLostLife(this, a_pHazard, GetBodyPosition(), fZap);
	rN.LoseLife(this);
	rN.SetLifePending(this, TTRUE);
	if (m_pZJumpComponent != TNULL) m_pZJumpComponent->OnButtonReleased();
	rN.PlayHazardSound(this, APlomNeighbours::HAZARDSOUND_ElectrocutionStart);
	TASSERT_MSG(m_oPhysicsMatrix.m_f44 == 1.0f, "m_oPhysicsMatrix.m_f44 == 1.0f");
	StartSlotFromTemplate(EFFECT_Electrocution, EFFECT_ElectrocutionTemplate, GetBodyPosition());
	// StartSlotFromTemplate leaves a filled slot alone, so this move is what brings an effect that
	// was still running to the hero.
	MoveEffectSlot(EFFECT_Electrocution, GetBodyPosition());
	if (m_pHud != TNULL && !IsEvilPlom()) rN.PlayHudZapped(this, TTRUE);
	// Comes last because it throws the hero clear and leaves it in the ballistic state, whatever
	// state the shock found it in.
	PushOffSurface();
}

// The node sits inside the pickup, so it can be in one list at a time. A life that is already
// linked stays where it is; pushing it again would break the links of the list that holds it.
void APlomEntity::AddLostLife(APickupLife& a_rLife)
{
	APickupLife::LifeNode& rLifeNode = a_rLife.GetLifeNode();
	TASSERT(!rLifeNode.IsLinked());
	if (!rLifeNode.IsLinked()) m_oLifeList.PushBack(&rLifeNode);
}

// Undoes what Electrocute started, and does nothing unless a shock is running, so it may be called
// more than once.
void APlomEntity::EndElectrocution()
{
	if (!(m_uiFlags & BFLAG_ELECTROCUTED)) return;
	APlomNeighbours& rN = APlomNeighbours::Get();
	EndEffectSlot(EFFECT_Electrocution, TTRUE);
	rN.PlayHazardSound(this, APlomNeighbours::HAZARDSOUND_ElectrocutionStop);
	rN.SetAnimState(this, ANIM_ShockRecover);
	// A negative id means no shake is running. Setting it back to -1 keeps a later call from
	// stopping the same id again.
	if (m_iCamShakeID >= 0) {
		rN.StopCameraShake(m_iCamShakeID);
		m_iCamShakeID = -1;
	}
	if (m_pHud != TNULL && !IsEvilPlom()) rN.PlayHudZapped(this, TFALSE);
	// The pending mark is dropped here only for a negative game type and when no lost life is in
	// the list; while one is still listed the mark stays.
	if (rN.GetMultiPlayerGameType() < 0 && m_oLifeList.Size() == 0 && rN.IsLifePending(this))
		rN.SetLifePending(this, TFALSE);
	m_uiFlags &= ~BFLAG_ELECTROCUTED;
}

// Throws the hero off along the last contact normal plus a jump upwards. For a jump speed of 8, a
// wall normal of (1, 0, 0) gives the velocity (10, -8, 0) and a floor normal of (0, -1, 0) gives
// (0, -18, 0). The normal must therefore be current when this is called.
void APlomEntity::PushOffSurface()
{
	const TVector4 vNormal = m_oMotion.m_vContactNormal;
	SetBodyPosition(GetBodyPosition() + PlomEntityHazardsScaled(vNormal, PUSHOFF_DISTANCE));
	TVector4 vVelocity = PlomEntityHazardsScaled(vNormal, PUSHOFF_SPEED);
	// Upwards is -y.
	vVelocity.y -= PlomEntityHazardsCommon() != TNULL ? PlomEntityHazardsCommon()->m_fJumpSpeed : 0.0f;
	SetLinearVelocity(vVelocity);
	SetState(STATE_BALLISTIC);
}

// Judges movement by two measures, the body's own velocity and the distance covered since the last
// step. A ball jammed between surfaces can report a velocity and yet go nowhere, so both must pass
// before it counts as moving.
void APlomEntity::UpdateStuck(TFLOAT a_fDeltaTime)
{
	// A step of no length would divide by zero when the distance is turned into a speed.
	if (a_fDeltaTime <= 0.0f) return;
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	TVector4 v(0.0f, 0.0f, 0.0f, 1.0f);
	if (m_pBody != TNULL) pPhysics->GetLinearVelocity(m_pBody, v);
	TVector4 d = GetBodyPosition() - m_vLastStepPosition;
	d = PlomEntityHazardsScaled(d, 1.0f / a_fDeltaTime);

	// The limit is 0.05 units per second squared, so each measure must be above 0.05.
	if (v.MagnitudeSq() > STUCK_SPEED_SQ && d.MagnitudeSq() > STUCK_SPEED_SQ) {
		// One moving step is not enough to clear the stuck time. With steps of 0.02 s the total
		// reaches 0.06 on the third, which passes 0.05, clears the stuck time and starts the
		// moving time again from zero.
		m_fMovingTime += a_fDeltaTime;
		// The moving time keeps growing until it has lasted.
		if (m_fMovingTime <= STUCK_MOVING_TIME) return;
		m_fStuckTime = 0.0f;
	} else if (GetZJumpState() != 1 && m_oMotion.m_uiNumContacts > 1 && !(m_uiButtons & BUTTON_BRAKE) &&
	           Varen::TPhysicsObjectContainer::IsInSimulation(m_pBody)) {
		// On the ground, time gathers only while the player tries to get away. A stick at (0.6,
		// 0.6) has a squared length of 0.72 and counts, one at (0.5, 0.5) has 0.5 and does not;
		// holding Jump counts by itself.
		if (m_eState == STATE_ROLL) {
			const TVector4 vStick = GetMoveStick();
			if (vStick.x * vStick.x + vStick.y * vStick.y > STUCK_STICK_SQ || (m_uiButtons & BUTTON_JUMP))
				m_fStuckTime += a_fDeltaTime;
		} else if (m_eState == STATE_BALLISTIC && (m_uiButtons & BUTTON_JUMP)) {
			// A fixed amount is added per step and not the elapsed time, so from zero it takes
			// about fifteen steps with Jump held to reach the limit. Time gathered while rolling
			// counts towards it too.
			m_fStuckTime += STUCK_JUMP_STEP;
			if (m_fStuckTime > STUCK_DEATH_TIME) {
				// Both times are cleared before the death, so none of this count is carried over
				// into the next life.
				m_fStuckTime = m_fMovingTime = 0.0f;
				Die(TFALSE);
			}
		}
	}
	// Reached by steps without movement as well, so one still step breaks a run of moving steps
	// and the run must start again.
	m_fMovingTime = 0.0f;
}

// Expects the cannon state to be set and the body to be out of the simulation already. From here
// until FireCannon the hero is placed by the mount and not by physics.
void APlomEntity::EnterCannon(const TMatrix44& a_rMount, TUINT a_uiSize)
{
	TASSERT(STATE_CANNON == m_eState);
	TASSERT(!(m_pBody != TNULL && m_pBody->IsInSimulation()));
	// A size above the largest leaves the hero as it is, without a lock. Since the type is
	// unsigned, a caller's -1 arrives as a huge number and has the same effect.
	if (a_uiSize <= TUINT(PLOM_SIZE_ABS_MAX)) {
		m_uiFlags |= BFLAG_SIZELOCKED;
		m_iSize = m_iAppliedSize = TINT32(a_uiSize);
	}
	SetBodyPosition(a_rMount.GetTranslation());
	APlomNeighbours& rN = APlomNeighbours::Get();
	SetCharacterTransform(m_pAnimationComponent, a_rMount);
	rN.SetAnimState(this, ANIM_InsideCannon);
}

void APlomEntity::AimCannon(const TMatrix44& a_rMount)
{
	TASSERT(STATE_CANNON == m_eState);
	TASSERT(!(m_pBody != TNULL && m_pBody->IsInSimulation()));
	const TVector4 vAt = a_rMount.GetTranslation();
	SetBodyPosition(vAt);
	// Target and position of the spring are both put at the mount, so it has no gap to close and
	// the hero does not trail behind the turning cannon.
	m_oPositionSpring.m_vTarget = vAt;
	m_oPositionSpring.m_vPosition = vAt;
	SetCharacterTransform(m_pAnimationComponent, a_rMount);
}

// Ends what EnterCannon began: unlocks the size, returns the body to the simulation with the
// launch velocity and leaves the cannon state for the ballistic one. The caller supplies the
// muzzle position and velocity.
void APlomEntity::FireCannon(const TVector4& a_rvPosition, const TVector4& a_rvVelocity)
{
	TASSERT(STATE_CANNON == m_eState);
	APlomNeighbours& rN = APlomNeighbours::Get();
	if (m_uiFlags & BFLAG_SIZELOCKED) {
		m_uiFlags &= ~BFLAG_SIZELOCKED;
		// The size follows the points again.
		SetPaintPoints(m_uiPoints);
	}
	SetBodyPosition(a_rvPosition);
	TASSERT(STATE_DEAD != m_eState);
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	if (m_pBody != TNULL) {
		// The body was moved to the muzzle above, so it rejoins the simulation there and not at
		// the place where it was taken out.
		if (!m_pBody->IsInSimulation()) pPhysics->AddBody(m_pBody);
		Varen::TPhysicsManager::SetLinearVelocity(m_pBody, a_rvVelocity);
	}
	m_uiFlags &= ~BFLAG_LAUNCHED;

	rN.SetAnimState(this, ANIM_ExitCannon);
	m_fRecoilTime = RECOIL_TIME;
	m_uiFlags &= ~BFLAG_ANCHORED;
	m_uiFlags |= BFLAG_NOAIRCONTROL | BFLAG_RECOIL;
	const TVector4 vBody = GetBodyPosition();
	rN.StartCameraShake(this, CAMERA_SHAKE_CANNON, vBody, 1.0f, TTRUE);

	// A ring of paint around the mouth; drops are sized and thrown by the smallest ball.
	const TINT iColour = CurrentColour();
	const PlomEntityProperties* pSize = GetSizeProperties(m_iSize);
	const PlomEntityProperties* pSize0 = GetSizeProperties(0);
	APaintParticleSystem* pParticles = APaintParticleSystem::GetInstance();
	// A white hero has no paint to throw, so it gets the shot without the ring.
	if (iColour != COLOUR_WHITE && pParticles != TNULL && pSize != TNULL && pSize0 != TNULL) {
		Varen::TRandom& rRandom = PlomEntityHazardsHazardRandom();
		const TFLOAT r0 = pSize0->m_fRadius;
		const TUINT32 uiColour = APlomColourComponent::GetPaintARGB(TUINT(iColour));
		for (TINT i = 0; i < CANNON_DROPS; i++) {
			TFLOAT fAngle = rRandom.GetFloat() * Varen::TMath::TWO_PI;
			TVector4 o(Varen::TMath::Sin(fAngle), 0.0f, Varen::TMath::Cos(fAngle), 1.0f);
			// The start point is taken while the direction is still level, so the drops begin on a
			// flat circle as wide as the hero at its present size.
			TVector4 vDrop = vBody + PlomEntityHazardsScaled(o, pSize->m_fRadius);
			// Tilts the direction up by 0.5 to 3. With a smallest radius of 0.4 the factor is 6,
			// so a drop flies outwards at 6 and upwards at 3 to 18, on top of the hero's launch
			// velocity.
			o.y -= 0.5f + rRandom.GetFloat() * 2.5f;
			TVector4 vVelocity = PlomEntityHazardsScaled(o, 15.0f * r0) + a_rvVelocity;
			// The drops that leave a splat carry the colour's spray effect.
			const TBOOL bSplat = i < CANNON_SPLATS;
			pParticles->SpawnParticle(vDrop, vVelocity, uiColour, r0, bSplat ? m_pSplatMaterial : TNULL,
			                          bSplat ? GetTintedEffect(iColour, TTRUE) : TNULL, m_pPaintQueryHelper,
			                          m_pPaintQueryHelperOther);
		}
	}

	m_vLaunchPosition = a_rvPosition;
	m_fStretchTime = pSize != TNULL ? pSize->m_fLaunchStretchTime : 0.0f;
	TASSERT_MSG(m_oPhysicsMatrix.m_f44 == 1.0f, "m_oPhysicsMatrix.m_f44 == 1.0f");
	StartEffectInSlot(EFFECT_WindCannonTrail, "Plom_WindLauncher_Trail", vBody, 1.0f);
	SetState(STATE_BALLISTIC);
}

// Puts the hero outside the boss and returns it to flight. The result is handed on to the boss and
// changes nothing else here: the animation and the push are the same whether it was beaten or not.
void APlomEntity::EndBoss(TBOOL a_bBeaten)
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	// Copied because the member is cleared before the function ends.
	void* pBoss = m_pCurrentLandmark;
	// The boss adds its own 5 units to the size radius.
	SetBodyPosition(rN.GetBossExitPosition(pBoss, GetRadius()));
	rN.ClearPaintingLevelFlag();
	rN.EndBossPainting(pBoss, a_bBeaten);
	m_pCurrentLandmark = TNULL;
	TASSERT(STATE_BOSS == m_eState);
	SetState(STATE_BALLISTIC);

	if (m_pBody != TNULL) {
		// A push of 2000 per unit of mass for one step.
		Varen::TPhysicsManager::GetSingleton()->ApplyMassForceAtPoint(m_pBody, GetBodyPosition(),
		                                                              PlomEntityHazardsScaled(m_vFacingDirection, BOSS_EXIT_FORCE));
	}
	rN.SetAnimState(this, ANIM_LandmarkOut);
	if (m_pAnimationComponent != TNULL) m_pAnimationComponent->SetVisible(TTRUE);
	if (m_pHud != TNULL) rN.RefreshHudSize(this);
	rN.PlayHazardSound(this, APlomNeighbours::HAZARDSOUND_ShakerLoopStop);
	rN.ShowPaintSplats(this, TFALSE);
}

// Ends the painting state in one of two ways: with an exit path the hero is thrown from its start
// to its target, without one it is set down beside the trigger.
void APlomEntity::EndLandmark(TBOOL a_bComplete)
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	void* pLandmark = m_pCurrentLandmark;
	const TINT iTrigger = m_iCurrentLandmarkTrigger;
	const TBOOL bHud = !(rN.GetLandmarkFlags(pLandmark) & LANDMARK_FLAG_NOHUD);
	if (bHud) rN.HideSwingPrompt(this);

	// Landmark, trigger index and matrix are all taken before the painting is ended and the
	// members are reset, as the exit below still depends on them.
	const TMatrix44 oT = rN.GetLandmarkTriggerMatrix(pLandmark, iTrigger);
	rN.EndLandmarkPainting(pLandmark, iTrigger, a_bComplete);

	TVector4 vStart, vTarget;
	const TBOOL bLaunch = rN.GetLandmarkExitPath(pLandmark, iTrigger, vStart, vTarget);
	TVector4 vExit = vStart;
	if (!bLaunch) {
		// The first axis of the trigger's matrix gives the side to come out on. A hero of radius 1
		// is placed 3 units along it from the trigger.
		const TVector4 vSide(oT.m_f11, oT.m_f12, oT.m_f13, 1.0f);
		vExit = oT.GetTranslation() + PlomEntityHazardsScaled(vSide, GetRadius() + LANDMARK_EXIT_DISTANCE);
	}
	vExit.w = 1.0f;
	SetBodyPosition(vExit);

	rN.PlayHazardSound(this, APlomNeighbours::HAZARDSOUND_ShakerLoopStop);
	if (bHud && m_pHud != TNULL) rN.RefreshHudSize(this);
	rN.ShowPaintSplats(this, TFALSE);
	rN.ClearPaintingLevelFlag();
	rN.SetLandmarkFlag(TFALSE);
	m_pCurrentLandmark = TNULL;
	m_iCurrentLandmarkTrigger = -1;
	TASSERT(STATE_LMARK == m_eState);
	SetState(STATE_BALLISTIC);

	if (bLaunch) {
		const TFLOAT fH = Varen::TMath::Abs(vTarget.y - vStart.y);
		const TFLOAT fDx = vTarget.x - vStart.x;
		const TFLOAT fDz = vTarget.z - vStart.z;
		// The slope between start and target, always taken as rising because the height is
		// absolute. For 3 up and 3 across it is 45 degrees, and the fifth added below makes 54.
		// With no distance across it is already 90 and stays there.
		const TFLOAT fAngle = Varen::TMath::ATan2(fH, Varen::TMath::Sqrt(fDx * fDx + fDz * fDz));
		// A fifth of the way towards vertical.
		const TFLOAT fSteeper = fAngle + 0.2f * (Varen::TMath::HALF_PI - fAngle);
		TVector4 vVelocity;
		// A path no throw can follow (coincident points) leaves the body still at the start.
		if (CalcLaunchVelocityForAngle(fSteeper, vStart, vTarget, LAUNCH_GRAVITY, vVelocity) <= 0.0f)
			vVelocity.Set(0.0f, 0.0f, 0.0f, 1.0f);
		if (m_pBody != TNULL) {
			// Set after the change to the ballistic state, and the spin is removed as well, so the
			// throw starts with nothing but the computed velocity.
			Varen::TPhysicsManager::SetLinearVelocity(m_pBody, vVelocity);
			Varen::TPhysicsManager::SetAngularVelocity(m_pBody, TVector4(0.0f, 0.0f, 0.0f, 1.0f));
		}
		m_fRecoilTime = RECOIL_TIME;
		m_uiFlags &= ~BFLAG_ANCHORED;
		m_uiFlags |= BFLAG_NOAIRCONTROL | BFLAG_RECOIL;
		m_vLaunchPosition = vStart;
	}
	rN.SetAnimState(this, a_bComplete ? ANIM_LandmarkOut : ANIM_AnimToBall);
	if (m_pAnimationComponent != TNULL) m_pAnimationComponent->SetVisible(TTRUE);
}

TINT APlomEntity::GetPlayerViewport(APlomEntity* a_pHero)
{
	return APlomNeighbours::Get().GetPlayerViewport(a_pHero);
}

void APlomEntity::ShowLifeLostScreen(APlomEntity* a_pHero)
{
	APlomNeighbours::Get().ShowLifeLostScreen(a_pHero);
}

// Stops a body at once, both its movement and its spin. A body outside the simulation or without a
// kit body is left untouched.
void APlomEntity::ZeroKitVelocities(Varen::TPhysicsObjectContainer* a_pBody)
{
	// Straight to the kit: the manager's setters skip changes below their tolerance.
	if (!Varen::TPhysicsObjectContainer::IsInSimulation(a_pBody) || a_pBody->m_body == TNULL) return;
	a_pBody->m_body->SetLinearVelocity(Varen::ToKitVector(TVector4(0.0f, 0.0f, 0.0f, 0.0f)));
	a_pBody->m_body->SetAngularVelocity(Varen::ToKitVector(TVector4(0.0f, 0.0f, 0.0f, 0.0f)));
}

// For effects that play out by themselves: the handle is not kept, so they cannot be moved or
// stopped through a slot. A null template, which GetTintedEffect gives for colour 0, spawns
// nothing.
void APlomEntity::SpawnEffectAt(Varen::TParticleEffect* a_pEffect, const TVector4& a_rvAt)
{
	Varen::TParticleSystem* pParticles = Varen::TParticleSystem::GetSingleton();
	if (pParticles == TNULL || a_pEffect == TNULL) return;
	pParticles->GetEffectManager()->CreateInstance(a_pEffect)->SetTranslation(
	    TVector4(a_rvAt.x, a_rvAt.y, a_rvAt.z, 1.0f));
}
