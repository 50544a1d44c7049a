#pragma once
// The heads-up display of a level: one scene ("HUD" in "hud.xur") for one local player, made by
// the player manager when a level starts and kept at the bottom of the scene stack. It finds its
// parts by load-order id and hands them to the systems that drive them (timer, goal, life,
// paint meter, shake, help, challenge status, score floats, medals, the hero's Z-jump gauge).
// It runs a targeting reticle that follows the hero, a queue of up to five banners (building,
// switch, awards, medals), the feature showcases of the first story level and ten paint splats.
// Gameplay reaches it through its singleton.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"

class APlomEntity;
class APlomGoalHud;
class APlomScoreHud;
class APlomTimerHud;
class ARandom;

class APlomHud : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomHud, Varen::TXUIScene)

public:
	static constexpr TINT MAXBANNERS = 5;
	static constexpr TINT NUMSPLATS = 10;
	static constexpr TINT NUMRETICLEPARTS = 4;
	static constexpr TINT NUMAWARDS = 13;
	static constexpr TINT GOALTEXTLENGTH = 128;
	static constexpr TFLOAT RETICLELINGER = 1.0f;
	static constexpr TFLOAT MEDALBANNERTIME = 5.0f;

	// Pending achievement bits: medals, then the award flags of s_aAwards.
	enum : TUINT32
	{
		Achievements_Bronze = 0x1,
		Achievements_Silver = 0x2,
		Achievements_Gold = 0x4,
	};

	// Showcase types, also the bits of the showcase flags.
	enum : TINT
	{
		SHOWCASE_Timer = 1,
		SHOWCASE_Energy = 2,
		SHOWCASE_Size = 4,
		SHOWCASE_Gate = 8,
	};

	// Load-order ids of the parts in "hud.xur".
	enum : TINT
	{
		ID_MainElement = 1,
		ID_InkOverlay = 2,
		ID_TimerHud = 5,
		ID_GoalHud = 25,
		ID_ChallengeStatusHud = 69,
		ID_Control158 = 158,
		ID_ScoreHud = 159,
		ID_SizeHud = 170,
		ID_CitizensCounter = 203,
		ID_LifeHud = 204,
		ID_SplatGroup = 206,
		ID_ShakeHud = 217,
		ID_ScoreFloatFirst = 220,
		ID_ZJumpGauge = 224,
		ID_Reticle = 225,
		ID_SwitchBanner = 228,
		ID_BuildingBanner = 253,
		ID_AwardBanner = 290,
		ID_AwardFrameControl = 292,
		ID_MedalBanner = 322,
		ID_MedalOwner = 323,
		ID_HelpPrompt = 339,
		ID_ZJumpMarker = 340,
	};

	// One award: its name's locale string id, its flag bit and its name ("Medal%lsOn").
	struct Award
	{
		TINT m_iNameStringID;
		TUINT32 m_uiFlag;
		const TWCHAR* m_wszName;
	};
	static const Award s_aAwards[NUMAWARDS];

	// Opaque red: the reticle's firing colour.
	static const TUINT32 s_uiReticleFireColour;

	APlomHud();
	~APlomHud() override;

	// Null when no HUD exists.
	static APlomHud* GetSingleton() { return sm_pSingleton; }

	// ---- TXUIScene ----
	void Tick(TFLOAT a_fDeltaTime) override;
	TBOOL ProcessEvent(TINT a_iEvent, const TWCHAR* a_wszName) override;
	void OnCreated() override;
	void TransFrom() override;
	void TransBackTo() override;

	// ---- HUD; empty here, the split-screen HUDs fill them ----
	virtual void PlayReadySetGo();
	virtual void ShowWinner(TINT a_iPlayer);
	// The message element and, through a_rpText, its text element; null (a_rpText untouched)
	// when the HUD has none.
	virtual Varen::TXUIElement* GetMessageElement(Varen::TXUIElement*& a_rpText);
	virtual void ResetForLevel();
	virtual Varen::TXUIElement* GetPlayer1Panel();
	virtual Varen::TXUIElement* GetPlayer2Panel();
	virtual Varen::TXUIElement* GetPlayer3Panel();
	virtual Varen::TXUIElement* GetPlayer4Panel();

	// ---- Gameplay ----
	void QueueBuildingBanner();
	void QueueSwitchBanner();
	// Adds the bits to the pending set and queues one medal banner (any of bits 1, 2, 4) or
	// one award banner.
	void QueueAwardBanner(TUINT32 a_uiBits);
	// Shows the text (copied) in the message element, or hides it for null.
	void ShowMessage(const TWCHAR* a_wszText);
	void ShowSplats();
	void HideSplats();
	void ShowPaintSplat();
	void PlayTargetFire();
	void SetPendingShowcase(TINT a_iType) { m_iPendingShowcase = a_iType; }
	// Plays the showcase of that type once per level and records its bits.
	void Showcase(TINT a_iType);

	// Random source of the splats; the game's own when none is set.
	void SetRandom(ARandom* a_pRandom) { m_pRandom = a_pRandom; }

	// ---- Accessors ----
	APlomTimerHud* GetTimerHud() const { return m_pTimerHud; }
	// The challenge timer (the nested timer scene "ChallengeTimerHud"), null when the scene has none.
	APlomTimerHud* GetChallengeTimerHud() const { return m_pChallengeTimerHud; }
	Varen::TXUIElement* GetInkOverlay() const { return m_pInkOverlay; }
	Varen::TXUIElement* GetShakeHud() const { return m_pShakeHud; }
	Varen::TXUIElement* GetZJumpMarker() const { return m_pZJumpMarker; }
	TFLOAT GetZJumpMarkerStopTime() const { return m_fZJumpMarkerStopTime; }
	APlomGoalHud* GetGoalHud() const { return m_pGoalHud; }
	APlomScoreHud* GetScoreHud() const { return m_pScoreHud; }
	Varen::TXUIElement* GetLifeHud() const { return m_pLifeHud; }
	Varen::TXUIElement* GetCitizensCounter() const { return m_pCitizensCounter; }
	Varen::TXUIElement* GetMainElement() const { return m_pMainElement; }
	TINT GetShowcaseFlags() const { return m_iShowcaseFlags; }
	TINT GetPendingShowcase() const { return m_iPendingShowcase; }
	TINT GetBannerQueueSize() const { return m_iBannerQueueSize; }
	Varen::TXUIElement* GetBanner(TINT a_iIndex) const;
	TBOOL IsBannerShowing() const { return m_bBannerShowing; }
	TUINT32 GetPendingAchievements() const { return m_uiPendingAchievements; }
	TBOOL IsTargeted() const { return m_bTargeted; }
	TFLOAT GetReticleLinger() const { return m_fReticleLinger; }
	TBOOL IsReadySetGoRunning() const { return m_bReadySetGoRunning; }
	const TWCHAR* GetGoalText() const { return m_wszGoalText; }
	const TWCHAR* GetMessageText() const { return m_wszMessage; }

protected:
	// The split-screen HUDs hold their own timer control.
	void SetTimerHud(APlomTimerHud* a_pTimerHud) { m_pTimerHud = a_pTimerHud; }

	TBOOL m_bReadySetGoRunning = TFALSE;

private:
	void FindParts();
	void FindReticle();
	void HandOutParts();
	void SetReticleColour(TUINT32 a_uiColour);
	void UpdateReticle(TFLOAT a_fDeltaTime);
	void PlaceReticle(APlomEntity* a_pHero);
	TBOOL IsQuiet() const;
	TBOOL QueueBanner(Varen::TXUIElement* a_pBanner, TBOOL a_bUnique);
	void UpdateBanners(TFLOAT a_fDeltaTime);
	void ShowNextBanner();
	void ShowAwardBanner();
	void ShowMedalBanner();
	TBOOL IsBannerPlaying(Varen::TXUIElement* a_pBanner);

	static APlomHud* sm_pSingleton;

	APlomTimerHud* m_pTimerHud = TNULL;
	APlomTimerHud* m_pChallengeTimerHud = TNULL;
	Varen::TXUIElement* m_pControl158 = TNULL;
	Varen::TXUIElement* m_pChallengeStatusHud = TNULL;
	TWCHAR m_wszGoalText[GOALTEXTLENGTH] = {};
	Varen::TXUIElement* m_pReticle = TNULL;
	Varen::TXUIElement* m_pMainElement = TNULL;
	Varen::TXUIElement* m_pInkOverlay = TNULL;
	APlomGoalHud* m_pGoalHud = TNULL;
	APlomScoreHud* m_pScoreHud = TNULL;
	TINT m_iPendingShowcase = 0;
	TINT m_iShowcaseFlags = 0;
	Varen::TXUIElement* m_pBuildingBanner = TNULL;
	Varen::TXUIElement* m_pSwitchBanner = TNULL;
	Varen::TXUIElement* m_pAwardBanner = TNULL;
	Varen::TXUIElement* m_pSplatGroup = TNULL;
	Varen::TXUIElement* m_apSplats[NUMSPLATS] = {};
	Varen::TXUIElement* m_pZJumpMarker = TNULL;
	TFLOAT m_fZJumpMarkerStopTime = 0.0f;
	TBOOL m_bTargeted = TFALSE;
	TFLOAT m_fReticleLinger = 0.0f;
	Varen::TXUIElement* m_apReticleParts[NUMRETICLEPARTS] = {};
	Varen::TXUIElement* m_pReticleCircle = TNULL;
	TUINT32 m_uiPendingAchievements = 0;
	Varen::TXUIElement* m_pAwardFrame = TNULL;
	Varen::TXUIElement* m_pAwardName = TNULL;
	Varen::TXUIElement* m_pShakeHud = TNULL;
	Varen::TXUIElement* m_pMedalBanner = TNULL;
	Varen::TXUIElement* m_aBannerQueue[MAXBANNERS] = {};
	TINT m_iBannerQueueSize = 0;
	TBOOL m_bBannerShowing = TFALSE;
	TFLOAT m_fMedalBannerTime = 0.0f;
	Varen::TXUIElement* m_pLifeHud = TNULL;
	Varen::TXUIElement* m_pCitizensCounter = TNULL;
	// The shown message's own copy.
	TWCHAR m_wszMessage[GOALTEXTLENGTH] = {};
	ARandom* m_pRandom = TNULL;
};
