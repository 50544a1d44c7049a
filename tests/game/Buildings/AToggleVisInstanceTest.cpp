/*
 * Hides and shows toggle instances by contact or script and checks who may do which, how the scale
 * and glow transitions run, and that a reset undoes them. A test calls Build once with one flag
 * word for each toggle; Build makes the city and gives each instance a model, a material list and
 * the creation step. Contact or TriggerInstance then starts a change, and Frames carries it on
 * over time. The glow clock, colour and shader constants are shared by the toggles, so the fixture
 * saves the constants and puts them back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "game/Buildings/AToggleVisInstance.h"
#include "game/Buildings/ATreeInstance.h"
#include "tests/game/Buildings/PaintKindsTestSupport.h"

namespace BuildingTest {
namespace {

using namespace TerrainTypes;
using Varen::TWorldMaterialHAL;
using Varen::TWorldShaderHAL;
using T = AToggleVisInstance;

// Flags common to the toggles here; a test adds only the ones that set the behaviour it looks at.
constexpr TUINT32 TOGGLE = InstanceType_ToggleVis | InstanceFlags_Paintable;

VarenFormats::TerrainBuilder::InstanceSpec ToggleSpec(TUINT32 a_uiFlags)
{
	VarenFormats::TerrainBuilder::InstanceSpec oSpec;
	oSpec.m_uiFlags = TOGGLE | a_uiFlags;
	// Each toggle links to the same entity, so m_pLinked gathers the messages of all of them.
	oSpec.m_vecLinkedEntities = {7};
	return oSpec;
}

// Toggles with a model instance each, visible unless they start hidden, as the terrain makes
// them; each has a streamed material list of one material.
class AToggleVisInstanceTest : public KindsFixture
{
protected:
	// Call it once in a test: the vectors are filled in instance order, so index i in each belongs
	// to Instance(i), and a second call would break that.
	void Build(const std::vector<TUINT32>& a_vecFlags)
	{
		std::vector<VarenFormats::TerrainBuilder::InstanceSpec> vecSpecs;
		for (TUINT32 uiFlags : a_vecFlags) vecSpecs.push_back(ToggleSpec(uiFlags));
		CreateCity(vecSpecs);
		m_pLinked = AddEntity(7, false);
		for (int i = 0; i < m_pTerrain->GetNumInstances(); i++) {
			TerrainTypes::Instance* pInstance = Instance(i);
			// Follows the start-hidden flag, so that visibility and flags agree before the first
			// touch.
			if (!(pInstance->m_uiFlags & InstanceFlags_StartHidden)) pInstance->m_uiFlags |= InstanceFlags_Visible;
			pInstance->m_uiFlags |= InstanceFlags_Active;
			m_vecModels.push_back(std::make_unique<AModelInstance2>(nullptr, TFALSE, TFALSE));
			// The instance gets a plain pointer; the fixture's vectors keep the model, and below
			// the materials, alive.
			pInstance->modelInstance = m_vecModels.back().get();
			m_vecMaterials.push_back(std::make_unique<TWorldMaterialHAL>());
			m_vecMaterials.back()->SetTextureNum(1);
			m_vecEntries.push_back(std::make_unique<InstanceMaterialEntry>());
			m_vecEntries.back()->material = m_vecMaterials.back().get();
			m_vecLists.push_back(std::make_unique<InstanceMaterialList>());
			m_vecLists.back()->count = 1;
			m_vecLists.back()->entries = m_vecEntries.back().get();
			pInstance->materials = m_vecLists.back().get();
			// Comes last, when the instance has its model and materials.
			T::OnInstanceCreated(pInstance);
		}
	}

	void SetUp() override
	{
		KindsFixture::SetUp();
		// These shader constants are static and the glow writes to them; without saving them one
		// test's glow would leak into the next.
		m_vGlowFactor = TWorldShaderHAL::s_vLerpConstRegister;
		m_vGlowColour = TWorldShaderHAL::s_vLerpConstColour;
	}

	void TearDown() override
	{
		// The models go while the terrain still stands; the material lists are left to the
		// fixture's destruction, after the base teardown.
		m_vecModels.clear();
		TWorldShaderHAL::s_vLerpConstRegister = m_vGlowFactor;
		TWorldShaderHAL::s_vLerpConstColour = m_vGlowColour;
		KindsFixture::TearDown();
	}

	bool Visible(int a_iInstance) { return (Instance(a_iInstance)->m_uiFlags & InstanceFlags_Visible) != 0; }
	const Varen::TVector4& Scale(int a_iInstance) { return m_vecModels[a_iInstance]->GetScale(); }

	ProbeEntity* m_pLinked = nullptr;
	std::vector<std::unique_ptr<AModelInstance2>> m_vecModels;
	std::vector<std::unique_ptr<TWorldMaterialHAL>> m_vecMaterials;
	std::vector<std::unique_ptr<InstanceMaterialEntry>> m_vecEntries;
	std::vector<std::unique_ptr<InstanceMaterialList>> m_vecLists;
	Varen::TVector4 m_vGlowFactor;
	Varen::TVector4 m_vGlowColour;
};

// Each row is one toggle with its own flags, and each step names who acts and whether the toggle
// is visible afterwards. The steps build on each other, so their order is part of the test.
TEST_F(AToggleVisInstanceTest, WhoMayHideAndWhoMayBringBack)
{
	enum Action
	{
		Colour,
		Ink,
		Script,
	};
	struct Row
	{
		TUINT32 m_uiFlags;
		std::vector<std::pair<Action, bool>> m_vecSteps;
	};
	// Without flags a toggle can be hidden once, by colour, and stays hidden. With ToggleBack,
	// colour hides, ink brings back and a script flips it. StartHidden alone lets only a script
	// show it, after which it stays.
	const Row aRows[] = {
	    {0, {{Ink, true}, {Colour, false}, {Ink, false}, {Script, false}}},
	    {InstanceFlags_ToggleBack, {{Colour, false}, {Ink, true}, {Script, false}, {Script, true}}},
	    {InstanceFlags_StartHidden, {{Ink, false}, {Script, true}, {Colour, true}, {Script, true}}},
	    {InstanceFlags_StartHidden | InstanceFlags_ToggleBack, {{Colour, false}, {Ink, true}, {Colour, false}, {Script, true}}},
	};
	std::vector<TUINT32> vecFlags;
	for (const Row& rRow : aRows) vecFlags.push_back(rRow.m_uiFlags);
	Build(vecFlags);
	ABaseEntity* pColour = Player(3);
	ABaseEntity* pInk = Player(APaintNeighbours::COLOUR_InkBit | 3);
	for (int i = 0; i < int(std::size(aRows)); i++) {
		for (size_t s = 0; s < aRows[i].m_vecSteps.size(); s++) {
			const Action eAction = aRows[i].m_vecSteps[s].first;
			if (eAction == Script) ABuildingManager::TriggerInstance(Instance(i), m_oKinds.HeroEntity(0));
			else Contact(i, eAction == Colour ? pColour : pInk);
			// No frame has to run, because without the scale and glow flags the visibility changes
			// at once.
			EXPECT_EQ(Visible(i), aRows[i].m_vecSteps[s].second) << "row " << i << ", step " << s;
		}
	}
	EXPECT_TRUE(Errors().empty());
}

TEST_F(AToggleVisInstanceTest, AScaledToggleShrinksAwayAndGrowsBackIgnoringTouchesMeanwhile)
{
	Build({InstanceFlags_ScaleOnVisToggle | InstanceFlags_ToggleBack});
	// A running change holds an update record; the count is compared later to show that the record
	// came back.
	const int iFreeRecords = m_pManager->GetNumFreeUpdateInstances();
	Contact(0, Player(2));
	EXPECT_TRUE(Instance(0)->m_uiFlags & InstanceFlags_TransitioningOut);
	EXPECT_EQ(m_pLinked->m_vecMessages, std::vector<int>{1});
	Frames(0.08f);
	EXPECT_GT(Scale(0).y, 1.0f) << "stretched on the way out";
	Contact(0, Player(APaintNeighbours::COLOUR_InkBit));
	EXPECT_EQ(m_pLinked->m_vecMessages.size(), 1u) << "a touch during the change does nothing";
	// The visible flag stays on during the shrink and is cleared only when it ends.
	EXPECT_TRUE(Visible(0));
	Frames(0.2f);
	EXPECT_FALSE(Visible(0));
	EXPECT_FALSE(Instance(0)->m_uiFlags & InstanceFlags_TransitioningOut);
	EXPECT_EQ(m_pManager->GetNumFreeUpdateInstances(), iFreeRecords);

	// On the way in the order is reversed: the flag is set at once and the model starts at a scale
	// of 0.01.
	Contact(0, Player(APaintNeighbours::COLOUR_InkBit));
	EXPECT_TRUE(Visible(0));
	EXPECT_TRUE(Instance(0)->m_uiFlags & InstanceFlags_TransitioningIn);
	EXPECT_FLOAT_EQ(Scale(0).x, 0.01f);
	Frames(0.7f);
	EXPECT_FALSE(Instance(0)->m_uiFlags & InstanceFlags_TransitioningIn);
	// Exact comparison: the end of the change has to leave exactly 1, not a value close to it.
	EXPECT_EQ(Scale(0).x, 1.0f);
	EXPECT_EQ(Scale(0).y, 1.0f);
}

TEST_F(AToggleVisInstanceTest, TogglesAppearingInOneFrameAdvanceTheSharedGlowClockOnce)
{
	const TUINT32 uiGlow = InstanceFlags_StartHidden | InstanceFlags_ToggleBack | InstanceFlags_GlowOnVisToggle;
	Build({uiGlow, uiGlow, uiGlow});
	// Named after Build, yet it still counts, because the name matters when the glow begins.
	m_vecMaterials[2]->SetName("window_01");
	ABaseEntity* pInk = Player(APaintNeighbours::COLOUR_InkBit | 5);
	for (int i = 0; i < 3; i++) Contact(i, pInk);
	EXPECT_EQ(T::GetGlowColour(), 0xFF100000u) << "the inked hero's glow colour";
	EXPECT_EQ(m_vecMaterials[0]->GetTextureNum(), 2);
	EXPECT_EQ(m_vecMaterials[0]->GetMultiPassBlendType(1), T::BLEND_Glow);
	EXPECT_EQ(m_vecMaterials[0]->GetTexCoordGen(1), T::GLOW_TEXCOORD);
	EXPECT_EQ(m_vecMaterials[2]->GetTextureNum(), 1) << "windows do not glow";
	EXPECT_TRUE(Instance(1)->m_uiFlags & InstanceFlags_TransitioningIn);
	EXPECT_FALSE(Instance(2)->m_uiFlags & InstanceFlags_TransitioningIn);
	EXPECT_TRUE(Visible(2));
	// Starting the glow does not advance the clock; only frames do.
	EXPECT_EQ(T::GetGlowClock(), 0.0f);
	// Two toggles glow during this frame. If each advanced the clock it would read 0.2 instead of
	// 0.1.
	Frame(0.1f);
	EXPECT_FLOAT_EQ(T::GetGlowClock(), 0.1f) << "once for both toggles";
	Frame(0.1f);
	EXPECT_FLOAT_EQ(T::GetGlowClock(), 0.2f);
	// The world shader's glow blend takes the factor and the colour.
	EXPECT_FLOAT_EQ(TWorldShaderHAL::s_vLerpConstRegister.x, 0.4f);
	// At a clock of 0.2 s the factor is 0.4, the same in x and w.
	EXPECT_FLOAT_EQ(TWorldShaderHAL::s_vLerpConstRegister.w, 0.4f);
	// The red byte of 0xFF100000 is 0x10, which is 16 of 255. The colour's alpha of 0xFF is not
	// passed on: w is 0.
	EXPECT_FLOAT_EQ(TWorldShaderHAL::s_vLerpConstColour.x, 16.0f / 255.0f);
	EXPECT_FLOAT_EQ(TWorldShaderHAL::s_vLerpConstColour.w, 0.0f);
	Frames(3.0f, 0.1f);
	for (int i = 0; i < 2; i++) {
		EXPECT_FALSE(Instance(i)->m_uiFlags & InstanceFlags_TransitioningIn) << i;
		EXPECT_EQ(m_vecMaterials[i]->GetTextureNum(), 1) << "the glow stage goes " << i;
		EXPECT_TRUE(Visible(i));
	}
	// With the last glow finished the clock goes back to its idle value, so the next one starts
	// afresh.
	EXPECT_EQ(T::GetGlowClock(), T::GLOW_IDLE);
}

TEST_F(AToggleVisInstanceTest, ResetPutsTheScaleBackAndTakesTheGlowOff)
{
	Build({InstanceFlags_StartHidden | InstanceFlags_ToggleBack | InstanceFlags_GlowOnVisToggle |
	       InstanceFlags_ScaleOnVisToggle});
	ABuildingManager::TriggerInstance(Instance(0), m_oKinds.HeroEntity(0));
	Frames(0.2f);
	// These two checks make sure that glow and scale are really under way, since a reset of an
	// idle toggle would pass for nothing.
	ASSERT_EQ(m_vecMaterials[0]->GetTextureNum(), 2);
	ASSERT_NE(Scale(0).x, 1.0f);
	T::OnInstanceReset(Instance(0));
	EXPECT_EQ(Scale(0).x, 1.0f);
	EXPECT_EQ(m_vecMaterials[0]->GetTextureNum(), 1);
}

} // namespace
} // namespace BuildingTest
