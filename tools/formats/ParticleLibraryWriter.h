#pragma once
// Writes a particle library: one asset container section, little-endian, pointers relocated,
// with the particle materials ("tpma" symbols) first, then the particle settings ("tpse") and
// the effects ("tpef"). Each symbol is the tag followed by the record's name.
//
//   material, 44 bytes: version 0x10002, next, previous, name, texture name, texture, render
//     material (six words the loader writes, all 0 but the texts), UV count (16 bits), flags
//     (16 bits), sort key, UV table (16 bytes each: uMin, vMin, uMax, vMax), blend mode.
//   initialiser, 8 bytes: function slot (0), data: unused word, type, size of the data, payload.
//   key, 20 bytes: data, previous, three operation slots (all 0); key data: unused word, curve
//     (16 bits), loop marker (16 bits), type, time, size of the data, payload.
//   timeline, 8 bytes: pointer to an array of key pointers, count.
//   settings, 164 bytes: version 0x30000, next, previous, name, material name, model name (or
//     null), maximum particles, a word, draw distance, minimum particles (16 bits), two flag
//     bytes, radius, material and model words (0), light scale, two words, flags, streams,
//     render style, first affector, seven initialisers, two ramps and five style records
//     (quad 84, rotated axis 244, sparks 20, velocity quad 8, ribbon 20 bytes), seven timelines;
//     absent ones null.
//   affector, 12 bytes: data, next, apply slot (0); data: unused word, type, size of the data,
//     parameters (floats).
//   effect, 28 bytes: version 0x10000, next, previous, name, system count (16 bits), stealable
//     (16 bits), systems, a word; system, 20 bytes: matrix (64 bytes), settings (0, resolved
//     by name at load), settings name, timeline, flags.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

class ParticleLibraryWriter
{
public:
	static constexpr uint32_t MATERIAL_VERSION = 0x10002;
	static constexpr uint32_t MATERIAL_SIZE = 44;
	static constexpr uint32_t SETTINGS_VERSION = 0x30000;
	static constexpr uint32_t SETTINGS_SIZE = 164;
	static constexpr uint32_t EFFECT_VERSION = 0x10000;
	static constexpr uint32_t EFFECT_SIZE = 28;
	static constexpr uint32_t SYSTEM_SIZE = 20;
	static constexpr uint32_t KEY_SIZE = 20;
	static constexpr uint32_t KEY_HEADER_SIZE = 20;
	static constexpr uint32_t INIT_HEADER_SIZE = 12;
	static constexpr uint32_t AFFECTOR_SIZE = 12;
	static constexpr uint32_t AFFECTOR_HEADER_SIZE = 12;
	static constexpr uint32_t QUAD_SIZE = 84;
	static constexpr uint32_t AXIS_SIZE = 244;
	static constexpr uint32_t SPARKS_SIZE = 20;
	static constexpr uint32_t VELOCITY_SIZE = 8;
	static constexpr uint32_t RIBBON_SIZE = 20;
	static constexpr int NUM_SLOTS = 7;

	struct UVRect
	{
		float m_fUMin = 0.0f, m_fVMin = 0.0f, m_fUMax = 1.0f, m_fVMax = 1.0f;
	};

	struct Material
	{
		std::string m_strName;
		std::string m_strTexture;
		int32_t m_iBlendMode = 0;
		uint16_t m_uiFlags = 0;
		int32_t m_iSortKey = 0;
		std::vector<UVRect> m_vecUVRects;
	};

	struct Key
	{
		int32_t m_iType = 1;
		float m_fTime = 0.0f;
		uint16_t m_uiCurve = 1;
		int16_t m_iLoopMarker = 0;
		// Payload words after the header; the data's size is the header plus these.
		std::vector<uint32_t> m_vecPayload;
	};

	struct Timeline
	{
		std::vector<Key> m_vecKeys;
	};

	struct Init
	{
		int32_t m_iType = 21;
		std::vector<uint32_t> m_vecPayload;
	};

	struct Affector
	{
		int32_t m_iType = 0;
		std::vector<float> m_vecParams;
	};

	// A style record's words, written at the record's size (cut or padded with zeros).
	typedef std::vector<uint32_t> StyleRecord;

	struct Settings
	{
		std::string m_strName;
		std::string m_strMaterial;
		// Empty: null.
		std::string m_strModel;
		int32_t m_iMaxNumParticles = 32;
		float m_fDrawDistance = 100.0f;
		int16_t m_iMinNumParticles = 0;
		float m_fRadius = 1.0f;
		float m_fLightScale = 1.0f;
		uint32_t m_uiFlags = 0;
		uint32_t m_uiStreams = 0;
		int32_t m_iRenderStyle = 0;
		std::array<std::optional<Init>, NUM_SLOTS> m_aInits;
		std::array<std::optional<Timeline>, NUM_SLOTS> m_aTimelines;
		uint8_t m_uiCentreFromParticles = 0;
		uint8_t m_uiRadiusFromParticles = 0;
		// In list order.
		std::vector<Affector> m_vecAffectors;
		std::optional<StyleRecord> m_optQuad;
		std::optional<StyleRecord> m_optAxis;
		std::optional<StyleRecord> m_optSparks;
		std::optional<StyleRecord> m_optVelocity;
		std::optional<StyleRecord> m_optRibbon;
	};

	struct System
	{
		std::string m_strSettings;
		Timeline m_oTimeline;
		uint32_t m_uiFlags = 0;
		// Row-major 4 x 4; identity by default.
		std::array<float, 16> m_afMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
	};

	struct Effect
	{
		std::string m_strName;
		bool m_bStealable = false;
		std::vector<System> m_vecSystems;
	};

	// Malformed variants, each applied to the first record of its kind.
	enum class Fault
	{
		None,
		// The material's name has no terminator before the section ends.
		MaterialNameUnterminated,
		// The material's UV count reaches past the section.
		MaterialUVCountPastEnd,
		MaterialNegativeUVCount,
		// The first key of the first effect system is stated shorter than its type needs.
		KeyShortForType,
		// The first effect system's timeline counts more keys than its array holds.
		TimelineCountPastEnd,
		// The first settings' first initialiser is stated shorter than its type needs.
		InitShortForType,
		// The first settings' first affector is stated shorter than its type needs.
		AffectorShortForType,
		// The first settings' last affector links back to its first.
		AffectorLoop,
		// The first settings' ribbon record lies partly past the section's end.
		RibbonPastEnd,
	};

	std::vector<Material> m_vecMaterials;
	std::vector<Settings> m_vecSettings;
	std::vector<Effect> m_vecEffects;
	Fault m_eFault = Fault::None;

	// Offsets of the records written, in the order of the vectors above.
	struct Layout
	{
		std::vector<uint32_t> m_vecMaterials;
		std::vector<uint32_t> m_vecSettings;
		std::vector<uint32_t> m_vecEffects;
	};

	RecordImage Image(Layout* a_pLayout = nullptr) const;
	std::vector<uint8_t> Finish() const { return Image().ToVRB(); }

	// Payload words of the usual keys and initialisers.
	static std::vector<uint32_t> FloatPayload(float a_fValue) { return {FloatWord(a_fValue)}; }
	// The particle-system key: settings (0, written at load), interpolate word, amount.
	static std::vector<uint32_t> SystemKeyPayload(float a_fAmount, uint32_t a_uiInterpolate = 0)
	{
		return {0, a_uiInterpolate, FloatWord(a_fAmount)};
	}
};

} // namespace VarenFormats
