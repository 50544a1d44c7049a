#pragma once
// A CPU-side skin shader family for tests: pools that keep their bytes in memory, meshes that
// record each draw (mesh, skeleton instance and model-view matrix of the current context), and
// a fixture drawing through them.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Math/TMatrix44.h"
#include "engine/Platform/DX11/TModel_DX11.h"
#include "engine/Render/TCameraObject.h"
#include "engine/Render/TRender.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Shaders/TSkinShader.h"
#include "tools/formats/ModelWriter.h"

namespace VarenTest {

class FakeVertexPool : public Varen::TVertexPoolResourceInterface
{
	TDECLARE_CLASS(FakeVertexPool, Varen::TVertexPoolResourceInterface)

public:
	TBOOL Lock(LockBuffer* a_pLockBuffer) override;
	void Unlock(TUINT16 a_uiNewNumVertices) override;

	std::vector<uint8_t> m_vecBytes;
	TUINT16 m_uiNumVertices = 0;
	bool m_bRefuseLock = false;
};

class FakeIndexPool : public Varen::TSkinMesh::IndexPool
{
	TDECLARE_CLASS(FakeIndexPool, Varen::TSkinMesh::IndexPool)

public:
	TBOOL Lock(LockBuffer* a_pLockBuffer) override;
	void Unlock(TUINT16 a_uiNewNumIndices) override;
	TUINT16 GetMaxIndices() const override { return TUINT16(m_vecIndices.size()); }

	std::vector<uint16_t> m_vecIndices;
	TUINT16 m_uiNumIndices = 0;
	TUINT32 m_uiFlags = 0;
};

struct DrawRecord
{
	Varen::TMesh* m_pMesh;
	Varen::TSkeletonInstance* m_pSkeleton;
	Varen::TMatrix44 m_oModelView;
};

class FakeSkinMesh : public Varen::TSkinMesh
{
	TDECLARE_CLASS(FakeSkinMesh, Varen::TSkinMesh)

public:
	TBOOL Render() override;

	static std::vector<DrawRecord> s_vecDraws;

protected:
	Varen::TVertexPoolResourceInterface* NewVertexPool(TUINT16 a_uiMaxVertices, TUINT32 a_uiFlags) override;
	IndexPool* NewIndexPool(TUINT16 a_uiMaxIndices, TUINT32 a_uiFlags) override;
};

class FakeSkinMaterial : public Varen::TSkinMaterial
{
	TDECLARE_CLASS(FakeSkinMaterial, Varen::TSkinMaterial)
};

class FakeSkinShader : public Varen::TSkinShader
{
public:
	void StartFlush() override {}
	void EndFlush() override {}
	void Render(Varen::TRenderPacket*) override {}
	Varen::TSkinMaterial* CreateMaterial(const TCHAR* a_szName) override;
	Varen::TSkinMesh* CreateMesh(const TCHAR* a_szName) override;
};

// A renderer without a device: its render context is the Direct3D 11 kind, which needs none.
class CpuRender final : public Varen::TRender
{
public:
	TBOOL CreateDisplay(const DisplayParams& a_rParams) override { return TRender::CreateDisplay(a_rParams); }
	TINT Reserved() override { return 0; }
	DisplayParams* GetCurrentDisplayParams() override { return &m_oParams; }
	Varen::TRenderContext* CreateRenderContext() override;

	DisplayParams m_oParams = {1280, 720, 32, DEPTHSTENCILFORMAT_D24_S8, TTRUE, TFALSE, 1};
};

// A renderer without a device, the skin shader, and a camera at the origin looking along +z
// (near 1, far 1000) in the current render context; the draw log starts empty.
class SkinRenderTest : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	// A model of a_iLODs levels without data, LOD 0's sphere of radius 1 at the origin, with one
	// mesh in every level when asked.
	Varen::TModel_DX11* MakeModel(const char* a_szName, int a_iLODs, bool a_bMeshes);

	CpuRender m_oRender;
	Varen::TRenderContext* m_pContext = nullptr;
	Varen::TCameraObject m_oCamera;
	FakeSkinShader m_oShader;
};

// The model container writer of tools/formats, under the names these tests use.
using ModelBuilder = VarenFormats::ModelWriter;
using MeshDesc = VarenFormats::ModelWriter::MeshDesc;
using LODDesc = VarenFormats::ModelWriter::LODDesc;

} // namespace VarenTest
