#pragma once
// Visibility data for the terrain's models in tests: a one-cell world whose single render
// object reaches everything in view, handed to a model of world meshes as the world loader
// hands it its record, and a world mesh that records what the context holds when it is drawn.

#include <functional>
#include <new>
#include <vector>

#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Platform/DX11/TModelLoaderWorld_DX11.h"
#include "engine/Platform/DX11/TWorldMeshDX11.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TRender.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Render/TWorldMeshRecord.h"
#include "engine/Render/TWorldVIS.h"
#include "tests/engine/Render/TWorldVISTestSupport.h"

namespace TerrainTest {

struct VisDraw
{
	Varen::TVector4 m_vAmbient;
	Varen::TMatrix44 m_oModelView;
};

// A world mesh that records its draws instead of queueing packets; it may run a_fnOnDraw too.
class RecordingWorldMesh : public Varen::TWorldMeshHAL
{
public:
	TBOOL Render() override
	{
		Varen::TRenderContext* pContext = Varen::TRender::GetSingleton()->GetCurrentRenderContext();
		m_vecDraws.push_back({pContext->GetAmbientColour(), pContext->GetModelViewMatrix()});
		if (m_fnOnDraw) m_fnOnDraw();
		return TTRUE;
	}

	std::vector<VisDraw> m_vecDraws;
	std::function<void()> m_fnOnDraw;
};

// Records live in the arena, below 4 GiB; the mesh is destroyed with this object.
class ModelWorld
{
public:
	ModelWorld()
	{
		m_pMesh = new (m_oArena.Alloc(sizeof(RecordingWorldMesh), 16)) RecordingWorldMesh;
		auto* pMeshRecord = m_oArena.New<Varen::TWorldMeshRecord>();
		pMeshRecord->m_pMesh = m_pMesh;
		const Varen::TSphere oEverywhere(Varen::TVector3(0, 0, 0), 1e6f);
		Varen::TWorldVISData::RenderObject* pObject = m_oArena.Object(oEverywhere);
		pObject->m_pMeshRecord = pMeshRecord;
		Varen::TWorldVISData::Cell* pCell = m_oArena.Cell({pObject});
		pCell->m_pTreeRoot = m_oArena.Leaf(oEverywhere, {0});
		m_pWorld = m_oArena.World(&pCell, 1);
		auto* ppWorlds = m_oArena.New<Varen::TPtr32<Varen::TWorldVISData::World>>();
		*ppWorlds = m_pWorld;
		auto* pList = m_oArena.New<Varen::TWorldVISData::WorldList>();
		pList->m_iNumWorlds = 1;
		pList->m_ppWorlds = ppWorlds;
		m_pRecord = m_oArena.New<Varen::TWorldModelRecord>();
		m_pRecord->m_pWorldList = pList;
	}
	~ModelWorld() { m_pMesh->~RecordingWorldMesh(); }

	ModelWorld(const ModelWorld&) = delete;
	ModelWorld& operator=(const ModelWorld&) = delete;

	void GiveTo(Varen::TModel* a_pModel) const { a_pModel->SetAssetRecord(m_pRecord); }
	Varen::TWorldVISData::World* GetWorld() const { return m_pWorld; }
	RecordingWorldMesh& Mesh() const { return *m_pMesh; }

private:
	VarenTest::WorldArena m_oArena;
	RecordingWorldMesh* m_pMesh;
	Varen::TWorldVISData::World* m_pWorld;
	Varen::TWorldModelRecord* m_pRecord;
};

} // namespace TerrainTest
