/*
 * Moves the ribbon on by one frame and draws it. Update spins the orbit, measures how far the
 * orbit point moved since the last frame, and feeds that distance to the side turn, the tail
 * trimming and, outside a burst, the path's advance. The colour is settled before the strips are
 * written, because their vertices carry it, and the orbit point is stored last as the next frame's
 * reference. Render then draws the strip, the head and, when shown, the two ring meshes. A null
 * m_pRibbonMesh marks a component without usable properties, and both methods leave early on it.
 */
#include "game/Entities/APlomEntity/APlomRibbonTrailComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Render/TRender.h"
#include "engine/Render/TRenderContext.h"
#include "game/Cameras/ACamera.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomRibbonProperties.h"
#include "game/Shaders/ARibbonTrailShader/ARibbonTrailShader.h"

using namespace Varen;

namespace {

// Turns a second of the ring meshes.
constexpr TFLOAT RING_TURNS = 1.75f;
// Clamp on both axes.
constexpr TUINT32 WRAP_CLAMP = 3;
// Range of the rainbow's alpha: times 255 and truncated, 191 to 255.
constexpr TFLOAT PULSE_MIN = 0.75f;
constexpr TFLOAT PULSE_MAX = 1.0f;
constexpr TUINT32 RAINBOW_LIGHTEN = 64;
constexpr TUINT32 COLOUR_LIGHTEN = 32;
constexpr TUINT32 COLOUR_ALPHA = 192;
constexpr TUINT32 PLAIN_ALPHA = 127;
// The width fraction of the orbit's travel by which the strip turns toward its target side.
constexpr TFLOAT SIDE_TURN = 0.1f;
// Cosine of about 5.7 degrees. Motion closer than that to the camera's forward axis gives a cross
// product too short to take a side from.
constexpr TFLOAT CAMERA_ALIGNED = 0.995f;

// The three colour bytes each raised by a_uiAmount (at most 255), with a new alpha byte.
TUINT32 Lighten(TUINT32 a_uiARGB, TUINT32 a_uiAmount, TUINT32 a_uiAlpha)
{
	TUINT32 uiOut = a_uiAlpha << 24;
	// Each byte saturates by itself, so no carry reaches its neighbour. 0x00F01020 raised by 64
	// with alpha 192 gives 0xC0FF5060: 240 + 64 stops at 255, 16 becomes 80 and 32 becomes 96.
	for (TUINT32 uiShift = 0; uiShift < 24; uiShift += 8)
		uiOut |= std::min<TUINT32>(((a_uiARGB >> uiShift) & 0xFF) + a_uiAmount, 255) << uiShift;
	return uiOut;
}

// A texture that is not found leaves slot 0 null, and a shader that is absent or not yet created
// leaves the material without an order table. The material is returned in either case.
ARibbonTrailMaterial* CreateMaterial(const TCHAR* a_szTexture)
{
	ARibbonTrailMaterial* pMaterial = new ARibbonTrailMaterial;
	pMaterial->Create();
	TTextureManager* pTextures = TTextureManager::GetSingleton();
	TTexture* pTexture = pTextures != TNULL ? pTextures->FindTexture(a_szTexture) : TNULL;
	if (pTexture != TNULL) pTexture->SetWrap(WRAP_CLAMP, WRAP_CLAMP);
	pMaterial->SetTextureNum(1);
	pMaterial->SetTexture(0, pTexture);
	ARibbonTrailShader* pShader = ARibbonTrailShader::GetSingleton();
	if (pShader != TNULL && pShader->IsCreated()) pMaterial->SetOrderTable(pShader->GetOrderTable());
	return pMaterial;
}

ARibbonTrailMeshDynamic* CreateDynamicMesh(TUINT16 a_uiPairs, ARibbonTrailMaterial* a_pMaterial)
{
	ARibbonTrailMeshDynamic* pMesh = new ARibbonTrailMeshDynamic;
	pMesh->Create(a_uiPairs);
	pMesh->SetMaterial(a_pMaterial);
	pMesh->SetOwnerShader(ARibbonTrailShader::GetSingleton());
	return pMesh;
}

// Expects a ring that has passed Check: the vertex count then fits the 16-bit cast, and the index
// entries go in as raw bytes, 6 for each entry. One colour serves the whole mesh.
ARibbonTrailMeshStatic* CreateRingMesh(const PlomRibbonRing& a_rRing, TUINT32 a_uiColour,
                                       ARibbonTrailMaterial* a_pMaterial)
{
	ARibbonTrailMeshStatic* pMesh = new ARibbonTrailMeshStatic;
	const TINT32 iColour = TINT32(a_uiColour);
	pMesh->Create(TUINT16(a_rRing.m_iNumVerts), a_rRing.m_iNumIndices,
	              reinterpret_cast<const TFLOAT(*)[3]>(a_rRing.m_pPositions.Get()), &iColour,
	              reinterpret_cast<const TFLOAT(*)[2]>(a_rRing.m_pUVs.Get()),
	              reinterpret_cast<const TUINT8*>(a_rRing.m_pIndices.Get()));
	pMesh->SetMaterial(a_pMaterial);
	pMesh->SetOwnerShader(ARibbonTrailShader::GetSingleton());
	return pMesh;
}

// Takes the pointer by reference and clears it, so a mesh that was never made, or is already gone,
// is skipped.
template <class T>
void DestroyMesh(T*& a_rpMesh)
{
	if (a_rpMesh == TNULL) return;
	a_rpMesh->OnDestroy();
	delete a_rpMesh;
	a_rpMesh = TNULL;
}

// The order table is detached before the material is destroyed. The caller's pointer is cleared,
// so a second call does nothing.
void DestroyMaterial(ARibbonTrailMaterial*& a_rpMaterial)
{
	if (a_rpMaterial == TNULL) return;
	a_rpMaterial->SetOrderTable(TNULL);
	a_rpMaterial->DestroyMaterial();
	a_rpMaterial = TNULL;
}

} // namespace

APlomRibbonTrailComponent::APlomRibbonTrailComponent(APlomEntity* a_pPlom)
    : m_pPlom(a_pPlom)
    , m_eMode(MODE_TRAIL)
    , m_uiRibbonFlags(FLAG_Visible)
    , m_vLayPos(0, 0, 0, 1)
    , m_vLayTangent(0, 1, 0, 1)
    , m_vHeadPos(0, 0, 0, 1)
    , m_vHeadTangent(0, 1, 0, 1)
    , m_vTailLeft(0, 0, 0, 1)
    , m_vTailRight(0, 0, 0, 1)
    , m_vOrbitPoint(0, 0, 0, 1)
    , m_vSide(0, -1, 0, 1)
    , m_vTargetSide(0, -1, 0, 1)
    , m_vRingScale(1, 1, 1, 1)
    , m_vOrbitDir(0, -1, 0, 1)
    , m_vOrbitMotion(0, 0, 0, 1)
    , m_fSpinAngle(0.0f)
    , m_fControlDist(0.0f)
    , m_fLayDist(0.0f)
    , m_fTesselation(0.0f)
    , m_fTrimDist(0.0f)
    , m_fRingAngle(0.0f)
    , m_fHeadLength(0.0f)
    , m_fPulseAlpha(0.0f)
    , m_fPulseDir(1.0f)
    , m_uiColour(0)
    , m_iNumPairs(0)
    , m_iMinTrimPairs(8)
    , m_iTargetPairs(0)
    , m_iRequestedPairs(0)
    , m_iBurstIndex(0)
    , m_iNumBurstPoints(0)
    , m_iHeadPair(0)
    , m_pRibbonMaterial(TNULL)
    , m_pRibbonMesh(TNULL)
    , m_pHeadMaterial(TNULL)
    , m_pHeadMesh(TNULL)
    , m_pRingMeshA(TNULL)
    , m_pRingMeshB(TNULL)
{
	const PlomRibbonProperties* pProperties = GetProperties();
	// Without properties a length of 1 stands in, so the control tangents still have a defined
	// value.
	const TFLOAT fSegment = pProperties != TNULL ? pProperties->m_fSegmentLength : 1.0f;
	for (TINT i = 0; i < 3; i++) {
		m_avControl[i] = TVector4(0, 0, 0, 1);
		m_avControlTangent[i] = TVector4(0, fSegment, 0, 1);
	}
	for (TINT i = 0; i < MAX_BURST_POINTS; i++) {
		m_avBurstPoint[i] = TVector4(0, 0, 0, 1);
		m_avBurstTangent[i] = TVector4(0, 0, 0, 1);
	}
	// Every mesh and material stays null from here on, which Update, Render and StartBurst detect
	// through m_pRibbonMesh.
	if (pProperties == TNULL) return;

	m_pRibbonMaterial = CreateMaterial(RIBBON_TEXTURE);
	m_pRibbonMesh = CreateDynamicMesh(MAX_PAIRS, m_pRibbonMaterial);
	m_pHeadMaterial = CreateMaterial(HEAD_TEXTURE);
	m_pHeadMesh = CreateDynamicMesh(HEAD_PAIRS, m_pHeadMaterial);
	// The rings cross over: record 1 becomes mesh A with the head's material, record 0 becomes
	// mesh B with the ribbon's. The colour is still 0 here; Render sets the current one before it
	// draws them.
	m_pRingMeshA = CreateRingMesh(pProperties->m_aRings[1], m_uiColour, m_pHeadMaterial);
	m_pRingMeshB = CreateRingMesh(pProperties->m_aRings[0], m_uiColour, m_pRibbonMaterial);
}

APlomRibbonTrailComponent::~APlomRibbonTrailComponent()
{
	// Each material is shared by a strip and a ring mesh, so both users go before the material
	// does.
	DestroyMesh(m_pRibbonMesh);
	DestroyMesh(m_pRingMeshB);
	DestroyMaterial(m_pRibbonMaterial);
	DestroyMesh(m_pHeadMesh);
	DestroyMesh(m_pRingMeshA);
	DestroyMaterial(m_pHeadMaterial);
}

const PlomRibbonProperties* APlomRibbonTrailComponent::GetProperties()
{
	return static_cast<const PlomRibbonProperties*>(APlomProperties::GetRibbonProperties());
}

TINT16 APlomRibbonTrailComponent::SetRequestedPairs(TINT16 a_iPairs)
{
	m_iRequestedPairs = std::clamp<TINT16>(a_iPairs, 0, MAX_PAIRS);
	// During a burst the target stays at the full strip StartBurst asked for. The request is kept
	// and NextBurstControl applies it when the burst ends.
	if (m_eMode != MODE_BURST) m_iTargetPairs = m_iRequestedPairs;
	return m_iRequestedPairs;
}

void APlomRibbonTrailComponent::SetRing(TBOOL a_bShow, TFLOAT a_fOpening, TFLOAT a_fWidth)
{
	if (!a_bShow) {
		// Scale and angle are left alone, so a ring shown again continues from the angle it had.
		m_uiRibbonFlags &= ~FLAG_ShowRing;
		return;
	}
	m_uiRibbonFlags |= FLAG_ShowRing;
	// The opening scales x and z, the plane the ring turns in, and the width scales y.
	m_vRingScale = TVector4(a_fOpening, a_fWidth, a_fOpening, 1.0f);
}

void APlomRibbonTrailComponent::SetVisible(TBOOL a_bVisible)
{
	if (a_bVisible)
		m_uiRibbonFlags |= FLAG_Visible;
	else
		m_uiRibbonFlags &= ~FLAG_Visible;
}

const PlomEntityProperties* APlomRibbonTrailComponent::SizeRecord() const
{
	return APlomEntity::GetSizeProperties(m_pPlom->GetPlomSize());
}

TVector4 APlomRibbonTrailComponent::DrawnPosition() const
{
	return m_pPlom->GetSmoothedPosition();
}

TVector4 APlomRibbonTrailComponent::BodyVelocity() const
{
	// Stays zero without a physics manager or a body, so callers see a hero at rest.
	TVector4 vVelocity(0, 0, 0, 0);
	const TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	if (pPhysics != TNULL && m_pPlom->GetBody() != TNULL) pPhysics->GetLinearVelocity(m_pPlom->GetBody(), vVelocity);
	return vVelocity;
}

TVector4 APlomRibbonTrailComponent::OrbitPoint(const PlomEntityProperties& a_rSize) const
{
	TVector4 vOrbit = m_vOrbitDir;
	// The orbit is a sphere of the hero's radius plus the offset around the drawn position.
	// GetProperties is not tested here, so callers must already know the record is there. The
	// arithmetic also touches w, hence the reset to 1.
	vOrbit.Multiply(a_rSize.m_fRadius + GetProperties()->m_fOrbitOffset);
	vOrbit += DrawnPosition();
	vOrbit.w = 1.0f;
	return vOrbit;
}

void APlomRibbonTrailComponent::Update(TFLOAT a_fDeltaTime)
{
	const PlomRibbonProperties* pProperties = GetProperties();
	const PlomEntityProperties* pSize = SizeRecord();
	if (pProperties == TNULL || pSize == TNULL || m_pRibbonMesh == TNULL) return;

	const TFLOAT fReference = pSize->m_fMaxSpeed;
	// Excess over the maximum speed, as a fraction of it, plus a wave of 0.5 either way. At rest f
	// is -1 and the wave cannot lift it above 0, so the minimum rate holds; at twice the maximum
	// speed f is 1 and the wave dips it to 0.5. A reference of 0 would divide by zero.
	TFLOAT f = fReference > 0.0f ? (BodyVelocity().Magnitude() - fReference) / fReference : 0.0f;
	f += 0.5f * std::sin(pProperties->m_fPulseFrequency * TMath::TWO_PI * APlomNeighbours::Get().GetLevelTimeLeft());
	f = std::clamp(f, 0.0f, 1.0f);
	// Must come before OrbitPoint, which reads the direction turned here.
	Spin(a_fDeltaTime, TMath::LerpClamped(pProperties->m_fMinSpinRate, pProperties->m_fMaxSpinRate, f));

	const TVector4 vOrbit = OrbitPoint(*pSize);
	TVector4 vMotion = vOrbit - m_vOrbitPoint;
	const TFLOAT fDist = vMotion.NormaliseMag();
	vMotion.w = 1.0f;

	UpdateColour(a_fDeltaTime);
	// A frame without movement keeps the last direction, since NextTrailControl builds its tangent
	// from it and a zero motion has none.
	if (fDist > 0.0f) m_vOrbitMotion = vMotion;
	// The turn depends on distance, not time: after 2 units of travel the fraction is 0.2, and a
	// resting orbit does not turn the strip. m_vSide is both input and output, which TurnTowards
	// allows by writing its result last.
	TurnTowards(m_vSide, m_vTargetSide, SIDE_TURN * fDist, m_vSide);
	// This can end in ResetTrail, which puts the mode back to trail, so the mode is read only
	// afterwards.
	TrimTail(a_fDeltaTime, fDist);

	if (m_eMode == MODE_TRAIL) {
		const ACamera* pCamera = m_pPlom->GetCamera();
		if (pCamera != TNULL && fDist > 0.0f) {
			const TVector4& rvForward = pCamera->GetMatrix().m_mTransform.AsBasisVector4(2);
			if (TVector4::DotProduct3(rvForward, vMotion) < CAMERA_ALIGNED) {
				// A side square to both the view and the motion turns the strip's flat face to the
				// camera. When the motion runs along the view the former target is kept.
				m_vTargetSide.CrossProduct(rvForward, vMotion);
				m_vTargetSide.Normalise();
				m_vTargetSide.w = 1.0f;
			}
		}
		Advance(fDist, &APlomRibbonTrailComponent::NextTrailControl);
	}
	else {
		// A burst takes its side from the path's two newest tangents instead of the camera.
		m_vTargetSide.CrossProduct(m_avControlTangent[1], m_avControlTangent[0]);
		m_vTargetSide.Normalise();
		m_vTargetSide.w = 1.0f;
		// Burst speed does not depend on the hero's. With 10 points, a segment length of 2 and a
		// duration of 1 second the path covers 20 units per second, so a frame of 0.05 seconds
		// advances it by 1.
		Advance(m_iNumBurstPoints * pProperties->m_fSegmentLength * a_fDeltaTime / pProperties->m_fBurstDuration,
		        &APlomRibbonTrailComponent::NextBurstControl);
	}

	// Comes after trimming and advancing, as both write vertices and counts of this mesh.
	m_pRibbonMesh->Commit();
	if (m_fHeadLength > 0.0f) UpdateHeadStrip(*pSize);
	if (m_uiRibbonFlags & FLAG_ShowRing) {
		m_fRingAngle += RING_TURNS * TMath::TWO_PI * a_fDeltaTime;
		if (m_fRingAngle > TMath::TWO_PI) m_fRingAngle = std::fmod(m_fRingAngle, TMath::TWO_PI);
	}
	// Until here the member holds the previous frame's point, from which the distance was
	// measured.
	m_vOrbitPoint = vOrbit;
}

void APlomRibbonTrailComponent::UpdateColour(TFLOAT a_fDeltaTime)
{
	const APlomColourComponent* pColour = m_pPlom->GetColourComponent();
	TBOOL bRainbow = (m_pPlom->GetPlomFlags() & APlomEntity::BFLAG_RAINBOW) != 0;
	if (bRainbow) {
		// The range of 0.25 is crossed at 0.5 per second, so a full pulse down and up takes one
		// second. At either end the value is clamped and the direction reversed.
		m_fPulseAlpha += (PULSE_MAX - PULSE_MIN) * 2.0f * m_fPulseDir * a_fDeltaTime;
		if (m_fPulseAlpha < PULSE_MIN) {
			m_fPulseAlpha = PULSE_MIN;
			m_fPulseDir = -m_fPulseDir;
		}
		else if (m_fPulseAlpha > PULSE_MAX) {
			m_fPulseAlpha = PULSE_MAX;
			m_fPulseDir = -m_fPulseDir;
		}
		const TUINT32 uiRainbow = pColour != TNULL ? pColour->GetRainbowColour() : 0;
		m_uiColour = Lighten(uiRainbow, RAINBOW_LIGHTEN, TUINT32(m_fPulseAlpha * 255.0f));
	}
	else {
		const TUINT c = pColour != TNULL ? pColour->GetColour() : APlomColourComponent::COLOUR_WHITE;
		// White and ink colours get a black strip at half alpha; the other paints are lightened
		// and get the higher alpha.
		if (c == APlomColourComponent::COLOUR_WHITE || (c & APlomColourComponent::COLOUR_InkBit) != 0)
			m_uiColour = PLAIN_ALPHA << 24;
		else
			m_uiColour = Lighten(APlomColourComponent::GetPaintARGB(c), COLOUR_LIGHTEN, COLOUR_ALPHA);
	}
	m_pRibbonMesh->SetRainbow(bRainbow);
	m_pHeadMesh->SetRainbow(bRainbow);
}

// Rebuilds the arrow strip from its first vertex every frame. Pair 0 sits at the path's head and
// the later pairs run back along the curve toward the lay point. With r the grown fraction of the
// head, v runs from 0 to 2 r: a half-grown head ends at 1, a full one at 2, where the clamped
// texture repeats its edge.
void APlomRibbonTrailComponent::UpdateHeadStrip(const PlomEntityProperties& a_rSize)
{
	const PlomRibbonProperties* pProperties = GetProperties();
	const TFLOAT r = m_fHeadLength / pProperties->m_fSegmentLength;
	const TFLOAT h = pProperties->m_fHeadWidth * 0.5f * a_rSize.m_fRibbonWidth;
	TVector4 vHalf = m_vSide;
	vHalf.Multiply(h);
	m_pHeadMesh->m_uiUserCounter0 = 0;
	m_pHeadMesh->m_uiRingHead = 0;
	m_pHeadMesh->m_uiUserCounter1 = 0;
	m_pHeadMesh->m_uiRingCount = 0;
	for (TINT i = 0; i < HEAD_PAIRS; i++) {
		const TFLOAT fAlong = TFLOAT(i) * r / 9.0f;
		TVector4 p = m_vLayPos;
		// Once the strip has a pair, the last head pair takes the lay point itself, so the two
		// strips meet without a gap.
		if (i != HEAD_PAIRS - 1 || m_iNumPairs < 1)
			TMath::HermiteInterpolate(p, m_vLayPos, m_vLayTangent, m_vHeadPos, m_vHeadTangent, 1.0f - fAlong);
		const TFLOAT v = TFLOAT(i) * r / 4.5f;
		const TVector4 avEdge[2] = {p + vHalf, p - vHalf};
		for (TINT e = 0; e < 2; e++) {
			const TUINT16 uiVertex = m_pHeadMesh->m_uiUserCounter0++;
			*m_pHeadMesh->GetVertex(uiVertex) = {avEdge[e].x, avEdge[e].y, avEdge[e].z, m_uiColour, TFLOAT(e), v};
			*m_pHeadMesh->GetIndex(m_pHeadMesh->m_uiRingHead++) = uiVertex;
			m_pHeadMesh->m_uiUserCounter1++;
			m_pHeadMesh->m_uiRingCount++;
		}
	}
	m_pHeadMesh->Commit();
}

void APlomRibbonTrailComponent::Render()
{
	if ((m_uiRibbonFlags & FLAG_Visible) == 0 || m_pRibbonMesh == TNULL) return;
	m_pRibbonMesh->Render();
	// Same condition under which Update builds the head strip, so stale vertices are not drawn.
	if (m_fHeadLength > 0.0f) m_pHeadMesh->Render();
	if ((m_uiRibbonFlags & FLAG_ShowRing) == 0) return;

	m_pRingMeshA->SetColour(TINT32(m_uiColour));
	m_pRingMeshB->SetColour(TINT32(m_uiColour));
	TRender* pRender = TRender::GetSingleton();
	TRenderContext* pContext = pRender != TNULL ? pRender->GetCurrentRenderContext() : TNULL;
	if (pContext == TNULL) return;
	const TMatrix44 oKept = pContext->GetModelViewMatrix();
	TMatrix44 oWorking = oKept;
	TVector4 vCentre;
	// The centre is carried through the model view matrix first, because it then replaces that
	// matrix's translation. Rotation and scale therefore act about the hero and not about the
	// world origin.
	TMatrix44::TransformVector(vCentre, oKept, DrawnPosition());
	oWorking.SetTranslation(vCentre);
	oWorking.RotateY(m_fRingAngle);
	oWorking.Scale(m_vRingScale);
	pContext->SetModelViewMatrix(oWorking);
	m_pRingMeshB->Render();
	m_pRingMeshA->Render();
	// Puts the caller's matrix back, or whatever is drawn next would inherit the ring's spin and
	// scale.
	pContext->SetModelViewMatrix(oKept);
}
