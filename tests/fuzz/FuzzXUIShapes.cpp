// libFuzzer target: a figure outline through the shape cache. Byte 0 picks the spline steps
// (1 to 32), bytes 1 to 4 the figure's scale (two signed 8.8 numbers, little-endian), the rest
// figure point records of 14 bytes as they lie in memory (up to 65,535 of them). The outline is
// shaped twice (the second is shared), then stroked, fringed, rescaled, recoloured and mapped;
// every index must name a vertex, and each array is a heap block of its exact size.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/GUI/T2GUITransform.h"
#include "engine/Math/TVector2.h"
#include "engine/XUI/TXUIFigurePoint.h"
#include "engine/XUI/TXUIShapeCache.h"
#include "tests/fuzz/FuzzSetup.h"

namespace {

constexpr size_t HEADER_SIZE = 5;
constexpr size_t MAX_POINTS = 65535;

void CheckIndices(const Varen::TXUIShape& a_rShape, TUINT32 a_uiExpected)
{
	if (a_rShape.GetNumIndices() != 0 && a_rShape.GetNumIndices() != a_uiExpected) abort();
	for (TUINT32 i = 0; i < a_rShape.GetNumIndices(); ++i)
		if (a_rShape.GetIndices()[i] >= a_rShape.GetNumVerts()) abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	return VarenFuzz::Start();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	using namespace Varen;
	if (a_uiSize < HEADER_SIZE) return 0;
	size_t uiCount = (a_uiSize - HEADER_SIZE) / sizeof(TXUIFigurePoint);
	if (uiCount > MAX_POINTS) uiCount = MAX_POINTS;
	if (uiCount < 3) return 0;

	TXUIShapeCache::ms_iMaxSplineSteps = 1 + a_pData[0] % 32;
	int16_t aiScale[2];
	std::memcpy(aiScale, a_pData + 1, sizeof(aiScale));
	const TFLOAT fScaleX = T2GUIFixedVector2::ToFloat(aiScale[0]);
	const TFLOAT fScaleY = T2GUIFixedVector2::ToFloat(aiScale[1]);
	std::vector<TXUIFigurePoint> vecPoints(uiCount);
	std::memcpy(vecPoints.data(), a_pData + HEADER_SIZE, uiCount * sizeof(TXUIFigurePoint));

	TXUIShapeCache* pCache = new TXUIShapeCache(TNULL);
	TXUIShape* pShape = pCache->GetShape(new TXUIShapeParams{vecPoints.data(), TUINT32(uiCount)});
	TXUIShape* pShared = pCache->GetShape(new TXUIShapeParams{vecPoints.data(), TUINT32(uiCount)});
	if (pShape == TNULL || pShared != pShape) abort();
	// A fill has n - 2 triangles, or none.
	CheckIndices(*pShape, 3 * (TUINT32(pShape->GetNumVerts()) - 2));

	const TUINT32 uiStrokePoints = 4 * TUINT32(pShape->GetNumVerts()) + 2;
	TVector2* pStroke = new TVector2[uiStrokePoints];
	pShape->BuildStroke(2.0f, pStroke, fScaleX, fScaleY);
	delete[] pStroke;

	TXUIShape* pFringe = pShape->CreateFringe(fScaleX, fScaleY, 0xFF204080u);
	if (pFringe != TNULL) {
		if (pFringe->GetNumVerts() != 2 * pShape->GetNumVerts()) abort();
		CheckIndices(*pFringe, TUINT32(pFringe->GetNumVerts()) + 2);
		pShape->UpdateFringe(pFringe, fScaleY, fScaleX);
		pFringe->SetFringeColour(0x80FFFFFFu);
		T2GUITransform oTransform(fScaleX, fScaleY);
		oTransform.Rotate(0.5f);
		pFringe->ComputeUVs(oTransform, fScaleX, fScaleY, 64.0f, 32.0f, 2.0f, 1.0f);
		delete pFringe;
	}

	pCache->ReleaseShape(pShared);
	pCache->ReleaseShape(pShape);
	if (!pCache->IsEmpty()) abort();
	delete pCache;
	TXUIShapeCache::ms_iMaxSplineSteps = TXUIShapeCache::DEFAULT_MAX_SPLINE_STEPS;
	return 0;
}
