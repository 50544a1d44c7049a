#pragma once
// The help scene (scene 0 of "helphud.xur"): a speech bubble that holds the game while it
// shows a longer text page by page (pages separated by '*') with one of four speaker faces, or
// the count of help points found in the level. The help trigger creates it and fills it; the
// scene waits until play is on the main HUD with nothing changing, then pushes itself, pauses
// the game and sound category 2. Accept finishes a page's reveal, then turns the page; on the
// last page it closes, resumes play and tells the help trigger's targets.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"
#include "game/XUI/InGame/APlomTextPages.h"

class APlomTextReveal;
class APropTriggerHelp;

class APlomHelpScene : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomHelpScene, Varen::TXUIScene)

public:
	static constexpr TINT MAXPAGES = APlomTextPages::MAXPAGES;
	static constexpr TINT iMAXFACES = 4;
	static constexpr TINT COUNTTEXT_SIZE = 32;
	// Prompt texts: more pages follow, last page.
	static constexpr TINT STRING_NEXT = 181;
	static constexpr TINT STRING_LAST = 180;
	static constexpr TFLOAT CLOSE_INPUT_HOLD = 0.5f;
	static constexpr TFLOAT CLOSE_HERO_HOLD = 1.0f;
	static constexpr TINT SOUNDCATEGORY_GAME = 2;

	// Load-order ids of the parts in "helphud.xur".
	enum : TINT
	{
		ID_Bubble = 1,
		ID_Text = 5,
		ID_CountIcon = 6,
		ID_Face0 = 7,
		ID_CountText = 11,
		ID_Prompt = 12,
	};

	APlomHelpScene();
	~APlomHelpScene() override;

	// ---- TXUIScene ----
	void OnCreated() override;
	void Tick(TFLOAT a_fDeltaTime) override;
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;
	void TransBackFrom() override;
	void OnTransToComplete() override;

	// The text given (a_wszText not null) or the locale string of the id, split into pages.
	void SetText(TINT a_iStringID, const TWCHAR* a_wszText);
	using TXUIScene::SetText;
	void SetHelpProp(APropTriggerHelp* a_pProp) { m_pHelpProp = a_pProp; }
	// Shows only that speaker's face (clamped to 0..3).
	void SetSpeaker(TINT a_iSpeaker);
	// Shows "found/total" with the count icon instead of a face.
	void ShowCountPage(TINT a_iFound, TINT a_iTotal);

	TBOOL IsPaged() const { return m_bPaged; }
	TINT GetNumPages() const { return m_oPages.GetNumPages(); }
	TINT GetCurrentPage() const { return m_iCurrentPage; }
	TINT GetPageStart(TINT a_iPage) const { return m_oPages.GetPageStart(a_iPage); }
	const TWCHAR* GetPage(TINT a_iPage) const { return m_oPages.GetPage(a_iPage); }
	TINT GetStringID() const { return m_iStringID; }
	// The format record handed to the text control with the page shown (null for none).
	const void* GetTextFormat() const { return m_pTextFormat; }
	const TWCHAR* GetCountText() const { return m_wszCountText; }
	APlomTextReveal* GetTextControl() const { return m_pText; }
	Varen::TXUIElement* GetPrompt() const { return m_pPrompt; }
	Varen::TXUIElement* GetFace(TINT a_iSpeaker) const;
	APropTriggerHelp* GetHelpProp() const { return m_pHelpProp; }

private:
	// Resumes play: input held, sound and game unpaused, the hero held, the prop's targets told
	// and the closing press kept from acting as an interaction.
	void Close();
	void ShowPage(TINT a_iPage);
	// Pushes the scene over the main HUD and holds the game.
	void Open();
	TBOOL IsRevealing() const;

	APropTriggerHelp* m_pHelpProp;
	Varen::TXUIElement* m_pBubble;
	Varen::TXUIElement* m_pPrompt;
	APlomTextReveal* m_pText;
	Varen::TXUIElement* m_apFaces[iMAXFACES];
	Varen::TXUIElement* m_pCountIcon;
	Varen::TXUIElement* m_pCountText;
	TBOOL m_bPaged;
	// Close ran: the scene only finishes its way out.
	TBOOL m_bClosed;
	APlomTextPages m_oPages;
	TINT m_iCurrentPage;
	TINT m_iStringID;
	const void* m_pTextFormat;
	TWCHAR m_wszCountText[COUNTTEXT_SIZE];
};
