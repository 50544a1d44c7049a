#pragma once
// Between the language menu and the intro movies: loads the save file, puts the save buffer
// back as it was when the load fails, clears the profiles of unused slots, applies the options
// and hands over to the intro movies.

#include "engine/Core/TTypes.h"
#include "game/GameInterface/AGameState.h"

class ASaveLoadStartAppState : public AGameState
{
	TDECLARE_CLASS(ASaveLoadStartAppState, AGameState)

public:
	// Bytes of the save buffer (EnSaveData).
	static constexpr TINT SAVE_BUFFER_SIZE = 3208;
	static constexpr TINT SAVEGAME_SLOT_COUNT = 4;

	enum RESULT : TINT
	{
		RESULT_Pending = 0,
		RESULT_Loaded = 1,
	};

	ASaveLoadStartAppState();

	TINT OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnInsertion() override;
	void OnRemoval() override;

private:
	TBOOL m_bHasBackup;
	TUINT8 m_auiBackup[SAVE_BUFFER_SIZE];
};
