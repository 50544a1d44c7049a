/*
 * Checks how meshes, materials and the shader's material list share ownership. Setting a material
 * on a mesh with the managed flag counts a reference and enters the material in the list at its
 * first one; releasing the last one removes and deletes it. Without the flag just the count moves,
 * and the test must delete the material itself. The list lives and dies with the shader, so a
 * shader must exist before the list is used.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Shaders/TWorldShader.h"
#include "tests/support/AssertCapture.h"

namespace {

using Varen::TWorldMaterial;
using Varen::TWorldMaterialList;
using Varen::TWorldMesh;

// Counts deletions so tests see which materials the list destroyed.
class CountedMaterial : public TWorldMaterial
{
public:
	explicit CountedMaterial(int* a_piDeleted) : m_piDeleted(a_piDeleted) {}
	~CountedMaterial() override { ++*m_piDeleted; }

private:
	int* m_piDeleted;
};

// Fills in the rendering hooks with nothing, so the reference counting can run without a device.
// The factories hand back plain heap objects that the caller must free.
class TestWorldShader : public Varen::TWorldShader
{
public:
	void StartFlush() override {}
	void EndFlush() override {}
	void Render(Varen::TRenderPacket*) override {}
	TWorldMaterial* CreateMaterial(const TCHAR*) override { return new TWorldMaterial(); }
	TWorldMesh* CreateMesh(const TCHAR*) override { return new TWorldMesh(); }
};

class WorldShader : public ::testing::Test
{
protected:
	// Runs before the fixture's members are destroyed, so the meshes go while the shader and its
	// list still exist. Materials aren't freed here: each test has to see them deleted through the
	// list or delete them itself.
	void TearDown() override
	{
		for (TWorldMesh* pMesh : m_vecMeshes)
			delete pMesh;
	}

	// The new material has no reference and isn't in the list yet.
	CountedMaterial* Material(const char* a_szName)
	{
		CountedMaterial* pMaterial = new CountedMaterial(&m_iDeleted);
		pMaterial->SetName(a_szName);
		pMaterial->Create(0);
		return pMaterial;
	}

	TWorldMesh* Mesh()
	{
		m_vecMeshes.push_back(m_oShader.CreateMesh(nullptr));
		return m_vecMeshes.back();
	}

	static TWorldMaterialList* List() { return TWorldMaterialList::GetSingleton(); }

	TestWorldShader m_oShader;
	int m_iDeleted = 0;
	std::vector<TWorldMesh*> m_vecMeshes;
};

TEST_F(WorldShader, SharedMaterialLivesUntilItsLastMeshIsDestroyed)
{
	EXPECT_EQ(Varen::TWorldShader::GetSingleton(), &m_oShader);
	CountedMaterial* pMaterial = Material("rock");
	TWorldMesh* pFirst = Mesh();
	TWorldMesh* pSecond = Mesh();
	pFirst->SetMaterial(pMaterial, TTRUE);
	pSecond->SetMaterial(pMaterial, TTRUE);
	EXPECT_EQ(pMaterial->GetRefCount(), 2);
	EXPECT_EQ(List()->GetHead(), pMaterial);
	EXPECT_EQ(pMaterial->GetNextMaterial(), nullptr) << "added once, at its first reference";

	// The count goes from 2 to 1, so the material must stay both alive and findable.
	pFirst->OnDestroy();
	EXPECT_EQ(pMaterial->GetRefCount(), 1);
	EXPECT_EQ(m_iDeleted, 0);
	EXPECT_EQ(List()->FindMaterial("rock"), pMaterial);

	pSecond->OnDestroy();
	EXPECT_EQ(m_iDeleted, 1);
	EXPECT_EQ(List()->GetHead(), nullptr);
	EXPECT_EQ(pSecond->GetMaterial(), nullptr);
	EXPECT_FALSE(pSecond->IsCreated());
	// A second destroy has no reference left to release.
	pSecond->OnDestroy();
	EXPECT_EQ(m_iDeleted, 1);
}

TEST_F(WorldShader, ReplacingAMaterialReleasesTheOldOne)
{
	CountedMaterial* pOld = Material("old");
	CountedMaterial* pNew = Material("new");
	TWorldMesh* pMesh = Mesh();
	pMesh->SetMaterial(pOld, TTRUE);
	pMesh->SetMaterial(pNew, TTRUE);
	// The old material had this mesh as its sole user, so replacing it takes the count from 1 to 0
	// and deletes it at once.
	EXPECT_EQ(m_iDeleted, 1);
	EXPECT_EQ(List()->FindMaterial("old"), nullptr);
	EXPECT_EQ(pNew->GetRefCount(), 1);
	// The same material again changes nothing.
	pMesh->SetMaterial(pNew, TTRUE);
	EXPECT_EQ(pNew->GetRefCount(), 1);
	EXPECT_EQ(m_iDeleted, 1);
	pMesh->OnDestroy();
	EXPECT_EQ(m_iDeleted, 2);
}

TEST_F(WorldShader, UnmanagedMaterialsChangeCountsButNotTheList)
{
	CountedMaterial* pFirst = Material("first");
	CountedMaterial* pSecond = Material("second");
	TWorldMesh* pMesh = Mesh();
	pMesh->SetMaterial(pFirst, TFALSE);
	EXPECT_EQ(pFirst->GetRefCount(), 1);
	EXPECT_EQ(List()->GetHead(), nullptr);
	pMesh->SetMaterial(pSecond, TFALSE);
	EXPECT_EQ(pFirst->GetRefCount(), 0);
	EXPECT_EQ(pSecond->GetRefCount(), 1);
	EXPECT_EQ(m_iDeleted, 0);
	EXPECT_EQ(List()->GetHead(), nullptr);
	delete pFirst;
	// Detaches the mesh before the delete, so it holds no pointer to freed memory when TearDown
	// destroys it.
	pMesh->SetMaterial(nullptr, TFALSE);
	delete pSecond;
}

TEST_F(WorldShader, FindMaterialIgnoresCaseAndRemoveRefusesStrangers)
{
	CountedMaterial* pWater = Material("water");
	CountedMaterial* pLava = Material("Lava");
	List()->AddMaterial(pWater);
	// New entries go to the front: Lava becomes the head and water the tail, which the removals
	// below depend on.
	List()->AddMaterial(pLava);
	EXPECT_EQ(List()->FindMaterial("WATER"), pWater);
	EXPECT_EQ(List()->FindMaterial("lava"), pLava);
	// A prefix isn't a match; the whole name must agree apart from case.
	EXPECT_EQ(List()->FindMaterial("wat"), nullptr);

	CountedMaterial* pStranger = Material("stranger");
	{
		VarenTest::AssertCapture oCapture;
		List()->RemoveMaterial(pStranger);
		EXPECT_TRUE(oCapture.Saw("didnt find material to remove!"));
	}
	EXPECT_EQ(m_iDeleted, 0);
	EXPECT_TRUE(pStranger->IsCreated());

	// Removing the tail keeps the head; removing the head destroys it too.
	List()->RemoveMaterial(pWater);
	EXPECT_EQ(List()->GetHead(), pLava);
	EXPECT_EQ(pLava->GetNextMaterial(), nullptr);
	List()->RemoveMaterial(pLava);
	EXPECT_EQ(List()->GetHead(), nullptr);
	EXPECT_EQ(m_iDeleted, 2);
	// The refused removal left this one with the test, so it must be freed here.
	delete pStranger;
}

TEST_F(WorldShader, BlendModeSetsTheBlendedFlagAndDestroyedCounts)
{
	for (int eMode : {0, 1, 8, 26})
	{
		TWorldMaterial oMaterial;
		// Starts the flag at the opposite of the expected result: set for mode 0, clear for 1, 8
		// and 26. SetBlendMode therefore has to change it every time.
		oMaterial.SetFlags(TWorldMaterial::FLAGS_BLENDED, eMode == 0);
		oMaterial.SetBlendMode(eMode);
		EXPECT_EQ((oMaterial.GetFlags() & TWorldMaterial::FLAGS_BLENDED) != 0, eMode != 0) << eMode;
		EXPECT_EQ(oMaterial.GetBlendMode(), eMode);
	}
	TWorldMaterial oMaterial;
	oMaterial.IncRefCount();
	oMaterial.DecRefCount();
	VarenTest::AssertCapture oCapture;
	// The count is back at 0, so this takes it to -1 and trips the assert.
	oMaterial.DecRefCount();
	EXPECT_TRUE(oCapture.Saw("m_iRefCount >= 0"));
}

// Uses no fixture, because the fixture's own shader would make both singletons exist before the
// first check.
TEST(WorldShaderLife, ShaderOwnsTheListButNotItsMaterials)
{
	EXPECT_EQ(TWorldMaterialList::GetSingleton(), nullptr);
	int iDeleted = 0;
	CountedMaterial* pMaterial = new CountedMaterial(&iDeleted);
	{
		TestWorldShader oShader;
		ASSERT_NE(TWorldMaterialList::GetSingleton(), nullptr);
		TWorldMaterialList::GetSingleton()->AddMaterial(pMaterial);
		EXPECT_STREQ(oShader.GetShaderPrefix(), "wo_");
		oShader.SetMaterialDestroyedCallback(nullptr);
		EXPECT_EQ(oShader.GetMaterialCreatedCallback(), nullptr);
	}
	EXPECT_EQ(TWorldMaterialList::GetSingleton(), nullptr);
	EXPECT_EQ(Varen::TWorldShader::GetSingleton(), nullptr);
	EXPECT_EQ(iDeleted, 0);
	// The list went with the shader but left its entry alive, so the test still owns it.
	delete pMaterial;
	EXPECT_EQ(iDeleted, 1);
}

} // namespace
