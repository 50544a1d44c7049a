#pragma once
// A level's environment: fog, background colour, ambient tints, the world's draw distances and
// an ambient particle effect, from the two settings records of its environment file (the grey
// city, then the painted one). As the player paints, the game status moves a blend factor from 0
// to 1; the two records are blended by it into a working copy, which is applied over a fade
// time. A sky-space prop can run a timed transition from the first record to the second instead.

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/TParticleSystem/TParticleEffectHandle.h"
#include "engine/Varen/TSingleton.h"
#include "game/IO/AAssetStreaming.h"

namespace Varen {
class TParticleEffect;
class TVRB;
} // namespace Varen

class ACamera;
class ASky;
struct AEnvironmentSettings;

class AEnvironmentFX : public Varen::TSingleton<AEnvironmentFX>
{
public:
	static constexpr TINT SKYSPACE_VALUES = 6;
	// The grey city and the painted one; further records are not read.
	static constexpr TINT MAX_RECORDS = 2;
	// The game status's fade to a new painted fraction, in seconds.
	static constexpr TFLOAT PAINT_FADE_TIME = 5.0f;

	AEnvironmentFX();
	~AEnvironmentFX();

	AEnvironmentFX(const AEnvironmentFX&) = delete;
	AEnvironmentFX& operator=(const AEnvironmentFX&) = delete;

	void CreateSky();
	// The level's data block 5 or 6 when the name is one of theirs, else a container streamed in.
	void Load(const TCHAR* a_szFileName);
	// True once no load is pending.
	TBOOL PollLoad();
	// False, with nothing applied, when the container has no usable settings.
	TBOOL SetupSettings();
	// The number of records; their colours scaled and their effects found and copied.
	TINT PrepareSettings(Varen::TVRB* a_pVRB);
	void Unload();

	void SetBlend(TFLOAT a_fBlend, TFLOAT a_fDuration, TBOOL a_bForce);
	void StartSkySpace();
	void Update(TFLOAT a_fDeltaTime);
	void Render(ACamera* a_pCamera);
	// Level restart: the first record again, no fade, no particles.
	void Reset();
	void GetAmbientTint(Varen::TVector4* a_pOut, TFLOAT a_fFactor) const;
	TINT GetNumSettings() const { return m_iNumSettings; }
	void ResetBlend();
	void ApplySettings();

	TBOOL IsLoadPending() const { return m_pSettingsJob != TNULL; }
	TBOOL IsFading() const { return m_bFading; }
	TBOOL IsSkySpaceRunning() const { return m_bSkySpaceRunning; }
	ASky* GetSky() const { return m_pSky; }
	TFLOAT GetBlend() const { return m_fBlend; }
	const AEnvironmentSettings* GetWorkingSettings() const { return m_pWorking; }
	const Varen::TParticleEffectHandle& GetEffectInstance(TINT a_iRecord) const { return m_ahEffectInstances[a_iRecord]; }

	static void BlendSettings(AEnvironmentSettings* a_pOut, const AEnvironmentSettings* a_pA,
	                          const AEnvironmentSettings* a_pB, TFLOAT a_fBlend);
	// Each of the four vectors of a sky colour group moved towards the target's by a_fFactor.
	static void BlendColourGroup(TFLOAT* a_pfGroup, const TFLOAT* a_pfTarget, TFLOAT a_fFactor);
	static void MoveEffectToCamera(const Varen::TParticleEffectHandle& a_rhInstance);
	// Clears each record's effect and deletes its copy.
	static void ReleaseSettings(Varen::TVRB* a_pVRB);

private:
	// Made by CreateSky; owned.
	ASky* m_pSky = TNULL;
	AEnvironmentSettings* GetSettings(TINT a_iIndex) const;
	// Null when the file can be used, else the reason.
	const TCHAR* CheckFile(Varen::TVRB* a_pVRB, TINT& a_riNumRecords) const;
	void TakeBlendTarget(TFLOAT a_fBlend);
	void ApplyFog(TFLOAT a_fT);
	void ApplyEffect(TINT a_iRecord, TFLOAT a_fCountFactor);
	void KillEffects();

	TBOOL m_bCreateSky;
	AAssetStreaming::Job* m_pSettingsJob;
	Varen::TVRB* m_pSettingsVRB;
	TBOOL m_bOwnsVRB;
	// The file's null-terminated array of record pointers.
	const Varen::TPtr32<AEnvironmentSettings>* m_ppSettings;
	TINT m_iNumSettings;
	TINT m_iCurrentSettings;
	TFLOAT m_fPrevBlend;
	TFLOAT m_fBlend;
	TBOOL m_bFading;
	TFLOAT m_fFadeElapsed;
	TFLOAT m_fFadeDuration;
	AEnvironmentSettings* m_pWorking;
	TBOOL m_bSkySpaceRunning;
	// Started since the level (or its restart) began.
	TBOOL m_bSkySpaceDone;
	TBOOL m_bHasSkySpace;
	TFLOAT m_fSkySpaceDuration;
	TFLOAT m_fSkySpaceRemaining;
	const TFLOAT* m_pfSkySpace;
	// The tints published to the shaders.
	Varen::TVector4 m_vTintA;
	Varen::TVector4 m_vTintB;
	Varen::TParticleEffectHandle m_ahEffectInstances[2];
};
