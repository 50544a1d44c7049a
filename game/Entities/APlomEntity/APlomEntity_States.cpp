// The hero's states: leaving and entering each, the body in or out of the simulation, and the
// landmark, boss and level-exit entries.

#include <algorithm>
#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Input/TInputDevice.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/Varen/T2String16.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"

namespace {

const Varen::TVector4 PLOM_ENTITY_STATES_POINT_ORIGIN(0, 0, 0, 1);

// Animation states asked for on entering a state.
constexpr TINT ANIM_LevelExit = 16;
constexpr TINT ANIM_Cannon = 17;
constexpr TINT ANIM_CannonAim = 18;
constexpr TINT ANIM_Dead = 11;
constexpr TINT ANIM_Respawn = 21;
constexpr TINT ANIM_Landmark = 13;
constexpr TINT ANIM_Victory = 28;
constexpr TINT ANIM_Fail = 29;
constexpr TINT ANIM_LostLastLife = 30;

constexpr TINT HOTPLATE_PROGRESS_TARGET = 16;
constexpr TINT CAMSHAKE_HotPlate = 2;

// Locale strings of the landmark prompt.
constexpr TINT TEXT_SwingRemote = 876;
constexpr TINT TEXT_SwingAction = 518;
constexpr TINT TEXT_SwingDrum = 812;
constexpr TINT PROMPT_LENGTH = 256;

// PlaceBodyForState asks this to decide whether the body leaves the world. FAIL, VICTORY and
// LOSTLASTLIFE are not listed, so in those the hero keeps or regains its body. UpdatePhysics holds
// back size changes in the same five states, so a state added here probably belongs in that test
// too.
TBOOL IsBodyOutState(TINT a_eState)
{
	return a_eState == APlomEntity::STATE_LMARK || a_eState == APlomEntity::STATE_BOSS ||
	       a_eState == APlomEntity::STATE_CANNON || a_eState == APlomEntity::STATE_LEVEL_EXIT ||
	       a_eState == APlomEntity::STATE_DEAD;
}

// A size without properties yields 0, so the cannon entry then puts the body exactly at the
// launcher's mouth.
TFLOAT PlomEntityStatesSizeRadius(TINT a_iSize)
{
	const PlomEntityProperties* pSize = APlomProperties::GetSizeProperties(a_iSize);
	return pSize != TNULL ? pSize->m_fRadius : 0.0f;
}

} // namespace

// Asking for the current state does nothing, so its leave and enter work is not repeated. Both
// halves run while m_eState still holds the old state, which is why the new one is passed along.
// If a nested SetState happens during entry, it leaves the old state a second time, so the leave
// cases must bear being run twice.
void APlomEntity::SetState(TINT a_eState)
{
	if (a_eState == m_eState) return;
	const TINT eOld = m_eState;
	LeaveState(a_eState);
	EnterState(eOld, a_eState);
	// Entering FLOAT may spend the last point: the death set the state already and stands.
	if (m_eState != eOld) return;
	// SuspendPhysics reads the state, so the body follows the new one.
	m_eState = a_eState;
	PlaceBodyForState(a_eState);
	APlomNeighbours::Get().SetSoundState(this, a_eState);
}

// m_eState is still the state being left. The coming state is passed in so that effects shared by
// two states can survive the change between them.
void APlomEntity::LeaveState(TINT a_eNewState)
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	switch (m_eState)
	{
	case STATE_ROLL:
		m_uiFlags &= ~BFLAG_RIDING;
		// Spike effects carry over between ROLL and STUCKWALL in both directions and stop when the
		// hero goes anywhere else.
		if (a_eNewState != STATE_STUCKWALL) StopSpikeEffects();
		SetEffectSlotEmission(EFFECT_RockslideDust, TFALSE);
		break;
	case STATE_BALLISTIC:
	{
		EndEffectSlot(EFFECT_WindCannonTrail, TFALSE);
		SetEffectSlotEmission(EFFECT_RockslideDust, TFALSE);
		// An attack that is still in flight, or aimed at a landmark, must not outlast the
		// ballistic state. The component is used without a null test, so GetZJumpState may report
		// these two states only when the component exists.
		const TINT iZJump = GetZJumpState();
		if (iZJump == APlomZJumpComponent::STATE_ATTACKFLIGHT || iZJump == APlomZJumpComponent::STATE_ATTACKLMARK)
			m_pZJumpComponent->OnAttackEnded(TFALSE);
		m_uiFlags &= ~BFLAG_WALLJUMPED;
		break;
	}
	case STATE_STUCKWALL:
		m_uiFlags &= ~BFLAG_ANCHORED;
		if (a_eNewState != STATE_ROLL) StopSpikeEffects();
		break;
	case STATE_HOTPLATE:
		m_uiFlags &= ~BFLAG_ANCHORED;
		m_pHotPlate = TNULL;
		// This also zeroes m_fFloatTime, which the hot plate entry had loaded with the drain time.
		ResetProgress();
		rN.PlayHeroSound(this, APlomNeighbours::HEROSOUND_HotPlateStop);
		SetEffectSlotEmission(EFFECT_HotPlate, TFALSE);
		// A negative id means no shake is held. Resetting it to -1 prevents a second stop and lets
		// the next entry start a new shake.
		if (m_iCamShakeHotPlateID >= 0)
		{
			rN.StopCameraShake(m_iCamShakeHotPlateID);
			m_iCamShakeHotPlateID = -1;
		}
		break;
	case STATE_LMARK:
		// The landmark exit clears the trigger first.
		TASSERT(m_iCurrentLandmarkTrigger < 0);
		m_iCurrentLandmarkTrigger = -1;
		// A landmark needs the boss clean-up as well, because both keep their target in
		// m_pCurrentLandmark.
		[[fallthrough]];
	case STATE_BOSS:
		m_uiFlags &= ~BFLAG_ANCHORED;
		m_pCurrentLandmark = TNULL;
		ResetProgress();
		break;
	case STATE_FLOAT:
		// EnterFloat picks ink or water by these flags, so they must not linger into a later
		// float.
		m_uiFlags &= ~(BFLAG_FLOATJUMP | BFLAG_ININK | BFLAG_INWATER);
		m_fFloatTime = 0.0f;
		break;
	case STATE_CANNON:
		// The lock has to fall before SetPaintPoints runs. The points passed are unchanged; the
		// call is made for the size alone.
		if (m_uiFlags & BFLAG_SIZELOCKED)
		{
			// The size follows the points again.
			m_uiFlags &= ~BFLAG_SIZELOCKED;
			SetPaintPoints(m_uiPoints);
		}
		m_uiFlags &= ~(BFLAG_LAUNCHED | BFLAG_ANCHORED);
		{
			// The idle animation is requested only if a cannon animation is still showing, so one
			// that another system has started meanwhile is not cut off.
			const TINT iAnim = rN.GetAnimState(this);
			if (iAnim == ANIM_Cannon || iAnim == ANIM_CannonAim) rN.SetAnimState(this, ANIMSTATE_Idle);
		}
		// The launcher is told before the pointer is dropped. UpdateInteract enters the cannon
		// whenever m_pLauncher is set, so clearing it keeps the next press from re-entering this
		// one.
		if (m_pLauncher != TNULL)
		{
			rN.OnLauncherHeroMoving(m_pLauncher);
			m_pLauncher = TNULL;
		}
		break;
	case STATE_GRASSBOMB:
		m_uiFlags &= ~BFLAG_LAUNCHED;
		break;
	case STATE_RESPAWN:
		// Speed left over from before the respawn would otherwise carry into the next state.
		if (m_pBody != TNULL) Varen::TPhysicsManager::ZeroVelocities(m_pBody);
		break;
	case STATE_LEVEL_EXIT:
		m_pLevelExit = TNULL;
		break;
	case STATE_DEAD:
	case STATE_FAIL:
	case STATE_VICTORY:
	case STATE_LOSTLASTLIFE:
		EndEffectSlot(EFFECT_DeathSplat, TFALSE);
		if (rN.GetNumPlayers() >= 2) rN.FadeInViewport(this);
		break;
	default:
		break;
	}
}

// Runs after LeaveState, so the timers and counters set here are not wiped by the old state's
// clean-up. The common properties may be missing, in which case the times taken from them become
// 0.
void APlomEntity::EnterState(TINT a_eOldState, TINT a_eNewState)
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	const PlomEntityCommonProperties* pCommon = APlomProperties::GetCommonProperties();
	switch (a_eNewState)
	{
	case STATE_ROLL:
	case STATE_STUCKWALL:
		m_uiFlags &= ~BFLAG_SLAMSPEED;
		break;
	case STATE_BALLISTIC:
		m_uiFlags &= ~(BFLAG_SLAMSPEED | BFLAG_ANCHORED | BFLAG_DESCENDING);
		m_fStateTime = 0.0f;
		m_fDripTime = 0.0f;
		m_vFallStart = PLOM_ENTITY_STATES_POINT_ORIGIN;
		// The surface just left must not still count as touched, so the queried surfaces and the
		// body contacts are forgotten together.
		m_oMotion.m_uiQueryGroundSurface = m_oMotion.m_uiQueryWallSurface = 0;
		m_oMotion.ClearBodyContacts();
		// Only a hero leaving the ground from ROLL gets the grace time. UpdatePhysics counts it
		// down, so with steps of 0.02 s it lasts about ten steps.
		if (a_eOldState == STATE_ROLL) m_fJumpGrace = 0.2f;
		break;
	case STATE_HOTPLATE:
	{
		m_uiFlags &= ~(BFLAG_SLAMSPEED | BFLAG_ANCHORED);
		m_uiProgressCount = 0;
		m_iProgressTarget = HOTPLATE_PROGRESS_TARGET;
		m_fFloatTime = m_fDrainTime = pCommon != TNULL ? pCommon->m_fHotPlateDrainTime : 0.0f;
		if (m_pZJumpComponent != TNULL) {
			m_pZJumpComponent->OnButtonReleased();
			m_pZJumpComponent->OnHeroLanded();
		}
		rN.PlayHeroSound(this, APlomNeighbours::HEROSOUND_HotPlateStart);
		// Leaving the hot plate stops the emission but may keep the instance, so an existing one
		// is switched on again instead of starting a second.
		if (GetEffectInstance(EFFECT_HotPlate) != TNULL)
			SetEffectSlotEmission(EFFECT_HotPlate, TTRUE);
		else
		{
			Varen::TVector4 vAt = GetBodyPosition();
			// Down is +y, so adding the radius moves the effect to the underside of the ball: a
			// centre at y = 10 with radius 2 gives 12.
			vAt.y += GetBoundingRadius();
			StartEffectInSlot(EFFECT_HotPlate, "Plom_HotPlate", vAt, 1.0f);
		}
		if (m_iCamShakeHotPlateID < 0)
			m_iCamShakeHotPlateID = rN.StartCameraShake(this, CAMSHAKE_HotPlate, GetBodyPosition(), 1.0f, TFALSE);
		break;
	}
	case STATE_LMARK:
		TASSERT(-1 < m_iCurrentLandmarkTrigger);
		[[fallthrough]];
	case STATE_BOSS:
		m_uiFlags &= ~(BFLAG_SLAMSPEED | BFLAG_ANCHORED);
		if (m_pZJumpComponent != TNULL) m_pZJumpComponent->OnButtonReleased();
		// The larger value wins, so docking never shortens protection: 3 s left stays 3 s, while
		// 0.4 s is raised to 1 s.
		m_fInvulnerableTime = std::max(m_fInvulnerableTime, 1.0f);
		EndEffectSlot(EFFECT_Electrocution, TTRUE);
		break;
	case STATE_FLOAT:
		EnterFloat();
		break;
	case STATE_CANNON:
		if (m_pZJumpComponent != TNULL) m_pZJumpComponent->OnButtonReleased();
		// Without a launcher the hero still takes the cannon animation and flags but is not moved.
		if (m_pLauncher != TNULL)
		{
			AEntityIOPacket oPacket(MESSAGE_LauncherEnter, 0);
			static_cast<ABaseEntity*>(m_pLauncher)->OnMessage(this, &oPacket);
		}
		rN.SetAnimState(this, ANIM_Cannon);
		m_uiFlags &= ~BFLAG_ANCHORED;
		m_uiFlags |= BFLAG_LAUNCHED;
		m_fSquashScale = m_fSquash = 1.0f;
		m_vSquashOffset = PLOM_ENTITY_STATES_POINT_ORIGIN;
		if (m_pLauncher != TNULL)
		{
			Varen::TVector4 vMouth = rN.GetLauncherMouth(m_pLauncher);
			// Up is -y, so this raises the centre one radius above the mouth: a mouth at y = 5
			// with radius 2 gives y = 3. PlaceBodyForState takes the body out of the world only
			// after this.
			vMouth.y -= PlomEntityStatesSizeRadius(m_iSize);
			SetBodyPosition(vMouth);
		}
		break;
	case STATE_GRASSBOMB:
		m_uiFlags |= BFLAG_LAUNCHED;
		break;
	case STATE_RESPAWN:
		rN.SetAnimState(this, ANIM_Respawn);
		break;
	case STATE_LEVEL_EXIT:
		rN.SetAnimState(this, ANIM_LevelExit);
		break;
	case STATE_DEAD:
		m_uiFlags &= ~(BFLAG_RECOIL | BFLAG_SLAMSPEED);
		rN.SetAnimState(this, ANIM_Dead);
		// The end states abort the Z-jump outright, whereas docking at a landmark or cannon only
		// releases its button.
		if (m_pZJumpComponent != TNULL) m_pZJumpComponent->Abort();
		break;
	case STATE_FAIL:
	case STATE_VICTORY:
	case STATE_LOSTLASTLIFE:
		rN.SetAnimState(this, a_eNewState == STATE_FAIL      ? ANIM_Fail
		                      : a_eNewState == STATE_VICTORY ? ANIM_Victory
		                                                     : ANIM_LostLastLife);
		m_uiFlags &= ~(BFLAG_RECOIL | BFLAG_SLAMSPEED);
		if (m_pZJumpComponent != TNULL) m_pZJumpComponent->Abort();
		break;
	default:
		break;
	}
}

// Called by EnterState while m_eState is still the old state. Paint is gained or lost at once on
// entry, except for an evil hero or one with the rainbow. Spending the last point can change the
// state from inside this call, which SetState checks for afterwards.
void APlomEntity::EnterFloat()
{
	TASSERT(m_uiFlags & 0x180);
	m_uiFlags &= ~BFLAG_SLAMSPEED;
	m_fStateTime = 0.0f;
	m_oMotion.m_uiQueryGroundSurface = m_oMotion.m_uiQueryWallSurface = 0;
	m_oMotion.ClearBodyContacts();
	if (!IsEvilPlom() && (m_uiFlags & BFLAG_RAINBOW) == 0)
	{
		const PlomEntityCommonProperties* pCommon = APlomProperties::GetCommonProperties();
		const TUINT32 uiFloatPoints = pCommon != TNULL ? pCommon->m_uiFloatPoints : 0;
		// Ink is tested first, so it wins if both liquid flags are set.
		if (m_uiFlags & BFLAG_ININK)
		{
			// The colour is taken on before the point is spent, so a death caused by that point
			// happens with the ink already absorbed.
			AbsorbPaint(COLOUR_INK);
			SpendPaint(1, TTRUE);
		}
		else if (m_uiFlags & BFLAG_INWATER)
		{
			WashColour();
			// Water moves the points one step towards m_uiFloatPoints. With a target of 10, 12
			// becomes 11 and 8 becomes 9, each with its own drain time, while exactly 10 changes
			// neither points nor timer. Without properties the target is 0, so a hero with points
			// left loses one.
			if (uiFloatPoints < m_uiPoints)
			{
				SpendPaint(1, TFALSE);
				m_fDrainTime = pCommon != TNULL ? pCommon->m_fFloatDrainStart : 0.0f;
			}
			else if (m_uiPoints < uiFloatPoints)
			{
				AddPaintPoints(1);
				m_fDrainTime = 0.1f;
			}
		}
	}
	m_fFloatTime = 0.0f;
	// This stands outside the paint test, so evil and rainbow heroes shed their grapplers too.
	if (m_iLeechbotsAttached > 0) APlomNeighbours::Get().ReleaseGrapplers(this);
}

// The states that hold the body out only take it out of the world: the hero's step goes on, so a
// docked hero still reads its presses. Any other state brings a body that is out back.
void APlomEntity::PlaceBodyForState(TINT a_eState)
{
	const TBOOL bInWorld = Varen::TPhysicsObjectContainer::IsInSimulation(m_pBody);
	if (!IsBodyOutState(a_eState)) {
		// The suspended flag alone is enough to resume, even if the body is missing or already in
		// the world. A body that was merely removed is caught by the first half of the test.
		if ((m_pBody != TNULL && !bInWorld) || (m_uiFlags & BFLAG_PHYSICSSUSPENDED)) SuspendPhysics(TFALSE);
		return;
	}
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	// A body already out is not removed again, so going from one body-out state to another is
	// harmless.
	if (bInWorld && pPhysics != TNULL) pPhysics->RemoveBody(m_pBody, TTRUE);
}

// m_fFloatTime is shared by several states. This is called on leaving, before the next state's
// entry loads its own values.
void APlomEntity::ResetProgress()
{
	m_uiProgressCount = 0;
	m_iProgressTarget = 0;
	m_fFloatTime = 0.0f;
}

// Shows the prompt, docks the hero and opens the panel. The landmark and trigger are stored before
// SetState because the entry case asserts on the trigger. The hero must not come from BOSS or
// LMARK, whose leave case would clear what was just stored.
void APlomEntity::EnterLandmark(void* a_pLandmark, TINT a_iTrigger)
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	const TBOOL bDrum = Varen::TInputDevice::GetActiveDeviceType() == 0;
	// Zero-filled, so a missing drum text leaves an empty prompt instead of stray characters.
	TWCHAR szMessage[PROMPT_LENGTH] = {};
	if (bDrum)
	{
		const TWCHAR* szDrum = rN.GetLocaleString(TEXT_SwingDrum);
		if (szDrum != TNULL) Varen::T2String16::Format(szMessage, PROMPT_LENGTH, u"%ls", szDrum);
	}
	else
	{
		const TWCHAR* szRemote = rN.GetLocaleString(TEXT_SwingRemote);
		const TWCHAR* szAction = rN.GetLocaleString(TEXT_SwingAction);
		// Localised texts may be long: the format is bounded by the buffer and truncates.
		Varen::T2String16::Format(szMessage, PROMPT_LENGTH, u"%ls %ls", szRemote != TNULL ? szRemote : u"",
		                          szAction != TNULL ? szAction : u"");
	}
	rN.ShowSwingPrompt(this, bDrum, szMessage);

	TASSERT(STATE_LMARK != m_eState);
	TASSERT(m_iCurrentLandmarkTrigger < 0);
	m_pCurrentLandmark = a_pLandmark;
	m_iCurrentLandmarkTrigger = a_iTrigger;
	// From here the body is out of the world, so the move below is not disturbed by the
	// simulation.
	SetState(STATE_LMARK);

	const Varen::TMatrix44 oTrigger = rN.GetLandmarkTriggerMatrix(a_pLandmark, a_iTrigger);
	const Varen::TVector4& vPoint = oTrigger.GetTranslation();
	const Varen::TVector4 vBody = GetBodyPosition();
	const TFLOAT fDx = vBody.x - vPoint.x, fDy = vBody.y - vPoint.y, fDz = vBody.z - vPoint.z;
	// The hero keeps its distance from the trigger point but is swung onto the trigger's first
	// axis. An offset of (3, 0, 4) is 5 long; with the axis (0, -1, 0) the hero ends 5 units
	// straight above the point. The axis must have unit length for the distance to hold.
	const TFLOAT fDistance = std::sqrt(fDx * fDx + fDy * fDy + fDz * fDz);
	const Varen::TVector4& vAxis = oTrigger.AsBasisVector4(0);
	SetBodyPosition(Varen::TVector4(vPoint.x + vAxis.x * fDistance, vPoint.y + vAxis.y * fDistance,
	                                vPoint.z + vAxis.z * fDistance, 1.0f));

	if (GetZJumpState() == APlomZJumpComponent::STATE_ATTACKLMARK) m_pZJumpComponent->OnAttackEnded(TTRUE);
	rN.SetAnimState(this, ANIM_Landmark);
	rN.PlayHeroSound(this, APlomNeighbours::HEROSOUND_ShakerLoop);
	m_fDrainTime = 0.0f;
	rN.SetLandmarkFlag(TTRUE);

	TINT iColour = rN.GetLandmarkTriggerColour(a_pLandmark, a_iTrigger);
	// A negative colour means the trigger names none, so the panel takes the hero's own.
	if (iColour < 0) iColour = CurrentColour();
	rN.ShowLandmarkPanel(this, APlomColourComponent::GetPaintARGB(static_cast<TUINT>(iColour)), rN.GetLandmarkTriggerCount(a_pLandmark),
	                     rN.GetLandmarkTriggerValue(a_pLandmark, a_iTrigger));
	rN.ShowPaintSplats(this, TTRUE);
}

// Takes back only the display side of EnterLandmark. The state, the landmark and its trigger stay
// as they are and must be cleared separately.
void APlomEntity::HideLandmarkPrompt()
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	rN.HideSwingPrompt(this);
	rN.PlayHud(this, APlomNeighbours::HUDTIMELINE_LandmarkExit);
	rN.ShowPaintSplats(this, TFALSE);
}

// Docks like a landmark but without a trigger, prompt or move. The boss shares m_pCurrentLandmark,
// which LeaveState clears again. It is stored before SetState, so arriving from LMARK would lose
// it.
void APlomEntity::EnterBoss(void* a_pBoss)
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	TASSERT(STATE_BOSS != m_eState);
	m_pCurrentLandmark = a_pBoss;
	SetState(STATE_BOSS);
	// The entry case has only released the button; this also cancels the jump itself.
	if (m_pZJumpComponent != TNULL) m_pZJumpComponent->Cancel();
	rN.SetAnimState(this, ANIM_Landmark);
	m_fDrainTime = 0.0f;
	TINT iFirst = 0, iSecond = 0;
	rN.GetBossCounts(a_pBoss, iFirst, iSecond);
	rN.ShowLandmarkPanel(this, APlomColourComponent::GetPaintARGB(static_cast<TUINT>(CurrentColour())), iFirst, iSecond);
	rN.PlayHeroSound(this, APlomNeighbours::HEROSOUND_ShakerLoop);
	rN.ShowPaintSplats(this, TTRUE);
}

// The trigger is stored before the change so that it is there during entry. If the hero is already
// leaving, SetState does nothing, but the new trigger and target still replace the old ones.
void APlomEntity::SetLevelExit(APropTriggerLevelComplete* a_pTrigger, const Varen::TVector4& a_rvTarget)
{
	m_pLevelExit = a_pTrigger;
	SetState(STATE_LEVEL_EXIT);
	// The target is stored as passed, neither normalised nor made relative to the body.
	m_vFacingDirection = a_rvTarget;
}
