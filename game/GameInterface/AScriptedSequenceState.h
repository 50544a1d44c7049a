#pragma once
// A named scripted sequence; in this program it only keeps the base update.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TString8.h"
#include "game/GameInterface/AGameState.h"

class AScriptedSequenceState : public AGameState
{
	TDECLARE_CLASS(AScriptedSequenceState, AGameState)

public:
	AScriptedSequenceState() : AScriptedSequenceState("") {}
	explicit AScriptedSequenceState(const TCHAR* a_szSequence) : m_strSequence(a_szSequence) {}

	TBOOL Reserved14() override { return TTRUE; }
	// None of these forwards to child states.
	void OnInsertion() override {}
	void OnRemoval() override {}
	void OnActivate() override {}
	void OnDeactivate() override {}

	const Varen::TString8& GetSequence() const { return m_strSequence; }

private:
	Varen::TString8 m_strSequence;
};
