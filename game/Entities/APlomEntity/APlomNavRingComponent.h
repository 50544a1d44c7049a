#pragma once
// The navigation ring: while the player holds "NavRing" a ring of icons opens around the hero on
// screen, each icon 7.5 units from the hero towards what it points at: the current objective (a
// challenge target, a challenge giver, a grass bomb or the nearest unpainted building), the
// nearest place to wash (a water hydrant or the level's water chain), and the nearest red, yellow
// and blue paint bots. While open it drives the hero's guide ribbon. The icons are user-interface
// scenes reached through APlomNeighbours, as are the challenges, the grass bombs, the water points
// and the classes of the entities found; the canvas owns the icons (the in-game state's exit
// deletes them with every scene, before the hero goes), so the ring never deletes them.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"

class ABaseEntity;
class ABuildingInstance;
class APlomEntity;

class APlomNavRingComponent
{
public:
	enum STATE : TINT
	{
		STATE_OPENING = 0,
		STATE_OPEN = 1,
		STATE_CLOSING = 2,
		STATE_HIDDEN = 3,
	};

	// Bits of m_uiFlags: the icon is displayed.
	enum : TUINT32
	{
		FLAG_RED = 0x1,
		FLAG_YELLOW = 0x2,
		FLAG_BLUE = 0x4,
		FLAG_OBJECTIVE = 0x8,
		FLAG_WATER = 0x10,
	};

	// Objective icon kinds: indices into the icon textures.
	enum ICON : TINT
	{
		ICON_NONE = -1,
		ICON_CHALLENGE_GIVER = 0,
		ICON_UNPAINTED = 1,
		ICON_LANDMARK = 2,
		ICON_COMBAT = 3,
		ICON_RACE = 4,
		ICON_PAINT_BOT = 5,
		ICON_WATER = 6,
		ICON_GRASS_BOMB = 7,
		ICON_COUNT = 8,
	};

	// The paint-bot slots, in the order the step shows them.
	enum BOT : TINT
	{
		BOT_YELLOW = 0,
		BOT_BLUE = 1,
		BOT_RED = 2,
		BOT_COUNT = 3,
	};

	static const TWCHAR* const sm_aszIconTextures[ICON_COUNT];
	// Seconds for a full open or close.
	static constexpr TFLOAT FADE_TIME = 0.1f;
	static constexpr TFLOAT CLOSED_FADE = 1e-6f;
	// World units from the hero.
	static constexpr TFLOAT RING_RADIUS = 7.5f;
	static constexpr TFLOAT OBJECTIVE_SCALE = 0.6f;
	static constexpr TFLOAT SMALL_SCALE = 0.4f;
	// Seconds.
	static constexpr TFLOAT PAINT_BOT_INTERVAL = 1.0f;
	static constexpr TFLOAT WATER_INTERVAL = 1.0f;
	static constexpr TFLOAT RETARGET_INTERVAL = 1.0f;
	static constexpr TFLOAT CIVILIAN_RETARGET_INTERVAL = 2.0f;
	static constexpr TFLOAT PAINT_BOT_RESET_TIME = 0.2f;
	static constexpr TFLOAT WATER_RESET_TIME = 0.4f;
	// A building step examines one less than this.
	static constexpr TINT BUILDINGS_PER_STEP = 50;
	static constexpr TINT GLINT_SLOT = 90;
	static constexpr TFLOAT ENTITY_SCAN_RADIUS = 150.0f;
	static constexpr TINT ENTITY_SCAN_CAPACITY = 500;
	// The icon scale is this x the icon's scale / depth when the camera has a viewport.
	static constexpr TFLOAT DEPTH_SCALE = 50.0f;
	static constexpr TUINT32 RED_TINT = 0xFFAE280D;
	static constexpr TUINT32 YELLOW_TINT = 0xFFF1D507;
	static constexpr TUINT32 BLUE_TINT = 0xFF0E697B;

	explicit APlomNavRingComponent(APlomEntity* a_pOwner);

	APlomNavRingComponent(const APlomNavRingComponent&) = delete;
	APlomNavRingComponent& operator=(const APlomNavRingComponent&) = delete;

	void Update(TFLOAT a_fDeltaTime);
	// From hidden or closing: targets cleared, opening from the current fade.
	void Show();
	// From opening or open: targets cleared, closing.
	void Hide();
	TINT GetState() const { return m_eState; }

	TUINT32 GetFlags() const { return m_uiFlags; }
	TFLOAT GetFade() const { return m_fFade; }
	TINT GetIconKind() const { return m_iIconKind; }
	TINT GetBuildingIndex() const { return m_iBuildingIndex; }
	ABuildingInstance* GetBuilding() const { return m_pBuilding; }
	ABaseEntity* GetPaintBot(TINT a_iBot) const { return m_apPaintBots[a_iBot]; }
	void* GetObjectiveIcon() const { return m_pObjectiveIcon; }
	void* GetWaterIcon() const { return m_pWaterIcon; }
	void* GetPaintBotIcon(TINT a_iBot) const { return m_apPaintBotIcons[a_iBot]; }

	// A "NavRingIcon" scene of "ingame.xur"; its image set when given, its child "Icon" tinted
	// when asked. Null without the user interface.
	static void* CreateIcon(const TWCHAR* a_szImage, TUINT32 a_uiARGB, TBOOL a_bTint);
	static void* CreatePaintBotIcon(TUINT32 a_uiARGB) { return CreateIcon(sm_aszIconTextures[ICON_PAINT_BOT], a_uiARGB, TTRUE); }

private:
	using NavTarget = APlomNeighbours::NavTarget;

	void RunSteps(TFLOAT a_fDeltaTime);
	void UpdateObjective(TFLOAT a_fDeltaTime);
	// The objective icon of a challenge type; -1 for the types that have no objective.
	static TINT GetChallengeIconKind(TINT a_iType);
	// False when the challenge (of a type with an objective, icon a_iKind) gives no target now.
	TBOOL FindChallengeTarget(TFLOAT a_fDeltaTime, TINT a_iType, TINT a_iKind, Varen::TVector4& a_rvTarget);
	// False when neither a giver nor a grass bomb is found.
	TBOOL FindGiverOrGrassBomb(TFLOAT a_fDeltaTime, Varen::TVector4& a_rvTarget);
	void UpdateBuildings(TFLOAT a_fDeltaTime);
	void UpdateWater(TFLOAT a_fDeltaTime);
	void UpdatePaintBots(TFLOAT a_fDeltaTime);
	void ScanEntities();
	void DisplayObjective(const Varen::TVector4& a_rvTarget);
	void PlaceIcon(void* a_pIcon, const Varen::TVector4& a_rvTarget, TFLOAT a_fScale);
	void PlayDisplay(void* a_pIcon, TUINT32 a_uiFlag);
	void PlayNormal(void* a_pIcon, TUINT32 a_uiFlag);

	// Clearing, used by Show and Hide.
	void ClearTargets();
	void ClearObjective();
	void ClearPaintBots();
	void ClearWater();
	void ClearBuilding();
	void SetBuilding(ABuildingInstance* a_pBuilding);

	// Distance of the hero from a building's bounds; false when it does not compete.
	TBOOL GetBuildingDistance(ABuildingInstance* a_pBuilding, TFLOAT& a_rfDistance) const;
	// The nearest point of the water chain at a water point.
	Varen::TVector4 GetWaterChainPoint(TINT a_iPoint) const;
	TBOOL IsInked() const;

	APlomEntity* m_pOwner;
	TINT m_eState;
	TUINT32 m_uiFlags;
	TFLOAT m_fFade;
	TFLOAT m_fRetargetTime;
	void* m_pChallenge;
	// The chosen target of the current challenge (its entry and object), and its kind.
	NavTarget m_oTarget;
	TBOOL m_bHasTarget;
	void* m_pChallengeGiver;
	ABaseEntity* m_pGrassBomb;
	TFLOAT m_fPaintBotScanTime;
	ABaseEntity* m_apPaintBots[BOT_COUNT];
	ABaseEntity* m_pHydrant;
	// An index into the level's water points, -1 for none.
	TINT m_iWaterPoint;
	TFLOAT m_fWaterScanTime;
	TINT m_iBuildingIndex;
	ABuildingInstance* m_pBuilding;
	void* m_pObjectiveIcon;
	void* m_pWaterIcon;
	void* m_apPaintBotIcons[BOT_COUNT];
	TINT m_iIconKind;
	TINT m_iAppliedIconKind;
};

// What the ring's scan asks the entity hash for, by exact class (a class derived from one of these
// is refused): targetable leech bots and big paint bots, civilians not transformed, and water
// hydrants in any state. Made on the stack for one query.
class ANavRingEntityFilter : public AEntityHashFilter
{
public:
	TBOOL Accept(ABaseEntity* a_pEntity) override;

	// The kind whose class is exactly the entity's, NAVENTITY_None for any other.
	static APlomNeighbours::NAVENTITY GetKind(ABaseEntity* a_pEntity);
};
