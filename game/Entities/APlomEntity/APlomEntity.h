#pragma once
// The player's hero: a paint ball with one physics body, six query phantoms, its components
// (colour, sound, animation, Z-jump, navigation ring, guide ribbon, FX break points, a paint
// trail), paint points and size, a state, a respawn point, sixteen drawn threads, a shock wave
// and a table of particle-effect slots. The player manager makes one per local player through
// the entity factory ("APlomEntity"); the factory owns it and ticks it every frame. The world's
// y axis points down: "up" is (0, -1, 0).
//
// The operations are spread over several files: the class, its update and services here
// (APlomEntity.cpp), the body and respawn (APlomEntity_Body.cpp), the states
// (APlomEntity_States.cpp), the paint, messages and lives (APlomEntity_Messages.cpp) and the
// properties (APlomEntity_Properties.cpp).

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsMotionBase.h"
#include "engine/Physics/TPhysicsPluginBase.h"
#include "engine/Physics/TPhysicsResponder.h"
#include "engine/TParticleSystem/TParticleEffectHandle.h"
#include "engine/Varen/T2DList.h"
#include "game/Entities/ABaseEntity.h"

class ACamera;
class ACollisionObject;
class AEntityIOPacket;
class AFXBreakpointComponent;
class APlomColourComponent;
class APlomSoundComponent;
class APlomZJumpComponent;
class APlomAnimationComponent;
class APlomNavRingComponent;
class APlomRibbonTrailComponent;
class APlomPaintTrail;
class APlomSizeHud;
class APlomAmmoHud;
class AChallenge;
class AAttackMessage;
class APropTriggerHelp;
class APropTriggerHudMessage;
class APropTriggerLevelComplete;
class AModelInstance2;
class APickupLife;
struct PlomEntityProperties;
struct PlomEntityCommonProperties;

namespace Varen {
class TMaterial;
class TMesh;
class TSysMesh;
class TTexture;
class TVRB;
class TParticleEffect;
class TPhysicsObjectContainer;
class TPhysicsPhantomContainer;
class TPhysicsManager;
struct TPhysicsCollisionInfo;
struct TPhysicsContact;
} // namespace Varen

class APlomEntity : public ABaseEntity
{
	TDECLARE_CLASS(APlomEntity, ABaseEntity)

public:
	enum STATE : TINT
	{
		STATE_ROLL,
		STATE_BALLISTIC,
		STATE_STUCKWALL,
		STATE_HOTPLATE,
		STATE_LMARK,
		STATE_BOSS,
		STATE_FLOAT,
		STATE_CANNON,
		STATE_GRASSBOMB,
		STATE_RESPAWN,
		STATE_LEVEL_EXIT,
		STATE_DEAD,
		STATE_FAIL,
		STATE_VICTORY,
		STATE_LOSTLASTLIFE,
		STATE_COUNT,
	};

	// Bits of m_uiFlags.
	enum BFLAG : TUINT32
	{
		BFLAG_PHYSICSCONTACT = 0x4,
		BFLAG_TOUCHING = 0x8,
		// The body waits outside the simulation until the hero is inside the loaded world.
		BFLAG_READDPHYSICS = 0x20,
		BFLAG_NAVRINGREQUEST = 0x40,
		BFLAG_INWATER = 0x80,
		BFLAG_ININK = 0x100,
		BFLAG_INFORCEFIELD = 0x200,
		// Set by a water hydrant's spray for one frame; cleared at the end of every update.
		BFLAG_INHYDRANT = 0x400,
		BFLAG_WALLJUMPED = 0x800,
		BFLAG_FLOATJUMP = 0x1000,
		BFLAG_SLAMMING = 0x2000,
		BFLAG_BUTTONSCONSUMED = 0x4000,
		BFLAG_SLAMRECOIL = 0x8000,
		BFLAG_RECOIL = 0x10000,
		BFLAG_SLAMSPEED = 0x20000,
		BFLAG_ANCHORED = 0x40000,
		// The body is out of the simulation.
		BFLAG_PHYSICSSUSPENDED = 0x80000,
		BFLAG_RIDING = 0x100000,
		BFLAG_RAINBOW = 0x200000,
		BFLAG_SPRAYING = 0x400000,
		BFLAG_DESCENDING = 0x800000,
		BFLAG_NOAIRCONTROL = 0x1000000,
		BFLAG_ELECTROCUTED = 0x2000000,
		BFLAG_LAUNCHED = 0x4000000,
		// Points do not change m_iSize.
		BFLAG_SIZELOCKED = 0x8000000,
		// Rebuild the body at the next update.
		BFLAG_REBUILDBODY = 0x20000000,
		BFLAG_BEATPULSE = 0x80000000,
	};

	// Bits of CollisionCache::m_uiContactFlags.
	enum CONTACTFLAG : TUINT32
	{
		// Set by the liquid test.
		FLAG_HIT_WATER = 0x1,
		FLAG_HIT_INK = 0x2,
		// From the soft-collision query of the physics step.
		CONTACT_WALL = 0x4,
		CONTACT_GROUND = 0x8,
		// From the body's contact points of the last world step.
		CONTACT_PHYSICSWALL = 0x10,
		CONTACT_PHYSICSGROUND = 0x20,
		// Set by the squash test.
		CONTACT_SQUASH = 0x40,
		// Touching a landmark that cannot be painted now.
		CONTACT_LANDMARK = 0x80,
	};

	// Effect slots: 0 .. 3 templates owned by the hero, 4 .. 16 running instances.
	enum EFFECTSLOT : TINT
	{
		EFFECT_ElectrocutionTemplate,
		EFFECT_SpikeHaemorrhageTemplate,
		EFFECT_StunnedTemplate,
		EFFECT_RockslideTemplate,
		EFFECT_InkStink,
		EFFECT_LandmarkGlow,
		EFFECT_Electrocution,
		EFFECT_HotPlate,
		EFFECT_SpikeColoured,
		EFFECT_SpikeClear,
		EFFECT_ShieldLoop,
		EFFECT_RockslideDust,
		EFFECT_DeathSplat,
		EFFECT_Spray,
		EFFECT_WindCannonTrail,
		EFFECT_Rainbow,
		EFFECT_Contact,
		EFFECT_COUNT,
		EFFECT_FIRST_INSTANCE = EFFECT_InkStink,
		EFFECT_TEMPLATE_COUNT = EFFECT_InkStink,
	};

	// Animation states the entity itself asks for.
	enum ANIMSTATE : TINT
	{
		ANIMSTATE_Idle = 0,
		ANIMSTATE_Inked = 10,
		ANIMSTATE_LevelIntro = 22,
		ANIMSTATE_SprayStart = 23,
		ANIMSTATE_SprayEnd = 24,
		ANIMSTATE_Rainbow = 31,
	};

	static constexpr TUINT32 POINTS_MAX = 100;
	// Size indices 0 .. 9 follow the points; 10 is the rainbow size.
	static constexpr TINT PLOM_SIZE_MAX = 9;
	static constexpr TINT PLOM_SIZE_RAINBOW = 10;
	static constexpr TINT PLOM_SIZE_ABS_MAX = 10;
	static constexpr TINT COLOUR_WHITE = 0;
	static constexpr TINT COLOUR_INK = 16;
	static constexpr TINT MAX_GRAPPLERS = 4;
	static constexpr TINT NUM_THREADS = 16;
	static constexpr TUINT32 EVIL_PLOM_ARGB = 0xff2a2718;
	// Physics words of the body and the phantoms (layer bits 0-11, test bits 12-23).
	static constexpr TINT BODY_COLLISION_LAYER = 4;
	static constexpr TINT BODY_COLLISION_TEST_FLAGS = 0x2c7;
	static constexpr TUINT32 FILTER_LIQUIDRAY = 0x20000;
	static constexpr TUINT32 FILTER_NEARBY = 0x100000;
	static constexpr TUINT32 FILTER_JELLY = 0x83000;
	static constexpr TUINT32 FILTER_SOFTCOLLISION = 0xe3000;
	static constexpr TUINT32 FILTER_PAINT = 0xa1000;
	static constexpr TUINT32 FILTER_PAINTOTHER = 0x8000;
	static constexpr TFLOAT NEARBY_RADIUS = 30.0f;
	static constexpr TFLOAT SOFTCOLLISION_SKIN = 0.7f;

	// Surface type flags the hero reacts to (the collision data's surface types).
	enum SURFACE : TUINT32
	{
		SURFACE_WATER = 0x10,
		SURFACE_PLOM = 0x1000,
		SURFACE_INK = 0x2000,
		SURFACE_ICE = 0x4000,
		SURFACE_ELECTRIC = 0x8000,
		SURFACE_HOT = 0x10000,
		SURFACE_INKWALL = 0x20000,
		SURFACE_INKGROUND = 0x80000,
		SURFACE_SPIKES = 0x100000,
		SURFACE_STAMPER = 0x800000,
		SURFACE_GLASS = 0x1000000,
		SURFACE_ROCKSLIDE = 0x2000000,
		SURFACE_FORCEFIELDEDGE = 0x4000000,
		// Liquids: handled by the liquid test, never contacts.
		SURFACE_LIQUID_MASK = SURFACE_WATER | SURFACE_INK,
		// Grounds the hero never rides.
		SURFACE_NORIDE_MASK = SURFACE_ICE | SURFACE_STAMPER | SURFACE_GLASS | SURFACE_ROCKSLIDE,
	};

	static constexpr TINT MAX_CONTACTS = 4;
	static constexpr TUINT8 NO_CONTACT = 0xff;
	// At most this many hits of the soft-collision query are looked at.
	static constexpr TINT MAX_SOFT_HITS = 16;
	// The action bits of m_uiButtons the step reads.
	static constexpr TUINT32 BUTTON_INTERACT = 0x4;
	static constexpr TUINT32 BUTTON_BRAKE = 0x20;
	static constexpr TUINT32 BUTTON_PLOMVISION = 0x400;
	static constexpr TUINT32 BUTTON_SHAKE = 0x4000;
	// States of the Z-jump component the coupling tests.
	static constexpr TINT ZJUMP_STATE_ATTACKSLAM = 5;
	static constexpr TINT ZJUMP_STATE_ATTACKFLIGHT = 9;
	// The big hero: landings from this size on shake the camera.
	static constexpr TINT LANDING_SHAKE_SIZE = 6;

	// The contact record: filled by the physics step (query contacts, liquid) and by the body's
	// contact points (physics ground and wall), read by the step and the riding.
	struct CollisionCache
	{
		// The first solid hits of this step's soft-collision query.
		Varen::TPhysicsContact m_aContacts[MAX_CONTACTS] = {};
		// The body transform in the ground body's frame while riding.
		Varen::TMatrix44 m_oGroundRelativeMatrix = Varen::TMatrix44::IDENTITY;
		Varen::TVector4 m_vLiquidSurface = Varen::TVector4(0, 0, 0, 1);
		Varen::TVector4 m_vLiquidNormal = Varen::TVector4(0, -1, 0, 1);
		// The first contact's normal, turned towards the hero.
		Varen::TVector4 m_vContactNormal = Varen::TVector4(0, -1, 0, 1);
		// Of the ground under the hero at the contact point (riding).
		Varen::TVector4 m_vGroundVelocity = Varen::TVector4(0, 0, 0, 1);
		Varen::TVector4 m_vGroundAngularVelocity = Varen::TVector4(0, 0, 0, 1);
		// Last points of the body's ground and wall contacts.
		Varen::TVector4 m_vGroundContact = Varen::TVector4(0, 0, 0, 1);
		Varen::TVector4 m_vWallContact = Varen::TVector4(0, 0, 0, 1);
		// Turned towards the hero: the query's wall and ground contacts.
		Varen::TVector4 m_vWallNormal = Varen::TVector4(0, -1, 0, 1);
		Varen::TVector4 m_vFloorNormal = Varen::TVector4(0, -1, 0, 1);
		Varen::TPhysicsObjectContainer* m_pGroundBody = TNULL;
		TUINT32 m_uiGroundSurface = 0;
		Varen::TPhysicsObjectContainer* m_pWallBody = TNULL;
		TUINT32 m_uiWallSurface = 0;
		Varen::TPhysicsObjectContainer* m_pLastContactBody = TNULL;
		// The first query contact's body and surface, kept while later steps find neither
		// ground nor wall first; with their values of the previous step.
		Varen::TPhysicsObjectContainer* m_pQueryBody = TNULL;
		TUINT32 m_uiQueryGroundSurface = 0;
		TUINT32 m_uiQueryWallSurface = 0;
		Varen::TPhysicsObjectContainer* m_pPrevQueryBody = TNULL;
		TUINT32 m_uiPrevQueryGroundSurface = 0;
		TUINT32 m_uiPrevQueryWallSurface = 0;
		TUINT16 m_uiContactFlags = 0;
		TUINT16 m_uiPrevContactFlags = 0;
		TUINT8 m_uiNumContacts = 0;
		TUINT8 m_uiGroundContact = NO_CONTACT;
		TUINT8 m_uiWallContact = NO_CONTACT;

		void Reset();
		// Only what the body's contact points wrote.
		void ClearBodyContacts();
	};

	// User data of the body: owner type 1 names a hero.
	struct OwnerInfo
	{
		TINT m_iOwnerType = 0;
		ABaseEntity* m_pOwner = TNULL;
		TINT m_aiSpare[7] = {};
	};

	// A critically damped-ish spring per axis; the state of the squash and jelly (stepped by the
	// physics step).
	struct Spring3
	{
		Varen::TVector4 m_vPosition = Varen::TVector4(0, 0, 0, 1);
		Varen::TVector4 m_vTarget = Varen::TVector4(0, 0, 0, 1);
		Varen::TVector4 m_vVelocity = Varen::TVector4(0, 0, 0, 1);
		Varen::TVector4 m_vForce = Varen::TVector4(0, 0, 0, 1);
		Varen::TVector4 m_vStiffness = Varen::TVector4(0, 0, 0, 0);
		Varen::TVector4 m_vDamping = Varen::TVector4(0, 0, 0, 0);
		TFLOAT m_fMass = 1.0f;
		TFLOAT m_fInvMass = 1.0f;
	};

	struct ScalarSpring
	{
		TFLOAT m_fValue = 0.0f;
		TFLOAT m_fVelocity = 0.0f;
		TFLOAT m_fStiffness = 0.0f;
		TFLOAT m_fDamping = 0.0f;
		TFLOAT m_fMass = 1.0f;
	};

	// One drawn thread from the ball to where it stuck.
	struct PlomThread
	{
		// On the ball, local.
		Varen::TVector4 m_vAnchorDirection = Varen::TVector4(0, 0, 0, 1);
		// World: the hero's end.
		Varen::TVector4 m_vAnchorPoint = Varen::TVector4(0, 0, 0, 1);
		// World: where the thread sticks.
		Varen::TVector4 m_vEndPoint = Varen::TVector4(0, 0, 0, 1);
		// ARGB; the alpha byte is scaled by the ball's alpha when drawn.
		TUINT32 m_uiStuckColour = 0;
		// ARGB, set every frame; a thread is drawn only while this is not 0.
		TUINT32 m_uiHeroColour = 0;
		Varen::TMesh* m_pMesh = TNULL;
		PlomThread* m_pPrev = TNULL;
		PlomThread* m_pNext = TNULL;
	};

	struct ThreadList
	{
		PlomThread* m_pHead = TNULL;
		PlomThread* m_pTail = TNULL;
		TINT m_iCount = 0;

		// Squash and threads (APlomEntity_Squash.cpp): the head is the newest thread.
		void PushFront(PlomThread* a_pThread);
		// The tail thread unlinked, or null when the list is empty.
		PlomThread* PopBack();
		// Unlinks a thread of this list (APlomEntity_Draw.cpp).
		void Remove(PlomThread* a_pThread);
		TBOOL IsInList(const PlomThread* a_pThread) const;
	};

	// One quad drawn for a thread: corners in drawing order.
	struct ThreadQuad
	{
		Varen::TVector4 m_avCorner[4];
		TFLOAT m_afU[4];
		TFLOAT m_afV[4];
		TUINT32 m_auiColour[4];
	};

	// The parameter of message 28: a wind push.
	struct WindPush
	{
		Varen::TVector4 m_vVelocity;
		Varen::TVector4 m_vPosition;
		TINT32 m_iKind;
		TBOOL m_bTeleport;
	};

	// Message ids the hero answers.
	enum MESSAGE : TINT32
	{
		MESSAGE_LauncherHold = 1,
		MESSAGE_LauncherLeave = 2,
		MESSAGE_Touched = 4,
		MESSAGE_Greet = 5,
		MESSAGE_HeroAttack = 7,
		MESSAGE_SlamFailed = 10,
		MESSAGE_EnemyAttack = 11,
		MESSAGE_Attack = 12,
		MESSAGE_InstantDeath = 16,
		MESSAGE_LauncherEnter = 18,
		MESSAGE_WindPush = 28,
		MESSAGE_Rammed = 34,
	};

	// The body's responder: turns its contact points into the contact record, messages to what
	// it touches, slam attacks and effects.
	class APlomCollisionEventHandler : public Varen::TPhysicsResponder
	{
	public:
		explicit APlomCollisionEventHandler(APlomEntity* a_pOwner) : m_pOwner(a_pOwner) {}
		void OnContactPointConfirmed(Varen::TPhysicsCollisionInfo& a_rInfo) override;
		void OnContactProcess(Varen::TPhysicsCollisionInfo& a_rInfo) override;

	private:
		APlomEntity* m_pOwner;
	};

	// Runs the hero's physics step on every fixed step of its world, before the world steps.
	class APlomPhysicsMover : public Varen::TPhysicsMotionBase
	{
	public:
		explicit APlomPhysicsMover(APlomEntity* a_pOwner) : m_pOwner(a_pOwner) {}
		void OnManagerDestroyed() override {}
		// Re-adds a body that waits outside the loaded world, then steps the hero unless its body
		// is suspended.
		void Update(TFLOAT a_fTimeStep, Varen::TPhysicsManager* a_pManager) override;
		// (0, 0, 0, 1) while the body is out of the simulation.
		Varen::TVector4 GetLinearVelocity(Varen::TPhysicsManager* a_pManager) const;

	private:
		APlomEntity* m_pOwner;
	};

	// Clears the contact record before each world step and carries the hero on moving ground
	// after it.
	class APlomPhysicsPlugin : public Varen::TPhysicsPluginBase
	{
	public:
		explicit APlomPhysicsPlugin(APlomEntity* a_pOwner) : m_pOwner(a_pOwner) {}
		void PreStep(TFLOAT a_fTimeStep, Varen::TPhysicsManager* a_pManager) override;
		void PostStep(Varen::TPhysicsManager* a_pManager) override;

	private:
		APlomEntity* m_pOwner;
		// The ground body at the last pre-step.
		Varen::TPhysicsObjectContainer* m_pPrevGround = TNULL;
	};

	APlomEntity();
	~APlomEntity() override;

	// ABaseEntity
	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnOutOfBounds() override;
	void OnCreate() override;
	void OnDestroy() override;
	void SetVisible(TBOOL a_bVisible) override;
	void SetFacing(const Varen::TVector4& a_rvDirection) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	ACollisionObject* GetCollisionObject() override { return m_pCollisionObject; }
	Varen::TVector4 GetFootPosition() const override { return GetPosition(); }
	TBOOL IsTargetable() override { return m_eState != STATE_CANNON; }
	TINT GetColour() override;
	void OnReset(ABaseEntity* a_pCaller) override;

	// Accessors.
	TINT GetPlomState() const { return m_eState; }
	TUINT32 GetPlomFlags() const { return m_uiFlags; }
	TUINT32 GetPoints() const { return m_uiPoints; }
	TINT GetPlomSize() const { return m_iSize; }
	TINT GetAppliedSize() const { return m_iAppliedSize; }
	Varen::TPhysicsObjectContainer* GetBody() const { return m_pBody; }
	Varen::TVector4 GetBodyPosition() const;
	APlomColourComponent* GetColourComponent() const { return m_pColourComponent; }
	APlomPaintTrail* GetPaintTrail() const { return m_pPaintTrail; }
	APlomSoundComponent* GetSoundComponent() const { return m_pSoundComponent; }
	APlomAnimationComponent* GetAnimationComponent() const { return m_pAnimationComponent; }
	APlomZJumpComponent* GetZJumpComponent() const { return m_pZJumpComponent; }
	APlomNavRingComponent* GetNavRingComponent() const { return m_pNavRingComponent; }
	AFXBreakpointComponent* GetFXBreakpointComponent() const { return m_pFXBreakpointComponent; }
	// The material of the hero's paint decals ("test_splat.tga"); null without the system shader.
	Varen::TMaterial* GetSplatMaterial() const { return m_pSplatMaterial; }
	// Made in the creation step; null before it.
	APlomRibbonTrailComponent* GetRibbonTrailComponent() const { return m_pRibbonTrailComponent; }
	TINT GetZJumpState() const;
	const Varen::TMatrix44& GetSmoothedMatrix() const { return m_oSmoothedMatrix; }
	Varen::TVector4 GetSmoothedPosition() const;
	TFLOAT GetRadius() const;
	TFLOAT GetInvulnerableTime() const { return m_fInvulnerableTime; }
	const CollisionCache& GetMotion() const { return m_oMotion; }
	TBOOL IsInLiquid() const { return (m_oMotion.m_uiContactFlags & (FLAG_HIT_WATER | FLAG_HIT_INK)) != 0; }
	const Varen::TVector4& GetLiquidSurface() const;
	TBOOL IsSpraying() const { return (m_uiFlags & BFLAG_SPRAYING) != 0; }
	// The paint-vision mode with its overlay is open.
	TBOOL IsInPlomVision() const { return m_bPlomVisionOpen; }
	// The overlay closed: vision may open again.
	void ClearPlomVision() { m_bPlomVisionOpen = TFALSE; }
	// The wind cannon the hero sits in (its caller entity), null for none.
	ABaseEntity* GetLauncher() const { return static_cast<ABaseEntity*>(m_pLauncher); }
	TINT GetLeechbotsAttached() const { return m_iLeechbotsAttached; }
	// The most leech bots carried at once since the hero last carried none.
	TINT GetMaxLeechbotsAttached() const { return m_iMaxLeechbotsAttached; }
	const Varen::TVector4& GetRespawnPosition() const { return m_vRespawnPosition; }
	TINT GetController() const { return m_iController; }
	void SetController(TINT a_iController) { m_iController = static_cast<TINT8>(a_iController); }
	// The debug free camera when it is current, else the player's current camera; null for none.
	ACamera* GetCamera() const;
	void SetHud(APlomSizeHud* a_pHud) { m_pHud = a_pHud; }
	APlomSizeHud* GetHud() const { return m_pHud; }
	// The ammo HUD is told the current colour (16 for ink) at once, and every change after.
	void SetAmmoHud(APlomAmmoHud* a_pAmmoHud);
	APlomAmmoHud* GetAmmoHud() const { return m_pAmmoHud; }
	// The challenge that the life being lost ends (set by the challenge manager), null for none.
	AChallenge* GetEndingChallenge() const { return m_pEndingChallenge; }
	void SetEndingChallenge(AChallenge* a_pChallenge) { m_pEndingChallenge = a_pChallenge; }
	// The life-lost (or end) screen has been shown for the current end state.
	void SetLifeLost(TBOOL a_bLifeLost) { m_bLifeLostShown = a_bLifeLost; }

	// Turrets aiming at the hero: the first one to aim plays the warning. Removing at zero is
	// reported and leaves the count at zero, so that later turrets still warn.
	void AddTargettingTurret();
	void RemoveTargettingTurret();
	TUINT16 GetNumTurretsTargettingMe() const { return m_uiNumTurretsTargettingMe; }
	// Percent of the hits needed in the hot-plate, landmark and boss states; 0 elsewhere.
	TINT GetProgressPercent() const;
	const PlomThread& GetThread(TINT a_iIndex) const { return m_aThreads[a_iIndex]; }
	PlomThread& GetThread(TINT a_iIndex) { return m_aThreads[a_iIndex]; }
	const ThreadList& GetFreeThreads() const { return m_oFreeThreads; }
	const ThreadList& GetUsedThreads() const { return m_oUsedThreads; }
	const Varen::TParticleEffectHandle& GetEffectInstance(TINT a_iSlot) const;
	TFLOAT GetShockwaveTime() const { return m_fShockwaveTime; }
	TFLOAT GetShockwaveAlpha() const { return m_fShockwaveAlpha; }
	// The alpha the wave draws with: its start alpha, fading linearly to 0 over the last
	// (1 - SHOCKWAVE_FADE_FRACTION) of its duration.
	TFLOAT GetShockwaveDrawAlpha() const;
	const Varen::TVector4& GetShockwavePosition() const { return m_vShockwavePosition; }
	// The "distort_wave.txs" instance drawing the wave; null without the model factory.
	AModelInstance2* GetShockwaveModel() const { return m_pShockwaveModel; }
	Varen::TTexture* GetShockwaveTexture() const { return m_pShockwaveTexture; }
	static constexpr const TCHAR* SHOCKWAVE_MODEL = "distort_wave.txs";
	static constexpr const TCHAR* SHOCKWAVE_TEXTURE = "shockwave_noise.tga";
	// Fraction of the wave drawn at full alpha before it starts fading out.
	static constexpr TFLOAT SHOCKWAVE_FADE_FRACTION = 0.5f;

	// Draw hook of the players' render pass: threads, then the ribbon trail and the animation.
	void Render();
	// The quad of a thread seen along the camera's forward axis; false when it is not drawn
	// (hero-end colour 0, or shorter than 0.05). a_fBallAlpha scales the stuck end's alpha.
	static TBOOL BuildThreadQuad(const PlomThread& a_rThread, const Varen::TVector4& a_rvCameraForward,
	                             TFLOAT a_fBallAlpha, ThreadQuad& a_rOut);

	// A second start while one runs is ignored.
	void StartShockwave(const Varen::TVector4& a_rvPos, const Varen::TVector4& a_rvDir, TFLOAT a_fDuration,
	                    TFLOAT a_fAlpha, TBOOL a_bOrient);
	void UpdateShockwave(const Varen::TVector4& a_rvPos, const Varen::TVector4& a_rvDir);
	void RenderShockwave();
	// The entity factory's render callback of the hero a_pHero.
	static void RenderShockwaveCallback(void* a_pHero);

	// Properties (the hero's properties container, APlomProperties) and the effect templates.
	static TBOOL LoadProperties(TBOOL a_bReload);
	static void UnloadProperties();
	static void LoadEffects();
	static void UnloadEffects();
	// A template found by LoadEffects, by its name; null when the level lacks it or it is no
	// template of the hero's.
	static Varen::TParticleEffect* GetLoadedEffect(const TCHAR* a_szName);
	// "Plom_InkCloudUnderwater" tinted in paint colour 1 .. 16 (16 ink); a_bSpray picks the copies
	// spray drops carry. Null for colour 0, outside, or while not loaded.
	static Varen::TParticleEffect* GetTintedEffect(TINT a_iColour, TBOOL a_bSpray);
	static const PlomEntityCommonProperties* GetCommonProperties();
	static const PlomEntityProperties* GetSizeProperties(TINT a_iSize);

	// States.
	void SetState(TINT a_eState);
	void EnterLandmark(void* a_pLandmark, TINT a_iTrigger);
	void HideLandmarkPrompt();
	void EnterBoss(void* a_pBoss);
	void SetLevelExit(APropTriggerLevelComplete* a_pTrigger, const Varen::TVector4& a_rvTarget);
	// The on-request help trigger the hero stands in, and the HUD-message trigger of an
	// interaction zone; both set and cleared by those triggers.
	APropTriggerHelp* GetHelpTrigger() const { return m_pHelpTrigger; }
	void SetHelpTrigger(APropTriggerHelp* a_pTrigger) { m_pHelpTrigger = a_pTrigger; }
	APropTriggerHudMessage* GetHudMessageTrigger() const { return m_pHudMessageTrigger; }
	void SetHudMessageTrigger(APropTriggerHudMessage* a_pTrigger) { m_pHudMessageTrigger = a_pTrigger; }
	// The level exit the hero leaves through while in STATE_LEVEL_EXIT; null otherwise.
	APropTriggerLevelComplete* GetLevelExit() const { return m_pLevelExit; }
	// ORs bits into the flag word (bit 30 is set by the level exit).
	void SetPlomFlags(TUINT32 a_uiBits) { m_uiFlags |= a_uiBits; }
	void ClearPlomFlags(TUINT32 a_uiBits) { m_uiFlags &= ~a_uiBits; }

	// Paint, colours, messages and lives.
	void SetPaintPoints(TUINT32 a_uiPoints);
	void AddPaintPoints(TUINT32 a_uiPoints);
	void AddTenPoints() { AddPaintPoints(10); }
	// Returns the points left unpaid.
	TUINT32 SpendPaint(TUINT32 a_uiPoints, TBOOL a_bHarm);
	TBOOL CanBeHurt() const;
	TBOOL IsInvulnerable() const { return !CanBeHurt(); }
	void AbsorbPaint(TINT a_iColour);
	void WashColour();
	TBOOL IsEvilPlom() const;
	// Water leaves the hero alone: the uncoloured hero of a paint-tag game while others are coloured.
	TBOOL IsWashImmune() const { return IsEvilPlom(); }
	void BecomeEvilPlom();
	void GetInkedBy(APlomEntity* a_pOther);
	void StartRainbow();
	void UpdateRainbow(TFLOAT a_fDeltaTime);
	void EndRainbow();
	TBOOL CanAffect(APlomEntity* a_pTarget) const;
	TBOOL IsHitBy(APlomEntity* a_pOther) const;
	void Die(TBOOL a_bFail);
	// The level's time ran out: in multiplayer the game status charges the player; the hero
	// fails, or loses its last life.
	void TimeOut();
	void Burst();
	TINT AttachLeechbot();
	void DetachLeechbot();
	void AddProgressHit();
	void Lift(const Varen::TVector4& a_rvVelocity);
	void LaunchUp();
	void StopSpikeEffects();
	void ReleaseFromWall();

	// Body and respawn.
	void CreateBody(TFLOAT a_fLinearDamping);
	// Remakes the body with the same velocities; nothing while BFLAG_REBUILDBODY is set.
	void RebuildBody();
	void SuspendPhysics(TBOOL a_bSuspend);
	// Seconds counted down each frame while above 0; enemies ignore the hero while it runs, and
	// screens raise it when they close.
	TFLOAT GetHoldTime() const { return m_fHoldTime; }
	void SetHoldTime(TFLOAT a_fSeconds) { m_fHoldTime = a_fSeconds; }
	void SetBodyPosition(const Varen::TVector4& a_rvPosition);
	void ZeroVelocities();
	// The drawn motion restarts here: both kept physics matrices take the current position and
	// nothing is blended between them.
	void ResetMotion();
	void WakeBody();
	void ResetSquash();
	void SetRespawnPoint(const Varen::TVector4& a_rvPosition, TFLOAT a_fQx, TFLOAT a_fQy, TFLOAT a_fQz,
	                     TFLOAT a_fQw, TBOOL a_bHasFacing, TBOOL a_bWithCamera, TBOOL a_bCameraFlag,
	                     TFLOAT a_fTimeA, TFLOAT a_fTimeB);
	void GetRespawnPoint(Varen::TVector4& a_rvPosition, Varen::TVector4& a_rqFacing, TBOOL& a_rbHasFacing,
	                     TBOOL& a_rbWithCamera, TBOOL& a_rbCameraFlag, TFLOAT& a_rfTimeA, TFLOAT& a_rfTimeB) const;
	TBOOL IsRespawnOverFloatSurface(const Varen::TVector4* a_pvPoint, Varen::TVector4* a_pvOut);
	// Onto the ground found under a_rvIn, raised by the hero's radius and the clearance; a point
	// without ground under it stays where it is.
	void AdjustRespawnPosition(const Varen::TVector4& a_rvIn, Varen::TVector4& a_rvOut);
	// How far a start or respawn point is raised above its ground: the largest size's radius
	// and the clearance.
	static TFLOAT GetLargestRaise();
	// A ray from a_fAbove above a_rvPoint to a_fBelow below it, on the layers the hero stands
	// on: the hit and whether its surface floats; false (a_rvGround = a_rvPoint) without one.
	static TBOOL FindGroundBelow(const Varen::TVector4& a_rvPoint, TFLOAT a_fAbove, TFLOAT a_fBelow,
	                             Varen::TVector4& a_rvGround, TBOOL& a_rbFloat);
	void Respawn(TBOOL a_bNoSequence, TBOOL a_bAdjust, const Varen::TVector4* a_pvPosition);
	void RespawnAt(const Varen::TVector4& a_rvPosition, TBOOL a_bSetPoint, TBOOL a_bAdjust);
	void MoveToRespawnPoint(const Varen::TVector4* a_pvPosition, const TINT* a_piPoints, const TINT* a_piColour);
	void FinishRespawn();

	// Squash, stretch and paint threads (APlomEntity_Squash.cpp); UpdateSquash and AddThread are
	// declared with the step's hooks below.
	// The music's pulses of the scale spring (the tuning record's bar or beat values); a beat
	// leaves a running pulse alone.
	void OnMusicBar();
	void OnMusicBeat();
	TFLOAT GetSquash() const { return m_fSquash; }
	TFLOAT GetSquashScale() const { return m_fSquashScale; }
	const Varen::TVector4& GetSquashOffset() const { return m_vSquashOffset; }
	const Varen::TVector4& GetSquashNormal() const { return m_vSquashNormal; }
	TFLOAT GetStretch() const { return m_fStretch; }
	const Varen::TVector4& GetStretchDirection() const { return m_vStretchDirection; }
	TINT GetStepContactCount() const { return m_uiStepContacts; }
	const Varen::TVector4& GetJellyPosition() const { return m_vJellyPosition; }

	// Hazards and special states (APlomEntity_Hazards.cpp). The hazard and stuck tests run in the
	// physics step; the cannon calls come from the wind cannon while the hero is in STATE_CANNON
	// with its body out of the simulation; the end operations leave the boss and landmark states.
	// CheckHazards, UpdateStuck, EndElectrocution and PushOffSurface are declared with the step's
	// hooks below. a_pHazard: the APropHazard whose surface zapped the hero.
	void Electrocute(void* a_pHazard);
	// The life pickup carrying a lost life away, listed until it is collected or leaves play.
	void AddLostLife(APickupLife& a_rLife);
	void UpdateSpikeEffect();
	void UpdateRockslideEffect();
	void EnterCannon(const Varen::TMatrix44& a_rMount, TUINT a_uiSize);
	void AimCannon(const Varen::TMatrix44& a_rMount);
	void FireCannon(const Varen::TVector4& a_rvPosition, const Varen::TVector4& a_rvVelocity);
	void EndBoss(TBOOL a_bBeaten);
	void EndLandmark(TBOOL a_bComplete);
	// Helpers of the state update: the viewport (0 .. 11) that shows the hero's player's camera,
	// -1 for none; the life-lost screen; zero velocities set straight on the kit's body (no
	// tolerance), when the body is in the simulation; an instance of an effect at a point.
	static TINT GetPlayerViewport(APlomEntity* a_pHero);
	static void ShowLifeLostScreen(APlomEntity* a_pHero);
	static void ZeroKitVelocities(Varen::TPhysicsObjectContainer* a_pBody);
	static void SpawnEffectAt(Varen::TParticleEffect* a_pEffect, const Varen::TVector4& a_rvAt);
	TFLOAT GetStuckTime() const { return m_fStuckTime; }
	TFLOAT GetZappedTime() const { return m_fZappedTime; }

	// Motion (APlomEntity_Motion.cpp). Gravity of every launch arc, +y.
	static constexpr TFLOAT LAUNCH_GRAVITY = 80.0f;
	static constexpr TINT Z_ATTACKSTAGE_NONE = 0;
	static constexpr TINT Z_ATTACKSTAGE_COUNT = 5;
	// A signed stick value shaped by the common stick thresholds and curves; in [-1, 1].
	static TFLOAT ShapeStickInput(TFLOAT a_fInput);
	static TFLOAT ShapeStickInput(TFLOAT a_fInput, const PlomEntityCommonProperties& a_rCommon);
	// Launch velocity from a_rvPos to a_rvTarget (gravity +y) at a trajectory angle above the
	// horizontal, or at a speed; returns the flight time. No arc exists for coincident points, an
	// angle outside (0, pi/2), a target the angle cannot reach, or a speed <= 0: the velocity is
	// zero and the time 0, and the caller does not launch.
	static TFLOAT CalcLaunchVelocityForAngle(TFLOAT a_fTrajectory, const Varen::TVector4& a_rvPos,
	                                         const Varen::TVector4& a_rvTarget, TFLOAT a_fGravity,
	                                         Varen::TVector4& a_rvVelocity);
	static TFLOAT CalcLaunchVelocityForSpeed(const Varen::TVector4& a_rvPos, const Varen::TVector4& a_rvTarget,
	                                         TFLOAT a_fSpeed, TFLOAT a_fGravity, Varen::TVector4& a_rvVelocity);
	// The elevation of the straight line from a_rvPos to a_rvTarget, moved toward straight up by
	// a_fBlend (0 .. 1).
	static TFLOAT BlendLaunchAngle(const Varen::TVector4& a_rvPos, const Varen::TVector4& a_rvTarget, TFLOAT a_fBlend);
	// Wall-jump direction (unit) from the wall normal and the stick's along and up values on the
	// wall; false when the stick asks for no jump (along within +-0.5 and up not below -0.75).
	static TBOOL CalcWallJumpDirection(const Varen::TVector4& a_rvWallNormal, TFLOAT a_fAlong, TFLOAT a_fUp,
	                                   Varen::TVector4& a_rvDirection);
	// STATE_STUCKWALL: the wall jump on "Jump" newly pressed, from the controller's stick, or
	// with the stick's values along and up the wall given.
	TBOOL TryWallJump(TFLOAT a_fDeltaTime);
	TBOOL TryWallJump(TFLOAT a_fAlong, TFLOAT a_fUp);
	// The stick on the wall: the wall's along axis (horizontal) and up axis, and the stick's
	// values along them, camera-relative or not as the properties say.
	void GetWallInput(TFLOAT a_fStickX, TFLOAT a_fStickY, Varen::TVector4& a_rvAlongAxis, Varen::TVector4& a_rvUpAxis,
	                  TFLOAT& a_rfAlong, TFLOAT& a_rfUp) const;
	// STATE_STUCKWALL: rolling along and climbing the wall under the stick.
	void UpdateWallMovement(TFLOAT a_fDeltaTime);
	void ApplyWallInput(TFLOAT a_fDeltaTime, TFLOAT a_fStickX, TFLOAT a_fStickY);
	// The control reference: the horizontal direction from the camera to the hero. A camera that
	// swings more than 70 degrees around a moving hero turns it only after the hold time.
	void UpdateControlReference(TFLOAT a_fDeltaTime);
	void ResetControlReference();
	// Horizontal unit forward and right of the stick, from the camera and the control reference.
	void GetControlAxes(Varen::TVector4& a_rvForward, Varen::TVector4& a_rvRight) const;
	// STATE_ROLL when not braking: rolling under the controller's stick, friction and riding.
	void UpdateRollMovement(TFLOAT a_fDeltaTime);
	void ApplyRollInput(TFLOAT a_fDeltaTime, TFLOAT a_fStickX, TFLOAT a_fStickY);
	// STATE_BALLISTIC: steering in the air under the controller's stick.
	void UpdateAirControl(TFLOAT a_fDeltaTime);
	void ApplyAirInput(TFLOAT a_fStickX, TFLOAT a_fStickY);
	// STATE_ROLL: holds the ball where it stopped while "Brake" is held; true while braking.
	TBOOL UpdateBrake(TFLOAT a_fDeltaTime);
	// Slows the horizontal velocity (relative to a moving ground) by a_fFriction per second,
	// keeping the part along a_rvDirection while that is below a_fLimit; not on a slick ground.
	void ApplyGroundFriction(TFLOAT a_fDeltaTime, TFLOAT a_fFriction, const Varen::TVector4& a_rvDirection,
	                         TFLOAT a_fLimit);
	// STATE_ROLL (or STATE_BALLISTIC while stuck): the jump on "Jump" newly pressed.
	TBOOL TryJump(TFLOAT a_fDeltaTime);
	// The launch toward the Z-jump component's target in its locked states, pushed off by
	// a_rvPushOff x 0.2; false when refused (no arc, or the component refuses the flight).
	TBOOL StartZJump(TFLOAT a_fDeltaTime, const Varen::TVector4& a_rvPushOff);
	TBOOL TryZJumpFromLiquid(TFLOAT a_fDeltaTime);
	TBOOL TryZJumpFromGround(TFLOAT a_fDeltaTime);
	TBOOL TryZJumpFromWall(TFLOAT a_fDeltaTime);
	TBOOL TryZJumpFromAir(TFLOAT a_fDeltaTime);
	// A physics step of the Z-jump flight homing in on its target; true when the flight is over.
	TBOOL UpdateZAttackFlight(TFLOAT a_fDeltaTime);
	// The staged attack on another player's hero during a Z-jump flight; true when it is over.
	TBOOL UpdateZPlayerAttack(TFLOAT a_fDeltaTime);
	void ResetZPlayerAttack();
	TBOOL IsZAttackingPlayer() const;
	TINT GetZPlayerAttackStage() const { return m_iZPlayerAttackStage; }

	// When set the hero takes no harm (a console cheat; the player manager clears it).
	static TBOOL ms_bInvincible;
	// Flips ms_bInvincible for every hero; returns the new state.
	static TBOOL ToggleInvincible() { return ms_bInvincible = !ms_bInvincible; }

	static const TFLOAT s_fCos70;
	static const TFLOAT s_fCos15;

	// The physics step (APlomEntity_Step.cpp): once per fixed world step, before the world steps,
	// while the body is not suspended. It calls the operations below in this order.
	void UpdatePhysics(TFLOAT a_fDeltaTime);
	// The soft-collision contacts and their ground and wall classification (part of the step).
	void UpdateSoftContacts();
	void ClassifyContacts();

	// Operations the physics step and the contact handler call. Each one lives in the file of
	// its subsystem.
	// Size change (APlomEntity_Motion.cpp): rebuilds the body for m_iSize; on the ground the
	// ball's bottom stays where it is.
	void ApplySizeChange();
	// Hazards (APlomEntity_Hazards.cpp).
	void EndElectrocution();
	void CheckHazards();
	void UpdateStuck(TFLOAT a_fDeltaTime);
	// Throws the hero off the surface it touches (an ink wall's knock-back).
	void PushOffSurface();
	// Liquids and force fields (APlomEntity_Liquids.cpp).
	void UpdateLiquid(const Varen::TVector4& a_rvProbe);
	void UpdateForceFields();
	// The point the liquid test looks at (APlomEntity_Step.cpp).
	Varen::TVector4 GetLiquidProbe() const;
	// State physics (APlomEntity_StatePhysics.cpp): the state change from the contacts, and the
	// work of the current state.
	void UpdatePhysicsState(TFLOAT a_fDeltaTime);
	void UpdateStateWork(TFLOAT a_fDeltaTime);
	// Squash and threads (APlomEntity_Squash.cpp); a_rvNormal points from the surface to the ball.
	void UpdateSquash(TFLOAT a_fDeltaTime);
	void AddThread(const Varen::TVector4& a_rvPoint, const Varen::TVector4& a_rvNormal);
	// Input (APlomEntity_Input.cpp): paint vision may open now.
	TBOOL CanOpenPlomVision() const;

	// Control input and the drawn transform (APlomEntity_Input.cpp, APlomEntity_Draw.cpp).
	// The input step: once per frame for the player driving the hero (controller a_iController
	// of the action map); it latches the held actions into m_uiButtons until a physics step has
	// consumed them, works the Z lock, the navigation ring, the wind cannon's pull, the attached
	// effects and the guide ribbon, and ends with the render step.
	void UpdateInput(TFLOAT a_fDeltaTime, TINT a_iController);
	// Drops the latched actions (the game comes back from a menu).
	void ClearPendingInput();
	// The render step: the smoothed matrix, the deformations, the ball and character models, the
	// facing, and the threads' hero ends.
	void UpdateRenderTransform(TFLOAT a_fDeltaTime);
	// The body matrix between the last two physics steps at the time not yet stepped; the current
	// one right after a jump of more than 3 units a step, or without the body in the simulation.
	void GetSmoothedPhysicsMatrix(Varen::TMatrix44& a_rOut);
	// The deformation of a unit ball along a_rvAxis: a_fAlong along it, a_fAcross across it,
	// composed onto a_rMatrix's rotation; its translation becomes a_rvAxis x (1 - a_fAlong).
	static void ApplyDeformation(Varen::TMatrix44& a_rMatrix, const Varen::TVector4& a_rvAxis, TFLOAT a_fAlong,
	                             TFLOAT a_fAcross);
	// The action bits latched for the physics step.
	TUINT32 GetButtons() const { return m_uiButtons; }
	const Varen::TVector4& GetFacingDirection() const { return m_vFacingDirection; }
	TFLOAT GetTurnRate() const { return m_fTurnRate; }
	const Varen::TVector4& GetModelCentre() const { return m_vModelCentre; }
	// Action bits of m_uiButtons read by the input step.
	static constexpr TUINT32 BUTTON_NAVRING = 0x2;
	static constexpr TUINT32 BUTTON_ZLOCK = 0x1000;

	// Liquids and force fields (APlomEntity_Liquids.cpp). Water and ink are surfaces on the
	// liquid layer, force fields surfaces on the field layer.
	static constexpr TUINT32 LAYER_LIQUID = 0x20;
	static constexpr TUINT32 LAYER_FORCEFIELD = 0x100;
	static constexpr TUINT32 LIQUID_SIDE_TEST_FLAGS = 0xe3;
	static constexpr TFLOAT FORCEFIELD_RADIUS = 30.0f;
	// Push of one force-field surface kind.
	struct ForceFieldParams
	{
		TFLOAT m_fPushScale;
		TFLOAT m_fDepthSpeed;
		TFLOAT m_fRimSpeed;
		TFLOAT m_fReachFactor;
		TFLOAT m_fWobble;
	};
	static const ForceFieldParams& GetForceFieldParams(TUINT32 a_uiSurfaceFlags);
	// True when a liquid was entered this step.
	TBOOL CheckLiquidEntry();
	void UpdateBuoyancy();
	void UpdateSwimming(TFLOAT a_fDeltaTime);
	TBOOL JumpFromLiquid(TFLOAT a_fDeltaTime);
	// The surface the liquid ray chose among its hits (top first): the index, or -1. a_fWindow is
	// the half height of the window around the probe, a_fMinDrop how much lower a second surface
	// must lie to replace the first.
	static TINT ChooseLiquidSurface(const Varen::TPhysicsContact* a_pHits, TINT a_iNumHits, TFLOAT a_fProbeY,
	                                TFLOAT a_fWindow, TFLOAT a_fMinDrop);
	// Vertical buoyancy acceleration at a depth below the surface (y down, positive below);
	// a_fTimeLeft drives the bobbing.
	static TFLOAT BuoyancyAcceleration(TFLOAT a_fDepth, TFLOAT a_fRadius, TFLOAT a_fVelocityY, TFLOAT a_fTimeLeft);
	// The velocity with its part along a_rvNormal clamped to [a_fMin, a_fMax].
	static Varen::TVector4 ClampNormalSpeed(const Varen::TVector4& a_rvVelocity, const Varen::TVector4& a_rvNormal,
	                                        TFLOAT a_fMin, TFLOAT a_fMax);

	// State physics (APlomEntity_StatePhysics.cpp).
	// Seconds of the fade before a multiplayer respawn.
	static constexpr TFLOAT s_cfFadeTime = 0.5f;
	static constexpr TUINT32 BUTTON_JUMP = 0x1;
	static constexpr TUINT32 BUTTON_SHAKE2 = 0x8000;
	static constexpr TINT ZJUMP_ATTACKSLAM = 5;
	static constexpr TINT ZJUMP_ATTACKFLIGHT = 9;
	// Seconds: a rolling ball without ground turns ballistic after ROLL_AIR_TIME, a flight lasts
	// at least MIN_FLIGHT_TIME, a hero off the wall lets go after WALL_RELEASE_TIME.
	static constexpr TFLOAT ROLL_AIR_TIME = 0.1f;
	static constexpr TFLOAT MIN_FLIGHT_TIME = 0.05f;
	static constexpr TFLOAT WALL_RELEASE_TIME = 0.05f;
	static constexpr TFLOAT PAINT_RECOIL_TIME = 0.5f;
	// Whether a hero of a colour (16 ink, 0 none) paints a landmark trigger needing a_iNeed
	// (-1: any colour).
	static TBOOL CanPaintTrigger(TINT a_iNeed, TINT a_iColour, TBOOL a_bRainbow);

	// What the Z-jump component's states and chains ask of the hero (APlomEntity_ZJump.cpp).
	// Forgets the staged attack on another player's hero.
	void ClearAttackTarget() { ResetZPlayerAttack(); }
	// In STATE_BALLISTIC: "Brake" for the next physics step, which slams.
	void RequestSlam();
	// The body touches a surface of the "stamper" type (wall or ground).
	TBOOL IsTouchingStamper() const;
	// Ground contact from the body's contact points of the last world step.
	TBOOL HasPhysicsGroundContact() const { return (m_oMotion.m_uiContactFlags & CONTACT_PHYSICSGROUND) != 0; }
	// Ground contact from either the soft-collision query or the body's contact points.
	TBOOL IsOnGround() const { return (m_oMotion.m_uiContactFlags & (CONTACT_GROUND | CONTACT_PHYSICSGROUND)) != 0; }
	// The end of a Z-jump attack flight that has arrived (Z-jump state 9 or 11).
	void EndZAttackFlight(TINT a_iZJump);

private:
	// Control input and the drawn transform (APlomEntity_Input.cpp, APlomEntity_Draw.cpp).
	void UpdateZLock(TBOOL a_bBlocked, TUINT32 a_uiHeld, TUINT32 a_uiPrevHeld);
	TBOOL CanRequestNavRing() const;
	// While no stick, no brake and no Z-jump flight: drawn to the wind cannon's mouth, or settled
	// there within half a unit.
	void PullIntoLauncher();
	void UpdateNavRingDisplay();
	void UpdateRibbonStrength();
	void UpdateAttachedEffects();
	void UpdateDeathSplat();
	// The electrocution clone's particle size range: the loaded effect's times the radius of the
	// current size over that of the largest.
	void ScaleElectrocutionEffect();
	// The desired facing and turn rate of the character.
	void UpdateFacing();
	// Faces the hero's player's camera at a_fRate times the common turn rate.
	void FaceCamera(TFLOAT a_fRate);
	// Turns toward the nearest civilian or enemy around; false when there is none.
	TBOOL FaceNearbyCharacter();
	// The hero ends of the active threads on the ball matrix; a thread that gets too long or
	// whose end lies behind its anchor snaps back to the free list.
	void UpdateThreadEnds(const Varen::TMatrix44& a_rBall, const Varen::TVector4& a_rvPosition);

	void UpdateSpraying(TFLOAT a_fDeltaTime);
	void EmitSprayParticle(TINT a_iColour);
	void UpdateLiquidRipple(TFLOAT a_fDeltaTime);
	void UpdateShockwaveModel(TFLOAT a_fDeltaTime);
	// Single player's noise texture, wrapping; null when it is not loaded.
	static Varen::TTexture* FindShockwaveTexture();
	void CreateShockwaveModel();
	// The model at the wave's position, looking along its direction turned down by a quarter turn
	// when a_bOrient is set.
	void PlaceShockwaveModel(TBOOL a_bOrient);
	void KillEffectInstances();
	void CreatePhantoms();
	void DestroyPhantoms();
	void DestroyBody();
	// The system shader's splat and thread materials and one quad mesh per thread.
	void CreateThreadResources();
	void DestroyThreadResources();
	static void DrawThreadQuad(Varen::TSysMesh* a_pMesh, const ThreadQuad& a_rQuad);
	// Straight to the kit: the manager's setters skip changes below their tolerance.
	void SetKitVelocities(const Varen::TVector4& a_rvLinear, const Varen::TVector4& a_rvAngular);
	// Size from the level's start size; points 10 x size + 10, or the evil hero's 30 in game type 1.
	void SetStartSizeAndPoints(TINT a_iGameType);
	// Null while no properties are loaded or for a size they do not hold.
	static const PlomEntityProperties* FindSizeProperties(TINT a_iSize);
	// The colour component's colour and ARGB (white without one), its colour change and reset.
	TUINT32 GetColourARGB() const;
	void SetColourIndex(TINT a_iColour);
	void ResetColour();

	// States, paint and messages (APlomEntity_States.cpp, APlomEntity_Messages.cpp).
	void LeaveState(TINT a_eNewState);
	void EnterState(TINT a_eOldState, TINT a_eNewState);
	void EnterFloat();
	void PlaceBodyForState(TINT a_eState);
	void ResetProgress();
	// Stops (or kills) the running instance of an effect slot and empties it.
	void EndEffectSlot(TINT a_iSlot, TBOOL a_bKill);
	void SetEffectSlotEmission(TINT a_iSlot, TBOOL a_bOn);
	// An instance of the named effect in an empty slot; its end empties the slot.
	void StartEffectInSlot(TINT a_iSlot, const TCHAR* a_szName, const Varen::TVector4& a_rvAt, TFLOAT a_fScale);
	// Null (and an assertion) for an index that is no instance slot.
	Varen::TParticleEffectHandle* EffectSlot(TINT a_iSlot);
	TINT CurrentColour() const;
	void SetLinearVelocity(const Varen::TVector4& a_rvVelocity);
	void OnTouchedByHero(ABaseEntity* a_pCaller);
	void OnHeroAttack(ABaseEntity* a_pCaller, const AAttackMessage* a_pAttack);
	void OnInkAttack(TINT a_iMessage, ABaseEntity* a_pCaller, const AAttackMessage* a_pAttack);
	void OnSlamFailed(const AAttackMessage* a_pAttack);
	void OnWindPush(const WindPush* a_pPush);
	void ShieldFrom(APlomEntity* a_pCaller);

	// State physics (APlomEntity_StatePhysics.cpp).
	void UpdateLandmarkGlow(TFLOAT a_fDeltaTime);
	void UpdateBallisticChange(TFLOAT a_fDeltaTime, TBOOL a_bBothGround);
	void UpdateStuckWallChange(TFLOAT a_fDeltaTime, TBOOL a_bBothGround);
	void UpdateFloatChange(TFLOAT a_fDeltaTime, TBOOL a_bBothGround);
	TBOOL TryStickToWall();
	void UpdateRollWork(TFLOAT a_fDeltaTime);
	void UpdateBallisticWork(TFLOAT a_fDeltaTime);
	// The airborne drip of a coloured hero's paint; a_rvVelocity is the body's.
	void UpdatePaintDrip(TFLOAT a_fDeltaTime, const Varen::TVector4& a_rvVelocity);
	void UpdateStuckWallWork(TFLOAT a_fDeltaTime);
	// Spike damage from the surfaces touched; true when the hero is held or lost its life.
	TBOOL UpdateSpikes(TFLOAT a_fDeltaTime, TUINT32 a_uiSurfaces);
	void UpdateHotPlateWork(TFLOAT a_fDeltaTime);
	void UpdatePaintingWork(TFLOAT a_fDeltaTime);
	void UpdateFloatWork(TFLOAT a_fDeltaTime);
	void UpdateDeadWork(TFLOAT a_fDeltaTime);
	// The fail, victory and last-life states: the end screen once the follow camera's death view
	// has arrived.
	void UpdateEndWork();
	// Keeps the body on m_vAnchorPosition, taken from the body the first time.
	void HoldAtAnchor();
	// The landmark or boss painting ends unfinished, with the recoil.
	void EndPainting();

	CollisionCache m_oMotion;
	Varen::TMatrix44 m_oPhysicsMatrix;
	Varen::TMatrix44 m_oModelMatrix;
	TINT m_eState;
	TUINT32 m_uiPoints;
	TINT32 m_iSize;
	TINT32 m_iAppliedSize;
	TFLOAT m_fLandmarkGlowTime;
	APlomColourComponent* m_pColourComponent;
	APlomPaintTrail* m_pPaintTrail;
	APlomRibbonTrailComponent* m_pRibbonTrailComponent;
	APlomSoundComponent* m_pSoundComponent;
	APlomZJumpComponent* m_pZJumpComponent;
	APlomAnimationComponent* m_pAnimationComponent;
	AFXBreakpointComponent* m_pFXBreakpointComponent;
	APlomNavRingComponent* m_pNavRingComponent;
	Varen::TPhysicsObjectContainer* m_pBody;
	APlomCollisionEventHandler m_oCollisionEventHandler;
	APlomPhysicsMover m_oPhysicsMover;
	APlomPhysicsPlugin m_oPhysicsPlugin;
	OwnerInfo m_oOwnerInfo;
	ACollisionObject* m_pCollisionObject;
	Varen::TPhysicsPhantomContainer* m_pLiquidRayCastHelper;
	Varen::TPhysicsPhantomContainer* m_pUnk424;
	Varen::TPhysicsPhantomContainer* m_pJellyQueryHelper;
	Varen::TPhysicsPhantomContainer* m_pSoftCollisionQueryHelper;
	Varen::TPhysicsPhantomContainer* m_pPaintQueryHelper;
	Varen::TPhysicsPhantomContainer* m_pPaintQueryHelperOther;
	// While empty the player's life display leaves its pending state.
	Varen::T2DList<Varen::T2DListPointerNode<APickupLife>> m_oLifeList;
	Spring3 m_oPositionSpring;
	ScalarSpring m_oScaleSpring;
	Varen::TVector4 m_vSquashOffset;
	Varen::TVector4 m_vModelCentre;
	Varen::TVector4 m_vJellyPosition;
	Varen::TVector4 m_vFacingDirection;
	Varen::TVector4 m_qFacing;
	Varen::TVector4 m_vRespawnPosition;
	// A quaternion; the identity when none.
	Varen::TVector4 m_vRespawnFacing;
	Varen::TVector4 m_vAnchorPosition;
	Varen::TVector4 m_vLastStepPosition;
	TUINT32 m_uiFlags;
	TUINT32 m_uiPrevFlags;
	TUINT32 m_uiButtons;
	TUINT32 m_uiPrevButtons;
	TFLOAT m_fStateTime;
	TFLOAT m_fJumpGrace;
	TFLOAT m_fFloatTime;
	TFLOAT m_fDrainTime;
	TFLOAT m_fDripTime;
	TFLOAT m_fSpinSprayTime;
	TFLOAT m_fSplashSquashScale;
	TFLOAT m_fRecoilTime;
	TFLOAT m_fZappedTime;
	TFLOAT m_fInkedTime;
	TFLOAT m_fDeathTime;
	TFLOAT m_fRippleTime;
	TFLOAT m_fIdleLookTime;
	TFLOAT m_fIdleLookReload;
	TFLOAT m_fGreetTime;
	TFLOAT m_fTurnRate;
	// Seconds; counts down while > 0, -1 when none.
	TFLOAT m_fInvulnerableTime;
	TFLOAT m_fStuckTime;
	TFLOAT m_fMovingTime;
	TFLOAT m_fHydrantTime;
	TFLOAT m_fHydrantInterval;
	TFLOAT m_fRainbowColourTime;
	TFLOAT m_fRainbowTime;
	TUINT32 m_uiRainbowSavedPoints;
	TFLOAT m_fSprayPointTime;
	TFLOAT m_fSprayTime;
	TFLOAT m_fControlDirectionHold;
	TFLOAT m_fHoldTime = 0.0f;
	Varen::TVector4 m_vControlDirection;
	Varen::TVector4 m_vLaunchDirection;
	Varen::TVector4 m_vLaunchPosition;
	Varen::TVector4 m_vFallStart;
	TINT8 m_iController;
	Varen::TVector4 m_vSquashNormal;
	TFLOAT m_fSquash;
	TFLOAT m_fSquashScale;
	Varen::TVector4 m_vStretchDirection;
	TFLOAT m_fStretch;
	TFLOAT m_fStretchScale;
	TFLOAT m_fStretchTime;
	Varen::TMaterial* m_pSplatMaterial;
	Varen::TMaterial* m_pSpareMaterial;
	Varen::TMaterial* m_pThreadMaterial;
	PlomThread m_aThreads[NUM_THREADS];
	ThreadList m_oFreeThreads;
	ThreadList m_oUsedThreads;
	TFLOAT m_fThreadDistance;
	Varen::TVector4 m_vThreadPosition;
	TINT32 m_iLeechbotsAttached;
	TINT32 m_iMaxLeechbotsAttached;
	TUINT16 m_uiHitCount;
	TUINT16 m_uiProgressCount;
	TINT16 m_iProgressTarget;
	Varen::TParticleEffect* m_apEffectTemplates[EFFECT_TEMPLATE_COUNT];
	// The instance slots, from EFFECT_FIRST_INSTANCE on.
	Varen::TParticleEffectHandle m_ahEffects[EFFECT_COUNT - EFFECT_FIRST_INSTANCE];
	APlomSizeHud* m_pHud;
	APlomAmmoHud* m_pAmmoHud;
	AChallenge* m_pEndingChallenge;
	TINT32 m_iZPlayerAttackStage;
	TFLOAT m_fZPlayerAttackTime;
	TINT32 m_iCamShakeHotPlateID;
	TINT32 m_iCamShakeID;
	TFLOAT m_fSizeChangeTime;
	void* m_pCurrentLandmark;
	TINT32 m_iCurrentLandmarkTrigger;
	APropTriggerHelp* m_pHelpTrigger;
	APropTriggerHudMessage* m_pHudMessageTrigger;
	void* m_pHotPlate;
	void* m_pLauncher;
	APropTriggerLevelComplete* m_pLevelExit;
	TBOOL m_bPlomVisionOpen;
	TBOOL m_bLifeLostShown;
	TBOOL m_bRespawnHasFacing;
	TBOOL m_bRespawnWithCamera;
	TBOOL m_bRespawnCameraFlag;
	TFLOAT m_fRespawnCameraTimeA;
	TFLOAT m_fRespawnCameraTimeB;
	TBOOL m_bSpraying;
	TINT32 m_iPendingPoints;
	TUINT16 m_uiNumTurretsTargettingMe = 0;
	TINT32 m_iPendingColour;
	AModelInstance2* m_pShockwaveModel;
	TFLOAT m_fShockwaveTime;
	TFLOAT m_fShockwaveDuration;
	TFLOAT m_fShockwaveAlpha;
	Varen::TVector4 m_vShockwavePosition;
	Varen::TVector4 m_vShockwaveDirection;
	Varen::TTexture* m_pShockwaveTexture;
	Varen::TMatrix44 m_oPrevPhysicsMatrix;
	Varen::TMatrix44 m_oCurPhysicsMatrix;
	TINT32 m_iLastPhysicsStep;
	TINT32 m_iStepsBetween;
	Varen::TMatrix44 m_oSmoothedMatrix;
	// Query contact points of the last physics step. The step listener's pre-step clears the
	// motion record's count right after the hero's step, so the frame's components read this.
	TUINT8 m_uiStepContacts;

	// Physics step.
	// The paint spray of a fast-spinning ball (a colour is needed).
	void UpdateSpinSpray(TFLOAT a_fDeltaTime);
	void UpdateInkDrain(TFLOAT a_fDeltaTime);
	void UpdateThreads();
	void UpdateInteract();
	// True when the interaction started the pending challenge.
	TBOOL StartPendingChallenge();
	// Coupling (APlomEntity_Coupling.cpp): the contact handler's work by the kind of what was
	// touched (true: nothing more for this point), then the point's effect on the hero and the
	// contact record.
	TBOOL OnContactOwner(const Varen::TPhysicsCollisionInfo& a_rInfo);
	void OnBodyContact(const Varen::TPhysicsCollisionInfo& a_rInfo);
	void SendSlamSplash(const Varen::TVector4& a_rvPoint, ABaseEntity* a_pTouched);
	// A landmark that cannot take paint now, touched at a point along a normal: the refusal's
	// sound, CONTACT_LANDMARK and the "Plom_Unpaintable" effect on the contact.
	void TouchUnpaintableLandmark(const Varen::TVector4& a_rvPoint, const Varen::TVector4& a_rvNormal);
	// Message 7 with an attack from a_rvPoint, directed away from the target's foot.
	void SendSlamAttack(ABaseEntity* a_pTarget, TINT a_eType, const Varen::TVector4& a_rvPoint);
	// A slam that ends on what it broke bounces back at the slam speed without spin.
	void BounceOffSlam();
	// The player's movement stick, (0, 0) without a controller.
	Varen::TVector4 GetMoveStick() const;

	// Squash and threads (APlomEntity_Squash.cpp): the drops of one splash.
	void ThrowSquashSplash(const Varen::TVector4& a_rvBase, const Varen::TVector4& a_rvVelocity, TFLOAT a_fInward,
	                       TFLOAT a_fDiff, TFLOAT a_fRadius);
	// Hazards (APlomEntity_Hazards.cpp): whether the query's ground or wall contact has a surface flag.
	TBOOL ContactHasSurface(TUINT32 a_uiFlag) const;
	// An instance of the hero's own template in a_iTemplate for an empty slot, at a point; the
	// slot stays empty without the template or a free instance.
	void StartSlotFromTemplate(TINT a_iSlot, TINT a_iTemplate, const Varen::TVector4& a_rvAt);
	// Moves the running instance of a slot to a point; nothing for an empty slot.
	void MoveEffectSlot(TINT a_iSlot, const Varen::TVector4& a_rvAt);

	// Motion: the controller's stick (x right, y forward); zero without a controller or input.
	void GetStickInput(TFLOAT& a_rfX, TFLOAT& a_rfY) const;
	// The horizontal direction from the camera to the hero; false without a camera.
	TBOOL GetCameraDirection(Varen::TVector4& a_rvDirection) const;
	// Motion: a sphere of the body's radius swept between two points on the Z-jump flight's
	// layers; true on a hit, with the fraction of the way that is free.
	TBOOL SweepBody(const Varen::TVector4& a_rvFrom, const Varen::TVector4& a_rvTo, TFLOAT& a_rfFraction) const;

	friend class APlomEntityTestAccess;
	// Its spray runs the hero's wash clock.
	friend class APropWaterHydrant;
};
