#pragma once
// The result shown in play when a challenge ends ("ChallengeComplete", "ChallengeFailed") or a
// gate opens ("GateOpened" with its number), scene 0 of "challengeend.xur". It freezes the hero
// and the challenge countdowns, waits for the follow camera to settle, offers Retry and
// Continue after a failure, can hand over to a key-frame shot and the letterbox after a
// success, and gives the challenge back to the challenge manager when it closes.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"

class AChallenge;
namespace Varen {
class TXUIText;
}

class APlomChallengeEndHud : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomChallengeEndHud, Varen::TXUIScene)

public:
	static constexpr TINT GATETEXTLENGTH = 128;
	static constexpr TINT NO_GATE = -1;
	static constexpr TFLOAT GATE_SHOW_TIME = 3.0f;
	static constexpr TFLOAT RESULT_SHOW_TIME = 2.0f;
	static constexpr TFLOAT RETRY_FADE_TIME = 0.5f;
	static constexpr TFLOAT LETTERBOX_HELP_TIME = 5.0f;
	// Player 1's camera mode once a key-frame shot is over.
	static constexpr TINT CAMERAMODE_SHOT_OVER = 5;

	// Hero animation states of the result.
	enum : TINT
	{
		ANIMSTATE_CHEER = 26,
		ANIMSTATE_FAILED = 27,
	};

	// Locale strings.
	enum : TINT
	{
		STRING_COMPLETE = 200,
		STRING_FAILED = 201,
		STRING_INFO = 206,
		STRING_UNLOCKED_ONE = 197,
		STRING_UNLOCKED_SEVERAL = 198,
	};

	// Load-order ids of the parts in "challengeend.xur".
	enum : TINT
	{
		ID_RESULT = 3,
		ID_ALTERNATIVE_A = 5,
		ID_ALTERNATIVE_B = 35,
		ID_INFO = 71,
		ID_TITLE = 72,
		ID_RETRY = 74,
		ID_CONTINUE = 75,
		ID_GATE = 77,
		ID_GATE_TEXT = 109,
	};

	APlomChallengeEndHud();
	~APlomChallengeEndHud() override;

	// Stores the finished challenge (null for a gate) before the scene is pushed.
	void SetChallenge(AChallenge* a_pChallenge, TBOOL a_bFailed);
	// The number the gate display prints; -1 prints nothing.
	void SetGateValue(TINT a_iValue) { m_iGateValue = a_iValue; }

	// Scene 0 of "challengeend.xur" when it is an APlomChallengeEndHud; null without the UI
	// system, and null (logged, a wrong scene ended) when the file or scene is missing or wrong.
	static APlomChallengeEndHud* Create();

	// ---- T2GUIElement ----
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	// Holds input, challenge countdowns and the hero; finds the parts; plays "Normal".
	void OnCreated() override;
	// Retry fades to black and retries once; Continue closes.
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;
	TBOOL OnChildSetFocus(Varen::TXUIControl* a_pControl) override;

	// ---- TXUIScene ----
	// Gives the challenge back and lets the countdowns run again.
	void OnTransBackFromComplete() override;

	AChallenge* GetChallenge() const { return m_pChallenge; }
	TBOOL IsFailed() const { return m_bFailed; }
	TINT GetGateValue() const { return m_iGateValue; }
	const TWCHAR* GetGateText() const { return m_wszGateText; }
	// The result is on screen (the camera settled).
	TBOOL IsShown() const { return m_bShown; }
	TFLOAT GetTimer() const { return m_fTimer; }
	TBOOL IsKeyFrameShotRunning() const { return m_bKeyFrameShot; }
	TBOOL IsRetryChosen() const { return m_bRetryChosen; }
	TBOOL IsHeroMoved() const { return m_bHeroMoved; }

private:
	// One step of the first matching case; true when the base step is to run.
	TBOOL UpdateState(TFLOAT a_fDeltaTime);
	void MoveHeroForRetry();
	void RespawnForRetry();
	void HandOverToLetterBox();
	// The timer ran out; true when the base step is to run.
	TBOOL OnTimerEnd();
	void ShowResult();
	void ShowGate();
	void ShowChallengeResult();
	void Finish();
	void PopSelf();

	AChallenge* m_pChallenge;
	TBOOL m_bFailed;
	TINT m_iGateValue;
	TWCHAR m_wszGateText[GATETEXTLENGTH];
	TBOOL m_bShown;
	TFLOAT m_fTimer;
	TBOOL m_bKeyFrameShot;
	TBOOL m_bRetryChosen;
	TBOOL m_bHeroMoved;
	Varen::TXUIElement* m_pResult;
	Varen::TXUIElement* m_pGate;
	Varen::TXUIText* m_pTitle;
	Varen::TXUIText* m_pGateText;
	Varen::TXUIControl* m_pRetry;
	Varen::TXUIControl* m_pContinue;
	Varen::TXUIElement* m_pInfo;
	Varen::TXUIElement* m_pAlternativeA;
	Varen::TXUIElement* m_pAlternativeB;
};
