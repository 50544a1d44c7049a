#pragma once
// Base of the vertex factories: the render resources that make vertex pools. A factory
// counts the pools it has made that are not destroyed yet.

#include "engine/Core/TTypes.h"
#include "engine/Render/TResource.h"

namespace Varen {

class TVertexFactoryResourceInterface : public TResource
{
	TDECLARE_CLASS(TVertexFactoryResourceInterface, TResource)

public:
	TVertexFactoryResourceInterface() : m_iNumCreatedVertexPools(0) {}

	TINT32 GetNumCreatedVertexPools() const { return m_iNumCreatedVertexPools; }
	void CountVertexPool() { m_iNumCreatedVertexPools++; }
	void UncountVertexPool() { m_iNumCreatedVertexPools--; }

private:
	TINT32 m_iNumCreatedVertexPools;
};

} // namespace Varen
