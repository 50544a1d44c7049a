#pragma once
// The hero's sounds: every audible moment of the hero, its Z-jump, pickups, hazards and turrets
// comes here and leaves as events of the sound interface or as music effects and mix snapshots.
// Besides one-shots it holds a few events: the roll and float loops, started once with sound up
// and then only muted, pitched and moved with the hero's state and speed; and the loops that last
// while a hazard, a Z-jump chain or a blocked contact does. Every held event ends with the
// component.

#include "engine/Core/TTypes.h"
#include "game/Entities/AEntityComponent2.h"
#include "game/Sound/ASoundInterface.h"

class APlomEntity;

class APlomSoundComponent : public AEntityComponent2
{
public:
	// Event groups (GROUPID) of the hero's sounds.
	enum GROUP : TINT
	{
		GROUP_PLOM = 0,
		GROUP_COMMON = 1,
		GROUP_INTERACTABLES = 5,
		GROUP_LM_COMMON = 14,
		GROUP_MULTIPLAYER = 16,
	};

	// Bits of m_uiSoundFlags.
	enum : TUINT16
	{
		SOUNDFLAG_ROLL_MUTED = 1,
		SOUNDFLAG_FLOAT_MUTED = 2,
	};

	static constexpr TFLOAT BLOCKED_CONTACT_HOLD = 0.25f;
	static constexpr TINT CHAIN_STEP_COUNT = 7;

	explicit APlomSoundComponent(APlomEntity* a_pPlom);
	~APlomSoundComponent() override;

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	// After every change of the hero's state: mutes the loops the new state does not drive.
	void OnPlomStateChanged();

	void PlayJumpSound();
	void PlayImpactSound();
	// Each frame the hero is squashed: one bounce per squash, re-armed once it eases off.
	void UpdateBounceSound();
	void PlayDeathSound();
	void RestoreMusic();
	// Before the hero stores a different colour (after, when washed to white).
	void OnColourChanged(TUINT a_uiColour);
	void PlayPaintEmptySound();
	void PlaySizeUpSound();
	void PlaySizeDownSound();
	void PlayPatternPickupSound();
	void PlayLifePickupSound();
	void PlayEnergyPickupSound();
	// Each contact that a locked target refuses: one held event, stopped once the calls stop.
	void PlayBlockedContactSound();

	void StartSpikeSounds();
	void PlaySpikeBounceSound();
	void PlaySpikeHitSound();
	void StopSpikeSounds();
	void StartHotplateSounds();
	void StopHotplateSounds();
	void StartElectrocutionSounds();
	void StopElectrocutionSounds();
	void SetElectrocutionSnapshot();
	void EndElectrocutionSnapshot();
	void PlayWindCannonSound();

	void StartShakerLoop();
	void ShakerLoopOn();
	void ShakerLoopOff();
	void StopShakerLoop();
	void PlayShakerSingleSound();

	void StartRainbowSounds();
	static void StopRainbowSounds();
	void PlaySprayStartSound();
	void PlaySprayBlockedSound();
	void PlayTurretTargetedSound();
	void OnExtraTurretTargeting() {}
	void SetAnimationSoundsEnabled(TBOOL a_bEnabled);
	void ResetSounds();

	// Z-jump.
	void PlayZJumpLockSound();
	void PlayZJumpAimSound();
	void StartZJumpChainLoop();
	void OnZJumpNode() {}
	void PlayZJumpChainStepSound();
	void PlayZJumpChainCompleteSound();
	void PlayZJumpChainEndSound();
	void StopZJumpChainLoop();

	TINT GetChainStep() const { return m_iChainStep; }
	TUINT16 GetSoundFlags() const { return m_uiSoundFlags; }

private:
	void PlayAtHero(TINT a_iGroup, TINT a_iSound) const;
	ASoundEvent HoldAtHero(TINT a_iGroup, TINT a_iSound) const;
	static ASoundEvent PlayFlat(TINT a_iGroup, TINT a_iSound);
	void PlayMusicEffect(const TCHAR* a_szName) const;
	static TBOOL IsOutsideMultiplayer();
	static TBOOL IsInkedSnapshotActive();
	TFLOAT GetSpeed() const;
	void UpdateRollLoop(TFLOAT a_fSpeed);
	void UpdateFloatLoop(TFLOAT a_fSpeed);

	APlomEntity* m_pPlom;
	TBOOL m_bBounceLatched;
	ASoundEvent m_pRollLoop;
	ASoundEvent m_pChainLoop;
	ASoundEvent m_pFloatLoop;
	ASoundEvent m_pHotplateLoop;
	ASoundEvent m_pElectrocutionLoop;
	ASoundEvent m_pSpikeEventA;
	ASoundEvent m_pSpikeEventB;
	ASoundEvent m_pBlockedContactEvent;
	TINT m_iChainStep;
	TFLOAT m_fBlockedContactTime;
	TUINT16 m_uiSoundFlags;
};
