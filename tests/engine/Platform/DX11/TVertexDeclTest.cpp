/*
 * Exercises the vertex declaration list, the handling of declaration records loaded from a
 * container, and the lock and count bookkeeping of a vertex pool. The manager links declarations
 * through their own m_pNext field, so the static declarations shared by the tests can sit in one
 * live list at a time and are reset through Decl before they are added. The pool test supplies
 * small concrete subclasses, so that the checks of the base class run without a renderer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/File/TAssetInit.h"
#include "engine/File/TMakeFour.h"
#include "engine/File/TVRB.h"
#include "engine/Platform/DX11/TVertexDecl.h"
#include "engine/Platform/DX11/TVertexDeclManager.h"
#include "engine/Render/TVertexFactoryResourceInterface.h"
#include "engine/Render/TVertexPoolResourceInterface.h"
#include "tests/engine/File/LowArena.h"
#include "tests/engine/File/MemoryFileSystem.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/VRBBuilder.h"

using namespace Varen;

namespace {

// Records in static storage lie below 4 GiB, as container records do.
TVertexDecl s_aDecls[3];

// Resets the whole slot before naming it, which drops any link left by an earlier test. Calling it
// for a slot that is still in a live list would cut that list. The declaration holds the name
// pointer itself, so pass a string that outlives it, such as a literal.
TVertexDecl* Decl(int a_iIndex, const char* a_szName)
{
	TVertexDecl& rDecl = s_aDecls[a_iIndex];
	rDecl = TVertexDecl{};
	rDecl.m_szName = a_szName;
	return &rDecl;
}

// Walks the links from the head to the null end, so the result shows the order of the list as well
// as its content.
std::vector<std::string> Names(const TVertexDeclManager& a_rManager)
{
	std::vector<std::string> vecNames;
	for (TVertexDecl* pDecl = a_rManager.GetFirstDecl(); pDecl != nullptr; pDecl = pDecl->m_pNext)
		vecNames.push_back(pDecl->GetName());
	return vecNames;
}

TEST(VertexDeclManager, FindsByNameIgnoringCaseAndKeepsAddOrder)
{
	TVertexDeclManager oManager;
	EXPECT_EQ(TVertexDeclManager::GetSingleton(), &oManager);
	oManager.AddDecl(Decl(0, "skin"));
	oManager.AddDecl(Decl(1, "Rigid"));
	oManager.AddDecl(Decl(2, "world"));
	EXPECT_EQ(oManager.FindDecl("RIGID"), &s_aDecls[1]);
	EXPECT_EQ(oManager.FindDecl("rigid"), &s_aDecls[1]);
	EXPECT_EQ(oManager.FindDecl("none"), nullptr);

	// The removals cover the middle of the list first, then the head, then the sole entry that is
	// left.
	oManager.RemoveDecl(&s_aDecls[1]);
	EXPECT_EQ(Names(oManager), (std::vector<std::string>{"skin", "world"}));
	oManager.RemoveDecl(&s_aDecls[0]);
	oManager.RemoveDecl(&s_aDecls[2]);
	EXPECT_EQ(oManager.GetFirstDecl(), nullptr);
}

TEST(VertexDeclManager, DestructionFreesOnlyTheRigidDeclaration)
{
	{
		VarenTest::AssertCapture oCapture;
		TVertexDeclManager* pManager = new TVertexDeclManager;
		pManager->AddDecl(Decl(0, "skin"));
		delete pManager;
		EXPECT_EQ(TVertexDeclManager::GetSingleton(), nullptr);
		EXPECT_EQ(oCapture.Count(), 0u);
	}
	// The last of the list, so that no 4-byte link has to hold its address.
	TVertexDeclManager* pManager = new TVertexDeclManager;
	// Allocated with new because the manager's destructor is to free it, as the name "rigid" asks.
	// The "skin" declaration above is static storage, which a delete would corrupt.
	TVertexDecl* pRigid = new TVertexDecl{};
	pRigid->m_szName = "rigid";
	pManager->AddDecl(pRigid);
	delete pManager;
	EXPECT_EQ(TVertexDeclManager::GetSingleton(), nullptr);
}

// A "tvdc" record whose run-time fields hold garbage, as a damaged container might.
TEST(VertexDeclRecord, ContainerRecordsAreRefusedAndTheirDeinitTouchesNothing)
{
	VarenFormatsTest::MemoryFiles oFiles;
	VarenFormats::VRBBuilder oBuilder;
	const int iSection = oBuilder.AddSection();
	const uint32_t uiRecord = oBuilder.AppendZeros(iSection, sizeof(TVertexDecl));
	// The name pointer is the first field of the record, and the 5 bytes are "skin" with its
	// terminator.
	oBuilder.Pointer(iSection, uiRecord, iSection, oBuilder.Append(iSection, "skin", 5));
	oBuilder.PatchWord(iSection, uiRecord + 8, 0x5678);
	oBuilder.PatchWord(iSection, uiRecord + 12, 0x1234);
	oBuilder.PatchWord(iSection, uiRecord + 16, 0x4321);
	oBuilder.Symbol("tvdc_skin", iSection, uiRecord);
	std::vector<uint8_t> vecFile = oBuilder.Finish();
	TVRB oVRB;
	VarenTest::UseArena(oVRB);
	ASSERT_EQ(oVRB.LoadFromFile(oFiles.System().Wrap(vecFile)), TVRB::ERROR_OK);

	TVertexDeclManager oManager;
	// Has the same name as the container record, so the address that FindDecl returns at the end
	// tells which of the two is in the list.
	oManager.AddDecl(Decl(0, "skin"));
	VarenTest::AssertCapture oCapture;
	TAssetInit::InitAssets(&oVRB, TTRUE, 0);
	EXPECT_TRUE(oCapture.Saw("TFALSE"));
	TAssetInit::DeinitAssets(&oVRB);
	EXPECT_EQ(Names(oManager), (std::vector<std::string>{"skin"}));
	EXPECT_EQ(oManager.FindDecl("skin"), &s_aDecls[0]);
	oManager.RemoveDecl(&s_aDecls[0]);
	oVRB.Close();
}

class TestFactory : public TVertexFactoryResourceInterface
{
};

class TestPool : public TVertexPoolResourceInterface
{
public:
	// Counts in the base class's m_uiLockCount, which OnDestroy expects to be back at 0.
	TBOOL Lock(LockBuffer* a_pLockBuffer) override
	{
		m_uiLockCount++;
		a_pLockBuffer->uiNumStreams = 1;
		a_pLockBuffer->apStreams[0] = m_aVertices;
		return TTRUE;
	}
	void Unlock(TUINT16 a_uiNewNumVertices) override
	{
		m_uiLockCount--;
		m_usNumVertices = a_uiNewNumVertices;
	}

	float m_aVertices[8];
};

TEST(VertexPool, DestroyWhileLockedIsReportedAndStillUncounted)
{
	TVertexPoolResourceInterface::LockBuffer oEmpty;
	EXPECT_EQ(oEmpty.uiNumStreams, 0u);
	EXPECT_EQ(oEmpty.uiOffset, 0u);
	for (void* pStream : oEmpty.apStreams)
		EXPECT_EQ(pStream, nullptr);

	TestFactory* pFactory = new TestFactory;
	for (bool bLocked : {false, true})
	{
		// The pool is made with new and not by the factory, so its count is raised by hand.
		// OnDestroy lowers it again, which is why each pass must end at 0.
		pFactory->CountVertexPool();
		TestPool* pPool = new TestPool;
		EXPECT_TRUE(pPool->Create(pFactory, 7, 9));
		EXPECT_TRUE(pPool->IsCreated());
		EXPECT_EQ(pPool->GetFactory(), pFactory);
		EXPECT_EQ(pPool->GetCreateValueA(), 7);
		EXPECT_EQ(pPool->GetCreateValueB(), 9);

		TVertexPoolResourceInterface::LockBuffer oLock;
		ASSERT_TRUE(pPool->Lock(&oLock));
		EXPECT_GT(oLock.uiNumStreams, 0u);
		// In the second pass the lock stays open and the count is 1 at OnDestroy, so the report is
		// expected exactly when bLocked is true.
		if (!bLocked)
			pPool->Unlock(3);

		VarenTest::AssertCapture oCapture;
		pPool->OnDestroy();
		EXPECT_EQ(oCapture.Saw("0 == m_uiLockCount"), bLocked);
		EXPECT_EQ(pFactory->GetNumCreatedVertexPools(), 0);
		delete pPool;
	}
	delete pFactory;
}

} // namespace
