// The hero's input step: once per frame for the player who drives it. The held actions of the
// player's action map are latched into m_uiButtons until a physics step has consumed them, so
// that a press shorter than a frame between two steps still reaches one step. The step also
// works the Z lock, the navigation ring, the wind cannon's pull, the attached effects and the
// guide ribbon, then draws the hero through the render step (APlomEntity_Draw.cpp).

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TRandom.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "game/Cameras/ACamera.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNavRingComponent.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "game/Input/APlomInputMap.h"
#include "game/ParticleSystem/AParticleEffectHelper.h"
#include "game/Render/Decal/ADecalManager.h"

using Varen::TVector4;

namespace {

// A stick pushed less than this (squared length) counts as released.
constexpr TFLOAT STICK_IDLE_SQ = 1e-5f;
// States of the Z-jump component.
constexpr TINT PLOM_ENTITY_INPUT_ZJUMP_LOCKED = 1;
constexpr TINT ZJUMP_FLYING = 2;
constexpr TINT PLOM_ENTITY_INPUT_ZJUMP_ATTACHED = 4;
constexpr TINT PLOM_ENTITY_INPUT_ZJUMP_LOCKED_ENTITY = 8;
constexpr TINT ZJUMP_LOCKED_COLOUR = 10;
constexpr TINT ZJUMP_STATE_11 = 11;
constexpr TINT ZJUMP_STATE_12 = 12;
// The navigation ring's state; a hero without one counts as hidden.
TINT NavRingState(const APlomNavRingComponent* a_pRing)
{
	return a_pRing != TNULL ? a_pRing->GetState() : APlomNavRingComponent::STATE_HIDDEN;
}
// The ring's state is compared by order: below this value it counts as shown, from here on as
// going or gone. STATE_HIDDEN must not sort below it, because the code that finds a shown ring
// calls the component without a null test.
constexpr TINT NAVRING_CLOSING = APlomNavRingComponent::STATE_CLOSING;
// Wind-cannon states in which the cannon places the hero itself.
constexpr TINT LAUNCHER_LAUNCHING_A = 6;
constexpr TINT LAUNCHER_LAUNCHING_B = 7;
constexpr TFLOAT LAUNCHER_SETTLE_DISTANCE = 0.5f;
constexpr TFLOAT LAUNCHER_PULL = 150.0f;
constexpr TUINT16 RIBBON_FULL = 128;
// A score multiplier of 8 gives 8 * 16 = 128, the same as RIBBON_FULL.
constexpr TINT RIBBON_PER_MULTIPLIER = 16;
constexpr TFLOAT RAINBOW_RIBBON_SPEED_SQ = 1.0f;
constexpr TUINT32 DEATH_SPLAT_ARGB = 0xFF2A2718;
constexpr TFLOAT DEATH_SPLAT_SIZE = 4.0f;
// Despite the name it moves the splat down: y grows downwards, so it lies 0.95 of a radius below
// the centre, just inside the ball's lowest point.
constexpr TFLOAT DEATH_SPLAT_LIFT = 0.95f;
constexpr TINT DEATH_SPLAT_CELL_LOW = 4;
constexpr TINT DEATH_SPLAT_CELL_HIGH = 2;
constexpr TINT CAMERA_TYPE_FREE = 3;
constexpr TINT ANIMSTATE_PLOMVISION_BLOCKED = 32;
// A running challenge with this flag keeps paint vision closed.
constexpr TUINT32 CHALLENGE_NO_PLOMVISION = 0x8;

// Callers release the lock through the Z-jump component without a null test when this is true, so
// none of these states may be reported for a hero that has no component.
TBOOL IsZJumpLocked(TINT a_iState)
{
	return a_iState == PLOM_ENTITY_INPUT_ZJUMP_LOCKED || a_iState == PLOM_ENTITY_INPUT_ZJUMP_ATTACHED || a_iState == PLOM_ENTITY_INPUT_ZJUMP_LOCKED_ENTITY ||
	       a_iState == ZJUMP_LOCKED_COLOUR;
}

// The Z-jump states that move the hero themselves (flights, attacks).
TBOOL IsZJumpMoving(TINT a_iState)
{
	return a_iState == ZJUMP_FLYING || a_iState == APlomEntity::ZJUMP_STATE_ATTACKSLAM ||
	       a_iState == APlomEntity::ZJUMP_STATE_ATTACKFLIGHT || a_iState == ZJUMP_STATE_11 || a_iState == ZJUMP_STATE_12;
}

Varen::TRandom& InputRandom()
{
	static Varen::TRandom s_oRandom;
	return s_oRandom;
}

} // namespace

// Both sets are cleared together, so the next comparison finds neither a press nor a release left
// over from before.
void APlomEntity::ClearPendingInput()
{
	m_uiButtons = 0;
	m_uiPrevButtons = 0;
}

// Works in three stages: read the player's actions into the latch, let the lock, ring and launcher
// act on them, then update effects and draw. The later stages run even when input is suspended or
// the controller is negative.
void APlomEntity::UpdateInput(TFLOAT a_fDeltaTime, TINT a_iController)
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	TASSERT(a_iController >= 0);
	m_iController = static_cast<TINT8>(a_iController >= 0 ? a_iController : -1);
	// The request lasts one frame and must be made again by the held button, so letting go of it
	// closes the ring in UpdateNavRingDisplay.
	m_uiFlags &= ~BFLAG_NAVRINGREQUEST;

	// A suspended hero gives up its controller and drops its latched buttons. The lock and the
	// ring are closed here as well, because the branch that would normally notice their buttons
	// being released is skipped.
	if (m_uiFlags & BFLAG_PHYSICSSUSPENDED) {
		m_iController = -1;
		m_uiButtons = m_uiPrevButtons = 0;
		if (IsZJumpLocked(GetZJumpState())) m_pZJumpComponent->OnButtonReleased();
		if (NavRingState(m_pNavRingComponent) < NAVRING_CLOSING) m_pNavRingComponent->Hide();
	} else if (a_iController < 0) {
		m_uiButtons = 0;
	} else {
		// The map's records are per player; a controller it does not keep reads as blocked.
		const APlomInputMap* pMap = APlomInputMap::GetInstance();
		// Blocked input leaves the held actions and the stick at zero instead of returning, so the
		// code below sees everything as released and a running Z lock ends.
		const TBOOL bBlocked = pMap == TNULL || pMap->IsSuspended() || a_iController >= APlomInputMap::MAX_PLAYERS;
		TUINT32 uiHeld = 0;
		TUINT32 uiPrevHeld = 0;
		TFLOAT fStickSq = 0.0f;
		if (!bBlocked) {
			const APlomInputMap::PlayerInput& rInput = pMap->GetPlayerInput(a_iController);
			uiHeld = rInput.m_uiActionFlags;
			uiPrevHeld = rInput.m_uiPrevActionFlags;
			fStickSq = rInput.m_vMove.x * rInput.m_vMove.x + rInput.m_vMove.y * rInput.m_vMove.y;
		}
		if (uiHeld != 0 || fStickSq > STICK_IDLE_SQ) m_fIdleLookTime = m_fIdleLookReload;
		// If a press comes and goes before any physics step, its bit stays in the latch because
		// new actions are only added to it. Once a step has marked the buttons as consumed, the
		// next frame starts from zero and takes just what is held then.
		if (m_uiFlags & BFLAG_BUTTONSCONSUMED) {
			m_uiButtons = 0;
			m_uiFlags &= ~BFLAG_BUTTONSCONSUMED;
		}
		m_uiButtons |= uiHeld;

		// The lock gets the raw actions and not the latch, whose bits can outlast the real release
		// and would hold the lock too long.
		UpdateZLock(bBlocked, uiHeld, uiPrevHeld);
		if ((uiHeld & BUTTON_NAVRING) && CanRequestNavRing()) m_uiFlags |= BFLAG_NAVRINGREQUEST;
		// The launcher draws the hero in only while the player leaves it alone: stick at rest, no
		// brake and no Z-jump flight or attack under way.
		if (m_pLauncher != TNULL && fStickSq < STICK_IDLE_SQ && !(uiHeld & BUTTON_BRAKE) &&
		    !IsZJumpMoving(GetZJumpState()))
			PullIntoLauncher();
	}

	const TBOOL bSinglePlayer = rN.GetMultiPlayerGameType() == APlomNeighbours::GAMETYPE_MP_NONE;
	if (bSinglePlayer) UpdateNavRingDisplay();
	UpdateAttachedEffects();
	if (bSinglePlayer) UpdateRibbonStrength();

	const TINT iLauncherState = m_pLauncher != TNULL ? rN.GetLauncherState(m_pLauncher) : 0;
	// While the cannon is launching it places the hero's model, and drawing from the body here
	// would overwrite that transform.
	if (m_eState == STATE_CANNON && (iLauncherState == LAUNCHER_LAUNCHING_A || iLauncherState == LAUNCHER_LAUNCHING_B))
		return;
	UpdateRenderTransform(a_fDeltaTime);
}

// Locks on a fresh press in the listed states and unlocks on release or when input is blocked. A
// press made in any other state is lost: the button must be let go and pressed again.
void APlomEntity::UpdateZLock(TBOOL a_bBlocked, TUINT32 a_uiHeld, TUINT32 a_uiPrevHeld)
{
	if (!a_bBlocked && (a_uiHeld & BUTTON_ZLOCK)) {
		// Only the press locks: a lock held into an allowed state stays off.
		if (a_uiPrevHeld & BUTTON_ZLOCK) return;
		if (m_pZJumpComponent != TNULL && (m_eState == STATE_ROLL || m_eState == STATE_BALLISTIC ||
		                                   m_eState == STATE_STUCKWALL || m_eState == STATE_FLOAT ||
		                                   m_eState == STATE_RESPAWN))
			m_pZJumpComponent->OnButtonPressed();
		// A held button never falls through to the release below, even when the press was refused
		// or there is no component.
		return;
	}
	if (IsZJumpLocked(GetZJumpState())) m_pZJumpComponent->OnButtonReleased();
}

TBOOL APlomEntity::CanRequestNavRing() const
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	if (rN.GetMultiPlayerGameType() != APlomNeighbours::GAMETYPE_MP_NONE) return TFALSE;
	if (m_eState != STATE_ROLL && m_eState != STATE_BALLISTIC && m_eState != STATE_STUCKWALL &&
	    m_eState != STATE_HOTPLATE && m_eState != STATE_FLOAT && m_eState != STATE_RESPAWN)
		return TFALSE;
	// A challenge that is waiting but has not begun keeps the ring closed; one that is already
	// running does not.
	if (rN.HasPendingChallenge() && !rN.HasCurrentChallenge()) return TFALSE;
	APlomEntity* pThis = const_cast<APlomEntity*>(this);
	return !rN.IsLevelEnded() && !rN.IsPlayerHeld(pThis) && m_pLauncher == TNULL && !m_bPlomVisionOpen;
}

// Far from the mouth the hero is driven towards it; within half a unit it is centred over the
// mouth and left to drop. The launcher is told which of the two took place.
void APlomEntity::PullIntoLauncher()
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	const PlomEntityProperties* pSize = FindSizeProperties(m_iSize);
	if (pPhysics == TNULL || m_pBody == TNULL || pSize == TNULL) return;
	TVector4 vMouth = rN.GetLauncherMouth(m_pLauncher);
	// The mouth holds the ball's centre one radius above it (up is -y).
	vMouth.y -= pSize->m_fRadius;
	const TVector4 vBody = GetBodyPosition();
	TVector4 d(vMouth.x - vBody.x, vMouth.y - vBody.y, vMouth.z - vBody.z, 0.0f);
	const TFLOAT fLength = d.Magnitude();
	if (fLength >= LAUNCHER_SETTLE_DISTANCE) {
		d.Multiply(1.0f / fLength);
		// The pull grows with mass and distance: a mass of 2 at 3 units gets 2 * 150 * 3 = 900.
		// The direction was made unit length first, which cannot divide by zero because this
		// branch starts at half a unit.
		const TFLOAT fImpulse = pSize->m_fMass * LAUNCHER_PULL * fLength;
		pPhysics->ApplyImpulse(m_pBody, TVector4(d.x * fImpulse, d.y * fImpulse, d.z * fImpulse, 0.0f));
		// The speed is kept, turned toward the mouth.
		TVector4 v(0, 0, 0, 0);
		// Read after the impulse, so the speed turned towards the mouth includes what the pull has
		// just added.
		pPhysics->GetLinearVelocity(m_pBody, v);
		const TFLOAT fSpeed = TVector4(v.x, v.y, v.z, 0.0f).Magnitude();
		SetLinearVelocity(TVector4(d.x * fSpeed, d.y * fSpeed, d.z * fSpeed, 0.0f));
		rN.OnLauncherHeroMoving(m_pLauncher);
		return;
	}
	// Only x and z snap to the mouth. Height and vertical speed are kept, so the hero sinks in
	// under its own fall while sideways drift is removed.
	SetBodyPosition(TVector4(vMouth.x, vBody.y, vMouth.z, 1.0f));
	TVector4 v(0, 0, 0, 0);
	pPhysics->GetLinearVelocity(m_pBody, v);
	SetLinearVelocity(TVector4(0.0f, v.y, 0.0f, 0.0f));
	rN.OnLauncherHeroSettled(m_pLauncher);
}

// Opens the ring on a request and closes it when the request ends or a Z-jump flight begins. A
// ring that is still closing can be opened again at once.
void APlomEntity::UpdateNavRingDisplay()
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	const TBOOL bFlying = GetZJumpState() == ZJUMP_FLYING;
	const TBOOL bRequested = (m_uiFlags & BFLAG_NAVRINGREQUEST) != 0;
	if (NavRingState(m_pNavRingComponent) >= NAVRING_CLOSING) {
		if (bRequested && !bFlying && m_pNavRingComponent != TNULL) {
			// The guide ribbon is cleared as the ring opens, and UpdateRibbonStrength, which runs
			// later in the same frame, holds it at zero while the ring is shown.
			rN.SetRibbonStrength(this, 0);
			m_pNavRingComponent->Show();
		}
	} else if (!bRequested || bFlying) {
		m_pNavRingComponent->Hide();
	}
}

// Picks the strength by priority: none while the ring is shown or the hero is inked, full during
// Z-jump movement or fast rainbow rolling, otherwise a value from the score multiplier.
void APlomEntity::UpdateRibbonStrength()
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	TINT iStrength = 0;
	const TINT iZJump = GetZJumpState();
	if (NavRingState(m_pNavRingComponent) < NAVRING_CLOSING || (CurrentColour() & COLOUR_INK)) {
		iStrength = 0;
	} else if (IsZJumpMoving(iZJump)) {
		iStrength = RIBBON_FULL;
	} else {
		TVector4 v(0, 0, 0, 0);
		if (m_pBody != TNULL) Varen::TPhysicsManager::GetSingleton()->GetLinearVelocity(m_pBody, v);
		// Without a rainbow the strength can rise but not fall: a multiplier of 3 asks for 48,
		// which lifts a strength of 20 to 48 but leaves one of 64 alone. A rainbow hero at rest is
		// treated the same way.
		if ((m_uiFlags & BFLAG_RAINBOW) && TVector4(v.x, v.y, v.z, 0.0f).MagnitudeSq() > RAINBOW_RIBBON_SPEED_SQ)
			iStrength = RIBBON_FULL;
		else
			iStrength = Varen::TMath::Max(TINT(rN.GetRibbonStrength(this)),
			                              RIBBON_PER_MULTIPLIER * rN.GetScoreMultiplier(this));
	}
	rN.SetRibbonStrength(this, static_cast<TUINT16>(iStrength));
}

void APlomEntity::UpdateAttachedEffects()
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	const TBOOL bVisible = m_pAnimationComponent != TNULL && m_pAnimationComponent->IsVisible();
	const TVector4 vBody = GetBodyPosition();

	// A rainbow hero that is hidden matches neither branch, so its effect is left running in place
	// until it is visible again or the rainbow ends.
	if ((m_uiFlags & BFLAG_RAINBOW) && bVisible) {
		StartEffectInSlot(EFFECT_Rainbow, "Plom_Rainbow", m_vModelCentre, 1.0f);
		MoveEffectSlot(EFFECT_Rainbow, m_vModelCentre);
	} else if (!(m_uiFlags & BFLAG_RAINBOW)) {
		// Stopped, it fades out and empties its slot when done.
		GetEffectInstance(EFFECT_Rainbow)->Stop();
	}

	const TINT iColour = CurrentColour();
	TBOOL bStink = (iColour & COLOUR_INK) != 0;
	// For game type 1 a hero without paint stinks too, but not while all of them are unpainted,
	// since then nobody stands out.
	if (!bStink && rN.GetMultiPlayerGameType() == 1 && iColour == COLOUR_WHITE) bStink = !rN.AreAllPlomsUncoloured();
	if (bStink && bVisible) {
		StartEffectInSlot(EFFECT_InkStink, "Plom_InkedStink", vBody, 1.0f);
		MoveEffectSlot(EFFECT_InkStink, vBody);
	} else {
		EndEffectSlot(EFFECT_InkStink, TFALSE);
	}

	if (m_uiFlags & BFLAG_ELECTROCUTED) {
		if (bVisible) {
			// The effect may have ended while the hero was hidden, so it is started again here
			// together with its sound. Landmark and boss painting are left out, so a missing
			// effect is not brought back during them.
			if (GetEffectInstance(EFFECT_Electrocution) == TNULL && m_eState != STATE_LMARK && m_eState != STATE_BOSS) {
				StartSlotFromTemplate(EFFECT_Electrocution, EFFECT_ElectrocutionTemplate, vBody);
				rN.PlayHazardSound(this, APlomNeighbours::HAZARDSOUND_ElectrocutionStart);
			}
			MoveEffectSlot(EFFECT_Electrocution, vBody);
			ScaleElectrocutionEffect();
		} else {
			EndEffectSlot(EFFECT_Electrocution, TTRUE);
			rN.PlayHazardSound(this, APlomNeighbours::HAZARDSOUND_ElectrocutionStop);
		}
	}

	MoveEffectSlot(EFFECT_HotPlate, TVector4(vBody.x, vBody.y + GetBoundingRadius(), vBody.z, 1.0f));
	MoveEffectSlot(EFFECT_SpikeColoured, vBody);
	MoveEffectSlot(EFFECT_SpikeClear, vBody);

	if (m_eState == STATE_DEAD) UpdateDeathSplat();
}

// Fits the sparks to the hero's size by scaling the start values of its own template. The range is
// read from the loaded effect on each call, so the scale does not build up; this needs the two to
// be separate objects.
void APlomEntity::ScaleElectrocutionEffect()
{
	Varen::TParticleEffect* pClone = m_apEffectTemplates[EFFECT_ElectrocutionTemplate];
	const Varen::TParticleEffect* pBase = GetLoadedEffect("Plom_Electrocution");
	const PlomEntityProperties* pSize = FindSizeProperties(m_iSize);
	const PlomEntityProperties* pLargest = FindSizeProperties(PLOM_SIZE_ABS_MAX);
	if (pClone == TNULL || pBase == TNULL || pBase->GetNumSystems() == 0 || pSize == TNULL || pLargest == TNULL ||
	    pLargest->m_fRadius <= 0.0f)
		return;
	TFLOAT fMin = 0.0f, fMax = 0.0f;
	AParticleEffectHelper::GetFloatInit(pBase, 0, &fMin, &fMax);
	// With a radius of 0.5 against a largest of 2 the scale is 0.25, so a loaded range of 4 to 8
	// becomes 1 to 2.
	const TFLOAT fScale = pSize->m_fRadius / pLargest->m_fRadius;
	AParticleEffectHelper::SetFloatInit(pClone, fMin * fScale, fMax * fScale, -1);
}

void APlomEntity::UpdateDeathSplat()
{
	const TVector4 vBody = GetBodyPosition();
	const TFLOAT r = GetRadius();
	// Waits until the dead hero touches ground. While the effect fills its slot, no second splat
	// or decal is made.
	if (GetEffectInstance(EFFECT_DeathSplat) == TNULL && (m_oMotion.m_uiContactFlags & (CONTACT_GROUND | CONTACT_PHYSICSGROUND))) {
		StartEffectInSlot(EFFECT_DeathSplat, "Plom_Death_Pop_Splat", vBody, 1.0f);
		if (ADecalManager* pDecals = ADecalManager::GetSingleton()) {
			// One number picks both the turn and the picture: 0.25 gives a quarter turn and cell
			// 4, 0.75 three quarters and cell 2. Each cell is thus seen in one half of the circle
			// only.
			const TFLOAT fRandom = InputRandom().GetFloat();
			pDecals->SetRotation(fRandom * 2.0f * Varen::TMath::PI);
			pDecals->AddDecal(vBody, r * DEATH_SPLAT_SIZE, r * DEATH_SPLAT_SIZE, DEATH_SPLAT_ARGB, m_pSplatMaterial,
			                  fRandom <= 0.5f ? DEATH_SPLAT_CELL_LOW : DEATH_SPLAT_CELL_HIGH);
		}
	}
	MoveEffectSlot(EFFECT_DeathSplat, TVector4(vBody.x, vBody.y + r * DEATH_SPLAT_LIFT, vBody.z, 1.0f));
}

// Each test can refuse by itself. Paint vision needs a rolling hero, a single player, an idle HUD
// and no Z-jump of any kind, so it cannot open in the middle of a move.
TBOOL APlomEntity::CanOpenPlomVision() const
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	APlomEntity* pThis = const_cast<APlomEntity*>(this);
	if (m_eState != STATE_ROLL || m_bPlomVisionOpen || !rN.IsMainHudIdle() || rN.GetNumPlayers() != 1) return TFALSE;
	if (GetZJumpState() != 0 || rN.GetAnimState(pThis) == ANIMSTATE_PLOMVISION_BLOCKED) return TFALSE;
	const ACamera* pCamera = rN.GetManagerCamera();
	// A missing camera does not refuse; only a free camera does.
	if (pCamera != TNULL && pCamera->GetType() == CAMERA_TYPE_FREE) return TFALSE;
	if (rN.IsChallengeEnding()) return TFALSE;
	// With no challenge running the answer is yes. During one it depends on the flag bit alone:
	// flags of 0x7 allow it and 0x8 or 0xC do not.
	return !rN.HasCurrentChallenge() || !(rN.GetCurrentChallengeFlags() & CHALLENGE_NO_PLOMVISION);
}
