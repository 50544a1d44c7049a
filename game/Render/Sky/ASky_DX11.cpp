#include "game/Render/Sky/ASky_DX11.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TVector3.h"
#include "game/Cameras/ACamera.h"

using namespace Varen;

namespace {

constexpr TFLOAT MIN_UP_LENGTH_SQ = 0.025f;
const TVector4 OPAQUE_BLACK(0.0f, 0.0f, 0.0f, 1.0f);
const TVector4 ORIGIN(0.0f, 0.0f, 0.0f, 1.0f);

TVector4 Lerp4(const TVector4& a_rvA, const TVector4& a_rvB, TFLOAT a_fT)
{
	return TVector4(TMath::Lerp(a_rvA.x, a_rvB.x, a_fT), TMath::Lerp(a_rvA.y, a_rvB.y, a_fT),
	                TMath::Lerp(a_rvA.z, a_rvB.z, a_fT), TMath::Lerp(a_rvA.w, a_rvB.w, a_fT));
}

TUINT32 ToByte(TFLOAT a_fValue)
{
	const TFLOAT fClamped = a_fValue < 0.0f ? 0.0f : (a_fValue > 1.0f ? 1.0f : a_fValue);
	return TUINT32(fClamped * 255.0f + 0.5f);
}

void Fill(ASky::ColourRecord& a_rRecord)
{
	for (TVector4& rvColour : a_rRecord.m_avColours) rvColour = OPAQUE_BLACK;
}

} // namespace

const TCHAR* const ASky::s_aszDomeModels[NUM_LAYERS] = {"sky_base.txs", "sky_cloudsbig.txs", "sky_cloudssmall.txs"};
const TCHAR* const ASky::s_aszStarModels[NUM_LAYERS] = {"sky_base_stars.txs", "sky_cloudsbig_stars.txs",
                                                        "sky_cloudssmall_stars.txs"};
const TFLOAT ASky::s_afDomeTurn[NUM_LAYERS] = {1.0f, 2.0f, 3.0f};
const TFLOAT ASky::s_afStarTurn[NUM_LAYERS] = {1.0f, 2.0f, 5.0f};
// Layer 0's stars do not twinkle.
const TFLOAT ASky::s_afTwinkleSpeed[NUM_LAYERS] = {0.0f, 0.5f, 0.2f};

ASky::ASky()
    : m_uiTopColour(0xFF000000u), m_uiBottomColour(0xFF000000u), m_aSlots{}, m_apRenderCalls{}, m_iNumRenderCalls(0),
      m_bSkySpaceLoaded(TFALSE), m_vStarOffset(ORIGIN), m_fStarSpeed(0.0f), m_fStarTime(0.0f), m_afDomeAngle{},
      m_afStarAngle{}, m_fRotationSpeed(0.0f), m_oLastBackground{}
{
	Fill(m_oBackground);
	for (TINT i = 0; i < NUM_LAYERS; i++) {
		Fill(m_aClouds[i]);
		Fill(m_aStars[i]);
	}
	// Not built yet: the dome models' world materials (order table 9 of TWorldShaderHAL, blend
	// mode 19, the first two passes exchanged, multipass blend types 18 and 11, UV stream 1 for
	// stage 1, user-data index 2 = the layer's colour slot), their TWorldVIS objects with
	// RenderSkyMesh, and the background's flush callback on order table 9 with its shaders.
	Reset();
}

ASky::~ASky() {}

void ASky::Reset()
{
	m_bTransitionStarted = TFALSE;
	m_bTransitionFinished = TFALSE;
	m_fCloudDescendSpeed = 0.0f;
	m_fCloudDescendAcceleration = 0.0f;
	m_fCloudDescendTime = 0.0f;
	m_fCloudDescendTimeGiven = 1.0f;
	m_vCloudOffset = ORIGIN;
	m_fBackgroundFade = 1.0f;
	m_bCloudsVisible = TTRUE;
	m_bStarsVisible = TFALSE;
	for (TFLOAT& rfPhase : m_afTwinklePhase) rfPhase = 1.0f;
}

void ASky::LoadSkySpace()
{
	// Not built yet: the star models' world materials (one texture, blend mode 20 for layer 0
	// and 21 for the others, multipass blend type 18) and their TWorldVIS objects.
	for (ColourRecord& rRecord : m_aStars) Fill(rRecord);
	m_bSkySpaceLoaded = TTRUE;
}

TUINT32 ASky::Pack(const TVector4& a_rvColour, TFLOAT a_fAlphaScale)
{
	return (ToByte(a_rvColour.w * a_fAlphaScale) << 24) | (ToByte(a_rvColour.x) << 16) | (ToByte(a_rvColour.y) << 8) |
	       ToByte(a_rvColour.z);
}

void ASky::MoveTowards(ColourRecord& a_rRecord, const ColourRecord& a_rTarget, TFLOAT a_fT)
{
	for (TINT i = 0; i < NUM_COLOURS; i++) {
		TVector4& rv = a_rRecord.m_avColours[i];
		const TVector4& rvTarget = a_rTarget.m_avColours[i];
		// t = 1 lands exactly on the target.
		rv = a_fT == 1.0f ? rvTarget
		                  : TVector4(rv.x + (rvTarget.x - rv.x) * a_fT, rv.y + (rvTarget.y - rv.y) * a_fT,
		                             rv.z + (rvTarget.z - rv.z) * a_fT, rv.w + (rvTarget.w - rv.w) * a_fT);
	}
}

void ASky::SetSlot(TINT a_iSlot, const ColourRecord& a_rRecord, TFLOAT a_fAlphaScale)
{
	m_aSlots[a_iSlot].m_uiColour0 = Pack(a_rRecord.m_avColours[0], a_fAlphaScale);
	m_aSlots[a_iSlot].m_uiColour1 = Pack(a_rRecord.m_avColours[2], a_fAlphaScale);
	// Not built yet: TWorldShaderHAL colour slot a_iSlot (GetColours) takes the pair.
}

void ASky::BlendSettings(TFLOAT a_fT, const ColourRecord& a_rBackground, const ColourRecord* a_pClouds)
{
	MoveTowards(m_oBackground, a_rBackground, a_fT);
	m_uiTopColour = Pack(m_oBackground.m_avColours[0], m_fBackgroundFade);
	m_uiBottomColour = Pack(m_oBackground.m_avColours[2], m_fBackgroundFade);
	for (TINT i = 0; i < NUM_LAYERS; i++) {
		if (!m_bTransitionStarted) {
			MoveTowards(m_aClouds[i], a_pClouds[i], a_fT);
			SetSlot(i, m_aClouds[i], 1.0f);
		}
		if (m_bSkySpaceLoaded) {
			MoveTowards(m_aStars[i], a_pClouds[i], a_fT);
			SetSlot(i + STAR_SLOT_OFFSET, m_aStars[i], 1.0f);
		}
	}
}

void ASky::StartSkySpaceTransition(TFLOAT a_fDescendSpeed, TFLOAT a_fCloudDescendTime, TFLOAT a_fStarDrop,
                                   TFLOAT a_fStarSpeed, TFLOAT a_fStarTime)
{
	if (m_bTransitionStarted) return;
	TASSERT(a_fCloudDescendTime > 0.0f);
	m_fCloudDescendAcceleration = DESCEND_ACCELERATION;
	m_bCloudsVisible = TTRUE;
	m_vCloudOffset = ORIGIN;
	m_fCloudDescendSpeed = a_fDescendSpeed;
	m_fCloudDescendTime = a_fCloudDescendTime;
	m_fCloudDescendTimeGiven = a_fCloudDescendTime;
	m_bStarsVisible = TTRUE;
	m_vStarOffset = ORIGIN;
	m_vStarOffset.y -= a_fStarDrop;
	m_fStarSpeed = a_fStarSpeed;
	m_fStarTime = a_fStarTime;
	m_afTwinklePhase[0] = 1.0f;
	m_afTwinklePhase[1] = TMath::HALF_PI;
	m_afTwinklePhase[2] = TMath::HALF_PI;
	m_bTransitionStarted = TTRUE;
	m_bTransitionFinished = TFALSE;
}

void ASky::Update(TFLOAT a_fDeltaTime)
{
	if (m_bTransitionStarted && !m_bTransitionFinished) {
		TBOOL bFinished = TTRUE;
		if (m_fBackgroundFade > 0.0f) {
			bFinished = TFALSE;
			m_fBackgroundFade -= FADE_SPEED * a_fDeltaTime;
			if (m_fBackgroundFade < 0.0f) m_fBackgroundFade = 0.0f;
		}
		if (m_fCloudDescendTime > 0.0f) {
			bFinished = TFALSE;
			m_fCloudDescendSpeed += m_fCloudDescendAcceleration * a_fDeltaTime;
			m_vCloudOffset.y += m_fCloudDescendSpeed * a_fDeltaTime;
			m_fCloudDescendTime -= a_fDeltaTime;
			if (m_fCloudDescendTime <= 0.0f) {
				m_fCloudDescendTime = 0.0f;
				m_bCloudsVisible = TFALSE;
			}
		}
		if (m_fStarTime > 0.0f) {
			bFinished = TFALSE;
			m_vStarOffset.y += m_fStarSpeed * a_fDeltaTime;
			m_fStarTime -= a_fDeltaTime;
		}
		m_bTransitionFinished = bFinished;
	}
	if (m_bTransitionFinished && m_bSkySpaceLoaded) {
		for (TINT i = 0; i < NUM_LAYERS; i++) {
			TFLOAT fFactor = 1.0f;
			if (s_afTwinkleSpeed[i] > 0.0f) {
				m_afTwinklePhase[i] += s_afTwinkleSpeed[i] * a_fDeltaTime;
				fFactor = (TMath::Sin(m_afTwinklePhase[i]) + 1.0f) * 0.5f;
				if (fFactor < MIN_TWINKLE) fFactor = MIN_TWINKLE;
			}
			SetSlot(i + STAR_SLOT_OFFSET, m_aStars[i], fFactor);
		}
	}
	const TFLOAT fTurn = a_fDeltaTime * m_fRotationSpeed;
	// Not built yet: the dome and star model instances turned about y by these angles
	// (TMatrix44::RotateY on their transforms).
	for (TINT i = 0; i < NUM_LAYERS; i++) {
		if (m_bCloudsVisible) m_afDomeAngle[i] += fTurn * s_afDomeTurn[i];
		if (m_bStarsVisible) m_afStarAngle[i] += fTurn * s_afStarTurn[i];
	}
}

void ASky::Render(ACamera* a_pCamera)
{
	TASSERT(m_iNumRenderCalls < MAX_RENDER_CALLS);
	// A flush that did not come leaves the list full: later cameras are dropped, not written past it.
	if (m_iNumRenderCalls >= MAX_RENDER_CALLS) return;
	m_apRenderCalls[m_iNumRenderCalls++] = a_pCamera;
	// Not built yet: the dome (and star) layers 2, 1, 0 placed at the camera plus their offset,
	// culled through their TWorldVIS with the view matrix and drawn through RenderSkyMesh.
}

void ASky::FlushBackground()
{
	for (TINT i = 0; i < m_iNumRenderCalls; i++) {
		if (m_apRenderCalls[i] == TNULL) continue;
		m_oLastBackground = ComputeBackground(m_apRenderCalls[i]->GetMatrix());
		// Not built yet: the background quad's draw (input layout, pass-through shaders,
		// vertex constants 0-3 = the transform, TRenderDX11::DrawImmediate of the strip).
	}
	m_iNumRenderCalls = 0;
}

ASky::Background ASky::ComputeBackground(const TMatrix44& a_rCamera) const
{
	Background oOut;
	TMatrix44 oInverse = a_rCamera;
	oInverse.InvertOrthonormal();
	TVector3 vUp;
	TMatrix44::RotateVector(vUp, oInverse, TVector3(0.0f, -1.0f, 0.0f));
	vUp.z = 0.0f;
	const TFLOAT fLengthSq = vUp.x * vUp.x + vUp.y * vUp.y;
	if (fLengthSq >= MIN_UP_LENGTH_SQ) {
		const TFLOAT fLength = TMath::Sqrt(fLengthSq);
		vUp = TVector3(vUp.x / fLength, vUp.y / fLength, 0.0f);
	} else
		vUp = TVector3(0.0f, -1.0f, 0.0f);
	TFLOAT fDot = -vUp.y;
	fDot = fDot < -1.0f ? -1.0f : (fDot > 1.0f ? 1.0f : fDot);
	TFLOAT fCamRot = TMath::ACos(fDot);
	if (vUp.x < 0.0f) fCamRot = TMath::TWO_PI - fCamRot;
	TASSERT(fCamRot >= 0.f && fCamRot <= TMath::TWO_PI);

	const TFLOAT fR = fCamRot > TMath::PI ? fCamRot - TMath::PI : fCamRot;
	const TFLOAT fA = TMath::Abs(TMath::PI / 4.0f - fR);
	const TFLOAT fB = TMath::Abs(3.0f * TMath::PI / 4.0f - fR);
	const TFLOAT fMinRot = fA < fB ? fA : fB;
	oOut.m_fScale = TMath::Lerp(MAX_COVER_SCALE, 1.0f, fMinRot / TMath::HALF_PI);
	oOut.m_fRoll = fCamRot;
	const TFLOAT fCos = TMath::Cos(-fCamRot) * oOut.m_fScale;
	const TFLOAT fSin = TMath::Sin(-fCamRot) * oOut.m_fScale;
	oOut.m_oTransform = TMatrix44::IDENTITY;
	oOut.m_oTransform.AsBasisVector4(0) = TVector4(fCos, fSin, 0.0f, 0.0f);
	oOut.m_oTransform.AsBasisVector4(1) = TVector4(-fSin, fCos, 0.0f, 0.0f);

	const TVector4& rvForward = a_rCamera.AsBasisVector4(2);
	const TFLOAT fPitch = -rvForward.y;
	const TFLOAT fT = TMath::Abs(fPitch);
	const TVector4& rvZenith = m_oBackground.m_avColours[0];
	const TVector4& rvHorizon = m_oBackground.m_avColours[2];
	if (fPitch > 0.0f) {
		oOut.m_uiTop = Pack(rvZenith, m_fBackgroundFade);
		oOut.m_uiBottom = Pack(Lerp4(rvHorizon, rvZenith, fT), m_fBackgroundFade);
	} else {
		oOut.m_uiTop = Pack(Lerp4(rvZenith, rvHorizon, fT), m_fBackgroundFade);
		oOut.m_uiBottom = Pack(rvHorizon, m_fBackgroundFade);
	}
	return oOut;
}
