// The sample level's props as the tutorial loads them: the conveyor, the placed civilians and
// critters, the hazards, the grass bomb and the paint bot; and the water's textures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "game/Entities/ABigPaintBot/ABigPaintBot.h"
#include "game/Entities/ACiv.h"
#include "game/Entities/ACritter.h"
#include "game/Entities/APropGrassBomb.h"
#include "game/Entities/APropHazard/AContainerHazard.h"
#include "game/Entities/APropHazard/APropHazard.h"
#include "game/Entities/APropPlatform.h"
#include "game/Entities/APropSwitchPressure.h"
#include "game/Entities/AWaypointData.h"
#include "tests/game/GameInterface/SampleLevelStages.h"
#include "tests/game/GameInterface/SampleLevelTestSupport.h"
#include "tools/sampledata/SampleLevel.h"

namespace VarenTest {
namespace SampleLevel {

// ---- Conveyor, placed civilians and critters ----

// The conveyor runs at its belt speed, harmless, with no trigger behaviour, on the bodies of its
// model's collision instance; the civilians stand grey on their set (the state follows the type)
// with the class record's walking speed and a body; the critters idle with their model, the
// second hidden and out of the hash until a trigger reveals it.
void CheckConveyorCiviliansAndCritters()
{
	auto* pConveyor = Varen::TObject::DynamicCast<APropPlatform>(ABaseEntity::FindIDEntity(SampleData::ID_CONVEYOR));
	ASSERT_NE(pConveyor, nullptr);
	EXPECT_TRUE(pConveyor->IsPlatformFlagged(APropPlatform::PLATFORMFLAG_Conveyor));
	EXPECT_TRUE(pConveyor->IsPlatformFlagged(APropPlatform::PLATFORMFLAG_Targetable));
	EXPECT_FALSE(pConveyor->IsPlatformFlagged(APropPlatform::PLATFORMFLAG_StartOff | APropPlatform::PLATFORMFLAG_ReverseWhenTriggered |
	                                          APropPlatform::PLATFORMFLAG_StopWhenTriggered |
	                                          APropPlatform::PLATFORMFLAG_DamageOnTouch));
	ASSERT_NE(pConveyor->GetConveyor(), nullptr);
	EXPECT_EQ(pConveyor->GetConveyor()->m_fCurrentConveyorSpeed, SampleData::CONVEYOR_SPEED);
	EXPECT_NE(pConveyor->GetCollisionInstance(), nullptr);
	EXPECT_EQ(pConveyor->GetWaypointSet(), nullptr);

	const AWaypointSet* pSet = AWaypointData::GetSingleton()->GetSet(SampleData::SET_PLACED_CIVS);
	ASSERT_NE(pSet, nullptr);
	const TINT16 aiGreyStates[] = {ACiv::CIVSTATE_GreyType0, ACiv::CIVSTATE_GreyType1, ACiv::CIVSTATE_GreyType2};
	for (TINT i = 0; i < SampleData::NUM_PLACED_CIVS; i++) {
		const auto* pCiv = Varen::TObject::DynamicCast<ACiv>(ABaseEntity::FindIDEntity(SampleData::ID_PLACED_CIV_FIRST + i));
		ASSERT_NE(pCiv, nullptr) << i;
		EXPECT_EQ(pCiv->GetWaypointSet(), pSet) << i;
		EXPECT_EQ(pCiv->GetCivType(), i) << i;
		EXPECT_EQ(pCiv->GetState(), aiGreyStates[i]) << i;
		EXPECT_FALSE(pCiv->IsTransformed()) << i;
		EXPECT_FLOAT_EQ(pCiv->GetWalkSpeed(), 2.5f) << i;
		EXPECT_NE(pCiv->GetPhysicsData(), nullptr) << i;
		EXPECT_NE(pCiv->GetBodyModelComponent(), nullptr) << i;
	}

	for (TINT i = 0; i < SampleData::NUM_CRITTERS; i++) {
		auto* pCritter = Varen::TObject::DynamicCast<ACritter>(ABaseEntity::FindIDEntity(SampleData::ID_CRITTER_FIRST + i));
		ASSERT_NE(pCritter, nullptr) << i;
		EXPECT_EQ(pCritter->GetCritterType(), i) << i;
		EXPECT_EQ(pCritter->GetState(), pCritter->GetIdleState()) << i;
		EXPECT_NE(pCritter->GetModelComponent(), nullptr) << i;
		EXPECT_NE(pCritter->GetCollisionObject(), nullptr) << i;
		EXPECT_EQ(pCritter->IsFlagged(ABaseEntity::FLAG_Visible), i == 0) << i;
		EXPECT_GE(pCritter->GetCritterColour(), 1) << i;
		EXPECT_LE(pCritter->GetCritterColour(), 7) << i;
	}
}

// ---- End of the conveyor, placed civilians and critters ----

// ---- Hazards ----

// The hot plate starts on and is its switch's target; the electric trap has its one node, belongs to the container and draws its hazard points
// from the container's pool of three.
void CheckHazards()
{
	const auto* pPlate = Varen::TObject::DynamicCast<APropHazard>(ABaseEntity::FindIDEntity(SampleData::ID_HOTPLATE));
	ASSERT_NE(pPlate, nullptr);
	EXPECT_EQ(pPlate->GetHazardType(), APropHazard::TYPE_HOTPLATE);
	EXPECT_TRUE(pPlate->IsStartOn());
	EXPECT_NE(pPlate->GetHotPlateData(), nullptr);
	EXPECT_GT(pPlate->GetNumSurfaceRecords(), 0) << "its \"hot\" collision";
	const auto* pSwitch = Varen::TObject::DynamicCast<APropSwitchPressure>(ABaseEntity::FindIDEntity(SampleData::ID_HOTPLATE_SWITCH));
	ASSERT_NE(pSwitch, nullptr);
	ASSERT_EQ(pSwitch->GetNumEntityTargets(), 1);
	EXPECT_EQ(pSwitch->GetEntityTarget(0), pPlate);

	const auto* pTrap = Varen::TObject::DynamicCast<APropHazard>(ABaseEntity::FindIDEntity(SampleData::ID_ELECTRIC_TRAP));
	ASSERT_NE(pTrap, nullptr);
	EXPECT_EQ(pTrap->GetHazardType(), APropHazard::TYPE_ELECTRIC);
	ASSERT_NE(pTrap->GetElectricData(), nullptr);
	EXPECT_EQ(pTrap->GetElectricData()->m_iNumNodes, 1);
	EXPECT_GT(pTrap->GetNumSurfaceRecords(), 0);
	const auto* pContainer = Varen::TObject::DynamicCast<AContainerHazard>(ABaseEntity::FindIDEntity(SampleData::ID_HAZARD_CONTAINER));
	ASSERT_NE(pContainer, nullptr);
	EXPECT_EQ(pTrap->GetContainer(), pContainer);
	EXPECT_EQ(pContainer->GetHazard(0), pTrap);
	ASSERT_NE(pContainer->GetHazardPointPool(), nullptr);
	EXPECT_EQ(pContainer->GetHazardPointPool()->GetNumPoints(), SampleData::NUM_HAZARD_POINTS);
}

// ---- End of hazards ----
// ---- Water textures ----

// The world shader holds the water's noise and transition textures while a level is loaded (the
// sample's, from its effects pack) and drops them with it.
void CheckWaterTextures(bool a_bLevelLoaded)
{
	Varen::TWorldShader* pShader = Varen::TWorldShader::GetSingleton();
	ASSERT_NE(pShader, nullptr);
	ASSERT_TRUE(pShader->IsA(&TGetClass(Varen::TWorldShaderHAL)));
	Varen::TWorldShaderHAL* pWorld = static_cast<Varen::TWorldShaderHAL*>(pShader);
	Varen::TTextureManager* pTextures = Varen::TTextureManager::GetSingleton();
	const auto Expected = [&](const char* a_szName) {
		return a_bLevelLoaded ? pTextures->FindTexture(a_szName) : nullptr;
	};
	EXPECT_EQ(pWorld->GetWaterNoiseTexture(), Expected("water_noise.tga"));
	EXPECT_EQ(pWorld->GetWaterTransitionTexture(), Expected("watertransition.tga"));
	if (a_bLevelLoaded)
	{
		EXPECT_NE(pWorld->GetWaterNoiseTexture(), pTextures->GetInvalidTexture());
		EXPECT_NE(pWorld->GetWaterTransitionTexture(), pTextures->GetInvalidTexture());
	}
}

// ---- End of water textures ----
// ---- Grass bombs and paint bots ----

// The grass bomb waits pending for its low score with its ending's five times as placed; the paint
// bot stands ready in its colour.
void CheckGrassBombAndPaintBot()
{
	const auto* pBomb = Varen::TObject::DynamicCast<APropGrassBomb>(ABaseEntity::FindIDEntity(SampleData::ID_GRASS_BOMB));
	ASSERT_NE(pBomb, nullptr);
	EXPECT_EQ(pBomb->GetRequiredScore(), SampleData::GRASS_BOMB_SCORE);
	EXPECT_EQ(pBomb->GetList(), APropGrassBomb::BOMBLIST_Pending);
	EXPECT_FALSE(pBomb->IsArmed());
	EXPECT_FALSE(pBomb->IsBossLevelCompletion());
	EXPECT_FLOAT_EQ(pBomb->GetStopPlayerTime(), 0.5f);
	EXPECT_FLOAT_EQ(pBomb->GetReturnToGameTime(), 4.0f);
	const auto* pBot = Varen::TObject::DynamicCast<ABigPaintBot>(ABaseEntity::FindIDEntity(SampleData::ID_PAINT_BOT));
	ASSERT_NE(pBot, nullptr);
	EXPECT_EQ(pBot->GetPaintColour(), SampleData::PAINT_BOT_COLOUR);
	EXPECT_EQ(pBot->GetState(), ABigPaintBot::PAINTBOT_Ready);
	EXPECT_FALSE(pBot->IsFlagged(ABaseEntity::FLAG_Dead));
}

// ---- End of grass bombs and paint bots ----

} // namespace SampleLevel
} // namespace VarenTest
