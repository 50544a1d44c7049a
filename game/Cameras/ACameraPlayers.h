#pragma once
// What the cameras ask of the player manager, which is not built yet: a player's current camera
// and the hero that a camera views. One instance is installed at a time (tests install a fake);
// the default answers as a program without players.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

class ACamera;

class ACameraPlayers
{
public:
	static constexpr TINT MAX_PLAYERS = 4;

	ACameraPlayers() = default;
	virtual ~ACameraPlayers() = default;

	static ACameraPlayers& Get();
	// Returns the previous one; null reinstalls the default.
	static ACameraPlayers* Install(ACameraPlayers* a_pPlayers);

	// Not built yet: APlayerManager::GetCurrentCamera (a player 0..3).
	virtual ACamera* GetCurrentCamera(TINT /*a_iPlayer*/) { return TNULL; }
	// Not built yet: APlayerManager::GetPlomForCamera and that hero's APlomEntity::GetBodyPosition.
	// False when no player's hero is viewed by the camera.
	virtual TBOOL GetHeroPositionForCamera(const ACamera* /*a_pCamera*/, Varen::TVector4& /*a_rvOut*/) { return TFALSE; }

private:
	static ACameraPlayers* ms_pInstalled;
};
