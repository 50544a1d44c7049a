/*
 * Prepares heroes that have models, materials and animation, with property values that tests can
 * recognise. AnimationProperties edits the default property tables, and SetUp creates the level
 * from them before it loads the hero's models. CreateHero then hands out heroes in a fixed
 * starting state. TearDown destroys the entities first and then the rest in reverse order of
 * creation.
 */
#include "tests/game/Entities/APlomEntity/AnimationTestSupport.h"

#include <cstddef>

#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/Material/AMaterialManager.h"
#include "game/Render/ModelLoading/AModelLoader.h"
#include "tools/sampledata/SampleHero.h"

namespace AnimTest {

// SetCommonFloat writes by byte offset into the record, so the offsets must match the layout the
// game reads. A moved field stops the build here and cannot send a value to the wrong place.
static_assert(offsetof(PlomEntityCommonProperties, m_fBallAlpha) == 160, "common record layout");
static_assert(offsetof(PlomEntityCommonProperties, m_fFidgetTimeMin) == 184, "common record layout");

VarenFormats::PlomPropertiesSpec AnimationProperties()
{
	VarenFormats::PlomPropertiesSpec oSpec = VarenFormats::DefaultPlomProperties();
	oSpec.SetCommonFloat(offsetof(PlomEntityCommonProperties, m_fBallAlpha), 0.6f);
	oSpec.SetCommonFloat(offsetof(PlomEntityCommonProperties, m_fMorphFadeTime), 0.5f);
	oSpec.SetCommonFloat(offsetof(PlomEntityCommonProperties, m_fFidgetTimeMin), 2.0f);
	oSpec.SetCommonFloat(offsetof(PlomEntityCommonProperties, m_fFidgetTimeMax), 4.0f);
	// Minimum and maximum are equal, so a time picked between them is always the same: 0.125 on
	// and 0.25 off. Both are exact in binary, which keeps sums of them exact.
	for (size_t uiField : {offsetof(PlomEntityCommonProperties, m_fShockOnTimeMin),
	                       offsetof(PlomEntityCommonProperties, m_fShockOnTimeMax)})
		oSpec.SetCommonFloat(uint32_t(uiField), 0.125f);
	for (size_t uiField : {offsetof(PlomEntityCommonProperties, m_fShockOffTimeMin),
	                       offsetof(PlomEntityCommonProperties, m_fShockOffTimeMax)})
		oSpec.SetCommonFloat(uint32_t(uiField), 0.25f);
	// Each map entry names its map in its second byte and its colour in its lowest.
	const std::pair<const char*, uint32_t> aMaps[] = {
	    {"PlomBodyColourMap", 0xFF100000},      {"PlomLightColourMap", 0xFF200000},
	    {"PlomLipColourMap", 0xC0300000},       {"PlomClearBodyColourMap", 0x40400000},
	    {"PlomClearLipColourMap", 0xFF500000},  {"PlomClearLightColourMap", 0xFF600000},
	    {"PlomSkelLightColourMap", 0xFF700000},
	};
	for (const auto& rMap : aMaps) {
		std::vector<uint32_t>& rColours = oSpec.m_mapColours[rMap.first];
		// The default colours are replaced by 16 entries that tell map and index apart: entry 5 of
		// the lip map is 0xC0300005. The top byte is the alpha, so that map is partly transparent.
		rColours.assign(16, 0);
		for (uint32_t c = 0; c < 16; c++) rColours[c] = rMap.second + c;
	}
	// White's body is half transparent.
	oSpec.m_mapColours["PlomBodyColourMap"][0] = 0x80100000;
	// Entering a cannon plays a record that moves the character off the ball's place.
	VarenFormats::PlomAnimationTableSpec& rTable = oSpec.m_oAnimation;
	// The record is found 23 places after the first general slot. The bit is added with an or, so
	// the record's other flags stay as they were.
	rTable.m_avecLists[rTable.m_oGeneralSlots.m_iList][size_t(rTable.m_oGeneralSlots.m_iFirst) + 23].m_uiFlags |= 0x1;
	return oSpec;
}

void SkinnedHeroTest::SetUp()
{
	SkinDeviceTest::SetUp();
	m_pLevel = std::make_unique<HeroTest::HeroLevel>(AnimationProperties());
	m_pNeighbours = std::make_unique<AnimationNeighbours>();
	// Material manager and model loader exist before the first container is loaded. The factory
	// comes last, once both sets of hero models are in.
	m_pMaterials = new AMaterialManager;
	m_pLoader = new AModelLoader;
	m_pContainers = std::make_unique<GameRenderTest::MemoryContainers>();
	ASSERT_NE(m_pContainers->LoadAndInit(SampleData::WriteHeroModels(false)), nullptr);
	ASSERT_NE(m_pContainers->LoadAndInit(SampleData::WriteHeroModels(true)), nullptr);
	m_pFactory = new AModelFactory;
}

void SkinnedHeroTest::TearDown()
{
	// Entities go while the factory, the models and the materials they use are still there. The
	// level that owns them is released near the end.
	if (m_pLevel != nullptr) m_pLevel->Entities().m_pFactory->DestroyAllEntities();
	delete m_pFactory;
	m_pContainers.reset();
	delete m_pLoader;
	delete m_pMaterials;
	m_pNeighbours.reset();
	m_pLevel.reset();
	SkinDeviceTest::TearDown();
}

APlomEntity* SkinnedHeroTest::CreateHero()
{
	// A failed creation is reported without stopping, because a gtest ASSERT cannot be used in a
	// function that returns a value. The caller may therefore get nullptr.
	APlomEntity* pHero = m_pLevel->CreateHero();
	EXPECT_NE(pHero, nullptr);
	if (pHero != nullptr) {
		EXPECT_NE(pHero->GetAnimationComponent(), nullptr);
		// In flight the animation states keep the ball: the look is what the tests change.
		APlomEntityTestAccess::State(*pHero) = APlomEntity::STATE_BALLISTIC;
	}
	return pHero;
}

} // namespace AnimTest
