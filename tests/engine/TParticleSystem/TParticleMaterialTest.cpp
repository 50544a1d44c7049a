/*
 * Checks the material manager without drawing: list order and numbering, lookup by name, UV cells,
 * render material flags, and registration from a library. Materials come from two sources.
 * Record() fills one of four records held by the fixture, which the test adds and removes itself;
 * LoadLibrary() loads written bytes into a container whose assets add themselves on InitAssets and
 * leave on DeinitAssets. Either way the manager lists the records themselves, not copies, so they
 * must stay in place while listed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/Render/TMaterial.h"
#include "engine/TParticleSystem/TParticleMaterialManager.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/engine/TParticleSystem/ParticleTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/ParticleLibraryWriter.h"

namespace {

using Varen::TParticleMaterial;
using Varen::TParticleMaterialManager;
using VarenFormats::ParticleLibraryWriter;

// Material records as a library holds them, with their names and a four-cell UV table.
struct MaterialTestRecord
{
	TParticleMaterial m_oRecord;
	// The record points at these two buffers, so an entry must not be copied or moved once filled.
	// Names may have at most 15 characters plus the terminator.
	char m_szName[16];
	char m_szTexture[16];
};

class ParticleMaterialTest : public ::testing::Test
{
protected:
	void SetUp() override { m_pManager = std::make_unique<TParticleMaterialManager>(&m_bDirty); }

	void TearDown() override
	{
		// The manager goes first, while the container holding any records it may still list is
		// open.
		m_pManager.reset();
		if (m_pVRB != nullptr) m_pVRB->Close();
	}

	TParticleMaterial* Record(int a_iIndex, const char* a_szName, int a_iSortKey)
	{
		MaterialTestRecord& rRecord = m_aRecords[a_iIndex];
		// Zeroing gives blend mode 0, no flags, no UV table and no list links. An entry must
		// therefore be out of the manager before its index is used again. The cast tells the
		// compiler that clearing a class type this way is intended.
		memset(static_cast<void*>(&rRecord), 0, sizeof(rRecord));
		strcpy(rRecord.m_szName, a_szName);
		strcpy(rRecord.m_szTexture, "Spark");
		rRecord.m_oRecord.m_uiVer = TParticleMaterial::s_LatestVer;
		rRecord.m_oRecord.m_szName = rRecord.m_szName;
		rRecord.m_oRecord.m_szTextureName = rRecord.m_szTexture;
		rRecord.m_oRecord.m_iSortKey = a_iSortKey;
		return &rRecord.m_oRecord;
	}

	// The library loaded from memory; its assets initialised with the manager's handler.
	void LoadLibrary(const ParticleLibraryWriter& a_rWriter)
	{
		m_vecFile = a_rWriter.Finish();
		// The container is created once and loaded again on later calls; a test that loads
		// repeatedly closes it in between.
		if (m_pVRB == nullptr) m_pVRB = std::make_unique<Varen::TVRB>();
		VarenTest::UseArena(*m_pVRB);
		ASSERT_EQ(m_pVRB->LoadFromFile(m_oFiles.System().Wrap(m_vecFile)), Varen::TVRB::ERROR_OK);
		Varen::TAssetInit::InitAssets(m_pVRB.get(), TTRUE, 0);
	}

	static ParticleLibraryWriter ThreeMaterials()
	{
		ParticleLibraryWriter oWriter;
		// The order matters: the faults strike the first record, so "Smoke" is the one the
		// malformed cases lose.
		for (const char* szName : {"Smoke", "Fire", "Dust"}) {
			ParticleLibraryWriter::Material oMaterial;
			oMaterial.m_strName = szName;
			oMaterial.m_strTexture = "Spark";
			oMaterial.m_vecUVRects.resize(2);
			oWriter.m_vecMaterials.push_back(oMaterial);
		}
		return oWriter;
	}

	TBOOL m_bDirty = TFALSE;
	std::unique_ptr<TParticleMaterialManager> m_pManager;
	MaterialTestRecord m_aRecords[4];
	Varen::TParticleUVRect m_aUVRects[4];
	VarenFormatsTest::MemoryFiles m_oFiles;
	std::vector<uint8_t> m_vecFile;
	std::unique_ptr<Varen::TVRB> m_pVRB;
};

TEST_F(ParticleMaterialTest, SortKeysOrderTheListAndRenumberingFollowsIt)
{
	// Keys 5, 1, 5 give the order second, first, third: the lower key goes ahead, and equal keys
	// keep the order in which they were added.
	TParticleMaterial* pFirst = Record(0, "first", 5);
	TParticleMaterial* pSecond = Record(1, "second", 1);
	TParticleMaterial* pThird = Record(2, "third", 5);
	for (TParticleMaterial* pMaterial : {pFirst, pSecond, pThird}) ASSERT_TRUE(m_pManager->AddMaterial(pMaterial));
	EXPECT_TRUE(m_bDirty);
	EXPECT_EQ(m_pManager->GetMaterialCount(), 3);
	EXPECT_EQ(m_pManager->GetFirstMaterial(), pSecond);
	EXPECT_EQ(pSecond->GetNext(), pFirst);
	EXPECT_EQ(pFirst->GetNext(), pThird);
	EXPECT_EQ(pThird->GetNext(), nullptr);

	m_pManager->RenumberMaterials();
	// IDs are positions in the list, not the order of adding. The default material stands outside
	// the list and has -1.
	EXPECT_EQ(pFirst->GetID(), 1);
	EXPECT_EQ(pSecond->GetID(), 0);
	EXPECT_EQ(pThird->GetID(), 2);
	EXPECT_EQ(m_pManager->GetMaterialByID(2), pThird);
	EXPECT_EQ(m_pManager->GetDefaultMaterial()->GetID(), -1);

	// Removing does not renumber.
	m_pManager->RemoveMaterial(pSecond);
	EXPECT_EQ(m_pManager->GetMaterialCount(), 2);
	EXPECT_EQ(m_pManager->GetFirstMaterial(), pFirst);
	EXPECT_EQ(pFirst->GetID(), 1);
	// Removing a material that is no longer listed changes nothing.
	m_pManager->RemoveMaterial(pSecond);
	EXPECT_EQ(m_pManager->GetMaterialCount(), 2);
}

TEST_F(ParticleMaterialTest, FindIgnoresCase)
{
	ASSERT_TRUE(m_pManager->AddMaterial(Record(0, "SmokePuff", 0)));
	EXPECT_EQ(m_pManager->FindMaterial("smokepuff"), &m_aRecords[0].m_oRecord);
	EXPECT_EQ(m_pManager->FindMaterial("SMOKEPUFF"), &m_aRecords[0].m_oRecord);
	// The whole name has to match; a leading part is not enough. A null name finds nothing.
	EXPECT_EQ(m_pManager->FindMaterial("smoke"), nullptr);
	EXPECT_EQ(m_pManager->FindMaterial(nullptr), nullptr);
}

TEST_F(ParticleMaterialTest, UVRectByIndexAndOutsideTheTable)
{
	Varen::TParticleUVRect* aRects = m_aUVRects;
	for (int i = 0; i < 4; i++) aRects[i] = {0.25f * TFLOAT(i), 0.0f, 0.25f * TFLOAT(i + 1), 1.0f};
	TParticleMaterial* pMaterial = Record(0, "cells", 0);
	pMaterial->m_pUVRects = aRects;
	pMaterial->m_iNumUVRects = 4;
	const Varen::TParticleUVRect* pRect = pMaterial->GetUVRect(3);
	// Three cells of four 4-byte floats are 48 bytes, which pins the stride of the table as well
	// as the index.
	EXPECT_EQ(reinterpret_cast<const char*>(pRect) - reinterpret_cast<const char*>(aRects), 48);
	EXPECT_EQ(pRect->m_fUMin, 0.75f);

	// One past the end and one below the start. Both raise the assertion and return the full 0 to
	// 1 range, which is neither the first cell (0 to 0.25) nor the last (0.75 to 1), so the index
	// is not clamped.
	for (int iOutside : {4, -1}) {
		VarenTest::AssertCapture oAsserts;
		pRect = pMaterial->GetUVRect(iOutside);
		EXPECT_TRUE(oAsserts.Saw("a_iID >= 0 && a_iID < m_iNumUVRects"));
		EXPECT_EQ(pRect->m_fUMin, 0.0f);
		EXPECT_EQ(pRect->m_fUMax, 1.0f);
	}
}

TEST_F(ParticleMaterialTest, BlendModeAndFlagsMakeTheRenderMaterial)
{
	ParticleTest::CaptureShader oShader;
	struct BlendCase
	{
		TINT32 m_iBlendMode;
		TUINT16 m_uiFlags;
		bool m_bDrawn;
		TUINT32 m_uiSet;
		TUINT32 m_uiClear;
	};
	using Varen::TMaterial;
	// Bits in m_uiSet must all be present and bits in m_uiClear all absent; others are not
	// checked. Flag 0x8 brings 0x40000000 in the second row and 0x10 brings 0x20000000 in the
	// fourth, yet the third row has both along with 0x4 and expects neither. Modes 3 and -1 lie
	// outside the known range.
	const BlendCase aCases[] = {
	    {0, 0x1, true, TMaterial::FLAGS_ALPHA_TEXTURE | 1u, TMaterial::FLAGS_NO_DEPTH_TEST},
	    {1, 0x2 | 0x8, true, TMaterial::FLAGS_NO_DEPTH_TEST | 0x40000000u, TMaterial::FLAGS_NO_ALPHA_WRITE},
	    {2, 0x4 | 0x8 | 0x10, true, TMaterial::FLAGS_NO_ALPHA_WRITE, 0x60000000u},
	    {2, 0x10, true, 0x20000000u, 0x40000000u},
	    {3, 0x1, false, 0, 0},
	    {-1, 0, false, 0, 0},
	};
	int iRecord = 0;
	for (const BlendCase& rCase : aCases) {
		// Six cases share four records, so the fifth uses the first one again. That works because
		// each pass removes its material before the next begins.
		TParticleMaterial* pMaterial = Record(iRecord % 4, "blend", 0);
		pMaterial->m_iBlendMode = rCase.m_iBlendMode;
		pMaterial->m_uiFlags = rCase.m_uiFlags;
		// Adding succeeds for unknown blend modes too; such a material is listed but gets no
		// render material.
		ASSERT_TRUE(m_pManager->AddMaterial(pMaterial));
		Varen::TSysMaterial* pRender = pMaterial->GetRenderMaterial();
		EXPECT_EQ(pRender != nullptr, rCase.m_bDrawn) << "blend mode " << rCase.m_iBlendMode;
		if (pRender != nullptr) {
			EXPECT_TRUE(pRender->IsCreated());
			EXPECT_EQ(pRender->GetTexture(0), pMaterial->GetTexture());
			EXPECT_EQ(pRender->GetFlags() & rCase.m_uiSet, rCase.m_uiSet) << "flags " << rCase.m_uiFlags;
			EXPECT_EQ(pRender->GetFlags() & rCase.m_uiClear, 0u) << "flags " << rCase.m_uiFlags;
		}
		m_pManager->RemoveMaterial(pMaterial);
		// The render material lasts only as long as the listing: adding creates it and removing
		// drops it.
		EXPECT_EQ(pMaterial->GetRenderMaterial(), nullptr);
		iRecord++;
	}
}

TEST_F(ParticleMaterialTest, LibraryMaterialsComeAndGoWithTheirContainer)
{
	LoadLibrary(ThreeMaterials());
	EXPECT_EQ(m_pManager->GetMaterialCount(), 3);
	const TParticleMaterial* pFire = m_pManager->FindMaterial("fire");
	ASSERT_NE(pFire, nullptr);
	EXPECT_EQ(pFire->GetNumUVRects(), 2);
	EXPECT_EQ(pFire->GetUVRect(1)->m_fVMax, 1.0f);
	// The records belong to the container, so deinitialising its assets has to empty the manager's
	// list without any RemoveMaterial call from the test.
	Varen::TAssetInit::DeinitAssets(m_pVRB.get());
	EXPECT_EQ(m_pManager->GetMaterialCount(), 0);
	EXPECT_EQ(m_pManager->GetFirstMaterial(), nullptr);
}

TEST_F(ParticleMaterialTest, MalformedMaterialIsRefusedWithOneErrorLine)
{
	using Fault = ParticleLibraryWriter::Fault;
	for (Fault eFault : {Fault::MaterialNameUnterminated, Fault::MaterialUVCountPastEnd, Fault::MaterialNegativeUVCount}) {
		ParticleLibraryWriter oWriter = ThreeMaterials();
		oWriter.m_eFault = eFault;
		VarenTest::LogCapture oLog;
		LoadLibrary(oWriter);
		EXPECT_EQ(oLog.Errors().size(), 1u) << int(eFault);
		// A refused record does not stop the load: the two materials after it are still
		// registered.
		EXPECT_EQ(m_pManager->GetMaterialCount(), 2) << int(eFault);
		EXPECT_EQ(m_pManager->FindMaterial("smoke"), nullptr);
		Varen::TAssetInit::DeinitAssets(m_pVRB.get());
		EXPECT_EQ(m_pManager->GetMaterialCount(), 0);
		// Closed so that LoadLibrary can load the next faulty file into the same container.
		m_pVRB->Close();
	}
}

} // namespace
