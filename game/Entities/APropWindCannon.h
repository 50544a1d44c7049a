#pragma once
// A launcher prop. While it is on, its lid (a plain prop, its only link target) opens and the
// cannon draws in the first hero that comes within reach of the lid; the hero rolls to the mouth,
// enters (message 18), sits on the cannon's spawn bone, is squashed and fired on a ballistic arc
// to "TargetPos". Scripting switches it on and off; in free paint it is always on. The hero
// drives its part from its own side: it reports reaching the mouth, entering and moving.
//
// A cannon whose set-up fails (no target position, no model, no lid, a lid that is not exactly a
// prop, a model without its spawn bones) is disabled with one Error line and does nothing from
// then on. Without its effects the cannon works unseen.

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/TParticleSystem/TParticleEffectHandle.h"
#include "game/Entities/AProp.h"

class AModelInstance2;
class APlomEntity;
class ASkinMaterialHAL;

namespace Varen {
class TParticleEffect;
class TTexture;
} // namespace Varen

class APropWindCannon : public AProp
{
	TDECLARE_CLASS(APropWindCannon, AProp)

public:
	enum STATE : TINT32
	{
		STATE_CLOSED = 0,
		STATE_OPENING = 1,
		STATE_CLOSING = 2,
		STATE_SEEK = 3,
		STATE_CAUGHT = 4,
		STATE_ENTER = 5,
		STATE_LOAD = 6,
		STATE_FIRE = 7,
	};

	enum CANNONFLAG : TUINT32
	{
		CANNONFLAG_StartOn = 0x1,
		CANNONFLAG_On = 0x2,
		CANNONFLAG_HumPlaying = 0x4,
		CANNONFLAG_HeroInside = 0x8,
	};

	// The hero is caught within this distance of the lid (less its radius), and let go beyond it.
	static constexpr TFLOAT CAPTURE_DISTANCE = 5.0f;
	// Seconds of the squash before the launch, and the scale the hero ends it at.
	static constexpr TFLOAT FIRE_TIME = 0.07f;
	static constexpr TFLOAT FIRE_END_SCALE = 0.5f;
	// The hero's size inside the cannon, and the largest size it is fired at.
	static constexpr TUINT INSIDE_SIZE = 9;
	static constexpr TUINT MAX_LAUNCH_SIZE = 9;
	static constexpr TINT MESH_COUNT = 2;
	// The barrel: a sphere-mapped, see-through material on the model's second mesh.
	static constexpr TINT MESH_Barrel = 1;
	static constexpr const TCHAR* BARREL_TEXTURE = "spheremap_windcannon.tga";
	static constexpr TINT32 BARREL_TEVMODE = 0;
	static constexpr TINT BARREL_BLENDMODE = 24;
	static constexpr TUINT32 BARREL_CULL_NONE = 0x1;
	static constexpr TFLOAT DEFAULT_ENTER_WAIT = 0.5f;
	static constexpr TFLOAT DEFAULT_LOAD_WAIT = 1.0f;
	static constexpr TFLOAT LID_BLEND_IN = 0.15f;
	// The body: a capsule across the entity, moved along its own axis.
	static constexpr TFLOAT BODY_HEIGHT = 10.0f;
	static constexpr TFLOAT BODY_RADIUS = 3.5f;
	static constexpr TFLOAT BODY_OFFSET = 6.0f;
	static constexpr TINT SOUNDGROUP = 5;
	static constexpr TINT SOUND_Hum = 107;
	static constexpr TINT SOUND_On = 108;
	static constexpr TINT SOUND_Inside = 109;
	static constexpr const TCHAR* EFFECT_Entry = "Plom_WindLauncher_Suck2";
	static constexpr const TCHAR* EFFECT_Fire = "Plom_WindLauncher_Fire";

	// Messages the cannon hears beyond the link message and the ones it sends to the hero.
	enum MESSAGE : TINT32
	{
		MESSAGE_Capture = 1,
		MESSAGE_Release = 2,
		MESSAGE_HeroEntered = 18,
		MESSAGE_ChallengeBuilt = 35,
		MESSAGE_ChallengeReset = 36,
		MESSAGE_ChallengeEnded = 37,
		MESSAGE_Toggle = 40,
	};

	APropWindCannon();
	~APropWindCannon() override;

	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnLevelLoaded() override;
	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnLODChanged(TUINT32 a_uiNewLOD) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	void OnReset(ABaseEntity* a_pCaller) override;
	void OnDestroy() override;
	// Off outside free paint switches off; any other request switches on.
	void SetActive(TBOOL a_bOn) override;

	// The hero's side: it reached the mouth; it is drawn in but not yet there (or was let go);
	// its position was set.
	void OnPlomInside();
	void OnPlomOutside();
	void OnPlomMoved(APlomEntity* a_pHero);

	// The hero's size for the launch: a tenth of its points, at most MAX_LAUNCH_SIZE.
	static TUINT GetLaunchSize(const APlomEntity* a_pHero);
	// Makes the sphere map (clamped) the material's first texture, read through sphere-mapped
	// coordinates and drawn see-through and two-sided; false, changing nothing, when the
	// material's first texture is the sphere map already.
	static TBOOL SetUpBarrelMaterial(ASkinMaterialHAL& a_rMaterial, Varen::TTexture* a_pSphereMap);

	STATE GetState() const { return m_eState; }
	TUINT32 GetCannonFlags() const { return m_uiCannonFlags; }
	TBOOL IsOn() const { return (m_uiCannonFlags & CANNONFLAG_On) != 0; }
	TBOOL IsDisabled() const { return m_bDisabled; }
	AProp* GetLid() const { return m_pLid; }
	APlomEntity* GetHero() const { return m_pPlom; }
	const Varen::TVector4& GetTargetPos() const { return m_vTargetPos; }
	const Varen::TVector4& GetSpawnEnd() const { return m_vSpawnEnd; }
	TFLOAT GetEnterWait() const { return m_fEnterWait; }
	TFLOAT GetLoadWait() const { return m_fLoadWait; }
	// The scale the hero was last given during the squash (1 before it).
	TFLOAT GetFireScale() const { return m_fFireScale; }
	const Varen::TParticleEffectHandle& GetSuctionInstance() const { return m_hSuctionInstance; }
	const Varen::TParticleEffectHandle& GetFireInstance() const { return m_hFireInstance; }

	// The ids shared by every cannon, looked up by the first cannon that loads.
	struct Anims
	{
		TINT16 m_iOpen;
		TINT16 m_iOpenLoop;
		TINT16 m_iClose;
		TINT16 m_iCloseLoop;
		TINT16 m_iShoot;
		TINT m_iSpawnBoneID;
	};
	static const Anims& GetAnims() { return ms_oAnims; }

private:
	void SetFlag(TUINT32 a_uiFlag, TBOOL a_bOn) { m_uiCannonFlags = a_bOn ? (m_uiCannonFlags | a_uiFlag) : (m_uiCannonFlags & ~a_uiFlag); }
	TBOOL IsLowLOD() const { return IsFlagged(FLAG_LowLOD); }
	// One Error line; the cannon does nothing more.
	void Disable(const TCHAR* a_szReason);
	void CreateBody();
	TBOOL SetUpLid();
	// Reports a first level of detail of other than MESH_COUNT meshes, then sets up the barrel.
	void SetUpBarrel(const AModelInstance2& a_rInstance) const;
	// The level's sphere map; null, reported once, when the level has none.
	static Varen::TTexture* FindBarrelTexture();
	TBOOL LoadAnims();
	void SetState(STATE a_eState);
	void PlayLidAnimation(STATE a_eState);
	void ReleaseHero();
	void UpdateHeldHero(TFLOAT a_fDeltaTime);
	void UpdateFire(TFLOAT a_fDeltaTime);
	void SeekHero();
	// Above CAPTURE_DISTANCE from the lid, less the hero's radius.
	TBOOL IsOutOfReach(const APlomEntity* a_pHero) const;
	TFLOAT ReachOf(const APlomEntity* a_pHero) const;
	// The world matrix of the spawn bone; the entity's own without one.
	Varen::TMatrix44 GetSpawnMatrix() const;
	Varen::TMatrix44 GetEffectMatrix() const;
	void StartHum();
	void StopHum();
	void StartFireEffect();
	void StopInstance(Varen::TParticleEffectHandle& a_rhInstance, TBOOL a_bKill);
	void StopAllInstances(TBOOL a_bKill);

	STATE m_eState;
	TUINT32 m_uiCannonFlags;
	AProp* m_pLid;
	APlomEntity* m_pPlom;
	Varen::TParticleEffectHandle m_hSuctionInstance;
	Varen::TParticleEffect* m_pEntryEffect;
	Varen::TParticleEffectHandle m_hFireInstance;
	Varen::TParticleEffect* m_pFireEffect;
	TFLOAT m_fEnterTimer;
	TFLOAT m_fEnterWait;
	TFLOAT m_fLoadTimer;
	TFLOAT m_fLoadWait;
	TFLOAT m_fFireTimer;
	TFLOAT m_fFireScale;
	Varen::TVector4 m_vSpawnEnd;
	Varen::TVector4 m_vTargetPos;
	Varen::TVector4 m_vDown;
	TBOOL m_bDisabled;

	static Anims ms_oAnims;
	static TBOOL ms_bAnimsLoaded;
};
