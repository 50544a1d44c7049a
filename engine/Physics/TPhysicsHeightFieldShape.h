#pragma once
// The kit's view of a height-field container: its grid, scale and heights as the kit asks
// for them (rows flipped), the sphere query against it, and the kit shape and placement of
// a body of shape type 8.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

namespace PhysicsKit {
class KitShape;
struct KitMassProperties;
} // namespace PhysicsKit

namespace Varen {

class TPhysicsHFContainer;
class TPhysicsObjectContainer;

class TPhysicsHeightFieldShape
{
public:
	static constexpr TFLOAT NO_HIT_DISTANCE = 3.40282e38f;

	explicit TPhysicsHeightFieldShape(const TPhysicsHFContainer* a_pContainer) : m_pContainer(a_pContainer) {}

	TINT GetXResolution() const;
	TINT GetZResolution() const;
	// Grid spacing along x and z (the integer-to-float scale); 1 along y.
	TVector4 GetScale() const;
	// Height at grid point (x, z): the kit's row z is the container's row m_y - 1 - z.
	TFLOAT GetHeightAt(TINT a_iX, TINT a_iZ) const;

	// For each sphere (centre in the shape's frame, radius in w), in order: the surface
	// normal in x, y, z and the distance from the sphere's surface in w; a sphere outside the
	// grid gets (0, 1, 0) and NO_HIT_DISTANCE.
	void CollideSpheres(const TVector4* a_pSpheres, TINT a_iCount, TVector4* a_pResults) const;

	// The corners, in the shape's frame, of the grid triangle under a_rvLocal (a point in that
	// frame; a point off the grid takes the nearest cell); false without usable samples.
	TBOOL GetCellTriangle(const TVector4& a_rvLocal, TVector4 a_avOut[3]) const;

	// The kit's height field over the container; null without usable samples (a side below
	// 2 points, or a width or depth that is not positive).
	PhysicsKit::KitShape* CreateKitShape() const;

	// Shape setter of a body: the container is not owned; a_bOption sets the body's
	// height-field option flag.
	static void SetHeightFieldShape(TPhysicsObjectContainer* a_pBody, TPhysicsHFContainer* a_pContainer, TBOOL a_bOption);
	// The body build for shape type 8: the kit shape, no mass properties, and the placement.
	// Turns the grid up from the body's frame and moves it by the depth; writes the new
	// matrix to the body's owner and its inverse to the container.
	static PhysicsKit::KitShape* BuildBodyShape(TPhysicsObjectContainer* a_pBody, PhysicsKit::KitMassProperties& a_rMass);

private:
	const TPhysicsHFContainer* m_pContainer;
};

} // namespace Varen
