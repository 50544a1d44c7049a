// The colour change of painted buildings, one viewport on the headless device.
//
// BM_ColourChangeViewport: four split-screen slots hold 16-mesh buildings in transition (their
// solids still running); one viewport draw lends 4 x 16 x 5 jelly materials (copied from the
// buildings' own, filed in the jelly order tables), swaps them into the mesh tables pass by
// pass around the solids' two skin passes, and gives them back.
// BM_PlainViewport: the same 64 mesh materials drawn once as the buildings are drawn plainly:
// a quad packet each, flushed through the world shader.
//
// The buildings' mesh tables are drawn by the light-mapped renderer, which is not built: here
// the colour change's passes queue nothing of the buildings, so the first figure is its own
// work per viewport (material lending and returning, the solids' pass materials, the flushes).

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/TMemory.h"
#include "engine/File/TFileManager.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TRenderPacket.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelManager.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Shaders/TWorldShader.h"
#include "engine/Varen/TSystemManager.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Cameras/ACamera.h"
#include "game/Render/AModelInstance2.h"
#include "game/Shaders/AJellyShader.h"
#include "game/Terrain2/TerrainTypes.h"
#include "platform/d3d11/D3D11.h"

using namespace Varen;
namespace TT = TerrainTypes;

namespace {

// Four is also the number of active cameras that SplitScreen reports, and each building's index
// goes to StartTransition. SplitScreen holds four heroes and masks the player index with 3, so a
// larger count here would make players share heroes.
constexpr TINT NUM_BUILDINGS = 4;
constexpr TINT NUM_MESHES = 16;

// Four players on four cameras.
class SplitScreen final : public APaintNeighbours
{
public:
	TINT GetMultiPlayerGameType() override { return 1; }
	TINT GetNumActiveCameras() override { return NUM_BUILDINGS; }
	// The hero is only an address: a distinct, non-null pointer for each player into m_aHeroes,
	// with no entity behind it. It must not be dereferenced, and GetBodyPosition below answers
	// without looking at it. The mask keeps the index in range, so player 5 would get hero 1.
	ABaseEntity* GetPlayerHero(TINT a_iPlayer) override { return reinterpret_cast<ABaseEntity*>(&m_aHeroes[a_iPlayer & 3]); }
	TVector4 GetBodyPosition(ABaseEntity*) override { return TVector4(0.0f, -5.0f, -30.0f, 1.0f); }
	TINT NextPattern(TINT) override { return 3; }

private:
	long m_aHeroes[4] = {};
};

// A full-target quad at depth 0.5 in buffers of its own.
class QuadMesh final : public TWorldMesh
{
public:
	QuadMesh(TRenderDX11* a_pRender, TWorldShaderHAL* a_pShader) : m_pShader(a_pShader)
	{
		// Six vertices of 13 floats, 52 bytes each. The stride and the order of the floats must
		// match what the world shader reads, as nothing here describes the layout to it.
		float aVertices[6][13];
		const float aCorners[6][2] = {{-1, -1}, {-1, 1}, {1, 1}, {-1, -1}, {1, 1}, {1, -1}};
		for (int i = 0; i < 6; i++) {
			const float x = aCorners[i][0] * 0.5f;
			const float y = aCorners[i][1] * 0.5f;
			// Both texture coordinate pairs are the same and are derived from the halved corner,
			// with v running downwards: corner (-1, 1) gives x = -0.5, y = 0.5 and so (0, 0),
			// while corner (1, -1) gives (1, 1).
			const float aVertex[13] = {x, y, 0.5f, 0, 0, 1, 1, 1, 1, x + 0.5f, 0.5f - y, x + 0.5f, 0.5f - y};
			std::memcpy(aVertices[i], aVertex, sizeof(aVertex));
		}
		const TUINT16 aIndices[6] = {0, 1, 2, 3, 4, 5};
		// An immutable buffer takes its contents at creation and cannot be written afterwards.
		// Direct3D copies the data during the call, so the arrays can live on the stack.
		m_pVertices = a_pRender->CreateBuffer(TRenderDX11::BUFFER_VERTEX, sizeof(aVertices), aVertices,
		                                      D3D11::D3D11_USAGE_IMMUTABLE, 0);
		m_pIndices = a_pRender->CreateBuffer(TRenderDX11::BUFFER_INDEX, sizeof(aIndices), aIndices,
		                                     D3D11::D3D11_USAGE_IMMUTABLE, 0);
		SetOwnerShader(a_pShader);
	}
	// The 6 is the number of entries in aIndices and has to change with it.
	void DrawPacket(TRenderPacket* a_pPacket) override { m_pShader->DrawMeshPacket(a_pPacket, m_pVertices, m_pIndices, 6); }

private:
	TWorldShaderHAL* m_pShader;
	D3D11::ID3D11Buffer* m_pVertices;
	D3D11::ID3D11Buffer* m_pIndices;
};

// A building must stay where it is once set up: its terrain instance points to m_oTable, the table
// points to m_aEntries, and StartAll hands out the addresses of the other members. A copy would
// still point into the original.
struct Building
{
	TModel m_oModel;
	AModelInstance2 m_oInstance{nullptr, TFALSE, TFALSE};
	TT::Instance m_oTerrain{};
	TT::InstanceMaterialList m_oTable{};
	TT::InstanceMaterialEntry m_aEntries[NUM_MESHES]{};
	TFLOAT m_afTexScale[2] = {};
	TINT8 m_iPattern = 0;
};

// Skeleton records of the split-screen solid: one bone, one sequence that outlasts the run.
struct SolidRecords
{
	// Raw bytes with the skeleton's alignment, in which MakeSolid constructs the TSkeleton by
	// placement new. Nothing runs its destructor.
	alignas(TSkeleton) TUINT8 m_aSkeleton[sizeof(TSkeleton)];
	TSkeletonBone m_oBone;
	TSkeletonSequence m_oSequence;
	TSkeletonSequenceBone m_oTrack;
	TModelSkeletonHeader m_oHeader;
};
// Static storage starts zeroed. MakeSolid passes on the track and the header without filling them
// in, so it relies on this.
SolidRecords s_oSolid;

struct JellyScene
{
	// The steps build on one another: memory comes first, the device is attached before the states
	// are created, and the world shader exists before the quad and the buildings' materials are
	// made from it. The solid's model and the neighbours are in place before the jelly shader is
	// created.
	JellyScene()
	{
		TMemory::InitParams oParams{TMemory::TMEMORY_USECRT, 0};
		TMemory::Initialise(oParams);
		TSystemManager::Create();
		TFileManager::Create();
		D3D11::ID3D11Device* pDevice = TNULL;
		D3D11::ID3D11DeviceContext* pContext = TNULL;
		D3D11::D3D11CreateDevice(TNULL, D3D11::D3D_DRIVER_TYPE_HARDWARE, TNULL, 0, TNULL, 0, D3D11::D3D11_SDK_VERSION,
		                         &pDevice, TNULL, &pContext);
		pRender = new TRenderDX11();
		pRender->AttachDevice(pDevice, pContext);
		pRender->CreateStates();
		// These give up only this function's references. The renderer goes on using the device and
		// context, so it depends on AttachDevice holding its own.
		pDevice->Release();
		pContext->Release();
		TOrderTable::CreateStaticData(4500, 2500);
		pContext3D = new TRenderContextDX11(pRender, pRender->GetParamTable(), 64.0f, 64.0f);
		pRender->SetCurrentRenderContext(pContext3D);
		pTextures = new TTextureManager();
		if (TModelManager::GetSingleton() == TNULL) new TModelManager();
		// The path is kept in a member, so the pointer given to SetCacheFolder stays valid as long
		// as the scene does.
		strCache = (std::filesystem::temp_directory_path() / "bench_jelly_world").string();
		TWorldShaderHAL::SetCacheFolder(strCache.c_str());
		pWorld = new TWorldShaderHAL();
		pWorld->Create();
		MakeSolid();
		APaintNeighbours::Install(&oNeighbours);
		pJelly = new AJellyShader();
		pJelly->Create();
		pQuad = new QuadMesh(pRender, pWorld);
		for (TINT i = 0; i < NUM_BUILDINGS; i++) MakeBuilding(i);
	}

	void MakeSolid()
	{
		TSkeleton* pSkeleton = new (s_oSolid.m_aSkeleton) TSkeleton();
		pSkeleton->m_iBoneCount = 1;
		pSkeleton->m_iSequenceCount = 1;
		pSkeleton->m_iAnimationSlots = 2;
		pSkeleton->m_pBones = &s_oSolid.m_oBone;
		pSkeleton->m_SkeletonSequences = &s_oSolid.m_oSequence;
		// With a single bone there is no parent to name; 0 would make the bone its own parent.
		s_oSolid.m_oBone.m_iParentBone = -1;
		s_oSolid.m_oBone.m_oTransform = TMatrix44::IDENTITY;
		s_oSolid.m_oBone.m_oTransformInv = TMatrix44::IDENTITY;
		s_oSolid.m_oSequence.m_pSeqBones = &s_oSolid.m_oTrack;
		s_oSolid.m_oSequence.m_fDuration = 1e6f;
		s_oSolid.m_oSequence.m_uiMode = 1;
		s_oSolid.m_oSequence.m_iBoundingSphere = -1;
		pSolidModel = new TModel();
		pSolidModel->RegisterResource("solid_multiplayer.txs");
		pSolidModel->SetName("solid_multiplayer.txs");
		pSolidModel->SetSkeleton(&s_oSolid.m_oHeader, pSkeleton, TFALSE);
	}

	// All four buildings have the same sphere and box, centred on (0, -5, 0), and differ in their
	// names and in the storage they own.
	void MakeBuilding(TINT a_iIndex)
	{
		Building& rBuilding = aBuildings[a_iIndex];
		vecNames.push_back("bench_building" + std::to_string(a_iIndex));
		rBuilding.m_oModel.RegisterResource(vecNames.back().c_str());
		rBuilding.m_oModel.GetLOD(0).m_oBoundingSphere = TSphere(TVector3(0, -5, 0), 6.0f);
		rBuilding.m_oInstance.SetModelInstance(rBuilding.m_oModel.CreateInstance());
		rBuilding.m_oTerrain.m_uiFlags = TT::InstanceType_Building | TT::InstanceFlags_LightMapped |
		                                 TT::InstanceFlags_ColourEffect | TT::InstanceFlags_Active;
		rBuilding.m_oTerrain.m_szModel = "bench.txs";
		for (TINT i = 0; i < NUM_MESHES; i++) {
			TWorldMaterialHAL* pMaterial = static_cast<TWorldMaterialHAL*>(pWorld->CreateMaterial("wall"));
			// Mesh 15 gets the window name, which gives each building 15 walls and one window.
			pMaterial->SetName(i == NUM_MESHES - 1 ? "window_a" : "wall");
			pMaterial->SetTextureNum(2);
			pMaterial->SetTexture(0, pTextures->GetWhiteTexture());
			pMaterial->SetTexture(1, pTextures->GetWhiteTexture());
			pMaterial->SetOrderTable(pWorld->GetOrderTable(4), TTRUE);
			pMaterial->Create(0);
			rBuilding.m_aEntries[i].material = pMaterial;
		}
		rBuilding.m_oTable.count = NUM_MESHES;
		rBuilding.m_oTable.entries = rBuilding.m_aEntries;
		const TFLOAT afBox[6] = {0, -5, 0, 4, 5, 2};
		std::memcpy(rBuilding.m_oTable.m_afBox, afBox, sizeof(afBox));
		rBuilding.m_oTerrain.materials = &rBuilding.m_oTable;
	}

	// Each building's address is its key, so the four targets stay distinct.
	void StartAll()
	{
		for (TINT i = 0; i < NUM_BUILDINGS; i++) {
			Building& rBuilding = aBuildings[i];
			AJellyShader::Target oTarget;
			oTarget.m_pKey = &rBuilding;
			oTarget.m_pModel = &rBuilding.m_oInstance;
			oTarget.m_pInstance = &rBuilding.m_oTerrain;
			oTarget.m_iTexScaleIndex = TINT16(i);
			oTarget.m_pfTexScale = rBuilding.m_afTexScale;
			oTarget.m_piPattern = &rBuilding.m_iPattern;
			pJelly->StartTransition(oTarget, 0xFF808080u, 0xFFFF0000u, AJellyShader::SOLID_MPDrip, i, 1.0f);
		}
	}

	static void FlushTables()
	{
		for (TOrderTable* pTable = TOrderTable::GetFirstTable(); pTable != TNULL; pTable = pTable->GetNextTable())
			pTable->Flush();
	}

	// Packets are queued first and drawn by the flush at the end, so a call covers both costs and
	// leaves no packets waiting for the next one. A mesh whose material returns no packet is
	// skipped, and fewer than 64 are then drawn.
	void DrawPlain()
	{
		for (Building& rBuilding : aBuildings) {
			for (TT::InstanceMaterialEntry& rEntry : rBuilding.m_aEntries) {
				TWorldMaterialHAL* pMaterial = static_cast<TWorldMaterialHAL*>(rEntry.material.Get());
				TRenderPacket* pPacket = pMaterial->AddRenderPacket(pQuad);
				if (pPacket == TNULL) continue;
				pPacket->SetModelViewMatrix(TMatrix44::IDENTITY);
				pPacket->SetAlpha(255);
				pPacket->SetAmbientColour(TVector3(1, 1, 1));
				pPacket->SetShaderValues(0, 0);
			}
		}
		FlushTables();
	}

	TRenderDX11* pRender;
	TRenderContextDX11* pContext3D;
	TTextureManager* pTextures;
	TWorldShaderHAL* pWorld;
	TModel* pSolidModel;
	AJellyShader* pJelly;
	QuadMesh* pQuad;
	// Members held by value are constructed before the constructor's body, and so before
	// TMemory::Initialise. Anything that needs the engine running is a pointer filled in by the
	// body.
	SplitScreen oNeighbours;
	ACamera oCamera;
	Building aBuildings[NUM_BUILDINGS];
	std::vector<std::string> vecNames;
	std::string strCache;
};

// Built on the first call and shared by both benchmarks, which call it ahead of their timed loops
// so that set-up is not measured. The scene is never deleted, so no engine object is torn down at
// exit.
JellyScene& Scene()
{
	static JellyScene* s_pScene = new JellyScene();
	return *s_pScene;
}

void BM_ColourChangeViewport(benchmark::State& a_rState)
{
	JellyScene& rScene = Scene();
	// The library may call this function several times while it settles the iteration count. Each
	// call starts the transitions again, and ResetAll at the end clears them for the next.
	rScene.StartAll();
	for (auto _ : a_rState) {
		// A frame of no time: the splat waits, so the solids run for the whole measure.
		rScene.pJelly->Update(0.0f);
		rScene.pJelly->Render(0.0f, &rScene.oCamera, 0);
		rScene.FlushTables();
		rScene.pJelly->ClearFrameFlags();
	}
	// Counted before ResetAll. A value of 4 shows that every building was still in transition when
	// the loop ended; a lower one means that part of the load had dropped out of the measure.
	a_rState.counters["slots"] = 0;
	for (TINT i = 0; i < AJellyShader::NUM_CONFIGS; i++)
		a_rState.counters["slots"] += rScene.pJelly->GetConfig(i).IsBusy() ? 1 : 0;
	rScene.pJelly->ResetAll();
}
BENCHMARK(BM_ColourChangeViewport);

// Draws with the buildings' own materials, so it needs the transitions ended and the lent
// materials returned, as the benchmark above leaves them.
void BM_PlainViewport(benchmark::State& a_rState)
{
	JellyScene& rScene = Scene();
	for (auto _ : a_rState) {
		rScene.DrawPlain();
	}
}
BENCHMARK(BM_PlainViewport);

} // namespace

// The library's own main is enough, because the engine starts inside Scene; a run that selects no
// benchmark never creates a device.
BENCHMARK_MAIN();
