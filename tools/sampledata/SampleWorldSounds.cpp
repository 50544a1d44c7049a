/*
 * Builds the two world-sound tables from one group of the sample sound project. A scan picks the
 * group's event names, and each table then refers to them by their position in its own string
 * list.
 */
#include "tools/sampledata/SampleWorldSounds.h"

#include <string>

#include "tools/formats/PhysicsSoundWriter.h"
#include "tools/formats/TextureSwapSoundWriter.h"
#include "tools/sampledata/SampleSoundProject.h"

namespace SampleData {

namespace {

// The first one-shot and the first loop of the group.
void SampleWorldSoundEvents(std::string& a_rstrOneShot, std::string& a_rstrLoop)
{
	for (const VarenFormats::KitPackGroup& rGroup : SoundProject().m_vecGroups) {
		if (rGroup.m_strPath != SAMPLE_WORLD_SOUND_GROUP) continue;
		for (const VarenFormats::KitPackEvent& rEvent : rGroup.m_vecEvents) {
			std::string& rstrName = rEvent.m_bLoop ? a_rstrLoop : a_rstrOneShot;
			// Only a name still empty is filled, so both must come in empty: one-shot A, loop B,
			// one-shot C gives A and B.
			if (rstrName.empty()) rstrName = rEvent.m_strName;
		}
	}
}

} // namespace

std::vector<File> WorldSoundFiles()
{
	std::string strOneShot;
	std::string strLoop;
	SampleWorldSoundEvents(strOneShot, strLoop);

	VarenFormats::PhysicsSoundSpec oPhysics;
	// The material's indices below count into this list, so its order must match them.
	oPhysics.m_vecNames = {SAMPLE_WORLD_SOUND_GROUP, strOneShot, strLoop};
	VarenFormats::PhysicsMaterialSpec oDefault;
	oDefault.m_iImpactGroup = 0;
	oDefault.m_iImpactEvent = 1;
	// Without a loop, name 2 is empty, so the slide fields keep their defaults.
	if (!strLoop.empty()) {
		oDefault.m_iSlideGroup = 0;
		oDefault.m_iSlideEvent = 2;
	}
	oPhysics.m_vecMaterials = {oDefault};

	VarenFormats::TextureSwapSoundSpec oSwap;
	oSwap.m_vecStrings = {SAMPLE_WORLD_SOUND_GROUP, strOneShot, SAMPLE_SWAP_SOUND_TEXTURE};
	oSwap.m_vecEntries = {{0, 1, 2}};
	oSwap.m_vecGroups = {0};

	return {{"Sound/PhysicsSoundsData/PhysicsSoundsData.vrb", VarenFormats::MakePhysicsSoundFile(oPhysics)},
	        {"Sound/TextureSwapSoundData/SoundTextureSwap.vrb", VarenFormats::MakeTextureSwapSoundFile(oSwap)}};
}

} // namespace SampleData
