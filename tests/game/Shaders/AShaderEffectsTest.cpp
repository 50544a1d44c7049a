/*
 * Tests how AShaderEffects swaps a material's texture by a timed cross-fade. AddEffect puts the
 * new texture on an extra stage and stores the effect's index in the material. Update then lowers
 * the cross-fade value, which the tests read back from the world shader by that index. Once the
 * fade runs out or the effect is removed, the new texture moves down to the stage it replaces and
 * the extra stage goes. The fixture owns the materials and textures, since effects work on raw
 * pointers to them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "game/Shaders/AShaderEffects/AShaderEffects.h"
#include "tests/support/AssertCapture.h"

namespace {

using Varen::TTexture;
using Varen::TWorldMaterialHAL;
using Varen::TWorldShaderHAL;
typedef AShaderEffects::Effect Effect;

// The effects with a world shader for the cross-fade values; materials and textures live for
// the test.
class ShaderEffectsTest : public ::testing::Test
{
protected:
	void TearDown() override
	{
		// Effects go first, so that no running effect outlives the material and textures it works
		// on. The textures follow later, with the fixture's members.
		delete m_pEffects;
		for (TWorldMaterialHAL* pMaterial : m_vecMaterials) delete pMaterial;
	}

	TTexture* Texture()
	{
		// Growing the vector moves the unique_ptrs but not the textures, so pointers handed out
		// earlier stay valid.
		m_vecTextures.push_back(std::make_unique<TTexture>());
		return m_vecTextures.back().get();
	}

	// A material of the blend types given, one texture per stage.
	TWorldMaterialHAL* Material(std::vector<int> a_vecBlendTypes)
	{
		TWorldMaterialHAL* pMaterial = new TWorldMaterialHAL();
		for (size_t i = 0; i < a_vecBlendTypes.size(); i++) {
			pMaterial->SetTexture(int(i), Texture());
			pMaterial->SetMultiPassBlendType(int(i), a_vecBlendTypes[i]);
		}
		pMaterial->SetTextureNum(int(a_vecBlendTypes.size()));
		// Index 0 is a real slot, so -1 has to mark a material with no effect.
		pMaterial->SetUserDataIndex(TWorldMaterialHAL::UData_2, -1);
		m_vecMaterials.push_back(pMaterial);
		return pMaterial;
	}

	// The user data must point to an int that outlives the effect.
	static void Count(Effect*, void* a_pUserData) { ++*static_cast<int*>(a_pUserData); }

	TUINT32 Crossfade(const Effect* a_pEffect) const { return m_oShader.GetCrossfade(a_pEffect->m_iIndex); }

	// Declared before m_pEffects, so the shader exists when CreateSingleton runs and is destroyed
	// after TearDown has deleted the effects.
	TWorldShaderHAL m_oShader;
	// GoogleTest builds a new fixture for each test, so every test starts with its own effects
	// object.
	AShaderEffects* m_pEffects = AShaderEffects::CreateSingleton();
	std::vector<TWorldMaterialHAL*> m_vecMaterials;
	std::vector<std::unique_ptr<TTexture>> m_vecTextures;
};

TEST_F(ShaderEffectsTest, OneStageSwapCrossFadesForHalfASecondThenTheNewTextureTakesTheStage)
{
	TWorldMaterialHAL* pMaterial = Material({0});
	TTexture* pNew = Texture();
	int iCalls = 0;
	Effect* pEffect = m_pEffects->AddEffect(pMaterial, pNew, 0, TFALSE, Count, &iCalls);
	ASSERT_NE(pEffect, nullptr);
	EXPECT_EQ(pMaterial->GetTextureNum(), 2);
	EXPECT_EQ(pMaterial->GetTexture(1), pNew);
	EXPECT_EQ(pMaterial->GetMultiPassBlendType(1), AShaderEffects::BLEND_CrossFade);
	EXPECT_EQ(pMaterial->GetUserDataIndex(TWorldMaterialHAL::UData_2), pEffect->m_iIndex);
	EXPECT_EQ(Crossfade(pEffect), 0xFFFFFFFFu);

	TUINT32 uiPrevious = Crossfade(pEffect);
	// Four steps of 0.1 reach 0.4 seconds, short of the half second, so the callback must not have
	// run yet.
	for (int i = 0; i < 4; i++) {
		m_pEffects->Update(0.1f);
		EXPECT_LT(Crossfade(pEffect), uiPrevious) << "the new texture fades in";
		uiPrevious = Crossfade(pEffect);
		// Compares the lowest byte with the highest: 0xCCCCCCCC would give 0xCC on both sides.
		EXPECT_EQ(uiPrevious & 0xFF, uiPrevious >> 24) << "one byte in all four";
	}
	EXPECT_EQ(iCalls, 0);
	EXPECT_EQ(pMaterial->GetTextureNum(), 2);

	// The total is now 0.51 seconds; the extra hundredth keeps float rounding from leaving the
	// fade just short of its end.
	m_pEffects->Update(0.11f);
	EXPECT_EQ(iCalls, 1);
	EXPECT_EQ(pMaterial->GetTextureNum(), 1);
	EXPECT_EQ(pMaterial->GetTexture(0), pNew);
	EXPECT_EQ(pMaterial->GetTexture(1), nullptr);
	EXPECT_EQ(pMaterial->GetUserDataIndex(TWorldMaterialHAL::UData_2), -1);
	EXPECT_EQ(m_pEffects->GetNumActive(), 0);
	m_pEffects->Update(0.1f);
	EXPECT_EQ(iCalls, 1) << "the callback runs once";
}

TEST_F(ShaderEffectsTest, OnlyTheTwoLayoutsQualifyAndATwoStageSwapRestoresItsModulateStage)
{
	struct Case
	{
		std::vector<int> m_vecBlendTypes;
		TBOOL m_bTwoStage;
		bool m_bQualifies;
	};
	// Only {0} as a one-stage swap and {19, 1} as a two-stage swap qualify. {0, 1} is tried both
	// ways and fails both.
	const Case aCases[] = {
	    {{0}, TFALSE, true},      {{1}, TFALSE, false},     {{0, 1}, TFALSE, false},
	    {{19, 1}, TTRUE, true},   {{19, 0}, TTRUE, false},  {{0, 1}, TTRUE, false},
	    {{19}, TTRUE, false},     {{19, 1, 0}, TTRUE, false},
	};
	for (const Case& rCase : aCases) {
		TWorldMaterialHAL* pMaterial = Material(rCase.m_vecBlendTypes);
		// The stage to replace is the last one of the layout: 1 for two stages, 0 for one.
		Effect* pEffect = m_pEffects->AddEffect(pMaterial, Texture(), rCase.m_bTwoStage ? 1 : 0, rCase.m_bTwoStage, nullptr, nullptr);
		EXPECT_EQ(pEffect != nullptr, rCase.m_bQualifies) << rCase.m_vecBlendTypes.size() << " stages";
		// A refused material must not keep an added stage.
		if (pEffect == nullptr) {
			EXPECT_EQ(pMaterial->GetTextureNum(), int(rCase.m_vecBlendTypes.size()));
		}
		// Ends the effect of a case that qualified, so the next case starts with no effect
		// running.
		m_pEffects->RemoveAll();
	}

	TWorldMaterialHAL* pLit = Material({19, 1});
	TTexture* pNew = Texture();
	Effect* pEffect = m_pEffects->AddEffect(pLit, pNew, 1, TTRUE, nullptr, nullptr);
	ASSERT_NE(pEffect, nullptr);
	// During the fade the material has three stages: the old texture's stage 1 changes its blend
	// type too, and stage 2 holds the new texture. Both changes must be undone at the end.
	EXPECT_EQ(pLit->GetMultiPassBlendType(1), AShaderEffects::BLEND_CrossFadeLitBase);
	EXPECT_EQ(pLit->GetMultiPassBlendType(2), AShaderEffects::BLEND_CrossFadeLit);
	EXPECT_EQ(pLit->GetTexture(2), pNew);
	// One step longer than the half second ends the fade at once.
	m_pEffects->Update(0.6f);
	EXPECT_EQ(pLit->GetTextureNum(), 2);
	EXPECT_EQ(pLit->GetTexture(1), pNew);
	EXPECT_EQ(pLit->GetMultiPassBlendType(1), AShaderEffects::BLEND_Modulate);
	EXPECT_EQ(pLit->GetMultiPassBlendType(0), AShaderEffects::BLEND_LightMapped);
}

TEST_F(ShaderEffectsTest, RemovalsSkipTheCallbackAndASecondRemovalChangesNothing)
{
	int iCalls = 0;
	TWorldMaterialHAL* pFirst = Material({0});
	TWorldMaterialHAL* pSecond = Material({0});
	TTexture* pNew = Texture();
	Effect* pEffect = m_pEffects->AddEffect(pFirst, pNew, 0, TFALSE, Count, &iCalls);
	ASSERT_NE(m_pEffects->AddEffect(pSecond, Texture(), 0, TFALSE, Count, &iCalls), nullptr);

	// Removal completes the swap early: the new texture lands on stage 0, but Count isn't called.
	m_pEffects->RemoveEffect(pEffect);
	EXPECT_EQ(pFirst->GetTexture(0), pNew);
	EXPECT_EQ(pFirst->GetTextureNum(), 1);
	// The record is free again; the material was changed since, and a second removal leaves it.
	pFirst->SetTexture(0, nullptr);
	m_pEffects->RemoveEffect(pEffect);
	EXPECT_EQ(pFirst->GetTexture(0), nullptr);
	EXPECT_EQ(pFirst->GetTextureNum(), 1);
	// The second effect still runs; a repeated removal that counted down again would give 0 here.
	EXPECT_EQ(m_pEffects->GetNumActive(), 1);

	m_pEffects->RemoveAll();
	EXPECT_EQ(m_pEffects->GetNumActive(), 0);
	EXPECT_EQ(pSecond->GetTextureNum(), 1);
	// One second would finish any effect still running and call Count, so a count of 0 shows that
	// none was left.
	m_pEffects->Update(1.0f);
	EXPECT_EQ(iCalls, 0);
}

TEST_F(ShaderEffectsTest, SixteenRunAtOnceAndTheSeventeenthIsRefusedWithItsMaterialUntouched)
{
	std::vector<Effect*> vecEffects;
	for (int i = 0; i < AShaderEffects::MAX_EFFECTS; i++) {
		vecEffects.push_back(m_pEffects->AddEffect(Material({0}), Texture(), 0, TFALSE, nullptr, nullptr));
		ASSERT_NE(vecEffects.back(), nullptr);
		// Holds because the effects object starts empty and slots are handed out in rising order.
		EXPECT_EQ(vecEffects.back()->m_iIndex, i) << "each effect its own cross-fade slot";
	}
	TWorldMaterialHAL* pLate = Material({0});
	EXPECT_EQ(m_pEffects->AddEffect(pLate, Texture(), 0, TFALSE, nullptr, nullptr), nullptr);
	EXPECT_EQ(pLate->GetTextureNum(), 1);
	// Freeing one slot is enough for the material just refused, which also shows that it still has
	// a layout that qualifies.
	m_pEffects->RemoveEffect(vecEffects[3]);
	EXPECT_NE(m_pEffects->AddEffect(pLate, Texture(), 0, TFALSE, nullptr, nullptr), nullptr);
}

TEST_F(ShaderEffectsTest, AMaterialOfAnotherFamilyIsReportedAndRefused)
{
	Varen::TMaterial oPlain;
	oPlain.SetTextureNum(1);
	// Must exist before AddEffect is called, to catch the report made during the call.
	VarenTest::AssertCapture oCapture;
	EXPECT_EQ(m_pEffects->AddEffect(&oPlain, Texture(), 0, TFALSE, nullptr, nullptr), nullptr);
	EXPECT_TRUE(oCapture.Saw("TWorldMaterialHAL"));
	EXPECT_EQ(oPlain.GetTextureNum(), 1);
}

} // namespace
