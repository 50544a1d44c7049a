#pragma once
// The developer console's process-wide registries (commands, variables, output, history) and
// the execution of one line. They exist whether or not a console is open and are usable from
// static initialisers: every registry and every text they hold lives on the console allocator.

#include <cstdarg>

#include "engine/Core/TTypes.h"
#include "engine/Varen/TString8.h"
#include "engine/VarenTools/T2DynamicVector.h"

class AConsoleVar;

class AConsoleState
{
public:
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

private:
	static void AddLine(LineList& a_rList, const TCHAR* a_szText);
};
