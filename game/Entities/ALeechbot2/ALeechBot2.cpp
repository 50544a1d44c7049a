/*
 * Implements a leech bot with two forms: an empty, uncoloured one that latches on to a hero and
 * drains its paint, and a full, coloured one that bursts at a hero's touch and hands its colour
 * over. The type, set by SetType, names the form that ResetByType restores, while fill and colour
 * change during play. Draining raises the fill until the hero's last point goes, and
 * OnPlayerDrained then makes the bot full. Burst removes an empty type for good; other types are
 * hidden until a countdown in OnUpdate brings them back through the Reappear state. Motor,
 * pathfinding and schedule are off while hidden, and a stationary bot keeps them off afterwards
 * too.
 */
#include "game/Entities/ALeechbot2/ALeechBot2.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AAISchedule.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityActLog.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEnemyWrapper/AEnemyWrapper.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AEntityPhysicsData.h"
#include "game/Entities/AEntityPhysicsMover.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APathfindingComponent.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/Enemies/AEnemyBehaviour.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/Fx/Shadows/AShadow.h"
#include "game/ParticleSystem/AParticleEffectHelper.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/AModelInstance2.h"
#include "game/Shaders/ASkinShader/ASkinShader.h"

using Varen::TMatrix44;
using Varen::TVector4;

TDEFINE_CLASS(ALeechBot2, AEnemyGrappler);

// Clones owned by this class: LoadEffects makes them and ReleaseEffects deletes them. Slot n - 1
// holds the burst for colour n.
Varen::TParticleEffect* ALeechBot2::sm_apColouredEffects[NUM_COLOURED_EFFECTS] = {};
Varen::TParticleEffect* ALeechBot2::sm_pExplosionEffect = TNULL;
// Shared by all leech bots, since the tank material is set up once for the class and not per
// instance.
TBOOL ALeechBot2::sm_bMaterialPrepared = TFALSE;

namespace {

constexpr TFLOAT LEECH_BOT2_SHADOW_SIZE = 5.0f;
constexpr TFLOAT SHADOW_OPACITY = 0.75f;
// The pathfinding flag of an empty leech bot.
constexpr TUINT32 PATHFLAG_Empty = 2;
// The multiplayer game type in which one hero holds the colour, and the one of own colours.
constexpr TINT GAMETYPE_ColourHolder = 1;
constexpr TINT GAMETYPE_OwnColours = 3;
// Mesh settings of the tint: 0 the casing, 1 the body, 2 the glass.
constexpr TINT MESH_Casing = 0;
constexpr TINT LEECH_BOT2_MESH_Body = 1;
constexpr TINT MESH_Glass = 2;
constexpr TUINT32 GLASS_COLOUR = 0x59000000;
constexpr TINT LEECH_BOT2_COLOUR_Ink = AEnemyNeighbours::COLOUR_Ink;
// Colours 1 to 7 are the non-zero mixes of the primary bits 1, 2 and 4.
constexpr TINT NUM_BASIC_COLOURS = 7;
constexpr TINT32 ATTACK_Touch = 0;
// The tank's sphere map: combiner mode and blend modes of the skin materials.
constexpr TINT32 LEECH_BOT2_TEV_SphereAdd = 12;
constexpr TINT BLEND_Tank = 24;
constexpr TINT BLEND_Shell = 0;
constexpr TINT SKIN_Tank = 2;
// A hero with full paint takes nothing from a touch.
constexpr TUINT32 HEROFLAG_FullPaint = 0x200000;

TBOOL IsPlayer(const ABaseEntity* a_pEntity)
{
	return a_pEntity != TNULL && a_pEntity->IsFlagged(ABaseEntity::FLAG_Player);
}

// A random colour 1 to 7.
TUINT32 RandomBasicColour()
{
	// A draw of 0.5 gives 3.5, cut to 3, and so colour 4. The clamp keeps a draw of exactly 1.0
	// from yielding 7 and thus colour 8.
	TINT iDraw = TINT(AEnemyNeighbours::Get().GetRandomFloat() * NUM_BASIC_COLOURS);
	Varen::TMath::Clamp(iDraw, 0, NUM_BASIC_COLOURS - 1);
	return TUINT32(iDraw + 1);
}

} // namespace

TBOOL ALeechBot2::CheckEntityData() const
{
	static constexpr AEnemyRecordView::FloatRange s_aRanges[] = {AEnemyRecordView::Finite(DATA_DrainInterval),
	                                                             AEnemyRecordView::Finite(DATA_ReappearDelay)};
	// The floats are asked only to be finite here; a drain interval of 0 or less is dealt with in
	// UpdateDrain.
	return AEnemyGrappler::CheckEntityData() && GetData().CheckFloats(s_aRanges);
}

// The type stays invalid until SetType has run, and ResetByType asserts on that, so the type must
// be set before the first Activate or OnReset.
ALeechBot2::ALeechBot2()
    : m_uiType(LeechBot_Invalid), m_uiFlags(0), m_uiColour(0), m_fFill(0.0f), m_fTouchCooldown(0.0f), m_fReappearCountdown(-1.0f)
{
	if (m_pShadow != TNULL) {
		m_pShadow->SetSize(LEECH_BOT2_SHADOW_SIZE, LEECH_BOT2_SHADOW_SIZE);
		m_pShadow->SetAlpha(SHADOW_OPACITY);
	}
	// Any new leech bot clears this class-wide flag, so the next PrepareMaterials sets up the tank
	// material again.
	sm_bMaterialPrepared = TFALSE;
}

// ---- Creation and the two forms ---------------------------------------------------------------------

void ALeechBot2::OnCreate()
{
	AEnemyGrappler::OnCreate();
	// Starting in the full shape sets the shape flag, so the first BecomeEmpty of an empty type
	// goes through its whole change of form, hit points included.
	RebuildShape(TTRUE);
}

// Swaps the physics body for the capsule of the full or the empty form. The old body is destroyed
// and a new one built, and it returns to the simulation only if the old one was in it.
void ALeechBot2::RebuildShape(TBOOL a_bFull)
{
	// Has to be read before the old physics data is destroyed below.
	const TBOOL bInWorld = GetPhysicsData() != TNULL && GetPhysicsData()->m_pBody != TNULL &&
	                       GetPhysicsData()->m_pBody->IsInSimulation();
	if (GetPhysicsData() != TNULL) {
		RemoveFromSimulation();
		DestroyPhysicsData();
	}
	if (a_bFull) m_uiFlags |= LEECHFLAG_FullShape;
	else m_uiFlags &= ~LEECHFLAG_FullShape;
	// The record starts with the physics description; without the whole of it (the view has
	// reported a short record) the leech bot has no body.
	const void* pRecord = GetData().GetRecord();
	// The shape flag is already switched at this point, so the form is tracked even when no body
	// can be built.
	if (pRecord == TNULL || GetData().GetSize() < sizeof(AEntityPhysicsData::Description)) return;
	const TFLOAT fHeight = a_bFull ? FULL_HEIGHT : EMPTY_HEIGHT;
	const TFLOAT fRadius = a_bFull ? FULL_RADIUS : EMPTY_RADIUS;
	AEntityPhysicsData::Shape oCapsule;
	oCapsule.m_eType = Varen::TShapeBaseClass::SHAPE_CAPSULE;
	oCapsule.m_oMatrix = TMatrix44::IDENTITY;
	oCapsule.m_oMatrix.RotateX(Varen::TMath::HALF_PI);
	// Puts one end of the capsule at the entity's own position. With a height of 2 and a radius of
	// 0.5 the centre would lie at y = -1.5 and the capsule would span y = -3 to 0.
	oCapsule.m_oMatrix.SetTranslation(TVector4(0.0f, -(fHeight * 0.5f + fRadius), 0.0f, 1.0f));
	oCapsule.m_vParams = TVector4(fHeight, fRadius, 0.0f, 0.0f);
	CreatePhysicsData(*static_cast<const AEntityPhysicsData::Description*>(pRecord), &oCapsule, 1, TFALSE);
	// The mover is built on this very physics data, so each rebuild needs a new one.
	if (GetPhysicsData() != TNULL) SetPhysicsMover(new AEntityPhysicsMover(this, GetPhysicsData()));
	if (bInWorld) AddToSimulation();
}

// Changes body, probe flag, dead flag and hit points, and does nothing if the shape is full
// already. Fill, colour and motor speed are left to the callers.
void ALeechBot2::BecomeFull()
{
	if ((m_uiFlags & LEECHFLAG_FullShape) != 0) return;
	RebuildShape(TTRUE);
	if (m_pPathfinding != TNULL) m_pPathfinding->SetProbeFlag(PATHFLAG_Empty, TFALSE);
	m_Flags &= ~FLAG_Dead;
	m_iHitPoints = 0;
}

// Clears fill, overlay, colour and tint at each call and sets the run speed, but changes the body
// only when coming from the full shape.
void ALeechBot2::BecomeEmpty()
{
	m_fFill = 0.0f;
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	rNeighbours.SetOverlayWeight(this, 0.0f);
	if (AGndMotorComponent* pMotor = GetMotorComponent()) pMotor->SetMaxSpeed(GetRunSpeed());
	m_uiColour = 0;
	SetZJumpPriority(PRIORITY_Empty);
	// A leech bot that lets go of a hero halfway still has the empty shape and skips this block,
	// so it keeps the hit points that earlier slams have left it.
	if ((m_uiFlags & LEECHFLAG_FullShape) != 0) {
		RebuildShape(TFALSE);
		if (m_pPathfinding != TNULL) m_pPathfinding->SetProbeFlag(PATHFLAG_Empty, TTRUE);
		m_Flags &= ~FLAG_Dead;
		m_iHitPoints = TINT16(GetMaxHitPoints());
	}
	Untint();
}

// Restores the form and colour that belong to the type, whatever the leech bot has drained or
// given since. Used on activation, on reset and at the end of reappearing.
void ALeechBot2::ResetByType()
{
	TASSERT(LeechBot_Invalid != GetLeechbotType());
	m_fTouchCooldown = 0.0f;
	if (m_uiType == LeechBot_Empty) {
		BecomeEmpty();
		return;
	}
	m_fFill = 1.0f;
	AEnemyNeighbours::Get().SetOverlayWeight(this, 1.0f);
	if (AGndMotorComponent* pMotor = GetMotorComponent()) pMotor->SetMaxSpeed(GetWalkSpeed());
	BecomeFull();
	TUINT32 uiColour;
	// The three primary types map to the bits 1, 2 and 4 and the two changing types start with a
	// random colour. A fixed type's number is its colour: type 15 gives colour 15.
	switch (m_uiType) {
	case LeechBot_Red: uiColour = 1; break;
	case LeechBot_Green: uiColour = 2; break;
	case LeechBot_Blue: uiColour = 4; break;
	case LeechBot_Multi:
	case LeechBot_Single: uiColour = RandomBasicColour(); break;
	default: uiColour = m_uiType; break;
	}
	SetColour(uiColour);
}

void ALeechBot2::SetZJumpPriority(TUINT8 a_uiPriority)
{
	// The priority sits in the upper byte and the lower byte of group flags is kept: 0x0120 with
	// priority 7 becomes 0x0720.
	m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0x00FF) | (TUINT16(a_uiPriority) << 8));
}

// Takes a fixed colour as it is for any type, and any other colour whole for the multi and single
// types. The remaining types take just one primary out of it, chosen at random.
void ALeechBot2::SetColour(TUINT32 a_uiColour)
{
	if (a_uiColour >= LeechBot_FirstFixed && a_uiColour <= LeechBot_LastFixed) {
		m_uiColour = a_uiColour;
		SetZJumpPriority(PRIORITY_Fixed);
	} else if (m_uiType == LeechBot_Multi || m_uiType == LeechBot_Single) {
		m_uiColour = a_uiColour;
		SetZJumpPriority(PRIORITY_Multi);
	} else {
		static const TUINT32 s_auiPrimaries[3] = {1, 2, 4};
		static const TUINT8 s_auiPriorities[3] = {7, 8, 6};
		TINT iColourComponents = 0;
		for (TUINT32 uiPrimary : s_auiPrimaries)
			if ((a_uiColour & uiPrimary) != 0) iColourComponents++;
		TASSERT(iColourComponents > 0);
		// A colour without a primary leaves the leech bot as it is.
		if (iColourComponents == 0) return;
		// Picks the k-th primary present in the colour. Colour 5 holds the primaries 1 and 4; a
		// draw of 0.7 gives k = 1, so the loop passes over 1, skips the absent 2 and settles on 4
		// with priority 6.
		TINT k = TINT(AEnemyNeighbours::Get().GetRandomFloat() * TFLOAT(iColourComponents));
		Varen::TMath::Clamp(k, 0, iColourComponents - 1);
		for (TINT i = 0; i < 3; i++) {
			if ((a_uiColour & s_auiPrimaries[i]) == 0) continue;
			if (k-- > 0) continue;
			m_uiColour = s_auiPrimaries[i];
			SetZJumpPriority(s_auiPriorities[i]);
			break;
		}
	}
	Tint();
}

// Shows the colour through per-mesh settings: the casing stays uncoloured, the glass gets one
// constant colour, and the body and light take theirs from the colour maps. Without a model
// instance nothing happens, but m_uiColour still holds.
void ALeechBot2::Tint()
{
	AModelInstance2* pInstance = m_pModelComponent != TNULL ? m_pModelComponent->GetModelInstance() : TNULL;
	if (pInstance == TNULL) return;
	pInstance->SetFlag(AModelInstance2::FLAG_UseMeshSettings, TTRUE);
	pInstance->SetMeshFlag(MESH_Casing, AModelInstance2::MESHFLAG_Coloured, TFALSE);
	pInstance->SetMeshFlag(MESH_Glass, AModelInstance2::MESHFLAG_Coloured, TTRUE);
	pInstance->SetMeshColour(MESH_Glass, GLASS_COLOUR);
	pInstance->SetUseLightColour(TTRUE);
	// The maps hold one entry per colour below 16.
	if (m_uiColour >= TUINT32(APlomProperties::COLOURS_PER_MAP)) return;
	// Either map may be absent, in which case that part keeps the colour it had.
	if (const TUINT32* puiLight = APlomProperties::GetColourMap(APlomProperties::MAP_EnemyLight))
		pInstance->SetLightColour(puiLight[m_uiColour]);
	pInstance->SetMeshFlag(LEECH_BOT2_MESH_Body, AModelInstance2::MESHFLAG_Coloured, TTRUE);
	if (const TUINT32* puiBody = APlomProperties::GetColourMap(APlomProperties::MAP_EnemyBody))
		pInstance->SetMeshColour(LEECH_BOT2_MESH_Body, puiBody[m_uiColour]);
}

// Turns the per-mesh settings off and clears the glass and body colours that Tint has set.
void ALeechBot2::Untint()
{
	AModelInstance2* pInstance = m_pModelComponent != TNULL ? m_pModelComponent->GetModelInstance() : TNULL;
	if (pInstance == TNULL) return;
	pInstance->SetFlag(AModelInstance2::FLAG_UseMeshSettings, TFALSE);
	pInstance->SetMeshFlag(MESH_Glass, AModelInstance2::MESHFLAG_Coloured, TFALSE);
	pInstance->SetMeshColour(MESH_Glass, GLASS_COLOUR & 0x00FFFFFF);
	pInstance->SetMeshFlag(LEECH_BOT2_MESH_Body, AModelInstance2::MESHFLAG_Coloured, TFALSE);
	pInstance->SetMeshColour(LEECH_BOT2_MESH_Body, 0);
}

// ---- Types and switching on -------------------------------------------------------------------------

void ALeechBot2::SetType(TINT a_iValue)
{
	TINT iType = a_iValue & TYPE_MASK;
	if (iType < LeechBot_Empty || iType > LeechBot_LastFixed) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_WARNING, "Leech bot type %d is not 2 to 15; taken as 2\n", iType);
		iType = LeechBot_Empty;
	}
	m_uiType = TUINT8(iType);
	if ((a_iValue & TYPEBIT_Stationary) != 0) m_uiFlags |= LEECHFLAG_Stationary;
	else m_uiFlags &= ~LEECHFLAG_Stationary;
}

void ALeechBot2::Activate(TBOOL a_bOn, TBOOL a_bArgument)
{
	if (a_bOn) {
		// A countdown still running would make OnUpdate return early, so it is cancelled before
		// the leech bot is switched on.
		m_fReappearCountdown = -1.0f;
		ResetByType();
	}
	AEnemyGrappler::Activate(a_bOn, a_bArgument);
}

void ALeechBot2::OnReset(ABaseEntity* a_pCaller)
{
	SetPosition(m_vSpawnPosition);
	m_fReappearCountdown = -1.0f;
	// A reset can come while the leech bot is latched, so its looping latch sound is ended here.
	AEnemyNeighbours::Get().RemoveEntitySound(this, SOUNDGROUP_LeechBot, SOUND_LatchLoop);
	ResetByType();
	AEnemyGrappler::OnReset(a_pCaller);
}

void ALeechBot2::OnLODChanged(TUINT32 a_uiNewLOD)
{
	// A leech bot without a pool owner dies when it drops to the low level of detail while active.
	// One with an owner is left to the base class.
	if (m_pPoolOwner == TNULL && a_uiNewLOD == FLAG_LowLOD && IsActive()) {
		AEntityIOPacket oPacket(MESSAGE_Lost, 0);
		Die(&oPacket, TNULL);
		return;
	}
	AEnemyGrappler::OnLODChanged(a_uiNewLOD);
}

void ALeechBot2::SetAIComponentsEnabled(TBOOL a_bEnabled)
{
	// A stationary leech bot keeps its motor and pathfinding off whatever its grapple mode does.
	AEnemyGrappler::SetAIComponentsEnabled(a_bEnabled && !IsStationary());
}

void ALeechBot2::EnableAIComponents()
{
	AEnemyGrappler::EnableAIComponents();
	// The base call above switches the components on, so a stationary leech bot has to switch them
	// off after it, not before.
	if (!IsStationary()) return;
	if (AGndMotorComponent* pMotor = GetMotorComponent()) pMotor->SetEnabled(TFALSE);
	if (m_pPathfinding != TNULL) m_pPathfinding->SetEnabled(TFALSE);
	if (m_pSchedule != TNULL) m_pSchedule->SetEnabled(TFALSE);
}

TFLOAT ALeechBot2::GetMinDist()
{
	return IsStationary() ? 0.0f : AEnemyGrappler::GetMinDist();
}

TFLOAT ALeechBot2::GetMaxDist()
{
	return IsStationary() ? 0.0f : AEnemyGrappler::GetMaxDist();
}

// The Burst state counts as dead although the leech bot will come back; OnMessage relies on this
// to ignore messages while it is hidden.
TBOOL ALeechBot2::IsDead() const
{
	return GetState() == LEECHBOTSTATE_Burst || IsFlagged(FLAG_Dead);
}

TBOOL ALeechBot2::IsTargetable()
{
	return m_uiGrappleMode == GRAPPLEMODE_None && GetState() != LEECHBOTSTATE_Burst;
}

TBOOL ALeechBot2::IgnoresTarget(ABaseEntity* a_pHero)
{
	// A leech bot that holds a colour looks for no hero at all, and an empty one passes over a
	// hero in ink, from which UpdateDrain would detach anyway.
	if (m_uiColour != 0 || (AEnemyNeighbours::Get().GetHeroColour(a_pHero) & LEECH_BOT2_COLOUR_Ink) != 0) return TTRUE;
	return AEnemyGrappler::IgnoresTarget(a_pHero);
}

TFLOAT ALeechBot2::GetFidgetChance()
{
	return m_fFill < 1.0f ? AEnemyGrappler::GetFidgetChance() : 0.0f;
}

TINT ALeechBot2::GetKillScore()
{
	// A leech bot of the empty type stops being worth points once it has drained a hero and its
	// fill has reached 1.
	return m_uiType == LeechBot_Empty && m_fFill < 1.0f ? AEnemyNeighbours::Get().GetScoringInt(SCORING_LeechBotKill) : 0;
}

// ---- The frame: drain and reappearing ------------------------------------------------------------

void ALeechBot2::OnUpdate(TFLOAT a_fDeltaTime)
{
	// While the countdown holds the frame nothing else runs, the base update included. This is
	// also so on the frame that ends it, so the Reappear state is first updated a frame later.
	if (UpdateReappearCountdown(a_fDeltaTime)) return;
	AEnemyGrappler::OnUpdate(a_fDeltaTime);
	if (m_fTouchCooldown > 0.0f) m_fTouchCooldown -= a_fDeltaTime;
	// Tested after the base update, which may have changed the grapple mode or the hero.
	if (m_uiGrappleMode == GRAPPLEMODE_Latched && m_pPlayer != TNULL) UpdateDrain(a_fDeltaTime);
}

// Raises the fill over the time the hero's paint should last and takes one paint point per point
// time. When the last point goes, the leech bots and other grapplers on this hero are told.
void ALeechBot2::UpdateDrain(TFLOAT a_fDeltaTime)
{
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	ABaseEntity* pHero = m_pPlayer;
	const TINT iHeroColour = rNeighbours.GetHeroColour(pHero);
	// Tests for a shared bit, not for equality: a leech bot that drew primary 4 from a hero of
	// colour 5 keeps it, where an equality test would draw again each frame.
	if ((TUINT32(iHeroColour) & m_uiColour) == 0) {
		// A hero that has lost its colour or turned to ink has nothing to drain.
		if (iHeroColour == 0 || iHeroColour == LEECH_BOT2_COLOUR_Ink) {
			Detach();
			return;
		}
		SetColour(TUINT32(iHeroColour));
	}
	TFLOAT fInterval = GetData().GetFloat(DATA_DrainInterval, 0.0f);
	if (fInterval <= 0.0f) {
		// Nothing would ever be drained over a time of 0.
		static TBOOL s_bReported = TFALSE;
		if (!s_bReported) Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_WARNING, "Leech bot drain interval %g is not above 0; taken as 10\n", fInterval);
		s_bReported = TTRUE;
		fInterval = 10.0f;
	}
	// The interval is the time for ten points, so 10 s means one point a second.
	const TFLOAT fPointTime = fInterval / 10.0f;
	const TUINT32 uiPoints = rNeighbours.GetHeroPoints(pHero);
	// This entry belongs to the hero and lists its grapplers, so the carried time is shared by
	// them and is not this leech bot's own.
	PlayerBones& rBones = sm_PlayerBones[m_iPlayerIndex];
	// An estimate of the draining time left. With a point time of 1, a carried time of 0.5, a
	// frame of 0.1 and 4 points it is 1 - 0.5 + 0.1 + 4 = 4.6, so the fill covers 0.1 / 4.6, about
	// 2 %, of what it lacks. A result of 0 or less fills it at once and avoids the division.
	const TFLOAT fDenominator = fPointTime - rBones.m_fCarriedTime + a_fDeltaTime + TFLOAT(uiPoints) * fPointTime;
	m_fFill = fDenominator > 0.0f ? m_fFill + (1.0f - m_fFill) * a_fDeltaTime / fDenominator : 1.0f;
	if (m_fFill > 1.0f) m_fFill = 1.0f;
	rNeighbours.SetOverlayWeight(this, m_fFill);
	if (rBones.m_fCarriedTime <= fPointTime) return;
	// Subtracting keeps the overshoot for the next point: 1.25 carried at a point time of 1 leaves
	// 0.25. One call spends at most one point.
	rBones.m_fCarriedTime -= fPointTime;
	// The points were read before spending, so 1 means that the spending below empties the hero.
	// OnPlayerDrained can run on this very leech bot inside the loop, which is why the hero is
	// used through the local pointer from here on.
	if (uiPoints == 1) {
		rNeighbours.MixHeroColour(pHero, LEECH_BOT2_COLOUR_Ink);
		for (TINT i = ENEMYGRAPPLER_MAX_GRAPPLERS - 1; i >= 0; i--)
			if (AEnemyGrappler* pGrappler = rBones.m_apGrapplers[i]) pGrappler->OnPlayerDrained();
	}
	if (uiPoints != 0) rNeighbours.SpendHeroPaint(pHero, 1, TTRUE);
}

// Ends a completed drain: the leech bot leaves the grapple as a full one, in the colour that
// UpdateDrain gave it.
void ALeechBot2::OnPlayerDrained()
{
	BecomeFull();
	SetGrappleMode(GRAPPLEMODE_None);
	m_fFill = 1.0f;
	// Until this has run out HandleTouch will not give the colour away, so the hero just drained
	// cannot burst the leech bot at once.
	m_fTouchCooldown = DROP_COOLDOWN;
	AEnemyNeighbours::Get().SetOverlayWeight(this, 1.0f);
	if (AGndMotorComponent* pMotor = GetMotorComponent()) pMotor->SetMaxSpeed(GetWalkSpeed());
}

void ALeechBot2::Detach()
{
	if (AEnemyBehaviour* pBehaviour = AEnemyBehaviour::Of(this)) pBehaviour->SetScheduleDelay(EMPTY_DETACH_DELAY);
	AEnemyNeighbours::Get().PlaySound3D(SOUNDGROUP_LeechBot, SOUND_LetGo, GetPosition());
	AEnemyGrappler::Detach();
	// Drops the fill and colour gained so far; the next drain starts from 0.
	BecomeEmpty();
}

// Returns true for as long as the countdown claims the frame, the frame that ends it included. A
// countdown of 0 or less is off.
TBOOL ALeechBot2::UpdateReappearCountdown(TFLOAT a_fDeltaTime)
{
	if (m_fReappearCountdown <= 0.0f) return TFALSE;
	m_fReappearCountdown -= a_fDeltaTime;
	if (m_fReappearCountdown > 0.0f) return TTRUE;
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	// The nearest hero, by the distance from its position.
	const ABaseEntity* pNearest = TNULL;
	TFLOAT fNearestSq = 0.0f;
	for (TINT i = 0; i < rNeighbours.GetNumPlayers(); i++) {
		const ABaseEntity* pHero = rNeighbours.GetPlayerHero(i);
		if (pHero == TNULL) continue;
		const TFLOAT fDistanceSq = TVector4::DistanceSq(pHero->GetPosition(), GetPosition());
		if (pNearest == TNULL || fDistanceSq < fNearestSq) {
			pNearest = pHero;
			fNearestSq = fDistanceSq;
		}
	}
	if (pNearest != TNULL) {
		const TFLOAT fClearance = pNearest->GetBoundingRadius() + REAPPEAR_CLEARANCE;
		// Both sides are squared to save the root: if radius and clearance add up to 3, a hero
		// nearer than 3 has a squared distance below 9 and the return is put off.
		if (fNearestSq < fClearance * fClearance) {
			// The retry time has to be above 0, or the test at the top would treat the countdown
			// as off and the leech bot would stay hidden.
			m_fReappearCountdown = REAPPEAR_RETRY;
			return TTRUE;
		}
	}
	// Takes back what Burst did to hashing, simulation and the dead flag. Motor, pathfinding and
	// schedule stay off until UpdateReappear finishes.
	SetHashed(TTRUE);
	if (GetLOD() != FLAG_LowLOD) AddToSimulation();
	m_iHitPoints = TINT16(GetMaxHitPoints());
	m_Flags &= ~FLAG_Dead;
	SetState(LEECHBOTSTATE_Reappear);
	return TTRUE;
}

// Returns true once the leech bot is back in play, and false while its reappearing state still
// runs or its wrapper blocks it.
TBOOL ALeechBot2::UpdateReappear()
{
	if (!IsStateFinished()) return TFALSE;
	// A wrapper's linked instance still standing (an active body of kind 0x20) keeps it waiting.
	constexpr TUINT32 REAPPEAR_BLOCKING_BODIES = 0x20;
	const AEnemyWrapper* pWrapper = Varen::TObject::DynamicCast<AEnemyWrapper>(GetPoolOwnerEntity());
	if (pWrapper != TNULL && pWrapper->HasActiveLinkedBody(REAPPEAR_BLOCKING_BODIES)) return TFALSE;
	m_fReappearCountdown = -1.0f;
	ResetByType();
	// Reads the fill that ResetByType has just set: 0 for an empty type, which runs, and 1 for the
	// others, which walk.
	SetState(m_fFill < 1.0f ? COMMONSTATE_Run : COMMONSTATE_Walk);
	if (!IsStationary()) {
		if (AGndMotorComponent* pMotor = GetMotorComponent()) pMotor->SetEnabled(TTRUE);
		if (m_pPathfinding != TNULL) m_pPathfinding->SetEnabled(TTRUE);
		if (m_pSchedule != TNULL) m_pSchedule->SetEnabled(TTRUE);
	}
	return TTRUE;
}

// ---- States and tasks ---------------------------------------------------------------------------------

void ALeechBot2::SetMotorSpeedByFill()
{
	// A full leech bot walks; one with any fill below 1 runs.
	if (AGndMotorComponent* pMotor = GetMotorComponent()) pMotor->SetMaxSpeed(m_fFill >= 1.0f ? GetWalkSpeed() : GetRunSpeed());
}

void ALeechBot2::OnExitState(TINT a_iState)
{
	AEnemyGrappler::OnExitState(a_iState);
	if (a_iState == COMMONSTATE_Walk || a_iState == COMMONSTATE_Run) SetMotorSpeedByFill();
}

void ALeechBot2::OnEnterState(TINT a_iState)
{
	AEnemyGrappler::OnEnterState(a_iState);
	if (a_iState == COMMONSTATE_Walk || a_iState == COMMONSTATE_Run) {
		SetMotorSpeedByFill();
		AEntityActLog::Line("leech bot %d moves", GetID());
	} else if (a_iState == LEECHBOTSTATE_Burst) {
		// The fill falls to 0 for the time it is hidden; ResetByType restores it when the leech
		// bot reappears.
		m_fFill = 0.0f;
		AEnemyNeighbours::Get().SetOverlayWeight(this, 0.0f);
	}
}

TBOOL ALeechBot2::UpdateCurrentTask(TFLOAT a_fDeltaTime)
{
	switch (GetState()) {
	// This state does not end by itself. The countdown in OnUpdate is what moves the leech bot on
	// to Reappear.
	case LEECHBOTSTATE_Burst: return TFALSE;
	case LEECHBOTSTATE_Reappear: return UpdateReappear();
	default: return AEnemyGrappler::UpdateCurrentTask(a_fDeltaTime);
	}
}

void ALeechBot2::StartTaskIdle()
{
	if (m_fFill >= 1.0f) SetState(LEECHBOTSTATE_FullIdle);
	else AEnemyGrappler::StartTaskIdle();
}

void ALeechBot2::StartTaskMove()
{
	SetState(m_fFill < 1.0f ? COMMONSTATE_Run : COMMONSTATE_Walk);
}

// ---- Bursting ------------------------------------------------------------------------------------------

void ALeechBot2::Burst(ABaseEntity* a_pCauser, TBOOL a_bRemove)
{
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	rNeighbours.PlaySound(SOUNDGROUP_LeechBot, SOUND_Burst);
	Varen::TParticleEffect* pEffect = sm_pExplosionEffect;
	// A colour without a copy of its own, such as 15 when only the basic colours have one, falls
	// back to the plain explosion.
	if (m_uiColour != 0 && GetState() != LEECHBOTSTATE_Burst)
		if (Varen::TParticleEffect* pColoured = GetColouredEffect(TINT(m_uiColour))) pEffect = pColoured;
	TVector4 vAt = GetPosition();
	const TVector4& rvForward = m_oTransform.AsBasisVector4(2);
	// Moves the effect along the forward axis; the 0 in w leaves the position's own w as it is.
	vAt += TVector4(rvForward.x * EFFECT_FORWARD, rvForward.y * EFFECT_FORWARD, rvForward.z * EFFECT_FORWARD, 0.0f);
	if (pEffect != TNULL) rNeighbours.PlayEffectInstance(pEffect, vAt);

	if (m_uiType == LeechBot_Empty || a_bRemove) {
		rNeighbours.PlaySound3D(SOUNDGROUP_Common, SOUND_Pop, GetPosition());
		rNeighbours.RemoveEntitySound(this, SOUNDGROUP_LeechBot, SOUND_LatchLoop);
		AEntityIOPacket oPacket(MESSAGE_PlayerHit, 0);
		Die(&oPacket, a_pCauser);
		return;
	}
	// A full leech bot stays in its pool, hidden until it reappears.
	m_fReappearCountdown = GetData().GetFloat(DATA_ReappearDelay, 0.0f);
	// The packet of a leech bot that stays carries this attack message, where that of one that
	// goes carries 0. The message lives on the stack, so its address is valid only during the call
	// to Die.
	AAttackMessage oKeep;
	oKeep.Init(ATTACK_Touch, GetPosition(), 0, 0, TVector4(0.0f, 0.0f, 0.0f, 0.0f), TFALSE);
	AEntityIOPacket oPacket(MESSAGE_PlayerHit, reinterpret_cast<TINTPTR>(&oKeep));
	Die(&oPacket, a_pCauser);
	SetHashed(TFALSE);
	RemoveFromSimulation();
	if (AGndMotorComponent* pMotor = GetMotorComponent()) pMotor->SetEnabled(TFALSE);
	if (m_pPathfinding != TNULL) m_pPathfinding->SetEnabled(TFALSE);
	if (m_pSchedule != TNULL) m_pSchedule->SetEnabled(TFALSE);
	// Set last, since the choice of effect above still looks at the state before the burst. From
	// here on IsDead answers true.
	SetState(LEECHBOTSTATE_Burst);
}

// Enters the Reappear state without a burst: no effect, no countdown, and the body and hashing are
// left alone. UpdateReappear then brings it back into play.
void ALeechBot2::Hide()
{
	m_fFill = 0.0f;
	AEnemyNeighbours::Get().SetOverlayWeight(this, 0.0f);
	SetState(LEECHBOTSTATE_Reappear);
	if (AGndMotorComponent* pMotor = GetMotorComponent()) pMotor->SetEnabled(TFALSE);
	if (m_pPathfinding != TNULL) m_pPathfinding->SetEnabled(TFALSE);
	if (m_pSchedule != TNULL) m_pSchedule->SetEnabled(TFALSE);
}

// ---- Messages ---------------------------------------------------------------------------------------------

void ALeechBot2::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	const TINT32 iMessage = a_pPacket->GetMessage();
	// Handled ahead of the dead test so that a hidden leech bot of a primary type is removed as
	// well. Other types ignore the request.
	if (iMessage == MESSAGE_ResetRequest) {
		if (m_uiType == LeechBot_Red || m_uiType == LeechBot_Green || m_uiType == LeechBot_Blue) Burst(TNULL, TTRUE);
		return;
	}
	if (IsDead()) return;
	switch (iMessage) {
	case MESSAGE_Slam:
		// Only an uncoloured leech bot has to be paid for. A coloured one treats the slam as a
		// touch and gives its colour.
		if (m_uiColour == 0 && !HandleSlam(a_pCaller, a_pPacket)) return;
		HandleTouch(a_pCaller, a_pPacket);
		return;
	case MESSAGE_Touch:
	case MESSAGE_TouchOther: HandleTouch(a_pCaller, a_pPacket); return;
	case MESSAGE_Hit:
	case MESSAGE_Crush: Burst(a_pCaller, TFALSE); return;
	case MESSAGE_Release:
		TASSERT(a_pCaller == m_pPlayer);
		// Only a latched leech bot bursts on being released, and its mode changes first. The base
		// class gets the message in either case.
		if (m_uiGrappleMode == GRAPPLEMODE_Latched) {
			SetGrappleMode(GRAPPLEMODE_Released);
			Burst(TNULL, TFALSE);
		}
		AEnemyGrappler::OnMessage(a_pCaller, a_pPacket);
		return;
	case MESSAGE_InstantDeath:
		// Types other than empty ignore this message, and it is not passed on to the base class.
		if (m_uiType == LeechBot_Empty) Burst(a_pCaller, TFALSE);
		return;
	default: AEnemyGrappler::OnMessage(a_pCaller, a_pPacket); return;
	}
}

// Returns true if the slam should go on as a touch, and false if the leech bot has burst and the
// message is used up.
TBOOL ALeechBot2::HandleSlam(ABaseEntity* a_pCaller, AEntityIOPacket*)
{
	TASSERT_SITE(IsPlayer(a_pCaller), "a_pCaller->IsFlagged( FLAG_Player )", "TASSERT");
	// Only a hero pays; anything else goes on as a touch.
	if (!IsPlayer(a_pCaller)) return TTRUE;
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	if (rNeighbours.GetHeroZJumpState(a_pCaller) != AEnemyNeighbours::ZJUMPSTATE_AttackSlam) return TTRUE;
	const TUINT32 uiPrice = m_iHitPoints > 0 ? TUINT32(m_iHitPoints) : 0;
	// The hit points are the price in paint, and what the hero could not pay stays as the new hit
	// points. With a price of 5 and 2 missing, the next slam costs 2, and this one makes the hero
	// recoil.
	const TUINT32 uiMissing = rNeighbours.SpendHeroPaint(a_pCaller, uiPrice, TFALSE);
	if (uiMissing > 0) {
		m_iHitPoints = TINT16(uiMissing);
		AAttackMessage oBounce;
		oBounce.Init(AAttackMessage::ATTACK_SlamFailedRecoil, GetPosition(), 0, 3, TVector4(0.0f, -1.0f, 0.0f, 0.0f), TFALSE);
		AEntityIOPacket oPacket(MESSAGE_SlamRecoil, reinterpret_cast<TINTPTR>(&oBounce));
		a_pCaller->OnMessage(this, &oPacket);
		return TTRUE;
	}
	Burst(a_pCaller, TFALSE);
	rNeighbours.StartHeroReactionTimer(a_pCaller);
	// A burst empty leech bot is gone: there is nothing left to touch.
	return !IsDead();
}

void ALeechBot2::HandleTouch(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	// The colour is given only by a free, coloured leech bot whose cooldown has run out, and only
	// to a hero. Other touches go to the base class, apart from the leap at a hero without paint.
	if (IsGrappling() || m_pPlayer != TNULL || m_uiColour == 0 || !IsPlayer(a_pCaller) || m_fTouchCooldown > 0.0f) {
		if (m_uiGrappleMode == GRAPPLEMODE_Leaping && m_pPlayer == TNULL && IsPlayer(a_pCaller) &&
		    rNeighbours.GetHeroColour(a_pCaller) == 0) {
			// A hero without paint has nothing to drain: it is hit instead.
			TVector4 vToHero = a_pCaller->GetPosition() - GetPosition();
			vToHero.w = 0.0f;
			// At the very same position the direction stays zero, as a zero vector cannot be
			// normalised.
			if (vToHero.MagnitudeSq() > 0.0f) vToHero.Normalise();
			AAttackMessage oHit;
			oHit.Init(ATTACK_Touch, GetPosition(), GetData().GetInt(DATA_AttackParam1, 0), GetData().GetInt(DATA_AttackParam2, 0),
			          vToHero, TFALSE);
			AEntityIOPacket oPacket(MESSAGE_EnemyHit, reinterpret_cast<TINTPTR>(&oHit));
			a_pCaller->OnMessage(this, &oPacket);
			return;
		}
		AEnemyGrappler::OnMessage(a_pCaller, a_pPacket);
		return;
	}
	GiveColour(a_pCaller);
}

// Works out the colour for this hero, hands it over by the rules of the game type, and then bursts
// even if the hero took nothing.
void ALeechBot2::GiveColour(ABaseEntity* a_pHero)
{
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	const TBOOL bViewerColour = m_uiType == LeechBot_Multi || m_uiType == LeechBot_Single;
	// OnRender recolours the multi and single types for each viewport, so m_uiColour may be what
	// another player saw last. The touching hero's start colour is used instead.
	TUINT32 uiColour = bViewerColour ? TUINT32(rNeighbours.GetHeroStartColour(a_pHero)) : m_uiColour;
	if (uiColour == 0) uiColour = RandomBasicColour();
	const TINT iColour = TINT(uiColour);
	const TINT iHeroColour = rNeighbours.GetHeroColour(a_pHero);
	auto TakeColour = [&]() {
		rNeighbours.MixHeroColour(a_pHero, iColour);
		rNeighbours.RefillHeroPaint(a_pHero);
		// Set outright after the mixing, so the hero ends in exactly this colour whatever it had
		// before.
		rNeighbours.SetHeroColourOutright(a_pHero, iColour);
		rNeighbours.StartHeroReactionTimer(a_pHero);
	};
	const TINT iGameType = rNeighbours.GetMultiPlayerGameType();
	if (iGameType == GAMETYPE_ColourHolder) {
		if (iHeroColour == LEECH_BOT2_COLOUR_Ink) {
			TASSERT_SITE(!rNeighbours.IsEvilHero(a_pHero), "!pPlom->IsEvilPlom()", "TASSERT");
			rNeighbours.RefillHeroPaint(a_pHero);
		} else {
			ABaseEntity* pHolder = TNULL;
			// The holder is the first hero found with any colour, counting down from the last
			// player.
			for (TINT i = rNeighbours.GetNumPlayers() - 1; i >= 0 && pHolder == TNULL; i--) {
				ABaseEntity* pHero = rNeighbours.GetPlayerHero(i);
				if (pHero != TNULL && rNeighbours.GetHeroColour(pHero) != 0) pHolder = pHero;
			}
			// While another hero holds the colour, this touch changes nothing for the toucher,
			// though the leech bot still bursts.
			if (pHolder == TNULL || pHolder == a_pHero) {
				TASSERT_SITE(uiColour == TUINT32(rNeighbours.GetHeroStartColour(a_pHero)), "uiColour == pPlomColour->GetStartColour()", "TASSERT");
				TakeColour();
				if (pHolder == TNULL) rNeighbours.SetColourHolder(rNeighbours.GetPlayerIndex(a_pHero));
			}
		}
	} else if ((rNeighbours.GetHeroFlags(a_pHero) & HEROFLAG_FullPaint) == 0) {
		if (iHeroColour == LEECH_BOT2_COLOUR_Ink) {
			rNeighbours.RefillHeroPaint(a_pHero);
		} else if (iHeroColour != 0) {
			// With a game type of 0 or more the old colour is replaced first, so the mixing below
			// adds the new colour to itself and not to the old one.
			if (iGameType >= 0) {
				TASSERT_SITE(bViewerColour, "LeechBot_Multi == GetLeechbotType() || LeechBot_Single == GetLeechbotType()", "TASSERT");
				rNeighbours.SetHeroColourOutright(a_pHero, iColour);
			}
			rNeighbours.MixHeroColour(a_pHero, iColour);
			rNeighbours.RefillHeroPaint(a_pHero);
			rNeighbours.StartHeroReactionTimer(a_pHero);
		} else {
			TakeColour();
		}
	}
	AEntityActLog::Line("leech bot %d bursts at a hero's touch", GetID());
	// Has to come before Burst, which picks its coloured effect by m_uiColour.
	SetColour(uiColour);
	Burst(a_pHero, TFALSE);
}

// ---- Drawing and level load ---------------------------------------------------------------------------

void ALeechBot2::OnRender()
{
	if (m_uiType == LeechBot_Multi || m_uiType == LeechBot_Single) {
		AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
		// Without a viewport hero the colour of the last draw stays.
		if (ABaseEntity* pViewer = rNeighbours.GetViewportHero()) {
			TINT iColour = rNeighbours.GetHeroStartColour(pViewer);
			const TINT iGameType = rNeighbours.GetMultiPlayerGameType();
			if (iGameType == GAMETYPE_ColourHolder) {
				// Searches in the same order as GiveColour, so the holder found here is the one
				// that a touch would find. With no holder the viewer's start colour stands.
				for (TINT i = rNeighbours.GetNumPlayers() - 1; i >= 0; i--) {
					ABaseEntity* pHero = rNeighbours.GetPlayerHero(i);
					if (pHero != TNULL && rNeighbours.GetHeroColour(pHero) != 0) {
						iColour = rNeighbours.GetHeroStartColour(pHero);
						break;
					}
				}
			} else if (iGameType == GAMETYPE_OwnColours) {
				iColour = rNeighbours.GetHeroMPColour(pViewer);
			}
			SetColour(TUINT32(iColour));
		}
	}
	AEnemyGrappler::OnRender();
}

void ALeechBot2::OnLevelLoaded()
{
	AEnemyGrappler::OnLevelLoaded();
	// The overlay is started here; afterwards only its weight changes, following the fill through
	// SetOverlayWeight.
	AEnemyNeighbours::Get().PlayOverlay(this, OVERLAY_Full, 0.0f, m_fFill, 1.0f);
	PrepareMaterials();
}

void ALeechBot2::PrepareMaterials()
{
	const AModelInstance2* pInstance = m_pModelComponent != TNULL ? m_pModelComponent->GetModelInstance() : TNULL;
	// The skin materials of the first level of detail, in mesh order: 0 and 1 the shell, 2 the tank.
	ASkinMaterialHAL* apMaterials[SKIN_Tank + 1] = {};
	// Returns with the flag still unset, so a later call can do the set-up.
	if (pInstance == TNULL || pInstance->GetSkinMaterials(apMaterials, SKIN_Tank + 1) == 0) return;
	ASkinMaterialHAL* pTank = apMaterials[SKIN_Tank];
	if (!sm_bMaterialPrepared && pTank != TNULL) {
		TASSERT(pTank->GetTextureNum() == 1);
		Varen::TTextureManager* pTextures = Varen::TTextureManager::GetSingleton();
		Varen::TTexture* pSphereMap = pTextures != TNULL ? pTextures->FindTexture(TEXTURE_SphereMap) : TNULL;
		if (pSphereMap != TNULL) pSphereMap->SetWrap(Varen::TTexture::ADDRESS_CLAMP, Varen::TTexture::ADDRESS_CLAMP);
		// The tank gets a second texture stage: the count is raised first, then stage 1 is given
		// the sphere map, its combiner mode and sphere-map coordinates.
		pTank->SetTextureNum(2);
		pTank->SetTexture(1, pSphereMap);
		pTank->SetTevMode(1, LEECH_BOT2_TEV_SphereAdd);
		pTank->SetTexCoordGen(1, ASkinMaterialHAL::TEXCOORD_SPHERE_MAP);
		pTank->SetBlendMode(BLEND_Tank, 0);
		sm_bMaterialPrepared = TTRUE;
	}
	// Outside the flag, so the shell's blend mode is set at each call.
	for (TINT i = 0; i < SKIN_Tank; i++)
		if (apMaterials[i] != TNULL) apMaterials[i]->SetBlendMode(BLEND_Shell, 0);
}

// ---- Class-wide helpers ---------------------------------------------------------------------------------

void ALeechBot2::AddHeroCapsule(Varen::TPhysicsObjectContainer* a_pBody, ABaseEntity* a_pHero, TINT a_iIndex)
{
	TMatrix44 oPlacement = TMatrix44::IDENTITY;
	oPlacement.RotateX(Varen::TMath::HALF_PI);
	oPlacement.SetTranslation(TVector4(0.0f, HERO_CAPSULE_DROP, 0.0f, 1.0f));
	// Turns the local placement into that of the hero's grappler a_iIndex. If it fails, no capsule
	// is added.
	if (!GetGrapplerMatrix(oPlacement, a_pHero, a_iIndex)) return;
	Varen::TPhysicsManager::AddCSGCapsule(a_pBody, oPlacement, HERO_CAPSULE_HEIGHT, HERO_CAPSULE_RADIUS);
}

void ALeechBot2::LoadEffects()
{
	Varen::TParticleSystem* pSystem = Varen::TParticleSystem::GetSingleton();
	Varen::TParticleEffectManager* pManager = pSystem != TNULL ? pSystem->GetEffectManager() : TNULL;
	// Frees the copies of an earlier load before the slots are filled again. If there is no effect
	// manager the slots stay null and Burst shows no effect.
	ReleaseEffects();
	sm_pExplosionEffect = pManager != TNULL ? pManager->FindEffect(EFFECT_Explosion) : TNULL;
	Varen::TParticleEffect* pDestroy = pManager != TNULL ? pManager->FindEffect(EFFECT_Destroy) : TNULL;
	if (pDestroy == TNULL) return;
	// Copy n bursts in paint colour n.
	for (TINT i = 0; i < NUM_COLOURED_EFFECTS; i++) {
		// The colour is written into the effect itself, so each colour needs a copy and the shared
		// original stays unchanged.
		Varen::TParticleEffect* pCopy = pDestroy->Clone();
		const TUINT32 uiColour = APlomColourComponent::GetPaintARGB(TUINT(i + 1));
		AParticleEffectHelper::SetColour(pCopy, uiColour, EFFECT_SystemPaint);
		AParticleEffectHelper::SetColour(pCopy, uiColour, EFFECT_SystemSpray);
		sm_apColouredEffects[i] = pCopy;
	}
}

void ALeechBot2::ReleaseEffects()
{
	for (Varen::TParticleEffect*& rpEffect : sm_apColouredEffects) {
		Varen::TParticleEffect::DeleteClone(rpEffect);
		rpEffect = TNULL;
	}
	// This one was found in the manager and not cloned, so it is only forgotten, not deleted.
	sm_pExplosionEffect = TNULL;
}

// Colours count from 1 and slots from 0, so colour 3 is in slot 2. A colour outside the range
// gives null, and Burst then uses the plain explosion.
Varen::TParticleEffect* ALeechBot2::GetColouredEffect(TINT a_iColour)
{
	return a_iColour >= 1 && a_iColour <= NUM_COLOURED_EFFECTS ? sm_apColouredEffects[a_iColour - 1] : TNULL;
}
