/*
 * Applies one timed script record to the composition instance that plays it. Execute routes the
 * record by kind to a particle, loop or model handler, and its result steers the caller: true
 * means finished, false asks to be executed again next frame. The record is const and keeps no
 * progress, so a value over time is worked out from the clock and the start time, while running
 * effects live in the instance's particle slots. Spins and loop stops also reach into the
 * instance's list of running commands to end older ones.
 */
#include "game/FXComposition/AFXCompositionCommand.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TRandom.h"
#include "engine/Render/TModelInstance.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "game/App/ARandom.h"
#include "game/Console/AConsoleVariables.h"
#include "game/FXComposition/AFXCompositionData.h"
#include "game/FXComposition/AFXCompositionInstance.h"
#include "game/Render/AModelInstance2.h"

using namespace Varen;

namespace {

constexpr TFLOAT PI = 3.1415927f;

TBOOL ParticlesEnabled()
{
	return g_oParticlesEnable.GetBool();
}

// Axis 0 is X, 1 is Y and any other value Z. Callers pass the kind minus the X kind of its group,
// so the X, Y and Z kinds must stay consecutive in the enum.
void Rotate(TMatrix44& a_rMatrix, TINT a_iAxis, TFLOAT a_fAngle)
{
	if (a_iAxis == 0) a_rMatrix.RotateX(a_fAngle);
	else if (a_iAxis == 1) a_rMatrix.RotateY(a_fAngle);
	else a_rMatrix.RotateZ(a_fAngle);
}

// The composition's translation moved by an offset along its rows; y runs against row 1.
TVector4 Offset(const TMatrix44& a_rMatrix, TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ)
{
	// With an identity basis, an offset of (1, 2, 3) moves the translation by (1, -2, 3). A scaled
	// matrix scales the offset too, since the rows are not normalized.
	TVector4 v = a_rMatrix.GetTranslation();
	const TVector4& r0 = a_rMatrix.AsBasisVector4(0);
	const TVector4& r1 = a_rMatrix.AsBasisVector4(1);
	const TVector4& r2 = a_rMatrix.AsBasisVector4(2);
	v.x += r0.x * a_fX - r1.x * a_fY + r2.x * a_fZ;
	v.y += r0.y * a_fX - r1.y * a_fY + r2.y * a_fZ;
	v.z += r0.z * a_fX - r1.z * a_fY + r2.z * a_fZ;
	return v;
}

// The bone's world matrix; false (reported) when the model lacks the bone.
TBOOL GetBoneWorld(AModelInstance2* a_pModel, const TCHAR* a_szBone, TMatrix44& a_rOut)
{
	const TINT iBone = a_pModel->GetBoneID(a_szBone);
	TASSERT(iBone >= 0);
	// The matrix is left unwritten here, so callers must not use it after false; they end their
	// command instead.
	if (iBone < 0) return TFALSE;
	return a_pModel->GetBoneWorldMatrix(iBone, a_rOut);
}

} // namespace

// Records are as long as their own parameters need, not sizeof the class: a show record takes 8 +
// 4 = 12 bytes, a translate record 8 + 32 = 40. Reading another kind's union member can therefore
// run past the end of a short record.
TUINT32 AFXCompositionCommand::GetRecordSize(TINT a_iKind)
{
	switch (a_iKind) {
	case FXCOMMAND_SHOW:
	case FXCOMMAND_HIDE: return HEADER_SIZE + sizeof(ModelParams);
	case FXCOMMAND_SCALE:
	case FXCOMMAND_SCALE_X:
	case FXCOMMAND_SCALE_Y:
	case FXCOMMAND_SCALE_Z:
	case FXCOMMAND_TRANSLATE_X:
	case FXCOMMAND_TRANSLATE_Y:
	case FXCOMMAND_TRANSLATE_Z:
	case FXCOMMAND_ROTATE_X:
	case FXCOMMAND_ROTATE_Y:
	case FXCOMMAND_ROTATE_Z:
	case FXCOMMAND_ALPHA: return HEADER_SIZE + sizeof(InterpParams);
	case FXCOMMAND_TRANSLATE:
	case FXCOMMAND_SCALE_NON_UNIFORM: return HEADER_SIZE + sizeof(VectorParams);
	case FXCOMMAND_TRIGGER_PARTICLE:
	case FXCOMMAND_TRIGGER_PARTICLE_LOOP:
	case FXCOMMAND_STOP_PARTICLE_LOOP: return HEADER_SIZE + sizeof(TriggerParticleParams);
	case FXCOMMAND_TRIGGER_PARTICLE_BONE:
	case FXCOMMAND_TRIGGER_PARTICLE_BONE_LOOP: return HEADER_SIZE + sizeof(TriggerParticleBoneParams);
	case FXCOMMAND_TRIGGER_PARTICLE_END: return HEADER_SIZE + sizeof(TriggerParticleEndParams);
	case FXCOMMAND_TRIGGER_PARTICLE_BONE_END: return HEADER_SIZE + sizeof(TriggerParticleBoneEndParams);
	case FXCOMMAND_INIT_TRANSFORM: return HEADER_SIZE + sizeof(InitTransformParams);
	case FXCOMMAND_SPIN_X:
	case FXCOMMAND_SPIN_Y:
	case FXCOMMAND_SPIN_Z: return HEADER_SIZE + sizeof(SpinParams);
	case FXCOMMAND_SET_ROTATION_X:
	case FXCOMMAND_SET_ROTATION_Y:
	case FXCOMMAND_SET_ROTATION_Z: return HEADER_SIZE + sizeof(SetRotationParams);
	// Loop markers carry no parameters, and for an unknown kind nothing beyond the header may be
	// read.
	default: return HEADER_SIZE;
	}
}

// A bone kind whose name pointer is null also gives null, so IsSoundComposition looks at the kind
// as well to tell the two cases apart.
const TCHAR* AFXCompositionCommand::GetBoneName() const
{
	switch (m_iKind) {
	case FXCOMMAND_TRIGGER_PARTICLE_BONE:
	case FXCOMMAND_TRIGGER_PARTICLE_BONE_LOOP: return m_oTriggerParticleBoneParams.m_szBone;
	case FXCOMMAND_TRIGGER_PARTICLE_BONE_END: return m_oTriggerParticleBoneEndParams.m_szBone;
	default: return TNULL;
	}
}

// Update leaves these kinds out when it decides whether play is over. They go on until something
// drops them, so counting them would keep a composition with a spin from finishing by itself.
TBOOL AFXCompositionCommand::IsContinuous() const
{
	return m_iKind == FXCOMMAND_SPIN_X || m_iKind == FXCOMMAND_SPIN_Y || m_iKind == FXCOMMAND_SPIN_Z ||
	       m_iKind == FXCOMMAND_TRIGGER_PARTICLE_BONE_LOOP;
}

// The END kinds are read through the parameters of the plain kinds, which works because
// m_iParticle lies at the same offset in both. A bone loop gives -1 on purpose of use: when its
// effect ends, OnParticleEffectEnd leaves the command running and it starts the effect anew.
TINT AFXCompositionCommand::GetParticleIndex() const
{
	switch (m_iKind) {
	case FXCOMMAND_TRIGGER_PARTICLE:
	case FXCOMMAND_TRIGGER_PARTICLE_END: return m_oTriggerParticleParams.m_iParticle;
	case FXCOMMAND_TRIGGER_PARTICLE_BONE:
	case FXCOMMAND_TRIGGER_PARTICLE_BONE_END: return m_oTriggerParticleBoneParams.m_iParticle;
	default: return -1;
	}
}

TFLOAT AFXCompositionCommand::Ease(TFLOAT a_fPercent) const
{
	TASSERT(a_fPercent >= 0.0f && a_fPercent <= 1.0f);
	// Half a cosine wave, slow at both ends: 0 stays 0, 0.25 becomes about 0.146, 0.5 stays 0.5
	// and 1 stays 1.
	if (m_uiFlags & FLAG_Smooth) return 1.0f - (cosf(a_fPercent * PI) + 1.0f) * 0.5f;
	return a_fPercent;
}

// From 10 to 20 with start 2 and duration 4, time 3 gives a quarter of the way: 12.5, or about
// 11.46 with FLAG_Smooth. At exactly 6 the value is 20 but the command is not done yet; that takes
// a time beyond 6. The clock must not be before m_fStartTime, or the fraction falls below 0.
TFLOAT AFXCompositionCommand::Interpolate(TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fDuration, TFLOAT a_fTime,
                                          TBOOL& a_rbDone) const
{
	// A duration of 0 or less has nothing to interpolate: the end value at once.
	a_rbDone = a_fDuration <= 0.0f || a_fTime > m_fStartTime + a_fDuration;
	// A frame rarely lands on the end time, so the exact end value is handed out once more;
	// otherwise the model would stop a little short of it.
	if (a_rbDone) return a_fTo;
	return a_fFrom + (a_fTo - a_fFrom) * Ease((a_fTime - m_fStartTime) / a_fDuration);
}

TBOOL AFXCompositionCommand::Execute(TFLOAT a_fTime, TFLOAT a_fDeltaTime, AFXCompositionInstance& a_rInstance) const
{
	switch (m_iKind) {
	case FXCOMMAND_TRIGGER_PARTICLE:
	case FXCOMMAND_TRIGGER_PARTICLE_BONE:
	case FXCOMMAND_TRIGGER_PARTICLE_END:
	case FXCOMMAND_TRIGGER_PARTICLE_BONE_END:
	case FXCOMMAND_TRIGGER_PARTICLE_LOOP:
	case FXCOMMAND_TRIGGER_PARTICLE_BONE_LOOP:
	case FXCOMMAND_STOP_PARTICLE_LOOP: return ExecuteParticle(a_fTime, a_rInstance);
	// Only a marker that JumpToLoopStart searches for; reaching it does nothing.
	case FXCOMMAND_START_LOOP: return TTRUE;
	case FXCOMMAND_END_LOOP: return ExecuteLoop(a_rInstance);
	default:
		// An unknown kind counts as done and is skipped. It must not get to ExecuteModel, which
		// reads a model index that a header-only record does not have.
		if (m_iKind < 0 || m_iKind >= FXCOMMAND_NUMOF) return TTRUE;
		return ExecuteModel(a_fTime, a_fDeltaTime, a_rInstance);
	}
}

// Returns true in each case, so the loop end never enters the running list. Looping happens
// through the instance's clock and command index, which JumpToLoopStart winds back.
TBOOL AFXCompositionCommand::ExecuteLoop(AFXCompositionInstance& a_rInstance) const
{
	// A requested stop lets play run past the loop end to the commands after it, so a composition
	// can still play its closing part.
	if (a_rInstance.GetFlags() & AFXCompositionInstance::FLAG_StopRequested) return TTRUE;
	const TINT iNextCommand = a_rInstance.JumpToLoopStart() ? 0 : -1;
	// Without a loop start the command is done and play goes on after it.
	TASSERT_MSG(iNextCommand >= 0, "FX Composer Corresponding StartLoop not found for EndLoop");
	return TTRUE;
}

// Interpolated kinds compute their value afresh from the clock, so frame rate does not build up
// errors; spins and set-rotation kinds instead turn the transform the model already has. bDone
// starts as true, which ends the one-shot kinds after a single call.
TBOOL AFXCompositionCommand::ExecuteModel(TFLOAT a_fTime, TFLOAT a_fDeltaTime,
                                         AFXCompositionInstance& a_rInstance) const
{
	// Every kind here starts with its model index.
	AModelInstance2* pModel = a_rInstance.GetModel(m_oShowParams.m_iModel);
	if (pModel == TNULL) return TTRUE;
	TBOOL bDone = TTRUE;
	switch (m_iKind) {
	case FXCOMMAND_SHOW: pModel->SetFlag(AModelInstance2::FLAG_Visible, TTRUE); break;
	case FXCOMMAND_HIDE: pModel->SetFlag(AModelInstance2::FLAG_Visible, TFALSE); break;
	case FXCOMMAND_SCALE: {
		const InterpParams& p = m_oScaleParams;
		pModel->SetScale(Interpolate(p.m_fFrom, p.m_fTo, p.m_fDuration, a_fTime, bDone));
		break;
	}
	case FXCOMMAND_SCALE_X:
	case FXCOMMAND_SCALE_Y:
	case FXCOMMAND_SCALE_Z: {
		const InterpParams& p = m_oScaleParams;
		// The present scale is read first so that the other axes keep theirs. The kind picks the
		// component: SCALE_Y is 4 - 3 = 1, which is y.
		TVector4 vScale = pModel->GetScale();
		(&vScale.x)[m_iKind - FXCOMMAND_SCALE_X] = Interpolate(p.m_fFrom, p.m_fTo, p.m_fDuration, a_fTime, bDone);
		pModel->SetScale(vScale);
		break;
	}
	case FXCOMMAND_TRANSLATE:
	case FXCOMMAND_SCALE_NON_UNIFORM: {
		// Both kinds use VectorParams, so one union member serves for the two.
		const VectorParams& p = m_oTranslateParams;
		TFLOAT afValue[3];
		for (TINT i = 0; i < 3; i++) afValue[i] = Interpolate(p.m_afFrom[i], p.m_afTo[i], p.m_fDuration, a_fTime, bDone);
		if (m_iKind == FXCOMMAND_TRANSLATE) {
			// The offset counts from the composition's matrix, not from where the model stands, so
			// the model follows a composition that is moved meanwhile.
			pModel->SetPosition(Offset(a_rInstance.GetMatrix(), afValue[0], afValue[1], afValue[2]));
		} else {
			const TVector4& rvScale = pModel->GetScale();
			pModel->SetScale(TVector4(afValue[0], afValue[1], afValue[2], rvScale.w));
		}
		break;
	}
	case FXCOMMAND_TRANSLATE_X:
	case FXCOMMAND_TRANSLATE_Y:
	case FXCOMMAND_TRANSLATE_Z: {
		const InterpParams& p = m_oTranslateAxisParams;
		const TFLOAT fValue = Interpolate(p.m_fFrom, p.m_fTo, p.m_fDuration, a_fTime, bDone);
		// The two other offsets stay 0: a single-axis command puts the model back on the
		// composition's origin along those axes.
		TFLOAT afOffset[3] = {0.0f, 0.0f, 0.0f};
		afOffset[m_iKind - FXCOMMAND_TRANSLATE_X] = fValue;
		pModel->SetPosition(Offset(a_rInstance.GetMatrix(), afOffset[0], afOffset[1], afOffset[2]));
		break;
	}
	case FXCOMMAND_ROTATE_X:
	case FXCOMMAND_ROTATE_Y:
	case FXCOMMAND_ROTATE_Z: {
		const InterpParams& p = m_oRotateParams;
		// Starting from the composition's matrix makes the angle, in radians, absolute rather than
		// added up frame by frame. It also replaces the model's earlier rotation.
		TMatrix44 oMatrix = a_rInstance.GetMatrix();
		Rotate(oMatrix, m_iKind - FXCOMMAND_ROTATE_X, Interpolate(p.m_fFrom, p.m_fTo, p.m_fDuration, a_fTime, bDone));
		// The matrix carries the composition's translation, so the model's own position is put
		// back; without this a translated model would jump to the origin of the composition.
		TVector4 vPosition;
		pModel->GetPosition(vPosition);
		oMatrix.SetTranslation(vPosition);
		pModel->SetTransform(oMatrix);
		break;
	}
	case FXCOMMAND_ALPHA: {
		const InterpParams& p = m_oAlphaParams;
		const TFLOAT fAlpha = Interpolate(p.m_fFrom, p.m_fTo, p.m_fDuration, a_fTime, bDone);
		TModelInstance* pEngine = pModel->GetModelInstance();
		if (pEngine != TNULL) {
			// Blending stays on after the command ends, so a final alpha holds; Start switches it
			// off for the next play.
			pEngine->EnableAlphaBlend(TTRUE);
			pEngine->SetAlpha(fAlpha);
		}
		break;
	}
	case FXCOMMAND_INIT_TRANSFORM:
		pModel->SetTransform(a_rInstance.GetMatrix());
		// Until then the transform is set again each frame and tracks the composition. A duration
		// of 0 ends at the first call, because Update runs a command only once the clock is past
		// its start.
		bDone = a_fTime > m_fStartTime + m_oInitTransformParams.m_fDuration;
		break;
	case FXCOMMAND_SPIN_X:
	case FXCOMMAND_SPIN_Y:
	case FXCOMMAND_SPIN_Z: {
		const SpinParams& rSpin = m_oSpinParams;
		const TINT16 iKind = m_iKind;
		// A new spin replaces the one running about the same axis of the same model; otherwise
		// their speeds would add up. Spins about other axes go on.
		a_rInstance.DropRunningCommands(this, [iKind, &rSpin](const AFXCompositionCommand& a_rOther) {
			return a_rOther.m_iKind == iKind && a_rOther.m_oSpinParams.m_iModel == rSpin.m_iModel;
		});
		// Speed 0 is how a script stops a spin: the old one has just been dropped and this command
		// ends.
		if (rSpin.m_fSpeed == 0.0f) break;
		TMatrix44 oMatrix;
		pModel->GetTransform(oMatrix);
		// Revolutions become radians: 0.5 per second over 0.02 s is 0.01 turn, about 0.063.
		Rotate(oMatrix, m_iKind - FXCOMMAND_SPIN_X, rSpin.m_fSpeed * TMath::TWO_PI * a_fDeltaTime);
		pModel->SetTransform(oMatrix);
		bDone = TFALSE;
		break;
	}
	case FXCOMMAND_SET_ROTATION_X:
	case FXCOMMAND_SET_ROTATION_Y:
	case FXCOMMAND_SET_ROTATION_Z: {
		const SetRotationParams& p = m_oSetRotationsParams;
		ARandom* pRandom = ARandom::GetSingleton();
		// Without the random source the minimum is used, so the result is still within the range.
		const TFLOAT fAngle = pRandom != TNULL ? pRandom->GetRandom().GetFloat(p.m_fMinimum, p.m_fMaximum) : p.m_fMinimum;
		TMatrix44 oMatrix;
		pModel->GetTransform(oMatrix);
		Rotate(oMatrix, m_iKind - FXCOMMAND_SET_ROTATION_X, fAngle);
		pModel->SetTransform(oMatrix);
		break;
	}
	default: break;
	}
	return bDone;
}

// The plain trigger kinds start an effect and forget it, the END kinds hold one in its slot for a
// duration, and the loop kinds leave one there until it is stopped.
TBOOL AFXCompositionCommand::ExecuteParticle(TFLOAT a_fTime, AFXCompositionInstance& a_rInstance) const
{
	switch (m_iKind) {
	case FXCOMMAND_TRIGGER_PARTICLE: {
		AFXCompositionInstance::ParticleSlot* pSlot = a_rInstance.GetParticleSlot(m_oTriggerParticleParams.m_iParticle);
		TParticleEffectManager* pManager = AFXCompositionInstance::GetEffectManager();
		if (pSlot == TNULL || pSlot->m_pEffect == TNULL || !ParticlesEnabled() || pManager == TNULL) return TTRUE;
		// The effect is not stored in the slot, so it keeps this matrix and later stops of the
		// composition do not reach it.
		pManager->CreateInstance(pSlot->m_pEffect)->SetMatrix(a_rInstance.GetMatrix());
		return TTRUE;
	}
	case FXCOMMAND_TRIGGER_PARTICLE_BONE: {
		const TriggerParticleBoneParams& p = m_oTriggerParticleBoneParams;
		AModelInstance2* pModel = a_rInstance.GetModel(p.m_iModel);
		AFXCompositionInstance::ParticleSlot* pSlot = a_rInstance.GetParticleSlot(p.m_iParticle);
		TMatrix44 oBone;
		if (pModel == TNULL || pSlot == TNULL || !GetBoneWorld(pModel, p.m_szBone, oBone)) return TTRUE;
		TParticleEffectManager* pManager = AFXCompositionInstance::GetEffectManager();
		if (pSlot->m_pEffect == TNULL || !ParticlesEnabled() || pManager == TNULL) return TTRUE;
		// The bone's pose is taken once, at the trigger; the effect does not follow the bone
		// afterwards.
		pManager->CreateInstance(pSlot->m_pEffect)->SetMatrix(oBone);
		return TTRUE;
	}
	case FXCOMMAND_TRIGGER_PARTICLE_END: {
		const TriggerParticleEndParams& p = m_oTriggerParticleEndParams;
		AFXCompositionInstance::ParticleSlot* pSlot = a_rInstance.GetParticleSlot(p.m_iParticle);
		if (pSlot == TNULL || pSlot->m_pEffect == TNULL) return TTRUE;
		// With start 1 and duration 0.5 the effect is kept up to time 1.5 and stopped on the first
		// frame beyond.
		if (a_fTime > m_fStartTime + p.m_fDuration) {
			AFXCompositionInstance::StopSlot(*pSlot);
			return TTRUE;
		}
		// A failed start is tried again next frame.
		if (pSlot->m_hRunning == TNULL) a_rInstance.StartTrackedEffect(*pSlot, a_rInstance.GetMatrix());
		else pSlot->m_hRunning->SetMatrix(a_rInstance.GetMatrix());
		return TFALSE;
	}
	case FXCOMMAND_TRIGGER_PARTICLE_BONE_END: {
		const TriggerParticleBoneEndParams& p = m_oTriggerParticleBoneEndParams;
		AModelInstance2* pModel = a_rInstance.GetModel(p.m_iModel);
		AFXCompositionInstance::ParticleSlot* pSlot = a_rInstance.GetParticleSlot(p.m_iParticle);
		TMatrix44 oBone;
		// The bone is looked up again each frame so that the effect follows the animation.
		if (pModel == TNULL || pSlot == TNULL || !GetBoneWorld(pModel, p.m_szBone, oBone)) return TTRUE;
		if (a_fTime > m_fStartTime + p.m_fDuration) {
			AFXCompositionInstance::StopSlot(*pSlot);
			return TTRUE;
		}
		if (pSlot->m_hRunning == TNULL) {
			if (pSlot->m_pEffect == TNULL || !ParticlesEnabled()) return TTRUE;
			a_rInstance.StartTrackedEffect(*pSlot, oBone);
			return TFALSE;
		}
		pSlot->m_hRunning->SetMatrix(oBone);
		return TFALSE;
	}
	case FXCOMMAND_TRIGGER_PARTICLE_LOOP: {
		AFXCompositionInstance::ParticleSlot* pSlot = a_rInstance.GetParticleSlot(m_oTriggerParticleParams.m_iParticle);
		// An occupied slot is left alone, so passing this command again in a script loop does not
		// start a second effect over the first.
		if (pSlot != TNULL && pSlot->m_hRunning == TNULL && pSlot->m_pEffect != TNULL && ParticlesEnabled())
			a_rInstance.StartTrackedEffect(*pSlot, a_rInstance.GetMatrix());
		return TTRUE;
	}
	case FXCOMMAND_TRIGGER_PARTICLE_BONE_LOOP: {
		const TriggerParticleBoneParams& p = m_oTriggerParticleBoneParams;
		AModelInstance2* pModel = a_rInstance.GetModel(p.m_iModel);
		AFXCompositionInstance::ParticleSlot* pSlot = a_rInstance.GetParticleSlot(p.m_iParticle);
		TMatrix44 oBone;
		if (pModel == TNULL || pSlot == TNULL || !GetBoneWorld(pModel, p.m_szBone, oBone)) return TTRUE;
		if (pSlot->m_hRunning != TNULL) pSlot->m_hRunning->SetMatrix(oBone);
		else if (pSlot->m_pEffect != TNULL && ParticlesEnabled()) a_rInstance.StartTrackedEffect(*pSlot, oBone);
		// Stays in the running list to keep moving the effect with the bone, and to start it again
		// whenever the slot is found empty.
		return TFALSE;
	}
	case FXCOMMAND_STOP_PARTICLE_LOOP: {
		const TINT iParticle = m_oStopParticleLoopParams.m_iParticle;
		AFXCompositionInstance::ParticleSlot* pSlot = a_rInstance.GetParticleSlot(iParticle);
		if (pSlot == TNULL || pSlot->m_hRunning == TNULL) return TTRUE;
		AFXCompositionInstance::StopSlot(*pSlot);
		// The slot is empty now, and a bone loop still in the running list would refill it on the
		// next frame, so those commands have to go too.
		a_rInstance.DropRunningCommands(this, [iParticle](const AFXCompositionCommand& a_rOther) {
			return a_rOther.m_iKind == FXCOMMAND_TRIGGER_PARTICLE_BONE_LOOP &&
			       a_rOther.m_oTriggerParticleBoneParams.m_iParticle == iParticle;
		});
		return TTRUE;
	}
	default: return TTRUE;
	}
}
