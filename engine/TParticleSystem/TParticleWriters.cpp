/*
 * Turns the particles of one emitter into mesh vertices and indices, or into model draws, in quad,
 * spark, velocity, ribbon or model style. ChooseWriters maps the settings to function pointers,
 * and Render stores the values those functions share in s_oWriterDraw before running them, so a
 * writer gives right results only after that set-up. Quad-like styles go through RenderParticles
 * with the chosen writers, while ribbons and models have loops of their own. Writers work on
 * contiguous runs of particles, reading arrays through small views such as WriterArray and
 * WriterFrames. InitDrawing must come before the first turning draw, because it sets the starting
 * angles and axes that WriterBuildSlots uses.
 */
#include "engine/TParticleSystem/TParticleWriters.h"

#include <cmath>
#include <initializer_list>

#include <emmintrin.h>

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
#include "engine/TParticleSystem/TParticleBuffers.h"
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
	// Offsets from a particle's centre at size 1. Render fills them for the QUAD style alone;
	// other styles leave the values of an earlier draw here.
	TVector4 m_avQuadCorner[4];
	// Corner sets shared between particles: particle p uses set p & (m_iSlotCount - 1), so many
	// particles turn with few sine and cosine calls.
	TVector4 m_aavSlotCorner[TParticleWriters::MAX_ROTATION_SLOTS][4];
	// Must be a power of two, since WriteTurningQuad masks with m_iSlotCount - 1. A count of 1
	// puts all particles on slot 0.
	TINT m_iSlotCount = 1;
	// Red, green and blue multipliers for LightColour, 0 to 255 when WriterBuildTint sets them.
	TINT m_aiTint[3] = {255, 255, 255};
	// Vertices a colour writer fills per particle.
	TINT m_iColourVerts = 4;
	// Texture frames: the material's table, or the whole texture.
	const TParticleMaterial* m_pMaterial = TNULL;
	// Cosine and sine of the texture angle; 1 and 0 leave the texture unturned.
	TFLOAT m_fUVCos = 1.0f;
	TFLOAT m_fUVSin = 0.0f;
	// These two point into the settings' records and may be null. Render returns early when the
	// style about to read one lacks it.
	const TSparksRenderSettings* m_pSparks = TNULL;
	const TVelocityRenderSettings* m_pVelocity = TNULL;
	// Also compared by address with WriterPlainSize, which lets WriterSizes take the array
	// directly instead of calling per particle.
	TParticleWriters::t_SizeReader m_fnSize = TNULL;
	// Ribbons.
	TFLOAT m_fYoungest = 0.0f;
	// One over the life span from the youngest to the oldest ribbon point, or 1 when that span is
	// zero or not finite.
	TFLOAT m_fInvSpan = 1.0f;
};

// A single instance that each Render call overwrites. Two draws must not overlap, or the second
// would change values that the first one's writers are still reading.
WriterDrawState s_oWriterDraw;

const TParticleUVRect s_oWriterWholeTexture = {0.0f, 0.0f, 1.0f, 1.0f};

// The writers' untyped argument is the emitter itself: Render hands a_pParticles to
// RenderParticles as the user data.
TGenericParticles* WriterParticles(void* a_pUserData)
{
	return static_cast<TGenericParticles*>(a_pUserData);
}

// Casts without checking the record's type, so the caller must pick the record that fits the
// render style and test the result for null.
template <class T>
const T* WriterRecord(const TPtr32<TUINT8>& a_rpRecord)
{
	return reinterpret_cast<const T*>(a_rpRecord.Get());
}

// The stack buffers of the views below hold PARTICLE_BUFSIZE elements and their loops stop there,
// so a longer run would leave its last elements unfilled.
static_assert(TParticleVertexRun::MAX_PARTICLES == PARTICLE_BUFSIZE,
              "a writer's run lies in one block of each particle array");

typedef TParticleVertexRun WriterRun;

// One particle array over a run of particles (at most a block), as an array whose element 0 is the
// run's first particle: the array's own block, or, where the run does not lie in the array, a copy
// made through the array's checked index (which reports it).
template <class T>
class WriterArray
{
public:
	WriterArray(TSharedBuffer<T, PARTICLE_BUFSIZE>& a_rArray, TINT a_iFirst, TINT a_iCount)
	    : m_pRun(a_rArray.GetRun(a_iFirst, a_iCount))
	{
		// In the direct case m_pRun points into the live array, so nothing is copied and the view
		// must not outlive that array.
		if (m_pRun != TNULL) return;
		T* pCopy = reinterpret_cast<T*>(m_aCopy);
		// Bounded by the buffer as well as by the count. A count of 0 copies nothing and leaves a
		// view that must not be indexed.
		for (TINT i = 0; i < a_iCount && i < PARTICLE_BUFSIZE; i++) pCopy[i] = a_rArray[a_iFirst + i];
		m_pRun = pCopy;
	}
	// m_pRun may point at this object's own m_aCopy, so a copied view would keep pointing into the
	// buffer of the object it came from.
	WriterArray(const WriterArray&) = delete;
	WriterArray& operator=(const WriterArray&) = delete;

	const T* Get() const { return m_pRun; }

private:
	T* m_pRun;
	// Raw bytes with T's alignment, so no element is constructed when the direct pointer is used.
	alignas(T) TUINT8 m_aCopy[sizeof(T) * PARTICLE_BUFSIZE];
};

// Serves both as the size reader for emitters without a size timeline and as the marker
// WriterSizes tests for.
TFLOAT WriterPlainSize(TGenericParticles* a_pParticles, TINT a_iIndex)
{
	return a_pParticles->m_afSize[a_iIndex];
}

// The draw's sizes over a run, element 0 the run's first particle: the plain sizes straight from
// their array, others read once each through the draw's size reader.
class WriterSizes
{
public:
	// When sizes come from another reader, m_afPlain is given a count of 0, since its contents are
	// then not used.
	WriterSizes(TGenericParticles* a_pParticles, TINT a_iFirst, TINT a_iCount)
	    : m_afPlain(a_pParticles->m_afSize, a_iFirst, s_oWriterDraw.m_fnSize == &WriterPlainSize ? a_iCount : 0),
	      m_pfSize(m_afPlain.Get())
	{
		// m_pfSize already points at the plain sizes, set in the initialiser list.
		if (s_oWriterDraw.m_fnSize == &WriterPlainSize) return;
		// The reader takes an index into the whole emitter, hence a_iFirst + i, while the result
		// is stored by place in the run.
		for (TINT i = 0; i < a_iCount && i < PARTICLE_BUFSIZE; i++)
			m_afRead[i] = s_oWriterDraw.m_fnSize(a_pParticles, a_iFirst + i);
		m_pfSize = m_afRead;
	}

	const TFLOAT* Get() const { return m_pfSize; }

private:
	// Has to stay declared before m_pfSize: members are initialised in declaration order, and
	// m_pfSize starts from m_afPlain.Get().
	WriterArray<TFLOAT> m_afPlain;
	const TFLOAT* m_pfSize;
	TFLOAT m_afRead[PARTICLE_BUFSIZE];
};

// The texture frames of a run, element 0 the run's first particle. A frame outside the material's
// table (or no table) is the whole texture; without a material no frame is read.
class WriterFrames
{
public:
	WriterFrames(TGenericParticles* a_pParticles, TINT a_iFirst, TINT a_iCount)
	    : m_pMaterial(s_oWriterDraw.m_pMaterial),
	      m_uiNumRects(m_pMaterial != TNULL ? TUINT32(m_pMaterial->GetNumUVRects()) : 0),
	      m_aiFrame(a_pParticles->m_aiUVIndex, a_iFirst, m_pMaterial != TNULL ? a_iCount : 0)
	{}

	// a_iInRun counts from the start of the run, not from the emitter's first particle.
	const TParticleUVRect& operator[](TINT a_iInRun) const
	{
		if (m_pMaterial == TNULL) return s_oWriterWholeTexture;
		const TUINT32 uiFrame = m_aiFrame.Get()[a_iInRun];
		// The comparison is unsigned, so one test covers both ends: a frame stored as -1 reads as
		// 4294967295 and gets the whole texture.
		if (uiFrame >= m_uiNumRects) return s_oWriterWholeTexture;
		return *m_pMaterial->GetUVRect(TINT(uiFrame));
	}

private:
	// Declared first because the initialisers of the two members below test it.
	const TParticleMaterial* m_pMaterial;
	TUINT32 m_uiNumRects;
	WriterArray<TUINT32> m_aiFrame;
};

// Leaves w unscaled. ModelMatrix relies on this to keep w at 0 in its basis vectors.
TVector4 WriterScaled(const TVector4& a_rv, TFLOAT a_fScale)
{
	return TVector4(a_rv.x * a_fScale, a_rv.y * a_fScale, a_rv.z * a_fScale, a_rv.w);
}

// Position = a_rvA + a_rvB, summed as the mesh writer's SetPosition sums them.
void WriterSum(TSysMesh::Vertex& a_rVertex, const TVector4& a_rvA, const TVector4& a_rvB)
{
	a_rVertex.x = a_rvA.x + a_rvB.x;
	a_rVertex.y = a_rvA.y + a_rvB.y;
	a_rVertex.z = a_rvA.z + a_rvB.z;
}

void WriterUV(TSysMesh::Vertex& a_rVertex, TFLOAT a_fU, TFLOAT a_fV)
{
	a_rVertex.u = a_fU;
	a_rVertex.v = a_fV;
}

// ---- positions ----

void WritePlainQuad(TParticleMesh* a_pMesh, TINT a_iVert, TINT a_iFirst, TINT a_iCount, void* a_pUserData)
{
	TGenericParticles* pParticles = WriterParticles(a_pUserData);
	// Scalar copies of the corners, which writing the vertices cannot change.
	TFLOAT afCornerX[4];
	TFLOAT afCornerY[4];
	TFLOAT afCornerZ[4];
	for (TINT k = 0; k < 4; k++) {
		afCornerX[k] = s_oWriterDraw.m_avQuadCorner[k].x;
		afCornerY[k] = s_oWriterDraw.m_avQuadCorner[k].y;
		afCornerZ[k] = s_oWriterDraw.m_avQuadCorner[k].z;
	}
	// ForEachRun hands over pieces of the particle range. a_iRunFirst is an index into the
	// emitter, while i starts at 0 in each piece to match element 0 of the views.
	WriterRun::ForEachRun(a_pMesh, TUINT32(a_iVert), a_iFirst, a_iCount, 4,
	                      [&](WriterRun& a_rRun, TINT a_iRunFirst, TINT a_iRunCount) {
		const WriterArray<TVector4> avPosition(pParticles->m_avPosition, a_iRunFirst, a_iRunCount);
		const WriterSizes afSize(pParticles, a_iRunFirst, a_iRunCount);
		const TVector4* pvPosition = avPosition.Get();
		const TFLOAT* pfSize = afSize.Get();
		// Names just the position field, because colour and texture coordinates of these same
		// vertices are filled by separate writers.
		TSysMesh::Vertex* pVertex = a_rRun.GetVertices(WriterRun::FIELD_POSITION);
		for (TINT i = 0; i < a_iRunCount; i++, pVertex += 4) {
			const TFLOAT fX = pvPosition[i].x;
			const TFLOAT fY = pvPosition[i].y;
			const TFLOAT fZ = pvPosition[i].z;
			const TFLOAT fSize = pfSize[i];
			for (TINT k = 0; k < 4; k++) {
				// The corner offset grows with the size around the centre: with x 10, size 4 and
				// corner offsets -0.5 and 0.5, the quad spans x 8 to 12.
				pVertex[k].x = fX + afCornerX[k] * fSize;
				pVertex[k].y = fY + afCornerY[k] * fSize;
				pVertex[k].z = fZ + afCornerZ[k] * fSize;
			}
		}
	});
}

void WriteTurningQuad(TParticleMesh* a_pMesh, TINT a_iVert, TINT a_iFirst, TINT a_iCount, void* a_pUserData)
{
	// Reorders the corners made by WriterSlotCorners (b-a, a+b, -a-b, a-b) into -a-b, b-a, a-b,
	// a+b. This is the order in which WriteRectUV assigns (UMin,VMin), (UMin,VMax), (UMax,VMin),
	// (UMax,VMax), so U runs along a and V along b; another order would flip or twist the image.
	static const TINT s_aiOrder[4] = {2, 0, 3, 1};
	TGenericParticles* pParticles = WriterParticles(a_pUserData);
	WriterRun::ForEachRun(a_pMesh, TUINT32(a_iVert), a_iFirst, a_iCount, 4,
	                      [&](WriterRun& a_rRun, TINT a_iRunFirst, TINT a_iRunCount) {
		const WriterArray<TVector4> avPosition(pParticles->m_avPosition, a_iRunFirst, a_iRunCount);
		const WriterSizes afSize(pParticles, a_iRunFirst, a_iRunCount);
		TSysMesh::Vertex* pVertex = a_rRun.GetVertices(WriterRun::FIELD_POSITION);
		for (TINT i = 0; i < a_iRunCount; i++, pVertex += 4) {
			const TVector4& rvPosition = avPosition.Get()[i];
			const TFLOAT fSize = afSize.Get()[i];
			// The slot comes from the emitter index, not from the place in the run, so it does not
			// depend on how the range was split. With 4 slots, particle 6 takes 6 & 3 = slot 2.
			const TVector4* pSlot = s_oWriterDraw.m_aavSlotCorner[(a_iRunFirst + i) & (s_oWriterDraw.m_iSlotCount - 1)];
			for (TINT k = 0; k < 4; k++) WriterSum(pVertex[k], rvPosition, WriterScaled(pSlot[s_aiOrder[k]], fSize));
		}
	});
}

// Crossing a direction with this gives a vector with no y component, so sparks and velocity quads
// get their width horizontally. A purely vertical velocity gives a zero vector, and the shape
// collapses to a line.
const TVector4 s_vWriterDown(0.0f, -1.0f, 0.0f, 0.0f);

// The velocity's direction ((0, 0, 1) for none).
TVector4 WriterDirection(const TVector4& a_rvVelocity)
{
	TVector4 vDirection = a_rvVelocity;
	vDirection.Normalise();
	return vDirection;
}

// Builds a diamond around the particle: vertex 0 on one side, 1 at the front tip, 2 at the back
// tip and 3 on the other side. WriteSparkUV uses the same order, so the two must change together.
void WriteSpark(TParticleMesh* a_pMesh, TINT a_iVert, TINT a_iFirst, TINT a_iCount, void* a_pUserData)
{
	TGenericParticles* pParticles = WriterParticles(a_pUserData);
	// Dereferenced without a test, because Render returns before drawing when this writer was
	// chosen and the record is missing.
	const TSparksRenderSettings& rSparks = *s_oWriterDraw.m_pSparks;
	WriterRun::ForEachRun(a_pMesh, TUINT32(a_iVert), a_iFirst, a_iCount, 4,
	                      [&](WriterRun& a_rRun, TINT a_iRunFirst, TINT a_iRunCount) {
		const WriterArray<TVector4> avPosition(pParticles->m_avPosition, a_iRunFirst, a_iRunCount);
		const WriterArray<TVector4> avVelocity(pParticles->m_avVelocity, a_iRunFirst, a_iRunCount);
		const WriterSizes afSize(pParticles, a_iRunFirst, a_iRunCount);
		TSysMesh::Vertex* pVertex = a_rRun.GetVertices(WriterRun::FIELD_POSITION);
		for (TINT i = 0; i < a_iRunCount; i++, pVertex += 4) {
			const TVector4& rvPosition = avPosition.Get()[i];
			const TFLOAT fSize = afSize.Get()[i];
			const TVector4 vDirection = WriterDirection(avVelocity.Get()[i]);
			TVector4 vSide;
			// The side length shrinks as the velocity nears vertical and reaches m_fWidth * fSize
			// for a horizontal one; vertices 0 and 3 are then twice that apart.
			vSide.CrossProduct(WriterScaled(vDirection, rSparks.m_fWidth * fSize), s_vWriterDown);
			WriterSum(pVertex[0], rvPosition, vSide);
			// Front and back lengths are separate, so the particle need not sit in the middle:
			// with size 2, front 1 and back 3, the tips lie 2 ahead and 6 behind.
			WriterSum(pVertex[1], rvPosition, WriterScaled(vDirection, rSparks.m_fFront * fSize));
			WriterSum(pVertex[2], rvPosition, WriterScaled(vDirection, -rSparks.m_fBack * fSize));
			WriterSum(pVertex[3], rvPosition, WriterScaled(vSide, -1.0f));
		}
	});
}

// Draws a rectangle stretched along the velocity. m_fLength and m_fWidth are half extents: a
// length of 1.5 at size 2 reaches 3 ahead and 3 behind, 6 in all.
void WriteVelocityQuad(TParticleMesh* a_pMesh, TINT a_iVert, TINT a_iFirst, TINT a_iCount, void* a_pUserData)
{
	TGenericParticles* pParticles = WriterParticles(a_pUserData);
	// Render has already returned if the velocity style has no record, so this reference is valid
	// here.
	const TVelocityRenderSettings& rVelocity = *s_oWriterDraw.m_pVelocity;
	WriterRun::ForEachRun(a_pMesh, TUINT32(a_iVert), a_iFirst, a_iCount, 4,
	                      [&](WriterRun& a_rRun, TINT a_iRunFirst, TINT a_iRunCount) {
		const WriterArray<TVector4> avPosition(pParticles->m_avPosition, a_iRunFirst, a_iRunCount);
		const WriterArray<TVector4> avVelocity(pParticles->m_avVelocity, a_iRunFirst, a_iRunCount);
		const WriterSizes afSize(pParticles, a_iRunFirst, a_iRunCount);
		TSysMesh::Vertex* pVertex = a_rRun.GetVertices(WriterRun::FIELD_POSITION);
		for (TINT i = 0; i < a_iRunCount; i++, pVertex += 4) {
			const TVector4& rvPosition = avPosition.Get()[i];
			const TFLOAT fSize = afSize.Get()[i];
			const TVector4 vDirection = WriterDirection(avVelocity.Get()[i]);
			TVector4 vA;
			vA.CrossProduct(WriterScaled(vDirection, rVelocity.m_fWidth * fSize), s_vWriterDown);
			const TVector4 vB = WriterScaled(vDirection, rVelocity.m_fLength * fSize);
			// Vertices 0 and 2 form the leading edge, 1 and 3 the trailing one. With the order of
			// WriteRectUV, VMin lands on the leading edge and U runs across the width.
			WriterSum(pVertex[0], rvPosition, TVector4(vB.x - vA.x, vB.y - vA.y, vB.z - vA.z, 1.0f));
			WriterSum(pVertex[1], rvPosition, TVector4(-vB.x - vA.x, -vB.y - vA.y, -vB.z - vA.z, 1.0f));
			WriterSum(pVertex[2], rvPosition, TVector4(vB.x + vA.x, vB.y + vA.y, vB.z + vA.z, 1.0f));
			WriterSum(pVertex[3], rvPosition, TVector4(vA.x - vB.x, vA.y - vB.y, vA.z - vB.z, 1.0f));
		}
	});
}

// The most common style in one pass: camera-facing quads in their plain colour and texture frame.
// It writes what WritePlainQuad, WritePlainColour and WriteRectUV write, a quad's four vertices at
// once in SSE registers (x86-64's baseline): each coordinate of the four corners in one register,
// the same products and sums as the separate writers, then stored a whole vertex at a time.
void WritePlainQuadVertices(TParticleMesh* a_pMesh, TINT a_iVert, TINT a_iFirst, TINT a_iCount, void* a_pUserData)
{
	TGenericParticles* pParticles = WriterParticles(a_pUserData);
	const TVector4* pCorner = s_oWriterDraw.m_avQuadCorner;
	// _mm_setr_ps puts its first argument in the lowest lane, so lane k holds corner k in all
	// three registers.
	const __m128 vCornerX = _mm_setr_ps(pCorner[0].x, pCorner[1].x, pCorner[2].x, pCorner[3].x);
	const __m128 vCornerY = _mm_setr_ps(pCorner[0].y, pCorner[1].y, pCorner[2].y, pCorner[3].y);
	const __m128 vCornerZ = _mm_setr_ps(pCorner[0].z, pCorner[1].z, pCorner[2].z, pCorner[3].z);
	// This one writer stands in for three, so it requests all the fields that the stores below
	// overwrite.
	constexpr TUINT32 uiFields = WriterRun::FIELD_POSITION | WriterRun::FIELD_COLOUR | WriterRun::FIELD_UV;
	WriterRun::ForEachRun(a_pMesh, TUINT32(a_iVert), a_iFirst, a_iCount, 4,
	                      [&](WriterRun& a_rRun, TINT a_iRunFirst, TINT a_iRunCount) {
		const WriterArray<TVector4> avPosition(pParticles->m_avPosition, a_iRunFirst, a_iRunCount);
		const WriterSizes afSize(pParticles, a_iRunFirst, a_iRunCount);
		const WriterArray<TUINT32> auiColour(pParticles->m_auiColour, a_iRunFirst, a_iRunCount);
		const WriterFrames aFrames(pParticles, a_iRunFirst, a_iRunCount);
		const TVector4* pvPosition = avPosition.Get();
		const TFLOAT* pfSize = afSize.Get();
		const TUINT32* puiColour = auiColour.Get();
		TSysMesh::Vertex* pVertex = a_rRun.GetVertices(uiFields);
		for (TINT i = 0; i < a_iRunCount; i++, pVertex += 4) {
			const __m128 vSize = _mm_set1_ps(pfSize[i]);
			const __m128 vX = _mm_add_ps(_mm_set1_ps(pvPosition[i].x), _mm_mul_ps(vCornerX, vSize));
			const __m128 vY = _mm_add_ps(_mm_set1_ps(pvPosition[i].y), _mm_mul_ps(vCornerY, vSize));
			const __m128 vZ = _mm_add_ps(_mm_set1_ps(pvPosition[i].z), _mm_mul_ps(vCornerZ, vSize));
			// A bit cast, not a conversion: the packed colour rides unchanged in a float register
			// and no arithmetic is done on it.
			const __m128 vColour = _mm_castsi128_ps(_mm_set1_epi32(TINT(puiColour[i])));
			// (x, y, z, colour) of each vertex: pairs of corners 0, 1 and 2, 3.
			const __m128 vXY01 = _mm_unpacklo_ps(vX, vY);
			// Interleaving turns four x, four y, four z and the colour into per-vertex pairs: the
			// low halves give x0 y0 x1 y1 and z0 c0 z1 c1, the high halves the same for corners 2
			// and 3.
			const __m128 vZC01 = _mm_unpacklo_ps(vZ, vColour);
			const __m128 vXY23 = _mm_unpackhi_ps(vX, vY);
			const __m128 vZC23 = _mm_unpackhi_ps(vZ, vColour);
			// Each store writes 16 bytes starting at x, so uiColour has to follow x, y and z
			// directly in TSysMesh::Vertex. A change to that layout breaks this writer but not the
			// separate ones.
			_mm_storeu_ps(&pVertex[0].x, _mm_movelh_ps(vXY01, vZC01));
			// _mm_movehl_ps puts the upper half of its second operand first, which is why the
			// arguments are swapped compared with _mm_movelh_ps.
			_mm_storeu_ps(&pVertex[1].x, _mm_movehl_ps(vZC01, vXY01));
			_mm_storeu_ps(&pVertex[2].x, _mm_movelh_ps(vXY23, vZC23));
			_mm_storeu_ps(&pVertex[3].x, _mm_movehl_ps(vZC23, vXY23));
			// (u, v) of corners 0, 1 and of corners 2, 3.
			const TParticleUVRect& r = aFrames[i];
			const __m128 vUV01 = _mm_setr_ps(r.m_fUMin, r.m_fVMin, r.m_fUMin, r.m_fVMax);
			const __m128 vUV23 = _mm_setr_ps(r.m_fUMax, r.m_fVMin, r.m_fUMax, r.m_fVMax);
			// Writes two floats starting at u, so v has to lie directly after u in the vertex.
			_mm_storel_pi(reinterpret_cast<__m64*>(&pVertex[0].u), vUV01);
			_mm_storeh_pi(reinterpret_cast<__m64*>(&pVertex[1].u), vUV01);
			_mm_storel_pi(reinterpret_cast<__m64*>(&pVertex[2].u), vUV23);
			_mm_storeh_pi(reinterpret_cast<__m64*>(&pVertex[3].u), vUV23);
		}
	});
}

// ---- texture coordinates ----

void WriteRectUV(TParticleMesh* a_pMesh, TINT a_iVert, TINT a_iFirst, TINT a_iCount, void* a_pUserData)
{
	TGenericParticles* pParticles = WriterParticles(a_pUserData);
	WriterRun::ForEachRun(a_pMesh, TUINT32(a_iVert), a_iFirst, a_iCount, 4,
	                      [&](WriterRun& a_rRun, TINT a_iRunFirst, TINT a_iRunCount) {
		const WriterFrames aFrames(pParticles, a_iRunFirst, a_iRunCount);
		TSysMesh::Vertex* pVertex = a_rRun.GetVertices(WriterRun::FIELD_UV);
		for (TINT i = 0; i < a_iRunCount; i++, pVertex += 4) {
			const TParticleUVRect& r = aFrames[i];
			// Copied out first, because r refers to memory that the compiler might otherwise
			// reload after each vertex write.
			const TFLOAT fUMin = r.m_fUMin;
			const TFLOAT fVMin = r.m_fVMin;
			const TFLOAT fUMax = r.m_fUMax;
			const TFLOAT fVMax = r.m_fVMax;
			// V changes fastest and U slowest, the same corner order as m_avQuadCorner and
			// s_aiOrder.
			WriterUV(pVertex[0], fUMin, fVMin);
			WriterUV(pVertex[1], fUMin, fVMax);
			WriterUV(pVertex[2], fUMax, fVMin);
			WriterUV(pVertex[3], fUMax, fVMax);
		}
	});
}

// Turns the frame's corners about the frame's own centre, which keeps the image centred for any
// rectangle in the table.
void WriteTurnedRectUV(TParticleMesh* a_pMesh, TINT a_iVert, TINT a_iFirst, TINT a_iCount, void* a_pUserData)
{
	TGenericParticles* pParticles = WriterParticles(a_pUserData);
	const TFLOAT c = s_oWriterDraw.m_fUVCos;
	const TFLOAT s = s_oWriterDraw.m_fUVSin;
	WriterRun::ForEachRun(a_pMesh, TUINT32(a_iVert), a_iFirst, a_iCount, 4,
	                      [&](WriterRun& a_rRun, TINT a_iRunFirst, TINT a_iRunCount) {
		const WriterFrames aFrames(pParticles, a_iRunFirst, a_iRunCount);
		TSysMesh::Vertex* pVertex = a_rRun.GetVertices(WriterRun::FIELD_UV);
		for (TINT i = 0; i < a_iRunCount; i++, pVertex += 4) {
			const TParticleUVRect& r = aFrames[i];
			const TFLOAT fUC = (r.m_fUMin + r.m_fUMax) * 0.5f;
			const TFLOAT fVC = (r.m_fVMin + r.m_fVMax) * 0.5f;
			const TFLOAT afCorners[4][2] = {
			    {r.m_fUMin, r.m_fVMin}, {r.m_fUMin, r.m_fVMax}, {r.m_fUMax, r.m_fVMin}, {r.m_fUMax, r.m_fVMax}};
			for (TINT k = 0; k < 4; k++) {
				const TFLOAT fDU = afCorners[k][0] - fUC;
				const TFLOAT fDV = afCorners[k][1] - fVC;
				// Turned corners may leave the frame. For the whole texture at 45 degrees, corner
				// (0, 0) is (-0.5, -0.5) from the centre and lands at about (0.5, -0.207).
				WriterUV(pVertex[k], fUC + fDU * c - fDV * s, fVC + fDU * s + fDV * c);
			}
		}
	});
}

void WriteSparkUV(TParticleMesh* a_pMesh, TINT a_iVert, TINT a_iFirst, TINT a_iCount, void* a_pUserData)
{
	TGenericParticles* pParticles = WriterParticles(a_pUserData);
	WriterRun::ForEachRun(a_pMesh, TUINT32(a_iVert), a_iFirst, a_iCount, 4,
	                      [&](WriterRun& a_rRun, TINT a_iRunFirst, TINT a_iRunCount) {
		const WriterFrames aFrames(pParticles, a_iRunFirst, a_iRunCount);
		TSysMesh::Vertex* pVertex = a_rRun.GetVertices(WriterRun::FIELD_UV);
		for (TINT i = 0; i < a_iRunCount; i++, pVertex += 4) {
			const TParticleUVRect& r = aFrames[i];
			const TFLOAT fUMid = (r.m_fUMin + r.m_fUMax) * 0.5f;
			const TFLOAT fVMid = (r.m_fVMin + r.m_fVMax) * 0.5f;
			// Edge midpoints rather than corners, to fit the diamond of WriteSpark: the whole
			// texture gives (0, 0.5), (0.5, 0), (0.5, 1) and (1, 0.5). VMin is at the front tip
			// and VMax at the back.
			WriterUV(pVertex[0], r.m_fUMin, fVMid);
			WriterUV(pVertex[1], fUMid, r.m_fVMin);
			WriterUV(pVertex[2], fUMid, r.m_fVMax);
			WriterUV(pVertex[3], r.m_fUMax, fVMid);
		}
	});
}

// Ribbons write one particle at a time (their order is the youngest first), two vertices each.
void WriteRibbonLifeUV(TParticleMesh* a_pMesh, TINT a_iVert, TINT a_iFirst, TINT a_iCount, void* a_pUserData)
{
	// Needs m_fYoungest and m_fInvSpan, which WriterRenderRibbon sets once the points are sorted
	// and before it calls this.
	TGenericParticles* pParticles = WriterParticles(a_pUserData);
	WriterRun::ForEachRun(a_pMesh, TUINT32(a_iVert), a_iFirst, a_iCount, 2,
	                      [&](WriterRun& a_rRun, TINT a_iRunFirst, TINT a_iRunCount) {
		TSysMesh::Vertex* pVertex = a_rRun.GetVertices(WriterRun::FIELD_UV);
		for (TINT i = a_iRunFirst; i < a_iRunFirst + a_iRunCount; i++, pVertex += 2) {
			// Limited to 1 because the old end of the span is limited in the same way.
			const TFLOAT fLife = TMath::Min(pParticles->m_afLife[i], 1.0f);
			// Spreads V over the ribbon by age: for lives from 0.2 to 0.7 the inverse span is 2,
			// so a life of 0.45 gets 0.5.
			const TFLOAT fW = (fLife - s_oWriterDraw.m_fYoungest) * s_oWriterDraw.m_fInvSpan;
			WriterUV(pVertex[0], 0.0f, fW);
			WriterUV(pVertex[1], 1.0f, fW);
		}
	});
}

void WriteRibbonFrameUV(TParticleMesh* a_pMesh, TINT a_iVert, TINT a_iFirst, TINT a_iCount, void* a_pUserData)
{
	TGenericParticles* pParticles = WriterParticles(a_pUserData);
	WriterRun::ForEachRun(a_pMesh, TUINT32(a_iVert), a_iFirst, a_iCount, 2,
	                      [&](WriterRun& a_rRun, TINT a_iRunFirst, TINT a_iRunCount) {
		const WriterFrames aFrames(pParticles, a_iRunFirst, a_iRunCount);
		TSysMesh::Vertex* pVertex = a_rRun.GetVertices(WriterRun::FIELD_UV);
		for (TINT i = 0; i < a_iRunCount; i++, pVertex += 2) {
			const TParticleUVRect& r = aFrames[i];
			// Both vertices take VMax, so the image changes along the ribbon only where
			// neighbouring particles have different frames.
			WriterUV(pVertex[0], r.m_fUMin, r.m_fVMax);
			WriterUV(pVertex[1], r.m_fUMax, r.m_fVMax);
		}
	});
}

// ---- colours ----

// The colour of each of a run's particles (a_fnColour of its place in the run) on the vertices the
// draw fills per particle: four for quads, two for ribbons.
template <class Colour>
void WriterFillColours(WriterRun& a_rRun, TINT a_iRunCount, Colour a_fnColour)
{
	// Must equal the vertices per particle that the caller gave ForEachRun; both come from
	// m_iColourVerts, so the steps stay in line.
	const TUINT32 uiVerts = TUINT32(s_oWriterDraw.m_iColourVerts);
	TSysMesh::Vertex* pVertex = a_rRun.GetVertices(WriterRun::FIELD_COLOUR);
	for (TINT i = 0; i < a_iRunCount; i++, pVertex += uiVerts) {
		const TUINT32 uiColour = a_fnColour(i);
		// Both branches give the same result; this one has a bound fixed at compile time, which
		// the compiler can unroll.
		if (uiVerts == TParticles::VERTS_PER_QUAD) {
			for (TINT k = 0; k < TParticles::VERTS_PER_QUAD; k++) pVertex[k].uiColour = uiColour;
		} else {
			for (TUINT32 k = 0; k < uiVerts; k++) pVertex[k].uiColour = uiColour;
		}
	}
}

void WritePlainColour(TParticleMesh* a_pMesh, TINT a_iVert, TINT a_iFirst, TINT a_iCount, void* a_pUserData)
{
	TGenericParticles* pParticles = WriterParticles(a_pUserData);
	const TUINT32 uiVerts = TUINT32(s_oWriterDraw.m_iColourVerts);
	WriterRun::ForEachRun(a_pMesh, TUINT32(a_iVert), a_iFirst, a_iCount, uiVerts,
	                      [&](WriterRun& a_rRun, TINT a_iRunFirst, TINT a_iRunCount) {
		// Colours are read by place in the run, so the lambda below needs no offset.
		const WriterArray<TUINT32> auiColour(pParticles->m_auiColour, a_iRunFirst, a_iRunCount);
		const TUINT32* puiColour = auiColour.Get();
		WriterFillColours(a_rRun, a_iRunCount, [puiColour](TINT i) { return puiColour[i]; });
	});
}

void WriteKeyedColour(TParticleMesh* a_pMesh, TINT a_iVert, TINT a_iFirst, TINT a_iCount, void* a_pUserData)
{
	TGenericParticles* pParticles = WriterParticles(a_pUserData);
	const TUINT32 uiVerts = TUINT32(s_oWriterDraw.m_iColourVerts);
	WriterRun::ForEachRun(a_pMesh, TUINT32(a_iVert), a_iFirst, a_iCount, uiVerts,
	                      [&](WriterRun& a_rRun, TINT a_iRunFirst, TINT a_iRunCount) {
		// GetKeyedColour is given an index into the whole emitter, so the run's start is added,
		// unlike in WritePlainColour.
		WriterFillColours(a_rRun, a_iRunCount,
		                  [&](TINT i) { return TParticleKeyEffects::GetKeyedColour(pParticles, a_iRunFirst + i); });
	});
}

// The stored colour dimmed by the draw's tint. WriterBuildTint has to run first, which Render does
// when FLAGS_LIGHTING is set, the same flag that selects this writer.
void WriteLitColour(TParticleMesh* a_pMesh, TINT a_iVert, TINT a_iFirst, TINT a_iCount, void* a_pUserData)
{
	TGenericParticles* pParticles = WriterParticles(a_pUserData);
	const TUINT32 uiVerts = TUINT32(s_oWriterDraw.m_iColourVerts);
	WriterRun::ForEachRun(a_pMesh, TUINT32(a_iVert), a_iFirst, a_iCount, uiVerts,
	                      [&](WriterRun& a_rRun, TINT a_iRunFirst, TINT a_iRunCount) {
		const WriterArray<TUINT32> auiColour(pParticles->m_auiColour, a_iRunFirst, a_iRunCount);
		const TUINT32* puiColour = auiColour.Get();
		WriterFillColours(a_rRun, a_iRunCount,
		                  [puiColour](TINT i) { return TParticleWriters::LightColour(puiColour[i], s_oWriterDraw.m_aiTint); });
	});
}

void WriteLitKeyedColour(TParticleMesh* a_pMesh, TINT a_iVert, TINT a_iFirst, TINT a_iCount, void* a_pUserData)
{
	TGenericParticles* pParticles = WriterParticles(a_pUserData);
	const TUINT32 uiVerts = TUINT32(s_oWriterDraw.m_iColourVerts);
	WriterRun::ForEachRun(a_pMesh, TUINT32(a_iVert), a_iFirst, a_iCount, uiVerts,
	                      [&](WriterRun& a_rRun, TINT a_iRunFirst, TINT a_iRunCount) {
		WriterFillColours(a_rRun, a_iRunCount, [&](TINT i) {
			// The timeline colour comes first and the tint is applied to its result, so the
			// timeline's alpha passes through unchanged.
			const TUINT32 uiColour = TParticleKeyEffects::GetKeyedColour(pParticles, a_iRunFirst + i);
			return TParticleWriters::LightColour(uiColour, s_oWriterDraw.m_aiTint);
		});
	});
}

// Gives 0 without a system manager or scheduler, in which case the rotation angles stand still.
TFLOAT WriterFrameTime()
{
	TSystemManager* pSystem = TSystemManager::GetSingleton();
	return pSystem != TNULL && pSystem->GetScheduler() != TNULL ? pSystem->GetScheduler()->GetCurrentDeltaTime() : 0.0f;
}

// Corners of a slot from its two half axes.
void WriterSlotCorners(TVector4* a_pCorners, const TVector4& a, const TVector4& b)
{
	// The four sign combinations of the half axes. With a = (0.5, 0, 0) and b = (0, 0.5, 0) they
	// are (-0.5, 0.5), (0.5, 0.5), (-0.5, -0.5) and (0.5, -0.5). The vertex writers ignore w.
	a_pCorners[0].Set(b.x - a.x, b.y - a.y, b.z - a.z, b.w);
	a_pCorners[1].Set(a.x + b.x, a.y + b.y, a.z + b.z, b.w);
	a_pCorners[2].Set(-b.x - a.x, -b.y - a.y, -b.z - a.z, -b.w);
	a_pCorners[3].Set(a.x - b.x, a.y - b.y, a.z - b.z, a.w);
}

// Advances the stored angle of the slots in use and rebuilds their corners. Drawing therefore
// changes the emitter: m_afAngles carries the rotation over to the next draw.
void WriterBuildSlots(TGenericParticles* a_pParticles, TRenderContext* a_pContext)
{
	const WriterSettings* pSettings = a_pParticles->GetSettings();
	// Time counts only if the system was updated since the last render; otherwise a second draw of
	// the same update would turn the quads further.
	const TFLOAT fDeltaTime = TParticleSystem::GetSingleton()->IsUpdatedSinceRender() ? WriterFrameTime() : 0.0f;
	// No more slots than particles being drawn: with 8 slots set and 3 particles, 3 are advanced
	// and the others keep their angle.
	TINT iCount = TMath::Min(TParticleWriters::GetNumRotationSlots(pSettings), a_pParticles->m_iNumRenderingParticles);
	if (pSettings->m_eRenderStyle == WriterSettings::RENDERSTYLE_ROTATEDQUAD) {
		const TAxisRenderSettings* pAxis = WriterRecord<TAxisRenderSettings>(pSettings->m_pAxisSettings);
		// With canonical axes the turn is made on unit X and Z axes and then carried into the
		// emitter's frame; without them, axis 1 and axis 2 are turned directly.
		const TBOOL bCanonical = (pAxis->m_uiFlags & TAxisRenderSettings::FLAGS_CANONICALAXES) != 0;
		const TVector4 vAxis1(a_pParticles->m_afAxis1[0], a_pParticles->m_afAxis1[1], a_pParticles->m_afAxis1[2], 1.0f);
		const TVector4 vAxis2(a_pParticles->m_afAxis2[0], a_pParticles->m_afAxis2[1], a_pParticles->m_afAxis2[2], 1.0f);
		TMatrix44 oFrame = TMatrix44::IDENTITY;
		if (bCanonical) {
			TVector4 vCross;
			vCross.CrossProduct(vAxis1, vAxis2);
			// The basis is axis 1, axis 1 x axis 2, axis 2, so canonical X maps to axis 1 and Z to
			// axis 2.
			oFrame.AsBasisVector4(0).Set(vAxis1.x, vAxis1.y, vAxis1.z, 0.0f);
			oFrame.AsBasisVector4(1).Set(vCross.x, vCross.y, vCross.z, 0.0f);
			oFrame.AsBasisVector4(2).Set(vAxis2.x, vAxis2.y, vAxis2.z, 0.0f);
		}
		for (TINT i = 0; i < iCount; i++) {
			// This accumulates time alone and applies the three rates below: a value of 1.5 with a
			// rate of 2 turns by 3. The quad branch instead accumulates rate times time, so the
			// same field has different meanings in the two styles.
			a_pParticles->m_afAngles[i] += fDeltaTime;
			const TFLOAT fAngle = a_pParticles->m_afAngles[i];
			TVector4 a = bCanonical ? TVector4(1.0f, 0.0f, 0.0f, 1.0f) : vAxis1;
			TVector4 b = bCanonical ? TVector4(0.0f, 0.0f, 1.0f, 1.0f) : vAxis2;
			for (TVector4* pv : {&a, &b}) {
				// Rotations do not commute, so the X, Y, Z order matters, and a and b must get the
				// same three turns to keep the angle between them.
				pv->RotateX(pAxis->m_aafRates[0][i] * fAngle);
				pv->RotateY(pAxis->m_aafRates[1][i] * fAngle);
				pv->RotateZ(pAxis->m_aafRates[2][i] * fAngle);
				// The source is passed as a temporary copy because the result is written over *pv.
				if (bCanonical) TMatrix44::RotateVector(*pv, oFrame, TVector4(*pv));
			}
			WriterSlotCorners(s_oWriterDraw.m_aavSlotCorner[i], a, b);
		}
	} else {
		const TQuadRenderSettings* pQuad = WriterRecord<TQuadRenderSettings>(pSettings->m_pQuadSettings);
		// Without a quad record GetNumRotationSlots returns 0, so the loop that reads pQuad does
		// not run.
		const TBOOL bFlat = pQuad != TNULL && pQuad->m_uiFlat != 0;
		// Takes directions from view space to world space, so that the turned quads face the
		// camera.
		const TMatrix44& rViewWorld = a_pContext != TNULL ? a_pContext->GetViewWorldMatrix() : TMatrix44::IDENTITY;
		for (TINT i = 0; i < iCount; i++) {
			// Holds radians, as std::sin and std::cos need them.
			a_pParticles->m_afAngles[i] += pQuad->m_afRates[i] * fDeltaTime;
			const TFLOAT s = std::sin(a_pParticles->m_afAngles[i]);
			const TFLOAT c = std::cos(a_pParticles->m_afAngles[i]);
			TVector4* pCorners = s_oWriterDraw.m_aavSlotCorner[i];
			if (bFlat) {
				const TFLOAT S = s * 0.5f;
				const TFLOAT C = c * 0.5f;
				// Written-out WriterSlotCorners for half axes a = (C, 0, -S) and b = (S, 0, C),
				// lying in the XZ plane. At angle 0, after the reordering in WriteTurningQuad,
				// this equals the flat corners that Render sets for quads that don't turn.
				pCorners[0].Set(S - C, 0.0f, C + S, 1.0f);
				pCorners[1].Set(S + C, 0.0f, C - S, 1.0f);
				pCorners[2].Set(-S - C, -0.0f, S - C, -1.0f);
				pCorners[3].Set(C - S, 0.0f, -S - C, 1.0f);
				continue;
			}
			TVector4 a;
			TVector4 b;
			// The half axes are perpendicular and 0.5 long, which makes a size-1 quad turned in
			// the view plane; the matrix then moves them into world space.
			TMatrix44::RotateVector(a, rViewWorld, TVector4(c * 0.5f, s * 0.5f, 0.0f, 1.0f));
			TMatrix44::RotateVector(b, rViewWorld, TVector4(-s * 0.5f, c * 0.5f, 0.0f, 1.0f));
			WriterSlotCorners(pCorners, a, b);
		}
	}
	// Rounded up to a power of two so that the mask in WriteTurningQuad works.
	s_oWriterDraw.m_iSlotCount = TParticleWriters::SlotCountFor(iCount);
}

// Reduces the scene's light to one tint for the whole draw: the first basis vector of the light
// colour matrix times m_fLightScale, plus the ambient colour. A missing renderer or context adds
// black.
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
		// Keeps the channel within 0 to 255, which LightColour needs: 0.5 becomes 127.5 and rounds
		// to 128, while 1.4 is cut to 255.
		s_oWriterDraw.m_aiTint[i] = fChannel > 0.0f ? TINT(std::lround(TMath::Min(fChannel, 255.0f))) : 0;
	}
}

// Sorts the particles by age, then joins them in a strip with two vertices per particle, split
// over several meshes when one is too small.
void WriterRenderRibbon(TGenericParticles* a_pParticles, const TParticleWriters::Writers& a_rWriters)
{
	const WriterSettings* pSettings = a_pParticles->GetSettings();
	const TRibbonRenderSettings* pRibbon = WriterRecord<TRibbonRenderSettings>(pSettings->m_pRibbonSettings);
	TParticleSystem* pSystem = TParticleSystem::GetSingleton();
	// A strip needs two points to have any area. The returns here also guarantee at least one
	// sorted entry for the aiOrder[n - 1] reads below.
	if (pRibbon == TNULL || a_pParticles->m_iNumRenderingParticles <= 1) return;

	// Up vector.
	TVector4 vUp(pRibbon->m_afUp[0], pRibbon->m_afUp[1], pRibbon->m_afUp[2], 0.0f);
	if (pRibbon->m_uiUpDir != TRibbonRenderSettings::RIBBONUP_VECTOR) {
		TASSERT(pRibbon->m_uiUpDir - TRibbonRenderSettings::RIBBONUP_EMITTERX >= 0);
		TASSERT(pRibbon->m_uiUpDir - TRibbonRenderSettings::RIBBONUP_EMITTERX <= 2);
		// The three emitter directions are taken as 1 to 3 and so select basis vectors 0 to 2. A
		// larger value keeps the vector from the settings.
		if (pRibbon->m_uiUpDir <= TRibbonRenderSettings::RIBBONUP_EMITTERZ)
			vUp = a_pParticles->m_oTransform.AsBasisVector4(pRibbon->m_uiUpDir - 1);
	}

	// The youngest first; longer ribbons keep their youngest MAX_RIBBON_PARTICLES.
	const TINT iAll = a_pParticles->m_iNumRenderingParticles;
	TUINT8 aiOrder[TParticleWriters::MAX_RIBBON_PARTICLES + 1];
	TUINT16 aiAll[512];
	// Limited by the 512 entries of aiAll; particles past that index take no part in the ordering.
	const TINT iSorted = TMath::Min(iAll, TINT(sizeof(aiAll) / sizeof(aiAll[0])));
	for (TINT i = 0; i < iSorted; i++) aiAll[i] = TUINT16(i);
	const TINT n = TMath::Min(iSorted, TParticleWriters::MAX_RIBBON_PARTICLES);
	// A partial selection sort that settles just the first n places. Lives 0.6, 0.2, 0.4 start as
	// order 0, 1, 2; the first pass gives 1, 0, 2 and the second 1, 2, 0.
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
	// The old end is limited to 1 like the lives in WriteRibbonLifeUV: lives from 0.2 to 1.3 give
	// a span of 0.8 and an inverse of 1.25.
	const TFLOAT fSpan = TMath::Min(a_pParticles->m_afLife[aiOrder[n - 1]], 1.0f) - s_oWriterDraw.m_fYoungest;
	// Lives all equal: no span to spread over.
	s_oWriterDraw.m_fInvSpan = fSpan != 0.0f && std::isfinite(fSpan) ? 1.0f / fSpan : 1.0f;

	// Pins the youngest point to the emitter. This writes to the emitter's own arrays, so the new
	// position, and the life of 0 for respawning emitters, last beyond the draw.
	if (pRibbon->m_uiAttachHead != 0) {
		a_pParticles->m_avPosition[aiOrder[0]] = a_pParticles->m_oTransform.GetTranslation();
		if (a_pParticles->HasFlag(TGenericParticles::FLAGS_RESPAWN)) a_pParticles->m_afLife[aiOrder[0]] = 0.0f;
	}

	const TINT iVertsPerParticle = a_pParticles->GetVertsPerNumParticles(1);
	// Kept outside the loops because the last point of a trail has no successor and reuses the
	// side of the point before it, even when that point was in the previous mesh.
	TVector4 vSide = TVector4::VEC_ZERO;
	TINT iStart = 0;
	while (iStart < n) {
		// One mesh is locked per pass. If none is available the rest of the ribbon is dropped.
		TParticleMesh* pMesh = pSystem->LockMesh(TUINT32(4 * n), TUINT32(iVertsPerParticle), a_pParticles->m_pMaterial);
		if (pMesh == TNULL) return;
		// WriteRibbonIndices produces a single strip, so the quad mode has to be switched off for
		// this mesh.
		pMesh->SetMeshFlag(TParticles::MESHFLAG_QUADS_ON, TFALSE);
		pMesh->SetMeshFlag(TParticles::MESHFLAG_QUADS_OFF, TTRUE);
		// Two vertices go to each point: a mesh with room for 64 holds at most 32 points.
		const TINT iBatch = TMath::Min(TINT(pMesh->GetMaxVertices()) / 2, n - iStart);
		if (iBatch <= 0) return;
		for (TINT k = 0; k < iBatch; k++) {
			const TINT iPlace = iStart + k;
			const TINT i = aiOrder[iPlace];
			const TVector4& rvPosition = a_pParticles->m_avPosition[i];
			// Outside trail mode the side comes ready-made from m_avRibbonDir, and vUp is not
			// used.
			if (pRibbon->m_uiForwardDir != TRibbonRenderSettings::RIBBONFORWARD_TRAIL) {
				vSide = a_pParticles->m_avRibbonDir[i];
			} else if (iPlace + 1 < n) {
				const TVector4& rvNext = a_pParticles->m_avPosition[aiOrder[iPlace + 1]];
				TVector4 vAlong(rvNext.x - rvPosition.x, rvNext.y - rvPosition.y, rvNext.z - rvPosition.z, 0.0f);
				vAlong.Normalise();
				// Perpendicular to both the path and the up vector, so the ribbon's flat side
				// faces along up.
				vSide.CrossProduct(vAlong, vUp);
			}
			const TINT iVert = 2 * k;
			// Called with a count of 1 because sorted neighbours need not be neighbours in the
			// arrays: i picks the particle, iVert its place in the strip.
			a_rWriters.m_fnColour(pMesh, iVert, i, 1, a_pParticles);
			a_rWriters.m_fnUV(pMesh, iVert, i, 1, a_pParticles);
			const TFLOAT fSize = a_pParticles->m_afSize[i];
			// Offset by the size to both sides, so the ribbon is twice the size wide where the
			// side vector has length 1.
			pMesh->SetPosition(TUINT32(iVert), rvPosition, WriterScaled(vSide, fSize));
			pMesh->SetPosition(TUINT32(iVert + 1), rvPosition, WriterScaled(vSide, -fSize));
		}
		TASSERT(a_pParticles->GetVertsPerNumParticles(iBatch) == TINT(TUINT32(iBatch << 1)));
		pMesh->Commit(TUINT32(2 * iBatch), TUINT32(a_rWriters.m_fnIndices(pMesh, iBatch, a_pParticles)));
		// Ends after the batch that reaches the last point. With 10 points and room for 4, the
		// strips cover 0 to 3, 3 to 6 and 6 to 9. A batch of one point steps by 1, so the loop
		// still moves on.
		if (iStart + iBatch >= n) return;
		// The next strip starts at this one's last point, so they join.
		iStart += iBatch > 1 ? iBatch - 1 : iBatch;
	}
}

// Draws the model's first level of detail once per particle, passing transform, colour and alpha
// through the shared render state and putting the saved values back at the end.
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
	// Saved after the last early return, so no path leaves this function with the state changed.
	const TMatrix44 oSavedModelView = pContext->GetModelViewMatrix();
	const TVector4 vSavedAmbient = pContext->GetAmbientColour();
	const TFLOAT fSavedAlpha = pContext->GetAlphaBlend();
	const TMatrix44 oSavedLight = pRender->GetLightColourMatrix();
	const TBOOL bLighting = (pSettings->m_uiFlags & WriterSettings::FLAGS_LIGHTING) != 0;
	const TBOOL bKeyed = pSettings->GetTimeline(WriterSettings::TIMELINE_COLOUR) != TNULL;
	// Without lighting, the light colour is set to black once here and the particle's colour
	// becomes the ambient colour in the loop, so it alone lights the model.
	if (!bLighting) {
		TMatrix44 oDark;
		for (TINT r = 0; r < 4; r++) oDark.AsBasisVector4(r).Set(0.0f, 0.0f, 0.0f, 1.0f);
		pRender->SetLightColourMatrix(oDark);
	}

	for (TINT i = 0; i < iRendering; i++) {
		const TMatrix44 oParticle = TParticleWriters::ModelMatrix(a_pParticles->m_avPosition[i], a_pParticles->m_avVelocity[i],
		                                                          a_rWriters.m_fnSize(a_pParticles, i));
		TMatrix44 oModelView;
		// The particle matrix applies first and the saved view second, always starting from the
		// saved one so that transforms do not pile up.
		oModelView.Multiply(oSavedModelView, oParticle);
		pContext->SetModelViewMatrix(oModelView);
		const TUINT32 uiColour = bKeyed ? TParticleKeyEffects::GetKeyedColour(a_pParticles, i) : a_pParticles->m_auiColour[i];
		// Unpacks alpha, red, green and blue from the top byte down: 0x80FF4000 gives red 1, green
		// 0.251, blue 0 and alpha 0.502.
		const TVector4 vColour(TFLOAT((uiColour >> 16) & 0xFF) / 255.0f, TFLOAT((uiColour >> 8) & 0xFF) / 255.0f,
		                       TFLOAT(uiColour & 0xFF) / 255.0f, TFLOAT(uiColour >> 24) / 255.0f);
		if (!bLighting) {
			pContext->SetAmbientColour(vColour);
		} else {
			TVector4 vAmbient;
			vAmbient.Multiply(vSavedAmbient, vColour);
			pContext->SetAmbientColour(vAmbient);
			// Starts again from the saved light for each particle; otherwise the colours would
			// multiply together from one particle to the next.
			TMatrix44 oLight = oSavedLight;
			oLight.AsBasisVector4(0).Multiply(oSavedLight.AsBasisVector4(0), vColour);
			pRender->SetLightColourMatrix(oLight);
		}
		pContext->SetAlphaBlend(vColour.w);
		for (TINT m = 0; m < rLOD.GetMeshCount(); m++)
			if (TMesh* pMesh = rLOD.GetMeshes()[m]) pMesh->Render();
	}

	// The skeleton instance is cleared rather than restored; the other values go back to what was
	// saved.
	pContext->SetSkeletonInstance(TNULL);
	pContext->SetAmbientColour(vSavedAmbient);
	pContext->SetAlphaBlend(fSavedAlpha);
	pRender->SetLightColourMatrix(oSavedLight);
	pContext->SetModelViewMatrix(oSavedModelView);
}

} // namespace

// Prepares the state that later draws build on: starting angles for the rotation slots, and the
// two axes of rotated quads.
void TParticleWriters::InitDrawing(TGenericParticles* a_pParticles)
{
	const WriterSettings* pSettings = a_pParticles->GetSettings();
	if (pSettings == TNULL) return;
	if (pSettings->m_uiFlags & WriterSettings::FLAGS_ROTATE) {
		if (pSettings->m_eRenderStyle != WriterSettings::RENDERSTYLE_ROTATEDQUAD)
			TASSERT(pSettings->m_eRenderStyle == WriterSettings::RENDERSTYLE_QUAD);
		TRandom& rRandom = TParticleRandom::Get(TParticleRandom::MODULE_GENERICPARTICLES);
		const TINT iCount = GetNumRotationSlots(pSettings);
		// Random starting angles keep the slots from turning in step. One number is drawn per
		// configured slot, so the slot count affects what later users of this random stream
		// receive.
		for (TINT i = 0; i < iCount; i++) a_pParticles->m_afAngles[i] = rRandom.GetFloat2() * TMath::PI;
	}
	if (pSettings->m_eRenderStyle == WriterSettings::RENDERSTYLE_ROTATEDQUAD) {
		const TAxisRenderSettings* pAxis = WriterRecord<TAxisRenderSettings>(pSettings->m_pAxisSettings);
		if (pAxis == TNULL) return;
		TVector4 vAxis1(pAxis->m_afAxis1[0], pAxis->m_afAxis1[1], pAxis->m_afAxis1[2], 0.0f);
		TVector4 vAxis2(pAxis->m_afAxis2[0], pAxis->m_afAxis2[1], pAxis->m_afAxis2[2], 0.0f);
		// Emitter-space axes are turned here once, using the transform at this moment. With
		// FLAGS_TRANSROTWITHXFORM, Render draws under the whole emitter transform, so turning them
		// here too would apply the rotation twice.
		if ((pAxis->m_uiFlags & TAxisRenderSettings::FLAGS_EMITTERSPACE) &&
		    !a_pParticles->HasFlag(TGenericParticles::FLAGS_TRANSROTWITHXFORM)) {
			TMatrix44::RotateVector(vAxis1, a_pParticles->m_oTransform, TVector4(vAxis1));
			TMatrix44::RotateVector(vAxis2, a_pParticles->m_oTransform, TVector4(vAxis2));
		}
		for (TINT k = 0; k < 3; k++) {
			// Indexes from x, which relies on x, y and z lying next to each other in TVector4.
			a_pParticles->m_afAxis1[k] = (&vAxis1.x)[k];
			a_pParticles->m_afAxis2[k] = (&vAxis2.x)[k];
		}
	}
}

// Reads the count from the record that belongs to the style and gives 0 when that record is
// missing.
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
	// Clamp changes iCount in place. It keeps the count inside the slot arrays in builds where the
	// assert does nothing.
	TMath::Clamp(iCount, 0, MAX_ROTATION_SLOTS);
	return iCount;
}

TParticleWriters::Writers TParticleWriters::ChooseWriters(const TGenericParticlesSettings* a_pSettings)
{
	// Starts with null pointers: models end up with just a size reader, and ribbons without a
	// position writer, because WriterRenderRibbon sets positions itself.
	Writers oWriters = {};
	const TINT32 eStyle = a_pSettings->m_eRenderStyle;
	oWriters.m_fnSize = a_pSettings->GetTimeline(WriterSettings::TIMELINE_SIZE) != TNULL ? &TParticleKeyEffects::GetKeyedSize
	                                                                                    : &WriterPlainSize;
	if (eStyle == WriterSettings::RENDERSTYLE_MODEL) return oWriters;

	const TBOOL bRotate = (a_pSettings->m_uiFlags & WriterSettings::FLAGS_ROTATE) != 0;
	// The index writer for the quad-like styles, replaced below for ribbons.
	oWriters.m_fnIndices = &TParticles::WriteQuadIndices;
	switch (eStyle) {
	case WriterSettings::RENDERSTYLE_QUAD: oWriters.m_fnPosition = bRotate ? &WriteTurningQuad : &WritePlainQuad; break;
	case WriterSettings::RENDERSTYLE_ROTATEDQUAD: oWriters.m_fnPosition = &WriteTurningQuad; break;
	case WriterSettings::RENDERSTYLE_VELOCITYQUAD: oWriters.m_fnPosition = &WriteVelocityQuad; break;
	case WriterSettings::RENDERSTYLE_RIBBON: oWriters.m_fnIndices = &WriteRibbonIndices; break;
	default:
		// An unknown style is drawn as sparks after the assert, so the texture choice below tests
		// the position writer rather than the style.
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

	// The common style's three writers as one.
	if (oWriters.m_fnPosition == &WritePlainQuad && oWriters.m_fnColour == &WritePlainColour && oWriters.m_fnUV == &WriteRectUV) {
		// Applies only when all three choices are the plain ones; lighting, a colour timeline, or
		// texture or quad rotation keeps separate writers. Colour and UV become null because the
		// combined writer fills those fields.
		oWriters.m_fnPosition = &WritePlainQuadVertices;
		oWriters.m_fnColour = TNULL;
		oWriters.m_fnUV = TNULL;
	}
	return oWriters;
}

// Checks the style's record, sets the model-view matrix, fills s_oWriterDraw, draws, then restores
// the matrix. The record check comes first, so an early return leaves the matrix untouched.
void TParticleWriters::Render(TGenericParticles* a_pParticles)
{
	const WriterSettings* pSettings = a_pParticles->GetSettings();
	TParticleSystem* pSystem = TParticleSystem::GetSingleton();
	if (pSettings == TNULL || pSystem == TNULL) return;
	const Writers oWriters = ChooseWriters(pSettings);
	const TINT32 eStyle = pSettings->m_eRenderStyle;
	// Tests the writer, not the style, so that an unknown style drawn as sparks also needs a
	// sparks record.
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
	// The identity is a filler: without either flag the matrix is neither changed nor restored.
	const TMatrix44 oSaved = bTrans || bTransRot ? pSystem->GetModelViewMatrix() : TMatrix44::IDENTITY;
	// Applies the emitter's full transform and takes precedence when both flags are set.
	if (bTransRot) {
		TMatrix44 oModelView;
		oModelView.Multiply(oSaved, a_pParticles->m_oTransform);
		pSystem->SetModelViewMatrix(oModelView);
	} else if (bTrans) {
		// Moves the origin to the emitter's position but keeps the saved rotation and scale, so
		// the particles follow the emitter without turning with it.
		TMatrix44 oModelView = oSaved;
		TVector4 vOrigin = a_pParticles->m_oTransform.GetTranslation();
		// A w of 1 makes this a point, so the saved translation is applied to it.
		vOrigin.w = 1.0f;
		TMatrix44::TransformVector(oModelView.GetTranslation(), oSaved, vOrigin);
		pSystem->SetModelViewMatrix(oModelView);
	}

	// 2. Corners of a size-1 quad.
	const TQuadRenderSettings* pQuad = WriterRecord<TQuadRenderSettings>(pSettings->m_pQuadSettings);
	if (eStyle == WriterSettings::RENDERSTYLE_QUAD) {
		if (pQuad == TNULL || pQuad->m_uiFlat == 0) {
			// Brings the particle system's corners into the vertex order that the texture writers
			// expect.
			static const TINT s_aiCorner[4] = {0, 2, 1, 3};
			for (TINT k = 0; k < 4; k++) s_oWriterDraw.m_avQuadCorner[k] = pSystem->GetCorner(s_aiCorner[k]);
		} else {
			// A flat quad lies in the XZ plane instead of facing the camera, with corners in that
			// same order.
			s_oWriterDraw.m_avQuadCorner[0].Set(-0.5f, 0.0f, -0.5f, 1.0f);
			s_oWriterDraw.m_avQuadCorner[1].Set(-0.5f, 0.0f, 0.5f, 1.0f);
			s_oWriterDraw.m_avQuadCorner[2].Set(0.5f, 0.0f, -0.5f, 1.0f);
			s_oWriterDraw.m_avQuadCorner[3].Set(0.5f, 0.0f, 0.5f, 1.0f);
		}
	}
	// 3. Rotation slots; 4. light tint.
	if (pSettings->m_uiFlags & WriterSettings::FLAGS_ROTATE) {
		// WriterBuildSlots reads the style's record, so a quad without one just gets the slot
		// count of 1.
		if (eStyle == WriterSettings::RENDERSTYLE_ROTATEDQUAD || pQuad != TNULL) WriterBuildSlots(a_pParticles, pContext);
		else s_oWriterDraw.m_iSlotCount = 1;
	} else if (eStyle == WriterSettings::RENDERSTYLE_ROTATEDQUAD) {
		// Turning quads without turning keep their first corners.
		s_oWriterDraw.m_iSlotCount = 1;
	}
	if (pSettings->m_uiFlags & WriterSettings::FLAGS_LIGHTING) WriterBuildTint(pSettings, pContext);

	// Tells the colour writers how far to step per particle; a wrong value would colour the
	// vertices of other particles.
	s_oWriterDraw.m_iColourVerts = a_pParticles->GetVertsPerNumParticles(1);
	s_oWriterDraw.m_pMaterial = a_pParticles->m_pMaterial;
	// The setting is in degrees: 90 becomes about 1.571, with cosine 0 and sine 1. Without a quad
	// record the angle is 0.
	const TFLOAT fUVAngle = pQuad != TNULL ? pQuad->m_fUVAngle * (TMath::PI / 180.0f) : 0.0f;
	s_oWriterDraw.m_fUVCos = std::cos(fUVAngle);
	s_oWriterDraw.m_fUVSin = std::sin(fUVAngle);
	s_oWriterDraw.m_pSparks = WriterRecord<TSparksRenderSettings>(pSettings->m_pSparksSettings);
	s_oWriterDraw.m_pVelocity = WriterRecord<TVelocityRenderSettings>(pSettings->m_pVelocitySettings);
	// Set before drawing because WriterSizes calls it for each run.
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

// The index wraps by masking, so 5 returns corner 1. The values are those of the last QUAD draw.
const TVector4& TParticleWriters::GetQuadCorner(TINT a_iCorner)
{
	return s_oWriterDraw.m_avQuadCorner[a_iCorner & 3];
}

TINT TParticleWriters::GetSlotCount()
{
	return s_oWriterDraw.m_iSlotCount;
}

// The slot wraps on MAX_ROTATION_SLOTS, not on the current slot count, so a slot outside the
// current draw may return older corners.
const TVector4& TParticleWriters::GetSlotCorner(TINT a_iSlot, TINT a_iCorner)
{
	return s_oWriterDraw.m_aavSlotCorner[a_iSlot & (MAX_ROTATION_SLOTS - 1)][a_iCorner & 3];
}

// Stores the values unchecked, so the caller keeps them in the range LightColour can handle. The
// next lit Render replaces them.
void TParticleWriters::SetLightTint(TINT a_iRed, TINT a_iGreen, TINT a_iBlue)
{
	s_oWriterDraw.m_aiTint[0] = a_iRed;
	s_oWriterDraw.m_aiTint[1] = a_iGreen;
	s_oWriterDraw.m_aiTint[2] = a_iBlue;
}

// Scales each colour channel by tint / 256 and keeps alpha. Because of the shift, a tint of 255
// turns 255 into 65025 >> 8 = 254, and 256 would leave it unchanged. A larger tint can spill into
// the next channel: 255 * 300 >> 8 is 298, which no longer fits in a byte.
TUINT32 TParticleWriters::LightColour(TUINT32 a_uiColour, const TINT* a_piTint)
{
	const TUINT32 uiRed = (((a_uiColour >> 16) & 0xFFu) * TUINT32(a_piTint[0])) >> 8;
	const TUINT32 uiGreen = (((a_uiColour >> 8) & 0xFFu) * TUINT32(a_piTint[1])) >> 8;
	const TUINT32 uiBlue = ((a_uiColour & 0xFFu) * TUINT32(a_piTint[2])) >> 8;
	return (a_uiColour & 0xFF000000u) | (uiRed << 16) | (uiGreen << 8) | uiBlue;
}

// The smallest power of two not below the count: 5 gives 8, 4 gives 4, and 1 or less gives 1.
TINT TParticleWriters::SlotCountFor(TINT a_iCount)
{
	TINT iSlots = 1;
	while (iSlots < a_iCount) iSlots <<= 1;
	return iSlots;
}

// Repeats the first and last vertex: 3 particles give 0, 0, 1, 2, 3, 4, 5, 5, which is 2 * 3 + 2 =
// 8 indices. In a triangle strip the repeats add only triangles without area.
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

// Builds a transform whose third axis points against the velocity, so the model's -Z faces the way
// it travels.
TMatrix44 TParticleWriters::ModelMatrix(const TVector4& a_rvPosition, const TVector4& a_rvVelocity, TFLOAT a_fSize)
{
	TMatrix44 oMatrix;
	TVector4 vBack(-a_rvVelocity.x, -a_rvVelocity.y, -a_rvVelocity.z, 0.0f);
	vBack.Normalise();
	vBack.w = 0.0f;
	// Picks a helper axis that is not parallel to vBack, since the cross product would otherwise
	// be zero: a vertical vBack has z 0 and takes the Z axis, and one along Z takes the Y axis.
	const TVector4 vUp = std::fabs(vBack.z) >= 0.5f ? TVector4(0.0f, 1.0f, 0.0f, 0.0f) : TVector4(0.0f, 0.0f, 1.0f, 0.0f);
	TVector4 vRight;
	vRight.CrossProduct(vUp, vBack);
	vRight.w = 0.0f;
	TVector4 vUpward;
	vUpward.CrossProduct(vRight, vBack);
	vUpward.w = 0.0f;
	// The size scales the three axes, while the position set below stays unscaled.
	oMatrix.AsBasisVector4(0) = WriterScaled(vRight, a_fSize);
	oMatrix.AsBasisVector4(1) = WriterScaled(vUpward, a_fSize);
	oMatrix.AsBasisVector4(2) = WriterScaled(vBack, a_fSize);
	oMatrix.AsBasisVector4(3).Set(a_rvPosition.x, a_rvPosition.y, a_rvPosition.z, 1.0f);
	return oMatrix;
}

} // namespace Varen
