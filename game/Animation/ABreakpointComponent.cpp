/*
 * Calls back when a playing sequence is about to pass a registered time. Breakpoints are grouped
 * by sequence id, so an update looks up the animation once per group. Each breakpoint is compared
 * with the window from the current sequence time to where this frame will take it, which is why
 * Update must run before the animations advance.
 */
#include "game/Animation/ABreakpointComponent.h"

#include "engine/Core/TDebug.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Varen/TScheduler.h"
#include "engine/Varen/TSystemManager.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/Render/AModelInstance2.h"

using namespace Varen;

ABreakpointComponent::ABreakpointComponent(AModelInstance2* a_pInstance) : m_pInstance(a_pInstance) {}

ABreakpointComponent::~ABreakpointComponent()
{
	// The component owns its groups and their breakpoints, but not the user data, which is left to
	// whoever registered it.
	while (!m_Breakpoints.IsEmpty()) {
		SequenceGroup* pGroup = m_Breakpoints.PopFront();
		while (!pGroup->m_lBreakpoints.IsEmpty()) delete pGroup->m_lBreakpoints.PopFront();
		delete pGroup;
	}
}

void ABreakpointComponent::AddBreakpoint(TINT16 a_iSequence, TFLOAT a_fTime, t_Callback a_fnCallback,
                                         void* a_pUserData, TBOOL a_bRepeat)
{
	SequenceGroup* pGroup = TNULL;
	for (T2SList<SequenceGroup>::Iterator it = m_Breakpoints.Begin(); it != m_Breakpoints.End(); ++it) {
		if (it.Get()->m_iSequence == a_iSequence) {
			pGroup = it.Get();
			break;
		}
	}
	if (pGroup == TNULL) {
		pGroup = new SequenceGroup;
		pGroup->m_iSequence = a_iSequence;
		m_Breakpoints.PushBack(pGroup);
	}
	// Duplicates are not merged: the same time and callback added twice fires twice.
	Breakpoint* pBreakpoint = new Breakpoint;
	pBreakpoint->m_fTime = a_fTime;
	pBreakpoint->m_bRepeat = a_bRepeat;
	pBreakpoint->m_fnCallback = a_fnCallback;
	pBreakpoint->m_pUserData = a_pUserData;
	pGroup->m_lBreakpoints.PushBack(pBreakpoint);
}

void ABreakpointComponent::Update()
{
	TSystemManager* pSystem = TSystemManager::GetSingleton();
	// Without a system manager or scheduler the step is 0, which leaves the window empty, so
	// nothing fires.
	Update(pSystem != TNULL && pSystem->GetScheduler() != TNULL ? pSystem->GetScheduler()->GetCurrentDeltaTime() : 0.0f);
}

void ABreakpointComponent::Update(TFLOAT a_fDeltaTime)
{
	TASSERT(!m_Breakpoints.IsEmpty());
	// An instance without animation interface has no sequences to watch.
	if (m_pInstance->GetAnimInterface() == TNULL) return;
	const TFLOAT fDeltaTime = a_fDeltaTime;
	for (T2SList<SequenceGroup>::Iterator it = m_Breakpoints.Begin(); it != m_Breakpoints.End(); ++it)
		UpdateGroup(it.Get(), fDeltaTime);
}

void ABreakpointComponent::UpdateGroup(SequenceGroup* a_pGroup, TFLOAT a_fDeltaTime)
{
	TSkeletonInstance* pSkeleton = m_pInstance->GetAnimInterface()->GetSkeletonInstance();
	if (pSkeleton == TNULL || a_pGroup->m_iSequence < 0) return;
	TAnimation* pAnimation = pSkeleton->IsAnimating(a_pGroup->m_iSequence);
	if (pAnimation == TNULL) return;
	const TSkeletonSequence* pSequence = pAnimation->GetSkeletonSequence();
	const TFLOAT fDuration = pSequence != TNULL ? pSequence->GetDuration() : 0.0f;
	const TFLOAT fSeqTime = pAnimation->GetSeqTime();
	// The step is scaled by the playback speed. At sequence time 0.5 with speed 2 and a frame of
	// 0.125 s, the window is 0.5 up to but not including 0.75.
	const TFLOAT fEnd = fSeqTime + pAnimation->GetSpeed() * a_fDeltaTime;
	for (T2SList<Breakpoint>::Iterator it = a_pGroup->m_lBreakpoints.Begin(); it != a_pGroup->m_lBreakpoints.End();
	     ++it) {
		Breakpoint* pBreakpoint = it.Get();
		// The animation's time exceeds the duration once the first run is over, which retires
		// breakpoints that do not repeat.
		if (!pBreakpoint->m_bRepeat && pAnimation->GetTime() > fDuration) continue;
		// The window is half open, so a time the sequence lands on exactly fires in one frame only.
		if (fSeqTime <= pBreakpoint->m_fTime && pBreakpoint->m_fTime < fEnd)
			pBreakpoint->m_fnCallback(a_pGroup->m_iSequence, pBreakpoint->m_fTime, pBreakpoint->m_pUserData);
	}
}
