/*
 * Checks, prepares and applies the settings record that describes a particle system. IsSound must
 * pass before the record is used, since it bounds the style records and proves that the affector
 * list ends. Init then readies the initialisers, affectors and timelines, picks the stream mask,
 * cuts the rotation slots to their tables and looks up the material or model. InitParticles relies
 * on that mask to decide which arrays of the particles it may write, and is called for new
 * particles as well as for those coming back into view.
 */
#include "engine/TParticleSystem/TGenericParticlesSettings.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Math/TRandom.h"
#include "engine/Render/TModelManager.h"
#include "engine/TParticleSystem/TGenericParticles.h"
#include "engine/TParticleSystem/TParticleMaterialManager.h"
#include "engine/TParticleSystem/TParticleRandom.h"
#include "engine/Varen/TMissingAssets.h"
#include "engine/Varen/TUtil.h"

namespace Varen {

namespace {

const TCHAR* GenericSettingsName(const TGenericParticlesSettings* a_pSettings)
{
	return a_pSettings->m_szName.Get() != TNULL ? a_pSettings->m_szName.Get() : "(unnamed)";
}

// A style record, when present, lies inside the container.
TBOOL IsStyleRecordSound(const TVRB* a_pVRB, const TPtr32<TUINT8>& a_rpRecord, TUINT32 a_uiSize)
{
	return a_rpRecord.Get() == TNULL || TVRBSpan::IsRecord(a_pVRB, a_rpRecord.Get(), a_uiSize);
}

// The node's own place (and alignment) is checked before anything of it is read.
TBOOL IsAffectorNodeSound(const TVRB* a_pVRB, const TParticleAffector* a_pAffector)
{
	return TVRBSpan::IsRecord(a_pVRB, a_pAffector, sizeof(TParticleAffector)) && a_pAffector->IsSound(a_pVRB);
}

// A slot count outside 0..MAX_ROTATION_SLOTS is cut into it; true when it was.
template <class T>
TBOOL ClampRotationSlots(T& a_rCount)
{
	if (a_rCount >= 0 && a_rCount <= TGenericParticlesSettings::MAX_ROTATION_SLOTS) return TFALSE;
	a_rCount = a_rCount < 0 ? T(0) : T(TGenericParticlesSettings::MAX_ROTATION_SLOTS);
	return TTRUE;
}

TFLOAT GenericSettingsRate(TRandom& a_rRandom, TFLOAT a_fMin, TFLOAT a_fMax)
{
	return a_fMin + (a_fMax - a_fMin) * a_rRandom.GetFloat();
}

} // namespace

TBOOL TGenericParticlesSettings::IsSound(const TVRB* a_pVRB) const
{
	if (m_eRenderStyle < 0 || m_eRenderStyle >= NUM_RENDERSTYLES) return TFALSE;
	if (!IsStyleRecordSound(a_pVRB, m_pColourRamp, RAMP_SIZE) || !IsStyleRecordSound(a_pVRB, m_pSizeRamp, RAMP_SIZE) ||
	    !IsStyleRecordSound(a_pVRB, m_pQuadSettings, QUAD_SETTINGS_SIZE) ||
	    !IsStyleRecordSound(a_pVRB, m_pAxisSettings, AXIS_SETTINGS_SIZE) ||
	    !IsStyleRecordSound(a_pVRB, m_pSparksSettings, SPARKS_SETTINGS_SIZE) ||
	    !IsStyleRecordSound(a_pVRB, m_pVelocitySettings, VELOCITY_SETTINGS_SIZE) ||
	    !IsStyleRecordSound(a_pVRB, m_pRibbonSettings, RIBBON_SETTINGS_SIZE))
		return TFALSE;
	// The record's place was checked just above, so its fields can be read now. Directions beyond
	// the last enumerator are refused because they are later turned into axis indices.
	if (const TRibbonRenderSettings* pRibbon = GetRibbonSettings()) {
		if (pRibbon->m_uiUpDir > TRibbonRenderSettings::RIBBONUP_EMITTERZ) return TFALSE;
		if (pRibbon->m_uiForwardDir > TRibbonRenderSettings::RIBBONFORWARD_EMITTERZ) return TFALSE;
	}
	// Every node is checked before its link is followed; a list that comes back on itself
	// (the fast walker meets the slow one) would never end.
	const TParticleAffector* pSlow = m_pAffectors;
	const TParticleAffector* pFast = m_pAffectors;
	// For a loop of A and B, fast goes from A back to A while slow moves to B; in the next round
	// fast is at A again, slow arrives there too, and the list is refused. The slow walker needs
	// no checks, as it follows nodes the fast one has passed.
	while (pFast != TNULL) {
		if (!IsAffectorNodeSound(a_pVRB, pFast)) return TFALSE;
		pFast = pFast->m_pNext;
		if (pFast == TNULL) break;
		if (!IsAffectorNodeSound(a_pVRB, pFast)) return TFALSE;
		pFast = pFast->m_pNext;
		pSlow = pSlow->m_pNext;
		if (pFast == pSlow) return TFALSE;
	}
	return TTRUE;
}

void TGenericParticlesSettings::Init()
{
	TASSERT(m_uiVer == s_LatestVer && "m_uiVer == s_LatestVer");
	// A second call must change nothing: it would draw new random rates and initialise the lists
	// again. The flag is set at the very end.
	if (m_uiFlags & FLAGS_INITIALISED) return;

	for (TINT i = 0; i < NUM_INITS; i++)
		if (TParticleInit* pInit = GetInit(i)) pInit->Init();
	for (TParticleAffector* pAffector = m_pAffectors; pAffector != TNULL; pAffector = pAffector->m_pNext) pAffector->Init();
	for (TINT i = 0; i < NUM_TIMELINES; i++)
		if (TParticleKeyframeTimeline* pTimeline = GetTimeline(i)) pTimeline->Init();

	const TRibbonRenderSettings* pRibbon = GetRibbonSettings();
	// A ribbon with a fixed forward direction stores that direction per particle and so needs the
	// additional stream; a trailing one does not. SetSettings copies this mask into the particles'
	// flags, so Init has to run before that.
	m_uiStreams = pRibbon != TNULL && pRibbon->m_uiForwardDir != TRibbonRenderSettings::RIBBONFORWARD_TRAIL ? STREAMS_RIBBON
	                                                                                                    : STREAMS_DEFAULT;

	// The slot tables hold MAX_ROTATION_SLOTS entries, which drawing and the rates below index.
	TQuadRenderSettings* pQuad = GetQuadSettings();
	TAxisRenderSettings* pAxis = GetAxisSettings();
	// Both cuts are made before the results are combined; calling them inside the || would skip
	// the second whenever the first had cut. A count of -3 becomes 0, and one above the maximum
	// becomes the maximum.
	const TBOOL bQuadCut = pQuad != TNULL && ClampRotationSlots(pQuad->m_iNumRotations);
	const TBOOL bAxisCut = pAxis != TNULL && ClampRotationSlots(pAxis->m_iNumRotations);
	if (bQuadCut || bAxisCut)
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Particle settings '%s': rotation slot count outside 0..%d; cut to it\n",
		           GenericSettingsName(this), MAX_ROTATION_SLOTS);

	// Rates are drawn once per slot, not per particle, so particles that use the same slot turn at
	// the same rate. The loops depend on the counts having been cut already.
	if (m_uiFlags & FLAGS_ROTATE) {
		TRandom& rRandom = TParticleRandom::Get(TParticleRandom::MODULE_GENERICPARTICLES);
		if (pQuad != TNULL)
			for (TINT i = 0; i < pQuad->m_iNumRotations; i++)
				pQuad->m_afRates[i] = GenericSettingsRate(rRandom, pQuad->m_fMinRate, pQuad->m_fMaxRate);
		if (pAxis != TNULL)
			for (TINT i = 0; i < pAxis->m_iNumRotations; i++)
				for (TINT iAxis = 0; iAxis < 3; iAxis++)
					pAxis->m_aafRates[iAxis][i] =
					    GenericSettingsRate(rRandom, pAxis->m_afRateRanges[iAxis][0], pAxis->m_afRateRanges[iAxis][1]);
	}

	TParticleMaterialManager* pMaterials = TParticleMaterialManager::GetCurrent();
	// Kept in a flag because a missing material is reported only if there was a manager to ask and
	// a name to ask for.
	const TBOOL bNamesMaterial = pMaterials != TNULL && m_szMaterialName.Get() != TNULL;
	m_pMaterial = bNamesMaterial ? pMaterials->FindMaterial(m_szMaterialName) : TNULL;

	// This follows the material look-up on purpose: a model replaces whatever material was found,
	// so a failed look-up is not reported if the default material takes its place.
	if (m_eRenderStyle == RENDERSTYLE_MODEL && m_szModelName.Get() != TNULL) {
		TModelManager* pModels = TModelManager::GetSingleton();
		const TModelPtr pModel = pModels != TNULL ? pModels->FindModel(m_szModelName) : TModelPtr();
		// The id only: the settings hold no reference of their own.
		m_iModel = pModel.GetID();
		// Drawn by the particles themselves, outside the material passes.
		if (pMaterials != TNULL) m_pMaterial = pMaterials->GetDefaultMaterial();
	}
	// Particles without a material are skipped when the system draws.
	if (bNamesMaterial && m_pMaterial == TNULL)
		TMissingAssets::Report(TMissingAssets::KIND_PARTICLE_MATERIAL, m_szMaterialName, __FILE__, "the particles are not drawn");
	m_uiFlags |= FLAGS_INITIALISED;
}

void TGenericParticlesSettings::InitParticles(TGenericParticles* a_pParticles, TINT a_iFirst, TINT a_iEnd,
                                              TBOOL a_bReset) const
{
	TASSERT(a_iFirst >= 0 && "a_iStartParticle >= 0");
	TASSERT(a_iFirst <= a_iEnd && "a_iStartParticle <= a_iEndParticle");
	if (a_iFirst < 0 || a_iFirst >= a_iEnd || a_pParticles == TNULL) return;

	// The initialisers receive a single array, so the particles are published here for those that
	// need another stream. The pointer is shared and cleared at the end, so these calls must not
	// be nested.
	TParticleInit::SetParticles(a_pParticles);
	TGenericParticles& rParticles = *a_pParticles;
	if (const TParticleInit* pInit = GetInit(INIT_POSITION); pInit != TNULL && HasStream(STREAM_POSITION))
		pInit->InitV4(rParticles.m_avPosition, a_iFirst, a_iEnd);
	if (const TParticleInit* pInit = GetInit(INIT_VELOCITY); pInit != TNULL && HasStream(STREAM_VELOCITY))
		pInit->InitV4(rParticles.m_avVelocity, a_iFirst, a_iEnd);
	// Lives run from 0 to 1, so a rate of 0.5 per second lasts 2 seconds. Without reset neither
	// the life nor the rate is touched, because InitParticles of the particles reads both
	// afterwards to find the age.
	if (const TParticleInit* pInit = GetInit(INIT_LIFE); pInit != TNULL && HasStream(STREAM_LIFE) && a_bReset) {
		pInit->InitFloat(rParticles.m_afLifeLostPerSec, a_iFirst, a_iEnd);
		for (TINT i = a_iFirst; i < a_iEnd; i++) rParticles.m_afLife[i] = 0.0f;
	}
	// Size before mass: a mass initialiser may read the new sizes.
	if (const TParticleInit* pInit = GetInit(INIT_SIZE); pInit != TNULL && HasStream(STREAM_SIZE))
		pInit->InitFloat(rParticles.m_afSize, a_iFirst, a_iEnd);
	// New particles have no key yet, with or without an initialiser: a pooled element may hold
	// another particle's.
	if (HasStream(STREAM_SIZE) && GetTimeline(TIMELINE_SIZE) != TNULL)
		for (TINT i = a_iFirst; i < a_iEnd; i++) rParticles.m_apSizeKey[i] = 0;
	if (const TParticleInit* pInit = GetInit(INIT_MASS); pInit != TNULL && HasStream(STREAM_MASS))
		pInit->InitFloat(rParticles.m_afMass, a_iFirst, a_iEnd);
	if (const TParticleInit* pInit = GetInit(INIT_UVINDEX); pInit != TNULL && HasStream(STREAM_UVINDEX))
		pInit->InitInt(rParticles.m_aiUVIndex, a_iFirst, a_iEnd);
	if (const TParticleInit* pInit = GetInit(INIT_COLOUR); pInit != TNULL && HasStream(STREAM_COLOUR))
		pInit->InitColour(rParticles.m_auiColour, a_iFirst, a_iEnd);
	// The key array is sized only when the colour timeline exists, so the same condition guards
	// the write.
	if (HasStream(STREAM_COLOUR) && GetTimeline(TIMELINE_COLOUR) != TNULL)
		for (TINT i = a_iFirst; i < a_iEnd; i++) rParticles.m_apColourKey[i] = 0;
	// Index 0 is the first event key, so a particle born again in place starts its events from the
	// beginning.
	if (GetTimeline(TIMELINE_EVENTS) != TNULL)
		for (TINT i = a_iFirst; i < a_iEnd; i++) rParticles.m_aui8EventKey[i] = 0;
	TParticleInit::SetParticles(TNULL);
}

} // namespace Varen
