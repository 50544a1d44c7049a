// God rays drawn through a renderer whose context looks from the origin along +z, and idle
// entities on the skinned "hero.txs" (sequences "Idle" and "Walk" of 1 s): visibility, triggers,
// resets and the default animation.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Render/TModelInstance.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Render/TSkeletonInstance.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AGodRay.h"
#include "game/Entities/AIdleEntity.h"
#include "game/Render/AModelInstance2.h"
#include "tests/game/FXComposition/FXTestSupport.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/PlacedEntityBuilder.h"

namespace {

using VarenFormats::PlacedEntityBuilder;
using P = PlacedEntityBuilder::Param;
using GameRenderTest::RecordingMesh;

// Builds one placed-entity record in memory per Record call, reads it into a god ray or an idle
// entity, and checks how the entity reacts to drawing, messages and resets. The loaded VRBs, the
// rays and the idle entity stay in the fixture until TearDown, because records are handed out by
// reference. Draws are read back from RecordingMesh::s_vecDraws, a static list shared by the
// tests, so it is cleared before the draws that count. An entity gets its parameters through
// ReadParams before any message, reset or render callback reaches it.
class ASceneryEntitiesTest : public GameRenderTest::FXFixture
{
protected:
	void SetUp() override
	{
		FXFixture::SetUp();
		MakeModel("godray.txs", 2);
		RecordingMesh::s_vecDraws.clear();
	}
	void TearDown() override
	{
		// The entities go before the VRBs that hold the records they were read from, and both go
		// before the base fixture is torn down.
		m_vecRays.clear();
		m_pIdle.reset();
		m_vecVRBs.clear();
		FXFixture::TearDown();
	}

	// The placed record at (0, 0, z).
	const AEntityLoader::EntityData& Record(const std::vector<P>& a_rParams, float a_fZ = 0.0f)
	{
		PlacedEntityBuilder oBuilder;
		PlacedEntityBuilder::Entity oEntity;
		oEntity.m_strClass = "Scenery";
		oEntity.SetPosition(0.0f, 0.0f, a_fZ);
		oEntity.m_vecParams = a_rParams;
		oBuilder.m_vecEntities.push_back(oEntity);
		m_vecFiles.push_back(std::make_unique<GameTest::ContainerFiles>());
		m_vecFiles.back()->Add("scenery.vrb", oBuilder.Build());
		m_vecVRBs.push_back(std::make_unique<Varen::TVRB>());
		// An ASSERT macro does not compile here, since it returns without a value from a function
		// that must return a reference.
		EXPECT_EQ(m_vecVRBs.back()->Load("scenery.vrb", 0), Varen::TVRB::ERROR_OK);
		// The record lies in the loaded VRB, which stays in m_vecVRBs, so the file container can
		// go once Load has returned.
		m_vecFiles.pop_back();
		const auto* pList = static_cast<const AEntityLoader::ParamList*>(m_vecVRBs.back()->GetSymbol(AEntityLoader::LIST_SYMBOL));
		return pList->m_pEntities.Get()[0];
	}

	// Each ray sits behind its own unique_ptr, so a returned reference stays valid while m_vecRays
	// grows with later calls.
	AGodRay& GodRay(const std::vector<P>& a_rParams, float a_fZ = 0.0f)
	{
		m_vecRays.push_back(std::make_unique<AGodRay>());
		m_vecRays.back()->ReadParams(Record(a_rParams, a_fZ));
		return *m_vecRays.back();
	}

	static void Message(ABaseEntity& a_rEntity, TINT32 a_iMessage)
	{
		AEntityIOPacket oPacket(a_iMessage);
		a_rEntity.OnMessage(nullptr, &oPacket);
	}

	std::vector<std::unique_ptr<GameTest::ContainerFiles>> m_vecFiles;
	std::vector<std::unique_ptr<Varen::TVRB>> m_vecVRBs;
	std::vector<std::unique_ptr<AGodRay>> m_vecRays;
	std::unique_ptr<AIdleEntity> m_pIdle;
};

TEST_F(ASceneryEntitiesTest, AGodRayFadesByItsDistanceAlongItsFacingAxis)
{
	// No world-view is pushed here, so a ray's z is taken as its distance. The opacity climbs to 1
	// by 30, still holds at 75, has dropped to 0.8 at 100 and is gone at 250.
	const struct
	{
		float m_fDistance;
		float m_fAlpha;
	} aCases[] = { { 4.0f, 0.0f }, { 20.0f, 0.6f }, { 30.0f, 1.0f }, { 75.0f, 1.0f }, { 100.0f, 0.8f }, { 250.0f, 0.0f } };
	for (const auto& rCase : aCases) {
		RecordingMesh::s_vecDraws.clear();
		AGodRay& rRay = GodRay({ P::Text("Mesh", "Data/Models/GodRay.vrb"), P::Int("Start Invisible", 0) }, rCase.m_fDistance);
		ASSERT_NE(rRay.GetModelInstance(), nullptr);
		AGodRay::RenderCallback(&rRay);
		// A fully faded ray must submit no draw at all, rather than one with alpha 0.
		if (rCase.m_fAlpha == 0.0f) {
			EXPECT_TRUE(RecordingMesh::s_vecDraws.empty()) << rCase.m_fDistance;
			continue;
		}
		// The count has to be asserted before the first draw is indexed; 2 is also the number
		// SetUp passes to MakeModel.
		ASSERT_EQ(RecordingMesh::s_vecDraws.size(), 2u) << rCase.m_fDistance;
		EXPECT_NEAR(RecordingMesh::s_vecDraws[0].m_fAlpha, rCase.m_fAlpha, 1e-4f) << rCase.m_fDistance;
	}
	EXPECT_FALSE(m_vecRays[0]->IsFlagged(ABaseEntity::FLAG_Hashed));
}

TEST_F(ASceneryEntitiesTest, AGodRayDrawsWithItsPlaceJoinedToTheViewportsWorldView)
{
	// The camera 10 back along z, its world-view pushed as a viewport pushes it before the callbacks.
	Varen::TMatrix44 oWorldView = Varen::TMatrix44::IDENTITY;
	oWorldView.SetTranslation(Varen::TVector4(0.0f, 0.0f, 10.0f, 1.0f));
	m_pContext->SetWorldViewMatrix(oWorldView);
	m_pContext->Update();
	m_oRender.PushTransform(oWorldView);
	AGodRay& rRay = GodRay({ P::Text("Mesh", "Data/Models/GodRay.vrb"), P::Int("Start Invisible", 0) }, 50.0f);
	AGodRay::RenderCallback(&rRay);
	// Popped before the assertions, since a failing ASSERT returns from the test at once and would
	// leave the transform pushed.
	m_oRender.PopTransform();

	ASSERT_EQ(RecordingMesh::s_vecDraws.size(), 2u);
	const Varen::TVector4& rvPlace = RecordingMesh::s_vecDraws[0].m_oModelView.GetTranslation();
	EXPECT_NEAR(rvPlace.x, 0.0f, 1e-4f);
	EXPECT_NEAR(rvPlace.y, 0.0f, 1e-4f);
	// The ray's own 50 plus the world-view's 10 along z.
	EXPECT_NEAR(rvPlace.z, 60.0f, 1e-4f);
	const Varen::TMatrix44& rAfter = m_pContext->GetModelViewMatrix();
	EXPECT_NEAR(rAfter.GetTranslation().z, 10.0f, 1e-4f) << "the model-view returns to the world-view";
}

TEST_F(ASceneryEntitiesTest, AGodRayTogglesOnTriggersOnlyWhenAskedAndResetsToItsStart)
{
	AGodRay& rToggled = GodRay({ P::Int("Start Invisible", 1), P::Int("Toggle Vis When Triggered", 1) });
	EXPECT_FALSE(rToggled.IsShown());
	// Messages 1 and 37 each flip the state: hidden, shown, hidden again.
	Message(rToggled, 1);
	EXPECT_TRUE(rToggled.IsShown());
	Message(rToggled, 37);
	EXPECT_FALSE(rToggled.IsShown());
	// 40 flips the ray to shown and 2 must leave it so; if 2 flipped as well, the ray would end
	// hidden.
	Message(rToggled, 40);
	Message(rToggled, 2);
	EXPECT_TRUE(rToggled.IsShown()) << "other messages are ignored";
	rToggled.OnReset(nullptr);
	EXPECT_FALSE(rToggled.IsShown());

	AGodRay& rFixed = GodRay({ P::Int("Start Invisible", 0) });
	// Three messages are an odd number of flips, so a ray that wrongly obeyed them would end
	// hidden.
	for (TINT32 iMessage : { 1, 37, 40 }) Message(rFixed, iMessage);
	EXPECT_TRUE(rFixed.IsShown()) << "without the toggle the triggers are ignored";
}

TEST_F(ASceneryEntitiesTest, AGodRayWhoseMeshIsNotLoadedIsNeverDrawn)
{
	// At 50 a loaded ray would be drawn at full strength, so the empty draw list comes from the
	// missing model and not from the fade.
	AGodRay& rRay = GodRay({ P::Text("Mesh", "missing.vrb"), P::Int("Start Invisible", 0) }, 50.0f);
	EXPECT_EQ(rRay.GetModelInstance(), nullptr);
	EXPECT_TRUE(rRay.IsShown());
	AGodRay::RenderCallback(&rRay);
	EXPECT_TRUE(RecordingMesh::s_vecDraws.empty());
}

TEST_F(ASceneryEntitiesTest, AnIdleEntityStartsHiddenAndStillUntilTriggeredAndResetsSo)
{
	m_pIdle = std::make_unique<AIdleEntity>();
	m_pIdle->OnCreate();
	m_pIdle->ReadParams(Record({ P::Text("Mesh", "hero.txs"), P::Text("DefaultAnimation", "Walk"),
	                             P::Float("DefaultAnimationStartTime", -1.0f), P::Int("StartVisible", 0) }));
	EXPECT_FALSE(m_pIdle->IsFlagged(ABaseEntity::FLAG_Hashed));
	EXPECT_FALSE(m_pIdle->IsFlagged(ABaseEntity::FLAG_Visible));
	EXPECT_TRUE(m_pIdle->IsFlagged(ABaseEntity::FLAG_DontTick));
	// Index 1 is "Walk", the second sequence of the skinned model; its length of 1 s is the time
	// expected below.
	Varen::TAnimation* pWalk =
	    m_pIdle->GetModelComponent()->GetModelInstance()->GetAnimInterface()->GetSkeletonInstance()->IsAnimating(1);
	ASSERT_NE(pWalk, nullptr);
	EXPECT_FLOAT_EQ(pWalk->GetTime(), 1.0f) << "a negative start time starts at the end";

	// 37 toggles a god ray but does not wake an idle entity; 40 does, and so does 1 after the
	// reset.
	Message(*m_pIdle, 37);
	EXPECT_FALSE(m_pIdle->IsFlagged(ABaseEntity::FLAG_Visible));
	Message(*m_pIdle, 40);
	EXPECT_TRUE(m_pIdle->IsFlagged(ABaseEntity::FLAG_Visible));
	EXPECT_FALSE(m_pIdle->IsFlagged(ABaseEntity::FLAG_DontTick));
	m_pIdle->OnReset(nullptr);
	EXPECT_FALSE(m_pIdle->IsFlagged(ABaseEntity::FLAG_Visible));
	EXPECT_TRUE(m_pIdle->IsFlagged(ABaseEntity::FLAG_DontTick));
	Message(*m_pIdle, 1);
	EXPECT_TRUE(m_pIdle->IsFlagged(ABaseEntity::FLAG_Visible));
}

} // namespace
