#pragma once
// The hero animation component's tests: access to its private members, and a level whose heroes
// carry the sample hero's models, built by the game's model loader on the headless device (the
// level's game renderer, whose viewports the crown reads, runs over the device's renderer).

#include <memory>

#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/game/Shaders/SkinShaderTestSupport.h"

class AMaterialManager;
class AModelFactory;
class AModelLoader;

class APlomAnimationComponentTestAccess
{
public:
	static TFLOAT& LandedTime(APlomAnimationComponent& a_rComponent) { return a_rComponent.m_fLandedTime; }
	static TFLOAT& ShockTime(APlomAnimationComponent& a_rComponent) { return a_rComponent.m_fShockTime; }
	static TFLOAT& PaintReactTime(APlomAnimationComponent& a_rComponent) { return a_rComponent.m_fPaintReactTime; }
	static TINT& State(APlomAnimationComponent& a_rComponent) { return a_rComponent.m_eState; }
	static ASkinMaterialHAL* ShockedMaterial(APlomAnimationComponent& a_rComponent)
	{
		return a_rComponent.m_pShockedMaterial;
	}
	static ASkinMaterialHAL* ZPassMaterial(APlomAnimationComponent& a_rComponent) { return a_rComponent.m_pZPassMaterial; }
	static void CrossFadeStep(APlomAnimationComponent& a_rComponent, AModelInstance2* a_pFrom, AModelInstance2* a_pTo,
	                          TFLOAT a_fDeltaTime)
	{
		a_rComponent.CrossFadeStep(a_pFrom, a_pTo, a_fDeltaTime);
	}
	static TBOOL UpdateShieldKeys(APlomAnimationComponent& a_rComponent, TFLOAT a_fDeltaTime, TBOOL a_bActivating)
	{
		return a_rComponent.UpdateShieldKeys(a_fDeltaTime, a_bActivating);
	}
	static void ShowShield(APlomAnimationComponent& a_rComponent) { a_rComponent.ShowShield(); }
};

namespace AnimTest {

// The hero's neighbours with a camera count and the all-uncoloured answer.
class AnimationNeighbours : public HeroTest::FakeHeroNeighbours
{
public:
	TINT GetNumActiveCameras() override { return m_iCameras; }
	TBOOL AreAllPlomsUncoloured() override { return m_bAllUncoloured; }

	TINT m_iCameras = 1;
	TBOOL m_bAllUncoloured = TTRUE;
};

// Ball alpha 0.6, cross-fade time 0.5 s, fidget times 2..4 s, skeleton shown for 0.125 s
// and hidden for 0.25 s while electrocuted. Colour maps: entry c of the body map is 0xFF1000cc
// (white's 0x80100000), light 0xFF2000cc, lips 0xC03000cc, clear body 0x404000cc, clear lips
// 0xFF5000cc, clear light 0xFF6000cc, skeleton light 0xFF7000cc. The cannon's entry record
// (general slot 23) has flag 1.
VarenFormats::PlomPropertiesSpec AnimationProperties();

class SkinnedHeroTest : public SkinTest::SkinDeviceTest
{
protected:
	static constexpr TFLOAT BALL_ALPHA = 0.6f;
	static constexpr TFLOAT MORPH_TIME = 0.5f;

	void SetUp() override;
	void TearDown() override;

	// A hero of the level (single player unless the game type was set before), with its component.
	APlomEntity* CreateHero();
	APlomAnimationComponent& Animation(APlomEntity* a_pHero) { return *a_pHero->GetAnimationComponent(); }
	AnimationNeighbours& Neighbours() { return *m_pNeighbours; }

	std::unique_ptr<HeroTest::HeroLevel> m_pLevel;
	std::unique_ptr<AnimationNeighbours> m_pNeighbours;
	AMaterialManager* m_pMaterials = nullptr;
	AModelLoader* m_pLoader = nullptr;
	std::unique_ptr<GameRenderTest::MemoryContainers> m_pContainers;
	AModelFactory* m_pFactory = nullptr;
};

} // namespace AnimTest
