// libFuzzer target: the hero's properties container through the loader's checks, then the
// ribbon trail built on whatever ribbon record was accepted and run for 100 frames with a
// burst, the ring shown for a while and every frame drawn. A refused record leaves a trail that
// does nothing; an accepted one must keep every laid pair and ring vertex inside its buffers.

#include <cstddef>
#include <cstdint>

#include "engine/File/TVRB.h"
#include "engine/Math/TVector4.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomRibbonTrailComponent.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"
#include "tests/fuzz/FuzzTouch.h"

using namespace Varen;

namespace {

void RunTrail()
{
	// A hero that was never created: no body, no components, at the origin.
	APlomEntity oHero;
	APlomRibbonTrailComponent oTrail(&oHero);
	oTrail.SetRequestedPairs(APlomRibbonTrailComponent::MAX_PAIRS);
	oTrail.ResetTrail();
	for (TINT i = 0; i < 100; i++) {
		if (i == 30) oTrail.StartBurst(TVector4(0, -1, 0, 1));
		oTrail.SetRing(i >= 60 && i < 80, 0.5f, 0.5f);
		oTrail.Update(1.0f / 60.0f);
		oTrail.Render();
	}
	VarenFuzz::Fold(TUINT32(oTrail.GetNumPairs()) + oTrail.GetColour());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	return VarenFuzz::Start();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	TVRB oVRB;
	if (!VarenFuzz::LoadInput(oVRB, a_pData, a_uiSize)) return 0;
	if (APlomProperties::Load(&oVRB)) RunTrail();
	APlomProperties::Unload();
	return 0;
}
