// The leech bot's burst effects: fifteen recoloured copies of the level's destroy effect.

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/Entities/ALeechbot2/ALeechBot2.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"

using namespace Varen;

namespace {

typedef TGenericParticlesSettings S;

// Its top byte 0x80 and its RGB 0x102030 are both non-zero. A copy that replaces only the RGB can
// thus be told from one that replaces the whole word, and from one left as it was.
constexpr TUINT32 FILE_COLOUR = 0x80102030;

// An effect whose systems each have a fixed colour initialiser, in blocks below 4 GiB.
class ColourEffect
{
public:
	// Links effect, systems, settings, initialiser and payload by pointer. What is not set here
	// stays zero, so the colour is the one initialiser each system has.
	ColourEffect(const char* a_szName, const std::vector<const char*>& a_vecSystems)
	{
		m_pEffect = New<TParticleEffect>(sizeof(TParticleEffect));
		m_pEffect->m_uiVer = TParticleEffect::s_LatestVer;
		m_pEffect->m_szName = a_szName;
		m_pEffect->m_iNumSystems = TINT16(a_vecSystems.size());
		// One block holds all systems side by side, because they are reached by index from
		// m_pSystems.
		TParticleEffectSystem* pSystems = New<TParticleEffectSystem>(a_vecSystems.size() * sizeof(TParticleEffectSystem));
		for (size_t i = 0; i < a_vecSystems.size(); i++) {
			S* pSettings = New<S>(sizeof(S));
			TParticleInit* pInit = New<TParticleInit>(sizeof(TParticleInit));
			TParticleInitData* pData = New<TParticleInitData>(sizeof(TParticleInitData));
			pData->m_iType = TParticleInit::TYPECOLOUR_FIXED;
			pData->m_uiSize = sizeof(TParticleInitData);
			pData->m_auiPayload[0] = FILE_COLOUR;
			pInit->m_pData = pData;
			pSettings->m_szName = a_vecSystems[i];
			pSettings->m_apInits[S::INIT_COLOUR] = pInit;
			pSystems[i].m_pSettings = pSettings;
			pSystems[i].m_szSettingsName = a_vecSystems[i];
		}
		m_pEffect->m_pSystems = pSystems;
	}
	~ColourEffect()
	{
		// The blocks were raw memory and had no constructor run, so they are given back the same
		// way, without destructors.
		for (void* p : m_vecBlocks) operator delete(p);
	}

	TParticleEffect* Effect() const { return m_pEffect; }

private:
	// Returns zeroed bytes taken as a T and remembers the block. No constructor runs, so use it
	// only for plain records that are valid when all zero.
	template <class T>
	T* New(size_t a_uiBytes)
	{
		void* p = operator new(a_uiBytes);
		memset(p, 0, a_uiBytes);
		m_vecBlocks.push_back(p);
		return static_cast<T*>(p);
	}

	TParticleEffect* m_pEffect;
	std::vector<void*> m_vecBlocks;
};

TUINT32 ColourOf(const TParticleEffect* a_pEffect, int a_iSystem)
{
	// Follows the same chain the constructor above builds and reads the first payload word, where
	// the fixed colour lies.
	return a_pEffect->GetSystem(a_iSystem)->GetSettings()->GetInit(S::INIT_COLOUR)->GetData()->m_auiPayload[0];
}

TEST(ALeechBot2EffectsTest, EachColourHasACopyWhosePodSystemsBurstInThatPaintColour)
{
	TParticleSystem oParticles(4);
	ColourEffect oDestroy(ALeechBot2::EFFECT_Destroy, {"Plom_InkPod_Paint", "Plom_InkPod_Spray", "Plom_Debris"});
	ColourEffect oExplosion(ALeechBot2::EFFECT_Explosion, {"Plom_Debris"});
	oParticles.GetEffectManager()->AddEffect(oDestroy.Effect());
	oParticles.GetEffectManager()->AddEffect(oExplosion.Effect());
	ALeechBot2::LoadEffects();
	// Valid colours run from 1 to 15, so the index just below and the one just above must give
	// null.
	EXPECT_EQ(ALeechBot2::GetColouredEffect(0), nullptr);
	EXPECT_EQ(ALeechBot2::GetColouredEffect(16), nullptr);
	std::vector<const TParticleEffect*> vecCopies;
	for (int iColour = 1; iColour <= ALeechBot2::NUM_COLOURED_EFFECTS; iColour++) {
		SCOPED_TRACE(iColour);
		const TParticleEffect* pCopy = ALeechBot2::GetColouredEffect(iColour);
		ASSERT_NE(pCopy, nullptr);
		EXPECT_NE(pCopy, oDestroy.Effect());
		// Compared with every earlier copy, so no two colours can share one effect.
		for (const TParticleEffect* pOther : vecCopies) EXPECT_NE(pCopy, pOther);
		vecCopies.push_back(pCopy);
		// The table's own top byte is masked off. The expected alpha is the 0x80 of FILE_COLOUR,
		// joined to the RGB of the paint.
		const TUINT32 uiRGB = APlomColourComponent::s_auiPaintColours[iColour] & 0x00FFFFFF;
		EXPECT_EQ(ColourOf(pCopy, 0), 0x80000000 | uiRGB);
		EXPECT_EQ(ColourOf(pCopy, 1), 0x80000000 | uiRGB);
		EXPECT_EQ(ColourOf(pCopy, 2), FILE_COLOUR) << "other systems keep the file's colour";
	}
	// The source effect must come through unchanged. If a copy shared its initialiser, recolouring
	// the copy would show here.
	for (int s = 0; s < 3; s++) EXPECT_EQ(ColourOf(oDestroy.Effect(), s), FILE_COLOUR);

	// Loading again replaces the copies; releasing frees them.
	ALeechBot2::LoadEffects();
	EXPECT_EQ(ColourOf(ALeechBot2::GetColouredEffect(4), 0) & 0x00FFFFFF,
	          APlomColourComponent::s_auiPaintColours[4] & 0x00FFFFFF);
	ALeechBot2::ReleaseEffects();
	EXPECT_EQ(ALeechBot2::GetColouredEffect(1), nullptr);
	// A release must also take the copied settings out of the manager, where they could be found
	// under the "_copy" name.
	EXPECT_EQ(oParticles.GetEffectManager()->FindSettings("Plom_InkPod_Paint_copy"), nullptr);
}

// The explosion effect alone is no source for copies. The release at the end also has to cope with
// having nothing to free.
TEST(ALeechBot2EffectsTest, WithoutTheDestroyEffectNoCopiesAreMade)
{
	TParticleSystem oParticles(4);
	ColourEffect oExplosion(ALeechBot2::EFFECT_Explosion, {"Plom_Debris"});
	oParticles.GetEffectManager()->AddEffect(oExplosion.Effect());
	ALeechBot2::LoadEffects();
	EXPECT_EQ(ALeechBot2::GetColouredEffect(1), nullptr);
	ALeechBot2::ReleaseEffects();
}

} // namespace
