// The integer and colour initialisers (types 19 to 22).

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TRandom.h"
#include "engine/TParticleSystem/TParticleRandom.h"
#include "engine/TParticleSystem/TParticleRecords.h"

namespace Varen {

namespace {

// The integer and colour initialisers share their module's generator.
TRandom& ParticleInitInt32Random()
{
	// Each draw moves the shared state on, so adding, dropping or reordering draws in one
	// initialiser changes the values the others get afterwards.
	return TParticleRandom::Get(TParticleRandom::MODULE_INTCOLOURINITS);
}

typedef TSharedBuffer<TUINT32, 32> ParticleInitUIntStream;

void ParticleInitIntFixed(void* a_pTarget, TINT a_iFirst, TINT a_iEnd, const TParticleInitData* a_pData)
{
	ParticleInitUIntStream& rTarget = *static_cast<ParticleInitUIntStream*>(a_pTarget);
	for (TINT i = a_iFirst; i < a_iEnd; i++) rTarget[i] = a_pData->m_auiPayload[0];
}

// [lower, upper): lower + a draw below the span.
void ParticleInitIntRange(void* a_pTarget, TINT a_iFirst, TINT a_iEnd, const TParticleInitData* a_pData)
{
	ParticleInitUIntStream& rTarget = *static_cast<ParticleInitUIntStream*>(a_pTarget);
	const TINT32 iMin = TINT32(a_pData->m_auiPayload[0]);
	const TINT32 iMax = TINT32(a_pData->m_auiPayload[1]);
	for (TINT i = a_iFirst; i < a_iEnd; i++) {
		TASSERT(TUINT32( iMax ) > TUINT32( iMin ) && "a_iUpper>a_iLower");
		// Unsigned arithmetic wraps, so two negative bounds work too: for -10 and -5 the span is
		// 5, the draw is 0 to 4 and the results are -10 to -6, stored as their bit patterns.
		rTarget[i] = TUINT32(iMin) + ParticleInitInt32Random().GetInt(TUINT32(iMax) - TUINT32(iMin));
	}
}

void ParticleInitColourFixed(void* a_pTarget, TINT a_iFirst, TINT a_iEnd, const TParticleInitData* a_pData)
{
	ParticleInitUIntStream& rTarget = *static_cast<ParticleInitUIntStream*>(a_pTarget);
	for (TINT i = a_iFirst; i < a_iEnd; i++) rTarget[i] = a_pData->m_auiPayload[0];
}

// One draw per particle blends each byte of A towards B.
void ParticleInitColourRange(void* a_pTarget, TINT a_iFirst, TINT a_iEnd, const TParticleInitData* a_pData)
{
	ParticleInitUIntStream& rTarget = *static_cast<ParticleInitUIntStream*>(a_pTarget);
	const TUINT32 uiA = a_pData->m_auiPayload[0];
	const TUINT32 uiB = a_pData->m_auiPayload[1];
	for (TINT i = a_iFirst; i < a_iEnd; i++) {
		// Drawn outside the byte loop so that all four channels use the same fraction and the
		// result lies between A and B; a draw per channel would mix them independently.
		const TFLOAT fT = ParticleInitInt32Random().GetFloat();
		TUINT32 uiColour = 0;
		for (TINT k = 0; k < 4; k++) {
			const TFLOAT fA = TFLOAT((uiA >> (8 * k)) & 0xFF);
			const TFLOAT fB = TFLOAT((uiB >> (8 * k)) & 0xFF);
			TINT iByte = TINT(TMath::Lerp(fA, fB, fT));
			// The cast above drops the fraction, so 0 towards 255 at 0.5 gives 127. The clamp
			// comes before the shift because a value outside 0 to 255 would set bits in the
			// neighbouring channels.
			if (iByte < 0) iByte = 0;
			if (iByte > 255) iByte = 255;
			uiColour |= TUINT32(iByte) << (8 * k);
		}
		rTarget[i] = uiColour;
	}
}

struct ParticleInitInt32Registration
{
	ParticleInitInt32Registration()
	{
		// The last argument is the payload bytes the function reads, one or two 32-bit words;
		// IsSound relies on it to refuse records too short for their function.
		TParticleInit::SetInitFunction(TParticleInit::TYPEINT_FIXED, &ParticleInitIntFixed, 4);
		TParticleInit::SetInitFunction(TParticleInit::TYPEINT_RANGE, &ParticleInitIntRange, 8);
		TParticleInit::SetInitFunction(TParticleInit::TYPECOLOUR_FIXED, &ParticleInitColourFixed, 4);
		TParticleInit::SetInitFunction(TParticleInit::TYPECOLOUR_RANGE, &ParticleInitColourRange, 8);
	}
};

} // namespace

void TParticleInit_InstallInt32Functions()
{
	// A function-local static is constructed on the first call only, so this can be called before
	// each run without filling the table again.
	static ParticleInitInt32Registration s_oParticleInitInt32Registration;
}

} // namespace Varen
