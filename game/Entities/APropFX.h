#pragma once
// An invisible prop that plays one FX composition ("EffectName") at its own transform while it is
// on, starting it again each time it finishes; messages switch it on and off. With
// "StopAfterTriggered" it plays once each time it is switched on.

#include "engine/Core/TTypes.h"
#include "game/Entities/AInvisibleEntity.h"
#include "game/FXComposition/AFXCompositionInstance.h"

class APropFX : public AInvisibleEntity
{
	TDECLARE_CLASS(APropFX, AInvisibleEntity)

public:
	enum FXFLAG : TINT32
	{
		// Started since it was last switched on.
		FXFLAG_Started = 0x1,
		FXFLAG_On = 0x2,
		FXFLAG_StopAfterTriggered = 0x4,
	};

	static constexpr TINT32 MESSAGE_TOGGLE = 40;
	static constexpr TINT32 MESSAGE_HALT = 13;
	static constexpr TINT32 MESSAGE_PLAYAGAIN = 18;

	APropFX();
	~APropFX() override;

	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnLODChanged(TUINT32 a_uiLODFlag) override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	void OnReset(ABaseEntity* a_pCaller) override;

	TINT32 GetFXFlags() const { return m_iFXFlags; }
	const AFXCompositionInstance& GetEffect() const { return m_oEffect; }

	// Bound to a composition or a plain particle effect.
	static TBOOL HasData(const AFXCompositionInstance& a_rEffect);

private:
	void SetFXFlag(TINT32 a_iFlags, TBOOL a_bOn) { m_iFXFlags = a_bOn ? (m_iFXFlags | a_iFlags) : (m_iFXFlags & ~a_iFlags); }

	AFXCompositionInstance m_oEffect;
	TINT32 m_iFXFlags;
	// "On" as read: the state a reset returns to.
	TBOOL m_bOn;
};
