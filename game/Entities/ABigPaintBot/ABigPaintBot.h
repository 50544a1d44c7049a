#pragma once
// A placed paint dispenser: a round robot of one paint colour. A hero that touches it, lands on
// it or attacks it gets the bot's colour mixed into its own paint and 30 paint points; the bot
// bursts in a splash of its colour and stays out of play (dead, unhashed, without physics) until
// no hero stands within reach, then comes back. An enemy attack bursts it for nothing. In
// multiplayer each viewport shows it in its own player's colour.
//
// "Colour" 0 makes the first touch draw a basic colour (1 to 7), which the bot keeps from then on,
// through level restarts too.

#include "engine/Core/TTypes.h"
#include "game/Entities/AVisibleEntity.h"

class ACollisionObject;

class ABigPaintBot : public AVisibleEntity
{
	TDECLARE_CLASS(ABigPaintBot, AVisibleEntity)

public:
	enum PAINTBOTSTATE : TINT
	{
		PAINTBOT_Ready = 0,
		PAINTBOT_Used = 1,
		PAINTBOT_Return = 2,
	};

	static constexpr TUINT8 DEFAULT_COLOUR = 1;
	// Colours 0 to 16 (16: ink) have entries in the colour maps.
	static constexpr TUINT8 MAX_COLOUR = 16;
	static constexpr TUINT32 TOUCH_POINTS = 30;
	// The bot comes back once the nearest hero is at least its bounding radius plus this away.
	static constexpr TFLOAT RETURN_CLEARANCE = 4.0f;
	// The collision capsule (height between the sphere centres, radius), raised so that its
	// bottom touches the origin.
	static constexpr TFLOAT CAPSULE_HEIGHT = 2.5f;
	static constexpr TFLOAT CAPSULE_RADIUS = 1.5f;
	static constexpr TFLOAT SHADOW_SIZE = 5.5f;
	static constexpr TFLOAT SHADOW_ALPHA = 0.75f;
	static constexpr TFLOAT AMBIENT_SCALE = 1.0f;
	// The splash starts this far along the bot's forward axis.
	static constexpr TFLOAT EFFECT_FORWARD = 2.5f;

	// Touches from a hero, and enemy attacks.
	static constexpr TINT32 MESSAGE_Touch = 4;
	static constexpr TINT32 MESSAGE_Landed = 5;
	static constexpr TINT32 MESSAGE_Slam = 7;
	static constexpr TINT32 MESSAGE_EnemyAttack = 12;
	static constexpr TINT32 MESSAGE_Crush = 34;
	// A hero with this flag takes nothing from a touch outside game type 1.
	static constexpr TUINT32 HEROFLAG_FullPaint = 0x200000;
	// Multiplayer game types: one hero holds the colour; each hero in its multiplayer colour.
	static constexpr TINT GAMETYPE_ColourHolder = 1;
	static constexpr TINT GAMETYPE_OwnColour = 3;

	// Z-jump priorities by colour.
	static constexpr TUINT8 PRIORITY_Red = 10;
	static constexpr TUINT8 PRIORITY_Green = 11;
	static constexpr TUINT8 PRIORITY_Blue = 9;
	static constexpr TUINT8 PRIORITY_Other = 5;

	// The light collision record and the collision group.
	static constexpr TINT COLLISION_OWNER_TYPE = 1;
	static constexpr TINT COLLISION_VALUE = 255;
	static constexpr TUINT32 COLLISION_FLAGS = 0x6 | 0x1;
	static constexpr TUINT32 COLLISION_GROUP = 0x20;

	// The model: meshes 0 casing, 1 body (the colour), 2 glass with a sphere map.
	static constexpr TINT MESH_Casing = 0;
	static constexpr TINT MESH_Body = 1;
	static constexpr TINT MESH_Glass = 2;
	static constexpr TUINT32 GLASS_COLOUR = 0x59000000;
	static constexpr TUINT32 INSTANCE_FLAG = 0x1000;
	static constexpr TINT BLEND_Glass = 0x18;
	static constexpr TINT BLEND_Opaque = 0;
	static constexpr const TCHAR* TEXTURE_SphereMap = "spheremap_leechbot.tga";

	ABigPaintBot();
	~ABigPaintBot() override;

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnCreate() override;
	void OnLevelLoaded() override;
	void OnDestroy() override;
	// "Colour" outside 0 to 16 is logged and taken as 1.
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	void OnRender() override;
	ACollisionObject* GetCollisionObject() override { return m_pCollisionObject; }
	TBOOL IsTargetable() override { return TTRUE; }
	TINT GetColour() override { return TINT(m_uiColour & 0x0F); }
	void OnReset(ABaseEntity* a_pCaller) override;
	// The class's entity data record: the model file name at offset 4.
	const TCHAR* GetModelName() override;

	// Stores the colour with its Z-jump priority and tint.
	void SetColour(TUINT8 a_uiColour);
	// Splash, then dead, unhashed and without physics in PAINTBOT_Used.
	void Burst();

	TUINT8 GetPaintColour() const { return m_uiColour; }
	// Whether a paint bot of this level has prepared the glass's sphere map.
	static TBOOL IsMaterialPrepared() { return sm_bMaterialPrepared; }
	// The level's models are gone: the next level's first bot prepares the glass again.
	static void ReleaseMaterials();

private:
	// A hero's touch: the colour b to give, handed over as the game type asks.
	void Touch(ABaseEntity* a_pHero);
	void GiveColour(ABaseEntity* a_pHero, TINT a_iColour, TBOOL a_bSetOutright);
	// The light and body colours of a colour index; nothing for one outside the maps.
	void Tint(TUINT8 a_uiColour);
	void PrepareMaterials();
	void SetupModelInstance();
	// False while the nearest hero stands within its bounding radius + RETURN_CLEARANCE.
	TBOOL IsClearOfHeroes() const;
	void ComeBack();

	TUINT8 m_uiColour;
	ACollisionObject* m_pCollisionObject;

	static TBOOL sm_bMaterialPrepared;
};
