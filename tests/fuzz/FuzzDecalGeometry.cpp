// libFuzzer target: triangle soups placed as one decal, as the physics query would hand them
// over: binning, clipping against the decal square and the full-cover quad test. The input is
// a header (centre x, y, z, size, rotation as floats; atlas cell and flags as bytes) and then
// records of a triangle (three corners and a normal, twelve floats) and a byte whose lowest
// bit makes the body a collision mesh. Whatever the input, the bins hold at most 25 triangles
// each and a decal a whole number of triangles within its limits; the work list of the
// clipping lives on the stack, where the sanitizer watches it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Render/Decal/ADecalManager.h"
#include "tests/fuzz/FuzzSetup.h"

using namespace Varen;

namespace {

constexpr size_t HEADER_SIZE = 5 * sizeof(float) + 2;
constexpr size_t RECORD_SIZE = 12 * sizeof(float) + 1;
// More than one query gives, so that the bins overflow.
constexpr size_t MAX_RECORDS = 64;

float ReadFloat(const uint8_t* a_pData)
{
	float fValue;
	std::memcpy(&fValue, a_pData, sizeof(fValue));
	return fValue;
}

struct Bodies
{
	Bodies()
	{
		oMesh.m_uiShapeType = TPhysicsObjectContainer::SHAPE_MESH;
		oSphere.m_uiShapeType = TPhysicsObjectContainer::SHAPE_SPHERE;
	}
	TPhysicsObjectContainer oMesh;
	TPhysicsObjectContainer oSphere;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	return VarenFuzz::Start();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	static Bodies s_oBodies;
	static ADecalManager* s_pManager = new ADecalManager;
	if (a_uiSize < HEADER_SIZE) return 0;
	const TVector4 vCentre(ReadFloat(a_pData), ReadFloat(a_pData + 4), ReadFloat(a_pData + 8), 1.0f);
	const float fSize = ReadFloat(a_pData + 12);
	const float fRotation = ReadFloat(a_pData + 16);
	const TINT iCell = a_pData[20] % 6;
	const uint8_t uiFlags = a_pData[21];

	std::vector<TPhysicsContact> vecContacts;
	for (size_t uiAt = HEADER_SIZE; uiAt + RECORD_SIZE <= a_uiSize && vecContacts.size() < MAX_RECORDS; uiAt += RECORD_SIZE) {
		TPhysicsContact oContact{};
		const uint8_t* pRecord = a_pData + uiAt;
		for (int k = 0; k < 3; k++)
			oContact.m_avTriangle[k].Set(ReadFloat(pRecord + 12 * k), ReadFloat(pRecord + 12 * k + 4), ReadFloat(pRecord + 12 * k + 8), 1.0f);
		oContact.m_vSurfaceNormal.Set(ReadFloat(pRecord + 36), ReadFloat(pRecord + 40), ReadFloat(pRecord + 44), 0.0f);
		oContact.m_pBody = (pRecord[48] & 1) ? &s_oBodies.oMesh : &s_oBodies.oSphere;
		vecContacts.push_back(oContact);
	}

	// The rotation flag, once set, stays set: only in-range angles are given, as callers do.
	if ((uiFlags & 1) && fRotation >= 0.0f && fRotation <= TMath::TWO_PI) s_pManager->SetRotation(fRotation);
	s_pManager->ClearDecals();
	if (!s_pManager->AddDecal(vCentre, fSize, fSize, 0xFFFFFFFFu, TNULL, iCell)) abort();
	s_pManager->PlaceFromContacts(0, vecContacts.data(), TINT(vecContacts.size()));

	const TINT iVerts = s_pManager->GetNumOutVerts();
	// The total counts the bin that reached the limit, which is not written: the bins before
	// it stay below 64 vertices, and no kept bin holds more than 32.
	if (iVerts < 0 || iVerts % 3 != 0 || iVerts >= ADecalManager::MAX_OUT_VERTS + ADecalManager::MAX_BIN_VERTS) abort();
	for (TINT i = 0; i < ADecalManager::NUM_BINS; i++)
		if (s_pManager->GetNumBinTriangles(i) < 0 || s_pManager->GetNumBinTriangles(i) > ADecalManager::MAX_BIN_TRIANGLES) abort();
	return 0;
}
