#pragma once
// A small page, made by class name from a scene file, that shows the description of the running
// challenge in its element 4.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

class APlomChallengeDesc : public APlomMenu
{
	TDECLARE_CLASS(APlomChallengeDesc, APlomMenu)

public:
	static constexpr TINT ID_Description = 4;

	APlomChallengeDesc();

	// ---- TXUIScene ----
	void OnCreated() override;
};
