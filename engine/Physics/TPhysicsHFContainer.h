#pragma once
// Terrain as a grid of quantised heights. Each 16-bit sample holds a height in bits 0 to 12
// (4096 steps per height range above the minimum) and a material index 0 to 7 in bits 13
// to 15. Samples lie row by row: sample (x, y) is at x + y * m_x.

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"

namespace Varen {

class TPhysicsHFContainer
{
public:
	static constexpr TINT NUM_MATERIALS = 8;
	static constexpr TUINT16 HEIGHT_MASK = 0x1FFF;
	static constexpr TINT MATERIAL_SHIFT = 13;
	static constexpr TFLOAT HEIGHT_STEPS = 4096.0f; // steps per height range
	static constexpr TFLOAT MIN_HEIGHT_RANGE = 0.001f;

	// The file record of a height field, used in place.
	struct Header
	{
		TINT32 m_x;
		TINT32 m_y;
		TFLOAT m_fMinHeight;
		TFLOAT m_fMaxHeight;
		TPtr32<TUINT16> m_pSamples;
	};
	static_assert(sizeof(Header) == 20);

	static TPhysicsHFContainer* Create();
	// Null allowed.
	static void Destroy(TPhysicsHFContainer* a_pContainer);

	// Owned samples, all 0. A side of 0 or less, or a grid too large to count, leaves the
	// container empty.
	void Initialise(TINT a_iX, TINT a_iY, TFLOAT a_fMinHeight, TFLOAT a_fMaxHeight, TFLOAT a_fWidth, TFLOAT a_fDepth);
	// Uses the header's samples in place; a_uiSampleBytes is how many bytes lie behind the
	// header's pointer. Refuses (false, the container left empty) a side of 0 or less, a null
	// pointer, samples beyond those bytes, or heights that are not finite.
	TBOOL InitialiseFromData(const Header& a_rHeader, TUINT32 a_uiSampleBytes);

	// A height outside the range is clamped into the 13 height bits.
	void SetHeight(TINT a_x, TINT a_y, TFLOAT a_fHeight);
	TFLOAT GetHeight(TINT a_x, TINT a_y) const;
	void SetMaterialIndex(TINT a_x, TINT a_y, TINT a_iMaterial);
	TINT GetMaterialIndex(TINT a_x, TINT a_y) const;
	void SetMaterial(TINT a_index, TFLOAT a_fA, TFLOAT a_fB, TFLOAT a_fC);
	void GetMaterial(TINT a_index, TFLOAT& a_rfA, TFLOAT& a_rfB, TFLOAT& a_rfC) const;
	// Rows counted from the other end: z = 0 is the last row.
	TFLOAT GetHeightFlipped(TINT a_x, TINT a_z) const;
	void GetMaterialFlipped(TINT a_x, TINT a_z, TFLOAT& a_rfA, TFLOAT& a_rfB) const;
	// The grid's up direction once placed in its body: the game's up.
	TVector4 GetAxis() const { return TVector4(0, -1, 0, 1); }

	TINT GetX() const { return m_x; }
	TINT GetY() const { return m_y; }
	TFLOAT GetMinHeight() const { return m_fMinHeight; }
	TFLOAT GetMaxHeight() const { return m_fMaxHeight; }
	TFLOAT GetHeightRange() const { return m_fHeightRange; }
	TFLOAT GetWidth() const { return m_fWidth; }
	TFLOAT GetDepth() const { return m_fDepth; }
	const TUINT16* GetSamples() const { return m_data; }
	TBOOL IsExternalData() const { return m_bExternalData; }

	// Written when a body is built from the container: the inverse of the body's placement.
	TMatrix44 m_oInverseTransform;

private:
	TPhysicsHFContainer();
	~TPhysicsHFContainer();

	void Release();
	// Reports a bad coordinate and answers whether the sample may be touched.
	TBOOL IsValidSample(TINT a_x, TINT a_y) const;
	void SetRange(TFLOAT a_fMinHeight, TFLOAT a_fMaxHeight);

	TUINT16* m_data;
	TINT m_x;
	TINT m_y;
	TFLOAT m_fMinHeight;
	TFLOAT m_fMaxHeight;
	TFLOAT m_fHeightRange;
	TFLOAT m_fWidth;
	TFLOAT m_fDepth;
	TFLOAT m_afMaterials[NUM_MATERIALS][3];
	TBOOL m_bExternalData;
};

} // namespace Varen
