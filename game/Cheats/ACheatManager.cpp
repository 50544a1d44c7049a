/*
 * Turns presses made while an entry input is held into codes in two small buffers, and fires an
 * effect when the newest codes spell a row of the table for the current game context. Update
 * drives this each frame: message timer, readers, entry test, recording, then CheckSequences on
 * both buffers. A match or the release of the entry input empties both buffers. The effects are
 * static functions that act on the game through ACheatGameAccess and confirm through ShowText.
 */
#include "game/Cheats/ACheatManager.h"

#include <cfloat>

#include "engine/GUI/T2GUIElement.h"
#include "engine/GUI/T2GUIFont.h"
#include "engine/GUI/T2GUIFontManager.h"
#include "engine/GUI/T2GUITextBox.h"
#include "engine/Input/TInputDeviceController.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Input/TInputInterface.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "game/Cheats/ACheatGameAccess.h"
#include "game/GUI/AGUIManager.h"
#include "game/Memory/AMemory.h"

namespace {

typedef Varen::TInputDeviceKeyboard Keyboard;
typedef Varen::TInputDeviceController CheatManagerController;

// Message texts of the locale string table.
enum : TINT
{
	STRING_InvulnerableOn = 239,
	STRING_InvulnerableOff = 240,
	STRING_MoreTime = 241,
	STRING_UnlockLevels = 244,
	STRING_UnlockGroup2 = 246,
	STRING_UnlockGroup3 = 247,
	STRING_ExtraLife = 248,
	STRING_UnlockMusic = 282,
};

// Keyboard codes the engine's keyboard names "KEY_W" ... "KEY_ADD".
enum : TINT
{
	CODE_KEY_W = 0x20015,
	CODE_KEY_S = 0x20023,
	CODE_KEY_D = 0x20024,
	CODE_KEY_Z = 0x20030,
	CODE_KEY_X = 0x20031,
	CODE_KEY_C = 0x20032,
	CODE_KEY_V = 0x20033,
	CODE_KEY_ADD = 0x20052,
};

// These index m_aiEntryCodes and must follow the order of its initializer in the constructor.
constexpr TINT ENTRY_Controller = 0;
constexpr TINT ENTRY_Keyboard = 1;

// Null without an input interface. IsEntryHeld and Update look the keyboard up again on each pass
// and skip it when there is none.
Varen::TInputDevice* FindKeyboard()
{
	Varen::TInputInterface* pInterface = Varen::TInputInterface::GetSingleton();
	return pInterface != TNULL ? pInterface->GetDeviceByIndex<Keyboard>(0) : TNULL;
}

} // namespace

// Symbols 0 to 7 on the keyboard, then the same symbols on a pad.
const TINT ACheatManager::s_aiCodeTable[NUM_CODES] = {
	CODE_KEY_W, CODE_KEY_S, Keyboard::KEY_A, CODE_KEY_D, CODE_KEY_Z, CODE_KEY_X, CODE_KEY_C, CODE_KEY_V,
	CheatManagerController::BUTTON_DPAD_UP, CheatManagerController::BUTTON_DPAD_DOWN, CheatManagerController::BUTTON_DPAD_LEFT,
	CheatManagerController::BUTTON_DPAD_RIGHT, CheatManagerController::BUTTON_CONTEXT_1, CheatManagerController::BUTTON_CONTEXT_2,
	CheatManagerController::BUTTON_CONTEXT_3, CheatManagerController::BUTTON_CONTEXT_4,
};

namespace {

// The numbers are symbols, not codes: {0, 0, 1, 1} is W, W, S, S on the keyboard or up, up, down,
// down on the D-pad. A row without an effect still counts as a match and empties the buffers.
const ACheatManager::Sequence s_aInGameRows[] = {
	{{0, 0, 1, 1}, 4, &ACheatManager::ToggleInvulnerabilityEffect},
	{{2, 3, 2, 3}, 4, &ACheatManager::AddTimeEffect},
	{{4, 5, 4, 5}, 4, &ACheatManager::AddLifeEffect},
	{{6, 7, 6}, 3, TNULL},
};

// The last two symbols differ from row to row, so at most one of these rows can match at a time.
const ACheatManager::Sequence s_aMainMenuRows[] = {
	{{0, 1, 2, 3, 0, 1, 2, 3}, 8, &ACheatManager::UnlockLevelsEffect},
	{{4, 5, 6, 7, 4, 5, 6, 7}, 8, &ACheatManager::UnlockGroup2Effect},
	{{0, 0, 1, 1, 2, 2, 3, 3}, 8, &ACheatManager::UnlockGroup3Effect},
	{{7, 6, 5, 4, 3, 2, 1, 0}, 8, &ACheatManager::UnlockMusicEffect},
};

const ACheatManager::Sequence s_aFrontEndRows[] = {
	{{3, 2, 1}, 3, TNULL},
};

} // namespace

// Indexed by the TABLE enum, so the rows must stay in its order.
const ACheatManager::SequenceTable ACheatManager::s_aTables[TABLE_NUMOF] = {
	{s_aInGameRows, TINT(sizeof(s_aInGameRows) / sizeof(s_aInGameRows[0]))},
	{s_aMainMenuRows, TINT(sizeof(s_aMainMenuRows) / sizeof(s_aMainMenuRows[0]))},
	{s_aFrontEndRows, TINT(sizeof(s_aFrontEndRows) / sizeof(s_aFrontEndRows[0]))},
};

ACheatManager::ACheatManager()
    : m_iCountA(0),
      m_iCountB(0),
      m_bEnabled(TFALSE),
      m_bInGame(TTRUE),
      m_bEntryHeldLastFrame(TFALSE),
      m_aiEntryCodes{CheatManagerController::BUTTON_SELECT, CODE_KEY_ADD},
      m_abControllerEntry{},
      m_bScoreRefresh(TFALSE),
      m_bMessageVisible(TFALSE),
      m_fMessageTime(0.0f),
      m_awcMessage{},
      m_pMessageFont(TNULL),
      m_pMessageBox(TNULL)
{
	// Every reader starts on the keyboard; the controller readers move to their slot's device
	// when it is tested.
	Varen::TInputDevice* pKeyboard = FindKeyboard();
	// The two sizes follow what is added below: up to sixteen codes for a sequence reader, one for
	// an entry reader.
	m_oKeyboardSequence.Create(SEQUENCE_READER_SIZE, pKeyboard);
	m_oKeyboardEntry.Create(ENTRY_READER_SIZE, pKeyboard);
	for (TINT i = 0; i < NUM_CONTROLLERS; i++) {
		m_aControllerSequence[i].Create(SEQUENCE_READER_SIZE, pKeyboard);
		m_aControllerEntry[i].Create(ENTRY_READER_SIZE, pKeyboard);
	}

	// The buffers are not in the initializer list, so this gives them their first values.
	ResetInput();
	for (TINT i = 0; i < NUM_CODES; i++) {
		// Controller readers get all sixteen codes, the keyboard reader only the first eight,
		// which are the keyboard half of the table.
		for (TINT j = 0; j < NUM_CONTROLLERS; j++) m_aControllerSequence[j].AddCode(s_aiCodeTable[i]);
		if (i < NUM_SYMBOLS) m_oKeyboardSequence.AddCode(s_aiCodeTable[i]);
	}
	for (TINT j = 0; j < NUM_CONTROLLERS; j++) m_aControllerEntry[j].AddCode(m_aiEntryCodes[ENTRY_Controller]);
	m_oKeyboardEntry.AddCode(m_aiEntryCodes[ENTRY_Keyboard]);
	CreateMessageBox();
}

ACheatManager::~ACheatManager()
{
	// The box leaves the safe area's children before it is freed, and the font goes last because
	// the box was created with it. The release balances the FindFont in CreateMessageBox.
	m_pMessageBox->Unlink();
	delete m_pMessageBox;
	Varen::T2GUIFontManager::ReleaseFont(m_pMessageFont);
}

void ACheatManager::CreateMessageBox()
{
	m_pMessageFont = Varen::T2GUIFontManager::FindFont(MESSAGE_FONT);
	AGUIManager* pGUIManager = AGUIManager::GetSingleton();
	Varen::T2GUIElement* pSafeArea = pGUIManager != TNULL ? pGUIManager->GetSafeArea() : TNULL;
	TFLOAT fWidth = pSafeArea != TNULL ? pSafeArea->GetWidth() : 0.0f;
	m_pMessageBox = new (AMemory::GetPool(AMemory::POOL_FrequentAllocations)) Varen::T2GUITextBox;
	m_pMessageBox->Create(m_pMessageFont, fWidth);
	m_pMessageBox->SetText(m_awcMessage);
	m_pMessageBox->SetMaxChars(Varen::T2GUIFont::NO_MAXIMUM);
	// Starts hidden, in step with m_bMessageVisible; SetMessageVisible keeps the two equal from
	// here on.
	m_pMessageBox->SetVisible(TFALSE);
	m_pMessageBox->SetAnchorAndPivot(MESSAGE_PLACEMENT, MESSAGE_PLACEMENT);
	m_pMessageBox->SetAlignment(Varen::T2GUIFont::ALIGN_CENTRE);
	m_pMessageBox->SetShadow(TTRUE, MESSAGE_SHADOW_OFFSET, MESSAGE_SHADOW_OFFSET);
	m_pMessageBox->SetShadowColour(MESSAGE_SHADOW_COLOUR);
	if (pSafeArea != TNULL) pSafeArea->AddChildTail(m_pMessageBox);
}

// Clears the contents as well as the counts. Matches does not check that enough codes were
// counted, so it also compares positions not yet written, and these must hold no codes left from
// an earlier attempt.
void ACheatManager::ResetInput()
{
	for (TINT i = 0; i < BUFFER_SIZE; i++) {
		m_aiBufferA[i] = 0;
		m_aiBufferB[i] = 0;
	}
	m_iCountA = 0;
	m_iCountB = 0;
}

void ACheatManager::SetEnabled(TBOOL a_bEnable, TBOOL a_bInGame)
{
	// Skipped when the manager is already enabled, so recorded codes and a message on screen
	// survive a call that only changes a_bInGame.
	if (!m_bEnabled) {
		if (a_bEnable) ResetInput();
		m_fMessageTime = 0.0f;
		SetMessageVisible(TFALSE);
	}
	m_bEnabled = a_bEnable;
	m_bInGame = a_bInGame;
	m_bEntryHeldLastFrame = TFALSE;
}

// The text must already be in m_awcMessage, because SetMessageVisible passes it to the box.
void ACheatManager::ShowMessage(TFLOAT a_fSeconds)
{
	SetMessageVisible(TTRUE);
	m_fMessageTime = a_fSeconds;
}

TBOOL ACheatManager::SetMessageVisible(TBOOL a_bVisible)
{
	TBOOL bWasVisible = m_bMessageVisible;
	m_bMessageVisible = a_bVisible;
	m_pMessageBox->SetVisible(a_bVisible);
	// The text changes with each message: measured again.
	if (a_bVisible) m_pMessageBox->SetText(m_awcMessage);
	return bWasVisible;
}

// Besides its result, this refreshes m_abControllerEntry, which Update reads afterwards to pick
// the pads it records. The later slots are stored too, but holding the button there does not open
// entry by itself.
TBOOL ACheatManager::IsEntryHeld()
{
	TBOOL bKeyboard = TFALSE;
	if (Varen::TInputDevice* pKeyboard = FindKeyboard()) {
		m_oKeyboardEntry.SetDevice(pKeyboard);
		bKeyboard = m_oKeyboardEntry.IsHeld(m_aiEntryCodes[ENTRY_Keyboard]);
	}
	if (AInputManager2* pManager = AInputManager2::GetSingleton()) {
		TINT iControllers = pManager->GetNumControllers();
		for (TINT i = 0; i < iControllers && i < NUM_CONTROLLERS; i++) {
			m_aControllerEntry[i].SetDevice(pManager->GetDeviceSlot(i)->m_pDevice);
			m_abControllerEntry[i] = m_aControllerEntry[i].IsHeld(m_aiEntryCodes[ENTRY_Controller]);
		}
	}
	return m_abControllerEntry[0] || m_abControllerEntry[1] || bKeyboard;
}

// The count stops at 9 while the write position may reach index 9, the last of the ten. The ninth
// code goes to index 8 and makes the count 9; a tenth goes to index 9 and leaves it at 9, as does
// each one after that, so the write never leaves the buffer.
void ACheatManager::Append(TINT32* a_pBuffer, TINT32& a_riCount, TINT a_iCode)
{
	a_pBuffer[a_riCount] = a_iCode;
	a_riCount = a_riCount + 1 < MAX_COUNTED ? a_riCount + 1 : MAX_COUNTED;
}

TBOOL ACheatManager::ReadSequence(AInputHelperSimple& a_rReader, TINT32* a_pBuffer, TINT32* a_piCount)
{
	TBOOL bInput = TFALSE;
	// Codes that go down in the same frame are stored in table order, not in the order pressed:
	// D-pad down and up together are recorded as up, then down.
	for (TINT i = 0; i < NUM_CODES; i++) {
		if (!a_rReader.IsPressed(s_aiCodeTable[i])) continue;
		// Set even without a buffer, so the result reports a press that was not recorded.
		bInput = TTRUE;
		if (a_pBuffer != TNULL) Append(a_pBuffer, *a_piCount, s_aiCodeTable[i]);
	}
	return bInput;
}

void ACheatManager::Update(TFLOAT a_fDeltaTime)
{
	if (!m_bEnabled) return;
	// Runs before the entry test, so a message expires whether or not anything is held. Once the
	// time has dropped to zero or below, this block is skipped and the hide happens once.
	if (m_fMessageTime > 0.0f) {
		m_fMessageTime -= a_fDeltaTime;
		if (m_fMessageTime <= 0.0f) SetMessageVisible(TFALSE);
	}

	// All readers are updated each frame, also while no entry input is held, and before
	// IsEntryHeld and ReadSequence query them.
	for (TINT i = 0; i < NUM_CONTROLLERS; i++) {
		m_aControllerSequence[i].Update();
		m_aControllerEntry[i].Update();
	}
	m_oKeyboardSequence.Update();
	m_oKeyboardEntry.Update();

	if (!IsEntryHeld()) {
		// Letting go drops a half-entered sequence. The flag limits the reset to the first frame
		// after the release.
		if (m_bEntryHeldLastFrame) {
			ResetInput();
			m_bEntryHeldLastFrame = TFALSE;
		}
		return;
	}
	m_bEntryHeldLastFrame = TTRUE;

	if (Varen::TInputDevice* pKeyboard = FindKeyboard()) {
		m_oKeyboardSequence.SetDevice(pKeyboard);
		if (ReadSequence(m_oKeyboardSequence, m_aiBufferA, &m_iCountA)) {
			// CheatManagerController input of this frame is not read.
			CheckSequences(m_aiBufferA, m_iCountA, 0);
			// If the first call matched, ResetInput has already emptied this buffer too, and the
			// count passed here is 0.
			CheckSequences(m_aiBufferB, m_iCountB, 1);
			return;
		}
	}

	TBOOL bInput = TFALSE;
	if (AInputManager2* pManager = AInputManager2::GetSingleton()) {
		TINT iControllers = pManager->GetNumControllers();
		for (TINT i = 0; i < iControllers && i < NUM_CONTROLLERS; i++) {
			// Each pad needs its own entry button held; the keyboard's key or another pad's button
			// does not open it.
			if (!m_abControllerEntry[i]) continue;
			m_aControllerSequence[i].SetDevice(pManager->GetDeviceSlot(i)->m_pDevice);
			// Slots 2 and 3 record nothing.
			TINT32* pBuffer = i == 0 ? m_aiBufferA : i == 1 ? m_aiBufferB : TNULL;
			// For slots 2 and 3 this points at the second count but is never used, because
			// ReadSequence touches the count only when there is a buffer.
			TINT32* piCount = i == 0 ? &m_iCountA : &m_iCountB;
			// The compound assignment evaluates the call even when bInput is already set. A
			// short-circuiting test would leave the second pad unread after a press on the first.
			bInput |= ReadSequence(m_aControllerSequence[i], pBuffer, piCount);
		}
	}
	if (bInput) {
		CheckSequences(m_aiBufferA, m_iCountA, 0);
		CheckSequences(m_aiBufferB, m_iCountB, 1);
	}
}

const ACheatManager::SequenceTable* ACheatManager::ChooseTable() const
{
	ACheatGameAccess* pGame = ACheatGameAccess::Get();
	if (pGame == TNULL) return TNULL;
	// The in-game table wins over any menu. With m_bInGame off, the menu decides even during an
	// in-game state.
	if (m_bInGame && pGame->IsInGameState()) return &s_aTables[TABLE_InGame];
	switch (pGame->GetMenu()) {
	case ACheatGameAccess::MENU_MainMenu: return &s_aTables[TABLE_MainMenu];
	case ACheatGameAccess::MENU_FrontEnd: return &s_aTables[TABLE_FrontEnd];
	default: return TNULL;
	}
}

// The row's symbols, last first, against the newest codes; positions wrap from 0 to the end.
TBOOL ACheatManager::Matches(const Sequence& a_rRow, const TINT32* a_pBuffer, TINT a_iCount)
{
	TINT iPosition = a_iCount - 1;
	// Walks backwards from the newest code. For {6, 7, 6} a count of 3 compares positions 2, 1 and
	// 0, while a count of 2 compares 1, 0 and then 9 after the wrap.
	for (TINT i = a_rRow.m_iLength - 1; i >= 0; i--, iPosition--) {
		if (iPosition < 0) iPosition += BUFFER_SIZE;
		TINT iSymbol = a_rRow.m_aiSymbols[i];
		TINT iCode = a_pBuffer[iPosition];
		// Each symbol accepts either device by itself: symbol 0 matches table entries 0 and 8. A
		// sequence in the first buffer may therefore mix keyboard and pad presses.
		if (iCode != s_aiCodeTable[iSymbol] && iCode != s_aiCodeTable[iSymbol + NUM_SYMBOLS]) return TFALSE;
	}
	return TTRUE;
}

void ACheatManager::CheckSequences(const TINT32* a_pBuffer, TINT a_iCount, TINT a_iController)
{
	const SequenceTable* pTable = ChooseTable();
	if (pTable == TNULL) return;
	for (TINT i = 0; i < pTable->m_iNumRows; i++) {
		const Sequence& rRow = pTable->m_pRows[i];
		if (!Matches(rRow, a_pBuffer, a_iCount)) continue;
		AInputManager2* pManager = AInputManager2::GetSingleton();
		// Stored before the effect runs so that the effect can ask for it. A sequence typed on the
		// keyboard records slot 0, since it shares that buffer.
		if (pManager != TNULL) m_oMatchedController = *pManager->GetDeviceSlot(a_iController);
		if (rRow.m_fnEffect != TNULL) rRow.m_fnEffect(*this);
		// Without this the same codes would match again at the next press check, for example when
		// a key outside the row order is still being read.
		ResetInput();
		m_oMatchedController = AInputManager2::DeviceSlot();
		return;
	}
}

void ACheatManager::ShowText(TINT a_iStringId, TFLOAT a_fSeconds)
{
	const Varen::T2Locale* pLocale = Varen::T2Locale::GetSingleton();
	const TWCHAR* wszText = pLocale != TNULL ? pLocale->GetString(a_iStringId) : u"";
	// The copy has to come before ShowMessage, which hands m_awcMessage to the text box. It is
	// limited to MESSAGE_SIZE.
	Varen::T2String16::CopySafe(m_awcMessage, wszText, MESSAGE_SIZE);
	ShowMessage(a_fSeconds);
}

void ACheatManager::ToggleInvulnerabilityEffect(ACheatManager& a_rManager)
{
	// Not tested for null here or in the other effects: CheckSequences reaches an effect only
	// through a table, and ChooseTable gives none without the game access.
	ACheatGameAccess* pGame = ACheatGameAccess::Get();
	if (!pGame->IsInGameState() || pGame->IsMultiplayer() || pGame->IsSprintLevel()) return;
	TBOOL bOn = pGame->ToggleInvulnerability();
	a_rManager.ShowText(bOn ? STRING_InvulnerableOn : STRING_InvulnerableOff, 1.0f);
}

void ACheatManager::AddTimeEffect(ACheatManager& a_rManager)
{
	ACheatGameAccess* pGame = ACheatGameAccess::Get();
	// The game status is tested first, ahead of the queries about level time and mode below.
	if (!pGame->HasGameStatus() || !pGame->IsInGameState() || pGame->IsMultiplayer()) return;
	TFLOAT fTimeLeft = pGame->GetLevelTimeLeft();
	// Without a running level timer there is no time to add to.
	if (!(fTimeLeft > FLT_MIN)) return;
	if (pGame->GetLevelMode() == ACheatGameAccess::LEVELMODE_FreePaint || pGame->IsSprintLevel()) return;
	TFLOAT fNew = fTimeLeft + EXTRA_TIME;
	// 100 seconds left become 700, while 5000 would become 5600 and is cut to 5401.
	pGame->SetLevelTimeLeft(fNew > MAX_TIME_LEFT ? MAX_TIME_LEFT : fNew);
	a_rManager.ShowText(STRING_MoreTime, 0.5f);
}

void ACheatManager::AddLifeEffect(ACheatManager& a_rManager)
{
	ACheatGameAccess* pGame = ACheatGameAccess::Get();
	if (!pGame->IsInGameState() || pGame->IsMultiplayer() || pGame->IsSprintLevel() || !pGame->HasCurrentHero())
		return;
	pGame->PlayExtraLifeSound();
	TINT iLives = pGame->GetLives() + 1;
	// At 10 lives the count stays 10, but the sound and the text still come.
	pGame->SetLives(iLives < 0 ? 0 : iLives > MAX_LIVES ? MAX_LIVES : iLives);
	a_rManager.ShowText(STRING_ExtraLife, 0.5f);
}

// The four unlock effects ask this before changing anything, so a refusal neither saves nor shows
// a message.
TBOOL ACheatManager::CanUnlock()
{
	ACheatGameAccess* pGame = ACheatGameAccess::Get();
	return pGame->IsPlainXUIState() && pGame->HasCurrentProfile();
}

void ACheatManager::UnlockLevelsEffect(ACheatManager& a_rManager)
{
	if (!CanUnlock()) return;
	ACheatGameAccess::Get()->UnlockLevels();
	// Saved after the unlock so that the save includes it.
	ACheatGameAccess::Get()->SaveProfile();
	a_rManager.ShowText(STRING_UnlockLevels, 1.0f);
}

void ACheatManager::UnlockGroup2Effect(ACheatManager& a_rManager)
{
	if (!CanUnlock()) return;
	ACheatGameAccess::Get()->UnlockGroup2();
	ACheatGameAccess::Get()->SaveProfile();
	a_rManager.ShowText(STRING_UnlockGroup2, 1.0f);
}

void ACheatManager::UnlockGroup3Effect(ACheatManager& a_rManager)
{
	if (!CanUnlock()) return;
	ACheatGameAccess::Get()->UnlockGroup3();
	ACheatGameAccess::Get()->SaveProfile();
	a_rManager.ShowText(STRING_UnlockGroup3, 1.0f);
}

void ACheatManager::UnlockMusicEffect(ACheatManager& a_rManager)
{
	if (!CanUnlock()) return;
	// The mask 0xD is binary 1101: bits 0, 2 and 3 are set and bit 1 is left as it was.
	ACheatGameAccess::Get()->UnlockMusic(MUSIC_UNLOCK_MASK);
	ACheatGameAccess::Get()->SaveProfile();
	a_rManager.ShowText(STRING_UnlockMusic, 0.5f);
}
