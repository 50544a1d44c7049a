#pragma once
// The first real game state. It waits until the boot assets have streamed in, then creates
// the game's remaining managers in one frame, in a fixed order, and reports itself done; its
// removal starts the front end.

#include "engine/Core/TTypes.h"
#include "game/GameInterface/AGameState.h"

class AApplication;

class AAppInitState : public AGameState
{
	TDECLARE_CLASS(AAppInitState, AGameState)

public:
	// Used when no application is given.
	static constexpr const TCHAR* DEFAULT_LEVEL_TABLE_NAME = "Levels";
	static constexpr TINT PATH_BUFFER_SIZE = 256;

	AAppInitState() : m_pApplication(TNULL), m_bDone(TFALSE) {}
	// a_pApplication names the level table; may be null.
	explicit AAppInitState(AApplication* a_pApplication) : m_pApplication(a_pApplication), m_bDone(TFALSE) {}
	~AAppInitState() override;

	// 0 while asset streaming is busy, 1 once every manager exists.
	TINT OnUpdate(TFLOAT a_fDeltaTime) override;
	// Starts the front end once the managers exist; a state removed before (by a reset of the
	// stack at shutdown) starts nothing.
	void OnRemoval() override;

private:
	void CreateManagers();
	void LoadLevelTable();

	AApplication* m_pApplication;
	TBOOL m_bDone;
};
