/*
 * Brings a real TSound up and down for tests. Start forces the kit's output and speaker mode
 * before creating the system on its own memory block, Load needs that system initialised, and Stop
 * undoes it all and may be called repeatedly.
 */
#include "tests/game/Sound/KitTestSound.h"

#include <cstdlib>

#include "engine/Sound/TSound.h"
#include "platform/sound/SoundKitEvent.h"

namespace VarenTest {

namespace {

// The kit carves its memory 16-byte aligned from the block; the engine hands it 32.
constexpr size_t KIT_TEST_BLOCK_ALIGNMENT = 32;

} // namespace

bool KitTestSound::Start(int a_iBlockSize, const char* a_szMediaPath, int a_iSpeakerMode)
{
	Stop();
	FMOD::Kit_SetForcedOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
	FMOD::Kit_SetForcedSpeakerMode(a_iSpeakerMode);
	m_bForced = true;
	// aligned_alloc expects a size that is a multiple of the alignment, so a_iBlockSize should be
	// a multiple of 32.
	m_pBlock = std::aligned_alloc(KIT_TEST_BLOCK_ALIGNMENT, size_t(a_iBlockSize));
	m_pSound = new Varen::TSound;
	// On failure the object and block stay held until Stop, which the destructor also calls.
	if (!m_pSound->Create(m_pBlock, a_iBlockSize, -1, -1, Varen::TSound::SPEAKERS_STEREO)) return false;
	return a_szMediaPath == nullptr || m_pSound->GetEventSystem()->setMediaPath(a_szMediaPath) == FMOD_OK;
}

FMOD::EventProject* KitTestSound::Load(const char* a_szFile)
{
	FMOD::EventProject* pProject = nullptr;
	if (m_pSound == nullptr || !m_pSound->IsInitialised() ||
	    m_pSound->GetEventSystem()->load(a_szFile, nullptr, &pProject) != FMOD_OK)
		return nullptr;
	return pProject;
}

void KitTestSound::Stop()
{
	if (m_pSound != nullptr) {
		// The system uses the block's memory, so it must be gone before the block is freed.
		m_pSound->Destroy();
		delete m_pSound;
		m_pSound = nullptr;
	}
	std::free(m_pBlock);
	m_pBlock = nullptr;
	if (!m_bForced) return;
	FMOD::Kit_SetForcedOutput(-1);
	FMOD::Kit_SetForcedSpeakerMode(-1);
	m_bForced = false;
}

} // namespace VarenTest
