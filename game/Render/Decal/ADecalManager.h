#pragma once
// Paint splats projected onto the world's collision triangles around a point. Requests queue
// up during the frame (at most five); at the first draw of the decals in a viewport each one
// is placed: the collision triangles near it are sorted into three bins by their main axis,
// clipped to the square prism of the decal (or, where a bin is one plane that the square
// covers wholly, replaced by the square itself) and appended to the decal shader's ring of
// triangles, which overwrites the oldest splats once it is full. A decal keeps nothing else.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector2.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/TSingleton.h"

namespace Varen {
class TMaterial;
class TOrderTable;
struct TPhysicsContact;
} // namespace Varen

class ACamera;
struct ADecalMesh;

class ADecalManager : public Varen::TSingleton<ADecalManager>
{
public:
	static constexpr TINT MAX_REQUESTS = 5;
	static constexpr TINT MAX_RENDER_CALLS = 4;
	static constexpr TINT s_iMaxNumOutVerts = 64;
	static constexpr TINT MAX_OUT_VERTS = s_iMaxNumOutVerts;
	static constexpr TINT MAXOUTPUTTRIS = 90;
	static constexpr TINT NUM_BINS = 6;
	static constexpr TINT MAX_BIN_TRIANGLES = 25;
	// A bin whose clipped output needs more vertices is dropped whole.
	static constexpr TINT MAX_BIN_VERTS = 32;
	static constexpr TINT MAX_CONTACTS = 21;
	static constexpr TUINT32 COLLISION_TEST_FLAGS = 8;
	static constexpr TINT VERTS_PER_DECAL = 9;
	static constexpr TINT MAX_DECALS = 5000;
	static constexpr TINT MAX_DECALS_MULTIPLAYER = 2000;

	enum : TUINT8
	{
		FLAG_ROTATION = 0x1,
		FLAG_RAINBOW = 0x2,
	};

	ADecalManager();
	~ADecalManager();

	ADecalManager(const ADecalManager&) = delete;
	ADecalManager& operator=(const ADecalManager&) = delete;

	// The level's decals: the shader and its ring, drawn from the system shader's first order
	// table.
	void Create();
	void Destroy();
	TBOOL IsCreated() const { return m_bCreated; }

	// False, changing nothing, when five requests wait already. a_iAtlasCell 1..4 picks the
	// quarter of the texture.
	TBOOL AddDecal(const Varen::TVector4& a_rvCentre, TFLOAT a_fSize, TFLOAT a_fSearchRadius, TUINT32 a_uiColour,
	               Varen::TMaterial* a_pMaterial, TINT a_iAtlasCell);
	// Radians, 0..2 pi; every later decal is turned by it.
	void SetRotation(TFLOAT a_fRot);
	// Each decal added while set takes the next colour of a hue cycle instead of its own.
	void SetRainbow(TBOOL a_bRainbow);
	void ClearDecals();

	// One per viewport drawn; ignored while not created, and when the table is full.
	void AddRenderCall(TFLOAT a_fDeltaTime, ACamera* a_pCamera);
	// The flush callback of the system shader's first order table.
	static void RenderCallback(void* a_pUserData, Varen::TOrderTable* a_pTable);

	// Placing one queued request once the physics query has found a_iNumResults triangles:
	// binning, clipping, the quad test and the writing of the ring (skipped without a ring).
	void PlaceFromContacts(TINT a_iRequest, const Varen::TPhysicsContact* a_pResults, TINT a_iNumResults);

	TINT GetNumRequests() const { return m_iNumRequests; }
	TINT GetNumRenderCalls() const { return m_iNumRenderCalls; }
	TINT GetMaxDecals() const { return m_iMaxDecals; }
	TUINT8 GetFlags() const { return m_uiFlags; }
	TFLOAT GetRotation() const { return m_fRotation; }
	ADecalMesh* GetMesh() const { return m_pDecalMesh; }
	// What a queued request asks for; the colour is the one it will be drawn with.
	TUINT32 GetRequestColour(TINT a_iRequest) const { return m_auiColours[a_iRequest]; }
	const Varen::TVector4& GetRequestPosition(TINT a_iRequest) const { return m_avPositions[a_iRequest]; }
	TFLOAT GetRequestSize(TINT a_iRequest) const { return m_afSizes[a_iRequest]; }
	TINT GetRequestAtlasCell(TINT a_iRequest) const { return m_aiAtlasCells[a_iRequest]; }
	TFLOAT GetRequestSearchRadius(TINT a_iRequest) const { return m_afSearchRadii[a_iRequest]; }
	Varen::TMaterial* GetRequestMaterial(TINT a_iRequest) const { return m_apMaterials[a_iRequest]; }
	// The vertex total of the last placement; a bin that took it to 64 or more is counted
	// but not written.
	TINT GetNumOutVerts() const { return m_iCurNumOutVerts; }
	// The triangles the last placement sorted into a bin.
	TINT GetNumBinTriangles(TINT a_iBin) const { return m_aiBinTriangles[a_iBin]; }

	// The hue cycle's colour for a phase in radians: alpha 255.
	static TUINT32 RainbowColour(TFLOAT a_fPhase);
	static void ResetRainbow();

private:
	struct RenderCall
	{
		ACamera* m_pCamera;
		TFLOAT m_fDeltaTime;
	};

	void Render(const RenderCall& a_rCall);
	void PlaceDecal(TINT a_iRequest);
	void CollectTriangles(const Varen::TPhysicsContact* a_pResults, TINT a_iNumResults);
	void BuildDecalGeometry(TINT a_iRequest);
	// True with the bin's plane when all its triangles lie on one plane.
	TBOOL GetBinPlane(TINT a_iBin, Varen::TVector4& a_rvPlane) const;
	void SetupClipPlanes(const Varen::TVector4& a_rvForward, Varen::TVector4& a_rvUp, Varen::TVector4& a_rvRight,
	                     TFLOAT a_fSize);
	void ClipTriangle(const Varen::TVector4* a_pTriangle);
	void AppendVertex(const Varen::TVector4& a_rvVertex);
	void ComputeUVs(TINT a_iFirst, TINT a_iEnd, TINT a_iAtlasCell);
	TBOOL MakeQuad(const Varen::TVector4& a_rvPlane, const Varen::TVector4& a_rvCentre, const Varen::TVector4& a_rvDir);
	void WriteVertices(TINT a_iNumVerts, TUINT32 a_uiColour);

	// Working geometry of the decal being placed.
	Varen::TVector4 m_avOutVerts[s_iMaxNumOutVerts];
	Varen::TVector2 m_avOutUVs[s_iMaxNumOutVerts];
	TINT m_iCurNumOutVerts;
	// Normal in x, y, z, distance in w; inside where dot(normal, p) >= distance.
	Varen::TVector4 m_avClipPlanes[4];
	Varen::TVector4 m_vPos;
	Varen::TVector4 m_vCurDir;
	TFLOAT m_fCurSize;

	// The queue, in request order.
	TINT m_iNumRequests;
	Varen::TVector4 m_avPositions[MAX_REQUESTS];
	TFLOAT m_afSizes[MAX_REQUESTS];
	TFLOAT m_afSearchRadii[MAX_REQUESTS];
	TINT m_aiAtlasCells[MAX_REQUESTS];
	TUINT32 m_auiColours[MAX_REQUESTS];
	Varen::TMaterial* m_apMaterials[MAX_REQUESTS];

	TFLOAT m_fRotation;
	TUINT8 m_uiFlags;
	ADecalMesh* m_pDecalMesh;
	TINT m_iMaxDecals;
	TBOOL m_bCreated;
	RenderCall m_aRenderCalls[MAX_RENDER_CALLS];
	TINT m_iNumRenderCalls;

	// Per triangle: centre, normal, vertex 0, 1, 2.
	Varen::TVector4 m_aavBins[NUM_BINS][MAX_BIN_TRIANGLES * 5];
	TINT m_aiBinTriangles[NUM_BINS];

	static TFLOAT s_fRainbowPhase;
	static TBOOL s_bRainbowFalling;
};
