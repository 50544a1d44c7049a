// World rendering costs on the CPU: building a box tree over 10,000 boxes and walking it,
// and one frame of world visibility (Reset, Update through the portals, Render against the
// frustum) over a synthetic world of 1,000 cells and 10,000 objects, with and without queuing
// a world-mesh packet for every visible object (draw submission; the flush that follows
// skips the GPU draws through the world shader's packet hook, so the driver is not timed).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldMeshDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/Render/TBoxTree.h"
#include "engine/Render/TWorldVIS.h"
#include "tests/engine/Render/TWorldVISTestSupport.h"

using Varen::TAABB;
using Varen::TBoxTree;
using Varen::TMatrix44;
using Varen::TPlane;
using Varen::TRender;
using Varen::TSphere;
using Varen::TVector3;
using Varen::TVector4;
using Varen::TWorldVIS;
namespace Data = Varen::TWorldVISData;

namespace {

constexpr int NUM_BOXES = 10000;
constexpr int NUM_CELLS = 1000;
constexpr int OBJECTS_PER_CELL = 10;

TAABB* BoxOf(TAABB* a_pOut, void* a_pItem)
{
	*a_pOut = *static_cast<TAABB*>(a_pItem);
	return a_pOut;
}

void CountItem(void*, void* a_pUserData)
{
	++*static_cast<int*>(a_pUserData);
}

std::vector<TAABB> RandomBoxes()
{
	std::mt19937 oRandom(7);
	std::uniform_real_distribution<float> oPos(-500.0f, 500.0f), oSize(0.5f, 5.0f);
	std::vector<TAABB> vecBoxes(NUM_BOXES);
	for (TAABB& rBox : vecBoxes)
	{
		rBox.m_vCentre = TVector4(oPos(oRandom), oPos(oRandom), oPos(oRandom), 1.0f);
		rBox.m_vHalfExtents = TVector4(oSize(oRandom), oSize(oRandom), oSize(oRandom), 0.0f);
	}
	return vecBoxes;
}

void BM_BoxTreeBuild(benchmark::State& a_rState)
{
	std::vector<TAABB> vecBoxes = RandomBoxes();
	for (auto _ : a_rState)
	{
		TBoxTree oTree;
		oTree.m_pMakeAABBFunction = BoxOf;
		for (TAABB& rBox : vecBoxes)
			oTree.AddItem(&rBox);
		oTree.Build();
		benchmark::DoNotOptimize(oTree.GetRoot());
	}
	a_rState.SetItemsProcessed(a_rState.iterations() * NUM_BOXES);
}
BENCHMARK(BM_BoxTreeBuild)->Unit(benchmark::kMillisecond);

// A frustum-like cube over a quarter of the boxes' region, nearest first.
void BM_BoxTreeRender(benchmark::State& a_rState)
{
	std::vector<TAABB> vecBoxes = RandomBoxes();
	TBoxTree oTree;
	oTree.m_pMakeAABBFunction = BoxOf;
	oTree.m_pRenderFunction = CountItem;
	for (TAABB& rBox : vecBoxes)
		oTree.AddItem(&rBox);
	oTree.Build();
	const TPlane aPlanes[6] = {TPlane(1, 0, 0, 250), TPlane(-1, 0, 0, 250), TPlane(0, 1, 0, 250),
	                           TPlane(0, -1, 0, 250), TPlane(0, 0, 1, 250), TPlane(0, 0, -1, 250)};
	oTree.m_pPlanes = aPlanes;
	oTree.m_uiFlags = TBoxTree::FLAGS_NEAREST_FIRST;
	int iCount = 0;
	oTree.m_pRenderUserData = &iCount;
	for (auto _ : a_rState)
		oTree.Render();
	a_rState.SetItemsProcessed(a_rState.iterations() * NUM_BOXES);
}
BENCHMARK(BM_BoxTreeRender)->Unit(benchmark::kMicrosecond);

// Cells are slabs 10 units deep along +z, each seeing the next through a 40 x 40 portal;
// a cell's ten objects sit in a balanced sphere tree. The camera looks down +z from the
// origin, so the walk passes every portal and the far plane (1000) culls the last cells.
Data::World* BuildWorld(VarenTest::WorldArena& a_rArena)
{
	std::vector<Data::Cell*> vecCells;
	for (int iCell = 0; iCell < NUM_CELLS; iCell++)
	{
		const float fZ = 10.0f * float(iCell) + 5.0f;
		Data::Cell* pCell = a_rArena.New<Data::Cell>();
		pCell->m_iNumRenderObjects = OBJECTS_PER_CELL;
		auto* ppObjects = a_rArena.New<Varen::TPtr32<Data::RenderObject>>(4 * OBJECTS_PER_CELL);
		for (int i = 0; i < OBJECTS_PER_CELL; i++)
			ppObjects[i] = a_rArena.Object(TSphere(TVector3(float(i) * 8.0f - 36.0f, 0.0f, fZ), 2.0f));
		pCell->m_ppRenderObjects = ppObjects;
		// Two halves of five objects, each an inner node over a leaf of two and one of three.
		Data::TreeNode* pRoot = a_rArena.Inner(TSphere(TVector3(0, 0, fZ), 45.0f));
		Data::TreeNode* pLeft = a_rArena.Inner(TSphere(TVector3(-20, 0, fZ), 23.0f));
		a_rArena.Leaf(TSphere(TVector3(-32, 0, fZ), 7.0f), {0, 1});
		a_rArena.Right(pLeft);
		a_rArena.Leaf(TSphere(TVector3(-16, 0, fZ), 11.0f), {2, 3, 4});
		a_rArena.Right(pRoot);
		Data::TreeNode* pRight = a_rArena.Inner(TSphere(TVector3(20, 0, fZ), 23.0f));
		a_rArena.Leaf(TSphere(TVector3(8, 0, fZ), 7.0f), {5, 6});
		a_rArena.Right(pRight);
		a_rArena.Leaf(TSphere(TVector3(24, 0, fZ), 11.0f), {7, 8, 9});
		pCell->m_pTreeRoot = pRoot;
		vecCells.push_back(pCell);
	}
	for (int iCell = 0; iCell + 1 < NUM_CELLS; iCell++)
		a_rArena.Portals(vecCells[iCell], {a_rArena.Quad(TVector3(-20, -20, 10.0f * float(iCell + 1)), TVector3(40, 0, 0),
		                                                 TVector3(0, 40, 0), TVector3(0, 0, -1), {iCell + 1})});
	return a_rArena.World(vecCells.data(), NUM_CELLS);
}

void CountObject(Data::RenderObject*, TWorldVIS::Traversal*, void* a_pUserData)
{
	++*static_cast<int*>(a_pUserData);
}

// One frame of Reset, Update and Render; returns the objects passed to the callback.
int VisibilityFrame(TWorldVIS& a_rVis, const TMatrix44& a_rProjection)
{
	a_rVis.Reset();
	a_rVis.Update(TMatrix44::IDENTITY, a_rProjection, 0, TFALSE);
	a_rVis.Render(TMatrix44::IDENTITY, nullptr, TFALSE);
	return a_rVis.GetNumVisibleCells();
}

void BM_WorldVisibility(benchmark::State& a_rState)
{
	VarenTest::VisRender oRender;
	if (!oRender.Create())
	{
		a_rState.SkipWithError("no render context");
		return;
	}
	const TMatrix44 mProjection = VarenTest::UpdatedProjection(oRender.GetCurrentRenderContext());
	VarenTest::WorldArena oArena;
	TWorldVIS oVis;
	int iObjects = 0;
	oVis.SetRenderCallbackUser(CountObject, &iObjects);
	oVis.Create(BuildWorld(oArena), nullptr);
	for (auto _ : a_rState)
	{
		iObjects = 0;
		benchmark::DoNotOptimize(VisibilityFrame(oVis, mProjection));
	}
	a_rState.counters["cells"] = oVis.GetNumVisibleCells();
	a_rState.counters["objects"] = iObjects;
	a_rState.SetItemsProcessed(a_rState.iterations() * NUM_CELLS * OBJECTS_PER_CELL);
}
BENCHMARK(BM_WorldVisibility)->Unit(benchmark::kMicrosecond);

// Draw submission: the same frame, each visible object queuing its world mesh's packet, then
// the order tables flushed with the draws skipped.
// Meshes by the index of their record among the consecutive records (the records' own mesh
// field needs the mesh below 4 GiB, which the benchmark's heap does not promise).
struct SubmitState
{
	std::vector<Varen::TWorldMeshHAL*> m_vecMeshes;
	const Varen::TWorldMeshRecord* m_pFirstRecord;
	int m_iQueued;
};

void SubmitObject(Data::RenderObject* a_pObject, TWorldVIS::Traversal*, void* a_pUserData)
{
	auto* pState = static_cast<SubmitState*>(a_pUserData);
	const size_t uiIndex = size_t(a_pObject->m_pMeshRecord.Get() - pState->m_pFirstRecord);
	pState->m_vecMeshes[uiIndex]->Render();
	pState->m_iQueued++;
}

TBOOL SkipDraw(Varen::TRenderPacket*)
{
	return TTRUE;
}

void BM_WorldDrawSubmission(benchmark::State& a_rState)
{
	setenv("SDL_VIDEODRIVER", "offscreen", 0);
	auto* pRender = new Varen::TRenderDX11();
	const TRender::DisplayParams oParams = {1280, 720, 32, TRender::DEPTHSTENCILFORMAT_D24_S8, TTRUE, TFALSE, 1};
	if (!pRender->Create() || !pRender->CreateDisplay(oParams))
	{
		a_rState.SkipWithError("no display");
		delete pRender;
		return;
	}
	Varen::TOrderTable::CreateStaticData(4500, NUM_CELLS * OBJECTS_PER_CELL + 100);
	const std::string strCache = "/tmp/varen_bench_world_cache." + std::to_string(getpid());
	Varen::TWorldShaderHAL::SetCacheFolder(strCache.c_str());
	auto* pShader = new Varen::TWorldShaderHAL();
	pShader->Create();
	auto* pMaterial = static_cast<Varen::TWorldMaterialHAL*>(pShader->CreateMaterial("bench"));
	pMaterial->Create(0);
	pMaterial->SetOrderTable(pShader->GetOrderTable(0), TTRUE);

	// One mesh record (a quad) per object, its data in the arena below 4 GiB.
	VarenTest::WorldArena oArena;
	Data::World* pWorld = BuildWorld(oArena);
	auto* pVertices = static_cast<TUINT8*>(oArena.Alloc(6 * Varen::TWorldMeshRecord::VERTEX_SIZE));
	auto* pIndices = oArena.New<TUINT16>(6 * sizeof(TUINT16));
	for (TUINT16 i = 0; i < 6; i++)
		pIndices[i] = i;
	SubmitState oState;
	oState.m_pFirstRecord = nullptr;
	for (int iCell = 0; iCell < NUM_CELLS; iCell++)
	{
		Data::Cell* pCell = pWorld->m_ppCells[iCell];
		for (int i = 0; i < OBJECTS_PER_CELL; i++)
		{
			auto* pRecord = oArena.New<Varen::TWorldMeshRecord>();
			if (!oState.m_pFirstRecord) oState.m_pFirstRecord = pRecord;
			pRecord->m_uiIndexCount = 6;
			pRecord->m_uiVertexCount = 6;
			pRecord->m_pVertices = pVertices;
			pRecord->m_pIndices = pIndices;
			auto* pMesh = static_cast<Varen::TWorldMeshHAL*>(pShader->CreateMesh(nullptr));
			pMesh->Create(pRecord);
			pMesh->SetMaterial(pMaterial, TFALSE);
			pCell->m_ppRenderObjects[i]->m_pMeshRecord = pRecord;
			oState.m_vecMeshes.push_back(pMesh);
		}
	}

	const TMatrix44 mProjection = VarenTest::UpdatedProjection(pRender->GetCurrentRenderContext());
	TWorldVIS oVis;
	oVis.SetRenderCallbackUser(SubmitObject, &oState);
	oVis.Create(pWorld, nullptr);
	Varen::TWorldShaderHAL::s_pfnRenderPacketCallback = SkipDraw;
	for (auto _ : a_rState)
	{
		oState.m_iQueued = 0;
		VisibilityFrame(oVis, mProjection);
		pShader->GetOrderTable(0)->Flush();
	}
	a_rState.counters["packets"] = oState.m_iQueued;
	a_rState.SetItemsProcessed(a_rState.iterations() * NUM_CELLS * OBJECTS_PER_CELL);

	Varen::TWorldShaderHAL::s_pfnRenderPacketCallback = nullptr;
	oVis.Destroy();
	for (Varen::TWorldMeshHAL* pMesh : oState.m_vecMeshes)
	{
		pMesh->SetMaterial(nullptr, TFALSE);
		pMesh->DestroyResource();
	}
	pMaterial->DestroyMaterial();
	pShader->OnDestroy();
	delete pShader;
	delete pRender;
	std::filesystem::remove_all(strCache);
}
BENCHMARK(BM_WorldDrawSubmission)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
