// The hero's own copies of effects: its four templates, and the ink cloud tinted in every paint
// colour.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Render/PaintParticleSystem/APaintParticleSystem.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"

namespace {

using Varen::TGenericParticlesSettings;
using Varen::TParticleEffect;
using Varen::TParticleEffectInstance;
using Varen::TParticleInit;
using Varen::TParticleInitData;
using Varen::TVector4;

// The top byte, 0x80, equals the one in the tinted colours expected below, so a tinted copy
// differs from this colour in its low 24 bits only.
constexpr TUINT32 FILE_COLOUR = 0x80102030;

// Effects of one system with a fixed colour, registered by name; blocks below 4 GiB.
class NamedEffects
{
public:
	// Builds one chain per name, effect to system to settings to init to data, and registers the
	// effect once the chain is complete. The blocks come zeroed from New, so only the fields that
	// must differ from zero or null are set here.
	explicit NamedEffects(const std::vector<const char*>& a_vecNames)
	{
		for (const char* szName : a_vecNames) {
			TParticleEffect* pEffect = New<TParticleEffect>();
			pEffect->m_uiVer = TParticleEffect::s_LatestVer;
			pEffect->m_szName = szName;
			pEffect->m_iNumSystems = 1;
			Varen::TParticleEffectSystem* pSystem = New<Varen::TParticleEffectSystem>();
			TGenericParticlesSettings* pSettings = New<TGenericParticlesSettings>();
			TParticleInit* pInit = New<TParticleInit>();
			TParticleInitData* pData = New<TParticleInitData>();
			pData->m_iType = TParticleInit::TYPECOLOUR_FIXED;
			pData->m_uiSize = sizeof(TParticleInitData);
			pData->m_auiPayload[0] = FILE_COLOUR;
			pInit->m_pData = pData;
			// The settings take the effect's own name, because the tests look a copy up by it: the
			// copy of Plom_Rockslide is found as Plom_Rockslide_copy.
			pSettings->m_szName = szName;
			pSettings->m_apInits[TGenericParticlesSettings::INIT_COLOUR] = pInit;
			pSystem->m_pSettings = pSettings;
			pEffect->m_pSystems = pSystem;
			m_oSystem.GetEffectManager()->AddEffect(pEffect);
			m_vecEffects.push_back(pEffect);
		}
	}
	// KillAll comes first, while the effects that live instances point to still exist. The blocks
	// then go back through plain operator delete, the counterpart of the raw operator new in New,
	// so no destructor runs on them.
	~NamedEffects()
	{
		m_oSystem.GetEffectManager()->KillAll();
		for (void* p : m_vecBlocks) operator delete(p);
	}

	TParticleEffect* Effect(size_t a_uiIndex) const { return m_vecEffects[a_uiIndex]; }
	Varen::TParticleEffectManager& Manager() { return *m_oSystem.GetEffectManager(); }

private:
	template <class T>
	T* New()
	{
		// Raw memory with no constructor call: the memset is what gives a block its state, with
		// each field zero or null until the caller sets it.
		void* p = operator new(sizeof(T));
		memset(p, 0, sizeof(T));
		m_vecBlocks.push_back(p);
		return static_cast<T*>(p);
	}

	Varen::TParticleSystem m_oSystem{8};
	// Borrowed pointers in the order of the names given, so Effect(1) is the effect of the second
	// name. The memory belongs to m_vecBlocks.
	std::vector<TParticleEffect*> m_vecEffects;
	std::vector<void*> m_vecBlocks;
};

// Reads the first payload word of the colour init in system 0. It follows each link without a null
// check, so the effect needs one system with settings and a colour init.
TUINT32 ColourOf(const TParticleEffect* a_pEffect)
{
	return a_pEffect->GetSystem(0)->GetSettings()->GetInit(TGenericParticlesSettings::INIT_COLOUR)->GetData()->m_auiPayload[0];
}

TEST(APlomEntityEffectCopiesTest, TheInkCloudIsTintedInEveryPaintColourAndPlayedByColour)
{
	// The ripple is registered only to show, further down, that an effect other than the ink cloud
	// does not get a tinted copy to play.
	NamedEffects oEffects({"Plom_InkCloudUnderwater", "Plom_WaterRipple"});
	const TParticleEffect* pCloud = oEffects.Effect(0);
	APlomEntity::LoadEffects();
	// Black is the highest paint colour, so valid colours run from 1 to iInk. Zero and iInk + 1
	// lie just outside that range and must give null for both kinds of copy.
	const TINT iInk = APlomColourComponent::COLOUR_BLACK;
	for (TBOOL bSpray : {TFALSE, TTRUE}) {
		EXPECT_EQ(APlomEntity::GetTintedEffect(0, bSpray), nullptr);
		EXPECT_EQ(APlomEntity::GetTintedEffect(iInk + 1, bSpray), nullptr);
	}
	// For ink, the plain entry is the level's own cloud and not a copy. Its spray entry is still a
	// separate effect, which the loop checks with pSpray against pCloud.
	EXPECT_EQ(APlomEntity::GetTintedEffect(iInk, TFALSE), pCloud);
	for (TINT i = 1; i <= iInk; i++) {
		SCOPED_TRACE(i);
		const TParticleEffect* pTinted = APlomEntity::GetTintedEffect(i, TFALSE);
		const TParticleEffect* pSpray = APlomEntity::GetTintedEffect(i, TTRUE);
		// Both pointers are asserted because ColourOf dereferences them below.
		ASSERT_NE(pTinted, nullptr);
		ASSERT_NE(pSpray, nullptr);
		EXPECT_NE(pSpray, pTinted);
		EXPECT_NE(pSpray, pCloud);
		// Ink keeps the colour the effect was loaded with. Other paints keep alpha 0x80 and take
		// the low 24 bits of their table entry: an entry of 0xFF00C040 would give 0x8000C040.
		const TUINT32 uiColour =
		    i == iInk ? FILE_COLOUR : (0x80000000 | (APlomColourComponent::s_auiPaintColours[i] & 0x00FFFFFF));
		EXPECT_EQ(ColourOf(pTinted), uiColour);
		EXPECT_EQ(ColourOf(pSpray), uiColour);
	}
	// Tinting must write to the copies alone. The source cloud is also the ink entry, so a change
	// here would show up as wrong ink.
	EXPECT_EQ(ColourOf(pCloud), FILE_COLOUR);

	// The liquid splash plays the tinted cloud of the hero's colour where it hits; only the
	// ink cloud has tinted copies.
	APlomNeighbours oNeighbours;
	oNeighbours.StartTintedEffect(nullptr, "Plom_InkCloudUnderwater", 3, TVector4(1.0f, 2.0f, 3.0f, 1.0f));
	oNeighbours.StartTintedEffect(nullptr, "Plom_WaterRipple", 3, TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	// Two starts but one instance: the ripple call played nothing. The assertion also guards the
	// use of the first instance below.
	ASSERT_EQ(oEffects.Manager().GetNumUsedInstances(), 1);
	const TParticleEffectInstance* pInstance = oEffects.Manager().GetFirstUsedInstance();
	EXPECT_EQ(pInstance->GetEffect(), APlomEntity::GetTintedEffect(3, TFALSE));
	EXPECT_FLOAT_EQ(const_cast<TParticleEffectInstance*>(pInstance)->GetMatrix().GetTranslation().z, 3.0f);

	// Unloading happens on purpose while the instance started above still plays a tinted copy, so
	// the next check shows that the instance ends with it.
	APlomEntity::UnloadEffects();
	EXPECT_EQ(oEffects.Manager().GetNumUsedInstances(), 0) << "a deleted copy's instances end";
	EXPECT_EQ(APlomEntity::GetTintedEffect(3, TFALSE), nullptr);
	// The ink entry is cleared too, although it pointed to the level's cloud, which stays
	// registered with the manager.
	EXPECT_EQ(APlomEntity::GetTintedEffect(iInk, TFALSE), nullptr);
	EXPECT_EQ(oEffects.Manager().FindSettings("Plom_InkCloudUnderwater_copy"), nullptr);
}

TEST(APlomEntityEffectCopiesTest, AnAttackersEffectPlaysWhereItHit)
{
	NamedEffects oEffects({"Leech_InkHit"});
	APlomNeighbours oNeighbours;
	oNeighbours.StartAttackEffect(oEffects.Effect(0), TVector4(4.0f, 5.0f, 6.0f, 1.0f));
	// A null effect is accepted and plays nothing, which is why the count below is one and not
	// two.
	oNeighbours.StartAttackEffect(nullptr, TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	ASSERT_EQ(oEffects.Manager().GetNumUsedInstances(), 1);
	TParticleEffectInstance* pInstance = oEffects.Manager().GetFirstUsedInstance();
	EXPECT_EQ(pInstance->GetEffect(), oEffects.Effect(0));
	EXPECT_TRUE(pInstance->GetMatrix().GetTranslation().IsEqual(TVector4(4.0f, 5.0f, 6.0f, 1.0f)));
}

TEST(APlomEntityEffectCopiesTest, EachHeroOwnsCopiesOfTheTemplatesTheLevelHas)
{
	// Three of the hero's four templates are registered, which leaves one slot to test the case of
	// a level that lacks the effect.
	NamedEffects oEffects({"Plom_Electrocution", "Plom_SpikeHaemorrhage", "Plom_Rockslide"});
	APlomEntity::LoadEffects();
	HeroTest::HeroLevel oLevel;
	APlomEntity* pHero = oLevel.CreateHero();
	ASSERT_NE(pHero, nullptr);
	// Indexed by template slot, so the order matters and there must be EFFECT_TEMPLATE_COUNT
	// entries. Slot 2 is the one this level lacks, hence effect 2 belongs to slot 3.
	const TParticleEffect* apExpected[] = {oEffects.Effect(0), oEffects.Effect(1), nullptr, oEffects.Effect(2)};
	for (TINT i = 0; i < APlomEntity::EFFECT_TEMPLATE_COUNT; i++) {
		SCOPED_TRACE(i);
		const auto* pTemplate = APlomEntityTestAccess::EffectTemplate(*pHero, i);
		if (apExpected[i] == nullptr) {
			EXPECT_EQ(pTemplate, nullptr) << "the level lacks it";
			continue;
		}
		ASSERT_NE(pTemplate, nullptr);
		EXPECT_NE(pTemplate, apExpected[i]) << "a copy, not the level's effect";
		EXPECT_STREQ(pTemplate->GetName(), apExpected[i]->GetName());
		EXPECT_EQ(ColourOf(pTemplate), FILE_COLOUR);
	}
	// The copy's settings are registered under their own name while the hero lives, which gives
	// the check after DestroyHero something to see disappear.
	EXPECT_NE(oEffects.Manager().FindSettings("Plom_Rockslide_copy"), nullptr);
	oLevel.DestroyHero(pHero);
	EXPECT_EQ(oEffects.Manager().FindSettings("Plom_Rockslide_copy"), nullptr) << "the copies go with the hero";
	APlomEntity::UnloadEffects();
}

// Paint drops carry the spray copy of their colour's tinted cloud: a death's ink drops the ink
// entry, a drip the hero's colour.
TEST(APlomEntityEffectCopiesTest, PaintDropsCarryTheSprayCopyOfTheirColour)
{
	NamedEffects oEffects({"Plom_InkCloudUnderwater"});
	APlomEntity::LoadEffects();
	HeroTest::HeroLevel oLevel;
	APlomEntity* pHero = oLevel.CreateHero();
	ASSERT_NE(pHero, nullptr);
	APaintParticleSystem oDrops(80.0f);
	APaintParticleSystem::DummyMaterial oSplat;
	// The hero only borrows this local material, so the pointer is set back to null before the
	// hero is destroyed.
	APlomEntityTestAccess::SplatMaterial(*pHero) = &oSplat;

	APlomEntityTestAccess::SetColour(*pHero, APlomColourComponent::COLOUR_GREEN);
	APlomEntityTestAccess::State(*pHero) = APlomEntity::STATE_BALLISTIC;
	// With no drip time left, a single ballistic update lets exactly one drop fall.
	APlomEntityTestAccess::DripTime(*pHero) = 0.0f;
	pHero->UpdateStateWork(1.0f / 60.0f);
	// Used drops and decals are counted apart, so the sum finds the drop whichever list it went
	// to.
	ASSERT_EQ(oDrops.GetNumUsed() + oDrops.GetNumDecal(), 1);
	EXPECT_EQ(oDrops.GetParticle(0).m_pEffect, APlomEntity::GetTintedEffect(APlomColourComponent::COLOUR_GREEN, TTRUE));

	// Empties the pool so that the drops of the death are counted alone and sit at indices 0 to
	// 39.
	oDrops.Reset();
	pHero->Die(TFALSE);
	ASSERT_EQ(oDrops.GetNumUsed() + oDrops.GetNumDecal(), 40);
	// The hero is still green here, yet each drop of its death must carry the black spray.
	const TParticleEffect* pInkSpray = APlomEntity::GetTintedEffect(APlomColourComponent::COLOUR_BLACK, TTRUE);
	ASSERT_NE(pInkSpray, nullptr);
	for (TINT i = 0; i < 40; i++) EXPECT_EQ(oDrops.GetParticle(i).m_pEffect, pInkSpray) << i;

	APlomEntityTestAccess::SplatMaterial(*pHero) = nullptr;
	oLevel.DestroyHero(pHero);
	APlomEntity::UnloadEffects();
}

} // namespace
