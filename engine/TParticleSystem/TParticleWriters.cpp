#include "engine/TParticleSystem/TParticleWriters.h"

#include <cmath>
#include <initializer_list>

#include "engine/Core/TDebug.h"
#include "engine/File/T2ResourceManager.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TRandom.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TRender.h"
#include "engine/Render/TRenderContext.h"
#include "engine/TParticleSystem/TGenericParticles.h"
#include "engine/TParticleSystem/TGenericParticlesSettings.h"
#include "engine/TParticleSystem/TParticleKeyEffects.h"
#include "engine/TParticleSystem/TParticleMaterial.h"
#include "engine/TParticleSystem/TParticleMesh.h"
#include "engine/TParticleSystem/TParticleRandom.h"
#include "engine/TParticleSystem/TParticleRecords.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/Varen/TScheduler.h"
#include "engine/Varen/TSystemManager.h"

namespace Varen {

namespace {

typedef TGenericParticlesSettings WriterSettings;

// What every writer of one draw shares.
struct WriterDrawState
{
	TVector4 m_avQuadCorner[4];
	TVector4 m_aavSlotCorner[TParticleWriters::MAX_ROTATION_SLOTS][4];
	TINT m_iSlotCount = 1;
	TINT m_aiTint[3] = {255, 255, 255};
	// Vertices a colour writer fills per particle.
	TINT m_iColourVerts = 4;
	// Texture frames: the material's table, or the whole texture.
	const TParticleMaterial* m_pMaterial = TNULL;
	TFLOAT m_fUVCos = 1.0f;
	TFLOAT m_fUVSin = 0.0f;
	const TSparksRenderSettings* m_pSparks = TNULL;
	const TVelocityRenderSettings* m_pVelocity = TNULL;
	TParticleWriters::t_SizeReader m_fnSize = TNULL;
	// Ribbons.
	TFLOAT m_fYoungest = 0.0f;
	TFLOAT m_fInvSpan = 1.0f;
};

WriterDrawState s_oWriterDraw;

const TParticleUVRect s_oWriterWholeTexture = {0.0f, 0.0f, 1.0f, 1.0f};

TGenericParticles* WriterParticles(void* a_pUserData)
{
	return static_cast<TGenericParticles*>(a_pUserData);
}

template <class T>
const T* WriterRecord(const TPtr32<TUINT8>& a_rpRecord)
{
	return reinterpret_cast<const T*>(a_rpRecord.Get());
}

// The particle's texture frame. A frame outside the material's table (or no table) is the
// whole texture.
const TParticleUVRect& WriterFrame(TGenericParticles* a_pParticles, TINT a_iParticle)
{
	const TParticleMaterial* pMaterial = s_oWriterDraw.m_pMaterial;
	if (pMaterial == TNULL) return s_oWriterWholeTexture;
	const TUINT32 uiFrame = a_pParticles->m_aiUVIndex[a_iParticle];
	if (uiFrame >= TUINT32(pMaterial->GetNumUVRects())) return s_oWriterWholeTexture;
	return *pMaterial->GetUVRect(TINT(uiFrame));
}

TFLOAT WriterPlainSize(TGenericParticles* a_pParticles, TINT a_iIndex)
{
	return a_pParticles->m_afSize[a_iIndex];
}

TVector4 WriterScaled(const TVector4& a_rv, TFLOAT a_fScale)
{
	return TVector4(a_rv.x * a_fScale, a_rv.y * a_fScale, a_rv.z * a_fScale, a_rv.w);
}

// ---- positions ----

void WritePlainQuad(TParticleMesh* a_pMesh, TINT a_iVert, TINT a_iParticle, void* a_pUserData)
{
	TGenericParticles* pParticles = WriterParticles(a_pUserData);
	const TVector4& rvPosition = pParticles->m_avPosition[a_iParticle];
	const TFLOAT fSize = s_oWriterDraw.m_fnSize(pParticles, a_iParticle);
	for (TINT k = 0; k < 4; k++)
		a_pMesh->SetPosition(TUINT32(a_iVert + k), rvPosition, WriterScaled(s_oWriterDraw.m_avQuadCorner[k], fSize));
}

void WriteTurningQuad(TParticleMesh* a_pMesh, TINT a_iVert, TINT a_iParticle, void* a_pUserData)
{
	TGenericParticles* pParticles = WriterParticles(a_pUserData);
	const TVector4& rvPosition = pParticles->m_avPosition[a_iParticle];
	const TFLOAT fSize = s_oWriterDraw.m_fnSize(pParticles, a_iParticle);
	const TVector4* pSlot = s_oWriterDraw.m_aavSlotCorner[a_iParticle & (s_oWriterDraw.m_iSlotCount - 1)];
	static const TINT s_aiOrder[4] = {2, 0, 3, 1};
	for (TINT k = 0; k < 4; k++)
		a_pMesh->SetPosition(TUINT32(a_iVert + k), rvPosition, WriterScaled(pSlot[s_aiOrder[k]], fSize));
}

const TVector4 s_vWriterDown(0.0f, -1.0f, 0.0f, 0.0f);

// The velocity's direction ((0, 0, 1) for none).
TVector4 WriterDirection(TGenericParticles* a_pParticles, TINT a_iParticle)
{
	TVector4 vDirection = a_pParticles->m_avVelocity[a_iParticle];
	vDirection.Normalise();
	return vDirection;
}

void WriteSpark(TParticleMesh* a_pMesh, TINT a_iVert, TINT a_iParticle, void* a_pUserData)
{
	TGenericParticles* pParticles = WriterParticles(a_pUserData);
	const TSparksRenderSettings& rSparks = *s_oWriterDraw.m_pSparks;
	const TVector4& rvPosition = pParticles->m_avPosition[a_iParticle];
	const TFLOAT fSize = s_oWriterDraw.m_fnSize(pParticles, a_iParticle);
	const TVector4 vDirection = WriterDirection(pParticles, a_iParticle);
	TVector4 vSide;
	vSide.CrossProduct(WriterScaled(vDirection, rSparks.m_fWidth * fSize), s_vWriterDown);
	a_pMesh->SetPosition(TUINT32(a_iVert + 0), rvPosition, vSide);
	a_pMesh->SetPosition(TUINT32(a_iVert + 1), rvPosition, WriterScaled(vDirection, rSparks.m_fFront * fSize));
	a_pMesh->SetPosition(TUINT32(a_iVert + 2), rvPosition, WriterScaled(vDirection, -rSparks.m_fBack * fSize));
	a_pMesh->SetPosition(TUINT32(a_iVert + 3), rvPosition, WriterScaled(vSide, -1.0f));
}

void WriteVelocityQuad(TParticleMesh* a_pMesh, TINT a_iVert, TINT a_iParticle, void* a_pUserData)
{
	TGenericParticles* pParticles = WriterParticles(a_pUserData);
	const TVelocityRenderSettings& rVelocity = *s_oWriterDraw.m_pVelocity;
	const TVector4& rvPosition = pParticles->m_avPosition[a_iParticle];
	const TFLOAT fSize = s_oWriterDraw.m_fnSize(pParticles, a_iParticle);
	const TVector4 vDirection = WriterDirection(pParticles, a_iParticle);
	TVector4 vA;
	vA.CrossProduct(WriterScaled(vDirection, rVelocity.m_fWidth * fSize), s_vWriterDown);
	const TVector4 vB = WriterScaled(vDirection, rVelocity.m_fLength * fSize);
	a_pMesh->SetPosition(TUINT32(a_iVert + 0), rvPosition, TVector4(vB.x - vA.x, vB.y - vA.y, vB.z - vA.z, 1.0f));
	a_pMesh->SetPosition(TUINT32(a_iVert + 1), rvPosition, TVector4(-vB.x - vA.x, -vB.y - vA.y, -vB.z - vA.z, 1.0f));
	a_pMesh->SetPosition(TUINT32(a_iVert + 2), rvPosition, TVector4(vB.x + vA.x, vB.y + vA.y, vB.z + vA.z, 1.0f));
	a_pMesh->SetPosition(TUINT32(a_iVert + 3), rvPosition, TVector4(vA.x - vB.x, vA.y - vB.y, vA.z - vB.z, 1.0f));
}

// ---- texture coordinates ----

void WriteRectUV(TParticleMesh* a_pMesh, TINT a_iVert, TINT a_iParticle, void* a_pUserData)
{
	const TParticleUVRect& r = WriterFrame(WriterParticles(a_pUserData), a_iParticle);
	a_pMesh->SetUV(TUINT32(a_iVert + 0), r.m_fUMin, r.m_fVMin);
	a_pMesh->SetUV(TUINT32(a_iVert + 1), r.m_fUMin, r.m_fVMax);
	a_pMesh->SetUV(TUINT32(a_iVert + 2), r.m_fUMax, r.m_fVMin);
	a_pMesh->SetUV(TUINT32(a_iVert + 3), r.m_fUMax, r.m_fVMax);
}

void WriteTurnedRectUV(TParticleMesh* a_pMesh, TINT a_iVert, TINT a_iParticle, void* a_pUserData)
{
	const TParticleUVRect& r = WriterFrame(WriterParticles(a_pUserData), a_iParticle);
	const TFLOAT fUC = (r.m_fUMin + r.m_fUMax) * 0.5f;
	const TFLOAT fVC = (r.m_fVMin + r.m_fVMax) * 0.5f;
	const TFLOAT c = s_oWriterDraw.m_fUVCos;
	const TFLOAT s = s_oWriterDraw.m_fUVSin;
	const TFLOAT afCorners[4][2] = {{r.m_fUMin, r.m_fVMin}, {r.m_fUMin, r.m_fVMax}, {r.m_fUMax, r.m_fVMin}, {r.m_fUMax, r.m_fVMax}};
	for (TINT k = 0; k < 4; k++) {
		const TFLOAT fDU = afCorners[k][0] - fUC;
		const TFLOAT fDV = afCorners[k][1] - fVC;
		a_pMesh->SetUV(TUINT32(a_iVert + k), fUC + fDU * c - fDV * s, fVC + fDU * s + fDV * c);
	}
}

void WriteSparkUV(TParticleMesh* a_pMesh, TINT a_iVert, TINT a_iParticle, void* a_pUserData)
{
	const TParticleUVRect& r = WriterFrame(WriterParticles(a_pUserData), a_iParticle);
	const TFLOAT fUMid = (r.m_fUMin + r.m_fUMax) * 0.5f;
	const TFLOAT fVMid = (r.m_fVMin + r.m_fVMax) * 0.5f;
	a_pMesh->SetUV(TUINT32(a_iVert + 0), r.m_fUMin, fVMid);
	a_pMesh->SetUV(TUINT32(a_iVert + 1), fUMid, r.m_fVMin);
	a_pMesh->SetUV(TUINT32(a_iVert + 2), fUMid, r.m_fVMax);
	a_pMesh->SetUV(TUINT32(a_iVert + 3), r.m_fUMax, fVMid);
}

void WriteRibbonLifeUV(TParticleMesh* a_pMesh, TINT a_iVert, TINT a_iParticle, void* a_pUserData)
{
	const TFLOAT fLife = TMath::Min(WriterParticles(a_pUserData)->m_afLife[a_iParticle], 1.0f);
	const TFLOAT fW = (fLife - s_oWriterDraw.m_fYoungest) * s_oWriterDraw.m_fInvSpan;
	a_pMesh->SetUV(TUINT32(a_iVert + 0), 0.0f, fW);
	a_pMesh->SetUV(TUINT32(a_iVert + 1), 1.0f, fW);
}

void WriteRibbonFrameUV(TParticleMesh* a_pMesh, TINT a_iVert, TINT a_iParticle, void* a_pUserData)
{
	const TParticleUVRect& r = WriterFrame(WriterParticles(a_pUserData), a_iParticle);
	a_pMesh->SetUV(TUINT32(a_iVert + 0), r.m_fUMin, r.m_fVMax);
	a_pMesh->SetUV(TUINT32(a_iVert + 1), r.m_fUMax, r.m_fVMax);
}

// ---- colours ----

void WriterFillColour(TParticleMesh* a_pMesh, TINT a_iVert, TUINT32 a_uiColour)
{
	for (TINT k = 0; k < s_oWriterDraw.m_iColourVerts; k++) a_pMesh->SetColour(TUINT32(a_iVert + k), a_uiColour);
}

void WritePlainColour(TParticleMesh* a_pMesh, TINT a_iVert, TINT a_iParticle, void* a_pUserData)
{
	WriterFillColour(a_pMesh, a_iVert, WriterParticles(a_pUserData)->m_auiColour[a_iParticle]);
}

void WriteKeyedColour(TParticleMesh* a_pMesh, TINT a_iVert, TINT a_iParticle, void* a_pUserData)
{
	WriterFillColour(a_pMesh, a_iVert, TParticleKeyEffects::GetKeyedColour(WriterParticles(a_pUserData), a_iParticle));
}

void WriteLitColour(TParticleMesh* a_pMesh, TINT a_iVert, TINT a_iParticle, void* a_pUserData)
{
	const TUINT32 uiColour = WriterParticles(a_pUserData)->m_auiColour[a_iParticle];
	WriterFillColour(a_pMesh, a_iVert, TParticleWriters::LightColour(uiColour, s_oWriterDraw.m_aiTint));
}

void WriteLitKeyedColour(TParticleMesh* a_pMesh, TINT a_iVert, TINT a_iParticle, void* a_pUserData)
{
	const TUINT32 uiColour = TParticleKeyEffects::GetKeyedColour(WriterParticles(a_pUserData), a_iParticle);
	WriterFillColour(a_pMesh, a_iVert, TParticleWriters::LightColour(uiColour, s_oWriterDraw.m_aiTint));
}

TFLOAT WriterFrameTime()
{
	TSystemManager* pSystem = TSystemManager::GetSingleton();
	return pSystem != TNULL && pSystem->GetScheduler() != TNULL ? pSystem->GetScheduler()->GetCurrentDeltaTime() : 0.0f;
}

// Corners of a slot from its two half axes.
void WriterSlotCorners(TVector4* a_pCorners, const TVector4& a, const TVector4& b)
{
	a_pCorners[0].Set(b.x - a.x, b.y - a.y, b.z - a.z, b.w);
	a_pCorners[1].Set(a.x + b.x, a.y + b.y, a.z + b.z, b.w);
	a_pCorners[2].Set(-b.x - a.x, -b.y - a.y, -b.z - a.z, -b.w);
	a_pCorners[3].Set(a.x - b.x, a.y - b.y, a.z - b.z, a.w);
}

void WriterBuildSlots(TGenericParticles* a_pParticles, TRenderContext* a_pContext)
{
	const WriterSettings* pSettings = a_pParticles->GetSettings();
	const TFLOAT fDeltaTime = TParticleSystem::GetSingleton()->IsUpdatedSinceRender() ? WriterFrameTime() : 0.0f;
	TINT iCount = TMath::Min(TParticleWriters::GetNumRotationSlots(pSettings), a_pParticles->m_iNumRenderingParticles);
	if (pSettings->m_eRenderStyle == WriterSettings::RENDERSTYLE_ROTATEDQUAD) {
		const TAxisRenderSettings* pAxis = WriterRecord<TAxisRenderSettings>(pSettings->m_pAxisSettings);
		const TBOOL bCanonical = (pAxis->m_uiFlags & TAxisRenderSettings::FLAGS_CANONICALAXES) != 0;
		const TVector4 vAxis1(a_pParticles->m_afAxis1[0], a_pParticles->m_afAxis1[1], a_pParticles->m_afAxis1[2], 1.0f);
		const TVector4 vAxis2(a_pParticles->m_afAxis2[0], a_pParticles->m_afAxis2[1], a_pParticles->m_afAxis2[2], 1.0f);
		TMatrix44 oFrame = TMatrix44::IDENTITY;
		if (bCanonical) {
			TVector4 vCross;
			vCross.CrossProduct(vAxis1, vAxis2);
			oFrame.AsBasisVector4(0).Set(vAxis1.x, vAxis1.y, vAxis1.z, 0.0f);
			oFrame.AsBasisVector4(1).Set(vCross.x, vCross.y, vCross.z, 0.0f);
			oFrame.AsBasisVector4(2).Set(vAxis2.x, vAxis2.y, vAxis2.z, 0.0f);
		}
		for (TINT i = 0; i < iCount; i++) {
			a_pParticles->m_afAngles[i] += fDeltaTime;
			const TFLOAT fAngle = a_pParticles->m_afAngles[i];
			TVector4 a = bCanonical ? TVector4(1.0f, 0.0f, 0.0f, 1.0f) : vAxis1;
			TVector4 b = bCanonical ? TVector4(0.0f, 0.0f, 1.0f, 1.0f) : vAxis2;
			for (TVector4* pv : {&a, &b}) {
				pv->RotateX(pAxis->m_aafRates[0][i] * fAngle);
				pv->RotateY(pAxis->m_aafRates[1][i] * fAngle);
				pv->RotateZ(pAxis->m_aafRates[2][i] * fAngle);
				if (bCanonical) TMatrix44::RotateVector(*pv, oFrame, TVector4(*pv));
			}
			WriterSlotCorners(s_oWriterDraw.m_aavSlotCorner[i], a, b);
		}
	} else {
		const TQuadRenderSettings* pQuad = WriterRecord<TQuadRenderSettings>(pSettings->m_pQuadSettings);
		const TBOOL bFlat = pQuad != TNULL && pQuad->m_uiFlat != 0;
		const TMatrix44& rViewWorld = a_pContext != TNULL ? a_pContext->GetViewWorldMatrix() : TMatrix44::IDENTITY;
		for (TINT i = 0; i < iCount; i++) {
			a_pParticles->m_afAngles[i] += pQuad->m_afRates[i] * fDeltaTime;
			const TFLOAT s = std::sin(a_pParticles->m_afAngles[i]);
			const TFLOAT c = std::cos(a_pParticles->m_afAngles[i]);
			TVector4* pCorners = s_oWriterDraw.m_aavSlotCorner[i];
			if (bFlat) {
				const TFLOAT S = s * 0.5f;
				const TFLOAT C = c * 0.5f;
				pCorners[0].Set(S - C, 0.0f, C + S, 1.0f);
				pCorners[1].Set(S + C, 0.0f, C - S, 1.0f);
				pCorners[2].Set(-S - C, -0.0f, S - C, -1.0f);
				pCorners[3].Set(C - S, 0.0f, -S - C, 1.0f);
				continue;
			}
			TVector4 a;
			TVector4 b;
			TMatrix44::RotateVector(a, rViewWorld, TVector4(c * 0.5f, s * 0.5f, 0.0f, 1.0f));
			TMatrix44::RotateVector(b, rViewWorld, TVector4(-s * 0.5f, c * 0.5f, 0.0f, 1.0f));
			WriterSlotCorners(pCorners, a, b);
		}
	}
	s_oWriterDraw.m_iSlotCount = TParticleWriters::SlotCountFor(iCount);
}

void WriterBuildTint(const WriterSettings* a_pSettings, TRenderContext* a_pContext)
{
	TRender* pRender = TRender::GetSingleton();
	const TVector4 vLight = pRender != TNULL ? pRender->GetLightColourMatrix().AsBasisVector4(0) : TVector4::VEC_ZERO;
	const TVector4 vAmbient = a_pContext != TNULL ? a_pContext->GetAmbientColour() : TVector4::VEC_ZERO;
	const TFLOAT afTint[3] = {vLight.x * a_pSettings->m_fLightScale + vAmbient.x,
	                          vLight.y * a_pSettings->m_fLightScale + vAmbient.y,
	                          vLight.z * a_pSettings->m_fLightScale + vAmbient.z};
	for (TINT i = 0; i < 3; i++) {
		// Not a number is no light.
		const TFLOAT fChannel = afTint[i] * 255.0f;
		s_oWriterDraw.m_aiTint[i] = fChannel > 0.0f ? TINT(std::lround(TMath::Min(fChannel, 255.0f))) : 0;
	}
}

void WriterRenderRibbon(TGenericParticles* a_pParticles, const TParticleWriters::Writers& a_rWriters)
{
	const WriterSettings* pSettings = a_pParticles->GetSettings();
	const TRibbonRenderSettings* pRibbon = WriterRecord<TRibbonRenderSettings>(pSettings->m_pRibbonSettings);
	TParticleSystem* pSystem = TParticleSystem::GetSingleton();
	if (pRibbon == TNULL || a_pParticles->m_iNumRenderingParticles <= 1) return;

	// Up vector.
	TVector4 vUp(pRibbon->m_afUp[0], pRibbon->m_afUp[1], pRibbon->m_afUp[2], 0.0f);
	if (pRibbon->m_uiUpDir != TRibbonRenderSettings::RIBBONUP_VECTOR) {
		TASSERT(pRibbon->m_uiUpDir - TRibbonRenderSettings::RIBBONUP_EMITTERX >= 0);
		TASSERT(pRibbon->m_uiUpDir - TRibbonRenderSettings::RIBBONUP_EMITTERX <= 2);
		if (pRibbon->m_uiUpDir <= TRibbonRenderSettings::RIBBONUP_EMITTERZ)
			vUp = a_pParticles->m_oTransform.AsBasisVector4(pRibbon->m_uiUpDir - 1);
	}

	// The youngest first; longer ribbons keep their youngest MAX_RIBBON_PARTICLES.
	const TINT iAll = a_pParticles->m_iNumRenderingParticles;
	TUINT8 aiOrder[TParticleWriters::MAX_RIBBON_PARTICLES + 1];
	TUINT16 aiAll[512];
	const TINT iSorted = TMath::Min(iAll, TINT(sizeof(aiAll) / sizeof(aiAll[0])));
	for (TINT i = 0; i < iSorted; i++) aiAll[i] = TUINT16(i);
	const TINT n = TMath::Min(iSorted, TParticleWriters::MAX_RIBBON_PARTICLES);
	for (TINT j = 0; j < n; j++) {
		TFLOAT fSmallest = a_pParticles->m_afLife[aiAll[j]];
		for (TINT k = j + 1; k < iSorted; k++) {
			const TFLOAT fLife = a_pParticles->m_afLife[aiAll[k]];
			if (fLife < fSmallest) {
				fSmallest = fLife;
				const TUINT16 uiSwap = aiAll[j];
				aiAll[j] = aiAll[k];
				aiAll[k] = uiSwap;
			}
		}
	}
	for (TINT j = 0; j < n; j++) aiOrder[j] = TUINT8(aiAll[j]);
	aiOrder[n] = aiOrder[n - 1];

	s_oWriterDraw.m_fYoungest = a_pParticles->m_afLife[aiOrder[0]];
	const TFLOAT fSpan = TMath::Min(a_pParticles->m_afLife[aiOrder[n - 1]], 1.0f) - s_oWriterDraw.m_fYoungest;
	// Lives all equal: no span to spread over.
	s_oWriterDraw.m_fInvSpan = fSpan != 0.0f && std::isfinite(fSpan) ? 1.0f / fSpan : 1.0f;

	if (pRibbon->m_uiAttachHead != 0) {
		a_pParticles->m_avPosition[aiOrder[0]] = a_pParticles->m_oTransform.GetTranslation();
		if (a_pParticles->HasFlag(TGenericParticles::FLAGS_RESPAWN)) a_pParticles->m_afLife[aiOrder[0]] = 0.0f;
	}

	const TINT iVertsPerParticle = a_pParticles->GetVertsPerNumParticles(1);
	TVector4 vSide = TVector4::VEC_ZERO;
	TINT iStart = 0;
	while (iStart < n) {
		TParticleMesh* pMesh = pSystem->LockMesh(TUINT32(4 * n), TUINT32(iVertsPerParticle), a_pParticles->m_pMaterial);
		if (pMesh == TNULL) return;
		pMesh->SetMeshFlag(TParticles::MESHFLAG_QUADS_ON, TFALSE);
		pMesh->SetMeshFlag(TParticles::MESHFLAG_QUADS_OFF, TTRUE);
		const TINT iBatch = TMath::Min(TINT(pMesh->GetMaxVertices()) / 2, n - iStart);
		if (iBatch <= 0) return;
		for (TINT k = 0; k < iBatch; k++) {
			const TINT iPlace = iStart + k;
			const TINT i = aiOrder[iPlace];
			const TVector4& rvPosition = a_pParticles->m_avPosition[i];
			if (pRibbon->m_uiForwardDir != TRibbonRenderSettings::RIBBONFORWARD_TRAIL) {
				vSide = a_pParticles->m_avRibbonDir[i];
			} else if (iPlace + 1 < n) {
				const TVector4& rvNext = a_pParticles->m_avPosition[aiOrder[iPlace + 1]];
				TVector4 vAlong(rvNext.x - rvPosition.x, rvNext.y - rvPosition.y, rvNext.z - rvPosition.z, 0.0f);
				vAlong.Normalise();
				vSide.CrossProduct(vAlong, vUp);
			}
			const TINT iVert = 2 * k;
			a_rWriters.m_fnColour(pMesh, iVert, i, a_pParticles);
			a_rWriters.m_fnUV(pMesh, iVert, i, a_pParticles);
			const TFLOAT fSize = a_pParticles->m_afSize[i];
			pMesh->SetPosition(TUINT32(iVert), rvPosition, WriterScaled(vSide, fSize));
			pMesh->SetPosition(TUINT32(iVert + 1), rvPosition, WriterScaled(vSide, -fSize));
		}
		TASSERT(a_pParticles->GetVertsPerNumParticles(iBatch) == TINT(TUINT32(iBatch << 1)));
		pMesh->Commit(TUINT32(2 * iBatch), TUINT32(a_rWriters.m_fnIndices(pMesh, iBatch, a_pParticles)));
		if (iStart + iBatch >= n) return;
		// The next strip starts at this one's last point, so they join.
		iStart += iBatch > 1 ? iBatch - 1 : iBatch;
	}
}

void WriterRenderModel(TGenericParticles* a_pParticles, const TParticleWriters::Writers& a_rWriters)
{
	const WriterSettings* pSettings = a_pParticles->GetSettings();
	const TINT iRendering = a_pParticles->m_iNumRenderingParticles;
	if (iRendering <= 0) return;
	const TModelPtr oModel(pSettings->m_iModel);
	TASSERT(oModel.IsValid() && "Attempting to render undefined particle model");
	TModel* pModel = oModel.Get();
	TASSERT(pModel != TNULL && "Attempting to render broken particle model");
	if (pModel == TNULL) return;
	TASSERT(pModel->GetLODCount() >= 1);
	if (pModel->GetLODCount() < 1) return;
	const TModelLOD& rLOD = pModel->GetLOD(0);

	TRender* pRender = TRender::GetSingleton();
	TRenderContext* pContext = pRender != TNULL ? pRender->GetCurrentRenderContext() : TNULL;
	if (pContext == TNULL) return;
	const TMatrix44 oSavedModelView = pContext->GetModelViewMatrix();
	const TVector4 vSavedAmbient = pContext->GetAmbientColour();
	const TFLOAT fSavedAlpha = pContext->GetAlphaBlend();
	const TMatrix44 oSavedLight = pRender->GetLightColourMatrix();
	const TBOOL bLighting = (pSettings->m_uiFlags & WriterSettings::FLAGS_LIGHTING) != 0;
	const TBOOL bKeyed = pSettings->GetTimeline(WriterSettings::TIMELINE_COLOUR) != TNULL;
	if (!bLighting) {
		TMatrix44 oDark;
		for (TINT r = 0; r < 4; r++) oDark.AsBasisVector4(r).Set(0.0f, 0.0f, 0.0f, 1.0f);
		pRender->SetLightColourMatrix(oDark);
	}

	for (TINT i = 0; i < iRendering; i++) {
		const TMatrix44 oParticle = TParticleWriters::ModelMatrix(a_pParticles->m_avPosition[i], a_pParticles->m_avVelocity[i],
		                                                          a_rWriters.m_fnSize(a_pParticles, i));
		TMatrix44 oModelView;
		oModelView.Multiply(oSavedModelView, oParticle);
		pContext->SetModelViewMatrix(oModelView);
		const TUINT32 uiColour = bKeyed ? TParticleKeyEffects::GetKeyedColour(a_pParticles, i) : a_pParticles->m_auiColour[i];
		const TVector4 vColour(TFLOAT((uiColour >> 16) & 0xFF) / 255.0f, TFLOAT((uiColour >> 8) & 0xFF) / 255.0f,
		                       TFLOAT(uiColour & 0xFF) / 255.0f, TFLOAT(uiColour >> 24) / 255.0f);
		if (!bLighting) {
			pContext->SetAmbientColour(vColour);
		} else {
			TVector4 vAmbient;
			vAmbient.Multiply(vSavedAmbient, vColour);
			pContext->SetAmbientColour(vAmbient);
			TMatrix44 oLight = oSavedLight;
			oLight.AsBasisVector4(0).Multiply(oSavedLight.AsBasisVector4(0), vColour);
			pRender->SetLightColourMatrix(oLight);
		}
		pContext->SetAlphaBlend(vColour.w);
		for (TINT m = 0; m < rLOD.GetMeshCount(); m++)
			if (TMesh* pMesh = rLOD.GetMeshes()[m]) pMesh->Render();
	}

	pContext->SetSkeletonInstance(TNULL);
	pContext->SetAmbientColour(vSavedAmbient);
	pContext->SetAlphaBlend(fSavedAlpha);
	pRender->SetLightColourMatrix(oSavedLight);
	pContext->SetModelViewMatrix(oSavedModelView);
}

} // namespace

void TParticleWriters::InitDrawing(TGenericParticles* a_pParticles)
{
	const WriterSettings* pSettings = a_pParticles->GetSettings();
	if (pSettings == TNULL) return;
	if (pSettings->m_uiFlags & WriterSettings::FLAGS_ROTATE) {
		if (pSettings->m_eRenderStyle != WriterSettings::RENDERSTYLE_ROTATEDQUAD)
			TASSERT(pSettings->m_eRenderStyle == WriterSettings::RENDERSTYLE_QUAD);
		TRandom& rRandom = TParticleRandom::Get(TParticleRandom::MODULE_GENERICPARTICLES);
		const TINT iCount = GetNumRotationSlots(pSettings);
		for (TINT i = 0; i < iCount; i++) a_pParticles->m_afAngles[i] = rRandom.GetFloat2() * TMath::PI;
	}
	if (pSettings->m_eRenderStyle == WriterSettings::RENDERSTYLE_ROTATEDQUAD) {
		const TAxisRenderSettings* pAxis = WriterRecord<TAxisRenderSettings>(pSettings->m_pAxisSettings);
		if (pAxis == TNULL) return;
		TVector4 vAxis1(pAxis->m_afAxis1[0], pAxis->m_afAxis1[1], pAxis->m_afAxis1[2], 0.0f);
		TVector4 vAxis2(pAxis->m_afAxis2[0], pAxis->m_afAxis2[1], pAxis->m_afAxis2[2], 0.0f);
		if ((pAxis->m_uiFlags & TAxisRenderSettings::FLAGS_EMITTERSPACE) &&
		    !a_pParticles->HasFlag(TGenericParticles::FLAGS_TRANSROTWITHXFORM)) {
			TMatrix44::RotateVector(vAxis1, a_pParticles->m_oTransform, TVector4(vAxis1));
			TMatrix44::RotateVector(vAxis2, a_pParticles->m_oTransform, TVector4(vAxis2));
		}
		for (TINT k = 0; k < 3; k++) {
			a_pParticles->m_afAxis1[k] = (&vAxis1.x)[k];
			a_pParticles->m_afAxis2[k] = (&vAxis2.x)[k];
		}
	}
}

TINT TParticleWriters::GetNumRotationSlots(const TGenericParticlesSettings* a_pSettings)
{
	TINT iCount = 0;
	if (a_pSettings->m_eRenderStyle == WriterSettings::RENDERSTYLE_ROTATEDQUAD) {
		if (const TAxisRenderSettings* pAxis = WriterRecord<TAxisRenderSettings>(a_pSettings->m_pAxisSettings))
			iCount = pAxis->m_iNumRotations;
	} else if (const TQuadRenderSettings* pQuad = WriterRecord<TQuadRenderSettings>(a_pSettings->m_pQuadSettings)) {
		iCount = pQuad->m_iNumRotations;
	}
	TASSERT(iCount <= MAX_ROTATION_SLOTS);
	TMath::Clamp(iCount, 0, MAX_ROTATION_SLOTS);
	return iCount;
}

TParticleWriters::Writers TParticleWriters::ChooseWriters(const TGenericParticlesSettings* a_pSettings)
{
	Writers oWriters = {};
	const TINT32 eStyle = a_pSettings->m_eRenderStyle;
	oWriters.m_fnSize = a_pSettings->GetTimeline(WriterSettings::TIMELINE_SIZE) != TNULL ? &TParticleKeyEffects::GetKeyedSize
	                                                                                    : &WriterPlainSize;
	if (eStyle == WriterSettings::RENDERSTYLE_MODEL) return oWriters;

	const TBOOL bRotate = (a_pSettings->m_uiFlags & WriterSettings::FLAGS_ROTATE) != 0;
	oWriters.m_fnIndices = &TParticles::WriteQuadIndices;
	switch (eStyle) {
	case WriterSettings::RENDERSTYLE_QUAD: oWriters.m_fnPosition = bRotate ? &WriteTurningQuad : &WritePlainQuad; break;
	case WriterSettings::RENDERSTYLE_ROTATEDQUAD: oWriters.m_fnPosition = &WriteTurningQuad; break;
	case WriterSettings::RENDERSTYLE_VELOCITYQUAD: oWriters.m_fnPosition = &WriteVelocityQuad; break;
	case WriterSettings::RENDERSTYLE_RIBBON: oWriters.m_fnIndices = &WriteRibbonIndices; break;
	default:
		TASSERT(eStyle == WriterSettings::RENDERSTYLE_SPARKS);
		oWriters.m_fnPosition = &WriteSpark;
		break;
	}

	const TBOOL bKeyed = a_pSettings->GetTimeline(WriterSettings::TIMELINE_COLOUR) != TNULL;
	if (a_pSettings->m_uiFlags & WriterSettings::FLAGS_LIGHTING)
		oWriters.m_fnColour = bKeyed ? &WriteLitKeyedColour : &WriteLitColour;
	else
		oWriters.m_fnColour = bKeyed ? &WriteKeyedColour : &WritePlainColour;

	if (eStyle == WriterSettings::RENDERSTYLE_RIBBON)
		oWriters.m_fnUV = a_pSettings->GetTimeline(WriterSettings::TIMELINE_UV) != TNULL ? &WriteRibbonFrameUV : &WriteRibbonLifeUV;
	else if (oWriters.m_fnPosition == &WriteSpark)
		oWriters.m_fnUV = &WriteSparkUV;
	else
		oWriters.m_fnUV = (a_pSettings->m_uiFlags & WriterSettings::FLAGS_ROTATEUV) ? &WriteTurnedRectUV : &WriteRectUV;
	return oWriters;
}

void TParticleWriters::Render(TGenericParticles* a_pParticles)
{
	const WriterSettings* pSettings = a_pParticles->GetSettings();
	TParticleSystem* pSystem = TParticleSystem::GetSingleton();
	if (pSettings == TNULL || pSystem == TNULL) return;
	const Writers oWriters = ChooseWriters(pSettings);
	const TINT32 eStyle = pSettings->m_eRenderStyle;
	const TBOOL bSparks = oWriters.m_fnPosition == &WriteSpark;
	const TBOOL bVelocity = eStyle == WriterSettings::RENDERSTYLE_VELOCITYQUAD;
	// A style without its record draws nothing rather than read past it.
	if ((bSparks && pSettings->m_pSparksSettings.Get() == TNULL) ||
	    (bVelocity && pSettings->m_pVelocitySettings.Get() == TNULL) ||
	    (eStyle == WriterSettings::RENDERSTYLE_ROTATEDQUAD && pSettings->m_pAxisSettings.Get() == TNULL) ||
	    (eStyle == WriterSettings::RENDERSTYLE_RIBBON && pSettings->m_pRibbonSettings.Get() == TNULL))
		return;
	TRender* pRender = TRender::GetSingleton();
	TRenderContext* pContext = pRender != TNULL ? pRender->GetCurrentRenderContext() : TNULL;

	// 1. Particles kept in the emitter's space are drawn under its transform.
	const TBOOL bTransRot = a_pParticles->HasFlag(TGenericParticles::FLAGS_TRANSROTWITHXFORM);
	const TBOOL bTrans = a_pParticles->HasFlag(TGenericParticles::FLAGS_TRANSWITHXFORM);
	const TMatrix44 oSaved = bTrans || bTransRot ? pSystem->GetModelViewMatrix() : TMatrix44::IDENTITY;
	if (bTransRot) {
		TMatrix44 oModelView;
		oModelView.Multiply(oSaved, a_pParticles->m_oTransform);
		pSystem->SetModelViewMatrix(oModelView);
	} else if (bTrans) {
		TMatrix44 oModelView = oSaved;
		TVector4 vOrigin = a_pParticles->m_oTransform.GetTranslation();
		vOrigin.w = 1.0f;
		TMatrix44::TransformVector(oModelView.GetTranslation(), oSaved, vOrigin);
		pSystem->SetModelViewMatrix(oModelView);
	}

	// 2. Corners of a size-1 quad.
	const TQuadRenderSettings* pQuad = WriterRecord<TQuadRenderSettings>(pSettings->m_pQuadSettings);
	if (eStyle == WriterSettings::RENDERSTYLE_QUAD) {
		if (pQuad == TNULL || pQuad->m_uiFlat == 0) {
			static const TINT s_aiCorner[4] = {0, 2, 1, 3};
			for (TINT k = 0; k < 4; k++) s_oWriterDraw.m_avQuadCorner[k] = pSystem->GetCorner(s_aiCorner[k]);
		} else {
			s_oWriterDraw.m_avQuadCorner[0].Set(-0.5f, 0.0f, -0.5f, 1.0f);
			s_oWriterDraw.m_avQuadCorner[1].Set(-0.5f, 0.0f, 0.5f, 1.0f);
			s_oWriterDraw.m_avQuadCorner[2].Set(0.5f, 0.0f, -0.5f, 1.0f);
			s_oWriterDraw.m_avQuadCorner[3].Set(0.5f, 0.0f, 0.5f, 1.0f);
		}
	}
	// 3. Rotation slots; 4. light tint.
	if (pSettings->m_uiFlags & WriterSettings::FLAGS_ROTATE) {
		if (eStyle == WriterSettings::RENDERSTYLE_ROTATEDQUAD || pQuad != TNULL) WriterBuildSlots(a_pParticles, pContext);
		else s_oWriterDraw.m_iSlotCount = 1;
	} else if (eStyle == WriterSettings::RENDERSTYLE_ROTATEDQUAD) {
		// Turning quads without turning keep their first corners.
		s_oWriterDraw.m_iSlotCount = 1;
	}
	if (pSettings->m_uiFlags & WriterSettings::FLAGS_LIGHTING) WriterBuildTint(pSettings, pContext);

	s_oWriterDraw.m_iColourVerts = a_pParticles->GetVertsPerNumParticles(1);
	s_oWriterDraw.m_pMaterial = a_pParticles->m_pMaterial;
	const TFLOAT fUVAngle = pQuad != TNULL ? pQuad->m_fUVAngle * (TMath::PI / 180.0f) : 0.0f;
	s_oWriterDraw.m_fUVCos = std::cos(fUVAngle);
	s_oWriterDraw.m_fUVSin = std::sin(fUVAngle);
	s_oWriterDraw.m_pSparks = WriterRecord<TSparksRenderSettings>(pSettings->m_pSparksSettings);
	s_oWriterDraw.m_pVelocity = WriterRecord<TVelocityRenderSettings>(pSettings->m_pVelocitySettings);
	s_oWriterDraw.m_fnSize = oWriters.m_fnSize;

	// 5. Draw.
	if (eStyle == WriterSettings::RENDERSTYLE_RIBBON) WriterRenderRibbon(a_pParticles, oWriters);
	else if (eStyle == WriterSettings::RENDERSTYLE_MODEL) WriterRenderModel(a_pParticles, oWriters);
	else
		a_pParticles->RenderParticles(oWriters.m_fnPosition, oWriters.m_fnUV, oWriters.m_fnColour, oWriters.m_fnIndices,
		                              a_pParticles);

	// 6.
	if (bTrans || bTransRot) pSystem->SetModelViewMatrix(oSaved);
}

const TVector4& TParticleWriters::GetQuadCorner(TINT a_iCorner)
{
	return s_oWriterDraw.m_avQuadCorner[a_iCorner & 3];
}

TINT TParticleWriters::GetSlotCount()
{
	return s_oWriterDraw.m_iSlotCount;
}

const TVector4& TParticleWriters::GetSlotCorner(TINT a_iSlot, TINT a_iCorner)
{
	return s_oWriterDraw.m_aavSlotCorner[a_iSlot & (MAX_ROTATION_SLOTS - 1)][a_iCorner & 3];
}

void TParticleWriters::SetLightTint(TINT a_iRed, TINT a_iGreen, TINT a_iBlue)
{
	s_oWriterDraw.m_aiTint[0] = a_iRed;
	s_oWriterDraw.m_aiTint[1] = a_iGreen;
	s_oWriterDraw.m_aiTint[2] = a_iBlue;
}

TUINT32 TParticleWriters::LightColour(TUINT32 a_uiColour, const TINT* a_piTint)
{
	const TUINT32 uiRed = (((a_uiColour >> 16) & 0xFFu) * TUINT32(a_piTint[0])) >> 8;
	const TUINT32 uiGreen = (((a_uiColour >> 8) & 0xFFu) * TUINT32(a_piTint[1])) >> 8;
	const TUINT32 uiBlue = ((a_uiColour & 0xFFu) * TUINT32(a_piTint[2])) >> 8;
	return (a_uiColour & 0xFF000000u) | (uiRed << 16) | (uiGreen << 8) | uiBlue;
}

TINT TParticleWriters::SlotCountFor(TINT a_iCount)
{
	TINT iSlots = 1;
	while (iSlots < a_iCount) iSlots <<= 1;
	return iSlots;
}

TINT TParticleWriters::WriteRibbonIndices(TParticleMesh* a_pMesh, TINT a_iNumParticles, void*)
{
	TASSERT(a_iNumParticles > 0);
	if (a_iNumParticles <= 0) return 0;
	const TUINT32 uiVerts = TUINT32(2 * a_iNumParticles);
	a_pMesh->SetIndex(0, 0);
	for (TUINT32 v = 0; v < uiVerts; v++) a_pMesh->SetIndex(v + 1, v);
	a_pMesh->SetIndex(uiVerts + 1, uiVerts - 1);
	return TINT(uiVerts + 2);
}

TMatrix44 TParticleWriters::ModelMatrix(const TVector4& a_rvPosition, const TVector4& a_rvVelocity, TFLOAT a_fSize)
{
	TMatrix44 oMatrix;
	TVector4 vBack(-a_rvVelocity.x, -a_rvVelocity.y, -a_rvVelocity.z, 0.0f);
	vBack.Normalise();
	vBack.w = 0.0f;
	const TVector4 vUp = std::fabs(vBack.z) >= 0.5f ? TVector4(0.0f, 1.0f, 0.0f, 0.0f) : TVector4(0.0f, 0.0f, 1.0f, 0.0f);
	TVector4 vRight;
	vRight.CrossProduct(vUp, vBack);
	vRight.w = 0.0f;
	TVector4 vUpward;
	vUpward.CrossProduct(vRight, vBack);
	vUpward.w = 0.0f;
	oMatrix.AsBasisVector4(0) = WriterScaled(vRight, a_fSize);
	oMatrix.AsBasisVector4(1) = WriterScaled(vUpward, a_fSize);
	oMatrix.AsBasisVector4(2) = WriterScaled(vBack, a_fSize);
	oMatrix.AsBasisVector4(3).Set(a_rvPosition.x, a_rvPosition.y, a_rvPosition.z, 1.0f);
	return oMatrix;
}

} // namespace Varen
