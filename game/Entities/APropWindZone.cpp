/*
 * Turns a box from the level data into pushes on the heroes inside it. ReadParams fixes the type,
 * timing, effect and launch start; enter and leave messages then keep a short hero list, and
 * OnUpdate steps the on/off phase before it pushes that list. The flag byte ties these together:
 * pushing needs On, Blowing and HeroesListed at once, so code that changes the list must also
 * refresh HeroesListed. A leaving hero takes a separate path, LaunchLeavingHero, which does not
 * use the list. The strengths are static, so values read by one zone also serve the others.
 */
#include "game/Entities/APropWindZone.h"

#include <cmath>
#include <cstring>

#include "engine/Math/TMatrix44.h"
#include "engine/Math/TOBBox.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AEntityActLog.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APropNeighbours.h"
#include "game/Entities/Enemies/AEnemyRecordView.h"
#include "game/FXComposition/AFXCompositionInstance.h"
#include "game/Sound/ASoundInterface.h"

using Varen::TMatrix44;
using Varen::TVector4;

TDEFINE_CLASS(APropWindZone, APropTrigger);

// The first three are 5, 10 and 15 times STRENGTH_SCALE (9.0e7), the form in which the record
// gives them.
TFLOAT APropWindZone::ms_afWindStrength[NUM_TYPES] = {4.5e8f, 9.0e8f, 1.35e9f, 0.0f};
TBOOL APropWindZone::ms_bWindStrengthRead = TFALSE;

namespace {

// A second copy of the built-in values, because ReadWindStrengths writes over the first;
// ResetWindStrengths restores from here, so the two tables must agree.
constexpr TFLOAT kWindZoneDefaultStrengths[APropWindZone::NUM_TYPES] = {4.5e8f, 9.0e8f, 1.35e9f, 0.0f};
// Bytes of the type record the strengths are read from: words 0 to 6.
constexpr TUINT32 kWindZoneRecordSize = 7 * sizeof(TFLOAT);
// Pi times 0.5, about 1.571 radians: a quarter turn, 90 degrees.
constexpr TFLOAT kWindZoneHalfTurn = 3.14159265f * 0.5f;

// The hero's launch speed: the common record's one launch speed, the Z-jump's.
TFLOAT WindZoneLaunchSpeed()
{
	const PlomEntityCommonProperties* pCommon = APlomProperties::GetCommonProperties();
	return pCommon != TNULL ? pCommon->m_fZJumpSpeed : 0.0f;
}

// Message 28 to the hero: the push of types 0 to 2 (a force), or the launch of type 3 (a
// velocity set at once).
void SendWindPush(APropWindZone* a_pZone, APlomEntity* a_pHero, const TVector4& a_rvVector, TINT a_iType)
{
	// The push lives on this stack frame and the packet carries only its address, so the pointer
	// is good until OnMessage returns and must not be kept.
	APlomEntity::WindPush oPush{a_rvVector, a_pHero->GetBodyPosition(), a_iType, TFALSE};
	AEntityIOPacket oPacket(APropWindZone::MESSAGE_WindPush, reinterpret_cast<TINTPTR>(&oPush));
	a_pHero->OnMessage(a_pZone, &oPacket);
}

TVector4 PropWindZoneScaled(const TVector4& a_rv, TFLOAT a_fScale)
{
	// w is 0 because the result is a direction or velocity, not a point.
	return TVector4(a_rv.x * a_fScale, a_rv.y * a_fScale, a_rv.z * a_fScale, 0.0f);
}

} // namespace

APropWindZone::APropWindZone()
    : m_uiWindFlags(WINDFLAG_On), m_uiType(TYPE_Strong), m_bWindOn(TTRUE), m_bTargetOnExitFront(TTRUE),
      m_fOnDuration(-1.0f), m_fOffDuration(0.0f), m_fPhaseTimer(0.0f),
      m_pParticleEffect(TNULL), m_apHeroes{}, m_abPushed{}, m_iNumHeroes(0), m_iRequiredSize(ANY_SIZE),
      m_vLaunchStart(0.0f, 0.0f, 0.0f, 1.0f), m_vTargetPos(0.0f, 0.0f, 0.0f, 1.0f)
{
}

APropWindZone::~APropWindZone()
{
	StopParticle();
}

void APropWindZone::ResetWindStrengths()
{
	std::memcpy(ms_afWindStrength, kWindZoneDefaultStrengths, sizeof(ms_afWindStrength));
	ms_bWindStrengthRead = TFALSE;
}

// ---- Parameters ----

void APropWindZone::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	APropTrigger::ReadParams(a_rData);

	// Starts from the default, so an absent "Type" changes nothing and a refused one, such as 4 or
	// -1, leaves TYPE_Strong.
	TINT32 iType = m_uiType;
	if (a_rData.GetInt(iType, "Type")) {
		if (iType >= 0 && iType < NUM_TYPES)
			m_uiType = TUINT8(iType);
		else
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Wind zone %d: Type %d refused; type %d kept", a_rData.m_iID, iType, m_uiType);
	}
	if (m_uiType == TYPE_Launcher) {
		a_rData.GetVector4(m_vTargetPos, "TargetPos");
		m_vTargetPos.w = 1.0f;
		// The middle of the bottom edge of the back face.
		TMatrix44 oPlaced;
		TVector4 vExtents;
		std::memcpy(&oPlaced, a_rData.m_pTransform.Get(), sizeof(oPlaced));
		std::memcpy(&vExtents, a_rData.m_pBoundingExtents.Get(), sizeof(vExtents));
		const TVector4& rvPosition = oPlaced.GetTranslation();
		const TVector4& rvForward = oPlaced.AsBasisVector4(2);
		const TVector4& rvUp = oPlaced.AsBasisVector4(1);
		// The wind blows along minus forward, so this point lies on the downwind side. With
		// position (0, 10, 0), unrotated axes and extents (2, 3, 4) it is (0, 7, -4).
		m_vLaunchStart = TVector4(rvPosition.x - vExtents.z * rvForward.x - vExtents.y * rvUp.x,
		                          rvPosition.y - vExtents.z * rvForward.y - vExtents.y * rvUp.y,
		                          rvPosition.z - vExtents.z * rvForward.z - vExtents.y * rvUp.z, rvPosition.w);
	}
	// m_bWindOn keeps the authored setting after messages have changed the flag; OnReset goes back
	// to it.
	if (a_rData.GetBool(m_bWindOn, "WindOn")) SetWindFlag(WINDFLAG_On, m_bWindOn);
	a_rData.GetBool(m_bTargetOnExitFront, "TargetOnExitFront");

	TFLOAT fDuration = 0.0f;
	if (a_rData.GetFloat(fDuration, "OnDuration")) {
		// An infinite duration would never run out, and a NaN one would fail the timer test in
		// UpdatePhase and flip the phase on each update.
		if (std::isfinite(fDuration))
			m_fOnDuration = fDuration;
		else
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Wind zone %d: OnDuration refused", a_rData.m_iID);
	}
	if (a_rData.GetFloat(fDuration, "OffDuration")) {
		if (std::isfinite(fDuration))
			m_fOffDuration = fDuration;
		else
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Wind zone %d: OffDuration refused", a_rData.m_iID);
	}
	// A zone without an on phase blows always, its default included.
	if (m_fOnDuration < 0.0f) SetWindFlag(WINDFLAG_Blowing | WINDFLAG_NoCycle, TTRUE);

	const TCHAR* szParticle = TNULL;
	if (a_rData.GetString(szParticle, "Particle") && szParticle != TNULL) {
		Varen::TParticleEffectManager* pEffects = AFXCompositionInstance::GetEffectManager();
		// A missing effect is reported by its lookup; the zone blows without one.
		m_pParticleEffect = pEffects != TNULL ? pEffects->FindEffect(szParticle) : TNULL;
	}
	TINT32 iSize = ANY_SIZE;
	if (a_rData.GetInt(iSize, "RequiredSize")) {
		if (iSize >= ANY_SIZE && iSize <= APlomProperties::PLOM_SIZE_ABS_MAX)
			m_iRequiredSize = iSize;
		else
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Wind zone %d: RequiredSize %d refused; any size", a_rData.m_iID, iSize);
	}
	// While no record has been found the flag stays clear, so the next zone to load tries again.
	if (!ms_bWindStrengthRead) ReadWindStrengths();
}

void APropWindZone::ReadWindStrengths()
{
	const AEnemyRecordView oRecord = AEnemyRecordView::ForType(GetEntityType(), kWindZoneRecordSize);
	if (!oRecord.HasRecord()) return;
	// Set before the words are checked: a refused strength keeps its current value and is not read
	// again by later zones.
	ms_bWindStrengthRead = TTRUE;
	for (TINT i = 0; i < TYPE_Launcher; i++) {
		// The fallback is the current strength divided by the scale, so the multiplication below
		// gives it back. Type 0 reads word 6, at byte 24: a word of 6 makes 5.4e8.
		const TFLOAT fWord = oRecord.GetFloat(TUINT32(STRENGTH_WORDS[i]) * sizeof(TFLOAT), ms_afWindStrength[i] / STRENGTH_SCALE);
		// The product is tested, not the word, since a finite word above about 3.8e30 overflows a
		// float once scaled.
		if (std::isfinite(fWord * STRENGTH_SCALE))
			ms_afWindStrength[i] = fWord * STRENGTH_SCALE;
		else
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Wind zone %d: wind strength %d refused", GetID(), i);
	}
	ms_afWindStrength[TYPE_Launcher] = 0.0f;
}

const TMatrix44& APropWindZone::GetVolumeTransform() const
{
	return m_pPhysicsData != TNULL ? m_pPhysicsData->m_oTransform : GetTransform();
}

// ---- Switching ----

void APropWindZone::SetWindOn(TBOOL a_bOn)
{
	if (!a_bOn) {
		// The hero list stays as it is. Leave messages are ignored while the wind is off, so
		// heroes who left meanwhile are dropped by the box test in PushHeroes once it blows again.
		SetWindFlag(WINDFLAG_On, TFALSE);
		StopParticle();
		return;
	}
	ASoundInterface::PlayEvent3D(SOUNDGROUP, SOUND_On, GetPosition(), 0);
	SetWindFlag(WINDFLAG_On, TTRUE);
	if (IsFlagged(FLAG_HighLOD)) StartParticle();
}

void APropWindZone::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	switch (a_pPacket->GetMessage()) {
	case AEntityIOPacket::MESSAGE_TRIGGER:
	case MESSAGE_TOGGLE: SetWindOn(!IsWindOn()); break;
	case AEntityIOPacket::MESSAGE_TOUCHED: UpdateHero(a_pCaller, TTRUE); break;
	case MESSAGE_LEFT:
		UpdateHero(a_pCaller, TFALSE);
		// Works from the caller, not from the list, so it can follow the removal.
		LaunchLeavingHero(a_pCaller);
		break;
	case MESSAGE_CHALLENGEBUILT:
	case MESSAGE_CHALLENGERESET:
		SetWindFlag(WINDFLAG_On, TFALSE);
		StopParticle();
		break;
	case MESSAGE_CHALLENGEENDED: SetWindOn(TTRUE); break;
	default: break;
	}
	APropTrigger::OnMessage(a_pCaller, a_pPacket);
}

void APropWindZone::OnLODChanged(TUINT32 a_uiNewLOD)
{
	if (!IsWindOn()) return;
	if (IsBlowing() && a_uiNewLOD == FLAG_HighLOD)
		StartParticle();
	else
		StopParticle();
}

void APropWindZone::OnReset(ABaseEntity* a_pCaller)
{
	StopParticle();
	// Entries at or above the count are not read by the loops here, so the count alone empties the
	// list. The phase and its timer are not reset.
	m_iNumHeroes = 0;
	SetWindFlag(WINDFLAG_HeroesListed, TFALSE);
	SetWindFlag(WINDFLAG_On, m_bWindOn);
	APropTrigger::OnReset(a_pCaller);
}

void APropWindZone::OnDestroy()
{
	APropNeighbours::Get().StopEntitySound(this, SOUNDGROUP, SOUND_Loop);
	APropTrigger::OnDestroy();
}

// ---- Heroes ----

void APropWindZone::UpdateHero(ABaseEntity* a_pEntity, TBOOL a_bEntered)
{
	// Only heroes: anything else flagged as a player cannot take the push.
	if (a_pEntity == TNULL || !a_pEntity->IsFlagged(FLAG_Player) || !a_pEntity->IsA(&TGetClass(APlomEntity))) return;
	if (!IsWindOn()) return;
	APlomEntity* pHero = static_cast<APlomEntity*>(a_pEntity);
	TINT iFound = -1;
	for (TINT i = 0; i < m_iNumHeroes; i++)
		if (m_apHeroes[i] == pHero) iFound = i;
	// A repeated enter message for a listed hero adds nothing, and a fifth hero is ignored while
	// four are listed.
	if (a_bEntered && iFound < 0 && m_iNumHeroes < MAX_HEROES) {
		m_abPushed[m_iNumHeroes] = TFALSE;
		m_apHeroes[m_iNumHeroes++] = pHero;
	}
	if (!a_bEntered && iFound >= 0) RemoveHeroAt(iFound);
	SetWindFlag(WINDFLAG_HeroesListed, m_iNumHeroes > 0);
}

void APropWindZone::RemoveHeroAt(TINT a_iIndex)
{
	// Closes the gap and keeps the order: removing index 1 from A, B, C leaves A, C. The pushed
	// marks must move with their heroes, and the caller refreshes HeroesListed.
	for (TINT i = a_iIndex + 1; i < m_iNumHeroes; i++) {
		m_apHeroes[i - 1] = m_apHeroes[i];
		m_abPushed[i - 1] = m_abPushed[i];
	}
	m_apHeroes[--m_iNumHeroes] = TNULL;
}

// ---- Blowing ----

void APropWindZone::OnUpdate(TFLOAT a_fDeltaTime)
{
	if (IsWindOn() && !IsFlagged(FLAG_LowLOD)) {
		// The phase clock runs only at high detail; at a level between high and low the zone stays
		// in its current phase but still pushes.
		if (IsFlagged(FLAG_HighLOD) && !(m_uiWindFlags & WINDFLAG_NoCycle)) UpdatePhase(a_fDeltaTime);
		if ((m_uiWindFlags & (WINDFLAG_Blowing | WINDFLAG_HeroesListed)) == (WINDFLAG_Blowing | WINDFLAG_HeroesListed))
			PushHeroes(a_fDeltaTime);
	}
	APropTrigger::OnUpdate(a_fDeltaTime);
}

void APropWindZone::UpdatePhase(TFLOAT a_fDeltaTime)
{
	// The timer starts at 0 and a cycling zone starts not blowing, so its first step of more than
	// 0 seconds opens the on phase. Overshoot is dropped: 0.01 left and a step of 0.03 still give
	// the next phase its full length.
	m_fPhaseTimer -= a_fDeltaTime;
	if (m_fPhaseTimer >= 0.0f) return;
	if (IsBlowing()) {
		SetWindFlag(WINDFLAG_Blowing, TFALSE);
		m_fPhaseTimer = m_fOffDuration;
		StopParticle();
	} else {
		SetWindFlag(WINDFLAG_Blowing, TTRUE);
		m_fPhaseTimer = m_fOnDuration;
		StartParticle();
	}
}

void APropWindZone::PushHeroes(TFLOAT a_fDeltaTime)
{
	const TMatrix44& rVolume = GetVolumeTransform();
	const TVector4 vPush = PropWindZoneScaled(rVolume.AsBasisVector4(2), -1.0f);
	const Varen::TOBBox oBox(rVolume, GetBoundingExtents());
	for (TINT i = 0; i < m_iNumHeroes; i++) {
		APlomEntity* pHero = m_apHeroes[i];
		// A hero of another size stays listed, so it is pushed as soon as its size fits.
		if (m_iRequiredSize != ANY_SIZE && pHero->GetPlomSize() != m_iRequiredSize) continue;
		const TVector4 vBody = pHero->GetBodyPosition();
		const Varen::TSphere oSphere(Varen::TVector3(vBody.x, vBody.y, vBody.z), pHero->GetBoundingRadius());
		if (ms_bDropHeroesOutside && !Varen::TOBBox::IntersectsSphere(oBox, oSphere)) {
			// The hero moved into this place is looked at next frame.
			RemoveHeroAt(i);
			continue;
		}
		// Types 0 to 2 scale with the frame time: 1.35e9 over 1/60 second gives 2.25e7. The
		// launcher sends a velocity, which must not depend on the frame time, and sends it on each
		// update to heroes still inside.
		const TFLOAT fScale = m_uiType == TYPE_Launcher ? WindZoneLaunchSpeed() : ms_afWindStrength[m_uiType] * a_fDeltaTime;
		SendWindPush(this, pHero, PropWindZoneScaled(vPush, fScale), m_uiType);
		if (!m_abPushed[i] && m_uiType != TYPE_Launcher) {
			m_abPushed[i] = TTRUE;
			AEntityActLog::Line("wind zone %d pushes a hero", GetID());
		}
	}
	SetWindFlag(WINDFLAG_HeroesListed, m_iNumHeroes > 0);
}

void APropWindZone::LaunchLeavingHero(ABaseEntity* a_pEntity)
{
	// Tests the switch but not the phase, so a launcher between two blows still launches.
	if (!IsWindOn() || m_uiType != TYPE_Launcher) return;
	if (a_pEntity == TNULL || !a_pEntity->IsFlagged(FLAG_Player) || !a_pEntity->IsA(&TGetClass(APlomEntity))) return;
	APlomEntity* pHero = static_cast<APlomEntity*>(a_pEntity);
	if (m_iRequiredSize != ANY_SIZE && pHero->GetPlomSize() != m_iRequiredSize) return;
	const TVector4 vDirection = PropWindZoneScaled(GetVolumeTransform().AsBasisVector4(2), -1.0f);
	if (m_bTargetOnExitFront) {
		TVector4 vOut = pHero->GetPosition() - m_vLaunchStart;
		vOut.Normalise();
		// Only the sign matters. With the wind along -Z and the start at z = -4, a hero leaving at
		// z = -5 is launched; one at z = 0, out through a side, is not.
		if (vOut.DotProduct(vDirection) < 0.0f) return;
	}
	// The length of the extents is the half diagonal of the hero's box, so the arc starts that
	// much further downwind: about 1.73 for extents of (1, 1, 1).
	const TFLOAT fReach = pHero->GetBoundingExtents().Magnitude();
	const TVector4 vStart(m_vLaunchStart.x + vDirection.x * fReach, m_vLaunchStart.y + vDirection.y * fReach,
	                      m_vLaunchStart.z + vDirection.z * fReach, 1.0f);
	TVector4 vVelocity;
	// A result of 0 or less sends no message, and the hero leaves with the motion it has.
	if (APlomEntity::CalcLaunchVelocityForSpeed(vStart, m_vTargetPos, WindZoneLaunchSpeed(), APlomEntity::LAUNCH_GRAVITY,
	                                            vVelocity) <= 0.0f)
		return;
	SendWindPush(this, pHero, vVelocity, TYPE_Launcher);
}

// ---- Particles ----

void APropWindZone::StartParticle()
{
	// At most one instance is held, so repeated calls do not stack effects.
	if (m_pParticleEffect == TNULL || m_hParticleInstance != TNULL) return;
	Varen::TParticleEffectManager* pEffects = AFXCompositionInstance::GetEffectManager();
	m_hParticleInstance = pEffects != TNULL ? pEffects->CreateInstance(m_pParticleEffect) : TNULL;
	if (m_hParticleInstance == TNULL) return;
	// A copy, because the rotation below must not turn the volume itself.
	TMatrix44 oMatrix = GetVolumeTransform();
	oMatrix.RotateX(kWindZoneHalfTurn);
	m_hParticleInstance->SetMatrix(oMatrix);
}

void APropWindZone::StopParticle()
{
	if (m_hParticleInstance == TNULL) return;
	m_hParticleInstance->Stop();
	// Clearing the handle lets StartParticle create a new instance; it refuses while one is held.
	m_hParticleInstance = TNULL;
}
