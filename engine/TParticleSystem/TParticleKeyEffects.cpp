/*
 * Applies timeline keys to particles in two ways. The operations that Install registers for mass,
 * texture frame and velocity write the particle's streams directly. Those for colour and size only
 * record which key is current and, when it changes, store the end of the finished segment as the
 * new base value; GetKeyedColour and GetKeyedSize then blend from that base towards the current
 * key without writing anything. While a key is current, the stored colour or size is therefore the
 * start of its segment, not the value to draw.
 */
#include "engine/TParticleSystem/TParticleKeyEffects.h"

#include <cmath>
#include <cstring>

#include "engine/Core/TPointer32.h"
#include "engine/Math/TRandom.h"
#include "engine/TParticleSystem/TGenericParticles.h"
#include "engine/TParticleSystem/TParticleRandom.h"
#include "engine/TParticleSystem/TParticleRecords.h"

namespace Varen {

namespace {

// Sizes and masses of exactly 0 would divide later (forces, spans); keys never make them 0.
constexpr TFLOAT KEYEFFECT_MIN_VALUE = 0.01f;

TUINT32 KeyEffectWord(const TParticleKeyframe* a_pKey)
{
	return a_pKey->GetData()->m_auiPayload[0];
}

TFLOAT KeyEffectFloat(const TParticleKeyframe* a_pKey)
{
	const TUINT32 uiWord = KeyEffectWord(a_pKey);
	TFLOAT fValue;
	static_assert(sizeof(fValue) == sizeof(uiWord));
	memcpy(&fValue, &uiWord, sizeof(fValue));
	return fValue;
}

TGenericParticles* KeyEffectParticles(TParticles* a_pParticles)
{
	return static_cast<TGenericParticles*>(a_pParticles);
}

// The current key changes: the end of the old key's segment becomes the particle's colour, so
// the new key blends from there.
void KeyEffectColour(const TParticleKeyframe* a_pKey, TParticles* a_pParticles, TFLOAT, TINT a_iIndex)
{
	TGenericParticles* pParticles = KeyEffectParticles(a_pParticles);
	TUINT32& ruiCurrent = pParticles->m_apColourKey[a_iIndex];
	const TUINT32 uiKey = TParticleKeyEffects::ToAddress(a_pKey);
	if (ruiCurrent == uiKey) return;
	if (const TParticleKeyframe* pCurrent = TParticleKeyEffects::ToKey(ruiCurrent)) {
		const TParticleKeyframe* pPrevious = a_pKey->GetPrev();
		// The value comes from the key just before the new one, so a step that jumps from key 1
		// straight to key 3 leaves key 2's value; the recorded key serves when the new key has
		// none before it.
		const TUINT32 uiValue = KeyEffectWord(pPrevious != TNULL ? pPrevious : pCurrent);
		TUINT32& ruiColour = pParticles->m_auiColour[a_iIndex];
		// An alpha key keeps its value in the low byte of its payload word, and only the top byte
		// of the colour changes: 0x11223344 with 0x80 becomes 0x80223344.
		if (pCurrent->GetType() == TParticleKeyframe::KEYFRAMETYPE_ALPHA)
			ruiColour = (ruiColour & 0xFFFFFFu) | (uiValue << 24);
		else
			ruiColour = uiValue;
	}
	ruiCurrent = uiKey;
}

void KeyEffectMass(const TParticleKeyframe* a_pKey, TParticles* a_pParticles, TFLOAT a_fBlend, TINT a_iIndex)
{
	TGenericParticles* pParticles = KeyEffectParticles(a_pParticles);
	TFLOAT& rfMass = pParticles->m_afMass[a_iIndex];
	const TParticleKeyframe* pPrevious = a_pKey->GetPrev();
	const TFLOAT fStart = pPrevious != TNULL ? KeyEffectFloat(pPrevious) : rfMass;
	// With a key before it, the mass is worked out afresh from the two keys: 2 and 4 at a blend of
	// 0.25 give 2.5.
	const TFLOAT fMass = fStart + (KeyEffectFloat(a_pKey) - fStart) * a_fBlend;
	rfMass = fMass == 0.0f ? KEYEFFECT_MIN_VALUE : fMass;
}

void KeyEffectSize(const TParticleKeyframe* a_pKey, TParticles* a_pParticles, TFLOAT, TINT a_iIndex)
{
	TGenericParticles* pParticles = KeyEffectParticles(a_pParticles);
	TUINT32& ruiCurrent = pParticles->m_apSizeKey[a_iIndex];
	const TUINT32 uiKey = TParticleKeyEffects::ToAddress(a_pKey);
	// Repeated calls with the same key must stop here: a size-scale key of 2 would otherwise
	// double the stored size on each call.
	if (ruiCurrent == uiKey) return;
	if (const TParticleKeyframe* pCurrent = TParticleKeyEffects::ToKey(ruiCurrent)) {
		TFLOAT& rfSize = pParticles->m_afSize[a_iIndex];
		if (pCurrent->GetType() == TParticleKeyframe::KEYFRAMETYPE_SIZESCALE) rfSize *= KeyEffectFloat(pCurrent);
		else rfSize = KeyEffectFloat(pCurrent);
	}
	ruiCurrent = uiKey;
}

// The frame of the key before applies between the two keys' times.
void KeyEffectUV(const TParticleKeyframe* a_pKey, TParticles* a_pParticles, TFLOAT, TINT a_iIndex)
{
	const TParticleKeyframe* pPrevious = a_pKey->GetPrev();
	// The first key of a timeline has no earlier frame to show, so the particle keeps the one it
	// has.
	if (pPrevious == TNULL) return;
	const TFLOAT fFrame = KeyEffectFloat(pPrevious);
	// A frame that is no integer (negative, too large, not a number) is frame 0; the material
	// checks the range when it is drawn.
	const TBOOL bFits = fFrame >= 0.0f && fFrame < 2147483648.0f;
	// The range is tested before the cast because converting a float that does not fit the integer
	// is undefined in C++. The cast drops the fraction, so 3.7 is frame 3.
	KeyEffectParticles(a_pParticles)->m_aiUVIndex[a_iIndex] = bFits ? TUINT32(TINT32(fFrame)) : 0u;
}

void KeyEffectReverseVelocity(const TParticleKeyframe*, TParticles* a_pParticles, TFLOAT, TINT a_iIndex)
{
	TVector4& rvVelocity = KeyEffectParticles(a_pParticles)->m_avVelocity[a_iIndex];
	// Calling this twice restores the old direction, so it has to run once for each passing of the
	// key.
	rvVelocity.x = -rvVelocity.x;
	rvVelocity.y = -rvVelocity.y;
	rvVelocity.z = -rvVelocity.z;
}

void KeyEffectRandomVelocity(const TParticleKeyframe*, TParticles* a_pParticles, TFLOAT, TINT a_iIndex)
{
	TRandom& rRandom = TParticleRandom::Get(TParticleRandom::MODULE_SYSTEMVELOCITYKEYS);
	TVector4& rvVelocity = KeyEffectParticles(a_pParticles)->m_avVelocity[a_iIndex];
	// Replaces the old velocity instead of adding to it; w is kept and the key's payload is not
	// used.
	rvVelocity.x = rRandom.GetFloat2();
	rvVelocity.y = rRandom.GetFloat2();
	rvVelocity.z = rRandom.GetFloat2();
}

// The comma operator runs Install while this file's statics are initialised and then yields TTRUE.
// C++ does not fix that order between source files, so the keys' operation table must not be reset
// by a constructor that could run later.
[[maybe_unused]] const TBOOL s_bKeyEffectsInstalled = (TParticleKeyEffects::Install(), TTRUE);

} // namespace

void TParticleKeyEffects::Install()
{
	TParticleKeyframe::SetParticleOperation(TParticleKeyframe::PARTICLE_COLOUR, &KeyEffectColour);
	TParticleKeyframe::SetParticleOperation(TParticleKeyframe::PARTICLE_MASS, &KeyEffectMass);
	TParticleKeyframe::SetParticleOperation(TParticleKeyframe::PARTICLE_SIZE, &KeyEffectSize);
	TParticleKeyframe::SetParticleOperation(TParticleKeyframe::PARTICLE_UV, &KeyEffectUV);
	TParticleKeyframe::SetParticleOperation(TParticleKeyframe::PARTICLE_REVERSEVELOCITY, &KeyEffectReverseVelocity);
	TParticleKeyframe::SetParticleOperation(TParticleKeyframe::PARTICLE_RANDOMVELOCITY, &KeyEffectRandomVelocity);
}

TParticleKeyframe* TParticleKeyEffects::ToKey(TUINT32 a_uiAddress)
{
	// Address 0 becomes null, which callers test as no key. Particles hold bare addresses, so a
	// key must stay in place for as long as a particle refers to it.
	return reinterpret_cast<TParticleKeyframe*>(static_cast<TUINTPTR>(a_uiAddress));
}

TUINT32 TParticleKeyEffects::ToAddress(const TParticleKeyframe* a_pKey)
{
	return TPtr32<const TParticleKeyframe>::ToAddress(a_pKey);
}

TFLOAT TParticleKeyEffects::GetSegmentFraction(const TParticleKeyframe* a_pKey, TFLOAT a_fLife)
{
	const TParticleKeyframe* pPrevious = a_pKey->GetPrev();
	const TFLOAT fStart = pPrevious != TNULL ? pPrevious->GetTime() : 0.0f;
	const TFLOAT fSpan = a_pKey->GetTime() - fStart;
	TFLOAT fFraction = fSpan > 0.0f ? (a_fLife - fStart) / fSpan : 1.0f;
	// Written as a negated comparison so that a fraction that is not a number also becomes 0. Keys
	// at 0.2 and 0.6 with life 0.3 give 0.1 / 0.4 = 0.25 before the curve is applied.
	if (!(fFraction > 0.0f)) fFraction = 0.0f;
	if (fFraction > 1.0f) fFraction = 1.0f;
	return a_pKey->Evaluate(fFraction);
}

TUINT32 TParticleKeyEffects::GetKeyedColour(TGenericParticles* a_pParticles, TINT a_iIndex)
{
	const TUINT32 uiStart = a_pParticles->m_auiColour[a_iIndex];
	const TParticleKeyframe* pKey = ToKey(a_pParticles->m_apColourKey[a_iIndex]);
	if (pKey == TNULL) return uiStart;
	const TFLOAT fFraction = GetSegmentFraction(pKey, a_pParticles->m_afLife[a_iIndex]);
	// Rounded to the nearest, ties to even.
	const TINT iK = TINT(std::nearbyint(fFraction * 255.0f));
	const TUINT32 uiValue = KeyEffectWord(pKey);
	auto Blend = [iK](TUINT32 a_uiFrom, TUINT32 a_uiTo) {
		const TINT iFrom = TINT(a_uiFrom & 0xFFu);
		// iK runs to 255 but the shift divides by 256, so 0 towards 255 ends at 65025 >> 8 = 254;
		// the exact key value arrives when KeyEffectColour stores it at the next key change.
		return TUINT32(iFrom + (((TINT(a_uiTo & 0xFFu) - iFrom) * iK) >> 8)) & 0xFFu;
	};
	if (pKey->GetType() == TParticleKeyframe::KEYFRAMETYPE_ALPHA)
		return (uiStart & 0xFFFFFFu) | (Blend(uiStart >> 24, uiValue) << 24);
	TUINT32 uiColour = 0;
	for (TINT iShift = 0; iShift < 32; iShift += 8) uiColour |= Blend(uiStart >> iShift, uiValue >> iShift) << iShift;
	return uiColour;
}

TFLOAT TParticleKeyEffects::GetKeyedSize(TGenericParticles* a_pParticles, TINT a_iIndex)
{
	const TFLOAT fStart = a_pParticles->m_afSize[a_iIndex];
	const TParticleKeyframe* pKey = ToKey(a_pParticles->m_apSizeKey[a_iIndex]);
	if (pKey == TNULL) return fStart;
	const TFLOAT fFraction = GetSegmentFraction(pKey, a_pParticles->m_afLife[a_iIndex]);
	TFLOAT fTarget = KeyEffectFloat(pKey);
	// A scale key is relative to the stored size: size 2 with factor 3 has the target 6, and
	// halfway there the result is 4.
	if (pKey->GetType() == TParticleKeyframe::KEYFRAMETYPE_SIZESCALE) fTarget *= fStart;
	const TFLOAT fSize = fStart + (fTarget - fStart) * fFraction;
	return fSize == 0.0f ? KEYEFFECT_MIN_VALUE : fSize;
}

} // namespace Varen
