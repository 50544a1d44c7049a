/*
 * Ties a scene's registration with the music manager to its lifetime; without a manager, both
 * steps do nothing.
 */
#include "game/XUI/ElementTypes/AGUIMusicScene.h"

#include "game/Sound/AMusicManager.h"

TDEFINE_CLASS(AGUIMusicScene, Varen::TXUIScene);

AGUIMusicScene::~AGUIMusicScene()
{
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->UnregisterGUIMusicScene(this);
}

void AGUIMusicScene::OnCreated()
{
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->RegisterGUIMusicScene(this);
}
