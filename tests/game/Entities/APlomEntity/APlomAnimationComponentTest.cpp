// The hero's animation component on the sample hero's models, built by the game's loader on the
// headless device: its set-up, colours, fades, skeleton look, flash, eyes, shield and crown.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TSkeletonInstance.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/App/ARandom.h"
#include "game/Cameras/ACamera.h"
#include "game/Entities/APickupNeighbours.h"
#include "game/Entities/APlatformNeighbours.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/GameController/AGameStatusNeighbours.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"
#include "tests/game/Entities/APlomEntity/APlomZJumpTestSupport.h"
#include "tests/game/Entities/APlomEntity/AnimationTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using AnimTest::SkinnedHeroTest;
using AnimationAccess = APlomAnimationComponentTestAccess;
using Varen::TMatrix44;
using Varen::TVector4;

typedef APlomAnimationComponent Anim;

// The step the fade figures are worked out for: at a rate of 10 one frame covers 10 / 60 = 1/6 of
// the way left.
constexpr TFLOAT FRAME = 1.0f / 60.0f;

// Reads the material from the mesh of the model's first detail level, not from the instance, so a
// change seen here belongs to the model. The model must be loaded and the mesh must carry a skin
// material, as neither the pointers nor the cast are checked.
ASkinMaterialHAL* MaterialOf(AModelInstance2* a_pModel, TINT a_iMesh)
{
	Varen::TModel* pModel = a_pModel->GetModelInstance()->GetModel().Get();
	return static_cast<ASkinMaterialHAL*>(pModel->GetLOD(0).GetMesh(a_iMesh)->GetMaterial());
}

TFLOAT AlphaOf(AModelInstance2* a_pModel)
{
	return a_pModel->GetModelInstance()->GetAlpha();
}

// Looks at the visible flag only; a model can be visible at a low alpha, so the tests check the
// two separately.
TBOOL IsShown(AModelInstance2* a_pModel)
{
	return (a_pModel->GetFlags() & AModelInstance2::FLAG_Visible) != 0;
}

// The per-mesh flag is independent of the model's own visibility: in the ball's skeleton look the
// skeleton mesh is marked as drawn while the character model is hidden.
TBOOL IsMeshDrawn(AModelInstance2* a_pModel, TINT a_iMesh)
{
	return (a_pModel->GetMeshSetting(TUINT8(a_iMesh)).m_uiFlags & AModelInstance2::MESHFLAG_Drawn) != 0;
}

// Covers what creation alone sets up, before any update has run. The first hero is made outside
// multiplayer and so has neither shield nor crown; the second, made with game type 0, has both.
TEST_F(SkinnedHeroTest, ANewHeroShowsItsBallAndSetsUpTheCharacterMaterials)
{
	APlomEntity* pHero = CreateHero();
	ASSERT_NE(pHero, nullptr);
	Anim& rAnim = Animation(pHero);
	AModelInstance2* pBall = rAnim.GetBallBodyModel();
	AModelInstance2* pChar = rAnim.GetModelInstance();
	ASSERT_NE(pBall, nullptr);
	ASSERT_NE(pBall->GetModelInstance(), nullptr) << "the sample ball loads";
	ASSERT_NE(pChar->GetModelInstance(), nullptr);
	EXPECT_EQ(rAnim.GetShieldModel(), nullptr);
	EXPECT_EQ(rAnim.GetCrownModel(), nullptr);

	// The ball shows at the ball alpha with its colour taken per mesh; the character waits hidden.
	EXPECT_TRUE(IsShown(pBall));
	EXPECT_TRUE(IsShown(rAnim.GetBallEarsModel()));
	EXPECT_FLOAT_EQ(AlphaOf(pBall), BALL_ALPHA);
	EXPECT_TRUE(pBall->GetModelInstance()->IsAlphaBlendEnabled());
	EXPECT_TRUE(pBall->GetMeshSetting(0).m_uiFlags & AModelInstance2::MESHFLAG_Coloured);
	EXPECT_FALSE(IsShown(pChar));
	EXPECT_FLOAT_EQ(AlphaOf(pChar), 0.0f);
	EXPECT_FALSE(IsMeshDrawn(pChar, Anim::MESH_Skeleton));
	EXPECT_EQ(pChar->GetMeshSetting(Anim::MESH_Skeleton).m_uiColour, 0xFF808080u);
	// Colours are packed with alpha in the top byte. The body's is 0 here because the hidden
	// character has alpha 0.
	EXPECT_EQ(pChar->GetMeshSetting(Anim::MESH_Body).m_uiColour >> 24, 0u);

	ASkinMaterialHAL* pBallMaterial = MaterialOf(pBall, 0);
	EXPECT_EQ(pBallMaterial->GetBlendMode(), 1);
	EXPECT_TRUE(pBallMaterial->GetFlags() & ASkinMaterial::SKINFLAG_ZWRITE);
	// Body and lips share one two-layer set-up, in which the second layer is the rim texture with
	// its own generated coordinates.
	for (TINT iMesh : {Anim::MESH_Body, Anim::MESH_Lips}) {
		ASkinMaterialHAL* pMaterial = MaterialOf(pChar, iMesh);
		EXPECT_EQ(pMaterial->GetNumTextures(), 2);
		EXPECT_EQ(pMaterial->GetTexture(1), m_pTextures->FindTexture("rim_add_plom.tga"));
		EXPECT_EQ(pMaterial->GetTevMode(0), ASkinMaterialHAL::MULTIPASSBLENDTYPE_OVERRIDE_CHAN2);
		EXPECT_EQ(pMaterial->GetTevMode(1), 2);
		EXPECT_EQ(pMaterial->GetTexCoordGen(1), ASkinMaterialHAL::TEXCOORD_RIM_LIGHT);
	}
	// These two meshes are the eyes. Their coordinates scroll, which is how a later test sees the
	// eyes move by the material's offsets.
	for (TINT iMesh : {Anim::MESH_Scroll0, Anim::MESH_Scroll1}) {
		ASkinMaterialHAL* pMaterial = MaterialOf(pChar, iMesh);
		EXPECT_EQ(pMaterial->GetTevMode(0), 15);
		EXPECT_EQ(pMaterial->GetTexCoordGen(0), ASkinMaterialHAL::TEXCOORD_SCROLL);
		EXPECT_TRUE(pMaterial->GetFlags() & ASkinMaterial::SKINFLAG_ALPHATABLE2);
	}
	ASkinShaderHAL* pShader = m_pShader;
	EXPECT_EQ(MaterialOf(pChar, Anim::MESH_Skeleton)->GetOrderTable(), pShader->GetSkinOrderTable(1));
	// The silhouette used in the skeleton look: one texture, unlit and without depth writes. Depth
	// pass, skeleton and silhouette sit in order tables 2, 1 and 0, which keeps the three apart
	// when the tables are drawn.
	ASkinMaterialHAL* pShocked = AnimationAccess::ShockedMaterial(rAnim);
	ASSERT_NE(pShocked, nullptr);
	EXPECT_EQ(pShocked->GetNumTextures(), 1);
	EXPECT_EQ(pShocked->GetTexture(0), m_pTextures->FindTexture("plom_silhouette.tga"));
	EXPECT_FALSE(pShocked->GetFlags() & (ASkinMaterial::SKINFLAG_ZWRITE | ASkinMaterial::SKINFLAG_LIT));
	EXPECT_EQ(pShocked->GetOrderTable(), pShader->GetSkinOrderTable(0));
	EXPECT_EQ(AnimationAccess::ZPassMaterial(rAnim)->GetBlendMode(), 6);
	EXPECT_EQ(AnimationAccess::ZPassMaterial(rAnim)->GetOrderTable(), pShader->GetSkinOrderTable(2));

	// The shared bones of the character skeleton.
	EXPECT_EQ(Anim::GetBoneSBBase(), 0);
	EXPECT_EQ(Anim::GetBoneSBBody(), 1);
	EXPECT_EQ(Anim::GetBoneEffect2(), 3);

	// A hero with another character skeleton is reported and shares the first one's bones.
	{
		VarenTest::AssertCapture oCapture;
		// Has to be set before CreateHero, because the shield and crown are made, or left out,
		// while the hero is being created.
		Neighbours().m_iGameType = 0;
		APlomEntity* pOther = CreateHero();
		ASSERT_NE(pOther, nullptr);
		// The mismatch is only reported: creation carries on, and the shared bone numbers keep
		// their first values.
		EXPECT_TRUE(oCapture.Saw("ms_pSkeletonChar =="));
		EXPECT_EQ(Anim::GetBoneSBBase(), 0);
		EXPECT_NE(Animation(pOther).GetShieldModel(), nullptr);
		ASSERT_NE(Animation(pOther).GetCrownModel(), nullptr);
		EXPECT_FALSE(IsShown(Animation(pOther).GetCrownModel()));
	}
	m_pLevel->Entities().m_pFactory->DestroyAllEntities();
	EXPECT_TRUE(m_pFactory->GetUnmanagedModels().IsEmpty()) << "the hero's models go with it";
}

// One look of the character: the game and colour state to set before the update, then the packed
// ARGB tints expected after it.
struct ColourCase
{
	const char* m_szName;
	TINT m_iGameType;
	TUINT m_uiColour;
	// Makes a difference only to an uncoloured hero in multiplayer; the coloured multiplayer row
	// has it false and still gets its plain colours.
	TBOOL m_bAllUncoloured;
	TBOOL m_bShocked;
	TUINT32 m_uiBody;
	TUINT32 m_uiLight;
	TUINT32 m_uiLips;
	TUINT32 m_uiSkeletonMesh;
};

// Each case makes a fresh hero, brings up the character, runs one update and reads the tints back.
// The last digits of an expected tint show which colour it came from: 02 is the current colour 2,
// 04 the start colour 4.
TEST_F(SkinnedHeroTest, EachFrameTintsTheCharacterByColourSkeletonAndMultiplayerLook)
{
	// Taken from the colour component, so the expected ink follows the game's paint colour instead
	// of repeating its value here.
	const TUINT32 uiInk = APlomColourComponent::GetPaintARGB(APlomColourComponent::COLOUR_BLACK);
	const TINT MP_NONE = APlomNeighbours::GAMETYPE_MP_NONE;
	// The character is shown at alpha 1; the start colour is red (4).
	const ColourCase aCases[] = {
	    {"blue", MP_NONE, 2, TTRUE, TFALSE, 0xFF100002, 0xFF200002, 0xC0300002, 0xFF808080},
	    {"white weighs by its body alpha", MP_NONE, 0, TTRUE, TFALSE, 0x80100000, 0xFF200000, 0xC0300000, 0xFF808080},
	    {"skeleton shown", MP_NONE, 2, TTRUE, TTRUE, 0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFF808080},
	    {"ink takes its paint colour", MP_NONE, 0x12, TTRUE, TFALSE, uiInk | 0xFF000000u, 0xFF000000, uiInk | 0xFF000000u,
	     0xFF808080},
	    {"multiplayer white, all uncoloured", 1, 0, TTRUE, TFALSE, 0x40400004, 0xFF600004, 0xFF500004, 0xFF808080},
	    {"multiplayer white, another coloured", 1, 0, TFALSE, TFALSE, 0xFFFFFFFF, 0xFF700004, 0xFFFFFFFF, 0xFF100004},
	    {"multiplayer white of another game type", 0, 0, TFALSE, TFALSE, 0x40400004, 0xFF600004, 0xFF500004, 0xFF808080},
	    {"multiplayer coloured", 1, 2, TFALSE, TFALSE, 0xFF100002, 0xFF200002, 0xC0300002, 0xFF808080},
	};
	// A multiplayer hero after the first sets the shield's shared material up again: reported.
	VarenTest::AssertCapture oShieldSetUp;
	for (const ColourCase& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// Both game settings come before CreateHero, since creation already depends on the game
		// type.
		Neighbours().m_iGameType = rCase.m_iGameType;
		Neighbours().m_bAllUncoloured = rCase.m_bAllUncoloured;
		APlomEntity* pHero = CreateHero();
		ASSERT_NE(pHero, nullptr);
		Anim& rAnim = Animation(pHero);
		pHero->GetColourComponent()->SetStartColour(4);
		pHero->GetColourComponent()->SetColour(rCase.m_uiColour);
		// Brings up the character in place of the ball, so that its tints are worked out at alpha
		// 1.
		rAnim.SetState(Anim::STATE_ENTER_CANNON);
		// The one second given here is far longer than the single frame that follows, so the look
		// is still on when the colours are read.
		if (rCase.m_bShocked) rAnim.SetShocked(1.0f);
		rAnim.Update(FRAME);
		AModelInstance2* pChar = rAnim.GetModelInstance();
		ASSERT_TRUE(IsShown(pChar));
		EXPECT_EQ(pChar->GetMeshSetting(Anim::MESH_Body).m_uiColour, rCase.m_uiBody);
		EXPECT_EQ(pChar->GetMeshSetting(Anim::MESH_Scroll1).m_uiColour, rCase.m_uiBody);
		EXPECT_EQ(pChar->GetLightColour(), rCase.m_uiLight);
		EXPECT_EQ(pChar->GetMeshSetting(Anim::MESH_Lips).m_uiColour, rCase.m_uiLips);
		EXPECT_EQ(pChar->GetMeshSetting(Anim::MESH_Skeleton).m_uiColour, rCase.m_uiSkeletonMesh);
		// The hidden ball keeps the body colour at its own alpha (0 here) unless the skeleton shows.
		const TBOOL bLook = rCase.m_bShocked || rAnim.GetSkeletonMode() == Anim::SKELETONMODE_Skeleton;
		// In the skeleton look the ball is forced to full alpha. Otherwise only its colour bits
		// are kept, for example 0xFF100002 becomes 0x00100002.
		const TUINT32 uiBall = bLook ? (rCase.m_uiBody | 0xFF000000u) : (rCase.m_uiBody & 0x00FFFFFFu);
		EXPECT_EQ(rAnim.GetBallBodyModel()->GetMeshSetting(0).m_uiColour, uiBall);
		EXPECT_EQ(rAnim.GetBallEarsModel()->GetMeshSetting(0).m_uiColour, uiBall);
		// The hero goes before the next case, so no two cases have heroes alive together.
		m_pLevel->DestroyHero(pHero);
	}
}

TEST_F(SkinnedHeroTest, TheBallColourWeighsTheComponentAndBallAlphas)
{
	APlomEntity* pHero = CreateHero();
	ASSERT_NE(pHero, nullptr);
	Anim& rAnim = Animation(pHero);
	pHero->GetColourComponent()->SetColour(2);
	rAnim.Update(FRAME);
	// 255 x 1 x 1 x the ball's 0.6.
	EXPECT_EQ(rAnim.GetBallBodyModel()->GetMeshSetting(0).m_uiColour, 0x99100002u);
	EXPECT_EQ(rAnim.GetBallBodyModel()->GetLightColour(), 0xFF200002u);
	EXPECT_EQ(rAnim.GetBallEarsModel()->GetLightColour(), 0xFF200002u);
	EXPECT_FLOAT_EQ(rAnim.GetBallAlpha(), BALL_ALPHA);
}

// Steps the fade directly, without the component's update, so that the values depend on the 0.04 s
// step alone.
TEST_F(SkinnedHeroTest, TheCrossFadeRaisesTheIncomingModelToTheBallAlphaThenLowersAndHidesTheOutgoing)
{
	APlomEntity* pHero = CreateHero();
	ASSERT_NE(pHero, nullptr);
	Anim& rAnim = Animation(pHero);
	AModelInstance2* pBall = rAnim.GetBallBodyModel();
	AModelInstance2* pChar = rAnim.GetModelInstance();
	// 2 / 0.5 s x 0.04 s: steps of 0.16; the outgoing model waits for the incoming one.
	const TFLOAT afChar[] = {0.16f, 0.32f, 0.48f, BALL_ALPHA, BALL_ALPHA, BALL_ALPHA, BALL_ALPHA, BALL_ALPHA, BALL_ALPHA};
	// The incoming model's fourth step would reach 0.64 and is held at 0.6. Only on the step after
	// that does the ball begin to fall: 0.44, 0.28, 0.12, then below zero, where it is held at 0
	// and hidden in the same step. The ninth step shows that a finished fade stays put.
	const TFLOAT afBall[] = {BALL_ALPHA, BALL_ALPHA, BALL_ALPHA, BALL_ALPHA, 0.44f, 0.28f, 0.12f, 0.0f, 0.0f};
	const TBOOL abBallShown[] = {TTRUE, TTRUE, TTRUE, TTRUE, TTRUE, TTRUE, TTRUE, TFALSE, TFALSE};
	for (int i = 0; i < 9; i++) {
		SCOPED_TRACE(i);
		// The outgoing model comes first and the incoming one second; swapping them would fade the
		// ball in.
		AnimationAccess::CrossFadeStep(rAnim, pBall, pChar, 0.04f);
		EXPECT_TRUE(IsShown(pChar));
		EXPECT_NEAR(AlphaOf(pChar), afChar[i], 1e-5f);
		EXPECT_NEAR(AlphaOf(pBall), afBall[i], 1e-5f);
		EXPECT_EQ(IsShown(pBall), abBallShown[i]);
	}
}

TEST_F(SkinnedHeroTest, TargetAlphaHidesTheHeroBelowAHundredthAndShowsItOnTheFirstVisibleFrame)
{
	APlomEntity* pHero = CreateHero();
	ASSERT_NE(pHero, nullptr);
	Anim& rAnim = Animation(pHero);
	// Puts the character in view, since it is this model's visibility that is checked below.
	rAnim.SetState(Anim::STATE_ENTER_CANNON);
	// Each frame keeps 5/6 of the way left: 0.8333^25 is 0.0105, ^26 0.0087.
	rAnim.SetTargetAlpha(0.0f, 10.0f);
	for (int i = 0; i < 25; i++) rAnim.Update(FRAME);
	EXPECT_GT(rAnim.GetAlpha(), 0.01f);
	EXPECT_TRUE(pHero->IsFlagged(ABaseEntity::FLAG_Visible));
	// The 26th frame leaves 0.0087, under the limit of 0.01, so the alpha snaps to exactly 0 and
	// the entity's own visible flag goes with it.
	rAnim.Update(FRAME);
	EXPECT_EQ(rAnim.GetAlpha(), 0.0f);
	EXPECT_FALSE(pHero->IsFlagged(ABaseEntity::FLAG_Visible));
	EXPECT_FALSE(rAnim.IsVisible());
	EXPECT_FALSE(IsShown(rAnim.GetModelInstance()));

	rAnim.SetTargetAlpha(1.0f, 10.0f);
	rAnim.Update(FRAME);
	// The way back starts from exactly 0, so the first frame gives a plain 1/6 and already makes
	// both the entity and its model visible.
	EXPECT_NEAR(rAnim.GetAlpha(), 1.0f / 6.0f, 1e-5f);
	EXPECT_TRUE(pHero->IsFlagged(ABaseEntity::FLAG_Visible));
	EXPECT_TRUE(rAnim.IsVisible());
	EXPECT_TRUE(IsShown(rAnim.GetModelInstance())) << "visible again in the state's look";
	// With the frame above this makes 25, which leaves 0.0105 of the way. The next one leaves
	// 0.0087 and snaps the alpha to exactly 1.
	for (int i = 0; i < 24; i++) rAnim.Update(FRAME);
	EXPECT_LT(rAnim.GetAlpha(), 1.0f);
	rAnim.Update(FRAME);
	EXPECT_EQ(rAnim.GetAlpha(), 1.0f);
}

TEST_F(SkinnedHeroTest, TheEyesFollowTheirBonesAndTheFlashStartsOnlyWithOneCamera)
{
	// A second hero is made so that bones looked up through the first one would show up as wrong
	// once that one is destroyed.
	APlomEntity* pFirst = CreateHero();
	APlomEntity* pHero = CreateHero();
	ASSERT_NE(pHero, nullptr);
	Anim& rAnim = Animation(pHero);
	AModelInstance2* pChar = rAnim.GetModelInstance();
	Varen::TSkeletonInstance* pSkeleton = pChar->GetAnimInterface()->GetSkeletonInstance();
	const TINT iLeft = pSkeleton->GetBoneID("plom_lb_eyectrl_lf");
	const TINT iRight = pSkeleton->GetBoneID("plom_lb_eyectrl_rt");
	ASkinMaterialHAL* pLeftEye = MaterialOf(pChar, Anim::MESH_Scroll0);
	ASkinMaterialHAL* pRightEye = MaterialOf(pChar, Anim::MESH_Scroll1);
	// The first hero goes: the eyes read this hero's own bones.
	m_pLevel->DestroyHero(pFirst);

	// Writes the translation row of both eye bones by hand; the next update turns it into texture
	// offsets.
	auto SetEyes = [&](TFLOAT a_fX, TFLOAT a_fY) {
		for (TINT iBone : {iLeft, iRight}) pSkeleton->GetBoneMatrices()[iBone].AsBasisVector4(3).Set(a_fX, a_fY, 0.0f, 1.0f);
	};
	SetEyes(0.4f, -0.2f);
	rAnim.Update(FRAME);
	// Whole thirds: 1.2 rounds to 1, -0.6 to -1.
	EXPECT_FLOAT_EQ(pLeftEye->GetUOffset(0), 1.0f / 3.0f);
	EXPECT_FLOAT_EQ(pLeftEye->GetVOffset(0), -1.0f / 3.0f);
	EXPECT_FLOAT_EQ(pRightEye->GetUOffset(0), 1.0f / 3.0f);

	// Split screen: the eyes stay and no flash starts.
	Neighbours().m_iCameras = 2;
	// Eyes that still followed their bones would go back to offset 0, so the 1/3 found after the
	// update shows that the bones were not read.
	SetEyes(0.0f, 0.0f);
	pHero->GetColourComponent()->SetColour(2);
	// With two cameras the colour change itself leaves no request behind, so going back to one
	// camera later does not set off a late flash.
	EXPECT_FALSE(rAnim.IsFlashPending());
	rAnim.Update(FRAME);
	EXPECT_FLOAT_EQ(pLeftEye->GetUOffset(0), 1.0f / 3.0f);
	EXPECT_EQ(rAnim.GetFlashTime(), 0.0f);

	// With one camera a colour change flashes the body from the end of the next update.
	Neighbours().m_iCameras = 1;
	pHero->GetColourComponent()->SetColour(4);
	EXPECT_TRUE(rAnim.IsFlashPending());
	rAnim.Update(FRAME);
	// The full time is still there because the flash begins after this update has done its
	// counting; the frame that starts it takes nothing off.
	EXPECT_FLOAT_EQ(rAnim.GetFlashTime(), Anim::FLASH_TIME);
	ASkinMaterialHAL* pBody = MaterialOf(pChar, Anim::MESH_Body);
	EXPECT_EQ(pBody->GetBlendMode(), 13);
	EXPECT_EQ(pBody->GetTevMode(1), ASkinMaterialHAL::MULTIPASSBLENDTYPE_ADDALPHALERP);
	rAnim.Update(0.1f);
	// The 0.1 s update leaves 0.2 of the flash's 0.3 s, and that fraction, 0.667, is the weight
	// handed to the shader.
	EXPECT_NEAR(ASkinShaderHAL::s_vKColor3.w, 0.2f / 0.3f, 1e-5f);
	EXPECT_EQ(pBody->GetBlendMode(), 13);
}

// Starts a real flash with colour 2, then changes to white or ink. The flash must end at the next
// update instead of running out its time.
TEST_F(SkinnedHeroTest, WhiteOrInkCutsTheFlashShort)
{
	for (TUINT uiCut : {TUINT(APlomColourComponent::COLOUR_WHITE), TUINT(0x12)}) {
		SCOPED_TRACE(uiCut);
		APlomEntity* pHero = CreateHero();
		ASSERT_NE(pHero, nullptr);
		Anim& rAnim = Animation(pHero);
		pHero->GetColourComponent()->SetColour(2);
		rAnim.Update(FRAME);
		ASSERT_GT(rAnim.GetFlashTime(), 0.0f);
		// Neither white nor ink asks for a flash of its own.
		pHero->GetColourComponent()->SetColour(uiCut);
		EXPECT_FALSE(rAnim.IsFlashPending());
		rAnim.Update(FRAME);
		EXPECT_EQ(rAnim.GetFlashTime(), 0.0f);
		ASkinMaterialHAL* pBody = MaterialOf(rAnim.GetModelInstance(), Anim::MESH_Body);
		// The flash changes the body's material itself, so ending it must put back the blend mode,
		// the second layer's mode and the shader weight; otherwise the body would go on being
		// drawn as if flashing.
		EXPECT_EQ(pBody->GetBlendMode(), 1);
		EXPECT_EQ(pBody->GetTevMode(1), 2);
		EXPECT_EQ(ASkinShaderHAL::s_vKColor3.w, 0.0f);
		m_pLevel->DestroyHero(pHero);
	}
}

// The blinking runs for as long as the flag is set. When the flag is cleared in the middle of an
// on-phase, that phase still plays to its end.
TEST_F(SkinnedHeroTest, ElectrocutionBlinksTheSkeletonAndAPendingOnPhaseRunsOut)
{
	APlomEntity* pHero = CreateHero();
	ASSERT_NE(pHero, nullptr);
	Anim& rAnim = Animation(pHero);
	AModelInstance2* pChar = rAnim.GetModelInstance();
	auto Shown = [&] { return (rAnim.GetFlags() & Anim::FLAG_SkeletonShown) != 0; };
	APlomEntityTestAccess::Flags(*pHero) |= APlomEntity::BFLAG_ELECTROCUTED;
	// On for 0.125 s, off for 0.25 s, frames of 0.0625 s; a phase ends once its time is below 0.
	const bool abShown[] = {true, true, true, false, false, false, false, false, true};
	for (int i = 0; i < 9; i++) {
		// Frame 0 starts the on-phase with 0.125 s; frames 1 and 2 bring it to 0.0625 and 0, and
		// frame 3 goes below zero and switches to off. The 0.25 s off-phase lasts through frame 7
		// in the same way, and frame 8 starts a new on-phase. These fractions are exact in
		// floating point, so the time really does reach 0.
		rAnim.Update(0.0625f);
		EXPECT_EQ(Shown(), abShown[i]) << "frame " << i;
	}
	// The look: override materials, eye meshes off, skeleton on.
	EXPECT_TRUE(pChar->GetFlags() & AModelInstance2::FLAG_SkinAltMaterial);
	EXPECT_TRUE(rAnim.GetBallBodyModel()->GetFlags() & AModelInstance2::FLAG_SkinAltMaterial);
	EXPECT_FALSE(IsMeshDrawn(pChar, Anim::MESH_Scroll0));
	EXPECT_TRUE(IsMeshDrawn(pChar, Anim::MESH_Skeleton));

	// Drawing the look as a ball draws the skeleton between the ball's depth and silhouette
	// passes and leaves the character's mesh settings as they were.
	TUINT8 auiBefore[Anim::MESH_COUNT];
	for (int i = 0; i < Anim::MESH_COUNT; i++) auiBefore[i] = pChar->GetMeshSetting(TUINT8(i)).m_uiFlags;
	// Throws away the draws recorded so far, so that the count below belongs to this Render alone.
	TakeDraws();
	rAnim.Render();
	// Render only queues the meshes in the order tables; they are drawn, and counted, when the
	// tables are flushed.
	FlushSkinTables();
	// Ball and ears in depth, the skeleton mesh, ball and ears in silhouette.
	EXPECT_EQ(TakeDraws().size(), 5u);
	for (int i = 0; i < Anim::MESH_COUNT; i++) EXPECT_EQ(pChar->GetMeshSetting(TUINT8(i)).m_uiFlags, auiBefore[i]);
	EXPECT_FALSE(IsShown(pChar));
	Varen::TModel* pBallModel = rAnim.GetBallBodyModel()->GetModelInstance()->GetModel().Get();
	// The ball's mesh gets its silhouette from its second material, which must be this hero's
	// shocked material.
	EXPECT_EQ(static_cast<ASkinMesh*>(pBallModel->GetLOD(0).GetMesh(0))->GetSecondMaterial(),
	          AnimationAccess::ShockedMaterial(rAnim));

	// The electrocution ends in an on-phase: it runs out, then the look goes.
	APlomEntityTestAccess::Flags(*pHero) &= ~APlomEntity::BFLAG_ELECTROCUTED;
	// The last frame of the loop began a fresh on-phase of 0.125 s, so two more frames bring it to
	// 0.0625 and 0, and the third ends it.
	rAnim.Update(0.0625f);
	EXPECT_TRUE(Shown());
	rAnim.Update(0.0625f);
	EXPECT_TRUE(Shown());
	rAnim.Update(0.0625f);
	EXPECT_FALSE(Shown());
	// All parts of the look go together: the override materials, the hidden eyes and the drawn
	// skeleton.
	EXPECT_FALSE(pChar->GetFlags() & AModelInstance2::FLAG_SkinAltMaterial);
	EXPECT_TRUE(IsMeshDrawn(pChar, Anim::MESH_Scroll0));
	EXPECT_FALSE(IsMeshDrawn(pChar, Anim::MESH_Skeleton));
}

// The length of the transform's first row. A rotation's rows have length 1, so for a model scaled
// evenly this is its scale.
TFLOAT ScaleOf(AModelInstance2* a_pModel)
{
	TMatrix44 oMatrix;
	a_pModel->GetTransform(oMatrix);
	return oMatrix.AsBasisVector4(0).Magnitude();
}

// Drives the shield's keys directly through the test access, first the run that turns it on and
// then the one that turns it off.
TEST_F(SkinnedHeroTest, TheShieldScalesThroughItsKeysOnTheCharacter)
{
	Neighbours().m_iGameType = 0;
	APlomEntity* pHero = CreateHero();
	ASSERT_NE(pHero, nullptr);
	Anim& rAnim = Animation(pHero);
	AModelInstance2* pShield = rAnim.GetShieldModel();
	ASSERT_NE(pShield, nullptr);
	EXPECT_FALSE(IsShown(pShield));
	ASkinMaterialHAL* pForceField = MaterialOf(pShield, 0);
	EXPECT_EQ(pForceField->GetBlendMode(), 24);
	EXPECT_EQ(pForceField->GetTexCoordGen(1), ASkinMaterialHAL::TEXCOORD_SPHERE_MAP);
	EXPECT_EQ(pForceField->GetOrderTable(), m_pShader->GetAlphaOrderTable(2));

	TMatrix44 oAt = TMatrix44::IDENTITY;
	// Moves the character away from the origin, so that a shield that did not follow it would be
	// seen.
	oAt.AsBasisVector4(3).Set(3.0f, -1.0f, 2.0f, 1.0f);
	rAnim.GetModelInstance()->SetTransform(oAt);
	// On: keys at 0, 0.133, 0.233 and 0.3 s of scales 0.32, 0.32, 1.3 and 1, times 1.5.
	AnimationAccess::ShowShield(rAnim);
	// With the factor of 1.5 the sizes expected after the four steps are 0.48, 0.48, 1.95 and 1.5:
	// it swells past its final size before it settles, and only the last step reports the end.
	const TFLOAT afScale[] = {0.32f, 0.32f, 1.3f, 1.0f};
	const bool abDone[] = {false, false, false, true};
	for (int i = 0; i < 4; i++) {
		SCOPED_TRACE(i);
		EXPECT_EQ(AnimationAccess::UpdateShieldKeys(rAnim, 0.1f, TTRUE), abDone[i]);
		EXPECT_NEAR(ScaleOf(pShield), 1.5f * afScale[i], 1e-4f);
	}
	TMatrix44 oShield;
	pShield->GetTransform(oShield);
	EXPECT_FLOAT_EQ(oShield.AsBasisVector4(3).x, 3.0f);
	// Off ends grown to 3.5 and clear.
	AnimationAccess::ShowShield(rAnim);
	TBOOL bDone = TFALSE;
	// The limit of ten steps makes a run that never ends fail the test instead of hanging it.
	for (int i = 0; i < 10 && !bDone; i++) bDone = AnimationAccess::UpdateShieldKeys(rAnim, 0.1f, TFALSE);
	EXPECT_TRUE(bDone);
	EXPECT_NEAR(ScaleOf(pShield), 1.5f * 3.5f, 1e-4f);
	EXPECT_FLOAT_EQ(AlphaOf(pShield), 0.0f);
}

TEST_F(SkinnedHeroTest, TheGameStatusShowsAndHidesTheLeadersCrown)
{
	// Set before the hero is made, because the crown exists only on a hero created in a
	// multiplayer game.
	Neighbours().m_iGameType = 0;
	APlomEntity* pHero = CreateHero();
	ASSERT_NE(pHero, nullptr);
	AModelInstance2* pCrown = Animation(pHero).GetCrownModel();
	ASSERT_NE(pCrown, nullptr);
	AGameStatusNeighbours::Get().SetLeaderMarkerVisible(pHero, TTRUE);
	EXPECT_TRUE(IsShown(pCrown));
	AGameStatusNeighbours::Get().SetLeaderMarkerVisible(pHero, TFALSE);
	EXPECT_FALSE(IsShown(pCrown));
}

// One crown serves all viewports: each Render places and turns it anew for the camera of the
// viewport being drawn, so its transform has to be read straight after that Render.
TEST_F(SkinnedHeroTest, TheCrownIsTurnedToEachViewportsCameraAndMovedAtMostOneUnit)
{
	Neighbours().m_iGameType = 0;
	APlomEntity* pHero = CreateHero();
	ASSERT_NE(pHero, nullptr);
	Anim& rAnim = Animation(pHero);
	AModelInstance2* pCrown = rAnim.GetCrownModel();
	ASSERT_NE(pCrown, nullptr);
	// The crown starts hidden and Render would leave it out, so the flag is set by hand.
	pCrown->SetFlag(AModelInstance2::FLAG_Visible, TTRUE);
	TMatrix44 oAt = TMatrix44::IDENTITY;
	oAt.AsBasisVector4(3).Set(0.0f, 0.0f, 0.0f, 1.0f);
	rAnim.GetModelInstance()->SetTransform(oAt);
	pHero->GetColourComponent()->SetStartColour(3);
	// The crown's own place is one radius above the character's origin, and up is -y, hence the
	// -fRadius in the positions below.
	const TFLOAT fRadius = pHero->GetRadius();
	AXYZViewportManager* pViewports = ARenderer::GetSingleton()->GetViewportManager();
	// A far camera to one side, and one half a unit above the crown's place.
	m_pLevel->Entities().m_oCameras.Set(AXYZViewportManager::VIEWPORT_TopLeft, TVector4(0.0f, -fRadius, -10.0f, 1.0f));
	// The first camera is 10 units away, so the crown moves the full unit toward it, to z = -1.
	// This one is only 0.5 away, so the crown stops at the camera instead of passing it.
	m_pLevel->Entities().m_oCameras.Set(AXYZViewportManager::VIEWPORT_TopRight, TVector4(0.0f, -fRadius - 0.5f, 0.0f, 1.0f));
	struct
	{
		TINT m_eViewport;
		TVector4 m_vAt;
		TVector4 m_vForward;
	} aViews[] = {
	    {AXYZViewportManager::VIEWPORT_TopLeft, TVector4(0.0f, -fRadius, -1.0f, 1.0f), TVector4(0, 0, -1, 0)},
	    {AXYZViewportManager::VIEWPORT_TopRight, TVector4(0.0f, -fRadius - 0.5f, 0.0f, 1.0f), TVector4(0, -1, 0, 0)},
	};
	for (const auto& rView : aViews) {
		SCOPED_TRACE(rView.m_eViewport);
		// Must come before Render, which takes the camera to face from the viewport set here.
		pViewports->SetViewportBeingRendered(rView.m_eViewport);
		AModelInstance2::ResetNumRendered();
		rAnim.Render();
		FlushSkinTables();
		EXPECT_EQ(AModelInstance2::GetNumRendered(), 3) << "the ball, its ears and the crown, once";
		TMatrix44 oCrown;
		pCrown->GetTransform(oCrown);
		const TVector4& rvAt = oCrown.AsBasisVector4(3);
		EXPECT_NEAR(rvAt.x, rView.m_vAt.x, 1e-4f);
		EXPECT_NEAR(rvAt.y, rView.m_vAt.y, 1e-4f);
		EXPECT_NEAR(rvAt.z, rView.m_vAt.z, 1e-4f);
		// The facing is compared only for the camera at the side; for the one straight above, just
		// the place is checked.
		if (rView.m_vForward.y == 0.0f) {
			const TVector4& rvForward = oCrown.AsBasisVector4(2);
			EXPECT_NEAR(rvForward.z, rView.m_vForward.z, 1e-4f) << "faces the camera";
		}
	}
	// The viewport manager belongs to the renderer singleton and outlives this test, so the
	// viewport is set back to none.
	pViewports->SetViewportBeingRendered(AXYZViewportManager::VIEWPORT_NONE);
	EXPECT_EQ(pCrown->GetAmbientColour(), 0xFF100003u) << "the start colour's body colour";
}

// Moves only the ears, so the place read back can have come from no other model of the hero.
TEST_F(SkinnedHeroTest, ThePickupsReadTheHerosEarsMatrix)
{
	APlomEntity* pHero = CreateHero();
	ASSERT_NE(pHero, nullptr);
	Anim& rAnim = Animation(pHero);
	TMatrix44 oEars = TMatrix44::IDENTITY;
	oEars.AsBasisVector4(3).Set(5.0f, -2.0f, 7.0f, 1.0f);
	rAnim.GetBallEarsModel()->SetTransform(oEars);
	// The pickups spawn ahead of the ears' matrix.
	const TMatrix44 oRead = APickupNeighbours::Get().GetHeroModelMatrix(pHero);
	EXPECT_FLOAT_EQ(oRead.AsBasisVector4(3).x, 5.0f);
	EXPECT_FLOAT_EQ(oRead.AsBasisVector4(3).z, 7.0f);
}

TEST_F(SkinnedHeroTest, ACiviliansFaceOverrideShowsTheSkeletonForItsSecondsThenEnds)
{
	APlomEntity* pHero = CreateHero();
	ASSERT_NE(pHero, nullptr);
	Anim& rAnim = Animation(pHero);
	auto Shown = [&] { return (rAnim.GetFlags() & Anim::FLAG_SkeletonShown) != 0; };
	// A call without a hero has to return normally. The one after it turns the look on at once,
	// before any update.
	APlatformNeighbours::Get().StartHeroFaceOverride(nullptr, 0.2f);
	APlatformNeighbours::Get().StartHeroFaceOverride(pHero, 0.2f);
	EXPECT_TRUE(Shown());
	// 0.2 s in frames of 0.0625 s: the look ends once the time is below 0.
	const bool abShown[] = {true, true, true, false};
	for (int i = 0; i < 4; i++) {
		rAnim.Update(0.0625f);
		// The time left goes 0.1375, 0.075, 0.0125 and then -0.05, so the fourth frame ends the
		// look.
		EXPECT_EQ(Shown(), abShown[i]) << "frame " << i;
	}
	EXPECT_FALSE(rAnim.GetModelInstance()->GetFlags() & AModelInstance2::FLAG_SkinAltMaterial);
}

// The length of one axis of a transform, which is the model's scale along that axis.
TFLOAT RowLength(const TMatrix44& a_rMatrix, TINT a_iRow)
{
	return a_rMatrix.AsBasisVector4(a_iRow).Magnitude();
}

// The wall offset is a matter of drawing only: the models shift toward the wall while the centre
// the hero reports stays with its body.
TEST_F(SkinnedHeroTest, TheModelsAreDrawnAtTheBodyAndAgainstTheWallWhenClinging)
{
	APlomEntity* pHero = CreateHero();
	ASSERT_NE(pHero, nullptr);
	Anim& rAnim = Animation(pHero);
	const TFLOAT R = pHero->GetRadius();
	APlomEntityTestAccess::Motion(*pHero).m_vWallNormal = TVector4(1, 0, 0, 1);
	// Keeps the physics from moving the body away from the position set next.
	pHero->SuspendPhysics(TTRUE);
	pHero->SetBodyPosition(TVector4(4, -2, 7, 1));
	// State 0 draws at the body; 3 and 4 are the clinging states, which draw against the wall.
	for (TINT iZJump : {0, 3, 4}) {
		SCOPED_TRACE(iZJump);
		APlomZJumpComponentTestAccess::HeroState(*pHero) = iZJump;
		pHero->UpdateRenderTransform(FRAME);
		// The wall's normal points along +x, so half a radius is taken off x to bring the models
		// closer to it.
		const TVector4 vDrawn(iZJump == 0 ? 4.0f : 4.0f - 0.5f * R, -2, 7, 1);
		TMatrix44 oBall;
		TMatrix44 oEars;
		TMatrix44 oChar;
		rAnim.GetBallBodyModel()->GetTransform(oBall);
		rAnim.GetBallEarsModel()->GetTransform(oEars);
		rAnim.GetModelInstance()->GetTransform(oChar);
		for (const TMatrix44* pMatrix : {&oBall, &oEars, &oChar}) {
			EXPECT_NEAR(pMatrix->AsBasisVector4(3).x, vDrawn.x, 1e-4f);
			EXPECT_NEAR(pMatrix->AsBasisVector4(3).y, vDrawn.y, 1e-4f);
			EXPECT_NEAR(pMatrix->AsBasisVector4(3).z, vDrawn.z, 1e-4f);
		}
		// Models are made at radius 3.6; the ball a little larger than the body.
		EXPECT_NEAR(RowLength(oBall, 1), R * 1.02f / 3.6f, 1e-5f);
		EXPECT_NEAR(RowLength(oEars, 1), R / 3.6f, 1e-5f);
		EXPECT_NEAR(RowLength(oChar, 1), R / 3.6f, 1e-5f);
		const TVector4 vCentre = pHero->GetModelCentre();
		// Still x = 4 in the clinging states, without the half radius taken off for drawing.
		EXPECT_NEAR(vCentre.x, 4.0f, 1e-4f);
		EXPECT_NEAR(vCentre.z, 7.0f, 1e-4f);
	}
}

// Follows one hero from ball to character: what the component answers to the render step depends
// on its state and on the record being played.
TEST_F(SkinnedHeroTest, TheRenderStepAsksForGreetingsOneShotsAndTheModelCentre)
{
	// The idle and greeting choices draw from the game's generator.
	ARandom oRandom;
	APlomEntity* pHero = CreateHero();
	ASSERT_NE(pHero, nullptr);
	Anim& rAnim = Animation(pHero);
	TVector4 vCentre;
	// The ball greets no one and has no centre of its own.
	EXPECT_FALSE(rAnim.TryGreeting());
	EXPECT_FALSE(rAnim.IsOneShotPlaying());
	EXPECT_FALSE(rAnim.GetModelCentre(vCentre));

	// A record of flag 1 puts the centre at the character's body bone.
	TMatrix44 oAt = TMatrix44::IDENTITY;
	oAt.AsBasisVector4(3).Set(5.0f, -2.0f, 7.0f, 1.0f);
	// Done before the state change, so that the bone's world place differs from the origin when it
	// is compared.
	rAnim.SetCharacterTransform(oAt);
	rAnim.SetState(Anim::STATE_ENTER_CANNON);
	ASSERT_NE(rAnim.GetCurrentAnim(), nullptr);
	ASSERT_TRUE(rAnim.GetModelCentre(vCentre));
	TMatrix44 oBone;
	// The expected centre is worked out separately from the model's bone, and must match what the
	// component returned.
	ASSERT_TRUE(rAnim.GetModelInstance()->GetBoneWorldMatrix(Anim::GetBoneSBBody(), oBone));
	EXPECT_FLOAT_EQ(vCentre.x, oBone.AsBasisVector4(3).x);
	EXPECT_FLOAT_EQ(vCentre.z, oBone.AsBasisVector4(3).z);
	EXPECT_EQ(vCentre.w, 1.0f);

	// Standing, the character greets once; the greeting runs as a one-shot.
	rAnim.SetState(Anim::STATE_CHAR);
	EXPECT_FALSE(rAnim.GetModelCentre(vCentre)) << "the idle record keeps the ball's place";
	{
		// The sample's greeting sequences are one-shots: nothing to report.
		VarenTest::AssertCapture oLooped;
		// The capture has to exist before this call to catch a report made while the greeting
		// starts.
		EXPECT_TRUE(rAnim.TryGreeting());
		EXPECT_FALSE(oLooped.Saw("MODE_LOOPED"));
	}
	EXPECT_TRUE(rAnim.IsOneShotPlaying());
	// The first greeting is still playing as a one-shot, so a second request is turned down.
	EXPECT_FALSE(rAnim.TryGreeting()) << "one greeting at a time";
}

} // namespace
