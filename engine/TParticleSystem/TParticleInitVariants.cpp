// The vector initialisers (types 0 to 15) and the float initialisers (types 16 to 18). Vectors
// are made in emitter space and written with w = 1; payload floats follow the 12-byte header.

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TRandom.h"
#include "engine/Math/TVector4.h"
#include "engine/TParticleSystem/TGenericParticles.h"
#include "engine/TParticleSystem/TParticleRandom.h"
#include "engine/TParticleSystem/TParticleRecords.h"

namespace Varen {

namespace {

typedef TSharedBuffer<TVector4, 32> InitVariantV4Stream;
typedef TSharedBuffer<TFLOAT, 32> InitVariantFloatStream;

TRandom& InitVectorRandom()
{
	// Vector and float initialisers ask for different modules' generators, so the number of vector
	// draws does not shift the float sequence.
	return TParticleRandom::Get(TParticleRandom::MODULE_VECTORINITS);
}

TRandom& InitFloatRandom()
{
	return TParticleRandom::Get(TParticleRandom::MODULE_FLOATINITS);
}

// R(a, b) of a generator.
TFLOAT InitVariantRange(TRandom& a_rRandom, TFLOAT a_fMin, TFLOAT a_fMax)
{
	// With draws in [0, 1) the lower bound can come up and the upper one is only approached: 2 and
	// 5 at a draw of 0.5 give 3.5. Equal bounds give a constant but still use up a draw.
	return a_fMin + a_rRandom.GetFloat() * (a_fMax - a_fMin);
}

// A direction uniform over a cube's surface projected onto the sphere.
TVector4 InitVariantDirection()
{
	TRandom& rRandom = InitVectorRandom();
	// Three statements rather than three constructor arguments, because C++ does not fix the order
	// in which such arguments are evaluated, and the draws could then reach the axes in another
	// order.
	const TFLOAT fX = rRandom.GetFloat2();
	const TFLOAT fY = rRandom.GetFloat2();
	const TFLOAT fZ = rRandom.GetFloat2();
	TVector4 vDirection(fX, fY, fZ, 1.0f);
	vDirection.Normalise();
	return vDirection;
}

// The position of particle i of the particles being initialised (zero without them).
TVector4 InitVariantPosition(TINT a_iIndex)
{
	// The function signature carries only a stream, a range and the payload, so the particles come
	// from TParticleInit itself. They have to be the ones whose streams are being filled, as the
	// same index is used on both, and the cast does not check that they are generic particles.
	TGenericParticles* pParticles = static_cast<TGenericParticles*>(TParticleInit::GetParticles());
	return pParticles != TNULL ? pParticles->m_avPosition[a_iIndex] : TVector4(0.0f, 0.0f, 0.0f, 1.0f);
}

void InitVariantWrite(InitVariantV4Stream& a_rTarget, TINT a_iIndex, const TVector4& a_rvValue, TFLOAT a_fScale)
{
	a_rTarget[a_iIndex].Set(a_rvValue.x * a_fScale, a_rvValue.y * a_fScale, a_rvValue.z * a_fScale, 1.0f);
}

// A vector type: the stream and each index of the range, with the payload floats.
template <class F>
void ForEachV4(void* a_pTarget, TINT a_iFirst, TINT a_iEnd, const TParticleInitData* a_pData, F a_fnValue)
{
	// The cast is unchecked: InitV4 is what makes sure that a vector type meets a vector stream.
	// The range is half-open, so nothing is written when a_iFirst equals a_iEnd.
	InitVariantV4Stream& rTarget = *static_cast<InitVariantV4Stream*>(a_pTarget);
	const TFLOAT* pfP = reinterpret_cast<const TFLOAT*>(a_pData->m_auiPayload);
	for (TINT i = a_iFirst; i < a_iEnd; i++) a_fnValue(rTarget, i, pfP);
}

void InitV4Fixed(void* a_pTarget, TINT a_iFirst, TINT a_iEnd, const TParticleInitData* a_pData)
{
	ForEachV4(a_pTarget, a_iFirst, a_iEnd, a_pData, [](InitVariantV4Stream& a_rT, TINT i, const TFLOAT* P) {
		a_rT[i].Set(P[0], P[1], P[2], 1.0f);
	});
}

void InitV4Range(void* a_pTarget, TINT a_iFirst, TINT a_iEnd, const TParticleInitData* a_pData)
{
	ForEachV4(a_pTarget, a_iFirst, a_iEnd, a_pData, [](InitVariantV4Stream& a_rT, TINT i, const TFLOAT* P) {
		TRandom& rRandom = InitVectorRandom();
		// The payload is laid out as two four-float vectors, so P[3] is skipped and the last float
		// read is P[6]; hence the 28 bytes in the table. Each axis has its own draw, which fills
		// the box between the two corners.
		const TFLOAT fX = InitVariantRange(rRandom, P[0], P[4]);
		const TFLOAT fY = InitVariantRange(rRandom, P[1], P[5]);
		const TFLOAT fZ = InitVariantRange(rRandom, P[2], P[6]);
		a_rT[i].Set(fX, fY, fZ, 1.0f);
	});
}

void InitV4RandomDir(void* a_pTarget, TINT a_iFirst, TINT a_iEnd, const TParticleInitData* a_pData)
{
	ForEachV4(a_pTarget, a_iFirst, a_iEnd, a_pData, [](InitVariantV4Stream& a_rT, TINT i, const TFLOAT* P) {
		InitVariantWrite(a_rT, i, InitVariantDirection(), P[0]);
	});
}

// Towards (a_fSign -1) or away from (1) the emitter, from the particle's position.
TVector4 InitVariantRadial(TINT a_iIndex, TFLOAT a_fSign)
{
	// Reads the particle's stored position, so the positions of the range must be made before a
	// stream that uses a radial type. The sign is applied to x, y and z only.
	const TVector4 vPosition = InitVariantPosition(a_iIndex);
	TVector4 vDirection(vPosition.x * a_fSign, vPosition.y * a_fSign, vPosition.z * a_fSign, vPosition.w);
	vDirection.Normalise();
	return vDirection;
}

void InitV4Inward(void* a_pTarget, TINT a_iFirst, TINT a_iEnd, const TParticleInitData* a_pData)
{
	ForEachV4(a_pTarget, a_iFirst, a_iEnd, a_pData, [](InitVariantV4Stream& a_rT, TINT i, const TFLOAT* P) {
		InitVariantWrite(a_rT, i, InitVariantRadial(i, -1.0f), P[0]);
	});
}

void InitV4Outward(void* a_pTarget, TINT a_iFirst, TINT a_iEnd, const TParticleInitData* a_pData)
{
	ForEachV4(a_pTarget, a_iFirst, a_iEnd, a_pData, [](InitVariantV4Stream& a_rT, TINT i, const TFLOAT* P) {
		InitVariantWrite(a_rT, i, InitVariantRadial(i, 1.0f), P[0]);
	});
}

// Directions gather towards the cone's axis (+y): the radial fraction is uniform.
void InitV4Cone(void* a_pTarget, TINT a_iFirst, TINT a_iEnd, const TParticleInitData* a_pData)
{
	ForEachV4(a_pTarget, a_iFirst, a_iEnd, a_pData, [](InitVariantV4Stream& a_rT, TINT i, const TFLOAT* P) {
		TRandom& rRandom = InitVectorRandom();
		TVector4 v(rRandom.GetFloat() * P[0], 0.0f, 0.0f, 1.0f);
		v.RotateY(rRandom.GetFloat2() * TMath::PI);
		// The height goes in before normalising, so P[0] and P[1] set only the cone's shape, as
		// radius and height: 1 and 1 open it to just under 45 degrees from the axis. The length
		// comes from P[2] and P[3] alone.
		v.y = P[1];
		v.Normalise();
		InitVariantWrite(a_rT, i, v, InitVariantRange(rRandom, P[2], P[3]));
	});
}

void InitV4ConeDown(void* a_pTarget, TINT a_iFirst, TINT a_iEnd, const TParticleInitData* a_pData)
{
	ForEachV4(a_pTarget, a_iFirst, a_iEnd, a_pData, [](InitVariantV4Stream& a_rT, TINT i, const TFLOAT* P) {
		TRandom& rRandom = InitVectorRandom();
		const TFLOAT fTilt = InitVariantRange(rRandom, P[0], P[1]);
		TVector4 v(0.0f, -1.0f, 0.0f, 1.0f);
		// The tilt has to come before the spin: turning (0, -1, 0) about y leaves it where it is,
		// so the other order would keep all directions in one plane. P[0] and P[1] bound the tilt
		// away from straight down.
		v.RotateZ(fTilt);
		v.RotateY(rRandom.GetFloat2() * TMath::PI);
		v.Normalise();
		InitVariantWrite(a_rT, i, v, InitVariantRange(rRandom, P[2], P[3]));
	});
}

void InitV4RandomDirScaled(void* a_pTarget, TINT a_iFirst, TINT a_iEnd, const TParticleInitData* a_pData)
{
	ForEachV4(a_pTarget, a_iFirst, a_iEnd, a_pData, [](InitVariantV4Stream& a_rT, TINT i, const TFLOAT* P) {
		const TVector4 vDirection = InitVariantDirection();
		// The direction is drawn first in its own statement, which fixes the order of the draws.
		// The length is uniform between 0 and P[0], so the results crowd towards the centre
		// instead of filling the ball evenly.
		InitVariantWrite(a_rT, i, vDirection, InitVectorRandom().GetFloat() * P[0]);
	});
}

// Face 5 draws y and z from [0, 1), so only its quarter where both are not negative is reached.
void InitV4BoxSurface(void* a_pTarget, TINT a_iFirst, TINT a_iEnd, const TParticleInitData* a_pData)
{
	ForEachV4(a_pTarget, a_iFirst, a_iEnd, a_pData, [](InitVariantV4Stream& a_rT, TINT i, const TFLOAT* P) {
		TRandom& rRandom = InitVectorRandom();
		TFLOAT fX = 0.0f;
		TFLOAT fY = 0.0f;
		TFLOAT fZ = 0.0f;
		// Each face has the same chance whatever its area, so small faces are covered more
		// densely: with half-extents 10, 1 and 1, the 2 by 2 face at x = 10 gets about as many
		// particles as the 20 by 2 face at z = 1.
		switch (rRandom.GetInt(6)) {
		case 0:
			fX = rRandom.GetFloat2() * P[0];
			fY = rRandom.GetFloat2() * P[1];
			fZ = P[2];
			break;
		case 1:
			fX = rRandom.GetFloat2() * P[0];
			fY = rRandom.GetFloat2() * P[1];
			fZ = -P[2];
			break;
		case 2:
			fX = rRandom.GetFloat2() * P[0];
			fY = P[1];
			fZ = rRandom.GetFloat2() * P[2];
			break;
		case 3:
			fX = rRandom.GetFloat2() * P[0];
			fY = -P[1];
			fZ = rRandom.GetFloat2() * P[2];
			break;
		case 4:
			fX = P[0];
			fY = rRandom.GetFloat2() * P[1];
			fZ = rRandom.GetFloat2() * P[2];
			break;
		default:
			fX = -P[0];
			fY = rRandom.GetFloat() * P[1];
			fZ = rRandom.GetFloat() * P[2];
			break;
		}
		a_rT[i].Set(fX, fY, fZ, 1.0f);
	});
}

void InitV4Disc(void* a_pTarget, TINT a_iFirst, TINT a_iEnd, const TParticleInitData* a_pData)
{
	ForEachV4(a_pTarget, a_iFirst, a_iEnd, a_pData, [](InitVariantV4Stream& a_rT, TINT i, const TFLOAT* P) {
		TRandom& rRandom = InitVectorRandom();
		// The radius is uniform, not the area, so the disc is denser in the middle: with P[0] = 2
		// about half the particles fall within radius 1, a quarter of the surface. y stays 0.
		TVector4 v(rRandom.GetFloat() * P[0], 0.0f, 0.0f, 1.0f);
		v.RotateY(rRandom.GetFloat2() * TMath::PI);
		InitVariantWrite(a_rT, i, v, 1.0f);
	});
}

void InitV4Ring(void* a_pTarget, TINT a_iFirst, TINT a_iEnd, const TParticleInitData* a_pData)
{
	ForEachV4(a_pTarget, a_iFirst, a_iEnd, a_pData, [](InitVariantV4Stream& a_rT, TINT i, const TFLOAT* P) {
		TVector4 v(P[0], 0.0f, 0.0f, 1.0f);
		// The radius is fixed, so the angle is the only draw and the points lie on the circle
		// itself.
		v.RotateY(InitVectorRandom().GetFloat2() * TMath::PI);
		InitVariantWrite(a_rT, i, v, 1.0f);
	});
}

// The height grows from 0 at the centre to P1 at the rim.
void InitV4Bowl(void* a_pTarget, TINT a_iFirst, TINT a_iEnd, const TParticleInitData* a_pData)
{
	ForEachV4(a_pTarget, a_iFirst, a_iEnd, a_pData, [](InitVariantV4Stream& a_rT, TINT i, const TFLOAT* P) {
		TRandom& rRandom = InitVectorRandom();
		const TFLOAT fD = rRandom.GetFloat();
		TVector4 v(fD * P[0], 0.0f, 0.0f, 1.0f);
		v.RotateY(rRandom.GetFloat2() * TMath::PI);
		// fD is the same draw that set the radius, which ties height to distance: halfway out, at
		// 0.5, the height is 1 - 0.25 = 0.75 of P[1], so the bowl is steep near the centre and
		// flattens at the rim.
		v.y = (1.0f - (1.0f - fD) * (1.0f - fD)) * P[1];
		InitVariantWrite(a_rT, i, v, 1.0f);
	});
}

void InitV4RandomDirRange(void* a_pTarget, TINT a_iFirst, TINT a_iEnd, const TParticleInitData* a_pData)
{
	ForEachV4(a_pTarget, a_iFirst, a_iEnd, a_pData, [](InitVariantV4Stream& a_rT, TINT i, const TFLOAT* P) {
		const TVector4 vDirection = InitVariantDirection();
		InitVariantWrite(a_rT, i, vDirection, InitVariantRange(InitVectorRandom(), P[0], P[1]));
	});
}

void InitV4InwardRange(void* a_pTarget, TINT a_iFirst, TINT a_iEnd, const TParticleInitData* a_pData)
{
	ForEachV4(a_pTarget, a_iFirst, a_iEnd, a_pData, [](InitVariantV4Stream& a_rT, TINT i, const TFLOAT* P) {
		// Both calls can stand in one argument list because InitVariantRadial draws nothing, so
		// their evaluation order cannot change the result.
		InitVariantWrite(a_rT, i, InitVariantRadial(i, -1.0f), InitVariantRange(InitVectorRandom(), P[0], P[1]));
	});
}

void InitV4OutwardRange(void* a_pTarget, TINT a_iFirst, TINT a_iEnd, const TParticleInitData* a_pData)
{
	ForEachV4(a_pTarget, a_iFirst, a_iEnd, a_pData, [](InitVariantV4Stream& a_rT, TINT i, const TFLOAT* P) {
		InitVariantWrite(a_rT, i, InitVariantRadial(i, 1.0f), InitVariantRange(InitVectorRandom(), P[0], P[1]));
	});
}

void InitFloatFixed(void* a_pTarget, TINT a_iFirst, TINT a_iEnd, const TParticleInitData* a_pData)
{
	InitVariantFloatStream& rTarget = *static_cast<InitVariantFloatStream*>(a_pTarget);
	for (TINT i = a_iFirst; i < a_iEnd; i++) rTarget[i] = a_pData->GetFloat(0);
}

void InitFloatRange(void* a_pTarget, TINT a_iFirst, TINT a_iEnd, const TParticleInitData* a_pData)
{
	InitVariantFloatStream& rTarget = *static_cast<InitVariantFloatStream*>(a_pTarget);
	for (TINT i = a_iFirst; i < a_iEnd; i++) rTarget[i] = InitVariantRange(InitFloatRandom(), a_pData->GetFloat(0), a_pData->GetFloat(1));
}

// The particle's new size times the factor (sizes are made before masses).
void InitFloatSizeScale(void* a_pTarget, TINT a_iFirst, TINT a_iEnd, const TParticleInitData* a_pData)
{
	InitVariantFloatStream& rTarget = *static_cast<InitVariantFloatStream*>(a_pTarget);
	// Size 2 and factor 0.5 give 1. Without particles there is no size to read and the range is
	// filled with 0.
	TGenericParticles* pParticles = static_cast<TGenericParticles*>(TParticleInit::GetParticles());
	for (TINT i = a_iFirst; i < a_iEnd; i++)
		rTarget[i] = (pParticles != TNULL ? pParticles->m_afSize[i] : 0.0f) * a_pData->GetFloat(0);
}

struct InitVariantEntry
{
	TINT32 m_iType;
	TParticleInit::t_InitFunction m_fnInit;
	// Payload bytes the function reads.
	TUINT32 m_uiPayload;
};

// Each payload size covers the highest float index read, so InitV4Cone, which reads up to P[3],
// needs 4 * 4 = 16. Raise it when a function starts to read more, because GetRequiredSize, and
// through it IsSound, takes the smallest accepted record from here. TYPEV4_RANDOMDIR and
// TYPEV4_RANDOMDIR2 share one function.
constexpr InitVariantEntry s_aInitVariants[] = {
	{TParticleInit::TYPEV4_FIXED, &InitV4Fixed, 12},
	{TParticleInit::TYPEV4_RANGE, &InitV4Range, 28},
	{TParticleInit::TYPEV4_RANDOMDIR, &InitV4RandomDir, 4},
	{TParticleInit::TYPEV4_INWARD, &InitV4Inward, 4},
	{TParticleInit::TYPEV4_OUTWARD, &InitV4Outward, 4},
	{TParticleInit::TYPEV4_CONE, &InitV4Cone, 16},
	{TParticleInit::TYPEV4_CONEDOWN, &InitV4ConeDown, 16},
	{TParticleInit::TYPEV4_RANDOMDIRSCALED, &InitV4RandomDirScaled, 4},
	{TParticleInit::TYPEV4_RANDOMDIR2, &InitV4RandomDir, 4},
	{TParticleInit::TYPEV4_BOXSURFACE, &InitV4BoxSurface, 12},
	{TParticleInit::TYPEV4_DISC, &InitV4Disc, 4},
	{TParticleInit::TYPEV4_RING, &InitV4Ring, 4},
	{TParticleInit::TYPEV4_BOWL, &InitV4Bowl, 8},
	{TParticleInit::TYPEV4_RANDOMDIRRANGE, &InitV4RandomDirRange, 8},
	{TParticleInit::TYPEV4_INWARDRANGE, &InitV4InwardRange, 8},
	{TParticleInit::TYPEV4_OUTWARDRANGE, &InitV4OutwardRange, 8},
	{TParticleInit::TYPEFLOAT_FIXED, &InitFloatFixed, 4},
	{TParticleInit::TYPEFLOAT_RANGE, &InitFloatRange, 8},
	{TParticleInit::TYPEFLOAT_SIZESCALE, &InitFloatSizeScale, 4},
};

struct InitVariantRegistration
{
	InitVariantRegistration()
	{
		// Each entry names its own type, so the order of the table does not matter.
		for (const InitVariantEntry& rEntry : s_aInitVariants)
			TParticleInit::SetInitFunction(rEntry.m_iType, rEntry.m_fnInit, rEntry.m_uiPayload);
	}
};

} // namespace

void TParticleInit_InstallVariantFunctions()
{
	// The constructor does the work and runs on the first call only; later calls just pass the
	// static's guard.
	static InitVariantRegistration s_oInitVariantRegistration;
}

} // namespace Varen
