#pragma once
// Between the language menu and the intro movies: loads the save file, puts the save buffer
// back as it was when the load fails, clears the profiles of unused slots, applies the options
// and hands over to the intro movies.

#include "engine/Core/TTypes.h"
#include "game/GameInterface/AGameState.h"
#include "game/MemoryCard/EnSaveData.h"

class ASaveLoadStartAppState : public AGameState
{
	TDECLARE_CLASS(ASaveLoadStartAppState, AGameState)

public:
	ASaveLoadStartAppState();

	TINT OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnInsertion() override;
	void OnRemoval() override;

private:
	TBOOL m_bHasBackup;
	EnSaveData m_oBackup;
};
