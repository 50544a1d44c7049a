/*
 * Runs world meshes from their container record to queued packets and drawn instances. A mesh
 * builds its buffers from the record, Render queues packets in the shader's order tables, and
 * flushing a table draws them. The record is shared state: Render sets queued flags in it and the
 * flush clears them, so tests look at both the flags and the global packet count. Each test must
 * flush what it queued before TearDown destroys the mesh and materials.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldMeshDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/engine/Platform/DX11/TWorldShaderTestSupport.h"
#include "tests/support/AssertCapture.h"

using Varen::TOrderTable;
using Varen::TWorldMaterialHAL;
using Varen::TWorldMeshHAL;
using Varen::TWorldMeshInstanceData;
using Varen::TWorldMeshRecord;
using Varen::TWorldMeshRenderItem;
using Varen::TWorldShaderHAL;

namespace {

// Record data below 4 GiB (the record holds 4-byte pointers): static storage of the non-PIE
// test program.
struct MeshData
{
	// Six vertices and six indices make two triangles without shared corners. SetUp points the
	// record at both arrays.
	VarenTest::WorldVertex m_aVertices[6];
	TUINT16 m_aIndices[6];
	TWorldMeshRecord m_oRecord;
};
// One instance serves all tests, and SetUp fills it anew for each of them.
MeshData s_oData;

std::vector<TWorldMaterialHAL*> s_vecPreRendered;
// Appends each material as its pre-render runs, so s_vecPreRendered holds the order of the calls,
// repeats included.
TBOOL RecordPreRender(TWorldMaterialHAL* a_pMaterial)
{
	s_vecPreRendered.push_back(a_pMaterial);
	return TFALSE;
}

// Returning TTRUE tells the shader that the packet has been dealt with, so the engine's own
// drawing is left out.
TBOOL SkipDraw(Varen::TRenderPacket*)
{
	return TTRUE;
}

class WorldMesh : public VarenTest::WorldShaderTest
{
protected:
	WorldMesh() : WorldShaderTest(256, 16.0f, 16.0f, "varen_worldmesh_cache") {}

	void SetUp() override
	{
		// A fatal failure in the base SetUp leaves this one at once, since the lines below need
		// the shader it makes.
		ASSERT_NO_FATAL_FAILURE(WorldShaderTest::SetUp());

		VarenTest::MakeWorldQuad(s_oData.m_aVertices, 0.5f);
		for (TUINT16 i = 0; i < 6; i++)
			s_oData.m_aIndices[i] = i;
		// Zeroing the record also drops the queued flags, so no test starts with a mesh that
		// counts as queued already.
		s_oData.m_oRecord = {};
		s_oData.m_oRecord.m_uiIndexCount = 6;
		s_oData.m_oRecord.m_uiVertexCount = 6;
		s_oData.m_oRecord.m_pVertices = reinterpret_cast<const TUINT8*>(s_oData.m_aVertices);
		s_oData.m_oRecord.m_pIndices = s_oData.m_aIndices;

		m_pMesh = static_cast<TWorldMeshHAL*>(m_pShader->CreateMesh(nullptr));
		ASSERT_TRUE(m_pMesh->IsA(&TGetClass(TWorldMeshHAL)));
		ASSERT_TRUE(m_pMesh->Create(&s_oData.m_oRecord));
		m_pMaterial = Material("wall");
		m_pMesh->SetMaterial(m_pMaterial, TTRUE);
		s_vecPreRendered.clear();
	}

	void TearDown() override
	{
		// The callback is static and would otherwise stay active in the tests that follow.
		TWorldMaterialHAL::s_pfnPreRenderCallback = nullptr;
		// The mesh and the materials were created by the shader, so they go before the base class
		// tears down.
		m_pMesh->DestroyResource();
		for (TWorldMaterialHAL* pMaterial : m_vecMaterials)
			pMaterial->DestroyMaterial();
		WorldShaderTest::TearDown();
	}

	// Makes a material with one white texture, bound to order table 0. Tests that add instances
	// use the distinct pointers it returns to recognise each instance in the recorded calls.
	TWorldMaterialHAL* Material(const char* a_szName)
	{
		auto* pMaterial = static_cast<TWorldMaterialHAL*>(m_pShader->CreateMaterial(a_szName));
		pMaterial->SetTexture(0, m_pTextures->GetWhiteTexture());
		pMaterial->SetTextureNum(1);
		pMaterial->Create(0);
		pMaterial->SetOrderTable(m_pShader->GetOrderTable(0), TTRUE);
		// During SetUp m_pMaterial is still null, so "wall" is not listed and the loop in TearDown
		// leaves it out. Later materials are listed and destroyed there.
		if (m_pMaterial) m_vecMaterials.push_back(pMaterial);
		return pMaterial;
	}

	// Counts the packets waiting in all tables together, so tests compare it with a value taken
	// beforehand.
	static TUINT32 Packets() { return TOrderTable::GetNumRenderPackets(); }

	TWorldMeshHAL* m_pMesh = nullptr;
	TWorldMaterialHAL* m_pMaterial = nullptr;
	std::vector<TWorldMaterialHAL*> m_vecMaterials;
};

TEST_F(WorldMesh, BuffersHoldTheRecordAndTheMeshDraws)
{
	D3D11::D3D11_BUFFER_DESC oDesc = {};
	m_pMesh->GetIndexBuffer()->GetDesc(&oDesc);
	// Six indices of 2 bytes each.
	EXPECT_EQ(oDesc.ByteWidth, 12u);
	EXPECT_EQ(oDesc.Usage, D3D11::D3D11_USAGE_IMMUTABLE);
	m_pMesh->GetVertexBuffer()->GetDesc(&oDesc);
	EXPECT_EQ(oDesc.ByteWidth, 6u * TWorldMeshRecord::VERTEX_SIZE);
	EXPECT_TRUE(m_pMesh->IsCreated());

	// A record without indices makes nothing.
	TWorldMeshRecord oEmpty = s_oData.m_oRecord;
	// Changes a copy, so the shared record that m_pMesh was built from keeps its count of 6.
	oEmpty.m_uiIndexCount = 0;
	VarenTest::AssertCapture oCapture;
	TWorldMeshHAL* pEmpty = static_cast<TWorldMeshHAL*>(m_pShader->CreateMesh(nullptr));
	EXPECT_FALSE(pEmpty->Create(&oEmpty));
	EXPECT_EQ(pEmpty->GetIndexBuffer(), nullptr);
	EXPECT_TRUE(oCapture.Saw("a_pVRBMesh->m_uiIndexCount > 0"));
	// A mesh whose Create failed still has to be given back.
	pEmpty->DestroyResource();

	// The normal path: one packet in the material's table, drawn at its flush.
	m_pContext3D->SetAmbientColour(Varen::TVector4(1, 1, 1, 1));
	m_pContext3D->SetAlphaBlend(1.0f);
	m_pContext3D->SetModelViewMatrix(Varen::TMatrix44::IDENTITY);
	const TUINT32 uiBefore = Packets();
	EXPECT_TRUE(m_pMesh->Render());
	EXPECT_EQ(Packets(), uiBefore + 1);
	// Draws the packet now, so none is left that refers to the mesh when TearDown destroys it.
	m_pMaterial->GetOrderTable()->Flush();
}

TEST_F(WorldMesh, InstancesAreWalkedInQueueOrderAcrossPackets)
{
	// Three different materials make the instances distinguishable in the recorded pre-render
	// order.
	TWorldMaterialHAL* apItemMaterials[3] = {Material("a"), Material("b"), Material("c")};
	TWorldMeshRenderItem aItems[3];
	for (int i = 0; i < 3; i++)
		aItems[i] = {apItemMaterials[i], nullptr, nullptr, 0};
	m_pMesh->AddInstance(&aItems[0], 0);
	m_pMesh->AddInstance(&aItems[1], TWorldMeshInstanceData::FLAGS_OPT_RENDERLIST_1);
	m_pMesh->AddInstance(&aItems[2], TWorldMeshInstanceData::FLAGS_OPT_RENDERLIST_2);
	EXPECT_EQ(m_pShader->GetNumInstances(), 3);

	// One packet per order table and frame.
	const TUINT32 uiBefore = Packets();
	m_pMesh->Render(0, 0, TWorldShaderHAL::OTABLE_ORDERING_OPT_OPAQUE);
	// The first call has set FLAGS_QUEUED_OPAQUE in the record, so this one adds no second packet.
	m_pMesh->Render(0, 0, TWorldShaderHAL::OTABLE_ORDERING_OPT_OPAQUE);
	EXPECT_EQ(Packets(), uiBefore + 1);
	EXPECT_EQ(s_oData.m_oRecord.m_uiFlags, TWorldMeshRecord::FLAGS_QUEUED_OPAQUE);
	// Table 3 is not the opaque table and has its own flag, FLAGS_QUEUED_OTHER, so a further
	// packet is queued.
	m_pMesh->Render(0, 0, 3);
	EXPECT_EQ(Packets(), uiBefore + 2);
	EXPECT_EQ(s_oData.m_oRecord.m_uiFlags, TWorldMeshRecord::FLAGS_QUEUED_OPAQUE | TWorldMeshRecord::FLAGS_QUEUED_OTHER);

	// The first packet draws the render-list-1 instance and the first one, then stops before
	// the render-list-2 instance, which the second packet draws.
	TWorldMaterialHAL::s_pfnPreRenderCallback = RecordPreRender;
	m_pShader->GetOrderTable(TWorldShaderHAL::OTABLE_ORDERING_OPT_OPAQUE)->Flush();
	const std::vector<TWorldMaterialHAL*> vecFirst = {apItemMaterials[1], apItemMaterials[0]};
	// One pre-render is recorded ahead of those of the instances, so the comparison starts at the
	// second entry.
	EXPECT_EQ(std::vector<TWorldMaterialHAL*>(s_vecPreRendered.begin() + 1, s_vecPreRendered.end()), vecFirst);
	EXPECT_TRUE(m_pMesh->HasInstances());
	// Flushing the opaque table clears its own flag and leaves the other, since the packet in
	// table 3 still waits.
	EXPECT_EQ(s_oData.m_oRecord.m_uiFlags, TWorldMeshRecord::FLAGS_QUEUED_OTHER);

	s_vecPreRendered.clear();
	m_pShader->GetOrderTable(3)->Flush();
	EXPECT_EQ(std::vector<TWorldMaterialHAL*>(s_vecPreRendered.begin() + 1, s_vecPreRendered.end()),
	          std::vector<TWorldMaterialHAL*>({apItemMaterials[2]}));
	EXPECT_FALSE(m_pMesh->HasInstances());
	EXPECT_EQ(s_oData.m_oRecord.m_uiFlags, 0u);
}

TEST_F(WorldMesh, InstancesBeyondTheLimitAreDroppedAndReportedOnce)
{
	TWorldMaterialHAL* pItemMaterial = Material("item");
	TWorldMeshRenderItem oItem = {pItemMaterial, nullptr, nullptr, 0};
	VarenTest::AssertCapture oCapture;
	// The bound is inclusive, so the loop adds one instance more than the limit and the last one
	// is dropped.
	for (int i = 0; i <= TWorldShaderHAL::DEFAULT_MAX_INSTANCES; i++)
		m_pMesh->AddInstance(&oItem, TWorldMeshInstanceData::FLAGS_OPT_RENDERLIST_2);
	EXPECT_EQ(m_pShader->GetNumInstances(), TWorldShaderHAL::DEFAULT_MAX_INSTANCES);
	EXPECT_EQ(oCapture.Count(), 1u);

	// The queued instances all go with the next instanced packet.
	m_pMesh->Render(0, 0, 3);
	TWorldMaterialHAL::s_pfnPreRenderCallback = RecordPreRender;
	m_pShader->GetOrderTable(3)->Flush();
	// The extra one is again the pre-render that comes before those of the instances.
	EXPECT_EQ(int(s_vecPreRendered.size()), TWorldShaderHAL::DEFAULT_MAX_INSTANCES + 1);
	EXPECT_FALSE(m_pMesh->HasInstances());
	EXPECT_EQ(m_pShader->GetNumInstances(), 0);
}

TEST_F(WorldMesh, WaterAndHeatMaterialsQueueExtraPasses)
{
	TWorldMaterialHAL* pFirst = Material("transition_first");
	// One row gives a blend mode, the transition index stored in UData_0, with -1 for none, and
	// the number of packets that a single Render must queue.
	struct Case
	{
		TINT m_eBlendMode;
		TINT16 m_iTransition;
		TUINT32 m_uiPackets;
	};
	// A plain material queues 1 packet. Water adds a pass, giving 2, and a transition raises that
	// to 3. Heat with a transition stays at 2.
	const Case aCases[] = {
	    {0, -1, 1},
	    {TWorldMaterialHAL::BLENDMODE_WATER, -1, 2},
	    {TWorldMaterialHAL::BLENDMODE_WATER, 0, 3},
	    {TWorldMaterialHAL::BLENDMODE_WATER_ADDITIVE, 0, 3},
	    {TWorldMaterialHAL::BLENDMODE_HEAT, 0, 2},
	};
	// Entry 0 is the one that the rows with m_iTransition 0 select.
	TWorldShaderHAL::Transition& rTransition = m_pShader->GetTransitionRef(0);
	rTransition.m_pInkMat = m_pMaterial;
	rTransition.m_pFirstMat = pFirst;
	for (const Case& rCase : aCases)
	{
		m_pMaterial->SetBlendMode(rCase.m_eBlendMode);
		m_pMaterial->SetUserDataIndex(TWorldMaterialHAL::UData_0, rCase.m_iTransition);
		// Nothing is flushed between the rows, so packets pile up to 1 + 2 + 3 + 3 + 2 = 11 and
		// the difference has to be taken for each row.
		const TUINT32 uiBefore = Packets();
		m_pMesh->Render();
		EXPECT_EQ(Packets() - uiBefore, rCase.m_uiPackets) << "mode " << rCase.m_eBlendMode;
	}
	// The entry must not keep pointers to materials that TearDown destroys.
	rTransition.m_pInkMat = nullptr;
	rTransition.m_pFirstMat = nullptr;

	// The packets go without drawing, so that no material leaves with packets queued.
	TWorldShaderHAL::s_pfnRenderPacketCallback = SkipDraw;
	// Goes through all tables, so the result does not depend on which one an extra pass was queued
	// in.
	for (int i = 0; i < TWorldShaderHAL::NUM_ORDER_TABLES; i++)
		m_pShader->GetOrderTable(i)->Flush();
	// TearDown resets the pre-render callback but not this one, so it is cleared here.
	TWorldShaderHAL::s_pfnRenderPacketCallback = nullptr;
	EXPECT_EQ(Packets(), 0u);
}

} // namespace
