/*
 * Turns a particle key into three operation codes and runs them through tables of installed
 * handlers. Init picks the codes from the key's type and may correct its data in place, so the
 * data must have passed IsSound first. RunStart, RunUpdate and RunParticle then act on one code
 * each, with a factor that the timeline gets by bending a time fraction through Evaluate. The
 * handler tables are shared by all keys, so installing a handler affects every timeline at once.
 * CreateCopy and DeleteCopy handle heap duplicates with their own data block.
 */
#include <cmath>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Math/TMath.h"
#include "engine/TParticleSystem/TParticleRecords.h"
#include "engine/Varen/TUtil.h"

namespace Varen {

namespace {

// Zeroed before any run-time initialiser, so a handler installed during static start-up is not
// wiped. A null entry means the operation does nothing.
TParticleKeyframe::t_UpdateOp s_afnKeyframeUpdateOps[TParticleKeyframe::NUM_UPDATE_OPS] = {};
TParticleKeyframe::t_ParticleOp s_afnKeyframeParticleOps[TParticleKeyframe::NUM_PARTICLE_OPS] = {};

// Gain with exponent ln(1 - g) / ln 0.5: for t < 0.5, 0.5 (2t)^e, else 1 - 0.5 (2 - 2t)^e.
TFLOAT KeyframeGain(TFLOAT a_fT, TFLOAT a_fExponent)
{
	if (a_fT < 0.5f) return 0.5f * TMath::Pow(2.0f * a_fT, a_fExponent);
	return 1.0f - 0.5f * TMath::Pow(2.0f - 2.0f * a_fT, a_fExponent);
}

const TFLOAT s_fKeyframeInvLogHalf = 1.0f / TMath::Log(0.5f);

// The gain must stay below 1, where the logarithm is finite. The curve then passes through 0.5 *
// (1 - gain) at t = 0.25: 0.125 for gain 0.75 and 0.375 for gain 0.25.
TFLOAT KeyframeGainExponent(TFLOAT a_fGain)
{
	return TMath::Log(1.0f - a_fGain) * s_fKeyframeInvLogHalf;
}

} // namespace

// The fraction is not clamped: the timeline passes values above 1 when the clock has just overrun
// a key.
TFLOAT TParticleKeyframe::EvaluateCurve(TINT a_iCurve, TFLOAT a_fT)
{
	switch (a_iCurve) {
	// Truncated as a float: a time far outside [0, 1] has no integer.
	case 0: return std::trunc(a_fT);
	// Cases 2 and 3 mirror each other, giving 0.25 and 0.75 at t = 0.5. Cases 4 and 5 do the same
	// with cubes, giving 0.125 and 0.875.
	case 2: return a_fT * a_fT;
	case 3: return 1.0f - (1.0f - a_fT) * (1.0f - a_fT);
	case 4: return a_fT * a_fT * a_fT;
	case 5: return 1.0f - (1.0f - a_fT) * (1.0f - a_fT) * (1.0f - a_fT);
	case 6: {
		// ln 0.25 / ln 0.5 = 2, worked out once on first use.
		static const TFLOAT s_fExponent = KeyframeGainExponent(0.75f);
		return KeyframeGain(a_fT, s_fExponent);
	}
	case 7: return KeyframeGain(a_fT, KeyframeGainExponent(0.25f));
	default: return a_fT;
	}
}

TFLOAT TParticleKeyframe::Evaluate(TFLOAT a_fT) const
{
	return EvaluateCurve(m_pData->m_uiCurve, a_fT);
}

TUINT32 TParticleKeyframe::GetRequiredSize(TINT32 a_iType)
{
	switch (a_iType) {
	case KEYFRAMETYPE_COL:
	case KEYFRAMETYPE_ALPHA:
	case KEYFRAMETYPE_MASS:
	case KEYFRAMETYPE_SIZE:
	case KEYFRAMETYPE_SIZESCALE:
	case KEYFRAMETYPE_UV: return PARTICLE_KEY_HEADER_SIZE + 4;
	// Settings, interpolate word, amount.
	case KEYFRAMETYPE_PARTICLESYSTEM: return PARTICLE_KEY_HEADER_SIZE + 12;
	default: return PARTICLE_KEY_HEADER_SIZE;
	}
}

// Each test makes the next read possible: the data pointer is read once the key is known to lie
// inside, the stored size once the header does. A time that is not finite is refused because
// playback compares key times and divides by their differences.
TBOOL TParticleKeyframe::IsSound(const TVRB* a_pVRB) const
{
	if (!TVRBSpan::IsRecord(a_pVRB, this, sizeof(TParticleKeyframe))) return TFALSE;
	const TParticleKeyframeData* pData = m_pData;
	if (!TVRBSpan::IsRecord(a_pVRB, pData, PARTICLE_KEY_HEADER_SIZE)) return TFALSE;
	if (pData->m_uiSize < GetRequiredSize(pData->m_iType)) return TFALSE;
	if (!TVRBSpan::IsRecord(a_pVRB, pData, pData->m_uiSize)) return TFALSE;
	return std::isfinite(pData->m_fTime);
}

void TParticleKeyframe::Init()
{
	m_auiOperations[0] = START_NONE;
	m_auiOperations[1] = UPDATE_NONE;
	m_auiOperations[2] = PARTICLE_NONE;
	// Cleared here, so the timeline must link the previous key after this call.
	m_pPrev = TNULL;

	TParticleKeyframeData* pData = m_pData;
	if (pData->m_uiCurve >= NUM_CURVES) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Particle key: curve %u is not in the table; linear instead\n",
		           TUINT(pData->m_uiCurve));
		// Written back into the key's data, so Evaluate needs no check of its own.
		pData->m_uiCurve = CURVE_LINEAR;
	}

	switch (pData->m_iType) {
	case KEYFRAMETYPE_COL:
	case KEYFRAMETYPE_ALPHA:
		m_auiOperations[0] = START_REMEMBERPREVIOUS;
		m_auiOperations[2] = PARTICLE_COLOUR;
		break;
	case KEYFRAMETYPE_MASS: m_auiOperations[2] = PARTICLE_MASS; break;
	case KEYFRAMETYPE_SIZE:
	case KEYFRAMETYPE_SIZESCALE:
		m_auiOperations[0] = START_REMEMBERPREVIOUS;
		m_auiOperations[2] = PARTICLE_SIZE;
		break;
	case KEYFRAMETYPE_UV: m_auiOperations[2] = PARTICLE_UV; break;
	case KEYFRAMETYPE_PARTICLESYSTEM: m_auiOperations[1] = UPDATE_PARTICLESYSTEM; break;
	case KEYFRAMETYPE_REVERSEVELOCITY: m_auiOperations[2] = PARTICLE_REVERSEVELOCITY; break;
	case KEYFRAMETYPE_RANDOMVELOCITY: m_auiOperations[2] = PARTICLE_RANDOMVELOCITY; break;
	default: TASSERT(!"Unknown key type!\n"); break;
	}
}

// The link is kept in the key and not in the timeline state, so all states playing this key share
// it. The first key of a run is started with null.
void TParticleKeyframe::RunStart(TParticleKeyframe* a_pPrevious)
{
	// After a loop the key interpolates from the key that actually played before it.
	if (m_auiOperations[0] == START_REMEMBERPREVIOUS) m_pPrev = a_pPrevious;
}

void TParticleKeyframe::RunUpdate(TParticleTimelineState* a_pState, TFLOAT a_fDeltaTime, TFLOAT a_fFactor)
{
	const TUINT32 uiOp = m_auiOperations[1];
	if (uiOp < NUM_UPDATE_OPS && s_afnKeyframeUpdateOps[uiOp] != TNULL)
		s_afnKeyframeUpdateOps[uiOp](a_pState, this, a_fDeltaTime, a_fFactor);
}

void TParticleKeyframe::RunParticle(TParticles* a_pParticles, TFLOAT a_fFactor, TINT a_iIndex) const
{
	const TUINT32 uiOp = m_auiOperations[2];
	if (uiOp < NUM_PARTICLE_OPS && s_afnKeyframeParticleOps[uiOp] != TNULL)
		s_afnKeyframeParticleOps[uiOp](this, a_pParticles, a_fFactor, a_iIndex);
}

// Returns the replaced handler so that the caller can put it back; passing null uninstalls. The
// NONE slot stays empty, which keeps keys without an update operation inert.
TParticleKeyframe::t_UpdateOp TParticleKeyframe::SetUpdateOperation(TUINT32 a_uiOp, t_UpdateOp a_fnOp)
{
	TASSERT(a_uiOp < NUM_UPDATE_OPS);
	if (a_uiOp == UPDATE_NONE || a_uiOp >= NUM_UPDATE_OPS) return TNULL;
	t_UpdateOp fnPrevious = s_afnKeyframeUpdateOps[a_uiOp];
	s_afnKeyframeUpdateOps[a_uiOp] = a_fnOp;
	return fnPrevious;
}

TParticleKeyframe::t_ParticleOp TParticleKeyframe::SetParticleOperation(TUINT32 a_uiOp, t_ParticleOp a_fnOp)
{
	TASSERT(a_uiOp < NUM_PARTICLE_OPS);
	if (a_uiOp == PARTICLE_NONE || a_uiOp >= NUM_PARTICLE_OPS) return TNULL;
	t_ParticleOp fnPrevious = s_afnKeyframeParticleOps[a_uiOp];
	s_afnKeyframeParticleOps[a_uiOp] = a_fnOp;
	return fnPrevious;
}

// The copy owns its data block but not m_pPrev, which points at the source's neighbour until the
// timeline's CreateCopy relinks it. The operation codes come along, so a copy of an initialised
// key needs no Init.
TParticleKeyframe* TParticleKeyframe::CreateCopy(const TParticleKeyframe* a_pSource)
{
	if (a_pSource == TNULL) return TNULL;
	TParticleKeyframe* pCopy = new TParticleKeyframe{};
	const TParticleKeyframeData* pData = a_pSource->m_pData;
	if (pData != TNULL) {
		TASSERT(pData->m_uiSize >= 0x14);
		// Never less than the header and one payload word, which editors write in place.
		TUINT32 uiCopied = pData->m_uiSize >= PARTICLE_KEY_HEADER_SIZE ? pData->m_uiSize : PARTICLE_KEY_HEADER_SIZE;
		// At least the whole struct is allocated, even when fewer bytes are copied, so access
		// through the struct type stays inside the block. The bytes past the copied part are zero.
		TUINT32 uiAllocated = uiCopied > sizeof(TParticleKeyframeData) ? uiCopied : TUINT32(sizeof(TParticleKeyframeData));
		TUINT8* pBlock = new TUINT8[uiAllocated]();
		memcpy(pBlock, pData, uiCopied);
		pCopy->m_pData = reinterpret_cast<TParticleKeyframeData*>(pBlock);
	}
	pCopy->m_pPrev = a_pSource->m_pPrev.Get();
	for (TINT i = 0; i < 3; i++) pCopy->m_auiOperations[i] = a_pSource->m_auiOperations[i];
	return pCopy;
}

void TParticleKeyframe::DeleteCopy(TParticleKeyframe* a_pCopy)
{
	if (a_pCopy == TNULL) return;
	// The block was allocated as TUINT8[] and must be freed as that type. Only keys made by
	// CreateCopy may be passed in.
	delete[] reinterpret_cast<TUINT8*>(a_pCopy->m_pData.Get());
	delete a_pCopy;
}

} // namespace Varen
