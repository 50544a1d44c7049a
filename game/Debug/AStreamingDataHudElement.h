#pragma once
// A debugging panel of eighteen text lines on sound memory, music streaming, terrain
// streaming and positional sounds, refreshed every update while its display is enabled. No
// part of the game creates it; it is offered for debugging.
//
// Each line is a text box over its own buffer; CreateLines hangs them in one column, each line
// below the one before, line 0 at the top centre of the GUI manager's safe area.

#include "engine/Core/TTypes.h"
#include "engine/GUI/T2GUIElement.h"
#include "engine/GUI/T2GUITextBox.h"
#include "engine/Varen/TSingleton.h"

class ADebugLog;

class AStreamingDataHudElement : public Varen::T2GUIElement, public Varen::TSingleton<AStreamingDataHudElement>
{
public:
	static constexpr TINT NUM_LINES = 18;
	// UTF-16 units per line, the terminator included.
	static constexpr TINT LINE_SIZE = 128;
	static constexpr TFLOAT LINE_WRAP_WIDTH = 500.0f;
	static constexpr TFLOAT LINE_WIDTH = 600.0f;
	static constexpr TFLOAT LINE_HEIGHT = 21.0f;
	static constexpr TUINT32 LINE_COLOUR = 0xFFFFFF00;

	AStreamingDataHudElement();
	// Takes the lines out of the tree.
	~AStreamingDataHudElement() override;

	// Sets up the text boxes of the lines and hangs them in one column.
	void CreateLines();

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
	// Line 0 is visible: hiding it hides the lines hanging below it.
	TBOOL IsShowingLines() const { return m_aLines[0].m_oTextBox.GetFlag(FLAGS_VISIBLE); }
	const TWCHAR* GetLine(TINT a_iLine) const { return m_aLines[a_iLine].m_awcText; }
	Varen::T2GUITextBox& GetLineTextBox(TINT a_iLine) { return m_aLines[a_iLine].m_oTextBox; }

private:
	void FormatLine(TINT a_iLine, const TWCHAR* a_wszFormat, ...);
	void UpdateCounters(TFLOAT a_fDeltaTime);

	struct Line
	{
		TWCHAR m_awcText[LINE_SIZE];
		Varen::T2GUITextBox m_oTextBox;
	};

	Line m_aLines[NUM_LINES];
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
