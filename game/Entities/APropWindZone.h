#pragma once
// A trigger volume that blows the heroes inside it. Types 0 to 2 push every hero listed inside
// along the volume's backward axis with a per-type strength each frame; type 3 launches a hero
// that leaves the volume (by the front, unless told otherwise) on a ballistic arc to "TargetPos".
// The wind blows always or cycles between an on and an off phase, shows its particle effect while
// it blows, and is switched by messages. The hero applies the push it receives as message 28.
//
// Heroes join the list on the trigger's enter message and leave it on its leave message, and only
// while the wind is on: a hero inside when the wind comes on waits until it enters again. In the
// developer key mode the first push of each entry into a zone of types 0 to 2 has an act line
// ("wind zone <id> pushes a hero").

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/TParticleSystem/TParticleEffectHandle.h"
#include "game/Entities/APropTrigger.h"

class APlomEntity;

namespace Varen {
class TParticleEffect;
} // namespace Varen

class APropWindZone : public APropTrigger
{
	TDECLARE_CLASS(APropWindZone, APropTrigger)

public:
	enum WINDFLAG : TUINT8
	{
		WINDFLAG_On = 0x1,
		WINDFLAG_HeroesListed = 0x2,
		WINDFLAG_Blowing = 0x4,
		WINDFLAG_NoCycle = 0x8,
	};

	enum TYPE : TUINT8
	{
		TYPE_Light = 0,
		TYPE_Medium = 1,
		TYPE_Strong = 2,
		TYPE_Launcher = 3,
		NUM_TYPES = 4,
	};

	static constexpr TINT MAX_HEROES = 4;
	static constexpr TINT ANY_SIZE = -1;
	static constexpr TINT MESSAGE_WindPush = 28;
	// A challenge built: the wind goes off.
	static constexpr TINT MESSAGE_CHALLENGEBUILT = 35;
	// The entity-data words of the type record that give the strengths of types 0, 1 and 2, and
	// the scale they are read with.
	static constexpr TINT STRENGTH_WORDS[3] = {6, 4, 2};
	static constexpr TFLOAT STRENGTH_SCALE = 9.0e7f;
	static constexpr TINT SOUNDGROUP = 5;
	static constexpr TINT SOUND_On = 108;
	static constexpr TINT SOUND_Loop = 107;

	APropWindZone();
	~APropWindZone() override;

	// Refused values (a "Type" above 3, a "RequiredSize" outside -1 .. the largest hero size,
	// durations that are not finite, a "Particle" no loaded effect has) are logged and keep
	// their defaults.
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnLODChanged(TUINT32 a_uiNewLOD) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	void OnReset(ABaseEntity* a_pCaller) override;
	void OnDestroy() override;

	void SetWindOn(TBOOL a_bOn);

	TUINT8 GetWindFlags() const { return m_uiWindFlags; }
	TBOOL IsWindOn() const { return (m_uiWindFlags & WINDFLAG_On) != 0; }
	TBOOL IsBlowing() const { return (m_uiWindFlags & WINDFLAG_Blowing) != 0; }
	TUINT8 GetType() const { return m_uiType; }
	TINT GetRequiredSize() const { return m_iRequiredSize; }
	TFLOAT GetOnDuration() const { return m_fOnDuration; }
	TFLOAT GetOffDuration() const { return m_fOffDuration; }
	TFLOAT GetPhaseTimer() const { return m_fPhaseTimer; }
	TINT GetNumHeroes() const { return m_iNumHeroes; }
	APlomEntity* GetHero(TINT a_iIndex) const { return m_apHeroes[a_iIndex]; }
	const Varen::TVector4& GetLaunchStart() const { return m_vLaunchStart; }
	const Varen::TVector4& GetTargetPos() const { return m_vTargetPos; }
	const Varen::TParticleEffectHandle& GetParticleInstance() const { return m_hParticleInstance; }

	// Shared by every zone: read from the first zone's type record that has one, then kept for
	// the run. Reset gives back the built-in strengths (a new run).
	static TFLOAT GetWindStrength(TINT a_iType) { return ms_afWindStrength[a_iType]; }
	static void ResetWindStrengths();

private:
	void SetWindFlag(TUINT8 a_uiFlag, TBOOL a_bOn)
	{
		m_uiWindFlags = TUINT8(a_bOn ? (m_uiWindFlags | a_uiFlag) : (m_uiWindFlags & ~a_uiFlag));
	}
	void ReadWindStrengths();
	// The box's own transform (centre and axes), or the placed one without a box.
	const Varen::TMatrix44& GetVolumeTransform() const;
	void UpdateHero(ABaseEntity* a_pEntity, TBOOL a_bEntered);
	void RemoveHeroAt(TINT a_iIndex);
	void UpdatePhase(TFLOAT a_fDeltaTime);
	void PushHeroes(TFLOAT a_fDeltaTime);
	void LaunchLeavingHero(ABaseEntity* a_pEntity);
	void StartParticle();
	void StopParticle();

	TUINT8 m_uiWindFlags;
	TUINT8 m_uiType;
	TBOOL m_bWindOn;
	TBOOL m_bTargetOnExitFront;
	TFLOAT m_fOnDuration;
	TFLOAT m_fOffDuration;
	TFLOAT m_fPhaseTimer;
	Varen::TParticleEffectHandle m_hParticleInstance;
	Varen::TParticleEffect* m_pParticleEffect;
	APlomEntity* m_apHeroes[MAX_HEROES];
	// Whether the listed hero has been pushed since it entered.
	TBOOL m_abPushed[MAX_HEROES];
	TINT m_iNumHeroes;
	TINT32 m_iRequiredSize;
	Varen::TVector4 m_vLaunchStart;
	Varen::TVector4 m_vTargetPos;

	static TFLOAT ms_afWindStrength[NUM_TYPES];
	static TBOOL ms_bWindStrengthRead;
	// Heroes whose sphere no longer touches the box leave the list.
	static constexpr TBOOL ms_bDropHeroesOutside = TTRUE;
};
