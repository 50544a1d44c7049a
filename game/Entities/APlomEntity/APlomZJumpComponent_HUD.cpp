#include "game/Entities/APlomEntity/APlomZJumpComponent.h"

// Until a marker is bound every marker operation does nothing; the arrows wait for the 2D GUI.

void APlomZJumpComponent::CreateArrows()
{
	// Not built yet: T2GUI::CreateMaterial of "zjumpoffscreen.tga" and T2GUIRectangle::Create of
	// one 16 x 16 arrow per record, hidden, centred and added under T2GUI::GetRootElement.
}

void APlomZJumpComponent::DestroyArrows()
{
	// Not built yet: T2GUIElement::Unlink and the deletion of each arrow, T2GUI::DestroyMaterial.
}

void APlomZJumpComponent::HideArrow(PriorityTarget&)
{
	// Not built yet: T2GUIElement's set-visible of the record's arrow.
}

void APlomZJumpComponent::HideArrows()
{
	for (GroupList::Iterator itG = m_pActiveGroups->Begin(); itG != m_pActiveGroups->End(); ++itG) {
		TargetList& rTargets = itG->m_Targets;
		for (TargetList::Iterator it = rTargets.Begin(); it != rTargets.End(); ++it) HideArrow(*it.Get());
	}
}

void APlomZJumpComponent::HideLockHud()
{
	if (m_pLockHud == TNULL) return;
	// Not built yet: TXUIElement's set-visible and StopTimeline of the bound marker.
}

void APlomZJumpComponent::ShowLockHudAt(PriorityTarget&)
{
	HideLockHud();
	// Not built yet: PlaceLockHud at the record's target point.
}
