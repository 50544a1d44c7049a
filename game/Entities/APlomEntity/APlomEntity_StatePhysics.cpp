// The hero's state physics: inside each physics step the state change the contacts call for,
// and later the work of the state the hero is in.

#include <algorithm>
#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Math/TRandom.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"

#include "engine/Input/TInputDevice.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "game/Entities/ARollingReach.h"
#include "game/Render/PaintParticleSystem/APaintParticleSystem.h"
#include "game/Terrain2/TerrainTypes.h"
#include "game/XUI/InGame/HUD/APlomSizeHud.h"

using Varen::TPhysicsManager;
using Varen::TVector4;

namespace {

constexpr TFLOAT LANDMARK_GLOW_COST = 10;
// An airborne hero's paint drips every 0.05 to 0.1 seconds per unit of radius, thrown sideways at
// up to 2.5 units/s.
constexpr TFLOAT DRIP_INTERVAL = 0.05f;
constexpr TFLOAT DRIP_SIDE_SPEED = 5.0f;
// Surfaces a wall stick refuses, and those that release a stuck hero.
constexpr TUINT32 SURFACE_NOSTICK_MASK = APlomEntity::SURFACE_ROCKSLIDE | APlomEntity::SURFACE_GLASS |
                                         APlomEntity::SURFACE_INKWALL | APlomEntity::SURFACE_ELECTRIC |
                                         APlomEntity::SURFACE_ICE;
constexpr TUINT32 SURFACE_SLIPWALL_MASK = APlomEntity::SURFACE_ROCKSLIDE | APlomEntity::SURFACE_GLASS |
                                          APlomEntity::SURFACE_ICE;
constexpr TINT LAYER_NOSTICK = 0x40;
// A landmark flagged so ends any painting at once.
constexpr TUINT32 LANDMARK_FLAG_ENDED = 0x2000;
constexpr TINT PLOM_ENTITY_STATE_PHYSICS_ZJUMP_LOCKED = 1;
constexpr TINT ZJUMP_WALL = 3;
constexpr TINT ZJUMP_TARGETUSABLE = 10;
constexpr TINT ZJUMP_TARGETING = 8;
constexpr TINT ZJUMP_LANDMARKFLIGHT = 11;
// A Z-jump target of this priority class is hit by the flight itself, not slammed.
constexpr TINT ZPRIORITY_FLIGHTHIT = 3;
constexpr TINT PLOM_ENTITY_STATE_PHYSICS_SLAM_ATTACK_STRENGTH = 4;
constexpr TFLOAT STUCK_IN_AIR_TIME = 0.4f;
constexpr TINT ZJUMP_WALLATTACHED = 4;
constexpr TINT ZJUMP_POINTFLIGHT = 2;
constexpr TINT ZJUMP_LANDED = 6;
constexpr TINT ZJUMP_HOLD = 7;
// Away from the wall when the hero lets go of it.
constexpr TFLOAT WALL_RELEASE_PUSH = 0.1f;
constexpr TFLOAT MIN_INVULNERABLE_PAINTING = 1.0f;
constexpr TFLOAT SWING_HOLD_TIME = 0.1f;
constexpr TFLOAT FLOAT_FAST_DRAIN = 0.1f;
constexpr TFLOAT PLOM_ENTITY_STATE_PHYSICS_GRAVITY = 80.0f;
constexpr TFLOAT LEAVE_LIQUID_DEPTH = 0.5f;
constexpr TINT COLOUR_NONE = 0;
// The y axis points down: a positive y velocity means falling, a larger y means lower, and a
// surface normal with negative y faces upward. The speed, depth and height comparisons below
// depend on this sign.
const TVector4 PLOM_ENTITY_STATE_PHYSICS_UP(0, -1, 0, 0);

// Z-jump states in which the component flies the hero: no air control.
TBOOL IsZJumpFlightState(TINT a_iZJump)
{
	// The bare 2, 6, 7 and 11 equal ZJUMP_POINTFLIGHT, ZJUMP_LANDED, ZJUMP_HOLD and
	// ZJUMP_LANDMARKFLIGHT above, so a renumbering has to reach this list too.
	return a_iZJump == 2 || a_iZJump == 6 || a_iZJump == 7 || a_iZJump == APlomEntity::ZJUMP_ATTACKFLIGHT ||
	       a_iZJump == 11 || a_iZJump == 12;
}

// The targeting states launch a Z-jump with an attackable lock (8) or a landmark the hero can
// paint (10).
TBOOL CanZJumpAtLock(APlomEntity* a_pHero, TINT a_iZJump)
{
	const APlomZJumpComponent* pZJump = a_pHero->GetZJumpComponent();
	// A hero without the component gets false here, so callers fall back to the ordinary jump or
	// skip the launch.
	return pZJump != TNULL && ((a_iZJump == ZJUMP_TARGETING && pZJump->HasAttackableLock()) ||
	                           (a_iZJump == ZJUMP_TARGETUSABLE && pZJump->CanPaintLockedLandmark()));
}

// The Z-jump states that hold a launch from a wall or out of a liquid: at a point, aiming from a
// node, or targeting with a lock.
TBOOL IsZJumpHeld(APlomEntity* a_pHero, TINT a_iZJump)
{
	// This is looser than CanZJumpAtLock: state 10 counts even when the landmark can't be painted,
	// and state 8 needs just a current target, attackable or not.
	return a_iZJump == PLOM_ENTITY_STATE_PHYSICS_ZJUMP_LOCKED || a_iZJump == ZJUMP_TARGETUSABLE ||
	       (a_iZJump == ZJUMP_TARGETING && a_pHero->GetZJumpComponent() != TNULL &&
	        a_pHero->GetZJumpComponent()->GetCurrentTarget() != TNULL);
}

// A wall the hero may stick to: not an entity that refuses it, nor a tree.
TBOOL IsStickableWall(const Varen::TPhysicsObjectContainer* a_pBody)
{
	// The collision kind decides what m_pOwner is cast to, and nothing checks the cast, so kind
	// and pointer must be set as a pair. A body with no owner record, or with an empty one, counts
	// as plain wall and can be stuck to.
	const ACollisionOwner* pOwner = static_cast<const ACollisionOwner*>(a_pBody->m_pUserData);
	if (pOwner == TNULL || pOwner->m_pOwner == TNULL) return TTRUE;
	switch (pOwner->m_eKind) {
	case ACollisionOwnerKind::Hero:
	case ACollisionOwnerKind::Entity: return static_cast<ABaseEntity*>(pOwner->m_pOwner)->IsStickable();
	case ACollisionOwnerKind::TerrainInstance:
		return (static_cast<const TerrainTypes::Instance*>(pOwner->m_pOwner)->m_uiFlags & TerrainTypes::InstanceType_Mask) !=
		       TerrainTypes::InstanceType_Tree;
	default: return TTRUE;
	}
}

TBOOL IsShieldAnimState(TINT a_eState)
{
	return a_eState == APlomAnimationComponent::STATE_SHIELD_ACTIVATING ||
	       a_eState == APlomAnimationComponent::STATE_SHIELD_DEACTIVATING ||
	       a_eState == APlomAnimationComponent::STATE_SHIELD_ACTIVE;
}

TBOOL Pressed(TUINT32 a_uiButtons, TUINT32 a_uiPrev, TUINT32 a_uiBit)
{
	// True in the step where the bit goes from clear to set, so holding a button down counts as
	// one press.
	return (a_uiButtons & a_uiBit) && !(a_uiPrev & a_uiBit);
}

} // namespace

TBOOL APlomEntity::CanPaintTrigger(TINT a_iNeed, TINT a_iColour, TBOOL a_bRainbow)
{
	// A negative need accepts any real colour but ink, and the rainbow is not consulted there: a
	// rainbow hero whose colour is ink still fails a need of -1. With a need of zero or more, the
	// rainbow matches whatever is asked.
	if (a_iNeed < 0) return a_iColour != COLOUR_NONE && a_iColour != COLOUR_INK;
	return a_iNeed == a_iColour || a_bRainbow;
}

void APlomEntity::UpdatePhysicsState(TFLOAT a_fDeltaTime)
{
	UpdateLandmarkGlow(a_fDeltaTime);
	const TUINT32 uiContacts = m_oMotion.m_uiContactFlags;
	// Both ground flags must be set together for a landing. The roll, by contrast, is kept alive
	// by CONTACT_GROUND alone.
	const TBOOL bBothGround = (uiContacts & (CONTACT_GROUND | CONTACT_PHYSICSGROUND)) == (CONTACT_GROUND | CONTACT_PHYSICSGROUND);
	switch (m_eState)
	{
	case STATE_ROLL:
		// Losing the ground for a moment does not end the roll. The time without contact builds
		// up, any ground contact sets it back to zero, and passing ROLL_AIR_TIME makes the hero
		// ballistic, skipping the liquid test for this step.
		if (uiContacts & CONTACT_GROUND)
			m_fStateTime = 0.0f;
		else {
			m_fStateTime += a_fDeltaTime;
			if (m_fStateTime > ROLL_AIR_TIME) {
				SetState(STATE_BALLISTIC);
				break;
			}
		}
		if (CheckLiquidEntry()) SetState(STATE_FLOAT);
		break;
	case STATE_BALLISTIC:
		UpdateBallisticChange(a_fDeltaTime, bBothGround);
		break;
	case STATE_STUCKWALL:
		UpdateStuckWallChange(a_fDeltaTime, bBothGround);
		break;
	case STATE_HOTPLATE:
		// The plate lets go once neither the ground nor the wall surface is hot. The next state
		// then follows the contacts in order: firm ground gives a roll, else a wall gives a stick,
		// else the hero is in the air.
		if (((m_oMotion.m_uiGroundSurface | m_oMotion.m_uiWallSurface) & SURFACE_HOT) == 0)
			SetState(bBothGround ? STATE_ROLL : (uiContacts & CONTACT_WALL) ? STATE_STUCKWALL : STATE_BALLISTIC);
		break;
	case STATE_FLOAT:
		UpdateFloatChange(a_fDeltaTime, bBothGround);
		break;
	case STATE_LMARK:
	case STATE_BOSS:
		// This is a floor and not an assignment, so a longer protection is left alone, and a hero
		// who stops painting starts out with the minimum still to run.
		if (m_fInvulnerableTime < MIN_INVULNERABLE_PAINTING) m_fInvulnerableTime = MIN_INVULNERABLE_PAINTING;
		break;
	default:
		break;
	}
	if (m_pHud != TNULL) {
		APlomNeighbours& rN = APlomNeighbours::Get();
		rN.SetHudPaintAmount(this, m_uiPoints);
		// An uncoloured hero of the paint tag keeps its meter while another hero is coloured.
		const TINT iColour = CurrentColour();
		if (rN.GetMultiPlayerGameType() != 1 || iColour != COLOUR_WHITE || rN.AreAllPlomsUncoloured()) {
			TFLOAT fRainbowTime = m_fRainbowTime;
			// Outside level mode 1 the meter never promises more rainbow than the level has left:
			// 20 seconds of rainbow with 12 seconds on the clock is shown as 12.
			if (rN.GetLevelMode() != 1) fRainbowTime = std::min(fRainbowTime, rN.GetLevelTimeLeft());
			m_pHud->SetColour(APlomColourComponent::GetPaintARGB(TUINT(iColour)), (m_uiFlags & BFLAG_RAINBOW) != 0,
			                  fRainbowTime);
		}
	}
}

void APlomEntity::UpdateLandmarkGlow(TFLOAT a_fDeltaTime)
{
	// The charge below falls in the step where the fraction of the remaining time is smaller than
	// the step. At 3.01 with a step of 0.02, 0.01 - 0.02 is negative, so 10 points are spent and
	// the time becomes 2.99; at 2.99 the fraction 0.99 is large and nothing is spent.
	if (m_fLandmarkGlowTime <= 0.0f) return;
	// A point of glow costs paint for every whole second it crosses.
	if (m_fLandmarkGlowTime - std::floor(m_fLandmarkGlowTime) - a_fDeltaTime < 0.0f) SpendPaint(TUINT32(LANDMARK_GLOW_COST), TFALSE);
	m_fLandmarkGlowTime -= a_fDeltaTime;
	if (m_fLandmarkGlowTime < 0.0f) {
		m_fLandmarkGlowTime = 0.0f;
		EndEffectSlot(EFFECT_LandmarkGlow, TFALSE);
	} else if (GetEffectInstance(EFFECT_LandmarkGlow) == TNULL) {
		StartEffectInSlot(EFFECT_LandmarkGlow, "Plom_Landmark", GetBodyPosition(), 1.0f);
	}
}

void APlomEntity::UpdateBallisticChange(TFLOAT a_fDeltaTime, TBOOL a_bBothGround)
{
	// The checks run in order of precedence and the first that applies ends the step: what the
	// Z-jump component makes of the contact, firm ground, an attack or landmark flight, a wall to
	// stick to, and last a liquid.
	APlomNeighbours& rN = APlomNeighbours::Get();
	m_fStateTime += a_fDeltaTime;
	if (m_uiFlags & BFLAG_PHYSICSCONTACT) {
		// Read before OnHeroLanded because that call can move the Z-jump on. The old and new
		// values together tell which flight this contact ended.
		const TINT iBefore = GetZJumpState();
		if (m_pZJumpComponent != TNULL) m_pZJumpComponent->OnHeroLanded();
		// The landing may have started painting. The painting state then stands, and the checks
		// below must not replace it with a roll or a wall stick.
		if (m_eState == STATE_LMARK || m_eState == STATE_BOSS) return;
		rN.OnAnimHeroStateEvent(this);
		const TINT iNow = GetZJumpState();
		// An attack flight that met something on its way. The hero is moved half a unit off the
		// surface along the contact normal, so a floor normal of (0, -1, 0) lifts him by 0.5, and
		// the brake button is set as if pressed, which UpdateBallisticWork turns into a slam.
		if ((iNow == ZJUMP_ATTACKSLAM || iNow == 0) && iBefore == ZJUMP_ATTACKFLIGHT) {
			const TVector4& rvN = m_oMotion.m_vContactNormal;
			const TVector4 vBody = GetBodyPosition();
			SetBodyPosition(TVector4(vBody.x + rvN.x * 0.5f, vBody.y + rvN.y * 0.5f, vBody.z + rvN.z * 0.5f, 1.0f));
			// The next step slams.
			if (m_eState == STATE_BALLISTIC) m_uiButtons |= BUTTON_BRAKE;
			return;
		}
		if (iNow == ZJUMP_WALL) {
			ZeroVelocities();
			SetState(STATE_STUCKWALL);
			return;
		}
		if (iNow == ZJUMP_LANDED) {
			// Arriving from a point flight stops the hero and clears the descent mark, so
			// UpdateBallisticWork records a new fall start when he next descends.
			if (iBefore == ZJUMP_POINTFLIGHT) {
				ZeroVelocities();
				m_uiFlags &= ~BFLAG_DESCENDING;
				m_vFallStart = TVector4(0, 0, 0, 1);
			}
			return;
		}
		if (iNow == ZJUMP_HOLD) return;
	}
	// The minimum time keeps a hero who has just taken off, and may still report ground contact,
	// from being put straight back into the roll.
	if (m_fStateTime >= MIN_FLIGHT_TIME && a_bBothGround) {
		SetState(STATE_ROLL);
		return;
	}
	const TINT iZJump = GetZJumpState();
	// An attack or landmark flight returns here whether it has ended or not, so such a hero
	// neither sticks to walls nor enters a liquid in that step.
	if (iZJump == ZJUMP_ATTACKFLIGHT || iZJump == ZJUMP_LANDMARKFLIGHT) {
		if (UpdateZAttackFlight(a_fDeltaTime)) EndZAttackFlight(iZJump);
		return;
	}
	if (TryStickToWall()) return;
	if (CheckLiquidEntry()) {
		rN.OnAnimHeroStateEvent(this);
		SetState(STATE_FLOAT);
	}
}

// The end of an attack flight: a target of the flight-hit class is struck by the flight and
// the attack ends without a slam; any other target, or none, is slammed. A landmark flight ends
// without a slam.
void APlomEntity::EndZAttackFlight(TINT a_iZJump)
{
	APlomZJumpComponent* pZJump = m_pZJumpComponent;
	if (pZJump == TNULL) return;
	if (a_iZJump == ZJUMP_LANDMARKFLIGHT) {
		pZJump->OnAttackEnded(TFALSE);
		return;
	}
	// The target is fetched before the attack is ended, since the message further down still needs
	// it afterwards.
	ABaseEntity* pTarget = pZJump->GetLockedEntity();
	if (pTarget == TNULL || pZJump->GetLockClass() != ZPRIORITY_FLIGHTHIT) {
		pZJump->OnAttackEnded(TTRUE);
		return;
	}
	pZJump->OnAttackEnded(TFALSE);
	AAttackMessage oAttack;
	oAttack.Init(AAttackMessage::ATTACK_PlayerSlamDirect, GetBodyPosition(), m_iSize, PLOM_ENTITY_STATE_PHYSICS_SLAM_ATTACK_STRENGTH,
	             TVector4(0, 1, 0, 0), TFALSE);
	// The packet carries the address of a local object as an integer. The receiver has to finish
	// with the attack inside OnMessage, because it is gone when this method returns.
	AEntityIOPacket oPacket(MESSAGE_HeroAttack, reinterpret_cast<TINTPTR>(&oAttack));
	pTarget->OnMessage(this, &oPacket);
}

TBOOL APlomEntity::TryStickToWall()
{
	const PlomEntityCommonProperties* pCommon = GetCommonProperties();
	// Sticks the hero to the wall he touches and returns true, or returns false with nothing
	// changed: each refusal comes before the first write to the body or the state.
	if (pCommon == TNULL || m_pBody == TNULL) return TFALSE;
	if (m_fJumpGrace > 0.0f || !(m_uiFlags & BFLAG_PHYSICSCONTACT) || (m_uiFlags & BFLAG_RECOIL)) return TFALSE;
	if (m_iLeechbotsAttached > 0 || !(m_oMotion.m_uiContactFlags & CONTACT_WALL) || pCommon->m_bCanStickToWalls == 0) return TFALSE;
	if (m_oMotion.m_uiQueryWallSurface & SURFACE_NOSTICK_MASK) return TFALSE;
	const Varen::TPhysicsObjectContainer* pWall = m_oMotion.m_pLastContactBody;
	// The collision layer is tested as a bit mask, so a body refuses the stick when this bit is
	// set among others.
	if (pWall == TNULL || (TPhysicsManager::GetCollisionLayer(pWall) & LAYER_NOSTICK)) return TFALSE;
	if (!IsStickableWall(pWall)) return TFALSE;
	// After a wall jump the hero can't stick while he is above the point he jumped from. With a
	// launch at y = 5, a body at y = 3 is two units higher and is refused, while y = 5 or 6 may
	// stick. This stops him climbing one wall by repeated jumps.
	if ((m_uiFlags & BFLAG_WALLJUMPED) && m_vLaunchPosition.y > GetBodyPosition().y) return TFALSE;

	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	TVector4 vVelocity;
	pPhysics->GetLinearVelocity(m_pBody, vVelocity);
	// Falling speed is removed, while upward and sideways speed carry over into the stick: (3, 6,
	// 0) becomes (3, 0, 0), but (3, -6, 0) stays as it is.
	if (vVelocity.y >= 0.0f) vVelocity.y = 0.0f;
	TPhysicsManager::SetAngularVelocity(m_pBody, TVector4(0, 0, 0, 0));
	TPhysicsManager::SetLinearVelocity(m_pBody, vVelocity);
	m_fStateTime = 0.0f;
	SetState(STATE_STUCKWALL);
	return TTRUE;
}

void APlomEntity::UpdateStuckWallChange(TFLOAT a_fDeltaTime, TBOOL a_bBothGround)
{
	const TBOOL bBrake = (m_uiButtons & BUTTON_BRAKE) != 0;
	const TINT iZJump = GetZJumpState();
	// While the Z-jump holds the hero on the wall, the brake is the one way out here; ground,
	// slippery surfaces and liquid are not looked at.
	if (iZJump == ZJUMP_WALL || iZJump == ZJUMP_WALLATTACHED) {
		if (bBrake) ReleaseFromWall();
		return;
	}
	if (a_bBothGround) {
		SetState(STATE_ROLL);
		return;
	}
	if (m_oMotion.m_uiContactFlags & CONTACT_WALL) {
		// A contact normal with y above s_fCos70 points well downward, so the surface is an
		// overhang and drops the hero, as the brake and the slippery surfaces do.
		if (bBrake || m_oMotion.m_vContactNormal.y > s_fCos70 || (m_oMotion.m_uiQueryWallSurface & SURFACE_SLIPWALL_MASK))
			ReleaseFromWall();
		else if (CheckLiquidEntry()) {
			APlomNeighbours::Get().OnAnimHeroStateEvent(this);
			SetState(STATE_FLOAT);
		}
		return;
	}
	// Without wall contact the hero stays stuck until the time passes WALL_RELEASE_TIME, so a
	// short gap in the contact does not drop him.
	m_fStateTime += a_fDeltaTime;
	if (m_fStateTime <= WALL_RELEASE_TIME) return;
	m_fStateTime = 0.0f;
	// With the drip clock at zero, the first step of UpdatePaintDrip takes it below zero and a
	// coloured hero drips at once.
	m_fDripTime = 0.0f;
	const TVector4& rvN = m_oMotion.m_vWallNormal;
	const TVector4 vBody = GetBodyPosition();
	SetBodyPosition(TVector4(vBody.x + rvN.x * WALL_RELEASE_PUSH, vBody.y + rvN.y * WALL_RELEASE_PUSH,
	                         vBody.z + rvN.z * WALL_RELEASE_PUSH, 1.0f));
	SetState(STATE_BALLISTIC);
}

void APlomEntity::UpdateFloatChange(TFLOAT a_fDeltaTime, TBOOL a_bBothGround)
{
	m_fStateTime += a_fDeltaTime;
	// The float jump mark ends with a solid contact, or when the liquid's normal leans too far
	// from straight up, which the next line measures.
	if (m_uiFlags & (BFLAG_PHYSICSCONTACT | BFLAG_TOUCHING)) m_uiFlags &= ~BFLAG_FLOATJUMP;
	if (TVector4::DotProduct3(m_oMotion.m_vLiquidNormal, PLOM_ENTITY_STATE_PHYSICS_UP) < s_fCos15) m_uiFlags &= ~BFLAG_FLOATJUMP;
	// The liquid flags are rebuilt from this step's contacts. UpdateFloatWork asserts that at
	// least one is set, so if both stay clear the hero must leave STATE_FLOAT here.
	m_uiFlags &= ~(BFLAG_INWATER | BFLAG_ININK);
	if (m_oMotion.m_uiContactFlags & FLAG_HIT_WATER) m_uiFlags |= BFLAG_INWATER;
	if (m_oMotion.m_uiContactFlags & FLAG_HIT_INK) m_uiFlags |= BFLAG_ININK;
	if (m_uiFlags & (BFLAG_INWATER | BFLAG_ININK)) return;
	if (m_pAnimationComponent != TNULL) m_pAnimationComponent->RequestLandedAnim();
	SetState(a_bBothGround && m_fStateTime >= MIN_FLIGHT_TIME ? STATE_ROLL : STATE_BALLISTIC);
}

void APlomEntity::UpdateStateWork(TFLOAT a_fDeltaTime)
{
	switch (m_eState)
	{
	case STATE_ROLL:
		ARollingReach::ReactToRollingHero(this);
		// True means the spikes killed the hero or are holding him at his anchor. Rolling on after
		// that would move a body that has to stay put.
		if (UpdateSpikes(a_fDeltaTime, m_oMotion.m_uiQueryGroundSurface | m_oMotion.m_uiQueryWallSurface)) break;
		UpdateRockslideEffect();
		UpdateRollWork(a_fDeltaTime);
		break;
	case STATE_BALLISTIC:
		UpdateBallisticWork(a_fDeltaTime);
		break;
	case STATE_STUCKWALL:
		UpdateStuckWallWork(a_fDeltaTime);
		break;
	case STATE_HOTPLATE:
		UpdateHotPlateWork(a_fDeltaTime);
		break;
	case STATE_RESPAWN:
		if (m_pBody != TNULL && m_pBody->IsInSimulation()) ZeroVelocities();
		break;
	case STATE_LMARK:
	case STATE_BOSS:
		UpdatePaintingWork(a_fDeltaTime);
		break;
	case STATE_FLOAT:
		UpdateFloatWork(a_fDeltaTime);
		break;
	case STATE_GRASSBOMB:
		// The body is taken out of physics once it rests on something; until then it goes on
		// falling under the simulation.
		if (m_oMotion.m_uiContactFlags & CONTACT_PHYSICSGROUND) {
			SuspendPhysics(TTRUE);
			ResetSquash();
		}
		break;
	case STATE_LEVEL_EXIT:
		ResetSquash();
		CheckLiquidEntry();
		break;
	case STATE_DEAD:
		UpdateDeadWork(a_fDeltaTime);
		break;
	case STATE_FAIL:
	case STATE_VICTORY:
	case STATE_LOSTLASTLIFE:
		ZeroVelocities();
		ResetSquash();
		UpdateEndWork();
		break;
	default:
		break;
	}
}

void APlomEntity::UpdateEndWork()
{
	ACamera* pCamera = GetCamera();
	// Without the player manager no camera views the hero, and nothing waits for one.
	if (pCamera == TNULL) return;
	TASSERT_SITE(pCamera->IsA(&TGetClass(APlomFollowCamera)), "pCamera->IsA( &TGetClass( APlomFollowCamera ) )",
	             "TASSERT");
	if (!pCamera->IsA(&TGetClass(APlomFollowCamera))) return;
	APlomNeighbours& rN = APlomNeighbours::Get();
	// The flag makes the ending a one-time event. The returns before it is set leave it clear, so
	// the same tests run again on the next step until the scene is idle and the camera has
	// arrived.
	if (m_bLifeLostShown || !rN.IsInGameSceneIdle()) return;
	if (!static_cast<const APlomFollowCamera*>(pCamera)->HasArrived()) return;
	const TBOOL bMultiplayer = rN.GetMultiPlayerGameType() != APlomNeighbours::GAMETYPE_MP_NONE;
	if (m_eState == STATE_LOSTLASTLIFE) {
		// The last life also waits for the animation to finish. In multiplayer this returns on
		// each step and shows no screen.
		if (bMultiplayer || (m_pAnimationComponent != TNULL && m_pAnimationComponent->IsBusy())) return;
		m_bLifeLostShown = TTRUE;
		rN.ShowLifeLostScreen(this);
		return;
	}
	m_bLifeLostShown = TTRUE;
	// In STATE_VICTORY the HUD would show the game status's pending result; neither the game
	// status nor the HUD has such a result, so nothing is shown.
	if (!bMultiplayer) rN.ShowLifeLostScreen(this);
}

void APlomEntity::UpdateRollWork(TFLOAT a_fDeltaTime)
{
	if (UpdateBrake(a_fDeltaTime)) return;
	const TINT iZJump = GetZJumpState();
	// While aiming from a node the hero may not roll away: the horizontal velocity is cleared each
	// step, but the vertical part is kept so that he can still fall onto the ground.
	if (iZJump == PLOM_ENTITY_STATE_PHYSICS_ZJUMP_LOCKED && m_pBody != TNULL) {
		TVector4 vVelocity;
		TPhysicsManager::GetSingleton()->GetLinearVelocity(m_pBody, vVelocity);
		TPhysicsManager::SetLinearVelocity(m_pBody, TVector4(0.0f, vVelocity.y, 0.0f, 0.0f));
	} else {
		UpdateRollMovement(a_fDeltaTime);
	}
	// The same jump input serves both launches, so exactly one of the two handlers may see it in a
	// step.
	if (iZJump == PLOM_ENTITY_STATE_PHYSICS_ZJUMP_LOCKED || CanZJumpAtLock(this, iZJump))
		TryZJumpFromGround(a_fDeltaTime);
	else
		TryJump(a_fDeltaTime);
}

void APlomEntity::UpdateBallisticWork(TFLOAT a_fDeltaTime)
{
	UpdateRockslideEffect();
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	const PlomEntityCommonProperties* pCommon = GetCommonProperties();
	if (pPhysics == TNULL || m_pBody == TNULL || pCommon == TNULL) return;
	const TBOOL bNoAirControl = (m_uiFlags & BFLAG_NOAIRCONTROL) != 0;
	// A hero who hangs in the air without moving for more than 0.4 seconds, wedged between bodies
	// for instance, gets an ordinary jump to free himself.
	if (m_fStuckTime > STUCK_IN_AIR_TIME && m_fMovingTime <= 0.0f) TryJump(a_fDeltaTime);
	TVector4 vVelocity;
	pPhysics->GetLinearVelocity(m_pBody, vVelocity);
	// The first step without upward speed marks the top of the flight. The flag keeps later steps
	// from overwriting that position, so it stays the point the fall began at.
	if (vVelocity.y >= 0.0f && !(m_uiFlags & BFLAG_DESCENDING)) {
		m_vFallStart = GetBodyPosition();
		m_uiFlags |= BFLAG_DESCENDING;
	}
	if ((m_uiFlags & BFLAG_RECOIL) || m_iLeechbotsAttached > 0) return;
	if (CanZJumpAtLock(this, GetZJumpState())) TryZJumpFromAir(a_fDeltaTime);
	// Read again because TryZJumpFromAir may just have launched, and the brake must not cancel an
	// attack flight that has begun.
	const TINT iZJump = GetZJumpState();
	if (iZJump != ZJUMP_ATTACKFLIGHT && iZJump != ZJUMP_ATTACKSLAM && (m_uiButtons & BUTTON_BRAKE)) {
		// Brake slam: straight down.
		TVector4 vDown(0.0f, vVelocity.y, 0.0f, 0.0f);
		// The speed kick is given once per slam; later steps keep the vertical speed the body has
		// and clear just the sideways part. With a slam speed of 30, a hero rising at -10 or
		// falling at 12 is set to 30, and one falling at 40 keeps 40.
		if (!(m_uiFlags & BFLAG_SLAMSPEED)) {
			if (vDown.y < pCommon->m_fBrakeSlamSpeed) vDown.y = pCommon->m_fBrakeSlamSpeed;
			m_uiFlags |= BFLAG_SLAMSPEED;
			if (m_pAnimationComponent != TNULL && !IsShieldAnimState(m_pAnimationComponent->GetState()))
				m_pAnimationComponent->SetState(APlomAnimationComponent::STATE_BRAKE);
		}
		TPhysicsManager::SetLinearVelocity(m_pBody, vDown);
		TPhysicsManager::SetAngularVelocity(m_pBody, TVector4(0, 0, 0, 0));
		m_uiFlags = (m_uiFlags & ~(BFLAG_WALLJUMPED | BFLAG_NOAIRCONTROL)) | BFLAG_SLAMMING;
		// A brake slam also cancels whatever the Z-jump was doing, so the component does not go on
		// steering a hero who is dropping straight down.
		if (m_pZJumpComponent != TNULL) {
			m_pZJumpComponent->OnAttackEnded(TFALSE);
			m_pZJumpComponent->OnButtonReleased();
		}
		const PlomEntityProperties* pSize = FindSizeProperties(m_iSize);
		TVector4 vJelly = GetBodyPosition();
		if (pSize != TNULL) vJelly.y += 0.5f * pSize->m_fContactOffset * pSize->m_fRadius;
		// Target and position are set to the same point, leaving the spring no distance to pull
		// across.
		m_oPositionSpring.m_vTarget = vJelly;
		m_oPositionSpring.m_vPosition = vJelly;
		EndEffectSlot(EFFECT_WindCannonTrail, TFALSE);
		return;
	}
	// Reached when no brake slam is running. Clearing the speed mark gives the next brake press
	// its kick again, and clearing the anchor mark makes the next HoldAtAnchor take a fresh
	// position.
	m_uiFlags &= ~(BFLAG_SLAMMING | BFLAG_SLAMSPEED | BFLAG_ANCHORED);
	if (iZJump == ZJUMP_ATTACKSLAM) {
		TVector4 vDown(0.0f, std::fmax(vVelocity.y, pCommon->m_fSlamSpeed), 0.0f, 0.0f);
		TPhysicsManager::SetLinearVelocity(m_pBody, vDown);
		// Set again after the clear above, so a brake slam that follows directly on the attack
		// slam adds no second kick.
		m_uiFlags |= BFLAG_SLAMSPEED;
	} else if (!IsZJumpFlightState(iZJump) && !bNoAirControl) {
		UpdateAirControl(a_fDeltaTime);
	}
	UpdatePaintDrip(a_fDeltaTime, vVelocity);
}

void APlomEntity::UpdatePaintDrip(TFLOAT a_fDeltaTime, const TVector4& a_rvVelocity)
{
	APaintParticleSystem* pParticles = APaintParticleSystem::GetInstance();
	const PlomEntityProperties* pSize = FindSizeProperties(m_iSize);
	if (CurrentColour() == COLOUR_WHITE || pParticles == TNULL || pSize == TNULL) return;
	m_fDripTime -= a_fDeltaTime;
	if (m_fDripTime >= 0.0f) return;
	// One generator is shared by all heroes, since the static belongs to the function and not to
	// the object.
	static Varen::TRandom s_oRandom;
	const TFLOAT fRadius = pSize->m_fRadius;
	// The random part stretches the base interval up to double, and larger heroes drip less often:
	// a radius of 1.5 with a random value of 0.5 gives (0.05 + 0.025) * 1.5 = 0.1125 seconds.
	m_fDripTime = (DRIP_INTERVAL + DRIP_INTERVAL * s_oRandom.GetFloat()) * fRadius;
	const TVector4 vBody = GetBodyPosition();
	// Adding to y goes downward, so the drop starts in the lower part of the body.
	const TVector4 vStart(vBody.x, vBody.y + 0.8f * fRadius, vBody.z, 1.0f);
	// Sideways: the horizontal direction of flight crossed with up, (x, z) x (0, -1, 0) = (z, -x).
	TVector4 vVelocity(0.25f * a_rvVelocity.x, 0.25f * a_rvVelocity.y, 0.25f * a_rvVelocity.z, 0.0f);
	const TFLOAT fSide = (s_oRandom.GetFloat() - 0.5f) * DRIP_SIDE_SPEED;
	const TFLOAT fHorizontal = std::sqrt(a_rvVelocity.x * a_rvVelocity.x + a_rvVelocity.z * a_rvVelocity.z);
	// A hero moving straight up or down has no horizontal direction, and dividing by its zero
	// length would spoil the velocity, so the drop then gets no sideways throw. For a flight of
	// (4, y, 0) the throw goes entirely into z.
	if (fHorizontal > 0.0f) {
		vVelocity.x += a_rvVelocity.z / fHorizontal * fSide;
		vVelocity.z -= a_rvVelocity.x / fHorizontal * fSide;
	}
	const TUINT32 uiColour = m_pColourComponent != TNULL ? m_pColourComponent->GetPulseColourB() : GetColourARGB();
	pParticles->SpawnParticle(vStart, vVelocity, uiColour, fRadius, m_pSplatMaterial, GetTintedEffect(CurrentColour(), TTRUE),
	                          m_pPaintQueryHelper, m_pPaintQueryHelperOther);
}

void APlomEntity::UpdateStuckWallWork(TFLOAT a_fDeltaTime)
{
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	const PlomEntityCommonProperties* pCommon = GetCommonProperties();
	const PlomEntityProperties* pSize = FindSizeProperties(m_iSize);
	if (pPhysics == TNULL || m_pBody == TNULL || pCommon == TNULL || pSize == TNULL) return;
	if (UpdateSpikes(a_fDeltaTime, m_oMotion.m_uiQueryWallSurface)) return;
	const TINT iZJump = GetZJumpState();
	if (IsZJumpHeld(this, iZJump) || iZJump == ZJUMP_WALLATTACHED) {
		// A press that StartZJump refuses falls through, so the hero is held or pulled to the wall
		// as in any other step.
		if (Pressed(m_uiButtons, m_uiPrevButtons, BUTTON_JUMP) && StartZJump(a_fDeltaTime, m_oMotion.m_vWallNormal)) {
			SetState(STATE_BALLISTIC);
			return;
		}
	} else if (iZJump != ZJUMP_WALL && TryWallJump(a_fDeltaTime)) {
		return;
	}
	if (iZJump == ZJUMP_WALL || iZJump == ZJUMP_WALLATTACHED) {
		HoldAtAnchor();
		return;
	}
	const TVector4& rvN = m_oMotion.m_vWallNormal;
	// The minus sign turns the pull against the wall normal, pressing the hero into the surface.
	// With a stick force of 2 and a mass of 3 this is -480, so a normal of (1, 0, 0) gives a force
	// of (-480, 0, 0).
	const TFLOAT fPull = -PLOM_ENTITY_STATE_PHYSICS_GRAVITY * pCommon->m_fWallStickForce * pSize->m_fMass;
	TVector4 vForce(rvN.x * fPull, rvN.y * fPull, rvN.z * fPull, 0.0f);
	TVector4 vVelocity;
	pPhysics->GetLinearVelocity(m_pBody, vVelocity);
	// A hero who is not rising also gets an upward push that slows the slide: a mass of 3 and a
	// scale of 0.5 add -120 to y. While he rises there is no such push.
	if (vVelocity.y >= 0.0f) vForce.y += PLOM_ENTITY_STATE_PHYSICS_GRAVITY * -(pSize->m_fMass * pCommon->m_fWallGravityScale);
	pPhysics->ApplyForce(m_pBody, vForce);
	UpdateWallMovement(a_fDeltaTime);
}

TBOOL APlomEntity::UpdateSpikes(TFLOAT a_fDeltaTime, TUINT32 a_uiSurfaces)
{
	if (!CanBeHurt()) return TFALSE;
	if (!(a_uiSurfaces & SURFACE_SPIKES)) {
		// A clock of zero makes the first step on spikes hurt at once, as the subtraction below
		// takes it under zero. The same field serves as a clock for the hot plate, painting and
		// floating, each with its own meaning and direction.
		m_fFloatTime = 0.0f;
		StopSpikeEffects();
		return TFALSE;
	}
	m_fFloatTime -= a_fDeltaTime;
	if (m_fFloatTime < 0.0f) {
		const PlomEntityCommonProperties* pCommon = GetCommonProperties();
		// Without common properties the wait is zero, so damage comes on each step.
		m_fFloatTime = pCommon != TNULL ? pCommon->m_fSpikeDamageTime : 0.0f;
		SpendPaint(1, TTRUE);
		if (m_uiPoints == 0) {
			Die(TFALSE);
			return TTRUE;
		}
	}
	UpdateSpikeEffect();
	// The hero is pinned while the pain animation runs, but not on moving ground, where a fixed
	// anchor would hold him in place as the ground went on beneath him.
	if (!APlomNeighbours::Get().IsAnimPain(this) || m_oMotion.m_vGroundVelocity.MagnitudeSq() > 0.0f) return TFALSE;
	HoldAtAnchor();
	return TTRUE;
}

void APlomEntity::HoldAtAnchor()
{
	// The position is taken on the first call and reused until someone clears the flag. If it were
	// left set after the hero moved, the next hold would throw him back to the old place.
	if (!(m_uiFlags & BFLAG_ANCHORED)) {
		m_uiFlags |= BFLAG_ANCHORED;
		m_vAnchorPosition = GetBodyPosition();
	}
	SetBodyPosition(m_vAnchorPosition);
	ZeroVelocities();
}

void APlomEntity::UpdateHotPlateWork(TFLOAT a_fDeltaTime)
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	if (Pressed(m_uiButtons, m_uiPrevButtons, BUTTON_SHAKE)) {
		m_uiProgressCount++;
		rN.SetHudProgress(this, GetProgressPercent());
		// Enough presses free the hero. The return matters, as the hold at the end of this method
		// would put him back on the anchor right after the push.
		if (TINT(m_uiProgressCount) >= m_iProgressTarget) {
			PushOffSurface();
			rN.RequestPainAnim(this);
			return;
		}
	}
	m_fFloatTime += a_fDeltaTime;
	// Every drain time, while the level has paint, a pickup flies to one of the plate's hazard
	// points; the clock restarts when the plate had a point.
	const PlomEntityCommonProperties* pCommon = GetCommonProperties();
	// The throw stands last because it has an effect, and it runs when all the other tests have
	// passed. If it returns false the clock keeps its value, so the throw is tried again on the
	// next step.
	if (pCommon != TNULL && m_fFloatTime > pCommon->m_fHotPlateDrainTime && rN.HasLevelPaintLeft() &&
	    rN.ThrowHotPlatePickup(this, m_pHotPlate, GetBodyPosition(), pCommon->m_fHotPlatePickupValue))
		m_fFloatTime = 0.0f;
	HoldAtAnchor();
}

void APlomEntity::UpdatePaintingWork(TFLOAT a_fDeltaTime)
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	const TBOOL bLandmark = m_eState == STATE_LMARK;
	if (bLandmark) {
		if (rN.GetLandmarkFlags(m_pCurrentLandmark) & LANDMARK_FLAG_ENDED) {
			EndLandmark(TFALSE);
			return;
		}
		const TINT iNeed = rN.GetLandmarkTriggerColour(m_pCurrentLandmark, m_iCurrentLandmarkTrigger);
		// A trigger already filled takes no more presses, and this return also comes before the
		// brake test, so the hero stays until the painting is ended from elsewhere.
		if (rN.GetLandmarkTriggerValue(m_pCurrentLandmark, m_iCurrentLandmarkTrigger) <= 0) return;
		const TBOOL bCanPaint = CanPaintTrigger(iNeed, CurrentColour(), (m_uiFlags & BFLAG_RAINBOW) != 0);
		if (!bCanPaint || Pressed(m_uiButtons, m_uiPrevButtons, BUTTON_BRAKE)) {
			EndPainting();
			return;
		}
	} else if (Pressed(m_uiButtons, m_uiPrevButtons, BUTTON_BRAKE)) {
		EndPainting();
		return;
	}

	// Both bindings may go down in the same step, which then counts as two hits and costs two
	// points.
	TINT iPresses = Pressed(m_uiButtons, m_uiPrevButtons, BUTTON_SHAKE) ? 1 : 0;
	// The second binding counts only with the device kind of type 0 in use.
	if (Pressed(m_uiButtons, m_uiPrevButtons, BUTTON_SHAKE2) && Varen::TInputDevice::GetActiveDeviceType() == 0) iPresses++;
	if (iPresses > 0) {
		rN.StartSwingSound(this);
		// Each press renews a 0.1 second hold, so the swing sound runs on through quick shaking
		// and stops soon after the last press.
		m_fFloatTime = SWING_HOLD_TIME;
	} else {
		m_fFloatTime -= a_fDeltaTime;
		if (m_fFloatTime < 0.0f) {
			m_fFloatTime = 0.0f;
			rN.StopSwingSound(this);
		}
	}
	for (TINT i = 0; i < iPresses; i++) {
		// Tested again for each press, because the first of two may have filled the trigger or
		// taken the last hit, and the second must not cost paint for nothing.
		if (bLandmark && rN.GetLandmarkTriggerValue(m_pCurrentLandmark, m_iCurrentLandmarkTrigger) <= 0) break;
		// The boss: each hit needs hits left and takes one off.
		if (!bLandmark && rN.GetBossHits(m_pCurrentLandmark) <= 0) break;
		rN.StartEffect(this, "Plom_Landmark_PaintSplat",
		               bLandmark ? GetBodyPosition() : rN.GetBossSplatPoint(m_pCurrentLandmark), 1.0f);
		if (bLandmark)
			rN.SplatLandmark(m_pCurrentLandmark, m_iCurrentLandmarkTrigger, this);
		else
			rN.HitBoss(m_pCurrentLandmark);
		SpendPaint(1, TFALSE);
		if (!bLandmark) {
			TINT iLeft = 0, iTotal = 0;
			rN.GetBossCounts(m_pCurrentLandmark, iLeft, iTotal);
			rN.ShowLandmarkPanel(this, APlomColourComponent::GetPaintARGB(static_cast<TUINT>(CurrentColour())), iLeft, iTotal);
		}
		if (m_uiPoints == 0) {
			// A boss ends unbeaten when the paint runs out with hits left.
			if (!bLandmark) {
				// The last point of paint may also have landed the last hit, so the hits left
				// decide whether the boss counts as beaten.
				EndBoss(rN.GetBossHits(m_pCurrentLandmark) <= 0);
				return;
			}
			if (rN.GetLandmarkTriggerValue(m_pCurrentLandmark, m_iCurrentLandmarkTrigger) > 0) {
				EndLandmark(TFALSE);
				return;
			}
			// The last point filled the trigger. This leaves the loop and not the method, so the
			// completion check below still runs.
			break;
		}
	}
	if (!bLandmark) {
		if (rN.GetBossHits(m_pCurrentLandmark) <= 0) EndBoss(TTRUE);
		return;
	}
	if (rN.GetLandmarkTriggerValue(m_pCurrentLandmark, m_iCurrentLandmarkTrigger) > 0) return;
	// A filled trigger lets the hero go while others wait; the last one keeps it until the
	// landmark's completion ends the painting.
	if (rN.LandmarkHasUnpaintedTriggers(m_pCurrentLandmark))
		EndLandmark(TTRUE);
	else
		rN.PlayHazardSound(this, APlomNeighbours::HAZARDSOUND_ShakerLoopStop);
}

void APlomEntity::EndPainting()
{
	if (m_eState == STATE_LMARK)
		EndLandmark(TFALSE);
	else
		EndBoss(TFALSE);
	// The recoil keeps TryStickToWall from catching the hero and makes UpdateBallisticWork return
	// before any air control.
	m_uiFlags |= BFLAG_RECOIL;
	m_fRecoilTime = PAINT_RECOIL_TIME;
}

void APlomEntity::UpdateFloatWork(TFLOAT a_fDeltaTime)
{
	TASSERT(m_uiFlags & (BFLAG_INWATER | BFLAG_ININK));
	TASSERT(m_oMotion.m_uiContactFlags & (FLAG_HIT_WATER | FLAG_HIT_INK));
	const PlomEntityCommonProperties* pCommon = GetCommonProperties();
	const PlomEntityProperties* pSize = FindSizeProperties(m_iSize);
	if (pCommon == TNULL || pSize == TNULL) return;
	APlomNeighbours& rN = APlomNeighbours::Get();
	// In game type 1 an uncoloured hero is neither washed, drained nor inked while someone else is
	// coloured. A rainbow hero is exempt in any mode.
	const TBOOL bUncolouredMP = rN.GetMultiPlayerGameType() == 1 && CurrentColour() == COLOUR_NONE && !rN.AreAllPlomsUncoloured();
	if (!(m_uiFlags & BFLAG_RAINBOW) && !bUncolouredMP) {
		if (m_uiFlags & BFLAG_INWATER) {
			WashColour();
			// Water moves the paint toward m_uiFloatPoints from either side. Above it, each lost
			// point shortens the wait by the drain step down to the minimum, so the loss speeds
			// up: with 0.5, a step of 0.05 and a minimum of 0.2, the waits run 0.5, 0.45, 0.4 and
			// so on. Below it, points are added, and after the first the wait is 0.1 seconds.
			if (m_uiPoints != pCommon->m_uiFloatPoints) {
				m_fFloatTime += a_fDeltaTime;
				if (m_fFloatTime > m_fDrainTime) {
					m_fFloatTime = 0.0f;
					if (m_uiPoints > pCommon->m_uiFloatPoints) {
						SpendPaint(1, TFALSE);
						m_fDrainTime = std::fmax(m_fDrainTime - pCommon->m_fFloatDrainStep, pCommon->m_fFloatDrainMin);
					} else {
						AddPaintPoints(1);
						m_fDrainTime = FLOAT_FAST_DRAIN;
					}
				}
			}
		} else if (CurrentColour() != COLOUR_INK) {
			// Reached with ink and no water; when both are touched, the water branch wins.
			SetColourIndex(COLOUR_INK);
		}
	}
	UpdateBuoyancy();
	UpdateSwimming(a_fDeltaTime);
	// Positive below the surface, less the allowance of half a unit. The hero can leave while this
	// is under his diameter: with radius 1 and a surface at y = 10, a body at 12 gives 1.5 and may
	// jump, and one at 12.5 gives 2.0 and may not.
	const TFLOAT fDepth = GetBodyPosition().y - m_oMotion.m_vLiquidSurface.y - LEAVE_LIQUID_DEPTH;
	const TINT iZJump = GetZJumpState();
	if (TVector4::DotProduct3(m_oMotion.m_vLiquidNormal, PLOM_ENTITY_STATE_PHYSICS_UP) > s_fCos15 && 2.0f * pSize->m_fRadius > fDepth) {
		if (IsZJumpHeld(this, iZJump))
			TryZJumpFromLiquid(a_fDeltaTime);
		else
			JumpFromLiquid(a_fDeltaTime);
	}
}

void APlomEntity::UpdateDeadWork(TFLOAT a_fDeltaTime)
{
	ZeroVelocities();
	APlomNeighbours& rN = APlomNeighbours::Get();
	const TINT iPlayers = rN.GetNumPlayers();
	// A lone hero is not respawned from here; he gets the screen once, as soon as the scene is
	// idle.
	if (iPlayers == 1 && !m_bLifeLostShown) {
		if (rN.IsInGameSceneIdle()) {
			m_bLifeLostShown = TTRUE;
			rN.ShowLifeLostScreen(this);
		}
		return;
	}
	if (iPlayers < 2) return;
	const TFLOAT fBefore = m_fDeathTime;
	if (fBefore <= 0.0f) {
		// The wait is over and the hero was already moved in an earlier step, so he now tries on
		// each step until the respawn is ready.
		if (rN.IsRespawnReady(this)) Respawn(TFALSE, TTRUE, TNULL);
		return;
	}
	m_fDeathTime -= a_fDeltaTime;
	// The step in which the time runs out only moves the hero; the respawn itself comes from the
	// branch above on a later step.
	if (m_fDeathTime <= 0.0f) {
		MoveToRespawnPoint(TNULL, TNULL, TNULL);
		return;
	}
	// Comparing the old and new time catches the one step that crosses the fade time, so the fade
	// starts once: with a fade of 0.5, going from 0.51 to 0.49 starts it and 0.49 to 0.47 does
	// not.
	if (m_fDeathTime <= s_cfFadeTime && fBefore > s_cfFadeTime) {
		const TINT iViewport = rN.GetPlayerViewport(this);
		if (iViewport < 0 || iViewport > 11 || rN.IsViewportFadingOut(iViewport)) return;
		TASSERT(m_fDeathTime > 0.0f && m_fDeathTime <= s_cfFadeTime);
		rN.FadeOutViewport(iViewport, s_cfFadeTime);
	}
}
