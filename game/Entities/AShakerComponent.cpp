/*
 * Turns a hit into a decaying wobble of the owner. OnMessage and ShakeFrom each work out a
 * direction and hand it to Start, which lays out the swings, resets both counters and notes the
 * owner's height. OnUpdate then drives two independent sequences, the swings and the bounces, and
 * the shake lasts until both have passed their counts. Start does nothing until LoadData has
 * accepted the record; after that both updates read the shared speeds from it every frame.
 */
#include "game/Entities/AShakerComponent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/File/TVRBSpan.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityIOPacket.h"

using Varen::TVector4;

AShakerComponent::Data AShakerComponent::sm_oData = {};
TBOOL AShakerComponent::sm_bDataLoaded = TFALSE;

namespace {

// The record: one word before the five floats the shaker reads.
constexpr TUINT32 SHAKER_RECORD_SIZE = 24;
// 4 bytes plus five floats of 4 bytes is 24, so the copy in LoadData ends exactly where the
// checked record does.
constexpr TUINT32 SHAKER_DATA_OFFSET = 4;
constexpr TFLOAT SHAKER_DEFAULT_BOUNCE_HEIGHT = 0.1f;
// Without a caller, the parameter's structure holds its position this many bytes in.
constexpr TUINT32 SHAKER_PARAM_POSITION_OFFSET = 4;

// ChooseAxis returns an index into this table, and both Start (odd means a negative angle) and
// UpdateSwing (below 2 means a turn about Z) rely on its order.
const TVector4 s_avShakerAxes[] = {
	TVector4(1.0f, 0.0f, 0.0f, 1.0f),
	TVector4(-1.0f, 0.0f, 0.0f, 1.0f),
	TVector4(0.0f, 0.0f, -1.0f, 1.0f),
	TVector4(0.0f, 0.0f, 1.0f, 1.0f),
};

} // namespace

AShakerComponent::AShakerComponent(ABaseEntity* a_pOwner)
    : AEntityComponent2(a_pOwner), m_iSwing(IDLE), m_fProgress(0.0f), m_bReturning(TFALSE), m_aSwings{},
      m_fBouncePhase(0.0f), m_fBounceHeight(SHAKER_DEFAULT_BOUNCE_HEIGHT), m_fBaseHeight(0.0f), m_iBounce(IDLE),
      m_bFalling(TFALSE)
{
}

// ---- Shared data ----

void AShakerComponent::LoadData()
{
	sm_bDataLoaded = TFALSE;
	const AEntityData* pData = AEntityData::GetSingleton();
	const void* pRecord = pData != TNULL ? pData->FindEntityData(DATA_SYMBOL) : TNULL;
	if (pRecord == TNULL) return;
	if (!Varen::TVRBSpan::IsRecord(pData->GetVRB(AEntityData::FILE_EntityData), pRecord, SHAKER_RECORD_SIZE)) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "%s: the record leaves the entity data; shakers stay still", DATA_SYMBOL);
		return;
	}
	// Filled and checked as a local, so a refused record never reaches sm_oData.
	Data oData;
	std::memcpy(&oData, static_cast<const TUINT8*>(pRecord) + SHAKER_DATA_OFFSET, sizeof(oData));
	const TFLOAT afValues[] = {oData.m_fSwingSpeed, oData.m_fSwingAngle, oData.m_fSwingDecay, oData.m_fBounceHeight,
	                           oData.m_fBounceSpeed};
	for (TFLOAT fValue : afValues) {
		if (!std::isfinite(fValue)) {
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "%s: a value is not finite; shakers stay still", DATA_SYMBOL);
			return;
		}
	}
	sm_oData = oData;
	sm_bDataLoaded = TTRUE;
}

void AShakerComponent::UnloadData()
{
	sm_bDataLoaded = TFALSE;
	sm_oData = {};
}

void AShakerComponent::ReloadData()
{
	UnloadData();
	LoadData();
}

// ---- Starting ----

TINT AShakerComponent::ChooseAxis(const TVector4& a_rvDirection)
{
	TINT iBest = 0;
	// Each axis has w 1, so the direction's w adds the same to each product and does not sway the
	// choice.
	TFLOAT fBest = TVector4::DotProduct4(a_rvDirection, s_avShakerAxes[0]);
	for (TINT i = 1; i < TINT(sizeof(s_avShakerAxes) / sizeof(s_avShakerAxes[0])); i++) {
		const TFLOAT fDot = TVector4::DotProduct4(a_rvDirection, s_avShakerAxes[i]);
		if (fDot > fBest) {
			fBest = fDot;
			iBest = i;
		}
	}
	return iBest;
}

void AShakerComponent::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	// A restart would take the bobbing height as the new base and leave the unfinished tilt in the
	// transform.
	if (IsShaking()) return;
	TVector4 vFrom(0.0f, 0.0f, 0.0f, 1.0f);
	if (a_pCaller != TNULL) {
		vFrom = a_pCaller->GetPosition();
	} else if (a_pPacket != TNULL && a_pPacket->GetParam() != 0) {
		std::memcpy(&vFrom, static_cast<const TUINT8*>(a_pPacket->GetParamPointer()) + SHAKER_PARAM_POSITION_OFFSET,
		            sizeof(vFrom));
	}
	Start(vFrom - GetOwner()->GetPosition());
}

void AShakerComponent::ShakeFrom(ABaseEntity* a_pEntity)
{
	if (IsShaking()) return;
	Start(a_pEntity != TNULL ? a_pEntity->GetPosition() - GetOwner()->GetPosition() : TVector4(1.0f, 0.0f, 0.0f, 1.0f));
}

void AShakerComponent::Start(TVector4 a_vDirection)
{
	if (!sm_bDataLoaded) return;
	a_vDirection.Normalise();
	TFLOAT fAngle = sm_oData.m_fSwingAngle * Varen::TMath::DEGREES_TO_RADIANS;
	const TINT iAxis = ChooseAxis(a_vDirection);
	if (iAxis & 1) fAngle = -fAngle;
	// With 30 degrees, a decay of 0.5 and an even axis the angles are 30, -15 and 7.5 degrees,
	// held in radians.
	m_aSwings[0] = {iAxis, fAngle};
	m_aSwings[1] = {iAxis, -sm_oData.m_fSwingDecay * fAngle};
	m_aSwings[2] = {iAxis, -sm_oData.m_fSwingDecay * m_aSwings[1].m_fAngle};
	m_iSwing = 0;
	m_fProgress = 0.0f;
	m_bReturning = TFALSE;
	m_fBounceHeight = sm_oData.m_fBounceHeight;
	m_fBouncePhase = 0.0f;
	m_iBounce = 0;
	m_bFalling = TFALSE;
	m_fBaseHeight = GetOwner()->GetPosition().y;
}

// ---- Update ----

void AShakerComponent::OnUpdate(TFLOAT a_fDeltaTime)
{
	// The swing goes first: it may flip m_bReturning, which UpdateBounce reads in the same frame.
	if (IsRunning(m_iSwing, NUM_SWINGS)) UpdateSwing(a_fDeltaTime);
	if (IsRunning(m_iBounce, NUM_BOUNCES)) UpdateBounce(a_fDeltaTime);
}

void AShakerComponent::UpdateSwing(TFLOAT a_fDeltaTime)
{
	const Swing& rSwing = m_aSwings[m_iSwing];
	const TFLOAT fTarget = m_bReturning ? -rSwing.m_fAngle : rSwing.m_fAngle;
	const TFLOAT fStep = sm_oData.m_fSwingSpeed * a_fDeltaTime;
	// The step is cut to what is left of the leg, so it does not overshoot: at 0.4 of 0.5 with a
	// step of 0.25 it turns 0.1.
	const TFLOAT fTurn = fTarget >= 0.0f ? std::min(fStep, fTarget - m_fProgress) : -std::min(fStep, m_fProgress - fTarget);

	ABaseEntity* pOwner = GetOwner();
	Varen::TMatrix44 oTransform = pOwner->GetTransform();
	if (rSwing.m_iAxis < 2)
		oTransform.RotateZ(fTurn);
	else
		oTransform.RotateX(fTurn);
	pOwner->SetTransform(oTransform);
	m_fProgress += fTurn;

	if ((fTurn < 0.0f && fTarget >= m_fProgress) || (fTurn >= 0.0f && fTarget <= m_fProgress)) {
		// Progress is counted from the start of each leg, out or back, so it restarts here; the
		// index moves on only after the way back.
		m_fProgress = 0.0f;
		if (m_bReturning) m_iSwing++;
		m_bReturning = !m_bReturning;
	}
}

void AShakerComponent::UpdateBounce(TFLOAT a_fDeltaTime)
{
	ABaseEntity* pOwner = GetOwner();
	// Up while the swing returns, down otherwise (also once the swings have ended).
	const TFLOAT fSide = m_bReturning ? 1.0f : -1.0f;
	TVector4 vPosition = pOwner->GetPosition();
	vPosition.y = m_fBaseHeight + fSide * m_fBounceHeight * m_fBouncePhase;
	pOwner->SetPosition(vPosition);

	// Tested after the position is written, so the phase 0 that ends a bounce has already put the
	// owner back at its base height.
	if (m_bFalling && m_fBouncePhase <= 0.0f) {
		m_iBounce++;
		m_bFalling = TFALSE;
	} else if (!m_bFalling && m_fBouncePhase >= 1.0f) {
		m_bFalling = TTRUE;
	}
	m_fBouncePhase += (m_bFalling ? -1.0f : 1.0f) * sm_oData.m_fBounceSpeed * a_fDeltaTime;
	m_fBouncePhase = std::clamp(m_fBouncePhase, 0.0f, 1.0f);
}
