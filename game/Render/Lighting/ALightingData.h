#pragma once
// The level's global lighting: the direction and colour of the main light and the ambient
// scales of placed world instances, read in place from the "LightingData" record of the level's
// "terrain.vrb". At most one instance, made by the level-loading state and deleted when the
// in-game state ends. A record whose scale table leaves its container is refused as a whole;
// without a record, and for an index outside the table, the ambient scale is 1.

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

namespace Varen {
class TVRB;
}

class ALightingData
{
public:
	static constexpr const TCHAR* SYMBOL = "LightingData";
	static constexpr TFLOAT DEFAULT_AMBIENT_SCALE = 1.0f;

	// Four floats without the 16-byte alignment of TVector4: records are packed.
	struct Vector
	{
		TFLOAT x;
		TFLOAT y;
		TFLOAT z;
		TFLOAT w;
	};

	struct Light
	{
		// A direction: w is 0.
		Vector vLightDirection;
		Vector vLightColour;
		Varen::TPtr32<const TFLOAT> pInstanceAmbientScale;
		TINT16 numInstanceAmbientScale;
		TINT16 m_iPad;
	};

	ALightingData();
	~ALightingData();

	ALightingData(const ALightingData&) = delete;
	ALightingData& operator=(const ALightingData&) = delete;

	static ALightingData* GetSingleton() { return sm_singleton; }
	static Varen::TVector4 ToVector4(const Vector& a_rv) { return Varen::TVector4(a_rv.x, a_rv.y, a_rv.z, a_rv.w); }

	// The container's record, or none when it is absent or malformed.
	void Load(const Varen::TVRB* a_pVRB);
	// Null until a record is loaded.
	const Light* GetCurrent() const { return m_pCurrent; }
	// The index is narrowed to 16 bits, as the instance records store it.
	TFLOAT GetInstanceAmbientScale(TINT a_iIndex) const;

private:
	const Light* m_pCurrent;

	static inline ALightingData* sm_singleton = TNULL;
};

static_assert(sizeof(ALightingData::Light) == 40);
static_assert(offsetof(ALightingData::Light, vLightColour) == 16);
static_assert(offsetof(ALightingData::Light, pInstanceAmbientScale) == 32);
static_assert(offsetof(ALightingData::Light, numInstanceAmbientScale) == 36);
