// A completed city block plays one copy of the block effect per building, sized to it.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>

#include "engine/TParticleSystem/TParticleSystem.h"
#include "tests/game/Buildings/BuildingTestSupport.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tools/formats/PaintableBlockWriter.h"

namespace BuildingTest {
namespace {

using Varen::TGenericParticlesSettings;
using Varen::TParticleEffect;
using Varen::TParticleEffectInstance;
using Varen::TParticleInit;
using Varen::TParticleInitData;
using VarenFormats::PaintableBlockWriter;

// The template's settings, position init and init data are members of this fixture and are linked
// by raw pointer, so they have to stay in place for as long as the template is used.
class ABuildingBlockEffectsTest : public BuildingFixture
{
protected:
	void SetUp() override
	{
		BuildingFixture::SetUp();
		std::vector<VarenFormats::TerrainBuilder::InstanceSpec> vecCity;
		for (int i = 0; i < 6; i++) vecCity.push_back(BuildingSpec(i));
		CreateCity(vecCity, true);
		m_pEffects = std::make_unique<GameRenderTest::TestEffects>();
		// This is the effect a completed block plays: once it is removed, the last test sees a
		// block complete with nothing playing.
		m_pTemplate = m_pEffects->Add("Plom_Block_Graphic");
		// An emission box from (-1, -2, -3) to (1, 2, 3).
		m_oInit.m_pData = reinterpret_cast<TParticleInitData*>(m_auiBox);
		// The array is read as one TParticleInitData: word 1 is the type, word 2 the size in
		// bytes, 11 x 4 = 44, and the eight floats fill words 3 to 10.
		m_auiBox[1] = TParticleInit::TYPEV4_RANGE;
		m_auiBox[2] = sizeof(m_auiBox);
		const float afBox[8] = {-1, -2, -3, 0, 1, 2, 3, 0};
		memcpy(&m_auiBox[3], afBox, sizeof(afBox));
		m_oSettings.m_apInits[TGenericParticlesSettings::INIT_POSITION] = &m_oInit;
		m_pTemplate->GetSystem(0)->m_pSettings = &m_oSettings;
	}

	void TearDown() override
	{
		// The city goes first, while the effect manager still exists, because the building manager
		// holds copies of the effect until it is shut down.
		BuildingFixture::TearDown();
		m_pEffects.reset();
	}

	// Floats 0 to 2 are the box's lower corner and 4 to 6 its upper one, with 3 and 7 as padding,
	// so index 6 is the upper z.
	static float Emission(const TParticleEffect* a_pEffect, int a_iFloat)
	{
		const TParticleInit* pInit = a_pEffect->GetSystem(0)->GetSettings()->GetInit(TGenericParticlesSettings::INIT_POSITION);
		return pInit->GetData()->GetFloat(a_iFloat);
	}

	std::unique_ptr<GameRenderTest::TestEffects> m_pEffects;
	TParticleEffect* m_pTemplate = nullptr;
	TGenericParticlesSettings m_oSettings{};
	TParticleInit m_oInit{};
	TUINT32 m_auiBox[11] = {};
};

TEST_F(ABuildingBlockEffectsTest, EachBuildingOfACompletedBlockPlaysItsOwnCopyAtItsCentre)
{
	PaintableBlockWriter::Block oSmall;
	oSmall.m_vecBuildings = {4, 5};
	PaintableBlockWriter::Block oLarge;
	oLarge.m_vecBuildings = {0, 1, 2};
	LoadBlocks(PaintableBlockWriter::Write({oSmall, oLarge}));
	EXPECT_EQ(m_pEffects->NumPlaying(), 0);

	for (int i = 0; i < 3; i++) Building(i)->SetPaintColour(TUINT8(1 + i % 2), 0, TFALSE, TFALSE);
	ASSERT_EQ(m_pEffects->NumPlaying(), 3);
	std::set<const TParticleEffect*> setCopies;
	int iBuilding = 0;
	// Walking the used instances meets the copies in building order, so the counter doubles as the
	// building's index: x is expected at 0, 10 and 20.
	for (TParticleEffectInstance* pInstance = m_pEffects->Manager().GetFirstUsedInstance(); pInstance != nullptr;
	     pInstance = Varen::TParticleEffectManager::GetNextInstance(pInstance), iBuilding++) {
		SCOPED_TRACE(iBuilding);
		const TParticleEffect* pCopy = pInstance->GetEffect();
		EXPECT_NE(pCopy, m_pTemplate);
		setCopies.insert(pCopy);
		EXPECT_FLOAT_EQ(pInstance->GetMatrix().GetTranslation().x, 10.0f * float(iBuilding));
		// The builder's buildings have half-extents 5 on every axis.
		EXPECT_FLOAT_EQ(Emission(pCopy, 0), -5.0f);
		// Each corner is the template's times the half-extent: -2 x 5 = -10 here, and 3 x 5 = 15
		// for the upper z.
		EXPECT_FLOAT_EQ(Emission(pCopy, 1), -10.0f);
		EXPECT_FLOAT_EQ(Emission(pCopy, 6), 15.0f);
	}
	EXPECT_EQ(setCopies.size(), 3u);
	EXPECT_FLOAT_EQ(Emission(m_pTemplate, 6), 3.0f) << "the template keeps its area";

	// The smaller block uses the first copies again.
	for (int i : {4, 5}) Building(i)->SetPaintColour(TUINT8(1 + i % 2), 0, TFALSE, TFALSE);
	// Nothing advances the effects between the two blocks, so the first three still count: 3 + 2 =
	// 5.
	EXPECT_EQ(m_pEffects->NumPlaying(), 5);

	// Leaving the level kills what the copies play and frees them.
	m_pManager->Deinit();
	EXPECT_EQ(m_pEffects->NumPlaying(), 0);
}

TEST_F(ABuildingBlockEffectsTest, WithoutTheBlockEffectACompletedBlockPlaysNothing)
{
	m_pEffects->Manager().RemoveEffect(m_pTemplate);
	PaintableBlockWriter::Block oBlock;
	oBlock.m_vecBuildings = {0, 1};
	LoadBlocks(PaintableBlockWriter::Write({oBlock}));
	for (int i = 0; i < 2; i++) Building(i)->SetPaintColour(TUINT8(1 + i), 0, TFALSE, TFALSE);
	// Completion is checked too, since an unfinished block would also play nothing.
	EXPECT_NE(m_pManager->GetPaintableBlock(0)->m_uiFlags & PaintableBlock::FlagMask_Completed, 0u);
	EXPECT_EQ(m_pEffects->NumPlaying(), 0);
}

} // namespace
} // namespace BuildingTest
