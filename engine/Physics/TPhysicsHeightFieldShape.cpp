/*
 * Presents a container of quantised terrain samples to the physics kit as a grid of x columns and
 * z rows. The sphere test, the triangle lookup and the kit shape all read heights through
 * GetHeightAt, so they share one row order, and spacing through GetScale. A body first gets the
 * container through SetHeightFieldShape. BuildBodyShape later turns it into a kit shape and
 * rewrites the body's matrix to place the grid.
 */
#include "engine/Physics/TPhysicsHeightFieldShape.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Physics/TPhysicsHFContainer.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "platform/physics/KitHeightField.h"

namespace Varen {

TINT TPhysicsHeightFieldShape::GetXResolution() const { return m_pContainer->GetX(); }

// The container's second side, its y, runs along z in the shape's frame.
TINT TPhysicsHeightFieldShape::GetZResolution() const { return m_pContainer->GetY(); }

// The spacing divides by the number of samples, not of cells: a width of 64 over 32 samples gives
// 2, which puts sample 31 at x = 62. An empty container gives 0, which callers that divide by the
// spacing must check first.
TVector4 TPhysicsHeightFieldShape::GetScale() const
{
	TINT iX = GetXResolution();
	TINT iZ = GetZResolution();
	return TVector4(iX > 0 ? m_pContainer->GetWidth() / TFLOAT(iX) : 0.0f, 1.0f,
	                iZ > 0 ? m_pContainer->GetDepth() / TFLOAT(iZ) : 0.0f, 0.0f);
}

TFLOAT TPhysicsHeightFieldShape::GetHeightAt(TINT a_iX, TINT a_iZ) const
{
	return m_pContainer->GetHeightFlipped(a_iX, a_iZ);
}

// Moves each centre into grid units, where the whole part picks the cell and the fraction the
// place inside it, then compares the centre with the triangle's plane at that place. The gap is
// measured straight up y, not along the normal, and is negative once the radius reaches past the
// surface.
void TPhysicsHeightFieldShape::CollideSpheres(const TVector4* a_pSpheres, TINT a_iCount, TVector4* a_pResults) const
{
	TVector4 vScale = GetScale();
	TBOOL bScaled = vScale.x > 0.0f && vScale.z > 0.0f;
	TVector4 vToGrid(bScaled ? 1.0f / vScale.x : 0.0f, 1.0f, bScaled ? 1.0f / vScale.z : 0.0f, 0.0f);
	for (TINT i = 0; i < a_iCount; i++) {
		const TVector4& rSphere = a_pSpheres[i];
		TVector4& rOut = a_pResults[i];
		// The miss result is written first, so each early continue below leaves a complete answer
		// in this sphere's slot.
		rOut.Set(0, 1, 0, NO_HIT_DISTANCE);
		if (!bScaled) continue;
		TFLOAT px = rSphere.x * vToGrid.x;
		TFLOAT py = rSphere.y;
		TFLOAT pz = rSphere.z * vToGrid.z;
		TFLOAT fCellX = std::floor(px);
		TFLOAT fCellZ = std::floor(pz);
		// Only cells inside the grid; the comparison in floats also refuses NaN and huge values.
		if (!(fCellX >= 0.0f && fCellX < TFLOAT(GetXResolution() - 1))) continue;
		// The last cell starts at side - 2, because the corners at x + 1 and z + 1 are read as
		// well. With 32 rows, z may be 0 to 30.
		if (!(fCellZ >= 0.0f && fCellZ < TFLOAT(GetZResolution() - 1))) continue;
		TINT x = TINT(fCellX);
		TINT z = TINT(fCellZ);
		TFLOAT fx = px - fCellX;
		TFLOAT fz = pz - fCellZ;
		TFLOAT h00 = GetHeightAt(x, z);
		TFLOAT h11 = GetHeightAt(x + 1, z + 1);
		TFLOAT fSurface;
		TVector4 vNormal;
		// The cell's two triangles meet along its diagonal from (x, z) to (x + 1, z + 1).
		if (fx > fz) {
			// Worked example: heights 0 at (x, z), 2 at (x + 1, z) and 6 at (x + 1, z + 1) with fx
			// 0.75 and fz 0.25 give 0 + 0.75 * 2 + 0.25 * 4 = 2.5. Where fx equals fz both
			// branches give the same height, so the surface has no step along the diagonal.
			TFLOAT h10 = GetHeightAt(x + 1, z);
			fSurface = h00 + fx * (h10 - h00) + fz * (h11 - h10);
			vNormal.Set(-(h10 - h00), 1.0f, -(h11 - h10), 0.0f);
		} else {
			TFLOAT h01 = GetHeightAt(x, z + 1);
			fSurface = h00 + fz * (h01 - h00) + fx * (h11 - h01);
			vNormal.Set(-(h11 - h01), 1.0f, -(h01 - h00), 0.0f);
		}
		// The slopes so far are rises per cell. Dividing by the spacing makes them rises per unit
		// of length: a rise of 1 over a cell 2 wide gives 0.5. This has to happen before the
		// vector is normalised.
		vNormal.Set(vNormal.x * vToGrid.x, vNormal.y, vNormal.z * vToGrid.z, 0.0f);
		vNormal.Normalise();
		rOut.Set(vNormal.x, vNormal.y, vNormal.z, (py - fSurface) * vScale.y - rSphere.w);
	}
}

TBOOL TPhysicsHeightFieldShape::GetCellTriangle(const TVector4& a_rvLocal, TVector4 a_avOut[3]) const
{
	const TVector4 vScale = GetScale();
	const TINT iX = GetXResolution();
	const TINT iZ = GetZResolution();
	// Two samples a side make the smallest cell, and they also keep the upper clamp limits below
	// from going negative.
	if (m_pContainer->GetSamples() == TNULL || iX < 2 || iZ < 2 || !(vScale.x > 0.0f && vScale.z > 0.0f)) return TFALSE;
	const TFLOAT px = a_rvLocal.x / vScale.x;
	const TFLOAT pz = a_rvLocal.z / vScale.z;
	// Clamped in floats first; NaN falls to cell 0.
	TFLOAT fCellX = std::floor(px);
	TFLOAT fCellZ = std::floor(pz);
	TMath::Clamp(fCellX, 0.0f, TFLOAT(iX - 2));
	TMath::Clamp(fCellZ, 0.0f, TFLOAT(iZ - 2));
	const TINT x = fCellX >= 0.0f ? TINT(fCellX) : 0;
	const TINT z = fCellZ >= 0.0f ? TINT(fCellZ) : 0;
	auto Corner = [&](TINT a_iX, TINT a_iZ) {
		return TVector4(TFLOAT(a_iX) * vScale.x, GetHeightAt(a_iX, a_iZ) * vScale.y, TFLOAT(a_iZ) * vScale.z, 1.0f);
	};
	// The same split as CollideSpheres: along the diagonal from (x, z) to (x + 1, z + 1).
	a_avOut[0] = Corner(x, z);
	a_avOut[2] = Corner(x + 1, z + 1);
	// The fractions are taken from the clamped cell, so for a point off the grid they can lie
	// outside 0 to 1 and still choose a triangle. The two choices wind in opposite directions, so
	// a normal made from the corners in this order changes sign between them.
	a_avOut[1] = px - fCellX > pz - fCellZ ? Corner(x + 1, z) : Corner(x, z + 1);
	return TTRUE;
}

PhysicsKit::KitShape* TPhysicsHeightFieldShape::CreateKitShape() const
{
	TINT iX = GetXResolution();
	TINT iZ = GetZResolution();
	if (m_pContainer->GetSamples() == TNULL || iX < 2 || iZ < 2) return TNULL;
	// The product is formed in size_t so that two large sides do not overflow TINT. The array
	// lives only until Create has returned.
	TFLOAT* pfHeights = new TFLOAT[size_t(iX) * size_t(iZ)];
	for (TINT z = 0; z < iZ; z++) {
		for (TINT x = 0; x < iX; x++) pfHeights[x + z * iX] = GetHeightAt(x, z);
	}
	TVector4 vScale = GetScale();
	PhysicsKit::KitShape* pShape =
	    PhysicsKit::KitHeightFieldShape::Create(iX, iZ, pfHeights, {vScale.x, vScale.y, vScale.z, 0.0f});
	delete[] pfHeights;
	return pShape;
}

void TPhysicsHeightFieldShape::SetHeightFieldShape(TPhysicsObjectContainer* a_pBody, TPhysicsHFContainer* a_pContainer,
                                                   TBOOL a_bOption)
{
	if (a_pBody == TNULL) return;
	// The old data is released while the old type is still stored, since the type is passed along
	// with the pointer. Both are replaced only afterwards.
	TPhysicsObjectContainer::ReleaseShapeData(a_pBody, a_pBody->m_uiShapeType, a_pBody->m_pShapeData);
	a_pBody->m_uiShapeType = TPhysicsObjectContainer::SHAPE_HEIGHTFIELD;
	a_pBody->m_pShapeData = a_pContainer;
	a_pBody->m_fBoundingRadius = 1.0f;
	// False leaves the flag as it was; it does not clear it.
	if (a_bOption) a_pBody->m_flags |= TPhysicsObjectContainer::PMF_HEIGHTFIELD_OPTION;
}

// A failure returns before the mass, the body's matrix or the container's inverse is written. Each
// successful call puts the placement on top of whatever matrix the body has at that moment.
PhysicsKit::KitShape* TPhysicsHeightFieldShape::BuildBodyShape(TPhysicsObjectContainer* a_pBody,
                                                               PhysicsKit::KitMassProperties& a_rMass)
{
	TPhysicsHFContainer* pContainer = static_cast<TPhysicsHFContainer*>(a_pBody->m_pShapeData);
	if (pContainer == TNULL || a_pBody->m_pTransform == TNULL) return TNULL;
	PhysicsKit::KitShape* pShape = TPhysicsHeightFieldShape(pContainer).CreateKitShape();
	if (pShape == TNULL) return TNULL;
	a_rMass = {a_pBody->m_fMass, {0, 0, 0, 0}, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}};

	TMatrix44 mPlacement = TMatrix44::IDENTITY;
	mPlacement.RotateX(TMath::PI * 0.5f);
	mPlacement.SetTranslation(TVector4(0, pContainer->GetDepth(), 0, 1));
	// Copied because the product is written over the matrix it is made from.
	TMatrix44 mBody = *a_pBody->m_pTransform;
	a_pBody->m_pTransform->Multiply(mPlacement, mBody);
	// Taken after the multiply, so the inverse undoes the grid's placement as well as the body's
	// own matrix.
	pContainer->m_oInverseTransform.Invert(*a_pBody->m_pTransform);
	return pShape;
}

} // namespace Varen
