/*
 * Keeps commands, variables, output and history in static lists that outlive any one console, and
 * runs the game state that edits and executes an input line. TryOpen pushes the state, OnInsertion
 * pauses the application and locks the camera, and OnRemoval undoes this. OnUpdate turns actions
 * and keys into edits, and a finished line goes through ExecuteInput to Execute, which tries
 * variables before commands and appends to output and history. The panel's render callback draws
 * the prompt and the newest output.
 */
#include "game/Console/AConsoleState.h"

#include <cmath>
#include <cstdio>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/GUI/T2GUI.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TStringManager.h"
#include "game/Console/AConsoleAllocator.h"
#include "game/Console/AConsoleHost.h"
#include "game/Console/AConsoleVar.h"
#include "game/Console/AConsoleVariables.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/Input/AInputManager2.h"
#include "game/Memory/AMemory.h"

TDEFINE_CLASS_EX(AConsoleState, AGameState, &Varen::TClassNoOperation, &AConsoleState::DestroyLists, 0, 1);

namespace {

// Constant initialisation makes the allocator usable by static initialisers in other translation
// units, whatever order they run in.
constinit AConsoleAllocator s_oConsoleAllocator;

typedef Varen::T2DynamicVector<Varen::TString8> TokenList;

// Splits at single spaces after the leading ones: each space ends a token, even an empty one.
void Tokenise(const Varen::TString8& a_rLine, TokenList& a_rTokens)
{
	const TCHAR* pcLine = a_rLine.GetString();
	TINT iLength = a_rLine.Length();
	TINT i = 0;
	while (i < iLength && pcLine[i] == ' ') i++;

	TINT iStart = i;
	// "a  b" with two spaces gives "a", an empty token and "b". A trailing space ends the last
	// token without adding an empty one, and a line of spaces gives none.
	for (; i < iLength; i++) {
		if (pcLine[i] == ' ') {
			a_rTokens.PushBack(Varen::TString8()).Copy(pcLine + iStart, i - iStart);
			iStart = i + 1;
		}
		else if (i == iLength - 1) {
			// The last token has no space after it, so the end of the line closes it.
			a_rTokens.PushBack(Varen::TString8()).Copy(pcLine + iStart, iLength - iStart);
		}
	}
}

} // namespace

AConsoleState::Command::Command() : m_strName(GetAllocator()), m_fnHandler(TNULL) {}

AConsoleState::Command::Command(const TCHAR* a_szName, t_CommandHandler a_fnHandler)
    : m_strName(a_szName, GetAllocator()), m_fnHandler(a_fnHandler)
{
}

// Names the console allocator explicitly, so that copies made on the way into the list also take
// their text from the console's heap.
AConsoleState::Command::Command(const Command& a_rOther)
    : m_strName(a_rOther.m_strName, GetAllocator()), m_fnHandler(a_rOther.m_fnHandler)
{
}

AConsoleState::Line::Line() : m_strText(GetAllocator()) {}

AConsoleState::Line::Line(const TCHAR* a_szText) : m_strText(a_szText, GetAllocator()) {}

AConsoleState::Line::Line(const Line& a_rOther) : m_strText(a_rOther.m_strText, GetAllocator()) {}

Varen::T2Allocator* AConsoleState::GetAllocator()
{
	return &s_oConsoleAllocator;
}

// Made on first use, so that registration from any static initialiser finds them ready.
AConsoleState::CommandList& AConsoleState::GetCommands()
{
	static CommandList s_oCommands(GetAllocator(), 0, LIST_GROW_SIZE);
	return s_oCommands;
}

AConsoleState::VariableList& AConsoleState::GetVariables()
{
	static VariableList s_oVariables(GetAllocator(), 0, LIST_GROW_SIZE);
	return s_oVariables;
}

AConsoleState::LineList& AConsoleState::GetOutput()
{
	static LineList s_oOutput(GetAllocator(), 0, LIST_GROW_SIZE);
	return s_oOutput;
}

AConsoleState::LineList& AConsoleState::GetHistory()
{
	static LineList s_oHistory(GetAllocator(), 0, LIST_GROW_SIZE);
	return s_oHistory;
}

// The first registration of a name wins, ignoring case. The name is copied, so the caller's text
// need not outlive the call.
void AConsoleState::RegisterCommand(const TCHAR* a_szName, t_CommandHandler a_fnHandler)
{
	if (a_szName == TNULL || FindCommand(a_szName) != TNULL) return;
	GetCommands().PushBack(Command(a_szName, a_fnHandler));
}

// Removes only the first entry with this handler, so a handler registered under several names
// needs one call for each.
void AConsoleState::UnregisterCommand(t_CommandHandler a_fnHandler)
{
	CommandList& rCommands = GetCommands();
	for (TINT i = 0; i < rCommands.Size(); i++) {
		if (rCommands[i].m_fnHandler == a_fnHandler) {
			rCommands.Erase(CommandList::Iterator(i, &rCommands));
			return;
		}
	}
}

// The list stores the pointer, so the variable has to live until it is unregistered. Commands are
// not checked for the same name: Execute looks at variables first, so a variable hides such a
// command.
void AConsoleState::RegisterVariable(AConsoleVar* a_pVar)
{
	if (a_pVar == TNULL || FindVariable(a_pVar->GetName()) != TNULL) return;
	GetVariables().PushBack(a_pVar);
}

// Matches by address, so a variable that lost to an earlier one of the same name removes nothing
// here.
void AConsoleState::UnregisterVariable(AConsoleVar* a_pVar)
{
	VariableList& rVariables = GetVariables();
	for (TINT i = 0; i < rVariables.Size(); i++) {
		if (rVariables[i] == a_pVar) {
			rVariables.Erase(VariableList::Iterator(i, &rVariables));
			return;
		}
	}
}

void AConsoleState::AddLine(LineList& a_rList, const TCHAR* a_szText)
{
	a_rList.PushBack(Line(a_szText));
}

void AConsoleState::Print(const TCHAR* a_szFormat, ...)
{
	va_list vargs;
	va_start(vargs, a_szFormat);
	PrintV(a_szFormat, vargs);
	va_end(vargs);
}

// Each call appends one output line. Newlines in the text neither split it nor get removed.
void AConsoleState::PrintV(const TCHAR* a_szFormat, va_list a_vargs)
{
	TCHAR* pcBuffer = Varen::TStringManager::GetTempString8();
	Varen::TStringManager::String8FormatV(pcBuffer, Varen::TStringManager::TEMP_STRING8_SIZE, a_szFormat, a_vargs);
	AddLine(GetOutput(), pcBuffer);
}

// Clears the history along with the output. An open console may then hold an index past the end,
// which StepHistory clamps.
void AConsoleState::ClearOutput()
{
	GetOutput().FreeMemory();
	GetHistory().FreeMemory();
}

void AConsoleState::DestroyLists()
{
	GetCommands().FreeMemory();
	GetVariables().FreeMemory();
	GetOutput().FreeMemory();
	GetHistory().FreeMemory();
}

AConsoleVar* AConsoleState::FindVariable(const TCHAR* a_szName)
{
	if (a_szName == TNULL) return TNULL;
	VariableList& rVariables = GetVariables();
	for (TINT i = 0; i < rVariables.Size(); i++) {
		if (Varen::T2String8::CompareNoCase(rVariables[i]->GetName(), a_szName) == 0) return rVariables[i];
	}
	return TNULL;
}

// The result points into the list, so it must not be kept across a registration or removal.
AConsoleState::Command* AConsoleState::FindCommand(const TCHAR* a_szName)
{
	if (a_szName == TNULL) return TNULL;
	CommandList& rCommands = GetCommands();
	for (TINT i = 0; i < rCommands.Size(); i++) {
		if (rCommands[i].m_strName.CompareNoCase(a_szName) == 0) return &rCommands[i];
	}
	return TNULL;
}

// Needs at least two tokens and ignores those after the second, so a string variable given "hello
// world" takes "hello".
void AConsoleState::SetVariableFromArgs(AConsoleVar* a_pVar, const Varen::TString8* a_pTokens)
{
	const TCHAR* szValue = a_pTokens[1].GetString();
	switch (a_pVar->GetType()) {
	case AConsoleVar::TYPE_INT: a_pVar->SetInt(Varen::T2String8::StringToInt(szValue)); break;
	case AConsoleVar::TYPE_FLOAT: {
		// "inf" and "nan" parse, but no game value survives them: they read as 0 like other
		// text that is no number.
		TFLOAT fValue = Varen::T2String8::StringToFloat(szValue);
		a_pVar->SetFloat(std::isfinite(fValue) ? fValue : 0.0f);
		break;
	}
	case AConsoleVar::TYPE_BOOL: a_pVar->SetBool(Varen::T2String8::ParseBoolean(szValue)); break;
	case AConsoleVar::TYPE_STRING: a_pVar->SetString(szValue); break;
	}
}

// Execute also calls this after setting a variable, so the line shows the value it really holds
// after conversion.
void AConsoleState::PrintVariable(AConsoleVar* a_pVar)
{
	switch (a_pVar->GetType()) {
	case AConsoleVar::TYPE_INT: Print("%s %d", a_pVar->GetName(), a_pVar->GetInt()); break;
	case AConsoleVar::TYPE_FLOAT: Print("%s %f", a_pVar->GetName(), double(a_pVar->GetFloat())); break;
	case AConsoleVar::TYPE_BOOL: Print("%s %s", a_pVar->GetName(), a_pVar->GetBool() ? "true" : "false"); break;
	case AConsoleVar::TYPE_STRING: Print("%s %s", a_pVar->GetName(), a_pVar->GetString()); break;
	}
}

void AConsoleState::Execute(const Varen::TString8& a_rLine)
{
	TokenList oTokens(GetAllocator(), 0, 16);
	Tokenise(a_rLine, oTokens);
	// A blank line leaves no trace in output or history.
	if (oTokens.Size() == 0) return;

	// The token list does not grow after this, so the pointer stays valid for the handler and for
	// the history line.
	const Varen::TString8* pTokens = &oTokens[0];
	TINT iCount = oTokens.Size();
	if (AConsoleVar* pVar = FindVariable(pTokens[0].GetString())) {
		if (iCount >= 2) SetVariableFromArgs(pVar, pTokens);
		PrintVariable(pVar);
	}
	else {
		// Echoed before the handler runs, so that what it prints follows the name. An unknown
		// command is echoed as well.
		AddLine(GetOutput(), pTokens[0].GetString());
		// The handler may change the command list, so only its address is kept.
		Command* pCommand = FindCommand(pTokens[0].GetString());
		t_CommandHandler fnHandler = pCommand != TNULL ? pCommand->m_fnHandler : TNULL;
		if (fnHandler != TNULL) fnHandler(pTokens, iCount);
	}

	// The line is rebuilt from its tokens with a space after each. The trailing space is harmless
	// when the line is recalled, as Tokenise adds no token for it.
	Varen::TString8 strJoined(GetAllocator());
	for (TINT i = 0; i < iCount; i++) {
		strJoined += pTokens[i];
		strJoined += " ";
	}
	AddLine(GetHistory(), strJoined.GetString());
}

// The comparison ignores case and stops at the shorter text, but succeeds only if the full prefix
// length was compared. The name "lvl" therefore fails for the prefix "lvl_t", and an empty prefix
// matches every name.
TBOOL AConsoleState::MatchesPrefix(const Varen::TString8& a_rName, const Varen::TString8& a_rPrefix, TINT a_iPrefixLength)
{
	TINT iCompare = a_iPrefixLength;
	if (iCompare > a_rName.Length()) iCompare = a_rName.Length();
	if (iCompare > a_rPrefix.Length()) iCompare = a_rPrefix.Length();
	for (TINT i = 0; i < iCompare; i++) {
		if (Varen::T2String8::ToLower(a_rName[i]) != Varen::T2String8::ToLower(a_rPrefix[i])) return TFALSE;
	}
	return iCompare == a_iPrefixLength;
}

// Searches variables first, then commands, both in list order. The result lies in a static buffer
// that the next call overwrites.
const TCHAR* AConsoleState::Complete(const Varen::TString8& a_rPrefix, TINT a_iIndex)
{
	static TCHAR s_acResult[COMPLETE_BUFFER_SIZE];
	TINT iPrefixLength = a_rPrefix.Length();
	TINT iMatches = 0;
	const TCHAR* szLast = "";

	// Remembers each match and reports true at the wanted one. With three matches, index 1 stops
	// at the second, while index 5 runs to the end and leaves the third in szLast. Without a match
	// szLast stays empty.
	auto Consider = [&](const TCHAR* a_szName) {
		Varen::TString8 strName(a_szName, GetAllocator());
		if (!MatchesPrefix(strName, a_rPrefix, iPrefixLength)) return TFALSE;
		szLast = a_szName;
		return iMatches++ == a_iIndex;
	};

	VariableList& rVariables = GetVariables();
	TBOOL bFound = TFALSE;
	for (TINT i = 0; i < rVariables.Size() && !bFound; i++) bFound = Consider(rVariables[i]->GetName());
	CommandList& rCommands = GetCommands();
	for (TINT i = 0; i < rCommands.Size() && !bFound; i++) bFound = Consider(rCommands[i].m_strName.GetString());

	Varen::T2String8::CopySafe(s_acResult, szLast, COMPLETE_BUFFER_SIZE);
	return s_acResult;
}

// The buffer needs room for the terminator: copying 4 characters takes at least 5.
void AConsoleState::CopySubstring(TCHAR* a_pDest, TINT a_iDestLen, const TCHAR* a_szText, TINT a_iStart, TINT a_iCount)
{
	TINT iStrLen = Varen::T2String8::Length(a_szText);
	TASSERT(a_iDestLen > a_iCount);
	TASSERT(a_iStart <= iStrLen);
	TASSERT(a_iStart + a_iCount <= iStrLen);
	if (a_iDestLen <= 0) return;
	// Where the asserts above do not stop the program, a bad range gives an empty string instead
	// of a read or write out of bounds.
	if (a_iStart < 0 || a_iCount < 0 || a_iDestLen <= a_iCount || a_iStart > iStrLen || a_iStart + a_iCount > iStrLen) {
		a_pDest[0] = '\0';
		return;
	}
	for (TINT i = 0; i < a_iCount; i++) a_pDest[i] = a_szText[a_iStart + i];
	a_pDest[a_iCount] = '\0';
}

TBOOL AConsoleState::TryOpen()
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	// The count is tested first because the next line uses the current state without a null check.
	if (pController == TNULL || pController->GetNumStates() == 0) return TFALSE;
	if (!pController->GetCurrentGameState()->CanOpenConsole()) return TFALSE;
	// Only one console may be on the stack at a time.
	if (pController->FindStateOfClass(&TGetClass(AConsoleState)) != TNULL) return TFALSE;
	AConsoleHost* pHost = AConsoleHost::Get();
	if (pHost == TNULL || !pHost->HasCurrentCamera() || !pHost->HasMessageFont()) return TFALSE;

	Varen::TMemoryHeap* pHeap = AMemory::GetPool(AMemory::POOL_FrequentAllocations);
	// A null pool takes the global heap.
	return pController->PushState(new (pHeap) AConsoleState);
}

AConsoleState::AConsoleState()
    : m_strInput(GetAllocator()),
      m_iCompletionIndex(0),
      m_strCompletionPrefix(GetAllocator()),
      m_iHistoryIndex(GetHistory().Size()),
      m_fCursorTimer(0.0f),
      m_iNumTextBoxes(0),
      m_bSavedCameraLocked(TFALSE),
      m_bSavedPaused(TFALSE),
      m_fnSavedAllocatorCB(TNULL)
{
	AInputManager2* pManager = AInputManager2::GetSingleton();
	m_oKeys.Create(KEY_READER_SIZE, pManager != TNULL ? pManager->GetKeyboard() : TNULL);
	for (TINT iCode = FIRST_KEY_CODE; iCode <= LAST_KEY_CODE; iCode++) m_oKeys.AddCode(iCode);
	CreatePanel();

	AConsoleHost* pHost = AConsoleHost::Get();
	if (pHost != TNULL) {
		TFLOAT fLineHeight = pHost->GetLineHeight();
		// The cast drops the fraction, so only whole lines count. Without a host or a positive
		// line height the count stays 0 and Render draws the prompt at most.
		if (fLineHeight > 0.0f) m_iNumTextBoxes = TINT(pHost->GetSafeAreaHeight() * TEXT_AREA_SHARE / fLineHeight);
	}
	// There must be room for the prompt and at least one line of output.
	TASSERT(1 < m_iNumTextBoxes);
}

AConsoleState::~AConsoleState()
{
	// This body runs before the members are destroyed, so the host still gets a valid panel.
	if (AConsoleHost* pHost = AConsoleHost::Get()) pHost->ReleasePanel(m_oPanel);
}

void AConsoleState::CreatePanel()
{
	Varen::T2GUI* pGUI = Varen::T2GUI::GetInstance();
	// Without the GUI the panel is never attached and its render callback is not set.
	if (pGUI == TNULL) return;
	Varen::T2GUIElement* pRoot = pGUI->GetRootElement();
	m_oPanel.Create(pRoot->GetWidth(), pRoot->GetHeight() * PANEL_HEIGHT_SHARE);
	m_oPanel.GetTransform().Scale(1.0f, -1.0f);
	m_oPanel.SetAnchorAndPivot(Varen::T2GUIElement::ANCHOR_BOTTOMLEFT, Varen::T2GUIElement::ANCHOR_TOPLEFT);
	m_oPanel.SetColour(PANEL_COLOUR);
	pRoot->AddChildTail(&m_oPanel);
	m_oPanel.SetRenderCallback(&PanelRenderCallback);
}

void AConsoleState::OnInsertion()
{
	AGameState::OnInsertion();
	if (AConsoleHost* pHost = AConsoleHost::Get()) {
		// Both old values are read before they are overwritten, for OnRemoval to put back.
		m_bSavedCameraLocked = pHost->IsCameraLocked();
		pHost->SetCameraLocked(TTRUE);
		m_bSavedPaused = pHost->IsApplicationPaused();
		pHost->SetApplicationPaused(TTRUE);
	}
	// The action reader binds to the context that is current at its first registration.
	AInputManager2* pManager = AInputManager2::GetSingleton();
	if (pManager != TNULL) pManager->PushInputContext(AInputManager2::INPUTCONTEXT_Console);

	m_oActions.AddCommandAllDevices(ACTION_Close, TFALSE, -1.0f);
	m_oActions.AddCommandAllDevices(ACTION_DeleteCharacter, TTRUE, DELETE_REPEAT_TIME);
	m_oActions.AddCommandAllDevices(ACTION_HistoryOlder, TFALSE, -1.0f);
	m_oActions.AddCommandAllDevices(ACTION_HistoryNewer, TFALSE, -1.0f);
	m_oActions.AddCommandAllDevices(ACTION_Complete, TFALSE, -1.0f);
	m_oActions.AddCommandAllDevices(ACTION_Execute, TFALSE, -1.0f);
	m_oActions.AddCommandAllDevices(ACTION_Unused, TTRUE, UNUSED_REPEAT_TIME);
	// Swallows what is held now, such as the console key that opened the console.
	m_oActions.Update(0.0f);
}

void AConsoleState::OnRemoval()
{
	AInputManager2* pManager = AInputManager2::GetSingleton();
	if (pManager != TNULL) pManager->PopInputContext();
	if (AConsoleHost* pHost = AConsoleHost::Get()) {
		pHost->SetCameraLocked(m_bSavedCameraLocked);
		// While g_oPauseGame is set, the pause from OnInsertion is left in force, so closing the
		// console does not resume the game.
		if (!g_oPauseGame.GetBool()) pHost->SetApplicationPaused(m_bSavedPaused);
	}
	AGameState::OnRemoval();
}

// While the console is active, strings made without an explicit allocator use its heap. The
// earlier callback is kept for OnDeactivate, so the two calls have to come in pairs.
void AConsoleState::OnActivate()
{
	AGameState::OnActivate();
	m_fnSavedAllocatorCB = Varen::TString8::GetDefaultAllocatorCB();
	Varen::TString8::SetDefaultAllocatorCB(&AConsoleState::GetAllocator);
}

void AConsoleState::OnDeactivate()
{
	Varen::TString8::SetDefaultAllocatorCB(m_fnSavedAllocatorCB);
	AGameState::OnDeactivate();
}

TINT AConsoleState::OnUpdate(TFLOAT a_fDeltaTime)
{
	// Both readers are updated before any of the queries below, which ask about this frame's
	// state.
	m_oActions.Update(a_fDeltaTime);
	m_oKeys.Update();

	// Closing comes first, so other input from the same frame is dropped.
	if (m_oActions.IsCommandFired(ACTION_Close)) return 1;
	if (m_oActions.IsCommandFired(ACTION_DeleteCharacter)) DeleteLastCharacter();
	if (m_oActions.IsCommandFired(ACTION_HistoryOlder)) StepHistory(-1);
	if (m_oActions.IsCommandFired(ACTION_HistoryNewer)) StepHistory(1);
	if (m_oActions.IsCommandFired(ACTION_Complete)) CompleteInput();
	if (m_oActions.IsCommandFired(ACTION_Execute)) {
		ExecuteInput();
		// Returns before TypeKeys, so keys pressed in this frame do not end up in the freshly
		// emptied line.
		return 0;
	}
	TypeKeys();

	m_fCursorTimer += a_fDeltaTime;
	if (m_fCursorTimer >= CURSOR_PERIOD) m_fCursorTimer = 0.0f;
	return AGameState::OnUpdate(a_fDeltaTime);
}

// Cuts the text at MAX_INPUT_LENGTH, the same limit that TypeKeys keeps, so recalled and completed
// lines obey it too.
void AConsoleState::SetInput(const TCHAR* a_szText)
{
	TINT iLength = Varen::T2String8::Length(a_szText);
	m_strInput.Copy(a_szText, iLength < MAX_INPUT_LENGTH ? iLength : MAX_INPUT_LENGTH);
}

void AConsoleState::DeleteLastCharacter()
{
	TINT iLength = m_strInput.Length();
	if (iLength > 0) m_strInput.Truncate(iLength - 1);
}

void AConsoleState::StepHistory(TINT a_iStep)
{
	LineList& rHistory = GetHistory();
	m_iHistoryIndex += a_iStep;
	// The upper clamp must come before the lower one: with an empty history it gives -1, which the
	// next line raises to 0. The last test then fails and the input stays as it was. With three
	// entries, stepping newer from index 2 stays at 2.
	if (m_iHistoryIndex > rHistory.Size() - 1) m_iHistoryIndex = rHistory.Size() - 1;
	if (m_iHistoryIndex < 0) m_iHistoryIndex = 0;
	if (m_iHistoryIndex < rHistory.Size()) SetInput(rHistory[m_iHistoryIndex].m_strText.GetString());
}

void AConsoleState::CompleteInput()
{
	// The prefix is taken only at the start of a cycle. Later presses keep searching for what was
	// typed, not for the name that the previous press filled in.
	if (m_iCompletionIndex <= 0) m_strCompletionPrefix = m_strInput;
	const TCHAR* szResult = Complete(m_strCompletionPrefix, m_iCompletionIndex);
	if (szResult[0] == '\0') {
		m_iCompletionIndex = 0;
		return;
	}
	SetInput(szResult);
	// Once the index passes the last match, Complete goes on returning that match, so further
	// presses stay on it instead of wrapping round.
	m_iCompletionIndex++;
}

void AConsoleState::ExecuteInput()
{
	// Execute gets a copy because the input is emptied before the command runs.
	Varen::TString8 strLine(m_strInput, GetAllocator());
	m_strInput.Copy("");
	m_iCompletionIndex = 0;
	m_iHistoryIndex = GetHistory().Size();
	Execute(strLine);
}

void AConsoleState::TypeKeys()
{
	AInputManager2* pManager = AInputManager2::GetSingleton();
	Varen::TInputDeviceKeyboard* pKeyboard = pManager != TNULL ? pManager->GetKeyboard() : TNULL;
	for (TINT iCode = FIRST_KEY_CODE; iCode - FIRST_KEY_CODE < m_oKeys.GetCount(); iCode++) {
		// These two keys never add text to the line.
		if (iCode == Varen::TInputDeviceKeyboard::KEY_GRAVE || iCode == Varen::TInputDeviceKeyboard::KEY_TAB) continue;
		if (!m_oKeys.IsPressed(iCode)) continue;
		// A press starts completion afresh even if the key yields no text.
		m_iCompletionIndex = 0;
		if (pKeyboard == TNULL) continue;
		// One byte per UTF-16 unit: the high byte is dropped.
		for (const TWCHAR* pwc = pKeyboard->GetKeyText(iCode); *pwc != 0; pwc++) {
			// Leaves only this key's text; the outer loop still visits the other keys.
			if (m_strInput.Length() >= MAX_INPUT_LENGTH) break;
			const TCHAR acChar[2] = {TCHAR(*pwc & 0xFF), '\0'};
			m_strInput += acChar;
		}
	}
}

// The bar after the text appears only in the later part of each cursor period, which makes it
// blink. snprintf cuts a prompt that does not fit.
void AConsoleState::FormatPrompt(TCHAR* a_pBuffer, TINT a_iSize) const
{
	const TCHAR* szFormat = m_fCursorTimer > CURSOR_SHOWN_AFTER ? ">%s|" : ">%s";
	snprintf(a_pBuffer, size_t(a_iSize), szFormat, m_strInput.GetString());
}

// Uses the host without a null check, which Render has made. The wide buffer is static and
// rewritten for each line, so its text holds only until the next call.
void AConsoleState::DrawLine(const TCHAR* a_szText, TINT a_iRow)
{
	static TWCHAR s_awcWide[Varen::TStringManager::TEMP_STRING8_SIZE];
	Varen::TStringManager::StringCharToUnicode(s_awcWide, a_szText, Varen::TStringManager::TEMP_STRING8_SIZE - 1);
	AConsoleHost::Get()->DrawLine(s_awcWide, a_iRow);
}

void AConsoleState::Render()
{
	if (AConsoleHost::Get() == TNULL) return;
	TCHAR acPrompt[LINE_BUFFER_SIZE];
	FormatPrompt(acPrompt, LINE_BUFFER_SIZE);
	DrawLine(acPrompt, 0);

	LineList& rOutput = GetOutput();
	// Row 1 is the newest line: with three lines, rows 1, 2 and 3 read indices 2, 1 and 0. The
	// prompt uses one of the text boxes, so 5 boxes show at most 4 lines.
	for (TINT iRow = 1; iRow < m_iNumTextBoxes && iRow <= rOutput.Size(); iRow++)
		DrawLine(rOutput[rOutput.Size() - iRow].m_strText.GetString(), iRow);
}

// The callback receives no instance, so it looks up the singleton and draws nothing when there is
// none.
void AConsoleState::RenderCallback()
{
	if (AConsoleState* pConsole = GetSingleton()) pConsole->Render();
}
