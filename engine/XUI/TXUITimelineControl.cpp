/*
 * Runs the animation clock of one element: Create builds named frames and timelines from a
 * resource record, the Play methods choose where the clock starts, and Update advances it and
 * poses the timelines. When the clock reaches the next named frame, that frame's event goes to the
 * owner and its command lets playback run on, stops it or jumps. Event handlers may call back into
 * this object during Update, so the frame pointers and the clock are checked again after events. A
 * time of -1 means unset, for the clock as well as for the next frame and the range.
 */
#include "engine/XUI/TXUITimelineControl.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUITimeline.h"
#include "engine/XUI/XURXUIElementData.h"

namespace Varen {

namespace {

// The order matters: PlayNamedFrameRange takes the entry after a fallback start as its end, so
// each name that FallBack returns must be followed directly by its End name. KillFocus and the
// loop names have no End entry.
const TWCHAR* const s_awszStandardFrameNames[] = {
    u"Normal",
    u"EndNormal",
    u"NormalDisable",
    u"EndNormalDisable",
    u"Focus",
    u"EndFocus",
    u"FocusLoop",
    u"FocusDisable",
    u"EndFocusDisable",
    u"InactiveFocusLoop",
    u"InitFocus",
    u"EndInitFocus",
    u"InitFocusDisable",
    u"EndInitFocusDisable",
    u"KillFocus",
    u"Press",
    u"EndPress",
    u"NormalPress",
    u"EndNormalPress",
    u"PressDisable",
    u"EndPressDisable",
    u"NormalCheck",
    u"EndNormalCheck",
    u"FocusCheck",
    u"EndFocusCheck",
    u"FocusLoop",
    u"InitFocusCheck",
    u"EndInitFocusCheck",
    u"NormalCheckDisable",
    u"EndNormalCheckDisable",
    u"FocusCheckDisable",
    u"EndFocusCheckDisable",
    u"InitFocusCheckDisable",
    u"EndInitFocusCheckDisable",
    u"NormalSel",
    u"EndNormalSel",
    u"NormalSelCheck",
    u"EndNormalSelCheck",
    u"NormalSelDisable",
    u"EndNormalSelDisable",
    u"NormalSelCheckDisable",
    u"EndNormalSelCheckDisable",
    u"ScrollMore",
    u"EndScrollMore",
    u"Scrolling",
    u"EndScrolling",
    u"ScrollMoreDisable",
    u"EndScrollMoreDisable",
    u"TransTo",
    u"EndTransTo",
    u"TransFrom",
    u"EndTransFrom",
    u"TransBackTo",
    u"EndTransBackTo",
    u"TransBackFrom",
    u"EndTransBackFrom",
};
static_assert(TARRAYSIZE(s_awszStandardFrameNames) == TXUITimelineControl::FRAME_NUMOF);

// A standard name with a variant number appended.
constexpr TINT XUITIMELINECONTROL_FRAME_NAME_SIZE = 64;

} // namespace

// The owner is kept as a bare pointer and is used without a null check by Update and the event
// methods.
TXUITimelineControl::TXUITimelineControl(TXUIElement* a_pOwner)
    : m_pCurrentFrame(TNULL), m_pNextFrame(TNULL), m_pEndFrame(TNULL), m_fTimeLineTime(-1.0f),
      m_fNextFrameTime(-1.0f), m_fTimelineRangeBegin(-1.0f), m_fTimelineRangeEnd(-1.0f), m_pOwner(a_pOwner),
      m_pBoundElement(TNULL), m_aNamedFrames(TNULL), m_aTimelines(TNULL), m_uiNumNamedFrames(0),
      m_uiNumTimelines(0), m_fDuration(0.0f), m_bWrap(TFALSE), m_bPlaying(TFALSE)
{
}

TXUITimelineControl::~TXUITimelineControl()
{
	// The list nodes are the array elements themselves, so both lists are emptied before the
	// arrays holding their nodes are freed.
	m_oNamedFrames.RemoveAll();
	m_oTimelines.RemoveAll();
	delete[] m_aNamedFrames;
	delete[] m_aTimelines;
}

// ---- Creation ----

void TXUITimelineControl::Create(TXUIResource* a_pResource, const XURXUIObjectData* a_pRecord)
{
	// Create may run only once per object, since a second run would replace arrays whose elements
	// are still linked into the lists.
	TASSERT(m_aNamedFrames == TNULL && m_aTimelines == TNULL);
	CreateNamedFrames(a_pResource, a_pRecord);
	TBOOL bRes = CreateTimelines(a_pResource, a_pRecord);
	TASSERT(TTRUE == bRes);
}

// String index 0 means no name or no target, and an unnamed frame gets FRAME_NONE as its event
// index. The frames are linked in record order and are not sorted by time; GetNextNamedFrame
// follows that order.
void TXUITimelineControl::CreateNamedFrames(TXUIResource* a_pResource, const XURXUIObjectData* a_pRecord)
{
	const TUINT32 uiCount = a_pRecord->GetNumNamedFrames();
	if (uiCount == 0) return;
	m_aNamedFrames = new (TXUI::s_pHeap) NamedFrame[uiCount];
	m_uiNumNamedFrames = uiCount;
	const XURXUINamedFrame* pEntries = a_pRecord->GetNamedFrames();
	for (TUINT32 i = 0; i < uiCount; ++i) {
		NamedFrame& rFrame = m_aNamedFrames[i];
		const XURXUINamedFrame& rEntry = pEntries[i];
		if (rEntry.m_uiName != 0) rFrame.m_wszName = a_pResource->GetString(rEntry.m_uiName);
		if (rEntry.m_uiTarget != 0) rFrame.m_wszTarget = a_pResource->GetString(rEntry.m_uiTarget);
		rFrame.m_uiFrame = rEntry.m_uiFrame;
		rFrame.m_uiCommand = rEntry.m_uiCommand;
		rFrame.m_iEventIndex = rFrame.m_wszName != TNULL ? GetEventIndex(rFrame.m_wszName) : FRAME_NONE;
		m_oNamedFrames.PushBack(&rFrame);
	}
}

// The duration becomes the latest last key of all timelines: with last keys at frames 30 and 90 it
// is the time of frame 90, about 1.5 s. It stays 0 without timelines, and then neither Update nor
// PlayFrameRange plays anything.
TBOOL TXUITimelineControl::CreateTimelines(TXUIResource* a_pResource, const XURXUIObjectData* a_pRecord)
{
	const TUINT32 uiCount = a_pRecord->GetNumTimelines();
	if (uiCount == 0) return TTRUE;
	m_aTimelines = new (TXUI::s_pHeap) TXUITimeline[uiCount];
	m_uiNumTimelines = uiCount;
	const TXUITimelineData* pEntries = a_pRecord->GetTimelines();
	for (TUINT32 i = 0; i < uiCount; ++i) {
		TXUITimeline& rTimeline = m_aTimelines[i];
		if (!rTimeline.Create(a_pResource, &pEntries[i], m_pOwner)) return TFALSE;
		// Measured with the named frames' factor, so that a frame on the last key lies within it.
		const TUINT32 uiKeys = pEntries[i].GetNumKeyframes();
		const TFLOAT fEnd =
		    uiKeys > 0 ? TFLOAT(pEntries[i].GetKeyframe(uiKeys - 1).m_uiKeyframeTime) * SECONDS_PER_FRAME : 0.0f;
		if (fEnd > m_fDuration) m_fDuration = fEnd;
		m_oTimelines.PushBack(&rTimeline);
	}
	return TTRUE;
}

// ---- Ticking ----

void TXUITimelineControl::Update(TFLOAT a_fDeltaTime)
{
	if (m_fTimeLineTime == -1.0f || !m_bPlaying || m_fDuration == 0.0f) return;
	m_fTimeLineTime += a_fDeltaTime;

	// While a range is set, named frames are neither reached nor reported. Looping drops the
	// overshoot: in a range from 1.0 to 2.0, a clock of 1.98 advanced by 0.05 gives 2.03 and goes
	// back to exactly 1.0.
	if (m_fTimelineRangeBegin != -1.0f) {
		TASSERT(m_fTimelineRangeEnd != -1.0f);
		TASSERT(m_fTimeLineTime >= m_fTimelineRangeBegin);
		if (m_fTimeLineTime >= m_fTimelineRangeEnd) m_fTimeLineTime = m_fTimelineRangeBegin;
	} else if (!m_oNamedFrames.IsEmpty() && m_pNextFrame != TNULL && m_fTimeLineTime >= m_fNextFrameTime) {
		// One call handles a single named frame. If a long step crosses two, the second is handled
		// by the next Update, because its time is then already behind the clock.
		HandleReachedFrame();
	}

	// A hidden owner still has its clock advanced and its events raised, only the posing is
	// skipped. The clock is tested again because a handler may have called Reset. With m_bWrap set
	// the clock keeps growing past the duration and the timelines do the wrapping.
	if (m_pOwner->IsVisible() && m_fTimeLineTime != -1.0f) PoseTimelines(m_fTimeLineTime, m_bWrap);
}

// The event goes out before the command is carried out, so a handler can replace the range first;
// changed frame pointers reveal that, and the command is then dropped.
void TXUITimelineControl::HandleReachedFrame()
{
	NamedFrame* pCurrent = m_pCurrentFrame;
	NamedFrame* pReached = m_pNextFrame;
	RaiseFrameEvent(pReached->m_iEventIndex, pReached->m_wszName);
	// A handler that started another range has taken over.
	if (m_pCurrentFrame != pCurrent || m_pNextFrame != pReached) return;

	m_pCurrentFrame = pReached;
	switch (pReached->m_uiCommand) {
	case COMMAND_PLAY:
		// A play frame lets the clock run on, except that one with the EndNormal index acts as a
		// stop frame.
		if (pReached->m_iEventIndex != FRAME_ENDNORMAL) break;
		[[fallthrough]];
	case COMMAND_STOP:
		// The clock is set back to the frame's own time first because Stop poses at the clock: a
		// stop frame at 1.0 reached at 1.01 rests at 1.0.
		m_fTimeLineTime = pReached->GetTime();
		Stop();
		break;
	case COMMAND_JUMP:
	case COMMAND_JUMP2: {
		// A target that names no frame plays on.
		NamedFrame* pTarget = FindJumpTarget(pReached);
		if (pTarget == TNULL) break;
		// The time past the jump frame is carried over to keep loops even: a jump frame at 2.0
		// reached at 2.03 with its target at 0.5 continues at 0.53.
		const TFLOAT fOvershoot = m_fTimeLineTime - pReached->GetTime();
		m_pCurrentFrame = pTarget;
		// The search for the next frame starts after the target, so the target would not be
		// reported by being reached and its event is raised here.
		RaiseFrameEvent(pTarget->m_iEventIndex, pTarget->m_wszName);
		m_fTimeLineTime = pTarget->GetTime() + fOvershoot;
		break;
	}
	default:
		break;
	}

	// After a stop, m_pNextFrame stays on the stop frame itself. PlayNext relies on this: it makes
	// that frame the current one and goes on to its successor.
	if (m_bPlaying) {
		m_pNextFrame = GetNextNamedFrame(m_pCurrentFrame);
		m_fNextFrameTime = m_pNextFrame != TNULL ? m_pNextFrame->GetTime() : -1.0f;
	}
}

void TXUITimelineControl::PoseTimelines(TFLOAT a_fTime, TBOOL a_bWrap)
{
	for (T2DList<TXUITimeline>::Iterator it = m_oTimelines.Begin(); it != m_oTimelines.End(); ++it) {
		// SetTime comes first because Update applies the values for the time the timeline holds.
		it->SetTime(a_fTime, a_bWrap);
		it->Update();
	}
}

// ---- Playing ----

void TXUITimelineControl::PlayFrameRange(NamedFrame* a_pFrom, NamedFrame* a_pTo, TBOOL a_bContinue)
{
	// There are three ways to start: from a given frame, on from the pending frame, or from time 0
	// with wrapping. a_pTo is not a stopping point, as Update never compares the clock with it;
	// playback ends through the commands of the frames it reaches.
	if (m_fDuration == 0.0f) {
		Stop();
		return;
	}

	if (a_pFrom != TNULL) {
		m_bWrap = TFALSE;
		m_pCurrentFrame = a_pFrom;
		switch (a_pFrom->m_uiCommand) {
		case COMMAND_PLAY:
			// False from either start helper means that it has already stopped the clock, so
			// playing must not be switched on below.
			if (!StartFromPlayFrame(a_pFrom, a_pTo)) return;
			break;
		case COMMAND_STOP:
			m_fTimeLineTime = a_pFrom->GetTime();
			Stop();
			return;
		case COMMAND_JUMP:
		case COMMAND_JUMP2:
			if (!StartFromJumpTarget(a_pFrom, a_pTo)) return;
			break;
		default:
			break;
		}
	} else if (a_bContinue && m_pNextFrame != TNULL) {
		// Continuing leaves the clock where it stands and only moves the frame pointers on by one.
		m_pCurrentFrame = m_pNextFrame;
		m_pNextFrame = GetNextNamedFrame(m_pNextFrame);
		m_fNextFrameTime = m_pNextFrame != TNULL ? m_pNextFrame->GetTime() : -1.0f;
	} else {
		m_fTimeLineTime = 0.0f;
		m_bWrap = TTRUE;
		m_fNextFrameTime = -1.0f;
		m_pCurrentFrame = TNULL;
		m_pNextFrame = TNULL;
		m_pEndFrame = TNULL;
		if (m_oNamedFrames.IsEmpty()) {
			// With no named frames there is no command to end playback, so the timelines loop
			// until something else stops or resets them.
			m_bPlaying = TTRUE;
			Update(0.0f);
			return;
		}
		m_pNextFrame = m_oNamedFrames.Front();
		m_fNextFrameTime = m_pNextFrame->GetTime();
		a_pTo = TNULL;
	}

	if (a_pTo != TNULL) m_pEndFrame = a_pTo;
	// The flag must be set before the call, since Update returns at once when not playing. The
	// zero step poses the start immediately and also handles a next frame that is already due,
	// such as a first frame at time 0.
	m_bPlaying = TTRUE;
	Update(0.0f);
}

TBOOL TXUITimelineControl::StartFromPlayFrame(NamedFrame* a_pFrom, NamedFrame* a_pTo)
{
	const TFLOAT fFromTime = a_pFrom->GetTime();
	if (a_pTo != TNULL) {
		m_pEndFrame = a_pTo;
		// Asking again for a range that is already playing does not restart it: for 1.0 to 2.0 a
		// clock at 1.4 stays there, while one at 2.5 goes back to 1.0.
		const TBOOL bInside = m_bPlaying && m_fTimeLineTime >= fFromTime && m_fTimeLineTime <= a_pTo->GetTime();
		if (!bInside) m_fTimeLineTime = fFromTime;
	} else {
		m_fTimeLineTime = fFromTime;
	}

	// Nothing is left to play from here, so the end frame's event is sent at once for whoever
	// waits for the range to finish.
	if (m_fTimeLineTime >= m_fDuration) {
		NamedFrame* pEnd = m_pEndFrame;
		Stop();
		if (pEnd != TNULL) SendEndFrameEvent(pEnd);
		return TFALSE;
	}
	m_pNextFrame = GetNextNamedFrame(a_pFrom);
	m_fNextFrameTime = m_pNextFrame != TNULL ? m_pNextFrame->GetTime() : -1.0f;
	return TTRUE;
}

TBOOL TXUITimelineControl::StartFromJumpTarget(NamedFrame* a_pFrom, NamedFrame* a_pTo)
{
	NamedFrame* pTarget = FindJumpTarget(a_pFrom);
	// A target that names no frame plays on from the frame itself.
	if (pTarget == TNULL) return StartFromPlayFrame(a_pFrom, a_pTo);

	m_pCurrentFrame = pTarget;
	m_fTimeLineTime = pTarget->GetTime();
	// A target exactly on the last key is accepted here, whereas StartFromPlayFrame treats a start
	// at the duration as already finished.
	if (m_fTimeLineTime > m_fDuration) {
		Stop();
		return TFALSE;
	}
	m_pNextFrame = GetNextNamedFrame(pTarget);
	if (m_pNextFrame != TNULL) RaiseFrameEvent(m_pNextFrame->m_iEventIndex, m_pNextFrame->m_wszName);
	m_fNextFrameTime = m_pNextFrame != TNULL ? m_pNextFrame->GetTime() : -1.0f;
	return TTRUE;
}

void TXUITimelineControl::PlayNext()
{
	PlayFrameRange(TNULL, TNULL, TTRUE);
}

void TXUITimelineControl::PlayRange(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	// A start name that no frame carries gives null, which plays everything from time 0 with
	// wrapping and ignores the end name.
	PlayFrameRange(FindNamedFrame(a_wszFrom), FindNamedFrame(a_wszTo), TFALSE);
}

void TXUITimelineControl::PlayNamedFrameRange(TINT a_iFrom, TINT a_iTo, TINT a_iVariant)
{
	if (a_iFrom == FRAME_NONE) {
		PlayFrameRange(TNULL, TNULL, TFALSE);
		return;
	}
	TINT iFrom = a_iFrom;
	TINT iTo = a_iTo;
	TINT iVariant = a_iVariant;
	// Each pass tries one pair of frames and then a plainer state, until FallBack reports
	// FRAME_NONE. With none of the frames present, PressDisable goes through NormalPress, Press
	// and Focus to Normal, which plays the whole timeline.
	for (;;) {
		NamedFrame* pFrom = TNULL;
		NamedFrame* pTo = TNULL;
		if (FindStandardFrames(iFrom, iTo, iVariant, pFrom, pTo)) {
			PlayFrameRange(pFrom, pTo, TFALSE);
			return;
		}
		iFrom = FallBack(iFrom, pFrom, pTo);
		if (iFrom == FRAME_NONE) return;
		iTo = iFrom + 1;
		// The variant is dropped along with the state: if variant 2 of Focus is missing, plain
		// Normal is tried next, not plain Focus.
		iVariant = 0;
	}
}

// Returns the start to try next, or FRAME_NONE when the request has been dealt with here. The
// fallback steps must not form a cycle, or the caller's loop would not end.
TINT TXUITimelineControl::FallBack(TINT a_iFrom, NamedFrame* a_pFrom, NamedFrame* a_pTo)
{
	switch (a_iFrom) {
	case FRAME_NORMAL:
		PlayFrameRange(TNULL, TNULL, TFALSE);
		return FRAME_NONE;
	case FRAME_NORMALDISABLE:
	case FRAME_FOCUS:
	case FRAME_KILLFOCUS:
	case FRAME_NORMALCHECK:
	case FRAME_NORMALSEL:
	case FRAME_SCROLLMORE:
		return FRAME_NORMAL;
	case FRAME_FOCUSDISABLE:
	case FRAME_INITFOCUS:
		return FRAME_FOCUS;
	case FRAME_INITFOCUSDISABLE:
		return FRAME_FOCUSDISABLE;
	case FRAME_PRESS:
		// The press animation is missing, so its end is reported now; otherwise an owner waiting
		// for the press to finish would hear nothing.
		RaiseFrameEvent(FRAME_ENDPRESS, TNULL);
		return FRAME_FOCUS;
	case FRAME_NORMALPRESS:
		return FRAME_PRESS;
	case FRAME_PRESSDISABLE:
		return FRAME_NORMALPRESS;
	case FRAME_FOCUSCHECK:
	case FRAME_NORMALCHECKDISABLE:
		return FRAME_NORMALCHECK;
	case FRAME_INITFOCUSCHECK:
	case FRAME_FOCUSCHECKDISABLE:
		return FRAME_FOCUSCHECK;
	case FRAME_INITFOCUSCHECKDISABLE:
		return FRAME_FOCUSCHECKDISABLE;
	case FRAME_NORMALSELCHECK:
	case FRAME_NORMALSELDISABLE:
		return FRAME_NORMALSEL;
	case FRAME_NORMALSELCHECKDISABLE:
		return FRAME_NORMALSELDISABLE;
	case FRAME_SCROLLING:
	case FRAME_SCROLLMOREDISABLE:
		return FRAME_SCROLLMORE;
	case FRAME_TRANSTO:
		// Transitions have no substitute animation; a scene is told at once that the transition
		// has ended.
		RaiseFrameEvent(FRAME_ENDTRANSTO, TNULL);
		return FRAME_NONE;
	case FRAME_TRANSFROM:
		RaiseFrameEvent(FRAME_ENDTRANSFROM, TNULL);
		return FRAME_NONE;
	case FRAME_TRANSBACKTO:
		if (IsOwnerScene()) SendEvent(m_pOwner, EVENT_TRANSBACKTOEND, TNULL);
		return FRAME_NONE;
	case FRAME_TRANSBACKFROM:
		if (IsOwnerScene()) SendEvent(m_pOwner, EVENT_TRANSBACKFROMEND, TNULL);
		return FRAME_NONE;
	default:
		// Whatever the failed lookup found is used. If the start is null, the whole timeline plays
		// from 0.
		PlayFrameRange(a_pFrom, a_pTo, TFALSE);
		return FRAME_NONE;
	}
}

TBOOL TXUITimelineControl::FindStandardFrames(TINT a_iFrom, TINT a_iTo, TINT a_iVariant, NamedFrame*& a_rpFrom,
                                             NamedFrame*& a_rpTo) const
{
	if (a_iTo == FRAME_NONE) return TFALSE;
	// For Normal, frames lying beyond the duration are accepted too. On failure a_rpFrom may
	// already be set while a_rpTo is still null, and FallBack receives both as they are.
	const TBOOL bAnyTime = a_iFrom == FRAME_NORMAL;
	a_rpFrom = FindStandardFrame(a_iFrom, a_iVariant);
	if (a_rpFrom == TNULL || (!bAnyTime && a_rpFrom->GetTime() > m_fDuration)) return TFALSE;
	a_rpTo = FindStandardFrame(a_iTo, a_iVariant);
	return a_rpTo != TNULL && (bAnyTime || a_rpTo->GetTime() <= m_fDuration);
}

TXUITimelineControl::NamedFrame* TXUITimelineControl::FindStandardFrame(TINT a_iIndex, TINT a_iVariant) const
{
	const TWCHAR* wszName = GetStandardFrameName(a_iIndex);
	if (wszName == TNULL || a_iVariant == 0) return FindNamedFrame(wszName);
	TWCHAR wszVariant[XUITIMELINECONTROL_FRAME_NAME_SIZE];
	// Variant 2 of Focus looks up "Focus2". The longest standard name has 24 characters, so a
	// number of up to 11 characters and the terminator fit in the 64.
	T2String16::Format(wszVariant, XUITIMELINECONTROL_FRAME_NAME_SIZE, u"%ls%d", wszName, a_iVariant);
	return FindNamedFrame(wszVariant);
}

// ---- Time ----

void TXUITimelineControl::Stop()
{
	// The pose is applied without wrapping, so a clock past the end rests on the last key. The
	// frame pointers are kept, which lets PlayNext resume.
	SetTime(m_fTimeLineTime, TFALSE);
	m_bPlaying = TFALSE;
	m_fTimelineRangeBegin = -1.0f;
	m_fTimelineRangeEnd = -1.0f;
}

void TXUITimelineControl::SetTime(TFLOAT a_fTime, TBOOL a_bWrap)
{
	// Setting -1 puts the timelines back to their first keyframe, once; repeating it does nothing.
	// Other times only pose: no named frame is handled and m_bPlaying is unchanged.
	if (m_fTimeLineTime != -1.0f && a_fTime == -1.0f) ResetTimelines();
	m_fTimeLineTime = a_fTime;
	if (a_fTime == -1.0f) return;
	PoseTimelines(a_fTime, a_bWrap);
}

void TXUITimelineControl::SetTimelineRange(TFLOAT a_fBegin, TFLOAT a_fEnd)
{
	// An unfit range is ignored and the old one stays. With a duration of 2.0, 0.5 to 2.0 is
	// accepted, but 1.0 to 1.0 and 1.0 to 2.5 are not. Setting a range does not start playback.
	if (a_fBegin < 0.0f || a_fBegin >= m_fDuration || a_fBegin >= a_fEnd || a_fEnd > m_fDuration) return;
	m_fTimelineRangeBegin = a_fBegin;
	m_fTimelineRangeEnd = a_fEnd;
	m_fTimeLineTime = a_fBegin;
}

void TXUITimelineControl::Reset()
{
	m_bPlaying = TFALSE;
	m_fNextFrameTime = -1.0f;
	m_pCurrentFrame = TNULL;
	// With no pending frame, a later PlayNext starts from time 0 instead of resuming.
	m_pNextFrame = TNULL;
	m_pEndFrame = TNULL;
	m_fTimelineRangeBegin = -1.0f;
	m_fTimelineRangeEnd = -1.0f;
	ResetTimelines();
}

void TXUITimelineControl::ResetTimelines()
{
	for (T2DList<TXUITimeline>::Iterator it = m_oTimelines.Begin(); it != m_oTimelines.End(); ++it) it->Reset();
	m_fTimeLineTime = -1.0f;
}

void TXUITimelineControl::BindTarget(TXUIElement* a_pElement)
{
	// With no timeline or several of them the call has no effect.
	if (m_uiNumTimelines != 1) return;
	m_pBoundElement = a_pElement;
	m_aTimelines[0].SetRetargetElement(a_pElement);
}

// ---- Lookups ----

TXUITimelineControl::NamedFrame* TXUITimelineControl::FindNamedFrame(const TWCHAR* a_wszName) const
{
	if (a_wszName == TNULL) return TNULL;
	for (T2DList<NamedFrame>::Iterator it = m_oNamedFrames.Begin(); it != m_oNamedFrames.End(); ++it) {
		// The whole name must match, and of several frames with the same name the first in the
		// list is found.
		if (it->m_wszName != TNULL && T2String16::Compare(it->m_wszName, a_wszName) == 0) return it.Get();
	}
	return TNULL;
}

TFLOAT TXUITimelineControl::GetNamedFrameTime(const TWCHAR* a_wszName) const
{
	const NamedFrame* pFrame = FindNamedFrame(a_wszName);
	return pFrame != TNULL ? pFrame->GetTime() : -1.0f;
}

TXUITimelineControl::NamedFrame* TXUITimelineControl::FindNamedFrameAtTime(TFLOAT a_fTime,
                                                                           TFLOAT a_fSecondsPerFrame) const
{
	for (T2DList<NamedFrame>::Iterator it = m_oNamedFrames.Begin(); it != m_oNamedFrames.End(); ++it) {
		// This is an exact float comparison, so a_fTime should come from the same multiplication
		// of frame number and factor.
		if (TFLOAT(it->m_uiFrame) * a_fSecondsPerFrame == a_fTime) return it.Get();
	}
	return TNULL;
}

TXUITimeline* TXUITimelineControl::FindTimeline(const TWCHAR* a_wszElementName) const
{
	if (a_wszElementName == TNULL) return TNULL;
	for (T2DList<TXUITimeline>::Iterator it = m_oTimelines.Begin(); it != m_oTimelines.End(); ++it) {
		const TWCHAR* wszId = it->GetControlledID();
		if (wszId != TNULL && T2String16::Compare(wszId, a_wszElementName) == 0) return it.Get();
	}
	return TNULL;
}

TXUITimelineControl::NamedFrame* TXUITimelineControl::GetNextNamedFrame(const NamedFrame* a_pFrame) const
{
	if (a_pFrame == TNULL || !m_oNamedFrames.IsInList(a_pFrame)) return TNULL;
	T2DList<NamedFrame>::Iterator itNext = T2DList<NamedFrame>::Iterator(const_cast<NamedFrame*>(a_pFrame)).Next();
	// After the last frame the search goes round to the first, so a lone frame is its own
	// successor.
	return itNext != m_oNamedFrames.End() ? itNext.Get() : m_oNamedFrames.Front();
}

TXUITimelineControl::NamedFrame* TXUITimelineControl::FindJumpTarget(const NamedFrame* a_pFrame) const
{
	return FindNamedFrame(a_pFrame->m_wszTarget);
}

const TWCHAR* TXUITimelineControl::GetStandardFrameName(TINT a_iIndex)
{
	if (a_iIndex < 0 || a_iIndex >= FRAME_NUMOF) return TNULL;
	return s_awszStandardFrameNames[a_iIndex];
}

TINT TXUITimelineControl::GetEventIndex(const TWCHAR* a_wszName)
{
	if (a_wszName == TNULL) return FRAME_NONE;
	for (TINT i = 0; i < FRAME_NUMOF; ++i) {
		const TWCHAR* wszStandard = s_awszStandardFrameNames[i];
		// Only the length of the standard name is compared and the first hit wins, so "Focus2"
		// counts as Focus and "EndNormalCheck" as EndNormal. Table order therefore decides between
		// names that share a beginning.
		if (T2String16::Compare(wszStandard, a_wszName, T2String16::Length(wszStandard)) == 0) return i;
	}
	return FRAME_NONE;
}

// ---- Events ----

TBOOL TXUITimelineControl::IsOwnerScene() const
{
	TClass* pScene = TClass::Find("TXUIScene", &TGetClass(TXUIElement));
	// If the class lookup fails, the owner counts as no scene and the events guarded by this test
	// are not sent.
	return pScene != TNULL && m_pOwner->GetClass()->IsA(pScene);
}

void TXUITimelineControl::RaiseFrameEvent(TINT a_iEventIndex, const TWCHAR* a_wszName)
{
	switch (a_iEventIndex) {
	case FRAME_ENDPRESS:
		SendEvent(m_pOwner, EVENT_PRESSEND, TNULL);
		break;
	case FRAME_ENDSCROLLING:
		SendEvent(m_pOwner, EVENT_SCROLLEND, TNULL);
		break;
	case FRAME_ENDTRANSTO:
		if (IsOwnerScene()) SendEvent(m_pOwner, EVENT_TRANSTOEND, TNULL);
		break;
	case FRAME_ENDTRANSFROM:
		if (IsOwnerScene()) SendEvent(m_pOwner, EVENT_TRANSFROMEND, TNULL);
		break;
	case FRAME_ENDTRANSBACKTO:
		if (IsOwnerScene()) SendEvent(m_pOwner, EVENT_TRANSBACKTOEND, TNULL);
		break;
	case FRAME_ENDTRANSBACKFROM:
		if (IsOwnerScene()) SendEvent(m_pOwner, EVENT_TRANSBACKFROMEND, TNULL);
		break;
	case FRAME_NONE:
		// A frame without a name stands for nothing.
		if (a_wszName != TNULL) SendEvent(m_pOwner, EVENT_NAMEDFRAME, a_wszName);
		break;
	// Standard names without an event of their own are silent; EVENT_NAMEDFRAME is sent only for
	// names that match no table entry.
	default:
		break;
	}
}

// Used when a range is over before it starts. Unlike RaiseFrameEvent, it sends the transition
// events without asking whether the owner is a scene.
void TXUITimelineControl::SendEndFrameEvent(const NamedFrame* a_pFrame)
{
	switch (a_pFrame->m_iEventIndex) {
	case FRAME_ENDPRESS: SendEvent(m_pOwner, EVENT_PRESSEND, TNULL); break;
	case FRAME_ENDTRANSTO: SendEvent(m_pOwner, EVENT_TRANSTOEND, TNULL); break;
	case FRAME_ENDTRANSFROM: SendEvent(m_pOwner, EVENT_TRANSFROMEND, TNULL); break;
	case FRAME_ENDTRANSBACKTO: SendEvent(m_pOwner, EVENT_TRANSBACKTOEND, TNULL); break;
	case FRAME_ENDTRANSBACKFROM: SendEvent(m_pOwner, EVENT_TRANSBACKFROMEND, TNULL); break;
	case FRAME_NONE:
		if (a_pFrame->m_wszName != TNULL) SendEvent(m_pOwner, EVENT_NAMEDFRAME, a_pFrame->m_wszName);
		break;
	default:
		break;
	}
}

void TXUITimelineControl::SendEvent(TXUIElement* a_pElement, TINT a_iType, const TWCHAR* a_wszArgument)
{
	TXUIElement* pElement = a_pElement;
	// The event climbs from the element to its parents until one handles it. The first element is
	// asked whatever its kind, but a parent must be a XUI element, which makes the cast valid, and
	// a control; the first that is not ends the climb.
	while (!pElement->ProcessEvent(a_iType, a_wszArgument)) {
		T2GUIElement* pParent = pElement->GetParent();
		if (pParent == TNULL || !pParent->GetFlag(T2GUIElement::FLAGS_XUIELEMENT)) return;
		pElement = static_cast<TXUIElement*>(pParent);
		if (!pElement->IsControl()) return;
	}
}

} // namespace Varen
