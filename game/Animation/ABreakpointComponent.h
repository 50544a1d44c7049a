#pragma once
// Times within sequences of one model instance at which callbacks fire: each frame, a break
// point fires when the coming time step of its playing sequence will cross it.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2SList.h"

class AModelInstance2;

class ABreakpointComponent
{
public:
	typedef void (*t_Callback)(TINT16 a_iSequence, TFLOAT a_fTime, void* a_pUserData);

	explicit ABreakpointComponent(AModelInstance2* a_pInstance);
	virtual ~ABreakpointComponent();

	ABreakpointComponent(const ABreakpointComponent&) = delete;
	ABreakpointComponent& operator=(const ABreakpointComponent&) = delete;

	// a_bRepeat: fire on every loop, not only in the sequence's first run.
	void AddBreakpoint(TINT16 a_iSequence, TFLOAT a_fTime, t_Callback a_fnCallback, void* a_pUserData,
	                   TBOOL a_bRepeat);
	// Once a frame, before the instance's animations advance, with the scheduler's frame time.
	void Update();
	void Update(TFLOAT a_fDeltaTime);

private:
	struct Breakpoint : public Varen::T2SList<Breakpoint>::Node
	{
		TFLOAT m_fTime;
		TBOOL m_bRepeat;
		t_Callback m_fnCallback;
		void* m_pUserData;
	};

	struct SequenceGroup : public Varen::T2SList<SequenceGroup>::Node
	{
		Varen::T2SList<Breakpoint> m_lBreakpoints;
		TINT16 m_iSequence;
	};

	void UpdateGroup(SequenceGroup* a_pGroup, TFLOAT a_fDeltaTime);

	AModelInstance2* m_pInstance;
	Varen::T2SList<SequenceGroup> m_Breakpoints;
};
