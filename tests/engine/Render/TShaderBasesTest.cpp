/*
 * Checks how shaders join and leave a global list, how a material guards its name, flags, texture
 * slots and shader, and how a mesh is torn down. Shaders enter the list when constructed and leave
 * it when destroyed, so the scopes and deletes in a test decide what is linked. FlushedNames then
 * flushes the whole list and returns the names recorded on the way. Wrong calls are made under an
 * AssertCapture, so a test can check both the report and the state left behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Render/TMaterial.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TShader.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

// Shared by all NamedShader objects; FlushedNames empties it before each flush, so a result covers
// one pass over the list.
std::vector<std::string> s_vecCalls;

class NamedShader : public TShader
{
public:
	explicit NamedShader(const char* a_szName) : m_szName(a_szName) {}
	void StartFlush() override {}
	void EndFlush() override {}
	const TCHAR* GetShaderPrefix() override { return "t_"; }
	void Render(TRenderPacket*) override {}
	void Flush() override { s_vecCalls.push_back(m_szName); }

	const char* m_szName;
};

class PlainMaterial : public TMaterial
{
};

class CountingMesh : public TMesh
{
public:
	// The vector must outlive the mesh, because the destructor still writes to it.
	explicit CountingMesh(std::vector<std::string>* a_pCalls) : m_pCalls(a_pCalls) {}
	~CountingMesh() override { m_pCalls->push_back("delete"); }
	void Invalidate() override
	{
		m_pCalls->push_back("invalidate");
		TMesh::Invalidate();
	}
	void OnDestroy() override
	{
		m_pCalls->push_back("destroy");
		TMesh::OnDestroy();
	}

	std::vector<std::string>* m_pCalls;
};

// Names of the shaders whose Flush runs, in list order; other suites' shaders don't record.
std::vector<std::string> FlushedNames()
{
	s_vecCalls.clear();
	TShader::FlushAllShaders();
	return s_vecCalls;
}

} // namespace

TEST(ShaderList, KeepsConstructionOrderAndRelinksOnRemoval)
{
	// Shaders of other suites may already be linked, so the old root is saved and compared instead
	// of expecting null.
	TShader* pOldRoot = TShaderList::GetRoot();
	{
		NamedShader oA("a");
		{
			NamedShader oB("b");
			NamedShader oC("c");
			EXPECT_EQ(FlushedNames(), (std::vector<std::string>{"a", "b", "c"}));
			{
				// A shader in the middle leaves, its neighbours join up.
				NamedShader* pD = new NamedShader("d");
				NamedShader oE("e");
				// d lives on the heap because a scoped object could not go before e, which was
				// built later.
				delete pD;
				EXPECT_EQ(FlushedNames(), (std::vector<std::string>{"a", "b", "c", "e"}));
			}
		}
		EXPECT_EQ(FlushedNames(), (std::vector<std::string>{"a"}));
	}
	EXPECT_EQ(TShaderList::GetRoot(), pOldRoot);
	EXPECT_TRUE(FlushedNames().empty());
}

TEST(ShaderList, OnlyShaderLeavesAnEmptyListAndFlagsFollowTheLifecycle)
{
	// The null root expected at the end needs a list with nothing else in it.
	if (TShaderList::GetRoot() != nullptr)
		GTEST_SKIP() << "another shader is alive";
	{
		NamedShader oOnly("only");
		EXPECT_EQ(TShaderList::GetRoot(), &oOnly);
		EXPECT_TRUE(oOnly.Create());
		EXPECT_TRUE(oOnly.Validate());
		EXPECT_EQ(oOnly.GetFlags(), TShader::FLAGS_CREATED | TShader::FLAGS_VALIDATED);
		oOnly.Invalidate();
		oOnly.OnDestroy();
		EXPECT_EQ(oOnly.GetFlags(), 0u);
	}
	EXPECT_EQ(TShaderList::GetRoot(), nullptr);
}

TEST(ShaderList, RemovingAShaderNotInTheListReportsAndKeepsTheList)
{
	NamedShader oA("a");
	NamedShader* pB = new NamedShader("b");
	TShaderList::Remove(pB);
	VarenTest::AssertCapture oCapture;
	TShaderList::Remove(pB);
	EXPECT_EQ(oCapture.Count(), 1u);
	EXPECT_EQ(FlushedNames(), (std::vector<std::string>{"a"}));
	// Linked again so that the removal done by the destructor finds the shader in the list.
	TShaderList::Append(pB);
	delete pB;
}

TEST(Material, NameKeepsAtMostThirtyOneCharacters)
{
	PlainMaterial oMaterial;
	const std::string strLong(40, 'x');
	oMaterial.SetName(strLong.c_str());
	EXPECT_EQ(std::string(oMaterial.GetName()), strLong.substr(0, TMaterial::NAMESIZE - 1));
	oMaterial.SetName("short");
	EXPECT_STREQ(oMaterial.GetName(), "short");
	oMaterial.SetName(nullptr);
	EXPECT_STREQ(oMaterial.GetName(), "");
}

TEST(Material, SettingAnyLowBitReplacesTheWholeField)
{
	struct Case
	{
		TUINT32 m_uiStart;
		TUINT32 m_uiBits;
		bool m_bSet;
		TUINT32 m_uiExpected;
	};
	// Setting a bit of the low field replaces that field: 0x13 with 0x4 set gives 0x14, not 0x17.
	// 0x100 has no bit in the field, so there the 3 stays. Clearing works bit by bit: 0x17 without
	// 0x1 is 0x16.
	const Case aCases[] = {
		{0x13, 0x4, true, 0x14},
		{0x14, 0x10, false, 0x4},
		{0x13, 0x100, true, 0x113},
		{0x17, 0x1, false, 0x16},
		{0x80000001, 0x08000002, true, 0x88000002},
	};
	for (const Case& rCase : aCases)
	{
		PlainMaterial oMaterial;
		// Starts from zero; the start value then goes in as two calls, the bits outside the field
		// and the field itself.
		oMaterial.SetFlags(0xFFFFFFFF, false);
		oMaterial.SetFlags(rCase.m_uiStart & ~TMaterial::FLAGS_FIELD_MASK, true);
		oMaterial.SetFlags(rCase.m_uiStart & TMaterial::FLAGS_FIELD_MASK, true);
		ASSERT_EQ(oMaterial.GetFlags(), rCase.m_uiStart);
		oMaterial.SetFlags(rCase.m_uiBits, rCase.m_bSet);
		EXPECT_EQ(oMaterial.GetFlags(), rCase.m_uiExpected) << std::hex << rCase.m_uiStart << " " << rCase.m_uiBits;
	}
}

TEST(Material, StagesOutsideTheSlotsAreReportedAndNotWritten)
{
	PlainMaterial oMaterial;
	// Just a non-null address to compare; the test does not read through it.
	TTexture* pTexture = reinterpret_cast<TTexture*>(&oMaterial);
	oMaterial.SetTexture(TMaterial::MAXTEXTURES - 1, pTexture);
	EXPECT_EQ(oMaterial.GetTexture(TMaterial::MAXTEXTURES - 1), pTexture);

	VarenTest::AssertCapture oCapture;
	// One past the last slot and one below the first.
	for (TINT iStage : {TMaterial::MAXTEXTURES, -1})
	{
		oMaterial.SetTexture(iStage, pTexture);
		EXPECT_EQ(oMaterial.GetTexture(iStage), nullptr);
	}
	oMaterial.SetTextureNum(TMaterial::MAXTEXTURES + 3);
	EXPECT_EQ(oMaterial.GetTextureNum(), TMaterial::MAXTEXTURES);
	EXPECT_TRUE(oCapture.Saw("a_iStage < MAXTEXTURES"));
	EXPECT_TRUE(oCapture.Saw("a_iNumTextures <= MAXTEXTURES"));
}

TEST(Material, LifecycleAndSetOnceShader)
{
	NamedShader oShader("s");
	PlainMaterial* pMaterial = new PlainMaterial;
	pMaterial->SetShader(&oShader);
	EXPECT_TRUE(pMaterial->Create());
	EXPECT_TRUE(pMaterial->IsCreated());
	int iUserData = 0;
	pMaterial->SetUserData(&iUserData);

	VarenTest::AssertCapture oCapture;
	// Null is refused too once a shader is set.
	pMaterial->SetShader(nullptr);
	EXPECT_EQ(pMaterial->GetShader(), &oShader);
	EXPECT_TRUE(oCapture.Saw("TNULL == m_pShader"));
	pMaterial->Create();
	EXPECT_TRUE(oCapture.Saw("TFALSE == IsCreated()"));

	pMaterial->OnDestroy();
	EXPECT_FALSE(pMaterial->IsCreated());
	EXPECT_EQ(pMaterial->GetUserData(), nullptr);
	pMaterial->Create();
	pMaterial->DestroyMaterial();
}

TEST(Mesh, DestroyResourceInvalidatesDestroysThenDeletes)
{
	std::vector<std::string> vecCalls;
	CountingMesh* pMesh = new CountingMesh(&vecCalls);
	EXPECT_TRUE(pMesh->Create());
	EXPECT_TRUE(pMesh->Validate());
	EXPECT_TRUE(pMesh->IsCreated() && pMesh->IsValidated());
	// The mesh deletes itself here, so the order is read from the vector outside it.
	pMesh->DestroyResource();
	EXPECT_EQ(vecCalls, (std::vector<std::string>{"invalidate", "destroy", "delete"}));
}

TEST(Mesh, OwnerShaderIsSetOnce)
{
	NamedShader oFirst("first");
	NamedShader oSecond("second");
	std::vector<std::string> vecCalls;
	CountingMesh oMesh(&vecCalls);
	oMesh.SetOwnerShader(&oFirst);
	VarenTest::AssertCapture oCapture;
	oMesh.SetOwnerShader(&oSecond);
	EXPECT_TRUE(oCapture.Saw("TNULL == m_pOwnerShader"));
	EXPECT_EQ(oMesh.GetOwnerShader(), &oFirst);
}
