/*
 * Takes one particle system of an effect through its frames. UpdateSystemKey starts the system
 * when needed and turns the key's amount into a count; SetNumParticles sizes the arrays and hands
 * new indices to InitParticles, which fills and places them. PreUpdate adopts the largest count
 * drawn since the last update, Update then runs keys, affectors, ageing and bounds, and
 * SetNumRenderingParticles remakes particles that come back into view. A start needs its order:
 * settings, then flags and transform, then Init, since each step builds on or overwrites what an
 * earlier one stored.
 */
#include "engine/TParticleSystem/TGenericParticles.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/TParticleSystem/TGenericParticlesSettings.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleRecords.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/TParticleSystem/TParticleWriters.h"
#include "engine/Varen/TScheduler.h"
#include "engine/Varen/TSystemManager.h"

namespace Varen {

namespace {

// Per-particle timelines in the order new particles take their keys, and the order updates
// run them (the event timeline apart).
constexpr TINT s_aiGenericBirthTimelines[] = {
	TGenericParticlesSettings::TIMELINE_COLOUR, TGenericParticlesSettings::TIMELINE_UV,
	TGenericParticlesSettings::TIMELINE_LIFE, TGenericParticlesSettings::TIMELINE_SIZE,
	TGenericParticlesSettings::TIMELINE_EVENTS,
};
constexpr TINT s_aiGenericUpdateTimelines[] = {
	TGenericParticlesSettings::TIMELINE_COLOUR, TGenericParticlesSettings::TIMELINE_UV,
	TGenericParticlesSettings::TIMELINE_LIFE, TGenericParticlesSettings::TIMELINE_SIZE,
};

// Payload words of a particle-system key: settings, interpolate word, amount.
constexpr TINT SYSTEMKEY_SETTINGS = 0;
constexpr TINT SYSTEMKEY_INTERPOLATE = 1;
constexpr TINT SYSTEMKEY_AMOUNT = 2;

// Without a system manager or a scheduler the time is 0, and InitParticles then leaves new
// world-space particles at their birth state instead of advancing them.
TFLOAT GenericFrameTime()
{
	TSystemManager* pSystem = TSystemManager::GetSingleton();
	return pSystem != TNULL && pSystem->GetScheduler() != TNULL ? pSystem->GetScheduler()->GetCurrentDeltaTime() : 0.0f;
}

TGenericParticlesSettings* SystemKeySettings(const TParticleKeyframeData* a_pData)
{
	return reinterpret_cast<const TPtr32<TGenericParticlesSettings>*>(&a_pData->m_auiPayload[SYSTEMKEY_SETTINGS])->Get();
}

TFLOAT SystemKeyAmount(const TParticleKeyframeData* a_pData)
{
	// The payload word holds the bits of a float, so it is reinterpreted; converting its integer
	// value would give a different number.
	return reinterpret_cast<const TFLOAT*>(a_pData->m_auiPayload)[SYSTEMKEY_AMOUNT];
}

// The key's amount when it is a particle-system key whose data holds one, else 0.
TFLOAT PreviousSystemKeyAmount(const TParticleKeyframe* a_pKey)
{
	if (a_pKey == TNULL) return 0.0f;
	const TParticleKeyframeData* pData = a_pKey->GetData();
	// The key before may be of another type, whose payload words mean something else, or too short
	// to hold an amount; the type and size are checked before the word is read.
	if (pData == TNULL || pData->m_iType != TParticleKeyframe::KEYFRAMETYPE_PARTICLESYSTEM ||
	    pData->m_uiSize < TParticleKeyframe::GetRequiredSize(TParticleKeyframe::KEYFRAMETYPE_PARTICLESYSTEM))
		return 0.0f;
	return SystemKeyAmount(pData);
}

// The rotation of a transform (its basis rows) with the translation p.
void GenericBlendMatrix(TMatrix44& a_rOut, const TQuaternion& a_rRotation, const TVector4& a_rvTranslation)
{
	a_rOut.SetFromQuaternion(a_rRotation);
	a_rOut.SetTranslation(TVector4(a_rvTranslation.x, a_rvTranslation.y, a_rvTranslation.z, 1.0f));
}

TQuaternion GenericRotationOf(const TMatrix44& a_rMatrix)
{
	TQuaternion qRotation;
	TMatrix44::ToQuaternion(qRotation, a_rMatrix);
	return qRotation;
}

void GenericTransformPoint(TVector4& a_rvPoint, const TMatrix44& a_rMatrix)
{
	// Only x, y and z are transformed, in place; w is put back so that the stream's fourth value
	// survives the move.
	const TFLOAT fW = a_rvPoint.w;
	TMatrix44::TransformVector(a_rvPoint.AsVector3(), a_rMatrix, a_rvPoint.AsVector3());
	a_rvPoint.w = fW;
}

void InstallGenericKeyOperations()
{
	// A local static is initialised once, so the first object constructed installs the operation
	// and later ones skip it. The comma expression only serves to give the static a value.
	static const TBOOL s_bInstalled =
	    (TParticleKeyframe::SetUpdateOperation(TParticleKeyframe::UPDATE_PARTICLESYSTEM, &TGenericParticles::UpdateSystemKey),
	     TTRUE);
	(void)s_bInstalled;
}

} // namespace

TGenericParticles::TGenericParticles()
    : m_vPrevPosition(0.0f, 0.0f, 0.0f, 1.0f), m_qPrevRotation(TQuaternion::IDENTITY), m_oTransform(TMatrix44::IDENTITY),
      m_afAxis1{}, m_afAxis2{}, m_afAngles{}, m_uiFlags(0), m_pfnOnFinished(TNULL), m_pFinishedData(TNULL),
      m_iFrameRenderingParticles(0), m_iPreparedParticles(0), m_pSettings(TNULL)
{
	InstallGenericKeyOperations();
}

TGenericParticles::~TGenericParticles()
{
	// Destruction empties the arrays but does not run the finish callback; that happens in Reset.
	FreeArrays();
}

void TGenericParticles::FreeArrays()
{
	m_avPosition.SetSize(0);
	m_avVelocity.SetSize(0);
	m_avRibbonDir.SetSize(0);
	m_afLife.SetSize(0);
	m_afLifeLostPerSec.SetSize(0);
	m_afMass.SetSize(0);
	m_afSize.SetSize(0);
	m_aiUVIndex.SetSize(0);
	m_auiColour.SetSize(0);
	m_apColourKey.SetSize(0);
	m_apSizeKey.SetSize(0);
	m_aui8EventKey.SetSize(0);
}

void TGenericParticles::SetSettings(TGenericParticlesSettings* a_pSettings)
{
	// Done while the old flags and settings are still in place, because they decide which arrays
	// SetNumParticles resizes. With the new mask set first, a stream that only the old one had
	// would keep its elements.
	SetNumParticles(0);
	m_pSettings = a_pSettings;
	// The assignment drops the FLAGS_* bits of an earlier run along with the old mask, so callers
	// set theirs after this call.
	m_uiFlags = a_pSettings != TNULL ? a_pSettings->m_uiStreams : 0;
	if (a_pSettings == TNULL) {
		m_pMaterial = TNULL;
		return;
	}
	m_pMaterial = a_pSettings->m_pMaterial;
	// A distance of 0 gives an infinite factor: such particles are never drawn.
	m_fLODFactor = 1.0f / (a_pSettings->m_fDrawDistance * a_pSettings->m_fDrawDistance);
	m_iMinNumParticles = a_pSettings->m_iMinNumParticles;
	if (a_pSettings->m_bRadiusFromParticles == 0) m_oBoundingSphere.m_fRadius = a_pSettings->m_fRadius;
}

void TGenericParticles::SetTransform(const TMatrix44& a_rTransform)
{
	m_oTransform = a_rTransform;
	if (m_pSettings != TNULL && m_pSettings->m_bCentreFromParticles == 0)
		m_oBoundingSphere.GetOrigin() = a_rTransform.GetTranslation3();
}

void TGenericParticles::Init()
{
	m_iNumRenderingParticles = 0;
	m_iFrameRenderingParticles = 0;
	m_iPreparedParticles = 0;
	// The previous placement starts equal to the current one, so the first particles are not
	// smeared between an old place and the new one. The transform must therefore be set before
	// Init.
	m_qPrevRotation = GenericRotationOf(m_oTransform);
	m_vPrevPosition = m_oTransform.GetTranslation();
	TParticleWriters::InitDrawing(this);
}

void TGenericParticles::Reset()
{
	SetNumParticles(0);
	// SetNumParticles returns early at a count of 0 and otherwise touches only the arrays selected
	// by the mask; this empties them whatever the flags say.
	FreeArrays();
	m_uiFlags = 0;
	m_pSettings = TNULL;
	m_pMaterial = TNULL;
	TParticles::Reset();
	TASSERT(m_avPosition.GetSize() == 0);
	TASSERT(m_avVelocity.GetSize() == 0);
	TASSERT(m_afLife.GetSize() == 0);
	TASSERT(m_afLifeLostPerSec.GetSize() == 0);
	TASSERT(m_afMass.GetSize() == 0);
	TASSERT(m_afSize.GetSize() == 0);
	TASSERT(m_aiUVIndex.GetSize() == 0);
	TASSERT(m_auiColour.GetSize() == 0);
	if (m_pfnOnFinished != TNULL) {
		// The callback and its data are copied and cleared before the call, so a callback that
		// resets these particles again is not run twice, and one that installs a new callback does
		// not have it wiped afterwards.
		t_FinishedCallback fnCallback = m_pfnOnFinished;
		void* pData = m_pFinishedData;
		m_pfnOnFinished = TNULL;
		m_pFinishedData = TNULL;
		fnCallback(pData, this);
	}
}

TINT TGenericParticles::GetVertsPerNumParticles(TINT a_iNumParticles)
{
	const TBOOL bRibbon =
	    m_pSettings != TNULL && m_pSettings->m_eRenderStyle == TGenericParticlesSettings::RENDERSTYLE_RIBBON;
	// A ribbon has a pair of vertices at each particle, so 10 particles take 20; other styles take
	// a whole quad each.
	return (bRibbon ? 2 : VERTS_PER_QUAD) * a_iNumParticles;
}

void TGenericParticles::SetNumParticles(TINT a_iNumParticles)
{
	const TINT iOld = m_iNumParticles;
	// The count wraps to 16 bits: 65537 becomes 1 and -1 becomes 65535. The comparison below uses
	// the wrapped value.
	const TINT iNew = TUINT16(a_iNumParticles);
	if (iNew == iOld) return;
	m_iNumParticles = iNew;
	if (m_iNumRenderingParticles > m_iNumParticles) m_iNumRenderingParticles = m_iNumParticles;

	const TGenericParticlesSettings* pSettings = m_pSettings;
	const TBOOL bColourKeys = pSettings != TNULL && pSettings->GetTimeline(TGenericParticlesSettings::TIMELINE_COLOUR);
	const TBOOL bSizeKeys = pSettings != TNULL && pSettings->GetTimeline(TGenericParticlesSettings::TIMELINE_SIZE);
	const TBOOL bEvents = pSettings != TNULL && pSettings->GetTimeline(TGenericParticlesSettings::TIMELINE_EVENTS);

	// An array that cannot take the count leaves it at what that array holds; the arrays after
	// it take that.
	auto Resize = [this](auto& a_rArray) {
		// Asked for 100 where the velocity array ends up holding 64, the count drops to 64:
		// positions already sized to 100 keep the surplus, and later arrays are sized to 64. Each
		// index below the final count is thus valid in the arrays resized here.
		if (a_rArray.SetSize(m_iNumParticles)) return;
		TINT iCapacity = a_rArray.GetSize();
		TASSERT((iCapacity >= 0) && (iCapacity <= TINT(TUINT16_MAX)));
		if (iCapacity < m_iNumParticles) m_iNumParticles = iCapacity;
	};
	if (HasFlag(TGenericParticlesSettings::STREAM_POSITION)) Resize(m_avPosition);
	if (HasFlag(TGenericParticlesSettings::STREAM_VELOCITY)) Resize(m_avVelocity);
	if (HasFlag(TGenericParticlesSettings::STREAM_LIFE)) {
		Resize(m_afLife);
		Resize(m_afLifeLostPerSec);
	}
	if (HasFlag(TGenericParticlesSettings::STREAM_MASS)) Resize(m_afMass);
	if (HasFlag(TGenericParticlesSettings::STREAM_SIZE)) {
		Resize(m_afSize);
		if (bSizeKeys) Resize(m_apSizeKey);
	}
	if (HasFlag(TGenericParticlesSettings::STREAM_UVINDEX)) Resize(m_aiUVIndex);
	if (HasFlag(TGenericParticlesSettings::STREAM_COLOUR)) {
		Resize(m_auiColour);
		if (bColourKeys) Resize(m_apColourKey);
	}
	if (HasFlag(TGenericParticlesSettings::STREAM_RIBBONDIR)) Resize(m_avRibbonDir);
	if (m_iNumParticles > 0 && bEvents) Resize(m_aui8EventKey);

	// Clamped a second time because a failed resize may have lowered the count since the first
	// clamp.
	if (m_iNumRenderingParticles > m_iNumParticles) m_iNumRenderingParticles = m_iNumParticles;
	// Only the added indices are filled. When the count shrinks, the range is empty and
	// InitParticles returns at once. The blend of -1 asks for an even spread over the emitter's
	// movement.
	InitParticles(iOld, m_iNumParticles, GenericFrameTime(), TTRUE, -1.0f);
	m_iNumRenderingParticles = m_iNumParticles;
}

TParticleKeyTarget TGenericParticles::GetKeyTarget()
{
	return {this, &m_afLife, &m_aui8EventKey};
}

void TGenericParticles::AdvanceNewParticle(TINT a_iIndex, TFLOAT a_fTime)
{
	// The settings are not tested here; InitParticles, the caller, has already returned if there
	// are none. It has also cleared the particle's key fields, which the timelines below then
	// fill.
	const TParticleKeyTarget oTarget = GetKeyTarget();
	for (TINT iSlot : s_aiGenericBirthTimelines) {
		// Keys are set before the affectors run, so the affectors work on a particle that already
		// has its starting keys.
		if (const TParticleKeyframeTimeline* pTimeline = m_pSettings->GetTimeline(iSlot))
			pTimeline->InitParticles(oTarget, a_iIndex, a_iIndex + 1);
	}
	for (const TParticleAffector* pAffector = m_pSettings->m_pAffectors; pAffector != TNULL; pAffector = pAffector->m_pNext)
		pAffector->Apply(this, a_iIndex, a_iIndex + 1, a_fTime);
}

void TGenericParticles::InitParticles(TINT a_iFirst, TINT a_iEnd, TFLOAT a_fTime, TBOOL a_bReset, TFLOAT a_fBlend)
{
	if (a_iFirst >= a_iEnd || m_pSettings == TNULL) return;
	// The initialisers write positions and velocities in the emitter's own space; the branches
	// below decide how much of the emitter's transform is applied to them.
	m_pSettings->InitParticles(this, a_iFirst, a_iEnd, a_bReset);

	const TBOOL bPositions = HasFlag(TGenericParticlesSettings::STREAM_POSITION);
	const TBOOL bVelocities = HasFlag(TGenericParticlesSettings::STREAM_VELOCITY);
	// HasFlag is true if either bit is set, so this branch is for particles that follow the
	// emitter in neither way.
	if (!HasFlag(FLAGS_TRANSWITHXFORM | FLAGS_TRANSROTWITHXFORM)) {
		// Made in emitter space: carried into the world.
		const TFLOAT fStep = 1.0f / TFLOAT(a_iEnd - a_iFirst);
		// One particle without a given blend goes to the other branch and takes the current
		// placement; the even spread would give it blend 0, the previous placement.
		if (a_iEnd - a_iFirst > 1 || a_fBlend >= 0.0f) {
			const TQuaternion qRotation = GenericRotationOf(m_oTransform);
			const TVector4& rvTranslation = m_oTransform.GetTranslation();
			TMatrix44 oBlend;
			for (TINT i = a_iFirst; i < a_iEnd; i++) {
				// Four new particles get blends 0, 0.25, 0.5 and 0.75, so the spread starts at the
				// previous placement and stops short of the current one.
				TFLOAT fBlend = a_fBlend >= 0.0f ? a_fBlend : TFLOAT(i - a_iFirst) * fStep;
				TASSERT(fBlend >= 0.0f && fBlend <= 1.0f);
				TQuaternion qBlend;
				TQuaternion::NLerp(qBlend, m_qPrevRotation, qRotation, fBlend);
				TVector4 vTranslation;
				vTranslation.Lerp(m_vPrevPosition, rvTranslation, fBlend);
				GenericBlendMatrix(oBlend, qBlend, vTranslation);
				if (bPositions) GenericTransformPoint(m_avPosition[i], oBlend);
				// Velocities are directions: they turn with the emitter but must not pick up its
				// translation.
				if (bVelocities) TMatrix44::RotateVector(m_avVelocity[i], oBlend, m_avVelocity[i]);
			}
		} else {
			if (bPositions) GenericTransformPoint(m_avPosition[a_iFirst], m_oTransform);
			if (bVelocities) TMatrix44::RotateVector(m_avVelocity[a_iFirst], m_oTransform, m_avVelocity[a_iFirst]);
		}

		// New particles with no time to make up are finished here. Particles made without reset go
		// on, since their time comes from their own age.
		if (a_fTime > 0.0f || !a_bReset) {
			const TBOOL bLife = HasFlag(TGenericParticlesSettings::STREAM_LIFE);
			for (TINT j = a_iFirst; j < a_iEnd; j++) {
				TFLOAT fTime = 0.0f;
				if (a_bReset) {
					const TFLOAT fBlend = a_fBlend >= 0.0f ? a_fBlend : TFLOAT(j - a_iFirst) * fStep;
					TASSERT(fBlend >= 0.0f && fBlend <= 1.0f && "fBlend >= 0.0f && fBlend <= 1.0f");
					fTime = fBlend * a_fTime;
					if (bLife) m_afLife[j] += m_afLifeLostPerSec[j] * fTime;
				} else if (bLife) {
					// The kept life already contains this time, so it is not added again: a life
					// of 0.5 at a rate of 0.25 per second is 2 seconds of motion to catch up on.
					// Without a life stream the age is unknown and stays 0.
					fTime = GetAge(m_afLife[j], m_afLifeLostPerSec[j]);
				}
				AdvanceNewParticle(j, fTime);
			}
		}
	} else if (HasFlag(FLAGS_TRANSWITHXFORM)) {
		TASSERT(TFALSE == HasFlag(FLAGS_TRANSROTWITHXFORM));
		for (TINT i = a_iFirst; i < a_iEnd; i++) {
			// Rotation only: the emitter's position is left out here because it is added at
			// drawing, and adding it twice would displace the particles.
			if (bPositions) TMatrix44::RotateVector(m_avPosition[i], m_oTransform, m_avPosition[i]);
			if (bVelocities) TMatrix44::RotateVector(m_avVelocity[i], m_oTransform, m_avVelocity[i]);
		}
	}

	const TRibbonRenderSettings* pRibbon = m_pSettings->GetRibbonSettings();
	if (pRibbon != TNULL && pRibbon->m_uiForwardDir != TRibbonRenderSettings::RIBBONFORWARD_TRAIL &&
	    HasFlag(TGenericParticlesSettings::STREAM_RIBBONDIR)) {
		// The subtraction makes the X direction row 0 of the transform, so it relies on the
		// emitter axes being consecutive enumerators in the order of the basis rows.
		const TINT iRow = pRibbon->m_uiForwardDir - TRibbonRenderSettings::RIBBONFORWARD_EMITTERX;
		TASSERT(iRow >= 0 && iRow <= 2);
		// Refused at load; a copy edited later keeps to the emitter's axes.
		if (iRow >= 0 && iRow <= 2) {
			const TVector4& rvDir = m_oTransform.AsBasisVector4(iRow);
			for (TINT i = a_iFirst; i < a_iEnd; i++) m_avRibbonDir[i] = rvDir;
		}
	}
}

void TGenericParticles::SetNumRenderingParticles(TINT a_iNumParticles)
{
	TASSERT(a_iNumParticles >= 0 && a_iNumParticles <= m_iNumParticles);
	if (a_iNumParticles < 0) a_iNumParticles = 0;
	if (a_iNumParticles > m_iNumParticles) a_iNumParticles = m_iNumParticles;
	m_iNumRenderingParticles = a_iNumParticles;
	if (a_iNumParticles > m_iFrameRenderingParticles) m_iFrameRenderingParticles = a_iNumParticles;
	// With 10 particles prepared, a view asking for 30 makes 10 to 29, a second asking for 20
	// makes none, and a third asking for 40 makes 30 to 39.
	if (m_iPreparedParticles < m_iFrameRenderingParticles) {
		// Without reset, the lives and ageing rates are kept, so a particle that was out of view
		// returns at its true age.
		InitParticles(m_iPreparedParticles, m_iFrameRenderingParticles, 0.0f, TFALSE, -1.0f);
		// Made once a frame, whatever the number of views.
		m_iPreparedParticles = m_iFrameRenderingParticles;
	}
}

void TGenericParticles::PreUpdate(TFLOAT)
{
	TASSERT(m_iFrameRenderingParticles >= 0 && m_iFrameRenderingParticles <= m_iNumParticles);
	// The count may have shrunk since the views were drawn, so the remembered maximum is limited
	// again before it becomes an array bound.
	TINT iFrame = m_iFrameRenderingParticles;
	if (iFrame > m_iNumParticles) iFrame = m_iNumParticles;
	if (iFrame < 0) iFrame = 0;
	m_iNumRenderingParticles = iFrame;
	// These particles are about to be simulated and need no remaking when drawn; higher indices
	// only age and are remade if a view asks for them.
	m_iPreparedParticles = iFrame;
	// Starts a new maximum for the coming views. If nothing is drawn, the next update simulates no
	// particles but still ages them.
	m_iFrameRenderingParticles = 0;
}

TBOOL TGenericParticles::Update(TFLOAT a_fDeltaTime)
{
	if (m_pSettings == TNULL) return TFALSE;
	TBOOL bAllDead = TTRUE;
	const TINT iRendering = m_iNumRenderingParticles;

	const TParticleKeyTarget oTarget = GetKeyTarget();
	for (TINT iSlot : s_aiGenericUpdateTimelines) {
		if (const TParticleKeyframeTimeline* pTimeline = m_pSettings->GetTimeline(iSlot))
			pTimeline->UpdateParticles(oTarget, 0, iRendering);
	}
	if (const TParticleKeyframeTimeline* pEvents = m_pSettings->GetTimeline(TGenericParticlesSettings::TIMELINE_EVENTS))
		pEvents->UpdateEvents(oTarget, 0, iRendering);

	for (const TParticleAffector* pAffector = m_pSettings->m_pAffectors; pAffector != TNULL; pAffector = pAffector->m_pNext)
		pAffector->Apply(this, 0, iRendering, a_fDeltaTime);

	if (HasFlag(TGenericParticlesSettings::STREAM_LIFE)) {
		const TBOOL bRespawn = HasFlag(FLAGS_RESPAWN);
		// With respawn the loops below age the whole count, drawn or not. Without it they age the
		// drawn particles, and the later loop ages the rest, so each particle ages once per
		// update.
		const TINT iAged = bRespawn ? m_iNumParticles : iRendering;
		for (TINT i = 0; i < iAged; i++) m_afLife[i] += m_afLifeLostPerSec[i] * a_fDeltaTime;
		for (TINT i = 0; i < iAged; i++) {
			const TFLOAT fLife = m_afLife[i];
			// A life of exactly 1 is still alive. With respawn, a life of 1.05 at a rate of 0.5
			// per second has overshot by 0.05 / 0.5 = 0.1 seconds, which becomes the head start of
			// the new particle.
			if (fLife <= 1.0f) {
				bAllDead = TFALSE;
			} else if (bRespawn) {
				// Born again with the current placement, advanced by the time it overshot.
				InitParticles(i, i + 1, GetAge(fLife - 1.0f, m_afLifeLostPerSec[i]), TTRUE, 1.0f);
				bAllDead = TFALSE;
			}
		}
		if (!bRespawn) {
			for (TINT i = iRendering; i < m_iNumParticles; i++) {
				m_afLife[i] += m_afLifeLostPerSec[i] * a_fDeltaTime;
				if (m_afLife[i] <= 1.0f) bAllDead = TFALSE;
			}
		}
	} else if (m_iNumParticles > 0) {
		// Without lives nothing ever dies.
		bAllDead = TFALSE;
	}
	// Comes after the life checks so that it overrides them: a system with this flag is reported
	// as running even with a count of 0.
	if (HasFlag(FLAGS_KEEPALIVE)) bAllDead = TFALSE;

	if (iRendering > 0 && HasFlag(TGenericParticlesSettings::STREAM_POSITION)) {
		TVector3& rvCentre = m_oBoundingSphere.GetOrigin();
		// The centre is the mean position of the simulated particles and must be settled first,
		// since the radius is measured from it.
		if (m_pSettings->m_bCentreFromParticles == 1) {
			TVector3 vSum(0.0f, 0.0f, 0.0f);
			for (TINT i = 0; i < iRendering; i++) vSum += m_avPosition[i].AsVector3();
			const TFLOAT fInvCount = 1.0f / TFLOAT(iRendering);
			rvCentre.Set(vSum.x * fInvCount, vSum.y * fInvCount, vSum.z * fInvCount);
		}
		if (m_pSettings->m_bRadiusFromParticles == 1) {
			TVector3 vMin(0.0f, 0.0f, 0.0f);
			TVector3 vMax(0.0f, 0.0f, 0.0f);
			for (TINT i = 0; i < iRendering; i++) {
				const TVector3 vOffset = m_avPosition[i].AsVector3() - rvCentre;
				vMin.Set(TMath::Min(vMin.x, vOffset.x), TMath::Min(vMin.y, vOffset.y), TMath::Min(vMin.z, vOffset.z));
				vMax.Set(TMath::Max(vMax.x, vOffset.x), TMath::Max(vMax.y, vOffset.y), TMath::Max(vMax.z, vOffset.z));
			}
			// The larger reach on either side of the centre is taken per axis, and the radius is
			// the length to that box corner. Extents of 3, 4 and 0 give 5, which encloses the
			// particles though none need be that far out.
			const TVector3 vExtent(TMath::Max(-vMin.x, vMax.x), TMath::Max(-vMin.y, vMax.y), TMath::Max(-vMin.z, vMax.z));
			m_oBoundingSphere.m_fRadius = vExtent.Magnitude();
		}
	}

	// Saved last: the next frame's new particles are spread from this placement to the one the
	// emitter has by then.
	m_qPrevRotation = GenericRotationOf(m_oTransform);
	m_vPrevPosition = m_oTransform.GetTranslation();
	return !bAllDead;
}

void TGenericParticles::Render()
{
	TParticleWriters::Render(this);
}

TINT TGenericParticles::GetCountForAmount(TINT a_iMaxNumParticles, TFLOAT a_fAmount)
{
	// The 0.9 lets an amount of 1 reach the maximum despite rounding, without exceeding it: for a
	// maximum of 10, amount 1 gives 10.9 and so 10, 0.5 gives 5.45 and so 5, and 0.01 gives 0.109,
	// which is raised to 1 below.
	const TFLOAT fCount = (TFLOAT(a_iMaxNumParticles) + 0.9f) * a_fAmount;
	// Not a number, or outside what a count holds, is no count.
	if (!(fCount > 0.0f)) return 0;
	TINT iCount = fCount < TFLOAT(TINT16_MAX) ? TINT(fCount) : TINT(TINT16_MAX);
	TASSERT((iCount >= TINT(TINT16_MIN)) && (iCount <= TINT(TINT16_MAX)));
	if (a_fAmount > 0.0f && iCount < 1) iCount = 1;
	return iCount;
}

void TGenericParticles::UpdateSystemKey(TParticleTimelineState*, TParticleKeyframe* a_pKey, TFLOAT, TFLOAT a_fBlend)
{
	// A key update is not passed its effect, so the instance, system and index come from statics
	// that must be set while the effect is being stepped. Without them the key does nothing.
	TParticleEffectInstance* pInstance = TParticleEffectInstance::s_pCurrentInstance;
	const TParticleEffectSystem* pSystem = TParticleEffectInstance::s_pCurrentSystem;
	const TINT iSystem = TParticleEffectInstance::s_iCurrentSystem;
	TParticleSystem* pParticleSystem = TParticleSystem::GetSingleton();
	if (pInstance == TNULL || pSystem == TNULL || pParticleSystem == TNULL || a_pKey == TNULL) return;
	const TParticleKeyframeData* pData = a_pKey->GetData();
	TGenericParticlesSettings* pSettings = SystemKeySettings(pData);
	const TFLOAT fKeyAmount = SystemKeyAmount(pData);

	TGenericParticles* pParticles = pInstance->GetSystemParticles(iSystem);
	if (pParticles == TNULL) {
		// A key with no amount does not start a system. On a system already running it only brings
		// the count down, and the object stays with the instance.
		if (!(fKeyAmount > 0.0f) || pSettings == TNULL) return;
		pParticles = static_cast<TGenericParticles*>(pParticleSystem->GetParticles(PARTICLES_GENERIC));
		if (pParticles == TNULL) {
			// An older stealable instance gives its objects back at the next update: try again then.
			pParticleSystem->GetEffectManager()->StealInstance();
			return;
		}
		pParticles->SetSettings(pSettings);
		pParticles->m_uiFlags |= FLAGS_RESPAWN | FLAGS_KEEPALIVE;
		// At most one of the two follow modes is passed on, the position-only one first, because
		// InitParticles asserts that they are not combined.
		if (pSystem->m_uiFlags & TParticleEffectSystem::FLAGS_TRANSWITHXFORM) pParticles->m_uiFlags |= FLAGS_TRANSWITHXFORM;
		else if (pSystem->m_uiFlags & TParticleEffectSystem::FLAGS_TRANSROTWITHXFORM)
			pParticles->m_uiFlags |= FLAGS_TRANSROTWITHXFORM;
		pParticles->SetTransform(TParticleEffectInstance::s_oCurrentMatrix);
		pParticles->SetFinishedCallback(&TParticleEffectInstance::OnParticlesFinished, pInstance);
		pParticles->Init();
		pInstance->SetSystemParticles(iSystem, pParticles);
	}

	// From a previous amount of 0.2 to a key of 1.0, blend 0.5 gives 0.6, which for a maximum of
	// 10 is 6.54 and so 6 particles. Without interpolation the start is 0, and the same blend
	// gives 0.5.
	const TFLOAT fStart = pData->m_auiPayload[SYSTEMKEY_INTERPOLATE] != 0 ? PreviousSystemKeyAmount(a_pKey->GetPrev()) : 0.0f;
	TFLOAT fBlend = a_fBlend;
	TMath::Clamp(fBlend, 0.0f, 1.0f);
	const TFLOAT fAmount = fStart + (fKeyAmount - fStart) * fBlend;
	// The maximum is that of the settings the system was started with; a later key naming other
	// settings changes only the amount.
	const TGenericParticlesSettings* pParticleSettings = pParticles->GetSettings();
	const TINT iMax = pParticleSettings != TNULL ? pParticleSettings->m_iMaxNumParticles : 0;
	TINT iCount = GetCountForAmount(iMax, fAmount);
	// At blend 0 the amount can be 0 although the key's own is not; one particle is kept so that
	// the system shows from the key's start.
	if (fKeyAmount > 0.0f && iCount < 1) iCount = 1;
	// The transform is set before the count, because SetNumParticles places new particles by it.
	pParticles->SetTransform(TParticleEffectInstance::s_oCurrentMatrix);
	pParticles->SetNumParticles(iCount);
}

} // namespace Varen
