/*
 * Fetches the scene by name from the XUI singleton and only reads its state, so play carries on
 * undisturbed.
 */
#include "tests/game/GameInterface/SampleLevelInGameStage.h"

#include <gtest/gtest.h>

#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIScene.h"
#include "game/XUI/InGame/APlomInGame.h"

namespace SampleLevelInGame {

void CheckRootScene()
{
	Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
	ASSERT_NE(pXUI, nullptr);
	Varen::TXUIScene* pScene = pXUI->FindScene(u"InGame");
	ASSERT_NE(pScene, nullptr) << "made persistent when the level started";
	// The static_cast below relies on this check: a scene of another class ends the function here.
	ASSERT_TRUE(pScene->IsA(&TGetClass(APlomInGame)));
	const APlomInGame* pRoot = static_cast<const APlomInGame*>(pScene);
	EXPECT_TRUE(pRoot->IsPersistent());
	EXPECT_EQ(pRoot->GetParent(), nullptr) << "off the canvas until a menu needs it";
	EXPECT_EQ(pRoot->GetUsage(), APlomInGame::Usage_None);
	// The index is streamed so that a failure names the missing trail.
	for (TINT i = 0; i < APlomInGame::NUMTRAILS; ++i) EXPECT_NE(pRoot->GetCursorTrail(i), nullptr) << i;
}

} // namespace SampleLevelInGame
