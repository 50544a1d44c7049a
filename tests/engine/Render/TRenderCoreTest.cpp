/*
 * Tests the base renderer through a minimal subclass that adds a parameter record and keeps the
 * scene flag. Each test builds its own renderer, because constructing one registers it as the
 * singleton. The constructor also makes the parameter table and any missing managers; Create adds
 * the main context, CreateDisplay comes next, and scenes run between BeginScene and EndScene.
 * Calls that break this order, or leave a range, are checked by looking for the assertion text in
 * an AssertCapture.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Render/TKeyframeLibraryManager.h"
#include "engine/Render/TModelManager.h"
#include "engine/Render/TRender.h"
#include "engine/Render/TResource.h"
#include "tests/support/AssertCapture.h"

using Varen::TRender;
using Varen::TRenderContextDX11;

namespace {

// The smallest renderer: the base parts and a display-parameter record.
class CoreRender final : public TRender
{
public:
	TBOOL CreateDisplay(const DisplayParams& a_rParams) override
	{
		// The tests pass m_oParams itself, which makes this a self-assignment that leaves the
		// record unchanged. With other parameters, the copy keeps GetCurrentDisplayParams in step
		// with what the display was created from.
		m_oParams = a_rParams;
		return TRender::CreateDisplay(a_rParams);
	}
	// The scene flag is the platform renderer's to keep.
	TBOOL BeginScene() override
	{
		// Set before the base call, so the base BeginScene already runs with the scene marked
		// open. FlushOrderTables asserts IsInScene and relies on this override having run.
		m_bInScene = TTRUE;
		return TRender::BeginScene();
	}
	TBOOL EndScene() override
	{
		m_bInScene = TFALSE;
		return TRender::EndScene();
	}
	TINT Reserved() override { return 0; }
	DisplayParams* GetCurrentDisplayParams() override { return &m_oParams; }
	Varen::TRenderContext* CreateRenderContext() override
	{
		// The renderer takes ownership: Create makes this object the current context and Destroy
		// deletes it, so it has to come from new. The parameter table is shared with the renderer,
		// not made per context.
		return new TRenderContextDX11(this, GetParamTable(), Varen::TRenderContext::DEFAULT_DISPLAY_WIDTH,
		                              Varen::TRenderContext::DEFAULT_DISPLAY_HEIGHT);
	}

	// GetCurrentDisplayParams hands out this record by address, so a test can change the size here
	// without creating a display, as PixelAspect does.
	DisplayParams m_oParams = {1280, 720, 32, DEPTHSTENCILFORMAT_D24_S8, TTRUE, TFALSE, 1};
};

// Turns a number into a distinct resource pointer. Nothing may dereference the result; the slot
// test only stores and compares it.
Varen::TResource* FakeResource(std::uintptr_t a_uiValue) { return reinterpret_cast<Varen::TResource*>(a_uiValue); }

TEST(TRenderCoreTest, LifecycleAndFrameCounting)
{
	CoreRender oRender;
	// Construction alone registers the singleton; Create has not run yet.
	EXPECT_EQ(TRender::GetSingleton(), &oRender);
	EXPECT_EQ(oRender.GetRefCount(), 0);
	ASSERT_TRUE(oRender.Create());
	ASSERT_TRUE(oRender.CreateDisplay(oRender.m_oParams));
	EXPECT_TRUE(oRender.IsDisplayCreated());

	// The count goes up in BeginScene, so the first frame already reads 1. Each pass pushes two
	// matrices and pops none, leaving the stack at depth 3 for the next BeginScene to bring back
	// to 1.
	for (int iFrame = 1; iFrame <= 3; iFrame++)
	{
		ASSERT_TRUE(oRender.BeginScene());
		EXPECT_EQ(oRender.GetFrameCount(), TUINT32(iFrame));
		// Whatever a frame leaves on the stack, the next frame starts from one identity matrix.
		EXPECT_EQ(oRender.GetTransformDepth(), 1);
		// Compares bytes rather than values, so a -0.0 where the identity has 0.0 would fail too.
		EXPECT_EQ(0, memcmp(&oRender.GetTransform(), &Varen::TMatrix44::IDENTITY, sizeof(Varen::TMatrix44)));
		oRender.PushTransform(Varen::TMatrix44(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1));
		oRender.PushTransform(Varen::TMatrix44::IDENTITY);
		ASSERT_TRUE(oRender.EndScene());
	}
	EXPECT_TRUE(oRender.DestroyDisplay());
	EXPECT_FALSE(oRender.IsDisplayCreated());
	EXPECT_TRUE(oRender.Destroy());
	EXPECT_FALSE(oRender.IsCreated());
}

TEST(TRenderCoreTest, OutOfOrderCallsAreReported)
{
	CoreRender oRender;
	// Both reports come from the single BeginScene call below: the failed IsCreated check does not
	// end it before IsDisplayCreated is checked.
	VarenTest::AssertCapture oCapture;
	oRender.BeginScene();
	EXPECT_TRUE(oCapture.Saw("TTRUE == IsCreated()"));
	EXPECT_TRUE(oCapture.Saw("TTRUE == IsDisplayCreated()"));
	// No display: destroying it changes nothing and succeeds.
	EXPECT_TRUE(oRender.DestroyDisplay());
	EXPECT_FALSE(oRender.IsDisplayCreated());
}

TEST(TRenderCoreTest, FlushOrderTablesFlushesEveryTableInsideAScene)
{
	CoreRender oRender;
	ASSERT_TRUE(oRender.Create());
	ASSERT_TRUE(oRender.CreateDisplay(oRender.m_oParams));
	// The tables share this static data, so it is set up before the first one is created. Nothing
	// here releases it by hand; it goes with the tables at the end of the inner scope, which the
	// last check of the test confirms.
	ASSERT_TRUE(Varen::TOrderTable::CreateStaticData(4, 4));
	std::vector<int> vecFlushed;
	// Captures nothing, so it converts to a plain function pointer; the vector to write to arrives
	// through the user data instead.
	auto fnRecord = [](void* a_pUserData, Varen::TOrderTable* a_pTable) {
		static_cast<std::vector<int>*>(a_pUserData)->push_back(a_pTable->GetOrder());
	};
	{
		// The table with order 20 is created before the one with order 10. The expected {10, 20}
		// therefore shows that flushing follows the order value and not the order of creation.
		Varen::TOrderTable oLate, oEarly;
		oLate.Create(nullptr, 20, 0);
		oEarly.Create(nullptr, 10, 0);
		oLate.SetPreFlushCallback(fnRecord, &vecFlushed);
		oEarly.SetPreFlushCallback(fnRecord, &vecFlushed);

		ASSERT_TRUE(oRender.BeginScene());
		oRender.FlushOrderTables();
		ASSERT_TRUE(oRender.EndScene());
		EXPECT_EQ(vecFlushed, (std::vector<int>{10, 20}));

		VarenTest::AssertCapture oCapture;
		oRender.FlushOrderTables();
		EXPECT_TRUE(oCapture.Saw("TTRUE == IsInScene()"));
	}
	EXPECT_FALSE(Varen::TOrderTable::HasStaticData());
}

TEST(TRenderCoreTest, TransformStackRefusesOverflowAndLastPop)
{
	CoreRender oRender;
	VarenTest::AssertCapture oCapture;
	// Pushes at least three matrices more than fit. From the full stack, TRANSFORM_STACK_SIZE - 1
	// pops then reach depth 1 and the remaining four are refused, so GetTransform has a matrix to
	// return at all times.
	for (int i = 0; i < TRender::TRANSFORM_STACK_SIZE + 3; i++) oRender.PushTransform(Varen::TMatrix44::IDENTITY);
	EXPECT_EQ(oRender.GetTransformDepth(), int(TRender::TRANSFORM_STACK_SIZE));
	for (int i = 0; i < TRender::TRANSFORM_STACK_SIZE + 3; i++) oRender.PopTransform();
	EXPECT_EQ(oRender.GetTransformDepth(), 1);
	// More calls than this were refused. The count of two stands for one report from pushing and
	// one from popping, not one per refused call.
	EXPECT_EQ(oCapture.Count(), 2u);
}

TEST(TRenderCoreTest, SystemResourceSlots)
{
	CoreRender oRender;
	VarenTest::AssertCapture oCapture;
	oRender.SetSystemResource(FakeResource(0x10), TRender::SYSRESOURCE_IFSYS);
	EXPECT_EQ(oRender.GetSystemResource(TRender::SYSRESOURCE_IFSYS), FakeResource(0x10));
	EXPECT_EQ(oCapture.Count(), 0u);

	// An occupied slot is reported and overwritten.
	oRender.SetSystemResource(FakeResource(0x20), TRender::SYSRESOURCE_IFSYS);
	EXPECT_EQ(oCapture.Count(), 1u);
	EXPECT_EQ(oRender.GetSystemResource(TRender::SYSRESOURCE_IFSYS), FakeResource(0x20));

	// Index 12 is refused on both sides and nothing past the table is touched.
	oRender.SetSystemResource(FakeResource(0x30), TRender::SYSRESOURCE_NUMOF);
	EXPECT_EQ(oRender.GetSystemResource(TRender::SYSRESOURCE_NUMOF), nullptr);
	// One report for the overwritten slot, one for the refused set and one for the refused get.
	EXPECT_EQ(oCapture.Count(), 3u);
	// The other slots start out null, so a refused write that landed inside the table would show
	// up here. IFSYS is skipped because it still holds 0x20.
	for (TUINT32 i = 0; i < TRender::SYSRESOURCE_NUMOF; i++)
	{
		if (i == TRender::SYSRESOURCE_IFSYS) continue;
		EXPECT_EQ(oRender.GetSystemResource(i), nullptr) << i;
	}
}

TEST(TRenderCoreTest, PixelAspect)
{
	struct Case
	{
		TINT m_iWidth, m_iHeight, m_iMode;
		float m_fExpected;
	};
	// The expected value is the screen's aspect divided by width over height. For 1920x1080 shown
	// as 4:3 that is 1.3333 / 1.7778 = 0.75, while 1024x768 is itself 4:3 and gives 1.
	const Case aCases[] = {
		{1280, 720, TRender::ASPECT_16X9, 1.0f},
		{1920, 1080, TRender::ASPECT_16X9, 1.0f},
		{1920, 1080, TRender::ASPECT_4X3, 0.75f},
		{1024, 768, TRender::ASPECT_4X3, 1.0f},
	};
	CoreRender oRender;
	for (const Case& rCase : aCases)
	{
		oRender.m_oParams.m_iWidth = rCase.m_iWidth;
		oRender.m_oParams.m_iHeight = rCase.m_iHeight;
		oRender.SetAspectMode(rCase.m_iMode);
		EXPECT_FLOAT_EQ(oRender.GetPixelAspect(), rCase.m_fExpected) << rCase.m_iWidth << "x" << rCase.m_iHeight;
	}
}

TEST(TRenderCoreTest, DepthStencilFormatIndex)
{
	// Each row is depth bits, stencil bits and expected index. Both numbers must match a format
	// exactly: 24/8 is index 3 and 32/0 is index 4, but 24/0 and 32/8 give -1 instead of the
	// nearest format.
	const int aaCases[][3] = {{16, 0, 0}, {15, 1, 1}, {24, 1, 2}, {24, 8, 3}, {32, 0, 4}, {24, 0, -1}, {32, 8, -1}};
	for (const auto& rCase : aaCases)
		EXPECT_EQ(TRender::GetDepthStencilFormatIndex(rCase[0], rCase[1]), rCase[2]) << rCase[0] << "/" << rCase[1];
	EXPECT_STREQ(TRender::GetDepthStencilFormatName(TRender::DEPTHSTENCILFORMAT_D24_S8), "D24_S8");
}

TEST(TRenderCoreTest, DefaultsAndLightMatrices)
{
	CoreRender oRender;
	EXPECT_TRUE(oRender.GetAutoCreateSystemResources());
	EXPECT_EQ(oRender.GetAspectMode(), TRender::ASPECT_4X3);
	// The same -0.74 is the y component of DIRLIGHT0 in the parameter table's defaults.
	EXPECT_FLOAT_EQ(oRender.GetLightDirectionMatrix().m_f12, -0.74f);
	EXPECT_FLOAT_EQ(oRender.GetLightColourMatrix().m_f13, 1.0f);
	EXPECT_FLOAT_EQ(oRender.GetLightColourMatrix().m_f44, 0.0f);
	Varen::TVector2 vValue(3.0f, 4.0f);
	oRender.SetScreenValue(vValue);
	Varen::TVector2 vOut(0.0f, 0.0f);
	oRender.GetScreenValue(vOut);
	EXPECT_FLOAT_EQ(vOut.y, 4.0f);
}

TEST(TRenderCoreTest, MakesAndDeletesOnlyTheManagersNobodyElseMade)
{
	using Varen::TKeyframeLibraryManager;
	using Varen::TModelManager;
	{
		// No manager exists at this point, so the renderer makes both. The inner scope ends its
		// life before the singletons are checked for null.
		CoreRender oRender;
		ASSERT_NE(oRender.GetKeyframeLibraryManager(), nullptr);
		EXPECT_EQ(oRender.GetKeyframeLibraryManager(), TKeyframeLibraryManager::GetSingleton());
		EXPECT_NE(TModelManager::GetSingleton(), nullptr);
	}
	EXPECT_EQ(TKeyframeLibraryManager::GetSingleton(), nullptr);
	EXPECT_EQ(TModelManager::GetSingleton(), nullptr);

	// Managers made before the renderer serve it and outlive it.
	TKeyframeLibraryManager oLibraries;
	TModelManager oModels;
	{
		VarenTest::AssertCapture oCapture;
		CoreRender oRender;
		EXPECT_EQ(oRender.GetKeyframeLibraryManager(), &oLibraries);
		EXPECT_EQ(TModelManager::GetSingleton(), &oModels);
		EXPECT_EQ(oCapture.Count(), 0u);
	}
	EXPECT_EQ(TKeyframeLibraryManager::GetSingleton(), &oLibraries);
	EXPECT_EQ(TModelManager::GetSingleton(), &oModels);
}

TEST(TRenderCoreTest, CreateMakesTheMainContextAndDestroyDeletesIt)
{
	CoreRender oRender;
	EXPECT_EQ(oRender.GetCurrentRenderContext(), nullptr);
	// The table has to exist before Create, since CreateRenderContext passes it to the new
	// context.
	ASSERT_NE(oRender.GetParamTable(), nullptr);
	ASSERT_TRUE(oRender.Create());
	Varen::TRenderContext* pMain = oRender.GetCurrentRenderContext();
	ASSERT_NE(pMain, nullptr);
	EXPECT_EQ(pMain->GetRender(), &oRender);
	EXPECT_EQ(pMain->GetParamTable(), oRender.GetParamTable());

	// Switching swaps and hands back the previous context.
	TRenderContextDX11 oOther(&oRender, oRender.GetParamTable(), 640.0f, 480.0f);
	EXPECT_EQ(oRender.SetCurrentRenderContext(&oOther), pMain);
	// Puts the main context back, so that oOther, which lives on the stack, is no longer current
	// when Destroy runs.
	EXPECT_EQ(oRender.SetCurrentRenderContext(pMain), &oOther);

	EXPECT_TRUE(oRender.Destroy());
	EXPECT_EQ(oRender.GetCurrentRenderContext(), nullptr);
	// The renderer can be created again with a fresh context.
	ASSERT_TRUE(oRender.Create());
	EXPECT_NE(oRender.GetCurrentRenderContext(), nullptr);
}

TEST(TRenderCoreTest, ResourcesLiveInTheRenderersTreeUntilTheNextUpdate)
{
	CoreRender oRender;
	const Varen::TClass* pClass = &TGetClass(Varen::TNullResource);
	// Resources need neither Create nor a display, as the tree is part of the renderer from
	// construction. Ids start at 1 and follow the order of creation.
	Varen::TResource* pGroup = oRender.CreateResource(pClass, "VFactories", nullptr);
	Varen::TResource* pChild = oRender.CreateResource(pClass, nullptr, pGroup);
	ASSERT_NE(pGroup, nullptr);
	ASSERT_NE(pChild, nullptr);
	EXPECT_EQ(pGroup->GetUId(), 1u);
	EXPECT_EQ(pChild->GetUId(), 2u);
	EXPECT_EQ(pGroup->GetRenderer(), &oRender);
	EXPECT_EQ(pChild->GetResourceTree(), &oRender.GetResourceTree());

	pGroup->Create();
	pChild->Create();
	// Marks the group and its child but deletes neither, so both pointers can still be read.
	// Update flushes the tree, and after it they dangle.
	oRender.DestroyResource(pGroup);
	EXPECT_TRUE(pChild->IsDying());
	EXPECT_TRUE(oRender.GetResourceTree().HasDyingResources());
	oRender.Update(0.0f);
	EXPECT_FALSE(oRender.GetResourceTree().HasDyingResources());
	EXPECT_EQ(oRender.GetResourceTree().Count(), 0);

	// Whatever is left when the renderer goes is destroyed with it.
	oRender.CreateResource(pClass, "left", nullptr);
}

} // namespace
