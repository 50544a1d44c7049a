#pragma once
// A scene whose timelines pulse with the music: once created it registers with the music
// manager, whose GUI music controller plays its beat, bar, melody and scratch frames.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"

class AGUIMusicScene : public Varen::TXUIScene
{
	TDECLARE_CLASS(AGUIMusicScene, Varen::TXUIScene)

public:
	AGUIMusicScene() = default;
	// Unregisters from the music manager before the scene goes.
	~AGUIMusicScene() override;

	// ---- TXUIElement ----
	// Registers with the music manager; the scene's own post-creation step does not run.
	void OnCreated() override;
};
