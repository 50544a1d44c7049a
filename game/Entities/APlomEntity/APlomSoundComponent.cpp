/*
 * Turns what happens to the hero into sound, along three paths: one-shot events at the hero's
 * body, events held in members so that they can be moved or stopped later, and named effects and
 * snapshots of the music manager. The roll and float loops are started once, muted; OnUpdate then
 * unmutes and pitches them by speed, and OnPlomStateChanged silences them when their state is
 * left. The other held loops run between paired start and stop calls. Snapshots are shared through
 * the music manager, so the ink, electrocution and rainbow code has to take care not to end one
 * another's.
 */
#include "game/Entities/APlomEntity/APlomSoundComponent.h"

#include <algorithm>

#include "engine/Core/TDebug.h"
#include "engine/Physics/TPhysicsManager.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Render/AModelInstance2.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/ASoundBreakpointComponent.h"

using Varen::TVector4;

namespace {

// SOUNDIDs of the hero's sounds, by group.
enum : TINT
{
	// GROUP_PLOM
	SOUND_BOUNCE = 0,
	SOUND_JUMP = 4,
	SOUND_DEATH = 5,
	SOUND_ROLL_LOOP = 6,
	SOUND_FLOAT_LOOP = 7,
	SOUND_IMPACT_LARGE = 8,
	SOUND_IMPACT_MEDIUM = 9,
	SOUND_IMPACT_SMALL = 10,
	SOUND_INKED = 24,
	// GROUP_COMMON
	SOUND_BLOCKED_CONTACT = 29,
	SOUND_ENERGY_PICKUP = 30,
	SOUND_TURRET_TARGETED = 38,
	SOUND_LIFE_PICKUP = 39,
	SOUND_PAINT_EMPTY = 40,
	SOUND_RAINBOW = 42,
	SOUND_ZJUMP_LOCK = 47,
	SOUND_ZJUMP_AIM = 48,
	SOUND_ZJUMP_CHAIN_END = 50,
	SOUND_ZJUMP_CHAIN_COMPLETE = 58,
	SOUND_ZJUMP_CHAIN_LOOP = 59,
	// GROUP_INTERACTABLES
	SOUND_ELECTROCUTION_END = 86,
	SOUND_ELECTROCUTION_LOOP = 87,
	SOUND_ELECTROCUTION_START = 88,
	SOUND_HOTPLATE_START = 90,
	SOUND_HOTPLATE_LOOP = 91,
	SOUND_SPIKE_A = 96,
	SOUND_SPIKE_B = 97,
	SOUND_SPIKE_HIT = 98,
	SOUND_SPIKE_BOUNCE = 101,
	SOUND_WIND_CANNON = 106,
	// GROUP_LM_COMMON
	SOUND_SHAKER_START = 211,
	// GROUP_MULTIPLAYER
	SOUND_SPRAY_START = 230,
	SOUND_SPRAY_BLOCKED = 231,
};

// One sound per chain landing; from the eighth landing on the last one repeats.
constexpr TINT s_aiChainSteps[APlomSoundComponent::CHAIN_STEP_COUNT] = {51, 52, 53, 54, 55, 56, 57};

// Below these two speeds the loops are muted; TOP_SPEED caps the speed that sets their pitch.
constexpr TFLOAT ROLL_AUDIBLE_SPEED = 10.0f;
constexpr TFLOAT FLOAT_AUDIBLE_SPEED = 5.0f;
constexpr TFLOAT TOP_SPEED = 30.0f;
constexpr TFLOAT BOUNCE_SQUASH = 0.7f;
// Higher than BOUNCE_SQUASH on purpose: the gap from 0.7 to 0.8 keeps a squash that wavers around
// one threshold from playing the bounce again and again.
constexpr TFLOAT BOUNCE_REARM_SQUASH = 0.8f;
constexpr TFLOAT MUSIC_RESTORE_TIME = 1.5f;
// Tested as a bit, so a colour such as 17, with lower bits set as well, also counts as ink.
constexpr TUINT32 COLOUR_INK = 16;

// The music manager finds the loop by this name, so starting, adjusting and stopping must all use
// the same one.
const TCHAR* const SHAKER_LOOP = "shaker_loop";

AMusicManager* Music()
{
	return AMusicManager::GetSingleton();
}

} // namespace

APlomSoundComponent::APlomSoundComponent(APlomEntity* a_pPlom)
    : AEntityComponent2(a_pPlom)
    , m_pPlom(a_pPlom)
    , m_bBounceLatched(TFALSE)
    , m_iChainStep(0)
    , m_fBlockedContactTime(0.0f)
    , m_uiSoundFlags(0)
{
	// A null hero is allowed, which is why the methods below test m_pPlom or fall back to a
	// default.
	TASSERT((a_pPlom == TNULL) || a_pPlom->IsA(&TGetClass(APlomEntity)));
	if (!ASoundInterface::IsInitialised()) return;
	m_pRollLoop = PlayFlat(GROUP_PLOM, SOUND_ROLL_LOOP);
	m_pFloatLoop = PlayFlat(GROUP_PLOM, SOUND_FLOAT_LOOP);
	for (ASoundEvent oLoop : {m_pRollLoop, m_pFloatLoop}) {
		ASoundInterface::StartEvent(oLoop);
		// The loops keep running for the component's whole life and only the mute is switched, so
		// no restart is needed each time the hero gains speed.
		ASoundInterface::SetEventMute(oLoop, TTRUE);
	}
	// The flags mirror the mute state of the two events. Whoever changes one must change the
	// other, or the update methods will skip a mute or unmute that is needed.
	m_uiSoundFlags = SOUNDFLAG_ROLL_MUTED | SOUNDFLAG_FLOAT_MUTED;
}

APlomSoundComponent::~APlomSoundComponent()
{
	// Every held event ends here: nothing may sound on for a hero that is gone.
	ASoundInterface::StopEvent(m_pRollLoop, TTRUE);
	// TTRUE cuts an event off at once, where the TFALSE used by the spike stops lets it fade.
	ASoundInterface::StopEvent(m_pFloatLoop, TTRUE);
	ASoundInterface::StopEvent(m_pChainLoop, TTRUE);
	ASoundInterface::StopEvent(m_pHotplateLoop, TTRUE);
	ASoundInterface::StopEvent(m_pElectrocutionLoop, TTRUE);
	ASoundInterface::StopEvent(m_pSpikeEventA, TTRUE);
	ASoundInterface::StopEvent(m_pSpikeEventB, TTRUE);
	ASoundInterface::StopEvent(m_pBlockedContactEvent, TTRUE);
}

void APlomSoundComponent::OnUpdate(TFLOAT a_fDeltaTime)
{
	if (!ASoundInterface::IsInitialised() || m_pPlom == TNULL) return;
	// Counts the time since the last blocked contact. PlayBlockedContactSound sets it back to 0,
	// so the sound holds while contacts keep coming and fades once they have stopped for longer
	// than BLOCKED_CONTACT_HOLD.
	m_fBlockedContactTime += a_fDeltaTime;
	if (m_fBlockedContactTime > BLOCKED_CONTACT_HOLD && !m_pBlockedContactEvent.IsNull())
		ASoundInterface::StopAndClear(m_pBlockedContactEvent, TFALSE);

	TINT eState = m_pPlom->GetPlomState();
	TFLOAT fSpeed = GetSpeed();
	if (eState == APlomEntity::STATE_FLOAT) {
		UpdateFloatLoop(fSpeed);
		// Floating leaves here, so the spike events are not moved along in that state.
		return;
	}
	// In the remaining states neither loop needs an update, since OnPlomStateChanged has already
	// muted them.
	if (eState == APlomEntity::STATE_ROLL || eState == APlomEntity::STATE_STUCKWALL) UpdateRollLoop(fSpeed);
	TVector4 vBody = m_pPlom->GetBodyPosition();
	// These events were placed where the hero stood at the start; moving them each update keeps
	// them with the body.
	ASoundInterface::SetEventPosition(m_pSpikeEventB, vBody);
	ASoundInterface::SetEventPosition(m_pSpikeEventA, vBody);
}

TFLOAT APlomSoundComponent::GetSpeed() const
{
	TVector4 vVelocity(0, 0, 0, 0);
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	// Without physics or a body the velocity stays zero, which the loop updates treat as too slow
	// to hear. The hero itself is not tested here: OnUpdate has done that before calling.
	if (pPhysics != TNULL && m_pPlom->GetBody() != TNULL) pPhysics->GetLinearVelocity(m_pPlom->GetBody(), vVelocity);
	return vVelocity.Magnitude();
}

void APlomSoundComponent::UpdateRollLoop(TFLOAT a_fSpeed)
{
	if (m_pRollLoop.IsNull()) return;
	if (a_fSpeed >= ROLL_AUDIBLE_SPEED) {
		// The mute call is made only when the flag shows a change, not on every update.
		if (m_uiSoundFlags & SOUNDFLAG_ROLL_MUTED) {
			ASoundInterface::SetEventMute(m_pRollLoop, TFALSE);
			m_uiSoundFlags &= TUINT16(~SOUNDFLAG_ROLL_MUTED);
		}
		TFLOAT fSpeed = std::clamp(a_fSpeed, ROLL_AUDIBLE_SPEED, TOP_SPEED);
		// Maps 10 to 30 onto -1 to 1: speed 10 gives -1, 20 gives 0, and 45 is first capped to 30
		// and gives 1.
		ASoundInterface::SetEventPitch(m_pRollLoop, (fSpeed - 20.0f) / 10.0f);
		ASoundInterface::SetEventPosition(m_pRollLoop, m_pPlom->GetBodyPosition());
	} else if (!(m_uiSoundFlags & SOUNDFLAG_ROLL_MUTED)) {
		ASoundInterface::SetEventMute(m_pRollLoop, TTRUE);
		m_uiSoundFlags |= SOUNDFLAG_ROLL_MUTED;
	}
}

void APlomSoundComponent::UpdateFloatLoop(TFLOAT a_fSpeed)
{
	if (m_pFloatLoop.IsNull()) return;
	if (a_fSpeed >= FLOAT_AUDIBLE_SPEED) {
		if (m_uiSoundFlags & SOUNDFLAG_FLOAT_MUTED) {
			ASoundInterface::SetEventMute(m_pFloatLoop, TFALSE);
			m_uiSoundFlags &= TUINT16(~SOUNDFLAG_FLOAT_MUTED);
		}
		TFLOAT fSpeed = std::clamp(a_fSpeed, FLOAT_AUDIBLE_SPEED, TOP_SPEED);
		// Maps 5 to 30 onto -1 to 0: speed 5 gives -1, 17.5 gives -0.5, and anything from 30 up
		// gives 0, so unlike the roll loop the pitch is never raised above 0.
		ASoundInterface::SetEventPitch(m_pFloatLoop, (fSpeed - 30.0f) / 25.0f);
		ASoundInterface::SetEventPosition(m_pFloatLoop, m_pPlom->GetBodyPosition());
	} else if (!(m_uiSoundFlags & SOUNDFLAG_FLOAT_MUTED)) {
		ASoundInterface::SetEventMute(m_pFloatLoop, TTRUE);
		m_uiSoundFlags |= SOUNDFLAG_FLOAT_MUTED;
	}
}

// Only ever silences. Entering a state does not unmute its loop; the next OnUpdate does, if the
// hero is fast enough. Without this the loop would stay audible after its state ends, as OnUpdate
// no longer visits it.
void APlomSoundComponent::OnPlomStateChanged()
{
	if (!ASoundInterface::IsInitialised() || m_pPlom == TNULL) return;
	TINT eState = m_pPlom->GetPlomState();
	TBOOL bRollState = eState == APlomEntity::STATE_ROLL || eState == APlomEntity::STATE_STUCKWALL;
	if (eState != APlomEntity::STATE_FLOAT) {
		ASoundInterface::SetEventMute(m_pFloatLoop, TTRUE);
		m_uiSoundFlags |= SOUNDFLAG_FLOAT_MUTED;
	}
	if (!bRollState) {
		ASoundInterface::SetEventMute(m_pRollLoop, TTRUE);
		m_uiSoundFlags |= SOUNDFLAG_ROLL_MUTED;
	}
}

void APlomSoundComponent::PlayAtHero(TINT a_iGroup, TINT a_iSound) const
{
	// Drops the returned event, so use this only for sounds that end by themselves; a loop started
	// this way could not be stopped.
	HoldAtHero(a_iGroup, a_iSound);
}

ASoundEvent APlomSoundComponent::HoldAtHero(TINT a_iGroup, TINT a_iSound) const
{
	// Without a hero the sound is placed at the origin.
	TVector4 vBody = m_pPlom != TNULL ? m_pPlom->GetBodyPosition() : TVector4(0, 0, 0, 1);
	return ASoundInterface::PlayEvent3D(a_iGroup, a_iSound, vBody, 0);
}

ASoundEvent APlomSoundComponent::PlayFlat(TINT a_iGroup, TINT a_iSound)
{
	// Takes no position, so it suits sounds that should not depend on where the hero is.
	return ASoundInterface::PlayEvent(a_iGroup, a_iSound, 0, TTRUE);
}

void APlomSoundComponent::PlayMusicEffect(const TCHAR* a_szName) const
{
	if (Music() == TNULL) return;
	TVector4 vBody = m_pPlom != TNULL ? m_pPlom->GetBodyPosition() : TVector4(0, 0, 0, 1);
	Music()->PlayMusicSFX(a_szName, AMusicManager::SFX_START_NOW_AT, vBody, TNULL);
}

TBOOL APlomSoundComponent::IsOutsideMultiplayer()
{
	return APlomNeighbours::Get().GetMultiPlayerGameType() == APlomNeighbours::GAMETYPE_MP_NONE;
}

TBOOL APlomSoundComponent::IsInkedSnapshotActive()
{
	return Music() != TNULL && Music()->IsInkedSnapshotActive();
}

void APlomSoundComponent::PlayJumpSound()
{
	PlayAtHero(GROUP_PLOM, SOUND_JUMP);
}

void APlomSoundComponent::PlayImpactSound()
{
	TINT iSize = m_pPlom != TNULL ? m_pPlom->GetPlomSize() : 0;
	// Sizes up to 2 sound small, 3 to 5 medium and 6 or more large; without a hero the size counts
	// as 0.
	PlayAtHero(GROUP_PLOM, iSize < 3 ? SOUND_IMPACT_SMALL : iSize <= 5 ? SOUND_IMPACT_MEDIUM : SOUND_IMPACT_LARGE);
}

void APlomSoundComponent::UpdateBounceSound()
{
	TFLOAT fSquash = m_pPlom != TNULL ? m_pPlom->GetSquashScale() : 1.0f;
	// Plays once per squash. For example 0.65 plays and latches, 0.75 and another 0.65 stay
	// silent, 0.85 rearms, and the next value below 0.7 plays again. The caller must keep calling
	// during recovery, or the latch never opens.
	if (fSquash < BOUNCE_SQUASH && !m_bBounceLatched) {
		m_bBounceLatched = TTRUE;
		PlayAtHero(GROUP_PLOM, SOUND_BOUNCE);
		PlayMusicEffect("plom_bounce");
	} else if (fSquash > BOUNCE_REARM_SQUASH) {
		m_bBounceLatched = TFALSE;
	}
}

void APlomSoundComponent::PlayDeathSound()
{
	ASoundInterface::StopAndClear(m_pChainLoop, TTRUE);
	PlayAtHero(GROUP_PLOM, SOUND_DEATH);
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	// Outside sprint levels this is true at any time; in a sprint it needs at least 2.0 left on
	// the level timer, so 1.9 leaves the music's pitch alone.
	TBOOL bTimeLeft = !rNeighbours.IsSprintLevel() || rNeighbours.GetLevelTimeLeft() >= 2.0f;
	// Shifted only with a single player. The pitch then stays until RestoreMusic or a change to a
	// colour without ink resets it.
	if (bTimeLeft && rNeighbours.GetNumPlayers() <= 1 && Music() != TNULL) Music()->SetPitch(0.25f, 3.0f, TFALSE);
}

void APlomSoundComponent::RestoreMusic()
{
	if (Music() == TNULL) return;
	Music()->EndSnapshot();
	if (Music()->IsPitchShifted()) Music()->ResetPitch(MUSIC_RESTORE_TIME);
}

void APlomSoundComponent::OnColourChanged(TUINT a_uiColour)
{
	// Ink starts its snapshot on every call, but the inked sound depends on the colour that the
	// component still holds.
	if (a_uiColour & COLOUR_INK) {
		if (Music() != TNULL) Music()->StartInkedSnapshot();
		APlomColourComponent* pColour = m_pPlom != TNULL ? m_pPlom->GetColourComponent() : TNULL;
		TUINT uiCurrent = pColour != TNULL ? pColour->GetColour() : 0;
		// Reduces any inked colour to plain 16 for the comparison: a held 17 and a new 16 count as
		// the same and stay silent, while a held 3 plays the sound. The call therefore has to come
		// before the component takes the ink, or the two already match.
		if (uiCurrent & COLOUR_INK) uiCurrent = COLOUR_INK;
		if (uiCurrent != a_uiColour) PlayAtHero(GROUP_PLOM, SOUND_INKED);
		return;
	}
	if (Music() == TNULL) return;
	// Any colour without ink brings the music back to normal, including the pitch shift left by
	// PlayDeathSound.
	if (Music()->IsPitchShifted()) Music()->ResetPitch(MUSIC_RESTORE_TIME);
	Music()->EndSnapshot();
}

void APlomSoundComponent::PlayPaintEmptySound()
{
	PlayAtHero(GROUP_COMMON, SOUND_PAINT_EMPTY);
}

void APlomSoundComponent::PlaySizeUpSound()
{
	PlayMusicEffect("plom_size_up");
}

void APlomSoundComponent::PlaySizeDownSound()
{
	PlayMusicEffect("plom_size_down");
	// An inked hero gets the inked sound on top of the size effect.
	if (m_pPlom != TNULL && (TUINT(m_pPlom->GetColour()) & COLOUR_INK)) PlayAtHero(GROUP_PLOM, SOUND_INKED);
}

void APlomSoundComponent::PlayPatternPickupSound()
{
	PlayMusicEffect("pattern_pickup");
}

void APlomSoundComponent::PlayLifePickupSound()
{
	PlayAtHero(GROUP_COMMON, SOUND_LIFE_PICKUP);
}

void APlomSoundComponent::PlayEnergyPickupSound()
{
	PlayAtHero(GROUP_COMMON, SOUND_ENERGY_PICKUP);
}

void APlomSoundComponent::PlayBlockedContactSound()
{
	// Reset even while the sound is already playing; this is what keeps it alive through repeated
	// contacts without starting a second one.
	m_fBlockedContactTime = 0.0f;
	if (m_pBlockedContactEvent.IsNull()) m_pBlockedContactEvent = PlayFlat(GROUP_COMMON, SOUND_BLOCKED_CONTACT);
}

void APlomSoundComponent::StartSpikeSounds()
{
	// A repeated start fades the earlier pair out first, so that no spike sound is left unheld.
	StopSpikeSounds();
	// Both are held so that OnUpdate can move them and StopSpikeSounds can end them.
	m_pSpikeEventB = HoldAtHero(GROUP_INTERACTABLES, SOUND_SPIKE_B);
	m_pSpikeEventA = HoldAtHero(GROUP_INTERACTABLES, SOUND_SPIKE_A);
}

void APlomSoundComponent::PlaySpikeBounceSound()
{
	PlayAtHero(GROUP_INTERACTABLES, SOUND_SPIKE_BOUNCE);
}

void APlomSoundComponent::PlaySpikeHitSound()
{
	PlayAtHero(GROUP_INTERACTABLES, SOUND_SPIKE_HIT);
}

void APlomSoundComponent::StopSpikeSounds()
{
	ASoundInterface::StopAndClear(m_pSpikeEventA, TFALSE);
	ASoundInterface::StopAndClear(m_pSpikeEventB, TFALSE);
}

void APlomSoundComponent::StartHotplateSounds()
{
	PlayAtHero(GROUP_INTERACTABLES, SOUND_HOTPLATE_START);
	// Fades out a loop left from an earlier start before its handle is overwritten; otherwise
	// nothing could stop that loop again.
	ASoundInterface::StopAndClear(m_pHotplateLoop, TFALSE);
	m_pHotplateLoop = HoldAtHero(GROUP_INTERACTABLES, SOUND_HOTPLATE_LOOP);
	// Hotplates share the electrocution snapshot, so stopping either kind of sound ends it for
	// both.
	SetElectrocutionSnapshot();
}

void APlomSoundComponent::StopHotplateSounds()
{
	ASoundInterface::StopAndClear(m_pHotplateLoop, TFALSE);
	EndElectrocutionSnapshot();
}

void APlomSoundComponent::StartElectrocutionSounds()
{
	PlayAtHero(GROUP_INTERACTABLES, SOUND_ELECTROCUTION_START);
	ASoundInterface::StopAndClear(m_pElectrocutionLoop, TFALSE);
	m_pElectrocutionLoop = HoldAtHero(GROUP_INTERACTABLES, SOUND_ELECTROCUTION_LOOP);
	SetElectrocutionSnapshot();
}

void APlomSoundComponent::StopElectrocutionSounds()
{
	// The end sound plays only if a loop was held, so a stop without a start stays quiet.
	if (!m_pElectrocutionLoop.IsNull()) {
		ASoundInterface::StopAndClear(m_pElectrocutionLoop, TFALSE);
		PlayAtHero(GROUP_INTERACTABLES, SOUND_ELECTROCUTION_END);
	}
	EndElectrocutionSnapshot();
}

void APlomSoundComponent::SetElectrocutionSnapshot()
{
	// Outside multiplayer only, and an active ink snapshot takes precedence over this one.
	if (Music() != TNULL && IsOutsideMultiplayer() && !IsInkedSnapshotActive()) Music()->SetSnapshot("electrocution");
}

void APlomSoundComponent::EndElectrocutionSnapshot()
{
	// Uses the same conditions as the start. Without the ink test, a hero inked in the meantime
	// would lose the ink snapshot when the hotplate or shock ends.
	if (Music() != TNULL && IsOutsideMultiplayer() && !IsInkedSnapshotActive()) Music()->EndSnapshot();
}

void APlomSoundComponent::PlayWindCannonSound()
{
	PlayAtHero(GROUP_INTERACTABLES, SOUND_WIND_CANNON);
}

void APlomSoundComponent::StartShakerLoop()
{
	PlayAtHero(GROUP_LM_COMMON, SOUND_SHAKER_START);
	if (Music() == TNULL) return;
	// Paused music selects the start-now flag for the loop.
	TUINT32 uiFlags = AMusicManager::SFX_LOOP | (Music()->IsMusicPaused() ? AMusicManager::SFX_START_NOW : 1u);
	// Placed at the origin and not at the hero, unlike the effects played by PlayMusicEffect.
	Music()->PlayMusicSFX(SHAKER_LOOP, uiFlags, TVector4(0, 0, 0, 1), TNULL);
}

void APlomSoundComponent::ShakerLoopOn()
{
	// This and ShakerLoopOff only switch the loop's parameter between 1 and 0; StopShakerLoop is
	// what ends the loop.
	if (Music() != TNULL) Music()->SetMusicSFXLoopParameter(SHAKER_LOOP, 1.0f);
}

void APlomSoundComponent::ShakerLoopOff()
{
	if (Music() != TNULL) Music()->SetMusicSFXLoopParameter(SHAKER_LOOP, 0.0f);
}

void APlomSoundComponent::StopShakerLoop()
{
	// Works by name and holds no event, so ResetSounds can call it whether or not a loop was
	// started.
	if (Music() == TNULL) return;
	Music()->CancelMusicSFX(SHAKER_LOOP);
	Music()->StopMusicSFXLoop(SHAKER_LOOP);
}

void APlomSoundComponent::PlayShakerSingleSound()
{
	PlayMusicEffect("shaker_single");
}

void APlomSoundComponent::StartRainbowSounds()
{
	PlayAtHero(GROUP_COMMON, SOUND_RAINBOW);
	if (Music() != TNULL) Music()->SetSnapshot("rainbow");
}

void APlomSoundComponent::StopRainbowSounds()
{
	// Asks for the snapshot by name, so one that has replaced the rainbow meanwhile is left
	// running.
	if (Music() != TNULL && Music()->IsSnapshotActiveByName("rainbow")) Music()->EndSnapshot();
}

void APlomSoundComponent::PlaySprayStartSound()
{
	PlayAtHero(GROUP_MULTIPLAYER, SOUND_SPRAY_START);
}

void APlomSoundComponent::PlaySprayBlockedSound()
{
	PlayAtHero(GROUP_MULTIPLAYER, SOUND_SPRAY_BLOCKED);
}

void APlomSoundComponent::PlayTurretTargetedSound()
{
	PlayAtHero(GROUP_COMMON, SOUND_TURRET_TARGETED);
}

void APlomSoundComponent::SetAnimationSoundsEnabled(TBOOL a_bEnabled)
{
	APlomAnimationComponent* pAnimation = m_pPlom != TNULL ? m_pPlom->GetAnimationComponent() : TNULL;
	AModelInstance2* pInstance = pAnimation != TNULL ? pAnimation->GetModelInstance() : TNULL;
	// The setting is not stored here: a call made before the model instance or its breakpoints
	// exist has no effect later. The flag is inverted because the breakpoints take a disabled
	// state.
	if (pInstance != TNULL && pInstance->GetSoundBreakpoints() != TNULL) pInstance->GetSoundBreakpoints()->SetDisabled(!a_bEnabled);
}

// Covers the chain, shaker and spike sounds. The hotplate and electrocution loops run on until
// their own stop methods are called.
void APlomSoundComponent::ResetSounds()
{
	ASoundInterface::StopAndClear(m_pChainLoop, TTRUE);
	StopShakerLoop();
	StopSpikeSounds();
}

void APlomSoundComponent::PlayZJumpLockSound()
{
	// Each new lock starts the rising series of landing sounds from the beginning.
	m_iChainStep = 0;
	PlayFlat(GROUP_COMMON, SOUND_ZJUMP_LOCK);
}

void APlomSoundComponent::PlayZJumpAimSound()
{
	PlayFlat(GROUP_COMMON, SOUND_ZJUMP_AIM);
}

void APlomSoundComponent::StartZJumpChainLoop()
{
	// Cuts a chain loop that is still running before its handle is replaced, so two never overlap.
	ASoundInterface::StopAndClear(m_pChainLoop, TTRUE);
	m_pChainLoop = PlayFlat(GROUP_COMMON, SOUND_ZJUMP_CHAIN_LOOP);
	m_iChainStep = 0;
}

void APlomSoundComponent::PlayZJumpChainStepSound()
{
	// Plays the current step and then advances: the first landing plays 51, the seventh 57. The
	// count stops at 7, and the index is capped at 6 so that it stays inside the table.
	PlayFlat(GROUP_COMMON, s_aiChainSteps[std::min(m_iChainStep, CHAIN_STEP_COUNT - 1)]);
	m_iChainStep = std::min(m_iChainStep + 1, CHAIN_STEP_COUNT);
}

void APlomSoundComponent::PlayZJumpChainCompleteSound()
{
	// Unlike PlayZJumpChainEndSound this leaves the step as it is; the next lock or chain start
	// resets it.
	ASoundInterface::StopAndClear(m_pChainLoop, TTRUE);
	PlayFlat(GROUP_COMMON, SOUND_ZJUMP_CHAIN_COMPLETE);
}

void APlomSoundComponent::PlayZJumpChainEndSound()
{
	m_iChainStep = 0;
	ASoundInterface::StopAndClear(m_pChainLoop, TTRUE);
	PlayFlat(GROUP_COMMON, SOUND_ZJUMP_CHAIN_END);
}

void APlomSoundComponent::StopZJumpChainLoop()
{
	// Ends the loop silently, with no closing sound and without touching the step.
	ASoundInterface::StopAndClear(m_pChainLoop, TTRUE);
}
