/*
 * Drives the sky, fog, tints, draw distances and two particle effects that follow the camera from
 * the settings records of an environment file. Load and PollLoad bring the file in, and
 * SetupSettings checks it and prepares its records in place. SetBlend and the sky-space transition
 * write a mix of records 0 and 1 into the working record, and Update then moves the live values
 * towards it through ApplySettings. CreateSky makes the working record, without which nothing is
 * blended or applied.
 */
#include "game/Fx/AEnvironmentFX.h"

#include <cstring>
#include <initializer_list>

#include "engine/Core/TDebug.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TUtil.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/Cameras/ACamera.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Fx/AEnvironmentSettings.h"
#include "game/ParticleSystem/AParticleEffectHelper.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/ARenderer.h"
#include "game/Render/ARendererServices.h"
#include "game/Render/Sky/ASky_DX11.h"

using namespace Varen;

namespace {

const TCHAR SETTINGS_SYMBOL[] = "settings";
const TCHAR SKYSPACE_SYMBOL[] = "skyspace";

TVector4 Lerp(const TVector4& a_rA, const TFLOAT* a_pfB, TFLOAT a_fT)
{
	return TVector4(a_rA.x + (a_pfB[0] - a_rA.x) * a_fT, a_rA.y + (a_pfB[1] - a_rA.y) * a_fT,
	                a_rA.z + (a_pfB[2] - a_rA.z) * a_fT, a_rA.w + (a_pfB[3] - a_rA.w) * a_fT);
}

// A colour channel 0-1 as 0-255, truncated; out-of-range values (a bad file) are held to it.
TUINT8 ToByte(TFLOAT a_fChannel)
{
	const TFLOAT f = a_fChannel * 255.0f;
	// The negated test also catches NaN, which fails every comparison and has no defined
	// conversion to an integer.
	if (!(f > 0.0f)) return 0;
	return f >= 255.0f ? 255 : TUINT8(f);
}

// Each record is claimed against the array and every other record: the first MAX_RECORDS are
// written in place (colours scaled, effects filled in), the rest and the effect names only read.
TBOOL ClaimSettings(const TVRB* a_pVRB, const TPtr32<AEnvironmentSettings>* a_ppArray, TINT a_iEntries, TINT a_iUsed)
{
	TAssetInit::ClaimScope oScope(a_pVRB);
	// The extra entry is the terminating null: three records claim four pointers.
	const TAssetInit::Claim oArray = {a_ppArray, TUINT32(a_iEntries + 1) * TUINT32(sizeof(*a_ppArray)),
	                                  TAssetInit::Claim::KIND_READ};
	if (!TAssetInit::ClaimRecord(&oArray, 1)) return TFALSE;
	for (TINT i = 0; i < a_iEntries; i++) {
		// A record listed twice among those in use would have its colours scaled twice and its
		// effect pointers overwritten, which is why these claims are of the owned kind.
		const AEnvironmentSettings* pRecord = a_ppArray[i].Get();
		const TCHAR* szName = pRecord->m_szEffectName.Get();
		const TAssetInit::Claim aClaims[] = {
			{pRecord, sizeof(AEnvironmentSettings), i < a_iUsed ? TAssetInit::Claim::KIND_OWNED : TAssetInit::Claim::KIND_READ},
			{szName, szName != TNULL ? TUINT32(strlen(szName) + 1) : 0u, TAssetInit::Claim::KIND_READ},
		};
		if (!TAssetInit::ClaimRecord(aClaims, 2)) return TFALSE;
	}
	return TTRUE;
}

// Null when "settings" of a_pVRB is a null-terminated array of settings records, else the reason.
// Only the first MAX_RECORDS are used; they are fixed up in place, so no record, name or the
// array may lie on them.
const TCHAR* FindSettings(const TVRB* a_pVRB, const TPtr32<AEnvironmentSettings>*& a_rppArray, TINT& a_riCount)
{
	a_rppArray = static_cast<const TPtr32<AEnvironmentSettings>*>(a_pVRB->GetSymbol(SETTINGS_SYMBOL));
	a_riCount = 0;
	if (a_rppArray == TNULL) return "no \"settings\"";
	TINT iEntries = 0;
	for (;; iEntries++) {
		const TPtr32<AEnvironmentSettings>* pEntry = &a_rppArray[iEntries];
		// Each entry is tested before it is read, so an array without its null ends in a refusal
		// instead of a read past the file.
		if (!TVRBSpan::IsRecord(a_pVRB, pEntry, sizeof(*pEntry))) return "settings array not terminated inside the file";
		if (pEntry->Get() == TNULL) break;
		if (const TCHAR* szReason = AEnvironmentSettings::Check(a_pVRB, pEntry->Get())) return szReason;
		// The count stops at MAX_RECORDS while the loop goes on, so surplus records are still
		// checked and claimed. On a refusal the count may be partly filled, and callers ignore it.
		if (iEntries < AEnvironmentFX::MAX_RECORDS) a_riCount = iEntries + 1;
	}
	if (!ClaimSettings(a_pVRB, a_rppArray, iEntries, a_riCount)) return "settings records overlap";
	return TNULL;
}

} // namespace

AEnvironmentFX::AEnvironmentFX()
    : m_bCreateSky(TTRUE), m_pSettingsJob(TNULL), m_pSettingsVRB(TNULL), m_bOwnsVRB(TFALSE), m_ppSettings(TNULL),
      m_iNumSettings(0), m_iCurrentSettings(0), m_fPrevBlend(0.0f), m_fBlend(0.0f), m_bFading(TFALSE), m_fFadeElapsed(0.0f),
      m_fFadeDuration(0.0f), m_pWorking(TNULL), m_bSkySpaceRunning(TFALSE), m_bSkySpaceDone(TFALSE), m_bHasSkySpace(TFALSE),
      m_fSkySpaceDuration(0.0f), m_fSkySpaceRemaining(0.0f), m_pfSkySpace(TNULL), m_vTintA(1.0f, 1.0f, 1.0f, 1.0f),
      m_vTintB(1.0f, 1.0f, 1.0f, 1.0f)
{
}

AEnvironmentFX::~AEnvironmentFX()
{
	delete m_pSky;
	m_pSky = TNULL;
	KillEffects();
	delete m_pWorking;
	m_pWorking = TNULL;
	Unload();
}

// Should run before the settings are set up: SetupSettings copies record 0 and loads the sky-space
// only if the working record and the sky exist by then. A second call keeps what is there.
void AEnvironmentFX::CreateSky()
{
	if (m_pWorking == TNULL) m_pWorking = new AEnvironmentSettings{};
	if (m_pSky == TNULL) m_pSky = new ASky;
}

void AEnvironmentFX::Load(const TCHAR* a_szFileName)
{
	TASSERT_SITE((TNULL == m_pSettingsVRB) && (TNULL == m_pSettingsJob),
	              "( TNULL == m_pSettingsVRB ) && ( TNULL == m_pSettingsJob )", "TASSERT");
	if (m_pSettingsVRB != TNULL || m_pSettingsJob != TNULL) return;
	// These two files are data blocks of the level, so they are used in place, without a job and
	// without ownership. Their settings are set up at once, and PollLoad then has nothing to wait
	// for.
	for (TINT iBlock : {ACurrentLevelInformation::DATABLOCK_EnvFxDefaultMP, ACurrentLevelInformation::DATABLOCK_EnvFxDefault}) {
		if (T2String8::CompareNoCase(a_szFileName, ACurrentLevelInformation::GetDataBlockFileName(iBlock)) != 0) continue;
		ACurrentLevelInformation* pLevel = ACurrentLevelInformation::GetSingleton();
		m_pSettingsVRB = pLevel != TNULL ? pLevel->GetDataBlock(iBlock) : TNULL;
		m_bOwnsVRB = TFALSE;
		if (m_pSettingsVRB != TNULL) SetupSettings();
		return;
	}
	AAssetStreaming* pStreaming = AAssetStreaming::GetSingleton();
	AAssetStreaming::Job* pJob = pStreaming != TNULL ? pStreaming->NewJob() : TNULL;
	if (pJob == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Environment file '%s' not loaded: no streaming job", a_szFileName);
		return;
	}
	pJob->Init(new TVRB, a_szFileName);
	pStreaming->QueueJob(pJob);
	m_pSettingsJob = pJob;
}

// False means either that the file is still streaming or, on the call that takes the finished job,
// that the file was refused. After a refusal no job is left, so the next call returns true.
TBOOL AEnvironmentFX::PollLoad()
{
	if (m_pSettingsJob == TNULL) return TTRUE;
	if (!m_pSettingsJob->IsFinished()) return TFALSE;
	m_pSettingsVRB = m_pSettingsJob->GetVRB();
	m_bOwnsVRB = TTRUE;
	AAssetStreaming::GetSingleton()->FreeJob(m_pSettingsJob);
	m_pSettingsJob = TNULL;
	return SetupSettings();
}

// A refused file leaves the settings pointer null and the count 0, so GetSettings returns null and
// nothing is applied. The container itself stays held until Unload.
TBOOL AEnvironmentFX::SetupSettings()
{
	m_ppSettings = TNULL;
	m_iNumSettings = 0;
	if (m_pSettingsVRB == TNULL) return TFALSE;
	const TPtr32<AEnvironmentSettings>* ppSettings;
	TINT iCount;
	const TCHAR* szReason = FindSettings(m_pSettingsVRB, ppSettings, iCount);
	const TFLOAT* pfSkySpace = static_cast<const TFLOAT*>(m_pSettingsVRB->GetSymbol(SKYSPACE_SYMBOL));
	// The sky-space block is optional, but a bad one refuses the whole file. The negated
	// comparison below also refuses a NaN time.
	if (szReason == TNULL && pfSkySpace != TNULL) {
		if (!TVRBSpan::IsRecord(m_pSettingsVRB, pfSkySpace, SKYSPACE_VALUES * sizeof(TFLOAT))) szReason = "\"skyspace\" outside the file";
		else if (!(pfSkySpace[1] > 0.0f)) szReason = "sky-space descent time not above 0";
	}
	if (szReason != TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Environment file refused: %s", szReason);
		return TFALSE;
	}
	m_ppSettings = ppSettings;
	m_iNumSettings = PrepareSettings(m_pSettingsVRB);
	ResetBlend();
	m_bHasSkySpace = pfSkySpace != TNULL;
	m_pfSkySpace = pfSkySpace;
	if (m_pSky != TNULL && pfSkySpace != TNULL) m_pSky->LoadSkySpace();
	if (m_iNumSettings > 0 && m_pWorking != TNULL) {
		m_iCurrentSettings = 0;
		// ResetBlend has switched fading off, so ApplySettings works with a factor of 1 and record
		// 0 shows at once, without a fade.
		AEnvironmentSettings::CopyValues(*m_pWorking, *GetSettings(0));
		ApplySettings();
	}
	return TTRUE;
}

// Writes into the container's own records, which is why FindSettings must accept them first.
// Without a particle system the records still work, only without effects.
TINT AEnvironmentFX::PrepareSettings(TVRB* a_pVRB)
{
	const TPtr32<AEnvironmentSettings>* ppSettings;
	TINT iCount;
	if (FindSettings(a_pVRB, ppSettings, iCount) != TNULL) return 0;
	TParticleEffectManager* pEffects =
	    TParticleSystem::GetSingleton() != TNULL ? TParticleSystem::GetSingleton()->GetEffectManager() : TNULL;
	for (TINT i = 0; i < iCount; i++) {
		AEnvironmentSettings* pRecord = ppSettings[i].Get();
		pRecord->ScaleColours();
		// The file's words are not pointers of this run.
		pRecord->m_pEffect = TNULL;
		pRecord->m_pEffectClone = TNULL;
		const TCHAR* szName = pRecord->m_szEffectName.Get();
		if (szName == TNULL) continue;
		// A miss is reported by the lookup.
		TParticleEffect* pEffect = pEffects != TNULL ? pEffects->FindEffect(szName) : TNULL;
		if (pEffect == TNULL) continue;
		// Both pointers are kept: instances play the clone, and ApplyEffect passes the original
		// along with it when it scales the particle count.
		pRecord->m_pEffect = pEffect;
		pRecord->m_pEffectClone = pEffect->Clone();
	}
	return iCount;
}

// Finds the records again through FindSettings and frees the clones PrepareSettings made.
// Instances playing them must be gone by then.
void AEnvironmentFX::ReleaseSettings(TVRB* a_pVRB)
{
	const TPtr32<AEnvironmentSettings>* ppSettings;
	TINT iCount;
	if (a_pVRB == TNULL || FindSettings(a_pVRB, ppSettings, iCount) != TNULL) return;
	for (TINT i = 0; i < iCount; i++) {
		AEnvironmentSettings* pRecord = ppSettings[i].Get();
		pRecord->m_pEffect = TNULL;
		TParticleEffect::DeleteClone(pRecord->m_pEffectClone.Get());
		pRecord->m_pEffectClone = TNULL;
	}
}

void AEnvironmentFX::Unload()
{
	if (m_pSettingsJob != TNULL) {
		// A finished job that PollLoad never took still has its container, which nobody else would
		// delete.
		if (m_pSettingsJob->IsFinished()) {
			delete m_pSettingsJob->GetVRB();
			AAssetStreaming::GetSingleton()->FreeJob(m_pSettingsJob);
		}
		// A job still running keeps its container to the streaming system's end.
		m_pSettingsJob = TNULL;
	}
	if (m_pSettingsVRB != TNULL) {
		// Instances must not outlive the copies they play.
		KillEffects();
		// A null settings pointer means the file was refused and PrepareSettings never ran. The
		// effect fields then still hold the file's own words, which must not be passed on as
		// clones to delete.
		if (m_ppSettings != TNULL) ReleaseSettings(m_pSettingsVRB);
		if (m_bOwnsVRB) delete m_pSettingsVRB;
	}
	m_pSettingsVRB = TNULL;
	m_bOwnsVRB = TFALSE;
	m_ppSettings = TNULL;
	m_iNumSettings = 0;
	m_bHasSkySpace = TFALSE;
	m_bSkySpaceDone = TFALSE;
	m_pfSkySpace = TNULL;
}

// Null for an index outside the records in use; ApplySettings relies on this when the file has a
// single record and asks for record 1.
AEnvironmentSettings* AEnvironmentFX::GetSettings(TINT a_iIndex) const
{
	return a_iIndex >= 0 && a_iIndex < m_iNumSettings ? m_ppSettings[a_iIndex].Get() : TNULL;
}

void AEnvironmentFX::BlendSettings(AEnvironmentSettings* a_pOut, const AEnvironmentSettings* a_pA,
                                   const AEnvironmentSettings* a_pB, TFLOAT a_fBlend)
{
	TASSERT(a_fBlend >= 0.0f && a_fBlend <= 1.0f);
	AEnvironmentSettings::Blend(*a_pOut, *a_pA, *a_pB, a_fBlend);
}

void AEnvironmentFX::BlendColourGroup(TFLOAT* a_pfGroup, const TFLOAT* a_pfTarget, TFLOAT a_fFactor)
{
	for (TINT i = 0; i < AEnvironmentSettings::SKY_GROUP_FLOATS; i++)
		a_pfGroup[i] += (a_pfTarget[i] - a_pfGroup[i]) * a_fFactor;
}

// Needs a working record and at least one settings record; both callers check this. Records after
// the second take no part in the blend.
void AEnvironmentFX::TakeBlendTarget(TFLOAT a_fBlend)
{
	if (m_iNumSettings == 1) AEnvironmentSettings::CopyValues(*m_pWorking, *GetSettings(0));
	else BlendSettings(m_pWorking, GetSettings(0), GetSettings(1), a_fBlend);
	// The former target becomes the start of the crossfade between the two particle effects in
	// ApplySettings.
	m_fPrevBlend = m_fBlend;
	m_fBlend = a_fBlend;
}

// Ignored while a fade runs, unless forced. Nothing is visible until the next Update; with a
// duration of 0 that update applies the target in full.
void AEnvironmentFX::SetBlend(TFLOAT a_fBlend, TFLOAT a_fDuration, TBOOL a_bForce)
{
	if ((m_bFading && !a_bForce) || m_iNumSettings <= 0 || m_pWorking == TNULL) return;
	TakeBlendTarget(a_fBlend);
	m_fFadeDuration = a_fDuration;
	m_fFadeElapsed = 0.0f;
	m_bFading = TTRUE;
}

// Clears the fade state only; the working record and the values already applied stay as they are.
void AEnvironmentFX::ResetBlend()
{
	m_fPrevBlend = 0.0f;
	m_fBlend = 0.0f;
	m_bFading = TFALSE;
	m_fFadeElapsed = 0.0f;
	m_fFadeDuration = 0.0f;
}

void AEnvironmentFX::StartSkySpace()
{
	// The sky switches once a level: a later start (another trigger) changes nothing.
	if (!m_bHasSkySpace || m_bSkySpaceRunning || m_bSkySpaceDone || m_pfSkySpace == TNULL) return;
	// Only Reset and Unload clear this mark, so the transition can run again after either of them.
	m_bSkySpaceDone = TTRUE;
	// Ends a fade in progress, so that the transition starts its blend from 0.
	ResetBlend();
	m_fSkySpaceDuration = m_pfSkySpace[0];
	m_fSkySpaceRemaining = m_pfSkySpace[0];
	// The five values after the transition time: cloud descent time, descent speed, star drop,
	// star speed and star time.
	if (m_pSky != TNULL)
		m_pSky->StartSkySpaceTransition(m_pfSkySpace[2], m_pfSkySpace[1], m_pfSkySpace[3], m_pfSkySpace[4], m_pfSkySpace[5]);
	m_bSkySpaceRunning = TTRUE;
}

// The sky-space step comes first because it sets up the fade that the second step applies in the
// same frame. Effects are moved last, after ApplySettings may have created or dropped them.
void AEnvironmentFX::Update(TFLOAT a_fDeltaTime)
{
	if (m_bHasSkySpace && m_bSkySpaceRunning) {
		m_fSkySpaceRemaining -= a_fDeltaTime;
		if (m_fSkySpaceRemaining <= 0.0f) {
			m_fSkySpaceRemaining = 0.0f;
			m_bSkySpaceRunning = TFALSE;
		}
		// A transition of no length is over at once.
		TFLOAT f = m_fSkySpaceDuration > 0.0f ? 1.0f - m_fSkySpaceRemaining / m_fSkySpaceDuration : 1.0f;
		// Squaring makes the change start slowly: with 5 of 10 seconds left the progress is 0.5
		// and the blend 0.25. BlendSettings asserts a blend from 0 to 1, hence the limits below.
		f *= f;
		if (f < 0.0f) f = 0.0f;
		if (f > 1.0f) f = 1.0f;
		if (m_iNumSettings > 0 && m_pWorking != TNULL) {
			TakeBlendTarget(f);
			// A fade of no length makes the block below apply this frame's blend in full. It also
			// replaces a fade SetBlend may have started meanwhile.
			m_bFading = TTRUE;
			m_fFadeElapsed = 0.0f;
			m_fFadeDuration = 0.0f;
		}
	}
	if (m_bFading) {
		m_fFadeElapsed += a_fDeltaTime;
		if (m_fFadeElapsed >= m_fFadeDuration) {
			m_fFadeElapsed = m_fFadeDuration;
			// With the flag off ApplySettings takes a factor of 1, so the last step lands on the
			// target however far the frame time overshot.
			m_bFading = TFALSE;
		}
		ApplySettings();
	}
	for (const TParticleEffectHandle& rhInstance : m_ahEffectInstances)
		if (rhInstance != TNULL) MoveEffectToCamera(rhInstance);
	if (m_pSky != TNULL) m_pSky->Update(a_fDeltaTime);
}

void AEnvironmentFX::Render(ACamera* a_pCamera)
{
	if (m_pSky != TNULL) m_pSky->Render(a_pCamera);
}

void AEnvironmentFX::Reset()
{
	ResetBlend();
	m_bSkySpaceRunning = TFALSE;
	m_bSkySpaceDone = TFALSE;
	m_fSkySpaceRemaining = 0.0f;
	if (m_iNumSettings > 0 && m_pWorking != TNULL) {
		AEnvironmentSettings::CopyValues(*m_pWorking, *GetSettings(0));
		ApplySettings();
	}
	if (m_pSky != TNULL) m_pSky->Reset();
	// Comes last because ApplySettings above may have just created an instance. The next
	// ApplySettings creates the effects again.
	KillEffects();
}

// A factor of 0 gives tint A and 1 gives tint B, both as the last ApplySettings left them.
void AEnvironmentFX::GetAmbientTint(TVector4* a_pOut, TFLOAT a_fFactor) const
{
	*a_pOut = Lerp(m_vTintA, &m_vTintB.x, a_fFactor);
}

// Blends from the fog the renderer has now, so a change made to it elsewhere is the starting point
// of the next step. The background gets the same colour as the fog, reduced to bytes.
void AEnvironmentFX::ApplyFog(TFLOAT a_fT)
{
	ARenderer* pRenderer = ARenderer::GetSingleton();
	if (pRenderer == TNULL) return;
	const TVector4 vFog = Lerp(pRenderer->GetFogColour(), m_pWorking->At(AEnvironmentSettings::OFFSET_FogColour), a_fT);
	pRenderer->SetBackgroundColour(ToByte(vFog.x), ToByte(vFog.y), ToByte(vFog.z));
	pRenderer->SetFogEnabled(TTRUE);
	pRenderer->SetFogColour(vFog);
	const TFLOAT fStart = pRenderer->GetFogStart();
	const TFLOAT fEnd = pRenderer->GetFogEnd();
	pRenderer->SetFogDistance(fStart + (m_pWorking->Get(AEnvironmentSettings::OFFSET_FogStart) - fStart) * a_fT,
	                          fEnd + (m_pWorking->Get(AEnvironmentSettings::OFFSET_FogEnd) - fEnd) * a_fT);
}

void AEnvironmentFX::ApplySettings()
{
	// Past this test record 0 exists, which the use of pFirst further down depends on.
	if (m_pWorking == TNULL || m_iNumSettings <= 0) return;
	// The factor acts on the current values, not on those from the start of the fade, so tints run
	// ahead of a straight line. From 0 to 1 with factors 0.25, 0.5, 0.75 and 1, a channel goes
	// through 0.25, 0.625, 0.90625 and 1.
	const TFLOAT t = m_bFading && m_fFadeDuration != 0.0f ? m_fFadeElapsed / m_fFadeDuration : 1.0f;
	const AEnvironmentSettings& W = *m_pWorking;
	if (m_pSky != TNULL) {
		// Group 0 is the background's, groups 1 to 3 the dome layers'.
		ASky::ColourRecord aGroups[AEnvironmentSettings::NUM_SKY_GROUPS];
		// The groups are copied as raw floats, so a colour record must have exactly the size of
		// one group.
		static_assert(sizeof(ASky::ColourRecord) == AEnvironmentSettings::SKY_GROUP_FLOATS * sizeof(TFLOAT));
		memcpy(aGroups, W.At(AEnvironmentSettings::OFFSET_SkyGroups), sizeof(aGroups));
		m_pSky->BlendSettings(t, aGroups[0], &aGroups[1]);
		m_pSky->SetRotationSpeed(W.Get(AEnvironmentSettings::OFFSET_SkyValue));
	}
	ApplyFog(t);
	m_vTintA = Lerp(m_vTintA, W.At(AEnvironmentSettings::OFFSET_TintA), t);
	m_vTintB = Lerp(m_vTintB, W.At(AEnvironmentSettings::OFFSET_TintB), t);
	// Both shaders' two-colour lerp blends (type 19) draw between tint A and tint B.
	TWorldShaderHAL::s_avLerpColours[0] = m_vTintA;
	TWorldShaderHAL::s_avLerpColours[1] = m_vTintB;
	ASkinShaderHAL::s_vTevReg0Scale = m_vTintA;
	ASkinShaderHAL::s_vTevReg1Scale = m_vTintB;
	// Draw distances are not faded: the first step of a fade already sets the target's values.
	const TFLOAT fNear = W.Get(AEnvironmentSettings::OFFSET_DrawDistance0);
	const TFLOAT fFar = W.Get(AEnvironmentSettings::OFFSET_DrawDistance1);
	const TFLOAT fLarge = W.Get(AEnvironmentSettings::OFFSET_DrawDistance2);
	const TFLOAT fCull = W.Get(AEnvironmentSettings::OFFSET_DrawDistance3);
	// The model distances are passed squared, 50 as 2500, while the entity factory gets them
	// plain. The slots do not follow the record's order: its last distance goes to slot 1, and the
	// two before it to slots 2 and 3.
	AModelInstance2::SetLODDistance(0, fNear * fNear);
	AModelInstance2::SetLODDistance(1, fCull * fCull);
	AModelInstance2::SetLODDistance(2, fFar * fFar);
	AModelInstance2::SetLODDistance(3, fLarge * fLarge);
	AEntityFactory::SetLODDistances(fFar, fLarge);

	for (TINT i = 0; i < 2; i++) {
		TParticleEffectHandle& rhInstance = m_ahEffectInstances[i];
		const AEnvironmentSettings* pRecord = GetSettings(i);
		// An instance that plays anything but the current clone of its record is let go, so that
		// ApplyEffect can start the right one.
		if (rhInstance != TNULL && (pRecord == TNULL || rhInstance->GetEffect() != pRecord->m_pEffectClone.Get())) {
			rhInstance->Stop();
			rhInstance = TNULL;
		}
	}
	const AEnvironmentSettings* pFirst = GetSettings(0);
	const AEnvironmentSettings* pSecond = GetSettings(1);
	if (pFirst->m_pEffect.Get() == TNULL && (pSecond == TNULL || pSecond->m_pEffect.Get() == TNULL)) return;
	// Unlike the tints, this runs straight from the former blend to the new one. Going from 0 to 1
	// at a factor of 0.25, effect 0 gets 0.75 of its count and effect 1 gets 0.25.
	const TFLOAT b = m_fPrevBlend + (m_fBlend - m_fPrevBlend) * t;
	ApplyEffect(0, 1.0f - b);
	ApplyEffect(1, b);
}

// Does nothing for a missing record, or for one whose effect was not found or has no systems.
void AEnvironmentFX::ApplyEffect(TINT a_iRecord, TFLOAT a_fCountFactor)
{
	const AEnvironmentSettings* pRecord = GetSettings(a_iRecord);
	if (pRecord == TNULL) return;
	TParticleEffect* pEffect = pRecord->m_pEffect.Get();
	TParticleEffect* pClone = pRecord->m_pEffectClone.Get();
	if (pEffect == TNULL || pClone == TNULL || pEffect->GetNumSystems() <= 0) return;
	TParticleEffectHandle& rhInstance = m_ahEffectInstances[a_iRecord];
	// With no particles left the instance is given up; a later, higher factor creates a new one.
	if (AParticleEffectHelper::ScaleCount(pEffect, pClone, a_fCountFactor, TNULL) <= 0) {
		rhInstance->Stop();
		rhInstance = TNULL;
		return;
	}
	// A running instance is kept, and only the count in its clone has changed.
	if (rhInstance != TNULL || TParticleSystem::GetSingleton() == TNULL) return;
	rhInstance = TParticleSystem::GetSingleton()->GetEffectManager()->CreateInstance(pClone);
	// ApplySettings also runs outside Update, from SetupSettings and Reset, so a new instance is
	// placed here without waiting for the next move.
	MoveEffectToCamera(rhInstance);
}

// Uses Kill where the blending code uses Stop, because Unload deletes the clones right afterwards.
void AEnvironmentFX::KillEffects()
{
	for (TParticleEffectHandle& rhInstance : m_ahEffectInstances) {
		rhInstance->Kill();
		rhInstance = TNULL;
	}
}

void AEnvironmentFX::MoveEffectToCamera(const TParticleEffectHandle& a_rhInstance)
{
	const ACamera* pCamera = ARendererServices::Get().GetCurrentCamera();
	// Only the camera's position is taken, so the effect travels with the camera but does not turn
	// with it. Without a camera it sits at the origin.
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	if (pCamera != TNULL) oMatrix.SetTranslation(pCamera->GetMatrix().m_mTransform.GetTranslation());
	a_rhInstance->SetMatrix(oMatrix);
}
