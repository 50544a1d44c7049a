#pragma once
// The Direct3D 11 sprite classes: the materials "LineMat" and "FillMat" and the block of 256
// sprite meshes made when the shader is created. The platform side gives the meshes no vertex
// or index storage and draws nothing, so no GPU memory is spent on them.

#include "engine/Core/TTypes.h"
#include "game/Shaders/ASpriteShader/ASpriteShader.h"

class ASpriteMaterialHAL : public ASpriteMaterial
{
	TDECLARE_CLASS(ASpriteMaterialHAL, ASpriteMaterial)

public:
	void PreRender() override {}
	void PostRender() override {}
};

class ASpriteMeshHAL : public ASpriteMesh
{
	TDECLARE_CLASS(ASpriteMeshHAL, ASpriteMesh)

public:
	using ASpriteMesh::Create;
	TBOOL Create(TINT32 a_iFlags, TUINT16 a_uiMaxVertices, TUINT16 a_uiMaxIndices);
	TBOOL Render() override { return TTRUE; }

	TINT32 GetCreateFlags() const { return m_iCreateFlags; }

private:
	TINT32 m_iCreateFlags = 0;
	TUINT16 m_uiMaxVertices = 0;
	TUINT16 m_uiMaxIndices = 0;
};

class ASpriteShaderHAL : public ASpriteShader
{
	TDECLARE_CLASS(ASpriteShaderHAL, ASpriteShader)

public:
	static constexpr TINT NUM_INITIAL_MESHES = 256;

	ASpriteShaderHAL() : m_pInitialMeshAllocation(TNULL) {}
	~ASpriteShaderHAL() override;

	void OnDestroy() override;
	void StartFlush() override {}
	void EndFlush() override {}
	TBOOL Create() override;
	void Render(Varen::TRenderPacket*) override {}

	// The name is not kept.
	ASpriteMaterial* CreateMaterial(const TCHAR* a_szName);
	// One block of a_iCount meshes; a_riStride is the distance between two of them.
	ASpriteMeshHAL* CreateMeshes(TINT a_iCount, TINT& a_riStride);
	ASpriteMeshHAL* CreateMesh();

protected:
	ASpriteMaterial* NewMaterial(const TCHAR* a_szName) override { return CreateMaterial(a_szName); }
	ASpriteMesh* NewMesh() override;

private:
	void Adopt(ASpriteMesh* a_pMesh);

	ASpriteMeshHAL* m_pInitialMeshAllocation;
};
