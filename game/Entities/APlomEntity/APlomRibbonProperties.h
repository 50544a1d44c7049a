#pragma once
// The ribbon trail's record "PlomRibbonProperties" of the hero's properties container, used in
// place: the trail's shape and speeds, and the two ring geometries the trail draws around the
// hero while the navigation ring is shown.
//
// Check refuses a record the trail cannot run on (one log line; the hero then draws no ribbon):
// a spacing that is not positive (a segment length, subdivisions below 1 or out of order, a
// burst that takes no time) would stall the trail's path or divide by zero, and ring geometry
// whose arrays leave the container or whose indices name no vertex would read outside them.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"

namespace Varen {
class TVRB;
}

// A ring geometry's index entry: the vertex index and four bytes the trail does not read.
struct PlomRibbonIndex
{
	TUINT16 m_uiVertex;
	TUINT16 m_auiUnused[2];
};
static_assert(sizeof(PlomRibbonIndex) == 6, "ring index entries are 6 bytes");

struct PlomRibbonRing
{
	Varen::TPtr32<const TFLOAT> m_pPositions; // three floats per vertex
	Varen::TPtr32<const TFLOAT> m_pUVs;       // two floats per vertex
	TINT32 m_iNumVerts;
	Varen::TPtr32<const PlomRibbonIndex> m_pIndices;
	TINT32 m_iNumIndices;
};
static_assert(sizeof(PlomRibbonRing) == 20, "ring geometry layout");

struct PlomRibbonProperties
{
	TFLOAT m_fSegmentLength; // also the full head length and the tangent scale
	TFLOAT m_fMaxSubdivisions; // pairs per segment at a bend of 20 degrees or more
	TFLOAT m_fMinSubdivisions; // pairs per straight segment
	TFLOAT m_fTrimSpeed; // units per second
	TFLOAT m_fRibbonWidth;
	TFLOAT m_fHeadWidth;
	TFLOAT m_fOrbitOffset; // beyond the hero's radius
	TFLOAT m_fPulseFrequency; // cycles per second of level time
	TFLOAT m_fMinSpinRate;
	TFLOAT m_fMaxSpinRate;
	TFLOAT m_fBurstDuration; // seconds
	PlomRibbonRing m_aRings[2];
};
static_assert(sizeof(PlomRibbonProperties) == 84, "ribbon record layout");
static_assert(offsetof(PlomRibbonProperties, m_aRings) == 44 && sizeof(PlomRibbonRing) * 2 == 40);

class APlomRibbonProperties
{
public:
	// The record when the trail can use it; null, with one log line, when not.
	static const PlomRibbonProperties* Check(const Varen::TVRB* a_pVRB, const void* a_pRecord);
};
