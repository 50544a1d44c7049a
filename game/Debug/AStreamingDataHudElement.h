#pragma once
// A debugging panel of eighteen text lines on sound memory, music streaming, terrain
// streaming and positional sounds, refreshed every update while its display is enabled. No
// part of the game creates it; it is offered for debugging.
//
// Not built yet (T2GUI): the element base (T2GUIElement) and one T2GUITextBox per line (message
// font, width 500, fixed 600 x 21, centred, colour 0xFFFFFF00), line 0 the first child of the
// GUI manager's safe area anchored at its top centre, each further line hanging below the one
// before. Until then the lines are texts that IsShowingLines says are shown.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TSingleton.h"

class ADebugLog;

class AStreamingDataHudElement : public Varen::TSingleton<AStreamingDataHudElement>
{
public:
	static constexpr TINT NUM_LINES = 18;
	// UTF-16 units per line, the terminator included.
	static constexpr TINT LINE_SIZE = 128;

	AStreamingDataHudElement();
	~AStreamingDataHudElement();

	// a_fDeltaTime: seconds.
	void Update(TFLOAT a_fDeltaTime);
	void ResetCounters();

	// Feeds of the sound-file reader.
	void OnReadStart(TINT a_iSize);
	void OnReadEnd();
	static void OnReadStart(AStreamingDataHudElement* a_pElement, TINT a_iSize) { a_pElement->OnReadStart(a_iSize); }
	static void OnReadEnd(AStreamingDataHudElement* a_pElement) { a_pElement->OnReadEnd(); }

	// Empties the panel's log file "SFS.csv".
	void ClearLog();

	void SetDisplayEnabled(TBOOL a_bEnabled) { m_bDisplayEnabled = a_bEnabled; }
	TBOOL IsDisplayEnabled() const { return m_bDisplayEnabled; }
	TBOOL IsShowingLines() const { return m_bLinesShown; }
	const TWCHAR* GetLine(TINT a_iLine) const { return m_aawcLines[a_iLine]; }

private:
	void FormatLine(TINT a_iLine, const TWCHAR* a_wszFormat, ...);
	void UpdateCounters(TFLOAT a_fDeltaTime);

	TWCHAR m_aawcLines[NUM_LINES][LINE_SIZE];
	TBOOL m_bLinesShown;
	TBOOL m_bDisplayEnabled;
	ADebugLog* m_pLog;
	// Seconds.
	TFLOAT m_fTimeSinceQueueBusy;
	TFLOAT m_fQueueBusyTime;
	TFLOAT m_fQueueBusyPeak;
	TINT32 m_iQueueSize;
	TINT32 m_iQueueSizePeak;
	// Bytes.
	TINT32 m_iReadSize;
	TINT32 m_iReadSizePeak;
	TBOOL m_bReading;
	// Seconds.
	TFLOAT m_fReadTime;
	TFLOAT m_fReadTimePeak;
	TFLOAT m_fTimeSinceReset;
};
