// The cross-fades of converting pools on a created world shader: pools triggered by one entity
// share a transition record and finish together after 5 s, a fifth key at once shares record 0,
// and with more than one view the liquid switches without a cross-fade.
#include "game/Entities/APropWater.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APropNeighbours.h"
#include "tests/engine/Platform/DX11/TWorldShaderTestSupport.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/game/Entities/Props/PropTestSupport.h"

namespace {

using P = PropTest::Records::Param;
using W = APropWater;
using Varen::TWorldMaterialHAL;
using Varen::TWorldShaderHAL;

// Triggers converting pools against a real world shader and reads the shader's transition records
// to see how the cross-fades are shared. Water and ink materials have to be registered before a
// pool is made. The ID of the triggering entity becomes the record's key: pools with the same
// caller join one record, and a record is freed when its fade is over. The number of views comes
// from the installed neighbours and decides whether there is a fade at all.
constexpr TFLOAT kTransitionFrame = 1.0f / 60.0f;

class TransitionNeighbours : public APropNeighbours
{
public:
	TINT GetNumActiveCameras() override { return m_iCameras; }
	// Raised to 2 by a test to stand for split screen.
	TINT m_iCameras = 1;
};

class APropWaterTransitionGLTest : public VarenTest::WorldShaderTest
{
protected:
	APropWaterTransitionGLTest() : WorldShaderTest(256, 64.0f, 64.0f, "watertransitions") {}

	void SetUp() override
	{
		// The base makes the shader, which the materials below are created from, so it has to run
		// first.
		WorldShaderTest::SetUp();
		m_pPrevious = APropNeighbours::Install(&m_oNeighbours);
		for (const TCHAR* szName : {W::MATERIAL_Water, W::MATERIAL_Ink}) {
			auto* pMaterial = static_cast<TWorldMaterialHAL*>(m_pShader->CreateMaterial(szName));
			pMaterial->Create(TWorldMaterialHAL::BLENDMODE_WATER);
			Varen::TWorldMaterialList::GetSingleton()->AddMaterial(pMaterial);
		}
	}
	void TearDown() override
	{
		// Undone in reverse: the pools go while the materials and neighbours are still there, and
		// the materials leave the list before the base takes the shader down.
		m_vecEntities.clear();
		for (const TCHAR* szName : {W::MATERIAL_Water, W::MATERIAL_Ink}) {
			Varen::TWorldMaterialList* pList = Varen::TWorldMaterialList::GetSingleton();
			pList->RemoveMaterial(pList->FindMaterial(szName));
		}
		APropNeighbours::Install(m_pPrevious);
		WorldShaderTest::TearDown();
	}

	// Makes a water pool that turns to ink. Ink is given as 0 because an absent value would repeat
	// the 1 of ConvertToInk. DelayOnTrigger is given for the same reason: left out, it would
	// repeat the 1 s of FillTime and the trigger would not act at once.
	W& Pool()
	{
		W* pPool = new W;
		m_vecEntities.emplace_back(pPool);
		pPool->OnCreate();
		// The size is taken after the pool was added, so IDs start at 101, clear of the small
		// caller IDs that serve as keys.
		pPool->SetID(TINT(100 + m_vecEntities.size()));
		pPool->ReadParams(m_oRecords.Make("APropWater", {P::Int("ConvertToInk", 1), P::Int("Ink", 0), P::Float("FillTime", 1.0f),
		                                                  P::Float("DelayOnTrigger", 0.0f)}));
		pPool->OnLevelLoaded();
		return *pPool;
	}
	EntityTest::ATestEntity& Caller(TINT a_iID)
	{
		auto* pCaller = new EntityTest::ATestEntity;
		m_vecEntities.emplace_back(pCaller);
		pCaller->SetID(a_iID);
		return *pCaller;
	}
	static void Trigger(W& a_rPool, ABaseEntity& a_rCaller)
	{
		AEntityIOPacket oPacket(AEntityIOPacket::MESSAGE_TRIGGER);
		a_rPool.OnMessage(&a_rCaller, &oPacket);
	}
	TWorldShaderHAL::Transition& Record(TINT a_iIndex) { return m_pShader->GetTransitionRef(a_iIndex); }

	TransitionNeighbours m_oNeighbours;
	APropNeighbours* m_pPrevious = nullptr;
	PropTest::Records m_oRecords;
	std::vector<std::unique_ptr<ABaseEntity>> m_vecEntities;
};

TEST_F(APropWaterTransitionGLTest, PoolsOfOneTriggerShareARecordAndFinishTogetherAfterFiveSeconds)
{
	W& rFirst = Pool();
	W& rSecond = Pool();
	EntityTest::ATestEntity& rSwitch = Caller(7);
	Trigger(rFirst, rSwitch);
	Trigger(rSecond, rSwitch);
	// Stops here if the materials are missing, since the checks below dereference the record's
	// material pointers.
	ASSERT_TRUE(W::AreTransitionMaterialsCreated());
	// The pool counts as ink from the trigger on, while the fade is still running.
	EXPECT_TRUE(rFirst.IsInkShowing());
	EXPECT_EQ(rFirst.GetConversionState(), W::CONVERSION_ToInk);
	EXPECT_EQ(Record(0).m_iKey, 7);
	EXPECT_EQ(Record(0).m_iCount, 2) << "two users";
	EXPECT_STREQ(Record(0).m_pFirstMat->GetName(), W::MATERIAL_Water) << "copied from the water material";
	EXPECT_EQ(Record(1).m_iKey, W::TRANSITION_FREE);

	// 5 s of frames, less three.
	for (TINT i = 0; i < 297; i++) {
		rFirst.OnUpdate(kTransitionFrame);
		rSecond.OnUpdate(kTransitionFrame);
	}
	EXPECT_EQ(rFirst.GetConversionState(), W::CONVERSION_ToInk);
	EXPECT_EQ(rSecond.GetConversionState(), W::CONVERSION_ToInk);
	EXPECT_GT(Record(0).m_fProgress, 0.98f);
	EXPECT_LT(Record(0).m_fProgress, 1.0f);
	EXPECT_EQ(Record(0).m_pInkMat->GetUserDataIndex(TWorldMaterialHAL::UData_0), 0) << "the ink material names the record";
	EXPECT_LT(Record(0).m_pFirstMat->GetUserDataIndex(TWorldMaterialHAL::UData_0), -32000) << "minus the progress";
	// Frame 302 is two past the nominal end, which leaves room for rounding in the summed time.
	for (TINT i = 0; i < 5; i++) {
		rFirst.OnUpdate(kTransitionFrame);
		rSecond.OnUpdate(kTransitionFrame);
	}
	EXPECT_EQ(rFirst.GetConversionState(), W::CONVERSION_None);
	EXPECT_EQ(rSecond.GetConversionState(), W::CONVERSION_None);
	// The record is free again once both of its users have finished.
	EXPECT_EQ(Record(0).m_iKey, W::TRANSITION_FREE);
}

TEST_F(APropWaterTransitionGLTest, AFifthKeySharesRecordZeroAndSeveralViewsSwitchAtOnce)
{
	std::vector<W*> vecPools;
	// No pool is updated in this test, so no fade ends and no record comes free before the fifth
	// trigger.
	for (TINT i = 0; i < 5; i++) {
		vecPools.push_back(&Pool());
		Trigger(*vecPools.back(), Caller(i + 1));
	}
	// Record 0 keeps key 1 although the pool triggered by caller 5 joins it.
	for (TINT i = 0; i < TWorldShaderHAL::MAX_TRANSITIONS; i++) EXPECT_EQ(Record(i).m_iKey, i + 1);
	EXPECT_EQ(Record(0).m_iCount, 2) << "the fifth pool fades on record 0";
	EXPECT_EQ(vecPools[4]->GetConversionState(), W::CONVERSION_ToInk);

	// Changed after the five fades have begun, so it bears on the next trigger alone.
	m_oNeighbours.m_iCameras = 2;
	W& rSplit = Pool();
	Trigger(rSplit, Caller(9));
	EXPECT_TRUE(rSplit.IsInkShowing());
	EXPECT_EQ(rSplit.GetConversionState(), W::CONVERSION_None) << "no cross-fade in split screen";
}

} // namespace
