/*
 * Projects square decals onto nearby collision triangles and stores the resulting triangles in a
 * ring of vertices. AddDecal only queues a request and AddRenderCall only books a draw; the work
 * happens in the order table's pre-flush callback, where Render places the queued requests and
 * then draws the ring. Placing a request runs from a physics query through sorting triangles into
 * bins by direction, clipping them to the square and computing texture coordinates to writing
 * vertices. These steps share scratch members (the centre, the size, the clip planes and the
 * output arrays), so they depend on running in that order.
 */
#include "game/Render/Decal/ADecalManager.h"

#include <cmath>
#include <initializer_list>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TSysShader_DX11.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Render/TMaterial.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Render/Decal/ADecalShader_DX11.h"
#include "game/Terrain2/ATerrain2.h"
#include "game/Terrain2/ATerrain2Interface.h"

using namespace Varen;

// Static, so the colour cycle is shared by all managers and runs on from one decal to the next
// until ResetRainbow.
TFLOAT ADecalManager::s_fRainbowPhase = 0.0f;
TBOOL ADecalManager::s_bRainbowFalling = TFALSE;

namespace {

// The square root of 2, the ratio of a square's half diagonal to its half side. It widens the
// search sphere to reach the corners and also gives the corner distance in MakeQuad.
constexpr TFLOAT SEARCH_RADIUS_FACTOR = 1.4142135f;
// Triangles are lifted this far along their normal, off the surface they lie on.
constexpr TFLOAT SURFACE_OFFSET = 0.1f;
// Largest difference per normal component, and in plane distance, at which two neighbouring
// entries of a bin still count as one plane.
constexpr TFLOAT COPLANAR_TOLERANCE = 0.001f;
constexpr TFLOAT COVER_TOLERANCE = 0.001f;
// 45 degrees: the turn from the square's right direction to one of its corners.
constexpr TFLOAT QUAD_TURN = 0.25f * TMath::PI;
// The quad's probe runs from this far in front of the centre to as far behind it.
constexpr TFLOAT QUAD_PROBE = 5.0f;
constexpr TFLOAT RAINBOW_STEP = 0.05f;
constexpr TFLOAT SEGMENT_EPSILON = 1.1920929e-7f;
constexpr TINT PHYSICS_WORLD_GAMEPLAY = 0;
// Collision meshes whose surface is "render".
constexpr TINT PHYSICS_WORLD_RENDER = 1;

// The three positive axes come first and their negatives follow in the same order, so an index
// modulo 3 names an axis regardless of sign.
const TVector4 s_avAxes[ADecalManager::NUM_BINS] = {
	TVector4(1, 0, 0, 1),  TVector4(0, 1, 0, 1),  TVector4(0, 0, 1, 1),
	TVector4(-1, 0, 0, 1), TVector4(0, -1, 0, 1), TVector4(0, 0, -1, 1),
};

// Leaves w unscaled. Sums of points therefore carry a w other than 1, which the three-component
// dot products ignore; code that stores a point sets w back to 1.
TVector4 Scaled(const TVector4& a_rv, TFLOAT a_fScale)
{
	return TVector4(a_rv.x * a_fScale, a_rv.y * a_fScale, a_rv.z * a_fScale, a_rv.w);
}

TVector4 Cross(const TVector4& a_rvA, const TVector4& a_rvB)
{
	TVector4 vResult;
	vResult.CrossProduct(a_rvA, a_rvB);
	return vResult;
}

// A plane is stored as a unit normal in xyz and its distance from the origin along that normal in
// w. Points on the plane count as inside.
TBOOL IsInside(const TVector4& a_rvPlane, const TVector4& a_rvPoint)
{
	return TVector4::DotProduct3(a_rvPlane, a_rvPoint) >= a_rvPlane.w;
}

// The point where the segment from a to b meets the plane (w = 1); false when the segment is
// parallel to it or ends before it.
TBOOL IntersectSegmentPlane(const TVector4& a_rvPlane, const TVector4& a_rvA, const TVector4& a_rvB, TVector4& a_rvOut)
{
	const TVector4 vDir = a_rvB - a_rvA;
	const TFLOAT fDenominator = TVector4::DotProduct3(a_rvPlane, vDir);
	if (std::fabs(fDenominator) < SEGMENT_EPSILON) return TFALSE;
	// The normal times w is a point on the plane, which holds only for a unit normal. For the
	// plane x = 1 and a segment from x = 0 to x = 4, the result is -(0 - 1) / 4 = 0.25, which
	// lands on x = 1.
	const TFLOAT fT = -TVector4::DotProduct3(a_rvPlane, a_rvA - Scaled(a_rvPlane, a_rvPlane.w)) / fDenominator;
	// Written as a negated range test so that a NaN is refused as well.
	if (!(fT >= 0.0f && fT <= 1.0f)) return TFALSE;
	a_rvOut = a_rvA + Scaled(vDir, fT);
	a_rvOut.w = 1.0f;
	return TTRUE;
}

TVector4 Normalised(TVector4 a_v)
{
	a_v.Normalise();
	return a_v;
}

} // namespace

ADecalManager::ADecalManager()
    : m_iCurNumOutVerts(0), m_vPos(0, 0, 0, 1), m_vCurDir(0, 0, 0, 0), m_fCurSize(0.0f), m_iNumRequests(0),
      m_fRotation(0.0f), m_uiFlags(0), m_pDecalMesh(TNULL), m_iMaxDecals(MAX_DECALS), m_bCreated(TFALSE),
      m_aRenderCalls(), m_iNumRenderCalls(0), m_aiBinTriangles()
{
}

ADecalManager::~ADecalManager()
{
	if (m_bCreated) Destroy();
}

// Does nothing when already created. The vertex ring is sized from the decal limit, so the limit
// has to be chosen before the shader and the mesh are made.
void ADecalManager::Create()
{
	if (m_bCreated) return;
	m_bCreated = TTRUE;
	// The game status's multiplayer level has a game type other than GAMETYPE_MP_NONE.
	const TBOOL bMultiplayer = AGameStateServices::Get().GetLevelFact(AGameStateServices::LEVELFACT_Multiplayer);
	m_iMaxDecals = bMultiplayer ? MAX_DECALS_MULTIPLAYER : MAX_DECALS;
	ADecalShader* pShader = new ADecalShader(m_iMaxDecals * VERTS_PER_DECAL);
	m_pDecalMesh = pShader->CreateMesh(m_iMaxDecals * VERTS_PER_DECAL);
	if (m_pDecalMesh != TNULL) ADecalShader::SetMeshValid(m_pDecalMesh);
	if (TSysShaderHAL* pSysShader = static_cast<TSysShaderHAL*>(TSysShader::GetSingleton()))
		pSysShader->GetOrderTable(0)->SetPreFlushCallback(&RenderCallback, this);
}

// The callback is removed first, then the mesh is destroyed while its shader still exists, and the
// shader goes last. Booked render calls are dropped.
void ADecalManager::Destroy()
{
	m_bCreated = TFALSE;
	// The table outlives the level: it must not call back into a manager without a ring.
	if (TSysShaderHAL* pSysShader = static_cast<TSysShaderHAL*>(TSysShader::GetSingleton()))
		pSysShader->GetOrderTable(0)->SetPreFlushCallback(TNULL, TNULL);
	ADecalShader* pShader = ADecalShader::GetSingleton();
	if (pShader != TNULL) pShader->DestroyMesh(m_pDecalMesh);
	m_pDecalMesh = TNULL;
	delete pShader;
	m_iNumRenderCalls = 0;
}

// Returns false when the queue is full, before the rainbow phase moves, so a refused decal does
// not use up a colour step. In rainbow mode the caller's colour is replaced.
TBOOL ADecalManager::AddDecal(const TVector4& a_rvCentre, TFLOAT a_fSize, TFLOAT a_fSearchRadius, TUINT32 a_uiColour,
                              TMaterial* a_pMaterial, TINT a_iAtlasCell)
{
	if (m_iNumRequests >= MAX_REQUESTS) return TFALSE;
	if (m_uiFlags & FLAG_RAINBOW) {
		if (s_bRainbowFalling) {
			s_fRainbowPhase -= RAINBOW_STEP;
			if (s_fRainbowPhase < 0.0f) s_bRainbowFalling = TFALSE;
		}
		else {
			// The phase climbs by 0.05 per decal and turns round once it passes 2 pi, after about
			// 126 decals, then counts back down until it falls below 0.
			s_fRainbowPhase += RAINBOW_STEP;
			if (s_fRainbowPhase > TMath::TWO_PI) s_bRainbowFalling = TTRUE;
		}
		a_uiColour = RainbowColour(s_fRainbowPhase);
	}
	const TINT i = m_iNumRequests++;
	m_avPositions[i] = a_rvCentre;
	m_afSizes[i] = a_fSize;
	m_afSearchRadii[i] = a_fSearchRadius;
	m_aiAtlasCells[i] = a_iAtlasCell;
	m_auiColours[i] = a_uiColour;
	m_apMaterials[i] = a_pMaterial;
	return TTRUE;
}

// Red follows the sine, blue is its complement and green follows the cosine, with full alpha in
// the top byte. Phase 0 gives red 127, green 255 and blue 127, or 0xFF7FFF7F.
TUINT32 ADecalManager::RainbowColour(TFLOAT a_fPhase)
{
	const TFLOAT fSin = std::sin(a_fPhase);
	const TFLOAT fCos = std::cos(a_fPhase);
	const TFLOAT fK = (fSin + 1.0f) * 0.5f;
	const TUINT32 uiRed = TUINT32(fK * 255.0f);
	const TUINT32 uiGreen = TUINT32((fCos + 1.0f) * 0.5f * 255.0f);
	const TUINT32 uiBlue = TUINT32((1.0f - fK) * 255.0f);
	return 0xFF000000u | uiRed << 16 | uiGreen << 8 | uiBlue;
}

void ADecalManager::ResetRainbow()
{
	s_fRainbowPhase = 0.0f;
	s_bRainbowFalling = TFALSE;
}

// The angle is in radians and is read when a decal is placed, not when it is queued, so it also
// turns requests that are already waiting. The rainbow colour, by contrast, is fixed in AddDecal.
void ADecalManager::SetRotation(TFLOAT a_fRot)
{
	TASSERT(a_fRot >= 0.0f && a_fRot <= Varen::TMath::TWO_PI);
	m_fRotation = a_fRot;
	m_uiFlags |= FLAG_ROTATION;
}

void ADecalManager::SetRainbow(TBOOL a_bRainbow)
{
	if (a_bRainbow)
		m_uiFlags |= FLAG_RAINBOW;
	else
		m_uiFlags &= TUINT8(~FLAG_RAINBOW);
}

// Empties the ring and also forgets the requests that have not been placed yet.
void ADecalManager::ClearDecals()
{
	if (ADecalShader* pShader = ADecalShader::GetSingleton()) {
		if (m_pDecalMesh != TNULL) pShader->ClearMesh(m_pDecalMesh);
		if (TTextureManager* pTextures = TTextureManager::GetSingleton()) pShader->SetTexture(pTextures->GetInvalidTexture());
	}
	m_iNumRequests = 0;
}

// Books a draw for the next flush of the order table; before Create, or after Destroy, the call is
// ignored.
void ADecalManager::AddRenderCall(TFLOAT a_fDeltaTime, ACamera* a_pCamera)
{
	if (!m_bCreated) return;
	TASSERT(m_iNumRenderCalls < MAX_RENDER_CALLS);
	if (m_iNumRenderCalls >= MAX_RENDER_CALLS) return;
	m_aRenderCalls[m_iNumRenderCalls].m_pCamera = a_pCamera;
	m_aRenderCalls[m_iNumRenderCalls].m_fDeltaTime = a_fDeltaTime;
	m_iNumRenderCalls++;
}

void ADecalManager::RenderCallback(void* a_pUserData, TOrderTable*)
{
	ADecalManager* pDM = static_cast<ADecalManager*>(a_pUserData);
	TASSERT(pDM->m_iNumRenderCalls < 2);
	for (TINT i = 0; i < pDM->m_iNumRenderCalls; i++)
		pDM->Render(pDM->m_aRenderCalls[i]);
	// Reset after the loop so that the next flush starts with an empty list and does not draw the
	// same calls again.
	pDM->m_iNumRenderCalls = 0;
}

void ADecalManager::Render(const RenderCall&)
{
	// Decals land on the level's world: until its terrain exists nothing is placed or drawn and
	// the requests wait.
	if (ATerrain2::GetInstance() == TNULL || ATerrain2Interface::GetInstance() == TNULL) return;
	// The count is cleared only after the loop, because PlaceFromContacts checks its index against
	// it. Once the requests are placed, a second render call in the same flush just draws the ring
	// again.
	for (TINT i = 0; i < m_iNumRequests; i++)
		PlaceDecal(i);
	m_iNumRequests = 0;
	ADecalShader* pShader = ADecalShader::GetSingleton();
	if (pShader == TNULL || !ADecalShader::IsMeshValid(m_pDecalMesh)) return;
	pShader->BeginRender();
	pShader->RenderMesh(m_pDecalMesh);
	pShader->EndRender();
}

// Finds the triangles around one request with a sphere query and passes them on. A centre whose w
// is not 1 is skipped.
void ADecalManager::PlaceDecal(TINT a_iRequest)
{
	m_iCurNumOutVerts = 0;
	m_vPos = m_avPositions[a_iRequest];
	m_fCurSize = m_afSizes[a_iRequest];
	TASSERT(m_vPos.w == 1.0f);
	if (m_vPos.w != 1.0f) return;
	TMaterial* pMaterial = m_apMaterials[a_iRequest];
	ADecalShader* pShader = ADecalShader::GetSingleton();
	if (pShader != TNULL && pMaterial != TNULL) pShader->SetTexture(pMaterial->GetTexture(0));

	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	const TFLOAT fRadius = m_afSearchRadii[a_iRequest] * SEARCH_RADIUS_FACTOR;
	// A decal of no size, or a search of none, finds nothing to draw on.
	if (pPhysics == TNULL || !pPhysics->IsInitialised() || !(m_fCurSize > 0.0f) || !std::isfinite(m_fCurSize) ||
	    !(fRadius > 0.0f) || !std::isfinite(fRadius))
		return;
	const TSphereData oSphere(fRadius);
	TMatrix44 oTransform = TMatrix44::IDENTITY;
	oTransform.SetTranslation(m_vPos);
	TPhysicsContact aResults[MAX_CONTACTS];
	TINT iNumResults = 0;
	// The render world is asked first and the gameplay world only when that gives no contact, so
	// triangles from the two are never mixed. The previous world is restored after each query,
	// since the physics manager is shared with other code.
	for (TINT iWorld : {PHYSICS_WORLD_RENDER, PHYSICS_WORLD_GAMEPLAY}) {
		const TINT iOldWorld = pPhysics->SetCurrentWorld(iWorld);
		iNumResults = pPhysics->CollideShape(oSphere, oTransform, COLLISION_TEST_FLAGS, aResults, MAX_CONTACTS);
		pPhysics->SetCurrentWorld(iOldWorld);
		if (iNumResults > 0) break;
	}
	if (iNumResults > 0) PlaceFromContacts(a_iRequest, aResults, iNumResults);
}

// Sets the centre and the size again from the request, so it works on a given contact list without
// PlaceDecal having run first.
void ADecalManager::PlaceFromContacts(TINT a_iRequest, const TPhysicsContact* a_pResults, TINT a_iNumResults)
{
	if (a_iRequest < 0 || a_iRequest >= m_iNumRequests) return;
	m_iCurNumOutVerts = 0;
	m_vPos = m_avPositions[a_iRequest];
	m_fCurSize = m_afSizes[a_iRequest];
	CollectTriangles(a_pResults, a_iNumResults);
	BuildDecalGeometry(a_iRequest);
}

// Sorts the contact triangles into bins by the main axis of their normal. An entry takes five
// vectors: the decal centre, the unit normal and the three lifted corners. BuildDecalGeometry and
// GetBinPlane rely on this layout.
void ADecalManager::CollectTriangles(const TPhysicsContact* a_pResults, TINT a_iNumResults)
{
	for (TINT i = 0; i < NUM_BINS; i++)
		m_aiBinTriangles[i] = 0;
	for (TINT i = 0; i < a_iNumResults; i++) {
		const TPhysicsContact& rResult = a_pResults[i];
		// Only mesh contacts are used, as the code below needs the triangle they carry.
		if (rResult.m_pBody == TNULL || rResult.m_pBody->m_uiShapeType != TPhysicsObjectContainer::SHAPE_MESH) continue;
		const TVector4 vOffset = Scaled(rResult.m_vSurfaceNormal, SURFACE_OFFSET);
		TVector4 avVertices[3];
		for (TINT k = 0; k < 3; k++) {
			avVertices[k] = rResult.m_avTriangle[k] + vOffset;
			avVertices[k].w = 1.0f;
		}
		const TVector4& A = avVertices[0];
		const TVector4& B = avVertices[1];
		const TVector4& C = avVertices[2];
		const TVector4 vBC = Scaled(B + C, 0.5f);
		const TVector4 vAC = Scaled(A + C, 0.5f);
		const TVector4 vAB = Scaled(A + B, 0.5f);
		// A weighted mean of the corners, A/4 + 3B/8 + 3C/8. The weights add up to 1, so the point
		// lies in the triangle's plane, which is what the side test needs.
		const TVector4 vQ = Scaled(vBC + Scaled(vAC + vAB, 0.5f), 0.5f);
		// The centre lies behind the triangle.
		if (TVector4::DotProduct3(m_vPos - vQ, rResult.m_vSurfaceNormal) < 0.0f) continue;

		TVector4 vNormal = rResult.m_vSurfaceNormal;
		vNormal.Normalise();
		vNormal.w = 0.0f;
		// A negative axis only replaces a strictly better one, so it never beats its twin.
		TINT iBin = 0;
		// Floors and ceilings, with normals (0, 1, 0) and (0, -1, 0), both score 1 on axis 1 and
		// share bin 1. On a tie between two axes the lower index wins.
		TFLOAT fBest = std::fabs(TVector4::DotProduct3(vNormal, s_avAxes[0]));
		for (TINT iAxis = 1; iAxis < NUM_BINS; iAxis++) {
			const TFLOAT fDot = std::fabs(TVector4::DotProduct3(vNormal, s_avAxes[iAxis]));
			if (fDot > fBest) {
				fBest = fDot;
				iBin = iAxis;
			}
		}
		// Triangles beyond the bin's capacity are left out; the other bins still fill.
		if (m_aiBinTriangles[iBin] >= MAX_BIN_TRIANGLES) continue;
		TVector4* pEntry = &m_aavBins[iBin][m_aiBinTriangles[iBin]++ * 5];
		pEntry[0] = m_vPos;
		pEntry[1] = vNormal;
		pEntry[2] = A;
		pEntry[3] = B;
		pEntry[4] = C;
	}
}

// Returns true only when the bin is not empty and its triangles lie in one plane. Each entry is
// compared with the one before it, and the last entry's plane is returned.
TBOOL ADecalManager::GetBinPlane(TINT a_iBin, TVector4& a_rvPlane) const
{
	const TINT iCount = m_aiBinTriangles[a_iBin];
	if (iCount == 0) return TFALSE;
	const TVector4* pFirst = m_aavBins[a_iBin];
	TVector4 vNormal = pFirst[1];
	TFLOAT fDistance = TVector4::DotProduct3(pFirst[2], vNormal);
	for (TINT i = 1; i < iCount; i++) {
		const TVector4* pEntry = &m_aavBins[a_iBin][i * 5];
		const TFLOAT fEntryDistance = TVector4::DotProduct3(pEntry[2], pEntry[1]);
		if (std::fabs(pEntry[1].x - vNormal.x) > COPLANAR_TOLERANCE || std::fabs(pEntry[1].y - vNormal.y) > COPLANAR_TOLERANCE ||
		    std::fabs(pEntry[1].z - vNormal.z) > COPLANAR_TOLERANCE || std::fabs(fEntryDistance - fDistance) > COPLANAR_TOLERANCE)
			return TFALSE;
		vNormal = pEntry[1];
		fDistance = fEntryDistance;
	}
	a_rvPlane.Set(vNormal.x, vNormal.y, vNormal.z, fDistance);
	return TTRUE;
}

// Clips each bin's triangles to the decal's square and writes them to the ring. The output arrays
// are reused from index 0 for each bin, while iTotal counts the vertices of all the bins kept so
// far.
void ADecalManager::BuildDecalGeometry(TINT a_iRequest)
{
	const TINT iAtlasCell = m_aiAtlasCells[a_iRequest];
	const TUINT32 uiColour = m_auiColours[a_iRequest];
	const TFLOAT fSize = m_fCurSize;
	TINT iTotal = 0;
	for (TINT iBin = 0; iBin < NUM_BINS; iBin++) {
		m_iCurNumOutVerts = 0;
		const TINT iBinStart = iTotal;
		TVector4 vBinPlane;
		const TBOOL bPlanar = GetBinPlane(iBin, vBinPlane);
		// The next axis after the bin's own: y for bin 0, z for bin 1, x for bin 2. The normal
		// leans most towards the bin's axis, so it is never parallel to this one and the cross
		// product below does not vanish.
		const TVector4& vAux = s_avAxes[(iBin + 1) % 3];
		TBOOL bDropped = TFALSE;
		for (TINT iTri = 0; iTri < m_aiBinTriangles[iBin]; iTri++) {
			const TVector4* pEntry = &m_aavBins[iBin][iTri * 5];
			m_vPos = pEntry[0];
			m_vCurDir = pEntry[1];
			TVector4 vRight = Normalised(Cross(m_vCurDir, vAux));
			TVector4 vUp = Normalised(Cross(vRight, m_vCurDir));
			// The planes are rebuilt for each triangle because right and up depend on its normal.
			// ComputeUVs reads the same planes, so it has to run before the next triangle replaces
			// them.
			SetupClipPlanes(m_vCurDir, vUp, vRight, fSize);
			const TINT iFirst = m_iCurNumOutVerts;
			if (fSize > 0.0f) ClipTriangle(pEntry + 2);
			ComputeUVs(iFirst, m_iCurNumOutVerts, iAtlasCell);
			// A bin with too many vertices is dropped as a whole: the total goes back to its value
			// before the bin, and bDropped keeps the bin from being written.
			if (m_iCurNumOutVerts > MAX_BIN_VERTS) {
				iTotal = iBinStart;
				bDropped = TTRUE;
				break;
			}
			iTotal += m_iCurNumOutVerts - iFirst;
		}
		if (!bDropped && bPlanar) {
			TASSERT(m_iCurNumOutVerts % 3 == 0);
			TFLOAT fCovered = 0.0f;
			for (TINT i = 0; i + 2 < m_iCurNumOutVerts; i += 3) {
				const TVector4& a = m_avOutVerts[i];
				// The cross product's length is twice the triangle's area, so the sum is twice the
				// covered area. With a size of 1 the side is 2 and full cover gives 2 x 2 x 2 = 8,
				// the value compared below.
				fCovered += Cross(m_avOutVerts[i + 1] - a, m_avOutVerts[i + 2] - a).Magnitude();
			}
			const TFLOAT fSide = 2.0f * fSize;
			if (std::fabs(fSide * fSide * 2.0f - fCovered) < COVER_TOLERANCE) {
				// The square lies wholly on this plane: it replaces the clipped pieces.
				iTotal = iBinStart;
				m_iCurNumOutVerts = 0;
				m_vCurDir.Set(vBinPlane.x, vBinPlane.y, vBinPlane.z, 0.0f);
				TVector4 vRight = Normalised(Cross(m_vCurDir, vAux));
				TVector4 vUp = Normalised(Cross(vRight, m_vCurDir));
				// The centre and the planes are set up afresh for the shared plane, since the
				// scratch members still hold those of the bin's last triangle and ComputeUVs
				// measures from them.
				m_vPos = m_avPositions[a_iRequest];
				SetupClipPlanes(m_vCurDir, vUp, vRight, fSize);
				TVector4 vDir;
				// Has to follow SetupClipPlanes, which turns vRight by the decal's rotation; a
				// direction taken earlier would put the corners off the planes that the texture
				// coordinates use.
				TVector4::RotateAroundAxis(vDir, vRight, m_vCurDir, QUAD_TURN);
				if (MakeQuad(vBinPlane, m_vPos, vDir)) {
					iTotal = iBinStart + 6;
					ComputeUVs(0, 6, iAtlasCell);
				}
			}
		}
		// Checked before writing, so a bin that brings the total up to the limit is not written
		// and later bins are skipped.
		if (iTotal >= s_iMaxNumOutVerts) break;
		if (!bDropped && m_aiBinTriangles[iBin] > 0) WriteVertices(m_iCurNumOutVerts, uiColour);
	}
	// Up to here the member counted one bin only; now it holds the total for the whole decal.
	m_iCurNumOutVerts = iTotal;
}

// Builds four inward-facing planes around the square, whose half side is a_fSize. With the centre
// at x = 10, a size of 1 and right along x, plane 0 keeps x >= 9 and plane 1 keeps x <= 11. There
// is no plane along the forward direction, so depth is limited only by the search sphere. Right
// and up are changed in place when a rotation is set.
void ADecalManager::SetupClipPlanes(const TVector4& a_rvForward, TVector4& a_rvUp, TVector4& a_rvRight, TFLOAT a_fSize)
{
	TASSERT(a_rvForward.IsNormalised(0.05f) && a_rvUp.IsNormalised(0.05f) && a_rvRight.IsNormalised(0.05f));
	if (m_uiFlags & FLAG_ROTATION) {
		// The source is passed as a copy because the result is written to the same vector.
		TVector4::RotateAroundAxis(a_rvUp, TVector4(a_rvUp), a_rvForward, m_fRotation);
		TVector4::RotateAroundAxis(a_rvRight, TVector4(a_rvRight), a_rvForward, m_fRotation);
		TASSERT(0.001f > TMath::Abs(a_rvUp.DotProduct3(a_rvRight)));
	}
	const TVector4 avNormals[4] = {a_rvRight, Scaled(a_rvRight, -1.0f), a_rvUp, Scaled(a_rvUp, -1.0f)};
	const TVector4 avPoints[4] = {m_vPos - Scaled(a_rvRight, a_fSize), m_vPos + Scaled(a_rvRight, a_fSize),
	                              m_vPos - Scaled(a_rvUp, a_fSize), m_vPos + Scaled(a_rvUp, a_fSize)};
	for (TINT i = 0; i < 4; i++) {
		const TVector4& n = avNormals[i];
		m_avClipPlanes[i].Set(n.x, n.y, n.z, TVector4::DotProduct3(n, avPoints[i]));
	}
}

void ADecalManager::AppendVertex(const TVector4& a_rvVertex)
{
	TASSERT(m_iCurNumOutVerts < s_iMaxNumOutVerts);
	if (m_iCurNumOutVerts < s_iMaxNumOutVerts) m_avOutVerts[m_iCurNumOutVerts++] = a_rvVertex;
}

// Appends the part of a triangle that lies inside all four planes. A triangle wholly inside is
// copied as it is; otherwise a list of pieces is worked through, and a piece cut into four corners
// adds another piece to the end of the list.
void ADecalManager::ClipTriangle(const TVector4* a_pTriangle)
{
	if (m_iCurNumOutVerts + 3 > s_iMaxNumOutVerts) return;
	TBOOL bAllInside = TTRUE;
	for (TINT p = 0; p < 4 && bAllInside; p++)
		for (TINT k = 0; k < 3; k++)
			bAllInside = bAllInside && IsInside(m_avClipPlanes[p], a_pTriangle[k]);
	if (bAllInside) {
		TASSERT(m_iCurNumOutVerts+3 <= s_iMaxNumOutVerts);
		for (TINT k = 0; k < 3; k++)
			AppendVertex(a_pTriangle[k]);
		return;
	}

	struct WorkTriangle
	{
		TVector4 m_avVerts[3];
		TBOOL m_bAlive;
		// The first plane still to be tested. A new piece already lies inside the plane that made
		// it, so it starts at the one after.
		TINT m_iFirstPlane;
	};
	WorkTriangle aWork[MAXOUTPUTTRIS];
	aWork[0] = {{a_pTriangle[0], a_pTriangle[1], a_pTriangle[2]}, TTRUE, 0};
	TINT iNumOutTris = 1;
	TBOOL bFull = TFALSE;
	for (TINT e = 0; e < iNumOutTris && !bFull; e++) {
		WorkTriangle& rEntry = aWork[e];
		for (TINT p = rEntry.m_iFirstPlane; p < 4 && rEntry.m_bAlive && !bFull; p++) {
			const TVector4& vPlane = m_avClipPlanes[p];
			TBOOL abInside[3];
			for (TINT k = 0; k < 3; k++)
				abInside[k] = IsInside(vPlane, rEntry.m_avVerts[k]);
			// A triangle cut by one plane has at most four corners.
			TVector4 avPolygon[5];
			TINT iNumTotalVerts = 0;
			TINT iNumNewVerts = 0;
			TBOOL bRefused = TFALSE;
			for (TINT k = 0; k < 3 && !bRefused; k++) {
				const TINT iNext = (k + 1) % 3;
				// Walks the edges in order, taking inside corners and crossing points, which keeps
				// the winding. With A and B inside and C outside, the polygon is A, B, the
				// crossing on BC and the crossing on CA.
				if (abInside[k]) avPolygon[iNumTotalVerts++] = rEntry.m_avVerts[k];
				if (abInside[k] == abInside[iNext]) continue;
				TASSERT(iNumNewVerts < 2);
				if (iNumNewVerts >= 2 ||
				    !IntersectSegmentPlane(vPlane, rEntry.m_avVerts[k], rEntry.m_avVerts[iNext], avPolygon[iNumTotalVerts]))
					bRefused = TTRUE;
				else {
					iNumTotalVerts++;
					iNumNewVerts++;
				}
			}
			if (!bRefused && iNumNewVerts > 0) {
				TASSERT(iNumTotalVerts >= 3);
				// One corner inside gives a smaller triangle, which replaces the piece and goes on
				// to the next plane.
				if (iNumTotalVerts == 3) {
					for (TINT k = 0; k < 3; k++)
						rEntry.m_avVerts[k] = avPolygon[k];
					continue;
				}
				TASSERT(iNumTotalVerts == 4);
				if (iNumTotalVerts != 4) {
					rEntry.m_bAlive = TFALSE;
					continue;
				}
				// Two corners inside give four points, 0 to 3. This piece becomes 0, 2, 3 and the
				// new one 0, 1, 2, sharing the diagonal from 0 to 2.
				rEntry.m_avVerts[0] = avPolygon[0];
				rEntry.m_avVerts[1] = avPolygon[2];
				rEntry.m_avVerts[2] = avPolygon[3];
				aWork[iNumOutTris] = {{avPolygon[0], avPolygon[1], avPolygon[2]}, TTRUE, p + 1};
				iNumOutTris++;
				TASSERT_SITE(iNumOutTris <= MAXOUTPUTTRIS - 1, "iNumOutTris < MAXOUTPUTTRIS", "TASSERT");
				bFull = iNumOutTris > MAXOUTPUTTRIS - 1;
			}
			else if (iNumTotalVerts < 3) {
				rEntry.m_bAlive = TFALSE;
			}
		}
	}
	for (TINT e = 0; e < iNumOutTris && m_iCurNumOutVerts + 3 <= s_iMaxNumOutVerts; e++) {
		if (!aWork[e].m_bAlive) continue;
		for (TINT k = 0; k < 3; k++)
			AppendVertex(aWork[e].m_avVerts[k]);
	}
}

// Turns the distance of a vertex from planes 0 and 2 into texture coordinates. The full width of 2
// x size maps to 0.5: with a size of 1 the scale is 0.25, so a vertex on the far edge, 2 units
// away, gets 0.5 plus the offset. Cell 2 is shifted in u, cell 3 in v, cell 4 in both, and other
// values use the quarter at the origin.
void ADecalManager::ComputeUVs(TINT a_iFirst, TINT a_iEnd, TINT a_iAtlasCell)
{
	// The texture is a 2 x 2 atlas: each decal covers one quarter of it.
	const TFLOAT fOffsetU = (a_iAtlasCell == 2 || a_iAtlasCell == 4) ? 0.5f : 0.0f;
	const TFLOAT fOffsetV = (a_iAtlasCell == 3 || a_iAtlasCell == 4) ? 0.5f : 0.0f;
	const TFLOAT fScale = (1.0f / (2.0f * m_fCurSize)) * 0.5f;
	const TVector4& vPlaneU = m_avClipPlanes[0];
	const TVector4& vPlaneV = m_avClipPlanes[2];
	for (TINT i = a_iFirst; i < a_iEnd; i++) {
		const TVector4& p = m_avOutVerts[i];
		m_avOutUVs[i].Set((TVector4::DotProduct3(vPlaneU, p) - vPlaneU.w) * fScale + fOffsetU,
		                  (TVector4::DotProduct3(vPlaneV, p) - vPlaneV.w) * fScale + fOffsetV);
	}
}

// Lays the whole square on one plane as two triangles. Returns false, with nothing added, when six
// vertices do not fit or when the plane lies more than 5 units from the centre along its normal.
TBOOL ADecalManager::MakeQuad(const TVector4& a_rvPlane, const TVector4& a_rvCentre, const TVector4& a_rvDir)
{
	if (m_iCurNumOutVerts + 6 > s_iMaxNumOutVerts) return TFALSE;
	const TVector4 vNormal(a_rvPlane.x, a_rvPlane.y, a_rvPlane.z, 0.0f);
	const TVector4 vFront = a_rvCentre + Scaled(vNormal, QUAD_PROBE);
	const TVector4 vBack = a_rvCentre - Scaled(vNormal, QUAD_PROBE);
	TVector4 vHit;
	if (!IntersectSegmentPlane(a_rvPlane, vFront, vBack, vHit)) return TFALSE;
	// Points from the front probe to the hit, against the plane's normal, which sets the direction
	// in which the corners are visited.
	const TVector4 vAxis = Normalised(vHit - vFront);
	TVector4 vCorner = a_rvDir;
	vCorner.Normalise();
	vCorner = Scaled(vCorner, m_fCurSize * SEARCH_RADIUS_FACTOR);
	// Two triangles from four corners: 0, 90 and 180 degrees, then 180, 270 and 360, so the
	// corners at 0 and 180 degrees are shared.
	const TFLOAT afTurns[6] = {0.0f, 0.5f * TMath::PI, TMath::PI, TMath::PI, 1.5f * TMath::PI, TMath::TWO_PI};
	for (TFLOAT fTurn : afTurns) {
		TVector4 vTurned = vCorner;
		if (fTurn != 0.0f) TVector4::RotateAroundAxis(vTurned, vCorner, vAxis, fTurn);
		TVector4 vVertex = vHit + vTurned;
		vVertex.w = 1.0f;
		AppendVertex(vVertex);
	}
	return TTRUE;
}

// Copies whole triangles with their texture coordinates into the ring, so ComputeUVs has to have
// covered them. If the mesh cannot be locked, the remaining triangles are dropped.
void ADecalManager::WriteVertices(TINT a_iNumVerts, TUINT32 a_uiColour)
{
	ADecalShader* pShader = ADecalShader::GetSingleton();
	if (pShader == TNULL || m_pDecalMesh == TNULL) return;
	for (TINT i = 0; i + 2 < a_iNumVerts; i += 3) {
		ADecalVertex* pVertices = pShader->LockTriangle(m_pDecalMesh);
		if (pVertices == TNULL) return;
		for (TINT k = 0; k < 3; k++) {
			const TVector4& p = m_avOutVerts[i + k];
			pVertices[k] = {p.x, p.y, p.z, a_uiColour, m_avOutUVs[i + k].x, m_avOutUVs[i + k].y};
		}
		pShader->UnlockTriangle(m_pDecalMesh);
		// Advances by one triangle and wraps at the end of the buffer, so new triangles overwrite
		// the oldest ones once the ring is full.
		m_pDecalMesh->m_uiCurBufPtr += 3;
		if (m_pDecalMesh->m_uiCurBufPtr >= m_pDecalMesh->m_uiVertexBufferSize) m_pDecalMesh->m_uiCurBufPtr = 0;
	}
}
