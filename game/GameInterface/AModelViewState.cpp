#include "game/GameInterface/AModelViewState.h"

#include "game/GameInterface/AGameStateServices.h"
#include "game/Input/AInputManager2.h"

TDEFINE_CLASS(AModelViewState, AGameState);

AModelViewState::AModelViewState() : m_bLoaded(TFALSE), m_pModelInstance(TNULL), m_iCurrentSequence(-1) {}

TBOOL AModelViewState::IsCommandHeld(TINT a_iCommand)
{
	AInputManager2* pInputManager = AInputManager2::GetSingleton();
	return pInputManager != TNULL && pInputManager->IsCommandDown(a_iCommand, pInputManager->GetDeviceSlot(0));
}

void AModelViewState::OnInsertion()
{
	// Not built yet: the entity subsystem's named-VRB resource registry is created.
	AGameState::OnInsertion();
	// Not built yet: ACameraManager::ActivateCamera(3 free, 0, deactivating the others), the
	// camera looking from (0, -4, -4) at the origin (ACamera::LookAt).
	if (AInputManager2* pInputManager = AInputManager2::GetSingleton())
		pInputManager->PushInputContext(AInputManager2::INPUTCONTEXT_Menu);
}

void AModelViewState::OnRemoval()
{
	if (AInputManager2* pInputManager = AInputManager2::GetSingleton()) pInputManager->PopInputContext();
	// Not built yet: AModelFactory::DestroyInstance(m_pModelInstance) and the named-VRB
	// resource registry deleted.
	m_pModelInstance = TNULL;
	AGameState::OnRemoval();
}

TINT AModelViewState::OnUpdate(TFLOAT a_fDeltaTime)
{
	if (!m_bLoaded) {
		if (!AGameStateServices::Get().IsStreamingIdle()) return AGameState::OnUpdate(a_fDeltaTime);
		// Not built yet: AModelFactory::CreateInstance("data/WorldModel.vrb", 1, 1) into
		// m_pModelInstance.
		m_bLoaded = TTRUE;
	}
	// Not built yet: once the instance's model has loaded (AModel2::IsLoaded), a black
	// background, identity transform, alpha blending at 1.0 and the instance made visible
	// (flag 0x0001); then AModelInstance2::Update. With skeleton sequences, m_iCurrentSequence
	// starts at 0 and moves to the next (wrapping) whenever the current one stops or command 1
	// is held, each started by AVarenAnimInterface2::PlayAnimation (blend 0.15, weight 1.0,
	// speed 1.0) after stopping all animations. A model without sequences is only shown.
	if (IsCommandHeld(COMMAND_Leave)) return 1;
	return AGameState::OnUpdate(a_fDeltaTime);
}
