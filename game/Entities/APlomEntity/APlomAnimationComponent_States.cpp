// The hero's animation states. Until the animation table is read, a state only changes the
// models shown: the ball in STATE_BALL, nothing in STATE_DEAD, the character otherwise.
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"

void APlomAnimationComponent::SetState(TINT a_eState)
{
	if (a_eState == m_eState) return;
	m_eState = a_eState;
	if (a_eState == STATE_BALL) {
		ShowBall();
	} else if (a_eState == STATE_DEAD) {
		HideAll();
	} else {
		ShowChar();
	}
}

void APlomAnimationComponent::OnSkeletonTaken() {}

void APlomAnimationComponent::PlayStartAnimation() {}

void APlomAnimationComponent::UpdateState(TFLOAT) {}

void APlomAnimationComponent::ResetStateMachine() {}

void APlomAnimationComponent::AdvanceShockAnim() {}
