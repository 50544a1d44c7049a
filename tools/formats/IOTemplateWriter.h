#pragma once
// Writes the IO data of scriptable entities into an image, words little-endian, pointers
// relocated on load.
//
// A template (symbol "<name>_main"):
//   object data (12): 0 unused, 4 event count, 8 events;
//   event (28): 0 number, 4 action count, 8 actions, 12 cooldown (float), 16 flag-condition
//     switch (1 = on), 20 flag-condition type, 24 parameter record (state record of 32 bytes
//     for events 0 and 48: hit points, counter, timer period (float), visible, active, red,
//     green, blue; a threshold for 20-22; null or an int otherwise);
//   action (12): 0 number 0..78, 4 delay (float), 8 argument block (null when the action
//     reads none).
// The object container (symbol "IOObjects"):
//   list (8): 0 records, 4 record count;
//   object record (36): 0 id, 4 name, 8 position (4 floats), 12 rotation (quaternion), 16
//     template name (null: none), 20 link table, 24 link count (16 bits), 28 components, 32
//     component count;
//   link (16): 0 event index, 4 action index, 8 entity ids, 12 id count;
//   component (8): 0 kind, 4 the kind's block;
//   keyframe data under its own symbol (16): 0 tracks, 4 track count, 8 current time, 12 length;
//   track (24): 0 channels, 4 channel count, 8 entity id, 12 entity (0), 16 start, 20 end;
//   channel (12): 0 keys, 4 key count, 8 unused;
//   key (28): 0 component count, 4 time, 16 interpolation types (16 bits each), 24 transform
//     (16 floats); 8, 12 and 20 unused.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace VarenFormats {

class RecordImage;

// A block of 4-byte fields, some of which point to texts or float arrays written after it.
class IOBlockSpec
{
public:
	IOBlockSpec& Int(int32_t a_iValue);
	IOBlockSpec& Float(float a_fValue);
	IOBlockSpec& Text(const std::string& a_strText);
	IOBlockSpec& Floats(const std::vector<float>& a_vecValues);
	IOBlockSpec& Null();

	bool IsEmpty() const { return m_vecFields.empty(); }
	// Appends the block and what it points to; returns the block's offset.
	uint32_t Write(RecordImage& a_rImage) const;

private:
	struct Field
	{
		enum Kind
		{
			KIND_Word,
			KIND_Text,
			KIND_Floats,
			KIND_Null,
		};

		Kind m_eKind;
		uint32_t m_uiWord;
		std::string m_strText;
		std::vector<float> m_vecFloats;
	};

	std::vector<Field> m_vecFields;
};

// The parameter record of events 0 and 48.
IOBlockSpec IOStateBlock(int32_t a_iHitPoints, int32_t a_iCounter, float a_fTimerPeriod, bool a_bVisible, bool a_bActive,
                         int32_t a_iRed = 255, int32_t a_iGreen = 255, int32_t a_iBlue = 255);

struct IOActionSpec
{
	int32_t m_iAction = 0;
	float m_fDelay = 0.0f;
	// Empty: a null argument pointer.
	IOBlockSpec m_oArguments;
};

struct IOEventSpec
{
	int32_t m_iEvent = 0;
	float m_fCooldown = 0.0f;
	int32_t m_iUseFlagCondition = 0;
	int32_t m_iFlagCondition = 0;
	// Empty: a null parameter pointer.
	IOBlockSpec m_oParameters;
	std::vector<IOActionSpec> m_vecActions;
};

struct IOTemplateSpec
{
	// Without "_main".
	std::string m_strName;
	std::vector<IOEventSpec> m_vecEvents;
};

struct IOLinkSpec
{
	int32_t m_iEventIndex = 0;
	int32_t m_iActionIndex = 0;
	std::vector<int32_t> m_vecIds;
};

struct IOComponentSpec
{
	int32_t m_iType = 0;
	// Empty: a null block pointer.
	IOBlockSpec m_oData;
};

struct IOKeySpec
{
	float m_fTime = 0.0f;
	// Row by row; row 3 the translation.
	std::array<float, 16> m_afTransform = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
	// One per component; nine linear ones by default.
	std::vector<int16_t> m_vecTypes = std::vector<int16_t>(9, 0);
};

struct IOChannelSpec
{
	std::vector<IOKeySpec> m_vecKeys;
};

struct IOTrackSpec
{
	int32_t m_iEntityId = -1;
	float m_fStartTime = 0.0f;
	float m_fEndTime = 0.0f;
	std::vector<IOChannelSpec> m_vecChannels;
};

struct IOKeyframeSpec
{
	std::string m_strSymbol;
	float m_fLength = 0.0f;
	std::vector<IOTrackSpec> m_vecTracks;
};

struct IOObjectSpec
{
	int32_t m_iId = 0;
	std::string m_strName;
	std::array<float, 4> m_afPosition = {0, 0, 0, 1};
	// Quaternion x, y, z, w.
	std::array<float, 4> m_afRotation = {0, 0, 0, 1};
	// Empty: no template.
	std::string m_strTemplate;
	std::vector<IOLinkSpec> m_vecLinks;
	std::vector<IOComponentSpec> m_vecComponents;
};

struct IOObjectsSpec
{
	std::vector<IOObjectSpec> m_vecObjects;
	// Written under their own symbols, for the keyframe components to name.
	std::vector<IOKeyframeSpec> m_vecKeyframes;
};

// Component blocks of the kinds the objects name.
IOComponentSpec IOKeyframeComponent(const std::string& a_strSymbol);
// An empty model name gives a mesh without a model (and without a scale).
IOComponentSpec IOMeshComponent(const std::string& a_strModel, const std::array<float, 3>& a_afScale = {1, 1, 1});
IOComponentSpec IOCollisionComponent(int32_t a_iFlags, float a_fConveyorSpeed = 0.0f);

// Each appends the records and the symbol; returns the block's offset.
uint32_t WriteIOTemplate(RecordImage& a_rImage, const IOTemplateSpec& a_rSpec);
uint32_t WriteIOKeyframeData(RecordImage& a_rImage, const IOKeyframeSpec& a_rSpec);
// The keyframe data, then the object list.
uint32_t WriteIOObjects(RecordImage& a_rImage, const IOObjectsSpec& a_rSpec);

} // namespace VarenFormats
