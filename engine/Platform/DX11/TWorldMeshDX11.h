#pragma once
// The Direct3D 11 world mesh: immutable index and vertex buffers made from a world-mesh
// record, and the queue of per-instance draws of the instanced path. Render queues packets in
// order tables: normally one in the material's table (plus the water and heat passes); on the
// instanced path one per order table, which draws every queued instance of the mesh.

#include "engine/Core/TTypes.h"
#include "engine/Render/TWorldMeshRecord.h"
#include "engine/Shaders/TWorldShader.h"
#include "platform/d3d11/D3D11.h"

namespace Varen {

class TRenderContext;
class TRenderPacket;
class TWorldMaterialHAL;
class TWorldShaderHAL;
struct TWorldMeshInstanceData;

// What the game queues per instance: the instance's material and, optionally, geometry in
// memory (m_pVertices: m_uiCount 52-byte vertices; else m_pIndices: m_uiCount indices over the
// mesh's vertex buffer); without either the mesh's own buffers are drawn.
struct TWorldMeshRenderItem
{
	TWorldMaterialHAL* m_pMaterial;
	const void* m_pVertices;
	const TUINT16* m_pIndices;
	TUINT16 m_uiCount;
};

class TWorldMeshHAL : public TWorldMesh
{
	TDECLARE_CLASS(TWorldMeshHAL, TWorldMesh)

public:
	TWorldMeshHAL();

	// Makes both buffers from the record; false (nothing made) when a count is 0, a pointer
	// is null or the renderer fails.
	TBOOL Create(TWorldMeshRecord* a_pRecord);
	using TWorldMesh::Create;
	// Releases both buffers, then the material.
	void OnDestroy() override;

	// Queues one instance drawn by the next instanced packet; dropped (reported by the
	// shader) when the frame's records are used up.
	void AddInstance(TWorldMeshRenderItem* a_pRenderItem, TUINT32 a_uiFlags);

	TBOOL Render() override { return Render(0, 0); }
	TBOOL Render(TUINT32 a_uiCallback, TUINT32 a_uiCallbackData) override
	{
		return Render(a_uiCallback, a_uiCallbackData, -1);
	}
	// An order-table index of -1 asks for the normal path.
	TBOOL Render(TUINT32 a_uiCallback, TUINT32 a_uiCallbackData, TINT a_iOrderTableIndex);
	void DrawPacket(TRenderPacket* a_pPacket) override;

	TBOOL HasInstances() const { return m_prev != TNULL || m_current != TNULL; }
	TWorldMeshRecord* GetRecord() const { return m_pRecord; }
	D3D11::ID3D11Buffer* GetIndexBuffer() const { return m_pIndexBuffer; }
	D3D11::ID3D11Buffer* GetVertexBuffer() const { return m_pVertexBuffer; }

private:
	TWorldShaderHAL* GetWorldShader() const;
	TBOOL RenderInstanced(TUINT32 a_uiCallback, TUINT32 a_uiCallbackData, TINT a_iOrderTableIndex,
	                      TRenderContext* a_pContext);
	// A packet for this mesh in the material's table with the context's values; null when
	// the material is missing or the pool is full.
	TRenderPacket* QueuePacket(TMaterial* a_pMaterial, TRenderContext* a_pContext, TUINT32 a_uiCallback,
	                           TUINT32 a_uiCallbackData, TBOOL a_bWhite);
	void QueueEffectPasses(TUINT32 a_uiCallback, TUINT32 a_uiCallbackData, TRenderContext* a_pContext);
	void DrawInstances(TRenderPacket* a_pPacket);
	void DrawInstance(TRenderPacket* a_pPacket, TWorldMeshInstanceData* a_pInstance, TBOOL a_bFirst);

	TWorldMeshRecord* m_pRecord;
	// Walk start and end of the instance list, and where a stopped walk goes on.
	TWorldMeshInstanceData* m_prev;
	TWorldMeshInstanceData* m_next;
	TWorldMeshInstanceData* m_current;
	D3D11::ID3D11Buffer* m_pIndexBuffer;
	D3D11::ID3D11Buffer* m_pVertexBuffer;
};

} // namespace Varen
