#pragma once
// The engine's sound system as tests, fuzz targets and benchmarks make it: a TSound on a kit
// memory block of its own, on the audio kit's null output (manual clock, capture, event trace).

namespace FMOD {
class EventProject;
}
namespace Varen {
class TSound;
}

namespace VarenTest {

class KitTestSound
{
public:
	KitTestSound() = default;
	KitTestSound(const KitTestSound&) = delete;
	KitTestSound& operator=(const KitTestSound&) = delete;
	~KitTestSound() { Stop(); }

	// Creates the system on a_iBlockSize bytes with stereo speakers; until Stop every kit system
	// opens the null output, and the speaker mode a_iSpeakerMode (an FMOD_SPEAKERMODE) unless -1.
	// With a_szMediaPath, the event system's media path. False when either was refused.
	bool Start(int a_iBlockSize, const char* a_szMediaPath = nullptr, int a_iSpeakerMode = -1);
	// The project file a_szFile from the media path; null when refused.
	FMOD::EventProject* Load(const char* a_szFile);
	// The system destroyed, its block freed and the kit's own output choice back; nothing to do
	// when not started.
	void Stop();

	Varen::TSound* Get() const { return m_pSound; }

private:
	void* m_pBlock = nullptr;
	Varen::TSound* m_pSound = nullptr;
	bool m_bForced = false;
};

} // namespace VarenTest
