#pragma once
// One subtitle: walks the lines of a subtitle track against its own clock and shows the current
// line in a 2D GUI text box at the bottom centre of the screen. The track lives in the subtitle
// manager's container and is used in place.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/GUI/T2GUITextBox.h"
#include "engine/Varen/T2SList.h"

class ASubtitle : public Varen::T2SList<ASubtitle, 0>::Node
{
public:
	// File records. Times are milliseconds; the text is zero-terminated UTF-16.
	struct Line
	{
		TINT32 m_iStartTime;
		TINT32 m_iEndTime;
		Varen::TPtr32<const TWCHAR> m_pText;
	};

	struct SubHeader
	{
		TINT32 m_iNumLines;
		Line m_aLines[1];
	};

	static constexpr TUINT32 SUBHEADER_FIXED_SIZE = 4;
	static constexpr TFLOAT MARGIN_WIDTH = 80.0f;
	static constexpr TFLOAT BOX_HEIGHT = 60.0f;
	static constexpr TUINT8 RENDER_MASK = 16;

	ASubtitle();
	virtual ~ASubtitle();

	// Resets, takes the track (checked by its holder), shows its first line at once when it
	// starts at time 0 or earlier, then attaches the text box.
	void Start(const SubHeader* a_pTrack);
	// Advances the clock by a_fDeltaTime seconds; true while a line is shown.
	TBOOL Update(TFLOAT a_fDeltaTime);
	// Seconds. Resumes from the current line unless the time goes back; a time past the last
	// line shows nothing and keeps the current line and time.
	void SetTime(TFLOAT a_fTime);
	// Scales every line time so that the last line ends at a_fSeconds; nothing without a track
	// whose last line ends after 0.
	void SetDuration(TFLOAT a_fSeconds);
	// Makes a line current at its start time; the text box is not updated.
	void SetLine(TINT a_iLine);
	// No track, line 0 at time 0, no text, scale 1; the text box is emptied and detached.
	void Reset();
	// Lays the text box out under the 2D GUI root, showing the current text; nothing without a
	// 2D GUI.
	void Show();

	const SubHeader* GetTrack() const { return m_pSubHeader; }
	TINT GetCurrentLine() const { return m_iCurrentLine; }
	TFLOAT GetCurrentTime() const { return m_fCurrentTime; }
	// Null between lines and past the last one.
	const TWCHAR* GetCurrentText() const { return m_pCurrentText; }
	TFLOAT GetTimeScale() const { return m_fTimeScale; }
	Varen::T2GUITextBox& GetTextBox() { return m_oTextBox; }

private:
	// A line time in seconds, scaled.
	TFLOAT ToSeconds(TINT32 a_iMilliseconds) const;

	const SubHeader* m_pSubHeader;
	TINT m_iCurrentLine;
	TFLOAT m_fCurrentTime;
	const TWCHAR* m_pCurrentText;
	Varen::T2GUITextBox m_oTextBox;
	TFLOAT m_fTimeScale;
};

static_assert(sizeof(ASubtitle::Line) == 12);
static_assert(offsetof(ASubtitle::Line, m_iEndTime) == 4 && offsetof(ASubtitle::Line, m_pText) == 8);
static_assert(offsetof(ASubtitle::SubHeader, m_aLines) == ASubtitle::SUBHEADER_FIXED_SIZE);
