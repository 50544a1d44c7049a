#pragma once
// The full-screen sequence after a lost life in single player ("lifelost.xur"):
// a radial wipe closes on the hero, shows the lives left and a message, moves
// the hero to its respawn point behind the wipe, waits for the world to stream
// in there, opens the wipe on the hero's new position and closes. Without lives
// left it ends the level instead.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"

class APlomEntity;

class APlomLifeLostHud : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomLifeLostHud, Varen::TXUIScene)

public:
	static constexpr TINT LIVESTEXTLENGTH = 16;
	// Level time a respawn tops the level timer up to, in seconds.
	static constexpr TFLOAT RESPAWN_TIME_LEFT = 300.0f;
	// Curve steps of the XUI figures while the scene file is created.
	static constexpr TINT LOAD_SPLINE_STEPS = 20;
	static constexpr TINT STRING_TIME_LEFT = 409;
	static constexpr TINT STRING_TIME_UP = 369;

	// Load-order ids of the parts in "lifelost.xur".
	enum : TINT
	{
		ID_Marker = 1,
		ID_Message = 4,
		ID_LivesText = 5,
		ID_ChallengeIndicator = 7,
	};

	APlomLifeLostHud() = default;
	~APlomLifeLostHud() override = default;

	// Creates scene 0 of "lifelost.xur" (figures at LOAD_SPLINE_STEPS), gives it
	// the hero and pushes it. Null when the resource or the scene is missing.
	static APlomLifeLostHud* Open(APlomEntity* a_pHero);

	// Closes the wipe on the hero and fills the texts.
	void Show(APlomEntity* a_pHero);

	// The GUI position (x, y) that centres a_pElement on the hero in the scene;
	// false when the hero's camera has no viewport, when a_bCheckHidden is set
	// and the game status holds, or when the position lies off the scene.
	static TBOOL GetMarkerPosition(Varen::TXUIScene* a_pScene, Varen::TXUIElement* a_pElement, APlomEntity* a_pHero,
	                               TFLOAT& a_rfX, TFLOAT& a_rfY, TBOOL a_bCheckHidden);

	// ---- TXUIScene ----
	void Tick(TFLOAT a_fDeltaTime) override;
	TBOOL ProcessEvent(TINT a_iEvent, const TWCHAR* a_wszName) override;
	void OnCreated() override;
	void OnTransToComplete() override;
	void OnTransBackFromComplete() override;

	TBOOL IsRespawnPending() const { return m_bRespawnPending; }
	APlomEntity* GetHero() const { return m_pPlom; }
	Varen::TXUIElement* GetMarker() const { return m_pMarker; }
	const TWCHAR* GetLivesText() const { return m_wszLives; }

private:
	void PlaceMarker(TBOOL a_bCheckHidden);
	void Respawn();

	TBOOL m_bRespawnPending = TFALSE;
	// The respawn step ran; the scene only waits for its closing transition.
	TBOOL m_bRespawned = TFALSE;
	TWCHAR m_wszLives[LIVESTEXTLENGTH] = {};
	APlomEntity* m_pPlom = TNULL;
	Varen::TXUIElement* m_pMarker = TNULL;
	Varen::TXUIElement* m_pLivesText = TNULL;
	Varen::TXUIElement* m_pMessage = TNULL;
};
