/*
 * Plays a list of particle keys in two ways: on a clock kept in a TParticleTimelineState, and per
 * particle from its own life value. Init must accept the timeline first, because playback reads
 * the keys without checking them again. InitState resets a state and Update advances it, with
 * NextKey choosing the following key or jumping back at a loop end. UpdateParticles, UpdateEvents
 * and InitParticles use no clock; they walk the keys by index against the life value and so rely
 * on key times in ascending order.
 */
#include "engine/Core/TDebug.h"
#include "engine/File/TVRBSpan.h"
#include "engine/TParticleSystem/TParticleRecords.h"
#include "engine/Varen/TUtil.h"

namespace Varen {

TBOOL TParticleKeyframeTimeline::IsSound(const TVRB* a_pVRB) const
{
	if (!TVRBSpan::IsRecord(a_pVRB, this, sizeof(TParticleKeyframeTimeline))) return TFALSE;
	if (m_iNumLoopKeyframes < 0) return TFALSE;
	// Playback keeps the key index in 16 bits.
	if (m_iNumLoopKeyframes > TINT16_MAX) return TFALSE;
	// The array is checked before an entry is read, and each key record before a method is called
	// on it.
	if (!TVRBSpan::IsRecordArray(a_pVRB, m_aLoopKeyframes.Get(), m_iNumLoopKeyframes, sizeof(TPtr32<TParticleKeyframe>)))
		return TFALSE;
	for (TINT i = 0; i < m_iNumLoopKeyframes; i++) {
		const TParticleKeyframe* pKey = GetKeyframe(i);
		if (!TVRBSpan::IsRecord(a_pVRB, pKey, sizeof(TParticleKeyframe)) || !pKey->IsSound(a_pVRB)) return TFALSE;
	}
	return TTRUE;
}

TBOOL TParticleKeyframeTimeline::Init()
{
	// Tested before any key is touched, so a refused timeline is left as it was.
	if (!IsSound()) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Particle timeline: a key, its data or the key array lies outside the "
		                                  "library or is too short for its type; the timeline is refused\n");
		return TFALSE;
	}
	for (TINT i = 0; i < m_iNumLoopKeyframes; i++) {
		TParticleKeyframe* pKey = GetKeyframe(i);
		pKey->Init();
		// Has to follow pKey->Init, which clears m_pPrev. Key 0 keeps null.
		if (i > 0) pKey->m_pPrev = GetKeyframe(i - 1);
	}
	return TTRUE;
}

void TParticleKeyframeTimeline::InitState(TParticleTimelineState* a_pState)
{
	a_pState->m_iKey = -1;
	// NextKey tests this for being above zero but does not lower it, so the loop repeats for as
	// long as the value stays positive.
	a_pState->m_iLoop = 1;
	a_pState->m_pCurrentKey = TNULL;
	a_pState->m_pPreviousKey = TNULL;
	a_pState->m_fTime = 0.0f;
}

TParticleKeyframe* TParticleKeyframeTimeline::NextKey(TParticleTimelineState* a_pState) const
{
	if (m_iNumLoopKeyframes <= 0) {
		a_pState->m_iKey = -1;
		return TNULL;
	}
	if (a_pState->m_iLoop > 0 && a_pState->m_iKey >= 0 && a_pState->m_iKey < m_iNumLoopKeyframes) {
		// The jump happens on leaving a key marked as loop end, and its target is the first loop
		// start found from the beginning of the list.
		const TParticleKeyframe* pLoopEnd = GetKeyframe(a_pState->m_iKey);
		if (pLoopEnd->GetData()->m_iLoopMarker == TParticleKeyframe::LOOP_END) {
			TINT iNewKeyframe = 0;
			while (iNewKeyframe < m_iNumLoopKeyframes &&
			       GetKeyframe(iNewKeyframe)->GetData()->m_iLoopMarker != TParticleKeyframe::LOOP_START)
				iNewKeyframe++;
			// Without a loop start the loop end plays as a plain key.
			TASSERT(iNewKeyframe < m_iNumLoopKeyframes);
			if (iNewKeyframe < m_iNumLoopKeyframes) {
				// With the loop start at 0.5, the loop end at 2.0 and the clock at 2.1, the clock
				// becomes 0.5 + (2.1 - 2.0) = 0.6.
				TParticleKeyframe* pLoopStart = GetKeyframe(iNewKeyframe);
				// The time past the loop end carries over.
				a_pState->m_fTime = pLoopStart->GetTime() + (a_pState->m_fTime - pLoopEnd->GetTime());
				a_pState->m_iKey = TINT16(iNewKeyframe);
				return pLoopStart;
			}
		}
	}
	TINT iNext = a_pState->m_iKey + 1;
	if (iNext < m_iNumLoopKeyframes) {
		a_pState->m_iKey = TINT16(iNext);
		return GetKeyframe(iNext);
	}
	a_pState->m_iKey = -1;
	return TNULL;
}

// Moves on by one key at most per call, even when the step passes several; the others follow in
// later calls. The current key is the one being approached. After a false result, run InitState
// before playing again: m_iKey is back at -1 while m_pCurrentKey still holds the last key.
TBOOL TParticleKeyframeTimeline::Update(TFLOAT a_fDeltaTime, TParticleTimelineState* a_pState) const
{
	if (a_pState->m_pCurrentKey == TNULL) {
		TParticleKeyframe* pFirst = NextKey(a_pState);
		if (pFirst == TNULL) return TFALSE;
		a_pState->m_pCurrentKey = pFirst;
		pFirst->RunStart(TNULL);
	}
	a_pState->m_fTime += a_fDeltaTime;

	TParticleKeyframe* pCurrent = a_pState->m_pCurrentKey;
	TFLOAT fFactor = 0.0f;
	// The first key has no predecessor and gets factor 0. With keys at 0 and 2 and the clock at
	// 0.5, the later key gets 0.25 before its curve; at 2.1 it gets 1.05, because the overrun is
	// tested only after RunUpdate.
	if (a_pState->m_pPreviousKey != TNULL) {
		const TFLOAT fPrevTime = a_pState->m_pPreviousKey->GetTime();
		const TFLOAT fTimeOfKey = pCurrent->GetTime() - fPrevTime;
		TASSERT(fTimeOfKey != 0.0f);
		// Two keys at one time: the later one is reached, with no division.
		fFactor = fTimeOfKey != 0.0f ? pCurrent->Evaluate((a_pState->m_fTime - fPrevTime) / fTimeOfKey) : 1.0f;
	}
	pCurrent->RunUpdate(a_pState, a_fDeltaTime, fFactor);

	if (a_pState->m_fTime <= pCurrent->GetTime()) return TTRUE;

	TParticleKeyframe* pNext = NextKey(a_pState);
	if (pNext == TNULL) return TFALSE;
	// The key just finished becomes the one to interpolate from. After a loop jump that is the
	// loop end, not the neighbour in the list.
	a_pState->m_pPreviousKey = pCurrent;
	a_pState->m_pCurrentKey = pNext;
	pNext->RunStart(pCurrent);
	return TTRUE;
}

TBOOL TParticleKeyframeTimeline::UpdateAndParticles(TFLOAT a_fDeltaTime, TParticleTimelineState* a_pState,
                                                    const TParticleKeyTarget& a_rTarget, TINT a_iFirst, TINT a_iEnd) const
{
	// The particles are still updated on the call that ends the timeline, since their keys depend
	// on life and not on a_pState.
	TBOOL bGoesOn = Update(a_fDeltaTime, a_pState);
	UpdateParticles(a_rTarget, a_iFirst, a_iEnd);
	return bGoesOn;
}

TFLOAT TParticleKeyframeTimeline::KeyFactor(TINT a_iKey, TFLOAT a_fAt) const
{
	if (a_iKey == 0) return 0.0f;
	const TParticleKeyframe* pKey = GetKeyframe(a_iKey);
	const TFLOAT fPrevTime = GetKeyframe(a_iKey - 1)->GetTime();
	const TFLOAT fTimeOfKey = pKey->GetTime() - fPrevTime;
	TASSERT(fTimeOfKey != 0.0f);
	return fTimeOfKey != 0.0f ? pKey->Evaluate((a_fAt - fPrevTime) / fTimeOfKey) : 1.0f;
}

// Runs keys as one-off events with factor 0. The next-event entry of a particle is the index of
// the key it waits for, and an entry equal to the key count means all have run. One key runs per
// particle and call: with keys at 0.1 and 0.2 and life 0.25, key 0 runs now and key 1 on the next
// call.
void TParticleKeyframeTimeline::UpdateEvents(const TParticleKeyTarget& a_rTarget, TINT a_iFirst, TINT a_iEnd) const
{
	if (a_rTarget.m_pLife == TNULL || a_rTarget.m_pNextEvent == TNULL) return;
	TSharedBuffer<TFLOAT, 32>& rLife = *a_rTarget.m_pLife;
	TSharedBuffer<TUINT8, 32>& rNextEvent = *a_rTarget.m_pNextEvent;
	for (TINT i = a_iFirst; i < a_iEnd; i++) {
		TUINT8& ruiKey = rNextEvent[i];
		if (ruiKey >= m_iNumLoopKeyframes) continue;
		const TParticleKeyframe* pKey = GetKeyframe(ruiKey);
		if (rLife[i] > pKey->GetTime()) {
			pKey->RunParticle(a_rTarget.m_pParticles, 0.0f, i);
			ruiKey++;
		}
	}
}

void TParticleKeyframeTimeline::UpdateParticles(const TParticleKeyTarget& a_rTarget, TINT a_iFirst, TINT a_iEnd) const
{
	if (a_rTarget.m_pLife == TNULL) return;
	TSharedBuffer<TFLOAT, 32>& rLife = *a_rTarget.m_pLife;
	for (TINT i = a_iFirst; i < a_iEnd; i++) {
		const TFLOAT fLife = rLife[i];
		// Looks for the first key later than the life value. A key at exactly that time counts as
		// passed, and a particle beyond the last key is skipped, so it keeps the values it has.
		TINT iKey = 0;
		while (iKey < m_iNumLoopKeyframes && !(GetKeyframe(iKey)->GetTime() > fLife)) iKey++;
		if (iKey == m_iNumLoopKeyframes) continue;
		GetKeyframe(iKey)->RunParticle(a_rTarget.m_pParticles, KeyFactor(iKey, fLife), i);
	}
}

void TParticleKeyframeTimeline::InitParticles(const TParticleKeyTarget& a_rTarget, TINT a_iFirst, TINT a_iEnd) const
{
	if (a_rTarget.m_pLife == TNULL) return;
	TSharedBuffer<TFLOAT, 32>& rLife = *a_rTarget.m_pLife;
	for (TINT i = a_iFirst; i < a_iEnd; i++) {
		const TFLOAT fLife = rLife[i];
		// Replays the keys already passed at factor 1, in order, so their effects build up as if
		// the particle had lived through them. With linear keys at 0, 0.5 and 1.0 and life 0.6,
		// keys 0 and 1 run at 1 and key 2 at 0.2.
		for (TINT iKey = 0; iKey < m_iNumLoopKeyframes; iKey++) {
			const TParticleKeyframe* pKey = GetKeyframe(iKey);
			if (pKey->GetTime() > fLife) {
				pKey->RunParticle(a_rTarget.m_pParticles, KeyFactor(iKey, fLife), i);
				break;
			}
			pKey->RunParticle(a_rTarget.m_pParticles, 1.0f, i);
		}
	}
}

TParticleKeyframeTimeline* TParticleKeyframeTimeline::CreateCopy(const TParticleKeyframeTimeline* a_pSource)
{
	if (a_pSource == TNULL) return TNULL;
	TParticleKeyframeTimeline* pCopy = new TParticleKeyframeTimeline{};
	// A missing array counts as no keys, so the copy's count agrees with the array DeleteCopy
	// walks.
	const TINT iKeys = a_pSource->m_aLoopKeyframes.Get() != TNULL && a_pSource->m_iNumLoopKeyframes > 0
	                       ? a_pSource->m_iNumLoopKeyframes
	                       : 0;
	pCopy->m_iNumLoopKeyframes = iKeys;
	if (iKeys == 0) return pCopy;
	TPtr32<TParticleKeyframe>* aKeys = new TPtr32<TParticleKeyframe>[iKeys];
	for (TINT i = 0; i < iKeys; i++) {
		aKeys[i] = TParticleKeyframe::CreateCopy(a_pSource->GetKeyframe(i));
		// Links copy to copy; the pointer taken over from the source key would lead back into the
		// source timeline.
		if (aKeys[i].Get() != TNULL) aKeys[i]->m_pPrev = i > 0 ? aKeys[i - 1].Get() : TNULL;
	}
	pCopy->m_aLoopKeyframes = aKeys;
	return pCopy;
}

void TParticleKeyframeTimeline::DeleteCopy(TParticleKeyframeTimeline* a_pCopy)
{
	if (a_pCopy == TNULL) return;
	TPtr32<TParticleKeyframe>* aKeys = a_pCopy->m_aLoopKeyframes;
	// An entry is null where the source key was null, and the key's DeleteCopy accepts that.
	for (TINT i = 0; i < a_pCopy->m_iNumLoopKeyframes; i++) TParticleKeyframe::DeleteCopy(aKeys[i]);
	delete[] aKeys;
	delete a_pCopy;
}

} // namespace Varen
