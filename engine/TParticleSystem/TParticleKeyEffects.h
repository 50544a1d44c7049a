#pragma once
// What the keys of a generic-particle settings record's timelines do to each particle as its
// life advances: colour and alpha, mass, size and size scale, texture frame, and the one-shot
// velocity events; and the keyed colour and size read when particles are drawn.
//
// A particle's current colour or size key is kept as the key's 32-bit address (0: none).

#include "engine/Core/TTypes.h"

namespace Varen {

class TGenericParticles;
class TParticleKeyframe;

class TParticleKeyEffects
{
public:
	// Puts the particle operations into the keys' operation table (done once at start-up;
	// again does no harm).
	static void Install();

	// The particle's colour: its current colour key's evaluation (the alpha evaluation for an
	// alpha key), or its colour when it has no key.
	static TUINT32 GetKeyedColour(TGenericParticles* a_pParticles, TINT a_iIndex);
	// The particle's size: its current size key's evaluation, or its size when it has none. A
	// result of exactly 0 is 0.01.
	static TFLOAT GetKeyedSize(TGenericParticles* a_pParticles, TINT a_iIndex);

	// Fraction of the way from the key before a_pKey (or from life 0) to a_pKey at the life,
	// clamped to [0, 1] and shaped by the key's curve. Keys at one time give 1.
	static TFLOAT GetSegmentFraction(const TParticleKeyframe* a_pKey, TFLOAT a_fLife);

	static TParticleKeyframe* ToKey(TUINT32 a_uiAddress);
	static TUINT32 ToAddress(const TParticleKeyframe* a_pKey);
};

} // namespace Varen
