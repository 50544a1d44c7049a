#pragma once
// The credits: blocks of lines, each opened by a title, read from "Data\credits.vrb" (symbol
// "Blocks") and shown by small scrolling scenes of "credits.xur", reused as two rings. Every
// text is a locale string id. Once the last block is shown and every name has scrolled away,
// the menu waits the closing delay and pops itself; back pops it at once. Credits that do not
// load or fail their checks show nothing: the menu pops itself on its first free frame.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/File/TVRB.h"
#include "game/XUI/APlomMenu.h"

class APlomCreditsMenu : public APlomMenu
{
	TDECLARE_CLASS(APlomCreditsMenu, APlomMenu)

public:
	static constexpr const TCHAR* CREDITS_FILE = "Data\\credits.vrb";
	static constexpr const TCHAR* CREDITS_SYMBOL = "Blocks";
	static constexpr const TCHAR* CREDITS_RESOURCE = "credits.xur";
	static constexpr TINT NUM_NAME_SCENES = 32;
	static constexpr TINT NUM_TITLE_SCENES = 8;
	static constexpr TINT8 CREDITS_MOVIE = 27;
	static constexpr TINT CREDITS_INTRO_MOVIE = 26;
	// A timer this close to zero has run out: frame times that add up to a delay must not
	// miss it by a rounding error and wait a frame more.
	static constexpr TFLOAT TIMER_ROUNDING = 1.0e-5f;

	// File record: one block, its texts as locale string ids.
	struct CreditsBlock
	{
		TUINT32 m_uiTitle;
		Varen::TPtr32<TUINT32> m_pLines;
		TINT32 m_iNumLines;
	};

	// File record at the symbol "Blocks"; delays in seconds.
	struct CreditsBlocks
	{
		Varen::TPtr32<Varen::TPtr32<CreditsBlock>> m_pBlocks;
		TINT32 m_iNumBlocks;
		TFLOAT m_fTitleDelay;
		TFLOAT m_fLastLineDelay;
		TFLOAT m_fLineDelay;
		TFLOAT m_fCloseDelay;
	};

	APlomCreditsMenu();
	// Closes the container and deletes the line scenes of both rings.
	~APlomCreditsMenu() override;

	// The "Blocks" record of a loaded container when every block, line table and string id
	// (below a_iNumStrings) is sound; null, reported, otherwise.
	static const CreditsBlocks* ReadBlocks(const Varen::TVRB& a_rVRB, TINT a_iNumStrings);

	// ---- TXUIElement ----
	void Tick(TFLOAT a_fDeltaTime) override;
	// Loads and checks the credits, and makes the two rings of line scenes.
	void OnCreated() override;

	// ---- TXUIScene ----
	// Back leaves the roll for the extras at once.
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;
	// Under the front end, the intro movie followed by the credits' own.
	void TransTo() override;
	// Shows the first block's title.
	void OnTransToComplete() override;

	const CreditsBlocks* GetBlocks() const { return m_pBlocks; }
	TINT GetCurrentBlock() const { return m_iCurrentBlock; }
	TINT GetCurrentLine() const { return m_iCurrentLine; }
	TBOOL IsFinished() const { return m_bFinished; }
	Varen::TXUIScene* GetNameScene(TINT a_iIndex) const { return m_apNameScenes[a_iIndex]; }
	Varen::TXUIScene* GetTitleScene(TINT a_iIndex) const { return m_apTitleScenes[a_iIndex]; }

private:
	static TBOOL IsBlockSound(const Varen::TVRB& a_rVRB, const CreditsBlock* a_pBlock, TINT a_iNumStrings);
	void CreateLineScenes();
	void ShowLine(TUINT32 a_uiStringId, TBOOL a_bTitle);
	void ShowBlockTitle();
	void Advance(TFLOAT a_fDeltaTime);
	TBOOL IsAnyNameScrolling() const;
	void Close();

	Varen::TVRB m_oContainer;
	const CreditsBlocks* m_pBlocks;
	TINT m_iCurrentBlock;
	TINT m_iCurrentLine;
	TINT m_iNextNameScene;
	TINT m_iNextTitleScene;
	Varen::TXUIScene* m_apNameScenes[NUM_NAME_SCENES];
	Varen::TXUIScene* m_apTitleScenes[NUM_TITLE_SCENES];
	TFLOAT m_fTimer;
	TBOOL m_bFinished;
};

static_assert(sizeof(APlomCreditsMenu::CreditsBlock) == 12);
static_assert(offsetof(APlomCreditsMenu::CreditsBlock, m_iNumLines) == 8);
static_assert(sizeof(APlomCreditsMenu::CreditsBlocks) == 24);
static_assert(offsetof(APlomCreditsMenu::CreditsBlocks, m_fLastLineDelay) == 12);
static_assert(offsetof(APlomCreditsMenu::CreditsBlocks, m_fCloseDelay) == 20);
