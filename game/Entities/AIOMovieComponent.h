#pragma once
// Plays its movie on action 37: a movie state goes on top of the game-state stack.

#include "game/Entities/AIOEntityComponent.h"

class AIOMovieComponent : public AIOEntityComponent
{
public:
	explicit AIOMovieComponent(AIOEntity* a_pOwner);

	void Create(const AIOComponentData* a_pData, Varen::TVRB* a_pContainer) override;
	TBOOL HandleAction(const AIOActionData* a_pAction, AIOEntity* a_pEntity, ABaseEntity* a_pCaller) override;

	const TCHAR* GetMovieName() const { return m_szMovieName; }

private:
	// In the object container.
	const TCHAR* m_szMovieName = TNULL;
};
