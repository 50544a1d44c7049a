// libFuzzer target: the hero's properties container through the loader's checks. An accepted
// container has every record and map it names read whole, the accessors asked inside and
// outside their ranges, and the colours the paint world and the colour component take from it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/File/TVRB.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"
#include "tests/fuzz/FuzzTouch.h"

using namespace Varen;

namespace {

void WalkProperties()
{
	VarenFuzz::Touch(APlomProperties::GetCommonProperties(), sizeof(PlomEntityCommonProperties));
	for (TINT i = -1; i <= APlomProperties::GetNumSizes(); i++) {
		const PlomEntityProperties* pSize = APlomProperties::GetSizeProperties(i);
		if (pSize != TNULL) VarenFuzz::Touch(pSize, sizeof(*pSize));
	}
	// A ribbon record or animation table that its check refuses is not handed out.
	if (const void* pRibbon = APlomProperties::GetRibbonProperties()) VarenFuzz::Touch(pRibbon, APlomProperties::RIBBON_RECORD_SIZE);
	if (const void* pTable = APlomProperties::GetAnimationProperties()) VarenFuzz::Touch(pTable, 4);
	for (TINT i = APlomProperties::ZPRIORITY_INVALID; i <= APlomProperties::ZPRIORITY_COUNT; i++) {
		const TINT8* pPriority = APlomProperties::GetZTargetPriority(i);
		if (pPriority != TNULL) VarenFuzz::Touch(pPriority, 4);
	}
	for (TINT i = 0; i < APlomProperties::MAP_NumOf; i++) {
		const TUINT32* puiMap = APlomProperties::GetColourMap(APlomProperties::ColourMap(i));
		VarenFuzz::Touch(puiMap, APlomProperties::COLOURS_PER_MAP * 4);
	}
	VarenFuzz::Touch(APlomProperties::GetInterpolationMap(), APlomProperties::COLOURS_PER_MAP * 2 * 4);
}

void WalkColours()
{
	APaintNeighbours& rWorld = APaintNeighbours::Get();
	for (TINT iColour = -1; iColour <= 0x17; iColour++) {
		VarenFuzz::Fold(rWorld.GetTreeColour(iColour) + rWorld.GetLandmarkGlowColour(iColour) +
		                rWorld.GetPaintAmbientColour(iColour) + rWorld.GetPaintLightColour(iColour));
	}
	VarenFuzz::Fold(rWorld.GetLockedBuildingColour());
	APlomColourComponent oColour(TNULL);
	for (TUINT uiColour = 0; uiColour <= APlomColourComponent::COLOUR_MAX_STORED; uiColour++) {
		oColour.SetColour(uiColour);
		oColour.OnUpdate(0.5f);
		VarenFuzz::Fold(oColour.GetPulseColourA() + oColour.GetPulseColourB());
	}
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
	if (APlomProperties::Load(&oVRB)) WalkProperties();
	WalkColours();
	APlomProperties::Unload();
	return 0;
}
