/*
 * Blends two keyframe keys into one transform. The first key's matrix is taken apart into
 * translation, scale and rotation: the first two are blended number by number under that key's
 * interpolation types, the rotation as a quaternion, and the output matrix is rebuilt from the
 * three. FindKey picks the key a given time starts from. Nothing is kept between calls.
 */
#include "game/Entities/ANEDKeyframeInterpolation.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TQuaternion.h"
#include "game/Entities/AIOData.h"

using namespace Varen;

namespace {

constexpr TINT COMPONENT_TRANSLATION_X = 0;
constexpr TINT COMPONENT_SCALE_X = 6;

TMatrix44 KeyTransform(const AIOKeyframeKey* a_pKey)
{
	TMatrix44 mOut;
	std::memcpy(&mOut, a_pKey->transform.Get(), sizeof(mOut));
	return mOut;
}

// The rotation of a key's transform, its rows brought to unit length first: the scale the rows
// carry is blended on its own, and a scaled matrix gives no rotation quaternion.
TQuaternion KeyRotation(const TMatrix44& a_rTransform)
{
	TMatrix44 mRotation = a_rTransform;
	for (TINT i = 0; i < 3; i++) {
		const TFLOAT fLength = mRotation.AsBasisVector3(i).Magnitude();
		// A row of zero length stays as it is, since dividing by its length would put non-finite
		// values in the matrix.
		if (fLength > 0.0f) mRotation.AsBasisVector3(i).Multiply(1.0f / fLength);
	}
	TQuaternion qOut;
	TMatrix44::ToQuaternion(qOut, mRotation);
	return qOut;
}

} // namespace

namespace ANEDKeyframeInterpolation {

void InterpolateTransform(const AIOKeyframeKey* a_pKeyA, const AIOKeyframeKey* a_pKeyB, TFLOAT a_fTime, TMatrix44* a_pOut)
{
	TASSERT_SITE(a_fTime >= 0 && a_fTime <= 1.0f, "a_time >= 0 && a_time <= 1.0f", "TASSERT");
	const TMatrix44 mA = KeyTransform(a_pKeyA);
	// The negated test also catches a NaN time, which takes the first key's transform instead of
	// reaching the blend.
	if (a_pKeyB == TNULL || !(a_fTime > 0.0f)) {
		*a_pOut = mA;
		return;
	}
	TFLOAT afTranslation[3];
	TFLOAT afScale[3];
	for (TINT i = 0; i < 3; i++) {
		afTranslation[i] = InterpolateComponent(a_pKeyA, a_pKeyB, a_fTime, 0, COMPONENT_TRANSLATION_X + i);
		// A type on the source key that is neither linear nor constant gives 0 here, which
		// flattens that axis.
		afScale[i] = InterpolateComponent(a_pKeyA, a_pKeyB, a_fTime, 0, COMPONENT_SCALE_X + i);
	}
	TQuaternion qBlend;
	TQuaternion::Slerp(qBlend, KeyRotation(mA), KeyRotation(KeyTransform(a_pKeyB)), a_fTime);
	// The rotation goes in first because it sets the axes that Scale then lengthens.
	a_pOut->SetFromQuaternion(qBlend);
	a_pOut->Scale(afScale[0], afScale[1], afScale[2]);
	a_pOut->SetTranslation(TVector4(afTranslation[0], afTranslation[1], afTranslation[2], 1.0f));
}

TFLOAT InterpolateComponent(const AIOKeyframeKey* a_pSource, const AIOKeyframeKey* a_pTarget, TFLOAT a_fTime, TINT a_iFlags,
                            TINT a_iComponent)
{
	TASSERT_SITE(a_fTime >= 0 && a_fTime <= 1.0f, "a_time >= 0 && a_time <= 1.0f", "TASSERT");
	const TBOOL bValid = a_iComponent >= 0 && a_iComponent < a_pSource->componentCount;
	TASSERT_SITE(bValid, "a_component >= 0 && a_component < a_source->componentCount", "TASSERT");
	if (!bValid) return 0.0f;
	switch (a_pSource->interpolationTypes.Get()[a_iComponent]) {
	case INTERPOLATION_Linear: {
		const TFLOAT fA = GetComponentValue(a_pSource, a_iFlags, a_iComponent);
		// From 2 to 6 at time 0.25 this gives 2 + 4 * 0.25 = 3.
		return fA + (GetComponentValue(a_pTarget, a_iFlags, a_iComponent) - fA) * a_fTime;
	}
	case INTERPOLATION_Constant: return GetComponentValue(a_pSource, a_iFlags, a_iComponent);
	default: return 0.0f;
	}
}

TFLOAT GetComponentValue(const AIOKeyframeKey* a_pSource, TINT a_iFlags, TINT a_iComponent)
{
	if (a_iFlags != 0) return 0.0f;
	const TFLOAT* pfTransform = a_pSource->transform;
	switch (a_iComponent) {
	case 0: case 1: case 2: return pfTransform[12 + a_iComponent];
	case 6: case 7: case 8: {
		// Component 7 starts at float 4 * (7 - 6) = 4, which is row 1.
		const TFLOAT* pfRow = pfTransform + 4 * (a_iComponent - COMPONENT_SCALE_X);
		return TVector4(pfRow[0], pfRow[1], pfRow[2], pfRow[3]).Magnitude();
	}
	default: return 0.0f;
	}
}

TINT FindKey(const AIOKeyframeChannel* a_pChannel, TFLOAT a_fTime)
{
	const AIOKeyframeKey* pKeys = a_pChannel->keys;
	// With key times 0, 1, 1, 2 a time of 1 gives index 2: the first of two equal keys fails the
	// strict test against its successor, so the later one wins. A NaN time matches no key and
	// gives -1.
	for (TINT i = 0; i < a_pChannel->numKeys; i++) {
		if (!(pKeys[i].time <= a_fTime)) continue;
		if (i + 1 == a_pChannel->numKeys || a_fTime < pKeys[i + 1].time) return i;
	}
	return -1;
}

} // namespace ANEDKeyframeInterpolation
