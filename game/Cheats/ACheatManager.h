#pragma once
// Cheats: while a player holds the entry input (the keyboard's "KEY_ADD" or a pad's
// "BUTTON_SELECT") the inputs of the code table are recorded, and a recorded sequence that
// ends with a row of the table of the current context runs that row's effect and shows its
// confirmation text for a while.
//
// The message box, a text box in font MESSAGE_FONT with a shadow, shows GetMessageText while
// IsMessageVisible. It takes the width of the GUI manager's safe area and is its last child
// (bottom centre); without the GUI manager it is 0 wide and unlinked.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TSingleton.h"
#include "game/Input/AInputHelperSimple.h"
#include "game/Input/AInputManager2.h"

namespace Varen {
class T2GUIFont;
class T2GUITextBox;
} // namespace Varen

class ACheatManager : public Varen::TSingleton<ACheatManager>
{
public:
	static constexpr TINT BUFFER_SIZE = 10;
	// Codes counted per buffer; later codes land on the last position, which no row reaches.
	static constexpr TINT MAX_COUNTED = 9;
	static constexpr TINT NUM_SYMBOLS = 8;
	static constexpr TINT NUM_CODES = 2 * NUM_SYMBOLS;
	static constexpr TINT NUM_CONTROLLERS = AInputManager2::INPUTDEVICE_Count;
	static constexpr TINT SEQUENCE_READER_SIZE = 16;
	static constexpr TINT ENTRY_READER_SIZE = 2;
	static constexpr TINT MESSAGE_SIZE = 256;
	static constexpr const TCHAR* MESSAGE_FONT = "SHAG_LOUNGE_30";
	// Anchor and pivot: bottom centre.
	static constexpr TUINT8 MESSAGE_PLACEMENT = 7;
	static constexpr TFLOAT MESSAGE_SHADOW_OFFSET = 4.0f;
	static constexpr TUINT32 MESSAGE_SHADOW_COLOUR = 0x7F404040;

	// Seconds.
	static constexpr TFLOAT EXTRA_TIME = 600.0f;
	static constexpr TFLOAT MAX_TIME_LEFT = 5401.0f;
	static constexpr TINT MAX_LIVES = 10;
	static constexpr TUINT32 MUSIC_UNLOCK_MASK = 0xD;

	enum TABLE : TINT
	{
		TABLE_InGame,
		TABLE_MainMenu,
		TABLE_FrontEnd,
		TABLE_NUMOF,
	};

	typedef void (*t_Effect)(ACheatManager& a_rManager);

	struct Sequence
	{
		TINT32 m_aiSymbols[BUFFER_SIZE];
		TINT32 m_iLength;
		t_Effect m_fnEffect;
	};

	struct SequenceTable
	{
		const Sequence* m_pRows;
		TINT m_iNumRows;
	};

	ACheatManager();
	~ACheatManager();

	// Enabling a disabled manager clears the input and hides the message.
	void SetEnabled(TBOOL a_bEnable, TBOOL a_bInGame);
	// a_fDeltaTime: seconds.
	void Update(TFLOAT a_fDeltaTime);
	// The keyboard, controller 0 or controller 1 holds its entry input.
	TBOOL IsEntryHeld();

	// a_fSeconds: how long the message stays.
	void ShowMessage(TFLOAT a_fSeconds);
	// Returns whether the message was visible before.
	TBOOL SetMessageVisible(TBOOL a_bVisible);
	TBOOL IsMessageVisible() const { return m_bMessageVisible; }
	TFLOAT GetMessageTime() const { return m_fMessageTime; }
	const TWCHAR* GetMessageText() const { return m_awcMessage; }
	Varen::T2GUITextBox* GetMessageBox() const { return m_pMessageBox; }

	// Read and cleared by the score display.
	TBOOL IsScoreRefreshNeeded() const { return m_bScoreRefresh; }
	void SetScoreRefreshNeeded(TBOOL a_bRefresh) { m_bScoreRefresh = a_bRefresh; }

	TBOOL IsEnabled() const { return m_bEnabled; }
	// The slot of the controller whose buffer matched; set only while an effect runs.
	const AInputManager2::DeviceSlot& GetMatchedController() const { return m_oMatchedController; }
	// Buffer 0 is fed by the keyboard and controller 0, buffer 1 by controller 1.
	TINT GetCount(TINT a_iBuffer) const { return a_iBuffer == 0 ? m_iCountA : m_iCountB; }
	const TINT32* GetBuffer(TINT a_iBuffer) const { return a_iBuffer == 0 ? m_aiBufferA : m_aiBufferB; }

	// Symbol s is keyboard code s or controller code s + NUM_SYMBOLS.
	static TINT GetCode(TINT a_iIndex) { return s_aiCodeTable[a_iIndex]; }
	static const SequenceTable& GetTable(TABLE a_eTable) { return s_aTables[a_eTable]; }

	// a_iController: 0 or 1, the controller whose slot a match records.
	void CheckSequences(const TINT32* a_pBuffer, TINT a_iCount, TINT a_iController);

	// Effects of the sequence rows; each does nothing unless the game allows it.
	static void ToggleInvulnerabilityEffect(ACheatManager& a_rManager);
	static void AddTimeEffect(ACheatManager& a_rManager);
	static void AddLifeEffect(ACheatManager& a_rManager);
	static void UnlockLevelsEffect(ACheatManager& a_rManager);
	static void UnlockGroup2Effect(ACheatManager& a_rManager);
	static void UnlockGroup3Effect(ACheatManager& a_rManager);
	static void UnlockMusicEffect(ACheatManager& a_rManager);

private:
	static const TINT s_aiCodeTable[NUM_CODES];
	static const SequenceTable s_aTables[TABLE_NUMOF];

	void ResetInput();
	static void Append(TINT32* a_pBuffer, TINT32& a_riCount, TINT a_iCode);
	static TBOOL Matches(const Sequence& a_rRow, const TINT32* a_pBuffer, TINT a_iCount);
	const SequenceTable* ChooseTable() const;
	// Appends the codes that went down on a_rReader; returns whether there were any.
	TBOOL ReadSequence(AInputHelperSimple& a_rReader, TINT32* a_pBuffer, TINT32* a_piCount);
	void ShowText(TINT a_iStringId, TFLOAT a_fSeconds);
	void CreateMessageBox();

	// Asks the game whether a profile unlock may run: the plain menu state and a profile.
	static TBOOL CanUnlock();

	TINT32 m_aiBufferA[BUFFER_SIZE];
	TINT32 m_aiBufferB[BUFFER_SIZE];
	TINT32 m_iCountA;
	TINT32 m_iCountB;
	TBOOL m_bEnabled;
	TBOOL m_bInGame;
	TBOOL m_bEntryHeldLastFrame;
	AInputHelperSimple m_oKeyboardSequence;
	AInputHelperSimple m_oKeyboardEntry;
	AInputHelperSimple m_aControllerSequence[NUM_CONTROLLERS];
	AInputHelperSimple m_aControllerEntry[NUM_CONTROLLERS];
	TINT32 m_aiEntryCodes[2];
	TBOOL m_abControllerEntry[NUM_CONTROLLERS];
	AInputManager2::DeviceSlot m_oMatchedController;
	TBOOL m_bScoreRefresh;
	TBOOL m_bMessageVisible;
	TFLOAT m_fMessageTime;
	TWCHAR m_awcMessage[MESSAGE_SIZE];
	// One reference held while the manager lives; null when the font is not registered.
	Varen::T2GUIFont* m_pMessageFont;
	Varen::T2GUITextBox* m_pMessageBox;
};
