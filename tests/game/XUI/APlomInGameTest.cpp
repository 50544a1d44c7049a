// The in-game root scene built in code: usage, the pause-proof tick flag on its transitions, the
// walk that closes overlay scenes, and the pending trail move and restore.

#include <gtest/gtest.h>

#include <memory>

#include "engine/XUI/TXUIElement.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/XUI/InGame/APlomInGame.h"
#include "game/XUI/InGame/HUD/APlomHud.h"

using namespace Varen;

namespace {

TBOOL InGameTickFlag()
{
	return AGameStateServices::Get().GetTickEntitiesWhilePaused();
}

} // namespace

TEST(APlomInGameTest, UsageStartsAtNoneAndIsWritten)
{
	APlomInGame oScene;
	EXPECT_EQ(oScene.GetUsage(), APlomInGame::Usage_None);
	oScene.SetUsage(APlomInGame::Usage_EndMenu);
	EXPECT_EQ(oScene.GetUsage(), APlomInGame::Usage_EndMenu);
	EXPECT_TRUE(oScene.PlayBackgroundMovie(u"POSTGAME_REWARDS_LOOP.bik", TTRUE));
	EXPECT_TRUE(TClass::Find("aplomingame") != TNULL);
}

TEST(APlomInGameTest, HidingAndGoingOutLetPauseProofEntitiesTick)
{
	APlomInGame oScene;
	AGameStateServices::Get().SetTickEntitiesWhilePaused(TFALSE);
	oScene.TransBackFrom();
	EXPECT_TRUE(InGameTickFlag());

	oScene.SetVisible(TTRUE);
	EXPECT_FALSE(InGameTickFlag());
	oScene.SetVisible(TTRUE);
	EXPECT_FALSE(InGameTickFlag());
	oScene.SetVisible(TFALSE);
	EXPECT_TRUE(InGameTickFlag());
	AGameStateServices::Get().SetTickEntitiesWhilePaused(TFALSE);
}

TEST(APlomInGameTest, CloseOverlayScenesKeepsTheFirstHud)
{
	APlomInGame oScene;
	oScene.CloseOverlayScenes();
	EXPECT_EQ(oScene.GetBackScene(), nullptr);

	auto pHud = std::make_unique<APlomHud>();
	TXUIScene* pNear = new TXUIScene();
	TXUIScene* pFar = new TXUIScene();
	pFar->SetBackScene(pHud.get());
	pNear->SetBackScene(pFar);
	oScene.SetBackScene(pNear);
	oScene.CloseOverlayScenes();
	EXPECT_EQ(oScene.GetBackScene(), pHud.get());
	oScene.SetBackScene(TNULL);

	TXUIScene* pOnly = new TXUIScene();
	oScene.SetBackScene(pOnly);
	oScene.CloseOverlayScenes();
	EXPECT_EQ(oScene.GetBackScene(), nullptr);
}

TEST(APlomInGameTest, PendingMoveGoesBeforePendingRestore)
{
	APlomInGame oScene;
	TXUIElement oParent;
	TXUIElement* pAnchor = new TXUIElement();
	oParent.AddChildTail(pAnchor);

	APlomInGame::RequestRestoreCursorTrails();
	APlomInGame::RequestMoveCursorTrails(&oParent, pAnchor);
	oScene.Tick(0.0f);
	EXPECT_FALSE(APlomInGame::IsMovePending());
	EXPECT_TRUE(APlomInGame::IsRestorePending());
	oScene.Tick(0.0f);
	EXPECT_FALSE(APlomInGame::IsRestorePending());
	EXPECT_EQ(pAnchor->GetParent(), &oParent);
}
