/*
 * Checks how a hero recolours, rescales and pauses its particle effects by reading the values it
 * writes into them. OneSystemEffect builds a small effect whose colour and size range can be read
 * back, and the fixture registers three of these before the hero is created, then puts two more
 * straight into the hero's template slots. The tests change the hero's colour, size or state, run
 * one update and compare the effect's data with the expected value. TearDown must empty the
 * template slots before the hero goes, since the effects in them belong to the fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleRecords.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"

namespace {

using Access = APlomEntityTestAccess;
using HeroTest::HeroLevel;
using Varen::TParticleEffect;
using Varen::TParticleInit;
using Varen::TVector4;

constexpr TUINT32 START_ARGB = 0x80102030;
// Selects the red, green and blue bits. Expected tints take these from the paint and keep the
// alpha of the start colour, 0x80.
constexpr TUINT32 RGB_MASK = 0x00FFFFFF;

// A named effect of one system with a fixed colour and a particle size range (1 .. 2).
class OneSystemEffect
{
public:
	// Links the effect, system and settings members by address, so an object of this class must
	// stay where it was built: after a move the pointers would still lead to the old one.
	explicit OneSystemEffect(const char* a_szName)
	{
		m_oEffect.m_uiVer = TParticleEffect::s_LatestVer;
		m_oEffect.m_szName = a_szName;
		m_oEffect.m_iNumSystems = 1;
		m_oEffect.m_pSystems = &m_oSystem;
		m_oSystem.m_pSettings = &m_oSettings;
		m_oSystem.m_szSettingsName = a_szName;
		// Both slots are filled before the first use of Data, which goes through the slot's init
		// and would find null there otherwise.
		m_oSettings.m_apInits[Varen::TGenericParticlesSettings::INIT_COLOUR] = Init(TParticleInit::TYPECOLOUR_FIXED);
		m_oSettings.m_apInits[Varen::TGenericParticlesSettings::INIT_SIZE] = Init(TParticleInit::TYPEFLOAT_RANGE);
		Data(Varen::TGenericParticlesSettings::INIT_COLOUR)->m_auiPayload[0] = START_ARGB;
		Data(Varen::TGenericParticlesSettings::INIT_SIZE)->SetFloat(0, 1.0f);
		Data(Varen::TGenericParticlesSettings::INIT_SIZE)->SetFloat(1, 2.0f);
	}

	TParticleEffect* Effect() { return &m_oEffect; }
	TUINT32 Colour() { return Data(Varen::TGenericParticlesSettings::INIT_COLOUR)->m_auiPayload[0]; }
	TFLOAT Size(TINT a_iEnd) { return Data(Varen::TGenericParticlesSettings::INIT_SIZE)->GetFloat(a_iEnd); }

private:
	// Makes an init with its own data block. Both are allocated separately on the heap, so the
	// pointers handed out stay valid when the vectors grow.
	TParticleInit* Init(TINT32 a_iType)
	{
		m_vecInits.push_back(std::make_unique<TParticleInit>());
		m_vecData.push_back(std::make_unique<TUINT32[]>(16));
		auto* pData = reinterpret_cast<Varen::TParticleInitData*>(m_vecData.back().get());
		std::memset(pData, 0, 16 * sizeof(TUINT32));
		pData->m_iType = a_iType;
		// The size given, 44 bytes, stays within the 64 bytes allocated above, 16 words of 4
		// bytes.
		pData->m_uiSize = 44;
		m_vecInits.back()->m_pData = pData;
		return m_vecInits.back().get();
	}
	Varen::TParticleInitData* Data(TINT a_iSlot) { return m_oSettings.GetInit(a_iSlot)->GetData(); }

	TParticleEffect m_oEffect{};
	Varen::TParticleEffectSystem m_oSystem{};
	Varen::TGenericParticlesSettings m_oSettings{};
	std::vector<std::unique_ptr<TParticleInit>> m_vecInits;
	std::vector<std::unique_ptr<TUINT32[]>> m_vecData;
};

// A hero with the level's effects loaded: the paint splash, the electrocution and the hot plate,
// and the hero's own templates of the electrocution and the spike blood.
class APlomEntityEffectTintTest : public testing::Test
{
protected:
	// The order counts: the level's effects are registered before LoadEffects, and the hero exists
	// before its template slots are overwritten. Effects of the fixture in those slots let the
	// tests read what the hero writes.
	void SetUp() override
	{
		for (OneSystemEffect* pEffect : {&m_oSplash, &m_oElectrocution, &m_oHotPlate})
			m_oParticles.GetEffectManager()->AddEffect(pEffect->Effect());
		APlomEntity::LoadEffects();
		m_pHero = m_oLevel.CreateHero();
		ASSERT_NE(m_pHero, nullptr);
		Access::EffectTemplate(*m_pHero, APlomEntity::EFFECT_ElectrocutionTemplate) = m_oElectrocutionClone.Effect();
		Access::EffectTemplate(*m_pHero, APlomEntity::EFFECT_SpikeHaemorrhageTemplate) = m_oSpikeTemplate.Effect();
	}
	// Undoes SetUp from the end. The slots are emptied first because a hero's templates go with
	// it, and these two are members of the fixture. The level's effects leave the manager last,
	// before their own memory goes.
	void TearDown() override
	{
		Access::EffectTemplate(*m_pHero, APlomEntity::EFFECT_ElectrocutionTemplate) = nullptr;
		Access::EffectTemplate(*m_pHero, APlomEntity::EFFECT_SpikeHaemorrhageTemplate) = nullptr;
		m_oLevel.DestroyHero(m_pHero);
		APlomEntity::UnloadEffects();
		for (OneSystemEffect* pEffect : {&m_oSplash, &m_oElectrocution, &m_oHotPlate})
			m_oParticles.GetEffectManager()->RemoveEffect(pEffect->Effect());
	}

	Varen::TParticleSystem m_oParticles{8};
	OneSystemEffect m_oSplash{"Plom_PaintSplash"};
	OneSystemEffect m_oElectrocution{"Plom_Electrocution"};
	OneSystemEffect m_oHotPlate{"Plom_HotPlate"};
	// Shares its name with the level's effect but is never registered. Keeping the two apart lets
	// the scaling test tell the source range from the scaled one.
	OneSystemEffect m_oElectrocutionClone{"Plom_Electrocution"};
	OneSystemEffect m_oSpikeTemplate{"Plom_SpikeHaemorrhage"};
	HeroLevel m_oLevel;
	APlomEntity* m_pHero = nullptr;
};

TEST_F(APlomEntityEffectTintTest, LeavingTheHotPlatePausesItsEffectAndComingBackResumesIt)
{
	// The hero's own start of its effects, not the recording one.
	APlomNeighbours* pRecording = APlomNeighbours::Install(nullptr);
	m_pHero->SetState(APlomEntity::STATE_HOTPLATE);
	const Varen::TParticleEffectHandle hHotPlate = m_pHero->GetEffectInstance(APlomEntity::EFFECT_HotPlate);
	ASSERT_NE(hHotPlate, nullptr);
	EXPECT_FALSE(hHotPlate->IsHeld());
	// Leaving the plate only holds the effect. The instance remains in its slot, so returning to
	// the plate resumes the same one instead of starting a second.
	m_pHero->SetState(APlomEntity::STATE_ROLL);
	EXPECT_TRUE(hHotPlate->IsHeld());
	EXPECT_EQ(m_pHero->GetEffectInstance(APlomEntity::EFFECT_HotPlate), hHotPlate);
	m_pHero->SetState(APlomEntity::STATE_HOTPLATE);
	EXPECT_FALSE(hHotPlate->IsHeld());
	// Puts back the recording neighbours that Install(nullptr) returned, before the fixture is
	// taken down.
	APlomNeighbours::Install(pRecording);
}

TEST_F(APlomEntityEffectTintTest, TheSpikeBloodTemplateTakesThePaintColourOfTheHero)
{
	struct Case
	{
		TINT m_iColour;
		TUINT32 m_uiColour;
	};
	// A white hero leaves the template's colour alone. Green and black keep alpha 0x80 and replace
	// the low 24 bits with those of their paint.
	const Case aCases[] = {
	    {APlomColourComponent::COLOUR_WHITE, START_ARGB},
	    {APlomColourComponent::COLOUR_GREEN,
	     (START_ARGB & ~RGB_MASK) | (APlomColourComponent::GetPaintARGB(APlomColourComponent::COLOUR_GREEN) & RGB_MASK)},
	    {APlomColourComponent::COLOUR_BLACK,
	     (START_ARGB & ~RGB_MASK) | (APlomColourComponent::GetPaintARGB(APlomColourComponent::COLOUR_BLACK) & RGB_MASK)},
	};
	// White has to come first: the template is not reset between the cases, and only the first one
	// sees it with its start colour.
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_iColour);
		Access::SetColour(*m_pHero, rCase.m_iColour);
		m_pHero->UpdateSpikeEffect();
		EXPECT_EQ(m_oSpikeTemplate.Colour(), rCase.m_uiColour);
		// Stops the effect so that the next colour is taken up by a fresh start and not by a
		// running effect.
		m_pHero->StopSpikeEffects();
	}
}

// A colour absorbed while the coloured spike blood runs recolours its template; with none
// running the template keeps its colour.
TEST_F(APlomEntityEffectTintTest, PaintAbsorbedWhileTheSpikeBloodRunsRecoloursItsTemplate)
{
	// Expected template colour for a paint: the start colour's alpha with the paint's red, green
	// and blue.
	const auto Tinted = [](TINT a_iColour) {
		return (START_ARGB & ~RGB_MASK) | (APlomColourComponent::GetPaintARGB(TUINT(a_iColour)) & RGB_MASK);
	};
	// The first half of the test needs the coloured blood not to be running, as that is the case
	// in which absorbed paint must leave the template alone.
	ASSERT_EQ(m_pHero->GetEffectInstance(APlomEntity::EFFECT_SpikeColoured), nullptr);
	m_pHero->AbsorbPaint(APlomColourComponent::COLOUR_BLUE);
	EXPECT_EQ(m_oSpikeTemplate.Colour(), START_ARGB);
	m_pHero->UpdateSpikeEffect();
	ASSERT_NE(m_pHero->GetEffectInstance(APlomEntity::EFFECT_SpikeColoured), nullptr);
	// Confirms the blue tint before red is absorbed, so the later change can only come from
	// AbsorbPaint. No spike update runs in between.
	ASSERT_EQ(m_oSpikeTemplate.Colour(), Tinted(APlomColourComponent::COLOUR_BLUE));
	m_pHero->AbsorbPaint(APlomColourComponent::COLOUR_RED);
	EXPECT_EQ(m_oSpikeTemplate.Colour(), Tinted(APlomColourComponent::COLOUR_RED));
	m_pHero->StopSpikeEffects();
}

TEST_F(APlomEntityEffectTintTest, AColouredHeroPressedHardIntoTheGroundTintsItsPaintSplash)
{
	m_oLevel.AddFloor(0.0f, 0.0f, 0.0f, 0);
	// White comes first because the splash effect keeps any tint it gets, and the white case
	// expects the untouched start colour.
	for (TINT iColour : {TINT(APlomColourComponent::COLOUR_WHITE), TINT(APlomColourComponent::COLOUR_RED)}) {
		SCOPED_TRACE(iColour);
		Access::SetColour(*m_pHero, iColour);
		// The splash takes the pulse colour, so the colour component is updated once after the new
		// colour is set and before the pulse is read.
		m_pHero->GetColourComponent()->OnUpdate(1.0f / 60.0f);
		const TUINT32 uiPulse = m_pHero->GetColourComponent()->GetPulseColourB();
		const TBOOL bColoured = iColour != APlomColourComponent::COLOUR_WHITE;
		if (bColoured) {
			// If the pulse happened to match the start colour, the last check would pass without
			// any tint.
			ASSERT_NE(uiPulse & RGB_MASK, START_ARGB & RGB_MASK);
		}
		// The jelly a third of a radius above the floor, pressing into it at 100 units/s.
		const TVector4 vAt(0.0f, -0.3f * m_pHero->GetRadius(), 0.0f, 1.0f);
		// Y points down, so a negative height is above the floor. With a radius of 10 the centre
		// is at -3 and the jelly reaches 7 units into the floor.
		m_pHero->SetBodyPosition(vAt);
		APlomEntity::Spring3& rSpring = Access::PositionSpring(*m_pHero);
		// Position and target coincide, so the spring is not stretched and the speed set below is
		// all that presses the jelly down.
		rSpring.m_vPosition = vAt;
		rSpring.m_vTarget = vAt;
		rSpring.m_vVelocity = TVector4(0.0f, 100.0f, 0.0f, 1.0f);
		// Without contacts from the step before, both colours start from the same state although
		// the loop reuses the hero.
		Access::Motion(*m_pHero).m_uiPrevContactFlags = 0;
		// At 100 units/s this step moves the jelly by only 0.001 units, so the pose set above
		// still holds during the update.
		m_pHero->UpdateSquash(1.0e-5f);
		EXPECT_EQ(m_oSplash.Colour(), bColoured ? (START_ARGB & ~RGB_MASK) | (uiPulse & RGB_MASK) : START_ARGB);
	}
}

TEST_F(APlomEntityEffectTintTest, TheElectrocutionSparksScaleWithTheHerosRadius)
{
	// The size range is scaled by the hero's radius over the radius of the largest size, so a hero
	// of that size has factor 1.
	const TFLOAT fLargest = APlomEntity::GetSizeProperties(APlomEntity::PLOM_SIZE_ABS_MAX)->m_fRadius;
	// Sets the flag directly, which shows the sparks without the lost life and the throw that a
	// real electrocution brings.
	Access::Flags(*m_pHero) |= APlomEntity::BFLAG_ELECTROCUTED;
	for (TINT iSize : {0, 4, 10}) {
		SCOPED_TRACE(iSize);
		Access::Size(*m_pHero) = iSize;
		Access::UpdateAttachedEffects(*m_pHero);
		ASSERT_NE(m_pHero->GetEffectInstance(APlomEntity::EFFECT_Electrocution), nullptr);
		// A radius of half the largest gives 0.5 and turns the range 1 to 2 into 0.5 to 1. The
		// sizes run in one loop on the same template, so scaling an already scaled range would
		// show from the second size on.
		const TFLOAT fScale = APlomEntity::GetSizeProperties(iSize)->m_fRadius / fLargest;
		EXPECT_FLOAT_EQ(m_oElectrocutionClone.Size(0), 1.0f * fScale);
		EXPECT_FLOAT_EQ(m_oElectrocutionClone.Size(1), 2.0f * fScale);
		// Always from the loaded effect's range, never from the last scaled one.
		EXPECT_EQ(m_oElectrocution.Size(0), 1.0f);
	}
	Access::Flags(*m_pHero) &= ~APlomEntity::BFLAG_ELECTROCUTED;
}

} // namespace
