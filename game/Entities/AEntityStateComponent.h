#pragma once
// The state data of an entity's type ("<type>_StateData_Main" in the entity state-data file):
// for each state number how long the state lasts, how fast to blend into other states, and
// whether its animation is re-chosen at each cycle. A type without state data, or whose data is
// refused (one Error line), behaves as states without fixed duration, blend 0 and no re-pick.

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "game/Entities/AEntityComponent2.h"

class AEntityStateComponent : public AEntityComponent2
{
public:
	static constexpr const TCHAR* SYMBOL_PATTERN = "%s_StateData_Main";

	enum STATEFLAGS : TUINT32
	{
		STATEFLAG_RepickOnLoop = 0x1,
	};

	struct Transition
	{
		TINT32 m_iTargetState;
		// Seconds.
		TFLOAT m_fBlendTime;
	};

	struct StateRecord
	{
		// Seconds; 0 or less: no fixed duration.
		TFLOAT m_fDuration;
		Varen::TPtr32<const Transition> m_pTransitions;
		TINT32 m_iTransitionCount;
		TFLOAT m_fDefaultBlendTime;
		TUINT32 m_uiFlags;
	};

	struct Header
	{
		Varen::TPtr32<const StateRecord> m_pStates;
		TINT32 iDataCount;
	};

	explicit AEntityStateComponent(ABaseEntity* a_pOwner);

	// Null when the type has none or it was refused.
	const Header* GetHeader() const { return m_pHeader; }
	TFLOAT GetStateDuration(TINT a_iState) const;
	TBOOL IsRepickOnLoop(TINT a_iState) const;
	// From state -1: state 0's default blend time.
	TFLOAT GetBlendTime(TINT a_iCurState, TINT a_iNewState) const;

	// The type's state data once checked against the file; null (one Error line when refused).
	static const Header* FindStateData(const TCHAR* a_szTypeName);

private:
	// Null, reported, for a state outside the data.
	const StateRecord* GetRecord(TINT a_iState) const;

	const Header* m_pHeader;
};

static_assert(sizeof(AEntityStateComponent::Transition) == 8);
static_assert(sizeof(AEntityStateComponent::StateRecord) == 20);
static_assert(sizeof(AEntityStateComponent::Header) == 8);
