/*
 * Plays a composition found by name: it binds the models and particle effects, then runs the
 * script's commands against a clock. Create must come first, then Start, then Update once per
 * frame. Update re-executes the commands kept in m_apRunning, then launches those that have come
 * due and keeps the unfinished ones. Particle slots link the parts: commands fill them, and the
 * effects' end callback empties them. A name that is no composition falls back to a single
 * particle effect, which runs without commands and takes its own branch in most methods.
 */
#include "game/FXComposition/AFXCompositionInstance.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Render/TModelInstance.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/Console/AConsoleVariables.h"
#include "game/FXComposition/AFXCompositionCommand.h"
#include "game/FXComposition/AFXCompositionData.h"
#include "game/FXComposition/AFXCompositionManager.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"

using namespace Varen;

// Begins as finished, so that Update has nothing to play before a successful Start.
AFXCompositionInstance::AFXCompositionInstance()
    : m_uiFlags(FLAG_Finished), m_pFXData(TNULL), m_iNextCommand(0), m_fTime(0.0f), m_oMatrix(TMatrix44::IDENTITY),
      m_apModels{}, m_apRunning{}, m_iNumModels(0), m_iNumParticles(0), m_bJumped(TFALSE)
{
	if (AFXCompositionManager* pManager = AFXCompositionManager::GetSingleton()) pManager->RegisterInstance(this);
}

AFXCompositionInstance::~AFXCompositionInstance()
{
	// Stopping the effects first also takes away their callbacks, which hold a pointer to this
	// instance.
	Destroy();
	if (AFXCompositionManager* pManager = AFXCompositionManager::GetSingleton()) pManager->UnregisterInstance(this);
}

TParticleEffectManager* AFXCompositionInstance::GetEffectManager()
{
	TParticleSystem* pSystem = TParticleSystem::GetSingleton();
	return pSystem != TNULL ? pSystem->GetEffectManager() : TNULL;
}

// Model indices come straight from the script and IsSoundComposition does not check them, so they
// are checked here. An index beyond the models that were bound gives null, and the command using
// it ends.
AModelInstance2* AFXCompositionInstance::GetModel(TINT a_iModel) const
{
	const TBOOL bValid = a_iModel >= 0 && a_iModel < m_iNumModels;
	TASSERT_MSG(bValid, "model index outside the composition's models");
	return bValid ? m_apModels[a_iModel] : TNULL;
}

AFXCompositionInstance::ParticleSlot* AFXCompositionInstance::GetParticleSlot(TINT a_iParticle)
{
	const TBOOL bValid = a_iParticle >= 0 && a_iParticle < m_iNumParticles;
	TASSERT_MSG(bValid, "particle index outside the composition's particle effects");
	return bValid ? &m_aParticles[a_iParticle] : TNULL;
}

// Checks the structure of the data, not audio. Each record is proven to lie in the container
// before its fields are read, so the order of the tests matters: a count is used only after the
// record holding it has passed.
TBOOL AFXCompositionInstance::IsSoundComposition(const TVRB* a_pVRB, const AFXCompositionData* a_pData)
{
	// Only the 12 bytes before the command array are required here, so a composition with no
	// commands passes.
	if (!TVRBSpan::IsRecord(a_pVRB, a_pData, offsetof(AFXCompositionData, m_apCommands))) return TFALSE;
	if (!TVRBSpan::IsRecordArray(a_pVRB, a_pData->m_apCommands, a_pData->m_iNumCommands, 4)) return TFALSE;
	const AFXModelList* pModels = a_pData->m_pModels;
	const AFXParticleList* pParticles = a_pData->m_pParticleSystems;
	if (!TVRBSpan::IsRecord(a_pVRB, pModels, 4) || !TVRBSpan::IsRecord(a_pVRB, pParticles, 4)) return TFALSE;
	if (!TVRBSpan::IsRecordArray(a_pVRB, pModels->m_aszNames, pModels->m_iNumModels, 4)) return TFALSE;
	if (!TVRBSpan::IsRecordArray(a_pVRB, pParticles->m_aszNames, pParticles->m_iNumParticles, 4)) return TFALSE;
	// Names beyond MAX_MODELS are not checked because Create does not bind them.
	for (TINT i = 0; i < pModels->m_iNumModels && i < MAX_MODELS; i++) {
		if (!TVRBSpan::IsString(a_pVRB, pModels->m_aszNames[i])) return TFALSE;
	}
	for (TINT i = 0; i < pParticles->m_iNumParticles && i < MAX_PARTICLEEFFECTS; i++) {
		if (!TVRBSpan::IsString(a_pVRB, pParticles->m_aszNames[i])) return TFALSE;
	}
	for (TINT i = 0; i < a_pData->m_iNumCommands; i++) {
		const AFXCompositionCommand* pCommand = a_pData->m_apCommands[i];
		// The header goes first, since the kind that tells the full size is read from it.
		if (!TVRBSpan::IsRecord(a_pVRB, pCommand, AFXCompositionCommand::HEADER_SIZE)) return TFALSE;
		if (!TVRBSpan::IsRecord(a_pVRB, pCommand, AFXCompositionCommand::GetRecordSize(pCommand->m_iKind))) return TFALSE;
		const TCHAR* szBone = pCommand->GetBoneName();
		if (szBone != TNULL && !TVRBSpan::IsString(a_pVRB, szBone)) return TFALSE;
		// A bone kind without a name is refused, because playing it would look up a bone by a null
		// name.
		if (szBone == TNULL && pCommand->m_iKind >= 0 && pCommand->m_iKind < AFXCompositionCommand::FXCOMMAND_NUMOF &&
		    (pCommand->m_iKind == AFXCompositionCommand::FXCOMMAND_TRIGGER_PARTICLE_BONE ||
		     pCommand->m_iKind == AFXCompositionCommand::FXCOMMAND_TRIGGER_PARTICLE_BONE_END ||
		     pCommand->m_iKind == AFXCompositionCommand::FXCOMMAND_TRIGGER_PARTICLE_BONE_LOOP))
			return TFALSE;
	}
	return TTRUE;
}

TBOOL AFXCompositionInstance::Create(const TCHAR* a_szName)
{
	TASSERT(TNULL == m_pFXData);
	// Binding over an old composition would lose its models and effects, so they are released
	// first.
	if (m_pFXData != TNULL) Destroy();
	m_uiFlags = 0;
	AFXCompositionManager* pManager = AFXCompositionManager::GetSingleton();
	const TVRB* pVRB = pManager != TNULL ? pManager->GetVRB() : TNULL;
	const auto* pData = pVRB != TNULL ? static_cast<const AFXCompositionData*>(pVRB->GetSymbol(a_szName)) : TNULL;

	// No composition has this name: slot 0 takes the particle effect of that name, and success
	// depends on finding it.
	if (pData == TNULL) {
		TParticleEffectManager* pEffects = GetEffectManager();
		m_aParticles[0].m_pEffect = pEffects != TNULL ? pEffects->FindEffect(a_szName) : TNULL;
		m_strName = "";
		m_iNumModels = 0;
		m_iNumParticles = 1;
		m_uiFlags = FLAG_Finished | FLAG_ParticleOnly;
		return m_aParticles[0].m_pEffect != TNULL;
	}

	// Set before the check, so that Reload still has a name to try after a failure.
	m_strName = a_szName;
	m_uiFlags = FLAG_Finished;
	if (!IsSoundComposition(pVRB, pData)) {
		TASSERT_MSG(TFALSE, "FX composition records lie outside the FX container");
		m_iNumModels = 0;
		m_iNumParticles = 0;
		return TFALSE;
	}
	// Set only after the check; while it is null, Start refuses to play.
	m_pFXData = pData;
	// More models or effects than the instance holds: the first ones are bound.
	TASSERT(m_pFXData->m_pModels->m_iNumModels <= MAX_MODELS);
	m_iNumModels = pData->m_pModels->m_iNumModels < MAX_MODELS ? pData->m_pModels->m_iNumModels : MAX_MODELS;
	AModelFactory* pFactory = AModelFactory::GetSingleton();
	for (TINT i = 0; i < m_iNumModels; i++) {
		m_apModels[i] = pFactory != TNULL ? pFactory->CreateInstance(pData->m_pModels->m_aszNames[i], TTRUE, TTRUE) : TNULL;
		if (m_apModels[i] != TNULL) m_apModels[i]->SetFlag(AModelInstance2::FLAG_Visible, TFALSE);
	}
	// Later loops use the model pointers directly, so without a factory the count must be 0.
	if (pFactory == TNULL) m_iNumModels = 0;
	TASSERT(m_pFXData->m_pParticleSystems->m_iNumParticles <= MAX_PARTICLEEFFECTS);
	const TINT iParticles = pData->m_pParticleSystems->m_iNumParticles;
	m_iNumParticles = iParticles < MAX_PARTICLEEFFECTS ? iParticles : MAX_PARTICLEEFFECTS;
	TParticleEffectManager* pEffects = GetEffectManager();
	for (TINT i = 0; i < m_iNumParticles; i++) {
		m_aParticles[i].m_hRunning = TNULL;
		// An effect that stays null is not an error: commands start nothing for such a slot.
		m_aParticles[i].m_pEffect =
		    pEffects != TNULL ? pEffects->FindEffect(pData->m_pParticleSystems->m_aszNames[i]) : TNULL;
	}
	return TTRUE;
}

void AFXCompositionInstance::StopSlot(ParticleSlot& a_rSlot)
{
	if (a_rSlot.m_hRunning == TNULL) return;
	// The callback goes before Stop, so that ending the effect on purpose does not come back
	// through OnParticleEffectEnd and drop commands.
	a_rSlot.m_hRunning->SetCallback(TNULL, TNULL);
	a_rSlot.m_hRunning->Stop();
	a_rSlot.m_hRunning = TNULL;
}

// Forgets the commands without executing them; effects they started stay in their slots for the
// caller to deal with.
void AFXCompositionInstance::ClearRunning()
{
	for (const AFXCompositionCommand*& rpCommand : m_apRunning) rpCommand = TNULL;
}

void AFXCompositionInstance::Destroy()
{
	if (!(m_uiFlags & FLAG_ParticleOnly)) {
		AModelFactory* pFactory = AModelFactory::GetSingleton();
		for (TINT i = 0; i < m_iNumModels; i++) {
			if (m_apModels[i] != TNULL && pFactory != TNULL) pFactory->DestroyInstance(m_apModels[i]);
			m_apModels[i] = TNULL;
		}
		// With the pointer cleared, Create can bind a new composition.
		m_pFXData = TNULL;
	}
	for (ParticleSlot& rSlot : m_aParticles) {
		StopSlot(rSlot);
		rSlot.m_pEffect = TNULL;
	}
	m_iNumModels = 0;
	m_iNumParticles = 0;
	ClearRunning();
	// Nothing bound is left to play.
	m_uiFlags |= FLAG_Finished;
}

// Needs a slot with an effect and nothing running, or the old handle would be lost. On failure the
// slot is left as it was, so a caller may try again.
TBOOL AFXCompositionInstance::StartTrackedEffect(ParticleSlot& a_rSlot, const TMatrix44& a_rMatrix)
{
	TParticleEffectManager* pManager = GetEffectManager();
	TParticleEffectHandle hEffect = pManager != TNULL ? pManager->CreateInstance(a_rSlot.m_pEffect) : TNULL;
	if (hEffect == TNULL) return TFALSE;
	hEffect->SetMatrix(a_rMatrix);
	hEffect->SetCallback(&AFXCompositionInstance::OnParticleEffectEnd, this);
	a_rSlot.m_hRunning = hEffect;
	return TTRUE;
}

// The flag is cleared only when the effect has really started; after a failure the instance stays
// finished from StopImmediately.
void AFXCompositionInstance::StartParticleOnly()
{
	StopImmediately();
	ParticleSlot& rSlot = m_aParticles[0];
	if (rSlot.m_pEffect == TNULL || !g_oParticlesEnable.GetBool()) return;
	if (StartTrackedEffect(rSlot, m_oMatrix)) m_uiFlags &= ~FLAG_Finished;
}

void AFXCompositionInstance::Start(const TMatrix44& a_rMatrix)
{
	m_oMatrix = a_rMatrix;
	if (m_uiFlags & FLAG_ParticleOnly) {
		StartParticleOnly();
		return;
	}
	if (m_pFXData == TNULL || !g_oFXCompositionEnable.GetBool()) return;
	// Also clears a stop request left from the last play, which would make the first loop end fall
	// through.
	m_uiFlags &= ~(FLAG_Finished | FLAG_StopRequested);
	m_fTime = 0.0f;
	m_iNextCommand = 0;
	ClearRunning();
	// Undoes what the commands of an earlier play did to the models: placement, visibility, scale
	// and blending.
	for (TINT i = 0; i < m_iNumModels; i++) {
		AModelInstance2* pModel = m_apModels[i];
		pModel->SetTransform(a_rMatrix);
		pModel->SetFlag(AModelInstance2::FLAG_Visible, TFALSE);
		pModel->SetScale(TVector4(1.0f, 1.0f, 1.0f, 1.0f));
		if (pModel->GetModelInstance() != TNULL) pModel->GetModelInstance()->EnableAlphaBlend(TFALSE);
	}
}

// For a scripted composition the matrix is only stored, and commands pick it up when they next
// execute. A lone particle effect has no commands, so it is moved here.
void AFXCompositionInstance::SetTransform(const TMatrix44& a_rMatrix)
{
	m_oMatrix = a_rMatrix;
	if ((m_uiFlags & FLAG_ParticleOnly) && m_aParticles[0].m_hRunning != TNULL)
		m_aParticles[0].m_hRunning->SetMatrix(a_rMatrix);
}

// A script is only asked to stop: loops no longer repeat and play runs on to its end.
// StopAndFinish ends it at once.
void AFXCompositionInstance::Stop()
{
	if (m_uiFlags & FLAG_ParticleOnly) {
		StopSlot(m_aParticles[0]);
		m_uiFlags |= FLAG_Finished;
		return;
	}
	m_uiFlags |= FLAG_StopRequested;
}

void AFXCompositionInstance::StopAndFinish()
{
	Stop();
	Finish();
}

// Kills the effects outright, where Finish only stops them.
void AFXCompositionInstance::StopImmediately()
{
	for (TINT i = 0; i < MAX_PARTICLEEFFECTS; i++) {
		// The end callback empties the slot.
		if (m_aParticles[i].m_hRunning != TNULL) m_aParticles[i].m_hRunning->Kill();
		// Repeats what the callback does, because the callback returns early when a scripted
		// composition is already finished.
		m_aParticles[i].m_hRunning = TNULL;
	}
	if (!(m_uiFlags & FLAG_ParticleOnly)) {
		for (TINT i = 0; i < m_iNumModels; i++) m_apModels[i]->SetFlag(AModelInstance2::FLAG_Visible, TFALSE);
		ClearRunning();
	}
	m_uiFlags |= FLAG_Finished;
}

// Ends what is still open, including spins and looping effects that did not count as busy. On a
// finished composition it changes nothing.
void AFXCompositionInstance::Finish()
{
	if (m_uiFlags & FLAG_ParticleOnly) {
		StopSlot(m_aParticles[0]);
	} else if (!(m_uiFlags & FLAG_Finished)) {
		for (ParticleSlot& rSlot : m_aParticles) StopSlot(rSlot);
		for (TINT i = 0; i < m_iNumModels; i++) m_apModels[i]->SetFlag(AModelInstance2::FLAG_Visible, TFALSE);
		ClearRunning();
	}
	m_uiFlags |= FLAG_Finished;
}

// Takes the nearest START_LOOP before the current command. With the start at index 2, time 1.0,
// and the end at index 5, the index becomes 2 and the clock 1.0; Update then steps to index 3.
// Time past the loop end is not carried over.
TBOOL AFXCompositionInstance::JumpToLoopStart()
{
	for (TINT i = m_iNextCommand - 1; i >= 0; i--) {
		const AFXCompositionCommand* pCommand = m_pFXData->m_apCommands[i];
		if (pCommand->m_iKind != AFXCompositionCommand::FXCOMMAND_START_LOOP) continue;
		m_iNextCommand = i;
		m_fTime = pCommand->m_fStartTime;
		m_bJumped = TTRUE;
		return TTRUE;
	}
	return TFALSE;
}

// Returns true up to and including the frame on which play ends, and false from the next call on.
// During a reload it does nothing and still returns true, so the play does not look finished.
TBOOL AFXCompositionInstance::Update(TFLOAT a_fDeltaTime)
{
	AFXCompositionManager* pManager = AFXCompositionManager::GetSingleton();
	if (pManager != TNULL && pManager->IsReloading()) return TTRUE;
	if (m_uiFlags & FLAG_Finished) return TFALSE;
	if (m_uiFlags & FLAG_ParticleOnly) {
		// The end callback has emptied the slot, which is the only sign that a lone effect is
		// over.
		if (m_aParticles[0].m_hRunning == TNULL) m_uiFlags |= FLAG_Finished;
		return TTRUE;
	}

	m_fTime += a_fDeltaTime;
	TBOOL bBusy = TFALSE;
	for (const AFXCompositionCommand*& rpCommand : m_apRunning) {
		// Execute can drop entries from this list, so the command is held in a local and the entry
		// is compared with it before it counts as busy.
		const AFXCompositionCommand* pCommand = rpCommand;
		if (pCommand == TNULL) continue;
		if (pCommand->Execute(m_fTime, a_fDeltaTime, *this)) rpCommand = TNULL;
		else if (rpCommand == pCommand && !pCommand->IsContinuous()) bBusy = TTRUE;
	}
	const TINT iNumCommands = m_pFXData->m_iNumCommands;
	// Tested before new commands are launched, so one launched as the last of the script stands
	// for at least until the next update.
	if (!bBusy && m_iNextCommand >= iNumCommands) {
		Finish();
		return TTRUE;
	}

	m_bJumped = TFALSE;
	while (m_iNextCommand < iNumCommands) {
		const AFXCompositionCommand* pCommand = m_pFXData->m_apCommands[m_iNextCommand];
		// The test is strict: a command at 1.0 waits while the clock is 1.0 and runs at 1.02.
		// Stopping at the first one not due relies on ascending start times.
		if (pCommand->m_fStartTime >= m_fTime) return TTRUE;
		if (!pCommand->Execute(m_fTime, a_fDeltaTime, *this)) {
			TBOOL bFoundSpot = TFALSE;
			// The first free entry is taken. With none free the command has had its one call and
			// is not executed again.
			for (const AFXCompositionCommand*& rpSlot : m_apRunning) {
				if (rpSlot != TNULL) continue;
				rpSlot = pCommand;
				bFoundSpot = TTRUE;
				break;
			}
			TASSERT_MSG(bFoundSpot, "ERROR: FX Composition failed to find a free spot for a running command.  "
			                        "Increase MAX_RUNNING_COMMANDS.\n");
		}
		// After a jump the index is at START_LOOP, and this steps past it.
		m_iNextCommand++;
		// After a jump back the commands of the loop run from the next frame on; play never
		// loops within one update, whatever the start times hold.
		if (m_bJumped) return TTRUE;
	}
	return TTRUE;
}

void AFXCompositionInstance::Reload()
{
	if (m_strName.Length() == 0) return;
	// Create assigns m_strName from its argument, so it gets a copy rather than the member's own
	// buffer. The instance is finished afterwards and plays again only after Start.
	const TString8 strName(m_strName);
	Create(strName.GetString());
}

void AFXCompositionInstance::OnParticleEffectEnd(TParticleEffectInstance* a_pEffect, void* a_pInstance)
{
	AFXCompositionInstance* pThis = static_cast<AFXCompositionInstance*>(a_pInstance);
	if (pThis->m_uiFlags & FLAG_ParticleOnly) {
		pThis->m_aParticles[0].m_hRunning = TNULL;
		return;
	}
	if (pThis->m_uiFlags & FLAG_Finished) return;
	for (TINT i = 0; i < MAX_PARTICLEEFFECTS; i++) {
		if (pThis->m_aParticles[i].m_hRunning != a_pEffect) continue;
		pThis->m_aParticles[i].m_hRunning = TNULL;
		// A timed command still in the list would find the slot empty and start the effect again,
		// so an effect that ends early ends its command too.
		pThis->DropRunningCommands(TNULL, [i](const AFXCompositionCommand& a_rCommand) {
			return a_rCommand.GetParticleIndex() == i;
		});
		return;
	}
}
