#pragma once
// The developer console: a game state pushed over the current one that pauses the game, takes
// keyboard text into a prompt line, keeps a history, completes names and executes lines.
// The same class owns the process-wide registries (commands, variables, output, history) and
// the execution of one line. They exist whether or not a console is open and are usable from
// static initialisers: every registry and every text they hold lives on the console allocator.

#include <cstdarg>

#include "engine/Core/TTypes.h"
#include "engine/GUI/T2GUIRectangle.h"
#include "engine/Varen/TSingleton.h"
#include "engine/Varen/TString8.h"
#include "engine/VarenTools/T2DynamicVector.h"
#include "game/GameInterface/AGameState.h"
#include "game/Input/AInputHelper.h"
#include "game/Input/AInputHelperSimple.h"

class AConsoleVar;

class AConsoleState : public AGameState, public Varen::TSingleton<AConsoleState>
{
	TDECLARE_CLASS(AConsoleState, AGameState)

public:
	// Command numbers of the console input map.
	enum ACTION : TINT
	{
		ACTION_HistoryOlder = 2,
		ACTION_HistoryNewer = 3,
		ACTION_Close = 20,
		ACTION_DeleteCharacter = 24,
		ACTION_Complete = 25,
		ACTION_Execute = 28,
		ACTION_Unused = 29,
	};

	// Seconds.
	static constexpr TFLOAT DELETE_REPEAT_TIME = 0.1f;
	static constexpr TFLOAT UNUSED_REPEAT_TIME = 0.2f;
	static constexpr TFLOAT CURSOR_PERIOD = 0.5f;
	static constexpr TFLOAT CURSOR_SHOWN_AFTER = 0.25f;

	static constexpr TINT KEY_READER_SIZE = 128;
	static constexpr TINT FIRST_KEY_CODE = 0x20001;
	static constexpr TINT LAST_KEY_CODE = 0x2007F;
	// The typed line is kept this short so that it always fits the line buffers.
	static constexpr TINT MAX_INPUT_LENGTH = 255;
	static constexpr TINT LINE_BUFFER_SIZE = 1024;
	// Share of the safe area's height that the output lines fill.
	static constexpr TFLOAT TEXT_AREA_SHARE = 0.5f;
	// The background panel: this share of the GUI root's height, black at half alpha.
	static constexpr TFLOAT PANEL_HEIGHT_SHARE = 0.95f;
	static constexpr TUINT32 PANEL_COLOUR = 0x7F000000;
	// a_pTokens[0] is the command name as typed; a_iCount is at least 1.
	typedef void (*t_CommandHandler)(const Varen::TString8* a_pTokens, TINT a_iCount);

	// Registries grow by this many entries at a time.
	static constexpr TINT LIST_GROW_SIZE = 1024;
	static constexpr TINT COMPLETE_BUFFER_SIZE = 1024;

	struct Command
	{
		Command();
		Command(const TCHAR* a_szName, t_CommandHandler a_fnHandler);
		Command(const Command& a_rOther);
		Command& operator=(const Command&) = delete;

		Varen::TString8 m_strName;
		t_CommandHandler m_fnHandler;
	};

	// One line of the output or history list.
	struct Line
	{
		Line();
		explicit Line(const TCHAR* a_szText);
		Line(const Line& a_rOther);
		Line& operator=(const Line&) = delete;

		Varen::TString8 m_strText;
	};

	typedef Varen::T2DynamicVector<Command> CommandList;
	typedef Varen::T2DynamicVector<AConsoleVar*> VariableList;
	typedef Varen::T2DynamicVector<Line> LineList;

	// A second command whose name differs only in case is ignored (the first handler stays).
	static void RegisterCommand(const TCHAR* a_szName, t_CommandHandler a_fnHandler);
	// Removes the first command with that handler.
	static void UnregisterCommand(t_CommandHandler a_fnHandler);
	// A second variable whose name differs only in case is ignored.
	static void RegisterVariable(AConsoleVar* a_pVar);
	static void UnregisterVariable(AConsoleVar* a_pVar);

	// One output entry, whatever line breaks it holds; cut at the string manager's scratch size.
	static void Print(const TCHAR* a_szFormat, ...) TFORMAT(1, 2);
	static void PrintV(const TCHAR* a_szFormat, va_list a_vargs);
	static void ClearOutput();
	static void DestroyLists();
	static Varen::T2Allocator* GetAllocator();

	static void Execute(const Varen::TString8& a_rLine);
	// The a_iIndex-th name (from 0) that starts with the prefix, variables before commands;
	// past the last match the last match, and "" when nothing matches. The text lives in a
	// static buffer that the next call overwrites.
	static const TCHAR* Complete(const Varen::TString8& a_rPrefix, TINT a_iIndex);
	static TBOOL MatchesPrefix(const Varen::TString8& a_rName, const Varen::TString8& a_rPrefix, TINT a_iPrefixLength);
	// Copies a_iCount characters from a_iStart and terminates; a request that does not fit
	// the text or the destination is reported and copies nothing but the terminator.
	static void CopySubstring(TCHAR* a_pDest, TINT a_iDestLen, const TCHAR* a_szText, TINT a_iStart, TINT a_iCount);
	static AConsoleVar* FindVariable(const TCHAR* a_szName);
	static Command* FindCommand(const TCHAR* a_szName);
	static void SetVariableFromArgs(AConsoleVar* a_pVar, const Varen::TString8* a_pTokens);
	static void PrintVariable(AConsoleVar* a_pVar);

	static CommandList& GetCommands();
	static VariableList& GetVariables();
	static LineList& GetOutput();
	static LineList& GetHistory();

	// Pushes a new console over the current state when that state allows it, no console is on
	// the stack, and a current camera and the message font exist. The game-state controller
	// calls it once per frame when the console key asked for a console.
	static TBOOL TryOpen();

	AConsoleState();
	~AConsoleState() override;

	TBOOL CanUpdateWhilePaused() override { return TTRUE; }
	TINT OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnInsertion() override;
	void OnRemoval() override;
	void OnActivate() override;
	void OnDeactivate() override;
	TBOOL CanOpenConsole() override { return TFALSE; }

	// Draws the prompt and the newest output lines through the console host.
	void Render();
	// The background panel's render callback.
	static void RenderCallback();
	// ">line|" while the cursor shows, else ">line"; cut to the buffer.
	void FormatPrompt(TCHAR* a_pBuffer, TINT a_iSize) const;

	const Varen::TString8& GetInputLine() const { return m_strInput; }
	TINT GetCompletionIndex() const { return m_iCompletionIndex; }
	TINT GetHistoryIndex() const { return m_iHistoryIndex; }
	TFLOAT GetCursorTimer() const { return m_fCursorTimer; }
	// The prompt line included.
	TINT GetNumTextBoxes() const { return m_iNumTextBoxes; }
	Varen::T2GUIRectangle& GetPanel() { return m_oPanel; }

private:
	static void AddLine(LineList& a_rList, const TCHAR* a_szText);

	// Sized to the GUI root and drawn over its other children; nothing without a GUI root.
	void CreatePanel();
	static void PanelRenderCallback(Varen::T2GUIElement*) { RenderCallback(); }
	void SetInput(const TCHAR* a_szText);
	void DeleteLastCharacter();
	void StepHistory(TINT a_iStep);
	void CompleteInput();
	void ExecuteInput();
	void TypeKeys();
	static void DrawLine(const TCHAR* a_szText, TINT a_iRow);

	Varen::TString8 m_strInput;
	TINT32 m_iCompletionIndex;
	Varen::TString8 m_strCompletionPrefix;
	TINT32 m_iHistoryIndex;
	TFLOAT m_fCursorTimer;
	// Translucent, over the rest of the GUI root, drawing the lines through its callback.
	Varen::T2GUIRectangle m_oPanel;
	TINT32 m_iNumTextBoxes;
	AInputHelper m_oActions;
	AInputHelperSimple m_oKeys;
	TBOOL m_bSavedCameraLocked;
	TBOOL m_bSavedPaused;
	Varen::TString8::DefaultAllocatorCB m_fnSavedAllocatorCB;
};
