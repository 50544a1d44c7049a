/*
 * Plays one effect composition for as long as the on bit is set. Messages only change that bit;
 * OnUpdate compares it with the effect's own state and starts or stops the effect to match.
 * Dropping to low detail or a reset cuts the effect off at once.
 */
#include "game/Entities/APropFX.h"

#include "game/Entities/AEntityIOPacket.h"

TDEFINE_CLASS(APropFX, AInvisibleEntity);

APropFX::APropFX() : m_iFXFlags(0), m_bOn(TFALSE) {}

APropFX::~APropFX()
{
	if (!m_oEffect.IsFinished()) m_oEffect.StopImmediately();
}

TBOOL APropFX::HasData(const AFXCompositionInstance& a_rEffect)
{
	return a_rEffect.GetFXData() != TNULL || (a_rEffect.GetFlags() & AFXCompositionInstance::FLAG_ParticleOnly) != 0;
}

void APropFX::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	AInvisibleEntity::ReadParams(a_rData);
	TBOOL bStopAfterTriggered = TFALSE;
	a_rData.GetBool(bStopAfterTriggered, "StopAfterTriggered");
	SetFXFlag(FXFLAG_StopAfterTriggered, bStopAfterTriggered);
	a_rData.GetBool(m_bOn, "On");
	SetFXFlag(FXFLAG_On, m_bOn);
	const TCHAR* szName = TNULL;
	if (a_rData.GetString(szName, "EffectName") && szName[0] != '\0') m_oEffect.Create(szName);
}

void APropFX::OnMessage(ABaseEntity*, AEntityIOPacket* a_pPacket)
{
	switch (a_pPacket->GetMessage()) {
	case AEntityIOPacket::MESSAGE_TRIGGER:
	case MESSAGE_TOGGLE: m_iFXFlags ^= FXFLAG_On; break;
	case MESSAGE_HALT: SetFXFlag(FXFLAG_On, TFALSE); break;
	case MESSAGE_PLAYAGAIN: SetFXFlag(FXFLAG_On, TTRUE); break;
	default: break;
	}
}

void APropFX::OnUpdate(TFLOAT a_fDeltaTime)
{
	ABaseEntity::OnUpdate(a_fDeltaTime);
	// The effect is advanced before the detail check, so one that is still running goes on even
	// when neither the medium nor the high flag is set.
	m_oEffect.Update(a_fDeltaTime);
	if ((GetFlags() & (FLAG_MediumLOD | FLAG_HighLOD)) == 0) return;
	if (!(m_iFXFlags & FXFLAG_On)) {
		if (!m_oEffect.IsFinished()) m_oEffect.Stop();
	} else if (m_oEffect.IsFinished()) {
		// A play-once effect that has run out clears both bits here, so the next switch-on finds
		// Started unset and plays it again.
		if ((m_iFXFlags & FXFLAG_Started) && (m_iFXFlags & FXFLAG_StopAfterTriggered)) {
			SetFXFlag(FXFLAG_Started | FXFLAG_On, TFALSE);
		} else {
			m_oEffect.Start(GetTransform());
			SetFXFlag(FXFLAG_Started, TTRUE);
		}
	}
}

void APropFX::OnLODChanged(TUINT32 a_uiLODFlag)
{
	if (!(a_uiLODFlag & FLAG_LowLOD)) return;
	if (!m_oEffect.IsFinished()) m_oEffect.StopImmediately();
	// The on bit stays set, so the effect starts afresh once the detail rises again.
	SetFXFlag(FXFLAG_Started, TFALSE);
}

void APropFX::OnReset(ABaseEntity* a_pCaller)
{
	if (!m_oEffect.IsFinished()) m_oEffect.StopImmediately();
	SetFXFlag(FXFLAG_On, m_bOn);
	SetFXFlag(FXFLAG_Started, TFALSE);
	AInvisibleEntity::OnReset(a_pCaller);
}
