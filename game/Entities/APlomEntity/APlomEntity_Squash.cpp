// The hero's drawn jelly: a lagging point on a damped spring behind the body, the squash it
// takes where it presses into the world, the stretch after a launch, the paint thrown on a hard
// impact, and the paint threads laid where the ball touches.

#include "game/Entities/APlomEntity/APlomEntity.h"

#include <cmath>

#include "engine/Math/TMath.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TRandom.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsPhantomContainer.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "engine/Core/TDebug.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/ParticleSystem/AParticleEffectHelper.h"
#include "game/Render/PaintParticleSystem/APaintParticleSystem.h"

using Varen::TMath::Sqrt;
using Varen::TMatrix44;
using Varen::TVector4;

namespace {

// What the jelly sphere tests against (the jelly phantom's filter without its layer).
constexpr TUINT32 JELLY_TEST_FLAGS = 0x83;
constexpr TFLOAT SQUASH_MIN = 0.5f;
// A splash needs the squash scale above this and this much above the last splash level.
constexpr TFLOAT SPLASH_SCALE_MIN = 1.05f;
constexpr TFLOAT SPLASH_SCALE_STEP = 0.05f;
// Below this the last splash level is forgotten.
constexpr TFLOAT SPLASH_SCALE_RELAX = 1.1f;
// Jelly speed into the surface above which the splash effect plays.
constexpr TFLOAT SPLASH_EFFECT_SPEED = 8.0f;
constexpr TUINT32 THREAD_STUCK_ALPHA = 0xC0;

Varen::TRandom& SquashRandom()
{
	static Varen::TRandom s_oRandom;
	return s_oRandom;
}

TVector4 PlomEntitySquashScaled(const TVector4& a_rv, TFLOAT a_fScale)
{
	return TVector4(a_rv.x * a_fScale, a_rv.y * a_fScale, a_rv.z * a_fScale, 1.0f);
}

// The rotation that turns "up" (0, -1, 0) into a_rvNormal; the identity when they are parallel
// or opposite, where the arc has no unique axis.
TMatrix44 UpTo(const TVector4& a_rvNormal)
{
	TMatrix44 oM = TMatrix44::IDENTITY;
	if (a_rvNormal.y > -1.0f && a_rvNormal.y < 1.0f) {
		Varen::TQuaternion oArc;
		oArc.SetRotationArc(Varen::TVector3(a_rvNormal.x, a_rvNormal.y, a_rvNormal.z), Varen::TVector3(0.0f, -1.0f, 0.0f));
		oM.SetFromQuaternion(oArc);
	}
	return oM;
}

TVector4 Rotate(const TMatrix44& a_rM, const TVector4& a_rv)
{
	TVector4 vOut;
	TMatrix44::RotateVector(vOut, a_rM, a_rv);
	vOut.w = 1.0f;
	return vOut;
}

// Each axis: a = (-damping v - stiffness (x - target) + force) / m; the force is used once.
void StepSpring(APlomEntity::Spring3& a_rSpring, TFLOAT a_fDt)
{
	TFLOAT* pX = a_rSpring.m_vPosition.AsArray();
	TFLOAT* pV = a_rSpring.m_vVelocity.AsArray();
	const TFLOAT* pT = a_rSpring.m_vTarget.AsArray();
	const TFLOAT* pF = a_rSpring.m_vForce.AsArray();
	const TFLOAT* pK = a_rSpring.m_vStiffness.AsArray();
	const TFLOAT* pD = a_rSpring.m_vDamping.AsArray();
	for (TINT i = 0; i < 3; i++) {
		TFLOAT fA = (pF[i] - pD[i] * pV[i] - pK[i] * (pX[i] - pT[i])) * a_rSpring.m_fInvMass;
		pX[i] += pV[i] * a_fDt + 0.5f * fA * a_fDt * a_fDt;
		pV[i] += fA * a_fDt;
	}
	a_rSpring.m_vForce.Set(0.0f, 0.0f, 0.0f, 1.0f);
}

// The drawn scale offset springs back to 0.
void StepSpring(APlomEntity::ScalarSpring& a_rSpring, TFLOAT a_fDt)
{
	TFLOAT fInvMass = a_rSpring.m_fMass != 0.0f ? 1.0f / a_rSpring.m_fMass : 0.0f;
	TFLOAT fA = (-a_rSpring.m_fValue * a_rSpring.m_fStiffness - a_rSpring.m_fDamping * a_rSpring.m_fVelocity) * fInvMass;
	a_rSpring.m_fValue += a_rSpring.m_fVelocity * a_fDt + 0.5f * fA * a_fDt * a_fDt;
	a_rSpring.m_fVelocity += fA * a_fDt;
}

// The spring restarts at rest from a_fSize; the physics step leaves it alone while the pulse bit is
// set.
void StartMusicPulse(APlomEntity::ScalarSpring& a_rSpring, TFLOAT a_fSize, TFLOAT a_fStiffness, TFLOAT a_fDampingRatio)
{
	a_rSpring.m_fValue = a_fSize;
	a_rSpring.m_fVelocity = 0.0f;
	a_rSpring.m_fStiffness = a_fStiffness;
	a_rSpring.m_fDamping = a_fDampingRatio * Varen::TMath::Sqrt(4.0f * a_fStiffness * a_rSpring.m_fMass);
}

} // namespace

void APlomEntity::OnMusicBar()
{
	const PlomEntityCommonProperties* pCommon = GetCommonProperties();
	if (pCommon == TNULL) return;
	m_uiFlags |= BFLAG_BEATPULSE;
	StartMusicPulse(m_oScaleSpring, pCommon->m_fBarPulseSize, pCommon->m_fBarPulseStiffness, pCommon->m_fBarPulseDamping);
}

void APlomEntity::OnMusicBeat()
{
	const PlomEntityCommonProperties* pCommon = GetCommonProperties();
	if (pCommon == TNULL || (m_uiFlags & BFLAG_BEATPULSE)) return;
	m_uiFlags |= BFLAG_BEATPULSE;
	StartMusicPulse(m_oScaleSpring, pCommon->m_fBeatPulseSize, pCommon->m_fBeatPulseStiffness,
	                pCommon->m_fBeatPulseDamping);
}

void APlomEntity::ThreadList::PushFront(PlomThread* a_pThread)
{
	TASSERT(!IsInList(a_pThread));
	a_pThread->m_pPrev = TNULL;
	a_pThread->m_pNext = m_pHead;
	if (m_pHead != TNULL) m_pHead->m_pPrev = a_pThread;
	m_pHead = a_pThread;
	if (m_pTail == TNULL) m_pTail = a_pThread;
	m_iCount++;
}

APlomEntity::PlomThread* APlomEntity::ThreadList::PopBack()
{
	PlomThread* pThread = m_pTail;
	if (pThread == TNULL) return TNULL;
	if (pThread == m_pHead) {
		TASSERT(TNULL == pThread->m_pPrev);
		m_pHead = pThread->m_pNext;
	}
	m_pTail = pThread->m_pPrev;
	if (m_pTail != TNULL) m_pTail->m_pNext = TNULL;
	m_iCount--;
	pThread->m_pPrev = TNULL;
	pThread->m_pNext = TNULL;
	TASSERT(!IsInList(pThread));
	return pThread;
}

TBOOL APlomEntity::ThreadList::IsInList(const PlomThread* a_pThread) const
{
	for (const PlomThread* p = m_pHead; p != TNULL; p = p->m_pNext) {
		if (p == a_pThread) return TTRUE;
	}
	return TFALSE;
}

void APlomEntity::UpdateSquash(TFLOAT a_fDeltaTime)
{
	const PlomEntityProperties* pSize = FindSizeProperties(m_iSize);
	if (pSize == TNULL) return;
	const TFLOAT r = pSize->m_fRadius;
	const TFLOAT fReach = pSize->m_fContactOffset * r;

	m_vSquashOffset.Set(0.0f, 0.0f, 0.0f, 1.0f);
	const TVector4 p = m_oPhysicsMatrix.GetTranslation();

	// 1. The jelly's target; a slam keeps the last one.
	if (!(m_uiFlags & BFLAG_SLAMMING)) {
		TVector4 vTarget = p;
		if (m_eState == STATE_ROLL) {
			// Below the centre: y grows downwards.
			vTarget.y += 0.2f * fReach;
		} else if (m_eState == STATE_STUCKWALL) {
			TINT iZJump = GetZJumpState();
			vTarget = (iZJump == 3 || iZJump == 4) ? m_oPositionSpring.m_vTarget
			                                        : p - PlomEntitySquashScaled(m_oMotion.m_vWallNormal, 0.5f * fReach);
		} else if (m_eState == STATE_HOTPLATE) {
			vTarget = p - PlomEntitySquashScaled(m_oMotion.m_vContactNormal, 0.2f * fReach);
		}
		vTarget.w = 1.0f;
		m_oPositionSpring.m_vTarget = vTarget;
	}
	StepSpring(m_oPositionSpring, a_fDeltaTime);
	if (!(m_uiFlags & BFLAG_BEATPULSE)) StepSpring(m_oScaleSpring, a_fDeltaTime);

	// 2. The jelly stays within reach of the body; the spring itself is left where it is.
	m_vJellyPosition = m_oPositionSpring.m_vPosition;
	m_vJellyPosition.w = 1.0f;
	TVector4 vLag = m_vJellyPosition - p;
	TFLOAT fLag = vLag.Magnitude();
	if (fLag > fReach) m_vJellyPosition = p + PlomEntitySquashScaled(vLag, 0.99f * fReach / fLag);

	// 3. Squash where the jelly sphere touches.
	m_fSquash = m_fSquashScale = 1.0f;
	m_oMotion.m_uiContactFlags &= ~CONTACT_SQUASH;
	TVector4 vHit(0.0f, 0.0f, 0.0f, 1.0f);
	TASSERT(m_pJellyQueryHelper);
	Varen::TPhysicsPhantomContainer* pHelper =
	    (m_pJellyQueryHelper != TNULL && m_pJellyQueryHelper->IsInSimulation()) ? m_pJellyQueryHelper : TNULL;
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	Varen::TPhysicsContact oContact{};
	TMatrix44 oAt = TMatrix44::IDENTITY;
	oAt.SetTranslation(m_vJellyPosition);
	if (pPhysics != TNULL &&
	    pPhysics->CollideShape(Varen::TSphereData(r), oAt, JELLY_TEST_FLAGS, oContact, pHelper) &&
	    oContact.m_pBody != TNULL) {
		vHit = oContact.m_vPosition;
		vHit.w = 1.0f;
		TFLOAT fSquash = (m_vJellyPosition - vHit).Magnitude() / r;
		m_fSquash = fSquash < SQUASH_MIN ? SQUASH_MIN : fSquash;
		m_vSquashNormal = oContact.m_vNormal;
		m_vSquashNormal.w = 1.0f;
		m_oMotion.m_uiContactFlags |= CONTACT_SQUASH;
		m_fSquashScale = 1.0f / Sqrt(m_fSquash);
		m_vSquashOffset = PlomEntitySquashScaled(m_vSquashNormal, (m_vJellyPosition - p).DotProduct(m_vSquashNormal));
	}

	// 4. Stretch along the flight after a launch.
	if (m_fStretchTime > 0.0f) {
		m_fStretchTime = m_fStretchTime - a_fDeltaTime > 0.0f ? m_fStretchTime - a_fDeltaTime : 0.0f;
		TVector4 d = p - m_vLaunchPosition;
		TFLOAT fLen = d.Magnitude();
		d = fLen > 0.0f ? PlomEntitySquashScaled(d, 1.0f / fLen) : TVector4(0.0f, 0.0f, 1.0f, 1.0f);
		TFLOAT fExtra = ((fLen < fReach ? fLen : fReach) - 0.2f * r) * 2.0f / r;
		if (fExtra < 0.0f) fExtra = 0.0f;
		TFLOAT fShare = pSize->m_fLaunchStretchTime > 0.0f ? m_fStretchTime / pSize->m_fLaunchStretchTime : 0.0f;
		m_fStretch = 1.0f + fExtra * (fShare < 1.0f ? fShare : 1.0f);
		m_vStretchDirection = d;
		m_fStretchScale = 1.0f / Sqrt(m_fStretch);
	} else {
		m_fStretch = m_fStretchScale = 1.0f;
		m_fStretchTime = 0.0f;
		m_vStretchDirection.Set(0.0f, 0.0f, 0.0f, 1.0f);
	}

	// 5. Paint thrown by a hard press.
	const TVector4 v = m_oPositionSpring.m_vVelocity;
	const TVector4 vBase = vHit + PlomEntitySquashScaled(m_vSquashNormal, 0.1f);
	const TBOOL bColoured = CurrentColour() != COLOUR_WHITE;
	TFLOAT fDiff = m_fSquashScale - m_fSplashSquashScale;
	if (m_fSquashScale > SPLASH_SCALE_MIN && fDiff > SPLASH_SCALE_STEP) {
		TFLOAT fInward = -m_vSquashNormal.DotProduct(v);
		if (bColoured && fInward > pSize->m_fSplatSquashThreshold) {
			ThrowSquashSplash(vBase, v, fInward, fDiff, r);
			m_fSplashSquashScale = m_fSquashScale;
		}
	} else if (m_fSquashScale < SPLASH_SCALE_RELAX) {
		m_fSplashSquashScale = 1.0f;
	}

	if ((m_oMotion.m_uiContactFlags & CONTACT_SQUASH) && !(m_oMotion.m_uiPrevContactFlags & CONTACT_SQUASH) &&
	    Varen::TMath::Abs(m_vSquashNormal.DotProduct(v)) > SPLASH_EFFECT_SPEED && bColoured) {
		Varen::TParticleEffect* pSplash = GetLoadedEffect("Plom_PaintSplash");
		if (pSplash != TNULL && m_pColourComponent != TNULL)
			AParticleEffectHelper::SetColour(pSplash, m_pColourComponent->GetPulseColourB(), TNULL);
		APlomNeighbours::Get().StartEffect(this, "Plom_PaintSplash", vBase, 1.0f);
	}
}

void APlomEntity::ThrowSquashSplash(const TVector4& a_rvBase, const TVector4& a_rvVelocity, TFLOAT a_fInward,
                                    TFLOAT a_fDiff, TFLOAT a_fRadius)
{
	APaintParticleSystem* pParticles = APaintParticleSystem::GetInstance();
	if (pParticles == TNULL) return;
	Varen::TRandom& rRandom = SquashRandom();
	const TINT iCount = TINT(std::ceil(10.0f * a_fDiff)) + 5;
	const TINT iSplats = TINT(std::ceil(0.25f * TFLOAT(iCount)));
	const TMatrix44 oM = UpTo(m_vSquashNormal);
	const TFLOAT s = m_fSquashScale / SPLASH_SCALE_MIN;
	// The jelly's velocity mirrored at the surface.
	const TVector4 u = a_rvVelocity + PlomEntitySquashScaled(m_vSquashNormal, 2.0f * a_fInward);
	const TUINT32 uiColour = m_pColourComponent != TNULL ? m_pColourComponent->GetPulseColourB() : GetColourARGB();
	for (TINT i = 0; i < iCount; i++) {
		TFLOAT fAngle = rRandom.GetFloat() * Varen::TMath::TWO_PI;
		TVector4 d = Rotate(oM, TVector4(Varen::TMath::Sin(fAngle), 0.0f, Varen::TMath::Cos(fAngle), 1.0f));
		TVector4 vPosition = a_rvBase + PlomEntitySquashScaled(d, 0.75f * a_fRadius);
		d.y -= 0.5f + 0.207f * rRandom.GetFloat();
		TVector4 vVelocity = PlomEntitySquashScaled(d, 5.0f * a_fRadius * s) + PlomEntitySquashScaled(u, 0.2f);
		TBOOL bSplat = i < iSplats;
		// The drops that leave a splat carry the hero colour's spray effect.
		pParticles->SpawnParticle(vPosition, vVelocity, uiColour, a_fRadius, bSplat ? m_pSplatMaterial : TNULL,
		                          bSplat ? GetTintedEffect(CurrentColour(), TTRUE) : TNULL, m_pPaintQueryHelper,
		                          m_pPaintQueryHelperOther);
	}
}

void APlomEntity::AddThread(const TVector4& a_rvContact, const TVector4& a_rvNormal)
{
	PlomThread* pThread = m_oFreeThreads.PopBack();
	if (pThread == TNULL) pThread = m_oUsedThreads.PopBack();
	if (pThread == TNULL) return;
	const PlomEntityProperties* pSize = FindSizeProperties(m_iSize);
	const TFLOAT r = pSize != TNULL ? pSize->m_fRadius : 1.0f;

	Varen::TRandom& rRandom = SquashRandom();
	// Half a turn: the threads of one contact lie on one side of the normal's frame.
	const TFLOAT a1 = rRandom.GetFloat() * Varen::TMath::PI;
	const TFLOAT a2 = rRandom.GetFloat() * (Varen::TMath::PI / 6.0f);
	const TMatrix44 oM = UpTo(a_rvNormal);
	TMatrix44 oInvR = m_oPhysicsMatrix;
	oInvR.SetTranslation(TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	oInvR.InvertOrthogonal();

	const TFLOAT fSin2 = Varen::TMath::Sin(a2);
	const TFLOAT fSin1 = Varen::TMath::Sin(a1);
	const TFLOAT fCos1 = Varen::TMath::Cos(a1);
	pThread->m_vAnchorDirection =
	    Rotate(oInvR, Rotate(oM, TVector4(fSin2 * fCos1, Varen::TMath::Cos(a2), fSin2 * fSin1, 1.0f)));

	TFLOAT f = 1.0f;
	if (m_oMotion.m_uiContactFlags & CONTACT_SQUASH) {
		TFLOAT k = Varen::TMath::Abs(m_vSquashNormal.DotProduct(a_rvNormal));
		f = m_fSquashScale * k + (1.0f - k);
	}
	const TFLOAT L = r * f * fSin2;
	pThread->m_vEndPoint = a_rvContact + Rotate(oM, TVector4(L * fCos1, 0.0f, L * fSin1, 1.0f));
	pThread->m_vEndPoint.w = 1.0f;
	pThread->m_vAnchorPoint = pThread->m_vEndPoint;

	const TINT iColour = CurrentColour();
	const TUINT32* pBodyMap = GetPlomBodyColourMap();
	// The maps hold the 16 paint colours; ink has no entry and takes its paint colour.
	TUINT32 uiBody = (pBodyMap != TNULL && iColour >= 0 && iColour < APlomProperties::COLOURS_PER_MAP)
	                     ? pBodyMap[iColour]
	                     : APlomColourComponent::GetPaintARGB(TUINT(iColour));
	const TFLOAT fBallAlpha = m_pAnimationComponent != TNULL ? m_pAnimationComponent->GetBallAlpha() : 1.0f;
	TUINT32 uiAlpha = TUINT32(fBallAlpha * 192.0f) & 0xFFu;
	pThread->m_uiHeroColour = (uiBody & 0x00FFFFFFu) | (uiAlpha << 24);
	TUINT32 uiPulse = m_pColourComponent != TNULL ? m_pColourComponent->GetPulseColourB() : GetColourARGB();
	pThread->m_uiStuckColour = (uiPulse & 0x00FFFFFFu) | (THREAD_STUCK_ALPHA << 24);

	m_oUsedThreads.PushFront(pThread);
}
