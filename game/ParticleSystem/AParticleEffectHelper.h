#pragma once
// Edits a loaded particle effect in place, so that one effect serves many uses: paint colours,
// emission areas sized to an object, particle counts thinned by a factor. Callers usually edit
// a clone and keep the original as the base. A system-name filter selects the systems whose
// name begins with it in any letter case; null selects every system.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector3.h"

namespace Varen {
class TParticleEffect;
}

class AParticleEffectHelper
{
public:
	// RGB of every selected system's fixed colour and colour keys; alphas stay. Returns the
	// number of systems of the effect.
	static TINT SetColour(Varen::TParticleEffect* a_pEffect, TUINT32 a_uiColour, const TCHAR* a_szSystemName);
	static void SetEmissionSize(Varen::TParticleEffect* a_pEffect, TFLOAT a_fSize);
	// A y below 0 leaves the y extents alone.
	static void SetEmissionArea(Varen::TParticleEffect* a_pEffect, TFLOAT a_fA, TFLOAT a_fY, TFLOAT a_fB);
	static void SetEmissionAreaUniform(Varen::TParticleEffect* a_pEffect, TFLOAT a_fA)
	{
		SetEmissionArea(a_pEffect, a_fA, -1.0f, a_fA);
	}
	// The base effect's emission areas times the scale; a y scale below 0 leaves y alone.
	static void ScaleEmissionArea(Varen::TParticleEffect* a_pEffect, const Varen::TParticleEffect* a_pBaseEffect,
	                              const Varen::TVector3& a_rvScale);
	// The float initialiser's value or range; returns its type.
	static TINT GetFloatInit(const Varen::TParticleEffect* a_pEffect, TINT a_iSystem, TFLOAT* a_pfMin, TFLOAT* a_pfMax);
	// A type of 0 or more replaces the initialiser's type first.
	static void SetFloatInit(Varen::TParticleEffect* a_pEffect, TFLOAT a_fMin, TFLOAT a_fMax, TINT a_iType);
	static void SetCount(Varen::TParticleEffect* a_pEffect, TINT a_iCount);
	// Destination count = source count x scale, truncated; returns the largest new count.
	static TINT ScaleCount(const Varen::TParticleEffect* a_pSrcEffect, Varen::TParticleEffect* a_pDstEffect,
	                       TFLOAT a_fScale, const TCHAR* a_szSystemName);

	static TBOOL IsSelected(const TCHAR* a_szName, const TCHAR* a_szFilter);
};
