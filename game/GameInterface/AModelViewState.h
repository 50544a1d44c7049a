#pragma once
// A developer viewer for the world model: shows it under a free camera and plays its
// animation sequences one after another; command 1 moves to the next, command 0 leaves.

#include "engine/Core/TTypes.h"
#include "game/GameInterface/AGameState.h"

class AModelInstance2;

class AModelViewState : public AGameState
{
	TDECLARE_CLASS(AModelViewState, AGameState)

public:
	enum : TINT
	{
		COMMAND_Leave = 0,
		COMMAND_NextSequence = 1,
	};

	AModelViewState();

	TINT OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnInsertion() override;
	void OnRemoval() override;

	TBOOL IsLoaded() const { return m_bLoaded; }

private:
	static TBOOL IsCommandHeld(TINT a_iCommand);
	// Places and shows the loaded model and plays its sequences one after another.
	void ShowModel(TFLOAT a_fDeltaTime);

	TBOOL m_bLoaded;
	AModelInstance2* m_pModelInstance;
	TINT16 m_iCurrentSequence;
};
