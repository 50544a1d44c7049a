#pragma once
// The scene shown while the level-loading state works through its stages: the level's name, a
// loading indicator and a stack of illustrated layers, each with a speech bubble carrying a hint.
// Presses reveal the layers one by one (story and multiplayer levels in order, each layer by its
// own "Button"; sprint levels and free paint in a fixed order, by four character buttons that
// pulse in turn) and then cycle through them. From the loading state's wait-for-OK stage
// "Continue" shows, and accept fades to black and lets the state finish.
//
// The arrangement (layer count, order and hint texts) is chosen once at creation from the game
// status; a sprint index, game type or story level outside the tables, or an ordered arrangement
// whose layer count is not 4, falls back to the default five layers.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"

class ALoadLevelState;
namespace Varen {
struct TMemoryHeap;
}

class APlomLoadingScreen : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomLoadingScreen, Varen::TXUIScene)

public:
	static constexpr TINT NUM_STORY_LEVELS = 10;
	static constexpr TINT NUM_SPRINTS = 20;
	// Rows of the multiplayer texts, one per game type; the last type's row has no texts.
	static constexpr TINT NUM_MP_GAME_TYPES = 4;
	// Layers of a sprint, free-paint and multiplayer screen, and of the default screen.
	static constexpr TINT NUM_ORDERED_LAYERS = 4;
	static constexpr TINT NUM_DEFAULT_LAYERS = 5;
	static constexpr TINT NUM_CURSOR_TRAILS = 4;
	// Seconds during which presses are swallowed after a reveal, and after a press while cycling.
	static constexpr TFLOAT REVEAL_INPUT_DELAY = 0.75f;
	static constexpr TFLOAT CYCLE_INPUT_DELAY = 0.5f;
	// Seconds of the fade to black after the closing accept.
	static constexpr TFLOAT CONTINUE_FADE_TIME = 0.5f;
	// The developer keys' mark of the continue prompt, shown once the level has loaded.
	static constexpr const TCHAR* DEVMARK_CONTINUE = "APlomLoadingScreen.Continue";
	static constexpr TINT FADE_VIEWPORT = 0;
	static constexpr TFLOAT SCENE_SCALE = 1.5f;
	// "LoadingIndicator" in Japanese, Korean and simplified Chinese.
	static constexpr TFLOAT SMALL_INDICATOR_SCALE = 0.8984375f;

	// Layer counts of the story levels, and the hint of layer 0 of levels 1 to 9 (the others
	// follow it); level 0 has a table of its own.
	static const TINT sm_aiStoryLayerCounts[NUM_STORY_LEVELS];
	static const TINT sm_aiStoryFirstTexts[NUM_STORY_LEVELS];
	static const TINT sm_aiStoryLevel0Texts[NUM_DEFAULT_LAYERS];
	// Hint texts (locale ids) by layer position.
	static const TINT sm_aiDefaultTexts[NUM_DEFAULT_LAYERS];
	static const TINT sm_aiFreePaintOrder[NUM_ORDERED_LAYERS];
	static const TINT sm_aiFreePaintTexts[NUM_ORDERED_LAYERS];
	static const TINT sm_aiMultiplayerTexts[NUM_MP_GAME_TYPES][NUM_ORDERED_LAYERS];
	static const TINT sm_aiSprintOrder[NUM_SPRINTS][NUM_ORDERED_LAYERS];
	static const TINT sm_aiSprintTexts[NUM_SPRINTS][NUM_ORDERED_LAYERS];
	// Ids of the character buttons and their pulse overlays, by layer.
	static const TWCHAR* const sm_awszCharacterButtons[NUM_ORDERED_LAYERS];
	static const TWCHAR* const sm_awszCharacterPulses[NUM_ORDERED_LAYERS];
	// The interact label's glyph and a space, by active device type.
	static const TWCHAR sm_awszInteractGlyphs[4][3];

	APlomLoadingScreen();
	~APlomLoadingScreen() override;

	// Shows the level's display name in "LevelName" (null: empty).
	void SetLevelName(const TWCHAR* a_wszName);
	// The layer's speech bubble shows the locale string, with its text format when it has one.
	void SetLayerText(TINT a_iLayer, TINT a_iStringID);
	// Hides the platform images and figures below a_pScene, visuals included, and shows
	// "XuiLabel_Interact" only with two or more players, with the active device's glyph.
	static void HideButtonPrompts(Varen::TXUIScene* a_pScene);

	// ---- T2GUIElement ----
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	// "EndIntro" of a sprint or free-paint layer enables its character button.
	TBOOL ProcessEvent(TINT a_iEvent, const TWCHAR* a_wszName) override;
	void OnCreated() override;
	// A layer button reveals the next layer (or cycles); swallowed during the input delay.
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;
	TBOOL OnChildSetFocus(Varen::TXUIControl* a_pControl) override;

	// ---- TXUIControl ----
	// Accept finishes loading once "Continue" shows; any other command advances the stack.
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;

	// ---- TXUIScene ----
	void TransTo() override;

	TINT GetNumLayers() const { return m_iNumLayers; }
	TINT GetCurrentLayer() const { return m_iCurrentLayer; }
	TINT GetLayerCount() const { return m_iLayerCount; }
	TFLOAT GetInputDelay() const { return m_fInputDelay; }
	TBOOL IsAllShown() const { return m_bAllShown; }
	TBOOL IsWaitingForOK() const { return m_bWaitingForOK; }
	// Sprint or free paint: layers follow m_piOrder and character buttons advance them.
	TBOOL IsOrdered() const { return m_piOrder != TNULL; }
	ALoadLevelState* GetLoadLevelState() const { return m_pLoadLevelState; }
	// Null for an index outside the layers or an element the scene file lacks.
	Varen::TXUIControl* GetLayer(TINT a_iLayer) const;
	Varen::TXUIControl* GetButton(TINT a_iLayer) const;
	Varen::TXUIControl* GetSpeechBubble(TINT a_iLayer) const;
	Varen::TXUIElement* GetPulse(TINT a_iLayer) const;

private:
	// Where the hint texts come from.
	enum TEXTS : TINT
	{
		TEXTS_None,
		TEXTS_Default,
		TEXTS_Story,
		TEXTS_Multiplayer,
		TEXTS_Sprint,
		TEXTS_FreePaint,
	};

	// Layer count, order and hint texts from the game status; the default arrangement when the
	// tables do not hold the level.
	void ChooseArrangement();
	// The hint text of a layer position (locale id), -1 for none.
	TINT GetLayerTextID(TINT a_iPosition) const;
	void AllocateLayers();
	void FindCharacterButtons();
	void FindLayers();
	// The first reveal of an ordered arrangement: order[0] in front, order[1]'s button live.
	void PrepareOrderedStart();
	// The next layer's button, pulse and layer on top, its button enabled and opaque.
	void OfferLayer(TINT a_iLayer);
	void FindCursorTrails();
	// The current layer's intro (unless a_bIntro is false), its bubble's "Show" and its
	// button's "Focus".
	void PlayCurrentLayer(TBOOL a_bIntro);
	// Every bubble's and button's visual hidden, then the current layer's shown.
	void ShowOnlyCurrentLayer();
	void AdvanceOrdered();
	void AdvanceInOrder(TINT a_iPressed);
	// The index of a layer button, -1 for another control or null.
	TINT FindButton(const Varen::TXUIControl* a_pControl) const;
	// A direct child of this scene moved to the end of its children (drawn on top).
	void BringToFront(Varen::TXUIElement* a_pElement);
	TBOOL IsTransitionRunning() const;

	Varen::TXUIControl** m_apButtons;
	Varen::TXUIControl** m_apSpeechBubbles;
	Varen::TXUIControl** m_apLayers;
	Varen::TXUIElement* m_pContinue;
	Varen::TXUIElement* m_pPointRemote;
	Varen::TXUIElement* m_pLoadingIndicator;
	Varen::TXUIControl* m_pLevelName;
	TBOOL m_bWaitingForOK;
	ALoadLevelState* m_pLoadLevelState;
	Varen::TXUIElement* m_apCursorTrails[NUM_CURSOR_TRAILS];
	TINT m_iNumLayers;
	TINT m_iCurrentLayer;
	TINT m_iLayerCount;
	Varen::TXUIElement* m_apPulses[NUM_ORDERED_LAYERS];
	TFLOAT m_fInputDelay;
	TBOOL m_bAllShown;
	// The row of the layer order (4 entries) in sprint and free paint; null otherwise.
	const TINT* m_piOrder;
	TEXTS m_eTexts;
	// The story level, game type or sprint whose texts are shown.
	TINT m_iTextRow;
	// Where the three layer arrays live (one block).
	Varen::TMemoryHeap* m_pLayerHeap;
};
