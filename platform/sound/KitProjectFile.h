#pragma once
// The audio kit's event projects (".fev"): the project's name, its categories in index order,
// and its groups by path, each with its events in a fixed order (game code finds events by
// index). Each event names its samples by bank and sub-sound and carries its playback
// settings. The reader checks every count, offset, index and name against the bytes and builds
// plain descriptions; it plays nothing. Layout in docs/kit-formats.md.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound/KitBankFile.h"

namespace SoundKit {

// The master category's index; the listed categories are 0 and up.
constexpr int KIT_CATEGORY_MASTER = -1;

struct KitCategory
{
	std::string m_strName;
	float m_fVolume = 1.0f;
};

struct KitSampleRef
{
	std::string m_strBank;     // bank file name, e.g. "Plom07_SFX.fsb"
	std::string m_strSubSound; // sub-sound name in that bank
};

struct KitParameterDesc
{
	std::string m_strName;
	float m_fMin = 0.0f;
	float m_fMax = 1.0f;
};

struct KitEventDesc
{
	std::string m_strName;
	std::vector<KitSampleRef> m_vecSamples;
	bool m_bLoop = false;
	bool m_b3D = false;
	float m_fVolume = 1.0f;
	float m_fPitch = 1.0f;
	// Distance attenuation of a 3D event.
	float m_fMinDistance = 1.0f;
	float m_fMaxDistance = 100.0f;
	// Property 12: instances playing at once; the oldest is stolen beyond it (1..127).
	int m_iMaxPlaybacks = 1;
	int m_iCategory = KIT_CATEGORY_MASTER;
	std::vector<KitParameterDesc> m_vecParameters;
	// Fade-out of a stop that is not immediate.
	uint32_t m_uiFadeOutMs = 0;
};

struct KitGroupDesc
{
	std::string m_strPath; // e.g. "SFX/LEVELS/ABYSS"
	std::vector<KitEventDesc> m_vecEvents;
};

class KitProjectFile
{
public:
	static constexpr uint32_t MAGIC = 0x5645464Bu; // "KFEV"
	static constexpr uint32_t VERSION = 1;
	static constexpr uint32_t HEADER_SIZE = 60;
	static constexpr uint32_t CATEGORY_SIZE = 8;
	static constexpr uint32_t GROUP_SIZE = 8;
	static constexpr uint32_t EVENT_SIZE = 44;
	static constexpr uint32_t SAMPLE_SIZE = 8;
	static constexpr uint32_t PARAMETER_SIZE = 12;
	static constexpr uint32_t FLAG_LOOP = 1;
	static constexpr uint32_t FLAG_3D = 2;
	static constexpr int MAX_PLAYBACKS_LIMIT = 127;

	// Parses a whole project; on refusal returns KIT_FILE_END or KIT_FILE_INVALID, reports why
	// (a detail), keeps the reason and leaves the project empty.
	int Read(const uint8_t* a_pData, size_t a_uiSize);

	const std::string& GetName() const { return m_strName; }
	const std::vector<KitCategory>& GetCategories() const { return m_vecCategories; }
	const std::vector<KitGroupDesc>& GetGroups() const { return m_vecGroups; }
	const std::string& GetReason() const { return m_strReason; }

private:
	struct Tables;

	int Refuse(int a_iCode, const std::string& a_rReason);
	int ReadEvent(Tables& a_rTables, uint32_t a_uiIndex, KitEventDesc& a_rEvent);
	void Clear();

	std::string m_strName;
	std::vector<KitCategory> m_vecCategories;
	std::vector<KitGroupDesc> m_vecGroups;
	std::string m_strReason;
};

} // namespace SoundKit
