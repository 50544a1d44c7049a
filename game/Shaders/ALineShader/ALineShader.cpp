/*
 * Turns a box into primitives for the derived line shader. BoxCorners computes eight numbered
 * corners, and both drawing methods pick from them by index: DrawBox sends edges to AddLine and
 * DrawSolidBox sends faces to AddTriangle. Nothing is drawn directly here, so the boxes follow the
 * same buffering and flush rules as single lines and triangles.
 */
#include "game/Shaders/ALineShader/ALineShader.h"

using namespace Varen;

TDEFINE_CLASS_ABSTRACT(ALineShader, TShader);
TDEFINE_CLASS_ABSTRACT(ALineMaterial, TMaterial);
TDEFINE_CLASS_ABSTRACT(ALineMesh, AMesh);

void ALineShader::BoxCorners(const TVector4& a_rvCentre, const TVector3& a_rvHalfExtents, const TMatrix44* a_pRotation,
                             TVector3* a_pCorners)
{
	TVector4 avAxes[3] = {TVector4(a_rvHalfExtents.x, 0, 0, 0), TVector4(0, a_rvHalfExtents.y, 0, 0),
	                      TVector4(0, 0, a_rvHalfExtents.z, 0)};
	if (a_pRotation != TNULL) {
		// Through the 3x3 part: x row 0 + y row 1 + z row 2.
		for (TVector4& rvAxis : avAxes) {
			const TVector4 v = rvAxis;
			rvAxis.Set(v.x * a_pRotation->AsBasisVector4(0).x + v.y * a_pRotation->AsBasisVector4(1).x +
			               v.z * a_pRotation->AsBasisVector4(2).x,
			           v.x * a_pRotation->AsBasisVector4(0).y + v.y * a_pRotation->AsBasisVector4(1).y +
			               v.z * a_pRotation->AsBasisVector4(2).y,
			           v.x * a_pRotation->AsBasisVector4(0).z + v.y * a_pRotation->AsBasisVector4(1).z +
			               v.z * a_pRotation->AsBasisVector4(2).z,
			           0.0f);
		}
	}
	// The corner's number carries its signs: corner 5 is binary 101, so it lies at +x, -y, +z. The
	// edge and face tables below depend on this numbering.
	for (TINT i = 0; i < 8; i++) {
		const TFLOAT fX = (i & 1) ? 1.0f : -1.0f;
		const TFLOAT fY = (i & 2) ? 1.0f : -1.0f;
		const TFLOAT fZ = (i & 4) ? 1.0f : -1.0f;
		a_pCorners[i].Set(a_rvCentre.x + fX * avAxes[0].x + fY * avAxes[1].x + fZ * avAxes[2].x,
		                  a_rvCentre.y + fX * avAxes[0].y + fY * avAxes[1].y + fZ * avAxes[2].y,
		                  a_rvCentre.z + fX * avAxes[0].z + fY * avAxes[1].z + fZ * avAxes[2].z);
	}
}

void ALineShader::DrawBox(const TVector4& a_rvCentre, const TVector3& a_rvHalfExtents, TUINT32 a_uiColour,
                          const TMatrix44* a_pRotation)
{
	TVector3 avCorners[8];
	BoxCorners(a_rvCentre, a_rvHalfExtents, a_pRotation, avCorners);
	// Corners that differ in one bit share an edge.
	for (TINT i = 0; i < 8; i++)
		for (TINT iBit = 1; iBit < 8; iBit <<= 1)
			if ((i & iBit) == 0) AddLine(avCorners[i], avCorners[i | iBit], a_uiColour, a_uiColour);
}

void ALineShader::DrawSolidBox(const TVector4& a_rvCentre, const TVector3& a_rvHalfExtents, TUINT32 a_uiColour,
                               const TMatrix44* a_pRotation)
{
	TVector3 avCorners[8];
	BoxCorners(a_rvCentre, a_rvHalfExtents, a_pRotation, avCorners);
	// Each face by its corners in order around it.
	static constexpr TINT s_aaiFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
	                                          {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
	// Both triangles share the diagonal from the first to the third corner, so {0, 2, 6, 4}
	// becomes 0-2-6 and 0-6-4. The corners must run around the face, or the two halves would
	// overlap.
	for (const auto& raiFace : s_aaiFaces) {
		AddTriangle(avCorners[raiFace[0]], avCorners[raiFace[1]], avCorners[raiFace[2]], a_uiColour);
		AddTriangle(avCorners[raiFace[0]], avCorners[raiFace[2]], avCorners[raiFace[3]], a_uiColour);
	}
}
