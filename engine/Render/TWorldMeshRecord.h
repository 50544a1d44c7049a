#pragma once
// One world mesh as the world asset stores it, used in place: counts, material name, vertices
// and 16-bit indices. The loader writes the mesh it creates into the first field; the world
// shader keeps per-frame flags in the last.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"

namespace Varen {

class TWorldMesh;

struct TWorldMeshRecord
{
	// Bytes per vertex of the world programs' input layout.
	static constexpr TUINT32 VERTEX_SIZE = 52;

	enum : TUINT32
	{
		// Queued this frame for the instance material of the opaque ordering table.
		FLAGS_QUEUED_OPAQUE = 0x2,
		// Queued this frame for another instance material.
		FLAGS_QUEUED_OTHER = 0x4,
	};

	TPtr32<TWorldMesh> m_pMesh;
	TUINT32 m_uiIndexCount;
	TUINT32 m_uiVertexCount;
	TUINT32 m_uiUnused;
	TPtr32<const TCHAR> m_szMaterialName;
	TPtr32<const TUINT8> m_pVertices;
	TPtr32<const TUINT16> m_pIndices;
	TUINT32 m_uiFlags;
};

static_assert(sizeof(TWorldMeshRecord) == 0x20);
static_assert(offsetof(TWorldMeshRecord, m_uiIndexCount) == 0x04);
static_assert(offsetof(TWorldMeshRecord, m_uiVertexCount) == 0x08);
static_assert(offsetof(TWorldMeshRecord, m_szMaterialName) == 0x10);
static_assert(offsetof(TWorldMeshRecord, m_pVertices) == 0x14);
static_assert(offsetof(TWorldMeshRecord, m_pIndices) == 0x18);
static_assert(offsetof(TWorldMeshRecord, m_uiFlags) == 0x1C);

} // namespace Varen
