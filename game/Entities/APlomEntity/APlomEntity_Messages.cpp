// The hero's paint economy (points, size, colours, ink, water, the rainbow), hero against hero,
// death and lives, grapplers, the messages it answers and its effect slots.

#include <algorithm>
#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Math/TRandom.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "game/Entities/APlomEntity/APlomSoundComponent.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/AVisibleEntity.h"
#include "game/ParticleSystem/AParticleEffectHelper.h"
#include "game/Render/Decal/ADecalManager.h"
#include "game/Render/PaintParticleSystem/APaintParticleSystem.h"

namespace {

constexpr TINT COLOUR_RAINBOW_START = 2;
constexpr TINT ENEMYGRAPPLER_MAX_GRAPPLERS = APlomEntity::MAX_GRAPPLERS;
constexpr TINT EVIL_POINTS = 30;
constexpr TINT EVIL_SIZE = 3;
constexpr TUINT32 HIT_COST = 10;
constexpr TUINT32 INSTANT_DEATH_POINTS = 10;
constexpr TINT RUMBLE_Ink = 4;
constexpr TINT TUTORIAL_Colour = 2;
constexpr TINT HUDMODE_Colour = 4;
constexpr TINT TEXT_OutOfPaint = 891;
constexpr TINT TEXT_Inked = 892;
constexpr TFLOAT HELP_SECONDS = 5.0f;
constexpr TINT PLOM_ENTITY_MESSAGES_ZJUMP_AttackFlight = 9;
constexpr TINT PLOM_ENTITY_MESSAGES_ZJUMP_Targeting = 5;
constexpr TINT CAMSHAKE_WindPush = 3;
constexpr TINT WINDPUSH_Teleport = 3;
constexpr TINT BURST_DROPS = 40;
constexpr TUINT32 BURST_INK_ARGB = 0xff2a2718;
constexpr TFLOAT INK_RECOIL_TIME = 0.7f;
constexpr TFLOAT KNOCKBACK_LIFT = 0.3f;
constexpr TFLOAT KNOCKBACK_SPEED = 20.0f;
constexpr TFLOAT LIFT_HEIGHT = 0.1f;
constexpr TFLOAT LAUNCHUP_SPEED = 80.0f;
constexpr TFLOAT LOSTLASTLIFE_INVULNERABLE = 10.0f;
constexpr TINT GAMETYPE_Tag = 1;
constexpr TINT GAMETYPE_Teams = 3;

const PlomEntityCommonProperties* PlomEntityMessagesCommon()
{
	return APlomProperties::GetCommonProperties();
}

TFLOAT CommonJumpSpeed()
{
	return PlomEntityMessagesCommon() != TNULL ? PlomEntityMessagesCommon()->m_fJumpSpeed : 0.0f;
}

TFLOAT CommonInkDrainTime()
{
	return PlomEntityMessagesCommon() != TNULL ? PlomEntityMessagesCommon()->m_fInkDrainTime : 0.0f;
}

TFLOAT SizeRadius(TINT a_iSize)
{
	const PlomEntityProperties* pSize = APlomProperties::GetSizeProperties(a_iSize);
	return pSize != TNULL ? pSize->m_fRadius : 0.0f;
}

void SetComponentColour(APlomEntity* a_pHero, TINT a_iColour)
{
	if (APlomColourComponent* pColour = a_pHero->GetColourComponent()) pColour->SetColour(static_cast<TUINT>(a_iColour));
}

TUINT MPColour(const APlomEntity* a_pHero)
{
	const APlomColourComponent* pColour = a_pHero->GetColourComponent();
	return pColour != TNULL ? pColour->GetMPColour() : 0;
}

// Knock-back velocity of an attack along its direction.
Varen::TVector4 KnockBack(const Varen::TVector4& a_rvDirection)
{
	return Varen::TVector4(a_rvDirection.x * KNOCKBACK_SPEED, (a_rvDirection.y - KNOCKBACK_LIFT) * KNOCKBACK_SPEED,
	                       a_rvDirection.z * KNOCKBACK_SPEED, 0.0f);
}

} // namespace

// Paint points and size.

void APlomEntity::SetPaintPoints(TUINT32 a_uiPoints)
{
	TASSERT(a_uiPoints <= POINTS_MAX);
	m_uiPoints = std::min(a_uiPoints, POINTS_MAX);
	if ((m_uiFlags & BFLAG_SIZELOCKED) == 0)
		m_iSize = (m_uiFlags & BFLAG_RAINBOW) ? PLOM_SIZE_RAINBOW
		                                      : static_cast<TINT32>(std::min<TUINT32>(a_uiPoints / 10, PLOM_SIZE_MAX));
}

void APlomEntity::AddPaintPoints(TUINT32 a_uiPoints)
{
	const TUINT64 uiSum = static_cast<TUINT64>(m_uiPoints) + a_uiPoints;
	SetPaintPoints(static_cast<TUINT32>(std::min<TUINT64>(uiSum, POINTS_MAX)));
}

TBOOL APlomEntity::CanBeHurt() const
{
	return !ms_bInvincible && (m_uiFlags & (BFLAG_LAUNCHED | BFLAG_PHYSICSSUSPENDED | BFLAG_RAINBOW)) == 0;
}

TUINT32 APlomEntity::SpendPaint(TUINT32 a_uiPoints, TBOOL a_bHarm)
{
	if (a_bHarm && !CanBeHurt()) return 0;
	if (IsEvilPlom() || (m_uiFlags & BFLAG_RAINBOW)) return 0;
	if (m_eState == STATE_DEAD) return a_uiPoints;
	if (a_uiPoints < m_uiPoints)
	{
		SetPaintPoints(m_uiPoints - a_uiPoints);
		return 0;
	}
	const TUINT32 uiMissing = a_uiPoints - m_uiPoints;
	SetPaintPoints(0);
	APlomNeighbours& rN = APlomNeighbours::Get();
	if (CurrentColour() == COLOUR_INK)
		Die(TFALSE);
	else
	{
		SetComponentColour(this, COLOUR_WHITE);
		if ((m_uiFlags & BFLAG_INWATER) == 0)
		{
			rN.PlayHeroSound(this, APlomNeighbours::HEROSOUND_OutOfPaint);
			rN.ShowHelp(this, TEXT_OutOfPaint, HELP_SECONDS);
		}
	}
	return uiMissing;
}

// Colours.

TINT APlomEntity::CurrentColour() const
{
	// Ink over a basic colour counts as ink.
	return const_cast<APlomEntity*>(this)->GetColour();
}

void APlomEntity::AbsorbPaint(TINT a_iColour)
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	const TINT iCurrent = CurrentColour();
	TBOOL bEnteringInk = TFALSE;
	if (CanBeHurt())
	{
		bEnteringInk = a_iColour == COLOUR_INK && iCurrent != COLOUR_INK;
		if (bEnteringInk) rN.Rumble(this, RUMBLE_Ink);
	}
	else if (a_iColour == COLOUR_INK)
		return;

	if (m_pHud != TNULL && !IsEvilPlom())
	{
		if (bEnteringInk)
			rN.PlayHud(this, APlomNeighbours::HUDTIMELINE_Sooty);
		else if (a_iColour != iCurrent)
			rN.PlayHud(this, APlomNeighbours::HUDTIMELINE_Inkbot);
	}
	if (a_iColour != iCurrent)
	{
		rN.SetSoundColour(this, a_iColour);
		// The running coloured spike blood draws from its template: it takes the new colour.
		Varen::TParticleEffect* pTemplate = m_apEffectTemplates[EFFECT_SpikeHaemorrhageTemplate];
		if (GetEffectInstance(EFFECT_SpikeColoured) != TNULL && pTemplate != TNULL)
			AParticleEffectHelper::SetColour(pTemplate, APlomColourComponent::GetPaintARGB(TUINT(a_iColour)), TNULL);
	}
	if (m_pColourComponent != TNULL) m_pColourComponent->AddColour(static_cast<TUINT>(a_iColour));
	if (bEnteringInk)
	{
		if (m_pZJumpComponent != TNULL) m_pZJumpComponent->Abort();
		// The inked body is lighter.
		RebuildBody();
	}

	if (a_iColour != COLOUR_INK)
	{
		rN.ShowTutorialHelp(this, TUTORIAL_Colour);
		if (rN.GetNumPlayers() == 1 && m_pHud != TNULL) rN.SetHudMode(this, HUDMODE_Colour);
	}
	else if (m_uiPoints == 0)
		Die(TFALSE);
	else if (!rN.IsHelpSuppressed())
		rN.ShowHelp(this, TEXT_Inked, HELP_SECONDS);
}

void APlomEntity::WashColour()
{
	const TINT iCurrent = CurrentColour();
	if (iCurrent == COLOUR_WHITE) return;
	APlomNeighbours& rN = APlomNeighbours::Get();
	SetComponentColour(this, COLOUR_WHITE);
	// Back to the uninked mass.
	if (iCurrent == COLOUR_INK) RebuildBody();
	rN.SetSoundColour(this, COLOUR_WHITE);
	if (!IsEvilPlom()) rN.PlayHud(this, APlomNeighbours::HUDTIMELINE_Water);
}

TBOOL APlomEntity::IsEvilPlom() const
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	return CurrentColour() == COLOUR_WHITE && rN.GetMultiPlayerGameType() == GAMETYPE_Tag &&
	       !rN.AreAllPlomsUncoloured();
}

void APlomEntity::BecomeEvilPlom()
{
	WashColour();
	m_uiPoints = EVIL_POINTS;
	if ((m_uiFlags & BFLAG_SIZELOCKED) == 0) m_iSize = (m_uiFlags & BFLAG_RAINBOW) ? PLOM_SIZE_RAINBOW : EVIL_SIZE;
	APlomNeighbours& rN = APlomNeighbours::Get();
	rN.SetHudColour(this, EVIL_PLOM_ARGB);
	rN.PlayHud(this, APlomNeighbours::HUDTIMELINE_EvilPlom);
}

void APlomEntity::GetInkedBy(APlomEntity*)
{
	if (ms_bInvincible || (m_uiFlags & (BFLAG_LAUNCHED | BFLAG_PHYSICSSUSPENDED | BFLAG_RAINBOW | BFLAG_RECOIL)) ||
	    m_eState == STATE_DEAD)
		return;
	// The rebuild waits for the next update.
	m_uiFlags |= BFLAG_REBUILDBODY;
	ReleaseFromWall();
	AbsorbPaint(COLOUR_INK);
	if (m_eState == STATE_DEAD)
	{
		m_uiFlags &= ~BFLAG_REBUILDBODY;
		return;
	}
	m_fInkedTime = CommonInkDrainTime() / 10.0f;
	SpendPaint(1, TTRUE);
	m_uiFlags |= BFLAG_RECOIL;
	m_fRecoilTime = INK_RECOIL_TIME;
	APlomNeighbours::Get().SetAnimState(this, ANIMSTATE_Inked);
}

// The rainbow.

void APlomEntity::StartRainbow()
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	const TINT iCurrent = CurrentColour();
	if (iCurrent == COLOUR_INK)
	{
		WashColour();
		AbsorbPaint(COLOUR_RAINBOW_START);
	}
	else if (iCurrent == COLOUR_WHITE)
		AbsorbPaint(COLOUR_RAINBOW_START);
	rN.PlayHeroSound(this, APlomNeighbours::HEROSOUND_Rainbow);
	m_uiFlags |= BFLAG_RAINBOW;
	m_fRainbowTime = PlomEntityMessagesCommon() != TNULL ? PlomEntityMessagesCommon()->m_fRainbowDuration : 0.0f;
	m_fRainbowColourTime = 0.0f;
	m_uiRainbowSavedPoints = m_uiPoints;
	m_uiPoints = POINTS_MAX;
	if ((m_uiFlags & BFLAG_SIZELOCKED) == 0) m_iSize = PLOM_SIZE_RAINBOW;
	if (ADecalManager* pDecals = ADecalManager::GetSingleton()) pDecals->SetRainbow(TTRUE);
	rN.SetAnimState(this, ANIMSTATE_Rainbow);
	if (GetZJumpState() == PLOM_ENTITY_MESSAGES_ZJUMP_Targeting) m_pZJumpComponent->RefreshLockHud();
	StartEffectInSlot(EFFECT_Rainbow, "Plom_Rainbow", GetBodyPosition(), 1.0f);
	m_vAnchorPosition = GetBodyPosition();
	if (m_pBody != TNULL) Varen::TPhysicsManager::ZeroVelocities(m_pBody);
}

void APlomEntity::UpdateRainbow(TFLOAT a_fDeltaTime)
{
	if ((m_uiFlags & BFLAG_RAINBOW) == 0) return;
	APlomNeighbours& rN = APlomNeighbours::Get();
	if (rN.GetAnimState(this) != ANIMSTATE_Rainbow && !rN.IsLevelPaused()) m_fRainbowTime -= a_fDeltaTime;
	const TINT iColour = CurrentColour();
	if (m_fRainbowTime <= 0.0f || iColour == COLOUR_INK)
	{
		EndRainbow();
		return;
	}
	m_fRainbowColourTime += a_fDeltaTime;
	const TFLOAT fPeriod = PlomEntityMessagesCommon() != TNULL ? PlomEntityMessagesCommon()->m_fRainbowColourPeriod : 0.0f;
	if (m_fRainbowColourTime > fPeriod)
	{
		m_fRainbowColourTime = 0.0f;
		SetComponentColour(this, static_cast<TINT>(APlomColourComponent::GetNextRainbowColour(iColour)));
	}
}

void APlomEntity::EndRainbow()
{
	if ((m_uiFlags & BFLAG_RAINBOW) == 0) return;
	APlomNeighbours::Get().PlayHeroSound(this, APlomNeighbours::HEROSOUND_RainbowStop);
	m_uiFlags &= ~BFLAG_RAINBOW;
	m_fRainbowTime = m_fRainbowColourTime = 0.0f;
	SetPaintPoints(m_uiRainbowSavedPoints);
	if (ADecalManager* pDecals = ADecalManager::GetSingleton()) pDecals->SetRainbow(TFALSE);
	GetEffectInstance(EFFECT_Rainbow)->Stop();
}

// Hero against hero.

TBOOL APlomEntity::CanAffect(APlomEntity* a_pTarget) const
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	const TINT iMpType = rN.GetMultiPlayerGameType();
	TASSERT(iMpType >= 0);
	const TINT b = CurrentColour();
	const TINT c = a_pTarget->CurrentColour();
	if (iMpType > GAMETYPE_Teams) return TTRUE;
	if (iMpType == GAMETYPE_Tag) return b == COLOUR_INK || (c != COLOUR_WHITE && c != COLOUR_INK);
	if (iMpType == GAMETYPE_Teams)
	{
		if (b == COLOUR_WHITE || MPColour(this) == MPColour(a_pTarget)) return TFALSE;
		return b == COLOUR_INK ? c != COLOUR_INK : c != COLOUR_WHITE;
	}
	if (b == COLOUR_INK) return c != COLOUR_INK;
	return b != COLOUR_WHITE && c != COLOUR_WHITE;
}

TBOOL APlomEntity::IsHitBy(APlomEntity* a_pOther) const
{
	if (IsSpraying()) return TFALSE;
	if (GetZJumpState() != PLOM_ENTITY_MESSAGES_ZJUMP_AttackFlight || !m_pZJumpComponent->IsLockedOnPlayer()) return TTRUE;
	if (a_pOther->m_iSize < m_iSize) return TFALSE;
	// y grows downwards: a greater y is lower.
	if (a_pOther->m_iSize == m_iSize && a_pOther->GetBodyPosition().y > GetBodyPosition().y) return TFALSE;
	return TTRUE;
}

void APlomEntity::TimeOut()
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	if (rN.GetMultiPlayerGameType() >= 0) rN.RecordTimeOut(rN.GetPlayerIndex(this));
	Die(TTRUE);
}

void APlomEntity::ShieldFrom(APlomEntity* a_pCaller)
{
	APlomNeighbours::Get().PlayHeroSound(this, APlomNeighbours::HEROSOUND_ShieldHit);
	a_pCaller->LaunchUp();
	EndEffectSlot(EFFECT_Spray, TTRUE);
	StartEffectInSlot(EFFECT_Spray, "Plom_MP_Shield_Hit", GetBodyPosition(), 0.5f * SizeRadius(m_iSize));
}

// Death and lives.

void APlomEntity::Die(TBOOL a_bFail)
{
	if (m_eState == STATE_DEAD || m_eState == STATE_FAIL || m_eState == STATE_LOSTLASTLIFE) return;
	APlomNeighbours& rN = APlomNeighbours::Get();
	const TBOOL bSinglePlayer = rN.GetMultiPlayerGameType() < 0;
	TINT iLivesLeft = 1;
	if (bSinglePlayer) iLivesLeft = rN.LoseLife(this);
	m_fDeathTime = PlomEntityMessagesCommon() != TNULL ? PlomEntityMessagesCommon()->m_fPlomKillRespawnTime : 0.0f;
	// The level record holds no endless-lives flag: the last life lost always ends play.
	if (bSinglePlayer && iLivesLeft <= 0)
	{
		SetState(STATE_LOSTLASTLIFE);
		m_fInvulnerableTime = std::max(m_fInvulnerableTime, LOSTLASTLIFE_INVULNERABLE);
	}
	else if (a_bFail)
		SetState(STATE_FAIL);
	else
	{
		SetState(STATE_DEAD);
		Burst();
	}
	rN.OnHeroDied(this);
	if (m_bPlomVisionOpen)
	{
		rN.ClosePlomVision(this);
		m_bPlomVisionOpen = TFALSE;
	}
}

void APlomEntity::Burst()
{
	static Varen::TRandom s_oRandom(0x504c4f4d);
	APlomNeighbours& rN = APlomNeighbours::Get();
	const TFLOAT fRadius = SizeRadius(0);
	const Varen::TVector4 vBody = GetBodyPosition();
	APaintParticleSystem* pParticles = APaintParticleSystem::GetInstance();
	for (TINT i = 0; pParticles != TNULL && i < BURST_DROPS; ++i)
	{
		const TFLOAT fAngle = s_oRandom.GetFloat(0.0f, 6.2831853f);
		const TFLOAT fX = std::cos(fAngle), fZ = std::sin(fAngle);
		const Varen::TVector4 vStart(vBody.x + fX * 0.75f * fRadius, vBody.y, vBody.z + fZ * 0.75f * fRadius, 1.0f);
		const TFLOAT fY = -(s_oRandom.GetFloat(0.0f, 2.5f) + 0.5f);
		const TFLOAT fSpeed = 15.0f * fRadius;
		pParticles->SpawnParticle(vStart, Varen::TVector4(fX * fSpeed, fY * fSpeed, fZ * fSpeed, 0.0f), BURST_INK_ARGB,
		                          fRadius, m_pSplatMaterial, GetTintedEffect(COLOUR_INK, TTRUE), m_pPaintQueryHelper,
		                          m_pPaintQueryHelperOther);
	}
	rN.StartEffect(this, "Plom_Death_Pop_Spray", vBody, 1.0f);
	rN.PlayHeroSound(this, APlomNeighbours::HEROSOUND_Death);
	SetVisible(TFALSE);
}

// A fifth grappler or a detach with none attached would overrun the compound body's parts: both
// are refused after the report.
TINT APlomEntity::AttachLeechbot()
{
	TASSERT_SITE(ENEMYGRAPPLER_MAX_GRAPPLERS > m_iLeechbotsAttached,
	             "AEnemyGrappler::ENEMYGRAPPLER_MAX_GRAPPLERS >= m_iLeechbotsAttached", "TASSERT");
	if (m_iLeechbotsAttached >= ENEMYGRAPPLER_MAX_GRAPPLERS) return m_iLeechbotsAttached;
	++m_iLeechbotsAttached;
	ReleaseFromWall();
	RebuildBody();
	m_iMaxLeechbotsAttached = std::max(m_iMaxLeechbotsAttached, m_iLeechbotsAttached);
	return m_iLeechbotsAttached;
}

void APlomEntity::DetachLeechbot()
{
	TASSERT(0 < m_iLeechbotsAttached);
	if (m_iLeechbotsAttached <= 0) return;
	--m_iLeechbotsAttached;
	RebuildBody();
	if (m_iLeechbotsAttached == 0) m_iMaxLeechbotsAttached = 0;
}

void APlomEntity::AddProgressHit()
{
	if (m_uiHitCount == 0) APlomNeighbours::Get().PlayHeroSound(this, APlomNeighbours::HEROSOUND_FirstHit);
	++m_uiHitCount;
}

// Movement helpers.

void APlomEntity::SetLinearVelocity(const Varen::TVector4& a_rvVelocity)
{
	if (m_pBody != TNULL) Varen::TPhysicsManager::SetLinearVelocity(m_pBody, a_rvVelocity);
}

void APlomEntity::Lift(const Varen::TVector4& a_rvVelocity)
{
	Varen::TVector4 vAt = GetBodyPosition();
	vAt.y -= LIFT_HEIGHT;
	SetBodyPosition(vAt);
	SetLinearVelocity(a_rvVelocity);
}

void APlomEntity::LaunchUp()
{
	Lift(Varen::TVector4(0, -LAUNCHUP_SPEED, 0, 0));
}

void APlomEntity::StopSpikeEffects()
{
	if (m_pSoundComponent != TNULL) m_pSoundComponent->StopSpikeSounds();
	EndEffectSlot(EFFECT_SpikeClear, TFALSE);
	EndEffectSlot(EFFECT_SpikeColoured, TFALSE);
}

void APlomEntity::ReleaseFromWall()
{
	if (m_eState != STATE_STUCKWALL) return;
	m_fStateTime = 0.0f;
	m_fDripTime = 0.0f;
	const Varen::TVector4& vNormal = m_oMotion.m_vWallNormal;
	Varen::TVector4 vAt = GetBodyPosition();
	vAt.x += vNormal.x * 0.5f;
	vAt.y += vNormal.y * 0.5f;
	vAt.z += vNormal.z * 0.5f;
	SetBodyPosition(vAt);
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	if (m_pBody != TNULL && pPhysics != TNULL)
	{
		Varen::TVector4 vVelocity;
		pPhysics->GetLinearVelocity(m_pBody, vVelocity);
		SetLinearVelocity(Varen::TVector4(vVelocity.x + vNormal.x * 10.0f, vVelocity.y + vNormal.y * 10.0f,
		                                  vVelocity.z + vNormal.z * 10.0f, 0.0f));
	}
	SetState(STATE_BALLISTIC);
	if (m_pZJumpComponent != TNULL) m_pZJumpComponent->CancelChain();
}

// Effect slots.

void APlomEntity::EndEffectSlot(TINT a_iSlot, TBOOL a_bKill)
{
	Varen::TParticleEffectHandle* phSlot = EffectSlot(a_iSlot);
	if (phSlot == TNULL) return;
	const Varen::TParticleEffectHandle hInstance = *phSlot;
	*phSlot = TNULL;
	if (a_bKill)
		hInstance->Kill();
	else
		hInstance->Stop();
}

void APlomEntity::SetEffectSlotEmission(TINT a_iSlot, TBOOL a_bOn)
{
	// Held, the instance's loops run out but it stays; released, its ended systems play again.
	if (Varen::TParticleEffectHandle* phSlot = EffectSlot(a_iSlot)) (*phSlot)->SetHeld(!a_bOn);
}

void APlomEntity::StartEffectInSlot(TINT a_iSlot, const TCHAR* a_szName, const Varen::TVector4& a_rvAt,
                                    TFLOAT a_fScale)
{
	Varen::TParticleEffectHandle* phSlot = EffectSlot(a_iSlot);
	if (phSlot != TNULL && *phSlot == TNULL) *phSlot = APlomNeighbours::Get().StartEffect(this, a_szName, a_rvAt, a_fScale);
}

// Messages.

void APlomEntity::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	if (a_pPacket == TNULL) return;
	APlomNeighbours& rN = APlomNeighbours::Get();
	const auto* pAttack = static_cast<const AAttackMessage*>(a_pPacket->GetParamPointer());
	switch (a_pPacket->GetMessage())
	{
	case MESSAGE_LauncherHold:
		if (a_pCaller != TNULL && rN.IsWindCannon(a_pCaller)) m_pLauncher = a_pCaller;
		break;
	case MESSAGE_LauncherLeave:
		if (a_pCaller != TNULL && a_pCaller == m_pLauncher)
		{
			rN.OnLauncherHeroMoving(m_pLauncher);
			m_pLauncher = TNULL;
		}
		break;
	case MESSAGE_Touched:
		OnTouchedByHero(a_pCaller);
		break;
	case MESSAGE_Greet:
		if (m_fGreetTime <= 0.0f && a_pCaller != TNULL && rN.IsCivTransformed(a_pCaller))
			m_fIdleLookReload = m_fIdleLookTime = 0.0f;
		break;
	case MESSAGE_HeroAttack:
		OnHeroAttack(a_pCaller, pAttack);
		break;
	case MESSAGE_SlamFailed:
		OnSlamFailed(pAttack);
		break;
	case MESSAGE_EnemyAttack:
	case MESSAGE_Attack:
	case MESSAGE_Rammed:
		OnInkAttack(a_pPacket->GetMessage(), a_pCaller, pAttack);
		break;
	case MESSAGE_InstantDeath:
		if (m_eState != STATE_DEAD)
		{
			Die(TFALSE);
			SetPaintPoints(INSTANT_DEATH_POINTS);
			if (m_pBody != TNULL) Varen::TPhysicsManager::ZeroVelocities(m_pBody);
		}
		break;
	case MESSAGE_WindPush:
		OnWindPush(static_cast<const WindPush*>(a_pPacket->GetParamPointer()));
		break;
	default:
		break;
	}
}

void APlomEntity::OnTouchedByHero(ABaseEntity* a_pCaller)
{
	if ((m_uiFlags & BFLAG_RECOIL) || CurrentColour() == COLOUR_INK) return;
	TASSERT(a_pCaller != this);
	if (a_pCaller == this || a_pCaller == TNULL) return;
	if (APlomNeighbours::Get().GetMultiPlayerGameType() < 0 || !a_pCaller->IsExactly(&TGetClass(APlomEntity))) return;
	APlomEntity* pOther = static_cast<APlomEntity*>(a_pCaller);
	if (pOther->CurrentColour() == COLOUR_INK && !IsEvilPlom()) GetInkedBy(pOther);
}

void APlomEntity::OnHeroAttack(ABaseEntity* a_pCaller, const AAttackMessage* a_pAttack)
{
	if (m_eState == STATE_CANNON) return;
	ReleaseFromWall();
	if (m_uiFlags & BFLAG_RECOIL) return;
	const TBOOL bHero = a_pCaller != TNULL && a_pCaller->IsExactly(&TGetClass(APlomEntity));
	TASSERT_SITE(bHero, "a_pCaller->IsExactly( &TGetClass( APlomEntity ) )", "TASSERT");
	// Anything but another hero with its attack record is no hero's hit.
	if (!bHero || a_pCaller == this || a_pAttack == TNULL) return;
	APlomEntity* pOther = static_cast<APlomEntity*>(a_pCaller);
	APlomNeighbours& rN = APlomNeighbours::Get();
	const TINT iMpType = rN.GetMultiPlayerGameType();
	if (iMpType >= 0 && iMpType <= GAMETYPE_Teams && pOther->CanAffect(this))
	{
		const TINT iOther = rN.GetPlayerIndex(pOther);
		const TINT iThis = rN.GetPlayerIndex(this);
		const TBOOL bOtherInk = pOther->CurrentColour() == COLOUR_INK;
		if (iMpType == GAMETYPE_Tag)
		{
			if (bOtherInk)
				GetInkedBy(pOther);
			else if (IsSpraying())
				ShieldFrom(pOther);
			else
			{
				rN.RecordHit(iOther, iThis);
				rN.RecordTag(iOther, iThis);
				pOther->SetPaintPoints(std::min(m_uiPoints, POINTS_MAX));
				const APlomColourComponent* pOtherColour = pOther->GetColourComponent();
				const TINT iStart = pOtherColour != TNULL ? static_cast<TINT>(pOtherColour->GetStartColour()) : 0;
				pOther->AbsorbPaint(iStart);
				SetComponentColour(pOther, iStart);
				SpendPaint(HIT_COST, TFALSE);
				WashColour();
				Die(TFALSE);
				SetPaintPoints(EVIL_POINTS);
			}
		}
		else if (bOtherInk)
		{
			if (CurrentColour() != COLOUR_INK) GetInkedBy(pOther);
		}
		else if (IsHitBy(pOther))
		{
			m_uiFlags |= BFLAG_RECOIL;
			m_fRecoilTime = 1.0f;
			SpendPaint(HIT_COST, TFALSE);
			rN.RecordHit(iOther, iThis);
			WashColour();
		}
		else
		{
			if (IsSpraying()) ShieldFrom(pOther);
			pOther->WashColour();
		}
	}
	Lift(KnockBack(a_pAttack->m_vDirection));
}

void APlomEntity::OnSlamFailed(const AAttackMessage* a_pAttack)
{
	if (m_eState == STATE_DEAD) return;
	if (m_pZJumpComponent != TNULL) m_pZJumpComponent->Abort();
	if (a_pAttack == TNULL) return;
	TASSERT_SITE(a_pAttack->m_eType == AAttackMessage::ATTACK_SlamFailedRecoil,
	             "pAttackMessage->m_eType == AAttackMessage::ATTACK_SlamFailedRecoil", "TASSERT");
	const TFLOAT fSpeed = CommonJumpSpeed();
	const Varen::TVector4& vDir = a_pAttack->m_vDirection;
	SetLinearVelocity(Varen::TVector4(vDir.x * fSpeed, vDir.y * fSpeed, vDir.z * fSpeed, 0.0f));
	m_uiFlags &= ~(BFLAG_SLAMSPEED | BFLAG_ANCHORED);
	m_uiFlags |= BFLAG_SLAMRECOIL;
	SetState(STATE_BALLISTIC);
}

void APlomEntity::OnInkAttack(TINT a_iMessage, ABaseEntity* a_pCaller, const AAttackMessage* a_pAttack)
{
	if (ms_bInvincible ||
	    (m_uiFlags & (BFLAG_LAUNCHED | BFLAG_PHYSICSSUSPENDED | BFLAG_RAINBOW | BFLAG_RECOIL)) || IsEvilPlom())
		return;
	ReleaseFromWall();
	AbsorbPaint(COLOUR_INK);
	m_fInkedTime = CommonInkDrainTime() / 10.0f;
	SpendPaint(1, TTRUE);
	const TBOOL bVisible = a_pCaller != TNULL && a_pCaller->IsA(&TGetClass(AVisibleEntity));
	TASSERT_SITE(bVisible, "a_pCaller->IsA( &TGetClass( AVisibleEntity ) )", "TASSERT");
	if (bVisible && a_pAttack != TNULL)
	{
		Varen::TParticleEffect* pEffect = static_cast<AVisibleEntity*>(a_pCaller)->GetAttackEffect();
		if (pEffect != TNULL) APlomNeighbours::Get().StartAttackEffect(pEffect, a_pAttack->m_vPosition);
	}
	if (m_eState == STATE_DEAD) return;
	// A ram may come without its record: the hero is inked but not thrown.
	if (a_pAttack != TNULL)
	{
		Varen::TVector4 v = a_pAttack->m_vDirection;
		if (a_iMessage == MESSAGE_Rammed)
			v = Varen::TVector4(v.x * KNOCKBACK_SPEED, v.y * KNOCKBACK_SPEED - CommonJumpSpeed(),
			                    v.z * KNOCKBACK_SPEED, 0.0f);
		else
			v = KnockBack(v);
		Lift(v);
	}
	m_uiFlags |= BFLAG_RECOIL;
	m_fRecoilTime = INK_RECOIL_TIME;
	APlomNeighbours::Get().SetAnimState(this, ANIMSTATE_Inked);
}

void APlomEntity::OnWindPush(const WindPush* a_pPush)
{
	if (a_pPush == TNULL) return;
	if (a_pPush->m_iKind == WINDPUSH_Teleport)
	{
		if (a_pPush->m_bTeleport)
		{
			SetBodyPosition(a_pPush->m_vPosition);
			SetState(STATE_BALLISTIC);
			APlomNeighbours::Get().StartCameraShake(this, CAMSHAKE_WindPush, GetBodyPosition(), 1.0f, TTRUE);
		}
		m_fRecoilTime = 0.1f;
		m_uiFlags &= ~(BFLAG_SLAMSPEED | BFLAG_ANCHORED);
		m_uiFlags |= BFLAG_RECOIL;
		SetLinearVelocity(a_pPush->m_vVelocity);
	}
	else
	{
		Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
		if (m_pBody != TNULL && pPhysics != TNULL) pPhysics->ApplyForce(m_pBody, a_pPush->m_vVelocity);
	}
	m_uiFlags |= BFLAG_NOAIRCONTROL;
}
