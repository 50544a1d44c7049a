#pragma once
// The animation player of one XUI object (a scene, a group or a visual embeds one). It owns the
// object's named frames (markers on the time axis with a name, a frame number and a command)
// and its element timelines, keeps the current time in seconds, plays named-frame ranges,
// obeys the commands of the frames it reaches (play on, stop, jump), loops a numeric time range
// and turns the frames it reaches into events that climb the control tree.
//
// Three states: stopped and not posed (time -1), posed (time 0 or more, not playing), playing.
// Playback allocates nothing: both arrays are made once by Create on the XUI heap.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2DList.h"

namespace Varen {

class TXUIElement;
class TXUIResource;
class TXUITimeline;
class XURXUIObjectData;

class TXUITimelineControl
{
public:
	// Indices into the standard frame name table.
	enum STANDARDFRAME : TINT
	{
		FRAME_NONE = -1,
		FRAME_NORMAL = 0,
		FRAME_ENDNORMAL,
		FRAME_NORMALDISABLE,
		FRAME_ENDNORMALDISABLE,
		FRAME_FOCUS,
		FRAME_ENDFOCUS,
		FRAME_FOCUSLOOP,
		FRAME_FOCUSDISABLE,
		FRAME_ENDFOCUSDISABLE,
		FRAME_INACTIVEFOCUSLOOP,
		FRAME_INITFOCUS,
		FRAME_ENDINITFOCUS,
		FRAME_INITFOCUSDISABLE,
		FRAME_ENDINITFOCUSDISABLE,
		FRAME_KILLFOCUS,
		FRAME_PRESS,
		FRAME_ENDPRESS,
		FRAME_NORMALPRESS,
		FRAME_ENDNORMALPRESS,
		FRAME_PRESSDISABLE,
		FRAME_ENDPRESSDISABLE,
		FRAME_NORMALCHECK,
		FRAME_ENDNORMALCHECK,
		FRAME_FOCUSCHECK,
		FRAME_ENDFOCUSCHECK,
		FRAME_FOCUSLOOP2, // the same text as FRAME_FOCUSLOOP
		FRAME_INITFOCUSCHECK,
		FRAME_ENDINITFOCUSCHECK,
		FRAME_NORMALCHECKDISABLE,
		FRAME_ENDNORMALCHECKDISABLE,
		FRAME_FOCUSCHECKDISABLE,
		FRAME_ENDFOCUSCHECKDISABLE,
		FRAME_INITFOCUSCHECKDISABLE,
		FRAME_ENDINITFOCUSCHECKDISABLE,
		FRAME_NORMALSEL,
		FRAME_ENDNORMALSEL,
		FRAME_NORMALSELCHECK,
		FRAME_ENDNORMALSELCHECK,
		FRAME_NORMALSELDISABLE,
		FRAME_ENDNORMALSELDISABLE,
		FRAME_NORMALSELCHECKDISABLE,
		FRAME_ENDNORMALSELCHECKDISABLE,
		FRAME_SCROLLMORE,
		FRAME_ENDSCROLLMORE,
		FRAME_SCROLLING,
		FRAME_ENDSCROLLING,
		FRAME_SCROLLMOREDISABLE,
		FRAME_ENDSCROLLMOREDISABLE,
		FRAME_TRANSTO,
		FRAME_ENDTRANSTO,
		FRAME_TRANSFROM,
		FRAME_ENDTRANSFROM,
		FRAME_TRANSBACKTO,
		FRAME_ENDTRANSBACKTO,
		FRAME_TRANSBACKFROM,
		FRAME_ENDTRANSBACKFROM,
		FRAME_NUMOF,
	};

	// Event types of TXUIElement::ProcessEvent.
	enum EVENT : TINT
	{
		EVENT_PRESS = 1,
		EVENT_PRESSEND = 2,
		EVENT_FOCUSGAINED = 3,
		EVENT_TRANSFROMEND = 4,
		EVENT_TRANSTOEND = 5,
		EVENT_TRANSBACKFROMEND = 6,
		EVENT_TRANSBACKTOEND = 7,
		EVENT_SCROLLEND = 8,
		// Any other named frame; the argument is its name.
		EVENT_NAMEDFRAME = 9,
	};

	// What playback does on reaching a frame.
	enum COMMAND : TUINT16
	{
		COMMAND_PLAY = 0,
		COMMAND_STOP = 1,
		COMMAND_JUMP = 2,
		COMMAND_JUMP2 = 3,
	};

	static constexpr TFLOAT SECONDS_PER_FRAME = 0.016666668f;

	struct NamedFrame : public T2DList<NamedFrame>::Node
	{
		TFLOAT GetTime() const { return TFLOAT(m_uiFrame) * SECONDS_PER_FRAME; }

		// The first standard name that prefixes m_wszName; FRAME_NONE when none or no name.
		TINT m_iEventIndex = FRAME_NONE;
		// Resource strings, not owned; null when the record gives none.
		const TWCHAR* m_wszName = TNULL;
		const TWCHAR* m_wszTarget = TNULL;
		TUINT16 m_uiFrame = 0;
		TUINT16 m_uiCommand = COMMAND_PLAY;
	};

	// Not posed, not playing, no frames or timelines.
	explicit TXUITimelineControl(TXUIElement* a_pOwner);
	~TXUITimelineControl();

	TXUITimelineControl(const TXUITimelineControl&) = delete;
	TXUITimelineControl& operator=(const TXUITimelineControl&) = delete;

	// Builds the named frames and the element timelines of a_pRecord; the timelines find their
	// animated elements below the owner, so its children must exist. The resource and the
	// record must outlive the control.
	void Create(TXUIResource* a_pResource, const XURXUIObjectData* a_pRecord);

	// Advances a playing control by a_fDeltaTime seconds, handles at most one named frame and
	// poses the timelines when the owner is visible.
	void Update(TFLOAT a_fDeltaTime);

	// Plays a standard-name range (FRAME_NONE: everything); a non-zero variant appends its
	// number to both names. Missing frames fall back to related ranges.
	void PlayNamedFrameRange(TINT a_iFrom, TINT a_iTo, TINT a_iVariant);
	// Plays between the frames of those names (null or missing: none).
	void PlayRange(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo);
	// The core play operation. Null a_pFrom: go on from the next frame (a_bContinue) or play
	// everything with wrap.
	void PlayFrameRange(NamedFrame* a_pFrom, NamedFrame* a_pTo, TBOOL a_bContinue);
	void PlayNext();
	// Poses at the current time without wrap, stops playing and clears the numeric range.
	void Stop();
	// Poses the timelines at a_fTime; -1 returns to not posed.
	void SetTime(TFLOAT a_fTime, TBOOL a_bWrap);
	// Loops a_fBegin..a_fEnd and moves there; ignored unless 0 <= begin < duration,
	// begin < end and end <= duration.
	void SetTimelineRange(TFLOAT a_fBegin, TFLOAT a_fEnd);
	// Not playing, not posed, no frames or range; the timelines back to their first keys.
	void Reset();
	void ResetTimelines();
	// With exactly one timeline: its keys go to a_pElement instead of its own target.
	void BindTarget(TXUIElement* a_pElement);

	void SetWrap(TBOOL a_bWrap) { m_bWrap = a_bWrap; }
	TBOOL GetWrap() const { return m_bWrap; }
	// Seconds; -1 while not posed.
	TFLOAT GetTime() const { return m_fTimeLineTime; }
	// The longest timeline's length in seconds; 0 without timelines.
	TFLOAT GetDuration() const { return m_fDuration; }
	TBOOL IsPlaying() const { return m_bPlaying; }
	TFLOAT GetTimelineRangeBegin() const { return m_fTimelineRangeBegin; }
	TFLOAT GetTimelineRangeEnd() const { return m_fTimelineRangeEnd; }
	TXUIElement* GetOwner() const { return m_pOwner; }
	TXUIElement* GetBoundElement() const { return m_pBoundElement; }
	NamedFrame* GetCurrentFrame() const { return m_pCurrentFrame; }
	NamedFrame* GetNextFrame() const { return m_pNextFrame; }
	NamedFrame* GetEndFrame() const { return m_pEndFrame; }
	TUINT32 GetNumNamedFrames() const { return m_uiNumNamedFrames; }
	// The frame of that index in record order; null past the last.
	NamedFrame* GetNamedFrame(TUINT32 a_uiIndex) const
	{
		return a_uiIndex < m_uiNumNamedFrames ? &m_aNamedFrames[a_uiIndex] : TNULL;
	}
	TUINT32 GetNumTimelines() const { return m_uiNumTimelines; }

	// The first frame in record order named exactly a_wszName; null for a null name or none.
	NamedFrame* FindNamedFrame(const TWCHAR* a_wszName) const;
	// That frame's time in seconds; -1 when there is no such frame.
	TFLOAT GetNamedFrameTime(const TWCHAR* a_wszName) const;
	// The first frame whose frame number times a_fSecondsPerFrame equals a_fTime.
	NamedFrame* FindNamedFrameAtTime(TFLOAT a_fTime, TFLOAT a_fSecondsPerFrame) const;
	// The timeline whose animated element has that id; null when none.
	TXUITimeline* FindTimeline(const TWCHAR* a_wszElementName) const;
	// The frame after a_pFrame in record order, the first after the last; null when a_pFrame
	// is not one of this control's frames.
	NamedFrame* GetNextNamedFrame(const NamedFrame* a_pFrame) const;

	// The standard name of an index; null outside 0..FRAME_NUMOF-1.
	static const TWCHAR* GetStandardFrameName(TINT a_iIndex);
	// The index of the first standard name that prefixes a_wszName; FRAME_NONE when none.
	static TINT GetEventIndex(const TWCHAR* a_wszName);

	// Sends the event a frame of that index and name stands for to the owner.
	void RaiseFrameEvent(TINT a_iEventIndex, const TWCHAR* a_wszName);
	// a_pElement's ProcessEvent; while unhandled, the same goes to the parent as long as that
	// parent is a control.
	static void SendEvent(TXUIElement* a_pElement, TINT a_iType, const TWCHAR* a_wszArgument);

private:
	void CreateNamedFrames(TXUIResource* a_pResource, const XURXUIObjectData* a_pRecord);
	TBOOL CreateTimelines(TXUIResource* a_pResource, const XURXUIObjectData* a_pRecord);
	// One reached frame of Update: its event, then its command.
	void HandleReachedFrame();
	// The frame a jump command goes to; null when its target names none.
	NamedFrame* FindJumpTarget(const NamedFrame* a_pFrame) const;
	// Plays from a jump frame's target (from the frame itself when its target names none);
	// false when playback stopped.
	TBOOL StartFromJumpTarget(NamedFrame* a_pFrom, NamedFrame* a_pTo);
	// Starts a range at a play-on frame; false when playback stopped.
	TBOOL StartFromPlayFrame(NamedFrame* a_pFrom, NamedFrame* a_pTo);
	// Sends an end frame's event to the owner whatever its class.
	void SendEndFrameEvent(const NamedFrame* a_pFrame);
	// Looks both standard frames up; true when both exist within the duration (any time for
	// FRAME_NORMAL). What was found is left in the two frames either way.
	TBOOL FindStandardFrames(TINT a_iFrom, TINT a_iTo, TINT a_iVariant, NamedFrame*& a_rpFrom,
	                         NamedFrame*& a_rpTo) const;
	// A standard frame by index, with the variant number appended when it is not 0.
	NamedFrame* FindStandardFrame(TINT a_iIndex, TINT a_iVariant) const;
	// The pair a missing from frame falls back to; FRAME_NONE when the fallback ends the call.
	TINT FallBack(TINT a_iFrom, NamedFrame* a_pFrom, NamedFrame* a_pTo);
	void PoseTimelines(TFLOAT a_fTime, TBOOL a_bWrap);
	TBOOL IsOwnerScene() const;

	NamedFrame* m_pCurrentFrame;
	NamedFrame* m_pNextFrame;
	NamedFrame* m_pEndFrame;
	TFLOAT m_fTimeLineTime;
	TFLOAT m_fNextFrameTime;
	TFLOAT m_fTimelineRangeBegin;
	TFLOAT m_fTimelineRangeEnd;
	TXUIElement* m_pOwner;
	TXUIElement* m_pBoundElement;
	NamedFrame* m_aNamedFrames;
	TXUITimeline* m_aTimelines;
	TUINT32 m_uiNumNamedFrames;
	TUINT32 m_uiNumTimelines;
	T2DList<NamedFrame> m_oNamedFrames;
	T2DList<TXUITimeline> m_oTimelines;
	TFLOAT m_fDuration;
	TBOOL m_bWrap;
	TBOOL m_bPlaying;
};

} // namespace Varen
