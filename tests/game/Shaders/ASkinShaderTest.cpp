// The skin shader family's classes, the shader's tables and fade materials, and its materials:
// defaults, blend modes and order tables, coordinate sources and the pre-render's draw state.
#include <gtest/gtest.h>

#include <string>

#include "engine/Core/TMemory.h"
#include "engine/Core/TMemoryHeap.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Varen/TClass.h"
#include "game/Shaders/AStaticInstanceShader/AStaticInstanceMesh.h"
#include "game/Shaders/AStaticInstanceShader/AStaticInstanceShader.h"
#include "tests/game/Shaders/SkinShaderTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using namespace SkinTest;
using Varen::TOrderTable;
typedef ASkinShaderPrograms Programs;

// Each row is checked from the class name down: lookup by name, then the parent's name, then
// whether the class can make an object. Rows marked not creatable must give null from
// CreateObject, so a mistaken change to an abstract class shows up here.
TEST(SkinShaderClasses, RegisterUnderTheirParentsAndOnlyTheDirect3DOnesAreMade)
{
	struct Case
	{
		Varen::TClass* m_pClass;
		const char* m_szName;
		const char* m_szParent;
		bool m_bCreatable;
	};
	const Case aCases[] = {
	    {&TGetClass(ASkinShader), "ASkinShader", "TShader", false},
	    {&TGetClass(ASkinShaderHAL), "ASkinShaderHAL", "ASkinShader", true},
	    {&TGetClass(ASkinMaterial), "ASkinMaterial", "TMaterial", false},
	    {&TGetClass(ASkinMaterialHAL), "ASkinMaterialHAL", "ASkinMaterial", true},
	    {&TGetClass(ASkinMesh), "ASkinMesh", "TMesh", false},
	    {&TGetClass(ASkinMeshHAL), "ASkinMeshHAL", "ASkinMesh", true},
	    {&TGetClass(AStaticInstanceShader), "AStaticInstanceShader", "TShader", false},
	    {&TGetClass(AStaticInstanceMaterial), "AStaticInstanceMaterial", "TMaterial", false},
	    {&TGetClass(AStaticInstanceMesh), "AStaticInstanceMesh", "TMesh", false},
	};
	for (const Case& rCase : aCases) {
		EXPECT_EQ(Varen::TClass::Find(rCase.m_szName), rCase.m_pClass) << rCase.m_szName;
		// This stops the test instead of noting a failure, because the next check reads the
		// parent's name through the pointer.
		ASSERT_NE(rCase.m_pClass->GetParent(), nullptr) << rCase.m_szName;
		EXPECT_STREQ(rCase.m_pClass->GetParent()->GetName(), rCase.m_szParent) << rCase.m_szName;
		// A second shader would be a second singleton: only the materials and meshes are made here.
		if (!rCase.m_bCreatable) {
			EXPECT_EQ(rCase.m_pClass->CreateObject(), nullptr) << rCase.m_szName;
		} else if (rCase.m_pClass != &TGetClass(ASkinShaderHAL)) {
			Varen::TObject* pObject = rCase.m_pClass->CreateObject();
			EXPECT_NE(pObject, nullptr) << rCase.m_szName;
			// The expectation above lets the test go on after a null, hence the second check
			// before deleting. The object belongs to the test and has no other owner here.
			if (pObject != nullptr) pObject->Delete();
		}
	}
}

// The static-instance shader of a platform that draws nothing.
class NoStaticInstanceShader final : public AStaticInstanceShader
{
public:
	void StartFlush() override {}
	void EndFlush() override {}
	void Render(Varen::TRenderPacket*) override {}
	AStaticInstanceMaterial* CreateMaterial(const TCHAR*) override { return nullptr; }
	AStaticInstanceMesh* CreateMesh(const TCHAR*) override { return nullptr; }
};

// This test needs no device: the shader and the material live on the stack. A blend mode other
// than 0 must raise FLAGS_BLENDED and going back to 0 must lower it, as traced with mode 3 and
// then 0.
TEST(StaticInstanceShader, NamesItsResourcesWithItsPrefixAndItsMaterialsKeepTheBlendFlag)
{
	// Constructing the object is enough to make it the singleton, which is compared with the
	// address of this local below. It is declared before the material, so it outlives it.
	NoStaticInstanceShader oShader;
	EXPECT_STREQ(oShader.GetShaderPrefix(), "si_");
	EXPECT_EQ(AStaticInstanceShader::GetSingleton(), &oShader);
	AStaticInstanceMaterial oMaterial;
	oMaterial.Create(3);
	EXPECT_EQ(oMaterial.GetBlendMode(), 3);
	EXPECT_TRUE(oMaterial.GetFlags() & AStaticInstanceMaterial::FLAGS_BLENDED);
	oMaterial.SetBlendMode(0);
	EXPECT_FALSE(oMaterial.GetFlags() & AStaticInstanceMaterial::FLAGS_BLENDED);
	oMaterial.OnDestroy();
}

// Adds bare materials to the device fixture. They have been through neither Create nor the
// fixture's own Material helper, so tests see constructor defaults and the effect of the single
// setter they call.
class SkinShaderTest : public SkinDeviceTest
{
protected:
	// A bare material of the shader, not created, freed with the test.
	ASkinMaterialHAL* Bare()
	{
		// The cast is unchecked and relies on this shader making ASkinMaterialHAL objects,
		// although CreateMaterial is used through the ASkinMaterial type elsewhere.
		ASkinMaterialHAL* pMaterial = static_cast<ASkinMaterialHAL*>(m_pShader->CreateMaterial(nullptr));
		m_vecBare.push_back(pMaterial);
		return pMaterial;
	}

	void TearDown() override
	{
		for (ASkinMaterialHAL* pMaterial : m_vecBare) {
			// SetBlendMode may have filed the material in one of the shader's order tables, so it
			// is taken out before it is deleted. Both steps come before the base TearDown, while
			// the fixture's shader has not yet been torn down.
			pMaterial->SetOrderTable(nullptr);
			pMaterial->Delete();
		}
		SkinDeviceTest::TearDown();
	}

	// Owns the materials handed out by Bare. TearDown deletes each of them, so a test that deleted
	// one itself would have it freed twice.
	std::vector<ASkinMaterialHAL*> m_vecBare;
};

TEST_F(SkinShaderTest, TheInterfaceAnswersAsTheEngineSkinShaderDoes)
{
	// The calls go through the base type, so they exercise the interface that code knowing just
	// ASkinShader would use.
	ASkinShader* pShader = m_pShader;
	EXPECT_STREQ(pShader->GetShaderPrefix(), "ss_");
	EXPECT_EQ(ASkinShader::GetSingleton(), pShader);
	EXPECT_TRUE(pShader->IsCreated());
	const bool abQueries[] = {pShader->QueryOption0(), pShader->QueryOption1(), pShader->QueryOption2(),
	                          pShader->QueryOption3(), pShader->QueryOption4(), pShader->QueryOption5(),
	                          pShader->QueryOption6()};
	const bool abExpected[] = {true, true, false, false, false, false, false};
	for (int i = 0; i < 7; i++) EXPECT_EQ(abQueries[i], abExpected[i]) << "query " << i;
	// Values 0 to 3 are passed to both setters, and option 0 is queried again at the end. It must
	// still answer true, as it did before the calls.
	for (TINT i = 0; i < 4; i++) {
		pShader->SetOption0(i);
		pShader->SetOption5(i);
	}
	EXPECT_EQ(pShader->ReservedHook2(1, 2), -1);
	EXPECT_TRUE(pShader->TryValidate());
	EXPECT_TRUE(pShader->TryInvalidate());
	EXPECT_TRUE(pShader->QueryOption0()) << "the setters change nothing";
}

TEST_F(SkinShaderTest, MaterialsAndMeshesAreNamedOwnedAndTakenFromTheSkinHeap)
{
	ASkinMaterial* pNamed = m_pShader->CreateMaterial("a_name_of_forty_characters_for_the_test");
	// Names are cut to their first 31 characters, which with the terminator fill 32 bytes. A null
	// name, as below, reads back as an empty string and not as null.
	EXPECT_STREQ(pNamed->GetName(), "a_name_of_forty_characters_for_");
	EXPECT_EQ(pNamed->GetShader(), m_pShader);
	EXPECT_FALSE(pNamed->IsCreated());
	ASkinMaterial* pUnnamed = m_pShader->CreateMaterial(nullptr);
	EXPECT_STREQ(pUnnamed->GetName(), "");
	ASkinMesh* pMesh = m_pShader->CreateMesh("ignored");
	EXPECT_EQ(pMesh->GetOwnerShader(), m_pShader);
	// The casts give the list one element type, since a material and a mesh share TObject as a
	// base. These objects are not in m_vecBare, so the test deletes them here.
	for (Varen::TObject* pObject : {static_cast<Varen::TObject*>(pNamed), static_cast<Varen::TObject*>(pUnnamed),
	                                static_cast<Varen::TObject*>(pMesh)})
		pObject->Delete();

	Varen::TMemoryHeap* pHeap = Varen::TMemory::CreateHeap(64 * 1024, 0, "skin");
	ASSERT_NE(pHeap, nullptr);
	// The heap is a static setting of ASkinShader, shared by later creations too. It has to be set
	// back to null before the heap is destroyed, or the next material or mesh would be taken from
	// a dead heap.
	ASkinShader::SetHeap(pHeap);
	Varen::TMemoryHeapStats oBefore;
	Varen::TMemory::GetHeapStats(pHeap, &oBefore);
	ASkinMaterial* pHeapMaterial = m_pShader->CreateMaterial(nullptr);
	ASkinMesh* pHeapMesh = m_pShader->CreateMesh(nullptr);
	Varen::TMemoryHeapStats oAfter;
	Varen::TMemory::GetHeapStats(pHeap, &oAfter);
	// The heap is unset before the two deletes on purpose: the count falling back to its old value
	// then shows that an object returns to the heap it was taken from, whatever heap is current.
	ASkinShader::SetHeap(nullptr);
	// One allocation for the material and one for the mesh. A constructor that allocated more from
	// this heap would break the count.
	EXPECT_EQ(oAfter.m_uiNumAllocs, oBefore.m_uiNumAllocs + 2);
	pHeapMaterial->Delete();
	pHeapMesh->Delete();
	Varen::TMemory::GetHeapStats(pHeap, &oAfter);
	EXPECT_EQ(oAfter.m_uiNumAllocs, oBefore.m_uiNumAllocs) << "given back to the heap they came from";
	// The heap goes last, after both objects taken from it have been deleted.
	Varen::TMemory::DestroyHeap(pHeap);
}

TEST_F(SkinShaderTest, CreateMakesSixteenTablesAndThreeHundredFadeMaterials)
{
	struct Case
	{
		TOrderTable* m_pTable;
		TINT m_iPriority;
	};
	// One opaque, one depth-only, three skin, three alpha, six jelly and two stencil tables make
	// the sixteen counted below. The numbers are the tables' orders, so they fix how the passes
	// sort against each other: the jelly passes, for example, run from -3900 to -3400 in steps of
	// 100.
	const Case aCases[] = {
	    {m_pShader->GetOpaqueOrderTable(), -390},  {m_pShader->GetDepthOnlyOrderTable(), -400},
	    {m_pShader->GetSkinOrderTable(0), -450},   {m_pShader->GetSkinOrderTable(1), -445},
	    {m_pShader->GetSkinOrderTable(2), -440},   {m_pShader->GetAlphaOrderTable(0), 1000},
	    {m_pShader->GetAlphaOrderTable(1), 4100},  {m_pShader->GetAlphaOrderTable(2), 5310},
	    {m_pShader->GetJellyOrderTable(0), -3900}, {m_pShader->GetJellyOrderTable(1), -3800},
	    {m_pShader->GetJellyOrderTable(2), -3700}, {m_pShader->GetJellyOrderTable(3), -3600},
	    {m_pShader->GetJellyOrderTable(4), -3500}, {m_pShader->GetJellyOrderTable(5), -3400},
	    {m_pShader->GetStencilOrderTable(0), 800}, {m_pShader->GetStencilOrderTable(1), 810},
	};
	// The list of tables is global and may hold those of other shaders, so just the tables naming
	// this shader are counted.
	int iTables = 0;
	for (TOrderTable* pTable = TOrderTable::GetFirstTable(); pTable != nullptr; pTable = pTable->GetNextTable())
		iTables += pTable->GetShader() == m_pShader;
	EXPECT_EQ(iTables, 16);
	for (const Case& rCase : aCases) {
		ASSERT_NE(rCase.m_pTable, nullptr) << rCase.m_iPriority;
		EXPECT_EQ(rCase.m_pTable->GetOrder(), rCase.m_iPriority);
		EXPECT_EQ(rCase.m_pTable->GetShader(), m_pShader);
	}
	EXPECT_EQ(m_pShader->GetOrderTableByIndex(3), m_pShader->GetOpaqueOrderTable());
	// Indices 4, 5 and 6 are the alpha tables 0, 1 and 2, following the opaque table at 3. The
	// indices tried next lie on both sides of that range and must give null.
	for (int i = 0; i < 3; i++) EXPECT_EQ(m_pShader->GetOrderTableByIndex(4 + i), m_pShader->GetAlphaOrderTable(i));
	for (int iIndex : {-1, 0, 2, 7}) EXPECT_EQ(m_pShader->GetOrderTableByIndex(iIndex), nullptr) << iIndex;

	// Each fade id has a pair of materials, one nearly opaque and one faint, so 150 ids make 300.
	// The two differ in their alpha table: 0 for the nearly opaque one, 1 for the faint one.
	for (bool bFaint : {false, true}) {
		for (int i = 0; i < ASkinShaderHAL::MAX_FAKE_OPAQUE_FADES; i++) {
			ASkinShaderHAL::FakeOpaqueFade* pFade = m_pShader->GetFakeOpaqueFade(i, bFaint);
			ASSERT_NE(pFade, nullptr);
			ASkinMaterialHAL* pMaterial = pFade->m_pMaterial;
			ASSERT_NE(pMaterial, nullptr);
			EXPECT_EQ(pFade->m_pOwner, nullptr);
			EXPECT_STREQ(pMaterial->GetName(), "no_mat_fade");
			EXPECT_EQ(pMaterial->GetBlendMode(), 17);
			EXPECT_EQ(pMaterial->GetTextureNum(), 1);
			// A fade without an owner holds the invalid texture as a placeholder until a fading
			// material lends it its own.
			EXPECT_EQ(pMaterial->GetTexture(0), m_pTextures->GetInvalidTexture());
			EXPECT_EQ(pMaterial->GetOrderTable(), m_pShader->GetAlphaOrderTable(bFaint ? 1 : 0));
		}
	}
	EXPECT_TRUE(m_oCache.Has("hash.txt"));

	// Indices outside the tables are reported and give nothing.
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(m_pShader->GetFakeOpaqueFade(ASkinShaderHAL::MAX_FAKE_OPAQUE_FADES, false), nullptr);
	EXPECT_EQ(m_pShader->GetFakeOpaqueFade(-1, true), nullptr);
	EXPECT_EQ(m_pShader->GetJellyOrderTable(6), nullptr);
	EXPECT_EQ(m_pShader->GetStencilOrderTable(2), nullptr);
	EXPECT_EQ(m_pShader->GetAlphaOrderTable(3), nullptr);
	EXPECT_EQ(m_pShader->GetSkinOrderTable(-1), nullptr);
	// The six calls above share these three report texts, so the test looks for each text and does
	// not count reports.
	for (const char* szReport : {"-1 < a_iID && a_iID < MAX_FAKE_OPAQUE_FADES", "bValid", "ALPHA_ORDER_TABLE_COUNT > a_iIndex"})
		EXPECT_TRUE(oCapture.Saw(szReport)) << szReport;
}

TEST_F(SkinShaderTest, ResettingTheFadesLeavesInvalidTexturesAndNoOwners)
{
	ASkinMaterialHAL* pOwner = Material(0, {Texture(RGBA(1, 2, 3))});
	// Links a material to both fades of id 7 by hand, as a fading draw would leave them: the fade
	// names its owner and holds its texture.
	for (bool bFaint : {false, true}) {
		ASkinShaderHAL::FakeOpaqueFade* pFade = m_pShader->GetFakeOpaqueFade(7, bFaint);
		pFade->m_pOwner = pOwner;
		pFade->m_pMaterial->SetTexture(0, pOwner->GetTexture(0));
		pFade->m_pMaterial->SetFadeID(7);
	}
	// The owner names its fade by id, the other direction of the link. The reset must clear this
	// side as well, or the material would go on naming a fade that no longer names it.
	pOwner->SetFadeID(7);
	m_pShader->ResetFakeOpaqueFades();
	EXPECT_EQ(pOwner->GetFadeID(), -1);
	for (bool bFaint : {false, true}) {
		// The whole set is walked, not just id 7, so the reset must also leave untouched fades in
		// their starting state.
		for (int i = 0; i < ASkinShaderHAL::MAX_FAKE_OPAQUE_FADES; i++) {
			ASkinShaderHAL::FakeOpaqueFade* pFade = m_pShader->GetFakeOpaqueFade(i, bFaint);
			EXPECT_EQ(pFade->m_pOwner, nullptr);
			EXPECT_EQ(pFade->m_pMaterial->GetTexture(0), m_pTextures->GetInvalidTexture());
			EXPECT_EQ(pFade->m_pMaterial->GetFadeID(), -1);
		}
	}
}

TEST_F(SkinShaderTest, NewMaterialsDrawOneLitPassWithDepthWrites)
{
	ASkinMaterialHAL* pMaterial = Bare();
	for (int i = 0; i < ASkinMaterialHAL::MAX_PASSES; i++) {
		// Pass 0 starts in mode 0 and the later passes in mode 1, so a loop that expects one
		// default for all passes would be wrong.
		EXPECT_EQ(pMaterial->GetTevMode(i), i == 0 ? 0 : 1) << i;
		EXPECT_EQ(pMaterial->GetTexCoordGen(i), 0) << i;
		EXPECT_EQ(pMaterial->GetUOffset(i), 0.0f) << i;
		EXPECT_EQ(pMaterial->GetVOffset(i), 0.0f) << i;
	}
	EXPECT_EQ(pMaterial->GetOrderTable(), nullptr);
	EXPECT_EQ(pMaterial->GetFadeID(), -1);
	// The comparison is exact: a new default flag fails here even if depth writes and lighting
	// stay on.
	EXPECT_EQ(pMaterial->GetFlags(), ASkinMaterial::SKINFLAG_ZWRITE | ASkinMaterial::SKINFLAG_LIT);
	EXPECT_EQ(pMaterial->GetBlendMode(), 0);
	EXPECT_EQ(pMaterial->GetPass(), 0);
}

TEST_F(SkinShaderTest, BlendModesFileTheMaterialInTheirOrderTable)
{
	// The values index apTables below, so the two lists must keep the same order.
	enum TABLE
	{
		NONE,
		OPAQUE,
		DEPTH,
		ALPHA0,
		ALPHA1,
		ALPHA2,
		JELLY3,
		STENCIL1,
	};
	struct Case
	{
		TINT m_eMode, m_iPass;
		// These flags are set before the blend mode, because SetBlendMode reads them when it
		// chooses among the alpha tables.
		TUINT32 m_uiFlags;
		TABLE m_eTable;
		bool m_bZWrite, m_bTranslucent;
		// What the material reads back afterwards. It differs from the input where a pass is
		// refused, as (16, 2) and (18, 6) both stay at mode 0, pass 0, and where a mode has no
		// passes, as mode 4 with pass 2 stores pass 0.
		TINT m_eStoredMode, m_iStoredPass;
		bool m_bReported;
	};
	// For mode 17, no flag gives alpha table 0 and 0x40 gives table 1; with 0xC0, both bits set,
	// 0x40 wins over 0x80 and the table is still 1. Having no table is not an error in itself:
	// modes 7 and 4 are accepted silently without one, while mode 26 is stored but reported.
	const Case aCases[] = {
	    {0, 0, 0, OPAQUE, true, false, 0, 0, false},       {13, 0, 0, OPAQUE, true, true, 13, 0, false},
	    {25, 0, 0, OPAQUE, true, true, 25, 0, false},      {1, 0, 0, ALPHA0, false, true, 1, 0, false},
	    {17, 0, 0, ALPHA0, false, true, 17, 0, false},     {17, 0, 0x40, ALPHA1, false, true, 17, 0, false},
	    {24, 0, 0x80, ALPHA2, false, true, 24, 0, false},  {17, 0, 0xC0, ALPHA1, false, true, 17, 0, false},
	    {2, 0, 0, ALPHA0, true, true, 2, 0, false},        {14, 0, 0x80, ALPHA2, true, true, 14, 0, false},
	    {6, 0, 0, DEPTH, true, true, 6, 0, false},         {18, 3, 0, JELLY3, true, true, 18, 3, false},
	    {16, 1, 0, STENCIL1, true, true, 16, 1, false},    {7, 0, 0, NONE, true, true, 7, 0, false},
	    {4, 2, 0, NONE, true, true, 4, 0, false},          {16, 2, 0, NONE, true, false, 0, 0, true},
	    {18, 6, 0, NONE, true, false, 0, 0, true},         {26, 0, 0, NONE, true, true, 26, 0, true},
	};
	TOrderTable* const apTables[] = {nullptr,
	                                 m_pShader->GetOpaqueOrderTable(),
	                                 m_pShader->GetDepthOnlyOrderTable(),
	                                 m_pShader->GetAlphaOrderTable(0),
	                                 m_pShader->GetAlphaOrderTable(1),
	                                 m_pShader->GetAlphaOrderTable(2),
	                                 m_pShader->GetJellyOrderTable(3),
	                                 m_pShader->GetStencilOrderTable(1)};
	for (const Case& rCase : aCases) {
		ASkinMaterialHAL* pMaterial = Bare();
		pMaterial->SetFlags(rCase.m_uiFlags, TTRUE);
		// Made anew for each case, so the count below belongs to this call of SetBlendMode alone.
		VarenTest::AssertCapture oCapture;
		pMaterial->SetBlendMode(rCase.m_eMode, rCase.m_iPass);
		const std::string strCase = "mode " + std::to_string(rCase.m_eMode) + " pass " + std::to_string(rCase.m_iPass);
		EXPECT_EQ(pMaterial->GetOrderTable(), apTables[rCase.m_eTable]) << strCase;
		EXPECT_EQ((pMaterial->GetFlags() & ASkinMaterial::SKINFLAG_ZWRITE) != 0, rCase.m_bZWrite) << strCase;
		EXPECT_EQ((pMaterial->GetFlags() & ASkinMaterial::SKINFLAG_TRANSLUCENT) != 0, rCase.m_bTranslucent) << strCase;
		EXPECT_EQ(pMaterial->GetBlendMode(), rCase.m_eStoredMode) << strCase;
		EXPECT_EQ(pMaterial->GetPass(), rCase.m_iStoredPass) << strCase;
		EXPECT_EQ(oCapture.Count() != 0, rCase.m_bReported) << strCase;
	}

	// The depth-only table takes only a material that has no table yet.
	ASkinMaterialHAL* pFiled = Bare();
	pFiled->SetBlendMode(0, 0);
	pFiled->SetBlendMode(6, 0);
	EXPECT_EQ(pFiled->GetOrderTable(), m_pShader->GetOpaqueOrderTable());
	// The mode is stored even though the table stays, so a material's mode alone does not tell
	// which table it is filed in.
	EXPECT_EQ(pFiled->GetBlendMode(), 6);
}

TEST_F(SkinShaderTest, SphereMapAndRimLightFlagsFollowTheSourcesOfThePasses)
{
	typedef ASkinMaterial F;
	ASkinMaterialHAL* pMaterial = Bare();
	// Reads the flags afresh at each call and masks the rest away, so the default depth-write and
	// lit flags do not disturb the comparisons.
	auto Flags = [&] { return pMaterial->GetFlags() & (F::SKINFLAG_SPHEREMAP | F::SKINFLAG_RIMLIGHT); };
	pMaterial->SetTexCoordGen(0, ASkinMaterialHAL::TEXCOORD_SPHERE_MAP);
	EXPECT_EQ(Flags(), F::SKINFLAG_SPHEREMAP);
	pMaterial->SetTexCoordGen(0, ASkinMaterialHAL::TEXCOORD_RIM_LIGHT);
	EXPECT_EQ(Flags(), F::SKINFLAG_RIMLIGHT) << "2 to 4";
	pMaterial->SetTexCoordGen(0, ASkinMaterialHAL::TEXCOORD_SPHERE_MAP);
	EXPECT_EQ(Flags(), F::SKINFLAG_SPHEREMAP) << "4 to 2";
	// With pass 1 mapping the sphere, moving pass 0 to rim light must not drop the sphere flag:
	// the flag stands for the passes together, not for the one being changed.
	pMaterial->SetTexCoordGen(1, ASkinMaterialHAL::TEXCOORD_SPHERE_MAP);
	pMaterial->SetTexCoordGen(0, ASkinMaterialHAL::TEXCOORD_RIM_LIGHT);
	EXPECT_EQ(Flags(), F::SKINFLAG_SPHEREMAP | F::SKINFLAG_RIMLIGHT) << "pass 1 still maps the sphere";
	// Pass 1 was the last sphere-mapped pass, so the sphere flag goes, while the rim flag stays
	// for pass 0.
	pMaterial->SetSphereMap(TFALSE, 1);
	EXPECT_EQ(Flags(), F::SKINFLAG_RIMLIGHT);
	pMaterial->SetSphereMap(TTRUE, 3);
	EXPECT_EQ(pMaterial->GetTexCoordGen(3), ASkinMaterialHAL::TEXCOORD_SPHERE_MAP);
	EXPECT_EQ(Flags(), F::SKINFLAG_SPHEREMAP | F::SKINFLAG_RIMLIGHT);
	// Offsets scroll the pass without touching the flags.
	pMaterial->SetUVOffset(0.25f, -0.5f, 3);
	// Setting an offset replaces the pass's source, here sphere map, with scrolling. Pass 3 was
	// the one sphere-mapped pass left, so the flag can stay up after the last such pass is gone.
	EXPECT_EQ(pMaterial->GetTexCoordGen(3), ASkinMaterialHAL::TEXCOORD_SCROLL);
	EXPECT_EQ(Flags(), F::SKINFLAG_SPHEREMAP | F::SKINFLAG_RIMLIGHT);
	EXPECT_FLOAT_EQ(pMaterial->GetVOffset(3), -0.5f);

	VarenTest::AssertCapture oCapture;
	pMaterial->SetTexCoordGen(4, ASkinMaterialHAL::TEXCOORD_SPHERE_MAP);
	pMaterial->SetUVOffset(0.0f, 0.0f, 4);
	EXPECT_TRUE(oCapture.Saw("a_iPass < MAX_PASSES"));
	// Reading past the last pass gives 0, the same value as a pass that takes the mesh's
	// coordinates.
	EXPECT_EQ(pMaterial->GetTexCoordGen(4), 0);
}

// The pre-render's walk over the texture slots, from the draw state a flush starts with.
TEST_F(SkinShaderTest, PreRenderTurnsPassesIntoStagesMapsAndGenerators)
{
	Varen::TTexture* pTexture = Texture(RGBA(255, 255, 255));
	struct Pass
	{
		bool m_bTexture;
		TINT32 m_iTevMode;
		TINT32 m_iSource;
	};
	// One walk of the texture slots and the draw state it should leave. Array entries that a case
	// does not reach keep their starting values: 0, 1, 2 for maps and coordinates, 0 for channels
	// and generators.
	struct Case
	{
		const char* m_szName;
		std::vector<Pass> m_vecPasses;
		TINT32 m_iStages;
		TINT32 m_aiChannels[3], m_aiMaps[3], m_aiCoords[3], m_aiGenerators[3];
		// Is 1 when no usable texture was found and the draw falls back on the lit colour, else 0.
		// A texture in any later counted pass is enough to keep it 0.
		TINT32 m_iExtraPass;
		bool m_bDrawable;
	};
	// The empty lerp slot counts as a stage but takes no map, so the texture after it is map 0,
	// read by stage 1. Sources 1, 2 and 4 become generators 1, 3 and 4. Mode 5 passes take a map
	// without adding a stage, so they write entry 1 over again: map 1, then 2, until the fourth
	// map is refused.
	const Case aCases[] = {
	    {"one texture of the mesh", {{true, 0, 0}}, 1, {0, 0, 0}, {0, 1, 2}, {0, 1, 2}, {0, 0, 0}, 0, true},
	    {"no texture: the lit colour", {}, 1, {0, 0, 0}, {0, 1, 2}, {0, 1, 2}, {0, 0, 0}, 1, true},
	    {"an empty slot: the lit colour", {{false, 0, 0}}, 1, {0, 0, 0}, {0, 1, 2}, {0, 1, 2}, {0, 0, 0}, 1, true},
	    {"an empty lerp slot, then a texture", {{false, 19, 0}, {true, 1, 0}}, 2, {0, 0, 0}, {0, 0, 2}, {0, 0, 2},
	     {0, 0, 0}, 0, true},
	    {"channel 2, sphere map, rim light", {{true, 17, 2}, {true, 1, 4}}, 2, {1, 0, 0}, {0, 1, 2}, {0, 3, 2},
	     {3, 4, 0}, 0, true},
	    {"a scrolled pass and an uncounted one", {{true, 2, 1}, {true, 7, 0}}, 1, {0, 0, 0}, {0, 1, 2}, {0, 1, 2},
	     {1, 0, 0}, 0, true},
	    {"a fourth counted stage", {{true, 0, 0}, {true, 1, 0}, {true, 1, 0}, {true, 1, 0}}, 3, {0, 0, 0}, {0, 1, 2},
	     {0, 1, 2}, {0, 0, 0}, 0, false},
	    {"a fourth texture map", {{true, 0, 0}, {true, 5, 0}, {true, 5, 0}, {true, 5, 0}}, 1, {0, 0, 0}, {0, 2, 2},
	     {0, 2, 2}, {0, 0, 0}, 0, false},
	    {"a slot past the four passes", {{false, 0, 0}, {false, 0, 0}, {false, 0, 0}, {false, 0, 0}, {true, 0, 0}}, 4,
	     {0, 0, 0}, {0, 1, 2}, {0, 1, 2}, {0, 0, 0}, 1, false},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		ASkinMaterialHAL* pMaterial = Material(0);
		for (size_t i = 0; i < rCase.m_vecPasses.size(); i++) {
			pMaterial->SetTexture(TINT(i), rCase.m_vecPasses[i].m_bTexture ? pTexture : nullptr);
			// The last case fills a fifth slot, index 4, which can hold a texture but has no pass
			// settings to go with it.
			if (i < ASkinMaterialHAL::MAX_PASSES) {
				pMaterial->SetTevMode(TINT(i), rCase.m_vecPasses[i].m_iTevMode);
				pMaterial->SetTexCoordGen(TINT(i), rCase.m_vecPasses[i].m_iSource);
			}
		}
		// The count includes empty slots. Without it the pre-render would not know how far to walk
		// past a null texture.
		pMaterial->SetTextureNum(TINT(rCase.m_vecPasses.size()));
		m_pShader->StartFlush();
		// The draw state is static and shared by the cases. Zeroing the generators by hand keeps
		// one written by an earlier case from passing for a result of this one.
		ASkinShaderHAL::s_oDrawState.m_aiGenerator[0] = ASkinShaderHAL::s_oDrawState.m_aiGenerator[1] =
		    ASkinShaderHAL::s_oDrawState.m_aiGenerator[2] = 0;
		VarenTest::AssertCapture oCapture;
		pMaterial->PreRender();
		const ASkinShaderPrograms::DrawState& rState = ASkinShaderHAL::s_oDrawState;
		EXPECT_EQ(pMaterial->GetNumTevStages(), rCase.m_iStages);
		EXPECT_EQ(pMaterial->IsDrawable(), rCase.m_bDrawable);
		// A refused material still keeps its own stage count, checked above, but the shader's
		// shared count is compared just for materials that can be drawn.
		if (rCase.m_bDrawable) {
			EXPECT_EQ(ASkinShaderHAL::s_NumTevStages, rCase.m_iStages);
		}
		for (int i = 0; i < 3; i++) {
			EXPECT_EQ(rState.m_aiColourChannel[i], rCase.m_aiChannels[i]) << "stage " << i;
			EXPECT_EQ(rState.m_aiTextureMap[i], rCase.m_aiMaps[i]) << "stage " << i;
			EXPECT_EQ(rState.m_aiCoordInput[i], rCase.m_aiCoords[i]) << "stage " << i;
			EXPECT_EQ(rState.m_aiGenerator[i], rCase.m_aiGenerators[i]) << "map " << i;
		}
		EXPECT_EQ(rState.m_iExtraPass, rCase.m_iExtraPass);
		pMaterial->PostRender();
		m_pShader->EndFlush();
	}
}

// Alpha references and culling the pre-render sets, by blend mode and cull field.
TEST_F(SkinShaderTest, PreRenderSetsTheAlphaReferenceAndCulling)
{
	struct Case
	{
		TINT m_eMode;
		bool m_bAlphaTexture;
		TUINT8 m_uiAlphaRef;
	};
	// Mode 0 depends on the texture: 128 for one without alpha, 1 for one with it. Modes 13 and 17
	// use 0, and the other modes listed use 1.
	const Case aCases[] = {{0, false, 128}, {0, true, 1}, {13, false, 0}, {25, false, 1}, {1, false, 1},
	                       {24, false, 1},  {17, false, 0}, {3, false, 1}, {15, false, 1}, {6, false, 1}};
	for (const Case& rCase : aCases) {
		ASkinMaterialHAL* pMaterial = Material(rCase.m_eMode, {Texture(RGBA(9, 9, 9), 28, rCase.m_bAlphaTexture)});
		pMaterial->PreRender();
		EXPECT_EQ(pMaterial->GetAlphaRef(), rCase.m_uiAlphaRef) << "mode " << rCase.m_eMode;
		pMaterial->PostRender();
	}
	struct Cull
	{
		TUINT32 m_uiField;
		TUINT8 m_uiMode;
	};
	// Field 0x1 culls nothing, 0x2 culls front faces and 0x4 back faces, giving the Direct3D cull
	// values 1, 2 and 3. An empty field acts like 0x2.
	const Cull aCulls[] = {{0x1, 1}, {0x4, 3}, {0x2, 2}, {0x0, 2}};
	ASkinMaterialHAL* pMaterial = Material(0, {Texture(RGBA(9, 9, 9))});
	for (const Cull& rCull : aCulls) {
		// One material serves all the rows and SetFlags adds bits, so the field is emptied first.
		// Otherwise 0x1 from the first row would still be set beside 0x4 in the second.
		pMaterial->SetFlags(Varen::TMaterial::FLAGS_FIELD_MASK, TFALSE);
		if (rCull.m_uiField != 0) pMaterial->SetFlags(rCull.m_uiField, TTRUE);
		pMaterial->PreRender();
		// The cull mode sits in bits 2 and 3 of the rasterizer flags: binary 1100 shifted down by
		// two gives 3, back-face culling.
		EXPECT_EQ((m_pRender->GetRasterizerState().m_uiFlags >> 2) & 3u, rCull.m_uiMode) << "field " << rCull.m_uiField;
	}
}

} // namespace

TEST_F(SkinShaderTest, ASphereMapPassIsASecondSphereMappedStageOverOneTexture)
{
	Varen::TTexture* pBase = Texture(0xFF202020);
	Varen::TTexture* pMap = Texture(0xFF808080);
	ASkinMaterialHAL* pMaterial = Material(1, {pBase});
	// One call adds the texture as slot 1, sets that pass's mode and source, and changes the blend
	// mode of the whole material from 1 to 13. Pass 0 keeps its texture and the mesh's
	// coordinates.
	pMaterial->AddSphereMapPass(pMap, 13);
	EXPECT_EQ(pMaterial->GetTextureNum(), 2);
	EXPECT_EQ(pMaterial->GetTexture(0), pBase);
	EXPECT_EQ(pMaterial->GetTexture(1), pMap);
	EXPECT_EQ(pMaterial->GetTevMode(1), ASkinMaterialHAL::TEV_SPHERE_ADD);
	EXPECT_EQ(pMaterial->GetTexCoordGen(1), ASkinMaterialHAL::TEXCOORD_SPHERE_MAP);
	EXPECT_EQ(pMaterial->GetTexCoordGen(0), ASkinMaterialHAL::TEXCOORD_MESH);
	EXPECT_EQ(pMaterial->GetBlendMode(), 13);

	// A material that has its second texture already is reported.
	VarenTest::AssertCapture oCapture;
	// The call expects exactly one texture, since it fills the second slot. The test checks just
	// the report, not what the material holds afterwards.
	ASkinMaterialHAL* pTwo = Material(1, {pBase, pMap});
	pTwo->AddSphereMapPass(pMap, 13);
	EXPECT_TRUE(oCapture.Saw("pSkinMat->GetTextureNum() == 1"));
}
