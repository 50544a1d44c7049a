#pragma once
// The paint a coloured hero leaves on the ground: while it touches a surface, a decal every
// 0.528 radii along its path (inner size 0.66 r, spacing 0.8 of that), and one in place when
// its stretch changes by more than 0.1. At most one decal a frame; a jump of more than two
// spacings in one frame lays one decal at the hero rather than a row. A white hero lays none
// but its trail position still follows, so that paint picked up later starts at the hero.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

class APlomEntity;

class APlomPaintTrail
{
public:
	static constexpr TFLOAT INNER_FACTOR = 0.66f;
	static constexpr TFLOAT SPACING_FACTOR = 0.8f;
	static constexpr TFLOAT STRETCH_TOLERANCE = 0.1f;
	// Atlas cells of the decal texture, picked by the same random value as the rotation.
	static constexpr TINT CELL_LOW = 3;
	static constexpr TINT CELL_HIGH = 1;

	explicit APlomPaintTrail(APlomEntity* a_pPlom);

	APlomPaintTrail(const APlomPaintTrail&) = delete;
	APlomPaintTrail& operator=(const APlomPaintTrail&) = delete;

	// Once a frame, after the colour component.
	void Update();

	const Varen::TVector4& GetLastDecalPos() const { return m_vLastDecalPos; }
	TFLOAT GetLastStretch() const { return m_fLastStretch; }
	TUINT32 GetLastFrame() const { return m_uiLastFrame; }

private:
	APlomEntity* m_pPlom;
	Varen::TVector4 m_vLastDecalPos;
	TFLOAT m_fLastStretch;
	TUINT32 m_uiLastFrame;
};
