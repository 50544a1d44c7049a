#pragma once
// The transform between two keys of a keyframe channel. A key's components are the values the
// transform is built from: 0-2 the translation (row 3), 6-8 the length of rows 0-2 (the scale
// along each axis); 3-5 and others are 0. Each key gives an interpolation type per component:
// 0 linear, 2 constant (the first key's value), any other 0.

#include "engine/Core/TTypes.h"

namespace Varen {
class TMatrix44;
}

struct AIOKeyframeChannel;
struct AIOKeyframeKey;

namespace ANEDKeyframeInterpolation {

enum : TINT16
{
	INTERPOLATION_Linear = 0,
	INTERPOLATION_Constant = 2,
};

// a_pKeyA's transform when a_pKeyB is null or a_fTime is not above 0; otherwise translation and
// scale per component, rotation by spherical blend. a_fTime is 0..1 (reported outside, used).
void InterpolateTransform(const AIOKeyframeKey* a_pKeyA, const AIOKeyframeKey* a_pKeyB, TFLOAT a_fTime,
                          Varen::TMatrix44* a_pOut);
// Component a_iComponent between two keys by a_pSource's type for it. A component outside
// a_pSource's componentCount is reported and gives 0.
TFLOAT InterpolateComponent(const AIOKeyframeKey* a_pSource, const AIOKeyframeKey* a_pTarget, TFLOAT a_fTime,
                            TINT a_iFlags, TINT a_iComponent);
// The component's value; 0 when a_iFlags is not 0.
TFLOAT GetComponentValue(const AIOKeyframeKey* a_pSource, TINT a_iFlags, TINT a_iComponent);
// The key i with key[i].time <= a_fTime and (i last or a_fTime < key[i + 1].time); -1 when
// a_fTime is before the first key or the channel has none.
TINT FindKey(const AIOKeyframeChannel* a_pChannel, TFLOAT a_fTime);

} // namespace ANEDKeyframeInterpolation
