/*
 * Drives order tables with a shader, material and mesh that append each event to one shared log,
 * so a test can compare the whole sequence of a flush. Tables, registrations and packets rest on
 * static pools, which the fixture creates small before each test and frees afterwards. A material
 * has to be registered with a table before its meshes can queue packets; flushing the table then
 * draws them and empties the queue. The tests cover drawing order, exhausted pools, and materials
 * or tables that leave while packets are queued.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TRenderPacket.h"
#include "engine/Render/TMaterial.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TShader.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

// Everything the recording family does, as "<event>:<name>".
std::vector<std::string> s_vecLog;

class RecShader : public TShader
{
public:
	void StartFlush() override { s_vecLog.push_back("start"); }
	void EndFlush() override { s_vecLog.push_back("end"); }
	const TCHAR* GetShaderPrefix() override { return "rec_"; }
	// Defined after RecMesh, because its cast needs the complete type.
	void Render(TRenderPacket* a_pPacket) override;
};

class RecMaterial : public TMaterial
{
public:
	explicit RecMaterial(const char* a_szName) { SetName(a_szName); }
	void PreRender() override { s_vecLog.push_back(std::string("pre:") + GetName()); }
	void PostRender() override { s_vecLog.push_back(std::string("post:") + GetName()); }
};

class RecMesh : public TMesh
{
public:
	RecMesh(const char* a_szName, RecShader* a_pShader, TMaterial* a_pMaterial) : m_szName(a_szName)
	{
		SetOwnerShader(a_pShader);
		SetMaterial(a_pMaterial);
	}

	// The pointer is kept without a copy, so the text must outlive the mesh; the tests pass string
	// literals.
	const char* m_szName;
};

void RecShader::Render(TRenderPacket* a_pPacket)
{
	// The cast holds because Queue takes nothing but a RecMesh.
	s_vecLog.push_back(std::string("draw:") + static_cast<RecMesh*>(a_pPacket->GetMesh())->m_szName);
}

void LogTable(void* a_pUserData, TOrderTable*)
{
	s_vecLog.push_back(static_cast<const char*>(a_pUserData));
}

class OrderTables : public testing::Test
{
protected:
	// Small enough to exhaust in a few calls. Of the five packets only four can be handed out.
	static constexpr TUINT32 NUM_REGS = 4;
	static constexpr TUINT32 NUM_PACKETS = 5;

	void SetUp() override
	{
		s_vecLog.clear();
		// The pools and the table list are static, so anything left behind by an earlier test
		// would show up here.
		ASSERT_FALSE(TOrderTable::HasStaticData());
		ASSERT_EQ(TOrderTable::GetFirstTable(), nullptr);
		ASSERT_TRUE(TOrderTable::CreateStaticData(NUM_REGS, NUM_PACKETS));
	}

	void TearDown() override
	{
		// Destroying a table frees the pools as well, so a test that removed one has nothing left
		// to destroy. The remaining tables go later, with the fixture's members.
		if (TOrderTable::HasStaticData())
			TOrderTable::DestroyStaticData();
	}

	TOrderTable* NewTable(TINT a_iOrder, RecShader* a_pShader = nullptr)
	{
		m_vecTables.push_back(std::make_unique<TOrderTable>());
		m_vecTables.back()->Create(a_pShader, a_iOrder, 0);
		return m_vecTables.back().get();
	}

	// The packet comes from the mesh's material, so the result is null when that material is
	// unregistered or the pool is used up.
	TRenderPacket* Queue(RecMesh& a_rMesh) { return a_rMesh.GetMaterial()->AddRenderPacket(&a_rMesh); }

	RecShader m_oShader;
	std::vector<std::unique_ptr<TOrderTable>> m_vecTables;
};

TEST_F(OrderTables, FlushInAscendingOrderWithEqualValuesInCreationOrder)
{
	// The letter gives the order of creation and the number the sort value: "c-1" is the third
	// table, with value -1.
	const char* const aNames[] = {"a5", "b5", "c-1", "d0", "e-1", "f5"};
	const TINT aOrders[] = {5, 5, -1, 0, -1, 5};
	for (int i = 0; i < 6; i++)
		NewTable(aOrders[i])->SetPreFlushCallback(&LogTable, const_cast<char*>(aNames[i]));

	VarenTest::AssertCapture oCapture;
	TOrderTable::FlushOrderTables();
	// No scene has begun, so the call is reported, yet it still flushes the tables.
	EXPECT_TRUE(oCapture.Saw("TTRUE == IsInScene()"));
	EXPECT_EQ(s_vecLog, (std::vector<std::string>{"c-1", "e-1", "d0", "a5", "b5", "f5"}));

	// A table that leaves takes only itself out.
	m_vecTables[3].reset();
	s_vecLog.clear();
	// Walks the list directly, as FlushOrderTables would report the absent scene again. The pools
	// went with the destroyed table, but callbacks run without them.
	for (TOrderTable* pTable = TOrderTable::GetFirstTable(); pTable != nullptr; pTable = pTable->GetNextTable())
		pTable->Flush();
	EXPECT_EQ(s_vecLog, (std::vector<std::string>{"c-1", "e-1", "a5", "b5", "f5"}));
}

TEST_F(OrderTables, UsedMaterialsAreSetUpOnceAndPacketsDrawNewestFirst)
{
	TOrderTable* pTable = NewTable(0, &m_oShader);
	RecMaterial oFirst("first"), oIdle("idle"), oLast("last");
	// The casts give the braced list a single element type.
	for (TMaterial* pMaterial : {static_cast<TMaterial*>(&oFirst), static_cast<TMaterial*>(&oIdle), static_cast<TMaterial*>(&oLast)})
		ASSERT_NE(TOrderTable::RegisterMaterial(pTable, pMaterial), nullptr);
	RecMesh oA("a", &m_oShader, &oFirst), oB("b", &m_oShader, &oFirst), oC("c", &m_oShader, &oFirst);
	RecMesh oD("d", &m_oShader, &oLast);

	for (RecMesh* pMesh : {&oA, &oB, &oC, &oD})
	{
		TRenderPacket* pPacket = Queue(*pMesh);
		ASSERT_NE(pPacket, nullptr);
		EXPECT_EQ(pPacket->GetMesh(), pMesh);
		EXPECT_EQ(pPacket->GetMaterial(), pMesh->GetMaterial());
	}
	pTable->Flush();
	// Both levels run backwards: the later material comes first, and packets queued as a, b, c
	// draw as c, b, a. The idle material has no packets and gets neither a pre nor a post call.
	EXPECT_EQ(s_vecLog, (std::vector<std::string>{"start", "pre:last", "draw:d", "post:last", "pre:first", "draw:c",
	                                              "draw:b", "draw:a", "post:first", "end"}));
	EXPECT_EQ(TOrderTable::GetNumRenderPackets(), 0u);
	EXPECT_EQ(pTable->GetFirstUsedMaterial(), nullptr);

	// Nothing queued since: the next flush draws nothing, and the next frame starts clean.
	s_vecLog.clear();
	pTable->Flush();
	// Even the shader's start and end calls are left out when nothing is queued.
	EXPECT_TRUE(s_vecLog.empty());
	Queue(oB);
	pTable->Flush();
	EXPECT_EQ(s_vecLog, (std::vector<std::string>{"start", "pre:first", "draw:b", "post:first", "end"}));
}

TEST_F(OrderTables, EmptyTableRunsItsCallbacksOnlyAndRenderSkipsThem)
{
	TOrderTable* pTable = NewTable(0, &m_oShader);
	pTable->SetPreFlushCallback(&LogTable, const_cast<char*>("before"));
	pTable->SetPostFlushCallback(&LogTable, const_cast<char*>("after"));
	pTable->Flush();
	// The table has a shader, but with no packets its StartFlush and EndFlush are not called.
	EXPECT_EQ(s_vecLog, (std::vector<std::string>{"before", "after"}));

	RecMaterial oMaterial("m");
	TOrderTable::RegisterMaterial(pTable, &oMaterial);
	RecMesh oMesh("x", &m_oShader, &oMaterial);
	Queue(oMesh);
	s_vecLog.clear();
	// Render draws materials and packets without the table callbacks or the shader's start and
	// end. It still releases the packets, as the two checks below show.
	pTable->Render();
	EXPECT_EQ(s_vecLog, (std::vector<std::string>{"pre:m", "draw:x", "post:m"}));
	EXPECT_EQ(TOrderTable::GetNumRenderPackets(), 0u);
	EXPECT_EQ(pTable->GetFirstUsedMaterial(), nullptr);
}

TEST_F(OrderTables, RegistrationsComeFromTheFixedPool)
{
	TOrderTable* pTable = NewTable(0, &m_oShader);
	// One material more than the pool has registrations.
	RecMaterial aMaterials[NUM_REGS + 1] = {RecMaterial("0"), RecMaterial("1"), RecMaterial("2"), RecMaterial("3"),
	                                        RecMaterial("4")};
	TRegMaterial* pFirst = TOrderTable::RegisterMaterial(pTable, &aMaterials[0]);
	// Registering again returns the existing registration and takes no second slot, so the count
	// stays at 1.
	EXPECT_EQ(TOrderTable::RegisterMaterial(pTable, &aMaterials[0]), pFirst);
	EXPECT_EQ(TOrderTable::GetNumRegMaterials(), 1u);
	EXPECT_EQ(aMaterials[0].GetRegMaterial(), pFirst);
	EXPECT_EQ(pFirst->GetFlags(), TRegMaterial::FLAGS_REGISTERED);
	for (TUINT32 i = 1; i < NUM_REGS; i++)
		ASSERT_NE(TOrderTable::RegisterMaterial(pTable, &aMaterials[i]), nullptr);

	{
		VarenTest::AssertCapture oCapture;
		EXPECT_EQ(TOrderTable::RegisterMaterial(pTable, &aMaterials[NUM_REGS]), nullptr);
		EXPECT_TRUE(oCapture.Saw("TFALSE == s_llRegMatFreeList.IsEmpty()"));
	}

	// Gives one slot back: the count falls from 4 to 3, and the fifth material, refused above, now
	// fits.
	TOrderTable::DeregisterMaterial(aMaterials[1].GetRegMaterial());
	EXPECT_EQ(aMaterials[1].GetRegMaterial(), nullptr);
	EXPECT_EQ(TOrderTable::GetNumRegMaterials(), NUM_REGS - 1);
	EXPECT_NE(TOrderTable::RegisterMaterial(pTable, &aMaterials[NUM_REGS]), nullptr);

	TOrderTable::DeregisterAllMaterials();
	EXPECT_EQ(TOrderTable::GetNumRegMaterials(), 0u);
	for (RecMaterial& rMaterial : aMaterials)
		EXPECT_EQ(rMaterial.GetRegMaterial(), nullptr);
}

TEST_F(OrderTables, FullPacketPoolGivesNullAndTheDrawIsSkipped)
{
	TOrderTable* pTable = NewTable(0, &m_oShader);
	RecMaterial oMaterial("m");
	TOrderTable::RegisterMaterial(pTable, &oMaterial);
	RecMesh oMesh("x", &m_oShader, &oMaterial);

	// One packet of the pool is never handed out.
	for (TUINT32 i = 0; i + 1 < NUM_PACKETS; i++)
		ASSERT_NE(Queue(oMesh), nullptr) << i;
	EXPECT_EQ(Queue(oMesh), nullptr);
	EXPECT_EQ(Queue(oMesh), nullptr);
	// Refused requests count too: four packets handed out and two refusals make 6, more than the
	// pool holds.
	EXPECT_EQ(TOrderTable::GetNumRenderPackets(), NUM_PACKETS + 1);

	pTable->Flush();
	// Start and end, pre and post, and one draw for each of the four packets: 8 entries.
	EXPECT_EQ(s_vecLog.size(), 2 + 2 + (NUM_PACKETS - 1));
	// The flush also resets the inflated count, so the pool serves packets again.
	EXPECT_NE(Queue(oMesh), nullptr);

	// An unregistered material gives no packet either.
	RecMaterial oLoose("loose");
	RecMesh oLooseMesh("y", &m_oShader, &oLoose);
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(Queue(oLooseMesh), nullptr);
	EXPECT_TRUE(oCapture.Saw("TDebug_IsValidAddress( m_pRegMaterial )"));
	// Materials leave only with nothing queued.
	pTable->Flush();
}

TEST_F(OrderTables, PacketsDoNotCarryStateOfAnEarlierFrame)
{
	TOrderTable* pTable = NewTable(0, &m_oShader);
	RecMaterial oMaterial("m");
	TOrderTable::RegisterMaterial(pTable, &oMaterial);
	RecMesh oMesh("x", &m_oShader, &oMaterial);
	TRenderPacket* pPacket = Queue(oMesh);
	// Any non-null value will do to mark the packet; RecShader reads only its mesh.
	pPacket->SetSkeletonInstance(reinterpret_cast<TSkeletonInstance*>(pPacket));
	pPacket->SetAlpha(200);
	pTable->Flush();
	TRenderPacket* pAgain = Queue(oMesh);
	// The checks below mean something only if the same memory is handed out again.
	ASSERT_EQ(pAgain, pPacket);
	EXPECT_EQ(pAgain->GetSkeletonInstance(), nullptr);
	EXPECT_EQ(pAgain->GetAlpha(), 0);
	EXPECT_EQ(pAgain->GetNextPacket(), nullptr);
	pTable->Flush();
}

TEST_F(OrderTables, MaterialLeavingWithQueuedPacketsIsReportedAndNotDrawn)
{
	TOrderTable* pTable = NewTable(0, &m_oShader);
	RecMaterial oKept("kept");
	// On the heap, so that it can be deleted while its packet is still queued.
	RecMaterial* pGone = new RecMaterial("gone");
	RecMaterial oDropped("dropped");
	for (TMaterial* pMaterial : {static_cast<TMaterial*>(&oKept), static_cast<TMaterial*>(pGone), static_cast<TMaterial*>(&oDropped)})
		TOrderTable::RegisterMaterial(pTable, pMaterial);
	RecMesh oKeptMesh("k", &m_oShader, &oKept), oGoneMesh("g", &m_oShader, pGone), oDroppedMesh("d", &m_oShader, &oDropped);
	Queue(oDroppedMesh);
	Queue(oGoneMesh);
	Queue(oKeptMesh);

	VarenTest::AssertCapture oCapture;
	// All three packets are queued at this point, which is what gets reported.
	TOrderTable::DeregisterMaterial(oDropped.GetRegMaterial());
	// Deleting a registered material gives its registration back.
	delete pGone;
	EXPECT_TRUE(oCapture.Saw("s_uiNumRenderPackets == 0"));
	EXPECT_EQ(TOrderTable::GetNumRegMaterials(), 1u);

	pTable->Flush();
	// Packets of the two departed materials are dropped with them, though they were queued first.
	EXPECT_EQ(s_vecLog, (std::vector<std::string>{"start", "pre:kept", "draw:k", "post:kept", "end"}));
}

TEST_F(OrderTables, DestroyingATableFreesThePoolsForEveryTable)
{
	TOrderTable* pFirst = NewTable(0, &m_oShader);
	TOrderTable* pSecond = NewTable(1, &m_oShader);
	RecMaterial oMaterial("m");
	TOrderTable::RegisterMaterial(pSecond, &oMaterial);
	RecMesh oMesh("x", &m_oShader, &oMaterial);
	Queue(oMesh);

	VarenTest::AssertCapture oCapture;
	// The pools go although the second table still has a registered material with a queued packet.
	// The material's pointer to its registration is cleared, and the second table stays in the
	// list.
	m_vecTables[0].reset();
	EXPECT_FALSE(TOrderTable::HasStaticData());
	EXPECT_EQ(oMaterial.GetRegMaterial(), nullptr);
	EXPECT_EQ(pSecond->GetFirstUsedMaterial(), nullptr);
	EXPECT_EQ(TOrderTable::GetFirstTable(), pSecond);
	(void)pFirst;

	// Without pools nothing is queued and nothing is drawn.
	s_vecLog.clear();
	pSecond->Flush();
	EXPECT_TRUE(s_vecLog.empty());
	EXPECT_EQ(TOrderTable::RegisterMaterial(pSecond, &oMaterial), nullptr);
	EXPECT_EQ(TOrderTable::AllocRenderPacket(), nullptr);
}

TEST_F(OrderTables, BorrowedPacketMemoryIsTheTailOfThePool)
{
	const TUINT32 uiPacket = sizeof(TRenderPacket);
	VarenTest::AssertCapture oCapture;
	// The size is rounded up to whole packets: one byte short of two packets still takes two,
	// leaving 5 - 2 = 3.
	void* pLent = TOrderTable::BorrowPacketMemory(2 * uiPacket - 1);
	EXPECT_TRUE(oCapture.Saw("TFALSE"));
	ASSERT_NE(pLent, nullptr);
	// The loan begins after the three remaining packets, so stepping back over them gives the
	// start of the pool.
	const uintptr_t uiPool = reinterpret_cast<uintptr_t>(pLent) - (NUM_PACKETS - 2) * uiPacket;
	EXPECT_EQ(uiPool % TOrderTable::PACKET_POOL_ALIGNMENT, 0u);
	EXPECT_EQ(TOrderTable::GetMaxRenderPackets(), NUM_PACKETS - 2);
	// Only one loan can be open at a time; the limit must be back at its original value first.
	EXPECT_EQ(TOrderTable::BorrowPacketMemory(uiPacket), nullptr);
	EXPECT_TRUE(oCapture.Saw("s_uiMaxRenderPackets == s_uiOrigMaxRenderPackets"));
	TOrderTable::ReturnPacketMemory();
	EXPECT_EQ(TOrderTable::GetMaxRenderPackets(), NUM_PACKETS);

	// Six packets are more than the pool's five, so the request fails and the limit stays
	// unchanged.
	EXPECT_EQ(TOrderTable::BorrowPacketMemory((NUM_PACKETS + 1) * uiPacket), nullptr);
	EXPECT_TRUE(oCapture.Saw("TINT( uiNumRenderPacketsToLeave ) >= 0"));
	EXPECT_EQ(TOrderTable::GetMaxRenderPackets(), NUM_PACKETS);
}

} // namespace
