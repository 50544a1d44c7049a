/*
 * Checks how music pulses restart the spring that scales the hero. Tuning values for a beat and a
 * bar go into a properties spec, a level is built from it, and the hero then receives beats and
 * bars directly, with no physics step in between. A flag bit marks a running pulse: a beat
 * respects it, a bar overrides it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tools/formats/PlomPropertiesWriter.h"

namespace {

struct MusicPulseValues
{
	float m_fSize;
	float m_fStiffness;
	float m_fDampingRatio;
};

// The two sets differ in every value, so the spring's contents show which pulse started it last.
constexpr MusicPulseValues kMusicPulseBeat = {0.2f, 50.0f, 0.5f};
constexpr MusicPulseValues kMusicPulseBar = {0.4f, 80.0f, 0.25f};

void ExpectMusicPulse(APlomEntity& a_rHero, const MusicPulseValues& a_rPulse)
{
	const APlomEntity::ScalarSpring& rSpring = APlomEntityTestAccess::ScaleSpring(a_rHero);
	EXPECT_NE(APlomEntityTestAccess::Flags(a_rHero) & APlomEntity::BFLAG_BEATPULSE, 0u);
	EXPECT_FLOAT_EQ(rSpring.m_fValue, a_rPulse.m_fSize);
	EXPECT_FLOAT_EQ(rSpring.m_fVelocity, 0.0f);
	EXPECT_FLOAT_EQ(rSpring.m_fStiffness, a_rPulse.m_fStiffness);
	// The record holds a damping ratio, but the spring needs a coefficient: ratio times sqrt(4 *
	// stiffness * mass), the critical damping. For a mass of 1 the beat would give 0.5 *
	// sqrt(200), about 7.07.
	EXPECT_FLOAT_EQ(rSpring.m_fDamping, a_rPulse.m_fDampingRatio * std::sqrt(4.0f * a_rPulse.m_fStiffness * rSpring.m_fMass));
}

} // namespace

// The music's pulses restart the hero's scale spring from the tuning record: a bar always, a beat
// only while no pulse runs.
TEST(APlomMusicPulseTest, ABarRestartsTheScaleSpringAndABeatLeavesARunningPulseAlone)
{
	VarenFormats::PlomPropertiesSpec oSpec = VarenFormats::DefaultPlomProperties();
	oSpec.SetCommonFloat(offsetof(PlomEntityCommonProperties, m_fBeatPulseSize), kMusicPulseBeat.m_fSize);
	oSpec.SetCommonFloat(offsetof(PlomEntityCommonProperties, m_fBeatPulseStiffness), kMusicPulseBeat.m_fStiffness);
	oSpec.SetCommonFloat(offsetof(PlomEntityCommonProperties, m_fBeatPulseDamping), kMusicPulseBeat.m_fDampingRatio);
	oSpec.SetCommonFloat(offsetof(PlomEntityCommonProperties, m_fBarPulseSize), kMusicPulseBar.m_fSize);
	oSpec.SetCommonFloat(offsetof(PlomEntityCommonProperties, m_fBarPulseStiffness), kMusicPulseBar.m_fStiffness);
	oSpec.SetCommonFloat(offsetof(PlomEntityCommonProperties, m_fBarPulseDamping), kMusicPulseBar.m_fDampingRatio);
	// The spec has to be complete by now, because the level is built from it.
	HeroTest::HeroLevel oLevel(oSpec);
	APlomEntity* pHero = oLevel.CreateHero();
	ASSERT_NE(pHero, nullptr);
	TUINT32& ruiFlags = APlomEntityTestAccess::Flags(*pHero);
	// A pulse already marked as running would make the hero ignore the first beat.
	ruiFlags &= ~APlomEntity::BFLAG_BEATPULSE;

	pHero->OnMusicBeat();
	ExpectMusicPulse(*pHero, kMusicPulseBeat);
	pHero->OnMusicBar();
	ExpectMusicPulse(*pHero, kMusicPulseBar);
	// The bar's pulse is still marked as running, so this beat must change nothing and the bar's
	// values are expected again.
	pHero->OnMusicBeat();
	ExpectMusicPulse(*pHero, kMusicPulseBar);

	// Once the physics step has cleared the bit, the next beat kicks again.
	ruiFlags &= ~APlomEntity::BFLAG_BEATPULSE;
	pHero->OnMusicBeat();
	ExpectMusicPulse(*pHero, kMusicPulseBeat);
	oLevel.DestroyHero(pHero);
}
