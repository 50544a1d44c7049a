/*
 * Checks the skin shader's meshes and materials against a renderer and vertex pools faked on the
 * CPU. The shader creates the meshes; a mesh owns a vertex pool, filled between Lock and Unlock,
 * and one index pool per sub-mesh. DestroyResource passes these pools to the renderer as dying,
 * and TearDown flushes them. The tests therefore look at the pools directly to see what a mesh
 * call did.
 */
#include <gtest/gtest.h>

#include "engine/Render/TResource.h"
#include "engine/Shaders/TSkinShader.h"
#include "tests/engine/Render/SkinTestSupport.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;
using VarenTest::FakeVertexPool;

namespace {

class SkinShaderTest : public ::testing::Test
{
protected:
	void SetUp() override { ASSERT_TRUE(m_oRender.Create()); }
	// Frees the pools that destroyed meshes left behind, while renderer and shader both still
	// exist.
	void TearDown() override { m_oRender.FlushDyingResources(); }

	// The caller owns the mesh and ends it with DestroyResource.
	TSkinMesh* Mesh(TUINT16 a_uiVertices, TUINT32 a_uiSubMeshes)
	{
		TSkinMesh* pMesh = m_oShader.CreateMesh(nullptr);
		EXPECT_TRUE(pMesh->Create(0x3, a_uiVertices, a_uiSubMeshes));
		return pMesh;
	}

	// Declared before the shader so that it is destroyed after it.
	VarenTest::CpuRender m_oRender;
	VarenTest::FakeSkinShader m_oShader;
};

TEST_F(SkinShaderTest, IsTheSingletonWithItsPrefix)
{
	EXPECT_EQ(TSkinShader::GetSingleton(), &m_oShader);
	EXPECT_STREQ(m_oShader.GetShaderPrefix(), "ss_");
	// The class refuses to make a mesh on its own; the tests get theirs from the shader's
	// CreateMesh.
	EXPECT_EQ(TGetClass(TSkinMesh).CreateObject(), nullptr);
}

TEST_F(SkinShaderTest, LocksOnceAndUnlockKeepsTheCountFor0xFFFF)
{
	TSkinMesh* pMesh = Mesh(8, 1);
	FakeVertexPool* pPool = static_cast<FakeVertexPool*>(pMesh->GetVertexPool());
	ASSERT_NE(pPool, nullptr);
	EXPECT_EQ(pPool->GetCreateValueA(), 8);
	EXPECT_EQ(pMesh->GetSkinFlags(), 0x3u);

	TVertexPoolResourceInterface::LockBuffer oLock;
	ASSERT_TRUE(pMesh->Lock(&oLock));
	EXPECT_TRUE(pMesh->GetSkinFlags() & TSkinMesh::FLAG_LOCKED);
	{
		VarenTest::AssertCapture oCapture;
		EXPECT_FALSE(pMesh->Lock(&oLock));
		EXPECT_TRUE(oCapture.Saw("!( m_uiFlags & FLAG_LOCKED )"));
	}
	// Unlock stores the number of vertices written, while 0xFFFF leaves the stored 5 as it is.
	pMesh->Unlock(5);
	EXPECT_EQ(pPool->m_uiNumVertices, 5);
	ASSERT_TRUE(pMesh->Lock(&oLock));
	pMesh->Unlock(0xFFFF);
	EXPECT_EQ(pPool->m_uiNumVertices, 5);
	EXPECT_FALSE(pMesh->GetSkinFlags() & TSkinMesh::FLAG_LOCKED);
	{
		VarenTest::AssertCapture oCapture;
		// An unlock without a lock is reported and must not store its count of 1.
		pMesh->Unlock(1);
		EXPECT_TRUE(oCapture.Saw("m_uiFlags & FLAG_LOCKED"));
		EXPECT_EQ(pPool->m_uiNumVertices, 5);
	}

	// A refused pool lock leaves the mesh unlocked.
	pPool->m_bRefuseLock = true;
	EXPECT_FALSE(pMesh->Lock(&oLock));
	EXPECT_FALSE(pMesh->GetSkinFlags() & TSkinMesh::FLAG_LOCKED);

	// Destroying the mesh hands its pools to the renderer.
	ASSERT_TRUE(pMesh->CreateIndexPool(0, 6, TSkinMesh::INDEXPOOL_FLAGS));
	// Fetched now, since the mesh cannot be asked once it is destroyed. The pools can still be
	// read until the flush.
	TResource* pIndexPool = pMesh->GetSubMesh(0)->m_pIndexPool;
	pMesh->DestroyResource();
	EXPECT_TRUE(pPool->IsDying());
	EXPECT_TRUE(pIndexPool->IsDying());
}

TEST_F(SkinShaderTest, SubMeshCountsAreHeldIn16Bits)
{
	TSkinMesh* pMesh = Mesh(3, 65535);
	EXPECT_EQ(pMesh->GetNumSubMeshes(), 65535u);
	EXPECT_EQ(pMesh->GetSubMesh(65534)->m_pIndexPool, nullptr);
	{
		VarenTest::AssertCapture oCapture;
		// Out of range: reported, and the last sub-mesh comes back.
		EXPECT_EQ(pMesh->GetSubMesh(65535), pMesh->GetSubMesh(65534));
		EXPECT_TRUE(oCapture.Saw("a_uiSubMesh < m_uiNumSubMeshes"));
		// A second creation and a count beyond 16 bits are refused.
		EXPECT_FALSE(pMesh->Create(0, 3, 1));
		TSkinMesh* pTooMany = m_oShader.CreateMesh(nullptr);
		// 65536 would become 0 in 16 bits, so it is refused rather than cut down.
		EXPECT_FALSE(pTooMany->Create(0, 3, 65536));
		EXPECT_FALSE(pTooMany->IsCreated());
		EXPECT_TRUE(oCapture.Saw("TFALSE == IsCreated()"));
		EXPECT_TRUE(oCapture.Saw("a_uiNumSubMeshes <= TMath::TUINT16_MAX"));
		// A mesh whose creation was refused still has to be destroyed.
		pTooMany->DestroyResource();
	}
	pMesh->DestroyResource();
}

TEST_F(SkinShaderTest, MaterialFlagFollowsItsTexture)
{
	TSkinMaterial* pMaterial = new VarenTest::FakeSkinMaterial();
	// A made-up address that is only compared here, not read.
	TTexture* pTexture = reinterpret_cast<TTexture*>(0x1000);
	// Stage 3 gives the same result as stage 0: the material holds one skin texture.
	for (int iStage : {0, 3})
	{
		pMaterial->SetTexture(pTexture, iStage);
		EXPECT_EQ(pMaterial->GetSkinTexture(), pTexture);
		EXPECT_TRUE(pMaterial->GetFlags() & TSkinMaterial::FLAGS_HAS_TEXTURE);
		pMaterial->SetTexture(nullptr, iStage);
		EXPECT_FALSE(pMaterial->GetFlags() & TSkinMaterial::FLAGS_HAS_TEXTURE);
	}
	// The loop left the texture cleared, so the flag seen afterwards comes from Create.
	EXPECT_TRUE(pMaterial->Create(pTexture));
	EXPECT_TRUE(pMaterial->IsCreated());
	EXPECT_TRUE(pMaterial->GetFlags() & TSkinMaterial::FLAGS_HAS_TEXTURE);
	pMaterial->DestroyMaterial();
}

} // namespace
