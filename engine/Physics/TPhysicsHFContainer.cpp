/*
 * Stores a height field as a grid of 16-bit samples, each packing a quantised height in the low
 * bits and a material index above it. The grid is either allocated here and zeroed, or borrowed
 * from loaded data, and a flag records which so that Release frees only its own memory. Heights
 * are scaled by the stored minimum and range, so these must be set before samples are written or
 * read. The flipped getters read the rows in reverse order.
 */
#include "engine/Physics/TPhysicsHFContainer.h"

#include <cmath>

#include "engine/Core/TDebug.h"

namespace Varen {

namespace {

// Grids beyond this many samples are refused: their byte size would not fit 32 bits.
constexpr TINT64 MAX_SAMPLES = 0x7FFFFFFF / 2;

// The product is taken in 64 bits, so it cannot overflow before the test. A grid of 32768 by 32768
// is 1073741824 samples, one above the limit, and is refused.
TBOOL IsCountable(TINT a_iX, TINT a_iY) { return a_iX > 0 && a_iY > 0 && TINT64(a_iX) * a_iY <= MAX_SAMPLES; }

} // namespace

TPhysicsHFContainer* TPhysicsHFContainer::Create() { return new TPhysicsHFContainer(); }

void TPhysicsHFContainer::Destroy(TPhysicsHFContainer* a_pContainer) { delete a_pContainer; }

TPhysicsHFContainer::TPhysicsHFContainer()
    : m_oInverseTransform(TMatrix44::IDENTITY), m_data(TNULL), m_x(0), m_y(0), m_fMinHeight(0.0f), m_fMaxHeight(0.0f),
      m_fHeightRange(MIN_HEIGHT_RANGE), m_fWidth(0.0f), m_fDepth(0.0f), m_bExternalData(TFALSE)
{
	for (TINT i = 0; i < NUM_MATERIALS; i++) {
		m_afMaterials[i][0] = 1.0f;
		m_afMaterials[i][1] = 0.0f;
		m_afMaterials[i][2] = 0.1f;
	}
}

TPhysicsHFContainer::~TPhysicsHFContainer() { Release(); }

void TPhysicsHFContainer::Release()
{
	if (!m_bExternalData) delete[] m_data;
	m_data = TNULL;
	m_bExternalData = TFALSE;
	m_x = 0;
	m_y = 0;
}

void TPhysicsHFContainer::SetRange(TFLOAT a_fMinHeight, TFLOAT a_fMaxHeight)
{
	m_fMinHeight = a_fMinHeight;
	m_fMaxHeight = a_fMaxHeight;
	TFLOAT fRange = a_fMaxHeight - a_fMinHeight;
	// SetHeight divides by the range, so a flat or reversed pair of limits must not leave it at
	// zero or below.
	m_fHeightRange = fRange < MIN_HEIGHT_RANGE ? MIN_HEIGHT_RANGE : fRange;
}

void TPhysicsHFContainer::Initialise(TINT a_iX, TINT a_iY, TFLOAT a_fMinHeight, TFLOAT a_fMaxHeight, TFLOAT a_fWidth,
                                     TFLOAT a_fDepth)
{
	// Release also zeroes the dimensions, so it has to come before they are set. A refused size
	// leaves the container empty.
	Release();
	if (!IsCountable(a_iX, a_iY)) return;
	m_x = a_iX;
	m_y = a_iY;
	SetRange(a_fMinHeight, a_fMaxHeight);
	m_fWidth = a_fWidth;
	m_fDepth = a_fDepth;
	// The samples start at zero, which reads back as the minimum height and material 0.
	m_data = new TUINT16[size_t(a_iX) * size_t(a_iY)]();
}

TBOOL TPhysicsHFContainer::InitialiseFromData(const Header& a_rHeader, TUINT32 a_uiSampleBytes)
{
	Release();
	if (!IsCountable(a_rHeader.m_x, a_rHeader.m_y) || a_rHeader.m_pSamples.Get() == TNULL) return TFALSE;
	if (TINT64(a_rHeader.m_x) * a_rHeader.m_y * TINT64(sizeof(TUINT16)) > TINT64(a_uiSampleBytes)) return TFALSE;
	if (!std::isfinite(a_rHeader.m_fMinHeight) || !std::isfinite(a_rHeader.m_fMaxHeight)) return TFALSE;
	// The samples are borrowed, not copied: they must outlive this container or its next Release,
	// and the setters write straight into them.
	m_data = a_rHeader.m_pSamples.Get();
	m_bExternalData = TTRUE;
	m_x = a_rHeader.m_x;
	m_y = a_rHeader.m_y;
	SetRange(a_rHeader.m_fMinHeight, a_rHeader.m_fMaxHeight);
	// Loaded data is given a width and depth equal to its sample counts.
	m_fWidth = TFLOAT(m_x);
	m_fDepth = TFLOAT(m_y);
	return TTRUE;
}

TBOOL TPhysicsHFContainer::IsValidSample(TINT a_x, TINT a_y) const
{
	TASSERT(m_data);
	TASSERT(a_x >= 0);
	TASSERT(a_x < m_x);
	TASSERT(a_y >= 0);
	TASSERT(a_y < m_y);
	// The conditions are tested again here, so callers can rely on the result whatever TASSERT
	// does.
	return m_data && a_x >= 0 && a_x < m_x && a_y >= 0 && a_y < m_y;
}

void TPhysicsHFContainer::SetHeight(TINT a_x, TINT a_y, TFLOAT a_fHeight)
{
	if (!IsValidSample(a_x, a_y)) return;
	TFLOAT fSteps = (a_fHeight - m_fMinHeight) / m_fHeightRange * HEIGHT_STEPS;
	// Clamped, so that no height spills into the material bits.
	if (!(fSteps > 0.0f)) fSteps = 0.0f;
	if (fSteps > TFLOAT(HEIGHT_MASK)) fSteps = TFLOAT(HEIGHT_MASK);
	// The fraction is cut off, so a height is stored as the step below it. The whole sample is
	// replaced, material bits included, so the material index must be set after the height.
	m_data[a_x + a_y * m_x] = TUINT16(fSteps);
}

TFLOAT TPhysicsHFContainer::GetHeight(TINT a_x, TINT a_y) const
{
	if (!IsValidSample(a_x, a_y)) return m_fMinHeight;
	return TFLOAT(m_data[a_x + a_y * m_x] & HEIGHT_MASK) / HEIGHT_STEPS * m_fHeightRange + m_fMinHeight;
}

void TPhysicsHFContainer::SetMaterialIndex(TINT a_x, TINT a_y, TINT a_iMaterial)
{
	if (!IsValidSample(a_x, a_y)) return;
	TUINT16& rSample = m_data[a_x + a_y * m_x];
	rSample = TUINT16((rSample & HEIGHT_MASK) | (TUINT32(a_iMaterial) << MATERIAL_SHIFT));
}

TINT TPhysicsHFContainer::GetMaterialIndex(TINT a_x, TINT a_y) const
{
	if (!IsValidSample(a_x, a_y)) return 0;
	return m_data[a_x + a_y * m_x] >> MATERIAL_SHIFT;
}

void TPhysicsHFContainer::SetMaterial(TINT a_index, TFLOAT a_fA, TFLOAT a_fB, TFLOAT a_fC)
{
	TASSERT(a_index >= 0);
	TASSERT(a_index < 8);
	if (a_index < 0 || a_index >= NUM_MATERIALS) return;
	m_afMaterials[a_index][0] = a_fA;
	m_afMaterials[a_index][1] = a_fB;
	m_afMaterials[a_index][2] = a_fC;
}

// A bad index leaves the three outputs untouched, so callers should give them values first.
void TPhysicsHFContainer::GetMaterial(TINT a_index, TFLOAT& a_rfA, TFLOAT& a_rfB, TFLOAT& a_rfC) const
{
	TASSERT(a_index >= 0);
	TASSERT(a_index < 8);
	if (a_index < 0 || a_index >= NUM_MATERIALS) return;
	a_rfA = m_afMaterials[a_index][0];
	a_rfB = m_afMaterials[a_index][1];
	a_rfC = m_afMaterials[a_index][2];
}

// Mirrors the row: with m_y = 8, a_z = 0 reads row 7 and a_z = 7 reads row 0. A row outside the
// grid stays outside after mirroring and yields the minimum height.
TFLOAT TPhysicsHFContainer::GetHeightFlipped(TINT a_x, TINT a_z) const { return GetHeight(a_x, m_y - a_z - 1); }

void TPhysicsHFContainer::GetMaterialFlipped(TINT a_x, TINT a_z, TFLOAT& a_rfA, TFLOAT& a_rfB) const
{
	TFLOAT fUnused;
	// A position outside the grid gives index 0, so the outputs then receive the first material's
	// values.
	GetMaterial(GetMaterialIndex(a_x, m_y - a_z - 1), a_rfA, a_rfB, fUnused);
}

} // namespace Varen
