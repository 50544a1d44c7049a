/*
 * Turns a clock time into texture offsets for one material pass, either by evaluating a periodic
 * function per axis or by stepping through the cells of a sprite sheet. A record is taken from a
 * pool, given its type by one of the Init calls, and then advanced through Update, which picks the
 * path by type. The tick stored in the record lets several calls within one tick share a result.
 * Freed records return to the pool's free list and are handed out again with their old state, so
 * Init must follow each allocation.
 */
#include "game/Render/UVAnimation/AUVAnimation.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Math/TRandom.h"
#include "game/App/ARandom.h"

using namespace Varen;

void AUVAnimation::InitUVOffset()
{
	m_eType = TYPE_UVOFFSET;
	// On a reused tick, an axis whose kind has no function returns this zero.
	m_fUOffset = 0.0f;
	m_fVOffset = 0.0f;
	m_bRandom = TFALSE;
	m_fStepTime = 0.0f;
	m_iFrame = 0;
}

void AUVAnimation::InitSprite(TBOOL a_bRandom)
{
	m_eType = TYPE_SPRITE;
	m_bRandom = a_bRandom;
	// Steps are counted from clock time 0, so a sprite started late catches up in its first
	// counted update.
	m_fStepTime = 0.0f;
	m_iFrame = 0;
}

TBOOL AUVAnimation::FunctionValue(TINT a_iKind, TFLOAT a_fRate, TFLOAT a_fAmplitude, TFLOAT a_fTime, TFLOAT& a_rfValue)
{
	if (a_iKind < KIND_RAMP || a_iKind > KIND_SQUARE) return TFALSE;
	// fmod by a rate of 0 is not a number: every kind gives 0 then.
	if (a_fRate == 0.0f) {
		a_rfValue = 0.0f;
		return TTRUE;
	}
	// The ramp ignores the amplitude and its rate is in cycles per second: rate 0.5 at 3 s gives
	// fmod(3, 2) x 0.5 = 0.5. A negative rate runs from 0 down towards -1.
	if (a_iKind == KIND_RAMP) {
		a_rfValue = std::fmod(a_fTime, 1.0f / a_fRate) * a_fRate;
		return TTRUE;
	}
	// For the remaining kinds the rate is the length in seconds after which time wraps, not a
	// frequency.
	const TFLOAT d = std::fmod(a_fTime, a_fRate);
	if (a_iKind == KIND_SINE) {
		a_rfValue = std::sin(d) * a_fAmplitude;
	} else if (a_iKind == KIND_TRIANGLE) {
		// The triangle peaks at d = 0.25, crosses zero at 0.5 and bottoms out at 0.75; d = 0.6
		// gives -(2.4 - 2) = -0.4 times the amplitude.
		const TFLOAT e = 4.0f * d;
		if (d < 0.25f) a_rfValue = e * a_fAmplitude;
		else if (d < 0.5f) a_rfValue = (2.0f - e) * a_fAmplitude;
		else if (d < 0.75f) a_rfValue = -(e - 2.0f) * a_fAmplitude;
		else a_rfValue = -(4.0f - e) * a_fAmplitude;
	} else {
		a_rfValue = d < 0.5f ? a_fAmplitude : -a_fAmplitude;
	}
	return TTRUE;
}

void AUVAnimation::Update(TINT a_iA, TINT a_iB, TFLOAT a_fP, TFLOAT a_fQ, TFLOAT a_fR, TFLOAT a_fS, TFLOAT& a_rfUOffset,
                          TFLOAT& a_rfVOffset, TFLOAT a_fTime, TUINT32 a_uiTick, TBOOL a_bReuse)
{
	// A record of neither type leaves both offsets as the caller set them.
	if (m_eType == TYPE_UVOFFSET)
		UpdateOffset(a_iA, a_iB, a_fP, a_fQ, a_fR, a_fS, a_rfUOffset, a_rfVOffset, a_fTime, a_uiTick, a_bReuse);
	else if (m_eType == TYPE_SPRITE)
		UpdateSprite(a_iA, a_iB, a_fP, a_rfUOffset, a_rfVOffset, a_fTime, a_uiTick);
}

void AUVAnimation::UpdateOffset(TINT a_iKindU, TINT a_iKindV, TFLOAT a_fRateU, TFLOAT a_fAmplitudeU, TFLOAT a_fRateV,
                                TFLOAT a_fAmplitudeV, TFLOAT& a_rfUOffset, TFLOAT& a_rfVOffset, TFLOAT a_fTime,
                                TUINT32 a_uiTick, TBOOL a_bReuse)
{
	if (a_bReuse && m_uiTick == a_uiTick) {
		a_rfUOffset = m_fUOffset;
		a_rfVOffset = m_fVOffset;
		return;
	}
	m_uiTick = a_uiTick;
	TFLOAT fValue;
	if (FunctionValue(a_iKindU, a_fRateU, a_fAmplitudeU, a_fTime, fValue)) {
		m_fUOffset = fValue;
		a_rfUOffset = fValue;
	}
	TASSERT_SITE(-1.0f <= a_rfUOffset, "-1.0f <= a_rfUOffset", "TASSERT");
	TASSERT_SITE(1.0f >= a_rfUOffset, "1.0f >= a_rfUOffset", "TASSERT");
	if (FunctionValue(a_iKindV, a_fRateV, a_fAmplitudeV, a_fTime, fValue)) {
		m_fVOffset = fValue;
		a_rfVOffset = fValue;
	}
	TASSERT_SITE(-1.0f <= a_rfVOffset, "-1.0f <= a_rfVOffset", "TASSERT");
	TASSERT_SITE(1.0f >= a_rfVOffset, "1.0f >= a_rfVOffset", "TASSERT");
}

TINT32 AUVAnimation::NextFrame(TINT32 a_iTotalFrames) const
{
	ARandom* pRandom = ARandom::GetSingleton();
	if (!m_bRandom || pRandom == TNULL) return (m_iFrame + 1) % a_iTotalFrames;
	TINT32 iFrame;
	// Redrawing until the frame differs needs at least two frames; UpdateSprite asks for no moves
	// below that.
	do {
		iFrame = TINT32(pRandom->GetRandom().GetInt(TUINT32(a_iTotalFrames)));
	} while (iFrame == m_iFrame);
	return iFrame;
}

void AUVAnimation::UpdateSprite(TINT a_iColumns, TINT a_iRows, TFLOAT a_fFramesPerSecond, TFLOAT& a_rfUOffset,
                                TFLOAT& a_rfVOffset, TFLOAT a_fTime, TUINT32 a_uiTick)
{
	// Multiplied in 64 bits so that large counts cannot overflow before the range check below.
	const TINT64 iTotalFrames = TINT64(a_iColumns) * a_iRows;
	TASSERT(0 < iTotalFrames);
	// Sheets from data: no columns or rows, or no positive finite rate, is no animation.
	if (a_iColumns <= 0 || a_iRows <= 0 || iTotalFrames > TINT32_MAX || !(a_fFramesPerSecond > 0.0f) ||
	    !std::isfinite(a_fFramesPerSecond))
		return;
	const TINT32 iTotal = TINT32(iTotalFrames);

	// Steps at most once per tick, so later calls in the same tick read the same frame.
	if (a_uiTick > m_uiTick) {
		// The clock has gone back, so counting restarts from 0.
		if (a_fTime < m_fStepTime) m_fStepTime = 0.0f;
		const TFLOAT fStep = 1.0f / a_fFramesPerSecond;
		// The whole steps in the elapsed time, counted at once rather than one subtraction at a
		// time: a tiny step from data would otherwise never end the count.
		const TDOUBLE dSteps = std::floor(TDOUBLE(a_fTime - m_fStepTime) / TDOUBLE(fStep));
		if (dSteps >= 1.0 && std::isfinite(dSteps)) {
			// Capped before the cast, since converting an out-of-range double to an integer is
			// undefined.
			const TINT64 iSteps = dSteps > TDOUBLE(TINT32_MAX) ? TINT32_MAX : TINT64(dSteps);
			// Advances by whole steps rather than to the current time, keeping the remainder: at
			// 10 frames per second, 0.35 s elapsed gives 3 steps and leaves 0.05 s for later.
			m_fStepTime += TFLOAT(TDOUBLE(iSteps) * fStep);
			// One frame has no other to step to; in order, whole cycles change nothing.
			TINT64 iMoves = iTotal < 2 ? 0 : (m_bRandom ? (iSteps < iTotal ? iSteps : iTotal) : iSteps % iTotal);
			// With 8 frames and 19 steps, an ordered sheet moves 19 % 8 = 3 times and a random one
			// 8 times.
			for (; iMoves > 0; iMoves--) m_iFrame = NextFrame(iTotal);
		}
		m_uiTick = a_uiTick;
	}
	// Frames run along a row, then down: frame 5 of 4 columns and 2 rows gives U = 1/4 and V =
	// 1/2.
	a_rfUOffset = TFLOAT(m_iFrame % a_iColumns) / TFLOAT(a_iColumns);
	a_rfVOffset = TFLOAT(m_iFrame / a_iColumns) / TFLOAT(a_iRows);
	TASSERT_SITE(0.0f <= a_rfUOffset, "0.0f <= a_rfUOffset", "TASSERT");
	TASSERT_SITE(1.0f >= a_rfUOffset, "1.0f >= a_rfUOffset", "TASSERT");
	TASSERT_SITE(0.0f <= a_rfVOffset, "0.0f <= a_rfVOffset", "TASSERT");
	TASSERT_SITE(1.0f >= a_rfVOffset, "1.0f >= a_rfVOffset", "TASSERT");
}

AUVAnimationPool::AUVAnimationPool(TINT a_iSize, const TCHAR* a_szName) : m_szName(a_szName), m_iSize(a_iSize)
{
	TASSERT(m_iSize > 0);
	if (m_iSize < 0) m_iSize = 0;
	m_pRecords = new AUVAnimation[m_iSize];
	for (TINT i = 0; i < m_iSize; i++) {
		// Free is static and finds the lists through this pointer.
		m_pRecords[i].m_pOwnerPool = this;
		m_lFree.PushBack(&m_pRecords[i]);
	}
}

AUVAnimationPool::~AUVAnimationPool()
{
	TASSERT(m_lUsed.IsEmpty());
	// The lists link nodes that live inside the array, so they are emptied before it is deleted.
	m_lUsed.RemoveAll();
	m_lFree.RemoveAll();
	delete[] m_pRecords;
}

AUVAnimation* AUVAnimationPool::Allocate()
{
	TASSERT(!m_lFree.IsEmpty());
	if (m_lFree.IsEmpty()) return TNULL;
	AUVAnimation* pRecord = m_lFree.PopFront();
	m_lUsed.PushBack(pRecord);
	return pRecord;
}

void AUVAnimationPool::Free(AUVAnimation* a_pUVAnim)
{
	// The used-list test also stops a second Free of the same record from queueing it twice.
	const TBOOL bUsed = a_pUVAnim != TNULL && a_pUVAnim->m_pOwnerPool->m_lUsed.IsInList(a_pUVAnim);
	TASSERT_SITE(bUsed, "a_pUVAnim->m_pOwnerPool->m_lUsed.IsInList( a_pUVAnim )", "TASSERT");
	if (!bUsed) return;
	a_pUVAnim->Remove();
	// Added at the back while Allocate takes from the front, so the record freed last is reused
	// last.
	a_pUVAnim->m_pOwnerPool->m_lFree.PushBack(a_pUVAnim);
}
