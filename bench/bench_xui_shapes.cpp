// Triangulating a worst-case figure outline against flattening it alone: 40 curved segments at
// 20 spline steps (the life-lost scene's setting), 800 vertices. Argument 0 is a round outline
// (every corner an ear), 1 a wavy one whose segments bow in and out (reflex corners make the
// clipper search). Each iteration builds the shape's control points, then flattens, or flattens
// and clips; the counter "vertices" is the outline's size after flattening.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/BenchMain.h"
#include "engine/XUI/TXUIFigurePoint.h"
#include "engine/XUI/TXUIShapeCache.h"

using Varen::TXUIFigurePoint;
using Varen::TXUIShape;
using Varen::TXUIShapeCache;

namespace {

constexpr int NUM_SEGMENTS = 40;
constexpr int SPLINE_STEPS = 20;
constexpr float CENTRE = 800.0f;
// Chords of 110 px and more, so every segment takes all its steps.
constexpr float RADIUS = 700.0f;

std::vector<TXUIFigurePoint> WorstOutline(bool a_bWavy)
{
	std::vector<TXUIFigurePoint> vecPoints;
	for (int i = 0; i < NUM_SEGMENTS; ++i) {
		const float fA = float(i) * 6.2831853f / float(NUM_SEGMENTS);
		const float fB = float(i + 1) * 6.2831853f / float(NUM_SEGMENTS);
		// Handles outside the circle bow a segment out; inside, in.
		const float fHandle = (a_bWavy && i % 2 == 1) ? RADIUS - 60.0f : RADIUS + 20.0f;
		TXUIFigurePoint oPoint{};
		oPoint.m_iX = TXUIFigurePoint::ToUnits(CENTRE + RADIUS * std::cos(fA));
		oPoint.m_iY = TXUIFigurePoint::ToUnits(CENTRE + RADIUS * std::sin(fA));
		oPoint.m_iHandleOutX = TXUIFigurePoint::ToUnits(CENTRE + fHandle * std::cos(fA + 0.05f));
		oPoint.m_iHandleOutY = TXUIFigurePoint::ToUnits(CENTRE + fHandle * std::sin(fA + 0.05f));
		oPoint.m_iHandleInX = TXUIFigurePoint::ToUnits(CENTRE + fHandle * std::cos(fB - 0.05f));
		oPoint.m_iHandleInY = TXUIFigurePoint::ToUnits(CENTRE + fHandle * std::sin(fB - 0.05f));
		oPoint.m_uiCurved = 1;
		vecPoints.push_back(oPoint);
	}
	return vecPoints;
}

void BM_FlattenOutline(benchmark::State& a_rState)
{
	TXUIShapeCache::ms_iMaxSplineSteps = SPLINE_STEPS;
	const std::vector<TXUIFigurePoint> vecPoints = WorstOutline(a_rState.range(0) != 0);
	int iVertices = 0;
	for (auto _ : a_rState) {
		TXUIShape oShape(TNULL);
		oShape.Create(vecPoints.data(), TUINT32(vecPoints.size()));
		oShape.Flatten();
		iVertices = oShape.GetNumVerts();
		benchmark::DoNotOptimize(oShape.GetVertices());
	}
	a_rState.counters["vertices"] = iVertices;
	TXUIShapeCache::ms_iMaxSplineSteps = TXUIShapeCache::DEFAULT_MAX_SPLINE_STEPS;
}
BENCHMARK(BM_FlattenOutline)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TriangulateOutline(benchmark::State& a_rState)
{
	TXUIShapeCache::ms_iMaxSplineSteps = SPLINE_STEPS;
	const std::vector<TXUIFigurePoint> vecPoints = WorstOutline(a_rState.range(0) != 0);
	int iVertices = 0;
	int iTriangles = 0;
	for (auto _ : a_rState) {
		TXUIShape oShape(TNULL);
		oShape.Create(vecPoints.data(), TUINT32(vecPoints.size()));
		oShape.Triangulate();
		iVertices = oShape.GetNumVerts();
		iTriangles = oShape.GetNumTriangles();
		benchmark::DoNotOptimize(oShape.GetIndices());
	}
	a_rState.counters["vertices"] = iVertices;
	a_rState.counters["triangles"] = iTriangles;
	TXUIShapeCache::ms_iMaxSplineSteps = TXUIShapeCache::DEFAULT_MAX_SPLINE_STEPS;
}
BENCHMARK(BM_TriangulateOutline)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
	return RunBenchmarksOnEngineHeap(argc, argv);
}
