// The hero's physics step: run by its mover once per fixed world step, before the world steps.

#include "engine/Physics/TPhysicsManager.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"

using Varen::TPhysicsManager;
using Varen::TVector4;

void APlomEntity::UpdatePhysics(TFLOAT) {}

void APlomEntity::UpdateSoftContacts() {}

void APlomEntity::ClassifyContacts() {}

void APlomEntity::UpdateSpinSpray(TFLOAT) {}

void APlomEntity::UpdateInkDrain(TFLOAT) {}

void APlomEntity::UpdateThreads() {}

void APlomEntity::UpdateInteract() {}
